#pragma once
// The root of every device model placed in a design: a container of the device's documents that
// may be bound to a device found on the network (by its 64-bit device ID) and follows it through
// the physical-device listener interfaces. Concrete models join it with a placeable component and
// fill in the compile-and-push steps, which the design side calls in this order: XcompileDevice,
// XpushProjectPreProcessing, XpushProjectToPhysicalDevice, XpushProjectPostProcessing.
// Message thread only; the registry's device-map lock is taken for the look-up of a binding alone.

#include <memory>
#include <optional>
#include <juce_core/juce_core.h>
#include "ids/XDeviceGenericParameterID.h"
#include "model/container/XBaseContainer.h"
#include "model/device/XPhysicalDeviceStatusListener.h"
#include "model/container/XControlPanelContainer.h"
#include "model/container/XProjectMember.h"
#include "proxy/XDeviceProxy.h"

class XPhysicalDevice;
class XGenericParameterIDDescription;

/** How a compile left a device's netlist: 0 unchanged, 3 reached by control address only. */
using DormekDSPNetlistModifiedType = int;

/** Where every device model of a project is bound, keyed by the model's 16-bit project ID. */
/** The same maps that the pages' compile takes (XControlPanelContainer::XcompilePanel). */
using XDeviceIDMap = juce::HashMap<short, juce::int64>;
using XControlIDMap = juce::HashMap<short, juce::int64>;
using XGenericKeyMap = juce::HashMap<short, XDeviceGenericParameterID*>;
using XDSPTypeMap = juce::HashMap<short, DormekDSPType>;

class XBaseDevice : public XBaseContainer,
                    public XPhysicalDeviceStatusListener,
                    public XPhysicalDanteDeviceStatusListener,
                    public XProjectMember
{
public:
    /** Name of a device's first panel page. */
    static const juce::String C_deviceDefaultScreenName; // "Page 1"
    static constexpr int C_allowedXMLNodeCount = 9;
    static const juce::String C_allowedXMLNode[C_allowedXMLNodeCount];
    static const juce::String C_dormekVendorName;        // "Dormek"
    static const juce::String C_deviceDefaultImageName;  // "device_default_png"
    static const juce::String C_3rdPartyVendorName;      // "Unknown"
    static const juce::Array<juce::uint64> C_emptyAvailableList;
    static const juce::String C_mappedDeviceIDTag;  // " MAPPED_DEVICE_ID=\""
    static const juce::String C_mappedControlIPTag; // " MAPPED_CONTROL_IP=\""
    /** Marker of a control ID derived from a control address. */
    static constexpr juce::uint64 C_controlIDMarker = 0x0F00000000000000ull;
    /** View object ID of a device model in the network view unless its kind names another. */
    static constexpr int C_defaultNetworkViewObjectID = 410000;

    /** With a device: bound to it from the start. */
    explicit XBaseDevice(XPhysicalDevice* device);
    /** Lets go of the bound device, then the children go with the container. */
    ~XBaseDevice() override;

    // ------------------------------------------------------------------ identity and capacity
    virtual unsigned short XgetDeviceProjectPermID() { return 0; }
    /** The model name in the bound device's record; empty unbound or without a proxy. */
    virtual juce::String XgetDeviceModel();
    virtual juce::String XgetDevicePhysicalModelName() { return {}; }
    virtual juce::String XgetDevicePhysicalProcessorName() { return {}; }
    virtual bool XisDeviceFixedArchitecture() { return true; }
    virtual bool XisDeviceFixedModules() { return false; }
    /** True only when a device of a non-zero ID is bound and its proxy is online. */
    virtual bool XisOnline();
    /** Whether address is this device's control address (message then says so); false here. */
    virtual bool XcheckConfigIPUsed(juce::String& address, juce::String& message);

    // ------------------------------------------------------------------ what the project asks
    /** A DSP device model (XisDSPDevice) with the schematic operations takes the 3rd-party
        requests; the four hand them to those operations. */
    bool XtakesProject3rdPartyRequests() override;
    /** A DSP device model (XisDSPDevice) with the schematic operations: its mapped device ID. */
    bool XgetWebProjectDeviceID(juce::uint64& id) override;
    bool XcheckProject3rdPartyName(juce::String& name) override;
    int XgetProject3rdPartyCount() override;
    bool XsetProject3rdParty(int parameter, unsigned short moduleID, juce::String& name) override;
    bool XremoveProject3rdParty(int parameter, unsigned short moduleID) override;
    /** XcheckConfigIPUsed, for a device that supports control mapping; false otherwise. */
    bool XcheckProjectConfigIPUsed(juce::String& address, juce::String& message) override;
    /** The module names and ranges of a device with the schematic operations (Kaltor DSP,
        Brivanta DSP and console device models); empty and unchanged for the others. */
    juce::String XgetProjectModuleName(unsigned short moduleID) override;
    juce::String XgetProjectModuleParamName(unsigned short moduleID, unsigned char paramID) override;
    void XgetProjectModuleParamRange(unsigned short moduleID, unsigned char paramID, double& maximum,
                                     double& minimum, int& rawMaximum, int& rawMinimum,
                                     juce::String& unit) override;
    virtual int XgetNetworkViewGUIObjectID() { return C_defaultNetworkViewObjectID; }

    // ------------------------------------------------------------------ binding
    // The four binding operations end by marking the design modified (xmarkDesignModified).
    /** Lets go of a bound device, then binds the model to the registered device of that ID
        (looked up under the registry's device-map lock); false when none is registered. */
    virtual bool XmapPhysicalDevice(juce::int64 deviceID);
    /** Lets go of the bound device; the mapped ID becomes 0. True. */
    virtual bool XunMapPhysicalDevice();
    /** Stores the control address and derives controlDeviceID from it. True. */
    virtual bool XsetControlDeviceID(juce::String& text);
    virtual bool XclearControlDeviceID();
    /** The bound device going away unbinds the model. */
    void XdeviceDestroyedHandler(XComponent* device) override;

    virtual bool XisDSPDevice() { return false; }
    virtual bool XisSupportImportDesign() { return false; }
    virtual bool XisSupportExportDesign() { return false; }
    virtual bool XisSupportConfigMapping() { return false; }
    virtual bool XisSupportControlMapping() { return false; }
    virtual XDeviceGenericParameterID* XgetGenericControlDeviceParameter() { return genericControlParameter.get(); }
    /** The descriptions of the device attributes the device's control protocol or driver needs;
        null here. */
    virtual juce::OwnedArray<XGenericParameterIDDescription>* XgetGenericControlDeviceParamDescription()
    {
        return nullptr;
    }
    /** Names the Dante points after the bound device's channels; nothing here. */
    virtual void XupdateDanteIONamesFromPhysicalDevice(int& receiveCount, int& transmitCount);
    virtual juce::String XgetDeviceVendor() { return C_3rdPartyVendorName; }
    /** The bound device's picture; the default picture unbound. */
    virtual juce::String XgetDeviceImageName();
    virtual int XgetDSPDeviceType() { return 0; }
    /** The bound device's count of points of that type and behaviour; 0 unbound. */
    virtual int XgetNumIOPoints(int type, int behaviour);
    virtual juce::uint16 XgetDeviceMaxAudioIO() { return 0; }
    virtual juce::uint16 XgetDeviceMaxNetworkAudioIO() { return 0; }
    virtual juce::uint16 XgetDeviceMaxLogicIO() { return 0; }
    virtual juce::uint16 XgetDeviceMaxControlIO() { return 0; }
    virtual juce::uint16 XgetDeviceMaxTriggerIO() { return 0; }
    virtual juce::uint16 XgetDeviceMaxReservedIO() { return 0; }
    virtual juce::uint16 XgetDeviceMaxHWChannel() { return 0; }
    virtual juce::uint16 XgetDeviceHWModuleID() { return 0; }
    virtual juce::uint16 XgetDeviceMaxCPUChannel() { return 0; }
    virtual juce::uint16 XgetDeviceCPUModuleID() { return 0; }
    virtual juce::uint16 XgetDeviceMaxSysChannel() { return 0; }
    virtual juce::uint16 XgetDeviceSysModuleID() { return 0; }

    // ------------------------------------------------------------------ compile and push
    /** Hands the binding tables to the device's documents before a save; nothing here. */
    virtual void XsaveDevicePreProcessing(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs,
                                          XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes);
    /** Whether the device takes part in a push (proceed) and where it goes; true, nothing set here. */
    virtual bool XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                                XDSPTypeMap& dspTypes, bool& proceed, juce::String& deviceText, bool& online,
                                DormekDSPNetlistModifiedType& modified, juce::String& detail,
                                DormekResultStatus& status);
    virtual bool XvalidateDeviceForSave(DormekResultStatus&, juce::String&) { return true; }
    virtual bool XpushProjectPreProcessing(DormekResultStatus&, juce::String&) { return true; }
    virtual bool XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>&, bool, bool, juce::String&) { return true; }
    virtual bool XpushProjectPostProcessing(DormekResultStatus&, juce::String&) { return true; }
    virtual bool XretreveDataFromPhysicalDevice(DormekResultStatus&, juce::String&) { return true; }

    // ------------------------------------------------------------------ Dante interfaces
    // The addresses of a device's Dante interfaces 0 and 1, read from the physical device a model
    // is bound to; null for a null device or another interface number (logged).
    static std::optional<XIPAddress> XgetDanteDeviceIp(XPhysicalDevice* device, int n);
    static std::optional<XIPAddress> XgetDanteDeviceSubnetMask(XPhysicalDevice* device, int n);
    static std::optional<XIPAddress> XgetDanteDeviceGateway(XPhysicalDevice* device, int n);
    static std::optional<bool> XgetDanteDeviceDHCP(XPhysicalDevice* device, int n);

    /** Whether a bound device follows Dante (a Dante device or one with a Dante module). */
    bool XhasBoundDanteDevice() const;

    juce::int64 mappedDeviceID = 0;
    /** Not owned: the registry's device, cleared before it is deleted (destroyed handler). */
    XPhysicalDevice* mappedPhysicalDevice = nullptr;
    juce::String controlDeviceText;
    juce::uint64 controlDeviceID = 0;
    std::unique_ptr<XDeviceGenericParameterID> genericControlParameter;
    bool lastOnlineState = false;
    /** Set by models that bind to mappedDeviceID once their element has been read. */
    bool mapOnLoad = false;

protected:
    /** Told after every change of the binding or the control address; nothing here (models that
        are components mark their design modified). */
    virtual void xmarkDesignModified() {}
    /** Stores the control address and derives controlDeviceID, without marking anything. */
    void xstoreControlText(const juce::String& text);
    /** MAPPED_DEVICE_ID (missing or not a number: 0) and MAPPED_CONTROL_IP (controlDeviceID derived
        from it, the marker alone for a missing or invalid address). Does not bind. */
    void xloadBindingAttributes(const juce::XmlElement& element);
    /** The binding attributes that are set, the address escaped like every attribute text; false
        at the first failed write. */
    bool xwriteBindingAttributes(juce::FileOutputStream* stream) const;
    /** Registers the model with the device's lists (each once); binding fields untouched. */
    void xregisterWith(XPhysicalDevice* device);
    /** Takes the model out of the device's lists. */
    void xunregisterFrom(XPhysicalDevice* device);

private:
    JUCE_DECLARE_NON_COPYABLE(XBaseDevice)
};
