#pragma once
// The touch-panel main component in the test process, on a clean account (HOME a fresh folder,
// file logging on), its main loop run by pumping the message thread. The Kaltor and Brivanta
// servers open ports of the system's choice, so that tests can run side by side; heartbeats go to
// the test's own datagram socket. Peers speak the Kaltor wire format from the test's code.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <string>

#include "app/KaltorControlApplication.h"
#include "app/XPokana.h"
#include "core/XLogWriter.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "ids/XDeviceID.h"
#include "net/XBrivantaService.h"
#include "net/XKaltorService.h"
#include "proxy/XDSPProxyManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XKaltorWireFrames.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XScopedHome.h"

namespace pokana_test
{
/** Pumps the message thread until the condition holds or the limit runs out. */
inline bool pumpUntil(const std::function<bool()>& condition, int limitMilliseconds = 20000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) limitMilliseconds;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

/** The segments of a numeric or string reply frame, with its command word. */
struct XReply
{
    std::string word;
    XKaltorWireSegments segments;
    std::string raw;

    std::string value(const std::string& target) const
    {
        for (const auto& segment : segments)
            if (segment.first == target)
                return segment.second;
        return "<none>";
    }
    bool isError(int code) const { return word == "Error" && value("/Int/Error") == std::to_string(code); }
};

inline XReply readReply(const std::string& frame)
{
    XReply reply;
    reply.raw = frame;
    if (frame.size() < 3 || frame[0] != '\x1b' || frame.back() != '\r')
        return reply;
    const auto blank = frame.find(' ');
    reply.word = frame.substr(1, blank - 1);
    XsplitKaltorSegments(frame.substr(blank + 1, frame.size() - blank - 2), reply.segments);
    return reply;
}

/** One frame read up to its CR without running the message thread (the control connection
    answers on its own thread), each byte awaited for at most the time given. */
inline std::string readFrame(XLoopbackPeer& peer, int byteMilliseconds = 10000)
{
    std::string frame;
    while (frame.empty() || frame.back() != '\r')
    {
        const std::string got = peer.read(1, byteMilliseconds);
        if (got.empty())
            break;
        frame += got;
    }
    return frame;
}

class XPokanaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = std::make_unique<XScopedHome>();
        KaltorControlApplication::XprepareStartUp();
        XLogger::XresetForNewRun();
        XLogger::XsetLogToFile(true);
        // The licence taken on an earlier run: start-up goes on without the first-run About.
        XSystemSetting::C_Singleton.eulaVersion = 1;

        auto& kaltor = XKaltorService::C_Singleton;
        kaltor.controlServerPort = kaltor.updateServerPort = kaltor.groupServerPort = kaltor.udpServerPort = 0;
        kaltor.broadcastPort = heartbeats.port;
        auto& brivanta = XBrivantaService::C_Singleton;
        brivanta.deviceTCPPort = 0;
        for (auto& port : brivanta.serverUDPPorts)
            port = 0;
    }

    void TearDown() override
    {
        panel.reset();
        // As the application ends: no dialog or manager singleton is left to static destruction,
        // which runs after the framework's own statics are gone.
        KaltorControlApplication::XdeleteSingletons();
        XLogger::XsetLogToFile(false);
        home.reset();
    }

    juce::File appFolder() const { return juce::File(XSystemSetting::C_Singleton.applicationFolder); }

    /** Ends the panel, its singletons and their threads, and the log's writer thread: the ending of
        a test's own mounts, which no thread started among them may outlive. */
    void endPanelAndLog()
    {
        panel.reset();
        KaltorControlApplication::XdeleteSingletons();
        XLogWriter::XshutdownLog();
    }

    /** The panel through start-up and network start, waiting in its periodic state. */
    void startPanel()
    {
        panel = std::make_unique<XPokana>();
        panel->XstartMainLoop(XPokana::C_stateStartUp, 0);
        ASSERT_TRUE(pumpUntil([this] { return panel->XgetNextTimerState() == XPokana::C_statePeriodic; }));
        ASSERT_TRUE(panel->networkStarted);
        controlPort = XKaltorService::C_Singleton.XgetControlServerPort();
        ASSERT_GT(controlPort, 0);
    }

    /** The panel ended and started again over the same application folder, as the application
        runs after a restart: the start-up anew, then the panel. */
    void restartPanel()
    {
        panel.reset();
        KaltorControlApplication::XdeleteSingletons();
        KaltorControlApplication::XprepareStartUp();
        XSystemSetting::C_Singleton.eulaVersion = 1;
        startPanel();
    }

    /** One request on a control connection and its reply frame (the message thread is pumped
        meanwhile, as the running application's would be). */
    std::string exchange(XLoopbackPeer& peer, const std::string& request)
    {
        if (!peer.send(request))
            return {};
        std::string reply;
        pumpUntil([&] {
            reply += peer.read(1, 1);
            return !reply.empty() && reply.back() == '\r';
        }, 20000);
        return reply;
    }
    XReply request(XLoopbackPeer& peer, const std::string& frame) { return readReply(exchange(peer, frame)); }

    /** Heartbeats until one whose "/Sys/Status" satisfies the test; its status, or -1. */
    long long awaitHeartbeat(const std::function<bool(long long)>& wanted, int limitMilliseconds = 10000)
    {
        long long found = -1;
        pumpUntil([&] {
            std::string datagram;
            while (heartbeats.receive(datagram, 0))
            {
                const XReply beat = readReply(datagram);
                if (beat.word != "HeartBeat")
                    continue;
                const long long status = std::stoll("0" + beat.value("/Sys/Status"));
                if (wanted(status))
                {
                    found = status;
                    return true;
                }
            }
            return false;
        }, limitMilliseconds);
        return found;
    }

    /** The panel's settings and identity files, each written when missing, with their texts as
        they stand (empty when one could not be written). */
    struct XOwnFiles
    {
        juce::File settings, identity;
        juce::String settingsText, identityText;
    };
    XOwnFiles ownFiles() const
    {
        XOwnFiles own { appFolder().getChildFile("Settings.xml"), appFolder().getChildFile("SystemDevice.xml"), {}, {} };
        for (const auto& file : { own.settings, own.identity })
            if (!file.existsAsFile())
                file.replaceWithText("<" + file.getFileNameWithoutExtension() + " kept=\"1\"/>");
        own.settingsText = own.settings.loadFileAsString();
        own.identityText = own.identity.loadFileAsString();
        return own;
    }

    juce::StringArray logLines() const
    {
        juce::StringArray lines;
        XLogWriter::XflushLog();
        lines.addLines(appFolder().getChildFile(XLogger::C_logFileName).loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }
    int logCount(const juce::String& text) const
    {
        int n = 0;
        for (const auto& line : logLines())
            n += line.contains(text) ? 1 : 0;
        return n;
    }

    std::unique_ptr<XScopedHome> home;
    XDatagramPeer heartbeats;
    std::unique_ptr<XPokana> panel;
    int controlPort = 0;
};
} // namespace pokana_test
