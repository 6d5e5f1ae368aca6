#pragma once
// Where a parameter lives on a DSP device: the device and module instance, the position inside the
// module, and the control of an audio-weaver module. Plain records held by value inside parameter
// identities and module values; they write and read themselves as XML attributes.

#include <juce_core/juce_core.h>
#include <cstdint>

/** Which device and which module instance. */
class XDSPModuleDescription
{
public:
    /** Writes MN, then MID, DEVICE_PHYSICAL_ID and DEVICE_PERM_ID when not 0. The module name is
        escaped for XML. False at the first failed write. */
    bool XupdateDSPModuleDescriptionXMLAttribute(juce::FileOutputStream* stream);
    /** Reads the long form (MOD_DEF_NAME non-empty: MOD_DEF_NAME, MOD_ID, DEV_ID, physical ID 0) or
        the short form (MN, MID, DEVICE_PHYSICAL_ID, DEVICE_PERM_ID). */
    void XloadDSPModuleDescriptionXMLAttribute(juce::XmlElement* element);

    uint64_t devicePhysicalID = 0;
    unsigned short deviceProjectPermID = 0;
    unsigned short modulePermID = 0;
    juce::String moduleDefinitionName;

    static const juce::String C_moduleNameTag;         // "MN"
    static const juce::String C_modulePermIDTag;       // "MID"
    static const juce::String C_devicePhysicalIDTag;   // "DEVICE_PHYSICAL_ID"
    static const juce::String C_devicePermIDTag;       // "DEVICE_PERM_ID"
    static const juce::String C_longModuleNameTag;     // "MOD_DEF_NAME"
    static const juce::String C_longModulePermIDTag;   // "MOD_ID"
    static const juce::String C_longDevicePermIDTag;   // "DEV_ID"
};

/** Which parameter of a module: four bytes that, read big-endian, form the parameter key. */
class XDSPParameterDescription
{
public:
    /** Writes MT, C, A and P, always. False at the first failed write. */
    bool XupdateDSPParamDescriptionXMLAttribute(juce::FileOutputStream* stream);
    /** Reads MOD_TYPE, CHNL_ID, AUX_ID, PARAM_ID when MOD_DEF_NAME is non-empty, else MT, C, A, P. */
    void XloadDSPParamDescriptionXMLAttribute(juce::XmlElement* element);

    unsigned char modType = 0;
    unsigned char channelID = 0;
    unsigned char auxID = 0;
    unsigned char paramID = 0;

    static const juce::String C_modTypeTag;       // "MT"
    static const juce::String C_channelTag;       // "C"
    static const juce::String C_auxTag;           // "A"
    static const juce::String C_paramTag;         // "P"
    static const juce::String C_longModTypeTag;   // "MOD_TYPE"
    static const juce::String C_longChannelTag;   // "CHNL_ID"
    static const juce::String C_longAuxTag;       // "AUX_ID"
    static const juce::String C_longParamTag;     // "PARAM_ID"
};

/** Which control of an audio-weaver module on a Dalmirante device. Its attributes are written and
    read by XDSPDalmiranteParameterID. */
class XDSPAWParameterDescription
{
public:
    XDSPAWParameterDescription() = default;
    ~XDSPAWParameterDescription() = default;

    unsigned char instance = 0;
    juce::String moduleName;
    juce::String controlName;
    int32_t handle = 0;
    int32_t mask = 0;
    unsigned char offset = 0;

    static const juce::String C_instanceTag;    // "INST"
    static const juce::String C_moduleNameTag;  // "MOD"
    static const juce::String C_controlNameTag; // "CTL_NAME"
    static const juce::String C_handleNameTag;  // "HANDLE"
    static const juce::String C_maskTag;        // "MASK"
    static const juce::String C_offsetTag;      // "OFFSET"
};
