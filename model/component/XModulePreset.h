#pragma once
// A set of module values keyed by their 32-bit parameter keys. One class serves as a module's
// current-value set (preset ID 1000), as one of its presets (IDs 0 to 199) and, derived, as the
// module parameter copy buffer. A preset owns its values; a module owns its presets. Presets take
// no locks: message thread only.

#include <juce_core/juce_core.h>
#include <unordered_map>

#include "model/component/XModuleValue.h"
#include "object/XBaseObject.h"

class XModulePreset : public XBaseObject
{
public:
    static const juce::String C_presetIDTag; // " ID=\""
    static const juce::String C_elementName; // "PRESET"
    /** Object definition ID of the presets a module makes. */
    static constexpr DormekObjectID C_presetObjectID = 230000;

    XModulePreset();
    ~XModulePreset() override;

    /** Object-model fields as the root sets them and preset ID 0; the values stay. */
    void XobjectInitialize() override;
    /** Copies the preset ID and a copy of every value into a preset target; a key the target holds
        already is logged and skipped. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** Reads ID, then every DSP_V child in order; of two values with one key the first stays. */
    bool XloadXML(juce::XmlElement* element) override;
    /** Reads ID (16 bits; 0 when absent); always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** Writes the whole PRESET element; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;
    /** Writes DEF_ID and ID. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    /** The value under the key of the four bytes into value; false (value unchanged) when none. */
    bool XgetValue(unsigned char modType, unsigned char channel, unsigned char aux, unsigned char paramID,
                   juce::var& value);
    /** Sets the value under the key of the four bytes, adding a value when none is held; true. */
    bool XsetValue(unsigned char modType, unsigned char channel, unsigned char aux, unsigned char paramID,
                   juce::var& value);
    /** Sets the value under the key, adding a value when none is held; true. */
    bool XsetValue(int key, juce::var& value);
    /** Deletes every value whose key reference does not hold. */
    void XcleanupPresetValueSet(XModulePreset* reference);
    /** Makes this preset hold exactly source's keys with source's values; the preset ID stays. */
    void XcopyPreset(XModulePreset* source);
    /** Writes this preset's values into target for the keys target holds; other keys are logged. */
    void XapplyPreset(XModulePreset* target);

    /** The value under the key, or null. Owned by this preset. */
    XModuleValue* XfindValue(unsigned int key) const;
    /** Takes the value under the key out of the preset; null when none. */
    std::unique_ptr<XModuleValue> XtakeValue(unsigned int key);
    /** Puts an owned value under its key, replacing one held there. */
    void XputValue(std::unique_ptr<XModuleValue> value);
    /** Deletes every value. */
    void XclearValues();
    int XgetNumValues() const { return (int) values.size(); }
    /** The keys held, in no meaningful order. */
    juce::Array<unsigned int> XgetKeys() const;

    /** 1000 for a current-value set, 0 to 199 for a preset slot, 0 in the copy buffer. */
    unsigned short presetID = 0;

protected:
    /** Adds an owned value under its key; a held key is logged and the value deleted. */
    bool xaddValue(XModuleValue* value);

    std::unordered_map<unsigned int, std::unique_ptr<XModuleValue>> values;

private:
    JUCE_DECLARE_NON_COPYABLE(XModulePreset)
};

/** The module parameter copy buffer: the current values of one module with the shape they were
    copied from, so that a paste reaches only a module of the same definition and shape. */
class XModuleParamCopyBuffer : public XModulePreset
{
public:
    XModuleParamCopyBuffer() = default;
    ~XModuleParamCopyBuffer() override = default;

    /** NAME of the DSP module definition whose values the buffer holds; empty at start. */
    juce::String definitionName;
    int numInGroup = 0;
    int numOutGroup = 0;
    int auxCount = 0;

    /** The one buffer, created on first use and living to the end of the program. */
    static XModuleParamCopyBuffer& XgetGlobal();
};
