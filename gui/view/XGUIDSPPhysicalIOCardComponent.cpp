/*
 * Draws a card by layering on the module view: the constructor settles what never changes
 * afterwards, the caption and the tooltip, and each paint works out the colour anew before the
 * module view draws the block. The card flag ties the two together, because the module view's
 * painting leaves the base colour alone only while that flag is set. Caption, tooltip and colour
 * are each chosen by tests on the slot number or the model's class. A model that is no card gets
 * no caption, and the layout step then skips it too.
 */
#include "gui/view/XGUIDSPPhysicalIOCardComponent.h"
#include "core/XTooltips.h"
#include "gui/view/XGUIConstant.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"

namespace
{
// Both the caption and the card colour compare against this slot number, so the two stay in step.
constexpr unsigned int C_actionTriggerSlot = 32;

/** The card's caption and its font height. */
void xcaptionFor(const XDSPPhysicalIOCardComponent& card, juce::String& text, float& height)
{
    // This height stands for a name override, "Dante" and "Action Trigger"; the branches below
    // change it only for longer or shorter texts. The override is tested first and so beats the
    // slot: slot 31 with the override "Main" reads "Main", not "Dante".
    height = 30.0f;
    if (card.nameOverride.isNotEmpty())
        text = card.nameOverride;
    else if (card.slotNumber == 31)
        text = "Dante";
    else if (card.slotNumber == C_actionTriggerSlot)
        text = "Action Trigger";
    else if (card.slotNumber == 33 || card.slotNumber == 34)
    {
        text = card.slotNumber == 33 ? "Network Logic" : "Network Voltage";
        height = 20.0f;
    }
    else
    {
        // Slot 4 gives "S4", short enough for the largest font.
        text = "S" + juce::String(card.slotNumber);
        height = 50.0f;
    }
}

/** The tooltip entry of the card's kind; 0 for a kind without one (the serial card). */
int xtooltipEntryFor(const XComponent* model)
{
    // The first cast that succeeds decides, so a class derived from another one tested here has to
    // stand before it.
    if (dynamic_cast<const XDSPTriggerActionIOCardComponent*>(model) != nullptr)
        return 179;
    if (dynamic_cast<const XDSPAudioPhysicalIOCardComponent*>(model) != nullptr)
        return 180;
    if (dynamic_cast<const XDSPNetworkPhysicalIOCardComponent*>(model) != nullptr)
        return 181;
    if (dynamic_cast<const XDSPNetworkLogicPhysicalIOCardComponent*>(model) != nullptr)
        return 202;
    if (dynamic_cast<const XDSPNetworkControlPhysicalIOCardComponent*>(model) != nullptr)
        return 203;
    if (dynamic_cast<const XDSPLogicPhysicalIOCardComponent*>(model) != nullptr)
        return 182;
    if (dynamic_cast<const XDSPControlPhysicalIOCardComponent*>(model) != nullptr)
        return 183;
    if (dynamic_cast<const XDSPRelayPhysicalOutputCardComponent*>(model) != nullptr)
        return 182;
    // The constructor takes 0 as "set no tooltip".
    return 0;
}
} // namespace

XGUIDSPPhysicalIOCardComponent::XGUIDSPPhysicalIOCardComponent(XComponent* model) : XGUIDSPModuleComponent(model)
{
    auto* card = dynamic_cast<XDSPPhysicalIOCardComponent*>(model);
    if (card == nullptr)
        return;
    // The caption covers most of the block; if it took clicks, selecting or dragging the card by
    // its middle would not reach the view.
    slotCaption.setInterceptsMouseClicks(false, false);
    juce::String text;
    float height = 0.0f;
    xcaptionFor(*card, text, height);
    slotCaption.setText(text, juce::dontSendNotification);
    slotCaption.setFont(juce::Font(height, juce::Font::plain));
    slotCaption.setJustificationType(juce::Justification::centred);
    slotCaption.setColour(juce::Label::textColourId, juce::Colour(0xFFFFFFFFu));
    addAndMakeVisible(slotCaption);
    slotCaption.toFront(false);
    if (const int entry = xtooltipEntryFor(model); entry != 0)
        setTooltip(XTooltips::XgetTooltip(entry));
}

XGUIDSPPhysicalIOCardComponent::~XGUIDSPPhysicalIOCardComponent()
{
    // Also fine when the constructor returned early: JUCE ignores a request to remove a component
    // that is not a child.
    removeChildComponent(&slotCaption);
}

void XGUIDSPPhysicalIOCardComponent::XobjectInitialize()
{
    // The module view's initialisation clears the flags, so the card flag has to be set after it.
    XGUIDSPModuleComponent::XobjectInitialize();
    cardView = true;
}

// The tests run from the most specific to the most general. A null model fails every cast and ends
// at the fallback colour.
juce::Colour XGUIDSPPhysicalIOCardComponent::XgetCardColour(const XComponent* model)
{
    // The slot outranks the class: whatever kind of card sits in slot 32 gets the action-trigger
    // colour.
    if (auto* card = dynamic_cast<const XDSPPhysicalIOCardComponent*>(model); card != nullptr && card->slotNumber == C_actionTriggerSlot)
        return XGUIConstant::C_dspModuleActionTriggerCardColour;
    // Direction counts only for kind 0; kinds 1 and 2 have one colour for inputs and outputs, and
    // an unlisted kind is drawn like an analogue input.
    if (auto* audio = dynamic_cast<const XDSPAudioPhysicalIOCardComponent*>(model))
        switch (audio->audioCardKind)
        {
            case 2: return XGUIConstant::C_dspModuleUSBCardColour;
            case 1: return XGUIConstant::C_dspModuleAesEbuICardColour;
            case 0: return audio->isInputCard ? XGUIConstant::C_dspModuleAnalogInputCardColour
                                              : XGUIConstant::C_dspModuleAnalogOutputCardColour;
            default: return XGUIConstant::C_dspModuleAnalogInputCardColour;
        }
    if (auto* card = dynamic_cast<const XDSPPhysicalIOCardComponent*>(model);
        dynamic_cast<const XDSPLogicPhysicalIOCardComponent*>(model) != nullptr
        || dynamic_cast<const XDSPControlPhysicalIOCardComponent*>(model) != nullptr)
        return card->isInputCard ? XGUIConstant::C_dspModuleLogicInputCardColour
                                 : XGUIConstant::C_dspModuleLogicOutputCardColour;
    if (dynamic_cast<const XDSPRelayPhysicalOutputCardComponent*>(model) != nullptr)
        return XGUIConstant::C_dspModuleLogicOutputCardColour;
    if (dynamic_cast<const XDSPSerialPhysicalIOCardComponent*>(model) != nullptr)
        return XGUIConstant::C_dspModuleSerialCardColour;
    // The compilable test is the broadest of these, so it comes last, where it catches only models
    // that no card kind above has claimed.
    if (dynamic_cast<const XDSPNetworkPhysicalIOCardComponent*>(model) != nullptr
        || dynamic_cast<const XDSPNetworkLogicPhysicalIOCardComponent*>(model) != nullptr
        || dynamic_cast<const XDSPNetworkControlPhysicalIOCardComponent*>(model) != nullptr
        || dynamic_cast<const XDSPCompilableComponent*>(model) != nullptr)
        return XGUIConstant::C_dspModuleDanteCardColour;
    return XGUIConstant::C_dspModulePhysicalIOCardColour;
}

void XGUIDSPPhysicalIOCardComponent::paint(juce::Graphics& g)
{
    // Set on each paint because initialisation leaves the default module colour here; a changed
    // direction or kind therefore shows at the next repaint.
    baseColour = XgetCardColour(model);
    XGUIDSPModuleComponent::paint(g);
}

void XGUIDSPPhysicalIOCardComponent::resized()
{
    XGUIDSPModuleComponent::resized();
    // Leaves a 25 pixel strip free on one side. At 100 by 80 the caption is 70 by 55: an input
    // card's spans x 5 to 75 with the strip at the right, an output card's spans 25 to 95 with the
    // strip at the left.
    if (auto* card = dynamic_cast<XDSPPhysicalIOCardComponent*>(model))
        slotCaption.setBounds(card->isInputCard ? 5 : 25, 20, getWidth() - 30, getHeight() - 25);
}
