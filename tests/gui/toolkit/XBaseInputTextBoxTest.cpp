// Property text boxes in process: each case is a row of steps as the field receives them (typed
// characters one by one, keys, the owner showing values, focus loss), then what the field shows and
// what the box reported. Real keyboard input is in the window test.
#include <gtest/gtest.h>
#include <memory>
#include "gui/toolkit/XBaseInputTextBox.h"
#include "tests/gui/toolkit/XPropertyBoxTestSupport.h"

namespace
{
enum XKind { XINT32, XINT64, XSTRING, XMULTILINE, XDATE };

std::unique_ptr<XBaseInputTextBox> XmakeBox(XKind kind)
{
    switch (kind)
    {
        case XINT32: return std::make_unique<XInt32InputTextBox>();
        case XINT64: return std::make_unique<XInt64InputTextBox>();
        case XSTRING: return std::make_unique<XStringInputTextBox>();
        case XMULTILINE: return std::make_unique<XMultilineInputTextBox>();
        case XDATE: return std::make_unique<XDateSelectorBox>();
    }
    return {};
}

void XpumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
}

/** Runs the steps, separated by blanks: show:V (the owner shows one object's value), several (the
    owner shows disagreeing objects), all (select all), type:TEXT (typed character by character),
    paste:TEXT (inserted at once), end (caret to the end), back (Backspace), ret, esc, blur (focus lost). */
void Xrun(XBaseInputTextBox& box, XKind kind, const juce::String& steps)
{
    auto& field = box.XgetField();
    for (const auto& step : juce::StringArray::fromTokens(steps, " ", ""))
    {
        const juce::String arg = step.fromFirstOccurrenceOf(":", false, false);
        if (step.startsWith("show:"))
        {
            box.multiple = false;
            box.sameValue = true;
            box.XshowValue(kind <= XINT64 ? juce::var(arg.getLargeIntValue()) : juce::var(arg));
        }
        else if (step == "several")
        {
            box.multiple = true;
            box.sameValue = false;
            box.XshowValue(0);
        }
        else if (step == "all")
            field.selectAll();
        else if (step == "end")
            field.moveCaretToEnd();
        else if (step.startsWith("type:"))
            for (auto c : arg)
            {
                field.insertTextAtCaret(juce::String::charToString(c));
                XpumpMessages();
            }
        else if (step.startsWith("paste:"))
            field.insertTextAtCaret(arg);
        else if (step == "back")
            field.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
        else if (step == "ret")
            field.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        else if (step == "esc")
            field.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        else if (step == "blur")
            box.textEditorFocusLost(field);
        else
            FAIL() << "unknown step " << step;
        XpumpMessages();
    }
}
} // namespace

TEST(XBaseInputTextBoxTest, TypedTextIsCheckedCommittedAndRestored)
{
    struct Case { XKind kind; const char* steps; const char* shown; const char* reports; };
    const Case cases[] = {
        // Number texts: signs only in front, nothing but digits; undone as typed.
        { XINT32, "show:10 all type:12a ret", "12", "7=i12" },
        { XINT32, "all type:+5 ret all type:5- all type:--5 ret", "-5", "7=i5 | 7=i-5" },
        { XINT32, "show:10 all back ret", "", "7=i0" },
        // Typing into the multiple-value marker keeps what was typed.
        { XINT32, "show:10 several type:7 ret", "7", "7=i7" },
        { XINT32, "show:7 several all type:7 ret ret", "7", "7=i7 | 7=i7" },
        { XINT32, "show:7 ret all type:7 ret blur", "7", "" },
        // Escape returns to the newest of what was shown and what was committed: the committed edit
        // is not reverted when the focus leaves.
        { XINT32, "show:10 all type:12 ret type:3 esc blur", "12", "7=i12" },
        { XINT32, "show:10 all type:12 esc blur", "10", "" },
        { XINT32, "show:10 all type:12 ret show:12 type:3 esc", "12", "7=i12" },
        // A 32-bit box takes only numbers of 32 bits; a 64-bit box numbers up to 2^60 - 1.
        { XINT32, "all type:9999999999 ret", "999999999", "7=i999999999" },
        { XINT32, "show:5 all paste:-2147483649", "5", "" },
        { XINT32, "all type:-2147483648 ret", "-2147483648", "7=i-2147483648" },
        { XINT64, "all type:9999999999 ret", "9999999999", "7=l9999999999" },
        { XINT64, "all paste:1152921504606846976 type:1 ret", "1", "7=l1" },
        // Text kinds: any text; a multi-line box adds lines on Return and commits on focus loss.
        { XSTRING, "show:abc all type:x ret blur", "x", "7=sx" },
        { XSTRING, "show:abc several ret", "<-->", "" },
        { XMULTILINE, "show:a end type:b ret type:c ret", "ab\nc\n", "" },
        { XMULTILINE, "show:a end type:b ret type:c blur", "ab\nc", "7=sab\nc" },
        { XDATE, "show:2024-01-01 all type:tomorrow ret blur", "tomorrow", "" },
    };
    for (const auto& c : cases)
    {
        auto box = XmakeBox(c.kind);
        XReportRecorder recorder;
        box->propertyID = 7;
        box->listeners.add(&recorder);
        Xrun(*box, c.kind, c.steps);
        EXPECT_EQ(box->XgetField().getText().toStdString(), c.shown) << c.steps;
        EXPECT_EQ(recorder.Xtake(), c.reports) << c.steps;
    }
}

TEST(XBaseInputTextBoxTest, NumbersReadAsTheLibraryReadsThem)
{
    struct Case { const char* text; juce::int64 value; };
    const Case cases[] = { { "", 0 }, { "-", 0 }, { "+12", 12 }, { "-0", 0 }, { "9223372036854775807", INT64_MAX },
                           { "9223372036854775808", INT64_MAX }, { "-9223372036854775808", INT64_MIN },
                           { "-99999999999999999999", INT64_MIN } };
    for (const auto& c : cases)
        EXPECT_EQ(XNumberInputTextBox::XreadNumber(c.text), c.value) << c.text;
}
