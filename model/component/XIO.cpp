/*
 * Keeps one connection point of a component together with the links that leave it and arrive at
 * it. Leaving links sit in outputLinks or inOutSourceLinks, and the point deletes them when it is
 * destroyed; inputLink and inOutDestLinks refer to arriving links, which the destructor leaves
 * alone. A new link is created, initialised with its two ends, added to the source list with an
 * undo entry, announced to the listeners and then reported as a modification. Label checks and
 * changes travel from the point to its owner component and along its output links. hasLink mirrors
 * the four holders and is recomputed after removals.
 */
#include "model/component/XIO.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XComponentContainer.h"
#include "model/component/XConnectivityComponent.h"
#include "model/component/XLink.h"
#include "model/component/XMessageBox.h"
#include "object/XPropertyDataList.h"

#include <memory>

// These texts are built at program start, so static objects in other source files cannot count on
// them during their own construction. Their names must match the ones XloadXMLAttribute reads.
const juce::String XIO::C_ioLabelTag(" LBL=\"");
const juce::String XIO::C_ioBaseLabelTag(" BLBL=\"");
const juce::String XIO::C_ioPointTypeTag(" PT=\"");
const juce::String XIO::C_ioInOutTag(" IO=\"");
const juce::String XIO::C_ioPointNumTag(" NU=\"");
const juce::String XIO::C_ioGroupTypeTag(" GT=\"");
const juce::String XIO::C_ioGroupIndexTag(" GI=\"");

namespace
{
// Row 73 changes the label of this point alone; row 74 passes the same change on along the chain
// of links.
constexpr DormekPropertyID C_labelRow = 73;
constexpr DormekPropertyID C_chainLabelRow = 74;

/** The container side of the point's container, when it records undo. */
XComponentContainer* xundoContainerOf(XIO& point)
{
    // The result is null when the point has no owner component or when the container is of another
    // type; the add and remove methods then work without an undo entry.
    return dynamic_cast<XComponentContainer*>(point.XgetContainerComponent());
}

/** Deletes a link that the owner is done with, after the undo stack forgot the entries naming
    it (an addition recorded earlier must not lead an undo to a deleted link). */
void xdeleteLink(XLink* link)
{
    if (link == nullptr)
        return;
    // The container is reached through the link, so this has to happen while the link still
    // exists.
    if (auto* container = dynamic_cast<XComponentContainer*>(link->XgetContainerComponent()))
        container->XforgetUndoObject(link);
    delete link;
}

/** Deletes a link the undo stack does not hold. */
void xdeleteUnlessHeld(XLink* link)
{
    // A link marked as deleted is left alive, because an undo may still hand it back to
    // XreConnectRemovedOutputLink or its in/out counterpart.
    if (link != nullptr && !link->deleted)
        xdeleteLink(link);
}
} // namespace

XIO::XIO() = default;

XIO::~XIO()
{
    // Only the leaving links are deleted here. Arriving links belong to the point at their source,
    // and deleting them from this end too would free them twice.
    for (XLink* link : outputLinks)
        xdeleteUnlessHeld(link);
    for (XLink* link : inOutSourceLinks)
        xdeleteUnlessHeld(link);
    outputLinks.clear();
    inOutSourceLinks.clear();
}

// ------------------------------------------------------------------------------ object operations

void XIO::XobjectInitialize()
{
    ioPointNum = 0;
    ioPointType = 0;
    // A reset point is an input, so XaddOutputLink refuses links until the behaviour has been set.
    ioBehavior = DORMEK_IO_INPUT;
    ioGroupType = 0;
    ioGroupIndex = 0;
    hasLink = false;
    ioLabel = {};
    ioBaseLabel = {};
    // Emptying the holders does not delete the links in them; a link still held at this moment
    // loses the point that would have deleted it.
    outputLinks.clear();
    inputLink = nullptr;
    inOutSourceLinks.clear();
    inOutDestLinks.clear();
    XComponent::XobjectInitialize();
}

void XIO::XobjectClone(XBaseObject* target, bool deep)
{
    XComponent::XobjectClone(target, deep);
    auto* point = dynamic_cast<XIO*>(target);
    if (point == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XobjectClone: Invalid object type!");
        return;
    }
    point->ioPointType = ioPointType;
    point->ioBehavior = ioBehavior;
    point->ioPointNum = ioPointNum;
    point->ioLabel = ioLabel;
    point->ioBaseLabel = ioBaseLabel;
    point->ioGroupType = ioGroupType;
    point->ioGroupIndex = ioGroupIndex;
    point->hasLink = hasLink;
    // A shallow copy has taken over hasLink but holds no links. XreConnectIOLinksFromPastedObjects
    // recomputes the flag once the pasted links are in place.
    if (!deep)
        return;
    // The copies belong to the target point: a copy must not reach back to this point, which may
    // be gone long before it (a copy held for pasting outlives the document it was copied from).
    auto copyLinks = [this, point](const juce::Array<XLink*>& from, juce::Array<XLink*>& into) {
        for (XLink* link : from)
        {
            if (link == nullptr)
                continue;
            auto* copy = dynamic_cast<XLink*>(XBaseObject::XcreateObject(XgetLinkObjectID(), point, nullptr));
            if (copy == nullptr)
                continue;
            link->XobjectClone(copy, true);
            // The copy goes straight into the list, not through XaddOutputLink, so cloning makes
            // no undo entry.
            into.add(copy);
        }
    };
    // Arriving links are not copied, since they belong to the points they start from.
    copyLinks(outputLinks, point->outputLinks);
    copyLinks(inOutSourceLinks, point->inOutSourceLinks);
}

bool XIO::XloadXML(juce::XmlElement* element)
{
    if (!XloadXMLAttribute(element))
        return false;
    // The attributes had to be read first: the behaviour decides whether link elements are looked
    // at and, further down, which list takes them. An input point ignores its child elements.
    if (ioBehavior != DORMEK_IO_OUTPUT && ioBehavior != DORMEK_IO_INPUT_OUTPUT)
        return true;
    for (auto* child : element->getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase("LNK"))
            continue;
        // The smart pointer deletes a created object that turns out not to be a link; a real link
        // is released to the raw pointer and handled by hand from there.
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(XgetLinkObjectID(), this, nullptr));
        auto* link = dynamic_cast<XLink*>(made.get());
        if (link != nullptr)
            made.release();
        // One bad link ends the load of the whole point, and links added from earlier elements
        // stay with it.
        if (link == nullptr || !link->XloadXML(child))
        {
            delete link;
            XLogger::Xlog(XLOG_ERROR, "XIO::XloadXML: Error loading OLD Link for point #" + juce::String(ioPointNum));
            return false;
        }
        // The add method sets hasLink and, when the container records undo, makes an entry for the
        // loaded link as well.
        const bool added = ioBehavior == DORMEK_IO_OUTPUT ? XaddOutputLink(link) : XaddInOutSourceLink(link);
        if (!added)
        {
            delete link;
            XLogger::Xlog(XLOG_ERROR, "XIO::XloadXML: Error Adding OLD Link for point #" + juce::String(ioPointNum));
            return false;
        }
    }
    return true;
}

// Loads links whose class is chosen by each element's DEF_ID, where XloadXML uses the one class
// from XgetLinkObjectID. Points that are neither output nor in/out succeed with nothing loaded.
// The caller's refusedLine is logged only when a loaded object cannot be added, not when creating
// or loading it fails.
bool XIO::xloadTypedLinks(juce::XmlElement* element, const juce::String& linkTag, const juce::String& refusedLine)
{
    if (element == nullptr || (ioBehavior != DORMEK_IO_OUTPUT && ioBehavior != DORMEK_IO_INPUT_OUTPUT))
        return true;
    for (auto* child : element->getChildIterator())
    {
        // An element without DEF_ID, or with the id that stands for no object, is passed over and
        // is not an error.
        if (!child->getTagName().equalsIgnoreCase(linkTag) || !child->hasAttribute("DEF_ID"))
            continue;
        const int id = XXMLUtility::XatoiText(child->getStringAttribute("DEF_ID"));
        if (id == C_noObjectID)
            continue;
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(id, this, nullptr));
        if (made == nullptr || !made->XloadXML(child))
            return false;
        // The cast only reaches XComponent; the add methods check for XLink themselves and refuse
        // anything else.
        auto* link = dynamic_cast<XComponent*>(made.get());
        const bool added = link != nullptr
                           && (ioBehavior == DORMEK_IO_OUTPUT ? XaddOutputLink(link) : XaddInOutSourceLink(link));
        if (!added)
        {
            // The point holds no reference to a link it could not add.
            XLogger::Xlog(XLOG_ERROR, refusedLine);
            return false;
        }
        // The point has the link in its list now, so the smart pointer must let go. On the earlier
        // returns it still owns the object and deletes it.
        made.release();
    }
    return true;
}

// Draws the mark of a point for the DXF output. Each mark that is drawn covers 13 units across and
// 6 in the other direction, so the kinds can be swapped without moving the label. The handle is
// passed by reference through every drawing call.
void XIO::XdrawPointMark(juce::FileOutputStream* stream, unsigned int& handle, juce::Point<int> at, DormekPointMark mark,
                         int behavior, unsigned int colour)
{
    switch (mark)
    {
        case DORMEK_POINT_MARK_RECTANGLE:
            XDxfDocWriter::XwriteFillRectangle(stream, handle, at, 13, 6, 0, colour);
            break;
        case DORMEK_POINT_MARK_TRIANGLE:
            // An in/out point gets no triangle, as it has no single direction to show; the control
            // mark below leaves it out too.
            if (behavior == DORMEK_IO_INPUT || behavior == DORMEK_IO_OUTPUT)
                XDxfDocWriter::XwriteFillTriangle(stream, handle, at, 13, 6, behavior == DORMEK_IO_OUTPUT, colour);
            break;
        case DORMEK_POINT_MARK_CONTROL:
            // The control mark joins a 9-unit rectangle and a 4-unit triangle into the same 13
            // units. For an input at x = 100 the rectangle starts at 100 and the triangle at 109;
            // for an output the triangle starts at 100 and the rectangle at 104.
            if (behavior == DORMEK_IO_INPUT)
            {
                XDxfDocWriter::XwriteFillRectangle(stream, handle, at, 9, 6, 0, colour);
                XDxfDocWriter::XwriteFillTriangle(stream, handle, at.translated(9, 0), 4, 6, false, colour);
            }
            else if (behavior == DORMEK_IO_OUTPUT)
            {
                XDxfDocWriter::XwriteFillTriangle(stream, handle, at, 4, 6, true, colour);
                XDxfDocWriter::XwriteFillRectangle(stream, handle, at.translated(4, 0), 9, 6, 0, colour);
            }
            break;
        default:
            break;
    }
}

bool XIO::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XComponent::XloadXMLAttribute(element))
        return false;
    // A missing PT, or one holding C_keepPointType, leaves the type the point already has. IO
    // works the same way with C_keepBehavior.
    if (element->hasAttribute("PT"))
    {
        const int type = XXMLUtility::XatoiText(element->getStringAttribute("PT"));
        if (type != C_keepPointType)
            ioPointType = type;
    }
    if (element->hasAttribute("IO"))
    {
        const int behavior = XXMLUtility::XatoiText(element->getStringAttribute("IO"));
        if (behavior != C_keepBehavior)
            ioBehavior = behavior;
    }
    // Unlike type and behaviour, these values are replaced even when their attribute is missing,
    // so old labels do not survive a load.
    ioPointNum = XXMLUtility::XatoiText(element->getStringAttribute("NU"));
    ioGroupType = XXMLUtility::XatoiText(element->getStringAttribute("GT"));
    ioGroupIndex = XXMLUtility::XatoiText(element->getStringAttribute("GI"));
    ioLabel = element->getStringAttribute("LBL");
    ioBaseLabel = element->getStringAttribute("BLBL");
    return true;
}

bool XIO::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    // The base call gets false for the content flag whatever the caller asked; the caller's value
    // goes to the links instead. Arriving links are not written here, so a link appears once,
    // under its source point.
    if (!XBaseObject::XupdateXML(stream, false, second, third))
        return false;
    for (XLink* link : outputLinks)
        if (link != nullptr)
            link->XupdateXML(stream, withContent, second, third);
    for (XLink* link : inOutSourceLinks)
        if (link != nullptr)
            link->XupdateXML(stream, withContent, second, third);
    return true;
}

bool XIO::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    // Empty texts and zeros are left out. A type or behaviour of 0 is therefore not stored, and on
    // loading the point keeps the value it already had.
    auto text = [stream](const juce::String& tag, const juce::String& value) {
        return value.isEmpty() || xwrite(stream, tag + XXMLUtility::XconvertTextForXML(value) + C_endQuote);
    };
    auto number = [stream](const juce::String& tag, int value) {
        return value == 0 || xwrite(stream, tag + juce::String(value) + C_endQuote);
    };
    // The chain ends at the first failed write, so the order here is also the order of the
    // attributes in the output.
    return text(C_ioLabelTag, ioLabel) && text(C_ioBaseLabelTag, ioBaseLabel) && number(C_ioGroupTypeTag, ioGroupType)
           && number(C_ioGroupIndexTag, ioGroupIndex) && number(C_ioPointTypeTag, ioPointType)
           && number(C_ioInOutTag, ioBehavior) && number(C_ioPointNumTag, ioPointNum);
}

bool XIO::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XComponent::XloadPropertyAttributes(list, first, second);
    list.XaddPropertyData(C_labelRow, !first, ioLabel);
    // The chain row starts blank and is offered for output points alone, because the label check
    // and its follow-up walk on through output links.
    if (ioBehavior == DORMEK_IO_OUTPUT)
        list.XaddPropertyData(C_chainLabelRow, !first, juce::String());
    return true;
}

bool XIO::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // The base class gets the first chance at the id; only the two label rows are dealt with here.
    if (XComponent::XupdatePropertyAttributes(id, value))
        return true;
    if (id != C_labelRow && id != C_chainLabelRow)
        return false;
    const bool propagate = id == C_chainLabelRow;
    juce::String label = value.toString();
    juce::String message;
    // The check covers the whole path before any label is changed, so a refusal leaves this
    // point's label as it was. Passing this point as fromPoint makes the check ask the owner
    // component too. The label goes by reference, so what the check leaves in it is what gets
    // stored.
    if (!XtriggerConnectivityComponentCheckLabelName(propagate, this, this, label, message))
    {
        XMessageBox::XshowWarningMessage(message);
        return false;
    }
    // The follow-up step comes after the change has run through the chain, so it finds the new
    // labels in place. The view update and the modified mark come last for the same reason.
    XtriggerConnectivityComponentLabelChange(propagate, this, this, false, label);
    XtriggerConnectivityComponentPostLabelChangeProcessing(propagate, this, this, label);
    XtriggerSizableComponentDataModelUpdatedCallback();
    XpropagateParentModifiedState(true);
    return true;
}

bool XIO::XprintDXF(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                    unsigned int& handle)
{
    // The point's own label is drawn before its links, and the first failure ends the drawing.
    // Arriving links are left to the points they start from.
    if (!XprintDXFAttribute(stream, origin, size, handle, XDxfDocWriter::C_noColour))
        return false;
    for (XLink* link : outputLinks)
        if (link != nullptr && !link->XprintDXF(stream, origin, size, handle))
            return false;
    for (XLink* link : inOutSourceLinks)
        if (link != nullptr && !link->XprintDXF(stream, origin, size, handle))
            return false;
    return true;
}

bool XIO::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                             unsigned int& handle, unsigned int colour)
{
    // With no stream or no origin nothing is drawn, and this still counts as success, so XprintDXF
    // goes on to the links.
    if (stream == nullptr || origin == nullptr)
        return true;
    // Without a size the label width is 0, which puts an output label's box at 2 units left of the
    // origin.
    const int labelWidth = size != nullptr ? size->x : 0;
    // Output labels end 2 units before the point and are aligned right: origin x 100 and width 40
    // start the box at 58 and end it at 98. Other points have it start at 115, which leaves room
    // for a 13-unit mark drawn at the same origin.
    if (ioBehavior == DORMEK_IO_OUTPUT)
        XDxfDocWriter::XwriteString(stream, handle, XgetDisplayLabel(),
                                    juce::Point<int>(origin->x - labelWidth - 2, origin->y - 1), labelWidth, 6, 5.0f,
                                    DXF_ALIGN_MIDDLE_RIGHT, labelColour);
    else
        XDxfDocWriter::XwriteString(stream, handle, XgetDisplayLabel(),
                                    juce::Point<int>(origin->x + 15, origin->y - 1), labelWidth, 6, 5.0f,
                                    DXF_ALIGN_MIDDLE_LEFT, labelColour);
    return true;
}

// ------------------------------------------------------------------------------ component operations

void XIO::XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list, bool advanceNumber,
                       int& rowNumber, int& rowCount)
{
    // The two modes exclude each other: either the caller supplies one row to fill, or addRow asks
    // for a new row per link.
    if (row != nullptr && addRow)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XfillBOMList: bomData should be null");
        return;
    }
    // A type outside the name table gives an empty name instead of reading past the table.
    const juce::String typeName = ioPointType >= 0 && ioPointType < XComponentVocabulary::C_IOTypeCount
                                      ? XComponentVocabulary::C_IOTypeName[ioPointType]
                                      : juce::String();
    auto fill = [&](XLink* link) {
        // In addRow mode each link gets a fresh entry and passes it on with the list. Otherwise
        // every link of the point fills the caller's row.
        XBOMData* entry = row;
        if (addRow)
            entry = new XBOMData();
        // Points count from 0 but are shown from 1: point 2 with a type named X reads "Input
        // 3(X)".
        entry->connectionText = "Input " + juce::String(ioPointNum + 1) + "(" + typeName + ")";
        link->XfillBOMList(entry, addRow, added, list, false, rowNumber, rowCount);
    };
    // With neither a row nor leave to add one, there is nowhere to put the text.
    if (row == nullptr && !addRow)
        return;
    // Only arriving links are listed, the single input link first and then the in/out ones.
    if (inputLink != nullptr)
        fill(inputLink);
    for (XLink* link : inOutDestLinks)
        if (link != nullptr)
            fill(link);
}

bool XIO::XpropagateChildModifiedState(bool isModified)
{
    // The result tells whether this point or any link below it changed. A message goes out each
    // time the mark is set, even if it was set before, and none goes out when it is cleared.
    bool changed = modified != isModified;
    modified = isModified;
    if (isModified)
        sendChangeMessage();
    // The links are called even when the point's own mark did not change, because theirs may
    // differ from it.
    for (XLink* link : outputLinks)
        if (link != nullptr && link->XpropagateChildModifiedState(isModified))
            changed = true;
    for (XLink* link : inOutSourceLinks)
        if (link != nullptr && link->XpropagateChildModifiedState(isModified))
            changed = true;
    return changed;
}

bool XIO::XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* fromPoint, XComponent* originPoint,
                                                      juce::String& name, juce::String& result)
{
    // A null fromPoint skips the question to the owner component. When it is asked, a missing
    // owner counts as a refusal.
    if (fromPoint != nullptr)
    {
        XComponent* owner = xcomponent();
        if (owner == nullptr)
            return false;
        if (!owner->XtriggerConnectivityComponentCheckLabelName(propagate, fromPoint, originPoint, name, result))
            return false;
    }
    // Each link is told that the request now comes from this point, while originPoint keeps naming
    // the point where the renaming began. The first refusal ends the walk.
    if (propagate && ioBehavior == DORMEK_IO_OUTPUT)
        for (XLink* link : outputLinks)
            if (link != nullptr
                && !link->XtriggerConnectivityComponentCheckLabelName(true, this, originPoint, name, result))
                return false;
    return true;
}

bool XIO::XtriggerConnectivityComponentLabelChange(bool propagate, XComponent* fromPoint, XComponent* originPoint,
                                                   bool flag, juce::String& name)
{
    // A label of blanks alone is stored as empty, so XgetDisplayLabel falls back to the base
    // label. Any other name keeps its outer spaces: " A " stays " A ".
    ioLabel = name.trim().isEmpty() ? juce::String() : name;
    if (!propagate)
        return true;
    // An input point passes the change to its owner component, which may carry it further; without
    // an owner the change fails, though this point's label is already set.
    if (ioBehavior == DORMEK_IO_INPUT)
    {
        XComponent* owner = xcomponent();
        return owner != nullptr && owner->XtriggerConnectivityComponentLabelChange(true, fromPoint, originPoint, flag, name);
    }
    // An output point sends the change along its links and stops at the first failure. An in/out
    // point takes the label and passes nothing on.
    if (ioBehavior == DORMEK_IO_OUTPUT)
        for (XLink* link : outputLinks)
            if (link != nullptr && !link->XtriggerConnectivityComponentLabelChange(true, this, originPoint, flag, name))
                return false;
    return true;
}

bool XIO::XtriggerConnectivityComponentPostLabelChangeProcessing(bool propagate, XComponent* fromPoint,
                                                                XComponent* originPoint, juce::String& name)
{
    // A missing owner is no failure in this step, unlike in the check: the walk simply goes on to
    // the links.
    if (fromPoint != nullptr)
        if (XComponent* owner = xcomponent())
            if (!owner->XtriggerConnectivityComponentPostLabelChangeProcessing(propagate, fromPoint, originPoint, name))
                return false;
    if (propagate && ioBehavior == DORMEK_IO_OUTPUT)
        for (XLink* link : outputLinks)
            if (link != nullptr
                && !link->XtriggerConnectivityComponentPostLabelChangeProcessing(true, this, originPoint, name))
                return false;
    return true;
}

// Asks the owner component at each call and does not use the parentContainer that
// XupdateParentContainer stores.
XComponent* XIO::XgetContainerComponent()
{
    XComponent* owner = xcomponent();
    return owner != nullptr ? owner->XgetContainerComponent() : nullptr;
}

void XIO::XdisconnectComponent()
{
    // Copies: each link's disconnection takes it out of this point's holders.
    const juce::Array<XLink*> outputs(outputLinks);
    for (XLink* link : outputs)
    {
        if (link == nullptr)
            continue;
        // Disconnecting comes before deleting, so that the holders at the link's ends drop their
        // pointers while the link still exists. A link held for undo survives the second step.
        link->XdisconnectComponent();
        xdeleteUnlessHeld(link);
    }
    outputLinks.clear();
    const juce::Array<XLink*> sources(inOutSourceLinks);
    for (XLink* link : sources)
    {
        if (link == nullptr)
            continue;
        link->XdisconnectComponent();
        xdeleteUnlessHeld(link);
    }
    inOutSourceLinks.clear();
    // The local pointer is needed because the disconnection can reach XremoveInputLink, which sets
    // inputLink to null before the deletion.
    if (XLink* link = inputLink)
    {
        link->XdisconnectComponent();
        xdeleteUnlessHeld(link);
        inputLink = nullptr;
    }
    const juce::Array<XLink*> destinations(inOutDestLinks);
    for (XLink* link : destinations)
    {
        if (link == nullptr)
            continue;
        link->XdisconnectComponent();
        xdeleteUnlessHeld(link);
    }
    // Clearing also drops entries that were null or that did not take themselves out during the
    // disconnection.
    inOutDestLinks.clear();
    xrecomputeHasLink();
}

// The new container goes on to the leaving links only; an arriving link gets its container from
// the point it starts from.
void XIO::XupdateParentContainer(XComponent* container)
{
    parentContainer = container;
    for (XLink* link : outputLinks)
        if (link != nullptr)
            link->XupdateParentContainer(container);
    for (XLink* link : inOutSourceLinks)
        if (link != nullptr)
            link->XupdateParentContainer(container);
}

// ------------------------------------------------------------------------------ link holders

int XIO::XgetLinkObjectID()
{
    // Loading, cloning, pasting and creating links all take the link class from here, so a point
    // gets the same kind of link by each of those ways.
    return C_plainLinkObjectID;
}

bool XIO::XaddOutputLink(XComponent* link)
{
    auto* typed = dynamic_cast<XLink*>(link);
    // A null link or an object of another class fails the cast and is refused with the same
    // message as a wrong behaviour.
    if (ioBehavior != DORMEK_IO_OUTPUT || typed == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XaddOutputLink: Wrong point type cannot add output to input point: "
                                      + juce::String(ioPointNum));
        return false;
    }
    // Adding a link a second time succeeds without a second undo entry.
    if (outputLinks.contains(typed))
        return true;
    // The entry is recorded before the list changes. A point outside an undo-recording container
    // still takes the link, just without the entry.
    if (auto* container = xundoContainerOf(*this))
    {
        container->XpushUndoBufferStart();
        container->XpushUndoBuffer(DORMEK_UNDO_ADD, typed);
    }
    // From here on the point deletes the link in its destructor. After a false result the link
    // still belongs to the caller.
    outputLinks.add(typed);
    hasLink = true;
    return true;
}

bool XIO::XaddInputLink(XComponent* link)
{
    auto* typed = dynamic_cast<XLink*>(link);
    // Both pure inputs and in/out points can have an input link.
    if ((ioBehavior != DORMEK_IO_INPUT && ioBehavior != DORMEK_IO_INPUT_OUTPUT) || typed == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XaddInputLink: Wrong point type cannot add input link pointer to point: "
                                      + juce::String(ioPointNum));
        return false;
    }
    if (inputLink == typed)
        return true;
    // An input takes one link at a time: adding the same link again succeeds, but a different one
    // is refused until XremoveInputLink has run. No undo entry is made at this end, as the source
    // side records the link.
    if (inputLink != nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XaddInputLink: Input alrady connected, cannot add link: " + juce::String(ioPointNum));
        return false;
    }
    inputLink = typed;
    hasLink = true;
    return true;
}

bool XIO::XaddInOutSourceLink(XComponent* link)
{
    auto* typed = dynamic_cast<XLink*>(link);
    if (ioBehavior != DORMEK_IO_INPUT_OUTPUT || typed == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XaddInOutSourceLink: Wrong point type cannot add INOUT link to point: "
                                      + juce::String(ioPointNum));
        return false;
    }
    // Works like the output list: a repeated link succeeds without a new undo entry, and a new one
    // is recorded before it is stored.
    if (inOutSourceLinks.contains(typed))
        return true;
    if (auto* container = xundoContainerOf(*this))
    {
        container->XpushUndoBufferStart();
        container->XpushUndoBuffer(DORMEK_UNDO_ADD, typed);
    }
    inOutSourceLinks.add(typed);
    hasLink = true;
    return true;
}

bool XIO::XaddInOutDestLink(XComponent* link)
{
    auto* typed = dynamic_cast<XLink*>(link);
    if (ioBehavior != DORMEK_IO_INPUT_OUTPUT || typed == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XaddInOutDestLink: Wrong point type cannot add INOUT link to point: "
                                      + juce::String(ioPointNum));
        return false;
    }
    // Many links may arrive here, unlike at inputLink, and a repeated one is not stored twice. The
    // point at the source records the undo entry.
    if (!inOutDestLinks.contains(typed))
        inOutDestLinks.add(typed);
    hasLink = true;
    return true;
}

bool XIO::XremoveOutputLink(XComponent* link)
{
    auto* typed = dynamic_cast<XLink*>(link);
    if (ioBehavior != DORMEK_IO_OUTPUT)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XremoveOutputLink: Wrong point type cannot remote output to input point: "
                                      + juce::String(ioPointNum));
        return false;
    }
    // Removing a link the point does not hold is an error, whereas adding one it already holds is
    // not.
    if (typed == nullptr || !outputLinks.contains(typed))
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XremoveOutputLink: Cannot remove output link for point: " + juce::String(ioPointNum));
        return false;
    }
    // The removal is recorded while the link is still in the list. The link itself is not deleted
    // here, so an undo can bring it back through XreConnectRemovedOutputLink.
    if (auto* container = xundoContainerOf(*this))
    {
        container->XpushUndoBufferStart();
        container->XpushUndoBuffer(DORMEK_UNDO_DELETE, typed);
    }
    outputLinks.removeAllInstancesOf(typed);
    // Other links may remain in any holder, so the flag is worked out again and not simply
    // cleared.
    xrecomputeHasLink();
    return true;
}

bool XIO::XremoveInputLink(XComponent* link)
{
    if (ioBehavior != DORMEK_IO_INPUT && ioBehavior != DORMEK_IO_INPUT_OUTPUT)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XremoveInputLink: Wrong point type cannot remove input to output point: "
                                      + juce::String(ioPointNum));
        return false;
    }
    // A link other than the one held is turned down without a log line, so the current connection
    // cannot be dropped by mistake.
    if (link == nullptr || inputLink != link)
        return false;
    inputLink = nullptr;
    xrecomputeHasLink();
    return true;
}

bool XIO::XremoveInOutSourceLink(XComponent* link)
{
    auto* typed = dynamic_cast<XLink*>(link);
    if (ioBehavior != DORMEK_IO_INPUT_OUTPUT)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XremoveInOutSourceLink: Wrong point type cannot remote output to input point: "
                                      + juce::String(ioPointNum));
        return false;
    }
    if (typed == nullptr || !inOutSourceLinks.contains(typed))
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XremoveInOutSourceLink: Cannot remove output link for point: "
                                      + juce::String(ioPointNum));
        return false;
    }
    // As for output links, the undo entry comes first and the link stays alive after leaving the
    // list.
    if (auto* container = xundoContainerOf(*this))
    {
        container->XpushUndoBufferStart();
        container->XpushUndoBuffer(DORMEK_UNDO_DELETE, typed);
    }
    inOutSourceLinks.removeAllInstancesOf(typed);
    xrecomputeHasLink();
    return true;
}

bool XIO::XremoveInOutDestLink(XComponent* link)
{
    auto* typed = dynamic_cast<XLink*>(link);
    if (ioBehavior != DORMEK_IO_INPUT_OUTPUT)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XremoveInOutDestLink: Wrong point type cannot remote output to input point: "
                                      + juce::String(ioPointNum));
        return false;
    }
    // The arriving end makes no undo entry and deletes nothing; it just forgets a link that its
    // source point owns.
    if (typed == nullptr || !inOutDestLinks.contains(typed))
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XremoveInOutDestLink: Cannot remove output link for point: "
                                      + juce::String(ioPointNum));
        return false;
    }
    inOutDestLinks.removeAllInstancesOf(typed);
    xrecomputeHasLink();
    return true;
}

// ------------------------------------------------------------------------------ links of a document

bool XIO::XreConnectIOLinks()
{
    // A pure input has no leaving links, and the links arriving at it are reconnected from their
    // source points.
    if (ioBehavior == DORMEK_IO_INPUT)
        return true;
    bool all = true;
    auto connect = [&all](const juce::Array<XLink*>& links) {
        // The walk goes on after a failure, so one broken link does not keep the others
        // unconnected. An empty entry counts as a failure, and the logged number is the position
        // within its own list.
        for (int i = 0; i < links.size(); ++i)
        {
            XLink* link = links.getUnchecked(i);
            if (link != nullptr && link->XreConnectLinks())
                continue;
            XLogger::Xlog(XLOG_ERROR, "XIO::XreConnectIOLinks: Error reconnecting output link number:" + juce::String(i));
            all = false;
        }
    };
    connect(outputLinks);
    connect(inOutSourceLinks);
    return all;
}

bool XIO::XreConnectIOLinksFromPastedObjects(XIO* copiedPoint, juce::Array<unsigned short>& oldIDs,
                                             juce::Array<unsigned short>& newIDs, int dx, int dy)
{
    XComponent* owner = xcomponent();
    if (owner == nullptr)
        return false;
    // With nothing to paste from, or on an input point, only the flag is refreshed, which may have
    // been copied along with the point.
    if (ioBehavior == DORMEK_IO_INPUT || copiedPoint == nullptr)
    {
        xrecomputeHasLink();
        return true;
    }
    const unsigned short sourceID = owner->componentID;
    bool result = true;
    auto paste = [&](const juce::Array<XLink*>& links, bool inOut) {
        for (int i = 0; i < links.size(); ++i)
        {
            XLink* original = links.getUnchecked(i);
            if (original == nullptr)
                continue;
            // The two id lists run in parallel. With old ids 5, 9 and new ids 21, 22, a link to
            // component 9 now goes to 22. A link to component 7 is skipped without an error,
            // because its destination was not among the copied objects.
            const int j = oldIDs.indexOf(original->dstCompID);
            if (j < 0)
                continue;
            // If the list of new ids is shorter, the destination becomes 0 and XinitializeNewLink
            // decides about it.
            const unsigned short destinationID = j < newIDs.size() ? newIDs.getUnchecked(j) : (unsigned short) 0;
            bool failed = false;
            auto* link = dynamic_cast<XLink*>(XBaseObject::XcreateObject(XgetLinkObjectID(), this, nullptr));
            if (link == nullptr)
            {
                XLogger::Xlog(XLOG_ERROR, inOut ? "XIO::XcreateNewInputAndOutputSourceLinkWithExistingPosition: Cannot create link object"
                                                : "XIO::XcreateNewOutputLinkWithExistingPosition: Cannot create link object");
                failed = true;
            }
            else if (!link->XinitializeNewLink(inOut ? 1 : 0, sourceID, original->srcOutIndex, destinationID,
                                               original->dstInIndex))
            {
                delete link;
                failed = true;
            }
            else
            {
                // The drawn path is copied from the original link and shifted by dx and dy, so the
                // pasted link keeps its shape at the new place.
                original->XcopyLinkPositionWithOffset(link, dx, dy);
                if (!(inOut ? XaddInOutSourceLink(link) : XaddOutputLink(link)))
                {
                    // A link that this point refuses must leave its destination before it is
                    // deleted, or the destination would keep a pointer to it.
                    link->XdisconnectComponent();
                    delete link;
                    failed = true;
                }
                else
                {
                    // Listeners hear of the link before it is reconnected. If the reconnection
                    // then fails, the link stays in the list and the failure shows in the log and
                    // the result.
                    xcallListeners([&](XIOListener* l) {
                        if (inOut)
                            l->XIONewInputAndOutputSourceLinkCreatedHandler(link, link->srcCompID, link->srcOutIndex,
                                                                            link->dstCompID, link->dstInIndex);
                        else
                            l->XIONewOutputSourceLinkCreatedHandler(link, link->srcCompID, link->srcOutIndex,
                                                                    link->dstCompID, link->dstInIndex);
                    });
                    XpropagateParentModifiedState(true);
                    failed = !link->XreConnectLinks();
                }
            }
            // One failed link makes the whole result false, but the remaining links are still
            // pasted.
            if (failed)
            {
                XLogger::Xlog(XLOG_ERROR, "XIO::XreConnectIOLinksFromPastedObjects: Error reconnecting output link number:"
                                              + juce::String(i));
                result = false;
            }
        }
    };
    paste(copiedPoint->outputLinks, false);
    paste(copiedPoint->inOutSourceLinks, true);
    xrecomputeHasLink();
    return result;
}

XBaseObject* XIO::XcreateNewOutputLink(unsigned short sourceID, int sourceIndex, unsigned short destinationID,
                                       int destinationIndex)
{
    XComponent* owner = xcomponent();
    // The link must start at the component this point sits on, so a source id that differs from
    // the owner's is refused before anything is created.
    if (owner == nullptr || owner->componentID != sourceID)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XcreateNewOutputLink: Cannot Add link. Expected Comp ID : " + juce::String(sourceID));
        return nullptr;
    }
    auto* link = dynamic_cast<XLink*>(XBaseObject::XcreateObject(XgetLinkObjectID(), this, nullptr));
    if (link == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XcreateNewOutputLink: Cannot create link object");
        return nullptr;
    }
    // The first argument gives the kind of link, 0 for a plain output and 1 for an in/out link. A
    // failure here needs only the deletion, while a failure after it needs a disconnection first.
    if (!link->XinitializeNewLink(0, sourceID, sourceIndex, destinationID, destinationIndex))
    {
        delete link;
        return nullptr;
    }
    if (!XaddOutputLink(link))
    {
        // The destination already holds it: take it out there before it goes.
        link->XdisconnectComponent();
        delete link;
        return nullptr;
    }
    // The link is already in the list when the listeners are called, so they can find it through
    // the point.
    xcallListeners([&](XIOListener* l) {
        l->XIONewOutputSourceLinkCreatedHandler(link, sourceID, sourceIndex, destinationID, destinationIndex);
    });
    XpropagateParentModifiedState(true);
    // The returned pointer is for use only; the link belongs to this point.
    return link;
}

XBaseObject* XIO::XcreateNewInputAndOutputSourceLink(unsigned short sourceID, int sourceIndex,
                                                     unsigned short destinationID, int destinationIndex)
{
    XComponent* owner = xcomponent();
    // The same condition as for a plain output link: the owner's id must be the source id.
    if (owner == nullptr || owner->componentID != sourceID)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XcreateNewInputAndOutputSourceLink: Cannot Add link. Expected Comp ID : "
                                      + juce::String(sourceID));
        return nullptr;
    }
    auto* link = dynamic_cast<XLink*>(XBaseObject::XcreateObject(XgetLinkObjectID(), this, nullptr));
    if (link == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XcreateNewInputAndOutputSourceLink: Cannot create link object");
        return nullptr;
    }
    if (!link->XinitializeNewLink(1, sourceID, sourceIndex, destinationID, destinationIndex))
    {
        delete link;
        return nullptr;
    }
    // The steps match XcreateNewOutputLink, with the in/out list as the holder; a refused link is
    // again disconnected before it is deleted.
    if (!XaddInOutSourceLink(link))
    {
        link->XdisconnectComponent();
        delete link;
        return nullptr;
    }
    xcallListeners([&](XIOListener* l) {
        l->XIONewInputAndOutputSourceLinkCreatedHandler(link, sourceID, sourceIndex, destinationID, destinationIndex);
    });
    XpropagateParentModifiedState(true);
    return link;
}

void XIO::XsetPointIndex(int index)
{
    // With an unchanged number the links are not looked at either.
    if (ioPointNum == index)
        return;
    ioPointNum = index;
    // Links store the point numbers of both ends, so renumbering has to reach them. When a point
    // moves from 3 to 4, arriving links get dstInIndex 4 and leaving ones srcOutIndex 4. Links
    // that already have the number send no change message.
    auto moveDestination = [index](XLink* link) {
        if (link != nullptr && link->dstInIndex != index)
        {
            link->dstInIndex = index;
            link->sendChangeMessage();
        }
    };
    auto moveSource = [index](XLink* link) {
        if (link != nullptr && link->srcOutIndex != index)
        {
            link->srcOutIndex = index;
            link->sendChangeMessage();
        }
    };
    moveDestination(inputLink);
    for (XLink* link : inOutDestLinks)
        moveDestination(link);
    for (XLink* link : inOutSourceLinks)
        moveSource(link);
    for (XLink* link : outputLinks)
        moveSource(link);
}

void XIO::XremoveDuplicateOutputLinks()
{
    // Links keep their order; a later link with the four end values of an earlier one goes.
    juce::Array<XLink*> kept;
    juce::Array<XLink*> duplicates;
    for (XLink* link : outputLinks)
    {
        if (link == nullptr || duplicates.contains(link))
            continue;
        bool same = false;
        for (XLink* earlier : kept)
            if (earlier == link
                || (earlier->srcCompID == link->srcCompID && earlier->srcOutIndex == link->srcOutIndex
                    && earlier->dstCompID == link->dstCompID && earlier->dstInIndex == link->dstInIndex))
            {
                same = true;
                break;
            }
        if (same)
        {
            // The same pointer listed twice also counts as the same, but deleting it would destroy
            // the link that is kept. For A, B, A with equal ends, only B is marked.
            if (!kept.contains(link))
                duplicates.add(link);
        }
        else
            kept.add(link);
    }
    // The deletions wait until the comparison is done, because removing entries during the walk
    // would disturb it and the comparison reads the links.
    for (XLink* duplicate : duplicates)
    {
        outputLinks.removeAllInstancesOf(duplicate);
        // This variant deletes without looking at the deleted mark, after the undo stack has
        // dropped its entries for the link.
        xdeleteLink(duplicate);
        XLogger::Xlog(XLOG_ERROR, "XIO::XremoveDuplicateOutputLinks: Detected duplicate links! Removing duplicates");
    }
    xrecomputeHasLink();
}

// ------------------------------------------------------------------------------ undo of links

bool XIO::XreConnectRemovedOutputLink(XLink* link)
{
    XComponent* owner = xcomponent();
    // A removed link may only return to the component it started from, so its stored source id
    // must match the owner's.
    if (link == nullptr || owner == nullptr || owner->componentID != link->srcCompID)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XreConnectRemovedOutputLink: Cannot Add link. Unexpected Comp ID "
                                      + juce::String(link != nullptr ? link->srcCompID : 0));
        return false;
    }
    // The link is reconnected before it is added; if that fails, the list is not touched. The link
    // is not deleted on failure and stays with the caller.
    if (!link->XreConnectLinks() || !XaddOutputLink(link))
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XreConnectRemovedOutputLink: Cannot Add link.");
        return false;
    }
    // A restored link is announced with the same call as a new one, so listeners need no separate
    // case for undo.
    xcallListeners([link](XIOListener* l) {
        l->XIONewOutputSourceLinkCreatedHandler(link, link->srcCompID, link->srcOutIndex, link->dstCompID,
                                                link->dstInIndex);
    });
    XpropagateParentModifiedState(true);
    return true;
}

bool XIO::XreConnectRemovedInputAndOutputLink(XLink* link)
{
    XComponent* owner = xcomponent();
    if (link == nullptr || owner == nullptr || owner->componentID != link->srcCompID)
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XreConnectRemovedInputAndOutputLink: Cannot Add link. Unexpected Comp ID "
                                      + juce::String(link != nullptr ? link->srcCompID : 0));
        return false;
    }
    // The order is the same as for output links: reconnect first, then add to the in/out list.
    if (!link->XreConnectLinks() || !XaddInOutSourceLink(link))
    {
        XLogger::Xlog(XLOG_ERROR, "XIO::XreConnectRemovedInputAndOutputLink: Cannot Add link.");
        return false;
    }
    xcallListeners([link](XIOListener* l) {
        l->XIONewInputAndOutputSourceLinkCreatedHandler(link, link->srcCompID, link->srcOutIndex, link->dstCompID,
                                                        link->dstInIndex);
    });
    XpropagateParentModifiedState(true);
    return true;
}

void XIO::XnotifyOutputLinkDeleted(XBaseObject* link)
{
    // This only passes the news on; taking the link out of the list is the work of
    // XremoveOutputLink.
    xcallListeners([link](XIOListener* l) { l->XIOOutputSourceLinkDeletedHandler(link); });
}

void XIO::XnotifyInputAndOutputLinkDeleted(XBaseObject* link)
{
    xcallListeners([link](XIOListener* l) { l->XIOInputAndOutputSourceLinkDeletedHandler(link); });
}

// ------------------------------------------------------------------------------ services

void XIO::XaddIOListener(XIOListener* listener)
{
    // Null is ignored and a listener is stored once, so registering twice does not double its
    // calls.
    if (listener != nullptr)
        ioListeners.addIfNotAlreadyThere(listener);
}

void XIO::XremoveIOListener(XIOListener* listener)
{
    ioListeners.removeAllInstancesOf(listener);
}

const juce::String& XIO::XgetDisplayLabel() const
{
    // The result refers to a member of this point, so it must not outlive the point, and its text
    // changes when that label does.
    return ioLabel.isNotEmpty() ? ioLabel : ioBaseLabel;
}

void XIO::xrecomputeHasLink()
{
    // Arriving links count as much as leaving ones, so all four holders have to be empty for the
    // flag to go off.
    hasLink = !outputLinks.isEmpty() || !inOutSourceLinks.isEmpty() || !inOutDestLinks.isEmpty() || inputLink != nullptr;
}

XComponent* XIO::xcomponent() const
{
    // The result is null without a parent or when the parent is not a component, so the callers
    // test it before use.
    return dynamic_cast<XComponent*>(parent);
}

template <typename Call>
void XIO::xcallListeners(Call call)
{
    // Last added first; a listener may remove itself, and the walk goes on below it.
    for (int i = ioListeners.size() - 1; i >= 0; --i)
    {
        // A call may remove several listeners at once. With 4 registered and 3 removed during the
        // first call, the index goes from 3 to 2 and is then pulled back to 0; if none are left it
        // becomes -1 and the walk ends.
        if (i >= ioListeners.size())
            i = ioListeners.size() - 1;
        if (i < 0)
            break;
        if (XIOListener* listener = ioListeners.getUnchecked(i))
            call(listener);
    }
}
