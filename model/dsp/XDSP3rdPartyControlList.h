#pragma once
// The parameters of one DSP module that an outside controller may read or set through the device,
// each under a name unique within the device, keyed by the parameter's 32-bit key. Written as
// DSP_3RDPARTY_LIST under the module's element. Owned by its module; message thread only.

#include <juce_core/juce_core.h>
#include <map>
#include <memory>
#include "ids/XDSPModuleDescription.h"
#include "object/XBaseObject.h"

/** One entry: the user's name and the four key bytes of the parameter. The row fields are filled
    only when the entry is shown in a 3rd-party control table (XDSPModuleComponent::
    XfillModule3rdPartyControlConfigList) and stay as first filled, except the row number. */
struct XDSP3rdPartyConfigData
{
    static const juce::String C_3rdPartyNameTag; // " N=\""
    static const juce::String C_endQuote;        // "\""
    /** Label entries naming the 3rd-party types 0 to 3: "None", "Boolean", "String", "Number". */
    static const int C_typeNameID[4];

    /** The key the description packs: mod type, channel, aux, parameter ID, big-endian. */
    unsigned int XgetKey() const;

    // ------------------------------------------------------------------ table row
    bool filled = false;
    /** 1-based position among all rows of the last fill run. */
    int rowNumber = 0;
    /** Copies of the device's and the module's names as they were when the row was filled. */
    juce::String deviceName;
    juce::String moduleName;
    unsigned short deviceComponentID = 0;
    unsigned short moduleComponentID = 0;
    unsigned int channel = 0;
    /** The key's aux byte when the module definition uses aux, else -1. */
    int aux = -1;
    juce::String parameterName;
    /** 0 none, 1 Boolean, 2 String, 3 Number. */
    unsigned char thirdPartyType = 0;
    /** The key's mod type is 1 (a read-back parameter). */
    bool readBack = true;
    juce::String maximumText;
    juce::String minimumText;
    int rawMaximum = 0;
    int rawMinimum = 0;
    bool toggle = false;
    bool increment = false;

    // ------------------------------------------------------------------ entry
    juce::String name;
    XDSPParameterDescription description;
};

/** Orders table rows by device name, module name (code points, case counts), channel, aux
    (signed) and parameter ID. A row not yet filled compares equal to any row. */
struct XDSP3rdPartyConfigComparator
{
    static int compareElements(const XDSP3rdPartyConfigData* first, const XDSP3rdPartyConfigData* second);
};

class XDSP3rdPartyControlList : public XBaseObject
{
public:
    static constexpr DormekObjectID C_objectID = 230003;
    static const juce::String C_maxConfigTag; // " MAX_CONFIG=\""
    static constexpr int C_defaultMaxEntries = 100;

    XDSP3rdPartyControlList() = default;
    ~XDSP3rdPartyControlList() override = default;

    /** No entries, maximum 100. */
    void XobjectInitialize() override;
    /** Copies the maximum and the name and description of every entry whose key the target
        lacks into another list (a key it holds is logged and keeps the target's entry). */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** MAX_CONFIG (100 when absent), then every DSP_3RD_PARTY child (exact name) as an entry. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The whole DSP_3RDPARTY_LIST element, one DSP_3RD_PARTY element per entry. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    /** Entries by key; owned. */
    std::map<int, std::unique_ptr<XDSP3rdPartyConfigData>> entries;
    int maxEntries = C_defaultMaxEntries;

private:
    /** Takes the entry under its key; a key held already is logged and the entry dropped. */
    bool xaddConfig(std::unique_ptr<XDSP3rdPartyConfigData> entry);
    static bool xwrite(juce::FileOutputStream* stream, const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE(XDSP3rdPartyControlList)
};
