#pragma once
// A site master's web server for the tests: php's built-in server on 127.0.0.1 (or on every address,
// [::]) with several workers running the server scripts of a web root exactly as pushed (its
// sessions kept in a folder of the test), and a small HTTP/1.0 client that keeps the cookies
// the scripts set and may send from another loopback address (127.0.0.2 and on, or an IPv6 address
// that the test's network routes to loopback), which the scripts see as another visitor.

#include <juce_core/juce_core.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/support/XLoopbackListener.h"

struct XHTTPReply
{
    int status = 0;
    juce::String head, body;

    /** The value of the first header line of that name, empty when there is none. */
    juce::String header(const juce::String& name) const
    {
        for (const auto& line : juce::StringArray::fromLines(head))
            if (line.upToFirstOccurrenceOf(":", false, false).trim().equalsIgnoreCase(name))
                return line.fromFirstOccurrenceOf(":", false, false).trim();
        return {};
    }
    juce::var json() const { return juce::JSON::parse(body); }
};

class XSiteScriptServer
{
public:
    ~XSiteScriptServer() { stop(); }

    /** Starts php with C_workers workers, as a site master serves several visitors at once, on a
        free port of host for the web root; true once it answers. Host is 127.0.0.1 or "::", every
        address, where IPv4 visitors reach the scripts as ::ffff:a.b.c.d. */
    bool start(const juce::File& root, const juce::File& sessions, const std::string& host = "127.0.0.1")
    {
        if (!sessions.createDirectory())
            return false;
        const std::string listened = host.find(':') == std::string::npos ? host : "[" + host + "]";
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            port = XLoopbackListener::refusedPort();
            // php logs to the error output, which is dropped, unless told of a file.
            const std::string logged = log == juce::File() ? "" : log.getFullPathName().toStdString();
            if (!spawn({ "env", "PHP_CLI_SERVER_WORKERS=" + std::to_string(C_workers), "php", "-d",
                         "session.save_path=" + sessions.getFullPathName().toStdString(), "-d", "display_errors=stderr",
                         "-d", "error_log=" + logged, "-S", listened + ":" + std::to_string(port), "-t",
                         root.getFullPathName().toStdString() }))
                return false;
            for (int i = 0; i < 200 && running(); ++i)
            {
                juce::StreamingSocket probe;
                if (probe.connect("127.0.0.1", port, 100))
                    return true;
                juce::Thread::sleep(25);
            }
            stop();
        }
        return false;
    }

    /** Ends php and its workers: they share a process group of their own, which is killed whole
        (a worker outlives its server otherwise). */
    void stop()
    {
        if (group <= 0)
            return;
        ::kill(-group, SIGKILL);
        if (!reaped)
            ::waitpid(group, nullptr, 0);
        group = -1;
    }

    /** The answers the server gave, as its own record lists them ("401 POST /cgi/XLogin.php"), in
        the order they were logged; empty unless record was set before start. */
    juce::StringArray answers() const
    {
        juce::StringArray given;
        for (const auto& line : juce::StringArray::fromLines(record.loadFileAsString()))
        {
            // "[pid] [date] address:port [401]: POST /path"
            const juce::String rest = line.fromFirstOccurrenceOf("]: ", false, false);
            const juce::String status = line.upToFirstOccurrenceOf("]: ", false, false).fromLastOccurrenceOf("[", false, false);
            if (rest.isNotEmpty() && status.length() == 3 && status.containsOnly("0123456789"))
                given.add(status + " " + rest.upToFirstOccurrenceOf(" - ", false, false));
        }
        return given;
    }

    static constexpr int C_workers = 4;
    int port = 0;
    /** Where the scripts' log goes, when set before start; without it the log is dropped. */
    juce::File log;
    /** Where the server's record of each request and its answer goes, when set before start;
        without it the record is dropped. */
    juce::File record;

private:
    /** Runs the command (looked up on the path) in a process group of its own, its output dropped,
        its error output (php's record of requests) into record when set. */
    bool spawn(const std::vector<std::string>& command)
    {
        std::vector<char*> arguments;
        for (const auto& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_t actions;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string errors = record == juce::File() ? "/dev/null" : record.getFullPathName().toStdString();
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        pid_t pid = -1;
        const bool spawned = ::posix_spawnp(&pid, arguments[0], &actions, &attributes, arguments.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        group = spawned ? pid : -1;
        reaped = false;
        return spawned;
    }

    /** Whether the server process still runs (it is reaped once it has ended). */
    bool running()
    {
        if (group <= 0 || reaped)
            return false;
        reaped = ::waitpid(group, nullptr, WNOHANG) != 0;
        return !reaped;
    }

    /** The server's process ID, which is also its group's; -1 without one. */
    pid_t group = -1;
    bool reaped = false;
};

class XHTTPTestClient
{
public:
    /** A client of the server on 127.0.0.1:serverPort, sending from the loopback address source; of
        the server on [::1]:serverPort when source is an IPv6 address, which may be any address of a
        prefix that the test's network routes to loopback. */
    explicit XHTTPTestClient(int serverPort, juce::String source = "127.0.0.1") : port(serverPort), from(std::move(source)) {}

    XHTTPReply get(const juce::String& path) { return send("GET", path, {}); }

    /** A form post of the fields (name, value), each URL-encoded. */
    XHTTPReply post(const juce::String& path, const std::vector<std::pair<juce::String, juce::String>>& fields)
    {
        juce::StringArray parts;
        for (const auto& [name, value] : fields)
            parts.add(juce::URL::addEscapeChars(name, true) + "=" + juce::URL::addEscapeChars(value, true));
        return send("POST", path, parts.joinIntoString("&"));
    }

    /** The cookies the replies set, as sent back ("NAME=value; NAME2=value2"): a later one of the
        same name in its place, one set to expire at once dropped. */
    juce::String cookie;
    /** Header lines sent with every request besides the client's own (as "Origin: ..."). */
    juce::StringArray extraHeaders;

private:
    /** A socket bound to the client's address and connected to the server; -1 on failure. An IPv6
        address need not be one of an interface (free bind): a route of its prefix to loopback
        brings the server's answers back to it. */
    int connectFromSource() const
    {
        const bool six = from.containsChar(':');
        sockaddr_in local4 {}, server4 {};
        sockaddr_in6 local6 {}, server6 {};
        local4.sin_family = server4.sin_family = AF_INET;
        server4.sin_port = server6.sin6_port = htons((uint16_t) port);
        server4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        local6.sin6_family = server6.sin6_family = AF_INET6;
        server6.sin6_addr = in6addr_loopback;
        auto* local = six ? reinterpret_cast<sockaddr*>(&local6) : reinterpret_cast<sockaddr*>(&local4);
        auto* server = six ? reinterpret_cast<sockaddr*>(&server6) : reinterpret_cast<sockaddr*>(&server4);
        void* address = six ? static_cast<void*>(&local6.sin6_addr) : static_cast<void*>(&local4.sin_addr);
        const socklen_t size = six ? sizeof(local6) : sizeof(local4);
        const int on = 1;
        const int handle = ::socket(six ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        if (handle < 0 || (six && ::setsockopt(handle, IPPROTO_IPV6, IPV6_FREEBIND, &on, sizeof(on)) != 0)
            || ::inet_pton(six ? AF_INET6 : AF_INET, from.toRawUTF8(), address) != 1
            || ::bind(handle, local, size) != 0 || ::connect(handle, server, size) != 0)
        {
            if (handle >= 0)
                ::close(handle);
            return -1;
        }
        return handle;
    }

    XHTTPReply send(const juce::String& method, const juce::String& path, const juce::String& form)
    {
        XHTTPReply reply;
        const int socket = connectFromSource();
        if (socket < 0)
            return reply;
        const juce::String host = from.containsChar(':') ? "[::1]" : "127.0.0.1";
        juce::String request = method + " " + path + " HTTP/1.0\r\nHost: " + host + ":" + juce::String(port)
                               + "\r\nConnection: close\r\n";
        if (cookie.isNotEmpty())
            request << "Cookie: " << cookie << "\r\n";
        for (const auto& line : extraHeaders)
            request << line << "\r\n";
        if (method == "POST")
            request << "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                    << (int) form.getNumBytesAsUTF8() << "\r\n";
        request << "\r\n" << form;
        const size_t length = request.getNumBytesAsUTF8();
        if (::send(socket, request.toRawUTF8(), length, MSG_NOSIGNAL) != (ssize_t) length)
        {
            ::close(socket);
            return reply;
        }
        juce::MemoryOutputStream received;
        char buffer[4096];
        // Up to 15 s for the whole answer: a script waits at most about a second for a device.
        for (int waited = 0; waited < 15000;)
        {
            pollfd ready { socket, POLLIN, 0 };
            const int events = ::poll(&ready, 1, 100);
            if (events < 0)
                break;
            if (events == 0)
            {
                waited += 100;
                continue;
            }
            const ssize_t n = ::recv(socket, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            received.write(buffer, (size_t) n);
        }
        ::close(socket);
        const juce::String text = received.toUTF8();
        reply.head = text.upToFirstOccurrenceOf("\r\n\r\n", false, false);
        reply.body = text.fromFirstOccurrenceOf("\r\n\r\n", false, false);
        reply.status = reply.head.fromFirstOccurrenceOf(" ", false, false).getIntValue();
        // The last cookie of a name counts: a login sets the session's new ID after its first one.
        for (const auto& line : juce::StringArray::fromLines(reply.head))
            if (line.startsWithIgnoreCase("Set-Cookie:"))
                keep(line.fromFirstOccurrenceOf(":", false, false).trim());
        return reply;
    }

    /** Puts the cookie of a Set-Cookie line ("NAME=value; attributes") in place of the one of its
        name; one set to expire at once (as a logout ends a session) drops that one. */
    void keep(const juce::String& set)
    {
        const juce::String name = set.upToFirstOccurrenceOf("=", true, false);
        juce::StringArray kept;
        kept.addTokens(cookie, ";", "");
        kept.trim();
        kept.removeEmptyStrings();
        for (int i = kept.size(); --i >= 0;)
            if (kept[i].startsWith(name))
                kept.remove(i);
        if (!set.containsIgnoreCase("; Max-Age=0"))
            kept.add(set.upToFirstOccurrenceOf(";", false, false));
        cookie = kept.joinIntoString("; ");
    }

    int port;
    juce::String from;
};
