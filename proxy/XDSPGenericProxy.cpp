// The generic value proxy: generic-protocol writes and reads through the generic DSP service, with
// the current values of the write message's proxy fields, and Lua-driver writes through the
// installed driver writer. Writes and reads run on pooled workers under the proxy's send lock.
#include "proxy/XDSPGenericProxy.h"

#include "ids/XDSPGenericParameterID.h"
#include "proxy/XDSPProxyManager.h"
#include "object/XDefinitionLibraryManager.h"
#include "net/XGenericDSPService.h"
#include "net/XRequestOutcome.h"
#include "ids/XGenericMessage.h"
#include "object/XGenericProtocolDefinition.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

std::atomic<XLuaDeviceDriverWriter*> XDSPGenericProxy::C_luaDeviceDriverWriter { nullptr };

XDSPGenericProxy::XDSPGenericProxy() = default;

XDSPGenericProxy::~XDSPGenericProxy() = default;

XDSPGenericParameterID* XDSPGenericProxy::XgetGenericParameterID() const
{
    return dynamic_cast<XDSPGenericParameterID*>(parameterID.get());
}

void XDSPGenericProxy::XsetLuaDeviceDriverWriter(XLuaDeviceDriverWriter* writer)
{
    C_luaDeviceDriverWriter = writer;
}

XLuaDeviceDriverWriter* XDSPGenericProxy::XgetLuaDeviceDriverWriter()
{
    return C_luaDeviceDriverWriter.load();
}

juce::uint32 XDSPGenericProxy::XaddressNumber(const juce::String& ipAddress)
{
    unsigned char address[4] = { 0, 0, 0, 0 };
    if (!XUtility::XconvertStringToIPAddress(ipAddress, address))
        return 0;
    return ((juce::uint32) address[0] << 24) | ((juce::uint32) address[1] << 16) | ((juce::uint32) address[2] << 8)
           | (juce::uint32) address[3];
}

void XDSPGenericProxy::XinitializeDSPProxyObject(XDSPParameterID* id)
{
    XDSPProxy::XinitializeDSPProxyObject(id);
    {
        const juce::ScopedLock sl(protocolLock);
        auto* adopted = xadoptIdentityCopy<XDSPGenericParameterID>(id);
        if (adopted == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XDSPGenericProxy->XinitializeDSPProxyObject: Invalid DSP Generic Parameter.");
            return;
        }
        protocolDefinitionID = (int) adopted->protocol;
    }
    XreInitializeGenericProtocolDescription();
}

XDeviceID* XDSPGenericProxy::XgetDeviceIDCache()
{
    return nullptr;
}

void XDSPGenericProxy::XclearDeviceIDCache()
{
    xsetDeviceIDCache(nullptr);
}

int XDSPGenericProxy::XgetDynamicValueCount() const
{
    const juce::ScopedLock sl(protocolLock);
    return (int) dynamicValues.size();
}

// ------------------------------------------------------------------------------ protocol

void XDSPGenericProxy::XreInitializeGenericProtocolDescription()
{
    {
        const juce::ScopedLock sl(protocolLock);
        auto* id = XgetGenericParameterID();
        if (id == nullptr)
            return;
        auto* definition = XisGenericProtocolID(protocolDefinitionID)
                               ? XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) protocolDefinitionID)
                               : nullptr;
        auto* protocol = dynamic_cast<XGenericProtocolDefinition*>(definition);
        if (protocol != nullptr)
        {
            protocolDefinition = protocol;
            protocolDescription = &protocol->description;
            auto messageOf = [&](unsigned int messageID, XGenericMessageDescription*& message) {
                if ((int) messageID <= 0)
                    return; // left as it was
                auto found = protocolDescription->messageMap.find((int) messageID);
                message = found != protocolDescription->messageMap.end() ? found->second.get() : nullptr;
            };
            messageOf(id->writeMsgID, writeMessage);
            messageOf(id->writeReplyID, writeReplyMessage);
            messageOf(id->readMsgID, readMessage);
            messageOf(id->readReplyID, readReplyMessage);
            if (writeMessage != nullptr && !writeMessage->proxyFieldList.isEmpty())
                xbuildDynamicLists();
            luaDriverDefinition = nullptr;
            // A TCP read with a reply gives this control's value on the reading thread; a UDP
            // reply comes when it comes, told like any other value.
            checksByRead = readMessage != nullptr && readReplyMessage != nullptr
                           && protocolDescription->transport == DORMEK_CONTROL_TRANSPORT_TCP;
        }
        else
        {
            xcleanupDynamicValues();
            protocolDefinition = nullptr;
            protocolDescription = nullptr;
            writeMessage = writeReplyMessage = readMessage = readReplyMessage = nullptr;
            checksByRead = false; // a Lua driver's parameter is not read
            luaDriverDefinition =
                XisLuaDriverID(protocolDefinitionID)
                    ? XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) protocolDefinitionID)
                    : nullptr;
        }
    }
    // A generic proxy counts as having a value once its protocol has been resolved.
    XmarkHasValue();
}

void XDSPGenericProxy::xcleanupDynamicValues()
{
    dynamicIDs.clear();
    dynamicValues.clear();
    hasDynamicLists = false;
}

void XDSPGenericProxy::xbuildDynamicLists()
{
    xcleanupDynamicValues();
    hasDynamicLists = true;
    auto* id = XgetGenericParameterID();
    for (auto* field : writeMessage->proxyFieldList)
    {
        auto dynamic = std::make_unique<XDSPGenericParameterID>();
        dynamic->XcopyFromIDObject(id);
        if (auto* references = field->proxyFieldDescription.get())
            for (int i = 0; i < references->XgetNumEntries(); ++i)
            {
                const auto& bytes = references->valueList.getReference(i);
                XGenericMessage::XreplaceParamIDKeyAttribute(dynamic.get(), references->dataTypeList[i],
                                                             references->keyNumList[i],
                                                             static_cast<const unsigned char*>(bytes.getData()),
                                                             (unsigned int) bytes.getSize());
            }
        dynamic->XregenerateProxyKey();
        dynamicIDs.push_back(std::move(dynamic));
        dynamicValues.push_back(std::make_unique<juce::var>());
    }
}

XDSPGenericProxy::XProtocolSnapshot XDSPGenericProxy::xtakeSnapshot()
{
    XProtocolSnapshot snapshot;
    const juce::ScopedLock sl(protocolLock);
    snapshot.description = protocolDescription;
    snapshot.writeMessage = writeMessage;
    snapshot.writeReplyMessage = writeReplyMessage;
    snapshot.readMessage = readMessage;
    snapshot.readReplyMessage = readReplyMessage;
    snapshot.hasDynamicLists = hasDynamicLists;
    for (size_t i = 0; i < dynamicIDs.size(); ++i)
    {
        auto copy = std::make_unique<XDSPGenericParameterID>();
        copy->XcopyFromIDObject(dynamicIDs[i].get());
        snapshot.dynamicIDs.push_back(std::move(copy));
        snapshot.dynamicValues.push_back(*dynamicValues[i]);
    }
    return snapshot;
}

void XDSPGenericProxy::xrefreshDynamicValues(XProtocolSnapshot& snapshot)
{
    auto* manager = XDSPProxyManager::XgetInstance();
    auto* id = XgetGenericParameterID();
    for (size_t i = 0; i < snapshot.dynamicIDs.size(); ++i)
    {
        // Held while its value is copied, so that a cleanup pass meanwhile cannot delete it.
        auto* other = manager->XholdDSPProxyForRead((long long) id->XgetDevicePhysicalID(), snapshot.dynamicIDs[i].get());
        if (other == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "Cannot obtain dynamic DSP Proxy for the following proxy object");
            continue;
        }
        snapshot.dynamicValues[i] = other->XgetCachedValue();
        other->XreleaseAfterCommand();
    }
    const juce::ScopedLock sl(protocolLock);
    if (dynamicValues.size() == snapshot.dynamicValues.size())
        for (size_t i = 0; i < dynamicValues.size(); ++i)
            *dynamicValues[i] = snapshot.dynamicValues[i];
}

bool XDSPGenericProxy::xsend(const XProtocolSnapshot& snapshot, XGenericMessageDescription* message,
                             XGenericMessageDescription* reply, const juce::var& value, const char* udpFailure,
                             const char* tcpFailure, bool& sentSomething)
{
    sentSomething = false;
    juce::Array<juce::var*> proxyValues;
    std::vector<juce::var> values(snapshot.dynamicValues);
    for (auto& v : values)
        proxyValues.add(&v);
    auto* id = XgetGenericParameterID();
    auto* list = snapshot.hasDynamicLists ? &proxyValues : nullptr;
    if (snapshot.description->transport == DORMEK_CONTROL_TRANSPORT_UDP)
    {
        sentSomething = true;
        if (XGenericDSPService::XsendDSPUDPCommand(snapshot.description, message, id, list, value))
            return true;
        XLogger::Xlog(XLOG_ERROR, udpFailure);
        return false;
    }
    if (snapshot.description->transport == DORMEK_CONTROL_TRANSPORT_TCP)
    {
        sentSomething = true;
        if (XGenericDSPService::XsendDSPTCPCommand(snapshot.description, message, reply, id, list, value))
            return true;
        XLogger::Xlog(XLOG_ERROR, tcpFailure);
        return false;
    }
    return true; // another transport: nothing is sent
}

// ------------------------------------------------------------------------------ write

bool XDSPGenericProxy::xDSPWrite()
{
    return xrunWrites(sendLock, [this](const juce::var& value) {
        auto* id = XgetGenericParameterID();
        if (id == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XDSPGenericProxy->xDSPWrite: Null parameter ID.");
            return C_writeRefused;
        }
        const int protocolID = protocolDefinitionID;
        auto snapshot = xtakeSnapshot();
        if (XisGenericProtocolID(protocolID))
        {
            if (snapshot.description == nullptr)
            {
                XLogger::Xlog(XLOG_ERROR, "XDSPGenericProxy->xDSPWrite: Invalid protocol.");
                return C_writeRefused;
            }
            if (snapshot.writeMessage == nullptr)
                return C_writeRefused; // nothing to send for this parameter
            xrefreshDynamicValues(snapshot);
            bool sentSomething = false;
            XRequestOutcome::XbeginRequest();
            const bool sent =
                xsend(snapshot, snapshot.writeMessage, snapshot.writeReplyMessage, value,
                      "XDSPGenericProxy->xDSPWrite: Error sending Generic DSP UDP write command",
                      "XDSPGenericProxy->xDSPWrite: Error sending Generic DSP TCP write command", sentSomething);
            if (sent && sentSomething)
                return C_writeSent;
            // An unknown transport sent nothing; a device that was not reached is owed the value,
            // unless bytes of the frame went (part of it, or all of it with its reply missing): a
            // generic string may count or toggle on the device, and is never sent twice.
            return !sent && XRequestOutcome::XwasUnreached() && !XRequestOutcome::XmayHaveReached() ? C_writeUnreached
                                                                                                     : C_writeRefused;
        }
        if (XisLuaDriverID(protocolID))
        {
            // The driver keeps its own connection and state: a write it was handed is its own. With
            // no driver for the address nothing was sent, and the driver's values show again.
            bool called = false;
            xsendLuaWrite(id, value, called);
            return called ? C_writeSent : C_writeRefused;
        }
        return C_writeRefused;
    }, [](const juce::var& value) { return value.toString(); });
}

bool XDSPGenericProxy::xsendLuaWrite(XDSPGenericParameterID* id, const juce::var& value, bool& called)
{
    called = false;
    auto* writer = C_luaDeviceDriverWriter.load();
    if (writer == nullptr)
        return true; // the Lua runtime is not running: nothing is sent
    juce::String first;
    if (!id->XreadKeyAttr(0, first))
        first = {};
    called = writer->XcallLuaUIUpdatedCallback(XaddressNumber(id->deviceIP), first, value.toString());
    return true;
}

// ------------------------------------------------------------------------------ read

bool XDSPGenericProxy::xDSPRead()
{
    if (XisLuaDriverID(protocolDefinitionID))
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPGenericProxy->xDSPRead: Does not support DSP read for Lua Driver parameters");
        return false;
    }
    auto snapshot = xtakeSnapshot();
    // A protocol missing from the library is reported before the missing read message it implies.
    if (XisGenericProtocolID(protocolDefinitionID) && snapshot.description == nullptr
        && XgetGenericParameterID() != nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPGenericProxy->xDSPRead: Invalid protocol.");
        return false;
    }
    if (snapshot.readMessage == nullptr)
        return true;
    if (XgetGenericParameterID() == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPGenericProxy->xDSPRead: Null parameter ID.");
        return false;
    }
    if (snapshot.description == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPGenericProxy->xDSPRead: Invalid protocol.");
        return false;
    }
    // The reply's value reaches this proxy through the service's listeners (the manager); the
    // scratch value, state and flags stay as they are.
    const juce::var scratch;
    const XTurnLock::ScopedLockType sending(sendLock);
    bool sentSomething = false;
    return xsend(snapshot, snapshot.readMessage, snapshot.readReplyMessage, scratch,
                 "XDSPGenericProxy->xDSPRead: Error sending Generic DSP UDP read command",
                 "XDSPGenericProxy->xDSPRead: Error sending Generic DSP TCP read command", sentSomething);
}
