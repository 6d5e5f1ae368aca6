#pragma once
// The schematic operations of every device model that holds DSP schematics: export and import of
// the design, module and parameter names and ranges, presets across the schematics, and the
// device-wide 3rd-party control configurations. No data; message thread only.

#include <juce_core/juce_core.h>

struct XDSP3rdPartyConfigData;
class XModuleValue;

class XDSPBaseDevice
{
public:
    virtual ~XDSPBaseDevice() = default;

    /** Saves the device's design into file. */
    virtual bool XexportSchematic(juce::File& file) = 0;
    /** Replaces the device's design by the one in file; on failure message holds the reason and the
        device is unchanged. */
    virtual bool XimportSchematic(juce::File& file, juce::String& message) = 0;

    virtual juce::String XgetDSPModuleName(unsigned short moduleID) = 0;
    virtual juce::String XgetDSPModuleParamName(unsigned short moduleID, unsigned char paramID) = 0;
    virtual void XgetDSPModuleParameterRange(unsigned short moduleID, unsigned char paramID, double& maximum,
                                             double& minimum, int& rawMaximum, int& rawMinimum,
                                             juce::String& unit) = 0;
    virtual bool XactivateDevicePreset(bool online, unsigned short presetID, juce::String presetName) = 0;
    virtual bool XhasPresetDefined(unsigned short presetID) = 0;
    virtual bool Xhas3rdPartyConfigDefined() = 0;
    virtual bool XsetCurrentValueToPreset(unsigned short presetID) = 0;
    virtual bool XcopyPresetValues(unsigned short fromID, unsigned short toID) = 0;
    virtual bool XremovePresetValues(unsigned short presetID) = 0;
    virtual bool Xcheck3rdPartyControlConfigName(juce::String& name) = 0;
    virtual void Xcheck3rdPartyControlConfigCount(unsigned int& count) = 0;
    virtual void Xregenerate3rdPartyControlNameChecker() = 0;
    virtual void XfillDevice3rdPartyControlConfigList(juce::Array<XDSP3rdPartyConfigData*>& list) = 0;
    virtual void XfillDevicePresetList(juce::Array<XModuleValue*>& list, unsigned short presetID) = 0;
    virtual int Xget3rdPartyControlConfigCount() = 0;
    virtual bool Xset3rdPartyControlConfig(int parameter, unsigned short moduleID, juce::String& name) = 0;
    virtual bool Xremove3rdPartyControlConfig(int parameter, unsigned short moduleID) = 0;
};
