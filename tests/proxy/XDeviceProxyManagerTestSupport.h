#pragma once
// Device models for the device-proxy manager tests: Kaltor device definitions with model records
// of a chosen proxy object ID, entered into the definition library for one test and taken out
// again afterwards; a recorder of what the managers tell their listeners; family records.

#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "proxy/XBaseProxy.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"

namespace proxy_test
{
class TestModels
{
public:
    ~TestModels()
    {
        for (auto* definition : added)
            XDefinitionLibraryManager::C_Singleton.kaltorDeviceLibrary.xremoveDefinition(definition);
    }
    /** A model name whose record carries proxyID and, at board type t, the ID 1000 + t. */
    void add(const juce::String& name, int proxyID, bool withModelRecord = true)
    {
        static std::atomic<unsigned int> nextID { 990000 };
        auto* definition = new XKaltorDeviceDefinition();
        definition->definitionID = ++nextID;
        definition->name = name;
        if (withModelRecord)
        {
            auto model = std::make_unique<XDeviceModelDefinition>();
            model->proxyID = proxyID;
            for (int t = 0; t < XDeviceModelDefinition::C_ioBoardCodeCount; ++t)
                model->ioBoardTable[t] = 1000 + t;
            definition->deviceModelDefinition = model.get();
            models.push_back(std::move(model));
        }
        if (XDefinitionLibraryManager::C_Singleton.kaltorDeviceLibrary.xaddDefinition(definition))
            added.push_back(definition);
    }

private:
    std::vector<std::unique_ptr<XDeviceModelDefinition>> models;
    std::vector<XObjectDefinition*> added;
};

/** Records what the managers tell their listeners. */
struct RecordingListener : XProxyListener
{
    void XproxyAddedHandler(XBaseProxy* p) override { record("added", p); }
    void XproxyRemovedHandler(XBaseProxy* p) override { record("removed", p); }
    void XproxyUpdatedHandler(XBaseProxy* p) override { record("updated", p); }
    void record(const char* what, XBaseProxy* p)
    {
        EXPECT_TRUE(juce::MessageManager::existsAndIsCurrentThread());
        std::lock_guard<std::mutex> guard(lock);
        events.push_back({ what, p });
    }
    std::vector<std::pair<std::string, XBaseProxy*>> seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }
    std::mutex lock;
    std::vector<std::pair<std::string, XBaseProxy*>> events;
};

template <class Record>
std::unique_ptr<Record> familyRecord(long long key, const juce::String& model, const juce::String& name)
{
    auto id = std::make_unique<Record>();
    id->deviceID = (uint64_t) key;
    id->modelName = model;
    id->name = name;
    return id;
}

} // namespace proxy_test
