#include "gui/toolkit/XPropertyInputBox.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "gui/toolkit/XLookAndFeel.h"

const juce::Colour XPropertyInputBox::C_enabledBackgroundColour(0xFFEDEDEDu);
const juce::Colour XPropertyInputBox::C_disabledBackgroundColour(0xFF9A9A9Au);
const juce::String XPropertyInputBox::C_multipleValueText("<-->");

namespace
{
const juce::Colour C_rowButtonColour(0xFFFFC0CBu);
constexpr int C_fileChooserTitle = 7;
constexpr int C_rowTop = 18;
constexpr int C_rowPitch = 35;
} // namespace

// ---------------------------------------------------------------------------------------------- base

void XPropertyInputBox::XsetVisible(bool shouldBeVisible)
{
    visible = shouldBeVisible;
    xapplyVisible();
}

void XPropertyInputBox::XsetSizeAndPosition(int newX, int newY, int newWidth, int newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    xapplyBounds();
}

void XPropertyInputBox::XsetSize(int newWidth, int newHeight)
{
    XsetSizeAndPosition(x, y, newWidth, newHeight);
}

void XPropertyInputBox::XsetPosition(int newX, int newY)
{
    XsetSizeAndPosition(newX, newY, width, height);
}

void XPropertyInputBox::xreport(juce::var& value)
{
    listeners.call(&XPropertyInputBoxListener::XpropertyDataChangedHandler, propertyID, value);
}

void XPropertyInputBox::xapplyVisible()
{
    if (auto* ui = XgetPropertyUI())
        ui->setVisible(visible);
}

void XPropertyInputBox::xapplyBounds()
{
    if (auto* ui = XgetPropertyUI())
        ui->setBounds(x, y, width, height);
}

// ------------------------------------------------------------------------------------ file selection

bool XFileSelectionBox::C_useNativeChooser = true;

XFileSelectionBox::XFileSelectionBox() : self(std::make_shared<XFileSelectionBox*>(this))
{
    pathField.setEnabled(false);
    pathField.setColour(juce::TextEditor::backgroundColourId, C_enabledBackgroundColour);
    chooseButton.setButtonText(XLabelText::XgetText(XLABEL_651_SELECT));
    clearButton.setButtonText(XLabelText::XgetText(XLABEL_35_CLEAR));
    chooseButton.addListener(this);
    clearButton.addListener(this);
    container.addAndMakeVisible(pathField);
    container.addAndMakeVisible(chooseButton);
    container.addAndMakeVisible(clearButton);
}

XFileSelectionBox::~XFileSelectionBox()
{
    *self = nullptr;
    chooser.reset();
}

void XFileSelectionBox::XsetEnable(bool enable)
{
    pathField.setColour(juce::TextEditor::backgroundColourId,
                        enable ? C_enabledBackgroundColour : C_disabledBackgroundColour);
    chooseButton.setEnabled(enable);
    clearButton.setEnabled(enable);
}

void XFileSelectionBox::XsetMultipleDataValue()
{
    value = C_multipleValueText;
    pathField.setText(value, false);
}

void XFileSelectionBox::XshowValue(const juce::var& shown)
{
    if (xshowMultipleIfDisagreeing())
        return;
    const juce::String text = shown.toString();
    if (text == value && value != C_multipleValueText)
        return;
    value = text;
    pathField.setText(value, false);
}

void XFileSelectionBox::xapplyBounds()
{
    container.setBounds(x, y, width, height);
    const int half = height / 2;
    const int buttonWidth = (width - 30) / 2;
    pathField.setBounds(0, 0, width, half);
    chooseButton.setBounds(30, half + 1, buttonWidth, half - 1);
    clearButton.setBounds(width - buttonWidth, half + 1, buttonWidth, half - 1);
}

void XFileSelectionBox::buttonClicked(juce::Button* button)
{
    if (button == &clearButton)
    {
        value.clear();
        pathField.setText(value, false);
        juce::var report(value);
        xreport(report);
        return;
    }
    if (button != &chooseButton || chooser != nullptr)
        return;

    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    chooser = std::make_unique<juce::FileChooser>(XLiteral::XgetText(C_fileChooserTitle),
                                                  XSystemSetting::C_Singleton.lastBrowsedFolder, "*.png",
                                                  C_useNativeChooser);
    // The chooser is modal but returns at once; its result arrives later on the message thread.
    std::weak_ptr<XFileSelectionBox*> alive = self;
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [alive](const juce::FileChooser& finished) {
                             const auto box = alive.lock();
                             if (box == nullptr || *box == nullptr)
                                 return;
                             const juce::File chosen = finished.getResult();
                             // The chooser is released after this callback returns.
                             juce::MessageManager::callAsync([alive] {
                                 if (const auto later = alive.lock(); later != nullptr && *later != nullptr)
                                     (*later)->chooser.reset();
                             });
                             (*box)->xchooserFinished(chosen);
                         });
}

void XFileSelectionBox::xchooserFinished(const juce::File& chosen)
{
    if (chosen == juce::File())
        return; // cancelled

    XSystemSetting::C_Singleton.lastBrowsedFolder = chosen.getParentDirectory();
    const juce::String path = chosen.getFullPathName();
    if (path.isEmpty() || !chosen.existsAsFile())
        return;
    if (path == C_multipleValueText || path == value)
        return;
    value = path;
    pathField.setText(value, false);
    juce::var report(value);
    xreport(report);
}

// --------------------------------------------------------------------------------------- action list

XBaseActionList::XBaseActionList()
{
    for (auto& button : buttons)
    {
        button.setButtonText(XLabelText::XgetText(XLABEL_89_DELETE));
        button.setColour(juce::TextButton::buttonColourId, C_rowButtonColour);
        button.addListener(this);
    }
}

XBaseActionList::~XBaseActionList()
{
    for (auto& button : buttons)
        button.removeListener(this);
}

void XBaseActionList::xcolourButtons(bool enable)
{
    for (int i = 0; i < C_maxRows; ++i)
    {
        const bool on = enable && !(i == 0 && itemCount == 1 && keepOne);
        buttons[i].setEnabled(on);
        buttons[i].setColour(juce::TextButton::buttonColourId, on ? C_rowButtonColour : C_disabledBackgroundColour);
    }
}

void XBaseActionList::XsetEnable(bool enable)
{
    for (auto& button : buttons)
    {
        const bool on = enable && !(itemCount == 1 && keepOne);
        button.setEnabled(on);
        button.setColour(juce::TextButton::buttonColourId, on ? C_rowButtonColour : C_disabledBackgroundColour);
    }
}

void XBaseActionList::XsetMultipleDataValue()
{
    shownItems = juce::var();
    items = nullptr;
    itemCount = 0;
}

void XBaseActionList::XshowValue(const juce::var& value)
{
    shownItems = value;
    items = shownItems.getArray();
    itemCount = items != nullptr ? items->size() : 0;
    for (int i = 0; i < C_maxRows; ++i)
    {
        if (i < itemCount)
        {
            addAndMakeVisible(buttons[i]);
        }
        else
            removeChildComponent(&buttons[i]);
    }
    xcolourButtons(true);
    resized();
    repaint();
}

void XBaseActionList::resized()
{
    const int w = getWidth();
    for (int i = 0; i < xshownRows(); ++i)
        buttons[i].setBounds(w - 32, C_rowTop + C_rowPitch * i, 30, 18);
}

void XBaseActionList::paint(juce::Graphics& g)
{
    if (items == nullptr || itemCount == 0)
        return;
    const int w = getWidth();
    g.setFont(XLookAndFeel::C_fontSizeMedium);
    for (int i = 0; i < C_maxRows && i < items->size() && i < itemCount; ++i)
    {
        const int top = C_rowTop + C_rowPitch * i;
        g.setColour(C_disabledBackgroundColour);
        g.fillRect(2, top, w - 36, 28);
        g.setColour(juce::Colour(0xFF000000u));
        g.drawFittedText(items->getReference(i).toString(), 2, top, w - 36, 18, juce::Justification::left, 2);
    }
}

void XBaseActionList::buttonClicked(juce::Button* button)
{
    for (int i = 0; i < xshownRows(); ++i)
    {
        if (button == &buttons[i])
        {
            juce::var report(i);
            xreport(report);
            return;
        }
    }
}

// ------------------------------------------------------------------------------------- action button

XBaseActionButton::XBaseActionButton()
{
    button.addListener(this);
}

XBaseActionButton::~XBaseActionButton()
{
    button.removeListener(this);
}

void XBaseActionButton::XsetEnable(bool enable)
{
    button.setEnabled(enable);
    button.setColour(juce::TextButton::buttonColourId, enable ? C_enabledBackgroundColour : C_disabledBackgroundColour);
}

void XBaseActionButton::XsetMultipleDataValue()
{
    button.setEnabled(false);
}

void XBaseActionButton::XshowValue(const juce::var& shown)
{
    value = shown.toString();
    if (button.getButtonText() != value)
    {
        button.setButtonText(value);
        button.repaint();
    }
}

void XBaseActionButton::buttonClicked(juce::Button* clicked)
{
    if (clicked != &button)
        return;
    juce::var report(value);
    xreport(report);
}

// ----------------------------------------------------------------------------------------- check box

XBooleanCheckBox::XBooleanCheckBox()
{
    toggle.addListener(this);
}

XBooleanCheckBox::~XBooleanCheckBox()
{
    toggle.removeListener(this);
}

void XBooleanCheckBox::XsetEnable(bool enable)
{
    toggle.setEnabled(enable);
}

void XBooleanCheckBox::xsetCaption(const juce::String& caption)
{
    if (toggle.getButtonText() == caption)
        return;
    toggle.setButtonText(caption);
    toggle.repaint();
}

void XBooleanCheckBox::XsetMultipleDataValue()
{
    xsetCaption(C_multipleValueText);
}

void XBooleanCheckBox::XshowValue(const juce::var& shown)
{
    const bool v = (bool) shown;
    if (v == state && !XisMultipleState())
        return;
    state = v;
    toggle.setToggleState(state, juce::dontSendNotification);
    xsetCaption(state ? onText : offText);
}

void XBooleanCheckBox::buttonClicked(juce::Button* button)
{
    if (button == &toggle)
        xacceptInput(&toggle);
}

void XBooleanCheckBox::xacceptInput(juce::ToggleButton* button)
{
    const bool now = button->getToggleState();
    if (now == state)
        return;
    state = now;
    xsetCaption(state ? onText : offText);
    juce::var report(state);
    xreport(report);
}

// ------------------------------------------------------------------------------------ percentage bar

const juce::Colour XBasePercentageBar::C_alarmColour(0xFFFF0000u);
const juce::Colour XBasePercentageBar::C_warningColour(0xFFFFFF00u);
const juce::Colour XBasePercentageBar::C_normalColour(0xFF808080u);

XBasePercentageBar::XBasePercentageBar() : bar(std::make_unique<juce::ProgressBar>(progress))
{
    bar->setColour(juce::ProgressBar::foregroundColourId, C_normalColour);
    message = juce::String(0);
    bar->setTextToDisplay(message);
}

XBasePercentageBar::~XBasePercentageBar() = default;

void XBasePercentageBar::XsetEnable(bool enable)
{
    bar->setEnabled(enable);
}

void XBasePercentageBar::XsetMultipleDataValue()
{
    progress = 0.0;
}

void XBasePercentageBar::XshowValue(const juce::var& shown)
{
    const double percent = (double) shown;
    message = juce::String::formatted("%4.2f", percent) + "%";
    bar->setTextToDisplay(message);
    progress = percent / 100.0;
    if (progress >= 1.0)
        progress = 0.9999;
    else if (!(progress >= 0.0))
        progress = 0.0; // a negative or unreadable number would make the bar spin without end
    juce::Colour colour = C_normalColour;
    if (alarmThreshold > 0.0 && progress >= alarmThreshold)
        colour = C_alarmColour;
    else if (warningThreshold > 0.0 && progress >= warningThreshold)
        colour = C_warningColour;
    bar->setColour(juce::ProgressBar::foregroundColourId, colour);
}
