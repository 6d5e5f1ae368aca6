/*
 * Drives the panel's control port one request at a time and collects heartbeats on the side. The
 * file, name and run calls go through request(), which replaces lastReply, and succeed only when
 * the answer's word is "Ok". A caller therefore connects first and reads lastReply or
 * lastErrorCode() before sending anything else. Heartbeats take a separate path: a background
 * thread decodes datagrams into a list guarded by heardLock, which heartbeats() copies out.
 */
#include "tests/support/XAcceptanceDesignTool.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

const std::string XAcceptanceDesignTool::C_designPath = "/./ControlPanelConfig.xml";
const std::string XAcceptanceDesignTool::C_genericProtocolPath = "/./ConfigXML/CustomGenericProtocolConf.xml";

XAcceptanceDesignTool::XAcceptanceDesignTool(int pid) : namespacePid(pid) {}

XAcceptanceDesignTool::~XAcceptanceDesignTool()
{
    // Set before the join, since hear() leaves its loop only on this flag; its 50 ms poll bounds
    // how long an idle thread takes to notice.
    stopping = true;
    if (hearing.joinable())
        hearing.join();
}

// Call at most once per object: assigning over a thread that is still joinable terminates the
// process.
bool XAcceptanceDesignTool::listenForHeartbeats(int port)
{
    const int socket = XacceptanceSocketIn(namespacePid, SOCK_DGRAM);
    if (socket < 0)
        return false;
    // Both options precede bind(), because address reuse has to be in place when the port is
    // claimed.
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t) port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(socket);
        return false;
    }
    // From here the thread owns the socket and closes it when its loop ends.
    hearing = std::thread([this, socket] { hear(socket); });
    return true;
}

void XAcceptanceDesignTool::hear(int socket)
{
    char buffer[65536];
    while (!stopping)
    {
        pollfd entry { socket, POLLIN, 0 };
        if (::poll(&entry, 1, 50) <= 0)
            continue;
        const auto n = ::recv(socket, buffer, sizeof(buffer), 0);
        if (n <= 0)
            continue;
        XAcceptanceFrame frame;
        if (!XacceptanceDecode(std::string(buffer, (size_t) n), frame) || frame.word != "HeartBeat")
            continue;
        std::lock_guard<std::mutex> guard(heardLock);
        heard.push_back({ std::chrono::steady_clock::now(), std::move(frame) });
    }
    ::close(socket);
}

std::vector<XAcceptanceHeard> XAcceptanceDesignTool::heartbeats()
{
    std::lock_guard<std::mutex> guard(heardLock);
    return heard;
}

bool XAcceptanceDesignTool::connect(const std::string& address, int port, int timeoutMs)
{
    return client.connect(address, port, namespacePid, timeoutMs);
}

bool XAcceptanceDesignTool::request(const XAcceptanceFrame& frame, int timeoutMs)
{
    // Cleared first so that the previous request's answer is not taken for this one's.
    lastReply = {};
    return client.request(frame, lastReply, timeoutMs);
}

int XAcceptanceDesignTool::lastErrorCode() const
{
    return lastReply.has("/Int/Error") ? std::atoi(lastReply.valueOf("/Int/Error").c_str()) : -1;
}

bool XAcceptanceDesignTool::upload(const std::string& path, const std::string& bytes, size_t chunkBytes, int stopAfter)
{
    size_t start = 0;
    int sent = 0;
    // The body runs once even for empty bytes, so an empty file is still announced with the range
    // 0 to 0. chunkBytes must be above 0, or start would never advance.
    do
    {
        // With 150000 bytes in default chunks, a stopAfter of 2 sends 0 to 65536 and 65536 to
        // 131072, then returns true with the last 18928 bytes unsent.
        if (stopAfter >= 0 && sent == stopAfter)
            return true;
        const size_t end = std::min(bytes.size(), start + chunkBytes);
        if (!request({ "UploadFile", 0, { { XacceptanceFileTarget(path, start, end, bytes.size()), bytes.substr(start, end - start) } } })
            || lastReply.word != "Ok")
            return false;
        start = end;
        ++sent;
    } while (start < bytes.size());
    return true;
}

bool XAcceptanceDesignTool::fileInfo(const std::string& path, std::string& size, std::string& hash)
{
    if (!request({ "GetFileInfo", 0, { { path, "" } } }) || lastReply.word != "Ok")
        return false;
    size = lastReply.valueOf("/CPU/File/Info/size");
    hash = lastReply.valueOf("/CPU/File/Info/hash");
    return true;
}

bool XAcceptanceDesignTool::download(const std::string& path, uint64_t total, std::string& bytes, size_t chunkBytes)
{
    // On failure, bytes keeps the chunks fetched before it. start advances by the range requested,
    // not by the length received.
    bytes.clear();
    uint64_t start = 0;
    do
    {
        const uint64_t end = std::min<uint64_t>(total, start + chunkBytes);
        if (!request({ "DownloadFile", 0, { { XacceptanceFileTarget(path, start, end, total), "" } } })
            || lastReply.word != "Ok" || lastReply.segments.empty())
            return false;
        bytes += lastReply.segments[0].second;
        start = end;
    } while (start < total);
    return true;
}

bool XAcceptanceDesignTool::deleteFile(const std::string& path)
{
    return request({ "DeleteFile", 0, { { path, "" } } }) && lastReply.word == "Ok";
}

bool XAcceptanceDesignTool::setName(const std::string& name)
{
    return request({ "SetStr", 0, { { "/Dev/Name", name } } }) && lastReply.word == "Ok";
}

bool XAcceptanceDesignTool::runDesign()
{
    return request({ "Run", 0, { { "/Dev/NetlistRun", "" } } }) && lastReply.word == "Ok";
}

// The chain stops at the first step that fails, leaving that step's answer in lastReply, so Run is
// sent only after the other steps succeeded.
bool XAcceptanceDesignTool::putDesign(const std::string& designXML, const std::string& name)
{
    // The design uses no generic protocols: their file goes, and a panel without one answers "Ok".
    return upload(C_designPath, designXML) && deleteFile(C_genericProtocolPath) && setName(name) && runDesign();
}
