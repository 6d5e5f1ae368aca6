#pragma once
// A device model whose hardware a Brivanta device definition describes: a module with fixed input,
// output and in-out points that is at the same time a device model. Answers capacity and
// capability questions from its definition, keeps its binding in MAPPED_DEVICE_ID and
// MAPPED_CONTROL_IP (the subclass binds after reading its element), opens the editors of its
// documents and sends the design's Dante settings around a push. Also XBrivantaDevice, the
// card-based base of the other Brivanta device models. Message thread only; no locks.

#include "model/component/XModuleConnectivityComponent.h"
#include "model/device/XBaseDevice.h"
#include "model/device/XKaltorBaseDevice.h"

class XBrivantaDeviceDefinition;

class XBrivantaBaseDevice : public XModuleConnectivityComponent, public XBaseDevice
{
public:
    // Editors of the device's documents, by object ID.
    static constexpr DormekObjectID C_schematicEditorID = 220001;
    static constexpr DormekObjectID C_pcPageEditorID = 220004;
    static constexpr DormekObjectID C_miniPanelEditorID = 220005;
    static constexpr DormekObjectID C_touchPageEditorID = 220011;
    static constexpr DormekObjectID C_webPageEditorID = 220013;

    explicit XBrivantaBaseDevice(XPhysicalDevice* device);
    /** The children go while the component side is whole. */
    ~XBrivantaBaseDevice() override;

    // ------------------------------------------------------------------ component side
    /** The module component's initialisation, device point types, flag bit 0; no binding on load. */
    void XobjectInitialize() override;
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The module component's attributes, then the two binding attributes. Always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The named box and the device picture; no address line. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;
    void XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list, bool advanceNumber,
                      int& rowNumber, int& rowCount) override;
    bool XpropagateChildModifiedState(bool modified) override;
    bool XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* fromPoint, XComponent* originPoint,
                                                     juce::String& name, juce::String& result) override;
    unsigned short XgetAssociatedDeviceProjectID() override { return componentID; }
    juce::String XgetBoundDanteDeviceName() const override;
    bool XisDeviceModel() const override { return true; }
    juce::uint64 XgetMappedDeviceID() const override { return (juce::uint64) mappedDeviceID; }

    // ------------------------------------------------------------------ documents
    /** One editor for a schematic or mini panel, one per page for page documents (display orders
        0, 1, ... up to the first missing one); false (logged) without a child it can edit. */
    bool XcreateObjectEditor(XBaseObject* listener, DormekEditingPanelType& panelType,
                             juce::Array<XBaseObject*>& editors) override;
    /** The editor of one of the device's documents; null (logged) for another object. */
    XBaseObject* XcreateObjectEditorForChild(XBaseObject* listener, XBaseObject* child) override;

    // ------------------------------------------------------------------ device side
    int XgetDSPDeviceType() override;
    bool XcheckConfigIPUsed(juce::String& address, juce::String& message) override;
    /** The definition's export flag (as the definitions carry them, import and export swap). */
    bool XisSupportImportDesign() override;
    bool XisSupportExportDesign() override;
    bool XisSupportConfigMapping() override;
    bool XisSupportControlMapping() override;
    unsigned short XgetDeviceProjectPermID() override { return componentID; }
    juce::String XgetDeviceModel() override;
    juce::String XgetDevicePhysicalModelName() override;
    juce::String XgetDevicePhysicalProcessorName() override;
    bool XisDeviceFixedArchitecture() override;
    void XupdateDanteIONamesFromPhysicalDevice(int& receiveCount, int& transmitCount) override;
    bool XpushProjectPreProcessing(DormekResultStatus& status, juce::String& message) override;
    /** The Dante step whatever the flags; true. */
    bool XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool first, bool second,
                                      juce::String& message) override;
    bool XpushProjectPostProcessing(DormekResultStatus& status, juce::String& message) override;
    /** Audio, network audio and logic inputs and outputs from the definition; else the bound device. */
    int XgetNumIOPoints(int type, int behaviour) override;
    juce::uint16 XgetDeviceMaxAudioIO() override;
    juce::uint16 XgetDeviceMaxNetworkAudioIO() override;
    juce::uint16 XgetDeviceMaxLogicIO() override;
    juce::uint16 XgetDeviceMaxReservedIO() override;
    juce::uint16 XgetDeviceMaxHWChannel() override;
    juce::uint16 XgetDeviceHWModuleID() override;
    juce::uint16 XgetDeviceMaxCPUChannel() override;
    juce::uint16 XgetDeviceCPUModuleID() override;
    juce::uint16 XgetDeviceMaxSysChannel() override;
    juce::uint16 XgetDeviceSysModuleID() override;

protected:
    /** Binding and control-address changes mark the design modified. */
    void xmarkDesignModified() override;
    /** The definition when it is a Brivanta device definition, else null. */
    const XBrivantaDeviceDefinition* xbrivantaDefinition() const;

private:
    /** A new editor of that object ID for document, parented to listener, without a view. */
    static XBaseObject* xcreateEditor(DormekObjectID editorID, XBaseObject* listener, XBaseObject* document);

    JUCE_DECLARE_NON_COPYABLE(XBrivantaBaseDevice)
};

/** The card-based base of the Brivanta DSP, mini, PC, touch and site-master models and of the
    Kaltor device model: it answers the vendor alone. */
class XBrivantaDevice : public XKaltorBaseDevice
{
public:
    explicit XBrivantaDevice(XPhysicalDevice* device) : XKaltorBaseDevice(device) {}
    ~XBrivantaDevice() override = default;

    /** The Kaltor definition's maker; "Dormek" without one. */
    juce::String XgetDeviceVendor() override;

private:
    JUCE_DECLARE_NON_COPYABLE(XBrivantaDevice)
};
