#pragma once
// A table driver with byte-stream blocks placed on it: network settings as text, byte streams from
// hex text and the hex text of a slot.

#include "model/ctl/XCTLByteStreamBlocks.h"
#include "tests/model/ctl/XCTLTestSupport.h"

class XCTLByteStreamTest : public XCTLBlockTest
{
protected:
    static void xsend(XCTLModuleComponent& block, unsigned char channel, unsigned char parameter, const char* text)
    {
        juce::String value(text);
        block.XupdateModuleParamFromNetwork(channel, 0, parameter, value);
    }

    static juce::MemoryBlock xbytes(const char* hex) { return XCTLByteStreams::XfromHex(hex); }
    static juce::var xhex(const char* hex) { return juce::var(xbytes(hex)); }

    /** The hex text of the byte stream in slot; "-" when the slot holds none. */
    juce::String xslotText(int slot) const
    {
        const juce::MemoryBlock* bytes = table.value(slot).getBinaryData();
        return bytes != nullptr ? XCTLByteStreams::Xtext(*bytes) : juce::String("-");
    }

    static constexpr int C_in = C_firstInput;
    static constexpr int C_out = C_firstOutput;
    XCTLTableDriver table;
};
