#pragma once
// Shared by the module and card component tests: the small definition documents of
// tests/fixtures/components loaded into the definition manager, components made the way the object
// factory makes them, a component element written to a real file and read back through the
// system's safe XML reader, and a container that resolves links between its children.

#include <gtest/gtest.h>
#include <memory>
#include "core/XXMLUtility.h"
#include "model/component/XCardConnectivityComponent.h"
#include "model/component/XComponentObjectCreators.h"
#include "model/component/XModuleConnectivityComponent.h"
#include "model/container/XNamedContainer.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/object/XDefinitionTestSupport.h"
#include "tests/support/XTestPaths.h"

/** Definition IDs of the fixture documents. */
constexpr DormekObjectID C_channelMixerID = 76001;  // "Ch. In" per input group
constexpr DormekObjectID C_splitterID = 76002;      // no component group
constexpr DormekObjectID C_threeSlotDeviceID = 701900;
constexpr DormekObjectID C_openMasterDeviceID = 701901;
constexpr DormekObjectID C_analogIn8CardID = 600001;
constexpr DormekObjectID C_dante2to64CardID = 600002;

/** Loads connectivity_definitions.xml into the manager for one test and empties it afterwards;
    the log is written into a temporary application folder. */
class XModuleCardFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XComponentObjectCreators::Xregister();
        manager.XcleanupAllLibraries();
        ASSERT_EQ(XloadFixtureLibraries(juce::File(DZ_TEST_FIXTURES).getChildFile("components/connectivity_definitions.xml")),
                  "");
    }

    void TearDown() override { manager.XcleanupAllLibraries(); }

    /** A component of class T for a definition ID, constructed and initialised as the factory does. */
    template <class T>
    static std::unique_ptr<T> make(DormekObjectID id, XBaseObject* parent = nullptr)
    {
        auto object = std::make_unique<T>();
        object->objectID = id;
        object->parent = parent;
        object->XobjectInitialize();
        return object;
    }

    /** Writes the component as a COMPONENT element into a file of the folder and reads it back
        through the safe reader; text receives the file's bytes. */
    std::unique_ptr<juce::XmlElement> roundTrip(XBaseObject& object, juce::String* text = nullptr)
    {
        const juce::File file = folder.file("component.xml");
        bool written = false;
        const juce::String bytes = XwriteTestElement(object, file, "COMPONENT", &written);
        EXPECT_TRUE(written);
        if (text != nullptr)
            *text = bytes;
        return XXMLUtility::XparseXMLFile(file);
    }

    /** The base labels of a point list. */
    static juce::StringArray labels(const juce::Array<XIO*>& points)
    {
        juce::StringArray result;
        for (auto* point : points)
            result.add(point != nullptr ? point->ioBaseLabel : juce::String("<none>"));
        return result;
    }

    XDefinitionTestFolder folder;
    XDefinitionLibraryManager& manager = XDefinitionLibraryManager::C_Singleton;
};
