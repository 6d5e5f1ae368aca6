/*
 * Checks a label view off screen against a real item. One test sets the item's fields and compares
 * the inner juce::Label with them; the other opens the in-place editor through the editing handle,
 * ends it with a key and reads what reached the item from a subclass that logs property updates.
 * The steps of that second test share one item and one view, so each relies on the text and log
 * left by the step before.
 */
#include <gtest/gtest.h>
#include "tests/gui/view/XGUIDrawingTestSupport.h"
#include "gui/view/XGUIDrawingLabelComponent.h"
#include "model/component/XDrawingLabelComponent.h"

namespace
{
/** A real label item that counts the edits reaching it. */
struct XCountingLabel : XDrawingLabelComponent
{
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override
    {
        // Logged before the base class runs, so an update it refuses still counts.
        edits.add(juce::String(id) + "=" + value.toString());
        return XDrawingLabelComponent::XupdatePropertyAttributes(id, value);
    }
    juce::StringArray edits;
};

/** Opens the editor by a double click on the editing handle, types text and ends with key. */
void edit(XGUIDrawingLabelComponent& view, const juce::String& text, const juce::KeyPress& key)
{
    // An ASSERT in this helper leaves only the helper; the calling test carries on.
    auto* handle = view.XgetEditingThumb();
    ASSERT_NE(handle, nullptr);
    handle->mouseDoubleClick(XmakeMouseEvent(*handle, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
    auto* editor = view.XgetLabel()->getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    // JUCE puts the last child in front, so the label must be last while its editor is open.
    EXPECT_EQ(view.getChildComponent(view.getNumChildComponents() - 1), view.XgetLabel());
    editor->setText(text, false); // no change report: off screen the label has no focus to lose
    editor->keyPressed(key);
    ASSERT_TRUE(XwaitForMessages([&] { return view.XgetLabel()->getCurrentTextEditor() == nullptr; }));
    // Closed: the label is behind the editing handle again.
    EXPECT_EQ(view.getChildComponent(view.getNumChildComponents() - 1), handle);
}
} // namespace

TEST(XGUIDrawingLabelComponentTest, ShowsTheItemsTextFontAndColoursInsetOnlyForAVisibleFrame)
{
    // A visible border takes 2 pixels off each side, 120 x 30 becoming 116 x 26; both transparent
    // colours count as no frame. Font sizes of 0 and below end at JUCE's smallest height, 0.1.
    struct Case { const char* border; int fontSize; juce::Rectangle<int> label; float height; };
    const Case cases[] = {
        { "transparentblack", 20, { 0, 0, 120, 30 }, 20.0f },
        { "transparentwhite", 0, { 0, 0, 120, 30 }, 0.1f },
        { "red", -5, { 2, 2, 116, 26 }, 0.1f },
    };
    for (const auto& c : cases)
    {
        auto item = XmakeDrawingItem<XDrawingLabelComponent>(5, 5, 120, 30);
        item->labelText = "Hall";
        item->dynamicLabelText = "not shown";
        item->borderColour = c.border;
        item->textColour = "yellow";
        item->componentColour = "blue";
        item->fontSize = c.fontSize;
        auto view = XmakeDrawingView<XGUIDrawingLabelComponent>(item.get(), XGUI_CONTROL_MODE, false);
        auto* label = view->XgetLabel();
        EXPECT_EQ(label->getText(), "Hall");
        EXPECT_EQ(label->getBounds(), c.label) << c.border;
        EXPECT_FLOAT_EQ(label->getFont().getHeight(), c.height) << c.fontSize;
        EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colours::yellow);
        EXPECT_EQ(label->findColour(juce::Label::backgroundColourId), juce::Colours::blue);
        EXPECT_EQ(label->getJustificationType(), juce::Justification::centred);
    }
}

TEST(XGUIDrawingLabelComponentTest, InPlaceEditCommitsThroughTheLabelTextRowOnlyOnReturn)
{
    auto item = std::make_unique<XCountingLabel>();
    item->XobjectInitialize();
    item->labelText = "Hall";
    auto view = XmakeDrawingView<XGUIDrawingLabelComponent>(item.get(), XGUI_EDIT_MODE);

    // Escape goes first with the same text as Return below, so the key alone decides whether an
    // edit is logged.
    edit(*view, "Hall B", juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(item->edits.isEmpty());
    EXPECT_EQ(item->labelText, "Hall");

    edit(*view, "Hall B", juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(item->edits, juce::StringArray({ "33=Hall B" }));
    EXPECT_EQ(item->labelText, "Hall B");

    // Reading the model again shows its text and is no edit.
    item->labelText = "Hall C";
    // The assignment above bypasses the logging override, so a second entry could come only from
    // the view writing its text back.
    view->XobtainDataFromModel();
    EXPECT_EQ(view->XgetLabel()->getText(), "Hall C");
    EXPECT_EQ(item->edits.size(), 1);

    // In control mode a double click opens nothing.
    view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
    // Called on the view directly, so the result does not depend on the handle passing the click
    // on.
    view->XperformControlThumbAction(XCONTROL_THUMB_DOUBLE_CLICK,
                                     XmakeMouseEvent(*view, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ(view->XgetLabel()->getCurrentTextEditor(), nullptr);
}
