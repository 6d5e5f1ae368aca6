#include "XDSP3rdPartyProxy.h"

#include "XDSP3rdPartyParameterID.h"

XDSP3rdPartyProxy::XDSP3rdPartyProxy() = default;
XDSP3rdPartyProxy::~XDSP3rdPartyProxy() = default;
void XDSP3rdPartyProxy::XinitializeDSPProxyObject(XDSPParameterID* id) { XDSPProxy::XinitializeDSPProxyObject(id); }
XDeviceID* XDSP3rdPartyProxy::XgetDeviceIDCache() { return nullptr; }
void XDSP3rdPartyProxy::XclearDeviceIDCache() { xsetDeviceIDCache(nullptr); }
bool XDSP3rdPartyProxy::xDSPWrite() { return false; }
bool XDSP3rdPartyProxy::xDSPRead() { return false; }
XDSP3rdPartyParameterID* XDSP3rdPartyProxy::Xget3rdPartyParameterID() const { return dynamic_cast<XDSP3rdPartyParameterID*>(parameterID.get()); }
void XDSP3rdPartyProxy::XbuildWriteFrame(XDSP3rdPartyParameterID&, int, juce::MemoryBlock&) {}
bool XDSP3rdPartyProxy::XsendWriteFrame(XDSP3rdPartyParameterID&, juce::MemoryBlock&, const char*, const char*) { return false; }
