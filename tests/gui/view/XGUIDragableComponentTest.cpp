/*
 * Checks how a draggable view divides mouse events between its own control logic and the editing
 * requests it sends to listeners, and how a component drag starts and ends. The first test gives a
 * fresh view one event per table row and compares two logs: the words kept by the test view and
 * the requests kept by a listener. The second follows drags through static members of
 * XGUIDragableComponent, so its steps depend on their order, and it has to finish with no drag in
 * progress.
 */
#include <gtest/gtest.h>
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "gui/view/XGUIDragableComponent.h"

namespace
{
/** A draggable view that records what reaches its control logic. */
struct XTestDragableView : XGUIDragableComponent
{
    explicit XTestDragableView(XComponent* model) : XGUIDragableComponent(model) { XobjectInitialize(); }
    void xcontrolMouseDown(const juce::MouseEvent&) override { control.add("down"); }
    void xcontrolMouseUp(const juce::MouseEvent&) override { control.add("up"); }
    void xcontrolMouseDoubleClick(const juce::MouseEvent&) override { control.add("double"); }
    void xcontrolMosueDrag(const juce::MouseEvent&) override { control.add("drag"); }
    // Shares the array with the control events, so reaching it would show in the control column.
    // No row expects it: the Ctrl double click ends as the listener request "double" instead.
    void xeditMouseDoubleClick(const juce::MouseEvent&) override { control.add("editDouble"); }
    juce::StringArray control;
};

enum Event { Down, Up, Double, Drag };
const auto C_left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
const auto C_right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
const auto C_ctrlLeft = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
} // namespace

TEST(XGUIDragableComponentTest, EventsGoToTheControlOrToEditingByModeSelectionAndKeys)
{
    // Both text columns hold log entries joined with "|". An empty string means that side must
    // receive nothing, so a row also checks the side that is passed over.
    struct Case { DormekGUIOperatingMode mode; bool selected; juce::ModifierKeys mods; Event event;
                  const char* control; const char* requests; };
    const Case cases[] = {
        { XGUI_CONTROL_MODE, false, C_right, Down, "down", "focus" },   // unselected: the control
        { XGUI_CONTROL_MODE, true, C_right, Down, "", "single" },       // selected: the edit press
        { XGUI_CONTROL_MODE, true, C_right, Up, "", "single" },         // its release too
        { XGUI_CONTROL_MODE, false, C_left, Up, "up", "" },
        { XGUI_CONTROL_MODE, false, C_ctrlLeft, Down, "", "toggle|start" },
        { XGUI_CONTROL_MODE, false, C_ctrlLeft, Up, "", "end" },
        { XGUI_CONTROL_MODE, false, C_ctrlLeft, Double, "", "double" },
        { XGUI_CONTROL_MODE, false, C_left, Double, "double", "" },
        { XGUI_CONTROL_MODE, false, C_left, Drag, "drag", "" },
        { XGUI_EDIT_MODE, false, C_left, Down, "", "single|start" },
        { XGUI_EDIT_MODE, false, C_left, Drag, "", "drag 12 -3 0 0" },
        { XGUI_EDIT_MODE, false, C_left, Up, "", "end" },
    };
    auto model = XmakeSizableModel(0, 0, 100, 100);
    for (const auto& c : cases)
    {
        XTestDragableView view(model.get());
        view.XsetGUIOperatingMode(c.mode, true);
        view.XsetSelectState(c.selected);
        XRequestRecorder recorder;
        // The listener joins after mode and selection are set, so its log holds only what the
        // event itself causes.
        view.listeners.add(&recorder);
        // The pointer goes from (10, 10) to (22.4, 6.6). The offsets are 12.4 and -3.4, which the
        // drag row expects as the whole numbers 12 and -3.
        const auto e = XmakeMouseEvent(view, c.mods, { 10.0f, 10.0f }, { 22.4f, 6.6f });
        switch (c.event)
        {
            case Down: view.mouseDown(e); break;
            case Up: view.mouseUp(e); break;
            case Double: view.mouseDoubleClick(e); break;
            case Drag: view.mouseDrag(e); break;
        }
        // c refers into the array, so &c - cases is the row's index and tells which row failed.
        EXPECT_EQ(view.control.joinIntoString("|"), c.control) << &c - cases;
        EXPECT_EQ(recorder.requests.joinIntoString("|"), c.requests) << &c - cases;
    }
}

TEST(XGUIDragableComponentTest, OneComponentDragAtATimeCarryingTheSelection)
{
    auto model = XmakeSizableModel(0, 0, 100, 100);
    XTestDragableView view(model.get()), other(model.get());
    XGUISizableComponent plain(model.get()); // selected but not draggable: not carried
    view.XsetGUIOperatingMode(XGUI_CONTROL_MODE, true);
    XRequestRecorder recorder;
    recorder.selectedToList = { &other, &plain };
    view.listeners.add(&recorder);

    // Ctrl with the left button starts a component drag even in control mode, where a plain left
    // drag goes to the control.
    view.mouseDrag(XmakeMouseEvent(view, C_ctrlLeft, {}, { 30.0f, 0.0f }));
    EXPECT_TRUE(XGUIDragableComponent::C_draggingComponent);
    EXPECT_EQ(XGUIDragableComponent::C_draggingComponents,
              (juce::Array<XGUIDragableComponent*> { &view, &other }));
    view.xstartDraggingComponent(); // in progress: nothing
    EXPECT_EQ(recorder.requests, juce::StringArray({ "listSelected" }));

    // A select thumb's action 4 does nothing; its release (0) ends the drag.
    view.XperformControlThumbAction((DormekControlSelectThumbAction) 4, XmakeMouseEvent(view, C_left));
    EXPECT_TRUE(XGUIDragableComponent::C_draggingComponent);
    view.XperformControlThumbAction(XCONTROL_THUMB_RELEASE, XmakeMouseEvent(view, juce::ModifierKeys()));
    EXPECT_FALSE(XGUIDragableComponent::C_draggingComponent);
    view.xstartDraggingComponent();
    EXPECT_EQ(recorder.requests.size(), 2);
    // The drag was begun through view, yet a release on other ends it, because the flag is static.
    // This also leaves the flag clear for the next test in the process.
    other.mouseUp(XmakeMouseEvent(other, juce::ModifierKeys()));
    EXPECT_FALSE(XGUIDragableComponent::C_draggingComponent);
}
