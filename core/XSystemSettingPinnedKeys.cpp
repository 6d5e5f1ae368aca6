// The public keys pinned at first contact with devices whose HTTPS certificate no known authority
// signed: kept in the settings, saved with them, listed for the installer. Any thread.
#include "core/XSystemSetting.h"
#include "core/XLogger.h"

namespace
{
const char* const keyPrefix = "sha256//";
const int digestTextLength = 44; // base64 of 32 bytes

bool isHostKey(const juce::String& hostKey)
{
    return hostKey.isNotEmpty() && hostKey.containsChar(':')
           && !hostKey.containsAnyOf(" ;\t\r\n") && hostKey.fromLastOccurrenceOf(":", false, false).containsOnly("0123456789")
           && hostKey.fromLastOccurrenceOf(":", false, false).isNotEmpty();
}

bool isPinnedKey(const juce::String& key)
{
    return key.startsWith(keyPrefix) && key.length() == (int) strlen(keyPrefix) + digestTextLength
           && key.substring((int) strlen(keyPrefix))
                  .containsOnly("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");
}
} // namespace

juce::String XSystemSetting::XgetPinnedPublicKey(const juce::String& hostKey)
{
    auto& s = C_Singleton;
    const juce::ScopedLock guard(s.pinnedKeyLock);
    return s.pinnedPublicKeys.getValue(hostKey.toLowerCase(), {});
}

bool XSystemSetting::XaddPinnedPublicKey(const juce::String& hostKey, const juce::String& key)
{
    if (!isHostKey(hostKey) || !isPinnedKey(key))
    {
        XLogger::Xlog(XLOG_ERROR, "XSystemSetting::XaddPinnedPublicKey: malformed host or key for " + hostKey);
        return false;
    }
    auto& s = C_Singleton;
    {
        const juce::ScopedLock guard(s.pinnedKeyLock);
        const juce::String existing = s.pinnedPublicKeys.getValue(hostKey.toLowerCase(), {});
        if (existing == key)
            return true;
        if (existing.isNotEmpty())
        {
            XLogger::Xlog(XLOG_ERROR, "XSystemSetting::XaddPinnedPublicKey: another key is pinned for " + hostKey);
            return false;
        }
        s.pinnedPublicKeys.set(hostKey.toLowerCase(), key);
    }
    if (XsaveSystemXML())
        return true;
    XLogger::Xlog(XLOG_ERROR, "XSystemSetting::XaddPinnedPublicKey: the key of " + hostKey
                                  + " is pinned for this run only: the settings could not be saved");
    return false;
}

bool XSystemSetting::XremovePinnedPublicKey(const juce::String& hostKey)
{
    auto& s = C_Singleton;
    {
        const juce::ScopedLock guard(s.pinnedKeyLock);
        if (!s.pinnedPublicKeys.containsKey(hostKey.toLowerCase()))
            return false;
        s.pinnedPublicKeys.remove(juce::StringRef(hostKey.toLowerCase()));
    }
    if (XsaveSystemXML())
        return true;
    XLogger::Xlog(XLOG_ERROR, "XSystemSetting::XremovePinnedPublicKey: the key of " + hostKey
                                  + " is forgotten for this run only: the settings could not be saved");
    return false;
}

juce::StringPairArray XSystemSetting::XgetPinnedPublicKeys()
{
    auto& s = C_Singleton;
    const juce::ScopedLock guard(s.pinnedKeyLock);
    return s.pinnedPublicKeys;
}

juce::String XSystemSetting::XpinnedPublicKeysText()
{
    const juce::StringPairArray keys = XgetPinnedPublicKeys();
    juce::StringArray entries;
    for (int i = 0; i < keys.size(); ++i)
        entries.add(keys.getAllKeys()[i] + " " + keys.getAllValues()[i]);
    return entries.joinIntoString(";");
}

void XSystemSetting::XloadPinnedPublicKeysText(const juce::String& text)
{
    juce::StringPairArray keys;
    juce::StringArray entries;
    entries.addTokens(text, ";", "");
    for (const auto& entry : entries)
    {
        const juce::String hostKey = entry.trim().upToFirstOccurrenceOf(" ", false, false).toLowerCase();
        const juce::String key = entry.trim().fromFirstOccurrenceOf(" ", false, false).trim();
        if (isHostKey(hostKey) && isPinnedKey(key))
            keys.set(hostKey, key);
    }
    auto& s = C_Singleton;
    const juce::ScopedLock guard(s.pinnedKeyLock);
    s.pinnedPublicKeys = keys;
}
