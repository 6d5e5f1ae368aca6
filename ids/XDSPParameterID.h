#pragma once
// The abstract identity of one controllable parameter of one device in one control protocol.
// Owned by whoever refers to the parameter (widget models, logic blocks, module values, value
// proxies, dialogs); never shared between threads: a value proxy or a service builds its own copy.

#include <juce_core/juce_core.h>
#include <cstdint>

class XDSPParameterID
{
public:
    virtual ~XDSPParameterID();

    /** Reads the identity from its element; hands the element to XloadDSPParamXMLAttribute. */
    virtual bool XloadDSPParamXML(juce::XmlElement* element);
    /** Reads the attributes of the element (DESC_NAME here, the leaf's own in the leaves). */
    virtual bool XloadDSPParamXMLAttribute(juce::XmlElement* element);
    /** Writes the attribute part of the leaf's start tag, then DESC_NAME and ">"; the leaves
        write their tag around it. False at the first failed write. */
    virtual bool XupdateDSPParamXML(juce::FileOutputStream* stream);
    /** Writes the leaf's attributes; the root writes none. */
    virtual bool XupdateDSPParamXMLAttribute(juce::FileOutputStream* stream);
    /** A leaf's whole element: a line feed and "<tag", the attribute part above, a line feed and
        the end tag. False at the first failed write. */
    bool XupdateDSPParamElement(juce::FileOutputStream* stream, const juce::String& tag);

    /** True when the device sends the value on its own (meters). */
    virtual bool XisPeriodicBroadcastFromNetwork();
    /** True when the value must be asked for periodically. */
    virtual bool XneedPeriodicQueryFromNetwork();

    // Comparisons: false for null and for an identity of another leaf class.
    virtual bool XisTheSame(XDSPParameterID* other);
    virtual bool XisSimilarModuleType(XDSPParameterID* other);
    virtual bool XisTheSameDevice(XDSPParameterID* other);
    virtual bool XisTheSameModulePermID(XDSPParameterID* other);
    virtual bool XisSimilarModuleParamType(XDSPParameterID* other);
    virtual bool XisTheSameChannel(XDSPParameterID* other);
    virtual bool XisTheSameAux(XDSPParameterID* other);
    virtual bool XisTheSameParamID(XDSPParameterID* other);

    /** Makes this identity a copy of another (the root copies the description name only). */
    virtual void XcopyFromIDObject(XDSPParameterID* other);

    virtual uint64_t XgetDevicePhysicalID();
    virtual unsigned short XgetDeviceProjectPermID();
    virtual unsigned short XgetModulePermID();
    virtual const juce::String& XgetModuleDefinitionName();
    virtual unsigned char XgetDSPModType();
    virtual unsigned char XgetDSPChannelID();
    virtual unsigned char XgetDSPAuxID();
    virtual unsigned char XgetDSPParamID();

    virtual void XsetDevicePhysicalID(unsigned long long id);
    virtual void XsetDeviceProjectPermID(unsigned short id);
    virtual void XsetModulePermID(unsigned short id);
    virtual void XsetModuleDefinitionName(const juce::String& name);
    virtual void XsetModuleDefinitionName(const char* name);
    virtual void XsetDSPModType(unsigned char type);
    virtual void XsetDSPChannelID(unsigned char id);
    virtual void XsetDSPAuxID(unsigned char id);
    virtual void XsetDSPParamID(unsigned char id);

    /** The cached 64-bit proxy key, computed first when it is still -1. */
    virtual juce::int64 XgenerateProxyKey();
    /** The cached 32-bit parameter key, computed first when it is still -1. */
    virtual int XgenerateParamKey();
    /** Computes the proxy key again, caches and returns it. */
    virtual juce::int64 XregenerateProxyKey();
    /** Computes the parameter key again, caches and returns it. */
    virtual int XregenerateParamKey();

    /** True when the value may be applied to this parameter. */
    virtual bool XvalidateDataValueRange(juce::var& value) = 0;

    /** Sets the free label that a design editor attaches to the parameter. */
    void XsetParameterDescriptionName(juce::String name);

    /** 64-bit text hash: h = h * 101 + code point from 0, wrapping. */
    static juce::int64 Xgenerate64BitTextHash(const juce::String& text);
    /** 32-bit text hash: h = h * 31 + code point from 0, wrapping. */
    static int Xgenerate32BitTextHash(const juce::String& text);
    /** Lenient decimal reading of an attribute text: leading blanks, one sign, the leading digits;
        no digits give 0; out-of-range values saturate at the 64-bit limits. Callers keep the low
        bits of their field's width. */
    static juce::int64 XreadDecimal(const juce::String& text);
    /** The attribute name inside an attribute-start constant (" NAME=\"" gives NAME). */
    static juce::String XattributeNameOfTag(const juce::String& tag);
    /** The attribute of an attribute-start constant read by XreadDecimal; absent when missing. */
    static juce::int64 XreadTaggedDecimal(juce::XmlElement* element, const juce::String& tag, juce::int64 absent);
    /** Writes an attribute-start constant, the value as given and the closing double quote. */
    static bool XwriteTagged(juce::FileOutputStream* stream, const juce::String& tag, const juce::String& value);
    /** Writes one attribute: a blank, the name, "=", a double quote, the value as given and a
        double quote. False when a write fails. */
    static bool XwriteAttribute(juce::FileOutputStream* stream, const juce::String& name, const juce::String& value);

    /** A free label; not part of the identity. */
    juce::String paramDescName;
    /** Cached 64-bit proxy key; -1 while not computed. */
    juce::int64 proxyKey = -1;

    static const juce::String C_paramDescNameTag; // " DESC_NAME=\""
    static const juce::String C_endQuote;         // "\""
    static const juce::String C_descNameAttr;     // "DESC_NAME"

protected:
    XDSPParameterID();
    XDSPParameterID(const XDSPParameterID&) = default;
    XDSPParameterID& operator=(const XDSPParameterID&) = default;
};
