/*
 * Translates between signal types and XML element names using the constant tables. Saving goes
 * from type to name through the two name builders; loading goes the other way, first picking a
 * family's lists and then classifying each child element against them. No state is kept between
 * calls.
 */
#include "model/component/XComponentVocabulary.h"

juce::String XComponentVocabulary::XpointElementName(int type, int behavior)
{
    if (type < 0 || type >= C_IOTypeCount)
        return {};
    const char* suffix = behavior == DORMEK_IO_INPUT ? "_IN" : behavior == DORMEK_IO_OUTPUT ? "_OUT" : "_INOUT";
    // Type 10 as an output gives "S232_OUT".
    return C_IOTypePrefix[type] + suffix;
}

juce::String XComponentVocabulary::XlinkElementName(int type)
{
    if (type < 0 || type >= C_IOTypeCount)
        return {};
    // The hardware points of a DSP processor connect through the local links.
    const int linkType = type == DORMEK_IO_HW_AUDIO     ? DORMEK_IO_LOCAL_AUDIO
                         : type == DORMEK_IO_HW_LOGIC   ? DORMEK_IO_LOCAL_LOGIC
                         : type == DORMEK_IO_HW_CONTROL ? DORMEK_IO_LOCAL_CONTROL
                                                        : type;
    // Type 14 is first turned into type 0, giving "LA_LNK" and not a name with its own prefix
    // "PA".
    return C_IOTypePrefix[linkType] + "_LNK";
}

XPointElementLists XComponentVocabulary::XgetPointElementLists(DormekPointFamily family)
{
    switch (family)
    {
        case DORMEK_POINTS_DSP_MODULE:
            return { C_DSPAllowedInputIO, C_DSPAllowedOutputIO, C_DSPAllowedInputOutputIO, C_DSPPointListLength };
        case DORMEK_POINTS_CONTROL_LOGIC:
            return { C_CTLAllowedInputIO, C_CTLAllowedOutputIO, C_CTLAllowedInputOutputIO, C_CTLPointListLength };
        case DORMEK_POINTS_SYSTEM:
            return { C_SystemAllowedInputIO, C_SystemAllowedOutputIO, C_SystemAllowedInputOutputIO,
                     C_SystemPointListLength };
        case DORMEK_POINTS_DEVICE:
            return { C_DeviceAllowedInputIO, C_DeviceAllowedOutputIO, C_DeviceAllowedInputOutputIO,
                     C_SystemPointListLength };
        case DORMEK_POINTS_NONE:
        default:
            // Null lists with length 0: the classifying loop never runs, so the null pointers are
            // not read.
            return {};
    }
}

int XComponentVocabulary::XclassifyPointElement(const XPointElementLists& lists, const juce::String& elementName)
{
    if (elementName.isEmpty())
        return -1;
    for (int i = 0; i < lists.length; ++i)
    {
        // In-out names count as inputs because in-out points are kept there: "SA_INOUT" returns
        // DORMEK_IO_INPUT.
        if (elementName == lists.inputs[i] || elementName == lists.inOuts[i])
            return DORMEK_IO_INPUT;
        if (elementName == lists.outputs[i])
            return DORMEK_IO_OUTPUT;
    }
    return -1;
}
