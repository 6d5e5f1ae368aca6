// The site master's scheduler and translator files written into a temporary application folder and
// read back byte for byte: the fixed frame, the broken-down local date and time of each schedule
// under two time zones, the padded control names, hexadecimal device IDs and escaped texts of the
// translator, and the files that cannot be made or stop at an entry without a device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "model/container/XProjectScheduleContainer.h"
#include "model/container/XProjectThirdPartyControlContainer.h"
#include "model/device/XBrivantaSMDevice.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** The process's time zone set for one scope and put back afterwards. */
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        hadZone = old != nullptr;
        if (hadZone)
            previous = old;
        set(zone);
    }
    ~ScopedTimeZone()
    {
        if (hadZone)
            setenv("TZ", previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void set(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    bool hadZone = false;
    std::string previous;
};

/** Milliseconds since 1970 UTC of a local date and time. */
juce::int64 localMillis(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return (juce::int64) std::mktime(&t) * 1000;
}

const juce::String C_declaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";

class SiteMasterFiles : public ::testing::Test
{
protected:
    XProjectScheduleComponent* schedule(unsigned short preset, juce::int64 start, juce::int64 end, int type)
    {
        auto* entry = new XProjectScheduleComponent();
        entry->XobjectInitialize();
        entry->presetID = preset;
        entry->dateTime = start;
        entry->endDate = end;
        entry->recurringType = (DormekScheduleRecurringType) type;
        owned.add(entry);
        return entry;
    }
    XProjectThirdPartyControlComponent* control(const juce::String& name, short project, const juce::String& module,
                                                int number, int precision)
    {
        auto* entry = new XProjectThirdPartyControlComponent();
        entry->XobjectInitialize();
        entry->name = name;
        entry->precision = precision;
        auto& p = entry->parameter;
        p.XsetDeviceProjectPermID((unsigned short) project);
        p.XsetModuleDefinitionName(module);
        p.XsetDSPModType((unsigned char) number);
        p.XsetModulePermID((unsigned short) (number + 1));
        p.XsetDSPChannelID((unsigned char) number);
        p.XsetDSPAuxID((unsigned char) number);
        p.XsetDSPParamID((unsigned char) number);
        owned.add(entry);
        return entry;
    }
    juce::File file(const char* name) const
    {
        return juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile(name);
    }
    bool writeScheduler(const juce::Array<XBaseObject*>& entries)
    {
        DormekResultStatus status = 7;
        juce::String message("kept");
        const bool written = XBrivantaSMDevice::XgenericCompileScheduler(entries, status, message);
        EXPECT_EQ(status, 7);
        EXPECT_EQ(message, "kept");
        return written;
    }
    static juce::String schedulerFile(const juce::String& lines)
    {
        return C_declaration + "<DORMEK>\n<SCHEDULE_LIST>\n" + lines + "</SCHEDULE_LIST>\n</DORMEK>";
    }
    static juce::String translatorFile(const juce::String& lines)
    {
        return C_declaration + "<DORMEK>\n<TRANSLATOR_TABLE>\n" + lines + "</TRANSLATOR_TABLE>\n</DORMEK>";
    }

    XTestLogCapture log;
    juce::OwnedArray<XBaseObject> owned;
};
} // namespace

TEST_F(SiteMasterFiles, SchedulerBreaksEachStartDownInLocalTimeAndReplacesTheLastFile)
{
    const ScopedTimeZone zone("Europe/Berlin");
    ASSERT_TRUE(file("scheduler.conf").replaceWithText("an older, longer file\nwith lines\nthat must go\n"));
    ASSERT_TRUE(writeScheduler({}));
    EXPECT_EQ(file("scheduler.conf").loadFileAsString(), schedulerFile(""));

    const juce::int64 start = localMillis(2024, 3, 5, 7, 4, 30), end = localMillis(2024, 6, 30, 12, 0, 0);
    const juce::Array<XBaseObject*> entries {
        schedule(12, start, end, 2),
        control("Not a schedule", 5, "GAIN___0", 0, 0),
        nullptr,
        schedule(12, start, end, 0),
        schedule(3, localMillis(2024, 3, 10, 23, 59, 59), end, 1),
        schedule(4, start, end, 7),
        schedule(65535, localMillis(2024, 12, 31, 0, 0, 0), localMillis(2025, 1, 1, 0, 0, 0), 4),
    };
    ASSERT_TRUE(writeScheduler(entries));
    EXPECT_EQ(file("scheduler.conf").loadFileAsString(),
              schedulerFile("<SCHEDULE TYPE=\"Weekly\" PRESET=\"12\" START_DATE=\"2024-03-05\" END_DATE=\"2024-06-30\" "
                            "TIME=\"07:04\" MONTH=\"3\" DAY=\"5\" DAY_OF_WEEK=\"2\"></SCHEDULE>\n"
                            "<SCHEDULE TYPE=\"OneTime\" PRESET=\"12\" START_DATE=\"2024-03-05\" END_DATE=\"2024-03-05\" "
                            "TIME=\"07:04\" MONTH=\"3\" DAY=\"5\" DAY_OF_WEEK=\"2\"></SCHEDULE>\n"
                            "<SCHEDULE TYPE=\"Daily\" PRESET=\"3\" START_DATE=\"2024-03-10\" END_DATE=\"2024-06-30\" "
                            "TIME=\"23:59\" MONTH=\"3\" DAY=\"10\" DAY_OF_WEEK=\"0\"></SCHEDULE>\n"
                            "<SCHEDULE TYPE=\"Yearly\" PRESET=\"65535\" START_DATE=\"2024-12-31\" END_DATE=\"2025-01-01\" "
                            "TIME=\"00:00\" MONTH=\"12\" DAY=\"31\" DAY_OF_WEEK=\"2\"></SCHEDULE>\n"));
    // The entry of type 7 has no recurrence name: left out, with one line in the log.
    EXPECT_EQ(log.count("XBrivantaSMDevice::XgenericCompileScheduler: Unknown recurring type 7"), 1);
}

TEST_F(SiteMasterFiles, SchedulerDatesFollowTheCompilingComputersTimeZone)
{
    const ScopedTimeZone zone("UTC");
    const juce::int64 start = localMillis(2024, 3, 5, 23, 30, 0); // 23:30 UTC
    const juce::Array<XBaseObject*> entries { schedule(1, start, start, 0) };
    struct Case
    {
        const char* zone;
        const char* line;
    };
    for (const Case& c : { Case { "UTC", "START_DATE=\"2024-03-05\" END_DATE=\"2024-03-05\" TIME=\"23:30\" MONTH=\"3\" "
                                         "DAY=\"5\" DAY_OF_WEEK=\"2\"" },
                           Case { "Asia/Tokyo", "START_DATE=\"2024-03-06\" END_DATE=\"2024-03-06\" TIME=\"08:30\" "
                                                "MONTH=\"3\" DAY=\"6\" DAY_OF_WEEK=\"3\"" } })
    {
        ScopedTimeZone::set(c.zone);
        ASSERT_TRUE(writeScheduler(entries)) << c.zone;
        EXPECT_TRUE(file("scheduler.conf").loadFileAsString().contains(c.line)) << c.zone;
    }
}

TEST_F(SiteMasterFiles, ConfigFilesThatCannotBeMadeFailWithTheirLogLine)
{
    ASSERT_TRUE(file("scheduler.conf").createDirectory());
    ASSERT_TRUE(file("translator.conf").createDirectory());
    EXPECT_FALSE(writeScheduler({}));
    EXPECT_EQ(log.count("XBrivantaSMDevice::XgenericCompileScheduler: Cannot create config files. Scheduler NOT saved!"), 1);
    XDeviceIDMap devices;
    DormekResultStatus status = 0;
    juce::String message;
    EXPECT_FALSE(XBrivantaSMDevice::XgenericCompile3rdPartyControl({}, devices, status, message));
    EXPECT_EQ(log.count("XBrivantaSMDevice::XgenericCompile3rdPartyControl: Cannot create config files. translation XML "
                        "NOT saved!"),
              1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(message, "");
    EXPECT_TRUE(file("scheduler.conf").isDirectory());
}

TEST_F(SiteMasterFiles, TranslatorNamesEachControlWithItsBoundDeviceAndParameter)
{
    XDeviceIDMap devices;
    DormekResultStatus status = 0;
    juce::String message;
    ASSERT_TRUE(XBrivantaSMDevice::XgenericCompile3rdPartyControl({}, devices, status, message));
    EXPECT_EQ(file("translator.conf").loadFileAsString(), translatorFile(""));

    devices.set(5, 0x1A2B3C);
    devices.set(6, (juce::int64) 0x123456789ABCDEFLL);
    const juce::String forty = juce::String::repeatedString("0123456789", 4);
    const juce::Array<XBaseObject*> entries {
        control("Zone1 Gain", 5, "GAIN___0", 0, 2),
        control(forty, 6, "MIXER__1", 255, -1),
        control(juce::String::fromUTF8("Bar \"A\" <&> \xc3\xa9"), 5, "A&B", 1, 0),
    };
    ASSERT_TRUE(XBrivantaSMDevice::XgenericCompile3rdPartyControl(entries, devices, status, message));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(message, "");
    EXPECT_EQ(file("translator.conf").loadFileAsString(),
              translatorFile("<DSP CONTROL_ID=\"Zone1 Gain" + juce::String::repeatedString(" ", 22)
                             + "\" DEV=\"0x0000001A2B3C\" NAME=\"GAIN___0\" MT=\"0\" MOD=\"1\" CH=\"0\" AUX=\"0\" PARAM=\"0\" "
                               "PRECISION=\"2\"></DSP>\n"
                               "<DSP CONTROL_ID=\""
                             + forty
                             + "\" DEV=\"0x123456789ABCDEF\" NAME=\"MIXER__1\" MT=\"255\" MOD=\"256\" CH=\"255\" "
                               "AUX=\"255\" PARAM=\"255\" PRECISION=\"-1\"></DSP>\n"
                               "<DSP CONTROL_ID=\"Bar &quot;A&quot; &lt;&amp;> "
                             + juce::String::fromUTF8("\xc3\xa9") + juce::String::repeatedString(" ", 19)
                             + "\" DEV=\"0x0000001A2B3C\" NAME=\"A&amp;B\" MT=\"1\" MOD=\"2\" CH=\"1\" AUX=\"1\" "
                               "PARAM=\"1\" PRECISION=\"0\"></DSP>\n"));
    // Each entry now names the device its model is bound to.
    EXPECT_EQ(dynamic_cast<XProjectThirdPartyControlComponent*>(entries[1])->parameter.XgetDevicePhysicalID(),
              0x123456789ABCDEFull);
    // The escaped file is still read as XML, with the names as entered.
    auto root = juce::parseXML(file("translator.conf"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildByName("TRANSLATOR_TABLE")->getChildElement(2)->getStringAttribute("CONTROL_ID").trimEnd(),
              juce::String::fromUTF8("Bar \"A\" <&> \xc3\xa9"));
}

TEST_F(SiteMasterFiles, TranslatorStopsAtAnEntryWithoutABoundDeviceAndKeepsTheLastList)
{
    XDeviceIDMap devices;
    devices.set(5, 0x10);
    auto* first = control("First", 5, "GAIN___0", 0, 0);
    auto* third = control("Third", 5, "GAIN___0", 0, 0);
    auto* notAnEntry = schedule(1, 0, 0, 0);
    // The list a good compile wrote before stays whole; no part of the stopped one is left.
    {
        DormekResultStatus status = 0;
        juce::String message;
        ASSERT_TRUE(XBrivantaSMDevice::XgenericCompile3rdPartyControl({ first }, devices, status, message));
    }
    const juce::String before = file("translator.conf").loadFileAsString();
    ASSERT_TRUE(before.endsWith("</TRANSLATOR_TABLE>\n</DORMEK>"));
    struct Case
    {
        const char* what;
        XBaseObject* second;
    };
    for (const Case& c : { Case { "unmapped device model", control("Second", 9, "GAIN___0", 0, 0) },
                           Case { "no device", control("Second", 0, "GAIN___0", 0, 0) },
                           Case { "another kind of object", notAnEntry } })
    {
        first->parameter.XsetDevicePhysicalID(0);
        third->parameter.XsetDevicePhysicalID(0);
        DormekResultStatus status = 0;
        juce::String message("before");
        EXPECT_FALSE(XBrivantaSMDevice::XgenericCompile3rdPartyControl({ first, c.second, third }, devices, status,
                                                                       message))
            << c.what;
        EXPECT_EQ(status, 2) << c.what;
        EXPECT_EQ(message, "before\nError generating config file.") << c.what;
        EXPECT_EQ(file("translator.conf").loadFileAsString(), before) << c.what;
        EXPECT_TRUE(file("").findChildFiles(juce::File::findFiles, false, "temp_*").isEmpty()) << c.what;
        EXPECT_EQ(first->parameter.XgetDevicePhysicalID(), 0x10u) << c.what;
        EXPECT_EQ(third->parameter.XgetDevicePhysicalID(), 0u) << c.what;
    }
}
