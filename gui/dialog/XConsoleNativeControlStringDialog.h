#pragma once
// The native control-string dialog: shows, for one control widget, the command that writes its
// current value and the command that reads the value back, in the device's own form, for an
// installer to copy into another maker's control system. Only displays; Ok ends with 1. One
// instance, built on first use; opened from the widget view's pop-up menu. Message thread only.

#include "gui/toolkit/XBaseDialog.h"
#include "gui/toolkit/XScrollWindow.h"

class XControlBaseComponent;

class XConsoleNativeControlStringScreen : public juce::Component
{
public:
    XConsoleNativeControlStringScreen();
    ~XConsoleNativeControlStringScreen() override = default;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Not owned; null until the first setup. */
    XControlBaseComponent* control = nullptr;
    juce::String writeString;
    juce::String readString;
    bool showWrite = false;
    bool showRead = false;
    juce::TextEditor writeField;
    juce::TextEditor readField;
    int writeGroupTop = 10;
    int readGroupTop = 100;
};

class XConsoleNativeControlStringDialog : public XBaseDialog, public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int C_okResult = 1;
    static constexpr int C_dialogID = 6;

    /** The instance, with its screen and scroll window, built on first use (600 x 340). */
    static XConsoleNativeControlStringDialog* XgetInstance();
    /** Destroys the instance (at the end of the run, before the look and feels). */
    static void XdeleteInstance();
    ~XConsoleNativeControlStringDialog() override;

    /** Loads the screen from the control: the read group always, the write group unless the
        device broadcasts the value by itself, each string from the first value proxy. */
    static void XsetupDialog(XControlBaseComponent* control);

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Ok ends with 1. */
    void buttonClicked(juce::Button* button) override;

    juce::TextButton okButton;

    static XConsoleNativeControlStringDialog* C_Singleton;
    /** Owned by the dialog. */
    static XConsoleNativeControlStringScreen* C_nativeScreen;
    static XScrollWindow* C_nativeScroll;

private:
    XConsoleNativeControlStringDialog();

    JUCE_DECLARE_NON_COPYABLE(XConsoleNativeControlStringDialog)
};
