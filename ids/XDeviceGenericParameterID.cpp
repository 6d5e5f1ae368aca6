#include "ids/XDeviceGenericParameterID.h"
#include "ids/XDSPParameterID.h"
#include "core/XXMLUtility.h"

const juce::String XDeviceGenericParameterID::C_attrTypeTag(" T=\"");
const juce::String XDeviceGenericParameterID::C_attrValueTag(" V=\"");
const juce::String XDeviceGenericParameterID::C_deviceAttrTag("DEV_ATTR");

XDeviceGenericParameterID::XDeviceGenericParameterID() = default;
XDeviceGenericParameterID::~XDeviceGenericParameterID() = default;

void XDeviceGenericParameterID::XclearData()
{
    deviceAttr.Xclear(true);
}

void XDeviceGenericParameterID::XaddDeviceAttr(const unsigned char* data, unsigned int length) { deviceAttr.XaddAttr(data, length); }
void XDeviceGenericParameterID::XaddDeviceAttr(unsigned char value) { deviceAttr.XaddAttr(value); }
void XDeviceGenericParameterID::XaddDeviceAttr(unsigned short value) { deviceAttr.XaddAttr(value); }
void XDeviceGenericParameterID::XaddDeviceAttr(unsigned int value) { deviceAttr.XaddAttr(value); }
void XDeviceGenericParameterID::XaddDeviceAttr(unsigned long long value) { deviceAttr.XaddAttr(value); }
void XDeviceGenericParameterID::XaddDeviceAttr(signed char value) { deviceAttr.XaddAttr(value); }
void XDeviceGenericParameterID::XaddDeviceAttr(short value) { deviceAttr.XaddAttr(value); }
void XDeviceGenericParameterID::XaddDeviceAttr(int value) { deviceAttr.XaddAttr(value); }
void XDeviceGenericParameterID::XaddDeviceAttr(long long value) { deviceAttr.XaddAttr(value); }
void XDeviceGenericParameterID::XaddDeviceAttr(double value) { deviceAttr.XaddAttr(value); }
void XDeviceGenericParameterID::XaddDeviceAttr(bool value) { deviceAttr.XaddAttr(value); }
void XDeviceGenericParameterID::XaddDeviceAttr(juce::String text) { deviceAttr.XaddAttr(text); }
void XDeviceGenericParameterID::XaddDeviceAttr(const char* text) { deviceAttr.XaddAttr(text); }
void XDeviceGenericParameterID::XaddDeviceAttr(float value) { deviceAttr.XaddAttr(value); }

void XDeviceGenericParameterID::XreplaceDeviceAttr(unsigned int index, const unsigned char* data, unsigned int length)
{
    deviceAttr.XreplaceBytes(index, data, length);
}

void XDeviceGenericParameterID::XreplaceDeviceAttr(unsigned int index, juce::String text)
{
    deviceAttr.XreplaceText(index, text);
}

void XDeviceGenericParameterID::XcopyFromDeviceIDObject(XDeviceGenericParameterID* other)
{
    if (other != nullptr)
        deviceAttr.XcopyFrom(other->deviceAttr);
}

bool XDeviceGenericParameterID::XupdateDeviceParamXML(juce::FileOutputStream* stream)
{
    // <DEV_ATTR  T="n" V="text"> </DEV_ATTR>: two blanks before T, none before the first ">".
    static const juce::String open(XXMLUtility::C_snewline + XXMLUtility::C_slt + C_deviceAttrTag + XXMLUtility::C_sspace);
    static const juce::String close(XXMLUtility::C_sgt + XXMLUtility::C_sspace + XXMLUtility::C_scloselt + C_deviceAttrTag
                                    + XXMLUtility::C_sgt);
    return deviceAttr.XwriteElements(stream, open, C_attrTypeTag, XDSPParameterID::C_endQuote, C_attrValueTag,
                                     XDSPParameterID::C_endQuote, close);
}

void XDeviceGenericParameterID::XloadDeviceParamXMLAttribute(juce::XmlElement* element)
{
    deviceAttr.XreadElements(element, C_deviceAttrTag);
}

void XDeviceGenericParameterID::xshiftDeviceBuffer(unsigned int index, unsigned int oldSize, unsigned int newSize)
{
    deviceAttr.xshiftBuffer(index, oldSize, newSize);
}

void XDeviceGenericParameterID::xcheckDeviceBufferSize(unsigned char** pendingPosition, unsigned int neededBytes)
{
    deviceAttr.xcheckBufferSize(pendingPosition, neededBytes);
}
