// The two side panels beside a real editing canvas in the editor test host's window, with the
// embedded libraries and the fixture definitions, driven by xdotool: the design-project tree and
// the project's presets as the user sees them (compared with a reference picture), a search typed
// into the field and its results, drags of a device leaf and of a leaf whose Lua driver is
// missing onto the canvas, a double-click on that leaf, the search ended by deleting its letters,
// and the library panel minimised by its button and expanded by a click on its strip; and with
// the embedded libraries, the makers of a branch the user opens, in their order.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "tests/gui/editor/XLibraryTreeTestSupport.h"
#include "tests/support/XEditorTestHost.h"
#include "tests/support/XTestWindow.h"

namespace
{
/** A canvas that takes every drag of the library and records what each drop carried. */
class XRecordingEditor : public XBaseEditor
{
public:
    using XBaseEditor::XBaseEditor;

    bool isInterestedInDragSource(const SourceDetails& details) override { return xpayload(details) != nullptr; }
    void itemDropped(const SourceDetails& details) override
    {
        if (auto* data = xpayload(details))
            drops.add({ (int) data->XgetKind(), data->XgetItem() });
    }

    struct Drop
    {
        int kind;
        void* item;
    };
    juce::Array<Drop> drops;

private:
    static XDragAndDropData* xpayload(const SourceDetails& details)
    {
        for (int kind = 0; kind <= 15; ++kind)
            if (auto* data = XDragAndDropData::XfromDescription(details.description, (XDragAndDropType) kind))
                return data;
        return nullptr;
    }
};

using XSidePanelWindowTest = XLibraryTreeFixture;

/** The leaf of the search results with that text, or null. */
XTreeLeafItem* xresult(XComponentSelectionDisplay& display, const juce::String& text)
{
    return XLibraryTreeFixture::XleafOf(display.XgetSearchResultBranch(), text);
}

TEST_F(XSidePanelWindowTest, TreeSearchDragsAndMinimiseAsTheUserSeesThem)
{
    DZ_RUN_AS_WINDOW_TEST();
    XloadDefinitions(true);
    XEditorTestHost host(1000, 560);
    ASSERT_TRUE(host.XloadFixture("editor/library_project.xml")) << host.XgetLastError();
    XRecordingEditor* editor = nullptr;
    host.XopenEditor([&editor](XBaseContainer& container) {
        auto made = std::make_unique<XRecordingEditor>(&container);
        editor = made.get();
        return made;
    });
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(XComponentSelectionPanel::C_Singleton, nullptr) << "the editor's first refresh makes the panels";
    auto& library = *XComponentSelectionPanel::C_Singleton;
    auto& display = library.XgetDisplay();
    ASSERT_TRUE(host.XofferProjectPresets(display));
    host.XplaceSidePanels(240, 200);
    ASSERT_TRUE(host.XshowAt(20, 40));
    EXPECT_EQ(display.XgetCurrentTreeKind(), 1);
    EXPECT_EQ(Xtexts(display.XgetPanelPresetBranch()), juce::StringArray({ "Preset Button : Day", "Preset Button : Night" }));

    // The tree beside the canvas and the project's rows in the sheet.
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return host.XreadWindowPicture({ 0, 0, 1000, 560 }); },
                                                  "tests/gui/editor/XSidePanelsBesideTheCanvas.png", 400, message))
        << message;

    // "amp" typed: the matching device and system leaves by DISPLAY_ORDER, "Done" enabled.
    auto& field = display.XgetSearchEditor();
    ASSERT_TRUE(XclickToFocus(field));
    ASSERT_TRUE(Xxdotool({ "type", "amp" }));
    // The field tells its listeners of each key later, on its own message: the results are those
    // of the whole text once every leaf shown matches it.
    const auto showsResultsOf = [&](const juce::String& text, const juce::String& leaf) {
        const juce::StringArray shown = Xtexts(display.XgetSearchResultBranch());
        for (auto& each : shown)
            if (!each.containsIgnoreCase(text))
                return false;
        return field.getText() == text && shown.contains(leaf);
    };
    ASSERT_TRUE(XwaitForWindowMessages([&] { return showsResultsOf("amp", "Dormek - Amp Europe"); }));
    EXPECT_TRUE(display.XgetDoneButton().isEnabled());
    const juce::StringArray results = Xtexts(display.XgetSearchResultBranch());
    for (auto& text : results)
        EXPECT_TRUE(text.containsIgnoreCase("amp")) << text;
    EXPECT_LT(results.indexOf("Dormek - Power Amp 4"), results.indexOf("Tovira - Amp Rack Speaker"));
    EXPECT_LT(results.indexOf("Tovira - Amp Rack Speaker"), results.indexOf("Dormek - Power Amp 8"));
    EXPECT_LT(results.indexOf("Dormek - Power Amp 8"), results.indexOf("Dormek - Amp Europe"));
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return host.XreadWindowPicture({ 0, 0, 240, 560 }); },
                                                  "tests/gui/editor/XLibraryTreeSearchResults.png", 300, message))
        << message;

    // A device leaf dragged onto the canvas carries type 1 and its definition.
    auto& tree = display.XgetTreeView();
    const auto rowCentre = [&](const juce::String& text) {
        auto* leaf = xresult(display, text);
        return leaf != nullptr ? leaf->getItemPosition(true).getCentre() : juce::Point<int>();
    };
    const juce::Point<int> onCanvas = tree.getLocalPoint(editor, juce::Point<int>(200, 200));
    ASSERT_TRUE(XdragOnScreen(tree, rowCentre("Dormek - Power Amp 4").withX(40), onCanvas, 6));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return editor->drops.size() == 1; }));
    EXPECT_EQ(editor->drops[0].kind, 1);
    EXPECT_EQ(editor->drops[0].item, (void*) XDefinitionLibraryManager::C_Singleton.XgetDefinition(990004u));

    // The projector without its driver: grey, its drag carries nothing, its double-click does nothing.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !display.isDragAndDropActive(); }));
    // The drag's picture window took the input focus with it: the window takes it back.
    ASSERT_TRUE(XclickToFocus(field));
    ASSERT_TRUE(Xxdotool({ "key", "ctrl+a", "type", "projector" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return showsResultsOf("projector", "Lua Projector - Not Installed Yet."); }))
        << field.getText() << " | " << Xtexts(display.XgetSearchResultBranch()).joinIntoString(" | ");
    // The tree lays out its new rows on its own update: the drag starts on the row drawn.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    const auto projector = rowCentre("Lua Projector - Not Installed Yet.").withX(40);
    ASSERT_TRUE(XdragOnScreen(tree, projector, onCanvas, 6));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return editor->drops.size() == 2; }));
    EXPECT_EQ(editor->drops[1].kind, 0);
    EXPECT_EQ(editor->drops[1].item, (void*) XDefinitionLibraryManager::C_Singleton.XgetDefinition(990009u))
        << "the leaf's data goes along; the type says nothing can be added";
    const int requestsBefore = host.requests.size();
    ASSERT_TRUE(XpointWhenSeen(tree, projector));
    ASSERT_TRUE(Xxdotool({ "click", "--repeat", "2", "--delay", "80", "1" }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    EXPECT_EQ(host.requests.size(), requestsBefore);
    EXPECT_EQ(editor->drops.size(), 2);
    EXPECT_TRUE(display.XisSearchActive());

    // Deleting every letter ends the search: the tree again, "Done" disabled.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !display.isDragAndDropActive(); }));
    // The drag's picture window took the input focus with it: the window takes it back.
    ASSERT_TRUE(XclickToFocus(field));
    ASSERT_TRUE(Xxdotool({ "key", "End" }));
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(Xxdotool({ "key", "BackSpace" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !display.XisSearchActive(); }));
    EXPECT_FALSE(display.XgetDoneButton().isEnabled());
    EXPECT_EQ(tree.getRootItem(), display.XgetRoot(XComponentSelectionDisplay::XROOT_PROJECT_BY_MANUFACTURER));

    // Minimised by its button: the host narrows it to the strip; a click on the strip expands it.
    ASSERT_TRUE(XclickWhenSeen(library.XgetMinimizeButton()));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return library.XisMinimized() && library.getWidth() == 20; }));
    EXPECT_TRUE(library.XgetRotatedTitle().isShowing());
    EXPECT_TRUE(library.XgetExpandButton().isShowing());
    ASSERT_TRUE(XclickWhenSeen(library.XgetClickableStrip(), { 10, 200 }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !library.XisMinimized() && library.getWidth() == 240; }));
    EXPECT_TRUE(library.XgetMinimizeButton().isShowing());
    host.removeFromDesktop();
}

TEST_F(XSidePanelWindowTest, TheMakersUnderABranchOpenedByTheUserReadInTheirOrder)
{
    DZ_RUN_AS_WINDOW_TEST();
    XloadDefinitions(true);
    XEditorTestHost host(1000, 560);
    ASSERT_TRUE(host.XloadFixture("editor/library_project.xml")) << host.XgetLastError();
    ASSERT_NE(host.XopenEditor(), nullptr);
    ASSERT_NE(XComponentSelectionPanel::C_Singleton, nullptr);
    auto& display = XComponentSelectionPanel::C_Singleton->XgetDisplay();
    host.XplaceSidePanels(240, 200);
    ASSERT_TRUE(host.XshowAt(20, 40));
    auto& tree = display.XgetTreeView();
    auto* dante = XbranchAt(display.XgetRoot(XComponentSelectionDisplay::XROOT_PROJECT_BY_MANUFACTURER),
                            { "Devices", "DANTE_DEVICES" });
    ASSERT_NE(dante, nullptr);
    ASSERT_GE(dante->getNumSubItems(), 20) << "the makers of the embedded libraries";
    ASSERT_FALSE(dante->isOpen());

    // The user opens the branch by its open button, left of its text.
    tree.scrollToKeepItemVisible(dante);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    const auto row = dante->getItemPosition(true);
    ASSERT_TRUE(XclickWhenSeen(tree, { row.getX() - tree.getIndentSize() / 2, row.getCentreY() }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return dante->isOpen(); }));

    // The rows below it, as the tree shows them: by category order, then by text regardless of
    // case, as the maker level was ordered; makers of one order never come reversed.
    juce::StringArray shown;
    juce::Array<std::pair<int, juce::String>> keys;
    for (int r = dante->getRowNumberInTree() + 1; r < tree.getNumRowsInTree(); ++r)
    {
        auto* maker = dynamic_cast<XTreeBranchItem*>(tree.getItemOnRow(r));
        if (maker == nullptr || maker->getParentItem() != dante)
            continue;
        shown.add(maker->name);
        keys.add({ maker->displayOrder, maker->name });
    }
    ASSERT_EQ(shown.size(), dante->getNumSubItems());
    auto ordered = keys;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.compareIgnoreCase(b.second) < 0;
    });
    juce::StringArray expected;
    for (const auto& key : ordered)
        expected.add(key.second);
    EXPECT_EQ(shown, expected);
    host.removeFromDesktop();
}
} // namespace
