/*
 * Exercises Lua driver records from construction to installation: default texts, the XML they
 * write and read back, the status of their cached file, the parameter data they produce, and the
 * registration of names. The helpers chain together: driverElement builds a driver, definitionText
 * lets it write itself to a file and returns the text, and writeDriverFile wraps that text in a
 * complete driver file. The manager's loader or a record's XloadXML then finds that file by driver
 * ID. The libraries and the name checkers outlive a single test, so the fixture empties both
 * libraries on each side of it.
 */
#include <gtest/gtest.h>
#include "ids/XDSPGenericParameterID.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "tests/ids/XGenericTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** The Lua and Kaltor device libraries of the manager emptied before and after each test, in a
    fresh application folder with its driver cache. */
struct XLuaDriverFixture : ::testing::Test
{
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so it is in
    // place when the cache directory is created and while the libraries are emptied.
    XTestLogCapture log;
    XDefinitionLibraryManager& manager = XDefinitionLibraryManager::C_Singleton;

    void SetUp() override
    {
        // Emptying the Lua library also frees the registered names and descriptions. A leftover
        // "NewDriver" would make the next default driver choose another name and break the test of
        // the defaults.
        manager.luaDeviceDriverLibrary.XcleanupLibraries();
        manager.kaltorDeviceLibrary.XcleanupLibraries();
        juce::File(XLuaDeviceDriverDefinition::XgetLuaDriverCachedDirectory()).createDirectory();
    }
    void TearDown() override
    {
        manager.luaDeviceDriverLibrary.XcleanupLibraries();
        manager.kaltorDeviceLibrary.XcleanupLibraries();
    }

    /** The DEFINITION element of a driver as its writer makes it. */
    juce::String definitionText(XLuaDeviceDriverDefinition& driver)
    {
        // The file name is reused by each call. A JUCE FileOutputStream appends to an existing
        // file, so the old file is deleted first, or the result would hold two elements.
        const juce::File file = juce::File(XLuaDeviceDriverDefinition::XgetLuaDriverCachedDirectory()).getChildFile("element.txt");
        file.deleteFile();
        {
            // The stream must be destroyed, and so flushed, before the text is loaded.
            juce::FileOutputStream stream(file);
            EXPECT_TRUE(driver.XupdateXML(&stream));
        }
        return file.loadFileAsString();
    }

    /** Writes the driver file of id with the given header type and DEFINITION elements. */
    juce::File writeDriverFile(unsigned int id, const juce::String& definitions, int type = 15,
                               const juce::String& luaVersion = "1.0.0")
    {
        // The file name comes from the ID alone, so a second call for the same ID replaces the
        // file. Header type 15 is accepted by both the cache check and the installer in these
        // tests, while type 4 is refused by both. luaVersion is what a driver's own version is
        // compared with.
        const juce::File file(XLuaDeviceDriverDefinition::XgetLuaDriverCachedFileFullName(id));
        file.replaceWithText("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DORMEK>\n<DORMEK_HEADER XML_TYPE=\""
                             + juce::String(type) + "\" XML_CONSOLE_APP=\"KaltorConsole\" XML_APP_VERSION=\"4.11.1\" "
                             "XML_OEM_ID=\"0\" XML_LUA_VERSION=\"" + luaVersion + "\"></DORMEK_HEADER>\n<LIBRARY>\n<DRIVER_DEF>"
                             + definitions + "\n</DRIVER_DEF>\n</LIBRARY>\n</DORMEK>\n");
        return file;
    }

    juce::String driverElement(unsigned int id, const juce::String& sign = "s1")
    {
        // Name and description carry the ID, so several drivers can be installed in one test
        // without sharing a text. The signature is the part a test varies to tell a reloaded
        // record from the earlier one.
        XLuaDeviceDriverDefinition driver;
        driver.definitionID = id;
        driver.name = "Driver" + juce::String(id);
        driver.description = "Driver " + juce::String(id);
        driver.signature = sign;
        return definitionText(driver);
    }
};
} // namespace

TEST_F(XLuaDriverFixture, NewDriverDefaultsAndItsScriptCompiles)
{
    XLuaDeviceDriverDefinition driver;
    EXPECT_EQ(driver.name, "NewDriver");
    EXPECT_EQ(driver.description, "Custom Lua Driver");
    EXPECT_EQ(driver.version, "1.0.0");
    EXPECT_TRUE(driver.custom);
    EXPECT_EQ(driver.creationDate.length(), 19);
    EXPECT_EQ(driver.creationDate, driver.modificationDate);
    // The byte count and the number of line breaks pin the default script down, so any edit to it
    // means updating both numbers.
    EXPECT_EQ(driver.script.getNumBytesAsUTF8(), 5171u);
    EXPECT_EQ(driver.script.retainCharacters("\n").length(), 93);
    EXPECT_TRUE(driver.script.endsWith("end\n\n"));

    // The real Lua 5.3 compiler accepts it (parse only: nothing runs).
    const juce::File file = juce::File(XLuaDeviceDriverDefinition::XgetLuaDriverCachedDirectory()).getChildFile("default.lua");
    ASSERT_TRUE(file.replaceWithText(driver.script));
    juce::ChildProcess luac;
    // Needs luac5.3 on the search path; without it the test fails here. The arguments go in as an
    // array, so a path with spaces needs no quoting.
    ASSERT_TRUE(luac.start(juce::StringArray { "luac5.3", "-p", file.getFullPathName() }));
    // Reading the output waits until the compiler has finished, so the exit code asked for next is
    // final.
    const juce::String output = luac.readAllProcessOutput();
    EXPECT_EQ(luac.getExitCode(), 0u) << output;

    // A registered name makes the next new driver take another.
    manager.luaDeviceDriverLibrary.xaddDefinition(new XLuaDeviceDriverDefinition());
    // The name is taken when a driver is added to the library, not when it is constructed: the
    // first local driver did not stop the added one from being called "NewDriver", but the added
    // one does stop this one.
    XLuaDeviceDriverDefinition second;
    EXPECT_NE(second.name, "NewDriver");
    EXPECT_NE(second.description, "Custom Lua Driver");
    EXPECT_EQ(XDefinitionLibraryManager::XgenerateLuaDriverName("Unused"), "Unused");
    // The check ignores case: "newdriver" collides with the registered "NewDriver".
    EXPECT_NE(XDefinitionLibraryManager::XgenerateLuaDriverName("newdriver"), "newdriver");
}

TEST_F(XLuaDriverFixture, WrittenElementReadsBackIdentical)
{
    XLuaDeviceDriverDefinition driver;
    driver.definitionID = 4500000;
    // The script holds all five characters that XML escapes, together with a tab, a plain line
    // feed and a CR LF pair. Each must come back unchanged, as altered line ends would alter the
    // script.
    driver.script = "-- a & b \"q\" 'x' <tag>\n\tif a < b then\r\n return end\n";
    driver.signature = "";
    driver.numOut = 3;
    auto* parameter = driver.deviceParamList.add(new XGenericParameterIDDescription());
    parameter->ID = 0;
    parameter->dataType = 12;
    parameter->name = "Password";
    parameter->defaultValue = "a\"b";
    const juce::String text = definitionText(driver);
    // An empty signature is still written, whereas a zero count is left out: NUM_OUT appears with
    // 3, NUM_IN not at all, and reading the missing attribute gives 0 again.
    EXPECT_TRUE(text.contains(" SIGN=\"\""));
    EXPECT_TRUE(text.contains(" NUM_OUT=\"3\""));
    EXPECT_FALSE(text.contains("NUM_IN="));
    EXPECT_TRUE(text.contains(" \nLUA_SCRIPT=\"-- a &amp; b &quot;q&quot; &apos;x&apos; &lt;tag&gt;\n\tif"));
    EXPECT_TRUE(text.endsWith("\n</DEFINITION>"));

    auto element = XparseGeneric(text);
    ASSERT_NE(element, nullptr) << text;
    XLuaDeviceDriverDefinition loaded;
    // Set before loading to show that XloadXML leaves this field as it was.
    loaded.downloadLocation = "https://kept";
    ASSERT_EQ(loaded.XloadXML(element.get()), 4500000u);
    EXPECT_EQ(loaded.script, driver.script);
    EXPECT_EQ(loaded.name, driver.name);
    EXPECT_EQ(loaded.numOut, 3);
    EXPECT_EQ(loaded.numIn, 0);
    EXPECT_EQ(loaded.downloadLocation, "https://kept");
    ASSERT_EQ(loaded.deviceParamList.size(), 1);
    EXPECT_EQ(loaded.deviceParamList[0]->defaultValue, "a\"b");

    // Lower-case "true" does not count as set, so the custom flag comes out false.
    element->setAttribute("CUSTOM", "true");
    element->setAttribute("SIGN", "x\" evil=\"1");
    loaded.XloadXML(element.get());
    EXPECT_FALSE(loaded.custom);
    // A signature with quotes is escaped, so it cannot add attributes to the element.
    auto again = XparseGeneric(definitionText(loaded));
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->hasAttribute("evil"));
    EXPECT_EQ(again->getStringAttribute("SIGN"), "x\" evil=\"1");
}

TEST_F(XLuaDriverFixture, CacheStatusFollowsTheDriverFile)
{
    // The element carries version 1.0.0, the default of a new driver, and is loaded four times
    // into the same record while only the file on disk changes. Both flags must therefore be
    // worked out again on each load.
    auto element = XparseGeneric(driverElement(4500001));
    ASSERT_NE(element, nullptr);
    XLuaDeviceDriverDefinition driver;
    driver.XloadXML(element.get());
    EXPECT_FALSE(driver.cacheInstalled);

    writeDriverFile(4500001, "", 15, "1.0.0");
    driver.XloadXML(element.get());
    EXPECT_TRUE(driver.cacheInstalled);
    EXPECT_FALSE(driver.cacheVersionDiffers);

    // One added letter is enough for a difference: 1.0.0A against the driver's 1.0.0.
    writeDriverFile(4500001, "", 15, "1.0.0A");
    driver.XloadXML(element.get());
    EXPECT_TRUE(driver.cacheVersionDiffers);

    // A file with the wrong header type counts as not installed, and the version difference found
    // by the previous load must be cleared as well.
    writeDriverFile(4500001, "", 4);
    driver.XloadXML(element.get());
    EXPECT_FALSE(driver.cacheInstalled);
    EXPECT_FALSE(driver.cacheVersionDiffers);
}

TEST_F(XLuaDriverFixture, ParameterIdentitiesFromTheDriver)
{
    XLuaDeviceDriverDefinition driver;
    // Four records give three attributes: type 1 is read as hexadecimal bytes, 3 as a 16-bit
    // number, 11 as a flag, and 20 adds nothing.
    const std::pair<int, const char*> records[] = { { 1, "0a 1B" }, { 3, "70000" }, { 11, "2" }, { 20, "5" } };
    for (const auto& [type, text] : records)
    {
        auto* parameter = driver.deviceParamList.add(new XGenericParameterIDDescription());
        parameter->ID = 0;
        parameter->dataType = type;
        parameter->defaultValue = text;
    }
    XDeviceGenericParameterID key;
    // An attribute put in beforehand shows that the key is emptied before it is filled: the count
    // below is 3, not 4.
    key.XaddDeviceAttr(99);
    driver.XinitializeDeviceParameterIDData(&key);
    ASSERT_EQ(key.deviceAttr.count, 3);
    EXPECT_EQ(XbyteList(key.deviceAttr.positionList[0], key.deviceAttr.lengthList[0]), (std::vector<int> { 0x0A, 0x1B }));
    unsigned short value16 = 0;
    // Copied out with memcpy because the value lies in a byte buffer that need not be aligned for
    // a 16-bit read. 70000 does not fit in 16 bits, and 70000 - 65536 leaves 4464.
    std::memcpy(&value16, key.deviceAttr.positionList[1], 2);
    EXPECT_EQ(value16, 4464);
    EXPECT_EQ(key.deviceAttr.typeList[2], (unsigned int) DORMEK_GENERIC_ATTR_BOOL);
    // The text "2" is not taken as true, so the flag byte is 0.
    EXPECT_EQ(key.deviceAttr.positionList[2][0], 0);

    // Two separators in a row give a zero byte; an empty text the single byte 0.
    driver.deviceParamList.clear();
    for (const char* text : { "01  02", "" })
    {
        auto* parameter = driver.deviceParamList.add(new XGenericParameterIDDescription());
        parameter->dataType = 1;
        parameter->defaultValue = text;
    }
    driver.XinitializeDeviceParameterIDData(&key);
    ASSERT_EQ(key.deviceAttr.count, 2);
    EXPECT_EQ(XbyteList(key.deviceAttr.positionList[0], key.deviceAttr.lengthList[0]), (std::vector<int> { 1, 0, 2 }));
    EXPECT_EQ(XbyteList(key.deviceAttr.positionList[1], key.deviceAttr.lengthList[1]), (std::vector<int> { 0 }));

    XDSPGenericParameterID identity;
    // Both attributes must be gone afterwards, replaced by the single text "Default". The last
    // call of the test shows that a null identity is accepted.
    identity.XaddKeyAttr(juce::String("one"));
    identity.XaddKeyAttr(juce::String("two"));
    XLuaDeviceDriverDefinition::XinitializeLuaDriverParameterIDData(&identity);
    ASSERT_EQ(identity.keyAttr.count, 1);
    juce::String text;
    EXPECT_TRUE(identity.XreadKeyAttr(0, text));
    EXPECT_EQ(text, "Default");
    XLuaDeviceDriverDefinition::XinitializeLuaDriverParameterIDData(nullptr);
}

TEST_F(XLuaDriverFixture, InstallingListedDriversReportsTheOnesThatFailed)
{
    // The report starts with text to show that the loader appends and never clears it. An empty
    // list and the ID 0 both add nothing.
    juce::String report = "before\n";
    juce::Array<unsigned int> none;
    XDefinitionLibraryManager::XreloadDeviceAndDriverFromLocallyInstalledList(none, report);
    juce::Array<unsigned int> zero { 0u };
    XDefinitionLibraryManager::XreloadDeviceAndDriverFromLocallyInstalledList(zero, report);
    EXPECT_EQ(report, "before\n");

    // A good driver file installs into both libraries.
    writeDriverFile(4500010, driverElement(4500010));
    // No file; a file of the wrong type; a file whose first definition has no ID.
    writeDriverFile(4500012, driverElement(4500012), 4);
    // ID is removed from the parsed element, which is then written without an XML header so that
    // it can stand inside the driver file. A complete definition follows it, to show what happens
    // to the rest of such a file.
    auto noID = XparseGeneric(driverElement(4500013));
    noID->removeAttribute("ID");
    writeDriverFile(4500013, "\n" + noID->toString(juce::XmlElement::TextFormat().withoutHeader().singleLine())
                                 + driverElement(4500014));

    // The installer carries on after a failure: one good ID is followed by three bad ones, and the
    // report names all three in list order.
    juce::Array<unsigned int> list { 4500010u, 4600000u, 4500012u, 4500013u };
    XDefinitionLibraryManager::XreloadDeviceAndDriverFromLocallyInstalledList(list, report);

    const juce::String cache = XLuaDeviceDriverDefinition::XgetLuaDriverCachedDirectory();
    // The report uses the same sentence for each cause; only the log tells a missing file, a wrong
    // type and a missing ID apart. The directory text already ends in a separator, so the file
    // name follows it directly.
    const juce::String expected = "before\n"
                                  "Lua Driver ID : 4600000 Error loading in driver definition cache file : " + cache
                                  + "Lua_4600000.xml\n"
                                  "Lua Driver ID : 4500012 Error loading in driver definition cache file : " + cache
                                  + "Lua_4500012.xml\n"
                                  "Lua Driver ID : 4500013 Error loading in driver definition cache file : " + cache
                                  + "Lua_4500013.xml\n";
    EXPECT_EQ(report, expected);

    auto* installed = XDefinitionLibraryManager::XgetLuaDeviceDriverDefinition(4500010);
    ASSERT_NE(installed, nullptr);
    EXPECT_TRUE(installed->cacheInstalled);
    EXPECT_NE(manager.kaltorDeviceLibrary.XgetDefinition(4500010u), nullptr);
    EXPECT_EQ(log.count("XinstallLuaDriverXML: Driver file not found. Skipping config file : Lua_4600000.xml"), 1);
    EXPECT_EQ(log.count("XinstallLuaDriverXML: invalid XML Type detected in file:Lua_4500012.xml"), 1);
    EXPECT_EQ(log.count("XinstallLuaDriverXML: Cannot obtain proper protocol ID for file : Lua_4500013.xml"), 1);
    // The second definition of that file is installed as a driver; the device pass did not run.
    EXPECT_NE(XDefinitionLibraryManager::XgetLuaDeviceDriverDefinition(4500014), nullptr);
    EXPECT_EQ(manager.kaltorDeviceLibrary.XgetDefinition(4500014u), nullptr);

    // Reinstalling with a new signature reloads the same record in place.
    writeDriverFile(4500010, driverElement(4500010, "s2"));
    // A pointer obtained before the reinstallation stays valid, because the record is updated and
    // not replaced: its address is the same while its signature goes from "s1" to "s2".
    juce::Array<unsigned int> again { 4500010u };
    juce::String quiet;
    XDefinitionLibraryManager::XreloadDeviceAndDriverFromLocallyInstalledList(again, quiet);
    EXPECT_EQ(quiet, "");
    EXPECT_EQ(XDefinitionLibraryManager::XgetLuaDeviceDriverDefinition(4500010), installed);
    EXPECT_EQ(installed->signature, "s2");
}

TEST_F(XLuaDriverFixture, RefusedRecordsStillRegisterTheirTexts)
{
    auto& library = manager.luaDeviceDriverLibrary;
    auto* first = new XLuaDeviceDriverDefinition();
    first->definitionID = 4500020;
    first->name = "Alpha";
    first->description = "First";
    EXPECT_TRUE(library.xaddDefinition(first));
    auto* duplicate = new XLuaDeviceDriverDefinition();
    duplicate->definitionID = 4500020;
    duplicate->name = "Beta";
    duplicate->description = "Second";
    library.xaddDefinition(duplicate); // refused and deleted by the library
    // The texts are registered although the record was refused for its ID. "Beta" therefore stays
    // taken, with no record in the library that uses it, until the library is emptied.
    EXPECT_TRUE(XLuaDeviceDriverDefinition::C_nameChecker.XisNameUsed("Beta"));
    EXPECT_TRUE(XLuaDeviceDriverDefinition::C_descriptionChecker.XisNameUsed("Second"));
    library.xremoveDefinition(first);
    // Removing a held record frees its own name at once.
    EXPECT_FALSE(XLuaDeviceDriverDefinition::C_nameChecker.XisNameUsed("Alpha"));
    EXPECT_EQ(XDefinitionLibraryManager::XgetLuaDeviceDriverDefinition(4500020), nullptr);
    library.XcleanupLibraries();
    EXPECT_FALSE(XLuaDeviceDriverDefinition::C_nameChecker.XisNameUsed("Beta"));
}
