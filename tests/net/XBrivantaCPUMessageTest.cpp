#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>
#include "net/DormekBrivantaProtocol.h"
#include "ids/XBrivantaDeviceID.h"
#include "core/XUtility.h"
#include "tests/net/XBrivantaTestSupport.h"
#include "tests/support/XTestLogCapture.h"

using namespace brivanta_test;

namespace
{
void setIP(unsigned char* field, std::initializer_list<unsigned char> ip)
{
    std::copy(ip.begin(), ip.end(), field);
}
} // namespace

TEST(BrivantaCPUMessage, ReplyCarriesTheCommandWithBit15AndTheRequestsWords)
{
    XBrivantaCPUCommandMessage request;
    request.XinitializeMessage(nullptr, nullptr, 0);
    request.XloadCommand(BRIVANTA_CPU_CMD_RECALL_PRESET, 12, 3);
    complete(request);
    EXPECT_EQ(frameOf(request), encodeFrame(header(C_ownMac, C_deviceMac), cpuPayload(49, 12, 3)));

    // The device's side: read the request, answer it.
    Bytes received = frameOf(request);
    XBrivantaCPUCommandMessage asked;
    ASSERT_TRUE(asked.XreadFrame(received.data(), (unsigned int) received.size()));
    unsigned short command = 0, preset = 0;
    ASSERT_TRUE(asked.XreadCommand(command, preset));
    const unsigned short sequence = XBrivantaCPUMessage::XgetCPUPayloadSequence(received.data(), 24);

    XBrivantaCPUCommandMessage reply;
    reply.XinitializeMessage(nullptr, nullptr, 0);
    reply.XloadCommand((XBrivantaCPUCommand) (command | XBrivantaCPUMessage::C_replyFlag), preset, sequence);
    std::memcpy(reply.sourceIDField, C_deviceMac.data(), 6);
    std::memcpy(reply.destinationIDField, C_ownMac.data(), 6);
    *reply.transportField = 1;
    reply.XupdateMessageLengthAndCRC();
    ASSERT_EQ(reply.bufferSize, 26u);
    EXPECT_EQ(frameOf(reply), encodeFrame(header(C_deviceMac, C_ownMac), cpuPayload(0x8031, 12, 3)));
}

TEST(BrivantaCPUMessage, FixedCommandDataIsLaidOutAsTheLayoutSays)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<XBrivantaCPUMessage>()> make;
        XBrivantaCPUCommand command;
        std::function<void(XBrivantaCPUMessage&)> fill;
        Bytes data;
        std::function<std::string(XBrivantaCPUMessage&)> readBack;
        std::string expectedReadBack;
    };
    auto p = [](XBrivantaCPUMessage& m, auto* tag) { return m.XgetPayload<std::remove_pointer_t<decltype(tag)>>(); };
    const Case cases[] = {
        { "action", [] { return std::make_unique<XBrivantaCPUActionMessage>(); }, BRIVANTA_CPU_CMD_FLASH_PANEL,
          [&](XBrivantaCPUMessage& m) { *p(m, (XBrivantaCPUActionPayload*) nullptr)->action = 1; }, { 1 },
          [&](XBrivantaCPUMessage& m) { return std::to_string(*p(m, (XBrivantaCPUActionPayload*) nullptr)->action); },
          "1" },
        { "password", [] { return std::make_unique<XBrivantaCPUPasswordMessage>(); }, BRIVANTA_CPU_CMD_SET_PASSWORD,
          [&](XBrivantaCPUMessage& m) {
              XBrivantaMessage::XwriteText(p(m, (XBrivantaCPUPasswordPayload*) nullptr)->password, 8, "pa55");
          },
          text("pa55", 8),
          [&](XBrivantaCPUMessage& m) {
              return XBrivantaMessage::XreadText(p(m, (XBrivantaCPUPasswordPayload*) nullptr)->password, 8).toStdString();
          },
          "pa55" },
        { "DNS server", [] { return std::make_unique<XBrivantaCPUDeviceDNSSetupMessage>(); }, BRIVANTA_CPU_CMD_SET_DNS,
          [&](XBrivantaCPUMessage& m) { setIP(p(m, (XBrivantaCPUDeviceDNSSetupPayload*) nullptr)->dnsServer, { 192, 168, 1, 1 }); },
          { 192, 168, 1, 1 },
          [&](XBrivantaCPUMessage& m) {
              return XUtility::XconvertIpAddressToString(p(m, (XBrivantaCPUDeviceDNSSetupPayload*) nullptr)->dnsServer).toStdString();
          },
          "192.168.1.1" },
        { "time zone", [] { return std::make_unique<XBrivantaCPUDeviceTimeZoneSetupMessage>(); },
          BRIVANTA_CPU_CMD_SET_TIME_ZONE,
          [&](XBrivantaCPUMessage& m) {
              auto* tz = p(m, (XBrivantaCPUDeviceTimeZoneSetupPayload*) nullptr);
              *tz->ntp = 1;
              XBrivantaMessage::XwriteText(tz->timeZone, 80, "Europe/Berlin");
          },
          Bytes { 1 } + text("Europe/Berlin", 80),
          [&](XBrivantaCPUMessage& m) {
              return XBrivantaMessage::XreadText(p(m, (XBrivantaCPUDeviceTimeZoneSetupPayload*) nullptr)->timeZone, 80)
                  .toStdString();
          },
          "Europe/Berlin" },
        { "Ethernet and Dante", [] { return std::make_unique<XBrivantaCPUEthernetInfoMessage>(); },
          BRIVANTA_CPU_CMD_SET_ETHERNET_INFO,
          [&](XBrivantaCPUMessage& m) {
              auto* e = p(m, (XBrivantaCPUEthernetInfoPayload*) nullptr);
              for (int i = 0; i < 3; ++i)
              {
                  setIP(e->ip[i], { 10, 0, (unsigned char) i, 5 });
                  setIP(e->gateway[i], { 10, 0, (unsigned char) i, 1 });
                  setIP(e->subnetMask[i], { 255, 255, 255, 0 });
                  *e->dhcp[i] = (unsigned char) (i == 1);
              }
          },
          Bytes { 10, 0, 0, 5, 10, 0, 0, 1, 255, 255, 255, 0, 0 } + Bytes { 10, 0, 1, 5, 10, 0, 1, 1, 255, 255, 255, 0, 1 }
              + Bytes { 10, 0, 2, 5, 10, 0, 2, 1, 255, 255, 255, 0, 0 },
          [&](XBrivantaCPUMessage& m) {
              return XUtility::XconvertIpAddressToString(p(m, (XBrivantaCPUEthernetInfoPayload*) nullptr)->gateway[2]).toStdString();
          },
          "10.0.2.1" },
        { "clock", [] { return std::make_unique<XBrivantaCPURTCMessage>(); }, BRIVANTA_CPU_CMD_SET_RTC,
          [&](XBrivantaCPUMessage& m) {
              XBrivantaMessage::XwriteText(p(m, (XBrivantaCPURTCPayload*) nullptr)->clockText, 19, "2026-12-13 09:07:02");
          },
          text("2026-12-13 09:07:02", 19),
          [&](XBrivantaCPUMessage& m) {
              return XBrivantaMessage::XreadText(p(m, (XBrivantaCPURTCPayload*) nullptr)->clockText, 19).toStdString();
          },
          "2026-12-13 09:07:02" },
        { "netlist information", [] { return std::make_unique<XBrivantaCPUNetlistInfoMessage>(); },
          BRIVANTA_CPU_CMD_WRITE_NETLIST_INFO,
          [&](XBrivantaCPUMessage& m) {
              auto* n = p(m, (XBrivantaCPUNetlistInfoPayload*) nullptr);
              XBrivantaMessage::XwriteUInt32(n->size, 0xFFFFFFFF);
              XBrivantaMessage::XwriteText(n->hash, 32, "0123456789abcdef0123456789abcdef");
          },
          be32(0xFFFFFFFF) + text("0123456789abcdef0123456789abcdef", 32),
          [&](XBrivantaCPUMessage& m) {
              return std::to_string(XBrivantaMessage::XreadUInt32(p(m, (XBrivantaCPUNetlistInfoPayload*) nullptr)->size));
          },
          "4294967295" },
        { "schematic information", [] { return std::make_unique<XBrivantaCPUSchematicInfoMessage>(); },
          BRIVANTA_CPU_CMD_WRITE_SCHEMATIC_INFO,
          [&](XBrivantaCPUMessage& m) {
              auto* n = p(m, (XBrivantaCPUSchematicInfoPayload*) nullptr);
              XBrivantaMessage::XwriteUInt32(n->size, 1300);
              XBrivantaMessage::XwriteText(n->hash, 32, "ffffffffffffffffffffffffffffffff");
          },
          be32(1300) + text("ffffffffffffffffffffffffffffffff", 32),
          [&](XBrivantaCPUMessage& m) {
              return XBrivantaMessage::XreadText(p(m, (XBrivantaCPUSchematicInfoPayload*) nullptr)->hash, 32).toStdString();
          },
          "ffffffffffffffffffffffffffffffff" },
        { "file information request", [] { return std::make_unique<XBrivantaCPUFileInfoReadMessage>(); },
          BRIVANTA_CPU_CMD_READ_FILE_INFO,
          [&](XBrivantaCPUMessage& m) {
              XBrivantaMessage::XwriteText(p(m, (XBrivantaCPUFileInfoReadPayload*) nullptr)->fileName, 120, "web/index.html");
          },
          text("web/index.html", 120),
          [&](XBrivantaCPUMessage& m) {
              return XBrivantaMessage::XreadText(p(m, (XBrivantaCPUFileInfoReadPayload*) nullptr)->fileName, 120).toStdString();
          },
          "web/index.html" },
        { "file information", [] { return std::make_unique<XBrivantaCPUFileInfoMessage>(); },
          (XBrivantaCPUCommand) 0x8043,
          [&](XBrivantaCPUMessage& m) {
              auto* f = p(m, (XBrivantaCPUFileInfoPayload*) nullptr);
              XBrivantaMessage::XwriteText(f->hash, 32, "d41d8cd98f00b204e9800998ecf8427e");
              XBrivantaMessage::XwriteUInt32(f->size, 70000);
          },
          text("d41d8cd98f00b204e9800998ecf8427e", 32) + be32(70000),
          [&](XBrivantaCPUMessage& m) {
              return std::to_string(XBrivantaMessage::XreadUInt32(p(m, (XBrivantaCPUFileInfoPayload*) nullptr)->size));
          },
          "70000" },
        { "file load begin", [] { return std::make_unique<XBrivantaCPUFileLoadBeginMessage>(); },
          BRIVANTA_CPU_CMD_FILE_LOAD_BEGIN,
          [&](XBrivantaCPUMessage& m) {
              auto* f = p(m, (XBrivantaCPUFileLoadBeginPayload*) nullptr);
              XBrivantaMessage::XwriteText(f->fileName, 120, "logo.png");
              XBrivantaMessage::XwriteText(f->hash, 32, "00112233445566778899aabbccddeeff");
              XBrivantaMessage::XwriteUInt32(f->totalSize, 5000);
          },
          text("logo.png", 120) + text("00112233445566778899aabbccddeeff", 32) + be32(5000),
          [&](XBrivantaCPUMessage& m) {
              return std::to_string(XBrivantaMessage::XreadUInt32(p(m, (XBrivantaCPUFileLoadBeginPayload*) nullptr)->totalSize));
          },
          "5000" },
        { "load begin", [] { return std::make_unique<XBrivantaCPULoadBeginMessage>(); }, BRIVANTA_CPU_CMD_NETLIST_LOAD_BEGIN,
          [&](XBrivantaCPUMessage& m) {
              static_cast<XBrivantaCPULoadBeginMessage&>(m).XloadLoadType(0);
          },
          { 0 },
          [&](XBrivantaCPUMessage& m) { return std::to_string(*p(m, (XBrivantaCPULoadBeginPayload*) nullptr)->loadType); },
          "0" },
        { "preset enable mask", [] { return std::make_unique<XBrivantaCPUPresetEnableMaskMessage>(); },
          BRIVANTA_CPU_CMD_PRESET_ENABLE_MASK,
          [&](XBrivantaCPUMessage& m) {
              auto* e = p(m, (XBrivantaCPUPresetEnableMaskPayload*) nullptr);
              for (int n = 0; n < 70; ++n)
                  e->mask[n] = n % 3 == 0 ? 0 : 0xFF;
          },
          [] {
              Bytes mask;
              for (int n = 0; n < 70; ++n)
                  mask.push_back(n % 3 == 0 ? 0 : 0xFF);
              return mask;
          }(),
          [&](XBrivantaCPUMessage& m) { return std::to_string(p(m, (XBrivantaCPUPresetEnableMaskPayload*) nullptr)->mask[69]); },
          "0" },
        { "short device information", [] { return std::make_unique<XBrivantaCPUShortDeviceInfoMessage>(); },
          (XBrivantaCPUCommand) 0x800E,
          [&](XBrivantaCPUMessage& m) { *p(m, (XBrivantaCPUShortDeviceInfoPayload*) nullptr)->fields[5] = 9; },
          Bytes(47, 0) + Bytes { 9 } + Bytes(80, 0),
          [&](XBrivantaCPUMessage& m) {
              return std::to_string(p(m, (XBrivantaCPUShortDeviceInfoPayload*) nullptr)->fields[2][0]);
          },
          "0" },
    };
    for (const auto& c : cases)
    {
        auto m = c.make();
        m->XinitializeMessage(nullptr, nullptr, 0);
        EXPECT_EQ(m->XcalculateMaxMessageLength(), 26 + c.data.size()) << c.name;
        m->XloadCommand(c.command, 0, 0);
        c.fill(*m);
        complete(*m);
        const Bytes expected = encodeFrame(header(C_ownMac, C_deviceMac), cpuPayload((unsigned) c.command, 0, 0, c.data));
        EXPECT_EQ(frameOf(*m), expected) << c.name;
        EXPECT_EQ(m->bufferSize, expected.size()) << c.name;

        Bytes received = expected;
        auto reader = c.make();
        ASSERT_TRUE(reader->XreadFrame(received.data(), (unsigned int) received.size())) << c.name;
        EXPECT_EQ(c.readBack(*reader), c.expectedReadBack) << c.name;

        // The same frame without its last command-data byte is refused by the class.
        Bytes shorter = encodeFrame(header(C_ownMac, C_deviceMac),
                                    cpuPayload((unsigned) c.command, 0, 0, Bytes(c.data.begin(), c.data.end() - 1)));
        EXPECT_FALSE(c.make()->XreadFrame(shorter.data(), (unsigned int) shorter.size())) << c.name;
    }
}

TEST(BrivantaCPUMessage, DeviceNameIsCutToItsFieldWithoutTerminator)
{
    const juce::String longName = "A name of forty characters, more or les";
    ASSERT_EQ(longName.length() + 1, 40);
    for (const auto& name : { longName + "s", juce::String("Foyer") })
    {
        XBrivantaCPUDeviceNameMessage m;
        m.XinitializeMessage(nullptr, nullptr, 0);
        m.XloadCommand(BRIVANTA_CPU_CMD_SET_DEVICE_NAME, 0, 0);
        auto* field = m.XgetPayload<XBrivantaCPUDeviceNamePayload>()->deviceName;
        std::memset(field, 0xEE, 33);
        XBrivantaMessage::XwriteText(field, XBrivantaCPUDeviceNamePayload::C_nameBytes, name);
        const std::string utf8 = name.toStdString();
        EXPECT_EQ(Bytes(field, field + 32), text(utf8.substr(0, 32), 32));
        EXPECT_EQ(field[32], 0xEE) << "nothing is written behind the field";
        EXPECT_EQ(XBrivantaMessage::XreadText(field, 32), name.substring(0, 32));
    }
}

// ---------------------------------------------------------------- device information

namespace
{
void fillSampleDevice(XBrivantaDeviceID& d)
{
    const unsigned char deviceMac[6] = { 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E };
    std::memcpy(d.mac, deviceMac, 6);
    d.deviceID = XDeviceID::XdeviceIDFromMac(d.mac);
    d.analogID = 3;
    d.analogVersion = 4;
    d.modelName = "BRV-8800 Processor";
    d.version = "2.4.17";
    d.devicePassword = "opensesame"; // cut to 8
    const unsigned char ip[4] = { 192, 168, 10, 20 }, gw[4] = { 192, 168, 10, 1 }, mask[4] = { 255, 255, 255, 0 };
    d.XsetDeviceIP(ip);
    std::memcpy(d.gateway, gw, 4);
    d.XsetDeviceSubnetMask(mask);
    d.name = "Main Hall";
    d.dhcp = 0;
    d.lastRecalledPreset = 7;
    d.uninitialised = 1;
    d.bootID = 0x1234;
    d.panelID = 5;
    d.panelVersion = 6;
    d.extraByte1 = 0xFF;
    d.extraByte2 = 1;
    const unsigned char dip[4] = { 169, 254, 1, 2 }, dgw[4] = { 169, 254, 1, 1 }, dmask[4] = { 255, 255, 0, 0 };
    std::memcpy(d.dante[0].ip, dip, 4);
    std::memcpy(d.dante[0].gateway, dgw, 4);
    std::memcpy(d.dante[0].subnetMask, dmask, 4);
    d.dante[0].dhcp = 1;
    d.dante[1].dhcp = 0;
    d.consoleApplication = 0x0102; // low byte only
    d.firmwareUpgrade = false;
}

// The record of sampleDevice(), byte by byte from the layout.
Bytes sampleRecord()
{
    Bytes r = Bytes { 3, 4 } + text("BRV-8800 Processor", 32) + text("2.4.17", 16) + text("opensesame", 8);
    r = r + Bytes(56, 0) + mac({ 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E });
    r = r + Bytes { 192, 168, 10, 20, 192, 168, 10, 1, 255, 255, 255, 0 } + text("Main Hall", 32);
    r = r + Bytes { 0, 7, 1 } + be16(0x1234) + Bytes { 5, 6, 0xFF, 1 };
    r = r + Bytes { 169, 254, 1, 2, 169, 254, 1, 1, 255, 255, 0, 0, 1 } + Bytes(12, 0) + Bytes { 0 };
    r = r + Bytes { 0x02, 0xFF };
    r.resize(1024, 0);
    return r;
}
} // namespace

TEST(BrivantaCPUMessage, DeviceInformationRecordIsLaidOutAndReadBack)
{
    XBrivantaDeviceID device;
    fillSampleDevice(device);
    const Bytes deviceMac(device.mac, device.mac + 6);
    XBrivantaCPUDeviceInfoMessage m;
    m.XinitializeMessage(nullptr, nullptr, 0);
    m.XloadCommand((XBrivantaCPUCommand) 0x800E, 0, 0);
    std::memset(m.XgetPayload<XBrivantaCPUDeviceInfoPayload>()->record, 0xEE, 1024);
    m.XloadDeviceInfo(&device);
    std::memcpy(m.sourceIDField, device.mac, 6);
    std::memset(m.destinationIDField, 0xFF, 6);
    *m.transportField = XBrivantaMessage::C_transportUDP;
    m.XupdateMessageLengthAndCRC();
    ASSERT_EQ(sampleRecord().size(), 1024u);
    Header h = header(deviceMac, Bytes(6, 0xFF));
    h.transport = 2;
    const Bytes expected = encodeFrame(h, cpuPayload(0x800E, 0, 0, sampleRecord()));
    EXPECT_EQ(frameOf(m), expected);

    Bytes received = expected;
    XBrivantaCPUDeviceInfoMessage r;
    ASSERT_TRUE(r.XreadFrame(received.data(), (unsigned int) received.size()));
    XBrivantaDeviceID read;
    ASSERT_TRUE(r.XreadDeviceInfo(&read));
    EXPECT_EQ(read.deviceID, 0x001A2B3C4D5Eull);
    EXPECT_EQ(read.deviceID, XBrivantaMessage::XgetDeviceID(received.data(), 1048)) << "the record matches its sender";
    EXPECT_EQ(read.name, "Main Hall");
    EXPECT_EQ(read.modelName, "BRV-8800 Processor");
    EXPECT_EQ(read.version, "2.4.17");
    EXPECT_EQ(read.devicePassword, "opensesa");
    EXPECT_EQ(read.ipText, "192.168.10.20");
    EXPECT_EQ(read.broadcastText, "192.168.10.255");
    EXPECT_EQ(XUtility::XconvertIpAddressToString(read.gateway), "192.168.10.1");
    EXPECT_EQ(read.dhcp, 0);
    EXPECT_EQ(read.bootID, 0x1234);
    EXPECT_EQ(read.lastRecalledPreset, 7);
    EXPECT_EQ(read.uninitialised, 1);
    EXPECT_EQ(read.consoleApplication, 2);
    EXPECT_FALSE(read.firmwareUpgrade);
    XBrivantaDeviceID expectedRead;
    fillSampleDevice(expectedRead);
    expectedRead.devicePassword = "opensesa";
    expectedRead.consoleApplication = 2;
    EXPECT_TRUE(read.XisTheSameID(&expectedRead));

    // The firmware-upgrade byte: 1 is set, anything else clear.
    for (auto [flag, set] : { std::pair<unsigned char, bool> { 0xFF, false }, { 1, true }, { 0, false }, { 2, false } })
    {
        Bytes record = sampleRecord();
        record[200] = flag;
        Bytes frame = encodeFrame(h, cpuPayload(0x800E, 0, 0, record));
        XBrivantaCPUDeviceInfoMessage fr;
        ASSERT_TRUE(fr.XreadFrame(frame.data(), (unsigned int) frame.size()));
        XBrivantaDeviceID d;
        ASSERT_TRUE(fr.XreadDeviceInfo(&d));
        EXPECT_EQ(d.firmwareUpgrade, set) << (int) flag;
    }
}

TEST(BrivantaCPUMessage, DeviceInformationOfAnotherDeviceOrTooShortIsNotUsed)
{
    XTestLogCapture log;
    Header h = header(C_deviceMac, Bytes(6, 0xFF));
    // A record that names another device than its sender: the receiver sees the difference.
    Bytes foreign = encodeFrame(h, cpuPayload(0x800E, 0, 0, sampleRecord()));
    XBrivantaCPUDeviceInfoMessage m;
    ASSERT_TRUE(m.XreadFrame(foreign.data(), (unsigned int) foreign.size()));
    XBrivantaDeviceID d;
    ASSERT_TRUE(m.XreadDeviceInfo(&d));
    EXPECT_NE(d.deviceID, XBrivantaMessage::XgetDeviceID(foreign.data(), 1048));

    // A record shorter than 1024 bytes is refused by the reader of the frame...
    const Bytes full = sampleRecord();
    Bytes shortRecord = encodeFrame(h, cpuPayload(0x800E, 0, 0, Bytes(full.begin(), full.begin() + 201)));
    XBrivantaCPUDeviceInfoMessage s;
    EXPECT_FALSE(s.XreadFrame(shortRecord.data(), (unsigned int) shortRecord.size()));
    // ...and by the record reader of a reply that the transport wrote into the message's own buffer.
    XBrivantaCPUDeviceInfoMessage reply;
    reply.XinitializeMessage(nullptr, nullptr, 0);
    std::memcpy(reply.buffer, shortRecord.data(), shortRecord.size());
    XBrivantaDeviceID untouched;
    untouched.name = "kept";
    EXPECT_FALSE(reply.XreadDeviceInfo(&untouched));
    EXPECT_EQ(untouched.name, "kept");
    EXPECT_EQ(log.count("XBrivantaCPUDeviceInfoMessage->XreadDeviceInfo: Payload of 207 bytes shorter than its 1030"), 1);
}

TEST(BrivantaCPUMessage, DnsNtpAndTimeZoneRecordIsRead)
{
    Bytes record = Bytes { 1 } + text("America/New_York", 80) + Bytes { 8, 8, 4, 4 };
    record = record + text("ntp.example.net", 33) + text("pool.ntp.example", 33) + text("backup.example", 33);
    record = record + Bytes { 'A', 'B', 'C', 'D', 'E', 'F' } + text("second", 33);
    record.resize(1024, 0);
    for (auto [flag, on] : { std::pair<unsigned char, bool> { 1, true }, { 0, false }, { 2, false } })
    {
        record[0] = flag;
        Bytes frame = encodeFrame(header(C_deviceMac, C_ownMac), cpuPayload(0x804F, 0, 0, record));
        XBrivantaCPUDeviceMiradoInfoMessage m;
        ASSERT_TRUE(m.XreadFrame(frame.data(), (unsigned int) frame.size()));
        bool ntp = !on;
        juce::String zone;
        unsigned char dns[4] = {};
        juce::StringArray texts;
        ASSERT_TRUE(m.XreadMiradoInfo(ntp, zone, dns, texts));
        EXPECT_EQ(ntp, on);
        EXPECT_EQ(zone, "America/New_York");
        EXPECT_EQ(XUtility::XconvertIpAddressToString(dns), "8.8.4.4");
        ASSERT_EQ(texts.size(), 6);
        EXPECT_EQ(texts[0], "ntp.example.net");
        EXPECT_EQ(texts[1], "pool.ntp.example");
        EXPECT_EQ(texts[2], "backup.example");
        EXPECT_EQ(texts[3], "ABCDEFsecond") << "the 6-byte field runs into the next text";
        EXPECT_EQ(texts[4], "second");
    }
}

// ---------------------------------------------------------------- preset information

TEST(BrivantaCPUMessage, MultiPresetRequestAsksForTenPresetsAndStopsAt69)
{
    XBrivantaCPUPresetInfoMultiRequestMessage m;
    m.XinitializeMessage(nullptr, nullptr, 0);
    EXPECT_EQ(m.XcalculateMessageLength(), 78);
    m.XloadMultiCommand(BRIVANTA_CPU_CMD_PRESET_INFO, 60);
    complete(m);
    Bytes slots;
    for (int k = 0; k < 10; ++k)
        slots = slots + cpuPayload(15, 60 + k, 0);
    EXPECT_EQ(frameOf(m), encodeFrame(header(C_ownMac, C_deviceMac), slots));

    // From 65 only slots 0 to 4 are written; 5 to 9 keep what they held.
    for (int k = 0; k < 10; ++k)
        XBrivantaMessage::XwriteUInt16(m.XgetSlot(k)->presetNumber, 99);
    m.XloadMultiCommand(BRIVANTA_CPU_CMD_PRESET_INFO, 65);
    EXPECT_EQ(m.XcalculateMessageLength(), 78);
    std::vector<unsigned> presets;
    for (int k = 0; k < 10; ++k)
        presets.push_back(XBrivantaMessage::XreadUInt16(m.XgetSlot(k)->presetNumber));
    EXPECT_EQ(m.XgetSlot(10), nullptr);
    EXPECT_EQ(presets, (std::vector<unsigned> { 65, 66, 67, 68, 69, 99, 99, 99, 99, 99 }));
}

TEST(BrivantaCPUMessage, MultiPresetResponsesFillSeventyEntries)
{
    unsigned char status[70] = {};
    juce::String first[70], hashes[70];
    for (unsigned short firstPreset = 0; firstPreset < 70; firstPreset = (unsigned short) (firstPreset + 10))
    {
        XBrivantaCPUPresetInfoMultiResponseMessage reply;
        reply.XinitializeMessage(nullptr, nullptr, 0);
        EXPECT_EQ(reply.XcalculateMessageLength(), 728);
        Bytes slots;
        for (int k = 0; k < 10; ++k)
        {
            const int preset = firstPreset + k;
            const bool empty = preset % 4 == 1;
            // The slots' own preset numbers are not compared with first + k.
            slots = slots + cpuPayload(0x800F, 200, 0, Bytes { (unsigned char) (empty ? 0xFF : 0) }
                                                          + text("P" + std::to_string(preset), 32)
                                                          + text(empty ? "" : "hash" + std::to_string(preset), 32));
        }
        const Bytes frame = encodeFrame(header(C_deviceMac, C_ownMac), slots);
        ASSERT_EQ(frame.size(), 730u);
        // The transport writes the answer into the reply's own buffer.
        ASSERT_EQ(reply.bufferSize, 730u);
        std::memcpy(reply.buffer, frame.data(), frame.size());
        ASSERT_TRUE(reply.XvalidateMessageCRC());
        ASSERT_TRUE(reply.XreadPresetInfo(firstPreset, status, first, hashes));
    }
    for (int preset = 0; preset < 70; ++preset)
    {
        const bool empty = preset % 4 == 1;
        EXPECT_EQ(status[preset], empty ? 0xFF : 0) << preset;
        EXPECT_EQ(first[preset], "P" + juce::String(preset));
        EXPECT_EQ(hashes[preset], empty ? juce::String() : "hash" + juce::String(preset));
    }
}

TEST(BrivantaCPUMessage, MultiPresetResponseShorterThanTenSlotsIsRefused)
{
    XTestLogCapture log;
    Bytes slots;
    for (int k = 0; k < 9; ++k)
        slots = slots + cpuPayload(0x800F, k, 0, Bytes(65, 0));
    Bytes frame = encodeFrame(header(C_deviceMac, C_ownMac), slots);
    XBrivantaCPUPresetInfoMultiResponseMessage m;
    EXPECT_FALSE(m.XreadFrame(frame.data(), (unsigned int) frame.size()));

    XBrivantaCPUPresetInfoMultiResponseMessage reply;
    reply.XinitializeMessage(nullptr, nullptr, 0);
    std::memcpy(reply.buffer, frame.data(), frame.size());
    unsigned char status[10] = { 7, 7, 7, 7, 7, 7, 7, 7, 7, 7 };
    juce::String first[10], hashes[10];
    EXPECT_FALSE(reply.XreadPresetInfo(0, status, first, hashes));
    EXPECT_EQ(status[0], 7) << "nothing is read from a short answer";
    EXPECT_EQ(log.count("shorter than its ten slots of 71"), 2);
}

// ---------------------------------------------------------------- segmented transfers

TEST(BrivantaCPUSegments, SegmentArithmeticOfEveryDataClass)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<XBrivantaCPUDataLoadMessage>()> make;
        unsigned short segmentSize;
        juce::uint32 fullSize;
        unsigned count;
        unsigned firstLength;
        unsigned lastLength;
    };
    const Case cases[] = {
        { "netlist 4096", [] { return std::make_unique<XBrivantaCPUNetlistLoadMessage>(); }, 1024, 4096, 4, 1024, 1024 },
        { "netlist 4097", [] { return std::make_unique<XBrivantaCPUNetlistLoadMessage>(); }, 1024, 4097, 5, 1024, 1 },
        { "schematic 1300", [] { return std::make_unique<XBrivantaCPUSchematicLoadMessage>(); }, 512, 1300, 3, 512, 276 },
        { "firmware 511", [] { return std::make_unique<XBrivantaCPUFirmwareLoadMessage>(); }, 512, 511, 1, 511, 511 },
        { "zip firmware", [] { return std::make_unique<XBrivantaCPUZipFirmwareLoadMessage>(); }, 4096, 10000, 3, 4096, 1808 },
        { "preset", [] { return std::make_unique<XBrivantaCPUPresetLoadMessage>(); }, 512, 512, 1, 512, 512 },
        { "mini panel", [] { return std::make_unique<XBrivantaCPUPanelMiniLoadMessage>(); }, 1024, 2000, 2, 1024, 976 },
        { "3rd-party", [] { return std::make_unique<XBrivantaCPU3rdPartyConfigLoadMessage>(); }, 512, 1025, 3, 512, 1 },
        { "file", [] { return std::make_unique<XBrivantaCPUFileLoadMessage>(); }, 4096, 4096, 1, 4096, 4096 },
        { "empty", [] { return std::make_unique<XBrivantaCPUFileLoadMessage>(); }, 4096, 0, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        auto m = c.make();
        EXPECT_EQ(m->XgetPayload<XBrivantaCPUDataLoadPayload>()->segmentSize, c.segmentSize) << c.name;
        EXPECT_EQ(m->XcalculateMaxMessageLength(), c.segmentSize + 26) << c.name;
        m->XsetupFullMessageSize(c.fullSize);
        EXPECT_EQ(m->XgetSegmentCount(), c.count) << c.name;
        EXPECT_EQ(m->XgetSegmentLength(0), c.firstLength) << c.name;
        if (c.count > 0)
            EXPECT_EQ(m->XgetSegmentLength(c.count - 1), c.lastLength) << c.name;
        EXPECT_EQ(m->XgetSegmentLength(c.count), 0) << c.name;
    }
}

TEST(BrivantaCPUSegments, LoadingASchematicSendsEverySegmentAndTheDeviceReassemblesIt)
{
    const Bytes block = randomBytes(1300, 11);
    XBrivantaCPUSchematicLoadMessage sender;
    sender.XinitializeMessage(nullptr, nullptr, 0);
    sender.XsetupFullMessageSize((juce::uint32) block.size());
    Bytes assembled;
    unsigned short expectedSequence = 0;
    for (unsigned int i = 0; i < sender.XgetSegmentCount(); ++i)
    {
        sender.XloadCommand(BRIVANTA_CPU_CMD_SCHEMATIC_LOAD_DATA, 0, 0);
        ASSERT_TRUE(sender.XloadDataSegment(i, block.data(), (unsigned int) block.size()));
        complete(sender);
        const size_t offset = i * 512, length = std::min<size_t>(512, block.size() - offset);
        const Bytes expected = encodeFrame(header(C_ownMac, C_deviceMac),
                                           cpuPayload(30, 0, i, Bytes(block.begin() + (long) offset,
                                                                      block.begin() + (long) (offset + length))));
        Bytes received = frameOf(sender);
        ASSERT_EQ(received, expected) << "segment " << i;

        // The device's side reads any data class's segment.
        XBrivantaCPUDataLoadMessage segment;
        ASSERT_TRUE(segment.XreadFrame(received.data(), (unsigned int) received.size()));
        ASSERT_EQ(XBrivantaCPUMessage::XgetCPUPayloadSequence(received.data(), (unsigned short) (received.size() - 2)),
                  expectedSequence++);
        unsigned char* data = nullptr;
        const unsigned short size = segment.XgetDataSegmentSizeAndBufferFromMessage(&data);
        ASSERT_EQ(size, length);
        assembled.insert(assembled.end(), data, data + size);
    }
    EXPECT_EQ(expectedSequence, 3);
    EXPECT_EQ(assembled, block);
}

TEST(BrivantaCPUSegments, ReadingANetlistTakesEachReplyIntoTheBlock)
{
    const Bytes device = randomBytes(4096 + 100, 12);
    XBrivantaCPUNetlistLoadMessage reply;
    reply.XinitializeMessage(nullptr, nullptr, 0);
    reply.XsetupFullMessageSize((juce::uint32) device.size());
    Bytes block(device.size(), 0);
    for (unsigned short i = 0; i < reply.XgetSegmentCount(); ++i)
    {
        // A buffer of exactly the size that this segment's reply has.
        reply.XsetupCurrentDataSize(reply.XgetSegmentLength(i));
        reply.XregenerateMessageBufferFromMessageLength();
        const size_t offset = i * 1024u, length = reply.XgetSegmentLength(i);
        const Bytes answer = encodeFrame(header(C_deviceMac, C_ownMac),
                                         cpuPayload(0x8015, 0, i, Bytes(device.begin() + (long) offset,
                                                                        device.begin() + (long) (offset + length))));
        ASSERT_EQ(reply.bufferSize, answer.size());
        std::memcpy(reply.buffer, answer.data(), answer.size());
        ASSERT_TRUE(reply.XvalidateMessageCRC());
        ASSERT_TRUE(reply.XreadDataSegment(i, block.data(), (unsigned int) block.size())) << i;
        EXPECT_EQ(reply.XgetPayload<XBrivantaCPUDataLoadPayload>()->currentDataSize, length);
    }
    EXPECT_EQ(block, device);

    // A full segment reply has L = 1048 and carries 1024 bytes.
    const Bytes full = encodeFrame(header(C_deviceMac, C_ownMac), cpuPayload(0x8015, 0, 0, Bytes(1024, 0x11)));
    Bytes received = full;
    XBrivantaCPUNetlistLoadMessage segment;
    ASSERT_TRUE(segment.XreadFrame(received.data(), (unsigned int) received.size()));
    EXPECT_EQ(XBrivantaMessage::XreadUInt16(segment.lengthField), 1048);
    unsigned char* data = nullptr;
    EXPECT_EQ(segment.XgetDataSegmentSizeAndBufferFromMessage(&data), 1024);
}

TEST(BrivantaCPUSegments, SegmentsThatDoNotMatchAreRefused)
{
    XTestLogCapture log;
    const Bytes schematic = randomBytes(1300, 13);
    auto answer = [&](unsigned sequence, size_t length) {
        return encodeFrame(header(C_deviceMac, C_ownMac), cpuPayload(0x801D, 0, sequence, Bytes(length, 0x42)));
    };
    struct Case
    {
        const char* name;
        Bytes frame;
        unsigned short expected;
        unsigned int blockSize;
        const char* line;
    };
    const Case cases[] = {
        { "another segment", answer(3, 512), 2, 1300, "Segment 3 received, expected 2" },
        { "last segment too long", answer(2, 300), 2, 1300, "Segment 2 carries 300 bytes, expected 276" },
        { "last segment too short", answer(2, 275), 2, 1300, "Segment 2 carries 275 bytes, expected 276" },
        { "segment beyond the block", answer(3, 512), 3, 1300, "Segment 3 beyond the block of 1300 bytes" },
        { "block too small", answer(2, 276), 2, 1200, "Segment 2 does not fit the block of 1200 bytes" },
        { "empty segment", answer(0, 0), 0, 1300, "Segment 0 carries 0 bytes, expected 512" },
    };
    for (const auto& c : cases)
    {
        XBrivantaCPUSchematicLoadMessage reply;
        reply.XinitializeMessage(nullptr, nullptr, 0);
        reply.XsetupFullMessageSize(1300);
        ASSERT_LE(c.frame.size(), reply.bufferSize) << c.name;
        std::memcpy(reply.buffer, c.frame.data(), c.frame.size());
        Bytes block(c.blockSize, 0);
        EXPECT_FALSE(reply.XreadDataSegment(c.expected, block.data(), c.blockSize)) << c.name;
        EXPECT_EQ(block, Bytes(c.blockSize, 0)) << c.name << ": nothing copied";
        EXPECT_EQ(log.count(c.line), 1) << c.name;
    }

    // A length field that claims more than the buffer holds.
    XBrivantaCPUSchematicLoadMessage lying;
    lying.XinitializeMessage(nullptr, nullptr, 0);
    lying.XsetupFullMessageSize(1300);
    const Bytes frame = answer(0, 512);
    std::memcpy(lying.buffer, frame.data(), frame.size());
    XBrivantaMessage::XwriteUInt16(lying.lengthField, 2000);
    Bytes block(1300, 0);
    EXPECT_FALSE(lying.XreadDataSegment(0, block.data(), 1300));
    unsigned char* data = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(lying.XgetDataSegmentSizeAndBufferFromMessage(&data), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(log.count("Message length 2000 does not fit the buffer of 538 bytes"), 2);
    // ...or less than the CPU header.
    XBrivantaMessage::XwriteUInt16(lying.lengthField, 21);
    EXPECT_EQ(lying.XgetDataSegmentSizeAndBufferFromMessage(&data), 0);
    EXPECT_EQ(log.count("Payload of 3 bytes shorter than its header"), 1);

    // A received segment longer than the class's segment size.
    Bytes tooLong = encodeFrame(header(C_deviceMac, C_ownMac), cpuPayload(0x801E, 0, 0, Bytes(513, 1)));
    XBrivantaCPUSchematicLoadMessage schematicSegment;
    EXPECT_FALSE(schematicSegment.XreadFrame(tooLong.data(), (unsigned int) tooLong.size()));
    EXPECT_EQ(log.count("Segment of 513 bytes longer than 512"), 1);
}

TEST(BrivantaCPUSegments, LoadingRefusesAnEmptyBlockAndSegmentsBeyondIt)
{
    XTestLogCapture log;
    const Bytes block = randomBytes(1000, 14);
    XBrivantaCPUPresetLoadMessage m;
    m.XinitializeMessage(nullptr, nullptr, 0);
    m.XloadCommand(BRIVANTA_CPU_CMD_PRESET_LOAD_DATA, 12, 0);
    EXPECT_FALSE(m.XloadDataSegment(0, block.data(), 1000));
    m.XsetupFullMessageSize(1000);
    EXPECT_FALSE(m.XloadDataSegment(2, block.data(), 1000));
    EXPECT_FALSE(m.XloadDataSegment(0, block.data(), 999));
    EXPECT_TRUE(m.XloadDataSegment(1, block.data(), 1000));
    EXPECT_EQ(m.XcalculateMessageLength(), 18 + 6 + 488);
    complete(m);
    EXPECT_EQ(frameOf(m), encodeFrame(header(C_ownMac, C_deviceMac),
                                      cpuPayload(46, 12, 1, Bytes(block.begin() + 512, block.end()))));
    EXPECT_EQ(log.count("XBrivantaCPUDataLoadMessage->XloadDataSegment: Empty block. Command aborted!"), 1);
    EXPECT_EQ(log.count("XBrivantaCPUDataLoadMessage->XloadDataSegment: Segment 2 beyond the block. Command aborted!"), 1);
    EXPECT_EQ(log.count("Full size 1000 larger than the block of 999"), 1);
}

// ---------------------------------------------------------------- missing payloads

TEST(BrivantaCPUMessage, OperationsWithoutTheirPayloadLogAndChangeNothing)
{
    XTestLogCapture log;
    XBrivantaCPUMessage bare;
    bare.XinitializeMessage(nullptr, nullptr, 0);
    EXPECT_EQ(bare.bufferSize, 20u);
    bare.XloadCommand(BRIVANTA_CPU_CMD_RUN_NETLIST, 0, 0);
    bare.XloadPayloadNubmer(3);
    unsigned short command = 7, preset = 7;
    EXPECT_FALSE(bare.XreadCommand(command, preset));
    EXPECT_EQ(command, 7);
    EXPECT_EQ(bufferOf(bare, 20), Bytes(17, 0) + Bytes({ 1, 0, 0 }));
    EXPECT_EQ(log.count("XBrivantaCPUMessage->XloadCommand: Null payload. Command aborted!"), 1);
    EXPECT_EQ(log.count("XBrivantaCPUMessage->XloadPayloadNubmer: Null payload. Command aborted!"), 1);
    EXPECT_EQ(log.count("XBrivantaCPUMessage->XreadCommand: Null payload. Command aborted!"), 1);

    XBrivantaCPUNetlistLoadMessage data;
    data.payload.reset();
    data.XsetupFullMessageSize(10);
    data.XsetupCurrentDataSize(10);
    EXPECT_EQ(data.XgetDataSegmentSizeAndBufferFromMessage(nullptr), 0);
    EXPECT_EQ(log.count("XBrivantaCPUDataLoadMessage->XsetupFullMessageSize: Null payload. Command aborted!"), 1);
    EXPECT_EQ(log.count("XBrivantaCPUDataLoadMessage->XgetDataSegmentSizeAndBufferFromMessage: Null payload. Command aborted!"), 1);

    XBrivantaCPULoadBeginMessage begin;
    begin.payload = std::make_unique<XBrivantaCPUPayload>();
    begin.XinitializeMessage(nullptr, nullptr, 0);
    begin.XloadLoadType(0);
    EXPECT_EQ(log.count("XBrivantaCPUNetlistLoadMessage->XloadLoadType: Null payload. Command aborted!"), 1);

    XBrivantaCPUPCDataLoadMessage pc;
    EXPECT_FALSE(pc.XloadData("x", "abc", 3)) << "no buffer laid out";
    pc.XinitializeMessage(nullptr, nullptr, 0);
    EXPECT_EQ(pc.buffer, nullptr);
    EXPECT_EQ(log.count("XBrivatnaMessage->XinitializeMessage: Message cannot create buffer for Extended message."), 1);
    Bytes tooSmall(64, 0);
    pc.XinitializeMessage(nullptr, tooSmall.data(), (unsigned int) tooSmall.size());
    EXPECT_FALSE(pc.XloadData("x", "abc", 3)) << "62 bytes plus the data do not fit 64";
    EXPECT_TRUE(pc.XloadData("x", "ab", 2));
    EXPECT_EQ(log.count("XBrivantaCPUPCDataLoadMessage->XloadData: Data of 3 bytes does not fit the buffer"), 1);
}
