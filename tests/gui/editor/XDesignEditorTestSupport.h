#pragma once
// The project, DSP schematic and control-logic editors in the editor test host, with the embedded
// libraries and the card devices of tests/fixtures/editor/card_devices.xml on top: a design
// project, device models made by the factory inside it, message boxes recorded, and helpers that
// drop library items and dragged views at a point as a drag does.

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include "gui/dialog/XDeviceCardConfigDialog.h"
#include "gui/editor/XComponentSelectionDisplay.h"
#include "gui/editor/XSidePanel.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/toolkit/XModalDialog.h"
#include "gui/toolkit/XTreeItem.h"
#include "model/component/XMessageBox.h"
#include "model/container/XProjectContainer.h"
#include "model/device/XKaltorDSPDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/gui/view/XGUISchematicTestSupport.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/object/XDefinitionTestSupport.h"
#include "tests/gui/editor/XLibraryLeafFinder.h"
#include "tests/support/XEditorTestHost.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestWindow.h"
#include "tests/support/XTestPaths.h"

/** Device models of the fixture. */
constexpr DormekObjectID C_fourSlotID = 701037, C_thirtySlotID = 701038, C_threeSlotID = 701039,
                         C_fixedID = 701040, C_controlTwoSlotID = 701031;

/** The component's area of its window as the display holds its pixels; empty when not shown. */
juce::Image XreadComponentScreenPicture(juce::Component& component, juce::Rectangle<int> area);

class XDesignEditorFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        device_model_test::XloadEmbeddedLibrariesAfresh();
        ASSERT_EQ(XloadFixtureLibraries(juce::File(DZ_TEST_FIXTURES).getChildFile("editor/card_devices.xml")), "");
    }
    static void TearDownTestSuite() { XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries(); }

    void SetUp() override
    {
        previousPresenter = XMessageBox::XsetPresenter(&presenter);
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        ASSERT_NE(project, nullptr);
        host = std::make_unique<XEditorTestHost>(1000, 700);
    }

    void TearDown() override
    {
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        host.reset();
        project.reset();
        XDeviceCardConfigDialog::XdeleteInstance();
        XdeleteSidePanels();
        XMessageBox::XsetPresenter(previousPresenter);
    }

    /** A device model of the definition made by the factory in the project, with its default
        schematic; the project owns it. */
    template <class T = XKaltorDSPDevice>
    T* addDevice(DormekObjectID id)
    {
        auto* device = dynamic_cast<T*>(XBaseObject::XcreateObject(id, project.get(), nullptr));
        if (device == nullptr)
            return nullptr;
        project->XaddChild(device);
        device->XcreateDefaultChild();
        return device;
    }

    static XObjectDefinition* definition(DormekObjectID id)
    {
        return XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) id);
    }

    /** A drag of kind carrying a library item, dropped at (x, y) when the editor takes an interest.
        Whether it did. */
    static bool dropItem(XBaseEditor& editor, XDragAndDropType kind, void* item, int x, int y)
    {
        return dropDescription(editor, XDragAndDropData::XmakeItemDescription(kind, item), x, y);
    }

    static bool dropDescription(XBaseEditor& editor, const juce::var& description, int x, int y)
    {
        juce::DragAndDropTarget::SourceDetails details(description, nullptr, { x, y });
        if (!editor.isInterestedInDragSource(details))
            return false;
        editor.itemDropped(details);
        return true;
    }

    /** Window tests: the library and property panels beside the editor, the host on the screen,
        then the leaf with that text dragged from the tree onto the editor's point as a hand does,
        until dropped() holds; a drag the window took before it could take input is made once
        more. False when a step failed or nothing was dropped. (XdragOnScreen releases after a
        fixed pause; a busy machine can then drop at the step before the last.) */
    bool dragFromLibrary(XBaseEditor& editor, const juce::String& text, juce::Point<int> to,
                         const std::function<bool()>& dropped)
    {
        if (XComponentSelectionPanel::C_Singleton == nullptr)
            return false; // the editor's first refresh makes the panels
        auto& display = XComponentSelectionPanel::C_Singleton->XgetDisplay();
        host->XplaceSidePanels(240, 160);
        if (!host->XshowAt(20, 40))
            return false;
        auto& tree = display.XgetTreeView();
        auto* leaf = XfindLibraryLeaf(tree.getRootItem(), text);
        if (leaf == nullptr)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
        const auto row = leaf->getItemPosition(true).getCentre();
        const auto start = tree.localPointToGlobal(row);
        const auto end = editor.localPointToGlobal(to);
        const juce::String over = "drag over " + juce::String(to.x) + "," + juce::String(to.y);
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (!XwaitForWindowMessages([&] { return !display.isDragAndDropActive(); }) || !XpointWhenSeen(tree, row))
                return false;
            // Pressed and moved in steps; released only once the editor has seen the drag at the
            // point, so that the drop cannot take an earlier step's place for the last one.
            host->requests.clear();
            juce::StringArray words { "mousedown", "1" };
            for (int i = 1; i <= 6; ++i)
            {
                const auto p = start + (end - start) * i / 6;
                words.addArray({ "sleep", "0.05", "mousemove", juce::String(p.x), juce::String(p.y) });
            }
            if (!Xxdotool(words))
                return false;
            XwaitForWindowMessages([&] { return host->requests.contains(over); }, attempt == 0 ? 5000 : 15000);
            if (!Xxdotool({ "sleep", "0.1", "mouseup", "1", "sleep", "0.3", "mousemove", juce::String(end.x + 1),
                            juce::String(end.y + 1), "sleep", "0.3", "mousemove", juce::String(end.x),
                            juce::String(end.y) }))
                return false;
            if (XwaitForWindowMessages(dropped, attempt == 0 ? 5000 : 15000))
                return true;
        }
        return false;
    }

    /** The component's area of its window as the display holds its pixels; empty when not shown. */
    static juce::Image screenPicture(juce::Component& component, juce::Rectangle<int> area)
    {
        return XreadComponentScreenPicture(component, area);
    }

    /** The document saved and read back: the first child element of that DEF_ID, as text of its
        X, Y and NAME ("x,y name"); "<none>" when none. */
    juce::String savedChild(DormekObjectID id)
    {
        XTestAppFolder folder;
        auto saved = host->XsaveAndReadBack(folder.file("document.xml"));
        if (saved != nullptr)
            for (auto* child : saved->getChildIterator())
                if (child->getIntAttribute("DEF_ID") == (int) id)
                    return child->getStringAttribute("X") + "," + child->getStringAttribute("Y") + " "
                           + child->getStringAttribute("NAME");
        return "<none>";
    }

    static juce::String at(const XBaseObject* object)
    {
        auto* c = dynamic_cast<const XSizableComponent*>(object);
        return c == nullptr ? juce::String("<none>") : juce::String(c->x) + "," + juce::String(c->y);
    }

    XRecordingPresenter presenter;
    XMessageBoxPresenter* previousPresenter = nullptr;
    std::unique_ptr<XProjectContainer> project;
    std::unique_ptr<XEditorTestHost> host;
};
