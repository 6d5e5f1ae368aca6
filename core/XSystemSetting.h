#pragma once
// Process-wide settings and shared run-time state: one static object, C_Singleton, with public
// fields. Users test C_classInitialized, call XsingletonInitialization() when it is false, then read
// or assign fields directly; the saved settings reach "Settings.xml" through XsaveSystemXML().
// Saved settings are assigned and saved on the message thread only; other threads only read. The
// pinned public keys are the exception: any thread pins and saves them through their operations.

#include <juce_core/juce_core.h>
#include <memory>

class XDeviceID;
class XLookAndFeel;
class PokanaLookAndFeel;
class PokanaSmallLabelLookAndFeel;
class PokanaMediumLabelLookAndFeel;
class PokanaLargeLabelLookAndFeel;

class XSystemSetting
{
public:
    XSystemSetting();
    ~XSystemSetting();

    static constexpr int C_languageCount = 7;
    static constexpr int C_regionCount = 8;

    // ---------------------------------------------------------------- fields, in declaration order
    /** The application's own identity as a network device (a Kaltor record), owned here (shared
        only so that the settings need not know the record's class). */
    std::shared_ptr<XDeviceID> systemDevice;
    /** Guards the fields of the own identity record: remote commands change its name, addresses
        and status flags on connection threads while the Kaltor service's threads read them for
        the heartbeat, the device information and the identity file. Taken only around reads and
        writes of the fields, never while calling out or sending. */
    juce::CriticalSection systemDeviceLock;
    bool runtimeMode = false;
    bool superUser = false;
    bool supportMode = false;
    bool networkStarted = false;
    bool displayStartup = false;
    bool skipDante = false;
    bool logToFile = false;
    bool logDSPDebug = false;
    bool nativeControlStringMenu = false;
    int32_t language = 0;
    int32_t region = 0;
    juce::String applicationFolder;
    juce::String fileTransferFolder;
    juce::String applicationName;
    juce::String applicationTitle;
    juce::String softwareVersion;
    juce::String lastUsedIP;
    juce::String lastUsedMAC;
    int32_t lastControlWidth = 0;
    int32_t lastControlHeight = 0;
    int32_t eulaVersion = 0;
    juce::String brivantaBrandTree;
    juce::String brivantaTypeTree;
    juce::String dspTree;
    juce::String ctlTree;
    juce::String controlTree;
    juce::StringArray networkInterfaces;
    bool advanceProperty = false;
    int32_t consoleEditingSimplifyCount = 0;
    int32_t offlineTolerance = 0;
    bool fullParamRead = false;
    int32_t dspPeriodicRead = 0;
    int32_t dsp3rdPartyPeriodicRead = 0;
    juce::String selectedFont[C_languageCount];
    int32_t fontSize[C_languageCount] = {};
    /** The look and feels, made at start-up by what the GUI layer handed in (XsetLookAndFeelHooks)
        and owned here (shared only so that the settings need not know their classes). */
    std::shared_ptr<XLookAndFeel> designLookAndFeel;
    std::shared_ptr<PokanaLookAndFeel> dadazLookAndFeel;
    std::shared_ptr<PokanaSmallLabelLookAndFeel> smallLabelLookAndFeel;
    std::shared_ptr<PokanaMediumLabelLookAndFeel> mediumLabelLookAndFeel;
    std::shared_ptr<PokanaLargeLabelLookAndFeel> largeLabelLookAndFeel;
    juce::File lastBrowsedFolder;
    /** Set while the main loop goes on without a network address; cleared at start-up. */
    bool networkUnavailable = false;
    /** Public keys of devices whose certificate no known authority signed, pinned at first contact
        over HTTPS: "host:port" -> "sha256//" and the base64 SHA-256 of the key. Saved as the
        PINNED_PUBLIC_KEYS attribute and shown to the installer. Any thread, through the pinned-key
        operations below (they take pinnedKeyLock). */
    juce::StringPairArray pinnedPublicKeys;
    juce::CriticalSection pinnedKeyLock;
    /** Most connections a TCP server keeps open at once; one beyond is closed when accepted.
        Saved as MAX_CONNECTIONS_PER_SERVER (only when it differs from the default); 0 or less
        means the default. Read by each server as it is constructed. */
    int32_t maxConnectionsPerServer = C_defaultMaxConnectionsPerServer;
    static constexpr int32_t C_defaultMaxConnectionsPerServer = 256;
    /** The logon form the panel posts to a Dalmirante device's HTTPS interface (user and
        password): the devices' factory logon unless the installer changed it. Saved as
        DALMIRANTE_LOGON_DATA only when it differs from the default; never logged or shown. Any
        thread, through the device-access operations below (they take deviceAccessLock). */
    juce::String dalmiranteLogonData;
    /** The six-digit code a VO232 gateway requires before it takes a configuration; empty until
        the installer enters the code of the gateways. Saved as VO232_CONFIG_CODE when not empty;
        never logged or shown. Any thread, through the device-access operations below. */
    juce::String vo232ConfigurationCode;
    juce::CriticalSection deviceAccessLock;
    static const char* const C_defaultDalmiranteLogonData;

    // ---------------------------------------------------------------- the singleton
    static XSystemSetting C_Singleton;
    static bool C_classInitialized;

    // ---------------------------------------------------------------- name tables
    static const juce::String C_languageName[C_languageCount];
    static const juce::String C_regionName[C_regionCount];
    static const juce::String C_samplingRateName[3];
    static const juce::String C_bluetoothProfileName[3];
    static const juce::String C_bluetoothConnectModeName[2];
    static const juce::String C_usbConnectionTypeName[3];
    static juce::StringArray C_defaultFontArray;
    static juce::String C_swReleaseNote;

    static const char* const C_settingsFileName; // "Settings.xml"
    static const char* const C_tempPrefix;       // "temp_"
    /** The folders of the application folder that the start-up makes: firmware and device images
        with the recovery work, DSP design templates, and the cached Lua drivers. */
    static const char* const C_firmwareCacheFolderName;  // "FirmwareCache"
    static const char* const C_designTemplateFolderName; // "DSPDesignTemplate"
    static const char* const C_luaDriverCacheFolderName; // "LuaDriverCache"

    // ---------------------------------------------------------------- operations
    /** First-use initialisation: the initial values of every saved setting. */
    static void XsingletonInitialization();
    /** Reads the attributes of a SYSTEM_SETTINGS element; a missing attribute resets its field. */
    static void XloadSystemSettingXMLAttribute(juce::XmlElement* element);
    /** Reads a settings document: the first SYSTEM_SETTINGS child of its document element (any
        case); false, nothing changed, when there is none. */
    static bool XloadSystemSettingDocument(juce::XmlElement& root);
    /** Writes the attributes of the SYSTEM_SETTINGS element; false at the first failed write. */
    static bool XupdateSystemSettingXMLAttribute(juce::FileOutputStream* stream);
    /** Saves "Settings.xml" through "temp_Settings.xml" and a move. false (the save logs the file
        and why) when the file could not be saved whole: the old one stays. Saves from several
        threads are serialised (a pinned key is saved from the thread that pinned it). */
    static bool XsaveSystemXML();
    /** What the settings need of the look-and-feel classes, which the GUI layer owns and hands in
        before start-up: make the five look and feels into their fields, and apply the current
        language's font choice (selectedFont, fontSize) to the design one, filling the choice from
        the preferred fonts when it is empty. Without them start-up makes no look and feel. */
    struct XLookAndFeelHooks
    {
        void (*make)(XSystemSetting& settings) = nullptr;
        void (*applyLanguageFont)(XSystemSetting& settings) = nullptr;
    };
    /** Hands in the look-and-feel hooks. Message thread, before XinitializeApplication. */
    static void XsetLookAndFeelHooks(const XLookAndFeelHooks& hooks);

    /** Names the application, creates its folder and sub-folders, reads the settings file, makes
        the look-and-feel objects and applies language and font. Message thread, once at start-up. */
    static void XinitializeApplication(const char* applicationName, const char* applicationTitle, bool runtimeMode,
                                       bool nativeControlStringMenu);

    // The identity operations below live with the identity records (ids/XSystemDevice.cpp).
    /** Installs the own identity (ownership passes here): reads "SystemDevice.xml" or the embedded
        default, gives it the chosen interface's addresses and saves the settings. Message thread.
        The last argument is accepted from callers that pass it and not used. false when the
        settings or the identity file it had to save could not be saved (logged by the save). */
    static bool XinitializeSystemDevice(XDeviceID* identity, const juce::String& macText, const juce::String& ipText,
                                        const juce::StringArray& ipAddresses, bool unused = false);
    /** Saves "SystemDevice.xml" through "temp_SystemDevice.xml" and a move; false (the save logs the
        file and why) when it could not be saved whole, or there is no identity or folder yet. Saves
        from several threads are serialised; the files are readable by their owner only (they hold
        passwords). */
    static bool XsaveSystemDeviceXML();
    /** Gives the identity (the own one, or the one a service announces) the name and saves
        "SystemDevice.xml". A name that could not be saved is not taken: the identity keeps its
        name, and false. Renames from several threads take turns. */
    static bool XrenameSystemDevice(XDeviceID* identity, const juce::String& name);
    static const char* const C_systemDeviceFileName; // "SystemDevice.xml"

    /** The language number clamped into the tables (a value read from the file is kept as read). */
    static int XsafeLanguage();
    /** The region number clamped into the region table. */
    static int XsafeRegion();

    /** The per-user folder that holds the application folder on this system. */
    static juce::File XuserApplicationSupportFolder();

    /** The key pinned for "host:port", empty when none. Any thread. */
    static juce::String XgetPinnedPublicKey(const juce::String& hostKey);
    /** Pins the key for "host:port" when that host has none yet and saves the settings. True when
        the host's pinned key is now this key and saved; false (logged) when another key is pinned
        for it, either text is empty or malformed, or the settings could not be saved (the key then
        stays pinned for this run, and the next save of the settings keeps it). Any thread. */
    static bool XaddPinnedPublicKey(const juce::String& hostKey, const juce::String& key);
    /** Forgets the key of "host:port" (the installer replaced the device) and saves the settings;
        the next contact pins again. False when none was pinned, or when the settings could not be
        saved (logged; the file still holds the key). Any thread. */
    static bool XremovePinnedPublicKey(const juce::String& hostKey);
    /** Every pinned "host:port" with its key, for display. Any thread. */
    static juce::StringPairArray XgetPinnedPublicKeys();
    /** The PINNED_PUBLIC_KEYS attribute text: "host:port key" entries joined by ";". */
    static juce::String XpinnedPublicKeysText();
    /** Replaces the pinned keys with those of an attribute text; malformed entries are skipped. */
    static void XloadPinnedPublicKeysText(const juce::String& text);

    /** The Dalmirante logon form. Any thread. */
    static juce::String XgetDalmiranteLogonData();
    /** Replaces the Dalmirante logon form (empty: the default again); the caller saves. Any thread. */
    static void XsetDalmiranteLogonData(const juce::String& logonData);
    /** The VO232 configuration code; empty when none was entered. Any thread. */
    static juce::String XgetVO232ConfigurationCode();
    /** Replaces the VO232 configuration code; false (logged, without the text) unless it is empty
        or six ASCII digits. The caller saves. Any thread. */
    static bool XsetVO232ConfigurationCode(const juce::String& code);
    /** True when a device secret would be saved (a changed logon form or a configuration code):
        the settings file is then readable by its owner only. Any thread. */
    static bool XhasDeviceSecrets();
    /** Reads and writes the two device-access attributes of SYSTEM_SETTINGS. */
    static void XloadDeviceAccessXMLAttribute(const juce::XmlElement& element);
    static juce::String XdeviceAccessXMLAttributeText();

private:
    static XLookAndFeelHooks C_lookAndFeelHooks;
};
