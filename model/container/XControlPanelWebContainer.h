#pragma once
// A page of a web server's control site, saved as a WEB_PANEL element; its panel type tells the
// plain web page (0) from the Dalmirante one (1), whose designer shows another object tree. Owned
// by its web server container; message thread only, no locks.

#include "model/container/XControlPanelContainer.h"

class XControlPanelWebContainer : public XControlPanelContainer
{
public:
    static constexpr DormekObjectID C_objectID = 130015;
    static const juce::String C_elementName; // WEB_PANEL
    /** Attribute text: a blank, PANEL_TYPE, an equals sign and a double quote. */
    static const juce::String C_panelTypeTag;
    static constexpr int C_plainPanel = 0;
    static constexpr int C_dalmirantePanel = 1;
    /** Object trees of the designer for the two panel types. */
    static constexpr DormekSelectionPanelTreeItems C_plainTreeKind = 4;
    static constexpr DormekSelectionPanelTreeItems C_dalmiranteTreeKind = 8;

    XControlPanelWebContainer() = default;
    ~XControlPanelWebContainer() override = default;

    /** Bit 6 of the copied object's mask of target containers. */
    bool XallowComponentPaste(unsigned int kindMask) override;
    /** The page attributes, then PANEL_TYPE (missing: 0; no number: 0); types 0 and 1 set their
        tree kind, other types keep the tree kind as it is. True for any element. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The WEB_PANEL element: attributes, children and end tag; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The page attributes, then PANEL_TYPE unless it is 0. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    /** Sets the panel type and the tree kind that goes with it (the plain one for any type but 1). */
    void XsetPanelType(int type);

    int panelType = C_plainPanel;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlPanelWebContainer)
};
