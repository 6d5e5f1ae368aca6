#include "gui/dialog/XDeviceCardConfigWarningDialog.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/toolkit/XScrollWindow.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XKaltorDeviceID.h"
#include "model/component/XDeviceIOCard.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XKaltorBaseDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XSystemComponentDefinition.h"
#include "proxy/XKaltorDeviceProxy.h"

namespace
{
constexpr int C_noCardID = 9999999;
constexpr int C_emptySlotText = 676, C_noOptionsText = 677, C_okText = 79, C_ioGroupTitle = 337, C_slotCaption = 338,
              C_danteTitle = 657, C_physicalHeader = 698, C_designHeader = 699;
constexpr int C_warningMessage = 263;

XKaltorDeviceDefinition* xdefinitionOf(XKaltorPhysicalDevice* device)
{
    auto* kaltor = device != nullptr ? dynamic_cast<XKaltorDeviceProxy*>(device->proxy) : nullptr;
    return kaltor != nullptr ? kaltor->XgetDeviceDefinitionCache() : nullptr;
}

/** An ID that stands for no card counts as none. */
int xcardID(int id)
{
    return id == C_noCardID ? 0 : id;
}

int xcardID(const XDeviceIOCard* card)
{
    return card != nullptr ? xcardID((int) card->objectID) : 0;
}

XIOBoardDefinition* xboard(int id)
{
    return id > 0 ? dynamic_cast<XIOBoardDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) id))
                  : nullptr;
}

/** Same IDs, or a physical card whose affiliates hold the design's card. */
bool xrowMatches(int physical, int design)
{
    if (physical == design)
        return true;
    auto* board = xboard(physical);
    return board != nullptr && board->affiliates.contains(design);
}

/** The field's text: the card's name, or "Empty Slot" for no card or an ID that names no I/O card. */
void xshowCard(juce::TextEditor& field, int id)
{
    auto* board = xboard(id);
    field.setText(board != nullptr ? board->description : XLabelText::XgetText(C_emptySlotText), true);
}

void xresetField(juce::TextEditor& field)
{
    field.setText(XLabelText::XgetText(C_emptySlotText), true);
    field.setEnabled(false);
    field.setColour(juce::TextEditor::backgroundColourId, XGUIConstant::C_fieldDisabledColour);
}

void xmarkRow(juce::TextEditor& a, juce::TextEditor& b, bool match)
{
    const juce::Colour colour = match ? XGUIConstant::C_fieldDisabledColour : juce::Colours::pink;
    a.setColour(juce::TextEditor::backgroundColourId, colour);
    b.setColour(juce::TextEditor::backgroundColourId, colour);
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Screen

XDeviceCardConfigWarningScreen::XDeviceCardConfigWarningScreen()
{
    const juce::Font font(XLookAndFeel::C_fontSizeLarge);
    for (int i = 0; i < C_slotFieldCount; ++i)
    {
        designFields[i].setFont(font);
        physicalFields[i].setFont(font);
    }
    designDanteField.setFont(font);
    physicalDanteField.setFont(font);
}

void XDeviceCardConfigWarningScreen::XactivateScreen(XKaltorBaseDevice* design, XKaltorPhysicalDevice* physical)
{
    if (design == nullptr || physical == nullptr)
        return;
    designDevice = design;
    physicalDevice = physical;
    slotCount = 0;
    ioCardShown = danteShown = false;
    ioCardTop = ioCardHeight = danteTop = danteHeight = 0;
    int y = 10;
    auto* definition = xdefinitionOf(physical);
    if (definition != nullptr && definition->ioCardConfigurable)
    {
        // A model may declare more slots than the 24 rows a record and this screen hold: the group
        // is sized and captioned for all of them, only 24 rows are compared.
        slotCount = juce::jmax(0, definition->ioCardMax);
        if (slotCount >= 1)
        {
            ioCardShown = true;
            ioCardTop = 10;
            ioCardHeight = 25 * slotCount + 75;
            y = 25 * slotCount + 95;
        }
    }
    if (definition != nullptr && definition->danteOptionAvailable)
    {
        danteShown = true;
        danteTop = y;
        danteHeight = 100;
        y += 110;
    }

    const auto copy = physical->proxy != nullptr ? physical->proxy->XcopyDeviceID() : nullptr;
    const auto* record = dynamic_cast<const XKaltorDeviceID*>(copy.get());
    for (int i = 0; i < C_slotFieldCount; ++i)
    {
        // Record index 0 is the Dante card; slot i is index i + 1.
        const int p = record != nullptr ? xcardID(record->cardIDs[i + 1]) : 0;
        const int d = xcardID(design->slotCards[i].get());
        const bool compared = i < slotCount;
        matches[i] = !compared || xrowMatches(p, d);
        auto& physicalField = physicalFields[i];
        auto& designField = designFields[i];
        xresetField(physicalField);
        xresetField(designField);
        if (compared)
        {
            if (p > 0)
                xshowCard(physicalField, p);
            if (d > 0)
                xshowCard(designField, d);
            xmarkRow(physicalField, designField, matches[i]);
            addAndMakeVisible(physicalField);
            addAndMakeVisible(designField);
        }
        else
        {
            removeChildComponent(&physicalField);
            removeChildComponent(&designField);
        }
    }

    const int p = record != nullptr ? xcardID(record->cardIDs[0]) : 0;
    const int d = xcardID(design->danteCard.get());
    matches[C_slotFieldCount] = xrowMatches(p, d);
    xresetField(physicalDanteField);
    xresetField(designDanteField);
    if (danteShown)
    {
        if (p > 0)
            xshowCard(physicalDanteField, p);
        if (d > 0)
            xshowCard(designDanteField, d);
        xmarkRow(physicalDanteField, designDanteField, matches[C_slotFieldCount]);
        addAndMakeVisible(physicalDanteField);
        addAndMakeVisible(designDanteField);
    }
    else
    {
        removeChildComponent(&physicalDanteField);
        removeChildComponent(&designDanteField);
    }

    const int height = !ioCardShown ? (danteShown ? y : 45) : y;
    setBounds(0, 0, getWidth(), height);
    resized();
    repaint();
}

void XDeviceCardConfigWarningScreen::resized()
{
    const int A = (getWidth() - 265) / 2;
    if (ioCardShown)
        for (int i = 0; i < juce::jmin(slotCount, (int) C_slotFieldCount); ++i)
        {
            physicalFields[i].setBounds(195, ioCardTop + 50 + 25 * i, A, 20);
            designFields[i].setBounds(A + 205, ioCardTop + 50 + 25 * i, A, 20);
        }
    if (danteShown)
    {
        physicalDanteField.setBounds(195, danteTop + 50, A, 20);
        designDanteField.setBounds(A + 205, danteTop + 50, A, 20);
    }
}

void XDeviceCardConfigWarningScreen::paint(juce::Graphics& g)
{
    g.setColour(XGUIConstant::C_dialogScreenBackgroundColour);
    g.fillRect(g.getClipBounds());
    const auto left = juce::Justification::centredLeft;
    auto* definition = xdefinitionOf(physicalDevice);
    if (definition == nullptr || !(definition->ioCardConfigurable || definition->danteOptionAvailable))
    {
        g.setColour(juce::Colours::red);
        g.setFont(XLookAndFeel::C_fontSizeLarge);
        g.drawText(XLabelText::XgetText(C_noOptionsText), 55, 22, 400, 15, left, true);
        return;
    }
    const int W = getWidth(), A = (W - 265) / 2;
    const auto group = [&](int top, int height, int title) {
        g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
        g.drawRoundedRectangle(50.0f, (float) top, (float) (W - 100), (float) height, 5.0f, 1.0f);
        g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
        g.setFont(XLookAndFeel::C_fontSizeMedium);
        g.drawText(XLabelText::XgetText(title), 55, top + 2, 400, 15, left, true);
        g.setColour(XGUIConstant::C_dialogScreenTextColour);
        g.setFont(XLookAndFeel::C_fontSizeLarge);
        g.drawText(XLabelText::XgetText(C_physicalHeader), 195, top + 25, A, 20, left, true);
        g.drawText(XLabelText::XgetText(C_designHeader), A + 205, top + 25, A, 20, left, true);
    };
    const auto caption = [&](const juce::String& text, int y, bool match) {
        g.setColour(match ? XGUIConstant::C_dialogScreenTextColour : juce::Colours::red);
        g.drawText(text, 75, y, 120, 20, left, true);
    };
    if (ioCardShown)
    {
        group(ioCardTop, ioCardHeight, C_ioGroupTitle);
        for (int n = 1; n <= slotCount; ++n)
            caption(XLabelText::XgetText(C_slotCaption) + juce::String(n), ioCardTop + 50 + 25 * (n - 1),
                    n > C_slotFieldCount || matches[n - 1]);
    }
    if (danteShown)
    {
        group(danteTop, danteHeight, C_danteTitle);
        caption(XLabelText::XgetText(C_danteTitle), danteTop + 50, matches[C_slotFieldCount]);
    }
}

// ------------------------------------------------------------------------------------------------
// Dialog

XDeviceCardConfigWarningDialog* XDeviceCardConfigWarningDialog::C_Singleton = nullptr;
XDeviceCardConfigWarningScreen* XDeviceCardConfigWarningDialog::C_warningScreen = nullptr;
XScrollWindow* XDeviceCardConfigWarningDialog::C_warningScroll = nullptr;

XDeviceCardConfigWarningDialog* XDeviceCardConfigWarningDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new XDeviceCardConfigWarningDialog();
    return C_Singleton;
}

void XDeviceCardConfigWarningDialog::XdeleteInstance()
{
    delete C_Singleton;
}

XDeviceCardConfigWarningDialog::XDeviceCardConfigWarningDialog()
{
    C_warningScreen = new XDeviceCardConfigWarningScreen();
    C_warningScroll = new XScrollWindow();
    C_warningScroll->setScrollBarsShown(true, false, true, true);
    C_warningScroll->setViewedComponent(C_warningScreen, false);
    addAndMakeVisible(C_warningScroll);
    okButton.setButtonText(XLabelText::XgetText(C_okText));
    okButton.addListener(this);
    addAndMakeVisible(okButton);
    warningText.setText(XLiteral::XgetText(C_warningMessage), juce::dontSendNotification);
    warningText.setJustificationType(juce::Justification::centred);
    warningText.setColour(juce::Label::textColourId, juce::Colours::red);
    warningText.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    addAndMakeVisible(warningText);
    setSize(600, 460);
}

XDeviceCardConfigWarningDialog::~XDeviceCardConfigWarningDialog()
{
    okButton.removeListener(this);
    if (C_warningScroll != nullptr)
        C_warningScroll->setViewedComponent(nullptr, false);
    delete C_warningScreen;
    delete C_warningScroll;
    C_warningScreen = nullptr;
    C_warningScroll = nullptr;
    if (C_Singleton == this)
        C_Singleton = nullptr;
}

void XDeviceCardConfigWarningDialog::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
}

void XDeviceCardConfigWarningDialog::resized()
{
    const int W = getWidth(), H = getHeight();
    if (C_warningScroll != nullptr)
        C_warningScroll->setBounds(C_warningScroll->getX(), C_warningScroll->getY(), W, H - 100);
    if (C_warningScreen != nullptr)
        C_warningScreen->setBounds(C_warningScreen->getX(), C_warningScreen->getY(), W, C_warningScreen->getHeight());
    warningText.setBounds(20, H - 100, W - 40, 60);
    okButton.setBounds((W - 70) / 2, H - 40, 70, 30);
}

void XDeviceCardConfigWarningDialog::buttonClicked(juce::Button* button)
{
    if (button == &okButton)
        XreportDialogResult(*this, 0);
}
