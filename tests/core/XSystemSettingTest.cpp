/*
 * Saves the process-wide settings to Settings.xml in a test folder, reads them back and compares
 * both the file's text and the values in memory. A round trip sets fields of the singleton, saves,
 * resets the singleton, parses the file and hands its SYSTEM_SETTINGS element to the loader, so a
 * value can only return through the file. Other tests block or cut short the temporary file the
 * save writes through and check that Settings.xml keeps its former content. The tests share one
 * singleton, so the fixture starts each from first-use values; pinned keys lie outside those
 * values and are kept and cleared separately.
 */
#include <gtest/gtest.h>
#include "core/XOem.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "tests/support/XFileSizeLimit.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestTools.h"
#include "tests/support/XTestXML.h"

namespace
{
// Both members are constructed before SetUp() runs, so kept exists before firstUse() overwrites
// the settings it has to put back. A test that changes pinned keys needs an XKeptPins of its own
// as well.
class XSystemSettingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current OEM is static state beside the settings singleton, so it is set on its own
        // here.
        XOem::C_CurrentOEM = XOem::C_buildOEM;
        // Every test starts from the first-use settings, whatever an earlier test left.
        XKeptSettings::firstUse();
    }

    // Builds a lone SYSTEM_SETTINGS element without a file. The returned pointer owns it: in a
    // call such as load(element("").get()) the temporary lives until the end of that full
    // expression, which is long enough for the loader, but the raw pointer must not be used after
    // it.
    static std::unique_ptr<juce::XmlElement> element(const juce::String& attributes)
    {
        return XtestParseXML("<SYSTEM_SETTINGS " + attributes + "/>");
    }

    XKeptSettings kept; // put back last, after the folder
    XTestAppFolder folder;
};

// Compared as a whole, so attribute order, blanks and line feeds count, and the text ends without
// a line feed. Optional attributes such as LOG_TO_FILE or FONT_SIZE_3 are absent at first use,
// while LAST_USED_IP is written even when empty.
const char* const C_initialSettingsFile =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
    "<DORMEK>\n"
    "  <DORMEK_HEADER XML_TYPE=\"4\" XML_CONSOLE_APP=\"KaltorConsole\" XML_APP_VERSION=\"4.11.1\" XML_OEM_ID=\"9\">"
    "</DORMEK_HEADER>\n"
    "<SYSTEM_SETTINGS LANGUAGE=\"0\" REGION=\"1\" DISPLAY_STARTUP=\"TRUE\" LAST_USED_IP=\"\" LAST_USED_MAC=\"\" "
    "CONSOLE_EDITING_SIMPLIFY_COUNT=\"0\" OFFLINE_TORANCE=\"3\" FULL_PARAM_READ=\"TRUE\" DSP_PERIODIC_READ=\"0\" "
    "DSP_3RD_PARTY_PERIODIC_READ=\"5\">\n"
    "</SYSTEM_SETTINGS>\n"
    "</DORMEK>";

/** The pinned keys as they were when it was made, put back when it ends (the settings' first-use
    values do not include them). */
class XKeptPins
{
public:
    XKeptPins()
    {
        // The list is shared state guarded by pinnedKeyLock, so the whole copy is made under the
        // lock.
        const juce::ScopedLock guard(XSystemSetting::C_Singleton.pinnedKeyLock);
        kept = XSystemSetting::C_Singleton.pinnedPublicKeys;
    }
    // Runs also when an ASSERT_ leaves the test early, because that is a plain return from the
    // test body and local objects are still destroyed.
    ~XKeptPins()
    {
        const juce::ScopedLock guard(XSystemSetting::C_Singleton.pinnedKeyLock);
        XSystemSetting::C_Singleton.pinnedPublicKeys = kept;
    }

private:
    juce::StringPairArray kept;
};
} // namespace

// Fixes the first-use values twice, in memory and as written, so a changed default fails here even
// if saving and loading still agree with each other.
TEST_F(XSystemSettingTest, InitialValuesSaveToTheExactFile)
{
    const auto& s = XSystemSetting::C_Singleton;
    EXPECT_EQ(s.region, 1);
    EXPECT_TRUE(s.displayStartup);
    EXPECT_TRUE(s.fullParamRead);
    EXPECT_EQ(s.offlineTolerance, 3);
    EXPECT_EQ(s.dsp3rdPartyPeriodicRead, 5);
    EXPECT_EQ(s.softwareVersion, "4.11.1");
    for (int size : s.fontSize)
        EXPECT_EQ(size, 1);

    XSystemSetting::XsaveSystemXML();
    EXPECT_EQ(folder.read("Settings.xml"), C_initialSettingsFile);
    // The save writes through this temporary name; once it has succeeded nothing may be left under
    // it.
    EXPECT_FALSE(folder.file("temp_Settings.xml").exists());
}

// The values are picked to differ from the first-use ones, for example offlineTolerance 10 against
// 3 and region 6 against 1. A field that the save or the load forgets would otherwise come back
// right by accident.
TEST_F(XSystemSettingTest, EverySettingSurvivesSaveAndRead)
{
    auto& s = XSystemSetting::C_Singleton;
    s.language = 3;
    s.region = 6;
    s.superUser = s.supportMode = s.skipDante = s.logDSPDebug = s.advanceProperty = true;
    s.displayStartup = s.fullParamRead = false;
    s.lastUsedIP = "198.51.100.2";
    s.lastUsedMAC = "00:1c:42:aa:bb:cc";
    s.lastControlWidth = 1024;
    s.lastControlHeight = 600;
    s.eulaVersion = 1;
    // A negative count has to keep its sign; dsp3rdPartyPeriodicRead below does the same with -2.
    s.consoleEditingSimplifyCount = -7;
    s.offlineTolerance = 10;
    s.dspPeriodicRead = 30;
    s.dsp3rdPartyPeriodicRead = -2;
    // Holds the characters that XML must escape inside an attribute. The last check of this test
    // looks at their written form, the one after the reload at the text they turn back into.
    s.selectedFont[3] = "Font & <Co> \"Bold\"";
    s.fontSize[3] = 4;
    s.fontSize[5] = 3; // no font chosen for French: the size is not kept
    s.brivantaBrandTree = "a;b";
    s.brivantaTypeTree = "c";
    s.dspTree = "d";
    s.controlTree = "e";
    s.ctlTree = "f";
    XSystemSetting::XsaveSystemXML();

    // Without this reset the checks below would read the values set above, even if the load did
    // nothing. The reference s stays valid, since it names the singleton itself.
    XresetSettingsForTest();
    auto root = XtestParseXML(folder.file("Settings.xml"));
    ASSERT_NE(root, nullptr);
    XSystemSetting::XloadSystemSettingXMLAttribute(root->getChildByName("SYSTEM_SETTINGS"));

    EXPECT_EQ(s.language, 3);
    EXPECT_EQ(s.region, 6);
    EXPECT_TRUE(s.superUser && s.supportMode && s.skipDante && s.logDSPDebug && s.advanceProperty);
    EXPECT_FALSE(s.displayStartup);
    EXPECT_FALSE(s.fullParamRead);
    // Not set above, so the file has no LOG_TO_FILE attribute and the load has to read that as
    // false.
    EXPECT_FALSE(s.logToFile);
    EXPECT_EQ(s.lastUsedIP, "198.51.100.2");
    EXPECT_EQ(s.lastUsedMAC, "00:1c:42:aa:bb:cc");
    EXPECT_EQ(s.lastControlWidth, 1024);
    EXPECT_EQ(s.lastControlHeight, 600);
    EXPECT_EQ(s.eulaVersion, 1);
    EXPECT_EQ(s.consoleEditingSimplifyCount, -7);
    EXPECT_EQ(s.offlineTolerance, 10);
    EXPECT_EQ(s.dspPeriodicRead, 30);
    EXPECT_EQ(s.dsp3rdPartyPeriodicRead, -2);
    EXPECT_EQ(s.selectedFont[3], "Font & <Co> \"Bold\"");
    EXPECT_EQ(s.fontSize[3], 4);
    EXPECT_EQ(s.fontSize[5], 1);
    EXPECT_EQ(s.brivantaBrandTree, "a;b");
    EXPECT_EQ(s.ctlTree, "f");
    // The number in the attribute name is the index into selectedFont and fontSize, so index 3
    // gives SELECTED_FONT_3 and FONT_SIZE_3.
    EXPECT_TRUE(folder.read("Settings.xml").contains("SELECTED_FONT_3=\"Font &amp; &lt;Co&gt; &quot;Bold&quot;\" FONT_SIZE_3=\"4\""));
}

// First-use values and missing values are two separate sets. A cleared flag is saved by leaving
// its attribute out, so a missing DISPLAY_STARTUP must read as false although first use has it
// true; otherwise a flag switched off would be on again after a reload.
TEST_F(XSystemSettingTest, MissingAttributesResetToTheirMissingValues)
{
    auto& s = XSystemSetting::C_Singleton;
    // Set beforehand so that the empty text below proves the load overwrites a field whose
    // attribute is missing, not merely skips it.
    s.lastUsedIP = "10.0.0.1";
    XSystemSetting::XloadSystemSettingXMLAttribute(element("").get());
    EXPECT_EQ(s.region, 0); // differs from the first-use value 1
    EXPECT_FALSE(s.displayStartup);
    EXPECT_FALSE(s.fullParamRead);
    EXPECT_EQ(s.offlineTolerance, 3);
    EXPECT_EQ(s.dsp3rdPartyPeriodicRead, 5);
    EXPECT_EQ(s.lastUsedIP, "");
    for (int size : s.fontSize)
        EXPECT_EQ(size, 1);
}

// Numbers are read from the start of the text: leading blanks are skipped and reading stops at the
// first other character, so "2abc" gives 2 and an empty text 0. A flag is set by the exact text
// TRUE alone, and attribute names are matched by letter case.
TEST_F(XSystemSettingTest, AttributeTextsReadAsTheFileFormatSays)
{
    struct Case { const char* attributes; int language; bool logToFile; };
    const Case cases[] = {
        { "LANGUAGE=\"2abc\" LOG_TO_FILE=\"TRUE\"", 2, true },
        { "LANGUAGE=\"\" LOG_TO_FILE=\"true\"", 0, false },
        { "LANGUAGE=\"-1\" LOG_TO_FILE=\"True\"", -1, false },
        { "LANGUAGE=\"  5\" LOG_TO_FILE=\"TRUE \"", 5, false },
        { "Language=\"4\" log_to_file=\"TRUE\"", 0, false },
    };
    // The cases run on one singleton without a reset in between. The last one therefore has to
    // bring language from 5 back to 0 and shows that its differently cased names count as missing.
    for (const auto& c : cases)
    {
        XSystemSetting::XloadSystemSettingXMLAttribute(element(c.attributes).get());
        EXPECT_EQ(XSystemSetting::C_Singleton.language, c.language) << c.attributes;
        EXPECT_EQ(XSystemSetting::C_Singleton.logToFile, c.logToFile) << c.attributes;
    }
}

// The loader stores the numbers as they stand, so the raw fields may hold 9 or -3. Code that
// indexes a table by language or region has to go through XsafeLanguage() or XsafeRegion(), which
// give 0 for such values.
TEST_F(XSystemSettingTest, OutOfRangeLanguageAndRegionAreKeptButNeverIndexPastTheTables)
{
    XSystemSetting::XloadSystemSettingXMLAttribute(element("LANGUAGE=\"9\" REGION=\"-3\"").get());
    EXPECT_EQ(XSystemSetting::C_Singleton.language, 9);
    EXPECT_EQ(XSystemSetting::C_Singleton.region, -3);
    EXPECT_EQ(XSystemSetting::XsafeLanguage(), 0);
    EXPECT_EQ(XSystemSetting::XsafeRegion(), 0);
    EXPECT_EQ(XSystemSetting::C_languageName[XSystemSetting::XsafeLanguage()], "English");
}

// Width and height are left out independently of each other: 0 drops the width while the 600
// beside it is still written.
TEST_F(XSystemSettingTest, ClearedFlagsAndZeroSizesLeaveTheirAttributesOut)
{
    auto& s = XSystemSetting::C_Singleton;
    s.displayStartup = false;
    s.lastControlWidth = 0;
    s.lastControlHeight = 600;
    XSystemSetting::XsaveSystemXML();
    const auto text = folder.read("Settings.xml");
    EXPECT_FALSE(text.contains("DISPLAY_STARTUP"));
    EXPECT_FALSE(text.contains("LAST_CONTROL_WIDTH"));
    EXPECT_TRUE(text.contains(" LAST_CONTROL_HEIGTH=\"600\""));
}

// The comparison with the complete text would show any remains of the old content, before or after
// the new one.
TEST_F(XSystemSettingTest, StaleTemporaryFileIsReplacedNotAppendedTo)
{
    folder.file("temp_Settings.xml").replaceWithText("garbage left by a failed save");
    XSystemSetting::XsaveSystemXML();
    EXPECT_EQ(folder.read("Settings.xml"), C_initialSettingsFile);
}

TEST_F(XSystemSettingTest, UnwritableFolderLeavesTheFileAndIsToldAndLoggedOnce)
{
    // The save's own target exists, and its temporary file cannot be made (a folder holds the
    // name; permissions would not stop the tests' user, who may be root): the target keeps its
    // content, the save is told false and logs one line naming the file.
    folder.file("Settings.xml").replaceWithText("previous");
    ASSERT_TRUE(folder.file("temp_Settings.xml").createDirectory());
    // Turned on before the failing save so that its message goes to the log file read below.
    XSystemSetting::C_Singleton.logToFile = true;
    XSystemSetting::C_Singleton.language = 3;
    EXPECT_FALSE(XSystemSetting::XsaveSystemXML());
    EXPECT_EQ(folder.read("Settings.xml"), "previous");
    EXPECT_TRUE(folder.file("temp_Settings.xml").isDirectory());
    juce::StringArray logged;
    logged.addLines(folder.read("KaltorSystem.log"));
    // Drops blank entries, so that the size counts lines with text only.
    logged.removeEmptyStrings();
    ASSERT_EQ(logged.size(), 1) << logged.joinIntoString("\n");
    EXPECT_TRUE(logged[0].contains(folder.file("Settings.xml").getFullPathName() + " not saved")) << logged[0];

    // The same folder without the obstacle: the save reaches the target and logs nothing more.
    ASSERT_TRUE(folder.file("temp_Settings.xml").deleteRecursively());
    EXPECT_TRUE(XSystemSetting::XsaveSystemXML());
    // The language set before the failed save is what reaches the file now: a failed save leaves
    // the values in memory alone.
    EXPECT_TRUE(folder.read("Settings.xml").contains(" LANGUAGE=\"3\""));
    juce::StringArray after;
    after.addLines(folder.read("KaltorSystem.log"));
    after.removeEmptyStrings();
    EXPECT_EQ(after, logged);
}

// The default stays out of the file, so a file without the attribute means whatever
// C_defaultMaxConnectionsPerServer is when it is read, not the number that applied when it was
// saved.
TEST_F(XSystemSettingTest, ConnectionBoundIsSavedOnlyWhenChangedAndReadsBackItsDefault)
{
    auto& s = XSystemSetting::C_Singleton;
    EXPECT_EQ(s.maxConnectionsPerServer, XSystemSetting::C_defaultMaxConnectionsPerServer);
    XSystemSetting::XsaveSystemXML();
    EXPECT_FALSE(folder.read("Settings.xml").contains("MAX_CONNECTIONS_PER_SERVER"));

    s.maxConnectionsPerServer = 12;
    XSystemSetting::XsaveSystemXML();
    EXPECT_TRUE(folder.read("Settings.xml").contains(" MAX_CONNECTIONS_PER_SERVER=\"12\""));
    XresetSettingsForTest();
    auto root = XXMLUtility::XparseXMLFile(folder.file("Settings.xml"));
    ASSERT_NE(root, nullptr);
    XSystemSetting::XloadSystemSettingXMLAttribute(root->getChildByName("SYSTEM_SETTINGS"));
    EXPECT_EQ(s.maxConnectionsPerServer, 12);

    // The singleton still holds 12 here, so the default can only come from the load of an element
    // without the attribute.
    XSystemSetting::XloadSystemSettingXMLAttribute(element("").get());
    EXPECT_EQ(s.maxConnectionsPerServer, XSystemSetting::C_defaultMaxConnectionsPerServer);
}

TEST_F(XSystemSettingTest, DeviceCredentialsAreSavedOnlyWhenSetAndThenToAFileOnlyItsOwnerReads)
{
    // The devices' factory logon is the default and stays out of the file.
    EXPECT_EQ(XSystemSetting::XgetDalmiranteLogonData(), XSystemSetting::C_defaultDalmiranteLogonData);
    XSystemSetting::XsaveSystemXML();
    EXPECT_FALSE(folder.read("Settings.xml").contains("DALMIRANTE_LOGON_DATA"));
    EXPECT_FALSE(folder.read("Settings.xml").contains("VO232_CONFIG_CODE"));

    // The ampersand, quote and angle brackets must survive the attribute's escaping, as the reload
    // below checks.
    XSystemSetting::XsetDalmiranteLogonData("user=install&pass=a\"<b>");
    ASSERT_TRUE(XSystemSetting::XsetVO232ConfigurationCode("480213"));
    XSystemSetting::XsaveSystemXML();
    const juce::File file = folder.file("Settings.xml");
    juce::String mode;
    // The mode is printed in octal: 600 is read and write for the owner and nothing for group and
    // others.
    ASSERT_TRUE(XrunTestTool({ "stat", "-c", "%a", file.getFullPathName() }, folder.get(), mode));
    EXPECT_EQ(mode.trim(), "600");

    XresetSettingsForTest();
    EXPECT_EQ(XSystemSetting::XgetDalmiranteLogonData(), XSystemSetting::C_defaultDalmiranteLogonData);
    auto root = XXMLUtility::XparseXMLFile(file);
    ASSERT_NE(root, nullptr);
    XSystemSetting::XloadSystemSettingXMLAttribute(root->getChildByName("SYSTEM_SETTINGS"));
    EXPECT_EQ(XSystemSetting::XgetDalmiranteLogonData(), "user=install&pass=a\"<b>");
    EXPECT_EQ(XSystemSetting::XgetVO232ConfigurationCode(), "480213");

    // A missing attribute reads as the default; a malformed code is not taken.
    XSystemSetting::XloadSystemSettingXMLAttribute(element("VO232_CONFIG_CODE=\"12x456\"").get());
    EXPECT_EQ(XSystemSetting::XgetDalmiranteLogonData(), XSystemSetting::C_defaultDalmiranteLogonData);
    EXPECT_EQ(XSystemSetting::XgetVO232ConfigurationCode(), "");
}

// A settings save that the disk cuts short (at its first write, in the middle, or in its last part)
// is told false, and the next start reads the settings saved before it: the language and every
// pinned key.
TEST_F(XSystemSettingTest, TheNextStartReadsTheLastSettingsAfterASaveTheDiskCutShort)
{
    const XKeptPins pins;
    auto& s = XSystemSetting::C_Singleton;
    s.language = 3;
    {
        const juce::ScopedLock guard(s.pinnedKeyLock);
        for (int i = 0; i < 301; ++i)
            s.pinnedPublicKeys.set("198.51." + juce::String(i / 250) + "." + juce::String(i % 250) + ":443",
                                   "sha256//" + juce::String::repeatedString("Q", 40) + juce::String(i).paddedLeft('0', 3) + "=");
    }
    ASSERT_TRUE(XSystemSetting::XsaveSystemXML());
    const juce::File settings = folder.file("Settings.xml");
    const auto size = (rlim_t) settings.getSize();
    ASSERT_GT(size, (rlim_t) 20000);
    const juce::String before = settings.loadFileAsString();

    // One digit like the 3 before it, so the new file would be as long as the old one and a limit
    // of size - 300 is still too small for it.
    s.language = 5;
    for (const rlim_t limit : { (rlim_t) 0, size / 2, size - 300 })
    {
        // The lambda turns the save's answer into a number, 1 for told false, and that number is
        // what comes back here.
        EXPECT_EQ(XrunWithFileSizeLimit(limit, [] { return XSystemSetting::XsaveSystemXML() ? 0 : 1; }), 1)
            << "cut at " << limit << " of " << size << " bytes (0: told true)";
        EXPECT_EQ(settings.loadFileAsString(), before) << "cut at " << limit;
        EXPECT_FALSE(folder.file("temp_Settings.xml").exists()) << "cut at " << limit;
    }

    // The next start: fresh settings, read from the file as the start reads it.
    XresetSettingsForTest();
    {
        // The reset does not touch pinned keys. Left in place, the 301 keys in memory would
        // satisfy the last check without anything being read.
        const juce::ScopedLock guard(s.pinnedKeyLock);
        s.pinnedPublicKeys.clear();
    }
    auto root = XXMLUtility::XparseXMLFile(settings);
    ASSERT_NE(root, nullptr);
    // Takes the root of the whole document, not the SYSTEM_SETTINGS element that the other tests
    // pass.
    ASSERT_TRUE(XSystemSetting::XloadSystemSettingDocument(*root));
    EXPECT_EQ(s.language, 3);
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKeys().size(), 301);
}

// A pinned key whose settings cannot be saved is told false: it holds for this run, and the next
// save that goes through keeps it. Forgetting one is told false the same way.
TEST_F(XSystemSettingTest, APinThatCannotBeSavedIsToldFalseAndHoldsForThisRun)
{
    const XKeptPins pins;
    const juce::String host = "198.51.100.2:443", key = "sha256//" + juce::String::repeatedString("Q", 43) + "=";
    // A folder under the temporary file's name makes the save fail; deleting it lets the next one
    // through.
    const juce::File obstacle = folder.file("temp_Settings.xml");
    ASSERT_TRUE(obstacle.createDirectory());
    EXPECT_FALSE(XSystemSetting::XaddPinnedPublicKey(host, key));
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKey(host), key);
    EXPECT_FALSE(folder.read("Settings.xml").contains(key));

    ASSERT_TRUE(obstacle.deleteRecursively());
    EXPECT_TRUE(XSystemSetting::XsaveSystemXML());
    EXPECT_TRUE(folder.read("Settings.xml").contains(key));

    ASSERT_TRUE(obstacle.createDirectory());
    EXPECT_FALSE(XSystemSetting::XremovePinnedPublicKey(host));
    // The forgotten key stays in the file until a later save goes through.
    EXPECT_TRUE(folder.read("Settings.xml").contains(key));
    ASSERT_TRUE(obstacle.deleteRecursively());
}
