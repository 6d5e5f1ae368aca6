#pragma once
// The boxes with which model code and the design screens tell the user something, ask a yes or no
// question or ask for one line of text. Titles and button texts come from the label table in the
// current language (English where that text is empty). Every box goes through one presenter, which
// tests replace to record the box and script the answer. Message thread only.

#include <juce_core/juce_core.h>

/** One box as it is to be shown. */
struct XMessageBoxContent
{
    enum Icon
    {
        C_warningIcon,
        C_questionIcon,
        C_infoIcon
    };

    Icon icon = C_warningIcon;
    juce::String title;
    juce::String message;
    /** Texts of the first and second button. */
    juce::String firstButton;
    juce::String secondButton;
    /** Text-input boxes: the field's initial text, and whether each typed character shows as a
        bullet. */
    juce::String text;
    bool password = false;
};

/** Shows a box and waits until the user closes it. */
class XMessageBoxPresenter
{
public:
    virtual ~XMessageBoxPresenter() = default;
    /** True when the user chose the first button. */
    virtual bool XpresentModal(const XMessageBoxContent& box) = 0;
    /** Shows a box with its first button only and returns at once. */
    virtual void XpresentNonModal(const XMessageBoxContent& box) = 0;
    /** Runs a box with one text field (the first button confirms, also on Return; the second
        cancels, also on Escape) and waits. True on confirmation, and then text gets the field's
        contents; otherwise text is left alone. */
    virtual bool XpresentTextInput(const XMessageBoxContent& box, juce::String& text) = 0;
};

class XMessageBox
{
public:
    XMessageBox() = delete;

    /** Warning icon, title "Warning Detected.", buttons "Ok" and "Cancel"; true for "Ok". */
    static bool XshowWarningMessage(const juce::String& message);
    /** Question icon, title "Please Select", buttons "Yes" and "No"; true for "Yes". */
    static bool XshowYesNoMessage(const juce::String& message);
    /** Information icon, title "Application Information", button "Ok"; does not wait. */
    static void XshowInfoMessage(const juce::String& message);
    /** Question icon, one text field starting with text (bullets for each character when
        isPassword), buttons "Ok" and "Cancel". True when the user confirms, and then text gets the
        field's contents; Escape or "Cancel" give false and leave text unchanged. */
    static bool XgetUserStringInput(const juce::String& title, const juce::String& message, juce::String& text,
                                    bool isPassword);

    /** The presenter every box goes through: the toolkit's modal alert window unless one was set. */
    static XMessageBoxPresenter& XgetPresenter();
    /** Replaces the presenter (not owned; null restores the alert window); returns the previous one
        (null when it was the alert window). */
    static XMessageBoxPresenter* XsetPresenter(XMessageBoxPresenter* presenter);

    /** The toolkit's alert windows, without owner. */
    static XMessageBoxPresenter& XgetAlertWindowPresenter();

    /** The name of the text field of a text-input box. */
    static const char* const C_inputFieldName;
    /** The character a password field shows for each typed one (a bullet). */
    static constexpr juce::juce_wchar C_passwordCharacter = 0x2022;
};
