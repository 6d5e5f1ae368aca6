// The real panel as its users meet it: a design tool on the network (discovery, files), and an
// operator at the screen. The application runs as its own process in a network of its own, and the
// peers speak the wire format from their own code inside that network.
#include <gtest/gtest.h>

#include "tests/support/XAcceptanceDesignTool.h"
#include "tests/support/XAcceptanceDesigns.h"
#include "tests/support/XRunningPanel.h"
#include "tests/support/XTestTools.h"
#include "tests/support/XTestWindow.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
const std::string C_panelAddress = "198.51.100.2";

#define DZ_NEEDS_OWN_NETWORKS()                                                                          \
    do                                                                                                   \
    {                                                                                                    \
        if (std::getenv("DISPLAY") == nullptr || !XhaveOwnNetworks())                                    \
            GTEST_SKIP() << "needs the test run's display and network namespaces";                       \
    } while (false)

/** The physical ID the designs bind their widgets to; no device answers to it here. */
const uint64_t C_absentDevice = 0x0011223344556677ULL;

/** The MD5 digest of the bytes as md5sum gives it. */
std::string md5Of(const std::string& bytes)
{
    const juce::TemporaryFile file;
    file.getFile().replaceWithData(bytes.data(), bytes.size());
    juce::String output;
    XrunTestTool({ "md5sum", file.getFile().getFullPathName() }, file.getFile().getParentDirectory(), output);
    return output.upToFirstOccurrenceOf(" ", false, false).toStdString();
}

/** The running panel with its window and a design tool connected to its control port. */
struct XAcceptanceRun
{
    XAcceptanceRun() : panel({}, XacceptanceSettingsXML()), tool(panel.pid())
    {
        if (!panel.started)
            return;
        window = panel.window();
        connected = tool.connect(C_panelAddress);
    }
    ~XAcceptanceRun()
    {
        if (panel.process.isRunning())
            panel.process.kill();
    }

    /** A screenshot as soon as wanted holds (the last one taken when it never did). */
    juce::Image shot(const std::function<bool(const juce::Image&)>& wanted, bool& found, int limitMs = 30000)
    {
        return panel.awaitScreenshot(window, wanted, limitMs, found);
    }

    /** Puts the design up as the design tool does (upload, deletion, name, Run). */
    bool putDesign(const XAcceptanceDesign& design)
    {
        return connected && tool.putDesign(XacceptanceDesignXML(design), "Lobby");
    }

    /** A touch at the window's point: the pointer arrives first, then press and release. */
    bool touch(int x, int y)
    {
        if (!Xxdotool(at(x, y)))
            return false;
        juce::Thread::sleep(300);
        return Xxdotool({ "click", "1" });
    }

    /** A swipe by (dx, dy) in two moves, from an empty spot of page 0 (a widget would take it). */
    bool swipe(int dx, int dy)
    {
        const int x = 200, y = 300;
        if (!Xxdotool(at(x, y)))
            return false;
        juce::Thread::sleep(300);
        auto words = juce::StringArray { "mousedown", "1" };
        words.addArray(at(x + dx / 2, y + dy / 2));
        words.addArray(at(x + dx, y + dy));
        words.addArray({ "mouseup", "1" });
        return Xxdotool(words);
    }

    /** Types the text into the password field and confirms it with Return. */
    bool typePassword(const juce::String& text)
    {
        return touch(C_passwordField.x, C_passwordField.y) && Xxdotool({ "type", "--delay", "40", "--", text })
               && Xxdotool({ "key", "Return" });
    }

    juce::StringArray at(int x, int y) const
    {
        return { "mousemove", "--window", window, juce::String(x), juce::String(y) };
    }

    /** Waits until the window shows what wanted accepts. */
    bool shows(const std::function<bool(const juce::Image&)>& wanted, int limitMs = 30000)
    {
        bool found = false;
        lastShot = shot(wanted, found, limitMs);
        return found;
    }

    XRunningPanel panel;
    XAcceptanceDesignTool tool;
    juce::String window;
    bool connected = false;
    juce::Image lastShot;

    /** Where the password screen puts its field, OK and CANCEL on an 800 x 480 panel (as in the
        application's own picture tests/app/PasswordLandscape.png). */
    static constexpr juce::Point<int> C_passwordField { 260, 180 }, C_passwordOk { 660, 193 },
                                      C_passwordCancel { 660, 257 };
};

/** Pixels clearly green inside the area (the password screen's buttons and frame). */
int greenish(const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            n += p.getGreen() > p.getRed() + 20 && p.getGreen() > p.getBlue() + 20 ? 1 : 0;
        }
    return n;
}

/** The password screen is up (its two green buttons). */
bool passwordScreen(const juce::Image& s)
{
    return greenish(s, { 540, 165, 240, 110 }) > 8000;
}

/** Page 0 is shown: its label's white text and the slider's box. */
bool firstPage(const juce::Image& s)
{
    return !passwordScreen(s) && XcountPixelsNear(s, { 40, 30, 320, 40 }, juce::Colours::white) > 50;
}

/** An empty black page (page 1) without the password screen. */
bool emptyPage(const juce::Image& s)
{
    return !passwordScreen(s) && XcountPixelsNear(s, { 0, 0, 800, 380 }, juce::Colours::black) > 800 * 375;
}

/** Pixels that differ between two pictures inside the area. */
int differing(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return n;
}

/** Milliseconds between two heard moments. */
long long between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}
} // namespace

TEST(XPanelAcceptance, TheDesignToolFindsThePanelByItsHeartbeatAndReadsItsIdentity)
{
    DZ_NEEDS_OWN_NETWORKS();
    DZ_RUN_AS_WINDOW_TEST();
    XRunningPanel panel({}, XacceptanceSettingsXML());
    ASSERT_TRUE(panel.started);
    XAcceptanceDesignTool tool(panel.pid());
    ASSERT_TRUE(tool.listenForHeartbeats());

    // Heartbeats once a second (the same beat may come twice, to the subnet and to all).
    ASSERT_TRUE(XwaitUntil([&] { return tool.heartbeats().size() >= 8; }, 30000)) << panel.log();
    const auto heard = tool.heartbeats();
    std::vector<std::chrono::steady_clock::time_point> beats;
    for (const auto& beat : heard)
    {
        EXPECT_EQ(beat.frame.valueOf("/Sys/CtrlPort"), "19150");
        EXPECT_EQ(beat.frame.valueOf("/Sys/Ip"), C_panelAddress);
        if (beats.empty() || between(beats.back(), beat.at) > 300)
            beats.push_back(beat.at);
    }
    ASSERT_GE(beats.size(), 3u);
    for (size_t i = 1; i < beats.size(); ++i)
    {
        EXPECT_GT(between(beats[i - 1], beats[i]), 600);
        EXPECT_LT(between(beats[i - 1], beats[i]), 1600);
    }

    // The control port answers with the device information and its texts.
    const std::string port = heard.front().frame.valueOf("/Sys/CtrlPort");
    ASSERT_TRUE(tool.connect(heard.front().frame.valueOf("/Sys/Ip"), std::atoi(port.c_str())));
    ASSERT_TRUE(tool.request({ "DevInfo", 0, { { "/Int/SrcMac", "00-00-00-00-00-00" } } })) << panel.log();
    EXPECT_EQ(tool.lastReply.word, "Ok");
    EXPECT_EQ(tool.lastReply.valueOf("/Sys/Ip"), C_panelAddress);
    EXPECT_FALSE(tool.lastReply.valueOf("/Dev/Model").empty());
    ASSERT_TRUE(tool.request({ "GetStr", 0, { { "/Dev/Model", "" }, { "/Dev/Name", "" } } }));
    EXPECT_EQ(tool.lastReply.word, "Ok");
    EXPECT_EQ(tool.lastReply.valueOf("/Dev/Model"), heard.front().frame.valueOf("/Dev/Model"));
    EXPECT_TRUE(tool.lastReply.has("/Dev/Name"));
    panel.process.kill();
}

TEST(XPanelAcceptance, AnUploadedDesignRunsAndShowsItsFirstPageWashedWhileTheDeviceIsAway)
{
    DZ_NEEDS_OWN_NETWORKS();
    DZ_RUN_AS_WINDOW_TEST();
    XAcceptanceRun run;
    ASSERT_TRUE(run.connected) << run.panel.log();
    ASSERT_TRUE(run.tool.listenForHeartbeats());
    ASSERT_TRUE(run.window.isNotEmpty());

    // A design of more than two chunks: the design and a comment behind it.
    XAcceptanceDesign wanted;
    wanted.deviceID = C_absentDevice;
    const std::string design = XacceptanceDesignXML(wanted) + "<!-- " + std::string(150000, 'p') + " -->\n";
    ASSERT_TRUE(run.tool.upload(XAcceptanceDesignTool::C_designPath, design)) << run.tool.lastReply.word;
    std::string size, hash;
    ASSERT_TRUE(run.tool.fileInfo(XAcceptanceDesignTool::C_designPath, size, hash));
    EXPECT_EQ(size, std::to_string(design.size()));
    EXPECT_EQ(hash, md5Of(design));
    EXPECT_EQ(run.panel.appFolder().getChildFile("ControlPanelConfig.xml").loadFileAsString().toStdString(), design);

    // The design uses no generic protocols: their file goes, and the panel holds none to begin with.
    ASSERT_TRUE(run.tool.deleteFile(XAcceptanceDesignTool::C_genericProtocolPath)) << run.tool.lastReply.word;
    ASSERT_TRUE(run.tool.setName("Lobby"));
    const auto ranAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.tool.runDesign());

    // The heartbeat tells of the reload (status 128) and then of its end.
    const auto statusAfterRun = [&](bool reloading) {
        for (const auto& beat : run.tool.heartbeats())
            if (beat.at > ranAt && ((std::atoi(beat.frame.valueOf("/Sys/Status").c_str()) & 128) != 0) == reloading)
                return true;
        return false;
    };
    ASSERT_TRUE(XwaitUntil([&] { return statusAfterRun(true); }, 30000)) << run.panel.log();
    ASSERT_TRUE(XwaitUntil([&] {
        const auto beats = run.tool.heartbeats();
        return !beats.empty() && beats.back().at > ranAt
               && (std::atoi(beats.back().frame.valueOf("/Sys/Status").c_str()) & 128) == 0;
    }, 30000)) << run.panel.log();

    // Page 0 with its label, slider and meter, washed over while the device has not come online.
    bool found = false;
    const juce::Image shot = run.shot([](const juce::Image& s) {
        return XcountPixelsNear(s, { 40, 30, 320, 40 }, juce::Colours::white) > 50;
    }, found);
    ASSERT_TRUE(found) << run.panel.log();
    // Washed: the white cover (alpha 0xB2) over the slider and the meter.
    const juce::Colour washed = juce::Colours::black.interpolatedWith(juce::Colours::white, 0xB2 / 255.0f);
    juce::Image settled;
    EXPECT_TRUE(XwaitUntil([&] {
        settled = run.panel.screenshot(run.window);
        return XcountPixelsNear(settled, { 365, 95, 70, 40 }, washed) > 2000;
    }, 10000)) << "page 0 is not washed while its device is away";
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(settled, "tests/acceptance/DesignFirstPageOffline.png", 400, message)) << message;
    EXPECT_EQ(run.panel.closeWithFault(run.window), "");
}

// Every file request that names a place outside the panel's folder is refused, and nothing there
// is made, read or removed; the connection goes on serving.
TEST(XPanelAcceptance, FileRequestsOutsideThePanelFolderAreRefused)
{
    DZ_NEEDS_OWN_NETWORKS();
    XAcceptanceRun run;
    ASSERT_TRUE(run.connected) << run.panel.log();

    const juce::File outside = juce::File::createTempFile("dozad-outside");
    outside.createDirectory();
    const juce::File probe = outside.getChildFile("probe.txt");
    ASSERT_TRUE(probe.replaceWithText("keep me"));
    const juce::File created = outside.getChildFile("made.txt");
    // A link inside the panel's folder that leads out to the probe's folder.
    const juce::File link = run.panel.appFolder().getChildFile("outside");
    ASSERT_EQ(::symlink(outside.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    const std::string deep = [] {
        std::string up;
        for (int i = 0; i < 16; ++i)
            up += "../";
        return up;
    }();
    const std::string probeFromRoot = probe.getFullPathName().substring(1).toStdString();
    const std::vector<std::pair<std::string, std::string>> readable = {
        { "absolute", probe.getFullPathName().toStdString() },
        { "dot-dot", "/./../" + probeFromRoot },
        { "sixteen up", "/./" + deep + probeFromRoot },
        { "link", "/./outside/probe.txt" },
    };
    const std::vector<std::pair<std::string, std::string>> writable = {
        { "absolute", created.getFullPathName().toStdString() },
        { "dot-dot", "/./../" + created.getFullPathName().substring(1).toStdString() },
        { "sixteen up", "/./" + deep + created.getFullPathName().substring(1).toStdString() },
        { "link", "/./outside/made.txt" },
    };
    const auto refused = [&](const std::string& what, int code) {
        EXPECT_EQ(run.tool.lastReply.word, "Error") << what;
        EXPECT_EQ(run.tool.lastErrorCode(), code) << what;
    };
    for (const auto& [name, path] : writable)
    {
        ASSERT_TRUE(run.tool.request({ "UploadFile", 0, { { XacceptanceFileTarget(path, 0, 4, 4), "evil" } } })) << name;
        refused("upload " + name, 8);
        EXPECT_FALSE(created.exists()) << name;
    }
    for (const auto& [name, path] : readable)
    {
        ASSERT_TRUE(run.tool.request({ "GetFileInfo", 0, { { path, "" } } })) << name;
        refused("information " + name, 8);
        ASSERT_TRUE(run.tool.request({ "DownloadFile", 0, { { XacceptanceFileTarget(path, 0, 7, 7), "" } } })) << name;
        refused("download " + name, 9);
        ASSERT_TRUE(run.tool.request({ "DeleteFile", 0, { { path, "" } } })) << name;
        refused("deletion " + name, 8);
        EXPECT_EQ(probe.loadFileAsString(), "keep me") << name;
    }
    const juce::File passwd("/etc/passwd");
    ASSERT_TRUE(run.tool.request(
        { "DownloadFile", 0, { { XacceptanceFileTarget("/etc/passwd", 0, 16, (uint64_t) passwd.getSize()), "" } } }));
    refused("download /etc/passwd", 9);
    for (const auto& segment : run.tool.lastReply.segments)
        EXPECT_EQ(segment.first, "/Int/Error");

    ASSERT_TRUE(run.tool.request({ "Get", 0, { { "/Int/TcpTest", "" } } }));
    EXPECT_EQ(run.tool.lastReply.word, "Ok");
    link.deleteFile();
    outside.deleteRecursively();
}

// What uploads may take of the panel's folder (256 MiB of disk, and 64 MiB more for uploads under
// way, as the README says) holds whatever the uploads' order and shape, and across a power cut; a
// finished file stays whatever its name.
TEST(XPanelAcceptance, UploadsKeepThePanelFolderWithinItsBudgetAndItsFilesAcrossAPowerCut)
{
    DZ_NEEDS_OWN_NETWORKS();
    const juce::int64 mib = 1048576, budget = 256 * mib, underWay = 64 * mib;
    XRunningPanel panel({}, XacceptanceSettingsXML());
    ASSERT_TRUE(panel.started);
    const juce::File folder = panel.appFolder();
    ASSERT_TRUE(XsparseFile(folder.getChildFile("filler.bin"), budget - 6 * mib));
    auto tool = std::make_unique<XAcceptanceDesignTool>(panel.pid());
    ASSERT_TRUE(tool->connect(C_panelAddress)) << panel.log();

    const std::string whole = "a finished file whose name begins like an upload's";
    const std::vector<std::string> named = { "/./temp_report.txt", "/./LuaDriverCache/temp_d.lua" };
    for (const auto& path : named)
        ASSERT_TRUE(tool->upload(path, whole)) << path;

    const std::string chunk(mib, 'u');
    std::string deep;
    for (int level = 0; level < 100; ++level)
        deep += "/a";
    int next = 0;
    const auto attack = [&](XAcceptanceDesignTool& peer) {
        // An upload begun, then whatever it left deleted, again and again.
        const juce::StringArray before = XfilesIn(folder);
        for (int cycle = 0; cycle < 8; ++cycle)
        {
            peer.upload("/./big.bin", chunk + "x", chunk.size(), 1);
            for (const auto& name : XfilesIn(folder))
                if (!before.contains(name))
                    peer.deleteFile("/./" + name.toStdString());
        }
        // One-byte files a hundred new folders deep, then whole files, each until one is refused.
        for (int tries = 0; tries < 100 && peer.upload("/./d" + std::to_string(next) + deep + "/x.bin", "x"); ++tries)
            ++next;
        for (int tries = 0; tries < 20 && peer.upload("/./f" + std::to_string(next) + ".bin", chunk, chunk.size()); ++tries)
            ++next;
        EXPECT_LE(XheldOnDisk(folder), budget + underWay);
    };

    attack(*tool);
    tool->client.close(); // the upload under way goes with its connection
    EXPECT_TRUE(XwaitUntil([&] { return XheldOnDisk(folder) <= budget; }, 20000)) << XheldOnDisk(folder);
    // Room made again by deleting files the way a design tool does, and an upload begun of a name
    // like one of the finished files without its prefix; then the power goes.
    tool = std::make_unique<XAcceptanceDesignTool>(panel.pid());
    ASSERT_TRUE(tool->connect(C_panelAddress));
    for (const auto& name : XfilesIn(folder))
        if (name.startsWith("f") && name != "filler.bin")
            ASSERT_TRUE(tool->deleteFile("/./" + name.toStdString())) << name;
    ASSERT_TRUE(tool->upload("/./report.txt", "partial!partial!", 8, 1));
    ASSERT_TRUE(panel.restart());

    tool = std::make_unique<XAcceptanceDesignTool>(panel.pid());
    ASSERT_TRUE(tool->connect(C_panelAddress)) << panel.log();
    for (const auto& path : named)
    {
        std::string size, hash, back;
        ASSERT_TRUE(tool->fileInfo(path, size, hash)) << path;
        ASSERT_TRUE(tool->download(path, std::stoull(size), back)) << path;
        EXPECT_EQ(back, whole) << path;
    }
    std::string size, hash;
    EXPECT_FALSE(tool->fileInfo("/./report.txt", size, hash)) << "the upload the power cut broke off is not a file";
    attack(*tool);
    tool->client.close();
    EXPECT_TRUE(XwaitUntil([&] { return XheldOnDisk(folder) <= budget; }, 20000)) << XheldOnDisk(folder);
}

// Power cuts while uploads make new trees of folders: after each start no folder the uploads made
// stands without a file, every upload told Ok is whole, and the folders that stood before, a
// person's own and the panel's, empty or not, are all still there.
TEST(XPanelAcceptance, PowerCutsDuringUploadsIntoNewTreesLeaveNoEmptyFolderAndEveryFileToldOkWhole)
{
    DZ_NEEDS_OWN_NETWORKS();
    XRunningPanel panel({}, XacceptanceSettingsXML());
    ASSERT_TRUE(panel.started);
    // Up once its control port answers, its own folders made.
    ASSERT_TRUE(XAcceptanceDesignTool(panel.pid()).connect(C_panelAddress)) << panel.log();
    const juce::File folder = panel.appFolder();
    for (const char* path : { "mine/a/b", "mine/c", "AWSchematicStore", "LuaDriverCache/sub" })
        ASSERT_TRUE(folder.getChildFile(path).createDirectory()) << path;
    // The folders that hold no file at any depth.
    const auto emptyFolders = [&] { return XfoundIn(folder, { "-mindepth", "1", "-type", "d", "-empty" }, "%P"); };
    const juce::StringArray before = emptyFolders();
    ASSERT_TRUE(before.contains("mine/a/b") && before.contains("AWSchematicStore")) << before.joinIntoString(" ");

    std::mutex toldLock;
    std::map<std::string, std::string> told;
    for (int cut = 0; cut < 8; ++cut)
    {
        SCOPED_TRACE("power cut " + std::to_string(cut));
        // Three design tools upload files of two chunks, each into a new tree 16 folders deep, until
        // the power goes: once a few more have arrived at each cut than at the one before, so that it
        // meets the uploads at other steps.
        std::atomic<int> arrived { 0 };
        std::vector<std::thread> tools;
        for (int t = 0; t < 3; ++t)
            tools.emplace_back([&, t] {
                XAcceptanceDesignTool tool(panel.pid());
                if (!tool.connect(C_panelAddress))
                    return;
                for (int n = 0;; ++n)
                {
                    std::string path = "/./c" + std::to_string(cut) + "t" + std::to_string(t) + "n" + std::to_string(n);
                    for (int level = 1; level < 16; ++level)
                        path += "/f";
                    path += "/x.bin";
                    const std::string bytes = path + std::string(100000, (char) ('a' + n % 26));
                    if (!tool.upload(path, bytes))
                        return;
                    const std::lock_guard<std::mutex> guard(toldLock);
                    told[path.substr(3)] = bytes;
                    ++arrived;
                }
            });
        const bool some = XwaitUntil([&] { return arrived >= 10 + 7 * cut; }, 120000);
        const bool restarted = panel.restart();
        for (auto& tool : tools)
            tool.join();
        ASSERT_TRUE(some);
        ASSERT_TRUE(restarted);
        XAcceptanceDesignTool after(panel.pid());
        ASSERT_TRUE(after.connect(C_panelAddress)) << panel.log();

        // The uploads' trees all begin with "c<cut>t".
        juce::StringArray emptyTrees;
        for (const auto& path : emptyFolders())
            if (path.startsWithChar('c') && path.substring(1).initialSectionContainingOnly("0123456789").isNotEmpty())
                emptyTrees.add(path);
        EXPECT_TRUE(emptyTrees.isEmpty()) << emptyTrees.joinIntoString(" ");
        for (const auto& path : before)
            EXPECT_TRUE(folder.getChildFile(path).isDirectory()) << path;
        int whole = 0;
        for (const auto& [path, bytes] : told)
            whole += folder.getChildFile(path).loadFileAsString().toStdString() == bytes ? 1 : 0;
        EXPECT_EQ(whole, (int) told.size());
    }
}

TEST(XPanelAcceptance, ClosingThePanelShowsTheShutdownMessageAndEndsWithStatusZero)
{
    DZ_NEEDS_OWN_NETWORKS();
    DZ_RUN_AS_WINDOW_TEST();
    XAcceptanceRun run;
    ASSERT_TRUE(run.window.isNotEmpty()) << run.panel.log();
    ASSERT_TRUE(run.panel.close(run.window));
    // The message over the whole window (dark wash, white text in the middle) until it goes.
    // Only the middle strip is read, so that the short time before the end is seen.
    bool shown = false;
    XwaitUntil([&] {
        const juce::Image s = run.panel.screenshot(run.window, { 200, 200, 400, 80 });
        if (!s.isValid())
            return true;
        shown = shown || XcountPixelsNear(s, s.getBounds(), juce::Colours::white) > 30;
        return false;
    }, 30000);
    EXPECT_TRUE(shown);
    juce::String output;
    EXPECT_EQ(run.panel.waitForExit(60000, output), 0) << output;
}

TEST(XPanelAcceptance, ALockedPageAsksForItsPasswordAndTimesOutToTheFirstPage)
{
    DZ_NEEDS_OWN_NETWORKS();
    DZ_RUN_AS_WINDOW_TEST();
    XAcceptanceRun run;
    ASSERT_TRUE(run.window.isNotEmpty()) << run.panel.log();
    XAcceptanceDesign design;
    design.deviceID = C_absentDevice;
    ASSERT_TRUE(run.putDesign(design)) << run.tool.lastReply.word;
    ASSERT_TRUE(run.shows(firstPage)) << run.panel.log();

    // A leftward swipe: page 1 asks for its password.
    ASSERT_TRUE(run.swipe(-120, 0));
    ASSERT_TRUE(run.shows(passwordScreen));
    const juce::Image asked = run.lastShot;
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(asked, "tests/acceptance/PagePasswordAsked.png", 400, message)) << message;

    // A wrong text keeps the screen up with its message changed to the refusal.
    ASSERT_TRUE(run.typePassword("1111"));
    ASSERT_TRUE(run.shows([&](const juce::Image& s) {
        return passwordScreen(s) && differing(s, asked, { 80, 115, 360, 40 }) > 100;
    }));
    EXPECT_TRUE(XmatchesReferencePicture(run.lastShot, "tests/acceptance/PagePasswordIncorrect.png", 400, message))
        << message;

    // The right one opens page 1.
    ASSERT_TRUE(run.typePassword(design.pagePassword));
    // The time-out counts in ticks from the page's entry: at least two whole ticks pass.
    const auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.shows(emptyPage)) << run.panel.log();
    // Its menu bar, brought by an upward swipe, has the lock button (fourth of five: 80 px apart
    // from x = 220 at y = 400).
    ASSERT_TRUE(run.swipe(0, -80));
    ASSERT_TRUE(run.shows([](const juce::Image& s) {
        return XcountPixelsNear(s, { 460, 400, 40, 40 }, juce::Colours::black) < 1400;
    }, 2500));
    EXPECT_TRUE(XmatchesReferencePicture(run.lastShot, "tests/acceptance/PageOneWithLock.png", 400, message)) << message;

    // Untouched for its time-out (3 s), it gives way to page 0.
    ASSERT_TRUE(run.shows(firstPage, 20000)) << run.panel.log();
    EXPECT_GE(between(opened, std::chrono::steady_clock::now()), 1900);
    EXPECT_EQ(run.panel.closeWithFault(run.window), "");
}

TEST(XPanelAcceptance, TheAccessPasswordGuardsThePanelAndLocksItAgainAfterItsTimeOut)
{
    DZ_NEEDS_OWN_NETWORKS();
    DZ_RUN_AS_WINDOW_TEST();
    XAcceptanceRun run;
    ASSERT_TRUE(run.window.isNotEmpty()) << run.panel.log();
    XAcceptanceDesign design;
    design.deviceID = C_absentDevice;
    design.accessPassword = "1357";
    design.accessTimeoutMs = 3000;
    ASSERT_TRUE(run.putDesign(design)) << run.tool.lastReply.word;

    // The access screen covers everything as soon as the design is loaded.
    ASSERT_TRUE(run.shows(passwordScreen)) << run.panel.log();
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(run.lastShot, "tests/acceptance/AccessPasswordAsked.png", 400, message))
        << message;

    // Cancel: no page comes to use, not even after a swipe.
    ASSERT_TRUE(run.touch(XAcceptanceRun::C_passwordCancel.x, XAcceptanceRun::C_passwordCancel.y));
    juce::Thread::sleep(1500);
    ASSERT_TRUE(run.swipe(-120, 0));
    juce::Thread::sleep(1500);
    const juce::Image cancelled = run.panel.screenshot(run.window);
    EXPECT_FALSE(firstPage(cancelled));
    EXPECT_FALSE(passwordScreen(cancelled));

    // The operator's way back: the background brings the menu bar, its screens button the page
    // choice (on an 800 x 480 panel the bar's buttons sit 80 px apart from x = 260 at y = 400,
    // the screens button third; the first page's picture at the top left of the choice), and
    // choosing page 0 asks for the access password.
    ASSERT_TRUE(run.touch(200, 300));
    ASSERT_TRUE(run.shows([](const juce::Image& s) {
        return XcountPixelsNear(s, { 420, 400, 40, 40 }, juce::Colours::black) < 1400;
    })) << run.panel.log();
    ASSERT_TRUE(run.touch(440, 420));
    ASSERT_TRUE(run.shows([](const juce::Image& s) { return greenish(s, { 520, 210, 245, 40 }) > 5000; }));
    ASSERT_TRUE(run.touch(100, 68));
    ASSERT_TRUE(run.shows(passwordScreen));
    ASSERT_TRUE(run.typePassword(design.accessPassword));
    const auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.shows(firstPage)) << run.panel.log();
    ASSERT_TRUE(run.shows(passwordScreen, 20000)) << run.panel.log();
    EXPECT_GE(between(opened, std::chrono::steady_clock::now()), 1900);
    EXPECT_EQ(run.panel.closeWithFault(run.window), "");
}
