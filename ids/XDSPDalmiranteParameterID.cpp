#include "ids/XDSPDalmiranteParameterID.h"
#include "core/XXMLUtility.h"

const juce::String XDSPDalmiranteParameterID::C_controlPrefix("/awdsp/");
const juce::String XDSPDalmiranteParameterID::C_controlSeparator("/");
const juce::String XDSPDalmiranteParameterID::C_elementTag("DALMIRANTE_CONTROL");

namespace
{
/** "0x" and the eight lower-case hexadecimal digits of the 32-bit pattern. */
juce::String xhexWord(int32_t value)
{
    return "0x" + juce::String::toHexString((juce::uint32) value).paddedLeft('0', 8);
}

/** The number after an optional "0x" prefix, read as hexadecimal: every hexadecimal digit in
    order, any other character skipped, of more than eight digits the last eight (the 32-bit word
    is built unsigned, so that no text of a file overflows it). */
int32_t xreadHexWord(const juce::String& text)
{
    juce::String digits = text.trimStart();
    if (digits.startsWithIgnoreCase("0x"))
        digits = digits.substring(2);
    uint32_t word = 0;
    for (auto p = digits.getCharPointer(); !p.isEmpty(); ++p)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue(*p);
        if (digit >= 0)
            word = (word << 4) | (uint32_t) digit;
    }
    return (int32_t) word;
}
} // namespace

XDSPDalmiranteParameterID::XDSPDalmiranteParameterID() = default;
XDSPDalmiranteParameterID::~XDSPDalmiranteParameterID() = default;

//==================================================================================================
// Element

bool XDSPDalmiranteParameterID::XloadDSPParamXMLAttribute(juce::XmlElement* element)
{
    XDSPParameterID::XloadDSPParamXMLAttribute(element);
    if (element == nullptr)
        return true;
    moduleDescription.XloadDSPModuleDescriptionXMLAttribute(element);
    awParamDescription.instance =
        (unsigned char) XreadDecimal(element->getStringAttribute(XDSPAWParameterDescription::C_instanceTag));
    awParamDescription.moduleName = element->getStringAttribute(XDSPAWParameterDescription::C_moduleNameTag);
    awParamDescription.controlName = element->getStringAttribute(XDSPAWParameterDescription::C_controlNameTag);
    awParamDescription.handle = xreadHexWord(element->getStringAttribute(XDSPAWParameterDescription::C_handleNameTag));
    awParamDescription.mask = xreadHexWord(element->getStringAttribute(XDSPAWParameterDescription::C_maskTag));
    awParamDescription.offset =
        (unsigned char) XreadDecimal(element->getStringAttribute(XDSPAWParameterDescription::C_offsetTag));
    return true;
}

bool XDSPDalmiranteParameterID::XupdateDSPParamXML(juce::FileOutputStream* stream)
{
    return XupdateDSPParamElement(stream, C_elementTag);
}

bool XDSPDalmiranteParameterID::XupdateDSPParamXMLAttribute(juce::FileOutputStream* stream)
{
    // Module and control names come from the device's design: escaped, undone by the reader.
    return moduleDescription.XupdateDSPModuleDescriptionXMLAttribute(stream)
           && XwriteAttribute(stream, XDSPAWParameterDescription::C_instanceTag,
                              juce::String((unsigned int) awParamDescription.instance))
           && XwriteAttribute(stream, XDSPAWParameterDescription::C_moduleNameTag,
                              XXMLUtility::XconvertTextForXML(awParamDescription.moduleName))
           && XwriteAttribute(stream, XDSPAWParameterDescription::C_controlNameTag,
                              XXMLUtility::XconvertTextForXML(awParamDescription.controlName))
           && XwriteAttribute(stream, XDSPAWParameterDescription::C_handleNameTag, xhexWord(awParamDescription.handle))
           && XwriteAttribute(stream, XDSPAWParameterDescription::C_maskTag, xhexWord(awParamDescription.mask))
           && XwriteAttribute(stream, XDSPAWParameterDescription::C_offsetTag,
                              juce::String((unsigned int) awParamDescription.offset));
}

//==================================================================================================
// Comparisons and copy

bool XDSPDalmiranteParameterID::XisTheSame(XDSPParameterID* other)
{
    auto* o = dynamic_cast<XDSPDalmiranteParameterID*>(other);
    if (o == nullptr)
        return false;
    const auto& a = awParamDescription;
    const auto& b = o->awParamDescription;
    return moduleDescription.moduleDefinitionName.isNotEmpty()
           && moduleDescription.moduleDefinitionName == o->moduleDescription.moduleDefinitionName
           && moduleDescription.devicePhysicalID == o->moduleDescription.devicePhysicalID
           && moduleDescription.deviceProjectPermID == o->moduleDescription.deviceProjectPermID
           && moduleDescription.modulePermID == o->moduleDescription.modulePermID && a.instance == b.instance
           && a.moduleName == b.moduleName && a.controlName == b.controlName && a.handle == b.handle
           && a.mask == b.mask && a.offset == b.offset;
}

bool XDSPDalmiranteParameterID::XisTheSameDevice(XDSPParameterID* other)
{
    auto* o = dynamic_cast<XDSPDalmiranteParameterID*>(other);
    return o != nullptr && moduleDescription.devicePhysicalID == o->moduleDescription.devicePhysicalID
           && moduleDescription.deviceProjectPermID == o->moduleDescription.deviceProjectPermID;
}

void XDSPDalmiranteParameterID::XcopyFromIDObject(XDSPParameterID* other)
{
    if (other == nullptr)
        return;
    XDSPParameterID::XcopyFromIDObject(other);
    auto* o = dynamic_cast<XDSPDalmiranteParameterID*>(other);
    if (o == nullptr || o == this)
        return;
    controlString = o->controlString;
    moduleDescription = o->moduleDescription;
    awParamDescription = o->awParamDescription;
}

//==================================================================================================
// Getters and setters

uint64_t XDSPDalmiranteParameterID::XgetDevicePhysicalID() { return moduleDescription.devicePhysicalID; }
unsigned short XDSPDalmiranteParameterID::XgetDeviceProjectPermID() { return moduleDescription.deviceProjectPermID; }
const juce::String& XDSPDalmiranteParameterID::XgetModuleDefinitionName()
{
    return moduleDescription.moduleDefinitionName;
}
void XDSPDalmiranteParameterID::XsetDevicePhysicalID(unsigned long long id) { moduleDescription.devicePhysicalID = id; }
void XDSPDalmiranteParameterID::XsetDeviceProjectPermID(unsigned short id)
{
    moduleDescription.deviceProjectPermID = id;
}

bool XDSPDalmiranteParameterID::XvalidateDataValueRange(juce::var&) { return true; }

//==================================================================================================
// Control string and keys

void XDSPDalmiranteParameterID::XupdateDalmiranteControlString()
{
    controlString = C_controlPrefix + awParamDescription.moduleName + C_controlSeparator
                    + awParamDescription.controlName + C_controlSeparator
                    + juce::String((unsigned int) awParamDescription.offset);
}

bool XDSPDalmiranteParameterID::XdecodeParameterFromControlString(juce::String& text)
{
    if (!text.startsWith(C_controlPrefix))
        return false;
    awParamDescription.instance = 1;
    // The module name runs from position 7 to the first separator at or after position 8.
    const int i = text.indexOf(8, C_controlSeparator);
    awParamDescription.moduleName = i > 7 ? text.substring(7, i) : juce::String();
    const int j = text.indexOf(i + 2, C_controlSeparator);
    awParamDescription.controlName = j > i + 1 ? text.substring(i + 1, j) : juce::String();
    awParamDescription.offset = j >= 0 ? (unsigned char) XreadDecimal(text.substring(j + 1)) : 0;
    return true;
}

juce::int64 XDSPDalmiranteParameterID::XgenerateProxyKey()
{
    if (proxyKey != -1)
        return proxyKey;
    return XregenerateProxyKey();
}

juce::int64 XDSPDalmiranteParameterID::XregenerateProxyKey()
{
    XupdateDalmiranteControlString();
    proxyKey = Xgenerate64BitTextHash(controlString);
    return proxyKey;
}

int XDSPDalmiranteParameterID::XgenerateParamKey() { return Xgenerate32BitTextHash(controlString); }
int XDSPDalmiranteParameterID::XregenerateParamKey() { return Xgenerate32BitTextHash(controlString); }

juce::String XDSPDalmiranteParameterID::XencodePathSegment(const juce::String& segment)
{
    const char* bytes = segment.toRawUTF8();
    bool onlyDots = segment.isNotEmpty();
    for (const char* p = bytes; *p != 0; ++p)
        onlyDots = onlyDots && *p == '.';

    juce::String encoded;
    for (const char* p = bytes; *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                                || c == '-' || c == '_' || c == '~' || (c == '.' && !onlyDots);
        if (unreserved)
            encoded += (juce::juce_wchar) c;
        else
            encoded += "%" + juce::String::toHexString((int) c).toUpperCase().paddedLeft('0', 2);
    }
    return encoded;
}

juce::String XDSPDalmiranteParameterID::XgetRequestControlString()
{
    if (dynamic_cast<XDSPDalmiranteLocalParameterID*>(this) != nullptr)
    {
        juce::StringArray segments;
        segments.addTokens(controlString, C_controlSeparator, juce::String());
        for (auto& s : segments)
            s = XencodePathSegment(s);
        return segments.joinIntoString(C_controlSeparator);
    }
    return C_controlPrefix + XencodePathSegment(awParamDescription.moduleName) + C_controlSeparator
           + XencodePathSegment(awParamDescription.controlName) + C_controlSeparator
           + juce::String((unsigned int) awParamDescription.offset);
}

//==================================================================================================
// Local identity

XDSPDalmiranteLocalParameterID::XDSPDalmiranteLocalParameterID() = default;
XDSPDalmiranteLocalParameterID::~XDSPDalmiranteLocalParameterID() = default;

bool XDSPDalmiranteLocalParameterID::XisTheSame(XDSPParameterID* other)
{
    auto* o = dynamic_cast<XDSPDalmiranteLocalParameterID*>(other);
    if (o == nullptr)
        return XDSPDalmiranteParameterID::XisTheSame(other);
    return aliasName == o->aliasName && secondLabel == o->secondLabel && thirdLabel == o->thirdLabel
           && valueKind == o->valueKind && value == o->value && maximum == o->maximum && minimum == o->minimum;
}

void XDSPDalmiranteLocalParameterID::XcopyFromIDObject(XDSPParameterID* other)
{
    XDSPDalmiranteParameterID::XcopyFromIDObject(other);
    auto* o = dynamic_cast<XDSPDalmiranteLocalParameterID*>(other);
    if (o == nullptr || o == this)
        return;
    aliasName = o->aliasName;
    secondLabel = o->secondLabel;
    thirdLabel = o->thirdLabel;
    valueKind = o->valueKind;
    value = o->value.clone();
    maximum = o->maximum;
    minimum = o->minimum;
}

bool XDSPDalmiranteLocalParameterID::XvalidateDataValueRange(juce::var& v)
{
    switch (valueKind)
    {
        case 0:
            if (!v.isInt())
                return false;
            return minimum <= (int) v && (int) v <= maximum;
        case 1: return v.isBool();
        case 2: return v.isString();
        default: return false;
    }
}

void XDSPDalmiranteLocalParameterID::XupdateDalmiranteControlString() {}

bool XDSPDalmiranteLocalParameterID::XdecodeParameterFromControlString(juce::String& text)
{
    controlString = text;
    return true;
}
