/*
 * Models a connection between two connectivity points: it stores the IDs and point indexes of both
 * ends, the drawn route and an optional tag name. IDs come from a file, a clone or a new drawing;
 * XreConnectLinks or XreObtainSourceIOObject later turns them into component pointers through the
 * containing component. Property edits, label propagation and disconnection use those pointers, so
 * an unresolved end is null to them. The end point is looked up again by index at each use, not
 * cached. XdisconnectComponent has to run before a connected link is deleted, because the points
 * at both ends hold raw pointers to it.
 */
#include "model/component/XLink.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XComponentContainer.h"
#include "model/component/XConnectivityComponent.h"
#include "model/component/XIO.h"
#include "model/component/XMessageBox.h"
#include "object/XPropertyDataList.h"

// From here to TAG_N, each text opens an attribute including its quote; the writer adds the value
// and C_endQuote. XloadXMLAttribute spells the same names again without punctuation, so a renamed
// attribute must change in both places.
const juce::String XLink::C_linkBehaviorTag(" B=\"");
const juce::String XLink::C_linkSourceCompIDTag(" SRCID=\"");
const juce::String XLink::C_linkDestCompIDTag(" DSTID=\"");
const juce::String XLink::C_linkSourceOutIndexTag(" SRCIDX=\"");
const juce::String XLink::C_linkDestInIndexTag(" DSTIDX=\"");
const juce::String XLink::C_linkXStartTag(" SX=\"");
const juce::String XLink::C_linkYStartTag(" SY=\"");
const juce::String XLink::C_linkXEndTag(" EX=\"");
const juce::String XLink::C_linkYEndTag(" EY=\"");
const juce::String XLink::C_linkTypeTag(" T=\"");
const juce::String XLink::C_linkIsTagTag(" TAG=\"");
const juce::String XLink::C_linkTagNameTag(" TAG_N=\"");
// The bend attributes are assembled from three parts: slot 0 gives P0X and P0Y, slot 1 gives P1X
// and P1Y. The loader builds the same names.
const juce::String XLink::C_linkPointTag(" P");
const juce::String XLink::C_linkXCoordTag("X=\"");
const juce::String XLink::C_linkYCoordTag("Y=\"");

namespace
{
// Row numbers tie XloadPropertyAttributes, which fills the rows, to XupdatePropertyAttributes,
// which receives an edit under the same number. Rows 35 and 36 each concern one end, row 37 sets
// both ends at once.
constexpr DormekPropertyID C_sourceLabelRow = 35;
constexpr DormekPropertyID C_destinationLabelRow = 36;
constexpr DormekPropertyID C_bothLabelsRow = 37;
constexpr DormekPropertyID C_tagNameRow = 199;

/** The container side of the link's containing component, or null. A copied link keeps its
    source point as parent, so the containing component the copy was moved to counts, not the
    parent chain. */
XComponentContainer* xcontainerOf(XLink& link)
{
    return dynamic_cast<XComponentContainer*>(link.parentContainer);
}

int xnumber(const juce::XmlElement& element, const char* name)
{
    // An absent attribute arrives here as empty text, the JUCE default, so the result for a
    // missing number is whatever the converter gives for empty text.
    return XXMLUtility::XatoiText(element.getStringAttribute(name));
}

/** Check, change and post-process a label on one point; the check was done by the caller. */
void xrelabel(XIO* point, bool propagate, juce::String& label)
{
    // The order matters: the new label is stored first, then post-processed, and the update
    // callback comes last so that it reports the finished state. The point is passed as both
    // sender and origin because the change starts there.
    point->XtriggerConnectivityComponentLabelChange(propagate, point, point, false, label);
    point->XtriggerConnectivityComponentPostLabelChangeProcessing(propagate, point, point, label);
    point->XtriggerSizableComponentDataModelUpdatedCallback();
}
} // namespace

XLink::XLink() = default;

// Nothing here takes the link out of the points that hold it; that is the work of
// XdisconnectComponent, which must come first for a connected link.
XLink::~XLink() = default;

// ------------------------------------------------------------------------------ object operations

void XLink::XobjectInitialize()
{
    srcCompID = 0;
    dstCompID = 0;
    srcOutIndex = 0;
    dstInIndex = 0;
    // The pointers are dropped without telling the points, so a link that is still connected would
    // stay in their holders.
    srcComponent = nullptr;
    dstComponent = nullptr;
    linkBehavior = 0;
    xStart = yStart = xEnd = yEnd = 0;
    for (int i = 0; i < C_maxBendPoints; ++i)
        xPoints[i] = yPoints[i] = 0;
    linkType = 0;
    numPoints = 0;
    hasPoints = false;
    isTag = false;
    tagName = {};
    XComponent::XobjectInitialize();
}

// Copies the stored ends and the route but not srcComponent and dstComponent. The copy is
// therefore connected to nothing until it is reconnected, and no point learns of it here. With a
// target of another class, the component part has already been copied when the error is logged.
void XLink::XobjectClone(XBaseObject* target, bool deep)
{
    XComponent::XobjectClone(target, deep);
    auto* link = dynamic_cast<XLink*>(target);
    if (link == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XLink::XobjectClone: Invalid object type!");
        return;
    }
    link->srcCompID = srcCompID;
    link->dstCompID = dstCompID;
    link->srcOutIndex = srcOutIndex;
    link->dstInIndex = dstInIndex;
    link->linkBehavior = linkBehavior;
    link->xStart = xStart;
    link->yStart = yStart;
    link->xEnd = xEnd;
    link->yEnd = yEnd;
    for (int i = 0; i < C_maxBendPoints; ++i)
    {
        link->xPoints[i] = xPoints[i];
        link->yPoints[i] = yPoints[i];
    }
    link->linkType = linkType;
    link->numPoints = numPoints;
    link->hasPoints = hasPoints;
    link->isTag = isTag;
    link->tagName = tagName;
}

bool XLink::XloadXML(juce::XmlElement* element)
{
    return XloadXMLAttribute(element);
}

// Reads only values; IDs are not resolved here, since the components they name are looked up later
// through the container. A null element counts as success and leaves the link as it was.
bool XLink::XloadXMLAttribute(juce::XmlElement* element)
{
    if (element == nullptr)
        return true;
    XComponent::XloadXMLAttribute(element);
    linkBehavior = xnumber(*element, "B");
    srcCompID = (unsigned short) xnumber(*element, "SRCID");
    dstCompID = (unsigned short) xnumber(*element, "DSTID");
    srcOutIndex = xnumber(*element, "SRCIDX");
    dstInIndex = xnumber(*element, "DSTIDX");
    xStart = xnumber(*element, "SX");
    yStart = xnumber(*element, "SY");
    xEnd = xnumber(*element, "EX");
    yEnd = xnumber(*element, "EY");
    // The comparison is exact and case-sensitive, matching the text that XupdateXMLAttribute
    // writes.
    isTag = element->getStringAttribute("TAG") == "TRUE";
    tagName = element->getStringAttribute("TAG_N");
    linkType = xnumber(*element, "T");
    // The number of bends is not stored in the file but derived from the type, so T of 3 gives 4
    // bends whatever coordinates follow.
    numPoints = XbendPointsOfType(linkType);
    // All slots are read, including those beyond numPoints. One coordinate other than zero in any
    // slot is enough to set hasPoints.
    for (int i = 0; i < C_maxBendPoints; ++i)
    {
        xPoints[i] = xnumber(*element, ("P" + juce::String(i) + "X").toRawUTF8());
        yPoints[i] = xnumber(*element, ("P" + juce::String(i) + "Y").toRawUTF8());
        if (xPoints[i] != 0 || yPoints[i] != 0)
            hasPoints = true;
    }
    return true;
}

bool XLink::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    // withContent is ignored and false is passed on, as a link has no child elements to write.
    return XBaseObject::XupdateXML(stream, false, second, third);
}

bool XLink::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    // A zero is left out and reported as written, so only a failed write stops the chain below.
    // For example, a source index of 0 produces no SRCIDX attribute.
    auto number = [stream](const juce::String& tag, juce::int64 value) {
        return value == 0 || xwrite(stream, tag + juce::String(value) + C_endQuote);
    };
    if (!(number(C_linkBehaviorTag, linkBehavior) && number(C_linkSourceCompIDTag, srcCompID)
          && number(C_linkDestCompIDTag, dstCompID) && number(C_linkSourceOutIndexTag, srcOutIndex)
          && number(C_linkDestInIndexTag, dstInIndex) && number(C_linkXStartTag, xStart)
          && number(C_linkYStartTag, yStart) && number(C_linkXEndTag, xEnd) && number(C_linkYEndTag, yEnd)
          && number(C_linkTypeTag, linkType)))
        return false;
    if (isTag && !xwrite(stream, C_linkIsTagTag + "TRUE" + C_endQuote))
        return false;
    // The tag name is free text and is converted first, so that characters with a meaning in XML
    // cannot break the attribute.
    if (tagName.isNotEmpty()
        && !xwrite(stream, C_linkTagNameTag + XXMLUtility::XconvertTextForXML(tagName) + C_endQuote))
        return false;
    // X and Y are tested separately: a bend at (0, 40) in slot 1 writes P1Y alone. Slots beyond
    // numPoints are written too when they are not zero.
    for (int i = 0; i < C_maxBendPoints; ++i)
    {
        const juce::String point = C_linkPointTag + juce::String(i);
        if (xPoints[i] != 0 && !xwrite(stream, point + C_linkXCoordTag + juce::String(xPoints[i]) + C_endQuote))
            return false;
        if (yPoints[i] != 0 && !xwrite(stream, point + C_linkYCoordTag + juce::String(yPoints[i]) + C_endQuote))
            return false;
    }
    return true;
}

// A label row appears only for an end whose point can be found, so an unconnected link shows fewer
// rows. Row 37 starts empty instead of showing either of the two labels, which may differ.
bool XLink::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XComponent::XloadPropertyAttributes(list, first, second);
    if (XIO* source = XgetSourcePoint())
        list.XaddPropertyData(C_sourceLabelRow, !first, source->XgetDisplayLabel());
    if (XIO* destination = XgetDestinationPoint())
    {
        list.XaddPropertyData(C_destinationLabelRow, !first, destination->XgetDisplayLabel());
        list.XaddPropertyData(C_bothLabelsRow, !first, juce::String());
    }
    if (isTag)
        list.XaddPropertyData(C_tagNameRow, !first, tagName);
    return true;
}

// The component part gets the first chance at the edit; only rows 35 to 37 are handled after it.
// False means that nothing was changed here, either because the row is not one of these, a point
// is missing, or a label check refused the text.
bool XLink::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XComponent::XupdatePropertyAttributes(id, value))
        return true;
    if (id != C_sourceLabelRow && id != C_destinationLabelRow && id != C_bothLabelsRow)
        return false;
    juce::String label = value.toString();
    juce::String message;
    XIO* source = XgetSourcePoint();
    XIO* destination = XgetDestinationPoint();
    if (id == C_sourceLabelRow || id == C_destinationLabelRow)
    {
        XIO* point = id == C_sourceLabelRow ? source : destination;
        if (point == nullptr)
            return false;
        if (!point->XtriggerConnectivityComponentCheckLabelName(false, point, point, label, message))
        {
            XMessageBox::XshowWarningMessage(message);
            return false;
        }
        // A single end is relabelled without propagation, so the rest of the signal chain keeps
        // its labels.
        xrelabel(point, false, label);
        XpropagateParentModifiedState(true);
        return true;
    }
    if (source == nullptr || destination == nullptr)
        return false;
    // Both ends are checked before either is changed; otherwise a refusal by the destination would
    // leave the source already renamed. Each check uses the same propagate flag as the change that
    // follows it.
    if (!source->XtriggerConnectivityComponentCheckLabelName(false, source, source, label, message)
        || !destination->XtriggerConnectivityComponentCheckLabelName(true, destination, destination, label, message))
    {
        XMessageBox::XshowWarningMessage(message);
        return false;
    }
    xrelabel(source, false, label);
    // Only the destination propagates. The source was set without propagation just before, so the
    // label travels onward from the far end of this link.
    xrelabel(destination, true, label);
    XpropagateParentModifiedState(true);
    return true;
}

bool XLink::XprintDXF(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                      unsigned int& handle)
{
    // C_noColour makes the attribute writer leave out the colour group.
    return XprintDXFAttribute(stream, origin, size, handle, XDxfDocWriter::C_noColour);
}

// Writes one LWPOLYLINE entity as pairs of group code and value, each on its own line, so the two
// must stay in step and in this order. A null stream counts as success and uses up no handle.
bool XLink::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                               unsigned int& handle, unsigned int colour)
{
    if (stream == nullptr)
        return true;
    XDxfDocWriter::C_classDXFInitialized = true;
    const int offsetX = XDxfDocWriter::C_SingletonDXF.originX.load();
    const int baseY = XDxfDocWriter::C_SingletonDXF.originY.load();
    auto line = [stream](const char* text) { stream->writeText(juce::String("\n") + text, false, false, nullptr); };
    line("0");
    line("LWPOLYLINE");
    line("5");
    // The handle is the caller's running counter; advancing it here keeps the next entity from
    // reusing this number.
    XDxfDocWriter::XwriteInt(stream, (int) handle++);
    line("100");
    line("AcDbEntity");
    if (colour != XDxfDocWriter::C_noColour)
    {
        line("420");
        XDxfDocWriter::XwriteInt(stream, (int) colour);
    }
    line("100");
    line("AcDbPolyline");
    line("90");
    // The limit keeps the loop inside the bend arrays. The same value feeds the vertex count of
    // group 90, which must equal the vertices written: 4 bends plus start and end give 6.
    const int bends = juce::jlimit(0, C_maxBendPoints, numPoints);
    XDxfDocWriter::XwriteInt(stream, bends + 2);
    // Y is subtracted because DXF coordinates grow upwards while the model's grow downwards. With
    // originY at 1000, a point at y 200 is written as 800, and one at y 300 lower down as 700.
    auto vertex = [&](int vx, int vy) {
        line("10");
        XDxfDocWriter::XwriteInt(stream, vx + offsetX);
        line("20");
        XDxfDocWriter::XwriteInt(stream, baseY - vy);
    };
    vertex(xStart, yStart);
    for (int i = 0; i < bends; ++i)
        vertex(xPoints[i], yPoints[i]);
    vertex(xEnd, yEnd);
    return true;
}

// ------------------------------------------------------------------------------ component operations

void XLink::XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list, bool advanceNumber,
                         int& rowNumber, int& rowCount)
{
    if (row == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XLink::XfillBOMList: null bomData");
        return;
    }
    // Exactly one of the two counters advances, and both belong to the caller. Starting from
    // number 4 and count 1, the row gets 5 and 1 with advanceNumber set, or 4 and 2 without it.
    if (advanceNumber)
        ++rowNumber;
    else
        ++rowCount;
    row->rowNumber = rowNumber;
    row->rowCount = rowCount;
    if (addRow)
        list.add(row);
    // Set even when addRow is false: the row has then been numbered but not put in the list.
    added = true;
}

// Carries the check one step along the signal chain. The destination point becomes the sender and
// the origin stays the same, so later points still know where the change began. Without a
// connected destination the chain ends here and the name is accepted.
bool XLink::XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* fromPoint, XComponent* originPoint,
                                                        juce::String& name, juce::String& result)
{
    XIO* point = XgetDestinationPoint();
    return point == nullptr || point->XtriggerConnectivityComponentCheckLabelName(propagate, point, originPoint, name, result);
}

bool XLink::XtriggerConnectivityComponentLabelChange(bool propagate, XComponent* fromPoint, XComponent* originPoint,
                                                     bool flag, juce::String& name)
{
    XIO* point = XgetDestinationPoint();
    if (point == nullptr)
        return true;
    if (!point->XtriggerConnectivityComponentLabelChange(propagate, point, originPoint, flag, name))
        return false;
    // The callback runs only after the point has accepted the change; a refusal returns before it.
    point->XtriggerSizableComponentDataModelUpdatedCallback();
    return true;
}

bool XLink::XtriggerConnectivityComponentPostLabelChangeProcessing(bool propagate, XComponent* fromPoint,
                                                                  XComponent* originPoint, juce::String& name)
{
    XIO* point = XgetDestinationPoint();
    return point == nullptr || point->XtriggerConnectivityComponentPostLabelChangeProcessing(propagate, point, originPoint, name);
}

// Goes through the parent, normally the owning point, and not through parentContainer, which the
// connecting methods use. The two can differ for a copied link.
XComponent* XLink::XgetContainerComponent()
{
    auto* owner = dynamic_cast<XComponent*>(parent);
    return owner != nullptr ? owner->XgetContainerComponent() : nullptr;
}

// Takes the link out of both end points and then, if it is still held, out of its owner. Failures
// are logged and do not stop the later steps, so that as many holders as possible let go. The link
// itself is not deleted here.
void XLink::XdisconnectComponent()
{
    if (dstComponent != nullptr)
    {
        // The destination point took the link by its own behaviour (a file may join an output link
        // to an in-out point, or an in-out link to an input): it gives it back from the holder that
        // has it, so that no point keeps a link that is about to be deleted.
        XIO* point = xpointAt(dstComponent, true, dstInIndex);
        bool removed = false;
        if (point != nullptr && point->inputLink == this)
            removed = point->XremoveInputLink(this);
        else if (point != nullptr && point->ioBehavior == DORMEK_IO_INPUT_OUTPUT && point->inOutDestLinks.contains(this))
            removed = point->XremoveInOutDestLink(this);
        if (!removed && linkBehavior != 0)
            XLogger::Xlog(XLOG_ERROR, "XConnectivityComponent::XdisconnectInOutDestPoint: Error disconnecting InOut Source Point index:"
                                          + juce::String(dstInIndex));
        else if (!removed)
            XLogger::Xlog(XLOG_ERROR, "XConnectivityComponent::XdisconnectInputPoint: Error disconnecting Input Point index:"
                                          + juce::String(dstInIndex));
        // Cleared even after a logged failure, so a second call skips this end.
        dstComponent = nullptr;
    }
    if (srcComponent != nullptr)
    {
        // In-out points are kept in the component's input list, so the source of an in-out link is
        // looked up there, while that of an output link is looked up among the outputs.
        if (linkBehavior != 0)
        {
            XIO* point = xpointAt(srcComponent, true, srcOutIndex);
            if (point == nullptr || point->ioBehavior != DORMEK_IO_INPUT_OUTPUT || !point->XremoveInOutSourceLink(this))
                XLogger::Xlog(XLOG_ERROR, "XConnectivityComponent::XdisconnectInOutSourcePoint: Error disconnecting InOut Source Point index:"
                                              + juce::String(srcOutIndex));
        }
        else
        {
            XIO* point = xpointAt(srcComponent, false, srcOutIndex);
            if (point == nullptr || !point->XremoveOutputLink(this))
                XLogger::Xlog(XLOG_ERROR, "XConnectivityComponent::XdisconnectOutputPoint: Error disconnecting Output Point index:"
                                              + juce::String(srcOutIndex));
        }
        srcComponent = nullptr;
    }
    // A source ID that names no component, or another one than the owner's, leaves the link in its
    // owning point: the owner gives it up too, so nothing holds a link that its disconnector deletes.
    if (auto* owner = dynamic_cast<XIO*>(parent))
    {
        // The holders are asked first because a successful source step has normally removed the
        // link already, and then nothing is left to do.
        if (owner->outputLinks.contains(this))
            owner->XremoveOutputLink(this);
        else if (owner->inOutSourceLinks.contains(this))
            owner->XremoveInOutSourceLink(this);
    }
}

// ------------------------------------------------------------------------------ operations of links

bool XLink::XinitializeNewLink(DormekLinkBehavior behavior, unsigned short sourceID, int sourceIndex,
                               unsigned short destinationID, int destinationIndex)
{
    // The ends must be stored before XreConnectLinks runs, as it reads them from the fields.
    // parentContainer must be set beforehand too: without it that call returns true with neither
    // end resolved.
    linkBehavior = behavior;
    srcCompID = sourceID;
    srcOutIndex = sourceIndex;
    dstCompID = destinationID;
    dstInIndex = destinationIndex;
    linkType = 0;
    if (XreConnectLinks())
        return true;
    XLogger::Xlog(XLOG_ERROR, "XLink::XinitializeNewLink: Error connecting link! Abourt link add");
    return false;
}

// Resolves both IDs and hands the link to the destination point; it does not add the link to the
// source point. True does not prove a connection: a missing container, a destination ID of 0 or an
// ID that names no connectivity component also return true. False means that the destination
// exists but its point is missing, of the wrong kind or refused the link. srcComponent may be set
// by then.
bool XLink::XreConnectLinks()
{
    XComponentContainer* container = xcontainerOf(*this);
    if (container == nullptr)
        return true;
    if (srcCompID != 0)
        if (auto* source = dynamic_cast<XConnectivityComponent*>(container->XgetChildComponent(srcCompID)))
            srcComponent = source;
    if (dstCompID == 0)
        return true;
    auto* destination = dynamic_cast<XConnectivityComponent*>(container->XgetChildComponent(dstCompID));
    if (destination == nullptr)
        return true;
    XIO* point = xpointAt(destination, true, dstInIndex);
    if (point == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XLink::XreConnectLinks: Cannot get point. Error connecting inputs for destination object :"
                                      + juce::String(dstCompID));
        return false;
    }
    // The destination point's behaviour decides, not the link's own linkBehavior, because an
    // output link may end at an in-out point. XdisconnectComponent searches both holders for the
    // same reason.
    if (point->ioBehavior == DORMEK_IO_INPUT)
    {
        if (!destination->XconnectInputPoint(dstInIndex, this))
        {
            XLogger::Xlog(XLOG_ERROR, "XLink::XreConnectLinks: Error connecting inputs for destination object :"
                                          + juce::String(dstCompID));
            return false;
        }
    }
    else if (point->ioBehavior == DORMEK_IO_INPUT_OUTPUT)
    {
        if (!destination->XconnectInOutDestPoint(dstInIndex, this))
        {
            XLogger::Xlog(XLOG_ERROR, "XLink::XreConnectLinks: Error connecting inout for destination object :"
                                          + juce::String(dstCompID));
            return false;
        }
    }
    else
    {
        XLogger::Xlog(XLOG_ERROR, "XLink::XreConnectLinks: Invlid type. Error connecting inputs for destination object :"
                                      + juce::String(dstCompID));
        return false;
    }
    // Set only once the point has taken the link, so that a failed connection does not make
    // XdisconnectComponent ask for a link the point never held.
    dstComponent = destination;
    return true;
}

// Resolves the source side only and connects nothing. It returns the point without adding the link
// to it.
XIO* XLink::XreObtainSourceIOObject()
{
    XComponentContainer* container = xcontainerOf(*this);
    if (container == nullptr || srcCompID == 0)
        return nullptr;
    auto* source = dynamic_cast<XConnectivityComponent*>(container->XgetChildComponent(srcCompID));
    if (source == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XLink::XreObtainSourceDestintaionIOObject: Source Component Not found for ID :"
                                      + juce::String(srcCompID));
        return nullptr;
    }
    srcComponent = source;
    XIO* point = xpointAt(source, linkBehavior != 0, srcOutIndex);
    // The parent becomes the source point found, or null when the index names none.
    // XgetContainerComponent and the last step of XdisconnectComponent depend on this parent.
    parent = point;
    return point;
}

void XLink::XcopyLinkPositionWithOffset(XLink* target, int dx, int dy)
{
    if (target == nullptr)
        return;
    target->xStart = xStart + dx;
    target->yStart = yStart + dy;
    target->xEnd = xEnd + dx;
    target->yEnd = yEnd + dy;
    for (int i = 0; i < C_maxBendPoints; ++i)
    {
        // Only slots in use are moved. With type 2 and dx 10, slots 0 and 1 shift while an empty
        // slot 2 stays 0; shifting it as well would save a coordinate that sets hasPoints on the
        // next load.
        const bool inUse = i < numPoints;
        target->xPoints[i] = xPoints[i] + (inUse ? dx : 0);
        target->yPoints[i] = yPoints[i] + (inUse ? dy : 0);
    }
    target->linkType = linkType;
    target->numPoints = numPoints;
    target->hasPoints = hasPoints;
}

// True when no output link of another point among the container's direct children carries the tag
// name. The comparison is case-sensitive. Without a source point or container the name cannot be
// checked and is refused.
bool XLink::XcheckLinkTagName(juce::String& name)
{
    XIO* own = XgetSourcePoint();
    if (own == nullptr)
        return false;
    XComponentContainer* container = xcontainerOf(*this);
    if (container == nullptr)
        return false;
    const juce::Array<XBaseObject*> children = container->XgetChildObjects();
    for (XBaseObject* child : children)
    {
        auto* component = dynamic_cast<XConnectivityComponent*>(child);
        if (component == nullptr)
            continue;
        for (int j = 0; j < component->numOutputPoints && j < XConnectivityComponent::C_maxPointsPerSide; ++j)
        {
            XIO* point = component->XgetOutputPoint(j);
            // The link's own source point is skipped, so links leaving the same point may share
            // one tag name.
            if (point == nullptr || point == own)
                continue;
            if (point->ioBehavior != DORMEK_IO_OUTPUT)
            {
                XLogger::Xlog(XLOG_ERROR, "XIO::XcheckLinkTagName: Trying to check name tag for an input point");
                return false;
            }
            for (XLink* link : point->outputLinks)
                if (link != nullptr && link->isTag && link->tagName == name)
                    return false;
        }
    }
    return true;
}

// Types 2, 3 and 4 give 2, 4 and 6 bends; all other types give 0, a straight line from start to
// end.
int XLink::XbendPointsOfType(int type)
{
    return type >= 2 && type <= 4 ? 2 * type - 2 : 0;
}

// Null while the source is unresolved. The link's behaviour selects the list, since in-out points
// are found among the inputs.
XIO* XLink::XgetSourcePoint() const
{
    return xpointAt(srcComponent, linkBehavior != 0, srcOutIndex);
}

// The input list serves both kinds of destination, inputs and in-out points, so linkBehavior plays
// no part.
XIO* XLink::XgetDestinationPoint() const
{
    return xpointAt(dstComponent, true, dstInIndex);
}

XIO* XLink::xpointAt(XConnectivityComponent* component, bool inputs, int index)
{
    if (component == nullptr)
        return nullptr;
    return inputs ? component->XgetInputPoint(index) : component->XgetOutputPoint(index);
}

// Puts the element name around the attributes: for the name LNK, the start tag is opened here, the
// base call writes the attributes, and the end tag goes on a line of its own. The first failed
// write ends it with false, leaving what was written so far in the stream.
bool XLink::xwriteNamedElement(juce::FileOutputStream* stream, const juce::String& name, bool second, bool third)
{
    if (!xwrite(stream, "\n<" + name))
        return false;
    if (!XBaseObject::XupdateXML(stream, false, second, third))
        return false;
    return xwrite(stream, "\n</" + name + ">");
}
