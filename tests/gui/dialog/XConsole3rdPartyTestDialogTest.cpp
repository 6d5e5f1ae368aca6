// The 3rd-party command test dialog against devices on loopback: a UDP write test sends exactly
// the write bytes and shows only them, a TCP read whose reply matches shows the value, a reply of
// more than 99 bytes counts as none, a second test while one runs is refused with message 158,
// and the screen keeps painting from its own copies while the test thread works (run it under
// DOZAD_SANITIZE=thread to see that nothing is shared unguarded).
#include <gtest/gtest.h>
#include "core/XSystemSetting.h"
#include "gui/dialog/XConsole3rdPartyTestDialog.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "net/X3rdPartyService.h"
#include "tests/gui/dialog/XDialogTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/net/X3rdPartyTestSupport.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XLoopbackListener.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
struct XConsole3rdPartyTestDialogTest : ::testing::Test
{
    void SetUp() override
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        X3rdPartyService::XstartClient();
        dialog.XaddDialogButtonListener(&results);
    }
    void TearDown() override
    {
        dialog.XremoveDialogButtonListener(&results);
        XConsole3rdPartyTestDialog::XdeleteInstance();
        X3rdPartyService::XstopClient();
    }

    /** Waits for the test thread, painting all the while as the timer would, then lets the
        timer take the results. */
    bool XfinishTest()
    {
        juce::Image picture(juce::Image::RGB, 680, 385, true);
        const auto deadline = juce::Time::getMillisecondCounter() + 15000;
        while (screen.XisTestRunning() && juce::Time::getMillisecondCounter() < deadline)
        {
            juce::Graphics g(picture);
            screen.paint(g);
            juce::Thread::sleep(5);
        }
        screen.timerCallback();
        return !screen.XisTestRunning();
    }

    juce::String Xverdict()
    {
        juce::Colour colour;
        return screen.XgetVerdict(colour);
    }

    XTestAppFolder folder;
    XRecordingMessageBoxPresenter boxes;
    XConsole3rdPartyTestDialog& dialog = XdialogInstance<XConsole3rdPartyTestDialog>();
    XConsole3rdPartyTestScreen& screen = *XConsole3rdPartyTestDialog::C_3rdPartyScreen;
    XDialogResults results;
    XDSP3rdPartyParameterID identity;
};

std::string xbytes(const juce::MemoryBlock& block)
{
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}
} // namespace

TEST_F(XConsole3rdPartyTestDialogTest, AUDPWriteTestSendsExactlyTheWriteBytesAndShowsOnlyThem)
{
    XDatagramPeer device;
    ASSERT_TRUE(device.bound);
    X3rdPartyVolumeParameter(identity, device.port, 1);
    screen.XactivateScreen(&identity, false);
    EXPECT_EQ(screen.getHeight(), 385);
    EXPECT_FALSE(screen.readCaption.isVisible());
    EXPECT_FALSE(screen.readHexCaption.isVisible());
    std::string arrived;
    ASSERT_TRUE(device.receive(arrived));
    EXPECT_EQ(arrived, "VOL:000\r");
    ASSERT_TRUE(XfinishTest());
    juce::MemoryBlock sent, received;
    screen.XgetShownBytes(sent, received);
    EXPECT_EQ(xbytes(sent), "VOL:000\r");
    EXPECT_EQ(received.getSize(), 0u);
    EXPECT_EQ(xbytes(identity.testCommandBytes), "VOL:000\r"); // the working copy keeps them

    dialog.buttonClicked(&dialog.okButton);
    EXPECT_EQ(results.results, juce::Array<int>({ 0 }));
}

TEST_F(XConsole3rdPartyTestDialogTest, ATCPReadWhoseReplyMatchesShowsTheValueAndItsUnit)
{
    XLoopbackListener device;
    ASSERT_TRUE(device.listening);
    X3rdPartyVolumeParameter(identity, device.port, 0);
    identity.displayUnit = " dB";
    screen.XactivateScreen(&identity, true);
    EXPECT_TRUE(screen.readCaption.isVisible());
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->read(5), "VOL?\r");

    // A second test while this one waits for its reply is refused; nothing new starts.
    screen.XactivateScreen(&identity, true);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, "Previous network test running. Please wait a while before retry.");
    EXPECT_FALSE(device.hasPendingConnection());

    ASSERT_TRUE(peer->send("VOL:042\r"));
    ASSERT_TRUE(XfinishTest());
    EXPECT_EQ(Xverdict(), "Read back data value is : 42 dB");
}

TEST_F(XConsole3rdPartyTestDialogTest, AReplyOfMoreThan99BytesCountsAsNone)
{
    XLoopbackListener device;
    ASSERT_TRUE(device.listening);
    X3rdPartyVolumeParameter(identity, device.port, 0);
    identity.keepTCPConnection = false;
    screen.XactivateScreen(&identity, false);
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->read(8), "VOL:000\r");
    ASSERT_TRUE(peer->send(std::string(119, 'x') + "\r"));
    ASSERT_TRUE(XfinishTest());
    juce::MemoryBlock sent, received;
    screen.XgetShownBytes(sent, received);
    EXPECT_GT(received.getSize(), 99u);
    EXPECT_LE(received.getSize(), 100u); // the buffer is bounded before it is read
    EXPECT_EQ(Xverdict(), "No reply message detected yet ... ");

    // A short reply to a write test is a reply (from another device).
    XLoopbackListener other;
    ASSERT_TRUE(other.listening);
    identity.port = (unsigned int) other.port;
    screen.XactivateScreen(&identity, false);
    auto again = other.accept();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->read(8), "VOL:000\r");
    ASSERT_TRUE(again->send("OK\r"));
    ASSERT_TRUE(XfinishTest());
    EXPECT_EQ(Xverdict(), "Reply received");
}
