/*
 * Finds a picture for the model of a picture item or page button, keeps it with its size in the
 * view and stretches it over the view when painting. Starting and reading both hand
 * XGUIPicture::XpreparePicture the view's image, slot 0 and a callback that stores a picture,
 * copies its size and repaints. On a page button, a press sets a flag that paint shows as a cover,
 * and each release handler goes through xreleaseButton, which clears the flag before it calls the
 * listeners. The logout variants differ only in the model class they accept and the listener
 * method they call.
 */
#include "gui/view/XGUIDrawingImageComponent.h"
#include "core/XPanelPictureFile.h"
#include "core/XSystemSetting.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XGUIPicture.h"
#include "model/component/XDrawingImageComponent.h"

namespace
{
/** Draws all of the picture stretched over (0, 0, w, h). */
void xdrawStretched(juce::Graphics& g, const juce::Image& picture, int w, int h)
{
    // The proportions are not kept: a 100 x 50 picture in a 200 x 200 view is scaled by 2 across
    // and by 4 down. Without a valid picture nothing is drawn, and the body painted before stays
    // visible.
    if (picture.isValid())
        g.drawImage(picture, 0, 0, w, h, 0, 0, picture.getWidth(), picture.getHeight());
}

/** The picture's size into the view's picture slot. */
void xtakeSize(const juce::Image& picture, int& w, int& h)
{
    // A null juce::Image reports 0 for both, so having no picture leaves a size of 0 x 0, not the
    // size of the last one.
    w = picture.getWidth();
    h = picture.getHeight();
}
} // namespace

// ------------------------------------------------------------------------------------------------

XGUIDrawingImageComponent::XGUIDrawingImageComponent(XComponent* boundModel)
    : XGUIDrawingInactiveComponent(boundModel)
{
    // With this cache a changed image reaches the screen only after repaint(), which is why the
    // picture callbacks and the reading call it.
    setBufferedToImage(true);
}

void XGUIDrawingImageComponent::XobjectInitialize()
{
    XGUIDrawingInactiveComponent::XobjectInitialize();
    auto* item = dynamic_cast<XDrawingImageComponent*>(model);
    if (item == nullptr)
        return;
    juce::MemoryBlock bytes;
    juce::String error;
    if (item->imageName.isNotEmpty()
        && XPanelPictureFile::XreadPicture(juce::File(XSystemSetting::C_Singleton.applicationFolder), item->imageName,
                                           bytes, error))
    {
        // The bytes were read just above, so the loader passed here refuses every name. Bytes and
        // changed flag are locals, which leaves the item's own imageData and imageChanged for
        // XobtainDataFromModel to use.
        bool changed = false;
        XGUIPicture::XpreparePicture(bytes, changed, item->imageName, [](const juce::String&) { return false; },
                                     item->width, item->height, image, this, 0, [this](const juce::Image& picture) {
            image = picture;
            xtakeSize(image, imageWidth, imageHeight);
            repaint();
        });
    }
    else
    {
        XGUIPicture::XforgetRequest(*this, 0);
        // juce::Image is a counted reference. The view lets go of its own before XreleaseUnused
        // runs, otherwise the old picture would still count as held by this view.
        image = {};
        XGUIPicture::XreleaseUnused();
        // Reached with an empty picture name as well as after a failed file read.
        image = XGUIPicture::XdecodeResource(item->imageName);
        if (!image.isValid())
            XGUIPicture::XshowBlank(image);
    }
    // Covers a picture that is already in image at this point; the callback copies the size again
    // for one that arrives through it.
    xtakeSize(image, imageWidth, imageHeight);
}

void XGUIDrawingImageComponent::XobtainDataFromModel()
{
    XGUIDrawingInactiveComponent::XobtainDataFromModel();
    baseColour = juce::Colours::transparentBlack;
    auto* item = dynamic_cast<XDrawingImageComponent*>(model);
    if (item == nullptr)
        return;
    // The loader below borrows this local by reference, so it must not be called after this method
    // has returned.
    juce::String error;
    XGUIPicture::XpreparePicture(
        item->imageData, item->imageChanged, item->imageName,
        [item, &error](const juce::String& name) { return item->XloadImageDataFromFile(name, error); }, item->width,
        item->height, image, this, 0, [this](const juce::Image& picture) {
            image = picture;
            xtakeSize(image, imageWidth, imageHeight);
            repaint();
        });
    xtakeSize(image, imageWidth, imageHeight);
    repaint();
}

void XGUIDrawingImageComponent::paint(juce::Graphics& g)
{
    baseColour = juce::Colours::transparentBlack;
    XGUIDragableComponent::paint(g);
    // The tint follows the picture and so lies over it; painted earlier, it would vanish behind an
    // opaque picture.
    xdrawStretched(g, image, getWidth(), getHeight());
    xpaintSelectionTint(g);
}

// ------------------------------------------------------------------------------------------------

XGUIDrawingPageButtonComponent::XGUIDrawingPageButtonComponent(XComponent* boundModel)
    : XGUIDrawingComponent(boundModel)
{
}

XGUIDrawingPageButtonComponent::~XGUIDrawingPageButtonComponent()
{
    pageButtonListeners.clear();
}

void XGUIDrawingPageButtonComponent::XobjectInitialize()
{
    pressed = false;
    XGUIDrawingComponent::XobjectInitialize();
    // With a model of another class the type stays 0, and paint then takes neither the picture nor
    // the text branch.
    buttonType = 0;
    if (auto* button = dynamic_cast<XDrawingPageButtonComponent*>(model))
    {
        buttonType = button->buttonType;
        xprepareImageCache();
    }
}

void XGUIDrawingPageButtonComponent::XobtainDataFromModel()
{
    XGUIDrawingComponent::XobtainDataFromModel();
    auto* button = dynamic_cast<XDrawingPageButtonComponent*>(model);
    if (button == nullptr)
        return;
    // Compared before the new type is stored, or the two would never differ. Going from type 1 to
    // 2 calls resized(), while 1 to 1 only repaints.
    const bool typeChanged = button->buttonType != buttonType;
    buttonType = button->buttonType;
    xprepareImageCache();
    if (typeChanged)
        resized();
    repaint();
}

void XGUIDrawingPageButtonComponent::xprepareImageCache()
{
    auto* button = dynamic_cast<XDrawingPageButtonComponent*>(model);
    if (button == nullptr)
        return;
    juce::String error;
    XGUIPicture::XpreparePicture(
        button->imageData, button->imageChanged, button->imageName,
        [button, &error](const juce::String& name) { return button->XloadImageDataFromFile(name, error); },
        button->width, button->height, image, this, 0, [this](const juce::Image& picture) {
            image = picture;
            xtakeSize(image, imageWidth, imageHeight);
            repaint();
        });
    xtakeSize(image, imageWidth, imageHeight);
}

void XGUIDrawingPageButtonComponent::paint(juce::Graphics& g)
{
    // Must be set before the base paints the body.
    baseColour = buttonType == XDrawingPageButtonComponent::C_textButton ? bodyColour : juce::Colours::transparentBlack;
    XGUIDrawingComponent::paint(g);
    auto* button = dynamic_cast<XDrawingPageButtonComponent*>(model);
    if (button == nullptr)
        return;
    const int w = getWidth(), h = getHeight();
    if (buttonType == XDrawingPageButtonComponent::C_imageButton)
        xdrawStretched(g, image, w, h);
    else if (buttonType == XDrawingPageButtonComponent::C_textButton)
    {
        g.setColour(textColour);
        g.setFont(juce::Font((float) button->fontSize));
        // An empty buttonText with the pageName "Main" shows "Main". The text may wrap onto at
        // most 5 lines, and the 0.0f leaves the horizontal squeezing to JUCE's default limit.
        g.drawFittedText(button->buttonText.isNotEmpty() ? button->buttonText : button->pageName, 0, 0, w, h,
                         juce::Justification::centred, 5, 0.0f);
    }
    // Drawn last so that the cover lies over picture and text. A view without a page-button model
    // has already returned and shows no cover.
    if (pressed)
    {
        g.setColour(XGUIConstant::C_controlButtonPressedCoverColour);
        g.fillRoundedRectangle(0.0f, 0.0f, (float) w, (float) h, 5.0f);
    }
}

void XGUIDrawingPageButtonComponent::xcontrolMouseDown(const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

// The body stands in this source file, so a subclass in another source file could not instantiate
// it for a new model class.
template <class M, class Call>
void XGUIDrawingPageButtonComponent::xreleaseButton(Call&& call)
{
    pressed = false;
    if (auto* button = dynamic_cast<M*>(model))
        pageButtonListeners.call([&](XGUIDrawingPageButtonListener& l) { call(l, *button); });
    repaint();
}

void XGUIDrawingPageButtonComponent::xcontrolMouseUp(const juce::MouseEvent&)
{
    xreleaseButton<XDrawingPageButtonComponent>(
        [](XGUIDrawingPageButtonListener& l, XDrawingPageButtonComponent& b) { l.XpageButtonPressedHandler(b.pageName); });
}

// The base's handler is not called, so a logout release never asks for a page change as well.
void XGUIDrawingPageLogoutButtonComponent::xcontrolMouseUp(const juce::MouseEvent&)
{
    xreleaseButton<XDrawingPageLogoutButtonComponent>(
        [](XGUIDrawingPageButtonListener& l, XDrawingPageLogoutButtonComponent&) { l.XpageLogoutPressedHandler(); });
}

void XGUIDrawingPanelLogoutButtonComponent::xcontrolMouseUp(const juce::MouseEvent&)
{
    xreleaseButton<XDrawingPanelLogoutButtonComponent>(
        [](XGUIDrawingPageButtonListener& l, XDrawingPanelLogoutButtonComponent&) { l.XpanelLogoutPressedHandler(); });
}
