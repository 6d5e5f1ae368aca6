#pragma once
// Shared by the widget-kind tests: a widget of a kind fresh from the object factory, its attribute
// text as the kind writes it, and the trip of widgets on a real Kaltor page through a real file and
// the system's XML reader into a new page, written again.

#include <gtest/gtest.h>
#include <memory>

#include "model/container/XContainerObjectCreators.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/control/XControlObjectCreators.h"
#include "tests/model/container/XContainerTestSupport.h"

namespace widget_test
{
/** A new widget of the object ID, as the factory makes it, or null when it is not a T. */
template <class T>
std::unique_ptr<T> make(DormekObjectID id)
{
    XControlObjectCreators::Xregister();
    std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(id, nullptr, nullptr));
    auto* widget = dynamic_cast<T*>(object.get());
    if (widget != nullptr)
        object.release();
    return std::unique_ptr<T>(widget);
}

/** The widget's attributes as it writes them into a real file, under the two writer flags. */
inline juce::String attributes(XBaseObject& widget, const juce::File& file, bool deviceForm = false, bool third = false)
{
    file.deleteFile();
    {
        juce::FileOutputStream stream(file);
        if (!stream.openedOk() || !widget.XupdateXMLAttribute(&stream, deviceForm, third))
            return "(write failed)";
    }
    return file.loadFileAsString();
}

/** A widget read from one COMPONENT element of XML text. */
template <class T>
std::unique_ptr<T> read(DormekObjectID id, const juce::String& element)
{
    auto widget = make<T>(id);
    auto parsed = XparseForTest(element);
    EXPECT_TRUE(widget != nullptr && parsed != nullptr && widget->XloadXML(parsed.get())) << element;
    return widget;
}

/** A page with the widgets written to a file, read into a new page and written again. */
struct PageTrip
{
    juce::String written;
    juce::String rewritten;
    std::unique_ptr<XKaltorControlPanelContainer> reloaded;
};

inline std::unique_ptr<XKaltorControlPanelContainer> makePage()
{
    XContainerObjectCreators::Xregister();
    XControlObjectCreators::Xregister();
    return std::unique_ptr<XKaltorControlPanelContainer>(dynamic_cast<XKaltorControlPanelContainer*>(
        XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, nullptr, nullptr)));
}

/** Takes the widgets onto a page and round-trips it through folder. */
inline PageTrip tripOnPage(std::vector<XBaseObject*> widgets, const juce::File& folder)
{
    PageTrip trip;
    auto page = makePage();
    page->XsetName("Page");
    for (auto* widget : widgets)
        page->XaddChild(widget);
    trip.written = XwriteToFile(*page, folder.getChildFile("page.xml"));
    auto parsed = XparseForTest(trip.written);
    trip.reloaded = makePage();
    EXPECT_TRUE(parsed != nullptr && trip.reloaded->XloadXML(parsed.get())) << trip.written;
    trip.rewritten = XwriteToFile(*trip.reloaded, folder.getChildFile("again.xml"));
    return trip;
}

/** Child i of the reloaded page as a T (null when it is not one). */
template <class T>
T* child(const PageTrip& trip, int index)
{
    return dynamic_cast<T*>(trip.reloaded->XgetChildren()[index]);
}
} // namespace widget_test
