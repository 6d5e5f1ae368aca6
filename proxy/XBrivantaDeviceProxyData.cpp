// Data: message-table entries of the network-test states, indexed by state.
#include "proxy/XBrivantaDeviceProxy.h"

const juce::uint32 XBrivantaDeviceProxy::C_testStatusMessageID[4] = { 56, 60, 57, 58 };
