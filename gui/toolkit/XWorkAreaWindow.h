#pragma once
// The base of the touch-panel dialog screens: a component that paints nothing of its own and
// ignores mouse drags. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class XWorkAreaWindow : public juce::Component
{
public:
    XWorkAreaWindow();
    ~XWorkAreaWindow() override;

    void paint(juce::Graphics& g) override;
    void mouseDrag(const juce::MouseEvent& e) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XWorkAreaWindow)
};
