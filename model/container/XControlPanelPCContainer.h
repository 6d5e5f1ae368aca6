#pragma once
// A page of a Brivanta PC panel or console: a control-panel page saved as a PC_PANEL element.
// Owned by its device model; message thread only, no locks.

#include "model/container/XControlPanelContainer.h"

class XControlPanelPCContainer : public XControlPanelContainer
{
public:
    static constexpr DormekObjectID C_objectID = 130007;
    static const juce::String C_elementName; // PC_PANEL

    XControlPanelPCContainer() = default;
    ~XControlPanelPCContainer() override = default;

    /** Bit 4 of the copied object's mask of target containers. */
    bool XallowComponentPaste(unsigned int kindMask) override;
    /** The PC_PANEL element: attributes, children and end tag; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlPanelPCContainer)
};
