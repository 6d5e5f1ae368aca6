#pragma once
// The single page of a Plavo wall controller, first filled from the embedded document its device
// definition names; saved as a PLAVO_PANEL element of its device. Shows no password rows. Owned by
// its wall-controller device; message thread only, no locks.

#include "model/container/XControlPanelContainer.h"

class XPlavoPanelContainer : public XControlPanelContainer
{
public:
    static constexpr DormekObjectID C_objectID = 130023;
    static constexpr DormekSelectionPanelTreeItems C_treeKind = 5;
    /** The one child element the page loads: "COMPONENT". */
    static const juce::String C_allowedXMLNode[1];
    static const juce::String C_elementName; // PLAVO_PANEL

    XPlavoPanelContainer();
    ~XPlavoPanelContainer() override = default;

    /** The first PLAVO_PANEL child (any letter case) of the embedded document's root. */
    bool XloadContainerXMLFromResource(const char* name) override;
    /** Bit 9 of the copied object's mask of target containers. */
    bool XallowComponentPaste(unsigned int kindMask) override;
    /** The PLAVO_PANEL element: attributes, children and end tag; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The page's rows without the password and logout rows (70, 152, 153). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XPlavoPanelContainer)
};
