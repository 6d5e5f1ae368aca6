#include "object/XGenericProtocolDefinition.h"
#include "ids/XDSPGenericParameterID.h"
#include "object/XDefinitionLibraryManager.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"

unsigned int XGenericProtocolDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int id = XManufacturerDefinition::XloadXML(element);
    if (id == 0)
        return 0;
    custom = XreadFlag(*element, "CUSTOM");
    description.XloadXML(element);
    return id;
}

bool XGenericProtocolDefinition::XupdateXML(juce::FileOutputStream* stream)
{
    return XXMLUtility::XappendText(stream, "\n<DEFINITION") && XManufacturerDefinition::XupdateXML(stream)
           && (!custom || xwriteAttribute(stream, "CUSTOM", "TRUE")) && description.XupdateXML(stream)
           && XXMLUtility::XappendText(stream, "\n</DEFINITION>");
}

void XGenericProtocolDefinition::XcloneObject(XObjectDefinition* target)
{
    XManufacturerDefinition::XcloneObject(target);
    auto* protocol = dynamic_cast<XGenericProtocolDefinition*>(target);
    if (protocol == nullptr || protocol == this)
        return;
    protocol->custom = custom;
    protocol->description.XcopyFrom(description);
}

XGenericValueTable* XGenericProtocolDefinition::XgetLookupTable(unsigned int writeMessageID, unsigned int writeReplyID,
                                                                unsigned int readMessageID, unsigned int readReplyID)
{
    for (const unsigned int id : { writeMessageID, readMessageID, writeReplyID, readReplyID })
    {
        if (id == 0)
            continue;
        const auto message = description.messageMap.find((int) id);
        if (message == description.messageMap.end() || message->second == nullptr || message->second->lookupTable < 0)
            continue;
        const auto table = description.valueTableMap.find(message->second->lookupTable);
        if (table != description.valueTableMap.end() && table->second != nullptr)
            return table->second.get();
    }
    return nullptr;
}

void XGenericProtocolDefinition::XgetMessageDescriptionList(juce::Array<int>& messageIDs, juce::StringArray& descriptions)
{
    messageIDs.clearQuick();
    descriptions.clearQuick();
    for (const auto& [id, message] : description.messageMap)
        if (message != nullptr)
        {
            messageIDs.add(id);
            descriptions.add(message->desc);
        }
}

// ------------------------------------------------------------------------------------------------

namespace
{
/** The value table of a protocol's messages in the manager's generic-protocol library. */
XGenericValueTable* xresolveValueTable(unsigned int protocol, unsigned int writeMsgID, unsigned int writeReplyID,
                                       unsigned int readMsgID, unsigned int readReplyID)
{
    auto* definition = dynamic_cast<XGenericProtocolDefinition*>(
        XDefinitionLibraryManager::C_Singleton.genericProtocolLibrary.XgetDefinition(protocol));
    return definition != nullptr ? definition->XgetLookupTable(writeMsgID, writeReplyID, readMsgID, readReplyID) : nullptr;
}
} // namespace

XGenericProtocolDefinitionLibrary::XGenericProtocolDefinitionLibrary()
{
    XDSPGenericParameterID::C_valueTableResolver = xresolveValueTable;
}

void XGenericProtocolDefinitionLibrary::XcleanupLibraries()
{
    // Tables cached by identities die with the definitions: make them fetch again.
    XDSPGenericParameterID::C_libraryGeneration++;
    XObjectDefinitionLibrary::XcleanupLibraries();
    protocolNames.XclearAllNames();
}

bool XGenericProtocolDefinitionLibrary::xaddDefinition(XObjectDefinition* definition)
{
    // The base add takes the record (a refused one is deleted there): its NAME is read first.
    const bool present = definition != nullptr;
    const juce::String name = present ? definition->name : juce::String();
    const bool added = XObjectDefinitionLibrary::xaddDefinition(definition);
    if (present)
        protocolNames.XaddName(name);
    // A table looked up (or missed) before this protocol came in is looked up again.
    XDSPGenericParameterID::C_libraryGeneration++;
    return added;
}

void XGenericProtocolDefinitionLibrary::xremoveDefinition(XObjectDefinition* definition)
{
    if (definition != nullptr && XgetDefinition(definition->definitionID) == definition)
        protocolNames.XreleaseName(definition->name);
    XObjectDefinitionLibrary::xremoveDefinition(definition);
    XDSPGenericParameterID::C_libraryGeneration++;
}

bool XGenericProtocolDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    return xloadDefinitionInto(new XGenericProtocolDefinition(), element, "XGenericProtocolDefinitionLibrary");
}

void XGenericProtocolDefinitionLibrary::XexportGenericProtocolXML(juce::FileOutputStream* stream,
                                                                  const juce::Array<unsigned int>& protocolIDs)
{
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    manager.XexportGenericProtocolXMLHeader(stream);
    for (const unsigned int id : protocolIDs)
    {
        auto* protocol = dynamic_cast<XGenericProtocolDefinition*>(manager.genericProtocolLibrary.XgetDefinition(id));
        if (protocol == nullptr)
            continue;
        if (!protocol->XupdateXML(stream))
            XLogger::Xlog(XLOG_ERROR, "XGenericProtocolDefinitionLibrary::XexportGenericProtocolXML: Error writing protocol XML");
    }
    manager.XexportGenericProtocolXMLFooter(stream);
}
