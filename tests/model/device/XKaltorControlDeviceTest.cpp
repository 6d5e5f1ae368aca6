// The Kaltor control device and the room-control device as the factory makes them: their element
// written into real files and read back by the toolkit's own XML parser and by the device's file
// load, the file load's choice of element, the export of the pages, and the pages by display order;
// compile and push through a real control proxy to a simulated panel on loopback and through a
// touch-panel proxy whose queued command is recorded.
#include "tests/proxy/XBrivantaFamilyTestSupport.h"
#include "tests/support/XProxyCommandWait.h"

#include <functional>
#include <memory>

#include "BinaryData.h"
#include "core/XXMLUtility.h"
#include "model/container/PokanaLEDPanelContainer.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/device/XHallvikControlDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XPropertyDataList.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/support/XTestLogCapture.h"
#include "ids/XKaltorDeviceID.h"
#include "model/control/XControlBaseComponent.h"
#include "model/control/XControlObjectCreators.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "object/XGenericProtocolDefinition.h"
#include "object/XObjectIDTable.h"
#include "proxy/XKaltorControlDeviceProxy.h"
#include "proxy/XPanelDeviceProxy.h"
#include "ids/XDSPGenericParameterID.h"
#include "tests/model/device/XPanelDeviceTestSupport.h"
#include "tests/support/XRecordingProxy.h"

namespace
{
const char* const C_missingFileLine = "XKaltorControlDevice::XloadKaltorControlDeviceXML: Panel Device file does not exists!";

template <class T = XKaltorControlDevice>
std::unique_ptr<T> xmake(DormekObjectID id)
{
    return device_model_test::XmakeDeviceModel<T>(id);
}

class ControlDevice : public device_model_test::EmbeddedLibraryTest
{
protected:
    /** Writes the device's element under a header of type 3, with text before and after it. */
    juce::File xwrite(XKaltorControlDevice& device, const juce::String& before = {}, const juce::String& after = {})
    {
        juce::File file = dir.getChildFile("device.xml");
        file.deleteFile();
        juce::FileOutputStream stream(file);
        EXPECT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_CONTROL_DEVICE));
        EXPECT_TRUE(XXMLUtility::XappendText(&stream, before));
        EXPECT_TRUE(device.XupdateXML(&stream, false, false, false));
        EXPECT_TRUE(XXMLUtility::XappendText(&stream, after));
        EXPECT_TRUE(XXMLUtility::XwriteXMLFooter(&stream));
        return file;
    }

    /** The device element of a file as the toolkit's parser reads it. */
    static std::unique_ptr<juce::XmlElement> xparsed(const juce::File& file)
    {
        auto root = juce::parseXML(file);
        EXPECT_NE(root, nullptr);
        auto* element = root != nullptr ? root->getChildByName("KALTOR_CONTROL_DEVICE") : nullptr;
        return element != nullptr ? std::make_unique<juce::XmlElement>(*element) : nullptr;
    }

};

TEST_F(ControlDevice, FactoryMakesTheRoomControlModelForItsIdAndThePlainModelForTheOthers)
{
    struct Case { DormekObjectID id; bool room; };
    for (const Case c : { Case { 701046, true }, Case { 701012, false }, Case { 700165, false }, Case { 702222, false } })
    {
        auto device = xmake(c.id);
        ASSERT_NE(device, nullptr) << c.id;
        EXPECT_EQ(dynamic_cast<XHallvikControlDevice*>(device.get()) != nullptr, c.room) << c.id;
        juce::StringArray accepted(device->acceptedTags, device->acceptedTagCount);
        EXPECT_EQ(accepted.joinIntoString(","), c.room ? "DADAZ_LED_PANEL,KALTOR_PANEL" : "KALTOR_PANEL") << c.id;
        EXPECT_EQ(device->guiObjectID, 400009);
        EXPECT_NE(device->XgetUniqueNameRegistry(), nullptr);
    }
    XTestLogCapture log;
    EXPECT_EQ(XBaseObject::XcreateObject(215000, nullptr, nullptr), nullptr);
    EXPECT_EQ(XBaseObject::XcreateObject(700040, nullptr, nullptr), nullptr);
    EXPECT_EQ(log.count("XBaseObject->XcreateObject: Not Yet Implemented object ID 215000"), 1);
    EXPECT_EQ(log.count("XBaseObject->XcreateObject: Unknown object ID 700040"), 1);
}

TEST_F(ControlDevice, WritesOnlyTheAttributesThatAreSetAndReadsThemBack)
{
    struct Case
    {
        const char* name;
        std::function<void(XKaltorControlDevice&)> set;
        juce::StringArray present, absent;
    };
    const juce::StringArray own { "PASSWORD", "LOAD_PASSWORD", "ACCESS_PASSWORD", "ACCESS_TIMEOUT", "SCREEN_MENU",
                                  "INSTALLED_DRIVERS", "DSP_DEVICES", "DSP_HASH_0" };
    const Case cases[] = {
        { "empty", [](XKaltorControlDevice& d) { d.displayScreenMenu = false; }, {}, own },
        { "new", [](XKaltorControlDevice&) {}, { "SCREEN_MENU" }, { "ACCESS_TIMEOUT", "PASSWORD" } },
        { "full",
          [](XKaltorControlDevice& d) {
              d.password = "a\"&<b";
              d.loadPassword = "l";
              d.accessPassword = "x'y>";
              d.accessTimeout = 0;
              d.installedDrivers = { 7, 7, 9 };
              d.dspDevices = { 10, 20 };
              d.dspHashes = { "", "ab\"c" };
          },
          own, {} },
    };
    for (const auto& c : cases)
    {
        auto device = xmake(701012);
        c.set(*device);
        auto element = xparsed(xwrite(*device));
        ASSERT_NE(element, nullptr) << c.name;
        for (auto& name : c.present)
            EXPECT_TRUE(element->hasAttribute(name)) << c.name << " " << name;
        for (auto& name : c.absent)
            EXPECT_FALSE(element->hasAttribute(name)) << c.name << " " << name;

        auto back = xmake(701012);
        ASSERT_TRUE(back->XloadKaltorControlDeviceXML(dir.getChildFile("device.xml"))) << c.name;
        EXPECT_EQ(back->password, device->password) << c.name;
        EXPECT_EQ(back->loadPassword, device->loadPassword) << c.name;
        EXPECT_EQ(back->accessPassword, device->accessPassword) << c.name;
        EXPECT_EQ(back->accessTimeout, device->accessTimeout) << c.name;
        EXPECT_EQ(back->displayScreenMenu, device->displayScreenMenu) << c.name;
        EXPECT_EQ(back->installedDrivers, device->installedDrivers) << c.name;
        EXPECT_EQ(back->dspDevices, device->dspDevices) << c.name;
        EXPECT_EQ(back->dspHashes, device->dspHashes) << c.name;
    }
}

TEST_F(ControlDevice, ReadsAttributeValuesByItsOwnRules)
{
    struct Case
    {
        juce::String attributes;
        int timeout;
        bool menu;
        juce::Array<DormekObjectID> drivers;
        juce::StringArray hashes;
    };
    const Case cases[] = {
        { "", -1, false, {}, {} },
        { "ACCESS_TIMEOUT=\"abc\" SCREEN_MENU=\"true\"", 0, false, {}, {} },
        { "ACCESS_TIMEOUT=\" -25ms\" SCREEN_MENU=\"TRUE\"", -25, true, {}, {} },
        { "INSTALLED_DRIVERS=\"7 7 9\"", -1, false, { 7, 7, 9 }, {} },
        { "INSTALLED_DRIVERS=\"7  9\"", -1, false, { 7, 0, 9 }, {} },
        { "DSP_DEVICES=\"10 20\" DSP_HASH_1=\"h1\"", -1, false, {}, { "", "h1" } },
    };
    for (const auto& c : cases)
    {
        auto element = juce::parseXML("<KALTOR_CONTROL_DEVICE " + c.attributes + "/>");
        ASSERT_NE(element, nullptr);
        auto device = xmake(701012);
        EXPECT_TRUE(device->XloadXMLAttribute(element.get()));
        EXPECT_EQ(device->accessTimeout, c.timeout) << c.attributes;
        EXPECT_EQ(device->displayScreenMenu, c.menu) << c.attributes;
        EXPECT_EQ(device->installedDrivers, c.drivers) << c.attributes;
        EXPECT_EQ(device->dspHashes, c.hashes) << c.attributes;
        if (!c.hashes.isEmpty())
        {
            auto written = xparsed(xwrite(*device));
            ASSERT_NE(written, nullptr);
            EXPECT_TRUE(written->hasAttribute("DSP_HASH_0"));
            EXPECT_EQ(written->getStringAttribute("DSP_HASH_0"), "");
            EXPECT_EQ(written->getStringAttribute("DSP_DEVICES"), "10 20");
        }
    }
}

TEST_F(ControlDevice, FileLoadTakesTheFirstControlDeviceChildOfTheRootOnly)
{
    auto source = xmake(701012);
    source->password = "first";
    const juce::File file = xwrite(*source, {}, "\n<KALTOR_CONTROL_DEVICE PASSWORD=\"second\"/>");
    const juce::String good = file.loadFileAsString();

    struct Case { const char* name; juce::String content; bool loads; };
    const Case cases[] = {
        { "two elements", good, true },
        { "lower-case tag", good.replace("KALTOR_CONTROL_DEVICE", "kaltor_control_device"), true },
        { "nested", "<?xml version=\"1.0\"?><DORMEK><X><KALTOR_CONTROL_DEVICE PASSWORD=\"first\"/></X></DORMEK>",
          false },
        { "empty", "", false },
        { "not XML", "KALTOR_CONTROL_DEVICE <<", false },
    };
    for (const auto& c : cases)
    {
        const juce::File target = dir.getChildFile("case.xml");
        ASSERT_TRUE(target.replaceWithText(c.content));
        XTestLogCapture log;
        auto device = xmake(701046);
        EXPECT_EQ(device->XloadKaltorControlDeviceXML(target), c.loads) << c.name;
        EXPECT_EQ(device->password, c.loads ? "first" : "") << c.name;
        EXPECT_EQ(log.count(C_missingFileLine), 0) << c.name;
    }
    XTestLogCapture log;
    auto device = xmake(701046);
    EXPECT_FALSE(device->XloadKaltorControlDeviceXML(dir));
    EXPECT_FALSE(device->XloadKaltorControlDeviceXML(dir.getChildFile("missing.xml")));
    EXPECT_EQ(log.count(C_missingFileLine), 2);
}

TEST_F(ControlDevice, ExportWritesThePagesAloneAndKeepsTheOldTargetOnFailure)
{
    auto device = xmake(701012);
    device->XcreateDefaultChild();
    device->XcreateDefaultChild();
    const juce::File target = dir.getChildFile("design.xml");
    ASSERT_TRUE(target.replaceWithText("old"));
    ASSERT_TRUE(device->XexportUniversalControlDesign(target));
    auto root = juce::parseXML(target);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getNumChildElements(), 3); // header and the two pages
    EXPECT_NE(root->getChildByName("KALTOR_PANEL"), nullptr);
    EXPECT_EQ(root->getChildByName("KALTOR_CONTROL_DEVICE"), nullptr);
    auto loader = xmake(701046);
    EXPECT_FALSE(loader->XloadKaltorControlDeviceXML(target));

    // A folder in the way of the temporary file makes the export fail before the target is touched.
    const juce::String exported = target.loadFileAsString();
    const juce::File blocker = dir.getChildFile("temp_design.xml");
    ASSERT_TRUE(blocker.getChildFile("keep").create());
    device->password = "changed";
    XTestLogCapture log;
    EXPECT_FALSE(device->XexportUniversalControlDesign(target));
    EXPECT_EQ(target.loadFileAsString(), exported);
    EXPECT_TRUE(blocker.getChildFile("keep").existsAsFile());
    EXPECT_EQ(log.count("XKaltorControlDevice::XexportUniversalControlDesign: Error creating temp file"), 1);
}

TEST_F(ControlDevice, RoomControlModelTakesTheLedPageThatThePlainModelRefuses)
{
    auto room = xmake<XHallvikControlDevice>(701046);
    ASSERT_NE(room, nullptr);
    auto led = std::unique_ptr<XBaseObject>(XBaseObject::XcreateObject(PokanaLEDPanelContainer::C_objectID, nullptr, nullptr));
    ASSERT_NE(led, nullptr);
    room->XaddChild(led.release());
    room->XcreateDefaultChild();
    ASSERT_EQ(room->XgetChildren().size(), 2);
    const juce::File file = xwrite(*room);

    for (const DormekObjectID id : { 701046, 701012 })
    {
        auto device = xmake(id);
        ASSERT_TRUE(device->XloadKaltorControlDeviceXML(file)) << id;
        int ledPages = 0, pages = 0;
        for (auto* child : device->XgetChildren())
        {
            ledPages += dynamic_cast<PokanaLEDPanelContainer*>(child) != nullptr;
            pages += dynamic_cast<XKaltorControlPanelContainer*>(child) != nullptr;
        }
        EXPECT_EQ(ledPages, id == 701046 ? 1 : 0) << id;
        EXPECT_EQ(pages, 1) << id;
    }
}

TEST_F(ControlDevice, RoomControlEditorsPutTheFirstLedPageBeforeThePagesWithPanelType5)
{
    /** Stands in for an editor class: remembers the document it was made for. */
    struct StandIn : XBaseObject
    {
        explicit StandIn(XBaseObject* edited) : document(edited) {}
        XBaseObject* document;
    };
    static const XClassCreator editors[] = { { "XControlPanelEditor", &XDataCreator<StandIn, XBaseObject>::C_creator },
                                             { "PokanaLEDPanelEditor", &XDataCreator<StandIn, XBaseObject>::C_creator } };
    XObjectIDTable::XregisterCreators(editors, 2);
    auto room = xmake(701046);
    room->XcreateDefaultChild()->displayOrder = 0;
    room->XcreateDefaultChild()->displayOrder = 1;
    auto* secondLed = XBaseObject::XcreateObject(PokanaLEDPanelContainer::C_objectID, nullptr, nullptr);
    secondLed->displayOrder = 7; // out of the pages' way
    room->XaddChild(secondLed);
    ASSERT_EQ(room->XgetChildren().size(), 4); // LED page, two pages, a second LED page

    DormekEditingPanelType type = 0;
    juce::OwnedArray<XBaseObject> made;
    juce::Array<XBaseObject*> list;
    EXPECT_TRUE(room->XcreateObjectEditor(nullptr, type, list));
    made.addArray(list);
    EXPECT_EQ(type, 5);
    ASSERT_EQ(made.size(), 3);
    const auto& children = room->XgetChildren();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dynamic_cast<StandIn*>(made[i])->document, children[i]) << i;
}

TEST_F(ControlDevice, NewRoomControlModelTakesItsLedPageFromTheLayoutItsDefinitionNames)
{
    auto names = [](XKaltorControlDevice& device) {
        juce::StringArray result;
        for (auto* child : device.XgetChildren())
            result.add(dynamic_cast<XNamedComponent*>(child)->name);
        return result.joinIntoString(",");
    };
    auto room = xmake(701046);
    auto* page = room->XcreateDefaultChild();
    EXPECT_EQ(names(*room), "LED Panel Config,Page 1");
    EXPECT_EQ(room->XgetChildren()[1], page);
    room->XcreateDefaultChild(); // an LED page is there already: only a new Kaltor page
    EXPECT_EQ(room->XgetChildren().size(), 3);
    EXPECT_EQ(dynamic_cast<PokanaLEDPanelContainer*>(room->XgetChildren()[2]), nullptr);

    // The same class under a definition that names no layout.
    XHallvikControlDevice plain(nullptr);
    plain.objectID = 701012;
    plain.XobjectInitialize();
    plain.XcreateDefaultChild();
    EXPECT_EQ(names(plain), "Page 1");

    // The layout: LED keys numbered from 1, colours 0 to 7, inside the page, bound to nothing.
    auto* led = dynamic_cast<PokanaLEDPanelContainer*>(room->XgetChildren()[0]);
    ASSERT_NE(led, nullptr);
    int size = 0;
    const char* bytes = BinaryData::getNamedResource("HallvikLEDLayout_xml", size);
    ASSERT_NE(bytes, nullptr);
    auto document = juce::parseXML(juce::String::fromUTF8(bytes, size));
    ASSERT_NE(document, nullptr);
    auto* element = document->getChildByName("DADAZ_LED_PANEL");
    ASSERT_NE(element, nullptr);
    juce::Array<int> ids;
    for (auto* key : element->getChildIterator())
    {
        EXPECT_EQ(key->getStringAttribute("DEF_ID"), "113006");
        EXPECT_EQ(key->getNumChildElements(), 0);
        ids.add(key->getIntAttribute("LED_ID"));
        const int colour = key->getIntAttribute("LED_COLOUR", -1);
        EXPECT_TRUE(colour >= 0 && colour <= 7) << colour;
        const juce::Rectangle<int> box(key->getIntAttribute("X"), key->getIntAttribute("Y"),
                                       key->getIntAttribute("WIDTH"), key->getIntAttribute("HEIGHT"));
        EXPECT_TRUE(juce::Rectangle<int>(led->XgetContainerWidth(), led->XgetContainerHeight()).contains(box));
    }
    ASSERT_FALSE(ids.isEmpty());
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], i + 1);
    EXPECT_EQ(led->XgetChildren().size(), ids.size());
}

TEST_F(ControlDevice, PagesFollowTheirDisplayOrderAcrossAGap)
{
    auto device = xmake(701046);
    juce::Array<XBaseObject*> made;
    for (int i = 0; i < 3; ++i)
        made.add(device->XcreateDefaultChild());
    const int orders[] = { 3, 0, 1 };
    for (int i = 0; i < 3; ++i)
        made[i]->displayOrder = orders[i];
    const juce::File file = xwrite(*device);

    XTestLogCapture log;
    auto loaded = xmake(701046);
    ASSERT_TRUE(loaded->XloadKaltorControlDeviceXML(file));
    const auto pages = loaded->XgetPagesInDisplayOrder();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0]->displayOrder, 0);
    EXPECT_EQ(pages[1]->displayOrder, 1);
    EXPECT_EQ(pages[2]->displayOrder, 3);
    EXPECT_EQ(log.count("display order 2"), 1);
}

TEST_F(ControlDevice, AnLEDPageHoldsItsOrderWithoutBeingAPage)
{
    auto device = xmake(701046);
    auto* led = XBaseObject::XcreateObject(PokanaLEDPanelContainer::C_objectID, device.get(), nullptr);
    led->displayOrder = 0;
    device->XaddChild(led);
    for (int order : { 2, 1 })
    {
        auto* page = device->XcreateDefaultChild();
        page->displayOrder = order;
    }
    const juce::File file = xwrite(*device);

    XTestLogCapture log;
    auto loaded = xmake(701046);
    ASSERT_TRUE(loaded->XloadKaltorControlDeviceXML(file));
    const auto pages = loaded->XgetPagesInDisplayOrder();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0]->displayOrder, 1);
    EXPECT_EQ(pages[1]->displayOrder, 2);
    EXPECT_EQ(log.count("display order"), 0);
}
} // namespace

namespace
{
TEST_F(ControlDevice, PropertyRowsShowAndTakeTheDeviceSettings)
{
    auto device = xmake(701012);
    device->password = "pw";
    device->accessTimeout = 3000;
    XPropertyDataList editable, shown;
    device->XloadPropertyAttributes(editable, true, true);
    device->XloadPropertyAttributes(shown, true, false);
    EXPECT_EQ(editable.rows[20].value.toString(), "Dormek");
    EXPECT_EQ(editable.rows[42].value.toString(), "Kaltor control panel, large");
    EXPECT_EQ(editable.rows[69].value.toString(), "pw");
    EXPECT_EQ((int) editable.rows[175].value, 3000);
    EXPECT_TRUE((bool) editable.rows[200].value);

    struct Case { DormekPropertyID id; juce::var value; };
    const Case cases[] = { { 69, "a&b" }, { 173, "load" }, { 174, "access" }, { 175, 60000 }, { 200, false } };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(editable.rows[c.id].present && !editable.rows[c.id].readOnly) << c.id;
        EXPECT_TRUE(shown.rows[c.id].readOnly) << c.id;
        device->modified = false;
        juce::var value = c.value;
        EXPECT_TRUE(device->XupdatePropertyAttributes(c.id, value)) << c.id;
        EXPECT_TRUE(device->modified) << c.id;
    }
    EXPECT_EQ(device->password, "a&b");
    EXPECT_EQ(device->loadPassword, "load");
    EXPECT_EQ(device->accessPassword, "access");
    EXPECT_EQ(device->accessTimeout, 60000);
    EXPECT_FALSE(device->displayScreenMenu);
    juce::var other = "x";
    EXPECT_FALSE(device->XupdatePropertyAttributes(201, other));
}
} // namespace

// ------------------------------------------------------------------------------ compile and push

namespace
{
const juce::String C_notMappedLine = "Device \"Lobby\" is NOT mapped to a physical device Yet. please map device to a physical device.\n";

class ControlDevicePush : public brivanta_test::BrivantaFamilyTest
{
protected:
    std::unique_ptr<XKaltorControlDevice> xlobby()
    {
        auto model = xmake(701012);
        model->XsetName("Lobby");
        model->XcreateDefaultChild();
        model->password = "Secret7Pass";
        return model;
    }
    /** A widget of that kind (generic or Lua driver) on the first page, naming protocol. */
    static void xaddWidget(XKaltorControlDevice& model, bool lua, unsigned int protocol)
    {
        XControlObjectCreators::Xregister();
        auto* widget = dynamic_cast<XControlBaseComponent*>(XBaseObject::XcreateObject(112015, nullptr, nullptr));
        ASSERT_NE(widget, nullptr);
        if (lua)
            widget->XcreateInitialLuaDriverControlParameter();
        else
            widget->XcreateInitialGenericControlParameter();
        widget->cachedGenericParameter->protocol = protocol;
        dynamic_cast<XBaseContainer*>(model.XgetChildren()[0])->XaddChild(widget);
    }
    static bool xcompile(XKaltorControlDevice& model, bool& proceed, DormekResultStatus& status)
    {
        XDeviceIDMap ids;
        XControlIDMap controls;
        XGenericKeyMap keys;
        XDSPTypeMap types;
        bool online = false;
        DormekDSPNetlistModifiedType modified = 5;
        juce::String text, detail;
        return model.XcompileDevice(ids, controls, keys, types, proceed, text, online, modified, detail, status);
    }
    static void xexpectNoDeviceFile()
    {
        for (const auto& name : panel_device_test::xapplicationFiles())
            EXPECT_FALSE(name.contains("temp_")) << name;
    }
};
} // namespace

TEST_F(ControlDevicePush, UnmappedOrWronglyMappedDevicesAreRefusedWithoutLeavingAFile)
{
    // The device outlives the model bound to it, which leaves the device's lists as it goes.
    XBrivantaDSPPhysicalDevice dsp(nullptr);
    auto model = xlobby();
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    bool proceed = true;
    DormekResultStatus status = 0;
    EXPECT_TRUE(xcompile(*model, proceed, status));
    EXPECT_FALSE(proceed);
    EXPECT_EQ(status, 1);

    EXPECT_FALSE(model->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, C_notMappedLine);
    xexpectNoDeviceFile();

    // A DSP processor: the files are written and removed, then the same line.
    model->mappedDeviceID = 42;
    model->mappedPhysicalDevice = &dsp;
    message.clear();
    EXPECT_FALSE(model->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, C_notMappedLine);
    EXPECT_TRUE(pushed.isEmpty());
    EXPECT_EQ(model->panelConfig, nullptr);
    xexpectNoDeviceFile();
    EXPECT_EQ(log.count("Secret7Pass"), 0) << "no password reaches the log";
}

TEST_F(ControlDevicePush, AKaltorPanelReceivesTheDeviceFileAndReportsTheOutcomeOnlyOnce)
{
    XKaltorControlDeviceProxy proxy(brivanta_test::deviceRecord());
    XProxyCommandWait idle(proxy);
    XKaltorControlPhysicalDevice physical(&proxy);
    panel_device_test::ReadyStatusListener listener;
    physical.XaddStatusListener(&listener);
    auto model = xlobby();
    model->mappedDeviceID = (juce::int64) brivanta_test::deviceKey();
    model->mappedPhysicalDevice = &physical;
    bool proceed = false;
    DormekResultStatus status = 0;
    ASSERT_TRUE(xcompile(*model, proceed, status));
    EXPECT_TRUE(proceed);

    const auto expected = panel_device_test::xdocument(*model, DORMEK_XML_CONTROL_DEVICE, false, false, false);
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    ASSERT_TRUE(model->XpushProjectToPhysicalDevice(pushed, false, false, message)) << message;
    EXPECT_EQ(physical.readyStatus, 3);
    EXPECT_EQ(model->panelConfig, nullptr);
    ASSERT_TRUE(panel_device_test::xwaitFor([&] { return proxy.XgetDeviceDataStatus() != 3; }));
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1);
    const auto st = device.snapshot();
    ASSERT_EQ(st.pcUploads.count("ControlPanelConfig.xml"), 1u);
    EXPECT_EQ(st.pcUploads.at("ControlPanelConfig.xml"), expected);
    EXPECT_EQ(st.name, "Lobby");
    xexpectNoDeviceFile();
    panel_device_test::xdeliver();
    EXPECT_EQ(listener.statuses, std::vector<DormekDeviceReadyStatus>({ 1 }));
    physical.XremoveStatusListener(&listener);
}

TEST_F(ControlDevicePush, ATouchPanelReceivesTheDistinctDriversAndOneProtocolLibraryInWidgetOrder)
{
    // Two protocol definitions in the generic-protocol library for this test.
    device_model_test::XTestGenericProtocols protocols { 2000001u, 2000002u };
    ASSERT_EQ(protocols.size(), 2u);
    Recording<XPokanaDeviceProxy> proxy(new XKaltorDeviceID());
    XPokanaPhysicalDevice physical(&proxy);
    auto model = xlobby();
    model->mappedDeviceID = 77;
    model->mappedPhysicalDevice = &physical;

    // The stored list goes as its distinct IDs; a compile would replace it.
    model->installedDrivers = { 7, 7, 9 };
    xaddWidget(*model, false, 2000002);
    xaddWidget(*model, false, 2000001);
    xaddWidget(*model, false, 2000002);
    const auto expected = panel_device_test::xdocument(*model, DORMEK_XML_CONTROL_DEVICE, false, false, false);
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    ASSERT_TRUE(model->XpushProjectToPhysicalDevice(pushed, false, false, message)) << message;
    const auto command = proxy.next();
    ASSERT_EQ(command.number, 19);
    ASSERT_EQ(command.values.size(), 3);
    EXPECT_EQ(command.values[1].toString(), "7 9");
    EXPECT_EQ(command.values[2].toString(), "Lobby");
    auto* config = dynamic_cast<XBrivantaPanelConfig*>(command.values[0].getObject());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(panel_device_test::xbytes(config->panelBuffer.get(), config->panelSize), expected);
    EXPECT_EQ(device_model_test::XlibraryProtocolNames(config->genericProtocolBuffer.get(), config->genericProtocolSize),
              juce::StringArray("TEST-2000002", "TEST-2000001"));
    EXPECT_EQ(physical.readyStatus, 3);
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 3);
    xexpectNoDeviceFile();

    // A compile replaces the list with the drivers the widgets need.
    xaddWidget(*model, true, 900);
    xaddWidget(*model, true, 900);
    bool proceed = false;
    DormekResultStatus status = 0;
    ASSERT_TRUE(xcompile(*model, proceed, status));
    EXPECT_TRUE(proceed);
    EXPECT_EQ(model->installedDrivers, juce::Array<DormekObjectID>(900));
}

TEST_F(ControlDevicePush, EditorsFollowTheDisplayOrderUpToTheFirstGap)
{
    struct StandIn : XBaseObject
    {
        explicit StandIn(XBaseObject*) {}
    };
    static const XClassCreator editors[] = { { "XControlPanelEditor", &XDataCreator<StandIn, XBaseObject>::C_creator } };
    XObjectIDTable::XregisterCreators(editors, 1);
    auto model = xmake(701012);
    for (int order : { 0, 1, 3 })
        dynamic_cast<XBaseObject*>(model->XcreateDefaultChild())->displayOrder = order;
    DormekEditingPanelType type = 0;
    juce::Array<XBaseObject*> made;
    EXPECT_TRUE(model->XcreateObjectEditor(nullptr, type, made));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(made.size(), 2);
    for (auto* editor : made)
        delete editor;
    XKaltorControlDevice other(nullptr);
    EXPECT_EQ(model->XcreateObjectEditorForChild(nullptr, &other), nullptr);
    EXPECT_EQ(log.count("XKaltorControlDevice->XcreateObjectEditorForChild: Child not found!"), 1);
}
