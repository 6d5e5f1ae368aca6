#include "net/XIP232Service.h"
#include "ids/XIP232DeviceID.h"
#include "core/XLogger.h"
#include "net/XNetworkTimerManager.h"
#include "core/XSystemSetting.h"

XIP232Service XIP232Service::C_Singleton;

const juce::String XIP232Service::C_broadcastIP = "255.255.255.255";
const unsigned char XIP232Service::C_discoverRequest[C_requestLength] = {
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'
};

namespace
{
void xlog(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}

// Little-endian fields of the gateway's datagrams. An IPv4 address travels as a 32-bit
// little-endian number whose most significant byte is its first octet: last octet first.
unsigned int readLittleEndian(const unsigned char* bytes, int count)
{
    unsigned int value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

void writeLittleEndian(unsigned char* bytes, unsigned int value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[i] = (unsigned char) (value >> (8 * i));
}

void readAddress(const unsigned char* bytes, unsigned char* address)
{
    for (int i = 0; i < 4; ++i)
        address[i] = bytes[3 - i];
}

void writeAddress(unsigned char* bytes, const unsigned char* address)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = address[3 - i];
}
} // namespace

XIP232Service::XIP232Service() : XNetworkThread("VO232 Network Service", "VO232 svc") {}

XIP232Service::~XIP232Service()
{
    XstopService();
    // A singleton cannot be handed to the clean-up: its loop uses members of this class, so it is
    // waited for here (asked and woken above; never cancelled).
    XstopThread(-1);
}

// ------------------------------------------------------------------------------------------------ start and stop

bool XIP232Service::XstartService(int replyPort)
{
    XstopService();
    if (!XhasEnded())
    {
        xlog("XIP232Service->XstartService: The previous service loop has not ended. Not started");
        return false;
    }
    bool bound = false;
    auto server = std::make_unique<XUDPIP232Server>(replyPort, bound, true); // it sends the broadcasts too
    if (!bound)
    {
        xlog("XIP232Service->XstartService: Cannot open the reply port " + juce::String(replyPort));
        return false;
    }
    server->serverListeners.add(this);
    auto client = std::make_unique<XUDPClient>();
    {
        const juce::ScopedLock guard(client->clientLock);
        client->running = true;
    }
    // Joins the tick outside its lock: the tick calls it under the tick's listener lock.
    if (auto* timer = XNetworkTimerManager::XgetInstance())
        timer->XaddTimerListener(client.get());
    server->startThread();
    {
        const juce::ScopedLock guard(serviceLock);
        udpClient = std::move(client);
        replyServer = std::move(server);
    }
    elapsedMilliseconds = 0;
    startThread();
    return true;
}

void XIP232Service::XstopService()
{
    stopRequested = true;
    // The loop wakes at once and its sends are bounded; one that is still late keeps the service
    // from starting again until it has ended.
    if (!XstopThread(C_stopMilliseconds))
        xlog("XIP232Service->XstopService: The service loop has not ended yet");
    std::unique_ptr<XUDPClient> client;
    std::unique_ptr<XUDPIP232Server> server;
    {
        const juce::ScopedLock guard(serviceLock);
        client = std::move(udpClient);
        server = std::move(replyServer);
    }
    if (server != nullptr)
    {
        server->XstopServer();
        XNetworkThread::XstopAndDelete(server.release(), C_stopMilliseconds);
    }
    if (client != nullptr)
        client->XstopClient();
}

int XIP232Service::XgetReplyPort()
{
    const juce::ScopedLock guard(serviceLock);
    return replyServer != nullptr ? replyServer->port : 0;
}

void XIP232Service::XaddDeviceListener(XIP232DeviceServiceListener* listener)
{
    const juce::ScopedLock guard(serviceLock);
    if (listener != nullptr)
        deviceListeners.addIfNotAlreadyThere(listener);
}

void XIP232Service::XremoveDeviceListener(XIP232DeviceServiceListener* listener)
{
    const juce::ScopedLock guard(serviceLock);
    deviceListeners.removeAllInstancesOf(listener);
}

// ------------------------------------------------------------------------------------------------ datagrams

bool XIP232Service::XreadAnswer(const void* bytes, size_t length, XIP232DeviceID& record)
{
    if (bytes == nullptr || length < C_minimumAnswerLength)
        return false;
    const auto* answer = static_cast<const unsigned char*>(bytes);
    std::memcpy(record.mac, answer, 6);
    record.deviceID = XDeviceID::XdeviceIDFromMac(record.mac);
    record.versionNumber = answer[6];
    record.versionText = juce::String(answer[6] >> 4) + "." + juce::String(answer[6] & 15);
    readAddress(answer + 7, record.targetIP);
    record.targetIPText = juce::String(record.targetIP[0]) + "." + juce::String(record.targetIP[1]) + "."
                          + juce::String(record.targetIP[2]) + "." + juce::String(record.targetIP[3]);
    record.targetPort = (int16_t) readLittleEndian(answer + 11, 2);
    unsigned char address[4];
    readAddress(answer + 13, address);
    record.XsetDeviceIP(address);
    record.devicePort = (int16_t) readLittleEndian(answer + 17, 2);
    readAddress(answer + 19, record.gateway);
    record.mode = answer[23];
    record.baudRate = (int32_t) readLittleEndian(answer + 24, 3);
    record.serialParameters = answer[27];
    record.identifier = (uint16_t) readLittleEndian(answer + 28, 2);
    record.identifierType = answer[30];
    readAddress(answer + 31, address);
    record.XsetDeviceSubnetMask(address);
    return true;
}

bool XIP232Service::XcreateConfigurationDatagram(const XIP232DeviceID& record, const juce::String& code,
                                                 unsigned char (&datagram)[C_requestLength])
{
    if (code.length() != 6 || !code.containsOnly("0123456789"))
        return false;
    std::memcpy(datagram, record.mac, 6);
    std::memcpy(datagram + 6, code.toRawUTF8(), 6);
    writeAddress(datagram + 12, record.targetIP);
    writeLittleEndian(datagram + 16, (uint16_t) record.targetPort, 2);
    writeAddress(datagram + 18, record.ip);
    writeLittleEndian(datagram + 22, (uint16_t) record.devicePort, 2);
    writeAddress(datagram + 24, record.gateway);
    datagram[28] = record.mode;
    writeLittleEndian(datagram + 29, (unsigned int) record.baudRate, 3);
    datagram[32] = record.serialParameters;
    writeLittleEndian(datagram + 33, record.identifier, 2);
    datagram[35] = record.identifierType;
    writeAddress(datagram + 36, record.subnetMask);
    return true;
}

bool XIP232Service::xbroadcast(const unsigned char* bytes, unsigned int length, bool& haveClient)
{
    const juce::ScopedLock guard(serviceLock);
    haveClient = udpClient != nullptr;
    if (!haveClient)
        return false;
    // A gateway answers to the address and port the request came from: the reply server's.
    if (replyServer != nullptr)
        return replyServer->XsendMessage(C_broadcastIP, C_discoveryPort, (void*) bytes, length);
    return udpClient->XsendMessage(C_broadcastIP, C_discoveryPort, 0, (void*) bytes, length);
}

bool XIP232Service::xsendDiscoveryMessage()
{
    bool haveClient = false;
    if (xbroadcast(C_discoverRequest, C_requestLength, haveClient))
        return true;
    xlog(haveClient ? "XIP232Service->xsendDiscoveryMessage: Error writing UDP message to remote"
                    : "XIP232Service->xsendDiscoveryMessage: UDP Client not available. Send Aborted!");
    return false;
}

bool XIP232Service::XsendVO232Config(XIP232DeviceID* record)
{
    {
        const juce::ScopedLock guard(serviceLock);
        if (udpClient == nullptr)
        {
            xlog("XIP232Service->XsendVO232Config: Error sending UDP message to remote");
            return false;
        }
    }
    unsigned char datagram[C_requestLength] = {};
    if (record == nullptr || !XcreateConfigurationDatagram(*record, XSystemSetting::XgetVO232ConfigurationCode(), datagram))
    {
        xlog("XIP232Service->XsendVO232Config: No gateway or no configuration code. Send Aborted!");
        return false;
    }
    bool haveClient = false;
    if (!xbroadcast(datagram, C_requestLength, haveClient))
    {
        xlog("XIP232Service->XsendVO232Config: Error writing UDP message to remote");
        return false;
    }
    juce::Thread::sleep(C_configurationPauseMilliseconds);
    xsendDiscoveryMessage();
    return true;
}

// ------------------------------------------------------------------------------------------------ listener and thread

void XIP232Service::XtcpMessageHandler(int, juce::MemoryBlock&, unsigned int, juce::MemoryBlock&, unsigned int*,
                                       unsigned char*)
{
    xlog("XIP232Service->XtcpMessageHandler: Do not expect TCP message received");
}

void XIP232Service::XudpMessageHandler(juce::MemoryBlock& message, unsigned int messageLength, unsigned char*)
{
    // Each answer has its own record, shared by count so that a listener may keep it.
    const XIP232DeviceID::Ptr record = new XIP232DeviceID();
    if (!XreadAnswer(message.getData(), juce::jmin((size_t) messageLength, message.getSize()), *record))
        return;
    juce::Array<XIP232DeviceServiceListener*> listeners;
    {
        const juce::ScopedLock guard(serviceLock);
        listeners = deviceListeners;
    }
    for (int index = listeners.size() - 1; index >= 0; --index)
        listeners.getUnchecked(index)->XDeviceInfoReceived(record->deviceID, record.get(), true);
}

void XIP232Service::xrun()
{
    stopRequested = false;
    try
    {
        while (!threadShouldExit() && !stopRequested)
        {
            if (elapsedMilliseconds > C_requestIntervalMilliseconds - 1)
            {
                elapsedMilliseconds = 0;
                xsendDiscoveryMessage();
            }
            // One sleep to the next request, counted by the clock (its stop ends it early).
            const auto before = juce::Time::getMillisecondCounter();
            if (!xpause(C_requestIntervalMilliseconds - elapsedMilliseconds))
                break;
            elapsedMilliseconds += (int) juce::jmin((juce::uint32) C_requestIntervalMilliseconds,
                                                    juce::Time::getMillisecondCounter() - before);
        }
    }
    catch (const std::exception&)
    {
        xlog("XIP232Service->run: Exception detected! Skipping...");
    }
}
