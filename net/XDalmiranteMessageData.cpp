// Data: the fixed texts of the Dalmirante HTTPS interface, transcribed as the interface defines
// them.
#include "net/XDalmiranteMessage.h"

const juce::String XDalmiranteMessage::C_logonPrefix = "/auth";
const juce::String XDalmiranteMessage::C_apiPrefix = "/api";
const juce::String XDalmiranteMessage::C_filesPrefix = "/files";
const juce::String XDalmiranteMessage::C_ssePrefix = "/sse";
const juce::String XDalmiranteMessage::C_currentValueCommand = "/system/device.currentvalue";
const juce::String XDalmiranteMessage::C_deviceInfoCommand = "/system/device.info";

const juce::String XDalmiranteMessage::C_sseReplyPrefix = "event: sse-message\ndata: ";
const int XDalmiranteMessage::C_sseReplyPrefixLen = XDalmiranteMessage::C_sseReplyPrefix.length();

const juce::String XDalmiranteMessage::C_targetStatus = "/system/status";
const juce::String XDalmiranteMessage::C_targetInternalPrefix = "/Int/";
const juce::String XDalmiranteMessage::C_targetDevicePrefix = "/device/";
const juce::String XDalmiranteMessage::C_targetXDSPPrefix = "/xdsp/";
const juce::String XDalmiranteMessage::C_targetAWDSPPrefix = "/awdsp/";
const juce::String XDalmiranteMessage::C_targetRemoteKaltorPrefix = "/remote/";
const juce::String XDalmiranteMessage::C_targetAppPlugInPrefix = "/app/";

const juce::String XDalmiranteMessage::C_setActionPrefix = "{\n\"action\":\"set\",\n\"resource\":[";
const juce::String XDalmiranteMessage::C_setActionSuffix = "]\n}";
const juce::String XDalmiranteMessage::C_getActionPrefix = "{\n\"action\":\"get\",\n\"resource\":[";
const juce::String XDalmiranteMessage::C_getActionSuffix = "]\n}";
const juce::String XDalmiranteMessage::C_presetRecallActionPrefix = "{\n\"action\":\"command\",\n";
const juce::String XDalmiranteMessage::C_presetRecallActionSuffix = "\n}";

const juce::String XDalmiranteMessage::C_systemTargetString[XDalmiranteMessage::C_systemTargetCount] = {};
const juce::HashMap<juce::uint64, int> XDalmiranteMessage::C_systemTargetHashMap(101);
