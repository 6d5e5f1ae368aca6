// Data: the script kinds, HTML comments and HTML rows of the control widgets on a web page.

#include "model/control/XWidgetWebRows.h"

// Dial type n is element n - 1. Each list starts with the row that opens the object (2 to 5) and
// ends with 28, which closes it; a value holder (21 to 23) is followed directly by its input (24
// to 26), which closes the holder. Numbers not given are 0 and stop the writer: the longest list,
// type 6, has nine of eleven places filled, and one 0 must remain.
const XWidgetWebRows::Dial XWidgetWebRows::C_dials[12] = {
    { "Dial", "   <!-- Round Dial -->\n", { 2, 6, 16, 17, 21, 24, 28 } },
    { "VerticalSlider", "   <!-- Vertical Slider -->\n", { 3, 10, 12, 22, 25, 28 } },
    { "HorizontalSlider", "   <!-- Horizontal Slider -->\n", { 4, 11, 14, 23, 26, 28 } },
    { "TextDial", "   <!-- Text Dial -->\n", { 2, 8, 9, 21, 24, 28 } },
    { "UpDownDial", "   <!-- Up Down Dial -->\n", { 2, 16, 17, 21, 24, 28 } },
    { "UpDownScaleDial", "   <!-- Up Down Scale Dial -->\n", { 2, 16, 17, 18, 19, 20, 21, 24, 28 } },
    { "OptionDial", "   <!-- Option Dial -->\n", { 5, 27, 28 } },
    { "CompactDial", "   <!-- Text Dial -->\n", { 2, 8, 9, 21, 24, 28 } },
    { "VerticalSimpleSlider", "   <!-- Vertical Simple Slider -->\n", { 3, 10, 13, 22, 25, 28 } },
    { "HorizontalSimpleSlider", "   <!-- Horizontal Simple Slider -->\n", { 4, 11, 15, 23, 26, 28 } },
    { "SimpleDial", "   <!-- Simple Round Dial -->\n", { 2, 7, 16, 17, 21, 24, 28 } },
    { "OptionDial", "   <!-- Radio Button Dial TEMP use Option menu -->\n", { 5, 27, 28 } },
};

// The position in this table is the row number used in C_dials, so a row put in the middle would
// shift the later numbers there; the two null entries keep positions and numbers equal. Row 7
// closes both of its own elements, rows 21 to 23 leave theirs open for the input row, and row 28
// also closes the object. The select in row 27 takes {disabled} because HTML has no readonly for a
// select.
const char* const XWidgetWebRows::C_dialRows[29] = {
    nullptr,
    nullptr,
    "   <div class=\"XDialObject\" id=\"{id}_Obj\" >\n",
    "   <div class=\"XVerticalSliderObject\" id=\"{id}_Obj\" >\n",
    "   <div class=\"XHorizontalSliderObject\" id=\"{id}_Obj\" >\n",
    "   <div class=\"XOptionObject\" id=\"{id}_Obj\" >\n",
    "   <div class=\"XDialRotateThumb\" id=\"{id}_RotateThumb\" ></div>\n",
    "   <div class=\"XDialSimpleRotateThumb\" id=\"{id}_RotateThumb\" >\n"
    "        <div class=\"XDialSimpleRotateMark\" id=\"{id}_RotateMark\" ></div>\n</div>\n",
    "   <div class=\"XDialThumb\" id=\"{id}_Thumb\" ></div>\n",
    "   <div class=\"XDialIndicator\" id=\"{id}_Indicator\" ></div>\n",
    "   <div class=\"XVerticalSliderSlit\" id=\"{id}_Slit\"></div>\n",
    "   <div class=\"XHorizontalSliderSlit\" id=\"{id}_Slit\"></div>\n",
    "   <div class=\"XVerticalSliderThumb\" id=\"{id}_Thumb\"></div>\n",
    "   <div class=\"XVerticalSimpleSliderThumb\" id=\"{id}_Thumb\"></div>\n",
    "   <div class=\"XHorizontalSliderThumb\" id=\"{id}_Thumb\"></div>\n",
    "   <div class=\"XHorizontalSimpleSliderThumb\" id=\"{id}_Thumb\"></div>\n",
    "   <div class=\"XDialUp\" id=\"{id}_Up\" ></div>\n",
    "   <div class=\"XDialDown\" id=\"{id}_Down\" ></div>\n",
    "   <div class=\"XDial1X\" id=\"{id}_1X\" ></div>\n",
    "   <div class=\"XDial5X\" id=\"{id}_5X\" ></div>\n",
    "   <div class=\"XDial10X\" id=\"{id}_10X\" ></div>\n",
    "   <div class=\"XDialValueHolder\" id=\"{id}_ValueHolder\">\n",
    "   <div class=\"XVerticalSliderValueHolder\" id=\"{id}_ValueHolder\">\n",
    "   <div class=\"XHorizontalSliderValueHolder\" id=\"{id}_ValueHolder\">\n",
    "   <input class=\"XDialValue\" id=\"{id}_Value\" type=\"text\" {readonly}></div>\n",
    "   <input class=\"XVerticalSliderValue\" id=\"{id}_Value\" type=\"text\" {readonly}></div>\n",
    "   <input class=\"XHorizontalSliderValue\" id=\"{id}_Value\" type=\"text\" {readonly}></div>\n",
    "   <select class=\"XOptionSelect\" id=\"{id}_Select\" {disabled}></select>\n",
    "   <div class=\"XControlOff\" id=\"{id}_Off\"></div>\n   </div>\n",
};

// Button type n is element n - 1. The script kind does not settle the members: "ToggleColorButton"
// stands for type 2 with the action members and for type 5 with the on/off members, so the flag
// has to be read from the row of the type.
const XWidgetWebRows::Button XWidgetWebRows::C_buttons[13] = {
    { "ActionButton", false, 0, "   <!-- Action Button -->\n" },
    { "ToggleColorButton", false, 0, "   <!-- Action Button -->\n" },
    { "ToggleRoundButton", false, 0, "   <!-- Action Button -->\n" },
    { "ToggleButton", true, 0, "   <!-- Toggle Button -->\n" },
    { "ToggleColorButton", true, 0, "   <!-- Toggle Button -->\n" },
    { "ToggleRoundButton", true, 0, "   <!-- Toggle Button -->\n" },
    { "ActionImageButton", false, 1, "   <!-- Action Button -->\n" },
    { "ToggleImageButton", true, 2, "   <!-- Toggle Button -->\n" },
    { "ActionSimpleButton", false, 0, "   <!-- Action Button -->\n" },
    { "ToggleSimpleButton", true, 0, "   <!-- Toggle Button -->\n" },
    { "ToggleRoundButton", true, 0, "   <!-- Momentary Button -->\n" },
    { "MomentaryImageButton", true, 2, "   <!-- Momentary Button -->\n" },
    { "MomentarySimpleButton", true, 0, "   <!-- Momentary Button -->\n" },
};

// All button types share these rows; what sets them apart is the script entry. No row carries
// {readonly} or {disabled}, so a non-controllable button has the same HTML as any other.
const char* const XWidgetWebRows::C_buttonRows[5] = {
    "   <div class=\"XButtonObject\" id=\"{id}_Obj\" >\n",
    "   <div class=\"XButtonOffMask\" id=\"{id}_OffMask\"></div>\n",
    "   <div class=\"XButtonName\" id=\"{id}_Name\"></div>\n",
    "   <div class=\"XButtonAction\" id=\"{id}_Action\"></div>\n",
    "   <div class=\"XControlOff\" id=\"{id}_Off\"></div>\n   </div>\n",
};

// The flag picks the row table and has to agree with the direction in the kind, since the script
// entry and the HTML block describe the same widget.
const XWidgetWebRows::Meter XWidgetWebRows::C_meters[4] = {
    { "VerticalMeter", true },
    { "HorizontalMeter", false },
    { "VerticalPeakMeter", true },
    { "HorizontalPeakMeter", false },
};

// The HTML comment is the first row here, which is why a meter's table row has no comment of its
// own. The input is readonly in the row text itself, whether or not the widget is controllable.
const char* const XWidgetWebRows::C_verticalMeterRows[9] = {
    "   <!-- Vertical Meter -->\n",
    "   <div class=\"XVerticalMeterObject\" id=\"{id}_Obj\" >\n",
    "   <div class=\"XVerticalMeterScale\" id=\"{id}_Scale\"></div>\n",
    "   <div class=\"XVerticalMeterMask\" id=\"{id}_Mask\"></div>\n",
    "   <div class=\"XVerticalMeterOffMask\" id=\"{id}_OffMask\"></div>\n",
    "   <div class=\"XVerticalMeterPeak\" id=\"{id}_Peak\"></div>\n",
    "   <div class=\"XVerticalMeterValueHolder\" id=\"{id}_ValueHolder\">\n",
    "   <input class=\"XVerticalMeterValue\" id=\"{id}_Value\" type=\"text\" readonly></div>\n",
    "   <div class=\"XControlOff\" id=\"{id}_Off\"></div>\n   </div>\n",
};

// Order and id endings match the vertical rows one by one; only the classes and the HTML comment
// differ, so a change to the elements of one table belongs in the other too.
const char* const XWidgetWebRows::C_horizontalMeterRows[9] = {
    "   <!-- Horizontal Meter -->\n",
    "   <div class=\"XHorizontalMeterObject\" id=\"{id}_Obj\" >\n",
    "   <div class=\"XHorizontalMeterScale\" id=\"{id}_Scale\"></div>\n",
    "   <div class=\"XHorizontalMeterMask\" id=\"{id}_Mask\"></div>\n",
    "   <div class=\"XHorizontalMeterOffMask\" id=\"{id}_OffMask\"></div>\n",
    "   <div class=\"XHorizontalMeterPeak\" id=\"{id}_Peak\"></div>\n",
    "   <div class=\"XHorizontalMeterValueHolder\" id=\"{id}_ValueHolder\">\n",
    "   <input class=\"XHorizontalMeterValue\" id=\"{id}_Value\" type=\"text\" readonly></div>\n",
    "   <div class=\"XControlOff\" id=\"{id}_Off\"></div>\n   </div>\n",
};

// The value input is missing from this list and belongs between index 4, which opens the value
// holder, and index 5. Written without it, the holder would stay open and take in the closing row.
const char* const XWidgetWebRows::C_ledRows[6] = {
    "   <!-- Led -->\n",
    "   <div class=\"XLedObject\" id=\"{id}_Obj\" >\n",
    "   <div class=\"XLedOnMask\" id=\"{id}_OnMask\"></div>\n",
    "   <div class=\"XLedOffMask\" id=\"{id}_OffMask\"></div>\n",
    "   <div class=\"XLedValueHolder\" id=\"{id}_ValueHolder\">\n",
    "   <div class=\"XControlOff\" id=\"{id}_Off\"></div>\n   </div>\n",
};
// The word is fixed in this row and the writer chooses the row, where the dials have one row with
// a {readonly} mark.
const char* const XWidgetWebRows::C_ledValueReadOnly =
    "   <input class=\"XLedValue\" id=\"{id}_Value\" type=\"text\" readonly></div>\n";
// Same element and id as the read-only form, so either one completes the holder.
const char* const XWidgetWebRows::C_ledValue = "   <input class=\"XLedValue\" id=\"{id}_Value\" type=\"text\" ></div>\n";

// The last row closes the action element and the object together. This block has no "_Off"
// element, which the other widgets' blocks do have.
const char* const XWidgetWebRows::C_presetRows[5] = {
    "   <!-- Preset Button -->\n",
    "   <div class=\"XPresetObject\" id=\"{id}_Obj\" >\n",
    "   <div class=\"XPresetNumber\" id=\"{id}_Number\"></div>\n",
    "   <div class=\"XPresetName\" id=\"{id}_Name\"></div>\n",
    "   <div class=\"XPresetAction\" id=\"{id}_Action\"></div>\n   </div>\n",
};

// Built like the LED's list: index 2 opens the value holder, one of the two value rows closes it,
// and index 3 closes the object.
const char* const XWidgetWebRows::C_textBoxRows[4] = {
    "   <!-- Text Box -->\n",
    "   <div class=\"XTextBoxObject\" id=\"{id}_Obj\" >\n",
    "   <div class=\"XTextBoxValueHolder\" id=\"{id}_ValueHolder\">\n",
    "   <div class=\"XControlOff\" id=\"{id}_Off\"></div>\n   </div>\n",
};
// Its trailing closing tag belongs to the value holder, not to the input, and must stay in both
// forms.
const char* const XWidgetWebRows::C_textBoxValueReadOnly =
    "   <input class=\"XTextBoxValue\" id=\"{id}_Value\" type=\"text\" readonly></div>\n";
const char* const XWidgetWebRows::C_textBoxValue =
    "   <input class=\"XTextBoxValue\" id=\"{id}_Value\" type=\"text\" ></div>\n";

// The LED, the preset button and the text box have one kind each, so a single text replaces a
// table by type.
const char* const XWidgetWebRows::C_ledKind = "Led";
const char* const XWidgetWebRows::C_presetKind = "PresetButton";
const char* const XWidgetWebRows::C_textBoxKind = "TextBox";
