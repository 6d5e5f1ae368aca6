#pragma once
// The device model of a Kaltor wall controller: one page of keys and sliders (PLAVO_PANEL), two
// four-digit codes, a logo (its file name and the 112 x 112 one-bit bitmap the controller shows)
// and the Lua drivers its controls need, written as the element PLAVO_DEVICE. A push sends the
// element as a wall-controller document (type 13) with the library of the generic protocols the
// controls use, and the driver list, as command 19. The QVL Bryna wall panel is the same model.
// Message thread only; the queued command runs on a pooled proxy thread.

#include "ids/XBrivantaPanelConfig.h"
#include "model/device/XKaltorBaseDevice.h"

class XPlavoDevice : public XKaltorBaseDevice
{
public:
    static const juce::String C_deviceTag; // "PLAVO_DEVICE"
    static const juce::String C_allowedXMLNode[1];
    static const juce::String C_passwordTag;     // " PASSWORD=\""
    static const juce::String C_ctrlPasswordTag; // " CTRL_PASSWORD=\""
    static const juce::String C_qvlLogoNameTag;  // " LOGO=\""
    static const juce::String C_qvlLogoDataTag;  // " LOGO_DATA=\""
    static const juce::String C_installedDriversTag;
    /** Name part of the device file of a push (also its scratch name). */
    static const juce::String C_deviceFileName; // "PlavoDevice.xml"
    static constexpr DormekObjectID C_pageEditorID = 220018;
    static constexpr int C_defaultWidth = 200;
    static constexpr int C_defaultHeight = 300;
    static constexpr int C_containerWidth = 200;
    static constexpr int C_containerHeight = 800;
    /** Size of the logo bitmap: 112 x 112 pixels, one bit each. */
    static constexpr int C_logoDataSize = 1568;

    explicit XPlavoDevice(XPhysicalDevice* device);
    ~XPlavoDevice() override = default;

    /** Empty codes, no logo; the card-based initialisation; the container 200 x 800. */
    void XobjectInitialize() override;
    /** The card-based clone; a wall-controller target receives the codes, the logo name and (unless
        it is this device) the bitmap, not the drivers. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;
    /** The card-based attributes, then PASSWORD, CTRL_PASSWORD, LOGO, LOGO_DATA and
        INSTALLED_DRIVERS of those that are set; false at the first failed write. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** Never fails on content. LOGO_DATA replaces the bitmap only when it declares 1568 bytes and
        carries exactly that many; anything else leaves it as it was (logged when present). */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The card-based rows, then 69 (code) and 70 (control code). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** 69 and 70 take the empty text or four digits; anything else is refused with a warning box. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** The wall-controller page of the definition's embedded default; null (logged) when it cannot
        be made. */
    XBaseObject* XcreateDefaultChild() override;

    /** Unbound or bound to another kind: proceed false, status 1. Else the page compiled and the
        installed drivers replaced by the distinct ones the controls need. */
    bool XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                        XDSPTypeMap& dspTypes, bool& proceed, juce::String& deviceText, bool& online,
                        DormekDSPNetlistModifiedType& modified, juce::String& detail,
                        DormekResultStatus& status) override;
    bool XvalidateDeviceForSave(DormekResultStatus& status, juce::String& message) override;
    /** The element as a document of type 13 (through an owner-only device file removed on every
        path), the generic-protocol library and the driver list, command 19. */
    bool XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool first, bool second,
                                      juce::String& message) override;
    /** Panel type 0; the editor of the first child when it is the wall-controller page. */
    bool XcreateObjectEditor(XBaseObject* owner, DormekEditingPanelType& panelType,
                             juce::Array<XBaseObject*>& editors) override;
    XBaseObject* XcreateObjectEditorForChild(XBaseObject* owner, XBaseObject* child) override;

    /** Whether a code may be stored: empty, or exactly four of the digits 0 to 9. */
    static bool XisValidCode(const juce::String& code);
    /** Decodes a LOGO_DATA value into bitmap when it declares and carries exactly 1568 bytes. */
    static bool XdecodeLogoData(const juce::String& text, juce::MemoryBlock& bitmap);

    XBrivantaPanelConfig::Ptr panelConfig;
    juce::String password;
    juce::String ctrlPassword;
    juce::String logoName;
    juce::MemoryBlock logoData;
    juce::Array<DormekObjectID> installedDrivers;

private:
    JUCE_DECLARE_NON_COPYABLE(XPlavoDevice)
};

/** The QVL Bryna wall panel: a wall-controller model of its own kind. */
class XQVLBrynaDevice : public XPlavoDevice
{
public:
    explicit XQVLBrynaDevice(XPhysicalDevice* device) : XPlavoDevice(device) {}
    ~XQVLBrynaDevice() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE(XQVLBrynaDevice)
};
