// The panel as a Kaltor device: a GetStr round trip and a 2.5 MB upload through the Kaltor service
// and the main component (against a plain TCP echo and a plain socket copy of the same frames),
// and the application binary's start to its first heartbeat on the wire and to its first page
// painted (a one-page design in a fresh HOME whose settings have the licence accepted; the window's
// pixels read each time the display reports a drawing into it) against its start to its window
// (the display's report that it is mapped). The start needs an address and a display:
//   xvfb-run -a unshare -r --net -- sh -c 'ip link set lo up; ip link add dz0 type veth peer name dz1;
//     ip addr add 198.51.100.2/24 broadcast 198.51.100.255 dev dz0; ip link set dz0 up; ip link set dz1 up;
//     ip route add default dev dz0; build/tests/dozad_bench --benchmark_filter=Panel'
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <chrono>
#include <memory>

#include "app/KaltorControlApplication.h"
#include "app/XPokana.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "ids/XKaltorDeviceID.h"
#include "model/container/XControlPanelContainer.h"
#include "model/device/XKaltorControlDevice.h"
#include "net/XKaltorMessage.h"
#include "net/XKaltorService.h"
#include "tests/bench/XBenchFramePeer.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XLoopbackPeer.h"
// Last: the display's headers define short macro names.
#include "tests/bench/XBenchWindowWatch.h"

namespace
{
/** The Kaltor service's device role on ports of the system's choice, with a main component as
    its command listener, in a temporary application folder. */
struct XPanelOnLoopback
{
    XPanelOnLoopback()
    {
        folder = juce::File::createTempFile("dozad-bench-panel");
        folder.createDirectory();
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        XSystemSetting::C_Singleton.applicationFolder = folder.getFullPathName();
        auto* own = new XKaltorDeviceID();
        own->name = "Lobby";
        XSystemSetting::C_Singleton.systemDevice.reset(own);
        panel = std::make_unique<XPokana>();
        auto& kaltor = XKaltorService::C_Singleton;
        kaltor.controlServerPort = kaltor.updateServerPort = kaltor.groupServerPort = kaltor.udpServerPort = 0;
        kaltor.XaddControlCommandListener(panel.get());
        kaltor.XstartClient();
        kaltor.XstartService();
        port = kaltor.XgetControlServerPort();
    }
    ~XPanelOnLoopback()
    {
        auto& kaltor = XKaltorService::C_Singleton;
        kaltor.XstopService();
        kaltor.XstopClient();
        kaltor.XremoveControlCommandListener(panel.get());
        panel.reset();
        XSystemSetting::C_Singleton.systemDevice.reset();
        folder.deleteRecursively();
    }
    juce::ScopedJuceInitialiser_GUI gui;
    juce::File folder;
    std::unique_ptr<XPokana> panel;
    int port = 0;
};

/** Reads one frame (up to its CR) from the peer. */
bool readFrame(XLoopbackPeer& peer)
{
    std::string frame;
    while (frame.empty() || frame.back() != '\r')
    {
        const std::string got = peer.read(1, 5000);
        if (got.empty())
            return false;
        frame += got;
    }
    return true;
}

const std::string C_getName = "\x1bGetStr /Dev/Name:" + std::string(1, '\0') + "\r";

std::vector<std::string> uploadFrames()
{
    const size_t total = 2500000, chunk = 1048576;
    std::string bytes(total, '\0');
    for (size_t i = 0; i < total; ++i)
        bytes[i] = (char) (i * 31 + 7);
    std::vector<std::string> frames;
    for (size_t start = 0; start < total; start += chunk)
    {
        const size_t end = std::min(total, start + chunk);
        const std::string data = bytes.substr(start, end - start);
        std::string encoded(XKaltorBinaryMessage::XencodedLengthBound(data.size()), '\0');
        encoded.resize(XKaltorBinaryMessage::XencodeBuffer(reinterpret_cast<const unsigned char*>(data.data()),
                                                           data.size(), reinterpret_cast<unsigned char*>(&encoded[0])));
        frames.push_back("\x1bUploadFile /./bench.bin[" + std::to_string(start) + " " + std::to_string(end) + " "
                         + std::to_string(total) + "]:" + encoded + "\r");
    }
    return frames;
}
} // namespace

static void PanelGetStrRoundTrip(benchmark::State& state)
{
    XPanelOnLoopback panel;
    XLoopbackPeer peer(panel.port);
    for (auto _ : state)
        if (!peer.send(C_getName) || !readFrame(peer))
            state.SkipWithError("no reply");
}
BENCHMARK(PanelGetStrRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

static void PanelPlainTCPEcho(benchmark::State& state)
{
    XBenchFramePeer echo("\x1bOk /Dev/Name:Lobby" + std::string(1, '\0') + "\r");
    XLoopbackPeer peer(echo.port);
    for (auto _ : state)
        if (!peer.send(C_getName) || !readFrame(peer))
            state.SkipWithError("no reply");
}
BENCHMARK(PanelPlainTCPEcho)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

static void PanelUpload2500000(benchmark::State& state)
{
    XPanelOnLoopback panel;
    const auto frames = uploadFrames();
    XLoopbackPeer peer(panel.port);
    for (auto _ : state)
        for (const auto& frame : frames)
            if (!peer.send(frame) || !readFrame(peer))
                state.SkipWithError("no reply");
}
BENCHMARK(PanelUpload2500000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

static void PanelPlainCopy2500000(benchmark::State& state)
{
    XBenchFramePeer sink("\x1bOk \r");
    const auto frames = uploadFrames();
    XLoopbackPeer peer(sink.port);
    for (auto _ : state)
        for (const auto& frame : frames)
            if (!peer.send(frame) || !readFrame(peer))
                state.SkipWithError("no reply");
}
BENCHMARK(PanelPlainCopy2500000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

namespace
{
/** The application's folder in a HOME. */
juce::File appFolderIn(const juce::File& home) { return home.getChildFile(".config/ZMODadaz"); }

/** Starts the application binary with a fresh HOME whose settings have the licence question
    answered (as on every start but the first), prepared further when asked, and waits for what
    the probe reports (the probe gives the moment it saw it); the seconds from the start to that
    moment, or a negative value. */
double timeStart(const std::function<bool(XBenchWindowWatch::XClock::time_point& at)>& started,
                 const std::function<void(const juce::File& home)>& prepare = {})
{
    const juce::File home = juce::File::createTempFile("dozad-bench-home");
    appFolderIn(home).createDirectory();
    appFolderIn(home)
        .getChildFile(XSystemSetting::C_settingsFileName)
        .replaceWithText("<DORMEK><SYSTEM_SETTINGS EULA_VERSIOIN=\"1\"/></DORMEK>");
    if (prepare)
        prepare(home);
    const juce::File binary = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                                  .getParentDirectory()
                                  .getParentDirectory()
                                  .getChildFile("ZMO Dozad");
    juce::ChildProcess app;
    const auto begin = XBenchWindowWatch::XClock::now();
    auto at = begin;
    double seconds = -1;
    if (app.start(juce::StringArray { "env", "HOME=" + home.getFullPathName(),
                                      "XDG_CONFIG_HOME=" + home.getFullPathName() + "/.config",
                                      binary.getFullPathName() },
                  0)
        && started(at))
        seconds = std::chrono::duration<double>(at - begin).count();
    app.kill();
    app.waitForProcessToFinish(10000);
    home.deleteRecursively();
    return seconds;
}
} // namespace

static void PanelStartToFirstHeartbeat(benchmark::State& state)
{
    for (auto _ : state)
    {
        XDatagramPeer wire(XKaltorService::C_udpPort);
        const double seconds = timeStart([&wire](XBenchWindowWatch::XClock::time_point& at) {
            std::string datagram;
            while (wire.receive(datagram, 60000))
                if (datagram.rfind("\x1bHeartBeat ", 0) == 0)
                {
                    at = XBenchWindowWatch::XClock::now();
                    return true;
                }
            return false;
        });
        if (seconds < 0)
            state.SkipWithError("no heartbeat (needs an address and a display)");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(PanelStartToFirstHeartbeat)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

namespace
{
/** The application window's title, by which the watch knows it. */
const std::string C_windowTitle = "ZMO Dozad";

/** Whether most of the picture is the red of the page. */
bool isRedPage(const XImage& picture) { return XBenchWindowWatch::XshareOfColour(picture, 255, 0, 0) > 0.9; }

/** A design of one red page as the application's panel file in the fresh HOME. */
void writeRedPage(const juce::File& home)
{
    std::unique_ptr<XKaltorControlDevice> device(
        dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(701046, nullptr, nullptr)));
    if (device == nullptr)
        return;
    device->XclearContainer();
    if (auto* page = dynamic_cast<XControlPanelContainer*>(device->XcreateDefaultChild()))
        page->backgroundColour = "red";
    const juce::File file = appFolderIn(home).getChildFile(XPokana::C_panelFileName);
    juce::FileOutputStream stream(file);
    XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_CONTROL_DEVICE) && device->XupdateXML(&stream, false, false, false)
        && XXMLUtility::XwriteXMLFooter(&stream);
}
} // namespace

static void PanelStartToFirstPagePainted(benchmark::State& state)
{
    for (auto _ : state)
    {
        XBenchWindowWatch watch(C_windowTitle);
        const double seconds = timeStart(
            [&watch](XBenchWindowWatch::XClock::time_point& at) {
                return watch.XawaitMapped(60000, at) && watch.XawaitPicture(isRedPage, 60000, at);
            },
            writeRedPage);
        if (seconds < 0)
            state.SkipWithError("no page painted (needs an address and a display with the damage extension)");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(PanelStartToFirstPagePainted)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

static void PanelStartToEmptyWindow(benchmark::State& state)
{
    for (auto _ : state)
    {
        XBenchWindowWatch watch(C_windowTitle);
        const double seconds = timeStart(
            [&watch](XBenchWindowWatch::XClock::time_point& at) { return watch.XawaitMapped(60000, at); });
        if (seconds < 0)
            state.SkipWithError("no window (needs a display with the damage extension)");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(PanelStartToEmptyWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
