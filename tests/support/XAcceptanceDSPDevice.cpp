/*
 * Plays a device on real sockets: it accepts TCP connections on a control and an update port,
 * sends heartbeats by UDP and answers framed requests from a table of values. Two threads accept,
 * and each connection gets a thread that cuts the byte stream into frames, has answer() build the
 * reply and logs the frame for tests to wait on. Another thread sends the values that follow a
 * Set. Tests can silence, slow, hold or restart the device while it runs. Where locks nest,
 * stateLock comes before tellLock and connectionLock before sendLock, an order new code must keep.
 */
#include "tests/support/XAcceptanceDSPDevice.h"

#include <juce_cryptography/juce_cryptography.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

namespace
{
constexpr int C_heartbeatMilliseconds = 1000;
// Longest wait in one poll or sleep before a loop looks at its flags again, so it also bounds how
// late a heartbeat leaves and how long an idle thread takes to notice stop().
constexpr int C_pollMilliseconds = 50;
/** A design of one core: the netlist area is empty, the schematic a bare document. */
constexpr size_t C_netlistSize = 65536;
const char* const C_schematic = "<DORMEK><SCHEMATIC/></DORMEK>";
/** The device's preset table: one 80-byte record, all 0xFF, means no preset is stored. */
constexpr size_t C_presetRecordSize = 80;

std::string md5Of(const std::string& bytes)
{
    return juce::MD5(bytes.data(), bytes.size()).toHexString().toStdString();
}

XAcceptanceFrame frameOf(const std::string& word, std::vector<XAcceptanceSegment> segments = {})
{
    XAcceptanceFrame frame;
    frame.word = word;
    frame.segments = std::move(segments);
    return frame;
}

std::string errorFrame()
{
    return XacceptanceEncode(frameOf("Error"), XAcceptanceKind::numeric);
}

// Steady rather than wall-clock time, so a change of the system's clock cannot lengthen or end an
// absence set by restart().
long long steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/** Closes the socket so that its peer gets a reset, as a device's restarted stack answers. */
void closeWithReset(int socket)
{
    // Lingering switched on with a time of zero makes close() drop unsent data and send a reset
    // instead of the normal closing handshake.
    const linger abort { 1, 0 };
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    ::close(socket);
}

std::string clockText()
{
    const std::time_t now = std::time(nullptr);
    // Several connection threads may ask for the clock at once, so the result goes into a local
    // structure instead of the static one that localtime() shares.
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
    return text;
}
} // namespace

// The hashes are worked out once here from the contents. Code that changes the netlist or the
// schematic later must renew its hash too, or Get would report a hash that does not match the
// Download.
XAcceptanceDSPDevice::XAcceptanceDSPDevice(const XIdentity& identity) : who(identity)
{
    netlist.assign(C_netlistSize, '\0');
    netlistHash = md5Of(netlist);
    schematic = C_schematic;
    schematicHash = md5Of(schematic);
}

XAcceptanceDSPDevice::~XAcceptanceDSPDevice()
{
    // The threads use the members and must be joined before these are destroyed; destroying a
    // std::thread that is still joinable ends the process.
    stop();
}

// Returns the listening socket, or -1 with nothing left open. The port is written only on success,
// read back with getsockname() because the system picks it during bind().
int XAcceptanceDSPDevice::openListener(std::atomic<int>& port)
{
    const int listener = XacceptanceSocketIn(who.namespacePid, SOCK_STREAM);
    if (listener < 0)
        return -1;
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = 0; // a port of the system's choice: never one of the panel's
    socklen_t length = sizeof(address);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listener, 8) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ::close(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listener;
}

// Returns true at once when already running. After a failure the device stays stopped with its
// handles at -1, so start() can be called again.
bool XAcceptanceDSPDevice::start()
{
    if (running.load())
        return true;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        // This copy is what restart() goes back to, so values set before start() survive a restart
        // and later ones do not.
        startValues = values;
    }
    // The listeners are open before the heartbeat thread starts, since each heartbeat names the
    // control port the system chose.
    controlListener = openListener(controlPortNumber);
    updateListener = openListener(updatePortNumber);
    heartbeatSocket = XacceptanceSocketIn(who.namespacePid, SOCK_DGRAM);
    if (controlListener < 0 || updateListener < 0 || heartbeatSocket < 0)
    {
        for (int* handle : { &controlListener, &updateListener, &heartbeatSocket })
            if (*handle >= 0)
                ::close(*handle), *handle = -1;
        return false;
    }
    const int on = 1;
    ::setsockopt(heartbeatSocket, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    // Set before the threads exist: their loops test this flag first and would end at once if it
    // were still false.
    running = true;
    controlThread = std::thread([this] { listenLoop(controlListener, "control"); });
    updateThread = std::thread([this] { listenLoop(updateListener, "update"); });
    heartbeatThread = std::thread([this] { heartbeatLoop(); });
    tellThread = std::thread([this] { tellLoop(); });
    return true;
}

void XAcceptanceDSPDevice::stop()
{
    // The exchange lets one caller do the shutdown; a second call, or one on a device that was not
    // started, returns here.
    if (!running.exchange(false))
        return;
    // Wakes connection threads held in waitWhileHeld() or xbusyWithGet(). Both wait under
    // holdLock, which this call takes after the flag was cleared, so neither can miss the change.
    holdReplies(false);
    {
        // Taking the lock for a moment closes a gap: tellLoop() has either seen the cleared flag
        // or is already waiting. Without it the wake-up could fall between its test and its wait
        // and be lost.
        std::lock_guard<std::mutex> guard(tellLock);
    }
    tellWake.notify_all();
    // The accepting threads are joined before the connections are collected, so no new connection
    // can be added behind the swap below.
    for (auto* thread : { &heartbeatThread, &controlThread, &updateThread, &tellThread })
        if (thread->joinable())
            thread->join();
    std::vector<std::unique_ptr<XConnection>> ending;
    {
        std::lock_guard<std::mutex> guard(connectionLock);
        ending.swap(connections);
    }
    for (auto& connection : ending)
    {
        {
            // A connection thread that notices a restart closes its socket and sets it to -1 under
            // this lock, so the handle must be tested and shut down under the same lock. The
            // shutdown wakes a thread that is polling; the close waits until that thread has been
            // joined.
            std::lock_guard<std::mutex> guard(sendLock);
            if (connection->socket >= 0)
                ::shutdown(connection->socket, SHUT_RDWR);
        }
        if (connection->thread.joinable())
            connection->thread.join();
        if (connection->socket >= 0)
            ::close(connection->socket);
    }
    for (int* handle : { &controlListener, &updateListener, &heartbeatSocket })
        if (*handle >= 0)
            ::close(*handle), *handle = -1;
}

// A silenced device sends no heartbeats and still accepts connections; it logs the frames it gets
// but neither answers nor carries them out.
void XAcceptanceDSPDevice::setSilenced(bool quiet)
{
    silenced = quiet;
}

void XAcceptanceDSPDevice::setStatus(unsigned flags)
{
    status = flags;
}

// ---------------------------------------------------------------- values

void XAcceptanceDSPDevice::setValue(const std::string& target, const std::string& text)
{
    std::lock_guard<std::mutex> guard(stateLock);
    values[target] = text;
}

// An unknown target gives an empty string, which looks the same as a stored empty value.
std::string XAcceptanceDSPDevice::value(const std::string& target) const
{
    std::lock_guard<std::mutex> guard(stateLock);
    auto found = values.find(target);
    return found == values.end() ? std::string() : found->second;
}

std::set<std::string> XAcceptanceDSPDevice::subscriptions() const
{
    std::lock_guard<std::mutex> guard(stateLock);
    return subscribed;
}

// Stores the value even if nobody is connected, then sends it on every open update connection
// without looking at the subscriptions. Returns true if at least one connection took the whole
// frame.
bool XAcceptanceDSPDevice::pushUpdate(const std::string& target, const std::string& text)
{
    setValue(target, text);
    const std::string bytes = XacceptanceEncode(frameOf("Update", { { target, text } }), XAcceptanceKind::numeric);
    bool sent = false;
    std::lock_guard<std::mutex> guard(connectionLock);
    for (auto& connection : connections)
        if (connection->channel == "update" && !connection->finished.load())
            sent = sendOn(connection.get(), bytes) || sent;
    return sent;
}

// ---------------------------------------------------------------- the log

void XAcceptanceDSPDevice::record(const std::string& channel, const std::string& bytes, const XAcceptanceFrame& frame,
                                  std::chrono::steady_clock::time_point arrived)
{
    {
        std::lock_guard<std::mutex> guard(logLock);
        log.push_back({ arrived, channel, bytes, frame, std::chrono::steady_clock::now() });
    }
    frameArrived.notify_all();
}

std::vector<XAcceptanceDSPDevice::XReceived> XAcceptanceDSPDevice::received() const
{
    std::lock_guard<std::mutex> guard(logLock);
    return log;
}

std::vector<XAcceptanceDSPDevice::XReceived> XAcceptanceDSPDevice::receivedOf(const std::string& word) const
{
    std::vector<XReceived> found;
    std::lock_guard<std::mutex> guard(logLock);
    for (const auto& entry : log)
        if (entry.frame.word == word)
            found.push_back(entry);
    return found;
}

// The condition runs with logLock held, so it must look only at the list it is given: calling
// received() or receivedOf() from it would lock the same mutex twice. It is tested once at the
// start and again after each wake-up, so frames logged earlier count as well.
bool XAcceptanceDSPDevice::waitFor(const std::function<bool(const std::vector<XReceived>&)>& holds, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(logLock);
    return frameArrived.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return holds(log); });
}

// The search starts at index after of the log: with 3, entries 0 to 2 are passed over. A caller
// takes the log's size before an action and passes it here; clearReceived() makes such an index
// stale.
bool XAcceptanceDSPDevice::waitForWord(const std::string& word, int timeoutMs, size_t after) const
{
    return waitFor(
        [&](const std::vector<XReceived>& frames) {
            for (size_t i = after; i < frames.size(); ++i)
                if (frames[i].frame.word == word)
                    return true;
            return false;
        },
        timeoutMs);
}

void XAcceptanceDSPDevice::clearReceived()
{
    std::lock_guard<std::mutex> guard(logLock);
    log.clear();
}

// ---------------------------------------------------------------- what the device says

std::string XAcceptanceDSPDevice::heartbeat() const
{
    return XacceptanceEncode(frameOf("HeartBeat", { { "/Int/SrcMac", who.mac },
                                                    { "/Int/DestMac", "00-00-00-00-00-00" },
                                                    { "/Sys/Status", std::to_string(status.load()) },
                                                    { "/Sys/CtrlPort", std::to_string(controlPort()) },
                                                    { "/Sys/Ip", who.address },
                                                    { "/Dev/Model", who.model },
                                                    { "/Sys/Gateway", "0.0.0.0" },
                                                    { "/Sys/Subnet", "255.0.0.0" },
                                                    { "/Sys/Dhcp", "0" } }),
                             XAcceptanceKind::text);
}

std::string XAcceptanceDSPDevice::deviceInformation() const
{
    std::string name;
    {
        // Only the name needs the lock here, as a Set can change it while another connection asks.
        // It is released before encoding.
        std::lock_guard<std::mutex> guard(stateLock);
        name = who.name;
    }
    return XacceptanceEncode(frameOf("Ok", { { "/Int/SrcMac", who.mac },
                                             { "/Int/DestMac", "00-00-00-00-00-00" },
                                             { "/Sys/Ip", who.address },
                                             { "/Sys/Gateway", "0.0.0.0" },
                                             { "/Sys/Subnet", "255.0.0.0" },
                                             { "/Sys/Dhcp", "0" },
                                             { "/Sys/Mac", who.mac },
                                             { "/Dev/Model", who.model },
                                             { "/Dev/Name", name },
                                             { "/Sys/CtrlPort", std::to_string(controlPort()) },
                                             { "/Sys/UpdatePort", std::to_string(updatePort()) },
                                             { "/Sys/Version", "1.0.0" } }),
                             XAcceptanceKind::text);
}

std::string XAcceptanceDSPDevice::currentValueBlock() const
{
    // Control strings and values as "target:value" pairs joined by ";", closed by a CR.
    std::string block;
    std::lock_guard<std::mutex> guard(stateLock);
    for (const auto& entry : values)
        block += (block.empty() ? "" : ";") + entry.first + ":" + entry.second;
    // With no values the block is a lone CR and so not empty, which keeps a Download of the
    // current values from being answered with an error. Two values give "/A:1;/B:2" and the CR.
    return block + "\r";
}

// Carries out one whole frame and returns the reply; an empty string means nothing is to be sent.
// Branches that need stateLock take it themselves, because deviceInformation() and
// currentValueBlock() lock it too and the mutex is not recursive.
std::string XAcceptanceDSPDevice::answer(const std::string& request)
{
    XAcceptanceFrame frame;
    if (!XacceptanceDecode(request, frame))
        return errorFrame();
    const std::string& word = frame.word;
    const XAcceptanceKind kind = XacceptanceKindOf(word);
    if (word == "KeepAlive")
        return XacceptanceEncode(frameOf("KeepAlive", { { "/Sys/UpdatePort", std::to_string(updatePort()) },
                                                        { "/Sys/Status", std::to_string(status.load()) } }),
                                 XAcceptanceKind::numeric);
    if (word == "DevInfo")
        return deviceInformation();
    if (word == "Get" || word == "GetStr")
    {
        std::vector<XAcceptanceSegment> answered;
        std::lock_guard<std::mutex> guard(stateLock);
        // The fixed names are matched before the table, so a value stored under "/Dev/Model" is
        // not what a Get returns. A key that matches nothing is left out, and the reply can then
        // hold fewer segments than the request.
        for (const auto& segment : frame.segments)
        {
            const std::string& key = segment.first;
            std::string text;
            if (key == "/Sys/Clock") text = clockText();
            else if (key == "/Dev/Model") text = who.model;
            else if (key == "/Dev/Name") text = who.name;
            else if (key == "/Dev/ProjectID") text = "P1";
            else if (key == "/Dev/Netlist/Hash") text = netlistHash;
            else if (key == "/Dev/Netlist/Size") text = std::to_string(netlist.size());
            else if (key == "/Dev/Schematic/Hash") text = schematicHash;
            else if (key == "/Dev/Schematic/Size") text = std::to_string(schematic.size());
            else if (key == "/Dev/Scheduler/Enable" || key == "/Dev/Controller/Enable") text = "0";
            else if (values.count(key) != 0)
                text = values[key];
            else if (key.rfind("/DSP/", 0) == 0 || key.rfind("/CTL/", 0) == 0)
                text = values[key] = "0"; // every parameter of the device has a value
            else
                continue;
            answered.emplace_back(key, text);
        }
        return XacceptanceEncode(frameOf("Ok", answered), kind);
    }
    if (word == "Set" || word == "SetStr")
    {
        std::lock_guard<std::mutex> guard(stateLock);
        // The name lives in the identity and not in the value table, so it bypasses the rule for
        // Sets and is kept across a restart.
        for (const auto& segment : frame.segments)
            if (segment.first == "/Dev/Name") who.name = segment.second;
            else xafterSetLocked(segment.first, segment.second);
        return XacceptanceEncode(frameOf("Ok"), kind);
    }
    if (word == "Subscribe" || word == "Unsubscribe")
    {
        std::lock_guard<std::mutex> guard(stateLock);
        for (const auto& segment : frame.segments)
            if (word == "Subscribe") subscribed.insert(segment.first);
            else subscribed.erase(segment.first);
        return {}; // subscriptions are not answered
    }
    if (word == "Download")
    {
        const std::string target = frame.segments.empty() ? std::string() : frame.segments[0].first;
        std::string data;
        if (target == "/Dev/CurrentValue") data = currentValueBlock();
        else if (target == "/Dev/PresetInfo") data.assign(C_presetRecordSize, '\xff');
        else if (target == "/Dev/3rdPartyConfig") data.assign(2, '\0');
        else
        {
            std::lock_guard<std::mutex> guard(stateLock);
            if (target == "/Dev/Netlist") data = netlist;
            else if (target == "/Dev/Schematic") data = schematic;
        }
        // A target that no branch knows leaves the data empty and ends here as an error.
        if (data.empty())
            return errorFrame();
        return XacceptanceEncode(frameOf("Ok", { { target, data } }), XAcceptanceKind::binary);
    }
    if (word == "GetFileInfo" || word == "DownloadFile")
        return errorFrame(); // the device keeps no files
    // Words not handled above are acknowledged with an empty Ok in the request's own kind, and
    // change nothing.
    return XacceptanceEncode(frameOf("Ok"), kind);
}

// Answers a Subscribe with the current values. A target without a value is entered as "0" whatever
// its prefix, so later reads agree with what was sent. Without segments the result is empty and
// nothing is sent.
std::string XAcceptanceDSPDevice::subscribedValues(const XAcceptanceFrame& subscribe)
{
    std::vector<XAcceptanceSegment> current;
    std::lock_guard<std::mutex> guard(stateLock);
    for (const auto& segment : subscribe.segments)
    {
        auto found = values.find(segment.first);
        current.emplace_back(segment.first, found == values.end() ? (values[segment.first] = "0") : found->second);
    }
    return current.empty() ? std::string() : XacceptanceEncode(frameOf("Update", current), XAcceptanceKind::numeric);
}

// ---------------------------------------------------------------- threads

void XAcceptanceDSPDevice::heartbeatLoop()
{
    sockaddr_in panel {};
    panel.sin_family = AF_INET;
    panel.sin_port = htons((uint16_t) who.heartbeatPort);
    ::inet_pton(AF_INET, who.heartbeatAddress.c_str(), &panel.sin_addr);
    auto next = std::chrono::steady_clock::now();
    while (running.load())
    {
        if (std::chrono::steady_clock::now() >= next)
        {
            // Stepping from the planned time, not from now, keeps the polling delay from adding
            // up. The step is also taken while silenced or away, so missed heartbeats are not sent
            // in a burst afterwards.
            next += std::chrono::milliseconds(C_heartbeatMilliseconds);
            if (!silenced.load() && !away())
            {
                const std::string bytes = heartbeat();
                ::sendto(heartbeatSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&panel),
                         sizeof(panel));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(C_pollMilliseconds));
    }
}

void XAcceptanceDSPDevice::listenLoop(int listener, const std::string& channel)
{
    while (running.load())
    {
        pollfd entry { listener, POLLIN, 0 };
        if (::poll(&entry, 1, C_pollMilliseconds) <= 0)
            continue;
        const int socket = ::accept(listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        // The connection is accepted first because only then is there a socket to reset; the peer
        // sees its connect succeed and then break.
        if (away())
        {
            closeWithReset(socket);
            continue;
        }
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        // Ended connections are cleared away here, when a new one arrives; until then they stay in
        // the list marked as finished.
        reapFinished();
        {
            std::lock_guard<std::mutex> guard(connectionLock);
            const int limit = connectionLimit.load();
            // The limit covers control and update connections together, and zero or less means
            // none. With a limit of 2 and two being served, the third is reset and its time noted.
            if (limit > 0 && xservingLocked() >= limit)
            {
                closeWithReset(socket);
                ++refusedConnects;
                refusedAt.push_back(std::chrono::steady_clock::now());
                continue;
            }
            // The new connection is not in the list yet, hence the one added: with two being
            // served the peak becomes at least 3.
            peakConnections = std::max(peakConnections, xservingLocked() + 1);
        }
        auto connection = std::make_unique<XConnection>();
        connection->socket = socket;
        connection->channel = channel;
        connection->generation = generation.load();
        auto* raw = connection.get();
        // The lock is held until the thread has been stored, so reapFinished() cannot find a
        // connection that has already finished but whose thread member is still empty. The raw
        // pointer stays valid because the list moves owners, not the connections themselves.
        std::lock_guard<std::mutex> guard(connectionLock);
        connections.push_back(std::move(connection));
        raw->thread = std::thread([this, raw] { connectionLoop(raw); });
    }
}

void XAcceptanceDSPDevice::reapFinished()
{
    std::vector<std::unique_ptr<XConnection>> ended;
    {
        std::lock_guard<std::mutex> guard(connectionLock);
        for (auto it = connections.begin(); it != connections.end();)
            if ((*it)->finished.load())
            {
                ended.push_back(std::move(*it));
                it = connections.erase(it);
            }
            else
                ++it;
    }
    // Joined and closed outside connectionLock, so other users of the list do not wait for a
    // thread to end.
    for (auto& connection : ended)
    {
        if (connection->thread.joinable())
            connection->thread.join();
        if (connection->socket >= 0)
            ::close(connection->socket);
    }
}

// Sends the whole buffer or returns false. Replies, pushed values and told values come from
// different threads, and the lock keeps their frames from mixing on one socket.
bool XAcceptanceDSPDevice::sendOn(XConnection* connection, const std::string& bytes)
{
    std::lock_guard<std::mutex> guard(sendLock);
    if (connection->socket < 0)
        return false;
    size_t sent = 0;
    while (sent < bytes.size())
    {
        // send() may take only part of the bytes, so the loop goes on from where it stopped. The
        // flag turns a closed peer into an error return instead of a SIGPIPE that would end the
        // process.
        const auto n = ::send(connection->socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += (size_t) n;
    }
    return true;
}

void XAcceptanceDSPDevice::connectionLoop(XConnection* connection)
{
    std::string pending;
    char buffer[65536];
    while (running.load())
    {
        // The generation was noted when the connection was accepted; restart() raises the counter,
        // and each older connection finds the difference here within about one poll.
        if (connection->generation != generation.load())
        {
            // Restarted: the connection is gone for the device, and its peer is told so.
            std::lock_guard<std::mutex> guard(sendLock);
            closeWithReset(connection->socket);
            connection->socket = -1;
            break;
        }
        pollfd entry { connection->socket, POLLIN, 0 };
        if (::poll(&entry, 1, C_pollMilliseconds) <= 0)
            continue;
        const auto n = ::recv(connection->socket, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        pending.append(buffer, (size_t) n);
        // A read can hold part of a frame or several, so bytes collect until a CR. From "xx", ESC,
        // "A", CR, ESC, "B" the first pass cuts five bytes and drops the "xx"; ESC and "B" wait
        // for the next read.
        for (size_t cr = pending.find('\r'); cr != std::string::npos; cr = pending.find('\r'))
        {
            std::string bytes = pending.substr(0, cr + 1);
            pending.erase(0, cr + 1);
            const size_t esc = bytes.find('\x1b');
            if (esc == std::string::npos)
                continue; // bytes before a frame's start belong to no frame
            bytes.erase(0, esc);
            const auto arrived = std::chrono::steady_clock::now();
            XAcceptanceFrame frame;
            // The result is not tested here because answer() decodes the bytes again and replies
            // with an error frame if they are malformed. This copy serves the log and the choices
            // below.
            XacceptanceDecode(bytes, frame);
            if (silenced.load())
            {
                record(connection->channel, bytes, frame, arrived);
                continue;
            }
            // Only the word "Get" is dropped; a GetStr is still answered.
            if (frame.word == "Get" && getsDropped.load())
            {
                record(connection->channel, bytes, frame, arrived);
                continue;
            }
            // Waiting comes before answer(), so the reply shows the values at release. A held
            // frame is not in the log until then, so a test cannot wait for it with waitForWord()
            // while it holds replies.
            waitWhileHeld();
            if (frame.word == "Get")
                xbusyWithGet();
            // Logged once handled, so that a test that saw the frame sees its effect too.
            std::string reply = answer(bytes);
            record(connection->channel, bytes, frame, arrived);
            // The update connection carries subscriptions and keep-alives; only keep-alives get
            // an answer there. A subscription is followed by an Update of the subscribed values,
            // as a device streams its levels.
            if (connection->channel == "update" && frame.word != "KeepAlive")
                reply = frame.word == "Subscribe" ? subscribedValues(frame) : std::string();
            if (!reply.empty() && !sendOn(connection, reply))
                break;
        }
    }
    connection->finished = true;
}

// ------------------------------------------------------------------------------------------------ held replies

void XAcceptanceDSPDevice::holdReplies(bool held)
{
    {
        std::lock_guard<std::mutex> guard(holdLock);
        repliesHeld = held;
    }
    holdEnded.notify_all();
}

void XAcceptanceDSPDevice::waitWhileHeld()
{
    std::unique_lock<std::mutex> guard(holdLock);
    // The hold ends by itself after 60 seconds, so a test that forgets to release it does not
    // block the connection for good.
    holdEnded.wait_for(guard, std::chrono::seconds(60), [this] { return !repliesHeld || !running.load(); });
}

// ------------------------------------------------------------------------------------------------ dropped reads and restarts

void XAcceptanceDSPDevice::setAnswersNoGet(bool dropped)
{
    getsDropped = dropped;
}

bool XAcceptanceDSPDevice::away() const
{
    return steadyMilliseconds() < awayUntil.load();
}

// The absence is set first and the generation raised last, so a peer that reconnects as soon as it
// is dropped already finds the device away. With 0 milliseconds the old connections are reset but
// new ones are served at once.
void XAcceptanceDSPDevice::restart(int awayMs)
{
    awayUntil = steadyMilliseconds() + awayMs;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        values = startValues;
        subscribed.clear();
    }
    ++generation;
}

// ------------------------------------------------------------------------------------------------ values told after a Set

void XAcceptanceDSPDevice::setAfterSet(XAfterSet rule)
{
    std::lock_guard<std::mutex> guard(stateLock);
    afterSet = std::move(rule);
}

// Called with stateLock held. The rule gets the previous value, or "0" if there was none, and the
// one set: if it holds "10" for a set "12", the table keeps "10" and the Set is still answered
// with Ok.
void XAcceptanceDSPDevice::xafterSetLocked(const std::string& target, const std::string& set)
{
    const std::string before = values.count(target) != 0 ? values[target] : "0";
    values[target] = afterSet.holds ? afterSet.holds(before, set) : set;
    if (!afterSet.tells)
        return;
    // Told once the answer, which follows at once, has gone.
    XTelling next { std::chrono::steady_clock::now() + std::chrono::milliseconds(afterSet.lateMs), target,
                    afterSet.tells(before, set), afterSet.toldIsHeld };
    {
        std::lock_guard<std::mutex> guard(tellLock);
        tellings.push_back(std::move(next));
    }
    tellWake.notify_all();
}

// A value is queued before the answer to its Set goes out, so a test that has the answer can wait
// here without missing it. Returns false if the time runs out first.
bool XAcceptanceDSPDevice::waitToldAll(int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(tellLock);
    return tellWake.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return tellings.empty() && !telling; });
}

void XAcceptanceDSPDevice::tellLoop()
{
    std::unique_lock<std::mutex> guard(tellLock);
    while (running.load())
    {
        if (tellings.empty())
        {
            tellWake.wait(guard, [this] { return !tellings.empty() || !running.load(); });
            continue;
        }
        const auto due = tellings.front().at;
        // A newly queued value wakes this wait but does not end it; only stop() does. Values go
        // out in the order they were queued, so a later one with a shorter delay waits behind the
        // front.
        if (tellWake.wait_until(guard, due, [this] { return !running.load(); }))
            break;
        if (std::chrono::steady_clock::now() < due)
            continue;
        const XTelling next = tellings.front();
        tellings.erase(tellings.begin());
        // Marks the value as under way: the queue may now be empty although nothing has been sent,
        // and waitToldAll() must not return in between.
        telling = true;
        // xafterSetLocked() takes tellLock while it holds stateLock. Keeping tellLock through
        // setValue(), which takes stateLock, would reverse that order and could lock both threads
        // for good.
        guard.unlock();
        if (next.held)
            setValue(next.target, next.value);
        const std::string bytes = XacceptanceEncode(frameOf("Update", { { next.target, next.value } }),
                                                    XAcceptanceKind::numeric);
        {
            std::lock_guard<std::mutex> connectionsGuard(connectionLock);
            for (auto& connection : connections)
                if (connection->channel == "update" && !connection->finished.load())
                    sendOn(connection.get(), bytes);
        }
        guard.lock();
        telling = false;
        // waitToldAll() waits on the same condition as this thread, so all waiters are woken.
        tellWake.notify_all();
    }
}

// ------------------------------------------------------------------------------------------------ few connections, slow reads

void XAcceptanceDSPDevice::limitConnections(int limit)
{
    connectionLimit = limit;
}

// Counts connections refused for the limit, not those reset because the device was away or
// restarted.
int XAcceptanceDSPDevice::resets() const
{
    std::lock_guard<std::mutex> guard(connectionLock);
    return refusedConnects;
}

std::vector<std::chrono::steady_clock::time_point> XAcceptanceDSPDevice::resetTimes() const
{
    std::lock_guard<std::mutex> guard(connectionLock);
    return refusedAt;
}

int XAcceptanceDSPDevice::mostConnections() const
{
    std::lock_guard<std::mutex> guard(connectionLock);
    return peakConnections;
}

int XAcceptanceDSPDevice::xservingLocked() const
{
    int serving = 0;
    for (const auto& connection : connections)
        serving += connection->finished.load() ? 0 : 1;
    return serving;
}

void XAcceptanceDSPDevice::setGetTime(int minMs, int maxMs)
{
    getMinMs = minMs;
    // A maximum below the minimum is raised to it: 50 and 20 give a steady 50 milliseconds. A
    // maximum of zero or less switches the delay off.
    getMaxMs = std::max(minMs, maxMs);
}

void XAcceptanceDSPDevice::xbusyWithGet()
{
    const int low = getMinMs.load(), high = getMaxMs.load();
    if (high <= 0)
        return;
    ++getsBusy;
    // The lock guards the draw, and the wait below gives it up, so Gets on several connections can
    // be busy at the same time.
    std::unique_lock<std::mutex> guard(holdLock);
    getDraw = getDraw * 1103515245u + 12345u;
    // The lowest 8 bits are dropped because they repeat quickly in this kind of generator. From 20
    // to 30 there are 11 values: the remainder is 0 to 10 and the delay 20 to 30, both ends
    // included.
    const int busy = low + (int) ((getDraw >> 8) % (unsigned) (high - low + 1));
    holdEnded.wait_for(guard, std::chrono::milliseconds(busy), [this] { return !running.load(); });
    --getsBusy;
}
