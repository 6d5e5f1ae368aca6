#pragma once
// Property text boxes: a value edited as text in one text field. Every change of the text passes
// the kind's validation, a rejected change is undone at once, and the value is committed on Return
// (single-line kinds) or when the field loses focus. Escape returns the field to the newest of the
// value the owner showed and the value last committed. Message thread only; the field's listener
// calls arrive asynchronously after the change, so typed text is also checked as it is inserted,
// and keys typed faster than the calls arrive are not lost.

#include "gui/toolkit/XPropertyInputBox.h"
#include "gui/toolkit/XTextEditor.h"

class XBaseInputTextBox : public XPropertyInputBox, public juce::TextEditor::Listener
{
public:
    XBaseInputTextBox();
    ~XBaseInputTextBox() override;

    void XsetEnable(bool enable) override;
    juce::Component* XgetPropertyUI() override { return &field; }
    /** Shows "<-->" (the shown value and working text become it). */
    void XsetMultipleDataValue() override;

    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    /** Shows a text the owner gives: "<-->" in the multiple-value state, else the text. */
    void XsetTextValue(const juce::String& value);

    XTextEditor& XgetField() { return field; }
    const juce::String& XgetShownValue() const { return shownValue; }

protected:
    /** True when the text is a value of this kind. */
    virtual bool xvalidateInput(juce::String& text) = 0;
    /** Commits the field's text: reports it when the kind says so (and calls xcommitted). */
    virtual void xacceptInput(juce::TextEditor& editor) = 0;
    /** A committed text becomes what Escape returns to. */
    void xcommitted(const juce::String& text) { shownValue = text; }

    XTextEditor field;
    /** The value the owner last gave, or the text last committed if newer, or "<-->". */
    juce::String shownValue;
    /** The field's last accepted content; a rejected change returns to it. */
    juce::String workingText;

private:
    /** Lets an insertion (typed or pasted) into the field only when the text it makes is valid. */
    struct XInsertionFilter : juce::TextEditor::InputFilter
    {
        explicit XInsertionFilter(XBaseInputTextBox& owner) : box(owner) {}
        juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;
        XBaseInputTextBox& box;
    };
    XInsertionFilter insertionFilter { *this };
};

/** Text, reported as a juce::String. */
class XStringInputTextBox : public XBaseInputTextBox
{
public:
    XStringInputTextBox();
    ~XStringInputTextBox() override;
    void XshowValue(const juce::var& value) override;

    juce::String lastReportedValue;

protected:
    bool xvalidateInput(juce::String&) override { return true; }
    void xacceptInput(juce::TextEditor& editor) override;
};

/** Text over several lines: Return starts a new line; the text is committed on focus loss. */
class XMultilineInputTextBox : public XStringInputTextBox
{
public:
    XMultilineInputTextBox();
    ~XMultilineInputTextBox() override;
};

/** Shows a date as text; reports nothing. */
class XDateSelectorBox : public XStringInputTextBox
{
public:
    XDateSelectorBox();
    ~XDateSelectorBox() override;

protected:
    void xacceptInput(juce::TextEditor&) override {}
};

/** Shows a time as text; reports nothing. */
class XTimeSelectorBox : public XStringInputTextBox
{
public:
    XTimeSelectorBox();
    ~XTimeSelectorBox() override;

protected:
    void xacceptInput(juce::TextEditor&) override {}
};

/** A signed decimal integer within the kind's range. */
class XNumberInputTextBox : public XBaseInputTextBox
{
public:
    XNumberInputTextBox(juce::int64 minimumValue, juce::int64 maximumValue);
    ~XNumberInputTextBox() override;

    /** The characters a number text may contain. */
    static const juce::String C_validNumber;
    /** The marker of "no value shown yet" (0x80000001). */
    static constexpr juce::int64 C_noValue = -2147483647;

    /** The text read as C's atoll does: an empty text or a lone sign is 0, a number past the
        64-bit range the nearest limit. */
    static juce::int64 XreadNumber(const juce::String& text);

    const juce::int64 maximum;
    const juce::int64 minimum;

protected:
    bool xvalidateInput(juce::String& text) override;
    /** Shows a number: "<-->" in the multiple-value state, else its decimal text when it differs
        from the stored one (or none is stored yet). */
    void xshowNumber(juce::int64 v, juce::int64& stored);
    /** Commits the field's number: reported when it differs from the stored one or the box shows
        several objects' values. False when nothing is to be reported. */
    bool xacceptNumber(juce::TextEditor& editor, juce::int64& stored);
};

/** A number that fits 32 bits, reported as an int. */
class XInt32InputTextBox : public XNumberInputTextBox
{
public:
    XInt32InputTextBox();
    ~XInt32InputTextBox() override;
    void XshowValue(const juce::var& value) override;

    juce::int64 storedValue = C_noValue;

protected:
    void xacceptInput(juce::TextEditor& editor) override;
};

/** A number within ±(2^60 - 1), reported as a 64-bit int. */
class XInt64InputTextBox : public XNumberInputTextBox
{
public:
    XInt64InputTextBox();
    ~XInt64InputTextBox() override;
    void XshowValue(const juce::var& value) override;

    juce::int64 storedValue = C_noValue;

    static constexpr juce::int64 C_limit = 1152921504606846975; // 2^60 - 1

protected:
    void xacceptInput(juce::TextEditor& editor) override;
};
