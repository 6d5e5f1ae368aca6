#pragma once
// Support of the device-model tests: Dante proxies as their source hands them to the registry, a
// Dante device that records the Dante settings a push sends it, network audio points added to a
// device model, and a count of a model's registrations in a device's listener lists.

#include <gtest/gtest.h>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ids/XDanteDeviceID.h"
#include "model/component/XConnectivityComponent.h"
#include "model/component/XSystemIO.h"
#include "model/component/XCompilableComponent.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBaseDevice.h"
#include "model/device/XDantePhysicalDevice.h"
#include "core/XXMLUtility.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XGenericProtocolDefinition.h"
#include "proxy/XDanteDeviceProxy.h"

namespace device_model_test
{
/** A device's schematic refresh gives the fixed modules what its definition says: with each
    module narrowed to one channel and the panel name blanked, refresh() must bring back panelName and
    the channel counts of the hardware, system, second-core system and CPU modules, each module
    with more points than its one channel had. */
inline void XexpectRefreshGivesSystemChannels(XSchematicContainer& schematic, const std::function<void()>& refresh,
                                              const juce::String& panelName, const std::array<int, 4>& channels)
{
    const std::array<XCompilableComponent*, 4> modules { schematic.hardwareModule.get(), schematic.systemModule.get(),
                                                         schematic.core2SystemModule.get(),
                                                         schematic.cpuModule.get() };
    std::array<int, 4> narrowPoints {};
    for (size_t i = 0; i < modules.size(); ++i)
    {
        ASSERT_NE(modules[i], nullptr) << i;
        modules[i]->numInGroup = 1;
        modules[i]->XreConstructIOPointsFromDefinition();
        narrowPoints[i] = modules[i]->inputPoints.size() + modules[i]->outputPoints.size();
    }
    schematic.hardwarePanelName = {};

    refresh();
    EXPECT_EQ(schematic.hardwarePanelName, panelName);
    for (size_t i = 0; i < modules.size(); ++i)
    {
        EXPECT_EQ(modules[i]->numInGroup, channels[i]) << i;
        EXPECT_GT(modules[i]->inputPoints.size() + modules[i]->outputPoints.size(), narrowPoints[i]) << i;
    }
}

/** What one compile of a device model answered; modified stays 7 where the model leaves it. */
struct XCompiledDevice
{
    bool result = false, proceed = false, online = false;
    DormekDSPNetlistModifiedType modified = 7;
    DormekResultStatus status = 0;
    juce::String text, detail;
};

/** The model's compile with empty maps. */
inline XCompiledDevice XcompileTestDevice(XBaseDevice& model)
{
    XDeviceIDMap ids;
    XControlIDMap controls;
    XGenericKeyMap keys;
    XDSPTypeMap types;
    XCompiledDevice c;
    c.result = model.XcompileDevice(ids, controls, keys, types, c.proceed, c.text, c.online, c.modified, c.detail,
                                    c.status);
    return c;
}

/** The embedded definition libraries as start-up loads them, whatever was loaded before. */
inline void XloadEmbeddedLibrariesAfresh()
{
    XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries();
    XDefinitionLibraryManager::C_Singleton.XloadEmbeddedLibraries();
}

/** A test of device models made by the factory: the embedded definition libraries as start-up loads
    them, for the whole suite, and an empty temporary folder for each test. */
class EmbeddedLibraryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { XloadEmbeddedLibrariesAfresh(); }
    static void TearDownTestSuite() { XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries(); }

    void SetUp() override
    {
        dir = juce::File::createTempFile("devicemodel");
        ASSERT_TRUE(dir.createDirectory());
    }
    void TearDown() override { dir.deleteRecursively(); }

    juce::File dir;
};

/** Generic-protocol definitions named "TEST-" and their ID in the library for one test; taken out
    again by the destructor. */
class XTestGenericProtocols
{
public:
    explicit XTestGenericProtocols(std::initializer_list<unsigned int> ids)
        : library(XDefinitionLibraryManager::C_Singleton.XgetGenericProtocolLibrary())
    {
        for (unsigned int id : ids)
        {
            auto* definition = new XGenericProtocolDefinition();
            definition->definitionID = id;
            definition->name = "TEST-" + juce::String(id);
            if (library->xaddDefinition(definition))
                added.push_back(definition);
        }
    }
    ~XTestGenericProtocols()
    {
        for (auto* definition : added)
            library->xremoveDefinition(definition);
    }
    size_t size() const { return added.size(); }

private:
    XObjectDefinitionLibrary* library;
    std::vector<XGenericProtocolDefinition*> added;
};

/** The NAME of every definition in the LIBRARY element of a generic-protocol library document, read
    by the safe reader; one entry "(none)" when the bytes hold no such document. */
inline juce::StringArray XlibraryProtocolNames(const void* bytes, size_t size)
{
    auto document = XXMLUtility::XparseXML(bytes, size, "library");
    auto* list = document != nullptr ? document->getChildByName("LIBRARY") : nullptr;
    if (list == nullptr)
        return { "(none)" };
    juce::StringArray names;
    for (auto* definition : list->getChildIterator())
        names.add(definition->getStringAttribute("NAME"));
    return names;
}

/** The device model the factory makes for id, or null when it makes none of that class. */
template <class T>
std::unique_ptr<T> XmakeDeviceModel(DormekObjectID id, XBaseObject* parent = nullptr)
{
    return std::unique_ptr<T>(dynamic_cast<T*>(XBaseObject::XcreateObject(id, parent, nullptr)));
}

/** Definitions of kind D entered into a library for one test and taken out again afterwards. */
template <class D>
class FixtureDefinitions
{
public:
    explicit FixtureDefinitions(XObjectDefinitionLibrary& into) : library(into) {}
    ~FixtureDefinitions()
    {
        for (auto* definition : added)
            library.xremoveDefinition(definition);
    }
    D* add(DormekObjectID id, const juce::String& maker = {}, const juce::String& model = {})
    {
        auto* definition = new D();
        definition->definitionID = id;
        definition->name = "TEST-" + juce::String(id);
        definition->manufacturer = maker;
        definition->description = model;
        if (library.xaddDefinition(definition))
            added.push_back(definition);
        return definition;
    }

private:
    XObjectDefinitionLibrary& library;
    std::vector<XObjectDefinition*> added;
};

/** A Dante device's proxy with the given ID, name and channel counts. */
inline std::unique_ptr<XDanteDeviceProxy> xdanteProxy(juce::int64 id, const juce::String& name, int inputs = 0,
                                                      int outputs = 0)
{
    auto* record = new XDanteDeviceID();
    record->deviceID = (juce::uint64) id;
    record->name = name;
    record->productType = "Stage Amplifier";
    record->numberOfInputs = inputs;
    record->numberOfOutputs = outputs;
    return std::make_unique<XDanteDeviceProxy>(record);
}

/** A Dante device that writes down every Dante setting it is sent and answers point counts as
    10 x type + behaviour. */
class RecordingDanteDevice : public XDantePhysicalDevice
{
public:
    explicit RecordingDanteDevice(XDeviceProxy* proxy) : XDantePhysicalDevice(proxy) {}

    int XgetNumIOPoints(int type, int behaviour) override { return 10 * type + behaviour; }
    void XconfigSetDeviceTransmitChannelMute(unsigned int n, bool mute) override
    {
        calls.add((mute ? "mute " : "unmute ") + juce::String(n));
    }
    void XconfigSetDeviceTransmitChannelLabel(unsigned int n, const juce::String& text) override
    {
        calls.add("label " + juce::String(n) + "=" + text);
    }
    void XconfigSetDeviceReceiveChannelName(unsigned int n, const juce::String& text) override
    {
        calls.add("name " + juce::String(n) + "=" + text);
    }
    void XconfigConnectDeviceReceiveChannel(unsigned int n, const juce::String& device, const juce::String& channel) override
    {
        calls.add("connect " + juce::String(n) + "=" + channel + "@" + device);
    }
    void XconfigClearDeviceReceiveChannel(unsigned int n) override { calls.add("clear " + juce::String(n)); }

    juce::StringArray calls;
};

/** Appends count network audio points of that behaviour (0 input, 1 output), labelled from the
    texts (missing texts: empty), with Dante indices from 0. */
inline void xaddNetworkAudioPoints(XConnectivityComponent& component, int behaviour, int count,
                                   const juce::StringArray& labels = {})
{
    juce::Array<XIO*>& list = behaviour == 0 ? component.inputPoints : component.outputPoints;
    for (int i = 0; i < count; ++i)
    {
        auto* point = new XSystemNetworkAudioIO();
        point->XobjectInitialize();
        point->ioBehavior = behaviour;
        point->danteIndex = i;
        point->ioPointNum = list.size();
        point->ioLabel = labels[i];
        point->parent = &component;
        list.add(point);
    }
    (behaviour == 0 ? component.numInputPoints : component.numOutputPoints) = list.size();
}

/** How often the model stands in each of the device's three lists: "status/dante/detail". */
inline juce::String xregistrations(const XPhysicalDevice& device, XBaseDevice& model)
{
    auto count = [](const auto& list, const void* listener) {
        int n = 0;
        for (const auto* entry : list)
            n += (const void*) entry == listener ? 1 : 0;
        return n;
    };
    return juce::String(count(device.XgetStatusListeners(), static_cast<XPhysicalDeviceStatusListener*>(&model))) + "/"
           + juce::String(count(device.XgetDanteStatusListeners(), static_cast<XPhysicalDanteDeviceStatusListener*>(&model)))
           + "/"
           + juce::String(count(device.XgetDanteDetailListeners(), static_cast<XPhysicalDanteDeviceStatusListener*>(&model)));
}
} // namespace device_model_test
