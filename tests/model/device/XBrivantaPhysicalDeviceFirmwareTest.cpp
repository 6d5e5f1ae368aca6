// Firmware upgrade and recovery of the family devices against real family proxies whose pooled
// commands are recorded (command 23 for the network, 24 for USB, each carrying the image), with
// firmware files written here from their published layouts: Brivanta images with their ASCII
// trailer, Kaltor CPU packages (a zip holding a CRC-32 and length headed image) and recovery files
// (CRC-32, boot ID, one block).
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "ids/XBrivantaDeviceID.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "proxy/XPanelDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/proxy/XKaltorDSPTestSupport.h"
#include "tests/support/XRecordingProxy.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
juce::String text(int entry) { return XLiteral::XgetText(entry, 0); }

/** A recovery file of the one-block layout: CRC-32 of what follows, boot ID, the block. */
std::string recoveryFile(unsigned char high, unsigned char low, size_t size = 512)
{
    std::string rest { (char) high, (char) low };
    for (size_t i = 0; i < size; ++i)
        rest += (char) (i * 13 + 5);
    return dsp_test::bigEndian32(dsp_test::crc32(rest)) + rest;
}

/** A family proxy of class P with a record, a definition of the boot ID and the online flag. */
template <class P, class R = XKaltorDeviceID>
struct Family
{
    explicit Family(unsigned short bootID, bool online = true, R* record = new R()) : proxy(record)
    {
        definition.bootID = bootID;
        proxy.XsetDeviceDefinitionCache(&definition);
        proxy.XsetProxyOnlineStatus(online);
    }
    ~Family()
    {
        XProxyProcessorPool::XdeleteInstance(); // the pooled threads are done with the proxy
        proxy.XsetDeviceDefinitionCache(nullptr);
    }
    XKaltorDeviceDefinition definition;
    Recording<P> proxy;
};

class FamilyFirmware : public ::testing::Test
{
protected:
    void SetUp() override { XLiteral::C_CurrentLanguage = 0; }
    void TearDown() override { XProxyProcessorPool::XdeleteInstance(); }

    juce::File put(const juce::String& name, const std::string& bytes)
    {
        auto file = app.file(name);
        file.replaceWithData(bytes.data(), bytes.size());
        return file;
    }
    /** A Kaltor CPU package for the boot ID. */
    juce::File cpuPackage(const juce::String& name, unsigned short bootID)
    {
        return put(name, dsp_test::zipOf({ { "image.bin", dsp_test::kaltorImage(bootID, 300) }, { "notes.txt", "x" } }));
    }
    /** The command a pooled thread ran, which must carry the device's image. */
    template <class P>
    void expectSent(Recording<P>& proxy, XBrivantaPhysicalDevice& device, int command, const char* what)
    {
        const auto ran = proxy.next();
        EXPECT_EQ(ran.number, command) << what;
        ASSERT_EQ(ran.values.size(), 1) << what;
        EXPECT_EQ(ran.values[0].getObject(), device.firmware.get()) << what;
        EXPECT_NE(device.firmware, nullptr) << what;
    }

    XTestAppFolder app;
};
} // namespace

TEST_F(FamilyFirmware, BrivantaUpgradeNeedsAnOnlineDeviceAndChecksTypeOneImages)
{
    const auto good = put("bri.bin", std::string(300, 'b') + "502000");
    const auto other = put("bri_other.bin", std::string(300, 'b') + "502100");
    juce::String error;
    {
        Family<XBrivantaDSPDeviceProxy, XBrivantaDeviceID> offline(0x5020, false);
        XBrivantaDSPPhysicalDevice device(&offline.proxy);
        EXPECT_FALSE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_BRIVANTA, KALTOR_FW_UPGRADE_CPU, good, error));
        EXPECT_EQ(error, text(210));
        EXPECT_EQ(device.firmware, nullptr) << "no image";
    }
    Family<XBrivantaDSPDeviceProxy, XBrivantaDeviceID> family(0x5020);
    XBrivantaDSPPhysicalDevice device(&family.proxy);
    error.clear();
    EXPECT_FALSE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_BRIVANTA, KALTOR_FW_UPGRADE_CPU, other, error));
    EXPECT_TRUE(error.startsWith(text(213))) << error;
    EXPECT_EQ(device.firmware, nullptr);
    EXPECT_TRUE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_BRIVANTA, KALTOR_FW_UPGRADE_CPU, good, error));
    expectSent(family.proxy, device, 23, "type 1");
    EXPECT_TRUE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_POKANA, KALTOR_FW_UPGRADE_CPU, other, error))
        << "other types are sent unchecked";
    expectSent(family.proxy, device, 23, "type 3");

    error = "before";
    EXPECT_FALSE(device.XperformDeviceNetworkRecovery(DORMEK_FIRMWARE_KALTOR, good, error));
    EXPECT_EQ(error, text(327));
}

TEST_F(FamilyFirmware, KaltorDSPUpgradeByUpgradeType)
{
    const auto xfw = put("main.xfw", std::string(600, 'm'));
    const auto cpu = cpuPackage("cpu_5020.zip", 0x5020);
    const auto foreignCpu = cpuPackage("cpu_6024.zip", 0x6024);
    Family<XKaltorDSPDeviceProxy> family(0x5020);
    XKaltorDSPPhysicalDevice device(&family.proxy);
    auto setVersions = [&](const char* cpuVersion, const char* mainBoard) {
        family.proxy.XchangeDeviceID([&](XDeviceID& id) {
            id.version = cpuVersion;
            static_cast<XKaltorDeviceID&>(id).versions[0] = mainBoard;
            return true;
        });
    };

    // Firmware type other than 4: false at once, error untouched.
    juce::String error = "untouched";
    EXPECT_FALSE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_POKANA, KALTOR_FW_UPGRADE_CPU, cpu, error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(device.firmware, nullptr);

    // Upgrade types 0 and 3: capabilities.
    struct Capability
    {
        const char* cpu;
        const char* mainBoard;
        juce::String expected;
    };
    const Capability capabilities[] = {
        { "4.0.9", "6.1-2.0", text(441) + text(442) },
        { "4.0.9", "5.9-2.0", text(441) + text(442) + text(443) },
        { "4.1.0", "5.9", text(441) + text(443) },
    };
    for (const auto& c : capabilities)
    {
        setVersions(c.cpu, c.mainBoard);
        error.clear();
        EXPECT_FALSE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_KALTOR, KALTOR_FW_UPGRADE_MAIN_BOARD, xfw, error));
        EXPECT_EQ(error, c.expected) << c.cpu << " " << c.mainBoard;
        EXPECT_EQ(device.firmware, nullptr);
    }
    setVersions("4.1.0", "6.0-1.0");
    EXPECT_TRUE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_KALTOR, KALTOR_FW_UPGRADE_FRONT_PANEL, xfw, error));
    expectSent(family.proxy, device, 23, "xfw");

    // Type 1: a CPU package made for the device's boot ID.
    EXPECT_FALSE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_KALTOR, KALTOR_FW_UPGRADE_CPU, foreignCpu, error));
    EXPECT_EQ(device.firmware, nullptr);
    EXPECT_TRUE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_KALTOR, KALTOR_FW_UPGRADE_CPU, cpu, error));
    expectSent(family.proxy, device, 23, "cpu");
    // Type 2 without a combined package falls back to the CPU package.
    EXPECT_TRUE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_KALTOR, KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD, cpu, error));
    expectSent(family.proxy, device, 23, "cpu and main board");
    // Type 7: a plain archive.
    EXPECT_TRUE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_KALTOR, KALTOR_FW_UPGRADE_ALL_IO_CARDS, cpu, error));
    expectSent(family.proxy, device, 23, "all cards");

    // Types that load nothing are refused: false, nothing queued, the type named.
    for (int upgrade : { 4, 5, 6, 8 })
    {
        error.clear();
        EXPECT_FALSE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_KALTOR, (DormekKaltorFWUpgradeType) upgrade, cpu, error));
        EXPECT_EQ(error, text(327) + " (upgrade type " + juce::String(upgrade) + ")");
        EXPECT_EQ(device.firmware, nullptr);
    }
    XProxyProcessorPool::XdeleteInstance();
    EXPECT_EQ(family.proxy.count(), 4u);
}

TEST_F(FamilyFirmware, QVLUpgradeTakesOnlyCombinedPackagesOfFirmwareTypeFour)
{
    Family<XKaltorQVLIODeviceProxy> family(0x5020);
    XKaltorQVLIOPhysicalDevice device(&family.proxy);
    const auto cpu = cpuPackage("cpu_5020.zip", 0x5020);
    const auto combined = put("pkg_5020.zip", dsp_test::zipOf({ { "kaltor_unified_v4.2.1.zip",
                                                                   dsp_test::zipOf({ { "cpu.bin", dsp_test::kaltorImage(0x5020, 300) } }) },
                                                                 { "kaltor_zx_main_v6.1.xfw", std::string(700, 'm') } }));
    juce::String error;
    EXPECT_FALSE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_KALTOR, KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD, cpu, error));
    ASSERT_NE(device.firmware, nullptr) << "a package without its parts leaves the empty image held";
    EXPECT_EQ(device.firmware->XgetDataLength(), 0u);

    error.clear();
    EXPECT_FALSE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_POKANA, KALTOR_FW_UPGRADE_CPU, combined, error));
    EXPECT_EQ(error, text(327) + " (firmware type 3)");
    EXPECT_EQ(device.firmware, nullptr);

    EXPECT_TRUE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_KALTOR, KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD, combined, error))
        << error;
    expectSent(family.proxy, device, 23, "combined");
    XProxyProcessorPool::XdeleteInstance();
    EXPECT_EQ(family.proxy.count(), 1u);
}

TEST_F(FamilyFirmware, KaltorNetworkRecoveryNeedsAFileOfTheDevicesBootID)
{
    Family<XKaltorDSPDeviceProxy> family(0x6024);
    XKaltorDSPPhysicalDevice device(&family.proxy);
    const auto foreign = put("foreign.rec", recoveryFile(0x61, 0x20));
    const auto own = put("own.rec", recoveryFile(0x60, 0x24));
    juce::String error;
    for (auto type : { DORMEK_FIRMWARE_KALTOR, DORMEK_FIRMWARE_POKANA })
    {
        error.clear();
        EXPECT_FALSE(device.XperformDeviceNetworkRecovery(type, type == DORMEK_FIRMWARE_KALTOR ? foreign : own, error));
        EXPECT_EQ(error, text(301));
        EXPECT_EQ(device.firmware, nullptr) << "no image";
    }
    // A Kaltor recovery needs the four-block layout; a one-block file cannot be prepared.
    EXPECT_FALSE(device.XperformDeviceNetworkRecovery(DORMEK_FIRMWARE_KALTOR, own, error));
    EXPECT_EQ(error, text(214));
    EXPECT_EQ(device.firmware, nullptr);
    // An Rudor module's recovery sends its block unchanged.
    EXPECT_TRUE(device.XperformDeviceNetworkRecovery(DORMEK_FIRMWARE_RUDOR, own, error));
    expectSent(family.proxy, device, 23, "rudor");
    EXPECT_EQ(device.firmware->XgetDataLength(), 512u);
}

TEST_F(FamilyFirmware, KaltorUSBRecoveryComparesTheImagesBootIDUnlessTheTypeTakesAny)
{
    Family<XKaltorDSPDeviceProxy> family(0x6024, false); // the online flag is not looked at
    XKaltorDSPPhysicalDevice device(&family.proxy);
    struct Case
    {
        int recovery;
        unsigned char high, low;
        juce::String error; // empty: sent
    };
    const Case cases[] = {
        { 0, 0x60, 0x14, text(213) + "6024->6014" },
        { 0, 0x05, 0x07, text(213) + "6024-> 5 7" },
        { 1, 0xab, 0xcd, text(213) + "6024->abcd" },
        { 0, 0x60, 0x24, {} },
        { 9, 0x05, 0x07, {} },
        { 13, 0x11, 0x22, {} },
        { 4, 0x11, 0x22, {} },
    };
    for (const auto& c : cases)
    {
        const auto file = put("usb.rec", recoveryFile(c.high, c.low));
        juce::String error;
        const bool sent = device.XperformDeviceUSBFirmwareRecovery((DormekKaltorRecoveryType) c.recovery, "/dev/ttyUSB3",
                                                                   file, error);
        EXPECT_EQ(sent, c.error.isEmpty()) << c.recovery;
        EXPECT_EQ(error, c.error) << c.recovery;
        if (sent)
        {
            expectSent(family.proxy, device, 24, "usb");
            EXPECT_EQ(device.firmware->XgetSerialPortName(), "/dev/ttyUSB3");
        }
        else
        {
            EXPECT_EQ(device.firmware, nullptr);
        }
    }
    juce::String error;
    EXPECT_FALSE(device.XperformDeviceUSBFirmwareRecovery((DormekKaltorRecoveryType) 0, "p", app.file("missing.rec"), error));
    EXPECT_EQ(error, text(214));
    XProxyProcessorPool::XdeleteInstance();
    EXPECT_EQ(family.proxy.count(), 4u);
}

TEST_F(FamilyFirmware, BrivantaUSBRecoveryOfTypeOneTakesA4040ImageAndGivesItTheDevicesBootID)
{
    Family<XBrivantaDSPDeviceProxy, XBrivantaDeviceID> family(0x5020, false);
    XBrivantaDSPPhysicalDevice device(&family.proxy);
    const auto generic = put("generic.bin", std::string(300, 'g') + "404000");
    const auto own = put("own.bin", std::string(300, 'g') + "502000");
    juce::String error;
    EXPECT_TRUE(device.XperformDeviceUSBFirmwareRecovery((DormekKaltorRecoveryType) 1, "COM4", generic, error)) << error;
    expectSent(family.proxy, device, 24, "type 1");
    const auto& data = device.firmware->XgetData();
    EXPECT_EQ(juce::String::fromUTF8(static_cast<const char*>(data.getData()) + data.getSize() - 6, 6), "502000");
    EXPECT_EQ(device.firmware->XgetSerialPortName(), "COM4");

    EXPECT_FALSE(device.XperformDeviceUSBFirmwareRecovery((DormekKaltorRecoveryType) 1, "COM4", own, error));
    EXPECT_EQ(device.firmware, nullptr);
    EXPECT_FALSE(device.XperformDeviceUSBFirmwareRecovery((DormekKaltorRecoveryType) 0, "COM4", generic, error));
    EXPECT_TRUE(device.XperformDeviceUSBFirmwareRecovery((DormekKaltorRecoveryType) 0, "COM4", own, error));
    expectSent(family.proxy, device, 24, "type 0");
    error = "kept";
    EXPECT_FALSE(device.XperformDeviceUSBFirmwareRecovery((DormekKaltorRecoveryType) 2, "COM4", own, error));
    EXPECT_EQ(error, "kept");
}

TEST_F(FamilyFirmware, TouchPanelUpgradeTakesOnlyPanelImages)
{
    Family<XPokanaDeviceProxy> family(0x6120);
    XPokanaPhysicalDevice device(&family.proxy);
    const auto image = put("panel.bin", std::string(200, 'p'));
    juce::String error;
    EXPECT_FALSE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_KALTOR, KALTOR_FW_UPGRADE_CPU, image, error));
    EXPECT_EQ(error, "") << "no text of its own";
    EXPECT_EQ(device.firmware, nullptr);
    EXPECT_TRUE(device.XperformDeviceFirmwareUpgrade(DORMEK_FIRMWARE_POKANA, KALTOR_FW_UPGRADE_CPU, image, error));
    expectSent(family.proxy, device, 23, "panel");
}
