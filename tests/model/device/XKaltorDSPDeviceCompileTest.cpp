// The compile of a Kaltor DSP device: the binding rule, the images it builds from the real default
// schematic and the project's presets, the comparison with what a simulated processor reports
// after the compiled design was downloaded to it, the touch-panel configuration file, the option-card
// list, and the validation before a save.
#include "tests/model/device/XKaltorDSPDesignTestSupport.h"

#include "object/XKaltorDeviceDefinition.h"
#include "tests/model/dsp/XDSPCompileTestSupport.h"

using kaltor_design_test::KaltorDSPDesign;

namespace
{
/** The schematic copy of an image read back by the safe reader. */
std::unique_ptr<juce::XmlElement> xparsedCopy(XDSPDormekSchematic& image)
{
    return XXMLUtility::XparseXML(image.XgetBuffer(), image.XgetBufferSize(), "schematic image");
}
} // namespace

TEST_F(KaltorDSPDesign, AnUnboundDeviceCompilesNothingAndKeepsEarlierImages)
{
    XKaltorDSPDeviceProxy otherProxy(dsp_test::record());
    XKaltorPhysicalDevice notDSP(&otherProxy);
    struct Case
    {
        const char* what;
        juce::int64 id;
        XPhysicalDevice* bound;
    };
    const Case cases[] = {
        { "mapped ID 0", 0, physical.get() },
        { "no physical device", (juce::int64) dsp_test::C_deviceID, nullptr },
        { "not a DSP processor", (juce::int64) dsp_test::C_deviceID, &notDSP },
    };
    XDSPDormekNetlist::Ptr earlier(new XDSPKaltorNetlist());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        device->mappedDeviceID = c.id;
        device->mappedPhysicalDevice = c.bound;
        device->compiledNetlist = earlier;
        const auto compiled = compile(7);
        EXPECT_TRUE(compiled.result);
        EXPECT_EQ(compiled.status, 1);
        EXPECT_FALSE(compiled.proceed);
        EXPECT_EQ(compiled.modified, 7);
        EXPECT_EQ(device->compiledNetlist, earlier);
        EXPECT_EQ(device->compiledPreset, nullptr);
        EXPECT_FALSE(pokanaFile().exists());
    }
    device->mappedPhysicalDevice = nullptr;
}

TEST_F(KaltorDSPDesign, TheDownloadedDesignComparesEqualUntilTheRateDiffers)
{
    ASSERT_TRUE(presets().XaddProjectPresetData(0, "Morning", false));

    // Offline: the images are built, online and modified stay as the caller set them.
    auto compiled = compile(-1);
    ASSERT_TRUE(compiled.result) << compiled.message;
    EXPECT_TRUE(compiled.proceed);
    EXPECT_EQ(compiled.deviceText, "Stage");
    EXPECT_FALSE(compiled.online);
    EXPECT_EQ(compiled.modified, -1);
    ASSERT_NE(device->compiledNetlist, nullptr);
    ASSERT_NE(device->compiledSchematic, nullptr);
    ASSERT_NE(device->compiled3rdPartyControlConfig, nullptr);
    auto netlist = device->compiledNetlist;
    auto schematic = device->compiledSchematic;
    auto copy = xparsedCopy(*schematic);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getChildByName("SCHEMATIC"), nullptr);
    EXPECT_EQ(schematic->XgetProjectGroupID(), juce::Array<juce::int64>({ 12345 }));
    EXPECT_EQ(schematic->XgetHash().length(), 32);
    EXPECT_EQ(device->compiledPreset->XgetPresetName(0), "Morning");
    // The project's only device took the controller role when it was placed.
    EXPECT_TRUE(device->controllerOption);
    EXPECT_EQ(dynamic_cast<XDSPKaltorNetlist&>(*netlist).controllerEnabled, true);

    // Online against the running design: the netlist differs.
    readProcessor();
    compiled = compile(0);
    ASSERT_TRUE(compiled.result) << compiled.message;
    EXPECT_TRUE(compiled.online);
    EXPECT_EQ(compiled.modified, 2);

    // Downloaded: the bytes on the wire are the compiled images, and a new compile matches them.
    netlist = device->compiledNetlist;
    schematic = device->compiledSchematic;
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    ASSERT_TRUE(pushAndWait(pushed, message)) << message;
    EXPECT_EQ(proxy->XgetLocalStatusFlags() & XKaltorDSPDeviceProxy::C_uploadFailedFlag, 0u);
    {
        std::lock_guard<std::mutex> guard(model.lock);
        EXPECT_EQ(model.netlist, dsp_test::bytesOf(*netlist));
        EXPECT_EQ(model.schematic, dsp_test::bytesOf(*schematic));
        EXPECT_EQ(model.netlistHash, netlist->XgetHash().toStdString());
    }
    readProcessor();
    compiled = compile(0);
    ASSERT_TRUE(compiled.result) << compiled.message;
    EXPECT_EQ(compiled.modified, 1);

    // The processor runs another rate: kind 4 although every hash is equal.
    readProcessor(device->XgetSchematicSamplingRate() + 1);
    compiled = compile(0);
    ASSERT_TRUE(compiled.result);
    EXPECT_EQ(compiled.modified, 4);
    EXPECT_EQ(device->compiledNetlist->XgetHash(), physical->XgetPhysicalDeviceNetlistHash());
    EXPECT_EQ(device->compiledSchematic->XgetHash(), physical->XgetPhysicalDeviceSchematicHash());
}

TEST_F(KaltorDSPDesign, TheTouchPanelFileFollowsTheAssociatedPanels)
{
    // None associated: no file, an empty hash, and a reported one differs.
    ASSERT_TRUE(pokanaFile().replaceWithText("stale codes"));
    readProcessor();
    proxy->XchangeDeviceID([](XDeviceID& id) {
        auto& record = dynamic_cast<XKaltorDeviceID&>(id);
        record.netlistHash = "x";
        return true;
    });
    auto compiled = compile(0);
    ASSERT_TRUE(compiled.result) << compiled.message;
    EXPECT_FALSE(pokanaFile().exists()) << "an old copy with codes is not left behind";
    proxy->XchangeDeviceID([&](XDeviceID& id) {
        auto& record = dynamic_cast<XKaltorDeviceID&>(id);
        record.netlistHash = device->compiledNetlist->XgetHash();
        record.schematicHash = device->compiledSchematic->XgetHash();
        record.configurationHashes[3] = "0123456789abcdef0123456789abcdef";
        return true;
    });
    compiled = compile(0);
    EXPECT_EQ(compiled.modified, 2);

    // One associated panel: the compile holds its element in memory, for the push; its hash is
    // compared, and no file with the panels' codes stays in the application folder.
    auto* panel = dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(701012, project.get(), nullptr));
    ASSERT_NE(panel, nullptr);
    project->XaddChild(panel);
    device->associatedControlDeviceList = { panel, nullptr };
    compiled = compile(0);
    ASSERT_TRUE(compiled.result) << compiled.message;
    EXPECT_FALSE(pokanaFile().exists());
    EXPECT_EQ(pokanaFile().getParentDirectory().findChildFiles(juce::File::findFilesAndDirectories, true,
                                                               "*PokanaConfig*").size(), 0);
    const juce::MemoryBlock bytes = device->compiledPanelConfig;
    auto root = XXMLUtility::XparseXML(bytes.getData(), bytes.getSize(), "touch-panel file");
    ASSERT_NE(root, nullptr);
    int panels = 0;
    for (auto* element : root->getChildIterator())
        panels += element->hasTagName("KALTOR_CONTROL_DEVICE") ? 1 : 0;
    EXPECT_EQ(panels, 1) << "the null entry writes nothing";
    EXPECT_EQ(compiled.modified, 2);
    proxy->XchangeDeviceID([&](XDeviceID& id) {
        dynamic_cast<XKaltorDeviceID&>(id).configurationHashes[3] = juce::MD5(bytes).toHexString();
        return true;
    });
    compiled = compile(0);
    EXPECT_EQ(compiled.modified, 1);
    device->associatedControlDeviceList.clear();
}

TEST_F(KaltorDSPDesign, TheCardListComesFromTheDefinition)
{
    auto* definition = dynamic_cast<XKaltorDeviceDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition(701008));
    ASSERT_NE(definition, nullptr);
    const auto savedHardcode = definition->ioCardHardcodeIDs;
    juce::Array<int> twentyFive, three { 11, 22, 33 };
    for (int i = 0; i < 25; ++i)
        twentyFive.add(100 + i);
    struct Case
    {
        const char* what;
        juce::Array<int> hardcode;
        std::vector<uint32_t> cards;
    };
    const std::vector<uint32_t> emptySlots(6, XKaltorDSPDevice::C_emptyCardEntry);
    const Case cases[] = {
        { "25 hard-coded values", twentyFive, {} },
        { "3 hard-coded values", three, { 11, 22, 33 } },
        { "configurable, IOCARD_MAX 6, no cards", {}, emptySlots },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        definition->ioCardHardcodeIDs = c.hardcode;
        XDSPKaltorNetlist netlist;
        netlist.cardCount = 99;
        device->xgenerateDeviceCardConfigInfo(&netlist);
        EXPECT_EQ(netlist.cardCount, c.cards.size());
        EXPECT_EQ(std::vector<uint32_t>(netlist.cardConfig, netlist.cardConfig + netlist.cardCount), c.cards);
    }
    definition->ioCardHardcodeIDs = savedHardcode;
}

TEST_F(KaltorDSPDesign, OnlyTheFirstSchematicCompilesButEveryOneIsValidated)
{
    auto* second = dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(XKaltorDSPDevice::C_schematicObjectID,
                                                                                 device, nullptr));
    ASSERT_NE(second, nullptr);
    device->XaddChild(second);
    second->dspType = 7; // no buffer allocators: it cannot compile
    int status = 0;
    juce::String message;
    EXPECT_FALSE(device->XvalidateDeviceForSave(status, message));
    EXPECT_EQ(status, 2);

    const auto compiled = compile(0);
    EXPECT_TRUE(compiled.result) << compiled.message;
    EXPECT_EQ(compiled.status, 0);

    device->XremoveChild(second);
    status = 0;
    message.clear();
    EXPECT_TRUE(device->XvalidateDeviceForSave(status, message)) << message;
}

TEST_F(KaltorDSPDesign, APresetWithoutANameIsClearedEvenWithItsEntry)
{
    ASSERT_TRUE(presets().XaddProjectPresetData(0, "Morning", true));
    ASSERT_TRUE(presets().XaddProjectPresetData(1, "Evening", false));
    presets().XgetProjectPreset(1)->name = juce::String(); // the list's live field now empty
    const auto compiled = compile(0);
    ASSERT_TRUE(compiled.result) << compiled.message;
    auto& image = *device->compiledPreset;
    EXPECT_TRUE(image.XisPresetEnabled(0));
    EXPECT_EQ(image.XgetPresetName(0), "Morning");
    EXPECT_FALSE(image.XisPresetEnabled(1));
    EXPECT_FALSE(image.XisPresetEnabled(2));
}

TEST_F(KaltorDSPDesign, AFailingCompileReleasesTheImagesAndThePushThenLacksThem)
{
    ASSERT_TRUE(compile(0).result);
    ASSERT_NE(device->compiledNetlist, nullptr);
    device->XremoveChild(device->XgetChildren().getFirst());
    const auto compiled = compile(0);
    EXPECT_FALSE(compiled.result);
    EXPECT_EQ(compiled.status, 2);
    EXPECT_EQ(compiled.message, "Cannot locate design for Device:Hall DSP\n");
    EXPECT_EQ(device->compiledNetlist, nullptr);
    EXPECT_EQ(device->compiledSchematic, nullptr);

    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    EXPECT_FALSE(device->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, "Cannot obtain compiled data for Device:Hall DSP\n");
    EXPECT_TRUE(pushed.isEmpty());
}

TEST_F(KaltorDSPDesign, AModuleTheProcessorDoesNotRunIsNamedAndNothingIsCompiled)
{
    XDSPModuleDefinition otherCore;
    otherCore.description = "Mixer";
    otherCore.supportedProcessors = "(CORE-Y)";
    auto* module = XaddTestDSPModule(*device->XgetSchematics().getFirst(), otherCore, 0, 1);
    module->name = "M1";
    const auto compiled = compile(0);
    EXPECT_FALSE(compiled.result);
    EXPECT_EQ(compiled.status, 0);
    EXPECT_EQ(compiled.message, "Detected some DSP modules are not supported in device: \"Hall DSP\"\n\n"
                                "\"M1\" -- DSP module type \"Mixer\" is not supported by device model \n"
                                "\nPlease remove these modules before loading design to device.");
    EXPECT_EQ(device->compiledNetlist, nullptr);
    EXPECT_EQ(device->compiledSchematic, nullptr);
    device->XgetSchematics().getFirst()->XremoveChild(module);
}

TEST_F(KaltorDSPDesign, AFeedbackLoopOnFewerThanThreeCoresIsRefusedByNameAndNothingIsPushed)
{
    XTestDSPDefinitions kinds;
    XSchematicContainer& schematic = *device->XgetSchematics().getFirst();
    auto* source = XaddTestDSPModule(schematic, kinds.source, 0, 1);
    auto* loop = XaddTestFeedbackModule(schematic, kinds.feedback, 1);
    auto* output = XaddTestDSPModule(schematic, kinds.output, 1, 0);
    loop->name = "Loop 1";
    XTestDSPSchematic::link(*source, 0, *loop, 0);
    XTestDSPSchematic::link(*loop, 0, *output, 0);
    schematic.numDSPCores = 1;

    const auto compiled = compile(0);
    EXPECT_FALSE(compiled.result);
    EXPECT_TRUE(compiled.message.contains("\"Loop 1\" -- needs a device with 3 DSP cores, this one has 1\n"))
        << compiled.message;
    EXPECT_FALSE(loop->isValid);
    EXPECT_EQ(device->compiledNetlist, nullptr);
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    EXPECT_FALSE(device->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_TRUE(pushed.isEmpty());
    for (XDSPCompilableComponent* module : { (XDSPCompilableComponent*) source, (XDSPCompilableComponent*) loop,
                                             (XDSPCompilableComponent*) output })
        schematic.XremoveChild(module);
}
