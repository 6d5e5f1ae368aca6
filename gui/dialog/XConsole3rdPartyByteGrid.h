#pragma once
// The byte grids of the 3rd-party command screens: a command drawn as the bytes that go on the
// wire, 15 to a row 30 pixels apart, each byte in hexadecimal under the token typed for it (or,
// in the test screen, its character) on a colour that tells its role: start or end byte,
// checksum, value. Plain painting helpers; message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

/** What decides the role colour of a byte of one command. */
struct XConsole3rdPartyByteRoles
{
    bool hasStartByte = false;
    bool hasEndByte = false;
    bool hasCheckSum = false;
    /** The checksum is the one printable byte before the end bytes. */
    bool varnDuskCheckSum = false;
    bool hasValueFormat = false;
    /** 1-based positions; the ends are exclusive. */
    int checkSumFirst = 0;
    int checkSumEnd = 0;
};

class XConsole3rdPartyByteGrid
{
public:
    XConsole3rdPartyByteGrid() = delete;

    /** The role colour of the byte at index of a command of count bytes, with the value span
        [valueFirst, valueEnd) when hasValueSpan; transparent for a byte without a role. */
    static juce::Colour XgetRoleColour(const XConsole3rdPartyByteRoles& roles, int index, int count,
                                       bool hasValueSpan, int valueFirst, int valueEnd);

    /** The grid of the command dialog: the first cell at x 232 with a start byte (an extra cell
        left of the first row), else 262; rows of 15 from x 262; the typed token above each byte
        (the start byte has none). Nothing for no bytes. */
    static void XpaintCommandGrid(juce::Graphics& g, const XConsole3rdPartyByteRoles& roles, const juce::MemoryBlock& bytes,
                                  const juce::StringArray& tokens, int y, bool hasValueSpan, int valueFirst,
                                  int valueEnd);

    /** The grid of the test dialog: rows of 15 from x 180; above each byte its character, only
        for bytes 33 to 126. Nothing for no bytes. */
    static void XpaintTestGrid(juce::Graphics& g, const XConsole3rdPartyByteRoles& roles, const juce::MemoryBlock& bytes,
                               int y, bool hasValueSpan, int valueFirst, int valueEnd);

    /** Top left of the cell of byte index in the command grid at y (the token line; the hex line
        is 14 below). */
    static juce::Point<int> XgetCommandCellOrigin(int index, bool hasStartByte, int y);
    /** Top left of the cell of byte index in the test grid at y. */
    static juce::Point<int> XgetTestCellOrigin(int index, int y);

    /** The two-digit lower-case hexadecimal text of each byte value, built once. */
    static const juce::String& XgetHexText(unsigned char byte);
};
