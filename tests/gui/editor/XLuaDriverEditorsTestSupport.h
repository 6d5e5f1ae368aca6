/*
 * Gives each test a fresh editor host that owns one filled driver project, and a typed way to open
 * an editor on it. SetUp builds the project, hands it to the host and keeps only a plain pointer
 * to it, which a test uses to see what an editor stored. The name checkers are static and outlive
 * a test, so TearDown has to release exactly what SetUp added.
 */
#pragma once
// A Lua driver project (made by the factory, driver "Widget" with two parameters) in the editor
// test host, the driver names "Amp" and "Amp-1" registered as the driver library registers its
// drivers, and message boxes recorded and answered "Yes" unless a test says otherwise.

#include <gtest/gtest.h>
#include <memory>
#include "gui/editor/XLuaDriverEditor.h"
#include "gui/editor/XLuaDriverScriptEditor.h"
#include "model/container/XLuaDriverContainer.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XEditorTestHost.h"

class XLuaDriverEditorsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto* name : { "Amp", "Amp-1", "Widget" })
            XLuaDeviceDriverDefinition::C_nameChecker.XaddName(name);
        XLuaDeviceDriverDefinition::C_descriptionChecker.XaddName("Amplifier driver");
        host = std::make_unique<XEditorTestHost>(800, 860);
        auto made = std::unique_ptr<XBaseObject>(XBaseObject::XcreateObject(XLuaDriverContainer::C_objectID, nullptr, nullptr));
        driver = dynamic_cast<XLuaDriverContainer*>(made.get());
        ASSERT_NE(driver, nullptr);
        auto& d = driver->driverDefinition;
        d.definitionID = 4711;
        d.name = "Widget";
        d.description = "Widget driver";
        d.manufacturer = "Tovira";
        d.category1 = "Other";
        d.script = "-- widget\nlocal level = 0\n";
        d.version = "1.2.0";
        d.author = "Test Author";
        d.creationDate = "2026-01-02 03:04:05";
        d.modificationDate = "2026-02-03 04:05:06";
        for (auto* name : { "Level", "Mute" })
        {
            auto* parameter = d.deviceParamList.add(new XGenericParameterIDDescription());
            // The ID is the position in the list: the entry is already added, so "Level" gets 1 -
            // 1 = 0 and "Mute" gets 1.
            parameter->ID = d.deviceParamList.size() - 1;
            parameter->name = name;
            parameter->dataType = 10;
            parameter->defaultValue = "0";
        }
        driver->XsetContainerSize(600, 800);
        // Cleared once the project is filled, so a test that later finds it set knows that the
        // editor did it.
        driver->modified = false;
        ASSERT_TRUE(host->XadoptContainer(std::move(made)));
    }

    void TearDown() override
    {
        // The project goes with its host, so driver must not be used after this line.
        host.reset();
        for (auto* name : { "Amp", "Amp-1", "Widget" })
            XLuaDeviceDriverDefinition::C_nameChecker.XreleaseName(name);
        XLuaDeviceDriverDefinition::C_descriptionChecker.XreleaseName("Amplifier driver");
    }

    template <class Editor>
    Editor* open()
    {
        // Gives null when no editor of the asked type was opened; the pointer is borrowed, so
        // tests check it and never delete it.
        return dynamic_cast<Editor*>(
            host->XopenEditor([](XBaseContainer& container) { return std::make_unique<Editor>(&container); }));
    }

    XRecordingMessageBoxPresenter boxes { true };
    std::unique_ptr<XEditorTestHost> host;
    XLuaDriverContainer* driver = nullptr;
};
