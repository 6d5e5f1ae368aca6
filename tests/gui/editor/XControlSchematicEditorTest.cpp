// The control-logic schematic editor: a control-panel widget dragged from a page becomes the logic,
// numeric or binary input/output block bound to its parameter and named "Device Element"; two
// widgets, a widget of two parameters or a view that is no widget change nothing; library blocks
// take their definition's description; drops land on the grid; and in the editor test host's real
// window a block dragged from the library tree.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "gui/editor/XControlPanelEditor.h"
#include "gui/editor/XControlSchematicEditor.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/container/XControlPanelContainer.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/control/XControlBaseComponent.h"
#include "model/ctl/XCTLIOModuleComponent.h"
#include "object/XParameterDefinition.h"
#include "tests/gui/editor/XDesignEditorTestSupport.h"

namespace
{
constexpr DormekObjectID C_logicSchematicID = 130022, C_pcPageID = 130003, C_dialID = 112000, C_tcpInID = 800002;

// The schematic under test is open in the host, which owns it, so schematic and editor are plain
// pointers. The source page belongs to the fixture, outside the host, and gets an editor of its
// own the first time a test asks for views.
class XControlSchematicEditorTest : public XDesignEditorFixture
{
protected:
    void SetUp() override
    {
        XDesignEditorFixture::SetUp();
        // Held by a smart pointer until the host adopts it, so an assertion that fails in between
        // leaks nothing.
        auto made = std::unique_ptr<XBaseObject>(XBaseObject::XcreateObject(C_logicSchematicID, project.get(), nullptr));
        schematic = dynamic_cast<XControlSchematicContainer*>(made.get());
        ASSERT_NE(schematic, nullptr);
        schematic->minimumWidth = 800;
        schematic->minimumHeight = 600;
        schematic->XsetContainerSize(800, 600);
        ASSERT_TRUE(host->XadoptContainer(std::move(made)));
        editor = dynamic_cast<XControlSchematicEditor*>(host->XopenEditor([](XBaseContainer& container) {
            return std::unique_ptr<XBaseEditor>(dynamic_cast<XBaseEditor*>(
                XBaseObject::XcreateObject(220017, nullptr, container.XgetContainerObject())));
        }));
        ASSERT_NE(editor, nullptr);
        page.reset(dynamic_cast<XControlPanelContainer*>(XBaseObject::XcreateObject(C_pcPageID, project.get(), nullptr)));
        ASSERT_NE(page, nullptr);
    }

    // The panel goes before the page it was built over, and both before the base tears down the
    // project the page was created in.
    void TearDown() override
    {
        panel.reset();
        page.reset();
        XDesignEditorFixture::TearDown();
    }

    /** A dial on the page of the kind, bound to `parameters` identities whose definition has the
        range and value type. */
    XControlBaseComponent* widget(int kind, int minimum, int maximum, DormekValueDataType type, int parameters = 1)
    {
        // The fixture owns the definition because the dial gets it as a plain pointer. The array
        // is freed with the fixture, after TearDown has destroyed the page.
        auto* definition = definitions.add(new XParameterDefinition());
        definition->minimum = minimum;
        definition->maximum = maximum;
        definition->valueType = type;
        auto* dial = dynamic_cast<XControlBaseComponent*>(XBaseObject::XcreateObject(C_dialID, page.get(), nullptr));
        dial->controlKind = kind;
        dial->minValue = minimum;
        dial->maxValue = maximum;
        for (int i = 0; i < parameters; ++i)
        {
            auto* id = new XDSPDormekParameterID();
            // Parameter numbers start at 1. No device or module is set, so the identity alone
            // names no real parameter and the definition is handed to the dial below.
            id->XsetDSPParamID((unsigned char) (i + 1));
            dial->parameterList.add(id);
        }
        dial->cachedParameterDefinition = definition;
        // Counted before the dial is added, so successive widgets stand at x = 0, 20, 40.
        dial->x = 20 * page->XgetChildren().size();
        page->XaddChild(dial);
        return dial;
    }

    /** The views of the widgets as the panel's editor shows them. */
    juce::Array<XBaseObject*> views(std::initializer_list<XBaseObject*> models)
    {
        // Built once and kept. Widgets added afterwards must still get a view, as in the first
        // test, which makes a new dial each round after the panel exists.
        if (panel == nullptr)
        {
            panel = std::make_unique<XControlPanelEditor>(page.get());
            panel->XinstantiateContainerGUIComponent();
        }
        juce::Array<XBaseObject*> result;
        for (auto* model : models)
            result.add(panel->XgetChildComponent(model->componentID));
        return result;
    }

    // The result says only that the editor took an interest in the drag. A true can still leave
    // the schematic unchanged, so tests check the children as well.
    bool dropViews(const juce::Array<XBaseObject*>& dragged, int x, int y)
    {
        return dropDescription(*editor, XDragAndDropData::XmakeDescription(XDRAG_COMPONENTS, dragged), x, y);
    }

    XBaseObject* lastBlock() const { return schematic->XgetChildren().getLast(); }

    XControlSchematicContainer* schematic = nullptr;
    XControlSchematicEditor* editor = nullptr;
    std::unique_ptr<XControlPanelContainer> page;
    std::unique_ptr<XControlPanelEditor> panel;
    juce::OwnedArray<XParameterDefinition> definitions;
};

TEST_F(XControlSchematicEditorTest, AWidgetBecomesTheInputOutputBlockOfItsParameter)
{
    struct Case
    {
        int kind, minimum, maximum;
        DormekValueDataType type;
        const char* block;
    };
    // With the DSP kind the range decides: 0 to 1 gives the logic block, 0 to 100 the numeric one.
    // The binary value type gives a binary block in the third row, but the 3rd-party row with the
    // same range and type stays numeric.
    const Case cases[] = {
        { DORMEK_CONTROL_DSP, 0, 1, X_VALUE_TYPE_INT, "LIN____C" },
        { DORMEK_CONTROL_DSP, 0, 100, X_VALUE_TYPE_INT, "NIN____C" },
        { DORMEK_CONTROL_DALMIRANTE, 0, 100, X_VALUE_TYPE_BINARY, "BIN____C" },
        { DORMEK_CONTROL_3RD_PARTY, 0, 100, X_VALUE_TYPE_BINARY, "NIN____C" },
    };
    int placed = 0;
    for (const auto& c : cases)
    {
        auto* dial = widget(c.kind, c.minimum, c.maximum, c.type);
        // The drops fall at x = -3, 47, 97 and 147, with y = 48. Positions snap down to the grid
        // of 10, so 47 becomes 40 and 48 becomes 40, while -3 is held at the page edge, 0.
        ASSERT_TRUE(dropViews(views({ dial }), 50 * placed - 3, 48)) << c.block;
        // The increment belongs to the check: it gives the count expected after this drop and
        // moves the next round's drop 50 to the right.
        ASSERT_EQ(schematic->XgetChildren().size(), ++placed) << c.block;
        auto* block = dynamic_cast<XCTLIOModuleComponent*>(lastBlock());
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->XgetModuleDefinitionName(), c.block);
        EXPECT_EQ(block->name, "Device Element");
        ASSERT_NE(block->boundParameter, nullptr) << c.block;
        EXPECT_EQ(block->boundParameter->XgetDSPParamID(), 1);
    }
    EXPECT_EQ(at(schematic->XgetChildren()[0]), "0,40");
    EXPECT_EQ(at(schematic->XgetChildren()[1]), "40,40");
    // One after four drops: a new block replaces the selection instead of joining it.
    EXPECT_EQ(editor->XgetComponentSelection().size(), 1);
}

// Refusal comes at two stages: false means the drag was turned down before any drop, true with an
// empty schematic means the drop itself placed nothing.
TEST_F(XControlSchematicEditorTest, TwoWidgetsTwoParametersOrABlockChangeNothing)
{
    auto* first = widget(DORMEK_CONTROL_DSP, 0, 1, X_VALUE_TYPE_INT);
    auto* second = widget(DORMEK_CONTROL_DSP, 0, 1, X_VALUE_TYPE_INT);
    auto* twice = widget(DORMEK_CONTROL_DSP, 0, 1, X_VALUE_TYPE_INT, 2);
    EXPECT_FALSE(dropViews(views({ first, second }), 10, 10)) << "two views are refused while dragging";
    EXPECT_TRUE(dropViews(views({ twice }), 10, 10));
    EXPECT_TRUE(schematic->XgetChildren().isEmpty());

    // A block of another schematic: taken while dragging, nothing on the drop.
    XControlSchematicEditor other(project->XgetControllerDesign());
    // The controller design takes the block over on release. The second editor is local to the
    // test, so it is gone before TearDown destroys the project under it.
    std::unique_ptr<XBaseObject> block(XBaseObject::XcreateObject(C_tcpInID, project->XgetControllerDesign(), nullptr));
    ASSERT_NE(block, nullptr);
    project->XgetControllerDesign()->XaddChild(block.release());
    // Made after the block was added, so that the block has a view to drag.
    other.XinstantiateContainerGUIComponent();
    auto* blockView = other.XgetChildComponent(project->XgetControllerDesign()->XgetChildren().getFirst()->componentID);
    ASSERT_NE(blockView, nullptr);
    EXPECT_TRUE(dropViews({ blockView }, 10, 10));
    EXPECT_TRUE(schematic->XgetChildren().isEmpty());
}

TEST_F(XControlSchematicEditorTest, LibraryBlocksTakeTheirDescriptionAndLandOnTheGrid)
{
    ASSERT_TRUE(dropItem(*editor, XDRAG_CTL_DEFINITION, definition(C_tcpInID), -3, 48));
    ASSERT_EQ(schematic->XgetChildren().size(), 1);
    EXPECT_EQ(dynamic_cast<XNamedComponent*>(lastBlock())->name, "TCP Server (Binary Input)");
    EXPECT_EQ(at(lastBlock()), "0,40");
    // Sticking out below: moved up to the page edge and snapped.
    auto* block = dynamic_cast<XSizableComponent*>(XBaseObject::XcreateObject(C_tcpInID, schematic, nullptr));
    // Called directly, without a drag, to choose the block's size. With a page height of 600, y
    // starts at 590 and the bottom would lie at 640; a block 50 high fits only from y = 550
    // upwards.
    const int h = schematic->XgetContainerHeight();
    block->x = 33;
    block->y = h - 10;
    block->height = 50;
    ASSERT_TRUE(editor->XdropOrPasteComponentToContainer(block));
    EXPECT_EQ(block->y % 10, 0);
    EXPECT_LT(block->y, h - 10);
    EXPECT_EQ(block->x, 30);
    // Points dragged in change nothing; a DSP module is no block here.
    juce::Array<XBaseObject*> none;
    EXPECT_TRUE(dropDescription(*editor, XDragAndDropData::XmakeDescription(XDRAG_POINTS, none), 10, 10));
    EXPECT_FALSE(dropItem(*editor, XDRAG_DSP_DEFINITION, definition(1001), 10, 10));
    // The library block and the one placed directly; the last two drags added none.
    EXPECT_EQ(schematic->XgetChildren().size(), 2);
}

TEST_F(XControlSchematicEditorTest, ABlockDraggedFromTheTreeAsTheUserSeesIt)
{
    DZ_RUN_AS_WINDOW_TEST();
    // Snapping down takes (177, 148) to (170, 140); rounding to the nearest line would give (180,
    // 150). The condition tells the helper whether the drop arrived or the drag must be repeated.
    ASSERT_TRUE(dragFromLibrary(*editor, "TCP Server (Binary Input)", { 177, 148 },
                                [&] { return schematic->XgetChildren().size() == 1; }));
    EXPECT_EQ(at(lastBlock()), "170,140");
    EXPECT_EQ(dynamic_cast<XNamedComponent*>(lastBlock())->name, "TCP Server (Binary Input)");

    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown(
        [&] { return screenPicture(*editor, { 0, 0, 400, 260 }); },
        "tests/gui/editor/XControlSchematicEditorDroppedBlock.png", 300, message))
        << message;

    // Read from the saved document, so position and name must survive writing, not just be right
    // in memory.
    EXPECT_EQ(savedChild(C_tcpInID), "170,140 TCP Server (Binary Input)");
    host->removeFromDesktop();
}
} // namespace
