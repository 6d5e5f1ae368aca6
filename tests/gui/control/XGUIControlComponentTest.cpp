// The control view base on real widget models: the range it takes from the model and the cached
// definition, the handles of each mode, the offline overlay, the pop-up items of each mode and the
// drop of dragged views that binds their parameters.
#include <gtest/gtest.h>

#include "gui/control/XGUIControlComponent.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/view/XGUIConstant.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "tests/gui/control/XControlViewTestSupport.h"
#include "tests/gui/view/XGUIViewTestSupport.h"

using namespace control_test;
using namespace control_view_test;

// The view takes its range from the model in XobjectInitialize, so each case fills the model first
// and then builds a fresh view. On each side the narrower limit of model and definition wins, so
// 500 becomes 100 and -50 would stay as it is. Of the two steps the larger wins, so 2 against 5
// gives 5 and 10 against 5 gives 10. A model step equal to C_unsetStep gives way to the
// definition's.
TEST(XGUIControlComponentTest, RangeComesFromTheModelWithinTheDefinition)
{
    XParameterDefinition definition;
    // Declared outside the loop because the widgets hold only a pointer to it, so it must outlive
    // them.
    setRange(definition, -100, 100, 5, 0, 0);
    struct Case
    {
        int max, min, step;
        bool withDefinition;
        int wantMax, wantMin, wantStep;
    };
    const Case cases[] = {
        { 500, -500, XControlBaseComponent::C_unsetStep, true, 100, -100, 5 }, // clipped, definition step
        { 50, -20, 10, true, 50, -20, 10 },                                      // inside: the model's own
        { 50, -20, 2, true, 50, -20, 5 },                                        // step below the definition's
        { 500, -500, 3, false, 500, -500, 3 },                                   // no definition
    };
    for (const auto& c : cases)
    {
        auto widget = makeWidget();
        widget->maxValue = c.max;
        widget->minValue = c.min;
        widget->stepValue = c.step;
        // 7 lies inside the range of each case and is not a multiple of 5 or 10, so the check
        // below also shows that the view takes the value as it is, without moving it onto the step
        // grid.
        widget->displayRawValue = 7;
        widget->cachedParameterDefinition = c.withDefinition ? &definition : nullptr;
        XGUIControlComponent view(widget.get());
        view.XobjectInitialize();
        EXPECT_EQ(view.XgetMaximum(), c.wantMax);
        EXPECT_EQ(view.XgetMinimum(), c.wantMin);
        EXPECT_EQ(view.XgetStep(), c.wantStep);
        EXPECT_EQ(view.XgetValue(), 7);
        EXPECT_FALSE(view.XisReadOnly());
        // The flag is a plain field of the model, so the view is asked to read the model again
        // before the check.
        widget->nonControllable = true;
        view.XobtainDataFromModel();
        EXPECT_TRUE(view.XisReadOnly());
    }
}

// One view is taken through its states in sequence, each step starting from what the step before
// left behind, so the order of the blocks matters. No mode is set at first, and the edit handle is
// then expected as a child that covers the whole view.
TEST(XGUIControlComponentTest, HandlesFollowModeSelectionAndOnlineState)
{
    initViewConstants();
    auto widget = makeWidget();
    XGUIControlComponent view(widget.get());
    view.XobjectInitialize();
    view.XinstantiateGUIChildObject();
    view.setSize(60, 40);
    // JUCE calls resized() from setSize() only when the size really changes; the direct call makes
    // the layout run in either case.
    view.resized();
    ASSERT_NE(view.XgetEditHandle(), nullptr);
    EXPECT_EQ(view.XgetEditHandle()->getParentComponent(), &view);
    EXPECT_EQ(view.XgetEditHandle()->getBounds(), juce::Rectangle<int>(0, 0, 60, 40));

    // Control mode takes the edit handle away; the same mode again changes nothing, not the flag.
    view.XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
    // The handle is detached but not destroyed: the getter still returns it, now without a parent.
    EXPECT_EQ(view.XgetEditHandle()->getParentComponent(), nullptr);
    view.XsetGUIOperatingMode(XGUI_CONTROL_MODE, true);
    EXPECT_FALSE(view.XgetSupportDragAndDrop());

    // Offline: the white overlay, in front, in control and in edit mode; online again: gone.
    widget->onlineState = false;
    view.XcontrolComponentOnlineStatusChangedHandler(widget.get(), false);
    auto* overlay = view.XgetOfflineOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParentComponent(), &view);
    // The colours are ARGB: alpha 0xB2 is 178 of 255, a white of about 70 percent. The selection
    // handle below has alpha 0x4C, about 30 percent.
    EXPECT_EQ(overlay->XgetColour(), juce::Colour(0xB2FFFFFF));
    view.XsetGUIOperatingMode(XGUI_EDIT_MODE, true);
    EXPECT_EQ(overlay->getParentComponent(), &view);
    view.XcontrolComponentOnlineStatusChangedHandler(widget.get(), true);
    EXPECT_EQ(overlay->getParentComponent(), nullptr);
    EXPECT_EQ(view.XgetOfflineOverlay(), overlay); // kept for later

    // Selecting shows the orange handle on top; deselecting removes it.
    view.XsetSelectState(true);
    ASSERT_NE(view.XgetSelectionHandle(), nullptr);
    // JUCE paints later children over earlier ones, so the last child is the one on top.
    EXPECT_EQ(view.getChildren().getLast(), view.XgetSelectionHandle());
    EXPECT_EQ(view.XgetSelectionHandle()->XgetColour(), juce::Colour(0x4CFFA500));
    view.XsetSelectState(false);
    EXPECT_EQ(view.XgetSelectionHandle()->getParentComponent(), nullptr);
}

// No status message is sent in this test, so the overlay has to come from
// XinstantiateGUIChildObject alone. Pass 0 is a widget that is offline but not disabled; pass 1 is
// online but disabled. Either state is enough to cover the view.
TEST(XGUIControlComponentTest, OnlineInstantiationCoversAnOfflineOrDisabledWidget)
{
    for (int disabled = 0; disabled < 2; ++disabled)
    {
        auto widget = makeWidget();
        widget->onlineState = disabled == 1;
        widget->onlineDisabled = disabled == 1;
        XGUIControlComponent view(widget.get());
        view.XobjectInitialize();
        view.XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        view.XinstantiateGUIChildObject();
        ASSERT_NE(view.XgetOfflineOverlay(), nullptr);
        EXPECT_EQ(view.XgetOfflineOverlay()->getParentComponent(), &view);
    }
    // With offline data mode a missing connection is no reason to cover the view, and the overlay
    // is not even created: the getter gives null, not a detached component.
    auto offlineDesign = makeWidget();
    offlineDesign->onlineState = false;
    offlineDesign->dataMode = DORMEK_DATA_OFFLINE;
    XGUIControlComponent view(offlineDesign.get());
    view.XobjectInitialize();
    view.XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
    view.XinstantiateGUIChildObject();
    EXPECT_EQ(view.XgetOfflineOverlay(), nullptr);
}

// The view is asked for its pop-up in three states, each with a menu of its own, so the items
// counted come from that one call. An empty menu is not a failure: in control mode the result is
// still true with no items.
TEST(XGUIControlComponentTest, PopupIsEmptyOnlineAndOffersEditingItemsInEditMode)
{
    auto widget = makeWidget();
    control_test::bind(*widget, kaltorParameterOn(0x10C01, 2));
    XGUIControlComponent view(widget.get());
    view.XobjectInitialize();

    juce::PopupMenu edit;
    EXPECT_TRUE(view.XpreparePopup(&edit));
    // The array comparison includes the order, so moving an item breaks this check as much as
    // dropping one. Action 40 reaches the listeners as "delete" and 43 as "back", as the next test
    // shows.
    EXPECT_EQ(itemIDs(edit), juce::Array<int>({ 41, 40, 42, 43 }));

    view.XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
    juce::PopupMenu online;
    EXPECT_TRUE(view.XpreparePopup(&online));
    EXPECT_EQ(online.getNumItems(), 0);

    // No editing items on a locked widget.
    widget->nonEditable = true;
    // The lock was set while the view was in control mode, and it has to hold when the view
    // returns to edit mode.
    view.XsetGUIOperatingMode(XGUI_EDIT_MODE, true);
    juce::PopupMenu locked;
    view.XpreparePopup(&locked);
    EXPECT_EQ(itemIDs(locked).size(), 0);
}

// Both logs write into one shared list under their own names, which makes the order of the calls
// visible. JUCE listener lists are walked from the end, so the listener added last is told first.
TEST(XGUIControlComponentTest, PopupItemsReachTheDisplayLastListenerFirst)
{
    auto widget = makeWidget();
    XGUIControlComponent view(widget.get());
    view.XobjectInitialize();
    RequestLog first, second;
    view.listeners.add(&first);
    view.listeners.add(&second);
    juce::StringArray order;
    first.order = second.order = &order;
    first.name = "1";
    second.name = "2";
    view.XperformPopupAction(40);
    view.XperformPopupAction(43);
    // Actions from 200 on carry a preset slot: 212 - 200 = 12, the number both listeners receive.
    view.XperformPopupAction(212);
    EXPECT_EQ(order, juce::StringArray({ "2 delete", "1 delete", "2 back", "1 back", "2 preset 12", "1 preset 12" }));
    // The logs are declared after the view and so are destroyed before it; removing them keeps the
    // view from holding pointers to dead listeners.
    view.listeners.remove(&first);
    view.listeners.remove(&second);
}

// The target starts with parameter 1. The check and the drop have separate duties: xcheckDropOkay
// accepts even a drag made only of duplicates, and it is xperformDrop that finds them and returns
// false. Parameters count as duplicates by content, since the duplicate widget holds an object of
// its own.
TEST(XGUIControlComponentTest, DropBindsNewParametersAndRefusesDuplicates)
{
    auto target = makeWidget();
    control_test::bind(*target, kaltorParameterOn(0x10C01, 1));
    XGUIControlComponent targetView(target.get());
    targetView.XobjectInitialize();

    auto fresh = makeWidget();
    control_test::bind(*fresh, kaltorParameterOn(0x10C01, 2));
    control_test::bind(*fresh, kaltorParameterOn(0x10C01, 3));
    XGUIControlComponent freshView(fresh.get());
    auto duplicate = makeWidget();
    control_test::bind(*duplicate, kaltorParameterOn(0x10C01, 1));
    XGUIControlComponent duplicateView(duplicate.get());

    // Only duplicates: false and nothing changes.
    XDragAndDropData onlyDuplicates(XDRAG_COMPONENTS, juce::Array<XBaseObject*>({ &duplicateView }));
    EXPECT_TRUE(targetView.xcheckDropOkay(&onlyDuplicates));
    EXPECT_FALSE(targetView.xperformDrop(&onlyDuplicates));
    EXPECT_EQ(target->parameterList.size(), 1);

    // The first view adds two, the second brings only a duplicate: they stay added, the drop is false.
    XDragAndDropData both(XDRAG_COMPONENTS, juce::Array<XBaseObject*>({ &freshView, &duplicateView }));
    // The count is 1 held + 2 fresh + 0 from the duplicate = 3. A false result therefore does not
    // mean that the target is unchanged; a caller that must know has to look at the list.
    EXPECT_FALSE(targetView.xperformDrop(&both));
    ASSERT_EQ(target->parameterList.size(), 3);
    // The key set has to grow together with the list; a drop that updated only one would leave the
    // two telling different things about what is bound.
    EXPECT_EQ(target->parameterKeySet.size(), 3);
    // Index 0 is the parameter held from the start, so index 1 is the first one added. bind takes
    // its parameter as a unique_ptr, so each widget needs its own object rather than a shared
    // pointer.
    EXPECT_NE(target->parameterList[1], fresh->parameterList[0]); // a copy, not the dragged identity
    EXPECT_TRUE(target->parameterList[1]->XisTheSame(fresh->parameterList[0]));

    // Another drag kind, or a target that cannot be controlled, is refused.
    XDragAndDropData points(XDRAG_POINTS, juce::Array<XBaseObject*>({ &freshView }));
    EXPECT_FALSE(targetView.xcheckDropOkay(&points));
    target->nonControllable = true;
    // This drag is of the kind accepted above, so the refusal comes from nonControllable.
    EXPECT_FALSE(targetView.xcheckDropOkay(&both));
}

// A generic widget without parameters has no kind of its own yet, so the drop sets it from the
// dragged parameter. A successful drop also asks the listeners to select the target, as a
// bracketed sequence of start, single and end.
TEST(XGUIControlComponentTest, DropOnAnEmptyWidgetTakesTheKindOfTheDraggedParameter)
{
    auto target = makeWidget();
    target->controlKind = DORMEK_CONTROL_GENERIC;
    XGUIControlComponent targetView(target.get());
    targetView.XobjectInitialize();
    auto dragged = makeWidget();
    control_test::bind(*dragged, kaltorParameterOn(0x10C01, 4));
    XGUIControlComponent draggedView(dragged.get());
    XDragAndDropData data(XDRAG_COMPONENTS, juce::Array<XBaseObject*>({ &draggedView }));
    RequestLog log;
    targetView.listeners.add(&log);
    juce::StringArray order;
    log.order = &order;
    EXPECT_TRUE(targetView.xperformDrop(&data));
    EXPECT_EQ(target->controlKind, (int) DORMEK_CONTROL_DSP);
    EXPECT_EQ(target->parameterList.size(), 1);
    // The log has been given no name, so each entry begins with the blank that would follow it.
    EXPECT_EQ(order, juce::StringArray({ " startSelect", " single", " endSelect" }));
    targetView.listeners.remove(&log);

    // A 3rd-party widget takes no drop.
    auto thirdParty = makeWidget();
    // The same drag succeeded on the generic widget above, and this widget is empty too, so the
    // refusal is not due to a duplicate.
    thirdParty->controlKind = DORMEK_CONTROL_3RD_PARTY;
    XGUIControlComponent thirdPartyView(thirdParty.get());
    EXPECT_FALSE(thirdPartyView.xperformDrop(&data));
    EXPECT_TRUE(thirdParty->parameterList.isEmpty());
}

// The handle is driven through JUCE's drag-and-drop target calls, as a drag container would do it.
// isInterestedInDragSource does two things here: it answers the question and turns the highlight
// on, since the colour is already green with no drag-enter call in between. itemDropped then binds
// the parameter and turns the highlight off.
TEST(XGUIControlComponentTest, EditHandleTakesAcceptableDropsAndLightsGreen)
{
    initViewConstants();
    auto target = makeWidget();
    control_test::bind(*target, kaltorParameterOn(0x10C01, 1));
    XGUIControlComponent targetView(target.get());
    targetView.XobjectInitialize();
    targetView.XinstantiateGUIChildObject();
    auto* handle = targetView.XgetEditHandle();
    ASSERT_NE(handle, nullptr);

    // The same parameter on another channel: of a similar type, not the same.
    auto dragged = makeWidget();
    auto otherChannel = kaltorParameterOn(0x10C01, 1);
    otherChannel->XsetDSPChannelID(1);
    // The control string is brought up to date after the channel changes and before bind takes the
    // parameter over; after the move, otherChannel is empty.
    otherChannel->XupdateDormekControlString();
    control_test::bind(*dragged, std::move(otherChannel));
    XGUIControlComponent draggedView(dragged.get());
    draggedView.XobjectInitialize();
    draggedView.XsetSelectState(true);
    // The description carries the drag kind and the dragged views, the second argument is the
    // component the drag comes from, and the empty last argument is a drop position of 0, 0.
    const juce::DragAndDropTarget::SourceDetails details(
        XDragAndDropData::XmakeDescription(XDRAG_COMPONENTS, juce::Array<XBaseObject*>({ &draggedView })), &draggedView,
        {});
    EXPECT_TRUE(handle->isInterestedInDragSource(details));
    EXPECT_EQ(handle->XgetColour(), juce::Colour(0xB2008000));
    handle->itemDropped(details);
    // The channel differs, so the parameter is not a duplicate and joins the one already held.
    EXPECT_EQ(target->parameterList.size(), 2);
    EXPECT_FALSE(handle->XgetDropHighlight());
    EXPECT_EQ(handle->XgetColour(), juce::Colours::transparentBlack);

    // The selection handle and the offline overlay take no drops.
    targetView.XsetSelectState(true);
    EXPECT_FALSE(targetView.XgetSelectionHandle()->isInterestedInDragSource(details));
}

// A press on a child control must still be able to select the widget around it. The box passes the
// Ctrl press to the view set as its owner, and the view turns it into two requests to its
// listeners, first "toggle" and then "start".
TEST(XGUIControlComponentTest, CtrlPressOnAComboBoxSelectsTheWidget)
{
    auto widget = makeWidget();
    XGUIControlComponent view(widget.get());
    view.XobjectInitialize();
    view.XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
    XRequestRecorder recorder;
    view.listeners.add(&recorder);
    XControlComboBox box;
    box.owner = &view;
    view.addAndMakeVisible(box);
    box.mouseDown(XmakeMouseEvent(box, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ(recorder.requests, juce::StringArray({ "toggle", "start" }));
    // The press is used up by the selection, so the option list must not open as well.
    EXPECT_FALSE(box.isPopupActive());
    view.listeners.remove(&recorder);
}

// The view reaches the preset names by way of the attached module, whose parent is the project.
// The number of slots depends on the DSP type of the bound parameter, so the same 70 names fill
// one family and leave room in the other.
TEST(XGUIControlComponentTest, OfflineDesignOffersThePresetSlotsOfTheParameterFamily)
{
    std::unique_ptr<XProjectContainer> project(
        dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
    ASSERT_NE(project, nullptr);
    auto* presets = project->XgetPresetList();
    for (int i = 0; i < 70; ++i)
        ASSERT_TRUE(presets->XaddProjectPresetData((unsigned short) i, "P" + juce::String(i), false));
    XDSPModuleComponent module;
    module.XobjectInitialize();
    module.parent = project.get();
    XParameterDefinition definition;
    setRange(definition, 0, 100, 1, 0, 0);

    // Gives the item ids of a sub-menu in the menu. Each sub-menu found replaces the ids of the
    // one before, so the last one counts; without any the array is empty.
    const auto submenuOf = [](juce::PopupMenu& menu) {
        juce::Array<int> ids;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().subMenu != nullptr)
                ids = itemIDs(*it.getItem().subMenu);
        return ids;
    };
    for (auto type : { DORMEK_DSP_TYPE_BRIVANTA, DORMEK_DSP_TYPE_KALTOR })
    {
        auto widget = makeWidget();
        control_test::bind(*widget, kaltorParameterOn(0x10C01, 2, 0, type));
        widget->cachedParameterDefinition = &definition;
        widget->dataMode = DORMEK_DATA_OFFLINE;
        widget->xattachOfflineDSPModule(&module);
        XGUIControlComponent view(widget.get());
        view.XobjectInitialize();
        view.XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        juce::PopupMenu menu;
        view.XpreparePopup(&menu);
        const auto slots = submenuOf(menu);
        // Brivanta: 70 slots, all named, so no "Create New Preset"; others: 200, so one is free.
        EXPECT_EQ(view.XgetPresetCount(), type == DORMEK_DSP_TYPE_BRIVANTA ? 70 : 200);
        // Slot n has the id 200 + n. Brivanta lists its 70 named slots as 200 to 269. Kaltor lists
        // the same 70 and one entry for a new preset, 71 in all. That entry has the id 401, beyond
        // the 200 to 399 that 200 slots can use.
        EXPECT_EQ(slots.size(), type == DORMEK_DSP_TYPE_BRIVANTA ? 70 : 71);
        EXPECT_EQ(slots.getFirst(), 200);
        EXPECT_EQ(slots.contains(401), type != DORMEK_DSP_TYPE_BRIVANTA);
        EXPECT_TRUE(itemIDs(menu).contains(95));
        // The module is shared by both passes and outlives each widget, so the widget is detached
        // before it goes.
        widget->xdetachOfflineDSPModule();
    }
}

// Dialog results are announced to a static listener list, so each waiting view hears of each
// dialog. The second argument of the callback tells whose dialog closed: the view waits for 1,
// ignores the result 3 sent with 2, and passes on the 5 sent with 1 as the preset number.
TEST(XGUIControlComponentTest, AViewTakesOnlyTheResultOfTheDialogItOpened)
{
    struct XPresetRecorder : XGUIComponentListener
    {
        void XguiComponentCopyValueToPresetRequestHandler(unsigned short id) override { presets.add(id); }
        juce::Array<int> presets;
    } owner;
    auto widget = makeWidget();
    XGUIControlComponent view(widget.get());
    view.listeners.add(&owner);

    view.xawaitDialogResult(1);
    // Another user's dialog closes first: the view keeps waiting for the new-preset dialog.
    XModalDialog::XdialogExitCallback(3, 2);
    EXPECT_TRUE(owner.presets.isEmpty());
    EXPECT_TRUE(XModalDialog::C_callbackListener.contains(&view));

    XModalDialog::XdialogExitCallback(5, 1);
    EXPECT_EQ(owner.presets, juce::Array<int>({ 5 }));
    // The view must leave the static list once it has its result; an entry left behind would
    // outlive the view and be called by a later dialog.
    EXPECT_FALSE(XModalDialog::C_callbackListener.contains(&view));
    view.listeners.remove(&owner);
}
