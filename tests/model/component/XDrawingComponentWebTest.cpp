// The drawing items on a web page: each item read from its element onto a web panel, the page
// written through the page writer, its script entry and HTML block read back byte for byte.
#include <gtest/gtest.h>

#include "tests/model/container/XWebPageTestSupport.h"

using namespace web_test;

namespace
{
class WebDrawingItems : public WebFolderTest
{
protected:
    /** The item alone on a page: its script entry and its HTML block. */
    std::pair<juce::String, juce::String> write(const juce::String& item)
    {
        auto panel = readPanel(panelText("Items", item));
        if (panel == nullptr)
            return { "(not read)", {} };
        int index = 0;
        if (!panel->XgenerateContainerWebFiles(controls, index, 0))
            return { "(not written)", {} };
        const juce::String block = read("Items.html").fromFirstOccurrenceOf("<div>\n", false, false)
                                       .upToLastOccurrenceOf("</div>\n</body>\n", false, false);
        return { entries(0), block };
    }

    XWebControlMap controls;
};

/** The sizable members of an item at (10, 50), 61 x 40, with the default font and colours. */
const juce::String C_place = "x:10, y:80, width:61, height:40,\n"
                             "fontSize:15, objColor:\"black\", borderColor:\"darkslategrey\", textColor:\"white\",\n";
const juce::String C_geometry = " COMP_ID=\"7\" X=\"10\" Y=\"50\" WIDTH=\"61\" HEIGHT=\"40\"";
} // namespace

TEST_F(WebDrawingItems, EachKindWritesItsEntryAndBlock)
{
    struct Case { int definition; const char* attributes; const char* type; const char* members; juce::String block; };
    const juce::String box = "   <div class=\"X%Object\" id=\"X_7_Obj\" ></div>\n";
    const Case cases[] = {
        { C_ellipse, " FILL_AREA=\"TRUE\" LINE_THICKNESS=\"3\"", "SolidEllipse",
          "lineThickness:3, halfWidth:30, halfHeight:20\n", "   <!-- Ellipse -->\n" + box.replace("%", "Ellipse") },
        { C_ellipse, "", "Ellipse", "lineThickness:1, halfWidth:30, halfHeight:20\n",
          "   <!-- Ellipse -->\n" + box.replace("%", "Ellipse") },
        { C_rectangle, " FILL_AREA=\"TRUE\"", "SolidRectangle", "lineThickness:1\n",
          "   <!-- Rectangle -->\n" + box.replace("%", "Rectangle") },
        { C_rectangle, " LINE_THICKNESS=\"4\"", "Rectangle", "lineThickness:4\n",
          "   <!-- Rectangle -->\n" + box.replace("%", "Rectangle") },
        { C_line, " LINE_TYPE=\"3\" LINE_THICKNESS=\"2\"", "Line", "lineThickness:2\n",
          "   <!-- Line -->\n" + box.replace("%", "Line") },
        { C_image, " IMAGE=\"logo.png\"", "Image", "image:\"logo.png\"\n", "   <!-- Image -->\n" + box.replace("%", "Image") },
        { C_label, " LABEL_TEXT=\"Two&#10;lines\"", "Label", "objLabel:\"Two lines\", labelText:\"Two lines\"",
          "   <!-- Label -->\n   <div class=\"XLabelObject\" id=\"X_7_Obj\" >\n"
          "   <div class=\"XLabelName\" id=\"X_7_Name\"></div>\n   </div>\n" },
        { C_pageButton, " BUTTON_TYPE=\"1\" NAME=\"Go\" PAGE_NAME=\"Main Page\" IMAGE=\"skip.png\"", "PageButton",
          "objLabel:\"Go\", page:\"Main_Page.html\"\n", {} },
        { C_pageButton, " BUTTON_TYPE=\"2\" NAME=\"Go\" IMAGE=\"arrow.png\"", "PageImageButton",
          "image:\"arrow.png\", objLabel:\"Go\", page:\".html\"\n", {} },
        { C_pageButton, " BUTTON_TYPE=\"3\" NAME=\"Go\" PAGE_NAME=\"P\"", "", "objLabel:\"Go\", page:\"P.html\"\n", {} },
    };
    const juce::String buttonBlock = "   <!-- Page Button -->\n   <div class=\"XButtonObject\" id=\"X_7_Obj\" >\n"
                                     "   <div class=\"XButtonName\" id=\"X_7_Name\"></div>\n"
                                     "   <div class=\"XButtonAction\" id=\"X_7_Action\"></div>\n   </div>\n";
    for (const Case& c : cases)
    {
        const auto [entry, block] = write(component(c.definition, C_geometry + c.attributes));
        EXPECT_EQ(entry, juce::String("G_objectList[0] =\n{\nobjType:\"") + c.type + "\", objName:\"X_7\", \n" + C_place
                             + c.members + "\n};\n")
            << c.attributes;
        EXPECT_EQ(block, c.block.isEmpty() ? buttonBlock : c.block) << c.attributes;
    }
}

TEST_F(WebDrawingItems, DesignTextsAreEscapedAsScriptStrings)
{
    const auto [label, labelBlock] =
        write(component(C_label, " COMP_ID=\"1\" LABEL_TEXT=\"&lt;/script&gt;&lt;script&gt;x=&quot;1&quot;\\\""
                                 " COMP_COLOR=\"red&quot;\""));
    EXPECT_TRUE(label.contains("objColor:\"red\\\"\"")) << label;
    EXPECT_TRUE(label.contains("objLabel:\"\\x3C/script>\\x3Cscript>x=\\\"1\\\"\\\\\"")) << label;
    EXPECT_FALSE(labelBlock.contains("script"));

    const auto [button, buttonBlock] =
        write(component(C_pageButton, " COMP_ID=\"2\" BUTTON_TYPE=\"2\" NAME=\"a'b\" IMAGE=\"x&quot;.png\""
                                      " PAGE_NAME=\"It's &lt;here&gt;\""));
    EXPECT_TRUE(button.contains("image:\"x\\\".png\", objLabel:\"a\\'b\", page:\"It%27s_%3Chere%3E.html\"\n")) << button;
}
