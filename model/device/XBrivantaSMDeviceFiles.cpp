// The two configuration files a site master reads besides its web site: "scheduler.conf", the
// preset recalls of the project's scheduler with their date and time broken down in the compiling
// computer's local time, and "translator.conf", the DSP parameter behind each name a 3rd-party
// controller may use. Both have a fixed frame of their own and one element per line; the site
// master reads them, nothing here reads them back. Message thread, as part of a compile.

#include <cstdio>
#include <ctime>
#include <new>

#include "model/device/XBrivantaSMDevice.h"
#include "core/XWebText.h"
#include "core/XXMLUtility.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "model/container/XProjectScheduleContainer.h"
#include "model/container/XProjectThirdPartyControlContainer.h"

namespace
{
constexpr int C_controlIDWidth = 32;

const char* const C_declaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";

/** The replacement of the application folder's file of that name: written beside it and put in
    place whole by its commit, the old file whole until then; null when it cannot begin (a folder
    of that name is left alone and fails). */
std::unique_ptr<XSafeReplacement> xopenConfigFile(const char* fileName)
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    if (XSystemSetting::C_Singleton.applicationFolder.isEmpty())
        return nullptr;
    return XWebText::XopenReplacedFile(juce::File(XSystemSetting::C_Singleton.applicationFolder + "/" + fileName));
}

void xwriteText(juce::FileOutputStream& stream, const juce::String& text)
{
    // Each write's result is not looked at: a short file shows in what the device reads.
    stream.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** One attribute: a blank, the name, an equals sign and the quoted value. */
juce::String xattribute(const char* name, const juce::String& value)
{
    return juce::String(" ") + name + "=\"" + value + "\"";
}

/** Text as an attribute value the site master can read back: ampersand, quote and less-than sign
    as entities; any other text stays byte for byte. */
juce::String xattributeText(const juce::String& text)
{
    return text.replace("&", "&amp;").replace("\"", "&quot;").replace("<", "&lt;");
}

/** The calendar fields of a point in time (milliseconds since 1970 UTC) in local time; all 0 when
    the conversion fails. */
std::tm xlocalTime(juce::int64 milliseconds)
{
    const auto seconds = (std::time_t) (milliseconds / 1000);
    std::tm local {};
    if (localtime_r(&seconds, &local) == nullptr)
        local = std::tm {};
    return local;
}

juce::String xdate(const std::tm& t)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

juce::String xscheduleLine(const XProjectScheduleComponent& entry)
{
    const std::tm start = xlocalTime(entry.dateTime);
    const juce::String endDate =
        entry.recurringType == DORMEK_SCHEDULE_ONE_TIME ? xdate(start) : xdate(xlocalTime(entry.endDate));
    char time[32];
    std::snprintf(time, sizeof(time), "%02d:%02d", start.tm_hour, start.tm_min);
    return "<SCHEDULE" + xattribute("TYPE", XProjectScheduleComponent::C_recurringName[(int) entry.recurringType])
           + xattribute("PRESET", juce::String((unsigned int) entry.presetID))
           + xattribute("START_DATE", xdate(start)) + xattribute("END_DATE", endDate) + xattribute("TIME", time)
           + xattribute("MONTH", juce::String(start.tm_mon + 1)) + xattribute("DAY", juce::String(start.tm_mday))
           + xattribute("DAY_OF_WEEK", juce::String(start.tm_wday)) + "></SCHEDULE>\n";
}

juce::String xtranslatorLine(XProjectThirdPartyControlComponent& entry)
{
    XDSPDormekParameterID& parameter = entry.parameter;
    // The name keeps its width in characters as entered; the entities only change how it is written.
    const juce::String controlID = entry.name.paddedRight(' ', C_controlIDWidth);
    char device[40];
    std::snprintf(device, sizeof(device), "0x%012llX", (unsigned long long) parameter.XgetDevicePhysicalID());
    return "<DSP" + xattribute("CONTROL_ID", xattributeText(controlID)) + xattribute("DEV", device)
           + xattribute("NAME", xattributeText(parameter.XgetModuleDefinitionName()))
           + xattribute("MT", juce::String((unsigned int) parameter.XgetDSPModType()))
           + xattribute("MOD", juce::String((unsigned int) parameter.XgetModulePermID()))
           + xattribute("CH", juce::String((unsigned int) parameter.XgetDSPChannelID()))
           + xattribute("AUX", juce::String((unsigned int) parameter.XgetDSPAuxID()))
           + xattribute("PARAM", juce::String((unsigned int) parameter.XgetDSPParamID()))
           + xattribute("PRECISION", juce::String(entry.precision)) + "></DSP>\n";
}
} // namespace

bool XBrivantaSMDevice::XgenericCompileScheduler(const juce::Array<XBaseObject*>& entries, DormekResultStatus&,
                                                 juce::String&)
{
    auto stream = xopenConfigFile("scheduler.conf");
    if (stream == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaSMDevice::XgenericCompileScheduler: Cannot create config files. Scheduler NOT saved!");
        return false;
    }
    try
    {
        xwriteText(*stream->Xstream(), C_declaration);
        xwriteText(*stream->Xstream(), "<DORMEK>\n");
        xwriteText(*stream->Xstream(), "<SCHEDULE_LIST>\n");
        for (int i = 0; i < entries.size(); ++i)
        {
            auto* entry = dynamic_cast<XProjectScheduleComponent*>(entries[i]);
            if (entry == nullptr)
                continue;
            // The name table has five entries; a type read from a file may lie outside them.
            if (entry->recurringType < DORMEK_SCHEDULE_ONE_TIME || entry->recurringType > DORMEK_SCHEDULE_YEARLY)
            {
                XLogger::Xlog(XLOG_ERROR, "XBrivantaSMDevice::XgenericCompileScheduler: Unknown recurring type "
                                              + juce::String((int) entry->recurringType) + " of schedule "
                                              + entry->name + ". Entry NOT saved!");
                continue;
            }
            xwriteText(*stream->Xstream(), xscheduleLine(*entry));
        }
        xwriteText(*stream->Xstream(), "</SCHEDULE_LIST>\n");
        xwriteText(*stream->Xstream(), "</DORMEK>");
    }
    catch (const std::bad_alloc&)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaSMDevice::XgenericCompileScheduler: Cannot schedule config files. Web Data NOT saved!");
        return false;
    }
    // Each write went unchecked: the file is taken only when it holds all of them, synced.
    if (!stream->Xcommit())
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaSMDevice::XgenericCompileScheduler: scheduler.conf not saved");
        return false;
    }
    return true;
}

bool XBrivantaSMDevice::XgenericCompile3rdPartyControl(const juce::Array<XBaseObject*>& entries,
                                                       XDeviceIDMap& deviceIDs, DormekResultStatus& status,
                                                       juce::String& message)
{
    auto stream = xopenConfigFile("translator.conf");
    if (stream == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaSMDevice::XgenericCompile3rdPartyControl: Cannot create config files. "
                                  "translation XML NOT saved!");
        return false;
    }
    try
    {
        xwriteText(*stream->Xstream(), C_declaration);
        xwriteText(*stream->Xstream(), "<DORMEK>\n");
        xwriteText(*stream->Xstream(), "<TRANSLATOR_TABLE>\n");
        for (int i = 0; i < entries.size(); ++i)
        {
            auto* entry = dynamic_cast<XProjectThirdPartyControlComponent*>(entries[i]);
            const auto projectID = entry != nullptr ? (short) entry->parameter.XgetDeviceProjectPermID() : (short) 0;
            if (projectID == 0 || !deviceIDs.contains(projectID))
            {
                // The file stops at this entry, without its closing lines.
                status = 2;
                message << "\n" << "Error generating config file.";
                return false;
            }
            // Every compile re-targets the list to the devices the models are bound to now.
            entry->parameter.XsetDevicePhysicalID((unsigned long long) deviceIDs[projectID]);
            xwriteText(*stream->Xstream(), xtranslatorLine(*entry));
        }
        xwriteText(*stream->Xstream(), "</TRANSLATOR_TABLE>\n");
        xwriteText(*stream->Xstream(), "</DORMEK>");
    }
    catch (const std::bad_alloc&)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaSMDevice::XgenericCompile3rdPartyControl: Cannot write config files. "
                                  "translation XML NOT saved!");
        return false;
    }
    if (!stream->Xcommit())
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaSMDevice::XgenericCompile3rdPartyControl: translator.conf not saved");
        return false;
    }
    return true;
}
