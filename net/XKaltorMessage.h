#pragma once
// Kaltor protocol messages. A frame is ESC, the command word, a blank, an optional message ID
// ("<" digits ">"), segments ("/target:data") joined by ";", and CR. XKaltorMessage builds frames
// for sending and walks received frames segment by segment; its three kinds carry numeric, string
// (NUL-ended) or binary (zero-eliminated, XORed with 0x0D) segment data.
//
// A message is owned by whoever builds or interprets with it. Building takes the message's lock;
// a message bound to a received frame is used by the one thread that handles that frame.

#include <juce_core/juce_core.h>
#include "net/XKaltorSystemTargetID.h"

/** The command words of the Kaltor protocol, indexes of XKaltorMessage::C_protocolCommand. */
enum DormekKaltorCommandID
{
    DORMEK_KALTOR_CMD_NONE = 0, // "*", never valid in a frame
    DORMEK_KALTOR_CMD_OK = 1,
    DORMEK_KALTOR_CMD_ERROR = 2,
    DORMEK_KALTOR_CMD_KEEP_ALIVE = 3,
    DORMEK_KALTOR_CMD_DEV_INFO = 4,
    DORMEK_KALTOR_CMD_HEART_BEAT = 5,
    DORMEK_KALTOR_CMD_PROJECT_GROUP = 6,
    DORMEK_KALTOR_CMD_GET = 7,
    DORMEK_KALTOR_CMD_GET_STR = 8,
    DORMEK_KALTOR_CMD_SET = 9,
    DORMEK_KALTOR_CMD_SET_STR = 10,
    DORMEK_KALTOR_CMD_SUBSCRIBE = 11,
    DORMEK_KALTOR_CMD_UNSUBSCRIBE = 12,
    DORMEK_KALTOR_CMD_UPDATE = 13,
    DORMEK_KALTOR_CMD_UPDATE_STR = 14,
    DORMEK_KALTOR_CMD_UPLOAD = 15,
    DORMEK_KALTOR_CMD_DOWNLOAD = 16,
    DORMEK_KALTOR_CMD_GET_FILE_INFO = 17,
    DORMEK_KALTOR_CMD_UPLOAD_FILE = 18,
    DORMEK_KALTOR_CMD_DOWNLOAD_FILE = 19,
    DORMEK_KALTOR_CMD_DELETE_FILE = 20,
    DORMEK_KALTOR_CMD_LOCK = 21,
    DORMEK_KALTOR_CMD_UNLOCK = 22,
    DORMEK_KALTOR_CMD_RUN = 23,
    DORMEK_KALTOR_CMD_RESET = 24,
    DORMEK_KALTOR_CMD_SET_ETHERNET = 25,
    DORMEK_KALTOR_COMMAND_COUNT = 26
};

/** Payload kind of a command word (XKaltorMessage::C_protocolCommandMsgType). */
enum DormekKaltorMessageType
{
    DORMEK_KALTOR_NUMERIC_MESSAGE = 0,
    DORMEK_KALTOR_STRING_MESSAGE = 1,
    DORMEK_KALTOR_BINARY_MESSAGE = 2
};

/** The vector units the binary stuffing may use, narrowest first. The coders run the widest the
    processor has, unless a test or benchmark limits them (XKaltorBinaryMessage::XlimitStuffingCoder). */
enum DormekStuffingCoder
{
    DORMEK_STUFFING_SSE2 = 0,       // 128-bit steps, the build's own target
    DORMEK_STUFFING_AVX2 = 1,       // 256-bit steps
    DORMEK_STUFFING_AVX512BW = 2,   // 512-bit copies and compares (AVX-512 F and BW)
    DORMEK_STUFFING_AVX512VBMI = 3  // byte permutes, compress and expand in 512 bits (AVX-512 VBMI, VBMI2)
};

/** One Kaltor frame being built or interpreted; abstract, the kinds below supply the data form. */
class XKaltorMessage
{
public:
    XKaltorMessage() = default;
    virtual ~XKaltorMessage() = default;

    /** True when this kind of message may carry the command. */
    virtual bool XvalidateMessageCommandType(DormekKaltorCommandID command) = 0;

    /** Starts a new frame for the command with the message ID (0: none). False, message unchanged,
        when this kind refuses the command. */
    bool XinitializeMessage(DormekKaltorCommandID command, unsigned int newMessageID);
    /** Empties the segments of a message initialised for the same command, keeping its buffer; the
        message is initialised afresh every 3602nd time. */
    void XresetMessage(DormekKaltorCommandID command);
    /** Appends "/target:data" (target with its "/" and without ":"). Returns the new segment count,
        0 when nothing was added. */
    unsigned char XaddSegment(DormekKaltorCommandID command, const unsigned char* target, unsigned int targetLength,
                              const unsigned char* data, unsigned int dataLength);

    /** Binds the message to one complete received frame (ESC to CR; borrowed, must stay unchanged
        while its segments are used) and reads its command and message ID. */
    bool XinterpretMessageBuffer(unsigned char* frame, unsigned int length);
    /** The next segment of the bound frame: target from its "/" up to the ":", and the data as the
        kind reads them (null and 0 when empty). False when there is none. */
    bool XinterpretNextSegment(unsigned char*& target, unsigned int& targetLength,
                               unsigned char*& data, unsigned int& dataLength);

    /** The command of a complete frame, 0 when it is no valid Kaltor frame. */
    static DormekKaltorCommandID XobtainValidateCommandID(const unsigned char* frame, unsigned int length);
    /** The system target of a text (bytes up to length or the first NUL), DORMEK_TARGET_NONE when it
        is none; hash receives the text's 64-bit hash (0 when the text was refused). */
    static DormekSystemTargetID XdetermineTargetID(const unsigned char* text, unsigned int length, long long& hash);
    static DormekSystemTargetID XdetermineTargetID(const unsigned char* text, unsigned int length);
    /** Splits "name[first second third]": nameLength is the name's length and info gets the three
        numbers; true when they form a valid file chunk (first < second <= third, at most 1 MiB). */
    static bool XinterpretFileTargetInfo(const unsigned char* target, unsigned int length, unsigned int& nameLength,
                                         juce::Array<unsigned int>& info);

    /** The 64-bit text hash of target names: h = h * 101 + byte, from 0. */
    static juce::uint64 XhashTargetText(const unsigned char* text, unsigned int length);

    // ---------------------------------------------------------------- frame being built
    // Senders read messageBuffer and messageLength directly, under frameLock when the message is
    // shared.

    /** Guards the frame buffer and its lengths. */
    juce::CriticalSection frameLock;
    /** The frame built so far, final CR included; null until the first initialisation. */
    juce::HeapBlock<unsigned char> messageBuffer;
    /** Bytes of the frame built so far. */
    unsigned int messageLength = 0;
    /** Capacity of messageBuffer. */
    unsigned int bufferSize = 0;
    /** Segments added since the last initialisation or reset. */
    unsigned char segmentCount = 0;
    /** Command of the frame built or interpreted. */
    DormekKaltorCommandID commandID = DORMEK_KALTOR_CMD_NONE;
    /** Message ID of the frame built or interpreted; 0 means none. */
    unsigned int messageID = 0;
    /** 1 after every initialisation and reset; whoever answers the request sets 0 (answered) or its
        own error code, which the service sends back in an Error reply. */
    int replyErrorCode = 0;

    // ---------------------------------------------------------------- tables, shared by every message
    static const char* const C_protocolCommand[DORMEK_KALTOR_COMMAND_COUNT];
    static const int C_protocolCommandMsgType[DORMEK_KALTOR_COMMAND_COUNT];
    static signed char C_protocolCommandSize[DORMEK_KALTOR_COMMAND_COUNT];
    static signed char C_protocolCommandMaxSize;
    static bool C_protocolInitialized;
    static const char* const C_systemTarget[DORMEK_SYSTEM_TARGET_COUNT];
    static juce::String C_systemTargetString[DORMEK_SYSTEM_TARGET_COUNT];
    static signed char C_systemTargetSize[DORMEK_SYSTEM_TARGET_COUNT];
    static juce::HashMap<juce::uint64, int> C_systemTargetHashMap;
    /** "/Int/DestMac" data of broadcast heartbeats and device information. */
    static juce::String C_systemBroadcastMacString;
    /** A target longer than 5 times this and starting with that many bytes of "/Int/" is internal. */
    static int C_internalTargetPrefixLength;

protected:
    /** Reads the current segment's data at the parse cursor and moves the cursor behind it. */
    virtual bool xreadData(unsigned char*& data, unsigned int& dataLength) = 0;
    /** Appends the text's UTF-8 bytes in this kind's form. */
    virtual bool xwriteData(const juce::String& text) = 0;
    /** Appends the data in this kind's form and a closing CR; called with frameLock held. */
    virtual bool xwriteData(unsigned char* data, unsigned int dataLength) = 0;

    /** Makes room for needed bytes: when the capacity is below needed, the buffer becomes newSize
        bytes with its content kept. False when the sizes leave the 32-bit range. */
    bool xgrowBuffer(juce::uint64 needed, juce::uint64 newSize);
    /** Appends bytes that fit in the capacity. */
    void xappendBytes(const void* bytes, size_t count);

    /** The received frame being interpreted (borrowed), its length and the parse cursor. */
    unsigned char* receivedBuffer = nullptr;
    unsigned int receivedLength = 0;
    unsigned int parseIndex = 0;

private:
    /** Fills the size tables and the target hash map once per process. */
    static void xinitializeProtocolTables();
    /** Writes ESC, word, blank, optional message ID and CR into a fresh 128-byte buffer. */
    void xstartFrame(DormekKaltorCommandID command, unsigned int newMessageID);

    /** -1 after initialisation; counts the resets that may keep a grown buffer. */
    int reuseCounter = -1;

    JUCE_DECLARE_NON_COPYABLE(XKaltorMessage)
};

/** Numeric segment data: ASCII text ended by ";" or the final CR. */
class XKaltorNumericMessage : public XKaltorMessage
{
public:
    bool XvalidateMessageCommandType(DormekKaltorCommandID command) override;
    /** Appends the system target with the value in decimal; what XaddSegment returns. */
    unsigned char XaddNumericSystemSegment(DormekKaltorCommandID command, DormekSystemTargetID target, int value);

protected:
    bool xreadData(unsigned char*& data, unsigned int& dataLength) override;
    bool xwriteData(const juce::String& text) override;
    bool xwriteData(unsigned char* data, unsigned int dataLength) override;
};

/** String segment data: text followed by one NUL byte. */
class XKaltorStringMessage : public XKaltorMessage
{
public:
    bool XvalidateMessageCommandType(DormekKaltorCommandID command) override;

protected:
    bool xreadData(unsigned char*& data, unsigned int& dataLength) override;
    bool xwriteData(const juce::String& text) override;
    bool xwriteData(unsigned char* data, unsigned int dataLength) override;
};

/** Binary segment data, zero-eliminated in runs of at most 254 bytes and XORed with 0x0D so that
    no CR occurs inside the frame; one segment per frame. */
class XKaltorBinaryMessage : public XKaltorMessage
{
public:
    bool XvalidateMessageCommandType(DormekKaltorCommandID command) override;

    /** Most bytes that encoding length bytes of data can produce. */
    static size_t XencodedLengthBound(size_t length) { return length + length / 254 + 1; }
    /** Encodes the data into out (room for XencodedLengthBound bytes); returns the bytes written. */
    static size_t XencodeBuffer(const unsigned char* data, size_t length, unsigned char* out);
    /** Decodes encoded bytes into out (room for length bytes), dropping the 0x00 that closes the
        last run. decodedLength gets the bytes written. False when a run reaches beyond the end;
        out then holds the bytes decoded before that run. */
    static bool XdecodeBuffer(const unsigned char* encoded, size_t length, unsigned char* out, size_t& decodedLength);

    /** The widest coder the processor runs, within the limit set. */
    static DormekStuffingCoder XgetStuffingCoder();
    /** Lets the coders use no unit wider than widest (tests and benchmarks run each coder the
        processor has this way); DORMEK_STUFFING_AVX512VBMI lifts the limit. Any thread. */
    static void XlimitStuffingCoder(DormekStuffingCoder widest);
    /** The coder's name as a benchmark prints it ("SSE2", "AVX2", "AVX-512 BW", "AVX-512 VBMI2"). */
    static const char* XstuffingCoderName(DormekStuffingCoder coder);

    /** The data last written, or decoded by the last read. */
    juce::MemoryBlock dataBlock;
    /** The encoded bytes last written or read. */
    juce::MemoryBlock encodedBlock;

protected:
    bool xreadData(unsigned char*& data, unsigned int& dataLength) override;
    bool xwriteData(const juce::String& text) override;
    bool xwriteData(unsigned char* data, unsigned int dataLength) override;

private:
    /** Decodes encodedBlock into dataBlock, logging a chopped run. */
    void xdecodeBuffer();
};
