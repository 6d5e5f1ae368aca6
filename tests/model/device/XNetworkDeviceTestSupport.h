#pragma once
// Shared by the Dante, Lua-driven and generic device-model tests: the definitions of
// tests/fixtures/devices loaded into the definition manager, a temporary application folder with
// its "ThirdPartyControlScreen" and driver cache folders, panel files written there with the real
// header writer, models made as the object factory makes them, and a model's element written to
// a real file and read back through the safe reader.

#include <gtest/gtest.h>
#include <memory>

#include "core/XXMLUtility.h"
#include "model/component/XComponentObjectCreators.h"
#include "model/device/XBaseDevice.h"
#include "model/device/XDevicePanelFile.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "tests/object/XDefinitionTestSupport.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestPaths.h"

class XNetworkDeviceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XComponentObjectCreators::Xregister();
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
        manager.XcleanupAllLibraries();
        ASSERT_EQ(XloadFixtureLibraries(juce::File(DZ_TEST_FIXTURES).getChildFile("devices/network_device_definitions.xml")),
                  "");
        ASSERT_TRUE(panelFolder().createDirectory());
    }

    void TearDown() override
    {
        XPhysicalDeviceManager::XdeleteInstance();
        manager.XcleanupAllLibraries();
    }

    /** The Kaltor device definition of that ID in the fixture library. */
    XKaltorDeviceDefinition* definition(DormekObjectID id)
    {
        return dynamic_cast<XKaltorDeviceDefinition*>(manager.kaltorDeviceLibrary.XgetDefinition(id));
    }

    /** A model of class T for a definition ID, constructed and initialised as the factory does. */
    template <class T>
    static std::unique_ptr<T> make(DormekObjectID id, XPhysicalDevice* device = nullptr)
    {
        auto model = std::make_unique<T>(device);
        model->objectID = id;
        model->XobjectInitialize();
        return model;
    }

    juce::File panelFolder() const { return appFolder().getChildFile(XDevicePanelFile::C_folderName); }

    /** A document with the common header of that XML type and the body, written by the system's
        own header and footer writers. */
    static void writeDocument(const juce::File& file, int type, const juce::String& body)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, (DormekXMLType) type));
        ASSERT_TRUE(XXMLUtility::XappendText(&stream, body));
        ASSERT_TRUE(XXMLUtility::XwriteXMLFooter(&stream));
    }

    /** A page element that loads, named name. */
    static juce::String page(const juce::String& name, const juce::String& tag = "KALTOR_PANEL")
    {
        return "\n<" + tag + " DEF_ID=\"130020\" NAME=\"" + name + "\"></" + tag + ">";
    }
    /** A page element that does not load: its widget is of no kind the factory makes. */
    static juce::String brokenPage(const juce::String& tag = "KALTOR_PANEL")
    {
        return "\n<" + tag + " DEF_ID=\"130020\" NAME=\"Broken\"><COMPONENT DEF_ID=\"949999\"/></" + tag + ">";
    }

    /** The names of the model's children, in order. */
    static juce::StringArray childNames(const XBaseContainer& device)
    {
        juce::StringArray names;
        for (auto* child : device.XgetChildren())
            if (auto* named = dynamic_cast<XNamedComponent*>(child))
                names.add(named->name);
        return names;
    }

    /** The model's element (tag) written under a header into a real file and read back by the safe
        reader; text receives the file. */
    std::unique_ptr<juce::XmlElement> saved(XBaseObject& model, const juce::String& tag, juce::String* text = nullptr)
    {
        const juce::File file = appFolder().getChildFile("design.xml");
        file.deleteFile();
        {
            juce::FileOutputStream stream(file);
            EXPECT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_CONTROL_DEVICE));
            EXPECT_TRUE(model.XupdateXML(&stream, true, false, false));
            EXPECT_TRUE(XXMLUtility::XwriteXMLFooter(&stream));
        }
        if (text != nullptr)
            *text = file.loadFileAsString();
        auto root = XXMLUtility::XparseXMLFile(file);
        auto* element = root != nullptr ? root->getChildByName(tag) : nullptr;
        return element != nullptr ? std::make_unique<juce::XmlElement>(*element) : nullptr;
    }

    /** The application folder of the test (the log capture's fresh folder). */
    static juce::File appFolder() { return juce::File(XSystemSetting::C_Singleton.applicationFolder); }

    XTestLogCapture log;
    XDefinitionLibraryManager& manager = XDefinitionLibraryManager::C_Singleton;
};
