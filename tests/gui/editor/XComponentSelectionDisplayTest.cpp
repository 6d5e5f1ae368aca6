// The object library tree built from the fixture definitions: which definitions each tree lists
// and where (categories, OEM, region, super-user mode, obsolete modules, odd fields), the order of
// branches and leaves, the open state read from the settings, the search, the organise buttons,
// the Lua driver state of leaves, the preset lists and the drag payloads; and that the tree lets
// go of a project's presets whichever of the two goes first.
#include "tests/gui/editor/XLibraryTreeTestSupport.h"
#include "core/XTooltips.h"
#include "gui/view/XGUIConstant.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"

namespace
{
using XComponentSelectionDisplayTest = XLibraryTreeFixture;

/** The search field's text as the user leaves it, and the field's change event. */
void xtype(XComponentSelectionDisplay& display, const juce::String& text)
{
    display.XgetSearchEditor().setText(text, juce::dontSendNotification);
    display.textEditorTextChanged(display.XgetSearchEditor());
}

TEST_F(XComponentSelectionDisplayTest, ManufacturerTreeGroupsByMakerThenTypeAndOrdersEveryLevel)
{
    XComponentSelectionDisplay display;
    auto* root = display.XgetRoot(XComponentSelectionDisplay::XROOT_PROJECT_BY_MANUFACTURER);
    // Odd fields, another OEM, the super-user tool and the GENERIC maker stay out of "Devices";
    // the drawing element whose OEM names the maker and ZMO stays out of "Other System Components".
    // Open: "Devices", its "Dormek" and "Other System Components" (the default state).
    EXPECT_EQ(Xoutline(root),
              "+Devices[Plain Box,"
              "+Dormek[Processors[Processor P1],Amplifiers[Power Amp 4,Power Amp 8,Amp Europe],"
              "Conferencing Equipment[Conference Unit],KIOSK[Kiosk]],"
              "Tovira[Speakers[Amp Rack Speaker],Control Devices[Lua Projector - Not Installed Yet.]],"
              "acme[Amplifiers[lowercase maker box]],Bolt[Processors[Bolt maker box]]],"
              "+Other System Components[Drawing Elements[Line]]");
    EXPECT_TRUE(root->isOpen());

    auto* dormek = XbranchAt(root, { "Devices", "Dormek" });
    ASSERT_NE(dormek, nullptr);
    EXPECT_EQ(dormek->level, 1);
    EXPECT_EQ(dormek->displayOrder, 10);
    auto* conferencing = XbranchOf(dormek, "Conferencing Equipment");
    EXPECT_EQ(conferencing->level, 2);
    EXPECT_EQ(conferencing->displayOrder, 121);
    EXPECT_EQ(XbranchOf(dormek, "KIOSK")->displayOrder, 900);

    // Drag types and payloads: a device carries type 1, a system component type 2, each its definition.
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    auto* processor = XleafOf(XbranchOf(dormek, "Processors"), "Processor P1");
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(Xdrag(*processor), std::make_pair(1, (void*) manager.XgetDefinition(990001u)));
    auto* line = XleafOf(XbranchAt(root, { "Other System Components", "Drawing Elements" }), "Line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Xdrag(*line), std::make_pair(2, (void*) manager.XgetDefinition(990050u)));
    EXPECT_EQ(line->getTooltip(), XTooltips::XgetTooltip(9));
}

TEST_F(XComponentSelectionDisplayTest, TypeTreeGroupsByTypeThenMaker)
{
    XComponentSelectionDisplay display;
    auto* root = display.XgetRoot(XComponentSelectionDisplay::XROOT_PROJECT_BY_TYPE);
    EXPECT_NE(XleafOf(XbranchAt(root, { "Processors", "Dormek" }), "Processor P1"), nullptr);
    // GENERIC has no row: a level-2 branch of its own text with order 900.
    auto* generic = XbranchAt(root, { "Amplifiers", "GENERIC" });
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->level, 2);
    EXPECT_EQ(generic->displayOrder, 900);
    EXPECT_NE(XleafOf(generic, "Generic Amp"), nullptr);
    // An empty first category: a level-2 branch straight under the root; both empty: a leaf there.
    auto* drawing = XbranchOf(root, "Drawing Elements");
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->level, 2);
    EXPECT_EQ(Xtexts(drawing), juce::StringArray({ "Line", "Logo Amp Frame" }));
    EXPECT_NE(XleafOf(root, "Plain Box"), nullptr);
    // Category branches by their order, 121 before 900, 900 before 1002; everything closed.
    EXPECT_EQ(Xtexts(root), juce::StringArray({ "Plain Box", "Processors", "Amplifiers", "Speakers", "Control Devices",
                                                "Conferencing Equipment", "KIOSK", "Drawing Elements" }));
    EXPECT_FALSE(XbranchOf(root, "Processors")->isOpen());
}

TEST_F(XComponentSelectionDisplayTest, ModuleAndWidgetTreesListTheirLibrariesAndDrawingElements)
{
    XComponentSelectionDisplay display;
    // The obsolete module is missing; CONFERENCING alone is "Conferencing" (210); modules under a
    // single category sort by DISPLAY_ORDER, then case-blind text.
    auto* dsp = display.XgetRoot(XComponentSelectionDisplay::XROOT_DSP);
    EXPECT_EQ(Xoutline(dsp), "+Filters[High Pass,Low Pass],+Conferencing[Echo Canceller],+Drawing Elements[Line]");
    EXPECT_EQ(XbranchOf(dsp, "Conferencing")->displayOrder, 210);
    EXPECT_EQ(Xdrag(*XleafOf(XbranchOf(dsp, "Filters"), "Low Pass")).first, 4);
    EXPECT_EQ(Xdrag(*XleafOf(XbranchOf(dsp, "Drawing Elements"), "Line")).first, 2);
    EXPECT_EQ(Xoutline(display.XgetRoot(XComponentSelectionDisplay::XROOT_CONTROLLER)), "+Drawing Elements[Line]");

    // The panel tree: widgets, 3rd-party controls, then the preset branch last.
    auto* panel = display.XgetRoot(XComponentSelectionDisplay::XROOT_PANEL);
    EXPECT_EQ(Xoutline(panel), "+Sliders[Fader],+3rd Party Device Control Elements[Remote Button],Project Presets[]");
    EXPECT_EQ(Xdrag(*XleafOf(XbranchOf(panel, "Sliders"), "Fader")).first, 6);
    EXPECT_EQ(Xdrag(*XleafOf(XbranchOf(panel, "3rd Party Device Control Elements"), "Remote Button")).first, 11);
    EXPECT_EQ(display.XgetRoot(XComponentSelectionDisplay::XROOT_LUA_UI)->name, "Lua UI Components");
}

TEST_F(XComponentSelectionDisplayTest, OemRegionAndSuperUserDecideWhatIsListed)
{
    struct Case
    {
        const char* name;
        int region;
        bool superUser;
        juce::StringArray listed, missing;
    };
    const Case cases[] = {
        { "region All", 0, false, { "Power Amp 4", "Power Amp 8", "Amp Europe", "Processor P1", "Conference Unit" },
          { "Vieta Amp", "Factory Tool", "Odd Amp", "Long Amp" } },
        { "region Europe", 1, false, { "Power Amp 8", "Amp Europe", "Processor P1" }, { "Power Amp 4", "Vieta Amp" } },
        { "super user in Europe", 1, true, { "Power Amp 4", "Vieta Amp", "Factory Tool" }, { "Odd Amp", "Long Amp" } },
    };
    for (const auto& c : cases)
    {
        XSystemSetting::C_Singleton.region = c.region;
        XSystemSetting::C_Singleton.superUser = c.superUser;
        XComponentSelectionDisplay display;
        const juce::String tree = Xoutline(display.XgetRoot(XComponentSelectionDisplay::XROOT_PROJECT_BY_MANUFACTURER));
        for (auto& text : c.listed)
            EXPECT_TRUE(tree.contains(text)) << c.name << ": " << text;
        for (auto& text : c.missing)
            EXPECT_FALSE(tree.contains(text)) << c.name << ": " << text;
    }
    // Super-user "SUPER_USER" definitions sit under a branch of that key.
    EXPECT_TRUE(Xoutline(XComponentSelectionDisplay().XgetRoot(XComponentSelectionDisplay::XROOT_PROJECT_BY_MANUFACTURER))
                    .contains("SUPER_USER[Factory Tool]"));
}

TEST_F(XComponentSelectionDisplayTest, LuaDrivenDeviceLeafFollowsItsDriverState)
{
    auto* driver = XDefinitionLibraryManager::XgetLuaDeviceDriverDefinition(990100u);
    ASSERT_NE(driver, nullptr);
    ASSERT_FALSE(driver->cacheInstalled) << "no driver file in the fresh application folder";
    const auto leafIn = [](XComponentSelectionDisplay& display) {
        auto* branch = XbranchAt(display.XgetRoot(XComponentSelectionDisplay::XROOT_PROJECT_BY_MANUFACTURER),
                                 { "Devices", "Tovira", "Control Devices" });
        return branch != nullptr && branch->getNumSubItems() == 1 ? dynamic_cast<XTreeLeafItem*>(branch->getSubItem(0))
                                                                  : nullptr;
    };
    {
        XComponentSelectionDisplay display;
        auto* leaf = leafIn(display);
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->name, "Lua Projector - Not Installed Yet.");
        EXPECT_FALSE(leaf->enabled);
        EXPECT_EQ(leaf->disabledTextColour, juce::Colours::grey);
        EXPECT_EQ(Xdrag(*leaf).first, 0) << "a leaf that cannot be dragged carries nothing";
        EXPECT_EQ(leaf->getTooltip(), XTooltips::XgetTooltip(211));
        EXPECT_TRUE(leaf->doubleClickActive);
        EXPECT_TRUE(leaf->listeners.contains(&display));
        // The search leaf drops the maker and carries the same state.
        display.XsetSelectionTree(1);
        xtype(display, "projector");
        ASSERT_EQ(Xtexts(display.XgetSearchResultBranch()), juce::StringArray({ "Lua Projector - Not Installed Yet." }));
        EXPECT_FALSE(dynamic_cast<XTreeLeafItem*>(display.XgetSearchResultBranch()->getSubItem(0))->enabled);
    }
    driver->installing = true;
    {
        XComponentSelectionDisplay display;
        auto* leaf = leafIn(display);
        EXPECT_EQ(leaf->name, "Lua Projector - Loading ...");
        EXPECT_FALSE(leaf->enabled);
        EXPECT_FALSE(leaf->doubleClickActive);
        EXPECT_EQ(leaf->getTooltip(), XTooltips::XgetTooltip(212));
    }
    driver->installing = false;
    driver->cacheInstalled = true;
    {
        XComponentSelectionDisplay display;
        auto* leaf = leafIn(display);
        EXPECT_EQ(leaf->name, "Lua Projector");
        EXPECT_TRUE(leaf->enabled);
        EXPECT_EQ(Xdrag(*leaf).first, 1);
        EXPECT_FALSE(leaf->listeners.contains(&display));
    }
}

TEST_F(XComponentSelectionDisplayTest, PresetListsFollowThePresetContainer)
{
    XComponentSelectionDisplay display;
    auto* panelPresets = display.XgetPanelPresetBranch();
    auto* presetRoot = display.XgetRoot(XComponentSelectionDisplay::XROOT_PRESETS);
    EXPECT_EQ(panelPresets->getNumSubItems(), 0) << "empty until the host offers the presets";

    // Nothing: one "No Preset Defined" leaf in each branch, whose drag carries type 0.
    display.XpresetModified(nullptr);
    for (auto* branch : { panelPresets, presetRoot })
    {
        ASSERT_EQ(Xtexts(branch), juce::StringArray({ "No Preset Defined" }));
        EXPECT_EQ(Xdrag(*dynamic_cast<XTreeLeafItem*>(branch->getSubItem(0))), std::make_pair(0, (void*) nullptr));
        EXPECT_TRUE(branch->isOpen());
    }
    // A container without names: the same leaf, in red.
    XProjectPresetContainer presets;
    display.XlistenToPresetContainer(&presets);
    display.XpresetModified(&presets);
    EXPECT_EQ(dynamic_cast<XTreeLeafItem*>(presetRoot->getSubItem(0))->enabledTextColour, juce::Colours::red);

    // Slots 5 and 0 (added in that order, each telling the tree): listed in slot order.
    ASSERT_TRUE(presets.XaddProjectPresetData(5, "Night", true));
    ASSERT_TRUE(presets.XaddProjectPresetData(0, "Day", true));
    EXPECT_EQ(Xtexts(panelPresets), juce::StringArray({ "Preset Button : Day", "Preset Button : Night" }));
    EXPECT_EQ(Xtexts(presetRoot), juce::StringArray({ "Day", "Night" }));
    auto* night = dynamic_cast<XTreeLeafItem*>(presetRoot->getSubItem(1));
    EXPECT_EQ(Xdrag(*night), std::make_pair(14, (void*) presets.XgetProjectPreset(5)));
    EXPECT_EQ(night->getTooltip(), XTooltips::XgetTooltip(33));
    EXPECT_EQ(dynamic_cast<XTreeLeafItem*>(panelPresets->getSubItem(0))->getTooltip(), XTooltips::XgetTooltip(14));

    // The preset tree has nothing to search.
    display.XsetSelectionTree(5);
    xtype(display, "Day");
    EXPECT_TRUE(display.XisSearchActive());
    EXPECT_EQ(display.XgetSearchResultBranch()->getNumSubItems(), 0);
    display.XlistenToPresetContainer(nullptr);
    EXPECT_EQ(presets.XgetPresetListenerCount(), 0);
}

TEST_F(XComponentSelectionDisplayTest, LibraryPanelLetsGoOfTheProjectWhicheverGoesFirst)
{
    // The project first: the tree is told, forgets its presets and shows "No Preset Defined";
    // then the panel goes.
    {
        XcreateSidePanels();
        auto& display = XComponentSelectionPanel::C_Singleton->XgetDisplay();
        auto project = std::make_unique<XProjectContainer>();
        auto* presets = project->XgetPresetList();
        ASSERT_NE(presets, nullptr);
        ASSERT_TRUE(presets->XaddProjectPresetData(3, "Show", true));
        display.XlistenToPresetContainer(presets);
        display.XpresetModified(presets);
        EXPECT_EQ(Xtexts(display.XgetPanelPresetBranch()), juce::StringArray({ "Preset Button : Show" }));
        project.reset();
        EXPECT_EQ(display.XgetPresetContainer(), nullptr);
        EXPECT_EQ(Xtexts(display.XgetPanelPresetBranch()), juce::StringArray({ "No Preset Defined" }));
        XdeleteSidePanels();
    }
    // The panel first: the tree leaves the container's listener list, and adding a preset or
    // deleting the project afterwards calls nobody.
    {
        auto project = std::make_unique<XProjectContainer>();
        auto* presets = project->XgetPresetList();
        XcreateSidePanels();
        XComponentSelectionPanel::C_Singleton->XgetDisplay().XlistenToPresetContainer(presets);
        const int before = presets->XgetPresetListenerCount();
        XdeleteSidePanels();
        EXPECT_EQ(XComponentSelectionPanel::C_Singleton, nullptr);
        EXPECT_EQ(presets->XgetPresetListenerCount(), before - 1);
        EXPECT_TRUE(presets->XaddProjectPresetData(1, "After", true));
        project.reset();
    }
}

TEST_F(XComponentSelectionDisplayTest, SearchListsMatchingLeavesByDisplayOrderAndEnds)
{
    XComponentSelectionDisplay display;
    display.XsetSelectionTree(1);
    auto& tree = display.XgetTreeView();
    EXPECT_EQ(tree.getRootItem(), display.XgetRoot(XComponentSelectionDisplay::XROOT_PROJECT_BY_MANUFACTURER));
    EXPECT_FALSE(tree.isRootItemVisible());
    EXPECT_FALSE(display.XgetDoneButton().isEnabled());

    // Typed letter by letter: maker and description searched in any case, ordered by DISPLAY_ORDER.
    auto& field = display.XgetSearchEditor();
    for (auto text : { "a", "am", "amp" })
        xtype(display, text);
    EXPECT_TRUE(display.XisSearchActive());
    EXPECT_EQ(tree.getRootItem(), display.XgetSearchResultBranch());
    EXPECT_TRUE(display.XgetDoneButton().isEnabled());
    EXPECT_EQ(display.XgetSearchLabel().findColour(juce::Label::textColourId), juce::Colours::black);
    EXPECT_EQ(display.XgetSearchResultBranch()->name, "Component Search Result");
    EXPECT_EQ(Xtexts(display.XgetSearchResultBranch()),
              juce::StringArray({ "Dormek - Power Amp 4", "Tovira - Amp Rack Speaker", "Dormek - Power Amp 8",
                                  "Dormek - Amp Europe" }));
    xtype(display, "ACME");
    EXPECT_EQ(Xtexts(display.XgetSearchResultBranch()),
              juce::StringArray({ "Acme - lowercase maker box", "Acme - Bolt maker box" }));

    // The last character deleted: the tree again, "Done" disabled, the label grey.
    xtype(display, "");
    EXPECT_FALSE(display.XisSearchActive());
    EXPECT_EQ(tree.getRootItem(), display.XgetRoot(XComponentSelectionDisplay::XROOT_PROJECT_BY_MANUFACTURER));
    EXPECT_FALSE(display.XgetDoneButton().isEnabled());
    EXPECT_EQ(display.XgetSearchLabel().findColour(juce::Label::textColourId), juce::Colours::grey);
    EXPECT_EQ(display.XgetSearchResultBranch()->getNumSubItems(), 0);

    // Return on an empty field: the empty result branch, hidden as the tree's root was.
    display.textEditorReturnKeyPressed(field);
    EXPECT_TRUE(display.XisSearchActive());
    EXPECT_EQ(tree.getRootItem(), display.XgetSearchResultBranch());
    EXPECT_EQ(tree.getNumRowsInTree(), 0);

    // The same kind again keeps the search; another kind ends it.
    xtype(display, "line");
    display.XsetSelectionTree(1);
    EXPECT_TRUE(display.XisSearchActive());
    display.XsetSelectionTree(2);
    EXPECT_FALSE(display.XisSearchActive());
    EXPECT_EQ(field.getText(), "");
    EXPECT_EQ(tree.getRootItem(), display.XgetRoot(XComponentSelectionDisplay::XROOT_DSP));
    EXPECT_TRUE(tree.isRootItemVisible());
    xtype(display, "pass");
    EXPECT_EQ(Xtexts(display.XgetSearchResultBranch()), juce::StringArray({ "High Pass", "Low Pass" }));
    display.textEditorEscapeKeyPressed(field);
    EXPECT_FALSE(display.XisSearchActive());

    // Kind 0 empties the view and searches nothing.
    display.XsetSelectionTree(0);
    EXPECT_EQ(tree.getRootItem(), nullptr);
    xtype(display, "amp");
    EXPECT_EQ(display.XgetSearchResultBranch()->getNumSubItems(), 0);
}

TEST_F(XComponentSelectionDisplayTest, OpenStateOpensExactlyTheNamedBranches)
{
    struct Case
    {
        const char* state;
        bool devices, dormek, other, processors;
    };
    const Case cases[] = {
        { "(Devices)(Devices->Dormek)", true, true, false, false },
        { "(devices)(devices->Dormek)", false, false, false, false },
        { "(Devices->Dormek->Processors)(Other System Components)", false, false, true, true },
    };
    for (const auto& c : cases)
    {
        XSystemSetting::C_Singleton.brivantaBrandTree = c.state;
        XComponentSelectionDisplay display;
        auto* root = display.XgetRoot(XComponentSelectionDisplay::XROOT_PROJECT_BY_MANUFACTURER);
        EXPECT_EQ(XbranchAt(root, { "Devices" })->isOpen(), c.devices) << c.state;
        EXPECT_EQ(XbranchAt(root, { "Devices", "Dormek" })->isOpen(), c.dormek) << c.state;
        EXPECT_EQ(XbranchAt(root, { "Other System Components" })->isOpen(), c.other) << c.state;
        EXPECT_EQ(XbranchAt(root, { "Devices", "Dormek", "Processors" })->isOpen(), c.processors) << c.state;
        EXPECT_FALSE(XbranchAt(root, { "Devices", "Dormek", "Amplifiers" })->isOpen()) << c.state;
        EXPECT_FALSE(XbranchAt(root, { "Devices", "Tovira" })->isOpen()) << c.state;
    }
    // A long state string with unknown entries changes nothing it does not name; the DSP tree
    // keeps its open ordering when its setting is empty, and closes by its own string.
    juce::StringArray unknown;
    for (int i = 0; i < 20000; ++i)
        unknown.add("(Unknown " + juce::String(i) + "->x)");
    XSystemSetting::C_Singleton.brivantaBrandTree = unknown.joinIntoString("") + "(Devices)";
    XSystemSetting::C_Singleton.dspTree = "(Conferencing)";
    XComponentSelectionDisplay display;
    auto* root = display.XgetRoot(XComponentSelectionDisplay::XROOT_PROJECT_BY_MANUFACTURER);
    EXPECT_TRUE(XbranchAt(root, { "Devices" })->isOpen());
    EXPECT_FALSE(XbranchAt(root, { "Other System Components" })->isOpen());
    EXPECT_EQ(Xoutline(display.XgetRoot(XComponentSelectionDisplay::XROOT_DSP)),
              "Filters[High Pass,Low Pass],+Conferencing[Echo Canceller],Drawing Elements[Line]");
    EXPECT_TRUE(Xoutline(display.XgetRoot(XComponentSelectionDisplay::XROOT_PANEL)).startsWith("+Sliders"));
}

TEST_F(XComponentSelectionDisplayTest, OrganiseButtonsOnlyInOemZeroBuilds)
{
    {
        XComponentSelectionDisplay display;
        display.setSize(240, 400);
        display.XsetSelectionTree(1);
        EXPECT_FALSE(display.XgetManufacturerButton().isVisible());
        EXPECT_EQ(display.XgetTreeView().getY(), 25);
        display.buttonClicked(&display.XgetTypeButton());
        EXPECT_TRUE(display.XisOrganisedByManufacturer()) << "OEM 9 keeps the manufacturer tree";
    }
    XOem::C_CurrentOEM = 0;
    XComponentSelectionDisplay display;
    display.setSize(240, 400);
    display.XsetSelectionTree(1);
    EXPECT_TRUE(display.XgetManufacturerButton().isVisible());
    EXPECT_EQ(display.XgetTypeButton().getBounds(), juce::Rectangle<int>(120, 25, 120, 20));
    EXPECT_EQ(display.XgetTreeView().getBounds(), juce::Rectangle<int>(0, 45, 240, 355));
    EXPECT_EQ(display.XgetManufacturerButton().findColour(juce::TextButton::buttonColourId),
              XGUIConstant::C_objectSelectionBackgroundColour);
    display.buttonClicked(&display.XgetTypeButton());
    EXPECT_FALSE(display.XisOrganisedByManufacturer());
    EXPECT_EQ(display.XgetTreeView().getRootItem(), display.XgetRoot(XComponentSelectionDisplay::XROOT_PROJECT_BY_TYPE));
    EXPECT_TRUE(display.XgetTreeView().isRootItemVisible());
    EXPECT_EQ(display.XgetTypeButton().findColour(juce::TextButton::textColourOffId), juce::Colours::black);
    display.XsetSelectionTree(2);
    EXPECT_FALSE(display.XgetTypeButton().isVisible());
}
} // namespace
