/*
 * Runs the panel's start-up against throwaway home folders and checks what it leaves on disk, in
 * the XSystemSetting singleton and in the static read mode of the two DSP proxies. The fixture
 * redirects HOME and initializes the singleton; a test then puts its files into the application
 * folder, calls XprepareStartUp and reads the outcome from that shared state. Files must be in
 * place before that call, since the start-up is what reads or sweeps them. The two display tests
 * do without the fixture: one changes DISPLAY inside this process, the other starts the real
 * application as a child.
 */
#include <gtest/gtest.h>
#include "app/KaltorControlApplication.h"
#include "app/XPokana.h"
#include "core/XOem.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "core/XSystemSetting.h"
#include "tests/support/XTestPaths.h"

#include <cstdlib>
#include <string>
#include <glib.h>
#include <sys/stat.h>

namespace
{
// A clean account: HOME points at a fresh folder for the length of the test.
class StartUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name, so the folder still has to be made.
        home = juce::File::createTempFile("dozad-home");
        home.createDirectory();
        // Read before HOME is overwritten, because TearDown puts this value back.
        previousHome = juce::SystemStats::getEnvironmentVariable("HOME", {});
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        XSystemSetting::XsingletonInitialization();
    }
    void TearDown() override
    {
        // Runs after every test of the fixture, including one stopped by a failed ASSERT and one
        // that never called XprepareStartUp, so the call must also work with nothing prepared.
        KaltorControlApplication::XreleaseLookAndFeels();
        // HOME is put back before the folder goes, so it never names a deleted folder.
        setenv("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }
    // Only builds the path. A test that needs files there before the start-up creates the folder
    // itself.
    juce::File appFolder() const { return home.getChildFile(".config/ZMODadaz"); }

    juce::File home;
    juce::String previousHome;
};
} // namespace

namespace
{
/** Sets an environment variable (or removes it, for null) for the life of the object. */
class XScopedEnvironment
{
public:
    // The old value is copied into a string because the pointer from getenv may not survive the
    // setenv or unsetenv that follows.
    XScopedEnvironment(const char* name, const char* value)
        : name(name), had(std::getenv(name) != nullptr), previous(had ? std::getenv(name) : "")
    {
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~XScopedEnvironment()
    {
        // A variable that was set but empty comes back empty, and one that was absent is removed
        // again.
        if (had)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Kept as a pointer and used again in the destructor, so the text must outlive the object, as
    // a string literal does.
    const char* name;
    // Must stay declared before previous, whose initializer reads it: members are initialized in
    // the order of declaration.
    bool had;
    std::string previous;
};
} // namespace

TEST(StartUp, DisplayIsFoundOnlyWhereOneAnswers)
{
    {
        XScopedEnvironment none("DISPLAY", nullptr);
        EXPECT_FALSE(KaltorControlApplication::XhasDisplay());
    }
    {
        // A DISPLAY that is set is not enough: XhasDisplay has to return false here although the
        // variable has a value.
        XScopedEnvironment silent("DISPLAY", ":4711");
        EXPECT_FALSE(KaltorControlApplication::XhasDisplay()) << "no server answers there";
    }
    // Both overrides have ended with their blocks, so this sees the DISPLAY the test run was
    // given; without one the check is left out.
    if (std::getenv("DISPLAY") != nullptr)
        EXPECT_TRUE(KaltorControlApplication::XhasDisplay()) << "the tests run under a display";
}

TEST(StartUp, WithoutADisplayThePanelSaysSoAndFails)
{
    // The real application, started without a display and with a home of its own: one line on
    // the error output and a failing exit status, before anything is created.
    const juce::File home = juce::File::createTempFile("dozad-nodisplay");
    ASSERT_TRUE(home.createDirectory());
    juce::ChildProcess panel;
    // env removes the two display variables for the child alone; this process keeps its own.
    ASSERT_TRUE(panel.start(juce::StringArray { "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                                "HOME=" + home.getFullPathName(), DZ_TEST_APPLICATION },
                            juce::ChildProcess::wantStdErr));
    // Reads until the child closes its error output, so a full pipe cannot hold the child up. The
    // time limit below covers only the wait after that.
    const juce::String output = panel.readAllProcessOutput();
    ASSERT_TRUE(panel.waitForProcessToFinish(60000));
    EXPECT_EQ(panel.getExitCode(), 1u);
    // trimEnd drops the closing line break; any further line on the error output would make the
    // comparison fail.
    EXPECT_EQ(output.trimEnd(), KaltorControlApplication::C_noDisplayMessage);
    // Names starting with a dot are not counted here, which is why .config gets its own check.
    EXPECT_EQ(home.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 0);
    EXPECT_FALSE(home.getChildFile(".config").exists());
    home.deleteRecursively();
}

TEST_F(StartUpTest, DesktopCacheStaysOutOfTheTemporaryHome)
{
    // The desktop libraries write their cache (dconf) after this fixture removed the home it
    // made; their cache folder must not lie inside it, or each run leaves the folder behind.
    const juce::String cache = juce::String::fromUTF8(g_get_user_cache_dir());
    EXPECT_FALSE(juce::File(cache).isAChildOf(home)) << cache;
    // isAChildOf is false for the folder itself, so equality is checked separately.
    EXPECT_NE(juce::File(cache), home);
}

TEST_F(StartUpTest, CleanAccountGetsFolderAndSubFoldersButNoSettingsFile)
{
    KaltorControlApplication::XprepareStartUp();
    const auto& s = XSystemSetting::C_Singleton;
    EXPECT_EQ(XOem::C_CurrentOEM, 9);
    EXPECT_EQ(s.applicationFolder, appFolder().getFullPathName());
    EXPECT_EQ(s.fileTransferFolder, s.applicationFolder);
    EXPECT_EQ(s.applicationName, "ZMODadaz");
    EXPECT_EQ(s.applicationTitle, "ZMO Dozad");
    EXPECT_TRUE(s.runtimeMode);
    EXPECT_FALSE(s.nativeControlStringMenu);
    for (const char* sub : { "FirmwareCache", "DSPDesignTemplate", "LuaDriverCache" })
        EXPECT_TRUE(appFolder().getChildFile(sub).isDirectory()) << sub;
    struct stat info {};
    ASSERT_EQ(stat(appFolder().getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: 0700 gives the owner
    // everything, group and others nothing.
    EXPECT_EQ(info.st_mode & 0777, (mode_t) 0700) << "the new application folder is its owner's alone";
    EXPECT_FALSE(appFolder().getChildFile("ConfigXML").exists());
    EXPECT_FALSE(appFolder().getChildFile("Settings.xml").exists());
    // Region 1 and the shown start-up are the values for an absent file; a file that lacks these
    // attributes gives 0 and false instead.
    EXPECT_EQ(s.region, 1);
    EXPECT_TRUE(s.displayStartup);
    EXPECT_EQ(XBrivantaDSPDeviceProxy::C_proxyBehaviour, 0) << "full reads: FULL_PARAM_READ is on by default";
    ASSERT_NE(s.designLookAndFeel, nullptr);
    ASSERT_NE(s.dadazLookAndFeel, nullptr);
    ASSERT_NE(s.largeLabelLookAndFeel, nullptr);
    // Compares addresses: JUCE's default must be the very object the singleton holds.
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), (juce::LookAndFeel*) s.designLookAndFeel.get());
    EXPECT_EQ(KaltorControlApplication::XinitialContentSize(), juce::Rectangle<int>(800, 480));
}

TEST_F(StartUpTest, UploadsThatNeverFinishedAreRemovedAndEverythingElseStays)
{
    const juce::File outside = home.getChildFile("outside");
    const juce::String unfinished = XPokana::C_unfinishedUploadsFolderName;
    const juce::StringArray stale { unfinished + "/3f2a9c", unfinished + "/b71e04" };
    // Finished files stay whatever their names, those of the panel's own temporary saves too.
    const juce::StringArray kept { "ControlPanelConfig.xml", "temp_ControlPanelConfig.xml",
                                   "ConfigXML/temp_CustomGenericProtocolConf.xml", "LuaDriverCache/temp_driver.lua",
                                   "LuaDriverCache/deep/er/temp_x", "LuaDriverCache/" + unfinished + "/inside.lua" };
    // Makes the parent folders first. createDirectory also succeeds for a folder that exists, so
    // several files can share one.
    auto write = [](const juce::File& file, const char* text) {
        return file.getParentDirectory().createDirectory() && file.replaceWithText(text);
    };
    for (const auto& name : stale)
        ASSERT_TRUE(write(appFolder().getChildFile(name), "unfinished"));
    for (const auto& name : kept)
        ASSERT_TRUE(write(appFolder().getChildFile(name), "whole"));
    // Nothing is swept beyond the folder: a link out of it goes, not what it leads to.
    ASSERT_TRUE(write(outside.getChildFile("mine"), "not the panel's"));
    // The link lies in the unfinished uploads' folder, which exists by now because the stale files
    // were written first.
    ASSERT_TRUE(outside.createSymbolicLink(appFolder().getChildFile(unfinished + "/link"), true));

    KaltorControlApplication::XprepareStartUp();

    EXPECT_FALSE(appFolder().getChildFile(unfinished).exists());
    // The kept names include a folder called like the unfinished uploads' one but inside
    // LuaDriverCache: only the one directly in the application folder is swept.
    for (const auto& name : kept)
        EXPECT_EQ(appFolder().getChildFile(name).loadFileAsString(), "whole") << name;
    EXPECT_EQ(outside.getChildFile("mine").loadFileAsString(), "not the panel's");
}

TEST_F(StartUpTest, SettingsFileIsReadEvenUnderAForeignRoot)
{
    appFolder().createDirectory();
    // Besides the foreign root, the element names are in lower case, where other tests write
    // SYSTEM_SETTINGS; the values must be found all the same.
    appFolder().getChildFile("Settings.xml").replaceWithText(
        "<OTHER><settings_header/><system_settings LANGUAGE=\"3\" LAST_CONTROL_WIDTH=\"1024\" "
        "LAST_CONTROL_HEIGTH=\"600\"/></OTHER>");
    appFolder().getChildFile("keep.txt").replaceWithText("left alone");
    KaltorControlApplication::XprepareStartUp();
    const auto& s = XSystemSetting::C_Singleton;
    EXPECT_EQ(s.language, 3);
    EXPECT_EQ(s.region, 0); // a missing attribute, unlike a missing file
    EXPECT_FALSE(s.displayStartup);
    EXPECT_EQ(XBrivantaDSPDeviceProxy::C_proxyBehaviour, 1) << "FULL_PARAM_READ missing: partial reads";
    // The mode is static and would carry over into later tests.
    XBrivantaDSPDeviceProxy::C_proxyBehaviour = 0;
    EXPECT_EQ(KaltorControlApplication::XinitialContentSize(), juce::Rectangle<int>(1024, 600));
    EXPECT_EQ(appFolder().getChildFile("keep.txt").loadFileAsString(), "left alone");
}

TEST_F(StartUpTest, FullParamReadChoosesTheValueReadsOfBothDSPFamilies)
{
    const struct
    {
        const char* settings; // null: no settings file
        int behaviour;        // 0 full reads, 1 partial reads
    } cases[] = {
        { nullptr, 0 },
        { "<DORMEK><SYSTEM_SETTINGS FULL_PARAM_READ=\"TRUE\"/></DORMEK>", 0 },
        { "<DORMEK><SYSTEM_SETTINGS FULL_PARAM_READ=\"FALSE\"/></DORMEK>", 1 },
    };
    const int brivanta = XBrivantaDSPDeviceProxy::C_proxyBehaviour, kaltor = XKaltorDSPDeviceProxy::C_proxyBehaviour;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings != nullptr ? c.settings : "no settings file");
        // SetUp runs once for the whole loop, so each pass initializes the settings again rather
        // than building on those of the pass before.
        XSystemSetting::XsingletonInitialization();
        appFolder().createDirectory();
        const juce::File settings = appFolder().getChildFile("Settings.xml");
        if (c.settings != nullptr)
            settings.replaceWithText(c.settings);
        else
            settings.deleteFile();
        // Starts from the opposite mode, so that the checks pass only if the start-up really
        // writes it: where 0 is expected, both proxies begin at 1.
        XBrivantaDSPDeviceProxy::C_proxyBehaviour = XKaltorDSPDeviceProxy::C_proxyBehaviour = 1 - c.behaviour;
        KaltorControlApplication::XprepareStartUp();
        EXPECT_EQ(XBrivantaDSPDeviceProxy::C_proxyBehaviour, c.behaviour);
        EXPECT_EQ(XKaltorDSPDeviceProxy::C_proxyBehaviour.load(), c.behaviour);
        KaltorControlApplication::XreleaseLookAndFeels();
    }
    XBrivantaDSPDeviceProxy::C_proxyBehaviour = brivanta;
    XKaltorDSPDeviceProxy::C_proxyBehaviour = kaltor;
}

TEST_F(StartUpTest, OneSavedSideAloneGivesTheDefaultSize)
{
    appFolder().createDirectory();
    appFolder().getChildFile("Settings.xml").replaceWithText(
        "<DORMEK><SYSTEM_SETTINGS LAST_CONTROL_HEIGTH=\"600\"/></DORMEK>");
    KaltorControlApplication::XprepareStartUp();
    // The saved height of 600 is dropped along with the missing width: the result is 800 by 480,
    // not 800 by 600.
    EXPECT_EQ(KaltorControlApplication::XinitialContentSize(), juce::Rectangle<int>(800, 480));
}

TEST_F(StartUpTest, MainWindowHasTitleAndResizeLimits)
{
    KaltorControlApplication::XprepareStartUp();
    // A local of the test body, so the window is destroyed before TearDown releases the look and
    // feels.
    KaltorControlApplication::MainWindow window(false);
    EXPECT_EQ(window.getName(), "ZMO Dozad");
    auto* constrainer = window.getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 300);
    EXPECT_EQ(constrainer->getMinimumHeight(), 272);
    EXPECT_EQ(constrainer->getMaximumWidth(), 8192);
    EXPECT_EQ(constrainer->getMaximumHeight(), 8192);
    EXPECT_EQ(window.findColour(juce::DocumentWindow::backgroundColourId).getARGB(), 0xFFD3D3D3u);
    window.closeButtonPressed(); // without content: nothing happens
}
