#pragma once
// The password dialog of the touch panel (page login, configuration login, unlock): one masked
// entry on a confirmation screen; confirm reports 0, cancel 1. The owner reads the typed text from
// the screen when told, and empties it afterwards. One instance for the run; message thread only.

#include "app/PokanaConfigConfirmScreen.h"

class PokanaPasswordDialog : public XBaseDialog, public juce::Component
{
public:
    static PokanaPasswordDialog* XgetInstance();
    /** Destroys the instance and its screen (at the end of the run). */
    static void XdeleteInstance();
    ~PokanaPasswordDialog() override;

    /** Shows message above an emptied, visible entry and lays the screen out again. The flag has
        no effect. Nothing before the first XgetInstance. */
    static void XsetMessage(const juce::String& message, bool unused);

    /** Action 13 reports 0, action 3 reports 1; others are ignored. */
    void XdialogScreenActionHandler(DormekDialogScreenAction action) override;
    void resized() override;

    static PokanaPasswordDialog* C_Singleton;
    /** Owned by the dialog. */
    static PokanaConfigConfirmScreen* C_passwordScreen;

private:
    PokanaPasswordDialog();
};
