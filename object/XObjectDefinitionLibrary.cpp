#include "object/XObjectDefinitionLibrary.h"

#include <cstring>
#include "object/XDefinitionLibraryManager.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"

#include <cstring>

#if DZ_HAVE_RESOURCES
 #include "BinaryData.h"
#endif

const char* const XObjectDefinitionLibrary::C_configFolderName = "ConfigXML";
const char* const XObjectDefinitionLibrary::C_configFileName = "CustomGenericProtocolConf.xml";

XObjectDefinitionLibrary::~XObjectDefinitionLibrary()
{
    for (juce::HashMap<unsigned int, XObjectDefinition*>::Iterator i(idMap); i.next();)
        delete i.getValue();
    for (auto* definition : removedDefinitions)
        delete definition;
}

// ------------------------------------------------------------------------------------------------
// Adding, removing, emptying

bool XObjectDefinitionLibrary::xaddDefinition(XObjectDefinition* definition)
{
    if (definition == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XObjectDefinitionLibrary::xaddDefinition: Null definition to add, skipping");
        return false;
    }
    const unsigned int id = definition->definitionID;
    if (XObjectDefinition* held = XgetDefinition(id))
    {
        XLogger::Xlog(XLOG_ERROR, "XObjectDefinitionLibrary::xaddDefinition: try to add in duplicate definition id="
                                      + juce::String(id));
        // The library takes every record handed to it: one refused for its ID is deleted here,
        // once. A record handed in again (held, or waiting in the removed list) is the library's
        // already and stays.
        if (held != definition && !removedDefinitions.contains(definition))
            delete definition;
        return false;
    }
    idMap.set(id, definition);
    removedDefinitions.removeAllInstancesOf(definition); // owned through the ID map again

    // A name already taken leaves the record in the ID map (found by ID, deleted at clean-up);
    // the name keeps finding the record that took it first.
    const juce::int64 nameKey = definition->XgetNameKey();
    if (nameMap.contains(nameKey) && nameMap[nameKey] != nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XObjectDefinitionLibrary::xaddDefinition: try to add in duplicate definition name="
                                      + definition->name);
        return true;
    }
    nameMap.set(nameKey, definition);
    return true;
}

void XObjectDefinitionLibrary::xremoveDefinition(XObjectDefinition* definition)
{
    if (definition == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XObjectDefinitionLibrary::xremoveDefinition: Null definition to remove, skipping");
        return;
    }
    if (XgetDefinition(definition->definitionID) != definition)
    {
        // Removing it would take another record's entries, and the removed list would own a
        // record that someone else owns.
        XLogger::Xlog(XLOG_ERROR, "XObjectDefinitionLibrary::xremoveDefinition: Definition not held by the library, skipping");
        return;
    }
    idMap.remove(definition->definitionID);
    const juce::int64 nameKey = definition->XgetNameKey();
    if (nameMap.contains(nameKey) && nameMap[nameKey] == definition)
        nameMap.remove(nameKey);
    removedDefinitions.add(definition);
}

void XObjectDefinitionLibrary::XcleanupLibraries()
{
    for (juce::HashMap<unsigned int, XObjectDefinition*>::Iterator i(idMap); i.next();)
        delete i.getValue();
    idMap.clear();
    nameMap.clear();
    for (auto* definition : removedDefinitions)
        delete definition;
    removedDefinitions.clear();
}

bool XObjectDefinitionLibrary::xloadDefinitionInto(XObjectDefinition* definition, juce::XmlElement* element,
                                                   const char* libraryClass)
{
    if (definition->XloadXML(element) == 0)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(libraryClass)
                                      + "->xloadComponentDefinition: Invalid definition detected!! Skipping definition!");
        delete definition;
        return false;
    }
    xaddDefinition(definition); // a refused duplicate is logged and deleted there; the load goes on
    return true;
}

// ------------------------------------------------------------------------------------------------
// Look-ups

XObjectDefinition* XObjectDefinitionLibrary::XgetDefinition(unsigned int id) const
{
    return idMap.contains(id) ? idMap[id] : nullptr;
}

XObjectDefinition* XObjectDefinitionLibrary::XgetDefinition(const juce::String& name) const
{
    const juce::int64 key = XObjectDefinition::XgenerateNameKey(name);
    return nameMap.contains(key) ? nameMap[key] : nullptr;
}

juce::Array<unsigned int> XObjectDefinitionLibrary::XgetDefinitionIDList() const
{
    juce::Array<unsigned int> ids;
    for (juce::HashMap<unsigned int, XObjectDefinition*>::Iterator i(idMap); i.next();)
    {
        if (i.getValue() == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XObjectDeifnitionLibrary->XgetDefinitionIDList: Detected Null definition in hashmap");
            ids.add(0);
        }
        else
        {
            ids.add(i.getValue()->definitionID);
        }
    }
    return ids;
}

juce::StringArray XObjectDefinitionLibrary::XgetDefinitionDescriptionList() const
{
    juce::StringArray texts;
    for (juce::HashMap<unsigned int, XObjectDefinition*>::Iterator i(idMap); i.next();)
    {
        if (i.getValue() == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR,
                          "XObjectDeifnitionLibrary->XgetDefinitionDescriptionList: Detected Null definition in hashmap");
            texts.add({});
        }
        else
        {
            texts.add(i.getValue()->description);
        }
    }
    return texts;
}

// ------------------------------------------------------------------------------------------------
// Reading library documents

const char* XObjectDefinitionLibrary::XgetEmbeddedResource(const char* resourceName, int& size)
{
    size = 0;
#if DZ_HAVE_RESOURCES
    if (resourceName != nullptr && resourceName[0] != 0)
        return BinaryData::getNamedResource(resourceName, size);
#else
    juce::ignoreUnused(resourceName);
#endif
    return nullptr;
}

bool XObjectDefinitionLibrary::XloadLibraryDocument(XObjectDefinitionLibrary* library, juce::XmlElement& root)
{
    if (!XObjectDefinition::XhasTag(root, "DORMEK"))
        return true;
    for (auto* section : root.getChildIterator())
    {
        if (!XObjectDefinition::XhasTag(*section, "LIBRARY"))
            continue;
        for (auto* element : section->getChildIterator())
        {
            if (!XObjectDefinition::XhasTag(*element, "DEFINITION"))
                continue;
            if (library == nullptr)
            {
                XLogger::Xlog(XLOG_ERROR, "XObjectDefinitionLibrary::XloadLibraryDocument: No library for the "
                                          "definitions of this document");
                return false;
            }
            if (!library->xloadComponentDefinition(element))
                return false;
        }
    }
    return true;
}

bool XObjectDefinitionLibrary::XloadLibraryResource(XObjectDefinitionLibrary* library, const char* resourceName,
                                                    ResourceReader reader)
{
    int size = 0;
    const char* data = reader != nullptr ? reader(resourceName, size) : nullptr;
    // The bytes up to the zero byte that follows every resource.
    const size_t length = data != nullptr ? std::strlen(data) : 0;
    const juce::String name(resourceName != nullptr ? resourceName : "");
    juce::String error;
    std::unique_ptr<juce::XmlElement> root(XXMLUtility::XparseXML(data, length, "resource:" + name, &error));
    if (root == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XObjectDeifnitionLibrary->XloadLibraryXML: Cannot Parse XML from resource:" + name
                                      + " *** Error : " + error);
        return false;
    }
    return XloadLibraryDocument(library, *root);
}

bool XObjectDefinitionLibrary::XloadLibraryXML(const char* resourceName, ResourceReader reader)
{
    return XloadLibraryResource(this, resourceName, reader);
}

bool XObjectDefinitionLibrary::XloadLibraryConfigFile(const char*)
{
    return XloadLibraryConfigFile(static_cast<XObjectDefinitionLibrary*>(nullptr));
}

bool XObjectDefinitionLibrary::XloadLibraryConfigFile(XObjectDefinitionLibrary* target)
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    juce::File file(XSystemSetting::C_Singleton.applicationFolder + "/" + C_configFolderName + "/" + C_configFileName);
    if (!file.existsAsFile())
        return true;

    juce::String consoleApp, appVersion;
    DormekOemID oem = 0;
    if (XXMLUtility::XretrieverDormekXMLType(file, consoleApp, appVersion, oem) != DORMEK_XML_SETTINGS)
        return false;

    juce::String error;
    std::unique_ptr<juce::XmlElement> root(XXMLUtility::XparseXMLFile(file, &error));
    if (root == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XObjectDefinitionLibrary->XloadLibraryConfigFile: Cannot Parse XML from file:")
                                      + C_configFileName + " *** Error : " + error);
        return false;
    }
    if (target == nullptr)
        target = XDefinitionLibraryManager::C_Singleton.XgetGenericProtocolLibrary();
    return XloadLibraryDocument(target, *root);
}

// ------------------------------------------------------------------------------------------------
// XContainerDefinitionLibrary

bool XContainerDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    return xloadDefinitionInto(new XContainerDefinition(), element, "XContainerDefinitionLibrary");
}
