/*
 * Checks what the root model class writes as XML, resets, clones, loads, prints and offers as
 * property rows. XTestWidget shows how a derived class joins in: its XupdateXML writes the open
 * tag, the root's XupdateXML calls back into the virtual attribute writer and adds the closing
 * bracket, then the widget adds its end tag. A failing step returns false at once, so the text
 * left in the file shows how far the writing got. writeObject runs that chain into a file and
 * hands back both the result and the text.
 */
#include <gtest/gtest.h>
#include <memory>
#include "object/DormekBaseObject.h"
#include "tests/object/XModelTestSupport.h"
#include "tests/support/XTestXML.h"

namespace
{
// A small object as model classes build on the root: its own element with one attribute.
class XTestWidget : public XBaseObject
{
public:
    juce::String name { "Gain" };
    // Lets the widget fail after the root has already written DEF_ID, which is the middle of the
    // attribute list.
    bool failOwnAttribute = false;

    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override
    {
        // The tag stays open here. The attributes still have to follow, and the ">" comes from the
        // root's XupdateXML.
        if (!stream->writeText("\n<TEST_WIDGET", false, false, nullptr))
            return false;
        // Virtual dispatch brings this call back to the override of XupdateXMLAttribute below, so
        // NAME lands before the ">" without being written here.
        if (!XBaseObject::XupdateXML(stream, false, second, third))
            return false;
        return stream->writeText("</TEST_WIDGET>", false, false, nullptr);
    }

    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override
    {
        // The root goes first so that DEF_ID is attribute 0, which the first test checks by index.
        if (!XBaseObject::XupdateXMLAttribute(stream, second, third))
            return false;
        if (failOwnAttribute)
            return false;
        const juce::String text = C_space + "NAME" + C_equalQuote + name + C_endQuote;
        // The byte count leaves out the terminating zero, so no null byte ends up in the XML.
        return stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
};

// Writes the object through XupdateXML into a file of the folder; returns the result and the text.
std::pair<bool, juce::String> writeObject(XBaseObject& object, const XTestAppFolder& folder)
{
    const juce::File file = folder.file("object.xml");
    // A juce::FileOutputStream appends to an existing file. Without the delete, the second case in
    // a folder would read back the first case's text as well.
    file.deleteFile();
    bool result;
    {
        // The stream is buffered, and leaving this scope flushes and closes it before the file is
        // read back.
        juce::FileOutputStream stream(file);
        result = object.XupdateXML(&stream, true, false, false);
    }
    return { result, file.loadFileAsString() };
}
} // namespace

TEST(XBaseObject, WritesDefIdFirstThenTheDerivedAttributes)
{
    XTestAppFolder folder;
    struct Case
    {
        DormekObjectID id;
        const char* text;
    };
    const Case cases[] = {
        { XBaseObject::C_noObjectID, "9999999" }, // made by plain construction, never given an ID
        { -5, "-5" },
        { 0, "0" },
        { 112001, "112001" },
    };
    for (const auto& c : cases)
    {
        XTestWidget widget;
        // The C_noObjectID case skips the re-mapping, so its 9999999 has to come from the
        // constructor.
        if (c.id != XBaseObject::C_noObjectID)
            widget.XreMapObjectID(c.id);
        const auto [ok, text] = writeObject(widget, folder);
        ASSERT_TRUE(ok);
        EXPECT_EQ(text, juce::String("\n<TEST_WIDGET DEF_ID=\"") + c.text + "\" NAME=\"Gain\"></TEST_WIDGET>");

        auto element = XtestParseXML(text);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->getAttributeName(0), "DEF_ID");
        EXPECT_EQ(element->getIntAttribute("DEF_ID"), c.id);
    }
}

TEST(XBaseObject, RootWritesExactlyTheDefIdAttributeAndTheClosingBracket)
{
    XTestAppFolder folder;
    XBaseObject object;
    object.XreMapObjectID(130001);
    const auto [ok, text] = writeObject(object, folder);
    EXPECT_TRUE(ok);
    // The root supplies neither a tag name nor an end tag, so its output becomes valid XML only
    // inside a derived class's element.
    EXPECT_EQ(text, " DEF_ID=\"130001\">");
}

TEST(XBaseObject, AFailedAttributeWriteStopsTheWriting)
{
    XTestAppFolder folder;

    // A derived level that fails: nothing after it, not even the ">" of the root.
    XTestWidget widget;
    widget.XreMapObjectID(7);
    widget.failOwnAttribute = true;
    const auto [ok, text] = writeObject(widget, folder);
    EXPECT_FALSE(ok);
    // DEF_ID is present because the root's attribute was written before the failure. NAME, the
    // bracket and the end tag are all missing.
    EXPECT_EQ(text, "\n<TEST_WIDGET DEF_ID=\"7\"");

    // The root's own write fails on a full device (unbuffered, so the failure shows at once).
    const juce::File full("/dev/full");
    if (!full.exists())
        GTEST_SKIP() << "no /dev/full";
    juce::FileOutputStream stream(full, 0);
    // The device must open, otherwise the failures below would come from an unopened stream and
    // not from a failed write.
    ASSERT_TRUE(stream.openedOk());
    XBaseObject object;
    EXPECT_FALSE(object.XupdateXMLAttribute(&stream, false, false));
    EXPECT_FALSE(object.XupdateXML(&stream, false, false, false));
    EXPECT_FALSE(widget.XupdateXML(&stream, false, false, false));
}

TEST(XBaseObject, RootDefaultsLeaveIdentityAsTheyShould)
{
    XBaseObject parent;
    XBaseObject object;
    EXPECT_EQ(object.objectID, XBaseObject::C_noObjectID);
    EXPECT_EQ(object.parent, nullptr);
    EXPECT_EQ(object.componentID, 0);

    // Values away from the defaults make it visible which fields XobjectInitialize resets (display
    // order, GUI object ID, deleted) and which it keeps (object ID, parent, component ID).
    object.objectID = 112000;
    object.parent = &parent;
    object.componentID = 12;
    object.displayOrder = 4;
    object.guiObjectID = 501301;
    object.deleted = true;
    object.XobjectInitialize();
    EXPECT_EQ(object.displayOrder, -1);
    EXPECT_EQ(object.guiObjectID, XBaseObject::C_noObjectID);
    EXPECT_FALSE(object.deleted);
    EXPECT_EQ(object.objectID, 112000);
    EXPECT_EQ(object.parent, &parent);
    EXPECT_EQ(object.componentID, 12);

    // Clone copies component ID, display order and GUI object ID only.
    object.displayOrder = 3;
    object.guiObjectID = 501301;
    XBaseObject target;
    XBaseObject otherParent;
    target.objectID = 112001;
    target.parent = &otherParent;
    // The source's flag was cleared by XobjectInitialize, so a clone that copied it would turn
    // this back to false.
    target.deleted = true;
    object.XobjectClone(&target, true);
    EXPECT_EQ(target.componentID, 12);
    EXPECT_EQ(target.displayOrder, 3);
    EXPECT_EQ(target.guiObjectID, 501301);
    EXPECT_EQ(target.objectID, 112001);
    EXPECT_EQ(target.parent, &otherParent);
    EXPECT_TRUE(target.deleted);

    // Re-mapping changes the object ID and nothing else.
    object.XreMapObjectID(-3);
    EXPECT_EQ(object.objectID, -3);
    EXPECT_EQ(object.componentID, 12);
    EXPECT_EQ(object.displayOrder, 3);
    EXPECT_EQ(object.parent, &parent);
}

TEST(XBaseObject, LoadingReadsNothingAndPrintingWritesNothing)
{
    XTestAppFolder folder;
    XBaseObject object;
    object.objectID = 80000;
    juce::XmlElement element("ANY_ELEMENT");
    EXPECT_TRUE(object.XloadXML(&element));
    // With DEF_ID present the load still succeeds, but the ID stays 80000 and does not become
    // 90000: the root writes this attribute without reading it back.
    element.setAttribute("DEF_ID", 90000);
    EXPECT_TRUE(object.XloadXML(&element));
    EXPECT_EQ(object.objectID, 80000);

    const juce::File file = folder.file("drawing.dxf");
    {
        juce::FileOutputStream stream(file);
        juce::Point<int> origin(10, 20), second;
        unsigned int handle = 33;
        EXPECT_TRUE(object.XprintDXF(&stream, &origin, &second, handle));
        EXPECT_EQ(handle, 33u);
    }
    EXPECT_EQ(file.getSize(), 0);
}

TEST(XBaseObject, PropertyRowsAreTheReadOnlyComponentIdOnly)
{
    XPropertyDataList list;
    XBaseObject object;
    EXPECT_TRUE(object.XloadPropertyAttributes(list, true, true));
    // Rows carry a present flag, so the flags are counted instead of taking the size of the list.
    int presentRows = 0;
    for (const auto& row : list.rows)
        presentRows += row.present ? 1 : 0;
    EXPECT_EQ(presentRows, 1);
    EXPECT_TRUE(list.rows[0].present);
    EXPECT_TRUE(list.rows[0].readOnly);
    EXPECT_TRUE(list.rows[0].value.isInt());
    EXPECT_EQ((int) list.rows[0].value, 0);

    // A second selected object with another component ID makes the row mixed.
    XBaseObject other;
    other.componentID = 65535;
    // Passing the same list again merges this object into the existing row: 0 against 65535 sets
    // multiple and clears same.
    other.XloadPropertyAttributes(list, false, false);
    EXPECT_TRUE(list.rows[0].multiple);
    EXPECT_FALSE(list.rows[0].same);

    juce::var value(5);
    EXPECT_FALSE(object.XupdatePropertyAttributes(0, value));
}
