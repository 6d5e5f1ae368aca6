#pragma once
// One stored value of one parameter of a compilable module (one channel, one aux index) as the
// offline design holds it: the value, its data type and the four bytes of its 32-bit parameter key
// (mod type, channel, aux, parameter ID, from the top byte down). Values make up a module's
// current-value set, its presets and the parameter copy buffer, which own them. Message thread.

#include <juce_core/juce_core.h>

#include "core/DormekValueDataType.h"
#include "ids/XDSPModuleDescription.h"

/** The abstract base of module values; every value is an XDormekModuleValue. */
class XModuleValue
{
public:
    static const juce::String C_presetValueTag;     // " V=\""
    static const juce::String C_presetValueTypeTag; // " VT=\""
    static const juce::String C_endQuote;           // "\""

    virtual ~XModuleValue() = default;

    /** Reads the value from its DSP_V element. */
    virtual bool XloadModuleValueXML(juce::XmlElement* element) = 0;
    /** Reads the key bytes, VT and V; never fails. */
    virtual bool XloadModuleValueXMLAttribute(juce::XmlElement* element) = 0;
    /** Writes one whole DSP_V element; false at the first failed write. */
    virtual bool XupdateModuleValueXML(juce::FileOutputStream* stream) = 0;
    /** Writes VT (when not 0) and V; false at the first failed write. */
    virtual bool XupdateModuleValueXMLAttribute(juce::FileOutputStream* stream) = 0;
    /** Copies the data type and the value of source. */
    virtual void XcopyFromDSPValueObject(XModuleValue* source);
    virtual juce::var& XgetValue() = 0;
    /** The data type code as read: 0 to 4 name a DormekValueDataType, any other code is kept
        as a plain number and written back as it came. */
    virtual int XgetValueType() = 0;
    /** Takes a copy of value; the data type follows the kind of the var. */
    virtual void XsetValue(juce::var& value) = 0;
    /** The key, computed once and then cached. */
    virtual unsigned int XgenerateParamKey() = 0;
    /** The key computed afresh from the four bytes (and cached). */
    virtual unsigned int XregenerateParamKey() = 0;
    /** Forgets the display data of the preset lists. */
    virtual void XclearCachedData() = 0;

    /** The data type of a var's kind: integers 0, booleans 1, doubles 2, strings 3, else 4. */
    static int XdataTypeOfVar(const juce::var& value);
    /** The key of four bytes: mod type in the top byte, parameter ID in the lowest. */
    static unsigned int XmakeParamKey(unsigned char modType, unsigned char channel, unsigned char aux,
                                      unsigned char paramID);

    // Display data of the preset lists, filled by the current-value list; loading, saving and
    // copying ignore it.
    bool cached = false;
    juce::String ownerName;
    juce::String moduleName;

    juce::var value { 0 };
    /** A plain integer so that codes outside 0 to 4 survive a read and write unchanged. */
    int valueDataType = X_VALUE_TYPE_INT;

    int displayChannel = 0;
    /** -1 when the module does not use aux indices. */
    int displayAux = 0;
    juce::String parameterName;
    juce::String displayText;

protected:
    XModuleValue() = default;

private:
    JUCE_DECLARE_NON_COPYABLE(XModuleValue)
};

/** The module value of this system's modules. */
class XDormekModuleValue : public XModuleValue
{
public:
    XDormekModuleValue();
    ~XDormekModuleValue() override = default;

    bool XloadModuleValueXML(juce::XmlElement* element) override;
    bool XloadModuleValueXMLAttribute(juce::XmlElement* element) override;
    bool XupdateModuleValueXML(juce::FileOutputStream* stream) override;
    bool XupdateModuleValueXMLAttribute(juce::FileOutputStream* stream) override;
    /** Also copies the four key bytes when source is an XDormekModuleValue (not its cached key
        nor its display data). */
    void XcopyFromDSPValueObject(XModuleValue* source) override;
    juce::var& XgetValue() override { return value; }
    int XgetValueType() override { return valueDataType; }
    void XsetValue(juce::var& newValue) override;
    unsigned int XgenerateParamKey() override;
    unsigned int XregenerateParamKey() override;
    void XclearCachedData() override;

    /** The element name of a value. */
    static const juce::String C_elementName; // "DSP_V"

    XDSPParameterDescription paramDescription;
    /** The key once computed; -1 while not computed. */
    juce::int64 cachedParamKey = -1;
};

/** Orders filled preset-list values by owner, module, channel, aux and parameter ID. */
class XDormekModuleValueComparator
{
public:
    /** Negative, 0 or positive; 0 when either value is not a filled XDormekModuleValue. */
    static int compareElements(XModuleValue* a, XModuleValue* b);
};
