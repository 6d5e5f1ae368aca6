// The design a Kaltor or Brivanta DSP processor runs, rebuilt as a schematic file from what its
// proxy last read off the device: the schematic copy (parsed by the safe reader), the device's
// current values and every preset of the preset image. Message thread (the tile or card that
// offers it).

#include "model/device/XBrivantaPhysicalDevice.h"

#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPDormekPreset.h"
#include "ids/XDSPDormekSchematic.h"
#include "model/container/XSchematicContainer.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"

namespace
{
constexpr DormekObjectID C_schematicObjectID = 130005;
/** Presets a Kaltor preset image may hold, and those of a Brivanta one. */
constexpr unsigned short C_kaltorPresets = 200;
constexpr unsigned short C_brivantaPresets = 70;
/** A Kaltor preset record: its header, and the most data bytes a slot holds. */
constexpr unsigned int C_presetHeaderSize = 80;
constexpr unsigned int C_presetBufferSize = 1048576;

const juce::String C_kaltorPrefix("XKaltorDSPPhysicalDevice::XexportDeviceSchamaticAndPresetToFile: ");
const juce::String C_brivantaPrefix("XBrivantaDSPPhysicalDevice::XexportDeviceSchamaticAndPresetToFile: ");
const char* const C_createFailure = "error creating schematic. Operation aborted!";
const char* const C_noImageFailure = "cannot obtain device schematic or preset data. operation aborted!";
const char* const C_loadFailure = "Error updating schamatic with current value. operation aborted!";
const char* const C_saveFailure = "Error saving schematic to file. operation aborted!";

std::unique_ptr<XSchematicContainer> xnewSchematic()
{
    std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(C_schematicObjectID, nullptr, nullptr));
    if (dynamic_cast<XSchematicContainer*>(made.get()) == nullptr)
        return nullptr;
    return std::unique_ptr<XSchematicContainer>(static_cast<XSchematicContainer*>(made.release()));
}

/** The container read from the device's schematic copy, with the device's current values; false
    after the load failure line. */
bool xloadRunningDesign(XSchematicContainer& container, XDSPDormekSchematic& copy, juce::uint64 deviceID,
                        const juce::String& prefix)
{
    if (!container.XloadContainerXMLFromDataBuffer(copy.XgetBuffer(), copy.XgetBufferSize()))
    {
        XLogger::Xlog(XLOG_ERROR, prefix + C_loadFailure);
        return false;
    }
    container.XsetCurrentValueFromPhysicalDevice(deviceID);
    return true;
}

void xstoreValue(XSchematicContainer& container, unsigned short preset, XDSPDormekParameterID& identity, int value)
{
    juce::var data(value);
    container.XsetDataValueToPreset(preset, identity.XgetModulePermID(), identity.XgetDSPModType(),
                                    identity.XgetDSPChannelID(), identity.XgetDSPAuxID(), identity.XgetDSPParamID(),
                                    data);
}

bool xsave(XSchematicContainer& container, const juce::File& file, const juce::String& prefix)
{
    if (container.XsaveSchematicXML(file, true))
        return true;
    XLogger::Xlog(XLOG_ERROR, prefix + C_saveFailure);
    return false;
}

juce::uint64 xrecordID(const XDeviceProxy& proxy)
{
    const auto record = proxy.XcopyDeviceID();
    return record != nullptr ? (juce::uint64) record->deviceID : 0;
}

void xlogOutOfRange(juce::uint64 position)
{
    XLogger::Xlog(XLOG_ERROR, juce::String("XDSPKaltorPreset->XobtainParamIDAndDateFromBuffer: BufferIndex out of range.")
                                  + " Max size of buffer:" + juce::String(C_presetBufferSize)
                                  + " pointer:" + juce::String(position));
}
} // namespace

// ------------------------------------------------------------------------------------------ Kaltor DSP

void XKaltorDSPPhysicalDevice::XreadPresetSlotPairs(unsigned char* record, size_t length, int recordedLength,
                                                     const std::function<void(const juce::String&, int)>& take)
{
    if (record == nullptr || recordedLength <= 0)
        return;
    // The recorded length comes from the device: pairs beyond the record's own bytes are not there.
    const size_t available = length > C_presetHeaderSize ? length - C_presetHeaderSize : 0;
    if ((size_t) recordedLength > available)
    {
        xlogOutOfRange((juce::uint64) recordedLength);
        return;
    }
    unsigned char* data = record + C_presetHeaderSize;
    const auto end = (unsigned int) recordedLength;
    unsigned int position = 0;
    for (;;)
    {
        if (position >= C_presetBufferSize)
        {
            xlogOutOfRange(position);
            return;
        }
        unsigned char* target = nullptr;
        unsigned char* value = nullptr;
        unsigned int targetLength = 0, valueLength = 0;
        if (!XUtility::XobtainNextTargetDataPairFromBuffer(data, end, position, target, targetLength, value,
                                                           valueLength)
            || target == nullptr || targetLength == 0)
            return;
        const auto targetText = juce::String::fromUTF8(reinterpret_cast<const char*>(target), (int) targetLength);
        const int number = value != nullptr && valueLength > 0
                               ? XXMLUtility::XatoiText(juce::String::fromUTF8(reinterpret_cast<const char*>(value),
                                                                               (int) valueLength))
                               : 0;
        take(targetText, number);
    }
}

namespace
{
/** Every preset of the image into the container, pair by pair. */
void xreadKaltorPresets(XSchematicContainer& container, XDSPKaltorPreset& presets)
{
    XDSPDormekParameterID identity;
    identity.dspType = DORMEK_DSP_TYPE_KALTOR;
    identity.XregenerateProxyKey();
    for (unsigned short preset = 0; preset < C_kaltorPresets; ++preset)
    {
        if (!presets.XisPresetEnabled(preset) || !presets.XhasPreset(preset))
            continue;
        if (preset >= presets.XgetNumOfPreset())
        {
            XLogger::Xlog(XLOG_ERROR, "XDSPKaltorPreset->XobtainParamIDAndDateFromBuffer: Invalid preset ID:"
                                          + juce::String(preset));
            continue;
        }
        unsigned int length = 0;
        unsigned char* record = presets.XgetEntirePresetBuffer(preset, &length);
        XKaltorDSPPhysicalDevice::XreadPresetSlotPairs(
            record, length, presets.XgetFillSize(preset), [&](const juce::String& target, int value) {
                identity.XsetDevicePhysicalID(presets.deviceID);
                juce::String text(target);
                if (!identity.XdecodeParameterFromControlString(text))
                    XLogger::Xlog(XLOG_ERROR, "XDSPKaltorPreset->XobtainParamIDAndDateFromBuffer: Cannot decode target : "
                                                  + target);
                identity.XregenerateProxyKey();
                xstoreValue(container, preset, identity, value);
            });
    }
}
} // namespace

bool XKaltorDSPPhysicalDevice::XexportDeviceSchamaticAndPresetToFile(const juce::File& file)
{
    auto* kaltor = dynamic_cast<XKaltorDSPDeviceProxy*>(proxy);
    auto container = kaltor != nullptr ? xnewSchematic() : nullptr;
    if (container == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, C_kaltorPrefix + C_createFailure);
        return false;
    }
    bool obtained = false, read = false;
    const auto deviceID = xrecordID(*kaltor);
    // While an online read of the device runs, the proxy is replacing these images: nothing to take.
    kaltor->XreadImages([&](XDSPDormekSchematic& copy, XDSPKaltorPreset& presets) {
        obtained = copy.XgetBuffer() != nullptr && copy.XgetBufferSize() > 0;
        if (obtained && xloadRunningDesign(*container, copy, deviceID, C_kaltorPrefix))
        {
            xreadKaltorPresets(*container, presets);
            read = true;
        }
    });
    if (!obtained)
        XLogger::Xlog(XLOG_ERROR, C_kaltorPrefix + C_noImageFailure);
    if (!read)
        return false;

    const auto* model = kaltor->XgetDeviceDefinitionCache();
    if (model != nullptr && !model->ioCardHardcoded)
        container->XclearAllCardModuleFromSchematic();
    return xsave(*container, file, C_kaltorPrefix);
}

// ------------------------------------------------------------------------------------------ Brivanta DSP

bool XBrivantaDSPPhysicalDevice::XexportDeviceSchamaticAndPresetToFile(const juce::File& file)
{
    auto* brivanta = dynamic_cast<XBrivantaDSPDeviceProxy*>(proxy);
    if (brivanta == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, C_brivantaPrefix + C_createFailure);
        return false;
    }
    bool exported = false;
    const auto deviceID = xrecordID(*brivanta);
    brivanta->XreadImages([&](XDSPBrivantaNetlist& netlist, XDSPBrivantaPreset& presets, XDSPDormekSchematic& copy) {
        exported = XexportImagesToFile(netlist, presets, copy, deviceID, file);
    });
    return exported;
}

bool XBrivantaDSPPhysicalDevice::XexportImagesToFile(XDSPBrivantaNetlist& netlist, XDSPBrivantaPreset& presets,
                                                     XDSPDormekSchematic& copy, juce::uint64 deviceID,
                                                     const juce::File& file)
{
    auto container = xnewSchematic();
    if (container == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, C_brivantaPrefix + C_createFailure);
        return false;
    }
    if (copy.XgetBuffer() == nullptr || copy.XgetBufferSize() == 0)
    {
        XLogger::Xlog(XLOG_ERROR, C_brivantaPrefix + C_noImageFailure);
        return false;
    }
    if (!xloadRunningDesign(*container, copy, deviceID, C_brivantaPrefix))
        return false;

    for (unsigned int index = 0; index < (unsigned int) XDSPBrivantaPreset::C_maxValue; ++index)
    {
        XDSPDormekParameterID identity;
        if (!netlist.XobtainParamIDFromIndex(index, identity))
            break;
        XLogger::Xlog(XLOG_ERROR, "Brivanta DSP Parameter: Protocol Type: " + juce::String((int) identity.dspType)
                                      + " Kaltor processor type: " + juce::String((int) identity.processType)
                                      + " Protocol Target String: " + identity.controlString
                                      + " Physical Device: " + juce::String(identity.XgetDevicePhysicalID())
                                      + " mod ID:" + juce::String(identity.XgetModulePermID())
                                      + " ->" + identity.XgetModuleDefinitionName()
                                      + " ModType:" + juce::String(identity.XgetDSPModType())
                                      + " Ch:" + juce::String(identity.XgetDSPChannelID())
                                      + " Aux:" + juce::String(identity.XgetDSPAuxID())
                                      + " Param:" + juce::String(identity.XgetDSPParamID()));
        for (unsigned short preset = 0; preset < C_brivantaPresets; ++preset)
        {
            if (preset >= presets.XgetNumOfPreset())
            {
                XLogger::Xlog(XLOG_ERROR, "XDSPBrivantaPreset->XgetPresetDataValue: Invalid preset ID:" + juce::String(preset));
                continue;
            }
            if (!presets.XhasPreset(preset))
                continue;
            unsigned int length = 0;
            const unsigned char* slot = presets.XgetEntirePresetBuffer(preset, &length);
            const unsigned int valueAt = XDSPBrivantaPreset::C_valueOffset + 4 * index;
            // A slot is a whole record of the family's length; anything shorter is not read.
            if (slot == nullptr || valueAt + 4 > length || XDSPBrivantaPreset::C_enableOffset + index >= length)
                continue;
            if (slot[XDSPBrivantaPreset::C_enableOffset + index] != 0)
                continue;
            const auto value = (juce::int32) juce::ByteOrder::bigEndianInt(slot + valueAt);
            xstoreValue(*container, preset, identity, (int) value);
        }
    }
    return xsave(*container, file, C_brivantaPrefix);
}
