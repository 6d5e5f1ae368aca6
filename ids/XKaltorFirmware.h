#pragma once
// Kaltor-family firmware: CPU packages (a zip archive whose first entry is an image with a CRC-32,
// a length and the image's boot ID), raw ".xfw" files, plain zip archives uploaded unopened, and
// combined packages that carry CPU, main-board and front-panel images of one device model.
// Loaded and checked on the device side's thread, then only read by the device proxy's worker.

#include "ids/XDormekFirmware.h"

/** Which upgrade a Kaltor firmware object carries (values 0 to 8). */
enum DormekKaltorFWUpgradeType : int32_t
{
    KALTOR_FW_UPGRADE_MAIN_BOARD = 0,
    KALTOR_FW_UPGRADE_CPU = 1,
    KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD = 2,
    KALTOR_FW_UPGRADE_FRONT_PANEL = 3,            ///< the front panel or one I/O card
    KALTOR_FW_UPGRADE_CPU_AND_FRONT_PANEL = 4,
    KALTOR_FW_UPGRADE_5 = 5,
    KALTOR_FW_UPGRADE_CPU_MAIN_BOARD_AND_FRONT_PANEL = 6,
    KALTOR_FW_UPGRADE_ALL_IO_CARDS = 7,           ///< a plain zip archive of all I/O card images
    KALTOR_FW_UPGRADE_8 = 8
};

class XKaltorFirmware : public XDormekFirmware
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XKaltorFirmware>;

    XKaltorFirmware();
    ~XKaltorFirmware() override = default;

    /** Loads a CPU package: the archive is kept as the data, its first entry must be a Kaltor image
        whose CRC-32 and length are right. */
    bool XloadFirmwareFile(DormekFirmwareType type, juce::File& file, juce::String& error) override;
    /** The same for the bytes of a package (the reader that the file path, tests and fuzzing share). */
    bool XloadFirmwareData(DormekFirmwareType type, const void* bytes, size_t length, juce::String& error);

    /** Whether the loaded image may go to a device of bootID (the kind code is not used). */
    bool XvalidateFirmwareData(unsigned short bootID, unsigned char kindCode, juce::String& error) override;

    /** Loads an ".xfw" file whole as the ".xfw" image; error is not touched. */
    bool XloadXFWFirmwareFile(DormekKaltorFWUpgradeType upgrade, juce::File& file, juce::String& error);

    /** Loads a zip archive as the data, to be uploaded unopened; every entry must have its stored
        CRC-32. Both enumeration arguments are ignored; the upgrade type becomes 7. */
    bool XloadDataFromPlainZipFirmwareFile(DormekFirmwareType type, juce::File& file,
                                           DormekKaltorFWUpgradeType upgrade, juce::String& error);

    /** Whether a combined package holds every part a device of bootID needs; records the versions
        taken from the entry names. */
    bool XisFirmwareIncludeCPUAndMain(unsigned short bootID, juce::File& file, juce::String& error);
    /** The same for the bytes of a package. */
    bool XisFirmwareIncludeCPUAndMainData(unsigned short bootID, const void* bytes, size_t length, juce::String& error);

    /** Loads the parts of a combined package named by the versions XisFirmwareIncludeCPUAndMain
        recorded. The firmware-type argument is ignored; no error text. */
    bool XloadFirmwareIncludeCPUAndMain(unsigned short bootID, DormekFirmwareType type,
                                        DormekKaltorFWUpgradeType upgrade, juce::File& file);
    /** The same for the bytes of a package. */
    bool XloadFirmwareIncludeCPUAndMainData(unsigned short bootID, DormekKaltorFWUpgradeType upgrade,
                                            const void* bytes, size_t length);

    /** Whether a device of bootID with this main-board version takes a main-board upgrade over the
        network. */
    static bool XsupportNetworkMainBoardUpgrade(unsigned short bootID, const juce::String& version);

    // ---------------------------------------------------------------- what the device proxy reads
    DormekKaltorFWUpgradeType XgetUpgradeType() const { return upgradeType; }
    /** The image's boot ID, high byte first. */
    unsigned short XgetImageBootID() const { return (unsigned short) ((imageBootID[0] << 8) | imageBootID[1]); }
    const juce::MemoryBlock& XgetUnpackedImage() const { return unpackedImage; }
    const juce::String& XgetCPUVersion() const { return cpuVersion; }
    const juce::String& XgetMainBoardVersion() const { return mainBoardVersion; }
    const juce::String& XgetFrontPanelVersion() const { return frontPanelVersion; }
    const juce::MemoryBlock& XgetMainBoardImage() const { return mainBoardImage; }
    const juce::MemoryBlock& XgetXFWImage() const { return xfwImage; }
    const juce::MemoryBlock& XgetFrontPanelImage() const { return frontPanelImage; }

    // ---------------------------------------------------------------- entry names and versions
    static const juce::String C_cpuFWPrefix;
    static const juce::String C_zxFWPrefix;
    static const juce::String C_xjFWPrefix;
    static const juce::String C_brynaCpuFWPrefix;
    static const juce::String C_brynaMainFWPrefix;
    static const juce::String C_lumetCpuFWPrefix;
    static const juce::String C_lumetBTMainFWPrefix;
    static const juce::String C_lumetBTFPFWPrefix;
    static const juce::String C_lumetUSBMainFWPrefix;
    static const juce::String C_lumetUSBFPFWPrefix;
    static const juce::String C_morvaCpuFWPrefix;
    static const juce::String C_morvaFPFWPrefix;
    static const juce::String C_vadrelCpuFWPrefix;
    static const juce::String C_wenloCpuFWPrefix;
    static const juce::String C_zipSubfix;
    static const juce::String C_xfwSubfix;
    static const juce::String C_binSubfix;
    static const juce::String C_zxNewMainVersion;
    static const juce::String C_xjNewMainVersion;
    static const juce::String C_cpuNewUpgradeVersion;

    /** Bytes before the image's boot ID: CRC-32 and length. */
    static constexpr size_t C_imageHeaderLength = 8;

    /** How a Kaltor image header check ended. */
    enum class XImageCheck
    {
        ok,
        tooShort,   ///< fewer than 10 bytes
        badCRC,     ///< the CRC-32 of bytes 4 to the end is not the one at offset 0
        badLength   ///< the image is not 8 bytes longer than the length at offset 4
    };
    /** Checks the CRC-32 and the length of a Kaltor image (the CRC first). */
    static XImageCheck XcheckKaltorImage(const unsigned char* image, size_t length);

    /** The entries a combined package holds for one device model. */
    struct XPackageLayout
    {
        const juce::String* cpuPrefix = nullptr;
        const juce::String* mainBoardPrefix = nullptr;   ///< null: no main board
        const juce::String* frontPanelPrefix = nullptr;  ///< null: no front panel
        const juce::String* frontPanelEnding = nullptr;
        bool frontPanelRequired = false;
    };
    /** The layout for a boot ID; false for a boot ID no package is made for. */
    static bool XgetPackageLayout(unsigned short bootID, XPackageLayout& layout);

private:
    unsigned char imageBootID[2] = { 0, 0 };
    juce::MemoryBlock unpackedImage;
    DormekKaltorFWUpgradeType upgradeType = KALTOR_FW_UPGRADE_CPU;
    juce::String cpuVersion, mainBoardVersion, frontPanelVersion;
    juce::MemoryBlock mainBoardImage;
    juce::MemoryBlock xfwImage;
    juce::MemoryBlock frontPanelImage;

    JUCE_DECLARE_NON_COPYABLE(XKaltorFirmware)
};
