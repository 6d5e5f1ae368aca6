#pragma once
// The rectangular view of a model that has a position and a size: drawing items, widgets, module,
// device and system blocks build on it. It keeps its rectangle in step with the model, resolves
// the model's colour names, paints a rounded body with border and highlight, shows four corner
// thumbs on an editing canvas while selected, and turns presses, drags and thumb actions into
// requests to its display, which moves or resizes the whole selection and calls back into each
// selected view. XGUIThumb is the handle. Owned by its display; message thread only.

#include "gui/view/XGUIComponent.h"
#include "model/component/XSizableComponent.h"

class XGUIThumb;

/** A display whose views show their corner thumbs (the editing canvas): thumbs go onto its layer. */
class XGUIThumbHost
{
public:
    virtual ~XGUIThumbHost() = default;
    /** The component the thumbs are added to, in the coordinates of the views. */
    virtual juce::Component* XgetThumbLayer() = 0;
};

/** The events a control view's select thumb passes in: 0 release, 1 press, 2 double click, 3 drag. */
enum DormekControlSelectThumbAction
{
    XCONTROL_THUMB_RELEASE = 0,
    XCONTROL_THUMB_PRESS = 1,
    XCONTROL_THUMB_DOUBLE_CLICK = 2,
    XCONTROL_THUMB_DRAG = 3,
};

class XGUISizableComponent : public XGUIComponent, public juce::Component, public juce::SettableTooltipClient
{
public:
    /** Offset of the far thumbs from the far edges, whatever the thumbs' size. */
    static constexpr int C_thumbOffset = 8;
    /** Corner squares of this size decide whether a repaint draws the rounded outline. */
    static constexpr int C_cornerSize = 5;

    explicit XGUISizableComponent(XComponent* model);
    ~XGUISizableComponent() override;

    void XobjectInitialize() override;

    void XtriggerContainerAutoSelectNewComponent(bool on) override;
    void XtriggerContainerMultiObjectUndo(bool start) override;
    void XtriggerContainerSelect() override;
    void XtriggerContainerToggleSelect() override;
    void XtriggerContainerStartMultipleSelect() override;
    void XtriggerContainerMulitpleSelect() override;
    void XtriggerContainerEndMultipleSelect() override;
    void XtriggerContainerDeSelect() override;
    void XinstantiateGUIChildObject() override;
    void XunInstantiateGUIChildObject() override;
    void XrefreshGUIObject() override;
    /** The cached display, else the parent as a component (cached once found). */
    XComponent* XgetGUIContainerComponent() override;
    void XsetSelectState(bool selected) override;
    void XsetPresetHighlightState(bool highlighted) override;
    void Xset3rdPartyControlHighlightState(bool highlighted) override;
    void XcalculateBoundingBox(int& minX, int& minY, int& maxX, int& maxY, int& growW, int& growH, int& shrinkW,
                               int& shrinkH) override;
    bool XcheckMultipleSelect(int left, int top, int right, int bottom, bool fullyInside) override;
    void XstartMoveResize() override;
    void XendMoveResize() override;
    void XdragMoveResize(int dx, int dy, int dw, int dh, bool apply) override;
    void XperformThumbAction(DormekThumbType kind, DormekThumbAction action, double dx, double dy, int index) override;
    /** With a sizable model: x, y, width and height into the model. */
    void XupdateToDataModel() override;
    void XobtainDataFromModel() override;

    /** Events of a control view's select thumb; nothing at this level. */
    virtual void XperformControlThumbAction(DormekControlSelectThumbAction action, const juce::MouseEvent& e);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

    /** The asynchronous pop-up menu closed: the view's XperformPopupAction, unless it is gone. */
    static void XpopupMenuCallback(int result, XGUISizableComponent* view);

    juce::Rectangle<int> XgetBox() const { return { x, y, width, height }; }
    bool XisMoving() const { return moving; }
    /** The thumb of a corner kind (0 to 3) while shown, else null. */
    XGUIThumb* XgetThumb(int kind) const { return kind >= 0 && kind < 4 ? thumbs[kind].get() : nullptr; }

protected:
    /** Moves the existing thumbs to their corners. */
    void xupdateThumbPosition();
    /** Makes (true) or removes (false) the four thumbs; only on an editing canvas. */
    void xsetThumbVisible(bool visible);
    /** The model when it is sizable, else null. */
    XSizableComponent* xsizableModel() const;
    /** The edit press: select (or toggle with Ctrl or Command) and start a move, or with the right
        button select and open the pop-up menu. */
    void xeditMouseDownDefault(const juce::MouseEvent& e);
    /** Every listener asked to drag by the pointer's distance from the press. */
    void xsendDragRequest(const juce::MouseEvent& e);

    bool positionFromModel = false;
    bool sizeFromModel = false;
    int x = 0, y = 0, width = 0, height = 0;
    int baseMinimumWidth = 10, baseMinimumHeight = 10;
    int minimumWidth = 10, maximumWidth = 2000;
    int minimumHeight = 10, maximumHeight = 2000;
    int extraHeight = 0;
    bool devicePaint = false;
    bool gradientFill = false;
    juce::Colour baseColour, borderColour, gradientSideColour;
    int paintCursor = 0;
    bool moving = false;
    juce::Colour bodyColour, textColour;
    int startX = 0, startY = 0, startWidth = 0, startHeight = 0;
    /** Top-left, top-right, bottom-left, bottom-right; null while not shown. */
    std::unique_ptr<XGUIThumb> thumbs[4];

private:
    void xresolveColours(const XSizableComponent& sizable);
    void xwriteBoxToModel(XSizableComponent& sizable);

    JUCE_DECLARE_WEAK_REFERENCEABLE(XGUISizableComponent)
    JUCE_DECLARE_NON_COPYABLE(XGUISizableComponent)
};

/** A small filled rectangle that forwards its press, drag and release (left button) to its owner
    view. Owned by the view; lives on the view's canvas. */
class XGUIThumb : public juce::DrawableRectangle
{
public:
    XGUIThumb(DormekThumbType kind, juce::Colour colour, int width, int height, XGUIComponent* owner);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    DormekThumbType XgetKind() const { return kind; }
    int XgetWidth() const { return thumbWidth; }
    int XgetHeight() const { return thumbHeight; }
    /** −1 unless the owner numbers several handles of one kind. */
    int index = -1;

    /** The cursor a thumb of the kind shows. */
    static juce::MouseCursor::StandardCursorType XcursorFor(DormekThumbType kind);

private:
    const DormekThumbType kind;
    XGUIComponent* const owner; // not owned; owns the thumb
    const juce::Colour colour;
    const int thumbWidth, thumbHeight;
};
