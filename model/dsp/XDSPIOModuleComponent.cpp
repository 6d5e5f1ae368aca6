/*
 * Stands between a schematic and the device's own points: it carries the counts of physically
 * backed points and passes label changes on. The counts start at 0, follow the module into a
 * clone, and decide what the DXF output adds to the plain box and which labels change colour. The
 * two label methods both hand ioType to shared helpers, one to check a proposed label and the
 * other to forward one to the matching device point.
 */
#include "model/dsp/XDSPIOModuleComponent.h"

#include "core/XLogger.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XIO.h"
#include "model/component/XModuleConnectivityComponent.h"
#include "object/XPropertyDataList.h"

void XDSPIOModuleComponent::XobjectInitialize()
{
    physicalInputConnections = 0;
    physicalOutputConnections = 0;
    XDSPCompilableComponent::XobjectInitialize();
}

void XDSPIOModuleComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XDSPCompilableComponent::XobjectClone(target, deep);
    // The inherited part has been copied by now, so a target of another type keeps that part and
    // misses only the two counts.
    auto* module = dynamic_cast<XDSPIOModuleComponent*>(target);
    if (module == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPIOModuleComponent::XobjectClone: Invalid object type!");
        return;
    }
    module->physicalInputConnections = physicalInputConnections;
    module->physicalOutputConnections = physicalOutputConnections;
}

bool XDSPIOModuleComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XDSPCompilableComponent::XloadPropertyAttributes(list, first, second);
    // The rows can be removed only after the inherited call has put them in the list, so this must
    // stay behind it.
    if (XgetDSPDeviceType() == 0)
    {
        list.XremovePropertyData(C_inputGroupRow);
        list.XremovePropertyData(C_outputGroupRow);
    }
    return true;
}

bool XDSPIOModuleComponent::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                               juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    // One bar serves both directions, sized by the larger count: 3 backed inputs and 5 backed
    // outputs give a height of 10 * 5 - 1 = 49.
    const int backed = juce::jmax(physicalInputConnections, physicalOutputConnections);
    XNamedComponent::XprintDXFAttribute(stream, origin, size, handle, colour);
    // This return also skips the label colouring below, so without a stream or an origin the
    // points keep their colours.
    if (backed <= 0 || stream == nullptr || origin == nullptr)
        return true;
    // The module's y is subtracted because y grows upwards in a DXF drawing; the further 25 puts
    // the text below the module's top edge.
    XDxfDocWriter::XwriteString(stream, handle, "Active Physical IO", juce::Point<int>(origin->x + x, origin->y - y - 25),
                                width, 6, 5.0f, DXF_ALIGN_MIDDLE_CENTRE, 0x00EE33u);
    XDxfDocWriter::XwriteFillRectangle(stream, handle, juce::Point<int>(origin->x + x + 16, origin->y - y - 35),
                                       width - 32, 10 * backed - 1, 3, 0x6F6F6Fu);
    auto paint = [](juce::Array<XIO*>& points, int count) {
        for (int i = 0; i < count && i < points.size(); ++i)
            if (points[i] != nullptr)
                points[i]->labelColour = C_backedPointColour;
    };
    // A device may back more points than the module has, so the count is cut to the module's
    // points: 8 backed inputs on a module with 6 colour 6 labels. Only labelColour is set here, so
    // it shows in whatever draws the points afterwards.
    paint(inputPoints, juce::jmin(physicalInputConnections, numInputPoints));
    paint(outputPoints, juce::jmin(physicalOutputConnections, numOutputPoints));
    return true;
}

bool XDSPIOModuleComponent::XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* point,
                                                                        XComponent* asking, juce::String& label,
                                                                        juce::String& message)
{
    return xcheckPhysicalPointLabel(ioType, true, propagate, point, asking, label, message);
}

bool XDSPIOModuleComponent::XtriggerConnectivityComponentPostLabelChangeProcessing(bool, XComponent* point,
                                                                                   XComponent* asking,
                                                                                   juce::String& label)
{
    auto* io = dynamic_cast<XIO*>(point);
    // A point that is not an XIO or not one of this module's own is ignored, which still counts as
    // success.
    if (io == nullptr || xfindOwnPoint(point) < 0)
        return true;
    // Point types 14 to 16 count as hardware. One such point in either direction stops forwarding
    // for the whole module, even when the relabelled point is of another type.
    auto isHardware = [](XIO* candidate) { return candidate != nullptr && candidate->ioPointType >= 14 && candidate->ioPointType <= 16; };
    for (int i = 0; i < numInputPoints && i < inputPoints.size(); ++i)
        if (isHardware(inputPoints[i]))
            return true;
    for (int i = 0; i < numOutputPoints && i < outputPoints.size(); ++i)
        if (isHardware(outputPoints[i]))
            return true;
    // The point's own number goes up as the device point's; a number read from a file that lies
    // beyond the module's points of that direction names no device point of this module.
    const int count = io->ioBehavior == DORMEK_IO_INPUT ? numInputPoints : numOutputPoints;
    // Point numbers start at 0, so with 8 points in that direction 7 is the last one forwarded,
    // and 8 is logged and dropped.
    if (io->ioPointNum >= count)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPIOModuleComponent::XtriggerConnectivityComponentPostLabelChangeProcessing: "
                                  "Invalid point number " + juce::String(io->ioPointNum));
        return true;
    }
    xforwardPhysicalPointLabel(*io, io->ioPointNum, ioType, asking, label);
    return true;
}
