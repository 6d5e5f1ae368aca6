#include "object/XParameterDefinition.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include <cmath>

namespace
{
const juce::String C_true("TRUE");

bool xisTrue(const juce::XmlElement* element, const char* name)
{
    return element->getStringAttribute(name) == C_true;
}

int xreadInt(const juce::XmlElement* element, const char* name)
{
    return XXMLUtility::XatoiText(element->getStringAttribute(name));
}

// Reads an integer attribute whose absence gives a default other than 0.
int xreadInt(const juce::XmlElement* element, const char* name, int missing)
{
    if (!element->hasAttribute(name))
        return missing;
    return XXMLUtility::XatoiText(element->getStringAttribute(name));
}

double xpowerOfTen(int exponent)
{
    double result = 1.0;
    for (int i = 0; i < exponent; ++i)
        result *= 10.0;
    return result;
}
} // namespace

//==================================================================================================
XParameterDefinition::XParameterDefinition()
{
    zeroIDAllowed = true;
}

XParameterDefinition::~XParameterDefinition()
{
    for (juce::HashMap<juce::int64, juce::String*>::Iterator it(valueMap); it.next();)
        delete it.getValue();
    valueMap.clear();
}

unsigned int XParameterDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int result = XObjectDefinition::XloadXML(element);
    if (element == nullptr)
        return result;

    valueType = static_cast<DormekValueDataType>(xreadInt(element, "VT"));
    defaultValue = juce::var(0);
    XUtility::XconvertStringToVarDataValue(defaultValue, valueType, element->getStringAttribute("DEFAULT"));

    maximum = xreadInt(element, "D_MAX", 1);
    minimum = xreadInt(element, "D_MIN", 0);
    step = xreadInt(element, "D_STEP", 1);
    unit = element->getStringAttribute("UNIT");
    precision = static_cast<unsigned short>(xreadInt(element, "PRECISION"));
    noRead = xisTrue(element, "NOREAD");
    mapString = xisTrue(element, "MAP_STR");
    modType = static_cast<unsigned char>(xreadInt(element, "MODTYPE"));
    nonCurrentValue = xisTrue(element, "NON_CURRENT_VALUE_PARAM");
    noPreset = xisTrue(element, "NO_PRESET");

    xbuildOptions(element);

    duplicatePolicy = 0;
    const juce::String policy = element->getStringAttribute("DUPLICATE_POLICY");
    for (int i = 1; i < 6; ++i)
    {
        if (policy == C_policyString[i])
        {
            duplicatePolicy = i;
            break;
        }
    }

    if (displayFormat.isEmpty())
        xderiveDisplayFormat();
    return result;
}

juce::String XParameterDefinition::XnetlistValueText(const juce::var& value) const
{
    const juce::String text = XUtility::XconvertVarDataValueToString(value, valueType);
    return text.isEmpty() ? juce::String(" ") : text;
}

bool XParameterDefinition::XpolicyChannel(int policy, int pass, int aux, int channels, unsigned char& channel)
{
    constexpr unsigned char moduleChannel = 255;
    const bool modulePass = pass == channels;
    switch (policy)
    {
        case 1: channel = moduleChannel; return modulePass && aux == 0;     // MODULE
        case 2: channel = (unsigned char) pass; return !modulePass && aux == 0; // CHANNEL
        case 3: channel = moduleChannel; return modulePass;                 // AUX
        case 4: channel = 0; return modulePass;                             // AUX_CHNL0
        case 5: channel = (unsigned char) pass; return !modulePass;         // CHANNEL_AUX
        default: return false;
    }
}

void XParameterDefinition::xbuildOptions(juce::XmlElement* element)
{
    if (mapString)
    {
        for (int n = 0; n <= 256; ++n)
        {
            const juce::String text = element->getStringAttribute(C_stringMapName[n]);
            if (text.isNotEmpty())
            {
                if (auto* previous = valueMap[n])
                    delete previous;
                valueMap.set(n, new juce::String(text));
            }
            if (minimum <= n && n <= maximum)
            {
                optionTexts.add(text);
                optionIDs.add(n + 1);
            }
        }
        return;
    }

    // A numeric option list only for short, non-negative, whole-number ranges walked upward; a
    // negative step would never reach the maximum and is treated as no option list.
    if (step > 0 && minimum >= 0 && precision == 0 && maximum >= minimum
        && (static_cast<juce::int64>(maximum) - minimum) / step <= 19)
    {
        for (juce::int64 x = minimum; x <= maximum; x += step)
        {
            optionTexts.add(juce::String(x));
            optionIDs.add(static_cast<int>(x) + 1);
        }
    }
}

void XParameterDefinition::xderiveDisplayFormat()
{
    const int p = precision;
    const double s = static_cast<double>(step);
    int d = 0;
    for (int i = 0; i <= p; ++i)
    {
        if (xpowerOfTen(i) > s)
        {
            d = p - i + 1;
            break;
        }
    }
    const int decimals = juce::jmin(d, p);
    switch (decimals)
    {
        case 1: displayFormat = "%.1f"; displayDecimals = 1; break;
        case 2: displayFormat = "%.2f"; displayDecimals = 2; break;
        case 3: displayFormat = "%.3f"; displayDecimals = 3; break;
        default: displayFormat = "%.0f"; displayDecimals = 0; break;
    }
}

const juce::String* XParameterDefinition::XgetValueText(juce::int64 raw) const
{
    return valueMap[raw];
}

juce::String XParameterDefinition::XconvertRawValueToDisplayString(int raw) const
{
    if (mapString && raw >= 0 && raw <= 256)
        if (const auto* text = valueMap[raw])
            return *text;

    const double scaled = static_cast<double>(raw) / xpowerOfTen(precision);
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), displayFormat.isEmpty() ? "%.0f" : displayFormat.toRawUTF8(), scaled);
    return juce::String(buffer);
}

double XParameterDefinition::XconvertDSPtoDoubleDisplayValueWithCorrectDecimal(int raw) const
{
    const double x = static_cast<double>(raw) / xpowerOfTen(precision);
    if (displayDecimals <= 0)
        return x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
    const double m = xpowerOfTen(displayDecimals);
    return x < 0 ? std::ceil(x * m - 0.5) / m : std::floor(x * m + 0.5) / m;
}

//==================================================================================================
unsigned int XDSPParameterDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int result = XParameterDefinition::XloadXML(element);
    if (element == nullptr)
        return result;

    micPreamp = xisTrue(element, "MIC_PRE_PARAM");
    hardwareLogicOut = xisTrue(element, "HW_LOGIC_OUT_PARAM");
    usbControl = xisTrue(element, "USB_CTL_PARAM");
    limitedPower = xisTrue(element, "LIMIT");

    miniControlType = 0;
    const juce::String mini = element->getStringAttribute("MINI_CONTROL_TYPE");
    for (int i = 0; i < 3; ++i)
    {
        if (mini == C_miniControlName[i])
        {
            miniControlType = i + 1;
            break;
        }
    }

    thirdPartyType = static_cast<unsigned char>(xreadInt(element, "THIRD_TYPE"));
    thirdPartyStringType = static_cast<unsigned char>(xreadInt(element, "THIRD_STRING_TYPE"));
    thirdPartyToggle = xisTrue(element, "THIRD_TOGGLE");
    thirdPartyIncrement = xisTrue(element, "THIRD_INC");
    return result;
}
