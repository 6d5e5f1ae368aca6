#pragma once
// A Dalmirante device for the tests: the Python peer of tests/fixtures/http/dalmirante_peer.py on
// port 443 of an address of 127.27.0.0/16 chosen for the test (tests run side by side), with a
// certificate openssl makes for it (its key pinned at first contact), its requests read back from
// the peer's log and its replies set through files of the state folder.

#include <gtest/gtest.h>

#include <random>

#include "ids/XDalmiranteDeviceID.h"
#include "net/XDalmiranteService.h"
#include "core/XSystemSetting.h"
#include "tests/support/XHTTPSTestPeer.h"
#include "tests/support/XTestLogCapture.h"

// One Dalmirante device on port 443 of an address of 127.27.0.0/16 chosen for the test (tests run
// side by side), its key pinned at first contact, its requests read back from the peer's log.
// Started by XstartDevice (started tells), ended by XstopDevice.
class XDalmiranteTestDevice
{
protected:
    void XstartDevice()
    {
        XSystemSetting::XloadPinnedPublicKeysText({});
        XSystemSetting::XsetDalmiranteLogonData({});
        std::random_device seed;
        std::mt19937 random(seed());
        for (int attempt = 0; attempt < 8 && !started; ++attempt)
        {
            host = "127.27." + juce::String((int) (random() % 250) + 1) + "." + juce::String((int) (random() % 250) + 1);
            ASSERT_TRUE(XHTTPSTestPeer::makeCertificate(folder(), "device", "IP:" + host));
            started = startPeer(0);
        }
        ASSERT_TRUE(started) << "no loopback address with a free port 443";
        device.ipText = host;
        device.deviceID = 0x001dc1000000ull + (random() & 0xffffff);
    }
    void XstopDevice()
    {
        XDalmiranteService::XdisconnectRemoteDevice(&device);
        peer.stop();
        XSystemSetting::XloadPinnedPublicKeysText({});
    }

    bool startPeer(int refusedLogons, const juce::String& logon = XSystemSetting::C_defaultDalmiranteLogonData)
    {
        folder().getChildFile("requests.jsonl").deleteFile();
        return peer.startScript(folder(), "device", "http/dalmirante_peer.py",
                                { "--host", host, "--port", "443", "--state", folder().getFullPathName(), "--logon",
                                  logon, "--refuse-logons",
                                  juce::String(refusedLogons) },
                                host);
    }

    juce::File folder() const { return juce::File(XSystemSetting::C_Singleton.applicationFolder); }

    /** The requests the device received, in order. */
    juce::Array<juce::var> requests() const
    {
        juce::StringArray lines;
        lines.addLines(folder().getChildFile("requests.jsonl").loadFileAsString());
        lines.removeEmptyStrings();
        juce::Array<juce::var> result;
        for (const auto& line : lines)
            result.add(juce::JSON::parse(line));
        return result;
    }
    int countRequests(const juce::String& method, const juce::String& path) const
    {
        int n = 0;
        for (const auto& request : requests())
            n += request["method"].toString() == method && request["path"].toString() == path ? 1 : 0;
        return n;
    }
    /** A reply of the device, given as the text of a file of its state folder. */
    void setReply(const juce::String& fileName, const juce::String& text) const
    {
        folder().getChildFile(fileName).replaceWithText(text);
    }
    void writeEvents(const juce::StringArray& pieces) const
    {
        juce::Array<juce::var> list;
        for (const auto& piece : pieces)
            list.add(piece);
        folder().getChildFile("sse.json").replaceWithText(juce::JSON::toString(juce::var(list)));
    }

    XTestLogCapture log;
    XHTTPSTestPeer peer;
    XIgnoredBrokenPipe brokenPipe;
    juce::String host;
    bool started = false;
    XDalmiranteDeviceID device;
};

// A test of its own with the device.
class XDalmiranteDeviceTest : public ::testing::Test, protected XDalmiranteTestDevice
{
protected:
    void SetUp() override { XstartDevice(); }
    void TearDown() override { XstopDevice(); }
};
