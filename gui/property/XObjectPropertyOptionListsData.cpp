// Data: the fixed option lists of the property sheet, each entry a text (or a label table entry)
// with the value that identifies it, in display order; the lists in the order they are filled.
#include "gui/property/XObjectPropertyDisplay.h"

#include <iterator>

// Defines the static option lists of the property sheet and ties each one to its source data.
// Every list exists twice: as a constant entry table in the anonymous namespace, and as a pair of
// juce containers, one for texts and one for values, which start out empty here. C_optionLists
// joins the two, one row per list, giving the entry table, its length and the addresses of the two
// containers to fill. A reader of a container therefore depends on its row having been processed
// first. In an entry, a literal text goes with -1 in the middle field, while a null text goes with
// a label number there.
juce::StringArray XObjectPropertyDisplay::C_fontSizeString;
// Value side of the pair, matched to the texts by position, so adding, removing or sorting in one
// container alone would attach values to the wrong texts. For font sizes the value is the number
// shown, not the position: "12" is the fifth entry and carries 12.
juce::Array<int> XObjectPropertyDisplay::C_fontSizeID;
juce::StringArray XObjectPropertyDisplay::C_meterNumLEDString;
// Carries the LED count itself, so "24" gives 24. The steps are uneven (8, 12, 16, 24, 32), so a
// position cannot be turned into a count by arithmetic; it has to be looked up here.
juce::Array<int> XObjectPropertyDisplay::C_meterNumLEDID;
juce::StringArray XObjectPropertyDisplay::C_controlPageButtonTypeString;
// Type codes starting at 1: 1 for the text label button, 2 for the image button. They are one
// higher than the position in the list.
juce::Array<int> XObjectPropertyDisplay::C_controlPageButtonTypeID;
juce::StringArray XObjectPropertyDisplay::C_controlDialTypeString;
// Display order and value differ here, because related dials are shown together. "Vertical Slider"
// comes first but has value 2, "Vertical Custom Slider" follows with 9, and "Round Dial", value 1,
// is seventh. Codes 1 to 12 occur once each, so a new dial needs an unused number wherever it is
// placed in the list. Convert between position and type through this array, never by adding 1.
juce::Array<int> XObjectPropertyDisplay::C_controlDialTypeID;
juce::StringArray XObjectPropertyDisplay::C_controlMeterTypeString;
// Codes 1 to 4 run in display order, alternating vertical and horizontal: plain meters are 1 and
// 2, peak meters 3 and 4.
juce::Array<int> XObjectPropertyDisplay::C_controlMeterTypeID;
juce::StringArray XObjectPropertyDisplay::C_controlButtonTypeString;
// Grouped for display as push, toggle and momentary buttons, so the values jump: after "Round
// Colour Push/Action Button" (3) come the image (7) and custom (9) push buttons, and only then
// "Toggle Button" (4). Codes 1 to 13 are each used once. Moving an entry changes only where it is
// shown, while renumbering it changes which button a value means.
juce::Array<int> XObjectPropertyDisplay::C_controlButtonTypeID;
juce::StringArray XObjectPropertyDisplay::C_controlLineTypeString;
// Codes form four blocks of four: horizontal 1-4, vertical 5-8, upward 9-12, downward 13-16.
// Inside a block the order is no arrow, left (or up) arrow, right (or down) arrow, both arrows.
// With block and variant counted from 0, the code is block * 4 + variant + 1, so "Upward with
// right arrow" is 2 * 4 + 2 + 1 = 11.
juce::Array<int> XObjectPropertyDisplay::C_controlLineTypeID;
juce::StringArray XObjectPropertyDisplay::C_controlLineThicknessString;
// The value equals the thickness shown, 1 to 10, and so is also the position plus 1.
juce::Array<int> XObjectPropertyDisplay::C_controlLineThicknessID;
juce::StringArray XObjectPropertyDisplay::C_device64IOString;
// Value 1 stands for "None", which pushes each number up by one: "1" has value 2 and "64" has
// value 65. Subtracting 1 gives the number shown, with 0 meaning none. The list has 65 entries,
// not 64.
juce::Array<int> XObjectPropertyDisplay::C_device64IOID;
juce::StringArray XObjectPropertyDisplay::C_device128IOString;
// Same offset as the 64 list, extended to "128" with value 129. The first 65 entries agree with
// that list, so a value from 1 to 65 means the same in both, while a value above 65 has no match
// in the shorter one.
juce::Array<int> XObjectPropertyDisplay::C_device128IOID;
juce::StringArray XObjectPropertyDisplay::C_deviceEthernetIOString;
// "None" is 1 again and "8" is 9, so the number shown is the value minus 1.
juce::Array<int> XObjectPropertyDisplay::C_deviceEthernetIOID;
juce::StringArray XObjectPropertyDisplay::C_3rdPartyTransportString;
// 1 selects TCP/IP and 2 selects UDP/IP; these are list codes, not IP protocol numbers.
juce::Array<int> XObjectPropertyDisplay::C_3rdPartyTransportID;
juce::StringArray XObjectPropertyDisplay::C_firNumOfTapString;
// The value is a code, not the tap count, and no single formula covers it. Codes 1 to 6 mean code
// * 128 taps, so 5 is 640. Codes 7 to 10 mean (code - 6) * 1024 taps, so 7 is 1024 and not 896,
// and 9 is 3072.
juce::Array<int> XObjectPropertyDisplay::C_firNumOfTapID;
juce::StringArray XObjectPropertyDisplay::C_wallControlTypeString;
// "Momentary ON/OFF Button" is shown third, next to the toggle button, but has value 6; the action
// button, slider and selection list after it have 3, 4 and 5. Position and value therefore part
// ways from the third entry on.
juce::Array<int> XObjectPropertyDisplay::C_wallControlTypeID;
juce::StringArray XObjectPropertyDisplay::C_controlAccessTimeoutString;
// Values count milliseconds, for example 1 min is 60 * 1000 = 60000. The largest, 86400000 for 24
// hours, fits a 32-bit int, whose limit is reached at a little under 25 days. "No timeout" is -1,
// so test for it before using the value as a duration.
juce::Array<int> XObjectPropertyDisplay::C_controlAccessTimeoutID;
juce::StringArray XObjectPropertyDisplay::C_brynaSliderTimeoutString;
// Unlike the access timeout, the values here count hours: "4 hours" is 4. Two entries are markers
// rather than durations, 99 for "Default" and -1 for "Never", and both must be handled before any
// conversion of hours.
juce::Array<int> XObjectPropertyDisplay::C_brynaSliderTimeoutID;
juce::StringArray XObjectPropertyDisplay::C_numOfDecimalString;
// Shifted by one, since "None" takes 1: the number of decimals is the value minus 1, so value 3
// means two decimals.
juce::Array<int> XObjectPropertyDisplay::C_numOfDecimalID;
// Texts for this list come from label table entries 269 and 721 instead of literals, so they
// depend on that table when the list is filled. The values 1 and 2 do not depend on the wording.
juce::StringArray XObjectPropertyDisplay::C_masterEnableString;
juce::Array<int> XObjectPropertyDisplay::C_masterEnableID;
// Also taken from the label table. The label numbers run against the values, 781 going with 1 and
// 780 with 2, so the one cannot be derived from the other by a fixed offset.
juce::StringArray XObjectPropertyDisplay::C_miniButtonActionString;
juce::Array<int> XObjectPropertyDisplay::C_miniButtonActionID;
juce::StringArray XObjectPropertyDisplay::C_controlPanelLEDColourString;
// Codes 1 to 8 in display order, each the position plus 1; they index a choice and are not colour
// values such as ARGB.
juce::Array<int> XObjectPropertyDisplay::C_controlPanelLEDColourID;
// Includes the dot, so it is appended directly to a bare file name. Adding another dot would give
// "name..png".
const juce::String XObjectPropertyDisplay::C_imageFileExtension(".png");

namespace
{
// fontSize
const XPropertyOptionEntry xFontSizeEntries[] = {
    { "7", -1, 7 }, { "8", -1, 8 }, { "9", -1, 9 }, { "10", -1, 10 }, { "12", -1, 12 }, { "14", -1, 14 },
    { "15", -1, 15 }, { "16", -1, 16 }, { "20", -1, 20 }, { "24", -1, 24 }, { "32", -1, 32 }, { "48", -1, 48 },
    { "72", -1, 72 },
};

// meterNumLED
const XPropertyOptionEntry xMeterNumLEDEntries[] = {
    { "8", -1, 8 }, { "12", -1, 12 }, { "16", -1, 16 }, { "24", -1, 24 }, { "32", -1, 32 },
};

// controlPageButtonType
const XPropertyOptionEntry xControlPageButtonTypeEntries[] = {
    { "Text Label Button", -1, 1 }, { "Image Button", -1, 2 },
};

// controlDialType
const XPropertyOptionEntry xControlDialTypeEntries[] = {
    { "Vertical Slider", -1, 2 }, { "Vertical Custom Slider", -1, 9 }, { "Horizontal Slider", -1, 3 },
    { "Horizontal Custom Slider", -1, 10 }, { "Compact Dial", -1, 8 }, { "Text Dial", -1, 4 },
    { "Round Dial", -1, 1 }, { "Custom Round Dial", -1, 11 }, { "Up/Down Dial", -1, 5 },
    { "Up/Donn Dial with Scale", -1, 6 }, { "Option Box", -1, 7 }, { "Radio Button", -1, 12 },
};

// controlMeterType
const XPropertyOptionEntry xControlMeterTypeEntries[] = {
    { "Vertical Meter", -1, 1 }, { "Horizontal Meter", -1, 2 }, { "Vertical Peak Meter", -1, 3 },
    { "Horizontal Peak Meter", -1, 4 },
};

// controlButtonType
const XPropertyOptionEntry xControlButtonTypeEntries[] = {
    { "Push/Action Button", -1, 1 }, { "Colour Push/Action Button", -1, 2 },
    { "Round Colour Push/Action Button", -1, 3 }, { "Image Push/Action Button", -1, 7 },
    { "Custom Push/Action Button", -1, 9 }, { "Toggle Button", -1, 4 }, { "Colour Toggle Button", -1, 5 },
    { "Round Colour Toggle Button", -1, 6 }, { "Image Toggle Button", -1, 8 }, { "Custom Toggle Button", -1, 10 },
    { "Round Colour Momentary ON/OFF Button", -1, 11 }, { "Image Momentary ON/OFF Button", -1, 12 },
    { "Custom Momentary ON/OFF Button", -1, 13 },
};

// controlLineType
const XPropertyOptionEntry xControlLineTypeEntries[] = {
    { "Horizontal line", -1, 1 }, { "Horizontal with left arrow", -1, 2 }, { "Horizontal with right arrow", -1, 3 },
    { "Horizontal with arrows", -1, 4 }, { "Vertical line", -1, 5 }, { "Vertical with up arrow", -1, 6 },
    { "Vertical with down arrow", -1, 7 }, { "Vertical with arrows", -1, 8 }, { "Upward line", -1, 9 },
    { "Upward with left arrow", -1, 10 }, { "Upward with right arrow", -1, 11 }, { "Upward with arrows", -1, 12 },
    { "Downward line", -1, 13 }, { "Downward with left arrow", -1, 14 }, { "Downward with right arrow", -1, 15 },
    { "Downward with arrows", -1, 16 },
};

// controlLineThickness
const XPropertyOptionEntry xControlLineThicknessEntries[] = {
    { "1", -1, 1 }, { "2", -1, 2 }, { "3", -1, 3 }, { "4", -1, 4 }, { "5", -1, 5 }, { "6", -1, 6 }, { "7", -1, 7 },
    { "8", -1, 8 }, { "9", -1, 9 }, { "10", -1, 10 },
};

// device64IO
const XPropertyOptionEntry xDevice64IOEntries[] = {
    { "None", -1, 1 }, { "1", -1, 2 }, { "2", -1, 3 }, { "3", -1, 4 }, { "4", -1, 5 }, { "5", -1, 6 }, { "6", -1, 7 },
    { "7", -1, 8 }, { "8", -1, 9 }, { "9", -1, 10 }, { "10", -1, 11 }, { "11", -1, 12 }, { "12", -1, 13 },
    { "13", -1, 14 }, { "14", -1, 15 }, { "15", -1, 16 }, { "16", -1, 17 }, { "17", -1, 18 }, { "18", -1, 19 },
    { "19", -1, 20 }, { "20", -1, 21 }, { "21", -1, 22 }, { "22", -1, 23 }, { "23", -1, 24 }, { "24", -1, 25 },
    { "25", -1, 26 }, { "26", -1, 27 }, { "27", -1, 28 }, { "28", -1, 29 }, { "29", -1, 30 }, { "30", -1, 31 },
    { "31", -1, 32 }, { "32", -1, 33 }, { "33", -1, 34 }, { "34", -1, 35 }, { "35", -1, 36 }, { "36", -1, 37 },
    { "37", -1, 38 }, { "38", -1, 39 }, { "39", -1, 40 }, { "40", -1, 41 }, { "41", -1, 42 }, { "42", -1, 43 },
    { "43", -1, 44 }, { "44", -1, 45 }, { "45", -1, 46 }, { "46", -1, 47 }, { "47", -1, 48 }, { "48", -1, 49 },
    { "49", -1, 50 }, { "50", -1, 51 }, { "51", -1, 52 }, { "52", -1, 53 }, { "53", -1, 54 }, { "54", -1, 55 },
    { "55", -1, 56 }, { "56", -1, 57 }, { "57", -1, 58 }, { "58", -1, 59 }, { "59", -1, 60 }, { "60", -1, 61 },
    { "61", -1, 62 }, { "62", -1, 63 }, { "63", -1, 64 }, { "64", -1, 65 },
};

// device128IO
const XPropertyOptionEntry xDevice128IOEntries[] = {
    { "None", -1, 1 }, { "1", -1, 2 }, { "2", -1, 3 }, { "3", -1, 4 }, { "4", -1, 5 }, { "5", -1, 6 }, { "6", -1, 7 },
    { "7", -1, 8 }, { "8", -1, 9 }, { "9", -1, 10 }, { "10", -1, 11 }, { "11", -1, 12 }, { "12", -1, 13 },
    { "13", -1, 14 }, { "14", -1, 15 }, { "15", -1, 16 }, { "16", -1, 17 }, { "17", -1, 18 }, { "18", -1, 19 },
    { "19", -1, 20 }, { "20", -1, 21 }, { "21", -1, 22 }, { "22", -1, 23 }, { "23", -1, 24 }, { "24", -1, 25 },
    { "25", -1, 26 }, { "26", -1, 27 }, { "27", -1, 28 }, { "28", -1, 29 }, { "29", -1, 30 }, { "30", -1, 31 },
    { "31", -1, 32 }, { "32", -1, 33 }, { "33", -1, 34 }, { "34", -1, 35 }, { "35", -1, 36 }, { "36", -1, 37 },
    { "37", -1, 38 }, { "38", -1, 39 }, { "39", -1, 40 }, { "40", -1, 41 }, { "41", -1, 42 }, { "42", -1, 43 },
    { "43", -1, 44 }, { "44", -1, 45 }, { "45", -1, 46 }, { "46", -1, 47 }, { "47", -1, 48 }, { "48", -1, 49 },
    { "49", -1, 50 }, { "50", -1, 51 }, { "51", -1, 52 }, { "52", -1, 53 }, { "53", -1, 54 }, { "54", -1, 55 },
    { "55", -1, 56 }, { "56", -1, 57 }, { "57", -1, 58 }, { "58", -1, 59 }, { "59", -1, 60 }, { "60", -1, 61 },
    { "61", -1, 62 }, { "62", -1, 63 }, { "63", -1, 64 }, { "64", -1, 65 }, { "65", -1, 66 }, { "66", -1, 67 },
    { "67", -1, 68 }, { "68", -1, 69 }, { "69", -1, 70 }, { "70", -1, 71 }, { "71", -1, 72 }, { "72", -1, 73 },
    { "73", -1, 74 }, { "74", -1, 75 }, { "75", -1, 76 }, { "76", -1, 77 }, { "77", -1, 78 }, { "78", -1, 79 },
    { "79", -1, 80 }, { "80", -1, 81 }, { "81", -1, 82 }, { "82", -1, 83 }, { "83", -1, 84 }, { "84", -1, 85 },
    { "85", -1, 86 }, { "86", -1, 87 }, { "87", -1, 88 }, { "88", -1, 89 }, { "89", -1, 90 }, { "90", -1, 91 },
    { "91", -1, 92 }, { "92", -1, 93 }, { "93", -1, 94 }, { "94", -1, 95 }, { "95", -1, 96 }, { "96", -1, 97 },
    { "97", -1, 98 }, { "98", -1, 99 }, { "99", -1, 100 }, { "100", -1, 101 }, { "101", -1, 102 }, { "102", -1, 103 },
    { "103", -1, 104 }, { "104", -1, 105 }, { "105", -1, 106 }, { "106", -1, 107 }, { "107", -1, 108 },
    { "108", -1, 109 }, { "109", -1, 110 }, { "110", -1, 111 }, { "111", -1, 112 }, { "112", -1, 113 },
    { "113", -1, 114 }, { "114", -1, 115 }, { "115", -1, 116 }, { "116", -1, 117 }, { "117", -1, 118 },
    { "118", -1, 119 }, { "119", -1, 120 }, { "120", -1, 121 }, { "121", -1, 122 }, { "122", -1, 123 },
    { "123", -1, 124 }, { "124", -1, 125 }, { "125", -1, 126 }, { "126", -1, 127 }, { "127", -1, 128 },
    { "128", -1, 129 },
};

// deviceEthernetIO
const XPropertyOptionEntry xDeviceEthernetIOEntries[] = {
    { "None", -1, 1 }, { "1", -1, 2 }, { "2", -1, 3 }, { "3", -1, 4 }, { "4", -1, 5 }, { "5", -1, 6 }, { "6", -1, 7 },
    { "7", -1, 8 }, { "8", -1, 9 },
};

// 3rdPartyTransport
const XPropertyOptionEntry xThirdPartyTransportEntries[] = {
    { "TCP/IP", -1, 1 }, { "UDP/IP", -1, 2 },
};

// firNumOfTap
const XPropertyOptionEntry xFirNumOfTapEntries[] = {
    { "128 Taps", -1, 1 }, { "256 Taps", -1, 2 }, { "384 Taps", -1, 3 }, { "512 Taps", -1, 4 }, { "640 Taps", -1, 5 },
    { "768 Taps", -1, 6 }, { "1024 Taps", -1, 7 }, { "2048 Taps", -1, 8 }, { "3072 Taps", -1, 9 },
    { "4096 Taps", -1, 10 },
};

// wallControlType
const XPropertyOptionEntry xWallControlTypeEntries[] = {
    { "None", -1, 1 }, { "Toggle Button", -1, 2 }, { "Momentary ON/OFF Button", -1, 6 }, { "Action Button", -1, 3 },
    { "Slider", -1, 4 }, { "Selection List", -1, 5 },
};

// controlAccessTimeout
const XPropertyOptionEntry xControlAccessTimeoutEntries[] = {
    { "No timeout", -1, -1 }, { "30 secs", -1, 30000 }, { "1 min", -1, 60000 }, { "3 mins", -1, 180000 },
    { "5 mins", -1, 300000 }, { "10 mins", -1, 600000 }, { "30 mins", -1, 1200000 }, { "1 hour", -1, 3600000 },
    { "3 hours", -1, 10800000 }, { "6 hours", -1, 21600000 }, { "12 hours", -1, 43200000 },
    { "24 hours", -1, 86400000 },
};

// brynaSliderTimeout
const XPropertyOptionEntry xBrynaSliderTimeoutEntries[] = {
    { "Default", -1, 99 }, { "1 hour", -1, 1 }, { "4 hours", -1, 4 }, { "8 hours", -1, 8 }, { "12 hours", -1, 12 },
    { "Never", -1, -1 },
};

// numOfDecimal
const XPropertyOptionEntry xNumOfDecimalEntries[] = {
    { "None", -1, 1 }, { "1", -1, 2 }, { "2", -1, 3 }, { "3", -1, 4 },
};

// masterEnable
const XPropertyOptionEntry xMasterEnableEntries[] = {
    { nullptr, 269, 1 }, { nullptr, 721, 2 },
};

// miniButtonAction
const XPropertyOptionEntry xMiniButtonActionEntries[] = {
    { nullptr, 781, 1 }, { nullptr, 780, 2 },
};

// controlPanelLEDColour
const XPropertyOptionEntry xControlPanelLEDColourEntries[] = {
    { "Red", -1, 1 }, { "Orange", -1, 2 }, { "Yellow", -1, 3 }, { "Green", -1, 4 }, { "Blue", -1, 5 },
    { "Purple", -1, 6 }, { "Amber", -1, 7 }, { "Green", -1, 8 },
};

} // namespace

// Stands after the entry tables because std::size needs their complete array types; the lengths
// then follow the tables when entries are added or removed. Rows only point at the tables and
// containers and own neither. All text containers share one type, as do all value containers, so
// the compiler accepts a row that mixes two lists: check that its four fields name the same list.
// A new list needs both definitions, a table, a row and a matching XOPTIONS_LIST_COUNT. Too small
// a count fails to compile, but too large a one silently leaves trailing rows with null pointers.
const XObjectPropertyDisplay::XOptionListRow XObjectPropertyDisplay::C_optionLists[XOPTIONS_LIST_COUNT] = {
    { xFontSizeEntries, (int) std::size(xFontSizeEntries), &XObjectPropertyDisplay::C_fontSizeString, &XObjectPropertyDisplay::C_fontSizeID },
    { xMeterNumLEDEntries, (int) std::size(xMeterNumLEDEntries), &XObjectPropertyDisplay::C_meterNumLEDString, &XObjectPropertyDisplay::C_meterNumLEDID },
    { xControlPageButtonTypeEntries, (int) std::size(xControlPageButtonTypeEntries), &XObjectPropertyDisplay::C_controlPageButtonTypeString, &XObjectPropertyDisplay::C_controlPageButtonTypeID },
    { xControlDialTypeEntries, (int) std::size(xControlDialTypeEntries), &XObjectPropertyDisplay::C_controlDialTypeString, &XObjectPropertyDisplay::C_controlDialTypeID },
    { xControlMeterTypeEntries, (int) std::size(xControlMeterTypeEntries), &XObjectPropertyDisplay::C_controlMeterTypeString, &XObjectPropertyDisplay::C_controlMeterTypeID },
    { xControlButtonTypeEntries, (int) std::size(xControlButtonTypeEntries), &XObjectPropertyDisplay::C_controlButtonTypeString, &XObjectPropertyDisplay::C_controlButtonTypeID },
    { xControlLineTypeEntries, (int) std::size(xControlLineTypeEntries), &XObjectPropertyDisplay::C_controlLineTypeString, &XObjectPropertyDisplay::C_controlLineTypeID },
    { xControlLineThicknessEntries, (int) std::size(xControlLineThicknessEntries), &XObjectPropertyDisplay::C_controlLineThicknessString, &XObjectPropertyDisplay::C_controlLineThicknessID },
    { xDevice64IOEntries, (int) std::size(xDevice64IOEntries), &XObjectPropertyDisplay::C_device64IOString, &XObjectPropertyDisplay::C_device64IOID },
    { xDevice128IOEntries, (int) std::size(xDevice128IOEntries), &XObjectPropertyDisplay::C_device128IOString, &XObjectPropertyDisplay::C_device128IOID },
    { xDeviceEthernetIOEntries, (int) std::size(xDeviceEthernetIOEntries), &XObjectPropertyDisplay::C_deviceEthernetIOString, &XObjectPropertyDisplay::C_deviceEthernetIOID },
    { xThirdPartyTransportEntries, (int) std::size(xThirdPartyTransportEntries), &XObjectPropertyDisplay::C_3rdPartyTransportString, &XObjectPropertyDisplay::C_3rdPartyTransportID },
    { xFirNumOfTapEntries, (int) std::size(xFirNumOfTapEntries), &XObjectPropertyDisplay::C_firNumOfTapString, &XObjectPropertyDisplay::C_firNumOfTapID },
    { xWallControlTypeEntries, (int) std::size(xWallControlTypeEntries), &XObjectPropertyDisplay::C_wallControlTypeString, &XObjectPropertyDisplay::C_wallControlTypeID },
    { xControlAccessTimeoutEntries, (int) std::size(xControlAccessTimeoutEntries), &XObjectPropertyDisplay::C_controlAccessTimeoutString, &XObjectPropertyDisplay::C_controlAccessTimeoutID },
    { xBrynaSliderTimeoutEntries, (int) std::size(xBrynaSliderTimeoutEntries), &XObjectPropertyDisplay::C_brynaSliderTimeoutString, &XObjectPropertyDisplay::C_brynaSliderTimeoutID },
    { xNumOfDecimalEntries, (int) std::size(xNumOfDecimalEntries), &XObjectPropertyDisplay::C_numOfDecimalString, &XObjectPropertyDisplay::C_numOfDecimalID },
    { xMasterEnableEntries, (int) std::size(xMasterEnableEntries), &XObjectPropertyDisplay::C_masterEnableString, &XObjectPropertyDisplay::C_masterEnableID },
    { xMiniButtonActionEntries, (int) std::size(xMiniButtonActionEntries), &XObjectPropertyDisplay::C_miniButtonActionString, &XObjectPropertyDisplay::C_miniButtonActionID },
    { xControlPanelLEDColourEntries, (int) std::size(xControlPanelLEDColourEntries), &XObjectPropertyDisplay::C_controlPanelLEDColourString, &XObjectPropertyDisplay::C_controlPanelLEDColourID },
};
