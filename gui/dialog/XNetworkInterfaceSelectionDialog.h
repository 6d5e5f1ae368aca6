#pragma once
// A small modal dialog that asks which of the computer's network interfaces (their addresses) to
// use, from a drop-down box under a message; it ends with the chosen entry's item ID, which is the
// entry's position in the list given plus one. One instance, built on first use and reused; its
// content sits in a scroll window. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/toolkit/XBaseDialog.h"
#include "gui/toolkit/XWorkAreaWindow.h"

class XScrollWindow;

/** The content: the message and the interface box, centred vertically in the viewport. */
class XNetworkInterfaceSelectionScreen : public XWorkAreaWindow
{
public:
    XNetworkInterfaceSelectionScreen();
    ~XNetworkInterfaceSelectionScreen() override;
    void resized() override;

    juce::Label messageLabel;
    juce::ComboBox interfaceBox;
    int width = 460;
    int height = 250;
    int topOffset = 0;
};

class XNetworkInterfaceSelectionDialog : public XBaseDialog, public juce::Component, public juce::Button::Listener
{
public:
    ~XNetworkInterfaceSelectionDialog() override;

    /** The one instance, built on the first call. */
    static XNetworkInterfaceSelectionDialog* XgetInstance();
    /** Fills the content with the message and the items: each non-empty item i gets the ID i + 1;
        empty ones are left out with their IDs. The first item is selected. Nothing while the
        content does not exist. */
    static void XsetSelectionStringArray(const juce::String& message, const juce::StringArray& items);
    /** Deletes the instance (application shut-down, tests). */
    static void XdeleteInstance();

    void resized() override;
    /** OK: ends the dialog window's modal state with the selected ID (0 for none), or without a
        window tells the dialog's button listeners, the last added first. */
    void buttonClicked(juce::Button* button) override;

    juce::TextButton okButton;

    static XNetworkInterfaceSelectionDialog* C_Singleton;
    static XNetworkInterfaceSelectionScreen* C_networkScreen;
    static XScrollWindow* C_networkScroll;

private:
    XNetworkInterfaceSelectionDialog();
    JUCE_DECLARE_NON_COPYABLE(XNetworkInterfaceSelectionDialog)
};
