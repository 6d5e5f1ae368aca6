/*
 * Carries parameter values between a proxy and its Dalmirante device through XDalmiranteService.
 * Initialisation copies the parameter identity first, because the device lookup takes its key from
 * that copy. Writes and reads then hold the cached device identity and take sendLock, so the
 * requests of one proxy do not overlap. A value that was read enters the proxy through
 * xapplyReadValue. The local variant shares the initialisation but completes its writes and reads
 * without the service.
 */
#include "proxy/XDSPDalmiranteProxy.h"

#include "ids/XDSPDalmiranteParameterID.h"
#include "proxy/XDalmiranteDeviceProxyManager.h"
#include "net/XDalmiranteService.h"
#include "core/XLogger.h"

namespace
{
void xlog(const char* text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}
} // namespace

XDSPDalmiranteProxy::XDSPDalmiranteProxy() = default;
XDSPDalmiranteProxy::~XDSPDalmiranteProxy() = default;

// Gives null both for a missing identity and for one of another class, so callers need a single
// check for the two cases.
XDSPDalmiranteParameterID* XDSPDalmiranteProxy::XgetDalmiranteParameterID() const
{
    return dynamic_cast<XDSPDalmiranteParameterID*>(parameterID.get());
}

void XDSPDalmiranteProxy::XinitializeDSPProxyObject(XDSPParameterID* id)
{
    XDSPProxy::XinitializeDSPProxyObject(id);
    xadoptIdentity<XDSPDalmiranteParameterID>(id, "XDSPDalmiranteProxy->XinitializeDSPProxyObject: Invalid DSP Parameter.");
    checksByRead = true;
}

// The template body is visible only in this source file, so instantiations have to be made here;
// both proxy classes do so in their initialisation.
template <class TIdentity>
void XDSPDalmiranteProxy::xadoptIdentity(XDSPParameterID* id, const char* refusal)
{
    if (xadoptIdentityCopy<TIdentity>(id) == nullptr)
    {
        xlog(refusal);
        return;
    }
    // Called to fill the cache early; the result is ignored because a device without a proxy is no
    // error at this point.
    XgetDeviceIDCache();
}

XDeviceID* XDSPDalmiranteProxy::XgetDeviceIDCache()
{
    return xcachedDeviceID([this]() -> std::shared_ptr<XDeviceID> {
        auto* id = XgetDalmiranteParameterID();
        if (id == nullptr)
            return nullptr;
        // The manager hands over a copy, so the cache does not point into an identity owned by the
        // device proxy.
        return XDalmiranteDeviceProxyManager::XgetInstance()->XcopyDeviceIdentity((long long) id->XgetDevicePhysicalID());
    });
}

void XDSPDalmiranteProxy::XclearDeviceIDCache()
{
    xsetDeviceIDCache(nullptr);
}

void XDSPDalmiranteProxy::XobtainDSPWriteCommandString(juce::var, juce::String& text)
{
    if (XgetDalmiranteParameterID() == nullptr || XholdDeviceIDCache() == nullptr)
    {
        xlog("XDSPDalmiranteProxy->XobtainDSPWriteCommandString: Null device ID object or Null parameter ID.");
        text = {};
    }
}

void XDSPDalmiranteProxy::XobtainDSPReadCommandString(juce::String& text)
{
    if (XgetDalmiranteParameterID() == nullptr || XholdDeviceIDCache() == nullptr)
    {
        xlog("XDSPDalmiranteProxy->XobtainDSPReadCommandString: Null device ID object or Null parameter ID.");
        text = {};
    }
}

bool XDSPDalmiranteProxy::xDSPWrite()
{
    // The first function sends one value and reports the outcome, the second gives the text of a
    // value. Both use value.toString(), and they have to stay alike so that the text matches what
    // is sent.
    return xrunWrites(sendLock, [this](const juce::var& value) {
        auto* id = XgetDalmiranteParameterID();
        if (id == nullptr)
        {
            xlog("XDSPDalmiranteProxy->xDSPWrite: Null device ID object or Null parameter ID.");
            return C_writeRefused;
        }
        // Held in a local for the whole request, so that clearing the cache meanwhile does not
        // destroy the identity in use.
        const auto device = XholdDeviceIDCache();
        if (device == nullptr)
        {
            // No device to wait for: the device's values show again.
            xlog("XDSPDalmiranteProxy->xDSPWrite: Null device ID object or Null parameter ID.");
            return C_writeRefused;
        }
        int status = 0;
        if (XDalmiranteService::XsendDSPWrite(device.get(), id->controlString, value.toString(), status))
            return C_writeSent;
        // The request fails only when it was not performed (the device's own status is not read).
        xlogSendFailure("XDSPDalmiranteProxy->xDSPWrite: Error sending Dalmirante DSP write command", true);
        return C_writeUnreached;
    }, [](const juce::var& value) { return value.toString(); });
}

bool XDSPDalmiranteProxy::xDSPRead()
{
    auto* id = XgetDalmiranteParameterID();
    const auto device = id != nullptr ? XholdDeviceIDCache() : nullptr;
    // This one check covers a missing identity too, since device is then null; id can be used
    // freely below.
    if (device == nullptr)
    {
        xlog("XDSPDalmiranteProxy->xDSPRead: Null device ID object or Null parameter ID.");
        return false;
    }
    juce::String valueText;
    bool read;
    {
        // The block limits the lock to the request itself. It is released before the value is
        // applied, so a waiting write can go ahead.
        const XTurnLock::ScopedLockType guard(sendLock);
        int status = 0;
        read = XDalmiranteService::XsendDSPRead(device.get(), id->controlString, valueText, status);
    }
    if (!read)
    {
        xlog("XDSPDalmiranteProxy->xDSPRead: Error sending Dalmirante DSP read command");
        return false;
    }
    // The value stays text: a reply of -12.5 is passed on as that string, not as a number. A
    // failed read returns earlier and applies nothing.
    juce::var value(valueText);
    xapplyReadValue(value, true);
    return true;
}

// ------------------------------------------------------------------------------------------------ local proxy

XDSPDalmiranteLocalProxy::XDSPDalmiranteLocalProxy() = default;
XDSPDalmiranteLocalProxy::~XDSPDalmiranteLocalProxy() = default;

void XDSPDalmiranteLocalProxy::XinitializeDSPProxyObject(XDSPParameterID* id)
{
    XDSPDalmiranteProxy::XinitializeDSPProxyObject(id);
    xadoptIdentity<XDSPDalmiranteLocalParameterID>(
        id, "XDSPDalmiranteLocalProxy->XinitializeDSPProxyObject: Invalid DSP Parameter.");
    // Has to follow the inherited initialisation, which sets the flag to true.
    checksByRead = false; // no device: nothing is told
}

bool XDSPDalmiranteLocalProxy::xDSPWrite()
{
    xfinishWritesWithoutWire(); // the held value is the value
    return true;
}

bool XDSPDalmiranteLocalProxy::xDSPRead()
{
    return true;
}

// Reports true although the argument is neither read nor changed, so the caller sees no failure.
bool XDSPDalmiranteLocalProxy::XupdateUIObject(juce::var&)
{
    return true;
}
