#pragma once
// A recovery file that restores the firmware of a Kaltor-family device over the network or a USB
// serial line: the boot ID it was made for and its blocks, and the bytes the device proxy uploads
// (for a Kaltor network module a rebuilt image packed into a zip archive, for an Rudor module the
// file's image unchanged). One object per recovery, loaded and prepared on the device side's
// thread, then only read by the device proxy's worker thread.

#include "ids/XDormekFirmware.h"

/** The recovery procedure, chosen by the device side. Only 3 (every network recovery) changes how
    a Kaltor recovery file is read; USB recoveries pass the number the user chose (10 to 13 for the
    QVL I/O boards). */
enum DormekKaltorRecoveryType : int32_t
{
    KALTOR_RECOVERY_NETWORK = 3
};

class XKaltorRecoveryFirmware : public XDormekFirmware
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XKaltorRecoveryFirmware>;

    explicit XKaltorRecoveryFirmware(DormekKaltorRecoveryType type);
    /** Removes this recovery's own work folder, when it made one. */
    ~XKaltorRecoveryFirmware() override;

    /** The boot ID of a recovery file whose CRC-32 is right; 0 otherwise. */
    static unsigned short XValidategetFWFileBootID(juce::File file);
    /** The same for the bytes of a recovery file. */
    static unsigned short XvalidateFWDataBootID(const void* bytes, size_t length);

    /** Reads the file boot ID and the blocks. The file's CRC-32 must be right. Kind 4 with recovery
        type 3 reads the four-block layout, everything else one block. */
    bool XloadDataFromFirmwareFile(DormekFirmwareType type, juce::File file);
    /** The same for the bytes of a recovery file (the reader that the file path, tests and fuzzing
        share). */
    bool XloadDataFromFirmwareData(DormekFirmwareType type, const void* bytes, size_t length);

    /** Builds the network recovery image from blocks C and D as "recovery.xfw", packs it into
        "recovery.zip" in this recovery's own work folder and makes that archive the data. */
    bool XprepareKaltorNetworkRecoveryBuffer();
    /** Makes block A the data (consuming it). */
    bool XprepareRezidNetworkRecoveryBuffer();
    /** Writes bootID as a 16-bit little-endian value at offset 0x42000 of block A. */
    bool XreplaceBrynaFirmwareInfo(unsigned short bootID);

    DormekKaltorRecoveryType XgetRecoveryType() const { return recoveryType; }
    /** The boot ID the file was made for, high byte first. */
    unsigned short XgetFileBootID() const { return (unsigned short) ((fileBootID[0] << 8) | fileBootID[1]); }
    const juce::MemoryBlock& XgetBlockA() const { return blockA; }
    const juce::MemoryBlock& XgetBlockB() const { return blockB; }
    const juce::MemoryBlock& XgetBlockC() const { return blockC; }
    const juce::MemoryBlock& XgetBlockD() const { return blockD; }
    /** The folder that holds this recovery's work files; none before the first preparation. */
    const juce::File& XgetWorkFolder() const { return workFolder; }

    /** Size of block B of the four-block layout. */
    static constexpr uint64_t C_blockBLength = 33554432;
    /** Offset in block A of the boot ID that USB recoveries of Bryna and QVL I/O boards rewrite. */
    static constexpr size_t C_brynaBootIDOffset = 0x42000;
    /** Names of the work files, and of the only entry of the archive. */
    static const char* const C_imageFileName;   // "recovery.xfw"
    static const char* const C_packageFileName; // "recovery.zip"

private:
    DormekKaltorRecoveryType recoveryType;
    juce::MemoryBlock blockA, blockB, blockC, blockD;
    unsigned char fileBootID[2] = { 0, 0 };
    juce::File workFolder;

    JUCE_DECLARE_NON_COPYABLE(XKaltorRecoveryFirmware)
};
