#include "model/container/XExpandableControlPanelContainer.h"

#include "core/XLogger.h"
#include "core/XPanelPictureFile.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "model/container/XPanelResourcePage.h"
#include "object/XAWDSPModuleDefinition.h"
#include "object/XObjectDefinitionLibrary.h"

const juce::String XExpandableControlPanelContainer::C_elementName("EXPANABLE_PANEL");

namespace
{
const char* const C_logName = "XExpandableControlPanelContainer";
} // namespace

bool XExpandableControlPanelContainer::XloadContainerXMLFromResource(const char* name)
{
    const juce::String fileName(name != nullptr ? name : "");
    int size = 0;
    if (const char* bytes = XObjectDefinitionLibrary::XgetEmbeddedResource(fileName.toRawUTF8(), size))
        return XPanelResourcePage::XloadPageFromDocument(*this, C_logName, C_elementName, fileName.toRawUTF8(), bytes,
                                                         size > 0 ? (size_t) size : 0);

    // A panel file is named bare: no folder part, so it never leaves the store folder.
    const juce::File store = juce::File(XSystemSetting::C_Singleton.applicationFolder)
                                 .getChildFile(XAWSuperModuleDefinition::C_schematicBinaryDirectory);
    juce::MemoryBlock bytes;
    juce::int64 fileSize = 0;
    const bool bare = fileName.isNotEmpty() && !fileName.containsAnyOf("/\\") && fileName != "." && fileName != "..";
    const auto result = bare ? XPanelPictureFile::XreadFolderFile(store, fileName, XXMLUtility::C_maxDocumentSize,
                                                                  bytes, fileSize)
                             : XPanelPictureFile::XFolderFileResult::C_notFound;
    switch (result)
    {
    case XPanelPictureFile::XFolderFileResult::C_notFound:
        XLogger::Xlog(XLOG_ERROR, juce::String(C_logName)
                                      + "::xcheckAWSuperModulePanelResource: Panel file not found : " + fileName);
        return false;
    case XPanelPictureFile::XFolderFileResult::C_tooLarge:
        XLogger::Xlog(XLOG_ERROR, juce::String(C_logName) + "->XloadContainerXMLFromResource: Cannot Parse XML from resource:"
                                      + fileName + " *** Error :document of " + juce::String(fileSize)
                                      + " bytes is above the limit");
        return false;
    case XPanelPictureFile::XFolderFileResult::C_failed: return false;
    case XPanelPictureFile::XFolderFileResult::C_read: break;
    }
    if (bytes.isEmpty())
        return false;
    return XPanelResourcePage::XloadPageFromDocument(*this, C_logName, C_elementName, fileName.toRawUTF8(),
                                                     bytes.getData(), bytes.getSize());
}

bool XExpandableControlPanelContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second,
                                                  bool third)
{
    return xupdateElementXML(stream, C_elementName, withContent, second, third);
}
