// The family cards of card-based DSP and panel device models in the project editor of the editor
// test host, with Kaltor DSP processors found on the network as the registry takes them up from
// their family proxies: the preset sub-menu by the project's presets and the device type, the
// current-preset and 3rd-party items, which models get which items, the mapping items with their
// card test and texts, mapping and unmapping and the card mismatch warning, the design imported
// from a file (signature check of fixed-architecture devices) and from a device, the export and
// its round trip, and in the real window a mismatching device chosen through the menus with
// xdotool and the warning as the user sees it.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "core/XLiteral.h"
#include "gui/network/XBrivantaDeviceGUIComponent.h"
#include "gui/network/XKaltorDSPDeviceGUIComponent.h"
#include "gui/toolkit/XAsyncUserSelectionDialog.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/device/XKaltorDSPDevice.h"
#include "tests/gui/network/XDSPCardTestSupport.h"
#include "tests/gui/network/XNVTileTestHost.h"

namespace
{
const juce::String C_copy = "Copy Device Values to Preset ...", C_map = "Map Physical Device ...",
                   C_mismatch = "    WARNING       Device Physical card configuration does not match with Design.";
const juce::StringArray C_editingItems { "41 Copy", "40 Delete", "-", "42 Move to Top", "43 Move to Back" };

class XBrivantaDeviceGUIComponentTest : public XDSPCardFixture
{
protected:
    /** Names the project's presets of those slots. */
    void namePresets(std::initializer_list<int> slots)
    {
        XProjectContainer* target = project != nullptr ? project.get() : design;
        for (int slot : slots)
            ASSERT_TRUE(target->XgetPresetList()->XaddProjectPresetData((unsigned short) slot, "P" + juce::String(slot), false));
    }

    /** The items of the sub-menu with that title, without the title. */
    static juce::StringArray subMenu(const juce::StringArray& menu, const juce::String& title)
    {
        juce::StringArray items;
        for (const auto& line : menu)
            if (line.startsWith(title + " / "))
                items.add(line.fromFirstOccurrenceOf(title + " / ", false, false));
        return items;
    }

    static bool hasItem(const juce::StringArray& menu, int id)
    {
        for (const auto& line : menu)
            if (line.startsWith(juce::String(id) + " ") || line.contains("/ " + juce::String(id) + " "))
                return true;
        return false;
    }
};
} // namespace

TEST_F(XBrivantaDeviceGUIComponentTest, ThePresetItemsFollowTheProjectsPresetsAndTheDeviceType)
{
    auto* typed = placeDevice<XKaltorDSPDevice>(C_kaltorTwoSlotID, 10, 10, 150, 120);
    auto* type0 = placeDevice<XKaltorDSPDevice>(C_kaltorType0ID, 200, 10, 150, 120);
    ASSERT_NE(typed, nullptr);
    ASSERT_NE(type0, nullptr);
    ASSERT_NE(openProject(), nullptr);
    auto* typedCard = cardOf(typed);
    auto* type0Card = cardOf(type0);
    ASSERT_NE(dynamic_cast<XKaltorDSPDeviceGUIComponent*>(typedCard), nullptr);

    // No named preset: only "Create New Preset ..."; no current preset: the removal is disabled.
    EXPECT_EQ(subMenu(XcardMenu(*typedCard), C_copy), juce::StringArray({ "401 Create New Preset ..." }));
    EXPECT_TRUE(XcardMenu(*typedCard).contains("50 Remove from Current Preset (off)"));

    // Slots 69 and 70 named (an empty name counts as free): a type-0 device stops before 70.
    namePresets({ 69, 70 });
    EXPECT_EQ(subMenu(XcardMenu(*type0Card), C_copy),
              juce::StringArray({ "269 (70) - P69", "-", "401 Create New Preset ..." }));
    EXPECT_EQ(subMenu(XcardMenu(*typedCard), C_copy),
              juce::StringArray({ "269 (70) - P69", "270 (71) - P70", "-", "401 Create New Preset ..." }));

    // Every slot of the range named: no "Create New Preset ..."; the last is (200).
    for (int slot = 0; slot < 200; ++slot)
        if (slot != 69 && slot != 70)
            namePresets({ slot });
    auto presets = subMenu(XcardMenu(*typedCard), C_copy);
    EXPECT_EQ(presets.size(), 200);
    EXPECT_EQ(presets[199], "399 (200) - P199");
    EXPECT_FALSE(presets.contains("401 Create New Preset ..."));

    // The current preset held by the device ticks its item and enables the removal; 1000 disables it.
    auto* list = design->XgetPresetList();
    auto* running = addKaltorDSP(0x0A01, "TK-DSP", "Rack", 0x01, true, kaltorDefinition(C_kaltorTwoSlotID));
    ASSERT_NE(running, nullptr);
    holdDesign(*running);
    ASSERT_TRUE(importRunningDesign(*typed, *running));
    ASSERT_TRUE(typed->XhasPresetDefined(3));
    list->lastOffline = 3;
    auto menu = XcardMenu(*typedCard);
    EXPECT_TRUE(subMenu(menu, C_copy).contains("203 (4) - P3 (on)"));
    EXPECT_TRUE(menu.contains("50 Remove from Current Preset"));
    list->lastOffline = XProjectPresetContainer::C_noPreset;
    EXPECT_TRUE(XcardMenu(*typedCard).contains("50 Remove from Current Preset (off)"));
}

TEST_F(XBrivantaDeviceGUIComponentTest, The3rdPartyItemCountsTheEntriesOfATypeZeroDevice)
{
    auto* type0 = placeDevice<XKaltorDSPDevice>(C_kaltorType0ID, 10, 10, 150, 120);
    ASSERT_NE(type0, nullptr);
    ASSERT_NE(openProject(), nullptr);
    auto* card = cardOf(type0);
    ASSERT_NE(card, nullptr);
    const juce::String item = "51 Remove All 3rd Party Control Configuration";
    EXPECT_TRUE(XcardMenu(*card).contains(item + " (off)"));

    auto* schematic = dynamic_cast<XBaseContainer*>(type0->XgetChildren()[0]);
    ASSERT_NE(schematic, nullptr);
    int added = 0;
    for (auto* child : schematic->XgetChildren())
    {
        juce::String name = "Entry " + juce::String(added);
        if (added < 3 && type0->Xset3rdPartyControlConfig(1, child->componentID, name))
            ++added;
    }
    ASSERT_EQ(added, 3);
    EXPECT_TRUE(XcardMenu(*card).contains(item + " - (3 Items)"));

    card->XperformPopupAction(XBrivantaDeviceGUIComponent::C_menuRemove3rdParty);
    EXPECT_EQ(type0->Xget3rdPartyControlConfigCount(), 0);
    EXPECT_TRUE(XcardMenu(*card).contains(item + " (off)"));
}

TEST_F(XBrivantaDeviceGUIComponentTest, PanelModelsGetOnlyTheMappingMenuAndDesignItemsFollowTheSupportFlags)
{
    struct Case
    {
        DormekObjectID id;
        const char* cardClass;
        std::function<bool(XGUIComponent*)> is;
    };
    const Case cases[] = {
        { C_miniID, "mini", [](XGUIComponent* c) { return dynamic_cast<XBrivantaMiniDeviceGUIComponent*>(c) != nullptr; } },
        { C_pcID, "PC", [](XGUIComponent* c) { return dynamic_cast<XBrivantaPCDeviceGUIComponent*>(c) != nullptr; } },
        { C_dadazID, "touch", [](XGUIComponent* c) { return dynamic_cast<XBrivantaDadazDeviceGUIComponent*>(c) != nullptr; } },
        { C_siteMasterID, "site master",
          [](XGUIComponent* c) { return dynamic_cast<XBrivantaSMDeviceGUIComponent*>(c) != nullptr; } },
    };
    juce::Array<XKaltorBaseDevice*> panels;
    int x = 10;
    for (const auto& c : cases)
    {
        panels.add(placeDevice(c.id, x, 10, 120, 100));
        x += 140;
    }
    auto* exportOnly = placeDevice<XKaltorDSPDevice>(C_kaltorType0ID, 10, 200, 150, 120);
    auto* bare = placeDevice<XKaltorDSPDevice>(C_kaltorBareID, 200, 200, 150, 120);
    auto* both = placeDevice<XKaltorDSPDevice>(C_kaltorTwoSlotID, 400, 200, 150, 120);
    ASSERT_NE(openProject(), nullptr);
    namePresets({ 0 });

    juce::StringArray expected { C_map + " >", C_map + " / 1000 No Device Available. (off)", "-" };
    expected.addArray(C_editingItems);
    for (int i = 0; i < (int) std::size(cases); ++i)
    {
        auto* card = cardOf<XGUIComponent>(static_cast<XComponent*>(panels[i]));
        ASSERT_NE(panels[i], nullptr) << cases[i].cardClass;
        ASSERT_NE(card, nullptr) << cases[i].cardClass;
        EXPECT_TRUE(cases[i].is(card)) << cases[i].cardClass;
        EXPECT_EQ(XcardMenu(*card), expected) << cases[i].cardClass;
    }

    // Export only: item 55 alone; neither: none of them and no separator of their own.
    auto menu = XcardMenu(*cardOf(exportOnly));
    EXPECT_TRUE(menu.contains("55 Export Device Design to File ..."));
    EXPECT_FALSE(hasItem(menu, 53) || hasItem(menu, 54));
    menu = XcardMenu(*cardOf(bare));
    EXPECT_FALSE(hasItem(menu, 53) || hasItem(menu, 54) || hasItem(menu, 55));
    juce::StringArray bareMenu;
    for (const juce::String& line : { C_copy + " >", C_copy + " / 200 (1) - P0", C_copy + " / -",
                                      C_copy + " / 401 Create New Preset ...",
                                      juce::String("50 Remove from Current Preset (off)"), juce::String("-") })
        bareMenu.add(line);
    bareMenu.addArray(C_editingItems);
    EXPECT_EQ(menu, bareMenu);

    // No device of the model on the network: import from file only, "No Device Available.".
    menu = XcardMenu(*cardOf(both));
    EXPECT_TRUE(menu.contains("53 Import Device Design from File ..."));
    EXPECT_FALSE(hasItem(menu, 54));
    EXPECT_TRUE(menu.contains(C_map + " / 1000 No Device Available. (off)"));
    ASSERT_NE(addKaltorDSP(0x0B0000000001, "TK-DSP", "Rack", 0x01, true, kaltorDefinition(C_kaltorTwoSlotID)), nullptr);
    EXPECT_TRUE(XcardMenu(*cardOf(both)).contains("54 Import from Physical Device ..."));
}

TEST_F(XBrivantaDeviceGUIComponentTest, MappingItemsCarryTheCardTestAndMapUnmapAndWarn)
{
    DZ_RUN_AS_WINDOW_TEST(); // the warning opens in a window of its own
    auto* dsp = placeDevice<XKaltorDSPDevice>(C_kaltorTwoSlotID, 10, 10, 180, 140);
    ASSERT_NE(dsp, nullptr);
    ASSERT_TRUE(putCard(*dsp, 0, "Analog In 8"));
    dsp->XupdateDanteSlotFromCardID(C_danteCard);
    ASSERT_NE(openProject(), nullptr);
    auto* card = cardOf<XBrivantaDeviceGUIComponent>(dsp);
    ASSERT_NE(card, nullptr);

    auto* model = kaltorDefinition(C_kaltorTwoSlotID);
    const juce::String same = "Same <00-1C-2B-00-00-01>", offMismatch = "Logic <00-1C-2B-00-00-02> [OFF] " + C_mismatch,
                       affiliate = "Second version <00-1C-2B-00-00-03>", unknown = "Unknown card <00-1C-2B-00-00-04> [OFF]",
                       empty = "Empty slot <00-1C-2B-00-00-05>";
    ASSERT_NE(addKaltorDSP(0x0B01, "TK-DSP", "Same", 0x01, true, model, { C_analogCard }, C_danteCard), nullptr);
    ASSERT_NE(addKaltorDSP(0x0B02, "TK-DSP", "Logic", 0x02, false, model, { C_logicCard }, C_danteCard), nullptr);
    ASSERT_NE(addKaltorDSP(0x0B03, "TK-DSP", "Second version", 0x03, true, model, { C_analogV2Card }, C_danteCard), nullptr);
    ASSERT_NE(addKaltorDSP(0x0B04, "TK-DSP", "Unknown card", 0x04, false, model, { 654321 }, 0), nullptr);
    ASSERT_NE(addKaltorDSP(0x0B05, "TK-DSP", "Empty slot", 0x05, true, model, { 0 }, C_danteCard), nullptr);

    auto items = subMenu(XcardMenu(*card), C_map);
    ASSERT_EQ(items.size(), 5);
    juce::StringArray texts;
    for (const auto& item : items)
        texts.add(item.fromFirstOccurrenceOf(" ", false, false));
    texts.sort(false);
    juce::StringArray expected { same, offMismatch, affiliate, unknown, empty };
    expected.sort(false);
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(offMismatch.contains("[OFF]     WARNING")); // five blanks between them

    // The mismatching device maps the design and opens the warning; its ticked item unmaps it.
    int mismatching = -1;
    for (const auto& item : items)
        if (item.contains("WARNING"))
            mismatching = item.upToFirstOccurrenceOf(" ", false, false).getIntValue();
    ASSERT_GT(mismatching, 0);
    card->XperformPopupAction(mismatching);
    EXPECT_EQ(dsp->mappedDeviceID, 0x0B02);
    auto* warning = XDeviceCardConfigWarningDialog::C_Singleton;
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return warning->isShowing(); }));
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), warning->findParentComponentOfClass<juce::DialogWindow>());
    EXPECT_FALSE(XDeviceCardConfigWarningDialog::C_warningScreen->matches[0]);
    closeDialog(0);
    EXPECT_EQ(dsp->mappedDeviceID, 0x0B02); // the mapping stays
    EXPECT_TRUE(subMenu(XcardMenu(*card), C_map).contains(juce::String(mismatching) + " " + offMismatch + " (on)"));
    card->XperformPopupAction(mismatching);
    EXPECT_EQ(dsp->mappedDeviceID, 0);

    // A matching device maps without a warning; an item beyond the list does nothing.
    const int sameItem = XDeviceGUIComponent::C_menuFirstMappingCandidate + card->XgetMappingCandidates().indexOf(0x0B01);
    card->XperformPopupAction(sameItem);
    EXPECT_EQ(dsp->mappedDeviceID, 0x0B01);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    card->XperformPopupAction(XDeviceGUIComponent::C_menuFirstMappingCandidate + 5);
    card->XperformPopupAction(XDeviceGUIComponent::C_menuNoDevice);
    EXPECT_EQ(dsp->mappedDeviceID, 0x0B01);
}

TEST_F(XBrivantaDeviceGUIComponentTest, DesignsGoOutToFilesAndComeBackFromFilesAndDevices)
{
    DZ_RUN_AS_WINDOW_TEST(); // the device selection opens in a window of its own
    XTestAppFolder folder;
    auto* source = placeDevice<XKaltorDSPDevice>(C_kaltorTwoSlotID, 10, 10, 150, 120);
    auto* target = placeDevice<XKaltorDSPDevice>(C_kaltorTwoSlotID, 200, 10, 150, 120);
    auto* fixed = placeDevice<XKaltorDSPDevice>(C_kaltorFixedID, 400, 10, 150, 120);
    ASSERT_NE(openProject(), nullptr);
    ASSERT_FALSE(target->XhasPresetDefined(3));

    // From a device: the option list names it; OK reads its running design with preset 3 into a
    // private file that is gone afterwards. An offline device gives the warning.
    auto* model = kaltorDefinition(C_kaltorTwoSlotID);
    auto* running = addKaltorDSP(0x0C01, "TK-DSP", "Stage rack", 0x11, true, model);
    auto* sleeping = addKaltorDSP(0x0C02, "TK-DSP", "Spare rack", 0x12, false, model);
    ASSERT_NE(running, nullptr);
    ASSERT_NE(sleeping, nullptr);
    holdDesign(*running);
    auto* card = cardOf<XBrivantaDeviceGUIComponent>(source);
    XcardMenu(*card);
    // The import list comes from the same query as the mapping list, in the same order.
    const int runningIndex = card->XgetMappingCandidates().indexOf(0x0C01);
    ASSERT_GE(runningIndex, 0);
    ASSERT_FALSE(source->XhasPresetDefined(3));
    presenter.shown.clear();
    card->XperformPopupAction(XBrivantaDeviceGUIComponent::C_menuImportDevice);
    auto* selection = XAsyncUserSelectionDialog::XgetInstance();
    ASSERT_TRUE(XwaitForWindowMessages([&] { return selection->isShowing(); }));
    EXPECT_EQ(selection->optionList.getNumItems(), 2);
    EXPECT_TRUE(selection->optionList.getItemText(runningIndex) == "Stage rack <00-1C-2B-00-00-11>");
    selection->selectedIndex = runningIndex;
    closeDialog(0); // Ok
    EXPECT_EQ(presenter.shown.joinIntoString("|"), XLiteral::XgetText(285));
    EXPECT_TRUE(source->XhasPresetDefined(3));
    EXPECT_TRUE(folder.get().findChildFiles(juce::File::findFilesAndDirectories, true, "temp_*").isEmpty());

    // Export, then import into another device: the preset comes with the design.
    presenter.shown.clear();
    const juce::File file = folder.file("designs/hall.sxml");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    {
        XScriptedChooser chooser(file);
        cardOf(source)->XperformPopupAction(XBrivantaDeviceGUIComponent::C_menuExportFile);
        EXPECT_EQ(chooser.patterns, "*.sxml");
        EXPECT_TRUE(chooser.mode == XFileChooser::XMode::XsaveFile);
        EXPECT_EQ(chooser.title, "Please select the file to save design to.");
    }
    EXPECT_EQ(presenter.shown.joinIntoString("|"), "Successfully saved device design to file");
    presenter.shown.clear();
    {
        XScriptedChooser chooser(file);
        cardOf(target)->XperformPopupAction(XBrivantaDeviceGUIComponent::C_menuImportFile);
        EXPECT_EQ(chooser.title, "Please select the device design file.");
        EXPECT_TRUE(chooser.mode == XFileChooser::XMode::XopenFile);
    }
    EXPECT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(presenter.shown[0], XLiteral::XgetText(138));
    EXPECT_TRUE(presenter.shown[1].startsWith("Successfully imported design to device."));
    EXPECT_TRUE(target->XhasPresetDefined(3));

    // A fixed-architecture device takes no unsigned design; a missing file is named as such.
    for (const auto& [chosen, message] : { std::pair<juce::File, int>(file, 142), { folder.file("gone.sxml"), 395 } })
    {
        presenter.shown.clear();
        XScriptedChooser chooser(chosen);
        cardOf(fixed)->XperformPopupAction(XBrivantaDeviceGUIComponent::C_menuImportFile);
        EXPECT_EQ(presenter.shown.joinIntoString("|"), XLiteral::XgetText(138) + "|" + XLiteral::XgetText(message));
    }
    EXPECT_FALSE(fixed->XhasPresetDefined(3));

    presenter.shown.clear();
    card->XperformPopupAction(XBrivantaDeviceGUIComponent::C_menuImportDevice);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return selection->isShowing(); }));
    selection->selectedIndex = 1 - runningIndex;
    closeDialog(0); // Ok
    EXPECT_EQ(presenter.shown.joinIntoString("|"), XLiteral::XgetText(284));

    // Cancel (index -1) imports nothing; nor does a card gone while its dialog was open.
    presenter.shown.clear();
    card->XperformPopupAction(XBrivantaDeviceGUIComponent::C_menuImportDevice);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return selection->isShowing(); }));
    selection->selectedIndex = -1;
    closeDialog(1);
    EXPECT_TRUE(presenter.shown.isEmpty());
    card->XperformPopupAction(XBrivantaDeviceGUIComponent::C_menuImportDevice);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return selection->isShowing(); }));
    EXPECT_TRUE(XModalDialog::C_callbackListener.contains(card));
    const auto sourceComponentID = source->componentID; // the model is gone below
    design->XremoveChild(source);
    design->XclearUndoBuffer();
    EXPECT_TRUE(XwaitForWindowMessages([&] { return editor->XgetChildComponent(sourceComponentID) == nullptr; }));
    selection->selectedIndex = runningIndex;
    closeDialog(0); // Ok
    EXPECT_TRUE(presenter.shown.isEmpty());
}

TEST_F(XBrivantaDeviceGUIComponentTest, AMismatchingDeviceChosenInTheMenuShowsTheWarning)
{
    DZ_RUN_AS_WINDOW_TEST();
    auto* dsp = placeDevice<XKaltorDSPDevice>(C_kaltorTwoSlotID, 40, 40, 180, 140);
    ASSERT_NE(dsp, nullptr);
    ASSERT_TRUE(putCard(*dsp, 0, "Analog In 8"));
    ASSERT_TRUE(putCard(*dsp, 1, "Logic 4 (48k)"));
    dsp->XupdateDanteSlotFromCardID(C_danteCard);
    ASSERT_NE(addKaltorDSP(0x0D01, "TK-DSP", "Foyer rack", 0x21, true, kaltorDefinition(C_kaltorTwoSlotID),
                           { C_analogV2Card, C_analogCard }, 0),
              nullptr);
    ASSERT_NE(openProject(), nullptr);
    ASSERT_TRUE(host->XshowAt(20, 40));
    const juce::String item = "Foyer rack <00-1C-2B-00-00-21> " + C_mismatch;
    EXPECT_TRUE(XchooseCardMenuPath(*cardOf(dsp), { C_map, item }));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return dsp->mappedDeviceID == 0x0D01; }));
    auto* warning = XDeviceCardConfigWarningDialog::C_Singleton;
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return warning->isShowing() && warning->getPeer() != nullptr; }));
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown(
        [&] { return warning->createComponentSnapshot(warning->getLocalBounds()); },
        "tests/gui/network/XDeviceCardConfigWarning.png", 60, message))
        << message;
    ASSERT_TRUE(XclickAndWait(warning->okButton, [&] { return !warning->isShowing(); }));
    EXPECT_EQ(dsp->mappedDeviceID, 0x0D01);
}
