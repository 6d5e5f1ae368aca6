#include "object/XDefinitionLibraryManager.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"

XDefinitionLibraryManager XDefinitionLibraryManager::C_Singleton;
const juce::Array<unsigned int> XDefinitionLibraryManager::C_emptyIntArray;

const char* const XDefinitionLibraryManager::C_libraryDocumentName[C_documentCount] = {
    "DormekDeviceModelComponentConf_xml",
    "DormekControlComponentConf_xml",
    "DormekContainerConf_xml",
    "DormekDSPComponentConf_xml",
    "DormekCTLComponentConf_xml",
    "DormekSystemComponentConf_xml",
    "DormekKaltorDeviceComponentConf_xml",
    "Dormek3rdPartyDeviceConf_xml",
    "Dormek3rdPartyControlComponentConf_xml",
    "DormekGenericControlComponentConf_xml",
};

XDefinitionLibraryManager::XDefinitionLibraryManager()
{
    // A kind without a library in this build keeps its place as null (member name in the comment).
    idSearchOrder = {
        &dspLibrary,
        &kaltorDeviceLibrary,
        &brivantaDeviceLibrary,
        &systemComponentLibrary,
        &controlLibrary,
        &thirdPartyControlLibrary,
        &genericControlLibrary,
        &containerLibrary,
        &ioLibrary,
        &linkLibrary,
        &editorLibrary,
        &miniPanelLibrary,
        &deviceModelLibrary,
        &deviceProcessorLibrary,
        &ctlLibrary,
        &awDSPLibrary,
        &awSuperModuleLibrary,
        &ioBoardLibrary,
        &genericProtocolLibrary,
    };
    nameSearchOrder = {
        &dspLibrary,
        &kaltorDeviceLibrary,
        &brivantaDeviceLibrary,
        &systemComponentLibrary,
        &controlLibrary,
        &thirdPartyControlLibrary,
        &genericControlLibrary,
        &containerLibrary,
        &ioLibrary,
        &linkLibrary,
        &editorLibrary,
        &miniPanelLibrary,
        &deviceModelLibrary,
        &deviceProcessorLibrary,
        &awDSPLibrary,
        &awSuperModuleLibrary,
        &ctlLibrary,
        &ioBoardLibrary,
        &genericProtocolLibrary,
    };
    documentLibrary = {
        &deviceModelLibrary,
        &controlLibrary,
        &containerLibrary,
        &dspLibrary,
        &ctlLibrary,
        &systemComponentLibrary,
        &kaltorDeviceLibrary,
        &kaltorDeviceLibrary,
        &thirdPartyControlLibrary,
        &genericControlLibrary,
    };
    kindLibrary[DORMEK_LIBRARY_CONTROL] = &controlLibrary;
    kindLibrary[DORMEK_LIBRARY_CONTAINER] = &containerLibrary;
    kindLibrary[DORMEK_LIBRARY_EDITOR] = &editorLibrary;
    kindLibrary[DORMEK_LIBRARY_MINI_PANEL] = &miniPanelLibrary;
    kindLibrary[DORMEK_LIBRARY_DSP] = &dspLibrary;
    kindLibrary[DORMEK_LIBRARY_CTL] = &ctlLibrary;
    kindLibrary[DORMEK_LIBRARY_SYSTEM_COMPONENT] = &systemComponentLibrary;
    kindLibrary[DORMEK_LIBRARY_BRIVANTA_DEVICE] = &brivantaDeviceLibrary;
    kindLibrary[DORMEK_LIBRARY_KALTOR_DEVICE] = &kaltorDeviceLibrary;
    kindLibrary[DORMEK_LIBRARY_THIRD_PARTY_CONTROL] = &thirdPartyControlLibrary;
    kindLibrary[DORMEK_LIBRARY_GENERIC_CONTROL] = &genericControlLibrary;
    kindLibrary[DORMEK_LIBRARY_GENERIC_PROTOCOL] = &genericProtocolLibrary;
    // Every member library, in declaration order, for the clean-up.
    allLibraries = {
        &ioLibrary,
        &linkLibrary,
        &deviceModelLibrary,
        &deviceProcessorLibrary,
        &ioBoardLibrary,
        &controlLibrary,
        &containerLibrary,
        &editorLibrary,
        &miniPanelLibrary,
        &awDSPLibrary,
        &awSuperModuleLibrary,
        &dspLibrary,
        &ctlLibrary,
        &systemComponentLibrary,
        &brivantaDeviceLibrary,
        &kaltorDeviceLibrary,
        &thirdPartyControlLibrary,
        &genericControlLibrary,
        &genericProtocolLibrary,
        &luaDeviceDriverLibrary,
    };
    genericProtocolLibraryPtr = &genericProtocolLibrary;
}

XObjectDefinitionLibrary* XDefinitionLibraryManager::xlibraryOfKind(int kind) const
{
    if (kind < 0 || kind >= (int) kindLibrary.size())
        return nullptr;
    return kindLibrary[(size_t) kind];
}

// ------------------------------------------------------------------------------------------------
// Look-ups

XObjectDefinition* XDefinitionLibraryManager::XgetDefinition(unsigned int id) const
{
    for (auto* library : idSearchOrder)
        if (library != nullptr)
            if (auto* definition = library->XgetDefinition(id))
                return definition;
    return nullptr;
}

XObjectDefinition* XDefinitionLibraryManager::XgetDefinition(const juce::String& name) const
{
    for (auto* library : nameSearchOrder)
        if (library != nullptr)
            if (auto* definition = library->XgetDefinition(name))
                return definition;
    return nullptr;
}

juce::Array<unsigned int> XDefinitionLibraryManager::XgetDefinitionIDList(int kind) const
{
    if (auto* library = xlibraryOfKind(kind))
        return library->XgetDefinitionIDList();
    return C_emptyIntArray;
}

// ------------------------------------------------------------------------------------------------
// Loading

std::vector<XDefinitionLibraryManager::XLibraryDocument> XDefinitionLibraryManager::XgetLibraryDocumentList()
{
    std::vector<XLibraryDocument> documents;
    for (int i = 0; i < C_documentCount; ++i)
        documents.push_back({ C_libraryDocumentName[i], documentLibrary[(size_t) i] });
    return documents;
}

bool XDefinitionLibraryManager::XloadLibraryDocuments(const std::vector<XLibraryDocument>& documents,
                                                      XObjectDefinitionLibrary::ResourceReader reader)
{
    for (const auto& document : documents)
        if (!XObjectDefinitionLibrary::XloadLibraryResource(document.library, document.resourceName, reader))
            return false;
    return true;
}

bool XDefinitionLibraryManager::XloadEmbeddedLibraries(XObjectDefinitionLibrary::ResourceReader reader)
{
    return XloadLibraryDocuments(XgetLibraryDocumentList(), reader);
}

void XDefinitionLibraryManager::XcleanupAllLibraries()
{
    for (auto* library : allLibraries)
        library->XcleanupLibraries();
}

// ------------------------------------------------------------------------------------------------
// Generic-protocol library and its export file

void XDefinitionLibraryManager::XexportGenericProtocolXMLHeader(juce::FileOutputStream* stream)
{
    if (!XXMLUtility::XwriteXMLHeader(stream, DORMEK_XML_SETTINGS)
        || !XXMLUtility::XappendText(stream, "\n<LIBRARY>\n"))
        XLogger::Xlog(XLOG_ERROR, "XGenericProtocolDefinitionLibrary::XexportGenericProtocolXMLHeader: Error writing header");
}

void XDefinitionLibraryManager::XexportGenericProtocolXMLFooter(juce::FileOutputStream* stream)
{
    if (!XXMLUtility::XappendText(stream, "\n</LIBRARY>\n"))
    {
        XLogger::Xlog(XLOG_ERROR, "XGenericProtocolDefinitionLibrary::XexportGenericProtocolXMLFooter: Error writing end tag");
        return;
    }
    if (!XXMLUtility::XwriteXMLFooter(stream))
        XLogger::Xlog(XLOG_ERROR, "XGenericProtocolDefinitionLibrary::XexportGenericProtocolXMLFooter: Error writing footer");
}

void XDefinitionLibraryManager::XreInitializeGenericProtocolDefinition()
{
    if (panelMode == 0)
    {
        XLogger::Xlog(XLOG_ERROR, "XDefinitionLibraryManager::XreInitializeGenericProtocolDefinition: Generic protocol "
                                  "cannot be re-initialize in console mode");
        return;
    }
    if (genericProtocolLibraryPtr != nullptr)
        genericProtocolLibraryPtr->XcleanupLibraries();
    XObjectDefinitionLibrary::XloadLibraryConfigFile();
}
