#include "gui/toolkit/XBaseDialog.h"
#include "core/XLabelText.h"

void XOkCancelButtons::XaddTo(juce::Component& dialog, juce::Button::Listener* listener)
{
    okButton.setButtonText(XLabelText::XgetText(79));
    cancelButton.setButtonText(XLabelText::XgetText(80));
    for (auto* button : { &okButton, &cancelButton })
    {
        button->addListener(listener);
        dialog.addAndMakeVisible(button);
    }
}

void XOkCancelButtons::XplaceIn(int w, int h)
{
    okButton.setBounds(w / 2 - 110, h - 40, 70, 30);
    cancelButton.setBounds(w / 2 + 40, h - 40, 70, 30);
}

XBaseDialog::XBaseDialog() = default;

XBaseDialog::~XBaseDialog() = default;

void XBaseDialog::XdialogScreenActionHandler(DormekDialogScreenAction action)
{
    juce::ignoreUnused(action);
}

void XBaseDialog::XaddDialogButtonListener(XDialogButtonListener* listener)
{
    if (listener != nullptr)
        buttonListeners.addIfNotAlreadyThere(listener);
}

void XBaseDialog::XremoveDialogButtonListener(XDialogButtonListener* listener)
{
    buttonListeners.removeAllInstancesOf(listener);
}

bool XBaseDialog::XreportDialogResult(juce::Component& self, int result)
{
    for (auto* parent = self.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* window = dynamic_cast<juce::DialogWindow*>(parent))
        {
            window->exitModalState(result);
            return false;
        }
    // From a copy, skipping those taken off meanwhile, so that nobody is called twice.
    const auto listeners = buttonListeners;
    for (int i = listeners.size(); --i >= 0;)
        if (buttonListeners.contains(listeners.getUnchecked(i)))
            listeners.getUnchecked(i)->XdialogButtonPressedHandler(dialogID, result);
    return true;
}
