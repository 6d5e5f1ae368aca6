#pragma once
// A simulated Kaltor DSP processor for the acceptance tests, speaking the wire format through the
// acceptance codec (XAcceptanceWire.h) alone: it announces itself by a heartbeat about once a
// second, listens on control and update ports of its own (never the panel's 19150 to 19152),
// answers what a panel asks of a device coming online (device information, keep-alive, clock,
// hashes and sizes, its design blocks, current values), Get and Set (keeping the values), records
// subscriptions (answering each with an Update of the values it names), pushes Update frames and
// logs every frame it receives with its arrival time. It can answer no Get, answer Gets slowly,
// take few connections, restart, and tell a value some time after answering each Set (an older
// echo, its own limit, another panel's change).
// Its sockets may live in another process's network namespace (the panel's). Owned by one test;
// its threads (heartbeat, two listeners, one per connection) end with stop() or the destructor.
// Every member may be called from any thread.

#include "tests/support/XAcceptanceWire.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class XAcceptanceDSPDevice
{
public:
    /** Where the device is, as it says in its heartbeats and device information. */
    struct XIdentity
    {
        std::string model = "KLT-DSP-24"; ///< a Kaltor DSP processor of the embedded library
        std::string name = "Stage DSP";
        std::string mac = "02-44-5A-00-00-24";
        std::string address = "127.0.0.1"; ///< announced; the device listens on every address
        std::string heartbeatAddress = "127.0.0.1";
        int heartbeatPort = 19153; ///< the panel's UDP port
        int namespacePid = 0;      ///< the process whose network the sockets join (0: this one)
    };

    /** One received frame: when it arrived, on which connection kind ("control" or "update"), its
        bytes as they came and the frame read from them (word empty when they did not read). */
    struct XReceived
    {
        std::chrono::steady_clock::time_point time;
        std::string channel;
        std::string bytes;
        XAcceptanceFrame frame;
        /** When the device was done with it (its reply sent, if any). */
        std::chrono::steady_clock::time_point handled;
    };

    XAcceptanceDSPDevice() : XAcceptanceDSPDevice(XIdentity {}) {}
    explicit XAcceptanceDSPDevice(const XIdentity& identity);
    ~XAcceptanceDSPDevice();
    XAcceptanceDSPDevice(const XAcceptanceDSPDevice&) = delete;
    XAcceptanceDSPDevice& operator=(const XAcceptanceDSPDevice&) = delete;

    /** Opens the two listeners and starts heartbeats; false when a socket could not be had. */
    bool start();
    /** Ends heartbeats, closes listeners and connections, joins every thread. */
    void stop();

    int controlPort() const { return controlPortNumber.load(); }
    int updatePort() const { return updatePortNumber.load(); }
    const XIdentity& identity() const { return who; }

    /** Silenced: no heartbeats and no answers (frames are still logged), as a device whose cable
        was pulled. Not silenced again: heartbeats and answers resume. */
    void setSilenced(bool silenced);
    /** Heartbeats carry this status (0 by default). */
    void setStatus(unsigned status);

    /** A parameter value the device holds (its control string as target). */
    void setValue(const std::string& target, const std::string& value);
    /** The value held for the target; empty when none. */
    std::string value(const std::string& target) const;
    /** Sets the value and sends an Update frame of it on every update connection; false when none
        is open. */
    bool pushUpdate(const std::string& target, const std::string& value);
    /** Targets subscribed on the update connections and not unsubscribed since. */
    std::set<std::string> subscriptions() const;

    /** Every frame received so far, in order. */
    std::vector<XReceived> received() const;
    /** Received frames of the command word. */
    std::vector<XReceived> receivedOf(const std::string& word) const;
    /** Waits until the predicate over the received frames holds; false after timeoutMs. The
        predicate runs under the log's lock: it reads the frames it is given, never the device. */
    bool waitFor(const std::function<bool(const std::vector<XReceived>&)>& holds, int timeoutMs) const;
    /** Waits until a frame of the word has arrived since the given count of frames. */
    bool waitForWord(const std::string& word, int timeoutMs, size_t after = 0) const;
    /** Forgets the frames received so far. */
    void clearReceived();

    /** Answers the bytes of one request (as read off a control connection) would get; empty for
        none. The connection threads call it; tests call it without any socket. */
    std::string answer(const std::string& request);

private:
    struct XConnection
    {
        int socket = -1;
        std::string channel;
        std::thread thread;
        std::atomic<bool> finished { false };
        int generation = 0;
    };

    std::string heartbeat() const;
    std::string deviceInformation() const;
    std::string currentValueBlock() const;
    /** An Update of the values a Subscribe names (0 for a parameter never set); empty for none. */
    std::string subscribedValues(const XAcceptanceFrame& subscribe);
    void heartbeatLoop();
    void listenLoop(int listener, const std::string& channel);
    void connectionLoop(XConnection* connection);
    void record(const std::string& channel, const std::string& bytes, const XAcceptanceFrame& frame,
                std::chrono::steady_clock::time_point arrived);
    bool sendOn(XConnection* connection, const std::string& bytes);
    int openListener(std::atomic<int>& port);
    void reapFinished();

    XIdentity who;
    std::atomic<bool> running { false };
    std::atomic<bool> silenced { false };
    std::atomic<unsigned> status { 0 };
    std::atomic<int> controlPortNumber { 0 }, updatePortNumber { 0 };
    int controlListener = -1, updateListener = -1, heartbeatSocket = -1;

    // Guards values and subscriptions.
    mutable std::mutex stateLock;
    std::map<std::string, std::string> values;
    std::set<std::string> subscribed;
    std::string netlist, netlistHash, schematic, schematicHash;

    // Guards the log of received frames; frameArrived is notified with every entry.
    mutable std::mutex logLock;
    mutable std::condition_variable frameArrived;
    std::vector<XReceived> log;

    // Guards the connection list; a connection's socket writes take sendLock.
    mutable std::mutex connectionLock;
    std::mutex sendLock;
    std::vector<std::unique_ptr<XConnection>> connections;

    std::thread heartbeatThread, controlThread, updateThread;

    // ---------------------------------------------------------------- held replies
public:
    /** Held: the device keeps announcing itself but answers nothing until it is no longer held;
        then it answers what came meanwhile, in order (frames are logged at their arrival), as a
        device busy for a while. Bounded: a hold forgotten ends after 60 s. */
    void holdReplies(bool held);

private:
    /** Waits while replies are held (connection threads). */
    void waitWhileHeld();
    std::mutex holdLock;
    std::condition_variable holdEnded;
    bool repliesHeld = false;

    // ---------------------------------------------------------------- dropped reads and restarts
public:
    /** Answering no Get: every Get frame is read and logged but never answered, as a device that
        drops its value reads; everything else (Set, GetStr, Subscribe, KeepAlive) is answered. */
    void setAnswersNoGet(bool dropped);
    /** Restarts, as a power cycle does, and returns at once: every connection ends with a reset,
        the values go back to those held at start(), the subscriptions are gone; for awayMs no
        heartbeat goes out and every connect is reset; then it announces itself and serves as
        before, on the same ports. */
    void restart(int awayMs);

private:
    /** True while a restart keeps the device away. */
    bool away() const;
    std::atomic<bool> getsDropped { false };
    /** Steady-clock milliseconds until which a restart keeps the device away. */
    std::atomic<long long> awayUntil { 0 };
    /** Bumped by each restart: a connection made before it ends. */
    std::atomic<int> generation { 0 };
    /** The values held at start(), to which a restart returns (under stateLock). */
    std::map<std::string, std::string> startValues;

    // ---------------------------------------------------------------- values told after a Set
public:
    /** What the device does after answering a Set of a parameter: it holds holds(before, set)
        (the value set, when holds is empty) and, lateMs after its answer, tells tells(before,
        set) on every update connection (nothing, when tells is empty); with toldIsHeld it holds
        the value told from then on, as another panel's change. */
    struct XAfterSet
    {
        int lateMs = 0;
        std::function<std::string(const std::string& before, const std::string& set)> holds, tells;
        bool toldIsHeld = false;
    };
    void setAfterSet(XAfterSet rule);
    /** Waits until every value due to be told after a Set has been told; false after timeoutMs. */
    bool waitToldAll(int timeoutMs) const;

private:
    struct XTelling
    {
        std::chrono::steady_clock::time_point at;
        std::string target, value;
        bool held = false;
    };
    /** The device's value of a Set's segment, and what it is to tell of it (under stateLock). */
    void xafterSetLocked(const std::string& target, const std::string& set);
    void tellLoop();
    XAfterSet afterSet;                // under stateLock
    mutable std::mutex tellLock;       // guards tellings and telling
    mutable std::condition_variable tellWake; // a telling is due or done, or the device stops
    std::vector<XTelling> tellings;    // in the order due
    bool telling = false;
    std::thread tellThread;

    // ---------------------------------------------------------------- few connections, slow reads
public:
    /** Takes at most limit connections, control and update together (0: any number), as a device
        with a limit does: each counts until the device's reader of it comes to its close (a reader
        busy with a request finds the close only when it is done), and a connect beyond the limit
        is reset. */
    void limitConnections(int limit);
    /** Connects reset for the limit. */
    int resets() const;
    /** When each of them was reset. */
    std::vector<std::chrono::steady_clock::time_point> resetTimes() const;
    /** The most connections the device has counted at once. */
    int mostConnections() const;
    /** Each Get's reader is busy between minMs and maxMs (drawn anew for each) before it answers,
        reading nothing else of that connection meanwhile, as a device writing its flash or
        fetching a large parameter set; 0 and 0: at once. */
    void setGetTime(int minMs, int maxMs);
    /** Gets whose reader is busy with them now. */
    int getsInService() const { return getsBusy.load(); }

private:
    /** Waits the busy time of a Get (connection threads); ends early when the device stops. */
    void xbusyWithGet();
    /** Under connectionLock: the connections whose reader has not come to their close. */
    int xservingLocked() const;
    std::atomic<int> connectionLimit { 0 };
    int refusedConnects = 0, peakConnections = 0; // under connectionLock
    std::vector<std::chrono::steady_clock::time_point> refusedAt; // under connectionLock
    std::atomic<int> getMinMs { 0 }, getMaxMs { 0 }, getsBusy { 0 };
    unsigned getDraw = 1; // under holdLock: the busy times' sequence
};
