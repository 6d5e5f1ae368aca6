#include "XDSPGenericProxy.h"

#include "XDSPGenericParameterID.h"

std::atomic<XLuaDeviceDriverWriter*> XDSPGenericProxy::C_luaDeviceDriverWriter { nullptr };

XDSPGenericProxy::XDSPGenericProxy() = default;
XDSPGenericProxy::~XDSPGenericProxy() = default;
void XDSPGenericProxy::XinitializeDSPProxyObject(XDSPParameterID* id) { XDSPProxy::XinitializeDSPProxyObject(id); }
XDeviceID* XDSPGenericProxy::XgetDeviceIDCache() { return nullptr; }
void XDSPGenericProxy::XclearDeviceIDCache() { xsetDeviceIDCache(nullptr); }
bool XDSPGenericProxy::xDSPWrite() { return false; }
bool XDSPGenericProxy::xDSPRead() { return false; }
void XDSPGenericProxy::XreInitializeGenericProtocolDescription() {}
void XDSPGenericProxy::xcleanupDynamicValues() {}
XDSPGenericParameterID* XDSPGenericProxy::XgetGenericParameterID() const { return dynamic_cast<XDSPGenericParameterID*>(parameterID.get()); }
int XDSPGenericProxy::XgetDynamicValueCount() const { return 0; }
void XDSPGenericProxy::XsetLuaDeviceDriverWriter(XLuaDeviceDriverWriter* writer) { C_luaDeviceDriverWriter = writer; }
XLuaDeviceDriverWriter* XDSPGenericProxy::XgetLuaDeviceDriverWriter() { return C_luaDeviceDriverWriter.load(); }
juce::uint32 XDSPGenericProxy::XaddressNumber(const juce::String&) { return 0; }
void XDSPGenericProxy::xbuildDynamicLists() {}
void XDSPGenericProxy::xrefreshDynamicValues() {}
bool XDSPGenericProxy::xsendLuaWrite(XDSPGenericParameterID*, const juce::var&, bool& called) { called = false; return false; }
