/*
 * Puts real models into an undoable page, builds a selectable display over it and checks how the
 * display selects, swipes, zooms, follows the model and edits presets. Mouse events and view
 * requests are handed straight to the display's handlers, with no window shown, and the results
 * are read from its views, its selection and the texts the owner recorder collects. A test
 * normally fills the page first and then calls makeDisplay, which builds the views and registers
 * the recorder. The preset tests add control widgets that share one offline module, whose preset
 * slots show what a copy or a removal did.
 */
#include <gtest/gtest.h>
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "tests/model/component/XCompilableTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestXML.h"
#include "gui/view/XSelectableDisplay.h"
#include "gui/view/XViewObjectCreators.h"
#include "ids/XDSPDormekParameterID.h"
#include "object/XDSPModuleDefinition.h"
#include "model/container/XNamedContainer.h"
#include "object/XObjectIDTable.h"

namespace
{
/** The view class the factory makes for the test models. */
struct XTestPageView : XGUISizableComponent
{
    explicit XTestPageView(XComponent* model) : XGUISizableComponent(model) {}
};

// Models carry this ID as their guiObjectID, and the factory picks the view class by it. A model
// given C_noObjectID instead gets no view.
constexpr DormekObjectID C_viewID = 501311; // a rectangle drawing's view row

// The row uses the real rectangle view's class name, so registering it replaces that class. SetUp
// passes the row count 1 by hand; a row added here needs that count raised too.
const XClassCreator C_testCreators[] = {
    { "XGUIDrawingRectangleComponent", &XDataCreator<XTestPageView, XComponent>::C_creator },
};

// Turns each request into a short text in the order of arrival, so one comparison of the list
// catches a missing, an extra and a misplaced request.
struct XOwnerRecorder : XSelectableDisplayListener
{
    void XdisplaySelectedRequest(XBaseContainer*) override { events.add("selected"); }
    void XdisplayPresetModifiedRequest(unsigned short id) override { events.add("preset " + juce::String(id)); }
    void XdisplaySwipeRequest(DormekSwipeType swipe) override { events.add("swipe " + juce::String((int) swipe)); }
    // Two decimals keep float noise out of the comparison.
    void XdisplayZoomChangeRequest(float step) override { events.add("zoom " + juce::String(step, 2)); }
    juce::StringArray events;
};

/** A page (a real undoable container) with models, and its display. */
class XSelectableDisplayTest : public ::testing::Test
{
protected:
    /** The test's view class takes the rectangle view's place while the test runs; the real
        view classes come back after it for the tests that follow. */
    void SetUp() override { XObjectIDTable::XregisterCreators(C_testCreators, 1); }
    void TearDown() override { XViewObjectCreators::Xregister(); }

    XSizableComponent* add(int x, int y, int w, int h, int order = -1, DormekObjectID view = C_viewID)
    {
        // The model starts with component ID 0, so tests read componentID only after the page has
        // taken it. The page owns the model from XaddChild on; the returned pointer is for access
        // only and must not be deleted.
        auto model = XmakeSizableModel(x, y, w, h, 0);
        model->displayOrder = order;
        model->guiObjectID = view;
        page.XaddChild(model.get());
        return model.release();
    }

    XGUISizableComponent* viewOf(XSizableComponent* model)
    {
        // Looks the view up by the model's ID, as model and view are separate objects. The result
        // is null when the display has no such view, for example before the model is added or
        // after it is removed.
        return dynamic_cast<XGUISizableComponent*>(display->XgetChildComponent(model->componentID));
    }

    void makeDisplay()
    {
        display = std::make_unique<XSelectableDisplay>(&page);
        display->XinstantiateContainerGUIComponent();
        // The recorder joins after the views are built, so it holds only what the test itself
        // triggers.
        display->displayListeners.add(&owner);
    }

    juce::StringArray selectedBoxes() const
    {
        juce::StringArray boxes;
        // The boxes come in selection order, not sorted, so expected texts depend on the order in
        // which views were selected.
        for (auto* view : display->XgetComponentSelection())
            boxes.add(view->XgetBox().toString());
        return boxes;
    }

    /** A left press at down and release at down + (dx, dy), as the display receives them. */
    void pressAndRelease(juce::Point<float> down, float dx, float dy)
    {
        const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
        // No drag event is sent between the two, so the display has to work out the swipe or the
        // band from the press point and the release alone.
        display->mouseDown(XmakeMouseEvent(*display, left, down, down));
        display->mouseUp(XmakeMouseEvent(*display, left, down, down + juce::Point<float>(dx, dy)));
    }

    // Declared before the display, which is built on its address, so that the page is destroyed
    // after it.
    XUndoableContainer page;
    std::unique_ptr<XSelectableDisplay> display;
    XOwnerRecorder owner;
};
} // namespace

TEST_F(XSelectableDisplayTest, ViewsInDisplayOrderSkippingAGapAndChildrenWithoutAView)
{
    XTestLogCapture log;
    add(0, 0, 20, 20, 3);
    add(30, 0, 20, 20, 0);
    add(60, 0, 20, 20, 1);
    add(90, 0, 20, 20, 4, XBaseObject::C_noObjectID); // no view
    makeDisplay();

    juce::StringArray boxes;
    for (auto* child : display->XgetChildren())
        boxes.add(dynamic_cast<XGUISizableComponent*>(child)->getBounds().toString());
    // Order 0 is the box at x 30, order 1 the one at x 60 and order 3 the one at x 0. Order 2 is
    // missing, which costs one log line but does not stop the later views.
    EXPECT_EQ(boxes, juce::StringArray({ "30 0 20 20", "60 0 20 20", "0 0 20 20" }));
    EXPECT_EQ(log.count("No child of display order 2"), 1);
    page.name = "Home";
    EXPECT_EQ(display->XgetDisplayName(), "Home");
    // A display without a container still answers, with a fixed name.
    EXPECT_EQ(XSelectableDisplay(nullptr).XgetDisplayName(), "No Name");
}

TEST_F(XSelectableDisplayTest, SwipeModeTurnsPressAndReleaseIntoSwipesOnly)
{
    // The box covers the press point, so an ordinary press there would have something to select.
    add(0, 0, 400, 400);
    makeDisplay();
    display->swipeMode = true;
    struct Case { float dx, dy; const char* swipe; };
    // 49 on both axes is too short, while 50 on one axis is enough. In the second case the longer
    // horizontal way decides over the 10 upwards; the third has equal distances and pins how a tie
    // is settled.
    const Case cases[] = { { 49, 49, "" }, { 50, -10, "swipe 3" }, { -60, 60, "swipe 1" }, { 0, -80, "swipe 0" } };
    for (const auto& c : cases)
    {
        owner.events.clear();
        pressAndRelease({ 200, 200 }, c.dx, c.dy);
        // The whole list is compared, so the empty text also proves that no selection request was
        // sent.
        EXPECT_EQ(owner.events.joinIntoString("|"), c.swipe) << c.dx << "," << c.dy;
        EXPECT_FALSE(display->XgetRubberBand().isShowing());
        EXPECT_TRUE(display->XgetComponentSelection().isEmpty());
    }
}

TEST_F(XSelectableDisplayTest, RubberBandDownSelectsEnclosedUpAlsoOverlapped)
{
    add(100, 100, 50, 50); // wholly inside the band
    add(150, 130, 50, 50); // overlapped by it
    add(400, 400, 50, 50); // away
    makeDisplay();
    struct Case { juce::Point<float> press; float dx, dy; const char* selected; };
    // The first two cases span the same square, 90 to 170 on both axes. It encloses the first box
    // (100 to 150) and only cuts the second (150 to 200 by 130 to 180), so the direction alone
    // makes the difference. The third band covers y 90 to 99 and ends above the first box.
    const Case cases[] = {
        { { 90, 90 }, 80, 80, "100 100 50 50" },
        { { 90, 170 }, 80, -80, "100 100 50 50|150 130 50 50" },
        { { 90, 90 }, 100, 9, "" },
    };
    for (const auto& c : cases)
    {
        // The far box is selected beforehand so that each case, even the one that catches nothing,
        // shows that the release replaces the old selection. The events are cleared afterwards to
        // leave only those of the release.
        display->XguiComponentMultipleSelectRequestHandler(display->XgetChildren()[2]); // cleared by the release
        owner.events.clear();
        pressAndRelease(c.press, c.dx, c.dy);
        EXPECT_EQ(selectedBoxes().joinIntoString("|"), c.selected) << c.dx << "," << c.dy;
        EXPECT_EQ(owner.events, juce::StringArray({ "selected" }));
        for (auto* child : display->XgetChildren())
        {
            // The selection is kept twice, as a flag in each view and as the display's list, and
            // the two must agree.
            auto* view = dynamic_cast<XGUISizableComponent*>(child);
            EXPECT_EQ(view->XgetSelectState(), display->XgetComponentSelection().contains(view));
        }
    }
}

TEST_F(XSelectableDisplayTest, CtrlWheelStepsZoom)
{
    makeDisplay();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.2f;
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    display->mouseWheelMove(XmakeMouseEvent(*display, ctrl), wheel);
    display->mouseWheelMove(XmakeMouseEvent(*display, juce::ModifierKeys()), wheel); // to the parent
    wheel.isInertial = true;
    display->mouseWheelMove(XmakeMouseEvent(*display, ctrl), wheel); // ignored
    // Three wheel moves leave one entry: the delta of 0.2 with Ctrl became a step of 0.01, and
    // neither the move without Ctrl nor the inertial one reached the owner.
    EXPECT_EQ(owner.events, juce::StringArray({ "zoom 0.01" }));
}

TEST_F(XSelectableDisplayTest, ViewsFollowTheModelAndUndoneDeletionsComeBackSelected)
{
    auto* first = add(0, 0, 20, 20);
    auto* second = add(30, 0, 20, 20);
    auto* third = add(60, 0, 20, 20);
    makeDisplay();
    ASSERT_EQ(display->XgetChildren().size(), 3);

    // A removed model child takes its selected view with it.
    display->XguiComponentSingleSelectRequestHandler(viewOf(third));
    ASSERT_EQ(display->XgetComponentSelection().size(), 1);
    page.XremoveChild(third);
    EXPECT_EQ(display->XgetChildren().size(), 2);
    EXPECT_TRUE(display->XgetComponentSelection().isEmpty());

    // Two children deleted in one group and undone come back selected, exactly those two.
    display->XguiComponentSingleSelectRequestHandler(viewOf(first));
    // The IDs are read before the removal, because the restored children are matched by ID and the
    // old pointers are not used again.
    const unsigned short idFirst = first->componentID, idSecond = second->componentID;
    page.XpushUndoBufferStart();
    // While the hold is on, both removals join one undo group, so the single undo below brings
    // back both children. It must be released before the undo.
    page.groupHold = true;
    page.XremoveChild(first);
    page.XremoveChild(second);
    page.groupHold = false;
    EXPECT_TRUE(display->XgetChildren().isEmpty());
    page.XperformUndoAction();
    ASSERT_EQ(display->XgetChildren().size(), 2);
    juce::Array<unsigned short> selectedIDs;
    for (auto* view : display->XgetComponentSelection())
        selectedIDs.add(static_cast<XBaseObject*>(view)->componentID);
    // Sorted because the order in which the restored views are selected does not matter here.
    selectedIDs.sort();
    EXPECT_EQ(selectedIDs, (juce::Array<unsigned short> { juce::jmin(idFirst, idSecond), juce::jmax(idFirst, idSecond) }));

    // A view added later sees the display's mode; a moved model moves its view.
    display->XsetGUIContainerMode(XGUI_CONTROL_MODE);
    auto* late = add(200, 200, 30, 30);
    ASSERT_NE(viewOf(late), nullptr);
    EXPECT_EQ(viewOf(late)->XgetGUIOperatingMode(), XGUI_CONTROL_MODE);
    late->x = 250;
    // Setting x alone tells nobody. This message is delivered asynchronously, so the view moves
    // only once the message loop runs, hence the bounded wait.
    late->sendChangeMessage();
    EXPECT_TRUE(XwaitForMessages([&] { return viewOf(late)->getX() == 250; }));

    // Clearing a page being discarded empties the model and the display.
    display->XclearAllComponents();
    // The page loses its children as well, so the model pointers held by this test must not be
    // used after the clear.
    EXPECT_TRUE(display->XgetChildren().isEmpty());
    EXPECT_TRUE(page.XgetChildren().isEmpty());
}

TEST_F(XSelectableDisplayTest, PresetRequestsReachTheOwnersEvenWithNothingSelected)
{
    makeDisplay();
    display->XguiComponentCopyValueToPresetRequestHandler(3);
    display->XguiComponentRemovePresetRequestHandler(200);
    EXPECT_EQ(owner.events, juce::StringArray({ "preset 3", "preset 200" }));
}

namespace
{
/** A DSP module of a real definition: parameters 7, 8 and 10 hold current values 11, 22 and 33
    (key 0x00FF00pp, one per module), parameter 9 holds none and parameter 10 takes no presets. */
struct XPresetModule : XPlainCompilableModule
{
    XPresetModule()
    {
        auto element = XtestParseXML(juce::String(
            "<DEFINITION ID=\"7\" NAME=\"Gain\"><DSP_PARAMETER ID=\"7\" NAME=\"gain\" DUPLICATE_POLICY=\"MODULE\"/>"
            "<DSP_PARAMETER ID=\"8\" NAME=\"mute\" DUPLICATE_POLICY=\"MODULE\"/>"
            "<DSP_PARAMETER ID=\"9\" NAME=\"meter\" DUPLICATE_POLICY=\"MODULE\" NON_CURRENT_VALUE_PARAM=\"TRUE\"/>"
            "<DSP_PARAMETER ID=\"10\" NAME=\"lock\" DUPLICATE_POLICY=\"MODULE\" NO_PRESET=\"TRUE\"/></DEFINITION>"));
        EXPECT_EQ(dsp.XloadXML(element.get()), 7u);
        XobjectInitialize();
        definition = &dsp; // initialisation looks the definition up by object ID
        // The list is built from the definition, so this follows the assignment above and comes
        // before the values are set. Parameter 9 is marked as having no current value and is left
        // out of the loop.
        xreGenerateCurrentValueList(false, false, 0);
        for (int parameter : { 7, 8, 10 })
        {
            juce::var value(parameter == 7 ? 11 : parameter == 8 ? 22 : 33);
            EXPECT_TRUE(XsetCurrentValue(C_key(parameter), value));
        }
    }
    // Parameter 7 gives 0x00FF0007; contents masks with 0xFF to get the 7 back.
    static unsigned int C_key(int parameter) { return 0x00FF0000u | (unsigned int) parameter; }

    /** The preset's keys and values, sorted ("7=11 8=22"); "none" for an empty slot. */
    juce::String contents(unsigned short id) const
    {
        // The extra preset has a pointer of its own outside the array, so its ID must never be
        // used as an index. Callers pass no ID above 200.
        const XModulePreset* preset = id == C_extraPresetID ? extraPreset.get() : presets[id].get();
        if (preset == nullptr)
            return "none";
        auto keys = preset->XgetKeys();
        keys.sort();
        juce::StringArray items;
        for (auto key : keys)
            items.add(juce::String(key & 0xFF) + "=" + preset->XfindValue(key)->XgetValue().toString());
        return items.joinIntoString(" ");
    }

    XDSPModuleDefinition dsp;
};

/** The fixture's page and display with control widgets bound offline to a module. */
class XSelectableDisplayPresetTest : public XSelectableDisplayTest
{
protected:
    /** A widget of the page bound to the parameters, its definition cached from the first. */
    XControlBaseComponent* addControl(std::initializer_list<int> parameters)
    {
        auto widget = control_test::makeWidget();
        widget->dataMode = DORMEK_DATA_OFFLINE;
        for (int parameter : parameters)
        {
            auto id = std::make_unique<XDSPDormekParameterID>();
            id->XsetModuleDefinitionName("Gain");
            id->XsetDSPChannelID(0xFF);
            id->XsetDSPParamID((unsigned char) parameter);
            control_test::bind(*widget, std::move(id));
        }
        // The list must not be empty, and its order counts: { 7, 9 } caches the definition of
        // parameter 7.
        widget->cachedParameterDefinition = module.dsp.XgetParameter(*parameters.begin());
        widget->xattachOfflineDSPModule(&module);
        widget->guiObjectID = C_viewID;
        page.XaddChild(widget.get());
        return widget.release();
    }

    void select(const std::vector<XComponent*>& models)
    {
        // Starts from an empty selection, since the requests below only add to it. The display
        // must exist by now, with a view for each model.
        display->xdeSelectAll();
        for (auto* model : models)
            display->XguiComponentMultipleSelectRequestHandler(display->XgetChildComponent(model->componentID));
    }

    XPresetModule module;
};
} // namespace

TEST_F(XSelectableDisplayPresetTest, ControlValuesGoIntoTheirModulesPresetsAndSlot200AsIntoTheOthers)
{
    XTestLogCapture log;
    auto* gain = addControl({ 7, 9 }); // 9 holds no current value: skipped
    auto* mute = addControl({ 8 });
    auto* lock = addControl({ 10 }); // takes no presets
    auto* plain = add(200, 0, 20, 20);
    makeDisplay();
    select({ gain, mute, lock, plain });
    module.xcreateEmptyPreset(199);
    // Key 0x63 is 99 and belongs to no control, so it shows whether copying adds to an existing
    // preset or replaces it.
    juce::var held(1);
    module.presets[199]->XsetValue(0x00FF0063, held);

    struct Case
    {
        unsigned short presetID;
        const char* contents;
    };
    // Slot 0 starts empty and is created by the copy, 199 keeps its 99=1, and 200 goes to the
    // extra preset. 201 stores nothing, yet the owner is still told; only gain and mute log a
    // refusal, as the other two have nothing to store.
    const Case cases[] = { { 0, "7=11 8=22" }, { 199, "7=11 8=22 99=1" }, { 200, "7=11 8=22" }, { 201, "" } };
    for (const auto& c : cases)
    {
        owner.events.clear();
        display->XguiComponentCopyValueToPresetRequestHandler(c.presetID);
        if (c.presetID <= 200)
            EXPECT_EQ(module.contents(c.presetID), juce::String(c.contents)) << c.presetID;
        EXPECT_EQ(owner.events, juce::StringArray({ "preset " + juce::String(c.presetID) }));
    }
    int filled = 0;
    for (auto& slot : module.presets)
        filled += slot != nullptr ? 1 : 0;
    // Slots 0 and 199 only: the extra preset lies outside this array, and 201 created nothing.
    EXPECT_EQ(filled, 2);
    // Beyond slot 200 each control is refused with a line.
    EXPECT_EQ(log.count("XCompilableComponent::xobtainPreset: Invalid Preset ID:201"), 2);
}

TEST_F(XSelectableDisplayPresetTest, RemovingTakesTheSelectedControlsKeysOutOfSlots0To199AndLeavesSlot200)
{
    auto* gain = addControl({ 7, 9 });
    auto* mute = addControl({ 8 });
    auto* lock = addControl({ 10 });
    makeDisplay();
    select({ gain, mute });
    for (unsigned short id : { 5, 200 })
        display->XguiComponentCopyValueToPresetRequestHandler(id);
    juce::var locked(33);
    // Written directly, because copying skips a parameter that takes no presets.
    module.presets[5]->XsetValue((int) XPresetModule::C_key(10), locked);
    ASSERT_EQ(module.contents(5), "7=11 8=22 10=33");

    struct Case
    {
        std::vector<XComponent*> selection;
        unsigned short presetID;
        const char* slot5;
        const char* slot200;
    };
    // The cases build on each other. The first takes 7 and 10 out of slot 5, the next two change
    // nothing, and the last removes the remaining 8, so their order must stay.
    const Case cases[] = {
        { { gain, lock }, 5, "8=22", "7=11 8=22" }, // the no-preset mark does not matter here
        { { gain, mute }, 200, "8=22", "7=11 8=22" },
        { { mute }, 250, "8=22", "7=11 8=22" },
        { { mute }, 5, "none", "7=11 8=22" }, // a preset left empty is deleted
    };
    for (const auto& c : cases)
    {
        select(c.selection);
        owner.events.clear();
        display->XguiComponentRemovePresetRequestHandler(c.presetID);
        EXPECT_EQ(module.contents(5), juce::String(c.slot5)) << c.presetID;
        EXPECT_EQ(module.contents(200), juce::String(c.slot200)) << c.presetID;
        EXPECT_EQ(owner.events, juce::StringArray({ "preset " + juce::String(c.presetID) }));
    }
    // Removing a key from a preset leaves the module's current value alone.
    juce::var value;
    ASSERT_TRUE(module.XgetCurrentValue(XPresetModule::C_key(7), value));
    EXPECT_EQ(value, juce::var(11));
}

TEST_F(XSelectableDisplayPresetTest, OnlyOfflineDSPAndDalmiranteControlsWithAModuleTakePart)
{
    auto* gain = addControl({ 7 });
    makeDisplay();
    select({ gain });
    struct Case
    {
        const char* name;
        std::function<void(XControlBaseComponent&)> change;
        bool stored;
    };
    const Case cases[] = {
        { "DSP", [](XControlBaseComponent&) {}, true },
        { "Dalmirante", [](XControlBaseComponent& w) { w.controlKind = DORMEK_CONTROL_DALMIRANTE; }, true },
        { "generic", [](XControlBaseComponent& w) { w.controlKind = DORMEK_CONTROL_GENERIC; }, false },
        { "online", [](XControlBaseComponent& w) { w.dataMode = DORMEK_DATA_ONLINE; }, false },
        { "detached", [](XControlBaseComponent& w) { w.xdetachOfflineDSPModule(); }, false },
        { "no definition", [](XControlBaseComponent& w) { w.cachedParameterDefinition = nullptr; }, false },
    };
    for (const auto& c : cases)
    {
        // One widget serves all cases, so whatever an earlier case changed is put back first. Slot
        // 3 is emptied too, or a value stored by an earlier case would pass for this one's.
        gain->controlKind = DORMEK_CONTROL_DSP;
        gain->dataMode = DORMEK_DATA_OFFLINE;
        gain->cachedParameterDefinition = module.dsp.XgetParameter(7);
        gain->xattachOfflineDSPModule(&module);
        module.presets[3].reset();
        c.change(*gain);
        display->XguiComponentCopyValueToPresetRequestHandler(3);
        EXPECT_EQ(module.contents(3), juce::String(c.stored ? "7=11" : "none")) << c.name;
    }
}
