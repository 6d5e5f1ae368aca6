#pragma once
// A Brivanta console device placed in a design: one module-based device model whose role the
// compile type of its device definition fixes (a DSP processor with one schematic, a touch, mini
// or PC panel, a site manager, a Kaltor control panel). It compiles the documents of its type into
// device images, writes a panel document as a device file where the type needs one, and hands the
// images to the push of the device model of that kind. The schematic operations of a DSP-holding
// device answer only for the DSP type. Message thread only; the queued load runs on a pooled
// proxy thread with its own references to the images.

#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekPreset.h"
#include "ids/XDSPDormekSchematic.h"
#include "model/device/XBrivantaBaseDevice.h"
#include "model/device/XDSPBaseDevice.h"
#include "object/XUniqueName.h"

class XDSPDeviceSchematics;
class XProjectContainer;
class XSchematicContainer;

class XBrvConsoleDevice : public XBrivantaBaseDevice, public XDSPBaseDevice
{
public:
    static const juce::String C_deviceTag; // "BRVCONSOLE_DEVICE"
    static constexpr int C_defaultWidth = 250;
    static constexpr int C_defaultHeight = 120;
    static constexpr int C_networkViewObjectID = 410001;

    /** The compile types of the definition's COMPILE_TYPE (0 for any other text). */
    static constexpr int C_compileNone = 0;
    static constexpr int C_compileDSP = 1;
    static constexpr int C_compileTouch = 2;
    static constexpr int C_compileMini = 3;
    static constexpr int C_compilePC = 4;
    static constexpr int C_compileSiteManager = 5;
    static constexpr int C_compileKaltorControl = 6;
    static constexpr int C_compileKaltorDSP = 7;

    explicit XBrvConsoleDevice(XPhysicalDevice* device);
    /** The images go with the object; the bases delete the children. */
    ~XBrvConsoleDevice() override;

    /** The definition's compile type; 0 without a Brivanta device definition. */
    int XgetCompileType() const;
    /** A console of the site-manager compile type is the project's site master. */
    bool XisSiteManagerDevice() override { return XgetCompileType() == C_compileSiteManager; }

    // ------------------------------------------------------------------ XML
    /** The connectivity load; on success the binding, the schematic adapted to the definition and
        the 3rd-party count and names rebuilt. */
    bool XloadXML(juce::XmlElement* element) override;
    /** "\n<BRVCONSOLE_DEVICE", the connectivity body with the three flags, "\n</BRVCONSOLE_DEVICE>". */
    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;
    /** The same element under tag, the body written with the flags false, first, true: the device
        file of a panel push, whose root element is the one the panel expects. */
    bool XupdateXMLWithNodeName(juce::FileOutputStream* stream, const juce::String& tag, bool first, bool second,
                                bool third);

    // ------------------------------------------------------------------ 3rd-party requests of the schematic
    // DSP type only: handed to the parent component with the console's own component ID.
    bool XpropagateParentCheck3rdPartyControlConfigNameRequest(unsigned short device, juce::String& name) override;
    bool XpropagateParentCheck3rdPartyControlConfigCountRequest(unsigned short device) override;
    bool XpropagateParentSet3rdPartyControlConfigRequest(int parameter, unsigned short device,
                                                         unsigned short module, juce::String& name) override;
    bool XpropagateParentRemove3rdPartyControlConfigRequest(int parameter, unsigned short device,
                                                            unsigned short module) override;

    // ------------------------------------------------------------------ point labels (DSP type only)
    bool XtriggerConnectivityComponentLabelChange(bool propagate, XComponent* point, XComponent* origin,
                                                  bool byTypeIndex, juce::String& label) override;
    bool XtriggerConnectivityComponentPostLabelChangeProcessing(bool propagate, XComponent* point,
                                                                XComponent* origin, juce::String& label) override;

    // ------------------------------------------------------------------ device side
    int XgetNetworkViewGUIObjectID() override { return C_networkViewObjectID; }
    /** True for a Brivanta device definition of compile type 1. */
    bool XisDSPDevice() override;
    /** The documents of the compile type; the first one added, null when none. */
    XBaseObject* XcreateDefaultChild() override;
    /** The definition's maker; "Dormek" without a Brivanta device definition. */
    juce::String XgetDeviceVendor() override;
    /** The bound device's picture, else the definition's, else the default one. */
    juce::String XgetDeviceImageName() override;
    /** Touch, PC and Kaltor control types: the pages compiled up to the first failure, nothing kept. */
    void XsaveDevicePreProcessing(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                                  XDSPTypeMap& dspTypes) override;
    bool XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                        XDSPTypeMap& dspTypes, bool& proceed, juce::String& deviceText, bool& online,
                        DormekDSPNetlistModifiedType& modified, juce::String& detail,
                        DormekResultStatus& status) override;
    bool XvalidateDeviceForSave(DormekResultStatus& status, juce::String& message) override;
    /** The images of the last compile to the family push of the compile type, then the Dante step;
        every image is released whatever the outcome. second is not used. */
    bool XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& pushed, bool force, bool second,
                                      juce::String& message) override;
    /** DSP type bound to an online DSP processor: the schematics take its current values. True. */
    bool XretreveDataFromPhysicalDevice(DormekResultStatus& status, juce::String& message) override;

    /** DSP type: every schematic child takes the hardware, channel, IO and resource figures of the
        definition. Nothing for other types or without a schematic. */
    void xupdateSchematicPhysicalIO();

    // ------------------------------------------------------------------ schematic operations (DSP type only)
    bool XexportSchematic(juce::File& file) override;
    bool XimportSchematic(juce::File& file, juce::String& message) override;
    juce::String XgetDSPModuleName(unsigned short moduleID) override;
    juce::String XgetDSPModuleParamName(unsigned short moduleID, unsigned char paramID) override;
    void XgetDSPModuleParameterRange(unsigned short moduleID, unsigned char paramID, double& maximum, double& minimum,
                                     int& rawMaximum, int& rawMinimum, juce::String& unit) override;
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
    int Xget3rdPartyControlConfigCount() override;
    bool Xset3rdPartyControlConfig(int parameter, unsigned short moduleID, juce::String& name) override;
    bool Xremove3rdPartyControlConfig(int parameter, unsigned short moduleID) override;

    // ------------------------------------------------------------------ images of the last compile
    XDSPBrivantaNetlist::Ptr netlist;
    XDSPBrivantaPreset::Ptr preset;
    XDSPDormekSchematic::Ptr schematicImage;
    juce::ReferenceCountedObjectPtr<XDSPBrivanta3rdPartyControlConfig> thirdPartyConfig;
    XUniqueName thirdPartyNameChecker;
    unsigned int thirdPartyConfigCount = 0;
    XBrivantaPanelConfig::Ptr panelConfig;
    XBrivantaMiniPanelConfig::Ptr miniPanelConfig;
    XBrivantaPanelImageConfig::Ptr panelImageConfig;
    XBrivantaWebFileListConfig::Ptr webFileList;

private:
    /** Releases every image reference. */
    void xreleaseImages();
    /** The compile of the DSP type (step 4), of the panel types and of the site manager. */
    bool xcompileDSP(juce::String& detail, bool& online, DormekDSPNetlistModifiedType& modified,
                     DormekResultStatus& status);
    bool xpushDSP(juce::Array<XPhysicalDevice*>& pushed, bool force, juce::String& message);
    bool xcompilePanels(int type, XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                        XDSPTypeMap& dspTypes, juce::String& detail, DormekResultStatus& status);
    /** The site manager's web file list and picture set, the web site, the pictures, the scheduler
        and the translator file, as the site master writes them; a failure drops both lists and
        appends the internal error COM0001 with status 2. */
    bool xcompileSiteManager(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                             XDSPTypeMap& dspTypes, juce::String& detail, DormekResultStatus& status);
    /** The push of a panel type: its device file written, read back into its image and removed,
        then the family push. */
    bool xpushPanel(int type, juce::Array<XPhysicalDevice*>& pushed, juce::String& message);
    /** The schematic operations' view over the children and the 3rd-party fields. */
    XDSPDeviceSchematics xdsp();
    /** The first project above the console, or null. */
    XProjectContainer* xproject() const;

    JUCE_DECLARE_NON_COPYABLE(XBrvConsoleDevice)
};
