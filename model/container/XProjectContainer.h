#pragma once
// The design project: the top document of a system design. Its children are the device models
// placed in the design; it also owns the project's preset list, schedule list and controller design,
// carries the project's descriptive texts, ID, type, key and power-on preset, and is saved as the
// PROJECT element. Widgets, documents and devices find it by walking up their parents. Owned by the
// design tool's session or the application; message thread only, no locks.

#include <juce_core/juce_core.h>
#include <functional>
#include <memory>
#include "model/container/XDocumentContainer.h"
#include "model/control/XControlProjectNames.h"
#include "model/control/XProjectPresetContainerListener.h"

class XControlSchematicContainer;
class XProjectMember;
class XProjectPresetContainer;
class XProjectScheduleContainer;

class XProjectContainer : public XDocumentContainer,
                          public XProjectPresetContainerListener,
                          public XProjectPresetListenerRegistry,
                          public XControlProjectNames
{
public:
    /** The child elements loaded as device models, in this order. */
    static const juce::String C_allowedXMLNode[15];
    /** The nearest project above object (its parent, the parent's parent, ...); null without one. */
    static XProjectContainer* XfindAbove(const XBaseObject& object);
    static const juce::String C_companyNameTag;    // " COMPANY_NAME=\""
    static const juce::String C_projectTypeTag;    // " PROJECT_TYPE=\""
    static const juce::String C_projectIDTag;      // " PROJECT_ID=\""
    static const juce::String C_companyAddressTag; // " COMPANY_ADDRESS=\""
    static const juce::String C_authorTag;         // " AUTHOR=\""
    static const juce::String C_descriptionTag;    // " DESC=\""
    static const juce::String C_noteTag;           // " NOTE=\""
    static const juce::String C_keyTag;            // " KEY=\""
    static const juce::String C_powerOnPresetTag;  // " POWERON_PRESET=\""
    /** The power-on preset of a project that recalls none (devices keep their power-off values). */
    static constexpr unsigned short C_noPreset = 1000;
    /** Property row of the power-on preset (offered for project type 1). */
    static constexpr DormekPropertyID C_powerOnPresetRow = 113;
    static constexpr DormekObjectID C_presetListObjectID = 78100;
    static constexpr DormekObjectID C_presetObjectID = 78101;
    static constexpr DormekObjectID C_scheduleListObjectID = 130017;
    static constexpr DormekObjectID C_controllerDesignObjectID = 130022;
    static constexpr DormekObjectID C_editorObjectID = 220000;

    /** Texts empty, type 0, no power-on preset; its preset list (listened to), schedule list and
        controller design. */
    XProjectContainer();
    /** Deletes the preset list, the schedule list and the controller design, then the devices. */
    ~XProjectContainer() override;

    bool XisDesignProject() const override { return true; }

    // ------------------------------------------------------------------------------- XML
    /** Reads a PROJECT element into an empty project: attributes, devices, the first preset list
        (or, without one, the PROJECT_PRESET entries), the last schedule list and controller design.
        Marks everything not modified. False when a part fails; what was read stays. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The whole PROJECT element: attributes, devices, preset list, schedule list, controller design. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The document attributes, then the project's own. Always true for an element. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The document attributes, then COMPANY_NAME, PROJECT_TYPE (always), PROJECT_ID,
        COMPANY_ADDRESS, AUTHOR, DESC, NOTE, KEY when set and POWERON_PRESET unless 1000. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    // ------------------------------------------------------------------------------- children
    /** The design-project bit (bit 0) of the paste mask. */
    bool XallowComponentPaste(unsigned int kindMask) override;
    /** The project editor for one of the children; null (logged) for anything else. */
    XBaseObject* XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child) override;
    /** The named container's state, then the preset list, schedule list and controller design. */
    bool XpropagateChildModifiedState(bool modified) override;

    /** The document's add; a device placed new then takes each role its model supports when no
        child (itself included) holds it yet and, for the scheduler, no site manager is in the
        project, and loses it otherwise: the first capable device gets the roles, a copy does not.
        A site master added (new or read) takes the scheduler role from every child holding it. */
    void XaddChild(XBaseObject* child) override;
    /** Every child that lists others (a DSP device's associated panels) lets go of child first. */
    void XremoveChild(XBaseObject* child) override;
    using XDocumentContainer::XremoveChild;
    /** True when a child is a site manager. */
    bool XcheckSiteManagerDeviceExists();
    /** Writes the project file of a Brivanta web site, "project.conf" in the application folder:
        the project's name and one DEVICE line per DSP device model among the children, in list
        order. Logs and writes nothing more when the file cannot be made; false (logged) when it
        cannot be made or written whole. */
    bool XgenerateProjectWebConfigFile();
    /** True when a child holds the project role (0 scheduler master, 1 controller master). */
    bool XcheckProjectOptionComponentExists(int option);
    /** The project ID of the first child holding the role; 0 when none does. */
    unsigned short XgetProjectOptionDeviceID(int option) override;

    // ------------------------------------------------------------------------------- device requests
    // The 3rd-party requests a DSP device sends up with its own ID go to the first DSP device of
    // that ID; false (count none) when the project has none.
    bool XpropagateParentCheck3rdPartyControlConfigNameRequest(unsigned short deviceID, juce::String& name) override;
    /** True when the device holds any 3rd-party configuration. */
    bool XpropagateParentCheck3rdPartyControlConfigCountRequest(unsigned short deviceID) override;
    bool XpropagateParentSet3rdPartyControlConfigRequest(int parameter, unsigned short deviceID,
                                                         unsigned short moduleID, juce::String& name) override;
    bool XpropagateParentRemove3rdPartyControlConfigRequest(int parameter, unsigned short deviceID,
                                                            unsigned short moduleID) override;
    /** True as soon as a child that maps control addresses uses address. */
    bool XpropagateParentCheckConfigIPUsedRequest(juce::String& address, juce::String& message) override;

    // ------------------------------------------------------------------------------- rows
    /** The document rows; with project type 1 also the power-on preset row. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The document rows; the power-on preset row takes a preset name (or the no-preset text) and
        answers whether the preset changed. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    // ------------------------------------------------------------------------------- presets
    /** After the preset list added a preset: a power-on preset the list no longer has becomes none. */
    void XpresetModified(XBaseObject* source) override;
    /** Registers a listener with the preset list. */
    void XaddPresetListener(XProjectPresetContainerListener* listener) override;

    // ------------------------------------------------------------------------------- widget names
    /** The name of the child device with that project ID; empty for 0 or an ID no child has. */
    juce::String XgetProjectDeviceName(unsigned short deviceProjectID) override;
    /** Module and parameter names come from the DSP and console device models of the project; an
        ID no child has, or a child that names no modules, gives the empty name. */
    juce::String XgetProjectDeviceModuleName(unsigned short deviceProjectID, unsigned short moduleID) override;
    juce::String XgetProjectDeviceModuleParamName(unsigned short deviceProjectID, unsigned short moduleID,
                                                  unsigned char paramID) override;
    juce::String XgetDeviceDSPModuleName(unsigned short deviceProjectID, unsigned short moduleID) override;
    /** The parameter's range as that device defines it; the outputs stay as they are for an ID no
        child has or a child that names no modules. */
    void XgetProjectDeviceModuleParamRange(unsigned short deviceProjectID, unsigned short moduleID,
                                           unsigned char paramID, double& maximum, double& minimum,
                                           int& rawMaximum, int& rawMinimum, juce::String& unit);

    // ------------------------------------------------------------------------------- title block
    juce::String XgetTitleBlockCompanyName() const override { return companyName; }
    juce::String XgetTitleBlockCompanyAddress() const override { return companyAddress; }
    juce::String XgetTitleBlockAuthor() const override { return author; }

    XProjectPresetContainer* XgetPresetList() const { return presetList.get(); }
    /** Adds a preset entry ("Preset " and the number counted from 1, no-mute set) for every preset
        ID below 200 that the list lacks and one of the devices defines: definesPreset is asked of
        the children in list order until one answers true. Nothing without a preset list. The
        device layer supplies the question (see XDSPDeviceSchematics::XregenerateProjectPresets). */
    void XregenerateMissingPresetEntry(const std::function<bool(XBaseObject& child, unsigned short presetID)>& definesPreset);
    XProjectScheduleContainer* XgetScheduleList() const { return scheduleList.get(); }
    XControlSchematicContainer* XgetControllerDesign() const { return controllerDesign.get(); }

    int projectType = 0;
    juce::String projectID;
    juce::String companyName;
    juce::String companyAddress;
    juce::String author;
    juce::String description;
    juce::String note;
    /** Opaque and possibly secret: kept byte for byte, never logged or shown. */
    juce::String key;
    unsigned short powerOnPreset = C_noPreset;
    /** The name of the project's backup that a design download hands to the processor; set at
        run time, empty after construction and never saved with the project. */
    juce::String backupName;

private:
    /** The first child taking 3rd-party requests whose ID is deviceID; null when none does. */
    XProjectMember* xrequestTarget(unsigned short deviceID);
    /** The child of that ID as a project member; null when none is. */
    XProjectMember* xmemberWithID(unsigned short deviceID);
    /** Loads the PROJECT_PRESET entries standing directly in the project element. */
    bool xloadLegacyPresets(juce::XmlElement& element);

    std::unique_ptr<XProjectPresetContainer> presetList;
    std::unique_ptr<XProjectScheduleContainer> scheduleList;
    std::unique_ptr<XControlSchematicContainer> controllerDesign;

    JUCE_DECLARE_NON_COPYABLE(XProjectContainer)
};
