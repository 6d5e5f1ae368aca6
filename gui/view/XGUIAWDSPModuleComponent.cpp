/*
 * Extends the module view at three points, initialisation, model read and paint, each time running
 * the base step before adding its own.
 */
#include "gui/view/XGUIAWDSPModuleComponent.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "model/dsp/XAWDSPModuleComponent.h"
#include "object/XAWDSPModuleDefinition.h"

XGUIAWDSPModuleComponent::XGUIAWDSPModuleComponent(XComponent* model) : XGUIDSPModuleComponent(model) {}

void XGUIAWDSPModuleComponent::XobjectInitialize()
{
    XGUIDSPModuleComponent::XobjectInitialize();
    // Set after the base step so that its own values cannot replace these.
    audioWeaverView = true;
    baseColour = juce::Colour(0xFFFF8C00u);
}

void XGUIAWDSPModuleComponent::XobtainDataFromModel()
{
    XGUIDSPModuleComponent::XobtainDataFromModel();
    if (auto* module = dynamic_cast<XAWDSPModuleComponent*>(model))
    {
        auto* definition = dynamic_cast<XAWDSPModuleDefinition*>(module->definition);
        description = definition != nullptr ? definition->description : juce::String();
        // Counts below 2 show as 1, so 0 gives 1 and 6 stays 6; with a model of another class both
        // fields keep their values.
        channelCount = module->numChannels >= 2 ? module->numChannels : 1;
    }
}

juce::String XGUIAWDSPModuleComponent::XgetCaption() const
{
    return description + "\nChannel: " + juce::String(channelCount);
}

void XGUIAWDSPModuleComponent::paint(juce::Graphics& g)
{
    const juce::String caption = XgetCaption();
    XGUIDSPModuleComponent::paint(g);
    g.setColour(juce::Colour(0xFFFFFFFFu));
    g.setFont(XLookAndFeel::C_fontSizeMedium);
    // The text box starts 15 below the top, so a block 100 high leaves 85 for up to five lines.
    g.drawFittedText(caption, 0, 15, getWidth(), getHeight() - 15, juce::Justification::centred, 5, 0.0f);
}
