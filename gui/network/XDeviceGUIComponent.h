#pragma once
// The card by which the project view shows a device: a body in the device colour with the device
// picture, the name, the option-card slots and the points of the card-connectivity view, and, for a
// device model that can be mapped onto a device found on the network, the mapping lines at the
// bottom ("Mac : ..." and "Control IP : ..."), with the body tinted while a mappable model is not
// mapped. Its pop-up offers copy, delete and stacking order. The base of every device card: the
// family cards add their items in front of these and keep their candidate lists here. Made by the
// object factory on its model; owned by its display. Message thread only.

#include "gui/view/XGUICardConnectivityComponent.h"

class XBaseDevice;

class XDeviceGUIComponent : public XGUICardConnectivityComponent
{
public:
    /** Height of one mapping line; the box of the first lies this far above the bottom plus 5. */
    static constexpr int C_mappingLineStep = 10;
    /** Pop-up item that stands for "no device found"; does nothing. */
    static constexpr int C_menuNoDevice = 1000;
    /** Pop-up item of mapping candidate i is this + i. */
    static constexpr int C_menuFirstMappingCandidate = 1000001;
    /** Pop-up item of association candidate j is this + j. */
    static constexpr int C_menuFirstAssociationCandidate = 2000001;

    /** Minimum size 100 x 70, maximum 300 x 800; empty candidate lists, no button area. */
    explicit XDeviceGUIComponent(XComponent* model);
    /** Leaves the destroyed lists of the association candidates. */
    ~XDeviceGUIComponent() override;

    /** The mapping strip, the connectivity view's initialisation, the device picture, black border
        and the default device colour. */
    void XobjectInitialize() override;
    /** The mapping strip again, then the connectivity view's model read. */
    void XobtainDataFromModel() override;
    /** Copy, Delete, separator, Move to Top, Move to Back, unless in control mode or without the
        editing items; true. */
    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    /** An association candidate being destroyed leaves its place empty (its item then does
        nothing); the model's destruction goes to the view base. */
    void XcomponentDestroyedHandler(XBaseObject* destroyed) override;
    /** The card with the mappable tint and the mapping lines, unless it is moved or resized. */
    void paint(juce::Graphics& g) override;

    /** The model as a device model; null for a physical device or no model. */
    XBaseDevice* XgetDevice() const;
    /** Extra height of the card's buttons below the points (the DSP cards set it). */
    int buttonAreaHeight = 0;

    const juce::Array<juce::int64>& XgetMappingCandidates() const { return mappingCandidates; }
    const juce::Array<XBaseDevice*>& XgetAssociationCandidates() const { return associationCandidates; }

protected:
    /** Mapping strip: 10 when the device supports both mappings, else 0; sets the extra height. */
    void xupdateMappingStrip();
    /** Rebuilds the mapping candidates from the network devices of the model's model names (the
        definition's series models, else the physical model name) and adds one item per device still
        known, or the disabled "No Device Available." item; whether any device was found. */
    bool xaddMappingItems(juce::PopupMenu& menu);
    /** Maps or unmaps the model for a mapping item; true when id is a mapping item (1000 or from
        1000001), whether or not its candidate still exists. */
    bool xperformMappingAction(int id);
    /** Empties the association candidates and leaves their destroyed lists. */
    void xclearAssociationCandidates();
    /** Adds an association candidate and follows its destruction. */
    void xaddAssociationCandidate(XBaseDevice* device);

    /** Device models a control design can be associated with; entries become null when their device
        is destroyed. Not owned. */
    juce::Array<XBaseDevice*> associationCandidates;
    /** Keys of network devices the model can be mapped onto. */
    juce::Array<juce::int64> mappingCandidates;
    /** One per mapping candidate: whether the device's cards match the model's. */
    juce::Array<bool> cardMatchFlags;
    /** Keys of network devices whose design can be imported. */
    juce::Array<juce::int64> importCandidates;

private:
    /** The candidates' own objects as their destruction names them, one per candidate. */
    juce::Array<XBaseObject*> associationObjects;
    int mappingStrip = 0;

    JUCE_DECLARE_NON_COPYABLE(XDeviceGUIComponent)
};
