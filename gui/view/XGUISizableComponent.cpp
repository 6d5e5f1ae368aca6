/*
 * Keeps a view's box in step between its own fields, the sizable model and the JUCE bounds. A
 * press, drag or thumb action does not move the view directly; it goes out to the listeners, and
 * the move comes back through XstartMoveResize, XdragMoveResize and XendMoveResize, in that order,
 * because drags are measured from the box saved at the start. Without a sizable model the view
 * keeps a box but paints nothing. Thumbs are children of the canvas layer, not of the view, so
 * they are placed and removed separately.
 */
#include "gui/view/XGUISizableComponent.h"
#include "gui/view/XGUIConstant.h"
#include "core/XLogger.h"

namespace
{
bool XisTransparent(juce::Colour colour)
{
    return colour == juce::Colours::transparentBlack || colour == juce::Colours::transparentWhite;
}
} // namespace

XGUISizableComponent::XGUISizableComponent(XComponent* boundModel)
    : XGUIComponent(boundModel), positionFromModel(boundModel != nullptr), sizeFromModel(boundModel != nullptr)
{
}

// Thumbs hold a raw pointer back to this view, so they must not outlive it. Deleting a
// juce::Component takes it off its parent, so the canvas layer needs no call here.
XGUISizableComponent::~XGUISizableComponent()
{
    for (int k = 3; k >= 0; --k)
        thumbs[k].reset();
}

XSizableComponent* XGUISizableComponent::xsizableModel() const
{
    return dynamic_cast<XSizableComponent*>(model);
}

void XGUISizableComponent::xresolveColours(const XSizableComponent& sizable)
{
    juce::String body, border, text;
    sizable.XgetComponentColourName(body, border, text);
    bodyColour = XComponent::XresolveColourName(body, XGUIConstant::C_componentDefaultBodyColour);
    borderColour = XComponent::XresolveColourName(border, XGUIConstant::C_componentDefaultBorderColour);
    textColour = XComponent::XresolveColourName(text, XGUIConstant::C_componentDefaultTextColour);
}

// Copies all four values even when only one has changed, so x, y, width and height must be settled
// first, or a stale one overwrites the model.
void XGUISizableComponent::xwriteBoxToModel(XSizableComponent& sizable)
{
    sizable.x = x;
    sizable.y = y;
    sizable.width = width;
    sizable.height = height;
}

void XGUISizableComponent::XobjectInitialize()
{
    setEnabled(true);
    setVisible(true);
    bodyColour = XGUIConstant::C_componentDefaultBodyColour;
    borderColour = XGUIConstant::C_componentDefaultBorderColour;
    textColour = XGUIConstant::C_componentDefaultTextColour;
    moving = false;
    startX = startY = startWidth = startHeight = 0;
    // Raises the limits to at least 10 but keeps a larger one set earlier: 4 becomes 10, 80 stays
    // 80.
    minimumWidth = juce::jmax(minimumWidth, 10);
    minimumHeight = juce::jmax(minimumHeight, 10);
    devicePaint = false;
    gradientFill = false;
    baseColour = XGUIConstant::C_componentDefaultBaseColour;
    gradientSideColour = XGUIConstant::C_componentDefaultGradientSideColour;

    if (auto* sizable = xsizableModel())
    {
        x = sizable->x;
        y = sizable->y;
        width = juce::jmax(minimumWidth, sizable->width);
        height = juce::jmax(minimumHeight, sizable->height);
        // A model below the minimum is corrected at once: with a minimum of 10, a model 4 wide and
        // 50 high becomes 10 by 50. x and y were read above, so they go back unchanged.
        if (sizable->width < minimumWidth || sizable->height < minimumHeight)
            xwriteBoxToModel(*sizable);
        xresolveColours(*sizable);
    }
    else
    {
        x = y = 0;
        width = minimumWidth;
        height = minimumHeight;
    }
    for (int k = 3; k >= 0; --k)
        thumbs[k].reset();
    XGUIComponent::XobjectInitialize();
}

// The two flags are tested separately, so a view can follow the model in size alone or in position
// alone. The JUCE bounds stay as they are until XinstantiateGUIChildObject or XrefreshGUIObject
// applies the fields.
void XGUISizableComponent::XobtainDataFromModel()
{
    auto* sizable = xsizableModel();
    if (sizable == nullptr)
        return;
    if (sizeFromModel)
    {
        width = sizable->width;
        height = sizable->height;
    }
    if (positionFromModel)
    {
        x = sizable->x;
        y = sizable->y;
    }
    width = juce::jmax(width, minimumWidth);
    height = juce::jmax(height, minimumHeight);
    xresolveColours(*sizable);
    if (sizeFromModel && (sizable->width != width || sizable->height != height))
        xwriteBoxToModel(*sizable);
}

void XGUISizableComponent::XupdateToDataModel()
{
    if (auto* sizable = xsizableModel())
        xwriteBoxToModel(*sizable);
}

// ------------------------------------------------------------------------------------------------
// Requests to the displays

void XGUISizableComponent::XtriggerContainerAutoSelectNewComponent(bool on)
{
    listeners.call([on](XGUIComponentListener& l) { l.XguiAutoSelectNewlyCreatedComponentRequestHandler(on); });
}

void XGUISizableComponent::XtriggerContainerMultiObjectUndo(bool start)
{
    listeners.call([start](XGUIComponentListener& l) { l.XguiContainerMultiObjectUndo(start); });
}

void XGUISizableComponent::XtriggerContainerSelect()
{
    listeners.call([this](XGUIComponentListener& l) { l.XguiComponentSingleSelectRequestHandler(this); });
}

void XGUISizableComponent::XtriggerContainerToggleSelect()
{
    listeners.call([this](XGUIComponentListener& l) { l.XguiComponentToggleSelectRequestHandler(this); });
}

void XGUISizableComponent::XtriggerContainerStartMultipleSelect()
{
    listeners.call([](XGUIComponentListener& l) { l.XguiStartSelectRequestHandler(); });
}

void XGUISizableComponent::XtriggerContainerMulitpleSelect()
{
    listeners.call([this](XGUIComponentListener& l) { l.XguiComponentMultipleSelectRequestHandler(this); });
}

void XGUISizableComponent::XtriggerContainerEndMultipleSelect()
{
    listeners.call([](XGUIComponentListener& l) { l.XguiEndSelectRequestHandler(); });
}

void XGUISizableComponent::XtriggerContainerDeSelect()
{
    listeners.call([this](XGUIComponentListener& l) { l.XguiComponentDeSelectRequestHandler(this); });
}

// ------------------------------------------------------------------------------------------------
// Life in the display

XComponent* XGUISizableComponent::XgetGUIContainerComponent()
{
    // A parent that is no XComponent leaves null, and the next call tries again. Once one is
    // found, a later change of parent is not noticed here.
    if (container == nullptr)
        container = dynamic_cast<XComponent*>(parent);
    return container;
}

void XGUISizableComponent::XinstantiateGUIChildObject()
{
    XobtainDataFromModel();
    setBounds(x, y, width, height);
}

// Thumbs sit on the canvas layer, so taking the view away would leave them behind without this
// call.
void XGUISizableComponent::XunInstantiateGUIChildObject()
{
    xsetThumbVisible(false);
}

// Applies the fields only; after a change in the model, XobtainDataFromModel has to run first. The
// thumbs do not follow the view's bounds, so they are moved as well.
void XGUISizableComponent::XrefreshGUIObject()
{
    setBounds(x, y, width, height);
    xupdateThumbPosition();
    repaint();
}

void XGUISizableComponent::XsetSelectState(bool selected)
{
    // A repeated state would otherwise delete and rebuild all four thumbs.
    if (selected == selectState)
        return;
    selectState = selected;
    xsetThumbVisible(selected);
    setMouseCursor(selected ? juce::MouseCursor::UpDownLeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void XGUISizableComponent::XsetPresetHighlightState(bool highlighted)
{
    if (highlighted == presetHighlight)
        return;
    presetHighlight = highlighted;
    repaint();
}

void XGUISizableComponent::Xset3rdPartyControlHighlightState(bool highlighted)
{
    if (highlighted == thirdPartyControlHighlight)
        return;
    thirdPartyControlHighlight = highlighted;
    repaint();
}

// ------------------------------------------------------------------------------------------------
// Selection, move and resize, driven by the display

void XGUISizableComponent::XcalculateBoundingBox(int& minX, int& minY, int& maxX, int& maxY, int& growW, int& growH,
                                                 int& shrinkW, int& shrinkH)
{
    minX = juce::jmin(minX, x);
    maxX = juce::jmax(maxX, x + width);
    minY = juce::jmin(minY, y);
    maxY = juce::jmax(maxY, y + height);
    growW = juce::jmax(growW, maximumWidth - width);
    growH = juce::jmax(growH, maximumHeight - height);
    // For a view above its minimum these are negative, and the largest is the tightest limit:
    // widths 50 and 30 with a minimum of 10 give -40 and -20, so shrinkW becomes -20. The caller's
    // starting value takes part in the comparison too.
    shrinkW = juce::jmax(shrinkW, minimumWidth - width);
    shrinkH = juce::jmax(shrinkH, minimumHeight - height);
}

// Needs an ordered rectangle, with left not beyond right and top not beyond bottom. A hit also
// sends the select request to the listeners, so this is more than a test.
bool XGUISizableComponent::XcheckMultipleSelect(int left, int top, int right, int bottom, bool fullyInside)
{
    const int r = x + width, b = y + height;
    bool hit = x >= left && r <= right && y >= top && b <= bottom;
    if (!hit && !fullyInside)
    {
        const auto within = [](int v, int from, int to) { return v >= from && v <= to; };
        // A partial overlap has at least one selection edge running through the view, so testing
        // edges is enough. A view 10 to 20 across and 0 to 100 down, with a selection of 0 to 50
        // by 40 to 60, fails the first clause but passes the second through the top edge at 40.
        // Limits are inclusive, so touching counts.
        hit = ((within(left, x, r) || within(right, x, r)) && y <= bottom && b >= top)
              || ((within(top, y, b) || within(bottom, y, b)) && x <= right && r >= left);
    }
    if (hit)
        listeners.call([this](XGUIComponentListener& l) { l.XguiComponentMultipleSelectRequestHandler(this); });
    return hit;
}

void XGUISizableComponent::XstartMoveResize()
{
    auto* sizable = xsizableModel();
    const auto read = [sizable](int XSizableComponent::*member, const char* what) {
        if (sizable != nullptr)
            return sizable->*member;
        XLogger::Xlog(XLOG_ERROR, juce::String("XGUISizableComponent->") + what + " : Null data model");
        return 0;
    };
    if (positionFromModel)
    {
        startX = read(&XSizableComponent::x, "XgetComponentX");
        startY = read(&XSizableComponent::y, "XgetComponentY");
    }
    else
    {
        startX = x;
        startY = y;
    }
    if (sizeFromModel)
    {
        startWidth = juce::jmax(read(&XSizableComponent::width, "XgetComponentWidth"), minimumWidth);
        startHeight = juce::jmax(read(&XSizableComponent::height, "XgetComponentHeight"), minimumHeight);
    }
    else
    {
        startWidth = width;
        startHeight = height;
    }
    // Hidden, not deleted: the thumb under the pointer has to live on to deliver its drags and its
    // release.
    for (auto& thumb : thumbs)
        if (thumb != nullptr)
            thumb->setVisible(false);
    moving = true;
}

// The distances are totals since the press, not steps: with startX 100, calls with dx 5 and then 8
// give 105 and then 108.
void XGUISizableComponent::XdragMoveResize(int dx, int dy, int dw, int dh, bool apply)
{
    if (!apply)
        return;
    x = startX + dx;
    y = startY + dy;
    width = juce::jmax(startWidth + dw, minimumWidth);
    height = juce::jmax(startHeight + dh, minimumHeight);
    if (positionFromModel)
    {
        auto* sizable = xsizableModel();
        if (sizable == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XGUISizableComponent->XsetComponentSizeAndPosition : Null data model");
            return;
        }
        xwriteBoxToModel(*sizable);
    }
    setBounds(x, y, width, height);
}

void XGUISizableComponent::XendMoveResize()
{
    // Compared before the start values are cleared below, or nearly any box would count as
    // changed. A click that moves nothing, or a drag back to where it began, sends no modified
    // state.
    if (auto* sizable = xsizableModel())
        if (x != startX || y != startY || width != startWidth || height != startHeight)
            sizable->XpropagateParentModifiedState(true);
    moving = false;
    startX = startY = startWidth = startHeight = 0;
    for (auto& thumb : thumbs)
        if (thumb != nullptr)
            thumb->setVisible(true);
    xupdateThumbPosition();
    repaint();
    XupdateToDataModel();
}

// Press and release go out without naming a view or thumb; only a drag is worked out below.
void XGUISizableComponent::XperformThumbAction(DormekThumbType kind, DormekThumbAction action, double dx, double dy,
                                               int)
{
    switch (action)
    {
        case XTHUMB_PRESS:
            listeners.call([](XGUIComponentListener& l) { l.XguiComponentStartMoveResizeRequestHandler(); });
            return;
        case XTHUMB_RELEASE:
            listeners.call([](XGUIComponentListener& l) { l.XguiComponentEndMoveResizeRequestHandler(); });
            return;
        case XTHUMB_DRAG:
            break;
        default:
            XLogger::Xlog(XLOG_ERROR,
                          "XGUISizableComponent->XperformThumbAction : Invalid Thumb action:" + juce::String((int) action));
            return;
    }
    const int ix = (int) dx, iy = (int) dy;
    int mx = 0, my = 0, dw = 0, dh = 0;
    switch (kind)
    {
        // The corner opposite the dragged one must stay in place, so a left or top corner moves
        // the origin and changes the size by the opposite amount. Top-left dragged 10 to the right
        // on a box at x 100, width 50 gives x 110, width 40: the right edge stays at 150.
        case XTHUMB_TOP_LEFT: mx = ix; my = iy; dw = -ix; dh = -iy; break;
        case XTHUMB_TOP_RIGHT: my = iy; dw = ix; dh = -iy; break;
        case XTHUMB_BOTTOM_LEFT: mx = ix; dw = -ix; dh = iy; break;
        case XTHUMB_BOTTOM_RIGHT: dw = ix; dh = iy; break;
        default:
            XLogger::Xlog(XLOG_ERROR,
                          "XGUISizableComponent->XperformThumbAction : Invalid Thumb type:" + juce::String((int) kind));
            return;
    }
    listeners.call([=](XGUIComponentListener& l) { l.XguiComponentDragRequestHandler(mx, my, dw, dh); });
}

void XGUISizableComponent::XperformControlThumbAction(DormekControlSelectThumbAction, const juce::MouseEvent&) {}

// ------------------------------------------------------------------------------------------------
// Thumbs

void XGUISizableComponent::xupdateThumbPosition()
{
    // In canvas coordinates, hence x and y rather than 0. The far thumbs lie just inside the edge:
    // x 100 and width 50 put them at 142, and their 8 pixels end at 150.
    const juce::Point<int> corners[4] = { { x, y },
                                          { x + width - C_thumbOffset, y },
                                          { x, y + height - C_thumbOffset },
                                          { x + width - C_thumbOffset, y + height - C_thumbOffset } };
    for (int k = 0; k < 4; ++k)
        if (thumbs[k] != nullptr)
            thumbs[k]->setBounds(corners[k].x, corners[k].y, thumbs[k]->XgetWidth(), thumbs[k]->XgetHeight());
}

void XGUISizableComponent::xsetThumbVisible(bool visible)
{
    auto* host = dynamic_cast<XGUIThumbHost*>(XgetGUIContainerComponent());
    juce::Component* layer = host != nullptr ? host->XgetThumbLayer() : nullptr;
    if (layer == nullptr)
        return; // only an editing canvas shows thumbs; pages never do
    // Old thumbs go in either case, so a second call with true does not stack handles. The loop
    // counter doubles as the thumb kind, so the corners in xupdateThumbPosition must keep the same
    // order.
    for (int k = 0; k < 4; ++k)
    {
        if (thumbs[k] != nullptr)
            layer->removeChildComponent(thumbs[k].get());
        thumbs[k].reset();
        if (visible)
        {
            thumbs[k] = std::make_unique<XGUIThumb>((DormekThumbType) k, juce::Colours::red, C_thumbOffset, C_thumbOffset,
                                                    this);
            layer->addAndMakeVisible(thumbs[k].get());
        }
    }
    xupdateThumbPosition();
}

// ------------------------------------------------------------------------------------------------
// Painting

void XGUISizableComponent::paint(juce::Graphics& g)
{
    auto* sizable = xsizableModel();
    if (sizable == nullptr)
        return;
    const auto clip = g.getClipBounds();
    const int cx = clip.getX(), cy = clip.getY(), cw = clip.getWidth(), ch = clip.getHeight();
    paintCursor = 0;
    if (sizeFromModel)
    {
        width = juce::jmax(sizable->width, minimumWidth);
        height = juce::jmax(sizable->height, minimumHeight);
    }
    const int edge = C_cornerSize;
    // True when the area to repaint reaches into a corner square. In a view 100 by 40, a clip at
    // (20, 10) of 30 by 10 ends at x 50 and y 20, short of 95 and 35, so it is false.
    const bool corner = (cx < edge && cy < edge) || (cx < edge && cy + ch > height - edge)
                        || (cx + cw > width - edge && cy < edge) || (cx + cw > width - edge && cy + ch > height - edge);
    const juce::Rectangle<float> whole(0.0f, 0.0f, (float) width, (float) height);

    if (!XisTransparent(baseColour))
    {
        if (gradientFill)
            g.setGradientFill(juce::ColourGradient(baseColour, (float) (width / 2), (float) (height / 2),
                                                   gradientSideColour, 0.0f, (float) height, true));
        else
            g.setColour(baseColour);
        // Away from the corners a plain fill of the clip gives the same pixels as the rounded
        // body. This holds because the radius of 5 does not exceed C_cornerSize; a larger radius
        // needs larger squares.
        if (corner)
            g.fillRoundedRectangle(whole, 5.0f);
        else
            g.fillRect(clip);
    }
    // Selection wins over the preset highlight. The stroke is 5 wide and centred on the edge, so
    // its outer half falls outside the view.
    if (corner && (selectState || presetHighlight))
    {
        g.setColour(selectState ? juce::Colours::orange : juce::Colours::red);
        g.drawRoundedRectangle(whole, 5.0f, 5.0f);
        return;
    }
    // A strip along one side may miss all the corners and still need its piece of border; a clip
    // wholly inside needs none.
    const bool edgeTouched = cx <= 0 || cy <= 0 || cx + cw >= width || cy + ch >= height;
    if (!XisTransparent(borderColour) && (corner || edgeTouched))
    {
        g.setColour(borderColour);
        g.drawRoundedRectangle(1.0f, 1.0f, (float) (width - 2), (float) (height - 2), 3.0f, 1.0f);
    }
}

void XGUISizableComponent::resized() {}

// ------------------------------------------------------------------------------------------------
// Mouse

void XGUISizableComponent::XpopupMenuCallback(int result, XGUISizableComponent* view)
{
    if (view != nullptr)
        view->XperformPopupAction(result);
}

// The selection request goes out before the start request, because the display moves the whole
// selection and this press may change what belongs to it.
void XGUISizableComponent::xeditMouseDownDefault(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        listeners.call([this](XGUIComponentListener& l) { l.XguiComponentSingleSelectRequestHandler(this); });
        juce::PopupMenu menu;
        // False means no menu. The menu is asynchronous and the view can be deleted while it is
        // open, so the callback holds a weak reference, which then gives null.
        if (XpreparePopup(&menu))
        {
            juce::WeakReference<XGUISizableComponent> weak(this);
            menu.showMenuAsync(juce::PopupMenu::Options(), [weak](int result) {
                XpopupMenuCallback(result, weak.get());
            });
        }
        return;
    }
    if (!e.mods.isLeftButtonDown())
        return;
    if (e.mods.isCtrlDown() || e.mods.isCommandDown())
        listeners.call([this](XGUIComponentListener& l) { l.XguiComponentToggleSelectRequestHandler(this); });
    else
        listeners.call([this](XGUIComponentListener& l) { l.XguiComponentSingleSelectRequestHandler(this); });
    listeners.call([](XGUIComponentListener& l) { l.XguiComponentStartMoveResizeRequestHandler(); });
}

// Both positions are in the view's current coordinates, so their difference stays the distance
// since the press even while the view moves along.
void XGUISizableComponent::xsendDragRequest(const juce::MouseEvent& e)
{
    const auto d = e.position - e.mouseDownPosition;
    const int dx = juce::roundToInt(d.x), dy = juce::roundToInt(d.y);
    listeners.call([dx, dy](XGUIComponentListener& l) { l.XguiComponentDragRequestHandler(dx, dy, 0, 0); });
}

void XGUISizableComponent::mouseDown(const juce::MouseEvent& e)
{
    xeditMouseDownDefault(e);
}

// In a mouseUp, JUCE still reports the button being released as down, so this test picks out the
// left one and matches the start sent on its press.
void XGUISizableComponent::mouseUp(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        listeners.call([](XGUIComponentListener& l) { l.XguiComponentEndMoveResizeRequestHandler(); });
}

void XGUISizableComponent::mouseDoubleClick(const juce::MouseEvent&)
{
    listeners.call([this](XGUIComponentListener& l) { l.XguiComponentDoubleClickRequestHandler(this); });
}

void XGUISizableComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        xsendDragRequest(e);
}

// ------------------------------------------------------------------------------------------------
// Thumb

XGUIThumb::XGUIThumb(DormekThumbType thumbKind, juce::Colour fill, int w, int h, XGUIComponent* thumbOwner)
    : kind(thumbKind), owner(thumbOwner), colour(fill), thumbWidth(w), thumbHeight(h)
{
    setFill(juce::FillType(colour));
    setAlwaysOnTop(true);
    // A JUCE Drawable ignores the mouse by default; without this the handle would never get a
    // press.
    setInterceptsMouseClicks(true, true);
    setRectangle(juce::Parallelogram<float>(juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h)));
    setMouseCursor(XcursorFor(kind));
}

juce::MouseCursor::StandardCursorType XGUIThumb::XcursorFor(DormekThumbType thumbKind)
{
    switch (thumbKind)
    {
        case XTHUMB_TOP_LEFT: return juce::MouseCursor::TopLeftCornerResizeCursor;
        case XTHUMB_TOP_RIGHT: return juce::MouseCursor::TopRightCornerResizeCursor;
        case XTHUMB_BOTTOM_LEFT: return juce::MouseCursor::BottomLeftCornerResizeCursor;
        case XTHUMB_BOTTOM_RIGHT: return juce::MouseCursor::BottomRightCornerResizeCursor;
        case XTHUMB_HORIZONTAL: return juce::MouseCursor::LeftRightResizeCursor;
        case XTHUMB_VERTICAL: return juce::MouseCursor::UpDownResizeCursor;
        case XTHUMB_FREE_MOVE: return juce::MouseCursor::UpDownLeftRightResizeCursor;
        case XTHUMB_POINTER: return juce::MouseCursor::PointingHandCursor;
        default: break;
    }
    return juce::MouseCursor::NormalCursor;
}

void XGUIThumb::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && owner != nullptr)
        owner->XperformThumbAction(kind, XTHUMB_PRESS, 0.0, 0.0, index);
}

void XGUIThumb::mouseDrag(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || owner == nullptr)
        return;
    // Measured from the press, as XdragMoveResize expects, and rounded, so 2.6 pixels count as 3.
    const auto d = e.position - e.mouseDownPosition;
    owner->XperformThumbAction(kind, XTHUMB_DRAG, (double) juce::roundToInt(d.x), (double) juce::roundToInt(d.y), index);
}

void XGUIThumb::mouseUp(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && owner != nullptr)
        owner->XperformThumbAction(kind, XTHUMB_RELEASE, 0.0, 0.0, index);
}
