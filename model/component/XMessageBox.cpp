#include "model/component/XMessageBox.h"
#include "core/XLabelText.h"
#include "core/XLabelTextID.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** The toolkit's modal alert window, without owner and callback. */
class XAlertWindowPresenter : public XMessageBoxPresenter
{
public:
    bool XpresentModal(const XMessageBoxContent& box) override
    {
#if JUCE_MODAL_LOOPS_PERMITTED
        const auto icon = box.icon == XMessageBoxContent::C_questionIcon ? juce::MessageBoxIconType::QuestionIcon
                                                                         : juce::MessageBoxIconType::WarningIcon;
        return juce::AlertWindow::showOkCancelBox(icon, box.title, box.message, box.firstButton, box.secondButton,
                                                  nullptr, nullptr);
#else
        juce::ignoreUnused(box);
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
