#pragma once
// The single page of a Brivanta wall panel: the panel's picture and its fixed mini buttons and
// dials, first filled from the embedded layout of the panel model and saved as a MINI_PANEL
// element of its device. The device compile turns the page into the panel's control table: one
// 64-byte record per bound parameter. Owned by its mini device; message thread only, no locks.

#include "model/container/XControlPanelContainer.h"

class XBrivantaMiniPanelConfig;

class XControlPanelMiniContainer : public XControlPanelContainer
{
public:
    /** Object ID of the page its device creates. */
    static constexpr DormekObjectID C_objectID = 130008;
    /** The one child element the page loads: "COMPONENT". */
    static const juce::String C_allowedXMLNode[1];
    static const juce::String C_elementName; // MINI_PANEL
    /** Result status of a compile that could not run. */
    static constexpr DormekResultStatus C_internalErrorStatus = 2;

    XControlPanelMiniContainer();
    ~XControlPanelMiniContainer() override = default;

    /** The first MINI_PANEL child (any letter case) of the embedded layout's root. */
    bool XloadContainerXMLFromResource(const char* name) override;
    /** Bit 5 of the copied object's mask of target containers. */
    bool XallowComponentPaste(unsigned int kindMask) override;
    /** The MINI_PANEL element: attributes, children and end tag; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The page's rows without the password row (70). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;

    /** Fills image afresh from the mini controls in child order: each control's parameters are
        pointed at their devices, then one record per bound parameter (repeated per device of the
        all-devices map for a to-all-devices control, unless the device update has already
        expanded its Dormek identity into one copy per device: then each copy once), or one
        record of 0xFF for an unbound control, until the 15360-byte table is full. A null image sets status 2 and appends the
        internal-error text with code MINI0001 to message; false. */
    bool XcompileMiniPanel(juce::HashMap<short, juce::int64>& devices, juce::HashMap<short, juce::int64>& allDevices,
                           juce::HashMap<short, XDeviceGenericParameterID*>& genericDevices,
                           juce::HashMap<short, DormekDSPType>& dspTypes, XBrivantaMiniPanelConfig* image,
                           DormekResultStatus& status, juce::String& message);

private:
    JUCE_DECLARE_NON_COPYABLE(XControlPanelMiniContainer)
};
