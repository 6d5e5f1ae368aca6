#pragma once
// An HTTPS server on loopback for the HTTP client tests: the Python peer of
// tests/fixtures/http/https_peer.py, started by the test on a certificate that openssl makes for
// it, and ended (by its process ID) when the test is done. Every wait is bounded.

#include <juce_core/juce_core.h>
#include <csignal>
#include <memory>

#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XTestTools.h"
#include "tests/support/XTestPaths.h"

class XHTTPSTestPeer
{
public:
    XHTTPSTestPeer() = default;
    ~XHTTPSTestPeer() { stop(); }

    /** A self-signed certificate ("name.pem") and its private key ("name.key") in the folder, made
        by openssl with a new EC key, for the subjectAltName given (e.g. "IP:127.0.0.1"). */
    static bool makeCertificate(const juce::File& folder, const juce::String& name, const juce::String& altName)
    {
        juce::String output;
        const bool ok = XrunTestTool({ "openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                       "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                                       "/CN=dozad-test-device", "-addext", "subjectAltName=" + altName, "-keyout",
                                       folder.getChildFile(name + ".key").getFullPathName(), "-out",
                                       folder.getChildFile(name + ".pem").getFullPathName() },
                                     folder, output);
        return ok && folder.getChildFile(name + ".pem").existsAsFile();
    }

    /** The pin of a certificate's public key as openssl computes it: "sha256//" and the base64
        SHA-256 of the DER public key. */
    static juce::String publicKeyPin(const juce::File& certificate)
    {
        const juce::String pipeline = "openssl x509 -in '" + certificate.getFullPathName()
                                      + "' -pubkey -noout | openssl pkey -pubin -outform der"
                                        " | openssl dgst -sha256 -binary | openssl base64 -A";
        juce::String digest;
        const bool ok = XrunTestTool({ "sh", "-c", pipeline }, certificate.getParentDirectory(), digest);
        return ok && digest.trim().isNotEmpty() ? "sha256//" + digest.trim() : juce::String();
    }

    /** Starts the peer on the certificate "name.pem" of the folder (port 0: any free port) and
        waits (60 s at most) until it listens. */
    bool start(const juce::File& folder, const juce::String& name, int wantedPort = 0)
    {
        return startScript(folder, name, "http/https_peer.py", { "--port", juce::String(wantedPort) });
    }

    /** Starts a peer script of the fixtures (its path below them) on the certificate "name.pem"
        of the folder, with the script's own arguments, listening on the address peerHost, and
        waits (60 s at most) until it has written its port. */
    bool startScript(const juce::File& folder, const juce::String& name, const juce::String& scriptPath,
                     const juce::StringArray& arguments, const juce::String& peerHost = "127.0.0.1")
    {
        stop();
        const juce::File portFile = folder.getChildFile("peer-port.txt");
        portFile.deleteFile();
        const juce::File script = juce::File(DZ_TEST_FIXTURES).getChildFile(scriptPath);
        juce::StringArray command { XtestPythonInterpreter(), script.getFullPathName(), "--cert",
                                    folder.getChildFile(name + ".pem").getFullPathName(), "--key",
                                    folder.getChildFile(name + ".key").getFullPathName(), "--port-file",
                                    portFile.getFullPathName() };
        command.addArray(arguments);
        process = std::make_unique<juce::ChildProcess>();
        if (!process->start(command, 0))
            return false;
        const bool listening = XwaitUntil([&] { return portFile.existsAsFile() || !process->isRunning(); }, 60000)
                               && portFile.existsAsFile();
        port = listening ? portFile.loadFileAsString().trim().getIntValue() : 0;
        host = peerHost;
        return port > 0;
    }

    /** Ends the peer's process (the one this object started) and waits for it. */
    void stop()
    {
        if (process == nullptr)
            return;
        process->kill();
        process->waitForProcessToFinish(10000);
        process.reset();
    }

    juce::String url(const juce::String& path) const { return "https://" + host + ":" + juce::String(port) + path; }
    juce::String hostKey() const { return host + ":" + juce::String(port); }

    int port = 0;
    juce::String host { "127.0.0.1" };

private:
    std::unique_ptr<juce::ChildProcess> process;
};

/** Ignores broken pipes while it lives, as the application does from its start: a TLS write to a
    peer that has gone must fail the transfer, not end the process. */
class XIgnoredBrokenPipe
{
public:
    XIgnoredBrokenPipe() : previous(std::signal(SIGPIPE, SIG_IGN)) {}
    ~XIgnoredBrokenPipe() { std::signal(SIGPIPE, previous); }

private:
    void (*previous)(int);
};
