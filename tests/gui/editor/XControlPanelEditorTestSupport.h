#pragma once
// The control-panel editor over a PC page of a design project in the editor test host, with the
// embedded widget libraries: the project has a Kaltor DSP device whose schematic holds a "Gain"
// module (parameters P1 and P2), the page's device holds no Kaltor-family controls, message boxes
// are recorded, and helpers make widgets, drop library items and dragged views at a point.

#include <gtest/gtest.h>
#include <memory>
#include "gui/editor/XControlPanelEditor.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/toolkit/XTreeItem.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/container/XControlPanelContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/control/XControlBaseComponent.h"
#include "model/device/XKaltorDSPDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/gui/view/XGUISchematicTestSupport.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/model/dsp/XDSPCompileTestSupport.h"
#include "tests/model/dsp/XDSPNetlistTestSupport.h"
#include "tests/gui/editor/XLibraryLeafFinder.h"
#include "tests/support/XEditorTestHost.h"

/** Object IDs of the embedded widgets and page the tests use. */
constexpr DormekObjectID C_dialID = 112000, C_labelID = 112100, C_lineID = 112103, C_ellipseID = 112104,
                         C_thirdPartyButtonID = 115000, C_pcPageID = 130003;

class XControlPanelEditorFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { device_model_test::XloadEmbeddedLibrariesAfresh(); }
    static void TearDownTestSuite() { XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries(); }

    void SetUp() override
    {
        previousPresenter = XMessageBox::XsetPresenter(&presenter);
        XdeclareTestChain(source, gain, output);
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        ASSERT_NE(project, nullptr);
        device = dynamic_cast<XKaltorDSPDevice*>(XBaseObject::XcreateObject(701008, project.get(), nullptr));
        ASSERT_NE(device, nullptr);
        project->XaddChild(device);
        ASSERT_NE(device->XcreateDefaultChild(), nullptr);
        auto* module = XaddTestDSPModule(*device->XgetFirstSchematic(), gain, 1, 1);
        module->XsetName("Gain");
        gainID = module->componentID;

        host = std::make_unique<XEditorTestHost>(1000, 700);
        auto made = std::unique_ptr<XBaseObject>(XBaseObject::XcreateObject(C_pcPageID, project.get(), nullptr));
        page = dynamic_cast<XControlPanelContainer*>(made.get());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(host->XadoptContainer(std::move(made)));
        editor = dynamic_cast<XControlPanelEditor*>(host->XopenEditor(
            [](XBaseContainer& container) { return std::make_unique<XControlPanelEditor>(&container); }));
        ASSERT_NE(editor, nullptr);
    }

    void TearDown() override
    {
        host.reset();
        project.reset();
        XMessageBox::XsetPresenter(previousPresenter);
    }

    XObjectDefinition* definition(DormekObjectID id)
    {
        return XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) id);
    }

    /** A drag of kind carrying a library item, dropped at (x, y) when the editor takes an interest.
        Whether it did. */
    bool dropItem(XDragAndDropType kind, void* item, int x, int y)
    {
        return dropDescription(XDragAndDropData::XmakeItemDescription(kind, item), x, y);
    }

    /** The views dragged as a group, dropped at (x, y). */
    bool dropViews(const juce::Array<XBaseObject*>& views, int x, int y)
    {
        return dropDescription(XDragAndDropData::XmakeDescription(XDRAG_COMPONENTS, views), x, y);
    }

    bool dropDescription(const juce::var& description, int x, int y)
    {
        juce::DragAndDropTarget::SourceDetails details(description, nullptr, { x, y });
        if (!editor->isInterestedInDragSource(details))
            return false;
        editor->itemDropped(details);
        return true;
    }

    /** A widget of the definition made on the page's parent chain but not added. */
    XSizableComponent* make(XBaseContainer& on, DormekObjectID id, int x, int y, int w, int h)
    {
        auto* made = dynamic_cast<XSizableComponent*>(XBaseObject::XcreateObject(id, on.XgetContainerObject(), nullptr));
        if (made != nullptr)
        {
            made->x = x;
            made->y = y;
            made->width = w;
            made->height = h;
        }
        return made;
    }

    /** A Kaltor/Brivanta identity on the fixture's device and Gain module, of the DSP type. */
    std::unique_ptr<XDSPDormekParameterID> gainParameter(int channel, int aux, int parameter, int dspType = 0)
    {
        auto id = std::make_unique<XDSPDormekParameterID>();
        id->XsetDeviceProjectPermID(device->componentID);
        id->XsetModulePermID(gainID);
        id->XsetDSPChannelID((unsigned char) channel);
        id->XsetDSPAuxID((unsigned char) aux);
        id->XsetDSPParamID((unsigned char) parameter);
        id->dspType = (DormekDSPType) dspType;
        id->XregenerateProxyKey();
        return id;
    }

    /** The leaf below item with that text, its branches opened on the way; null when none. */
    static XTreeLeafItem* XleafNamed(juce::TreeViewItem* item, const juce::String& text)
    {
        return XfindLibraryLeaf(item, text);
    }

    juce::String at(const XSizableComponent* c) const
    {
        return c == nullptr ? juce::String("<none>") : juce::String(c->x) + "," + juce::String(c->y);
    }

    XSizableComponent* lastChild() const
    {
        return page->XgetChildren().isEmpty() ? nullptr : dynamic_cast<XSizableComponent*>(page->XgetChildren().getLast());
    }

    XRecordingPresenter presenter;
    XMessageBoxPresenter* previousPresenter = nullptr;
    XDSPModuleDefinition source, gain, output;
    std::unique_ptr<XProjectContainer> project;
    XKaltorDSPDevice* device = nullptr;
    unsigned short gainID = 0;
    std::unique_ptr<XEditorTestHost> host;
    XControlPanelContainer* page = nullptr;
    XControlPanelEditor* editor = nullptr;
};
