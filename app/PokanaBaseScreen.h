#pragma once
// The base of every touch dialog screen: the shared pictures, the dialogs it tells what the user
// did, and the vertical row rule that spreads a screen's rows over the height it is given. Owned by
// its dialog; message thread only.

#include "gui/toolkit/XBaseDialog.h"
#include "gui/toolkit/XWorkAreaWindow.h"

class PokanaBaseScreen : public XWorkAreaWindow, public juce::Button::Listener
{
public:
    PokanaBaseScreen();
    ~PokanaBaseScreen() override;

    /** Called by a dialog when it is resized: a screen laid out by rows applies the row rule to
        (height, reserved) and sets its own height; below gets the space left under it. */
    virtual void xrepositionScreenElement(int height, int reserved, int& below);
    void buttonClicked(juce::Button* button) override;
    /** The row rule: fits rows + moreRows rows into height − reserved − fixedHeight, sets the top
        margin, row gap and group gap, writes the space left under the screen into below and
        returns the height to give the screen. */
    virtual int xlayoutScreenHeight(int height, int reserved, int rows, int moreRows, int fixedHeight, int& below);

    /** Adds a dialog to tell (once; null ignored). */
    void XaddScreenListener(XDialogScreenListener* listener);
    /** Tells every listener, the most recently added first. */
    void xreportAction(DormekDialogScreenAction action);

    int XgetTopMargin() const { return topMargin; }
    int XgetRowGap() const { return rowGap; }
    int XgetGroupGap() const { return groupGap; }

    /** The pictures: top image and a second slot (both empty in this application), then the
        embedded "Alert_png", "Refresh_png" and "PokanaHelp_png". */
    juce::Image pictures[5];
    static constexpr int C_topImage = 0;
    static constexpr int C_helpImage = 4;

protected:
    int topMargin = 0;
    int rowGap = 0;
    int groupGap = 0;
    /** Not owned: the dialogs, which own the screen. */
    juce::Array<XDialogScreenListener*> screenListeners;
};
