// Data: the name tables of the numbered choices of the settings and of device setup. A choice box
// filled from one of them uses item ID = index + 1.
#include "core/XSystemSetting.h"

const juce::String XSystemSetting::C_languageName[C_languageCount] = {
    "English", "Simplify Chinese", "Traditional Chinese", "German", "Italian", "French", "Spanish"
};

const juce::String XSystemSetting::C_regionName[C_regionCount] = {
    "All", "Europe", "North_America", "South_America", "Africa", "Asia_Pacific", "China", "Others"
};

const juce::String XSystemSetting::C_samplingRateName[3] = { "48KHz", "96KHz", "192KHz" };

const juce::String XSystemSetting::C_bluetoothProfileName[3] = { "HFP", "A2DP + AVRCP", "HFP + A2DP + AVRCP" };

const juce::String XSystemSetting::C_bluetoothConnectModeName[2] = {
    "Manual - Always require pairing button press", "Reconnect - Allow reconnection from host device"
};

const juce::String XSystemSetting::C_usbConnectionTypeName[3] = {
    "Speakerphone: Disable Computer AEC", "Speakerphone: Enabled Computer AEC", "Line In/Out"
};

juce::StringArray XSystemSetting::C_defaultFontArray;
juce::String XSystemSetting::C_swReleaseNote;
