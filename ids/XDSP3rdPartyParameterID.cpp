#include "ids/XDSP3rdPartyParameterID.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

const juce::String XDSP3rdPartyParameterID::C_elementTag("THIRD_PARTY_CONTROL");
const juce::String XDSP3rdPartyParameterID::C_deviceIPTag(" IP=\"");
const juce::String XDSP3rdPartyParameterID::C_portTag(" PORT=\"");
const juce::String XDSP3rdPartyParameterID::C_transportTag(" TRANSPORT=\"");
const juce::String XDSP3rdPartyParameterID::C_tcpKeepTag(" TCP_KEEP=\"");
const juce::String XDSP3rdPartyParameterID::C_periodicReadTag(" PERIODIC_READ=\"");
const juce::String XDSP3rdPartyParameterID::C_checkSumTag(" CHECK_SUM=\"");
const juce::String XDSP3rdPartyParameterID::C_checkSumStartTag(" CHECK_SUM_START=\"");
const juce::String XDSP3rdPartyParameterID::C_checkSumLengthTag(" CHECK_SUM_LENGTH=\"");
const juce::String XDSP3rdPartyParameterID::C_writeEnableTag(" WRITE_ENABLE=\"");
const juce::String XDSP3rdPartyParameterID::C_readEnableTag(" READ_ENABLE=\"");
const juce::String XDSP3rdPartyParameterID::C_stringFormatTag(" STRING_FORMAT=\"");
const juce::String XDSP3rdPartyParameterID::C_valueFormatTag(" VALUE_FORMAT=\"");
const juce::String XDSP3rdPartyParameterID::C_dspMaxTag(" DSP_MAX=\"");
const juce::String XDSP3rdPartyParameterID::C_dspMinTag(" DSP_MIN=\"");
const juce::String XDSP3rdPartyParameterID::C_dspDecimalTag(" DSP_DECIMAL=\"");
const juce::String XDSP3rdPartyParameterID::C_dspUnitTag(" DSP_UNIT=\"");
const juce::String XDSP3rdPartyParameterID::C_startTypeTag(" START_TYPE=\"");
const juce::String XDSP3rdPartyParameterID::C_startRawTag(" START_RAW=\"");
const juce::String XDSP3rdPartyParameterID::C_endTypeTag(" END_TYPE=\"");
const juce::String XDSP3rdPartyParameterID::C_endRawTag(" END_RAW=\"");
const juce::String XDSP3rdPartyParameterID::C_writeRawTag(" WRITE_RAW=\"");
const juce::String XDSP3rdPartyParameterID::C_writeValueStartTag(" WRITE_VALUE_START=\"");
const juce::String XDSP3rdPartyParameterID::C_writeValueLengthTag(" WRITE_VALUE_LENGTH=\"");
const juce::String XDSP3rdPartyParameterID::C_readRawTag(" READ_RAW=\"");
const juce::String XDSP3rdPartyParameterID::C_readResultRawTag(" READ_RESULT_RAW=\"");
const juce::String XDSP3rdPartyParameterID::C_readResultValueStartTag(" READ_RESULT_VALUE_START=\"");
const juce::String XDSP3rdPartyParameterID::C_readResultValueLengthTag(" READ_RESULT_VALUE_LENGTH=\"");

namespace
{
int xreadInt(juce::XmlElement* element, const juce::String& tag, int absent)
{
    return (int) XDSPParameterID::XreadTaggedDecimal(element, tag, absent);
}

/** An enumeration attribute: a value outside first to last is the default, with a log line,
    never a value the enumeration does not have. */
int xreadChoice(juce::XmlElement* element, const juce::String& tag, int absent, int first, int last, int fallback)
{
    const juce::String name = XDSPParameterID::XattributeNameOfTag(tag);
    if (!element->hasAttribute(name))
        return absent;
    const juce::int64 value = XDSPParameterID::XreadTaggedDecimal(element, tag, absent);
    if (value >= first && value <= last)
        return (int) value;
    XLogger::Xlog(XLOG_ERROR, "XDSP3rdPartyParameterID::XloadDSPParamXMLAttribute: " + name + " "
                                  + element->getStringAttribute(name) + " out of range, " + juce::String(fallback)
                                  + " taken");
    return fallback;
}

bool xisTrue(juce::XmlElement* element, const juce::String& tag)
{
    return element->getStringAttribute(XDSPParameterID::XattributeNameOfTag(tag)) == XXMLUtility::C_strue;
}
} // namespace

XDSP3rdPartyParameterID::XDSP3rdPartyParameterID() = default;
XDSP3rdPartyParameterID::~XDSP3rdPartyParameterID() = default;

//==================================================================================================
// Element

bool XDSP3rdPartyParameterID::XupdateDSPParamXML(juce::FileOutputStream* stream)
{
    return XupdateDSPParamElement(stream, C_elementTag);
}

bool XDSP3rdPartyParameterID::XupdateDSPParamXMLAttribute(juce::FileOutputStream* stream)
{
    auto number = [](int v) { return juce::String(v); };
    // The address and the unit are typed by users and come back from files: escaped like the
    // raw strings (the reader undoes the entities, so the file format stays the same).
    if (!XwriteTagged(stream, C_deviceIPTag, XXMLUtility::XconvertTextForXML(deviceIP))
        || !XwriteTagged(stream, C_portTag, juce::String(port)) || !XwriteTagged(stream, C_transportTag, number(transport)))
        return false;
    if (keepTCPConnection && !XwriteTagged(stream, C_tcpKeepTag, XXMLUtility::C_strue))
        return false;
    if (!periodicRead && !XwriteTagged(stream, C_periodicReadTag, XXMLUtility::C_sfalse))
        return false;
    if (checkSumType != DORMEK_3RD_CHECKSUM_NONE
        && !(XwriteTagged(stream, C_checkSumTag, number(checkSumType))
             && XwriteTagged(stream, C_checkSumStartTag, number(checkSumStart))
             && XwriteTagged(stream, C_checkSumLengthTag, number(checkSumLength))))
        return false;
    if (writeEnable && !XwriteTagged(stream, C_writeEnableTag, XXMLUtility::C_strue))
        return false;
    if (readEnable && !XwriteTagged(stream, C_readEnableTag, XXMLUtility::C_strue))
        return false;
    if (!XwriteTagged(stream, C_stringFormatTag, number(stringFormat))
        || !XwriteTagged(stream, C_valueFormatTag, number(valueFormat)))
        return false;
    if (dspMax != 1 && !XwriteTagged(stream, C_dspMaxTag, number(dspMax)))
        return false;
    if (dspMin != 0 && !XwriteTagged(stream, C_dspMinTag, number(dspMin)))
        return false;
    if (dspDecimal != 0 && !XwriteTagged(stream, C_dspDecimalTag, number(dspDecimal)))
        return false;
    if (displayUnit.isNotEmpty() && !XwriteTagged(stream, C_dspUnitTag, XXMLUtility::XconvertTextForXML(displayUnit)))
        return false;
    if (startType != DORMEK_3RD_START_NONE && !XwriteTagged(stream, C_startTypeTag, number(startType)))
        return false;
    if (startType == DORMEK_3RD_START_CUSTOM && !XwriteTagged(stream, C_startRawTag, number(customStartByte)))
        return false;
    if (endType != DORMEK_3RD_END_NONE && !XwriteTagged(stream, C_endTypeTag, number(endType)))
        return false;
    if (endType == DORMEK_3RD_END_CUSTOM && !XwriteTagged(stream, C_endRawTag, number(customEndByte)))
        return false;
    if (writeEnable)
    {
        if (writeRawString.isNotEmpty()
            && !XwriteTagged(stream, C_writeRawTag, XXMLUtility::XconvertTextForXML(writeRawString)))
            return false;
        if (writeValueStart != -1 && !XwriteTagged(stream, C_writeValueStartTag, number(writeValueStart)))
            return false;
        if (writeValueLength != -1 && !XwriteTagged(stream, C_writeValueLengthTag, number(writeValueLength)))
            return false;
    }
    if (readEnable)
    {
        if (readRawString.isNotEmpty()
            && !XwriteTagged(stream, C_readRawTag, XXMLUtility::XconvertTextForXML(readRawString)))
            return false;
        if (readResultRawString.isNotEmpty()
            && !XwriteTagged(stream, C_readResultRawTag, XXMLUtility::XconvertTextForXML(readResultRawString)))
            return false;
        if (readResultValueStart != -1
            && !XwriteTagged(stream, C_readResultValueStartTag, number(readResultValueStart)))
            return false;
        if (readResultValueLength != -1
            && !XwriteTagged(stream, C_readResultValueLengthTag, number(readResultValueLength)))
            return false;
    }
    return true;
}

bool XDSP3rdPartyParameterID::XloadDSPParamXMLAttribute(juce::XmlElement* element)
{
    XDSPParameterID::XloadDSPParamXMLAttribute(element);
    if (element == nullptr)
        return true;

    deviceIP = element->getStringAttribute(XattributeNameOfTag(C_deviceIPTag));
    port = (unsigned int) XreadDecimal(element->getStringAttribute(XattributeNameOfTag(C_portTag)));
    transport = xreadInt(element, C_transportTag, 0);
    keepTCPConnection = xisTrue(element, C_tcpKeepTag);
    periodicRead = element->getStringAttribute(XattributeNameOfTag(C_periodicReadTag)) != XXMLUtility::C_sfalse;

    checkSumType = (Dormek3rdPartyCheckSumType) xreadChoice(element, C_checkSumTag, 0, DORMEK_3RD_CHECKSUM_NONE,
                                                            DORMEK_3RD_CHECKSUM_VARN_DUSK, DORMEK_3RD_CHECKSUM_NONE);
    if (checkSumType != DORMEK_3RD_CHECKSUM_NONE)
    {
        checkSumStart = xreadInt(element, C_checkSumStartTag, -1);
        checkSumLength = xreadInt(element, C_checkSumLengthTag, -1);
    }

    writeEnable = xisTrue(element, C_writeEnableTag);
    readEnable = xisTrue(element, C_readEnableTag);

    stringFormat = xreadInt(element, C_stringFormatTag, 0);
    valueFormat = (Dormek3rdPartyValueFormat) xreadChoice(element, C_valueFormatTag, DORMEK_3RD_VALUE_STRING_DECIMAL,
                                                          DORMEK_3RD_VALUE_NONE, DORMEK_3RD_VALUE_VARN_DUSK,
                                                          DORMEK_3RD_VALUE_NONE);
    dspMax = xreadInt(element, C_dspMaxTag, 1);
    dspMin = xreadInt(element, C_dspMinTag, 0);
    dspDecimal = xreadInt(element, C_dspDecimalTag, 0);
    displayUnit = element->getStringAttribute(XattributeNameOfTag(C_dspUnitTag));
    startType = (Dormek3rdPartyStringStart) xreadChoice(element, C_startTypeTag, 0, DORMEK_3RD_START_NONE,
                                                        DORMEK_3RD_START_CUSTOM, DORMEK_3RD_START_NONE);
    endType = (Dormek3rdPartyStringEnd) xreadChoice(element, C_endTypeTag, 0, DORMEK_3RD_END_NONE,
                                                    DORMEK_3RD_END_CUSTOM, DORMEK_3RD_END_NONE);
    if (startType == DORMEK_3RD_START_CUSTOM)
        customStartByte = (unsigned char) xreadInt(element, C_startRawTag, 0);
    if (endType == DORMEK_3RD_END_CUSTOM)
        customEndByte = (unsigned char) xreadInt(element, C_endRawTag, 0);

    if (writeEnable)
    {
        writeRawString = element->getStringAttribute(XattributeNameOfTag(C_writeRawTag));
        writeValueStart = xreadInt(element, C_writeValueStartTag, -1);
        writeValueLength = xreadInt(element, C_writeValueLengthTag, -1);
    }
    if (readEnable)
    {
        readRawString = element->getStringAttribute(XattributeNameOfTag(C_readRawTag));
        readResultRawString = element->getStringAttribute(XattributeNameOfTag(C_readResultRawTag));
        readResultValueStart = xreadInt(element, C_readResultValueStartTag, -1);
        readResultValueLength = xreadInt(element, C_readResultValueLengthTag, -1);
    }

    xrefreshFraming();
    if (!xregenerateDataBuffer())
        XLogger::Xlog(XLOG_ERROR, "XDSP3rdPartyParameterID::XloadDSPParamXMLAttribute: Error re-generating data buffer");
    return true;
}

//==================================================================================================
// Comparisons and copy

bool XDSP3rdPartyParameterID::XisTheSame(XDSPParameterID* other)
{
    const auto* o = dynamic_cast<const XDSP3rdPartyParameterID*>(other);
    if (o == nullptr)
        return false;
    // Keys that were never computed (-1 on both sides) say nothing about the parameters, so a
    // missing key is worked out here; it is not stored. A comparison writes to neither identity:
    // the other one may be the copy a value proxy reads on its own thread.
    return xcurrentProxyKey() == o->xcurrentProxyKey();
}

bool XDSP3rdPartyParameterID::XisTheSameDevice(XDSPParameterID* other)
{
    auto* o = dynamic_cast<XDSP3rdPartyParameterID*>(other);
    return o != nullptr && deviceIP == o->deviceIP;
}

void XDSP3rdPartyParameterID::XcopyFromIDObject(XDSPParameterID* other)
{
    if (other == nullptr)
        return;
    XDSPParameterID::XcopyFromIDObject(other);
    auto* o = dynamic_cast<XDSP3rdPartyParameterID*>(other);
    if (o == nullptr || o == this)
        return;
    proxyKey = o->proxyKey;
    deviceIP = o->deviceIP;
    port = o->port;
    transport = o->transport;
    keepTCPConnection = o->keepTCPConnection;
    periodicRead = o->periodicRead;
    paramKey = o->paramKey;
    devicePhysicalID = o->devicePhysicalID;
    writeEnable = o->writeEnable;
    readEnable = o->readEnable;
    checkSumType = o->checkSumType;
    stringFormat = o->stringFormat;
    valueFormat = o->valueFormat;
    startType = o->startType;
    endType = o->endType;
    dspMax = o->dspMax;
    dspMin = o->dspMin;
    dspDecimal = o->dspDecimal;
    displayUnit = o->displayUnit;
    startByte = o->startByte;
    endByte = o->endByte;
    customStartByte = o->customStartByte;
    customEndByte = o->customEndByte;
    startLength = o->startLength;
    endLength = o->endLength;
    checkSumStart = o->checkSumStart;
    checkSumLength = o->checkSumLength;
    writeValueStart = o->writeValueStart;
    writeValueLength = o->writeValueLength;
    readResultValueStart = o->readResultValueStart;
    readResultValueLength = o->readResultValueLength;
    writeRawString = o->writeRawString;
    readRawString = o->readRawString;
    readResultRawString = o->readResultRawString;
    writeBytes = o->writeBytes;
    readBytes = o->readBytes;
    readResultBytes = o->readResultBytes;
}

uint64_t XDSP3rdPartyParameterID::XgetDevicePhysicalID() { return devicePhysicalID; }

bool XDSP3rdPartyParameterID::XvalidateDataValueRange(juce::var&) { return true; }

//==================================================================================================
// Keys

juce::MemoryBlock XDSP3rdPartyParameterID::xproxyKeyBlock(const unsigned char* address) const
{
    juce::MemoryBlock block(readBytes.getSize() > 0 ? readBytes : writeBytes);
    block.append(address, 4);
    return block;
}

juce::int64 XDSP3rdPartyParameterID::xcomputeProxyKey(uint64_t& deviceID) const
{
    unsigned char address[4] = { 0, 0, 0, 0 };
    if (!XUtility::XconvertStringToIPAddress(deviceIP, address))
        std::fill(address, address + 4, (unsigned char) 0);

    // The device ID leaves out the second octet (its layout is shared with files and peers), so
    // two devices can share it. The proxy key therefore covers the command bytes together with
    // the full address: value proxies are filed under (device ID, proxy key), and two devices
    // with different addresses never meet under the same pair.
    deviceID = ((uint64_t) address[0] << 56) | ((uint64_t) 0xFF << 48) | ((uint64_t) address[2] << 40)
               | ((uint64_t) address[3] << 32) | (uint64_t) port;
    return XUtility::Xgenerate64BitHashForMemoryBlock(xproxyKeyBlock(address));
}

juce::int64 XDSP3rdPartyParameterID::xcurrentProxyKey() const
{
    if (proxyKey != -1)
        return proxyKey;
    uint64_t deviceID = 0;
    return xcomputeProxyKey(deviceID);
}

juce::int64 XDSP3rdPartyParameterID::XregenerateProxyKey()
{
    proxyKey = xcomputeProxyKey(devicePhysicalID);
    return proxyKey;
}

juce::int64 XDSP3rdPartyParameterID::XgenerateProxyKey()
{
    if (proxyKey != -1)
        return proxyKey;
    return XregenerateProxyKey();
}

int XDSP3rdPartyParameterID::XregenerateParamKey()
{
    paramKey = XUtility::Xgenerate32BitHashForMemoryBlock(readBytes);
    return paramKey;
}

int XDSP3rdPartyParameterID::XgenerateParamKey()
{
    if (paramKey != -1)
        return paramKey;
    return XregenerateParamKey();
}

//==================================================================================================
// Framing and setters

void XDSP3rdPartyParameterID::xrefreshFraming()
{
    if (startType == DORMEK_3RD_START_CUSTOM)
    {
        startByte = customStartByte;
        startLength = 1;
    }
    else
    {
        startByte = 0;
        startLength = 0;
    }
    switch (endType)
    {
        case DORMEK_3RD_END_CR: endByte = C_CR; endLength = 1; break;
        case DORMEK_3RD_END_LF: endByte = C_LF; endLength = 1; break;
        case DORMEK_3RD_END_CR_LF: endByte = C_LF; endLength = 2; break;
        case DORMEK_3RD_END_CUSTOM: endByte = customEndByte; endLength = 1; break;
        default: endByte = 0; endLength = 0; break;
    }
}

bool XDSP3rdPartyParameterID::xregenerateDataBuffer()
{
    return xconvertStringToBinary(writeRawString, writeBytes, writeTokens, false)
           && xconvertStringToBinary(readRawString, readBytes, readTokens, false)
           && xconvertStringToBinary(readResultRawString, readResultBytes, readResultTokens, false);
}

void XDSP3rdPartyParameterID::xrefreshAndRegenerate()
{
    xrefreshFraming();
    xregenerateDataBuffer();
}

namespace
{
/** Stores a new value; false (nothing to do) when it equals the stored one. */
template <typename T>
bool xstore(T& field, const T& value, bool& changed)
{
    changed = false;
    if (field == value)
        return false;
    field = value;
    changed = true;
    return true;
}
} // namespace

void XDSP3rdPartyParameterID::XsetCheckSumType(Dormek3rdPartyCheckSumType type, bool& changed)
{
    if (!xstore(checkSumType, type, changed))
        return;
    if (type == DORMEK_3RD_CHECKSUM_VARN_DUSK || checkSumLength < 0)
        checkSumLength = 1;
    xrefreshAndRegenerate();
}

void XDSP3rdPartyParameterID::XsetStartByteType(Dormek3rdPartyStringStart type, bool& changed)
{
    if (xstore(startType, type, changed))
        xrefreshAndRegenerate();
}

void XDSP3rdPartyParameterID::XsetEndByteType(Dormek3rdPartyStringEnd type, bool& changed)
{
    if (xstore(endType, type, changed))
        xrefreshAndRegenerate();
}

void XDSP3rdPartyParameterID::XsetCheckSumStart(int start, bool& changed)
{
    if (xstore(checkSumStart, start, changed))
        xrefreshAndRegenerate();
}

void XDSP3rdPartyParameterID::XsetCheckSumLength(int length, bool& changed)
{
    if (xstore(checkSumLength, length, changed))
        xrefreshAndRegenerate();
}

void XDSP3rdPartyParameterID::XsetStartBytesCustom(unsigned char byte, bool& changed)
{
    if (xstore(customStartByte, byte, changed))
        xrefreshAndRegenerate();
}

void XDSP3rdPartyParameterID::XsetEndBytesCustom(unsigned char byte, bool& changed)
{
    if (xstore(customEndByte, byte, changed))
        xrefreshAndRegenerate();
}

void XDSP3rdPartyParameterID::XsetReadEnable(bool enable, bool& changed)
{
    if (xstore(readEnable, enable, changed))
        xrefreshAndRegenerate();
}

void XDSP3rdPartyParameterID::XsetDisplayUnit(juce::String& unit, bool& changed)
{
    xstore(displayUnit, unit, changed);
}

void XDSP3rdPartyParameterID::XsetReadRawString(juce::String& text, bool& changed)
{
    if (xstore(readRawString, text, changed))
        xconvertStringToBinary(readRawString, readBytes, readTokens, false);
    XregenerateProxyKey();
    XregenerateParamKey();
}

void XDSP3rdPartyParameterID::XsetReadResultRawString(juce::String& text, bool& changed)
{
    if (!xstore(readResultRawString, text, changed))
        return;
    xconvertStringToBinary(readResultRawString, readResultBytes, readResultTokens, false);
    if ((juce::int64) readResultValueStart + readResultValueLength - 1 > (juce::int64) readResultBytes.getSize())
    {
        readResultValueStart = -1;
        readResultValueLength = -1;
    }
}
