#include "model/ctl/XCTLByteStreamConvertors.h"
#include <algorithm>
#include <cstring>
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "model/ctl/XCTLByteStreamBlocks.h"

namespace
{
constexpr unsigned char C_streamModType = 9;
constexpr unsigned char C_settingModType = 0;
constexpr unsigned char C_inputParam = 0;
constexpr unsigned char C_outputParam = 1;

/** The first width bytes of data in the order of the host, least significant first unless swap. */
template <typename T>
T xreadBytes(const juce::uint8* data, bool swap)
{
    juce::uint8 bytes[sizeof(T)];
    for (size_t k = 0; k < sizeof(T); ++k)
    {
        const size_t significance = swap ? sizeof(T) - 1 - k : k; // of data[k]
        bytes[juce::ByteOrder::isBigEndian() ? sizeof(T) - 1 - significance : significance] = data[k];
    }
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}
} // namespace

//==================================================================================================
// Shared pass

void XCTLByteConvertorBase::xbuildChannels(bool seed)
{
    for (int i = 0; i < std::min(numInputPoints, C_maxBufferPins); ++i)
    {
        const auto channel = (unsigned char) i;
        xaddTarget(inputTargets, C_streamModType, channel, C_inputParam);
        xaddTarget(outputTargets, C_streamModType, channel, C_outputParam);
        lastInputs.push_back(seed ? XCTLByteStreams::XfromCurrent(xcurrentValue(C_streamModType, channel, 0, C_inputParam))
                                  : juce::MemoryBlock());
    }
}

void XCTLByteConvertorBase::XcleanupProcessControl()
{
    lastInputs.clear();
    inputTargets.clear();
    outputTargets.clear();
}

void XCTLByteConvertorBase::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);
    for (size_t i = 0; i < lastInputs.size(); ++i)
    {
        const int slot = xinputSlot((int) i);
        const juce::MemoryBlock* input = XCTLByteStreams::XreadInput(slot, ioValues, ioValid);
        if (input == nullptr || !(ioChanged[slot] || updatePending))
            continue;
        if (*input != lastInputs[i])
        {
            lastInputs[i] = *input;
            xreport(reportTargets, reportValues, inputTargets[(int) i], XCTLByteStreams::Xtext(*input));
        }
        if (!xconvert((int) i, *input, ioValues, ioValid, ioChanged, reportTargets, reportValues))
            break;
    }
    xfinishPass();
}

bool XCTLByteConvertorBase::xtakeChannelSetting(unsigned char channel, unsigned char parameter,
                                                const juce::String& value)
{
    // Channel 255 names no channel of these per-channel parameters: ignored.
    if (parameter > C_outputParam || channel >= lastInputs.size())
        return false;
    if (parameter == C_inputParam)
        lastInputs[channel] = XCTLByteStreams::XfromHex(value);
    updatePending = true;
    return true;
}

void XCTLByteConvertorBase::xwriteNumber(int i, double value, juce::var** ioValues, bool* ioValid, bool* ioChanged,
                                         juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues)
{
    xwriteOutput(i, juce::var(value), ioValues, ioValid, ioChanged);
    xreport(reportTargets, reportValues, outputTargets[i], XCTLNumericKind::Xtext(value));
}

//==================================================================================================
// To logic

void XCTLBTOL___CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    xbuildChannels(true);
    constant = XCTLByteStreams::XfromCurrent(xcurrentValue(C_settingModType, C_moduleChannel, 0, 2));
    XrequestProcess();
}

void XCTLBTOL___CComponent::XcleanupProcessControl()
{
    XCTLByteConvertorBase::XcleanupProcessControl();
    constant.reset();
}

bool XCTLBTOL___CComponent::xconvert(int i, const juce::MemoryBlock& input, juce::var** ioValues, bool* ioValid,
                                     bool* ioChanged, juce::Array<juce::String*>& reportTargets,
                                     juce::StringArray& reportValues)
{
    const bool state = input == constant;
    xwriteOutput(i, juce::var(state), ioValues, ioValid, ioChanged);
    xreport(reportTargets, reportValues, outputTargets[i], xboolText(state));
    return true;
}

void XCTLBTOL___CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    if (xtakeChannelSetting(channel, parameter, value) || parameter != 2 || !xmoduleChannel(channel))
        return;
    constant = XCTLByteStreams::XfromHex(value);
    updatePending = true;
}

//==================================================================================================
// Binary to number

void XCTLBTON___CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    xbuildChannels(false);
    swap = (int) xcurrentValue(C_settingModType, C_moduleChannel, 0, 2) == 1;
    dataType = (int) xcurrentValue(C_settingModType, C_moduleChannel, 0, 3);
    XrequestProcess();
}

double XCTLBTON___CComponent::XreadNumber(const juce::MemoryBlock& bytes, int dataType, bool swap)
{
    static constexpr size_t C_widths[] = { 1, 2, 4, 4, 8 };
    if (dataType < 0 || dataType > 4 || bytes.getSize() < C_widths[dataType])
        return 0.0; // an unknown type, or too few bytes: nothing is read
    const auto* data = static_cast<const juce::uint8*>(bytes.getData());
    switch (dataType)
    {
        case 0: return (double) (juce::int8) data[0];
        case 1: return (double) xreadBytes<juce::int16>(data, swap);
        case 2: return (double) xreadBytes<juce::int32>(data, swap);
        case 3: return (double) xreadBytes<float>(data, swap);
        default: return xreadBytes<double>(data, swap);
    }
}

bool XCTLBTON___CComponent::xconvert(int i, const juce::MemoryBlock& input, juce::var** ioValues, bool* ioValid,
                                     bool* ioChanged, juce::Array<juce::String*>& reportTargets,
                                     juce::StringArray& reportValues)
{
    if (input.isEmpty())
        return false;
    xwriteNumber(i, XreadNumber(input, dataType, swap), ioValues, ioValid, ioChanged, reportTargets, reportValues);
    return true;
}

void XCTLBTON___CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    if (xtakeChannelSetting(channel, parameter, value) || (parameter != 2 && parameter != 3)
        || !xmoduleChannel(channel))
        return;
    if (parameter == 2)
        swap = value == "1";
    else
        dataType = XXMLUtility::XatoiText(value);
    updatePending = true;
}

//==================================================================================================
// Text to number

void XCTLBSTON__CComponent::XinitializeProcessControl()
{
    XcleanupProcessControl();
    xbuildChannels(false);
    dataType = (int) xcurrentValue(C_settingModType, C_moduleChannel, 0, 2);
    XrequestProcess();
}

double XCTLBSTON__CComponent::XreadText(const juce::MemoryBlock& bytes, int dataType)
{
    // One character per byte, up to the first zero byte and never past the input.
    const auto* data = static_cast<const juce::uint8*>(bytes.getData());
    juce::String text;
    for (size_t k = 0; k < bytes.getSize() && data[k] != 0; ++k)
        text += (juce::juce_wchar) data[k];
    if (dataType >= 0 && dataType <= 2)
        return (double) XXMLUtility::XatoiText(text);
    if (dataType != 3 && dataType != 4)
        return 0.0;
    const double value = XUtility::XreadDouble(text);
    return dataType == 3 ? (double) (float) value : value;
}

bool XCTLBSTON__CComponent::xconvert(int i, const juce::MemoryBlock& input, juce::var** ioValues, bool* ioValid,
                                     bool* ioChanged, juce::Array<juce::String*>& reportTargets,
                                     juce::StringArray& reportValues)
{
    xwriteNumber(i, XreadText(input, dataType), ioValues, ioValid, ioChanged, reportTargets, reportValues);
    return true;
}

void XCTLBSTON__CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    const juce::ScopedLock hold(processLock);
    if (xtakeChannelSetting(channel, parameter, value) || parameter != 2 || !xmoduleChannel(channel))
        return;
    dataType = XXMLUtility::XatoiText(value);
    updatePending = true;
}
