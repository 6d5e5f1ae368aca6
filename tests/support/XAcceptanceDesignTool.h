#pragma once
// The design tool as the panel meets it on the network, written on the acceptance codec alone:
// hears the heartbeats broadcast on UDP 19153, connects to the control port, asks for device
// information and texts, moves files in 64 KiB chunks (upload, information, download, deletion),
// names the panel and runs the design. Owned by one test; its calls block on the calling thread,
// and one thread of its own receives the heartbeats.

#include "tests/support/XAcceptanceWire.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

/** One datagram heard, with when it arrived. */
struct XAcceptanceHeard
{
    std::chrono::steady_clock::time_point at;
    XAcceptanceFrame frame;
};

class XAcceptanceDesignTool
{
public:
    /** Works inside the network namespace of the process namespacePid (the panel's; 0: own). */
    explicit XAcceptanceDesignTool(int namespacePid);
    ~XAcceptanceDesignTool();

    /** Starts hearing heartbeats on UDP port 19153 (shared with the panel's own socket there). */
    bool listenForHeartbeats(int port = 19153);
    /** Every heartbeat heard so far, in arrival order. */
    std::vector<XAcceptanceHeard> heartbeats();

    /** Connects to the panel's control port. */
    bool connect(const std::string& address, int port = 19150, int timeoutMs = 30000);

    /** Sends the request and reads its answer into lastReply; false when none came. */
    bool request(const XAcceptanceFrame& frame, int timeoutMs = 20000);

    /** Uploads the bytes to the path in chunks of chunkBytes; stops after stopAfter chunks when it
        is not negative (a transfer broken off). True when every chunk sent was answered "Ok". */
    bool upload(const std::string& path, const std::string& bytes, size_t chunkBytes = 65536, int stopAfter = -1);
    /** GetFileInfo: size and hash segments of an "Ok" answer; false when the answer is not "Ok". */
    bool fileInfo(const std::string& path, std::string& size, std::string& hash);
    /** DownloadFile of the whole file in chunks; total is the size the request names. */
    bool download(const std::string& path, uint64_t total, std::string& bytes, size_t chunkBytes = 65536);
    /** DeleteFile; true on "Ok". */
    bool deleteFile(const std::string& path);
    /** SetStr "/Dev/Name". */
    bool setName(const std::string& name);
    /** Run "/Dev/NetlistRun". */
    bool runDesign();

    /** The whole panel upload as the design tool does it: the design file, the deletion of the
        generic-protocol file, the name and Run. */
    bool putDesign(const std::string& designXML, const std::string& name);

    /** The answer to the last request. */
    XAcceptanceFrame lastReply;
    /** The "/Int/Error" code of the last reply, -1 when it had none. */
    int lastErrorCode() const;

    XAcceptanceClient client;

    static const std::string C_designPath;
    static const std::string C_genericProtocolPath;

private:
    void hear(int socket);

    const int namespacePid;
    std::atomic<bool> stopping { false };
    std::thread hearing;
    std::mutex heardLock; // guards heard
    std::vector<XAcceptanceHeard> heard;
};
