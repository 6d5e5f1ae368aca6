#pragma once
// The schematic block of an audio-weaver module of a Dalmirante-family DSP: a compilable DSP module
// with a channel count (NUM_CH) whose super-module definition turns every element of every control
// of its sub-modules into one "dspctrl" parameter entry of the Dalmirante netlist. Created by the
// object factory, owned by its schematic; message thread only.

#include "model/dsp/XDSPCompilableComponent.h"

class XAWDSPModuleComponent : public XDSPCompilableComponent
{
public:
    static const juce::String C_numChannelTag; // NUM_CH
    static constexpr int C_blockWidth = 150;
    static constexpr int C_blockHeight = 80;
    /** The alias every entry carries. */
    static const juce::String C_aliasText;

    XAWDSPModuleComponent() = default;
    ~XAWDSPModuleComponent() override = default;

    /** Channel count 2, then the compilable initialisation; block size 150 x 80. */
    void XobjectInitialize() override;
    /** The compilable copy, then the channel count into an AW module. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The compilable attributes, then NUM_CH (1 when absent). */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The compilable attributes, then NUM_CH unless the channel count is 1. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** For a super-module definition on a Dalmirante netlist: one entry per element of each control
        of each sub-module whose class and parameter are known, with the element's held value or the
        parameter's DEFAULT. The counters stay as they are; true, or false (logged) when the entries
        would pass the netlist's parameter limit. Other definitions or netlists: nothing, true. */
    bool XwriteNetlistParam(unsigned int& parameterCount, unsigned int& readBackCount, XDSPDormekNetlist* netlist) override;

    /** The dsp string of one element: "dspctrl 1 0 <sub-module ID> 0x<handle, 8+ hex digits> <k> 1". */
    static juce::String XgenerateDSPControlText(uint32_t subModuleID, uint32_t handle, int element);

    /** NUM_CH. */
    int numChannels = 2;

private:
    JUCE_DECLARE_NON_COPYABLE(XAWDSPModuleComponent)
};
