#pragma once
// Shared by the web site tests: the embedded definition libraries and a temporary application
// folder (with its log) for one test, web panels read from WEB_PANEL text through the system's reader (each child
// made by the object factory), pages written through the page writer and the generated files read
// back, and the fixed rows of a page as the device's server reads them.

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <utility>

#include "core/XOem.h"
#include "core/XSystemSetting.h"
#include "model/component/XComponentObjectCreators.h"
#include "model/container/XContainerObjectCreators.h"
#include "model/container/XControlPanelWebContainer.h"
#include "model/control/XControlObjectCreators.h"
#include "tests/model/dsp/XEmbeddedLibraryScope.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestXML.h"

namespace web_test
{
/** A web panel read from its WEB_PANEL text; null when the text does not load. */
inline std::unique_ptr<XControlPanelWebContainer> readPanel(const juce::String& text)
{
    XComponentObjectCreators::Xregister();
    XContainerObjectCreators::Xregister();
    XControlObjectCreators::Xregister();
    std::unique_ptr<XControlPanelWebContainer> panel(dynamic_cast<XControlPanelWebContainer*>(
        XBaseObject::XcreateObject(XControlPanelWebContainer::C_objectID, nullptr, nullptr)));
    auto element = XtestParseXML(text);
    if (panel == nullptr || element == nullptr || !panel->XloadXML(element.get()))
        return nullptr;
    return panel;
}

/** A COMPONENT element of a drawing item or widget, its attributes after DEF_ID. */
inline juce::String component(int definition, const juce::String& attributes, const juce::String& content = {})
{
    return "<COMPONENT DEF_ID=\"" + juce::String(definition) + "\"" + attributes
           + (content.isEmpty() ? juce::String("/>") : ">" + content + "</COMPONENT>");
}

/** A WEB_PANEL element of the name (escaped by the caller) holding the components. */
inline juce::String panelText(const juce::String& name, const juce::String& components, const juce::String& more = {})
{
    return "<WEB_PANEL NAME=\"" + name + "\"" + more + ">" + components + "</WEB_PANEL>";
}

/** Definition IDs of the web page's drawing items. */
constexpr int C_label = 112100, C_image = 112101, C_rectangle = 112102, C_line = 112103, C_ellipse = 112104,
              C_pageButton = 112016;

/** The libraries and a temporary application folder for one test, with readers of the site. */
class WebFolderTest : public ::testing::Test
{
protected:
    /** The brand and application name of this build, as start-up sets them. */
    void SetUp() override
    {
        ASSERT_TRUE(libraries.loaded);
        previousOEM = XOem::C_CurrentOEM;
        previousName = XSystemSetting::C_Singleton.applicationName;
        XOem::C_CurrentOEM = XOem::C_buildOEM;
        XSystemSetting::C_Singleton.applicationName = "ZMODadaz";
    }
    void TearDown() override
    {
        XOem::C_CurrentOEM = previousOEM;
        XSystemSetting::C_Singleton.applicationName = previousName;
    }

    /** The application folder of the test (the log capture's). */
    juce::File app() const { return juce::File(XSystemSetting::C_Singleton.applicationFolder); }
    juce::File web() const { return app().getChildFile("web"); }
    juce::String read(const juce::String& path) const { return web().getChildFile(path).loadFileAsString(); }
    juce::String script(int pageIndex) const
    {
        return read("javascript/XObjectList_" + juce::String(pageIndex) + ".js");
    }

    /** The page's script entries (between the function's head and its last call). */
    juce::String entries(int pageIndex) const
    {
        return script(pageIndex).fromFirstOccurrenceOf("function XscreenInit()\n{\n", false, false)
            .upToLastOccurrenceOf("XobjectListInit();\n}\n", false, false);
    }

    XEmbeddedLibraryScope libraries;
    /** A temporary application folder with the log written into it. */
    XTestLogCapture log;
    DormekOemID previousOEM = 0;
    juce::String previousName;
};

/** A web panel's components of every kind a web page shows, laid out in an 800 x 430 area: the
    twelve dial and slider types, the thirteen button types, the four meters, an LED, a preset
    button, a text box, a label, outlined and filled rectangles and ellipses, a line, an image,
    text and image page buttons leading to nextPage, and a web browser item (an object without a
    web form of its own). Every control is bound to a parameter of its own through binding(n), the
    control's attributes and parameter element for parameter n; its range is 0 to 100. */
inline juce::String everyKindComponents(const std::function<std::pair<juce::String, juce::String>(int)>& binding,
                                        const juce::String& nextPage)
{
    juce::String text;
    int id = 0;
    const auto place = [&](int definition, int x, int y, int w, int h, const juce::String& more, bool control) {
        ++id;
        juce::String attributes = " COMP_ID=\"" + juce::String(id) + "\" DISPLAY_ORDER=\"" + juce::String(id - 1)
                                  + "\" X=\"" + juce::String(x) + "\" Y=\"" + juce::String(y) + "\" WIDTH=\""
                                  + juce::String(w) + "\" HEIGHT=\"" + juce::String(h) + "\"" + more;
        juce::String content;
        if (control)
        {
            const auto bound = binding(id);
            attributes += " MIN=\"0\" MAX=\"100\" STEP=\"1\"" + bound.first;
            content = bound.second;
        }
        text << component(definition, attributes, content);
    };
    for (int type = 1; type <= 12; ++type)
        place(112000, 4 + (type - 1) * 66, 2, 62, 110, " DIAL_TYPE=\"" + juce::String(type) + "\"", true);
    for (int type = 1; type <= 13; ++type)
        place(112005, 4 + (type - 1) * 61, 122, 57, 36,
              " BUTTON_TYPE=\"" + juce::String(type) + "\" BUTTON_TEXT=\"B" + juce::String(type)
                  + "\" BUTTON_ON_TEXT=\"On" + juce::String(type) + "\" COMP_COLOR=\"steelblue\"",
              true);
    for (int type = 1; type <= 4; ++type)
    {
        const bool vertical = type % 2 == 1;
        place(112003, vertical ? 4 + (type / 2) * 34 : 74, vertical ? 170 : 170 + (type / 2 - 1) * 40,
              vertical ? 28 : 130, vertical ? 130 : 32, " METER_TYPE=\"" + juce::String(type) + "\"", true);
    }
    place(112006, 214, 170, 40, 56, " THRESHOLD=\"50\" LED_COLOR=\"red\"", true);
    place(112012, 264, 170, 80, 44, " PRESET_ID=\"3\" PRESET_NAME=\"Evening\"", true);
    place(116004, 354, 170, 90, 26, "", true);
    place(C_label, 454, 170, 110, 26, " LABEL_TEXT=\"Hall &amp; Stage\" COMP_COLOR=\"darkslategrey\"", false);
    place(C_rectangle, 574, 170, 60, 40, " LINE_THICKNESS=\"2\" BORDER_COLOR=\"yellow\"", false);
    place(C_rectangle, 644, 170, 60, 40, " FILL_AREA=\"TRUE\" COMP_COLOR=\"teal\"", false);
    place(C_ellipse, 714, 170, 70, 40, " LINE_THICKNESS=\"2\" BORDER_COLOR=\"orange\"", false);
    place(C_ellipse, 214, 240, 60, 60, " FILL_AREA=\"TRUE\" COMP_COLOR=\"purple\"", false);
    place(C_line, 284, 240, 100, 60, " LINE_THICKNESS=\"3\" BORDER_COLOR=\"white\"", false);
    place(C_image, 394, 240, 60, 60, " IMAGE=\"logo.png\"", false);
    place(C_pageButton, 464, 240, 100, 36, " NAME=\"Next\" PAGE_NAME=\"" + nextPage + "\"", false);
    place(C_pageButton, 574, 240, 60, 60, " BUTTON_TYPE=\"2\" NAME=\"Pic\" IMAGE=\"next.png\" PAGE_NAME=\""
                                              + nextPage + "\"", false);
    place(112105, 644, 240, 140, 60, "", false);
    return text;
}

/** A script for the browser: the names of the objects whose element is not where and as large as
    their record says (lines, drawn turned, are left out). */
constexpr const char* C_misplacedScript =
    "XPage.objects.filter(function (o) { var r = document.getElementById(o.objName + '_Obj').getBoundingClientRect();"
    " return o.objType !== 'Line' && (Math.round(r.left) !== o.x || Math.round(r.top) !== o.y"
    " || Math.round(r.width) !== o.width || Math.round(r.height) !== o.height); })"
    ".map(function (o) { return o.objName; })";

/** Page rows 4 to 15 and 19 to 29: the style sheets and kind scripts of every page. */
inline juce::String styleRows()
{
    juce::String rows;
    for (const char* sheet : { "XHome", "XSlider", "XLabel", "XButton", "XMeter", "XImage", "XOption", "XTextDial",
                               "XTextBox", "XPresetButton", "XRectangle", "XLed" })
        rows << "<link rel=\"stylesheet\" href=\"styles/" << sheet << ".css\" type=\"text/css\" />\n";
    return rows;
}

inline juce::String kindScriptRows()
{
    juce::String rows;
    for (const char* kind : { "XSlider", "XLabel", "XButton", "XMeter", "XImage", "XOption", "XTextDial", "XTextBox",
                              "XPresetButton", "XRectangle", "XLed" })
        rows << "<script src=\"javascript/" << kind << ".js\"> </script>\n";
    return rows;
}

/** The page file up to row 34, as written for the page name (as shown), the panel type's base
    script line and the page index. */
inline juce::String pageHead(const juce::String& shownName, const juce::String& baseScript, int pageIndex)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n"
           "<head>\n<meta charset=\"utf-8\" name=\"viewport\" content=\"width=device-width, initial-scale=1.0, "
           "maximum-scale=1.0\">\n"
           "<title>ZMO Web Control - "
           + shownName + "</title>\n" + styleRows() + baseScript + "<script src=\"javascript/XObjectList_"
           + juce::String(pageIndex) + ".js\"> </script>\n" + kindScriptRows()
           + "</head>\n<body bgcolor=\"black\" onload=\"XscreenInit()\">\n<div class=\"XPageHeader\">\nPage - "
           + shownName + "\n</div>\n"
             "<input class=\"XHomeButton\" type=\"button\" value=\"Home\" onClick=\"window.location='index.html'\">\n"
             "<div>\n";
}
} // namespace web_test
