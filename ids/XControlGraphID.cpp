#include "ids/XControlGraphID.h"
#include "ids/XDSPParameterID.h"
#include "core/XXMLUtility.h"

const juce::String XControlGraphID::C_space(" ");
const juce::String XControlGraphID::C_equalQuote("=\"");
const juce::String XControlGraphID::C_endQuote("\"");
const juce::String XControlGraphID::C_elementTag("GRAPH_CONTROL");

namespace
{
const juce::String C_graphTypeAttr("GRAPH_TYPE");
const juce::String C_moduleIDAttr("GRAPH_MODULE_ID");
const juce::String C_moduleNameAttr("GRAPH_MODULE_DEF_NAME");
const juce::String C_numBandAttr("GRAPH_NUM_BAND");

/** Attribute of each of the first seven positions. */
const juce::String C_paramAttr[7] = { "GRAPH_GAIN_PARAM_ID",  "GRAPH_FREQ_PARAM_ID",   "GRAPH_BAND_PARAM_ID",
                                      "GRAPH_SLOPE_PARAM_ID", "GRAPH_ANGLE_PARAM_ID",  "GRAPH_BYPASS_PARAM_ID",
                                      "GRAPH_TYPE_PARAM_ID" };

// The combined loudspeaker graph of older files: high-pass and low-pass attributes for frequency,
// slope, bypass and filter type.
const juce::String C_highPassAttr[4] = { "GRAPH_HP_FREQ_PARAM_ID", "GRAPH_HP_SLOPE_PARAM_ID",
                                         "GRAPH_HP_BYPASS_PARAM_ID", "GRAPH_HP_TYPE_PARAM_ID" };
const juce::String C_lowPassAttr[4] = { "GRAPH_LP_FREQ_PARAM_ID", "GRAPH_LP_SLOPE_PARAM_ID",
                                        "GRAPH_LP_BYPASS_PARAM_ID", "GRAPH_LP_TYPE_PARAM_ID" };
const int C_passPositions[4] = { XControlGraphID::C_frequencyPosition, XControlGraphID::C_slopePosition,
                                 XControlGraphID::C_bypassPosition, XControlGraphID::C_filterTypePosition };

short xreadParamID(juce::XmlElement* element, const juce::String& name)
{
    if (!element->hasAttribute(name))
        return -1;
    return (short) XDSPParameterID::XreadDecimal(element->getStringAttribute(name));
}
} // namespace

XControlGraphID::XControlGraphID()
{
    for (auto& id : parameterIDs)
        id = -1;
}

void XControlGraphID::XloadControlGraphParamXML(juce::XmlElement* element)
{
    if (element == nullptr)
        return;
    const int type = (int) XDSPParameterID::XreadDecimal(element->getStringAttribute(C_graphTypeAttr));
    modulePermID = (unsigned short) XDSPParameterID::XreadDecimal(element->getStringAttribute(C_moduleIDAttr));
    moduleDefinitionName = element->getStringAttribute(C_moduleNameAttr);

    if ((unsigned int) type < (unsigned int) C_graphTypeCount)
    {
        graphType = (DormekControlGraphType) type;
        for (int p = 0; p < 7; ++p)
            if (C_graphTypeValueParam[type][p])
                parameterIDs[p] = xreadParamID(element, C_paramAttr[p]);
        if (type == DORMEK_GRAPH_FIR_DESIGN)
        {
            // Threshold, attack time, ratio and meter of the dynamics modules.
            parameterIDs[7] = 0;
            parameterIDs[8] = 1;
            parameterIDs[9] = 3;
            parameterIDs[10] = 4;
        }
        else if (type == DORMEK_GRAPH_FIR_COEFFICIENT)
            parameterIDs[11] = 6;
        if (type == DORMEK_GRAPH_HIGH_PASS || type == DORMEK_GRAPH_LOW_PASS)
            numOfBand = 1;
        else
            numOfBand = (unsigned char) XDSPParameterID::XreadDecimal(element->getStringAttribute(C_numBandAttr));
        return;
    }

    // The older combined form: read the part that matches the type this identity was preset to.
    switch (graphType)
    {
        case DORMEK_GRAPH_PEQ:
            for (int p : { C_gainPosition, C_frequencyPosition, C_bandwidthPosition, C_bypassPosition })
                parameterIDs[p] = xreadParamID(element, C_paramAttr[p]);
            numOfBand = 8;
            break;
        case DORMEK_GRAPH_HIGH_PASS:
        case DORMEK_GRAPH_LOW_PASS:
        {
            const juce::String* names = graphType == DORMEK_GRAPH_HIGH_PASS ? C_highPassAttr : C_lowPassAttr;
            for (int k = 0; k < 4; ++k)
                parameterIDs[C_passPositions[k]] = xreadParamID(element, names[k]);
            numOfBand = 1;
            break;
        }
        default: break;
    }
}

bool XControlGraphID::XupdateControlGraphParamXML(juce::FileOutputStream* stream)
{
    return XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_slt)
           && XXMLUtility::XappendText(stream, C_elementTag) && XupdateControlGraphParamXMLAttribute(stream)
           && XXMLUtility::XappendText(stream, XXMLUtility::C_sgt + XXMLUtility::C_snewline + XXMLUtility::C_scloselt)
           && XXMLUtility::XappendText(stream, C_elementTag) && XXMLUtility::XappendText(stream, XXMLUtility::C_sgt);
}

bool XControlGraphID::XupdateControlGraphParamXMLAttribute(juce::FileOutputStream* stream)
{
    auto attribute = [stream](const juce::String& name, const juce::String& value)
    {
        return XXMLUtility::XappendText(stream, C_space) && XXMLUtility::XappendText(stream, name)
               && XXMLUtility::XappendText(stream, C_equalQuote) && XXMLUtility::XappendText(stream, value)
               && XXMLUtility::XappendText(stream, C_endQuote);
    };
    // The module name comes from the design: escaped, undone by the reader.
    if (!attribute(C_graphTypeAttr, juce::String((int) graphType))
        || !attribute(C_moduleIDAttr, juce::String((unsigned int) modulePermID))
        || !attribute(C_moduleNameAttr, XXMLUtility::XconvertTextForXML(moduleDefinitionName)))
        return false;
    for (int p = 0; p < 7; ++p)
        if (parameterIDs[p] >= 0 && !attribute(C_paramAttr[p], juce::String((int) parameterIDs[p])))
            return false;
    if (numOfBand != 0 && !attribute(C_numBandAttr, juce::String((unsigned int) numOfBand)))
        return false;
    return true;
}
