// Data: the QVL I/O model table (model name, default-design resources, feature, default design).
#include "proxy/XKaltorQVLIODeviceProxy.h"

// Constant tables tie each I/O model name to its netlist and schematic resource names, a feature
// and a default-design flag, and list the parameter keys that belong to the Bluetooth, USB and
// amplifier features. Rows flagged false carry empty resource names, so the flag and the two names
// have to change together. Several models may share one design: both WENLO rows use the XLR
// resources. Each key's flag is false for a numeric value and true for text.
const XKaltorQVLIODeviceProxy::XModelRow XKaltorQVLIODeviceProxy::C_modelTable[] = {
    { "QVL-IO-XLR", "LumetXLR_Netlist_dat", "LumetXLR_Schematic_xml", C_featureNone, true },
    { "QVL-IO-USB", "LumetUSB_Netlist_dat", "LumetUSB_Schematic_xml", C_featureUSB, true },
    { "QVL-IO-BT", "LumetBT_Netlist_dat", "LumetBT_Schematic_xml", C_featureBluetooth, true },
    { "MORVA-AMP", "MorvaAmp_Netlist_dat", "MorvaAmp_Schematic_xml", C_featureAmplifier, true },
    { "VELDA-S-A1", "", "", C_featureNone, false },
    { "VELDA-S-A2", "", "", C_featureNone, false },
    { "TORUN-SC", "", "", C_featureNone, false },
    { "TORUN-SB", "", "", C_featureNone, false },
    { "TORUN-SA", "", "", C_featureNone, false },
    { "TORUN-C", "", "", C_featureNone, false },
    { "TORUN-B", "", "", C_featureNone, false },
    { "TORUN-A", "", "", C_featureNone, false },
    { "ZMO-VELDA-S-A1", "", "", C_featureNone, false },
    { "ZMO-VELDA-S-A2", "", "", C_featureNone, false },
    { "ZMO-TORUN-SC", "", "", C_featureNone, false },
    { "ZMO-TORUN-SB", "", "", C_featureNone, false },
    { "ZMO-TORUN-SA", "", "", C_featureNone, false },
    { "ZMO-TORUN-C", "", "", C_featureNone, false },
    { "ZMO-TORUN-B", "", "", C_featureNone, false },
    { "ZMO-TORUN-A", "", "", C_featureNone, false },
    { "WENLO-PA", "LumetXLR_Netlist_dat", "LumetXLR_Schematic_xml", C_featureNone, true },
    { "WENLO-PB", "LumetXLR_Netlist_dat", "LumetXLR_Schematic_xml", C_featureNone, true },
};
// Derived from the array, so a new row is counted without an edit here. It has to follow the
// table, because sizeof needs the bound that the initializer list sets.
const int XKaltorQVLIODeviceProxy::C_modelTableSize = (int) (sizeof(C_modelTable) / sizeof(C_modelTable[0]));

// Feature keys in request order: numeric keys first (one "Get"), then text keys (one "GetStr").
const XKaltorQVLIODeviceProxy::XFeatureKey XKaltorQVLIODeviceProxy::C_bluetoothKeys[] = {
    { DORMEK_TARGET_CPU_BT_ENABLE, false },       { DORMEK_TARGET_CPU_BT_PAIRING, false },
    { DORMEK_TARGET_CPU_BT_LED, false },          { DORMEK_TARGET_CPU_BT_CONNECTION_MODE, false },
    { DORMEK_TARGET_CPU_BT_SUPPORTED_PROFILE, false }, { DORMEK_TARGET_CPU_BT_PIN, false },
    { DORMEK_TARGET_CPU_BT_BROADCAST_NAME, true }, { DORMEK_TARGET_CPU_BT_PIN_CODE, true },
};
// Written by hand, 6 numeric keys plus 2 text keys. Change it with the list: a larger number would
// let a loop run past the array, a smaller one would drop the text keys at the end first.
const int XKaltorQVLIODeviceProxy::C_bluetoothKeyCount = 8;

// A further numeric key belongs above the name entry, to keep the numeric keys together ahead of
// the text.
const XKaltorQVLIODeviceProxy::XFeatureKey XKaltorQVLIODeviceProxy::C_usbKeys[] = {
    { DORMEK_TARGET_CPU_USB_ENABLE, false },
    { DORMEK_TARGET_CPU_USB_ID, false },
    { DORMEK_TARGET_CPU_USB_NAME, true },
};
// Two numeric keys and one text key; kept in step by hand.
const int XKaltorQVLIODeviceProxy::C_usbKeyCount = 3;

namespace
{
// Offsets count from MicName, so amp(18) is 697 + 18 = 715, InPower. This holds only while the
// enum values stay consecutive in that order. The cast is needed because the sum is an int, which
// does not convert back to the enum implicitly.
constexpr DormekSystemTargetID amp(int offset) { return (DormekSystemTargetID) (DORMEK_TARGET_CPU_MORVA_AMP_MIC_NAME + offset); }
} // namespace

// "/CPU/MORVA-AMP/..." from MicName (697): Ch1Name to Ch4Name 698-701, InStatus 702, Out1Status to
// Out4Status 703-706, Ch1Test to Ch4Test 707-710, TestTone 711, TestVol 712, StartTest 713,
// (PowerTest 714, not requested), InPower 715, Standby 716, Ch1Impedance to Ch4Impedance 717-720,
// MasterMute 721, Ch1Mute to Ch4Mute 722-725, Out1Config to Out4Config 726-729.
const XKaltorQVLIODeviceProxy::XFeatureKey XKaltorQVLIODeviceProxy::C_amplifierKeys[] = {
    { amp(5), false },  { amp(6), false },  { amp(7), false },  { amp(8), false },  { amp(9), false },
    { amp(29), false }, { amp(30), false }, { amp(31), false }, { amp(32), false },
    { amp(10), false }, { amp(11), false }, { amp(12), false }, { amp(13), false },
    { amp(14), false }, { amp(15), false }, { amp(16), false }, { amp(18), false }, { amp(19), false },
    { amp(20), false }, { amp(21), false }, { amp(22), false }, { amp(23), false },
    { amp(24), false }, { amp(25), false }, { amp(26), false }, { amp(27), false }, { amp(28), false },
    { amp(0), true },   { amp(1), true },   { amp(2), true },   { amp(3), true },   { amp(4), true },
};
// 27 numeric keys plus 5 names. Offset 17 is skipped, so offsets 0 to 32 give 32 entries, not 33.
const int XKaltorQVLIODeviceProxy::C_amplifierKeyCount = 32;
