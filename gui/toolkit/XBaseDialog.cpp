#include "gui/toolkit/XBaseDialog.h"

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
    for (int i = buttonListeners.size(); --i >= 0;)
    {
        buttonListeners.getUnchecked(i)->XdialogButtonPressedHandler(dialogID, result);
        i = juce::jmin(i, buttonListeners.size());
    }
    return true;
}
