#pragma once
// Shared by the web site tests: the embedded definition libraries and a temporary application
// folder (with its log) for one test, web panels read from WEB_PANEL text through the system's reader (each child
// made by the object factory), pages written through the page writer and the generated files read
// back, and the fixed rows of a page as the device's server reads them.

#include <gtest/gtest.h>
#include <memory>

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
           "<head>\n<meta charset=\"utf-8\" name=\"viewport\" content=\"width=device-width; initial-scale=1.0; "
           "maximum-scale=1.0;\">\n"
           "<title>ZMO Web Control - "
           + shownName + "</title>\n" + styleRows() + baseScript + "<script src=\"javascript/XObjectList_"
           + juce::String(pageIndex) + ".js\"> </script>\n" + kindScriptRows()
           + "</head>\n<body bgcolor=\"black\" onload=\"XscreenInit()\">\n<div class=\"XPageHeader\">\nPage - "
           + shownName + "\n</div>\n"
             "<input class=\"XHomeButton\" type=\"button\" value=\"Home\" onClick=\"window.location='index.html'\">\n"
             "<div>\n";
}
} // namespace web_test
