#pragma once
// The value proxy of a parameter of another maker's device reached through a generic protocol
// described in XML (protocol definitions 2000000 to 3999999) or through a Lua device driver
// (4000000 to 5999999). A generic write goes out through the generic DSP service with the current
// values of the write message's proxy fields (other parameters' proxies); a Lua write calls the
// driver's LuaUIUpdatedCallback through the installed XLuaDeviceDriverWriter. Created and owned by
// XDSPProxyManager; writes and reads on pooled workers.

#include <atomic>
#include <memory>
#include <vector>

#include "proxy/XDSPProxy.h"
#include "proxy/XLuaDeviceDriverListener.h"

class XDSPGenericParameterID;
class XGenericProtocolDescription;
class XGenericMessageDescription;
class XObjectDefinition;

class XDSPGenericProxy : public XDSPProxy
{
public:
    XDSPGenericProxy();
    /** Drops the dynamic lists, then the value-proxy part. */
    ~XDSPGenericProxy() override;

    /** Use count 0; copies an XDSPGenericParameterID (logs any other), takes its protocol and
        resolves it. */
    void XinitializeDSPProxyObject(XDSPParameterID* id) override;
    /** Always null: generic parameters have no device identity record. */
    XDeviceID* XgetDeviceIDCache() override;
    void XclearDeviceIDCache() override;
    bool xDSPWrite() override;
    bool xDSPRead() override;

    /** Resolves the protocol description, the four messages and the dynamic lists again from the
        current definition library; marks the proxy as having a value. Called at initialisation and,
        under the manager's lock, after the main component reloaded the generic definitions. */
    void XreInitializeGenericProtocolDescription();
    /** Deletes every dynamic identity and value. */
    void xcleanupDynamicValues();

    XDSPGenericParameterID* XgetGenericParameterID() const;
    int XgetProtocolDefinitionID() const { return protocolDefinitionID; }
    /** Number of the write message's proxy fields (dynamic values). */
    int XgetDynamicValueCount() const;

    /** Installs (or with null removes) the Lua driver runtime's writer. Any thread. */
    static void XsetLuaDeviceDriverWriter(XLuaDeviceDriverWriter* writer);
    static XLuaDeviceDriverWriter* XgetLuaDeviceDriverWriter();

    static bool XisGenericProtocolID(int id) { return id >= 2000000 && id <= 3999999; }
    static bool XisLuaDriverID(int id) { return id >= 4000000 && id <= 5999999; }
    /** The IPv4 text as a * 2^24 + b * 2^16 + c * 2^8 + d; 0 when it is no address. */
    static juce::uint32 XaddressNumber(const juce::String& ipAddress);

protected:
    /** What one write or read uses, taken under protocolLock so that a re-initialisation meanwhile
        changes nothing under it: the resolved pointers and copies of the dynamic lists. */
    struct XProtocolSnapshot
    {
        XGenericProtocolDescription* description = nullptr;
        XGenericMessageDescription* writeMessage = nullptr;
        XGenericMessageDescription* writeReplyMessage = nullptr;
        XGenericMessageDescription* readMessage = nullptr;
        XGenericMessageDescription* readReplyMessage = nullptr;
        bool hasDynamicLists = false;
        std::vector<std::unique_ptr<XDSPGenericParameterID>> dynamicIDs;
        std::vector<juce::var> dynamicValues;
    };
    XProtocolSnapshot xtakeSnapshot();
    /** Rebuilds the dynamic identities from the write message's proxy fields (protocolLock held). */
    void xbuildDynamicLists();
    /** Copies the cached value of each dynamic identity's proxy (held while read) into the
        snapshot and the proxy's dynamic values. No lock held on entry. */
    void xrefreshDynamicValues(XProtocolSnapshot& snapshot);
    /** Sends the message by the protocol's transport through the generic DSP service; logs the
        transport's failure line. sentSomething is false for an unknown transport. */
    bool xsend(const XProtocolSnapshot& snapshot, XGenericMessageDescription* message,
               XGenericMessageDescription* reply, const juce::var& value, const char* udpFailure,
               const char* tcpFailure, bool& sentSomething);
    /** Hands the write to the installed Lua driver writer; called is true when a driver ran it. */
    bool xsendLuaWrite(XDSPGenericParameterID* id, const juce::var& value, bool& called);

    /** Held while a write or read of this proxy is sent. Every release wakes a write
        of this proxy waiting for it (XTurnLock). */
    XTurnLock sendLock;
    /** Guards the resolved pointers and the dynamic lists (re-initialisation on the message thread
        against writes on workers); innermost: nothing else is locked or called while it is held. */
    juce::CriticalSection protocolLock;
    std::vector<std::unique_ptr<XDSPGenericParameterID>> dynamicIDs;
    std::vector<std::unique_ptr<juce::var>> dynamicValues;
    bool hasDynamicLists = false;
    std::atomic<int> protocolDefinitionID { 9999999 };
    XObjectDefinition* protocolDefinition = nullptr;
    XGenericProtocolDescription* protocolDescription = nullptr;
    XGenericMessageDescription* writeMessage = nullptr;
    XGenericMessageDescription* writeReplyMessage = nullptr;
    XGenericMessageDescription* readMessage = nullptr;
    XGenericMessageDescription* readReplyMessage = nullptr;
    XObjectDefinition* luaDriverDefinition = nullptr;

    static std::atomic<XLuaDeviceDriverWriter*> C_luaDeviceDriverWriter;

private:
    JUCE_DECLARE_NON_COPYABLE(XDSPGenericProxy)
};

/** The name the other parts of the system use for the generic value proxy. */
using XGenericValueProxy = XDSPGenericProxy;
