#include "gui/dialog/XConsoleNewPresetDialog.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XMessageBox.h"
#include "model/container/XProjectPresetContainer.h"

XConsoleNewPresetDialog* XConsoleNewPresetDialog::C_Singleton = nullptr;

XConsoleNewPresetDialog* XConsoleNewPresetDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new XConsoleNewPresetDialog();
    return C_Singleton;
}

void XConsoleNewPresetDialog::XdeleteInstance()
{
    delete C_Singleton;
}

XConsoleNewPresetDialog::XConsoleNewPresetDialog()
{
    heading.setJustificationType(juce::Justification::centred);
    heading.setFont(juce::Font(XLookAndFeel::C_fontSizeTitle));
    heading.setColour(juce::Label::textColourId, juce::Colours::black);
    for (auto [prompt, entry] : { std::pair<juce::Label*, int>(&numberPrompt, 301), { &namePrompt, 302 } })
    {
        prompt->setText(XLabelText::XgetText(entry), juce::dontSendNotification);
        prompt->setJustificationType(juce::Justification::centredLeft);
        prompt->setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
        prompt->setColour(juce::Label::textColourId, XGUIConstant::C_dialogScreenLabelColour);
    }
    presetNumber.setColour(juce::ComboBox::textColourId, juce::Colours::black);
    nameField.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    nameField.setColour(juce::TextEditor::textColourId, juce::Colours::black);
    nameField.addListener(this);
    muteOption.setButtonText(XLabelText::XgetText(300));
    muteOption.setToggleState(false, juce::dontSendNotification);
    for (juce::Component* c : std::initializer_list<juce::Component*>{ &heading, &numberPrompt, &presetNumber,
                                                                       &namePrompt, &nameField, &muteOption })
        addAndMakeVisible(c);
    buttons.XaddTo(*this, this);
    setBounds(0, 0, 480, 260);
}

XConsoleNewPresetDialog::~XConsoleNewPresetDialog()
{
    if (C_Singleton == this)
        C_Singleton = nullptr;
}

void XConsoleNewPresetDialog::XsetupDialog(XProjectPresetContainer* container, unsigned int limit, juce::String text)
{
    presetContainer = container;
    presetLimit = limit;
    heading.setText(text, juce::dontSendNotification);
    nameField.clear();

    presetNumber.clear(juce::dontSendNotification);
    for (unsigned int n = 0; n < limit; ++n)
    {
        const juce::String* name = container != nullptr && n < (unsigned int) XProjectPresetContainer::C_presetCount
                                       ? container->XgetPresetNameEntry((unsigned short) n)
                                       : nullptr;
        if (name == nullptr || name->isEmpty())
            presetNumber.addItem(juce::String(n + 1), (int) n + 1);
    }
    if (presetNumber.getNumItems() > 0)
        presetNumber.setSelectedId(presetNumber.getItemId(0), juce::sendNotificationAsync);
    nameField.setText("Preset " + juce::String(presetNumber.getSelectedId()), true);
}

void XConsoleNewPresetDialog::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(128, 128, 128));
    g.drawRect(getLocalBounds(), 1);
}

void XConsoleNewPresetDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    const int c = w < 440 ? w - 40 : 400;
    const int x = (w - c) / 2;
    heading.setBounds(x, 20, c, 25);
    numberPrompt.setBounds(x, 50, c, 20);
    presetNumber.setBounds(x, 75, c, 20);
    namePrompt.setBounds(x, 100, c, 20);
    nameField.setBounds(x, 125, c, 20);
    muteOption.setBounds(x, 165, c, 20);
    buttons.XplaceIn(w, h);
}

void XConsoleNewPresetDialog::buttonClicked(juce::Button* button)
{
    if (button == &buttons.okButton)
        xacceptPreset();
    else if (button == &buttons.cancelButton)
        XreportDialogResult(*this, C_noPresetResult);
}

void XConsoleNewPresetDialog::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (&editor == &nameField)
        xacceptPreset();
}

void XConsoleNewPresetDialog::xacceptPreset()
{
    if (presetContainer == nullptr)
    {
        XreportDialogResult(*this, C_noPresetResult);
        return;
    }
    // No selection reads as number 65535, which is never below a limit of the list.
    const auto n = (unsigned short) (presetNumber.getSelectedId() - 1);
    const juce::String name = nameField.getText();
    const juce::String* used = n < XProjectPresetContainer::C_presetCount ? presetContainer->XgetPresetNameEntry(n) : nullptr;
    if (n >= presetLimit || (used != nullptr && used->isNotEmpty()))
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(86));
        return;
    }
    if (name.isEmpty())
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(87));
        return;
    }
    for (int p = 0; p < XProjectPresetContainer::C_presetCount; ++p)
        if (const juce::String* other = presetContainer->XgetPresetNameEntry((unsigned short) p); other != nullptr && *other == name)
        {
            XMessageBox::XshowWarningMessage(XLiteral::XgetText(88));
            nameField.setText({}, true);
            return;
        }
    // The list keeps a no-mute flag: a ticked mute option is a preset that mutes.
    if (presetContainer->XaddProjectPresetData(n, name, !muteOption.getToggleState()))
    {
        XreportDialogResult(*this, (int) n);
        return;
    }
    XMessageBox::XshowWarningMessage(XLiteral::XgetText(89));
    XreportDialogResult(*this, C_noPresetResult);
}
