#pragma once
// The block view of an audio-weaver module: a DSP module view drawn in dark orange, whatever the
// module's validity, with the description of the module's definition and its channel count written
// across the block. Made by the object factory, owned by its display; message thread only.

#include "gui/view/XGUIDSPModuleComponent.h"

class XGUIAWDSPModuleComponent : public XGUIDSPModuleComponent
{
public:
    explicit XGUIAWDSPModuleComponent(XComponent* model);

    /** The block view's initialisation, the audio-weaver flag, black border, dark orange. */
    void XobjectInitialize() override;
    /** The module view's step, then the description and channel count (at least 1). */
    void XobtainDataFromModel() override;
    void paint(juce::Graphics& g) override;

    /** What the block shows: the description, a line break and "Channel: " with the count. */
    juce::String XgetCaption() const;

    /** The DESC of the module's audio-weaver definition; empty without one. */
    juce::String description;
    int channelCount = 1;
};
