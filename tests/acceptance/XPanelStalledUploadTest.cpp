// A design upload from the design tool's touch-panel proxy to the real panel running as its own
// process, with the panel stopped for a few seconds in the middle of a chunk (stopped as the first
// chunk is done, so that the next one's write stalls part-sent), as a panel on a wireless link
// that roams is: the upload waits, goes on where it stopped and is told done, and the
// design stands whole. The panel's network keeps small socket buffers, so that a stopped panel
// stops the design tool's write instead of the system's buffers taking the rest of the chunk.
#include <gtest/gtest.h>

#include "ids/XBrivantaPanelConfig.h"
#include "net/XKaltorService.h"
#include "net/XKaltorServiceListener.h"
#include "proxy/XPanelDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/support/XAcceptanceDesignTool.h"
#include "tests/support/XAcceptanceDesigns.h"
#include "tests/support/XPanelRecord.h"
#include "tests/support/XProxyCommandWait.h"
#include "tests/support/XRunningPanel.h"
#include "tests/support/XTestLogCapture.h"

#include <condition_variable>
#include <mutex>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace
{
const char* const C_panelAddress = "198.51.100.2";
constexpr uint64_t C_panelKey = 0x00A1B2C3D4E5ULL;

/** Stops the panel's process as the design tool reports the first chunk of a file upload done,
    so that the next chunk's write meets a panel that takes nothing, and lets the panel go on after
    the pause. Heard on the uploading thread; the panel always goes on when this ends. */
class PanelStopper : public XKaltorDeviceServiceListener
{
public:
    PanelStopper(int processID, int pauseMilliseconds) : pid(processID)
    {
        resumer = std::thread([this, pauseMilliseconds] {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [this] { return stopped || finished; });
            // The panel stays stopped for the pause: this is the stall the upload must survive.
            changed.wait_for(guard, std::chrono::milliseconds(pauseMilliseconds), [this] { return finished; });
            ::kill(pid, SIGCONT);
        });
        XKaltorService::C_Singleton.XaddDeviceServiceListener(this);
    }
    ~PanelStopper() override
    {
        XKaltorService::C_Singleton.XremoveDeviceServiceListener(this);
        {
            const std::lock_guard<std::mutex> guard(lock);
            finished = true;
            changed.notify_all();
        }
        resumer.join();
        ::kill(pid, SIGCONT);
    }

    bool hasStopped()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return stopped;
    }

    void XDeviceLocalProgressUpdate(unsigned long long, bool first, bool, const juce::String&,
                                    double fraction) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (stopped || first || fraction <= 0.0 || fraction >= 1.0)
            return;
        ::kill(pid, SIGSTOP);
        stopped = true;
        changed.notify_all();
    }
    void XDeviceHeartBeatReceived(unsigned long long, bool&, bool&, bool&) override {}
    void XNewDeviceHeartBeatReceived(unsigned long long, const juce::String&, const juce::String&, const juce::String&,
                                     const juce::String&, bool) override {}
    void XUpdateDeviceIPConfigAfterFailed(unsigned long long, const juce::String&, const juce::String&,
                                          const juce::String&, bool) override {}
    void XupdateDeviceOnlineCount(unsigned long long, unsigned int) override {}
    void XDeviceInfoReceived(unsigned long long, XDeviceID*, bool, bool) override {}
    void XDevicePresetRecalled(unsigned long long) override {}
    void XDeviceNetlistRenewed(unsigned long long) override {}
    void XConfigReLoadReceived() override {}
    void XAndroidFirmwareLoadReceived() override {}
    void XDeviceFlashActionReceived(bool) override {}
    void XDeviceUDPTestResultReceived(unsigned long long) override {}
    void XDeviceCheckDSPAllowUpdate(unsigned long long) override {}

private:
    const int pid;
    std::mutex lock;
    std::condition_variable changed;
    bool stopped = false;
    bool finished = false;
    std::thread resumer;
};

class XPanelStalledUpload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr || !XhaveOwnNetworks())
            GTEST_SKIP() << "needs the test run's display and network namespaces";
        // Socket buffers of at most 64 KiB in the panel's network, for the panel's sockets and
        // for those the design tool opens there.
        panel = std::make_unique<XRunningPanel>("echo '4096 16384 65536' > /proc/sys/net/ipv4/tcp_rmem; "
                                                "echo '4096 16384 65536' > /proc/sys/net/ipv4/tcp_wmem; ",
                                                XacceptanceSettingsXML());
        ASSERT_TRUE(panel->started);
        tool = std::make_unique<XAcceptanceDesignTool>(panel->pid());
        ASSERT_TRUE(tool->connect(C_panelAddress)) << panel->log();

        proxy = std::make_unique<XPokanaDeviceProxy>(XpanelRecord(C_panelKey, C_panelAddress));
        proxy->XobjectInitialize();
        inPanelNetwork([] { XKaltorService::C_Singleton.XstartClient(); });
    }

    void TearDown() override
    {
        if (proxy != nullptr)
            EXPECT_TRUE(XwaitForProxyCommands(*proxy, 120000));
        proxy.reset();
        if (panel != nullptr && panel->started)
            XKaltorService::C_Singleton.XstopClient();
        XProxyProcessorPool::XdeleteInstance();
        tool.reset();
        panel.reset();
    }

    /** Runs the step on a thread inside the panel's network and waits for it. */
    void inPanelNetwork(const std::function<void()>& step)
    {
        std::thread worker([&] {
            const int handle = ::open(("/proc/" + std::to_string(panel->pid()) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
            const bool entered = handle >= 0 && ::setns(handle, CLONE_NEWNET) == 0;
            if (handle >= 0)
                ::close(handle);
            ASSERT_TRUE(entered) << "cannot enter the panel's network";
            step();
        });
        worker.join();
    }

    /** The round's design: page 0's label names it, and a comment after the declaration makes
        its panel file 3 MiB and more, so that it goes in several chunks. */
    static std::string designOf(int round)
    {
        XAcceptanceDesign design;
        design.deviceID = 0x0011223344556677ULL;
        design.label = "Stalled " + std::to_string(round);
        std::string text = XacceptanceDesignXML(design);
        const size_t declarationEnd = text.find("?>") + 2;
        return text.substr(0, declarationEnd) + "\n<!-- " + std::string(3u << 20, (char) ('a' + round)) + " -->"
               + text.substr(declarationEnd);
    }

    XTestLogCapture log;
    std::unique_ptr<XRunningPanel> panel;
    std::unique_ptr<XAcceptanceDesignTool> tool;
    std::unique_ptr<XPokanaDeviceProxy> proxy;
};
} // namespace

TEST_F(XPanelStalledUpload, APanelStoppedForSecondsInTheMiddleOfAChunkTakesTheDesignWhole)
{
    int round = 0;
    for (const int pause : { 4000, 5000, 6000 })
    {
        SCOPED_TRACE("panel stopped for " + std::to_string(pause) + " ms");
        const std::string design = designOf(round);
        const juce::String name = "Stalled " + juce::String(round);
        auto* config = new XBrivantaPanelConfig();
        config->deviceID = C_panelKey;
        std::memcpy(config->XcreatePanelConfigBuffer((unsigned int) design.size()), design.data(), design.size());
        const juce::var held(config);

        bool done = false;
        bool stopped = false;
        {
            PanelStopper stopper(panel->pid(), pause);
            inPanelNetwork([&] {
                done = proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN, held, "", name);
            });
            stopped = stopper.hasStopped();
        }
        EXPECT_TRUE(stopped) << "the upload reported no chunk done before its last";
        EXPECT_TRUE(done) << log.lines().joinIntoString("\n") << panel->log();
        EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
        EXPECT_TRUE(panel->appFolder().getChildFile("ControlPanelConfig.xml").loadFileAsString().toStdString() == design)
            << "the panel file is not the design sent";
        ASSERT_TRUE(tool->request({ "GetStr", 0, { { "/Dev/Name", "" } } }));
        EXPECT_EQ(tool->lastReply.valueOf("/Dev/Name"), name.toStdString());
        ++round;
    }
    // The stalls outlasted an attempt's wait for writability, so that later attempts went on with
    // the frame. On a busy machine one round's stop can take effect too late to stall a write (seen
    // once in a full run), so this is asked of the rounds together; each round's design stood whole.
    EXPECT_GT(log.count("XTCPKaltorClientConnection->XsendMessage: Error writing TCP message to"), 0);
    EXPECT_FALSE(panel->log().contains("Invalid reply message type")) << panel->log();
    EXPECT_EQ(log.count("All retry failed"), 0);
}
