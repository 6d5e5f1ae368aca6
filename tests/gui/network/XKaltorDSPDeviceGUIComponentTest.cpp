// The Kaltor DSP and Dalmirante DSP cards in the project editor of the editor test host: which of
// the five buttons show for the model's options, their places on the card and how a refresh moves
// them, the three leading pop-up items, and in the real window the buttons clicked with xdotool:
// the requests they send, the associated-panels list, the Dalmirante web pages opened by the
// editor, the card as the user sees it, and a double click on a wall-panel I/O unit asking for its
// hardware module's editor.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "gui/network/XKaltorDSPDeviceGUIComponent.h"
#include "model/device/XDalmiranteDSPDevice.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "model/container/XSchematicContainer.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "tests/gui/network/XDSPCardTestSupport.h"

namespace
{
/** Records the special requests of a card: "action N NAME". */
struct XActionRecorder : XGUIComponentListener
{
    void XguiComponentSpecialActionRequestHandler(XBaseObject* object, DormekGUIAction action) override
    {
        auto* named = dynamic_cast<XNamedComponent*>(object);
        auto* view = dynamic_cast<XGUIComponent*>(object);
        juce::String name = named != nullptr ? named->name : juce::String();
        if (view != nullptr)
            name = "card";
        calls.add("action " + juce::String((int) action) + " " + name);
    }
    juce::StringArray calls;
};

class XKaltorDSPDeviceGUIComponentTest : public XDSPCardFixture
{
protected:
    void TearDown() override
    {
        XKaltorDSPDeviceGUIComponent::C_panelMenuPresenter = {};
        XDSPCardFixture::TearDown();
    }

    /** The y of each shown button, bottom to top as stacked: controller, scheduler, CAN, web, panels. */
    static juce::String places(XKaltorDSPDeviceGUIComponent& card)
    {
        juce::StringArray ys;
        for (auto* b : { &card.controllerButton, &card.schedulerButton, &card.canButton, &card.webButton, &card.panelsButton })
            ys.add(b->getParentComponent() == &card && b->isVisible() ? juce::String(b->getY()) : "-");
        return ys.joinIntoString(" ");
    }

    /** A touch-panel design in the project associated with the processor. */
    XKaltorControlDevice* associatePanel(XKaltorDSPDevice& dsp, int x)
    {
        auto* panel = placeDevice<XKaltorControlDevice>(C_touchID, x, 400, 120, 90);
        if (panel != nullptr)
        {
            panel->name = "Lobby panel";
            dsp.XaddAssociatedControlDevice(panel);
        }
        return panel;
    }
};
} // namespace

TEST_F(XKaltorDSPDeviceGUIComponentTest, ButtonsFollowTheOptionsAndStackUpFromTheBottom)
{
    auto* bare = placeDevice<XKaltorDSPDevice>(C_kaltorBareID, 10, 10, 150, 120);
    auto* dsp = placeDevice<XKaltorDSPDevice>(C_kaltorTwoSlotID, 200, 10, 200, 300);
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(dsp, nullptr);
    ASSERT_NE(associatePanel(*dsp, 10), nullptr);
    ASSERT_NE(openProject(), nullptr);

    // No option, no CAN, no panel: no button, no room for one, the family pop-up first.
    auto* bareCard = cardOf<XKaltorDSPDeviceGUIComponent>(bare);
    ASSERT_NE(bareCard, nullptr);
    EXPECT_EQ(bareCard->buttonAreaHeight, 0);
    EXPECT_EQ(places(*bareCard), "- - - - -");
    EXPECT_TRUE(XcardMenu(*bareCard)[0].startsWith("Copy Device Values to Preset ..."));

    // All five on a card 200 x 300.
    dsp->webOption = dsp->scheduleOption = dsp->controllerOption = true;
    auto* card = cardOf<XKaltorDSPDeviceGUIComponent>(dsp);
    ASSERT_NE(card, nullptr);
    card->XobtainDataFromModel();
    card->setBounds(card->getX(), card->getY(), 200, 300);
    EXPECT_EQ(card->buttonAreaHeight, 100);
    EXPECT_EQ(places(*card), "268 248 228 208 188");
    EXPECT_EQ(card->webButton.getX(), 55);
    EXPECT_EQ(card->webButton.getWidth(), 90);
    EXPECT_EQ(card->webButton.getButtonText(), "Project Web Interface");
    EXPECT_EQ(card->panelsButton.getTooltip(), "Edit Project Universal Controller Configuration");
    const juce::StringArray lead { "56 Edit Project Web Interface Configuration", "57 Edit Project Scheduler Configuration",
                                   "58 Edit Project Universal Controller Configuration", "-" };
    const auto menu = XcardMenu(*card);
    EXPECT_EQ(juce::StringArray(menu.strings.getRawDataPointer(), 4), lead);

    // The scheduler turned off: the buttons above it move down by 20.
    dsp->scheduleOption = false;
    card->XobtainDataFromModel();
    EXPECT_EQ(places(*card), "268 - 248 228 208");
    EXPECT_EQ(card->buttonAreaHeight, 80);
    EXPECT_FALSE(XcardMenu(*card).contains("57 Edit Project Scheduler Configuration"));

    // The web interface alone lies at height - 32; a card 80 wide puts the buttons at x -5.
    dsp->controllerOption = false;
    dsp->XremoveAssoicatedControlDevice(dsp->XgetAssociatedControlDeviceList()[0]);
    auto* definition = kaltorDefinition(C_kaltorTwoSlotID);
    definition->can = false;
    card->XobtainDataFromModel();
    definition->can = true;
    EXPECT_EQ(places(*card), "- - - 268 -");
    card->setBounds(card->getX(), card->getY(), 80, 300);
    EXPECT_EQ(card->webButton.getX(), -5);
}

TEST_F(XKaltorDSPDeviceGUIComponentTest, ButtonsClickedSendTheirRequestsAndTheDalmiranteCardOpensItsPages)
{
    DZ_RUN_AS_WINDOW_TEST();
    auto* dsp = placeDevice<XKaltorDSPDevice>(C_kaltorTwoSlotID, 20, 20, 200, 300);
    auto* hall = placeDevice<XDalmiranteDSPDevice>(701500, 260, 20, 200, 200);
    ASSERT_NE(dsp, nullptr);
    ASSERT_NE(hall, nullptr);
    dsp->webOption = dsp->scheduleOption = dsp->controllerOption = true;
    hall->webOption = true;
    if (hall->XgetWebServerContainer() == nullptr)
        hall->XaddChild(XBaseObject::XcreateObject(130029, hall, nullptr));
    auto* lobby = associatePanel(*dsp, 20);
    ASSERT_NE(lobby, nullptr);
    // The processor's own embedded panel, listed first under 0xFFFF.
    dsp->embeddedControlDevice.reset(dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(C_touchID, dsp, nullptr)));
    ASSERT_NE(dsp->embeddedControlDevice, nullptr);
    dsp->embeddedControlDevice->name = "Built-in panel";
    dsp->associatedControlDeviceIDList.insert(0, XKaltorDSPDevice::C_embeddedControlDeviceID);
    ASSERT_NE(openProject(1000, 700), nullptr);
    dsp->XreGenerateAssociatedControlDeviceObject();
    auto* card = cardOf<XKaltorDSPDeviceGUIComponent>(dsp);
    auto* hallCard = cardOf<XKaltorDSPDeviceGUIComponent>(hall);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(dynamic_cast<XDalmiranteDSPDeviceGUIComponent*>(hallCard), nullptr);
    card->XobtainDataFromModel();
    hallCard->XobtainDataFromModel();
    ASSERT_TRUE(host->XshowAt(20, 40));
    XActionRecorder recorder;
    card->listeners.add(&recorder);

    struct Click
    {
        juce::TextButton* button;
        const char* call;
    };
    for (const auto& c : { Click { &card->webButton, "action 0 card" }, Click { &card->schedulerButton, "action 1 card" },
                           Click { &card->controllerButton, "action 2 card" }, Click { &card->canButton, "action 5 card" } })
    {
        recorder.calls.clear();
        EXPECT_TRUE(XclickAndWait(*c.button, [&] { return !recorder.calls.isEmpty(); })) << c.call;
        EXPECT_EQ(recorder.calls.joinIntoString("|"), c.call);
    }

    // The panels: the list names both; 0xFFFF asks for action 4, another entry for 3, a dismissed list nothing.
    juce::StringArray listed;
    int answer = 0;
    XKaltorDSPDeviceGUIComponent::C_panelMenuPresenter = [&](juce::PopupMenu& menu) {
        listed.clear();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            listed.add(juce::String(it.getItem().itemID) + " " + it.getItem().text);
        return answer;
    };
    for (const auto& [chosen, call] : { std::pair<int, const char*>(1, "action 4 Built-in panel"), { 2, "action 3 Lobby panel" }, { 0, "" } })
    {
        recorder.calls.clear();
        answer = chosen;
        ASSERT_TRUE(XclickAndWait(card->panelsButton, [&] { return !listed.isEmpty(); }));
        EXPECT_EQ(listed.joinIntoString("|"), "1 Edit Pokana Design : Built-in panel|2 Edit Pokana Design : Lobby panel");
        EXPECT_EQ(recorder.calls.joinIntoString("|"), juce::String(call));
        listed.clear();
    }

    // The Kaltor web button reaches the editor, which opens nothing; the Dalmirante one its pages.
    card->listeners.remove(&recorder);
    host->requests.clear();
    ASSERT_TRUE(XclickAndWait(card->webButton, [] { return true; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_TRUE(host->requests.isEmpty());
    ASSERT_TRUE(XclickAndWait(hallCard->webButton, [&] { return !host->requests.isEmpty(); }));
    EXPECT_EQ(host->requests.joinIntoString("|"),
              "open container " + juce::String(hall->componentID) + " type 1 flag 0 object 130029");

    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(card->createComponentSnapshot(card->getLocalBounds()),
                                         "tests/gui/network/XKaltorDSPDeviceCard.png", 60, message))
        << message;
}

TEST_F(XKaltorDSPDeviceGUIComponentTest, ADoubleClickOnAWallPanelIOUnitOpensItsHardwareModule)
{
    DZ_RUN_AS_WINDOW_TEST();
    auto* unit = placeDevice<XKaltorQVLIODevice>(700852, 20, 20, 200, 200);
    ASSERT_NE(unit, nullptr);
    unit->name = "Lobby IO";
    if (unit->XgetFirstSchematic() == nullptr)
        unit->XaddChild(XBaseObject::XcreateObject(130028, unit, nullptr));
    auto* schematic = unit->XgetFirstSchematic();
    ASSERT_NE(schematic, nullptr);
    schematic->hardwareModule = std::make_unique<XDSPCompilableComponent>();
    schematic->systemModule = std::make_unique<XDSPCompilableComponent>();
    XDSPCompilableComponent *hardware = nullptr, *system = nullptr, *cpu = nullptr;
    unit->XgetSystemModules(hardware, system, cpu);
    ASSERT_NE(hardware, nullptr);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(hardware, system);
    ASSERT_NE(openProject(), nullptr);
    auto* card = cardOf(unit);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(host->XshowAt(20, 40));

    host->requests.clear();
    ASSERT_TRUE(XpointWhenSeen(*card, { 100, 60 }));
    ASSERT_TRUE(Xxdotool({ "click", "--repeat", "2", "--delay", "80", "1" }));
    const juce::String asked = "open system module " + juce::String(unit->componentID) + " of Lobby IO";
    ASSERT_TRUE(XwaitForWindowMessages([&] { return host->requests.contains(asked); }))
        << host->requests.joinIntoString("|");
    EXPECT_EQ(host->systemModuleAsked, hardware);
}
