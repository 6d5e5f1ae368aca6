#pragma once
// A page of a Brivanta touch panel, sized for its 800 x 430 screen and saved as a DADAZ_PANEL
// element. Owned by its device model; message thread only, no locks.

#include "model/container/XControlPanelContainer.h"

class XControlPanelDadazContainer : public XControlPanelContainer
{
public:
    static constexpr DormekObjectID C_objectID = 130013;
    static const juce::String C_elementName; // DADAZ_PANEL
    /** The one screen size: "800 x 430". */
    static const juce::String C_allowSizeNames[1];
    static const int C_allowWidthList[1];
    static const int C_allowHeightList[1];

    /** The page's construction, then the one screen size as the page size. */
    XControlPanelDadazContainer();
    ~XControlPanelDadazContainer() override = default;

    /** Bit 3 of the copied object's mask of target containers. */
    bool XallowComponentPaste(unsigned int kindMask) override;
    /** The DADAZ_PANEL element: attributes, children and end tag; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlPanelDadazContainer)
};
