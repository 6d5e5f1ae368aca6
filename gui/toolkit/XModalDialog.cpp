#include "gui/toolkit/XModalDialog.h"
#include "core/XLogger.h"

juce::ListenerList<XModalDialogResultListener> XModalDialog::C_callbackListener;

XModalDialogResultListener::~XModalDialogResultListener()
{
    XModalDialog::C_callbackListener.remove(this);
}

void XModalDialog::XaddDialogResultListener(XModalDialogResultListener* listener)
{
    if (listener != nullptr)
        C_callbackListener.add(listener);
}

void XModalDialog::XdisplayModalDialog(juce::Component* content, const juce::String& title, bool escapeKeyCloses,
                                       bool unusedFlag, int dialogID)
{
    juce::ignoreUnused(unusedFlag);
    if (content == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XModalDialog::XdisplayModalDialog: No dialog to show");
        return;
    }
    // Content shown again while a window still holds it: an open window is brought forward (one
    // window per dialog); one already closing lets go of it first, so its deletion never touches
    // the content again.
    if (auto* holder = dynamic_cast<juce::DialogWindow*>(content->getParentComponent()))
    {
        if (holder->isCurrentlyModal(false))
        {
            holder->setName(title);
            holder->toFront(true);
            xattachResultCallback(holder, dialogID);
            content->grabKeyboardFocus();
            return;
        }
        holder->setContentNonOwned(nullptr, false);
    }
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.content.setNonOwned(content);
    options.escapeKeyTriggersCloseButton = escapeKeyCloses;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.useBottomRightCornerResizer = false;
    xattachResultCallback(options.launchAsync(), dialogID);
    content->grabKeyboardFocus();
}

void XModalDialog::xattachResultCallback(juce::DialogWindow* window, int dialogID)
{
    if (window == nullptr || dialogID <= 0)
        return;
    // Once per window and ID: a window shown again with its ID delivers its result once.
    const juce::Identifier attached("resultCallback" + juce::String(dialogID));
    if (window->getProperties().contains(attached))
        return;
    window->getProperties().set(attached, true);
    juce::ModalComponentManager::getInstance()->attachCallback(
        window, juce::ModalCallbackFunction::create([dialogID](int result) { XdialogExitCallback(result, dialogID); }));
}

void XModalDialog::XdialogExitCallback(int result, int dialogID)
{
    // From a copy: a listener may take itself or others off the list during its call; those
    // taken off are skipped, and nobody is called twice.
    const auto listeners = C_callbackListener.getListeners();
    for (int i = listeners.size(); --i >= 0;)
        if (C_callbackListener.contains(listeners.getUnchecked(i)))
            listeners.getUnchecked(i)->XmodalDialogResultCallback(dialogID, result);
}

bool XModalDialog::XtakeOwnResult(XModalDialogResultListener* listener, int dialogID, int ownID)
{
    if (dialogID != ownID)
        return false;
    C_callbackListener.remove(listener);
    return true;
}
