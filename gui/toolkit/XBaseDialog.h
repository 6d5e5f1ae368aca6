#pragma once
// The base of every dialog of the system: a dialog ID chosen by whoever shows the dialog, the
// listeners told (dialog ID, button) when a dialog that is not inside a modal dialog window closes
// or reports a choice, and the receiving end of the actions its screens report. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

/** What a dialog screen tells its dialog that the user did. */
enum DormekDialogScreenAction : int
{
    XSCREEN_ACTION_APPLY = 0,            // "OK" or apply
    XSCREEN_ACTION_CANCEL = 3,           // cancel, also Escape
    XSCREEN_ACTION_CHOICE = 4,           // a choice was made
    XSCREEN_ACTION_HELP_OFFLINE = 8,     // help of the offline detection interval
    XSCREEN_ACTION_HELP_RESYNC = 9,      // help of the re-sync interval
    XSCREEN_ACTION_HELP_POLLING = 10,    // help of the polling interval
    XSCREEN_ACTION_HELP_READ_MODE = 11,  // help of the parameter read mode
    XSCREEN_ACTION_LEAVE_HELP = 12,      // leave the help screen
    XSCREEN_ACTION_CONFIRM = 13,         // password confirmed, also Return
};

/** How a screen tells its dialog what the user did. Message thread. */
class XDialogScreenListener
{
public:
    virtual ~XDialogScreenListener() = default;
    virtual void XdialogScreenActionHandler(DormekDialogScreenAction action) = 0;
};

/** Told (dialog ID, button) when a dialog shown as a plain child closes or reports a choice; the
    button value is each dialog's own. Message thread. */
class XDialogButtonListener
{
public:
    virtual ~XDialogButtonListener() = default;
    virtual void XdialogButtonPressedHandler(int dialogID, int button) = 0;
};

/** The "Ok" (label 79) and "Cancel" (label 80) pair of the small dialogs, 70 x 30 at
    (w/2 − 110, h − 40) and (w/2 + 40, h − 40). */
struct XOkCancelButtons
{
    /** Texts set, the listener added, both shown in dialog. */
    void XaddTo(juce::Component& dialog, juce::Button::Listener* listener);
    /** Places both in a dialog of w x h. */
    void XplaceIn(int w, int h);

    juce::TextButton okButton;
    juce::TextButton cancelButton;
};

class XBaseDialog : public XDialogScreenListener
{
public:
    XBaseDialog();
    ~XBaseDialog() override;

    /** The base does nothing with a screen's action. */
    void XdialogScreenActionHandler(DormekDialogScreenAction action) override;

    /** Appends the listener; null or one already in the list is ignored. */
    void XaddDialogButtonListener(XDialogButtonListener* listener);
    /** Takes the listener off the list (an owner that goes away before the dialog). */
    void XremoveDialogButtonListener(XDialogButtonListener* listener);
    int XgetDialogButtonListenerCount() const { return buttonListeners.size(); }

    /** Reports a result: when one of self's parents is a modal dialog window, that window's modal
        state ends with the result (the window's owner delivers it with its dialog ID); otherwise
        every button listener is called with (dialogID, result), the most recently added first.
        A listener may take itself off the list during its call. True when the listeners were
        called (the result has been read by then). */
    bool XreportDialogResult(juce::Component& self, int result);

    /** Set by the owner before it shows the dialog; −1 when the dialog is created. */
    int dialogID = -1;

protected:
    /** Not owned; the owners outlive their registration or take themselves off. */
    juce::Array<XDialogButtonListener*> buttonListeners;

private:
    JUCE_DECLARE_NON_COPYABLE(XBaseDialog)
};
