#include <gtest/gtest.h>
#include "model/component/XComponentObjectCreators.h"
#include "model/component/XDeviceIOCard.h"
#include "tests/model/component/XModuleCardTestSupport.h"

namespace
{
class XDeviceIOCardTest : public XModuleCardFixture
{
protected:
    /** A card made by the object factory for a fixture board definition. */
    std::unique_ptr<XDeviceIOCard> card(DormekObjectID id)
    {
        const auto* board = dynamic_cast<const XIOBoardDefinition*>(manager.XgetDefinition((unsigned int) id));
        return std::unique_ptr<XDeviceIOCard>(dynamic_cast<XDeviceIOCard*>(XBaseObject::XcreateObject(id, nullptr, board)));
    }

    /** The card element as written to a real file. */
    juce::String written(XDeviceIOCard& object)
    {
        const juce::File file = folder.file("card.xml");
        file.deleteFile();
        bool result = false;
        {
            juce::FileOutputStream stream(file);
            result = object.XupdateXML(&stream, true, false, false);
        }
        EXPECT_TRUE(result);
        return file.loadFileAsString();
    }
};
} // namespace

TEST_F(XDeviceIOCardTest, FactoryMakesCardsOfTheCardRowsWithTheDefinitionsCounts)
{
    auto analog = card(C_analogIn8CardID);
    ASSERT_NE(analog, nullptr);
    EXPECT_EQ(analog->objectID, C_analogIn8CardID);
    EXPECT_EQ(analog->inputPoints[DORMEK_CARD_AUDIO], 8);
    EXPECT_EQ(analog->inputTotal, 8);
    EXPECT_EQ(analog->outputTotal, 0);

    auto dante = card(C_dante2to64CardID);
    ASSERT_NE(dante, nullptr);
    EXPECT_EQ(dante->inputPoints[DORMEK_CARD_DANTE], 64);
    EXPECT_EQ(dante->outputPoints[DORMEK_CARD_DANTE], 64);

    // A card without counts writes only its definition ID.
    auto custom = card(XDeviceIOCard::C_customMasterCardID);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(written(*custom), "\n<DEVICE_IO_CARD DEF_ID=\"600000\">\n</DEVICE_IO_CARD>");
}

TEST_F(XDeviceIOCardTest, CountsAreWrittenByTypeAndReadBackFromTheFile)
{
    auto custom = card(XDeviceIOCard::C_customMasterCardID);
    ASSERT_NE(custom, nullptr);
    const int inputs[12] = { 8, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    const int inOuts[12] = { 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3 };
    const int outputs[12] = { 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(custom->XsetCustomCardConfig(inputs, inOuts, outputs));
    EXPECT_EQ(custom->inputTotal, 29);
    EXPECT_EQ(custom->outputTotal, 8);

    const juce::String text = written(*custom);
    EXPECT_EQ(text, "\n<DEVICE_IO_CARD DEF_ID=\"600000\" TYPE_0_IN=\"8\" _INOUT0_INOUT=\"2\" TYPE_0_OUT=\"8\" "
                    "TYPE_1_IN=\"16\" _INOUT11_INOUT=\"3\">\n</DEVICE_IO_CARD>");

    auto element = XXMLUtility::XparseXMLFile(folder.file("card.xml"));
    ASSERT_NE(element, nullptr);
    XDeviceIOCard readBack;
    EXPECT_TRUE(readBack.XloadXML(element.get()));
    EXPECT_EQ(readBack.inputPoints[0], 8);
    EXPECT_EQ(readBack.inOutPoints[0], 2);
    EXPECT_EQ(readBack.inOutPoints[11], 3);
    EXPECT_EQ(readBack.outputPoints[0], 8);
    EXPECT_EQ(readBack.inputTotal, 29);
    EXPECT_EQ(readBack.outputTotal, 8);
    EXPECT_EQ(written(readBack).fromFirstOccurrenceOf(" TYPE_0_IN", true, false),
              text.fromFirstOccurrenceOf(" TYPE_0_IN", true, false));
}

TEST_F(XDeviceIOCardTest, CustomCountsStopAt256PerSideAndOnFixedCards)
{
    struct Case
    {
        const char* what;
        int setter; // 0 input, 1 in-out, 2 output
        int count;
        bool accepted;
        int inputTotal;
        int outputTotal;
        const char* logged;
    };
    // The card starts with 100 inputs (type 0) and 100 outputs (type 0); the cases set type 2.
    const Case cases[] = {
        { "inputs to exactly 256", 0, 156, true, 256, 100, nullptr },
        { "inputs to 257", 0, 157, false, 100, 100, "XDeviceIOCard::XsetCustomInputPointsForType: Exceed max number of Input points" },
        { "in-outs count as inputs", 1, 157, false, 100, 100,
          "XDeviceIOCard::XsetCustomInputOutputPointsForType: Exceed max number of Input points" },
        { "outputs to exactly 256", 2, 156, true, 100, 256, nullptr },
        { "outputs to 257", 2, 157, false, 100, 100, "XDeviceIOCard::XsetCustomOutputPointsForType: Exceed max number of Output points" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto custom = card(XDeviceIOCard::C_customMasterCardID);
        ASSERT_TRUE(custom->XsetCustomInputPointsForType(DORMEK_CARD_AUDIO, 100));
        ASSERT_TRUE(custom->XsetCustomOutputPointsForType(DORMEK_CARD_AUDIO, 100));
        const bool result = c.setter == 0   ? custom->XsetCustomInputPointsForType(DORMEK_CARD_LOGIC, c.count)
                            : c.setter == 1 ? custom->XsetCustomInputOutputPointsForType(DORMEK_CARD_LOGIC, c.count)
                                            : custom->XsetCustomOutputPointsForType(DORMEK_CARD_LOGIC, c.count);
        EXPECT_EQ(result, c.accepted);
        EXPECT_EQ(custom->inputTotal, c.inputTotal);
        EXPECT_EQ(custom->outputTotal, c.outputTotal);
        if (c.logged != nullptr)
            EXPECT_TRUE(folder.messages().contains(c.logged));
    }

    auto fixed = card(600004); // MASTER_FIXED
    ASSERT_NE(fixed, nullptr);
    EXPECT_FALSE(fixed->XsetCustomInputPointsForType(DORMEK_CARD_AUDIO, 4));
    const int counts[12] = {};
    EXPECT_FALSE(fixed->XsetCustomCardConfig(counts, counts, counts));
    EXPECT_EQ(fixed->inputPoints[DORMEK_CARD_AUDIO], 2);
    const auto messages = folder.messages();
    EXPECT_TRUE(messages.contains("XDeviceIOCard::XsetCustomInputPointsForType: Card NON-Configurable"));
    EXPECT_TRUE(messages.contains("XDeviceIOCard->XsetCustomCardConfig: Trying to set custom config to fixed architecture card."));
}
