/*
 * Turns presses and drags on a slider, knob, bar, arrow or step handle into thumb actions of its
 * owner, and draws the handle by its kind. A press registers with the shared mouse filter, drag
 * offsets come back through the filter's callback and are divided by the fine factor, and a
 * release drops what still waits before it reports. With Ctrl or Command held, the events go to
 * the owner's view instead, if it has that type. XsetSize only stores the size and XplaceAt
 * applies it, so the size has to be set first.
 */
#include "gui/control/XControlSliderThumb.h"
#include "core/XLogger.h"
#include "gui/view/XGUIConstant.h"

#include <cmath>

namespace
{
/** The pointer's offset from the press, rounded to the nearest integer (halves to even). */
int xroundOffset(float offset)
{
    return (int) std::nearbyint(offset);
}

// The round kinds, which get a circular hit area and a circular pressed cover.
bool xisKnob(DormekThumbType kind)
{
    return kind == XTHUMB_ROUND_KNOB || kind == XTHUMB_CUSTOM_ROUND_KNOB;
}
} // namespace

XControlSliderThumb::XControlSliderThumb(DormekThumbType thumbKind, XGUIComponent* thumbOwner, bool isNonControllable)
    : kind(thumbKind), owner(thumbOwner), nonControllable(isNonControllable)
{
    setInterceptsMouseClicks(true, true);
    // The paths exist for the arrow kinds alone; XsetSize takes a null path to mean that there is
    // nothing to build. They stay empty until the first XsetSize.
    if (kind == XTHUMB_UP_ARROW)
        upArrow = std::make_unique<juce::Path>();
    if (kind == XTHUMB_DOWN_ARROW)
        downArrow = std::make_unique<juce::Path>();
    // Runs for a non-controllable handle too, since it also sets up the image buffering; the stop
    // cursor then replaces the cursor of the kind.
    if (!xapplyKindCursor())
        XLogger::Xlog(XLOG_ERROR, "XControlSliderThumb->XControlSliderThumb: Invalid thumb type!");
    if (nonControllable)
        XsetNonControllable(true);
}

XControlSliderThumb::~XControlSliderThumb() = default;

// Returns false for an unknown kind, with cursor and buffering left as they were; the callers log
// it.
bool XControlSliderThumb::xapplyKindCursor()
{
    juce::MouseCursor::StandardCursorType cursor;
    // The kinds left unbuffered are the ones whose drawing depends on position: the knobs, the
    // level bar and the compact bar.
    bool buffered = false;
    switch (kind)
    {
        case XTHUMB_VERTICAL_SLIDER:
        case XTHUMB_CUSTOM_VERTICAL_SLIDER: cursor = juce::MouseCursor::UpDownResizeCursor; buffered = true; break;
        case XTHUMB_HORIZONTAL_SLIDER:
        case XTHUMB_CUSTOM_HORIZONTAL_SLIDER: cursor = juce::MouseCursor::LeftRightResizeCursor; buffered = true; break;
        case XTHUMB_ROUND_KNOB:
        case XTHUMB_LEVEL_BAR:
        case XTHUMB_CUSTOM_ROUND_KNOB: cursor = juce::MouseCursor::UpDownResizeCursor; break;
        case XTHUMB_COMPACT_BAR: cursor = juce::MouseCursor::LeftRightResizeCursor; break;
        case XTHUMB_UP_ARROW:
        case XTHUMB_DOWN_ARROW:
        case XTHUMB_STEP_1X:
        case XTHUMB_STEP_5X:
        case XTHUMB_STEP_10X: cursor = juce::MouseCursor::PointingHandCursor; buffered = true; break;
        default: return false;
    }
    if (buffered)
        setBufferedToImage(true);
    setMouseCursor(cursor);
    return true;
}

void XControlSliderThumb::XsetSize(int w, int h)
{
    thumbWidth = w;
    thumbHeight = h;
    if (upArrow != nullptr)
    {
        // Cleared first, or the triangle of the former size would remain in the path. A size of 30
        // x 20 gives the corners (5, 15), (15, 5) and (25, 15), 5 pixels inside the edges.
        upArrow->clear();
        upArrow->addTriangle(5.0f, (float) (h - 5), (float) (w / 2), 5.0f, (float) (w - 5), (float) (h - 5));
    }
    if (downArrow != nullptr)
    {
        downArrow->clear();
        downArrow->addTriangle(5.0f, 5.0f, (float) (w - 5), 5.0f, (float) (w / 2), (float) (h - 5));
    }
}

void XControlSliderThumb::XplaceAt(int x, int y)
{
    setBounds(x, y, thumbWidth, thumbHeight);
}

void XControlSliderThumb::XsetNonControllable(bool on)
{
    nonControllable = on;
    if (on)
    {
        // Falls back to the normal cursor when there is no stop cursor. Switching off derives the
        // cursor from the kind again, so no earlier cursor has to be remembered.
        if (XGUIConstant::C_customStopCursorPtr != nullptr)
            setMouseCursor(*XGUIConstant::C_customStopCursorPtr);
        else
            setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    else if (!xapplyKindCursor())
        XLogger::Xlog(XLOG_ERROR, "XControlSliderThumb->XsetNonControllable: Invalid thumb type!");
}

juce::Colour XControlSliderThumb::XgetPressedCoverColour() const
{
    if (fineFactor == 1)
        return XGUIConstant::C_controlButtonPressedCoverColour;
    // The factors set by mouseDown are multiples of 8 once they exceed 1, so below 9 means exactly
    // 8 and the last colour stands for 16 and more.
    return fineFactor < 9 ? XGUIConstant::C_controlButtonPressedCoverColour2x
                          : XGUIConstant::C_controlButtonPressedCoverColour4x;
}

bool XControlSliderThumb::hitTest(int x, int y)
{
    if (!xisKnob(kind))
        return true;
    // The radius is half the width and the rim itself is outside. On a 40 x 40 knob, (20, 1) is 19
    // from the centre and hits, while (5, 5) is about 21.2 away and misses.
    const int half = thumbWidth / 2;
    const double distance = std::hypot((double) (x - half), (double) (y - thumbHeight / 2));
    return (double) half > distance;
}

// ------------------------------------------------------------------------------------------------
// Mouse

bool XControlSliderThumb::xpassToOwnerView(const juce::MouseEvent& e, DormekControlSelectThumbAction action)
{
    // The result tells the caller whether the event was handed over; on true it must not treat it
    // as a thumb action as well.
    if (!(e.mods.isCtrlDown() || e.mods.isCommandDown()))
        return false;
    // An owner that is not a sizable view yields null, and the event is then handled as if the key
    // were not held.
    auto* view = dynamic_cast<XGUISizableComponent*>(owner);
    if (view == nullptr)
        return false;
    view->XperformControlThumbAction(action, e);
    return true;
}

void XControlSliderThumb::mouseDown(const juce::MouseEvent& e)
{
    if (!nonControllable)
    {
        const int clicks = e.getNumberOfClicks();
        // One click gives 1, two give 8 and three give 16. The level bar is 8 times finer again,
        // so a single press already has 8 and a double press 64.
        fineFactor = clicks < 2 ? 1 : 8 * (clicks - 1);
        if (kind == XTHUMB_LEVEL_BAR)
            fineFactor *= 8;
    }
    // Stands before the non-controllable check, so presses with Ctrl or Command reach the owner's
    // view even from a handle that cannot be operated.
    if (owner == nullptr || xpassToOwnerView(e, XCONTROL_THUMB_PRESS))
        return;
    if (nonControllable || !e.mods.isLeftButtonDown())
        return;
    XMouseMoveEventFilter::XgetInstance()->XaddMouseFilterListener(this);
    // The last argument tells the owner about Shift at the press; drags and releases pass 0.
    owner->XperformThumbAction(kind, XTHUMB_PRESS, 0.0, 0.0, e.mods.isShiftDown() ? C_shiftModifier : 1);
    pressed = true;
    firstDrag = true;
    repaint();
}

void XControlSliderThumb::mouseDrag(const juce::MouseEvent& e)
{
    if (owner == nullptr || xpassToOwnerView(e, XCONTROL_THUMB_DRAG))
        return;
    if (!e.mods.isLeftButtonDown() || nonControllable || !pressed)
        return;
    const int dx = xroundOffset(e.position.x - e.mouseDownPosition.x);
    const int dy = xroundOffset(e.position.y - e.mouseDownPosition.y);
    // The first movement skips the filter, so the owner reacts to it without delay.
    if (firstDrag)
    {
        firstDrag = false;
        XmouseFilterEventHandler(XMOUSE_EVENT_THUMB, dx, dy, 0, 0);
        return;
    }
    // Later reports wait in the filter; only the newest of each 40 ms reaches the owner. The
    // offsets are measured from the press, so a replaced report loses nothing but time.
    XMouseMoveEventFilter::XgetInstance()->XpostMouseEvent(XMOUSE_EVENT_THUMB, dx, dy, 0, 0);
}

void XControlSliderThumb::mouseUp(const juce::MouseEvent& e)
{
    if (owner == nullptr)
        return;
    if (xpassToOwnerView(e, XCONTROL_THUMB_RELEASE))
    {
        fineFactor = 1;
        return;
    }
    // JUCE reports a release with the modifiers from before it, so the left button still counts as
    // down here.
    if (!e.mods.isLeftButtonDown() || nonControllable)
        return;
    auto* filter = XMouseMoveEventFilter::XgetInstance();
    filter->XcancelMouseEvent(); // a drag report not yet delivered is dropped
    filter->XremoveMouseFilterListener(this);
    // Reported only after the waiting drag is cancelled and the listener removed, so that no late
    // drag follows the release.
    owner->XperformThumbAction(kind, XTHUMB_RELEASE, 0.0, 0.0, 0);
    pressed = false;
    fineFactor = 1;
    repaint();
}

void XControlSliderThumb::XmouseFilterEventHandler(DormekMouseEventType type, int a, int b, int, int)
{
    if (type != XMOUSE_EVENT_THUMB || nonControllable || owner == nullptr)
        return;
    // Divided as doubles, so small movements survive: 3 pixels at factor 8 arrive as 0.375 instead
    // of 0.
    owner->XperformThumbAction(kind, XTHUMB_DRAG, (double) a / (double) fineFactor, (double) b / (double) fineFactor, 0);
}

// ------------------------------------------------------------------------------------------------
// Drawing

void XControlSliderThumb::xpaintSliderBody(juce::Graphics& g, int W, int H) const
{
    // Lower-case sizes are the real ones and place the right and bottom edges; W and H are the
    // callers' sizes with a minimum, which keeps the widths and heights computed from them
    // positive.
    const int w = thumbWidth, h = thumbHeight;
    // A frame with a thick top-left and a thin bottom-right edge.
    g.setColour(juce::Colours::darkgrey);
    g.fillRoundedRectangle(0.0f, 0.0f, 4.0f, (float) H, 5.0f);
    g.fillRoundedRectangle(0.0f, 0.0f, (float) W, 4.0f, 5.0f);
    g.fillRoundedRectangle((float) (w - 1), 0.0f, 1.0f, (float) H, 5.0f);
    g.fillRoundedRectangle(0.0f, (float) (h - 1), (float) W, 1.0f, 5.0f);
    // The last argument makes the gradient radial: it spreads from the top left corner and reaches
    // black at the distance of the bottom right one.
    g.setGradientFill(juce::ColourGradient(juce::Colours::darkslategrey, 0.0f, 0.0f, juce::Colours::black, (float) W,
                                           (float) H, true));
    g.fillRoundedRectangle(2.0f, 2.0f, (float) (W - 3), (float) (H - 3), 2.0f);
}

void XControlSliderThumb::xpaintKnob(juce::Graphics& g, bool custom) const
{
    const int w = thumbWidth;
    // With at least 17 pixels, the inner disc, 16 smaller than the outer size, never drops below
    // 1.
    const int W = juce::jmax(w, 17), H = juce::jmax(thumbHeight, 17);
    g.setColour(custom ? railColour : juce::Colours::darkgrey);
    g.fillEllipse(2.0f, 2.0f, (float) (W - 4), (float) (H - 4));
    if (custom)
        g.setColour(knobColour);
    else
        g.setGradientFill(juce::ColourGradient(juce::Colours::darkslategrey, 0.0f, 0.0f, juce::Colours::black,
                                               (float) W, (float) H, true));
    g.fillEllipse(8.0f, 8.0f, (float) (W - 16), (float) (H - 16));
    // The indicator runs over 270 degrees: lower left at position 1, top at 0.5, lower right at 0.
    const int r = (w - 8) / 2;
    // The offset of a quarter of pi turns the range to -45 to 225 degrees. With w = 48, r is 20;
    // position 0.5 gives 90 degrees and the dot's corner (20, 0), so the 8-pixel dot sits centred
    // at the top. The sine is subtracted because y grows downwards.
    const double angle = (double) position * 1.5 * 3.1415927 - 0.7853982;
    g.setColour(juce::Colours::green);
    g.fillEllipse((float) (int) (r * (1.0 + std::cos(angle))), (float) (int) (r * (1.0 - std::sin(angle))), 8.0f,
                  8.0f);
}

void XControlSliderThumb::xpaintPressedCover(juce::Graphics& g) const
{
    const float w = (float) thumbWidth, h = (float) thumbHeight;
    g.setColour(XgetPressedCoverColour());
    if (xisKnob(kind))
        g.fillEllipse(0.0f, 0.0f, w, h);
    else if (kind == XTHUMB_COMPACT_BAR)
        g.fillRect(0.0f, 0.0f, (float) (int) (w * position), h); // the compact dial's value as a bar
    else
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, 2.0f);
}

void XControlSliderThumb::paint(juce::Graphics& g)
{
    const int w = thumbWidth, h = thumbHeight;
    switch (kind)
    {
        case XTHUMB_VERTICAL_SLIDER:
        {
            // The minimum of 14 leaves the white grip line, W - 13 wide, at least 1 pixel.
            const int W = juce::jmax(w, 14), H = juce::jmax(h, 4);
            xpaintSliderBody(g, W, H);
            g.setColour(juce::Colours::white);
            g.fillRoundedRectangle(7.0f, (float) ((h - 3) / 2), (float) (W - 13), 4.0f, 2.0f);
            break;
        }
        case XTHUMB_HORIZONTAL_SLIDER:
        {
            if (h <= 0)
                break;
            const int W = juce::jmax(w, 4), H = juce::jmax(h, 14);
            xpaintSliderBody(g, W, H);
            // A lower handle has no room for the grip line and shows the body alone.
            if (h >= 14)
            {
                g.setColour(juce::Colours::white);
                g.fillRoundedRectangle((float) ((w - 3) / 2), 7.0f, 4.0f, (float) (H - 13), 2.0f);
            }
            break;
        }
        case XTHUMB_ROUND_KNOB: xpaintKnob(g, false); break;
        case XTHUMB_CUSTOM_ROUND_KNOB: xpaintKnob(g, true); break;
        case XTHUMB_LEVEL_BAR:
            g.setColour(juce::Colours::green);
            g.fillRect(0, (int) ((1.0f - position) * (float) (h - 2)), juce::jmax(w, 1), 2);
            break;
        case XTHUMB_COMPACT_BAR: break; // the value shows as text; the bar only while pressed
        case XTHUMB_UP_ARROW:
        case XTHUMB_DOWN_ARROW:
        {
            const juce::Path* arrow = XgetArrowPath();
            // Nothing is drawn for an arrow that has not been given a size yet.
            if (arrow != nullptr && !arrow->isEmpty())
            {
                g.setColour(juce::Colours::darkslategrey);
                g.fillPath(*arrow);
            }
            break;
        }
        case XTHUMB_STEP_1X:
        case XTHUMB_STEP_5X:
        case XTHUMB_STEP_10X:
        {
            g.setColour(selected ? juce::Colours::darkslategrey : juce::Colours::black);
            g.fillRoundedRectangle(0.0f, 0.0f, (float) w, (float) h, 2.0f);
            g.setColour(juce::Colours::white);
            g.setFont(juce::Font((float) (h - 3)));
            const char* text = kind == XTHUMB_STEP_1X ? "1x" : (kind == XTHUMB_STEP_5X ? "5x" : "10x");
            g.drawText(text, 0, 0, juce::jmax(w, 1), juce::jmax(h, 1), juce::Justification::centred, true);
            break;
        }
        case XTHUMB_CUSTOM_VERTICAL_SLIDER:
        case XTHUMB_CUSTOM_HORIZONTAL_SLIDER:
        {
            const int W = juce::jmax(w, 3), H = juce::jmax(h, 3);
            g.setColour(knobColour);
            g.fillRoundedRectangle(0.0f, 0.0f, (float) W, (float) H, 6.0f);
            g.setColour(railColour);
            g.drawRoundedRectangle(1.0f, 1.0f, (float) (W - 2), (float) (H - 2), 6.0f, 1.0f);
            break;
        }
        default:
            XLogger::Xlog(XLOG_ERROR, "XControlSliderThumb->paint: Invalid thumb type!");
            // Leaves the method instead of the switch, so an unknown kind gets no pressed cover
            // either.
            return;
    }
    // Comes last so that the cover lies over the finished handle; for the compact bar it is all
    // that is drawn.
    if (pressed)
        xpaintPressedCover(g);
}
