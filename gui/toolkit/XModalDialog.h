#pragma once
// Shows an existing component (normally a single-instance dialog) in a modal dialog window of its
// own and, when the window closes, hands the result with the caller's dialog ID to the registered
// result listeners. Never blocks: the caller learns the result later. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

/** Hears the result of every dialog shown with a positive ID, on the message thread. A listener
    that is destroyed while registered takes itself off the list. */
class XModalDialogResultListener
{
public:
    virtual ~XModalDialogResultListener();
    /** dialogID: the ID the dialog was shown with; result: the value its modal state ended with. */
    virtual void XmodalDialogResultCallback(int dialogID, int result) = 0;
};

class XModalDialog
{
public:
    XModalDialog() = delete;

    /** Appends the listener unless it is registered already; null is ignored. */
    static void XaddDialogResultListener(XModalDialogResultListener* listener);

    /** Shows content (not owned: the window never deletes it, so it can be shown again) modally
        and asynchronously in a resizable dialog window with a native title bar, centred on the
        screen, and gives it the keyboard focus. escapeKeyCloses lets Escape close the window;
        unusedFlag has no effect. Only for a dialogID above 0 is the result delivered to the
        listeners when the window's modal state ends. Content still held by an open window is not
        shown twice: that window takes the new title and comes to the front. */
    static void XdisplayModalDialog(juce::Component* content, const juce::String& title, bool escapeKeyCloses,
                                    bool unusedFlag, int dialogID);

    /** Delivers (dialogID, result) to every listener, from the last registered to the first; a
        listener may leave the list during its call. */
    static void XdialogExitCallback(int result, int dialogID);

    /** The first thing a listener does in its callback: true when the result carries ownID, and
        then the listener leaves the list; a result of another dialog leaves it registered, so a
        second open dialog still reaches its own listener. */
    static bool XtakeOwnResult(XModalDialogResultListener* listener, int dialogID, int ownID);

    /** The result listeners (not owned). Listeners may remove themselves directly. */
    static juce::ListenerList<XModalDialogResultListener> C_callbackListener;

private:
    static void xattachResultCallback(juce::DialogWindow* window, int dialogID);
};
