#!/usr/bin/env python3
"""Transcribes the label text table from its markdown description into C++ data.

Input: the markdown text that lists the English label of every entry ("- N: \"text\"") and a
table of entries with all seven language columns ("| N | \"en\" | \"zh-Hans\" | ... |", where
"(empty)" stands for an empty text). Inside quotes, \\n is a line break and \\" a quotation mark.

Output: core/XLabelTextData.cpp (the 1010 x 7 texts and d_UnknownLabel) and core/XLabelTextID.h
(the entry numbers). Run once; the build uses only the generated files.

    python3 tools/transcribe_label_text.py labels.md core
"""
import re
import sys

ENTRY_COUNT = 1010
LANGUAGE_COUNT = 7
LANGUAGE_NAMES = ["English", "Simplified Chinese", "Traditional Chinese", "German", "Italian",
                  "French", "Spanish"]

QUOTED = r'"(?:\\.|[^"\\])*"'
LIST_LINE = re.compile(r'^- (\d+): (' + QUOTED + r')$')
ROW_START = re.compile(r'^\| (\d+) (?=\| ")')
CELL = re.compile(r'\s*(' + QUOTED + r'|\(empty\))\s*\|')


def decode(quoted):
    """Turns a quoted markdown text into the text itself; only \\n, \\" and \\\\ are escapes."""
    body = quoted[1:-1]
    out = []
    i = 0
    while i < len(body):
        c = body[i]
        if c == '\\':
            nxt = body[i + 1]
            if nxt == 'n':
                out.append('\n')
            elif nxt in '"\\':
                out.append(nxt)
            else:
                raise ValueError('unknown escape \\%s in %s' % (nxt, quoted))
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def parse_row(line):
    """One row of the seven-column table: entry number and seven texts (None for "(empty)")."""
    m = ROW_START.match(line)
    number = int(m.group(1))
    rest = line[m.end() + 1:]          # after the '|' that follows the entry number
    cells = []
    while rest.strip():
        c = CELL.match(rest)
        if not c:
            raise ValueError('cannot read row: ' + line)
        cells.append(None if c.group(1) == '(empty)' else decode(c.group(1)))
        rest = rest[c.end():]
    if len(cells) != LANGUAGE_COUNT:
        raise ValueError('row with %d cells: %s' % (len(cells), line))
    return number, cells


def cpp_literal(text):
    if text == '':
        return 'L""'
    out = []
    for ch in text:
        if ch == '\\':
            out.append('\\\\')
        elif ch == '"':
            out.append('\\"')
        elif ch == '\n':
            out.append('\\n')
        elif ch == '\t':
            out.append('\\t')
        elif ch == '\r':
            out.append('\\r')
        elif ord(ch) < 0x20 or ord(ch) == 0x7f:
            raise ValueError('control character in %r' % text)
        else:
            out.append(ch)
    return 'L"' + ''.join(out) + '"'


def enumerator_name(number, english):
    words = re.findall(r'[A-Za-z0-9]+', english)[:6]
    name = 'XLABEL_%d' % number
    if words:
        name += '_' + '_'.join(w.upper() for w in words)
    return name


def main():
    source, out_dir = sys.argv[1], sys.argv[2]
    lines = open(source, encoding='utf-8').read().split('\n')

    english = {}
    rows = {}
    for line in lines:
        m = LIST_LINE.match(line)
        if m:
            number = int(m.group(1))
            if number in english:
                raise ValueError('entry %d listed twice' % number)
            english[number] = decode(m.group(2))
        elif ROW_START.match(line):
            number, cells = parse_row(line)
            rows[number] = cells
    numbers = sorted(english)
    if numbers[-1] >= ENTRY_COUNT:
        raise ValueError('entry number past the table')

    table = [[''] * LANGUAGE_COUNT for _ in range(ENTRY_COUNT)]
    for number, text in english.items():
        table[number][0] = text
    for number, cells in rows.items():
        if cells[0] != english.get(number):
            raise ValueError('entry %d: English differs between list and table' % number)
        for language, text in enumerate(cells):
            table[number][language] = text if text is not None else ''

    for language in range(LANGUAGE_COUNT):
        filled = sum(1 for e in table if e[language] != '')
        print('%-20s %4d with a text, %4d empty' % (LANGUAGE_NAMES[language], filled,
                                                     ENTRY_COUNT - filled), file=sys.stderr)
    blanks = [n for n in range(ENTRY_COUNT) if table[n][0] != table[n][0].strip(' ')]
    breaks = [n for n in range(ENTRY_COUNT) if '\n' in table[n][0]]
    print('English with blanks at an end (%d): %s' % (len(blanks), blanks), file=sys.stderr)
    print('English with line breaks (%d): %s' % (len(breaks), breaks), file=sys.stderr)

    with open(out_dir + '/XLabelTextData.cpp', 'w', encoding='utf-8', newline='\n') as f:
        f.write('// Data: the label texts, seven per entry in the language order of the settings\n')
        f.write('// (English, Simplified Chinese, Traditional Chinese, German, Italian, French, Spanish);\n')
        f.write('// an empty text shows the English one. Generated once by tools/transcribe_label_text.py;\n')
        f.write('// edit as data.\n')
        f.write('#include "core/XLabelText.h"\n\n')
        f.write('const juce::String XLabelText::C_LabelText[XLabelText::C_entryCount * '
                'XLabelText::C_languageCount] = {\n')
        for number in range(ENTRY_COUNT):
            f.write('    /* %4d */ %s%s\n' % (number, ', '.join(cpp_literal(t) for t in table[number]),
                                             ',' if number + 1 < ENTRY_COUNT else ''))
        f.write('};\n\n')
        f.write('// Built after the table, in this source file, as the text of an entry past the table.\n')
        f.write('const juce::String d_UnknownLabel(L"*** Unknown ***");\n')

    with open(out_dir + '/XLabelTextID.h', 'w', encoding='utf-8', newline='\n') as f:
        f.write('#pragma once\n')
        f.write('// Data: the entry numbers of the label table, each named after its number and the start\n')
        f.write('// of its English text. Generated once by tools/transcribe_label_text.py; edit as data.\n\n')
        f.write('/** Entry number of a label, 0 to 1009. */\n')
        f.write('enum XLabelTextID : int\n{\n')
        for number in range(ENTRY_COUNT):
            f.write('    %s = %d,\n' % (enumerator_name(number, table[number][0]), number))
        f.write('};\n')


if __name__ == '__main__':
    main()
