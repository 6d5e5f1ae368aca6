#pragma once
// The property catalogue of the property sheet as data types: one row per property ID (its title
// from the label table, its group, editor kind, whether the system fixes its choices, whether it
// stays editable for several objects, its fixed option list and its title's tooltip), one row per
// group, and the entries of the fixed option lists. The tables themselves are the committed data
// of XObjectPropertyDisplayData.cpp and XObjectPropertyOptionListsData.cpp.

/** The fixed option lists, in the order they are filled. */
enum XPropertyOptionList : int
{
    XOPTIONS_NONE = -1,
    XOPTIONS_FONT_SIZE = 0,
    XOPTIONS_METER_NUM_LED = 1,
    XOPTIONS_CONTROL_PAGE_BUTTON_TYPE = 2,
    XOPTIONS_CONTROL_DIAL_TYPE = 3,
    XOPTIONS_CONTROL_METER_TYPE = 4,
    XOPTIONS_CONTROL_BUTTON_TYPE = 5,
    XOPTIONS_CONTROL_LINE_TYPE = 6,
    XOPTIONS_CONTROL_LINE_THICKNESS = 7,
    XOPTIONS_DEVICE64_IO = 8,
    XOPTIONS_DEVICE128_IO = 9,
    XOPTIONS_DEVICE_ETHERNET_IO = 10,
    XOPTIONS_THIRD_PARTY_TRANSPORT = 11,
    XOPTIONS_FIR_NUM_OF_TAP = 12,
    XOPTIONS_WALL_CONTROL_TYPE = 13,
    XOPTIONS_CONTROL_ACCESS_TIMEOUT = 14,
    XOPTIONS_BRYNA_SLIDER_TIMEOUT = 15,
    XOPTIONS_NUM_OF_DECIMAL = 16,
    XOPTIONS_MASTER_ENABLE = 17,
    XOPTIONS_MINI_BUTTON_ACTION = 18,
    XOPTIONS_CONTROL_PANEL_LED_COLOUR = 19,
    XOPTIONS_LIST_COUNT = 20,
    /** Not a list: the file extension of the image file row. */
    XOPTIONS_IMAGE_FILE_EXTENSION = 100,
};

/** One property ID of the catalogue. A title or tooltip with a suffix is the entry's text followed
    by the suffix, the same in every language. */
struct XPropertyCatalogueRow
{
    int id;
    int titleEntry;          // label table entry
    const char* titleSuffix; // null: none
    int group;               // 0 to 42
    int kind;                // editor kind, 0 to 15
    unsigned char systemDefined; // the system fixes the choices
    unsigned char multipleEdit;  // editable while several objects report it
    int options;             // XPropertyOptionList
    int tooltipEntry;        // tooltip table entry, -1: none
    const char* tooltipSuffix;
};

/** One group: the title is the label entry's text with the suffix, or the literal title. */
struct XPropertyGroupRow
{
    int group;
    int titleEntry; // -1: the literal title
    const char* titleSuffix;
    const char* literalTitle;
};

/** One entry of a fixed option list: a literal text, or (text null) a label table entry. */
struct XPropertyOptionEntry
{
    const char* text;
    int labelEntry;
    int value;
};
