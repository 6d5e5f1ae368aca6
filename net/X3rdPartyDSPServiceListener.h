#pragma once
// Told of the replies that reads of 3rd-party parameters (raw command strings) return. The DSP
// proxy manager implements it. Called on the pooled proxy thread that made the read.

#include <juce_core/juce_core.h>

class XDSP3rdPartyParameterID;

class X3rdPartyDSPServiceListener
{
public:
    virtual ~X3rdPartyDSPServiceListener() = default;

    /** A read of the parameter returned this reply, which the identity has accepted. Both are
        valid only during the call. */
    virtual void XDSP3rdPartyDataUpdated(XDSP3rdPartyParameterID* identity, juce::MemoryBlock& reply) = 0;
};
