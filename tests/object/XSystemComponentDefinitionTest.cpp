/*
 * Checks how card, mini panel and other component definitions load from DEFINITION elements, what
 * they write back, and how their libraries accept or refuse them. Loading a card derives a list of
 * selectable point counts from two attributes and splits a text list of affiliate numbers. Writing
 * covers only the attributes shared by the definition kinds tested. The libraries are driven
 * through one template, which feeds each of them the same good, duplicate and invalid elements and
 * reads the log afterwards. Log helpers are created before the calls whose messages they collect.
 */
#include <gtest/gtest.h>
#include "object/XIODefinition.h"
#include "object/XSystemComponentDefinition.h"
#include "tests/object/XDefinitionTestSupport.h"
#include "tests/support/XTestLogCapture.h"

TEST(XIOBoardDefinition, CardAttributesAndPointCountChoices)
{
    struct Case
    {
        const char* attributes;
        std::vector<int> choices;
        juce::uint32 minPoints;
        std::vector<int> affiliates;
    };
    // Choices run from the minimum to the maximum, both included, and exist only when the minimum
    // is above 0 and below the maximum. A missing minimum takes the value of NUM_OF_POINTS, while
    // an explicit 0 stays 0. Affiliates are split at each single space, tab (&#9;) or newline
    // (&#10;), so two separators in a row or one at an end leave an empty piece that reads as 0: "
    // 7 " gives 0, 7, 0. Each piece counts up to its first non-digit, so 12x is 12.
    const Case cases[] = {
        { "NUM_OF_POINTS=\"8\" MIN_NUM_OF_POINTS=\"2\"", { 2, 3, 4, 5, 6, 7, 8 }, 2, {} },
        { "NUM_OF_POINTS=\"8\"", {}, 8, {} },
        { "NUM_OF_POINTS=\"8\" MIN_NUM_OF_POINTS=\"0\"", {}, 0, {} },
        { "NUM_OF_POINTS=\"8\" MIN_NUM_OF_POINTS=\"8\"", {}, 8, {} },
        { "NUM_OF_POINTS=\"4\" MIN_NUM_OF_POINTS=\"6\"", {}, 6, {} },
        { "AFFELIATES=\"65512&#9;65513\"", {}, 0, { 65512, 65513 } },
        { "AFFELIATES=\"65512&#10;&#9;65513\"", {}, 0, { 65512, 0, 65513 } },
        { "AFFELIATES=\" 7 \"", {}, 0, { 0, 7, 0 } },
        { "AFFELIATES=\"\"", {}, 0, {} },
        { "AFFELIATES=\"12x -4\"", {}, 0, { 12, -4 } },
    };
    for (const auto& c : cases)
    {
        auto element = XparseElement(juce::String("<DEFINITION ID=\"65600\" NAME=\"Card\" ") + c.attributes + "/>");
        ASSERT_NE(element, nullptr) << c.attributes;
        XIOBoardDefinition card;
        ASSERT_EQ(card.XloadXML(element.get()), 65600u);
        // The copies into std::vector let the test framework compare and print the elements.
        EXPECT_EQ(std::vector<int>(card.pointCountChoices.begin(), card.pointCountChoices.end()), c.choices) << c.attributes;
        EXPECT_EQ(card.pointCountTexts.size(), (int) c.choices.size());
        if (!c.choices.empty())
        {
            EXPECT_EQ(card.pointCountTexts[0], juce::String(c.choices.front()));
            EXPECT_EQ(card.pointCountTexts[card.pointCountTexts.size() - 1], juce::String(c.choices.back()));
        }
        EXPECT_EQ(card.minNumOfPoints, c.minPoints) << c.attributes;
        EXPECT_EQ(std::vector<int>(card.affiliates.begin(), card.affiliates.end()), c.affiliates) << c.attributes;
    }

    // Flags need the exact text TRUE, so "True" leaves ioFixed off. The other checks pin the
    // values a card has when its attributes are missing.
    auto defaults = XparseElement("<DEFINITION ID=\"1\" IOFIX=\"True\"/>");
    XIOBoardDefinition card;
    ASSERT_EQ(card.XloadXML(defaults.get()), 1u);
    EXPECT_FALSE(card.ioFixed);
    EXPECT_FALSE(card.master);
    EXPECT_EQ(card.cardModuleID, 9999999);
    EXPECT_EQ(card.supportRate, 4);
    EXPECT_EQ(card.numOfPoints, 0u);
    EXPECT_EQ(card.sku, "");

    auto full = XparseElement("<DEFINITION ID=\"2\" IOFIX=\"TRUE\" MASTER=\"TRUE\" CARD_MODULE_ID=\"65512\" SUPPORT_RATE=\"1\" "
                              "SKU=\"CARD-8\"><IO G_0_T_0_IN=\"8\"/></DEFINITION>");
    XIOBoardDefinition master;
    ASSERT_EQ(master.XloadXML(full.get()), 2u);
    EXPECT_TRUE(master.ioFixed);
    EXPECT_TRUE(master.master);
    EXPECT_EQ(master.cardModuleID, 65512);
    EXPECT_EQ(master.supportRate, 1);
    EXPECT_EQ(master.sku, "CARD-8");
    EXPECT_EQ(master.XgetPointCount(0), 8);
}

TEST(XIOBoardDefinition, PointCountChoicesEndAtTheLargestCardEvenForTheLargestNumber)
{
    // NUM_OF_POINTS is unsigned: "-1" and "4294967295" are its largest value. The choices stop
    // at the largest point count a card can have, and the load ends.
    struct Case
    {
        const char* attributes;
        juce::uint32 minPoints;
        int first;
        int count;
    };
    // The first minimum lies above 65535, so no choice remains. The others count 65535 - minimum +
    // 1: from 65534 that is 2, from 65533 it is 3, and from 1 it is 65535.
    const Case cases[] = {
        { "NUM_OF_POINTS=\"-1\" MIN_NUM_OF_POINTS=\"4294967290\"", 4294967290u, 0, 0 },
        { "NUM_OF_POINTS=\"4294967295\" MIN_NUM_OF_POINTS=\"65534\"", 65534u, 65534, 2 },
        { "NUM_OF_POINTS=\"-1\" MIN_NUM_OF_POINTS=\"1\"", 1u, 1, 65535 },
        { "NUM_OF_POINTS=\"65535\" MIN_NUM_OF_POINTS=\"65533\"", 65533u, 65533, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // A capture per case keeps the message count below to this one load.
        XTestLogCapture log;
        auto element = XparseElement(juce::String("<DEFINITION ID=\"65601\" NAME=\"Card\" ") + c.attributes + "/>");
        ASSERT_NE(element, nullptr);
        XIOBoardDefinition card;
        ASSERT_EQ(card.XloadXML(element.get()), 65601u);
        EXPECT_EQ(card.minNumOfPoints, c.minPoints);
        // Fatal checks, because the reads of the first and last entries below make sense only with
        // the expected sizes.
        ASSERT_EQ(card.pointCountChoices.size(), c.count);
        ASSERT_EQ(card.pointCountTexts.size(), c.count);
        if (c.count > 0)
        {
            EXPECT_EQ(card.pointCountChoices.getFirst(), c.first);
            EXPECT_EQ(card.pointCountChoices.getLast(), 65535);
            EXPECT_EQ(card.pointCountTexts[c.count - 1], "65535");
        }
        // The message is due only above the limit: exactly 65535 logs nothing. It is also due in
        // the first case, where no choices result at all.
        const bool beyond = card.numOfPoints > 65535u;
        EXPECT_EQ(log.count("XIOBoardDefinition::XloadXML: NUM_OF_POINTS=4294967295 of definition id=65601 is beyond 65535"),
                  beyond ? 1 : 0);
    }
}

// IMAGE, NUM_OF_POINTS, SKU and WIDTH are loaded from the element but must not appear in the
// output, while shared attributes without a value are written as empty text. The output is bare
// attribute text with a leading space, so it can follow an element name.
TEST(XIOBoardDefinition, WritesOnlyTheMakerLevel)
{
    XTestAppFolder folder;
    auto element = XparseElement("<DEFINITION ID=\"3\" NAME=\"Card\" MANUFACTURER=\"M\" IMAGE=\"I\" NUM_OF_POINTS=\"8\" "
                                 "SKU=\"S\" WIDTH=\"10\"/>");
    XIOBoardDefinition card;
    XMiniPanelDefinition panel;
    ASSERT_EQ(card.XloadXML(element.get()), 3u);
    ASSERT_EQ(panel.XloadXML(element.get()), 3u);
    EXPECT_EQ(panel.width, 10);
    EXPECT_EQ(panel.height, 0) << "a mini panel without HEIGHT is accepted";

    // The casts give both pointers one common type, which the braced list needs to be iterated.
    for (XObjectDefinition* definition : { (XObjectDefinition*) &card, (XObjectDefinition*) &panel })
    {
        const juce::File file = folder.file("card.txt");
        // A juce::FileOutputStream continues at the end of an existing file, so without the delete
        // the panel's text would follow the card's.
        file.deleteFile();
        {
            // The inner scope closes the stream, so that everything is on disk before the file is
            // read back.
            juce::FileOutputStream stream(file);
            ASSERT_TRUE(definition->XupdateXML(&stream));
        }
        EXPECT_EQ(file.loadFileAsString(),
                  " ID=\"3\" NAME=\"Card\" DESC=\"\" CAT1=\"\" CAT2=\"\" MANUFACTURER=\"M\" OEM=\"\" REGION=\"\"");
    }
}

namespace
{
// Library must be default-constructible and offer the loading and lookup calls used here;
// libraryClass is the name it is expected to put into its own log message.
template <class Library>
void xexpectRefusal(const char* libraryClass)
{
    XDefinitionTestFolder folder;
    Library library;
    auto good = XparseElement("<DEFINITION ID=\"5\" NAME=\"Five\" HEIGHT=\"4\"/>");
    auto bad = XparseElement("<DEFINITION NAME=\"NoID\"/>");
    EXPECT_TRUE(library.xloadComponentDefinition(good.get()));
    // The second load of ID 5 reports success but adds nothing, so one ID remains in the list
    // below. Only the element without an ID makes the load return false.
    EXPECT_TRUE(library.xloadComponentDefinition(good.get())) << "a duplicate does not stop the load";
    EXPECT_FALSE(library.xloadComponentDefinition(bad.get()));
    EXPECT_EQ(library.XgetDefinitionIDList().size(), 1);
    EXPECT_EQ(library.XgetDefinition("NoID"), nullptr);
    const auto messages = folder.messages();
    // The size is asserted first because entries 0 and 2 are read next. Entry 1 is left open, so
    // its wording may vary between the libraries.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], "XObjectDefinitionLibrary::xaddDefinition: try to add in duplicate definition id=5");
    EXPECT_EQ(messages[2], juce::String(libraryClass)
                               + "->xloadComponentDefinition: Invalid definition detected!! Skipping definition!");
}
} // namespace

TEST(XSystemComponentDefinition, EachLibraryBuildsItsKindAndNamesItselfWhenRefusing)
{
    xexpectRefusal<XEditorDefinitionLibrary>("XEditorDefinitionLibrary");
    xexpectRefusal<XIODefinitionLibrary>("XIODefinitionLibrary");
    xexpectRefusal<XLinkDefinitionLibrary>("XLinkDefinitionLibrary");
    xexpectRefusal<XSystemComponentDefinitionLibrary>("XSystemComponentDefinitionLibrary");
    xexpectRefusal<XMiniPanelDefinitionLibrary>("XMiniPanelDefinitionLibrary");
    xexpectRefusal<XIOBoardDefinitionLibrary>("XIOBoardDefinitionLibrary");

    // One element serves three libraries, so the kind of the stored object can come only from the
    // library; the casts check that kind.
    auto element = XparseElement("<DEFINITION ID=\"70000\" NAME=\"Speaker\" HEIGHT=\"4\"><IO G_1_T_0_IN=\"1\"/></DEFINITION>");
    XSystemComponentDefinitionLibrary systems;
    XMiniPanelDefinitionLibrary panels;
    XIODefinitionLibrary points;
    ASSERT_TRUE(systems.xloadComponentDefinition(element.get()));
    ASSERT_TRUE(panels.xloadComponentDefinition(element.get()));
    ASSERT_TRUE(points.xloadComponentDefinition(element.get()));
    auto* system = dynamic_cast<XSystemComponentDefinition*>(systems.XgetDefinition(70000u));
    ASSERT_NE(system, nullptr);
    // G_1_T_0_IN is found at index 63, whereas G_0_T_0_IN in the card test is found at index 0.
    EXPECT_EQ(system->XgetPointCount(63), 1);
    auto* panel = dynamic_cast<XMiniPanelDefinition*>(panels.XgetDefinition(70000u));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->height, 4);
    EXPECT_NE(dynamic_cast<XIODefinition*>(points.XgetDefinition("Speaker")), nullptr);
}
