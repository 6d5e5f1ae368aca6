#include <gtest/gtest.h>
#include "KaltorControlApplication.h"
#include "XOem.h"
#include "XSystemSetting.h"

#include <cstdlib>

namespace
{
// A clean account: HOME points at a fresh folder for the length of the test.
class StartUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = juce::File::createTempFile("dozad-home");
        home.createDirectory();
        previousHome = juce::SystemStats::getEnvironmentVariable("HOME", {});
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        XSystemSetting::XsingletonInitialization();
    }
    void TearDown() override
    {
        KaltorControlApplication::XreleaseLookAndFeels();
        setenv("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }
    juce::File appFolder() const { return home.getChildFile(".config/ZMODadaz"); }

    juce::File home;
    juce::String previousHome;
};
} // namespace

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
    EXPECT_FALSE(appFolder().getChildFile("ConfigXML").exists());
    EXPECT_FALSE(appFolder().getChildFile("Settings.xml").exists());
    EXPECT_EQ(s.region, 1);
    EXPECT_TRUE(s.displayStartup);
    ASSERT_NE(s.designLookAndFeel, nullptr);
    ASSERT_NE(s.dadazLookAndFeel, nullptr);
    ASSERT_NE(s.largeLabelLookAndFeel, nullptr);
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), (juce::LookAndFeel*) s.designLookAndFeel.get());
    EXPECT_EQ(KaltorControlApplication::XinitialContentSize(), juce::Rectangle<int>(800, 480));
}

TEST_F(StartUpTest, SettingsFileIsReadEvenUnderAForeignRoot)
{
    appFolder().createDirectory();
    appFolder().getChildFile("Settings.xml").replaceWithText(
        "<OTHER><settings_header/><system_settings LANGUAGE=\"3\" LAST_CONTROL_WIDTH=\"1024\" "
        "LAST_CONTROL_HEIGTH=\"600\"/></OTHER>");
    appFolder().getChildFile("keep.txt").replaceWithText("left alone");
    KaltorControlApplication::XprepareStartUp();
    const auto& s = XSystemSetting::C_Singleton;
    EXPECT_EQ(s.language, 3);
    EXPECT_EQ(s.region, 0); // a missing attribute, unlike a missing file
    EXPECT_FALSE(s.displayStartup);
    EXPECT_EQ(KaltorControlApplication::XinitialContentSize(), juce::Rectangle<int>(1024, 600));
    EXPECT_EQ(appFolder().getChildFile("keep.txt").loadFileAsString(), "left alone");
}

TEST_F(StartUpTest, OneSavedSideAloneGivesTheDefaultSize)
{
    appFolder().createDirectory();
    appFolder().getChildFile("Settings.xml").replaceWithText(
        "<DORMEK><SYSTEM_SETTINGS LAST_CONTROL_HEIGTH=\"600\"/></DORMEK>");
    KaltorControlApplication::XprepareStartUp();
    EXPECT_EQ(KaltorControlApplication::XinitialContentSize(), juce::Rectangle<int>(800, 480));
}

TEST_F(StartUpTest, MainWindowHasTitleAndResizeLimits)
{
    KaltorControlApplication::XprepareStartUp();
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
