// The text widgets: the control-logic text box's and text editor's attributes as written and read
// back, their copies, and the three kinds on a real page read back byte for byte.
#include <gtest/gtest.h>

#include "model/control/XControlTextBoxComponent.h"
#include "object/XPropertyDataList.h"
#include "tests/model/control/XWidgetPageTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
constexpr DormekObjectID C_textBoxID = 116004;
constexpr DormekObjectID C_ctlTextBoxID = 116005;
constexpr DormekObjectID C_ctlTextEditorID = 116006;
} // namespace

// Compares the text box with a plain base widget, both as written text and as property rows, to
// show that the class adds nothing to either.
TEST(TextWidgets, TheTextBoxWritesTheBaseElementAndShowsTheBaseRows)
{
    XTestAppFolder folder;
    auto box = widget_test::make<XControlTextBoxComponent>(C_textBoxID);
    auto plain = widget_test::make<XControlBaseComponent>(112015);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->onlineState);
    EXPECT_EQ(box->height, 30);
    // Size and object ID are set per widget, so they are made equal first; otherwise the two
    // elements would differ for reasons that have nothing to do with the class.
    plain->width = box->width;
    plain->height = box->height;
    plain->objectID = box->objectID;
    EXPECT_EQ(widget_test::attributes(*box, folder.file("a.xml")), widget_test::attributes(*plain, folder.file("b.xml")));
    XPropertyDataList boxRows, plainRows;
    EXPECT_TRUE(box->XloadPropertyAttributes(boxRows, true, true));
    plain->XloadPropertyAttributes(plainRows, true, true);
    for (int row = 0; row < XPropertyDataList::C_propertyCount; ++row)
        EXPECT_EQ(boxRows.rows[row].present, plainRows.rows[row].present) << row;
}

// Covers the text box's three optional attributes through a table, then the editor's load flag,
// whose writing and reading follow different defaults.
TEST(TextWidgets, ControlLogicTextAttributesAreWrittenOnlyWhenTheyDifferFromTheDefaults)
{
    XTestAppFolder folder;
    auto box = widget_test::make<XControlCTLTextBoxComponent>(C_ctlTextBoxID);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->width, 100);
    // Taken before any field is touched, this is the baseline. A case's expected text is the
    // baseline plus its tail.
    const juce::String fresh = widget_test::attributes(*box, folder.file("a.xml"));
    struct Case { int type; int hex; int max; const char* tail; };
    // The first row proves that 0, 0 and -1 are the defaults, as it adds nothing. The second shows
    // that a MAX_ASCII of 0 is a real setting, distinct from -1, and so must be written.
    const Case cases[] = {
        { 0, 0, -1, "" },
        { 0, 0, 0, " MAX_ASCII=\"0\"" },
        { 2, 1, 16, " TEXT_VT=\"2\" HEX_CONV=\"1\" MAX_ASCII=\"16\"" },
        { -4, 0, -1, " TEXT_VT=\"-4\"" },
    };
    for (const Case& c : cases)
    {
        // The same box serves every case, so all three fields are set each time; a field left out
        // would carry over from the row before.
        box->textValueType = c.type;
        box->hexConversion = c.hex;
        box->maxAscii = c.max;
        const juce::String text = widget_test::attributes(*box, folder.file("a.xml"));
        EXPECT_EQ(text, fresh + c.tail);
        auto back = widget_test::read<XControlCTLTextBoxComponent>(C_ctlTextBoxID, "<COMPONENT" + text + "/>");
        EXPECT_EQ(back->textValueType, c.type);
        EXPECT_EQ(back->hexConversion, c.hex);
        EXPECT_EQ(back->maxAscii, c.max);
    }

    auto editor = widget_test::make<XControlCTLTextEditorComponent>(C_ctlTextEditorID);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->onlineState);
    EXPECT_TRUE(widget_test::attributes(*editor, folder.file("a.xml")).endsWith(" LOAD_FILE=\"TRUE\""));
    struct Read { const char* attribute; bool load; };
    // A missing attribute reads as false although a fresh editor starts with true, so the flag
    // must be written when it is on. The match is case-sensitive: "true" in lower case also reads
    // as false.
    for (const Read& r : { Read { "", false }, Read { " LOAD_FILE=\"TRUE\"", true }, Read { " LOAD_FILE=\"true\"", false } })
        EXPECT_EQ(widget_test::read<XControlCTLTextEditorComponent>(C_ctlTextEditorID,
                                                                    juce::String("<COMPONENT") + r.attribute + "/>")
                      ->loadFromFile,
                  r.load)
            << r.attribute;
}

// Clones between equal kinds first, then into a wrong kind, counting the log lines to see that the
// mismatch was reported once by the class that was asked to copy.
TEST(TextWidgets, CopiesTakeTheirOwnFieldsAndRefuseOtherKinds)
{
    XTestLogCapture log;
    auto box = widget_test::make<XControlCTLTextBoxComponent>(C_ctlTextBoxID);
    // None of these values is a default, so a copy that skipped a field would show.
    box->textValueType = 3;
    box->hexConversion = 1;
    box->maxAscii = 8;
    box->description = "entry";
    auto copy = widget_test::make<XControlCTLTextBoxComponent>(C_ctlTextBoxID);
    box->XobjectClone(copy.get(), true);
    EXPECT_EQ(copy->textValueType, 3);
    EXPECT_EQ(copy->hexConversion, 1);
    EXPECT_EQ(copy->maxAscii, 8);

    auto plainBox = widget_test::make<XControlTextBoxComponent>(C_textBoxID);
    // The target lacks the control-logic fields. The base's part is still copied before the
    // mismatch is logged, so a refused copy is not an untouched target.
    box->XobjectClone(plainBox.get(), true);
    EXPECT_EQ(plainBox->description, "entry"); // the base's part is copied
    EXPECT_EQ(log.count("XControlCTLTextBoxComponent::XobjectClone: Invalid object type!"), 1);

    auto editor = widget_test::make<XControlCTLTextEditorComponent>(C_ctlTextEditorID);
    // A fresh editor has true here, so only a real copy can make the second editor false.
    editor->loadFromFile = false;
    auto editorCopy = widget_test::make<XControlCTLTextEditorComponent>(C_ctlTextEditorID);
    editor->XobjectClone(editorCopy.get(), true);
    EXPECT_FALSE(editorCopy->loadFromFile);
    // The box is the wrong target for both calls. Each source class logs under its own name, which
    // keeps the two counts at one apiece.
    editor->XobjectClone(box.get(), true);
    plainBox->XobjectClone(box.get(), true);
    EXPECT_EQ(log.count("XControlCTLTextEditorComponent::XobjectClone: Invalid object type!"), 1);
    EXPECT_EQ(log.count("XControlTextBoxComponent::XobjectClone: Invalid object type!"), 1);
}

TEST(TextWidgets, TextWidgetsOnAPageComeBackByteForByte)
{
    XTestAppFolder folder;
    auto box = widget_test::make<XControlTextBoxComponent>(C_textBoxID);
    auto ctlBox = widget_test::make<XControlCTLTextBoxComponent>(C_ctlTextBoxID);
    // Uses 0 rather than the default -1, so the value survives only if the attribute is written
    // and read.
    ctlBox->maxAscii = 0;
    ctlBox->hexConversion = 1;
    auto editor = widget_test::make<XControlCTLTextEditorComponent>(C_ctlTextEditorID);
    const auto trip = control_test::roundTripOnPage({ box.release(), ctlBox.release(), editor.release() }, folder.file("page.xml"));
    EXPECT_EQ(trip.rewritten, trip.written);
    ASSERT_NE(widget_test::child<XControlTextBoxComponent>(trip, 0), nullptr);
    EXPECT_EQ(widget_test::child<XControlCTLTextBoxComponent>(trip, 1)->maxAscii, 0);
    // Reading an element without LOAD_FILE gives false, so true here shows that the attribute made
    // the trip.
    EXPECT_TRUE(widget_test::child<XControlCTLTextEditorComponent>(trip, 2)->loadFromFile);
}
