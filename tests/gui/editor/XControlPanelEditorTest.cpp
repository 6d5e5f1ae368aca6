// The control-panel editor over a page of a design project whose device holds no Kaltor-family
// controls: the editors the factory makes by ID, the placing rule of drops and pastes, drops of
// library items, presets and dragged groups with their refusals (nothing refused stays in the page
// or the undo stack), the default tooltips of control mode, and the page's background.
#include "tests/gui/editor/XControlPanelEditorTestSupport.h"
#include "core/XLiteral.h"
#include "gui/control/XGUIControlComponent.h"
#include "gui/editor/XPanelEditorVariants.h"
#include "gui/view/XGUIPicture.h"
#include "model/control/XControlPresetButtonComponent.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
using XControlPanelEditorTest = XControlPanelEditorFixture;

// Opens the message for refused objects; one C_lead plus the object's name follows for each of
// them. A single refused library item ends right after its name, while a dragged group adds line
// breaks and a closing text, so the two forms are compared separately below.
const juce::String C_header = "This control panel does not support the following object type: ";
const juce::String C_lead = "\n\n    - ";

TEST_F(XControlPanelEditorTest, TheFactoryMakesEachEditorClassByItsID)
{
    struct Case
    {
        DormekObjectID id;
        const char* kind;
    };
    const Case cases[] = {
        { 220002, "panel" }, { 220003, "panel" }, { 220004, "panel" }, { 220005, "mini" },  { 220006, "panel" },
        { 220007, "panel" }, { 220008, "panel" }, { 220009, "panel" }, { 220010, "panel" }, { 220011, "panel" },
        { 220012, "panel" }, { 220013, "panel" }, { 220018, "plavo" }, { 220019, "mini" },  { 220022, "led" },
    };
    for (const auto& c : cases)
    {
        // The project goes in as parent and the page as the container to edit; the checks on
        // parent and XgetModelContainer() below tell the two apart. The caller owns the result,
        // hence the unique_ptr.
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(c.id, project.get(), static_cast<XBaseObject*>(page)));
        ASSERT_NE(made, nullptr) << c.id;
        // The first cast that succeeds decides, so the order matters. A "mini", "plavo" or "led"
        // result also proves that the object is not an XControlPanelEditor; deriving one of those
        // classes from it would turn the result into "panel".
        const juce::String kind = dynamic_cast<XControlPanelEditor*>(made.get()) != nullptr       ? "panel"
                                  : dynamic_cast<XMiniControlPanelEditor*>(made.get()) != nullptr ? "mini"
                                  : dynamic_cast<PlavoControlPanelEditor*>(made.get()) != nullptr ? "plavo"
                                  : dynamic_cast<PokanaLEDPanelEditor*>(made.get()) != nullptr    ? "led"
                                                                                                  : "?";
        EXPECT_EQ(kind, c.kind) << c.id;
        EXPECT_EQ(made->objectID, c.id);
        EXPECT_EQ(made->parent, project.get());
        EXPECT_EQ(dynamic_cast<XBaseEditor*>(made.get())->XgetModelContainer(), page) << c.id;
    }

    // The page asks for its editor as the host does.
    DormekEditingPanelType kind = 9;
    juce::Array<XBaseObject*> editors;
    ASSERT_TRUE(page->XcreateObjectEditor(project.get(), kind, editors));
    ASSERT_EQ(editors.size(), 1);
    // juce::Array does not delete raw pointers, so the editor is taken over here, once the size
    // check has shown that there is one.
    std::unique_ptr<XBaseObject> pageEditor(editors[0]);
    EXPECT_NE(dynamic_cast<XControlPanelEditor*>(pageEditor.get()), nullptr);
    EXPECT_EQ(pageEditor->guiObjectID, XBaseObject::C_noObjectID);
}

TEST_F(XControlPanelEditorTest, PlacingMovesOnlyWhatSticksOutAndSnapsIt)
{
    ASSERT_EQ(page->XgetContainerWidth(), 800);
    ASSERT_EQ(page->XgetContainerHeight(), 600);
    struct Case
    {
        int x, y;
        const char* placed;
    };
    // The label is 45 by 25, so the last positions that fit are x = 800 - 45 = 755 and y = 600 -
    // 25 = 575. One axis sticking out is enough to snap both: at (780, 54) x goes to 755 and then
    // 750, and y goes from 54 to 50 although it fitted. At (755, 575) the label ends exactly at
    // 800 and 600, which counts as inside, so nothing is snapped.
    const Case cases[] = {
        { 37, 54, "37,54" },   // fully inside: kept, off the grid
        { 780, 54, "750,50" }, // sticks out right: onto the edge (755), then snapped
        { 37, 590, "30,570" }, // sticks out below: onto the edge (575), then snapped
        { 790, 590, "750,570" },
        { 755, 575, "755,575" }, // exactly on the edges: kept
    };
    for (const auto& c : cases)
    {
        auto* label = make(*page, C_labelID, c.x, c.y, 45, 25);
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(editor->XdropOrPasteComponentToContainer(label));
        EXPECT_EQ(at(label), c.placed) << c.x << "," << c.y;
        // The page takes the very object it was given, not a copy, so the pointer from make()
        // stays valid for these checks.
        EXPECT_EQ(lastChild(), label);
    }

    // What the page's device cannot hold is refused, the page unchanged: a Kaltor-only definition
    // and a widget bound to a Kaltor-type parameter.
    const int before = page->XgetChildren().size();
    // A refused component stays with the caller, so both refused ones are held in a unique_ptr
    // here, unlike the accepted labels above.
    std::unique_ptr<XSizableComponent> line(make(*page, C_lineID, 10, 10, 40, 40));
    EXPECT_FALSE(editor->XdropOrPasteComponentToContainer(line.get()));
    std::unique_ptr<XSizableComponent> dial(make(*page, C_dialID, 10, 10, 40, 40));
    auto* widget = dynamic_cast<XControlBaseComponent*>(dial.get());
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->XaddDSPParameter(gainParameter(0, 0, 1, 1).release()));
    // The same kind of control can be acceptable or not depending on its binding, so the check has
    // to look at the parameters a widget carries as well as at its object ID.
    EXPECT_FALSE(editor->XdropOrPasteComponentToContainer(dial.get()));
    EXPECT_FALSE(editor->XdropOrPasteComponentToContainer(nullptr));
    EXPECT_EQ(page->XgetChildren().size(), before);
    EXPECT_TRUE(presenter.shown.isEmpty()) << "the callers decide what to show";

    // A paste: inside keeps its exact place, sticking out is put back and snapped.
    XBaseEditor::XclearCopyBuffer();
    // The accepted drops may have left a selection behind. Clearing it first makes the copy hold
    // just the one label picked next.
    editor->XdeSelectEverything();
    auto* inside = dynamic_cast<XSizableComponent*>(page->XgetChildren()[0]);
    // Selection works on views, not on model objects, so the view is looked up by the model's
    // componentID.
    editor->XguiComponentMultipleSelectRequestHandler(editor->XgetChildComponent(inside->componentID));
    editor->XcopySelectedDataModelComponents();
    editor->XpasteSelectedDataModelComponents();
    // The copied label stood at (37, 54) and the paste shifts it by 20 on both axes. At 57 + 45 =
    // 102 and 74 + 25 = 99 it is still inside the page, so it keeps its place off the grid.
    EXPECT_EQ(at(lastChild()), "57,74");
    // The copy buffer is reached through the class and not through one editor, so what is left in
    // it could show up in a later test.
    XBaseEditor::XclearCopyBuffer();
}

TEST_F(XControlPanelEditorTest, LibraryDropsPlaceOnTheGridAndRefusalsLeaveNothing)
{
    // A label dropped at (37, 54) lands at (30, 50), selected, one undo entry.
    ASSERT_TRUE(dropItem(XDRAG_CONTROL_DEFINITION, definition(C_labelID), 37, 54));
    ASSERT_EQ(page->XgetChildren().size(), 1);
    auto* label = lastChild();
    // Unlike XdropOrPasteComponentToContainer, which keeps (37, 54) for a component that fits, a
    // library drop is snapped down to the grid of 10 even when it is fully inside.
    EXPECT_EQ(at(label), "30,50");
    EXPECT_EQ(label->objectID, C_labelID);
    ASSERT_EQ(editor->XgetComponentSelection().size(), 1);
    EXPECT_EQ(editor->XgetComponentSelection()[0]->XgetModel(), label);
    EXPECT_FALSE(page->XgetUndoStack().empty()) << "the page recorded the addition";

    // Near the bottom-right corner: onto the edges, then down to the grid.
    ASSERT_TRUE(dropItem(XDRAG_CONTROL_DEFINITION, definition(C_labelID), 797, 598));
    auto* corner = lastChild();
    // The expected place is worked out from the label's own size, as the library decides that
    // size. The integer division rounds down to the grid: a width of 45 would give 755 / 10 * 10 =
    // 750.
    EXPECT_EQ(corner->x, (800 - corner->width) / 10 * 10);
    EXPECT_EQ(corner->y, (600 - corner->height) / 10 * 10);
    EXPECT_EQ(editor->XgetComponentSelection().size(), 1) << "only the new object is selected";

    // Refused: a 3rd-party control and a Kaltor-only one, each named in plain text.
    const size_t undoEntries = page->XgetUndoStack().size();
    // dropItem returns true for a refused object too, because the editor did handle the drop. The
    // refusal is seen only in the message and in the unchanged child and undo counts.
    ASSERT_TRUE(dropItem(XDRAG_THIRD_PARTY_CONTROL_DEFINITION, definition(C_thirdPartyButtonID), 100, 100));
    ASSERT_TRUE(dropItem(XDRAG_CONTROL_DEFINITION, definition(C_lineID), 100, 100));
    ASSERT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(presenter.shown[0], C_header + C_lead + "3rd Party Control Button");
    EXPECT_EQ(presenter.shown[1], C_header + C_lead + "Line");
    EXPECT_EQ(page->XgetChildren().size(), 2);
    EXPECT_EQ(page->XgetUndoStack().size(), undoEntries);

    // Kinds the page does not take are not even of interest; in control mode none is.
    for (int kind : { 0, 1, 2, 4, 5, 8, 9, 10, 12, 15 })
        EXPECT_FALSE(dropItem((XDragAndDropType) kind, definition(C_labelID), 10, 10)) << kind;
    // The same definition and drop type were accepted above, so the false result that follows
    // comes from the mode alone.
    editor->XsetEditingState(false);
    EXPECT_FALSE(dropItem(XDRAG_CONTROL_DEFINITION, definition(C_labelID), 10, 10));
    EXPECT_EQ(page->XgetChildren().size(), 2);
}

TEST_F(XControlPanelEditorTest, ADroppedPresetBecomesAButtonSentToAllDevices)
{
    XProjectPreset preset;
    preset.presetID = 3;
    preset.name = "Night";
    ASSERT_TRUE(dropItem(XDRAG_PRESET, &preset, 37, 54));
    auto* button = dynamic_cast<XControlPresetButtonComponent*>(lastChild());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(at(button), "30,50");
    EXPECT_EQ(button->presetID, 3);
    EXPECT_EQ(button->presetName, "Night");
    EXPECT_TRUE(button->toAllDevices);
    // The button recalls through one fixed parameter. The preset's number is not part of that
    // binding: it is held in presetID, and the parameter ID stays 0 for preset 3.
    ASSERT_EQ(button->parameterList.size(), 1);
    auto* recall = dynamic_cast<XDSPDormekParameterID*>(button->parameterList[0]);
    ASSERT_NE(recall, nullptr);
    EXPECT_EQ(recall->XgetModuleDefinitionName(), "CPU____0");
    // The casts make these comparisons between plain ints, so a failure prints numbers whatever
    // width the ID types have.
    EXPECT_EQ((int) recall->XgetDeviceProjectPermID(), 0);
    EXPECT_EQ((int) recall->XgetModulePermID(), 1);
    EXPECT_EQ((int) recall->XgetDSPModType(), 7);
    EXPECT_EQ((int) recall->XgetDSPChannelID(), 255);
    EXPECT_EQ((int) recall->XgetDSPAuxID(), 0);
    EXPECT_EQ((int) recall->XgetDSPParamID(), 0);

    // Saved and read back, the button keeps its preset and binding.
    XTestAppFolder folder;
    auto saved = host->XsaveAndReadBack(folder.file("page.xml"));
    ASSERT_NE(saved, nullptr);
    // The element belongs to the saved tree, so it may be used only while that tree lives. Its X
    // of 30 is the snapped position, not the 37 of the drop.
    auto* element = saved->getChildByName("COMPONENT");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getIntAttribute("PRESET_ID"), 3);
    EXPECT_EQ(element->getStringAttribute("PRESET_NAME"), "Night");
    EXPECT_EQ(element->getIntAttribute("X"), 30);
}

// Adds a second page in the same project, with its own plain editor, to act as the source of
// dragged groups. The inherited page and editor are the target.
class XControlPanelGroupDropTest : public XControlPanelEditorFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the second page is created with its project as
        // parent.
        XControlPanelEditorFixture::SetUp();
        other.reset(dynamic_cast<XControlPanelContainer*>(XBaseObject::XcreateObject(C_pcPageID, project.get(), nullptr)));
        ASSERT_NE(other, nullptr);
    }

    void TearDown() override
    {
        // Taken down in reverse: the editor before the page it was made over, and that page before
        // the base class clears away the project.
        otherEditor.reset();
        other.reset();
        XControlPanelEditorFixture::TearDown();
    }

    /** Puts the widgets on the other page and returns their views there. */
    juce::Array<XBaseObject*> viewsOf(std::initializer_list<XSizableComponent*> widgets)
    {
        for (auto* widget : widgets)
            other->XaddChild(widget);
        // The editor is made on the first call, after the widgets are on the page, so that
        // instantiating the container builds their views. A later call in the same test reuses the
        // editor and expects views for the widgets just added.
        if (otherEditor == nullptr)
        {
            otherEditor = std::make_unique<XBaseEditor>(other.get());
            otherEditor->XinstantiateContainerGUIComponent();
        }
        juce::Array<XBaseObject*> views;
        for (auto* widget : widgets)
        {
            auto* view = otherEditor->XgetChildComponent(widget->componentID);
            otherEditor->XguiComponentMultipleSelectRequestHandler(view);
            // The views are returned in the order of the widgets, and the tests count on that
            // order when they look at the dropped copies by index.
            views.add(view);
        }
        return views;
    }

    std::unique_ptr<XControlPanelContainer> other;
    // Declared after the page, so that it is also destroyed before it.
    std::unique_ptr<XBaseEditor> otherEditor;
};

TEST_F(XControlPanelGroupDropTest, AGroupNearTheRightEdgeKeepsItsLayout)
{
    // The labels span x 100 to 245 and y 100 to 175, so the group is 145 by 75.
    auto views = viewsOf({ make(*other, C_labelID, 100, 100, 45, 25), make(*other, C_labelID, 200, 150, 45, 25) });
    ASSERT_TRUE(dropViews(views, 783, 14));
    ASSERT_EQ(page->XgetChildren().size(), 2);
    // The group (145 wide) goes to 655 so that it fits; each copy then snaps to the grid.
    EXPECT_EQ(at(dynamic_cast<XSizableComponent*>(page->XgetChildren()[0])), "650,10");
    // The group moves as one: its origin (783, 14) becomes (655, 14), which puts the second label
    // at (755, 64), and snapping gives (650, 10) and (750, 60). Pushing each label back by itself
    // would give both an x of 750 and lose the 100 between them.
    EXPECT_EQ(at(dynamic_cast<XSizableComponent*>(page->XgetChildren()[1])), "750,60");
    EXPECT_EQ(editor->XgetComponentSelection().size(), 2) << "the whole drop is selected";
    EXPECT_TRUE(otherEditor->XgetComponentSelection().isEmpty()) << "the dragged views are let go";
    EXPECT_EQ(other->XgetChildren().size(), 2) << "the source page keeps its widgets";
}

TEST_F(XControlPanelGroupDropTest, RefusedMembersAreListedAndAKaltorWidgetRefusesTheGroup)
{
    // Two Kaltor-only members are refused and listed; the label goes in.
    auto views = viewsOf({ make(*other, C_lineID, 100, 100, 40, 40), make(*other, C_labelID, 150, 100, 45, 25),
                           make(*other, C_ellipseID, 200, 100, 40, 40) });
    ASSERT_TRUE(dropViews(views, 100, 100));
    // Members that are refused for their kind do not stop the others, so a mixed group is taken in
    // part and reported in one message.
    ASSERT_EQ(page->XgetChildren().size(), 1);
    EXPECT_EQ(page->XgetChildren()[0]->objectID, C_labelID);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0], C_header + C_lead + "Line\n" + C_lead + "Ellispe\n" + "\n"
                                      + XLiteral::XgetText(227));
    // Counted after the label went in, so that the refusal of the next group is measured on its
    // own.
    const size_t undoEntries = page->XgetUndoStack().size();

    // A group holding a widget of a Kaltor-type parameter is refused whole.
    auto* dial = make(*other, C_dialID, 300, 300, 60, 60);
    ASSERT_TRUE(dynamic_cast<XControlBaseComponent*>(dial)->XaddDSPParameter(gainParameter(0, 0, 1, 2).release()));
    auto group = viewsOf({ make(*other, C_labelID, 300, 200, 45, 25), dial });
    ASSERT_TRUE(dropViews(group, 400, 400));
    ASSERT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(presenter.shown[1], "This control panel does not support Kaltor based control components.");
    // The label in this group would have been accepted alone, as in the first drop. The count
    // staying at 1 shows that the dial's binding keeps out its neighbours too.
    EXPECT_EQ(page->XgetChildren().size(), 1);
    EXPECT_EQ(page->XgetUndoStack().size(), undoEntries);
}

TEST_F(XControlPanelEditorTest, ControlModeGivesDSPWidgetsTheirDefaultTooltip)
{
    struct Case
    {
        int channel, aux, parameters;
        bool useAux, perFrequency;
        juce::String preset, tooltip;
    };
    // Channel and aux count from 0 but are shown from 1, so channel 0 with aux 1 reads "In 1 Out
    // 2" when useAux is set. With perFrequency the aux becomes the band, 2 giving "Band 3".
    // Channel 255 adds no channel text, which leaves just the parameter's name when neither flag
    // is set.
    const Case cases[] = {
        { 0, 0, 1, false, false, {}, "Ch 1 P1" },
        { 0, 1, 1, true, false, {}, "In 1 Out 2 P1" },
        { 255, 2, 1, false, true, {}, "Band 3 P1" },
        { 255, 2, 1, false, false, {}, "P1" },
        { 0, 0, 1, false, false, "Mine", "Mine" }, // a set text stays
        { 0, 0, 2, false, false, {}, "" },         // two parameters: none
    };
    juce::Array<XControlBaseComponent*> widgets;
    for (const auto& c : cases)
    {
        auto* widget = dynamic_cast<XControlBaseComponent*>(make(*page, C_dialID, 10, 10, 60, 60));
        ASSERT_NE(widget, nullptr);
        for (int k = 0; k < c.parameters; ++k)
            ASSERT_TRUE(widget->XaddDSPParameter(gainParameter(c.channel, c.aux, 1).release()));
        // The flags and the preset text are in place before the switch to control mode, as the
        // default tooltip depends on them.
        widget->useAux = c.useAux;
        widget->perChFreq = c.perFrequency;
        widget->tooltipText = c.preset;
        page->XaddChild(widget);
        widgets.add(widget);
    }

    editor->XsetEditingState(false);
    EXPECT_EQ(editor->XgetOperatingMode(), XGUI_CONTROL_MODE);
    for (int i = 0; i < widgets.size(); ++i)
    {
        // The default text is written into the model as well as shown by the view, so tooltipText
        // is no longer empty after control mode.
        EXPECT_EQ(widgets[i]->tooltipText, cases[i].tooltip) << i;
        auto* view = dynamic_cast<XGUIControlComponent*>(editor->XgetChildComponent(widgets[i]->componentID));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getTooltip(), cases[i].tooltip) << i;
        EXPECT_EQ(view->XgetGUIOperatingMode(), XGUI_CONTROL_MODE);
        // Control mode gives a widget one proxy for each parameter; going back to edit mode must
        // empty the list again.
        EXPECT_EQ(widgets[i]->proxyList.size(), widgets[i]->parameterList.size()) << "bound to the live values";
    }

    // Back in edit mode every widget follows nothing.
    editor->XsetEditingState(true);
    EXPECT_EQ(editor->XgetOperatingMode(), XGUI_EDIT_MODE);
    for (auto* widget : widgets)
        EXPECT_TRUE(widget->proxyList.isEmpty());
}

TEST_F(XControlPanelEditorTest, BackgroundColourNamesAndPictures)
{
    struct Case
    {
        juce::String name;
        bool plain, dark;
        juce::Colour colour;
    };
    // "transparentWhite" and "Transparent" match in any case shown here and count as a plain
    // colour over light tiles. "transparentBlack" and an empty name give no plain colour at all.
    // An unknown name still counts as plain, with a transparent colour, so a true
    // XusesPlainColour() does not mean that something visible is painted.
    const Case cases[] = {
        { "transparentWhite", true, false, juce::Colours::transparentBlack },
        { "TRANSPARENTwhite", true, false, juce::Colours::transparentBlack },
        { "Transparent", true, false, juce::Colours::transparentBlack },
        { "transparentBlack", false, false, {} },
        { "", false, false, {} },
        { "red", true, true, juce::Colours::red },
        { "no such colour", true, true, juce::Colours::transparentBlack },
    };
    for (const auto& c : cases)
    {
        page->backgroundColour = c.name;
        // The fields are set directly on the page, so the editor has to be told before it works
        // out the background again.
        page->XnotifyBackgroundChanged();
        EXPECT_EQ(editor->XusesPlainColour(), c.plain) << c.name;
        EXPECT_EQ(editor->XusesDarkTiles(), c.dark) << c.name;
        // Without a plain colour the colour in the table is only a filler, so it is not compared.
        if (c.plain)
            EXPECT_EQ(editor->XgetPlainColour(), c.colour) << c.name;
    }

    // A picture wins over the colour and sets the dark tile.
    juce::Image picture(juce::Image::ARGB, 64, 48, true);
    // The temporary Graphics ends with this statement, so the drawing is finished before the image
    // is encoded.
    juce::Graphics(picture).fillAll(juce::Colours::blue);
    juce::MemoryOutputStream png;
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, png));
    page->backgroundImageName = "blue.png";
    page->backgroundImageData = png.getMemoryBlock();
    // No file named blue.png is written here. With imageReload off, the picture comes from the
    // bytes held in the page.
    page->imageReload = false;
    page->XnotifyBackgroundChanged();
    ASSERT_TRUE(editor->XgetBackgroundImage().isValid());
    EXPECT_EQ(editor->XgetBackgroundImage().getWidth(), 64);
    // The last colour case left the editor with a plain colour, so false here is the picture's
    // doing.
    EXPECT_FALSE(editor->XusesPlainColour());
    EXPECT_TRUE(editor->XusesDarkTiles());

    // Bytes that are no picture, and a name that is a path outside the application folder, keep
    // the picture shown.
    page->backgroundImageData.replaceAll("not a picture", 13);
    page->XnotifyBackgroundChanged();
    EXPECT_EQ(editor->XgetBackgroundImage().getWidth(), 64);
    page->backgroundImageName = "../../etc/passwd";
    page->imageReload = true;
    page->XnotifyBackgroundChanged();
    EXPECT_EQ(editor->XgetBackgroundImage().getWidth(), 64);

    // No name: no picture.
    page->backgroundImageName.clear();
    // The page still holds bytes at this point. An empty name alone removes the picture, whereas a
    // failed load keeps the last one.
    page->XnotifyBackgroundChanged();
    EXPECT_FALSE(editor->XgetBackgroundImage().isValid());
}
} // namespace

namespace
{
TEST_F(XControlPanelEditorTest, APageOfALuaDriverTakesEveryKindOfControl)
{
    // The same editor over a panel page of a Lua driver project, which holds Kaltor-family controls.
    std::unique_ptr<XBaseObject> driver(XBaseObject::XcreateObject(130026, nullptr, nullptr));
    ASSERT_NE(driver, nullptr);
    // The open editor was made while the page belonged to the project. It is closed before the
    // parent changes and a new one is opened, and the editor pointer must not be used in between.
    host->XcloseEditor();
    page->parent = driver.get();
    editor = dynamic_cast<XControlPanelEditor*>(host->XopenEditor(
        [](XBaseContainer& container) { return std::make_unique<XControlPanelEditor>(&container); }));
    ASSERT_NE(editor, nullptr);

    ASSERT_TRUE(dropItem(XDRAG_THIRD_PARTY_CONTROL_DEFINITION, definition(C_thirdPartyButtonID), 37, 54));
    ASSERT_TRUE(dropItem(XDRAG_GENERIC_CONTROL_DEFINITION, definition(116000), 137, 54));
    ASSERT_TRUE(dropItem(XDRAG_CONTROL_DEFINITION, definition(C_lineID), 237, 54));
    // The line and the 3rd-party button are the definitions refused on the project's page; only
    // the page's parent differs here.
    EXPECT_TRUE(presenter.shown.isEmpty()) << presenter.shown.joinIntoString("|");
    ASSERT_EQ(page->XgetChildren().size(), 3);
    auto* thirdParty = dynamic_cast<XControlBaseComponent*>(page->XgetChildren()[0]);
    ASSERT_NE(thirdParty, nullptr);
    EXPECT_EQ(thirdParty->controlKind, DORMEK_CONTROL_3RD_PARTY);
    ASSERT_EQ(thirdParty->parameterList.size(), 1);
    // The key set has to stay in step with the parameter list, so a binding made by a drop must be
    // entered in both.
    EXPECT_TRUE(thirdParty->parameterKeySet.contains(thirdParty->parameterList[0]->XgenerateParamKey()));
    auto* lua = dynamic_cast<XControlBaseComponent*>(page->XgetChildren()[1]);
    ASSERT_NE(lua, nullptr);
    EXPECT_EQ(lua->controlKind, DORMEK_CONTROL_LUA_DRIVER);
    EXPECT_EQ(lua->parameterList.size(), 1);
    EXPECT_EQ(at(lastChild()), "230,50");
    // The driver is a local object and goes at the end of this body, before TearDown runs. The
    // editor and the host are therefore released here, while the page's parent still exists, and
    // the page pointer is cleared so that it is not used afterwards.
    host->XcloseEditor();
    host.reset();
    page = nullptr;
}
} // namespace
