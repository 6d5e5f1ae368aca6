#include "ids/XGenericOutgoingMessageDescription.h"
#include "ids/XGenericXMLText.h"
#include "core/XXMLUtility.h"

const juce::String XGenericOutgoingMessageDescription::C_tag("OUT_MESSAGE");

namespace
{
const juce::String C_messageIDAttr("MESSAGE_ID");
const juce::String C_periodicTimeAttr("PERIODIC_TIME");
const juce::String C_startOffsetAttr("MSG_START_OFFSET");
const juce::String C_sendGapAttr("MSG_SEND_GAP");
} // namespace

XGenericOutgoingMessageDescription::XGenericOutgoingMessageDescription() = default;

void XGenericOutgoingMessageDescription::XloadXML(const juce::XmlElement& element)
{
    messageID = XGenericXMLText::XreadInt(element, C_messageIDAttr, -1);
    periodicTime = XGenericXMLText::XreadInt(element, C_periodicTimeAttr, -1);
    startOffset = XGenericXMLText::XreadInt(element, C_startOffsetAttr, -1);
    sendGap = XGenericXMLText::XreadInt(element, C_sendGapAttr, -1);
}

bool XGenericOutgoingMessageDescription::XupdateXML(juce::FileOutputStream* stream)
{
    if (!XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_slt + C_tag))
        return false;
    const struct
    {
        const juce::String& name;
        int value;
    } numbers[] = { { C_messageIDAttr, messageID },
                    { C_periodicTimeAttr, periodicTime },
                    { C_sendGapAttr, sendGap },
                    { C_startOffsetAttr, startOffset } };
    for (auto& number : numbers)
        if (number.value != -1 && !XGenericXMLText::XwriteAttribute(stream, number.name, number.value))
            return false;
    return XXMLUtility::XappendText(stream, XXMLUtility::C_sgt + XXMLUtility::C_scloselt + C_tag + XXMLUtility::C_sgt);
}
