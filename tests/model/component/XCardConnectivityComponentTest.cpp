#include <gtest/gtest.h>
#include <limits>
#include <vector>
#include "core/XLiteral.h"
#include "model/component/XLink.h"
#include "model/component/XSystemIO.h"
#include "tests/model/component/XModuleCardTestSupport.h"

namespace
{
/** A device model in miniature: records the hooks and can refuse the points of one slot, the way
    a device model's own point construction may fail. */
class XRecordingCardDevice : public XCardConnectivityComponent
{
public:
    struct Hook
    {
        juce::String kind;
        unsigned int slot;
        DormekObjectID moduleID;
        int count;
        bool operator==(const Hook& o) const
        {
            return kind == o.kind && slot == o.slot && moduleID == o.moduleID && count == o.count;
        }
    };

    void xpostCardSlotChangedAction(unsigned int slot, DormekObjectID moduleID, int count) override
    {
        hooks.push_back({ "slot", slot, moduleID, count });
    }
    void xpostDanteCardSlotChangedAction(DormekObjectID moduleID, int count) override
    {
        hooks.push_back({ "dante", 0, moduleID, count });
    }
    bool xconstructCardPoints(XDeviceIOCard* card, unsigned int requested, int slot, DormekIOCardAvailableType position,
                              DormekIOType type, DormekIOBehavior behavior, juce::Array<XIO*>& existing,
                              juce::Array<XIO*>& newList, int& cursor, int& count) override
    {
        if (slot == failingSlot)
            return false;
        return XCardConnectivityComponent::xconstructCardPoints(card, requested, slot, position, type, behavior,
                                                                existing, newList, cursor, count);
    }

    std::vector<Hook> hooks;
    int failingSlot = 0; // none: slots are 1 to 24 and -1
};

class XCardConnectivityComponentTest : public XModuleCardFixture
{
protected:
    /** The three-slot device loaded from a component element with these attributes. */
    std::unique_ptr<XRecordingCardDevice> loadedDevice(const juce::String& attributes)
    {
        auto device = make<XRecordingCardDevice>(C_threeSlotDeviceID);
        auto element = XparseElement("<COMPONENT DEF_ID=\"701900\" NAME=\"Rack\" " + attributes + "/>");
        EXPECT_TRUE(device->XloadXML(element.get()));
        return device;
    }

    static juce::Array<int> types(const juce::Array<XIO*>& points)
    {
        juce::Array<int> result;
        for (auto* point : points)
            result.add(point->ioPointType);
        return result;
    }

    static juce::String slotText(const XCardConnectivityComponent& device, int slot)
    {
        const auto& options = dynamic_cast<const XKaltorDeviceDefinition*>(device.definition)
                                  ->XgetSlotCardOptions(slot, DORMEK_SAMPLING_RATE_48K);
        return options.optionTexts.joinIntoString("|");
    }
};
} // namespace

TEST_F(XCardConnectivityComponentTest, PointsOfTheMasterAndOptionCardsAreNumberedByPositionRunAndDanteIndex)
{
    // Fixed master: 2 audio in, 2 audio out, 1 logic in; the Dante card limited to 2 points.
    auto device = loadedDevice("DANTE_OPTION_NAME=\"DANTE_2_64\" DANTE_NUM_PTS=\"2\"");
    ASSERT_EQ(device->inputPoints.size(), 5);
    EXPECT_EQ(types(device->inputPoints), juce::Array<int>({ 4, 4, 2, 2, 5 }));
    EXPECT_EQ(device->numInputPoints, 5);
    EXPECT_EQ(device->numOutputPoints, 4); // 2 audio, 2 Dante
    const int runs[5] = { 0, 1, 0, 1, 0 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(device->inputPoints[i]->ioPointNum, i);
        EXPECT_EQ(device->inputPoints[i]->ioGroupIndex, runs[i]);
        EXPECT_EQ(device->inputPoints[i]->ioPinIndex, runs[i]);
        EXPECT_EQ(device->inputPoints[i]->ioSlotNumber, -1);
    }
    EXPECT_EQ(labels(device->inputPoints), juce::StringArray({ "Audio 1", "Audio 2", "Dante 1", "Dante 2", "Logic 1" }));
    auto* firstDante = dynamic_cast<XSystemNetworkAudioIO*>(device->inputPoints[2]);
    auto* secondDante = dynamic_cast<XSystemNetworkAudioIO*>(device->inputPoints[3]);
    ASSERT_NE(firstDante, nullptr);
    ASSERT_NE(secondDante, nullptr);
    EXPECT_EQ(firstDante->danteIndex, 0);
    EXPECT_EQ(secondDante->danteIndex, 1);
    EXPECT_EQ(device->pointCounts[DORMEK_IO_NETWORK_AUDIO][DORMEK_IO_INPUT], 2);
}

TEST_F(XCardConnectivityComponentTest, SlotCardsEnterAfterTheMasterCardsPointsOfTheirTypeAndKeepItsLinks)
{
    auto source = loadedDevice("");
    source->componentID = 1;
    auto device = loadedDevice("");
    device->componentID = 2;
    XIO* masterInput = device->inputPoints[0];
    auto* link = dynamic_cast<XLink*>(source->outputPoints[0]->XcreateNewOutputLink(1, 0, 2, 0));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(device->XconnectInputPoint(0, link));

    // Slot 3 (row 116) takes the 8-input analog card.
    XRecordingMessageBoxPresenter boxes;
    juce::var choice("Analog In 8");
    ASSERT_TRUE(device->XupdatePropertyAttributes(116, choice));
    EXPECT_EQ(device->cardNames[2], "ANALOG_IN_8");
    ASSERT_EQ(device->numInputPoints, 11);
    EXPECT_EQ(device->inputPoints[0], masterInput);
    EXPECT_EQ(masterInput->inputLink, link);
    EXPECT_EQ(device->inputPoints[2]->ioSlotNumber, 3);
    EXPECT_EQ(device->inputPoints[2]->ioBaseLabel, "Mic 1");
    EXPECT_EQ(device->inputPoints[3]->ioBaseLabel, "Audio 2");
    EXPECT_EQ(device->inputPoints[10]->ioPointType, DORMEK_IO_SYSTEM_LOGIC);
    EXPECT_EQ(device->hooks, (std::vector<XRecordingCardDevice::Hook>{ { "slot", 3, 65512, 0 } }));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(XCardConnectivityComponentTest, AThirdAnalogCardPastTheDevicesMaximumIsRefusedWithTheMessage)
{
    auto device = loadedDevice("CARD_NAME_0=\"ANALOG_IN_8\" CARD_NAME_1=\"ANALOG_IN_8\"");
    ASSERT_NE(device->slotCards[0], nullptr);
    ASSERT_NE(device->slotCards[1], nullptr);
    struct Case
    {
        int slot;
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        { 2, "Analog In 8", false }, // 8 + 8 + 8 against 16
        { 1, "Analog In 8", true },  // replacing a card leaves its own slot out of the sum
        { 2, "Logic 4", true },      // no analog inputs
        { 2, "None", true },
        { 2, "No such card", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        juce::String message("unchanged");
        EXPECT_EQ(device->XvalidateCardSlotChange(c.slot, c.text, message), c.accepted);
        EXPECT_EQ(message, c.accepted ? juce::String("unchanged")
                                      : XLiteral::XgetText(412) + "16" + XLiteral::XgetText(414));
    }
    EXPECT_EQ(XLiteral::XgetText(412) + "16" + XLiteral::XgetText(414),
              "The number of analog input channels is limited to a maximum of 16.");
}

TEST_F(XCardConnectivityComponentTest, ARateChangeRemovesTheCardsThatDoNotWorkAtItAndReportsEachSlot)
{
    auto device = loadedDevice("CARD_NAME_0=\"ANALOG_IN_8\" CARD_NAME_1=\"ANALOG_OUT_96K\" CARD_NAME_2=\"LOGIC_4_48K\" "
                               "DANTE_OPTION_NAME=\"DANTE_2_64\" DANTE_NUM_PTS=\"4\"");
    ASSERT_NE(device->slotCards[2], nullptr);
    ASSERT_NE(device->danteCard, nullptr);
    device->XremoveReplaceInvalidIOCardConfig(DORMEK_SAMPLING_RATE_96K);

    EXPECT_NE(device->slotCards[0], nullptr); // every rate
    EXPECT_NE(device->slotCards[1], nullptr); // 96k
    EXPECT_EQ(device->slotCards[2], nullptr);
    EXPECT_EQ(device->cardNames[2], "");
    EXPECT_EQ(device->danteCard, nullptr); // a user option: removed, not replaced
    EXPECT_EQ(device->danteOptionName, "");
    EXPECT_EQ(device->dantePointCount, 0);
    EXPECT_EQ(device->hooks, (std::vector<XRecordingCardDevice::Hook>{ { "slot", 3, 9999999, 0 },
                                                                        { "dante", 0, 9999999, 0 } }));
    EXPECT_EQ(types(device->inputPoints), juce::Array<int>({ 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5 }));
    EXPECT_TRUE(device->modified);
}

TEST_F(XCardConnectivityComponentTest, MasterCountRowsRefusePast256WithTheWarningBox)
{
    auto device = make<XRecordingCardDevice>(C_openMasterDeviceID);
    ASSERT_TRUE(device->XreConstructIOPointsFromDefinition());
    ASSERT_EQ(device->numInputPoints, 2);

    XPropertyDataList rows;
    device->XloadPropertyAttributes(rows, true, true);
    EXPECT_EQ((int) rows.rows[101].value, 3); // two audio inputs, shown plus one
    EXPECT_FALSE(rows.rows[107].present);     // no Dante rows unless the model offers them

    XRecordingMessageBoxPresenter boxes;
    struct Case
    {
        DormekPropertyID row;
        int value;
        bool accepted;
        int inputs;
        int outputs;
        int message;
    };
    const Case cases[] = {
        { 101, 301, false, 2, 2, 192 }, // "300" in the audio input row
        { 102, 258, false, 2, 2, 193 }, // 257 audio outputs
        { 101, 257, true, 256, 2, 0 },  // exactly 256 inputs
        { 103, 2, false, 256, 2, 192 }, // one logic input more
        { 102, 5, true, 256, 4, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        boxes.boxes.clear();
        juce::var value(c.value);
        EXPECT_EQ(device->XupdatePropertyAttributes(c.row, value), c.accepted);
        EXPECT_EQ(device->numInputPoints, c.inputs);
        EXPECT_EQ(device->numOutputPoints, c.outputs);
        if (c.accepted)
            EXPECT_TRUE(boxes.boxes.empty());
        else
        {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].message, XLiteral::XgetText(c.message) + "256");
            EXPECT_EQ(boxes.boxes[0].title, "Warning Detected.");
        }
    }
    EXPECT_EQ(XLiteral::XgetText(192) + "256", "Component number of input points has exceed the maximum of :256");
}

TEST_F(XCardConnectivityComponentTest, PointCountValidationNeedsAMasterCardAndCountsEveryCard)
{
    auto bare = make<XRecordingCardDevice>(9999999); // no definition: no cards
    EXPECT_EQ(bare->masterCard, nullptr);
    EXPECT_FALSE(bare->XvalidatePointSizeChangedForComponent(DORMEK_CARD_AUDIO, DORMEK_IO_INPUT, 0));

    auto device = loadedDevice("CARD_NAME_0=\"ANALOG_IN_8\" DANTE_OPTION_NAME=\"DANTE_2_64\"");
    EXPECT_EQ(device->dantePointCount, 64); // no DANTE_NUM_PTS: the card's maximum
    // Inputs: master 3, analog card 8, Dante card 64 (the card's counts, not the chosen points).
    EXPECT_TRUE(device->XvalidatePointSizeChangedForComponent(DORMEK_CARD_AUDIO, DORMEK_IO_INPUT, 2 + 181));
    EXPECT_FALSE(device->XvalidatePointSizeChangedForComponent(DORMEK_CARD_AUDIO, DORMEK_IO_INPUT, 2 + 182));
    EXPECT_TRUE(device->XvalidatePointSizeChangedForComponent(DORMEK_CARD_LOGIC, DORMEK_IO_OUTPUT, 190));
    EXPECT_FALSE(device->XvalidatePointSizeChangedForComponent(DORMEK_CARD_LOGIC, DORMEK_IO_OUTPUT, 191));
}

TEST_F(XCardConnectivityComponentTest, TheCustomMasterCardIsSwappedInOnlyOnceConfiguredAndRebuilt)
{
    const int inputs[12] = { 8, 16 };
    const int inOuts[12] = {};
    const int outputs[12] = { 8 };

    // Configured and rebuilt: the new card is in place and written as the device's card element.
    auto device = make<XRecordingCardDevice>(C_openMasterDeviceID);
    ASSERT_TRUE(device->XsetCustomMasterCardConfig(inputs, inOuts, outputs));
    EXPECT_EQ(device->masterCard->objectID, 600000);
    EXPECT_EQ(device->numInputPoints, 24);
    EXPECT_EQ(device->numOutputPoints, 8);
    juce::String text;
    auto element = roundTrip(*device, &text);
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(text.contains("\n<DEVICE_IO_CARD DEF_ID=\"600000\" TYPE_0_IN=\"8\" TYPE_0_OUT=\"8\" TYPE_1_IN=\"16\">\n"
                              "</DEVICE_IO_CARD></COMPONENT>"));

    // A rebuild that fails: the previous card and the previous points stay.
    auto failing = make<XRecordingCardDevice>(C_openMasterDeviceID);
    ASSERT_TRUE(failing->XreConstructIOPointsFromDefinition());
    XDeviceIOCard* previousCard = failing->masterCard.get();
    const juce::Array<XIO*> previousInputs = failing->inputPoints;
    failing->failingSlot = -1;
    EXPECT_FALSE(failing->XsetCustomMasterCardConfig(inputs, inOuts, outputs));
    EXPECT_EQ(failing->masterCard.get(), previousCard);
    EXPECT_EQ(failing->inputPoints, previousInputs);
    EXPECT_EQ(failing->numInputPoints, 2);

    // A custom master definition that is fixed takes no counts: nothing changes.
    dynamic_cast<XIOBoardDefinition*>(manager.XgetDefinition(600000u))->ioFixed = true;
    auto fixed = make<XRecordingCardDevice>(C_openMasterDeviceID);
    previousCard = fixed->masterCard.get();
    EXPECT_FALSE(fixed->XsetCustomMasterCardConfig(inputs, inOuts, outputs));
    EXPECT_EQ(fixed->masterCard.get(), previousCard);
    EXPECT_TRUE(folder.messages().contains("XCardConnectivityComponent::XsetCustomMasterCardConfig: Error re-constructing IO points"));
}

TEST_F(XCardConnectivityComponentTest, AFailedRebuildLeavesThePreviousPointsLinksAndLabels)
{
    auto source = loadedDevice("");
    source->componentID = 1;
    auto device = loadedDevice("CARD_NAME_0=\"ANALOG_IN_8\"");
    device->componentID = 2;
    auto* link = dynamic_cast<XLink*>(source->outputPoints[0]->XcreateNewOutputLink(1, 0, 2, 3));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(device->XconnectInputPoint(3, link));
    const juce::Array<XIO*> inputs = device->inputPoints;
    const juce::StringArray before = labels(device->inputPoints);

    // Slot 2 now refuses its points while a card enters slot 3.
    device->failingSlot = 1;
    juce::var choice("Logic 4");
    device->XupdatePropertyAttributes(116, choice);
    EXPECT_EQ(device->inputPoints, inputs);
    EXPECT_EQ(device->numInputPoints, inputs.size());
    EXPECT_EQ(labels(device->inputPoints), before);
    EXPECT_EQ(device->inputPoints[3]->inputLink, link);
    EXPECT_EQ(device->inputPoints[3]->ioSlotNumber, 1);
    EXPECT_TRUE(folder.messages().contains(
        "XCardConnectivityComponent::XreConstructIOPointsFromDefinition: Error constructing IO Card #:0"));
}

TEST_F(XCardConnectivityComponentTest, CardNamesAreEscapedWhenWrittenAndPlainNamesKeepTheirBytes)
{
    auto device = loadedDevice("CARD_NAME_0=\"ANALOG_IN_8\" DANTE_OPTION_NAME=\"DANTE_2_64\" DANTE_NUM_PTS=\"2\"");
    juce::String text;
    auto element = roundTrip(*device, &text);
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(text.contains(" CARD_NAME_0=\"ANALOG_IN_8\" DANTE_OPTION_NAME=\"DANTE_2_64\" DANTE_NUM_PTS=\"2\""));

    const juce::String odd("Card \"A\" & <B>");
    device->cardNames[1] = odd;
    device->danteOptionName = odd + "'";
    element = roundTrip(*device, &text);
    ASSERT_NE(element, nullptr) << text;
    EXPECT_EQ(element->getStringAttribute("CARD_NAME_1"), odd);
    EXPECT_EQ(element->getStringAttribute("DANTE_OPTION_NAME"), odd + "'");
}

TEST_F(XCardConnectivityComponentTest, ACopyCarriesTheCardsAndBuildsItsPointsFromThem)
{
    auto device = loadedDevice("CARD_NAME_2=\"ANALOG_IN_8\" DANTE_OPTION_NAME=\"DANTE_2_64\" DANTE_NUM_PTS=\"3\"");
    device->inputPoints[0]->ioLabel = "Lectern";
    auto copy = make<XRecordingCardDevice>(C_threeSlotDeviceID);
    device->XobjectClone(copy.get(), true);

    ASSERT_NE(copy->slotCards[2], nullptr);
    EXPECT_NE(copy->slotCards[2].get(), device->slotCards[2].get());
    EXPECT_EQ(copy->slotCards[2]->cardDefinition, device->slotCards[2]->cardDefinition);
    EXPECT_EQ(copy->cardNames[2], "ANALOG_IN_8");
    ASSERT_NE(copy->danteCard, nullptr);
    EXPECT_EQ(copy->dantePointCount, 3);
    EXPECT_EQ(copy->numInputPoints, device->numInputPoints);
    EXPECT_EQ(types(copy->inputPoints), types(device->inputPoints));
    EXPECT_EQ(copy->inputPoints[0]->ioLabel, "Lectern");
    EXPECT_EQ(copy->inputPoints[2]->ioSlotNumber, 3);
}

TEST_F(XCardConnectivityComponentTest, EachRunOfSlotPointsIsMarkedInTheDrawing)
{
    auto device = loadedDevice("CARD_NAME_1=\"ANALOG_IN_8\" CARD_NAME_2=\"LOGIC_4_48K\"");
    device->width = 200;
    device->height = 200;
    const juce::File file = folder.file("device.dxf");
    unsigned int handle = 0x100;
    {
        juce::FileOutputStream stream(file);
        juce::Point<int> origin(0, 1000);
        juce::Point<int> size(1000, 1000);
        ASSERT_TRUE(device->XprintDXF(&stream, &origin, &size, handle));
    }
    const juce::String text = file.loadFileAsString();
    // "S2" and "S3" as the writer encodes text; slot 3 carries inputs and outputs: two runs.
    const juce::String s2("\\U+0053\\U+0032"), s3("\\U+0053\\U+0033");
    EXPECT_EQ(text.indexOf(s2) >= 0, true);
    int s3Runs = 0;
    for (int at = text.indexOf(s3); at >= 0; at = text.indexOf(at + 1, s3))
        ++s3Runs;
    EXPECT_EQ(s3Runs, 2);
    EXPECT_FALSE(text.contains("\\U+0053\\U+002D")); // no marker for the master card
}

TEST_F(XCardConnectivityComponentTest, CardCountsFromAFileBuildAtMost65535PointsPerSide)
{
    auto device = make<XRecordingCardDevice>(C_openMasterDeviceID);
    auto element = XparseElement("<COMPONENT DEF_ID=\"701901\"><DEVICE_IO_CARD DEF_ID=\"600006\" TYPE_0_IN=\"70000\" "
                                 "TYPE_1_IN=\"2147483647\" TYPE_0_OUT=\"300\"/></COMPONENT>");
    ASSERT_TRUE(device->XloadXML(element.get()));
    EXPECT_EQ(device->masterCard->inputPoints[DORMEK_CARD_AUDIO], 70000); // read as it stands
    EXPECT_EQ(device->numInputPoints, 65535);
    EXPECT_EQ(device->numOutputPoints, 300);
    EXPECT_EQ(device->masterCard->inputTotal, std::numeric_limits<int>::max());
}

TEST_F(XCardConnectivityComponentTest, TheDanteCardFollowsACardIDAndItsCountStaysInTheCardsRange)
{
    auto device = loadedDevice("");
    struct Case
    {
        DormekObjectID id;
        int countBefore;
        const char* name;
        int points;
        XRecordingCardDevice::Hook hook;
    };
    const Case cases[] = {
        { C_dante2to64CardID, 0, "DANTE_2_64", 2, { "dante", 0, 65524, 2 } },    // raised to the minimum
        { C_dante2to64CardID, 100, "DANTE_2_64", 64, { "dante", 0, 65524, 64 } }, // lowered to the maximum
        { 9999999, 10, "", 0, { "dante", 0, 9999999, 0 } },
        { C_analogIn8CardID + 1000, 10, "", 0, { "dante", 0, 9999999, 0 } }, // no such card
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.countBefore);
        device->hooks.clear();
        device->dantePointCount = c.countBefore;
        device->XupdateDanteSlotFromCardID(c.id);
        EXPECT_EQ(device->danteOptionName, c.name);
        EXPECT_EQ(device->dantePointCount, c.points);
        EXPECT_EQ(device->pointCounts[DORMEK_IO_NETWORK_AUDIO][DORMEK_IO_OUTPUT], c.points);
        EXPECT_EQ(device->hooks, std::vector<XRecordingCardDevice::Hook>{ c.hook });
    }
}
