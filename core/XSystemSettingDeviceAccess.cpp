// The credentials the panel presents to devices: the Dalmirante logon form and the VO232
// configuration code. Kept in the settings, saved with them (the file then readable by its owner
// only), never written to the log. Any thread.
#include "core/XSystemSetting.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"

const char* const XSystemSetting::C_defaultDalmiranteLogonData = "soalunfw=tiqnd&sedaayyv=cqiwkzvj";

namespace
{
const char* const C_logonAttribute = "DALMIRANTE_LOGON_DATA";
const char* const C_configurationCodeAttribute = "VO232_CONFIG_CODE";

bool isConfigurationCode(const juce::String& code)
{
    return code.isEmpty() || (code.length() == 6 && code.containsOnly("0123456789"));
}
} // namespace

juce::String XSystemSetting::XgetDalmiranteLogonData()
{
    auto& s = C_Singleton;
    const juce::ScopedLock guard(s.deviceAccessLock);
    return s.dalmiranteLogonData.isEmpty() ? juce::String(C_defaultDalmiranteLogonData) : s.dalmiranteLogonData;
}

void XSystemSetting::XsetDalmiranteLogonData(const juce::String& logonData)
{
    auto& s = C_Singleton;
    const juce::ScopedLock guard(s.deviceAccessLock);
    s.dalmiranteLogonData = logonData.isEmpty() ? juce::String(C_defaultDalmiranteLogonData) : logonData;
}

juce::String XSystemSetting::XgetVO232ConfigurationCode()
{
    auto& s = C_Singleton;
    const juce::ScopedLock guard(s.deviceAccessLock);
    return s.vo232ConfigurationCode;
}

bool XSystemSetting::XsetVO232ConfigurationCode(const juce::String& code)
{
    if (!isConfigurationCode(code))
    {
        XLogger::Xlog(XLOG_ERROR, "XSystemSetting::XsetVO232ConfigurationCode: the code must be six digits");
        return false;
    }
    auto& s = C_Singleton;
    const juce::ScopedLock guard(s.deviceAccessLock);
    s.vo232ConfigurationCode = code;
    return true;
}

bool XSystemSetting::XhasDeviceSecrets()
{
    return XgetDalmiranteLogonData() != C_defaultDalmiranteLogonData || XgetVO232ConfigurationCode().isNotEmpty();
}

void XSystemSetting::XloadDeviceAccessXMLAttribute(const juce::XmlElement& element)
{
    XsetDalmiranteLogonData(element.getStringAttribute(C_logonAttribute));
    // A malformed code is not taken (logged without its text); the gateways are then not configured.
    if (!XsetVO232ConfigurationCode(element.getStringAttribute(C_configurationCodeAttribute)))
        XsetVO232ConfigurationCode({});
}

juce::String XSystemSetting::XdeviceAccessXMLAttributeText()
{
    juce::String text;
    const juce::String logonData = XgetDalmiranteLogonData();
    if (logonData != C_defaultDalmiranteLogonData)
        text << " " << C_logonAttribute << "=\"" << XXMLUtility::XconvertTextForXML(logonData) << "\"";
    const juce::String code = XgetVO232ConfigurationCode();
    if (code.isNotEmpty())
        text << " " << C_configurationCodeAttribute << "=\"" << code << "\"";
    return text;
}
