// The project's two halves together: the design tool's touch-panel proxy, through the application's
// Kaltor service, puts designs onto the real panel running as its own process in a network of its
// own. What the panel shows of each upload is heard from its heartbeats and read from its folder.
#include <gtest/gtest.h>

#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "ids/XDeviceImageCache.h"
#include "ids/XBrivantaPanelConfig.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XPanelDevicePush.h"
#include "model/device/XPhysicalDevice.h"
#include "net/XKaltorDeviceTransferLock.h"
#include "net/XKaltorService.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "proxy/XDeviceUploadUnit.h"
#include "proxy/XKaltorFirmwareStaging.h"
#include "proxy/XPanelDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/support/XAcceptanceDesignTool.h"
#include "tests/support/XAcceptanceDesigns.h"
#include "tests/support/XPanelRecord.h"
#include "tests/support/XProxyCommandWait.h"
#include "tests/support/XRunningPanel.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

#include <fcntl.h>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
const char* const C_panelAddress = "198.51.100.2";
const char* const C_failedDeletion = "XPokanaDeviceProxy::xloadDevicePanelConfig: error deleting device generic protocol definition!";

/** Moves the calling thread into the network of the process pid; false when it cannot. */
bool enterNetworkOf(int pid)
{
    const int handle = ::open(("/proc/" + std::to_string(pid) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
    const bool entered = handle >= 0 && ::setns(handle, CLONE_NEWNET) == 0;
    if (handle >= 0)
        ::close(handle);
    return entered;
}

/** Runs the step on a thread inside the network of the process pid, and waits for it. The
    connections the step opens, and the threads it starts, stay in that network. */
void inNetworkOf(int pid, const std::function<void()>& step)
{
    std::thread worker([&] {
        ASSERT_TRUE(enterNetworkOf(pid)) << "cannot enter the panel's network";
        step();
    });
    worker.join();
}

/** Runs the steps at once, each on a thread of its own inside the network of the process pid, and
    waits for all of them: every thread has entered the network before any step begins. */
void atOnceInNetworkOf(int pid, const std::vector<std::function<void()>>& steps)
{
    std::mutex lock;
    std::condition_variable allIn;
    size_t entered = 0;
    std::vector<std::thread> workers;
    for (const auto& step : steps)
        workers.emplace_back([&, step] {
            const bool in = enterNetworkOf(pid);
            {
                std::unique_lock<std::mutex> guard(lock);
                ++entered;
                allIn.notify_all();
                allIn.wait(guard, [&] { return entered == steps.size(); });
            }
            if (in)
                step();
            else
                ADD_FAILURE() << "cannot enter the panel's network";
        });
    for (auto& worker : workers)
        worker.join();
}

/** The text grown to the given size by a comment before its last line (the root's end tag). */
std::string grownTo(const std::string& text, size_t size)
{
    const size_t end = text.rfind("</");
    const std::string open = "<!-- ", close = " -->";
    const size_t fill = size - text.size() - open.size() - close.size();
    return text.substr(0, end) + open + std::string(fill, 'x') + close + text.substr(end);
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

        proxy = makeProxy();
        inNetworkOf(panel->pid(), [] { XKaltorService::C_Singleton.XstartClient(); });
    }

    void TearDown() override
    {
        for (auto* p : { proxy.get(), secondProxy.get() })
            if (p != nullptr)
                EXPECT_TRUE(XwaitForProxyCommands(*p, 120000));
        secondProxy.reset();
        proxy.reset();
        if (panel != nullptr && panel->started)
            XKaltorService::C_Singleton.XstopClient();
        XProxyProcessorPool::XdeleteInstance();
        tool.reset();
        panel.reset();
    }

    static constexpr uint64_t C_panelKey = 0x001A2B3C4D5EULL;

    /** The panel's record as the design tool holds it once it has found the panel. */
    static XKaltorDeviceID* panelRecord() { return XpanelRecord(C_panelKey, C_panelAddress); }

    /** A proxy of the panel, as the design tool's device-proxy manager makes one. */
    static std::unique_ptr<XPokanaDeviceProxy> makeProxy()
    {
        auto made = std::make_unique<XPokanaDeviceProxy>(panelRecord());
        made->XobjectInitialize();
        return made;
    }

    /** The design as the design tool hands it to the proxy: the panel file and, when given, the
        protocol library. */
    static juce::var configOf(const std::string& design, const std::string& protocol)
    {
        auto* config = new XBrivantaPanelConfig();
        config->deviceID = C_panelKey;
        std::memcpy(config->XcreatePanelConfigBuffer((unsigned int) design.size()), design.data(), design.size());
        if (!protocol.empty())
            std::memcpy(config->XcreatePanelGenericProtocolBuffer((unsigned int) protocol.size()), protocol.data(),
                        protocol.size());
        return juce::var(config);
    }

    /** Sends the design (the panel file of the round, the protocol library when given, the
        drivers of the list) as the design tool does; the proxy's result. */
    bool upload(int round, const std::string& protocol, const juce::String& drivers, const juce::String& name)
    {
        const juce::var config = configOf(designOf(round), protocol);
        bool done = false;
        uploadStarted = std::chrono::steady_clock::now();
        inNetworkOf(panel->pid(), [&] {
            done = proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN, config, drivers,
                                                name);
        });
        return done;
    }

    /** A design of several MB: its panel file, its protocol library (none when empty) and its
        name. */
    struct XLargeDesign
    {
        std::string panelFile;
        std::string protocol;
        juce::String name;
    };
    /** The round's design with a protocol library of 2 MiB + 5 bytes (withProtocol) or without;
        its panel file is 3 MiB + 11 bytes either way. */
    static XLargeDesign largeDesign(int round, bool withProtocol)
    {
        XLargeDesign design;
        design.panelFile = grownTo(designOf(round), 3 * 1048576 + 11);
        if (withProtocol)
            design.protocol = grownTo(protocolLibrary(round), 2 * 1048576 + 5);
        design.name = "Lobby " + juce::String(round);
        return design;
    }

    /** Which of the designs stands on the panel whole: its panel file byte for byte, its protocol
        file (or none), its name, and the design tool's cache of it; null with a failure otherwise. */
    const XLargeDesign* designStanding(const std::vector<const XLargeDesign*>& sent)
    {
        const std::string panelFile = inPanel("ControlPanelConfig.xml").loadFileAsString().toStdString();
        const XLargeDesign* standing = nullptr;
        for (const auto* design : sent)
            if (design->panelFile == panelFile)
                standing = design;
        if (standing == nullptr)
        {
            ADD_FAILURE() << "the panel file is none of the designs sent (" << panelFile.size() << " bytes)";
            return nullptr;
        }
        const juce::File protocolFile = inPanel("ConfigXML/CustomGenericProtocolConf.xml");
        EXPECT_EQ(protocolFile.existsAsFile(), !standing->protocol.empty()) << "a protocol file of another design";
        if (protocolFile.existsAsFile())
            EXPECT_TRUE(protocolFile.loadFileAsString().toStdString() == standing->protocol)
                << "a protocol file of another design";
        EXPECT_TRUE(tool->request({ "GetStr", 0, { { "/Dev/Name", "" } } }));
        EXPECT_EQ(tool->lastReply.valueOf("/Dev/Name"), standing->name.toStdString());
        const juce::File cache = XDeviceImageCache::XgetCacheFile(C_panelKey, XBrivantaPanelConfig::C_cacheKind.suffix);
        EXPECT_TRUE(cache.loadFileAsString().toStdString() == standing->panelFile) << "the design tool's cache";
        EXPECT_EQ(inPanel("UnfinishedUploads").getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
        return standing;
    }

    /** What the panel has taken of its uploads so far (bytes and files), for waits that last as
        long as the uploads move. */
    size_t panelProgress() const
    {
        size_t taken = 0;
        for (const auto& entry : juce::RangedDirectoryIterator(panel->appFolder(), true, "*", juce::File::findFiles))
            taken += (size_t) entry.getFileSize() + (size_t) entry.getModificationTime().toMilliseconds();
        return taken;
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
    /** Another proxy of the same panel, for the tests that need two. */
    std::unique_ptr<XPokanaDeviceProxy> secondProxy;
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

// Two designs queued back to back on the panel's proxy, as the design tool's push queues one, go
// one after the other in the order queued: the one queued last stands whole on the panel (panel
// file, protocol file or none, name) and runs, and neither is told failed.
TEST_F(XPanelDesignUpload, TwoDesignsQueuedBackToBackGoOneAfterTheOtherAndTheLastStandsWhole)
{
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        // The design with a protocol file goes first in even rounds, second in odd ones.
        const XLargeDesign with = largeDesign(2 * round, true), without = largeDesign(2 * round + 1, false);
        const XLargeDesign& first = round % 2 == 0 ? with : without;
        const XLargeDesign& second = round % 2 == 0 ? without : with;
        uploadStarted = std::chrono::steady_clock::now();
        inNetworkOf(panel->pid(), [&] {
            for (const auto* design : { &first, &second })
                EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                                         configOf(design->panelFile, design->protocol), "",
                                                         design->name));
        });
        ASSERT_TRUE(XwaitForProxyCommandsWhileTheyMove(*proxy, [this] { return panelProgress(); }))
            << panel->log();
        EXPECT_EQ(log.count("xloadDevicePanelConfig"), 0) << log.lines().joinIntoString("\n");
        EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
        EXPECT_EQ(designStanding({ &first, &second }), &second) << "not the design queued last";
        EXPECT_TRUE(ranSinceUpload()) << panel->log();
    }
    EXPECT_FALSE(panel->log().contains("xshowWarning")) << panel->log();
}

// A user who pushes, sees a mistake and pushes again (and again) before the first upload ends gets
// the design pushed last: designs pushed one after the other to the panel, each through the
// design tool's own push of a design to a proxy (a fresh design object, data status 3 until the
// upload reports), run in the order pushed, every round.
TEST_F(XPanelDesignUpload, DesignsPushedOneAfterTheOtherRunInTheOrderPushed)
{
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<XLargeDesign> designs;
        for (int i = 0; i < 3; ++i)
            designs.push_back(largeDesign(3 * round + i, (round + i) % 2 == 0));
        uploadStarted = std::chrono::steady_clock::now();
        XPhysicalDevice device(nullptr); // the design tool's record of the panel, without its listeners
        inNetworkOf(panel->pid(), [&] {
            for (const auto& design : designs)
                EXPECT_TRUE(XPanelDevicePush::XhandOver(device, *proxy, [&] {
                    return proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                                        configOf(design.panelFile, design.protocol), "", design.name);
                }));
        });
        ASSERT_TRUE(XwaitForProxyCommandsWhileTheyMove(*proxy, [this] { return panelProgress(); })) << panel->log();
        EXPECT_EQ(log.count("xloadDevicePanelConfig"), 0) << log.lines().joinIntoString("\n");
        EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
        EXPECT_EQ(designStanding({ &designs[0], &designs[1], &designs[2] }), &designs[2]) << "not the design pushed last";
        EXPECT_TRUE(ranSinceUpload()) << panel->log();
    }
    EXPECT_FALSE(panel->log().contains("xshowWarning")) << panel->log();
}

// Two proxies of one panel sending a design each at once, from two threads: both are told done,
// one after the other, and the one told done last stands whole on the panel and runs.
TEST_F(XPanelDesignUpload, TwoProxiesOfOnePanelSendingAtOnceGoOneAfterTheOther)
{
    secondProxy = makeProxy();
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const XLargeDesign designs[2] = { largeDesign(2 * round, round % 2 == 0),
                                          largeDesign(2 * round + 1, round % 2 != 0) };
        XPokanaDeviceProxy* senders[2] = { proxy.get(), secondProxy.get() };
        bool done[2] = { false, false };
        std::chrono::steady_clock::time_point finished[2];
        uploadStarted = std::chrono::steady_clock::now();
        std::vector<std::function<void()>> sending;
        for (int i = 0; i < 2; ++i)
            sending.push_back([&, i] {
                done[i] = senders[i]->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                                            configOf(designs[i].panelFile, designs[i].protocol), "",
                                                            designs[i].name);
                finished[i] = std::chrono::steady_clock::now();
            });
        atOnceInNetworkOf(panel->pid(), sending);
        EXPECT_TRUE(done[0] && done[1]) << log.lines().joinIntoString("\n");
        EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
        EXPECT_EQ(secondProxy->XgetDeviceDataStatus(), 1);
        const XLargeDesign* last = finished[0] > finished[1] ? &designs[0] : &designs[1];
        EXPECT_EQ(designStanding({ &designs[0], &designs[1] }), last) << "not the design told done last";
        EXPECT_TRUE(ranSinceUpload()) << panel->log();
    }
    EXPECT_EQ(log.count("xloadDevicePanelConfig"), 0) << log.lines().joinIntoString("\n");
    EXPECT_FALSE(panel->log().contains("xshowWarning")) << panel->log();
}

// Any two transfers of one path to the panel at once, through the service: two uploads leave one
// of the two files whole, and a download beside an upload reads the file as it was before the
// upload or after it, never a mix.
TEST_F(XPanelDesignUpload, TwoTransfersOfOnePathAtOnceNeverMix)
{
    const unsigned int size = 3 * 1048576 + 7;
    const auto content = [size](char fill) { return std::string(size, fill); };
    const std::unique_ptr<XKaltorDeviceID> device(panelRecord());
    const juce::File onPanel = inPanel("Shared/blob.bin");
    const auto send = [&](const std::string& bytes) {
        juce::String path = "/./Shared/blob.bin";
        std::string copy = bytes;
        return XKaltorService::XloadDeviceFile(device.get(), path, reinterpret_cast<unsigned char*>(copy.data()),
                                               (unsigned int) copy.size());
    };
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string p = content((char) ('a' + 3 * round)), q = content((char) ('b' + 3 * round)),
                          r = content((char) ('c' + 3 * round));
        bool sent[2] = { false, false };
        atOnceInNetworkOf(panel->pid(), { [&] { sent[0] = send(p); }, [&] { sent[1] = send(q); } });
        EXPECT_TRUE(sent[0] && sent[1]);
        const std::string before = onPanel.loadFileAsString().toStdString();
        EXPECT_TRUE(before == p || before == q) << "two uploads mixed into one file";

        std::string read(size, '\0');
        bool readDone = false, replaced = false;
        atOnceInNetworkOf(panel->pid(), { [&] { replaced = send(r); },
                                          [&] {
                                              juce::String path = "/./Shared/blob.bin";
                                              readDone = XKaltorService::XreadDeviceFile(
                                                  device.get(), path, reinterpret_cast<unsigned char*>(read.data()), size);
                                          } });
        EXPECT_TRUE(replaced && readDone);
        EXPECT_TRUE(read == before || read == r) << "a download read parts of two files";
        EXPECT_TRUE(onPanel.loadFileAsString().toStdString() == r);
    }
    EXPECT_EQ(XKaltorDeviceTransferLock::XdevicesInUse(), 0);
}

// Two firmware stagings of the panel at once, each of a CPU image and a front-panel image, from two
// threads: both are told done, one after the other, and the pair the panel holds afterwards (the
// pair a run request would install) is the pair of the staging told done last, each image whole.
TEST_F(XPanelDesignUpload, TwoFirmwareStagingsAtOnceEachCompareAndLeaveTheirOwnPair)
{
    const std::unique_ptr<XKaltorDeviceID> device(panelRecord());
    const auto imageOf = [](size_t size, int seed) {
        juce::MemoryBlock block(size);
        auto* bytes = static_cast<unsigned char*>(block.getData());
        for (size_t i = 0; i < size; ++i)
            bytes[i] = (unsigned char) ((i * 31 + (size_t) seed * 7 + i / 4096) & 0xFF);
        return block;
    };
    const juce::File cpuFile = inPanel("Firmware.zip"), panelFile = inPanel("Board/frontpanel.bin");
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const juce::MemoryBlock cpu[2] = { imageOf(1048576 + 3, 4 * round), imageOf(1048576 + 3, 4 * round + 1) };
        const juce::MemoryBlock front[2] = { imageOf(524288 + 1, 4 * round + 2), imageOf(524288 + 1, 4 * round + 3) };
        bool staged[2] = { false, false };
        std::chrono::steady_clock::time_point finished[2];
        std::vector<std::function<void()>> staging;
        for (int i = 0; i < 2; ++i)
            staging.push_back([&, i] {
                std::vector<XKaltorFirmwareStaging::XImage> images;
                images.push_back({ XPokanaDeviceProxy::C_firmwareStagingPath, &cpu[i], "CPU FW Validation error at positoin :", {} });
                images.push_back({ "/./Board/frontpanel.bin", &front[i], "Front Panel FW Validation error at positoin :", {} });
                staged[i] = XKaltorFirmwareStaging::XstageAndCompare(device.get(), images,
                                                                     "staging " + juce::String(i) + ": ");
                finished[i] = std::chrono::steady_clock::now();
            });
        atOnceInNetworkOf(panel->pid(), staging);
        EXPECT_TRUE(staged[0] && staged[1]) << log.lines().joinIntoString("\n");
        const int last = finished[0] > finished[1] ? 0 : 1;
        juce::MemoryBlock cpuOnPanel, frontOnPanel;
        EXPECT_TRUE(cpuFile.loadFileAsData(cpuOnPanel) && cpuOnPanel == cpu[last]) << "a CPU image of another staging";
        EXPECT_TRUE(panelFile.loadFileAsData(frontOnPanel) && frontOnPanel == front[last])
            << "a front-panel image of another staging";
    }
    EXPECT_EQ(XDeviceUploadUnit::XdevicesInUse(), 0);
    EXPECT_EQ(inPanel("UnfinishedUploads").getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}
