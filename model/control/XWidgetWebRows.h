#pragma once
// The script kinds, HTML comments and HTML rows of the control widgets on a web page, as the
// device's kind scripts and style sheets read them. Data only (XWidgetWebRowsData.cpp). Rows carry
// "{id}" for the widget's name ("X_{component ID}"), "{readonly}" and "{disabled}" for the words a
// non-controllable widget writes there.

struct XWidgetWebRows
{
    /** Dial types 1 to 12: the script kind, the HTML comment and the HTML rows (numbers into
        C_dialRows, ending at 0). */
    struct Dial
    {
        const char* kind;
        const char* comment;
        int rows[11];
    };
    static const Dial C_dials[12];
    /** Dial HTML rows 2 to 28 (index 2 to 28; 0 and 1 unused). */
    static const char* const C_dialRows[29];

    /** Button types 1 to 13: the script kind, whether it carries the on/off members (else the
        action members), its picture members (0 none, 1 the picture, 2 both) and the HTML comment. */
    struct Button
    {
        const char* kind;
        bool onOff;
        int pictures;
        const char* comment;
    };
    static const Button C_buttons[13];
    /** Button HTML rows 2 to 6. */
    static const char* const C_buttonRows[5];

    /** Meter types 1 to 4: the script kind and whether the block is the vertical one. */
    struct Meter
    {
        const char* kind;
        bool vertical;
    };
    static const Meter C_meters[4];
    /** The nine HTML rows of the vertical and of the horizontal meter. */
    static const char* const C_verticalMeterRows[9];
    static const char* const C_horizontalMeterRows[9];

    /** The LED's HTML rows 1 to 5 and 7, and its row 6 in the read-only and the plain form. */
    static const char* const C_ledRows[6];
    static const char* const C_ledValueReadOnly;
    static const char* const C_ledValue;

    /** The preset button's five HTML rows. */
    static const char* const C_presetRows[5];

    /** The text box's HTML rows 1 to 3 and 5, and its row 4 in the read-only and the plain form. */
    static const char* const C_textBoxRows[4];
    static const char* const C_textBoxValueReadOnly;
    static const char* const C_textBoxValue;

    /** The kinds of the LED, the preset button and the text box. */
    static const char* const C_ledKind;
    static const char* const C_presetKind;
    static const char* const C_textBoxKind;
};
