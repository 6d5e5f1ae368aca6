#pragma once
// The two list editors of a design project beside the control-panel editor fixture: the project's
// 3rd-party control list (a child object of the project) in a second test host with its editor,
// dial widgets on the page whose views are dropped onto it, and the project's scheduler with a
// second editor and presets. Message boxes are recorded by the fixture's presenter.

#include "core/XLiteral.h"
#include "gui/editor/XSM3rdPartyControlEditor.h"
#include "gui/editor/XSchedulerEditor.h"
#include "model/container/XProjectScheduleContainer.h"
#include "model/container/XProjectThirdPartyControlContainer.h"
#include "tests/gui/editor/XControlPanelEditorTestSupport.h"

/** Object ID of a 3rd-party control list. */
constexpr DormekObjectID C_thirdPartyListID = 78104;

class XListEditorFixture : public XControlPanelEditorFixture
{
protected:
    void SetUp() override
    {
        XControlPanelEditorFixture::SetUp();
        listHost = std::make_unique<XEditorTestHost>(1000, 500);
        auto made = std::unique_ptr<XBaseObject>(XBaseObject::XcreateObject(C_thirdPartyListID, project.get(), nullptr));
        list = dynamic_cast<XProjectThirdPartyControlContainer*>(made.get());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(listHost->XadoptContainer(std::move(made)));
        listEditor = dynamic_cast<XSM3rdPartyControlEditor*>(listHost->XopenEditor(
            [](XBaseContainer& container) { return std::make_unique<XSM3rdPartyControlEditor>(&container); }));
        ASSERT_NE(listEditor, nullptr);
    }

    void TearDown() override
    {
        listHost.reset();
        XControlPanelEditorFixture::TearDown();
    }

    /** A dial on the page bound to Gain's parameter on the channel; its view in the page editor. */
    XBaseObject* dialView(int channel, int parameter = 1)
    {
        auto* dial = dynamic_cast<XControlBaseComponent*>(make(*page, C_dialID, 10 + 70 * page->XgetChildren().size(), 10, 60, 60));
        auto identity = gainParameter(channel, 0, parameter);
        identity->XsetModuleDefinitionName(juce::String("GAIN____1")); // as a bound widget carries it
        if (dial == nullptr || !dial->XaddDSPParameter(identity.release()))
            return nullptr;
        page->XaddChild(dial);
        return editor->XgetChildComponent(dial->componentID);
    }

    /** The views dropped onto the list editor; whether it took an interest. */
    bool dropOnList(const juce::Array<XBaseObject*>& views)
    {
        juce::DragAndDropTarget::SourceDetails details(XDragAndDropData::XmakeDescription(XDRAG_COMPONENTS, views),
                                                       nullptr, { 20, 20 });
        if (!listEditor->isInterestedInDragSource(details))
            return false;
        listEditor->itemDropped(details);
        return true;
    }

    juce::StringArray entryNames() const
    {
        juce::StringArray names;
        for (auto* entry : listEditor->XgetTable().XgetRows())
            names.add(entry->name);
        return names;
    }

    std::unique_ptr<XEditorTestHost> listHost;
    XProjectThirdPartyControlContainer* list = nullptr;
    XSM3rdPartyControlEditor* listEditor = nullptr;
};

/** The project's scheduler with its editor (not in a host) and the presets 0 "Morning" and 4
    "Evening". */
class XSchedulerEditorFixture : public XControlPanelEditorFixture
{
protected:
    void SetUp() override
    {
        XControlPanelEditorFixture::SetUp();
        presets = project->XgetPresetList();
        ASSERT_NE(presets, nullptr);
        ASSERT_TRUE(presets->XaddProjectPresetData(0, "Morning", false));
        ASSERT_TRUE(presets->XaddProjectPresetData(4, "Evening", false));
        scheduler = project->XgetScheduleList();
        ASSERT_NE(scheduler, nullptr);
        schedulerEditor = std::make_unique<XSchedulerEditor>(scheduler);
        schedulerEditor->XinstantiateContainerGUIComponent();
    }

    void TearDown() override
    {
        schedulerEditor.reset();
        XControlPanelEditorFixture::TearDown();
    }

    bool dropPreset(unsigned short id)
    {
        juce::DragAndDropTarget::SourceDetails details(
            XDragAndDropData::XmakeItemDescription(XDRAG_PRESET, presets->XgetProjectPreset(id)), nullptr, { 10, 10 });
        if (!schedulerEditor->isInterestedInDragSource(details))
            return false;
        schedulerEditor->itemDropped(details);
        return true;
    }

    XSchedulerTable& table() { return schedulerEditor->XgetTable(); }

    /** The choice cell the table list holds for the row and column, or null. */
    juce::ComboBox* choiceCell(int row, int column)
    {
        auto* cell = dynamic_cast<XComboBoxTableComponent*>(table().XgetTableList().getCellComponent(column, row));
        return cell != nullptr ? dynamic_cast<juce::ComboBox*>(cell->XgetUIComponent()) : nullptr;
    }

    XProjectPresetContainer* presets = nullptr;
    XProjectScheduleContainer* scheduler = nullptr;
    std::unique_ptr<XSchedulerEditor> schedulerEditor;
};
