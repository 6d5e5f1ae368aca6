// The Dormek value proxy: the main road of a touch on a Kaltor or Brivanta parameter. Writes and
// reads run on pooled workers under the proxy's send lock; subscriptions on the message thread.
#include "proxy/XDSPDormekProxy.h"

#include "proxy/XBrivantaDeviceProxyManager.h"
#include "net/XBrivantaService.h"
#include "ids/XDSPDormekParameterID.h"
#include "proxy/XDSPProxyManager.h"
#include "proxy/XDalmiranteDeviceProxyManager.h"
#include "net/XDalmiranteService.h"
#include "ids/XDeviceID.h"
#include "proxy/XKaltorDeviceProxyManager.h"
#include "net/XKaltorMessage.h"
#include "net/XKaltorService.h"
#include "net/XRequestOutcome.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

XDSPDormekProxy::XDSPDormekProxy() = default;

XDSPDormekProxy::~XDSPDormekProxy() = default;

XDSPDormekParameterID* XDSPDormekProxy::XgetDormekParameterID() const
{
    return dynamic_cast<XDSPDormekParameterID*>(parameterID.get());
}

bool XDSPDormekProxy::XisSubscribable(XDSPDormekParameterID* id)
{
    if (id == nullptr || id->dspType != DORMEK_DSP_TYPE_KALTOR)
        return false;
    const auto modType = id->XgetDSPModType();
    return modType == 1 || modType == 9;
}

bool XDSPDormekProxy::XisSubscribable() const
{
    return XisSubscribable(XgetDormekParameterID());
}

void XDSPDormekProxy::XinitializeDSPProxyObject(XDSPParameterID* id)
{
    XDSPProxy::XinitializeDSPProxyObject(id);
    auto* dormek = xadoptIdentityCopy<XDSPDormekParameterID>(id);
    if (dormek == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPDormekProxy->XinitializeDSPProxyObject: Invalid DSP Parameter.");
        return;
    }
    dormek->XupdateDormekControlString();
    dormek->XgenerateProxyKey();
    // Every wire form with a read of one control checks what its device tells after a write.
    const auto process = dormek->processType;
    checksByRead = dormek->dspType == DORMEK_DSP_TYPE_BRIVANTA
                   || (dormek->dspType == DORMEK_DSP_TYPE_KALTOR
                       && (process == KALTOR_PROCESS_DSP || process == KALTOR_PROCESS_CTL
                           || process == KALTOR_PROCESS_DSP_BINARY))
                   || (dormek->dspType == DORMEK_DSP_TYPE_DALMIRANTE && process == KALTOR_PROCESS_DSP);
    xsetDeviceIDCache(nullptr);
    XgetDeviceIDCache();
    // The table is filled at start-up before any panel is loaded and only read afterwards.
    valueDataType = XDSPProxyManager::XgetInstance()->XgetParamDataType(dormek->XgetModuleDefinitionName(),
                                                                       dormek->XgetDSPParamID());
}

// ------------------------------------------------------------------------------ device identity

namespace
{
/** A copy of the identity of the device proxy that the manager holds under key (null when none),
    taken under the identity lock while the proxy is held against removal. */
std::shared_ptr<XDeviceID> copyIdentityFrom(XDeviceProxyManager* manager, long long key)
{
    if (manager == nullptr)
        return nullptr;
    auto* proxy = manager->XholdDeviceProxy(key);
    if (proxy == nullptr)
        return nullptr;
    std::shared_ptr<XDeviceID> copy(proxy->XcopyDeviceID().release());
    proxy->XreleaseAfterCommand();
    return copy;
}
} // namespace

std::shared_ptr<XDeviceID> XDSPDormekProxy::XfindDeviceID(long long deviceKey)
{
    auto copy = copyIdentityFrom(XBrivantaDeviceProxyManager::XgetInstance(), deviceKey);
    if (copy == nullptr)
        copy = copyIdentityFrom(XKaltorDeviceProxyManager::XgetInstance(), deviceKey);
    if (copy == nullptr) // DSP type 2: the device is a Dalmirante processor
        copy.reset(XDalmiranteDeviceProxyManager::XgetInstance()->XcopyDeviceIdentity(deviceKey).release());
    return copy;
}

bool XDSPDormekProxy::XisDeviceOnline(long long deviceKey)
{
    for (XDeviceProxyManager* manager : { (XDeviceProxyManager*) XBrivantaDeviceProxyManager::XgetInstance(),
                                          (XDeviceProxyManager*) XKaltorDeviceProxyManager::XgetInstance() })
    {
        if (manager == nullptr)
            continue;
        if (auto* proxy = manager->XholdDeviceProxy(deviceKey))
        {
            const bool online = proxy->XisProxyOnline();
            proxy->XreleaseAfterCommand();
            return online;
        }
    }
    return false;
}

XDeviceID* XDSPDormekProxy::XgetDeviceIDCache()
{
    return xcachedDeviceID([this]() -> std::shared_ptr<XDeviceID> {
        auto* id = XgetDormekParameterID();
        return id != nullptr ? XfindDeviceID((long long) id->XgetDevicePhysicalID()) : nullptr;
    });
}

std::shared_ptr<XDeviceID> XDSPDormekProxy::xresolveDevice()
{
    // A fresh copy of the device's identity for every exchange: the device may have changed its
    // address. It also becomes the cache.
    auto* id = XgetDormekParameterID();
    if (id == nullptr)
        return nullptr;
    auto device = XfindDeviceID((long long) id->XgetDevicePhysicalID());
    if (device != nullptr)
        xsetDeviceIDCache(device);
    return device;
}

void XDSPDormekProxy::XclearDeviceIDCache()
{
    xsetDeviceIDCache(nullptr);
}

// ------------------------------------------------------------------------------ write

bool XDSPDormekProxy::xDSPWrite()
{
    return xrunWrites(sendLock, [this](const juce::var& value) {
        auto* id = XgetDormekParameterID();
        if (id == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XDSPDormekProxy->xDSPWrite: Null device ID object or Null parameter ID.");
            return C_writeRefused;
        }
        auto device = xresolveDevice();
        if (device == nullptr)
        {
            // A Kaltor or Brivanta device not known (yet, or no more) has the value once its proxy
            // comes online; no Dalmirante device proxy is ever made, so that write goes nowhere.
            const bool unreached = id->dspType != DORMEK_DSP_TYPE_DALMIRANTE;
            xlogSendFailure("XDSPDormekProxy->xDSPWrite: Null device ID object or Null parameter ID.", unreached);
            return unreached ? C_writeUnreached : C_writeRefused;
        }
        return xsendWrite(device.get(), id, value);
    }, [this](const juce::var& value) {
        // The value text of the frame, as xsendWrite gives it.
        auto* id = XgetDormekParameterID();
        if (id != nullptr && id->dspType == DORMEK_DSP_TYPE_DALMIRANTE)
            return value.toString();
        return id != nullptr && id->dspType == DORMEK_DSP_TYPE_KALTOR && id->processType != KALTOR_PROCESS_DSP
                   ? XUtility::XconvertVarDataValueToString(value, valueDataType)
                   : juce::String((int) value);
    });
}

XDSPProxy::XWriteOutcome XDSPDormekProxy::xsendWrite(XDeviceID* device, XDSPDormekParameterID* id,
                                                     const juce::var& value)
{
    const char* failure = nullptr;
    // Brivanta and Dalmirante writes fail only when the device was not reached (no reply frame,
    // no transfer); a Kaltor device may answer a Set with a refusal.
    bool unreached = true;
    XRequestOutcome::XbeginRequest();
    switch (id->dspType)
    {
        case DORMEK_DSP_TYPE_DALMIRANTE:
            if (id->processType != KALTOR_PROCESS_DSP)
            {
                failure = "XDSPDormekProxy->xDSPWrite: Invalid processor type. Operation aborted!";
                unreached = false;
                break;
            }
            {
                int status = 0;
                if (!XDalmiranteService::XsendDSPWrite(device, id->controlString, value.toString(), status))
                    failure = "XDSPDormekProxy->xDSPWrite: Error sending Dalmirante DSP write command";
            }
            break;
        case DORMEK_DSP_TYPE_KALTOR:
            switch (id->processType)
            {
                case KALTOR_PROCESS_DSP:
                    if (!XKaltorService::XsendDSPWrite(device, id->controlString, (int) value))
                        failure = "XDSPDormekProxy->xDSPWrite: Error sending Kaltor DSP write command";
                    break;
                case KALTOR_PROCESS_CTL:
                case KALTOR_PROCESS_DSP_BINARY:
                {
                    // The service refuses a text holding CR, ESC or NUL: the write fails cleanly.
                    const auto text = XUtility::XconvertVarDataValueToString(value, valueDataType);
                    if (!XKaltorService::XsendTCPStringCommand(device, DORMEK_KALTOR_CMD_SET_STR, id->controlString,
                                                               text))
                        failure = id->processType == KALTOR_PROCESS_CTL
                                      ? "XDSPDormekProxy->xDSPWrite: Error sending Kaltor CLT write command"
                                      : "XDSPDormekProxy->xDSPWrite: Error sending Kaltor DSP_BIN write command";
                    break;
                }
                default:
                    failure = "XDSPDormekProxy->xDSPWrite: Invalid processor type. Operation aborted!";
                    break;
            }
            unreached = XRequestOutcome::XwasUnreached();
            break;
        case DORMEK_DSP_TYPE_BRIVANTA:
            if (!XBrivantaService::XsendDSPWriteCommand(device, id, (int) value))
                failure = "XDSPDormekProxy->xDSPWrite: Error sending Brivanta DSP write command";
            break;
        default:
            break; // no wire for this type: the write counts as done
    }
    if (failure == nullptr)
        return C_writeSent;
    xlogSendFailure(failure, unreached);
    return unreached ? C_writeUnreached : C_writeRefused;
}

// ------------------------------------------------------------------------------ read

bool XDSPDormekProxy::xDSPRead()
{
    auto* id = XgetDormekParameterID();
    auto device = xresolveDevice();
    if (id == nullptr || device == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPDormekProxy->xDSPRead: Null device ID object or Null parameter ID.");
        return false;
    }
    juce::var value;
    bool read = false;
    {
        const XTurnLock::ScopedLockType sending(sendLock); // its release wakes a write waiting for it
        XRequestOutcome::XclearCutForWrite();
        read = xsendRead(device.get(), id, value);
        // Given up for this proxy's own write before the device answered: the write's answer
        // tells what the device holds, so the read is not asked again after it (unless the
        // write does not go, or is refused). Told before the write can take the send lock.
        if (!read && XRequestOutcome::XwasCutForWrite())
            xleaveReadToWrite();
    }
    if (!read)
        return false;
    xapplyReadValue(value, true);
    return true;
}

bool XDSPDormekProxy::xcheckRead()
{
    auto* id = XgetDormekParameterID();
    if (id == nullptr || id->dspType != DORMEK_DSP_TYPE_DALMIRANTE)
        return xDSPRead();
    // A Dalmirante processor is asked through its own web request, as it tells its values.
    auto device = xresolveDevice();
    if (device == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPDormekProxy->xDSPRead: Null device ID object or Null parameter ID.");
        return false;
    }
    juce::String text;
    bool read = false;
    {
        const XTurnLock::ScopedLockType sending(sendLock);
        int status = 0;
        read = XDalmiranteService::XsendDSPRead(device.get(), id->controlString, text, status);
    }
    if (!read)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPDormekProxy->xDSPRead: Error sending Dalmirante DSP read command");
        return false;
    }
    juce::var value;
    XUtility::XconvertStringToVarDataValue(value, valueDataType, text);
    xapplyReadValue(value, true);
    return true;
}

bool XDSPDormekProxy::xsendRead(XDeviceID* device, XDSPDormekParameterID* id, juce::var& value)
{
    switch (id->dspType)
    {
        case DORMEK_DSP_TYPE_KALTOR:
        case DORMEK_DSP_TYPE_DALMIRANTE:
            switch (id->processType)
            {
                case KALTOR_PROCESS_CTL:
                case KALTOR_PROCESS_DSP_BINARY:
                {
                    juce::String text;
                    if (!XKaltorService::XsendCTLRead(device, id->controlString, id->XgenerateProxyKey(), text))
                    {
                        if (!XRequestOutcome::XwasCutForWrite())
                            XLogger::Xlog(XLOG_ERROR, id->processType == KALTOR_PROCESS_CTL
                                                      ? "XDSPDormekProxy->xDSPRead: Error sending Kaltor CLT read command"
                                                      : "XDSPDormekProxy->xDSPRead: Error sending Kaltor DSP_BIN read "
                                                        "command");
                        return false;
                    }
                    XUtility::XconvertStringToVarDataValue(value, valueDataType, text);
                    return true;
                }
                case KALTOR_PROCESS_DSP:
                    return xsendKaltorDSPRead(device, id, value);
                default:
                    XLogger::Xlog(XLOG_ERROR, "XDSPDormekProxy->xDSPRead: Invalid processor type. Operation aborted!");
                    return false;
            }
        case DORMEK_DSP_TYPE_BRIVANTA:
        {
            int read = 0;
            if (!xsendBrivantaDSPRead(device, id, read))
                return false;
            value = read;
            return true;
        }
        default:
            value = juce::var(); // nothing is read for this type
            return true;
    }
}

bool XDSPDormekProxy::xsendKaltorDSPRead(XDeviceID* device, XDSPDormekParameterID* id, juce::var& value)
{
    int read = 0;
    if (!XKaltorService::XsendDSPRead(device, id->controlString, id->XgenerateProxyKey(), read))
    {
        if (!XRequestOutcome::XwasCutForWrite())
            XLogger::Xlog(XLOG_ERROR, "XDSPDormekProxy->xDSPRead: Error sending Kaltor DSP read command");
        return false;
    }
    value = read;
    return true;
}

bool XDSPDormekProxy::xcanLookAtDevice()
{
    auto* id = XgetDormekParameterID();
    return id != nullptr && id->dspType == DORMEK_DSP_TYPE_KALTOR;
}

bool XDSPDormekProxy::xlookAtDevice()
{
    auto device = xresolveDevice();
    if (device == nullptr)
        return false;
    // Whatever the device says next on any of its connections (a keep-alive reply, an update, a
    // heartbeat) tells that it answers, should this one keep-alive not be answered.
    XKaltorService::XawaitAnswerFrom(device->deviceID);
    return XKaltorService::XcheckDeviceAnswers(device.get());
}

void XDSPDormekProxy::xmakeWayForWrite()
{
    auto* id = XgetDormekParameterID();
    if (id == nullptr || (id->dspType != DORMEK_DSP_TYPE_KALTOR && id->dspType != DORMEK_DSP_TYPE_BRIVANTA))
        return;
    if (auto device = XholdDeviceIDCache())
    {
        if (id->dspType == DORMEK_DSP_TYPE_KALTOR)
            XKaltorService::XmakeWayForWrite(device.get(), id->XgenerateProxyKey());
        else
            XBrivantaService::XmakeWayForWrite(device.get(), id);
    }
}

bool XDSPDormekProxy::xsendBrivantaDSPWrite(XDeviceID* device, XDSPDormekParameterID* id, int value)
{
    return XBrivantaService::XsendDSPWriteCommand(device, id, value);
}

bool XDSPDormekProxy::xsendBrivantaDSPRead(XDeviceID* device, XDSPDormekParameterID* id, int& value)
{
    if (XBrivantaService::XsendDSPReadCommand(device, id, value))
        return true;
    if (!XRequestOutcome::XwasCutForWrite())
        XLogger::Xlog(XLOG_ERROR, "XDSPDormekProxy->xDSPRead: Error sending Brivanta DSP read command");
    return false;
}

// ------------------------------------------------------------------------------ command texts

void XDSPDormekProxy::XobtainDSPWriteCommandString(juce::var value, juce::String& text)
{
    auto* id = XgetDormekParameterID();
    auto device = XholdDeviceIDCache();
    if (id == nullptr || device == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XDSPDormekProxy->XobtainDSPWriteCommandString: Null device ID object or Null parameter ID.");
        text = {};
        return;
    }
    if (id->dspType == DORMEK_DSP_TYPE_KALTOR || id->dspType == DORMEK_DSP_TYPE_DALMIRANTE)
        XKaltorService::XobtainDSPWriteCommandString(device.get(), id->controlString, (int) value, text);
    else if (id->dspType == DORMEK_DSP_TYPE_BRIVANTA)
        text = XBrivantaService::XobtainDSPCommandText(device.get(), id, true, (int) value);
}

void XDSPDormekProxy::XobtainDSPReadCommandString(juce::String& text)
{
    auto* id = XgetDormekParameterID();
    auto device = XholdDeviceIDCache();
    if (id == nullptr || device == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XDSPDormekProxy->XobtainDSPReadCommandString: Null device ID object or Null parameter ID.");
        text = {};
        return;
    }
    if (id->dspType == DORMEK_DSP_TYPE_KALTOR || id->dspType == DORMEK_DSP_TYPE_DALMIRANTE)
        XKaltorService::XobtainDSPReadCommandString(device.get(), id->controlString, text);
    else if (id->dspType == DORMEK_DSP_TYPE_BRIVANTA)
        text = XBrivantaService::XobtainDSPCommandText(device.get(), id, false, 0);
}

// ------------------------------------------------------------------------------ subscriptions

void XDSPDormekProxy::XaddSubscriptionListener(XDSPDormekProxyListener* listener)
{
    const juce::ScopedLock sl(listenerLock);
    subscriptionListeners.addIfNotAlreadyThere(listener);
}

void XDSPDormekProxy::XremoveSubscriptionListener(XDSPDormekProxyListener* listener)
{
    const juce::ScopedLock sl(listenerLock);
    const int index = subscriptionListeners.indexOf(listener);
    if (index >= 0)
        subscriptionListeners.remove(index);
}

bool XDSPDormekProxy::XhasSubscriptionListener(XDSPDormekProxyListener* listener) const
{
    const juce::ScopedLock sl(listenerLock);
    return subscriptionListeners.contains(listener);
}

void XDSPDormekProxy::xnotifySubscription(bool subscribed)
{
    auto* id = XgetDormekParameterID();
    if (id == nullptr)
        return;
    // The message goes out on the manager's sender thread: no network work on the message thread.
    if (auto device = XholdDeviceIDCache())
        XDSPProxyManager::XgetInstance()->XqueueSubscriptionMessage(device, juce::StringArray(id->controlString),
                                                                     subscribed);
    juce::Array<XDSPDormekProxyListener*> listeners;
    {
        const juce::ScopedLock sl(listenerLock);
        listeners = subscriptionListeners;
    }
    const auto deviceKey = (unsigned long long) id->XgetDevicePhysicalID();
    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked(i)->XDSPSubscriptionStateChangedHandler(deviceKey, id->controlString, subscribed);
}

void XDSPDormekProxy::XincreaseSubscriptionCount()
{
    if (subscriptionCount++ == 0)
        xnotifySubscription(true);
}

void XDSPDormekProxy::XdecreaseSubscriptionCount()
{
    if (subscriptionCount.load() <= 0)
        return;
    if (--subscriptionCount == 0)
        xnotifySubscription(false);
}
