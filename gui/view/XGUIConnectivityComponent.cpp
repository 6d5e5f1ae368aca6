/*
 * Draws a block with a name bar and its connection points, and keeps the point views in step with
 * the model's point arrays. On a model change XobtainDataFromModel reconciles each side, updates
 * counts and minimum size, then adds and lays out the views and moves their links. Views, model
 * points and labels are matched by index, so missing views are kept as null entries during a
 * rebuild. The block owns the point views, listens to them and passes their requests on to the
 * displays. Further methods give link ends their positions, attach and detach links, and search
 * for free routing channels.
 */
#include "gui/view/XGUIConnectivityComponent.h"
#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUILink.h"
#include "model/component/XConnectivityComponent.h"
#include "model/component/XNamedComponent.h"

namespace
{
/** Label entries of the editing items. */
constexpr int C_copyText = 87, C_deleteText = 89, C_moveToTopText = 438, C_moveToBackText = 439;
} // namespace

// ------------------------------------------------------------------------------------------------
// Name bar

XGUINamedComponent::XGUINamedComponent(XComponent* model) : XGUISizableComponent(model) {}

// paintCursor carries the next free y from one paint level to the next: this method adds the room
// for icon and name, and the connectivity paint then adds its points.
void XGUINamedComponent::paint(juce::Graphics& g)
{
    XGUISizableComponent::paint(g);
    auto* named = dynamic_cast<XNamedComponent*>(model);
    if (named == nullptr)
        return;
    const int W = width, H = height, iw = imageWidth, ih = imageHeight;
    const bool icon = !moving && image.isValid();
    // A block wider than the icon plus 2 shows it centred at full size; a narrower one scales it
    // to W - 2 in proportion. An icon of 60 by 30 in a block 42 wide becomes 40 wide and 40 * 30 /
    // 60 = 20 high. The test of iw prevents a division by zero.
    auto drawIcon = [&](int iy)
    {
        if (W > iw + 2)
            g.drawImage(image, (W - iw) / 2, iy, iw, ih, 0, 0, iw, ih, false);
        else if (iw > 0)
            g.drawImage(image, 1, iy, W - 2, (W - 2) * ih / iw, 0, 0, iw, ih, false);
    };
    // Icons up to 15 pixels high are drawn before the name bar, taller ones after it; the taller
    // case and the case without an icon only leave a gap of 2 here.
    if (!icon)
        paintCursor += 2;
    else if (ih <= 15)
    {
        drawIcon(3);
        paintCursor += ih + 3;
    }
    else
        paintCursor += 2;

    // Placement 1 is a bar across the block, 2 a strip at the left edge, 3 one at the right edge.
    // Other values leave the rectangle empty, so no name is drawn.
    juce::Rectangle<float> bar;
    if (namePlacement == 1)
        bar = { 3.0f, (float) paintCursor, (float) (W - 6), 15.0f };
    else if (namePlacement == 2)
        bar = { 3.0f, 3.0f, 15.0f, (float) (H - 6) };
    else if (namePlacement == 3)
        bar = { (float) (W - 18), 3.0f, 15.0f, (float) (H - 6) };
    if (!bar.isEmpty())
    {
        g.setColour(bodyColour);
        g.fillRoundedRectangle(bar, 5.0f);
        g.setColour(textColour);
        g.setFont(15.0f);
        g.drawText(named->name, bar, juce::Justification::centred, true);
        if (namePlacement == 1)
            paintCursor += 15;
    }
    if (icon && ih >= 16)
    {
        drawIcon(18);
        paintCursor += ih + 3;
    }
}

// ------------------------------------------------------------------------------------------------
// Life

XGUIConnectivityComponent::XGUIConnectivityComponent(XComponent* model) : XGUINamedComponent(model) {}

XGUIConnectivityComponent::~XGUIConnectivityComponent()
{
    // The arrays hold plain pointers that this view owns, so the views are deleted by hand;
    // deleting a null entry does nothing.
    for (auto* side : { &inputPoints, &outputPoints })
    {
        for (auto* point : *side)
            delete point;
        side->clear();
    }
}

// Makes the view whose class is given by the point's own GUI object ID. Null means that there is
// no ID or that the factory did not deliver a point view; callers treat it as a missing view.
XGUIIO* XGUIConnectivityComponent::xcreatePointView(XIO* point)
{
    if (point == nullptr || point->guiObjectID == XBaseObject::C_noObjectID)
        return nullptr;
    XBaseObject* made = XBaseObject::XcreateObject(point->guiObjectID, this, point);
    auto* view = dynamic_cast<XGUIIO*>(made);
    if (view == nullptr)
    {
        delete made;
        return nullptr;
    }
    view->pointStyle = pointStyle;
    // Styles 1 and 2 replace the view's own size, other styles keep it. Layout later reads
    // pointWidth and pointHeight, so these fields and the component's size are set together.
    if (pointStyle == 1)
        view->pointWidth = 12, view->pointHeight = 20;
    else if (pointStyle == 2)
        view->pointWidth = 20, view->pointHeight = 12;
    view->setSize(view->pointWidth, view->pointHeight);
    return view;
}

void XGUIConnectivityComponent::XobjectInitialize()
{
    highlightedInputCount = highlightedOutputCount = 0;
    auto* connectivity = dynamic_cast<XConnectivityComponent*>(model);
    // A side set to 0 counts as having no points, whatever the model holds. Sides and point style
    // must therefore be set before this runs.
    inputCount = connectivity != nullptr && inputSide != 0 ? connectivity->numInputPoints : 0;
    outputCount = connectivity != nullptr && outputSide != 0 ? connectivity->numOutputPoints : 0;
    if (connectivity != nullptr)
    {
        for (int i = 0; i < inputCount && i < C_maxPointsPerSide && i < connectivity->inputPoints.size(); ++i)
            if (auto* view = xcreatePointView(connectivity->inputPoints[i]))
                xaddInputPoints(i, view);
        for (int i = 0; i < outputCount && i < C_maxPointsPerSide && i < connectivity->outputPoints.size(); ++i)
            if (auto* view = xcreatePointView(connectivity->outputPoints[i]))
                xaddOutputPoints(i, view);
    }
    xcomputeMinimumSize();
    XGUISizableComponent::XobjectInitialize();
    labelColour = juce::Colour(0xFFFFFFFFu);
}

// Points on sides 3 and 4 stack downwards and need height, those on 1 and 2 run across and need
// width; other sides demand nothing. The largest of both demands and the base minimum wins, and
// extraHeight is added on top.
void XGUIConnectivityComponent::xcomputeMinimumSize()
{
    const int pitch = xpitch();
    auto needed = [&](int side, int n, int& w, int& h)
    {
        w = h = 9;
        if (side == 3 || side == 4)
            h = pitch * (n + 1) + verticalMargin + 9;
        else if (side == 1 || side == 2)
            w = pitch * (n + 1) + horizontalMargin + 9;
        // The 9 added above turns this division into rounding up to a multiple of 10: four points
        // at pitch 10 with margin 35 need 85, and 94 becomes 90. A side without demand has 9,
        // which becomes 0.
        w = w / 10 * 10;
        h = h / 10 * 10;
    };
    int iw, ih, ow, oh;
    needed(inputSide, inputCount, iw, ih);
    needed(outputSide, outputCount, ow, oh);
    minimumWidth = juce::jmax(baseMinimumWidth, iw, ow);
    minimumHeight = juce::jmax(baseMinimumHeight, ih, oh) + extraHeight;
}

void XGUIConnectivityComponent::xaddInputPoints(int index, XGUIIO* point)
{
    if (point == nullptr)
        return;
    // Array::set replaces an existing entry and appends when the index lies past the end, so
    // filling in rising order grows the array. A negative index only registers the listener.
    if (index >= 0)
        inputPoints.set(index, point);
    point->ioListeners.addIfNotAlreadyThere(this);
}

void XGUIConnectivityComponent::xaddOutputPoints(int index, XGUIIO* point)
{
    if (point == nullptr)
        return;
    if (index >= 0)
        outputPoints.set(index, point);
    point->ioListeners.addIfNotAlreadyThere(this);
}

// The order matters: stop listening, let the displays drop the point from their selection while it
// still exists, detach it, delete it. The pointer is not taken out of inputPoints, so the caller
// must have done that.
void XGUIConnectivityComponent::xremoveInputPoints(XGUIIO* point)
{
    if (point == nullptr)
        return;
    point->ioListeners.removeFirstMatchingValue(this);
    if (isParentOf(point))
    {
        xcallListeners([point](XGUIComponentListener& l) { l.XguiComponentClearIOSelectionHandler(point); });
        removeChildComponent(point);
    }
    delete point;
}

void XGUIConnectivityComponent::xremoveOutputPoints(XGUIIO* point)
{
    xremoveInputPoints(point);
}

// For requests after which the view goes on working. Where a handler may delete the view,
// xcallListenersChecked is the one to use.
void XGUIConnectivityComponent::xcallListeners(const std::function<void(XGUIComponentListener&)>& call)
{
    listeners.call([&call](XGUIComponentListener& l) { call(l); });
}

// Inputs come first, then outputs, without null entries. Counts and arrays can differ during a
// rebuild, because the new counts are stored only after both sides are done, so both limit the
// loop.
void XGUIConnectivityComponent::xforEachPoint(const std::function<void(XGUIIO&)>& call)
{
    for (int i = 0; i < inputCount && i < inputPoints.size() && i < C_maxPointsPerSide; ++i)
        if (auto* point = inputPoints[i])
            call(*point);
    for (int i = 0; i < outputCount && i < outputPoints.size() && i < C_maxPointsPerSide; ++i)
        if (auto* point = outputPoints[i])
            call(*point);
}

// ------------------------------------------------------------------------------------------------
// Showing, refreshing

void XGUIConnectivityComponent::XinstantiateGUIChildObject()
{
    xforEachPoint(
        [this](XGUIIO& point)
        {
            // Each refresh comes through here, so views that are already children are not added
            // twice. addChildComponent leaves visibility alone, hence the separate call.
            if (!isParentOf(&point))
            {
                addChildComponent(&point, -1);
                point.setVisible(true);
            }
            point.XinstantiateGUIChildObject();
        });
    // Reading the model may rebuild the points and call this method again. The inner call then
    // finds the arrays matching, so the nesting ends there.
    XobtainDataFromModel();
    setBounds(x, y, width, height);
}

void XGUIConnectivityComponent::XunInstantiateGUIChildObject()
{
    xforEachPoint(
        [this](XGUIIO& point)
        {
            point.XunInstantiateGUIChildObject();
            // The point leaves the screen and the selection but stays in its array, ready for a
            // later XinstantiateGUIChildObject.
            if (isParentOf(&point))
            {
                xcallListeners([&point](XGUIComponentListener& l) { l.XguiComponentClearIOSelectionHandler(&point); });
                removeChildComponent(&point);
            }
        });
    xsetThumbVisible(false);
}

void XGUIConnectivityComponent::XrefreshGUIObject()
{
    XinstantiateGUIChildObject();
    setBounds(x, y, width, height);
    xupdateThumbPosition();
    repaint();
}

void XGUIConnectivityComponent::XupdateToDataModel()
{
    XGUISizableComponent::XupdateToDataModel();
}

void XGUIConnectivityComponent::XsetGUIOperatingMode(DormekGUIOperatingMode mode, bool support)
{
    XGUIComponent::XsetGUIOperatingMode(mode, support);
    xforEachPoint([mode, support](XGUIIO& point) { point.XsetGUIOperatingMode(mode, support); });
}

void XGUIConnectivityComponent::XdisconnectGUIComponent()
{
    xforEachPoint([](XGUIIO& point) { point.XdisconnectGUIComponent(); });
}

void XGUIConnectivityComponent::XstartMoveResize()
{
    XGUISizableComponent::XstartMoveResize();
    for (auto* side : { &inputPoints, &outputPoints })
        for (auto* point : *side)
            if (point != nullptr)
                point->setVisible(false);
}

void XGUIConnectivityComponent::XendMoveResize()
{
    XGUISizableComponent::XendMoveResize();
    for (auto* side : { &inputPoints, &outputPoints })
        for (auto* point : *side)
            if (point != nullptr)
                point->setVisible(true);
}

void XGUIConnectivityComponent::XobtainDataFromModel()
{
    bool changed = false;
    juce::Array<XGUIIO*> kept;
    if (auto* connectivity = dynamic_cast<XConnectivityComponent*>(model))
    {
        const int n = connectivity->numInputPoints, m = connectivity->numOutputPoints;
        // Both sides are reconciled before the new counts are stored. An error on either side
        // returns early, with the old counts and before the base class reads its data.
        if (inputSide != 0 && !xreConstructIOPoints(DORMEK_IO_INPUT, n, inputPoints, kept, changed))
        {
            XLogger::Xlog(XLOG_ERROR, "XGUIConnectivityComponent::XobtainDataFromModel: Error reconstructing input array");
            return;
        }
        if (outputSide != 0 && !xreConstructIOPoints(DORMEK_IO_OUTPUT, m, outputPoints, kept, changed))
        {
            XLogger::Xlog(XLOG_ERROR,
                          "XGUIConnectivityComponent::XobtainDataFromModel: Error reconstructing output array");
            return;
        }
        inputCount = n;
        outputCount = m;
        xcomputeMinimumSize();
    }
    XGUISizableComponent::XobtainDataFromModel();
    if (!changed)
        return;
    // New views must become children before they are placed. resized is called directly because
    // setBounds runs it only when the size changes, which a new set of points need not cause.
    XinstantiateGUIChildObject();
    resized();
    for (auto* point : kept)
    {
        // A reused view may now sit in another row, so its links follow. Links in the output and
        // in-out source lists start at this point; those in the in-out destination list end here,
        // as does the single input link below.
        for (auto* list : { &point->outputLinkViews, &point->inOutSourceLinkViews, &point->inOutDestLinkViews })
            for (auto* view : *list)
                if (auto* link = dynamic_cast<XGUILink*>(view))
                    list == &point->inOutDestLinkViews ? link->XupdateEndPointPosition()
                                                       : link->XupdateStartPointPosition();
        if (auto* link = dynamic_cast<XGUILink*>(point->inputLinkView))
            link->XupdateEndPointPosition();
    }
}

// The view goes off the screen and its links are cut while it still exists; the last step deletes
// it. The caller clears its own pointer.
void XGUIConnectivityComponent::xdestroyPoint(XGUIIO* point, bool input)
{
    point->XunInstantiateGUIChildObject();
    point->XdisconnectGUIComponent();
    input ? xremoveInputPoints(point) : xremoveOutputPoints(point);
}

// Matches views to model points in one forward pass, so that unchanged points keep their views and
// links. cursor marks the first old view not yet dealt with. From views A, B, C and model points
// A, X, B, C: A is reused, X gets a new view while the cursor waits at B, then B and C are reused.
// The answer is false only when a model point is null or missing.
bool XGUIConnectivityComponent::xreConstructIOPoints(DormekIOBehavior behavior, int count,
                                                     juce::Array<XGUIIO*>& points, juce::Array<XGUIIO*>& kept,
                                                     bool& changed)
{
    // An in-out point is handled as an input and lives in the input array.
    const bool input = behavior == DORMEK_IO_INPUT || behavior == DORMEK_IO_INPUT_OUTPUT;
    auto* connectivity = dynamic_cast<XConnectivityComponent*>(model);
    const juce::Array<XIO*>* modelPoints =
        connectivity != nullptr ? (input ? &connectivity->inputPoints : &connectivity->outputPoints) : nullptr;

    // Quick check: the same number of views, each bound, in order, to the model point at its place.
    if (points.size() == count)
    {
        bool same = true;
        for (int i = 0; i < count && same; ++i)
        {
            XGUIIO* view = points[i];
            // A null entry stands for a point whose view could not be made. It counts as matching,
            // or every refresh would start a full rebuild.
            if (view == nullptr)
                continue;
            same = modelPoints != nullptr && i < modelPoints->size() && view->XgetModel() == (*modelPoints)[i];
        }
        if (count <= 0 || same)
            return true;
    }

    // Ownership of the old views passes to this copy: each is either put back into points or
    // destroyed, and every exit below runs destroyRest for what is left.
    juce::Array<XGUIIO*> old(points);
    points.clear();
    points.minimiseStorageOverheads();
    changed = true;
    int cursor = 0;
    auto destroyRest = [&]()
    {
        for (int k = 0; k < old.size(); ++k)
            if (old[k] != nullptr)
            {
                xdestroyPoint(old[k], input);
                old.set(k, nullptr);
            }
    };
    if (connectivity == nullptr || count <= 0)
    {
        destroyRest();
        return true;
    }
    for (int j = 0; j < count; ++j)
    {
        XIO* wanted = j < modelPoints->size() ? (*modelPoints)[j] : nullptr;
        if (wanted == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XGUIConnectivityComponent::xreConstructIOPoints: Datamodel array has nullpot");
            // The views not matched so far have no place any more: they go, rather than stay as
            // children without an entry.
            destroyRest();
            return false;
        }
        bool reused = false;
        while (cursor < old.size())
        {
            XGUIIO* candidate = old[cursor];
            if (candidate == nullptr)
            {
                ++cursor;
                continue;
            }
            // The model point is gone, so its view goes too and the cursor moves on: when A is
            // destroyed in A, B, C, the views of B and C are still reused.
            if (candidate->XgetModel() == nullptr)
            {
                xdestroyPoint(candidate, input);
                old.set(cursor, nullptr);
                ++cursor;
                continue;
            }
            if (candidate->XgetModel() == wanted)
            {
                points.add(candidate);
                kept.add(candidate);
                old.set(cursor, nullptr);
                ++cursor;
                reused = true;
            }
            // A live view of another point stops the search without moving the cursor, as its
            // point may come later in the model. The wanted point gets a new view instead.
            break;
        }
        if (reused)
            continue;
        XGUIIO* view = xcreatePointView(wanted);
        if (view == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XGUIConnectivityComponent::xreConstructIOPoints: Error creating GUI IO object");
            // The null entry keeps later views at the index of their model points and the array as
            // long as count.
            points.set(j, nullptr);
            continue;
        }
        // These calls write to the member arrays, so points has to be the member array of the same
        // side.
        input ? xaddInputPoints(j, view) : xaddOutputPoints(j, view);
    }
    destroyRest();
    return true;
}

// ------------------------------------------------------------------------------------------------
// Layout and painting

void XGUIConnectivityComponent::xpointSize(int& w, int& h) const
{
    // One size stands for both sides: the first input view, else the first output view, else 15 by
    // 10.
    const XGUIIO* first = !inputPoints.isEmpty() && inputPoints[0] != nullptr     ? inputPoints[0]
                          : !outputPoints.isEmpty() && outputPoints[0] != nullptr ? outputPoints[0]
                                                                                  : nullptr;
    w = first != nullptr ? first->pointWidth : 15;
    h = first != nullptr ? first->pointHeight : 10;
}

void XGUIConnectivityComponent::resized()
{
    const int W = getWidth(), H = getHeight();
    if (!((inputSide != 0 && inputCount > 0) || (outputSide != 0 && outputCount > 0)))
        return;
    // Right and bottom edges are taken from at least the minimum size, so a smaller block does not
    // pull those points inwards.
    const int lw = juce::jmax(W, minimumWidth), lh = juce::jmax(H, minimumHeight);
    int pw, ph;
    xpointSize(pw, ph);
    const int pitch = xpitch();
    // Each side gives a start position and a step. Sides 1 to 4 are top, bottom, left and right;
    // on side 5 inputs run down as rows and outputs across as columns. Side 3 with margins 3 and
    // 35 and pitch 10 puts point 2 at x 3, y 55.
    auto layOut = [&](int side, int count, juce::Array<XGUIIO*>& points, bool input)
    {
        if (side == 0 || count <= 0)
            return;
        int px = 0, py = 0, sx = 0, sy = 0;
        switch (side)
        {
            case 1: px = horizontalMargin, py = verticalMargin, sx = pitch; break;
            case 2: px = horizontalMargin, py = lh - verticalMargin - ph, sx = pitch; break;
            case 3: px = horizontalMargin, py = verticalMargin, sy = pitch; break;
            case 4: px = lw - horizontalMargin - pw, py = verticalMargin, sy = pitch; break;
            case 5:
                if (input)
                    px = 0, py = verticalMargin, sy = pitch;
                else
                    px = horizontalMargin, py = 0, sx = pitch;
                break;
            default: return;
        }
        // A missing view keeps its row empty, so every point stays beside its own label.
        for (int i = 0; i < count && i < points.size(); ++i, px += sx, py += sy)
        {
            XGUIIO* point = points[i];
            if (point == nullptr)
                continue;
            // Stored relative to the block; link ends and the rubber-band test add the block's x
            // and y.
            point->pointX = px;
            point->pointY = py;
            if (side == 5)
            {
                point->pointWidth = input ? getWidth() - 10 : 12;
                point->pointHeight = input ? 12 : getHeight() - 10;
            }
            point->setBounds(px, py, point->pointWidth, point->pointHeight);
        }
    };
    layOut(inputSide, inputCount, inputPoints, true);
    layOut(outputSide, outputCount, outputPoints, false);
}

void XGUIConnectivityComponent::paint(juce::Graphics& g)
{
    XGUINamedComponent::paint(g);
    if (moving)
        return;
    const int W = getWidth(), H = getHeight();
    int pw, ph;
    xpointSize(pw, ph);
    const int pitch = xpitch();
    const bool band = (highlightedInputCount > 0 && inputSide == 3) || (highlightedOutputCount > 0 && outputSide == 4);
    if (band)
    {
        g.setColour(juce::Colour(0x80808080u));
        const int k = juce::jmax(highlightedInputCount, highlightedOutputCount);
        // The band lies between the two point columns: 10 pixels per highlighted row plus 2, so
        // three rows give 32, limited by the block's height.
        g.fillRoundedRectangle((float) (horizontalMargin + pw), (float) (verticalMargin - 1),
                               (float) (W - 2 * (horizontalMargin + pw)),
                               (float) juce::jmin(10 * k + 2, H - verticalMargin - 3), 4.0f);
    }
    g.setFont(XLookAndFeel::C_fontSizeSmall);
    // Label i uses the same margin and pitch as point i in resized, one pixel higher. A missing
    // view or point leaves its row blank and does not move the others. Highlighted rows inside the
    // band turn green.
    auto labels = [&](int count, int highlighted, const juce::Array<XGUIIO*>& points, int bx, int bw,
                      juce::Justification justification)
    {
        for (int i = 0; i < count; ++i)
        {
            g.setColour(band && i < highlighted ? juce::Colour(0xFF00FF00u) : labelColour);
            if (i >= points.size() || points[i] == nullptr)
                continue;
            auto* point = points[i]->XgetIO();
            if (point == nullptr)
                continue;
            const juce::String& text = point->ioLabel.isNotEmpty() ? point->ioLabel : point->ioBaseLabel;
            if (text.isNotEmpty())
                g.drawText(text, bx, verticalMargin - 1 + i * pitch, bw, 10, justification, true);
        }
    };
    // The halves do not overlap: with W = 100, margin 3 and points 15 wide, inputs get x 18 to 47
    // and outputs 50 to 81.
    if (inputSide == 3)
        labels(inputCount, highlightedInputCount, inputPoints, horizontalMargin + pw,
               W / 2 - (horizontalMargin + pw) - 3, juce::Justification::left);
    if (outputSide == 4)
        labels(outputCount, highlightedOutputCount, outputPoints, W / 2, (W - W / 2) - pw - 4,
               juce::Justification::right);
    const int inputExtent = inputSide >= 1 && inputSide <= 4 ? 10 * inputCount : 0;
    const int outputExtent = outputSide >= 1 && outputSide <= 4 ? pitch * outputCount : 0;
    if (inputExtent > 0 || outputExtent > 0)
        paintCursor += juce::jmax(inputExtent, outputExtent) + verticalMargin;
}

// ------------------------------------------------------------------------------------------------
// Selection

void XGUIConnectivityComponent::XsetSelectState(bool selected)
{
    // Repeated calls end here, including one that comes back from a display while the points are
    // being reported below, because selectState is set before that.
    if (selected == selectState)
        return;
    selectState = selected;
    xsetThumbVisible(selected);
    setMouseCursor(selected ? juce::MouseCursor::UpDownLeftRightResizeCursor : juce::MouseCursor());
    repaint();
    xforEachPoint(
        [this, selected](XGUIIO& point)
        {
            xcallListeners(
                [&point, selected](XGUIComponentListener& l)
                {
                    if (selected)
                        l.XguiIOMultipleSelectRequestHandler(&point);
                    else
                        l.XguiIODeSelectRequestHandler(&point);
                });
        });
}

// A block that is hit takes its points along. Otherwise each point is tested by itself, so the
// rubber band can pick up points of a block that it does not select.
bool XGUIConnectivityComponent::XcheckMultipleSelect(int left, int top, int right, int bottom, bool fullyInside)
{
    const bool viewSelected = XGUISizableComponent::XcheckMultipleSelect(left, top, right, bottom, fullyInside);
    bool result = viewSelected;
    auto visit = [&](XGUIIO& point, bool output)
    {
        if (viewSelected)
            xcallListeners([&point](XGUIComponentListener& l) { l.XguiIOMultipleSelectRequestHandler(&point); });
        else
        {
            const int bl = x + point.pointX, bt = y + point.pointY;
            const int br = bl + point.pointWidth, bb = bt + point.pointHeight;
            bool hit = left <= bl && br <= right && top <= bt && bb <= bottom;
            if (!hit && !fullyInside)
            {
                const bool overlapV = bt <= bottom && bb >= top;
                const bool overlapH = bl <= right && br >= left;
                // One edge of the band must cut through the point in one direction while the
                // ranges overlap in the other. Band x 0 to 15, y 0 to 55 and point x 10 to 25, y
                // 50 to 60: 15 lies between 10 and 25 and the y ranges overlap, so it is a hit.
                hit = ((bl <= left && left <= br) || (bl <= right && right <= br)) && overlapV;
                hit = hit || (((bt <= top && top <= bb) || (bt <= bottom && bottom <= bb)) && overlapH);
            }
            if (hit)
            {
                xcallListeners([&point](XGUIComponentListener& l) { l.XguiIOMultipleSelectRequestHandler(&point); });
                result = true;
            }
        }
        if (point.behavior == XGUIIO::C_unknownBehavior)
        {
            // The behaviour is looked up once and kept in the view; a point without a model point
            // skips the test below.
            if (point.XgetIO() == nullptr)
                return;
            point.behavior = point.XgetIO()->ioBehavior;
        }
        // The call stands before result, so it runs even when something was hit already. Pure
        // inputs are left out.
        if (output || point.behavior == DORMEK_IO_INPUT_OUTPUT)
            result = point.XcheckMultipleSelect(left, top, right, bottom, fullyInside) || result;
    };
    for (int i = 0; i < inputCount && i < inputPoints.size() && i < C_maxPointsPerSide; ++i)
        if (auto* point = inputPoints[i])
            visit(*point, false);
    for (int i = 0; i < outputCount && i < outputPoints.size() && i < C_maxPointsPerSide; ++i)
        if (auto* point = outputPoints[i])
            visit(*point, true);
    return result;
}

// ------------------------------------------------------------------------------------------------
// Point selection passed on to the canvas

void XGUIConnectivityComponent::XguiIOStartSelectRequestHandler()
{
    // The block listens to its point views; this handler and those below hand their requests on to
    // the displays, naming the same point or link, so a display need not register with each point.
    xcallListeners([](XGUIComponentListener& l) { l.XguiStartSelectRequestHandler(); });
}

void XGUIConnectivityComponent::XguiIOEndSelectRequestHandler()
{
    xcallListeners([](XGUIComponentListener& l) { l.XguiEndSelectRequestHandler(); });
}

void XGUIConnectivityComponent::XguiIODeSelectRequestHandler(XBaseObject* point)
{
    xcallListeners([point](XGUIComponentListener& l) { l.XguiIODeSelectRequestHandler(point); });
}

void XGUIConnectivityComponent::XguiIOSingleSelectRequestHandler(XBaseObject* point)
{
    xcallListeners([point](XGUIComponentListener& l) { l.XguiIOSingleSelectRequestHandler(point); });
}

void XGUIConnectivityComponent::XguiIOMultipleSelectRequestHandler(XBaseObject* point)
{
    xcallListeners([point](XGUIComponentListener& l) { l.XguiIOMultipleSelectRequestHandler(point); });
}

void XGUIConnectivityComponent::XguiIOToggleSelectRequestHandler(XBaseObject* point)
{
    xcallListeners([point](XGUIComponentListener& l) { l.XguiIOToggleSelectRequestHandler(point); });
}

void XGUIConnectivityComponent::XguiIOClearLinkSelectionHandler(XBaseObject* link)
{
    xcallListeners([link](XGUIComponentListener& l) { l.XguiComponentClearLinkSelectionHandler(link); });
}

void XGUIConnectivityComponent::XguiIODanteConnectionSelectRequestHandler(XBaseObject* point, int a, int b)
{
    xcallListeners([=](XGUIComponentListener& l) { l.XguiComponentDanteConnectionRequestHandler(point, a, b); });
}

void XGUIConnectivityComponent::XguiIODanteLocateIOObjectRequestHandler(XBaseObject* point, int a, int b,
                                                                      XBaseObject*& found)
{
    // found goes by reference to each display in turn, so the answer of the one called last
    // stands; the default handler writes null.
    xcallListeners([&](XGUIComponentListener& l) { l.XguiComponentDanteLocateIOObjectRequestHandler(point, a, b, found); });
}

// ------------------------------------------------------------------------------------------------
// Link ends

bool XGUIConnectivityComponent::XgetInputPointContainerPosition(int index, int& outX, int& outY)
{
    // A bad index or a missing view leaves outX and outY as they were, so the caller has to look
    // at the answer before using them.
    if (index < 0 || index >= inputPoints.size() || inputPoints[index] == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUIConnectivityComponent::XgetInputPointContainerPosition: Error getting input "
                                  "Point index:"
                                      + juce::String(index));
        return false;
    }
    // Links end at the point's left edge, 10 pixels below its top: a block at 100, 200 with a
    // point at 3, 35 gives 103, 245.
    outX = x + inputPoints[index]->pointX;
    outY = y + inputPoints[index]->pointY + 10;
    return true;
}

bool XGUIConnectivityComponent::XgetOutputPointContainerPosition(int index, int& outX, int& outY)
{
    if (index < 0 || index >= outputPoints.size() || outputPoints[index] == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUIConnectivityComponent::XgetOutputPointContainerPosition: Error getting Output "
                                  "Point index:"
                                      + juce::String(index));
        return false;
    }
    auto* point = outputPoints[index];
    // Links start 8 pixels beyond the point's right edge: a block at 100 with a point 15 wide at
    // 82 gives 100 + 82 + 15 + 8 = 205.
    outX = x + point->pointX + point->pointWidth + 8;
    outY = y + point->pointY + 10;
    return true;
}

bool XGUIConnectivityComponent::XconnectInputPoint(int index, XGUIComponent* link)
{
    if (index < 0 || index >= inputPoints.size() || inputPoints[index] == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUIConnectivityComponent::XconnectInputPoint: Error conencting Input Point index:"
                                      + juce::String(index) + " Available points:" + juce::String(inputPoints.size()));
        return false;
    }
    auto* point = inputPoints[index];
    // An input holds one link, and a different one does not replace it. The answer true only says
    // that the point exists.
    if (point->inputLinkView == nullptr || point->inputLinkView == link)
        point->inputLinkView = link;
    return true;
}

bool XGUIConnectivityComponent::XconnectInOutDestPoint(int index, XGUIComponent* link)
{
    if (index < 0 || index >= inputPoints.size() || inputPoints[index] == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUIConnectivityComponent::XconnectInOutDestPoint: Error conencting INOUT Point "
                                  "index:"
                                      + juce::String(index));
        return false;
    }
    // An in-out point can be the destination of several links, each listed once.
    inputPoints[index]->inOutDestLinkViews.addIfNotAlreadyThere(link);
    return true;
}

bool XGUIConnectivityComponent::XdisconnectInputPoint(int index, XGUIComponent* link)
{
    if (index < 0 || index >= inputPoints.size() || inputPoints[index] == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUIConnectivityComponent::XdisconnectInputPoint: Error disconnecting Input Point "
                                  "index:"
                                      + juce::String(index));
        return false;
    }
    auto* point = inputPoints[index];
    const bool held = point->inputLinkView == link;
    point->inputLinkView = nullptr;
    if (held)
        point->repaint();
    return true;
}

bool XGUIConnectivityComponent::XdisconnectOutputPoint(int index, XGUIComponent* link)
{
    // The removal is the last part of the condition, reached only with a valid index and view. A
    // link that the point does not hold counts as an error.
    if (index < 0 || index >= outputPoints.size() || outputPoints[index] == nullptr
        || !outputPoints[index]->XremoveOutputLink(link))
    {
        XLogger::Xlog(XLOG_ERROR, "XGUIConnectivityComponent::XdisconnectOutputPoint: Error disconnecting Output Point "
                                  "index:"
                                      + juce::String(index));
        return false;
    }
    return true;
}

bool XGUIConnectivityComponent::XdisconnectInOutSourcePoint(int index, XGUIComponent* link)
{
    // In-out points live in inputPoints, so the index counts inputs even for the source end of a
    // link.
    if (index < 0 || index >= inputPoints.size() || inputPoints[index] == nullptr
        || !inputPoints[index]->XremoveInOutSourceLink(link))
    {
        XLogger::Xlog(XLOG_ERROR, "XGUIConnectivityComponent::XdisconnectInOutSourcePoint: Error disconnecting Output "
                                  "Point index:"
                                      + juce::String(index));
        return false;
    }
    return true;
}

bool XGUIConnectivityComponent::XdisconnectInOutDestPoint(int index, XGUIComponent* link)
{
    if (index < 0 || index >= inputPoints.size() || inputPoints[index] == nullptr
        || !inputPoints[index]->XremoveInOutDestLink(link))
    {
        XLogger::Xlog(XLOG_ERROR, "XGUIConnectivityComponent::XdisconnectInOutDestPoint: Error disconnecting Output "
                                  "Point index:"
                                      + juce::String(index));
        return false;
    }
    return true;
}

// The walk ends when the model answers true, when this view was already visited in this pass, or
// when it is the start view. The stamp stops endless walking round a ring; it works only if each
// walk brings a pass number different from the last. Otherwise the walk goes on through the
// outputs until one answers false.
void XGUIConnectivityComponent::XcheckLinkLoop(XGUIComponent* start, bool, unsigned int pass)
{
    auto* connectivity = dynamic_cast<XConnectivityComponent*>(model);
    if (connectivity == nullptr || start == nullptr)
        return;
    if (connectivity->XcheckLinkLoop(start->XgetModel(), false, pass))
        return;
    if (loopWalkStamp == pass)
        return;
    loopWalkStamp = pass;
    if (start == this)
        return;
    for (auto* point : outputPoints)
        if (point != nullptr && !point->XhighlightLinkLoop(start, false, pass))
            break;
}

// ------------------------------------------------------------------------------------------------
// Routing channels

int XGUIConnectivityComponent::xsearchChannel(const juce::Array<XGUIIO*>& side, bool vertical, int first, int step,
                                              bool bounded, int bound, bool clamp)
{
    auto done = [clamp](int value) { return clamp && value < 0 ? 0 : value; };
    if (side.isEmpty())
        return done(first);
    // The bound is tested in the direction of travel, and a value that reaches it is returned
    // without asking whether it is in use.
    auto reached = [&](int value) { return bounded && (step > 0 ? value >= bound : value <= bound); };
    if (reached(first))
        return done(first);
    int candidate = first;
    // At most 32 channels are tried. From 110 in steps of 10 with 110 and 120 in use, the result
    // is 130; with all 32 in use and no bound it is 110 + 320 = 430, untested.
    for (int tried = 0; tried < 32; ++tried)
    {
        bool used = false;
        for (auto* point : side)
            if (point != nullptr
                && (vertical ? point->XisVerticalPositionUsed(candidate) : point->XisHorizontalPositionUsed(candidate)))
            {
                used = true;
                break;
            }
        if (!used)
            return done(candidate);
        candidate += step;
        if (reached(candidate))
            return done(candidate);
    }
    return done(candidate);
}

int XGUIConnectivityComponent::XgetNextOutputVerticalPosition(int px)
{
    // Starts at a multiple of 10 at least 2 pixels beyond px: 95 gives 100, 99 gives 110.
    return xsearchChannel(outputPoints, true, (px + 1) / 10 * 10 + 10, 10, false, 0, false);
}

int XGUIConnectivityComponent::XgetNextInputVerticalPosition(int px)
{
    // With px 95 the search starts at 80. A negative px starts it 10 pixels per input left of the
    // block: x 200 and 4 inputs give 160.
    const int first = px >= 0 ? (px - 1) / 10 * 10 - 10 : (x - 10 * inputPoints.size()) / 10 * 10;
    return xsearchChannel(inputPoints, true, first, 10, false, 0, true);
}

int XGUIConnectivityComponent::XgetNextOutputVerticalPositionRight(int px)
{
    const int right = x + width;
    // With a right edge at 203 and 4 outputs, a negative px starts at 210 and the search ends at
    // 250.
    const int first = px >= 0 ? (px + 1) / 10 * 10 + 10 : (right + 10) / 10 * 10;
    return xsearchChannel(outputPoints, true, first, 10, true, (right + 10 * outputPoints.size() + 10) / 10 * 10,
                          false);
}

int XGUIConnectivityComponent::XgetNextInputVerticalPositionRight(int)
{
    // Runs towards the block: with x 200 and 4 inputs from 160 to at most 190. The argument is not
    // used.
    return xsearchChannel(inputPoints, true, (x - 10 * inputPoints.size()) / 10 * 10, 10, true, (x - 10) / 10 * 10,
                          true);
}

int XGUIConnectivityComponent::XgetNextInputVerticalPositionLeft(int)
{
    // Runs away from the block over nearly the same strip: with x 200 and 4 inputs from 190 down
    // to 150.
    return xsearchChannel(inputPoints, true, (x - 10) / 10 * 10, -10, true,
                          (x - 10 - 10 * inputPoints.size()) / 10 * 10, true);
}

int XGUIConnectivityComponent::XgetNextOutputHorizontalPositionAbove(int py)
{
    // The step is negative, so the search moves up, with neither bound nor clamping; the result
    // can be negative.
    const int first = py >= 0 ? (py - 1) / 10 * 10 - 10 : (y - 10) / 10 * 10;
    return xsearchChannel(outputPoints, false, first, -10, false, 0, false);
}

int XGUIConnectivityComponent::XgetNextOutputHorizontalPositionBelow(int py)
{
    // With a negative py the search starts below the block: y 100 and height 85 give 190.
    const int first = py >= 0 ? (py + 1) / 10 * 10 + 10 : (y + height + 10) / 10 * 10;
    return xsearchChannel(outputPoints, false, first, 10, false, 0, false);
}

// ------------------------------------------------------------------------------------------------
// Module blocks

void XGUIModuleConnectivityComponent::xsetBlockLayout(int minimumW, int minimumH, int maximumW, int maximumH)
{
    // The base minimum is kept apart because xcomputeMinimumSize starts from it each time. The
    // current minimum is only raised here, so room already needed by points is not lost.
    baseMinimumWidth = minimumW;
    baseMinimumHeight = minimumH;
    minimumWidth = juce::jmax(minimumWidth, minimumW);
    minimumHeight = juce::jmax(minimumHeight, minimumH);
    maximumWidth = maximumW;
    maximumHeight = maximumH;
    // Inputs go left, outputs right. XobjectInitialize reads the sides and the point style when it
    // makes the points, so the layout has to be set before it.
    inputSide = 3;
    outputSide = 4;
    horizontalMargin = 3;
    verticalMargin = 35;
    pointStyle = 0;
}

void XGUIConnectivityComponent::xaddEditingItems(juce::PopupMenu& menu)
{
    // The IDs are those that xperformEditingAction answers to; an item added here needs a case
    // there.
    menu.addItem(C_menuCopy, XLabelText::XgetText(C_copyText));
    menu.addItem(C_menuDelete, XLabelText::XgetText(C_deleteText));
    menu.addSeparator();
    menu.addItem(C_menuMoveToTop, XLabelText::XgetText(C_moveToTopText));
    menu.addItem(C_menuMoveToBack, XLabelText::XgetText(C_moveToBackText));
}

bool XGUIConnectivityComponent::xperformEditingAction(int itemID)
{
    switch (itemID)
    {
        case C_menuDelete:
            // The handler may delete this view, so the checked call is used and no member is
            // touched before returning. The other actions follow the same rule.
            xcallListenersChecked([](XGUIComponentListener& l) { l.XguiComponentDeleteRequestHandler(); });
            return true;
        case C_menuCopy:
            xcallListenersChecked([](XGUIComponentListener& l) { l.XguiComponentCopyRequestHandler(); });
            return true;
        case C_menuMoveToTop:
            xcallListenersChecked([](XGUIComponentListener& l) { l.XguiComponentMoveToTopRequestHandler(); });
            return true;
        case C_menuMoveToBack:
            xcallListenersChecked([](XGUIComponentListener& l) { l.XguiComponentMoveToBackRequestHandler(); });
            return true;
        default:
            // False tells the caller that this is no editing item and still has to be handled.
            return false;
    }
}

void XGUIConnectivityComponent::xcallListenersChecked(const std::function<void(XGUIComponentListener&)>& call)
{
    // A listener (the display) may delete this view in its handler; the checker sees that before
    // the list, which goes with the view, is read again.
    const juce::Component::BailOutChecker checker(this);
    listeners.callChecked(checker, [&call](XGUIComponentListener& l) { call(l); });
}
