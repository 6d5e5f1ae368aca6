/*
 * Turns mouse presses on a button widget into values sent to its model, and draws the button from
 * the value the model reports back. Press and release choose what to send from the numeric button
 * type; momentary types also set deadlines that a restarted one-shot timer works through. The view
 * keeps no on/off state of its own: XisOn, the toggle and the timer compare the model's display
 * value with bounds read afresh from the model. Type, times and pictures are copied from the model
 * by XobtainDataFromModel, so a model change reaches the input code after that call.
 */
#include "gui/control/XGUIControlButtonComponent.h"
#include "core/XLogger.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XGUIPicture.h"
#include "model/control/XControlButtonComponent.h"
#include "object/XParameterDefinition.h"

namespace
{
bool xisMomentary(int type)
{
    return type >= 11 && type <= 13;
}

// These types flip between the two ends of the range on release.
bool xisToggle(int type)
{
    return type == 4 || type == 5 || type == 6 || type == 8 || type == 10;
}

bool xisRound(int type)
{
    return type == 3 || type == 6 || type == 11;
}

// Type 0, the value before a model is read, is unknown here, so pressing or painting such a button
// logs an error.
bool xisKnownType(int type)
{
    return type >= 1 && type <= 13;
}

// Compares the whole colour, not just its alpha: transparent black and transparent white count,
// while 0x00FF0000 does not.
bool xisTransparent(juce::Colour colour)
{
    return colour == juce::Colour(0x00000000) || colour == juce::Colour(0x00FFFFFF);
}
} // namespace

XGUIControlButtonComponent::XGUIControlButtonComponent(XComponent* viewModel) : XGUIControlComponent(viewModel) {}

XGUIControlButtonComponent::~XGUIControlButtonComponent()
{
    onImage = {};
    stopTimer();
}

XControlButtonComponent* XGUIControlButtonComponent::xbuttonModel() const
{
    return dynamic_cast<XControlButtonComponent*>(model);
}

juce::int64 XGUIControlButtonComponent::xnow() const
{
    // A monotonic millisecond clock, the same for press, release and timer.
    return (juce::int64) juce::Time::getMillisecondCounterHiRes();
}

// ------------------------------------------------------------------------------------------------
// Range and value

int XGUIControlButtonComponent::xeffectiveBound(bool upper) const
{
    // Read afresh on each call, so a changed definition takes effect at once. The definition can
    // narrow the model's range but not widen it: a model range of 0 to 200 with a definition of 10
    // to 127 gives 10 to 127. Without a button model the view's own bounds serve.
    auto* button = xbuttonModel();
    if (button == nullptr)
        return upper ? maximum : minimum;
    int bound = upper ? button->maxValue : button->minValue;
    if (auto* definition = button->cachedParameterDefinition)
        bound = upper ? juce::jmin(bound, definition->maximum) : juce::jmax(bound, definition->minimum);
    return bound;
}

// The value sent while a momentary button is held. REVERSE swaps the ends: with a range of 0 to 1
// a reversed button sends 0 for on and 1 for off.
int XGUIControlButtonComponent::xonValue() const
{
    auto* button = xbuttonModel();
    return button != nullptr && button->reverse ? xeffectiveMin() : xeffectiveMax();
}

int XGUIControlButtonComponent::xoffValue() const
{
    auto* button = xbuttonModel();
    return button != nullptr && button->reverse ? xeffectiveMax() : xeffectiveMin();
}

int XGUIControlButtonComponent::xcurrentValue() const
{
    auto* button = xbuttonModel();
    return button != nullptr ? button->displayRawValue : 0;
}

// A value between the ends counts as on normally and as off with REVERSE. In a range of 0 to 127
// the value 5 shows on, but a reversed button shows on at 0 alone.
bool XGUIControlButtonComponent::XisOn() const
{
    auto* button = xbuttonModel();
    if (button == nullptr)
        return false;
    const bool atMinimum = xcurrentValue() == xeffectiveMin();
    return button->reverse ? atMinimum : !atMinimum;
}

void XGUIControlButtonComponent::xsend(int raw)
{
    if (auto* button = xbuttonModel())
        button->XupdateNetworkDSPValue(raw);
}

// ------------------------------------------------------------------------------------------------
// Model

void XGUIControlButtonComponent::xapplyCursor()
{
    // The custom stop cursor may be null; the pointing hand is then used for a read-only button
    // too.
    if (readOnly && XGUIConstant::C_customStopCursorPtr != nullptr)
        setMouseCursor(*XGUIConstant::C_customStopCursorPtr);
    else
        setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

// Starts from the body colour, so an empty name or one JUCE does not know leaves the off look
// equal to the body colour.
void XGUIControlButtonComponent::xreadOffColour()
{
    offColour = bodyColour;
    if (auto* button = xbuttonModel())
        if (button->offColour.isNotEmpty())
            offColour = juce::Colours::findColourForName(button->offColour, bodyColour);
}

// The hold and repeat times get plain defaults here; the model's own times arrive with
// XobtainDataFromModel. The type has to be set before the pictures are prepared, because
// xprepareImageCache returns early for types without a picture.
void XGUIControlButtonComponent::XobjectInitialize()
{
    XGUIControlComponent::XobjectInitialize();
    pressed = false;
    gradientFill = true;
    gradientSideColour = juce::Colours::black;
    baseColour = juce::Colours::red;
    offColour = bodyColour;
    holdTime = 50;
    repeatTime = 0;
    releaseTime = nextOnTime = nextOffTime = 0;
    buttonType = 0;
    if (auto* button = xbuttonModel())
    {
        buttonType = button->buttonType;
        xreadOffColour();
        xprepareImageCache();
        // Types 9, 10 and 13 are the flat ones: paint gives them a base colour and leaves their
        // side colour alone.
        gradientFill = !(buttonType == 9 || buttonType == 10 || buttonType == 13);
    }
    xapplyCursor();
}

void XGUIControlButtonComponent::XobtainDataFromModel()
{
    bool typeChanged = false;
    if (auto* button = xbuttonModel())
    {
        // Compared before the type is overwritten, since the layout and repaint further down
        // depend on the difference.
        typeChanged = buttonType != button->buttonType;
        buttonType = button->buttonType;
        // Types that are not momentary get a repeat time of 0 whatever the model holds.
        holdTime = xisMomentary(buttonType) ? button->minHoldTime : 50;
        repeatTime = xisMomentary(buttonType) ? button->repeatTime : 0;
        xprepareImageCache();
    }
    XGUIControlComponent::XobtainDataFromModel();
    xreadOffColour(); // after the base resolved the body colour it falls back to
    xapplyCursor();
    if (typeChanged)
    {
        resized();
        repaint();
    }
    gradientFill = !(buttonType == 9 || buttonType == 10 || buttonType == 13);
}

void XGUIControlButtonComponent::xprepareImageCache()
{
    auto* button = xbuttonModel();
    if (button == nullptr || !XControlButtonComponent::XisImageType(buttonType))
        return;
    // By name only: the model's loader reads inside the application folder; the embedded resources
    // come next; the picture decoders are the safe ones. A large picture comes later from the
    // picture worker.
    const auto showOff = [this](const juce::Image& picture) {
        // The size is kept beside the picture as the source rectangle for paint; an invalid
        // picture gives 0 by 0 and is not drawn.
        image = picture;
        imageWidth = image.isValid() ? image.getWidth() : 0;
        imageHeight = image.isValid() ? image.getHeight() : 0;
    };
    juce::Image picture;
    XGUIPicture::XpreparePicture(
        button->offImageData, button->offImageChanged, button->offImageName,
        [button](const juce::String& name) {
            juce::String error;
            return button->XloadButtonImageDataFromFile(name, error);
        },
        button->width, button->height, picture, this, 0, [this, showOff](const juce::Image& made) {
            showOff(made);
            repaint();
        });
    // Also runs when nothing was delivered yet, so a picture from an earlier name does not stay on
    // show.
    showOff(picture);
    // Leaves onImage as it was for types without an on picture; paint reads it for types 8 and 12
    // alone.
    if (!XControlButtonComponent::XhasOnImage(buttonType))
        return;
    const auto showOn = [this](const juce::Image& made) {
        onImage = made;
        onImageWidth = onImage.isValid() ? onImage.getWidth() : 0;
        onImageHeight = onImage.isValid() ? onImage.getHeight() : 0;
    };
    juce::Image onPicture;
    XGUIPicture::XpreparePicture(
        button->onImageData, button->onImageChanged, button->onImageName,
        [button](const juce::String& name) {
            juce::String error;
            return button->XloadButtonOnImageDataFromFile(name, error);
        },
        button->width, button->height, onPicture, this, 1, [this, showOn](const juce::Image& made) {
            showOn(made);
            repaint();
        });
    showOn(onPicture);
}

// ------------------------------------------------------------------------------------------------
// Input

void XGUIControlButtonComponent::xrestart(juce::int64 delayMs)
{
    // A deadline already passed gives a negative delay, which becomes 1 ms. The upper limit keeps
    // the 64-bit delay within the int that startTimer takes.
    startTimer((int) juce::jlimit<juce::int64>(1, INT32_MAX, delayMs));
}

// The off phase lasts one hold time in both cases, and the on phase at least one. With hold 50 and
// repeat 200 the pulse goes off at 150 ms and on again at 200. With repeat 60 there is no room for
// both phases, so the period stretches to 100: off at 50, on at 100.
void XGUIControlButtonComponent::xschedulePulse(juce::int64 now)
{
    if (repeatTime < 2 * holdTime)
    {
        nextOffTime = now + holdTime;
        nextOnTime = now + 2 * holdTime;
    }
    else
    {
        nextOffTime = now + repeatTime - holdTime;
        nextOnTime = now + repeatTime;
    }
}

void XGUIControlButtonComponent::xcontrolMouseDown(const juce::MouseEvent&)
{
    if (readOnly)
        return;
    // For push and toggle types the press just shows the pressed cover; their value goes out on
    // release.
    pressed = true;
    if (xisMomentary(buttonType))
    {
        xsend(xonValue());
        const juce::int64 now = xnow();
        // Cancels a delayed release still pending from a quick earlier press, which would
        // otherwise cut this one short.
        stopTimer();
        releaseTime = now + holdTime;
        // Without a repeat time no timer runs during the hold; the mouse release decides when the
        // off value goes out.
        if (repeatTime > 0)
        {
            xschedulePulse(now);
            xrestart(nextOffTime - now);
        }
    }
    else if (!xisKnownType(buttonType))
        XLogger::Xlog(XLOG_ERROR,
                      "XGUIControlButtonComponent->xcontrolMouseDown: Unknown button type :" + juce::String(buttonType));
    repaint();
}

void XGUIControlButtonComponent::xcontrolMouseUp(const juce::MouseEvent&)
{
    if (readOnly)
        return;
    pressed = false;
    auto* button = xbuttonModel();
    if (button != nullptr && XControlButtonComponent::XisPushType(buttonType))
        xsend(button->targetValue);
    else if (button != nullptr && xisToggle(buttonType))
        xsend(xcurrentValue() == xeffectiveMin() ? xeffectiveMax() : xeffectiveMin());
    else if (xisMomentary(buttonType))
    {
        // Ends the pulse train. With both pulse deadlines at 0 the first two branches of
        // timerCallback cannot run, which leaves just its release branch.
        stopTimer();
        nextOnTime = nextOffTime = 0;
        // A release during the off phase of a pulse finds the off value already set and sends
        // nothing.
        if (xcurrentValue() != xoffValue())
        {
            const juce::int64 now = xnow();
            // With a hold time of 50, a press at 1000 released at 1020 waits another 30 ms;
            // released at 1070 it sends the off value at once.
            if (now < releaseTime)
                xrestart(releaseTime - now); // the timer sends the release once the hold time passed
            else
            {
                xsend(xoffValue());
                releaseTime = 0;
            }
        }
    }
    else if (!xisKnownType(buttonType))
        XLogger::Xlog(XLOG_ERROR,
                      "XGUIControlButtonComponent->xcontrolMouseUp: Unknown button type :" + juce::String(buttonType));
    repaint();
}

void XGUIControlButtonComponent::timerCallback()
{
    // JUCE timers repeat until stopped, so stopping first makes this a one-shot; the branches
    // below restart it when a deadline is still ahead.
    stopTimer();
    if (xbuttonModel() == nullptr)
        return;
    const juce::int64 now = xnow();
    // Read once, before anything is sent, so an on value sent below is not taken for the end of
    // the on phase in the same call.
    const int v = xcurrentValue();
    // Off phase of a pulse: waits for the next on time, then turns on and plans the following
    // pulse from the actual time, not the planned one.
    if (v == xoffValue() && nextOnTime > 0)
    {
        if (now < nextOnTime)
            xrestart(nextOnTime - now);
        else
        {
            xsend(xonValue());
            xschedulePulse(now);
            releaseTime = now + holdTime;
            xrestart(nextOffTime - now);
            repaint();
        }
    }
    // On phase of a pulse: waits for the off time, then turns off and leaves nextOnTime standing
    // so the train goes on.
    if (v == xonValue() && nextOffTime > 0)
    {
        if (now < nextOffTime)
            xrestart(nextOffTime - now);
        else
        {
            xsend(xoffValue());
            releaseTime = nextOffTime = 0;
            xrestart(nextOnTime - now);
            repaint();
        }
        // Keeps a running pulse away from the release branch. With hold 50 and repeat 200 the
        // release time passes at 50 ms but the on phase lasts until 150, so an early wake-up in
        // between would end the train.
        return;
    }
    // Carries out a release put off by the hold time. It also ends a pulse train if the value is
    // found at neither the on nor the off value once the hold time has passed.
    if (v != xoffValue() && releaseTime > 0)
    {
        if (now < releaseTime)
            xrestart(releaseTime - now);
        else
        {
            xsend(xoffValue());
            releaseTime = nextOnTime = nextOffTime = 0;
            repaint();
        }
    }
}

// ------------------------------------------------------------------------------------------------
// Drawing

void XGUIControlButtonComponent::paint(juce::Graphics& g)
{
    const int w = width, h = height;
    // With a visible border the area shrinks by one pixel per side, so fills and covers drawn
    // after the base do not paint over it: 100 by 30 becomes 98 by 28 at (1, 1).
    const juce::Rectangle<float> area = xisTransparent(borderColour)
                                            ? juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h)
                                            : juce::Rectangle<float>(1.0f, 1.0f, (float) (w - 2), (float) (h - 2));
    const float corner = 5.0f;
    const bool on = XisOn();
    const bool known = xisKnownType(buttonType);
    auto logUnknown = [this] {
        XLogger::Xlog(XLOG_ERROR, "XGUIControlButtonComponent->paint: Unknown button type :" + juce::String(buttonType));
    };

    // 1. The background fill of the view framework.
    switch (buttonType)
    {
        case 1: baseColour = juce::Colours::green; gradientSideColour = juce::Colours::white; break;
        case 2: baseColour = bodyColour; gradientSideColour = juce::Colours::white; break;
        // Round and picture buttons get a transparent background, because their shape is drawn in
        // the later steps. The colours must be set before the base paints with them.
        case 3: case 6: case 7: case 8: case 11: case 12:
            baseColour = gradientSideColour = juce::Colours::transparentBlack;
            break;
        case 4:
            baseColour = XGUIConstant::C_controlToggleButtonCenterColour;
            gradientSideColour = XGUIConstant::C_controlToggleButtonEdgeColour;
            break;
        case 5: baseColour = on ? bodyColour : offColour; gradientSideColour = juce::Colours::white; break;
        case 9: baseColour = bodyColour; break;
        case 10: case 13: baseColour = on ? bodyColour : offColour; break;
        default: logUnknown(); break;
    }
    // 2. Background, border, selection wash and highlight.
    XGUIControlComponent::paint(g);
    auto* button = xbuttonModel();
    if (button == nullptr)
        return;

    // 3. Round buttons.
    if (xisRound(buttonType))
    {
        // A radial gradient from the centre in the state's colour to white at the bottom left
        // corner.
        g.setGradientFill(juce::ColourGradient(on ? bodyColour : offColour, (float) (w / 2), (float) (h / 2),
                                               juce::Colours::white, 0.0f, (float) h, true));
        g.fillEllipse(area);
    }

    // 4. Off cover.
    bool dimmedImage = false;
    // A push button is covered while the widget's value differs from the one it sends, so in a
    // group the button matching the current value stands out. With a target of 3 and a value of 1
    // it is covered; a target of -1 turns the cover off.
    if (buttonType == 4 && !on)
    {
        g.setColour(XGUIConstant::C_controlButtonOffCoverColour);
        g.fillRoundedRectangle(area, corner);
    }
    else if (XControlButtonComponent::XisPushType(buttonType) && button->targetValue != -1
             && xcurrentValue() != button->targetValue)
    {
        g.setColour(XGUIConstant::C_controlButtonOffCoverColour);
        if (buttonType == 3)
            g.fillEllipse(area);
        else if (buttonType == 7)
        {
            // JUCE draws a picture with the opacity of the current colour, so the picture itself
            // fades here. The flag stops the content step from drawing it again at full strength.
            dimmedImage = true;
            if (image.isValid())
                g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, imageWidth, imageHeight);
        }
        else
            g.fillRoundedRectangle(area, corner);
    }

    // 5. Content: the picture, or the text.
    g.setOpacity(1.0f);
    if (buttonType == 7 || buttonType == 8 || buttonType == 12)
    {
        // Type 7 is a push button with a single picture, so its on state does not change what is
        // drawn.
        const bool showOn = buttonType != 7 && on;
        const juce::Image& picture = showOn ? onImage : image;
        const int pw = showOn ? onImageWidth : imageWidth, ph = showOn ? onImageHeight : imageHeight;
        if (!dimmedImage && picture.isValid())
            g.drawImage(picture, 0, 0, getWidth(), getHeight(), 0, 0, pw, ph);
    }
    else if (known)
    {
        g.setColour(textColour);
        g.setFont(juce::Font((float) button->fontSize));
        // Push types show the off text in both states; the remaining text types switch to the on
        // text while on.
        const bool pushText = buttonType == 1 || buttonType == 2 || buttonType == 3 || buttonType == 9;
        const juce::String& text = pushText || !on ? button->offText : button->onText;
        g.drawFittedText(text, area.toNearestInt(), juce::Justification::centred, 10);
    }

    // 6. Pressed cover.
    if (pressed)
    {
        g.setColour(XGUIConstant::C_controlButtonPressedCoverColour);
        if (xisRound(buttonType))
            g.fillEllipse(area);
        else if (known)
            g.fillRoundedRectangle(area, corner);
        else
            logUnknown();
    }
}

// ------------------------------------------------------------------------------------------------
// Property rows

bool XGUIControlButtonComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    return xloadDetailConfigRows(list, first, second, true);
}

bool XGUIControlButtonComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    return xupdateDetailConfigRow(id, value, true);
}
