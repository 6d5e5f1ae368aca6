#pragma once
// The exit question of the touch panel: "Exit Control Panel?" with "Ok" (reports 0) and "Cancel"
// (reports 1), painted on the dialog background colour so that its black text reads over the
// panel's black fill. One instance for the run; message thread only.

#include "gui/toolkit/XBaseDialog.h"

class XControlExitDialog : public XBaseDialog, public juce::Component, public juce::Button::Listener
{
public:
    static XControlExitDialog* XgetInstance();
    static void XdeleteInstance();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    juce::Label messageLabel;
    XOkCancelButtons buttons;

private:
    XControlExitDialog();
    static std::unique_ptr<XControlExitDialog> C_Singleton;
    friend std::default_delete<XControlExitDialog>;
};
