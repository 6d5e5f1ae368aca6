// The project device card and the cards of other makers, generic and serial-bridge devices, in the
// project editor of the editor test host: the card kind the factory makes for each model class, the
// editing items and what they ask of the editor, the mapping strip; and in the real window the
// mapping lines and the mappable tint as the user sees them (compared with a picture), none of
// them while a card is dragged, and an item chosen from a card's menu with xdotool.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "gui/network/XGenericDeviceGUIComponent.h"
#include "gui/network/XKaltorControlDeviceGUIComponent.h"
#include "model/device/XGenericDevice.h"
#include "tests/gui/network/XDeviceCardTestSupport.h"

namespace
{
const juce::StringArray C_editingItems { "41 Copy", "40 Delete", "-", "42 Move to Top", "43 Move to Back" };

class XDeviceGUIComponentTest : public XDeviceCardFixture
{
};

/** Whether any pixel of the picture is (near) brown, the colour of an unmapped line. */
bool xhasBrown(const juce::Image& picture)
{
    const juce::Colour brown = juce::Colours::brown;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto p = picture.getPixelAt(x, y);
            if (std::abs(p.getRed() - brown.getRed()) < 24 && std::abs(p.getGreen() - brown.getGreen()) < 24
                && std::abs(p.getBlue() - brown.getBlue()) < 24)
                return true;
        }
    return false;
}
} // namespace

TEST_F(XDeviceGUIComponentTest, EachModelClassGetsItsCardWithTheEditingItems)
{
    struct Case
    {
        DormekObjectID id;
        const char* kind;
    };
    const Case cases[] = {
        { 701004, "generic" }, { 701006, "generic" }, { 701007, "generic" }, { 701036, "generic" },
        { C_thirdPartyID, "3rd-party" }, { C_touchID, "control" }, { C_plavoID, "wall controller" },
    };
    juce::Array<XBaseObject*> placed;
    for (const auto& c : cases)
        placed.add(placeDevice(c.id, 10, 10, 120, 100));
    ASSERT_NE(openProject(), nullptr);
    for (int i = 0; i < placed.size(); ++i)
    {
        const juce::String kind = cases[i].kind;
        auto* card = cardOf(placed[i]);
        ASSERT_NE(card, nullptr) << cases[i].id;
        const bool right = kind == "generic"     ? dynamic_cast<XGenericDeviceGUIComponent*>(card) != nullptr
                           : kind == "3rd-party" ? dynamic_cast<X3rdPartyDeviceGUIComponent*>(card) != nullptr
                           : kind == "control"   ? dynamic_cast<XKaltorControlDeviceGUIComponent*>(card) != nullptr
                                                 : dynamic_cast<XPlavoDeviceGUIComponent*>(card) != nullptr;
        EXPECT_TRUE(right) << cases[i].id << " " << kind;
        if (kind == "generic" || kind == "3rd-party")
            EXPECT_EQ(XcardMenu(*card), C_editingItems) << cases[i].id;
        // Neither the editing items nor the family's own in control mode.
        card->XsetGUIOperatingMode(XGUI_CONTROL_MODE, true);
        EXPECT_TRUE(XcardMenu(*card).isEmpty()) << cases[i].id;
        card->XsetGUIOperatingMode(XGUI_EDIT_MODE, true);
    }

    // The serial bridge's card, whose model is a physical device, has the same items.
    std::unique_ptr<XBaseObject> bridge(XBaseObject::XcreateObject(400011, nullptr, nullptr));
    auto* bridgeCard = dynamic_cast<XIP232DeviceGUIComponent*>(bridge.get());
    ASSERT_NE(bridgeCard, nullptr);
    EXPECT_EQ(XcardMenu(*bridgeCard), C_editingItems);
    EXPECT_EQ(bridgeCard->XgetDevice(), nullptr);

    // The stacking items reach the editor, which re-stacks the selected card: the first to the
    // top, the last to the back; and delete: the deleted model leaves the project.
    auto choose = [&](XBaseObject* model, int item)
    {
        cardOf(model)->XtriggerContainerSelect();
        cardOf(model)->XperformPopupAction(item);
    };
    choose(placed[0], XGUIComponent::C_menuMoveToTop);
    for (auto* other : placed)
        if (other != placed[0])
            EXPECT_GT(placed[0]->displayOrder, other->displayOrder);
    choose(placed[6], XGUIComponent::C_menuMoveToBack);
    EXPECT_EQ(placed[6]->displayOrder, 0);
    const int before = design->XgetChildren().size();
    choose(placed[1], XGUIComponent::C_menuDelete);
    EXPECT_EQ(design->XgetChildren().size(), before - 1);
    EXPECT_FALSE(design->XgetChildren().contains(placed[1]));
}

TEST_F(XDeviceGUIComponentTest, BothMappingsMakeTheCardTenPixelsTaller)
{
    auto* config = placeDevice(C_touchID, 10, 10, 100, 70);
    auto* both = placeDevice(C_bothMappingsID, 150, 10, 100, 70);
    auto* control = placeDevice(C_controlIPID, 300, 10, 100, 70);
    ASSERT_NE(openProject(), nullptr);
    const int plain = cardOf(config)->XgetMinimumHeight();
    EXPECT_EQ(cardOf(both)->XgetMinimumHeight(), plain + 10);
    EXPECT_EQ(cardOf(control)->XgetMinimumHeight(), plain);
}

TEST_F(XDeviceGUIComponentTest, TheMappingLinesAsTheUserSeesThem)
{
    DZ_RUN_AS_WINDOW_TEST();
    auto* network = addNetworkDevice(0x0700000000A1, "TP-X", "Hall panel", 0xA1, true);
    ASSERT_NE(network, nullptr);
    // Mappable and not mapped; mapped onto a device with a proxy; both mappings; control only.
    auto* unmapped = placeDevice(C_touchID, 10, 10, 170, 100);
    auto* mapped = placeDevice(C_touchID, 200, 10, 170, 100);
    auto* both = placeDevice(C_bothMappingsID, 390, 10, 170, 100);
    auto* control = placeDevice(C_controlIPID, 580, 10, 170, 100);
    ASSERT_TRUE(mapped->XmapPhysicalDevice(0x0700000000A1));
    ASSERT_NE(openProject(), nullptr);
    ASSERT_TRUE(host->XshowAt(20, 40));

    const juce::Rectangle<int> area(0, 0, 770, 130);
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return screenPicture(*editor, area); },
                                                  "tests/gui/network/XDeviceCardMappingLines.png", 300, message))
        << message;
    // The lines' texts as painted: brown while unmapped, grey once mapped.
    EXPECT_TRUE(xhasBrown(screenPicture(*cardOf(unmapped), cardOf(unmapped)->getLocalBounds())));
    EXPECT_FALSE(xhasBrown(screenPicture(*cardOf(mapped), cardOf(mapped)->getLocalBounds())));
    EXPECT_TRUE(xhasBrown(screenPicture(*cardOf(control), cardOf(control)->getLocalBounds())));
    juce::ignoreUnused(both);

    // While the card is dragged neither tint nor lines.
    auto* card = cardOf(unmapped);
    card->XstartMoveResize();
    card->repaint();
    EXPECT_TRUE(XwaitForWindowMessages([&] { return !xhasBrown(screenPicture(*card, card->getLocalBounds())); }, 5000));
    card->XendMoveResize();
    card->repaint();
    EXPECT_TRUE(XwaitForWindowMessages([&] { return xhasBrown(screenPicture(*card, card->getLocalBounds())); }, 5000));
}

TEST_F(XDeviceGUIComponentTest, AnItemChosenFromTheCardsMenuReachesTheEditor)
{
    DZ_RUN_AS_WINDOW_TEST();
    auto* first = placeDevice(701004, 10, 10, 150, 100);
    auto* second = placeDevice(C_thirdPartyID, 200, 10, 150, 100);
    ASSERT_NE(openProject(), nullptr);
    ASSERT_TRUE(host->XshowAt(20, 40));
    ASSERT_LT(first->displayOrder, second->displayOrder);
    ASSERT_TRUE(XchooseCardMenuPath(*cardOf(second), { "Move to Back" }));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return second->displayOrder < first->displayOrder; }))
        << first->displayOrder << " " << second->displayOrder << " " << host->requests.joinIntoString("|");
}
