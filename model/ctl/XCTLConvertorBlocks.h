#pragma once
// The per-channel convertors between logic values, numbers and byte streams: LTON (logic to
// number), LTOB (logic to bytes), NTOL (number compared with a constant), NTOB (number to its
// binary form) and NTOBS (number to formatted text bytes). A channel is converted when its input
// holds a value and changed, or when the block was asked for a pass (initialisation or a network
// update). Run-time operations as the block base (serialised by processLock).

#include "model/ctl/XCTLCompilableComponent.h"

class XCTLConvertorComponent : public XCTLCompilableComponent
{
public:
    ~XCTLConvertorComponent() override = default;
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** Parameter 0 of a channel sets its remembered input, 1 only asks for a pass, the block's own
        settings from 2 on; other parameters and channels are ignored. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& text) override;

    juce::OwnedArray<juce::String> inStateTargets, outStateTargets;

protected:
    /** The channel count. */
    int xchannels() const { return inStateTargets.size(); }
    /** Seeds the remembered inputs and reads the settings from the current values. */
    virtual void xloadSettings() = 0;
    virtual void xclearChannels() = 0;
    /** Called once at the start of a pass. */
    virtual void xbeginPass() {}
    /** Remembers the input of channel i and gives its text when it differs from the remembered one. */
    virtual bool xnoteInput(int i, const juce::var& input, juce::String& text) = 0;
    /** The output for input, and its report text. */
    virtual juce::var xconvert(const juce::var& input, juce::String& text) = 0;
    /** Stores parameter 0 of channel i. */
    virtual void xsetRemembered(int i, const juce::String& text) = 0;
    /** Stores a setting (parameter 2 and on); false for a parameter the block does not take. */
    virtual bool xsetSetting(unsigned char parameter, const juce::String& text) = 0;

    juce::var xsetting(unsigned char parameter) { return xcurrentValue(0, C_moduleChannel, 0, parameter); }
    static double xreadDouble(const juce::String& text);
};

/** A number remembered per channel, reported on change (a not-a-number always differs). */
class XCTLNumberInputConvertor : public XCTLConvertorComponent
{
public:
    juce::Array<double> lastInValues;
    /** False until the channel has processed a value since initialisation. */
    juce::Array<bool> seen;

protected:
    void xclearChannels() override;
    bool xnoteInput(int i, const juce::var& input, juce::String& text) override;
    void xsetRemembered(int i, const juce::String& text) override;
    /** The text of a reported input. */
    virtual juce::String xinputText(double value) const { return juce::String(value); }
};

/** A logic state remembered per channel. */
class XCTLLogicInputConvertor : public XCTLConvertorComponent
{
public:
    juce::Array<bool> lastInStates;

protected:
    void xclearChannels() override { lastInStates.clear(); }
    bool xnoteInput(int i, const juce::var& input, juce::String& text) override;
    void xsetRemembered(int i, const juce::String& text) override { lastInStates.set(i, text == "1"); }
};

class XCTLLTON___CComponent : public XCTLLogicInputConvertor
{
public:
    ~XCTLLTON___CComponent() override { XcleanupProcessControl(); }
    double onValue = 0.0, offValue = 0.0;

protected:
    void xloadSettings() override;
    juce::var xconvert(const juce::var& input, juce::String& text) override;
    bool xsetSetting(unsigned char parameter, const juce::String& text) override;
};

class XCTLLTOB___CComponent : public XCTLLogicInputConvertor
{
public:
    ~XCTLLTOB___CComponent() override { XcleanupProcessControl(); }
    void XcleanupProcessControl() override;
    juce::MemoryBlock onBytes, offBytes;

protected:
    void xloadSettings() override;
    juce::var xconvert(const juce::var& input, juce::String& text) override;
    bool xsetSetting(unsigned char parameter, const juce::String& text) override;
};

class XCTLNTOL___CComponent : public XCTLNumberInputConvertor
{
public:
    ~XCTLNTOL___CComponent() override { XcleanupProcessControl(); }
    int compareOperator = 0;
    double constantValue = 0.0;

protected:
    void xloadSettings() override;
    void xbeginPass() override;
    juce::var xconvert(const juce::var& input, juce::String& text) override;
    bool xsetSetting(unsigned char parameter, const juce::String& text) override;
    juce::String xinputText(double value) const override { return juce::String(value, 3); }

private:
    juce::int64 constantThousandths = 0;
    bool constantHeld = false;
};

class XCTLNTOB___CComponent : public XCTLNumberInputConvertor
{
public:
    ~XCTLNTOB___CComponent() override { XcleanupProcessControl(); }
    /** The bytes of x for a data type; empty for an unknown type or an integer type x does not fit. */
    static juce::MemoryBlock XbytesOf(double x, int dataType, bool swap);
    int inputDataType = 0;
    bool swapByteOrder = false;

protected:
    void xloadSettings() override;
    juce::var xconvert(const juce::var& input, juce::String& text) override;
    bool xsetSetting(unsigned char parameter, const juce::String& text) override;
};

class XCTLNTOBS__CComponent : public XCTLNumberInputConvertor
{
public:
    /** The range of decimalPoints a block takes. */
    static constexpr int C_maxDecimalPoints = 10;
    ~XCTLNTOBS__CComponent() override { XcleanupProcessControl(); }
    int decimalPoints = 0, outputWidth = 0;
    bool leftJustify = false;

protected:
    void xloadSettings() override;
    void xbeginPass() override;
    juce::var xconvert(const juce::var& input, juce::String& text) override;
    bool xsetSetting(unsigned char parameter, const juce::String& text) override;

private:
    juce::String format;
};
