/*
 * Exercises a connectivity view over a device loaded from XML, checking how slot labels are laid
 * out and painted and how a slot edit is accepted or refused. The fixture puts a recording
 * presenter in place of the real message boxes and can exchange the device's input list for one
 * the test owns. Both exchanges are undone in teardown, the input list before the test's own
 * points are deleted. Each view is local to its test, so it is gone before that teardown runs.
 */
#include <gtest/gtest.h>
#include "gui/view/XGUICardConnectivityComponent.h"
#include "gui/view/XViewObjectCreators.h"
#include "tests/gui/view/XGUISchematicTestSupport.h"
#include "tests/model/component/XModuleCardTestSupport.h"
#include "tests/support/XTestXML.h"

namespace
{
/** The three-slot device of the fixture documents with analog cards in slots 1 and 2. */
class XGUICardConnectivityComponentTest : public XModuleCardFixture
{
protected:
    void SetUp() override
    {
        XModuleCardFixture::SetUp();
        XViewObjectCreators::Xregister();
        // Keeps the presenter that was in force, because boxes is a fixture member and must not
        // stay installed once the fixture is destroyed.
        previousPresenter = XMessageBox::XsetPresenter(&boxes);
        device = make<XCardConnectivityComponent>(C_threeSlotDeviceID);
        auto element = XparseElement(
            "<COMPONENT DEF_ID=\"701900\" NAME=\"Rack\" CARD_NAME_0=\"ANALOG_IN_8\" CARD_NAME_1=\"ANALOG_IN_8\"/>");
        ASSERT_TRUE(device->XloadXML(element.get()));
        ASSERT_TRUE(device->XhasOptionCardDefined());
    }

    void TearDown() override
    {
        XMessageBox::XsetPresenter(previousPresenter);
        // Without a swap the device still holds its own points, and restoring would overwrite its
        // count with the initial 0. The flag also keeps a failed setup, where device may be null,
        // from being dereferenced here.
        if (swapped)
            restoreInputs();
        for (auto* point : made)
            delete point;
        XModuleCardFixture::TearDown();
    }

    /** Gives the device 16 plain inputs: 0 to 7 of the built-in card, 8 to 15 of slot 1. */
    void sixteenInputs()
    {
        // original is empty before this, so the swap leaves the device with no points and parks
        // its own list for restoreInputs.
        device->inputPoints.swapWith(original);
        swapped = true;
        for (int i = 0; i < 16; ++i)
        {
            auto* point = dynamic_cast<XIO*>(XBaseObject::XcreateObject(80000, device.get(), nullptr));
            point->ioSlotNumber = i < 8 ? -1 : 1;
            point->XsetPointIndex(i);
            made.add(point);
            device->inputPoints.add(point);
        }
        // Parks the device's real count in originalCount; the 0 that comes back is replaced by 16
        // at once, in step with the new list.
        std::swap(device->numInputPoints, originalCount);
        device->numInputPoints = 16;
    }

    void restoreInputs()
    {
        swapped = false;
        device->inputPoints.swapWith(original);
        device->numInputPoints = originalCount;
    }

    std::unique_ptr<XCardConnectivityComponent> device;
    juce::Array<XIO*> original, made;
    int originalCount = 0;
    bool swapped = false;
    XRecordingPresenter boxes;
    XMessageBoxPresenter* previousPresenter = nullptr;
};
} // namespace

TEST_F(XGUICardConnectivityComponentTest, ARunOfSlotPointsGetsOneLabelBetweenTwoLines)
{
    sixteenInputs();
    {
        XGUICardConnectivityComponent view(device.get());
        view.XobjectInitialize();
        view.setBounds(0, 0, 200, 250);
        view.xreConstructSlotLabels();
        EXPECT_EQ(view.labelColour, juce::Colour(0xFF000000u));

        ASSERT_EQ(view.XgetInputSlotLabels().size(), 1);
        juce::Label* label = view.XgetInputSlotLabels()[0];
        EXPECT_EQ(label->getText(), "S1");
        // Points 8 to 15 fill eight rows of 10 between the lines at 115 and 195. The label ends at
        // y 115 + 79 = 194 and x 71 + 28 = 99, just inside both.
        EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(71, 115, 28, 79));
        EXPECT_TRUE(label->getTooltip().startsWith("Option Card Slot 1: "));
        EXPECT_EQ(label->findColour(juce::Label::backgroundColourId), juce::Colour(0x4C0000FFu));

        // The separator lines at y 115 and 195 run from x 20 to x 100: blue beside the label,
        // nothing in the rows between them.
        juce::Image picture(juce::Image::ARGB, 200, 250, true);
        {
            juce::Graphics g(picture);
            view.paintEntireComponent(g, false);
        }
        // Row 150 lies between the lines and x 40 is left of the label, so it serves as the
        // background sample. Two neighbouring rows are accepted per line, as a thin line may be
        // drawn on either side of its coordinate.
        const auto rowBlue = [&](int y) { return picture.getPixelAt(40, y) != picture.getPixelAt(40, 150); };
        EXPECT_TRUE(rowBlue(115) || rowBlue(114));
        EXPECT_TRUE(rowBlue(195) || rowBlue(194));
        EXPECT_FALSE(rowBlue(130));
    }
}

TEST_F(XGUICardConnectivityComponentTest, ARefusedSlotEditWarnsAnswersFalseAndKeepsTheCard)
{
    XGUICardConnectivityComponent view(device.get());
    view.XobjectInitialize();
    const auto before = device->cardNames[2];

    juce::var third("Analog In 8");
    EXPECT_FALSE(view.XupdatePropertyAttributes((DormekPropertyID) 116, third));
    EXPECT_EQ(device->cardNames[2], before);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0], "The number of analog input channels is limited to a maximum of 16.");

    juce::var logic("Logic 4");
    EXPECT_TRUE(view.XupdatePropertyAttributes((DormekPropertyID) 116, logic));
    // The recorder accumulates, so a count still at 1 means the accepted edit raised no box of its
    // own.
    EXPECT_EQ(boxes.shown.size(), 1);
}
