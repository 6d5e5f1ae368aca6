#pragma once
// The run-time form of one generic protocol message: gathers a value for every field from a
// parameter identity, the value being written, the local UDP port and a sequence number, lays the
// fields out into a frame with its checksum, and parses a received frame back into field values
// and parameter values. Frames come from and go to other makers' devices, and the descriptions
// arrive with a panel design: every read and write stays inside the message's two fixed buffers
// and inside the received bytes. Not locked; one thread at a time (the generic service under its
// own locks, or the thread of one command).

#include <juce_core/juce_core.h>
#include <array>

class XDSPGenericParameterID;
class XGenericAttributeList;
class XGenericFieldDescription;
class XGenericMessageDescription;
class XGenericProxyParamDescription;
class XGenericStringToValueTable;

class XGenericMessage
{
public:
    static constexpr unsigned int C_bufferSize = 1024;

    /** One empty value per field of the description; the description is not owned. */
    explicit XGenericMessage(XGenericMessageDescription* description);
    ~XGenericMessage();

    /** Fills the field values for one frame from the identity, the proxy values (may be null; a
        null entry holds no value), the value being written (void: none), the dynamic UDP port and
        the running sequence number (raised once per sequence-number field). False, logged and
        nothing changed without a description or an identity. A value that does not fit into
        the value buffer is dropped (logged once per load). */
    bool XloadMessageParamID(XDSPGenericParameterID* identity, const juce::Array<juce::var*>* proxyValues,
                             const juce::var& value, const juce::var& dynamicUDPPort, int& sequenceNumber);

    /** Builds the frame from the loaded values and returns it, with its length; the buffer is the
        message's own and is overwritten by the next build. Null and length 0 (logged) without a
        description or when the frame would not fit into the frame buffer. */
    const unsigned char* XgenerateMessageBuffer(unsigned int& length);

    /** Parses one received frame against the description: true when it is this message. Reads
        nothing outside data[0 .. length); a field that would reach past the end, or a value that
        does not fit into the value buffer, makes the frame not match. */
    bool XinterpretMessageBuffer(const unsigned char* data, int length);

    /** Applies a processing proxy to the last parsed frame: key fields into the identity's key
        attributes, the value field into value. False (logged) without proxy, identity or
        description. */
    bool XreadMessageProxyParam(XGenericProxyParamDescription* proxy, XDSPGenericParameterID* identity, juce::var& value);

    /** Converts one value into the value form of a data type at destination, which holds capacity
        bytes; length is set to the bytes written (types without a value form leave it as it
        was). A value that does not fit writes nothing, leaves the length as it was and sets
        overflow when given. */
    static void xloadDataValue(XDSPGenericParameterID* identity, int dataType, XGenericStringToValueTable* stringTable,
                               unsigned char* destination, unsigned int capacity, unsigned int& length,
                               const juce::var& source, bool* overflow = nullptr);

    /** Converts one received field value into a variant (unchanged for types without a value
        form or for too few bytes). */
    static void xreadDataValue(int dataType, int numberOfDecimals, XGenericStringToValueTable* stringTable,
                               const unsigned char* data, unsigned int length, juce::var& value);

    /** Writes one received value into key attribute attributeNumber of the identity when that
        attribute exists and has the type the field type maps to; otherwise nothing happens. */
    static void XreplaceParamIDKeyAttribute(XDSPGenericParameterID* identity, int dataType, int attributeNumber,
                                            const unsigned char* data, unsigned int length);

    /** CRC-16/ARC (reflected 0xA001, initial 0, no final XOR) continued over the bytes. */
    static uint16_t XupdateCRC16(uint16_t crc, const unsigned char* data, unsigned int length);

    /** The value of field i (null when it has none) and its length. */
    const unsigned char* XgetFieldValue(int i) const { return i >= 0 && i < fieldValues.size() ? fieldValues[i] : nullptr; }
    unsigned int XgetFieldValueLength(int i) const { return (unsigned int) fieldValueLengths[i]; }
    /** Bytes field i took in the last frame built. */
    int XgetFieldFrameLength(int i) const { return fieldFrameLengths[i]; }

    XGenericMessageDescription* messageDescription;
    std::array<unsigned char, C_bufferSize> valueBuffer {};
    int totalValueLength = 0;
    juce::Array<unsigned char*> fieldValues;
    juce::Array<unsigned int> fieldValueLengths;
    juce::Array<int> fieldFrameLengths;
    std::array<unsigned char, C_bufferSize> frameBuffer {};
    int frameLength = 0;

private:
    /** Set by a load when a value did not fit into the value buffer. */
    bool valuesDropped = false;

    /** Copies key or device attribute number of list into the value buffer by the field's type. */
    unsigned int xloadAttribute(const XGenericAttributeList& list, int number, int dataType, unsigned char* destination,
                                unsigned int capacity);

    JUCE_DECLARE_NON_COPYABLE(XGenericMessage)
};
