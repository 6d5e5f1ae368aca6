#include "ids/XGenericProtocolDescription.h"
#include "ids/XDSPGenericParameterID.h"
#include "ids/XGenericXMLText.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

const juce::String XGenericProtocolDescription::C_tcpStartTag("TCP_START_MESSAGE");
const juce::String XGenericProtocolDescription::C_tcpPeriodicTag("TCP_PERIODIC_MESSAGE");
const juce::String XGenericProtocolDescription::C_udpPeriodicTag("UDP_PERIODIC_MESSAGE");

namespace
{
const juce::String C_transportAttr("TRANSPORT");
const juce::String C_remotePortAttr("REMOTE_PORT");
const juce::String C_localUDPPortAttr("LOCAL_UDP_PORT");
const juce::String C_tcpKeepAttr("TCP_KEEP");
const juce::String C_needUDPServerAttr("NEED_UDP_SERVER");
const juce::String C_udpServerPortAttr("UDP_SERVER_PORT");
const juce::String C_frameTypeAttr("FRAME_TYPE");
const juce::String C_startBytesAttr("START_BYTES");
const juce::String C_stopBytesAttr("STOP_BYTES");
const juce::String C_fixedLengthAttr("FIXED_LENGTH");
const juce::String C_lengthSizeAttr("LENGTH_SIZE");
const juce::String C_lengthStartAttr("LENGTH_START");
const juce::String C_processListAttr("PROCESS_MESSAGE_ID_LIST");
const juce::String C_varnAttr("VARN_SPECIAL_HANDLE");
const juce::String C_tableIDAttr("TABLE_ID");

/** Each child of the tag becomes a parameter-ID description; one with a negative ID is dropped. */
void xloadParameterIDList(const juce::XmlElement& element, const juce::String& tag,
                          juce::OwnedArray<XGenericParameterIDDescription>& list)
{
    for (auto* child : element.getChildIterator())
        if (XGenericXMLText::XisTag(child, tag))
        {
            auto description = std::make_unique<XGenericParameterIDDescription>();
            if (description->XloadXML(child) >= 0)
                list.add(description.release());
        }
}

/** Each child of the table's tag becomes a table; a negative or repeated table ID is logged with
    the given text and the table discarded. */
template <typename Table>
void xloadTables(const juce::XmlElement& element, std::map<int, std::unique_ptr<Table>>& map, const char* duplicateText)
{
    for (auto* child : element.getChildIterator())
        if (XGenericXMLText::XisTag(child, Table::C_tag))
        {
            auto table = std::make_unique<Table>();
            table->XloadXML(child);
            if (table->tableID < 0 || map.count(table->tableID) != 0)
                XLogger::Xlog(XLOG_ERROR, duplicateText + juce::String(table->tableID));
            else
                map.emplace(table->tableID, std::move(table));
        }
}

template <typename Map>
auto xfind(const Map& map, int key) -> decltype(map.begin()->second.get())
{
    const auto found = map.find(key);
    return found != map.end() ? found->second.get() : nullptr;
}
} // namespace

XGenericProtocolDescription::XGenericProtocolDescription() = default;

XGenericProtocolDescription::~XGenericProtocolDescription()
{
    xcleanup();
}

void XGenericProtocolDescription::xcleanup()
{
    processMessageList.clear();
    tcpStartMessageList.clear();
    tcpPeriodicMessageList.clear();
    udpPeriodicMessageList.clear();
    for (auto& [id, message] : messageMap)
        message->xcleanup();
    messageMap.clear();
    valueTableMap.clear();
    stringTableMap.clear();
    keyParamList.clear();
    deviceParamList.clear();
}

//==================================================================================================
// Reading

bool XGenericProtocolDescription::xreadByteSequence(const juce::String& text, juce::MemoryBlock& sequence)
{
    sequence.reset();
    if (text.isEmpty() || (int) text.getNumBytesAsUTF8() > C_maxByteSequenceText)
        return true;
    juce::MemoryBlock bytes;
    juce::StringArray pieces;
    pieces.addTokens(text, " ", juce::StringRef()); // every blank ends a piece; empty pieces give 00
    for (auto& piece : pieces)
    {
        unsigned int value = 0;
        for (auto p = piece.getCharPointer(); !p.isEmpty();)
        {
            const int digit = juce::CharacterFunctions::getHexDigitValue(p.getAndAdvance());
            if (digit < 0)
                continue;
            value = (value << 4) | (unsigned int) digit;
            if (value > 0xFF)
                return false;
        }
        const auto b = (unsigned char) value;
        bytes.append(&b, 1);
    }
    sequence = bytes;
    return true;
}

void XGenericProtocolDescription::xloadOutgoingList(const juce::XmlElement& element, const juce::String& tag,
                                                    juce::OwnedArray<XGenericOutgoingMessageDescription>& list)
{
    for (auto* listElement : element.getChildIterator())
    {
        if (!XGenericXMLText::XisTag(listElement, tag))
            continue;
        for (auto* child : listElement->getChildIterator())
        {
            if (child->isTextElement())
                continue;
            auto* entry = list.add(new XGenericOutgoingMessageDescription());
            entry->XloadXML(*child);
            entry->message = xfind(messageMap, entry->messageID);
        }
    }
}

void XGenericProtocolDescription::XloadXML(juce::XmlElement* element)
{
    if (element == nullptr)
        return;
    using T = XGenericXMLText;
    remotePort = T::XreadInt(*element, C_remotePortAttr, 0);
    localUDPPort = T::XreadInt(*element, C_localUDPPortAttr, 0);
    udpServerPort = T::XreadInt(*element, C_udpServerPortAttr, 0);
    transport = (DormekControlTransportType) T::XreadInt(*element, C_transportAttr, 0);
    needUDPServer = T::XreadBool(*element, C_needUDPServerAttr);
    tcpKeep = T::XreadBool(*element, C_tcpKeepAttr);
    frameType = T::XreadInt(*element, C_frameTypeAttr, 0);
    varnSpecialHandle = T::XreadBool(*element, C_varnAttr);
    if (!xreadByteSequence(element->getStringAttribute(C_startBytesAttr), startBytes)
        || !xreadByteSequence(element->getStringAttribute(C_stopBytesAttr), stopBytes))
        return;
    fixedLength = T::XreadInt(*element, C_fixedLengthAttr, 0);
    lengthSize = T::XreadInt(*element, C_lengthSizeAttr, 0);
    lengthStart = T::XreadInt(*element, C_lengthStartAttr, 0);

    // One pass per kind, so that the order of the children in the file does not matter.
    xloadParameterIDList(*element, XGenericParameterIDDescription::C_keyParamTag, keyParamList);
    xloadParameterIDList(*element, XGenericParameterIDDescription::C_deviceParamTag, deviceParamList);
    xloadTables(*element, valueTableMap, "XGenericProtocolDescription->XloadXML: Duplicate value lookup table ID :");
    xloadTables(*element, stringTableMap, "XGenericProtocolDescription->XloadXML: Duplicate string lookup table ID :");
    for (auto* child : element->getChildIterator())
        if (T::XisTag(child, XGenericMessageDescription::C_tag))
        {
            auto message = std::make_unique<XGenericMessageDescription>();
            message->XloadXML(*child);
            if (message->ID <= 0 || messageMap.count(message->ID) != 0)
            {
                XLogger::Xlog(XLOG_ERROR, "XGenericProtocolDescription->XloadXML: Duplicate message ID :"
                                              + juce::String(message->ID));
                message->xcleanup();
                continue;
            }
            for (auto* field : message->fieldList)
                if (field != nullptr && field->stringLookupTable >= 0)
                    field->stringTable = xfind(stringTableMap, field->stringLookupTable);
            messageMap.emplace(message->ID, std::move(message));
        }

    for (auto& token : T::XsplitTokens(element->getStringAttribute(C_processListAttr)))
        if (auto* message = xfind(messageMap, T::XreadIntText(token)))
            processMessageList.add(message);

    xloadOutgoingList(*element, C_tcpStartTag, tcpStartMessageList);
    xloadOutgoingList(*element, C_tcpPeriodicTag, tcpPeriodicMessageList);
    xloadOutgoingList(*element, C_udpPeriodicTag, udpPeriodicMessageList);
}

//==================================================================================================
// Writing

bool XGenericProtocolDescription::xupdateOutgoingList(juce::FileOutputStream* stream, const juce::String& tag,
                                                      juce::OwnedArray<XGenericOutgoingMessageDescription>& list)
{
    if (list.isEmpty())
        return true;
    if (!XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_slt + tag + XXMLUtility::C_sgt))
        return false;
    for (auto* entry : list)
        if (entry != nullptr && !entry->XupdateXML(stream))
            return false;
    return XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_scloselt + tag + XXMLUtility::C_sgt);
}

bool XGenericProtocolDescription::XupdateXML(juce::FileOutputStream* stream)
{
    using T = XGenericXMLText;
    auto bytesText = [](const juce::MemoryBlock& bytes)
    { return XUtility::XformatHexStringData(bytes.getData(), (unsigned int) bytes.getSize()); };

    if (!T::XwriteAttribute(stream, C_remotePortAttr, remotePort)
        || !T::XwriteAttribute(stream, C_transportAttr, (int) transport))
        return false;
    if (transport == DORMEK_CONTROL_TRANSPORT_TCP)
    {
        if (tcpKeep && !T::XwriteTrue(stream, C_tcpKeepAttr))
            return false;
    }
    else if (!T::XwriteAttribute(stream, C_localUDPPortAttr, localUDPPort)
             || !T::XwriteAttribute(stream, C_udpServerPortAttr, udpServerPort)
             || (needUDPServer && !T::XwriteTrue(stream, C_needUDPServerAttr)))
        return false;
    if (!T::XwriteAttribute(stream, C_frameTypeAttr, frameType))
        return false;
    if (frameType == DORMEK_GENERIC_FRAME_START_STOP && !T::XwriteAttribute(stream, C_startBytesAttr, bytesText(startBytes)))
        return false;
    if ((frameType == DORMEK_GENERIC_FRAME_START_STOP || frameType == DORMEK_GENERIC_FRAME_STOP)
        && !T::XwriteAttribute(stream, C_stopBytesAttr, bytesText(stopBytes)))
        return false;

    // The list written is made of the messages marked as received (IN_OUT 1), not of the list read.
    juce::StringArray processIDs;
    for (auto& [id, message] : messageMap)
        if (message->inOut == 1)
            processIDs.add(juce::String(message->ID));
    if (!processIDs.isEmpty()
        && !T::XwriteAttribute(stream, C_processListAttr, processIDs.joinIntoString(XXMLUtility::C_sspace)))
        return false;
    if (varnSpecialHandle && !T::XwriteTrue(stream, C_varnAttr))
        return false;
    if (!XXMLUtility::XappendText(stream, XXMLUtility::C_sgt))
        return false;

    if (!xupdateOutgoingList(stream, C_tcpStartTag, tcpStartMessageList)
        || !xupdateOutgoingList(stream, C_tcpPeriodicTag, tcpPeriodicMessageList)
        || !xupdateOutgoingList(stream, C_udpPeriodicTag, udpPeriodicMessageList))
        return false;
    juce::String keyTag(XGenericParameterIDDescription::C_keyParamTag);
    for (auto* description : keyParamList)
        if (description != nullptr && !description->XupdateXML(stream, keyTag))
            return false;
    juce::String deviceTag(XGenericParameterIDDescription::C_deviceParamTag);
    for (auto* description : deviceParamList)
        if (description != nullptr && !description->XupdateXML(stream, deviceTag))
            return false;
    for (auto& [id, table] : valueTableMap)
        if (!table->XupdateXML(stream))
            return false;
    for (auto& [id, table] : stringTableMap)
        if (!table->XupdateXML(stream))
            return false;
    for (auto& [id, message] : messageMap)
        if (!message->XupdateXML(stream))
            return false;
    return true;
}

//==================================================================================================
// Parameter identities

void XGenericProtocolDescription::XinitializeParameterIDData(XDSPGenericParameterID* id)
{
    if (id == nullptr)
        return;
    id->XclearData();
    for (auto* description : keyParamList)
        if (description != nullptr)
            description->xappendDefaultAttribute(id->keyAttr);
    XinitializeDeviceParameterIDData(id);
}

void XGenericProtocolDescription::XinitializeDeviceParameterIDData(XDeviceGenericParameterID* key)
{
    if (key == nullptr)
        return;
    key->XclearData();
    for (auto* description : deviceParamList)
        if (description != nullptr)
            description->xappendDefaultAttribute(key->deviceAttr);
}

//==================================================================================================
// Deep copy

namespace
{
void xcopyField(const XGenericFieldDescription& from, XGenericFieldDescription& to)
{
    to.ID = from.ID;
    to.isKey = from.isKey;
    to.isDeviceKey = from.isDeviceKey;
    to.isValue = from.isValue;
    to.isProxy = from.isProxy;
    to.isDynamicUDPPort = from.isDynamicUDPPort;
    to.isSequenceNumber = from.isSequenceNumber;
    to.paramNum = from.paramNum;
    to.fixedWidth = from.fixedWidth;
    to.width = from.width;
    to.byteOrderLE = from.byteOrderLE;
    to.writeTerm = from.writeTerm;
    to.readTerm = from.readTerm;
    to.termByte = from.termByte;
    to.strFormat = from.strFormat;
    to.dataType = from.dataType;
    to.valueNumDec = from.valueNumDec;
    to.csReq = from.csReq;
    to.csType = from.csType;
    to.validate = from.validate;
    to.stringLookupTable = from.stringLookupTable;
    to.stringTable = nullptr; // bound to the copy's own table by the caller
    to.proxyFieldDescription.reset();
    if (from.proxyFieldDescription != nullptr)
    {
        to.proxyFieldDescription = std::make_unique<XGenericProxyFieldDescription>();
        to.proxyFieldDescription->xcopyHardcodedEntries(*from.proxyFieldDescription);
    }
    // The defined value is set up again from its text, by the copied data type.
    to.definedValue.reset();
    to.hasDefinedValue = false;
    to.definedV = juce::String();
    if (from.hasDefinedValue)
    {
        juce::String text = from.definedV;
        to.XsetupDataValue(text);
    }
}

void xcopyParameterIDList(const juce::OwnedArray<XGenericParameterIDDescription>& from,
                          juce::OwnedArray<XGenericParameterIDDescription>& to)
{
    for (auto* entry : from)
    {
        auto* copy = to.add(new XGenericParameterIDDescription());
        copy->ID = entry->ID;
        copy->dataType = entry->dataType;
        copy->name = entry->name;
        copy->defaultValue = entry->defaultValue;
    }
}
} // namespace

void XGenericProtocolDescription::XcopyFrom(const XGenericProtocolDescription& other)
{
    if (&other == this)
        return;
    xcleanup();
    transport = other.transport;
    remotePort = other.remotePort;
    localUDPPort = other.localUDPPort;
    tcpKeep = other.tcpKeep;
    needUDPServer = other.needUDPServer;
    udpServerPort = other.udpServerPort;
    frameType = other.frameType;
    startBytes = other.startBytes;
    stopBytes = other.stopBytes;
    fixedLength = other.fixedLength;
    lengthSize = other.lengthSize;
    lengthStart = other.lengthStart;
    varnSpecialHandle = other.varnSpecialHandle;
    xcopyParameterIDList(other.keyParamList, keyParamList);
    xcopyParameterIDList(other.deviceParamList, deviceParamList);

    for (const auto& [id, table] : other.valueTableMap)
    {
        auto copy = std::make_unique<XGenericValueTable>();
        copy->tableID = table->tableID;
        copy->numDecimal = table->numDecimal;
        copy->rawToUI = table->rawToUI;
        copy->rawToText = table->rawToText;
        copy->uiToRaw = table->uiToRaw;
        copy->uiToNumber = table->uiToNumber;
        copy->numberToUI = table->numberToUI;
        valueTableMap.emplace(id, std::move(copy));
    }
    for (const auto& [id, table] : other.stringTableMap)
    {
        auto copy = std::make_unique<XGenericStringToValueTable>();
        copy->tableID = table->tableID;
        copy->textToInt = table->textToInt;
        copy->intToText = table->intToText;
        stringTableMap.emplace(id, std::move(copy));
    }
    for (const auto& [id, message] : other.messageMap)
    {
        auto copy = std::make_unique<XGenericMessageDescription>();
        copy->ID = message->ID;
        copy->name = message->name;
        copy->desc = message->desc;
        copy->lookupTable = message->lookupTable;
        copy->inOut = message->inOut;
        for (auto* field : message->fieldList)
        {
            if (field == nullptr)
                continue;
            auto* fieldCopy = copy->xcreateField();
            xcopyField(*field, *fieldCopy);
            if (fieldCopy->stringLookupTable >= 0)
                fieldCopy->stringTable = xfind(stringTableMap, fieldCopy->stringLookupTable);
        }
        for (auto* proxy : message->processingProxyList)
        {
            if (proxy == nullptr)
                continue;
            auto* proxyCopy = copy->xcreateProcessingProxy();
            proxyCopy->ID = proxy->ID;
            proxyCopy->keyFields = proxy->keyFields;
            proxyCopy->valueField = proxy->valueField;
            proxyCopy->createProxyIfNeeded = proxy->createProxyIfNeeded;
            proxyCopy->valueBitMask = proxy->valueBitMask;
            proxyCopy->valueBitShift = proxy->valueBitShift;
            proxyCopy->xcopyHardcodedEntries(*proxy);
        }
        copy->xregenerateDynamicProxyFieldList();
        messageMap.emplace(id, std::move(copy));
    }
    // References to messages point at this description's own copies, found by message ID.
    for (auto* message : other.processMessageList)
        if (message != nullptr)
            if (auto* own = xfind(messageMap, message->ID))
                processMessageList.add(own);
    auto copyOutgoing = [this](const juce::OwnedArray<XGenericOutgoingMessageDescription>& from,
                               juce::OwnedArray<XGenericOutgoingMessageDescription>& to) {
        for (auto* entry : from)
        {
            auto* copy = to.add(new XGenericOutgoingMessageDescription());
            copy->messageID = entry->messageID;
            copy->periodicTime = entry->periodicTime;
            copy->startOffset = entry->startOffset;
            copy->sendGap = entry->sendGap;
            copy->message = xfind(messageMap, entry->messageID);
        }
    };
    copyOutgoing(other.tcpStartMessageList, tcpStartMessageList);
    copyOutgoing(other.tcpPeriodicMessageList, tcpPeriodicMessageList);
    copyOutgoing(other.udpPeriodicMessageList, udpPeriodicMessageList);
}
