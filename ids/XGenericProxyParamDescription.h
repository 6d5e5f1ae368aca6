#pragma once
// A processing proxy of a generic protocol message (PROCESS_PROXY): for one parameter update from
// a received frame, which fields give the parameter's key attributes, which field carries the
// value, how the value is masked and shifted, whether a value proxy may be created for it, and
// which key attributes are fixed (the HARDCODE_PARAM_ID entries of the base). Owned by its message
// description; read without a lock.

#include "ids/XGenericHardcodedKeyList.h"

class XGenericProxyParamDescription : public XGenericHardcodedKeyList
{
public:
    XGenericProxyParamDescription();
    ~XGenericProxyParamDescription() override;

    /** Reads KEY_FIELDS, VALUE_FIELD, CREATE_PROXY_IF_NEEDED, VALUE_BIT_MASK, VALUE_BIT_SHIFT and
        the HARDCODE_PARAM_ID children; ID becomes the element's position among the child elements
        of its MSG element. */
    void XloadXML(const juce::XmlElement& element, int position);
    /** Writes the PROCESS_PROXY element; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream);

    /** The element's position among the children of its MSG element. */
    unsigned char ID = 0;
    /** Entry k gives key attribute k: a field position, or when negative the hardcoded entry of k. */
    juce::Array<int> keyFields;
    /** Position of the field that carries the value. */
    int valueField = 0;
    /** Handed to the listeners: they may create a value proxy for an unknown parameter. */
    bool createProxyIfNeeded = false;
    /** When not 0, the value is reduced to these bits ... */
    unsigned char valueBitMask = 0;
    /** ... and shifted right by this many, 0 to 31 (read modulo 32). */
    unsigned char valueBitShift = 0;
    /** The bits of a shift that act on a 32-bit value. */
    static constexpr unsigned char C_valueBitShiftMask = 31;

    static const juce::String C_tag; // "PROCESS_PROXY"

    JUCE_DECLARE_NON_COPYABLE(XGenericProxyParamDescription)
};
