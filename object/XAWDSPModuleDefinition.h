#pragma once
// Audio-weaver module definitions of Dalmirante-family devices: a module class (class ID and
// parameters also found by name) and a super module made of sub-modules read from a JSON control
// list in the application folder; with their libraries. Filled on the message thread; read-only
// afterwards.

#include <juce_core/juce_core.h>
#include "object/XDSPModuleDefinition.h"

class XAWDSPModuleDefinition : public XDSPModuleDefinition
{
public:
    XAWDSPModuleDefinition() = default;
    ~XAWDSPModuleDefinition() override = default;

    /** The module load, then CLASS_ID (hexadecimal) and the AW_DSP_PARAMETER children. */
    unsigned int XloadXML(juce::XmlElement* element) override;

    /** The parameter whose NAME hashes like name, or null. */
    XParameterDefinition* XgetParameterDefinition(const juce::String& name) const;

    uint32_t classID = 0;
    /** 64-bit name hash -> parameter (owned by the parameter map of the base). */
    juce::HashMap<juce::int64, XParameterDefinition*> parametersByName;
};

/** One control of a sub-module in a super module's control list. */
class XAWSubModuleParameterDefinition
{
public:
    juce::String name;
    uint32_t handle = 0;
    uint32_t mask = 0;
    unsigned char size = 0;

    static const juce::String C_awSubModCtrlNameTag, C_awSubModCtrlHandleTag, C_awSubModCtrlMaskTag,
        C_awSubModCtrlSizeTag;
};

/** One sub-module of a super module: an instance of an audio-weaver module class. */
class XAWSubModuleDefinition
{
public:
    ~XAWSubModuleDefinition();

    juce::String name;
    uint32_t classID = 0;
    int id = 0;
    juce::Array<XAWSubModuleParameterDefinition*> controlOrder;
    /** Name hash -> owned control. */
    juce::HashMap<juce::int64, XAWSubModuleParameterDefinition*> controls;

    static const juce::String C_awSubModNameTag, C_awSubModClassIDTag, C_awSubModIDTag, C_awSubModControlListTag;
};

class XAWSuperModuleDefinition : public XDSPModuleDefinition
{
public:
    XAWSuperModuleDefinition() = default;
    ~XAWSuperModuleDefinition() override;

    /** The module load, then the control list; returns the module load's result. */
    unsigned int XloadXML(juce::XmlElement* element) override;

    /** Reads <application folder>/AWSchematicStore/<NAME>.controlList; false when the file is
        missing or does not parse as JSON. */
    bool XloadSuperModuleControlList();
    /** The reader of a control list's bytes (Latin-1 up to the first zero byte, one layer of
        enclosing quotes and every backslash-quote undone, then JSON): the sub-modules and their
        controls it names are added; false when it does not parse. */
    bool XloadSuperModuleControlList(const void* bytes, size_t size);

    juce::Array<XAWSubModuleDefinition*> subModuleOrder;
    /** Name hash -> owned sub-module. */
    juce::HashMap<juce::int64, XAWSubModuleDefinition*> subModules;

    static const juce::String C_schematicBinaryDirectory, C_modNameTag, C_classIDTag, C_IDTag, C_ctrlListTag,
        C_ctrlNameTag, C_ctrlHandleTag, C_ctrlMaskTag, C_ctrlSizeTag;
};

/** The audio-weaver module library, with a map by class ID (a later definition replaces an earlier
    one of the same class ID). The map only holds records the library owns and is emptied with it. */
class XAWDSPDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    ~XAWDSPDefinitionLibrary() override;

    bool xloadComponentDefinition(juce::XmlElement* element) override;
    void XcleanupLibraries() override;
    void xremoveDefinition(XObjectDefinition* definition) override;

    /** The module of that class ID, or null. */
    XAWDSPModuleDefinition* XgetDefinitionByClassID(uint32_t classID) const;

    juce::HashMap<uint32_t, XAWDSPModuleDefinition*> classIDMap;
};

class XAWSuperModuleDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};
