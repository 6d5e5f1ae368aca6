#!/usr/bin/env python3
"""Writes net/XKaltorMessageData.cpp (the Kaltor command words and the system target table) and
net/XKaltorSystemTargetID.h (the enumeration that numbers the table).

Run once from the repository root: python3 tools/kaltor_system_targets.py
The build never runs it; the generated file is kept in the repository.
"""

COMMANDS = [  # (word, payload kind: 0 numeric, 1 string, 2 binary)
    ("*", 0), ("Ok", 0), ("Error", 0), ("KeepAlive", 0), ("DevInfo", 1), ("HeartBeat", 1),
    ("ProjectGroup", 2), ("Get", 0), ("GetStr", 1), ("Set", 0), ("SetStr", 1), ("Subscribe", 0),
    ("Unsubscribe", 0), ("Update", 0), ("UpdateStr", 1), ("Upload", 2), ("Download", 2),
    ("GetFileInfo", 1), ("UploadFile", 2), ("DownloadFile", 2), ("DeleteFile", 1), ("Lock", 0),
    ("Unlock", 0), ("Run", 1), ("Reset", 1), ("SetEthernet", 1),
]

# Rows whose names the protocol does not give; reserved names keep every hash distinct.
RESERVED = {62: "/Dev/Reserved62", 71: "/Dev/Reserved71", 72: "/Dev/Reserved72"}


def run(first, last, fmt, start=1):
    return [(first + i, fmt.format(start + i)) for i in range(last - first + 1)]


def rows():
    single = [
        "/Int/SrcMac", "/Int/DestMac", "/Int/Error", "/Int/TcpTest", "/Int/UdpTest", "/Int/UdpTestResp",
        "/Sys/Status", "/Sys/Ip", "/Sys/Gateway", "/Sys/Subnet", "/Sys/Dhcp", "/Sys/CtrlPort",
        "/Sys/UpdatePort", "/Sys/Mac", "/Sys/Version", "/Sys/NetworkConfig", "/Sys/Dante1/Mac",
        "/Sys/Dante1/Ip", "/Sys/Dante1/Gateway", "/Sys/Dante1/Subnet", "/Sys/Dante1/Dhcp",
        "/Sys/Dante2/Mac", "/Sys/Dante2/Ip", "/Sys/Dante2/Gateway", "/Sys/Dante2/Subnet",
        "/Sys/Dante2/Dhcp", "/Sys/Clock", "/Sys/TimeZone", "/Sys/NTPEnable", "/Sys/DNSIp",
        "/Dev/Model", "/Dev/Name", "/Dev/Flash", "/Dev/Mute", "/Dev/CurrentPreset", "/Dev/Password",
        "/Dev/Firmware", "/Dev/Netlist/Hash", "/Dev/Netlist/Size", "/Dev/Netlist",
        "/Dev/Schematic/Hash", "/Dev/Schematic/Size", "/Dev/Schematic", "/Dev/PresetMask",
        "/Dev/PresetInfo", "/Dev/3rdPartyConfig", "/Dev/CurrentValue", "/Dev/Initialize",
        "/Dev/ClearData", "/Dev/FirmwareRun", "/Dev/NetlistInit", "/Dev/NetlistRun", "/Dev/Reset",
        "/Dev/SamplingRate", "/Dev/PowerOnPreset", "/Dev/ProjectID", "/Dev/GroupID",
        "/Dev/PresetUpdate", "/Dev/PresetDelete", "/Dev/SerialNumber", "/Dev/Scheduler/Enable",
        "/Dev/Controller/Enable",
    ]
    table = list(enumerate(single))  # 0 to 61
    table += [(63, "/Dev/SelectedPresetNum"), (64, "/Dev/SelectedPresetName"),
              (65, "/Dev/ActivePresetName"), (66, "/Dev/SlotInfo"), (67, "/Dev/TimeoutDisplay"),
              (68, "/Dev/TimeoutMainmenu"), (69, "/Dev/AutoLock"), (70, "/Dev/QvlSettings"),
              (73, "/Dev/GPIO/Logic"), (74, "/Dev/GPIO/Voltage"), (75, "/Dev/CardID/Dante")]
    table += run(76, 99, "/Dev/CardID/{}")
    table += [(100, "/Dev/MainBoardVersion")]
    table += run(101, 124, "/Dev/CardVersion/{}")
    table += run(125, 324, "/Dev/Preset/{}")
    table += [(325, "/Dev/RezidRecovery"), (326, "/Dev/3rdPartyCtl")]
    table += run(327, 334, "/CPU/Logic/Input/{}")
    table += run(335, 342, "/CPU/Logic/Output/{}")
    table += run(343, 470, "/CPU/Logic/ControlIn/{}")
    table += run(471, 598, "/CPU/Logic/ControlOut/{}")
    table += run(599, 602, "/CPU/Logic/PresetTrigger/{}")
    table += run(603, 626, "/CPU/Serial/Input/{}")
    table += run(627, 650, "/CPU/Serial/Output/{}")
    table += [(651, "/CPU/ProjectGroupList"), (652, "/CPU/File/Upload"), (653, "/CPU/File/Download"),
              (654, "/CPU/File/Info"), (655, "/CPU/File/Delete")]
    table += run(656, 659, "/CPU/Input/SP/{}")
    table += run(660, 663, "/CPU/Input/Clip/{}")
    table += run(664, 667, "/CPU/Output/SP/{}")
    table += run(668, 671, "/CPU/Output/Clip/{}")
    table += run(672, 673, "/CPU/Mips/Overflow/{}")
    table += run(674, 675, "/CPU/PMDA/Used/{}")
    table += run(676, 677, "/CPU/DMDA/Used/{}")
    table += run(678, 679, "/CPU/ExtMem/Used/{}")
    names = ["/CPU/Temperature", "/CPU/DspErr/Write", "/CPU/BT/Enable", "/CPU/BT/BroadcastName",
             "/CPU/BT/Pairing", "/CPU/BT/ConnectionMode", "/CPU/BT/LED", "/CPU/BT/SupportedProfile",
             "/CPU/BT/PIN", "/CPU/BT/PinCode", "/CPU/BT/ClearPairing", "/CPU/BT/Disconnect",
             "/CPU/BT/ConfigApply", "/CPU/USB/Enable", "/CPU/USB/Name", "/CPU/USB/ID",
             "/CPU/USB/ConfigApply", "/CPU/MORVA-AMP/MicName"]
    table += [(680 + i, n) for i, n in enumerate(names)]  # 680 to 697
    amp = "/CPU/MORVA-AMP/"
    table += run(698, 701, amp + "Ch{}Name")
    table += [(702, amp + "InStatus")]
    table += run(703, 706, amp + "Out{}Status")
    table += run(707, 710, amp + "Ch{}Test")
    table += [(711, amp + "TestTone"), (712, amp + "TestVol"), (713, amp + "StartTest"),
              (714, amp + "PowerTest"), (715, amp + "InPower"), (716, amp + "Standby")]
    table += run(717, 720, amp + "Ch{}Impedance")
    table += [(721, amp + "MasterMute")]
    table += run(722, 725, amp + "Ch{}Mute")
    table += run(726, 729, amp + "Out{}Config")
    table += [(730, amp + "ConfigApply"), (731, "/CPU/Log/Prepare")]
    table += sorted(RESERVED.items())
    table.sort()
    assert [i for i, _ in table] == list(range(732)), "rows must be 0 to 731 without gaps"
    return table


def text_hash(text):
    h = 0
    for ch in text:
        h = (h * 101 + ord(ch)) % (1 << 64)
    return h


def enum_name(text):
    import re
    words = re.sub(r"([a-z0-9])([A-Z])", r"\1_\2", text.strip("/"))
    words = re.sub(r"([A-Z]+)([A-Z][a-z])", r"\1_\2", words)
    return "DORMEK_TARGET_" + re.sub(r"[/\-]", "_", words).upper()


def write_enum(table):
    out = ["#pragma once",
           "// Data: the numbers of the Kaltor system targets, indexes of XKaltorMessage::C_systemTarget.",
           "// Written by tools/kaltor_system_targets.py; edit the script, not this file.",
           "// Numbered runs name their first row only: entry n of a run is that row + n - 1",
           "// (preset n is DORMEK_TARGET_DEV_PRESET_1 + n - 1).",
           "",
           "enum DormekSystemTargetID",
           "{"]
    for i, t in table:
        if i in RESERVED:
            continue
        if t[-1].isdigit() and not t.endswith("/1") and "MORVA-AMP/Ch" not in t and "MORVA-AMP/Out" not in t:
            continue
        if ("MORVA-AMP/Ch" in t or "MORVA-AMP/Out" in t) and not ("Ch1" in t or "Out1" in t):
            continue
        out.append("    {} = {}, // \"{}\"".format(enum_name(t), i, t))
    out += ["    DORMEK_SYSTEM_TARGET_COUNT = 732,",
            "    /** No system target: the text is not in the table. */",
            "    DORMEK_TARGET_NONE = 732",
            "};", ""]
    with open("net/XKaltorSystemTargetID.h", "w") as f:
        f.write("\n".join(out))


def main():
    table = rows()
    hashes = {text_hash(t) for _, t in table}
    assert len(hashes) == len(table), "target hashes must be distinct"
    assert len({t for _, t in table}) == len(table)
    assert max(len(t) for _, t in table) <= 27
    out = ["// Data: the Kaltor command words with their payload kinds, and the system target table.",
           "// Written by tools/kaltor_system_targets.py; edit the script, not this file.",
           '#include "net/XKaltorMessage.h"', "",
           "const char* const XKaltorMessage::C_protocolCommand[DORMEK_KALTOR_COMMAND_COUNT] = {"]
    out += ['    "{}",{}'.format(w, " // {}".format(i)) for i, (w, _) in enumerate(COMMANDS)]
    out += ["};", "", "const int XKaltorMessage::C_protocolCommandMsgType[DORMEK_KALTOR_COMMAND_COUNT] = {"]
    out += ["    {}, // {}".format(k, w) for w, k in COMMANDS]
    out += ["};", "", "const char* const XKaltorMessage::C_systemTarget[DORMEK_SYSTEM_TARGET_COUNT] = {"]
    for i, t in table:
        note = "  (reserved row)" if i in RESERVED else ""
        out.append('    "{}", // {}{}'.format(t, i, note))
    out += ["};", ""]
    with open("net/XKaltorMessageData.cpp", "w") as f:
        f.write("\n".join(out))
    write_enum(table)


if __name__ == "__main__":
    main()
