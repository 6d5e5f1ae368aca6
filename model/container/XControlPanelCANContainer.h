#pragma once
// One page of a CAN controller: the buttons and dials of a panel on a CAN bus, with the panel's
// bus ID and a resource name; saved as a CAN_PANEL element. Its compile produces nothing. Owned by
// its CAN controller; message thread only, no locks.

#include "model/container/XControlPanelContainer.h"

class XControlPanelCANContainer : public XControlPanelContainer
{
public:
    static constexpr DormekObjectID C_objectID = 130024;
    /** The one child element the page loads: "COMPONENT". */
    static const juce::String C_allowedXMLNode[1];
    static const juce::String C_elementName; // CAN_PANEL
    // Attribute texts: a blank, the name, an equals sign and a double quote.
    static const juce::String C_canBusIDTag;       // BUS_ID
    static const juce::String C_panelResourceTag;  // RESOURCE

    XControlPanelCANContainer();
    ~XControlPanelCANContainer() override = default;

    /** The first CAN_PANEL child (any letter case) of the embedded document's root. */
    bool XloadContainerXMLFromResource(const char* name) override;
    /** Bit 5 of the copied object's mask of target containers. */
    bool XallowComponentPaste(unsigned int kindMask) override;
    /** The page attributes, then BUS_ID (low 8 bits; missing or no number reads 0) and RESOURCE.
        True for any element. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The CAN_PANEL element: attributes, children and end tag; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The page attributes, then BUS_ID and RESOURCE (escaped), always. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** The page's rows without the password row (70). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Nothing to compile on a CAN page: true, nothing touched. */
    bool XcompileCANPanel(juce::HashMap<short, juce::int64>& devices, juce::HashMap<short, juce::int64>& allDevices,
                          juce::HashMap<short, XDeviceGenericParameterID*>& genericDevices,
                          juce::HashMap<short, DormekDSPType>& dspTypes, DormekResultStatus& status,
                          juce::String& message);

    juce::uint8 busID = 0;
    juce::String resourceName;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlPanelCANContainer)
};
