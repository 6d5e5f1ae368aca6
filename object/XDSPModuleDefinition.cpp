/*
 * Loads a module or control-logic definition and answers where it may run. After the base has read
 * the I/O layout, XloadXML takes the module's own attributes and then walks the children once per
 * kind: family blocks, bands, delays, DSP parameters, control parameters. Both parameter kinds
 * share one ID map through xaddParameter, so the order of these passes decides which of two
 * clashing parameters survives. The definition owns the parameters it keeps and deletes them in
 * its destructor.
 */
#include "object/XDSPModuleDefinition.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"

namespace
{
const juce::String C_true("TRUE");
const juce::String C_numberBreaks(" \n\r\t");

// The comparison is exact: "true" or "1" counts as false.
bool xisTrue(const juce::XmlElement* element, const char* name)
{
    return element->getStringAttribute(name) == C_true;
}

int xreadInt(const juce::XmlElement* element, const char* name)
{
    return XXMLUtility::XatoiText(element->getStringAttribute(name));
}

// The blank-separated numbers of an attribute; two breaks in a row give a 0 between them.
juce::StringArray xtokens(const juce::XmlElement* element, const char* name)
{
    juce::StringArray tokens;
    const juce::String text = element->getStringAttribute(name);
    if (text.isNotEmpty())
        tokens.addTokens(text, C_numberBreaks, juce::String());
    return tokens;
}

// The target must have room for C_memoryCount values. Surplus numbers are ignored, and figures
// without a number keep what they held: "10 20" sets the first two and leaves the other five
// alone.
void xreadFigures(const juce::XmlElement* element, const char* name, int* figures)
{
    const juce::StringArray tokens = xtokens(element, name);
    for (int m = 0; m < XDSPModuleDefinition::C_memoryCount && m < tokens.size(); ++m)
        figures[m] = XXMLUtility::XatoiText(tokens[m]);
}
} // namespace

XDSPModuleDefinition::~XDSPModuleDefinition()
{
    // The map stores plain pointers and doesn't delete what they point to, so each parameter is
    // freed here. parameterOrder holds only IDs and needs no such care.
    for (juce::HashMap<int, XParameterDefinition*>::Iterator it(parameters); it.next();)
        delete it.getValue();
    parameters.clear();
}

XParameterDefinition* XDSPModuleDefinition::XgetParameter(int parameterID) const
{
    // For an unknown ID the map's lookup returns a default value, here null, and adds no entry.
    // The definition keeps ownership of the result.
    return parameters[parameterID];
}

unsigned int XDSPModuleDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int result = XConnectivityObjectDefinition::XloadXML(element);
    if (result == 0)
        return 0;

    supportedProcessors = element->getStringAttribute("SUPPORTED_PROCESSOR");
    excludedProcessors = element->getStringAttribute("EXCLUDED_PROCESSOR");
    excludedSamplingRates = element->getStringAttribute("EXCLUDED_SAMPLING_RATE");
    auxName = element->getStringAttribute("AUX_NAME");

    // The list is read with an 8-bit position counter: at most 255 IDs are taken.
    const juce::StringArray exclusive = xtokens(element, "EXCLUSIVE_MOD_ID");
    for (int i = 0; i < exclusive.size() && i < 255; ++i)
        exclusiveModuleIDs.add(XXMLUtility::XatoiText(exclusive[i]));

    obsolete = xisTrue(element, "OBSOLETE");
    signalSource = xisTrue(element, "IS_SIGNAL_SOURCE");
    signalOutput = xisTrue(element, "IS_SIGNAL_OUTPUT");
    usesAux = xisTrue(element, "IS_USE_AUX");
    multiFrequency = xisTrue(element, "IS_MULTI_FREQUENCY");
    definedParameters = xisTrue(element, "DEFINED_PARAM");
    physicalIO = xisTrue(element, "IS_PHYSICAL_IO");
    networkIO = xisTrue(element, "IS_NETWORK_IO");
    ioCardNetworkIO = xisTrue(element, "IS_XIO_NETWORK_IO");
    noPreset = xisTrue(element, "NO_PRESET");
    supportsExport = xisTrue(element, "SUPPORT_EXPORT_CONFIG");

    // Tags match in any letter case, unlike the "TRUE" values. A second block for the same family
    // overwrites the numbers and flags of the first.
    for (auto* child : element->getChildIterator())
        for (int f = 0; f < C_familyCount; ++f)
            if (child->getTagName().equalsIgnoreCase(C_familyTag[f]))
                xloadFamilyBlock(child, f);

    for (auto* child : element->getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase("DSP_FREQUENCY"))
            continue;
        // n is the option's value and n - 1 its place in the name table, so FRQ_1 yields 1. Values
        // and texts grow together and stay parallel, in ascending order within one element.
        for (int n = 1; n <= 32; ++n)
        {
            if (child->getStringAttribute(C_frequencyName[n - 1]) == C_true)
            {
                frequencyOptions.add(n);
                frequencyOptionTexts.add(juce::String(n));
            }
        }
    }

    for (auto* child : element->getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase("DSP_DELAY"))
            continue;
        for (int n = 1; n <= 8; ++n)
        {
            if (child->getStringAttribute(C_delayName[n - 1]) == C_true)
            {
                delayOptions.add(n);
                delayOptionTexts.add(juce::String(n));
            }
        }
    }

    // All DSP parameters are entered before any control parameter, whatever their order in the
    // document. On an ID clash between the two kinds the DSP parameter therefore stays, and
    // parameterOrder lists the DSP ones first.
    for (auto* child : element->getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase("DSP_PARAMETER"))
            continue;
        auto* parameter = new XDSPParameterDefinition();
        // Ownership passes with this call; the parameter may already be deleted when it returns,
        // so the pointer must not be used afterwards.
        xaddParameter(parameter, parameter->XloadXML(child), "XDSPModuleDefinition->XloadXML: Duplicate parameter ID :");
    }

    for (auto* child : element->getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase("CTL_PARAMETER"))
            continue;
        auto* parameter = new XCTLParameterDefinition();
        xaddParameter(parameter, parameter->XloadXML(child), "XDSPModuleDefinition->XloadXML: Duplicate parameter ID :");
    }

    return result;
}

XParameterDefinition* XDSPModuleDefinition::xaddParameter(XParameterDefinition* parameter, unsigned int loadedID,
                                                          const char* logPrefix)
{
    // The low byte is read as a signed number, which leaves 0 to 127 as usable keys. An ID of 261
    // becomes 5 and can clash with a real 5, while 200 becomes -56 and is refused.
    const int key = static_cast<signed char>(static_cast<unsigned char>(loadedID & 0xFF));
    if (key < 0 || parameters.contains(key))
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(logPrefix) + juce::String(key));
        delete parameter;
        return nullptr;
    }
    parameters.set(key, parameter);
    // Map and order list are filled together, so each kept key stands once in both, and the order
    // list shows the sequence of loading.
    parameterOrder.add(static_cast<signed char>(key));
    return parameter;
}

// f is used as an array index without a check and must lie between 0 and C_familyCount - 1, as the
// loop in XloadXML ensures.
void XDSPModuleDefinition::xloadFamilyBlock(juce::XmlElement* child, int f)
{
    perCoreLimit[f] = xreadInt(child, "PER_CORE_LIMIT");
    mipsBase[f] = xreadInt(child, "MIPS_BASE");
    mipsFirstChannel[f] = xreadInt(child, "MIPS_1_CH");
    mipsAdditionalChannel[f] = xreadInt(child, "MIPS_ADD_CH");
    singleMIPSGroup[f] = xreadInt(child, "SINGLE_MIPS_GROUP");
    singleMemoryGroup[f] = xreadInt(child, "SINGLE_DM_GROUP");
    channelOnly[f] = xisTrue(child, "CH_ONLY");
    mipsHardcoded[f] = xisTrue(child, "MIPS_HARDCODE");
    memoryHardcoded[f] = xisTrue(child, "DM_HARDCODE");
    singleMIPS[f] = xisTrue(child, "SINGLE_MIPS");
    xreadFigures(child, "SINGLE_DM_BASE", singleMemoryBase[f]);
    xreadFigures(child, "MEM_BASE", memoryBase[f]);
    xreadFigures(child, "MEM_1_CH", memoryFirstChannel[f]);
    xreadFigures(child, "MEM_ADD_CH", memoryAdditionalChannel[f]);
}

bool XDSPModuleDefinition::XisModuleSupportByProcessor(const juce::String& processorName) const
{
    if (processorName.isEmpty())
        return false;
    // The brackets make the search match whole names: with the list "(A10)", a bare "A1" would be
    // found, but "(A1)" is not. Letter case counts.
    const juce::String key = "(" + processorName + ")";
    // A non-empty supported list decides alone, and the excluded list is then not consulted. With
    // both lists empty, every named processor is accepted.
    if (supportedProcessors.isNotEmpty())
        return supportedProcessors.contains(key);
    if (excludedProcessors.isNotEmpty())
        return !excludedProcessors.contains(key);
    return true;
}

bool XDSPModuleDefinition::XisModuleSupportSamplingRate(DormekDSPSamplingRate rate) const
{
    if (excludedSamplingRates.isEmpty())
        return true;
    // Looks for the rate's number anywhere in the text, so "0 2" excludes rates 0 and 2. This
    // relies on one-digit rates: "12" would exclude both 1 and 2.
    return !excludedSamplingRates.contains(juce::String(static_cast<int>(rate)));
}

//==================================================================================================
bool XDSPDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    return xloadDefinitionInto(new XDSPModuleDefinition(), element, "XDSPDefinitionLibrary");
}

bool XCTLDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    // Control-logic blocks use the same class as DSP modules, so their elements go through the
    // same family, band, delay and parameter passes.
    return xloadDefinitionInto(new XDSPModuleDefinition(), element, "XCTLDefinitionLibrary");
}
