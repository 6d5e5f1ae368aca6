// The wall-controller device model: its element written into real files and read back through the
// safe reader (codes, logo name and bitmap, drivers), the logo bitmap's bounded decoding, the code
// rule with its warning box, the clone, the default page of its definition, and the push through a
// real wall-controller proxy whose queued command is recorded.
#include <gtest/gtest.h>

#include <memory>

#include "core/XXMLUtility.h"
#include "ids/XKaltorDeviceID.h"
#include "model/component/XMessageBox.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPlavoDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "proxy/XPanelDeviceProxy.h"
#include "tests/model/device/XPanelDeviceTestSupport.h"
#include "tests/support/XRecordingProxy.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

using namespace panel_device_test;

namespace
{
// The text ends with a line break and holds the name that xmakePlavoDevice sets. A push without a
// mapped device and one to a device of another kind both give this line.
const juce::String C_notMappedLine = "Device \"Wall\" is NOT mapped to a physical device Yet. please map device to a physical device.\n";

std::unique_ptr<XPlavoDevice> xmakePlavoDevice(DormekObjectID id = 701021)
{
    auto model = std::unique_ptr<XPlavoDevice>(dynamic_cast<XPlavoDevice*>(XBaseObject::XcreateObject(id, nullptr, nullptr)));
    // EXPECT is used because ASSERT cannot leave a function that returns a value; after a failed
    // cast the caller gets null.
    EXPECT_NE(model, nullptr);
    if (model != nullptr)
        model->XsetName("Wall");
    return model;
}

/** A bitmap of the logo size with a repeatable pattern. */
juce::MemoryBlock xlogo()
{
    juce::MemoryBlock block((size_t) XPlavoDevice::C_logoDataSize);
    // Byte i is i * 7 + 3 cut to 8 bits: 3, 10, 17 and so on, with byte 36 at 255 and byte 37 at
    // 6. Any 256 neighbouring bytes all differ, so a shifted bitmap does not compare equal.
    for (size_t i = 0; i < block.getSize(); ++i)
        block[i] = (char) (i * 7 + 3);
    return block;
}

/** Records every box and answers "Ok". */
struct BoxRecorder : XMessageBoxPresenter
{
    bool XpresentModal(const XMessageBoxContent& box) override
    {
        boxes.add(box.title + "|" + box.message);
        return true;
    }
    void XpresentNonModal(const XMessageBoxContent& box) override { boxes.add(box.message); }
    bool XpresentTextInput(const XMessageBoxContent&, juce::String&) override { return false; }
    juce::StringArray boxes;
};

class WallController : public ::testing::Test
{
protected:
    /** The element written under a header of type 13 and read back through the safe reader. */
    std::unique_ptr<juce::XmlElement> xroundTrip(XPlavoDevice& model)
    {
        const Bytes bytes = xdocument(model, DORMEK_XML_WALL_CONTROLLER, false, true, false);
        auto root = XXMLUtility::XparseXML(bytes.data(), bytes.size(), "wall");
        EXPECT_NE(root, nullptr);
        auto* element = root != nullptr ? root->getChildByName("PLAVO_DEVICE") : nullptr;
        // The element is copied because root owns its children and deletes them when this function
        // returns. A missing root or element gives null.
        return element != nullptr ? std::make_unique<juce::XmlElement>(*element) : nullptr;
    }

    XTestAppFolder folder;
    XTestLogCapture log;
};
} // namespace

TEST_F(WallController, WritesTheLogoOnlyOnceChosenAndReadsTheSameBitmapBack)
{
    auto model = xmakePlavoDevice();
    auto element = xroundTrip(*model);
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->hasAttribute("LOGO"));
    EXPECT_FALSE(element->hasAttribute("LOGO_DATA"));
    EXPECT_FALSE(element->hasAttribute("INSTALLED_DRIVERS"));

    model->logoName = "logo.png";
    model->logoData = xlogo();
    model->password = "1234";
    model->ctrlPassword = "9876";
    element = xroundTrip(*model);
    ASSERT_NE(element, nullptr);
    // JUCE's base64 text starts with the byte count and a full stop, so this shows that the whole
    // bitmap was written.
    EXPECT_TRUE(element->getStringAttribute("LOGO_DATA").startsWith("1568."));
    // The list is put in by hand, with a repeated 5. The reader keeps order and repeats and writes
    // them back as they were; repeats are dropped later, in the push.
    element->setAttribute("INSTALLED_DRIVERS", "5 5 8");
    auto reader = xmakePlavoDevice();
    EXPECT_TRUE(reader->XloadXMLAttribute(element.get()));
    EXPECT_EQ(reader->logoData, xlogo());
    EXPECT_EQ(reader->logoName, "logo.png");
    EXPECT_EQ(reader->password, "1234");
    EXPECT_EQ(reader->ctrlPassword, "9876");
    EXPECT_EQ(reader->installedDrivers, juce::Array<DormekObjectID>(5, 5, 8));
    EXPECT_EQ(xroundTrip(*reader)->getStringAttribute("INSTALLED_DRIVERS"), "5 5 8");
}

TEST_F(WallController, ALogoOfAnyOtherSizeLeavesTheBitmapAsItWas)
{
    const juce::String full = xlogo().toBase64Encoding();
    // The values cover a small and a huge count, 1567 before a full bitmap's text, one character
    // too few or too many, no full stop, and characters outside the alphabet. 1568 bytes are 12544
    // bits, which at 6 bits a character need 2091 characters, so the last value has the right
    // length and fails on its content.
    const juce::String values[] = {
        "12.", "4000000000.AAAA", "1567." + full.fromFirstOccurrenceOf(".", false, false),
        full.dropLastCharacters(1), full + "A", "no full stop", "1568." + juce::String::repeatedString("!", 2091),
    };
    for (const auto& value : values)
    {
        auto model = xmakePlavoDevice();
        model->logoData = xlogo();
        juce::XmlElement element("PLAVO_DEVICE");
        element.setAttribute("LOGO_DATA", value);
        // A refused bitmap does not fail the load: the method still returns true, the old bitmap
        // stays and one line is logged, which makes 7 lines for the seven values.
        EXPECT_TRUE(model->XloadXMLAttribute(&element));
        EXPECT_EQ(model->logoData, xlogo()) << value.substring(0, 20);
        EXPECT_TRUE(model->logoName.isEmpty());
    }
    EXPECT_EQ(log.count("XPlavoDevice::XloadXMLAttribute: LOGO_DATA is not a bitmap of 1568 bytes"), 7);
}

TEST_F(WallController, CodesAreEmptyOrFourDigitsAndOthersAreRefusedWithTheWarning)
{
    BoxRecorder boxes;
    // The presenter is set for the whole program while boxes is local, so the previous one is put
    // back at the end, before boxes goes.
    auto* previous = XMessageBox::XsetPresenter(&boxes);
    struct Case
    {
        const char* code;
        bool accepted;
    };
    for (const Case c : { Case { "1234", true }, Case { "", true }, Case { "123", false }, Case { "12345", false },
                          Case { "12a4", false }, Case { "12 4", false } })
        for (DormekPropertyID id : { 69, 70 })
        {
            auto model = xmakePlavoDevice();
            // Both codes start at "5555", so a refused value shows as an untouched code. Property
            // 69 sets password and 70 sets ctrlPassword; an empty value is accepted and clears the
            // code.
            model->password = model->ctrlPassword = "5555";
            juce::var value(c.code);
            boxes.boxes.clear();
            EXPECT_EQ(model->XupdatePropertyAttributes(id, value), c.accepted) << c.code;
            EXPECT_EQ(id == 69 ? model->password : model->ctrlPassword, c.accepted ? c.code : "5555") << c.code;
            EXPECT_EQ(boxes.boxes, c.accepted ? juce::StringArray()
                                              : juce::StringArray("Warning Detected.|Password must be 4 numeric digits."))
                << c.code;
        }
    XMessageBox::XsetPresenter(previous);
}

TEST_F(WallController, CloningCopiesCodesAndLogoButNotTheDrivers)
{
    auto source = xmakePlavoDevice();
    source->password = "1111";
    source->ctrlPassword = "2222";
    source->logoName = "a.png";
    source->logoData = xlogo();
    source->installedDrivers = { 4 };
    auto target = xmakePlavoDevice();
    source->XobjectClone(target.get(), false);
    EXPECT_EQ(target->password, "1111");
    EXPECT_EQ(target->ctrlPassword, "2222");
    EXPECT_EQ(target->logoName, "a.png");
    EXPECT_EQ(target->logoData, xlogo());
    EXPECT_TRUE(target->installedDrivers.isEmpty());
}

TEST_F(WallController, TheDefinitionsMissingDefaultLayoutGivesNoPage)
{
    // The library manager is a singleton that other tests can share. It is emptied before loading,
    // so the result rests on the embedded libraries alone, and again at the end, so nothing is
    // left for the next test.
    XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries();
    XDefinitionLibraryManager::C_Singleton.XloadEmbeddedLibraries();
    auto model = xmakePlavoDevice();
    EXPECT_EQ(model->XcreateDefaultChild(), nullptr);
    EXPECT_TRUE(model->XgetChildren().isEmpty());
    EXPECT_EQ(log.count("XPlavoDevice::XcreateDefaultChild: Error creating child Plavo panel"), 1);
    XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries();
}

TEST_F(WallController, PushHandsTheWallDocumentAndTheDistinctDriversToTheController)
{
    auto model = xmakePlavoDevice();
    model->password = "4321";
    model->installedDrivers = { 5, 5, 8 };
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;

    // Not mapped: the line and no file.
    const juce::StringArray before = xapplicationFiles();
    EXPECT_FALSE(model->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, C_notMappedLine);
    EXPECT_EQ(xapplicationFiles(), before);

    // Mapped to a panel of another kind: written, removed, the same line.
    XKaltorControlPhysicalDevice other(nullptr);
    model->mappedDeviceID = 31;
    model->mappedPhysicalDevice = &other;
    message.clear();
    EXPECT_FALSE(model->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, C_notMappedLine);
    EXPECT_EQ(model->panelConfig, nullptr);

    Recording<XPlavoDeviceProxy> proxy(new XKaltorDeviceID());
    XPlavoPhysicalDevice wall(&proxy);
    model->mappedPhysicalDevice = &wall;
    // Built before the push from the same model, so the bytes handed to the controller can be
    // compared in full.
    const Bytes expected = xdocument(*model, DORMEK_XML_WALL_CONTROLLER, false, true, false);
    message.clear();
    ASSERT_TRUE(model->XpushProjectToPhysicalDevice(pushed, false, false, message)) << message;
    const auto command = proxy.next();
    ASSERT_EQ(command.number, 19);
    ASSERT_EQ(command.values.size(), 3);
    auto* config = dynamic_cast<XBrivantaPanelConfig*>(command.values[0].getObject());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(xbytes(config->panelBuffer.get(), config->panelSize), expected);
    EXPECT_EQ(config->genericProtocolSize, 0u);
    EXPECT_EQ(command.values[1].toString(), "5 8");
    EXPECT_EQ(command.values[2].toString(), "Wall");
    EXPECT_EQ(wall.readyStatus, 3);
    // The two refused pushes used the same array, so a size of 1 also shows that they added
    // nothing to it.
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed[0], &wall);
    EXPECT_EQ(xapplicationFiles(), before);
    // The code is written with the model's element but must not show up in the log.
    EXPECT_EQ(log.count("4321"), 0);
    // The model was made first and outlives wall, so its pointer is cleared before wall is
    // destroyed.
    model->mappedPhysicalDevice = nullptr;
}
