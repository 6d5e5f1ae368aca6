#include "app/PokanaScreenSelectionDialog.h"
#include "app/PokanaTouchLook.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "gui/control/XControlDisplay.h"
#include "gui/toolkit/PokanaLookAndFeel.h"
#include "gui/toolkit/XLookAndFeel.h"

// ------------------------------------------------------------------------------ selection screen
PokanaScreenSelectionScreen::PokanaScreenSelectionScreen(juce::Colour highlight) : highlightColour(highlight)
{
}

PokanaScreenSelectionScreen::~PokanaScreenSelectionScreen()
{
    xclear();
}

void PokanaScreenSelectionScreen::xclear()
{
    thumbs.clear();
    pictures.clear();
    names.clear();
}

void PokanaScreenSelectionScreen::xlayoutSelection()
{
    if (thumbs.isEmpty() || pictures.size() != thumbs.size())
        return;
    const int tw = thumbnailWidth, th = thumbnailHeight;
    int x = 20, y = 20;
    for (int i = 0; i < thumbs.size(); ++i)
    {
        pictures[i]->setBounds(x, y, tw, th);
        if (auto* name = names[i])
            name->setBounds(x, y + th, tw, 20);
        thumbs[i]->setRectangle(juce::Parallelogram<float>(juce::Rectangle<float>((float) x, (float) y, (float) tw, (float) th)));
        if (i + 1 == thumbs.size())
            break;
        if (x + 2 * tw + 40 > layoutWidth)
        {
            x = 20;
            y += th + 20;
        }
        else
        {
            x += tw + 20;
        }
    }
    setSize(layoutWidth, y + th + 20);
}

// ------------------------------------------------------------------------------ selection dialog
PokanaScreenSelectionDialog* PokanaScreenSelectionDialog::C_Singleton = nullptr;
XScrollWindow* PokanaScreenSelectionDialog::C_selectionScroll = nullptr;
PokanaScreenSelectionScreen* PokanaScreenSelectionDialog::C_selectionScreen = nullptr;

PokanaScreenSelectionDialog* PokanaScreenSelectionDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new PokanaScreenSelectionDialog();
    return C_Singleton;
}

void PokanaScreenSelectionDialog::XdeleteInstance()
{
    delete C_Singleton;
    C_Singleton = nullptr;
}

PokanaScreenSelectionDialog::PokanaScreenSelectionDialog() : XGUISizableComponent(nullptr)
{
    PokanaTouchLook::XapplyTouchLook(cancelButton);
    cancelButton.setButtonText(XLabelText::XgetText(80));
    cancelButton.addListener(&cancelListener);
    addAndMakeVisible(cancelButton);

    C_selectionScreen = new PokanaScreenSelectionScreen(juce::Colour(0x33808080));
    C_selectionScreen->XaddScreenListener(this);

    C_selectionScroll = new XScrollWindow();
    C_selectionScroll->setScrollBarsShown(true, false, false, false);
    C_selectionScroll->XsetScrollBarThickness(15);
    C_selectionScroll->getVerticalScrollBar().setLookAndFeel(XSystemSetting::C_Singleton.dadazLookAndFeel.get());
    C_selectionScroll->setViewedComponent(C_selectionScreen, false);
    addAndMakeVisible(C_selectionScroll);
    setSize(250, 300);
}

PokanaScreenSelectionDialog::~PokanaScreenSelectionDialog()
{
    cancelButton.removeListener(&cancelListener);
    if (C_selectionScroll != nullptr)
        C_selectionScroll->setViewedComponent(nullptr, false);
    delete C_selectionScroll;
    C_selectionScroll = nullptr;
    delete C_selectionScreen;
    C_selectionScreen = nullptr;
}

void PokanaScreenSelectionDialog::XsetScreensSelection(const juce::Array<XControlDisplay*>* pages, int width, int height)
{
    if (auto* screen = C_selectionScreen)
    {
        juce::Image page(juce::Image::ARGB, juce::jmax(1, width), juce::jmax(1, height), true);
        const int tw = (int) (0.2 * width), th = (int) (0.2 * height);
        screen->thumbnailWidth = tw;
        screen->thumbnailHeight = th;
        screen->xclear();
        if (pages != nullptr)
        {
            for (int i = 0; i < pages->size(); ++i)
            {
                auto* display = pages->getUnchecked(i);
                if (display == nullptr)
                    continue;
                page.clear(page.getBounds());
                {
                    juce::Graphics g(page);
                    display->paintEntireComponent(g, false);
                }
                auto* picture = screen->pictures.add(new juce::ImageComponent());
                picture->setImage(page.rescaled(juce::jmax(1, tw), juce::jmax(1, th), juce::Graphics::mediumResamplingQuality),
                                  juce::RectanglePlacement::stretchToFit);
                screen->addAndMakeVisible(picture);

                auto* name = screen->names.add(new juce::Label());
                name->setText(display->XgetDisplayName(), juce::dontSendNotification);
                name->setJustificationType(juce::Justification::centred);
                name->setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
                name->setColour(juce::Label::textColourId, juce::Colours::white);
                name->setInterceptsMouseClicks(false, false);
                screen->addAndMakeVisible(name);

                auto* thumb = screen->thumbs.add(new XGUIThumb(XTHUMB_POINTER, screen->highlightColour, tw, th, this));
                thumb->index = i;
                screen->addAndMakeVisible(thumb);
            }
            screen->xlayoutSelection();
        }
    }
    setSize(width - 20, height - 20);
}

void PokanaScreenSelectionDialog::XperformThumbAction(DormekThumbType kind, DormekThumbAction action, double dx,
                                                      double dy, int index)
{
    juce::ignoreUnused(kind, dx, dy);
    if (action == XTHUMB_PRESS)
        XreportDialogResult(*this, index + 1);
}

void PokanaScreenSelectionDialog::paint(juce::Graphics&)
{
}

void PokanaScreenSelectionDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    if (C_selectionScroll == nullptr || C_selectionScreen == nullptr)
        return;
    if (h < w)
    {
        const int left = w * 13 / 20, right = w * 7 / 20;
        const int d = (int) (right * 0.9);
        cancelButton.setBounds(left + (right - d) / 2, (h - 40) / 2, d, 40);
        C_selectionScroll->setBounds(0, 0, left, h);
        C_selectionScreen->layoutWidth = left - 15;
    }
    else
    {
        const int d = juce::jmin((int) (0.9 * w), 350);
        cancelButton.setBounds((w - d) / 2, h - 60, d, 40);
        C_selectionScroll->setBounds(0, 0, w, h - 170);
        C_selectionScreen->layoutWidth = w - 15;
    }
    C_selectionScreen->xlayoutSelection();
}

void PokanaScreenSelectionDialog::mouseDown(const juce::MouseEvent&)
{
}

void PokanaScreenSelectionDialog::mouseUp(const juce::MouseEvent&)
{
}

void PokanaScreenSelectionDialog::mouseDrag(const juce::MouseEvent&)
{
}

void PokanaScreenSelectionDialog::mouseDoubleClick(const juce::MouseEvent&)
{
}

void PokanaScreenSelectionDialog::buttonClicked(juce::Button* button)
{
    if (button == &cancelButton)
        XreportDialogResult(*this, 0);
}

// ------------------------------------------------------------------------------ network selection
PokanaNetworkSelectionScreen::PokanaNetworkSelectionScreen()
{
    PokanaTouchLook::XapplyLabelLook(titleLabel, PokanaTouchLook::small, PokanaTouchLook::C_green,
                                     juce::Justification::centred);
    titleLabel.setText(XLabelText::XgetText(949), juce::dontSendNotification);
    PokanaTouchLook::XapplyLabelLook(messageLabel, PokanaTouchLook::small, juce::Colours::white,
                                     juce::Justification::centred);
    messageLabel.setText(XLiteral::XgetText(27), juce::dontSendNotification);
    PokanaTouchLook::XsetImageButtonPicture(doneButton, "Done_png");
    doneButton.addListener(this);
    PokanaTouchLook::XapplyTouchLook(addressList);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(messageLabel);
    addAndMakeVisible(addressList);
    addAndMakeVisible(doneButton);
}

PokanaNetworkSelectionScreen::~PokanaNetworkSelectionScreen() = default;

void PokanaNetworkSelectionScreen::paint(juce::Graphics& g)
{
    if (pictures[C_topImage].isValid())
        g.drawImage(pictures[C_topImage], logoArea.toFloat());
    g.setColour(PokanaTouchLook::C_green);
    g.setFont(juce::Font(20.0f));
    g.drawText(XSystemSetting::C_Singleton.applicationTitle, textArea, juce::Justification::centredTop, true);
}

void PokanaNetworkSelectionScreen::xlayoutScreen()
{
    int parentHeight = layoutHeight;
    if (auto* parent = getParentComponent())
        parentHeight = parent->getHeight();
    else if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        parentHeight = display->userArea.getHeight();
    layoutHeight = parentHeight;
    setSize(layoutWidth, layoutHeight);
    const int w = getWidth(), h = getHeight();
    if (h < w)
    {
        const int left = w * 13 / 20, right = w * 7 / 20;
        const int g = h > 183 ? 5 : (h - 160) / 4;
        const int o = (h - 160 - 2 * g) / 2;
        const int cw = (int) (0.9 * left), x0 = (left - cw) / 2;
        const int lw = (int) (0.26 * left), lh = lw * 123 / 527;
        logoArea = { (left - lw) / 2, (int) (0.11 * h), lw, lh };
        textArea = { x0, (int) (0.15 * h + lh), cw, cw };
        titleArea = { x0, o, cw, 60 };
        messageArea = { x0, o + g + 60, cw, 60 };
        listArea = { x0, o + 2 * g + 120, cw, 40 };
        doneArea = { left + (right - 70) / 2, (h - 70) / 2, 70, 70 };
    }
    else
    {
        const int g = h > 203 ? 10 : (h - 160) / 4;
        const int o = (h - 160 - 2 * g) / 3;
        const int cw = (int) (0.9 * w), x0 = (w - cw) / 2;
        const int lw = (int) (0.234 * w), lh = lw * 123 / 527;
        logoArea = { (w - lw) / 2, (int) (0.11 * h), lw, lh };
        textArea = { x0, (int) (0.13 * h + lh), cw, cw };
        titleArea = { x0, o, cw, 60 };
        messageArea = { x0, o + g + 60, cw, 60 };
        listArea = { x0, o + 2 * g + 120, cw, 40 };
        doneArea = { (w - 70) / 2, h - o - 35, 70, 70 };
    }
    titleLabel.setBounds(titleArea);
    messageLabel.setBounds(messageArea);
    addressList.setBounds(listArea);
    doneButton.setBounds(doneArea);
}

void PokanaNetworkSelectionScreen::buttonClicked(juce::Button* button)
{
    if (button == &doneButton)
        xreportAction(XSCREEN_ACTION_CHOICE);
}

PokanaNetworkSelectionDialog* PokanaNetworkSelectionDialog::C_Singleton = nullptr;
XScrollWindow* PokanaNetworkSelectionDialog::C_networkScroll = nullptr;
PokanaNetworkSelectionScreen* PokanaNetworkSelectionDialog::C_networkScreen = nullptr;

PokanaNetworkSelectionDialog* PokanaNetworkSelectionDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new PokanaNetworkSelectionDialog();
    return C_Singleton;
}

void PokanaNetworkSelectionDialog::XdeleteInstance()
{
    delete C_Singleton;
    C_Singleton = nullptr;
}

PokanaNetworkSelectionDialog::PokanaNetworkSelectionDialog()
{
    C_networkScreen = new PokanaNetworkSelectionScreen();
    C_networkScroll = new XScrollWindow();
    C_networkScroll->setScrollBarsShown(true, false, false, false);
    C_networkScroll->setViewedComponent(C_networkScreen, false);
    C_networkScreen->XaddScreenListener(this);
    addAndMakeVisible(C_networkScroll);
    setSize(460, 250);
}

PokanaNetworkSelectionDialog::~PokanaNetworkSelectionDialog()
{
    if (C_networkScroll != nullptr)
        C_networkScroll->setViewedComponent(nullptr, false);
    delete C_networkScroll;
    C_networkScroll = nullptr;
    delete C_networkScreen;
    C_networkScreen = nullptr;
}

void PokanaNetworkSelectionDialog::XsetSelectionStringArray(const juce::String& text, const juce::StringArray& addresses)
{
    auto* screen = C_networkScreen;
    if (screen == nullptr)
        return;
    screen->addressList.clear(juce::dontSendNotification);
    for (int i = 0; i < addresses.size(); ++i)
        if (addresses[i].isNotEmpty())
            screen->addressList.addItem(addresses[i], i + 1);
    screen->addressList.setSelectedItemIndex(0, juce::dontSendNotification);
    screen->messageLabel.setText(text, juce::dontSendNotification);
}

void PokanaNetworkSelectionDialog::XdialogScreenActionHandler(DormekDialogScreenAction action)
{
    if (action != XSCREEN_ACTION_CHOICE || C_networkScreen == nullptr)
        return;
    XreportDialogResult(*this, juce::jmax(0, C_networkScreen->addressList.getSelectedId()));
}

void PokanaNetworkSelectionDialog::resized()
{
    if (C_networkScroll == nullptr || C_networkScreen == nullptr)
        return;
    C_networkScroll->setSize(getWidth(), getHeight());
    C_networkScreen->layoutWidth = getWidth();
    C_networkScreen->xlayoutScreen();
}
