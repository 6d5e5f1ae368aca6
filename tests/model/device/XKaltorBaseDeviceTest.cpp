// The card-based device model base and its plain leaf, the 3rd-party device: the binding attributes
// written into real files and read back through the safe reader, a 3rd-party device saved and
// loaded whole, the maker rows, the option cards of the bill of materials, the Dante output label
// check, the Dante settings sent around a push to a recording Dante device, and the device picture
// read back by ezdxf.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/XXMLUtility.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/device/X3rdPartyDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XPropertyDataList.h"
#include "object/XSystemComponentDefinition.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/model/component/XModuleCardTestSupport.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestDxf.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

using namespace device_model_test;

namespace
{
/** A 3rd-party model of that object ID, initialised as the factory initialises it. */
std::unique_ptr<X3rdPartyDevice> xmodel(DormekObjectID id, XPhysicalDevice* device = nullptr)
{
    auto model = std::make_unique<X3rdPartyDevice>(device);
    model->objectID = id;
    model->XobjectInitialize();
    return model;
}

class CardDeviceModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registry()->writeDeviceList = false;
        dir = juce::File::createTempFile("carddevice");
        ASSERT_TRUE(dir.createDirectory());
    }
    void TearDown() override
    {
        for (auto& proxy : proxies)
            registry()->XproxyRemovedHandler(proxy.get());
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
        dir.deleteRecursively();
    }
    static XPhysicalDeviceManager* registry() { return XPhysicalDeviceManager::XgetInstance(); }

    /** The device's element written under a header into a real file, read back by the safe reader. */
    std::unique_ptr<juce::XmlElement> xsaved(XBaseObject& device)
    {
        juce::File file = dir.getChildFile("design.xml");
        file.deleteFile();
        {
            juce::FileOutputStream stream(file);
            EXPECT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_CONTROL_DEVICE));
            EXPECT_TRUE(device.XupdateXML(&stream, false, false, false));
            EXPECT_TRUE(XXMLUtility::XwriteXMLFooter(&stream));
        }
        auto root = XXMLUtility::XparseXMLFile(file);
        EXPECT_NE(root, nullptr);
        auto* element = root != nullptr ? root->getChildByName("THIRD_PARTY_DEVICE") : nullptr;
        return element != nullptr ? std::make_unique<juce::XmlElement>(*element) : nullptr;
    }

    XTestLogCapture log;
    FixtureDefinitions<XKaltorDeviceDefinition> definitions { XDefinitionLibraryManager::C_Singleton.kaltorDeviceLibrary };
    juce::File dir;
    std::vector<std::unique_ptr<XDanteDeviceProxy>> proxies;
};
} // namespace

TEST_F(CardDeviceModel, BindingAttributesAreWrittenWhenSetAndReadBackWithTheMarker)
{
    // A device of ID 77 is on the network; 78 and the negative ID are not (a design loaded offline).
    proxies.push_back(xdanteProxy(77, "Stage-Amp"));
    registry()->XproxyAddedHandler(proxies.back().get());

    struct Case { juce::int64 id; const char* address; const char* idText; const char* addressText;
                  juce::uint64 controlID; bool bound; };
    for (const Case c : { Case { 0, "", nullptr, nullptr, 0x0F00000000000000ull, false },
                          Case { 77, "", "77", nullptr, 0x0F00000000000000ull, true },
                          Case { 78, "192.168.1.20", "78", "192.168.1.20", 0x0F000000C0A80114ull, false },
                          Case { -5, "", "-5", nullptr, 0x0F00000000000000ull, false },
                          Case { 0, "a\"b<c", nullptr, "a\"b<c", 0x0F00000000000000ull, false } })
    {
        SCOPED_TRACE(juce::String(c.id) + " " + c.address);
        auto model = xmodel(701005);
        model->mappedDeviceID = c.id;
        juce::String address(c.address);
        if (address.isNotEmpty())
            model->XBaseDevice::XsetControlDeviceID(address);
        auto element = xsaved(*model);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->hasAttribute("MAPPED_DEVICE_ID"), c.idText != nullptr);
        EXPECT_EQ(element->hasAttribute("MAPPED_CONTROL_IP"), c.addressText != nullptr);
        EXPECT_EQ(element->getStringAttribute("MAPPED_DEVICE_ID", "none"), c.idText != nullptr ? c.idText : "none");
        EXPECT_EQ(element->getStringAttribute("MAPPED_CONTROL_IP", "none"), c.addressText != nullptr ? c.addressText : "none");

        auto loaded = xmodel(701005);
        ASSERT_TRUE(loaded->XloadXML(element.get()));
        EXPECT_EQ(loaded->mappedDeviceID, c.id);
        EXPECT_EQ(loaded->controlDeviceID, c.controlID);
        EXPECT_EQ(loaded->mappedPhysicalDevice != nullptr, c.bound);
        EXPECT_FALSE(loaded->XisOnline());
        // Saved again, the ID stays in the design whether or not it is bound.
        auto again = xsaved(*loaded);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getStringAttribute("MAPPED_DEVICE_ID", "none"), c.idText != nullptr ? c.idText : "none");
    }
}

namespace
{
/** The fixture library of card-based devices and cards, and one Dante device in the registry. */
class ThirdPartyDevice : public XModuleCardFixture
{
protected:
    void SetUp() override
    {
        XModuleCardFixture::SetUp();
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
        XPhysicalDeviceManager::XgetInstance()->XproxyAddedHandler(proxy.get());
    }
    void TearDown() override
    {
        XPhysicalDeviceManager::XgetInstance()->XproxyRemovedHandler(proxy.get());
        XPhysicalDeviceManager::XdeleteInstance();
        XModuleCardFixture::TearDown();
    }
    std::unique_ptr<XDanteDeviceProxy> proxy = xdanteProxy(4242, "Stage-Amp");
};
} // namespace

TEST_F(ThirdPartyDevice, KeepsCardsPointsChildrenAndBindingThroughSaveAndLoad)
{
    // A 3rd-party model described by a card-based definition with option slots.
    auto model = xmodel(C_threeSlotDeviceID);
    auto start = XparseElement("<THIRD_PARTY_DEVICE NAME=\"Rack\" CARD_NAME_0=\"ANALOG_IN_8\"/>");
    ASSERT_TRUE(model->XloadXML(start.get()));
    auto* page = new XKaltorControlPanelContainer();
    page->objectID = XKaltorControlPanelContainer::C_objectID;
    page->parent = model.get();
    page->XobjectInitialize();
    model->XaddChild(page);
    model->mappedDeviceID = 4242;
    juce::String address("10.1.2.3");
    model->XsetControlDeviceID(address);
    ASSERT_EQ(model->inputPoints.size(), 11); // the master card's and the option card's
    ASSERT_EQ(model->cardNames[0], "ANALOG_IN_8");

    const juce::File file = folder.file("design.xml");
    {
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_CONTROL_DEVICE));
        ASSERT_TRUE(model->XupdateXML(&stream, true, false, false));
        ASSERT_TRUE(XXMLUtility::XwriteXMLFooter(&stream));
    }
    const juce::String text = file.loadFileAsString();
    auto root = XXMLUtility::XparseXMLFile(file);
    ASSERT_NE(root, nullptr);
    auto* element = root->getChildByName("THIRD_PARTY_DEVICE");
    ASSERT_NE(element, nullptr) << text;
    auto loaded = xmodel(C_threeSlotDeviceID);
    ASSERT_TRUE(loaded->XloadXML(element));
    EXPECT_EQ(labels(loaded->inputPoints), labels(model->inputPoints));
    EXPECT_EQ(labels(loaded->outputPoints), labels(model->outputPoints));
    for (int s = 0; s < XCardConnectivityComponent::C_slotCount; ++s)
        EXPECT_EQ(loaded->cardNames[s], model->cardNames[s]) << s;
    EXPECT_EQ(loaded->XgetChildren().size(), 1) << text;
    EXPECT_EQ(loaded->controlDeviceText, "10.1.2.3");
    EXPECT_EQ(loaded->controlDeviceID, 0x0F0000000A010203ull);
    EXPECT_EQ(loaded->mappedDeviceID, 4242);
    EXPECT_EQ(loaded->mappedPhysicalDevice, XPhysicalDeviceManager::XgetInstance()->XgetDevice(4242));
    EXPECT_EQ(loaded->XgetDeviceVendor(), "Unknown");
    // The element is the 3rd-party device's own.
    EXPECT_TRUE(text.contains("<THIRD_PARTY_DEVICE")) << text;
    EXPECT_TRUE(text.contains("</THIRD_PARTY_DEVICE>")) << text;
}

TEST_F(CardDeviceModel, MakerRowsShowTheOverridesEditableOnlyForAnUnknownMaker)
{
    definitions.add(991101, "Unknown", "Generic amplifier");
    definitions.add(991102, "Dormek", "Stage processor");
    struct Case { DormekObjectID id; const char* maker; const char* model; bool readOnly; };
    for (const Case c : { Case { 991101, "Acme", "AX-2", false }, Case { 991102, "Dormek", "Stage processor", true },
                          Case { 701005, "Acme", "AX-2", false } })
    {
        auto device = xmodel(c.id);
        device->overrideManufacturer = "Acme";
        device->overrideModel = "AX-2";
        XPropertyDataList list;
        ASSERT_TRUE(device->XloadPropertyAttributes(list, true, true));
        const XPropertyData* maker = &list.rows[20];
        const XPropertyData* model = &list.rows[42];
        EXPECT_EQ(maker->value.toString(), c.maker) << c.id;
        EXPECT_EQ(model->value.toString(), c.model) << c.id;
        EXPECT_EQ(maker->readOnly, c.readOnly) << c.id;
        EXPECT_EQ(model->readOnly, c.readOnly) << c.id;
    }
}

TEST_F(CardDeviceModel, TheBillOfMaterialsCountsTheOptionCardsAndEndsWithTheDanteCard)
{
    auto* definition = definitions.add(991103, "Dormek", "Card frame");
    definition->ioCardConfigurable = true;
    definition->ioCardMax = 4;
    XIOBoardDefinition a, b, dante;
    a.description = "A";
    b.description = "B";
    dante.description = "Dante 64";

    struct Case { bool danteOption; bool danteFitted; const char* text; };
    for (const Case c : { Case { false, false, "2 x (A), 1 x (B)" }, Case { true, false, "2 x (A), 1 x (B), 1 x ()" },
                          Case { true, true, "2 x (A), 1 x (B), 1 x (Dante 64)" } })
    {
        definition->danteOptionAvailable = c.danteOption;
        auto device = xmodel(991103);
        device->slotCards[0] = std::make_unique<XDeviceIOCard>(&a);
        device->slotCards[1] = std::make_unique<XDeviceIOCard>(&b);
        device->slotCards[2] = std::make_unique<XDeviceIOCard>(&a);
        device->slotCards[5] = std::make_unique<XDeviceIOCard>(&b); // beyond the definition's slots
        if (c.danteFitted)
            device->danteCard = std::make_unique<XDeviceIOCard>(&dante);
        XBOMData row;
        juce::Array<XBOMData*> rows;
        bool added = false;
        int number = 0, count = 0;
        device->XfillBOMList(&row, true, added, rows, true, number, count);
        EXPECT_EQ(row.optionText, c.text);
        ASSERT_NE(row.manufacturer, nullptr);
        EXPECT_EQ(*row.manufacturer, "Dormek");
    }
    auto device = xmodel(991103);
    device->XfillBOMList(nullptr, true, *std::make_unique<bool>(false), *std::make_unique<juce::Array<XBOMData*>>(),
                         true, *std::make_unique<int>(0), *std::make_unique<int>(0));
    EXPECT_EQ(log.count("XKaltorBaseDevice::XfillBOMList: null bomData"), 1);
}

TEST_F(CardDeviceModel, DanteOutputLabelsMayBeNeitherEmptyNorAnotherOutputsShownLabel)
{
    auto device = xmodel(701005);
    xaddNetworkAudioPoints(*device, 1, 3, { "Left", "", "Right" });
    device->outputPoints[1]->ioBaseLabel = "Dante 2";
    struct Case { int point; const char* label; bool accepted; const char* message; };
    for (const Case c : { Case { 0, "", false, "Dante Output label cannot be empty. Please retry." },
                          Case { 0, "Right", false, "Detected duplicate label name for Dante output channels :Right" },
                          Case { 0, "Dante 2", false, "Detected duplicate label name for Dante output channels :Dante 2" },
                          Case { 0, "Left", true, "" }, Case { 2, "Centre", true, "" } })
    {
        juce::String label(c.label), message;
        EXPECT_EQ(device->XtriggerConnectivityComponentCheckLabelName(false, device->outputPoints[c.point], nullptr,
                                                                      label, message),
                  c.accepted)
            << c.label;
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(CardDeviceModel, APushMutesLabelsNamesAndClearsTheDanteChannelsOfTheBoundDevice)
{
    auto proxy = xdanteProxy(0x3A01, "Stage-Amp", 6, 8);
    RecordingDanteDevice bound(proxy.get());
    auto device = xmodel(701005, &bound);
    xaddNetworkAudioPoints(*device, 1, 4, { "L", "R", "", "Sub" });
    device->outputPoints[2]->ioBaseLabel = "Out 3";
    xaddNetworkAudioPoints(*device, 0, 2, { "Mic", "" });

    DormekResultStatus status = 0;
    juce::String message;
    juce::Array<XPhysicalDevice*> devices;
    ASSERT_TRUE(device->XpushProjectPreProcessing(status, message));
    EXPECT_EQ(bound.calls.joinIntoString(","), "mute 0,mute 1,mute 2,mute 3");

    bound.calls.clear();
    ASSERT_TRUE(device->XpushProjectToPhysicalDevice(devices, false, true, message));
    EXPECT_TRUE(bound.calls.isEmpty()) << bound.calls.joinIntoString(",");

    ASSERT_TRUE(device->XpushProjectToPhysicalDevice(devices, true, false, message));
    EXPECT_EQ(bound.calls.joinIntoString(","),
              "label 0=L,label 1=R,label 2=Out 3,label 3=Sub,label 4=,label 5=,label 6=,label 7=,"
              "name 0=Mic,clear 0,clear 1,clear 2,clear 3,clear 4,clear 5");

    bound.calls.clear();
    ASSERT_TRUE(device->XpushProjectPostProcessing(status, message));
    EXPECT_EQ(bound.calls.joinIntoString(","), "unmute 0,unmute 1,unmute 2,unmute 3");
    device->XunMapPhysicalDevice();
}

TEST_F(CardDeviceModel, TheDevicePictureHangsBelowTheBoxTopInsideItsSidesAboveTheAddressLine)
{
    XTestAppFolder app;
    juce::String output;
    if (!XrunTestPython("import ezdxf", {}, app.get(), output))
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/deps.sh installs it)";
    definitions.add(991106, "Dormek", "Configured")->confMap = true;
    auto device = xmodel(991106);
    device->x = 40;
    device->y = 30;
    device->XSizableComponent::width = 64;
    device->XSizableComponent::height = 50;
    XDxfDocWriter::XbeginDrawing();
    juce::File file = app.file("entities.txt");
    juce::Point<int> origin(100, 900), size(1000, 1000);
    unsigned int handle = 0x100;
    {
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(device->XprintDXFAttribute(&stream, &origin, &size, handle, 0));
    }
    app.file("drawing.dxf").replaceWithText(XwrapTestDrawing(file.loadFileAsString(), XDxfDocWriter::XgetImageList()));
    ASSERT_TRUE(XrunTestPython(C_dxfReader, { "drawing.dxf" }, app.get(), output)) << output;
    const juce::var found = juce::JSON::parse(output);
    const juce::var* image = nullptr;
    const juce::var* line = nullptr;
    for (int i = 0; i < found.size(); ++i)
    {
        if (found[i]["type"].toString() == "IMAGE")
            image = &found[i];
        if (found[i]["type"].toString() == "MTEXT" && found[i]["text"].toString().startsWith("Mac"))
            line = &found[i];
    }
    ASSERT_NE(image, nullptr) << output;
    // A device mapped by configuration but not mapped says so in its address line.
    ASSERT_NE(line, nullptr) << output;
    EXPECT_EQ((*line)["text"].toString(), "Mac : Not Mapped");
    EXPECT_EQ((int) (*line)["colour"], 0xB85252);
    const double scale = (double) (*image)["u"][0];
    const double pictureWidth = scale * (double) (*image)["size"][0];
    const double left = (double) (*image)["insert"][0];
    const double top = (double) (*image)["insert"][1] + scale * (double) (*image)["size"][1];
    // x + origin x + 3, origin y - y - 19, width W - 4 (the picture centred in it, never wider).
    EXPECT_NEAR(left + pictureWidth / 2, 40 + 100 + 3 + (64 - 4) / 2.0, 0.01);
    EXPECT_NEAR(top, 900 - 30 - 19, 0.01);
    EXPECT_LE(pictureWidth, 64 - 4 + 0.01);
}

TEST_F(CardDeviceModel, TheCompileRuleDecidesFromTheMappingKindTheBindingAndTheControlAddress)
{
    definitions.add(991104, "Dormek", "Configured")->confMap = true;
    definitions.add(991105, "Dormek", "Controlled")->ctlMap = true;
    auto proxy = xdanteProxy(0x3B01, "Stage-Amp");
    RecordingDanteDevice bound(proxy.get());

    struct Case { DormekObjectID id; bool bind; const char* address; bool proceed; int modified; int status;
                  const char* text; };
    for (const Case c : { Case { 991104, false, "", false, -1, 1, "-" }, Case { 991105, false, "", false, 3, 1, "-" },
                          Case { 991105, true, "10.0.0.9", true, 0, -1, "Stage-Amp" },
                          Case { 701005, true, "", true, 0, -1, "Stage-Amp" },
                          Case { 701005, false, "10.0.0.9", true, 3, -1, "10.0.0.9" },
                          Case { 701005, false, "", true, -1, -1, "-" } })
    {
        SCOPED_TRACE(juce::String(c.id) + (c.bind ? " bound " : " unbound ") + c.address);
        auto device = xmodel(c.id, c.bind ? &bound : nullptr);
        juce::String address(c.address);
        if (address.isNotEmpty())
            device->XsetControlDeviceID(address);
        XDeviceIDMap ids;
        XControlIDMap controls;
        XGenericKeyMap keys;
        XDSPTypeMap types;
        bool proceed = !c.proceed, online = true;
        juce::String text("-"), detail;
        DormekDSPNetlistModifiedType modified = -1;
        DormekResultStatus status = -1;
        EXPECT_TRUE(device->XcompileDevice(ids, controls, keys, types, proceed, text, online, modified, detail, status));
        EXPECT_EQ(proceed, c.proceed);
        EXPECT_EQ(modified, c.modified);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(text, c.text);
        if (c.proceed && c.modified >= 0)
            EXPECT_FALSE(online);
    }
}

TEST_F(CardDeviceModel, DantePointsTakeTheBoundDevicesChannelNamesBelowItsChannelCounts)
{
    auto proxy = xdanteProxy(0x3C01, "Stage-Amp", 2, 1);
    RecordingDanteDevice bound(proxy.get());
    auto device = xmodel(701005);
    xaddNetworkAudioPoints(*device, 0, 3, { "In 1", "In 2", "In 3" });
    xaddNetworkAudioPoints(*device, 1, 2, { "Out 1", "Out 2" });
    int receive = -1, transmit = -1;
    device->XupdateDanteIONamesFromPhysicalDevice(receive, transmit);
    EXPECT_EQ(receive, -1); // unbound: nothing happens

    ASSERT_TRUE(device->XBaseDevice::XunMapPhysicalDevice());
    auto model = xmodel(701005, &bound);
    xaddNetworkAudioPoints(*model, 0, 3, { "In 1", "In 2", "In 3" });
    xaddNetworkAudioPoints(*model, 1, 2, { "Out 1", "Out 2" });
    model->XupdateDanteIONamesFromPhysicalDevice(receive, transmit);
    EXPECT_EQ(receive, 2);
    EXPECT_EQ(transmit, 1);
    // The device has not named its channels: the points within its counts show their base labels.
    juce::StringArray labels;
    for (auto* point : model->inputPoints)
        labels.add(point->ioLabel);
    for (auto* point : model->outputPoints)
        labels.add(point->ioLabel);
    EXPECT_EQ(labels.joinIntoString("|"), "||In 3||Out 2");
}
