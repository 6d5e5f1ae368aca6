#pragma once
// The DSP module that takes part in a compile: every processing module of a DSP schematic and the
// I/O, feedback, action-trigger and audio-weaver modules built on it. Here: whether its definition
// starts or ends a signal flow, the reset of its compile state before each compile and its entry
// into the processing sequence of one hop. Created by the object factory and owned by its
// schematic; message thread only.

#include "model/dsp/XDSPModuleComponent.h"

class XDSPCompilableComponent : public XDSPModuleComponent
{
public:
    XDSPCompilableComponent() = default;
    ~XDSPCompilableComponent() override = default;

    /** IS_SIGNAL_SOURCE / IS_SIGNAL_OUTPUT of the definition; false without a DSP definition. */
    bool XisSource() override;
    bool XisOutput() override;

    /** Before a compile: counts the module and its I/O pins, and resets the module (hop -1, highest
        input hop 0, flags cleared; the input hop is known for a module without input points), its
        points (hop -1, no buffer, released, destinations not compiled) and its output links
        (released). False (and a log line) without a DSP definition or with a link that is not a
        compilable link; a point list of the wrong size is logged and the compile goes on. */
    virtual bool XcompileInitialization(unsigned short& moduleCount, unsigned short& ioPinCount);
    /** When the module's hop count is hop: counts it, marks it ready for assignment, appends it to
        the sequence and assigns its buffers with the two counters. */
    virtual void XfillInSequenceArray(int hop, juce::Array<XDSPCompilableComponent*>& sequence, int& count,
                                      unsigned short& highestAudioBuffer, unsigned short& highestLogicBuffer);

    /** I/O pins of a module with the given point counts: each side counts the other's points when
        it has none, plus one. */
    static int XgetIOPinCount(int inputs, int outputs);

private:
    /** Resets the points of one side; false at a link that is not a compilable link. */
    static bool xresetPoints(juce::Array<XIO*>& points, int expected, const char* sizeLine);

    JUCE_DECLARE_NON_COPYABLE(XDSPCompilableComponent)
};
