#pragma once
// The block view of a physical I/O card of a DSP schematic (and of the network and action-trigger
// interfaces drawn as cards): coloured by card kind and direction, with the card's slot (or its
// name override) as a large caption and a tooltip that says what the card's channels connect to.
// Not copied or deleted by the user. Made by the object factory, owned by its display; message
// thread only.

#include "gui/view/XGUIDSPModuleComponent.h"

class XGUIDSPPhysicalIOCardComponent : public XGUIDSPModuleComponent
{
public:
    /** The caption and tooltip are fixed here, from the card's slot, name override and kind. */
    explicit XGUIDSPPhysicalIOCardComponent(XComponent* model);
    /** Destroys the caption before the block view. */
    ~XGUIDSPPhysicalIOCardComponent() override;

    /** The module view's initialisation, then the card flag: the card keeps its own colour. */
    void XobjectInitialize() override;
    void paint(juce::Graphics& g) override;
    /** The points, then the caption beside them. */
    void resized() override;
    bool XallowDelete() override { return false; }
    bool XallowCopy() override { return false; }

    /** The base colour of a card view for the model (the fallback colour for none). */
    static juce::Colour XgetCardColour(const XComponent* model);

    /** Owned; a child of the view once the model is a card. */
    juce::Label slotCaption;
};
