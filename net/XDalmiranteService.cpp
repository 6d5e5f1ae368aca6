#include "net/XDalmiranteService.h"
#include "ids/XDalmiranteDeviceID.h"
#include "net/XDalmiranteMessage.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "net/XTCPClient.h"
#include "core/XUtility.h"
#include "net/XWireMoment.h"

#include <optional>

XDalmiranteService XDalmiranteService::C_Singleton;

const juce::String XDalmiranteService::C_httpPrefix = "https://";
const juce::String XDalmiranteService::C_httpPortString = ":443";
const juce::String XDalmiranteService::C_httpHeader = "";
const juce::String XDalmiranteService::C_httpLogonHeader = "Content-Type: application/x-www-form-urlencoded";
const juce::String XDalmiranteService::C_textPlainContent = "Content-Type: text/plain";
const juce::String XDalmiranteService::C_binaryContent = "Content-Type: application/octet-stream";
const juce::String XDalmiranteService::C_httpGetCmd = "GET";
const juce::String XDalmiranteService::C_httpPostCmd = "POST";
juce::Array<XDalmiranteServiceEntry> XDalmiranteService::C_detectedServiceList;

namespace
{
const int C_httpsPort = 443;
/** A pass every 1050 ms; the stop request wakes the wait at once. */
const int C_passMilliseconds = 1050;

void xlog(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}

XDalmiranteDeviceID* dalmiranteRecord(XDeviceID* device)
{
    return dynamic_cast<XDalmiranteDeviceID*>(device);
}

// The status callers see: the device's HTTP status, or the no-reply status.
int requestStatus(int httpStatus)
{
    return httpStatus > 0 ? httpStatus : XDalmiranteService::C_noReplyStatus;
}

// The value of a JSON member as text: strings as they are, numbers and flags as the toolkit writes
// them, objects and arrays as JSON.
juce::String memberText(const juce::var& value)
{
    if (value.isObject() || value.isArray())
        return juce::JSON::toString(value, true);
    return value.toString();
}

bool startsWithAny(const juce::String& name, std::initializer_list<const juce::String*> prefixes)
{
    for (const auto* prefix : prefixes)
        if (name.startsWith(*prefix))
            return true;
    return false;
}
} // namespace

// ------------------------------------------------------------------------------------------------ connection entries

XDalmiranteConnection::XDalmiranteConnection(unsigned long long deviceKey, XURLConnectionListener* serviceListener)
    : connection(std::make_unique<XURLCurlClientConnection>()),
      listener(serviceListener)
{
    connection->deviceKey = deviceKey;
    connection->XaddListener(listener);
}

XDalmiranteConnection::~XDalmiranteConnection()
{
    connection->XremoveListener(listener);
    connection->XstopConnection(-1);
}

// ------------------------------------------------------------------------------------------------ service

XDalmiranteService::XDalmiranteService() : XNetworkThread("Dalmirante Network Service", "Dalmirante svc") {}

XDalmiranteService::~XDalmiranteService()
{
    stopRequested = true;
    XstopThread(-1);
    ConnectionMap http, sse;
    {
        const juce::ScopedLock guard(connectionLock);
        http.swap(httpConnections);
        sse.swap(sseConnections);
    }
    // The entries stop and delete their connections as the last holder lets go.
}

bool XDalmiranteService::xdeviceURL(const juce::String& address, const juce::String& path, juce::String& url)
{
    unsigned char bytes[4];
    if (!XUtility::XconvertStringToIPAddress(address, bytes) || XUtility::XconvertIpAddressToString(bytes) != address)
        return false;
    url = C_httpPrefix + address + C_httpPortString + path;
    return true;
}

bool XDalmiranteService::xfilePath(const juce::String& fileName, juce::String& path)
{
    if (!fileName.startsWithChar('/') || fileName.contains(".."))
        return false;
    static const char* const hexDigits = "0123456789ABCDEF";
    juce::String encoded;
    const char* utf8 = fileName.toRawUTF8();
    for (size_t i = 0, n = fileName.getNumBytesAsUTF8(); i < n; ++i)
    {
        const auto c = (unsigned char) utf8[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~' || c == '/')
            encoded << (char) c;
        else
            encoded << '%' << hexDigits[c >> 4] << hexDigits[c & 15];
    }
    path = XDalmiranteMessage::C_filesPrefix + encoded;
    return true;
}

// ------------------------------------------------------------------------------------------------ connections

XDalmiranteConnection::Ptr XDalmiranteService::xfindConnection(ConnectionMap& map, unsigned long long key)
{
    const juce::ScopedLock guard(connectionLock);
    const auto found = map.find(key);
    return found != map.end() ? found->second : nullptr;
}

XDalmiranteConnection::Ptr XDalmiranteService::xgetConnection(ConnectionMap& map, unsigned long long key,
                                                              const juce::String& address, const char* failureText)
{
    juce::String url;
    if (!xdeviceURL(address, XDalmiranteMessage::C_logonPrefix, url))
        return nullptr;
    XDalmiranteConnection::Ptr entry;
    {
        const juce::ScopedLock guard(connectionLock);
        auto& slot = map[key];
        if (slot == nullptr)
            slot = new XDalmiranteConnection(key, this);
        entry = slot;
    }
    if (!entry->loggedOn)
    {
        // The logon runs without the map's lock: a device that is slow to answer holds up no other.
        const juce::ScopedLock logon(entry->logonLock);
        if (!entry->loggedOn)
        {
            entry->loggedOn = xlogonClientConnection(entry->connection.get(), address);
            if (!entry->loggedOn)
                xlog(failureText);
        }
    }
    return entry;
}

XDalmiranteConnection::Ptr XDalmiranteService::xgetHTTPClientConnection(unsigned long long key,
                                                                        const juce::String& address)
{
    return xgetConnection(httpConnections, key, address,
                          "XDalmiranteService::xgetHTTPClientConnection: Failed to logon to the device");
}

XDalmiranteConnection::Ptr XDalmiranteService::xgetSSEClientConnection(unsigned long long key,
                                                                       const juce::String& address)
{
    return xgetConnection(sseConnections, key, address,
                          "XDalmiranteService::xgetSSEClientConnection: Failed to logon to the device");
}

bool XDalmiranteService::xlogonClientConnection(XURLCurlClientConnection* connection, const juce::String& address)
{
    juce::String url;
    if (connection == nullptr || !xdeviceURL(address, XDalmiranteMessage::C_logonPrefix, url))
        return false;
    int status = 0;
    connection->XsendURLRequest(url, C_httpPostCmd, C_httpLogonHeader, XSystemSetting::XgetDalmiranteLogonData(),
                                status);
    return status == 200;
}

bool XDalmiranteService::xcheckSSEClientConnection(unsigned long long key, const juce::String& address, bool& started)
{
    started = false;
    juce::String url;
    const auto entry = xdeviceURL(address, XDalmiranteMessage::C_ssePrefix, url)
                           ? xgetSSEClientConnection(key, address)
                           : XDalmiranteConnection::Ptr();
    if (entry == nullptr)
    {
        xlog("XDalmiranteService::xcheckSSEClientConnection: Error getting sse connection client.");
        return false;
    }
    auto& connection = *entry->connection;
    {
        const juce::ScopedLock flags(XURLCurlClientConnection::C_backgroundListLock);
        if (connection.transfersRunning.load() != 0 && connection.running.load())
            return true; // the stream runs
    }
    if (!XTCPClient::XtestTCPConnection(address, C_httpsPort)
        || !connection.XsendAsyncURLRequest(url, C_httpGetCmd, C_httpHeader, {}))
    {
        xlog("XDalmiranteService::xcheckSSEClientConnection: Error connecting to " + address + " http service!");
        return false;
    }
    {
        const juce::ScopedLock guard(pendingLock);
        pendingEvents.erase(key); // a new stream: nothing of the last one is completed by it
    }
    started = true;
    return true;
}

// ------------------------------------------------------------------------------------------------ requests

XDalmiranteConnection::Ptr XDalmiranteService::xrequestConnection(unsigned long long key, const juce::String& address,
                                                                   const juce::String& path, const char* operation,
                                                                   juce::String& url)
{
    const auto entry = xdeviceURL(address, path, url) ? xgetHTTPClientConnection(key, address)
                                                      : XDalmiranteConnection::Ptr();
    if (entry == nullptr)
        xlog("XDalmiranteService::" + juce::String(operation) + ": Error getting connection client.");
    return entry;
}

bool XDalmiranteService::xsendRequest(XDeviceID* device, const juce::String& path, const char* operation,
                                      const juce::String& method, const juce::String& header, const juce::String& body,
                                      int& status, juce::String* response)
{
    auto* record = dalmiranteRecord(device);
    if (record == nullptr)
        return false;
    juce::String url;
    const auto entry = C_Singleton.xrequestConnection(record->deviceID, record->ipText, path, operation, url);
    if (entry == nullptr)
        return false;
    int httpStatus = 0;
    const juce::String text = entry->connection->XsendURLRequest(url, method, header, body, httpStatus);
    if (response != nullptr)
        *response = text;
    status = requestStatus(httpStatus);
    return status == 200;
}

bool XDalmiranteService::XsendDSPWrite(XDeviceID* device, juce::String& target, juce::String value, int& status)
{
    const juce::String body = XDalmiranteMessage::XcreateSetActionBody(target, value);
    // A value proxy's write takes its newest value once the device's connection is free for it.
    std::optional<XWireMoment::XFrameScope> atWire;
    if (XWireMoment::XhasWriter())
        atWire.emplace(body.toRawUTF8(), [&target](const juce::var&, const juce::String& text, juce::MemoryBlock& frame) {
            const auto newest = XDalmiranteMessage::XcreateSetActionBody(target, text);
            frame.append(newest.toRawUTF8(), newest.getNumBytesAsUTF8());
            return true;
        });
    return xsendRequest(device, XDalmiranteMessage::C_apiPrefix, "XsendDSPWrite", C_httpPostCmd, C_httpHeader, body,
                        status);
}

bool XDalmiranteService::XreadDeviceCurrentValue(XDeviceID* device, juce::String& response, int& status)
{
    int replied = -1;
    const bool read = xsendRequest(device, XDalmiranteMessage::C_currentValueCommand, "XreadDeviceCurrentValue",
                                   C_httpGetCmd, C_httpHeader, {}, replied, &response);
    if (replied < 0)
        return false; // no connection
    status = replied;
    xlog("Current Value returned \n" + response);
    return read;
}

bool XDalmiranteService::xpostFile(XDeviceID* device, juce::String& fileName, const char* operation,
                                   const juce::String& header, const void* bytes, size_t count, int& status)
{
    auto* record = dalmiranteRecord(device);
    if (record == nullptr)
        return false;
    juce::String path, url;
    if (!xfilePath(fileName, path) || (bytes == nullptr && count > 0))
    {
        xlog("XDalmiranteService::" + juce::String(operation) + ": Invalid device file name " + fileName.quoted());
        return false;
    }
    const auto entry = C_Singleton.xrequestConnection(record->deviceID, record->ipText, path, operation, url);
    if (entry == nullptr)
        return false;
    // Sends nothing while the connection is busy with a background request (no reply then).
    int httpStatus = 0;
    entry->connection->XsendURLRequestData(url, C_httpPostCmd, header, bytes, count, httpStatus);
    status = requestStatus(httpStatus);
    return status == 200;
}

bool XDalmiranteService::XloadDeviceBinaryFile(XDeviceID* device, juce::String& fileName, unsigned char* bytes,
                                               unsigned int count, int& status)
{
    return xpostFile(device, fileName, "XloadDeviceBinaryFile", C_binaryContent, bytes, count, status);
}

bool XDalmiranteService::XsendDSPRead(XDeviceID* device, const juce::String& target, juce::String& valueText,
                                      int& status)
{
    // The target enters the body through the JSON encoder, so no text can change the action.
    const juce::String body = XDalmiranteMessage::C_getActionPrefix + XDalmiranteMessage::XencodeString(target)
                              + XDalmiranteMessage::C_getActionSuffix;
    juce::String response;
    if (!xsendRequest(device, XDalmiranteMessage::C_apiPrefix, "XsendDSPRead", C_httpPostCmd, C_httpHeader, body,
                      status, &response))
        return false;
    return XreadValueReply(response, target, valueText);
}

bool XDalmiranteService::XreadValueReply(const juce::String& response, const juce::String& target,
                                         juce::String& valueText)
{
    juce::var parsed;
    const auto result = XUtility::XparseJSON(XUtility::XunescapeString(response), parsed);
    if (result.failed())
    {
        xlog("XDalmiranteDSPDeviceProxy->XsendDSPRead: invalid value format: " + result.getErrorMessage());
        return false;
    }
    auto* object = parsed.getDynamicObject();
    valueText = object != nullptr && object->hasProperty(target) ? memberText(object->getProperty(target))
                                                                  : juce::String();
    return true;
}

bool XDalmiranteService::XloadDeviceFile(XDeviceID* device, juce::String& fileName, const void* bytes, size_t count,
                                         int& status)
{
    return xpostFile(device, fileName, "XloadDeviceFile", C_textPlainContent, bytes, count, status);
}

bool XDalmiranteService::XsendDevicePresetRecall(XDeviceID* device, const juce::String& presetName, int& status)
{
    // Both texts enter the body through the JSON encoder, so a preset name cannot break it.
    const juce::String body
        = XDalmiranteMessage::C_presetRecallActionPrefix + "\"resource\":["
          + XDalmiranteMessage::XencodeString(XDalmiranteMessage::C_systemTargetString[C_presetRecallTarget])
          + "],\n\"arguments\":[" + XDalmiranteMessage::XencodeString(presetName) + "]"
          + XDalmiranteMessage::C_presetRecallActionSuffix;
    return xsendRequest(device, XDalmiranteMessage::C_apiPrefix, "XsendDevicePresetRecall", C_httpPostCmd,
                        C_httpHeader, body, status);
}

juce::String XDalmiranteService::XvalueText(const juce::var& value)
{
    return memberText(value);
}

void XDalmiranteService::XdisconnectRemoteDevice(XDeviceID* device)
{
    auto* record = dalmiranteRecord(device);
    if (record == nullptr)
        return;
    auto& service = C_Singleton;
    XDalmiranteConnection::Ptr http;
    {
        const juce::ScopedLock guard(service.connectionLock);
        const auto found = service.httpConnections.find(record->deviceID);
        if (found != service.httpConnections.end())
        {
            http = found->second;
            service.httpConnections.erase(found);
        }
    }
    // Ended outside the lock; a caller still holding the entry sees its request end, and the entry
    // deletes the connection when the last holder lets go.
    if (http != nullptr && !http->connection->XstopConnection(C_disconnectMilliseconds))
        xlog("XDalmiranteService::XdisconnectRemoteDevice: the request connection of " + record->ipText
             + " did not end in time");
    // The event stream ends; its connection stays for the next event-stream check.
    if (const auto sse = service.xfindConnection(service.sseConnections, record->deviceID))
        sse->connection->XstopAsyncRequest();
}

// ------------------------------------------------------------------------------------------------ listeners

void XDalmiranteService::XaddDeviceServiceListener(XDalmiranteDeviceServiceListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    if (listener != nullptr)
        deviceListeners.addIfNotAlreadyThere(listener);
}

void XDalmiranteService::XremoveDeviceServiceListener(XDalmiranteDeviceServiceListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    deviceListeners.removeAllInstancesOf(listener);
}

void XDalmiranteService::XaddDSPServiceListener(XDalmiranteDSPServiceListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    if (listener != nullptr)
        dspListeners.addIfNotAlreadyThere(listener);
}

void XDalmiranteService::XremoveDSPServiceListener(XDalmiranteDSPServiceListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    dspListeners.removeAllInstancesOf(listener);
}

namespace
{
// Calls call(listener) on a copy of the array taken under the lock, the last added first, with no
// lock held during the calls.
template <typename Listener, typename Call>
void callListeners(juce::CriticalSection& lock, const juce::Array<Listener*>& listeners, Call&& call)
{
    juce::Array<Listener*> copy;
    {
        const juce::ScopedLock guard(lock);
        copy = listeners;
    }
    for (int index = copy.size() - 1; index >= 0; --index)
        call(*copy.getUnchecked(index));
}
} // namespace

// ------------------------------------------------------------------------------------------------ event stream

bool XDalmiranteService::XreadEventText(const void* bytes, size_t length, juce::Array<XDalmiranteEvent>& events,
                                        juce::String& error, juce::String* unfinished)
{
    error.clear();
    if (unfinished != nullptr)
        unfinished->clear();
    if (bytes == nullptr || length == 0)
        return false;
    const juce::String text = XUtility::XconvertBytesToString(bytes, length);
    const juce::String& opening = XDalmiranteMessage::C_sseReplyPrefix;
    if (!text.startsWith(opening))
        return false;

    int start = opening.length();
    while (start <= text.length())
    {
        const int next = text.indexOf(start, opening);
        const juce::String data = text.substring(start, next < 0 ? text.length() : next);
        juce::var parsed;
        const juce::Result result = XUtility::XparseJSON(XUtility::XunescapeString(data.trim()), parsed);
        if (result.failed())
        {
            // The last event of a piece of the stream, not yet ended by its blank line, may simply
            // not have arrived whole: the caller keeps it for the next piece.
            if (unfinished != nullptr && next < 0 && !text.endsWith("\n\n"))
                *unfinished = text.substring(start - opening.length());
            else
                error = result.getErrorMessage();
            return true;
        }
        if (auto* object = parsed.getDynamicObject())
        {
            XDalmiranteEvent event;
            for (const auto& member : object->getProperties())
            {
                const juce::String name = member.name.toString();
                event.names.add(name);
                event.values.add(memberText(member.value));
                if (name == XDalmiranteMessage::C_targetStatus && (member.value.isInt() || member.value.isInt64()))
                {
                    event.hasStatus = true;
                    event.status = (juce::uint32) (juce::int64) member.value;
                }
            }
            events.add(event);
        }
        if (next < 0)
            break;
        start = next + opening.length();
    }
    return true;
}

void XDalmiranteService::XhandleEventText(unsigned long long key, const juce::String& text)
{
    juce::String received = text;
    {
        const juce::ScopedLock guard(pendingLock);
        const auto found = pendingEvents.find(key);
        if (found != pendingEvents.end())
        {
            received = found->second + text;
            pendingEvents.erase(found);
        }
    }
    juce::Array<XDalmiranteEvent> events;
    juce::String error, unfinished;
    if (!XreadEventText(received.toRawUTF8(), received.getNumBytesAsUTF8(), events, error, &unfinished))
    {
        xlog("XDalmiranteService::XHTTPAsyncMessageHandler: invalid sse data format: NOT starting with: "
             + XDalmiranteMessage::C_sseReplyPrefix);
        return;
    }
    if (unfinished.getNumBytesAsUTF8() > C_maximumPendingEventBytes)
        error = "an event longer than " + juce::String((int) C_maximumPendingEventBytes) + " bytes";
    else if (unfinished.isNotEmpty())
    {
        const juce::ScopedLock guard(pendingLock);
        pendingEvents[key] = unfinished;
    }
    for (auto& event : events)
    {
        bool statusNoted = false;
        for (int i = 0; i < event.names.size(); ++i)
        {
            juce::String name = event.names[i];
            juce::String value = event.values[i];
            if (startsWithAny(name, { &XDalmiranteMessage::C_targetAWDSPPrefix, &XDalmiranteMessage::C_targetXDSPPrefix,
                                      &XDalmiranteMessage::C_targetAppPlugInPrefix,
                                      &XDalmiranteMessage::C_targetRemoteKaltorPrefix }))
                callListeners(listenerLock, dspListeners, [&](XDalmiranteDSPServiceListener& listener) {
                    listener.XDSPDalmiranteDataUpdated((long long) key, name, value);
                });
            else if (startsWithAny(name, { &XDalmiranteMessage::C_targetInternalPrefix,
                                           &XDalmiranteMessage::C_targetDevicePrefix }))
                callListeners(listenerLock, deviceListeners, [&](XDalmiranteDeviceServiceListener& listener) {
                    listener.XDeviceParameterUpdated(key, name, value);
                });
            else if (name.startsWith(XDalmiranteMessage::C_targetStatus))
                statusNoted = true;
        }
        if (statusNoted && event.hasStatus)
        {
            xlog("*** Status flag received :" + juce::String(event.status));
            const unsigned int status = event.status;
            callListeners(listenerLock, deviceListeners,
                          [&](XDalmiranteDeviceServiceListener& listener) { listener.XupdateDeviceStatus(key, status); });
        }
    }
    if (error.isNotEmpty())
        xlog("XDalmiranteService::XHTTPAsyncMessageHandler: invalid data format: " + error);
}

void XDalmiranteService::XURLCompleted(int, unsigned long long, juce::String, bool, int, bool&, juce::String)
{
    xlog("XDalmiranteService::XURLCompleted: Error unexpected call to XURLCompleted method for XDalmiranteService.");
}

void XDalmiranteService::XHTTPAsyncMessageHandler(int, unsigned long long deviceKey, int, juce::String data)
{
    XhandleEventText(deviceKey, data);
}

// ------------------------------------------------------------------------------------------------ service thread

void XDalmiranteService::XupdateDiscoveredService(const XDalmiranteServiceEntry& entry)
{
    const juce::ScopedLock guard(discoveryLock);
    for (auto& known : discoveryList)
        if (known.description == entry.description)
        {
            known = entry;
            announced.signal();
            return;
        }
    discoveryList.add(entry);
    announced.signal();
}

bool XDalmiranteService::xhasFreshAnnouncement(juce::int64 now)
{
    const juce::ScopedLock guard(discoveryLock);
    for (const auto& entry : discoveryList)
        if (entry.lastSeen > now - C_seenWithinMilliseconds)
            return true;
    return false;
}

void XDalmiranteService::xsendDeviceInfoRequest(unsigned long long key, const juce::String& address)
{
    juce::String url;
    const auto entry = xrequestConnection(key, address, XDalmiranteMessage::C_deviceInfoCommand,
                                          "XsendDeviceInfoRequest", url);
    if (entry == nullptr)
        return;
    int status = 0;
    const juce::String body = entry->connection->XsendURLRequest(url, C_httpGetCmd, C_httpHeader, {}, status);
    if (status != 200)
        return;
    xlog("DeviceInfo returned:\n" + body);
    XreadDeviceInfoReply(body);
}

bool XDalmiranteService::XreadDeviceInfoReply(const juce::String& body)
{
    juce::var parsed;
    const juce::Result result = XUtility::XparseJSON(XUtility::XunescapeString(body), parsed);
    if (result.failed())
    {
        xlog("XDalmiranteService::xhandleDeviceInfoReplyMessage: invalid data format: " + result.getErrorMessage());
        return false;
    }
    // Each member of "/system/device.info" selects a field of a fresh device record by its target
    // number (C_systemTargetHashMap). The protocol's table of target names is not part of this
    // system and the map is empty: no member sets a field, the record never gets a device key and
    // an address, and so no record is reported to the listeners.
    return true;
}

void XDalmiranteService::xrunPass(juce::int64 now)
{
    const juce::ScopedLock guard(serviceLock);
    if (!threadShouldExit())
    {
        const juce::ScopedLock discovery(discoveryLock);
        C_detectedServiceList = discoveryList;
    }
    for (const auto& entry : C_detectedServiceList)
    {
        if (stopRequested)
            break;
        if (entry.lastSeen <= now - C_seenWithinMilliseconds)
            continue;
        // The description: a prefix, "-", the MAC address (17 characters), one separator and the
        // device's address.
        const int dash = entry.description.indexOfChar('-');
        unsigned char mac[6];
        if (dash < 0 || !XUtility::XconvertStringToMacAddress(entry.description.substring(dash + 1, dash + 18), mac))
            continue;
        const unsigned long long key = XDeviceID::XdeviceIDFromMac(mac);
        const juce::String address = entry.description.substring(dash + 19);

        callListeners(listenerLock, deviceListeners, [&](XDalmiranteDeviceServiceListener& listener) {
            bool flag = false;
            listener.XDeviceHeartBeatReceived(key, flag);
        });
        bool started = false;
        if (xcheckSSEClientConnection(key, address, started) && started)
            xsendDeviceInfoRequest(key, address);
        callListeners(listenerLock, deviceListeners,
                      [&](XDalmiranteDeviceServiceListener& listener) { listener.XupdateDeviceOnlineCount(key); });
    }
}

void XDalmiranteService::xrun()
{
    stopRequested = false;
    bool woken = false;
    while (!threadShouldExit() && !stopRequested)
    {
        if (!woken && !xhasFreshAnnouncement(juce::Time::currentTimeMillis()))
        {
            // No device announced lately: nothing for a pass until one is, which wakes the thread
            // for a pass at once.
            announced.wait(-1);
            woken = true;
            continue;
        }
        if (!woken && !xpause(C_passMilliseconds))
            break;
        woken = false;
        if (threadShouldExit() || stopRequested)
            break;
        try
        {
            xrunPass(juce::Time::currentTimeMillis());
        }
        catch (const std::exception&)
        {
            xlog("XDalmiranteService->run: Exception detected! Skipping...");
        }
    }
}
