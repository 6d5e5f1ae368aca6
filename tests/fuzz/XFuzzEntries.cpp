#include "tests/fuzz/XFuzzEntries.h"
#include "app/XPokana.h"

#include <juce_core/juce_core.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ids/XBrivantaDeviceID.h"
#include "net/XBrivantaMessage.h"
#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPDormekPreset.h"
#include "ids/XDSPDormekSchematic.h"
#include "ids/XDSPGenericParameterID.h"
#include "ids/XDalmiranteDeviceID.h"
#include "net/XDalmiranteService.h"
#include "net/XDeviceEcho.h"
#include "object/XDefinitionLibraryManager.h"
#include "model/container/XControlPanelFile.h"
#include "model/device/XDevicePanelFile.h"
#include "model/device/XGenericDevice.h"
#include "model/container/XSchematicContainer.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "net/XGenericDSPService.h"
#include "net/XGenericFrameReader.h"
#include "ids/XGenericMessage.h"
#include "ids/XGenericMessageDescription.h"
#include "ids/XGenericProtocolDescription.h"
#include "ids/XIP232DeviceID.h"
#include "net/XIP232Service.h"
#include "ids/XKaltorDeviceID.h"
#include "ids/XKaltorFirmware.h"
#include "net/XKaltorMessage.h"
#include "lua/XLuaPatternMatcher.h"
#include "ids/XKaltorRecoveryFirmware.h"
#include "object/XObjectDefinitionLibrary.h"
#include "core/XSystemSetting.h"
#include "net/XTCPProcessor.h"
#include "net/XUDPServer.h"
#include "core/XUtility.h"
#include "core/XJPEGImage.h"
#include "core/XXMLUtility.h"
#include "tests/fuzz/XFuzzBrivanta.h"
#include "model/container/PokanaLEDPanelContainer.h"
#include "model/device/XPlavoDevice.h"
#include "model/container/XPanelResourcePage.h"
#include "model/container/XProjectContainer.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "tests/model/component/XConnectivityTestSupport.h"
#include "object/XAWDSPModuleDefinition.h"
#include "net/XBrivantaService.h"
#include "net/XBrivantaServiceListener.h"
#include "proxy/XDSPProxyManager.h"
#include "proxy/XDalmiranteDSPDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "net/XHTTPTransfer.h"
#include "net/XKaltorService.h"
#include "net/XKaltorServiceListener.h"
#include "lua/XLuaDeviceDriverProcessor.h"
#include "lua/XLuaDriverEventRelay.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "net/XTCPKaltorClientConnection.h"
#include "net/XURLClientConnection.h"
#include <juce_graphics/juce_graphics.h>
#include <atomic>
#include "app/KaltorControlApplication.h"
#include "app/PokanaNetworkConfigDialog.h"
#include "model/component/XCompilableComponent.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"

namespace
{
// A broken promise of a reader: stops the process so that the fuzzer keeps the input.
void xrequire(bool condition)
{
    if (!condition)
        std::abort();
}

std::atomic<long> reachedPaths[XFUZZ_PATH_COUNT] {};

void xreached(XFuzzPath path)
{
    ++reachedPaths[path];
}

// The input in a heap block of exactly its size (readers that take writable bytes get their own
// copy; a read past the end is a fault under the address sanitizer). Never empty as a pointer.
std::unique_ptr<unsigned char[]> xexactCopy(const uint8_t* data, size_t size)
{
    std::unique_ptr<unsigned char[]> copy(new unsigned char[size > 0 ? size : 1]);
    if (size > 0)
        std::memcpy(copy.get(), data, size);
    return copy;
}

// Inputs that carry a configuration and then data: the bytes up to the first zero byte, and those
// after it (none when there is no zero byte).
struct XSplit
{
    const uint8_t* head;
    size_t headSize;
    const uint8_t* tail;
    size_t tailSize;
};

XSplit xsplitAtZero(const uint8_t* data, size_t size)
{
    const auto* zero = size > 0 ? static_cast<const uint8_t*>(std::memchr(data, 0, size)) : nullptr;
    if (zero == nullptr)
        return { data, size, data + size, 0 };
    const auto headSize = (size_t) (zero - data);
    return { data, headSize, zero + 1, size - headSize - 1 };
}

std::unique_ptr<juce::XmlElement> xparse(const uint8_t* data, size_t size)
{
    juce::String error; // refused documents are expected here: no log line for each
    return XXMLUtility::XparseXML(data, size, "fuzz input", &error);
}

// ------------------------------------------------------------------------------------------------
// A scratch folder of the process: the application folder of the entries that write or read
// files, so that no input touches a file outside it. Removed when the process ends. The system
// makes it under a name of its own, so that processes started in the same millisecond (the
// corpus tests run side by side) never share one, nor remove another's.

struct XScratchFolder
{
    XScratchFolder() : folder(xmake()) {}
    ~XScratchFolder() { folder.deleteRecursively(); }
    static juce::File xmake()
    {
        std::string path = juce::File::getSpecialLocation(juce::File::tempDirectory)
                               .getChildFile("dozad-fuzz-XXXXXX")
                               .getFullPathName()
                               .toStdString();
        xrequire(::mkdtemp(path.data()) != nullptr);
        return juce::File(juce::String::fromUTF8(path.c_str()));
    }
    juce::File folder;
};

const juce::File& xscratchFolder()
{
    static XScratchFolder scratch;
    return scratch.folder;
}

/** Removes everything inside the scratch folder. */
void xemptyScratchFolder()
{
    for (const auto& entry : juce::RangedDirectoryIterator(xscratchFolder(), false, "*", juce::File::findFilesAndDirectories))
        xrequire(entry.getFile().isDirectory() ? entry.getFile().deleteRecursively() : entry.getFile().deleteFile());
}

/** Points the application folder at the scratch folder while it lives. */
struct XScratchApplicationFolder
{
    XScratchApplicationFolder() : previous(XSystemSetting::C_Singleton.applicationFolder)
    {
        XSystemSetting::C_Singleton.applicationFolder = xscratchFolder().getFullPathName();
    }
    ~XScratchApplicationFolder() { XSystemSetting::C_Singleton.applicationFolder = previous; }
    juce::String previous;
};

/** The bytes as a file of the scratch folder. */
juce::File xwriteScratchFile(const juce::String& relativePath, const uint8_t* data, size_t size)
{
    const juce::File file = xscratchFolder().getChildFile(relativePath);
    file.getParentDirectory().createDirectory();
    {
        juce::FileOutputStream out(file);
        xrequire(out.openedOk() && out.setPosition(0) && out.truncate().wasOk() && out.write(data, size));
    }
    return file;
}

// ------------------------------------------------------------------------------------------------
// Kaltor frames and binary unstuffing

void xreadKaltorFrame(unsigned char* frame, unsigned int length)
{
    const auto command = XKaltorMessage::XobtainValidateCommandID(frame, length);
    std::unique_ptr<XKaltorMessage> message;
    switch (XKaltorMessage::C_protocolCommandMsgType[command])
    {
        case DORMEK_KALTOR_STRING_MESSAGE: message = std::make_unique<XKaltorStringMessage>(); break;
        case DORMEK_KALTOR_BINARY_MESSAGE: message = std::make_unique<XKaltorBinaryMessage>(); break;
        default: message = std::make_unique<XKaltorNumericMessage>(); break;
    }
    if (!message->XinterpretMessageBuffer(frame, length))
        return;
    unsigned char* target = nullptr;
    unsigned char* data = nullptr;
    unsigned int targetLength = 0, dataLength = 0;
    for (int segment = 0; segment < 100000 && message->XinterpretNextSegment(target, targetLength, data, dataLength);
         ++segment)
    {
        if (target != nullptr)
        {
            xrequire(target >= frame && target + targetLength <= frame + length);
            XKaltorMessage::XdetermineTargetID(target, targetLength);
            unsigned int nameLength = 0;
            juce::Array<unsigned int> info;
            if (XKaltorMessage::XinterpretFileTargetInfo(target, targetLength, nameLength, info))
                xrequire(nameLength <= targetLength && info.size() == 3 && info[0] < info[1] && info[1] <= info[2]);
        }
    }
}

int xfuzzKaltorFrame(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    auto frame = xexactCopy(data, size);
    xreadKaltorFrame(frame.get(), (unsigned int) size);
    // The same bytes as a request and the frame that may answer it (the connection's request
    // line tells each reply's request so), split anywhere, and as both at once.
    const size_t half = size / 2;
    XTCPKaltorClientConnection::XfitReply(frame.get(), half, frame.get() + half, size - half);
    XTCPKaltorClientConnection::XfitReply(frame.get(), size, frame.get(), size);

    // The same bytes as stuffed binary data: decoding stays inside its room, and what encoding
    // makes of the decoded bytes decodes back to them (empty data is never encoded: a segment
    // without data has no code byte at all).
    std::vector<unsigned char> decoded(size + 1);
    size_t decodedLength = 0;
    XKaltorBinaryMessage::XdecodeBuffer(frame.get(), size, decoded.data(), decodedLength);
    xrequire(decodedLength <= size);
    if (decodedLength == 0)
        return 0;
    std::vector<unsigned char> encoded(XKaltorBinaryMessage::XencodedLengthBound(decodedLength));
    const size_t encodedLength = XKaltorBinaryMessage::XencodeBuffer(decoded.data(), decodedLength, encoded.data());
    xrequire(encodedLength <= encoded.size());
    std::vector<unsigned char> again(encodedLength + 1);
    size_t againLength = 0;
    xrequire(XKaltorBinaryMessage::XdecodeBuffer(encoded.data(), encodedLength, again.data(), againLength));
    xrequire(againLength == decodedLength && std::memcmp(again.data(), decoded.data(), decodedLength) == 0);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The control-string codec

int xfuzzControlString(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    auto buffer = xexactCopy(data, size);
    const auto end = (unsigned int) size;
    unsigned int position = 0;
    unsigned char* target = nullptr;
    unsigned char* value = nullptr;
    unsigned int targetLength = 0, valueLength = 0;
    // Every segment read goes again into a list of its own, which reads back the same.
    std::vector<unsigned char> rebuilt(size + 16);
    unsigned int rebuiltPosition = 0;
    while (XUtility::XobtainNextTargetDataPairFromBuffer(buffer.get(), end, position, target, targetLength, value,
                                                        valueLength))
    {
        xrequire(position <= end);
        xrequire(target >= buffer.get() && target + targetLength <= buffer.get() + end);
        xrequire(value == nullptr || (value >= buffer.get() && value + valueLength <= buffer.get() + end));
        XUtility::XaddNextNumericSegmentToBuffer(rebuilt.data(), (unsigned int) rebuilt.size(), rebuiltPosition,
                                                 target, targetLength, value, valueLength);
        xrequire(rebuiltPosition <= rebuilt.size());
    }
    unsigned int readBack = 0;
    while (XUtility::XobtainNextTargetDataPairFromBuffer(rebuilt.data(), rebuiltPosition, readBack, target,
                                                        targetLength, value, valueLength))
        xrequire(readBack <= rebuiltPosition);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Brivanta frames and CPU/DSP payloads

int xfuzzBrivantaFrame(const uint8_t* data, size_t size)
{
    // The first byte chooses whether the frame's checksum is made right first; the frame follows.
    if (size < 1 || size > 0x7FFFFFFF)
        return 0;
    auto frame = xexactCopy(data + 1, size - 1);
    if ((data[0] & 1) != 0)
        XrepairBrivantaFrame(frame.get(), size - 1);
    juce::uint64 frameSize = 0;
    if (XBrivantaMessage::XvalidateFrame(frame.get(), (unsigned int) (size - 1), (data[0] & 2) != 0, frameSize))
        xrequire(frameSize <= size - 1);
    XreadBrivantaFrameEveryWay(frame.get(), (unsigned int) (size - 1));
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Generic-protocol frames: a protocol description, then the bytes a device sends

int xfuzzGenericFrame(const uint8_t* data, size_t size)
{
    const auto split = xsplitAtZero(data, size);
    auto root = xparse(split.head, split.headSize);
    if (root == nullptr)
        return 0;
    XGenericProtocolDescription description;
    description.XloadXML(root.get());

    XGenericFrameReader reader;
    reader.XsetFraming(&description);
    if (!reader.XreadsFrames())
        return 0;
    // The stream arrives in reads whose sizes come from its own bytes; every frame taken is tried
    // against every message the protocol processes.
    std::vector<std::unique_ptr<XGenericMessage>> messages;
    for (auto* messageDescription : description.processMessageList)
        if (messageDescription != nullptr)
            messages.push_back(std::make_unique<XGenericMessage>(messageDescription));
    unsigned char frame[XGenericFrameReader::C_bufferSize];
    size_t offset = 0;
    while (offset < split.tailSize)
    {
        // As the servers do: what the reader takes of a read, then every frame it completes; a
        // read of which nothing can be taken while no frame comes out would never end.
        const size_t read = juce::jmin(split.tailSize - offset, (size_t) (split.tail[offset] % 97) + 1);
        const unsigned int taken = reader.XaddRead(split.tail + offset, (unsigned int) read);
        xrequire(taken <= read);
        offset += taken;
        bool delivered = false;
        for (;;)
        {
            const int length = reader.XtakeNextFrame(frame);
            xrequire(length <= (int) XGenericFrameReader::C_bufferSize);
            if (length == 0)
                break;
            delivered = true;
            if (length < 0)
                continue;
            auto exact = xexactCopy(frame, (size_t) length);
            for (auto& message : messages)
                if (message->XinterpretMessageBuffer(exact.get(), length))
                    for (int i = 0; i < message->messageDescription->fieldList.size(); ++i)
                    {
                        const auto* field = message->messageDescription->fieldList[i];
                        juce::var value;
                        XGenericMessage::xreadDataValue(field->dataType, field->valueNumDec, field->stringTable,
                                                        message->XgetFieldValue(i), message->XgetFieldValueLength(i),
                                                        value);
                    }
        }
        xrequire(reader.XgetHeldBytes() <= XGenericFrameReader::C_bufferSize);
        xrequire(taken > 0 || delivered);
    }
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The generic service's reading of device frames: a protocol description, then the frame the
// device sent, read as the service reads it (its special frames when the protocol asks for them,
// else through the processing proxies of the messages it processes) into the listeners.

class XFuzzGenericListener : public XGenericDSPServiceListener
{
public:
    void XDSPGenericDataUpdated(XDSPGenericParameterID* identity, juce::var& value, bool) override
    {
        xrequire(identity != nullptr);
        value.toString();
        ++updates;
    }
    size_t updates = 0;
};

int xfuzzGenericService(const uint8_t* data, size_t size)
{
    const auto split = xsplitAtZero(data, size);
    if (split.tailSize > 0x7FFFFFFF)
        return 0;
    auto root = xparse(split.head, split.headSize);
    if (root == nullptr)
        return 0;
    XGenericProtocolDescription description;
    description.XloadXML(root.get());
    juce::OwnedArray<XGenericMessage> messages;
    size_t proxies = 0;
    for (auto* messageDescription : description.processMessageList)
        if (messageDescription != nullptr)
        {
            messages.add(new XGenericMessage(messageDescription));
            proxies = std::max(proxies, (size_t) messageDescription->processingProxyList.size());
        }
    XDSPGenericParameterID identity;
    description.XinitializeParameterIDData(&identity);
    identity.deviceIP = "127.0.0.1";
    auto frame = xexactCopy(split.tail, split.tailSize);
    auto& service = *XGenericDSPService::XgetInstance();
    XFuzzGenericListener listener;
    service.XaddListener(&listener);
    if (description.varnSpecialHandle)
    {
        service.xprocessDormekVarnMessage(&description, &identity, frame.get(), (unsigned int) split.tailSize);
        // A value is handed on only at a commit tag, one byte each.
        xrequire(listener.updates <= split.tailSize);
    }
    else
    {
        service.XreadProcessedFrame(messages, &identity, frame.get(), (unsigned int) split.tailSize);
        // One frame, one message: at most one value for each of its proxies.
        xrequire(listener.updates <= proxies);
    }
    service.XremoveListener(&listener);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// 3rd-party replies: the control's element, then the reply

int xfuzzThirdPartyReply(const uint8_t* data, size_t size)
{
    const auto split = xsplitAtZero(data, size);
    auto root = xparse(split.head, split.headSize);
    if (root == nullptr)
        return 0;
    XDSP3rdPartyParameterID control;
    control.XloadDSPParamXML(root.get());
    juce::MemoryBlock reply(split.tail, split.tailSize);
    int value = 0;
    control.XinterpretReadResultString(reply, value);
    juce::MemoryBlock command;
    control.XbuildWriteCommand(value, command);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Zip archives in memory

int xfuzzUnzip(const uint8_t* data, size_t size)
{
    XUtility::XisZipData(data, size);
    XUtility::XverifyZipData(data, size);
    juce::MemoryBlock out;
    XUtility::XunzipMemoryToMemory(data, size, out);
    juce::MemoryBlock named;
    XUtility::XunzipIndividualFileMemoryToMemory(data, size, XKaltorRecoveryFirmware::C_imageFileName, named);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Firmware images, packages and recovery files: the first byte chooses the reader and its
// arguments, the file's bytes follow.

int xfuzzFirmware(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int choice = data[0];
    const auto bootID = (unsigned short) ((data[1] << 8) | data[2]);
    const uint8_t* bytes = data + 3;
    const size_t length = size - 3;
    juce::String error;
    switch (choice % 6)
    {
        case 0:
        {
            XKaltorFirmware firmware;
            if (firmware.XloadFirmwareData(DORMEK_FIRMWARE_KALTOR, bytes, length, error))
                firmware.XvalidateFirmwareData(bootID, 0, error);
            break;
        }
        case 1:
        {
            XKaltorFirmware firmware;
            firmware.XisFirmwareIncludeCPUAndMainData(bootID, bytes, length, error);
            break;
        }
        case 2:
        {
            XKaltorFirmware firmware;
            firmware.XloadFirmwareIncludeCPUAndMainData(bootID, (DormekKaltorFWUpgradeType) ((choice / 6) % 9), bytes,
                                                        length);
            break;
        }
        case 3:
            XKaltorFirmware::XcheckKaltorImage(bytes, length);
            break;
        case 4:
        {
            XKaltorRecoveryFirmware::XvalidateFWDataBootID(bytes, length);
            XKaltorRecoveryFirmware::Ptr recovery(new XKaltorRecoveryFirmware(
                (DormekKaltorRecoveryType) ((choice / 6) % 2 == 0 ? KALTOR_RECOVERY_NETWORK : 10)));
            if (recovery->XloadDataFromFirmwareData((DormekFirmwareType) (1 + (choice / 12) % 5), bytes, length))
            {
                recovery->XreplaceBrynaFirmwareInfo(bootID);
                recovery->XprepareRezidNetworkRecoveryBuffer();
            }
            break;
        }
        default:
        {
            if (length > 0x7FFFFFFF)
                break;
            auto text = xexactCopy(bytes, length);
            unsigned int lineCount = 0, lineWidth = 0, third = 0, fourth = 0;
            if (XUtility::XgetBrivantaFirmwareInfo(text.get(), (unsigned int) length, lineCount, lineWidth, third,
                                                   fourth))
                XUtility::XinsertModelStringIntoBrivantaFirmware(text.get(), lineCount, lineWidth,
                                                                 (unsigned int) length, "MODEL", "SECOND");
            break;
        }
    }
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Device images read back from devices and cache files: the first byte chooses the image kind.

// Images belong to a device: the loaders refuse device ID 0.
constexpr uint64_t C_deviceID = 0x02000000002A;

template <class Netlist>
void xreadNetlist(const uint8_t* bytes, size_t length, unsigned int cores)
{
    juce::ReferenceCountedObjectPtr<Netlist> netlist(new Netlist());
    netlist->XinitializeNetlistHeader(C_deviceID, cores);
    if (!netlist->XloadFromMemoryBuffer(bytes, length))
        return;
    for (unsigned int core = 0; core < netlist->XgetNumOfCore(); ++core)
        netlist->XgetNumOfModule(core);
    unsigned short dynamicID = 0;
    for (unsigned short permID : { 0, 1, 2, 1000, 65535 })
        netlist->XgetDynamicID(permID, dynamicID);
}

int xfuzzImageCache(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the kind (and for netlists the core count, 1 to 3), the image follows.
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    const unsigned int cores = 1 + (unsigned int) (data[0] / 8) % 3;
    switch (data[0] % 8)
    {
        case 0: xreadNetlist<XDSPKaltorNetlist>(bytes, length, cores); break;
        case 1: xreadNetlist<XDSPDalmiranteNetlist>(bytes, length, cores); break;
        case 2:
        {
            juce::ReferenceCountedObjectPtr<XDSPBrivantaNetlist> netlist(new XDSPBrivantaNetlist());
            netlist->XinitializeNetlistHeader(C_deviceID, 1);
            if (netlist->XloadFromMemoryBuffer(bytes, length))
                for (unsigned int index : { 0u, 1u, 2u, 100u, 4093u, 4094u, 4095u, 70000u })
                {
                    XDSPDormekParameterID id;
                    netlist->XobtainParamIDFromIndex(index, id);
                }
            break;
        }
        case 3:
        case 4:
        {
            juce::ReferenceCountedObjectPtr<XDSPDormekTextPreset> preset;
            if (data[0] % 8 == 3)
                preset = new XDSPKaltorPreset();
            else
                preset = new XDSPDalmirantePreset();
            preset->deviceID = C_deviceID;
            if (preset->XloadTextRecords(bytes, length))
                for (unsigned short slot = 0; slot <= XDSPDormekPreset::C_maxSlot; ++slot)
                    if (preset->XhasPreset(slot))
                        preset->XgetPresetName(slot);
            break;
        }
        case 5:
        {
            juce::ReferenceCountedObjectPtr<XDSPBrivantaPreset> preset(new XDSPBrivantaPreset());
            preset->deviceID = C_deviceID;
            if (preset->XloadRecords(bytes, length))
                for (unsigned short slot = 0; slot <= XDSPBrivantaPreset::C_slotCount; ++slot)
                    if (preset->XhasPreset(slot))
                        preset->XgetPresetName(slot);
            break;
        }
        case 6:
        {
            XDSPDormekSchematic::Ptr schematic(new XDSPDormekSchematic());
            schematic->XsetDeviceID(C_deviceID, "fuzz", XDSPDormekSchematic::C_defaultProjectPermID);
            if (schematic->XloadFromMemoryBuffer(bytes, length))
                schematic->XgenerateHash();
            break;
        }
        default:
        {
            XBrivantaMiniPanelConfig::Ptr panel(new XBrivantaMiniPanelConfig());
            panel->deviceID = C_deviceID;
            if (panel->XloadFromMemoryBuffer(bytes, length))
            {
                xrequire(panel->dataSize <= XBrivantaMiniPanelConfig::C_dataAreaSize);
                panel->XgenerateHash();
            }
            break;
        }
    }
    return 0;
}

// ------------------------------------------------------------------------------------------------
// XML documents

int xfuzzXMLSettings(const uint8_t* data, size_t size)
{
    if (auto root = xparse(data, size))
        XSystemSetting::XloadSystemSettingDocument(*root);
    return 0;
}

// Device identities (the DEVICE elements of an identity document) and parameter identities (the
// document element and each of its children): the first byte chooses the kind.
int xfuzzXMLIdentity(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    auto root = xparse(data + 1, size - 1);
    if (root == nullptr)
        return 0;
    const int kind = data[0] % 9;
    if (kind < 4)
    {
        std::unique_ptr<XDeviceID> device;
        switch (kind)
        {
            case 0: device = std::make_unique<XKaltorDeviceID>(); break;
            case 1: device = std::make_unique<XBrivantaDeviceID>(); break;
            case 2: device = std::make_unique<XDalmiranteDeviceID>(); break;
            default: device = std::make_unique<XDeviceID>(); break;
        }
        for (auto* child : root->getChildIterator())
            if (child->getTagName().equalsIgnoreCase("DEVICE"))
                device->XloadDeviceIDXML(child);
        device->XloadDeviceIDXML(root.get());
        return 0;
    }
    if (kind == 4)
    {
        XIP232DeviceID::Ptr device(new XIP232DeviceID());
        device->XloadDeviceIDXML(root.get());
        return 0;
    }
    std::vector<juce::XmlElement*> elements { root.get() };
    for (auto* child : root->getChildIterator())
        elements.push_back(child);
    for (auto* element : elements)
    {
        std::unique_ptr<XDSPParameterID> parameter;
        switch (kind)
        {
            case 5: parameter = std::make_unique<XDSPDormekParameterID>(); break;
            case 6: parameter = std::make_unique<XDSPDalmiranteParameterID>(); break;
            case 7: parameter = std::make_unique<XDSP3rdPartyParameterID>(); break;
            default: parameter = std::make_unique<XDSPGenericParameterID>(); break;
        }
        parameter->XloadDSPParamXML(element);
    }
    return 0;
}

// A definition library document: the first byte chooses the library of the embedded document
// list that it fills; the libraries are emptied again afterwards.
int xfuzzXMLDefinitionLibrary(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    auto root = xparse(data + 1, size - 1);
    if (root == nullptr)
        return 0;
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    std::vector<XObjectDefinitionLibrary*> libraries;
    for (const auto& document : manager.XgetLibraryDocumentList())
        libraries.push_back(document.library);
    libraries.push_back(manager.XgetGenericProtocolLibrary());
    XObjectDefinitionLibrary::XloadLibraryDocument(libraries[data[0] % libraries.size()], *root);
    manager.XcleanupAllLibraries();
    return 0;
}

int xfuzzXMLGenericProtocol(const uint8_t* data, size_t size)
{
    auto root = xparse(data, size);
    if (root == nullptr)
        return 0;
    XGenericProtocolDescription description;
    description.XloadXML(root.get());
    XGenericProtocolDescription copy;
    copy.XcopyFrom(description);
    XDSPGenericParameterID identity;
    copy.XinitializeParameterIDData(&identity);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Boxes (test boxes, or equipment boxes) with their points and links read from a diagram element,
// the links reconnected by ID; then the first box deleted and given back by an undo, and the
// diagram cleared.

int xfuzzXMLDiagramLinks(const uint8_t* data, size_t size)
{
    auto root = xparse(data, size);
    if (root == nullptr)
        return 0;
    XTestDiagram diagram;
    // A root marked EQUIPMENT holds equipment boxes made by the factory from their DEF_ID.
    diagram.equipmentBoxes = root->hasAttribute("EQUIPMENT");
    diagram.XloadXML(root.get());
    if (!diagram.XgetChildren().isEmpty())
    {
        diagram.XremoveChild(diagram.XgetChildren().getFirst());
        diagram.XperformUndoAction();
    }
    diagram.XclearContainer();
    return 0;
}

// ------------------------------------------------------------------------------------------------
// DSP schematic with its card blocks and their hardware points, read from a buffer as a device's
// schematic is: every point of every card asked for its fixed IO buffer (none outside the device's
// slots), every card's first points relabelled (the label goes on to the schematic), and the cards
// then taken out, each resetting the settings of its channels.

int xfuzzXMLDSPSchematic(const uint8_t* data, size_t size)
{
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    if (manager.dspLibrary.XgetDefinition(65527) == nullptr)
        manager.XloadEmbeddedLibraries();
    std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(130005, nullptr, nullptr));
    auto* schematic = dynamic_cast<XSchematicContainer*>(made.get());
    xrequire(schematic != nullptr);
    std::vector<unsigned char> bytes(data, data + size);
    if (bytes.empty() || !schematic->XloadContainerXMLFromDataBuffer(bytes.data(), (unsigned int) bytes.size()))
        return 0;
    juce::var label("fuzz");
    for (auto* child : schematic->XgetChildren())
    {
        auto* card = dynamic_cast<XDSPPhysicalIOCardComponent*>(child);
        if (card == nullptr)
            continue;
        card->ioBufferBase = card->XgetKindIOBufferBase();
        const int points = juce::jmin(256, card->numInputPoints + card->numOutputPoints);
        for (int i = 0; i < points; ++i)
            xrequire(card->XgetIOBufferForPhysicalPoint(i) == XDSPPhysicalIOCardComponent::C_noIOBuffer
                     || XDSPPhysicalIOCardComponent::XisValidSlot(card->slotNumber));
        card->XgetModuleChannelOffset();
        for (auto* list : { &card->inputPoints, &card->outputPoints })
            if (!list->isEmpty() && list->getFirst() != nullptr)
                list->getFirst()->XupdatePropertyAttributes(73, label);
    }
    schematic->XclearAllCardModuleFromSchematic();
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Design project with DSP devices: the PROJECT element of a document read into a project (the
// embedded control devices by DEF_ID, the associated panels resolved), every child then removed
// (the DSP devices drop each leaving panel first) and every association walked.

int xfuzzXMLDSPDeviceProject(const uint8_t* data, size_t size)
{
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    if (manager.dspLibrary.XgetDefinition(65527) == nullptr)
        manager.XloadEmbeddedLibraries();
    auto root = XXMLUtility::XparseXML(data, size, "fuzz");
    auto* element = root != nullptr ? root->getChildByName("PROJECT") : nullptr;
    if (element == nullptr)
        return 0;
    XProjectContainer project;
    project.XloadXML(element);
    while (!project.XgetChildren().isEmpty())
    {
        for (auto* child : project.XgetChildren())
            if (auto* dsp = dynamic_cast<XKaltorDSPDevice*>(child))
                for (auto* device : dsp->XgetAssociatedControlDeviceList())
                    if (device != nullptr)
                        xrequire(device == static_cast<XBaseDevice*>(dsp->embeddedControlDevice.get()) || project.XgetChildren().contains(dynamic_cast<XBaseObject*>(device)));
        project.XremoveChild(project.XgetChildren().getLast());
    }
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Panel file: the pages of its control device; the first child of each deleted and given back by
// an undo; every page then writes an element that the reader takes again.

int xfuzzXMLPanelFile(const uint8_t* data, size_t size)
{
    const XScratchApplicationFolder folder;
    juce::OwnedArray<XKaltorControlPanelContainer> pages;
    juce::String error;
    XControlPanelFile::XloadPanelPages(data, size, pages, error);
    const juce::File file = xscratchFolder().getChildFile("fuzz_panel.xml");
    for (auto* page : pages)
    {
        if (!page->XgetChildren().isEmpty())
        {
            page->XremoveChild(page->XgetChildren().getFirst());
            page->XperformUndoAction();
        }
        file.deleteFile();
        {
            juce::FileOutputStream stream(file);
            xrequire(page->XupdateXML(&stream, true, false, false));
        }
        xrequire(XXMLUtility::XparseXMLFile(file, &error, XControlPanelFile::C_maxDocumentSize) != nullptr);
    }
    return 0;
}

/** A third-party device's panel file: the pages its KALTOR_PANEL elements give a generic device
    model, each written back as a document the safe reader takes. */
int xfuzzThirdPartyPanel(const uint8_t* data, size_t size)
{
    const XScratchApplicationFolder folder;
    auto root = XDevicePanelFile::XparsePanelDocument(data, size, "fuzz");
    if (root == nullptr)
        return 0;
    XGenericDevice device(nullptr);
    bool failed = false;
    XBaseObject* last = XDevicePanelFile::XloadPages(device, &device, *root, "KALTOR_PANEL", "fuzz page", failed);
    xrequire(!failed || last == nullptr);
    const juce::File file = xscratchFolder().getChildFile("fuzz_device_panel.xml");
    juce::String error;
    for (auto* page : device.XgetChildren())
    {
        file.deleteFile();
        {
            juce::FileOutputStream stream(file);
            xrequire(page->XupdateXML(&stream, true, false, false));
        }
        xrequire(XXMLUtility::XparseXMLFile(file, &error) != nullptr);
    }
    return 0;
}

// ------------------------------------------------------------------------------------------------
// IP, MAC and version texts

int xfuzzAddressText(const uint8_t* data, size_t size)
{
    const juce::String text = XUtility::XconvertBytesToString(data, size);
    unsigned char ip[4] = {};
    if (XUtility::XconvertStringToIPAddress(text, ip))
    {
        // What is read writes back as a text that reads the same.
        unsigned char again[4] = {};
        xrequire(XUtility::XconvertStringToIPAddress(XUtility::XconvertIpAddressToString(ip), again));
        xrequire(std::memcmp(ip, again, 4) == 0);
    }
    XUtility::XconvertStringToIPAddress(text);
    unsigned char mac[6] = {};
    if (XUtility::XconvertStringToMacAddress(text, mac))
    {
        unsigned char again[6] = {};
        xrequire(XUtility::XconvertStringToMacAddress(XUtility::XconvertMacAddressToString(mac), again));
        xrequire(std::memcmp(mac, again, 6) == 0);
    }
    // Versions: the required one on the first line, the device's after it.
    const int lineEnd = text.indexOfChar('\n');
    const juce::String required = lineEnd >= 0 ? text.substring(0, lineEnd) : text;
    const juce::String device = lineEnd >= 0 ? text.substring(lineEnd + 1) : text;
    XUtility::XcheckDeviceVersion(required, device);
    XKaltorFirmware::XsupportNetworkMainBoardUpgrade((unsigned short) (size > 0 ? data[0] << 8 : 0), device);
    XUtility::XconvertStringToUInt64(text);
    XUtility::XreadUnsignedDecimal(text);
    juce::MemoryBlock hex;
    XUtility::XloadMemoryBlockWithHexString(text, hex);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Stream framers: UDP datagrams cut into frames, TCP streams cut across reads

int xfuzzUDPFramers(const uint8_t* data, size_t size)
{
    if (size > XUDPKaltorServer::C_bufferSize)
        return 0;
    auto datagram = xexactCopy(data, size);
    const auto length = (unsigned int) size;
    unsigned int position = 0, frameStart = 0, frameLength = 0, previous = 0;
    while (XUDPKaltorServer::XfindNextFrame(datagram.get(), length, position, frameStart, frameLength))
    {
        xrequire(frameStart >= previous && frameLength >= 2 && frameStart + frameLength <= length);
        xrequire(datagram[frameStart] == 0x1B && datagram[frameStart + frameLength - 1] == 0x0D);
        xrequire(position > previous);
        previous = position;
        XKaltorMessage::XobtainValidateCommandID(datagram.get() + frameStart, frameLength);
    }
    const unsigned int brivantaLength = XUDPBrivantaServer::XgetFrameLength(datagram.get(), length);
    xrequire(brivantaLength <= length);
    return 0;
}

// The first byte chooses the framing (Kaltor, 3rd-party lines, Brivanta) and, with the second,
// the sizes of the reads the stream arrives in; the connection loop's handling of the held bytes is
// followed: until the first bytes are decided they are judged after every read, and foreign ones
// close the connection unread; then skipped bytes are dropped, a complete frame taken, a too long
// one ends the connection. No frame is taken before the first bytes were found the protocol's.
int xfuzzTCPFramers(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const XNetworkProtocol protocols[] = { XNETWORK_PROTOCOL_KALTOR, XNETWORK_PROTOCOL_KALTOR_3RD_PARTY,
                                                  XNETWORK_PROTOCOL_BRIVANTA };
    static const XFuzzPath refused[] = { XFUZZ_PATH_KALTOR_OPENING_REFUSED, XFUZZ_PATH_LINES_OPENING_REFUSED,
                                         XFUZZ_PATH_BRIVANTA_OPENING_REFUSED };
    const int framing = data[0] % 3;
    const size_t readSize = (size_t) data[1] * 16 + 1;
    const uint8_t* stream = data + 2;
    const size_t streamSize = size - 2;
    std::vector<unsigned char> held;
    size_t offset = 0, scanned = 0;
    bool opened = false;
    while (offset < streamSize)
    {
        const size_t read = juce::jmin(readSize, streamSize - offset);
        held.insert(held.end(), stream + offset, stream + offset + read);
        offset += read;
        for (;;)
        {
            // An exact copy of the held bytes, so that a read past them is a fault.
            auto bytes = xexactCopy(held.data(), held.size());
            if (!opened)
            {
                const XTCPOpening opening = XTCPProcessor::XjudgeOpening(protocols[framing], bytes.get(), held.size());
                if (opening == XTCPOpening::foreign)
                {
                    xreached(refused[framing]);
                    return 0;
                }
                opened = opening == XTCPOpening::protocol;
            }
            XTCPFrameCut cut;
            juce::uint64 length = 0;
            if (framing == 2)
                cut = XTCPProcessor::XcutBrivantaFrame(bytes.get(), held.size(), length);
            else
                cut = XTCPProcessor::XcutLineFrame(bytes.get(), held.size(), framing == 0, scanned);
            xrequire(cut.skip <= held.size());
            if (cut.tooLong)
                return 0;
            if (framing == 2 && cut.skip > 0)
            {
                held.clear();
                break;
            }
            held.erase(held.begin(), held.begin() + (std::ptrdiff_t) cut.skip);
            if (cut.frameSize == 0)
            {
                xrequire(cut.skip > 0 || held.empty() || cut.needed > held.size());
                break;
            }
            xrequire(opened && cut.frameSize <= held.size());
            if (framing == 2)
                xrequire(cut.frameSize == length + 2 && held[0] == 0x04 && held[length + 1] == 0x05);
            else
                xrequire(held[cut.frameSize - 1] == 0x0D && (framing == 1 || held[0] == 0x1B));
            held.erase(held.begin(), held.begin() + (std::ptrdiff_t) cut.frameSize);
            scanned = 0;
        }
    }
    return 0;
}
// ------------------------------------------------------------------------------------------------
// VO232 gateway answers and Dalmirante event streams

int xfuzzIP232Answer(const uint8_t* data, size_t size)
{
    XIP232DeviceID::Ptr record(new XIP232DeviceID());
    XIP232Service::XreadAnswer(data, size, *record);
    return 0;
}

// One datagram of the echo socket: the first byte tells whether it comes with its IP header (a raw
// socket's). An answer taken names the identifier and sequence its bytes hold.
int xfuzzEchoAnswer(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool withIPHeader = (data[0] & 1) != 0;
    const uint8_t* datagram = data + 1;
    const size_t length = size - 1;
    juce::uint16 identifier = 0, sequence = 0;
    if (!XDeviceEcho::XreadAnswer(datagram, length, withIPHeader, identifier, sequence))
        return 0;
    const size_t offset = withIPHeader ? (size_t) (datagram[0] & 0x0f) * 4 : 0;
    if (offset + 8 > length || identifier != ((datagram[offset + 4] << 8) | datagram[offset + 5])
        || sequence != ((datagram[offset + 6] << 8) | datagram[offset + 7]))
        std::abort();
    return 0;
}

// The stream as it arrives in pieces: the first byte gives the piece size; each piece is read
// after the unfinished event the last one left, as the stream's thread does.
int xfuzzDalmiranteEvents(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    juce::Array<XDalmiranteEvent> events;
    juce::String error;
    XDalmiranteService::XreadEventText(data + 1, size - 1, events, error);

    const size_t pieceSize = (size_t) data[0] + 1;
    juce::String unfinished;
    for (size_t offset = 1; offset < size; offset += pieceSize)
    {
        const juce::String piece = XUtility::XconvertBytesToString(data + offset, juce::jmin(pieceSize, size - offset));
        const juce::String text = unfinished + piece;
        unfinished.clear();
        events.clearQuick();
        XDalmiranteService::XreadEventText(text.toRawUTF8(), text.getNumBytesAsUTF8(), events, error, &unfinished);
        xrequire((size_t) unfinished.getNumBytesAsUTF8() <= text.getNumBytesAsUTF8());
    }
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The values of a Dalmirante device's events: the event stream read as the service reads it, and
// every member handed to the value proxies as the service hands it to its DSP listener, while the
// device has value proxies of Dalmirante and Dormek controls.

int xfuzzDalmiranteEventValues(const uint8_t* data, size_t size)
{
    juce::Array<XDalmiranteEvent> events;
    juce::String error;
    XDalmiranteService::XreadEventText(data, size, events, error);
    auto* identity = new XDalmiranteDeviceID();
    identity->deviceID = C_deviceID;
    auto proxy = std::make_unique<XDalmiranteDSPDeviceProxy>(identity);
    static const juce::String C_document = "{\"/system/device.currentvalue\":{\"/awdsp/Gain1/gain/0\":-6.5,"
                                           "\"/xdsp/a\":1,\"/DSP/PEQ____0/012/0/1/3/2\":\"4\"}}";
    xrequire(proxy->xapplyDeviceCurrentValueToDSPProxy(C_document));
    const int listed = proxy->XgetValueProxyCount();
    auto* manager = XDSPProxyManager::XgetInstance();
    for (auto& event : events)
        for (int i = 0; i < event.names.size() && i < event.values.size(); ++i)
            manager->XDSPDalmiranteDataUpdated((long long) C_deviceID, event.names.getReference(i),
                                               event.values.getReference(i));
    // Values only reach the proxies there are: none is made, and all are let go with the device.
    xrequire(manager->XgetDSPProxyCount((long long) C_deviceID) == listed);
    proxy.reset();
    xrequire(manager->XcleanupUnheldProxies() == listed);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Patterns of the driver scripts' string functions

// The pattern up to the first zero byte, the subject after it (so that subjects may hold zero
// bytes). The matches from left to right as gmatch takes them, and the plain search, share one
// step budget: whatever the pattern, the matcher ends within it (beyond it by at most one scan of
// the subject), and what it reports lies inside the subject.
int xfuzzLuaPattern(const uint8_t* data, size_t size)
{
    const XSplit split = xsplitAtZero(data, size);
    const auto patternBytes = xexactCopy(split.head, split.headSize);
    const auto subjectBytes = xexactCopy(split.tail, split.tailSize);
    const auto* pattern = reinterpret_cast<const char*>(patternBytes.get());
    const auto* subject = reinterpret_cast<const char*>(subjectBytes.get());
    const size_t patternLength = split.headSize, subjectLength = split.tailSize;
    const long long overshoot = (long long) subjectLength + 1;

    XLuaPatternBudget budget;
    budget.left = 200000;
    XLuaPatternMatch match;
    size_t from = 0;
    for (int n = 0; n < 64 && from <= subjectLength; ++n)
    {
        const auto result = XLuaPatternMatcher::Xfind(subject, subjectLength, pattern, patternLength, from, budget, match);
        xrequire(budget.left >= -overshoot);
        xrequire(match.captureCount >= 0 && match.captureCount <= XLuaPatternMatch::C_maxCaptures);
        if (result == XLuaPatternMatch::C_patternError)
            xrequire(match.error[0] != 0 && std::memchr(match.error, 0, sizeof(match.error)) != nullptr);
        if (result != XLuaPatternMatch::C_matched)
        {
            xrequire(result == XLuaPatternMatch::C_noMatch || result == XLuaPatternMatch::C_patternError
                     || (result == XLuaPatternMatch::C_outOfSteps && budget.left < 0));
            break;
        }
        xrequire(from <= match.start && match.start <= match.end && match.end <= subjectLength);
        for (int i = 0; i < match.captureCount; ++i)
        {
            const XLuaPatternCapture& capture = match.captures[i];
            xrequire(capture.start <= subjectLength);
            if (capture.length != XLuaPatternMatcher::C_position && capture.length != XLuaPatternMatcher::C_unfinished)
                xrequire(capture.length <= subjectLength - capture.start);
        }
        from = match.end > match.start ? match.end : match.end + 1;
    }
    xrequire(XLuaPatternMatcher::XmatchAt(subject, subjectLength, pattern, patternLength, subjectLength + 1, budget,
                                          match)
             == XLuaPatternMatch::C_noMatch);

    budget.left = 200000;
    if (XLuaPatternMatcher::XfindPlain(subject, subjectLength, pattern, patternLength, 0, budget, match)
        == XLuaPatternMatch::C_matched)
        xrequire(match.end - match.start == patternLength && match.end <= subjectLength
                 && std::memcmp(subject + match.start, pattern, patternLength) == 0);
    xrequire(budget.left >= -overshoot);
    return 0;
}

/** True when [pointer, pointer + length) lies inside [start, start + size). */
bool xinside(const void* pointer, size_t length, const void* start, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(pointer);
    const auto* s = static_cast<const unsigned char*>(start);
    return p >= s && length <= size && (size_t) (p - s) <= size - length;
}

// ------------------------------------------------------------------------------------------------
// The Kaltor service's handlers: datagrams, frames of its TCP connections, device-information
// replies (local and wide-area) and the frames of its client connections nobody waits for. The
// service is never started: no server, no client, no own device, so nothing is sent; its listeners
// only check that the targets they are handed lie inside the frame (binary data is decoded into a
// block of the message, other data lies in the frame).

/** The frame the service is reading: the targets its listeners are handed lie inside it. */
struct XHandledFrame
{
    const unsigned char* bytes = nullptr;
    size_t size = 0;

    void XcheckInside(const unsigned char* pointer, unsigned int length) const
    {
        if (pointer != nullptr)
            xrequire(xinside(pointer, length, bytes, size));
    }
};

XHandledFrame C_kaltorFrame;

class XFuzzKaltorListener : public XKaltorDeviceServiceListener,
                            public XKaltorDSPServiceListener,
                            public XKaltorControlCommandListener
{
public:
    void XDeviceHeartBeatReceived(unsigned long long, bool& duplicate, bool& newDevice, bool& infoNeeded) override
    {
        duplicate = false;
        newDevice = infoNeeded = true;
        ++calls;
    }
    void XNewDeviceHeartBeatReceived(unsigned long long, const juce::String&, const juce::String&, const juce::String&,
                                     const juce::String&, bool) override
    {
        ++calls;
    }
    void XUpdateDeviceIPConfigAfterFailed(unsigned long long, const juce::String&, const juce::String&,
                                          const juce::String&, bool) override
    {
        ++calls;
    }
    void XupdateDeviceOnlineCount(unsigned long long, unsigned int) override { ++calls; }
    void XDeviceLocalProgressUpdate(unsigned long long, bool, bool, const juce::String&, double) override { ++calls; }
    void XDeviceInfoReceived(unsigned long long deviceID, XDeviceID* record, bool, bool) override
    {
        xrequire(record != nullptr && deviceID != 0);
        ++calls;
    }
    void XDevicePresetRecalled(unsigned long long) override { ++calls; }
    void XDeviceNetlistRenewed(unsigned long long) override { ++calls; }
    void XConfigReLoadReceived() override { ++calls; }
    void XAndroidFirmwareLoadReceived() override { ++calls; }
    void XDeviceFlashActionReceived(bool) override { ++calls; }
    void XDeviceUDPTestResultReceived(unsigned long long) override { ++calls; }
    void XDeviceCheckDSPAllowUpdate(unsigned long long) override { ++calls; }

    void XDSPKaltorDataUpdated(long long, long long, juce::String&) override { ++calls; }
    void XObtainStartupSubscriptionList(long long, juce::Array<juce::String*>&) override { ++calls; }

    void XProcessTCPCommandTarget(DormekKaltorCommandID, unsigned char* target, unsigned int targetLength,
                                  unsigned char* data, unsigned int dataLength, XKaltorMessage* reply) override
    {
        xrequire(target != nullptr && reply != nullptr);
        C_kaltorFrame.XcheckInside(target, targetLength);
        ++calls;
    }
    void XProcessFileInfoRequest(unsigned char* target, unsigned int targetLength, XKaltorMessage*) override
    {
        C_kaltorFrame.XcheckInside(target, targetLength);
        ++calls;
    }
    void XProcessFileUploadRequest(unsigned char* target, unsigned int pathLength, unsigned char* data,
                                   unsigned int dataLength, juce::Array<unsigned int>& offsets, XKaltorMessage*) override
    {
        xfileRequest(target, pathLength, data, dataLength, offsets);
    }
    void XProcessFileDownloadRequest(unsigned char* target, unsigned int pathLength, unsigned char* data,
                                     unsigned int dataLength, juce::Array<unsigned int>& offsets, XKaltorMessage*) override
    {
        xfileRequest(target, pathLength, data, dataLength, offsets);
    }
    void XProcessFileDeleteRequest(unsigned char* target, unsigned int targetLength, XKaltorMessage*) override
    {
        C_kaltorFrame.XcheckInside(target, targetLength);
        ++calls;
    }
    // The reset thread calls this one, whenever its delay ends.
    void XProcessDeviceReset() override { ++calls; }
    void XProcessDeviceEthernetSetup(unsigned char*, unsigned char*, unsigned char*, bool, unsigned char*) override
    {
        ++calls;
    }
    void XUpdateTCPConnectionDetected(int) override { ++calls; }
    void XUpdateTCPConnectionDisconnected(int) override { ++calls; }
    void XClearAllGroupDeviceRequest() override { ++calls; }
    void XUpdateGroupDeviceRequest(unsigned long long* deviceIDs, int count) override
    {
        xrequire(count >= 0 && (count == 0 || deviceIDs != nullptr));
        ++calls;
    }
    void XProcessUpdateTCPCommandTarget(int connectionID, DormekKaltorCommandID, unsigned char* target,
                                        unsigned int targetLength, unsigned char* data, unsigned int dataLength) override
    {
        xrequire(connectionID >= 0);
        C_kaltorFrame.XcheckInside(target, targetLength);
        ++calls;
    }

    std::atomic<long long> calls { 0 };

private:
    void xfileRequest(unsigned char* target, unsigned int pathLength, unsigned char* data, unsigned int dataLength,
                      juce::Array<unsigned int>& offsets)
    {
        C_kaltorFrame.XcheckInside(target, pathLength);
        xrequire(offsets.size() == 3 && offsets[0] < offsets[1] && offsets[1] <= offsets[2]);
        ++calls;
    }
};

/** The device whose replies the wide-area walk and the client frames belong to: the MAC text
    "00-1A-2B-3C-4D-5E" of the seeds. */
constexpr unsigned long long C_peerDeviceID = 0x001A2B3C4D5EULL;

XKaltorService& xfuzzKaltorServiceObject()
{
    // One service and one listener for the process, never started, never destroyed: the reset
    // thread may still call the listener while the process ends.
    static XKaltorService* service = [] {
        auto* created = new XKaltorService();
        auto* listener = new XFuzzKaltorListener();
        created->resetProcessor.delayMilliseconds = 0;
        created->XaddDeviceServiceListener(listener);
        created->XaddDSPServiceListener(listener);
        created->XaddControlCommandListener(listener);
        return created;
    }();
    return *service;
}

// The first byte chooses the handler, the frame follows.
int xfuzzKaltorService(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x7FFFFFFF)
        return 0;
    auto& service = xfuzzKaltorServiceObject();
    const auto length = (unsigned int) (size - 1);
    juce::MemoryBlock frame(data + 1, length);
    auto* bytes = static_cast<unsigned char*>(frame.getData());
    C_kaltorFrame = { bytes, length };
    switch (data[0] % 6)
    {
        case 0:
            service.XhandleUDPFrame(bytes, length);
            break;
        case 1:
        case 2:
        {
            // A control or group connection, or an update connection.
            juce::MemoryBlock reply;
            unsigned int replyLength = 0;
            service.XhandleTCPFrame(data[0] % 6 == 1 ? -1 : (int) (data[0] / 6), bytes, length, reply, replyLength);
            // A reset request starts the reset thread (no delay here): let it finish before the next
            // input, so the process never ends while it starts.
            service.resetProcessor.waitForThreadToExit(5000);
            xrequire(replyLength <= reply.getSize());
            if (replyLength > 0)
                xrequire(static_cast<unsigned char*>(reply.getData())[0] == 0x1B
                         && static_cast<unsigned char*>(reply.getData())[replyLength - 1] == 0x0D);
            break;
        }
        case 3:
        {
            XKaltorStringMessage reply;
            if (reply.XinterpretMessageBuffer(bytes, length))
                service.xhandleDeviceInfoReplyMessage(&reply);
            break;
        }
        case 4:
        {
            XKaltorStringMessage reply;
            XKaltorDeviceID identity;
            identity.deviceID = C_peerDeviceID;
            if (reply.XinterpretMessageBuffer(bytes, length))
                service.xhandleWanDeviceInfoReply(identity, reply);
            break;
        }
        default:
            service.XkaltorMessageHandler(C_peerDeviceID, "192.0.2.7", service.deviceControlPort, frame, length);
            break;
    }
    C_kaltorFrame = {};
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The panel's answers to a design tool: the commands and file requests of its control connection,
// handed by a Kaltor service (never started) to the panel's own readers, which run on a small
// stand-in for the panel: its main loop a number, its name changes counted. The first byte is the
// main loop's state, the frame follows; files land in the scratch folder.

class XFuzzPanel : public XKaltorControlCommandListener, public XPokanaCommandHost
{
public:
    void XProcessTCPCommandTarget(DormekKaltorCommandID command, unsigned char* target, unsigned int targetLength,
                                  unsigned char* data, unsigned int dataLength, XKaltorMessage* reply) override
    {
        XPokana::XanswerCommand(*this, command, target, targetLength, data, dataLength, reply);
    }
    void XProcessFileInfoRequest(unsigned char* target, unsigned int targetLength, XKaltorMessage* reply) override
    {
        XPokana::XanswerFileInfoRequest(target, targetLength, reply);
    }
    void XProcessFileUploadRequest(unsigned char* target, unsigned int pathLength, unsigned char* data,
                                   unsigned int dataLength, juce::Array<unsigned int>& offsets,
                                   XKaltorMessage* reply) override
    {
        XPokana::XanswerFileUploadRequest(target, pathLength, data, dataLength, offsets, reply);
    }
    void XProcessFileDownloadRequest(unsigned char* target, unsigned int pathLength, unsigned char*, unsigned int,
                                     juce::Array<unsigned int>& offsets, XKaltorMessage* reply) override
    {
        XPokana::XanswerFileDownloadRequest(target, pathLength, offsets, reply);
    }
    void XProcessFileDeleteRequest(unsigned char* target, unsigned int targetLength, XKaltorMessage* reply) override
    {
        XPokana::XanswerFileDeleteRequest(target, targetLength, reply);
    }
    void XProcessDeviceReset() override {}
    void XProcessDeviceEthernetSetup(unsigned char*, unsigned char*, unsigned char*, bool, unsigned char*) override {}
    void XUpdateTCPConnectionDetected(int) override {}
    void XUpdateTCPConnectionDisconnected(int) override {}
    void XClearAllGroupDeviceRequest() override {}
    void XUpdateGroupDeviceRequest(unsigned long long*, int) override {}
    void XProcessUpdateTCPCommandTarget(int, DormekKaltorCommandID, unsigned char*, unsigned int, unsigned char*,
                                        unsigned int) override
    {
    }

    // The claim's own work (status flags, the heartbeat) belongs to the panel's identity and
    // network: the stand-in only moves its loop.
    bool XclaimMainLoop(std::initializer_list<int> allowed, int newState, int delayMilliseconds,
                        const std::function<void()>&) override
    {
        xrequire(delayMilliseconds >= 0 && newState >= XPokana::C_stateNone && newState <= XPokana::C_statePeriodic);
        if (allowed.size() > 0 && std::find(allowed.begin(), allowed.end(), state) == allowed.end())
            return false;
        state = newState;
        return true;
    }
    // No name longer than the identity keeps is ever taken.
    bool XchangeDeviceName(const juce::String& name) override
    {
        xrequire(name.getNumBytesAsUTF8() <= 64);
        return true;
    }

    int state = XPokana::C_stateNone;
};

int xfuzzPanelCommands(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x7FFFFFFF)
        return 0;
    // One service and one stand-in for the process, never started, never destroyed.
    static auto* panel = new XFuzzPanel();
    static XKaltorService* service = [] {
        auto* created = new XKaltorService();
        created->resetProcessor.delayMilliseconds = 0;
        created->XaddControlCommandListener(panel);
        return created;
    }();
    // Every input starts from an empty application folder: what an earlier one uploaded or
    // left half-written does not change what this one does.
    xemptyScratchFolder();
    const XScratchApplicationFolder folder;
    panel->state = data[0] % (XPokana::C_statePeriodic + 1);
    juce::MemoryBlock frame(data + 1, size - 1);
    juce::MemoryBlock reply;
    unsigned int replyLength = 0;
    service->XhandleTCPFrame(-1, static_cast<unsigned char*>(frame.getData()), (unsigned int) (size - 1), reply,
                             replyLength);
    service->resetProcessor.waitForThreadToExit(5000);
    // Every request is answered with one whole frame.
    xrequire(replyLength <= reply.getSize());
    if (replyLength > 0)
        xrequire(static_cast<unsigned char*>(reply.getData())[0] == 0x1B
                 && static_cast<unsigned char*>(reply.getData())[replyLength - 1] == 0x0D);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The Brivanta service's handlers, past the message readers into the dispatch. The service is
// never started (no UDP client, no own device); files it receives land in the scratch folder.

class XFuzzBrivantaListener : public XBrivantaDeviceServiceListener, public XBrivantaDSPServiceListener
{
public:
    void XDeviceHeartBeatReceived(juce::uint64, juce::uint16) override { ++calls; }
    void XDeviceLocalProgressUpdate(juce::uint64, bool, bool, const juce::String&, double) override { ++calls; }
    void XDeviceInfoReceived(juce::uint64, XDeviceID* record, bool) override
    {
        xrequire(record != nullptr);
        ++calls;
    }
    void XDevicePresetRecalled(juce::uint64) override { ++calls; }
    void XDeviceNetlistRenewed(juce::uint64) override { ++calls; }
    void XConfigReLoadReceived() override { ++calls; }
    void XAndroidFirmwareLoadReceived() override { ++calls; }
    void XDeviceFlashActionReceived(bool) override { ++calls; }
    void XDeviceUDPTestResultReceived(juce::uint64) override { ++calls; }
    void XDSPBrivantaDataUpdated(juce::uint64, XDSPDormekParameterID* parameter, int) override
    {
        xrequire(parameter != nullptr);
        ++calls;
    }
    void XDSPQueryInterestedInDevice(juce::uint64, bool& interested) override { interested = true; }

    long long calls = 0;
};

XBrivantaService& xfuzzBrivantaServiceObject()
{
    static XBrivantaService* service = [] {
        auto* created = new XBrivantaService();
        static XFuzzBrivantaListener listener;
        created->XaddDeviceServiceListener(&listener);
        created->XaddDSPServiceListener(&listener);
        return created;
    }();
    return *service;
}

// The first byte: bit 0 makes the frame's checksum right first (see brivanta_frame), bit 1 reads
// it as a TCP frame (else a datagram), the rest is the connection's number. The frame follows.
int xfuzzBrivantaService(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x7FFFFFFF)
        return 0;
    const XScratchApplicationFolder folder;
    auto& service = xfuzzBrivantaServiceObject();
    juce::MemoryBlock frame(data + 1, size - 1);
    auto* bytes = static_cast<unsigned char*>(frame.getData());
    if ((data[0] & 1) != 0)
        XrepairBrivantaFrame(bytes, size - 1);
    unsigned char result = 0;
    if ((data[0] & 2) == 0)
    {
        service.XudpMessageHandler(frame, (unsigned int) (size - 1), &result);
        return 0;
    }
    // The TCP servers hand over the frame and its length field (the frame less start and end byte).
    const auto lengthField = (unsigned int) (size >= 3 ? size - 3 : 0);
    juce::MemoryBlock reply;
    unsigned int replyLength = 0;
    service.XtcpMessageHandler(data[0] >> 2, frame, lengthField, reply, &replyLength, &result);
    xrequire(replyLength <= reply.getSize());
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The framer of the panel's own Kaltor client connections, over the bytes as they arrive in reads
// (the first byte gives their size): the connection's read loop, its receive block growing as it
// does and a frame without end within the limit closing the connection; the message ID of each
// frame cut.

int xfuzzKaltorClientFramer(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    using Connection = XTCPKaltorClientConnection;
    const size_t readSize = (size_t) data[0] * 8 + 1;
    const uint8_t* stream = data + 1;
    const size_t streamSize = size - 1;
    unsigned int capacity = Connection::C_receiveBlockSize;
    std::unique_ptr<unsigned char[]> block(new unsigned char[capacity]);
    unsigned int held = 0, scanned = 0;
    juce::MemoryBlock reply;
    size_t offset = 0;
    while (offset < streamSize)
    {
        for (;;)
        {
            unsigned int replyLength = 0;
            const unsigned int before = held;
            const unsigned int length = Connection::XtakeHeldFrame(block.get(), held, scanned, reply, replyLength);
            xrequire(held <= before && scanned <= held);
            if (length == 0)
            {
                xrequire(held == 0 || block[0] == 0x1B);
                break;
            }
            const auto* frame = static_cast<const unsigned char*>(reply.getData());
            xrequire(length == replyLength && length >= 2 && length <= before - held && length <= reply.getSize());
            xrequire(frame[0] == 0x1B && frame[length - 1] == 0x0D);
            xrequire(std::memchr(frame + 1, 0x0D, length - 2) == nullptr);
            // A reply's message ID, read as a request awaiting one reads it.
            xrequire(Connection::XframeMessageID(frame, length) >= 0);
        }
        if (held == capacity)
        {
            if (capacity >= Connection::C_maximumFrameLength)
            {
                held = scanned = 0; // the connection closes
                continue;
            }
            const unsigned int grown = juce::jmin(capacity * 2, Connection::C_maximumFrameLength);
            std::unique_ptr<unsigned char[]> larger(new unsigned char[grown]);
            std::memcpy(larger.get(), block.get(), held);
            block = std::move(larger);
            capacity = grown;
        }
        const size_t count = juce::jmin(readSize, streamSize - offset, (size_t) (capacity - held));
        std::memcpy(block.get() + held, stream + offset, count);
        held += (unsigned int) count;
        offset += count;
    }
    unsigned int replyLength = 0;
    while (held > 0 && Connection::XtakeHeldFrame(block.get(), held, scanned, reply, replyLength) > 0)
        ;
    return 0;
}

// ------------------------------------------------------------------------------------------------
// JSON replies of Dalmirante devices: the reply of a get action (the target up to the first zero
// byte, the reply after it), the device information and the current-value document, each as the
// HTTP transfer hands the reply over. The first byte chooses.

int xfuzzDalmiranteReplies(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto split = xsplitAtZero(data + 1, size - 1);
    switch (data[0] % 3)
    {
        case 0:
        {
            const juce::String target = XUtility::XconvertBytesToString(split.head, split.headSize);
            juce::String value;
            XDalmiranteService::XreadValueReply(XHTTPTransfer::XreplyText(split.tail, split.tailSize), target, value);
            break;
        }
        case 1:
            XDalmiranteService::XreadDeviceInfoReply(XHTTPTransfer::XreplyText(data + 1, size - 1));
            break;
        default:
        {
            auto* identity = new XDalmiranteDeviceID();
            identity->deviceID = C_deviceID;
            auto proxy = std::make_unique<XDalmiranteDSPDeviceProxy>(identity);
            proxy->xapplyDeviceCurrentValueToDSPProxy(XHTTPTransfer::XreplyText(data + 1, size - 1));
            // Every value proxy the document made is held once by the device proxy, and let go
            // with it.
            const int listed = proxy->XgetValueProxyCount();
            auto* manager = XDSPProxyManager::XgetInstance();
            xrequire(manager->XgetDSPProxyCount((long long) C_deviceID) == listed);
            proxy.reset();
            xrequire(manager->XcleanupUnheldProxies() == listed);
            break;
        }
    }
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The current-value block a Kaltor DSP device sends: (control string, value) pairs applied to the
// value proxies of a device proxy, in a heap block of exactly its size.

int xfuzzKaltorCurrentValues(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    auto* identity = new XKaltorDeviceID();
    identity->deviceID = C_deviceID;
    auto proxy = std::make_unique<XKaltorDSPDeviceProxy>(identity);
    auto block = xexactCopy(data, size);
    xrequire(proxy->xapplyDeviceCurrentValueToDSPProxy(block.get(), (unsigned int) size));
    // Every value proxy the block made is held by the device proxy alone, and let go with it.
    auto* manager = XDSPProxyManager::XgetInstance();
    const int made = manager->XgetDSPProxyCount((long long) C_deviceID);
    xrequire(made >= 0 && (size_t) made <= size);
    proxy.reset();
    xrequire(manager->XcleanupUnheldProxies() == made);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The replies of a QVL unit's feature reads: the first byte chooses the feature and whether the
// reply answers the numeric or the text request, the reply follows in a block of exactly its size.

int xfuzzQVLFeatureReply(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x7FFFFFFF)
        return 0;
    struct XFeature
    {
        const XKaltorQVLIODeviceProxy::XFeatureKey* keys;
        int count;
    };
    const XFeature features[] = { { XKaltorQVLIODeviceProxy::C_bluetoothKeys, XKaltorQVLIODeviceProxy::C_bluetoothKeyCount },
                                  { XKaltorQVLIODeviceProxy::C_usbKeys, XKaltorQVLIODeviceProxy::C_usbKeyCount },
                                  { XKaltorQVLIODeviceProxy::C_amplifierKeys, XKaltorQVLIODeviceProxy::C_amplifierKeyCount } };
    const auto& feature = features[(data[0] & 0x7F) % 3];
    auto reply = xexactCopy(data + 1, size - 1);
    std::map<int, juce::String> values;
    XKaltorQVLIODeviceProxy::XreadFeatureReply(reply.get(), (unsigned int) (size - 1), (data[0] & 0x80) != 0,
                                               feature.keys, feature.count, values);
    // Only the feature's own keys are read.
    xrequire(values.size() <= (size_t) feature.count);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The replies of a Kaltor device's transfers, as the transfers read them. The first byte chooses
// the reply: a download (two further bytes: the buffer's capacity, big-endian; the low bits of
// the first byte the target and whether the length must be exact), file information,
// configuration information, the clock or preset information. The reply follows in a block of
// exactly its size, a download's buffer is a block of exactly its capacity.

int xfuzzKaltorTransferReply(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x7FFFFFFF)
        return 0;
    const int kind = data[0] % 5;
    const size_t skip = kind == 0 ? 3 : 1;
    if (size < skip)
        return 0;
    auto reply = xexactCopy(data + skip, size - skip);
    const auto length = (unsigned int) (size - skip);
    switch (kind)
    {
        case 0:
        {
            const DormekSystemTargetID targets[] = { DORMEK_TARGET_NONE, DORMEK_TARGET_DEV_NETLIST,
                                                     DORMEK_TARGET_DEV_SCHEMATIC, DORMEK_TARGET_DEV_CURRENT_VALUE };
            const auto target = targets[(data[0] / 5) % 4];
            const bool exact = ((data[0] / 20) & 1) != 0;
            const unsigned int capacity = ((unsigned int) data[1] << 8) | data[2];
            std::unique_ptr<unsigned char[]> buffer(new unsigned char[capacity > 0 ? capacity : 1]);
            unsigned int copied = capacity;
            if (XKaltorService::XreadDownloadReply(reply.get(), length, target, exact, buffer.get(), copied))
                xrequire(copied > 0 && copied <= capacity && copied <= length && (!exact || copied == capacity));
            break;
        }
        case 1:
        {
            unsigned int fileSize = 7;
            juce::String hash;
            XKaltorService::XreadFileInfoReply(reply.get(), length, fileSize, hash);
            // No text outgrows the reply it came from.
            xrequire((size_t) hash.getNumBytesAsUTF8() <= (size_t) length * 3);
            break;
        }
        case 2:
        {
            juce::String project, netlistHash, schematicHash;
            unsigned int netlistSize = 0, schematicSize = 0;
            XKaltorService::XreadConfigInfoReply(reply.get(), length, project, netlistHash, netlistSize, schematicHash,
                                                 schematicSize);
            // No text outgrows the reply it came from.
            for (const auto* text : { &project, &netlistHash, &schematicHash })
                xrequire((size_t) text->getNumBytesAsUTF8() <= (size_t) length * 3);
            break;
        }
        case 3:
        {
            juce::String clock;
            if (XKaltorService::XreadRTClockReply(reply.get(), length, clock))
                xrequire((size_t) clock.getNumBytesAsUTF8() <= (size_t) length * 3);
            break;
        }
        default:
        {
            std::vector<unsigned char> status(XDeviceID::C_presetCount, 0xFF);
            std::vector<int> sizes(XDeviceID::C_presetCount, 0);
            std::vector<juce::String> firsts(XDeviceID::C_presetCount), seconds(XDeviceID::C_presetCount);
            const bool read = XKaltorService::XreadPresetInfoReply(reply.get(), length, status.data(), sizes.data(),
                                                                   firsts.data(), seconds.data());
            // A preset is marked present only with a size, and only by a reply that reads.
            for (int i = 0; i < XDeviceID::C_presetCount; ++i)
                xrequire(status[(size_t) i] == 0xFF ? sizes[(size_t) i] == 0 : read && status[(size_t) i] == 0 && sizes[(size_t) i] != 0);
            break;
        }
    }
    return 0;
}

// ------------------------------------------------------------------------------------------------
// HTTP replies handed to drivers: the keys up to the first zero byte (one a line), the reply body
// after it, read as the driver's URL clients read it and looked up as the scripts' JSON getters do.

int xfuzzLuaURLJson(const uint8_t* data, size_t size)
{
    const auto split = xsplitAtZero(data, size);
    juce::var json;
    if (!XURLClientConnection::XreadReplyJSON(XHTTPTransfer::XreplyText(split.tail, split.tailSize), json))
        return 0;
    juce::StringArray keys;
    keys.addLines(XUtility::XconvertBytesToString(split.head, split.headSize));
    for (const auto& key : keys)
    {
        // As the getters hand the value on: a text, or a number.
        const juce::var first = XLuaDeviceDriverProcessor::XfirstURLJsonEntry(json, key);
        if (first.isString())
            first.toString();
        else if (first.isInt() || first.isDouble())
            (void) (double) first;
    }
    return 0;
}

// ------------------------------------------------------------------------------------------------
// A super module's control list beside a schematic.

int xfuzzControlList(const uint8_t* data, size_t size)
{
    XAWSuperModuleDefinition module;
    module.XloadSuperModuleControlList(data, size);
    xrequire(module.subModuleOrder.size() == module.subModules.size());
    for (auto* subModule : module.subModuleOrder)
        xrequire(subModule != nullptr && subModule->controlOrder.size() == subModule->controls.size());
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The header of a user's protocol or driver file.

int xfuzzXMLFileType(const uint8_t* data, size_t size)
{
    juce::String consoleApp, appVersion;
    DormekOemID oem = 0;
    XXMLUtility::XretrieverDormekXMLType(data, size, consoleApp, appVersion, oem);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// A driver file in the driver cache: the cache status a driver of ID 1 reads from it, then the
// installation of the drivers and devices it holds; the libraries are emptied again afterwards.

int xfuzzLuaDriverCache(const uint8_t* data, size_t size)
{
    const XScratchApplicationFolder folder;
    xwriteScratchFile("LuaDriverCache/" + XLuaDeviceDriverDefinition::XgetLuaDriverCachedFileName(1), data, size);
    {
        static const auto element = juce::parseXML("<DEFINITION ID=\"1\" NAME=\"fuzz driver\" VERSION=\"1.0\"/>");
        XLuaDeviceDriverDefinition driver;
        driver.XloadXML(element.get());
        xrequire(driver.cacheInstalled || !driver.cacheVersionDiffers);
    }
    juce::Array<unsigned int> installed { 1 };
    juce::String report;
    XDefinitionLibraryManager::XreloadDeviceAndDriverFromLocallyInstalledList(installed, report);
    XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries();
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Pictures: the first byte chooses the bounds of the decode and the size of the wall-controller
// bitmap; the PNG follows.

int xfuzzPNGImage(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x7FFFFFFF)
        return 0;
    const int maxSide = 16 << (data[0] & 7);
    juce::Image image;
    if (XUtility::XdecodePNGImage(data + 1, size - 1, maxSide, maxSide, image) == DORMEK_IMAGE_DECODED)
        xrequire(image.isValid() && image.getWidth() <= maxSide && image.getHeight() <= maxSide);
    else
        xrequire(!image.isValid());
    juce::MemoryBlock bitmap;
    const int side = 1 + (data[0] >> 3) * 4;
    XUtility::XloadPNGImageDataToBitmap(reinterpret_cast<const char*>(data + 1), (int) (size - 1), bitmap, side, side);
    xrequire(bitmap.getSize() == 0 || bitmap.getSize() == 1568);
    return 0;
}

int xfuzzJPEGImage(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int maxSide = 16 << (data[0] & 7);
    juce::Image image;
    if (XJPEGImage::XdecodeJPEGImage(data + 1, size - 1, maxSide, maxSide, image) == DORMEK_IMAGE_DECODED)
        xrequire(image.isValid() && image.getWidth() <= maxSide && image.getHeight() <= maxSide);
    else
        xrequire(!image.isValid());
    return 0;
}

// ------------------------------------------------------------------------------------------------
// A picture from outside the program (a design's, or a file the user picks for an item) as the
// views and item editors read it, either format: the first byte gives the largest side and the
// shown size, the picture follows. A JPEG decodes at the size its header alone promised.

int xfuzzOutsidePicture(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int maxSide = 16 << (data[0] >> 5);
    const int shownWidth = (data[0] & 31) * 8, shownHeight = shownWidth / 2; // 0: the picture's own
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    juce::int64 width = 0, height = 0;
    const bool sized = XJPEGImage::XreadDecodedSize(bytes, length, shownWidth, shownHeight, width, height);
    xrequire(!sized || (XJPEGImage::XisJPEG(bytes, length) && width > 0 && height > 0));
    juce::Image image;
    if (XJPEGImage::XdecodePicture(bytes, length, maxSide, maxSide, image, shownWidth, shownHeight)
        != DORMEK_IMAGE_DECODED)
    {
        xrequire(!image.isValid());
        return 0;
    }
    xrequire(image.isValid() && image.getWidth() <= maxSide && image.getHeight() <= maxSide);
    if (XJPEGImage::XisJPEG(bytes, length))
    {
        xrequire(sized && image.getWidth() == width && image.getHeight() == height);
        return 0;
    }
    // A decoded PNG opens with its header chunk: the picture's own size at bytes 16 to 23. A side
    // larger than its shown one is averaged down to it.
    xrequire(length >= 24);
    const auto side = [bytes](size_t at) {
        return (juce::int64) (((juce::uint32) bytes[at] << 24) | ((juce::uint32) bytes[at + 1] << 16)
                              | ((juce::uint32) bytes[at + 2] << 8) | bytes[at + 3]);
    };
    const juce::int64 ownWidth = side(16), ownHeight = side(20);
    const juce::int64 expectedWidth = shownWidth > 0 ? juce::jmin<juce::int64>(shownWidth, ownWidth) : ownWidth;
    const juce::int64 expectedHeight = shownHeight > 0 ? juce::jmin<juce::int64>(shownHeight, ownHeight) : ownHeight;
    xrequire(image.getWidth() == expectedWidth && image.getHeight() == expectedHeight);
    if (expectedWidth != ownWidth || expectedHeight != ownHeight)
        xreached(XFUZZ_PATH_PNG_SCALED);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The LED page of a room-control device read from a document as its embedded resource gives it,
// with its widgets, then written out and read back.

int xfuzzXMLLEDPage(const uint8_t* data, size_t size)
{
    std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(PokanaLEDPanelContainer::C_objectID, nullptr, nullptr));
    auto* page = dynamic_cast<PokanaLEDPanelContainer*>(object.get());
    xrequire(page != nullptr);
    if (!XPanelResourcePage::XloadPageFromDocument(*page, "PokanaLEDPanelContainer", PokanaLEDPanelContainer::C_elementName,
                                                   "fuzz", data, size))
        return 0;
    const juce::File file = xscratchFolder().getChildFile("led_page.xml");
    {
        juce::FileOutputStream out(file);
        xrequire(out.openedOk() && out.setPosition(0) && out.truncate().wasOk());
        xrequire(page->XupdateXML(&out, true, false, false));
    }
    auto again = XXMLUtility::XparseXMLFile(file);
    xrequire(again != nullptr);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The LOGO_DATA text of a wall-controller design: either a bitmap of exactly 1568 bytes comes out,
// or the bitmap the device held stays untouched.

int xfuzzLogoData(const uint8_t* data, size_t size)
{
    // The attribute's text as the XML reader hands it over: bytes that are not well-formed UTF-8
    // repaired, never handed to the toolkit raw.
    const juce::String text = XUtility::XconvertBytesToString(data, size);
    juce::MemoryBlock bitmap("kept", 4);
    if (XPlavoDevice::XdecodeLogoData(text, bitmap))
        xrequire(bitmap.getSize() == (size_t) XPlavoDevice::C_logoDataSize);
    else
        xrequire(bitmap == juce::MemoryBlock("kept", 4));
    return 0;
}

// ------------------------------------------------------------------------------------------------
// A user's coefficient and echo-canceller files: the first byte gives the most taps, the file
// follows. The coefficients read from the bytes and from the file agree; a configuration file is
// taken whole.

int xfuzzCoefficientFile(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int maxTaps = 1 + data[0] * 4;
    juce::MemoryBlock fromBytes, fromFile;
    juce::String error;
    const bool read = XUtility::XreadFIRCoefficients(data + 1, size - 1, fromBytes, maxTaps, error);
    if (read)
        xrequire(fromBytes.getSize() > 0 && fromBytes.getSize() % 4 == 0 && fromBytes.getSize() <= (size_t) maxTaps * 4);
    const juce::File file = xwriteScratchFile("coefficients.txt", data + 1, size - 1);
    xrequire(XUtility::XloadFIRCoefficientFromFile(file, fromFile, maxTaps, error) == read);
    xrequire(!read || fromFile == fromBytes);
    juce::MemoryBlock config;
    const bool taken = XUtility::XloadAECADIConfigFromFile(file, config, error);
    xrequire(taken == (size > 1));
    xrequire(!taken || (config.getSize() == size - 1 && std::memcmp(config.getData(), data + 1, size - 1) == 0));
    return 0;
}

/** A file request's path: whatever resolves lies in the application folder or is the folder, and
    names no folder or file made only of dots. */
int xfuzzFileRequestPath(const uint8_t* data, size_t size)
{
    const juce::File folder(XSystemSetting::C_Singleton.applicationFolder);
    juce::File resolved;
    if (!XPokana::XresolveFileTarget(data, (unsigned int) std::min<size_t>(size, 1u << 20), folder, resolved))
        return 0;
    char* real = ::realpath(folder.getFullPathName().toRawUTF8(), nullptr);
    xrequire(real != nullptr);
    const juce::File root(juce::String::fromUTF8(real));
    std::free(real);
    xrequire(resolved == root || resolved.isAChildOf(root));
    if (resolved == root)
        return 0;
    juce::StringArray parts;
    parts.addTokens(resolved.getRelativePathFrom(root), "/", "");
    for (const juce::String& part : parts)
        xrequire(!part.containsOnly("."));
    return 0;
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Kaltor preset slot records from the device: four bytes of recorded length (big-endian, signed),
// then the record (80-byte header and pairs) in a heap block of exactly its size.

int xfuzzKaltorPresetSlot(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const auto recorded = (int) (((uint32_t) data[0] << 24) | ((uint32_t) data[1] << 16) | ((uint32_t) data[2] << 8) | data[3]);
    auto record = xexactCopy(data + 4, size - 4);
    size_t pairs = 0;
    XKaltorDSPPhysicalDevice::XreadPresetSlotPairs(record.get(), size - 4, recorded, [&](const juce::String& target, int) {
        // Every pair handed over has a target, and there are no more pairs than bytes.
        xrequire(target.isNotEmpty());
        xrequire(++pairs <= size);
    });
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The current-value block of a Brivanta DSP device, read against the netlist it belongs to: four
// bytes (big-endian) give the netlist's length, the netlist follows, then the block, in a heap
// block of exactly its size.

int xfuzzBrivantaCurrentValues(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const auto given = ((size_t) data[0] << 24) | ((size_t) data[1] << 16) | ((size_t) data[2] << 8) | data[3];
    const size_t netlistLength = juce::jmin(size - 4, given);
    juce::ReferenceCountedObjectPtr<XDSPBrivantaNetlist> netlist(new XDSPBrivantaNetlist());
    netlist->XinitializeNetlistHeader(C_deviceID, 1);
    if (!netlist->XloadFromMemoryBuffer(data + 4, netlistLength))
        return 0;
    const size_t blockLength = size - 4 - netlistLength;
    auto block = xexactCopy(data + 4 + netlistLength, blockLength);
    std::vector<std::pair<XDSPDormekParameterID, int>> values;
    if (XBrivantaDSPDeviceProxy::XreadCurrentValueBlock(*netlist, block.get(), blockLength, values))
        xrequire(values.size() <= XBrivantaDSPDeviceProxy::C_maxValues
                 && (values.empty()
                     || XBrivantaDSPDeviceProxy::C_valueOffset + 4 * values.size() <= blockLength));
    else
        xrequire(values.empty());
    return 0;
}

// ------------------------------------------------------------------------------------------------
// A module parameter file imported into a module of the embedded DSP library (the first byte
// chooses the module and its shape): what is taken is exported again and taken back.

int xfuzzModuleParameterFile(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    if (manager.dspLibrary.XgetDefinition(65527) == nullptr)
        manager.XloadEmbeddedLibraries();
    static const DormekObjectID modules[] = { 13, 42, 58, 12 };
    std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(modules[data[0] % 4], nullptr, nullptr));
    auto* module = dynamic_cast<XCompilableComponent*>(made.get());
    if (module == nullptr)
        return 0;
    module->xreGenerateCurrentValueList(true, false, 0);
    const XScratchApplicationFolder folder;
    // The import reads the file the user picks: the input is that file.
    const juce::File picked = xwriteScratchFile("picked.dspxml", data + 1, size - 1);
    juce::String error;
    if (!module->XimportCurrentValueFromFile(picked, error))
    {
        xrequire(error.isNotEmpty());
        return 0;
    }
    const juce::File file = xscratchFolder().getChildFile("fuzz.dspxml");
    xrequire(module->XexportCurrentValueToFile(file, error));
    xrequire(module->XimportCurrentValueFromFile(file, error));
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The network dialog's copy of a device's design file: its designs listed by name and load
// password, the first installed as the panel file, which the panel's reader then takes.

int xfuzzDeviceDesignCopy(const uint8_t* data, size_t size)
{
    const XScratchApplicationFolder folder;
    juce::Array<juce::XmlElement*> designs;
    const auto document = PokanaNetworkConfigScreen::XreadDesignFile(data, size, "fuzz", designs);
    xrequire(document != nullptr || designs.isEmpty());
    for (auto* design : designs)
    {
        xrequire(design != nullptr && design->getTagName().equalsIgnoreCase("KALTOR_CONTROL_DEVICE"));
        design->getStringAttribute("NAME");
        design->getStringAttribute("LOAD_PASSWORD");
    }
    if (designs.isEmpty())
        return 0;
    const juce::File panelFile = xscratchFolder().getChildFile(XPokana::C_panelFileName);
    panelFile.deleteFile();
    if (!PokanaNetworkConfigDialog::XinstallDesign(*designs.getFirst(), panelFile))
        return 0;
    juce::String error;
    xrequire(XXMLUtility::XparseXMLFile(panelFile, &error, XControlPanelFile::C_maxDocumentSize) != nullptr);
    juce::OwnedArray<XKaltorControlPanelContainer> pages;
    XControlPanelFile::XloadPanelPages(panelFile, pages, error);
    return 0;
}

// ------------------------------------------------------------------------------------------------
// The bytes a driver's servers and clients hand its script: a fresh driver per input (no network
// opened), whose script reads them as drivers do (bytes, patterns, number and JSON texts, the
// console); the first byte chooses the callback that delivers them.

const char* const C_fuzzDriverScript = R"lua(
local function handle(data)
  local n = #data
  local sum = 0
  for i = 1, math.min(n, 64) do sum = sum + string.byte(data, i) end
  local s, e = string.find(data, "\r\n", 1, true)
  local head = string.sub(data, 1, s or n)
  for k, v in string.gmatch(head, "([%w_]+)=([^;\r\n]*)") do
    local number = tonumber(v)
    if number then sum = sum + number end
  end
  local words = {}
  for w in string.gmatch(data, "[^,%s]+") do
    words[#words + 1] = w
    if #words > 32 then break end
  end
  local hex = string.gsub(string.sub(data, 1, 32), ".", function(c) return string.format("%02X", string.byte(c)) end)
  local value = string.match(data, "^%s*(%-?%d+%.?%d*)")
  XConsoleLog(head .. " " .. hex .. " " .. tostring(value) .. " " .. #words .. " " .. sum)
end
function LuaTCPClientMessageReceivedCallback(id, data) handle(data) end
function LuaUDPServerMessageReceivedCallback(id, data) handle(data) end
function LuaTCPServerMessageReceivedCallback(id, connection, data) handle(data) end
)lua";

int xfuzzDriverBytes(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x7FFFFFFF)
        return 0;
    juce::MessageManager::getInstance();
    XLuaDeviceDriverDefinition definition;
    definition.script = C_fuzzDriverScript;
    definition.definitionID = 4000001;
    XLuaDeviceDriverProcessor driver("127.0.0.1", nullptr, &definition);
    driver.XstartProcessor(1);
    xrequire(!driver.XisStopping());
    juce::MemoryBlock bytes(data + 1, size - 1);
    // Through the relay the driver's servers and clients deliver by.
    XLuaDriverEventRelay relay(driver.XgetLink());
    switch (data[0] % 3)
    {
        case 0: relay.XtcpLuaClientMessageHandler(1, bytes.getData(), (int) bytes.getSize()); break;
        case 1: relay.XudpLuaMessageHandler(1, bytes, (unsigned int) bytes.getSize()); break;
        default: relay.XtcpLuaMessageHandler(1, 1, bytes, (unsigned int) bytes.getSize()); break;
    }
    return 0;
}

const XFuzzEntry C_fuzzEntries[] = {
    { "kaltor_frame", xfuzzKaltorFrame },
    { "control_string", xfuzzControlString },
    { "brivanta_frame", xfuzzBrivantaFrame },
    { "generic_frame", xfuzzGenericFrame },
    { "generic_service", xfuzzGenericService },
    { "third_party_reply", xfuzzThirdPartyReply },
    { "unzip", xfuzzUnzip },
    { "firmware", xfuzzFirmware },
    { "image_cache", xfuzzImageCache },
    { "xml_settings", xfuzzXMLSettings },
    { "xml_identity", xfuzzXMLIdentity },
    { "xml_definition_library", xfuzzXMLDefinitionLibrary },
    { "xml_generic_protocol", xfuzzXMLGenericProtocol },
    { "xml_diagram_links", xfuzzXMLDiagramLinks },
    { "xml_dsp_schematic", xfuzzXMLDSPSchematic },
    { "xml_dsp_device_project", xfuzzXMLDSPDeviceProject },
    { "xml_panel_file", xfuzzXMLPanelFile },
    { "third_party_panel", xfuzzThirdPartyPanel },
    { "address_text", xfuzzAddressText },
    { "udp_framers", xfuzzUDPFramers },
    { "tcp_framers", xfuzzTCPFramers },
    { "ip232_answer", xfuzzIP232Answer },
    { "echo_answer", xfuzzEchoAnswer },
    { "dalmirante_events", xfuzzDalmiranteEvents },
    { "dalmirante_event_values", xfuzzDalmiranteEventValues },
    { "lua_pattern", xfuzzLuaPattern },
    { "kaltor_service", xfuzzKaltorService },
    { "brivanta_service", xfuzzBrivantaService },
    { "panel_commands", xfuzzPanelCommands },
    { "kaltor_client_framer", xfuzzKaltorClientFramer },
    { "dalmirante_replies", xfuzzDalmiranteReplies },
    { "kaltor_current_values", xfuzzKaltorCurrentValues },
    { "qvl_feature_reply", xfuzzQVLFeatureReply },
    { "kaltor_transfer_reply", xfuzzKaltorTransferReply },
    { "lua_url_json", xfuzzLuaURLJson },
    { "control_list", xfuzzControlList },
    { "xml_file_type", xfuzzXMLFileType },
    { "lua_driver_cache", xfuzzLuaDriverCache },
    { "png_image", xfuzzPNGImage },
    { "jpeg_image", xfuzzJPEGImage },
    { "outside_picture", xfuzzOutsidePicture },
    { "coefficient_file", xfuzzCoefficientFile },
    { "file_request_path", xfuzzFileRequestPath },
    { "xml_led_page", xfuzzXMLLEDPage },
    { "logo_data", xfuzzLogoData },
    { "kaltor_preset_slot", xfuzzKaltorPresetSlot },
    { "brivanta_current_values", xfuzzBrivantaCurrentValues },
    { "module_parameter_file", xfuzzModuleParameterFile },
    { "device_design_copy", xfuzzDeviceDesignCopy },
    { "driver_bytes", xfuzzDriverBytes },
    { nullptr, nullptr },
};

const XFuzzEntry* XfindFuzzEntry(const char* name)
{
    for (const auto* entry = C_fuzzEntries; entry->name != nullptr; ++entry)
        if (std::strcmp(entry->name, name) == 0)
            return entry;
    return nullptr;
}

long XfuzzPathCount(XFuzzPath path)
{
    return reachedPaths[path].load();
}

void XprepareFuzzing()
{
    KaltorControlApplication::XregisterLayers();
    XSystemSetting::C_Singleton.logToFile = false;
}
