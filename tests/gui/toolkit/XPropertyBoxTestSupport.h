#pragma once
// A listener that records what property input boxes report, as "name:property=value" texts, and a
// bounded wait on the message loop (the boxes' components notify asynchronously).

#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/toolkit/XPropertyInputBox.h"
#include "tests/gui/view/XGUIViewTestSupport.h"

struct XReportRecorder : XPropertyInputBoxListener
{
    explicit XReportRecorder(juce::String recorderName = {}) : name(std::move(recorderName)) {}
    void XpropertyDataChangedHandler(int propertyID, juce::var& value) override
    {
        const juce::String kind = value.isBool() ? "b" : value.isInt64() ? "l" : value.isInt() ? "i" : "s";
        reports.add((name.isEmpty() ? juce::String() : name + ":") + juce::String(propertyID) + "=" + kind
                    + value.toString());
    }
    /** The reports so far, joined by " | ", then forgets them. */
    std::string Xtake()
    {
        const auto taken = reports.joinIntoString(" | ").toStdString();
        reports.clear();
        return taken;
    }
    juce::String name;
    juce::StringArray reports;
};

/** Lets the message loop deliver what is pending (a bounded wait for nothing in particular). */
inline void XdrainMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
}

