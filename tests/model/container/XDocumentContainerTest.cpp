// A drawing document: the sheet following its children, the title block texts as written into a
// real file and read back, and the property rows it shows.
#include <gtest/gtest.h>

#include "model/container/XDocumentContainer.h"
#include "object/XPropertyDataList.h"
#include "tests/model/container/XContainerTestSupport.h"

namespace
{
/** A sizable child at (x, y) of the given size, added to the document. */
XProjectScheduleComponent* xplace(XDocumentContainer& document, int x, int y, int w, int h)
{
    auto* child = XmakeEntry(document, "Child");
    child->x = x;
    child->y = y;
    child->width = w;
    child->height = h;
    document.XaddChild(child);
    return child;
}
} // namespace

TEST(XDocumentContainer, TheSheetKeepsAMarginBeyondItsFurthestChildAndNeverShrinksBelowTheMinimum)
{
    struct Case { int x, y, w, h, width, height; };
    const Case cases[] = {
        { 100, 50, 200, 100, 700, 700 },
        { 1000, 900, 100, 100, 1400, 1200 },
        { 0, 600, 10, 10, 700, 810 },
    };
    for (const Case& c : cases)
    {
        XDocumentContainer document;
        EXPECT_EQ(document.XgetContainerWidth(), 3000);
        auto* child = xplace(document, c.x, c.y, c.w, c.h);
        EXPECT_EQ(document.XgetContainerWidth(), c.width) << c.x;
        EXPECT_EQ(document.XgetContainerHeight(), c.height) << c.x;
        document.XremoveChild(child);
        EXPECT_EQ(document.XgetContainerWidth(), 700);
        EXPECT_EQ(document.XgetContainerHeight(), 700);
    }
    XDocumentContainer document;
    xplace(document, 1000, 900, 100, 100);
    auto* near = xplace(document, 10, 10, 10, 10);
    EXPECT_EQ(document.XgetContainerWidth(), 1400) << "the furthest child counts";
    document.XremoveChild(near);
    EXPECT_EQ(document.XgetContainerHeight(), 1200);
}

TEST(XDocumentContainer, WritesOnlyTheTitleBlockTextsThatAreSetAndReadsThemBack)
{
    XTestAppFolder folder;
    struct Case { const char* title; const char* number; const char* date; const char* written; };
    const Case cases[] = {
        { "", "N-1", "2026", " DOC_NUMBER=\"N-1\" DOC_DATE=\"2026\"" },
        { "A&B \"<x>\"", "", "", " DOC_TITLE=\"A&amp;B &quot;&lt;x&gt;&quot;\"" },
        { "", "", "", "" },
    };
    for (const Case& c : cases)
    {
        XDocumentContainer document;
        document.documentTitle = c.title;
        document.documentNumber = c.number;
        document.documentDate = c.date;
        const juce::File file = folder.file("doc.xml");
        file.deleteFile();
        {
            juce::FileOutputStream stream(file);
            ASSERT_TRUE(document.XupdateXMLAttribute(&stream, false, false));
        }
        const juce::String attributes = file.loadFileAsString();
        EXPECT_TRUE(attributes.endsWith(c.written)) << attributes;
        EXPECT_EQ(attributes.contains("DOC_"), juce::String(c.written).isNotEmpty());

        auto parsed = XparseForTest("<DOC" + attributes + "/>");
        XDocumentContainer back;
        ASSERT_TRUE(parsed != nullptr && back.XloadXMLAttribute(parsed.get()));
        EXPECT_EQ(back.documentTitle, juce::String(c.title));
        EXPECT_EQ(back.documentNumber, juce::String(c.number));
        EXPECT_EQ(back.documentDate, juce::String(c.date));
    }
}

TEST(XDocumentContainer, ShowsOnlyTheTitleBlockRowsAndAnEditMarksItModified)
{
    XDocumentContainer document;
    XPropertyDataList rows;
    ASSERT_TRUE(document.XloadPropertyAttributes(rows, true, true));
    std::vector<int> shown;
    for (int id = 0; id < XPropertyDataList::C_propertyCount; ++id)
        if (rows.rows[id].present)
            shown.push_back(id);
    EXPECT_EQ(shown, (std::vector<int> { 156, 157, 158 }));
    EXPECT_FALSE(rows.rows[157].readOnly);
    XPropertyDataList locked;
    document.XloadPropertyAttributes(locked, true, false);
    EXPECT_TRUE(locked.rows[156].readOnly);

    document.modified = false;
    juce::var number("42");
    EXPECT_TRUE(document.XupdatePropertyAttributes(157, number));
    EXPECT_EQ(document.documentNumber, "42");
    EXPECT_TRUE(document.modified);
    juce::var other("x");
    EXPECT_FALSE(document.XupdatePropertyAttributes(160, other));
}
