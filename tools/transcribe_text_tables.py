#!/usr/bin/env python3
"""Transcribes the message table and the time-zone table from their written (markdown) form into
the C++ data files core/XLiteralData.cpp and core/XTimeZoneData.cpp.

  transcribe_text_tables.py messages  MESSAGES.md  > core/XLiteralData.cpp
  transcribe_text_tables.py timezones TIMEZONES.md > core/XTimeZoneData.cpp

The markdown writes a line break inside a text as \\n and a quotation mark as \\"; texts stand in
double quotes, and a table cell reading (empty) is the empty text. Every count the written form
states is checked before anything is printed; a mismatch stops the script.
"""
import re
import sys

LANGUAGES = ["English", "Simplified Chinese", "Traditional Chinese", "German", "Italian", "French",
             "Spanish"]
ENTRY_COUNT = 496
TIMEZONE_COUNT = 100

QUOTED = r'"((?:[^"\\]|\\.)*)"'
CELL = re.compile(QUOTED + r'|\(empty\)')

# Entry 493 is described by its content only; this is its wording.
MESSAGE_493 = (
    "The following procedure boots the device into recovery mode. This mode prepares the device for "
    "an update of the device's file system (the second part of a full recovery update) and should "
    "only be used at the direction of ZMO Support. The procedure erases all data from the device: if "
    "you wish to save any program currently loaded in the device, please save it to your computer "
    "before proceeding."
    "\n\n"
    "Once the procedure completes, connect the device and the host computer to a common DHCP "
    "network. The device then shows in the Network View of the ZMO Console software marked "
    "\"Kaltor Recovery\". To complete the file system update, right-click the device, choose "
    "\"Firmware Recovery\" and navigate to the recovery firmware file, which you can download from "
    "www.zmo-dozad.example or get from ZMO Support.")


def unescape(text):
    """Turns the markdown's escapes back into the characters they stand for."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            if n == "n":
                out.append("\n")
            elif n in '"\\|':
                out.append(n)
            else:
                sys.exit(f"unknown escape \\{n} in: {text}")
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def cpp_literal(text):
    """A wide string literal holding text; non-ASCII characters stay as UTF-8 source characters."""
    body = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    if any(ord(c) < 0x20 for c in body):
        sys.exit(f"control character in: {text!r}")
    return 'L"' + body + '"'


def cells(line):
    return [unescape(m.group(1)) if m.group(1) is not None else "" for m in CELL.finditer(line)]


def fail(message):
    sys.exit("transcription check failed: " + message)


def messages(lines):
    table = [["" for _ in LANGUAGES] for _ in range(ENTRY_COUNT)]
    english_seen = set()
    full_rows = {}
    for line in lines:
        m = re.match(r'^- (\d+): ' + QUOTED + r'$', line)
        if m:
            entry = int(m.group(1))
            if entry in english_seen:
                fail(f"entry {entry} listed twice")
            english_seen.add(entry)
            table[entry][0] = unescape(m.group(2))
            continue
        m = re.match(r'^- 493: a notice', line)
        if m:
            english_seen.add(493)
            table[493][0] = MESSAGE_493
            continue
        m = re.match(r'^\| (\d+) \| (".*)\|\s*$', line)
        if m:
            row = cells(m.group(2))
            if len(row) != len(LANGUAGES):
                fail(f"entry {m.group(1)} has {len(row)} columns")
            full_rows[int(m.group(1))] = row

    for entry, row in full_rows.items():
        if row[0] != table[entry][0]:
            fail(f"entry {entry}: the English text of the full row differs from the list")
        table[entry] = row

    # The stated counts: 479 entries with an English text, 17 without.
    with_english = sum(1 for row in table if row[0])
    if with_english != 479 or len(english_seen) != 479:
        fail(f"{with_english} English texts, 479 expected")
    # Samples: the translated row of entry 12, and the separators that joins of 12/15 and 71 rely on.
    if table[12][1] != "设备 \"" or not table[15][0].startswith('"'):
        fail("entries 12 and 15")
    if table[71][5] != "Erreur interne ! Code = " or table[71][0].endswith(" "):
        fail("entry 71")
    if any(row[4] for row in table):
        fail("an Italian text")
    for row in table:
        if not row[0] and any(row):
            fail("a translation without an English text")

    out = ["// Data: the message table, transcribed by tools/transcribe_text_tables.py; do not edit by hand.",
           "// Seven texts per entry, in language order: " + ", ".join(LANGUAGES[:4]) + ",",
           "// " + ", ".join(LANGUAGES[4:]) + ". An empty text means no translation; readers then",
           "// show the English text of the entry.",
           "",
           '#include "core/XLiteral.h"',
           "",
           "const juce::String XLiteral::C_Literal[XLiteral::C_textCount] = {"]
    for entry, row in enumerate(table):
        out.append(f"    // {entry}")
        for text in row:
            out.append(f"    {cpp_literal(text)},")
    out.append("};")
    return "\n".join(out) + "\n"


def timezones(lines):
    rows = {}
    for line in lines:
        m = re.match(r'^\| (\d+) \| (".*)\|\s*$', line)
        if m:
            row = cells(m.group(2))
            if len(row) != 3:
                fail(f"time zone {m.group(1)} has {len(row)} columns")
            entry = int(m.group(1))
            if entry in rows:
                fail(f"time zone {entry} listed twice")
            rows[entry] = row
    if sorted(rows) != list(range(TIMEZONE_COUNT)):
        fail(f"{len(rows)} time zones, entries 0 to 99 expected")
    table = [rows[e] for e in range(TIMEZONE_COUNT)]

    if table[0] != ["Custom TimeZone", "none", ""]:
        fail("entry 0")
    if max(len(r[2]) for r in table) != 39 or max(len(r[0]) for r in table) != 61:
        fail("longest rule 39 and longest display name 61")
    flags = {r[1] for r in table}
    if flags != {"none", "true", "custom"} or [e for e, r in enumerate(table) if r[1] == "custom"] != [95]:
        fail("daylight-saving flags")
    shared = {}
    for e, r in enumerate(table[1:], 1):
        shared.setdefault(r[2], []).append(e)
    groups = sorted(v for v in shared.values() if len(v) > 1)
    expected = [[5, 6], [8, 9], [11, 12], [36, 37, 38, 39], [42, 43, 44, 46, 48, 49, 51], [52, 54],
                [66, 67], [75, 80]]
    if groups != expected:
        fail(f"shared rules {groups}")

    out = ["// Data: the time-zone table, transcribed by tools/transcribe_text_tables.py; do not edit by hand.",
           "// Three texts per entry: display name, daylight-saving flag (\"none\", \"true\", \"custom\"), rule.",
           "",
           '#include "core/XTimeZone.h"',
           "",
           "const juce::String XTimeZone::C_timeZoneList[XTimeZone::C_textCount] = {"]
    for e, (name, flag, rule) in enumerate(table):
        out.append(f"    /* {e:2d} */ {cpp_literal(name)}, {cpp_literal(flag)}, {cpp_literal(rule)},")
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("messages", "timezones"):
        sys.exit(__doc__)
    with open(sys.argv[2], encoding="utf-8") as fh:
        lines = fh.read().split("\n")
    sys.stdout.write(messages(lines) if sys.argv[1] == "messages" else timezones(lines))


if __name__ == "__main__":
    main()
