// The project editor, the factory's three document editors and the device's schematic editor: drops
// of device models and system components onto the grid (a non-configurable model or a system
// component opens no option-card choice), the page rule of pastes, default children only for a
// pasted device without documents; and in the editor test host's real window a device model dragged
// from the library tree, the option-card choice it opens (compared with a picture), a card chosen
// and "Ok" pressed with xdotool, the result reaching the editor, the project saved and read back.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "gui/editor/XControlSchematicEditor.h"
#include "gui/editor/XProjectEditor.h"
#include "gui/editor/XSchematicEditor.h"
#include "model/component/XSystemComponent.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/container/XSchematicContainer.h"
#include "tests/gui/editor/XDesignEditorTestSupport.h"

namespace
{
constexpr DormekObjectID C_systemComponentID = 70000;

class XProjectEditorTest : public XDesignEditorFixture
{
protected:
    void open()
    {
        project->minimumWidth = 800;
        project->minimumHeight = 600;
        project->XsetContainerSize(800, 600);
        ASSERT_TRUE(host->XadoptContainer(std::move(project)));
        design = dynamic_cast<XProjectContainer*>(host->XgetContainer());
        editor = dynamic_cast<XProjectEditor*>(host->XopenEditor(
            [](XBaseContainer& container) { return std::make_unique<XProjectEditor>(&container); }));
        ASSERT_NE(editor, nullptr);
    }

    XBaseObject* lastChild() const { return design->XgetChildren().getLast(); }

    bool waitingForCardChoice() const { return XModalDialog::C_callbackListener.contains(editor); }

    XProjectContainer* design = nullptr;
    XProjectEditor* editor = nullptr;
};

TEST_F(XProjectEditorTest, TheFactoryAndTheDeviceMakeTheDocumentEditors)
{
    auto* device = addDevice(C_fourSlotID);
    ASSERT_NE(device, nullptr);
    XSchematicContainer* schematic = device->XgetFirstSchematic();
    ASSERT_NE(schematic, nullptr);

    std::unique_ptr<XBaseObject> projectEditor(XBaseObject::XcreateObject(220000, nullptr, project.get()));
    EXPECT_NE(dynamic_cast<XProjectEditor*>(projectEditor.get()), nullptr);
    std::unique_ptr<XBaseObject> logicEditor(
        XBaseObject::XcreateObject(220017, nullptr, static_cast<XBaseObject*>(project->XgetControllerDesign())));
    EXPECT_NE(dynamic_cast<XControlSchematicEditor*>(logicEditor.get()), nullptr);

    // The device's schematic editor knows the model and its processor.
    DormekEditingPanelType kind = 9;
    juce::Array<XBaseObject*> editors;
    ASSERT_TRUE(device->XcreateObjectEditor(project.get(), kind, editors));
    ASSERT_EQ(editors.size(), 1);
    std::unique_ptr<XBaseObject> made(editors[0]);
    auto* schematicEditor = dynamic_cast<XSchematicEditor*>(made.get());
    ASSERT_NE(schematicEditor, nullptr);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(made->objectID, 220001);
    EXPECT_EQ(schematicEditor->XgetModelContainer(), schematic);
    EXPECT_EQ(schematicEditor->XgetDeviceModelName(), "TEST-DSP-4");
    EXPECT_EQ(schematicEditor->XgetProcessorName(), "KLT-SHARC-2");
    std::unique_ptr<XBaseObject> forChild(device->XcreateObjectEditorForChild(project.get(), schematic));
    ASSERT_NE(dynamic_cast<XSchematicEditor*>(forChild.get()), nullptr);
    EXPECT_EQ(dynamic_cast<XSchematicEditor*>(forChild.get())->XgetProcessorName(), "KLT-SHARC-2");
    EXPECT_EQ(device->XcreateObjectEditorForChild(project.get(), project.get()), nullptr);
}

TEST_F(XProjectEditorTest, AProjectFileOpensInItsEditorAndADropIsSavedWithIt)
{
    ASSERT_TRUE(host->XloadFixture("editor/library_project.xml")) << host->XgetLastError();
    auto* loaded = dynamic_cast<XProjectContainer*>(host->XgetContainer());
    ASSERT_NE(loaded, nullptr);
    auto* opened = dynamic_cast<XProjectEditor*>(host->XopenEditor([](XBaseContainer& container) {
        return std::unique_ptr<XBaseEditor>(
            dynamic_cast<XBaseEditor*>(XBaseObject::XcreateObject(220000, nullptr, container.XgetContainerObject())));
    }));
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(dropItem(*opened, XDRAG_DEVICE_DEFINITION, definition(C_fixedID), 57, 123));
    EXPECT_EQ(savedChild(C_fixedID), "50,120 Test fixed processor");

    // The project's control-logic design asks the factory for its own editor.
    DormekEditingPanelType kind = 9;
    juce::Array<XBaseObject*> editors;
    ASSERT_TRUE(loaded->XgetControllerDesign()->XcreateObjectEditor(nullptr, kind, editors));
    ASSERT_EQ(editors.size(), 1);
    std::unique_ptr<XBaseObject> logic(editors[0]);
    EXPECT_NE(dynamic_cast<XControlSchematicEditor*>(logic.get()), nullptr);
}

TEST_F(XProjectEditorTest, DropsLandOnTheGridAndOnlyConfigurableModelsAskForCards)
{
    open();
    struct Case
    {
        XDragAndDropType kind;
        DormekObjectID id;
        int x, y;
        const char* at;
        const char* name;
    };
    const Case cases[] = {
        { XDRAG_DEVICE_DEFINITION, C_fixedID, 57, 123, "50,120", "Test fixed processor" },
        { XDRAG_SYSTEM_DEFINITION, C_systemComponentID, -7, 5, "0,0", "Generic System Component" },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(dropItem(*editor, c.kind, definition(c.id), c.x, c.y)) << c.id;
        EXPECT_EQ(at(lastChild()), c.at) << c.id;
        EXPECT_EQ(dynamic_cast<XNamedComponent*>(lastChild())->name, c.name);
        // The new object is selected as its view comes (device models have no view on this page yet).
        if (editor->XgetChildComponent(lastChild()->componentID) != nullptr || c.kind == XDRAG_SYSTEM_DEFINITION)
            EXPECT_EQ(editor->XgetComponentSelection().size(), 1) << c.id;
        EXPECT_FALSE(waitingForCardChoice()) << c.id;
        EXPECT_EQ(XDeviceCardConfigDialog::C_Singleton, nullptr) << c.id;
    }
    EXPECT_EQ(design->XgetChildren().size(), 2);
    // The dropped device model has its schematic.
    auto* fixed = dynamic_cast<XKaltorDSPDevice*>(design->XgetChildren()[0]);
    ASSERT_NE(fixed, nullptr);
    EXPECT_NE(fixed->XgetFirstSchematic(), nullptr);

    // Dragged points are taken and change nothing; a wrong definition class and other kinds too.
    juce::Array<XBaseObject*> none;
    EXPECT_TRUE(dropDescription(*editor, XDragAndDropData::XmakeDescription(XDRAG_POINTS, none), 10, 10));
    EXPECT_TRUE(dropItem(*editor, XDRAG_DEVICE_DEFINITION, definition(C_systemComponentID), 10, 10));
    EXPECT_FALSE(dropItem(*editor, XDRAG_DSP_DEFINITION, definition(1001), 10, 10));
    EXPECT_EQ(design->XgetChildren().size(), 2);
    editor->XsetEditingState(false);
    EXPECT_FALSE(dropItem(*editor, XDRAG_SYSTEM_DEFINITION, definition(C_systemComponentID), 10, 10));
}

TEST_F(XProjectEditorTest, PastesKeepToThePageAndOnlyADeviceWithoutDocumentsGetsDefaultChildren)
{
    open();
    const auto system = [&](int x, int w) {
        auto* made = dynamic_cast<XSystemComponent*>(XBaseObject::XcreateObject(C_systemComponentID, design, nullptr));
        made->x = x;
        made->y = 33;
        made->width = w;
        made->height = 40;
        return made;
    };
    ASSERT_TRUE(editor->XdropOrPasteComponentToContainer(system(33, 40)));
    EXPECT_EQ(at(lastChild()), "33,33"); // fits: not snapped
    int w = design->XgetContainerWidth();
    ASSERT_TRUE(editor->XdropOrPasteComponentToContainer(system(w - 5, 40)));
    EXPECT_EQ(at(lastChild()), juce::String((w - 40) / 10 * 10) + ",30");
    // Wider than the page: x = -15 truncated toward zero.
    w = design->XgetContainerWidth();
    ASSERT_TRUE(editor->XdropOrPasteComponentToContainer(system(0, w + 15)));
    EXPECT_EQ(at(lastChild()), "-10,30");

    // A pasted device that holds its schematic keeps it alone; one without documents gets one.
    auto* copied = dynamic_cast<XKaltorDSPDevice*>(XBaseObject::XcreateObject(C_fourSlotID, design, nullptr));
    ASSERT_NE(copied->XcreateDefaultChild(), nullptr);
    auto* empty = dynamic_cast<XKaltorDSPDevice*>(XBaseObject::XcreateObject(C_fourSlotID, design, nullptr));
    ASSERT_TRUE(empty->XgetChildren().isEmpty());
    ASSERT_TRUE(editor->XdropOrPasteComponentToContainer(copied));
    ASSERT_TRUE(editor->XdropOrPasteComponentToContainer(empty));
    EXPECT_EQ(copied->XgetChildren().size(), 1);
    EXPECT_EQ(empty->XgetChildren().size(), 1);
    EXPECT_NE(empty->XgetFirstSchematic(), nullptr);

    // Without a component nothing is added.
    EXPECT_FALSE(editor->XdropOrPasteComponentToContainer(nullptr));
    EXPECT_EQ(design->XgetChildren().size(), 5);
}

TEST_F(XProjectEditorTest, TheOptionCardChoiceOfADroppedModelAsTheUserSeesIt)
{
    DZ_RUN_AS_WINDOW_TEST();
    open();
    // The model dragged from the tree to (57, 123) lands at (50, 120) and opens the choice.
    ASSERT_TRUE(dragFromLibrary(*editor, "Test processor 4", { 57, 123 },
                                [&] { return design->XgetChildren().size() == 1; }));
    EXPECT_EQ(at(lastChild()), "50,120");
    auto* device = dynamic_cast<XKaltorDSPDevice*>(lastChild());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(XwaitForWindowMessages([] {
        return XDeviceCardConfigDialog::C_Singleton != nullptr && XDeviceCardConfigDialog::C_Singleton->isShowing();
    }));
    EXPECT_TRUE(waitingForCardChoice());
    auto* dialog = XDeviceCardConfigDialog::C_Singleton;
    auto* screen = XDeviceCardConfigDialog::C_configScreen;
    EXPECT_EQ(screen->device, device);
    EXPECT_EQ(screen->getHeight(), 475);

    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return screenPicture(*dialog, dialog->getLocalBounds()); },
                                                  "tests/gui/dialog/XDeviceCardConfigDialog.png", 400, message))
        << message;

    // A card chosen with the keys of the slot's list goes into the device at once.
    auto& slot = screen->slotBoxes[0].XgetComboBox();
    ASSERT_EQ(slot.getText(), "None");
    auto* dialogWindow = dialog->getTopLevelComponent();
    const auto listOpen = [dialogWindow] {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && modal != dialogWindow;
    };
    // A click that came before the dialog took input opens nothing, and the list closes by itself
    // when the dialog loses the focus before the keys arrive (a busy display): the choice is made
    // again, the focus given back first, until the device took it.
    bool chosen = false;
    for (int attempt = 0; attempt < 3 && !chosen; ++attempt)
    {
        XgiveKeyboardTo(slot);
        if (!XclickWhenSeen(slot) || !XwaitForWindowMessages(listOpen))
            continue;
        ASSERT_TRUE(Xxdotool({ "key", "Down" }));
        ASSERT_TRUE(Xxdotool({ "key", "Return" }));
        chosen = XwaitForWindowMessages([&] { return device->cardNames[0] == "TEST_ANALOG_IN_8"; });
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(slot.getText(), "Analog In 8");
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !listOpen(); }));

    // "Ok" closes it with 0; the editor hears dialog 2 and refreshes the property sheet.
    const int refreshes = editor->XgetPropertyRefreshCount();
    ASSERT_TRUE(XclickWhenSeen(dialog->okButton));
    if (!XwaitForWindowMessages([&] { return !waitingForCardChoice(); }, 3000))
        ASSERT_TRUE(XclickWhenSeen(dialog->okButton)); // the click came before the dialog took input
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !waitingForCardChoice(); }));
    EXPECT_FALSE(dialog->isShowing());
    EXPECT_GT(editor->XgetPropertyRefreshCount(), refreshes);

    // Saved and read back: the device where it was dropped, under its definition's description.
    EXPECT_EQ(savedChild(C_fourSlotID), "50,120 Test processor 4");
    host->removeFromDesktop();
}
} // namespace
