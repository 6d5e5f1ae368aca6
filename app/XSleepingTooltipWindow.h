#pragma once
// The main component's tooltip window, asleep while no pointer moves over the panel. The toolkit's
// tooltip window asks the display where the pointer is about eighteen times a second (its own
// timer and the desktop's, which follows the pointer for it), each a round trip that wakes the
// display and the panel; on a panel nobody points at, that is all the panel would do. A pointer
// event over the panel wakes it, and once the pointer has rested for C_awakeMilliseconds with no
// tip shown it sleeps again. Owned by the main component; message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class XSleepingTooltipWindow : public juce::TooltipWindow
{
public:
    /** A tooltip window over the panel (its parent), asleep until the pointer moves over it. */
    explicit XSleepingTooltipWindow(juce::Component& panel);
    ~XSleepingTooltipWindow() override;

    /** True while it does not look at the pointer. */
    bool XisAsleep() const { return asleep; }

    /** How long the pointer rests before the window sleeps. */
    static constexpr int C_awakeMilliseconds = 3000;
    /** The toolkit's period of looking at the pointer. */
    static constexpr int C_lookMilliseconds = 123;

private:
    /** Pointer events anywhere over the panel: real events from the display, no looking. */
    struct PointerWatch : juce::MouseListener
    {
        explicit PointerWatch(XSleepingTooltipWindow& w) : owner(w) {}
        void mouseMove(const juce::MouseEvent&) override { owner.xpointerMoved(); }
        void mouseEnter(const juce::MouseEvent&) override { owner.xpointerMoved(); }
        void mouseDrag(const juce::MouseEvent&) override { owner.xpointerMoved(); }
        void mouseDown(const juce::MouseEvent&) override { owner.xpointerMoved(); }
        XSleepingTooltipWindow& owner;
    };
    /** Fires once the pointer has rested C_awakeMilliseconds. */
    struct RestTimer : juce::Timer
    {
        explicit RestTimer(XSleepingTooltipWindow& w) : owner(w) {}
        void timerCallback() override { owner.xrested(); }
        XSleepingTooltipWindow& owner;
    };

    void xpointerMoved();
    void xrested();
    void xsleep();
    /** The toolkit's own look timer, a private base of the tooltip window. */
    juce::Timer& xlookTimer();

    juce::Component& panel;
    PointerWatch watch { *this };
    RestTimer rest { *this };
    bool asleep = false;

    JUCE_DECLARE_NON_COPYABLE(XSleepingTooltipWindow)
};
