#pragma once
// The grips of a dial view: slider thumbs, round knobs, the level bar of the text dial, the bar of
// the compact dial, the up and down arrows and the x1, x5 and x10 step buttons. A grip draws
// itself from its kind, its size, its position (0 to 1) and two colours, and reports presses,
// drags and releases to its owner's XperformThumbAction; it never computes a value. After the
// first drag report of a press, drags go through the mouse-move filter, so the owner sees at most
// one every 40 ms; a double press makes a drag finer. Owned by its dial view; message thread only.

#include "gui/toolkit/XMouseMoveEventFilter.h"
#include "gui/view/XGUISizableComponent.h"

class XControlSliderThumb : public XMouseFilterEventListener, public juce::DrawableRectangle
{
public:
    /** Modifier value of a press with Shift held (1 without). */
    static constexpr int C_shiftModifier = 100;

    /** Takes clicks on itself; buffered drawing, arrow path and cursor by kind; the stop cursor
        when non-controllable. An unknown kind is logged and gets no cursor. The owner may be null. */
    XControlSliderThumb(DormekThumbType kind, XGUIComponent* owner, bool nonControllable);
    /** Leaves the mouse-move filter (the listener base does) and deletes the paths. */
    ~XControlSliderThumb() override;

    /** Stores the drawing size and rebuilds the arrow triangle; neither moves nor resizes. */
    void XsetSize(int w, int h);
    /** Places the grip with its top-left corner at (x, y) and its stored size. */
    void XplaceAt(int x, int y);
    /** True: presses and drags are ignored and the stop cursor shows; false: the kind's cursor
        (and buffered drawing) again. */
    void XsetNonControllable(bool on);

    DormekThumbType XgetKind() const { return kind; }
    int XgetWidth() const { return thumbWidth; }
    int XgetHeight() const { return thumbHeight; }
    bool XisNonControllable() const { return nonControllable; }
    bool XisPressed() const { return pressed; }
    int XgetFineFactor() const { return fineFactor; }
    const juce::Path* XgetArrowPath() const { return kind == XTHUMB_UP_ARROW ? upArrow.get() : downArrow.get(); }
    /** The cover painted while pressed: pink for factor 1, light red up to 8, red above. */
    juce::Colour XgetPressedCoverColour() const;

    /** Drag reports of the filter (type 3) go to the owner as action 2, divided by the factor. */
    void XmouseFilterEventHandler(DormekMouseEventType type, int a, int b, int c, int d) override;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    /** Knobs take only points inside their circle; other kinds every point. */
    bool hitTest(int x, int y) override;
    /** Keeps the place the owner gave: a drawable would shrink itself to its (empty) shape whenever
        the page it lies on moves into a window, leaving knobs, bars and arrows with no area to draw
        or touch. */
    void parentHierarchyChanged() override {}

    /** Fraction drawn by knobs and bars, set by the owner (0 at the top of the knob's travel). */
    float position = 0.0f;
    /** Step button shown as the chosen one, set by the owner. */
    bool selected = false;
    juce::Colour knobColour = juce::Colours::darkgrey;
    juce::Colour railColour = juce::Colours::white;

private:
    /** The kind's cursor (and buffered drawing); false for an unknown kind. */
    bool xapplyKindCursor();
    /** Ctrl or Command held on a thumb whose owner is a sizable view: the event goes there. */
    bool xpassToOwnerView(const juce::MouseEvent& e, DormekControlSelectThumbAction action);
    void xpaintKnob(juce::Graphics& g, bool custom) const;
    void xpaintSliderBody(juce::Graphics& g, int w, int h) const;
    void xpaintPressedCover(juce::Graphics& g) const;

    const DormekThumbType kind;
    XGUIComponent* const owner; // not owned; owns the thumb
    bool nonControllable;
    int thumbWidth = 0;
    int thumbHeight = 0;
    bool pressed = false;
    bool firstDrag = false;
    std::unique_ptr<juce::Path> upArrow;
    std::unique_ptr<juce::Path> downArrow;
    int fineFactor = 1;

    JUCE_DECLARE_NON_COPYABLE(XControlSliderThumb)
};
