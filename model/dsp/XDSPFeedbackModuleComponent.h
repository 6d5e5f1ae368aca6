#pragma once
// The module that lets an audio loop exist in a DSP schematic: its outputs hand the audio that
// reaches its inputs at the end of the processing order to the modules at its start. The compile
// sees it twice, an output half at hop 1 on core 0 and an input half at the last hop on core 2,
// and the netlist gets one record per half, joined by per-channel feedback slots. Created by the
// object factory, owned by its schematic; message thread only.

#include "model/dsp/XDSPCompilableComponent.h"

class XDSPFeedbackModuleComponent : public XDSPCompilableComponent
{
public:
    /** Module type code of both records. */
    static constexpr unsigned short C_feedbackModuleType = 150;
    /** Feedback slot of channel i: 128 + i. */
    static constexpr unsigned short C_firstFeedbackSlot = 128;
    /** The cores of the output half and the input half. */
    static constexpr unsigned int C_outputHalfCore = 0;
    static constexpr unsigned int C_inputHalfCore = 2;
    /** Cores a device needs to run the module. */
    static constexpr unsigned int C_requiredCores = C_inputHalfCore + 1;

    XDSPFeedbackModuleComponent() = default;
    ~XDSPFeedbackModuleComponent() override = default;

    /** A loop through this module is never reported: true at once. */
    bool XcheckLinkLoop(XComponent* start, bool flag, unsigned int stamp) override;
    /** Hop 1 for the module and its linked outputs (once its linked inputs have hop counts), so
        that the destinations are compiled next; finished at once when already compiled. */
    XHopStep XcompileHopCount() override;
    /** Hop 1: output buffers (a fresh one for a linked output, the empty one otherwise). Its own
        last hop: the empty input buffer for unlinked inputs. Nothing is released. */
    void XassignIOBuffer(int hop, unsigned short& highestAudioBuffer, unsigned short& highestLogicBuffer) override;
    /** Does nothing: the buffers of the loop stay reserved to the end of the compile. */
    void XreleaseAllInputPointIOBuffers() override {}
    /** Both halves start at the output half, then the module's compile reset runs twice, so it
        counts as two modules. */
    bool XcompileInitialization(unsigned short& moduleCount, unsigned short& ioPinCount) override;
    /** Hop 1 places the output half; the other hops as any module (its own hop places the input
        half). */
    void XfillInSequenceArray(int hop, juce::Array<XDSPCompilableComponent*>& sequence, int& count,
                              unsigned short& highestAudioBuffer, unsigned short& highestLogicBuffer) override;
    /** One module and its pins on core 0 for the output half, then on core 2 for the input half. */
    void XupdateModuleCountAndIOPin(unsigned short* moduleCounts, unsigned short* ioPinCounts, int coreCount) override;
    /** The record of the next half: type 150, the channel count twice, 0, then per channel the
        feedback slot and the output buffer (output half, core 0) or the input buffer and the slot
        (input half, core 2), and a padding word. Returns the core's write position; 0 without a
        netlist or on a netlist without core 2 (logged, nothing written). */
    unsigned short XwriteNetlistData(XDSPDormekNetlist* netlist, bool remap, juce::HashMap<short, short>& audioMap,
                                     juce::HashMap<short, short>& logicMap) override;
    /** Every linked output's buffer is numbered in the inter-core range. */
    void XreMapInterCoreIOBuffers(juce::HashMap<short, short>& audioMap, unsigned short& nextAudio,
                                  juce::HashMap<short, short>& logicMap, unsigned short& nextLogic) override;
    void XreMapOtherIOBuffers(juce::HashMap<short, short>&, unsigned short&, juce::HashMap<short, short>&,
                              unsigned short&) override {}

    /** Whether a device with coreCount cores can run the module: false below three cores (the
        input half runs on core 2), with a log line naming the module and, when message is given,
        the user's line naming it appended to message. */
    bool XvalidateCoreCount(unsigned int coreCount, juce::String* message = nullptr) const;

    /** Which half is counted / written next: false the output half, true the input half. */
    bool countingInputHalf = false;
    bool writingInputHalf = false;

private:
    JUCE_DECLARE_NON_COPYABLE(XDSPFeedbackModuleComponent)
};
