#include "XKaltorDeviceProxy.h"

#include "XDefinitionLibraryManager.h"
#include "XDeviceModelDefinition.h"
#include "XDormekFirmware.h"
#include "XKaltorDeviceDefinition.h"
#include "XKaltorDeviceID.h"
#include "XKaltorService.h"
#include "XLogger.h"
#include "XSystemComponentDefinition.h"
#include "XUtility.h"

const juce::String XKaltorDeviceProxy::C_logfileFileName { "/root/tmp/dormek_runtime.log" };
const juce::String XKaltorDeviceProxy::C_diagnosticZipFileName { "/root/tmp/dormek_log.tar.gz" };

XKaltorDeviceProxy::XKaltorDeviceProxy(XDeviceID* id) : XBrivantaDeviceProxy(id), firmwareStagingPath("/root/tmp/Firmware.zip")
{
}

XKaltorDeviceProxy::~XKaltorDeviceProxy() = default;

XKaltorDeviceID* XKaltorDeviceProxy::xkaltorIdentity() const
{
    return dynamic_cast<XKaltorDeviceID*>(identity.get());
}

// ------------------------------------------------------------------------------------ commands
bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command)
{
    switch (command)
    {
        case PROXY_CMD_DEVICE_ONLINE:
            XsetDeviceDataStatus(1);
            return true;
        case PROXY_CMD_READ_CLOCK:
            xreadClock();
            return true;
        default:
            return XBrivantaDeviceProxy::XperformRemoteCommand(command);
    }
}

bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1)
{
    switch (command)
    {
        case PROXY_CMD_LOAD_USB_FIRMWARE:
        {
            auto* firmware = dynamic_cast<XDormekFirmware*>(a1.getObject());
            if (firmware != nullptr && firmware->XgetFirmwareType() == DORMEK_FIRMWARE_KALTOR)
                return xloadDeviceUSBFirmware(firmware);
            return true;
        }
        case PROXY_CMD_READ_RUNTIME_LOG:
            return xreadDeviceFileToLocalFile(C_logfileFileName, a1.toString(), false);
        case PROXY_CMD_READ_DIAGNOSTIC_ARCHIVE:
            return xreadDeviceFileToLocalFile(C_diagnosticZipFileName, a1.toString(), false);
        default:
            return XBrivantaDeviceProxy::XperformRemoteCommand(command, a1);
    }
}

bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2)
{
    if (command == PROXY_CMD_ACCEPTED_WITHOUT_EFFECT)
        return true; // the values are not used by this family
    return XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2);
}

// Three to seven arguments: no command of this family takes them; the base logs the number.
bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                               const juce::var& a3)
{
    XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2, a3);
    return false;
}

bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                               const juce::var& a3, const juce::var& a4)
{
    XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2, a3, a4);
    return false;
}

bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                               const juce::var& a3, const juce::var& a4, const juce::var& a5)
{
    XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2, a3, a4, a5);
    return false;
}

bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                               const juce::var& a3, const juce::var& a4, const juce::var& a5,
                                               const juce::var& a6)
{
    XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2, a3, a4, a5, a6);
    return false;
}

bool XKaltorDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                               const juce::var& a3, const juce::var& a4, const juce::var& a5,
                                               const juce::var& a6, const juce::var& a7)
{
    XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2, a3, a4, a5, a6, a7);
    return false;
}

bool XKaltorDeviceProxy::xreadClock()
{
    auto copy = xaddressCopy();
    if (dynamic_cast<XKaltorDeviceID*>(copy.get()) == nullptr)
        return false;
    juce::String clock;
    if (!XKaltorService::XreadDeviceRTClock(copy.get(), clock))
        return false;
    {
        const juce::ScopedLock sl(identityLock);
        if (auto* kaltor = xkaltorIdentity())
            kaltor->clockText = clock;
    }
    XsendAction(C_actionClock);
    return true;
}

// ------------------------------------------------------------------------------ status and identity
bool XKaltorDeviceProxy::XsetProxyOnlineStatus(bool online)
{
    if (proxyOnline.exchange(online) == online)
        return false;
    XsendAction(C_actionOnline);
    return true;
}

void XKaltorDeviceProxy::XresolveCardDefinitions(XKaltorDeviceID& record, const XDeviceModelDefinition* model)
{
    for (int slot = 0; slot < XKaltorDeviceID::C_slotCount; ++slot)
    {
        const int type = record.cardTypes[slot];
        record.cardIDs[slot] = model != nullptr && type >= 0 && type < XDeviceModelDefinition::C_ioBoardCodeCount
                                   ? model->ioBoardTable[type]
                                   : C_noDefinitionID;
    }
}

bool XKaltorDeviceProxy::XcheckAndUpdateDeviceID(XDeviceID* newID)
{
    bool cardsDiffer = false;
    {
        const juce::ScopedLock sl(identityLock);
        if (auto* held = xkaltorIdentity())
        {
            auto* incoming = dynamic_cast<XKaltorDeviceID*>(newID);
            cardsDiffer = incoming == nullptr;
            for (int slot = 0; !cardsDiffer && slot < XKaltorDeviceID::C_slotCount; ++slot)
                cardsDiffer = held->cardIDs[slot] != incoming->cardIDs[slot]
                              || held->cardTypes[slot] != incoming->cardTypes[slot];
        }
    }
    const bool changed = XBrivantaDeviceProxy::XcheckAndUpdateDeviceID(newID);
    if (changed)
    {
        {
            const juce::ScopedLock sl(identityLock);
            if (auto* held = xkaltorIdentity())
                if (auto* definition = dynamic_cast<XKaltorDeviceDefinition*>(
                        XDefinitionLibraryManager::C_Singleton.XgetDefinition(held->modelName)))
                    XresolveCardDefinitions(*held, definition->deviceModelDefinition);
        }
        XreconstructCachedIOPoints();
    }
    if (cardsDiffer)
        XsendAction(C_actionDetails);
    return changed;
}

bool XKaltorDeviceProxy::XisWanBasedDevice()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr && kaltor->remote;
}

void XKaltorDeviceProxy::XsetDeviceAsWanBased(bool wideArea)
{
    {
        const juce::ScopedLock sl(identityLock);
        auto* kaltor = xkaltorIdentity();
        if (kaltor == nullptr)
            return;
        kaltor->remote = wideArea;
    }
    sendChangeMessage();
}

juce::String XKaltorDeviceProxy::XgetDeviceFullVersionString()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    if (kaltor == nullptr)
        return {};
    return "CPU (" + kaltor->XgetDeviceVersion() + ") Main Board (" + kaltor->versions[0] + ")";
}

int XKaltorDeviceProxy::XgetNumIOPoints(int type, int behaviour)
{
    if (type < 0 || type >= C_ioTypeCount || behaviour < 0 || behaviour >= C_ioBehaviourCount)
        return 0;
    const juce::ScopedLock sl(ioPointLock);
    return ioPoints[type][behaviour];
}

bool XKaltorDeviceProxy::XsetDeviceIDStatusFlag(unsigned int flags)
{
    unsigned int previous;
    {
        const juce::ScopedLock sl(identityLock);
        previous = identity->statusFlags;
        if (previous == flags)
            return false;
        identity->statusFlags = flags;
        if (auto* kaltor = xkaltorIdentity(); kaltor != nullptr && ((previous ^ flags) & 0x40) != 0)
            kaltor->upgrading = (flags & 0x40) != 0;
    }
    XsendAction(C_actionStatusFlags);
    if (((previous ^ flags) & 0x40) != 0)
        sendChangeMessage();
    if ((previous & 0x100) != 0 && (flags & 0x100) == 0)
    {
        auto copy = xaddressCopy();
        XKaltorService::XsendDeviceInfoRequest(copy.get());
    }
    return true;
}

juce::String XKaltorDeviceProxy::XgetDevicePassword()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr ? kaltor->password : juce::String();
}

juce::String XKaltorDeviceProxy::XgetDeviceLocalPassword()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr ? kaltor->localPassword : juce::String();
}

bool XKaltorDeviceProxy::XisDeviceHasPassword()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr && kaltor->password.isNotEmpty();
}

bool XKaltorDeviceProxy::XisDevicePasswordValid()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr && (kaltor->password.isEmpty() || kaltor->localPassword == kaltor->password);
}

bool XKaltorDeviceProxy::XloginToDevice(const juce::String& password, bool force)
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    if (kaltor == nullptr)
        return false;
    kaltor->localPassword = password;
    return force || kaltor->password.isEmpty() || kaltor->password == password;
}

bool XKaltorDeviceProxy::XisFirmwareUpgrading()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr && kaltor->upgrading;
}

std::optional<XMacAddress> XKaltorDeviceProxy::xdanteMac(int n)
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    if (kaltor == nullptr)
        return std::nullopt;
    XMacAddress out;
    std::copy(kaltor->dante[n].mac, kaltor->dante[n].mac + 6, out.begin());
    return out;
}

std::optional<XIPAddress> XKaltorDeviceProxy::xdanteAddress(int n, int part)
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    if (kaltor == nullptr)
        return std::nullopt;
    const auto& dante = kaltor->dante[n];
    const unsigned char* bytes = part == 0 ? dante.ip : part == 1 ? dante.subnetMask : dante.gateway;
    XIPAddress out;
    std::copy(bytes, bytes + 4, out.begin());
    return out;
}

bool XKaltorDeviceProxy::xdanteDHCP(int n)
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr && kaltor->dante[n].dhcp != 0;
}

std::optional<XIPAddress> XKaltorDeviceProxy::XgetDeviceDNSIP()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    if (kaltor == nullptr)
        return std::nullopt;
    XIPAddress out;
    std::copy(kaltor->dnsServer, kaltor->dnsServer + 4, out.begin());
    return out;
}

bool XKaltorDeviceProxy::XgetDeviceNTPEnabled()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr && kaltor->ntp;
}

juce::String XKaltorDeviceProxy::XgetDeviceTimeZone()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr ? kaltor->timeZone : juce::String();
}

juce::String XKaltorDeviceProxy::XgetDeviceClockText()
{
    const juce::ScopedLock sl(identityLock);
    auto* kaltor = xkaltorIdentity();
    return kaltor != nullptr ? kaltor->clockText : juce::String();
}

void XKaltorDeviceProxy::XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition)
{
    XBrivantaDeviceProxy::XsetDeviceDefinitionCache(definition);
    XreconstructCachedIOPoints();
}

void XKaltorDeviceProxy::XreconstructCachedIOPoints()
{
    auto* definition = definitionCache.load();
    if (definition == nullptr || !definition->ioCardConfigurable)
        return;
    int cardIDs[XKaltorDeviceID::C_slotCount] {};
    bool haveIdentity;
    {
        const juce::ScopedLock sl(identityLock);
        auto* kaltor = xkaltorIdentity();
        haveIdentity = kaltor != nullptr;
        if (haveIdentity)
            std::copy(kaltor->cardIDs, kaltor->cardIDs + XKaltorDeviceID::C_slotCount, cardIDs);
    }
    int counts[C_ioTypeCount][C_ioBehaviourCount] {};
    auto board = [](int id) -> XIOBoardDefinition* {
        return id > 0 ? dynamic_cast<XIOBoardDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) id))
                      : nullptr;
    };
    auto points = [](const XIOBoardDefinition* b, int type, int behaviour) {
        return b->XgetPointCount(XConnectivityObjectDefinition::XgetDimensionIndex(0, type, behaviour));
    };
    if (haveIdentity)
    {
        for (int slot = 1; slot < XKaltorDeviceID::C_slotCount; ++slot)
            if (auto* b = board(cardIDs[slot]))
                for (int t = 0; t < C_ioTypeCount; ++t)
                    for (int d = 0; d < C_ioBehaviourCount; ++d)
                        counts[t][d] += points(b, t, d);
        // A Dante card carries the device's whole I/O: its counts replace the option-card sums.
        if (auto* b = board(cardIDs[0]))
            for (int t = 0; t < C_ioTypeCount; ++t)
                for (int d = 0; d < C_ioBehaviourCount; ++d)
                    counts[t][d] = points(b, t, d);
    }
    const juce::ScopedLock sl(ioPointLock);
    std::memcpy(ioPoints, counts, sizeof(ioPoints));
}

bool XKaltorDeviceProxy::xreadDeviceFileToLocalFile(const juce::String& deviceFile, const juce::String& localPath,
                                                    bool unzip)
{
    if (deviceFile.isEmpty() || localPath.isEmpty() || !juce::File::isAbsolutePath(localPath))
        return false;
    auto copy = xaddressCopy();
    if (dynamic_cast<XKaltorDeviceID*>(copy.get()) == nullptr)
        return false;
    juce::String fileName = deviceFile, hash;
    unsigned int size = 0;
    if (!XKaltorService::XreadDeviceFileInfo(copy.get(), fileName, size, hash) || size == 0)
        return false;
    if (size > C_maxDeviceFileSize)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxy->xreadDeviceFileToLocalFile: device file too large:" + deviceFile
                                      + " size " + juce::String(size));
        return false;
    }
    juce::HeapBlock<unsigned char> data(size);
    if (!XKaltorService::XreadDeviceFile(copy.get(), fileName, data.get(), size))
        return false;
    const juce::File local(localPath);
    if (local.existsAsFile() && !local.deleteFile())
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxy->xreadDeviceFileToLocalFile: error removing old File:" + localPath);
        return false;
    }
    juce::MemoryBlock unzipped;
    const bool useUnzipped = unzip && XUtility::XisZipData(data.get(), size)
                             && XUtility::XunzipMemoryToMemory(data.get(), size, unzipped);
    juce::FileOutputStream stream(local, 32768);
    if (!stream.openedOk())
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxy->xreadDeviceFileToLocalFile: error creating File:" + localPath);
        return false;
    }
    const bool written = useUnzipped ? stream.write(unzipped.getData(), unzipped.getSize()) : stream.write(data.get(), size);
    stream.flush();
    if (!written || stream.getStatus().failed())
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDeviceProxy->xreadDeviceFileToLocalFile: error writing File:" + localPath);
        return false;
    }
    return true;
}
