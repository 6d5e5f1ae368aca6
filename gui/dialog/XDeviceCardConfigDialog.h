#pragma once
// The option-card choice of a device model dropped onto the project: the option card of each of its
// configurable slots, its Dante option card and, for a Kaltor DSP processor, whether it runs the
// project scheduler and the project controller. Every choice goes at once into the project device
// through its property interface (slot cards after the analog-limit check); "Ok" only closes.
// The design model only: nothing is sent to any device. One dialog and one screen, built on first
// use and kept until the application quits; the project editor binds the screen to the new device
// before each showing. Message thread only.

#include "gui/toolkit/XBaseComboBox.h"
#include "gui/toolkit/XBaseDialog.h"
#include "gui/toolkit/XScrollWindow.h"
#include "gui/toolkit/XTreeItem.h"

class XCardConnectivityComponent;
class XKaltorDeviceDefinition;

/** The content of the dialog, shown in its scroll window. Its state is filled by the project
    editor (XProjectEditor::XprepareCardConfigScreen) before the dialog shows. */
class XDeviceCardConfigScreen : public XPropertyInputBoxListener,
                                public XTreeItemListener,
                                public juce::Component,
                                public juce::Timer,
                                public juce::Button::Listener,
                                public juce::DragAndDropContainer
{
public:
    /** The screen holds this many slot boxes, as a device holds this many card slots. */
    static constexpr int C_slotBoxCount = 24;
    /** Property IDs of the boxes: slot s is C_firstSlotRow + s. */
    static constexpr int C_firstSlotRow = 114;
    static constexpr int C_lastSlotRow = C_firstSlotRow + C_slotBoxCount - 1;
    static constexpr int C_danteRow = 162;
    static constexpr int C_schedulerRow = 166;
    static constexpr int C_controllerRow = 167;
    /** Item IDs of the two options of the scheduler and controller boxes. */
    static constexpr int C_disableItem = 1;
    static constexpr int C_enableItem = 2;

    XDeviceCardConfigScreen();
    ~XDeviceCardConfigScreen() override;

    /** Applies a choice of a box: a slot card after the device's analog-limit check (a refused card
        shows the warning and applies nothing), any other row as it comes; then every box shows
        what the device holds. */
    void XpropertyDataChangedHandler(int propertyID, juce::var& value) override;
    void XtreeItemDoubleClicked(void*, int, void*) override {}
    void XtreeItemSelected(int, void*) override {}
    void XtreeDropped(int, void*) override {}
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button*) override {}
    void timerCallback() override {}

    /** Sets every box to the device's current choice; a card name not among the slot's cards
        leaves that box as it is. */
    void XupdateCardSelection();

    /** The slots that have a box and a row: the slot count, at most C_slotBoxCount. */
    int XgetShownSlotCount() const;
    /** The rate index of the device: its sampling rate, 0 for 3 and above (and below 0). */
    int XgetRateIndex() const;

    /** The project device (not owned; the project keeps it); null until the first use. */
    XCardConnectivityComponent* device = nullptr;
    /** The device's definition, or null (not owned; the library keeps it). */
    const XKaltorDeviceDefinition* definition = nullptr;
    bool ioCardGroupShown = false;
    bool danteGroupShown = false;
    bool systemGroupShown = false;
    int ioCardTop = 0, ioCardHeight = 0;
    int danteTop = 0, danteHeight = 0;
    int systemTop = 0, systemHeight = 0;
    /** IOCARD_MAX of the definition, 0 when none; the group's height follows it even above 24. */
    int slotCount = 0;

    juce::Label introductionText;
    juce::Label schedulerText;
    juce::Label controllerText;
    XStringComboBox slotBoxes[C_slotBoxCount];
    XStringComboBox danteBox;
    XStringComboBox schedulerBox;
    XStringComboBox controllerBox;

private:
    /** Selects in box the option text of the first card name equal to cardName; else nothing. */
    static void xselectCard(XStringComboBox& box, const juce::StringArray& cardNames, const juce::StringArray& texts,
                            const juce::String& cardName);
    void xpaintRow(juce::Graphics& g, const juce::String& text, int y);

    JUCE_DECLARE_NON_COPYABLE(XDeviceCardConfigScreen)
};

class XDeviceCardConfigDialog : public XBaseDialog, public juce::Component, public juce::Button::Listener
{
public:
    /** The dialog, built on the first call. */
    static XDeviceCardConfigDialog* XgetInstance();
    /** Destroys the dialog (at the end of the run). */
    static void XdeleteInstance();

    /** Deletes the screen and the scroll window and clears their pointers. */
    ~XDeviceCardConfigDialog() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Ends the enclosing dialog window with 0; without one tells the button listeners, the last
        registered first, that button 0 closed the dialog. */
    void buttonClicked(juce::Button* button) override;

    juce::TextButton okButton;

    static XDeviceCardConfigDialog* C_Singleton;
    /** Owned by the dialog. */
    static XDeviceCardConfigScreen* C_configScreen;
    static XScrollWindow* C_configScroll;

private:
    XDeviceCardConfigDialog();

    JUCE_DECLARE_NON_COPYABLE(XDeviceCardConfigDialog)
};
