// The push of a compiled Kaltor DSP device: the network port tables from its input points, the
// generic protocols and Lua drivers of the controller design, the download queued on the real proxy
// and carried out against the simulated processor, the touch-panel configuration file and the
// failures that keep the device in the pushed list.
#include "tests/model/device/XKaltorDSPDesignTestSupport.h"
#include "tests/model/device/XNetworkPortFeed.h"

#include "model/component/XIO.h"
#include "model/component/XLink.h"
#include "model/component/XSystemIO.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/ctl/XCTLIOModuleComponent.h"
#include "object/XGenericProtocolDefinition.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/device/XPanelDevicePush.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "ids/XBrivantaDeviceID.h"

using kaltor_design_test::KaltorDSPDesign;
using network_port_test::XNetworkPortFeed;
using network_port_test::xexpectedTable;

namespace
{
constexpr unsigned long long C_sourceID = 0x0000000000770011ULL;

class KaltorDSPPush : public KaltorDSPDesign
{
protected:
    /** count input points of that kind on the device, fed from the source device model. */
    void feedInputs(DormekObjectID portID, DormekObjectID cableID, int count)
    {
        if (feeder == nullptr)
            feeder = std::make_unique<XNetworkPortFeed>(*device, C_sourceID);
        feeder->feed(portID, cableID, count);
    }

    /** Files the compile and push left in the application folder. */
    juce::StringArray temporaryFiles()
    {
        juce::StringArray names;
        for (const auto& file : juce::File(XSystemSetting::C_Singleton.applicationFolder)
                                    .findChildFiles(juce::File::findFiles, false, "*temp_*"))
            names.add(file.getFileName());
        return names;
    }

    std::unique_ptr<XNetworkPortFeed> feeder;
};
} // namespace

TEST_F(KaltorDSPPush, PortTablesTakeTheFirst64PointsOfEachKindWithTheControllerOptionOff)
{
    for (XIO* point : device->inputPoints)
        ASSERT_EQ(dynamic_cast<XSystemNetworkPinIO*>(point), nullptr) << "the fixture's device has no network pins";
    feedInputs(280003, 290003, 70);
    feedInputs(280007, 290007, 2);
    device->controllerOption = false;
    project->XgetControllerDesign()->installedDrivers = { 12 };
    const juce::File oldProtocols = XPanelDevicePush::XdeviceFile(device->mappedDeviceID,
                                                                  XPanelDevicePush::C_genericProtocolFileName);
    ASSERT_TRUE(oldProtocols.replaceWithText("<old/>"));

    ASSERT_TRUE(compile(0).result);
    auto netlist = device->compiledNetlist;
    auto& tables = dynamic_cast<XDSPKaltorNetlist&>(*netlist);
    std::memset(tables.networkLogicConfig, 0xAA, sizeof(tables.networkLogicConfig));
    std::memset(tables.networkVoltageConfig, 0xAA, sizeof(tables.networkVoltageConfig));

    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    ASSERT_TRUE(pushAndWait(pushed, message)) << message;
    EXPECT_EQ(pushed, juce::Array<XPhysicalDevice*>({ physical.get() }));
    const std::string logic = xexpectedTable(C_sourceID, 64), control = xexpectedTable(C_sourceID, 2);
    EXPECT_EQ(dsp_test::bytesOf(tables.networkLogicConfig, sizeof(tables.networkLogicConfig)), logic);
    EXPECT_EQ(dsp_test::bytesOf(tables.networkVoltageConfig, sizeof(tables.networkVoltageConfig)), control);
    EXPECT_FALSE(oldProtocols.exists());
    EXPECT_EQ(tables.luaDriverList, "");
    EXPECT_EQ(device->compiledNetlist, nullptr);
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().joinIntoString(", ");
}

TEST_F(KaltorDSPPush, TheControllerDesignAddsItsDriversAndNoProtocolSection)
{
    device->controllerOption = true;
    struct Case
    {
        juce::Array<unsigned int> installed;
        const char* list;
    };
    const Case cases[] = { { { 12, 345, 12 }, "12 345" }, { { 7 }, "7" }, { {}, "" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.list);
        project->XgetControllerDesign()->installedDrivers = c.installed;
        ASSERT_TRUE(compile(0).result);
        auto netlist = device->compiledNetlist;
        auto& blocks = dynamic_cast<XDSPKaltorNetlist&>(*netlist);
        EXPECT_TRUE(blocks.controllerEnabled);
        std::memset(blocks.XcreateGenericProtocolBuffer(5), 1, 5);
        juce::Array<XPhysicalDevice*> pushed;
        juce::String message;
        ASSERT_TRUE(pushAndWait(pushed, message)) << message;
        EXPECT_EQ(blocks.luaDriverList, c.list);
        EXPECT_EQ(blocks.genericProtocolSize, 0u);
        EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().joinIntoString(", ");
    }
}

TEST_F(KaltorDSPPush, TheTouchPanelFileIsUploadedAndThenRemoved)
{
    auto* panel = dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(701012, project.get(), nullptr));
    ASSERT_NE(panel, nullptr);
    project->XaddChild(panel);
    device->associatedControlDeviceList = { panel };
    ASSERT_TRUE(compile(0).result);
    juce::MemoryBlock written;
    ASSERT_TRUE(pokanaFile().loadFileAsData(written));

    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    ASSERT_TRUE(device->XpushProjectToPhysicalDevice(pushed, true, false, message)) << message;
    EXPECT_EQ(physical->readyStatus, 3);
    ASSERT_TRUE(XwaitForProxyCommands(*proxy));
    {
        std::lock_guard<std::mutex> guard(model.lock);
        EXPECT_EQ(model.files["/root/data/PokanaConfig.xml"], dsp_test::bytesOf(written));
    }
    EXPECT_FALSE(pokanaFile().exists());
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
    device->associatedControlDeviceList.clear();
}

TEST_F(KaltorDSPPush, FailuresReleaseTheImagesAndTheTouchPanelFile)
{
    auto* panel = dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(701012, project.get(), nullptr));
    ASSERT_NE(panel, nullptr);
    project->XaddChild(panel);
    device->associatedControlDeviceList = { panel };
    auto* foreignRecord = new XBrivantaDeviceID();
    foreignRecord->deviceID = dsp_test::C_deviceID;
    XBrivantaDSPDeviceProxy foreignProxy(foreignRecord);
    XKaltorDSPPhysicalDevice foreign(&foreignProxy);

    struct Case
    {
        const char* what;
        juce::int64 id;
        XPhysicalDevice* bound;
        const char* message;
        bool listed;
    };
    const Case cases[] = {
        { "no Kaltor DSP proxy", (juce::int64) dsp_test::C_deviceID, &foreign,
          "Error Loading Netlist to Device:Hall DSP\n", true },
        { "mapped ID 0", 0, physical.get(),
          "Device \"Hall DSP\" is NOT mapped to a physical device Yet. please map device to a physical device.\n", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        device->mappedDeviceID = (juce::int64) dsp_test::C_deviceID;
        device->mappedPhysicalDevice = physical.get();
        ASSERT_TRUE(compile(0).result);
        ASSERT_TRUE(pokanaFile().existsAsFile());
        device->mappedDeviceID = c.id;
        device->mappedPhysicalDevice = c.bound;
        juce::Array<XPhysicalDevice*> pushed;
        juce::String message;
        EXPECT_FALSE(device->XpushProjectToPhysicalDevice(pushed, false, false, message));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(pushed.contains(c.bound), c.listed);
        EXPECT_EQ(device->compiledNetlist, nullptr);
        EXPECT_EQ(device->compiledPreset, nullptr);
        EXPECT_FALSE(pokanaFile().exists());
        EXPECT_EQ(c.bound->readyStatus, 0);
    }
    device->mappedPhysicalDevice = physical.get();
    device->associatedControlDeviceList.clear();
}

TEST_F(KaltorDSPPush, TheNetlistCarriesTheLibraryOfTheProtocolsTheControllerDesignUses)
{
    device_model_test::XTestGenericProtocols protocols { 2000001u, 2000002u };
    ASSERT_EQ(protocols.size(), 2u);

    device->controllerOption = true;
    ASSERT_TRUE(compile(0).result);
    // IO blocks bound to generic parameters of protocols 2000002, 2000001, 2000002 and 2000003 (no
    // such definition), and one bound to a parameter of the processor itself.
    auto* design = project->XgetControllerDesign();
    for (unsigned int protocol : { 2000002u, 2000001u, 2000002u, 2000003u, 0u })
    {
        auto* block = new XCTLNumericIOModuleComponent();
        if (protocol != 0)
        {
            auto parameter = std::make_unique<XDSPGenericParameterID>();
            parameter->protocol = protocol;
            block->boundParameter = std::move(parameter);
        }
        else
            block->boundParameter = std::make_unique<XDSPDormekParameterID>();
        design->XaddChild(block);
    }
    auto netlist = device->compiledNetlist;
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    ASSERT_TRUE(pushAndWait(pushed, message)) << message;
    auto& blocks = dynamic_cast<XDSPKaltorNetlist&>(*netlist);
    EXPECT_EQ(device_model_test::XlibraryProtocolNames(blocks.genericProtocolBuffer.get(), blocks.genericProtocolSize),
              juce::StringArray("TEST-2000002", "TEST-2000001"));
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().joinIntoString(", ");
}
