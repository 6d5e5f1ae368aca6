// The property rows of a widget: which rows each control kind shows with which read-only flag, and
// how edits of the range, the decimals, the unit and the Control List are applied or refused (with
// the warning box the user sees).
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/control/XControlProjectNames.h"
#include "object/XPropertyDataList.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"

using namespace control_test;

namespace
{
/** A design project with one device, "Amp", project ID 3. */
struct TestProject : XComponent, XControlProjectNames
{
    // Any other ID gives an empty name, so "Amp" in a row proves that the identity's project ID 3
    // was passed on.
    juce::String XgetProjectDeviceName(unsigned short id) override { return id == 3 ? "Amp" : ""; }
    juce::String XgetProjectDeviceModuleName(unsigned short, unsigned short module) override
    {
        return "Mixer" + juce::String(module);
    }
    juce::String XgetProjectDeviceModuleParamName(unsigned short, unsigned short, unsigned char) override
    {
        return "Gain";
    }
    // Differs from the "Mixer" name above, so the Control List text shows which of the two module
    // names it was built from.
    juce::String XgetDeviceDSPModuleName(unsigned short, unsigned short) override { return "MIX"; }
};

/** SUPER_USER for the length of a test. */
struct SuperUser
{
    // The setting is global to the process. The old value is saved before the body changes it, and
    // the destructor puts it back even when a failed ASSERT leaves the test early.
    explicit SuperUser(bool on) : before(XSystemSetting::C_Singleton.superUser)
    {
        XSystemSetting::C_Singleton.superUser = on;
    }
    ~SuperUser() { XSystemSetting::C_Singleton.superUser = before; }
    bool before;
};

// Clearing first keeps rows of an earlier load from passing as shown. The IDs come back in
// ascending order, and the list stays filled so that the caller can look at values and read-only
// flags.
std::vector<int> shownRows(XControlBaseComponent& widget, XPropertyDataList& list, bool first = true, bool second = true)
{
    list.XclearAll();
    EXPECT_TRUE(widget.XloadPropertyAttributes(list, first, second));
    std::vector<int> ids;
    for (int id = 0; id < XPropertyDataList::C_propertyCount; ++id)
        if (list.rows[id].present)
            ids.push_back(id);
    return ids;
}

bool has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The caller passes the new identity to a widget's parameter list. It has no text key yet, which
// the Lua rows depend on.
XDSPGenericParameterID* generic(unsigned short device)
{
    auto* id = new XDSPGenericParameterID();
    id->XsetDeviceProjectPermID(device);
    id->paramDescName = "Volume";
    id->deviceIP = "10.0.0.9";
    return id;
}

// gtest builds a new fixture for each test, so no project, row list or recorded box carries over
// from one test to the next.
class WidgetRows : public ::testing::Test
{
protected:
    // The parent is a plain pointer, so the project must outlive the widget: it is a fixture
    // member while the widgets are locals of the tests. A null container stands for a widget
    // outside any project.
    std::unique_ptr<XControlBaseComponent> widgetIn(TestProject* container, int kind)
    {
        auto widget = makeWidget();
        widget->controlKind = kind;
        widget->parent = container;
        return widget;
    }

    TestProject project;
    XPropertyDataList list;
    XRecordingMessageBoxPresenter boxes;
};
} // namespace

TEST_F(WidgetRows, SuperUserOnlyDecidesWhichGenericRowsShowAndWhetherTheyAreEditable)
{
    struct Case
    {
        bool super;
        bool connectionRows;
    } cases[] = { { false, false }, { true, true } };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.super);
        SuperUser setting(c.super);
        auto widget = widgetIn(&project, DORMEK_CONTROL_GENERIC);
        widget->parameterList.add(generic(3));
        widget->description = "desc";
        const auto ids = shownRows(*widget, list);
        // These four rows show in both cases. The flag decides whether the first three can be
        // edited, while the device name in row 13 stays read-only even for the super user.
        for (int id : { 144, 145, 163, 13 })
            EXPECT_TRUE(has(ids, id)) << id;
        EXPECT_EQ(list.rows[144].readOnly, !c.super);
        EXPECT_EQ(list.rows[145].readOnly, !c.super);
        EXPECT_EQ(list.rows[163].readOnly, !c.super);
        EXPECT_TRUE(list.rows[13].readOnly);
        EXPECT_EQ(list.rows[13].value.toString(), "Amp");
        for (int id : { 139, 143, 160, 161 })
            EXPECT_EQ(has(ids, id), c.connectionRows) << id;
        // With a single identity bound there is no Control List row.
        EXPECT_FALSE(has(ids, 19));
    }
}

TEST_F(WidgetRows, EachKindShowsItsOwnRowsBeforeTheRangeRows)
{
    SuperUser setting(false);
    // A DSP widget outside any project: only the sizable rows and the four range rows.
    auto dsp = widgetIn(nullptr, DORMEK_CONTROL_DSP);
    dsp->parameterList.add(new XDSPDormekParameterID());
    auto ids = shownRows(*dsp, list);
    for (int id : { 13, 14, 15, 16, 19, 161 })
        EXPECT_FALSE(has(ids, id)) << id;
    for (int id : { 3, 4, 5, 6, 95, 23, 24, 25 })
        EXPECT_TRUE(has(ids, id)) << id;

    // Inside a project: type and parameter read-only, and one Control List text per identity.
    auto inProject = widgetIn(&project, DORMEK_CONTROL_DSP);
    // Two identities on different channels give the Control List two entries. Channels count from
    // 0 but are shown from 1, so 0 and 4 read "Ch 1" and "Ch 5".
    for (int channel : { 0, 4 })
    {
        auto* id = new XDSPDormekParameterID();
        id->XsetDeviceProjectPermID(3);
        id->XsetModulePermID(12);
        id->XsetDSPParamID(2);
        id->XsetDSPChannelID((unsigned char) channel);
        id->XsetDSPModType(9);
        inProject->parameterList.add(id);
    }
    ids = shownRows(*inProject, list);
    EXPECT_EQ(list.rows[16].value, juce::var(9));
    EXPECT_EQ(list.rows[15].value.toString(), "Gain (2)");
    EXPECT_TRUE(list.rows[15].readOnly && list.rows[16].readOnly && !list.rows[19].readOnly);
    // Stops the test here if the row holds no array, since the entries are indexed next.
    ASSERT_TRUE(list.rows[19].value.isArray());
    EXPECT_EQ(list.rows[19].value[0].toString(), "Amp\n  MIX (12): Ch 1 Aux 1");
    EXPECT_EQ(list.rows[19].value[1].toString(), "Amp\n  MIX (12): Ch 5 Aux 1");

    // A 3rd-party widget needs no project; its rows follow NON_EDITABLE, the range rows do not.
    auto thirdParty = widgetIn(nullptr, DORMEK_CONTROL_3RD_PARTY);
    auto* command = new XDSP3rdPartyParameterID();
    command->dspDecimal = 2;
    command->port = 4001;
    thirdParty->parameterList.add(command);
    thirdParty->nonEditable = true;
    ids = shownRows(*thirdParty, list);
    for (int id : { 138, 139, 140, 141, 142, 143, 144, 145 })
        EXPECT_TRUE(has(ids, id) && list.rows[id].readOnly) << id;
    // The row holds the position in a list that starts at 1, not the number of decimals: 2
    // decimals are entry 3.
    EXPECT_EQ(list.rows[144].value, juce::var(3));
    EXPECT_EQ(list.rows[140].value, juce::var(4001));
    EXPECT_FALSE(list.rows[95].readOnly);

    // A Lua widget names its UI object by its first text key, else says it does not know it.
    auto lua = widgetIn(nullptr, DORMEK_CONTROL_LUA_DRIVER);
    auto* luaID = generic(3);
    lua->parameterList.add(luaID);
    // No text key exists at this point, so the row falls back to the fixed text; the same widget
    // is loaded again once it has one.
    shownRows(*lua, list);
    EXPECT_EQ(list.rows[202].value.toString(), "Unknown object name");
    luaID->XaddKeyAttr(juce::String("knob1"));
    shownRows(*lua, list);
    EXPECT_EQ(list.rows[202].value.toString(), "knob1");
    EXPECT_FALSE(list.rows[13].present);
}

TEST_F(WidgetRows, RangeRowsShowTheNarrowerEndsAndRefuseCrossedEnds)
{
    auto widget = widgetIn(&project, DORMEK_CONTROL_DSP);
    XParameterDefinition definition;
    // The fresh widget's own limits are the extreme integers, so the definition's 0 to 100 is
    // narrower and is what the rows show.
    setRange(definition, 0, 100, 1, 0, 0);
    widget->cachedParameterDefinition = &definition;
    shownRows(*widget, list);
    EXPECT_EQ(list.rows[23].value.toString(), "100");
    EXPECT_EQ(list.rows[24].value.toString(), "0");
    EXPECT_EQ(list.rows[25].value.toString(), "1");

    widget->minValue = 10;
    widget->maxValue = 50;
    struct Case
    {
        int row;
        const char* text;
        bool applied;
        int message; // -1: no box
    } cases[] = {
        { 23, "10", false, 145 }, // maximum equal to the minimum
        { 23, "5", false, 145 },  { 23, "50", false, -1 }, // the present maximum: no change
        { 23, "abc", false, -1 }, { 24, "50", false, 146 }, { 24, "60", false, 146 },
        { 24, "20", true, -1 },   { 23, "70", true, -1 },   { 25, "5", true, -1 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.row) + " " + c.text);
        boxes.boxes.clear();
        // Both flags are cleared before each edit, so the project's flag tells whether this edit
        // alone was reported up to the parent.
        widget->modified = false;
        project.modified = false;
        juce::var value(c.text);
        EXPECT_EQ(widget->XupdatePropertyAttributes(c.row, value), c.applied);
        EXPECT_EQ(project.modified, c.applied);
        ASSERT_EQ(boxes.boxes.size(), c.message < 0 ? 0u : 1u);
        if (c.message >= 0)
        {
            EXPECT_EQ(boxes.boxes[0].message, XLiteral::XgetText(c.message));
        }
    }
    EXPECT_EQ(widget->minValue, 20);
    EXPECT_EQ(widget->maxValue, 70);
    EXPECT_EQ(widget->stepValue, 5);
}

TEST_F(WidgetRows, IdentityRowsOfAThirdPartyWidget)
{
    auto widget = widgetIn(&project, DORMEK_CONTROL_3RD_PARTY);
    auto* command = new XDSP3rdPartyParameterID();
    command->dspDecimal = 1;
    command->port = 4001;
    widget->parameterList.add(command);
    struct Case
    {
        int row;
        juce::var value;
        bool applied;
        int message;
    } cases[] = {
        { 144, 6, false, -1 },                // decimals entry 6 refused
        { 144, 2, true, -1 },                 // the present entry again still counts
        { 144, 3, true, -1 },  { 140, 0, false, 143 }, { 140, 65536, false, 143 },
        { 140, 4001, false, -1 }, { 140, 65535, true, -1 }, { 139, "10.0.0.300", false, 53 },
        { 139, "10.0.0.3", true, -1 }, { 163, "x", false, -1 }, // description rows are for generic kinds
        { 202, "x", false, -1 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.row) + " " + c.value.toString());
        boxes.boxes.clear();
        widget->modified = false;
        project.modified = false;
        EXPECT_EQ(widget->XupdatePropertyAttributes(c.row, c.value), c.applied);
        EXPECT_EQ(project.modified, c.applied);
        ASSERT_EQ(boxes.boxes.size(), c.message < 0 ? 0u : 1u);
        if (c.message >= 0)
        {
            EXPECT_EQ(boxes.boxes[0].message, XLiteral::XgetText(c.message));
        }
    }
    EXPECT_EQ(command->dspDecimal, 2);
    EXPECT_EQ(command->port, 65535u);
    EXPECT_EQ(command->deviceIP, "10.0.0.3");

    // A second command cannot be taken out of a 3rd-party widget: the user is told.
    widget->parameterList.add(new XDSP3rdPartyParameterID());
    boxes.boxes.clear();
    juce::var entry(1);
    // Position 1 is a valid entry, so the refusal comes from the kind of the widget and not from
    // the index.
    EXPECT_FALSE(widget->XupdatePropertyAttributes(19, entry));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, XLiteral::XgetText(63));
    EXPECT_EQ(widget->parameterList.size(), 2);
}

TEST_F(WidgetRows, RemovingAControlListEntryUnbindsThatParameter)
{
    auto widget = widgetIn(&project, DORMEK_CONTROL_GENERIC);
    auto* kept = generic(3);
    // The identity to be removed goes in first, so entry 0 of the row and index 0 of the parameter
    // list are the same one and the kept identity moves up to index 0.
    widget->parameterList.add(generic(3));
    widget->parameterList.add(kept);
    shownRows(*widget, list);
    ASSERT_TRUE(list.rows[19].value.isArray());
    EXPECT_EQ(list.rows[19].value.size(), 2);
    EXPECT_EQ(list.rows[19].value[0].toString(), "Amp\n  Volume");
    juce::var outOfRange(2), first(0);
    // Two entries have the positions 0 and 1, so 2 lies just past the end and must leave the list
    // alone.
    EXPECT_FALSE(widget->XupdatePropertyAttributes(19, outOfRange));
    EXPECT_TRUE(widget->XupdatePropertyAttributes(19, first));
    ASSERT_EQ(widget->parameterList.size(), 1);
    EXPECT_EQ(widget->parameterList[0], kept);
    // With one parameter left nothing more is removed.
    EXPECT_FALSE(widget->XupdatePropertyAttributes(19, first));
    // Unlike the 3rd-party widget, a generic one refuses without telling the user.
    EXPECT_TRUE(boxes.boxes.empty());
}
