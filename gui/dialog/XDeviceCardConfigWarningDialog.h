#pragma once
// The warning a project device card shows after it mapped its design onto a device found on the
// network whose option cards differ: slot by slot the cards the device reports beside the cards of
// the design, each differing row marked, and "Ok". It only informs; the mapping is already made.
// One dialog and one screen, built on first use and kept until the application quits; the card
// fills the screen before each showing. Message thread only.

#include "gui/toolkit/XBaseDialog.h"

class XKaltorBaseDevice;
class XKaltorPhysicalDevice;
class XScrollWindow;

/** The comparison, shown in the dialog's scroll window. */
class XDeviceCardConfigWarningScreen : public juce::Component
{
public:
    /** Rows of fields the screen holds, as many as a device record has slots. */
    static constexpr int C_slotFieldCount = 24;

    XDeviceCardConfigWarningScreen();
    ~XDeviceCardConfigWarningScreen() override = default;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Compares the cards the physical device reports with the design's and fills the screen; both
        must be non-null. Not refreshed afterwards. */
    virtual void XactivateScreen(XKaltorBaseDevice* design, XKaltorPhysicalDevice* physical);

    juce::TextEditor designFields[C_slotFieldCount];
    juce::TextEditor designDanteField;
    juce::TextEditor physicalFields[C_slotFieldCount];
    juce::TextEditor physicalDanteField;
    /** Not owned; bound for the painting of one showing. */
    XKaltorPhysicalDevice* physicalDevice = nullptr;
    XKaltorBaseDevice* designDevice = nullptr;
    bool ioCardShown = false, danteShown = false;
    int ioCardTop = 0, ioCardHeight = 0;
    /** Slots compared: IOCARD_MAX of the definition (captions go that far), 0 without one. */
    int slotCount = 0;
    int danteTop = 0, danteHeight = 0;
    /** Entry i for slot i, entry 24 for the Dante card: true when the row matches. */
    bool matches[C_slotFieldCount + 1] = {};

private:
    JUCE_DECLARE_NON_COPYABLE(XDeviceCardConfigWarningScreen)
};

class XDeviceCardConfigWarningDialog : public XBaseDialog, public juce::Component, public juce::Button::Listener
{
public:
    /** The instance, built on the first call. */
    static XDeviceCardConfigWarningDialog* XgetInstance();
    /** Destroys the instance (at the end of the run). */
    static void XdeleteInstance();
    /** Deletes the screen and the scroll window and clears the three statics. */
    ~XDeviceCardConfigWarningDialog() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** "Ok": ends the dialog window's modal state with 0, or tells the button listeners. */
    void buttonClicked(juce::Button* button) override;

    juce::Label warningText;
    juce::TextButton okButton;

    static XDeviceCardConfigWarningDialog* C_Singleton;
    static XDeviceCardConfigWarningScreen* C_warningScreen;
    static XScrollWindow* C_warningScroll;

private:
    XDeviceCardConfigWarningDialog();
    JUCE_DECLARE_NON_COPYABLE(XDeviceCardConfigWarningDialog)
};
