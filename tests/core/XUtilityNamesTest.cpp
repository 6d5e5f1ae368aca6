/*
 * Checks the colour table and the fixed strings of XUtility. The table is a set of parallel arrays
 * for name, ARGB value and ID, joined by a shared index that XfindColourIndex returns for a name.
 * The tests look up chosen names, then names that must fail, and then walk the whole table against
 * the toolkit's own colours. The last test pins the character sets and constants by their exact
 * text.
 */
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>
#include "core/XUtility.h"

// The lookup ignores letter case, but the index must be the same for each spelling, since the ID
// and the colour are both taken from it.
TEST(XUtilityNames, ColourNameIsFoundInAnyLetterCase)
{
    struct Case { const char* name; int index; uint32_t argb; };
    const Case cases[] = {
        { "DarkGrey", 26, 0xFFA9A9A9 },
        { "darkgrey", 26, 0xFFA9A9A9 },
        { "DARKGREY", 26, 0xFFA9A9A9 },
        { "dArKgReY", 26, 0xFFA9A9A9 },
        { "default", 0, 0xFFFFFFFF },
        { "TRANSPARENTBLACK", 1, 0xFFFFFFFF },
        { "aliceblue", 2, 0xFFF0F8FF },
        { "Grey", 51, 0xFF808080 },
        { "green", 52, 0xFF008000 },
        { "LIGHTGOLDENRODYELLOW", 67, 0xFFFAFAD2 },
        { "Magenta", 80, 0xFFFF00FF },
        { "SlateGrey", 125, 0xFF708090 },
        { "yellowgreen", 139, 0xFF9ACD32 },
    };
    for (const auto& c : cases)
    {
        const int index = XUtility::XfindColourIndex(c.name);
        // A name that isn't found gives -1, so the index is asserted before it is used to read the
        // arrays below.
        ASSERT_EQ(index, c.index) << c.name;
        EXPECT_EQ(XUtility::C_colourARGB[index], c.argb) << c.name;
        // IDs count from 1 while indexes count from 0: DarkGrey at index 26 has ID 27.
        EXPECT_EQ(XUtility::C_colourID[index], c.index + 1) << c.name;
    }
}

// Apart from letter case a name must match exactly. The American spelling, a blank inside or in
// front and an empty text each give -1, not a nearest match or the default colour.
TEST(XUtilityNames, GrayNamesAndColoursOutsideTheTableAreNotFound)
{
    for (const char* name : { "DarkGray", "gray", "LightSlateGray", "GhostWhite", "Moccasin", "RebeccaPurple",
                              "Dark Grey", " DarkGrey", "", "TransparentWhite" })
        EXPECT_EQ(XUtility::XfindColourIndex(name), -1) << '"' << name << '"';
}

// Both entries hold the same opaque white, so they can be told apart by name, index or ID but not
// by their colour.
TEST(XUtilityNames, DefaultAndTransparentBlackAreOpaqueWhiteWithIdsOneAndTwo)
{
    EXPECT_EQ(XUtility::C_defaultColourName, "DEFAULT");
    EXPECT_EQ(XUtility::C_transparentColourName, "TransparentBlack");
    EXPECT_EQ(XUtility::C_colourNameString[0], XUtility::C_defaultColourName);
    EXPECT_EQ(XUtility::C_colourNameString[1], XUtility::C_transparentColourName);
    EXPECT_EQ(XUtility::C_colourARGB[0], 0xFFFFFFFFu);
    EXPECT_EQ(XUtility::C_colourARGB[1], 0xFFFFFFFFu);
    EXPECT_EQ(XUtility::C_colourID[0], 1);
    EXPECT_EQ(XUtility::C_colourID[1], 2);
}

// The toolkit's own named colours follow the web colour table everywhere except its dark grey
// (0xFF555555), so they serve as an independent check of the other 137 values.
TEST(XUtilityNames, EveryNamedColourMatchesTheWebColourOfItsNameAndIdIsIndexPlusOne)
{
    // This value comes back from the toolkit when it doesn't know a name. Its alpha of 0x12 keeps
    // it apart from the opaque colours it is compared with.
    const juce::Colour unknown(0x12345678);
    for (int i = 0; i < XUtility::C_colourCount; ++i)
    {
        const juce::String& name = XUtility::C_colourNameString[i];
        EXPECT_EQ(XUtility::C_colourID[i], i + 1) << name;
        // Looking up each name must lead back to its own index, which also fails if two entries
        // have names that differ in letter case alone.
        EXPECT_EQ(XUtility::XfindColourIndex(name), i) << name;
        EXPECT_EQ(XUtility::C_colourARGB[i] >> 24, 0xFFu) << name;
        // The first two entries are white whatever their names say, and the toolkit's dark grey
        // differs from the table, so none of the three can be compared with it.
        if (i < 2 || name == "DarkGrey")
            continue;
        const juce::Colour reference = juce::Colours::findColourForName(name, unknown);
        ASSERT_NE(reference, unknown) << name;
        EXPECT_EQ(XUtility::C_colourARGB[i], reference.getARGB()) << name;
    }
}

TEST(XUtilityNames, CharacterSetsAndConstants)
{
    const juce::String& dante = XUtility::C_validDanteDeviceNameChar;
    EXPECT_EQ(dante, "ABCDEFGHIJKLMONPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-0123456789");
    for (char c = 'A'; c <= 'Z'; ++c)
    {
        EXPECT_TRUE(dante.containsChar(c)) << c;
        EXPECT_TRUE(dante.containsChar(c - 'A' + 'a')) << c;
    }
    EXPECT_TRUE(juce::String("Amp-Rack-01").containsOnly(dante));
    for (const char* refused : { "Amp Rack", "Amp_Rack", "Amp.Rack" })
        EXPECT_FALSE(juce::String(refused).containsOnly(dante)) << refused;

    EXPECT_EQ(XUtility::C_validSimplePasswordCharacter, "0123456789");
    EXPECT_EQ(XUtility::C_invalidDanteLabelChar, "@.");
    // The sizes count the letters without a terminator: 4 for TRUE and 5 for FALSE.
    EXPECT_EQ(XUtility::C_stringTrueSize, juce::String("TRUE").length());
    EXPECT_EQ(XUtility::C_stringFalseSize, juce::String("FALSE").length());
    EXPECT_EQ(XUtility::C_ipBroadcastAddress, "255.255.255.255");
}
