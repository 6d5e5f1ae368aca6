/*
 * Reads, writes, compares and copies the identity of a generic-protocol parameter, and converts
 * its values to display text and back. The key attributes feed two cached hashes: the generate
 * calls return a cached hash when there is one, the regenerate calls compute it, so adding or
 * replacing an attribute shows in the keys only after a regenerate call. Comparison uses the
 * stored proxy key and computes nothing. Conversions ask for the value table first. The table
 * pointer is cached together with a library generation shared by all instances and is fetched anew
 * once that number has moved.
 */
#include "ids/XDSPGenericParameterID.h"
#include "ids/XGenericValueTable.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

const juce::String XDSPGenericParameterID::C_elementTag("GENERIC_CONTROL");
const juce::String XDSPGenericParameterID::C_keyAttrTag("KEY_ATTR");
// These starts serve both directions: the writer puts the value after them, and the reader takes
// the bare attribute name out of them. Changing one changes the saved format, and elements saved
// earlier then fall back to the reading default.
const juce::String XDSPGenericParameterID::C_paramIPTag(" IP=\"");
const juce::String XDSPGenericParameterID::C_paramPeriodicReadTag(" PERIODIC_READ=\"");
const juce::String XDSPGenericParameterID::C_paramProjectDeviceIDTag(" DEVICE_PERM_ID=\"");
const juce::String XDSPGenericParameterID::C_paramProtocolIDTag(" PROTOCOL=\"");
const juce::String XDSPGenericParameterID::C_paramWriteMsgIDTag(" WRITE_MSG_ID=\"");
const juce::String XDSPGenericParameterID::C_paramWriteReplyMsgIDTag(" WRITE_REPLY_ID=\"");
const juce::String XDSPGenericParameterID::C_paramReadMsgIDTag(" READ_MSG_ID=\"");
const juce::String XDSPGenericParameterID::C_paramReadReplyMsgIDTag(" READ_REPLY_ID=\"");
const juce::String XDSPGenericParameterID::C_paramDSPMaxTag(" DSP_MAX=\"");
const juce::String XDSPGenericParameterID::C_paramDSPMinTag(" DSP_MIN=\"");
const juce::String XDSPGenericParameterID::C_paramDSPNumOfDecTag(" DSP_DECIMAL=\"");
const juce::String XDSPGenericParameterID::C_paramDSPUnitTag(" DSP_UNIT=\"");


XDSPGenericParameterID::XDSPGenericParameterID() = default;
XDSPGenericParameterID::~XDSPGenericParameterID() = default;

//==================================================================================================
// Element

bool XDSPGenericParameterID::XloadDSPParamXMLAttribute(juce::XmlElement* element)
{
    XDSPParameterID::XloadDSPParamXMLAttribute(element);
    // Without an element only the base reader has run; the fields of this class keep their values.
    if (element == nullptr)
        return true;
    deviceIP = element->getStringAttribute(XattributeNameOfTag(C_paramIPTag));
    // A missing attribute gives an empty text, which differs from the false text and so means
    // true. That is why the writer may leave the attribute out for true.
    periodicRead = element->getStringAttribute(XattributeNameOfTag(C_paramPeriodicReadTag)) != XXMLUtility::C_sfalse;
    devicePermID = (unsigned short) XreadTaggedDecimal(element, C_paramProjectDeviceIDTag, 0);
    protocol = (unsigned int) XreadTaggedDecimal(element, C_paramProtocolIDTag, 0);
    writeMsgID = (unsigned int) XreadTaggedDecimal(element, C_paramWriteMsgIDTag, 0);
    writeReplyID = (unsigned int) XreadTaggedDecimal(element, C_paramWriteReplyMsgIDTag, 0);
    readMsgID = (unsigned int) XreadTaggedDecimal(element, C_paramReadMsgIDTag, 0);
    readReplyID = (unsigned int) XreadTaggedDecimal(element, C_paramReadReplyMsgIDTag, 0);
    // The maximum defaults to 1 and the minimum to 0, so an element without either attribute has
    // the range 0 to 1. These defaults must stay equal to the values the writer omits.
    dspMax = (int) XreadTaggedDecimal(element, C_paramDSPMaxTag, 1);
    dspMin = (int) XreadTaggedDecimal(element, C_paramDSPMinTag, 0);
    dspDecimal = (int) XreadTaggedDecimal(element, C_paramDSPNumOfDecTag, 0);
    displayUnit = element->getStringAttribute(XattributeNameOfTag(C_paramDSPUnitTag));
    keyAttr.XreadElements(element, C_keyAttrTag);
    XloadDeviceParamXMLAttribute(element);
    return true;
}

bool XDSPGenericParameterID::XupdateDSPParamXML(juce::FileOutputStream* stream)
{
    // <KEY_ATTR T="n" V="text" > </KEY_ATTR>: one blank after the tag name and after each attribute.
    static const juce::String open(XXMLUtility::C_snewline + XXMLUtility::C_slt + C_keyAttrTag + XXMLUtility::C_sspace);
    // As function-local statics these are built once, on the first call, and not during start-up,
    // when the string constants of another source file might not be constructed yet.
    static const juce::String typeStart("T" + XXMLUtility::C_sequal + XXMLUtility::C_squot);
    static const juce::String valueStart("V" + XXMLUtility::C_sequal + XXMLUtility::C_squot);
    static const juce::String end(XXMLUtility::C_squot + XXMLUtility::C_sspace);
    static const juce::String close(XXMLUtility::C_sgt + XXMLUtility::C_sspace + XXMLUtility::C_scloselt + C_keyAttrTag
                                    + XXMLUtility::C_sgt);

    // The start tag stays open here: the base call below has to supply the attributes and the
    // closing bracket before the child elements follow. A failed step returns at once, so false
    // can leave a partial element in the stream.
    if (!XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_slt + C_elementTag))
        return false;
    if (!XDSPParameterID::XupdateDSPParamXML(stream))
        return false;
    if (!keyAttr.XwriteElements(stream, open, typeStart, end, valueStart, end, close))
        return false;
    if (!XupdateDeviceParamXML(stream))
        return false;
    return XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_scloselt + C_elementTag
                                                + XXMLUtility::C_sgt);
}

// The address is written even when empty; the other attributes are skipped at their reading
// default. A range of 0 to 100 with one decimal writes DSP_MAX 100 and DSP_DECIMAL 1 but no
// DSP_MIN, and the reader fills in 0. If only one side's default changed, skipped values would
// come back different.
bool XDSPGenericParameterID::XupdateDSPParamXMLAttribute(juce::FileOutputStream* stream)
{
    // The address and the unit come from users and files: escaped (the reader undoes the entities).
    if (!XwriteTagged(stream, C_paramIPTag, XXMLUtility::XconvertTextForXML(deviceIP)))
        return false;
    if (!periodicRead && !XwriteTagged(stream, C_paramPeriodicReadTag, XXMLUtility::C_sfalse))
        return false;
    if (devicePermID != 0 && !XwriteTagged(stream, C_paramProjectDeviceIDTag, juce::String((int) devicePermID)))
        return false;
    const struct
    {
        const juce::String& tag;
        unsigned int value;
    } ids[] = { { C_paramProtocolIDTag, protocol },
                { C_paramWriteMsgIDTag, writeMsgID },
                { C_paramWriteReplyMsgIDTag, writeReplyID },
                { C_paramReadMsgIDTag, readMsgID },
                { C_paramReadReplyMsgIDTag, readReplyID } };
    // The 64-bit unsigned conversion keeps IDs above 2147483647 positive in the text; 4294967295
    // is written as such and not as -1.
    for (auto& id : ids)
        if (id.value != 0 && !XwriteTagged(stream, id.tag, juce::String((juce::uint64) id.value)))
            return false;
    if (dspMax != 1 && !XwriteTagged(stream, C_paramDSPMaxTag, juce::String(dspMax)))
        return false;
    if (dspMin != 0 && !XwriteTagged(stream, C_paramDSPMinTag, juce::String(dspMin)))
        return false;
    if (dspDecimal != 0 && !XwriteTagged(stream, C_paramDSPNumOfDecTag, juce::String(dspDecimal)))
        return false;
    if (displayUnit.isNotEmpty()
        && !XwriteTagged(stream, C_paramDSPUnitTag, XXMLUtility::XconvertTextForXML(displayUnit)))
        return false;
    return true;
}

//==================================================================================================
// Comparisons and copy

bool XDSPGenericParameterID::XisTheSame(XDSPParameterID* other)
{
    auto* generic = dynamic_cast<XDSPGenericParameterID*>(other);
    // The key covers the key-attribute bytes and not the device, so the same attributes on two
    // devices match; XisTheSameDevice tells those apart. Both keys must have been generated
    // before, since two objects still holding -1 also compare equal.
    return generic != nullptr && generic->proxyKey == proxyKey;
}

bool XDSPGenericParameterID::XisTheSameDevice(XDSPParameterID* other)
{
    auto* generic = dynamic_cast<XDSPGenericParameterID*>(other);
    return generic != nullptr && generic->deviceIP == deviceIP;
}

bool XDSPGenericParameterID::XisSimilarModuleParamType(XDSPParameterID* other)
{
    auto* generic = dynamic_cast<XDSPGenericParameterID*>(other);
    // These fields say how a value is transported and scaled. The device, the key attributes, the
    // unit and periodic reading do not count, so different parameters of one kind match.
    return generic != nullptr && generic->protocol == protocol && generic->writeMsgID == writeMsgID
           && generic->writeReplyID == writeReplyID && generic->readMsgID == readMsgID
           && generic->readReplyID == readReplyID && generic->dspMax == dspMax && generic->dspMin == dspMin
           && generic->dspDecimal == dspDecimal;
}

void XDSPGenericParameterID::XcopyFromIDObject(XDSPParameterID* other)
{
    // The base part is copied from any kind of source; a source of another class ends the copy
    // after that.
    XDSPParameterID::XcopyFromIDObject(other);
    auto* generic = dynamic_cast<XDSPGenericParameterID*>(other);
    if (generic == nullptr || generic == this)
        return;
    deviceIP = generic->deviceIP;
    periodicRead = generic->periodicRead;
    devicePermID = generic->devicePermID;
    // The parameter key travels with the attribute bytes it was made from. The proxy key is not
    // assigned here, so a target that already had one needs XregenerateProxyKey before it is
    // compared.
    paramKey = generic->paramKey;
    devicePhysicalID = generic->devicePhysicalID;
    valueTable = generic->valueTable;
    // Pointer and generation must be copied as a pair: a pointer to an old table next to a newer
    // generation would pass as current in XgetValueTable.
    valueTableGeneration = generic->valueTableGeneration;
    protocol = generic->protocol;
    writeMsgID = generic->writeMsgID;
    writeReplyID = generic->writeReplyID;
    readMsgID = generic->readMsgID;
    readReplyID = generic->readReplyID;
    dspMax = generic->dspMax;
    dspMin = generic->dspMin;
    dspDecimal = generic->dspDecimal;
    displayUnit = generic->displayUnit;
    keyAttr.XcopyFrom(generic->keyAttr);
    XcopyFromDeviceIDObject(generic);
}

//==================================================================================================
// Device and keys

uint64_t XDSPGenericParameterID::XgetDevicePhysicalID() { return devicePhysicalID; }
unsigned short XDSPGenericParameterID::XgetDeviceProjectPermID() { return devicePermID; }
void XDSPGenericParameterID::XsetDeviceProjectPermID(unsigned short id) { devicePermID = id; }

void XDSPGenericParameterID::XsetDevicePhysicalID(unsigned long long id)
{
    // Highest byte first: 0x01020304 gives the bytes 1, 2, 3, 4. Bits above the low 32 are
    // ignored.
    const unsigned char address[4] = { (unsigned char) (id >> 24), (unsigned char) (id >> 16),
                                       (unsigned char) (id >> 8), (unsigned char) id };
    deviceIP = XUtility::XconvertIpAddressToString(address);
    // Only the mark is added; the low 32 bits still hold the earlier address. XgenerateProxyKey
    // returns early when a key is cached, so XregenerateProxyKey is the call that brings the new
    // address in.
    devicePhysicalID |= C_genericDeviceMark;
}

juce::int64 XDSPGenericParameterID::XgenerateProxyKey()
{
    // -1 means not computed. A hash that happens to be -1 is simply computed again on each call,
    // with the same result. The first computation also sets devicePhysicalID.
    return proxyKey != -1 ? proxyKey : XregenerateProxyKey();
}

int XDSPGenericParameterID::XgenerateParamKey()
{
    return paramKey != -1 ? paramKey : XregenerateParamKey();
}

juce::int64 XDSPGenericParameterID::XregenerateProxyKey()
{
    // The address bits 0x01020304 give 0x0F00000001020304. The ID is rebuilt from nothing, so bits
    // of an earlier address do not survive.
    devicePhysicalID = C_genericDeviceMark | (uint64_t) XUtility::XconvertStringToIPAddress(deviceIP);
    // The hash stops at the used length; spare bytes behind it would make equal attributes give
    // different keys.
    proxyKey = XUtility::Xgenerate64BitHashForMemoryBlock(keyAttr.buffer.get(), (int) keyAttr.usedLength);
    return proxyKey;
}

int XDSPGenericParameterID::XregenerateParamKey()
{
    // Unlike XregenerateProxyKey, this leaves the device physical ID alone.
    paramKey = XUtility::Xgenerate32BitHashForMemoryBlock(keyAttr.buffer.get(), (int) keyAttr.usedLength);
    return paramKey;
}

bool XDSPGenericParameterID::XvalidateDataValueRange(juce::var&) { return true; }

void XDSPGenericParameterID::XclearData()
{
    keyAttr.Xclear(false);
    XDeviceGenericParameterID::XclearData();
}

void XDSPGenericParameterID::XaddKeyAttr(const unsigned char* data, unsigned int length) { keyAttr.XaddAttr(data, length); }
void XDSPGenericParameterID::XaddKeyAttr(juce::String text) { keyAttr.XaddAttr(text); }

void XDSPGenericParameterID::XreplaceKeyAttr(unsigned int index, const unsigned char* data, unsigned int length)
{
    keyAttr.XreplaceBytes(index, data, length);
}

bool XDSPGenericParameterID::XreplaceKeyAttr(unsigned int index, juce::String text)
{
    return keyAttr.XreplaceText(index, text);
}

bool XDSPGenericParameterID::XreadKeyAttr(unsigned int index, juce::String& text)
{
    return keyAttr.XreadText(index, text);
}

void XDSPGenericParameterID::xshiftKeyBuffer(unsigned int index, unsigned int oldSize, unsigned int newSize)
{
    keyAttr.xshiftBuffer(index, oldSize, newSize);
}

void XDSPGenericParameterID::xcheckKeyBufferSize(unsigned char** pendingPosition, unsigned int neededBytes)
{
    keyAttr.xcheckBufferSize(pendingPosition, neededBytes);
}

//==================================================================================================
// Display

void XDSPGenericParameterID::XsetDisplayUnit(juce::String& unit, bool& changed)
{
    changed = false;
    if (unit == displayUnit)
        return;
    displayUnit = unit;
    changed = true;
}

juce::String XDSPGenericParameterID::XconvertUIRawToUIString(int raw)
{
    // The local hides the member of the same name, so the code below works with the pointer
    // checked against the library generation and not with the raw cached one.
    XGenericValueTable* valueTable = XgetValueTable();
    // With a table, its text is the final answer; the decimals are not tried afterwards.
    if (valueTable != nullptr)
    {
        juce::String text;
        valueTable->XlookupUIToText(raw, text);
        return text;
    }
    if (dspDecimal >= 1 && dspDecimal <= 3)
        return XUtility::XformatScaledDecimal(raw, dspDecimal);
    return juce::String(raw);
}

int XDSPGenericParameterID::XconvertUIDoubleToUIRaw(double value)
{
    XGenericValueTable* valueTable = XgetValueTable();
    if (valueTable != nullptr)
    {
        int ui = 0;
        // A number the table can't resolve falls through to the decimal scaling below, in contrast
        // to the two text conversions.
        if (valueTable->XlookupNumberToUI(value, ui))
            return ui;
    }
    static const double scale[5] = { 1.0, 10.0, 100.0, 1000.0, 10000.0 };
    if (dspDecimal >= 1 && dspDecimal <= 4)
        value *= scale[dspDecimal];
    // Rounding is needed because products of decimal fractions can fall just short: 0.29 times 100
    // is slightly below 29 in binary, and cutting it off would give 28.
    return XUtility::XroundHalfUpToInt(value);
}

// The UI limits arrive maximum first but go to the mapping minimum first. A device range of 0 to
// 200 on a UI range of 0 to 100 turns 50 into 25. The decimals are not applied to this number.
juce::String XDSPGenericParameterID::XconvertDSPRawToUIString(int uiMax, int uiMin, int dspValue)
{
    XGenericValueTable* valueTable = XgetValueTable();
    if (valueTable != nullptr)
    {
        juce::String text;
        valueTable->XlookupRawToText(dspValue, text);
        return text;
    }
    // A device range of a single point has no scale: the value sits at the bottom of the UI range.
    return juce::String(XUtility::XmapLinear(dspValue, dspMin, dspMax, uiMin, uiMax));
}

// ------------------------------------------------------------------------------------------------
// The value table, valid only for the library generation it was taken in

XDSPGenericParameterID::ValueTableResolver XDSPGenericParameterID::C_valueTableResolver = nullptr;
// Starts at 1 while a new object holds generation 0, so the first XgetValueTable of an object
// without a set table asks the resolver.
std::atomic<unsigned int> XDSPGenericParameterID::C_libraryGeneration { 1 };

void XDSPGenericParameterID::XsetValueTable(XGenericValueTable* table)
{
    valueTable = table;
    // The stamp makes the table count as current, so it must come from the library as it is now. A
    // null table is cached in the same way.
    valueTableGeneration = C_libraryGeneration.load();
}

XGenericValueTable* XDSPGenericParameterID::XgetValueTable()
{
    // Read once, before the resolver runs: if the library is emptied meanwhile, the older number
    // is stored and the next call resolves again.
    const unsigned int generation = C_libraryGeneration.load();
    if (valueTableGeneration != generation)
    {
        // The result, null included, is kept for the whole generation. A later change of the
        // protocol or message IDs does not cause a new lookup by itself.
        valueTable = C_valueTableResolver != nullptr
                         ? C_valueTableResolver(protocol, writeMsgID, writeReplyID, readMsgID, readReplyID)
                         : nullptr;
        valueTableGeneration = generation;
    }
    return valueTable;
}
