// The console device as the factory makes it, with the console definitions of
// tests/fixtures/devices loaded beside the embedded libraries: the compile type deciding the
// schematic operations, the default documents, the compile and push of each type (the panel types
// through their real proxies to a simulated panel on loopback, the bytes that arrive compared with
// the document the push wrote), the failures without a definition, the Dante step of the types
// that send nothing, the point labels and the element read back through the safe reader.
#include "tests/proxy/XBrivantaFamilyTestSupport.h"
#include "tests/proxy/XBrivantaDSPTestSupport.h"
#include "tests/support/XProxyCommandWait.h"

#include <memory>

#include "core/XXMLUtility.h"
#include "model/component/XIO.h"
#include "model/component/XDrawingImageComponent.h"
#include "model/container/XControlPanelDadazContainer.h"
#include "model/container/XControlPanelWebContainer.h"
#include "model/container/XControlPanelMiniContainer.h"
#include "model/container/XControlPanelPCContainer.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XProjectScheduleContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaPanelDevices.h"
#include "model/device/XBrvConsoleDevice.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "proxy/XKaltorControlDeviceProxy.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "object/XObjectDefinitionLibrary.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/model/dsp/XDSPCompileTestSupport.h"
#include "tests/model/dsp/XDSPNetlistTestSupport.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XBrivantaPanelDeviceProxy.h"
#include "proxy/XBrivantaSMDeviceProxy.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/model/device/XPanelDeviceTestSupport.h"
#include "tests/object/XDefinitionTestSupport.h"
#include "tests/support/XTestPaths.h"

using namespace brivanta_test;
using namespace panel_device_test;

namespace
{
// The IDs must match entries of console_device_definitions.xml, apart from C_undefinedConsole.
// That one, 200100, lies within the range the factory turns into consoles (200000 to 200238), so
// an object is still made, but no definition stands behind it. The tests use it to reach the
// default and internal error answers.
constexpr DormekObjectID C_dspConsole = 200001, C_touchConsole = 200002, C_miniConsole = 200003,
                         C_pcConsole = 200004, C_siteConsole = 200005, C_kaltorConsole = 200006,
                         C_kaltorDSPConsole = 200007, C_otherConsole = 200008, C_bareDSPConsole = 200009,
                         C_lostMiniConsole = 200010, C_undefinedConsole = 200100;

// Both texts are compared whole, including the odd capital and the closing line break. They
// contain the name that console() gives, so a test that renames its console can't compare against
// them.
const juce::String C_notMapped =
    "Device \"Console\" is NOT mapped to a physical device Yet. please map device to a physical device.\n";
const juce::String C_noCompiledData = "Cannot obtain compiled data for Device:Console\n";

class ConsoleDevice : public BrivantaFamilyTest
{
protected:
    // GoogleTest runs this once per suite, not per test. DSPConsole below inherits it, so the same
    // definitions are loaded again for that suite.
    static void SetUpTestSuite()
    {
        // The manager is a singleton shared by the whole test program. It is emptied first so that
        // definitions left by another suite can't mix with the ones loaded here.
        auto& manager = XDefinitionLibraryManager::C_Singleton;
        manager.XcleanupAllLibraries();
        manager.XloadEmbeddedLibraries();
        ASSERT_EQ(XloadFixtureLibraries(juce::File(DZ_TEST_FIXTURES).getChildFile("devices/console_device_definitions.xml")),
                  "");
    }
    static void TearDownTestSuite() { XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries(); }

    /** A console of that definition ID made by the factory inside the project, named "Console". */
    XBrvConsoleDevice* console(DormekObjectID id)
    {
        // The factory returns the base type, so a definition ID that yields another kind of object
        // shows up here as a failed cast. The check is an EXPECT because an ASSERT returns without
        // a value and can't stand in a function that returns a pointer. Callers that need to stop
        // make their own ASSERT_NE.
        auto* model = dynamic_cast<XBrvConsoleDevice*>(XBaseObject::XcreateObject(id, &project, nullptr));
        EXPECT_NE(model, nullptr) << id;
        if (model == nullptr)
            return nullptr;
        model->XsetName("Console");
        // The console is handed to the project and no test deletes it. It therefore still exists
        // after the local proxies and physical devices of a test are gone, which is why Binding
        // has to undo the mapping.
        project.XaddChild(model);
        return model;
    }

    using Compiled = device_model_test::XCompiledDevice;
    // Collects what a compile reports in one value: result, proceed, status, detail, online and
    // modified. The tests read 7 in modified as "the compile did not write it".
    static Compiled compile(XBaseDevice& model) { return device_model_test::XcompileTestDevice(model); }
    /** The model bound to the device until the binding goes (before the device does). */
    struct Binding
    {
        Binding(XBaseDevice& bound, XPhysicalDevice& device) : model(bound)
        {
            // Mapping needs both parts: the ID under which the device is known and the pointer to
            // the live object. The ID alone leaves the console unbound, as the read-back test
            // shows.
            model.mappedDeviceID = (juce::int64) deviceKey();
            model.mappedPhysicalDevice = &device;
        }
        // Clears the pointer but leaves mappedDeviceID as it is. The console lives in the project,
        // which outlasts the locals of a test, so a pointer left behind would dangle. Declare a
        // Binding after both the physical device and a console the test owns itself, since locals
        // are destroyed in reverse order.
        ~Binding() { model.mappedPhysicalDevice = nullptr; }
        XBaseDevice& model;
    };
    /** The common header of that type, what write writes and the footer, as a real file holds them. */
    Bytes document(DormekXMLType type, const std::function<bool(juce::FileOutputStream*)>& write)
    {
        const juce::File file = appFolder().getChildFile("document.xml");
        // A juce::FileOutputStream on an existing file continues at its end, so a leftover file
        // would put an earlier document in front of this one.
        file.deleteFile();
        {
            // The inner block closes the stream before the file is read; otherwise bytes still in
            // its buffer could be absent from the result.
            juce::FileOutputStream stream(file);
            // The && chain fixes the order as header, element, footer, and stops at the first
            // writer that fails.
            EXPECT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, type) && write(&stream)
                        && XXMLUtility::XwriteXMLFooter(&stream));
        }
        juce::MemoryBlock block;
        file.loadFileAsData(block);
        file.deleteFile();
        return xbytes(block.getData(), block.getSize());
    }
    /** The document read back by the safe reader. */
    static std::unique_ptr<juce::XmlElement> parsed(const Bytes& bytes)
    {
        return XXMLUtility::XparseXML(bytes.data(), bytes.size(), "document");
    }

    /** A compile failing with status 2 and the detail, then a push without compiled data. */
    static void expectCompileFailureThenNoData(XBrvConsoleDevice& model, const juce::String& detail)
    {
        // The console must be mapped when this is called. An unmapped one compiles with result
        // true and status 1, and its push reports the missing mapping instead of the missing data.
        const Compiled c = compile(model);
        EXPECT_FALSE(c.result);
        EXPECT_EQ(c.status, 2);
        EXPECT_EQ(c.detail, detail);
        // The two pointers cover the two kinds of console that come through here: netlist for the
        // DSP type and webFileList for the site manager. Neither may hold anything after a failed
        // compile, or the push that follows would find data to send.
        EXPECT_TRUE(model.netlist == nullptr && model.webFileList == nullptr);
        juce::Array<XPhysicalDevice*> pushed;
        juce::String message;
        EXPECT_FALSE(model.XpushProjectToPhysicalDevice(pushed, false, false, message));
        EXPECT_EQ(message, C_noCompiledData);
        EXPECT_TRUE(pushed.isEmpty());
    }

    /** No intermediate file of a push in the application folder. */
    static void expectNoDeviceFile()
    {
        // Matches "temp_" anywhere in the name, so a file counts whatever stands before or after
        // it.
        for (const auto& name : xapplicationFiles())
            EXPECT_FALSE(name.contains("temp_")) << name;
    }

    // GoogleTest builds a new fixture object for each test, so consoles added by one test are not
    // in the project of the next. The site manager test relies on this when it expects the project
    // to start without one.
    XProjectContainer project;
};
} // namespace

TEST_F(ConsoleDevice, FactoryMakesTheConsoleForItsWholeRangeWithItsViewAndTheDeviceDocumentTags)
{
    // The two ends of the range. Together with 200239 below they pin both the first ID and the
    // exact point where consoles stop.
    for (const DormekObjectID id : { 200000, 200238 })
    {
        // Made without a project or parent, so nothing else holds the object and the unique_ptr
        // deletes it.
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(id, nullptr, nullptr));
        auto* model = dynamic_cast<XBrvConsoleDevice*>(made.get());
        ASSERT_NE(model, nullptr) << id;
        EXPECT_EQ(model->guiObjectID, 400001);
        EXPECT_NE(model->XgetUniqueNameRegistry(), nullptr);
        EXPECT_EQ(model->XgetNetworkViewGUIObjectID(), 410001);
        // Joining the tags checks their number, their spelling and their order in one comparison.
        EXPECT_EQ(juce::StringArray(model->acceptedTags, model->acceptedTagCount).joinIntoString(","),
                  "SCHEMATIC,MINI_PANEL,DADAZ_PANEL,PC_PANEL,WEB_SERVER,THIRD_PARTY_CONTROL,SCHEDULER,KALTOR_PANEL,"
                  "EXPANABLE_PANEL");
        EXPECT_EQ(model->netlist, nullptr);
        EXPECT_EQ(model->Xget3rdPartyControlConfigCount(), 0);
    }
    std::unique_ptr<XBaseObject> beyond(XBaseObject::XcreateObject(200239, nullptr, nullptr));
    // Passes both when the factory makes nothing and when it makes some other type; the test
    // claims no more than that 200239 is not a console.
    EXPECT_EQ(dynamic_cast<XBrvConsoleDevice*>(beyond.get()), nullptr);
}

TEST_F(ConsoleDevice, VendorAndPictureComeFromTheDefinitionOrTheDefaults)
{
    auto* dsp = console(C_dspConsole);
    EXPECT_EQ(dsp->XgetDeviceVendor(), "Brivanta");
    // Built directly instead of by the factory, so the size checked below comes from the
    // constructor and not from a definition.
    XBrvConsoleDevice constructed(nullptr);
    EXPECT_EQ(constructed.XSizableComponent::width, 250);
    EXPECT_EQ(constructed.XSizableComponent::height, 120);
    EXPECT_EQ(dsp->XgetDeviceImageName(), "console_png");
    // Without a definition both getters fall back to fixed values, so a caller still gets a vendor
    // and a picture name to show.
    auto* undefined = console(C_undefinedConsole);
    EXPECT_EQ(undefined->XgetDeviceVendor(), "Dormek");
    EXPECT_EQ(undefined->XgetDeviceImageName(), "device_default_png");
}

TEST_F(ConsoleDevice, OnlyTheDSPTypeAnswersTheSchematicOperations)
{
    // Besides four defined types the list holds the undefined console: having no definition counts
    // as not being a DSP device, and the answers are the same.
    for (const DormekObjectID id : { C_touchConsole, C_pcConsole, C_kaltorDSPConsole, C_otherConsole, C_undefinedConsole })
    {
        auto* model = console(id);
        ASSERT_NE(model, nullptr);
        EXPECT_FALSE(model->XisDSPDevice()) << id;
        EXPECT_EQ(model->XgetDSPModuleName(2), "") << id;
        EXPECT_EQ(model->XgetDSPModuleParamName(2, 0), "") << id;
        EXPECT_FALSE(model->XhasPresetDefined(3)) << id;
        EXPECT_FALSE(model->Xhas3rdPartyConfigDefined()) << id;
        EXPECT_FALSE(model->XsetCurrentValueToPreset(3)) << id;
        // Copying, removing and activating presets answer true although there is nothing to act
        // on, while the queries and XsetCurrentValueToPreset answer false. A preset operation that
        // runs over the devices of a project is thus not reported as failed by a panel console.
        EXPECT_TRUE(model->XcopyPresetValues(1, 2)) << id;
        EXPECT_TRUE(model->XremovePresetValues(1)) << id;
        EXPECT_TRUE(model->XactivateDevicePreset(true, 1, "P")) << id;
        juce::String configName("Gain");
        EXPECT_FALSE(model->Xcheck3rdPartyControlConfigName(configName)) << id;
        EXPECT_FALSE(model->Xset3rdPartyControlConfig(1, 2, configName)) << id;
        // The four numbers differ and add up to 30 (9 + 8 + 7 + 6). The same sum after the call
        // shows that the range getter left its output arguments as the caller set them.
        double maximum = 9, minimum = 8;
        int rawMaximum = 7, rawMinimum = 6;
        juce::String unit("dB");
        model->XgetDSPModuleParameterRange(2, 0, maximum, minimum, rawMaximum, rawMinimum, unit);
        EXPECT_EQ(maximum + minimum + rawMaximum + rawMinimum, 30.0);
        juce::File file = appFolder().getChildFile("design.xml");
        // The old text must be replaced: a refused import explains itself through the message,
        // whereas the refused export has only its return value.
        juce::String message("old");
        EXPECT_FALSE(model->XexportSchematic(file));
        EXPECT_FALSE(model->XimportSchematic(file, message));
        EXPECT_EQ(message, "Error loading design from file. Please retry.");
    }
    EXPECT_TRUE(console(C_dspConsole)->XisDSPDevice());
}

TEST_F(ConsoleDevice, EachTypeStartsWithItsOwnDocuments)
{
    // One row per kind of console. A null isDocument means that no child may be made, and error
    // then separates the types that make none silently from those whose definition promises a
    // document that can't be created.
    struct Case
    {
        DormekObjectID id;
        std::function<bool(XBaseObject*)> isDocument;
        const char* name;  // the first document's name; null: not checked
        const char* error; // the line logged when nothing was made; null: none
    };
    const Case cases[] = {
        { C_dspConsole, [](XBaseObject* o) { return dynamic_cast<XSchematicContainer*>(o) != nullptr; }, nullptr, nullptr },
        { C_touchConsole, [](XBaseObject* o) { return dynamic_cast<XControlPanelDadazContainer*>(o) != nullptr; }, "Page 1", nullptr },
        { C_miniConsole, [](XBaseObject* o) { return dynamic_cast<XControlPanelMiniContainer*>(o) != nullptr; }, nullptr, nullptr },
        { C_pcConsole, [](XBaseObject* o) { return dynamic_cast<XControlPanelPCContainer*>(o) != nullptr; }, "Page 1", nullptr },
        { C_kaltorConsole, [](XBaseObject* o) { return dynamic_cast<XKaltorControlPanelContainer*>(o) != nullptr; }, "Page 1", nullptr },
        { C_kaltorDSPConsole, nullptr, nullptr, nullptr },
        { C_otherConsole, nullptr, nullptr, nullptr },
        { C_undefinedConsole, nullptr, nullptr, nullptr },
        { C_bareDSPConsole, nullptr, nullptr, "XBrvConsoleDevice::XcreateDefaultChild: Error creating child schematic" },
        { C_lostMiniConsole, nullptr, nullptr, "XBrvConsoleDevice::XcreateDefaultChild: Error creating child mini panel" },
    };
    for (const auto& c : cases)
    {
        auto* model = console(c.id);
        ASSERT_NE(model, nullptr);
        // XcreateDefaultChild both adds the document to the console and returns it. The checks
        // below make sure the returned pointer and the stored child are the same object, with the
        // console as its parent.
        XBaseObject* first = model->XcreateDefaultChild();
        if (c.isDocument == nullptr)
        {
            EXPECT_EQ(first, nullptr) << c.id;
            EXPECT_TRUE(model->XgetChildren().isEmpty()) << c.id;
        }
        else
        {
            ASSERT_EQ(model->XgetChildren().size(), 1) << c.id;
            EXPECT_EQ(first, model->XgetChildren()[0]) << c.id;
            EXPECT_TRUE(c.isDocument(first)) << c.id;
            EXPECT_EQ(first->parent, model) << c.id;
            if (c.name != nullptr)
                EXPECT_EQ(dynamic_cast<XNamedComponent*>(first)->name, c.name) << c.id;
        }
        // The two error texts differ, so the line logged for one row can't raise the count of the
        // other, and exactly one means the failure was logged once.
        if (c.error != nullptr)
            EXPECT_EQ(log.count(c.error), 1) << c.id;
    }
    // The schematic of the DSP type is brought in line with the definition: a Brivanta processor
    // (DSP type 0) with one core, its physical IO and its resources.
    auto* dsp = console(C_dspConsole);
    // A second DSP console, separate from the one in the loop, so these figures belong to a
    // schematic that XcreateDefaultChild has just filled from the definition.
    auto* schematic = dynamic_cast<XSchematicContainer*>(dsp->XcreateDefaultChild());
    ASSERT_NE(schematic, nullptr);
    EXPECT_EQ(schematic->dspType, 0);
    EXPECT_EQ(schematic->numDSPCores, 1u);
    EXPECT_EQ(schematic->availablePhysicalInputs[4], 8);
    EXPECT_EQ(schematic->availablePhysicalOutputs[2], 2);
    EXPECT_EQ(schematic->availablePhysicalInputs[5], 3);
    EXPECT_EQ(schematic->mipsCapacity, 400000u);
    EXPECT_EQ(schematic->memoryCapacity[1], 32768u);
    EXPECT_EQ(schematic->deviceFigures[0], 64u);
    EXPECT_EQ(schematic->deviceFigures[1], 32u);
    // The refresh is passed as a lambda, so the helper decides when it runs and can look at the
    // schematic before and after it.
    device_model_test::XexpectRefreshGivesSystemChannels(*schematic, [&] { dsp->xupdateSchematicPhysicalIO(); },
                                                         "Console I/O", { 12, 10, 10, 6 });
}

TEST_F(ConsoleDevice, UnmappedConsolesCompileNothingAndCannotBePushed)
{
    for (const DormekObjectID id : { C_dspConsole, C_touchConsole, C_miniConsole, C_pcConsole, C_siteConsole,
                                     C_kaltorConsole, C_kaltorDSPConsole })
    {
        auto* model = console(id);
        // The default document is made first, so a missing document can't be the reason nothing is
        // compiled. The Kaltor DSP console makes none, which is why the result is not checked.
        model->XcreateDefaultChild();
        const Compiled c = compile(*model);
        // An unmapped console is not an error: result is true, proceed is false and status is 1. A
        // real failure, as in the next test, gives result false and status 2.
        EXPECT_TRUE(c.result) << id;
        EXPECT_FALSE(c.proceed) << id;
        EXPECT_EQ(c.status, 1) << id;
        EXPECT_EQ(c.detail, "") << id;
        EXPECT_TRUE(model->netlist == nullptr && model->panelConfig == nullptr && model->miniPanelConfig == nullptr
                    && model->panelImageConfig == nullptr && model->webFileList == nullptr)
            << id;
        juce::Array<XPhysicalDevice*> pushed;
        juce::String message;
        // No compiled data exists at this point either, yet the message speaks of the mapping. The
        // push checks the mapping first, and users get the cause they can act on.
        EXPECT_FALSE(model->XpushProjectToPhysicalDevice(pushed, false, false, message)) << id;
        EXPECT_EQ(message, C_notMapped) << id;
    }
}

TEST_F(ConsoleDevice, WithoutADefinitionEveryStepFailsWithItsInternalCode)
{
    // Any bound device gets the console past the mapping check, so the missing definition is what
    // makes the steps fail. The proxy is declared before the physical device that uses it and is
    // destroyed after it.
    XBrivantaDadazDeviceProxy proxy(deviceRecord());
    XBrivantaDadazPhysicalDevice physical(&proxy);
    auto* model = console(C_undefinedConsole);
    const Binding binding(*model, physical);

    // Here proceed is true although result is false, the reverse of the unmapped case. Code that
    // reads the outcome has to look at both values.
    const Compiled c = compile(*model);
    EXPECT_FALSE(c.result);
    EXPECT_TRUE(c.proceed);
    EXPECT_EQ(c.status, 2);
    EXPECT_EQ(c.detail, "Internal Error. Code=COM0001\n");

    // The push has no compiled data, but it answers with its own internal code, so the definition
    // is looked up before the data is.
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    EXPECT_FALSE(model->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, "Internal Error. Code=PSH0001\n");

    DormekResultStatus status = 0;
    message.clear();
    EXPECT_FALSE(model->XvalidateDeviceForSave(status, message));
    EXPECT_EQ(status, 2);
    EXPECT_EQ(message, "Internal Error. Code=VAL0001\n");

    // A console outside any project has nothing to compile against either.
    std::unique_ptr<XBaseObject> loose(XBaseObject::XcreateObject(C_touchConsole, nullptr, nullptr));
    auto* outside = dynamic_cast<XBrvConsoleDevice*>(loose.get());
    // Declared after the unique_ptr that owns this console, so the mapping is undone while the
    // console still exists.
    const Binding outsideBinding(*outside, physical);
    const Compiled l = compile(*outside);
    EXPECT_FALSE(l.result);
    EXPECT_EQ(l.detail, "Internal Error. Code=COM0001\n");
}

TEST_F(ConsoleDevice, ValidationAnswersByType)
{
    for (const DormekObjectID id : { C_touchConsole, C_miniConsole, C_pcConsole, C_siteConsole, C_kaltorConsole })
    {
        // The start value 5 shows whether status is written. Panel and site manager consoles set
        // it to 0.
        DormekResultStatus status = 5;
        juce::String message;
        EXPECT_TRUE(console(id)->XvalidateDeviceForSave(status, message)) << id;
        EXPECT_EQ(status, 0) << id;
    }
    for (const DormekObjectID id : { C_kaltorDSPConsole, C_otherConsole, C_dspConsole })
    {
        // These types also answer true but leave status at 5. A caller that reads status
        // afterwards has to give it a value of its own first.
        DormekResultStatus status = 5;
        juce::String message;
        EXPECT_TRUE(console(id)->XvalidateDeviceForSave(status, message)) << id << " (no schematic)";
        EXPECT_EQ(status, 5) << id;
    }
}

TEST_F(ConsoleDevice, PanelConsolesSendTheirPanelElementAsTheirPanelModelExpects)
{
    struct Case
    {
        // The two strings are references to static members of the panel model classes, so the test
        // follows those classes if a tag or file name changes.
        DormekObjectID id;
        const juce::String& tag;
        const char* upload; // the file name the simulated panel stores
        const juce::String& fileName;
    };
    const Case cases[] = {
        { C_touchConsole, XBrivantaDadazDevice::C_deviceTag, "DadazPanel.xml", XBrivantaDadazDevice::C_deviceFileName },
        { C_pcConsole, XBrivantaPCDevice::C_deviceTag, "PCPanel.xml", XBrivantaPCDevice::C_deviceFileName },
        { C_kaltorConsole, XKaltorControlDevice::C_deviceTag, "ControlPanelConfig.xml",
          XKaltorControlDevice::C_deviceFileName },
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<XDeviceProxy> proxy; // outlives the physical device, which stops listening to it
        std::unique_ptr<XBrivantaPhysicalDevice> physical;
        // Each console needs the proxy and physical device of its own panel family; the push is
        // carried out by this pair and not by the console alone.
        if (c.id == C_touchConsole)
        {
            proxy = std::make_unique<XBrivantaDadazDeviceProxy>(deviceRecord());
            physical = std::make_unique<XBrivantaDadazPhysicalDevice>(proxy.get());
        }
        else if (c.id == C_pcConsole)
        {
            proxy = std::make_unique<XBrivantaPCDeviceProxy>(deviceRecord());
            physical = std::make_unique<XBrivantaPCPhysicalDevice>(proxy.get());
        }
        else
        {
            proxy = std::make_unique<XKaltorControlDeviceProxy>(deviceRecord());
            physical = std::make_unique<XKaltorControlPhysicalDevice>(proxy.get());
        }
        // Only touch and PC consoles compile a picture list. For the Kaltor console
        // panelImageConfig has to stay null.
        const bool withPictures = c.id != C_kaltorConsole;
        // Declared after the proxy and the physical device, so it is destroyed before either of
        // them.
        XProxyCommandWait idle(*proxy);
        auto* model = console(c.id);
        ASSERT_NE(model->XcreateDefaultChild(), nullptr);
        const Binding binding(*model, *physical);
        juce::Array<XPhysicalDevice*> pushed;
        juce::String message;

        // Not compiled: nothing to send.
        EXPECT_FALSE(model->XpushProjectToPhysicalDevice(pushed, false, false, message));
        EXPECT_EQ(message, C_noCompiledData);

        const Compiled compiled = compile(*model);
        ASSERT_TRUE(compiled.result && compiled.proceed) << compiled.detail;
        ASSERT_NE(model->panelConfig, nullptr);
        ASSERT_EQ(model->panelImageConfig != nullptr, withPictures);
        // The list exists but is empty, since the default page holds no picture. An empty list and
        // a null pointer are different outcomes here.
        if (withPictures)
            EXPECT_EQ(model->panelImageConfig->images.size(), 0);
        EXPECT_EQ(compiled.modified, 7) << "not written";

        // The device file: the common header of type 3 around the panel model's element, the
        // console's body written with the flags false, first, true.
        const Bytes expected = document(DORMEK_XML_CONTROL_DEVICE, [&](juce::FileOutputStream* stream) {
            // The first flag is true for the touch and Kaltor consoles and false for the PC
            // console; the other two are false and true for all three. The flags shape the
            // element, so a different set would break the byte comparison further down.
            return model->XupdateXMLWithNodeName(stream, c.tag, c.id != C_pcConsole, false, true);
        });
        auto root = parsed(expected);
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->getChildByName(c.tag), nullptr) << c.tag;
        // Compares two truth values, so the page element must be present for its own type and
        // absent for the others. For the PC console both this line and the next demand absence.
        EXPECT_EQ(root->getChildByName(c.tag)->getChildByName("DADAZ_PANEL") != nullptr, c.id == C_touchConsole);
        EXPECT_EQ(root->getChildByName(c.tag)->getChildByName("KALTOR_PANEL") != nullptr, c.id == C_kaltorConsole);

        message.clear();
        // The same array was passed to the failed push above. A size of exactly one afterwards
        // also shows that the failed push added nothing.
        ASSERT_TRUE(model->XpushProjectToPhysicalDevice(pushed, false, false, message)) << message;
        EXPECT_EQ(message, "");
        ASSERT_EQ(pushed.size(), 1);
        EXPECT_EQ(pushed[0], physical.get());
        EXPECT_EQ(physical->readyStatus, 3);
        // A push gives up the compiled data, so the console must be compiled again before it can
        // be pushed again.
        EXPECT_EQ(model->panelConfig, nullptr);
        EXPECT_EQ(model->panelImageConfig, nullptr);
        // The push returns before the transfer is over. The panel's state may be read only once
        // the data status has left 3, and the status must then be 1.
        ASSERT_TRUE(xwaitFor([&] { return proxy->XgetDeviceDataStatus() != 3; }));
        EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
        const auto st = device.snapshot();
        ASSERT_EQ(st.pcUploads.count(c.upload), 1u) << c.upload;
        // A comparison of whole files, byte for byte, so header, element and footer must all agree
        // with what document() wrote.
        EXPECT_EQ(st.pcUploads.at(c.upload), expected) << c.upload;
        expectNoDeviceFile();
        EXPECT_FALSE(XPanelDevicePush::XdeviceFile((juce::int64) deviceKey(), c.fileName).exists());
    }
}

TEST_F(ConsoleDevice, TypesWithoutADesignRunOnlyTheDanteStep)
{
    auto danteProxy = device_model_test::xdanteProxy(0x4C01, "Stage-Console", 2, 2);
    // Keeps the calls it receives as text, which lets the test look for the label without a Dante
    // device on the network.
    device_model_test::RecordingDanteDevice bound(danteProxy.get());
    for (const DormekObjectID id : { C_kaltorDSPConsole, C_otherConsole })
    {
        auto* model = console(id);
        // A network output point with the label "Out" gives the Dante step something to do.
        device_model_test::xaddNetworkAudioPoints(*model, 1, 1, { "Out" });
        const Binding binding(*model, bound);
        const Compiled c = compile(*model);
        EXPECT_TRUE(c.result && c.proceed) << id;
        EXPECT_FALSE(c.online) << id;
        EXPECT_EQ(c.modified, 7) << id;
        // Drops what the compile or the previous console recorded, so the label found below must
        // come from this push.
        bound.calls.clear();
        juce::Array<XPhysicalDevice*> pushed;
        juce::String message;
        // The push succeeds while the list of pushed devices stays empty: no design was sent, so
        // there is no device whose transfer a caller would have to follow.
        EXPECT_TRUE(model->XpushProjectToPhysicalDevice(pushed, true, true, message)) << id;
        EXPECT_EQ(message, "") << id;
        EXPECT_TRUE(pushed.isEmpty()) << id;
        // The point is the first one, so its label is expected under index 0.
        EXPECT_TRUE(bound.calls.contains("label 0=Out")) << id << ": " << bound.calls.joinIntoString(", ");
    }
}

TEST_F(ConsoleDevice, SiteManagerCompilesItsSiteAndListsButItsPushSendsNothing)
{
    XBrivantaSMDeviceProxy proxy(deviceRecord());
    XBrivantaSMPhysicalDevice physical(&proxy);
    auto* model = console(C_siteConsole);
    // Its documents: the web server with its own first page, the 3rd-party control list, the scheduler.
    XBaseObject* first = model->XcreateDefaultChild();
    ASSERT_EQ(model->XgetChildren().size(), 3);
    EXPECT_EQ(first, model->XgetChildren()[0]);
    EXPECT_NE(dynamic_cast<XProjectWebServerContainer*>(first), nullptr);
    const auto& pages = dynamic_cast<XBaseContainer*>(first)->XgetChildren();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(model->XgetChildren()[1]->objectID, 130016);
    EXPECT_NE(dynamic_cast<XProjectScheduleContainer*>(model->XgetChildren()[2]), nullptr);
    auto* page = dynamic_cast<XControlPanelWebContainer*>(pages[0]);
    auto* picture = dynamic_cast<XDrawingImageComponent*>(XBaseObject::XcreateObject(112101, page, nullptr));
    ASSERT_TRUE(page != nullptr && picture != nullptr);
    // The length 4 leaves out the terminating zero, so the block holds exactly the letters that
    // are compared after the compile.
    picture->imageData = juce::MemoryBlock("LOGO", 4);
    page->XaddChild(picture);
    const Binding binding(*model, physical);

    // The site, the scheduler and the translator file, and the page's picture once.
    const Compiled c = compile(*model);
    ASSERT_TRUE(c.result) << c.detail;
    EXPECT_TRUE(c.proceed);
    ASSERT_TRUE(model->webFileList != nullptr && model->panelImageConfig != nullptr);
    EXPECT_EQ(model->webFileList->deviceID, deviceKey());
    ASSERT_EQ(model->panelImageConfig->images.size(), 1);
    EXPECT_EQ(model->panelImageConfig->images[0]->toString(), "LOGO");
    // For this type the compile itself writes files into the application folder; their presence is
    // part of its result and does not wait for a push.
    for (const char* file : { "web/index.html", "web/webserver.conf", "scheduler.conf", "translator.conf" })
        EXPECT_TRUE(appFolder().getChildFile(file).existsAsFile()) << file;

    // The push sends nothing, says nothing and fails; the lists are gone.
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    // False with no message and no command sent. A caller can't tell the reason from the text, but
    // the compiled lists are dropped as after any other push.
    EXPECT_FALSE(model->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, "");
    EXPECT_TRUE(pushed.isEmpty());
    EXPECT_TRUE(model->webFileList == nullptr && model->panelImageConfig == nullptr);
    EXPECT_TRUE(device.commands().empty());

    // A file writer that fails drops both lists with the internal error.
    appFolder().getChildFile("translator.conf").deleteFile();
    // A directory with the name of the file keeps the writer from opening it. The file from the
    // first compile has to go first, because a directory can't be made where a file exists.
    ASSERT_TRUE(appFolder().getChildFile("translator.conf").createDirectory());
    // The console is still bound here, as the helper requires. The detail is the same code that a
    // missing definition gives.
    expectCompileFailureThenNoData(*model, "Internal Error. Code=COM0001\n");
}

TEST_F(ConsoleDevice, OnlyASiteManagerConsoleIsTheProjectsSiteMasterAndKeepsTheSchedulerFromKaltorDevices)
{
    console(C_dspConsole);
    console(C_touchConsole);
    EXPECT_FALSE(project.XcheckSiteManagerDeviceExists());
    // The site manager must be in the project before the Kaltor device is made, since the test is
    // about what the device finds when it arrives.
    console(C_siteConsole);
    EXPECT_TRUE(project.XcheckSiteManagerDeviceExists());

    // A Kaltor DSP device placed afterwards takes the controller role but not the scheduler.
    auto* kaltor = dynamic_cast<XKaltorDSPDevice*>(XBaseObject::XcreateObject(701008, &project, nullptr));
    ASSERT_NE(kaltor, nullptr);
    project.XaddChild(kaltor);
    EXPECT_FALSE(kaltor->scheduleOption);
    EXPECT_TRUE(kaltor->controllerOption);
}

TEST_F(ConsoleDevice, RelabellingAPointIsForTheDSPTypeAndBlanksClearTheLabel)
{
    // Adds a point to the input or output list of a console, chosen by behaviour (0 is input), and
    // keeps the matching counter equal to the list size.
    auto addPoint = [](XBrvConsoleDevice& model, int behaviour, int type, const juce::String& label) {
        auto* point = new XIO();
        point->XobjectInitialize();
        point->ioBehavior = behaviour;
        point->ioPointType = type;
        auto& list = behaviour == 0 ? model.inputPoints : model.outputPoints;
        // Taken before the point is added, so it is the position the point is about to get: 0 for
        // the first, 1 for the second.
        point->ioPointNum = list.size();
        point->ioLabel = label;
        point->parent = &model;
        list.add(point);
        (behaviour == 0 ? model.numInputPoints : model.numOutputPoints) = list.size();
        return point;
    };
    // The inputs become A1 (type 4) at 0, L1 (type 5) at 1 and A2 (type 4) at 2. The types
    // alternate on purpose, so that a position within a type and a position in the list lead to
    // different points.
    auto* dsp = console(C_dspConsole);
    addPoint(*dsp, 0, 4, "A1");
    addPoint(*dsp, 0, 5, "L1");
    addPoint(*dsp, 0, 4, "A2");
    // A schematic point naming the second audio input by its type index, and the first logic input
    // by its list position.
    XIO named;
    named.ioBehavior = 0;
    named.ioPointType = 4;
    named.ioPointNum = 1;
    struct Case
    {
        bool byTypeIndex;
        int pointNum;
        juce::String label;
        int changedIndex;
        juce::String stored;
    };
    // With byTypeIndex true, number 1 counts type 4 points only: A1 is 0 and A2 is 1, so list
    // entry 2 changes. With it false, number 1 is the list position and L1 changes, even though
    // the naming point still has type 4. A label of spaces or tabs is stored as an empty one.
    for (const Case c : { Case { true, 1, "Stage", 2, "Stage" }, Case { true, 1, "   ", 2, "" },
                          Case { false, 1, "Logic", 1, "Logic" }, Case { false, 1, " \t", 1, "" } })
    {
        named.ioPointNum = c.pointNum;
        juce::String label = c.label;
        EXPECT_TRUE(dsp->XtriggerConnectivityComponentLabelChange(false, &named, nullptr, c.byTypeIndex, label));
        EXPECT_EQ(dsp->inputPoints[c.changedIndex]->ioLabel, c.stored);
    }
    // There are two type 4 inputs, so index 5 names none. The change is refused instead of falling
    // on some other point.
    named.ioPointNum = 5;
    juce::String label("Far");
    EXPECT_FALSE(dsp->XtriggerConnectivityComponentLabelChange(false, &named, nullptr, true, label));
    EXPECT_TRUE(dsp->XtriggerConnectivityComponentPostLabelChangeProcessing(false, dsp->inputPoints[2], nullptr, label));

    auto* touch = console(C_touchConsole);
    addPoint(*touch, 0, 4, "T1");
    // Index 0 does exist on the touch console. The refusal therefore comes from the console's type
    // and not from a point that can't be found.
    named.ioPointNum = 0;
    label = "Other";
    EXPECT_FALSE(touch->XtriggerConnectivityComponentLabelChange(false, &named, nullptr, true, label));
    EXPECT_EQ(touch->inputPoints[0]->ioLabel, "T1");
    EXPECT_FALSE(touch->XtriggerConnectivityComponentPostLabelChangeProcessing(false, touch->inputPoints[0], nullptr, label));
}

TEST_F(ConsoleDevice, ElementReadsBackThroughTheSafeReaderWithItsDocuments)
{
    auto* model = console(C_pcConsole);
    ASSERT_NE(model->XcreateDefaultChild(), nullptr);
    // Set without a Binding, so the ID is known but no device is attached. In the file it appears
    // in decimal: 0x1234 is 4660.
    model->mappedDeviceID = 0x1234;
    // The root must stay alive while element is used, because element points into the tree that
    // root owns.
    auto root = parsed(document(DORMEK_XML_CONTROL_DEVICE, [&](juce::FileOutputStream* stream) {
        // Unlike the panel pushes, XupdateXML writes the console under its own tag,
        // BRVCONSOLE_DEVICE, which is the form the loader is given below.
        return model->XupdateXML(stream, true, false, false);
    }));
    ASSERT_NE(root, nullptr);
    auto* element = root->getChildByName("BRVCONSOLE_DEVICE");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getStringAttribute("MAPPED_DEVICE_ID"), "4660");
    EXPECT_NE(element->getChildByName("PC_PANEL"), nullptr);

    // Read into a new console: the page comes back; no device with that ID is known, so none binds.
    auto* copy = console(C_pcConsole);
    ASSERT_TRUE(copy->XloadXML(element));
    ASSERT_EQ(copy->XgetChildren().size(), 1);
    EXPECT_NE(dynamic_cast<XControlPanelPCContainer*>(copy->XgetChildren()[0]), nullptr);
    EXPECT_EQ(copy->mappedDeviceID, 0x1234);
    EXPECT_EQ(copy->mappedPhysicalDevice, nullptr);
}

namespace
{
/** A DSP module of the embedded library added to the schematic. */
XDSPCompilableComponent* xaddModule(XSchematicContainer& schematic)
{
    // The schematic is passed as parent when the module is made and then receives it as a child;
    // the module belongs to the schematic from there on.
    auto* module = dynamic_cast<XDSPCompilableComponent*>(XBaseObject::XcreateObject(65, &schematic, nullptr));
    EXPECT_NE(module, nullptr);
    schematic.XaddChild(module);
    return module;
}
} // namespace

TEST_F(ConsoleDevice, ImportTakesOnlyBrivantaDesignsAndReplacesEveryDocument)
{
    // A design of another processor family (DSP type 1), as its file holds it.
    int size = 0;
    // The call also fills size, which the write below needs to put down exactly the bytes of the
    // resource.
    const char* kaltorDesign = XObjectDefinitionLibrary::XgetEmbeddedResource("KaltorDSP24_Schematic_xml", size);
    ASSERT_NE(kaltorDesign, nullptr);
    const juce::File foreign = appFolder().getChildFile("foreign.xml");
    ASSERT_TRUE(foreign.replaceWithData(kaltorDesign, (size_t) size));

    auto* model = console(C_dspConsole);
    auto* old = dynamic_cast<XSchematicContainer*>(model->XcreateDefaultChild());
    ASSERT_NE(old, nullptr);
    juce::String message("before");
    // XimportSchematic takes a file it may change, so it gets a copy of the constant one.
    juce::File file = foreign;
    EXPECT_FALSE(model->XimportSchematic(file, message));
    EXPECT_EQ(message, "The device design is NOT suitable for this type of device. Please select a matching "
                       "design for this device.");
    // A refused import must leave the console as it was. The family of the design is therefore
    // decided before the old document is removed.
    ASSERT_EQ(model->XgetChildren().size(), 1);
    EXPECT_EQ(model->XgetChildren()[0], old);

    // A Brivanta design holding preset 5, written by another console's export.
    auto* source = console(C_dspConsole);
    auto* design = dynamic_cast<XSchematicContainer*>(source->XcreateDefaultChild());
    ASSERT_NE(design, nullptr);
    juce::var value(3);
    // Gives the design a value in preset 5 through its hardware module, which is enough for the
    // console to report that preset as defined.
    design->XsetDataValueToPreset(5, XSchematicContainer::C_hardwareModuleID, 0, 0, 0, 1, value);
    ASSERT_TRUE(source->XhasPresetDefined(5));
    juce::File exported = appFolder().getChildFile("brivanta.xml");
    ASSERT_TRUE(source->XexportSchematic(exported));
    source->XremovePresetValues(5); // the preset now lives in the file alone

    // A second document of another kind, so the import has more to clear away than a schematic.
    auto* extra = XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, model, nullptr);
    model->XaddChild(extra);
    // The project must not know preset 5 yet, or the entry found after the import would prove
    // nothing.
    EXPECT_EQ(project.XgetPresetList()->XgetProjectPreset(5), nullptr);
    message = "before";
    ASSERT_TRUE(model->XimportSchematic(exported, message));
    // A successful import leaves the message alone, so the text is meaningful only when the call
    // returns false.
    EXPECT_EQ(message, "before");
    ASSERT_EQ(model->XgetChildren().size(), 1);
    auto* imported = dynamic_cast<XSchematicContainer*>(model->XgetChildren()[0]);
    ASSERT_NE(imported, nullptr);
    EXPECT_NE(imported, old);
    EXPECT_EQ(imported->dspType, 0);
    // The imported schematic is fitted to this console's definition as a new one is, so its
    // physical inputs are available at once.
    EXPECT_EQ(imported->availablePhysicalInputs[4], 8);
    EXPECT_TRUE(model->XhasPresetDefined(5));
    ASSERT_NE(project.XgetPresetList()->XgetProjectPreset(5), nullptr);
    // Preset numbers start at 0 but the names made for them start at 1, so preset 5 is called
    // "Preset 6". The import adds this entry to the project because the project had none for that
    // number.
    EXPECT_EQ(*project.XgetPresetList()->XgetPresetNameEntry(5), "Preset 6");
}

TEST_F(ConsoleDevice, AThirdPartyNameIsTakenUntilItsConfigurationGoes)
{
    auto* model = console(C_dspConsole);
    auto* schematic = dynamic_cast<XSchematicContainer*>(model->XcreateDefaultChild());
    ASSERT_NE(schematic, nullptr);
    auto* module = xaddModule(*schematic);
    ASSERT_NE(module, nullptr);
    juce::String name("Lobby Gain");
    // True means the name is free. The name becomes taken when a configuration uses it and free
    // again when that configuration is removed.
    EXPECT_TRUE(model->Xcheck3rdPartyControlConfigName(name));
    ASSERT_TRUE(model->Xset3rdPartyControlConfig(0x01000000, module->componentID, name));
    EXPECT_FALSE(model->Xcheck3rdPartyControlConfigName(name));
    EXPECT_EQ(model->Xget3rdPartyControlConfigCount(), 1);
    EXPECT_TRUE(model->Xhas3rdPartyConfigDefined());
    // Receives plain pointers to the configuration rows. They are read before the removal below
    // and not afterwards, when the row may be gone.
    juce::Array<XDSP3rdPartyConfigData*> list;
    model->XfillDevice3rdPartyControlConfigList(list);
    ASSERT_EQ(list.size(), 1); // the module's own row
    EXPECT_EQ(list[0]->name, name);

    // Takes the same pair of first argument and component ID that was used to set the
    // configuration; the pair identifies the row, not the name.
    ASSERT_TRUE(model->Xremove3rdPartyControlConfig(0x01000000, module->componentID));
    EXPECT_TRUE(model->Xcheck3rdPartyControlConfigName(name));
    EXPECT_EQ(model->Xget3rdPartyControlConfigCount(), 0);
}

TEST_F(ConsoleDevice, AnOfflinePresetChangesTheDesignAloneAndAnOnlineOneRecallsItOnTheDevice)
{
    XBrivantaDSPDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaDSPPhysicalDevice physical(&proxy);
    auto* model = console(C_dspConsole);
    auto* schematic = dynamic_cast<XSchematicContainer*>(model->XcreateDefaultChild());
    ASSERT_NE(schematic, nullptr);
    const Binding binding(*model, physical);
    juce::var value(3);
    schematic->XsetDataValueToPreset(4, XSchematicContainer::C_hardwareModuleID, 0, 0, 0, 1, value);
    // Writing the preset may have marked the module as modified. The flag is cleared so that
    // finding it set below must be the work of the activation.
    schematic->hardwareModule->XpropagateChildModifiedState(false);

    // With the first argument false the preset values go into the design and the bound device is
    // left alone.
    EXPECT_TRUE(model->XactivateDevicePreset(false, 4, "Evening"));
    EXPECT_TRUE(schematic->hardwareModule->modified);
    // There is no event to wait for when something must not happen. The pause gives a command sent
    // by mistake time to arrive before the count is read.
    juce::Thread::sleep(200);
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_RECALL_PRESET), 0u);

    // The call returns true before the command has reached the processor, so the test waits for
    // the count instead of reading it at once.
    EXPECT_TRUE(model->XactivateDevicePreset(true, 4, "Evening"));
    EXPECT_TRUE(xwaitFor([&] { return device.count(BRIVANTA_CPU_CMD_RECALL_PRESET) == 1; }));
}

TEST_F(ConsoleDevice, MiniConsoleSendsItsTableAndItsPageAsTheMiniPanelElement)
{
    XBrivantaMiniDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaMiniPhysicalDevice physical(&proxy);
    auto* model = console(C_miniConsole);
    ASSERT_NE(model->XcreateDefaultChild(), nullptr);
    const Binding binding(*model, physical);
    const Compiled compiled = compile(*model);
    ASSERT_TRUE(compiled.result && compiled.proceed) << compiled.detail;
    ASSERT_NE(model->miniPanelConfig, nullptr);
    // The mini console compiles to two objects, its table and an image of its page; the push needs
    // both and drops both.
    ASSERT_NE(model->schematicImage, nullptr);

    // The document the push writes: the common header of type 6 around BRVPANEL_MINI_DEVICE. The
    // simulated panel answers its design read-back in whole segments of 512 bytes: the name is
    // lengthened until the document fills whole segments.
    auto miniDocument = [&] {
        // Captures by reference, so each call writes the console with the name it has at that
        // moment. The loop below depends on this.
        return document(DORMEK_XML_MINI_PANEL, [&](juce::FileOutputStream* stream) {
            return model->XupdateXMLWithNodeName(stream, XBrivantaMiniDevice::C_deviceTag, false, false, true);
        });
    };
    Bytes expected = miniDocument();
    // With the name written once, each added letter makes the document one byte longer. A document
    // of 1500 bytes would need 36 letters to reach 1536, which is 3 x 512. At most 511 can be
    // missing, so the limit of 512 rounds suffices, and the check after the loop catches other
    // cases.
    for (int i = 0; i < 512 && expected.size() % 512 != 0; ++i)
    {
        model->XsetName(model->name + "x");
        expected = miniDocument();
    }
    ASSERT_EQ(expected.size() % 512, 0u);
    // The bytes have no terminating zero, so the length is passed to keep the string from reading
    // past them.
    const juce::String text(juce::CharPointer_UTF8((const char*) expected.data()), expected.size());
    EXPECT_TRUE(text.contains("<BRVPANEL_MINI_DEVICE")) << text;
    EXPECT_TRUE(text.contains("<MINI_PANEL")) << text;

    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    // The console was renamed after its compile, and the panel must still end up with the longer
    // name: the push writes the document from the console as it stands now.
    ASSERT_TRUE(model->XpushProjectToPhysicalDevice(pushed, false, false, message)) << message;
    EXPECT_EQ(model->miniPanelConfig, nullptr);
    EXPECT_EQ(model->schematicImage, nullptr);
    // The panel is told to reset after its design has been loaded, so this command marks the point
    // from which its stored design can be compared.
    ASSERT_TRUE(xwaitFor([&] { return device.count(BRIVANTA_CPU_CMD_REMOTE_RESET) > 0; }))
        << log.lines().joinIntoString("\n");
    EXPECT_EQ(device.snapshot().schematic, expected);
    expectNoDeviceFile();
}

// ------------------------------------------------------------------------------ DSP type over the wire

namespace
{
/** A console of the DSP type inside the project holding one schematic source -> gain -> output,
    the gain with values in presets 0, 5 and 70, the project naming presets 0, 5 and 70. */
class DSPConsole : public ConsoleDevice
{
protected:
    void SetUp() override
    {
        ConsoleDevice::SetUp();
        XdeclareTestChain(source, gain, output);
        // Preset 70 is named like the other two on purpose. When it is missing from the compiled
        // presets later, the cause can only be its number.
        for (const auto& [id, name] : { std::pair<int, const char*> { 0, "Morning" }, { 5, "Evening" }, { 70, "Late" } })
            project.XgetPresetList()->XaddProjectPresetData((unsigned short) id, name, true);

        model = console(C_dspConsole);
        // The schematic is made by its object ID instead of through XcreateDefaultChild, so the
        // test fills it itself; the call to xupdateSchematicPhysicalIO then brings in the figures
        // of the definition.
        schematic = dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(130005, model, nullptr));
        ASSERT_NE(schematic, nullptr);
        model->XaddChild(schematic);
        model->xupdateSchematicPhysicalIO();
        auto* first = XaddTestDSPModule(*schematic, source, 0, 1);
        gainModule = XaddTestDSPModule(*schematic, gain, 1, 1);
        auto* third = XaddTestDSPModule(*schematic, output, 1, 0);
        gainModule->XsetName("Gain");
        for (auto* module : { first, gainModule, third })
        {
            // Type 0 is the processor type of this console's schematic, and the modules must agree
            // with it to be compiled for that processor.
            module->dspDeviceType = 0;
            module->currentValueSet = std::make_unique<XModulePreset>();
        }
        XTestDSPModulesOn<XTestDSPSchematic>::link(*first, 0, *gainModule, 0);
        XTestDSPModulesOn<XTestDSPSchematic>::link(*gainModule, 0, *third, 0);
        for (int n : { 0, 5, 70 })
        {
            gainModule->presets[n] = std::make_unique<XModulePreset>();
            // Each preset gets a value of its own, 11, 16 and 81, so records that were swapped
            // would differ in content.
            juce::var value(n + 11);
            gainModule->presets[n]->XsetValue(0, 0, 0, 1, value);
        }
    }
    void TearDown() override
    {
        // Runs before the base TearDown, so no worker is still busy with a command while the base
        // fixture takes its own parts down.
        XProxyProcessorPool::XdeleteInstance(); // every queued command has returned
        ConsoleDevice::TearDown();
    }

    XDSPModuleDefinition source, gain, output;
    // Set in SetUp and held by the project or by the schematic, so the fixture does not delete
    // them.
    XBrvConsoleDevice* model = nullptr;
    XSchematicContainer* schematic = nullptr;
    XTestDSPModule* gainModule = nullptr;
};
} // namespace

TEST_F(DSPConsole, CompiledImagesReachTheProcessorAndOnlyNetlistAndSchematicDecideModified)
{
    XBrivantaDSPDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    proxy.onlineRetryPauseMilliseconds = 10;
    XKaltorDeviceDefinition kind; // as the proxy manager gives it the device's definition
    proxy.XsetDeviceDefinitionCache(&kind);
    XBrivantaDSPPhysicalDevice physical(&proxy);
    const Binding binding(*model, physical);
    device.edit([](SimulatedDevice::State& s) { s.currentValues = valueBlock(8); }); // read after every load
    // A load of the design is many requests: its wait lasts while they keep reaching the processor.
    const auto received = [&] { return device.commands().size(); };

    // The simulated processor answers the read-back of a schematic in whole segments of 512
    // bytes: the schematic's name is lengthened until its copy fills whole segments.
    ASSERT_TRUE(compile(*model).result);
    // For an image of 1300 bytes the rest is 276, so 236 letters are added and the image becomes
    // 1536 bytes, which is 3 x 512. With a rest of 0 nothing is added, or a whole extra segment
    // would follow.
    const unsigned int rest = (unsigned int) model->schematicImage->XgetBufferSize() % 512;
    if (rest != 0)
        schematic->XsetName(schematic->name + juce::String::repeatedString("x", (int) (512 - rest)));

    // Offline: compiled, nothing compared; named project presets below 70 only.
    const Compiled offline = compile(*model);
    ASSERT_TRUE(offline.result) << offline.detail;
    EXPECT_TRUE(offline.proceed);
    EXPECT_FALSE(offline.online);
    EXPECT_EQ(offline.modified, 7);
    ASSERT_NE(model->netlist, nullptr);
    for (unsigned short n : { 0, 5 })
        EXPECT_TRUE(model->preset->XisPresetEnabled(n)) << n;
    // Presets 1, 69 and 199 have no name in the project, and 69 shows that being below 70 is not
    // enough. Preset 70 has a name and values but lies outside the limit.
    for (unsigned short n : { 1, 69, 70, 199 })
        EXPECT_FALSE(model->preset->XisPresetEnabled(n)) << n;
    expectNoDeviceFile();

    // Command 13: the processor ends up holding exactly the compiled images.
    ASSERT_EQ(model->schematicImage->XgetBufferSize() % 512, 0u);
    // The push empties the console's own pointers. These counted references keep the images alive,
    // so they can be compared with what the processor holds afterwards.
    XDSPBrivantaNetlist::Ptr netlist = model->netlist;
    XDSPDormekSchematic::Ptr schematicCopy = model->schematicImage;
    XDSPBrivantaPreset::Ptr presets = model->preset;
    const Bytes schematicBytes = xbytes(schematicCopy->XgetBuffer(), schematicCopy->XgetBufferSize());
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    ASSERT_TRUE(model->XpushProjectToPhysicalDevice(pushed, false, false, message)) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(physical.readyStatus, 3);
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(model->netlist, nullptr);
    EXPECT_EQ(model->thirdPartyConfig, nullptr);
    // The wait is extended while the number of received commands grows, so a slow machine does not
    // cut a long load short.
    ASSERT_TRUE(XwaitForProxyCommandsWhileTheyMove(proxy, received));
    ASSERT_EQ(proxy.XgetDeviceDataStatus(), 1) << log.lines().joinIntoString("\n");
    {
        const auto st = device.snapshot();
        EXPECT_EQ(st.name, "Console");
        EXPECT_EQ(st.schematic, schematicBytes);
        // The processor's netlist memory may be larger than the core area, so the size is a lower
        // bound and only the core area is compared.
        ASSERT_GE(st.netlist.size(), (size_t) XDSPBrivantaNetlist::C_coreAreaSize);
        EXPECT_EQ(Bytes(st.netlist.begin(), st.netlist.begin() + XDSPBrivantaNetlist::C_coreAreaSize),
                  xbytes(netlist->XgetBuffer(), XDSPBrivantaNetlist::C_coreAreaSize));
        for (unsigned short n : { 0, 5 })
        {
            // Filled in by the getter with the length of this record. The processor may store
            // more, so only that many leading bytes are compared.
            unsigned int size = 0;
            const unsigned char* record = presets->XgetFilledPresetBuffer(n, &size);
            ASSERT_EQ(st.presets.count(n), 1u) << n;
            ASSERT_GE(st.presets.at(n).size(), (size_t) size) << n;
            EXPECT_EQ(Bytes(st.presets.at(n).begin(), st.presets.at(n).begin() + size), xbytes(record, size)) << n;
        }
        EXPECT_EQ(st.presets.count(70), 0u);
    }
    expectNoDeviceFile();

    // Online with this design, and still so with one preset differing on the processor: 1.
    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    proxy.XsetDeviceOnlineStatus(true);
    // Makes the processor report a different hash for preset 5 and leaves the rest as loaded, so
    // the presets are the only difference the next compile can find.
    device.edit([](SimulatedDevice::State& s) { s.presetHashOverride[5] = "0123456789abcdef0123456789abcdef"; });
    // An online read already running (the proxy's own, once online) makes a second one return at
    // once: read again until the processor's report arrived.
    ASSERT_TRUE(xwaitFor([&] {
        proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE);
        return physical.XgetPhysicalDevicePresetHash(5) != presets->XgetHash(5);
    }));
    proxy.XsetDeviceOnlineStatus(true); // nor here, however long the read above took
    const Compiled same = compile(*model);
    ASSERT_TRUE(same.result) << same.detail;
    EXPECT_TRUE(same.online);
    // The result stays 1 although a preset differs: presets are no part of this comparison, so a
    // differing one does not mark the design as changed.
    EXPECT_EQ(same.modified, 1);

    // Not forced: the netlist the processor has stays where it is.
    const size_t loadsBefore = device.count(BRIVANTA_CPU_CMD_NETLIST_LOAD_BEGIN);
    message.clear();
    ASSERT_TRUE(model->XpushProjectToPhysicalDevice(pushed, false, false, message)) << message;
    EXPECT_EQ(physical.readyStatus, 3);
    // Waits even though no load is expected; an unchanged count means something only after the
    // commands of this push have run.
    ASSERT_TRUE(XwaitForProxyCommandsWhileTheyMove(proxy, received));
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_NETLIST_LOAD_BEGIN), loadsBefore);

    // Forced (command 14): the whole design goes again.
    ASSERT_TRUE(compile(*model).result);
    message.clear();
    // The second argument forces the load, even though the processor already holds this netlist.
    ASSERT_TRUE(model->XpushProjectToPhysicalDevice(pushed, true, false, message)) << message;
    EXPECT_EQ(physical.readyStatus, 3);
    ASSERT_TRUE(XwaitForProxyCommandsWhileTheyMove(proxy, received));
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_NETLIST_LOAD_BEGIN), loadsBefore + 1);

    // Another design: the schematic differs from the processor's, 2.
    gainModule->XsetName("Gaim"); // same length: the read-back still fills whole segments
    // The online read takes in what the processor holds after the forced load, and the compile
    // below compares the renamed design with it.
    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    // No heartbeat reaches the proxy here: on a slow run its off-line countdown may have run out.
    proxy.XsetDeviceOnlineStatus(true);
    const Compiled changed = compile(*model);
    ASSERT_TRUE(changed.result) << changed.detail;
    EXPECT_EQ(changed.modified, 2);
    expectNoDeviceFile();
}

TEST_F(DSPConsole, ABoundDeviceOfAnotherKindFailsTheCompileAndNoDesignLeavesNoFile)
{
    XBrivantaDadazDeviceProxy touchProxy(deviceRecord());
    XBrivantaDadazPhysicalDevice touch(&touchProxy);
    {
        const Binding binding(*model, touch);
        const Compiled c = compile(*model);
        EXPECT_FALSE(c.result);
        // The console is mapped and has a definition and a schematic, so the compile does start;
        // it then fails because the bound device is not a DSP processor.
        EXPECT_TRUE(c.proceed);
        EXPECT_EQ(c.status, 2);
        EXPECT_EQ(model->netlist, nullptr);
    }
    // Without a schematic the shared compile names the console.
    XBrivantaDSPDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaDSPPhysicalDevice physical(&proxy);
    // A new console without a document, since the one from SetUp already holds a schematic.
    auto* empty = console(C_dspConsole);
    const Binding binding(*empty, physical);
    expectCompileFailureThenNoData(*empty, "Cannot locate design for Device:Console\n");
    expectNoDeviceFile();
}
