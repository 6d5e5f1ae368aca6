#pragma once
// The view of a button widget: push buttons that send their action value on release, toggle
// buttons that switch between the ends of the range, and momentary buttons that hold the on value
// while pressed, at least for the hold time, and with a repeat time pulse on and off while held;
// each in a plain, coloured, round, picture or flat look chosen by the button type. Pictures are
// found by name through the model's confined loader (inside the application folder) or among the
// embedded resources, and decoded by the safe picture decoders. Created by the object factory,
// owned by its display; message thread only (the momentary timer is a message-thread timer).

#include "gui/control/XGUIControlComponent.h"

class XControlButtonComponent;

class XGUIControlButtonComponent : public XGUIControlComponent, private juce::Timer
{
public:
    explicit XGUIControlButtonComponent(XComponent* model);
    /** Releases the on picture and stops the timer. */
    ~XGUIControlButtonComponent() override;

    /** Defaults, then type, off colour, pictures and gradient from a button model; the cursor. */
    void XobjectInitialize() override;
    /** The model's rows, then the detail-configuration row (146). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

protected:
    /** A button writes; only toggling and momentary on/off buttons also read. */
    void xthirdPartyAccess(bool& readAllowed, bool& writeAllowed) const override
    {
        const auto* widget = XgetControlModel();
        readAllowed = widget != nullptr && xisToggleOrMomentaryButton(*widget);
        writeAllowed = true;
    }

public:
    /** Type, off colour, hold and repeat time and pictures from the model, then the base's; a
        changed type lays the view out again and repaints. */
    void XobtainDataFromModel() override;

    void paint(juce::Graphics& g) override;
    /** Control-mode press: momentary types send the on value and start their timing. */
    void xcontrolMouseDown(const juce::MouseEvent& e) override;
    /** Control-mode release: push sends the action value, toggle the other end, momentary the off
        value (at once, or when the hold time has passed). */
    void xcontrolMouseUp(const juce::MouseEvent& e) override;

    /** Decodes the off picture (types 7, 8, 12) and the on picture (8, 12). */
    void xprepareImageCache();

    int XgetButtonType() const { return buttonType; }
    bool XisPressed() const { return pressed; }
    /** Whether the button shows on: the value differs from the effective minimum (with REVERSE:
        equals it). */
    bool XisOn() const;
    const juce::Image& XgetOffImage() const { return image; }
    const juce::Image& XgetOnImage() const { return onImage; }
    juce::Colour XgetOffColour() const { return offColour; }
    bool XisTimerRunning() const { return isTimerRunning(); }
    /** The delay the running timer was started with, in ms. */
    int XgetTimerInterval() const { return getTimerInterval(); }

protected:
    /** The momentary timing: one-shot, restarted only as the timing needs. */
    void timerCallback() override;
    /** The millisecond clock of the momentary timing (monotonic; the same for press, release and
        timer). */
    virtual juce::int64 xnow() const;

private:

    XControlButtonComponent* xbuttonModel() const;
    /** Effective maximum (upper) or minimum, re-read from the model: MAX lowered to the
        definition's maximum, MIN raised to its minimum. */
    int xeffectiveBound(bool upper) const;
    int xeffectiveMin() const { return xeffectiveBound(false); }
    int xeffectiveMax() const { return xeffectiveBound(true); }
    int xonValue() const;
    int xoffValue() const;
    int xcurrentValue() const;
    void xsend(int raw);
    /** One-shot timer restart; a delay below 1 ms runs after 1 ms. */
    void xrestart(juce::int64 delayMs);
    /** Sets next-on and next-off times of a pulse train that turned on at now. */
    void xschedulePulse(juce::int64 now);
    void xapplyCursor();
    void xreadOffColour();

    int buttonType = 0;
    bool pressed = false;
    juce::Image onImage;
    int onImageWidth = 0;
    int onImageHeight = 0;
    int holdTime = 50;
    int repeatTime = 0;
    juce::Colour offColour;
    juce::int64 releaseTime = 0;
    juce::int64 nextOnTime = 0;
    juce::int64 nextOffTime = 0;

    JUCE_DECLARE_NON_COPYABLE(XGUIControlButtonComponent)
};
