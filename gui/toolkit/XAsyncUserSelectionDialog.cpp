/*
 * Runs a choice from a list as a shared dialog. XsetOptionList refills the title and list for each
 * use, and a button click first stores the outcome in selectedIndex and then reports it, so the
 * receiver can read the index at once. Pointers from XgetInstance become invalid after
 * XdeleteInstance, and a later XgetInstance builds a new dialog.
 */
#include "gui/toolkit/XAsyncUserSelectionDialog.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"

std::unique_ptr<XAsyncUserSelectionDialog> XAsyncUserSelectionDialog::C_Singleton;

XAsyncUserSelectionDialog* XAsyncUserSelectionDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton.reset(new XAsyncUserSelectionDialog());
    return C_Singleton.get();
}

void XAsyncUserSelectionDialog::XdeleteInstance()
{
    C_Singleton.reset();
}

XAsyncUserSelectionDialog::XAsyncUserSelectionDialog()
{
    titleFontSize = (int) XLookAndFeel::C_fontSizeTitle;
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setColour(juce::Label::textColourId, juce::Colours::darkgrey);
    titleLabel.setFont(juce::Font((float) titleFontSize));
    addAndMakeVisible(titleLabel);
    optionList.setColour(juce::ComboBox::backgroundColourId, XGUIConstant::C_dialogEditorBackgroundColour);
    addAndMakeVisible(optionList);
    buttons.XaddTo(*this, this);
    setSize(dialogWidth, dialogHeight);
}

void XAsyncUserSelectionDialog::XsetOptionList(const juce::String& title, const juce::StringArray& options, int unused)
{
    juce::ignoreUnused(unused);
    titleLabel.setText(title, juce::dontSendNotification);
    optionList.clear(juce::dontSendNotification);
    // Item IDs keep the array position but indexes do not: "A", "", "B" gives IDs 1 and 3, and
    // choosing "B" yields index 1.
    for (int i = 0; i < options.size(); ++i)
        if (options[i].isNotEmpty())
            optionList.addItem(options[i], i + 1);
    if (options.isEmpty())
    {
        selectedIndex = -1;
        return;
    }
    optionList.setSelectedItemIndex(0, juce::sendNotificationAsync);
    selectedIndex = 0;
}

void XAsyncUserSelectionDialog::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    g.setColour(juce::Colours::darkgrey);
    g.drawRect(getLocalBounds(), 1);
}

void XAsyncUserSelectionDialog::resized()
{
    const int w = getWidth(), h = getHeight(), r = rowHeight;
    // Margins are 30 a side below a width of 460, then the column stays 400 wide. At 400 by 200
    // with rows of 25, the title is at 30, 42 and the list at 30, 79.
    const int c = w < 460 ? w - 60 : 400;
    const int x = (w - c) / 2;
    const int y = (h - 3 * r - 40) / 2;
    titleLabel.setBounds(x, y, c, r);
    optionList.setBounds(x, y + 3 * r / 2, c, r);
    buttons.XplaceIn(w, h);
}

void XAsyncUserSelectionDialog::buttonClicked(juce::Button* button)
{
    if (button == &buttons.okButton)
    {
        selectedIndex = optionList.getSelectedItemIndex();
        XreportDialogResult(*this, 0);
    }
    else if (button == &buttons.cancelButton)
    {
        selectedIndex = -1;
        XreportDialogResult(*this, 1);
    }
}
