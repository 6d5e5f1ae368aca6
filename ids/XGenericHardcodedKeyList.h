#pragma once
// Fixed key-attribute values of a generic protocol message: HARDCODE_PARAM_ID entries, each naming
// a key attribute by number with the bytes, width and data type to put there. Base of the
// proxy-field and processing-proxy descriptions, which own their entries; read without a lock.

#include <juce_core/juce_core.h>

class XGenericHardcodedKeyList
{
public:
    XGenericHardcodedKeyList();
    virtual ~XGenericHardcodedKeyList();

    /** Number of entries. */
    int XgetNumEntries() const { return keyNumList.size(); }

    /** Reads the HARDCODE_PARAM_ID children of the element in document order. A text-typed value
        (data types 30 to 32) is the UTF-8 bytes of the text, cut to VALUE_WIDTH when
        widthFromAttribute is set; other types give one byte per hexadecimal token. An entry is
        kept only with a key attribute number of 0 or more and at least one byte. */
    void xloadHardcodedEntries(const juce::XmlElement& element, bool widthFromAttribute);
    /** Writes one HARDCODE_PARAM_ID element per entry, each after a line feed; false at the first
        failed write. */
    bool xupdateHardcodedEntries(juce::FileOutputStream* stream) const;
    /** Appends one entry (a copy of the bytes). */
    void xaddHardcodedEntry(int keyNum, const void* data, int width, int dataType);
    /** The entries of another list, copied. */
    void xcopyHardcodedEntries(const XGenericHardcodedKeyList& other);

    /** Key attribute number of each entry (PARAM_KEY_NUM). */
    juce::Array<int> keyNumList;
    /** Value bytes of each entry (HARDCODED_VALUE). */
    juce::Array<juce::MemoryBlock> valueList;
    /** Value width of each entry in bytes. */
    juce::Array<int> widthList;
    /** Data type of each entry (FIELD_D_TYPE, DormekGenericFieldDataType). */
    juce::Array<int> dataTypeList;

    static const juce::String C_hardcodeTag; // "HARDCODE_PARAM_ID"

    /** The value text of an entry as written: the text up to a zero byte for the text types, hex
        pairs otherwise; empty for a width below 1. */
    juce::String xgetValueText(int index) const;
};
