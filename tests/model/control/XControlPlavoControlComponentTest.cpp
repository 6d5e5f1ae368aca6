// The wall-controller control: its attributes written and read back, the option texts of a
// generic-protocol list and their display texts, and the rows and refused edits of the property
// sheet (label limit, list size, a step of 0 or less).
#include <gtest/gtest.h>

#include "ids/XDSP3rdPartyParameterID.h"
#include "model/control/XControlPlavoControlComponent.h"
#include "object/XParameterDefinition.h"
#include "object/XPropertyDataList.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/model/control/XWidgetPageTestSupport.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
constexpr DormekObjectID C_plavoID = 113003;

std::unique_ptr<XControlPlavoControlComponent> makePlavo()
{
    return widget_test::make<XControlPlavoControlComponent>(C_plavoID);
}

/** A generic-protocol control over min..max in steps of step with the options. */
std::unique_ptr<XControlPlavoControlComponent> genericList(int min, int max, int step, const char* options)
{
    auto control = makePlavo();
    control->controlKind = DORMEK_CONTROL_GENERIC;
    control->minValue = min;
    control->maxValue = max;
    control->stepValue = step;
    juce::String text(options);
    control->XsetGenericControlOptionStringList(text);
    return control;
}

bool hasRow(XPropertyDataList& list, int id)
{
    return list.rows[id].present;
}
} // namespace

TEST(PlavoControlWidget, WritesOnlyWhatIsSetAndReadsItBackByteForByte)
{
    XTestAppFolder folder;
    auto control = makePlavo();
    ASSERT_NE(control, nullptr);
    const juce::String fresh = widget_test::attributes(*control, folder.file("a.xml"));
    for (const char* name : { "CONTROLLER_ID", "PLAVO_LABEL", "REVERSE", "ACTION_TYPE", "TOGGLE_ON_TEXT", "ADVANCE",
                              "LABEL_IMAGE", "IMAGE", "IMAGE_DATA", "SLIDER_TIMEOUT", "OPT_STR" })
        EXPECT_FALSE(fresh.contains(juce::String(" ") + name + "=")) << name;

    control->controllerID = 7;
    control->label = "A<b";
    control->reverse = 1;
    control->actionType = 1;
    control->toggleOnText = "On";
    control->toggleOffText = "Off";
    control->advance = true;
    control->labelImage = true;
    control->imageName = "l.png";
    control->imageData.append("\x89PNG", 4);
    control->sliderTimeout = -1;
    juce::String options("Low,'a,b',&");
    control->XsetGenericControlOptionStringList(options);
    const juce::String written = widget_test::attributes(*control, folder.file("a.xml"));
    EXPECT_EQ(written, fresh + " CONTROLLER_ID=\"7\" PLAVO_LABEL=\"A&lt;b\" REVERSE=\"1\" ACTION_TYPE=\"1\""
                                " TOGGLE_ON_TEXT=\"On\" TOGGLE_OFF_TEXT=\"Off\" ADVANCE=\"TRUE\" LABEL_IMAGE=\"TRUE\""
                                " IMAGE=\"l.png\" IMAGE_DATA=\"" + control->imageData.toBase64Encoding()
                                + "\" SLIDER_TIMEOUT=\"-1\" OPT_STR=\"Low,&apos;a,b&apos;,&amp;\"");

    auto back = widget_test::read<XControlPlavoControlComponent>(C_plavoID, "<COMPONENT " + written.trim() + "/>");
    EXPECT_EQ(widget_test::attributes(*back, folder.file("b.xml")), written);
    EXPECT_EQ(back->optionList, juce::StringArray({ "Low", "'a,b'", "&" }));
    EXPECT_EQ(back->imageData, control->imageData);

    // Only a reverse of exactly 1 is written; flags read "TRUE" only.
    back->reverse = 2;
    EXPECT_FALSE(widget_test::attributes(*back, folder.file("b.xml")).contains(" REVERSE="));
    auto lower = widget_test::read<XControlPlavoControlComponent>(
        C_plavoID, "<COMPONENT DEF_ID=\"113003\" ADVANCE=\"true\" LABEL_IMAGE=\"true\" CONTROLLER_ID=\"260\"/>");
    EXPECT_FALSE(lower->advance);
    EXPECT_FALSE(lower->labelImage);
    EXPECT_EQ((int) lower->controllerID, 4);
}

TEST(PlavoControlWidget, ActionKeysForceSendAndImageTextIsTakenOnlyInItsCheckedForm)
{
    struct Case { const char* attributes; bool forceSend; size_t imageBytes; };
    const Case cases[] = {
        { "ACTION_TYPE=\"2\" IMAGE_DATA=\"3.AAAA\"", true, 3 },
        { "ACTION_TYPE=\"3\"", false, 0 },
        { "IMAGE_DATA=\"2097153.AAAA\"", false, 0 },  // above the picture limit: refused
        { "IMAGE_DATA=\"AAAA\"", false, 0 },          // no count
    };
    for (const Case& c : cases)
    {
        auto control = widget_test::read<XControlPlavoControlComponent>(
            C_plavoID, juce::String("<COMPONENT DEF_ID=\"113003\" ") + c.attributes + "/>");
        EXPECT_EQ(control->forceSend, c.forceSend) << c.attributes;
        EXPECT_EQ(control->imageData.getSize(), c.imageBytes) << c.attributes;
    }
}

TEST(PlavoControlWidget, OptionTextsSplitAtCommasOutsideQuotes)
{
    struct Case { const char* text; juce::StringArray options; };
    const Case cases[] = {
        { "'a,b',c", { "'a,b'", "c" } },
        { "a,,b", { "a", "", "b" } },
        { "", {} },
    };
    auto control = makePlavo();
    for (const Case& c : cases)
    {
        juce::String text(c.text);
        control->modified = false;
        control->XsetGenericControlOptionStringList(text);
        EXPECT_EQ(control->optionList, c.options) << c.text;
        EXPECT_FALSE(control->modified);
    }
    juce::String name("label.png");
    control->XsetLabelImageFileName(name);
    EXPECT_EQ(control->imageName, "label.png");
}

TEST(PlavoControlWidget, GenericListShowsTheOptionOfTheStepAndFallsBackElsewhere)
{
    auto control = genericList(0, 2, 1, "Low,Mid,High");
    EXPECT_EQ(control->XgetParameterStringList(), juce::StringArray({ "Low", "Mid", "High" }));
    const juce::String fallback = control->XgetDSPDisplayStirngFromDisplayRawValue(3);
    EXPECT_EQ(control->XgetDSPDisplayStirngFromDisplayRawValue(1), "Mid");
    EXPECT_NE(fallback, "High");
    // A step of 0 or less never divides: the base's text for every value.
    for (int step : { 0, -1 })
    {
        auto zero = genericList(0, 2, step, "Low,Mid,High");
        EXPECT_EQ(zero->XgetDSPDisplayStirngFromDisplayRawValue(1), zero->XControlBaseComponent::XgetDSPDisplayStirngFromDisplayRawValue(1));
    }
    // The widest range does not overflow.
    auto wide = genericList(-2147483647, 2147483647, 2147483647, "a,b,c");
    EXPECT_EQ(wide->XgetDSPDisplayStirngFromDisplayRawValue(2147483647), "c");
    // Row 27 offers the option texts, but a choice is taken only with the values of a cached
    // definition: a generic-protocol control has none, so the choice is refused.
    control->actionType = 2;
    XPropertyDataList rows;
    control->XloadPropertyAttributes(rows, true, true);
    EXPECT_TRUE(hasRow(rows, 27));
    juce::var mid("Mid");
    const int before = control->targetValue;
    EXPECT_FALSE(control->XupdatePropertyAttributes(27, mid));
    EXPECT_EQ(control->targetValue, before);
    XParameterDefinition definition;
    definition.optionIDs = { 1, 2, 3 };
    control->cachedParameterDefinition = &definition;
    EXPECT_TRUE(control->XupdatePropertyAttributes(27, mid));
    EXPECT_EQ(control->targetValue, 1);
    control->cachedParameterDefinition = nullptr;
    // Other kinds use the base's texts.
    control->controlKind = DORMEK_CONTROL_DSP;
    EXPECT_TRUE(control->XgetParameterStringList().isEmpty());
}

TEST(PlavoControlWidget, RowsFollowTheActionType)
{
    struct Case { int type; std::vector<int> shown; std::vector<int> hidden; };
    const Case cases[] = {
        { 0, { 178, 183 }, { 23, 24, 25, 95, 179, 32, 78, 79, 26, 27 } },
        { 1, { 32, 78, 79 }, { 23, 24, 25, 95, 179, 26 } },
        { 2, { 26 }, { 23, 24, 25, 95, 32, 179 } },
        { 3, { 179, 23, 24, 25 }, { 95, 32, 26 } },
        { 5, { 32, 78, 79 }, { 23, 95, 179 } },
    };
    for (const Case& c : cases)
    {
        auto control = makePlavo();
        control->controlKind = DORMEK_CONTROL_3RD_PARTY;
        control->parameterList.add(new XDSP3rdPartyParameterID());
        control->actionType = c.type;
        XPropertyDataList list;
        control->XloadPropertyAttributes(list, true, true);
        for (int id : c.shown)
            EXPECT_TRUE(hasRow(list, id)) << c.type << " " << id;
        for (int id : c.hidden)
            EXPECT_FALSE(hasRow(list, id)) << c.type << " " << id;
        EXPECT_EQ((int) list.rows[178].value, c.type + 1);
    }
    auto slider = makePlavo();
    slider->actionType = 3;
    XPropertyDataList list;
    slider->XloadPropertyAttributes(list, true, false);
    EXPECT_EQ((int) list.rows[179].value, 99);
    EXPECT_TRUE(list.rows[179].readOnly);
    EXPECT_FALSE(hasRow(list, 178)); // no bound parameter
}

TEST(PlavoControlWidget, EditsOfTheLabelTypeAndTimeout)
{
    XRecordingMessageBoxPresenter boxes;
    auto control = makePlavo();
    control->minValue = 0;
    control->maxValue = 100;
    control->stepValue = 1;
    struct Edit { int row; juce::var value; bool taken; const char* warning; };
    const Edit edits[] = {
        { 33, "0123456789", true, nullptr },
        { 33, "0123456789A", false, "Number of characters in control object label is over display limit of : 10" },
        { 33, juce::String::fromUTF8("\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"), true, nullptr },
        { 33, "", false, "Control object label cannot be empty." },
        { 178, 1, false, nullptr },  // "None"
        { 178, 5, false, "Selection list has too many values. Max supported items : 64" },
        { 178, 3, true, nullptr },   // action key: the control action value becomes the minimum
        { 178, 3, false, nullptr },  // unchanged
        { 179, 99, true, nullptr },
        { 179, -1, true, nullptr },
        { 183, true, true, nullptr },
        { 212, 1, false, nullptr },
    };
    for (const Edit& e : edits)
    {
        boxes.boxes.clear();
        control->modified = false;
        juce::var value = e.value;
        EXPECT_EQ(control->XupdatePropertyAttributes(e.row, value), e.taken) << e.row << " " << e.value.toString();
        EXPECT_EQ(control->modified, e.taken) << e.row;
        ASSERT_EQ(boxes.boxes.size(), e.warning != nullptr ? 1u : 0u) << e.row << " " << e.value.toString();
        if (e.warning != nullptr)
            EXPECT_EQ(boxes.boxes[0].message, e.warning);
        if (e.row == 178 && e.taken)
            EXPECT_EQ(control->targetValue, 0);
    }
    EXPECT_EQ(control->label.length(), 10);
    EXPECT_EQ(control->sliderTimeout, -1);
    EXPECT_TRUE(control->advance);

    // Step 2 gives 50 entries: the list is taken, and the control action value is cleared.
    control->stepValue = 2;
    juce::var list(5);
    EXPECT_TRUE(control->XupdatePropertyAttributes(178, list));
    EXPECT_EQ(control->actionType, 4);
    EXPECT_EQ(control->targetValue, -1);
    EXPECT_FALSE(control->XupdatePropertyAttributes(178, list));
}

TEST(PlavoControlWidget, SelectionListRefusedForAStepOfZeroOrLessAndCountedIn64Bits)
{
    XRecordingMessageBoxPresenter boxes;
    struct Case { int min; int max; int step; bool taken; };
    const Case cases[] = {
        { 0, 100, 0, false },
        { 0, 100, -3, false },
        { 0, 64, 1, true },
        { 0, 65, 1, false },
        { -2147483647, 2147483647, 1, false },  // the range needs 33 bits
        { -2147483647, 2147483647, 2147483647, true },
    };
    for (const Case& c : cases)
    {
        auto control = genericList(c.min, c.max, c.step, "");
        juce::var value(5);
        boxes.boxes.clear();
        EXPECT_EQ(control->XupdatePropertyAttributes(178, value), c.taken) << c.max << " " << c.step;
        EXPECT_EQ(boxes.boxes.size(), c.taken ? 0u : 1u);
    }
}

TEST(PlavoControlWidget, CloneCopiesEveryFieldAndRefusesOtherClasses)
{
    auto control = genericList(0, 2, 1, "a,b");
    control->controllerID = 3;
    control->label = "L";
    control->actionType = 4;
    control->imageData.append("xy", 2);
    control->sliderTimeout = 8;
    auto copy = makePlavo();
    control->XobjectClone(copy.get(), true);
    EXPECT_EQ(copy->optionList, control->optionList);
    EXPECT_EQ(copy->imageData, control->imageData);
    EXPECT_EQ((int) copy->controllerID, 3);
    EXPECT_EQ(copy->actionType, 4);
    EXPECT_EQ(copy->sliderTimeout, 8);
    control->XobjectClone(control.get(), true);
    EXPECT_EQ(control->imageData.getSize(), 2u);
}
