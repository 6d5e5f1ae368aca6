// Remote commands to the running panel over its control connection, written from the wire format.
#include "tests/app/XPokanaTestSupport.h"
#include "app/XControlExitDialog.h"
#include "tests/support/XPrivateMounts.h"

#include <thread>

using namespace pokana_test;
using namespace kaltor_wire;

namespace
{
std::string numeric(const std::string& word, const std::string& target, const std::string& data = "")
{
    return numericFrame(word, { { target, data } });
}
std::string text(const std::string& word, const std::string& target, const std::string& data = "")
{
    return stringFrame(word, { { target, data } });
}

XDeviceID& own() { return *XSystemSetting::C_Singleton.systemDevice; }
} // namespace

TEST_F(XPokanaTest, CommandsAnswerWithTheirCodes)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    ASSERT_TRUE(peer.connected);

    const struct
    {
        std::string frame;
        int code; // 0: "Ok"
    } cases[] = {
        { numeric("Get", "/Dev/Name"), 5 },        // the name is read with GetStr only
        { numeric("Set", "/Dev/Unknown", "1"), 4 },
        { text("SetStr", "/Dev/Unknown", "x"), 4 },
        { text("GetStr", "/Dev/Unknown"), 5 },
        { text("Run", "/Dev/FirmwareRun", "/tmp/f"), 1 },
        { numeric("Get", "/Dev/Flash"), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frame);
        const XReply reply = request(peer, c.frame);
        if (c.code == 0)
            EXPECT_EQ(reply.word, "Ok") << reply.raw;
        else
            EXPECT_TRUE(reply.isError(c.code)) << reply.raw;
    }
}

TEST_F(XPokanaTest, DeviceNameTravelsAsUTF8AndItsChangeShowsInTheHeartbeat)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    const std::string name = "Salle \xC3\xA0 manger \xE2\x82\xAC";

    // The change is announced: bit 256 while it lasts, then a heartbeat without it.
    EXPECT_EQ(request(peer, text("SetStr", "/Dev/Name", name)).word, "Ok");
    EXPECT_NE(awaitHeartbeat([](long long s) { return (s & 256) != 0; }), -1);
    EXPECT_NE(awaitHeartbeat([](long long s) { return (s & 256) == 0; }), -1);

    const XReply reply = request(peer, text("GetStr", "/Dev/Name"));
    EXPECT_EQ(reply.word, "Ok");
    EXPECT_EQ(reply.value("/Dev/Name"), name);
    EXPECT_TRUE(appFolder().getChildFile("SystemDevice.xml").loadFileAsString().contains(
        juce::String::fromUTF8(name.c_str())));
}

// The application folder on a small file system of its own, filled: a name that cannot be saved is
// refused (4) and not taken, so the name read back and announced is the one on the disk; with room
// again the same name is set and saved.
TEST_F(XPokanaTest, ADeviceNameAFullDiskCannotSaveIsRefusedAndTheSavedNameStaysInEffect)
{
    XPrivateMounts mounts([this] { endPanelAndLog(); });
    if (!mounts.entered)
        GTEST_SKIP() << "no mounts of its own: " << mounts.why;
    ASSERT_TRUE(appFolder().createDirectory());
    ASSERT_TRUE(mounts.memory(appFolder(), "4m"));
    startPanel();
    XLoopbackPeer peer(controlPort);
    ASSERT_EQ(request(peer, text("SetStr", "/Dev/Name", "Hall")).word, "Ok");
    const juce::File identity = appFolder().getChildFile("SystemDevice.xml");
    const juce::String saved = identity.loadFileAsString();
    ASSERT_TRUE(saved.contains("Hall"));

    const juce::File filler = XfillLeaving(appFolder(), 0);
    EXPECT_TRUE(request(peer, text("SetStr", "/Dev/Name", "Foyer")).isError(4));
    EXPECT_EQ(request(peer, text("GetStr", "/Dev/Name")).value("/Dev/Name"), "Hall");
    EXPECT_EQ(identity.loadFileAsString(), saved);
    {
        // What the heartbeat and the device information announce.
        const juce::ScopedLock sl(XSystemSetting::C_Singleton.systemDeviceLock);
        EXPECT_EQ(own().name, "Hall");
    }
    EXPECT_TRUE(appFolder().findChildFiles(juce::File::findFilesAndDirectories, false, "temp_*").isEmpty());

    ASSERT_TRUE(filler.deleteFile());
    EXPECT_EQ(request(peer, text("SetStr", "/Dev/Name", "Foyer")).word, "Ok");
    EXPECT_EQ(request(peer, text("GetStr", "/Dev/Name")).value("/Dev/Name"), "Foyer");
    EXPECT_TRUE(identity.loadFileAsString().contains("Foyer"));
}

TEST_F(XPokanaTest, ADeviceNameLongerThanSixtyFourBytesIsRefusedAndNothingSaved)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    const std::string longest(64, 'n');
    ASSERT_EQ(request(peer, text("SetStr", "/Dev/Name", longest)).word, "Ok");
    const juce::File identity = appFolder().getChildFile("SystemDevice.xml");
    const juce::String saved = identity.loadFileAsString();
    ASSERT_TRUE(saved.contains(longest));

    // 65 bytes, of which the last character takes two: refused, the old name kept and served.
    for (const std::string& name : { std::string(65, 'x'), std::string(63, 'x') + "\xC3\xA0", std::string(3000000, 'x') })
    {
        SCOPED_TRACE(name.size());
        const XReply reply = request(peer, text("SetStr", "/Dev/Name", name));
        EXPECT_TRUE(reply.isError(4)) << reply.raw.substr(0, 200);
        EXPECT_EQ(request(peer, text("GetStr", "/Dev/Name")).value("/Dev/Name"), longest);
        EXPECT_EQ(identity.loadFileAsString(), saved);
    }
}

TEST_F(XPokanaTest, FlashWashesGreenThenBlinksBrownAndAnyOtherDataTurnsItOff)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    EXPECT_EQ(request(peer, numeric("Set", "/Dev/Flash", "1")).word, "Ok");
    EXPECT_EQ(request(peer, numeric("Get", "/Dev/Flash")).value("/Dev/Flash"), "1");

    // Shown with the green wash, then the first blink is the stronger brown.
    ASSERT_TRUE(pumpUntil([this] { return panel->identifyLabel.getParentComponent() == panel.get(); }));
    EXPECT_EQ(panel->identifyLabel.findColour(juce::Label::backgroundColourId).getARGB(), 0x8032CD32u);
    ASSERT_TRUE(pumpUntil([this] { return panel->identifyBlinkPhase; }));
    EXPECT_EQ(panel->identifyLabel.findColour(juce::Label::backgroundColourId).getARGB(), 0xCCA52A2Au);

    EXPECT_EQ(request(peer, numeric("Set", "/Dev/Flash", "01")).word, "Ok");
    EXPECT_EQ(request(peer, numeric("Get", "/Dev/Flash")).value("/Dev/Flash"), "0");
    ASSERT_TRUE(pumpUntil([this] { return panel->identifyLabel.getParentComponent() == nullptr; }));
    EXPECT_EQ(panel->XgetNextTimerState(), XPokana::C_statePeriodic);
}

TEST_F(XPokanaTest, AddressTextIsAppliedOnlyWhenItIsAnAddress)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    // A valid address, then a target the panel does not know: the address stays applied.
    const XReply mixed = request(peer, stringFrame("SetStr", { { "/Sys/Ip", "10.1.2.3" }, { "/Dev/Unknown", "x" } }));
    EXPECT_TRUE(mixed.isError(4)) << mixed.raw;
    EXPECT_EQ(own().ipText, "10.1.2.3");

    const struct
    {
        const char* target;
        const char* text;
    } refused[] = { { "/Sys/Ip", "10.1.2" }, { "/Sys/Ip", "not an address" }, { "/Sys/Gateway", "1.2.3.999" },
                    { "/Sys/Subnet", "" } };
    for (const auto& r : refused)
    {
        SCOPED_TRACE(std::string(r.target) + " " + r.text);
        EXPECT_TRUE(request(peer, text("SetStr", r.target, r.text)).isError(4));
    }
    EXPECT_EQ(own().ipText, "10.1.2.3");
    EXPECT_EQ(request(peer, text("SetStr", "/Sys/Gateway", "10.1.2.254")).word, "Ok");
    EXPECT_EQ(own().gateway[3], 254);
}

TEST_F(XPokanaTest, NetlistRunReloadsOnceAndAnnouncesItInTheHeartbeat)
{
    startPanel();
    const int loadsBefore = panel->panelLoads.load();
    XLoopbackPeer first(controlPort), second(controlPort);
    // Two runs in quick succession, from two connections, both answered before the message thread
    // runs again: both "Ok", one reload.
    ASSERT_TRUE(first.send(text("Run", "/Dev/NetlistRun")));
    ASSERT_TRUE(second.send(text("Run", "/Dev/NetlistRun")));
    EXPECT_EQ(readReply(readFrame(first)).word, "Ok");
    EXPECT_EQ(readReply(readFrame(second)).word, "Ok");
    EXPECT_NE(awaitHeartbeat([](long long s) { return (s & 128) != 0; }), -1);
    ASSERT_TRUE(pumpUntil([this] { return panel->XgetNextTimerState() == XPokana::C_statePeriodic; }));
    EXPECT_NE(awaitHeartbeat([](long long s) { return (s & 128) == 0; }), -1);
    EXPECT_EQ(panel->panelLoads.load(), loadsBefore + 1);
}

TEST_F(XPokanaTest, NetlistRunWhileIdentifyingReloadsAndEndsTheIdentify)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    EXPECT_EQ(request(peer, numeric("Set", "/Dev/Flash", "1")).word, "Ok");
    ASSERT_TRUE(pumpUntil([this] { return panel->XgetNextTimerState() == XPokana::C_stateIdentifyBlink; }));
    const int loadsBefore = panel->panelLoads.load();
    EXPECT_EQ(request(peer, text("Run", "/Dev/NetlistRun")).word, "Ok");
    ASSERT_TRUE(pumpUntil([&] { return panel->panelLoads.load() == loadsBefore + 1; }));
    EXPECT_EQ(panel->identifyLabel.getParentComponent(), nullptr);
    EXPECT_EQ(request(peer, numeric("Get", "/Dev/Flash")).value("/Dev/Flash"), "0");
}

TEST_F(XPokanaTest, ClearDataDeletesThePanelFileAndReloads)
{
    startPanel();
    const juce::File design = appFolder().getChildFile(XPokana::C_panelFileName);
    ASSERT_TRUE(design.replaceWithText("<x/>"));
    const int loadsBefore = panel->panelLoads.load();
    XLoopbackPeer peer(controlPort);
    EXPECT_EQ(request(peer, text("Run", "/Dev/ClearData")).word, "Ok");
    EXPECT_FALSE(design.exists());
    EXPECT_TRUE(pumpUntil([&] { return panel->panelLoads.load() == loadsBefore + 1; }));
}

TEST_F(XPokanaTest, ClearDataLeavesAQuitFromTheExitDialogScheduled)
{
    startPanel();
    panel->XmenuButtonActionHandler(XMENU_BUTTON_EXIT);
    auto* exitDialog = XControlExitDialog::XgetInstance();
    exitDialog->buttonClicked(&exitDialog->buttons.okButton);
    ASSERT_EQ(panel->XgetNextTimerState(), XPokana::C_stateQuit);
    const int loadsBefore = panel->panelLoads.load();

    // Answered on the connection's thread, before the quit step can run.
    XLoopbackPeer peer(controlPort);
    ASSERT_TRUE(peer.send(text("Run", "/Dev/ClearData")));
    EXPECT_EQ(readReply(readFrame(peer)).word, "Ok");
    EXPECT_EQ(panel->XgetNextTimerState(), XPokana::C_stateQuit);
    ASSERT_TRUE(pumpUntil([this] { return panel->XgetNextTimerState() == XPokana::C_stateNone; }));
    EXPECT_EQ(panel->panelLoads.load(), loadsBefore);
}

TEST_F(XPokanaTest, IdentityChangesOnTwoConnectionsMeetTheServiceUnderOneLock)
{
    // A name change rebuilds the heartbeat and the device information on its connection's thread
    // while another connection changes the address those messages carry: under the thread
    // sanitizer any read of the identity outside its lock shows here.
    startPanel();
    std::thread renamer([this] {
        XLoopbackPeer peer(controlPort);
        for (int i = 0; i < 20; ++i)
        {
            peer.send(text("SetStr", "/Dev/Name", "Room " + std::to_string(i)));
            readFrame(peer);
        }
    });
    XLoopbackPeer peer(controlPort);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(request(peer, text("SetStr", "/Sys/Ip", "10.0.0." + std::to_string(10 + i))).word, "Ok");
    renamer.join();
    EXPECT_EQ(request(peer, text("GetStr", "/Dev/Name")).value("/Dev/Name"), "Room 19");
}

namespace
{
/** A panel's main loop and name without the panel. */
struct XCommandHost : XPokanaCommandHost
{
    bool XclaimMainLoop(std::initializer_list<int> allowed, int newState, int, const std::function<void()>&) override
    {
        if (allowed.size() > 0 && std::find(allowed.begin(), allowed.end(), state) == allowed.end())
            return false;
        state = newState;
        return true;
    }
    bool XchangeDeviceName(const juce::String& name) override
    {
        names.add(name);
        return true;
    }

    int state = XPokana::C_stateNone;
    juce::StringArray names;
};

/** Answers one request of one segment as the panel does, on the host. */
int answer(XCommandHost& host, DormekKaltorCommandID command, const std::string& target, const std::string& data)
{
    std::unique_ptr<XKaltorMessage> reply;
    if (XKaltorMessage::C_protocolCommandMsgType[command] == DORMEK_KALTOR_STRING_MESSAGE)
        reply = std::make_unique<XKaltorStringMessage>();
    else
        reply = std::make_unique<XKaltorNumericMessage>();
    reply->XinitializeMessage(DORMEK_KALTOR_CMD_OK, 0);
    reply->replyErrorCode = -1;
    std::vector<unsigned char> t(target.begin(), target.end()), d(data.begin(), data.end());
    XPokana::XanswerCommand(host, command, t.data(), (unsigned int) t.size(), d.empty() ? nullptr : d.data(),
                            (unsigned int) d.size(), reply.get());
    return reply->replyErrorCode;
}
} // namespace

TEST(XPokanaCommandReader, ReadsNamesAndRunsOnAStandInAndStopsAtTheDataLength)
{
    XCommandHost host;
    EXPECT_EQ(answer(host, DORMEK_KALTOR_CMD_SET_STR, "/Dev/Name", "Hall"), 0);
    EXPECT_EQ(answer(host, DORMEK_KALTOR_CMD_SET_STR, "/Dev/Name", std::string(65, 'n')), 4);
    // The data ends at its length even without a closing zero byte, or at a zero byte before it.
    EXPECT_EQ(answer(host, DORMEK_KALTOR_CMD_SET_STR, "/Dev/Name", std::string("Foyer\0junk", 10)), 0);
    EXPECT_EQ(host.names, juce::StringArray({ "Hall", "Foyer" }));

    // A design runs only from a resting loop.
    host.state = XPokana::C_stateStartUp;
    EXPECT_EQ(answer(host, DORMEK_KALTOR_CMD_RUN, "/Dev/NetlistRun", "1"), 0);
    EXPECT_EQ(host.state, XPokana::C_stateStartUp);
    host.state = XPokana::C_stateIdentifyBlink;
    EXPECT_EQ(answer(host, DORMEK_KALTOR_CMD_RUN, "/Dev/NetlistRun", "1"), 0);
    EXPECT_EQ(host.state, XPokana::C_stateReload);
    EXPECT_EQ(answer(host, DORMEK_KALTOR_CMD_GET_STR, "/Dev/Nam", ""), 5);
}
