#include "gui/toolkit/XBaseInputTextBox.h"

#include <limits>
#include "gui/toolkit/XLookAndFeel.h"

// ---------------------------------------------------------------------------------------------- base

XBaseInputTextBox::XBaseInputTextBox()
{
    field.addListener(this);
    field.setInputFilter(&insertionFilter, false);
    field.setText({}, false);
    field.setColour(juce::TextEditor::backgroundColourId, C_enabledBackgroundColour);
    field.setFont(juce::Font(XLookAndFeel::C_fontSizeMedium));
}

XBaseInputTextBox::~XBaseInputTextBox()
{
    field.setInputFilter(nullptr, false);
    field.removeListener(this);
}

void XBaseInputTextBox::XsetEnable(bool enable)
{
    field.setEnabled(enable);
    field.setColour(juce::TextEditor::backgroundColourId, enable ? C_enabledBackgroundColour : C_disabledBackgroundColour);
}

void XBaseInputTextBox::XsetMultipleDataValue()
{
    shownValue = C_multipleValueText;
    workingText = C_multipleValueText;
    field.setText(C_multipleValueText, true);
}

void XBaseInputTextBox::XsetTextValue(const juce::String& value)
{
    if (XisMultipleState())
    {
        XsetMultipleDataValue();
        return;
    }
    if (value == workingText && shownValue != C_multipleValueText)
    {
        shownValue = value;
        return;
    }
    workingText = value;
    shownValue = value;
    field.setText(value, true);
}

void XBaseInputTextBox::textEditorTextChanged(juce::TextEditor&)
{
    const juce::String text = field.getText();
    if (text == C_multipleValueText)
        return;
    juce::String candidate = text.replace(C_multipleValueText, {});
    if (candidate == workingText)
        return;
    if (xvalidateInput(candidate))
    {
        workingText = candidate;
        if (candidate != text)
            field.setText(candidate, true);
    }
    else
        field.setText(workingText, true);
}

void XBaseInputTextBox::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    xacceptInput(editor);
}

void XBaseInputTextBox::textEditorFocusLost(juce::TextEditor& editor)
{
    xacceptInput(editor);
}

void XBaseInputTextBox::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    field.setText(shownValue, true);
}

juce::String XBaseInputTextBox::XInsertionFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    const juce::String text = editor.getText();
    const auto selection = editor.getHighlightedRegion();
    const juce::String result = text.substring(0, selection.getStart()) + newInput + text.substring(selection.getEnd());
    juce::String candidate = result.replace(C_multipleValueText, {});
    if (result == C_multipleValueText || box.xvalidateInput(candidate))
        return newInput;
    // Refused: the selected text goes back in place of the input, so the text stays as it was.
    return text.substring(selection.getStart(), selection.getEnd());
}

// -------------------------------------------------------------------------------------------- string

XStringInputTextBox::XStringInputTextBox()
{
    lastReportedValue = {};
}

XStringInputTextBox::~XStringInputTextBox() = default;

void XStringInputTextBox::XshowValue(const juce::var& value)
{
    if (XisMultipleState())
    {
        XsetMultipleDataValue();
        lastReportedValue = C_multipleValueText;
        return;
    }
    const juce::String text = value.toString();
    if (text == lastReportedValue && lastReportedValue != C_multipleValueText)
    {
        xcommitted(text);
        return;
    }
    lastReportedValue = text;
    XsetTextValue(text);
}

void XStringInputTextBox::xacceptInput(juce::TextEditor& editor)
{
    const juce::String text = editor.getText();
    if (text == C_multipleValueText)
        return;
    if (text == lastReportedValue && !XisMultipleState())
        return;
    lastReportedValue = text;
    xcommitted(text);
    juce::var report(text);
    xreport(report);
}

XMultilineInputTextBox::XMultilineInputTextBox()
{
    field.setMultiLine(true, true);
    field.setReturnKeyStartsNewLine(true);
}

XMultilineInputTextBox::~XMultilineInputTextBox() = default;

XDateSelectorBox::XDateSelectorBox() = default;
XDateSelectorBox::~XDateSelectorBox() = default;
XTimeSelectorBox::XTimeSelectorBox() = default;
XTimeSelectorBox::~XTimeSelectorBox() = default;

// -------------------------------------------------------------------------------------------- number

const juce::String XNumberInputTextBox::C_validNumber("+-0123456789");

XNumberInputTextBox::XNumberInputTextBox(juce::int64 minimumValue, juce::int64 maximumValue)
    : maximum(maximumValue), minimum(minimumValue)
{
}

XNumberInputTextBox::~XNumberInputTextBox() = default;

juce::int64 XNumberInputTextBox::XreadNumber(const juce::String& text)
{
    auto p = text.getCharPointer();
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Accumulated as a negative number, whose range holds the 64-bit minimum.
    constexpr juce::int64 lowest = std::numeric_limits<juce::int64>::min();
    juce::int64 n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const int digit = (int) (*p - '0');
        if (n < (lowest + digit) / 10)
            return negative ? lowest : std::numeric_limits<juce::int64>::max();
        n = n * 10 - digit;
    }
    if (negative)
        return n;
    return n == lowest ? std::numeric_limits<juce::int64>::max() : -n;
}

bool XNumberInputTextBox::xvalidateInput(juce::String& text)
{
    if (!text.containsOnly(C_validNumber))
        return false;
    if (text.substring(1).containsAnyOf("+-"))
        return false;
    const juce::int64 n = XreadNumber(text);
    return minimum <= n && n <= maximum;
}

void XNumberInputTextBox::xshowNumber(juce::int64 v, juce::int64& stored)
{
    if (XisMultipleState())
    {
        XsetMultipleDataValue();
        stored = C_noValue;
        return;
    }
    if (v == stored && stored != C_noValue)
    {
        xcommitted(juce::String(v));
        return;
    }
    stored = v;
    XsetTextValue(juce::String(v));
}

bool XNumberInputTextBox::xacceptNumber(juce::TextEditor& editor, juce::int64& stored)
{
    const juce::String text = editor.getText();
    if (text == C_multipleValueText)
        return false;
    const juce::int64 v = juce::jlimit(minimum, maximum, XreadNumber(text));
    if (v == stored && !XisMultipleState())
        return false;
    stored = v;
    xcommitted(text);
    return true;
}

XInt32InputTextBox::XInt32InputTextBox()
    : XNumberInputTextBox(std::numeric_limits<juce::int32>::min(), std::numeric_limits<juce::int32>::max())
{
}

XInt32InputTextBox::~XInt32InputTextBox() = default;

void XInt32InputTextBox::XshowValue(const juce::var& value)
{
    xshowNumber((int) value, storedValue);
}

void XInt32InputTextBox::xacceptInput(juce::TextEditor& editor)
{
    if (!xacceptNumber(editor, storedValue))
        return;
    juce::var report((int) storedValue);
    xreport(report);
}

XInt64InputTextBox::XInt64InputTextBox() : XNumberInputTextBox(-C_limit, C_limit) {}

XInt64InputTextBox::~XInt64InputTextBox() = default;

void XInt64InputTextBox::XshowValue(const juce::var& value)
{
    xshowNumber((juce::int64) value, storedValue);
}

void XInt64InputTextBox::xacceptInput(juce::TextEditor& editor)
{
    if (!xacceptNumber(editor, storedValue))
        return;
    juce::var report(storedValue);
    xreport(report);
}
