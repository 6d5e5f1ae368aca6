// Copy and paste of the editing canvas: one buffer of deep copies shared by every editor.
#include "gui/view/XBaseEditor.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "model/component/XConnectivityComponent.h"
#include "model/component/XDrawingComponent.h"
#include "model/component/XIO.h"
#include "model/component/XMessageBox.h"
#include "model/container/XNamedContainer.h"
#include "model/ctl/XCTLModuleComponent.h"
#include "model/dsp/XDSPModuleComponent.h"

// The array holds plain pointers and deletes nothing by itself, so entries must leave it through
// XclearCopyBuffer.
juce::Array<XBaseObject*> XBaseEditor::C_globalCopyBuffer;
int XBaseEditor::C_nextPasteOffset = 1;

namespace
{
/** Message table entries of the paste warnings. */
constexpr int C_notAllPastedMessage = 159;
constexpr int C_linksNotRebuiltMessage = 160;

/** The set of container kinds the component may be pasted into: drawing items and control-logic
    blocks keep it apart, every other component in its option flags. */
unsigned int xpasteMask(XSizableComponent& component)
{
    // The paste hands this mask to the target container's XallowComponentPaste, which decides
    // whether the component is accepted.
    if (auto* drawing = dynamic_cast<XDrawingComponent*>(&component))
        return drawing->pasteMask;
    if (auto* block = dynamic_cast<XCTLModuleComponent*>(&component))
        return block->pasteMask;
    return component.optionFlags;
}

/** Whether any holder of the point has a link. */
bool xholdsLinks(const XIO& point)
{
    // Points without links are left out of the relinking, so they can never raise the warning
    // about links.
    return point.hasLink || !point.outputLinks.isEmpty() || !point.inOutSourceLinks.isEmpty();
}
} // namespace

void XBaseEditor::XclearCopyBuffer()
{
    for (auto* copy : C_globalCopyBuffer)
        delete copy;
    C_globalCopyBuffer.clear();
}

void XBaseEditor::XguiComponentCopyRequestHandler()
{
    XcopySelectedDataModelComponents();
}

void XBaseEditor::XguiComponentPasteRequestHandler()
{
    XpasteSelectedDataModelComponents();
}

// Each copy is created from the model's object ID and then filled from the model, so later edits
// of the original leave the buffer's own object in place. Models that refuse copying, or whose ID
// yields no object, are skipped without a message.
void XBaseEditor::XcopySelectedDataModelComponents()
{
    // Even an empty selection empties the buffer.
    XclearCopyBuffer();
    C_nextPasteOffset = 1;
    for (auto* view : componentSelection)
    {
        auto* model = dynamic_cast<XSizableComponent*>(view->XgetModel());
        if (model == nullptr || !model->XallowCopy())
            continue;
        // The buffer copy gets no parent. Only the second copy, made while pasting, is created
        // with the target container's object.
        XBaseObject* copy = XBaseObject::XcreateObject(model->objectID, nullptr, nullptr);
        if (copy == nullptr)
            continue;
        model->XobjectClone(copy, true);
        if (auto* container = dynamic_cast<XBaseContainer*>(model))
            if (auto* target = dynamic_cast<XBaseContainer*>(copy))
                container->XcontainerClone(target);
        // A module's 3rd-party control entries belong to the module copied, not to its copies.
        if (auto* module = dynamic_cast<XDSPModuleComponent*>(copy))
            module->thirdPartyList.reset();
        C_globalCopyBuffer.add(copy);
    }
}

// Works in two passes, because a link can only be rebuilt once both of its ends exist and have
// their new IDs. The first pass copies every buffer entry into the container, shifted by one
// common offset; the second links the copies among themselves. The buffer itself stays filled for
// the next paste.
void XBaseEditor::XpasteSelectedDataModelComponents()
{
    // Without a container there is nowhere to paste to and no size to place the copies by.
    if (C_globalCopyBuffer.isEmpty() || modelContainer == nullptr)
        return;
    // The old selection goes first and new views select themselves until the flag is cleared at
    // the end, which leaves the pasted copies selected.
    xdeSelectAll();
    autoSelectNewViews = true;
    auto* undoable = dynamic_cast<XUndoableContainer*>(modelContainer);
    if (undoable != nullptr)
    {
        undoable->XpushUndoBufferStart();
        // Held until the end of the method so that all additions fall into one undo group. An
        // early return added below would have to release it.
        undoable->groupHold = true;
    }

    // The offset: beside a column, below a row, else diagonally; k steps for the k-th paste.
    const int k = C_nextPasteOffset;
    int columnX = -1, columnWidth = -1, rowY = -1, rowHeight = -1, right = -1, bottom = -1;
    bool inColumn = true, inRow = true;
    for (auto* entry : C_globalCopyBuffer)
    {
        auto* sizable = dynamic_cast<XSizableComponent*>(entry);
        if (sizable == nullptr)
            continue;
        if (columnX <= 0 || columnX == sizable->x)
        {
            columnX = sizable->x;
            columnWidth = juce::jmax(columnWidth, sizable->width);
        }
        else
            inColumn = false;
        if (rowY <= 0 || rowY == sizable->y)
        {
            rowY = sizable->y;
            rowHeight = juce::jmax(rowHeight, sizable->height);
        }
        else
            inRow = false;
        right = juce::jmax(right, sizable->x + sizable->width);
        bottom = juce::jmax(bottom, sizable->y + sizable->height);
    }
    int dx = 0, dy = 0;
    // Two components 100 wide at (20, 20) and (20, 80) form a column, so the first paste moves
    // them by dx = (100 + 70) * 1 = 170 and the second by 340. A single component is both column
    // and row and therefore moves diagonally, by 20, then 40, as does a scattered group.
    if (inColumn && !inRow)
        dx = (columnWidth + 70) * k;
    else if (inRow && !inColumn)
        dy = (rowHeight + 10) * k;
    else
        dx = dy = 20 * k;
    if (modelContainer != nullptr)
    {
        const int W = modelContainer->XgetContainerWidth(), H = modelContainer->XgetContainerHeight();
        // Keeps the whole group inside: with W = 400, right = 350 and dx = 170, the shift is cut
        // to 50.
        if (right + dx > W)
            dx = W - right;
        if (bottom + dy > H)
            dy = H - bottom;
        // Negative only when the group already reaches past the edge. It then keeps its place on
        // this axis, and a container that may grow is widened to fit: right = 500 with W = 400
        // gives dx = 0 and a width of 500.
        if (dx < 0)
        {
            dx = 0;
            if (right > W && modelContainer->autoGrow)
                modelContainer->XsetContainerSize(right, H);
        }
        if (dy < 0)
        {
            dy = 0;
            // The width is read again because the step above may have changed it; passing W would
            // take that growth back.
            if (bottom > H && modelContainer->autoGrow)
                modelContainer->XsetContainerSize(modelContainer->XgetContainerWidth(), bottom);
        }
    }

    bool incomplete = false, linksIncomplete = false;
    juce::Array<XConnectivityComponent*> sources, pasted;
    juce::Array<unsigned short> sourceIDs, newIDs;
    for (auto* entry : C_globalCopyBuffer)
    {
        auto* sizable = dynamic_cast<XSizableComponent*>(entry);
        // A refused entry only sets the flag for the warning; the rest of the buffer is still
        // pasted.
        if (sizable == nullptr || sizable->nonEditable || modelContainer == nullptr
            || !modelContainer->XallowComponentPaste(xpasteMask(*sizable)))
        {
            incomplete = true;
            continue;
        }
        std::unique_ptr<XBaseObject> made(
            XBaseObject::XcreateObject(entry->objectID, modelContainer->XgetContainerObject(), nullptr));
        auto* copy = dynamic_cast<XSizableComponent*>(made.get());
        if (copy == nullptr)
        {
            incomplete = true;
            continue;
        }
        entry->XobjectClone(copy, true);
        // The cloned links still name the source IDs: the links among the copies are made below.
        if (auto* connectivity = dynamic_cast<XConnectivityComponent*>(copy))
            connectivity->XdisconnectComponent();
        if (auto* container = dynamic_cast<XBaseContainer*>(entry))
            if (auto* target = dynamic_cast<XBaseContainer*>(copy))
                container->XcontainerClone(target);
        // Drops the source's ID. The copy's final ID is read further down, only after the
        // container has accepted it.
        copy->componentID = 0;
        copy->x += dx;
        copy->y += dy;
        // Ownership is given up before the call, since an accepted copy belongs to the container.
        // A refused one must therefore be deleted by hand.
        made.release();
        if (!XdropOrPasteComponentToContainer(copy))
        {
            delete copy;
            incomplete = true;
            continue;
        }
        auto* source = dynamic_cast<XConnectivityComponent*>(entry);
        auto* target = dynamic_cast<XConnectivityComponent*>(copy);
        if (source != nullptr && target != nullptr)
        {
            // The four arrays grow together, so one index names a source, its copy and both IDs.
            // The relinking uses the ID pair to translate old link ends into new ones.
            sources.add(source);
            pasted.add(target);
            sourceIDs.add(entry->componentID);
            newIDs.add(copy->componentID);
        }
    }

    // Links among the pasted copies only: a link to an object outside the copy is not made.
    auto relink = [&](const juce::Array<XIO*>& from, const juce::Array<XIO*>& to, const char* failure) {
        // Points are paired by index, up to the shorter list. The links are read from the buffer's
        // points, because those of the pasted copy were disconnected above.
        for (int i = 0; i < from.size() && i < to.size(); ++i)
        {
            XIO* source = from.getUnchecked(i);
            XIO* target = to.getUnchecked(i);
            if (source == nullptr || target == nullptr || !xholdsLinks(*source))
                continue;
            if (!target->XreConnectIOLinksFromPastedObjects(source, sourceIDs, newIDs, dx, dy))
            {
                XLogger::Xlog(XLOG_ERROR, juce::String(failure) + juce::String(i));
                linksIncomplete = true;
            }
        }
    };
    for (int p = 0; p < pasted.size(); ++p)
    {
        relink(sources.getUnchecked(p)->outputPoints, pasted.getUnchecked(p)->outputPoints,
               "XConnectivityComponent::XreConnectComponentLinksFromPastedObjects: Error conencting Output Point index:");
        relink(sources.getUnchecked(p)->inputPoints, pasted.getUnchecked(p)->inputPoints,
               "XConnectivityComponent::XreConnectComponentLinksFromPastedObjects: Error conencting Input Point index:");
    }

    // Counts up even when some entries were refused, so the next paste still lands one step
    // further.
    ++C_nextPasteOffset;
    if (modelContainer != nullptr)
        modelContainer->XrenumberDisplayOrders();

    // At most one warning appears; missing components take precedence over missing links.
    if (incomplete)
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_notAllPastedMessage));
    else if (linksIncomplete)
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_linksNotRebuiltMessage));

    if (undoable != nullptr)
        undoable->groupHold = false;
    autoSelectNewViews = false;
    // Runs last, when the selection of the pasted views is complete.
    xupdatePropertyEditor(editingState);
}
