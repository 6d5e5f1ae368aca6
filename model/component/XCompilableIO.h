#pragma once
// The point of a compilable module. During a compile it carries the hop count that orders the
// modules (an output: its module's; an input: that of the output feeding it), the I/O buffer it
// reads or writes and whether it still holds that buffer. The signal kinds derive from it. Owned
// by its module; message thread only, no locks.

#include <juce_core/juce_core.h>
#include "model/component/XIO.h"

class XCompilableComponent;

class XCompilableIO : public XIO
{
public:
    /** The buffer number that stands for none. */
    static constexpr unsigned short C_noIOBuffer = 0xFFFF;

    XCompilableIO() = default;
    ~XCompilableIO() override = default;

    /** Sets an output's hop count and passes it over each compilable link to the input point it
        reaches. A point that is not an output, and each link whose destination cannot take the
        count, is logged; the other links are still served. */
    void XsetOutputHopCount(int hop);
    /** Sets an input's hop count; false (and a log line) for a point that is not an input. */
    bool XsetInputHopCount(int hop);
    /** An input's hop count when it is known: false (and a log line) for a point that is not an
        input, false without a line while the feeding output has no hop count yet. */
    bool XgetInputHopCount(int& hop) const;
    /** Compiles each module that an output feeds and that is not yet in compiledIDs (the IDs of
        the destinations one module compile has reached; each reached ID is added). True when the
        destinations answered true, or when they were compiled before. */
    bool XcompileDestinationObject(juce::Array<unsigned short>& compiledIDs);
    /** The two steps of that walk, for the module compile that keeps its own work list. Begins the
        walk: false (the point answers true) when its destinations were compiled before; otherwise
        they are marked compiled until a destination answers false. */
    bool XbeginDestinationCompile();
    /** The destination module of the next compilable link from link on that is not yet in
        compiledIDs (its ID is added, link moves past it); null when no link is left. A destination
        that is not a compilable module is logged and passed over. */
    XCompilableComponent* XnextDestinationObject(int& link, juce::Array<unsigned short>& compiledIDs);
    /** Gives the point the buffer (held, not released); an output also hands it over each of its
        compilable links to the input it reaches. */
    void XassignPointAndLinkIOBuffer(unsigned short buffer);
    /** Whether every compilable link of an output has been taken by its destination. A point that
        is not an output is logged and answers true (nothing holds its buffer). */
    bool XisAllOutputLinkReleased() const;

    // ------------------------------------------------------------------ compile state
    int hopCount = -1;
    unsigned short ioBuffer = C_noIOBuffer;
    /** The point no longer holds its buffer. */
    bool released = true;
    /** The modules fed by this output have been compiled. */
    bool destinationsCompiled = false;

private:
    JUCE_DECLARE_NON_COPYABLE(XCompilableIO)
};
