// The compile driver: what it refuses before touching anything, the allocators it lays out, the
// list by component ID, and the allocator pointers cleared on every way out.
#include <gtest/gtest.h>

#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekPreset.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBaseDevice.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "tests/model/dsp/XDSPCompileTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
// The pointers are static and shared by every schematic in the process, so both have to be null
// before another compile can start from a known state.
bool xpointersClear()
{
    return XCompilableComponent::C_audioIOBufferSequencePtr == nullptr
           && XCompilableComponent::C_logicIOBufferSequencePtr == nullptr;
}
} // namespace

// The null check has to come first in the driver. A compile that went further would also have
// moved the card, which takes 256 as its position, and so 999 shows that nothing ran.
TEST(XSchematicContainerDriver, AMissingDeviceOrNetlistFailsBeforeAnythingIsTouched)
{
    XTestDSPModulesOn<XSchematicContainer> modules;
    modules.page.dspType = 1;
    auto* card = new XDSPControlPhysicalIOCardComponent();
    card->ioBufferBase = 999;
    modules.page.XaddChild(card);
    XBaseDevice device { nullptr };
    XDSPKaltorNetlist::Ptr netlist(new XDSPKaltorNetlist());
    XDSPKaltorPreset::Ptr preset(new XDSPKaltorPreset());
    XDSPDormek3rdPartyControlConfig::Ptr thirdParty(new XDSPKaltor3rdPartyControlConfig());
    // The two rounds leave out one argument each: first the device, with a netlist given, then the
    // netlist, with a device given.
    for (bool withDevice : { false, true })
    {
        XTestLogCapture log;
        DormekResultStatus status = 0;
        juce::String message = "before|";
        EXPECT_FALSE(modules.page.XcompileSchematic(withDevice ? &device : nullptr, withDevice ? nullptr : netlist.get(),
                                                    preset.get(), thirdParty.get(), status, message));
        EXPECT_EQ(status, 2);
        // The text is appended, so messages that the caller has gathered before are kept.
        EXPECT_EQ(message, "before|Internal Error. Code=SCH0003\n");
        EXPECT_EQ(log.count("XSchematicContainer::XcompileSchematic: Null device or netlist passed in. Abort!"), 1);
        EXPECT_EQ(card->ioBufferBase, 999);
        EXPECT_TRUE(xpointersClear());
    }
}

// The constructor alone lays out the ranges, without an Xinstall. Audio takes 8 inputs at 0-7, 8
// outputs at 8-15 and the 2 reserved at 16-17, so the empty input comes at 18.
TEST(XSchematicContainerDriver, BrivantaBuffersFollowTheDeviceFigures)
{
    XDeviceIOFigures figures;
    figures.audio = 8;
    figures.reserved = 2;
    figures.logic = 4;
    figures.control = 2;
    figures.trigger = 1;
    XSchematicIOBufferAllocators allocators(figures);
    const auto& audio = allocators.brivantaAudio;
    EXPECT_EQ(audio.analogInputRange.first, 0);
    EXPECT_EQ(audio.analogInputRange.last, 7);
    EXPECT_EQ(audio.analogOutputRange.first, 8);
    EXPECT_EQ(audio.analogOutputRange.last, 15);
    EXPECT_EQ(audio.emptyInputID, 18);
    EXPECT_EQ(audio.emptyOutputID, 19);
    EXPECT_EQ(audio.firstGeneralID, 20);
    // Logic: inputs 0-3, outputs 4-7, control 8-9 and 10-11, trigger 12, then 13, 14 and 15.
    EXPECT_EQ(allocators.brivantaLogic.emptyInputID, 13);
    EXPECT_EQ(allocators.brivantaLogic.emptyOutputID, 14);
    EXPECT_EQ(allocators.brivantaLogic.firstGeneralID, 15);
}

// The unlinked input and output show the two empty IDs and the link shows the first general one.
// Figures taken from anywhere but this device would shift all three.
TEST(XSchematicContainerDriver, ABrivantaCompileAsksTheDeviceItIsGivenForItsFigures)
{
    // A device of A = 8, N = 0, R = 2, given to the compile alone: nothing has copied its figures.
    struct XFiguresDevice : XBaseDevice
    {
        XFiguresDevice() : XBaseDevice(nullptr) {}
        juce::uint16 XgetDeviceMaxAudioIO() override { return 8; }
        juce::uint16 XgetDeviceMaxReservedIO() override { return 2; }
    } device;
    XTestDSPDefinitions definitions;
    XTestDSPModulesOn<XSchematicContainer> modules;
    modules.page.dspType = 0;
    auto* first = modules.add(definitions.plain, 1, 1);
    auto* second = modules.add(definitions.plain, 1, 1);
    XTestDSPModulesOn<XSchematicContainer>::link(*first, 0, *second, 0);
    XDSPBrivantaNetlist::Ptr netlist(new XDSPBrivantaNetlist());
    netlist->XinitializeNetlistHeader(5, 1);
    DormekResultStatus status = 0;
    juce::String message;
    // The result is left unread on purpose. The buffers are assigned in the pre-compile, so the
    // checks below do not depend on how the rest of the compile ends without a preset and a
    // third-party image.
    modules.page.XcompileSchematic(&device, netlist.get(), nullptr, nullptr, status, message);
    auto buffer = [](XIO* point) { return dynamic_cast<XCompilableIO*>(point)->ioBuffer; };
    EXPECT_EQ(buffer(first->inputPoints[0]), 18) << "the empty-input ID";
    EXPECT_EQ(buffer(second->outputPoints[0]), 19) << "the empty-output ID";
    EXPECT_EQ(buffer(first->outputPoints[0]), 20) << "the first general ID";
    // IDs start at 0 in this family, so the highest one in use, 20, makes 21 buffers. The ranges
    // of the device count even though no module uses them.
    EXPECT_EQ(modules.page.audioIOBufferCount, 21);
    EXPECT_TRUE(xpointersClear());
}

// The IDs in sequence order are 9, 4, 2, 7, 4 and come out as 2, 4, 4, 7, 9. A list keyed by ID
// would drop the second entry of the feedback module, which has to stay.
TEST(XSchematicContainerDriver, TheListByIDKeepsAFeedbackModuleTwiceSideBySide)
{
    XTestDSPDefinitions definitions;
    XTestDSPSchematic schematic;
    auto* a = schematic.add(definitions.plain, 0, 0);
    auto* feedback = xaddFeedback(schematic, definitions.feedback, 1);
    auto* b = schematic.add(definitions.plain, 0, 0);
    auto* c = schematic.add(definitions.plain, 0, 0);
    a->componentID = 9;
    feedback->componentID = 4;
    b->componentID = 2;
    c->componentID = 7;
    const juce::Array<XDSPCompilableComponent*> sequence { a, feedback, b, c, feedback };
    EXPECT_EQ(XSchematicContainer::XsortByComponentID(sequence),
              (juce::Array<XDSPCompilableComponent*> { b, feedback, feedback, c, a }));
    // An empty sequence is valid input and gives an empty list.
    EXPECT_TRUE(XSchematicContainer::XsortByComponentID({}).isEmpty());
}

// Both rounds use the same loop. Type 1 gets as far as the sequence and fails there with SCH0002.
// Type 7 is unknown and fails with SCH0004, so the type is refused before the loop is noticed.
TEST(XSchematicContainerDriver, AFailedPreCompileEndsTheCompileWithThePointersClear)
{
    XTestLogCapture log;
    for (int dspType : { 1, 7 })
    {
        XTestDSPDefinitions definitions;
        XTestDSPModulesOn<XSchematicContainer> modules;
        modules.page.dspType = dspType;
        auto* p = modules.add(definitions.plain, 1, 1);
        auto* q = modules.add(definitions.plain, 1, 1);
        XTestDSPModulesOn<XSchematicContainer>::link(*p, 0, *q, 0);
        XTestDSPModulesOn<XSchematicContainer>::link(*q, 0, *p, 0); // a loop without a feedback module
        XBaseDevice device { nullptr };
        XDSPKaltorNetlist::Ptr netlist(new XDSPKaltorNetlist());
        // Sets the write position to 24, which the last check needs as its starting point.
        netlist->XinitializeNetlistHeader(5, 1);
        DormekResultStatus status = 0;
        juce::String message;
        EXPECT_FALSE(modules.page.XcompileSchematic(&device, netlist.get(), nullptr, nullptr, status, message));
        EXPECT_EQ(status, 2);
        EXPECT_TRUE(message.endsWith(dspType == 1 ? "SCH0002\n" : "SCH0004\n")) << message;
        // The driver lays out the allocators itself, so it also has to withdraw the pointers when
        // the pre-compile fails.
        EXPECT_TRUE(xpointersClear());
        EXPECT_EQ(netlist->XgetNetlistPos(0), 24); // nothing written
    }
}
