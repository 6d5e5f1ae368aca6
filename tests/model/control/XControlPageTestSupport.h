#pragma once
// Widgets on a real control-panel page: the page written to a file, read back through the system's
// reader into a new page (which builds each widget through the object factory) and written again.

#include <memory>

#include "model/container/XContainerObjectCreators.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/control/XControlObjectCreators.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/support/XTestXML.h"

namespace control_test
{
/** The widget's attributes as written to a real file (device-form flag off, third flag as given),
    from the first occurrence of from on; empty when from is not written. */
inline juce::String writtenAttributes(XBaseObject& widget, const juce::File& file, bool third, const juce::String& from)
{
    file.deleteFile();
    bool result = false;
    {
        juce::FileOutputStream stream(file);
        result = widget.XupdateXMLAttribute(&stream, false, third);
    }
    const juce::String text = file.loadFileAsString();
    if (!result || !text.contains(from))
        return {};
    return text.fromFirstOccurrenceOf(from, true, false);
}

/** A new widget of the object ID read from a COMPONENT element with the attributes. */
template <class Widget>
std::unique_ptr<Widget> readAttributes(int objectID, const juce::String& attributes)
{
    XControlObjectCreators::Xregister();
    std::unique_ptr<Widget> widget(dynamic_cast<Widget*>(XBaseObject::XcreateObject(objectID, nullptr, nullptr)));
    auto element = XtestParseXML("<COMPONENT" + attributes + "/>");
    if (widget == nullptr || element == nullptr || !widget->XloadXMLAttribute(element.get()))
        return nullptr;
    return widget;
}

/** The page's text as first written, the page read back from it and its text written again. */
struct PageRoundTrip
{
    juce::String written;
    std::unique_ptr<XKaltorControlPanelContainer> page;
    juce::String rewritten;
};

inline std::unique_ptr<XKaltorControlPanelContainer> makeKaltorPage()
{
    XContainerObjectCreators::Xregister();
    XControlObjectCreators::Xregister();
    return std::unique_ptr<XKaltorControlPanelContainer>(dynamic_cast<XKaltorControlPanelContainer*>(
        XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, nullptr, nullptr)));
}

/** Puts the widgets (ownership taken) on a new page and takes the page through file and reader. */
inline PageRoundTrip roundTripOnPage(std::vector<XBaseObject*> widgets, const juce::File& file)
{
    PageRoundTrip result;
    auto page = makeKaltorPage();
    page->XsetName("Page");
    for (auto* widget : widgets)
        page->XaddChild(widget);
    result.written = XwriteToFile(*page, file);
    auto element = XparseForTest(result.written);
    result.page = makeKaltorPage();
    if (element == nullptr || !result.page->XloadXML(element.get()))
        return result;
    result.rewritten = XwriteToFile(*result.page, file);
    return result;
}
} // namespace control_test
