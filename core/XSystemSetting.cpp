/*
 * Gives the settings their starting values and turns the saved fields into attributes of one
 * SYSTEM_SETTINGS element and back. Two row tables drive both directions: readRow fills a field
 * from a row and writtenRow makes the row's text, so a setting added to a table is both loaded and
 * saved. The numbered font pairs go between the tables, and the pinned keys and device-access
 * texts follow through their own operations. A save initialises the singleton if needed, then
 * takes a lock and lets XXMLUtility::XsafeSave run a writer that reads C_Singleton, the same
 * object that loading fills.
 */
#include "core/XSystemSetting.h"
#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "core/XLiteral.h"
#include "core/XTooltips.h"
#include "core/XXMLUtility.h"

// Until XsingletonInitialization runs, the fields hold the header's initialisers, which differ
// from the starting values: offlineTolerance is 0 instead of 3, and displayStartup is false
// instead of true.
XSystemSetting XSystemSetting::C_Singleton;
bool XSystemSetting::C_classInitialized = false;

const char* const XSystemSetting::C_settingsFileName = "Settings.xml";
const char* const XSystemSetting::C_tempPrefix = "temp_";
const char* const XSystemSetting::C_firmwareCacheFolderName = "FirmwareCache";
const char* const XSystemSetting::C_designTemplateFolderName = "DSPDesignTemplate";
const char* const XSystemSetting::C_luaDriverCacheFolderName = "LuaDriverCache";

XSystemSetting::XSystemSetting() = default;
XSystemSetting::~XSystemSetting() = default;

void XSystemSetting::XsingletonInitialization()
{
    // Set first, so that code reached from the calls below finds the flag true and does not start
    // the initialisation again.
    C_classInitialized = true;
    auto& s = C_Singleton;
    s.systemDevice.reset();
    s.superUser = s.supportMode = s.networkStarted = s.skipDante = false;
    s.logToFile = s.logDSPDebug = s.advanceProperty = false;
    s.displayStartup = s.fullParamRead = true;
    s.language = 0;
    // These values apply while no settings element has been loaded. After a load the row's missing
    // value counts instead: region is 1 here, but 0 after reading an element without REGION.
    s.region = 1;
    s.eulaVersion = 0;
    s.offlineTolerance = 3;
    s.dspPeriodicRead = 0;
    s.dsp3rdPartyPeriodicRead = 5;
    s.maxConnectionsPerServer = C_defaultMaxConnectionsPerServer;
    s.softwareVersion = "4.11.1";
    for (int i = 0; i < C_languageCount; ++i)
    {
        s.selectedFont[i] = {};
        s.fontSize[i] = 1;
    }
    // Must come after language is set, because XsafeLanguage reads it from C_Singleton. The three
    // text classes then start with the same table index.
    XLiteral::C_CurrentLanguage = XLabelText::C_CurrentLanguage = XTooltips::C_CurrentLanguage = XsafeLanguage();
    s.brivantaBrandTree = s.brivantaTypeTree = s.dspTree = s.ctlTree = s.controlTree = {};
    s.lastBrowsedFolder = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    // Empty texts mean no pinned keys, the default logon form and no configuration code. They go
    // through the operations, not the fields, because other threads may use these values and the
    // operations take the locks.
    XloadPinnedPublicKeysText({});
    XsetDalmiranteLogonData({});
    XsetVO232ConfigurationCode({});
}

// A number outside the table becomes 0, not the nearest entry: 6 stays 6, while 7 and -1 both give
// 0. The field itself is left alone, so a save writes back the number that was read.
int XSystemSetting::XsafeLanguage()
{
    const int language = C_Singleton.language;
    return (language >= 0 && language < C_languageCount) ? language : 0;
}

// Works like XsafeLanguage, with eight entries: 7 stays 7, and 8 gives 0.
int XSystemSetting::XsafeRegion()
{
    const int region = C_Singleton.region;
    return (region >= 0 && region < C_regionCount) ? region : 0;
}

// ------------------------------------------------------------------------------------------------
// The attributes of SYSTEM_SETTINGS, in writing order. Each row says how its field is read, when it
// is written and what a missing attribute means.
namespace
{
enum class Kind { integer, flag, text };
// Leaving an attribute out is lossless only if reading its absence gives the same value back. So
// ifNotZero belongs to integer rows whose missing value is 0; for another default,
// ifNotMissingValue is the fitting choice.
enum class When { always, ifTrue, ifNotZero, ifNotEmpty, ifNotMissingValue };

// One of the three member pointers is set, the one that kind names; the other two are null and
// must not be followed. The row functions below keep kind and pointer matched.
struct SettingRow
{
    // Used for reading and for writing, so the spelling is part of the file format: after a
    // change, the value in an existing file counts as missing.
    const char* name;
    Kind kind;
    When when;
    int missingValue;                       // integers and flags
    int32_t XSystemSetting::*integerField;
    bool XSystemSetting::*flagField;
    juce::String XSystemSetting::*textField;
};

constexpr SettingRow intRow(const char* name, int32_t XSystemSetting::*field, When when, int missing)
{
    return { name, Kind::integer, when, missing, field, nullptr, nullptr };
}
// A flag needs no missing value: readRow takes an absent flag as false.
constexpr SettingRow flagRow(const char* name, bool XSystemSetting::*field)
{
    return { name, Kind::flag, When::ifTrue, 0, nullptr, field, nullptr };
}
constexpr SettingRow textRow(const char* name, juce::String XSystemSetting::*field, When when)
{
    return { name, Kind::text, when, 0, nullptr, nullptr, field };
}

// Rows 1 to 18 of the attribute order; the font pairs and the rows after them follow in code.
const SettingRow C_headRows[] = {
    intRow("LANGUAGE", &XSystemSetting::language, When::always, 0),
    intRow("REGION", &XSystemSetting::region, When::always, 0),
    flagRow("SUPER_USER", &XSystemSetting::superUser),
    flagRow("SUPPORT_MODE", &XSystemSetting::supportMode),
    flagRow("DISPLAY_STARTUP", &XSystemSetting::displayStartup),
    flagRow("SKIP_DANTE", &XSystemSetting::skipDante),
    flagRow("LOG_TO_FILE", &XSystemSetting::logToFile),
    flagRow("LOG_DSP_DEBUG", &XSystemSetting::logDSPDebug),
    textRow("LAST_USED_IP", &XSystemSetting::lastUsedIP, When::always),
    textRow("LAST_USED_MAC", &XSystemSetting::lastUsedMAC, When::always),
    intRow("LAST_CONTROL_WIDTH", &XSystemSetting::lastControlWidth, When::ifNotZero, 0),
    intRow("LAST_CONTROL_HEIGTH", &XSystemSetting::lastControlHeight, When::ifNotZero, 0),
    intRow("EULA_VERSIOIN", &XSystemSetting::eulaVersion, When::ifNotZero, 0),
    intRow("CONSOLE_EDITING_SIMPLIFY_COUNT", &XSystemSetting::consoleEditingSimplifyCount, When::always, 0),
    intRow("OFFLINE_TORANCE", &XSystemSetting::offlineTolerance, When::always, 3),
    flagRow("FULL_PARAM_READ", &XSystemSetting::fullParamRead),
    intRow("DSP_PERIODIC_READ", &XSystemSetting::dspPeriodicRead, When::always, 0),
    intRow("DSP_3RD_PARTY_PERIODIC_READ", &XSystemSetting::dsp3rdPartyPeriodicRead, When::always, 5),
};

// With ifNotMissingValue, a connection limit of 256 writes nothing and reads back as 256, while 0
// differs from the default and is written as "0".
const SettingRow C_tailRows[] = {
    flagRow("ADVANCE_PROPERTY", &XSystemSetting::advanceProperty),
    textRow("SYSTEM_BRIVANTA_BRAND_TREE", &XSystemSetting::brivantaBrandTree, When::ifNotEmpty),
    textRow("SYSTEM_BRIVANTA_TYPE_TREE", &XSystemSetting::brivantaTypeTree, When::ifNotEmpty),
    textRow("DSP_TREE", &XSystemSetting::dspTree, When::ifNotEmpty),
    textRow("CONTROL_TREE", &XSystemSetting::controlTree, When::ifNotEmpty),
    textRow("CTL_TREE", &XSystemSetting::ctlTree, When::ifNotEmpty),
    intRow("MAX_CONNECTIONS_PER_SERVER", &XSystemSetting::maxConnectionsPerServer, When::ifNotMissingValue,
           XSystemSetting::C_defaultMaxConnectionsPerServer),
};

const char* const C_pinnedPublicKeysAttribute = "PINNED_PUBLIC_KEYS";

// The leading space separates the attribute from the tag name or the attribute before it. The
// value is inserted as it stands, so free text must be converted for XML by the caller; numbers
// need no conversion.
juce::String attributeText(const char* name, const juce::String& value)
{
    return " " + juce::String(name) + "=\"" + value + "\"";
}

void readRow(const SettingRow& row, const juce::XmlElement& element, XSystemSetting& s)
{
    // Presence is tested separately because a missing attribute also yields an empty text, and an
    // integer must then take its missing value instead of a converted empty text.
    const bool present = element.hasAttribute(row.name);
    const juce::String text = element.getStringAttribute(row.name);
    switch (row.kind)
    {
        case Kind::integer: s.*row.integerField = present ? XXMLUtility::XatoiText(text) : row.missingValue; break;
        // Only the exact text C_strue switches a flag on; another text, like a missing attribute,
        // switches it off.
        case Kind::flag: s.*row.flagField = present && text == XXMLUtility::C_strue; break;
        case Kind::text: s.*row.textField = text; break;
    }
}

// The attribute text of a row, or empty when the row is not written.
juce::String writtenRow(const SettingRow& row, const XSystemSetting& s)
{
    switch (row.kind)
    {
        case Kind::integer:
        {
            const int32_t value = s.*row.integerField;
            if ((row.when == When::ifNotZero && value == 0)
                || (row.when == When::ifNotMissingValue && value == row.missingValue))
                return {};
            return attributeText(row.name, juce::String(value));
        }
        case Kind::flag:
            // False is saved by leaving the attribute out. This also works for flags that start as
            // true: with displayStartup switched off, no DISPLAY_STARTUP is written, and the next
            // load reads false.
            return (s.*row.flagField) ? attributeText(row.name, XXMLUtility::C_strue) : juce::String();
        case Kind::text:
        {
            const juce::String& value = s.*row.textField;
            if (row.when == When::ifNotEmpty && value.isEmpty())
                return {};
            return attributeText(row.name, XXMLUtility::XconvertTextForXML(value));
        }
    }
    return {};
}
} // namespace

bool XSystemSetting::XloadSystemSettingDocument(juce::XmlElement& root)
{
    // The search stops at the first match, so a second SYSTEM_SETTINGS element is ignored.
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase("SYSTEM_SETTINGS"))
        {
            XloadSystemSettingXMLAttribute(child);
            return true;
        }
    return false;
}

void XSystemSetting::XloadSystemSettingXMLAttribute(juce::XmlElement* element)
{
    if (element == nullptr)
        return;
    auto& s = C_Singleton;
    for (const auto& row : C_headRows)
        readRow(row, *element, s);
    for (int n = 0; n < C_languageCount; ++n)
    {
        const juce::String fontName = "SELECTED_FONT_" + juce::String(n);
        const juce::String sizeName = "FONT_SIZE_" + juce::String(n);
        s.selectedFont[n] = element->getStringAttribute(fontName);
        // A missing size reads as 1, the same as the starting value.
        s.fontSize[n] = element->hasAttribute(sizeName) ? XXMLUtility::XatoiText(element->getStringAttribute(sizeName))
                                                        : 1;
    }
    for (const auto& row : C_tailRows)
        readRow(row, *element, s);
    // Without the attribute the text is empty, so the load drops the keys pinned so far.
    XloadPinnedPublicKeysText(element->getStringAttribute(C_pinnedPublicKeysAttribute));
    XloadDeviceAccessXMLAttribute(*element);
}

bool XSystemSetting::XupdateSystemSettingXMLAttribute(juce::FileOutputStream* stream)
{
    const auto& s = C_Singleton;
    // An empty text counts as success, so that a row left out on purpose does not end the save as
    // a failed write would.
    auto writeIfAny = [stream](const juce::String& text) { return text.isEmpty() || XXMLUtility::XappendText(stream, text); };

    for (const auto& row : C_headRows)
        if (!writeIfAny(writtenRow(row, s)))
            return false;
    for (int n = 0; n < C_languageCount; ++n)
    {
        // A size is saved only together with its font name. With no font chosen and a size of 3,
        // neither attribute is written, and the next load gives size 1.
        if (s.selectedFont[n].isEmpty())
            continue;
        const juce::String pair = attributeText(("SELECTED_FONT_" + juce::String(n)).toRawUTF8(),
                                                XXMLUtility::XconvertTextForXML(s.selectedFont[n]))
                                  + attributeText(("FONT_SIZE_" + juce::String(n)).toRawUTF8(), juce::String(s.fontSize[n]));
        if (!XXMLUtility::XappendText(stream, pair))
            return false;
    }
    for (const auto& row : C_tailRows)
        if (!writeIfAny(writtenRow(row, s)))
            return false;
    // Fetched once, so that the test and the write see the same keys even if another thread pins
    // one in between.
    const juce::String pinned = XpinnedPublicKeysText();
    if (pinned.isNotEmpty()
        && !XXMLUtility::XappendText(stream, attributeText(C_pinnedPublicKeysAttribute, XXMLUtility::XconvertTextForXML(pinned))))
        return false;
    // This text is appended without attributeText, so it has to bring its own attribute names,
    // leading spaces and XML conversion.
    const juce::String deviceAccess = XdeviceAccessXMLAttributeText();
    return deviceAccess.isEmpty() || XXMLUtility::XappendText(stream, deviceAccess);
}

bool XSystemSetting::XsaveSystemXML()
{
    if (!C_classInitialized)
        XsingletonInitialization();

    static juce::CriticalSection saveLock; // one save at a time: they share "temp_Settings.xml"
    const juce::ScopedLock saving(saveLock);
    const juce::String folder = C_Singleton.applicationFolder;
    // Without this check an empty folder would turn the path into "/Settings.xml", at the root of
    // the file system.
    if (folder.isEmpty())
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XSystemSetting::XsaveSystemXML: no application folder for ")
                                      + C_settingsFileName);
        return false;
    }
    // The start tag stays open until the attributes are appended, and ">" then closes it, so this
    // order must be kept. The && chain ends at the first failed write and reports false to
    // XsafeSave. The last argument tells whether a device secret is among the settings, in which
    // case the file must be readable by its owner only.
    return XXMLUtility::XsafeSave(juce::File(folder + "/" + C_settingsFileName), [](juce::FileOutputStream* stream) {
        return XXMLUtility::XwriteXMLHeader(stream, DORMEK_XML_SETTINGS)
               && XXMLUtility::XappendText(stream, "\n<SYSTEM_SETTINGS") && XupdateSystemSettingXMLAttribute(stream)
               && XXMLUtility::XappendText(stream, ">") && XXMLUtility::XappendText(stream, "\n</SYSTEM_SETTINGS>\n")
               && XXMLUtility::XwriteXMLFooter(stream);
    }, XhasDeviceSecrets());
}
