// The project file of a Brivanta web site: the project's name and its DSP devices, which the site
// master's web server reads.

#include "model/container/XProjectContainer.h"

#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XWebText.h"
#include "core/XXMLUtility.h"
#include "model/container/XProjectMember.h"

bool XProjectContainer::XgenerateProjectWebConfigFile()
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    const juce::File file = juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile("project.conf");
    auto stream = XWebText::XopenReplacedFile(file);
    if (stream == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XProjectContainer::XgenerateProjectWebConfigFile: Cannot create web config file!");
        return false;
    }
    XWebText::Xwrite(stream->Xstream(), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n");
    XWebText::Xwrite(stream->Xstream(), "<DORMEK>\n<PROJECT NAME=\"" + XXMLUtility::XconvertTextForXML(name) + "\">\n");
    for (XBaseObject* child : XgetChildren())
    {
        juce::uint64 id = 0;
        if (auto* member = dynamic_cast<XProjectMember*>(child); member != nullptr && member->XgetWebProjectDeviceID(id))
            XWebText::Xwrite(stream->Xstream(), "    <DEVICE ID=\"0x" + XWebText::XdeviceIDText(id) + "\"></DEVICE>\n");
    }
    XWebText::Xwrite(stream->Xstream(), "</PROJECT>\n</DORMEK>\n");
    // Written beside the old file and put in place whole (the safe save logs the file and why).
    if (!stream->Xcommit())
    {
        XLogger::Xlog(XLOG_ERROR, "XProjectContainer::XgenerateProjectWebConfigFile: Cannot write web config file!");
        return false;
    }
    return true;
}
