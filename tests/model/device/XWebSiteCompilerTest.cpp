// The web site compiler of both device families: web panels read through the system's reader,
// compiled into a temporary application folder, every file of the site read back byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/container/XKaltorControlPanelContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/device/XBrivantaSMDevice.h"
#include "model/device/XDalmiranteDSPDevice.h"
#include "tests/model/container/XWebPageTestSupport.h"
#include "core/XLogWriter.h"
#include "tests/support/XPrivateMounts.h"

using namespace web_test;

namespace
{
class WebSiteCompiler : public WebFolderTest
{
protected:
    /** Compiles the site of the objects, Brivanta (with the project) or Dalmirante. */
    bool compile(bool brivanta, juce::Array<XBaseObject*> objects, XProjectContainer* project = nullptr)
    {
        XDeviceIDMap devices;
        XControlIDMap controlDevices;
        XGenericKeyMap generic;
        XDSPTypeMap types;
        return brivanta ? XBrivantaSMDevice::XgenericCompileWebPanels(project, devices, controlDevices, generic, types,
                                                                      objects, status, error)
                        : XDalmiranteDSPDevice::xCompileWebPanels(devices, controlDevices, generic, types, objects,
                                                                  status, error);
    }

    std::unique_ptr<XProjectContainer> project(const juce::String& name)
    {
        std::unique_ptr<XProjectContainer> made(
            dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        if (made != nullptr)
            made->XsetName(name);
        return made;
    }

    DormekResultStatus status = 0;
    juce::String error;
};

const juce::String C_homeHead = "<!DOCTYPE html>\n<html lang=\"en\">\n"
                                "<head>\n<meta charset=\"utf-8\" name=\"viewport\" content=\"width=device-width, "
                                "initial-scale=1.0, maximum-scale=1.0\">\n"
                                "<title>ZMO Web Control Home</title>\n"
                                "<link rel=\"stylesheet\" href=\"styles/XHome.css\" />\n"
                                "</head>\n<body bgcolor=\"black\">\n"
                                "<div class=\"XHeader\">\n<p>ZMO Web Control Home</p></div>\n"
                                "<div class=\"XButtonList\" align=\"center\">\n";
const juce::String C_homeEnd = "</div>\n</body>\n</html>\n";
const juce::String C_configurationHead = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DORMEK>\n<DSP_DATA>\n";
const juce::String C_configurationEnd = "</DSP_DATA>\n</DORMEK>";

juce::String button(const juce::String& label, const juce::String& target)
{
    return "<div><input class=\"XPageButton\" type=\"button\" value=\"" + label
           + "\" onClick=\"window.location='" + target + "'\"></div>\n";
}
} // namespace

TEST_F(WebSiteCompiler, ASiteWithoutPagesSaysSoAndTheBrivantaSiteWritesTheProjectFile)
{
    auto hall = project("Hall \"A\" & <B>");
    ASSERT_NE(hall, nullptr);
    ASSERT_TRUE(compile(true, {}, hall.get()));
    EXPECT_EQ(read("index.html"), C_homeHead
                                      + "<div class=\"XMessage\">\n<p>No control page defined!</p></div>\n"
                                        "<div class=\"XMessage\">\n<p>Please use \"ZMODadaz\" to setup web control "
                                        "page</p></div>\n"
                                      + C_homeEnd);
    EXPECT_EQ(read("password.conf"), "<DORMEK>\n</DORMEK>");
    EXPECT_EQ(read("webserver.conf"), C_configurationHead + C_configurationEnd);
    EXPECT_EQ(app().getChildFile("project.conf").loadFileAsString(),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DORMEK>\n"
              "<PROJECT NAME=\"Hall &quot;A&quot; &amp; &lt;B&gt;\">\n</PROJECT>\n</DORMEK>\n");
    EXPECT_EQ(status, 0);

    // Entries that are no web panels give neither buttons nor messages.
    std::unique_ptr<XBaseObject> other(XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, nullptr, nullptr));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(compile(false, { other.get(), nullptr }));
    EXPECT_EQ(read("index.html"), C_homeHead + C_homeEnd);
}

TEST_F(WebSiteCompiler, PageButtonsGoThroughTheLoginOnBrivantaSitesAndPasswordsStayWithTheOwner)
{
    auto main = readPanel(panelText("Main Page", "", " PASSWORD=\"12&amp;34\""));
    auto open = readPanel(panelText("Lobby &quot;&lt;1&gt;&quot;", ""));
    ASSERT_TRUE(main != nullptr && open != nullptr);

    ASSERT_TRUE(compile(true, { main.get(), open.get() }));
    EXPECT_EQ(read("index.html"), C_homeHead + button("Main Page", "cgi/XLogin.php?PAGE=Main_Page.html")
                                      + button("Lobby &quot;&lt;1&gt;&quot;",
                                               "cgi/XLogin.php?PAGE=Lobby_%22%3C1%3E%22.html")
                                      + C_homeEnd);
    // The password list keeps the device's format, as the XML it is.
    EXPECT_EQ(read("password.conf"),
              "<DORMEK>\n<PAGE>\n  <PAGE_NAME>Main_Page.html</PAGE_NAME>\n  <PASSWORD>12&amp;34</PASSWORD>\n</PAGE>\n</DORMEK>");
    struct stat info {};
    ASSERT_EQ(::stat(web().getChildFile("password.conf").getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(read("Main_Page.html").contains("<script src=\"javascript/XBaseCore.js\">"));
    EXPECT_TRUE(script(1).startsWith("var G_pageIndex = 1;\n"));
    EXPECT_EQ(log.count("12&34"), 0);
    EXPECT_EQ(log.count("12&amp;34"), 0);

    ASSERT_TRUE(compile(false, { main.get() }));
    EXPECT_EQ(read("index.html"), C_homeHead + button("Main Page", "Main_Page.html") + C_homeEnd);
    EXPECT_TRUE(read("Main_Page.html").contains("<script src=\"javascript/XDalmiranteBaseCore.js\">"));
    EXPECT_TRUE(script(0).startsWith("var G_pageIndex = 0;\n"));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(error, "");
}

TEST_F(WebSiteCompiler, AParameterOnTwoPagesHasOneEntryListingBoth)
{
    const juce::String widget = component(112015, " COMP_ID=\"1\"",
                                          "<DSP_CONTROL MOD_DEF_NAME=\"GAIN___0\" MOD_ID=\"7\" PARAM_ID=\"2\"/>");
    auto first = readPanel(panelText("One", widget));
    auto second = readPanel(panelText("Two", component(C_label, " COMP_ID=\"3\"") + widget));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    ASSERT_TRUE(compile(false, { first.get(), second.get() }));
    const juce::String configuration = read("webserver.conf");
    EXPECT_TRUE(configuration.startsWith(C_configurationHead + "<DSP DEV=\"0x000000000000\" NAME=\"GAIN___0\""))
        << configuration;
    EXPECT_TRUE(configuration.endsWith("PAGE=\"0, 1\" ></DSP>\n" + C_configurationEnd)) << configuration;
    EXPECT_EQ(configuration.indexOf("<DSP "), configuration.lastIndexOf("<DSP "));
}

// The web folder on a small file system of its own, filled: a site that cannot be written whole
// puts none of its three files in place, so the last site's home page and lists stay as they were
// (the password list owner-only); with room again the next compile writes them.
TEST_F(WebSiteCompiler, ASiteAFullDiskCutsShortLeavesTheLastSitesFilesWhole)
{
    XPrivateMounts mounts([] { XLogWriter::XshutdownLog(); });
    if (!mounts.entered)
        GTEST_SKIP() << "no mounts of its own: " << mounts.why;
    ASSERT_TRUE(web().createDirectory());
    ASSERT_TRUE(mounts.memory(web(), "4m"));
    auto first = readPanel(panelText("First", "", " PASSWORD=\"1\""));
    juce::String many;
    for (int i = 0; i < 40; ++i)
        many += component(C_label, " COMP_ID=\"" + juce::String(i + 1) + "\" DISPLAY_ORDER=\"" + juce::String(i) + "\"");
    auto second = readPanel(panelText("Second", many, " PASSWORD=\"2\""));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    ASSERT_TRUE(compile(true, { first.get() }));
    const juce::String home = read("index.html"), passwords = read("password.conf"), configuration = read("webserver.conf");

    const juce::File filler = XfillLeaving(web(), 0);
    EXPECT_FALSE(compile(true, { first.get(), second.get() }));
    EXPECT_EQ(read("index.html"), home);
    EXPECT_EQ(read("password.conf"), passwords);
    EXPECT_EQ(read("webserver.conf"), configuration);
    struct stat info {};
    ASSERT_EQ(::stat(web().getChildFile("password.conf").getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(web().findChildFiles(juce::File::findFiles, true, "temp_*").isEmpty());

    ASSERT_TRUE(filler.deleteFile());
    status = 0;
    error = {};
    EXPECT_TRUE(compile(true, { first.get(), second.get() })) << error;
    EXPECT_TRUE(read("index.html").contains("Second.html"));
    EXPECT_TRUE(read("password.conf").contains("<PAGE_NAME>Second.html</PAGE_NAME>"));
}

TEST_F(WebSiteCompiler, AFailingPageOrFolderStopsTheSiteAndLeavesTheLastSitesFiles)
{
    auto first = readPanel(panelText("First", "", " PASSWORD=\"1\""));
    auto unnamed = readPanel(panelText("", ""));
    auto third = readPanel(panelText("Third", ""));
    ASSERT_TRUE(first != nullptr && unnamed != nullptr && third != nullptr);
    // The site a good compile wrote: its home page and its two lists stay whole when the next
    // compile stops, and no part of the stopped one's is left.
    ASSERT_TRUE(compile(true, { third.get() }));
    const juce::String home = read("index.html"), passwords = read("password.conf"), configuration = read("webserver.conf");
    ASSERT_TRUE(home.isNotEmpty() && passwords.isNotEmpty());
    ASSERT_TRUE(web().getChildFile("Third.html").deleteFile());
    error = "before";
    EXPECT_FALSE(compile(true, { first.get(), unnamed.get(), third.get() }));
    EXPECT_EQ(status, 2);
    EXPECT_EQ(error, "before\nError compiling web control page.");
    EXPECT_EQ(read("index.html"), home);
    EXPECT_EQ(read("password.conf"), passwords);
    EXPECT_EQ(read("webserver.conf"), configuration);
    EXPECT_TRUE(web().findChildFiles(juce::File::findFiles, true, "temp_*").isEmpty());
    // The pages written before the stop stand (each whole, as the page writer puts them in place).
    EXPECT_TRUE(web().getChildFile("First.html").existsAsFile());
    EXPECT_TRUE(script(0).endsWith("XobjectListInit();\n}\n"));
    EXPECT_FALSE(web().getChildFile("Third.html").exists());

    // A folder where the home page belongs: nothing more than the log line.
    status = 0;
    error = {};
    ASSERT_TRUE(web().getChildFile("index.html").deleteFile() && web().getChildFile("index.html").createDirectory());
    EXPECT_FALSE(compile(false, { first.get() }));
    EXPECT_EQ(log.count("XDalmiranteDSPDevice::xCompileWebPanels: Cannot create web files. Web Panel NOT saved!"), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(error, "");
}

TEST_F(WebSiteCompiler, NamesThatAreNoPlainTextReachTheirPagesAndEveryFileStaysInTheWebFolder)
{
    // A page named as a URL would read it, one the toolkit would take for a home folder, a
    // password that is markup, an object without a web form of its own before a page button.
    auto room = readPanel(panelText("Room #2?",
                                    component(112105, " COMP_ID=\"5\" DISPLAY_ORDER=\"0\"")
                                        + component(C_pageButton, " COMP_ID=\"6\" DISPLAY_ORDER=\"1\" NAME=\"Go\""
                                                                  " PAGE_NAME=\"~Lobby &#252;&amp;\""),
                                    " PASSWORD=\"&lt;a&amp;b&gt;\""));
    auto lobby = readPanel(panelText("~Lobby &#252;&amp;", ""));
    ASSERT_TRUE(room != nullptr && lobby != nullptr);
    // A dangling link where the home page goes: its target outside is never written.
    const juce::File outside = app().getChildFile("outside.html");
    ASSERT_TRUE(web().createDirectory());
    ASSERT_EQ(::symlink(outside.getFullPathName().toRawUTF8(),
                        web().getChildFile("index.html").getFullPathName().toRawUTF8()), 0);

    ASSERT_TRUE(compile(true, { room.get(), lobby.get() }));
    EXPECT_FALSE(outside.exists());
    EXPECT_FALSE(web().getChildFile("index.html").isSymbolicLink());
    EXPECT_EQ(read("index.html"), C_homeHead + button("Room #2?", "cgi/XLogin.php?PAGE=Room_%232%3F.html")
                                      + button(juce::String::fromUTF8("~Lobby \xc3\xbc&amp;"), "cgi/XLogin.php?PAGE=~Lobby_%C3%BC%26.html")
                                      + C_homeEnd);
    EXPECT_TRUE(juce::File(web().getFullPathName() + "/~Lobby_" + juce::String::fromUTF8("\xc3\xbc") + "&.html").existsAsFile());
    EXPECT_TRUE(script(0).contains("page:\"~Lobby_%C3%BC%26.html\"")) << script(0);
    // The object without a form is a whole entry of its own; the page button follows it.
    EXPECT_TRUE(entries(0).startsWith("G_objectList[0] =\n{\nobjType:\"Box\", objName:\"X_5\", \n")) << entries(0);
    EXPECT_TRUE(entries(0).contains("\n};\nG_objectList[1] =\n{\nobjType:\"PageButton\", objName:\"X_6\", \n"));
    EXPECT_TRUE(read("Room_#2?.html").contains("<div class=\"XBoxObject\" id=\"X_5_Obj\" >"));

    auto passwords = juce::parseXML(read("password.conf"));
    ASSERT_NE(passwords, nullptr) << read("password.conf");
    auto* page = passwords->getChildByName("PAGE");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getChildElementAllSubText("PAGE_NAME", {}), "Room_#2?.html");
    EXPECT_EQ(page->getChildElementAllSubText("PASSWORD", {}), "<a&b>");
    EXPECT_EQ(page->getNextElement(), nullptr);

    ASSERT_TRUE(compile(false, { room.get(), lobby.get() }));
    EXPECT_TRUE(read("index.html").contains("window.location='~Lobby_%C3%BC%26.html'"));
}

TEST_F(WebSiteCompiler, PagesWhoseNamesGiveOneFileAreRefusedByName)
{
    // Blanks, slashes and backslashes all become "_" in a page file's name.
    const std::pair<const char*, const char*> pairs[] = { { "A B", "A_B" }, { "A/B", "A B" }, { "A\\B", "A_B" } };
    for (const auto& [one, other] : pairs)
        for (const bool brivanta : { true, false })
        {
            auto first = readPanel(panelText(one, ""));
            auto lobby = readPanel(panelText("Lobby", ""));
            auto second = readPanel(panelText(other, ""));
            ASSERT_TRUE(first != nullptr && lobby != nullptr && second != nullptr);
            ASSERT_TRUE(web().deleteRecursively());
            status = 0;
            error = {};
            EXPECT_FALSE(compile(brivanta, { first.get(), lobby.get(), second.get() })) << one << " " << other;
            EXPECT_EQ(status, 2);
            EXPECT_EQ(error, juce::String("\nThe pages \"") + one + "\" and \"" + other
                                 + "\" would share the page file A_B.html. Please rename one of them.");
            // Nothing of the site is written.
            EXPECT_FALSE(web().getChildFile("index.html").exists());
            EXPECT_FALSE(web().getChildFile("A_B.html").exists());
        }
    // Pages whose files begin with a dot stay in the web folder as pages of their own.
    auto up = readPanel(panelText("..", ""));
    auto upInto = readPanel(panelText("../x", ""));
    ASSERT_TRUE(up != nullptr && upInto != nullptr);
    status = 0;
    error = {};
    ASSERT_TRUE(compile(true, { up.get(), upInto.get() })) << error;
    EXPECT_EQ(read("index.html"), C_homeHead + button("..", "cgi/XLogin.php?PAGE=...html")
                                      + button("../x", "cgi/XLogin.php?PAGE=.._x.html") + C_homeEnd);
    EXPECT_TRUE(web().getChildFile("...html").existsAsFile());
    EXPECT_TRUE(web().getChildFile(".._x.html").existsAsFile());
}

TEST_F(WebSiteCompiler, PageNamesWithControlCharactersAreRefusedByNameBeforeAnythingIsWritten)
{
    // A line break in a page's name would cut its home page button in two, so that the site
    // master's scripts count one page fewer and give each later page the index of the one before.
    const auto with = [](const char* before, juce::juce_wchar c, const char* after) {
        return juce::String(before) + juce::String::charToString(c) + after;
    };
    const std::pair<juce::String, juce::String> names[] = {
        { with("Staff", '\n', "Only"), "Staff\\x0AOnly" }, { with("Staff", '\r', "Only"), "Staff\\x0DOnly" },
        { with("Tab", '\t', "Stop"), "Tab\\x09Stop" },     { with("Delete", 0x7F, ""), "Delete\\x7F" },
        { with("", 0x1B, "Escape"), "\\x1BEscape" },       { with("Next", 0x85, "Line"), "Next\\x85Line" },
    };
    for (const auto& [name, shown] : names)
        for (const bool brivanta : { true, false })
        {
            auto lobby = readPanel(panelText("Lobby", component(C_rectangle, " COMP_ID=\"1\"")));
            auto staff = readPanel(panelText("Staff", component(C_rectangle, " COMP_ID=\"1\"")));
            auto hall = project("Hall");
            ASSERT_TRUE(lobby != nullptr && staff != nullptr && hall != nullptr);
            staff->XsetName(name);
            ASSERT_TRUE(web().deleteRecursively());
            ASSERT_TRUE(app().getChildFile("project.conf").deleteFile());
            status = 0;
            error = {};
            EXPECT_FALSE(compile(brivanta, { lobby.get(), staff.get() }, brivanta ? hall.get() : nullptr)) << shown;
            EXPECT_EQ(status, 2);
            EXPECT_EQ(error, "\nThe name of the page \"" + shown
                                 + "\" holds a control character (a line break, a tab or the like). Please rename it.");
            // Nothing of the site is written, the first page's files and the project file included.
            EXPECT_TRUE(web().findChildFiles(juce::File::findFilesAndDirectories, true).isEmpty()) << shown;
            EXPECT_FALSE(app().getChildFile("project.conf").exists());
            EXPECT_EQ(log.count(juce::String(brivanta ? "XBrivantaSMDevice::XgenericCompileWebPanels: Page \""
                                                      : "XDalmiranteDSPDevice::xCompileWebPanels: Page \"")
                                + shown + "\" has a control character in its name. Web Panel NOT saved!"),
                      1);
        }
    // Beyond the control characters every character stays the page's own.
    auto wide = readPanel(panelText(juce::String::fromUTF8("Caf\xc3\xa9 \xc2\xa0 \xe2\x80\xa8 Bar"), ""));
    ASSERT_NE(wide, nullptr);
    status = 0;
    error = {};
    EXPECT_TRUE(compile(true, { wide.get() })) << error;
}
