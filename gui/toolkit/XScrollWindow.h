#pragma once
// A viewport that shows one screen of a dialog or a side panel, with 12-pixel scroll bars unless
// the owner sets others. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class XScrollWindow : public juce::Viewport
{
public:
    XScrollWindow();
    ~XScrollWindow() override;

    /** Sets the thickness of both scroll bars. */
    void XsetScrollBarThickness(int thickness);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XScrollWindow)
};
