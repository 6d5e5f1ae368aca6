#pragma once
// A firmware file loaded for one device: its bytes as they will be uploaded, its kind, and the serial
// port of a USB recovery. The device side creates one object per upgrade, loads and checks it on its
// own thread and then hands it (reference counted) to the device's proxy, whose worker thread only
// reads it. No lock: the object is never written once it has been handed on.

#include <juce_core/juce_core.h>
#include <cstdint>

/** The kind of a firmware object. */
enum DormekFirmwareType : int32_t
{
    DORMEK_FIRMWARE_NONE = 0,          ///< nothing loaded; the default of the base class
    DORMEK_FIRMWARE_BRIVANTA = 1,      ///< a Brivanta processor image ending in its ASCII trailer
    DORMEK_FIRMWARE_BRIVANTA_ZIP = 2,  ///< a zipped Brivanta image, uploaded as read
    DORMEK_FIRMWARE_POKANA = 3,        ///< a Pokana panel image, uploaded as read
    DORMEK_FIRMWARE_KALTOR = 4,        ///< Kaltor firmware; the default of the Kaltor classes
    DORMEK_FIRMWARE_RUDOR = 5          ///< the image of an Rudor network module (network recovery only)
};

class XDormekFirmware : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDormekFirmware>;

    XDormekFirmware() = default;
    ~XDormekFirmware() override = default;

    /** Reads the whole file as the data and records the kind. On failure false, with the user's
        message in error (empty file: also one log line); error is untouched on success. A zipped
        Brivanta image must open as an archive whose every entry has its stored CRC-32. */
    virtual bool XloadFirmwareFile(DormekFirmwareType type, juce::File& file, juce::String& error);

    /** Checks the data's trailer (boot ID and kind code as ASCII hex in the last six bytes) against
        the device's boot ID and the expected kind code; false with the user's message in error. */
    virtual bool XvalidateFirmwareData(unsigned short bootID, unsigned char kindCode, juce::String& error);

    /** Rewrites the trailer's four boot-ID characters with bootID ("%4x"); data shorter than the
        trailer is left alone. */
    void XreplaceFirmwareBootID(unsigned short bootID);

    /** The serial port of a USB recovery. */
    void XsetSerialPortName(const juce::String& name) { serialPortName = name; }
    const juce::String& XgetSerialPortName() const { return serialPortName; }

    DormekFirmwareType XgetFirmwareType() const { return firmwareType; }
    /** The bytes the device proxy uploads, and their count. */
    const juce::MemoryBlock& XgetData() const { return data; }
    const unsigned char* XgetDataBytes() const { return static_cast<const unsigned char*>(data.getData()); }
    uint32_t XgetDataLength() const { return (uint32_t) data.getSize(); }
    /** The bytes for the one preparation a USB recovery makes on the proxy's thread before the
        serial transfer (the model name written into the image); no other writer exists then. */
    unsigned char* XgetWritableDataBytes() { return static_cast<unsigned char*>(data.getData()); }

    /** Number of trailer bytes at the end of a Brivanta image. */
    static constexpr int C_trailerLength = 6;

    /** The fixed English messages of firmware files (the others come from the message table). */
    static const char* const C_invalidCRCText;    // "Invalid CRC32 checksum"
    static const char* const C_invalidKaltorText; // "Detected invalid Kaltor DSP fimware file!"
    static const char* const C_cannotReadText;    // "Cannot read fimware file!"

    /** Message-table entries of firmware files. */
    static constexpr int C_invalidSizeEntry = 211;
    static constexpr int C_invalidTypeEntry = 213;
    static constexpr int C_fileNotFoundEntry = 450;
    static constexpr int C_noCPUEntry = 451;
    static constexpr int C_noMainBoardEntry = 452;
    static constexpr int C_unsupportedBootIDEntry = 453;
    static constexpr int C_noFrontPanelEntry = 475;

protected:
    /** How reading a whole file ended. */
    enum class XFileRead
    {
        ok,
        notFound,  ///< empty path, nothing there, or a folder
        notOpened, ///< there, but it cannot be opened for reading
        shortRead  ///< fewer bytes arrived than the file holds (or more than 4 GiB are held)
    };

    /** Reads the whole file into block. */
    static XFileRead xreadWholeFile(const juce::File& file, juce::MemoryBlock& block);
    /** The same for the loaders that report a missing file: its message goes to error, other
        failures leave error alone. */
    static bool xreadFirmwareFile(const juce::File& file, juce::MemoryBlock& block, juce::String& error);
    /** The big-endian 32-bit number at bytes. */
    static uint32_t xreadBigEndian32(const unsigned char* bytes);
    /** True when the big-endian CRC-32 at offset 0 is that of bytes 4 to the end (the header of
        Kaltor images and recovery files). */
    static bool xisStoredCRCRight(const unsigned char* bytes, size_t length);
    /** True when the path names an existing file that is not a folder. */
    static bool xisFileFound(const juce::File& file);
    /** The user's message "File not found : " and the full path. */
    static juce::String xfileNotFoundText(const juce::File& file);
    /** Checks that the bytes are a zip archive whose every entry has its stored length and CRC-32
        and a name inside the package (not absolute, no drive, no ".." step); on failure the user's
        message goes to error. */
    static bool xverifyZipPackage(const void* bytes, size_t length, juce::String& error);

    /** The data and its length change only together. */
    void xsetData(const void* bytes, size_t length) { data.replaceAll(bytes, length); }
    void xsetData(juce::MemoryBlock&& block) { data = std::move(block); }

    DormekFirmwareType firmwareType = DORMEK_FIRMWARE_NONE;
    juce::MemoryBlock data;
    juce::String serialPortName;

    JUCE_DECLARE_NON_COPYABLE(XDormekFirmware)
};
