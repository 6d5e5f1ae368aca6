// Data: the statics of the Kaltor DSP device proxy (device paths, the upload gate).
#include "proxy/XKaltorDSPDeviceProxy.h"

std::atomic<int> XKaltorDSPDeviceProxy::C_proxyBehaviour { 1 };
const juce::String XKaltorDSPDeviceProxy::C_diagnosticFileName { "/root/report" };
const juce::String XKaltorDSPDeviceProxy::C_projectBackupFileName { "/root/data/ProjectFileBackup.xml" };
const juce::String XKaltorDSPDeviceProxy::C_pokanaConfigFileName { "/root/data/PokanaConfig.xml" };
const juce::Array<DormekDSPSamplingRate> XKaltorDSPDeviceProxy::C_emptySamplingRateList;
juce::CriticalSection XKaltorDSPDeviceProxy::C_deviceLoadingLock;
int XKaltorDSPDeviceProxy::C_concurrentProcessing = 0;
thread_local bool XKaltorDSPDeviceProxy::C_onlineActionRanHere = false;
