#pragma once
// Shared by the DSP schematic view tests: the embedded definition libraries, a project read from a
// file with its presets, a schematic under it read from a file through the safe reader, the
// editing canvas that shows the schematic's views, scripted message boxes and file choosers, and
// the menu of a view written out line by line.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "core/XXMLUtility.h"
#include "gui/toolkit/XFileChooser.h"
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XGUIDSPModuleComponent.h"
#include "model/container/XSchematicContainer.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "tests/gui/dialog/XDialogTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/model/dsp/XEmbeddedLibraryScope.h"
#include "tests/support/XTestAppFolder.h"

/** One COMPONENT element of a schematic, with more attributes and child elements. */
inline juce::String XdspComponent(int definition, int id, int dspType, int x, int y, const juce::String& more = {},
                                  const juce::String& children = {})
{
    // A module without groups has no points: one input and one output group unless given.
    const juce::String groups = more.contains("NUM_IN") ? "" : "NUM_IN=\"1\" NUM_OUT=\"1\" ";
    return "<COMPONENT DEF_ID=\"" + juce::String(definition) + "\" COMP_ID=\"" + juce::String(id) + "\" DSP_TYPE=\""
           + juce::String(dspType) + "\" X=\"" + juce::String(x) + "\" Y=\"" + juce::String(y)
           + "\" WIDTH=\"140\" HEIGHT=\"90\" NAME=\"M" + juce::String(id) + "\" " + groups + more
           + (children.isEmpty() ? "/>" : ">" + children + "</COMPONENT>");
}

/** Every item of a menu as "text|id|enabled|ticked", a submenu's items indented by "  ". */
inline juce::StringArray XmenuLines(const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        lines.add(indent + item.text + "|" + juce::String(item.itemID) + "|" + (item.isEnabled ? "on" : "off")
                  + (item.isTicked ? "|ticked" : ""));
        if (item.subMenu != nullptr)
            lines.addArray(XmenuLines(*item.subMenu, indent + "  "));
    }
    return lines;
}

/** Records the display requests a module view makes. */
struct XRecordingDisplayListener : XGUIComponentListener
{
    void XguiComponentCopyValueToPresetRequestHandler(unsigned short presetID) override
    {
        calls.add("copy to preset " + juce::String(presetID));
    }
    void XguiComponentRemovePresetRequestHandler(unsigned short presetID) override
    {
        calls.add("remove preset " + juce::String(presetID));
    }
    void XguiComponentDestroyChildEditorRequestHandler(XBaseObject*) override
    {
        calls.add("close editor");
        if (onCloseEditor)
            onCloseEditor();
    }
    void XguiComponentDeleteRequestHandler() override { calls.add("delete"); }
    void XguiComponentCheckChildEditorOpenedHandler(XBaseObject*, bool& opened) override { opened = editorOpen; }
    void XguiComponentDoubleClickRequestHandler(XBaseObject*) override { calls.add("open editor"); }
    juce::StringArray calls;
    bool editorOpen = false;
    std::function<void()> onCloseEditor;
};

/** Libraries, a project with presets, a schematic under it and the canvas over the schematic. */
class XDSPViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(libraries.loaded);
        XGUIConstant::XinitializeConstant();
        XFileChooser::XsetPresenter([this](XFileChooser::XMode mode, const juce::String& title, const juce::File& start,
                                           const juce::String& patterns, XFileChooser::XAnswer answer) {
            chooserCalls.add(title + "|" + patterns + "|" + start.getFullPathName()
                             + (mode == XFileChooser::XMode::XsaveFile ? "|save" : "|open"));
            answer(chooserAnswer);
        });
    }

    void TearDown() override
    {
        editor.reset();
        schematic.reset();
        project.reset();
        XFileChooser::XsetPresenter({});
    }

    /** A project with the named presets and the current preset; false when it does not read. */
    bool XloadProject(std::initializer_list<std::pair<int, const char*>> presets, int current = 1000)
    {
        editor.reset();
        schematic.reset();
        project = XreadTestProject(app.file("project.xml"), XprojectWithPresets(presets));
        if (project == nullptr)
            return false;
        project->XgetPresetList()->lastOffline = (unsigned short) current;
        return true;
    }

    /** The schematic of the components read from a file, under the project when there is one,
        and the canvas showing it; dspType: 0 Brivanta, 1 Kaltor, 2 Dalmirante. */
    bool XloadSchematic(const juce::String& components, int dspType = 1)
    {
        editor.reset();
        schematic.reset();
        const juce::File file = app.file("schematic.xml");
        file.replaceWithText("<DORMEK><SCHEMATIC DEF_ID=\"130005\" DSP_TYPE=\"" + juce::String(dspType) + "\">"
                             + components + "</SCHEMATIC></DORMEK>");
        auto root = XXMLUtility::XparseXMLFile(file);
        schematic.reset(dynamic_cast<XSchematicContainer*>(
            XBaseObject::XcreateObject(130005, project != nullptr ? project->XgetContainerObject() : nullptr, nullptr)));
        if (root == nullptr || schematic == nullptr || !schematic->XloadXML(root->getChildByName("SCHEMATIC")))
            return false;
        editor = std::make_unique<XBaseEditor>(schematic.get());
        editor->setSize(1200, 800);
        editor->XinstantiateContainerGUIComponent();
        return true;
    }

    template <class View = XGUIDSPModuleComponent>
    View* viewOf(int componentID)
    {
        return dynamic_cast<View*>(editor->XgetChildComponent((unsigned short) componentID));
    }
    XDSPModuleComponent* moduleOf(int componentID)
    {
        return dynamic_cast<XDSPModuleComponent*>(schematic->XgetChildComponent((unsigned short) componentID));
    }
    /** The menu of the view as its lines. */
    juce::StringArray menuOf(XGUIDSPModuleComponent& view)
    {
        juce::PopupMenu menu;
        EXPECT_TRUE(view.XpreparePopup(&menu));
        return XmenuLines(menu);
    }
    /** Selects exactly the views of the components on the canvas. */
    void select(std::initializer_list<int> componentIDs)
    {
        editor->XdeSelectEverything();
        for (int id : componentIDs)
            editor->XguiComponentMultipleSelectRequestHandler(viewOf(id));
    }

    XEmbeddedLibraryScope libraries;
    XTestAppFolder app;
    XRecordingMessageBoxPresenter boxes;
    juce::StringArray chooserCalls;
    juce::File chooserAnswer;
    std::unique_ptr<XProjectContainer> project;
    std::unique_ptr<XSchematicContainer> schematic;
    std::unique_ptr<XBaseEditor> editor;
};
