/*
 * Converts channel inputs between logic states, numbers and bytes, with one shared loop driving
 * five kinds of block. XinitializeProcessControl builds the report targets, whose number is the
 * channel count from then on, and has the derived block load its settings. XprocessControlModule
 * then takes an input through xnoteInput, which decides whether it is reported, and xconvert,
 * which makes the output and its text. Network updates change the same settings and remembered
 * inputs under processLock and set updatePending, so that valid inputs are converted again even
 * when unchanged.
 */
#include "model/ctl/XCTLConvertorBlocks.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "model/ctl/XCTLNumericBlocks.h"

namespace
{
constexpr unsigned char C_reportModType = 9;
constexpr unsigned char C_inParam = 0;
constexpr unsigned char C_outParam = 1;
/** Widths a network update may set: the library's 0 to 20, and the same as left justification. */
constexpr int C_maxOutputWidth = 20;

bool xwidthTaken(int width)
{
    // Negative widths pass too, since printf reads the minus as left justification: -20 is taken,
    // -21 is not.
    return width >= -C_maxOutputWidth && width <= C_maxOutputWidth;
}

juce::String xbytesText(const juce::MemoryBlock& bytes)
{
    return XUtility::XconvertVarDataValueToString(juce::var(bytes), X_VALUE_TYPE_BINARY);
}

juce::MemoryBlock xbytesOfVar(const juce::var& value)
{
    // A value that holds no binary data becomes an empty block, so callers need no null test.
    const juce::MemoryBlock* bytes = value.getBinaryData();
    return bytes != nullptr ? *bytes : juce::MemoryBlock();
}
} // namespace

//==================================================================================================
// Shared channel loop

double XCTLConvertorComponent::xreadDouble(const juce::String& text)
{
    return XUtility::XreadDouble(text);
}

// The order matters. Cleanup comes first because targets are appended, and a second initialisation
// would otherwise double the channel count. The targets come before xloadSettings because the
// logic blocks size their arrays there by xchannels(), which counts the targets.
void XCTLConvertorComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    const int channels = std::min(numInputPoints, C_maxBufferPins);
    for (int i = 0; i < channels; ++i)
    {
        xaddTarget(inStateTargets, C_reportModType, (unsigned char) i, C_inParam);
        xaddTarget(outStateTargets, C_reportModType, (unsigned char) i, C_outParam);
    }
    xloadSettings();
    XrequestProcess();
}

// Leaves xchannels() at 0, so a pass after this converts nothing. The leaf destructors call it,
// because xclearChannels is pure virtual in this class and its overrides are out of reach once the
// derived parts are destroyed.
void XCTLConvertorComponent::XcleanupProcessControl()
{
    inStateTargets.clear();
    outStateTargets.clear();
    xclearChannels();
}

void XCTLConvertorComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                   juce::Array<juce::String*>& reportTargets,
                                                   juce::StringArray& reportValues)
{
    // Held for the whole pass, so a network update cannot change a setting between xbeginPass,
    // which derives values from it, and the channels that use them.
    const juce::ScopedLock pass(processLock);
    xbeginPass();
    for (int i = 0; i < xchannels(); ++i)
    {
        const int slot = xinputSlot(i);
        // The slot is tested first because a negative one cannot index the arrays.
        if (slot < 0 || !ioValid[slot] || !(ioChanged[slot] || updatePending))
            continue;
        const juce::var input = *ioValues[slot];
        juce::String text;
        if (xnoteInput(i, input, text))
            xreport(reportTargets, reportValues, inStateTargets[i], text);
        // xconvert replaces text with the output's text, so the input has to be reported before
        // this. The output is written and reported even when xnoteInput found nothing new.
        const juce::var output = xconvert(input, text);
        xwriteOutput(i, output, ioValues, ioValid, ioChanged);
        xreport(reportTargets, reportValues, outStateTargets[i], text);
    }
    xfinishPass();
}

void XCTLConvertorComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                           unsigned char parameter, juce::String& text)
{
    const juce::ScopedLock hold(processLock);
    const bool perChannel = parameter == C_inParam || parameter == C_outParam;
    // A per-channel parameter with channel 255 names none of the channels and is ignored.
    if (!xacceptChannel(channel, xchannels(), !perChannel, "convertor"))
        return;
    if (parameter == C_inParam)
        xsetRemembered(channel, text);
    else if (parameter != C_outParam && !xsetSetting(parameter, text))
        return;
    // Parameter 1 gets here without storing anything. A refused setting has already returned and
    // asks for no pass.
    updatePending = true;
}

void XCTLNumberInputConvertor::xclearChannels()
{
    lastInValues.clear();
    seen.clear();
}

bool XCTLNumberInputConvertor::xnoteInput(int i, const juce::var& input, juce::String& text)
{
    // The number blocks do not fill these arrays in xloadSettings, so they grow here on first use,
    // both together to keep their indexes aligned.
    while (lastInValues.size() <= i)
    {
        lastInValues.add(0.0);
        seen.add(false);
    }
    const double value = (double) input;
    const double last = lastInValues[i];
    // A first 0.0 is reported although the filler is also 0.0, because seen is still false; a
    // second 0.0 is not.
    if (seen[i] && !(std::isnan(value) || std::isnan(last) || value != last))
        return false;
    seen.set(i, true);
    lastInValues.set(i, value);
    text = xinputText(value);
    return true;
}

void XCTLNumberInputConvertor::xsetRemembered(int i, const juce::String& text)
{
    while (lastInValues.size() <= i)
    {
        lastInValues.add(0.0);
        seen.add(false);
    }
    lastInValues.set(i, xreadDouble(text));
    // Marking the channel as seen means that an input equal to the number set here is not reported
    // as a change.
    seen.set(i, true);
}

bool XCTLLogicInputConvertor::xnoteInput(int i, const juce::var& input, juce::String& text)
{
    const bool state = (bool) input;
    // Logic states have no seen flag: a first input equal to the state seeded by xloadSettings
    // goes unreported.
    if (state == lastInStates[i])
        return false;
    lastInStates.set(i, state);
    text = xboolText(state);
    return true;
}

//==================================================================================================
// LTON, LTOB

void XCTLLTON___CComponent::xloadSettings()
{
    // Appends, so it relies on the array having been cleared by XcleanupProcessControl.
    for (int i = 0; i < xchannels(); ++i)
        lastInStates.add((bool) xcurrentValue(C_reportModType, (unsigned char) i, 0, C_inParam));
    onValue = (double) xsetting(2);
    offValue = (double) xsetting(3);
}

juce::var XCTLLTON___CComponent::xconvert(const juce::var& input, juce::String& text)
{
    const double value = (bool) input ? onValue : offValue;
    text = juce::String(value);
    return value;
}

bool XCTLLTON___CComponent::xsetSetting(unsigned char parameter, const juce::String& text)
{
    if (parameter == 2)
        onValue = xreadDouble(text);
    else if (parameter == 3)
        offValue = xreadDouble(text);
    // False tells XupdateModuleParamFromNetwork that nothing was stored.
    return parameter == 2 || parameter == 3;
}

void XCTLLTOB___CComponent::XcleanupProcessControl()
{
    // Without the base call the targets would stay, and the next initialisation would append to
    // them.
    XCTLLogicInputConvertor::XcleanupProcessControl();
    onBytes.reset();
    offBytes.reset();
}

void XCTLLTOB___CComponent::xloadSettings()
{
    // Unlike LTON, the states start as false and not from the current values, so a first true
    // input is reported and a first false one is not.
    lastInStates.insertMultiple(0, false, xchannels());
    onBytes = xbytesOfVar(xsetting(2));
    offBytes = xbytesOfVar(xsetting(3));
}

juce::var XCTLLTOB___CComponent::xconvert(const juce::var& input, juce::String& text)
{
    const juce::MemoryBlock& bytes = (bool) input ? onBytes : offBytes;
    text = xbytesText(bytes);
    return juce::var(bytes);
}

bool XCTLLTOB___CComponent::xsetSetting(unsigned char parameter, const juce::String& text)
{
    if (parameter != 2 && parameter != 3)
        return false;
    juce::MemoryBlock bytes;
    // Reads pairs of hex digits: 0A1B gives the two bytes 0A and 1B, and an empty text gives an
    // empty block.
    bytes.loadFromHexString(text);
    (parameter == 2 ? onBytes : offBytes) = bytes;
    return true;
}

//==================================================================================================
// NTOL

void XCTLNTOL___CComponent::xloadSettings()
{
    compareOperator = (int) xsetting(2);
    constantValue = (double) xsetting(3);
}

void XCTLNTOL___CComponent::xbeginPass()
{
    // Once per pass is enough, as all channels share the constant, but it must be repeated because
    // a network update may have changed it.
    constantHeld = XCTLNumericBlock::XthousandthsOf(constantValue, constantThousandths);
}

juce::var XCTLNTOL___CComponent::xconvert(const juce::var& input, juce::String& text)
{
    // If either conversion fails, the operator is not evaluated at all, so the result is false
    // whichever operator is set.
    juce::int64 x = 0;
    // A number or constant beyond the 64-bit integers compares as false.
    const bool result = constantHeld && XCTLNumericBlock::XthousandthsOf((double) input, x)
                        && XCTLNumericBlock::Xcompare(x, compareOperator, constantThousandths);
    text = xboolText(result);
    return result;
}

bool XCTLNTOL___CComponent::xsetSetting(unsigned char parameter, const juce::String& text)
{
    if (parameter == 2)
        compareOperator = XXMLUtility::XatoiText(text);
    else if (parameter == 3)
        constantValue = xreadDouble(text);
    return parameter == 2 || parameter == 3;
}

//==================================================================================================
// NTOB

juce::MemoryBlock XCTLNTOB___CComponent::XbytesOf(double x, int dataType, bool swap)
{
    // Room for the widest form. count stays 0 for an unknown type, which yields an empty block.
    juce::uint8 bytes[8] = {};
    size_t count = 0;
    if (dataType >= 0 && dataType <= 2)
    {
        // The fraction is cut before the range test, so 2147483647.5 still passes. The limits are
        // the 32-bit ones for all three integer types, and the negated test also turns away a
        // not-a-number; the cast below would be undefined for such values.
        const double truncated = std::trunc(x);
        if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0))
            return {};
        // Going through the signed type gives negative numbers their two's complement bits: -2.7
        // as type 1 becomes -2, then the bytes FE FF.
        const auto integer = (juce::uint32) (juce::int32) truncated;
        count = dataType == 0 ? 1 : dataType == 1 ? 2 : 4;
        for (size_t b = 0; b < count; ++b)
            bytes[b] = (juce::uint8) (integer >> (8 * b));
    }
    else if (dataType == 3)
    {
        const float single = (float) x;
        juce::uint32 word = 0;
        // Copies the bits, not the number. The shifts then put the low byte first whatever the
        // host's byte order: 1.0 gives 00 00 80 3F.
        std::memcpy(&word, &single, sizeof(word));
        count = 4;
        for (size_t b = 0; b < count; ++b)
            bytes[b] = (juce::uint8) (word >> (8 * b));
    }
    else if (dataType == 4)
    {
        juce::uint64 word = 0;
        std::memcpy(&word, &x, sizeof(word));
        count = 8;
        for (size_t b = 0; b < count; ++b)
            bytes[b] = (juce::uint8) (word >> (8 * b));
    }
    // Reverses just the bytes in use: 258 as type 1 is 02 01 before and 01 02 after.
    if (swap)
        std::reverse(bytes, bytes + count);
    return juce::MemoryBlock(bytes, count);
}

void XCTLNTOB___CComponent::xloadSettings()
{
    inputDataType = (int) xsetting(2);
    swapByteOrder = (int) xsetting(3) == 1;
}

juce::var XCTLNTOB___CComponent::xconvert(const juce::var& input, juce::String& text)
{
    const juce::MemoryBlock bytes = XbytesOf((double) input, inputDataType, swapByteOrder);
    text = xbytesText(bytes);
    return juce::var(bytes);
}

bool XCTLNTOB___CComponent::xsetSetting(unsigned char parameter, const juce::String& text)
{
    if (parameter == 2)
        inputDataType = XXMLUtility::XatoiText(text);
    else if (parameter == 3)
        swapByteOrder = XXMLUtility::XatoiText(text) == 1;
    return parameter == 2 || parameter == 3;
}

//==================================================================================================
// NTOBS

void XCTLNTOBS__CComponent::xloadSettings()
{
    const int points = (int) xsetting(2);
    // Out of range settings become 0 here, while xsetSetting keeps the old value.
    decimalPoints = points >= 0 && points <= C_maxDecimalPoints ? points : 0;
    const int width = (int) xsetting(3);
    outputWidth = xwidthTaken(width) ? width : 0;
    leftJustify = (bool) xsetting(4);
}

void XCTLNTOBS__CComponent::xbeginPass()
{
    // Left justified with width 8 and 2 decimals gives "%-8.2f". Width 0 is left out, as printf
    // would read that 0 as a padding flag. The format must keep exactly one conversion, to match
    // the one double xconvert passes.
    format = leftJustify ? "%-" : "%";
    if (outputWidth != 0)
        format << outputWidth;
    format << "." << decimalPoints << "f";
}

juce::var XCTLNTOBS__CComponent::xconvert(const juce::var& input, juce::String& text)
{
    // With "%8.2f", 3.14159 becomes four spaces and 3.14, which is 8 bytes; the byte count
    // excludes the terminating null.
    const juce::String formatted = juce::String::formatted(format, (double) input);
    juce::MemoryBlock bytes(formatted.toRawUTF8(), formatted.getNumBytesAsUTF8());
    text = xbytesText(bytes);
    return juce::var(bytes);
}

bool XCTLNTOBS__CComponent::xsetSetting(unsigned char parameter, const juce::String& text)
{
    const int number = XXMLUtility::XatoiText(text);
    // Settings outside the ranges the block formats with keep the old value.
    if (parameter == 2 && number >= 0 && number <= C_maxDecimalPoints)
        decimalPoints = number;
    else if (parameter == 3 && xwidthTaken(number))
        outputWidth = number;
    else if (parameter == 4)
        leftJustify = number == 1;
    else
        return false;
    return true;
}
