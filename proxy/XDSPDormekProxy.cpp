#include "XDSPDormekProxy.h"

#include "XDSPDormekParameterID.h"
#include "XDeviceID.h"

XDSPDormekProxy::XDSPDormekProxy() = default;
XDSPDormekProxy::~XDSPDormekProxy() = default;
void XDSPDormekProxy::XinitializeDSPProxyObject(XDSPParameterID* id) { XDSPProxy::XinitializeDSPProxyObject(id); }
XDeviceID* XDSPDormekProxy::XgetDeviceIDCache() { return nullptr; }
void XDSPDormekProxy::XclearDeviceIDCache() { xsetDeviceIDCache(nullptr); }
void XDSPDormekProxy::XobtainDSPWriteCommandString(juce::var, juce::String& text) { text = {}; }
void XDSPDormekProxy::XobtainDSPReadCommandString(juce::String& text) { text = {}; }
bool XDSPDormekProxy::xDSPWrite() { return false; }
bool XDSPDormekProxy::xDSPRead() { return false; }
XDSPDormekParameterID* XDSPDormekProxy::XgetDormekParameterID() const { return dynamic_cast<XDSPDormekParameterID*>(parameterID.get()); }
bool XDSPDormekProxy::XisSubscribable(XDSPDormekParameterID*) { return false; }
bool XDSPDormekProxy::XisSubscribable() const { return false; }
void XDSPDormekProxy::XincreaseSubscriptionCount() {}
void XDSPDormekProxy::XdecreaseSubscriptionCount() {}
void XDSPDormekProxy::XaddSubscriptionListener(XDSPDormekProxyListener*) {}
void XDSPDormekProxy::XremoveSubscriptionListener(XDSPDormekProxyListener*) {}
bool XDSPDormekProxy::XhasSubscriptionListener(XDSPDormekProxyListener*) const { return false; }
bool XDSPDormekProxy::xsendWrite(XDeviceID*, XDSPDormekParameterID*, juce::var&) { return false; }
bool XDSPDormekProxy::xsendRead(XDeviceID*, XDSPDormekParameterID*, juce::var&) { return false; }
bool XDSPDormekProxy::xsendKaltorDSPRead(XDeviceID*, XDSPDormekParameterID*, juce::var&) { return false; }
bool XDSPDormekProxy::xsendBrivantaDSPWrite(XDeviceID*, XDSPDormekParameterID*, int) { return false; }
bool XDSPDormekProxy::xsendBrivantaDSPRead(XDeviceID*, XDSPDormekParameterID*, int&) { return false; }
