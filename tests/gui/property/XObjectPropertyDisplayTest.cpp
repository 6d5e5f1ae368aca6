// The property sheet over selections made in a real editing canvas (the blocks project of the
// editor test host): layout by view size, "<-->" for differing values, an edit applied to every
// selected object as one undo group (and nothing recorded for objects that refuse it), points
// recording their owners, the action-list and percentage rows, and IDs outside the catalogue.
#include "tests/gui/view/XEditorCanvasTestSupport.h"
#include "gui/property/XObjectPropertyDisplay.h"
#include "gui/view/XGUIIO.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** An equipment block that refuses every edit while refuse is set. */
class XRefusingBlock : public XSystemComponent
{
public:
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override
    {
        return refuse ? false : XSystemComponent::XupdatePropertyAttributes(id, value);
    }
    bool refuse = true;
};

/** A named container whose own rows are the IDs given, each with the value given. */
class XRowsContainer : public XUndoableContainer
{
public:
    XRowsContainer() { objectID = 130017; }
    bool XloadPropertyAttributes(XPropertyDataList& list, bool, bool) override
    {
        for (int id : ids)
            list.XaddPropertyData(id, false, value);
        return true;
    }
    juce::Array<int> ids;
    juce::var value;
};

class XObjectPropertyDisplayTest : public XEditorCanvasFixture
{
protected:
    void SetUp() override
    {
        XEditorCanvasFixture::SetUp();
        sheet = std::make_unique<XObjectPropertyDisplay>();
        sheet->viewWidth = 200;
        sheet->viewHeight = 2000;
    }
    void TearDown() override
    {
        sheet.reset();
        rowsCanvas.reset();
        XEditorCanvasFixture::TearDown();
    }

    /** The editor's selection handed to the sheet, as the editor's feed does it. */
    void load()
    {
        sheet->XloadSelection(editor->XgetComponentSelection(), editor->XgetLinkSelection(),
                              editor->XgetPointSelection(), editor, &project(), editor->XgetEditingState(), true);
    }

    /** The sheet over a container reporting only the given rows. */
    void loadRows(std::initializer_list<int> ids, juce::var value = "v")
    {
        rows.ids = ids;
        rows.value = value;
        if (rowsCanvas == nullptr)
            rowsCanvas = std::make_unique<XBaseEditor>(&rows);
        sheet->XloadSelection({}, {}, {}, rowsCanvas.get(), nullptr, true, true);
    }

    juce::String textOf(int id)
    {
        auto* box = dynamic_cast<XBaseInputTextBox*>(sheet->XgetWidget(id));
        return box != nullptr ? box->XgetField().getText() : juce::String("<no text box>");
    }

    XRowsContainer rows;
    std::unique_ptr<XBaseEditor> rowsCanvas;
    std::unique_ptr<XObjectPropertyDisplay> sheet;
};

TEST_F(XObjectPropertyDisplayTest, LayoutFollowsTheViewSize)
{
    loadRows({});
    EXPECT_EQ(sheet->getHeight(), 0) << "no rows: nothing but the background";

    // One group with one 18-pixel row: the row at 20, the group box 44 high from y 3, the sheet 48.
    loadRows({ 1 });
    EXPECT_EQ(sheet->XgetRowTop(1), 20);
    EXPECT_EQ(sheet->XgetGroupHeight(0), 20);
    EXPECT_EQ(sheet->getHeight(), 48);
    EXPECT_TRUE(sheet->XisGroupShown(0));
    EXPECT_FALSE(sheet->XisRowShown(0));

    struct Case
    {
        int viewWidth, labelWidth, widgetX, widgetWidth;
    };
    for (const auto& c : { Case { 131, 60, 65, 44 }, Case { 200, 82, 87, 91 }, Case { 400, 120, 125, 253 } })
    {
        sheet->viewWidth = c.viewWidth;
        sheet->xrepositionAttributes();
        EXPECT_EQ(sheet->XgetTitleLabel(1)->getBounds(), juce::Rectangle<int>(5, 20, c.labelWidth, 18)) << c.viewWidth;
        auto* widget = sheet->XgetWidget(1);
        EXPECT_EQ(juce::Rectangle<int>(widget->x, widget->y, widget->width, widget->height),
                  juce::Rectangle<int>(c.widgetX, 20, c.widgetWidth, 18))
            << c.viewWidth;
        EXPECT_EQ(sheet->getWidth(), c.viewWidth);
    }

    // Taller than the view: 12 narrower, room for the scroll bar.
    sheet->viewHeight = 30;
    sheet->xrepositionAttributes();
    EXPECT_EQ(sheet->getWidth(), 400 - 12);
}

TEST_F(XObjectPropertyDisplayTest, SeveralObjectsShowDifferingValuesAsTheMarker)
{
    select({ C_spare, C_desk });
    load();
    EXPECT_EQ(textOf(1), "<-->") << "the names differ";
    EXPECT_EQ(textOf(3), "600") << "both at x 600";
    EXPECT_TRUE(sheet->XisRowShown(20));
    EXPECT_FALSE(sheet->XisRowShown(44));

    block(C_desk)->name = "Spare";
    load();
    EXPECT_EQ(textOf(1), "Spare");

    // One of the IDs that several objects cannot edit is disabled for two, not for one.
    XPropertyData row;
    row.present = row.multiple = row.same = true;
    row.value = "tag";
    sheet->xupdatePropertyData(199, row);
    EXPECT_FALSE(sheet->XgetWidget(199)->XgetPropertyUI()->isEnabled());
    row.multiple = false;
    sheet->xupdatePropertyData(199, row);
    EXPECT_TRUE(sheet->XgetWidget(199)->XgetPropertyUI()->isEnabled());
}

TEST_F(XObjectPropertyDisplayTest, AnEditChangesEverySelectedObjectAsOneUndoGroup)
{
    select({ C_spare, C_desk });
    load();
    project().XclearUndoBuffer();
    juce::var x(300);
    sheet->XpropertyDataChangedHandler(3, x);
    EXPECT_EQ(at(block(C_spare)), "300,400");
    EXPECT_EQ(at(block(C_desk)), "300,5");
    EXPECT_EQ(undoStack(), "GMM");
    EXPECT_EQ(textOf(3), "300") << "the rows are read back";
    undo();
    EXPECT_EQ(at(block(C_spare)), "600,400");
    EXPECT_EQ(at(block(C_desk)), "600,5");
}

TEST_F(XObjectPropertyDisplayTest, TheGroupHoldsOnlyObjectsThatTookTheValue)
{
    auto* refusing = new XRefusingBlock();
    refusing->objectID = 70000;
    refusing->parent = &project();
    refusing->XobjectInitialize();
    refusing->guiObjectID = 501000;
    refusing->x = 200;
    refusing->y = 600;
    project().XaddChild(refusing);
    const unsigned short refusingID = refusing->componentID;

    select({ refusingID, C_spare });
    load();
    project().XclearUndoBuffer();
    juce::var x(100);
    sheet->XpropertyDataChangedHandler(3, x);
    EXPECT_EQ(refusing->x, 200);
    EXPECT_EQ(block(C_spare)->x, 100);
    EXPECT_EQ(undoStack(), "GM");
    EXPECT_EQ(textOf(3), "<-->") << "the refusing block kept its value";
    undo();
    EXPECT_EQ(block(C_spare)->x, 600);
    EXPECT_FALSE(undoStack().containsChar('M')) << undoStack();

    // Refused by every object: no group is left; an older group stays as it was.
    select({ C_desk });
    drag(10, 0);
    select({ refusingID });
    load();
    const juce::String before = undoStack();
    sheet->XpropertyDataChangedHandler(3, x);
    EXPECT_EQ(undoStack(), before);
}

TEST_F(XObjectPropertyDisplayTest, OnlyPointsSelectedRecordsTheirOwners)
{
    auto* mixerView = dynamic_cast<XGUIConnectivityComponent*>(viewOf(C_mixer));
    ASSERT_NE(mixerView, nullptr);
    editor->XdeSelectEverything();
    editor->XguiIOMultipleSelectRequestHandler(mixerView->XgetOutputPoints()[0]);
    load();
    ASSERT_TRUE(sheet->XisRowShown(73));
    project().XclearUndoBuffer();
    juce::var label("Main L");
    sheet->XpropertyDataChangedHandler(73, label);
    EXPECT_EQ(block(C_mixer)->XgetOutputPoint(0)->ioLabel, "Main L");
    ASSERT_EQ(undoStack(), "GM");
    EXPECT_EQ(project().XgetUndoStack().back()->object->componentID, C_mixer);
}

TEST_F(XObjectPropertyDisplayTest, ActionListsAndResourceBarsShowTheirValues)
{
    XPropertyData row;
    row.present = row.same = true;
    row.value = juce::Array<juce::var> { "a", "b", "c" };
    sheet->xupdatePropertyData(19, row);
    EXPECT_EQ(sheet->XgetRowHeight(19), 123);
    auto* list = dynamic_cast<XBaseActionList*>(sheet->XgetWidget(19));
    EXPECT_EQ(list->XgetItemCount(), 3);
    row.value = juce::Array<juce::var> { "only" };
    sheet->xupdatePropertyData(19, row);
    EXPECT_FALSE(list->XgetButton(0).isEnabled()) << "the one entry left is kept";

    struct Case
    {
        double value;
        juce::String text;
        double fill;
        juce::Colour colour;
    };
    auto* bar = dynamic_cast<XBasePercentageBar*>(sheet->XgetWidget(44));
    for (const auto& c : { Case { 12.5, "12.50%", 0.125, juce::Colours::grey }, Case { 95, "95.00%", 0.95, juce::Colours::yellow },
                           Case { 150, "150.00%", 0.9999, juce::Colours::red } })
    {
        row.value = c.value;
        sheet->xupdatePropertyData(44, row);
        EXPECT_EQ(bar->XgetMessage(), c.text);
        EXPECT_DOUBLE_EQ(bar->XgetProgress(), c.fill) << c.text;
        EXPECT_EQ(bar->XgetPropertyUI()->findColour(juce::ProgressBar::foregroundColourId), c.colour) << c.text;
    }
}

TEST_F(XObjectPropertyDisplayTest, IDsOutsideTheCatalogueAreLoggedAndSkipped)
{
    XTestLogCapture log;
    XPropertyData row;
    row.present = true;
    juce::var value(1);
    for (int id : { -1, 213, 100000 })
    {
        sheet->xupdatePropertyData(id, row);
        sheet->XpropertyDataChangedHandler(id, value);
    }
    EXPECT_EQ(log.count("XObjectPropertyDisplay::xupdatePropertyData: Invalid property ID:"), 3);
    EXPECT_EQ(log.count("XObjectPropertyDisplay::XpropertyDataChangedHandler: Invalid property ID:"), 3);
}
} // namespace
