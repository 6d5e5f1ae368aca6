/*
 * Loads editing attributes from small XML elements, checks the fields, then writes them to a real
 * file and compares both the exact text and what a second object reads back. Tests that write go
 * through xwrite, using paths from an XTestAppFolder that has to exist first. The factory test
 * needs no file: it only checks which class an object ID produces.
 */
#include <gtest/gtest.h>
#include "model/component/XComponentEditingAttributes.h"
#include "tests/ids/XGenericTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
struct XEditCase
{
    const char* element;
    int x, y, width, height;
    double scale;
    const char* writtenBack; // the attributes after DEF_ID
};

/** The element as written to a real file. */
juce::String xwrite(XComponentEditingAttributes& attributes, const juce::File& file)
{
    // FileOutputStream appends to a file that already exists, so without this the second case's
    // text would follow the first's in edit.xml.
    file.deleteFile();
    {
        // The inner scope ends the stream, which flushes its buffer, before the file is read.
        juce::FileOutputStream stream(file);
        EXPECT_TRUE(attributes.XupdateXML(&stream, true, false, false));
    }
    return file.loadFileAsString();
}
} // namespace

TEST(XComponentEditingAttributes, ReadsWhatItFindsAndWritesOnlyPositiveValuesAndScalesBelowOne)
{
    XTestAppFolder app;
    // X="-5" loads as -5 but is not written, and WIDTH="x" reads as 0. A missing SCALE gives 1.0,
    // while an empty one gives 0.0, which is below one and so is written as "0".
    const XEditCase cases[] = {
        { "<EDIT_ATTR/>", 0, 0, 0, 0, 1.0, "" },
        { "<EDIT_ATTR X=\"-5\" Y=\"12\" WIDTH=\"x\" HEIGHT=\"0\" SCALE=\"1.5\"/>", -5, 12, 0, 0, 1.5, " Y=\"12\"" },
        { "<EDIT_ATTR X=\"10\" WIDTH=\"800\" HEIGHT=\"600\" SCALE=\"0.5\"/>", 10, 0, 800, 600, 0.5,
          " X=\"10\" WIDTH=\"800\" HEIGHT=\"600\" SCALE=\"0.5\"" },
        { "<EDIT_ATTR SCALE=\"0.25\"/>", 0, 0, 0, 0, 0.25, " SCALE=\"0.25\"" },
        { "<EDIT_ATTR SCALE=\"\"/>", 0, 0, 0, 0, 0.0, " SCALE=\"0\"" },
    };
    for (const auto& c : cases)
    {
        auto element = XtestParseXML(juce::String(c.element));
        ASSERT_NE(element, nullptr);
        XComponentEditingAttributes attributes;
        attributes.objectID = 231000;
        ASSERT_TRUE(attributes.XloadXML(element.get()));
        EXPECT_EQ(attributes.editorX, c.x) << c.element;
        EXPECT_EQ(attributes.editorY, c.y) << c.element;
        EXPECT_EQ(attributes.editorWidth, c.width) << c.element;
        EXPECT_EQ(attributes.editorHeight, c.height) << c.element;
        EXPECT_EQ(attributes.editorScale, c.scale) << c.element;

        const juce::String text = xwrite(attributes, app.file("edit.xml"));
        EXPECT_EQ(text, "\n<EDIT_ATTR DEF_ID=\"231000\"" + juce::String(c.writtenBack) + ">\n</EDIT_ATTR>") << c.element;
        auto back = XtestParseXML(app.file("edit.xml"));
        ASSERT_NE(back, nullptr);
        XComponentEditingAttributes reread;
        reread.XloadXML(back.get());
        // A loaded 1.5 is left out of the file, so the second object ends with 1.0; 0.5 comes back
        // as 0.5.
        EXPECT_EQ(reread.editorScale, c.scale < 1.0 ? c.scale : 1.0) << c.element;
    }
}

TEST(XComponentEditingAttributes, ScaleIsWrittenAndReadWithADotUnderACommaDecimalLocale)
{
    XTestAppFolder app;
    // Has to outlive both the write and the second load, so that each runs under the comma locale.
    XCommaDecimalLocale comma;
    XComponentEditingAttributes attributes;
    attributes.objectID = 231001;
    attributes.editorScale = 0.75;
    EXPECT_EQ(xwrite(attributes, app.file("edit.xml")), "\n<EDIT_ATTR DEF_ID=\"231001\" SCALE=\"0.75\">\n</EDIT_ATTR>");
    auto back = XtestParseXML(app.file("edit.xml"));
    ASSERT_NE(back, nullptr);
    XComponentEditingAttributes reread;
    reread.XloadXML(back.get());
    EXPECT_EQ(reread.editorScale, 0.75);
}

TEST(XComponentEditingAttributes, TheFactoryCreatesBothKinds)
{
    for (DormekObjectID id : { 231000, 231001 })
    {
        std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(id, nullptr, nullptr));
        auto* attributes = dynamic_cast<XComponentEditingAttributes*>(object.get());
        ASSERT_NE(attributes, nullptr) << id;
        EXPECT_EQ(attributes->editorScale, 1.0);
        // The container kind also passes the cast above, so only this check tells the two IDs
        // apart.
        EXPECT_EQ(dynamic_cast<XContainerEditingAttributes*>(object.get()) != nullptr, id == 231001);
    }
}
