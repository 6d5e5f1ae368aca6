// The fixed controls of the mini page and of the CAN page: their attributes written and read back,
// the button's mode row and the rows each kind shows, and what a clone carries across kinds.
#include <gtest/gtest.h>

#include "ids/XDSP3rdPartyParameterID.h"
#include "model/control/XControlCANControlComponent.h"
#include "model/control/XControlMiniControlComponent.h"
#include "object/XPropertyDataList.h"
#include "tests/model/control/XWidgetPageTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
constexpr DormekObjectID C_miniButtonID = 113000;
constexpr DormekObjectID C_miniDialID = 113001;
constexpr DormekObjectID C_canButtonID = 113004;
constexpr DormekObjectID C_canDialID = 113005;

std::vector<int> shownRows(XControlBaseComponent& widget)
{
    XPropertyDataList list;
    EXPECT_TRUE(widget.XloadPropertyAttributes(list, true, true));
    std::vector<int> ids;
    for (int id = 0; id < XPropertyDataList::C_propertyCount; ++id)
        if (list.rows[id].present)
            ids.push_back(id);
    return ids;
}

bool has(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

TEST(MiniAndCanWidgets, WriteOnlyWhatIsSetAndReadItBack)
{
    XTestAppFolder folder;
    auto button = widget_test::make<XControlMiniButtonComponent>(C_miniButtonID);
    auto dial = widget_test::make<XControlMiniDialComponent>(C_miniDialID);
    auto canButton = widget_test::make<XControlCANButtonComponent>(C_canButtonID);
    ASSERT_TRUE(button && dial && canButton && widget_test::make<XControlCANDialComponent>(C_canDialID));
    for (XControlBaseComponent* widget : std::initializer_list<XControlBaseComponent*>{ button.get(), dial.get(), canButton.get() })
    {
        const juce::String fresh = widget_test::attributes(*widget, folder.file("a.xml"));
        for (const char* name : { "CONTROLLER_ID=", "MINI_LABEL=", "REVERSE=", "AS_ACTION=", "CONTROL_ID=" })
            EXPECT_FALSE(fresh.contains(name)) << name;
        EXPECT_EQ(widget->width, 60);
        EXPECT_TRUE(widget->onlineState);
    }

    const juce::String fresh = widget_test::attributes(*button, folder.file("a.xml"));
    button->controllerID = 3;
    button->miniLabel = "Vol & 1";
    button->reverse = 1;
    button->actAsAction = true;
    const juce::String written = widget_test::attributes(*button, folder.file("a.xml"));
    // The button's own two names stand after two blanks.
    EXPECT_EQ(written, fresh + " CONTROLLER_ID=\"3\" MINI_LABEL=\"Vol &amp; 1\"  REVERSE=\"1\"  AS_ACTION=\"TRUE\"");
    auto back = widget_test::read<XControlMiniButtonComponent>(C_miniButtonID, "<COMPONENT " + written.trim() + "/>");
    EXPECT_EQ(widget_test::attributes(*back, folder.file("b.xml")), written);

    canButton->controlID = 9;
    EXPECT_TRUE(widget_test::attributes(*canButton, folder.file("c.xml")).endsWith(" CONTROL_ID=\"9\""));
}

TEST(MiniAndCanWidgets, NumbersKeepTheirLowEightBitsAndFlagsReadExactly)
{
    struct Case { const char* attributes; int controller; int reverse; bool action; };
    const Case cases[] = {
        { "CONTROLLER_ID=\"260\" REVERSE=\"TRUE\" AS_ACTION=\"true\"", 4, 0, false },
        { "CONTROLLER_ID=\"7\" REVERSE=\"257\" AS_ACTION=\"TRUE\"", 7, 1, true },
        { "", 0, 0, false },
    };
    for (const Case& c : cases)
    {
        auto button = widget_test::read<XControlMiniButtonComponent>(
            C_miniButtonID, juce::String("<COMPONENT DEF_ID=\"113000\" ") + c.attributes + "/>");
        EXPECT_EQ((int) button->controllerID, c.controller) << c.attributes;
        EXPECT_EQ((int) button->reverse, c.reverse) << c.attributes;
        EXPECT_EQ(button->actAsAction, c.action) << c.attributes;
    }
    auto can = widget_test::read<XControlCANDialComponent>(C_canDialID, "<COMPONENT DEF_ID=\"113005\" CONTROL_ID=\"300\"/>");
    EXPECT_EQ((int) can->controlID, 44);
    // A dial has no REVERSE of its own.
    auto dial = widget_test::read<XControlMiniDialComponent>(C_miniDialID, "<COMPONENT DEF_ID=\"113001\" REVERSE=\"1\"/>");
    EXPECT_EQ((int) dial->reverse, 0);
}

TEST(MiniAndCanWidgets, RowsOfEachKind)
{
    auto button = widget_test::make<XControlMiniButtonComponent>(C_miniButtonID);
    auto dial = widget_test::make<XControlMiniDialComponent>(C_miniDialID);
    auto can = widget_test::make<XControlCANButtonComponent>(C_canButtonID);
    auto ids = shownRows(*button);
    for (int id : { 33, 32, 28 })
        EXPECT_TRUE(has(ids, id)) << id;
    for (int id : { 23, 24, 25, 95, 26, 27 })
        EXPECT_FALSE(has(ids, id)) << id;
    button->actAsAction = true;
    EXPECT_TRUE(has(shownRows(*button), 26));

    ids = shownRows(*dial);
    EXPECT_TRUE(has(ids, 33));
    for (int id : { 23, 24, 25 })
        EXPECT_TRUE(has(ids, id)) << id;
    for (int id : { 95, 32, 28 })
        EXPECT_FALSE(has(ids, id)) << id;

    ids = shownRows(*can);
    EXPECT_FALSE(has(ids, 95));
    EXPECT_FALSE(has(ids, 33));
}

TEST(MiniAndCanWidgets, ButtonModeRowSetsTheActionValueAndRefusesTheCurrentMode)
{
    auto button = widget_test::make<XControlMiniButtonComponent>(C_miniButtonID);
    button->minValue = -20;
    struct Edit { int row; juce::var value; bool taken; bool action; int target; };
    const Edit edits[] = {
        { 28, XControlMiniButtonComponent::XgetToggleModeText(), false, false, -1 },
        { 28, XControlMiniButtonComponent::XgetActionModeText(), true, true, -20 },
        { 28, XControlMiniButtonComponent::XgetActionModeText(), false, true, -20 },
        { 28, "anything", true, false, -1 },
        { 32, true, true, false, -1 },
        { 33, "", true, false, -1 },
    };
    for (const Edit& e : edits)
    {
        button->modified = false;
        juce::var value = e.value;
        EXPECT_EQ(button->XupdatePropertyAttributes(e.row, value), e.taken) << e.row << " " << e.value.toString();
        EXPECT_EQ(button->modified, e.taken);
        EXPECT_EQ(button->actAsAction, e.action) << e.value.toString();
        EXPECT_EQ(button->targetValue, e.target) << e.value.toString();
    }
    EXPECT_EQ((int) button->reverse, 1);
    EXPECT_EQ(XControlMiniButtonComponent::XgetActionModeText(), "Act as action button");
}

TEST(MiniAndCanWidgets, CloneCarriesTheButtonModeOnlyBetweenButtons)
{
    XTestLogCapture log;
    auto button = widget_test::make<XControlMiniButtonComponent>(C_miniButtonID);
    button->controllerID = 5;
    button->miniLabel = "K";
    button->reverse = 1;
    button->actAsAction = true;
    auto other = widget_test::make<XControlMiniButtonComponent>(C_miniButtonID);
    auto dial = widget_test::make<XControlMiniDialComponent>(C_miniDialID);
    button->XobjectClone(other.get(), true);
    button->XobjectClone(dial.get(), true);
    EXPECT_TRUE(other->actAsAction);
    EXPECT_EQ(dial->miniLabel, "K");
    EXPECT_EQ((int) dial->controllerID, 5);
    EXPECT_EQ((int) dial->reverse, 1);

    auto can = widget_test::make<XControlCANButtonComponent>(C_canButtonID);
    button->XobjectClone(can.get(), true);
    EXPECT_EQ(log.count("XControlMiniControlComponent::XobjectClone: Invalid object type!"), 1);
    can->controlID = 6;
    auto canDial = widget_test::make<XControlCANDialComponent>(C_canDialID);
    can->XobjectClone(canDial.get(), true);
    EXPECT_EQ((int) canDial->controlID, 6);
    can->XobjectClone(button.get(), true);
    EXPECT_EQ(log.count("XControlCANControlComponent::XobjectClone: Invalid object type!"), 1);
}
