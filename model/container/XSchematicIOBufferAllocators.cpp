/*
 * Gives the compile its I/O buffer ID allocators by pointing two static pointers of
 * XCompilableComponent at members of this object. Xinstall chooses the pair by DSP type and reads
 * the starting marks from it; the destructor sets the pointers back to null, so the object must
 * live as long as they are used.
 */
#include "model/container/XSchematicIOBufferAllocators.h"

#include "model/component/XCompilableComponent.h"

// Initialised with a constant, hence before any start-up code runs, so a reader registered during
// start-up is not overwritten.
XDeviceIOFigures (*XDeviceIOFigures::C_deviceReader)(XBaseDevice&) = nullptr;

XDeviceIOFigures XDeviceIOFigures::XofDevice(XBaseDevice* device)
{
    return device != nullptr && C_deviceReader != nullptr ? C_deviceReader(*device) : XDeviceIOFigures();
}

XSchematicIOBufferAllocators::XSchematicIOBufferAllocators(const XDeviceIOFigures& figures)
    : brivantaAudio(figures.audio, figures.networkAudio, figures.reserved),
      brivantaLogic(figures.logic, figures.control, figures.trigger)
{
}

XSchematicIOBufferAllocators::~XSchematicIOBufferAllocators()
{
    XCompilableComponent::C_audioIOBufferSequencePtr = nullptr;
    XCompilableComponent::C_logicIOBufferSequencePtr = nullptr;
}

bool XSchematicIOBufferAllocators::Xinstall(int dspType, unsigned short& audioMark, unsigned short& logicMark,
                                            juce::HashMap<short, short>& audioMap,
                                            juce::HashMap<short, short>& logicMap)
{
    XUniqueAudioIOBufferID* audio = nullptr;
    XUniqueLogicIOBufferID* logic = nullptr;
    switch (dspType)
    {
        case 0: audio = &brivantaAudio; logic = &brivantaLogic; break;
        case 1: audio = &kaltorAudio; logic = &kaltorLogic; break;
        case 2: audio = &dalmiranteAudio; logic = &dalmiranteLogic; break;
        // Leaves before the pointers, marks or maps are touched.
        default: return false;
    }
    XCompilableComponent::C_audioIOBufferSequencePtr = audio;
    XCompilableComponent::C_logicIOBufferSequencePtr = logic;
    audioMark = audio->XgetLargestIOBufferID();
    logicMark = logic->XgetLargestIOBufferID();
    if (dspType != 0)
        for (auto* map : { &audioMap, &logicMap })
        {
            // The keys are signed: an ID above 32767 is stored as a negative number, so lookups
            // need the same cast.
            map->set((short) audio->emptyInputID, (short) audio->emptyInputID);
            map->set((short) audio->emptyOutputID, (short) audio->emptyOutputID);
        }
    return true;
}
