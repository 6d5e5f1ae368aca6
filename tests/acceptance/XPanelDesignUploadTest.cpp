// The project's two halves together: the design tool's touch-panel proxy, through the application's
// Kaltor service, puts designs onto the real panel running as its own process in a network of its
// own. What the panel shows of each upload is heard from its heartbeats and read from its folder.
#include <gtest/gtest.h>

#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "ids/XBrivantaPanelConfig.h"
#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorService.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "proxy/XPanelDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/support/XAcceptanceDesignTool.h"
#include "tests/support/XAcceptanceDesigns.h"
#include "tests/support/XRunningPanel.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
const char* const C_panelAddress = "198.51.100.2";
const char* const C_failedDeletion = "XPokanaDeviceProxy::xloadDevicePanelConfig: error deleting device generic protocol definition!";

/** Runs the step on a thread inside the network of the process pid, and waits for it. The
    connections the step opens, and the threads it starts, stay in that network. */
void inNetworkOf(int pid, const std::function<void()>& step)
{
    std::thread worker([&] {
        const int handle = ::open(("/proc/" + std::to_string(pid) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
        const bool entered = handle >= 0 && ::setns(handle, CLONE_NEWNET) == 0;
        if (handle >= 0)
            ::close(handle);
        ASSERT_TRUE(entered) << "cannot enter the panel's network";
        step();
    });
    worker.join();
}

/** A generic-protocol library as the design tool writes it for a design that uses one. */
std::string protocolLibrary(int round)
{
    return "<?xml version=\"1.0\"?>\n<DORMEK><DORMEK_HEADER XML_TYPE=\"4\" XML_CONSOLE_APP=\"KaltorConsole\"/>"
           "<LIBRARY><DEFINITION ID=\"2000001\" NAME=\"Projector "
           + std::to_string(round) + "\"/></LIBRARY></DORMEK>\n";
}

/** The panel running without the capabilities that pass over file permissions, so that a folder
    it may not write stops it as it stops a panel of an ordinary user; the design tool's proxy of
    it, and a design tool of the wire format that hears its heartbeats. */
class XPanelDesignUpload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr || !XhaveOwnNetworks())
            GTEST_SKIP() << "needs the test run's display and network namespaces";
        const char* const dropped = "-dac_override,-dac_read_search,-fowner";
        panel = std::make_unique<XRunningPanel>(juce::String(), XacceptanceSettingsXML(),
                                                juce::StringArray { "setpriv", "--inh-caps", dropped, "--bounding-set",
                                                                    dropped, "--" });
        ASSERT_TRUE(panel->started);
        tool = std::make_unique<XAcceptanceDesignTool>(panel->pid());
        ASSERT_TRUE(tool->listenForHeartbeats());
        ASSERT_TRUE(tool->connect(C_panelAddress)) << panel->log();

        auto* id = new XKaltorDeviceID();
        id->deviceID = 0x001A2B3C4D5EULL;
        id->modelName = "Pokana";
        id->name = "Lobby";
        id->ipText = C_panelAddress;
        id->controlPort = (uint32_t) XKaltorService::C_controlPort;
        proxy = std::make_unique<XPokanaDeviceProxy>(id);
        proxy->XobjectInitialize();
        inNetworkOf(panel->pid(), [] { XKaltorService::C_Singleton.XstartClient(); });
    }

    void TearDown() override
    {
        proxy.reset();
        if (panel != nullptr && panel->started)
            XKaltorService::C_Singleton.XstopClient();
        XProxyProcessorPool::XdeleteInstance();
        tool.reset();
        panel.reset();
    }

    /** Sends the design (the panel file of the round, the protocol library when given, the
        drivers of the list) as the design tool does; the proxy's result. */
    bool upload(int round, const std::string& protocol, const juce::String& drivers, const juce::String& name)
    {
        const std::string design = designOf(round);
        auto* config = new XBrivantaPanelConfig();
        config->deviceID = 0x001A2B3C4D5EULL;
        std::memcpy(config->XcreatePanelConfigBuffer((unsigned int) design.size()), design.data(), design.size());
        if (!protocol.empty())
            std::memcpy(config->XcreatePanelGenericProtocolBuffer((unsigned int) protocol.size()), protocol.data(),
                        protocol.size());
        bool done = false;
        uploadStarted = std::chrono::steady_clock::now();
        inNetworkOf(panel->pid(), [&] {
            done = proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN, juce::var(config),
                                                drivers, name);
        });
        return done;
    }

    /** Page 0's label names the round, so that each design differs from the one before. */
    static std::string designOf(int round)
    {
        XAcceptanceDesign design;
        design.deviceID = 0x0011223344556677ULL;
        design.label = "Round " + std::to_string(round);
        return XacceptanceDesignXML(design);
    }

    /** Whether the panel began a reload since the last upload began and has ended it (its
        heartbeat's status 128 comes and goes). */
    bool ranSinceUpload(int limitMs = 30000)
    {
        const auto statusOf = [](const XAcceptanceHeard& beat) {
            return std::atoi(beat.frame.valueOf("/Sys/Status").c_str());
        };
        bool reloading = false;
        return XwaitUntil([&] {
            for (const auto& beat : tool->heartbeats())
                if (beat.at > uploadStarted)
                {
                    if ((statusOf(beat) & 128) != 0)
                        reloading = true;
                    else if (reloading)
                        return true;
                }
            return false;
        }, limitMs);
    }

    juce::File inPanel(const juce::String& path) const { return panel->appFolder().getChildFile(path); }

    XTestLogCapture log; // in an application folder of its own, which holds the design tool's caches
    std::unique_ptr<XRunningPanel> panel;
    std::unique_ptr<XAcceptanceDesignTool> tool;
    std::unique_ptr<XPokanaDeviceProxy> proxy;
    std::chrono::steady_clock::time_point uploadStarted;
};
} // namespace

// A design without generic protocols goes onto a panel that holds no protocol file, and runs, in
// whatever order designs with and without them come.
TEST_F(XPanelDesignUpload, DesignsWithAndWithoutGenericProtocolsGoOnAndRunInAnyOrder)
{
    ASSERT_TRUE(XUtility::XcreateFolder(XLuaDeviceDriverDefinition::XgetLuaDriverCachedDirectory()));
    ASSERT_TRUE(juce::File(XLuaDeviceDriverDefinition::XgetLuaDriverCachedFileFullName(12)).replaceWithText("driver 12"));
    const juce::File protocolFile = inPanel("ConfigXML/CustomGenericProtocolConf.xml");
    const struct
    {
        bool withProtocol;
        const char* drivers;
    } rounds[] = { { false, "" }, { true, "12" }, { false, "" }, { false, "" }, { true, "" }, { false, "12" } };
    int round = 0;
    for (const auto& r : rounds)
    {
        SCOPED_TRACE("round " + std::to_string(round) + (r.withProtocol ? " with" : " without") + " generic protocols");
        const std::string protocol = r.withProtocol ? protocolLibrary(round) : std::string();
        const juce::String name = "Lobby " + juce::String(round);
        ASSERT_TRUE(upload(round, protocol, r.drivers, name)) << log.lines().joinIntoString("\n") << panel->log();
        EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
        EXPECT_TRUE(ranSinceUpload()) << panel->log();
        EXPECT_EQ(inPanel("ControlPanelConfig.xml").loadFileAsString().toStdString(), designOf(round));
        EXPECT_EQ(protocolFile.existsAsFile(), r.withProtocol);
        if (r.withProtocol)
            EXPECT_EQ(protocolFile.loadFileAsString().toStdString(), protocol);
        ASSERT_TRUE(tool->request({ "GetStr", 0, { { "/Dev/Name", "" } } }));
        EXPECT_EQ(tool->lastReply.valueOf("/Dev/Name"), name.toStdString());
        ++round;
    }
    EXPECT_EQ(inPanel("LuaDriverCache/Lua_12.xml").loadFileAsString(), "driver 12");
    EXPECT_EQ(log.count(C_failedDeletion), 0);
}

// A protocol file the panel cannot delete is answered as a failure of its own: the design tool's
// upload fails there, the new design does not run beside the old protocol file, and the next
// upload goes through once the file can go.
TEST_F(XPanelDesignUpload, AProtocolFileThePanelCannotDeleteFailsTheUploadAndKeepsTheDesignUnrun)
{
    const juce::File protocolFile = inPanel("ConfigXML/CustomGenericProtocolConf.xml");
    ASSERT_TRUE(upload(0, protocolLibrary(0), "", "Lobby"));
    ASSERT_TRUE(ranSinceUpload()) << panel->log();
    const juce::File configFolder = protocolFile.getParentDirectory();
    ASSERT_EQ(::chmod(configFolder.getFullPathName().toRawUTF8(), 0555), 0);

    EXPECT_FALSE(upload(1, "", "", "Lobby 1"));
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 2);
    EXPECT_EQ(log.count(C_failedDeletion), 1);
    EXPECT_EQ(protocolFile.loadFileAsString().toStdString(), protocolLibrary(0));
    EXPECT_TRUE(panel->awaitLog("XPokana::XProcessFileDeleteRequest: Cannot delete " + protocolFile.getFullPathName())
                    .contains("Permission denied"));
    // The name is as before, so the Run that would follow it never came.
    ASSERT_TRUE(tool->request({ "GetStr", 0, { { "/Dev/Name", "" } } }));
    EXPECT_EQ(tool->lastReply.valueOf("/Dev/Name"), "Lobby");
    for (const auto& beat : tool->heartbeats())
        EXPECT_FALSE(beat.at > uploadStarted && (std::atoi(beat.frame.valueOf("/Sys/Status").c_str()) & 128) != 0)
            << "a design ran beside the old protocol file";

    // The same refusal on the wire: an Error of its own code, neither "done" nor "no such file".
    ASSERT_TRUE(tool->request({ "DeleteFile", 0, { { XAcceptanceDesignTool::C_genericProtocolPath, "0" } } }));
    EXPECT_EQ(tool->lastReply.word, "Error");
    EXPECT_EQ(tool->lastErrorCode(), 11);

    ASSERT_EQ(::chmod(configFolder.getFullPathName().toRawUTF8(), 0755), 0);
    EXPECT_TRUE(upload(2, "", "", "Lobby 2")) << log.lines().joinIntoString("\n");
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
    EXPECT_FALSE(protocolFile.exists());
    EXPECT_TRUE(ranSinceUpload()) << panel->log();
}
