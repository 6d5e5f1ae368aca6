#include "ids/XGenericHardcodedKeyList.h"
#include "ids/DormekGenericFieldDataType.h"
#include "ids/XGenericXMLText.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

const juce::String XGenericHardcodedKeyList::C_hardcodeTag("HARDCODE_PARAM_ID");

namespace
{
const juce::String C_keyNumAttr("PARAM_KEY_NUM");
const juce::String C_dataTypeAttr("FIELD_D_TYPE");
const juce::String C_valueAttr("HARDCODED_VALUE");
const juce::String C_widthAttr("VALUE_WIDTH");
} // namespace

XGenericHardcodedKeyList::XGenericHardcodedKeyList() = default;
XGenericHardcodedKeyList::~XGenericHardcodedKeyList() = default;

void XGenericHardcodedKeyList::xaddHardcodedEntry(int keyNum, const void* data, int width, int dataType)
{
    keyNumList.add(keyNum);
    valueList.add(juce::MemoryBlock(data, (size_t) juce::jmax(0, width)));
    widthList.add(width);
    dataTypeList.add(dataType);
}

void XGenericHardcodedKeyList::xcopyHardcodedEntries(const XGenericHardcodedKeyList& other)
{
    keyNumList = other.keyNumList;
    valueList = other.valueList;
    widthList = other.widthList;
    dataTypeList = other.dataTypeList;
}

void XGenericHardcodedKeyList::xloadHardcodedEntries(const juce::XmlElement& element, bool widthFromAttribute)
{
    for (auto* entry : element.getChildIterator())
    {
        if (!XGenericXMLText::XisTag(entry, C_hardcodeTag))
            continue;
        const int keyNum = XGenericXMLText::XreadInt(*entry, C_keyNumAttr, -1);
        const int dataType = XGenericXMLText::XreadInt(*entry, C_dataTypeAttr, DORMEK_GENERIC_FIELD_NONE);
        const juce::String text = entry->getStringAttribute(C_valueAttr);
        if (text.isEmpty())
            continue;
        juce::MemoryBlock bytes;
        if (XisGenericTextFieldType(dataType))
        {
            // The value never takes bytes beyond its text: a larger width is cut to the text.
            auto length = (int) text.getNumBytesAsUTF8();
            if (widthFromAttribute)
                length = juce::jmin(length, XGenericXMLText::XreadInt(*entry, C_widthAttr, -1));
            if (length > 0)
                bytes.append(text.toRawUTF8(), (size_t) length);
        }
        else
            bytes = XGenericXMLText::XhexTokensToBytes(text);
        if (keyNum < 0 || bytes.isEmpty())
            continue;
        xaddHardcodedEntry(keyNum, bytes.getData(), (int) bytes.getSize(), dataType);
    }
}

juce::String XGenericHardcodedKeyList::xgetValueText(int index) const
{
    const int width = juce::jmin(widthList[index], (int) valueList.getReference(index).getSize());
    if (width < 1)
        return XUtility::C_stringEmpty;
    const auto* bytes = static_cast<const char*>(valueList.getReference(index).getData());
    if (!XisGenericTextFieldType(dataTypeList[index]))
        return XUtility::XformatHexStringData(bytes, (unsigned int) width);
    int length = 0;
    while (length < width && bytes[length] != 0)
        ++length;
    // The bytes are the UTF-8 form of the text that was read, so they are written back as that text.
    return XUtility::XconvertBytesToString(bytes, (size_t) length);
}

bool XGenericHardcodedKeyList::xupdateHardcodedEntries(juce::FileOutputStream* stream) const
{
    for (int i = 0; i < keyNumList.size(); ++i)
    {
        if (!XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_slt + C_hardcodeTag)
            || !XGenericXMLText::XwriteAttribute(stream, C_keyNumAttr, keyNumList[i])
            || !XGenericXMLText::XwriteAttribute(stream, C_dataTypeAttr, dataTypeList[i])
            || !XGenericXMLText::XwriteAttribute(stream, C_valueAttr, XXMLUtility::XconvertTextForXML(xgetValueText(i)))
            || !XGenericXMLText::XwriteAttribute(stream, C_widthAttr, widthList[i])
            || !XXMLUtility::XappendText(stream, XXMLUtility::C_sgt + XXMLUtility::C_scloselt + C_hardcodeTag
                                                     + XXMLUtility::C_sgt))
            return false;
    }
    return true;
}
