#pragma once
// The model of a Kaltor DSP processor placed in a design: a card-based device whose first document
// is its DSP schematic, kept in step with its cards, points and labels. It owns an embedded control
// device (the panel pages the processor serves to its touch panels) and, where the model has CAN,
// a CAN controller; it keeps the list of the project's control devices associated with it and the
// project roles (web interface, scheduler master, controller master). The QVL I/O unit is the same
// model with a smaller default schematic. Written as KALTOR_DSP_DEVICE. Message thread only; no locks.

#include <memory>
#include <juce_core/juce_core.h>
#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekPreset.h"
#include "ids/XDSPDormekSchematic.h"
#include "model/device/XDSPBaseDevice.h"
#include "model/device/XDSPDeviceSchematics.h"
#include "model/device/XKaltorBaseDevice.h"
#include "object/XUniqueName.h"

class XCANControllerContainer;
class XControlSchematicContainer;
class XDSPCompilableComponent;
class XIO;
class XKaltorControlDevice;
class XProjectContainer;
class XSchematicContainer;

class XKaltorDSPDevice : public XKaltorBaseDevice, public XDSPBaseDevice
{
public:
    static const juce::String C_deviceTag; // "KALTOR_DSP_DEVICE"
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_webOptionTag;
    static const juce::String C_scheduleOptionTag;
    static const juce::String C_controllerOptionTag;
    static const juce::String C_pokanaAssocTag;
    static const juce::String C_allowedXMLNode[1]; // "SCHEMATIC"
    /** The entry of the embedded control device in the associated ID list. */
    static constexpr juce::uint16 C_embeddedControlDeviceID = 65535;
    static constexpr DormekObjectID C_schematicObjectID = 130005;
    static constexpr DormekObjectID C_actionTriggerCardModule = 65520;
    static constexpr unsigned int C_actionTriggerSlot = 32;
    static constexpr unsigned int C_actionTriggerPoints = 8;
    static constexpr unsigned int C_danteSlot = 31;
    static constexpr unsigned int C_networkLogicSlot = 33;
    static constexpr unsigned int C_networkControlSlot = 34;
    static constexpr DormekPropertyID C_schedulerRow = 166;
    static constexpr DormekPropertyID C_controllerRow = 167;
    static constexpr int C_disableLabel = 269;
    static constexpr int C_enableAsMasterLabel = 721;
    static constexpr int C_siteManagerMessage = 286;
    static constexpr int C_switchSchedulerMessage = 282;
    static constexpr int C_switchControllerMessage = 283;
    static constexpr int C_proxyActivatePresetCommand = 21;
    /** DXF badges of the project roles: size, fill and text colours, distance of the first and the
        second badge's top edge above the component's lower edge. */
    static constexpr int C_badgeWidth = 90;
    static constexpr int C_badgeHeight = 15;
    static constexpr unsigned int C_badgeFill = 0x808080;
    static constexpr unsigned int C_badgeText = 0x0A0A0A;
    static constexpr int C_firstBadgeOffset = 29;
    static constexpr int C_secondBadgeOffset = 46;

    explicit XKaltorDSPDevice(XPhysicalDevice* device);
    /** The embedded control device and the CAN controller go first, then the bases. */
    ~XKaltorDSPDevice() override;

    // ------------------------------------------------------------------ object (XKaltorDSPDevice.cpp)
    /** Options off, newly created, lists emptied, embedded device and CAN controller deleted; the
        card-based initialisation; a new CAN controller when the model has CAN. */
    void XobjectInitialize() override;
    /** Card-based copy, then the options, the embedded control device and the CAN controller; the
        associations of the project's DSP devices are rebuilt. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    void XcontainerClone(XBaseContainer* target) override;
    /** Card-based reader; the 3rd-party state; the first KALTOR_CONTROL_DEVICE (whose DEF_ID must
        name a Kaltor control device); the 65535 entry; the CAN controller rebuilt from the element. */
    bool XloadXML(juce::XmlElement* element) override;
    /** Card-based attributes, the three options ("TRUE" exactly) and POKANA_ID. Always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** Tag, card-based element, embedded control device, CAN controller, end tag. */
    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;
    /** Card-based attributes, options that are on, POKANA_ID without the 65535 entry when not empty. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** Card-based rows, then 166 (SCHEDULER) and 167 (CONTROLLER). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Card rows first; 166 and 167 switch the role, at most one device of the project holding it. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** The card-based text, then the role badges near the lower edge. Always true. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* second,
                            unsigned int& handle, unsigned int colour) override;
    bool XisDSPDevice() override { return true; }
    /** The MANUFACTURER of the Kaltor device definition, else "Dormek". */
    juce::String XgetDeviceVendor() override;

    // ------------------------------------------------------------------ project member
    bool XhasProjectOption(int option) override;
    /** Placed new (newlyCreated): the project hands it the roles. */
    bool XisNewProjectMember() override { return newlyCreated; }
    /** The role is one the Kaltor device definition offers (SCHEDULER or CONTROLLER). */
    bool XoffersProjectOption(int option) override;
    void XsetProjectOption(int option, bool on) override;
    /** A control device leaving the project leaves the association lists first. */
    void XprojectChildLeaving(XBaseObject* child) override;
    void XprojectLoaded() override { XreGenerateAssociatedControlDeviceObject(); }

    // ------------------------------------------------------------------ cards and schematic (XKaltorDSPDeviceCards.cpp)
    int XgetComponentSamplingRate() override;
    void xpostCardSlotChangedAction(unsigned int slot, DormekObjectID cardModuleID, int count) override;
    void xpostDanteCardSlotChangedAction(DormekObjectID cardModuleID, int count) override;
    void xpostNetworkLogicCardSlotChangedAction(DormekObjectID cardModuleID, int count) override;
    void xpostNetworkControlCardSlotChangedAction(DormekObjectID cardModuleID, int count) override;
    bool xconstructCardPoints(XDeviceIOCard* card, unsigned int requested, int slot,
                              DormekIOCardAvailableType position, DormekIOType type, DormekIOBehavior behavior,
                              juce::Array<XIO*>& existing, juce::Array<XIO*>& newList, int& cursor,
                              int& count) override;
    bool XtriggerConnectivityComponentLabelChange(bool propagate, XComponent* point, XComponent* origin,
                                                  bool byOrdinal, juce::String& label) override;
    bool XtriggerConnectivityComponentPostLabelChangeProcessing(bool propagate, XComponent* point,
                                                                XComponent* origin, juce::String& label) override;
    /** The component's state, then every component child and the embedded control device. */
    bool XpropagateChildModifiedState(bool modified) override;
    bool XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& panelType,
                             juce::Array<XBaseObject*>& editors) override;
    XBaseObject* XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child) override;
    /** The schematic of the definition's CHILD resource with the built-in network and trigger
        cards; null (logged) on failure. */
    XBaseObject* XcreateDefaultChild() override;
    /** Brings every schematic child in line with the device model (panel name, system modules,
        DSP type, cores, resources). */
    void xupdateSchematicPhysicalIO();
    /** The first child when it is a schematic. */
    XSchematicContainer* XgetFirstSchematic() const;

    // 3rd-party requests from the schematic's modules go to the project with this device's ID.
    bool XpropagateParentCheck3rdPartyControlConfigNameRequest(unsigned short deviceID, juce::String& name) override;
    bool XpropagateParentCheck3rdPartyControlConfigCountRequest(unsigned short deviceID) override;
    bool XpropagateParentSet3rdPartyControlConfigRequest(int entry, unsigned short deviceID, unsigned short moduleID,
                                                         juce::String& text) override;
    bool XpropagateParentRemove3rdPartyControlConfigRequest(int entry, unsigned short deviceID,
                                                            unsigned short moduleID) override;

    // ------------------------------------------------------------------ associations (XKaltorDSPDeviceAssociation.cpp)
    void XreGenerateAssociatedControlDeviceObject();
    juce::Array<XBaseDevice*> XgetAssociatedControlDeviceList() const { return associatedControlDeviceList; }
    juce::Array<juce::uint16> XgetAssociatedControlDeviceIDList() const { return associatedControlDeviceIDList; }
    void XaddAssociatedControlDevice(XBaseDevice* device);
    void XremoveAssoicatedControlDevice(XBaseDevice* device);

    // ------------------------------------------------------------------ compile and push
    // (XKaltorDSPDeviceCompile.cpp, XKaltorDSPDevicePush.cpp)
    /** Name part of the touch-panel configuration file of the associated control devices. */
    static const juce::String C_pokanaConfigFileName;  // "PokanaConfig.xml"
    /** Name part of the schematic file a compile writes only to read it back. */
    static const juce::String C_schematicTempFileName; // "Schematic.xml"
    /** Entries of each network port table of the netlist. */
    static constexpr int C_networkPortEntries = XKaltorNetlistSideBlocks::C_networkEntries;
    /** Slot entry of the netlist's card list that holds no card. */
    static constexpr juce::uint32 C_emptyCardEntry = 9999999;

    /** Compiles the schematic, the project's presets, the controller design and the associated
        control devices into the four images and, with the processor online, sets modified to 1
        (same), 2 (design, touch-panel file or a preset differ) or 4 (sampling rate differs). Not
        bound to a Kaltor DSP processor: proceed false, status 1, true, nothing touched. A failure
        past the image creation releases the images. */
    bool XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& projectGroup, XGenericKeyMap& genericKeys,
                        XDSPTypeMap& dspTypes, bool& proceed, juce::String& deviceText, bool& online,
                        DormekDSPNetlistModifiedType& modified, juce::String& message,
                        DormekResultStatus& status) override;
    /** The compile steps shared with the Dalmirante model: module check, schematic compile, the
        schematic copy read back into its image, and the touch-panel configuration of the
        associated control devices: its file is written through safe saving, owner-only (it holds
        the panels' codes), its MD5 goes to touchConfigHash and its bytes to panelConfig, and it is
        removed before the compile returns (both empty without associated devices). */
    static bool XgenericCompileDSPDevice(XBaseDevice* device, juce::Array<XBaseObject*>& children,
                                         juce::String& deviceName, XPhysicalDevice* physicalDevice,
                                         XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                         XDSPDormekSchematic* schematic, XDSPDormek3rdPartyControlConfig* thirdParty,
                                         juce::Array<XBaseDevice*>& associated, juce::String& touchConfigHash,
                                         juce::MemoryBlock& panelConfig, DormekResultStatus& status,
                                         juce::String& message);
    /** The touch-panel configuration file of the processor: the ID of its device record in signed
        decimal ("0" without a proxy or record), "temp_" and C_pokanaConfigFileName. */
    static juce::File XgetPokanaConfigFile(XPhysicalDevice* physicalDevice);
    /** The compile steps of both models from the project look-up to the option flags: with the
        project's preset list and the Kaltor definition, fresh images (Dalmirante netlist and preset
        when dalmirante, then xmakeSiteImages), the preset slots, the embedded pages re-targeted,
        the controller design's parameters (controller option on), the schematic compile, the
        three option flags and the card list. Without project, preset list or definition: status 2
        and false, no image made. A failing controller design or schematic releases the four
        images (false, status and message as they left them). */
    bool xcompileDesign(XPhysicalDevice* processor, bool dalmirante, XControlIDMap& projectGroup,
                        juce::String& touchConfigHash, juce::String& message, DormekResultStatus& status);
    /** Further images a model makes with the four of a compile; none here. */
    virtual void xmakeSiteImages() {}
    /** The option-card list of a Kaltor netlist: the definition's hard-coded list (none above 24
        values) or, for configurable cards, each slot's card definition ID (9999999 for none). */
    void xgenerateDeviceCardConfigInfo(XDSPDormekNetlist* netlist);
    /** SAMPLING_RATE of the first schematic child; 0 without one. */
    int XgetSchematicSamplingRate();
    /** Validates every schematic child in child order; false at the first that fails. */
    bool XvalidateDeviceForSave(DormekResultStatus& status, juce::String& message) override;
    /** With the bound processor online, every schematic child takes its current values from it.
        Always true. */
    bool XretreveDataFromPhysicalDevice(DormekResultStatus& status, juce::String& message) override;
    /** Completes the netlist (network port tables, generic protocols, Lua drivers) and queues the
        download command (14 with first, else 13) on the processor's proxy; the images are released
        on every path past the binding check, and so is the touch-panel file when the push fails.
        True when the command was queued. */
    bool XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool first, bool second,
                                      juce::String& message) override;

    /** The images of the last compile, held until the next push; null otherwise. */
    XDSPDormekNetlist::Ptr compiledNetlist;
    XDSPDormekPreset::Ptr compiledPreset;
    XDSPDormekSchematic::Ptr compiledSchematic;
    XDSPDormek3rdPartyControlConfig::Ptr compiled3rdPartyControlConfig;
    /** The touch-panel configuration of the last compile (empty without associated control
        devices), held in memory until the next push: no file keeps the panels' codes. */
    juce::MemoryBlock compiledPanelConfig;
    /** Lets go of the four compiled images and the touch-panel configuration. */
    void XreleaseCompiledImages();

    // ------------------------------------------------------------------ design file (XKaltorDSPDeviceDesignFile.cpp)
    bool XexportSchematic(juce::File& file) override;
    bool XimportSchematic(juce::File& file, juce::String& message) override;
    /** The model's network-logic and network-control boards (network GPIO and a free architecture;
        the device's counts brought into each board's range) and its trigger module into schematic. */
    void xplaceNetworkAndTriggerCards(XSchematicContainer& schematic);

    // ------------------------------------------------------------------ schematic operations (XKaltorDSPDeviceSchematic.cpp)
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
    int Xget3rdPartyControlConfigCount() override { return (int) thirdPartyControlConfigCount; }
    bool Xset3rdPartyControlConfig(int parameter, unsigned short moduleID, juce::String& name) override;
    bool Xremove3rdPartyControlConfig(int parameter, unsigned short moduleID) override;
    /** Every child that is a schematic, in child order. */
    juce::Array<XSchematicContainer*> XgetSchematics() const;
    /** The schematic operations' view over this device's children and 3rd-party fields. */
    XDSPDeviceSchematics xschematics();

    // ------------------------------------------------------------------ fields
    bool webOption = false;
    bool scheduleOption = false;
    bool controllerOption = false;
    bool newlyCreated = true;
    juce::Array<juce::uint16> associatedControlDeviceIDList;
    /** Not owned; null where an ID resolves to no device. */
    juce::Array<XBaseDevice*> associatedControlDeviceList;
    std::unique_ptr<XKaltorControlDevice> embeddedControlDevice;
    std::unique_ptr<XCANControllerContainer> canController;
    XUniqueName thirdPartyNameChecker;
    juce::uint32 thirdPartyControlConfigCount = 0;

protected:
    /** The default schematic: steps shared by both models, then the network and trigger cards
        when withNetworkCards. logPrefix names the class in the error line. */
    XBaseObject* xcreateDefaultSchematic(bool withNetworkCards, const char* logPrefix);
    /** Unless the definition offers Dante as an option: the default network card of the schematic's
        sampling rate (index 3 or more counts as 0); the device's network audio points brought into
        the card's range and, without a fixed architecture, the card put into slot 31. */
    void xplaceDefaultNetworkCard(XSchematicContainer& schematic);
    /** The push's completion of the compiled netlist (null: not of the model's kind): the network
        port tables from the input points, the old generic-protocol library file of the mapped ID
        removed, and with the controller option on the project's controller design's protocols and
        Lua drivers. Returns the project's backup name (empty outside a project). */
    juce::String xcompleteNetlist(XKaltorNetlistSideBlocks* netlist, bool keepProtocolFile);
    /** The network port tables from the input points in order: the first 64 network-logic and
        the first 64 network-control points, each the device and pin driving it; later points are
        left out and the entries behind the last point are zeroed. */
    static void xfillNetworkPortTables(const juce::Array<XIO*>& inputPoints, XKaltorNetlistSideBlocks& netlist);
    /** The generic protocols the controller design uses, as a library through protocolFile (removed
        afterwards unless keepProtocolFile; a folder of that name is left alone and gives no
        library), and its Lua drivers, into the netlist. */
    static void xaddControllerDesign(XControlSchematicContainer& controller, const juce::File& protocolFile,
                                     XKaltorNetlistSideBlocks& netlist, bool keepProtocolFile);
    /** 65535 in front of the ID list when there is an embedded control device, else taken out. */
    void xaddDefaultControlDeviceToAssociateList();
    /** A new CAN controller of this device (not in the factory's care: no view). */
    std::unique_ptr<XCANControllerContainer> xmakeCANController();
    /** The nearest project above this device; null without one. */
    XProjectContainer* xfindProject() const;
    /** Points the embedded control device's pages at this device. */
    void xretargetEmbeddedPages();

private:
    JUCE_DECLARE_NON_COPYABLE(XKaltorDSPDevice)
};

/** The QVL I/O unit: a Kaltor DSP device whose default schematic has no network-logic, network-
    control or trigger card. */
class XKaltorQVLIODevice : public XKaltorDSPDevice
{
public:
    explicit XKaltorQVLIODevice(XPhysicalDevice* device) : XKaltorDSPDevice(device) {}
    XBaseObject* XcreateDefaultChild() override;
    /** The hardware, system and CPU modules of the unit's schematic, in this order, as the
        schematic holds them (any may be null); all three null when the first child is no
        schematic or there is no child. */
    void XgetSystemModules(XDSPCompilableComponent*& hardware, XDSPCompilableComponent*& system,
                           XDSPCompilableComponent*& cpu) const;
};
