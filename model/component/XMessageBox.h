#pragma once
// The modal boxes with which model code tells the user that an edit was refused or asks a yes or
// no question. The texts come from the label table in the current language. Every box goes through
// one presenter, which tests replace to record the box and script the answer. Message thread only.

#include <juce_core/juce_core.h>

/** One box as it is to be shown. */
struct XMessageBoxContent
{
    enum Icon
    {
        C_warningIcon,
        C_questionIcon
    };

    Icon icon = C_warningIcon;
    juce::String title;
    juce::String message;
    /** Texts of the first and second button. */
    juce::String firstButton;
    juce::String secondButton;
};

/** Shows a box and waits until the user closes it. */
class XMessageBoxPresenter
{
public:
    virtual ~XMessageBoxPresenter() = default;
    /** True when the user chose the first button. */
    virtual bool XpresentModal(const XMessageBoxContent& box) = 0;
};

class XMessageBox
{
public:
    XMessageBox() = delete;

    /** Warning icon, title "Warning Detected.", buttons "Ok" and "Cancel"; true for "Ok". */
    static bool XshowWarningMessage(const juce::String& message);
    /** Question icon, title "Please Select", buttons "Yes" and "No"; true for "Yes". */
    static bool XshowYesNoMessage(const juce::String& message);

    /** The presenter every box goes through: the toolkit's modal alert window unless one was set. */
    static XMessageBoxPresenter& XgetPresenter();
    /** Replaces the presenter (not owned; null restores the alert window); returns the previous one
        (null when it was the alert window). */
    static XMessageBoxPresenter* XsetPresenter(XMessageBoxPresenter* presenter);

    /** The toolkit's modal alert window, without owner. */
    static XMessageBoxPresenter& XgetAlertWindowPresenter();
};
