#pragma once
// The link between points of compilable modules. Besides the drawn connection it carries, during a
// compile, the I/O buffer its source output writes and whether its destination module has taken
// that buffer; the source output gives the buffer back once every one of its links is released.
// The signal kinds derive from it. Owned by its source point; message thread only, no locks.

#include "model/component/XLink.h"

class XCompilableLink : public XLink
{
public:
    /** The buffer number that stands for none. */
    static constexpr unsigned short C_noIOBuffer = 0xFFFF;

    XCompilableLink() = default;
    ~XCompilableLink() override = default;

    /** Gives the link the buffer of its source output and the destination's input point at the
        link's index the same buffer; the link then waits for its destination (not released). A
        destination that is missing or not a compilable module is logged and leaves the link as
        it was; a bad index or point is logged. */
    void XsetLinkIOBuffer(unsigned short buffer);
    /** Gives the destination's input point at the link's index the hop count; problems are logged. */
    void XsetDestInputHopCount(int hop);

    // ------------------------------------------------------------------ compile state
    /** The destination module has taken the buffer carried by the link. */
    bool released = true;
    /** The buffer carried from the source output to the destination input. */
    unsigned short ioBuffer = C_noIOBuffer;

private:
    JUCE_DECLARE_NON_COPYABLE(XCompilableLink)
};
