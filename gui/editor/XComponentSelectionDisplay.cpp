/*
 * Fills the selection panel's trees with leaves for library definitions and project presets, and
 * puts one tree at a time into the tree view. The constructor builds the roots: a definition that
 * passes the listing filters gets up to two category branches and a leaf and, except in the
 * by-type tree, a second leaf in a search list. Roots own their leaves and the search lists own
 * theirs, so the destructor must detach before it deletes. Preset leaves are rebuilt on each
 * XpresetModified call. XsetSelectionTree picks the kind, which decides the root, the search list
 * and the layout.
 */
#include "gui/editor/XComponentSelectionDisplay.h"
#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "core/XOem.h"
#include "core/XSystemSetting.h"
#include "core/XTooltips.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/container/XProjectPresetContainer.h"

namespace
{
// Label-table entries.
constexpr int C_systemComponentsLabel = 39;
constexpr int C_devicesLabel = 644;
constexpr int C_otherSystemComponentsLabel = 645;
constexpr int C_dspModulesLabel = 61;
constexpr int C_controllerModulesLabel = 716;
constexpr int C_panelComponentsLabel = 71;
constexpr int C_projectPresetsLabel = 625;
constexpr int C_webBrowserLabel = 538;
constexpr int C_searchResultLabel = 584;
constexpr int C_searchLabel = 586;
constexpr int C_doneLabel = 219;
constexpr int C_byManufacturerLabel = 642;
constexpr int C_byTypeLabel = 643;
constexpr int C_noPresetLabel = 316;
constexpr int C_presetButtonLabel = 626;
constexpr int C_notInstalledLabel = 925;
constexpr int C_loadingLabel = 744;
const char* const C_luaUIRootText = "Lua UI Components";

// Tooltip-table entries.
constexpr int C_searchTip = 7;
constexpr int C_doneTip = 8;
constexpr int C_dragDefinitionTip = 9;
constexpr int C_noPresetTip = 13;
constexpr int C_panelPresetTip = 14;
constexpr int C_byManufacturerTip = 15;
constexpr int C_byTypeTip = 16;
constexpr int C_schedulePresetTip = 33;
constexpr int C_driverMissingTip = 211;
constexpr int C_driverInstallingTip = 212;

/** The tokens of the exclusion literal, split at blanks, tabs, CR and LF with the double quote
    quoting. */
const char* const C_excludedDeviceCategoryText = "GENERIC DRAWING_ELEMENTS IMAGE_ELEMENTS USER_DEFINED";

/** A new branch: text, level and order. */
std::unique_ptr<XTreeBranchItem> xmakeBranch(const juce::String& text, int level, int order)
{
    // The caller owns the branch until it hands it to a parent with addSubItem, which takes
    // ownership of the released pointer.
    auto branch = std::make_unique<XTreeBranchItem>();
    branch->name = text;
    branch->level = level;
    branch->displayOrder = order;
    return branch;
}

/** The first sub-item of parent that is a branch with exactly this text, made (level, order) and
    appended when there is none. */
XTreeBranchItem* xcategoryBranch(XTreeBranchItem& parent, const juce::String& text, int level, int order)
{
    // The comparison is exact, so texts that differ in case get separate branches. The order
    // counts only when the branch is made: a later definition with the same category text joins
    // the branch and its order is ignored.
    for (int i = 0; i < parent.getNumSubItems(); ++i)
        if (auto* branch = dynamic_cast<XTreeBranchItem*>(parent.getSubItem(i)))
            if (branch->name == text)
                return branch;
    auto* made = xmakeBranch(text, level, order).release();
    parent.addSubItem(made);
    return made;
}

/** The build's OEM name ("ZMO" in this application). */
juce::String xoemName()
{
    const int oem = XOem::C_CurrentOEM;
    return oem >= 0 && oem < XOem::C_oemCount ? XOem::C_oemName[oem] : juce::String();
}

/** Whether a field read from a definition file is fit to be listed: not overlong and without
    control characters. */
bool xisListableField(const juce::String& text)
{
    // A text of exactly C_maxFieldLength characters still passes. Tabs and line breaks are below
    // 0x20, so a multi-line text is refused, and so is 0x7f; an empty text passes.
    if (text.length() > XComponentSelectionDisplay::C_maxFieldLength)
        return false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;
    return true;
}

/** Whether every text of the definition is fit to be listed; a line names one that is not. */
bool xisListable(const XObjectDefinition& definition, const char* builder)
{
    bool fit = xisListableField(definition.category1) && xisListableField(definition.category2)
               && xisListableField(definition.description);
    if (auto* maker = dynamic_cast<const XManufacturerDefinition*>(&definition))
        fit = fit && xisListableField(maker->oem) && xisListableField(maker->region)
              && xisListableField(maker->manufacturer);
    if (!fit)
        XLogger::Xlog(XLOG_ERROR, juce::String("XComponentSelectionDisplay::") + builder
                                      + ": Definition not listed, overlong or invalid text, ID:"
                                      + juce::String(definition.definitionID));
    return fit;
}

/** Whether the region and OEM of a maker's definition admit it: the region (unless the setting
    is the first region, "All") and the OEM each empty, the word for all, or naming this build's;
    the OEM by containment, or as the whole name when wholeOem is set. Case-sensitive. */
bool xadmitsRegionAndOem(const XManufacturerDefinition& maker, bool wholeOem)
{
    // Example: with the build name ZMO, an OEM text of "ZMO ABC" is admitted by containment but
    // refused when wholeOem is set, since the two strings differ. Both tests must pass; a region
    // refusal is not made good by a matching OEM.
    const int region = XSystemSetting::XsafeRegion();
    const juce::String& regionName = XSystemSetting::C_regionName[region];
    const juce::String oemName = xoemName();
    const bool otherRegion = region != 0 && maker.region.isNotEmpty() && maker.region != "All"
                             && !maker.region.contains(regionName);
    const bool otherOem = maker.oem.isNotEmpty() && maker.oem != "OEM_ALL"
                          && (wholeOem ? maker.oem != oemName : !maker.oem.contains(oemName));
    return !otherRegion && !otherOem;
}

XSystemSetting& xsettings()
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    return XSystemSetting::C_Singleton;
}

/** The category label and order of a key, from the row found, or the key itself with order 900. */
struct XCategoryLabel
{
    juce::String text;
    int order = 0;
};

/** Scans the category table for both keys; the scan stops once both labels are set, so a later
    row with the same key replaces an earlier match only while the other label is still unset. */
void xcategoryLabels(const juce::String& first, const juce::String& second, XCategoryLabel& firstLabel,
                     XCategoryLabel& secondLabel)
{
    if (first.isEmpty() && second.isEmpty())
        return;
    // Example with two rows for key A and one for key B between them: at B both flags are set and
    // the scan ends, so the first A row stands. With B after the second A row, the second A row
    // wins.
    bool firstSet = false, secondSet = false;
    for (int row = 0; row < XComponentSelectionDisplay::C_categoryCount && !(firstSet && secondSet); ++row)
    {
        const juce::String& key = XComponentSelectionDisplay::C_categories[row];
        const auto label = [row] {
            return XCategoryLabel { XLabelText::XgetText((int) XComponentSelectionDisplay::C_categoriesLabels[row]),
                                    XComponentSelectionDisplay::C_categoriesDisplayOrder[row] };
        };
        if (key == first)
        {
            firstLabel = label();
            firstSet = true;
        }
        // Tested separately, not as an else, because both keys can be the same and then both
        // labels come from this row.
        if (key == second)
        {
            secondLabel = label();
            secondSet = true;
        }
    }
    // This also covers a row that was found but has an empty label text. An empty key that matched
    // no row leaves the text empty, so no branch is made for it later.
    if (firstLabel.text.isEmpty())
        firstLabel = { first, XComponentSelectionDisplay::C_unknownCategoryOrder };
    if (secondLabel.text.isEmpty())
        secondLabel = { second, XComponentSelectionDisplay::C_unknownCategoryOrder };
}

/** The DISPLAY_ORDER of a definition that has one. */
int xdisplayOrderOf(const XObjectDefinition* definition)
{
    // dynamic_cast of a null pointer gives null, so a leaf without a definition, such as a preset
    // leaf, has order 0.
    auto* dragable = dynamic_cast<const XDragableDefinition*>(definition);
    return dragable != nullptr ? dragable->displayOrder : 0;
}

/** Category key of an item: order and text (order 0 and no text for anything else). */
void xcategoryKey(juce::TreeViewItem* item, int& order, juce::String& text)
{
    order = 0;
    text = {};
    if (auto* branch = dynamic_cast<XTreeBranchItem*>(item))
    {
        order = branch->displayOrder;
        text = branch->name;
    }
    else if (auto* leaf = dynamic_cast<XTreeLeafItem*>(item))
    {
        auto* library = dynamic_cast<XLibraryLeafItem*>(leaf);
        order = library != nullptr ? library->displayOrder : 0;
        text = leaf->name;
    }
}

int xdisplayOrderKey(juce::TreeViewItem* item)
{
    auto* leaf = dynamic_cast<XLibraryLeafItem*>(item);
    return leaf != nullptr ? leaf->displayOrder : 0;
}
} // namespace

juce::StringArray XComponentSelectionDisplay::C_excludeDeviceCategory;
juce::StringArray XComponentSelectionDisplay::C_emptyCategory;

// ------------------------------------------------------------------------------------------------
// Leaves and comparators

XLibraryLeafItem::XLibraryLeafItem(int tooltip, XDragAndDropType kind, const XObjectDefinition* carried)
    : XTreeLeafItem(tooltip, kind), definition(carried), displayOrder(xdisplayOrderOf(carried))
{
    // The object field is not const, hence the cast. The leaf stores the address only, so the
    // definition must outlive it.
    object = const_cast<XObjectDefinition*>(carried);
}

// Compares the order first and the text only on a tie, so a branch of order 10 named Zeta comes
// before one of order 20 named Alpha. The tie break ignores case, and 0 means same order and same
// text apart from case.
int XCategoryOrderComparator::compareElements(juce::TreeViewItem* first, juce::TreeViewItem* second)
{
    int firstOrder = 0, secondOrder = 0;
    juce::String firstText, secondText;
    xcategoryKey(first, firstOrder, firstText);
    xcategoryKey(second, secondOrder, secondText);
    if (firstOrder != secondOrder)
        return firstOrder < secondOrder ? -1 : 1;
    const int byText = firstText.compareIgnoreCase(secondText);
    return byText < 0 ? -1 : (byText > 0 ? 1 : 0);
}

int XDefinitionDisplayOrderComparator::compareElements(juce::TreeViewItem* first, juce::TreeViewItem* second)
{
    const int a = xdisplayOrderKey(first), b = xdisplayOrderKey(second);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// ------------------------------------------------------------------------------------------------
// Construction

XComponentSelectionDisplay::XComponentSelectionDisplay()
{
    // 1. Widgets, the exclusion lists and the branch colours.
    C_excludeDeviceCategory.clear();
    // The lists are static, so they are emptied first: otherwise each further display would append
    // the same tokens again. The literal gives four entries, each compared as a whole word with
    // the outer category.
    C_excludeDeviceCategory.addTokens(C_excludedDeviceCategoryText, " \t\r\n", "\"");
    C_excludeDeviceCategory.removeEmptyStrings();
    C_emptyCategory.clear();
    XTreeBranchItem::C_textColour[0] = XGUIConstant::C_objectSelectionTopLevelTextColour;
    XTreeBranchItem::C_textColour[1] = XGUIConstant::C_objectSelectionCategoryTextColour;
    XTreeBranchItem::C_textColour[2] = XGUIConstant::C_objectSelectionCategoryTextColour;
    XTreeBranchItem::C_textColour[3] = XGUIConstant::C_objectSelectionTextColour;

    // 2. The tree view.
    treeView.setRootItemVisible(true);
    treeView.setIndentSize(10);
    addAndMakeVisible(treeView);

    // 3. The fixed branches and the two project roots.
    searchResults = xmakeBranch(XLabelText::XgetText(C_searchResultLabel), 0, 0);
    auto devices = xmakeBranch(XLabelText::XgetText(C_devicesLabel), 0, 0);
    auto other = xmakeBranch(XLabelText::XgetText(C_otherSystemComponentsLabel), 0, 0);
    // The raw pointers are taken before release() hands both branches to the root, which owns them
    // from then on. The trees below are filled through these pointers.
    devicesBranch = devices.get();
    otherSystemBranch = other.get();
    roots[XROOT_PROJECT_BY_MANUFACTURER] = xmakeBranch(XLabelText::XgetText(C_systemComponentsLabel), 0, 0);
    roots[XROOT_PROJECT_BY_MANUFACTURER]->addSubItem(other.release());
    roots[XROOT_PROJECT_BY_MANUFACTURER]->addSubItem(devices.release());
    otherSystemBranch->setOpen(true);
    devicesBranch->setOpen(true);
    roots[XROOT_PROJECT_BY_TYPE] = xmakeBranch(XLabelText::XgetText(C_systemComponentsLabel), 0, 0);

    // 4. The project tree by manufacturer.
    xclearDeviceTreeSearchItems();
    auto& projectSearch = searchLists[XSEARCH_PROJECT];
    // Three of the excluded categories go under otherSystemBranch below, so leaving them out here
    // keeps them from appearing twice. GENERIC is not among those three, so a definition with that
    // first category gets no leaf in this tree.
    xcreateTopLevelDeviceItems(devicesBranch, DORMEK_LIBRARY_KALTOR_DEVICE, XDRAG_DEVICE_DEFINITION, true,
                               C_excludeDeviceCategory, true, projectSearch);
    xcreateTopLevelDeviceItems(devicesBranch, DORMEK_LIBRARY_SYSTEM_COMPONENT, XDRAG_SYSTEM_DEFINITION, true,
                               C_excludeDeviceCategory, true, projectSearch);
    static const char* const otherCategories[] = { "DRAWING_ELEMENTS", "IMAGE_ELEMENTS", "USER_DEFINED" };
    for (auto* category : otherCategories)
        xcreateCategoryDeviceItems(otherSystemBranch, DORMEK_LIBRARY_KALTOR_DEVICE, XDRAG_DEVICE_DEFINITION, category,
                                   projectSearch);
    for (auto* category : otherCategories)
        xcreateCategoryDeviceItems(otherSystemBranch, DORMEK_LIBRARY_SYSTEM_COMPONENT, XDRAG_SYSTEM_DEFINITION,
                                   category, projectSearch);
    // Sorting waits until both libraries have been added, because xcategoryBranch and addSubItem
    // append in the order the definitions come.
    xsortTree(devicesBranch, false);
    xsortTree(otherSystemBranch, false);
    xsortTree(roots[XROOT_PROJECT_BY_MANUFACTURER].get(), false);

    // 5. The project tree by component type (no search leaves of its own).
    juce::OwnedArray<XTreeLeafItem> none;
    // Both project trees share the search list XSEARCH_PROJECT, filled above, so this one adds no
    // search leaves; a second set would list the same definitions twice. The false for
    // category1First swaps the levels: category2 becomes the outer branch. Nothing is excluded, so
    // drawing and generic definitions can appear here too.
    xcreateTopLevelDeviceItems(roots[XROOT_PROJECT_BY_TYPE].get(), DORMEK_LIBRARY_KALTOR_DEVICE, XDRAG_DEVICE_DEFINITION,
                               false, C_emptyCategory, false, none);
    xcreateTopLevelDeviceItems(roots[XROOT_PROJECT_BY_TYPE].get(), DORMEK_LIBRARY_SYSTEM_COMPONENT,
                               XDRAG_SYSTEM_DEFINITION, false, C_emptyCategory, false, none);
    xsortTree(roots[XROOT_PROJECT_BY_TYPE].get(), false);

    // 6. The module and widget trees, each with its own search leaves, ordered and open.
    const auto buildTree = [this](XRoot root, int label, XSearchList list, DormekDefintionLibraryType firstKind,
                                  XDragAndDropType firstType, DormekDefintionLibraryType secondKind,
                                  XDragAndDropType secondType, bool secondIsDrawingCategory) {
        roots[root] = xmakeBranch(label >= 0 ? XLabelText::XgetText(label) : juce::String(C_luaUIRootText), 0, 0);
        XTreeBranchItem* branch = roots[root].get();
        xcreateTopLevelDeviceItems(branch, firstKind, firstType, true, C_emptyCategory, true, searchLists[list]);
        // With the flag set, only definitions whose category1 is DRAWING_ELEMENTS come from the
        // second library; otherwise all of it passes through the same filters as the first.
        if (secondIsDrawingCategory)
            xcreateCategoryDeviceItems(branch, secondKind, secondType, "DRAWING_ELEMENTS", searchLists[list]);
        else
            xcreateTopLevelDeviceItems(branch, secondKind, secondType, true, C_emptyCategory, true, searchLists[list]);
        xsortTree(branch, true);
    };
    buildTree(XROOT_DSP, C_dspModulesLabel, XSEARCH_DSP, DORMEK_LIBRARY_DSP, XDRAG_DSP_DEFINITION,
              DORMEK_LIBRARY_SYSTEM_COMPONENT, XDRAG_SYSTEM_DEFINITION, true);
    buildTree(XROOT_CONTROLLER, C_controllerModulesLabel, XSEARCH_CONTROLLER, DORMEK_LIBRARY_CTL, XDRAG_CTL_DEFINITION,
              DORMEK_LIBRARY_SYSTEM_COMPONENT, XDRAG_SYSTEM_DEFINITION, true);
    buildTree(XROOT_PANEL, C_panelComponentsLabel, XSEARCH_PANEL, DORMEK_LIBRARY_CONTROL, XDRAG_CONTROL_DEFINITION,
              DORMEK_LIBRARY_THIRD_PARTY_CONTROL, XDRAG_THIRD_PARTY_CONTROL_DEFINITION, false);
    buildTree(XROOT_WEB, C_webBrowserLabel, XSEARCH_WEB, DORMEK_LIBRARY_CONTROL, XDRAG_CONTROL_DEFINITION,
              DORMEK_LIBRARY_GENERIC_CONTROL, XDRAG_GENERIC_CONTROL_DEFINITION, false);

    // 7. The two preset branches, empty until XpresetModified.
    auto panelPresets = xmakeBranch(XLabelText::XgetText(C_projectPresetsLabel), 0, 0);
    // The panel root must exist by now, and it has already been sorted, so the preset branch is
    // appended behind its categories. panelPresetBranch only refers to the branch; the root owns
    // it.
    panelPresetBranch = panelPresets.get();
    roots[XROOT_PANEL]->addSubItem(panelPresets.release());
    roots[XROOT_PRESETS] = xmakeBranch(XLabelText::XgetText(C_projectPresetsLabel), 0, 0);

    // 8. The Lua UI tree.
    buildTree(XROOT_LUA_UI, -1, XSEARCH_LUA_UI, DORMEK_LIBRARY_CONTROL, XDRAG_CONTROL_DEFINITION,
              DORMEK_LIBRARY_GENERIC_CONTROL, XDRAG_GENERIC_CONTROL_DEFINITION, false);

    // 9. State and widgets.
    organisedByManufacturer = true;
    searchActive = false;
    currentSearchList = nullptr;

    searchLabel.setText(XLabelText::XgetText(C_searchLabel), juce::dontSendNotification);
    searchLabel.setFont(XLookAndFeel::C_fontSizeMedium);
    searchLabel.setColour(juce::Label::textColourId, juce::Colours::grey);
    searchLabel.setJustificationType(juce::Justification::centredRight);
    addAndMakeVisible(searchLabel);

    doneButton.setButtonText(XLabelText::XgetText(C_doneLabel));
    doneButton.setTooltip(XTooltips::XgetTooltip(C_doneTip));
    doneButton.setEnabled(false);
    doneButton.addListener(this);
    addAndMakeVisible(doneButton);

    searchEditor.setFont(XLookAndFeel::C_fontSizeMedium);
    searchEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::white);
    searchEditor.setColour(juce::TextEditor::textColourId, XGUIConstant::C_objectSelectionTextColour);
    searchEditor.setTooltip(XTooltips::XgetTooltip(C_searchTip));
    searchEditor.addListener(this);
    addAndMakeVisible(searchEditor);

    manufacturerButton.setButtonText(XLabelText::XgetText(C_byManufacturerLabel));
    manufacturerButton.setTooltip(XTooltips::XgetTooltip(C_byManufacturerTip));
    manufacturerButton.addListener(this);
    addChildComponent(manufacturerButton);
    typeButton.setButtonText(XLabelText::XgetText(C_byTypeLabel));
    typeButton.setTooltip(XTooltips::XgetTooltip(C_byTypeTip));
    typeButton.addListener(this);
    addChildComponent(typeButton);
    // Kind 0 stands for no tree: the tree view has no root item yet, and XsetSelectionTree must be
    // given another kind before it does anything.
    currentKind = 0;

    // 10. The saved open state of the branches (the settings are only read here).
    auto& settings = xsettings();
    // The branches must exist before their state can be applied, so this comes last. Only the
    // brand tree has a default for an empty setting; the other four pass theirs on as it is. The
    // web, Lua UI and preset trees get no saved state here.
    xinitializeBranchOpenState(roots[XROOT_PROJECT_BY_MANUFACTURER].get(),
                               settings.brivantaBrandTree.isNotEmpty() ? settings.brivantaBrandTree
                                                                       : juce::String(C_defaultBrandTreeState));
    xinitializeBranchOpenState(roots[XROOT_PROJECT_BY_TYPE].get(), settings.brivantaTypeTree);
    xinitializeBranchOpenState(roots[XROOT_DSP].get(), settings.dspTree);
    xinitializeBranchOpenState(roots[XROOT_PANEL].get(), settings.controlTree);
    xinitializeBranchOpenState(roots[XROOT_CONTROLLER].get(), settings.ctlTree);
}

// Unregisters first, so the container cannot call into an object that is being destroyed. The tree
// view must then let go of its root item, since it keeps a plain pointer to a root that is deleted
// further down.
XComponentSelectionDisplay::~XComponentSelectionDisplay()
{
    xleavePresetContainer();
    treeView.setRootItem(nullptr);
    // The search leaves belong to their lists: detach them before either goes.
    for (int i = searchResults->getNumSubItems(); --i >= 0;)
        searchResults->removeSubItem(i, false);
    xclearDeviceTreeSearchItems();
    // OwnedArray deletes the search leaves here. Had they still been sub-items of searchResults,
    // its reset() below would delete them a second time; the loop above therefore removes them
    // with false, meaning without deletion.
    for (auto& list : searchLists)
        list.clear();
    currentSearchList = nullptr;
    for (auto& root : roots)
        root.reset();
    searchResults.reset();
}

// ------------------------------------------------------------------------------------------------
// Building the trees

void XComponentSelectionDisplay::xcreateTopLevelDeviceItems(XTreeBranchItem* branch, DormekDefintionLibraryType kind,
                                                            XDragAndDropType type, bool category1First,
                                                            const juce::StringArray& exclusion, bool searchLeaves,
                                                            juce::OwnedArray<XTreeLeafItem>& searchList)
{
    // Turns the definitions of one library into leaves. category1First chooses which category
    // forms the outer branch, and exclusion is tested against that outer category. With
    // searchLeaves false, searchList is left untouched.
    const bool superUser = xsettings().superUser;
    if (branch == nullptr)
        return;
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    for (auto id : manager.XgetDefinitionIDList(kind))
    {
        XObjectDefinition* definition = manager.XgetDefinition(id);
        if (definition == nullptr || definition->hidden || !xisListable(*definition, "XcreateTopLevelDeviceItems"))
            continue;
        const juce::String& first = category1First ? definition->category1 : definition->category2;
        const juce::String& second = category1First ? definition->category2 : definition->category1;
        if (first == "HIDDEN" || second == "HIDDEN")
            continue;
        // One SUPER_USER category is enough to keep the definition from ordinary users, whereas
        // HIDDEN above keeps it from superusers as well.
        if ((first == "SUPER_USER" || second == "SUPER_USER") && !superUser)
            continue;
        if (kind == DORMEK_LIBRARY_DSP)
            if (auto* module = dynamic_cast<XDSPModuleDefinition*>(definition); module != nullptr && module->obsolete)
                continue;
        // A superuser sees every region and OEM. Here the OEM may be one name within a longer
        // text, which is what the false asks for.
        if (auto* maker = dynamic_cast<XManufacturerDefinition*>(definition))
            if (!superUser && !xadmitsRegionAndOem(*maker, false))
                continue;
        if (exclusion.contains(first))
            continue;
        xaddDefinitionLeaves(branch, *definition, type, first, second, searchLeaves ? &searchList : nullptr);
    }
}

void XComponentSelectionDisplay::xcreateCategoryDeviceItems(XTreeBranchItem* branch, DormekDefintionLibraryType kind,
                                                            XDragAndDropType type, const juce::String& category,
                                                            juce::OwnedArray<XTreeLeafItem>& searchList)
{
    // Lists only the definitions whose category1 is exactly the given one, and makes a search leaf
    // for each. Because the category test comes before xisListable, a definition of another
    // category is passed over without a log line.
    const bool superUser = xsettings().superUser;
    if (branch == nullptr)
        return;
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    for (auto id : manager.XgetDefinitionIDList(kind))
    {
        XObjectDefinition* definition = manager.XgetDefinition(id);
        if (definition == nullptr || definition->hidden || definition->category1 != category
            || !xisListable(*definition, "XcreateCategoryDeviceItems"))
            continue;
        if (definition->category1 == "HIDDEN" || definition->category2 == "HIDDEN")
            continue;
        // Here the OEM must match as a whole name.
        if (auto* maker = dynamic_cast<XManufacturerDefinition*>(definition))
            if (!superUser && !xadmitsRegionAndOem(*maker, true))
                continue;
        xaddDefinitionLeaves(branch, *definition, type, definition->category1, definition->category2, &searchList);
    }
}

void XComponentSelectionDisplay::xaddDefinitionLeaves(XTreeBranchItem* branch, const XObjectDefinition& definition,
                                                      XDragAndDropType type, const juce::String& first,
                                                      const juce::String& second,
                                                      juce::OwnedArray<XTreeLeafItem>* searchList)
{
    // Category branches are made only when a leaf needs them, so none of them starts out empty.
    // With both labels set the leaf sits two branches down; with one it sits under that branch,
    // and with none directly under the given branch.
    XCategoryLabel firstLabel, secondLabel;
    xcategoryLabels(first, second, firstLabel, secondLabel);
    XTreeBranchItem* parent = branch;
    if (firstLabel.text.isNotEmpty())
        parent = xcategoryBranch(*parent, firstLabel.text, 1, firstLabel.order);
    if (secondLabel.text.isNotEmpty())
        parent = xcategoryBranch(*parent, secondLabel.text, 2, secondLabel.order);

    const auto makeLeaf = [&](const juce::String& text) {
        auto* leaf = new XLibraryLeafItem(C_dragDefinitionTip, type, &definition);
        leaf->name = text;
        leaf->enabled = true;
        leaf->doubleClickActive = false;
        leaf->enabledTextColour = XGUIConstant::C_objectSelectionTextColour;
        leaf->disabledTextColour = juce::Colours::red;
        return leaf;
    };
    auto* leaf = makeLeaf(definition.description);
    parent->addSubItem(leaf);
    xcheckTreeLeafLuaProtocolStatus(leaf);
    if (searchList == nullptr)
        return;
    auto* maker = dynamic_cast<const XManufacturerDefinition*>(&definition);
    const bool withMaker = maker != nullptr && maker->manufacturer.isNotEmpty();
    // A tree item can have only one parent, so the search needs a leaf of its own. Its text leads
    // with the maker, for example "Acme - Mixer 8"; without a maker's name it is the description
    // alone.
    auto* searchLeaf = makeLeaf(withMaker ? maker->manufacturer + " - " + definition.description : definition.description);
    searchList->add(searchLeaf);
    xcheckTreeLeafLuaProtocolStatus(searchLeaf);
}

// Sets the leaf from the present state of its driver, and can be called again when that state
// changes. Leaves without a library definition, devices whose ctlDriverType is not 1 and devices
// with an unknown driver stay as they are. In each state the name is rebuilt from the device's
// description, so repeated calls do not pile up suffixes.
void XComponentSelectionDisplay::xcheckTreeLeafLuaProtocolStatus(XTreeLeafItem* leaf)
{
    auto* library = dynamic_cast<XLibraryLeafItem*>(leaf);
    auto* device = library != nullptr ? dynamic_cast<const XKaltorDeviceDefinition*>(library->definition) : nullptr;
    if (device == nullptr || device->ctlDriverType != 1)
        return;
    auto* driver = XDefinitionLibraryManager::XgetLuaDeviceDriverDefinition((unsigned int) device->ctlProtocolID);
    if (driver == nullptr)
        return;
    leaf->enabledTextColour = XGUIConstant::C_objectSelectionTextColour;
    leaf->disabledTextColour = juce::Colours::grey;
    // A driver being downloaded has no valid cached file yet: its state comes first.
    if (driver->installing)
    {
        leaf->name = device->description + " - " + XLabelText::XgetText(C_loadingLabel);
        leaf->enabled = false;
        leaf->tooltipEntry = C_driverInstallingTip;
        leaf->doubleClickActive = false;
        leaf->listeners.removeAllInstancesOf(this);
    }
    else if (!driver->cacheInstalled)
    {
        // The double-click reaches the display, which starts no download.
        leaf->name = device->description + XLabelText::XgetText(C_notInstalledLabel);
        leaf->enabled = false;
        leaf->tooltipEntry = C_driverMissingTip;
        leaf->doubleClickActive = true;
        // Adding only when absent keeps a repeated check from registering the display twice on one
        // leaf.
        leaf->listeners.addIfNotAlreadyThere(this);
    }
    else
    {
        leaf->name = device->description;
        leaf->enabled = true;
        leaf->tooltipEntry = C_dragDefinitionTip;
        leaf->doubleClickActive = false;
        leaf->listeners.removeAllInstancesOf(this);
    }
}

// ------------------------------------------------------------------------------------------------
// Presets

void XComponentSelectionDisplay::XpresetModified(XBaseObject* source)
{
    // Rebuilds both preset branches from scratch: the one inside the panel tree and the root of
    // the preset tree. The source is the container; for null or some other kind of object, a
    // single no-preset row is shown in each.
    if (panelPresetBranch == nullptr || roots[XROOT_PRESETS] == nullptr)
        return;
    XTreeBranchItem* presetRoot = roots[XROOT_PRESETS].get();
    // The old leaves hold plain pointers to presets, so they are deleted before the new ones are
    // made.
    panelPresetBranch->clearSubItems();
    presetRoot->clearSubItems();

    const auto addLeaf = [](XTreeBranchItem& branch, const juce::String& text, int tooltip, XDragAndDropType type,
                            XProjectPreset* preset, juce::Colour enabledColour) {
        auto* leaf = new XLibraryLeafItem(tooltip, type, nullptr);
        leaf->name = text;
        leaf->object = preset;
        leaf->enabled = true;
        leaf->enabledTextColour = enabledColour;
        leaf->disabledTextColour = XGUIConstant::C_objectSelectionTextDisabledColour;
        branch.addSubItem(leaf);
    };
    const auto addNoPreset = [&](juce::Colour colour) {
        for (auto* branch : { panelPresetBranch, presetRoot })
            addLeaf(*branch, XLabelText::XgetText(C_noPresetLabel), C_noPresetTip, XDRAG_NOTHING, nullptr, colour);
    };

    auto* presets = dynamic_cast<XProjectPresetContainer*>(source);
    if (presets == nullptr)
        addNoPreset(XGUIConstant::C_objectSelectionTextColour);
    else
    {
        // This flag separates two empty cases: no container at all shows the row in the normal
        // colour, a container without a single named preset shows it in red.
        bool any = false;
        for (int number = 0; number < XProjectPresetContainer::C_presetCount; ++number)
        {
            // A slot counts as used when it has a name. With names only in slots 0 and 3, each
            // branch gets two leaves, in that order; the slot number itself is not shown.
            const juce::String* name = presets->XgetPresetNameEntry((unsigned short) number);
            if (name == nullptr || name->isEmpty())
                continue;
            any = true;
            XProjectPreset* preset = presets->XgetProjectPreset((unsigned short) number);
            addLeaf(*panelPresetBranch, XLabelText::XgetText(C_presetButtonLabel) + *name, C_panelPresetTip,
                    XDRAG_PRESET, preset, XGUIConstant::C_objectSelectionTextColour);
            addLeaf(*presetRoot, *name, C_schedulePresetTip, XDRAG_PRESET, preset,
                    XGUIConstant::C_objectSelectionTextColour);
        }
        if (!any)
            addNoPreset(juce::Colours::red);
    }
    panelPresetBranch->setOpen(true);
    presetRoot->setOpen(true);
}

void XComponentSelectionDisplay::XlistenToPresetContainer(XProjectPresetContainer* container)
{
    // Giving the same container again changes nothing, so its listeners are not added twice. Any
    // other value, null included, first unregisters from the old container; null then leaves the
    // display without one.
    if (container == presetContainer)
        return;
    xleavePresetContainer();
    presetContainer = container;
    if (presetContainer == nullptr)
        return;
    // The pointer to the component part is worked out while the container is still whole, so that
    // the destroyed handler can compare addresses without using the container.
    presetContainerObject = static_cast<XComponent*>(container);
    presetContainer->XaddPresetListener(this);
    presetContainer->XaddDestroyedListener(this);
}

void XComponentSelectionDisplay::xleavePresetContainer()
{
    // Undoes both registrations and forgets both pointers together, so they are either both set or
    // both null. Does nothing without a container, so the destructor can call it in either case.
    if (presetContainer == nullptr)
        return;
    presetContainer->XremovePresetListener(this);
    presetContainer->XremoveDestroyedListener(this);
    presetContainer = nullptr;
    presetContainerObject = nullptr;
}

void XComponentSelectionDisplay::XcomponentDestroyedHandler(XBaseObject* destroyed)
{
    // Only the component part of the container is left: it is not called again, and the preset
    // leaves that pointed into it go.
    if (destroyed == nullptr || destroyed != presetContainerObject)
        return;
    // Unlike xleavePresetContainer, this drops the pointers without calling the remove methods; a
    // later XlistenToPresetContainer or the destructor then finds nothing to unregister from.
    presetContainer = nullptr;
    presetContainerObject = nullptr;
    XpresetModified(nullptr);
}

// ------------------------------------------------------------------------------------------------
// Tree items: nothing is done (no download starts from the tree)

void XComponentSelectionDisplay::XtreeItemDoubleClicked(void*, int, void*) {}
void XComponentSelectionDisplay::XtreeItemSelected(int, void*) {}
void XComponentSelectionDisplay::XtreeDropped(int, void*) {}

// ------------------------------------------------------------------------------------------------
// The shown tree, layout and painting

void XComponentSelectionDisplay::XsetSelectionTree(DormekSelectionPanelTreeItems kind)
{
    if (kind == currentKind)
        return;
    currentKind = kind;
    xrestoreSelectionTree();
}

void XComponentSelectionDisplay::xapplyTreeKind(DormekSelectionPanelTreeItems kind)
{
    // Tree view and search list are switched together, so that currentSearchList belongs to the
    // tree shown. The view only refers to the root item; roots keeps owning it.
    const auto show = [this](XRoot root, bool rootVisible, XSearchList list) {
        treeView.setRootItem(roots[root].get());
        treeView.setRootItemVisible(rootVisible);
        currentSearchList = &searchLists[list];
    };
    switch (kind)
    {
        case 0:
            treeView.setRootItem(nullptr);
            currentSearchList = nullptr;
            break;
        case 1:
            // Both arrangements use one search list. The manufacturer root is not shown itself, so
            // its two branches appear as the top level; the type root is shown.
            if (organisedByManufacturer)
                show(XROOT_PROJECT_BY_MANUFACTURER, false, XSEARCH_PROJECT);
            else
                show(XROOT_PROJECT_BY_TYPE, true, XSEARCH_PROJECT);
            break;
        case 2: show(XROOT_DSP, true, XSEARCH_DSP); break;
        case 3: show(XROOT_CONTROLLER, true, XSEARCH_CONTROLLER); break;
        case 4: show(XROOT_PANEL, true, XSEARCH_PANEL); break;
        case 5: show(XROOT_PRESETS, true, XSEARCH_PRESETS); break;
        case 6: show(XROOT_LUA_UI, true, XSEARCH_LUA_UI); break;
        case 8: show(XROOT_WEB, true, XSEARCH_WEB); break;
        default: break; // an unknown kind keeps the tree shown
    }
}

void XComponentSelectionDisplay::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_objectSelectionBackgroundColour);
    g.setColour(juce::Colours::grey);
    g.drawLine(0.0f, 25.0f, (float) (getWidth() - 2), 25.0f);
}

void XComponentSelectionDisplay::resized()
{
    const int w = getWidth(), h = getHeight();
    searchLabel.setBounds(0, 4, 37, 18);
    doneButton.setBounds(w - 33, 3, 30, 20);
    // The field ends at 40 + w - 75 = w - 35, two pixels before the button at w - 33. At w = 200
    // that is 165 and 167.
    searchEditor.setBounds(40, 3, w - 75, 18);
    // The button row takes its 20 pixels only for kind 1 with OEM index 0, so a change of kind
    // needs a new layout.
    const bool buttonsPlaced = currentKind == 1 && XOem::C_CurrentOEM == 0;
    if (buttonsPlaced)
    {
        manufacturerButton.setBounds(0, 25, w / 2, 20);
        typeButton.setBounds(w / 2, 25, w / 2, 20);
    }
    const int e = buttonsPlaced ? 20 : 0;
    // Example at h = 300: with the buttons the tree starts at 45 and is 255 high, without them it
    // starts at 25 and is 275 high.
    treeView.setBounds(0, 25 + e, w, h - 25 - e);
}
