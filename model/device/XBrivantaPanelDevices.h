#pragma once
// The device models of the Brivanta panels placed in a design: the touch panel (touch pages and
// their pictures, command 17), the mini panel (one page of keys and dials compiled into a fixed
// parameter table, sent with a copy of the design, command 18) and the PC panel (control pages and
// their picture set, command 17). Each compiles its pages into device images, writes its element
// as a device file that is read back into an image and removed, and hands the images to its bound
// device's proxy as one queued command. Message thread only; the queued command runs on a pooled
// proxy thread with its own references to the images.

#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDSPDormekSchematic.h"
#include "model/device/XBrivantaBaseDevice.h"

/** The touch panel: element BRVPANEL_DADAZ_DEVICE of touch pages (DADAZ_PANEL). */
class XBrivantaDadazDevice : public XBrivantaDevice
{
public:
    static const juce::String C_deviceTag; // "BRVPANEL_DADAZ_DEVICE"
    static const juce::String C_allowedXMLNode[1];
    static const juce::String C_deviceFileName; // "PanelDevice.xml"
    static constexpr DormekObjectID C_pageEditorID = 220011;

    explicit XBrivantaDadazDevice(XPhysicalDevice* device);
    ~XBrivantaDadazDevice() override = default;

    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;
    /** One touch page "Page 1", added and returned. */
    XBaseObject* XcreateDefaultChild() override;

    /** Unbound or bound to another kind: proceed false, status 1, nothing compiled. Else a new
        empty picture set, the pages compiled (false at the first failure) and their pictures
        entered. */
    bool XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                        XDSPTypeMap& dspTypes, bool& proceed, juce::String& deviceText, bool& online,
                        DormekDSPNetlistModifiedType& modified, juce::String& detail,
                        DormekResultStatus& status) override;
    void XsaveDevicePreProcessing(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                                  XDSPTypeMap& dspTypes) override;
    bool XvalidateDeviceForSave(DormekResultStatus& status, juce::String& message) override;
    /** The element as a document of type 3 and the compiled picture set, command 17; both images
        are released at the end of every push. */
    bool XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool first, bool second,
                                      juce::String& message) override;
    static bool XgenericPushProjectToPhysicalDevice(const juce::String& deviceName, XPhysicalDevice* device,
                                                    XBrivantaPanelConfig* config, XBrivantaPanelImageConfig* images,
                                                    juce::Array<XPhysicalDevice*>& devices, juce::String& message);
    bool XcreateObjectEditor(XBaseObject* owner, DormekEditingPanelType& panelType,
                             juce::Array<XBaseObject*>& editors) override;
    XBaseObject* XcreateObjectEditorForChild(XBaseObject* owner, XBaseObject* child) override;

    XBrivantaPanelConfig::Ptr panelConfig;
    XBrivantaPanelImageConfig::Ptr panelImageConfig;

private:
    JUCE_DECLARE_NON_COPYABLE(XBrivantaDadazDevice)
};

/** The mini panel: element BRVPANEL_MINI_DEVICE of one mini page (MINI_PANEL). */
class XBrivantaMiniDevice : public XBrivantaDevice
{
public:
    static const juce::String C_deviceTag; // "BRVPANEL_MINI_DEVICE"
    static const juce::String C_allowedXMLNode[1];
    static const juce::String C_deviceFileName; // "PanelSchematic.xml"
    static constexpr DormekObjectID C_pageEditorID = 220005;
    static constexpr int C_defaultWidth = 250;
    static constexpr int C_defaultHeight = 120;

    explicit XBrivantaMiniDevice(XPhysicalDevice* device);
    ~XBrivantaMiniDevice() override = default;

    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;
    /** The mini page of the definition's embedded default; null (logged) when it cannot be made. */
    XBaseObject* XcreateDefaultChild() override;

    /** Unbound or bound to another kind: proceed false, status 1, nothing touched. Else a new table
        of 0xFF and a new design copy, filled by the pages; a failed page drops both. */
    bool XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                        XDSPTypeMap& dspTypes, bool& proceed, juce::String& deviceText, bool& online,
                        DormekDSPNetlistModifiedType& modified, juce::String& detail,
                        DormekResultStatus& status) override;
    bool XvalidateDeviceForSave(DormekResultStatus& status, juce::String& message) override;
    /** The table and the element as a document of type 6, command 18; both images are released by
        every push. */
    bool XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool first, bool second,
                                      juce::String& message) override;
    static bool XgenericCompileMiniDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                          XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes,
                                          const juce::Array<XBaseObject*>& children, const juce::String& deviceName,
                                          XPhysicalDevice* device, XBrivantaMiniPanelConfig* config,
                                          DormekResultStatus& status, juce::String& message);
    static bool XgenericPushProjectToPhysicalDevice(const juce::String& deviceName, XPhysicalDevice* device,
                                                    XBrivantaMiniPanelConfig* config, XDSPDormekSchematic* schematic,
                                                    juce::Array<XPhysicalDevice*>& devices, juce::String& message);
    bool XcreateObjectEditor(XBaseObject* owner, DormekEditingPanelType& panelType,
                             juce::Array<XBaseObject*>& editors) override;
    XBaseObject* XcreateObjectEditorForChild(XBaseObject* owner, XBaseObject* child) override;

    XBrivantaMiniPanelConfig::Ptr miniPanelConfig;
    XDSPDormekSchematic::Ptr schematicImage;

private:
    JUCE_DECLARE_NON_COPYABLE(XBrivantaMiniDevice)
};

/** The PC panel: element BRVPANEL_PC_DEVICE of control pages (PC_PANEL). */
class XBrivantaPCDevice : public XBrivantaDevice
{
public:
    static const juce::String C_deviceTag; // "BRVPANEL_PC_DEVICE"
    static const juce::String C_allowedXMLNode[1];
    static const juce::String C_deviceFileName; // "PCPanelDevice.xml"
    static constexpr DormekObjectID C_pageEditorID = 220004;
    static constexpr int C_defaultWidth = 250;
    static constexpr int C_defaultHeight = 120;

    explicit XBrivantaPCDevice(XPhysicalDevice* device);
    ~XBrivantaPCDevice() override = default;

    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;
    /** One PC page "Page 1" made by the factory; null (logged) when it cannot be made. */
    XBaseObject* XcreateDefaultChild() override;

    /** Unbound or bound to another kind: proceed false, status 1. Else a new empty picture set and
        the pages compiled (false at the first failure); the set is not filled here. */
    bool XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                        XDSPTypeMap& dspTypes, bool& proceed, juce::String& deviceText, bool& online,
                        DormekDSPNetlistModifiedType& modified, juce::String& detail,
                        DormekResultStatus& status) override;
    void XsaveDevicePreProcessing(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                                  XDSPTypeMap& dspTypes) override;
    bool XvalidateDeviceForSave(DormekResultStatus& status, juce::String& message) override;
    /** The element as a document of type 3 with the compiled picture set, command 17. */
    bool XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool first, bool second,
                                      juce::String& message) override;
    /** Enters the pictures of every control-panel page of children into images. */
    static void XgenericGenerateImageList(const juce::Array<XBaseObject*>& children, XBrivantaPanelImageConfig* images,
                                          DormekResultStatus& status, juce::String& message);
    static bool XgenericPushProjectToPhysicalDevice(const juce::String& deviceName, XPhysicalDevice* device,
                                                    XBrivantaPanelConfig* config, XBrivantaPanelImageConfig* images,
                                                    juce::Array<XPhysicalDevice*>& devices, juce::String& message);
    bool XcreateObjectEditor(XBaseObject* owner, DormekEditingPanelType& panelType,
                             juce::Array<XBaseObject*>& editors) override;
    XBaseObject* XcreateObjectEditorForChild(XBaseObject* owner, XBaseObject* child) override;

    XBrivantaPanelConfig::Ptr panelConfig;
    XBrivantaPanelImageConfig::Ptr panelImageConfig;

private:
    JUCE_DECLARE_NON_COPYABLE(XBrivantaPCDevice)
};
