// The project file of a Brivanta web site: the project's name and its DSP devices, which the site
// master's web server reads.

#include "model/container/XProjectContainer.h"

#include "core/XFileWrite.h"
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
    XWebText::Xwrite(stream.get(), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n");
    XWebText::Xwrite(stream.get(), "<DORMEK>\n<PROJECT NAME=\"" + XXMLUtility::XconvertTextForXML(name) + "\">\n");
    for (XBaseObject* child : XgetChildren())
    {
        juce::uint64 id = 0;
        if (auto* member = dynamic_cast<XProjectMember*>(child); member != nullptr && member->XgetWebProjectDeviceID(id))
            XWebText::Xwrite(stream.get(), "    <DEVICE ID=\"0x" + XWebText::XdeviceIDText(id) + "\"></DEVICE>\n");
    }
    XWebText::Xwrite(stream.get(), "</PROJECT>\n</DORMEK>\n");
    if (juce::String why; !XFileWrite::XfinishStream(*stream, why))
    {
        XLogger::Xlog(XLOG_ERROR, "XProjectContainer::XgenerateProjectWebConfigFile: Cannot write web config file (" + why
                                      + ")!");
        return false;
    }
    return true;
}
