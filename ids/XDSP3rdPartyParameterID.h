#pragma once
// The identity of one parameter of another maker's device, reached by raw command strings over
// TCP or UDP: address, write/read/reply strings with their framing and checksum, value format and
// range. Builds the command frames, checks replies and derives the device ID and keys. Element
// THIRD_PARTY_CONTROL. Owned by widget models, logic blocks, dialogs and (as a copy) by the value
// proxy, which reads it on pooled proxy threads; no lock of its own.

#include "ids/XDSPParameterID.h"

// The four enumerations are 32-bit fields: the loader takes only the values named here (any other
// read from a file becomes the default, with a log line); a value without a name set by code acts
// as the tables of the frame conversion say.

/** How the checksum of a frame is made. */
enum Dormek3rdPartyCheckSumType : int32_t
{
    DORMEK_3RD_CHECKSUM_NONE = 0,
    DORMEK_3RD_CHECKSUM_INCLUDE_START = 1, // sum over the frame from the start byte
    DORMEK_3RD_CHECKSUM_EXCLUDE_START = 2, // the same sum without the start byte
    DORMEK_3RD_CHECKSUM_VARN_DUSK = 3      // one printable byte before the end bytes
};

/** Encoding of the value field. */
enum Dormek3rdPartyValueFormat : int32_t
{
    DORMEK_3RD_VALUE_NONE = 0,
    DORMEK_3RD_VALUE_STRING_DECIMAL = 1,
    DORMEK_3RD_VALUE_INT32 = 2,
    DORMEK_3RD_VALUE_INT16 = 3,
    DORMEK_3RD_VALUE_INT8 = 4,
    DORMEK_3RD_VALUE_VARN_DUSK = 5
};

/** The byte a frame starts with. */
enum Dormek3rdPartyStringStart : int32_t
{
    DORMEK_3RD_START_NONE = 0,
    DORMEK_3RD_START_CUSTOM = 1
};

/** The bytes a frame ends with. */
enum Dormek3rdPartyStringEnd : int32_t
{
    DORMEK_3RD_END_NONE = 0,
    DORMEK_3RD_END_CR = 1,
    DORMEK_3RD_END_LF = 2,
    DORMEK_3RD_END_CR_LF = 3,
    DORMEK_3RD_END_CUSTOM = 4
};

class XDSP3rdPartyParameterID : public XDSPParameterID
{
public:
    XDSP3rdPartyParameterID();
    ~XDSP3rdPartyParameterID() override;

    /** Reads THIRD_PARTY_CONTROL; missing attributes take their file defaults; then the framing
        refresh and the regeneration of the byte blocks (a failure is logged). Always true. */
    bool XloadDSPParamXMLAttribute(juce::XmlElement* element) override;
    bool XupdateDSPParamXML(juce::FileOutputStream* stream) override;
    bool XupdateDSPParamXMLAttribute(juce::FileOutputStream* stream) override;

    /** Same proxy key. A key never computed is worked out for the comparison without being
        stored, so identities whose keys were never computed are not alike by accident; neither
        identity is written. */
    bool XisTheSame(XDSPParameterID* other) override;
    /** Exactly the same IP text. */
    bool XisTheSameDevice(XDSPParameterID* other) override;
    /** Copies every field but the token lists and the test fields. */
    void XcopyFromIDObject(XDSPParameterID* other) override;

    /** The device ID as last computed with the proxy key. */
    uint64_t XgetDevicePhysicalID() override;

    juce::int64 XgenerateProxyKey() override;
    int XgenerateParamKey() override;
    /** Recomputes the device physical ID and the proxy key. */
    juce::int64 XregenerateProxyKey() override;
    int XregenerateParamKey() override;

    bool XvalidateDataValueRange(juce::var& value) override;

    // Setters: "changed" tells whether the value differed; the framing setters refresh the
    // framing and regenerate the byte blocks.
    void XsetCheckSumType(Dormek3rdPartyCheckSumType type, bool& changed);
    void XsetStartByteType(Dormek3rdPartyStringStart type, bool& changed);
    void XsetEndByteType(Dormek3rdPartyStringEnd type, bool& changed);
    void XsetCheckSumStart(int start, bool& changed);
    void XsetCheckSumLength(int length, bool& changed);
    void XsetStartBytesCustom(unsigned char byte, bool& changed);
    void XsetEndBytesCustom(unsigned char byte, bool& changed);
    void XsetReadEnable(bool enable, bool& changed);
    void XsetDisplayUnit(juce::String& unit, bool& changed);
    /** Converts the read string alone; recomputes both keys whether or not it changed. */
    void XsetReadRawString(juce::String& text, bool& changed);
    /** Converts the reply pattern alone; resets the reply value position when it no longer fits. */
    void XsetReadResultRawString(juce::String& text, bool& changed);

    // Frames, checksums and replies.
    /** Converts a raw string by the string format into a frame (start byte, payload, end bytes,
        checksum). False for a string over 1024 bytes, an unknown format, a byte value outside 0 to
        255 (frame unchanged), or a frame that cannot hold the checksum. */
    bool xconvertStringToBinary(juce::String& text, juce::MemoryBlock& frame, juce::StringArray& tokens,
                                bool keepTokens);
    /** Places the checksum into a complete frame; false when the frame cannot hold it. */
    bool xgenerateCheckSum(juce::MemoryBlock& frame);
    /** Checks a reply against the reply pattern and reads its value. */
    bool XinterpretReadResultString(juce::MemoryBlock& reply, int& value);
    /** Decodes a value field of the given format. */
    bool xobtainValue(Dormek3rdPartyValueFormat format, unsigned char* data, int length, int& value);
    /** The write command for a value: the write bytes with the value field filled by the value
        format and the checksum made again. False when the checksum cannot be placed. */
    bool XbuildWriteCommand(int value, juce::MemoryBlock& frame);

    // Display conversions.
    juce::String XconvertUIRawToUIString(int raw);
    juce::String XconvertDSPRawToDSPString(int raw);
    int XconvertDSPDoubleToDSPRaw(double value);

    juce::String deviceIP;
    unsigned int port = 0;
    /** 0 TCP, 1 UDP. */
    int transport = 0;
    bool keepTCPConnection = true;
    bool periodicRead = true;
    /** Cached 32-bit parameter key; -1 while not computed. */
    int paramKey = -1;
    /** Derived from address and port whenever the proxy key is computed. */
    uint64_t devicePhysicalID = 0;
    bool writeEnable = true;
    bool readEnable = false;
    Dormek3rdPartyCheckSumType checkSumType = DORMEK_3RD_CHECKSUM_NONE;
    /** 0 ASCII; 1 hex blank-separated; 2 hex comma-separated; 3 decimal blank-separated;
        4 decimal comma-separated. */
    int stringFormat = 0;
    Dormek3rdPartyValueFormat valueFormat = DORMEK_3RD_VALUE_NONE;
    Dormek3rdPartyStringStart startType = DORMEK_3RD_START_NONE;
    Dormek3rdPartyStringEnd endType = DORMEK_3RD_END_NONE;
    int dspMax = 1;
    int dspMin = 0;
    int dspDecimal = 0;
    juce::String displayUnit;
    unsigned char startByte = 0;
    unsigned char endByte = 0;
    unsigned char customStartByte = 0;
    unsigned char customEndByte = 0;
    int startLength = 0;
    int endLength = 0;
    /** 1-based positions in the frame; -1 when not set. */
    int checkSumStart = -1;
    int checkSumLength = -1;
    int writeValueStart = -1;
    int writeValueLength = -1;
    int readResultValueStart = -1;
    int readResultValueLength = -1;
    juce::String writeRawString;
    juce::String readRawString;
    juce::String readResultRawString;
    juce::MemoryBlock writeBytes;
    juce::MemoryBlock readBytes;
    juce::MemoryBlock readResultBytes;
    juce::StringArray writeTokens;
    juce::StringArray readTokens;
    juce::StringArray readResultTokens;
    /** Written by the command test, shown by the test screen. */
    int connectionTestResult = 0;
    juce::MemoryBlock testCommandBytes;
    juce::MemoryBlock testReplyBytes;

    static constexpr unsigned char C_CR = 0x0D;
    static constexpr unsigned char C_LF = 0x0A;
    /** Largest raw string, in UTF-8 bytes. */
    static constexpr int C_maxRawStringBytes = 1024;

    static const juce::String C_elementTag; // "THIRD_PARTY_CONTROL"
    // Attribute starts: a blank, the name, "=" and the opening double quote.
    static const juce::String C_deviceIPTag, C_portTag, C_transportTag, C_tcpKeepTag, C_periodicReadTag,
        C_checkSumTag, C_checkSumStartTag, C_checkSumLengthTag, C_writeEnableTag, C_readEnableTag,
        C_stringFormatTag, C_valueFormatTag, C_dspMaxTag, C_dspMinTag, C_dspDecimalTag, C_dspUnitTag,
        C_startTypeTag, C_startRawTag, C_endTypeTag, C_endRawTag, C_writeRawTag, C_writeValueStartTag,
        C_writeValueLengthTag, C_readRawTag, C_readResultRawTag, C_readResultValueStartTag,
        C_readResultValueLengthTag;

private:
    /** Start and end bytes and lengths from the start and end types and the custom bytes. */
    void xrefreshFraming();
    /** Converts the write, read and reply strings in turn; stops at the first failure. */
    bool xregenerateDataBuffer();
    /** Framing refresh and regeneration, as the framing setters do. */
    void xrefreshAndRegenerate();
    /** The block the proxy key covers: the command bytes and the device's full address. */
    juce::MemoryBlock xproxyKeyBlock(const unsigned char* address) const;
    /** The proxy key and device ID of the current fields, computed without storing either. */
    juce::int64 xcomputeProxyKey(uint64_t& deviceID) const;
    /** The cached proxy key, or when none was computed the one xcomputeProxyKey gives. */
    juce::int64 xcurrentProxyKey() const;
};
