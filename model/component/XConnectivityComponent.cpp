#include "model/component/XConnectivityComponent.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "model/component/XComponentContainer.h"
#include "model/component/XLink.h"
#include "model/component/XSystemIO.h"
#include "object/XConnectivityObjectDefinition.h"

#include <memory>

const juce::String XConnectivityComponent::C_numInPointTag(" NUM_IN_IO=\"");
const juce::String XConnectivityComponent::C_numOutPointTag(" NUM_OUT_IO=\"");
const juce::String XConnectivityComponent::C_inOffsetTag(" IN_OFFSET=\"");
const juce::String XConnectivityComponent::C_outOffsetTag(" OUT_OFFSET=\"");
const juce::String XConnectivityComponent::C_chOffsetDoneTag(" CH_OFFSET_DONE=\"");

namespace
{
/** Calls visit on the entries of a point list up to count, at most 256, skipping empty ones. */
template <typename Visit>
void xforEachPoint(const juce::Array<XIO*>& points, int count, Visit visit)
{
    for (int i = 0; i < count && i < points.size() && i < XConnectivityComponent::C_maxPointsPerSide; ++i)
        if (XIO* point = points.getUnchecked(i))
            visit(i, point);
}

/** Gives each network-audio point of the list its rank among them, stopping at the first gap. */
void xnumberNetworkAudioPoints(const juce::Array<XIO*>& points)
{
    int rank = 0;
    for (XIO* point : points)
    {
        if (point == nullptr)
            break;
        if (auto* audio = dynamic_cast<XSystemNetworkAudioIO*>(point))
            audio->danteIndex = rank++;
    }
}
} // namespace

XConnectivityComponent::XConnectivityComponent() = default;

XConnectivityComponent::~XConnectivityComponent()
{
    xdeleteAllPoints();
}

void XConnectivityComponent::xdeleteAllPoints()
{
    for (XIO* point : inputPoints)
        delete point;
    for (XIO* point : outputPoints)
        delete point;
    inputPoints.clear();
    outputPoints.clear();
}

// ------------------------------------------------------------------------------ object operations

void XConnectivityComponent::XobjectInitialize()
{
    inputOffset = 0;
    outputOffset = 0;
    numInputPoints = 0;
    numOutputPoints = 0;
    channelOffsetDone = false;
    inputPoints.clear();
    outputPoints.clear();
    XsetAllowedPointTags(nullptr, nullptr, nullptr, 0);
    XNamedComponent::XobjectInitialize();
}

void XConnectivityComponent::XsetAllowedPointTags(const juce::String* inputs, const juce::String* outputs,
                                                  const juce::String* inOuts, int count)
{
    allowedInputTags = inputs;
    allowedOutputTags = outputs;
    allowedInOutTags = inOuts;
    allowedTagCount = count;
}

void XConnectivityComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XNamedComponent::XobjectClone(target, deep);
    auto* other = dynamic_cast<XConnectivityComponent*>(target);
    if (other == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XConnectivityComponent::XobjectClone: Invalid object type!");
        return;
    }
    other->XsetAllowedPointTags(allowedInputTags, allowedOutputTags, allowedInOutTags, allowedTagCount);
    other->numInputPoints = numInputPoints;
    other->numOutputPoints = numOutputPoints;
    other->channelOffsetDone = channelOffsetDone;
    other->XreConstructIOPointsFromDefinition();
    for (int i = 0; i < numInputPoints && i < inputPoints.size() && i < other->inputPoints.size(); ++i)
        if (inputPoints.getUnchecked(i) != nullptr && other->inputPoints.getUnchecked(i) != nullptr)
            inputPoints.getUnchecked(i)->XobjectClone(other->inputPoints.getUnchecked(i), deep);
    for (int i = 0; i < numOutputPoints && i < outputPoints.size() && i < other->outputPoints.size(); ++i)
        if (outputPoints.getUnchecked(i) != nullptr && other->outputPoints.getUnchecked(i) != nullptr)
            outputPoints.getUnchecked(i)->XobjectClone(other->outputPoints.getUnchecked(i), deep);
}

bool XConnectivityComponent::XloadXML(juce::XmlElement* element)
{
    if (!XSizableComponent::XloadXML(element))
        return false;
    bool oldLayout = false;
    for (auto* child : element->getChildIterator())
        if (child->getTagName().equalsIgnoreCase("IN") || child->getTagName().equalsIgnoreCase("OUT"))
        {
            oldLayout = true;
            break;
        }
    if (!(oldLayout ? xloadOldLayout(element) : xloadCurrentLayout(element)))
        return false;

    for (int i = 0; i < numOutputPoints && i < outputPoints.size(); ++i)
        if (XIO* point = outputPoints.getUnchecked(i))
            point->XremoveDuplicateOutputLinks();

    xnumberNetworkAudioPoints(inputPoints);
    xnumberNetworkAudioPoints(outputPoints);

    if (!channelOffsetDone)
        XreConstructIOPointsFromDefinition();
    return true;
}

bool XConnectivityComponent::xloadOldLayout(juce::XmlElement* element)
{
    XreConstructIOPointsFromDefinition();
    auto loadSide = [element](const char* name, juce::Array<XIO*>& points, int declared, const juce::String& pointError,
                              const juce::String& countError) {
        int i = 0;
        for (auto* child : element->getChildIterator())
        {
            if (!child->getTagName().equalsIgnoreCase(name))
                continue;
            XIO* point = i < points.size() ? points.getUnchecked(i) : nullptr;
            if (point == nullptr || !point->XloadXML(child))
            {
                XLogger::Xlog(XLOG_ERROR, pointError + juce::String(i));
                return false;
            }
            point->XsetPointIndex(i);
            ++i;
        }
        if (i != declared)
        {
            XLogger::Xlog(XLOG_ERROR, countError + juce::String(declared) + " vs " + juce::String(i));
            return false;
        }
        return true;
    };
    return loadSide("IN", inputPoints, numInputPoints, "XConnectivityComponent::XloadXML: Error loading OLD Input point #",
                    "XConnectivityComponent::XloadXML: Number of IO IN points not match with definition ")
           && loadSide("OUT", outputPoints, numOutputPoints,
                       "XConnectivityComponent::XloadXML: Error loading OLD Output point #",
                       "XConnectivityComponent::XloadXML: Number of IO OUT points not match with definition ");
}

bool XConnectivityComponent::xloadCurrentLayout(juce::XmlElement* element)
{
    numInputPoints = 0;
    numOutputPoints = 0;
    // Points of a component read again may hold links: they leave their links before they go.
    for (XIO* point : inputPoints)
        if (point != nullptr)
            point->XdisconnectComponent();
    for (XIO* point : outputPoints)
        if (point != nullptr)
            point->XdisconnectComponent();
    xdeleteAllPoints();
    for (auto* child : element->getChildIterator())
    {
        const juce::String& tag = child->getTagName();
        int side = -1; // 0 inputs (and in-out points), 1 outputs
        for (int k = 0; k < allowedTagCount && side < 0; ++k)
        {
            if ((allowedInputTags != nullptr && tag == allowedInputTags[k])
                || (allowedInOutTags != nullptr && tag == allowedInOutTags[k]))
                side = 0;
            else if (allowedOutputTags != nullptr && tag == allowedOutputTags[k])
                side = 1;
        }
        if (side < 0 || !child->hasAttribute("DEF_ID"))
            continue;
        const int id = XXMLUtility::XatoiText(child->getStringAttribute("DEF_ID"));
        if (id == C_noObjectID)
            continue;
        // A DEF_ID of another kind of object makes no point; the object made goes at once.
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(id, this, nullptr));
        auto* point = dynamic_cast<XIO*>(made.get());
        if (point == nullptr)
            return false;
        made.release();
        if (!point->XloadXML(child))
        {
            delete point;
            return false;
        }
        juce::Array<XIO*>& points = side == 0 ? inputPoints : outputPoints;
        int& count = side == 0 ? numInputPoints : numOutputPoints;
        if (count < points.size())
        {
            delete points.getUnchecked(count);
            points.set(count, point);
        }
        else
            points.add(point);
        ++count;
    }
    return true;
}

bool XConnectivityComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XNamedComponent::XloadXMLAttribute(element))
        return false;
    numInputPoints = XXMLUtility::XatoiText(element->getStringAttribute("NUM_IN_IO"));
    numOutputPoints = XXMLUtility::XatoiText(element->getStringAttribute("NUM_OUT_IO"));
    inputOffset = XXMLUtility::XatoiText(element->getStringAttribute("IN_OFFSET"));
    outputOffset = XXMLUtility::XatoiText(element->getStringAttribute("OUT_OFFSET"));
    channelOffsetDone = element->getStringAttribute("CH_OFFSET_DONE") == "TRUE";
    return true;
}

bool XConnectivityComponent::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    if (!XBaseObject::XupdateXML(stream, false, second, third))
        return false;
    if (auto* container = xownContainer())
        if (!container->XupdateContainerXML(stream, withContent, second, third))
            return false;
    xforEachPoint(inputPoints, numInputPoints,
                  [&](int, XIO* point) { point->XupdateXML(stream, withContent, second, third); });
    xforEachPoint(outputPoints, numOutputPoints,
                  [&](int, XIO* point) { point->XupdateXML(stream, withContent, second, third); });
    return true;
}

bool XConnectivityComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XNamedComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    auto number = [stream](const juce::String& tag, int value) {
        return value == 0 || xwrite(stream, tag + juce::String(value) + C_endQuote);
    };
    return number(C_numInPointTag, numInputPoints) && number(C_numOutPointTag, numOutputPoints)
           && (!channelOffsetDone || xwrite(stream, C_chOffsetDoneTag + "TRUE" + C_endQuote))
           && number(C_inOffsetTag, inputOffset) && number(C_outOffsetTag, outputOffset);
}

bool XConnectivityComponent::XprintDXF(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                       juce::Point<int>* size, unsigned int& handle)
{
    if (!XprintDXFAttribute(stream, origin, size, handle, 0xFF000000u))
        return false;
    if (auto* container = xownContainer())
        if (container->XisDXFSheet() && !container->XprintContainerDXF(stream, origin, size, handle))
            return false;
    if (origin == nullptr)
        return true;
    juce::Point<int> extent(width, height);
    bool printed = true;
    auto print = [&](int left) {
        return [&, left](int i, XIO* point) {
            juce::Point<int> anchor(left, origin->y - y - C_dxfFirstPointOffset - C_dxfPointPitch * i);
            if (printed && !point->XprintDXF(stream, &anchor, &extent, handle))
                printed = false;
        };
    };
    xforEachPoint(inputPoints, numInputPoints, print(origin->x + x + 2));
    xforEachPoint(outputPoints, numOutputPoints, print(origin->x + x + width - 15));
    return printed;
}

bool XConnectivityComponent::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                                juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    XNamedComponent::XprintDXFAttribute(stream, origin, size, handle, colour);
    return true;
}

void XConnectivityComponent::XreMapObjectID(DormekObjectID id)
{
    XNamedComponent::XreMapObjectID(id);
    lastReMapResult = XreConstructIOPointsFromDefinition();
}

// ------------------------------------------------------------------------------ component operations

void XConnectivityComponent::XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list,
                                          bool advanceNumber, int& rowNumber, int& rowCount)
{
    if (row == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XConnectivityComponent::XfillBOMList: null bomData");
        return;
    }
    XNamedComponent::XfillBOMList(row, addRow, added, list, advanceNumber, rowNumber, rowCount);
    bool pointAdded = false;
    xforEachPoint(inputPoints, numInputPoints, [&](int, XIO* point) {
        point->XfillBOMList(pointAdded ? nullptr : row, pointAdded, pointAdded, list, false, rowNumber, rowCount);
    });
    if (!pointAdded)
        row->connectionText = "None";
}

bool XConnectivityComponent::XpropagateChildModifiedState(bool isModified)
{
    bool changed = modified != isModified;
    modified = isModified;
    if (isModified)
        sendChangeMessage();
    xforEachPoint(inputPoints, numInputPoints, [&](int, XIO* point) { changed = point->XpropagateChildModifiedState(isModified) || changed; });
    xforEachPoint(outputPoints, numOutputPoints, [&](int, XIO* point) { changed = point->XpropagateChildModifiedState(isModified) || changed; });
    return changed;
}

XIO* XConnectivityComponent::xfindTwinOutputPoint(XComponent* fromPoint, XComponent* originPoint, bool propagate) const
{
    if (!propagate)
        return nullptr;
    auto* layout = dynamic_cast<XConnectivityObjectDefinition*>(definition);
    auto* from = dynamic_cast<XIO*>(fromPoint);
    if (layout == nullptr || !layout->propagateLabels || from == nullptr)
        return nullptr;
    for (XIO* point : outputPoints)
        if (point != nullptr && point != originPoint && point->ioPointType == from->ioPointType
            && point->ioGroupType == from->ioGroupType && point->ioGroupIndex == from->ioGroupIndex
            && point->ioPointNum == from->ioPointNum)
            return point;
    return nullptr;
}

bool XConnectivityComponent::XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* fromPoint,
                                                                         XComponent* originPoint, juce::String& name,
                                                                         juce::String& result)
{
    XIO* twin = xfindTwinOutputPoint(fromPoint, originPoint, propagate);
    return twin == nullptr || twin->XtriggerConnectivityComponentCheckLabelName(true, nullptr, originPoint, name, result);
}

bool XConnectivityComponent::XtriggerConnectivityComponentLabelChange(bool propagate, XComponent* fromPoint,
                                                                      XComponent* originPoint, bool flag,
                                                                      juce::String& name)
{
    XIO* twin = xfindTwinOutputPoint(fromPoint, originPoint, propagate);
    return twin == nullptr || twin->XtriggerConnectivityComponentLabelChange(true, twin, originPoint, flag, name);
}

bool XConnectivityComponent::XtriggerConnectivityComponentPostLabelChangeProcessing(bool propagate,
                                                                                   XComponent* fromPoint,
                                                                                   XComponent* originPoint,
                                                                                   juce::String& name)
{
    if (auto* above = xparentComponent())
        if (!above->XtriggerConnectivityComponentPostLabelChangeProcessing(propagate, fromPoint, originPoint, name))
            return false;
    if (!propagate)
        return true;
    XIO* twin = xfindTwinOutputPoint(fromPoint, originPoint, propagate);
    return twin == nullptr || twin->XtriggerConnectivityComponentPostLabelChangeProcessing(true, nullptr, originPoint, name);
}

void XConnectivityComponent::XdisconnectComponent()
{
    xforEachPoint(inputPoints, numInputPoints, [](int, XIO* point) { point->XdisconnectComponent(); });
    xforEachPoint(outputPoints, numOutputPoints, [](int, XIO* point) { point->XdisconnectComponent(); });
}

void XConnectivityComponent::XupdateParentContainer(XComponent* container)
{
    parentContainer = container;
    xforEachPoint(inputPoints, numInputPoints, [container](int, XIO* point) { point->XupdateParentContainer(container); });
    xforEachPoint(outputPoints, numOutputPoints, [container](int, XIO* point) { point->XupdateParentContainer(container); });
}

// ------------------------------------------------------------------------------ operations of this class

bool XConnectivityComponent::XreConstructIOPointsFromDefinition()
{
    XLogger::Xlog(XLOG_ERROR, "XConnectivityComponent::XreConstructIOPointsFromDefinition: Function NOT IMPLEMENTED");
    return false;
}

bool XConnectivityComponent::XcheckLinkLoop(XComponent* component, bool flag, unsigned int depth)
{
    return true;
}

bool XConnectivityComponent::XreConnectComponentLinks()
{
    bool all = true;
    for (XIO* point : inputPoints)
        if (point != nullptr && !point->XreConnectIOLinks())
            all = false;
    for (XIO* point : outputPoints)
        if (point != nullptr && !point->XreConnectIOLinks())
            all = false;
    return all;
}

XIO* XConnectivityComponent::XgetInputPoint(int index) const
{
    return index >= 0 && index < inputPoints.size() ? inputPoints.getUnchecked(index) : nullptr;
}

XIO* XConnectivityComponent::XgetOutputPoint(int index) const
{
    return index >= 0 && index < outputPoints.size() ? outputPoints.getUnchecked(index) : nullptr;
}
