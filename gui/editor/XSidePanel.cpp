/*
 * Builds the two side panels on one shared base that owns the title, arrow buttons, resize border,
 * overlay and listener list, while each derived panel supplies the content. The base constructor
 * runs first, so each derived constructor sends its own component behind the shared children and
 * then sets content, which resized() lays out below the title. A click on a button or on the strip
 * ends in xminimizePanel, which only switches what is visible and tells the listeners; the new
 * width comes from outside. The panels live in two static pointers, filled by XcreateSidePanels
 * and emptied by XdeleteSidePanels.
 */
#include "gui/editor/XSidePanel.h"
#include "core/XLabelText.h"
#include "core/XTooltips.h"
#include "gui/editor/XComponentSelectionDisplay.h"
#include "gui/property/XObjectPropertyDisplay.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "object/XObjectDefinitionLibrary.h"

namespace
{
// Label and tooltip entries of the panels.
constexpr int C_libraryTitleLabel = 238;
constexpr int C_propertyTitleLabel = 239;
constexpr int C_libraryTitleTip = 171;
constexpr int C_propertyTitleTip = 172;
constexpr int C_unavailableLabel = 274;

/** An embedded picture, or an empty image when the build has none of that name. */
juce::Image xembeddedImage(const char* name)
{
    int size = 0;
    // An unknown name leaves data null or size 0 and gives an empty image, so the button still
    // works without a picture. The image cache identifies a picture by the address of its data,
    // which suits embedded data that stays in place.
    const char* data = XObjectDefinitionLibrary::XgetEmbeddedResource(name, size);
    return data != nullptr && size > 0 ? juce::ImageCache::getFromMemory(data, size) : juce::Image();
}

/** The arrow picture at full opacity, at 0.8 under the mouse and pressed; no overlay colour. */
void xsetArrow(juce::ImageButton& button, const juce::Image& image)
{
    // The first false stops the button from taking the picture's size; the picture is scaled to
    // the button with its proportions kept, so the size set on the button afterwards decides.
    button.setImages(false, true, true, image, 1.0f, juce::Colours::transparentBlack, image, 0.8f,
                     juce::Colours::transparentBlack, image, 0.8f, juce::Colours::transparentBlack);
}
} // namespace

// Plain pointers that own their panel: only XcreateSidePanels fills them, and a panel that is
// destroyed clears its own.
XComponentSelectionPanel* XComponentSelectionPanel::C_Singleton = nullptr;
XObjectPropertyPanel* XObjectPropertyPanel::C_Singleton = nullptr;

// ------------------------------------------------------------------------------------------------
// The shared panel

XSidePanel::XSidePanel(XEdge editorEdge, int titleEntry, int titleTooltip, juce::Colour titleBackground,
                       juce::Colour titleText, juce::Colour overlayBackground, const char* minimizeImage,
                       const char* expandImage)
    : edge(editorEdge)
{
    const juce::String title = XLabelText::XgetText(titleEntry);

    // The border on the editor's side, within the allowed widths, the panel kept on its parent.
    constrainer = std::make_unique<juce::ComponentBoundsConstrainer>();
    constrainer->setMinimumWidth(C_minimumWidth);
    constrainer->setMaximumWidth(C_maximumWidth);
    // Each amount is larger than a panel can be, so the constrainer demands that the whole panel
    // stays inside its parent on all four sides.
    constrainer->setMinimumOnscreenAmounts(0x0FFFFFFF, 0x0FFFFFFF, 0x0FFFFFFF, 0x0FFFFFFF);
    border = std::make_unique<juce::ResizableBorderComponent>(this, constrainer.get());
    // The order is top, left, bottom, right: a library panel gets 3 pixels on its right side, a
    // property panel 3 pixels on its left, and the other sides cannot be dragged.
    border->setBorderThickness(edge == XEdge::right ? juce::BorderSize<int>(0, 0, 0, C_borderThickness)
                                                    : juce::BorderSize<int>(0, C_borderThickness, 0, 0));
    addAndMakeVisible(border.get());

    // The unavailable overlay, shown over the content only while expanded in availability mode 1.
    unavailableOverlay.setText(XLabelText::XgetText(C_unavailableLabel), juce::dontSendNotification);
    unavailableOverlay.setColour(juce::Label::backgroundColourId, overlayBackground);
    unavailableOverlay.setColour(juce::Label::textColourId, titleText);
    unavailableOverlay.setJustificationType(juce::Justification::centred);
    unavailableOverlay.setFont(XLookAndFeel::C_fontSizeTitle);
    addChildComponent(unavailableOverlay);
    minimized = false;

    xsetArrow(minimizeButton, xembeddedImage(minimizeImage));
    minimizeButton.addListener(this);
    minimizeButton.setSize(C_buttonSize, C_buttonSize);
    addAndMakeVisible(minimizeButton);
    xsetArrow(expandButton, xembeddedImage(expandImage));
    expandButton.addListener(this);
    expandButton.setSize(C_buttonSize, C_buttonSize);
    // Starts hidden: the expand button, the rotated title and the strip belong to the minimised
    // state and are switched together in xminimizePanel.
    addChildComponent(expandButton);

    rotatedTitle.backgroundColour = titleBackground;
    rotatedTitle.textColour = titleText;
    rotatedTitle.text = title;
    rotatedTitle.fontHeight = XLookAndFeel::C_fontSizeTitle;
    rotatedTitle.rotation = 1; // reads upwards along the strip
    addChildComponent(rotatedTitle);
    // The strip is added after the rotated title and so lies over it; being transparent, it lets
    // the title show through while it takes the clicks.
    clickableStrip.XaddClickListener(this);
    clickableStrip.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    addChildComponent(clickableStrip);

    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setColour(juce::Label::backgroundColourId, titleBackground);
    titleLabel.setColour(juce::Label::textColourId, titleText);
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setFont(XLookAndFeel::C_fontSizeTitle);
    titleLabel.setTooltip(XTooltips::XgetTooltip(titleTooltip));
    addAndMakeVisible(titleLabel);
}

XSidePanel::~XSidePanel()
{
    panelListeners.clear();
    minimizeButton.removeListener(this);
    expandButton.removeListener(this);
    clickableStrip.XremoveClickListener(this);
}

// Works from the current size alone, whether minimised or not. For a library panel of 200 by 500
// the content gets (0, 20, 200, 480), the buttons stand at x = 180 and the title takes the 180
// pixels to their left; in a property panel the buttons stand at x = 0 and the title starts at 20.
void XSidePanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const bool right = edge == XEdge::right;
    if (content != nullptr)
        content->setBounds(0, C_titleHeight, w, h - C_titleHeight);
    xcontentResized();
    // The border component spans the whole panel but takes the mouse only on its thin edge, so
    // clicks elsewhere reach the content behind it.
    border->setBounds(0, 0, w, h);
    if (right)
        unavailableOverlay.setBounds(0, C_titleHeight, w - 3, h - C_titleHeight);
    else
        unavailableOverlay.setBounds(3, C_titleHeight, w - 6, h - C_titleHeight);
    // Both buttons share one square because only one of them is visible at a time.
    const int buttonX = right ? w - C_buttonSize : 0;
    minimizeButton.setBounds(buttonX, 0, C_buttonSize, C_buttonSize);
    expandButton.setBounds(buttonX, 0, C_buttonSize, C_buttonSize);
    // Turned a quarter turn, the title covers the strip below the buttons.
    rotatedTitle.setBounds(-C_titleHeight, 0, h - C_titleHeight, right ? w : C_titleHeight);
    clickableStrip.setBounds(0, C_titleHeight, w, h - C_titleHeight);
    titleLabel.setBounds(right ? 0 : C_buttonSize, 0, w - C_buttonSize, C_titleHeight);
    // A listener may resize the panel from this call. That enters resized() again, but setting
    // bounds of an unchanged size does not, so the exchange ends once the size has settled.
    xcallPanelListeners();
}

void XSidePanel::xminimizePanel(bool minimise)
{
    // A repeated request must not reach the listeners, who would otherwise lay out again for
    // nothing.
    if (minimise == minimized)
        return;
    minimized = minimise;
    minimizeButton.setVisible(!minimized);
    expandButton.setVisible(minimized);
    rotatedTitle.setVisible(minimized);
    clickableStrip.setVisible(minimized);
    // The content is not hidden when the panel is minimised; the overlay is, since it would
    // otherwise cover the rotated title's area.
    unavailableOverlay.setVisible(!minimized && availabilityMode == 1);
    xcallPanelListeners();
}

void XSidePanel::buttonClicked(juce::Button* button)
{
    if (button == &minimizeButton)
        xminimizePanel(true);
    else if (button == &expandButton)
        xminimizePanel(false);
}

void XSidePanel::XclickableLabelMouseUp(const juce::MouseEvent&)
{
    xminimizePanel(false);
}

void XSidePanel::XaddPanelListener(XSidePanelListener* listener)
{
    if (listener != nullptr)
        panelListeners.addIfNotAlreadyThere(listener);
}

void XSidePanel::XremovePanelListener(XSidePanelListener* listener)
{
    panelListeners.removeAllInstancesOf(listener);
}

void XSidePanel::xcallPanelListeners()
{
    // A listener may leave (or remove another) during its call: the others are still told, none twice.
    const auto snapshot = panelListeners;
    // Runs backwards over the copy while asking the live list before each call, so a listener
    // removed by an earlier one is skipped, and one added meanwhile waits for the next change.
    for (int i = snapshot.size(); --i >= 0;)
        if (panelListeners.contains(snapshot.getUnchecked(i)))
            snapshot.getUnchecked(i)->XsidePanelChanged(*this, false);
}

// ------------------------------------------------------------------------------------------------
// The two panels

XComponentSelectionPanel::XComponentSelectionPanel()
    : XSidePanel(XEdge::right, C_libraryTitleLabel, C_libraryTitleTip, XGUIConstant::C_objectSelectionTitleBackgroundColour,
                 XGUIConstant::C_objectSelectionTitleTextColour, XGUIConstant::C_objectSelectionDisabledBackgroundColour,
                 "LeftArrowIcon_png", "RightArrowIcon_png")
{
    display = std::make_unique<XComponentSelectionDisplay>();
    addAndMakeVisible(display.get());
    // The shared children were added by the base constructor; without this the tree would cover
    // the overlay, the strip and the resize border.
    display->toBack();
    content = display.get();
}

XComponentSelectionPanel::~XComponentSelectionPanel()
{
    if (C_Singleton == this)
        C_Singleton = nullptr;
    // The display is destroyed before the base part, so the base must not keep a pointer to it;
    // resized() skips a null content.
    content = nullptr;
}

XObjectPropertyPanel::XObjectPropertyPanel()
    : XSidePanel(XEdge::left, C_propertyTitleLabel, C_propertyTitleTip, XGUIConstant::C_propertyPanelTitleBackgroundColour,
                 XGUIConstant::C_propertyPanelTitleTextColour, XGUIConstant::C_propertyPanelDisabledBackgroundColour,
                 "RightArrowIcon_png", "LeftArrowIcon_png")
{
    sheet = std::make_unique<XObjectPropertyDisplay>();
    // The false keeps ownership with the sheet pointer, so the scroll window must not delete the
    // sheet.
    scrollWindow.setViewedComponent(sheet.get(), false);
    addAndMakeVisible(scrollWindow);
    scrollWindow.toBack();
    content = &scrollWindow;
}

XObjectPropertyPanel::~XObjectPropertyPanel()
{
    if (C_Singleton == this)
        C_Singleton = nullptr;
    content = nullptr;
    // The sheet is declared after the scroll window and is therefore destroyed first; taking it
    // out here leaves the window with no pointer to a deleted component.
    scrollWindow.setViewedComponent(nullptr, false);
}

void XObjectPropertyPanel::xcontentResized()
{
    // The sheet is never laid out narrower than 200: a panel of 150 gives a view width of 200, one
    // of 300 gives 300.
    sheet->viewWidth = juce::jmax(getWidth(), C_minimumSheetWidth);
    sheet->viewHeight = getHeight();
    sheet->xrepositionAttributes();
}

void XcreateSidePanels()
{
    // Each pointer is tested by itself, so repeated calls make nothing new, and a call after
    // XdeleteSidePanels makes the panels again.
    if (XObjectPropertyPanel::C_Singleton == nullptr)
        XObjectPropertyPanel::C_Singleton = new XObjectPropertyPanel();
    if (XComponentSelectionPanel::C_Singleton == nullptr)
        XComponentSelectionPanel::C_Singleton = new XComponentSelectionPanel();
}

void XdeleteSidePanels()
{
    // Deleting null is harmless, so this may run when no panel was made.
    delete XComponentSelectionPanel::C_Singleton;
    delete XObjectPropertyPanel::C_Singleton;
    XComponentSelectionPanel::C_Singleton = nullptr;
    XObjectPropertyPanel::C_Singleton = nullptr;
}
