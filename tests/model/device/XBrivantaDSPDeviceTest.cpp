// The Brivanta DSP dsp model inside a real project: its schematic compiled into the four images,
// the hashes compared with what a simulated processor on loopback reports through the real proxy,
// the load command's images read off the wire and compared byte for byte, the failure lines of the
// compile and the push, the schematic import through the safe reader, and the schematic operations
// it shares with the other DSP dsp models. No temporary schematic file is ever left behind.
#include "tests/proxy/XBrivantaFamilyTestSupport.h"
#include "tests/proxy/XBrivantaDSPTestSupport.h"
#include "tests/support/XProxyCommandWait.h"

#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaDSPDevice.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XDSPDeviceSchematics.h"
#include "model/device/XPanelDevicePush.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "ids/XKaltorDeviceID.h"
#include "proxy/XProxyProcessorPool.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XBrivantaPanelDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/model/device/XPanelDeviceTestSupport.h"
#include "tests/model/dsp/XDSPNetlistTestSupport.h"
#include "tests/model/dsp/XEmbeddedLibraryScope.h"
#include "core/XXMLUtility.h"

#include <memory>
#include <type_traits>
#include <vector>

using namespace brivanta_test;
using namespace panel_device_test;
using device_model_test::FixtureDefinitions;

namespace
{
// The model definition in SetUp and the dsp object share this ID; that is how the dsp finds its
// definition.
constexpr DormekObjectID C_modelID = 700000;
const juce::String C_name = "Main DSP";
constexpr int C_uploadMilliseconds = 120000;
const juce::String C_notMapped =
    "Device \"Main DSP\" is NOT mapped to a physical device Yet. please map device to a physical device.\n";

// Gives each test a project with one dsp, a definition for it and a simulated processor from the
// base fixture. Lifetimes are the delicate part: the project owns the dsp, the dsp points to
// physical devices, and those listen to proxies, so they have to be released in that order.
class BrivantaDSPDevice : public BrivantaFamilyTest
{
protected:
    // Loaded once for the whole suite and shared by its tests, then released after the last one.
    static void SetUpTestSuite() { libraries = std::make_unique<XEmbeddedLibraryScope>(); }
    static void TearDownTestSuite() { libraries.reset(); }

    void SetUp() override
    {
        BrivantaFamilyTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, while TearDown still runs.
        ASSERT_TRUE(libraries->loaded);
        processor = &processorRecord;
        processor->dspCores = 1;
        processor->maxMIPS = 1000000;
        for (int& memory : processor->maxMemory)
            memory = 1000000;
        // These two figures come back as A = 8 and R = 2 in the buffer count of the validation
        // test at the end.
        processor->maxAudioIO = 8;
        processor->maxReservedIO = 2;
        model = models.add(C_modelID);
        model->dspDeviceType = 0;
        model->processorName = "TEST-PROC";
        // The model refers to the fixture's own record, so a test can reach the processor's limits
        // through either pointer.
        model->processorDefinition = processor;
        // The tests find these two counts again as the schematic's available physical inputs and
        // outputs.
        model->numIn = 4;
        model->numOut = 6;
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        ASSERT_NE(project, nullptr);
        dsp = dynamic_cast<XBrivantaDSPDevice*>(XBaseObject::XcreateObject(C_modelID, project.get(), nullptr));
        ASSERT_NE(dsp, nullptr);
        dsp->XsetName(C_name);
        // The project owns the dsp from here on; the member is a plain pointer that ends with the
        // project.
        project->XaddChild(dsp);
        // The numbers are picked around the limit of 70: presets 0 and 5 lie below it and reach
        // the processor, 70 and 199 exist in the project but do not.
        presetList().XaddProjectPresetData(0, "Morning", true);
        presetList().XaddProjectPresetData(5, "Evening", false);
        presetList().XaddProjectPresetData(70, "Late", true);
        presetList().XaddProjectPresetData(199, "Last", true);
        XdeclareTestChain(source, gain, output);
    }

    void TearDown() override
    {
        // The project goes first because its dsp still points to the physical devices. Deleting
        // the pool next makes sure no queued command is using a proxy when the proxies are
        // destroyed, and the physical devices go before the proxies they listen to.
        project.reset();
        XProxyProcessorPool::XdeleteInstance(); // every queued command has returned
        physicals.clear();
        proxies.clear();
        BrivantaFamilyTest::TearDown();
    }

    /** A proxy or physical device of the test, kept until the project (whose devices stay bound to
        it) has gone. */
    template <class T>
    T& keep(std::unique_ptr<T> object)
    {
        // The reference is taken before the move and stays valid, since moving a unique pointer
        // does not move its object.
        T& kept = *object;
        // Decided at compile time from the type, so physical devices and proxies end up in
        // separate vectors and TearDown can release them in the right order.
        if constexpr (std::is_base_of_v<XPhysicalDevice, T>)
            physicals.push_back(std::move(object));
        else
            proxies.push_back(std::move(object));
        return kept;
    }

    XProjectPresetContainer& presetList() { return *project->XgetPresetList(); }

    std::vector<std::unique_ptr<XBaseProxy>> proxies;
    std::vector<std::unique_ptr<XPhysicalDevice>> physicals; // cleared first: they stop listening to their proxies

    /** A schematic child of the dsp holding source -> gain -> output, with values in presets
        0, 5 and 70; the gain's definition is limited to processor when one is named. */
    XSchematicContainer* addSchematic(const juce::String& supportedProcessor = {})
    {
        // Needs dsp to be set; the new schematic becomes a child of the dsp. A second call adds
        // another schematic beside the first and reuses the same three definitions, so the limit
        // given last holds for both.
        auto* schematic = dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(130005, dsp, nullptr));
        EXPECT_NE(schematic, nullptr);
        dsp->XaddChild(schematic);
        // Brings the model's input and output counts into the schematic before its modules are
        // added.
        dsp->xupdateSchematicPhysicalIO();
        // A processor name is stored in parentheses; an empty text leaves the gain without a
        // limit.
        gain.supportedProcessors = supportedProcessor.isEmpty() ? juce::String() : "(" + supportedProcessor + ")";
        auto* first = XaddTestDSPModule(*schematic, source, 0, 1);
        auto* second = XaddTestDSPModule(*schematic, gain, 1, 1);
        auto* third = XaddTestDSPModule(*schematic, output, 1, 0);
        second->XsetName("Gain");
        for (auto* module : { first, second, third })
        {
            // Type 0 matches the dspDeviceType of the model definition in SetUp.
            module->dspDeviceType = 0;
            module->currentValueSet = std::make_unique<XModulePreset>();
        }
        XTestDSPSchematic::link(*first, 0, *second, 0);
        XTestDSPSchematic::link(*second, 0, *third, 0);
        juce::var zero(0);
        second->currentValueSet->XsetValue(0, 0, 0, 1, zero);
        for (int preset : { 0, 5, 70 })
        {
            second->presets[preset] = std::make_unique<XModulePreset>();
            // The value tells the preset apart: preset 0 holds 11, preset 5 holds 16 and preset 70
            // holds 81, while the current value starts at 0.
            juce::var value(preset + 11);
            second->presets[preset]->XsetValue(0, 0, 0, 1, value);
        }
        return schematic;
    }

    using Compiled = device_model_test::XCompiledDevice;
    Compiled compile() { return device_model_test::XcompileTestDevice(*dsp); }

    void bind(XPhysicalDevice& physical)
    {
        // Sets ID and pointer by hand, without XmapPhysicalDevice. The compile needs both: a
        // device with ID 0 or an ID without a device counts as not mapped.
        dsp->mappedDeviceID = (juce::int64) deviceKey();
        dsp->mappedPhysicalDevice = &physical;
    }

    /** No temporary file of a compile or push in the application folder. */
    static void expectNoTemporaryFile()
    {
        for (const auto& name : xapplicationFiles())
            EXPECT_FALSE(name.contains("temp_")) << name;
    }

    static Bytes bytesOf(const void* data, size_t size) { return xbytes(data, size); }

    /** The dsp's element written into a real file and read back by the safe reader. */
    std::unique_ptr<juce::XmlElement> writtenDocument()
    {
        const juce::File file = appFolder().getChildFile("design.xml");
        {
            // The inner scope closes the stream, so the file is complete before it is parsed.
            juce::FileOutputStream stream(file);
            EXPECT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_CONTROL_DEVICE));
            EXPECT_TRUE(dsp->XupdateXML(&stream, true, false, false));
            EXPECT_TRUE(XXMLUtility::XwriteXMLFooter(&stream));
        }
        return XXMLUtility::XparseXMLFile(file);
    }

    static inline std::unique_ptr<XEmbeddedLibraryScope> libraries;
    // Must be declared before models, whose initialiser uses it.
    XDefinitionLibraryManager& manager = XDefinitionLibraryManager::C_Singleton;
    XDeviceProcessorDefinition processorRecord;
    FixtureDefinitions<XKaltorDeviceDefinition> models { manager.kaltorDeviceLibrary };
    XDeviceProcessorDefinition* processor = nullptr;
    XKaltorDeviceDefinition* model = nullptr;
    XDSPModuleDefinition source, gain, output;
    std::unique_ptr<XProjectContainer> project;
    XBrivantaDSPDevice* dsp = nullptr; // owned by the project (or by the test)
};
} // namespace

TEST_F(BrivantaDSPDevice, FactoryMakesTheModelOfEachRangeWithOneSchematicTag)
{
    // Some of these sit at the end of a range: 700039 and 700093 still give the dsp model, and the
    // loop below shows that 700040 and 700094 no longer do.
    for (DormekObjectID id : { 700000, 700039, 700093, 700481, 700819, 701204 })
    {
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(id, nullptr, nullptr));
        auto* dsp = dynamic_cast<XBrivantaDSPDevice*>(made.get());
        ASSERT_NE(dsp, nullptr) << id;
        EXPECT_EQ(dsp->guiObjectID, 400002) << id;
        // Built from the raw array and its count, so a second accepted tag would fail the
        // comparison.
        EXPECT_EQ(juce::StringArray(dsp->acceptedTags, dsp->acceptedTagCount), juce::StringArray("SCHEMATIC")) << id;
        EXPECT_TRUE(dsp->XisDSPDevice());
        EXPECT_EQ(dsp->XSizableComponent::width, 250);
        EXPECT_EQ(dsp->XSizableComponent::height, 120);
    }
    for (DormekObjectID id : { 700040, 700094 })
    {
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(id, nullptr, nullptr));
        // Passes for an object of another class as well as for no object, because a cast of null
        // is null.
        EXPECT_EQ(dynamic_cast<XBrivantaDSPDevice*>(made.get()), nullptr) << id;
    }
}

TEST_F(BrivantaDSPDevice, UnboundOrForeignBoundDeviceIsLeftOutOfTheCompile)
{
    addSchematic();
    auto& kaltorProxy = keep(std::make_unique<XKaltorDSPDeviceProxy>(new XKaltorDeviceID()));
    auto& kaltor = keep(std::make_unique<XKaltorDSPPhysicalDevice>(&kaltorProxy));
    auto& brivantaProxy = keep(std::make_unique<XBrivantaDSPDeviceProxy>(deviceRecord()));
    auto& bound = keep(std::make_unique<XBrivantaDSPPhysicalDevice>(&brivantaProxy));
    struct Case
    {
        const char* what;
        juce::int64 id;
        XPhysicalDevice* physical;
    };
    // A non-zero ID and a device of the right family are both required, and the four cases break
    // one or both of these conditions.
    for (const Case& c : { Case { "unbound", 0, nullptr }, Case { "ID without device", 5, nullptr },
                           Case { "device of ID 0", 0, &bound }, Case { "other family", 5, &kaltor } })
    {
        dsp->mappedDeviceID = c.id;
        dsp->mappedPhysicalDevice = c.physical;
        const Compiled compiled = compile();
        // Being left out is no failure: the compile succeeds with status 1 but does not ask to
        // proceed, so the rest of a project can go on.
        EXPECT_TRUE(compiled.result) << c.what;
        EXPECT_FALSE(compiled.proceed) << c.what;
        EXPECT_EQ(compiled.status, 1) << c.what;
        EXPECT_EQ(dsp->netlist, nullptr) << c.what;
        juce::Array<XPhysicalDevice*> pushed;
        juce::String message;
        // The push is stricter than the compile: for the same four cases it fails and gives the
        // text.
        EXPECT_FALSE(dsp->XpushProjectToPhysicalDevice(pushed, false, false, message)) << c.what;
        EXPECT_EQ(message, C_notMapped) << c.what;
        EXPECT_TRUE(pushed.isEmpty()) << c.what;
    }
    // The shared compile refuses the other family's dsp itself, status untouched.
    juce::Array<XBaseObject*> children = dsp->XgetChildren();
    XDSPDormekSchematic::Ptr copy(new XDSPDormekSchematic());
    DormekResultStatus status = 0;
    juce::String name = C_name, message;
    // Called directly with the other family's device, past the check in the dsp's own compile that
    // turned this case into status 1. Here the result is false and the status stays 0.
    EXPECT_FALSE(XBrivantaDSPDevice::XgenericCompileDSPDevice(dsp, children, name, &kaltor, nullptr, nullptr,
                                                               copy.get(), nullptr, status, message));
    EXPECT_EQ(message, C_notMapped);
    EXPECT_EQ(status, 0);
    expectNoTemporaryFile();
}

TEST_F(BrivantaDSPDevice, CompiledImagesReachTheProcessorByteForByteAndItsHashesDecideModified)
{
    addSchematic();
    auto& proxy = keep(std::make_unique<XBrivantaDSPDeviceProxy>(deviceRecord()));
    XProxyCommandWait idle(proxy);
    // Shortens the pause between attempts to go online, which keeps the test quick.
    proxy.onlineRetryPauseMilliseconds = 10;
    proxy.XsetDeviceDefinitionCache(model); // as the proxy manager does when it makes the proxy
    device.edit([](SimulatedDevice::State& s) { s.currentValues = valueBlock(4); }); // values readable
    auto& physical = keep(std::make_unique<XBrivantaDSPPhysicalDevice>(&proxy));
    bind(physical);

    // Offline: compiled, nothing compared. The simulated processor answers a read of a last
    // segment shorter than 512 bytes only after the client's time-out, so the design is padded to
    // whole segments through the gain's name.
    Compiled offline = compile();
    // Child 1 is the gain, the second module that addSchematic adds.
    auto* gainModule = dynamic_cast<XNamedComponent*>(dsp->xschematics().XgetFirstSchematic()->XgetChildren()[1]);
    // Lengthens the name by one letter and compiles again until the image size divides by 512. A
    // failed compile or 1024 attempts also end the loop, so the two assertions after it establish
    // that the padding worked.
    for (int i = 0; i < 1024 && offline.result && dsp->schematicImage->XgetBufferSize() % 512 != 0; ++i)
    {
        gainModule->XsetName(gainModule->name + "x");
        offline = compile();
    }
    ASSERT_TRUE(offline.result) << offline.detail;
    ASSERT_EQ(dsp->schematicImage->XgetBufferSize() % 512, 0u);
    EXPECT_TRUE(offline.proceed);
    EXPECT_FALSE(offline.online);
    // Offline the answer is 7; the comparisons further down give 1 for an equal design and 2 for a
    // changed preset.
    EXPECT_EQ(offline.modified, 7);
    EXPECT_EQ(offline.text, "Device");
    ASSERT_NE(dsp->netlist, nullptr);
    // Named project presets below 70 only.
    for (unsigned short n : { 0, 5 })
        EXPECT_TRUE(dsp->preset->XisPresetEnabled(n)) << n;
    // Presets 1 and 69 are in range but the project does not name them; 70 and 199 are named but
    // out of range.
    for (unsigned short n : { 1, 69, 70, 199 })
        EXPECT_FALSE(dsp->preset->XisPresetEnabled(n)) << n;
    EXPECT_EQ(dsp->schematicImage->XgetProjectPermID(), dsp->componentID);
    expectNoTemporaryFile();

    // The push hands the images over as command 13; the dsp ends up holding exactly them.
    XDSPBrivantaNetlist::Ptr netlist = dsp->netlist;
    XDSPDormekSchematic::Ptr schematic = dsp->schematicImage;
    XDSPBrivantaPreset::Ptr presets = dsp->preset;
    const Bytes schematicBytes = bytesOf(schematic->XgetBuffer(), schematic->XgetBufferSize());
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    // Remembered so that a later check can tell that the push really sent something to the
    // processor.
    const size_t before = device.commands().size();
    ASSERT_TRUE(dsp->XpushProjectToPhysicalDevice(pushed, false, false, message)) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(physical.readyStatus, 3);
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed[0], &physical);
    // The compiled images are gone after a push, so another normal push needs another compile
    // first.
    EXPECT_EQ(dsp->netlist, nullptr);
    EXPECT_EQ(dsp->schematicImage, nullptr);
    // Every segment of the design goes over the wire and is read back: give it time.
    ASSERT_TRUE(XwaitForProxyCommands(proxy, C_uploadMilliseconds));
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1) << log.lines().joinIntoString("\n");
    {
        const auto st = device.snapshot();
        EXPECT_EQ(st.name, C_name.toStdString());
        EXPECT_EQ(st.schematic, schematicBytes);
        // The processor may hold more than the core area; only that leading part is compared.
        ASSERT_GE(st.netlist.size(), (size_t) XDSPBrivantaNetlist::C_coreAreaSize);
        EXPECT_EQ(Bytes(st.netlist.begin(), st.netlist.begin() + XDSPBrivantaNetlist::C_coreAreaSize),
                  bytesOf(netlist->XgetBuffer(), XDSPBrivantaNetlist::C_coreAreaSize));
        for (unsigned short n : { 0, 5 })
        {
            unsigned int size = 0;
            const unsigned char* record = presets->XgetFilledPresetBuffer(n, &size);
            ASSERT_EQ(st.presets.count(n), 1u) << n;
            const Bytes& sent = st.presets.at(n);
            // What was sent may be longer than the record, so the size is checked first and then
            // that many leading bytes are compared.
            ASSERT_GE(sent.size(), (size_t) size) << n;
            EXPECT_EQ(Bytes(sent.begin(), sent.begin() + size), bytesOf(record, size)) << n;
        }
        EXPECT_EQ(st.presets.count(70), 0u);
    }
    EXPECT_GT(device.commands().size(), before);
    expectNoTemporaryFile();

    // Online, the processor reporting this design: unchanged (1).
    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    proxy.XsetDeviceOnlineStatus(true);
    const Compiled same = compile();
    ASSERT_TRUE(same.result) << same.detail;
    EXPECT_TRUE(same.online);
    EXPECT_EQ(same.modified, 1);
    // The compile has made a new netlist after the push, and its hash equals the one the processor
    // reports for the uploaded design.
    EXPECT_EQ(dsp->netlist->XgetHash(), physical.XgetPhysicalDeviceNetlistHash());

    // One preset among 0 to 69 differing on the processor: changed (2).
    device.edit([](SimulatedDevice::State& s) { s.presets[5].back() ^= 0x5A; });
    ASSERT_TRUE(XwaitForProxyCommands(proxy)); // the online read that going online queued
    // The hashes the compile compares with are those the proxy read last. Without this new read,
    // the edit on the simulated processor would go unnoticed.
    ASSERT_TRUE(proxy.xcheckDSPDeviceOnlineAction(false, false, true));
    EXPECT_EQ(physical.XgetPhysicalDevicePresetHash(5).toStdString(),
              SimulatedDevice::presetHash(device.snapshot().presets[5]));
    // No heartbeat reaches the proxy here: on a slow run its off-line countdown may have run out.
    proxy.XsetDeviceOnlineStatus(true);
    const Compiled presetDiffers = compile();
    ASSERT_TRUE(presetDiffers.result);
    // Netlist and schematic are still equal, so the differing preset alone makes the result 2.
    EXPECT_EQ(presetDiffers.modified, 2);

    // Forced: command 14 sends the whole design again; ready status 3 at once.
    message.clear();
    // The forced flag is the second argument. The array still holds the device from the first
    // push.
    ASSERT_TRUE(dsp->XpushProjectToPhysicalDevice(pushed, true, false, message)) << message;
    EXPECT_EQ(physical.readyStatus, 3);
    ASSERT_TRUE(XwaitForProxyCommands(proxy, C_uploadMilliseconds));
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1) << log.lines().joinIntoString("\n");
    EXPECT_GE(device.count(BRIVANTA_CPU_CMD_NETLIST_LOAD_BEGIN), 1u);
    // The altered byte in preset 5 has been overwritten: the processor's preset again has the hash
    // of the compiled one.
    EXPECT_EQ(SimulatedDevice::presetHash(device.snapshot().presets[5]), presets->XgetHash(5).toStdString());
    expectNoTemporaryFile();
}

TEST_F(BrivantaDSPDevice, CompileAndPushFailuresAppendTheirLineAndLeaveNoTemporaryFile)
{
    auto& proxy = keep(std::make_unique<XBrivantaDSPDeviceProxy>(deviceRecord()));
    XProxyCommandWait idle(proxy);
    auto& physical = keep(std::make_unique<XBrivantaDSPPhysicalDevice>(&proxy));
    bind(physical);
    // The path the device's schematic file has in the application folder. The test puts a file
    // there before a compile to see it removed, on failure as well.
    const juce::File stale = XPanelDevicePush::XdeviceFile((juce::int64) deviceKey(), "Schematic.xml");

    // No schematic child: the compile fails with status 2; a stale file of an earlier run goes too.
    ASSERT_TRUE(stale.replaceWithText("stale"));
    Compiled none = compile();
    EXPECT_FALSE(none.result);
    // Status 2 marks a dsp without a design; a design with unsupported modules leaves the status
    // at 0 further down.
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.detail, "Cannot locate design for Device:Main DSP\n");
    EXPECT_EQ(dsp->netlist, nullptr);
    EXPECT_FALSE(stale.exists());

    // Not compiled: the push has no images.
    addSchematic("OTHER-PROC");
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    EXPECT_FALSE(dsp->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, "Cannot obtain compiled data for Device:Main DSP\n");
    EXPECT_TRUE(pushed.isEmpty());

    // Compiled, but the processor's proxy is of no DSP kind: nothing queued, the target stays listed.
    {
        auto& panelProxy = keep(std::make_unique<XBrivantaDadazDeviceProxy>(deviceRecord()));
        XProxyCommandWait panelIdle(panelProxy);
        auto& wrongProxy = keep(std::make_unique<XBrivantaDSPPhysicalDevice>(&panelProxy));
        dsp->mappedPhysicalDevice = &wrongProxy;
        juce::Array<XBaseObject*> children = dsp->XgetChildren();
        juce::String name = C_name;
        // Empty images are enough: the shared push is called directly, so it gets past the check
        // for compiled data and reaches the proxy, which is of the wrong kind.
        XDSPBrivantaNetlist::Ptr netlist(new XDSPBrivantaNetlist());
        XDSPBrivantaPreset::Ptr presets(new XDSPBrivantaPreset());
        XDSPDormekSchematic::Ptr copy(new XDSPDormekSchematic());
        XDSPDormek3rdPartyControlConfig::Ptr thirdParty(new XDSPBrivanta3rdPartyControlConfig());
        message.clear();
        EXPECT_FALSE(XBrivantaDSPDevice::XgenericPushProjectToPhysicalDevice(name, children, &wrongProxy, netlist.get(),
                                                                             presets.get(), copy.get(), thirdParty.get(),
                                                                             pushed, false, message));
        EXPECT_EQ(message, "Error Loading Netlist to Device:Main DSP\n");
        // The target is added to the list before the load is tried, so a caller finds the device
        // there although the push failed.
        ASSERT_EQ(pushed.size(), 1);
        EXPECT_EQ(pushed[0], &wrongProxy);
        EXPECT_NE(wrongProxy.readyStatus, 3);
        // The dsp goes back to its proper device, since the next compile must fail because of the
        // module and not the proxy.
        dsp->mappedPhysicalDevice = &physical;
    }

    // A module the processor does not run: the module's line between the two texts, status untouched.
    ASSERT_TRUE(stale.replaceWithText("stale"));
    const Compiled unsupported = compile();
    EXPECT_FALSE(unsupported.result);
    EXPECT_EQ(unsupported.status, 0);
    EXPECT_TRUE(unsupported.detail.startsWith(
        "Detected some DSP modules are not supported in device: \"Main DSP\"\n\n\"Gain\" -- "))
        << unsupported.detail;
    EXPECT_TRUE(unsupported.detail.endsWith("\nPlease remove these modules before loading design to device."))
        << unsupported.detail;
    // First and last position agree, so the module is named once although the text is assembled
    // from several parts.
    EXPECT_EQ(unsupported.detail.indexOf("Gain"), unsupported.detail.lastIndexOf("Gain"));
    EXPECT_FALSE(stale.exists());

    // No project above the dsp: status 2 without a text.
    project->XremoveChild(dsp); // keeps nothing: the dsp goes with its children
    // The earlier pointer is dead once the project has dropped its child, so the member is set to
    // a new dsp at once. This one has no parent.
    dsp = dynamic_cast<XBrivantaDSPDevice*>(XBaseObject::XcreateObject(C_modelID, nullptr, nullptr));
    // No project owns this dsp, so the test does. The member is still needed by addSchematic, bind
    // and compile.
    std::unique_ptr<XBrivantaDSPDevice> orphan(dsp);
    dsp->XsetName(C_name);
    addSchematic();
    bind(physical);
    const Compiled orphaned = compile();
    EXPECT_FALSE(orphaned.result);
    EXPECT_EQ(orphaned.status, 2);
    EXPECT_EQ(orphaned.detail, "");
    // The orphan is destroyed at the end of the test body, and the member must not point to it
    // after that.
    dsp = nullptr;
    expectNoTemporaryFile();
}

TEST_F(BrivantaDSPDevice, ImportTakesOnlyItsOwnDSPTypeAndAddsTheProjectPresetsItUses)
{
    const juce::File folder = appFolder();
    // Design files written by the schematic's own save: one of DSP type 0 with a value in preset 3,
    // one of type 1.
    auto writeDesign = [&](int dspType, const juce::String& fileName) {
        std::unique_ptr<XSchematicContainer> design(
            dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(130005, nullptr, nullptr)));
        // The component ID 7 given here is the one the lookup below uses to find the module again.
        auto root = juce::parseXML("<DORMEK><SCHEMATIC DEF_ID=\"130005\" DSP_TYPE=\"" + juce::String(dspType)
                                   + "\"><COMPONENT DEF_ID=\"65\" COMP_ID=\"7\" NAME=\"Mixer\"/></SCHEMATIC></DORMEK>");
        EXPECT_TRUE(design->XloadXML(root->getChildByName("SCHEMATIC")));
        auto* mixer = dynamic_cast<XCompilableComponent*>(design->XgetChildComponent(7));
        EXPECT_NE(mixer, nullptr);
        // Storing a value in preset 3 makes the design use a preset the project does not have; the
        // successful import must then add it.
        EXPECT_TRUE(mixer->XsetCurrentValueToPreset(3));
        const juce::File file = folder.getChildFile(fileName);
        EXPECT_TRUE(design->XsaveSchematicXML(file, true));
        return file;
    };
    juce::File kaltorDesign = writeDesign(1, "kaltor.xml");
    juce::File brivantaDesign = writeDesign(0, "brivanta.xml");
    juce::File broken = folder.getChildFile("broken.xml");
    // Cut off in the middle of an element, so the file cannot be parsed.
    ASSERT_TRUE(broken.replaceWithText("<DORMEK><SCHEMATIC DEF_ID=\"130005\"><COMPONENT"));

    auto* old = addSchematic();
    // Two schematics show that a failed import leaves both in place and in order, and that a
    // successful one replaces them with a single new schematic.
    auto* second = addSchematic();
    struct Case
    {
        juce::File* file;
        const char* message;
    };
    for (const Case& c : { Case { &kaltorDesign, "The device design is NOT suitable for this type of device. Please "
                                                 "select a matching design for this device." },
                           Case { &broken, "Error Loading in design for device. Please retry." } })
    {
        // The import replaces the text it is given on failure, unlike the compile and the push,
        // which append a line. On success it leaves the text alone.
        juce::String message("earlier text");
        EXPECT_FALSE(dsp->XimportSchematic(*c.file, message));
        EXPECT_EQ(message, c.message);
        ASSERT_EQ(dsp->XgetChildren().size(), 2);
        EXPECT_EQ(dsp->XgetChildren()[0], old);
        EXPECT_EQ(dsp->XgetChildren()[1], second);
    }
    // The refused files must not touch the preset list, although the first of them uses preset 3
    // as well.
    EXPECT_EQ(presetList().XgetProjectPreset(3), nullptr);

    juce::String message("untouched");
    ASSERT_TRUE(dsp->XimportSchematic(brivantaDesign, message));
    EXPECT_EQ(message, "untouched");
    ASSERT_EQ(dsp->XgetChildren().size(), 1);
    auto* imported = dynamic_cast<XSchematicContainer*>(dsp->XgetChildren()[0]);
    ASSERT_NE(imported, nullptr);
    EXPECT_NE(imported, old);
    // The core count and the input and output figures come from the definitions in SetUp (1, 4 and
    // 6), not from the imported file.
    EXPECT_EQ(imported->numDSPCores, 1u);
    EXPECT_EQ(imported->availablePhysicalInputs[4], 4);
    EXPECT_EQ(imported->availablePhysicalOutputs[4], 6);
    EXPECT_TRUE(dsp->XhasPresetDefined(3));
    auto* entry = presetList().XgetProjectPreset(3);
    ASSERT_NE(entry, nullptr);
    // Preset numbers count from 0 and the generated names from 1, so number 3 becomes Preset 4.
    EXPECT_EQ(entry->name, "Preset 4");
    EXPECT_TRUE(entry->noMute);

    // The export writes what an import reads back.
    juce::File exported = folder.getChildFile("exported.xml");
    ASSERT_TRUE(dsp->XexportSchematic(exported));
    message.clear();
    ASSERT_TRUE(dsp->XimportSchematic(exported, message));

    // Without its dsp definition the dsp cannot tell its DSP type.
    std::unique_ptr<XBrivantaDSPDevice> undefined(
        dynamic_cast<XBrivantaDSPDevice*>(XBaseObject::XcreateObject(700001, nullptr, nullptr)));
    message.clear();
    EXPECT_FALSE(undefined->XimportSchematic(brivantaDesign, message));
    // The same file was accepted above. The dsp has no type to compare it with here, which gives a
    // different text from that of a wrong type.
    EXPECT_EQ(message, "Error loading design from file. Please retry.");
    EXPECT_TRUE(undefined->XgetChildren().isEmpty());
}

TEST_F(BrivantaDSPDevice, SchematicOperationsReachTheSchematicAndThe3rdPartyNamesFollowTheConfigurations)
{
    auto* schematic = addSchematic();
    const unsigned short gainID = schematic->XgetChildren()[1]->componentID;
    EXPECT_EQ(dsp->XgetDSPModuleName(gainID), "Gain");
    EXPECT_EQ(dsp->XgetDSPModuleName(999), "");
    EXPECT_EQ(dsp->XgetDSPModuleParamName(gainID, 1), "P1");
    EXPECT_EQ(dsp->XgetDSPModuleParamName(gainID, 9), "");
    // addSchematic stored values for preset 5 but not for 6.
    EXPECT_TRUE(dsp->XhasPresetDefined(5));
    EXPECT_FALSE(dsp->XhasPresetDefined(6));

    // Offline preset: the design's current values change, the processor hears nothing.
    auto& proxy = keep(std::make_unique<XBrivantaDSPDeviceProxy>(deviceRecord()));
    XProxyCommandWait idle(proxy);
    auto& physical = keep(std::make_unique<XBrivantaDSPPhysicalDevice>(&proxy));
    bind(physical);
    const size_t before = device.commands().size();
    // The first argument asks for the offline way: the values of preset 5 are copied into the
    // current values of the design.
    EXPECT_TRUE(dsp->XactivateDevicePreset(false, 5, "Evening"));
    // Waiting until the queue is empty matters for the check below, since a command still queued
    // would not have been counted yet.
    ASSERT_TRUE(XwaitForProxyCommands(proxy));
    EXPECT_EQ(device.commands().size(), before);
    auto* gainModule = dynamic_cast<XCompilableComponent*>(schematic->XgetChildComponent(gainID));
    juce::var value;
    ASSERT_TRUE(gainModule->currentValueSet->XgetValue(0, 0, 0, 1, value));
    // Preset 5 was filled with 5 + 11 = 16, and the current value was 0 before.
    EXPECT_EQ((int) value, 16);

    // A configuration name is taken while a configuration uses it, and free after its removal.
    juce::String lobby("Lobby");
    const int key = 1; // mod type 0, channel 0, aux 0, parameter 1
    ASSERT_TRUE(dsp->Xset3rdPartyControlConfig(key, gainID, lobby));
    EXPECT_EQ(dsp->Xget3rdPartyControlConfigCount(), 1);
    // True means that the name is free, so false is expected while the configuration exists.
    EXPECT_FALSE(dsp->Xcheck3rdPartyControlConfigName(lobby));
    EXPECT_TRUE(dsp->Xhas3rdPartyConfigDefined());
    ASSERT_TRUE(dsp->Xremove3rdPartyControlConfig(key, gainID));
    EXPECT_TRUE(dsp->Xcheck3rdPartyControlConfigName(lobby));
    EXPECT_EQ(dsp->Xget3rdPartyControlConfigCount(), 0);

    // Editors belong to the design tool: logged, nothing made.
    XBrivantaDSPDevice stranger(nullptr);
    EXPECT_EQ(dsp->XcreateObjectEditorForChild(nullptr, &stranger), nullptr);
    EXPECT_EQ(log.count("XBrivantaDSPDevice->XcreateObjectEditorForChild: Child not found!"), 1);
}

TEST_F(BrivantaDSPDevice, DefaultSchematicComesFromTheDefinitionsResourceOrIsLogged)
{
    // The model definition names no child resource yet, so there is nothing to build a schematic
    // from and the dsp stays without children.
    EXPECT_EQ(dsp->XcreateDefaultChild(), nullptr);
    EXPECT_EQ(log.count("XBrivantaDSPDevice::XcreateDefaultChild: Error creating child schematic"), 1);
    EXPECT_TRUE(dsp->XgetChildren().isEmpty());

    // Names an embedded resource; the result becomes a child of the dsp and takes its input count
    // from the definition.
    model->child = "KaltorDSP24_Schematic_xml";
    auto* child = dynamic_cast<XSchematicContainer*>(dsp->XcreateDefaultChild());
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(dsp->XgetChildren().size(), 1);
    EXPECT_EQ(dsp->XgetChildren()[0], child);
    EXPECT_EQ(child->dspType, 0); // the dsp's own type, whatever the resource says
    EXPECT_EQ(child->availablePhysicalInputs[4], 4);
}

TEST_F(BrivantaDSPDevice, RefreshGivesTheSchematicItsPanelNameAndTheFixedModulesTheirChannels)
{
    model->child = "KaltorDSP24_Schematic_xml";
    // The panel name and the channel figures are set on the definition before the schematic is
    // made, and they differ mostly from one another, so a mix-up would show.
    model->hwPanelName = "Rack I/O";
    model->maxHWChannels = 12;
    model->maxSysChannels = 10;
    model->maxCPUChannels = 6;
    model->maxHWMicPreChannels = 4;
    model->maxHWLogicOutChannels = 2;
    auto* schematic = dynamic_cast<XSchematicContainer*>(dsp->XcreateDefaultChild());
    ASSERT_NE(schematic, nullptr);
    // The refresh is passed as a callable, so the helper decides when it runs. The expected
    // channels are 12 for hardware, 10 twice for system and 6 for CPU.
    device_model_test::XexpectRefreshGivesSystemChannels(*schematic, [&] { dsp->xupdateSchematicPhysicalIO(); },
                                                         "Rack I/O", { 12, 10, 10, 6 });
    auto* hardware = dynamic_cast<XDSPCompilableComponent*>(schematic->hardwareModule.get());
    ASSERT_NE(hardware, nullptr);
    // The microphone and logic output counts are passed on to the hardware module separately from
    // the channels compared above.
    EXPECT_EQ(hardware->micPreampChannels, 4);
    EXPECT_EQ(hardware->hardwareLogicOutputs, 2);
}

TEST_F(BrivantaDSPDevice, ElementIsWrittenAsBrivantaDeviceAroundItsSchematic)
{
    addSchematic();
    auto root = writtenDocument();
    ASSERT_NE(root, nullptr);
    // Looked up below the root that the header and footer write, since the dsp's element is a
    // child of it.
    auto* element = root->getChildByName("BRIVANTA_DEVICE");
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->getChildByName("SCHEMATIC"), nullptr);
    EXPECT_EQ(element->getStringAttribute("NAME"), C_name);
}

TEST_F(BrivantaDSPDevice, AFreshlyLoadedDesignIsValidatedForSaveWithTheDevicesOwnFigures)
{
    // An empty schematic is enough here, because the figures to be checked come from the device
    // and not from modules.
    auto* schematic = dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(130005, dsp, nullptr));
    ASSERT_NE(schematic, nullptr);
    dsp->XaddChild(schematic);
    auto root = writtenDocument();
    ASSERT_NE(root, nullptr);
    // Read into a project of its own, where nothing has been compiled.
    std::unique_ptr<XProjectContainer> loaded(
        dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
    // Uses the same model ID, so the loaded dsp has the same definition and processor limits as
    // the one that was written.
    auto* copy = dynamic_cast<XBrivantaDSPDevice*>(XBaseObject::XcreateObject(C_modelID, loaded.get(), nullptr));
    ASSERT_NE(copy, nullptr);
    loaded->XaddChild(copy);
    ASSERT_TRUE(copy->XloadXML(root->getChildByName("BRIVANTA_DEVICE")));
    auto* loadedSchematic = XDSPDeviceSchematics::XfirstSchematicChild(copy->XgetChildren());
    ASSERT_NE(loadedSchematic, nullptr);
    DormekResultStatus status = 0;
    juce::String message;
    // No compile has filled in the processor's figures for this schematic, so the validation has
    // to supply them itself.
    ASSERT_TRUE(copy->XvalidateDeviceForSave(status, message)) << message;
    // A = 8, N = 0, R = 2: the buffers the processor counts run up to the first general ID 20.
    EXPECT_EQ(loadedSchematic->audioIOBufferCount, 21);
}
