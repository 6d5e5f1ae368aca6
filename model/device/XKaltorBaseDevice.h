#pragma once
// A device model whose hardware a Kaltor device definition describes: a placeable component with a
// master card and option-card slots that is at the same time a device model. Answers capacity and
// capability questions from its definition, keeps its binding to a discovered device in two
// attributes (MAPPED_DEVICE_ID, MAPPED_CONTROL_IP) and binds to the stored ID once its element has
// been read; names its Dante points after the bound device and sends the design's Dante settings
// around a push. Message thread only; no locks.

#include "model/component/XCardConnectivityComponent.h"
#include "model/device/XBaseDevice.h"

class XKaltorBaseDevice : public XCardConnectivityComponent, public XBaseDevice
{
public:
    static const juce::StringArray C_emptyStringArray;

    explicit XKaltorBaseDevice(XPhysicalDevice* device);
    /** The children go while the component side is whole. */
    ~XKaltorBaseDevice() override;

    // ------------------------------------------------------------------ component side
    /** Binding on load set, then the card component's initialisation; device point types, flag bit 0. */
    void XobjectInitialize() override;
    /** The card component's clone; a source of another kind is logged. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The card component's reader; then, when it succeeded, binds to a stored ID above 0. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The card component's attributes, then the two binding attributes. Always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The card component's attributes, then the binding attributes that are set (escaped). */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** The card component's rows, then 20 (manufacturer) and 42 (model): from the definition,
        editable only where the definition's maker is "Unknown" (its overrides are then shown). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The named box, the device picture and, for a device mapped by configuration, its address line. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;
    /** Maker and model of the definition (or the overrides), the component's row, then the
        option-card text ("2 x (A), 1 x (B)", the Dante card last when the definition offers one). */
    void XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list, bool advanceNumber,
                      int& rowNumber, int& rowCount) override;
    bool XpropagateChildModifiedState(bool modified) override;
    /** Network audio output labels may be neither empty nor another output's shown label. */
    bool XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* fromPoint, XComponent* originPoint,
                                                     juce::String& name, juce::String& result) override;
    bool XtriggerConnectivityComponentLabelChange(bool, XComponent*, XComponent*, bool, juce::String&) override { return true; }
    bool XtriggerConnectivityComponentPostLabelChangeProcessing(bool, XComponent*, XComponent*, juce::String&) override { return true; }
    unsigned short XgetAssociatedDeviceProjectID() override { return componentID; }
    juce::String XgetBoundDanteDeviceName() const override;
    bool XisDeviceModel() const override { return true; }
    juce::uint64 XgetMappedDeviceID() const override { return (juce::uint64) mappedDeviceID; }

    // ------------------------------------------------------------------ device side
    unsigned short XgetDeviceProjectPermID() override { return componentID; }
    juce::String XgetDeviceModel() override;
    juce::String XgetDevicePhysicalModelName() override;
    juce::String XgetDevicePhysicalProcessorName() override;
    bool XisDeviceFixedArchitecture() override;
    bool XisDeviceFixedModules() override;
    bool XcheckConfigIPUsed(juce::String& address, juce::String& message) override;
    int XgetNetworkViewGUIObjectID() override;
    /** The definition's export flag (as the definitions carry them, import and export swap). */
    bool XisSupportImportDesign() override;
    bool XisSupportExportDesign() override;
    bool XisSupportConfigMapping() override;
    bool XisSupportControlMapping() override;
    juce::String XgetDeviceImageName() override;
    void XupdateDanteIONamesFromPhysicalDevice(int& receiveCount, int& transmitCount) override;
    int XgetDSPDeviceType() override;
    /** The component's own count of points of that type and behaviour. */
    int XgetNumIOPoints(int type, int behaviour) override;
    juce::uint16 XgetDeviceMaxAudioIO() override;
    juce::uint16 XgetDeviceMaxNetworkAudioIO() override;
    juce::uint16 XgetDeviceMaxLogicIO() override;
    juce::uint16 XgetDeviceMaxControlIO() override;
    juce::uint16 XgetDeviceMaxTriggerIO() override;
    juce::uint16 XgetDeviceMaxReservedIO() override;
    juce::uint16 XgetDeviceHWModuleID() override;
    juce::uint16 XgetDeviceCPUModuleID() override;
    juce::uint16 XgetDeviceSysModuleID() override;
    juce::uint16 XgetDeviceMaxHWChannel() override;
    juce::uint16 XgetDeviceMaxCPUChannel() override;
    juce::uint16 XgetDeviceMaxSysChannel() override;
    /** Whether the device is pushed and where to: see the card-based compile rule. Always true. */
    bool XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                        XDSPTypeMap& dspTypes, bool& proceed, juce::String& deviceText, bool& online,
                        DormekDSPNetlistModifiedType& modified, juce::String& detail,
                        DormekResultStatus& status) override;
    /** Mutes the Dante transmit channels of the network audio outputs; true. */
    bool XpushProjectPreProcessing(DormekResultStatus& status, juce::String& message) override;
    /** The common Dante step (nothing when second is true); true. */
    bool XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool first, bool second,
                                      juce::String& message) override;
    /** Unmutes them again; true. */
    bool XpushProjectPostProcessing(DormekResultStatus& status, juce::String& message) override;

protected:
    /** Binding and control-address changes mark the design modified. */
    void xmarkDesignModified() override;

private:
    JUCE_DECLARE_NON_COPYABLE(XKaltorBaseDevice)
};
