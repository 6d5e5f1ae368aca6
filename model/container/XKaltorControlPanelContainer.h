#pragma once
// The page kind of the Kaltor-family control devices: the pages the touch panel runs, saved as
// KALTOR_PANEL elements of its control device, sized for touch panels and monitors. Adds the
// background colour and picture rows and the paste rule of the designer to the control-panel page.
// Owned by its control device; message thread only, no locks.

#include "model/container/XControlPanelContainer.h"

class XKaltorControlPanelContainer : public XControlPanelContainer
{
public:
    /** Object ID the factory makes this page kind for. */
    static constexpr DormekObjectID C_objectID = 130020;
    /** The screens of the touch panels and monitors; entry 0 (699 x 395) is a new page's size. */
    static constexpr int C_sizeCount = 10;
    static const juce::String C_allowSizeNames[C_sizeCount];
    static const int C_allowWidthList[C_sizeCount];
    static const int C_allowHeightList[C_sizeCount];

    /** The page's construction, then the ten screen sizes and the size of the first. */
    XKaltorControlPanelContainer();
    ~XKaltorControlPanelContainer() override = default;

    /** Bit 7 of the copied object's mask of target containers. */
    bool XallowComponentPaste(unsigned int kindMask) override;
    /** The KALTOR_PANEL element: attributes, children and end tag; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The page's rows, then 154 (background colour) and 155 (image name). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The page's rows; 155 renames the picture (to be reloaded, or dropped with an empty name),
        154 sets the colour ("DEFAULT" stores none); both tell the listeners and mark the page
        modified. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XKaltorControlPanelContainer)
};
