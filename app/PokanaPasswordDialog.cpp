#include "app/PokanaPasswordDialog.h"

PokanaPasswordDialog* PokanaPasswordDialog::C_Singleton = nullptr;
PokanaConfigConfirmScreen* PokanaPasswordDialog::C_passwordScreen = nullptr;

PokanaPasswordDialog* PokanaPasswordDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new PokanaPasswordDialog();
    return C_Singleton;
}

void PokanaPasswordDialog::XdeleteInstance()
{
    delete C_Singleton;
    C_Singleton = nullptr;
}

PokanaPasswordDialog::PokanaPasswordDialog()
{
    C_passwordScreen = new PokanaConfigConfirmScreen();
    C_passwordScreen->XaddScreenListener(this);
    addAndMakeVisible(C_passwordScreen);
    setSize(250, 300);
}

PokanaPasswordDialog::~PokanaPasswordDialog()
{
    delete C_passwordScreen;
    C_passwordScreen = nullptr;
}

void PokanaPasswordDialog::XsetMessage(const juce::String& message, bool unused)
{
    juce::ignoreUnused(unused);
    if (C_passwordScreen != nullptr)
        C_passwordScreen->XpresentMessage(message);
}

void PokanaPasswordDialog::XdialogScreenActionHandler(DormekDialogScreenAction action)
{
    if (action != XSCREEN_ACTION_CONFIRM && action != XSCREEN_ACTION_CANCEL)
        return;
    // The owner reads the typed text during its call; the text leaves the editor right after.
    if (XreportDialogResult(*this, action == XSCREEN_ACTION_CONFIRM ? 0 : 1) && C_passwordScreen != nullptr)
        C_passwordScreen->XclearEntry();
}

void PokanaPasswordDialog::resized()
{
    if (C_passwordScreen != nullptr)
        C_passwordScreen->setBounds(getLocalBounds());
}
