#include "model/component/XMessageBox.h"
#include "core/XLabelText.h"
#include "core/XLabelTextID.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::MessageBoxIconType xicon(XMessageBoxContent::Icon icon)
{
    switch (icon)
    {
        case XMessageBoxContent::C_questionIcon: return juce::MessageBoxIconType::QuestionIcon;
        case XMessageBoxContent::C_infoIcon: return juce::MessageBoxIconType::InfoIcon;
        default: return juce::MessageBoxIconType::WarningIcon;
    }
}

/** The toolkit's alert windows, without owner and callback. */
class XAlertWindowPresenter : public XMessageBoxPresenter
{
public:
    bool XpresentModal(const XMessageBoxContent& box) override
    {
#if JUCE_MODAL_LOOPS_PERMITTED
        return juce::AlertWindow::showOkCancelBox(xicon(box.icon), box.title, box.message, box.firstButton,
                                                  box.secondButton, nullptr, nullptr);
#else
        juce::ignoreUnused(box);
        return false;
#endif
    }

    void XpresentNonModal(const XMessageBoxContent& box) override
    {
        juce::AlertWindow::showMessageBoxAsync(xicon(box.icon), box.title, box.message, box.firstButton, nullptr,
                                               nullptr);
    }

    bool XpresentTextInput(const XMessageBoxContent& box, juce::String& text) override
    {
#if JUCE_MODAL_LOOPS_PERMITTED
        juce::AlertWindow window(box.title, box.message, xicon(box.icon), nullptr);
        window.addTextEditor(XMessageBox::C_inputFieldName, box.text, juce::String(), box.password);
        if (box.password)
            if (auto* field = window.getTextEditor(XMessageBox::C_inputFieldName))
                field->setPasswordCharacter(XMessageBox::C_passwordCharacter);
        window.addButton(box.firstButton, 1, juce::KeyPress(juce::KeyPress::returnKey));
        window.addButton(box.secondButton, 0, juce::KeyPress(juce::KeyPress::escapeKey));
        if (window.runModalLoop() == 0)
            return false;
        auto* field = window.getTextEditor(XMessageBox::C_inputFieldName);
        text = field != nullptr ? field->getText() : juce::String();
        return true;
#else
        juce::ignoreUnused(box, text);
        return false;
#endif
    }
};

XMessageBoxPresenter* C_presenter = nullptr;

XMessageBoxContent xbox(XMessageBoxContent::Icon icon, int title, const juce::String& message, int first, int second)
{
    XMessageBoxContent box;
    box.icon = icon;
    box.title = XLabelText::XgetText(title);
    box.message = message;
    box.firstButton = XLabelText::XgetText(first);
    box.secondButton = XLabelText::XgetText(second);
    return box;
}
} // namespace

const char* const XMessageBox::C_inputFieldName = "UserInput";

bool XMessageBox::XshowWarningMessage(const juce::String& message)
{
    return XgetPresenter().XpresentModal(xbox(XMessageBoxContent::C_warningIcon, XLABEL_341_WARNING_DETECTED, message,
                                              XLABEL_79_OK, XLABEL_80_CANCEL));
}

bool XMessageBox::XshowYesNoMessage(const juce::String& message)
{
    return XgetPresenter().XpresentModal(xbox(XMessageBoxContent::C_questionIcon, XLABEL_85_PLEASE_SELECT, message,
                                              XLABEL_81_YES, XLABEL_82_NO));
}

void XMessageBox::XshowInfoMessage(const juce::String& message)
{
    XMessageBoxContent box;
    box.icon = XMessageBoxContent::C_infoIcon;
    box.title = XLabelText::XgetText(XLABEL_83_APPLICATION_INFORMATION);
    box.message = message;
    box.firstButton = XLabelText::XgetText(XLABEL_79_OK);
    XgetPresenter().XpresentNonModal(box);
}

bool XMessageBox::XgetUserStringInput(const juce::String& title, const juce::String& message, juce::String& text,
                                      bool isPassword)
{
    XMessageBoxContent box;
    box.icon = XMessageBoxContent::C_questionIcon;
    box.title = title;
    box.message = message;
    box.firstButton = XLabelText::XgetText(XLABEL_79_OK);
    box.secondButton = XLabelText::XgetText(XLABEL_80_CANCEL);
    box.text = text;
    box.password = isPassword;
    return XgetPresenter().XpresentTextInput(box, text);
}

XMessageBoxPresenter& XMessageBox::XgetPresenter()
{
    return C_presenter != nullptr ? *C_presenter : XgetAlertWindowPresenter();
}

XMessageBoxPresenter* XMessageBox::XsetPresenter(XMessageBoxPresenter* presenter)
{
    XMessageBoxPresenter* previous = C_presenter;
    C_presenter = presenter;
    return previous;
}

XMessageBoxPresenter& XMessageBox::XgetAlertWindowPresenter()
{
    static XAlertWindowPresenter alertWindow;
    return alertWindow;
}
