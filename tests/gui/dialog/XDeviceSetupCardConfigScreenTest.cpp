// The card-configuration screen bound to devices built from real family proxies, with option-card
// definitions in the definition library: the groups and their places by family and model, the
// cards each slot reports with their versions, a model that declares more slots than the device
// has, the sampling rates the processor offers, and the change of rate with its warnings, whose
// command is recorded on the proxy; and the screen in a real window.
#include <gtest/gtest.h>

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "gui/dialog/XDeviceSetupCardConfigScreen.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "object/XDefinitionLibraryManager.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XPanelDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XRecordingProxy.h"

namespace
{
using XProcessor = XTileDevice<Recording<XKaltorDSPDeviceProxy>, XKaltorDSPPhysicalDevice, XKaltorDeviceID>;

/** Option-card definitions in the definition library for the length of a test. */
struct XTestCards
{
    XTestCards()
    {
        add(640101, "AIN8 Analog Input Card");
        add(640102, "AOUT8 Analog Output Card");
        add(640200, "DNT64 Dante Card");
    }
    ~XTestCards()
    {
        for (auto* card : added)
            XDefinitionLibraryManager::C_Singleton.ioBoardLibrary.xremoveDefinition(card);
    }
    void add(unsigned int id, const juce::String& description)
    {
        auto* card = new XIOBoardDefinition();
        card->definitionID = id;
        card->name = "TEST-CARD-" + juce::String(id);
        card->description = description;
        if (XDefinitionLibraryManager::C_Singleton.ioBoardLibrary.xaddDefinition(card))
            added.push_back(card);
    }
    std::vector<XObjectDefinition*> added;
};

struct XCardConfigScreenTest : ::testing::Test
{
    void SetUp() override
    {
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
        processorDefinition.samplingRates = { DORMEK_SAMPLING_RATE_48K, DORMEK_SAMPLING_RATE_96K };
        dsp.definition->processorDefinition = &processorDefinition;
        dsp.setOnline(true);
        screen.setSize(588, 10);
    }
    void TearDown() override
    {
        screen.XdeActivateScreen();
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }
    void cards(int max, bool dante)
    {
        dsp.definition->ioCardConfigurable = true;
        dsp.definition->ioCardMax = max;
        dsp.definition->danteOptionAvailable = dante;
    }
    /** Whether the screen paints the red no-options message. */
    bool paintsRed()
    {
        const juce::Image picture = screen.createComponentSnapshot(screen.getLocalBounds());
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                const auto pixel = picture.getPixelAt(x, y);
                if (pixel.getRed() > 200 && pixel.getGreen() < 60 && pixel.getBlue() < 60)
                    return true;
            }
        return false;
    }
    void pick(int id)
    {
        screen.samplingRateBox.setSelectedId(id, juce::sendNotificationSync);
    }

    XTestCards testCards;
    XDeviceProcessorDefinition processorDefinition;
    XRecordingMessageBoxPresenter boxes;
    XProcessor dsp { "Rack 1" };
    XDeviceSetupCardConfigScreen screen;
};
} // namespace

TEST_F(XCardConfigScreenTest, GroupsStandWhereTheFamilyAndTheModelPutThem)
{
    // Another family: no group and 45 high.
    XTileDevice<XBrivantaDeviceProxy, XBrivantaDSPPhysicalDevice> brivanta("Hall A");
    screen.XactivateScreen(brivanta.device.get());
    EXPECT_EQ(screen.getHeight(), 45);
    EXPECT_EQ(screen.getNumChildComponents(), 0);
    EXPECT_TRUE(paintsRed()) << "There are no configuration options available for this device.";

    // A processor with neither cards nor Dante: the options group only.
    screen.XactivateScreen(dsp.device.get());
    EXPECT_EQ(screen.getHeight(), 75);
    EXPECT_TRUE(screen.optionsShown);
    EXPECT_FALSE(screen.ioCardsShown || screen.danteShown);
    EXPECT_EQ(screen.samplingRateBox.getParentComponent(), &screen);

    // Four slots and the Dante option.
    cards(4, true);
    screen.XactivateScreen(dsp.device.get());
    EXPECT_EQ(screen.samplingRateBox.getY(), 35);
    EXPECT_EQ(screen.ioCardTop, 75);
    EXPECT_EQ(screen.ioCardHeight, 150);
    const int fieldTops[] = { 120, 145, 170, 195 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(screen.slotFields[i].getY(), fieldTops[i]) << i;
        EXPECT_EQ(screen.slotFields[i].getParentComponent(), &screen) << i;
    }
    EXPECT_EQ(screen.slotFields[4].getParentComponent(), nullptr);
    EXPECT_EQ(screen.danteTop, 235);
    EXPECT_EQ(screen.danteField.getY(), 260);
    EXPECT_EQ(screen.getHeight(), 300);
    EXPECT_EQ(screen.samplingRateBox.getWidth(), 588 - 265);

    // A Kaltor unit that is no processor, declaring configurable cards but none: no group, 45 high.
    XTileDevice<XPokanaDeviceProxy, XPokanaPhysicalDevice, XKaltorDeviceID> panel("Panel");
    panel.definition->ioCardConfigurable = true;
    screen.XactivateScreen(panel.device.get());
    EXPECT_FALSE(screen.optionsShown || screen.ioCardsShown || screen.danteShown);
    EXPECT_EQ(screen.getHeight(), 45);
    EXPECT_FALSE(paintsRed()) << "the model declares configurable cards";
}

TEST_F(XCardConfigScreenTest, AModelDeclaringMoreSlotsThanTheDeviceHasShowsTheDevicesTwentyFour)
{
    cards(30, false);
    dsp.edit([](XKaltorDeviceID& r) {
        r.cardIDs[24] = 640102;
        r.XsetCardVersion(23, "3.0");
    });
    screen.XactivateScreen(dsp.device.get());
    EXPECT_EQ(screen.slotCount, 24);
    EXPECT_EQ(screen.ioCardHeight, 25 * 24 + 50);
    EXPECT_EQ(screen.getHeight(), 75 + 25 * 24 + 60);
    EXPECT_EQ(screen.slotFields[23].getText(), "AOUT8 Analog Output Card ( Version: 3.0)");
    // Painted as well, captions included, without reaching past the fields.
    const juce::Image picture = screen.createComponentSnapshot(screen.getLocalBounds());
    EXPECT_EQ(picture.getHeight(), screen.getHeight());
}

TEST_F(XCardConfigScreenTest, SlotsShowTheReportedCardsWithTheirVersions)
{
    cards(4, true);
    dsp.edit([](XKaltorDeviceID& r) {
        r.cardIDs[0] = 640200;        // the Dante option card
        r.cardIDs[1] = 640101;        // slot 1, with its version
        r.XsetCardVersion(0, "2.1");
        r.cardIDs[2] = 640102;        // slot 2, no version
        r.cardIDs[3] = 777;           // names no card
        r.XsetCardVersion(2, "9.9");
        r.cardIDs[5] = 640101;        // beyond the model's four slots
    });
    screen.XactivateScreen(dsp.device.get());
    const juce::String empty = XLabelText::XgetText(676);
    const juce::String expected[] = { "AIN8 Analog Input Card ( Version: 2.1)", "AOUT8 Analog Output Card", empty, empty };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(screen.slotFields[i].getText(), expected[i]) << i;
        EXPECT_FALSE(screen.slotFields[i].isEnabled());
        EXPECT_EQ(screen.slotFields[i].findColour(juce::TextEditor::backgroundColourId),
                  i < 2 ? XGUIConstant::C_fieldDisabledColour : XGUIConstant::C_fieldEnabledColour);
    }
    EXPECT_EQ(screen.slotFields[4].getText(), empty);
    EXPECT_EQ(screen.danteField.getText(), "DNT64 Dante Card");

    // The device reports new data: the screen follows.
    dsp.edit([](XKaltorDeviceID& r) { r.cardIDs[1] = 0; });
    dsp.device->sendSynchronousChangeMessage();
    EXPECT_EQ(screen.slotFields[0].getText(), empty);
}

TEST_F(XCardConfigScreenTest, TheRateChangesOnlyAfterYesAndNeverTo192KHzBesideADanteCard)
{
    dsp.edit([](XKaltorDeviceID& r) { r.samplingRate = 2; });
    screen.XactivateScreen(dsp.device.get());
    EXPECT_TRUE(screen.samplingRateBox.isItemEnabled(1));
    EXPECT_TRUE(screen.samplingRateBox.isItemEnabled(2));
    EXPECT_FALSE(screen.samplingRateBox.isItemEnabled(3));
    EXPECT_EQ(screen.samplingRateBox.getSelectedId(), 3) << "the current rate stays selected";
    EXPECT_TRUE(screen.samplingRateBox.isEnabled());

    // The current rate: no question, nothing sent.
    pick(3);
    EXPECT_TRUE(boxes.boxes.empty());

    // 96 kHz, Cancel: the box returns; Yes: the rate index goes out once.
    boxes.answer = false;
    pick(2);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, XLiteral::XgetText(371));
    EXPECT_EQ(boxes.boxes[0].firstButton, "Yes");
    EXPECT_EQ(boxes.boxes[0].secondButton, "Cancel");
    EXPECT_EQ(screen.samplingRateBox.getSelectedId(), 3);
    boxes.answer = true;
    pick(2);
    auto command = dsp.proxy->next();
    EXPECT_EQ(command.number, PROXY_CMD_SET_SAMPLING_RATE);
    EXPECT_EQ((int) command.values[0], 1);
    EXPECT_EQ(screen.samplingRateBox.getSelectedId(), 2);

    // 192 kHz beside a Dante card: message 400, back to the current rate, nothing sent.
    dsp.edit([](XKaltorDeviceID& r) {
        r.samplingRate = 0;
        r.cardIDs[0] = 640200;
    });
    screen.XactivateScreen(dsp.device.get());
    boxes.boxes.clear();
    pick(3);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, XLiteral::XgetText(400));
    EXPECT_EQ(screen.samplingRateBox.getSelectedId(), 1);

    // Offline: the box is disabled, and a change arriving all the same sends nothing.
    dsp.setOnline(false);
    dsp.edit([](XKaltorDeviceID& r) { r.cardIDs[0] = 0; });
    screen.XactivateScreen(dsp.device.get());
    EXPECT_FALSE(screen.samplingRateBox.isEnabled());
    boxes.boxes.clear();
    pick(2);
    EXPECT_TRUE(boxes.boxes.empty());
    XwaitForProxyCommands(*dsp.proxy);
    EXPECT_EQ(dsp.proxy->count(), 1u);
}

// ---------------------------------------------------------------- in a window

TEST(XDeviceSetupCardConfigScreenWindow, FourSlotsADanteCardAndTheRateAsTheInstallerSeesThem)
{
    DZ_RUN_AS_WINDOW_TEST();
    XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    {
        XTestCards testCards;
        XDeviceProcessorDefinition processorDefinition;
        processorDefinition.samplingRates = { DORMEK_SAMPLING_RATE_48K, DORMEK_SAMPLING_RATE_96K };
        XProcessor dsp("Rack 1");
        dsp.definition->processorDefinition = &processorDefinition;
        dsp.definition->ioCardConfigurable = true;
        dsp.definition->ioCardMax = 4;
        dsp.definition->danteOptionAvailable = true;
        dsp.edit([](XKaltorDeviceID& r) {
            r.samplingRate = 1;
            r.cardIDs[0] = 640200;
            r.cardIDs[1] = 640101;
            r.XsetCardVersion(0, "2.1");
            r.cardIDs[3] = 640102;
        });
        dsp.setOnline(true);
        XDeviceSetupCardConfigScreen screen;
        XSetupScreenHost host(screen);
        screen.XactivateScreen(dsp.device.get());
        ASSERT_TRUE(XshowTestWindow(host, 40, 40));
        juce::String message;
        EXPECT_TRUE(XmatchesReferencePictureOnceShown(
            [&] { return XwindowPicture(host).getClippedImage(screen.getBounds()); },
            "tests/gui/dialog/XDeviceSetupCardConfigScreen.png", 400, message))
            << message;

        // A click opens the rate list; Escape closes it with the rate unchanged and nothing sent.
        ASSERT_TRUE(XclickWhenSeen(screen.samplingRateBox));
        ASSERT_TRUE(XwaitForWindowMessages([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
        ASSERT_TRUE(Xxdotool({ "key", "Escape" }));
        ASSERT_TRUE(XwaitForWindowMessages([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        EXPECT_EQ(screen.samplingRateBox.getSelectedId(), 2);
        EXPECT_EQ(dsp.proxy->count(), 0u);
        screen.XdeActivateScreen();
    }
    XPhysicalDeviceManager::XdeleteInstance();
    XProxyProcessorPool::XdeleteInstance();
}
