// Data: the fixed texts, entry-name prefixes and versions of firmware files, and which parts a
// combined Kaltor package carries for each device model.

#include "ids/XKaltorFirmware.h"
#include "ids/XKaltorRecoveryFirmware.h"

const char* const XDormekFirmware::C_invalidCRCText = "Invalid CRC32 checksum";
const char* const XDormekFirmware::C_invalidKaltorText = "Detected invalid Kaltor DSP fimware file!";
const char* const XDormekFirmware::C_cannotReadText = "Cannot read fimware file!";

const char* const XKaltorRecoveryFirmware::C_imageFileName = "recovery.xfw";
const char* const XKaltorRecoveryFirmware::C_packageFileName = "recovery.zip";

const juce::String XKaltorFirmware::C_cpuFWPrefix("kaltor_unified_v");
const juce::String XKaltorFirmware::C_zxFWPrefix("kaltor_zx_main_v");
const juce::String XKaltorFirmware::C_xjFWPrefix("kaltor_xj1_v");
const juce::String XKaltorFirmware::C_brynaCpuFWPrefix("bryna_v");
const juce::String XKaltorFirmware::C_brynaMainFWPrefix("bryna_mainboard_v");
const juce::String XKaltorFirmware::C_lumetCpuFWPrefix("lumet_v");
const juce::String XKaltorFirmware::C_lumetBTMainFWPrefix("lumet_bt_mainboard_v");
const juce::String XKaltorFirmware::C_lumetBTFPFWPrefix("bm83_v");
const juce::String XKaltorFirmware::C_lumetUSBMainFWPrefix("lumet_usb_mainboard_v");
const juce::String XKaltorFirmware::C_lumetUSBFPFWPrefix("lumet_usb_lpc_v");
const juce::String XKaltorFirmware::C_morvaCpuFWPrefix("morva_v");
const juce::String XKaltorFirmware::C_morvaFPFWPrefix("morva_amp_v");
const juce::String XKaltorFirmware::C_vadrelCpuFWPrefix("vadrel_v");
const juce::String XKaltorFirmware::C_wenloCpuFWPrefix("wenlo_v");
const juce::String XKaltorFirmware::C_zipSubfix(".zip");
const juce::String XKaltorFirmware::C_xfwSubfix(".xfw");
const juce::String XKaltorFirmware::C_binSubfix(".bin");
const juce::String XKaltorFirmware::C_zxNewMainVersion("6.0");
const juce::String XKaltorFirmware::C_xjNewMainVersion("4.1");
const juce::String XKaltorFirmware::C_cpuNewUpgradeVersion("4.1.0");

bool XKaltorFirmware::XgetPackageLayout(unsigned short bootID, XPackageLayout& layout)
{
    layout = XPackageLayout();
    switch (bootID)
    {
        case 0x5020:
            layout.cpuPrefix = &C_cpuFWPrefix;
            layout.mainBoardPrefix = &C_zxFWPrefix;
            return true;
        case 0x5021:
            layout.cpuPrefix = &C_cpuFWPrefix;
            layout.mainBoardPrefix = &C_xjFWPrefix;
            return true;
        case 0x6120:
            layout.cpuPrefix = &C_brynaCpuFWPrefix;
            layout.mainBoardPrefix = &C_brynaMainFWPrefix;
            return true;
        case 0x6121:
            layout.cpuPrefix = &C_lumetCpuFWPrefix;
            layout.mainBoardPrefix = &C_lumetBTMainFWPrefix;
            layout.frontPanelPrefix = &C_lumetBTFPFWPrefix;
            layout.frontPanelEnding = &C_binSubfix;
            layout.frontPanelRequired = true;
            return true;
        case 0x6122:
            layout.cpuPrefix = &C_lumetCpuFWPrefix;
            layout.mainBoardPrefix = &C_lumetUSBMainFWPrefix;
            layout.frontPanelPrefix = &C_lumetUSBFPFWPrefix;
            layout.frontPanelEnding = &C_xfwSubfix;
            layout.frontPanelRequired = false;
            return true;
        case 0x6123:
            layout.cpuPrefix = &C_lumetCpuFWPrefix;
            return true;
        case 0x6124:
            layout.cpuPrefix = &C_morvaCpuFWPrefix;
            layout.frontPanelPrefix = &C_morvaFPFWPrefix;
            layout.frontPanelEnding = &C_binSubfix;
            layout.frontPanelRequired = true;
            return true;
        case 0x7100: case 0x7101: case 0x7102: case 0x7103: case 0x7104: case 0x7105:
            layout.cpuPrefix = &C_vadrelCpuFWPrefix;
            return true;
        case 0x7106:
            layout.cpuPrefix = &C_wenloCpuFWPrefix;
            return true;
        default:
            return false;
    }
}
