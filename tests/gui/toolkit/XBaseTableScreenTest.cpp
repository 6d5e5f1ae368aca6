/*
 * Checks that table cells pass a user's change to their screen and keep it only if the screen
 * returns true, otherwise going back to the last accepted value. A recording screen stands at the
 * other end: it logs each request as text with row and column, and its accepted lists decide the
 * answer. Combo and button cells are driven in process, while text cells, the clickable label and
 * the text editor get real mouse and keyboard input through xdotool. Since input and some
 * notifications arrive as messages, the message loop has to run before a result is read.
 */
#include <gtest/gtest.h>
#include "gui/toolkit/XBaseTableScreen.h"
#include "gui/toolkit/XClickableLabel.h"
#include "tests/support/XTestWindow.h"

namespace
{
/** A screen that records every request and accepts only what is in the accepted lists. */
struct XRecordingScreen : XBaseTableScreen
{
    // The answer decides what the cell shows next: true makes the value the accepted one, false
    // brings the old one back. With nothing in acceptedTexts every text is refused.
    bool XupdateStringValue(int row, int column, juce::String& value) override
    {
        calls.add("text " + juce::String(row) + "," + juce::String(column) + " " + value);
        return acceptedTexts.contains(value);
    }
    bool XupdateComboBoxValue(int row, int column, int id) override
    {
        calls.add("combo " + juce::String(row) + "," + juce::String(column) + " " + juce::String(id));
        return acceptedIds.contains(id);
    }
    bool XperformAction(int row, int column, DormekTableAction action) override
    {
        calls.add("action " + juce::String(row) + "," + juce::String(column) + " " + juce::String((int) action));
        return true;
    }
    juce::StringArray calls, acceptedTexts;
    juce::Array<int> acceptedIds;
};

struct XClickRecorder : XClickableLabelListener
{
    void XclickableLabelMouseDown(const juce::MouseEvent&) override { clicks.add("down"); }
    void XclickableLabelMouseUp(const juce::MouseEvent&) override { clicks.add("up"); }
    juce::StringArray clicks;
};
} // namespace

TEST(XBaseTableScreen, ComboCellsNeverPassTheUnavailableItemAndUndoRefusedChoices)
{
    XRecordingScreen screen;
    screen.acceptedIds = { 3 };
    XComboBoxTableComponent cell(4, 5, &screen);
    // Parallel arrays: "" is dropped for its text and "skipped" for its ID 0, which leaves 2024,
    // 2025, N/A and 2026 with their own IDs.
    const juce::String texts[] = { "2024", "", "2025", "skipped", "N/A", "2026" };
    const int ids[] = { 1, 2, 3, 0, XComboBoxTableComponent::C_notAvailableID, 4 };
    cell.XsetOptions(texts, ids, 6);
    auto* box = dynamic_cast<juce::ComboBox*>(cell.XgetUIComponent());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getNumItems(), 4) << "entries with ID 0 or no text are left out";
    // Sets the accepted ID that a refused choice returns to, without needing the screen's consent:
    // 1 is not in acceptedIds.
    cell.XsetSelectedId(1);

    struct Step { int chosen; int shownAfter; const char* call; };
    // The order matters, as each step starts from the ID the one before left accepted: 4 falls
    // back to 1 only because 3 has not been accepted yet.
    const Step steps[] = {
        { XComboBoxTableComponent::C_notAvailableID, 1, nullptr }, // shown, never chosen
        { 1, 1, nullptr },                                          // the accepted item again: no call
        { 4, 1, "combo 4,5 4" },                                    // refused: back to 1
        { 3, 3, "combo 4,5 3" },                                    // accepted
    };
    for (const auto& s : steps)
    {
        screen.calls.clear();
        box->setSelectedId(s.chosen, juce::sendNotificationSync);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        EXPECT_EQ(box->getSelectedId(), s.shownAfter) << s.chosen;
        EXPECT_EQ(cell.XgetAcceptedId(), s.shownAfter) << s.chosen;
        EXPECT_EQ(screen.calls.joinIntoString("; "), s.call != nullptr ? s.call : "") << s.chosen;
    }

    // Without a screen every choice is accepted locally; a button cell sends its action.
    XComboBoxTableComponent alone(0, 1, nullptr);
    // The count of 3 ends the list at "2025", so the items are 1 and 3.
    alone.XsetOptions(texts, ids, 3);
    dynamic_cast<juce::ComboBox*>(alone.XgetUIComponent())->setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(alone.XgetAcceptedId(), 3);
    screen.calls.clear();
    XButtonTableComponent remove(2, 16, &screen, "Delete", XTABLE_ACTION_REMOVE_ROW);
    // triggerClick only posts the click, so the action reaches the screen while the loop below
    // runs.
    dynamic_cast<juce::Button*>(remove.XgetUIComponent())->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(screen.calls, juce::StringArray("action 2,16 0"));
}

TEST(XClickableLabel, ListenersAreHeldOnce)
{
    // The same listener twice and a null pointer must leave a count of one; a doubled entry would
    // report every click twice.
    XClickableLabel label;
    XClickRecorder recorder;
    label.XaddClickListener(&recorder);
    label.XaddClickListener(&recorder);
    label.XaddClickListener(nullptr);
    EXPECT_EQ(label.XgetClickListenerCount(), 1);
}

TEST(XToolkitWindowTest, TextCellsLabelsAndEditorsAnswerRealTypingAndClicks)
{
    DZ_RUN_AS_WINDOW_TEST();
    juce::Component window;
    window.setSize(400, 200);
    // Declared before the cell that holds a pointer to it, so it is destroyed after the cell.
    XRecordingScreen screen;
    screen.acceptedTexts = { "Morning", "Noon" };
    XTextEditorTableComponent cell(1, 2, &screen);
    cell.setBounds(10, 10, 200, 30);
    // "Evening" is not among the accepted texts; setting it from code makes it the text to return
    // to all the same.
    cell.XsetText("Evening");
    XClickableLabel label;
    label.setText("Label", juce::dontSendNotification);
    // No editing on a single click, editing on a double click; both halves are tried below.
    label.setEditable(false, true);
    label.setBounds(10, 60, 200, 30);
    XClickRecorder clicks;
    label.XaddClickListener(&clicks);
    XTextEditor editor;
    editor.setText("select me");
    editor.setBounds(10, 110, 200, 30);
    for (juce::Component* c : { (juce::Component*) &cell, (juce::Component*) &label, (juce::Component*) &editor })
        window.addAndMakeVisible(c);
    ASSERT_TRUE(XshowTestWindow(window, 300, 300));
    auto* field = dynamic_cast<juce::TextEditor*>(cell.XgetUIComponent());
    // Puts the pointer move and what follows into one xdotool command, aimed at the component's
    // centre on the screen.
    const auto at = [&](juce::Component& c, juce::StringArray then) {
        const auto p = c.getScreenBounds().getCentre();
        juce::StringArray words { "mousemove", juce::String(p.x), juce::String(p.y) };
        words.addArray(then);
        return words;
    };
    const auto run = [&](juce::StringArray words) { EXPECT_TRUE(Xxdotool(words)) << words.joinIntoString(" "); };
    const auto typeInCell = [&](const char* text, const char* key) {
        // Emptied first, so that a wait on calls can be met only by what is typed from here on.
        screen.calls.clear();
        run(at(cell, { "click", "1" }));
        run({ "key", "ctrl+a", "BackSpace" });
        run({ "type", text });
        run({ "key", key });
    };

    // Refused after Return: the old text comes back.
    typeInCell("Night", "Return");
    // The request is awaited before the text: the field showed "Evening" before the typing too, so
    // the text alone would not prove a refusal.
    EXPECT_TRUE(XwaitForWindowMessages([&] { return screen.calls.contains("text 1,2 Night"); }));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return field->getText() == "Evening"; })) << field->getText();
    // Accepted, then several edits and Escape: the last accepted text comes back.
    typeInCell("Morning", "Return");
    EXPECT_TRUE(XwaitForWindowMessages([&] { return cell.XgetAcceptedText() == "Morning"; }));
    // No click comes first: the field still has the focus after Return. Escape must pass over both
    // edits, back to "Morning" rather than "Morningxx" or "Evening".
    run({ "type", "xx" });
    run({ "key", "ctrl+a", "BackSpace" });
    run({ "type", "Dusk" });
    run({ "key", "Escape" });
    EXPECT_TRUE(XwaitForWindowMessages([&] { return field->getText() == "Morning"; })) << field->getText();

    // A single click on the label reaches its listeners and opens no editor; a double click edits.
    run(at(label, { "click", "1" }));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return clicks.clicks.size() == 2; }));
    EXPECT_EQ(clicks.clicks, juce::StringArray({ "down", "up" }));
    EXPECT_FALSE(label.isBeingEdited());
    // 80 ms between the clicks is short enough to count as a double click.
    run(at(label, { "click", "--repeat", "2", "--delay", "80", "1" }));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return label.isBeingEdited(); }));
    // true discards the editor's content, so the label keeps its text.
    label.hideEditor(true);

    // A click into the editor ends with all of it selected.
    run(at(editor, { "click", "1" }));
    // "select me" has 9 characters, so 0 to 9 is the whole text. The wait allows for a selection
    // that is complete only after the click has been handled.
    EXPECT_TRUE(XwaitForWindowMessages([&] { return editor.getHighlightedRegion() == juce::Range<int>(0, 9); }))
        << editor.getHighlightedRegion().getStart() << "-" << editor.getHighlightedRegion().getEnd();
    window.removeFromDesktop();
}
