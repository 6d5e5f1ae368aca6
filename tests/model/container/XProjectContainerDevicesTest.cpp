// The design project with Kaltor DSP devices as the factory makes them (default schematic of the
// embedded library): the module and parameter names it answers for them, the 3rd-party requests a
// module sends up through its device, the project roles a placed device takes, and a widget bound
// to the schedule or controller device that compiles to the device holding the role.
#include <gtest/gtest.h>

#include <memory>

#include "ids/XDSPDormekParameterID.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/control/XControlBaseComponent.h"
#include "model/control/XControlObjectCreators.h"
#include "model/device/XBrivantaSMDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/model/dsp/XDSPCompileTestSupport.h"
#include "tests/model/dsp/XDSPNetlistTestSupport.h"

namespace
{
class ProjectWithKaltorDSP : public device_model_test::EmbeddedLibraryTest
{
protected:
    void SetUp() override
    {
        EmbeddedLibraryTest::SetUp();
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        ASSERT_NE(project, nullptr);
        XdeclareTestChain(source, gain, output);
    }

    /** A Kaltor DSP device placed in the project with its default schematic. */
    XKaltorDSPDevice* place()
    {
        auto* device = dynamic_cast<XKaltorDSPDevice*>(XBaseObject::XcreateObject(701008, project.get(), nullptr));
        EXPECT_NE(device, nullptr);
        if (device == nullptr)
            return nullptr;
        project->XaddChild(device);
        EXPECT_NE(device->XcreateDefaultChild(), nullptr);
        return device;
    }

    /** A module named "Gain" (parameters P1 and P2) in the device's schematic. */
    XTestDSPModule* addGain(XKaltorDSPDevice& device)
    {
        auto* module = XaddTestDSPModule(*device.XgetFirstSchematic(), gain, 1, 1);
        module->XsetName("Gain");
        return module;
    }

    std::unique_ptr<XProjectContainer> project;
    XDSPModuleDefinition source, gain, output;
};

TEST_F(ProjectWithKaltorDSP, NamesTheModulesAndParametersOfItsDSPDevices)
{
    XKaltorDSPDevice* device = place();
    ASSERT_NE(device, nullptr);
    const unsigned short deviceID = device->componentID;
    const unsigned short gainID = addGain(*device)->componentID;
    // A card block of the default schematic, named as the device names it.
    const juce::String cardName = device->XgetDSPModuleName(5), cardParameter = device->XgetDSPModuleParamName(5, 1);
    ASSERT_NE(cardName, "");
    ASSERT_NE(cardParameter, "");

    struct Case
    {
        unsigned short device, module;
        unsigned char parameter;
        juce::String module_, parameter_;
    };
    const Case cases[] = {
        { deviceID, gainID, 1, "Gain", "P1" },
        { deviceID, gainID, 2, "Gain", "P2" },
        { deviceID, gainID, 9, "Gain", "" },
        { deviceID, 5, 1, cardName, cardParameter },
        { deviceID, 999, 1, "", "" },
        { (unsigned short) (deviceID + 100), gainID, 1, "", "" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(project->XgetProjectDeviceModuleName(c.device, c.module), c.module_) << c.device << "/" << c.module;
        EXPECT_EQ(project->XgetDeviceDSPModuleName(c.device, c.module), c.module_) << c.device << "/" << c.module;
        EXPECT_EQ(project->XgetProjectDeviceModuleParamName(c.device, c.module, c.parameter), c.parameter_)
            << c.device << "/" << c.module << "/" << (int) c.parameter;
    }

    // The range is the device's own; an unknown device leaves the outputs as they were.
    double maximum = 0.0, minimum = 0.0, expectedMaximum = 0.0, expectedMinimum = 0.0;
    int rawMaximum = 0, rawMinimum = 0, expectedRawMaximum = 0, expectedRawMinimum = 0;
    juce::String unit, expectedUnit;
    device->XgetDSPModuleParameterRange(gainID, 1, expectedMaximum, expectedMinimum, expectedRawMaximum,
                                        expectedRawMinimum, expectedUnit);
    project->XgetProjectDeviceModuleParamRange(deviceID, gainID, 1, maximum, minimum, rawMaximum, rawMinimum, unit);
    EXPECT_EQ(maximum, expectedMaximum);
    EXPECT_EQ(minimum, expectedMinimum);
    EXPECT_EQ(rawMaximum, expectedRawMaximum);
    EXPECT_EQ(rawMinimum, expectedRawMinimum);
    double untouched = 7.5, alsoUntouched = -7.5;
    juce::String kept("dB");
    project->XgetProjectDeviceModuleParamRange(deviceID + 100, gainID, 1, untouched, alsoUntouched, rawMaximum,
                                               rawMinimum, kept);
    EXPECT_EQ(untouched, 7.5);
    EXPECT_EQ(kept, "dB");
}

TEST_F(ProjectWithKaltorDSP, AModulesThirdPartyRequestsReachTheDSPDeviceItStandsIn)
{
    XKaltorDSPDevice* first = place();
    XKaltorDSPDevice* second = place();
    ASSERT_NE(second, nullptr);
    XTestDSPModule* module = addGain(*second);
    second->thirdPartyNameChecker.XaddName("Lobby");

    juce::String taken("Lobby"), free("Hall");
    EXPECT_FALSE(module->XpropagateParentCheck3rdPartyControlConfigNameRequest(0, taken));
    EXPECT_TRUE(module->XpropagateParentCheck3rdPartyControlConfigNameRequest(0, free));
    // The name is free in the first device; an ID no DSP device has answers false.
    EXPECT_TRUE(project->XpropagateParentCheck3rdPartyControlConfigNameRequest(first->componentID, taken));
    EXPECT_FALSE(project->XpropagateParentCheck3rdPartyControlConfigNameRequest(0, free));

    // No configuration yet: the count answers none for every device.
    EXPECT_FALSE(module->XpropagateParentCheck3rdPartyControlConfigCountRequest(0));
    second->thirdPartyControlConfigCount = 2;
    EXPECT_TRUE(module->XpropagateParentCheck3rdPartyControlConfigCountRequest(0));
    EXPECT_FALSE(project->XpropagateParentCheck3rdPartyControlConfigCountRequest(first->componentID));

    // A control address is in use when a device that maps control addresses has it.
    second->controlDeviceText = "10.0.0.9";
    juce::String used("10.0.0.9"), unused("10.0.0.8"), message;
    EXPECT_TRUE(module->XpropagateParentCheckConfigIPUsedRequest(used, message));
    EXPECT_TRUE(message.contains("10.0.0.9")) << message;
    EXPECT_FALSE(project->XpropagateParentCheckConfigIPUsedRequest(unused, message));
}

TEST_F(ProjectWithKaltorDSP, TheFirstPlacedDeviceTakesBothRolesAndNeitherASecondOneNorACopy)
{
    XKaltorDSPDevice* first = place();
    XKaltorDSPDevice* second = place();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->scheduleOption);
    EXPECT_TRUE(first->controllerOption);
    EXPECT_FALSE(second->scheduleOption);
    EXPECT_FALSE(second->controllerOption);
    EXPECT_TRUE(project->modified);

    auto* copy = dynamic_cast<XKaltorDSPDevice*>(XBaseObject::XcreateObject(701008, project.get(), nullptr));
    ASSERT_NE(copy, nullptr);
    first->XobjectClone(copy, true);
    ASSERT_TRUE(copy->scheduleOption);
    project->XaddChild(copy);
    EXPECT_FALSE(copy->scheduleOption);
    EXPECT_FALSE(copy->controllerOption);
    EXPECT_TRUE(first->scheduleOption);
    EXPECT_TRUE(first->controllerOption);
    EXPECT_EQ(project->XgetProjectOptionDeviceID(XProjectMember::C_schedulerOption), first->componentID);

    // A device read from a file keeps the roles stored with it.
    auto* loaded = dynamic_cast<XKaltorDSPDevice*>(XBaseObject::XcreateObject(701008, project.get(), nullptr));
    auto element = juce::parseXML("<KALTOR_DSP_DEVICE DEF_ID=\"701008\" CONTROLLER_OPTION=\"TRUE\"/>");
    ASSERT_TRUE(loaded->XloadXMLAttribute(element.get()));
    project->XaddChild(loaded);
    EXPECT_TRUE(loaded->controllerOption);
    EXPECT_FALSE(loaded->scheduleOption);
}

TEST_F(ProjectWithKaltorDSP, ASiteMasterTakesTheSchedulerFromTheDevicesPlacedBeforeIt)
{
    XKaltorDSPDevice* first = place();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->scheduleOption);
    project->XpropagateChildModifiedState(false);

    auto* master = new XBrivantaSMDevice(nullptr);
    master->XobjectInitialize();
    project->XaddChild(master);
    EXPECT_FALSE(first->scheduleOption);
    EXPECT_TRUE(first->controllerOption);
    EXPECT_TRUE(first->modified);
    EXPECT_TRUE(project->XcheckSiteManagerDeviceExists());

    // A device placed after the site master gets the controller role but not the scheduler.
    project->XremoveChild(first);
    XKaltorDSPDevice* later = place();
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->scheduleOption);
    EXPECT_TRUE(later->controllerOption);
}

TEST_F(ProjectWithKaltorDSP, TheWebProjectFileListsTheDSPDevicesInChildOrder)
{
    XTestAppFolder app;
    project->XsetName("Hall");
    XKaltorDSPDevice* first = place();
    auto* master = new XBrivantaSMDevice(nullptr);
    master->XobjectInitialize();
    project->XaddChild(master);
    XKaltorDSPDevice* second = place();
    ASSERT_TRUE(first != nullptr && second != nullptr);
    first->mappedDeviceID = 0x1A2B;
    second->mappedDeviceID = (juce::int64) 0xF0123456789ABCDEull;
    app.file("project.conf").replaceWithText("older");
    project->XgenerateProjectWebConfigFile();
    EXPECT_EQ(app.read("project.conf"), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DORMEK>\n<PROJECT NAME=\"Hall\">\n"
                                        "    <DEVICE ID=\"0x000000001A2B\"></DEVICE>\n"
                                        "    <DEVICE ID=\"0xF0123456789ABCDE\"></DEVICE>\n</PROJECT>\n</DORMEK>\n");
}

TEST_F(ProjectWithKaltorDSP, AWidgetOnTheScheduleOrControllerDeviceCompilesToTheDeviceHoldingTheRole)
{
    XKaltorDSPDevice* first = place();
    XKaltorDSPDevice* second = place();
    ASSERT_NE(second, nullptr);
    // The controller role moves to the second device.
    first->controllerOption = false;
    second->controllerOption = true;

    XControlObjectCreators::Xregister();
    std::unique_ptr<XControlBaseComponent> widget(dynamic_cast<XControlBaseComponent*>(
        XBaseObject::XcreateObject(112015, project->XgetControllerDesign()->XgetContainerObject(), nullptr)));
    ASSERT_NE(widget, nullptr);
    widget->XclearAllDSPControlParameters();
    widget->controlKind = DORMEK_CONTROL_DSP;
    auto* scheduled = new XDSPDormekParameterID();
    scheduled->XsetDeviceProjectPermID(0xFFFF);
    auto* controlled = new XDSPDormekParameterID();
    controlled->XsetDeviceProjectPermID(0xFFFE);
    widget->parameterList.add(scheduled);
    widget->parameterList.add(controlled);

    juce::HashMap<short, juce::int64> devices, allDevices;
    devices.set((short) first->componentID, 1111);
    devices.set((short) second->componentID, 2222);
    devices.set(0, 999);
    juce::HashMap<short, XDeviceGenericParameterID*> generic;
    juce::HashMap<short, DormekDSPType> types;
    widget->XupdateDSPParameterPhysicalDeviceID(devices, allDevices, generic, types);
    EXPECT_EQ(scheduled->XgetDevicePhysicalID(), 1111u);
    EXPECT_EQ(controlled->XgetDevicePhysicalID(), 2222u);

    // Nobody holds the scheduler role: project ID 0.
    first->scheduleOption = false;
    widget->XupdateDSPParameterPhysicalDeviceID(devices, allDevices, generic, types);
    EXPECT_EQ(scheduled->XgetDevicePhysicalID(), 999u);
}
} // namespace
