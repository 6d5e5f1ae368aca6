// The point, link, card and audio-weaver views of a DSP schematic read from a file: which drops the
// physical points take, the colours of local points, card captions, colours and tooltips, the
// strokes of typed links, and the audio-weaver block's caption and colour.
#include <gtest/gtest.h>
#include "gui/view/XGUIAWDSPModuleComponent.h"
#include "gui/view/XGUIDSPIO.h"
#include "gui/view/XGUIDSPPhysicalIOCardComponent.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "object/XAWDSPModuleDefinition.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/gui/view/XGUIDSPViewTestSupport.h"
#include "tests/gui/view/XGUISchematicTestSupport.h"

namespace
{
// Definition numbers written as DEF_ID, which decide the kind of block and so the view class that
// viewOf can cast to.
constexpr int C_peq = 13, C_analogIn = 65527, C_analogOut = 65526, C_trigger = 65520, C_serialIn = 65507,
              C_hardware = 65519;

/** A card element in a slot. */
juce::String xcard(int definition, int id, int slot, int x, const juce::String& more = {})
{
    // The text names NUM_IN itself, so XdspComponent leaves out its default groups; otherwise
    // NUM_IN and NUM_OUT would stand twice in one element. Cards share y = 300, so the caller
    // keeps them apart by x.
    return XdspComponent(definition, id, 1, x, 300, "Slot=\"" + juce::String(slot) + "\" PointsPerCard=\"4\" NUM_IN=\"4\" NUM_OUT=\"4\" " + more);
}

/** A spot of a block's body below its name bar and caption, away from its points. */
juce::Point<int> xbody(juce::Component& block)
{
    // For a block 140 wide and 90 high this is (70, 84).
    return { block.getWidth() / 2, block.getHeight() - 6 };
}

/** The colour at a spot of a component as it paints itself. */
juce::Colour xcentreColour(juce::Component& c, juce::Point<int> at)
{
    // The snapshot needs no window and includes child components, so a caption lying over the spot
    // would be read instead of the body. The spot is in the component's own coordinates; one
    // outside the picture gives transparent black.
    return c.createComponentSnapshot(c.getLocalBounds()).getPixelAt(at.x, at.y);
}
} // namespace

using XGUIDSPPointViewsTest = XDSPViewFixture;

TEST_F(XGUIDSPPointViewsTest, PhysicalPointsTakeOneLinkAndNeverJoinTwoCards)
{
    ASSERT_TRUE(XloadSchematic(xcard(C_analogIn, 20, 1, 50) + xcard(C_analogOut, 21, 2, 300)
                               + XdspComponent(C_hardware, 2, 1, 600, 300, "NUM_IN=\"4\"")
                               + XdspComponent(C_peq, 7, 1, 50, 50) + XdspComponent(C_peq, 8, 1, 300, 50)
                               + XdspComponent(C_peq, 9, 1, 600, 50)));
    auto* cardIn = viewOf<XGUIDSPPhysicalIOCardComponent>(20);
    auto* cardOut = viewOf<XGUIDSPPhysicalIOCardComponent>(21);
    auto* hardware = viewOf(2);
    ASSERT_TRUE(cardIn != nullptr && cardOut != nullptr && hardware != nullptr);
    auto* channel = cardIn->XgetOutputPoints()[0];
    ASSERT_NE(dynamic_cast<XGUIDSPPhysicalAudioIO*>(channel), nullptr);
    EXPECT_EQ(dynamic_cast<XGUIDSPPhysicalAudioIO*>(channel)->getTooltip(), "Physical Audio I/O");

    // The source point is selected before it is dragged, and selected again below whenever the
    // drag starts from another point.
    editor->XguiIOSingleSelectRequestHandler(channel);
    EXPECT_FALSE(XdragPointsOnto(*channel, *cardOut->XgetInputPoints()[0], false)) << "two cards";
    EXPECT_TRUE(XdragPointsOnto(*channel, *hardware->XgetInputPoints()[0], true)) << "card onto the hardware module";
    // The refusals that follow mean something only if this link was really made, so the test stops
    // here without it.
    ASSERT_NE(channel->XgetIO()->outputLinks.size(), 0);
    // The linked channel and the linked hardware input take no second link.
    editor->XguiIOSingleSelectRequestHandler(cardIn->XgetOutputPoints()[1]);
    // The second channel is still free, so only the hardware input, already linked, can be the
    // reason for this refusal.
    EXPECT_FALSE(XdragPointsOnto(*cardIn->XgetOutputPoints()[1], *hardware->XgetInputPoints()[0], false));
    editor->XguiIOSingleSelectRequestHandler(channel);
    // The reverse case: hardware input 1 is free, and it is the channel's existing link that rules
    // the drop out.
    EXPECT_FALSE(XdragPointsOnto(*channel, *hardware->XgetInputPoints()[1], false));

    // A local output takes any number of links; a module never links to itself.
    auto* local = viewOf(7)->XgetOutputPoints()[0];
    editor->XguiIOSingleSelectRequestHandler(local);
    EXPECT_TRUE(XdragPointsOnto(*local, *viewOf(8)->XgetInputPoints()[0], true));
    EXPECT_TRUE(XdragPointsOnto(*local, *viewOf(9)->XgetInputPoints()[0], true));
    EXPECT_EQ(local->XgetIO()->outputLinks.size(), 2);
    // Module 7's own input has no link yet, so the refusal comes from both points having the same
    // module, not from an occupied input.
    EXPECT_FALSE(XdragPointsOnto(*local, *viewOf(7)->XgetInputPoints()[0], false));

    // The rules themselves: an in-out source suits both kinds; the same card, or two cards, never.
    auto* physicalOut = dynamic_cast<XGUIDSPPhysicalIO*>(cardIn->XgetOutputPoints()[2]);
    // Index 2 was not linked by the drags above, so no earlier link influences the direct calls to
    // the rules.
    auto* physicalIn = dynamic_cast<XGUIDSPPhysicalIO*>(hardware->XgetInputPoints()[2]);
    ASSERT_TRUE(physicalOut != nullptr && physicalIn != nullptr);
    // A bare point with no module behind it: XisDropOkay is asked about type and behaviour alone,
    // and the modules are put to XisDropParentOkay separately.
    XIO inOut;
    inOut.ioPointType = physicalOut->XgetIO()->ioPointType;
    inOut.ioBehavior = DORMEK_IO_INPUT_OUTPUT;
    EXPECT_TRUE(physicalOut->XisDropOkay(&inOut));
    EXPECT_TRUE(physicalIn->XisDropOkay(&inOut));
    // Only the type changes here. The same behaviour was accepted a moment ago, so the mismatch
    // between local and physical decides.
    inOut.ioPointType = DORMEK_IO_LOCAL_AUDIO;
    EXPECT_FALSE(physicalIn->XisDropOkay(&inOut));
    EXPECT_FALSE(physicalIn->XisDropParentOkay(moduleOf(20), moduleOf(20)));
    EXPECT_FALSE(physicalIn->XisDropParentOkay(moduleOf(20), moduleOf(21)));
    EXPECT_TRUE(physicalIn->XisDropParentOkay(moduleOf(20), moduleOf(2)));
    // A missing first module does not block the drop.
    EXPECT_TRUE(physicalIn->XisDropParentOkay(nullptr, moduleOf(2)));
}

TEST_F(XGUIDSPPointViewsTest, PointsAndLinksShowTheirStateInColour)
{
    ASSERT_TRUE(XloadSchematic(XdspComponent(C_peq, 7, 1, 50, 50) + XdspComponent(C_peq, 8, 1, 300, 50)));
    auto* out = viewOf(7)->XgetOutputPoints()[0];
    auto* in = viewOf(8)->XgetInputPoints()[0];
    ASSERT_NE(dynamic_cast<XGUIDSPLocalAudioIO*>(out), nullptr);
    const juce::Point<int> middle(7, 5);
    // A translucent colour comes back from the picture rounded by a step or two.
    const juce::Colour free = xcentreColour(*out, middle), expected = XGUIConstant::C_localIOColour;
    EXPECT_NEAR(free.getAlpha(), expected.getAlpha(), 2);
    // Red and blue get a wider margin than alpha because the picture stores colours multiplied by
    // alpha, and dividing them back enlarges the rounding. At an alpha of 64, one stored step
    // becomes about 255 / 64, or 4 steps.
    EXPECT_NEAR(free.getRed(), expected.getRed(), 6);
    EXPECT_NEAR(free.getBlue(), expected.getBlue(), 6);
    editor->XguiIOSingleSelectRequestHandler(out);
    ASSERT_TRUE(XdragPointsOnto(*out, *in, true));
    editor->XdeSelectEverything();
    EXPECT_EQ(xcentreColour(*in, middle), XGUIConstant::C_localIOConnectedColour);
    // The point is still linked while this is set, so the check also shows that the drop highlight
    // wins over the connected colour.
    in->dropHighlight = true;
    EXPECT_EQ(xcentreColour(*in, middle), XGUIConstant::C_allowDropIOColour);
    in->dropHighlight = false;
    in->XgetIO()->ioBehavior = 3; // an in-out destination has no shape of its own
    EXPECT_EQ(xcentreColour(*in, { 1, 1 }), juce::Colour(0xFFFF0000u));

    auto* link = dynamic_cast<XGUIDSPLocalAudioLink*>(out->outputLinkViews.getFirst());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getStrokeFill().colour, XGUIConstant::C_localLinkColour);
    link->XsetSelectState(true);
    EXPECT_EQ(link->getStrokeFill().colour, XGUIConstant::C_highlightedLinkColour);
    EXPECT_EQ(link->getStrokeType().getStrokeThickness(), 4.0f);
    // The link is still selected, so the loop's red has to replace the selection colour.
    link->XshowLinkLoop(true);
    EXPECT_EQ(link->getStrokeFill().colour, juce::Colour(0xFFFF0000u));
    // Deselecting alone brings back the normal colour and thickness, although XshowLinkLoop(false)
    // is never called.
    link->XsetSelectState(false);
    EXPECT_EQ(link->getStrokeFill().colour, XGUIConstant::C_localLinkColour);
    EXPECT_EQ(link->getStrokeType().getStrokeThickness(), 1.0f);
}

TEST_F(XGUIDSPPointViewsTest, CardsShowTheirSlotColourAndTooltip)
{
    ASSERT_TRUE(XloadSchematic(xcard(C_analogIn, 20, 7, 50) + xcard(C_analogOut, 21, 8, 250)
                               + xcard(C_trigger, 22, 32, 450) + xcard(C_analogIn, 23, 9, 650, "NameOverride=\"Stage\"")
                               + xcard(C_serialIn, 24, 10, 850)));
    // What one card should show; height is the caption's font height, and tooltip says whether
    // there is a text at all.
    struct Case
    {
        int id;
        const char* caption;
        float height;
        juce::uint32 colour;
        bool tooltip;
    };
    // Cards 20 and 23 share a definition and therefore a colour, while NameOverride replaces the
    // slot caption of 23: slot 9 would otherwise follow the pattern of "S7". The longer captions
    // use the smaller font.
    const Case cases[] = { { 20, "S7", 50.0f, 0xFF60A060, true },    { 21, "S8", 50.0f, 0xFF8273FF, true },
                           { 22, "Action Trigger", 30.0f, 0xFFC0C0FF, true }, { 23, "Stage", 30.0f, 0xFF60A060, true },
                           { 24, "S10", 50.0f, 0xFFE4CD05, false } };
    for (const auto& c : cases)
    {
        auto* card = viewOf<XGUIDSPPhysicalIOCardComponent>(c.id);
        ASSERT_NE(card, nullptr) << c.id;
        EXPECT_EQ(card->slotCaption.getText(), c.caption);
        EXPECT_EQ(card->slotCaption.getFont().getHeight(), c.height) << c.caption;
        // The colour is checked twice: as worked out from the model, and on the next line as
        // actually painted.
        EXPECT_EQ(XGUIDSPPhysicalIOCardComponent::XgetCardColour(moduleOf(c.id)), juce::Colour(c.colour)) << c.caption;
        EXPECT_EQ(xcentreColour(*card, xbody(*card)), juce::Colour(c.colour)) << c.caption;
        EXPECT_EQ(card->getTooltip().isNotEmpty(), c.tooltip) << c.caption;
        EXPECT_FALSE(card->XallowCopy() || card->XallowDelete());
    }
    EXPECT_TRUE(viewOf<XGUIDSPPhysicalIOCardComponent>(20)->getTooltip().startsWith(
        "This module represent the physical audio I/O card."));
    EXPECT_EQ(viewOf<XGUIDSPPhysicalIOCardComponent>(20)->slotCaption.getX(), 5);
    // "S7" and "S8" have equal length and font height, so the different x does not come from the
    // text's size.
    EXPECT_EQ(viewOf<XGUIDSPPhysicalIOCardComponent>(21)->slotCaption.getX(), 25);
    EXPECT_TRUE(menuOf(*viewOf(20)).contains("Copy|41|off"));
}

TEST_F(XGUIDSPPointViewsTest, AudioWeaverBlocksShowDescriptionAndChannelsInDarkOrange)
{
    // This library is shared by the whole process and outlives the fixture, which is why the
    // definition added here is taken out again at the end.
    auto& library = XDefinitionLibraryManager::C_Singleton.awDSPLibrary;
    const juce::File file = app.file("aw.xml");
    file.replaceWithText("<DEFINITION ID=\"4100\" NAME=\"AWGain\" DESC=\"Gain stage\" CLASS_ID=\"0x1F\"/>");
    auto element = XXMLUtility::XparseXMLFile(file);
    // The definition must be in the library before the schematic is read, as modules 1 and 2 refer
    // to it by number 4100.
    ASSERT_TRUE(element != nullptr && library.xloadComponentDefinition(element.get()));
    // Three channel cases: NUM_CH of 0 is shown as 1, 8 stays 8, and a module without the
    // attribute shows 1. Module 3 uses another definition, whose description is empty, so its
    // caption starts with the line break.
    ASSERT_TRUE(XloadSchematic(XdspComponent(4100, 1, 2, 50, 50, "NUM_CH=\"0\"")
                               + XdspComponent(4100, 2, 2, 250, 50, "NUM_CH=\"8\" INVALID=\"TRUE\"")
                               + XdspComponent(4096, 3, 2, 450, 50)));
    auto caption = [&](int id) { return viewOf<XGUIAWDSPModuleComponent>(id)->XgetCaption(); };
    EXPECT_EQ(caption(1), "Gain stage\nChannel: 1");
    EXPECT_EQ(caption(2), "Gain stage\nChannel: 8");
    EXPECT_EQ(caption(3), "\nChannel: 1");
    // INVALID="TRUE" reaches the model as isValid being false; the colour below is checked on this
    // invalid block only.
    ASSERT_FALSE(moduleOf(2)->isValid);
    EXPECT_EQ(xcentreColour(*viewOf(2), xbody(*viewOf(2))), juce::Colour(0xFFFF8C00u));
    // The definition is found again by its CLASS_ID, 0x1F or 31, not by the ID 4100 that the
    // components use.
    if (auto* definition = library.XgetDefinitionByClassID(0x1F))
        library.xremoveDefinition(definition);
}
