// The Lua driver runtime beside plain baselines in the same run:
//   - a value write to a driver (the value proxies' driver writer, LuaUIUpdatedCallback) answered
//     by the script with XUIUpdateRequest into the value-proxy manager, against a C++ driver that
//     answers the same write with the same update;
//   - an echo by a script's TCP server against the same server kind echoing in C++;
//   - 200 drivers each with a 50 ms timer against no drivers (and against 200 C++ timers): process
//     CPU per second, tick lateness, and the delay of messages posted to the message thread.
// Run inside a network namespace:
//   unshare -r --net -- bash -c 'ip link set lo up && build/tests/dozad_bench --benchmark_filter=Lua'
#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <sys/resource.h>

#include <atomic>
#include <memory>
#include <vector>

#include "ids/XDSPGenericParameterID.h"
#include "proxy/XDSPProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "lua/XLuaDeviceDriverManager.h"
#include "net/XLuaNetworkListener.h"
#include "net/XTCPServer.h"
#include "core/XUtility.h"

namespace
{
// Every driver shares definition ID 4000001, so the address is what tells one from another. The
// address is copied into a local because the caller's string is const. The result is false when
// registration fails; the error text stays in this function.
bool registerDriver(const juce::String& address, const juce::String& script)
{
    XLuaDeviceDriverDefinition definition;
    definition.script = script;
    definition.definitionID = 4000001;
    juce::String ip = address, error;
    return XLuaDeviceDriverManager::XgetInstance()->XregisterLuaDeviceDriverProcessing(ip, &definition, nullptr, error);
}

// Adds user and system time of the whole process, so work on server and driver threads counts too
// and the sum can grow faster than the wall clock. With 1 s 250000 us of user time and 0 s 30000
// us of system time it gives 1250 + 30 = 1280 ms. The value is a running total, so callers take
// the difference of two calls.
double processCPUMilliseconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0 + usage.ru_stime.tv_sec * 1000.0
           + usage.ru_stime.tv_usec / 1000.0;
}

// ------------------------------------------------------------------------------------------------ value round trip

/** Counts the values that come back through the driver listener path. */
struct ValueCounter : XLuaDeviceDriverListener
{
    void XLuaDeviceDriverDataUpdated(XDSPGenericParameterID*, juce::var&, bool, XDSPProxy*&) override { ++updates; }
    void XLuaDeviceDriverDataGetState(XDSPGenericParameterID*, juce::var&) override {}
    void XLuaDeviceDriverConsoleLogUpdated(juce::String&) override {}
    // Atomic, so the count can be read from the benchmark's thread whichever thread delivers the
    // update.
    std::atomic<int> updates { 0 };
};

void BM_LuaDriverValueRoundTrip(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The JUCE initialiser above is the first local and therefore the last destroyed; the counter
    // and all driver work end before it does.
    auto* manager = XLuaDeviceDriverManager::XgetInstance();
    ValueCounter counter;
    manager->XaddListener(XDSPProxyManager::XgetInstance());
    manager->XaddListener(&counter);
    // The script keeps its id in the global 'driver' during initialisation, since the later
    // callback gets only a key and a value and needs the id to address its update.
    registerDriver("10.90.0.1", R"(
        function LuaDriverInitialization(id) driver = id end
        function LuaUIUpdatedCallback(key, value) XUIUpdateRequest(driver, key, value) end)");
    const juce::uint32 address = XUtility::XconvertStringToIPAddress("10.90.0.1");
    int value = 0;
    for (auto _ : state)
    {
        const int before = counter.updates.load();
        // The value runs 1 to 99, then 0, so two writes in a row never carry the same text.
        manager->XcallLuaUIUpdatedCallback(address, "Volume", juce::String(++value % 100));
        // The count must have moved by exactly one when the call returns. The trip is therefore
        // timed as one synchronous call: an update that arrived later, or a second one, would end
        // the run with an error.
        if (counter.updates.load() != before + 1)
        {
            state.SkipWithError("no update came back");
            break;
        }
    }
    // The drivers go first, while their listeners are still registered. The counter lives on this
    // stack frame and has to be off the manager's list before the function returns.
    manager->XclearAllLuaDeviceDriverProcessing();
    manager->XremoveListener(&counter);
    manager->XremoveListener(XDSPProxyManager::XgetInstance());
}
BENCHMARK(BM_LuaDriverValueRoundTrip)->Unit(benchmark::kMicrosecond);

/** The C++ driver: takes the write and gives the value back as the script does. */
struct CppDriver : XLuaDeviceDriverWriter
{
    bool XcallLuaUIUpdatedCallback(juce::uint32 deviceAddress, const juce::String& key, const juce::String& value) override
    {
        // A new identity is filled for each write: defaults first, then the address, definition ID
        // and key of this write. The two keys are regenerated last, so that they are made after
        // every field has its final value.
        XDSPGenericParameterID identity;
        XLuaDeviceDriverDefinition::XinitializeLuaDriverParameterIDData(&identity);
        identity.XsetDevicePhysicalID(deviceAddress);
        // The same number as the definitionID in registerDriver, so both drivers present their
        // values under one definition.
        identity.protocol = 4000001;
        identity.XreplaceKeyAttr(0, key);
        identity.XregenerateProxyKey();
        identity.XregenerateParamKey();
        juce::var variant(value);
        // Starts null and is handed by reference to each listener in turn, so a later listener
        // sees what an earlier one stored. ValueCounter leaves it alone; if nobody sets it, the
        // release below is skipped.
        XDSPProxy* proxy = nullptr;
        for (auto* listener : listeners)
            listener->XLuaDeviceDriverDataUpdated(&identity, variant, true, proxy);
        if (proxy != nullptr)
            proxy->XdecreaseUseCount(); // held once already, as a driver keeps one hold
        return true;
    }
    // Called in this order. The pointers are not owned, so each listener must outlive the driver's
    // last write.
    std::vector<XLuaDeviceDriverListener*> listeners;
};

void BM_CppDriverValueRoundTrip(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ValueCounter counter;
    CppDriver driver;
    // The same two receivers as in the Lua run, given directly instead of through the manager, so
    // the difference between the runs lies in the driver side.
    driver.listeners = { XDSPProxyManager::XgetInstance(), &counter };
    XLuaDeviceDriverWriter& writer = driver;
    const juce::uint32 address = XUtility::XconvertStringToIPAddress("10.90.0.2");
    int value = 0;
    for (auto _ : state)
        writer.XcallLuaUIUpdatedCallback(address, "Volume", juce::String(++value % 100));
    benchmark::DoNotOptimize(counter.updates.load());
}
BENCHMARK(BM_CppDriverValueRoundTrip)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------------------------------------ TCP echo

int freePort()
{
    juce::StreamingSocket probe;
    probe.createListener(0, "127.0.0.1");
    const int port = probe.getBoundPort();
    probe.close();
    return port;
}

// Shared by both echo benchmarks, so the client side costs the same in each. The connection is
// made once before the timed loop; one iteration is 64 bytes out and 64 bytes back. The server
// must already be listening on the loopback address when this is called.
void echoRounds(benchmark::State& state, int port)
{
    juce::StreamingSocket peer;
    if (!peer.connect("127.0.0.1", port, 3000))
    {
        state.SkipWithError("no connection");
        return;
    }
    char message[64];
    std::memset(message, 'e', sizeof(message));
    char reply[64];
    for (auto _ : state)
    {
        peer.write(message, sizeof(message));
        int got = 0;
        // TCP keeps no message borders, so a reply may come in pieces: after 40 bytes, the next
        // read asks for the remaining 24 and stores them at offset 40. Leaving early would let the
        // rest spill into the next round.
        while (got < (int) sizeof(reply))
        {
            // The result is 1 when data is ready, 0 on timeout and -1 on error; both of the latter
            // end the run instead of letting it hang.
            if (peer.waitUntilReady(true, 3000) != 1)
            {
                state.SkipWithError("no echo");
                return;
            }
            const int n = peer.read(reply + got, (int) sizeof(reply) - got, false);
            // The socket was just reported readable, so zero bytes here means that the other end
            // closed the connection.
            if (n <= 0)
            {
                state.SkipWithError("closed");
                return;
            }
            got += n;
        }
    }
}

void BM_LuaScriptTCPEcho(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int port = freePort();
    // The port number is pasted into the script text, so port 40001 yields XTCPServerSetup(id,
    // 40001, 0). The server is opened from the initialisation function, and echoRounds connects
    // right after registration, so the script has to have run by then.
    registerDriver("10.91.0.1", R"(
        function LuaDriverInitialization(id) driver = id; XTCPServerSetup(id, )" + juce::String(port) + R"(, 0) end
        function LuaTCPServerMessageReceivedCallback(s, c, data) XTCPServerReplyMessage(driver, s, c, data) end)");
    echoRounds(state, port);
    XLuaDeviceDriverManager::XgetInstance()->XclearAllLuaDeviceDriverProcessing();
}
// The client spends much of a round waiting for the server, which its own CPU time would leave
// out; wall time covers the full round.
BENCHMARK(BM_LuaScriptTCPEcho)->Unit(benchmark::kMicrosecond)->UseRealTime();

/** The same server kind echoing in C++. */
struct CppEcho : XLuaNetworkListener
{
    void XtcpLuaConnectionCreatedHandler(int, int, XTCPProcessor*, int) override {}
    void XtcpLuaConnectionRemovedHandler(int, int, XTCPProcessor*, int) override {}
    void XtcpLuaMessageHandler(int, int connectionID, juce::MemoryBlock& data, unsigned int length) override
    {
        // Sends back the reported length, not the size of the block, on the connection the data
        // came from.
        server->XsendMessageToConnection(connectionID, data.getData(), length);
    }
    void XtcpLuaClientMessageHandler(int, void*, int) override {}
    void XudpLuaMessageHandler(int, juce::MemoryBlock&, unsigned int) override {}
    // Not owned, and used without a check in the message handler, so it must be set before the
    // server thread starts.
    XTCPLuaServer* server = nullptr;
};

void BM_CppTCPEcho(benchmark::State& state)
{
    bool ok = false;
    // Asks for port 0 and later connects to the port the server itself reports, so freePort is not
    // needed here.
    auto server = std::make_unique<XTCPLuaServer>(0, XNETWORK_PROTOCOL_CONTROLLER, ok);
    CppEcho echo;
    echo.server = server.get();
    // The listener and the idle limit are in place before the thread starts, so the first
    // connection already finds them.
    server->luaListeners.add(&echo);
    server->idleLimitMilliseconds = 0;
    server->startThread();
    echoRounds(state, server->port);
    // The echo object is declared after the server and so is destroyed before it. Stopping here
    // ends the callbacks while their listener still exists.
    server->XstopServer();
    server->XstopThread(120000);
}
BENCHMARK(BM_CppTCPEcho)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ------------------------------------------------------------------------------------------------ 200 timers

/** Tick times of the drivers (through XUIUpdateRequest) or the C++ timers. */
struct TickRecorder : XLuaDeviceDriverListener
{
    void XLuaDeviceDriverDataUpdated(XDSPGenericParameterID*, juce::var&, bool, XDSPProxy*&) override { record(); }
    void XLuaDeviceDriverDataGetState(XDSPGenericParameterID*, juce::var&) override {}
    void XLuaDeviceDriverConsoleLogUpdated(juce::String&) override {}
    // Both kinds of timer end here, the drivers through the data update and the C++ timers
    // directly, so their counts compare one to one.
    void record() { ++ticks; }
    std::atomic<long long> ticks { 0 };
};

// JUCE runs the callback on the message thread, the same thread that handles the probe messages.
// The recorder is held by reference and must outlive the timer.
struct CppTimer : juce::Timer
{
    explicit CppTimer(TickRecorder& r) : recorder(r) {}
    void timerCallback() override { recorder.record(); }
    TickRecorder& recorder;
};

enum TimerLoad
{
    C_none,
    C_luaDrivers,
    C_cppTimers
};

/** Runs the message loop for one second per iteration with a probe message every 10 ms. */
void runTimerLoad(benchmark::State& state, TimerLoad load)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto* manager = XLuaDeviceDriverManager::XgetInstance();
    TickRecorder recorder;
    // Registered before any driver exists, so ticks are counted from the first one.
    manager->XaddListener(&recorder);
    std::vector<std::unique_ptr<CppTimer>> timers;
    const int count = 200;
    if (load == C_luaDrivers)
        for (int i = 0; i < count; ++i)
            registerDriver("10.92." + juce::String(i / 250) + "." + juce::String(1 + i % 250), R"(
                function LuaDriverInitialization(id) driver = id; XStartTimer(id, 50) end
                function LuaTimerCallback() XUIUpdateRequest(driver, 'tick', 1) end)");
    if (load == C_cppTimers)
        for (int i = 0; i < count; ++i)
        {
            timers.push_back(std::make_unique<CppTimer>(recorder));
            timers.back()->startTimer(50);
        }

    double cpu = 0, seconds = 0, latencySum = 0, latencyMax = 0;
    long long probes = 0, ticks = 0;
    for (auto _ : state)
    {
        const double cpuStart = processCPUMilliseconds();
        const long long ticksStart = recorder.ticks.load();
        const double start = juce::Time::getMillisecondCounterHiRes();
        double nextProbe = start;
        while (juce::Time::getMillisecondCounterHiRes() - start < 1000.0)
        {
            const double now = juce::Time::getMillisecondCounterHiRes();
            if (now >= nextProbe)
            {
                // Counted from now, not from the planned time, so a stall is followed by one probe
                // and not by a burst making up for the missed ones.
                nextProbe = now + 10.0;
                // The totals are captured by reference and need no lock, because the message runs
                // inside the dispatch call below on this same thread. The posting time is captured
                // by value, as 'now' is gone when the message runs.
                juce::MessageManager::callAsync([&latencySum, &latencyMax, &probes, posted = now] {
                    const double delay = juce::Time::getMillisecondCounterHiRes() - posted;
                    latencySum += delay;
                    latencyMax = juce::jmax(latencyMax, delay);
                    ++probes;
                });
            }
            // Handles messages in slices of about 2 ms, during which timers and probes get their
            // turn; between slices the loop checks for the end of the second and for the next
            // probe.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        }
        // Includes the cost of this loop and its probes, so the load of the timers is the
        // difference from the run with C_none.
        cpu += processCPUMilliseconds() - cpuStart;
        ticks += recorder.ticks.load() - ticksStart;
        seconds += 1.0;
    }
    state.counters["cpu_ms_per_s"] = cpu / seconds;
    state.counters["msg_delay_avg_ms"] = probes > 0 ? latencySum / (double) probes : 0.0;
    state.counters["msg_delay_max_ms"] = latencyMax;
    // On time, 200 timers of 50 ms give 4000 ticks a second, or 12000 over three iterations, and
    // the lateness below is 3 * 1000 * 200 / 12000 - 50 = 0 ms. If only 10000 arrive, the mean
    // spacing is 60 ms and the lateness 10 ms. Without timers there are no ticks and it is
    // reported as 0.
    state.counters["ticks_per_s"] = (double) ticks / seconds;
    // Each of the 200 would tick 20 times a second when on time; the shortfall is lateness.
    state.counters["tick_lateness_ms"] =
        ticks > 0 ? (seconds * 1000.0 * count / (double) ticks) - 50.0 : 0.0;
    // Both sources of ticks stop before the recorder leaves the manager and goes out of scope.
    timers.clear();
    manager->XclearAllLuaDeviceDriverProcessing();
    manager->XremoveListener(&recorder);
}

void BM_MessageThreadWithoutTimers(benchmark::State& state) { runTimerLoad(state, C_none); }
void BM_MessageThreadWith200LuaDriverTimers(benchmark::State& state) { runTimerLoad(state, C_luaDrivers); }
void BM_MessageThreadWith200CppTimers(benchmark::State& state) { runTimerLoad(state, C_cppTimers); }
// Each iteration lasts a second by design, so the count is fixed at three and the reported time is
// about 1000 ms for all loads; the counters carry the result.
BENCHMARK(BM_MessageThreadWithoutTimers)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MessageThreadWith200LuaDriverTimers)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MessageThreadWith200CppTimers)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
