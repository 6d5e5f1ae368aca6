#pragma once
// The base of the touch-panel dialog screens: a component that fills its background with its
// colour only while the fill flag is on (off when built) and ignores mouse drags. Message thread
// only.

#include <juce_gui_basics/juce_gui_basics.h>

class XWorkAreaWindow : public juce::Component
{
public:
    XWorkAreaWindow();
    ~XWorkAreaWindow() override;

    void paint(juce::Graphics& g) override;
    void mouseDrag(const juce::MouseEvent& e) override;

    /** Whether paint fills the background with backgroundColour. */
    bool backgroundFill = false;
    juce::Colour backgroundColour { juce::Colours::black };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XWorkAreaWindow)
};
