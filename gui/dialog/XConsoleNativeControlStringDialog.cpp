#include "gui/dialog/XConsoleNativeControlStringDialog.h"
#include "core/XLabelText.h"
#include "gui/dialog/XConsoleDialogFrame.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/control/XControlBaseComponent.h"
#include "proxy/XDSPProxy.h"

namespace
{
constexpr int C_labelOk = 79, C_labelWriteTitle = 661, C_labelReadTitle = 662, C_labelExplanation = 663;
constexpr int C_groupPitch = 90;
const juce::Colour C_fieldColour(154, 154, 154);

/** Makes the field a visible, disabled, word-wrapping child of the screen, or takes it away. */
void xshowField(juce::Component& screen, juce::TextEditor& field, bool shown)
{
    if (!shown)
    {
        if (field.getParentComponent() == &screen)
            screen.removeChildComponent(&field);
        field.setVisible(false);
        return;
    }
    if (field.getParentComponent() != &screen)
        screen.addChildComponent(field);
    field.setVisible(true);
    field.setEnabled(false);
    field.setMultiLine(true, true);
}
} // namespace

XConsoleNativeControlStringScreen::XConsoleNativeControlStringScreen()
{
    for (auto* field : { &writeField, &readField })
        field->setColour(juce::TextEditor::backgroundColourId, C_fieldColour);
    setSize(580, 290);
}

void XConsoleNativeControlStringScreen::resized()
{
    const int w = getWidth();
    if (showWrite)
        writeField.setBounds(75, writeGroupTop + 20, w - 145, 40);
    if (showRead)
        readField.setBounds(75, readGroupTop + 20, w - 145, 40);
}

void XConsoleNativeControlStringScreen::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
    if (showWrite)
        g.drawRoundedRectangle(juce::Rectangle<int>(50, writeGroupTop, w - 100, 80).toFloat(), 5.0f, 1.0f);
    if (showRead)
        g.drawRoundedRectangle(juce::Rectangle<int>(50, readGroupTop, w - 100, 80).toFloat(), 5.0f, 1.0f);
    g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
    g.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    g.drawFittedText(XLabelText::XgetText(C_labelExplanation), 50, 20, w - 100, 80, juce::Justification::centredLeft, 2);
    g.setFont(juce::Font(XLookAndFeel::C_fontSizeMedium));
    if (showWrite)
        g.drawText(XLabelText::XgetText(C_labelWriteTitle), 55, writeGroupTop + 2, w - 100, 15,
                   juce::Justification::centredLeft, true);
    if (showRead)
        g.drawText(XLabelText::XgetText(C_labelReadTitle), 55, readGroupTop + 2, w - 100, 15,
                   juce::Justification::centredLeft, true);
}

// ------------------------------------------------------------------------------------- dialog

XConsoleNativeControlStringDialog* XConsoleNativeControlStringDialog::C_Singleton = nullptr;
XConsoleNativeControlStringScreen* XConsoleNativeControlStringDialog::C_nativeScreen = nullptr;
XScrollWindow* XConsoleNativeControlStringDialog::C_nativeScroll = nullptr;

XConsoleNativeControlStringDialog* XConsoleNativeControlStringDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new XConsoleNativeControlStringDialog();
    return C_Singleton;
}

void XConsoleNativeControlStringDialog::XdeleteInstance()
{
    delete C_Singleton;
}

XConsoleNativeControlStringDialog::XConsoleNativeControlStringDialog()
{
    C_nativeScreen = new XConsoleNativeControlStringScreen();
    C_nativeScroll = XConsoleDialogFrame::XmakeScrollWindow(*this, *C_nativeScreen);
    okButton.setButtonText(XLabelText::XgetText(C_labelOk));
    okButton.addListener(this);
    addAndMakeVisible(okButton);
    setBounds(0, 0, 600, 340);
}

XConsoleNativeControlStringDialog::~XConsoleNativeControlStringDialog()
{
    XConsoleDialogFrame::XdeleteScreen(C_nativeScreen, C_nativeScroll);
    if (C_Singleton == this)
        C_Singleton = nullptr;
}

void XConsoleNativeControlStringDialog::XsetupDialog(XControlBaseComponent* control)
{
    auto* screen = C_nativeScreen;
    if (screen == nullptr)
        return;
    screen->control = control;
    screen->showRead = control != nullptr;
    screen->showWrite = control != nullptr && !control->periodicBroadcast;
    XDSPProxy* proxy = control != nullptr && !control->proxyList.isEmpty() ? control->proxyList.getFirst() : nullptr;
    int nextTop = C_groupPitch;
    xshowField(*screen, screen->writeField, screen->showWrite);
    if (screen->showWrite)
    {
        screen->writeGroupTop = C_groupPitch;
        if (proxy != nullptr)
        {
            juce::var value = control->currentValue;
            proxy->XobtainDSPWriteCommandString(value, screen->writeString);
        }
        screen->writeField.setText(screen->writeString, false);
        nextTop = 2 * C_groupPitch;
    }
    xshowField(*screen, screen->readField, screen->showRead);
    if (screen->showRead)
    {
        screen->readGroupTop = nextTop;
        nextTop += C_groupPitch;
        if (proxy != nullptr)
            proxy->XobtainDSPReadCommandString(screen->readString);
        screen->readField.setText(screen->readString, false);
    }
    screen->setSize(screen->getWidth(), nextTop);
    screen->resized();
    screen->repaint();
}

void XConsoleNativeControlStringDialog::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
}

void XConsoleNativeControlStringDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    C_nativeScroll->setSize(w - 4, h - 54);
    C_nativeScreen->setSize(w < 604 ? 580 : w - 24, C_nativeScreen->getHeight());
    okButton.setBounds((w - 74) / 2, h - 39, 70, 30);
}

void XConsoleNativeControlStringDialog::buttonClicked(juce::Button* button)
{
    if (button == &okButton)
        XreportDialogResult(*this, C_okResult);
}
