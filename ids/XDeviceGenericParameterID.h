#pragma once
// The device attributes of a device reached through a generic protocol or a Lua driver: the
// per-device values that the protocol or driver declares (an address byte, a unit number, a
// password), kept once per device and copied into every parameter identity of that device.
// Owned by a device model or, as its base part, by a generic parameter identity; no lock, one
// thread at a time. Element form: DEV_ATTR children of the owner's element.

#include "ids/XGenericAttributeList.h"

class XDeviceGenericParameterID
{
public:
    XDeviceGenericParameterID();
    virtual ~XDeviceGenericParameterID();

    /** No attributes (list storage released); buffer and capacity kept. */
    void XclearData();

    // Appends one device attribute; the attribute type follows the argument type.
    void XaddDeviceAttr(const unsigned char* data, unsigned int length); ///< 1 byte array
    void XaddDeviceAttr(unsigned char value);                            ///< 2
    void XaddDeviceAttr(unsigned short value);                           ///< 3
    void XaddDeviceAttr(unsigned int value);                             ///< 4
    void XaddDeviceAttr(unsigned long long value);                       ///< 5
    void XaddDeviceAttr(signed char value);                              ///< 6
    void XaddDeviceAttr(short value);                                    ///< 7
    void XaddDeviceAttr(int value);                                      ///< 8
    void XaddDeviceAttr(long long value);                                ///< 9
    void XaddDeviceAttr(double value);                                   ///< 10
    void XaddDeviceAttr(bool value);                                     ///< 11
    void XaddDeviceAttr(juce::String text);                              ///< 12
    void XaddDeviceAttr(const char* text);                               ///< 12, not a bool
    void XaddDeviceAttr(float value);                                    ///< 13

    /** Replaces the bytes of a type-1 attribute; nothing for another type or index. */
    void XreplaceDeviceAttr(unsigned int index, const unsigned char* data, unsigned int length);
    /** Replaces the text of a type-12 attribute; nothing for another type or index. */
    void XreplaceDeviceAttr(unsigned int index, juce::String text);

    /** Makes this key an exact copy of the other; null does nothing. */
    void XcopyFromDeviceIDObject(XDeviceGenericParameterID* other);

    /** Writes one DEV_ATTR element per attribute; nothing and true without attributes. */
    bool XupdateDeviceParamXML(juce::FileOutputStream* stream);
    /** Replaces the contents by the DEV_ATTR children of the element. */
    void XloadDeviceParamXMLAttribute(juce::XmlElement* element);

    /** Internal: resizes one slot, moving the later ones. */
    void xshiftDeviceBuffer(unsigned int index, unsigned int oldSize, unsigned int newSize);
    /** Internal: room for the needed bytes after the used length. */
    void xcheckDeviceBufferSize(unsigned char** pendingPosition, unsigned int neededBytes);

    /** The device attributes. */
    XGenericAttributeList deviceAttr;

    /** Display texts of the attribute types, by type number (data: XDeviceGenericParameterIDData). */
    static const juce::String C_paramTypeName[14];
    static const juce::String C_attrTypeTag;  // " T=\""
    static const juce::String C_attrValueTag; // " V=\""
    static const juce::String C_deviceAttrTag; // "DEV_ATTR"

    JUCE_DECLARE_NON_COPYABLE(XDeviceGenericParameterID)
};
