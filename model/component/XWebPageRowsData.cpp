// Data: the fixed rows of a web control page and of its object-list script.

#include "model/component/XWebPageRows.h"

// The second row opens the head element that C_bodyBegin[0] closes, so the title, style sheet and
// script rows have to be written between the two.
const char* const XWebPageRows::C_head[2] = {
    "<!DOCTYPE html>\n<html lang=\"en\">\n",
    "<head>\n<meta charset=\"utf-8\" name=\"viewport\" content=\"width=device-width, initial-scale=1.0, "
    "maximum-scale=1.0\">\n",
};
const char* const XWebPageRows::C_titleBegin = "<title>";
// The blanks at both ends separate the words: brand "A" and page "Lobby" give "<title>A Web
// Control - Lobby</title>".
const char* const XWebPageRows::C_titleMiddle = " Web Control - ";
const char* const XWebPageRows::C_titleEnd = "</title>\n";
// The paths are relative, so they resolve against the address of the page. Where two sheets style
// the same property with equal weight, the later one wins, so the order of the rows matters.
const char* const XWebPageRows::C_styleSheets[12] = {
    "<link rel=\"stylesheet\" href=\"styles/XHome.css\" type=\"text/css\" />\n",
    "<link rel=\"stylesheet\" href=\"styles/XSlider.css\" type=\"text/css\" />\n",
    "<link rel=\"stylesheet\" href=\"styles/XLabel.css\" type=\"text/css\" />\n",
    "<link rel=\"stylesheet\" href=\"styles/XButton.css\" type=\"text/css\" />\n",
    "<link rel=\"stylesheet\" href=\"styles/XMeter.css\" type=\"text/css\" />\n",
    "<link rel=\"stylesheet\" href=\"styles/XImage.css\" type=\"text/css\" />\n",
    "<link rel=\"stylesheet\" href=\"styles/XOption.css\" type=\"text/css\" />\n",
    "<link rel=\"stylesheet\" href=\"styles/XTextDial.css\" type=\"text/css\" />\n",
    "<link rel=\"stylesheet\" href=\"styles/XTextBox.css\" type=\"text/css\" />\n",
    "<link rel=\"stylesheet\" href=\"styles/XPresetButton.css\" type=\"text/css\" />\n",
    "<link rel=\"stylesheet\" href=\"styles/XRectangle.css\" type=\"text/css\" />\n",
    "<link rel=\"stylesheet\" href=\"styles/XLed.css\" type=\"text/css\" />\n",
};
// Scripts without async or defer run in document order. A script element also needs its own end
// tag, as HTML does not accept the self-closed form.
const char* const XWebPageRows::C_baseScripts[2] = {
    "<script src=\"javascript/XBaseCore.js\"> </script>\n",
    "<script src=\"javascript/XDalmiranteBaseCore.js\"> </script>\n",
};
// The page index goes directly between the two parts: index 3 gives "javascript/XObjectList_3.js",
// the name under which the script has to be found.
const char* const XWebPageRows::C_objectListBegin = "<script src=\"javascript/XObjectList_";
const char* const XWebPageRows::C_objectListEnd = ".js\"> </script>\n";
const char* const XWebPageRows::C_kindScripts[11] = {
    "<script src=\"javascript/XSlider.js\"> </script>\n",
    "<script src=\"javascript/XLabel.js\"> </script>\n",
    "<script src=\"javascript/XButton.js\"> </script>\n",
    "<script src=\"javascript/XMeter.js\"> </script>\n",
    "<script src=\"javascript/XImage.js\"> </script>\n",
    "<script src=\"javascript/XOption.js\"> </script>\n",
    "<script src=\"javascript/XTextDial.js\"> </script>\n",
    "<script src=\"javascript/XTextBox.js\"> </script>\n",
    "<script src=\"javascript/XPresetButton.js\"> </script>\n",
    "<script src=\"javascript/XRectangle.js\"> </script>\n",
    "<script src=\"javascript/XLed.js\"> </script>\n",
};
// The onload name must match the function that C_scriptInitBegin opens in the object-list script.
// It runs once the whole page has loaded, so the objects' elements exist by then.
const char* const XWebPageRows::C_bodyBegin[2] = {
    "</head>\n",
    "<body bgcolor=\"black\" onload=\"XscreenInit()\">\n",
};
const char* const XWebPageRows::C_headerBegin = "<div class=\"XPageHeader\">\nPage - ";
const char* const XWebPageRows::C_headerEnd = "\n</div>\n";
// The second row opens a block that stays open across the objects' rows and is closed by C_end[0].
const char* const XWebPageRows::C_homeAndBlock[2] = {
    "<input class=\"XHomeButton\" type=\"button\" value=\"Home\" onClick=\"window.location='index.html'\">\n",
    "<div>\n",
};
const char* const XWebPageRows::C_noObjects = "<div class=\"XMessage\">\n<p>No control object defined!</p></div>\n";
// The application name lands between the two escaped quotes as page text, not inside an attribute.
const char* const XWebPageRows::C_useApplicationBegin = "<div class=\"XMessage\">\n<p>Please use \"";
const char* const XWebPageRows::C_useApplicationEnd = "\" to setup web control page</p></div>\n";
const char* const XWebPageRows::C_end[2] = {
    "</div>\n</body>\n",
    "</html>\n",
};

// Page index 2 gives "var G_pageIndex = 2;".
const char* const XWebPageRows::C_scriptPageIndexBegin = "var G_pageIndex = ";
// A single number passed to Array sets its length: 5 makes five empty slots, which the entries
// then fill by index.
const char* const XWebPageRows::C_scriptObjectListBegin = "var G_objectList = new Array(";
const char* const XWebPageRows::C_scriptPageIndexEnd = ";\n";
const char* const XWebPageRows::C_scriptObjectListEnd = ");\n";
// The function body stays open between the two parts, so statements written there run before
// XobjectListInit.
const char* const XWebPageRows::C_scriptInitBegin = "function XscreenInit()\n{\n";
const char* const XWebPageRows::C_scriptInitEnd = "XobjectListInit();\n}\n";
// Index 0 gives "G_objectList[0] =" and an opening brace. C_entryEnd starts with its own line
// break, so the last property needs none.
const char* const XWebPageRows::C_entryBegin = "G_objectList[";
const char* const XWebPageRows::C_entryOpen = "] =\n{\n";
const char* const XWebPageRows::C_entryEnd = "\n};\n";

// A block can hold the stem more than once, so every occurrence has to be replaced: component ID
// 12 turns "{id}_Obj" into "X_12_Obj" and "{id}_Name" into "X_12_Name".
const char* const XWebPageRows::C_idStem = "{id}";
const char* const XWebPageRows::C_ellipseBlock[2] = {
    "   <!-- Ellipse -->\n",
    "   <div class=\"XEllipseObject\" id=\"{id}_Obj\" ></div>\n",
};
const char* const XWebPageRows::C_rectangleBlock[2] = {
    "   <!-- Rectangle -->\n",
    "   <div class=\"XRectangleObject\" id=\"{id}_Obj\" ></div>\n",
};
const char* const XWebPageRows::C_lineBlock[2] = {
    "   <!-- Line -->\n",
    "   <div class=\"XLineObject\" id=\"{id}_Obj\" ></div>\n",
};
const char* const XWebPageRows::C_imageBlock[2] = {
    "   <!-- Image -->\n",
    "   <div class=\"XImageObject\" id=\"{id}_Obj\" ></div>\n",
};
// The second row leaves the outer div open and the third closes both, so the rows only make valid
// HTML when written together and in order.
const char* const XWebPageRows::C_labelBlock[3] = {
    "   <!-- Label -->\n",
    "   <div class=\"XLabelObject\" id=\"{id}_Obj\" >\n",
    "   <div class=\"XLabelName\" id=\"{id}_Name\"></div>\n   </div>\n",
};
// The outer div opened in the second row is closed at the end of the fourth; the name and the
// action are siblings inside it.
const char* const XWebPageRows::C_pageButtonBlock[4] = {
    "   <!-- Page Button -->\n",
    "   <div class=\"XButtonObject\" id=\"{id}_Obj\" >\n",
    "   <div class=\"XButtonName\" id=\"{id}_Name\"></div>\n",
    "   <div class=\"XButtonAction\" id=\"{id}_Action\"></div>\n   </div>\n",
};
const char* const XWebPageRows::C_boxBlock[3] = {
    "   <!-- Box -->\n",
    "   <div class=\"XBoxObject\" id=\"{id}_Obj\" >\n",
    "   <div class=\"XBoxName\" id=\"{id}_Name\"></div>\n   </div>\n",
};
// The solid and the outlined ellipse have separate type texts but a single HTML block,
// C_ellipseBlock; the rectangles are arranged the same way.
const char* const XWebPageRows::C_solidEllipseType = "SolidEllipse";
const char* const XWebPageRows::C_ellipseType = "Ellipse";
const char* const XWebPageRows::C_solidRectangleType = "SolidRectangle";
const char* const XWebPageRows::C_rectangleType = "Rectangle";
const char* const XWebPageRows::C_lineType = "Line";
const char* const XWebPageRows::C_imageType = "Image";
const char* const XWebPageRows::C_labelType = "Label";
const char* const XWebPageRows::C_pageButtonType = "PageButton";
const char* const XWebPageRows::C_pageImageButtonType = "PageImageButton";
const char* const XWebPageRows::C_boxType = "Box";
