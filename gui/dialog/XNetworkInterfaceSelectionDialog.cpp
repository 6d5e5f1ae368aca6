#include "gui/dialog/XNetworkInterfaceSelectionDialog.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/toolkit/XScrollWindow.h"
#include "gui/view/XGUIConstant.h"

XNetworkInterfaceSelectionDialog* XNetworkInterfaceSelectionDialog::C_Singleton = nullptr;
XNetworkInterfaceSelectionScreen* XNetworkInterfaceSelectionDialog::C_networkScreen = nullptr;
XScrollWindow* XNetworkInterfaceSelectionDialog::C_networkScroll = nullptr;

namespace
{
/** Room the label and the box need; a taller viewport centres them. */
constexpr int C_contentHeight = 175;
constexpr int C_labelWidth = 450;
} // namespace

XNetworkInterfaceSelectionScreen::XNetworkInterfaceSelectionScreen()
{
    messageLabel.setJustificationType(juce::Justification::centred);
    messageLabel.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    messageLabel.setInterceptsMouseClicks(false, false);
    messageLabel.setText(XLiteral::XgetText(27), juce::dontSendNotification);
    interfaceBox.setJustificationType(juce::Justification::centred);
    interfaceBox.setColour(juce::ComboBox::backgroundColourId, XGUIConstant::C_dialogEditorBackgroundColour);
    addAndMakeVisible(messageLabel);
    addAndMakeVisible(interfaceBox);
}

XNetworkInterfaceSelectionScreen::~XNetworkInterfaceSelectionScreen() = default;

void XNetworkInterfaceSelectionScreen::resized()
{
    const int w = getWidth();
    const int labelX = w >= C_labelWidth + 1 ? (w - C_labelWidth) / 2 : 0;
    const int labelWidth = juce::jmin(w, C_labelWidth);
    messageLabel.setBounds(labelX, topOffset + 20, labelWidth, 90);
    interfaceBox.setBounds(labelX + 50, topOffset + 130, labelWidth - 100, 25);
}

XNetworkInterfaceSelectionDialog::XNetworkInterfaceSelectionDialog()
{
    setSize(460, 250);
    okButton.setButtonText(XLabelText::XgetText(79));
    C_networkScreen = new XNetworkInterfaceSelectionScreen();
    C_networkScreen->setSize(C_networkScreen->width, C_networkScreen->height);
    C_networkScroll = new XScrollWindow();
    C_networkScroll->setScrollBarsShown(true, false, true, true);
    C_networkScroll->setViewedComponent(C_networkScreen, false);
    addAndMakeVisible(C_networkScroll);
    addAndMakeVisible(okButton);
    okButton.addListener(this);
}

XNetworkInterfaceSelectionDialog::~XNetworkInterfaceSelectionDialog()
{
    okButton.removeListener(this);
    if (C_networkScroll != nullptr)
        C_networkScroll->setViewedComponent(nullptr, false);
    delete C_networkScreen;
    C_networkScreen = nullptr;
    delete C_networkScroll;
    C_networkScroll = nullptr;
}

XNetworkInterfaceSelectionDialog* XNetworkInterfaceSelectionDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new XNetworkInterfaceSelectionDialog();
    return C_Singleton;
}

void XNetworkInterfaceSelectionDialog::XdeleteInstance()
{
    delete C_Singleton;
    C_Singleton = nullptr;
}

void XNetworkInterfaceSelectionDialog::XsetSelectionStringArray(const juce::String& message,
                                                               const juce::StringArray& items)
{
    if (C_networkScreen == nullptr)
        return;
    auto& box = C_networkScreen->interfaceBox;
    box.clear(juce::sendNotificationAsync);
    for (int i = 0; i < items.size(); ++i)
        if (items[i].isNotEmpty())
            box.addItem(items[i], i + 1); // an ID always tells the item's position
    if (box.getNumItems() > 0)
        box.setSelectedItemIndex(0, juce::sendNotificationAsync);
    C_networkScreen->messageLabel.setText(message, juce::dontSendNotification);
}

void XNetworkInterfaceSelectionDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    if (C_networkScroll != nullptr)
        C_networkScroll->setBounds(C_networkScroll->getX(), C_networkScroll->getY(), w, h - 50);
    if (C_networkScreen != nullptr)
    {
        // The viewport's content area once the screen is inside it; the monitor's otherwise.
        int parentHeight = h;
        if (auto* parent = C_networkScreen->getParentComponent())
            parentHeight = parent->getHeight();
        else if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            parentHeight = display->userArea.getHeight();
        const int height = juce::jmax(C_contentHeight, parentHeight);
        C_networkScreen->topOffset = (height - C_contentHeight) / 2;
        C_networkScreen->setBounds(0, 0, w, height);
        C_networkScreen->resized();
    }
    okButton.setBounds((w - 70) / 2, h - 40, 70, 30);
}

void XNetworkInterfaceSelectionDialog::buttonClicked(juce::Button* button)
{
    if (button != &okButton)
        return;
    const int chosen = C_networkScreen != nullptr ? C_networkScreen->interfaceBox.getSelectedId() : 0;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
    {
        window->exitModalState(chosen);
        return;
    }
    for (int i = buttonListeners.size(); --i >= 0;)
        if (i < buttonListeners.size())
            buttonListeners[i]->XdialogButtonPressedHandler(dialogID, chosen);
}
