// The card mismatch warning: the group layout for a model's slot count and Dante option, the rows
// compared by IDs and affiliates with their captions and field colours, empty and no-card slots,
// the hidden rows past the slot count, a model that declares more slots than a device holds, and a
// device without configurable cards. Design devices in a project, physical devices taken up by the
// registry from their family proxies.
#include "gui/dialog/XDeviceCardConfigWarningDialog.h"
#include "gui/view/XGUIConstant.h"
#include "model/device/XKaltorDSPDevice.h"
#include "tests/gui/network/XDSPCardTestSupport.h"

namespace
{
class XDeviceCardConfigWarningDialogTest : public XDSPCardFixture
{
protected:
    /** A physical model with that slot count and Dante option. */
    static std::unique_ptr<XKaltorDeviceDefinition> physicalModel(int slots, bool dante)
    {
        auto model = std::make_unique<XKaltorDeviceDefinition>();
        model->ioCardConfigurable = slots > 0;
        model->ioCardMax = slots;
        model->danteOptionAvailable = dante;
        return model;
    }

    XDeviceCardConfigWarningScreen& activate(XKaltorDSPDevice& design, XPhysicalDevice* physical)
    {
        XDeviceCardConfigWarningDialog::XgetInstance();
        auto& screen = *XDeviceCardConfigWarningDialog::C_warningScreen;
        screen.XactivateScreen(&design, dynamic_cast<XKaltorPhysicalDevice*>(physical));
        return screen;
    }

    static bool pink(const juce::TextEditor& field)
    {
        return field.findColour(juce::TextEditor::backgroundColourId) == juce::Colours::pink;
    }
};
} // namespace

TEST_F(XDeviceCardConfigWarningDialogTest, GroupsAreLaidOutForTheSlotCountAndTheDanteOption)
{
    auto* design = addDevice(C_kaltorTwoSlotID);
    ASSERT_NE(design, nullptr);
    auto eight = physicalModel(8, true);
    auto& screen = activate(*design, addKaltorDSP(0x0E01, "TK-DSP", "Eight", 0x31, true, eight.get()));
    EXPECT_EQ(XDeviceCardConfigWarningDialog::C_Singleton->getWidth(), 600);
    EXPECT_EQ(XDeviceCardConfigWarningDialog::C_Singleton->getHeight(), 460);
    EXPECT_EQ(screen.ioCardTop, 10);
    EXPECT_EQ(screen.ioCardHeight, 275);
    EXPECT_EQ(screen.physicalFields[0].getY(), 60);
    EXPECT_EQ(screen.designFields[7].getY(), 235);
    EXPECT_EQ(screen.danteTop, 295);
    EXPECT_EQ(screen.physicalDanteField.getY(), 345);
    EXPECT_EQ(screen.getHeight(), 405);
    // Rows at or above the slot count always match and are not on the screen.
    EXPECT_EQ(screen.physicalFields[7].getParentComponent(), &screen);
    EXPECT_EQ(screen.physicalFields[8].getParentComponent(), nullptr);
    EXPECT_TRUE(screen.matches[8] && screen.matches[23]);

    // A model declaring 30 slots: the group is sized for 30, 24 rows of fields are compared.
    auto thirty = physicalModel(30, false);
    auto& wide = activate(*design, addKaltorDSP(0x0E02, "TK-DSP", "Thirty", 0x32, true, thirty.get(),
                                                { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, C_analogCard }));
    EXPECT_EQ(wide.ioCardHeight, 25 * 30 + 75);
    EXPECT_EQ(wide.getHeight(), 25 * 30 + 95);
    EXPECT_FALSE(wide.matches[23]);
    EXPECT_EQ(wide.physicalFields[23].getText(), "Analog In 8");

    // No configurable cards: no group, height 45.
    auto none = physicalModel(0, false);
    auto& bare = activate(*design, addKaltorDSP(0x0E03, "TK-DSP", "Bare", 0x33, true, none.get()));
    EXPECT_FALSE(bare.ioCardShown || bare.danteShown);
    EXPECT_EQ(bare.getHeight(), 45);
}

TEST_F(XDeviceCardConfigWarningDialogTest, RowsCompareByIDAndAffiliateAndMarkWhatDiffers)
{
    auto* design = addDevice(C_kaltorTwoSlotID);
    ASSERT_NE(design, nullptr);
    ASSERT_TRUE(putCard(*design, 0, "Analog In 8"));
    ASSERT_TRUE(putCard(*design, 1, "Analog In 8"));
    design->XupdateDanteSlotFromCardID(C_danteCard);
    auto four = physicalModel(4, true);
    // Slot 1 the same card, slot 2 its affiliate, slot 3 empty against an empty design slot but
    // reported as 9999999; Dante card missing against the design's.
    auto* physical = addKaltorDSP(0x0E10, "TK-DSP", "Rows", 0x40, true, four.get(),
                                  { C_analogCard, C_analogV2Card, 9999999, 0 }, 0);
    auto& screen = activate(*design, physical);

    EXPECT_TRUE(screen.matches[0]);
    EXPECT_FALSE(pink(screen.physicalFields[0]) || pink(screen.designFields[0]));
    EXPECT_EQ(screen.physicalFields[0].findColour(juce::TextEditor::backgroundColourId), XGUIConstant::C_fieldDisabledColour);
    EXPECT_TRUE(screen.matches[1]);
    EXPECT_EQ(screen.physicalFields[1].getText(), "Analog In 8 v2");
    EXPECT_TRUE(screen.matches[2]);
    EXPECT_EQ(screen.physicalFields[2].getText(), "Empty Slot");
    EXPECT_EQ(screen.designFields[2].getText(), "Empty Slot");
    EXPECT_TRUE(screen.matches[3]);

    // The empty physical Dante slot against the design's card: red caption, pink fields.
    EXPECT_FALSE(screen.matches[24]);
    EXPECT_TRUE(pink(screen.physicalDanteField) && pink(screen.designDanteField));
    EXPECT_EQ(screen.physicalDanteField.getText(), "Empty Slot");
    EXPECT_EQ(screen.designDanteField.getText(), "Dante 64 (48k)");

    // An empty physical slot against a design card.
    auto* missing = addKaltorDSP(0x0E11, "TK-DSP", "Missing", 0x41, true, four.get(), { 0, C_analogCard }, C_danteCard);
    auto& again = activate(*design, missing);
    EXPECT_FALSE(again.matches[0]);
    EXPECT_TRUE(pink(again.physicalFields[0]) && pink(again.designFields[0]));
    EXPECT_EQ(again.physicalFields[0].getText(), "Empty Slot");
    EXPECT_EQ(again.designFields[0].getText(), "Analog In 8");
    EXPECT_TRUE(again.matches[1] && again.matches[24]);
}
