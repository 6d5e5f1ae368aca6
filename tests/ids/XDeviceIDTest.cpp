#include <gtest/gtest.h>
#include "ids/DormekID.h"
#include "core/XUtility.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestXML.h"

#include <cstring>

namespace
{
// Writes one record's element (or only its attributes) to a file and returns the text.
juce::String written(XDeviceID& record, bool attributesOnly = false)
{
    XTestAppFolder folder;
    const auto file = folder.file("record.xml");
    {
        juce::FileOutputStream stream(file);
        EXPECT_TRUE(attributesOnly ? record.XupdateDeviceIDXMLAttribute(&stream) : record.XupdateDeviceIDXML(&stream));
    }
    return file.loadFileAsString();
}

std::unique_ptr<juce::XmlElement> element(const juce::String& text)
{
    return XtestParseXML(text);
}

template <typename Record>
std::unique_ptr<Record> readBack(XDeviceID& record)
{
    auto copy = std::make_unique<Record>();
    auto xml = element(written(record));
    EXPECT_NE(xml, nullptr);
    copy->XloadDeviceIDXML(xml.get());
    return copy;
}
} // namespace

TEST(XDeviceID, NewRecordWritesItsDefaultsInOrder)
{
    XDeviceID record;
    EXPECT_EQ(written(record), "\n<DEVICE ID=\"0\" MAC=\"00-00-00-00-00-00\" IP=\"0.0.0.0\" GATEWAY=\"0.0.0.0\" "
                               "SUBNET_MASK=\"0.0.0.0\" DHCP=\"1\">\n</DEVICE>");
}

TEST(XDeviceID, FieldsRoundTripWithEscapesAndPresetHashes)
{
    XDeviceID record;
    record.deviceID = 0x001C42AABBCCull;
    record.name = "Hall <A> & \"B\" 'C'";
    record.modelName = "K-8";
    record.version = "2.1";
    const unsigned char mac[6] = { 0x00, 0x1c, 0x42, 0xaa, 0xbb, 0xcc };
    std::memcpy(record.mac, mac, 6);
    const unsigned char ip[4] = { 192, 168, 1, 20 }, mask[4] = { 255, 255, 255, 0 };
    record.XsetDeviceIP(ip);
    record.XsetDeviceSubnetMask(mask);
    record.dhcp = 0;
    record.XsetDevicePresetHash(3, "");
    record.XsetDevicePresetHash(7, "abc");
    record.XsetDevicePresetHash(200, "ignored");

    const auto text = written(record);
    EXPECT_TRUE(text.contains("NAME=\"Hall &lt;A&gt; &amp; &quot;B&quot; &apos;C&apos;\""));
    EXPECT_TRUE(text.contains("DHCP=\"0\" PRESET_HASH_3=\"\" PRESET_HASH_7=\"abc\">"));
    EXPECT_FALSE(text.contains("PRESET_HASH_200"));

    auto copy = readBack<XDeviceID>(record);
    EXPECT_TRUE(copy->XisTheSameID(&record));
    EXPECT_EQ(copy->name, record.name);
    EXPECT_EQ(copy->ipText, "192.168.1.20");
    EXPECT_EQ(copy->broadcastText, "192.168.1.255");
    EXPECT_FALSE(copy->presetHashes.contains(3)); // an empty hash is removed when read
    EXPECT_EQ(copy->presetHashes[7], "abc");
}

TEST(XDeviceID, LoadingOverwritesEveryFieldAndMissingDhcpIsZero)
{
    XDeviceID record;
    record.XsetDevicePresetHash(5, "old");
    record.name = "old";
    auto xml = element("<DEVICE ID=\" -3x\" MAC=\"0a:1b:2c:3d:4e:5f\" IP=\"10.0.0.300\" PRESET_HASH_5=\"\"/>");
    record.XloadDeviceIDXML(xml.get());
    EXPECT_EQ(record.dhcp, 0);
    EXPECT_EQ(record.name, "");
    EXPECT_EQ((int64_t) record.deviceID, -3);
    EXPECT_EQ(record.ipText, "0.0.0.0");
    EXPECT_EQ(record.broadcastText, "255.255.255.255");
    EXPECT_FALSE(record.presetHashes.contains(5));
    EXPECT_TRUE(written(record).contains("MAC=\"0A-1B-2C-3D-4E-5F\""));
}

TEST(XDeviceID, SixtyFourBitIDReadsBackAsWritten)
{
    // Written as unsigned decimal; "-1" and the unsigned form of the same bits are one ID.
    for (const char* id : { "-1", "18446744073709551615", "9223372036854775808", "128" })
    {
        SCOPED_TRACE(id);
        XDeviceID record;
        record.XloadDeviceIDXML(element(juce::String("<DEVICE ID=\"") + id + "\"/>").get());
        const uint64_t loaded = record.deviceID;
        EXPECT_EQ(loaded, XUtility::XconvertStringToUInt64(id));
        auto back = readBack<XDeviceID>(record);
        EXPECT_EQ(back->deviceID, loaded);
        EXPECT_TRUE(written(*back).startsWith("\n<DEVICE ID=\"" + juce::String(loaded) + "\""));
    }
}

TEST(XDeviceID, IdentityIgnoresRunTimeFieldsButNotLetterCase)
{
    XDeviceID a, b;
    a.name = b.name = "Stage";
    b.XsetDevicePresetHash(1, "x");
    b.statusFlags = 9;
    b.progressText = "busy";
    b.ipText = "ignored";
    EXPECT_TRUE(a.XisTheSameID(&b));
    b.name = "stage";
    EXPECT_FALSE(a.XisTheSameID(&b));

    const unsigned char ip[4] = { 10, 1, 2, 3 }, mask[4] = { 255, 255, 0, 0 };
    XDeviceID ipFirst, maskFirst;
    ipFirst.XsetDeviceIP(ip);
    ipFirst.XsetDeviceSubnetMask(mask);
    maskFirst.XsetDeviceSubnetMask(mask);
    maskFirst.XsetDeviceIP(ip);
    EXPECT_EQ(ipFirst.broadcastText, "10.1.255.255");
    EXPECT_EQ(maskFirst.broadcastText, "10.1.255.255");
}

TEST(XKaltorDeviceID, NewRecordWritesTheKaltorDefaultsInOrder)
{
    XKaltorDeviceID record;
    EXPECT_EQ(written(record, true),
              " ID=\"0\" MAC=\"00-00-00-00-00-00\" IP=\"0.0.0.0\" GATEWAY=\"0.0.0.0\" SUBNET_MASK=\"0.0.0.0\" DHCP=\"1\""
              " LAST_RECALLED_PRESET=\"0\" UNINIT=\"0\""
              " DANTE_MAC_1=\"00-00-00-00-00-00\" DANTE_IP_1=\"0.0.0.0\" DANTE_GATEWAY_1=\"0.0.0.0\""
              " DANTE_SUBNET_1=\"0.0.0.0\" DANTE_DHCP_1=\"1\""
              " DANTE_MAC_2=\"00-00-00-00-00-00\" DANTE_IP_2=\"0.0.0.0\" DANTE_GATEWAY_2=\"0.0.0.0\""
              " DANTE_SUBNET_2=\"0.0.0.0\" DANTE_DHCP_2=\"1\""
              " DNS_IP=\"0.0.0.0\" NTP=\"FALSE\" SCHEDULER=\"FALSE\" SCH_HASH=\"\" CONTROLLER=\"FALSE\" CTL_HASH=\"\""
              " PRJ_HASH=\"\" QZ_HASH=\"\" NETLIST_SIZE=\"0\" NETLIST_HASH=\"\" SCHEMATIC_SIZE=\"0\" SCHEMATIC_HASH=\"\""
              " SAMPLING_RATE=\"0\"");
    EXPECT_TRUE(written(record).startsWith("\n<DEVICE_KALTOR "));
}

TEST(XKaltorDeviceID, CardsPasswordsAndFlagsRoundTrip)
{
    XKaltorDeviceID record;
    record.controlPort = 19150;
    record.password = "p&w";
    record.localPassword = "secret";
    record.cardIDs[7] = 12;
    record.cardTypes[7] = 3;
    record.versions[7] = "1.0";
    record.cardTypes[8] = 4; // no card ID: the slot writes nothing
    record.versions[8] = "9.9";
    record.cardIDs[0] = 5;
    record.rezidRecovery = record.remote = record.upgrading = record.ntp = true;
    record.XsetDeviceMainBoardVersion("2.1.0-1.3");
    record.timeZone = "CST-8";

    const auto text = written(record);
    EXPECT_TRUE(text.contains(" CARD_7=\"12\" CARDTYPE_7=\"3\" CARD_VER_7=\"1.0\" CARD_DANTE=\"5\">"));
    EXPECT_FALSE(text.contains("CARD_8"));
    EXPECT_FALSE(text.contains("CARDTYPE_8"));

    auto copy = readBack<XKaltorDeviceID>(record);
    EXPECT_FALSE(copy->XisTheSameID(&record)); // the unsaved slot 8 differs
    record.cardTypes[8] = 0;
    record.versions[8] = {};
    EXPECT_TRUE(copy->XisTheSameID(&record));
    EXPECT_EQ(copy->localPassword, "secret");
    EXPECT_EQ(copy->password, "p&w");
    EXPECT_EQ(copy->versions[0], "2.1.0-1.3");
    EXPECT_TRUE(copy->remote && copy->upgrading && copy->rezidRecovery);

    auto lowerNtp = element("<DEVICE_KALTOR NTP=\"true\"/>");
    copy->XloadDeviceIDXML(lowerNtp.get());
    EXPECT_FALSE(copy->ntp);
    EXPECT_EQ(copy->dante[0].dhcp, 0);
}

TEST(XKaltorDeviceID, TextsFromDevicesCannotBreakTheElement)
{
    // Preset hashes and card versions arrive from devices on the network; whatever they hold,
    // the element stays well formed, gains no attribute and reads back the same texts.
    const char* const hostile[] = { "x\" ID=\"7", "</DEVICE_KALTOR><EVIL/>", "a&amp;b", "'<&>\"" };
    for (const char* text : hostile)
    {
        SCOPED_TRACE(text);
        XKaltorDeviceID record;
        record.XsetDevicePresetHash(2, text);
        record.cardIDs[3] = 9;
        record.versions[3] = text;
        auto xml = element(written(record));
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->getTagName(), "DEVICE_KALTOR");
        EXPECT_EQ(xml->getNumChildElements(), 0);
        EXPECT_EQ(xml->getStringAttribute("ID"), "0");
        EXPECT_EQ(xml->getStringAttribute("PRESET_HASH_2"), text);
        EXPECT_EQ(xml->getStringAttribute("CARD_VER_3"), text);

        XKaltorDeviceID copy;
        copy.XloadDeviceIDXML(xml.get());
        EXPECT_EQ(copy.presetHashes[2], text);
        EXPECT_EQ(copy.versions[3], text);
        EXPECT_EQ(copy.deviceID, 0u);
    }
}

TEST(XKaltorDeviceID, MainBoardAndFrontPanelVersions)
{
    struct Case { const char* text; const char* main; const char* front; };
    const Case cases[] = { { "2.1.0-1.3", "2.1.0", "1.3" }, { "2.1.0", "2.1.0", "" }, { "-1.3", "", "1.3" },
                           { "2.1-a-b", "2.1", "a-b" }, { "", "", "" } };
    XKaltorDeviceID record;
    for (const auto& c : cases)
    {
        record.XsetDeviceMainBoardVersion(c.text);
        EXPECT_EQ(record.XextractMainBoardVersionFromVersionString(), c.main) << c.text;
        EXPECT_EQ(record.XextractFrontPanelVersionFromVersionString(), c.front) << c.text;
    }
}

TEST(XKaltorDeviceID, IdentityAndCopyKeepWhatTheProxyOwns)
{
    XKaltorDeviceID proxy, fresh;
    proxy.netlistHash = "kept";
    proxy.netlistSize = 100;
    proxy.configurationHashes[2] = "project";
    fresh.localPassword = "other";
    fresh.netlistHash = "new";
    fresh.resources[7] = 42;
    fresh.resources[0] = 7;
    EXPECT_TRUE(proxy.XisTheSameID(&fresh)); // local password and image hashes take no part
    fresh.rezidRecovery = true;
    EXPECT_FALSE(proxy.XisTheSameID(&fresh));

    proxy.upgrading = true;
    proxy.XcopyFromIDObject(&fresh, true);
    EXPECT_EQ(proxy.netlistHash, "kept");
    EXPECT_EQ(proxy.netlistSize, 100u);
    EXPECT_EQ(proxy.configurationHashes[2], "project");
    EXPECT_EQ(proxy.localPassword, "other");
    EXPECT_EQ(proxy.resources[0], 7);
    EXPECT_EQ(proxy.resources[7], 0); // the write-error count is never copied
    EXPECT_TRUE(proxy.upgrading);     // nor the upgrading flag
    proxy.XcopyFromIDObject(&fresh, false);
    EXPECT_EQ(proxy.netlistHash, "new");
    EXPECT_EQ(proxy.configurationHashes[2], "");

    XDalmiranteDeviceID other;
    EXPECT_FALSE(proxy.XisTheSameID(&other));
}

TEST(XBrivantaDeviceID, DefaultsNarrowFieldsAndCopy)
{
    XBrivantaDeviceID record;
    const auto text = written(record, true);
    EXPECT_TRUE(text.endsWith(" DHCP=\"1\" BOOT_ID=\"0\" ANALOG_ID=\"0\" ANALOG_VERSION=\"0\" PANEL_ID=\"0\" "
                              "PANEL_VERSION=\"0\" LAST_RECALLED_PRESET=\"0\" UNINIT=\"0\" DANTE_IP_1=\"0.0.0.0\" "
                              "DANTE_GATEWAY_1=\"0.0.0.0\" DANTE_SUBNET_1=\"0.0.0.0\" DANTE_DHCP_1=\"1\" "
                              "DANTE_IP_2=\"0.0.0.0\" DANTE_GATEWAY_2=\"0.0.0.0\" DANTE_SUBNET_2=\"0.0.0.0\" "
                              "DANTE_DHCP_2=\"1\" DNS_IP=\"0.0.0.0\" NTP=\"FALSE\" CONSOLE_APP=\"0\" "
                              "NETLIST_SIZE=\"0\" NETLIST_HASH=\"\" SCHEMATIC_SIZE=\"0\" SCHEMATIC_HASH=\"\""))
        << text;
    EXPECT_FALSE(text.contains("DANTE_MAC"));

    auto xml = element("<DEVICE_BRIVANTA BOOT_ID=\"70000\" SCHEMATIC_SIZE=\"70000\" NTP=\"true\"/>");
    record.XloadDeviceIDXML(xml.get());
    EXPECT_EQ(record.bootID, 4464);
    EXPECT_EQ(record.schematicSize, 70000);
    EXPECT_FALSE(record.ntp);
    EXPECT_EQ(record.dante[1].dhcp, 0);

    XBrivantaDeviceID source;
    source.localPassword = "theirs";
    source.timeZone = "UTC";
    record.localPassword = "mine";
    record.XcopyFromIDObject(&source, true);
    EXPECT_EQ(record.localPassword, "mine");
    EXPECT_EQ(record.timeZone, "UTC");
    record.XcopyFromIDObject(&source, false);
    EXPECT_EQ(record.localPassword, "theirs");
    source.netlistHash = "differs";
    EXPECT_TRUE(record.XisTheSameID(&source));
    source.timeZone = "CET";
    EXPECT_FALSE(record.XisTheSameID(&source));
}

TEST(XDalmiranteDeviceID, DanteInterfacesAndImageFields)
{
    XDalmiranteDeviceID record;
    auto xml = element("<DEVICE_DALMIRANTE DANTE_MAC_2=\"0a:1b:2c:3d:4e:5f\" DANTE_IP_1=\"192.168.1.300\" "
                       "NETLIST_SIZE=\"70000\" PRESETS_HASH=\"a&amp;&quot;b\"/>");
    record.XloadDeviceIDXML(xml.get());
    EXPECT_EQ(record.dante[0].dhcp, 0);
    EXPECT_EQ(record.netlistSize, 70000);
    const auto text = written(record);
    EXPECT_TRUE(text.contains("DANTE_MAC_2=\"0A-1B-2C-3D-4E-5F\""));
    EXPECT_TRUE(text.contains("DANTE_IP_1=\"0.0.0.0\""));
    EXPECT_TRUE(text.contains("PRESETS_HASH=\"a&amp;&quot;b\">\n</DEVICE_DALMIRANTE>"));

    XDalmiranteDeviceID other;
    other.XcopyFromIDObject(&record, true);
    EXPECT_TRUE(other.XisTheSameID(&record));
    EXPECT_EQ(other.netlistSize, 0); // sizes and hashes kept with the identity-only flag
    other.dante[1].dhcp = 1;
    EXPECT_FALSE(other.XisTheSameID(&record));

    XKaltorDeviceID kaltor;
    kaltor.name = "K";
    other.XcopyFromIDObject(&kaltor, false);
    EXPECT_EQ(other.name, "K");
    EXPECT_EQ(other.dante[1].dhcp, 1);
}

TEST(XIP232DeviceID, GatewayFieldsRoundTripInTheirWidths)
{
    XIP232DeviceID::Ptr record = new XIP232DeviceID();
    EXPECT_EQ(record->name, "VOR-516");
    EXPECT_TRUE(written(*record, true).endsWith(" DHCP=\"0\" VO232_VER=\"0\" TARGET_IP=\"0.0.0.0\" TARGET_PORT=\"0\" "
                                                "DEVICE_PORT=\"0\" VO232_MODE=\"2\" BAUDRATE=\"115200\" "
                                                "VO232_PARAM=\"3\" VO232_ID=\"0\" VO232_IDTYPE=\"0\""));
    record->targetPort = (int16_t) 40000;
    EXPECT_TRUE(written(*record).contains("TARGET_PORT=\"-25536\""));
    auto copy = readBack<XIP232DeviceID>(*record);
    EXPECT_EQ((uint16_t) copy->targetPort, 40000);
    EXPECT_EQ(copy->baudRate, 115200);
    EXPECT_TRUE(copy->XisTheSameID(record.get()));

    auto bare = element("<DEVICE_VO232 TARGET_IP=\"nowhere\"/>");
    copy->XloadDeviceIDXML(bare.get());
    EXPECT_EQ(copy->mode, 0);
    EXPECT_EQ(copy->baudRate, 0);
    EXPECT_EQ(copy->serialParameters, 0);
    EXPECT_EQ(copy->targetIPText, "0.0.0.0");

    record->versionText = "1.2";
    XIP232DeviceID other;
    other.XcopyFromIDObject(record.get(), true);
    EXPECT_EQ(other.XgetDeviceVersion(), "1.2");
    other.versionText = "9";
    EXPECT_TRUE(other.XisTheSameID(record.get()));
    other.baudRate = 9600;
    EXPECT_FALSE(other.XisTheSameID(record.get()));
}
