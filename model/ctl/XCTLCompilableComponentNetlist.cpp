// What a control-logic block puts into the netlist of the Kaltor processor that runs its design:
// no module record, only its parameters with their current values as parameter targets.
#include "model/ctl/XCTLCompilableComponent.h"
#include "core/XLogger.h"
#include "ids/XDSPDormekNetlist.h"
#include "object/XDSPModuleDefinition.h"
#include "object/XParameterDefinition.h"

namespace
{
/** The mod types whose value the processor reads back from the DSP. */
bool xisMeterModType(unsigned char modType)
{
    return modType == 1 || modType == 5 || modType == 9;
}
} // namespace

bool XCTLCompilableComponent::XwriteNetlistParam(unsigned int& parameterCount, unsigned int& meterCount,
                                                 XDSPDormekNetlist* netlist)
{
    // Parameter targets exist only in the parameter section of a Kaltor netlist; any other image
    // would lose the design's parameters without a word.
    auto* kaltor = dynamic_cast<XDSPKaltorNetlist*>(netlist);
    const XDSPModuleDefinition* definition = XgetDSPModuleDefinition();
    if (kaltor == nullptr || definition == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCTLCompilableComponent::XwriteNetlistParam: Cannot obtain Module Definition. "
                                  "Netlist build failed");
        return false;
    }
    const int channels = juce::jmax(1, numInGroup);
    const int auxes = juce::jmax(1, auxCount);
    for (int pass = 0; pass <= channels; ++pass)
        for (int aux = 0; aux < auxes; ++aux)
            for (const signed char rawID : definition->parameterOrder)
            {
                const auto id = (unsigned char) rawID;
                const XParameterDefinition* parameter = definition->XgetParameter(id);
                if (parameter == nullptr)
                {
                    XLogger::Xlog(XLOG_ERROR, "XCTLCompilableComponent::XwriteNetlistParam: Not able to locate "
                                              "parameter Definition for ID:" + juce::String((int) id));
                    continue;
                }
                unsigned char channel = 0;
                if (parameter->nonCurrentValue
                    || !XParameterDefinition::XpolicyChannel(parameter->duplicatePolicy, pass, aux, channels, channel))
                    continue;
                if (parameterCount++ > C_parameterLimit)
                    return false;
                juce::var value;
                if (currentValueSet == nullptr
                    || !currentValueSet->XgetValue(parameter->modType, channel, (unsigned char) aux, id, value))
                    value = parameter->defaultValue;
                if (!kaltor->XwriteParameterTarget(xcontrolString(parameter->modType, channel, (unsigned char) aux, id),
                                                   parameter->XnetlistValueText(value)))
                    return false;
                if (xisMeterModType(parameter->modType) && meterCount++ > C_meterLimit)
                    return false;
            }
    return true;
}
