#pragma once
// The LED page of a room-control device: holds the touch panel's LED widgets, first filled from
// the embedded document its device definition names; saved as a DADAZ_LED_PANEL element of its
// device. Nothing may be pasted into it. Owned by its device; message thread only, no locks.

#include "model/container/XControlPanelContainer.h"

class PokanaLEDPanelContainer : public XControlPanelContainer
{
public:
    static constexpr DormekObjectID C_objectID = 130030;
    static constexpr DormekSelectionPanelTreeItems C_treeKind = 0;
    /** The one child element the page loads: "COMPONENT". */
    static const juce::String C_allowedXMLNode[1];
    static const juce::String C_elementName; // DADAZ_LED_PANEL

    PokanaLEDPanelContainer();
    ~PokanaLEDPanelContainer() override = default;

    /** The first DADAZ_LED_PANEL child (any letter case) of the embedded document's root. */
    bool XloadContainerXMLFromResource(const char* name) override;
    /** The DADAZ_LED_PANEL element: attributes, children and end tag; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;

private:
    JUCE_DECLARE_NON_COPYABLE(PokanaLEDPanelContainer)
};
