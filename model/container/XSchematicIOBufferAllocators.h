#pragma once
// The I/O-buffer allocators of one compile or validation of a schematic: a Brivanta pair built from
// the device's figures and one Kaltor pair for each of the Kaltor and Dalmirante families. While
// an instance is installed, the compile-wide allocator pointers of XCompilableComponent point at
// the pair of the schematic's DSP type; they are cleared again when the instance goes, so every
// way out of a compile leaves no allocator behind. Message thread only.

#include <juce_core/juce_core.h>
#include "object/XUniqueIOBufferID.h"

class XBaseDevice;

/** The device's I/O counts the buffer layout depends on (XBaseDevice::XgetDeviceMax...IO). */
struct XDeviceIOFigures
{
    unsigned short audio = 0, networkAudio = 0, logic = 0, control = 0, trigger = 0, reserved = 0;

    /** The six figures as the device itself gives them; all 0 without a device or without the
        device layer's reader. */
    static XDeviceIOFigures XofDevice(XBaseDevice* device);
    /** The reader of the six figures, filled by the device layer (which this layer cannot see)
        when its base device class is linked in, so wherever a device exists. */
    static XDeviceIOFigures (*C_deviceReader)(XBaseDevice& device);
};

class XSchematicIOBufferAllocators
{
public:
    /** The Brivanta pair from the device's audio, network, reserved, logic, control and trigger
        counts. */
    explicit XSchematicIOBufferAllocators(const XDeviceIOFigures& figures);
    /** Clears the compile-wide allocator pointers. */
    ~XSchematicIOBufferAllocators();

    /** Points the compile-wide allocator pointers at the pair of the DSP type (0 Brivanta, 1 Kaltor,
        2 Dalmirante), starts each buffer mark at its allocator's first unused general ID (0 with a
        log line when none is left) and, for types 1 and 2, maps the empty-input and empty-output
        IDs to themselves in both remap maps. False (pointers left clear) for any other type. */
    bool Xinstall(int dspType, unsigned short& audioMark, unsigned short& logicMark,
                  juce::HashMap<short, short>& audioMap, juce::HashMap<short, short>& logicMap);

    /** Whether a DSP type has an allocator family. */
    static bool XisKnownDSPType(int dspType) { return dspType >= 0 && dspType <= 2; }

    XUniqueBrivantaAudioIOBufferID brivantaAudio;
    XUniqueBrivantaLogicIOBufferID brivantaLogic;
    XUniqueKaltorAudioIOBufferID kaltorAudio, dalmiranteAudio;
    XUniqueKaltorLogicIOBufferID kaltorLogic, dalmiranteLogic;

private:
    JUCE_DECLARE_NON_COPYABLE(XSchematicIOBufferAllocators)
};
