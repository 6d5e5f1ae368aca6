#pragma once
// The device model of a Kaltor touch-panel controller: its documents are control-panel pages, and
// its element KALTOR_CONTROL_DEVICE (installer, load and access passwords, access time-out, screen
// menu, installed Lua drivers, DSP devices, then the pages) is the panel design a touch panel runs.
// Reads and writes that element, loads it from a whole file and exports its pages on their own.
// Message thread only; no locks.

#include <juce_core/juce_core.h>
#include "ids/XBrivantaPanelConfig.h"
#include "model/device/XKaltorBaseDevice.h"

class XKaltorControlPanelContainer;

class XKaltorControlDevice : public XKaltorBaseDevice
{
public:
    static const juce::String C_deviceTag; // "KALTOR_CONTROL_DEVICE"
    static const juce::String C_allowedXMLNode[1];
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_passwordTag;
    static const juce::String C_loadPasswordTag;
    static const juce::String C_accessPasswordTag;
    static const juce::String C_accessTimeoutTag;
    static const juce::String C_displayScreenMenuTag;
    static const juce::String C_installedDriversTag;
    static const juce::String C_dspDevicesTag;
    static const juce::String C_dspHashTag; // " DSP_HASH_" (the index and =" follow)
    /** Name of the temporary file of the export, in the application folder after "temp_". */
    static const juce::String C_exportFileName; // "PanelDevice.xml"
    /** Name part of the device file of a push, after the mapped ID and "temp_". */
    static const juce::String C_deviceFileName; // "KaltorControlDevice.xml"
    static constexpr DormekObjectID C_pageEditorID = 220011;

    explicit XKaltorControlDevice(XPhysicalDevice* device);
    ~XKaltorControlDevice() override = default;

    /** Empty passwords, no time-out (-1), screen menu on; then the card-based initialisation. */
    void XobjectInitialize() override;
    /** The card-based clone; a control-device target receives the passwords, time-out and menu. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The element: tag, attributes, pages, points, master card, end tag; false at the first
        failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** Never fails on content: missing attributes read as their defaults. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The card-based rows, then 69 (password), 173 (load password), 174 (access password), 175
        (access time-out) and 200 (screen menu), read-only unless both arguments are true and the
        device is editable. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The card-connectivity component first; else 69, 173, 174, 175 and 200 are stored and the
        design is marked modified; any other row is refused. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** One new Kaltor page "Page 1", added and returned. */
    XBaseObject* XcreateDefaultChild() override;

    // ------------------------------------------------------------------ compile and push
    /** Pushed only when bound to a Kaltor control or touch-panel device (else proceed false,
        status 1, and the pages still compile); the pages compiled in child order (false at the
        first failure); the installed drivers become the distinct ones the widgets need. */
    bool XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                        XDSPTypeMap& dspTypes, bool& proceed, juce::String& deviceText, bool& online,
                        DormekDSPNetlistModifiedType& modified, juce::String& detail,
                        DormekResultStatus& status) override;
    /** The pages compiled in child order until the first failure; nothing reported. */
    void XsaveDevicePreProcessing(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                                  XDSPTypeMap& dspTypes) override;
    /** Status 0, true. */
    bool XvalidateDeviceForSave(DormekResultStatus& status, juce::String& message) override;
    /** The element as a document of type 3 in the panel configuration (through an owner-only
        device file removed on every path), the widgets' generic-protocol library, then command 19
        to the bound device; one line appended to message and false on failure. */
    bool XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool first, bool second,
                                      juce::String& message) override;
    /** Hands a finished configuration to a Kaltor control device (command 19 with the
        configuration and the name) or a touch panel (with the driver list as well). */
    static bool XgenericPushProjectToPhysicalDevice(const juce::String& deviceName, XPhysicalDevice* device,
                                                    XBrivantaPanelConfig* config,
                                                    juce::Array<XPhysicalDevice*>& devices,
                                                    const juce::String& driverList, juce::String& message);
    /** Panel type 1; one page editor per display order 0, 1, ... up to the first missing one. */
    bool XcreateObjectEditor(XBaseObject* owner, DormekEditingPanelType& panelType,
                             juce::Array<XBaseObject*>& editors) override;
    /** The page editor of one of the device's pages; null (logged) for anything else. */
    XBaseObject* XcreateObjectEditorForChild(XBaseObject* owner, XBaseObject* child) override;

    /** Held only during a push. */
    XBrivantaPanelConfig::Ptr panelConfig;

    /** Fills this model from the first KALTOR_CONTROL_DEVICE child (any case) of the root of a
        file. False for a missing file or folder (logged), a document that does not parse, no such
        child, or a failed element load (what was read stays). */
    bool XloadKaltorControlDeviceXML(juce::File file);
    /** Writes the pages (and the editing attributes) under a header of type 3 into target,
        replacing it only when everything was written. */
    bool XexportUniversalControlDesign(juce::File file);

    /** The Kaltor pages in ascending display order; a gap in the orders is skipped (one log line
        names the first missing order), not an end. Other children (LED pages) hold their order
        without being returned. */
    juce::Array<XKaltorControlPanelContainer*> XgetPagesInDisplayOrder() const;

    juce::String password;
    juce::String loadPassword;
    juce::String accessPassword;
    int accessTimeout = -1;
    bool displayScreenMenu = true;
    juce::Array<DormekObjectID> installedDrivers;
    juce::Array<juce::int64> dspDevices;
    juce::StringArray dspHashes;

protected:
    /** A new Kaltor page "Page 1" made and added. */
    XBaseObject* xcreateKaltorPage();

private:
    JUCE_DECLARE_NON_COPYABLE(XKaltorControlDevice)
};
