#pragma once
// The byte-stream blocks that make, cut and join byte streams: a constant per channel, the fixed
// extractor (a byte range per output), the variable extractor (fields walked one after another,
// each of a fixed width or up to a terminating byte) and the combiner (all inputs joined in channel
// order). Also the reading rules every byte-stream block shares. Run-time operations as the block
// base: serialised by processLock.

#include <vector>
#include "model/ctl/XCTLCompilableComponent.h"

/** The rules of every byte-stream block: how an input is read and how a stream is reported. */
struct XCTLByteStreams
{
    /** The stream in a slot when it is valid and holds a byte stream; null otherwise. */
    static const juce::MemoryBlock* XreadInput(int slot, juce::var** ioValues,
                                               const bool* ioValid);
    /** Two lower-case hex digits per byte; the empty text for the empty stream. */
    static juce::String Xtext(const juce::MemoryBlock& bytes);
    /** The n bytes at offset (within bytes; the empty stream when n < 1). */
    static juce::MemoryBlock Xcut(const juce::MemoryBlock& bytes, size_t offset, size_t n);
    /** A stream loaded from hex text. */
    static juce::MemoryBlock XfromHex(const juce::String& text);
    /** The byte stream of a current value; empty when it holds none. */
    static juce::MemoryBlock XfromCurrent(const juce::var& value);
};

/** Binary Data Constant: output i carries constant i. */
class XCTLBCONST_CComponent : public XCTLCompilableComponent
{
public:
    ~XCTLBCONST_CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    /** Writes and reports each constant whose output is not valid, or every one while a pass is
        asked for. */
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** 0 for an output channel: that channel's constant from hex text. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    std::vector<juce::MemoryBlock> constants;
    juce::OwnedArray<juce::String> outputTargets;
};

/** The state both extractors share: the last input and one output per channel. */
class XCTLByteExtractorBase : public XCTLCompilableComponent
{
public:
    void XcleanupProcessControl() override;
    /** Reports a new input, then cuts and reports every output (xcut). */
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    juce::MemoryBlock lastInput;
    juce::String inputTarget;
    std::vector<juce::MemoryBlock> outputs;
    juce::OwnedArray<juce::String> outputTargets;

protected:
    /** The input target and per output channel its target and an empty output. */
    void xbuildOutputs();
    /** Fills outputs from input. */
    virtual void xcut(const juce::MemoryBlock& input) = 0;
    /** Whether the network value names an output channel (255 and others are ignored). */
    bool xoutputChannel(unsigned char channel) const { return channel < outputs.size(); }
};

/** Binary Data Extractor (Fixed Length): output i holds bytes From Byte to To Byte (inclusive). */
class XCTLBEXTRA_CComponent : public XCTLByteExtractorBase
{
public:
    ~XCTLBEXTRA_CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    /** 2 From Byte, 3 To Byte of an output channel. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    std::vector<int> fromBytes, toBytes;

protected:
    void xcut(const juce::MemoryBlock& input) override;
};

/** Binary Data Extractor (Variable Length): one cursor walks the input over the output channels. */
class XCTLBEXVAR_CComponent : public XCTLByteExtractorBase
{
public:
    ~XCTLBEXVAR_CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    /** 2 mode, 3 Data Width, 4 Terminate Byte of an output channel. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    std::vector<bool> variableLengths;
    std::vector<int> dataWidths;
    std::vector<juce::uint8> terminateBytes;

protected:
    void xcut(const juce::MemoryBlock& input) override;
};

/** Binary Data Combiner: the inputs joined in channel order, sent while all are valid and one is new. */
class XCTLBCOMB__CComponent : public XCTLCompilableComponent
{
public:
    ~XCTLBCOMB__CComponent() override { XcleanupProcessControl(); }
    void XinitializeProcessControl() override;
    void XcleanupProcessControl() override;
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;

    std::vector<juce::MemoryBlock> lastInputs;
    juce::OwnedArray<juce::String> inputTargets;
    juce::MemoryBlock output;
    juce::String outputTarget;
};
