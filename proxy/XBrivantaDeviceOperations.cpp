// The operations with which a Brivanta device proxy acts on its device through the Brivanta
// service. Each runs on the thread of its command (a pooled proxy thread) and talks to the device
// with a copy of the identity taken under the identity lock.
#include "proxy/XBrivantaDeviceProxy.h"
#include "ids/XBrivantaDeviceID.h"
#include "net/XBrivantaCPUDataLoadMessage.h"
#include "net/XBrivantaService.h"
#include "object/XKaltorDeviceDefinition.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

namespace
{
void logError(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}
} // namespace

bool XBrivantaDeviceProxy::xremoteResetDevice()
{
    auto device = xaddressCopy();
    return XBrivantaService::XsendRemoteResetRequest(device.get(), false, true);
}

bool XBrivantaDeviceProxy::xperformClearAllUserData()
{
    auto device = xaddressCopy();
    const bool result = XBrivantaService::xtcpSendSimpleCPUCommandMessage(device.get(), BRIVANTA_CPU_CMD_CLEAR_USER_DATA);
    XsetDeviceDataStatus(3);
    return result;
}

bool XBrivantaDeviceProxy::xperformTCPTest()
{
    tcpTestState = C_testRunning;
    auto device = xaddressCopy();
    const bool result = XBrivantaService::xtcpSendSimpleCPUCommandMessage(device.get(), BRIVANTA_CPU_CMD_TCP_TEST);
    tcpTestState = result ? C_testPassed : C_testFailed;
    return result;
}

bool XBrivantaDeviceProxy::xperformUDPTest()
{
    xarmUDPTestProbe();
    auto device = xaddressCopy();
    if (XBrivantaService::C_Singleton.udpClient == nullptr)
    {
        logError("XBrivantaService->XperformUdpTest: UDP Client not available. Send Aborted!");
        return xudpTestSent(false);
    }
    // A failed send is logged by the service and still counts as a started test.
    XBrivantaService::XperformUdpTest(device.get());
    return xudpTestSent(true);
}

void XBrivantaDeviceProxy::xstartInterfaceTest(const juce::String& interfaceName)
{
    interfaceTestRunning = true;
    probesSent = 0;
    repliesReceived = 0;
    probesLost = 0;
    for (auto& counter : replyHistogram)
        counter = 0;
    const juce::ScopedLock sl(identityLock);
    udpTestInterfaceName = interfaceName;
}

bool XBrivantaDeviceProxy::xperformUDPTestOnInterface(juce::String& interfaceName)
{
    xarmUDPTestProbe();
    auto device = xaddressCopy();
    return xudpTestSent(XBrivantaService::XsendUDPTestToInterface(device.get(), interfaceName));
}

void XBrivantaDeviceProxy::xarmUDPTestProbe()
{
    udpTestState = C_testRunning;
    probeSendTime = juce::Time::currentTimeMillis();
    ++probesSent;
    udpTestTicks = 0;
}

bool XBrivantaDeviceProxy::xudpTestSent(bool requested)
{
    if (requested)
        return true;
    --probesSent;
    udpTestState = C_testFailed;
    udpTestTicks = -1;
    return false;
}

int XBrivantaDeviceProxy::XgetReplyTimeBucket(juce::int64 ms)
{
    static const juce::int64 upperBounds[] = { 1, 2, 3, 5, 10, 20, 30, 50, 100, 500, 1000, 2000 };
    for (int i = 0; i < (int) std::size(upperBounds); ++i)
        if (ms <= upperBounds[i])
            return i;
    return C_histogramSize - 1;
}

void XBrivantaDeviceProxy::XhandleUDPTestReply()
{
    if (!interfaceTestRunning.load())
    {
        udpTestState = C_testPassed;
        udpTestTicks = -1;
        XsendAction(C_actionUDPTest);
        return;
    }
    if (udpTestTicks.exchange(-1) == -1)
        return; // no probe outstanding
    ++repliesReceived;
    ++replyHistogram[XgetReplyTimeBucket(juce::Time::currentTimeMillis() - probeSendTime.load())];
    XsendAction(C_actionUDPTest);
}

bool XBrivantaDeviceProxy::xsetDeviceName(const juce::String& name)
{
    auto device = xaddressCopy();
    return XBrivantaService::XsendDeviceNameChangeRequest(device.get(), name);
}

bool XBrivantaDeviceProxy::xsetDevicePassword(const juce::String& password)
{
    auto device = xaddressCopy();
    return XBrivantaService::XsendDevicePasswordChangeRequest(device.get(), password);
}

bool XBrivantaDeviceProxy::xsetDeviceEthernet(XDormekNetworkConfig* configuration)
{
    if (configuration == nullptr)
        return false;
    XBrivantaDeviceID settings;
    std::memcpy(settings.ip, configuration->ipAddress, 4);
    std::memcpy(settings.gateway, configuration->gateway, 4);
    std::memcpy(settings.subnetMask, configuration->subnetMask, 4);
    settings.dhcp = configuration->dhcp != 0 ? 1 : 0;
    for (int i = 0; i < 2; ++i)
    {
        std::memcpy(settings.dante[i].ip, configuration->danteIPAddress[i], 4);
        std::memcpy(settings.dante[i].gateway, configuration->danteGateway[i], 4);
        std::memcpy(settings.dante[i].subnetMask, configuration->danteSubnetMask[i], 4);
        settings.dante[i].dhcp = configuration->danteDHCP[i] != 0 ? 1 : 0;
    }
    auto device = xaddressCopy();
    return XBrivantaService::XsendDeviceEthernetSetupRequest(device.get(), &settings);
}

bool XBrivantaDeviceProxy::xflashDeviceFrontPanel(bool on)
{
    auto device = xaddressCopy();
    return XBrivantaService::xtcpSendSimpleCPUActionCommandMessage(device.get(), BRIVANTA_CPU_CMD_FLASH_PANEL, on ? 1 : 0);
}

bool XBrivantaDeviceProxy::xmuteDevice(bool on)
{
    auto device = xaddressCopy();
    return XBrivantaService::xtcpSendSimpleCPUActionCommandMessage(device.get(), BRIVANTA_CPU_CMD_MUTE, on ? 1 : 0);
}

bool XBrivantaDeviceProxy::xsendUDPTestResponse()
{
    auto device = xaddressCopy();
    return XBrivantaService::C_Singleton.XsendDeviceUDPTestResponse(device.get());
}

// ------------------------------------------------------------------------------------------------ clock, DNS, time zone

bool XBrivantaDeviceProxy::xsyncDeviceRealTimeClock()
{
    const juce::int64 hostTime = juce::Time::currentTimeMillis();
    const juce::String clock = juce::Time(hostTime).formatted(XUtility::C_timeFormat);
    auto device = xaddressCopy();
    if (dynamic_cast<XBrivantaDeviceID*>(device.get()) == nullptr)
        return false;
    if (!XBrivantaService::XloadRTClockToDevice(device.get(), clock))
        return false;
    juce::String readBack;
    if (!XBrivantaService::XreadDeviceRTClock(device.get(), readBack))
        return false;
    // The window is taken around the host time that was sent, so that the answer is judged against
    // the time the device was given and not against a second that passed meanwhile.
    bool ahead = false;
    const bool within = XUtility::XvalidateTimeWithClock(readBack, hostTime, ahead);
    xsetLocalFlag(C_clockOutsideFlag, !within);
    xsetLocalFlag(C_clockAheadFlag, ahead);
    return true;
}

bool XBrivantaDeviceProxy::xsetDNSIP(unsigned int address)
{
    auto device = xaddressCopy();
    if (dynamic_cast<XBrivantaDeviceID*>(device.get()) == nullptr)
        return false;
    const unsigned char bytes[4] = { (unsigned char) (address >> 24), (unsigned char) (address >> 16),
                                     (unsigned char) (address >> 8), (unsigned char) address };
    return XBrivantaService::XloadDNSIPToDevice(device.get(), bytes);
}

bool XBrivantaDeviceProxy::xsetTimeZone(bool ntpEnabled, const juce::String& timeZone)
{
    auto device = xaddressCopy();
    if (dynamic_cast<XBrivantaDeviceID*>(device.get()) == nullptr)
        return false;
    if (!XBrivantaService::XloadTimeZoneToDevice(device.get(), ntpEnabled, timeZone))
        return false;
    return xcheckDNSTimeZoneFromDevice();
}

bool XBrivantaDeviceProxy::xcheckDNSTimeZoneFromDevice()
{
    auto device = xaddressCopy();
    if (dynamic_cast<XBrivantaDeviceID*>(device.get()) == nullptr)
        return false;
    bool ntp = false;
    juce::String zone;
    unsigned char dns[4] = {};
    juce::StringArray texts;
    if (!XBrivantaService::XreadDeviceMiradoInfo(device.get(), ntp, zone, dns, texts))
        return false;
    bool changed = false;
    {
        const juce::ScopedLock sl(identityLock);
        if (auto* id = xbrivantaIdentity())
        {
            if (std::memcmp(id->dnsServer, dns, 4) != 0)
            {
                std::memcpy(id->dnsServer, dns, 4);
                changed = true;
            }
            if (id->ntp != ntp)
            {
                id->ntp = ntp;
                changed = true;
            }
            if (id->timeZone != zone)
            {
                id->timeZone = zone;
                changed = true;
            }
        }
    }
    if (changed)
        XsendAction(C_actionDetails);
    return true;
}

// ------------------------------------------------------------------------------------------------ firmware

bool XBrivantaDeviceProxy::xcheckFirmwareIntegrity(XDormekFirmware* firmware, const juce::String& operation)
{
    juce::String error;
    bool valid = true;
    if (firmware->XgetFirmwareType() == DORMEK_FIRMWARE_BRIVANTA_ZIP)
    {
        valid = XUtility::XisZipData(firmware->XgetDataBytes(), firmware->XgetDataLength())
                && XUtility::XverifyZipData(firmware->XgetDataBytes(), firmware->XgetDataLength());
        if (!valid)
            error = XDormekFirmware::C_invalidCRCText;
    }
    else
    {
        unsigned short bootID = 0;
        {
            const juce::ScopedLock sl(identityLock);
            if (auto* id = xbrivantaIdentity())
                bootID = id->bootID;
        }
        valid = firmware->XvalidateFirmwareData(bootID, 0, error);
    }
    if (!valid)
        logError("XBrivantaDeviceProxy::" + operation + ": firmware does not fit the device: " + error);
    return valid;
}

bool XBrivantaDeviceProxy::xloadDeviceFirmware(XDormekFirmware* firmware)
{
    const juce::String prefix = "XBrivantaDeviceProxy::xloadDeviceFirmware: ";
    if (firmware == nullptr)
    {
        logError(prefix + "Null firmware data passed in!");
        return false;
    }
    const auto kind = firmware->XgetFirmwareType();
    if (kind != DORMEK_FIRMWARE_BRIVANTA && kind != DORMEK_FIRMWARE_BRIVANTA_ZIP)
        return false;
    const unsigned short blockSize = kind == DORMEK_FIRMWARE_BRIVANTA ? 512 : 4096;
    auto device = xaddressCopy();
    if (dynamic_cast<XBrivantaDeviceID*>(device.get()) == nullptr)
    {
        logError(prefix + "Invalid Device ID object");
        return false;
    }
    const juce::uint32 length = firmware->XgetDataLength();
    if (length == 0)
    {
        logError(prefix + "Invalid buffer size!");
        return false;
    }
    if (!xcheckFirmwareIntegrity(firmware, "xloadDeviceFirmware"))
        return false;

    juce::HeapBlock<unsigned char> readBack(length, true);
    XsetProgressTotal(2);
    progressActive = true;
    struct EndProgress
    {
        std::atomic<bool>& flag;
        ~EndProgress() { flag = false; }
    } endProgress { progressActive };

    // The sequence only reads the image; the service's interface takes a writable block.
    auto* image = const_cast<unsigned char*>(firmware->XgetDataBytes());
    auto writeWith = [&](auto&& message) {
        message.XinitializeMessage(nullptr, nullptr, 0);
        message.XloadCommand(BRIVANTA_CPU_CMD_FIRMWARE_LOAD_DATA, 0, 0);
        return XBrivantaService::xtcpSendCommandSequenceAndGetReply(
            device.get(), BRIVANTA_SEQUENCE_LOAD, BRIVANTA_CPU_CMD_FIRMWARE_LOAD_BEGIN,
            BRIVANTA_CPU_CMD_FIRMWARE_LOAD_END, BRIVANTA_DATA_LOAD_DEFAULT, blockSize, &message, image, length, false,
            XLABEL_623_LOADING_AND_VERIFYING_FIRMWARE);
    };
    const bool written = kind == DORMEK_FIRMWARE_BRIVANTA ? writeWith(XBrivantaCPUFirmwareLoadMessage())
                                                          : writeWith(XBrivantaCPUZipFirmwareLoadMessage());
    const bool readOK = written
                        && (kind == DORMEK_FIRMWARE_BRIVANTA
                                ? XBrivantaService::XreadFirmwareFromDevice(device.get(), readBack, length, blockSize)
                                : XBrivantaService::XreadZipFirmwareFromDevice(device.get(), readBack, length, blockSize));
    if (!readOK)
    {
        logError(prefix + "error loading device firmware!");
        return false;
    }

    for (juce::uint32 i = 0; i < length; ++i)
        if (readBack[i] != image[i])
        {
            logError(prefix + "Validation error at positoin :" + juce::String((unsigned) (juce::uint16) i) + " value:"
                     + juce::String((unsigned) image[i]) + " device value:" + juce::String((unsigned) readBack[i]));
            return false;
        }

    if (!XBrivantaService::XsendDeviceFirmwareUpgradeRunRequest(device.get()))
    {
        logError(prefix + "error sending upgrade run command!");
        return false;
    }
    xsetUpgrading(true);
    XsendAction(C_actionFirmware);
    return true;
}

bool XBrivantaDeviceProxy::xloadDeviceUSBFirmware(XDormekFirmware* firmware)
{
    const juce::String prefix = "XBrivantaDeviceProxy::xloadDeviceUSBFirmware: ";
    if (firmware == nullptr || firmware->XgetSerialPortName().isEmpty())
    {
        logError(prefix + "Null firmware data or null serial port passed in!");
        return false;
    }
    if (usbLoading.exchange(true))
    {
        logError(prefix + "Loading already in progress! Abort!");
        return false;
    }
    struct EndLoading
    {
        std::atomic<bool>& flag;
        ~EndLoading() { flag = false; }
    } endLoading { usbLoading };

    if (firmware->XgetFirmwareType() != DORMEK_FIRMWARE_BRIVANTA)
        return false;
    {
        const juce::ScopedLock sl(identityLock);
        if (xbrivantaIdentity() == nullptr)
        {
            logError(prefix + "Invalid Device ID object");
            return false;
        }
    }
    const juce::uint32 length = firmware->XgetDataLength();
    unsigned int lineCount = 0, lineWidth = 0, third = 0, fourth = 0;
    if (length == 0
        || !XUtility::XgetBrivantaFirmwareInfo(firmware->XgetDataBytes(), length, lineCount, lineWidth, third, fourth))
    {
        logError(prefix + "Invalid buffer size or invalid buffer data!");
        return false;
    }
    if (!xcheckFirmwareIntegrity(firmware, "xloadDeviceUSBFirmware"))
        return false;

    auto* definition = definitionCache.load();
    const juce::String baseName = definition != nullptr ? definition->baseName : juce::String();
    XUtility::XinsertModelStringIntoBrivantaFirmware(firmware->XgetWritableDataBytes(), lineCount, lineWidth, length,
                                                     baseName, baseName);
    xsetUpgrading(true);
    XsendAction(C_actionFirmware);
    xsetUpgrading(false);
    return true;
}

bool XBrivantaDeviceProxy::xloadAndroidDeviceFirmware(XDormekFirmware* firmware)
{
    const juce::String prefix = "XBrivantaDeviceProxy::xloadAndroidDeviceFirmware: ";
    if (firmware == nullptr)
    {
        logError(prefix + "Null firmware data passed in!");
        return false;
    }
    if (firmware->XgetFirmwareType() != DORMEK_FIRMWARE_POKANA)
        return false;
    auto device = xaddressCopy();
    if (dynamic_cast<XBrivantaDeviceID*>(device.get()) == nullptr)
    {
        logError(prefix + "Invalid Device ID object");
        return false;
    }
    const juce::uint32 length = firmware->XgetDataLength();
    if (length < (juce::uint32) C_androidMinimumSize || length > (juce::uint32) C_androidMaximumSize)
    {
        logError(prefix + "Invalid buffer size!");
        return false;
    }
    if (!XBrivantaService::XloadAndroidFirmwareToDevice(device.get(), C_androidPackageName, firmware->XgetDataBytes(),
                                                        length))
    {
        logError(prefix + "error loading Android device firmware!");
        return false;
    }
    xsetUpgrading(true);
    return true;
}

void XBrivantaDeviceProxy::xsetUpgrading(bool upgrading)
{
    const juce::ScopedLock sl(identityLock);
    if (auto* id = xbrivantaIdentity())
        id->upgrading = upgrading;
}
