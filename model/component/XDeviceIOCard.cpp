/*
 * Keeps an I/O card's point counts per type and turns them into one input and one output total.
 * Counts arrive from the definition (XobjectInitialize), from XML attributes or from the custom
 * setters, which work on a configurable card only. The paths that replace all counts finish with
 * XupdateTotals, while a single setter moves its total by the difference. The count arrays are
 * public, so code that writes them directly has to call XupdateTotals itself. In-out points are
 * added to the input total and not to the output total.
 */
#include "model/component/XDeviceIOCard.h"
#include <limits>
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "model/component/XComponentVocabulary.h"
#include "object/XSystemComponentDefinition.h"

const juce::String XDeviceIOCard::C_elementName("DEVICE_IO_CARD");
const juce::String XDeviceIOCard::C_typePrefix("TYPE_");
const juce::String XDeviceIOCard::C_inSuffix("_IN");
const juce::String XDeviceIOCard::C_outSuffix("_OUT");
const juce::String XDeviceIOCard::C_inOutAffix("_INOUT");

namespace
{
// The definition's point layout of a card sits in dimension group 3.
constexpr int C_cardDefinitionGroup = 3;

// For type 3 the three attribute names are TYPE_3_IN, _INOUT3_INOUT and TYPE_3_OUT. Loading and
// saving both build their names here, so a change to a name affects files already saved.
juce::String xinName(int i) { return XDeviceIOCard::C_typePrefix + juce::String(i) + XDeviceIOCard::C_inSuffix; }
juce::String xinOutName(int i) { return XDeviceIOCard::C_inOutAffix + juce::String(i) + XDeviceIOCard::C_inOutAffix; }
juce::String xoutName(int i) { return XDeviceIOCard::C_typePrefix + juce::String(i) + XDeviceIOCard::C_outSuffix; }

// The byte count is that of the UTF-8 form without its terminating null, so no zero byte lands
// between the pieces of the element.
bool xwriteText(juce::FileOutputStream* stream, const juce::String& text)
{
    return stream != nullptr && stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

// Stores the pointer only. All counts and totals stay 0 until XobjectInitialize, a load or a
// setter fills them.
XDeviceIOCard::XDeviceIOCard(const XIOBoardDefinition* definition)
    : cardDefinition(definition)
{
}

void XDeviceIOCard::XobjectInitialize()
{
    XBaseObject::XobjectInitialize();
    for (int i = 0; i < C_cardTypeCount; ++i)
    {
        // Zeroed before the definition is tested, so a card without a definition ends with twelve
        // empty types instead of earlier counts.
        inputPoints[i] = inOutPoints[i] = outputPoints[i] = 0;
        if (cardDefinition == nullptr)
            continue;
        // The loop index is the card's own type order, but the definition is indexed by the mapped
        // type. The last index picks the direction: 0 for inputs, 1 for outputs, 2 for in-out,
        // which is not the order of the fields in the header.
        const int t = XComponentVocabulary::C_IOTypeMapping[i];
        inputPoints[i] = cardDefinition->XgetPointCount(
            XConnectivityObjectDefinition::XgetDimensionIndex(C_cardDefinitionGroup, t, 0));
        outputPoints[i] = cardDefinition->XgetPointCount(
            XConnectivityObjectDefinition::XgetDimensionIndex(C_cardDefinitionGroup, t, 1));
        inOutPoints[i] = cardDefinition->XgetPointCount(
            XConnectivityObjectDefinition::XgetDimensionIndex(C_cardDefinitionGroup, t, 2));
    }
    XupdateTotals();
}

void XDeviceIOCard::XupdateTotals()
{
    // Counts read from a file may be anything: the sums are taken wide and kept within int.
    juce::int64 inputs = 0;
    juce::int64 outputs = 0;
    for (int i = 0; i < C_cardTypeCount; ++i)
    {
        // The cast on the first operand makes this addition 64-bit too; without it two large
        // counts could overflow int before reaching the sum.
        inputs += (juce::int64) inputPoints[i] + inOutPoints[i];
        outputs += outputPoints[i];
    }
    constexpr juce::int64 C_low = std::numeric_limits<int>::min();
    constexpr juce::int64 C_high = std::numeric_limits<int>::max();
    // Two input counts of 2,000,000,000 add up to 4,000,000,000, which is stored as 2,147,483,647.
    inputTotal = (int) juce::jlimit(C_low, C_high, inputs);
    outputTotal = (int) juce::jlimit(C_low, C_high, outputs);
}

void XDeviceIOCard::XobjectClone(XBaseObject* target, bool deep)
{
    // A null target skips the base copy, then fails the cast below and is logged. A target of
    // another class still receives the base fields before it is rejected.
    if (target != nullptr)
        XBaseObject::XobjectClone(target, deep);
    auto* card = dynamic_cast<XDeviceIOCard*>(target);
    if (card == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDeviceIOCard::XobjectClone: Invalid object type!");
        return;
    }
    // Both cards then point to the same definition record, which neither of them owns.
    card->cardDefinition = cardDefinition;
    card->inputTotal = inputTotal;
    card->outputTotal = outputTotal;
    for (int i = 0; i < C_cardTypeCount; ++i)
    {
        card->inputPoints[i] = inputPoints[i];
        card->inOutPoints[i] = inOutPoints[i];
        card->outputPoints[i] = outputPoints[i];
    }
}

bool XDeviceIOCard::XloadXML(juce::XmlElement* element)
{
    return XloadXMLAttribute(element);
}

bool XDeviceIOCard::XloadXMLAttribute(juce::XmlElement* element)
{
    // Everything is reset first, so a null element leaves an empty card and still reports success.
    // No earlier count survives a load.
    inputTotal = 0;
    outputTotal = 0;
    for (int i = 0; i < C_cardTypeCount; ++i)
    {
        inputPoints[i] = inOutPoints[i] = outputPoints[i] = 0;
        if (element == nullptr)
            continue;
        inputPoints[i] = XXMLUtility::XatoiText(element->getStringAttribute(xinName(i)));
        inOutPoints[i] = XXMLUtility::XatoiText(element->getStringAttribute(xinOutName(i)));
        outputPoints[i] = XXMLUtility::XatoiText(element->getStringAttribute(xoutName(i)));
    }
    XupdateTotals();
    return true;
}

bool XDeviceIOCard::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    // The start tag is left open here because the attributes have to follow before it can be
    // closed.
    if (!xwriteText(stream, "\n<" + C_elementName))
        return false;
    if (!XBaseObject::XupdateXML(stream, false, second, third))
        return false;
    return xwriteText(stream, "\n</" + C_elementName + ">");
}

bool XDeviceIOCard::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XBaseObject::XupdateXMLAttribute(stream, second, third))
        return false;
    auto writeCount = [stream](const juce::String& name, int count) {
        // A count of 0 or less is skipped and reported as success, since loading reads a missing
        // attribute as 0. A negative count therefore comes back as 0 after saving and loading.
        return count <= 0 || xwriteText(stream, C_space + name + C_equalQuote + juce::String(count) + C_endQuote);
    };
    for (int i = 0; i < C_cardTypeCount; ++i)
        if (!writeCount(xinName(i), inputPoints[i]) || !writeCount(xinOutName(i), inOutPoints[i])
            || !writeCount(xoutName(i), outputPoints[i]))
            return false;
    return true;
}

bool XDeviceIOCard::XisConfigurable() const
{
    return cardDefinition != nullptr && !cardDefinition->ioFixed;
}

// Common path of the three single setters. The caller passes the array together with the total it
// feeds; a wrong pairing would let the total drift from the counts. Both are written only after
// all checks have passed.
bool XDeviceIOCard::xsetCustomCount(int* counts, int& total, DormekIOCardAvailableType type, int count,
                                    const char* operation, const char* exceedText)
{
    const juce::String prefix = juce::String("XDeviceIOCard::") + operation + ": ";
    if (!XisConfigurable())
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "Card NON-Configurable");
        return false;
    }
    // A type outside the card's table or a negative count would write outside the counts or
    // push the total down past what the card carries.
    if ((int) type < 0 || (int) type >= C_cardTypeCount || count < 0)
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "Invalid type " + juce::String((int) type) + " or count " + juce::String(count));
        return false;
    }
    // The old count of this type is taken out before the new one goes in. With a total of 250 and
    // an old count of 10, a new count of 16 gives 256 and is accepted, while 17 gives 257 and is
    // refused.
    const juce::int64 newTotal = (juce::int64) total - counts[type] + count;
    if (newTotal > C_maxPointsPerSide)
    {
        XLogger::Xlog(XLOG_ERROR, prefix + exceedText);
        return false;
    }
    total = (int) newTotal;
    counts[type] = count;
    return true;
}

bool XDeviceIOCard::XsetCustomInputPointsForType(DormekIOCardAvailableType type, int count)
{
    return xsetCustomCount(inputPoints, inputTotal, type, count, "XsetCustomInputPointsForType",
                           "Exceed max number of Input points");
}

bool XDeviceIOCard::XsetCustomInputOutputPointsForType(DormekIOCardAvailableType type, int count)
{
    // Paired with inputTotal, so in-out points and inputs share one limit of 256.
    return xsetCustomCount(inOutPoints, inputTotal, type, count, "XsetCustomInputOutputPointsForType",
                           "Exceed max number of Input points");
}

bool XDeviceIOCard::XsetCustomOutputPointsForType(DormekIOCardAvailableType type, int count)
{
    return xsetCustomCount(outputPoints, outputTotal, type, count, "XsetCustomOutputPointsForType",
                           "Exceed max number of Output points");
}

bool XDeviceIOCard::XsetCustomCardConfig(const int* inputs, const int* inOuts, const int* outputs)
{
    // A null array is refused with the same log line as a fixed card, before any count is changed.
    if (!XisConfigurable() || inputs == nullptr || inOuts == nullptr || outputs == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDeviceIOCard->XsetCustomCardConfig: Trying to set custom config to fixed architecture card.");
        return false;
    }
    for (int j = 0; j < C_cardTypeCount; ++j)
    {
        inputPoints[j] = inputs[j];
        inOutPoints[j] = inOuts[j];
        outputPoints[j] = outputs[j];
    }
    XupdateTotals();
    return true;
}
