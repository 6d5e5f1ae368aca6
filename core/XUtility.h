#pragma once
// Static helpers used everywhere: time stamps, name and colour tables, address and text
// conversion, hashes and CRC-32, zip, the control-string buffer codec and data-file loaders.
// A data module with no instances; every member is static and safe to call from any thread.

#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdint>
#include "core/DormekValueDataType.h"

namespace juce
{
class Image;
}

/** How XUtility::XdecodePNGImage ended. */
enum DormekImageDecodeResult
{
    DORMEK_IMAGE_DECODED = 0,     // the image is set
    DORMEK_IMAGE_TOO_LARGE = 1,   // a well-formed header with a size above the limit; nothing decoded
    DORMEK_IMAGE_NOT_DECODED = 2  // not a PNG, or a damaged one
};

class XUtility
{
public:
    XUtility() = delete;

    // ---------------------------------------------------------------- time stamps
    /** Current local time as "YYYY-MM-DD hh:mm:ss.mmm". */
    static juce::String XgetCurrentTimeStamp();

    // ---------------------------------------------------------------- name and colour tables
    // (named colours, character sets)
    // A choice box filled from one of these tables uses item ID = index + 1 (item 1 is entry 0).

    /** Number of named colours. */
    static constexpr int C_colourCount = 140;
    /** The colour names, looked up ignoring letter case (XfindColourIndex). */
    static const juce::String C_colourNameString[C_colourCount];
    /** The colour of each name, opaque ARGB; "DEFAULT" and "TransparentBlack" are both white. */
    static const uint32_t C_colourARGB[C_colourCount];
    /** The ID of each colour, index + 1 (1 to 140): the item ID of a colour choice box. */
    static const int C_colourID[C_colourCount];
    /** "DEFAULT", the name of entry 0: objects replace it by their own default colour name. */
    static const juce::String C_defaultColourName;
    /** "TransparentBlack", the name of entry 1. */
    static const juce::String C_transparentColourName;

    /** The characters allowed in a Dante device name: ASCII letters, the minus sign and digits. */
    static const juce::String C_validDanteDeviceNameChar;
    /** The characters allowed in a four-character panel password: the digits. */
    static const juce::String C_validSimplePasswordCharacter;
    /** The at sign and the dot, as a character set. */
    static const juce::String C_invalidDanteLabelChar;
    /** Lengths of "TRUE" and "FALSE". */
    static constexpr int32_t C_stringTrueSize = 4;
    static constexpr int32_t C_stringFalseSize = 5;
    /** "255.255.255.255". */
    static const juce::String C_ipBroadcastAddress;

    /** Index of a colour name in C_colourNameString, comparing without regard to letter case and
        taking the first equal entry; -1 when no entry has that name. */
    static int XfindColourIndex(const juce::String& name);

    // ---------------------------------------------------------------- address and text conversion
    // (IP and MAC texts, hex and escape texts, versions, local interface lists)
    static const juce::String C_validDecimalChar;      // "0123456789-"
    static const juce::String C_validDoubleChar;       // "0123456789.-"
    static const juce::String C_validHexChar;          // "0123456789AaBbCcDdEeFf"
    static const juce::String C_validHexCharWithSpace; // the hex digits and a blank
    static const juce::String C_validMacSeparacter;    // ":-"
    static const juce::String C_minusSignChar;         // "-"
    static const juce::String C_decimalChar;           // "."
    static const juce::String C_invalid3rdPartyNameChar; // "=", double quote, blank
    static const juce::String C_versionSeparatorChar;  // blank, ".", "-", "_"
    static const juce::String C_timeFormat;            // "%Y-%m-%d %H:%M:%S"
    static const juce::String C_string0;               // "0"
    static const juce::String C_string1;               // "1"
    static const juce::String C_stringEmpty;           // the shared empty text
    static const juce::String C_cr;                    // one CR character
    static const juce::String C_escapedCr;             // backslash and "r"
    static const juce::StringArray C_filterOutIPs;     // "127.0.0.1", "0.0.0.0"
    static const juce::StringArray C_filterOutMACs;    // "00-00-00-00-00-00"

    /** Parses a dotted IPv4 text into 4 bytes, first number in the first byte. On failure (or a
        null array) false, and the bytes are all 0 again. */
    static bool XconvertStringToIPAddress(const juce::String& text, unsigned char* address);
    /** The parsed address with its first byte most significant; 0 for a text that is not valid. */
    static uint32_t XconvertStringToIPAddress(const juce::String& text);
    /** Four bytes as dotted decimal; empty text for a null pointer. */
    static juce::String XconvertIpAddressToString(const unsigned char* address);
    /** Parses six hex pairs separated by ":" or "-" into 6 bytes; on failure false and all 0. */
    static bool XconvertStringToMacAddress(const juce::String& text, unsigned char* mac);
    /** Six bytes as upper-case hex pairs joined by "-"; empty text for a null pointer. */
    static juce::String XconvertMacAddressToString(const unsigned char* mac);
    /** Checks a static IPv4 set-up (nothing when dhcp is true); on failure error is the user message. */
    static bool XvalidateEthernetSetup(const unsigned char* ip, const unsigned char* gateway,
                                       const unsigned char* mask, bool dhcp, juce::String& error);
    /** This computer's Ethernet MAC addresses as lower-case "aa-bb-cc-dd-ee-ff", without duplicates. */
    static void XgetSystemFilteredMacAddressList(juce::StringArray& list);
    /** This computer's IPv4 addresses, without loopback, 0.0.0.0, multicast and duplicates. */
    static void XgetSystemFilteredIPAddressList(juce::StringArray& list);

    /** The byte of two hex digit characters; any other character counts as 0. */
    static unsigned char XconvertHexToNum(char high, char low);
    /** The text's bytes as lower-case hex pairs joined by one blank ("48 65 6c 6c 6f"). */
    static juce::String XconvertStringToHexDisplayStirng(const juce::String& text);
    /** The block's bytes as lower-case hex pairs joined by one blank. */
    static juce::String XconvertMemoryBlockToDisplayString(const juce::MemoryBlock& block);
    /** length bytes at data as lower-case hex pairs joined by one blank. */
    static juce::String XformatHexStringData(const void* data, unsigned int length);
    /** Printable form of bytes: 0x80 and above, CR and LF become "."; zero bytes are left out. */
    static juce::String XconvertByteToASCII(const juce::MemoryBlock& block);
    /** Loads the block from hex pairs and blanks; false (block unchanged) for any other text. */
    static bool XloadMemoryBlockWithHexString(const juce::String& text, juce::MemoryBlock& block);
    /** True when every byte is below 0x80 and none is CR or LF. */
    static bool XisASCIIHexData(const juce::MemoryBlock& block);

    /** Sets value from text by value data type; an unknown type leaves value unchanged. */
    static void XconvertStringToVarDataValue(juce::var& value, DormekValueDataType type,
                                             const juce::String& text);
    /** The text of a value by value data type ("1"/"0" for booleans, plain hex for binary). */
    static juce::String XconvertVarDataValueToString(const juce::var& value, DormekValueDataType type);

    /** Drops one pair of enclosing double quotes, then turns every backslash-quote into a quote. */
    static juce::String XunescapeString(const juce::String& text);
    /** Turns every backslash-"r" pair into a CR character. */
    static juce::String XreplaceEscapedCRtoStringCR(const juce::String& text);
    /** The text as the inside of a JSON string (without the enclosing quotes): double quote and
        backslash escaped with a backslash, backspace, form feed, line feed, CR and tab as "\b",
        "\f", "\n", "\r" and "\t", every other control character (U+0001 to U+001F, U+007F to
        U+009F) as "\u00" and two lower-case hex digits; every other character as it stands. */
    static juce::String XescapeJSONText(const juce::String& text);
    /** The embedded-resource name of a file: "-" and "." become "_". */
    static juce::String XconvertFileNameToResourceName(const juce::String& fileName);
    /** A label text for a web page: line feeds become blanks. */
    static juce::String XconvertLabelStringToWebLabelString(const juce::String& label);

    /** True for a non-empty text of digits, at most one ".", and "-" only as first character. */
    static bool XisDoubleNumberString(const juce::String& text);
    /** False when the name holds "=", a double quote or a blank; invalid then lists those found. */
    static bool Xvalidate3rdPartyControlName(const juce::String& name, juce::String& invalid);
    /** True for a 17-byte text with "-" at positions 2, 5, 8, 11 and 14. */
    static bool XisDormekDanteName(const juce::String& name);
    /** True when the local time text lies strictly within 30 s of the computer clock; ahead is
        true when it lies after that window. */
    static bool XvalidateTimeWithSystemClock(const juce::String& time, bool& ahead);
    /** The same against a given host time (milliseconds since 1970) instead of the clock now. */
    static bool XvalidateTimeWithClock(const juce::String& time, juce::int64 hostMilliseconds, bool& ahead);
    /** True when the device version (major, minor, build) is at least the required one. */
    static bool XcheckDeviceVersion(const juce::String& required, const juce::String& device);

    /** Copies the text's UTF-8 bytes into a fixed field, zero-filling the rest (no terminator when
        the text fills it). A null array does nothing. */
    static void XfillCharArrayWithString(char* array, int size, const juce::String& text);
    /** The UTF-8 text of a fixed field up to its first 0 or 0xFF byte (through XconvertBytesToString). */
    static juce::String XcreateStringFromCharArray(const char* array, int size);
    /** The one conversion of outside bytes (files, frames, fixed fields, XML) into text: the bytes
        up to the first zero byte (or all length bytes) as UTF-8, every byte sequence that is not
        well-formed UTF-8 (stray or missing continuation bytes, overlong forms, surrogates, code
        points above U+10FFFF) replaced by U+FFFD. Never reads past length. */
    static juce::String XconvertBytesToString(const void* bytes, size_t length);
    /** True when the length bytes are well-formed UTF-8 (a zero byte counts as a character). */
    static bool XisValidUTF8(const void* bytes, size_t length);
    /** The one reader of JSON text from outside (device replies and event streams, definition
        files): the toolkit's parser, which would overflow its integers on long numbers, is handed
        every number outside strings either as an integer of at most 18 digits or written again
        from the value XreadNumber gives (a floating-point number, infinite or zero beyond the
        range): a longer integer, a fraction or an exponent reads as a floating-point number. A
        minus sign not followed by a digit fails without being parsed, and so does text nested
        deeper than C_maximumJSONDepth arrays and objects. */
    static juce::Result XparseJSON(const juce::String& text, juce::var& result);
    /** Deepest nesting of arrays and objects XparseJSON reads. */
    static constexpr int C_maximumJSONDepth = 256;
    /** A 64-bit ID as files hold it: leading blanks, one sign, the leading decimal digits (none
        gives 0). Both the unsigned form that the writers use (up to 18446744073709551615) and a
        signed form (down to -9223372036854775808) are read, the signed one modulo 2^64, so that
        "-1" and "18446744073709551615" are the same ID; a number beyond either range saturates. */
    static uint64_t XconvertStringToUInt64(const juce::String& text);
    /** Splits "name@number" at the first "@". */
    static void XbreakActionEventString(const juce::String& event, juce::String& name, int& number);
    /** Creates a folder and any missing parents; true when it exists as a folder afterwards. Safe
        while another thread creates the same parents (a parent made meanwhile is not a failure).
        When one cannot be made, the parents made before it stay: another caller may be making a
        path through them. */
    static bool XcreateFolder(const juce::File& folder);
    /** True for a file name from outside (a frame, an upload) that stays a bare name inside the
        folder it is joined to: not empty, no "/" or "\\" separator, no "..". */
    static bool XisBareFileName(const juce::String& name);
    /** Debugging hook for malformed protocol data; has no observable effect. */
    static void XdumpBuffer(const juce::String& title, const void* data, unsigned int length);

    // ---------------------------------------------------------------- number texts
    // Numbers in files and on screens never depend on the process locale: the decimal point is
    // always "." and no digit grouping is used.

    /** value / 10^decimals with exactly that many decimals, as "%.nf" would print the quotient;
        decimals below 1 give the integer in decimal. Decimals above 9 count as 9. */
    static juce::String XformatScaledDecimal(juce::int64 value, int decimals);
    /** The printf "%g" text of a number: six significant digits, fixed notation for decimal
        exponents from -4 to 5, otherwise exponent notation ("1.23457e+06"), trailing zeros dropped. */
    static juce::String XformatGeneralDouble(double value);
    /** floor(x + 0.5) as an int, clamped to the int range; NaN gives 0. */
    static int XroundHalfUpToInt(double x);
    /** x cut toward zero to an int, clamped to the int range; NaN gives 0. */
    static int XtruncateToInt(double x);
    /** The linear map of value from the range fromLo..fromHi onto toLo..toHi:
        toLo + (toHi - toLo) * (value - fromLo) / (fromHi - fromLo), the product taken in 128 bits
        and the quotient cut toward zero, so that no range of 32-bit ends overflows. A range of one
        point (fromHi equal to fromLo) has no scale: the result is toLo. */
    static juce::int64 XmapLinear(int value, int fromLo, int fromHi, int toLo, int toHi);
    /** XmapLinear clamped to the int range. */
    static int XmapLinearToInt(int value, int fromLo, int fromHi, int toLo, int toHi);
    /** Lenient unsigned reading: leading white space, one optional sign, the leading decimal digits;
        no digits give 0; a magnitude beyond 64 bits gives the largest value; a minus sign negates
        modulo 2^64 (as strtoull does). */
    static juce::uint64 XreadUnsignedDecimal(const juce::String& text);

    /** The one reader of numbers written in text from outside (device frames and replies, protocol
        and definition files, JSON): never reads past length, needs no terminator, and does not
        depend on the process locale. It skips leading blanks (space, tab, CR, LF, VT, FF), then
        reads one optional sign, decimal digits with an optional "." and fraction, and an optional
        exponent ("e" or "E", optional sign, digits) as far as they are well-formed; what follows is
        left unread, and used (when given) tells where it starts. False, with value 0 and used 0,
        when no digit is there ("", "abc", "-", ".", "inf", "nan"). The value is the nearest double,
        however many digits the text holds: a magnitude beyond the range of double reads as infinity
        and one below its smallest step as zero, each with the text's sign. */
    static bool XreadNumber(const char* chars, size_t length, double& value, size_t* used = nullptr);
    /** The same reader for integers: one optional sign and decimal digits only (a "." or an "e"
        ends the number). A value beyond the 64-bit signed range is clamped to that range. */
    static bool XreadNumber(const char* chars, size_t length, juce::int64& value, size_t* used = nullptr);
    /** XreadNumber over the text's UTF-8: the value, or 0 when no number starts the text. */
    static double XreadDouble(const juce::String& text);
    /** XreadNumber over the text's UTF-8: the integer, or 0 when no number starts the text. */
    static juce::int64 XreadInt64(const juce::String& text);
    /** The integer as a 32-bit field holds it: XreadInt64 modulo 2^32 as two's complement, so
        that a signed ("-1") and an unsigned ("4294967295") text give the same bits. */
    static int32_t XreadInt32(const juce::String& text);

    // ---------------------------------------------------------------- hashes, CRC-32, signature, zip
    static const juce::String C_signatureHashName;  // "FILE_HASH"
    static const juce::String C_signatureEmptyHash; // the 32-character filler of an unsigned digest
    /** The reflected CRC-32 table of 0xEDB88320, built once by XinitializeCRC32Table. */
    static uint32_t C_crcLookupTable[256];
    /** True once C_crcLookupTable is complete. */
    static std::atomic<bool> C_crc32Initialized;
    /** Largest entry that the unzip helpers extract; an archive claiming more is refused. */
    static const int64_t C_maxUnzipEntryLength;

    /** The MD5 digest of a file as 32 lower-case hex digits; empty when it cannot be read or is empty. */
    static juce::String XgenerateFileHashCode(const juce::File& file);
    /** The 32-bit text hash (h = 31h + c) of the MD5 digest text of the bytes. */
    static int Xgenerate32BitHashForMemoryBlock(const juce::MemoryBlock& block);
    static int Xgenerate32BitHashForMemoryBlock(const unsigned char* data, int length);
    /** The 64-bit text hash (h = 101h + c) of the MD5 digest text of the bytes. */
    static juce::int64 Xgenerate64BitHashForMemoryBlock(const juce::MemoryBlock& block);
    static juce::int64 Xgenerate64BitHashForMemoryBlock(const unsigned char* data, int length);
    /** True when a signed design file's "FILE_HASH" digest matches its text. */
    static bool XvalidateFileSignature(const juce::File& file);
    /** Builds C_crcLookupTable once (always for 0xEDB88320); safe to call from several threads. */
    static void XinitializeCRC32Table(uint32_t polynomial);
    /** The CRC-32 register after the data, not inverted (starts at 0xFFFFFFFF whatever crc is).
        Builds the table first when nobody has. */
    static uint32_t XcalculateCRC32(uint32_t crc, const unsigned char* data, int length);
    /** True when the bytes open as a zip archive with at least one entry. */
    static bool XisZipData(const void* data, uint64_t size);
    /** True when the bytes open as a zip archive with at least one entry and every entry inflates
        to the length and CRC-32 its central-directory record gives. */
    static bool XverifyZipData(const void* data, uint64_t size);
    /** Extracts the first entry of an in-memory archive into the start of out (enlarged if smaller).
        The entry must inflate to the length and CRC-32 its central-directory record gives. */
    static bool XunzipMemoryToMemory(const void* data, uint64_t size, juce::MemoryBlock& out);
    /** Extracts the first entry whose stored path equals name exactly into the start of out, with
        the same length and CRC-32 checks. */
    static bool XunzipIndividualFileMemoryToMemory(const void* data, uint64_t size, const juce::String& name,
                                                   juce::MemoryBlock& out);

    // ---------------------------------------------------------------- control-string buffer codec
    // A segment list is "/target:data" segments joined by ";" and ended by CR. Targets that begin
    // with "/CTL" or "/D_B" carry text data ended by a zero byte; every other target carries
    // numeric text. Positions are byte offsets kept by the caller. The buffer belongs to the
    // caller; these helpers take no lock.

    /** "/CTL": first four bytes of a control-logic target, whose segment data are text. */
    static const char* const C_ctlTargetPrefix;
    /** "/D_B": first four bytes of a D_B target, whose segment data are text. */
    static const char* const C_d_bTargetPrefix;

    /** Appends one segment (target bytes, ":", data bytes, CR) at position, turning the CR that
        ends the list so far into ";". False, with nothing written, when buffer is null or the
        segment does not fit in capacity bytes. position moves behind the new CR. */
    static bool XaddNextNumericSegmentToBuffer(unsigned char* buffer, unsigned int capacity,
                                               unsigned int& position,
                                               const unsigned char* target, unsigned int targetLength,
                                               const unsigned char* data, unsigned int dataLength);

    /** Appends the target with the value in decimal ("-" first when negative) as one segment,
        within the capacity given. */
    static bool XaddNextTargetNumericDataToBuffer(unsigned char* buffer, unsigned int capacity,
                                                  unsigned int& position, const juce::String& target,
                                                  int value);

    /** Reads the segment at position in the first end bytes of buffer. target and data point into
        the buffer (data null when empty); position moves to the next segment. False at the end of
        the list or on a malformed segment, with position unchanged. Copies and allocates nothing. */
    static bool XobtainNextTargetDataPairFromBuffer(unsigned char* buffer, unsigned int end,
                                                    unsigned int& position,
                                                    unsigned char*& target, unsigned int& targetLength,
                                                    unsigned char*& data, unsigned int& dataLength);

    // ---------------------------------------------------------------- data-file loaders
    /** Largest Brivanta USB firmware text and decoded image, in bytes. */
    static const unsigned int C_brivantaFirmwareMaxLength;

    /** Reads FIR coefficients (numbers separated by line ends, blanks or ",") as big-endian floats.
        false with the user message in error when there are none or more than maxTaps. */
    static bool XloadFIRCoefficientFromFile(const juce::File& file, juce::MemoryBlock& coefficients, int maxTaps,
                                            juce::String& error);
    /** The reader of a coefficient file's bytes, by the rules above. */
    static bool XreadFIRCoefficients(const void* data, size_t size, juce::MemoryBlock& coefficients, int maxTaps,
                                     juce::String& error);
    /** Takes an echo-canceller configuration file whole; false with the user message in error when
        the file is missing, cannot be opened or is empty. */
    static bool XloadAECADIConfigFromFile(const juce::File& file, juce::MemoryBlock& config, juce::String& error);
    /** Reads a whole file into a new array that the caller releases with delete[]; an empty file
        gives true with null and 0. False, with null and 0, for a relative path, a missing file or
        a folder, a file that does not open, is 4 GiB or larger, or whose bytes cannot all be read
        (these last logged). */
    static bool XloadDataFromFile(const juce::String& path, unsigned char*& data, unsigned int& size);
    static bool XloadDataFromFile(const juce::String& path, unsigned char** data, unsigned int& size);
    /** Reads up to length bytes from the stream into data, piece by piece, until all are in or the
        stream gives no more (one read may hand back less than asked, and a file may shrink while
        it is read); the count read. The caller's thread. */
    static juce::int64 XreadFully(juce::InputStream& stream, void* data, juce::int64 length);
    /** Largest image XdecodePNGImage decodes, whatever the caller allows: 33554432 pixels. */
    static const int64_t C_maxImagePixels;
    /** The one decoder of images from outside (files, uploads, device data, design images): PNG
        only, the format the system's images come in, through a decoder made for untrusted input
        (every chunk's CRC checked). The width and height in the header are checked against
        maxWidth x maxHeight and C_maxImagePixels before any pixel is decoded. The image becomes
        ARGB (premultiplied) when the PNG has transparency, else RGB, as the toolkit's own loader
        makes it; 16-bit samples keep their high byte; no gamma is applied. Anything else leaves
        image empty and writes a log line. */
    static DormekImageDecodeResult XdecodePNGImage(const void* data, size_t size, int maxWidth, int maxHeight,
                                                   juce::Image& image);
    /** Turns a PNG (at most 112 x 112, centred) into the 1568-byte 1-bit wall-controller bitmap. */
    static void XloadPNGImageDataToBitmap(const char* data, int size, juce::MemoryBlock& bitmap, int width,
                                          int height);
    /** Reads the trailer of a Brivanta USB firmware text: line count, line width and two bytes.
        Checks only the text's length. */
    static bool XgetBrivantaFirmwareInfo(const unsigned char* text, unsigned int length, unsigned int& lineCount,
                                         unsigned int& lineWidth, unsigned int& third, unsigned int& fourth);
    /** Writes model at image offset 0x4000 and secondModel at 0x4030 of a Brivanta USB firmware text
        of textLength characters. Refuses (false, text unchanged) when lineCount and lineWidth do not
        fit the text. */
    static bool XinsertModelStringIntoBrivantaFirmware(unsigned char* text, unsigned int lineCount,
                                                       unsigned int lineWidth, unsigned int textLength,
                                                       const juce::String& model, const juce::String& secondModel);

    // ---------------------------------------------------------------- end of helpers
};
