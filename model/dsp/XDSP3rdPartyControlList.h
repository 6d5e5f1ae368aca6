#pragma once
// The parameters of one DSP module that an outside controller may read or set through the device,
// each under a name unique within the device, keyed by the parameter's 32-bit key. Written as
// DSP_3RDPARTY_LIST under the module's element. Owned by its module; message thread only.

#include <juce_core/juce_core.h>
#include <map>
#include <memory>
#include "ids/XDSPModuleDescription.h"
#include "model/object/XBaseObject.h"

/** One entry: the user's name and the four key bytes of the parameter. */
struct XDSP3rdPartyConfigData
{
    static const juce::String C_3rdPartyNameTag; // " N=\""

    /** The key the description packs: mod type, channel, aux, parameter ID, big-endian. */
    unsigned int XgetKey() const;

    juce::String name;
    XDSPParameterDescription description;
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
    /** Copies the maximum and every entry whose key the target lacks into another list. */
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
    static bool xwrite(juce::FileOutputStream* stream, const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE(XDSP3rdPartyControlList)
};
