// The public keys pinned at first contact with HTTPS devices: kept per "host:port", never replaced
// by another key, forgotten only on request, saved in "Settings.xml" and read back from it, and
// pinned from several threads at once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
const juce::String keyA = "sha256//" + juce::String::repeatedString("A", 43) + "=";
const juce::String keyB = "sha256//" + juce::String::repeatedString("b", 41) + "+/=";

class XSystemSettingPinnedKeysTest : public ::testing::Test
{
protected:
    void SetUp() override { XresetSettingsForTest(); }
    void TearDown() override { XresetSettingsForTest(); }

    XTestAppFolder folder;
};
} // namespace

TEST_F(XSystemSettingPinnedKeysTest, AKeyIsPinnedOnceAndForgottenOnlyOnRequest)
{
    EXPECT_TRUE(XSystemSetting::XgetPinnedPublicKey("192.168.5.20:443").isEmpty());
    EXPECT_TRUE(XSystemSetting::XaddPinnedPublicKey("192.168.5.20:443", keyA));
    EXPECT_TRUE(XSystemSetting::XaddPinnedPublicKey("192.168.5.20:443", keyA)); // the same key again
    EXPECT_FALSE(XSystemSetting::XaddPinnedPublicKey("192.168.5.20:443", keyB)); // never replaced
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKey("192.168.5.20:443"), keyA);
    EXPECT_TRUE(XSystemSetting::XgetPinnedPublicKey("192.168.5.20:8443").isEmpty());

    // Host names are kept in lower case.
    EXPECT_TRUE(XSystemSetting::XaddPinnedPublicKey("Amp-Hall.Local:443", keyB));
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKey("amp-hall.local:443"), keyB);
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKeys().size(), 2);

    EXPECT_TRUE(XSystemSetting::XremovePinnedPublicKey("192.168.5.20:443"));
    EXPECT_FALSE(XSystemSetting::XremovePinnedPublicKey("192.168.5.20:443"));
    EXPECT_TRUE(XSystemSetting::XaddPinnedPublicKey("192.168.5.20:443", keyB));
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKey("192.168.5.20:443"), keyB);
}

TEST_F(XSystemSettingPinnedKeysTest, MalformedHostsAndKeysAreRefused)
{
    const std::pair<const char*, juce::String> cases[] = {
        { "", keyA },
        { "192.168.5.20", keyA },          // no port
        { "192.168.5.20:https", keyA },    // port not a number
        { "192.168.5.20:443;x", keyA },    // the attribute's separator
        { "192.168.5.20 :443", keyA },
        { "192.168.5.20:443", "" },
        { "192.168.5.20:443", "sha1//" + juce::String::repeatedString("A", 28) },
        { "192.168.5.20:443", keyA.dropLastCharacters(1) },
        { "192.168.5.20:443", keyA.replace("A", ";") },
    };
    for (const auto& c : cases)
        EXPECT_FALSE(XSystemSetting::XaddPinnedPublicKey(c.first, c.second)) << c.first << " " << c.second;
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKeys().size(), 0);
    EXPECT_FALSE(folder.file("Settings.xml").exists());
}

TEST_F(XSystemSettingPinnedKeysTest, PinnedKeysAreSavedAndReadBack)
{
    ASSERT_TRUE(XSystemSetting::XaddPinnedPublicKey("192.168.5.20:443", keyA));
    ASSERT_TRUE(XSystemSetting::XaddPinnedPublicKey("[fe80::1]:443", keyB));

    // Pinning saved the file; its attribute lists both.
    const auto root = XXMLUtility::XparseXMLFile(folder.file("Settings.xml"));
    ASSERT_NE(root, nullptr);
    auto* settings = root->getChildByName("SYSTEM_SETTINGS");
    ASSERT_NE(settings, nullptr);
    juce::StringArray entries;
    entries.addTokens(settings->getStringAttribute("PINNED_PUBLIC_KEYS"), ";", "");
    entries.sort(false);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], "192.168.5.20:443 " + keyA);
    EXPECT_EQ(entries[1], "[fe80::1]:443 " + keyB);

    // A fresh start reads them back; malformed entries of a hand-edited file are skipped.
    XresetSettingsForTest();
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKeys().size(), 0);
    settings->setAttribute("PINNED_PUBLIC_KEYS", settings->getStringAttribute("PINNED_PUBLIC_KEYS")
                                                     + ";broken;10.0.0.9:443 sha256//short; ;10.0.0.8 " + keyA);
    XSystemSetting::XloadSystemSettingXMLAttribute(settings);
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKey("192.168.5.20:443"), keyA);
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKey("[fe80::1]:443"), keyB);
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKeys().size(), 2);

    // A file without the attribute has no pinned keys.
    settings->removeAttribute("PINNED_PUBLIC_KEYS");
    XSystemSetting::XloadSystemSettingXMLAttribute(settings);
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKeys().size(), 0);
}

TEST_F(XSystemSettingPinnedKeysTest, ThreadsPinAtOnce)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 10; ++i)
            {
                const juce::String host = "10.0." + juce::String(t) + "." + juce::String(i) + ":443";
                XSystemSetting::XaddPinnedPublicKey(host, (t + i) % 2 == 0 ? keyA : keyB);
                XSystemSetting::XgetPinnedPublicKey(host);
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(XSystemSetting::XgetPinnedPublicKeys().size(), 80);

    // The last save holds them all.
    const auto root = XXMLUtility::XparseXMLFile(folder.file("Settings.xml"));
    ASSERT_NE(root, nullptr);
    juce::StringArray entries;
    entries.addTokens(root->getChildByName("SYSTEM_SETTINGS")->getStringAttribute("PINNED_PUBLIC_KEYS"), ";", "");
    EXPECT_EQ(entries.size(), 80);
    EXPECT_FALSE(folder.file("temp_Settings.xml").exists());
}
