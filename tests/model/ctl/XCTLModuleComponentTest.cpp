/*
 * Builds control-logic blocks from XML text or by object id and checks what they hold afterwards:
 * the bound identity, the pins, the buffer numbers, the control strings and the user counts.
 * Reading and writing go through the fixture's xread and xwrite, so the round-trip tests feed
 * one's output to the other. The numbering test shares state through a static pointer to a buffer
 * sequence, which has to be set before blocks ask for numbers and cleared before the test ends.
 * The library test walks all definitions and builds each through the object factory.
 */
#include <gtest/gtest.h>
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/component/XCompilableIO.h"
#include "model/ctl/XCTLFeedbackBlocks.h"
#include "model/ctl/XCTLIOModuleComponent.h"
#include "model/ctl/XCTLLogicGates.h"
#include "model/ctl/XCTLLogicTimingBlocks.h"
#include "model/ctl/XCTLLuaBlock.h"
#include "model/ctl/XCTLNetworkClientBlocks.h"
#include "model/ctl/XCTLUserInterfaceBlocks.h"
#include "object/XDSPModuleDefinition.h"
#include "tests/model/ctl/XCTLTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
// The factory turns 800100 into an XCTLAND____CComponent and 800800 into an XCTLULUA___CComponent,
// whose pins are counted per type by the user.
constexpr DormekObjectID C_and = 800100;
constexpr DormekObjectID C_lua = 800800;

// The two DSP elements differ only in MOD_ID, so the module id read back, 7 or 9, tells which of
// them was bound.
const juce::String C_dormekA("<DSP_CONTROL MOD_DEF_NAME=\"GAIN___0\" MOD_ID=\"7\"/>");
const juce::String C_dormekB("<DSP_CONTROL MOD_DEF_NAME=\"GAIN___0\" MOD_ID=\"9\"/>");
const juce::String C_generic("<GENERIC_CONTROL IP=\"10.0.0.1\"/>");
} // namespace

class XCTLModuleComponentTest : public XCTLBlockTest
{
};

// A block holds one identity, so with several elements a later one replaces an earlier one. In the
// first row 7 is read, then 9, and 9 stays. In the second row the generic element stands first in
// the text and still wins.
TEST_F(XCTLModuleComponentTest, TheLastIdentityElementReadIsBound)
{
    struct XCase
    {
        juce::String children;
        bool generic;
        unsigned short modulePermID;
    };
    const XCase cases[] = {
        { C_dormekA + C_dormekB, false, 9 },
        { C_generic + C_dormekA, true, 0 }, // the generic elements are read after the DSP ones
        { C_dormekB, false, 9 },
    };
    for (const auto& c : cases)
    {
        auto block = xread(C_and, "<COMPONENT NUM_IN=\"2\">" + c.children + "</COMPONENT>");
        ASSERT_NE(block, nullptr) << c.children;
        ASSERT_NE(block->boundParameter, nullptr);
        EXPECT_EQ(dynamic_cast<XDSPGenericParameterID*>(block->boundParameter.get()) != nullptr, c.generic);
        // The 0 in the generic row is a filler and is not compared; for that row the type check
        // above is the whole test.
        if (!c.generic)
            EXPECT_EQ(block->boundParameter->XgetModulePermID(), c.modulePermID);
    }
}

TEST_F(XCTLModuleComponentTest, ABlockWrittenAndReadBackKeepsItsAttributesAndIdentity)
{
    auto block = xread(C_and, "<COMPONENT NUM_IN=\"3\">" + C_dormekA + "</COMPONENT>");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->compiledID, 0);
    // Only the middle one of three inputs gets a number. Zero buffer numbers are left out of the
    // text and come back as 0, while COMPILED_ID is written even when it is 0.
    block->inputBuffers[1] = 7;
    const juce::String text = xwrite(*block);
    EXPECT_TRUE(text.contains(" COMPILED_ID=\"0\"")) << text;
    EXPECT_TRUE(text.contains(" IN_BUF_1=\"7\"")) << text;
    EXPECT_FALSE(text.contains("IN_BUF_0")) << text;
    EXPECT_FALSE(text.contains("OUT_BUF_")) << text;

    auto again = xread(C_and, text);
    ASSERT_NE(again, nullptr) << text;
    EXPECT_EQ(again->numInputPoints, 3);
    EXPECT_EQ(again->inputBuffers[0], 0);
    EXPECT_EQ(again->inputBuffers[1], 7);
    ASSERT_NE(again->boundParameter, nullptr);
    EXPECT_EQ(again->boundParameter->XgetModulePermID(), 7);
    // Its pins are control-logic pins and it pastes into controller designs only.
    EXPECT_TRUE(text.contains("<CL_IN")) << text;
    EXPECT_EQ(again->pasteMask & XCTLModuleComponent::C_controllerDesignPasteBit,
              XCTLModuleComponent::C_controllerDesignPasteBit);
}

TEST_F(XCTLModuleComponentTest, BindingTakesOneDormekThirdPartyOrGenericIdentity)
{
    XDSPDormekParameterID dormek;
    // The 3 marks this identity, so the later checks can tell that it is still the one bound after
    // another was refused or a clone ran.
    dormek.XsetModulePermID(3);
    XDSP3rdPartyParameterID thirdParty;
    XDSPGenericParameterID generic;
    XDSPDalmiranteParameterID dalmirante;
    struct XCase
    {
        XDSPParameterID* id;
        bool bound;
    };
    const XCase cases[] = { { &dormek, true }, { &thirdParty, true }, { &generic, true }, { &dalmirante, false },
                            { nullptr, false } };
    for (const auto& c : cases)
    {
        // Each row needs a fresh block, because a block that already has an identity refuses the
        // next one, as the second half of the test shows.
        auto block = xblock(C_and);
        EXPECT_EQ(block->XaddDSPParameter(c.id), c.bound);
        EXPECT_EQ(block->boundParameter != nullptr, c.bound);
    }

    auto block = xblock(C_and);
    ASSERT_TRUE(block->XaddDSPParameter(&dormek));
    EXPECT_FALSE(block->XaddDSPParameter(&generic));
    EXPECT_NE(dynamic_cast<XDSPDormekParameterID*>(block->boundParameter.get()), nullptr);
    EXPECT_EQ(block->boundParameter->XgetModulePermID(), 3);

    // Copying a block without an identity leaves the target's; a block with one gives a copy.
    auto bare = xblock(C_and);
    bare->compiledID = 5;
    // The call copies from bare into block. The compiledID of 5 proves that the copy ran, so the
    // identity 3 still found on block was kept on purpose and not because nothing happened.
    bare->XobjectClone(block.get(), true);
    EXPECT_EQ(block->compiledID, 5);
    ASSERT_NE(block->boundParameter, nullptr);
    EXPECT_EQ(block->boundParameter->XgetModulePermID(), 3);
    block->XobjectClone(bare.get(), true);
    ASSERT_NE(bare->boundParameter, nullptr);
    // Equal content is not enough: the two blocks must hold separate identity objects, or a change
    // made through one would show in the other.
    EXPECT_NE(bare->boundParameter.get(), block->boundParameter.get());
}

TEST_F(XCTLModuleComponentTest, ControlStringsNameTheBlockAndEveryValueTypeIsProcessTypeOne)
{
    auto block = xblock<XCTLAND____CComponent>(C_and, 4);
    ASSERT_NE(block, nullptr);
    // The loop counts through the enum's numeric values, so it covers whatever lies between the
    // INT and BINARY enumerators, both included.
    for (int type = X_VALUE_TYPE_INT; type <= X_VALUE_TYPE_BINARY; ++type)
        EXPECT_EQ(block->XdetermineKaltorProcessType((DormekValueDataType) type), 1) << type;

    // Initialising twice holds one set of control strings.
    block->XinitializeProcessControl();
    block->XinitializeProcessControl();
    // Four inputs give four targets. Appending on the second run without clearing the first set
    // would give eight.
    ASSERT_EQ(block->inStates.targets.size(), 4);
    // The fourth target carries its pin index, 3, in the place where the output's string has 255.
    EXPECT_EQ(*block->inStates.targets[3], "/CTL/AND____C/12/9/3/0/0");
    EXPECT_EQ(block->outStateTarget, "/CTL/AND____C/12/9/255/0/1");
    EXPECT_TRUE(block->XisUpdatePending());

    // Without a definition the name is empty.
    XCTLLTIMER_CComponent orphan;
    orphan.XobjectInitialize();
    // The component id is set by hand here and turns up as the segment after the name; the empty
    // name leaves two slashes in a row.
    orphan.componentID = 12;
    orphan.XinitializeProcessControl();
    EXPECT_EQ(orphan.outStateTarget, "/CTL//12/9/255/0/0");
    EXPECT_FALSE(orphan.XisSource());
    EXPECT_FALSE(orphan.XisOutput());
}

TEST_F(XCTLModuleComponentTest, EveryLibraryRowBuildsItsBlock)
{
    auto& library = XDefinitionLibraryManager::C_Singleton.ctlLibrary;
    const auto ids = library.XgetDefinitionIDList();
    // The count is pinned, so adding or removing a library definition means changing this number
    // too.
    EXPECT_EQ(ids.size(), 60);
    for (auto id : ids)
    {
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject((DormekObjectID) id, nullptr, nullptr));
        // This id has a definition but no block class, so the factory must return null for it. For
        // any other id a null fails the cast below and is reported with its id.
        if (id == 850000)
        {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        auto* block = dynamic_cast<XCTLCompilableComponent*>(made.get());
        ASSERT_NE(block, nullptr) << id;
        EXPECT_EQ(block->XgetModuleDefinitionName(), library.XgetDefinition(id)->name) << id;
        // The range stops at 800602: its neighbour 800603, an XCTLLSTORE_CComponent, does not
        // count as feedback.
        EXPECT_EQ(block->XisFeedback(), id >= 800600 && id <= 800602) << id;
    }
    // The loop above proves only the common base class. These rows sample the concrete class
    // behind an id; a null object fails as well, since dynamic_cast of null gives null.
    struct XKind
    {
        DormekObjectID id;
        bool (*is)(XBaseObject*);
    };
    const XKind kinds[] = {
        { 800100, [](XBaseObject* o) { return dynamic_cast<XCTLAND____CComponent*>(o) != nullptr; } },
        { 800102, [](XBaseObject* o) { return dynamic_cast<XCTLNOT____CComponent*>(o) != nullptr; } },
        { 800103, [](XBaseObject* o) { return dynamic_cast<XCTLXOR____CComponent*>(o) != nullptr; } },
        { 800106, [](XBaseObject* o) { return dynamic_cast<XCTLLTRIG__CComponent*>(o) != nullptr; } },
        { 800108, [](XBaseObject* o) { return dynamic_cast<XCTLLFLIPF_CComponent*>(o) != nullptr; } },
        { 800602, [](XBaseObject* o) { return dynamic_cast<XCTLBFB____CComponent*>(o) != nullptr; } },
        { 800603, [](XBaseObject* o) { return dynamic_cast<XCTLLSTORE_CComponent*>(o) != nullptr; } },
        { 800000, [](XBaseObject* o) { return dynamic_cast<XCTLLogicIOModuleComponent*>(o) != nullptr; } },
        { 800006, [](XBaseObject* o) { return dynamic_cast<XCTLBinaryIOModuleComponent*>(o) != nullptr; } },
        { 800002, [](XBaseObject* o) { return dynamic_cast<XCTLBTCPIN_CComponent*>(o) != nullptr; } },
        { 800007, [](XBaseObject* o) { return dynamic_cast<XCTLBUDPIO_CComponent*>(o) != nullptr; } },
        { 800701, [](XBaseObject* o) { return dynamic_cast<XCTLUISLID_CComponent*>(o) != nullptr; } },
        { 800702, [](XBaseObject* o) { return dynamic_cast<XCTLUIMBTN_CComponent*>(o) != nullptr; } },
        { 800800, [](XBaseObject* o) { return dynamic_cast<XCTLULUA___CComponent*>(o) != nullptr; } },
    };
    for (const auto& kind : kinds)
    {
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(kind.id, nullptr, nullptr));
        EXPECT_TRUE(kind.is(made.get())) << kind.id;
    }
}

//==================================================================================================
// Buffer numbering

TEST_F(XCTLModuleComponentTest, AllThreePinKindsDrawFromOneSequenceAndOtherTypesAreRefused)
{
    XUniqueKaltorLogicIOBufferID logic;
    // The static pointer now refers to a local object, so it must be cleared before this test
    // returns. Until then only EXPECT checks are used, because a failing ASSERT would return early
    // and leave the pointer dangling.
    XCompilableComponent::C_logicIOBufferSequencePtr = &logic;
    auto block = xblock(C_and);
    unsigned short highestAudio = 0, highestLogic = 0;
    EXPECT_EQ(block->XgetNextIOBuffer(17, highestAudio, highestLogic), 4098);
    EXPECT_EQ(block->XgetNextIOBuffer(18, highestAudio, highestLogic), 4099);
    EXPECT_EQ(block->XgetNextIOBuffer(19, highestAudio, highestLogic), 4100);
    EXPECT_EQ(highestLogic, 4100);
    // 4096 and 4097 are the fixed numbers for unlinked inputs and outputs. They lie below the
    // first number handed out, 4098, and asking for them does not advance the sequence.
    EXPECT_EQ(block->XgetEmptyInputIOBuffer(18, highestAudio, highestLogic), 4096);
    EXPECT_EQ(block->XgetEmptyOutputIOBuffer(19, highestAudio, highestLogic), 4097);
    {
        XTestLogCapture log;
        // An unknown point type yields 0 and a log line, and leaves both running maxima as they
        // were.
        EXPECT_EQ(block->XgetNextIOBuffer(0, highestAudio, highestLogic), 0);
        EXPECT_EQ(log.count("XCTLCompilableComponent::XgetNextIOBuffer: Invalid point type!"), 1);
    }
    EXPECT_EQ(highestLogic, 4100);
    EXPECT_EQ(highestAudio, 0);
    block->XreleaseIOBuffer(17, 4098);
    // The last number given was 4100, so 4101 also shows that neither the empty numbers nor the
    // refused request used one up.
    EXPECT_EQ(block->XgetNextIOBuffer(17, highestAudio, highestLogic), 4101); // nothing was released

    // Unlinked inputs all hold the document's empty-input number.
    auto gate = xblock(C_and, 3);
    gate->hopCount = 1;
    gate->readyForAssignment = true;
    gate->XassignIOBuffer(1, highestAudio, highestLogic);
    XCompilableComponent::C_logicIOBufferSequencePtr = nullptr;
    for (int i = 0; i < 3; ++i)
    {
        auto* point = dynamic_cast<XCompilableIO*>(gate->inputPoints[i]);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->ioBuffer, 4096) << i;
    }
}

TEST_F(XCTLModuleComponentTest, AtMostSixtyFourPointsAndBufferNumbersPerSideAreReadAndWritten)
{
    // Each value encodes its index, so input 63 must read 5063, and the entries for 64 to 69 have
    // to be dropped.
    juce::String attributes;
    for (int i = 0; i < 70; ++i)
        attributes << " IN_BUF_" << i << "=\"" << (5000 + i) << "\"";
    // A file asking for 70 user points gets the 64 a block can carry buffer numbers for.
    auto block = xread(C_lua, "<COMPONENT U_IN_17=\"70\"" + attributes + "/>");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->numInputPoints, 64);
    EXPECT_EQ(block->inputBuffers[63], 5063);
    const juce::String text = xwrite(*block);
    EXPECT_TRUE(text.contains(" IN_BUF_63=\"5063\"")) << text;
    EXPECT_FALSE(text.contains("IN_BUF_64")) << text;
}

TEST_F(XCTLModuleComponentTest, BufferNumbersOutsideTheTableAreNeverIndexed)
{
    auto gate = xread<XCTLAND____CComponent>(
        C_and, "<COMPONENT NUM_IN=\"2\" IN_BUF_0=\"-5\" IN_BUF_1=\"99999999\" OUT_BUF_0=\"8192\"/>");
    ASSERT_NE(gate, nullptr);
    // The number is kept as read, neither clamped nor zeroed, so the range check has to happen
    // wherever the table is indexed.
    EXPECT_EQ(gate->inputBuffers[0], -5);
    XCTLTableDriver table;
    table.add(*gate);
    table.initialise();
    EXPECT_TRUE(table.pass(1000).isEmpty());
    // No slot was touched: the block reads its inputs as holding no value.
    for (int slot : { 0, 1, 5, 8191 })
        EXPECT_FALSE(table.isValid(slot)) << slot;
    EXPECT_FALSE(gate->XneedToProcessModule(nullptr));
}

TEST_F(XCTLModuleComponentTest, UserCountRowsShowTheCountPlusOne)
{
    auto block = xblock<XCTLCompilableUserDefinedComponent>(C_lua);
    ASSERT_NE(block, nullptr);
    // The property rows show the stored count plus one. A stored 2 shows as 3, so setting 3
    // changes nothing and returns false, while setting 5 stores 4 and resizes the inputs to match.
    // Row 193 maps to numUserIn[17] and row 198 to numUserOut[19].
    block->numUserIn[17] = 2;
    juce::var shown(3);
    EXPECT_FALSE(block->XupdatePropertyAttributes(193, shown));
    EXPECT_EQ(block->numUserIn[17], 2);
    juce::var five(5);
    EXPECT_TRUE(block->XupdatePropertyAttributes(193, five));
    EXPECT_EQ(block->numUserIn[17], 4);
    EXPECT_EQ(block->numInputPoints, 4);
    juce::var two(2);
    EXPECT_TRUE(block->XupdatePropertyAttributes(198, two));
    EXPECT_EQ(block->numUserOut[19], 1);
    EXPECT_FALSE(block->XupdatePropertyAttributes(199, two));
}
