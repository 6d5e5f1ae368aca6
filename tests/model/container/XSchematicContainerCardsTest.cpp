// The physical IO of a schematic: card blocks placed in their columns, replaced in place, refused
// beyond the slots, numbered per kind and direction and labelled from the device's physical
// points; the IO modules of a fixed-IO schematic taking their counts and labels; cards with their
// hardware points written into a schematic file and read back; the schematic's drawing, read by an
// independent DXF reader, showing modules and card blocks in their colours, the cards with their
// slot labels, and no trace of a page button.
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XDrawingImageComponent.h"
#include "model/container/XSchematicContainer.h"
#include "model/dsp/XDSPIOModuleComponent.h"
#include "model/dsp/XDSPPhysicalIO.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/model/dsp/XDSPLabelRecorder.h"
#include "tests/model/dsp/XEmbeddedLibraryScope.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestDxf.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"
#include "tests/support/XTestPaths.h"

namespace
{
// IDs of the module definitions the tests place; a block's objectID is compared with them to tell
// which kind sits in a slot.
constexpr DormekObjectID C_analogIn = 65527, C_analogOut = 65526, C_logicIn = 65523, C_logicOut = 65522,
                         C_relayOut = 65505, C_serialIn = 65507, C_danteIn = 65525, C_trigger = 65520;

/** Loads the schematic module definitions for one test and empties the DSP library afterwards. */
class XSchematicCardsTest : public ::testing::Test
{
protected:
    // A fatal assertion in here makes the test body be skipped, so the tests can use the schematic
    // without checking it for null.
    void SetUp() override
    {
        // The library is a singleton shared by the whole process, so definitions left by an
        // earlier test have to go before the fixture's own are loaded.
        manager.XcleanupAllLibraries();
        auto root = XXMLUtility::XparseXMLFile(juce::File(DZ_TEST_FIXTURES).getChildFile("dsp/schematic_modules.xml"));
        ASSERT_NE(root, nullptr);
        for (auto* definition : root->getChildByName("LIBRARY")->getChildWithTagNameIterator("DEFINITION"))
            ASSERT_TRUE(manager.dspLibrary.xloadComponentDefinition(definition));
        schematic.reset(dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(130005, nullptr, nullptr)));
        ASSERT_NE(schematic, nullptr);
        // Type 1 is the kind that takes card blocks. Tests of the fixed IO kind set 0, where the
        // card calls are refused and the IO module calls work.
        schematic->dspType = 1;
    }

    void TearDown() override
    {
        // The schematic goes before the libraries are emptied, so its components do not outlive
        // the definitions they were created from.
        schematic.reset();
        manager.XcleanupAllLibraries();
    }

    /** The card blocks of the slot, in child order. */
    juce::Array<XDSPPhysicalIOCardComponent*> cards(unsigned int slot) const
    {
        // A slot can hold more than one block: a serial or network card has an input and an output
        // half, while a plain analog card gives one entry.
        juce::Array<XDSPPhysicalIOCardComponent*> found;
        for (auto* child : schematic->XgetChildren())
            if (auto* card = dynamic_cast<XDSPPhysicalIOCardComponent*>(child))
                if (card->slotNumber == slot)
                    found.add(card);
        return found;
    }

    // The slot's first block of the given direction, or null when the slot is empty or holds only
    // the other direction. It is looked up afresh on each call, so it also finds the block a
    // replacement put there.
    XDSPPhysicalIOCardComponent* card(unsigned int slot, bool input) const
    {
        for (auto* block : cards(slot))
            if (block->isInputCard == input)
                return block;
        return nullptr;
    }

    XDefinitionLibraryManager& manager = XDefinitionLibraryManager::C_Singleton;
    std::unique_ptr<XSchematicContainer> schematic;
};
} // namespace

TEST_F(XSchematicCardsTest, CardsStackInTheirColumnsAndAReplacementOfTheSameDirectionKeepsItsPlace)
{
    // The output column starts at the width of the empty sheet, which then fits its children.
    schematic->XreplaceCardModuleToSchematic(C_analogOut, 2, 8);
    // Slot 1 is filled after slot 2, yet both blocks start at y 40: the two columns are stacked
    // independently.
    schematic->XreplaceCardModuleToSchematic(C_analogIn, 1, 8);
    auto* first = card(1, true);
    auto* output = card(2, false);
    ASSERT_TRUE(first != nullptr && output != nullptr);
    EXPECT_EQ(juce::Point<int>(first->x, first->y), juce::Point<int>(10, 40));
    EXPECT_EQ(juce::Point<int>(output->x, output->y), juce::Point<int>(2850, 40));
    // An input card feeds the sheet, so its 8 channels are output points; an output card has input
    // points instead.
    EXPECT_EQ(first->numOutputPoints, 8);
    EXPECT_EQ(first->name, "Analog Audio Card S1");
    EXPECT_EQ(first->hardwareModule, schematic->hardwareModule.get());

    // The space a block takes is at least 10 per channel and 50.
    first->height = 60;
    schematic->XreplaceCardModuleToSchematic(C_analogIn, 3, 8);
    auto* second = card(3, true);
    ASSERT_NE(second, nullptr);
    // With 8 channels the block takes 8 * 10 + 50 = 130, more than its height of 60, and a gap of
    // 10 follows: 40 + 130 + 10 = 180.
    EXPECT_EQ(juce::Point<int>(second->x, second->y), juce::Point<int>(10, 180));

    // Replaced by another input card the slot keeps its place; by an output card the input block
    // goes and the new block lands at the bottom of the output column.
    second->x = 77;
    second->y = 444;
    schematic->XreplaceCardModuleToSchematic(C_logicIn, 3, 4);
    ASSERT_EQ(cards(3).size(), 1);
    // No column calculation gives 77 and 444, so finding them again shows that the position was
    // taken over from the replaced block.
    EXPECT_EQ(juce::Point<int>(card(3, true)->x, card(3, true)->y), juce::Point<int>(77, 444));
    EXPECT_EQ(card(3, true)->objectID, C_logicIn);
    schematic->XreplaceCardModuleToSchematic(C_analogOut, 3, 8);
    ASSERT_EQ(cards(3).size(), 1);
    auto* replaced = card(3, false);
    ASSERT_NE(replaced, nullptr);
    // The output column already holds the block of slot 2 at y 40. The position 77, 444 is not
    // carried over, because the direction changed.
    EXPECT_EQ(juce::Point<int>(replaced->x, replaced->y), juce::Point<int>(2850, 40 + 130 + 10));

    // Each placement is one undoable step: undoing the last brings the logic input back.
    schematic->XperformUndoAction();
    schematic->XperformUndoAction();
    ASSERT_NE(card(3, true), nullptr);
    EXPECT_EQ(card(3, true)->objectID, C_logicIn);
}

TEST_F(XSchematicCardsTest, SlotsAreCheckedAndBlocksNumberedPerKindAndDirectionInSlotOrder)
{
    XTestLogCapture log;
    // Slot 25 is refused, yet 32 is accepted for the trigger and 31 for the network card below, so
    // the limit is not a plain upper bound on the slot number.
    schematic->XreplaceCardModuleToSchematic(C_analogIn, 25, 8);
    EXPECT_EQ(log.count("XSchematicContainer::XreplaceCardModuleToSchematic: Slot number larger than system max slot 25"), 1);
    EXPECT_TRUE(schematic->XgetChildren().isEmpty());
    schematic->XreplaceCardModuleToSchematic(C_trigger, 32, 8);
    ASSERT_NE(card(32, false), nullptr);

    // Slot 2 is filled before slot 1, so the order 0 expected for slot 1 can only come from the
    // slot numbers and not from the sequence of the calls.
    schematic->XreplaceCardModuleToSchematic(C_analogIn, 2, 8);
    schematic->XreplaceCardModuleToSchematic(C_analogIn, 1, 8);
    schematic->XreplaceCardModuleToSchematic(C_logicOut, 4, 4);
    schematic->XreplaceCardModuleToSchematic(C_relayOut, 5, 4);
    struct Case { unsigned int slot; bool input; int order; };
    // Logic and relay outputs share one numbering: the relay card in slot 5 gets 1 because the
    // logic card in slot 4 already has 0. The analog inputs count separately from 0.
    for (const Case& c : { Case { 1, true, 0 }, Case { 2, true, 1 }, Case { 4, false, 0 }, Case { 5, false, 1 } })
    {
        auto* block = card(c.slot, c.input);
        ASSERT_NE(block, nullptr) << c.slot;
        EXPECT_EQ(block->typeOrder, c.order) << c.slot;
    }

    // The serial input brings its output half; the network slot takes only a new channel count.
    schematic->XreplaceCardModuleToSchematic(C_serialIn, 6, 4);
    EXPECT_EQ(cards(6).size(), 2);
    schematic->XreplaceNetworkCardModuleToSchematic(C_danteIn, 31, 16);
    ASSERT_EQ(cards(31).size(), 2);
    // The same card with another channel count must leave two blocks in the slot, not four, and
    // both halves must follow from 16 to 32 points.
    schematic->XreplaceNetworkCardModuleToSchematic(C_danteIn, 31, 32);
    ASSERT_EQ(cards(31).size(), 2);
    for (auto* block : cards(31))
        EXPECT_EQ(block->pointsPerCard, 32);

    // Emptying everything answers what emptying slot 32 answered.
    EXPECT_TRUE(schematic->XclearAllCardModuleFromSchematic());
    EXPECT_TRUE(schematic->XgetChildren().isEmpty());
    // Slot 32 held the trigger during the first call and is empty now, so the same call answers
    // false.
    EXPECT_FALSE(schematic->XclearAllCardModuleFromSchematic());

    schematic->dspType = 0;
    EXPECT_FALSE(schematic->XclearAllCardModuleFromSchematic());
    // A single call logs one refusal for each slot it tries to clear, 28 in all. The two earlier
    // calls ran with type 1 and add none.
    EXPECT_EQ(log.count("XSchematicContainer::xclearCardModuleFromSchematic: Not supported for NON Kaltor system. Abort!"), 28);
}

// Indexes run through the cards of one direction as if they were one long list, so the test needs
// two input cards and an output card in a later slot.
TEST_F(XSchematicCardsTest, APhysicalPointLabelReachesTheBlockCoveringItsNumber)
{
    schematic->XreplaceCardModuleToSchematic(C_analogIn, 1, 8);
    schematic->XreplaceCardModuleToSchematic(C_analogIn, 2, 8);
    schematic->XreplaceCardModuleToSchematic(C_analogOut, 3, 8);
    juce::String label("Lectern");
    schematic->XsetPhysicalIOCardModulePointLabel(4, DORMEK_IO_INPUT, 10, label);
    // Slot 1 covers the inputs 0 to 7 and slot 2 those from 8 to 15, so input 10 is point 10 - 8 =
    // 2 of the second card. The same point of the first card must stay unlabelled.
    EXPECT_EQ(card(2, true)->outputPoints[2]->ioLabel, "Lectern");
    EXPECT_EQ(card(1, true)->outputPoints[2]->ioLabel, "");
    juce::String output("Foyer");
    schematic->XsetPhysicalIOCardModulePointLabel(4, DORMEK_IO_OUTPUT, 3, output);
    // The output card sits in slot 3 but is the first of its direction, so output 3 is its own
    // point 3; the two input cards do not shift it.
    EXPECT_EQ(card(3, false)->inputPoints[3]->ioLabel, "Foyer");
    // A label of blanks alone clears the point instead of being stored.
    juce::String blank("  ");
    schematic->XsetPhysicalIOCardModulePointLabel(4, DORMEK_IO_INPUT, 10, blank);
    EXPECT_EQ(card(2, true)->outputPoints[2]->ioLabel, "");

    XTestLogCapture log;
    // This call serves the IO modules of the fixed kind, so a schematic of type 1 refuses it with
    // a message.
    schematic->XsetIOModulePointLabel(4, DORMEK_IO_INPUT, 0, label);
    EXPECT_EQ(log.count("XSchematicContainer::XsetIOModulePointLabel: Invalid Schematic type"), 1);
}

TEST_F(XSchematicCardsTest, AFixedIOSchematicHandsCountsAndLabelsToItsIOModules)
{
    schematic->dspType = 0;
    auto* source = dynamic_cast<XDSPIOModuleComponent*>(XBaseObject::XcreateObject(3, schematic->XgetContainerObject(), nullptr));
    auto* sink = dynamic_cast<XDSPIOModuleComponent*>(XBaseObject::XcreateObject(4, schematic->XgetContainerObject(), nullptr));
    ASSERT_TRUE(source != nullptr && sink != nullptr);
    for (auto* module : { source, sink })
    {
        // The count has to be set before the points are rebuilt from it. Four groups give the
        // points 0 to 3 that the label calls below rely on.
        module->numInGroup = 4;
        ASSERT_TRUE(module->XreConstructIOPointsFromDefinition());
        schematic->XaddChild(module);
    }
    // The IO modules stand for the device's fixed connections, so the schematic's user may not
    // remove them.
    EXPECT_FALSE(source->XallowDelete());
    // The 6 device inputs become the output side of the source and the 2 device outputs the input
    // side of the sink; the source's own input side stays 0.
    schematic->XsetAvailablePhysicalIO(4, 6, 2);
    EXPECT_EQ(source->XgetPhysicalOutputConnection(), 6);
    EXPECT_EQ(source->XgetPhysicalInputConnection(), 0);
    EXPECT_EQ(sink->XgetPhysicalInputConnection(), 2);
    // The first argument selects the kind of IO: the modules here belong to 4, so counts for 5
    // must leave the 6 as it was.
    schematic->XsetAvailablePhysicalIO(5, 9, 9);
    EXPECT_EQ(source->XgetPhysicalOutputConnection(), 6);

    juce::String label("Stage");
    schematic->XsetIOModulePointLabel(4, DORMEK_IO_INPUT, 1, label);
    schematic->XsetIOModulePointLabel(4, DORMEK_IO_OUTPUT, 3, label);
    schematic->XsetIOModulePointLabel(4, DORMEK_IO_OUTPUT, 4, label); // beyond the points: ignored
    // The direction is seen from the device: an input label lands on an output point of the
    // source, an output label on an input point of the sink.
    EXPECT_EQ(source->outputPoints[1]->ioLabel, "Stage");
    EXPECT_EQ(sink->inputPoints[3]->ioLabel, "Stage");
}

TEST_F(XSchematicCardsTest, CardPointLabelsAreCheckedForTransmitChannelsAndPassedOnByGlobalNumber)
{
    // Stands in for the schematic and keeps each label change passed up to it as a line of text,
    // so the order and number of the calls can be checked.
    XDSPLabelRecorder container;
    // No schematic numbers these cards, so the slot and the typeOrder are set by hand. The global
    // number of a point follows from typeOrder * 8 + point.
    auto make = [&](DormekObjectID id, unsigned int slot, int typeOrder) {
        std::unique_ptr<XDSPPhysicalIOCardComponent> card(
            dynamic_cast<XDSPPhysicalIOCardComponent*>(XBaseObject::XcreateObject(id, &container, nullptr)));
        card->XsetCardSlotNumber(slot, 8);
        card->typeOrder = typeOrder;
        return card;
    };
    // The second analog output card: its input point 2 is device output 10 of system audio.
    auto output = make(C_analogOut, 3, 1);
    juce::var label("Foyer");
    ASSERT_TRUE(output->inputPoints[2]->XupdatePropertyAttributes(73, label));
    ASSERT_EQ(container.changes.size(), 1);
    // Here 1 * 8 + 2 = 10. Behaviour 1 marks a device output; the input card below reports 0.
    EXPECT_EQ(container.changes[0], "type 4 behaviour 1 index 10 flag 1 label Foyer");
    // An input card's output point goes up as a device input; the trigger outputs pass nothing on.
    auto input = make(C_analogIn, 1, 0);
    ASSERT_TRUE(input->outputPoints[5]->XupdatePropertyAttributes(73, label));
    EXPECT_EQ(container.changes[1], "type 4 behaviour 0 index 5 flag 1 label Foyer");
    auto trigger = make(C_trigger, 32, 0);
    ASSERT_TRUE(trigger->inputPoints[1]->XupdatePropertyAttributes(73, label));
    // Still two entries: the trigger's point accepted its label, but nothing was passed up.
    EXPECT_EQ(container.changes.size(), 2);

    // Transmit channels of the network output card need a label no other input point shows.
    auto transmit = make(65524, 31, 0);
    auto receive = make(C_danteIn, 31, 0);
    // Gives point 3 a label before the checks, so that point 0 asking for the same one is a
    // duplicate.
    transmit->inputPoints[3]->ioLabel = "Stage";
    struct Case
    {
        XDSPPhysicalIOCardComponent* card;
        XIO* point;
        juce::String label;
        juce::String message;
    };
    // On the transmit card an empty label and one shown by another point are refused, even when
    // that other point only shows its default text; a point may keep its own label. The receive
    // and trigger cards accept empty and repeated labels. An empty message marks a case that must
    // be accepted.
    const Case cases[] = {
        { transmit.get(), transmit->inputPoints[0], "", XLiteral::XgetText(224) },
        { transmit.get(), transmit->inputPoints[0], "Stage", XLiteral::XgetText(225) + "Stage" },
        { transmit.get(), transmit->inputPoints[0], transmit->inputPoints[1]->XgetDisplayLabel(),
          XLiteral::XgetText(225) + transmit->inputPoints[1]->XgetDisplayLabel() },
        { transmit.get(), transmit->inputPoints[3], "Stage", "" },
        { receive.get(), receive->outputPoints[0], "", "" },
        { receive.get(), receive->outputPoints[0], receive->outputPoints[1]->XgetDisplayLabel(), "" },
        { trigger.get(), trigger->inputPoints[0], "", "" },
    };
    for (const Case& c : cases)
    {
        juce::String text = c.label;
        // Fresh for each case, so a message left by a refused label cannot be mistaken for one
        // from the next.
        juce::String message;
        EXPECT_EQ(c.card->XtriggerConnectivityComponentCheckLabelName(false, c.point, c.point, text, message),
                  c.message.isEmpty())
            << c.label;
        EXPECT_EQ(message, c.message) << c.label;
    }
}

TEST(XSchematicContainerCards, CardsWithTheirHardwarePointsSurviveTheSchematicFile)
{
    // This test uses the embedded definitions instead of the fixture's small set, so it does not
    // derive from the fixture class.
    XEmbeddedLibraryScope libraries;
    ASSERT_TRUE(libraries.loaded);
    XTestAppFolder folder;
    auto make = [] {
        std::unique_ptr<XSchematicContainer> made(
            dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(130005, nullptr, nullptr)));
        // The type is set before cards are placed and also before the file is loaded, so both
        // schematics are of the kind that takes cards.
        if (made != nullptr)
            made->dspType = 1;
        return made;
    };
    auto schematic = make();
    ASSERT_NE(schematic, nullptr);
    schematic->XreplaceCardModuleToSchematic(C_analogIn, 3, 8);
    schematic->XreplaceCardModuleToSchematic(65521, 1, 8); // control input
    schematic->XreplaceCardModuleToSchematic(C_trigger, 32, 16);
    schematic->XreplaceNetworkCardModuleToSchematic(C_danteIn, 31, 16);
    juce::Array<XDSPPhysicalIOCardComponent*> written;
    for (auto* child : schematic->XgetChildren())
        if (auto* block = dynamic_cast<XDSPPhysicalIOCardComponent*>(child))
            written.add(block);
    // Analog, control and trigger cards give one block each and the network card two, which makes
    // five.
    ASSERT_EQ(written.size(), 5);
    // Quotes, an ampersand and angle brackets have to be escaped in XML, so this name shows that
    // the writer and the reader agree on it.
    written[0]->nameOverride = "Stage \"L\" & <R>";
    const juce::File file = folder.file("schematic.xml");
    ASSERT_TRUE(schematic->XsaveSchematicXML(file, true));

    auto again = make();
    ASSERT_TRUE(again->XloadSchematicXML(file)) << file.loadFileAsString();
    juce::Array<XDSPPhysicalIOCardComponent*> read;
    for (auto* child : again->XgetChildren())
        if (auto* block = dynamic_cast<XDSPPhysicalIOCardComponent*>(child))
            read.add(block);
    ASSERT_EQ(read.size(), written.size());
    // The blocks are paired by child order, so the file has to keep that order as well as the
    // blocks themselves.
    for (int c = 0; c < read.size(); ++c)
    {
        XDSPPhysicalIOCardComponent& before = *written[c];
        XDSPPhysicalIOCardComponent& after = *read[c];
        SCOPED_TRACE(before.name.toStdString());
        EXPECT_EQ(after.objectID, before.objectID);
        EXPECT_EQ(after.slotNumber, before.slotNumber);
        EXPECT_EQ(after.pointsPerCard, before.pointsPerCard);
        EXPECT_EQ(after.typeOrder, before.typeOrder);
        EXPECT_EQ(after.nameOverride, before.nameOverride);
        EXPECT_EQ(after.name, before.name);
        ASSERT_EQ(after.numInputPoints, before.numInputPoints);
        ASSERT_EQ(after.numOutputPoints, before.numOutputPoints);
        // Both blocks get their base worked out here in the same way, so the buffers compared
        // below depend on what was read from the file and not on a base set earlier.
        after.ioBufferBase = after.XgetKindIOBufferBase();
        before.ioBufferBase = before.XgetKindIOBufferBase();
        // Only one side of a card carries the hardware points: the outputs of an input card, the
        // inputs of an output card.
        const juce::Array<XIO*>& points = after.isInputCard ? after.outputPoints : after.inputPoints;
        for (int p = 0; p < points.size(); ++p)
        {
            // The cast shows that the reader rebuilt the hardware kind of point and not just an
            // XIO with the same label.
            EXPECT_NE(dynamic_cast<XDSPPhysicalIO*>(points[p]), nullptr) << p;
            EXPECT_EQ(after.XgetIOBufferForPhysicalPoint(p), before.XgetIOBufferForPhysicalPoint(p)) << p;
        }
    }
}

TEST_F(XSchematicCardsTest, ADrawingShowsModulesAndCardsInTheirColoursWithSlotLabelsAndNoPageButton)
{
    XTestAppFolder app;
    juce::String output;
    // The drawing is checked by a separate Python reader, so without its module the test is
    // skipped before anything is built.
    if (!XrunTestPython("import ezdxf", {}, app.get(), output))
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/deps.sh installs it)";
    schematic->XreplaceCardModuleToSchematic(C_analogIn, 1, 8);
    schematic->XreplaceCardModuleToSchematic(C_analogOut, 2, 8);
    schematic->XreplaceCardModuleToSchematic(C_relayOut, 3, 8);
    schematic->XreplaceCardModuleToSchematic(C_serialIn, 4, 8);
    schematic->XreplaceNetworkCardModuleToSchematic(C_danteIn, 31, 16);
    schematic->XreplaceCardModuleToSchematic(C_trigger, 32, 8);
    struct Case
    {
        XDSPPhysicalIOCardComponent* card;
        const char* fill;
        const char* label;
    };
    // Fills are lower-case hex without a prefix, the form fillOf returns. The network and trigger
    // cards share one fill and show a name in place of a slot number.
    const Case cases[] = {
        { card(1, true), "60a060", "S1" },
        { card(2, false), "8273ff", "S2" },
        { card(3, false), "d06a3e", "S3" },
        { card(4, true), "e4cd05", "S4" },
        { card(31, true), "c0c0ff", "Dante" },
        { card(32, false), "c0c0ff", "Action Trigger" },
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.card, nullptr) << c.label;
        c.card->width = 120; // blocks as large as a drawn schematic shows them
        c.card->height = 80;
    }
    // Gives modules and the button a known place and size, apart from each other, because the
    // checks below find a box by its exact outline.
    auto addChild = [&](XComponent* child, int x, int y) {
        auto* sizable = dynamic_cast<XSizableComponent*>(child);
        sizable->x = x;
        sizable->y = y;
        sizable->width = 100;
        sizable->height = 60;
        schematic->XaddChild(child);
        return sizable;
    };
    auto* module = dynamic_cast<XDSPModuleComponent*>(XBaseObject::XcreateObject(3, schematic.get(), nullptr));
    auto* invalid = dynamic_cast<XDSPModuleComponent*>(XBaseObject::XcreateObject(4, schematic.get(), nullptr));
    auto* button = dynamic_cast<XDrawingPageButtonComponent*>(XBaseObject::XcreateObject(112016, schematic.get(), nullptr));
    ASSERT_TRUE(module != nullptr && invalid != nullptr && button != nullptr);
    // An invalid module must be drawn in another fill than the valid one beside it.
    invalid->isValid = false;
    addChild(module, 500, 300);
    addChild(invalid, 700, 300);
    addChild(button, 900, 300);

    // Begins a new drawing before the entities are printed; the image list that belongs to them is
    // asked for afterwards.
    XDxfDocWriter::XbeginDrawing();
    const juce::File file = app.file("entities.dxf");
    juce::Point<int> origin(0, 0), size(4000, 4000);
    {
        // The inner block closes the stream, so the entities are completely on disk before they
        // are read back below.
        juce::FileOutputStream stream(file);
        unsigned int handle = 0x100;
        ASSERT_TRUE(schematic->XprintDXF(&stream, &origin, &size, handle));
    }
    // The schematic prints entities alone; the wrapper makes them a whole drawing the reader can
    // open.
    app.file("drawing.dxf").replaceWithText(XwrapTestDrawing(file.loadFileAsString(), XDxfDocWriter::XgetImageList()));
    ASSERT_TRUE(XrunTestPython(C_dxfReader, { "drawing.dxf" }, app.get(), output)) << output;
    const juce::var found = juce::JSON::parse(output);
    ASSERT_TRUE(found.isArray()) << output;
    const int top = origin.y; // the sheet moves the origin of its children to its top edge
    // An entry of a list in the reader's answer; nothing where the list or the entry is missing.
    const auto at = [](const juce::var& list, int index) {
        // Entities differ in what they carry, so a missing list gives an empty value, which
        // matches no box and reads as 0.
        return list.isArray() && index < list.size() ? list[index] : juce::var();
    };

    // The fill of each box, found by the outline of its rectangle.
    auto box = [&](const XSizableComponent& c) {
        // The sheet's y runs down and the drawing's runs up, so a box at y 300 with height 60
        // spans top - 360 to top - 300. The order is left, bottom, right, top, as in the reader's
        // bbox.
        return juce::JSON::toString(juce::Array<juce::var> { c.x, top - c.y - c.height, c.x + c.width, top - c.y }, true);
    };
    auto fillOf = [&](const XSizableComponent& c) {
        // The first hatch with exactly this outline decides; "none" means that no fill was drawn
        // there, which is what the page button has to give.
        for (int i = 0; i < found.size(); ++i)
            if (found[i]["type"].toString() == "HATCH"
                && juce::JSON::toString(at(found[i]["outline"], 0)["bbox"], true) == box(c))
                return juce::String::toHexString((int) found[i]["colour"] & 0xFFFFFF);
        return juce::String("none");
    };
    // The white texts whose insertion point lies inside the box.
    auto textsOf = [&](const XSizableComponent& c) {
        juce::StringArray texts;
        for (int i = 0; i < found.size(); ++i)
        {
            const juce::var& item = found[i];
            // Entities without an insertion point read as 0, 0 here and are dropped by the type
            // check that follows.
            const double ix = at(item["insert"], 0), iy = at(item["insert"], 1);
            if (item["type"].toString() == "MTEXT" && ((int) item["colour"] & 0xFFFFFF) == 0xFFFFFF
                && ix >= c.x && ix <= c.x + c.width && iy <= top - c.y && iy >= top - c.y - c.height)
                texts.add(item["text"].toString());
        }
        return texts;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(fillOf(*c.card), c.fill);
        // Other white texts may lie in the block as well, so the label only has to be among them.
        EXPECT_TRUE(textsOf(*c.card).contains(c.label)) << textsOf(*c.card).joinIntoString("|");
    }
    EXPECT_EQ(fillOf(*module), "555555");
    EXPECT_EQ(fillOf(*invalid), "5a0a0a");
    EXPECT_EQ(fillOf(*button), "none");
    // Wider than the fill check above: no entity of whatever type may have the button's box as its
    // first outline.
    for (int i = 0; i < found.size(); ++i)
        EXPECT_NE(juce::JSON::toString(at(found[i]["outline"], 0)["bbox"], true), box(*button)) << i;
}
