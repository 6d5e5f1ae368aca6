// The card blocks by kind: the names they take, where their channels start, the hardware points
// they carry and the fixed IO buffer of each (none outside the device's slots); their slot fields
// written into a real file and read back.
#include <gtest/gtest.h>

#include "core/XXMLUtility.h"
#include "model/dsp/XDSPPhysicalIO.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/model/dsp/XEmbeddedLibraryScope.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
std::unique_ptr<XDSPPhysicalIOCardComponent> xcard(DormekObjectID id)
{
    return std::unique_ptr<XDSPPhysicalIOCardComponent>(
        dynamic_cast<XDSPPhysicalIOCardComponent*>(XBaseObject::XcreateObject(id, nullptr, nullptr)));
}
} // namespace

TEST(XDSPPhysicalIOCardComponent, EachKindNamesItselfAndNumbersItsPointsFromItsSlot)
{
    XTestLogCapture log; // the fixture cards have no definition to rebuild their points from
    struct Case { DormekObjectID id; unsigned int slot; unsigned int channels; const char* typeName; const char* name;
                  bool input; int offset; int point; int buffer; };
    const Case cases[] = {
        { 65527, 3, 8, "Analog In", "Analog Audio Card S3", true, 16, 5, 21 },
        { 65514, 4, 2, "AES/EBU Out", "AES/EBU Card S4", false, 6, 0, 6 },
        { 65513, 1, 2, "USB In", "USB Card S1", true, 0, 1, 1 },
        { 65505, 2, 8, "Relay Out", "Relay Card S2", false, 8, 3, 7 },
        { 65507, 5, 8, "Serial In", "Serial", true, 4, 1, 17 },
        { 65525, 31, 16, "Dante In", "Dante Card", true, 0, 5, 69 },
        { 65508, 34, 8, "Network Control Out", "Network Voltage", false, 0, 2, 322 },
        { 65511, 33, 8, "Network Logic In", "Network Logic", true, 0, 1, 65 },
        { 65520, 32, 8, "Trigger Action", "Action Trigger Module", false, 0, 0, 128 },
        { 65521, 1, 8, "Control In", "GPIO Voltage Card S1", true, 0, 7, 263 },
        { 65522, 2, 4, "Logic Out", "GPIO Card S2", false, 4, 1, 5 },
    };
    for (const Case& c : cases)
    {
        auto card = xcard(c.id);
        ASSERT_NE(card, nullptr) << c.id;
        card->XsetCardSlotNumber(c.slot, c.channels);
        card->ioBufferBase = card->XgetKindIOBufferBase();
        EXPECT_EQ(card->cardTypeName, c.typeName) << c.id;
        EXPECT_EQ(card->name, c.name) << c.id;
        EXPECT_EQ(card->isInputCard, c.input) << c.id;
        EXPECT_EQ(card->XgetModuleChannelOffset(), c.offset) << c.id;
        EXPECT_EQ(card->XgetIOBufferForPhysicalPoint(c.point), c.buffer) << c.id;
        EXPECT_EQ(card->numInGroup, (int) c.channels) << c.id;
        EXPECT_FALSE(card->XallowDelete());
    }
    auto audio = xcard(65513);
    audio->slotNumber = 1;
    audio->ioBufferBase = 65535;
    EXPECT_EQ(audio->XgetIOBufferForPhysicalPoint(1), 0); // the sum wraps at 65536
}

TEST(XDSPPhysicalIOCardComponent, SlotFieldsRoundTripThroughAFileAndAreClonedWithoutModules)
{
    XTestAppFolder folder;
    auto card = xcard(65527);
    card->slotNumber = 7;
    card->pointsPerCard = 8;
    card->typeOrder = 2;
    card->nameOverride = "Lobby \"A\" & B";
    XCompilableComponent* someModule = card.get();
    card->hardwareModule = someModule;
    const juce::String written = XwriteToFile(*card, folder.file("card.xml"));
    EXPECT_TRUE(written.contains(" Slot=\"7\" PointsPerCard=\"8\" NameOverride=\"Lobby &quot;A&quot; &amp; B\" TypeOrder=\"2\""))
        << written;
    auto again = xcard(65527);
    ASSERT_TRUE(again->XloadXML(XparseForTest(written).get()));
    EXPECT_EQ(again->slotNumber, 7u);
    EXPECT_EQ(again->pointsPerCard, 8);
    EXPECT_EQ(again->typeOrder, 2);
    EXPECT_EQ(again->nameOverride, card->nameOverride);

    auto copy = xcard(65527);
    card->XobjectClone(copy.get(), true);
    EXPECT_EQ(copy->slotNumber, 7u);
    EXPECT_EQ(copy->nameOverride, card->nameOverride);
    EXPECT_EQ(copy->hardwareModule, nullptr);

    auto bare = xcard(65527);
    ASSERT_TRUE(bare->XloadXML(XparseForTest("<COMPONENT DEF_ID=\"65527\"/>").get()));
    EXPECT_EQ(bare->slotNumber, 0u);
    EXPECT_EQ(bare->pointsPerCard, 0);
    EXPECT_EQ(bare->typeOrder, 0);
    EXPECT_EQ(bare->nameOverride, "");
}

TEST(XDSPPhysicalIOCardComponent, LibraryCardsCarryHardwarePointsAndRebuildThemOnlyForANewCount)
{
    XEmbeddedLibraryScope libraries;
    ASSERT_TRUE(libraries.loaded);
    struct Case
    {
        DormekObjectID id;
        int signalType; // of every point
        bool outputs;   // input cards carry hardware outputs, output cards hardware inputs
    };
    const Case cases[] = {
        { 65527, 14, true }, { 65526, 14, false }, { 65521, 16, true }, { 65522, 15, false }, { 65520, 15, false },
    };
    for (const Case& c : cases)
    {
        auto card = xcard(c.id);
        card->XsetCardSlotNumber(3, 8);
        const juce::Array<XIO*>& points = c.outputs ? card->outputPoints : card->inputPoints;
        ASSERT_EQ(c.outputs ? card->numOutputPoints : card->numInputPoints, 8) << c.id;
        for (XIO* point : points)
        {
            EXPECT_NE(dynamic_cast<XDSPPhysicalIO*>(point), nullptr) << c.id;
            EXPECT_EQ(point->ioPointType, c.signalType) << c.id;
        }
        XIO* first = points[0];
        card->XsetCardSlotNumber(4, 8); // renamed, the same points
        EXPECT_EQ(points[0], first) << c.id;
        card->XsetCardSlotNumber(4, 16); // rebuilt
        EXPECT_EQ(c.outputs ? card->numOutputPoints : card->numInputPoints, 16) << c.id;
        EXPECT_EQ(card->numInGroup, 16) << c.id;
    }
    auto analog = xcard(65527);
    analog->XsetCardSlotNumber(4, 8);
    EXPECT_EQ(analog->name, "Analog Audio Card S4");
}

TEST(XDSPPhysicalIOCardComponent, ACardOutsideTheDeviceSlotsHasNoBuffers)
{
    XTestAppFolder folder;
    XTestLogCapture log;
    struct Case
    {
        DormekObjectID id;
        const char* slot; // as the file holds it
        int point;
        int buffer;
    };
    const Case cases[] = {
        { 65527, "3", 5, 21 },   { 65527, "24", 0, 184 },  { 65527, "5000", 0, 65535 },
        { 65527, "0", 0, 65535 }, { 65527, "25", 0, 65535 }, { 65527, "4294967295", 0, 65535 },
        { 65507, "30", 1, 65535 }, { 65505, "35", 0, 65535 }, { 65525, "31", 5, 69 },
        { 65520, "32", 0, 128 },  { 65511, "33", 1, 65 },   { 65508, "34", 2, 322 },
    };
    const juce::String line = "XDSPPhysicalIOCardComponent::XgetIOBufferForPhysicalPoint: Invalid slot number ";
    for (const Case& c : cases)
    {
        // The card as a schematic file holds it, read back through the safe reader.
        const juce::File file = folder.file("card.xml");
        file.replaceWithText("<COMPONENT DEF_ID=\"" + juce::String(c.id) + "\" Slot=\"" + c.slot
                             + "\" PointsPerCard=\"8\" TypeOrder=\"0\"/>");
        auto element = XXMLUtility::XparseXMLFile(file);
        ASSERT_NE(element, nullptr);
        auto card = xcard(c.id);
        ASSERT_TRUE(card->XloadXML(element.get())) << c.slot;
        card->ioBufferBase = card->XgetKindIOBufferBase();
        const int before = log.count(line);
        EXPECT_EQ(card->XgetIOBufferForPhysicalPoint(c.point), c.buffer) << c.id << " slot " << c.slot;
        EXPECT_EQ(log.count(line), before + (c.buffer == 65535 ? 1 : 0)) << c.slot;
    }
    EXPECT_EQ(log.count(line + "5000"), 1);
}
