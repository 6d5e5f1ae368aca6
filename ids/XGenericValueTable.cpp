#include "ids/XGenericValueTable.h"
#include "ids/XDSPParameterID.h"
#include "ids/XGenericXMLText.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

const juce::String XGenericValueTable::C_tag("VALUE_TABLE");
const juce::String XGenericStringToValueTable::C_tag("STRING_TO_INT_TABLE");
const juce::String XGenericStringToValueTable::C_emptyString;

namespace
{
const juce::String C_tableIDAttr("TABLE_ID");
const juce::String C_numDecimalAttr("NUM_DECIMAL");
const juce::String C_entryTag("ENTRY");
const juce::String C_dspAttr("DSP");
const juce::String C_uiAttr("UI");
const juce::String C_displayAttr("DS");
const juce::String C_dspStringAttr("DSP_STR");
const juce::String C_dspIntAttr("DSP_INT");
const double C_scale[XGenericValueTable::C_maxDecimal + 1] = { 1.0, 10.0, 100.0, 1000.0, 10000.0 };

/** LF and "</tag>". */
bool xwriteEndTag(juce::FileOutputStream* stream, const juce::String& tag)
{
    return XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_scloselt + tag + XXMLUtility::C_sgt);
}

/** LF and "<tag". */
bool xwriteStartTag(juce::FileOutputStream* stream, const juce::String& tag)
{
    return XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_slt + tag);
}

/** "></ENTRY>": an entry's start tag is followed at once by its end tag. */
bool xcloseEntry(juce::FileOutputStream* stream)
{
    return XXMLUtility::XappendText(stream, XXMLUtility::C_sgt + XXMLUtility::C_scloselt + C_entryTag + XXMLUtility::C_sgt);
}
} // namespace

//==================================================================================================
// Value table

XGenericValueTable::XGenericValueTable() = default;
XGenericValueTable::~XGenericValueTable() = default;

void XGenericValueTable::XloadXML(const juce::XmlElement* element)
{
    if (element == nullptr)
        return;
    tableID = XGenericXMLText::XreadInt(*element, C_tableIDAttr, -1);
    numDecimal = juce::jmin(XGenericXMLText::XreadInt(*element, C_numDecimalAttr, 0), C_maxDecimal);

    for (auto* entry : element->getChildIterator())
    {
        if (!XGenericXMLText::XisTag(entry, C_entryTag))
            continue;
        const int raw = XGenericXMLText::XreadInt(*entry, C_dspAttr, 0);
        const int ui = XGenericXMLText::XreadInt(*entry, C_uiAttr, 0);
        juce::String text = entry->getStringAttribute(C_displayAttr);
        if (text.isEmpty())
            text = juce::String(ui);

        if (rawToUI.count(raw) != 0)
            XLogger::Xlog(XLOG_ERROR, "XGenericValueTable::XloadXML: Duplicate table entry:" + juce::String(raw));
        else
        {
            rawToUI.emplace(raw, ui);
            rawToText.emplace(raw, text);
        }
        uiToRaw.emplace(ui, raw);

        const double number = XUtility::XreadDouble(text);
        uiToNumber.emplace(ui, number);
        for (int k = 0; k <= juce::jmax(0, numDecimal); ++k)
            numberToUI[(size_t) k].emplace(XUtility::XtruncateToInt(number * C_scale[k]), ui);
    }
}

bool XGenericValueTable::XupdateXML(juce::FileOutputStream* stream)
{
    if (!xwriteStartTag(stream, C_tag) || !XGenericXMLText::XwriteAttribute(stream, C_tableIDAttr, tableID))
        return false;
    if (numDecimal >= 1 && !XGenericXMLText::XwriteAttribute(stream, C_numDecimalAttr, numDecimal))
        return false;
    if (!XXMLUtility::XappendText(stream, XXMLUtility::C_sgt))
        return false;
    for (auto& [raw, ui] : rawToUI)
    {
        const auto text = rawToText.find(raw);
        if (!xwriteStartTag(stream, C_entryTag) || !XGenericXMLText::XwriteAttribute(stream, C_dspAttr, raw)
            || !XGenericXMLText::XwriteAttribute(stream, C_uiAttr, ui)
            || !XGenericXMLText::XwriteAttribute(
                stream, C_displayAttr,
                XXMLUtility::XconvertTextForXML(text != rawToText.end() ? text->second : XUtility::C_stringEmpty))
            || !xcloseEntry(stream))
            return false;
    }
    return xwriteEndTag(stream, C_tag);
}

bool XGenericValueTable::XlookupRawToUI(int raw, int& ui) const
{
    const auto found = rawToUI.find(raw);
    if (found == rawToUI.end())
        return false;
    ui = found->second;
    return true;
}

bool XGenericValueTable::XlookupRawToText(int raw, juce::String& text) const
{
    const auto found = rawToText.find(raw);
    text = found != rawToText.end() ? found->second : XUtility::C_stringEmpty;
    return found != rawToText.end();
}

bool XGenericValueTable::XlookupUIToText(int ui, juce::String& text) const
{
    int raw = 0;
    if (!XlookupUIToRaw(ui, raw))
    {
        text = XUtility::C_stringEmpty;
        return false;
    }
    return XlookupRawToText(raw, text);
}

bool XGenericValueTable::XlookupUIToRaw(int ui, int& raw) const
{
    const auto found = uiToRaw.find(ui);
    if (found == uiToRaw.end())
        return false;
    raw = found->second;
    return true;
}

bool XGenericValueTable::XlookupUIToNumber(int ui, double& number) const
{
    const auto found = uiToNumber.find(ui);
    if (found == uiToNumber.end())
        return false;
    number = found->second;
    return true;
}

bool XGenericValueTable::XlookupNumberToUI(double number, int& ui) const
{
    for (int k = juce::jmin(numDecimal, C_maxDecimal); k >= 0; --k)
    {
        const auto& map = numberToUI[(size_t) k];
        const auto found = map.find(XUtility::XtruncateToInt(number * C_scale[k]));
        if (found != map.end())
        {
            ui = found->second;
            return true;
        }
    }
    return false;
}

//==================================================================================================
// String-to-integer table

XGenericStringToValueTable::XGenericStringToValueTable() = default;
XGenericStringToValueTable::~XGenericStringToValueTable() = default;

void XGenericStringToValueTable::XloadXML(const juce::XmlElement* element)
{
    if (element == nullptr)
        return;
    tableID = XGenericXMLText::XreadInt(*element, C_tableIDAttr, -1);
    for (auto* entry : element->getChildIterator())
    {
        if (!XGenericXMLText::XisTag(entry, C_entryTag))
            continue;
        const juce::String text = entry->getStringAttribute(C_dspStringAttr);
        if (text.isEmpty())
            continue;
        const int value = XGenericXMLText::XreadInt(*entry, C_dspIntAttr, 0);
        const int hash = XDSPParameterID::Xgenerate32BitTextHash(text);
        if (textToInt.count(hash) != 0 || intToText.count(value) != 0)
        {
            XLogger::Xlog(XLOG_ERROR, "XGenericStringToValueTable::XloadXML: Duplicate table entry:" + text + " : "
                                          + juce::String(value));
            continue;
        }
        textToInt.emplace(hash, value);
        intToText.emplace(value, text);
    }
}

bool XGenericStringToValueTable::XupdateXML(juce::FileOutputStream* stream)
{
    if (!xwriteStartTag(stream, C_tag) || !XGenericXMLText::XwriteAttribute(stream, C_tableIDAttr, tableID)
        || !XXMLUtility::XappendText(stream, XXMLUtility::C_sgt))
        return false;
    for (auto& [value, text] : intToText)
    {
        if (!xwriteStartTag(stream, C_entryTag)
            || !XGenericXMLText::XwriteAttribute(stream, C_dspStringAttr, XXMLUtility::XconvertTextForXML(text))
            || !XGenericXMLText::XwriteAttribute(stream, C_dspIntAttr, value) || !xcloseEntry(stream))
            return false;
    }
    return xwriteEndTag(stream, C_tag);
}

bool XGenericStringToValueTable::XlookupTextToInt(const juce::String& text, int& value) const
{
    if (text.isEmpty())
        return false;
    const auto found = textToInt.find(XDSPParameterID::Xgenerate32BitTextHash(text));
    if (found == textToInt.end())
        return false;
    value = found->second;
    return true;
}

bool XGenericStringToValueTable::XlookupIntToText(int value, juce::String& text) const
{
    const auto found = intToText.find(value);
    if (found == intToText.end())
        return false;
    text = found->second;
    return true;
}
