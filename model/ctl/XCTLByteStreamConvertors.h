#pragma once
// The convertors from byte streams to the other signal kinds, channel by channel: to logic (true
// while the input equals a constant), to a number read as a binary integer or floating-point value
// from the leading bytes, and to a number read from decimal text. Run-time operations as the block
// base: serialised by processLock.

#include <vector>
#include "model/ctl/XCTLCompilableComponent.h"

/** The per-channel state of the three convertors and their pass: a new input is reported, then
    converted (xconvert) and the output written and reported. */
class XCTLByteConvertorBase : public XCTLCompilableComponent
{
public:
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    std::vector<juce::MemoryBlock> lastInputs;
    juce::OwnedArray<juce::String> inputTargets, outputTargets;

protected:
    /** Per input channel its two targets and its last input (the current value when seed). */
    void xbuildChannels(bool seed);
    /** Writes and reports output i for input; false ends the pass there. */
    virtual bool xconvert(int i, const juce::MemoryBlock& input, juce::var** ioValues, bool* ioValid,
                          bool* ioChanged, juce::Array<juce::String*>& reportTargets,
                          juce::StringArray& reportValues) = 0;
    /** Parameters 0 (a channel's last input, hex) and 1 (only asks for a pass), for a channel of the
        block; true when taken. Caller holds processLock. */
    bool xtakeChannelSetting(unsigned char channel, unsigned char parameter, const juce::String& value);
    /** A module-wide setting names a channel of the block or 255. */
    bool xmoduleChannel(unsigned char channel) const
    {
        return channel < lastInputs.size() || channel == C_moduleChannel;
    }
    /** Writes a number to output i and reports it. */
    void xwriteNumber(int i, double value, juce::var** ioValues, bool* ioValid, bool* ioChanged,
                      juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues);
};

/** Binary Data to Logic Convertor: output i is true while input i equals the constant. */
class XCTLBTOL___CComponent : public XCTLByteConvertorBase
{
public:
    ~XCTLBTOL___CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    /** 0, 1 per channel; 2 the constant (hex). */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    juce::MemoryBlock constant;

protected:
    bool xconvert(int i, const juce::MemoryBlock& input, juce::var** ioValues, bool* ioValid, bool* ioChanged,
                  juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
};

/** Binary to Numeric Value Convertor: the leading bytes as an 8, 16 or 32-bit integer, a float or a
    double, least significant first unless swapped. An input shorter than the type gives 0. */
class XCTLBTON___CComponent : public XCTLByteConvertorBase
{
public:
    ~XCTLBTON___CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    /** 0, 1 per channel; 2 the swap flag ("1"); 3 the data type. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    /** The value of bytes by data type and byte order; 0 for an unknown type or too few bytes. */
    static double XreadNumber(const juce::MemoryBlock& bytes, int dataType, bool swap);

    bool swap = false;
    int dataType = 0;

protected:
    bool xconvert(int i, const juce::MemoryBlock& input, juce::var** ioValues, bool* ioValid, bool* ioChanged,
                  juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
};

/** Binary String to Numeric Value Convertor: the input up to its first zero byte read as decimal
    text, as an integer for types 0 to 2, a float for 3, a double for 4. */
class XCTLBSTON__CComponent : public XCTLByteConvertorBase
{
public:
    ~XCTLBSTON__CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    /** 0, 1 per channel; 2 the data type. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    /** The number the text in bytes gives by data type. */
    static double XreadText(const juce::MemoryBlock& bytes, int dataType);

    int dataType = 0;

protected:
    bool xconvert(int i, const juce::MemoryBlock& input, juce::var** ioValues, bool* ioValid, bool* ioChanged,
                  juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
};
