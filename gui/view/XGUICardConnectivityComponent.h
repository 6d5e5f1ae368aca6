#pragma once
// The block view of a device whose points come from option cards in numbered slots: on top of the
// connectivity view it marks which rows of points belong to which card, with one "S" label per run
// of points of one slot and thin lines around each run, draws the point labels in black, and
// refuses a card-slot edit that the device cannot take, with a warning box. Made by the object
// factory and owned by its display; owns its slot labels. Message thread only.

#include "gui/view/XGUIConnectivityComponent.h"

class XGUICardConnectivityComponent : public XGUIConnectivityComponent
{
public:
    /** The name of a card without a definition. */
    static const juce::String C_emptyCardLabel;

    explicit XGUICardConnectivityComponent(XComponent* model);
    ~XGUICardConnectivityComponent() override;

    void XobjectInitialize() override;
    /** Card-slot edits (properties 114 to 137) are validated first; others go to the model. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    void XinstantiateGUIChildObject() override;
    void XunInstantiateGUIChildObject() override;
    void XstartMoveResize() override;
    void XendMoveResize() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    bool xreConstructIOPoints(DormekIOBehavior behavior, int count, juce::Array<XGUIIO*>& points,
                              juce::Array<XGUIIO*>& kept, bool& changed) override;

    /** Throws the slot labels away and builds them again from the model. */
    void xreConstructSlotLabels();
    /** Removes and deletes every slot label. */
    void xclearIOCardSlotLabels();

    const juce::OwnedArray<juce::Label>& XgetInputSlotLabels() const { return inputSlotLabels; }
    const juce::OwnedArray<juce::Label>& XgetOutputSlotLabels() const { return outputSlotLabels; }

protected:
    /** The card name shown in the tooltip of slot number s (1 to 24). */
    juce::String xcardName(int slotNumber) const;
    /** The labels of one side's runs of points of one slot. */
    void xbuildSide(const juce::Array<XIO*>& points, int count, int labelX, juce::OwnedArray<juce::Label>& labels);

    juce::OwnedArray<juce::Label> inputSlotLabels;
    juce::OwnedArray<juce::Label> outputSlotLabels;
};
