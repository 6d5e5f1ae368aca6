// The Kaltor DSP device as the factory makes it: its element written into real files and read back
// by the toolkit's parser and by the device, the embedded control device named by DEF_ID, the
// associated control devices inside a real project, the project-role rows and the schematic side.
#include <gtest/gtest.h>

#include <memory>

#include "core/XXMLUtility.h"
#include "model/component/XIO.h"
#include "model/container/XCANControllerContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/component/XSizableComponent.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "model/device/XKaltorDSPDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XSystemComponentDefinition.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XTestDxf.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

namespace
{
// The default type covers the many calls that make the DSP device; tests that need another class
// name it, and T must fit the ID.
template <class T = XKaltorDSPDevice>
std::unique_ptr<T> xmake(DormekObjectID id, XBaseObject* parent = nullptr)
{
    return device_model_test::XmakeDeviceModel<T>(id, parent);
}

// Offers two sources of elements for the tests: what a device really writes, and hand-written text
// for input that a device would not produce.
class KaltorDSPDeviceModel : public device_model_test::EmbeddedLibraryTest
{
protected:
    /** The device's element written into a real file and read back by the toolkit's parser. */
    std::unique_ptr<juce::XmlElement> xroundTrip(XKaltorDSPDevice& device)
    {
        juce::File file = dir.getChildFile("device.xml");
        // A juce::FileOutputStream continues at the end of an existing file, so a second round
        // trip in one test would otherwise append a second document.
        file.deleteFile();
        {
            // The inner block closes the stream, which flushes its buffer to the file before the
            // parser opens it.
            juce::FileOutputStream stream(file);
            EXPECT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_CONTROL_DEVICE));
            EXPECT_TRUE(device.XupdateXML(&stream, false, false, false));
            EXPECT_TRUE(XXMLUtility::XwriteXMLFooter(&stream));
        }
        auto root = juce::parseXML(file);
        EXPECT_NE(root, nullptr);
        auto* element = root != nullptr ? root->getChildByName("KALTOR_DSP_DEVICE") : nullptr;
        // The element belongs to root, which is destroyed on return, so the caller gets a copy.
        // Null means that the file did not parse or held no such element.
        return element != nullptr ? std::make_unique<juce::XmlElement>(*element) : nullptr;
    }

    static std::unique_ptr<juce::XmlElement> xelement(const juce::String& text)
    {
        return juce::parseXML(text);
    }

};

TEST_F(KaltorDSPDeviceModel, FactoryMakesBothModels)
{
    auto dsp = xmake(701008);
    ASSERT_NE(dsp, nullptr);
    EXPECT_EQ(dsp->guiObjectID, 400008);
    // The factory sets this flag, and loading attributes clears it, as the reading test below
    // checks.
    EXPECT_TRUE(dsp->newlyCreated);
    EXPECT_TRUE(dsp->XisDSPDevice());
    EXPECT_EQ(dsp->XgetDeviceVendor(), "Dormek");
    EXPECT_EQ(juce::StringArray(dsp->acceptedTags, dsp->acceptedTagCount).joinIntoString(","), "SCHEMATIC");
    auto qvl = xmake<XKaltorQVLIODevice>(701023);
    ASSERT_NE(qvl, nullptr);
    EXPECT_EQ(qvl->guiObjectID, 400014);
}

TEST_F(KaltorDSPDeviceModel, WritesPokanaIDsWithoutTheEmbeddedEntryAndOnlyOptionsThatAreOn)
{
    struct Case
    {
        juce::Array<juce::uint16> ids;
        const char* written; // nullptr: no attribute
    };
    // 65535 is the reserved ID of the embedded device and is not written, so 3, 65535, 7 becomes
    // "3 7". If nothing else is in the list the attribute is left out and not written empty.
    for (const Case& c : { Case { { 65535 }, nullptr }, Case { { 3, 65535, 7 }, "3 7" }, Case { {}, nullptr } })
    {
        auto device = xmake(701008);
        device->associatedControlDeviceIDList = c.ids;
        // One option is on and two are off: an option that is off leaves no attribute at all, not
        // the value "FALSE".
        device->scheduleOption = true;
        auto element = xroundTrip(*device);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->hasAttribute("POKANA_ID"), c.written != nullptr);
        if (c.written != nullptr)
            EXPECT_EQ(element->getStringAttribute("POKANA_ID"), c.written);
        EXPECT_EQ(element->getStringAttribute("SCHEDULE_OPTION"), "TRUE");
        EXPECT_FALSE(element->hasAttribute("WEB_OPTION"));
        EXPECT_FALSE(element->hasAttribute("CONTROLLER_OPTION"));
    }
}

TEST_F(KaltorDSPDeviceModel, ReadsPokanaIDsAndOptionsAsWritten)
{
    struct Case
    {
        const char* attributes;
        juce::Array<juce::uint16> ids;
        bool schedule;
    };
    // Runs of spaces, a tab and blanks at the ends all work as separators. The option counts as on
    // for the exact text "TRUE", so "true" stays off. Text that is no number reads as 0, and a
    // number too large for 16 bits wraps: 70000 - 65536 = 4464.
    const Case cases[] = {
        { "POKANA_ID=\"3  7\" SCHEDULE_OPTION=\"TRUE\"", { 3, 7 }, true },
        { "POKANA_ID=\"3&#9;7\"", { 3, 7 }, false },
        { "POKANA_ID=\"  3 7  \" SCHEDULE_OPTION=\"true\"", { 3, 7 }, false },
        { "POKANA_ID=\"ab 5\"", { 0, 5 }, false },
        { "POKANA_ID=\"70000\"", { 4464 }, false },
    };
    for (const auto& c : cases)
    {
        auto device = xmake(701008);
        auto element = xelement(juce::String("<KALTOR_DSP_DEVICE DEF_ID=\"701008\" ") + c.attributes + "/>");
        ASSERT_TRUE(device->XloadXMLAttribute(element.get()));
        EXPECT_EQ(device->associatedControlDeviceIDList, c.ids) << c.attributes;
        EXPECT_EQ(device->scheduleOption, c.schedule) << c.attributes;
        EXPECT_FALSE(device->newlyCreated);
    }
}

TEST_F(KaltorDSPDeviceModel, EmbeddedControlDeviceComesFromItsDefIDAndOnlyTheFirstIsTaken)
{
    {
        auto device = xmake(701008);
        // Two embedded devices with different passwords, so that the password tells which one was
        // taken.
        auto element = xelement("<KALTOR_DSP_DEVICE DEF_ID=\"701008\" POKANA_ID=\"5 9\">"
                                "<KALTOR_CONTROL_DEVICE DEF_ID=\"701012\" PASSWORD=\"one\"/>"
                                "<KALTOR_CONTROL_DEVICE DEF_ID=\"701012\" PASSWORD=\"two\"/></KALTOR_DSP_DEVICE>");
        ASSERT_TRUE(device->XloadXML(element.get()));
        ASSERT_NE(device->embeddedControlDevice, nullptr);
        EXPECT_EQ(device->embeddedControlDevice->password, "one");
        // The attribute names just 5 and 9. Loading the embedded device puts its reserved ID in
        // front.
        EXPECT_EQ(device->associatedControlDeviceIDList, juce::Array<juce::uint16>({ 65535, 5, 9 }));
        // The embedded device survives a write and a read.
        auto back = xroundTrip(*device);
        // The written attribute does not contain 65535, so the loaded device can have it only
        // because the embedded element was written and read as well.
        auto loaded = xmake(701008);
        ASSERT_TRUE(loaded->XloadXML(back.get()));
        ASSERT_NE(loaded->embeddedControlDevice, nullptr);
        EXPECT_EQ(loaded->associatedControlDeviceIDList, juce::Array<juce::uint16>({ 65535, 5, 9 }));
    }
    // A DEF_ID whose object is no control device fails the load and leaves no embedded device.
    for (const char* id : { "701008", "130005", "123" })
    {
        XTestLogCapture log;
        auto device = xmake(701008);
        // The list names the reserved ID although no embedded device can be made. The failed load
        // has to take it out again and leave 5 and 9, or the list would point to a device that
        // does not exist.
        auto element = xelement(juce::String("<KALTOR_DSP_DEVICE DEF_ID=\"701008\" POKANA_ID=\"5 65535 9\">"
                                             "<KALTOR_CONTROL_DEVICE DEF_ID=\"") + id + "\"/></KALTOR_DSP_DEVICE>");
        EXPECT_FALSE(device->XloadXML(element.get())) << id;
        EXPECT_EQ(device->embeddedControlDevice, nullptr);
        EXPECT_EQ(device->associatedControlDeviceIDList, juce::Array<juce::uint16>({ 5, 9 }));
    }
}

// A DSP device that differs in one answer: it reports itself as a site manager, which is what the
// scheduler row looks for in the project.
class SiteManager : public XKaltorDSPDevice
{
public:
    SiteManager() : XKaltorDSPDevice(nullptr) {}
    bool XisSiteManagerDevice() override { return true; }
};

TEST_F(KaltorDSPDeviceModel, AssociationsFollowTheProject)
{
    XProjectContainer project;
    auto* dsp = xmake(701008, &project).release();
    project.XaddChild(dsp);
    auto* panel = xmake<XKaltorControlDevice>(701012, &project).release();
    project.XaddChild(panel);
    // Copied now because the ID is needed after the panel has been removed from the project, when
    // the object itself must no longer be read.
    const juce::uint16 panelID = panel->componentID;

    // One ID of each sort: the embedded device, a device of the project, and 9, which belongs to
    // nothing here.
    dsp->associatedControlDeviceIDList = { 65535, panelID, 9 };
    dsp->embeddedControlDevice = xmake<XKaltorControlDevice>(701012, dsp);
    dsp->XreGenerateAssociatedControlDeviceObject();
    // The object list runs parallel to the ID list. The ID without a device therefore gives a null
    // entry and is not skipped, and code that walks the list has to expect null.
    EXPECT_EQ(dsp->XgetAssociatedControlDeviceList(),
              juce::Array<XBaseDevice*>({ dsp->embeddedControlDevice.get(), panel, nullptr }));

    // A second add changes nothing.
    dsp->XaddAssociatedControlDevice(panel);
    EXPECT_EQ(dsp->associatedControlDeviceIDList.size(), 3);

    // Removing the panel from the project takes it out of the lists first.
    project.XremoveChild(panel);
    EXPECT_FALSE(dsp->associatedControlDeviceList.contains(panel));
    EXPECT_FALSE(dsp->associatedControlDeviceIDList.contains(panelID));

    // A parent that is no container keeps the list.
    auto lone = xmake(701008);
    // A null entry serves as a marker: a rebuild from the empty ID list would remove it, so the
    // size of 1 shows that the list was left alone.
    lone->associatedControlDeviceList.add(nullptr);
    lone->XreGenerateAssociatedControlDeviceObject();
    EXPECT_EQ(lone->associatedControlDeviceList.size(), 1);
}

TEST_F(KaltorDSPDeviceModel, SchedulerRowSwitchesTheRoleAcrossTheProject)
{
    XProjectContainer project;
    auto* first = xmake(701008, &project).release();
    auto* second = xmake(701008, &project).release();
    project.XaddChild(first);
    project.XaddChild(second);
    // Set directly, without the property row, so the project starts with one scheduler and no
    // question has been asked yet.
    first->scheduleOption = true;
    juce::var enable("Enable as Master"), disable("Disable");
    {
        // The recorder takes the place of the dialog, so the question is answered without a user
        // and can be counted.
        XRecordingMessageBoxPresenter boxes(true);
        // Enabling the second device takes the role away from the first, so the project still has
        // a single scheduler.
        EXPECT_TRUE(second->XupdatePropertyAttributes(166, enable));
        EXPECT_FALSE(first->scheduleOption);
        EXPECT_TRUE(second->scheduleOption);
        ASSERT_EQ(boxes.boxes.size(), 1u); // the question of message 282
        // The device already has the role, so the row reports no change.
        EXPECT_FALSE(second->XupdatePropertyAttributes(166, enable));
        EXPECT_TRUE(second->XupdatePropertyAttributes(166, disable));
        EXPECT_FALSE(second->scheduleOption);
    }
    auto* manager = new SiteManager();
    // The parent is set by hand, since this device is constructed directly and not by the factory
    // with a parent.
    manager->parent = &project;
    project.XaddChild(manager);
    // A new recorder, so its count starts at zero and the one box is the refusal.
    XRecordingMessageBoxPresenter boxes(true);
    // Neither device has the role at this point, so the refusal is due to the site manager alone.
    EXPECT_FALSE(first->XupdatePropertyAttributes(166, enable));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].message.startsWith("Project already contain Site Manager device"));
    EXPECT_FALSE(first->scheduleOption);
}

TEST_F(KaltorDSPDeviceModel, DefaultSchematicWithoutResourceOrDefinitionFailsWithTheLogLine)
{
    struct Case { DormekObjectID id; const char* line; };
    // 701009 names an absent resource, 701027 has no definition in the libraries.
    for (const Case c : { Case { 701009, "XKaltorDSPDevice::XcreateDefaultChild: Error creating child schematic" },
                          Case { 701027, "XKaltorDSPDevice::XcreateDefaultChild: Error creating child schematic" },
                          Case { 701023, "XKaltorQVLIODevice::XcreateDefaultChild: Error creating child schematic" } })
    {
        XTestLogCapture log;
        // The pointer type is the DSP device for all three IDs. The different class name in the
        // last log line shows that the call reaches the override.
        auto device = xmake(c.id);
        EXPECT_EQ(device->XcreateDefaultChild(), nullptr);
        EXPECT_EQ(log.count(c.line), 1) << c.id;
        EXPECT_TRUE(device->XgetChildren().isEmpty());
    }
}

TEST_F(KaltorDSPDeviceModel, SchematicOperationsWithoutASchematic)
{
    // XcreateDefaultChild is not called, so the device has no schematic and each call below has to
    // cope with that.
    auto device = xmake(701008);
    // With no schematic there is nothing to switch, and that counts as success.
    EXPECT_TRUE(device->XactivateDevicePreset(true, 3, "Evening"));
    EXPECT_EQ(device->XgetDSPModuleName(5), "");
    // The output arguments start with distinct values, since the call must leave them untouched
    // when it finds no module.
    double maximum = 7.0, minimum = -7.0;
    int rawMaximum = 1, rawMinimum = 2;
    juce::String unit("dB");
    device->XgetDSPModuleParameterRange(5, 1, maximum, minimum, rawMaximum, rawMinimum, unit);
    EXPECT_EQ(maximum, 7.0);
    EXPECT_EQ(unit, "dB");
    // The answer tells whether a name may be used: one that is already registered gives false, a
    // new one true.
    device->thirdPartyNameChecker.XaddName("Lobby");
    juce::String taken("Lobby"), free("Hall");
    EXPECT_FALSE(device->Xcheck3rdPartyControlConfigName(taken));
    EXPECT_TRUE(device->Xcheck3rdPartyControlConfigName(free));
    EXPECT_EQ(device->XgetComponentSamplingRate(), 0);
}
} // namespace

namespace
{
TEST_F(KaltorDSPDeviceModel, NewDeviceGetsTheAuthoredSchematicWithItsSystemModulesAndTriggerCard)
{
    auto device = xmake(701008);
    auto* child = device->XcreateDefaultChild();
    ASSERT_NE(child, nullptr);
    auto* schematic = device->XgetFirstSchematic();
    ASSERT_EQ(static_cast<XBaseObject*>(schematic), child);
    EXPECT_NE(schematic->cpuModule, nullptr);
    EXPECT_NE(schematic->hardwareModule, nullptr);
    EXPECT_NE(schematic->systemModule, nullptr);
    EXPECT_NE(schematic->core2SystemModule, nullptr);
    EXPECT_EQ(schematic->dspType, 1);
    EXPECT_EQ(schematic->numDSPCores, 1u); // the model's processor is not in the libraries
    // Six card blocks of the resource, then the action-trigger card of slot 32.
    juce::Array<int> slots;
    // The trigger card is recognised by its object ID and entered as 32; the other blocks are
    // entered by component ID. The CPU, hardware and system modules checked above are not among
    // the children, or the list would be longer than seven.
    for (XBaseObject* module : schematic->XgetChildren())
        slots.add(module->objectID == XKaltorDSPDevice::C_actionTriggerCardModule ? 32 : (int) module->componentID);
    EXPECT_EQ(slots, juce::Array<int>({ 5, 6, 7, 8, 9, 10, 32 }));

    // Emptying slot 3 takes its block out of the schematic.
    device->xpostCardSlotChangedAction(3, 9999999, 0);
    EXPECT_EQ(schematic->XgetChildComponent(7), nullptr);
}
} // namespace

namespace
{
TEST_F(KaltorDSPDeviceModel, RefreshGivesTheSchematicItsPanelNameAndTheSystemModulesTheirChannels)
{
    // The default schematic must exist before the refresh, which is passed to the shared check as
    // a callback so that the check decides when it runs.
    auto device = xmake(701008);
    ASSERT_NE(device->XcreateDefaultChild(), nullptr);
    device_model_test::XexpectRefreshGivesSystemChannels(
        *device->XgetFirstSchematic(), [&] { device->xupdateSchematicPhysicalIO(); }, "Hardware", { 24, 24, 24, 16 });
}

TEST_F(KaltorDSPDeviceModel, RoleBadgesReadBackByADxfReader)
{
    XTestAppFolder app;
    juce::String output;
    // Importing the module is the probe: without it the drawing cannot be read back, and the test
    // is skipped, not failed.
    if (!XrunTestPython("import ezdxf", {}, app.get(), output))
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/deps.sh installs it)";

    struct Case
    {
        bool controller, scheduler;
        int width;
        juce::StringArray badges; // text and the top edge above the lower edge, in drawing order
    };
    // The first badge drawn has its top edge 29 above the device's lower edge and the next one 46,
    // a step of 17 for a badge height of 15. A lone scheduler badge moves down to 29. The width of
    // 11 is narrower than a badge.
    const Case cases[] = {
        { true, true, 200, { "Project Controller@29", "Project Scheduler@46" } },
        { false, true, 200, { "Project Scheduler@29" } },
        { false, false, 200, {} },
        { true, false, 11, { "Project Controller@29" } },
    };
    for (const auto& c : cases)
    {
        auto device = xmake(701008);
        device->x = 100;
        device->y = 50;
        // The qualified name picks the member of this particular base class.
        device->XSizableComponent::width = c.width;
        device->XSizableComponent::height = 60;
        device->controllerOption = c.controller;
        device->scheduleOption = c.scheduler;
        // The writer's drawing state is static, and the image list is fetched from it further
        // down, so each case begins a new drawing before it prints.
        XDxfDocWriter::XbeginDrawing();
        const juce::File file = app.file("entities.dxf");
        // The four cases share one file name, and an output stream would append to the entities of
        // the case before.
        file.deleteFile();
        unsigned int handle = 1;
        juce::Point<int> origin(0, 1000), size(3000, 2000);
        {
            juce::FileOutputStream stream(file);
            ASSERT_TRUE(device->XprintDXFAttribute(&stream, &origin, &size, handle, 0xFF000000));
        }
        app.file("drawing.dxf").replaceWithText(XwrapTestDrawing(file.loadFileAsString(), XDxfDocWriter::XgetImageList()));
        ASSERT_TRUE(XrunTestPython(C_dxfReader, { "drawing.dxf" }, app.get(), output)) << output;
        const juce::var found = juce::JSON::parse(output);
        ASSERT_TRUE(found.isArray()) << output;
        // The drawing's y axis points up and the device's points down, so the lower edge is the
        // origin's 1000 minus y plus height: 1000 - 110 = 890.
        const int lower = 1000 - (50 + 60);
        // A badge is 90 wide and centred on the device: 100 + 110 / 2 = 155 for a width of 200.
        // For 11 the division rounds towards zero, -79 / 2 = -39, and the badge starts at 61, left
        // of the device.
        const int left = 100 + (c.width - 90) / 2; // -39 for a width of 11
        juce::StringArray badges;
        // Starts at 1 because the entity before each text is read as well.
        for (int i = 1; i < found.size(); ++i)
        {
            const juce::String text = found[i]["text"].toString();
            if (found[i]["type"].toString() != "MTEXT" || !text.startsWith("Project "))
                continue;
            // The box holds left, bottom, right and top, in that order.
            const juce::var box = found[i - 1]["outline"][0]["bbox"]; // the badge's fill, written before its text
            EXPECT_EQ((int) found[i - 1]["colour"], 0x808080);
            EXPECT_EQ((int) box[0], left);
            EXPECT_EQ((int) box[2], left + 90);
            EXPECT_EQ((int) box[3] - (int) box[1], 15);
            // For the first badge the top is at 919, and 919 - 890 gives the 29 in the table.
            badges.add(text + "@" + juce::String((int) box[3] - lower));
        }
        EXPECT_EQ(badges, c.badges) << c.width;
    }
}
} // namespace

namespace
{
TEST_F(KaltorDSPDeviceModel, LabelsTravelBetweenDevicePointsAndTheSchematicByOrdinal)
{
    auto device = xmake(701008);
    ASSERT_NE(device->XcreateDefaultChild(), nullptr);
    // The array holds plain pointers, so clearing it alone would leak the points that the factory
    // made.
    for (XIO* point : device->inputPoints)
        delete point;
    device->inputPoints.clear();
    // Inputs of types A, B, A, A: the last one is the third A (ordinal 2).
    for (int type : { 4, 5, 4, 4 })
    {
        auto* point = new XIO();
        point->ioPointType = type;
        point->ioBehavior = DORMEK_IO_INPUT;
        // Taken before the point is added, so the numbers run from 0 to 3 and equal the positions
        // in the array.
        point->ioPointNum = device->inputPoints.size();
        device->inputPoints.add(point);
    }
    juce::String label("Lectern");
    // Point 3 has two points of its own type before it, at 0 and 2. The label therefore belongs to
    // ordinal 2 on the schematic side, although the point's own number is 3.
    EXPECT_TRUE(device->XtriggerConnectivityComponentPostLabelChangeProcessing(false, device->inputPoints[3], nullptr,
                                                                               label));
    // Slot 1's card block stands for the type-A inputs 0 to 3.
    auto* block = dynamic_cast<XConnectivityComponent*>(device->XgetFirstSchematic()->XgetChildComponent(5));
    ASSERT_NE(block, nullptr);
    // Makes sure that index 2 exists before it is used below.
    ASSERT_GT(block->outputPoints.size(), 2);
    EXPECT_EQ(block->outputPoints[2]->ioLabel, "Lectern");

    // From the schematic side: the type-A point of ordinal 2 is input 3; ordinal 3 finds none.
    XIO schematicSide;
    // Type and direction choose the group of device points to search; the ordinal is set per case.
    schematicSide.ioPointType = 4;
    schematicSide.ioBehavior = DORMEK_IO_INPUT;
    struct Case { int ordinal; const char* label; bool found; const char* stored; };
    // Blanks around a text are kept, but a label of nothing but blanks is stored as empty. Type 4
    // has three inputs, so ordinal 3 is one past the last and the call reports false.
    for (const Case c : { Case { 2, " Desk ", true, " Desk " }, Case { 2, "   ", true, "" }, Case { 3, "X", false, "" } })
    {
        schematicSide.ioPointNum = c.ordinal;
        juce::String text(c.label);
        EXPECT_EQ(device->XtriggerConnectivityComponentLabelChange(false, &schematicSide, nullptr, true, text), c.found);
        if (c.found)
            EXPECT_EQ(device->inputPoints[3]->ioLabel, c.stored);
    }
}

TEST_F(KaltorDSPDeviceModel, ModifiedStateReachesSchematicAndPanelPagesButNotTheCANController)
{
    auto device = xmake(701008);
    ASSERT_NE(device->XcreateDefaultChild(), nullptr);
    // The panel gets its own default page, because the modified state is checked on a page and not
    // on the panel.
    device->embeddedControlDevice = xmake<XKaltorControlDevice>(701012, device.get());
    ASSERT_NE(device->embeddedControlDevice->XcreateDefaultChild(), nullptr);
    // Put in place before the state is propagated, so the last check shows that the controller is
    // passed over and not just absent.
    device->canController = std::make_unique<XCANControllerContainer>();
    device->XpropagateChildModifiedState(true);
    EXPECT_TRUE(device->XgetFirstSchematic()->modified);
    auto* page = dynamic_cast<XComponent*>(device->embeddedControlDevice->XgetChildren().getFirst());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->modified);
    EXPECT_FALSE(device->canController->modified);
}

TEST_F(KaltorDSPDeviceModel, CopyTakesOptionsAndAFreshEmbeddedControlDeviceInsideTheProject)
{
    XProjectContainer project;
    auto* source = xmake(701008, &project).release();
    project.XaddChild(source);
    auto* panel = xmake<XKaltorControlDevice>(701012, &project).release();
    project.XaddChild(panel);
    source->controllerOption = true;
    source->embeddedControlDevice = xmake<XKaltorControlDevice>(701012, source);
    source->embeddedControlDevice->password = "p";
    // The embedded device is left out of this list on purpose of the checks below: the copy has to
    // add the reserved ID itself.
    source->associatedControlDeviceIDList = { panel->componentID };

    // The copy has the project as its parent but is not added to it, so the test still owns it.
    auto copy = xmake(701008, &project);
    source->XobjectClone(copy.get(), true);
    EXPECT_TRUE(copy->controllerOption);
    ASSERT_NE(copy->embeddedControlDevice, nullptr);
    // The control device must be a separate object: both devices own theirs and would otherwise
    // destroy the same one twice.
    EXPECT_NE(copy->embeddedControlDevice.get(), source->embeddedControlDevice.get());
    EXPECT_EQ(copy->embeddedControlDevice->password, "p");
    // The association with the project's panel stays with the source. The copy's list holds just
    // its own embedded device.
    EXPECT_EQ(copy->associatedControlDeviceIDList, juce::Array<juce::uint16>({ 65535 }));
    // The source, a child of the project, had its objects rebuilt.
    EXPECT_EQ(source->XgetAssociatedControlDeviceList(), juce::Array<XBaseDevice*>({ panel }));

    // A removed panel leaves the lists before the project lets it go; no freed pointer stays.
    project.XremoveChild(panel);
    EXPECT_FALSE(source->XgetAssociatedControlDeviceList().contains(panel));
}
} // namespace

namespace
{
TEST_F(KaltorDSPDeviceModel, BuiltInNetworkAudioCardIsClampedAndPlacedUnlessTheArchitectureIsFixed)
{
    using device_model_test::FixtureDefinitions;
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    FixtureDefinitions<XIOBoardDefinition> boards(manager.ioBoardLibrary);
    auto* card = boards.add(640900);
    card->cardModuleID = 65525;
    card->minNumOfPoints = 2;
    card->numOfPoints = 16;
    // Confirms that the name used as default board below can be found. If it could not, the card
    // would be missing for the wrong reason.
    ASSERT_EQ(manager.XgetDefinition(juce::String("TEST-640900")), card);

    for (bool fixed : { false, true })
    {
        // Made anew in each turn and declared before the device, so the definition is destroyed
        // after the device that uses it.
        FixtureDefinitions<XKaltorDeviceDefinition> models(manager.kaltorDeviceLibrary);
        auto* model = models.add(701027);
        model->child = "KaltorDSP24_Schematic_xml";
        // With the option unavailable the card is built in: its type comes from the model's board
        // for rate index 0 and not from the device.
        model->danteOptionAvailable = false;
        model->danteDefaultCard[0] = "TEST-640900";
        model->fixedArchitecture = fixed;
        model->dspDeviceType = 1;
        auto device = xmake(701027);
        ASSERT_NE(device, nullptr);
        // Above the board's maximum of 16, so creating the schematic has to reduce it. The
        // clamping happens for a fixed architecture too, where the card is then not placed.
        device->dantePointCount = 40;
        ASSERT_NE(device->XcreateDefaultChild(), nullptr);
        EXPECT_EQ(device->dantePointCount, 16) << fixed;
        bool placed = false;
        // The built-in card is recognised by slot 31, which no card block of the resource uses.
        for (XBaseObject* child : device->XgetFirstSchematic()->XgetChildren())
            if (auto* block = dynamic_cast<XDSPPhysicalIOCardComponent*>(child))
                placed = placed || block->slotNumber == 31;
        EXPECT_EQ(placed, !fixed);
    }
}
} // namespace

TEST_F(KaltorDSPDeviceModel, RefreshHandsTheProcessorsResourcesToTheSchematicThroughItsResourceEntry)
{
    auto device = xmake(701008);
    ASSERT_NE(device->XcreateDefaultChild(), nullptr);
    auto* schematic = device->XgetFirstSchematic();
    // Devices see their definition as const because the library shares it. The cast lets the test
    // lend it another processor for a moment.
    auto* model = const_cast<XKaltorDeviceDefinition*>(dynamic_cast<const XKaltorDeviceDefinition*>(device->definition));
    ASSERT_NE(model, nullptr);
    XDeviceProcessorDefinition processor;
    processor.dspCores = 3;
    processor.maxMIPS = 400000;
    processor.maxMemory[6] = 8000;
    processor.maxAudioIO = 64;
    // Rate 1 comes first, so the expected result differs from rate 0, which a new device starts
    // with.
    processor.samplingRates = { (DormekDSPSamplingRate) 1, (DormekDSPSamplingRate) 0 };
    XDeviceProcessorDefinition* const saved = model->processorDefinition;
    model->processorDefinition = &processor;
    schematic->samplingRate = (DormekDSPSamplingRate) 2; // a rate this processor does not offer
    // Set by hand, so that finding it cleared proves that the refresh evaluated the resources
    // again.
    schematic->resourceStale = true;

    device->xupdateSchematicPhysicalIO();
    // Restored before the checks: the library's definition outlives this test, while processor is
    // a local object it must not keep pointing to.
    model->processorDefinition = saved;
    EXPECT_EQ((int) schematic->samplingRate, 1) << "the first rate the processor offers";
    EXPECT_EQ(schematic->numDSPCores, 3u);
    EXPECT_EQ(schematic->mipsCapacity, 400000u);
    EXPECT_EQ(schematic->memoryCapacity[6], 8000u);
    EXPECT_EQ(schematic->allowedSamplingRates.size(), 2);
    EXPECT_FALSE(schematic->resourceStale) << "the resource report is taken again for the new processor";
}
