#include "XDSPProxyManager.h"

std::atomic<XDSPProxyManager*> XDSPProxyManager::C_Singleton { nullptr };
juce::CriticalSection XDSPProxyManager::C_createLock;

class XDSPProxyManager::XUnsubscriptionSender
{
};

XDSPProxyManager::XDSPProxyManager() = default;
XDSPProxyManager::~XDSPProxyManager() = default;

XDSPProxyManager* XDSPProxyManager::XgetInstance()
{
    const juce::ScopedLock sl(C_createLock);
    if (C_Singleton.load() == nullptr)
        C_Singleton = new XDSPProxyManager();
    return C_Singleton.load();
}

void XDSPProxyManager::XdeleteInstance()
{
    XDSPProxyManager* manager = nullptr;
    {
        const juce::ScopedLock sl(C_createLock);
        manager = C_Singleton.exchange(nullptr);
    }
    delete manager;
}

XDSPProxy* XDSPProxyManager::XgetDSPProxyObject(long long, XDSPParameterID*) { return nullptr; }
XDSPProxy* XDSPProxyManager::XholdDSPProxyObject(long long, XDSPParameterID*) { return nullptr; }
bool XDSPProxyManager::XhasDSPProxy(long long, XDSPParameterID*) { return false; }
void XDSPProxyManager::XupdateDSPProxyValueFromNetwork(XDSPParameterID*, juce::String&) {}
void XDSPProxyManager::XupdateDSPProxyValueFromNetwork(long long, juce::String&, juce::String&) {}
void XDSPProxyManager::XgetAllDSPProxyParametersForDevice(long long, juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0>&) {}
void XDSPProxyManager::XupdateDSPProxyOnlineStatus(long long, bool) {}
void XDSPProxyManager::XclearAllProxyObjectDeviceIDCache(long long) {}
int XDSPProxyManager::XgetDSPProxyCount(long long) { return 0; }
int XDSPProxyManager::XgetDSPProxyCount() { return 0; }
bool XDSPProxyManager::XhasDevice(long long) { return false; }
juce::StringArray XDSPProxyManager::XgetSubscriptionList(long long) { return {}; }
void XDSPProxyManager::XattachToNetwork() {}
void XDSPProxyManager::XdetachFromNetwork() {}
void XDSPProxyManager::XconstructParamDataTypeCache() {}
DormekValueDataType XDSPProxyManager::XgetParamDataType(const juce::String&, int) { return X_VALUE_TYPE_INT; }
juce::int64 XDSPProxyManager::XparamDataTypeKey(const juce::String&, int) { return 0; }
void XDSPProxyManager::XsetParamDataType(juce::int64, DormekValueDataType) {}
void XDSPProxyManager::XreInitializeGenericProxies() {}
void XDSPProxyManager::XsetPeriodicReadEnabled(bool enabled) { periodicReadEnabled = enabled; }
int XDSPProxyManager::XperiodicReadSeconds() { return 5; }
void XDSPProxyManager::XDSPKaltorDataUpdated(long long, long long, juce::String&) {}
void XDSPProxyManager::XObtainStartupSubscriptionList(long long, juce::Array<juce::String*>&) {}
void XDSPProxyManager::XObtainStartupSubscriptionTexts(long long, juce::StringArray&) {}
void XDSPProxyManager::XDSPBrivantaDataUpdated(juce::uint64, XDSPDormekParameterID*, int) {}
void XDSPProxyManager::XDSPQueryInterestedInDevice(juce::uint64, bool& interested) { interested = false; }
void XDSPProxyManager::XDSPDalmiranteDataUpdated(long long, juce::String&, juce::String&) {}
void XDSPProxyManager::XDSP3rdPartyDataUpdated(XDSP3rdPartyParameterID*, juce::MemoryBlock&) {}
void XDSPProxyManager::XDSPGenericDataUpdated(XDSPGenericParameterID*, juce::var&, bool) {}
void XDSPProxyManager::XLuaDeviceDriverDataUpdated(XDSPGenericParameterID*, juce::var&, bool, XDSPProxy*& proxy) { proxy = nullptr; }
void XDSPProxyManager::XLuaDeviceDriverDataGetState(XDSPGenericParameterID*, juce::var&) {}
void XDSPProxyManager::XLuaDeviceDriverConsoleLogUpdated(juce::String&) {}
void XDSPProxyManager::XDSPSubscriptionStateChangedHandler(unsigned long long, juce::String&, bool) {}
void XDSPProxyManager::XtimerCallback() {}
int XDSPProxyManager::XcleanupUnheldProxies() { return 0; }
bool XDSPProxyManager::XwaitForUnsubscriptions(int) { return true; }
