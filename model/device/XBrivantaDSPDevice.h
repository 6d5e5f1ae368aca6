#pragma once
// The model of a Brivanta DSP processor placed in a design: a card-based device holding exactly one
// DSP schematic, compiled into the four images such a processor loads (netlist, presets, schematic
// copy, 3rd-party control configuration) and pushed to the bound device's proxy as one load command.
// Its two static operations compile and hand over any device model's schematic (the console device
// uses them for its DSP compile type). Written as BRIVANTA_DEVICE. Message thread only; no locks.

#include <juce_core/juce_core.h>
#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekPreset.h"
#include "ids/XDSPDormekSchematic.h"
#include "model/device/XBrivantaBaseDevice.h"
#include "model/device/XDSPBaseDevice.h"
#include "model/device/XDSPDeviceSchematics.h"
#include "object/XUniqueName.h"

class XProjectPresetContainer;
class XSchematicContainer;

class XBrivantaDSPDevice : public XBrivantaDevice, public XDSPBaseDevice
{
public:
    static const juce::String C_deviceTag;         // "BRIVANTA_DEVICE"
    static const juce::String C_allowedXMLNode[1]; // "SCHEMATIC"
    static constexpr DormekObjectID C_schematicObjectID = 130005;
    static constexpr int C_componentWidth = 250;
    static constexpr int C_componentHeight = 120;
    /** Proxy commands of the design load: what differs, and everything. */
    static constexpr int C_loadCommand = 13;
    static constexpr int C_forcedLoadCommand = 14;
    /** Project presets 0 to 69 go into the preset image. */
    static constexpr unsigned short C_presetCount = 70;

    explicit XBrivantaDSPDevice(XPhysicalDevice* device);
    /** Releases the images and the name checker, then the bases. */
    ~XBrivantaDSPDevice() override;

    // ------------------------------------------------------------------ object and XML (XBrivantaDSPDevice.cpp)
    /** The card-based initialisation, then the component size of 250 by 120. */
    void XobjectInitialize() override;
    /** Card-based load; on success the binding of a stored ID, the schematic brought in line with
        the device, the 3rd-party count and names rebuilt. */
    bool XloadXML(juce::XmlElement* element) override;
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** BRIVANTA_DEVICE around the card-component body (with the master IO card). */
    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    bool XisDSPDevice() override { return true; }

    // 3rd-party requests from the schematic's modules go to the parent with this device's ID.
    bool XpropagateParentCheck3rdPartyControlConfigNameRequest(unsigned short deviceID, juce::String& name) override;
    bool XpropagateParentCheck3rdPartyControlConfigCountRequest(unsigned short deviceID) override;
    bool XpropagateParentSet3rdPartyControlConfigRequest(int entry, unsigned short deviceID, unsigned short moduleID,
                                                         juce::String& text) override;
    bool XpropagateParentRemove3rdPartyControlConfigRequest(int entry, unsigned short deviceID,
                                                            unsigned short moduleID) override;
    /** The device point named by the schematic point takes the label (blank only: empty). */
    bool XtriggerConnectivityComponentLabelChange(bool propagate, XComponent* point, XComponent* origin,
                                                  bool byOrdinal, juce::String& label) override;
    /** The schematic's card-block point of the same physical point takes the label. True. */
    bool XtriggerConnectivityComponentPostLabelChangeProcessing(bool propagate, XComponent* point,
                                                                XComponent* origin, juce::String& label) override;

    /** A schematic from the definition's CHILD resource, brought in line with the device; null
        (logged) when there is none or it cannot be read. */
    XBaseObject* XcreateDefaultChild() override;
    bool XvalidateDeviceForSave(DormekResultStatus& status, juce::String& message) override;
    bool XretreveDataFromPhysicalDevice(DormekResultStatus& status, juce::String& message) override;
    /** The schematic editor belongs to the design tool, which is not part of this build: logged. */
    bool XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& panelType,
                             juce::Array<XBaseObject*>& editors) override;
    XBaseObject* XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child) override;
    /** Brings every schematic child in line with the device definition (panel name, channel
        counts, DSP type, cores, physical IO, processor resources). */
    void xupdateSchematicPhysicalIO();

    // ------------------------------------------------------------------ compile and push (XBrivantaDSPDeviceCompile.cpp)
    bool XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                        XDSPTypeMap& dspTypes, bool& proceed, juce::String& deviceText, bool& online,
                        DormekDSPNetlistModifiedType& modified, juce::String& detail,
                        DormekResultStatus& status) override;
    bool XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& pushed, bool force, bool second,
                                      juce::String& message) override;

    /** Compiles the first schematic among children into the netlist, preset and 3rd-party images
        and a copy of the schematic file into the schematic image, for target (which must be a
        Brivanta DSP device). False with the reason appended to message. */
    static bool XgenericCompileDSPDevice(XBaseDevice* device, juce::Array<XBaseObject*>& children,
                                         juce::String& name, XPhysicalDevice* target, XDSPDormekNetlist* netlist,
                                         XDSPDormekPreset* preset, XDSPDormekSchematic* schematic,
                                         XDSPDormek3rdPartyControlConfig* thirdParty, DormekResultStatus& status,
                                         juce::String& message);
    /** Queues the load command (13, or 14 when forced) with the four images and name on target's
        Brivanta DSP proxy and marks the target's ready status 3. False with the reason appended. */
    static bool XgenericPushProjectToPhysicalDevice(juce::String& name, juce::Array<XBaseObject*>& children,
                                                    XPhysicalDevice* target, XDSPDormekNetlist* netlist,
                                                    XDSPDormekPreset* preset, XDSPDormekSchematic* schematic,
                                                    XDSPDormek3rdPartyControlConfig* thirdParty,
                                                    juce::Array<XPhysicalDevice*>& pushed, bool force,
                                                    juce::String& message);
    /** Fresh images of a compile for the device ID (replacing the references): the netlist header
        with one core, the preset header with the project's named presets 0 to 69 enabled, the
        schematic image with the device's project ID, an empty 3rd-party configuration. */
    static void XcreateCompileImages(juce::uint64 deviceID, unsigned short projectID,
                                     const XProjectPresetContainer& presets, XDSPBrivantaNetlist::Ptr& netlist,
                                     XDSPBrivantaPreset::Ptr& preset, XDSPDormekSchematic::Ptr& schematic,
                                     juce::ReferenceCountedObjectPtr<XDSPBrivanta3rdPartyControlConfig>& thirdParty);
    /** "Device \"<name>\" is NOT mapped to a physical device Yet. please map device to a physical device." */
    static juce::String XnotMappedText(const juce::String& name);

    // ------------------------------------------------------------------ schematic operations (XBrivantaDSPDevice.cpp)
    bool XexportSchematic(juce::File& file) override;
    bool XimportSchematic(juce::File& file, juce::String& message) override;
    juce::String XgetDSPModuleName(unsigned short moduleID) override;
    juce::String XgetDSPModuleParamName(unsigned short moduleID, unsigned char paramID) override;
    void XgetDSPModuleParameterRange(unsigned short moduleID, unsigned char paramID, double& maximum,
                                     double& minimum, int& rawMaximum, int& rawMinimum, juce::String& unit) override;
    bool XactivateDevicePreset(bool online, unsigned short presetID, juce::String presetName) override;
    bool XhasPresetDefined(unsigned short presetID) override;
    bool Xhas3rdPartyConfigDefined() override;
    bool XsetCurrentValueToPreset(unsigned short presetID) override;
    bool XcopyPresetValues(unsigned short fromID, unsigned short toID) override;
    bool XremovePresetValues(unsigned short presetID) override;
    bool Xcheck3rdPartyControlConfigName(juce::String& name) override;
    void Xcheck3rdPartyControlConfigCount(unsigned int& count) override;
    void Xregenerate3rdPartyControlNameChecker() override;
    void XfillDevice3rdPartyControlConfigList(juce::Array<XDSP3rdPartyConfigData*>& list) override;
    void XfillDevicePresetList(juce::Array<XModuleValue*>& list, unsigned short presetID) override;
    int Xget3rdPartyControlConfigCount() override { return (int) thirdPartyConfigCount; }
    bool Xset3rdPartyControlConfig(int parameter, unsigned short moduleID, juce::String& name) override;
    bool Xremove3rdPartyControlConfig(int parameter, unsigned short moduleID) override;
    /** The schematic operations' view over this device's children and 3rd-party fields. */
    XDSPDeviceSchematics xschematics();

    // ------------------------------------------------------------------ fields
    XDSPBrivantaNetlist::Ptr netlist;
    XDSPBrivantaPreset::Ptr preset;
    XDSPDormekSchematic::Ptr schematicImage;
    juce::ReferenceCountedObjectPtr<XDSPBrivanta3rdPartyControlConfig> thirdPartyConfig;
    XUniqueName thirdPartyNameChecker;
    juce::uint32 thirdPartyConfigCount = 0;

private:
    /** Lets go of the four images. */
    void xreleaseImages();

    JUCE_DECLARE_NON_COPYABLE(XBrivantaDSPDevice)
};
