/*
 * Checks how a draggable component reads, writes, copies and clears its dynamic names, channel
 * flags and offsets. Components are loaded from an attribute string by xloaded, written to a real
 * file, and the part of the output that matters is cut out by xexpandablePart. That part can be
 * fed back into xloaded, which is how the round trip is closed.
 */
#include <gtest/gtest.h>
#include "model/component/XExpandableComponent.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
/** The attributes after the sizable ones of an element written by a draggable component. */
juce::String xexpandablePart(const juce::String& written)
{
    // The cut relies on the text colour being the default white and the last of the sizable
    // attributes; without that marker the result would be empty. A ">" inside a value is written
    // as &gt;, so the first plain one ends the tag.
    return written.fromFirstOccurrenceOf("TEXT_COLOR=\"white\"", false, false).upToFirstOccurrenceOf(">", false, false);
}

std::unique_ptr<XDragableComponent> xloaded(const juce::String& attributes)
{
    // The XML element lives only until this helper returns, so the tests compare what the
    // component has taken over from it.
    auto component = XmakeTestComponent<XDragableComponent>();
    auto element = XtestParseXML("<C " + attributes + "/>");
    EXPECT_TRUE(component->XloadXML(element.get()));
    return component;
}
} // namespace

TEST(XExpandableComponent, OneDisplayNameReadsAs257EntriesAndOnlyItAndTheFlagAreWrittenBack)
{
    XTestAppFolder app;
    auto component = xloaded("HAS_DYN_NAME=\"TRUE\" DYN_NAME_5=\"Five &amp; &lt;more&gt;\"");
    // The size must be right before the loop reads indices 0 to 256. Only index 5 was in the XML,
    // and the other 256 entries have to exist as empty strings.
    ASSERT_EQ(component->dynDisplayNames.size(), 257);
    for (int index = 0; index < 257; ++index)
        EXPECT_EQ(component->dynDisplayNames[index], index == 5 ? "Five & <more>" : "") << index;

    const juce::String written = XwriteTestElement(*component, app.file("names.xml"), "C");
    EXPECT_EQ(xexpandablePart(written), " HAS_DYN_NAME=\"TRUE\" DYN_NAME_5=\"Five &amp; &lt;more&gt;\"");

    auto again = xloaded(xexpandablePart(written));
    EXPECT_EQ(again->dynDisplayNames, component->dynDisplayNames);
}

TEST(XExpandableComponent, AttributesReadAndWriteBackOnlyWhatDiffersFromTheDefaults)
{
    struct Case
    {
        const char* read;
        const char* writtenBack;
    };
    // An offset of 0 equals the default and is dropped, while -3 is kept although it is negative.
    const Case cases[] = {
        { "", "" },
        { "DYN_MAX_OFFSET=\"-3\" MULTI_X_OFFSET=\"0\"", " DYN_MAX_OFFSET=\"-3\"" },
        // Per card alone writes no direction, so it reads back horizontal.
        { "PER_CARD=\"TRUE\" CHANNEL_DIRECTION=\"Vertical\"", " PER_CARD=\"TRUE\"" },
        { "PER_OUTPUT=\"TRUE\" CHANNEL_DIRECTION=\"Vertical\" MULTI_Y_OFFSET=\"40\"",
          " PER_OUTPUT=\"TRUE\" CHANNEL_DIRECTION=\"Vertical\" MULTI_Y_OFFSET=\"40\"" },
        // Only the exact text "TRUE" sets a flag: no names are read either.
        { "HAS_DYN_NAME=\"true\" DYN_NAME_0=\"x\" DYN_INPUT_MAX=\"1\"", "" },
        { "HAS_DYN_NAME=\"TRUE\"", " HAS_DYN_NAME=\"TRUE\"" },
    };
    XTestAppFolder app;
    for (const auto& c : cases)
    {
        auto component = xloaded(c.read);
        EXPECT_EQ(xexpandablePart(XwriteTestElement(*component, app.file("c.xml"), "C")), c.writtenBack) << c.read;
    }
}

TEST(XExpandableComponent, CopiesAndClearsItsSettingsAndRefusesATargetOfAnotherClass)
{
    auto source = xloaded("HAS_DYN_NAME=\"TRUE\" DYN_NAME_1=\"one\" PER_INPUT=\"TRUE\" MULTI_X_OFFSET=\"7\"");
    auto copy = XmakeTestComponent<XDragableComponent>();
    source->XobjectClone(copy.get(), true);
    EXPECT_TRUE(copy->hasDynName && copy->perChInput);
    EXPECT_EQ(copy->multiXOffset, 7);
    EXPECT_EQ(copy->dynDisplayNames, source->dynDisplayNames);

    auto names = XmakeTestComponent<XDragableComponent>();
    // This copies the names and their flag alone, unlike XobjectClone above: the source has
    // PER_INPUT set, but the target's flag stays off.
    source->XcloneDynamicDisplayNames(names.get());
    EXPECT_TRUE(names->hasDynName);
    EXPECT_EQ(names->dynDisplayNames[1], "one");
    EXPECT_FALSE(names->perChInput);

    // A sizable component has no place for the dynamic names. The full clone must still leave it
    // with the source's width.
    XSizableComponent other;
    source->XcloneDynamicDisplayNames(&other); // logged, nothing else happens
    source->XobjectClone(&other, true);
    EXPECT_EQ(other.width, source->width);

    XTestAppFolder app;
    source->XclearDynamicDisplayNames();
    // Clearing removes the flag and the name together and leaves the other settings. The direction
    // appears although none was read, because PER_INPUT, unlike PER_CARD, writes it along, here
    // with its default.
    EXPECT_EQ(xexpandablePart(XwriteTestElement(*source, app.file("cleared.xml"), "C")),
              " PER_INPUT=\"TRUE\" CHANNEL_DIRECTION=\"Horizontal\" MULTI_X_OFFSET=\"7\"");
}
