/*
 * Carries names, labels, mutes and subscriptions between a design's points and its bound device,
 * and builds the maker texts and picture for lists and drawings. Nothing is kept between calls:
 * each function works on the device, points and strings passed in. The Dante functions first
 * filter the point list down to network audio points. Naming then looks channels up by a point's
 * danteIndex, while muting and pushing number the filtered points from 0, so these two address the
 * same channels.
 */
#include "model/device/XDeviceModelShared.h"
#include "core/XLiteral.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XConnectivityComponent.h"
#include "model/component/XSystemIO.h"
#include "model/device/XPhysicalDevice.h"
#include "object/XPropertyDataList.h"

namespace
{
constexpr int C_networkAudioType = 2;
constexpr int C_outputBehaviour = 1;

/** The network audio points of a list, in point order. */
juce::Array<XSystemNetworkAudioIO*> xnetworkAudioPoints(const juce::Array<XIO*>& points)
{
    // The cast drops null entries and points of other kinds. The result holds pointers to the same
    // points, so a label set through it changes the design.
    juce::Array<XSystemNetworkAudioIO*> found;
    for (XIO* point : points)
        if (auto* audio = dynamic_cast<XSystemNetworkAudioIO*>(point))
            found.add(audio);
    return found;
}

/** The text at index of a channel array; empty without the array or beyond it. */
juce::String xat(const XDanteDeviceProxy::XChannelTexts* texts, int index)
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    return texts != nullptr && index >= 0 && index < (int) texts->size() ? (*texts)[(size_t) index] : juce::String();
}

juce::String xunlessBlank(const juce::String& text)
{
    // Only a text made up entirely of blanks becomes empty; otherwise outer blanks stay, so " a "
    // comes back unchanged.
    return text.trim().isEmpty() ? juce::String() : text;
}
} // namespace

void XDeviceModelShared::XupdateNamesFromDevice(XPhysicalDevice& device, XConnectivityComponent& points,
                                                int& receiveCount, int& transmitCount)
{
    // The count reaches the caller even when the device has no name array; the input labels then
    // stay as they are and the transmit side still runs.
    receiveCount = device.XgetDanteNumOfInput();
    if (const auto* names = device.XgetDanteReceiveChannelNames())
        for (XSystemNetworkAudioIO* point : xnetworkAudioPoints(points.inputPoints))
            if (point->danteIndex < receiveCount)
                point->ioLabel = xunlessBlank(xat(names, point->danteIndex));

    transmitCount = device.XgetDanteNumOfOutput();
    const auto* names = device.XgetDanteTransmitChannelNames();
    const auto* labels = device.XgetDanteTransmitChannelLabels();
    // Both arrays are needed, as the name stands in for an empty label. Without either one the
    // output labels stay untouched, but transmitCount is already set.
    if (names == nullptr || labels == nullptr)
        return;
    for (XSystemNetworkAudioIO* point : xnetworkAudioPoints(points.outputPoints))
        if (point->danteIndex < transmitCount)
        {
            const juce::String label = xat(labels, point->danteIndex);
            // A label "Stage L" over the name "01" shows "Stage L"; with an empty label the point
            // shows "01".
            point->ioLabel = xunlessBlank(label.isNotEmpty() ? label : xat(names, point->danteIndex));
        }
}

void XDeviceModelShared::XmuteTransmitChannels(XPhysicalDevice& device, XConnectivityComponent& points, bool mute)
{
    // Only the number of points matters here: three network audio outputs address channels 0, 1
    // and 2.
    unsigned int number = 0;
    for (XSystemNetworkAudioIO* point : xnetworkAudioPoints(points.outputPoints))
    {
        juce::ignoreUnused(point);
        device.XconfigSetDeviceTransmitChannelMute(number++, mute);
    }
}

void XDeviceModelShared::XpushDanteSettings(XPhysicalDevice& device, XConnectivityComponent& points, bool skipEmpty)
{
    const auto* transmitNames = device.XgetDanteTransmitChannelNames();
    int number = 0;
    for (XSystemNetworkAudioIO* point : xnetworkAudioPoints(points.outputPoints))
    {
        const juce::String& shown = point->XgetDisplayLabel();
        // A text equal to the name the device reports is not sent again. Without a name array xat
        // gives an empty text, so every label that is not empty is sent.
        if (!(skipEmpty && shown.isEmpty()) && shown != xat(transmitNames, number))
            device.XconfigSetDeviceTransmitChannelLabel((unsigned int) number, shown);
        // Counts on even when nothing was sent, so that the next point keeps its own channel.
        ++number;
    }
    // Goes on from where the points ended: 5 points on a device with 8 outputs clear the labels of
    // channels 5, 6 and 7. With as many points as outputs, or more, nothing is cleared.
    for (const int outputs = device.XgetDanteNumOfOutput(); number < outputs; ++number)
        device.XconfigSetDeviceTransmitChannelLabel((unsigned int) number, juce::String());

    const auto* receiveNames = device.XgetDanteReceiveChannelNames();
    number = 0;
    for (XSystemNetworkAudioIO* point : xnetworkAudioPoints(points.inputPoints))
    {
        const juce::String& shown = point->XgetDisplayLabel();
        if (!(skipEmpty && shown.isEmpty()) && shown != xat(receiveNames, number))
            device.XconfigSetDeviceReceiveChannelName((unsigned int) number, shown);
        juce::String sourceDevice, sourceChannel;
        point->XgetConnectedDanteSourceInfo(sourceDevice, sourceChannel);
        // The subscription is set or cleared for every input point, whatever skipEmpty says and
        // whether or not a name was sent.
        if (sourceDevice.isNotEmpty())
            device.XconfigConnectDeviceReceiveChannel((unsigned int) number, sourceDevice, sourceChannel);
        else
            device.XconfigClearDeviceReceiveChannel((unsigned int) number);
        ++number;
    }
    for (const int inputs = device.XgetDanteNumOfInput(); number < inputs; ++number)
        device.XconfigClearDeviceReceiveChannel((unsigned int) number);
}

bool XDeviceModelShared::XcheckOutputLabel(XConnectivityComponent& points, XComponent* point,
                                          const juce::String& label, juce::String& message, bool& handled)
{
    auto* io = dynamic_cast<XIO*>(point);
    // Tells the caller whether this check applied: true with handled false means no verdict, so
    // the caller must test handled before relying on the result.
    handled = io != nullptr && io->ioPointType == C_networkAudioType && io->ioBehavior == C_outputBehaviour;
    if (!handled)
        return true;
    if (label.isEmpty())
    {
        message = XLiteral::XgetText(224);
        return false;
    }
    // The point itself is skipped, so it may keep its present label. The comparison respects case:
    // "Mix" and "mix" can stand side by side.
    for (XIO* other : points.outputPoints)
        if (other != nullptr && other != io && other->ioPointType == C_networkAudioType
            && other->XgetDisplayLabel() == label)
        {
            message = XLiteral::XgetText(225) + label;
            return false;
        }
    return true;
}

bool XDeviceModelShared::XcheckConfigIPUsed(const juce::String& controlText, const juce::String& name,
                                           juce::String& address, juce::String& message)
{
    // Compares the texts character by character, so the same address written in another form does
    // not match. The message is set only on a match.
    if (address != controlText)
        return false;
    message = XLiteral::XgetText(233) + address + XLiteral::XgetText(234) + name + XLiteral::XgetText(235);
    return true;
}

void XDeviceModelShared::XaddMakerRows(XPropertyDataList& list, const juce::String* manufacturer,
                                      const juce::String* model, const juce::String& overrideManufacturer,
                                      const juce::String& overrideModel)
{
    juce::String shownManufacturer = overrideManufacturer;
    juce::String shownModel = overrideModel;
    bool readOnly = false;
    // Both pointers must be set for the definition to count; with either one null the overrides
    // stay and the rows are editable.
    if (manufacturer != nullptr && model != nullptr)
    {
        shownManufacturer = *manufacturer;
        shownModel = *model;
        // With maker "Unknown", model "Box", an override maker "Abc" and no override model, the
        // rows show "Abc" and "Box", both editable. Any other maker text locks both rows and
        // ignores the overrides.
        readOnly = *manufacturer != "Unknown";
        if (!readOnly)
        {
            if (overrideManufacturer.isNotEmpty())
                shownManufacturer = overrideManufacturer;
            if (overrideModel.isNotEmpty())
                shownModel = overrideModel;
        }
    }
    list.XaddPropertyData(20, readOnly, juce::var(shownManufacturer));
    list.XaddPropertyData(42, readOnly, juce::var(shownModel));
}

void XDeviceModelShared::XsetBOMMaker(XBOMData& row, const juce::String* manufacturer, const juce::String* model,
                                      const juce::String& overrideManufacturer, const juce::String& overrideModel)
{
    // The row stores the address of the chosen string, not a copy, so all the strings passed in
    // must outlive the row; a temporary override would leave it dangling. The pointer is never
    // null: with no definition text it points to the override, even an empty one. Unlike in
    // XaddMakerRows, an override also wins over a known maker.
    row.manufacturer = overrideManufacturer.isNotEmpty() || manufacturer == nullptr ? &overrideManufacturer : manufacturer;
    row.model = overrideModel.isNotEmpty() || model == nullptr ? &overrideModel : model;
}

void XDeviceModelShared::XwritePicture(juce::FileOutputStream* stream, unsigned int& handle,
                                       const juce::Point<int>& origin, const XSizableComponent& box,
                                       const juce::String& imageName)
{
    // Nothing is drawn when no picture comes back. The box's y is subtracted because the drawing's
    // y axis runs upwards: origin (0, 1000) and a box at (10, 20), 100 wide, place the picture at
    // (13, 961), 96 wide.
    if (ImageInfo* picture = XDxfDocWriter::XaddImage(imageName, handle))
        XDxfDocWriter::XwriteImage(stream, handle, juce::Point<int>(box.x + origin.x + 3, origin.y - box.y - 19),
                                   box.width - 4, box.height, *picture);
}
