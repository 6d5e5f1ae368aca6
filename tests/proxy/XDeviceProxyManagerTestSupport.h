#pragma once
// Device models for the device-proxy manager tests: Kaltor device definitions with model records
// of a chosen proxy object ID, entered into the definition library for one test and taken out
// again afterwards.

#include <memory>
#include <vector>

#include "XDefinitionLibraryManager.h"
#include "XDeviceModelDefinition.h"
#include "XKaltorDeviceDefinition.h"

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
} // namespace proxy_test
