// The page writer: a web panel read through the system's reader written into a temporary
// application folder, its page file and object-list script read back byte for byte.
#include <gtest/gtest.h>

#include "tests/model/container/XWebPageTestSupport.h"
#include "model/device/XWebSiteCompiler.h"
#include "core/XLogWriter.h"
#include "tests/support/XPrivateMounts.h"

using namespace web_test;

namespace
{
class WebPageWriter : public WebFolderTest
{
protected:
    /** Writes the panel as the page of index; the page writer's result. */
    bool write(XControlPanelWebContainer& panel, int& index, XWebPanelType type = 0)
    {
        return panel.XgenerateContainerWebFiles(controls, index, type);
    }

    /** The page sets the writes left in the map, deleted as the site compiler deletes them. */
    ~WebPageWriter() override { XWebSiteCompiler::XcleanupControlMap(controls); }

    XWebControlMap controls;
};

constexpr const char* C_emptyPageEnd = "<div class=\"XMessage\">\n<p>No control object defined!</p></div>\n"
                                       "<div class=\"XMessage\">\n<p>Please use \"ZMODadaz\" to setup web control page"
                                       "</p></div>\n</div>\n</body>\n</html>\n";
} // namespace

TEST_F(WebPageWriter, AnEmptyPanelWritesTheFrameBothMessagesAndAnEmptyObjectList)
{
    auto panel = readPanel(panelText("Main Page", ""));
    ASSERT_NE(panel, nullptr);
    int index = 0;
    ASSERT_TRUE(write(*panel, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(panel->XgetHighestDisplayOrder(), -1);
    // The file takes the blank as "_"; title and header keep it.
    EXPECT_EQ(read("Main_Page.html"),
              pageHead("Main Page", "<script src=\"javascript/XBaseCore.js\"> </script>\n", 0) + C_emptyPageEnd);
    EXPECT_EQ(script(0), "var G_pageIndex = 0;\nvar G_objectList = new Array(0);\nfunction XscreenInit()\n{\n"
                         "XobjectListInit();\n}\n");
}

TEST_F(WebPageWriter, ThePanelTypeChoosesTheBaseScriptAndTheIndexNamesTheObjectList)
{
    struct Case { int type; const char* base; };
    const Case cases[] = {
        { 0, "<script src=\"javascript/XBaseCore.js\"> </script>\n" },
        { 1, "<script src=\"javascript/XDalmiranteBaseCore.js\"> </script>\n" },
        { 5, "" },
    };
    auto panel = readPanel(panelText("P", ""));
    ASSERT_NE(panel, nullptr);
    int index = 3;
    for (const Case& c : cases)
    {
        const int page = index;
        ASSERT_TRUE(write(*panel, index, c.type)) << c.type;
        EXPECT_EQ(read("P.html"), pageHead("P", c.base, page) + C_emptyPageEnd) << c.type;
        EXPECT_TRUE(script(page).startsWith("var G_pageIndex = " + juce::String(page) + ";\n")) << c.type;
    }
    EXPECT_EQ(index, 6);
}

TEST_F(WebPageWriter, ChildrenAreWrittenInDisplayOrderAndRenumbered)
{
    // Orders 12, 3 and 7 in list order; two children sharing order 7 keep their list order.
    auto panel = readPanel(panelText("Order", component(C_label, " COMP_ID=\"1\" DISPLAY_ORDER=\"12\" LABEL_TEXT=\"c\"")
                                                  + component(C_label, " COMP_ID=\"2\" DISPLAY_ORDER=\"3\" LABEL_TEXT=\"a\"")
                                                  + component(C_label, " COMP_ID=\"3\" DISPLAY_ORDER=\"7\" LABEL_TEXT=\"b1\"")
                                                  + component(C_label, " COMP_ID=\"4\" DISPLAY_ORDER=\"7\" LABEL_TEXT=\"b2\"")));
    ASSERT_NE(panel, nullptr);
    int index = 0;
    ASSERT_TRUE(write(*panel, index));
    const auto& children = panel->XgetChildren();
    ASSERT_EQ(children.size(), 4);
    EXPECT_EQ(children[0]->displayOrder, 3);
    EXPECT_EQ(children[1]->displayOrder, 0);
    EXPECT_EQ(children[2]->displayOrder, 1);
    EXPECT_EQ(children[3]->displayOrder, 2);
    EXPECT_EQ(panel->XgetHighestDisplayOrder(), 3);

    const juce::String js = script(0);
    EXPECT_TRUE(js.contains("var G_objectList = new Array(4);\n")) << js;
    const int a = js.indexOf("G_objectList[0] =\n{\nobjType:\"Label\", objName:\"X_2\"");
    const int b1 = js.indexOf("G_objectList[1] =\n{\nobjType:\"Label\", objName:\"X_3\"");
    const int b2 = js.indexOf("G_objectList[2] =\n{\nobjType:\"Label\", objName:\"X_4\"");
    const int c = js.indexOf("G_objectList[3] =\n{\nobjType:\"Label\", objName:\"X_1\"");
    EXPECT_TRUE(a > 0 && a < b1 && b1 < b2 && b2 < c) << js;
    // Objects were written: neither message, and the HTML blocks stand in the same order.
    const juce::String page = read("Order.html");
    EXPECT_FALSE(page.contains("XMessage"));
    EXPECT_TRUE(page.endsWith("   <div class=\"XLabelName\" id=\"X_1_Name\"></div>\n   </div>\n</div>\n</body>\n</html>\n"))
        << page;
    EXPECT_LT(page.indexOf("X_2_Obj"), page.indexOf("X_3_Obj"));
}

TEST_F(WebPageWriter, PageNamesStayInTheWebFolderAndRefusedPagesKeepTheIndex)
{
    // "A B" and "A_B" share a file; the later one replaces it, their scripts differ by index.
    auto spaced = readPanel(panelText("A B", ""));
    auto joined = readPanel(panelText("A_B", component(C_line, " COMP_ID=\"5\"")));
    ASSERT_TRUE(spaced != nullptr && joined != nullptr);
    int index = 0;
    ASSERT_TRUE(write(*spaced, index));
    ASSERT_TRUE(write(*joined, index));
    EXPECT_TRUE(read("A_B.html").contains("<title>ZMO Web Control - A_B</title>"));
    EXPECT_TRUE(script(0).contains("new Array(0)"));
    EXPECT_TRUE(script(1).contains("new Array(1)"));

    // Separators of a name become "_": the file stays inside "web".
    auto climbing = readPanel(panelText("../x", ""));
    auto backslash = readPanel(panelText("..\\y", ""));
    ASSERT_TRUE(climbing != nullptr && backslash != nullptr);
    ASSERT_TRUE(write(*climbing, index));
    ASSERT_TRUE(write(*backslash, index));
    EXPECT_TRUE(web().getChildFile(".._x.html").existsAsFile());
    EXPECT_TRUE(web().getChildFile(".._y.html").existsAsFile());
    EXPECT_FALSE(app().getChildFile("x.html").exists());
    EXPECT_EQ(index, 4);

    // An HTML text in a name is shown as text.
    auto marked = readPanel(panelText("&lt;b&gt;Hall &amp; Bar&lt;/b&gt;", ""));
    ASSERT_NE(marked, nullptr);
    ASSERT_TRUE(write(*marked, index));
    EXPECT_TRUE(read("<b>Hall_&_Bar<_b>.html").contains("Page - &lt;b&gt;Hall &amp; Bar&lt;/b&gt;\n"));
    index = 7;

    struct Refused { const char* name; const char* log; };
    const Refused refused[] = {
        { "", "XControlPanelWebContainer::XgenerateContainerWebFiles: Web page name is null or empty string. Web Panel NOT saved!" },
        { "index", "XControlPanelWebContainer::XgenerateContainerWebFiles: Web page name is the home page's. Web Panel NOT saved!" },
        { "Blocked", "XControlPanelWebContainer::XgenerateContainerWebFiles: Cannot create web files. Web Panel NOT saved!" },
    };
    ASSERT_TRUE(web().getChildFile("Blocked.html").createDirectory());
    web().getChildFile("index.html").replaceWithText("home");
    for (const Refused& r : refused)
    {
        auto panel = readPanel(panelText(r.name, ""));
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(write(*panel, index)) << r.name;
        EXPECT_EQ(log.count(r.log), 1) << r.name;
        EXPECT_EQ(index, 7) << r.name;
    }
    EXPECT_EQ(read("index.html"), "home");
}

TEST_F(WebPageWriter, AChildThatRefusesEndsThePageAndTheOldPageStays)
{
    // No page before: none is left.
    auto panel = readPanel(panelText("Broken", component(C_line, " COMP_ID=\"1\" DISPLAY_ORDER=\"0\"")
                                                   + component(C_line, " COMP_ID=\"2\" DISPLAY_ORDER=\"1\"")));
    ASSERT_NE(panel, nullptr);
    // The second line loses its definition: the sizable part refuses it.
    auto* second = dynamic_cast<XComponent*>(panel->XgetChildren()[1]);
    auto* definition = second->definition;
    second->definition = nullptr;
    int index = 0;
    EXPECT_FALSE(write(*panel, index));
    EXPECT_EQ(index, 0);
    // The second entry would stay open: neither file of the page is left to be loaded.
    EXPECT_FALSE(web().getChildFile("Broken.html").exists());
    EXPECT_FALSE(web().getChildFile("javascript/XObjectList_0.js").exists());
    EXPECT_EQ(log.count("XSizableComponent::XgenerateWebFiles: null file stream! Abort!"), 1);

    // A page written before: the refusal leaves it and its script whole, and no temporary file.
    second->definition = definition;
    ASSERT_TRUE(write(*panel, index));
    const juce::String page = read("Broken.html"), objects = script(0);
    second->definition = nullptr;
    index = 0;
    EXPECT_FALSE(write(*panel, index));
    EXPECT_EQ(read("Broken.html"), page);
    EXPECT_EQ(script(0), objects);
    EXPECT_TRUE(web().findChildFiles(juce::File::findFilesAndDirectories, true, "temp_*").isEmpty());
    second->definition = definition;
}

// The web folder on a small file system of its own: a page that the full disk cuts short is told
// false and leaves the old page and its script whole, with no temporary file; with room again the
// next write stands and is told so.
TEST_F(WebPageWriter, APageThatAFullDiskCutsShortLeavesTheOldPageAndItsScript)
{
    // The log's writer thread, which a first line starts among the mounts, ends with them.
    XPrivateMounts mounts([] { XLogWriter::XshutdownLog(); });
    if (!mounts.entered)
        GTEST_SKIP() << "no mounts of its own: " << mounts.why;
    ASSERT_TRUE(web().createDirectory());
    ASSERT_TRUE(mounts.memory(web(), "4m"));
    juce::String rows;
    for (int i = 0; i < 40; ++i)
        rows += component(C_line, " COMP_ID=\"" + juce::String(i + 1) + "\" DISPLAY_ORDER=\"" + juce::String(i) + "\"");
    auto before = readPanel(panelText("Hall", component(C_line, " COMP_ID=\"1\" DISPLAY_ORDER=\"0\"")));
    auto after = readPanel(panelText("Hall", rows));
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    int index = 0;
    ASSERT_TRUE(write(*before, index));
    const juce::String page = read("Hall.html"), objects = script(0);
    ASSERT_TRUE(page.isNotEmpty());

    for (const juce::int64 left : { (juce::int64) 0, (juce::int64) 4096 })
    {
        SCOPED_TRACE(std::to_string(left) + " bytes left");
        const juce::File filler = XfillLeaving(web(), left);
        index = 0;
        EXPECT_FALSE(write(*after, index));
        EXPECT_EQ(index, 0);
        EXPECT_EQ(read("Hall.html"), page);
        EXPECT_EQ(script(0), objects);
        EXPECT_TRUE(web().findChildFiles(juce::File::findFilesAndDirectories, true, "temp_*").isEmpty());
        ASSERT_TRUE(filler.deleteFile());
    }
    index = 0;
    EXPECT_TRUE(write(*after, index));
    EXPECT_EQ(index, 1);
    EXPECT_NE(read("Hall.html"), page);
    EXPECT_TRUE(entries(0).contains("objType:") && script(0).length() > objects.length());
}
