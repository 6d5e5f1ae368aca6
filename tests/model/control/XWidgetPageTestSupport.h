#pragma once
// Shared by the widget-kind tests: a widget of a kind fresh from the object factory, its attribute
// text as the kind writes it, a widget read from one element, and the widgets of a page taken
// through a real file and the system's reader (control_test::roundTripOnPage).

#include <gtest/gtest.h>
#include <memory>

#include "model/control/XControlObjectCreators.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/model/control/XControlPageTestSupport.h"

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

/** Child i of the page read back by control_test::roundTripOnPage, as a T (null when it is not one). */
template <class T>
T* child(const control_test::PageRoundTrip& trip, int index)
{
    return trip.page == nullptr ? nullptr : dynamic_cast<T*>(trip.page->XgetChildren()[index]);
}
} // namespace widget_test
