#pragma once
// An ordered list of typed values kept back to back in one byte buffer: the device attributes of a
// device-side generic key and the key attributes of a generic parameter identity. Every value has
// a slot padded to a multiple of 4 bytes; four parallel lists give each value's type, slot
// position, value length and slot size. Owned by the key or identity that holds it; no lock, one
// thread at a time. All fields are public: frame builders read types, positions and bytes directly.

#include <juce_core/juce_core.h>

/** Attribute types of device and key attributes; the number is kept in the type list. */
enum DormekGenericAttributeType
{
    DORMEK_GENERIC_ATTR_UNKNOWN = 0,
    DORMEK_GENERIC_ATTR_BYTES = 1,
    DORMEK_GENERIC_ATTR_UINT8 = 2,
    DORMEK_GENERIC_ATTR_UINT16 = 3,
    DORMEK_GENERIC_ATTR_UINT32 = 4,
    DORMEK_GENERIC_ATTR_UINT64 = 5,
    DORMEK_GENERIC_ATTR_INT8 = 6,
    DORMEK_GENERIC_ATTR_INT16 = 7,
    DORMEK_GENERIC_ATTR_INT32 = 8,
    DORMEK_GENERIC_ATTR_INT64 = 9,
    DORMEK_GENERIC_ATTR_DOUBLE = 10,
    DORMEK_GENERIC_ATTR_BOOL = 11,
    DORMEK_GENERIC_ATTR_STRING = 12,
    DORMEK_GENERIC_ATTR_FLOAT = 13
};

class XGenericAttributeList
{
public:
    XGenericAttributeList();
    ~XGenericAttributeList();

    /** Used length 0 and no attributes; buffer and capacity are kept. releaseListStorage also
        frees the storage of the four lists. */
    void Xclear(bool releaseListStorage);

    // Appends one attribute; the type follows the argument (DormekGenericAttributeType).
    void XaddAttr(const unsigned char* data, unsigned int length); ///< 1: a copy of the bytes
    void XaddAttr(unsigned char value);                            ///< 2
    void XaddAttr(unsigned short value);                           ///< 3
    void XaddAttr(unsigned int value);                             ///< 4
    void XaddAttr(unsigned long long value);                       ///< 5
    void XaddAttr(signed char value);                              ///< 6
    void XaddAttr(short value);                                    ///< 7
    void XaddAttr(int value);                                      ///< 8
    void XaddAttr(long long value);                                ///< 9
    void XaddAttr(double value);                                   ///< 10
    void XaddAttr(bool value);                                     ///< 11
    void XaddAttr(const juce::String& text);                       ///< 12: the UTF-8 bytes
    void XaddAttr(const char* text);                               ///< 12, not a bool
    void XaddAttr(float value);                                    ///< 13
    /** Appends an attribute of any type number with an empty slot. */
    void XaddEmptyAttr(unsigned int type);

    /** Replaces the bytes of a type-1 attribute; nothing for another type or an index not below
        the count. Later slots move with the new slot size. */
    void XreplaceBytes(unsigned int index, const unsigned char* data, unsigned int length);
    /** The same for the text of a type-12 attribute; false when nothing was replaced. */
    bool XreplaceText(unsigned int index, const juce::String& text);
    /** The value of a type-12 attribute as text; false (text untouched) for another type or an
        index not below the count. */
    bool XreadText(unsigned int index, juce::String& text) const;

    /** Makes this list an exact copy of the other (buffer, capacity, used length, lists). */
    void XcopyFrom(const XGenericAttributeList& other);

    /** The value text of an attribute as its element writes it: hex pairs for bytes, decimal for
        integers, "%g" for floating point, TRUE/FALSE, the text itself; empty for other types. */
    juce::String XgetValueText(int index) const;

    /** Writes one element per attribute, four writes each: open; typeStart, the type number in
        signed decimal, typeEnd; valueStart, the value text escaped for XML, valueEnd; close.
        False at the first failed write. */
    bool XwriteElements(juce::FileOutputStream* stream, const juce::String& open, const juce::String& typeStart,
                        const juce::String& typeEnd, const juce::String& valueStart, const juce::String& valueEnd,
                        const juce::String& close) const;
    /** Replaces the contents by the children of the element whose tag is the given name (without
        regard to case), each read from its attributes T and V. Never fails. */
    void XreadElements(const juce::XmlElement* element, const juce::String& tag);

    /** Resizes the slot of one attribute from the old to the new size, moving the later slots;
        the slot's own bytes and list entries are left to the caller. */
    void xshiftBuffer(unsigned int index, unsigned int oldSize, unsigned int newSize);
    /** Makes room for the needed bytes after the used length (capacity grows in steps of 128);
        the pending slot position, when given, follows the buffer. */
    void xcheckBufferSize(unsigned char** pendingPosition, unsigned int neededBytes);

    /** The slots of all attributes, back to back. */
    juce::HeapBlock<unsigned char> buffer;
    /** Size of the buffer in bytes. */
    unsigned int capacity = C_initialCapacity;
    /** Bytes in use: the sum of the slot sizes. */
    unsigned int usedLength = 0;
    /** Type of each attribute (DormekGenericAttributeType, or any number read from a file). */
    juce::Array<unsigned int> typeList;
    /** Start of each attribute's slot in the buffer. */
    juce::Array<unsigned char*> positionList;
    /** Value length of each attribute in bytes. */
    juce::Array<unsigned int> lengthList;
    /** Slot size of each attribute in bytes (a multiple of 4). */
    juce::Array<unsigned int> slotSizeList;
    /** Number of attributes. */
    int count = 0;

    static constexpr unsigned int C_initialCapacity = 128;
    static constexpr unsigned int C_growthStep = 128;
    /** Largest value accepted by an append or a replacement. */
    static constexpr unsigned int C_maxValueLength = 0x1000000;

    /** n rounded up to a multiple of 4. */
    static unsigned int XslotSizeFor(unsigned int length) { return (length + 3u) & ~3u; }

private:
    /** Appends one attribute holding the value bytes in a slot of the given size. */
    void xappend(unsigned int type, const void* value, unsigned int valueLength, unsigned int slotSize);
    /** Stores a number little-endian and appends it. */
    template <typename T>
    void xappendNumber(unsigned int type, T value, unsigned int slotSize);
    /** Replaces the value bytes of the attribute at index (type already checked). */
    void xreplace(unsigned int index, const void* data, unsigned int length);
    /** Every position again from the slot sizes over the current buffer. */
    void xrebuildPositions();

    JUCE_DECLARE_NON_COPYABLE(XGenericAttributeList)
};
