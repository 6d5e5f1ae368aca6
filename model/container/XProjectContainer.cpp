/*
 * Holds a whole project: the devices as children, and beside them a preset list, a schedule list
 * and a controller design that it owns but does not keep among the children. Loading, saving and
 * the modified state therefore handle those three explicitly after the children. Devices are
 * reached by casting children to XProjectMember, and a request or name lookup finds its device by
 * component ID and falls back to false or an empty text. Adding a child also settles which device
 * holds the scheduler and controller options.
 */
#include "model/container/XProjectContainer.h"
#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/container/XProjectMember.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XProjectScheduleContainer.h"
#include "object/XPropertyDataList.h"

namespace
{
/** Label entry of the no-preset text ("Last Power Off Value"). */
constexpr int C_lastPowerOffLabel = 696;
/** Tree kind of the project's editor. */
constexpr DormekSelectionPanelTreeItems C_projectTreeKind = 1;

/** The child elements of element named tag, ignoring letter case, in document order. */
juce::Array<juce::XmlElement*> xchildrenNamed(juce::XmlElement& element, const char* tag)
{
    juce::Array<juce::XmlElement*> found;
    for (auto* child : element.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            found.add(child);
    return found;
}
} // namespace

// The constructor passes the count separately, so a new tag means changing the array size and
// acceptedTagCount together.
const juce::String XProjectContainer::C_allowedXMLNode[15] = {
    "COMPONENT",          "BRIVANTA_DEVICE",   "BRVPANEL_MINI_DEVICE",   "BRVPANEL_DADAZ_DEVICE",
    "BRVPANEL_PC_DEVICE", "BRIVANTA_SITE_MASTER_DEVICE", "DANTE_DEVICE", "GENERIC_DEVICE",
    "BRVCONSOLE_DEVICE",  "KALTOR_DSP_DEVICE", "KALTOR_CONTROL_DEVICE", "PLAVO_DEVICE",
    "KALTOR_QVL_IO_DEVICE", "QVL_BRYNA_DEVICE", "DALMIRANTE_DSP_DEVICE",
};
// Each tag carries its leading space, the equals sign and the opening quote; the writer adds the
// value and the closing quote.
const juce::String XProjectContainer::C_companyNameTag(" COMPANY_NAME=\"");
const juce::String XProjectContainer::C_projectTypeTag(" PROJECT_TYPE=\"");
const juce::String XProjectContainer::C_projectIDTag(" PROJECT_ID=\"");
const juce::String XProjectContainer::C_companyAddressTag(" COMPANY_ADDRESS=\"");
const juce::String XProjectContainer::C_authorTag(" AUTHOR=\"");
const juce::String XProjectContainer::C_descriptionTag(" DESC=\"");
const juce::String XProjectContainer::C_noteTag(" NOTE=\"");
const juce::String XProjectContainer::C_keyTag(" KEY=\"");
const juce::String XProjectContainer::C_powerOnPresetTag(" POWERON_PRESET=\"");

// Builds the three owned parts by hand, each with its object ID and this project as parent before
// it is initialized. XloadXML and XupdateXML use them without a null check, so all three must
// exist once this returns.
XProjectContainer::XProjectContainer()
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 15;
    treeKind = C_projectTreeKind;
    XBaseObject* self = XgetContainerObject();

    presetList = std::make_unique<XProjectPresetContainer>();
    presetList->objectID = C_presetListObjectID;
    presetList->parent = self;
    presetList->XobjectInitialize();
    presetList->guiObjectID = C_noObjectID;
    // This registration is what brings XpresetModified into play when the list changes.
    presetList->XaddPresetListener(this);

    scheduleList.reset(
        dynamic_cast<XProjectScheduleContainer*>(XBaseObject::XcreateObject(C_scheduleListObjectID, self, nullptr)));
    if (scheduleList == nullptr) // no factory rows registered: a plain list without a name registry
    {
        scheduleList = std::make_unique<XProjectScheduleContainer>();
        scheduleList->objectID = C_scheduleListObjectID;
        scheduleList->parent = self;
        scheduleList->XobjectInitialize();
    }

    controllerDesign = std::make_unique<XControlSchematicContainer>();
    controllerDesign->objectID = C_controllerDesignObjectID;
    controllerDesign->parent = self;
    controllerDesign->XobjectInitialize();
    controllerDesign->guiObjectID = C_noObjectID;

    autoGrow = true;
    dxfSheet = true;
}

// Fixes the order: presets, schedules, then the controller design, all gone before the base
// classes take down the devices.
XProjectContainer::~XProjectContainer()
{
    presetList.reset();
    scheduleList.reset();
    controllerDesign.reset();
}

// Reads the project's own attributes and children first, then the three owned parts. Any failure
// returns false at once and leaves what was read so far in place.
bool XProjectContainer::XloadXML(juce::XmlElement* element)
{
    if (element == nullptr)
        return false;
    // Covers the attributes and the children. Both ways out clear the flag; left set, it would
    // still be on during later edits.
    loading = true;
    if (!XloadXMLAttribute(element) || !XloadContainerXML(element))
    {
        loading = false;
        return false;
    }
    loading = false;

    // Only the first list element is read. Without one, preset elements directly under the project
    // fill the list instead.
    const auto lists = xchildrenNamed(*element, "PROJECT_PRESET_LIST");
    if (!lists.isEmpty())
    {
        if (!presetList->XloadXML(lists.getFirst()))
            return false;
    }
    else if (!xloadLegacyPresets(*element))
        return false;

    // The list is emptied before each element, so with several SCHEDULER elements the last one
    // stands. With none, the list is left as it is. The controller design below works the same
    // way.
    for (auto* schedules : xchildrenNamed(*element, "SCHEDULER"))
    {
        scheduleList->XclearContainer();
        if (!scheduleList->XloadXML(schedules))
            return false;
    }
    for (auto* design : xchildrenNamed(*element, "CTL_SCHEMATIC"))
    {
        controllerDesign->XclearContainer();
        if (!controllerDesign->XloadXML(design))
            return false;
    }
    // Members are told only now, when the presets, schedules and controller design they may ask
    // for are loaded.
    for (XBaseObject* child : XgetChildren())
        if (auto* member = dynamic_cast<XProjectMember*>(child))
            member->XprojectLoaded();
    // Adding children during the load marked things modified, so the state is cleared last, for
    // the children and the three owned parts alike.
    XpropagateChildModifiedState(false);
    return true;
}

// The child is still in the list during the loop, so a leaving device is also called with itself.
void XProjectContainer::XremoveChild(XBaseObject* child)
{
    // Devices that list the leaving child drop it while it is still whole.
    for (XBaseObject* other : XgetChildren())
        if (auto* member = dynamic_cast<XProjectMember*>(other))
            member->XprojectChildLeaving(child);
    // Has to come after the loop: the base removal may delete the child.
    XDocumentContainer::XremoveChild(child);
}

// The base add comes first, so the loops below see the new child in the list as well. A child that
// takes the scheduler strips it from the others; a new member gets each option it offers if that
// option is free; other children are left as they are.
void XProjectContainer::XaddChild(XBaseObject* child)
{
    XDocumentContainer::XaddChild(child);
    auto* member = dynamic_cast<XProjectMember*>(child);
    if (member != nullptr && member->XtakesSchedulerRole())
    {
        // A site master, new or read from a file, takes the scheduler from the devices before it.
        for (XBaseObject* other : XgetChildren())
        {
            auto* holder = dynamic_cast<XProjectMember*>(other);
            // Skips the new child itself, anything that is not a project member, and devices
            // without the option, so only a real change marks a device modified.
            if (other == child || holder == nullptr || !holder->XhasProjectOption(XProjectMember::C_schedulerOption))
                continue;
            holder->XsetProjectOption(XProjectMember::C_schedulerOption, false);
            if (auto* component = dynamic_cast<XComponent*>(other))
                component->XpropagateParentModifiedState(true);
        }
        return;
    }
    // A member that does not count as new keeps the options it came with.
    if (member == nullptr || !member->XisNewProjectMember())
        return;
    for (int option : { XProjectMember::C_schedulerOption, XProjectMember::C_controllerOption })
    {
        if (!member->XoffersProjectOption(option))
            continue;
        // A site manager blocks the scheduler even when no device holds that option. Take two new
        // devices that offer both options and start without them, in a project with no site
        // manager: the first gets both, the second gets neither.
        const bool taken = XcheckProjectOptionComponentExists(option)
                           || (option == XProjectMember::C_schedulerOption && XcheckSiteManagerDeviceExists());
        // Written in both cases, so an option that is already taken is explicitly switched off in
        // the new device.
        member->XsetProjectOption(option, !taken);
        if (auto* component = dynamic_cast<XComponent*>(child))
            component->XpropagateParentModifiedState(true);
    }
}

bool XProjectContainer::XcheckSiteManagerDeviceExists()
{
    for (XBaseObject* child : XgetChildren())
        if (auto* member = dynamic_cast<XProjectMember*>(child); member != nullptr && member->XisSiteManagerDevice())
            return true;
    return false;
}

bool XProjectContainer::XcheckProjectOptionComponentExists(int option)
{
    for (XBaseObject* child : XgetChildren())
        if (auto* member = dynamic_cast<XProjectMember*>(child); member != nullptr && member->XhasProjectOption(option))
            return true;
    return false;
}

// Gives the first holder in child order. The result 0 means no device, and XgetProjectDeviceName
// reads 0 the same way.
unsigned short XProjectContainer::XgetProjectOptionDeviceID(int option)
{
    for (XBaseObject* child : XgetChildren())
        if (auto* member = dynamic_cast<XProjectMember*>(child); member != nullptr && member->XhasProjectOption(option))
            if (auto* component = dynamic_cast<XComponent*>(child))
                return component->componentID;
    return 0;
}

// ------------------------------------------------------------------------------- device requests

XProjectMember* XProjectContainer::xrequestTarget(unsigned short deviceID)
{
    // A child must be a project member, a component with the given ID, and willing to take these
    // requests. A device with the right ID that does not take them is passed over, and the request
    // ends as if there were no such device.
    for (XBaseObject* child : XgetChildren())
    {
        auto* member = dynamic_cast<XProjectMember*>(child);
        auto* component = dynamic_cast<XComponent*>(child);
        if (member != nullptr && component != nullptr && member->XtakesProject3rdPartyRequests()
            && component->componentID == deviceID)
            return member;
    }
    return nullptr;
}

// This and the next three requests work alike: find the device, answer false when there is none,
// otherwise return the device's own answer.
bool XProjectContainer::XpropagateParentCheck3rdPartyControlConfigNameRequest(unsigned short deviceID,
                                                                              juce::String& name)
{
    auto* device = xrequestTarget(deviceID);
    return device != nullptr && device->XcheckProject3rdPartyName(name);
}

bool XProjectContainer::XpropagateParentCheck3rdPartyControlConfigCountRequest(unsigned short deviceID)
{
    auto* device = xrequestTarget(deviceID);
    return device != nullptr && device->XgetProject3rdPartyCount() > 0;
}

bool XProjectContainer::XpropagateParentSet3rdPartyControlConfigRequest(int parameter, unsigned short deviceID,
                                                                        unsigned short moduleID, juce::String& name)
{
    auto* device = xrequestTarget(deviceID);
    return device != nullptr && device->XsetProject3rdParty(parameter, moduleID, name);
}

bool XProjectContainer::XpropagateParentRemove3rdPartyControlConfigRequest(int parameter, unsigned short deviceID,
                                                                           unsigned short moduleID)
{
    auto* device = xrequestTarget(deviceID);
    return device != nullptr && device->XremoveProject3rdParty(parameter, moduleID);
}

// Devices are asked in child order, and the first that reports the address as used ends the
// search, so message concerns that one device.
bool XProjectContainer::XpropagateParentCheckConfigIPUsedRequest(juce::String& address, juce::String& message)
{
    for (XBaseObject* child : XgetChildren())
        if (auto* member = dynamic_cast<XProjectMember*>(child);
            member != nullptr && member->XcheckProjectConfigIPUsed(address, message))
            return true;
    return false;
}

// Reads preset elements that stand directly under the project. Each preset is set up like the
// parts in the constructor, with the preset list as its parent.
bool XProjectContainer::xloadLegacyPresets(juce::XmlElement& element)
{
    for (auto* entry : xchildrenNamed(element, "PROJECT_PRESET"))
    {
        auto preset = std::make_unique<XProjectPreset>();
        preset->objectID = C_presetObjectID;
        preset->parent = presetList->XgetContainerObject();
        preset->XobjectInitialize();
        preset->guiObjectID = C_noObjectID;
        // The preset that failed is freed by its pointer, while those added before it stay in the
        // list.
        if (!preset->XloadXML(entry))
            return false;
        // From here the list owns the preset.
        presetList->XaddChild(preset.release());
    }
    return true;
}

// The chain stops at the first failed write, and what was written before it stays in the stream.
// The three owned parts go inside the PROJECT element because XloadXML looks for them among its
// direct children.
bool XProjectContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    return xwrite(stream, "\n<PROJECT") && XBaseObject::XupdateXML(stream, false, second, third)
           && XupdateContainerXML(stream, withContent, second, third)
           && presetList->XupdateXML(stream, withContent, second, third)
           && scheduleList->XupdateXML(stream, withContent, second, third)
           && controllerDesign->XupdateXML(stream, withContent, second, third) && xwrite(stream, "\n</PROJECT>");
}

bool XProjectContainer::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XDocumentContainer::XloadXMLAttribute(element))
        return false;
    companyName = element->getStringAttribute("COMPANY_NAME");
    projectType = XXMLUtility::XatoiText(element->getStringAttribute("PROJECT_TYPE"));
    projectID = element->getStringAttribute("PROJECT_ID");
    companyAddress = element->getStringAttribute("COMPANY_ADDRESS");
    author = element->getStringAttribute("AUTHOR");
    description = element->getStringAttribute("DESC");
    note = element->getStringAttribute("NOTE");
    key = element->getStringAttribute("KEY");
    // Preset IDs start at 0, so a missing attribute cannot be read as 0. Its absence means that no
    // preset is chosen, which is also how it is saved.
    powerOnPreset = element->hasAttribute("POWERON_PRESET")
                        ? (unsigned short) XXMLUtility::XatoiText(element->getStringAttribute("POWERON_PRESET"))
                        : C_noPreset;
    return true;
}

bool XProjectContainer::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XDocumentContainer::XupdateXMLAttribute(stream, second, third))
        return false;
    // An empty text writes no attribute and counts as success; reading the missing attribute gives
    // an empty text again. Other values are converted for XML first, since they stand between
    // quotes.
    auto text = [stream](const juce::String& tag, const juce::String& value) {
        return value.isEmpty() || xwrite(stream, tag + XXMLUtility::XconvertTextForXML(value) + C_endQuote);
    };
    // The project type is written even when it is 0, while the power-on preset is left out when
    // none is chosen.
    return text(C_companyNameTag, companyName)
           && xwrite(stream, C_projectTypeTag + juce::String(projectType) + C_endQuote)
           && text(C_projectIDTag, projectID) && text(C_companyAddressTag, companyAddress)
           && text(C_authorTag, author) && text(C_descriptionTag, description) && text(C_noteTag, note)
           && text(C_keyTag, key)
           && (powerOnPreset == C_noPreset
               || xwrite(stream, C_powerOnPresetTag + juce::String((int) powerOnPreset) + C_endQuote));
}

bool XProjectContainer::XallowComponentPaste(unsigned int kindMask)
{
    // Bit 0 stands for the project: a mask of 5 is accepted, a mask of 6 is not.
    return (kindMask & 1u) != 0;
}

// The child is only checked for membership. The editor is created for the project itself,
// whichever child was asked for, and can be null when none could be created.
XBaseObject* XProjectContainer::XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child)
{
    if (!children.contains(child))
    {
        XLogger::Xlog(XLOG_ERROR, "XProjectContainer->XcreateObjectEditorForChild: Child not found!");
        return nullptr;
    }
    XBaseObject* editor = XBaseObject::XcreateObject(C_editorObjectID, parent, XgetContainerObject());
    if (editor != nullptr)
        editor->guiObjectID = C_noObjectID;
    return editor;
}

bool XProjectContainer::XpropagateChildModifiedState(bool isModified)
{
    XNamedContainer::XpropagateChildModifiedState(isModified);
    // These three are not among the children, so the base call does not reach them. Without these
    // lines they would still count as modified after a load.
    presetList->XpropagateChildModifiedState(isModified);
    scheduleList->XpropagateChildModifiedState(isModified);
    controllerDesign->XpropagateChildModifiedState(isModified);
    return true;
}

bool XProjectContainer::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XDocumentContainer::XloadPropertyAttributes(list, first, second);
    // Only a project of type 1 shows the power-on preset row; the others keep the base rows alone.
    if (projectType != 1)
        return true;
    list.XsetPropertyOptions(C_powerOnPresetRow, presetList->optionNames, presetList->optionValues);
    // The second argument is false only when first and second are both set and the project is not
    // marked nonEditable.
    list.XaddPropertyData(C_powerOnPresetRow, !(first && second) || nonEditable,
                          juce::var(presetList->XgetPresetName(powerOnPreset)));
    return true;
}

// The base gets the first try, and only the power-on row is handled here. The row holds a preset
// name, which has to be turned back into an ID.
bool XProjectContainer::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XDocumentContainer::XupdatePropertyAttributes(id, value))
        return true;
    if (id != C_powerOnPresetRow)
        return false;
    const juce::String chosen = value.toString();
    // Stays in force for the power-off label and for a name that no preset has. With Day as preset
    // 0 and Night as preset 3, choosing Night gives 3. Of two presets with the same name the first
    // wins.
    unsigned short preset = C_noPreset;
    if (chosen != XLabelText::XgetText(C_lastPowerOffLabel))
        for (XBaseObject* child : presetList->XgetChildren())
            if (auto* entry = dynamic_cast<XProjectPreset*>(child); entry != nullptr && entry->name == chosen)
            {
                preset = entry->presetID;
                break;
            }
    // Choosing the current value again returns false and does not mark the project modified.
    if (preset == powerOnPreset)
        return false;
    powerOnPreset = preset;
    XpropagateParentModifiedState(true);
    return true;
}

// Drops the power-on choice once its preset is no longer in the list, so the project does not keep
// an ID without a preset. A source that is not a preset list is ignored.
void XProjectContainer::XpresetModified(XBaseObject* source)
{
    auto* list = dynamic_cast<XProjectPresetContainer*>(source);
    if (list != nullptr && powerOnPreset != C_noPreset && list->XgetProjectPreset(powerOnPreset) == nullptr)
        powerOnPreset = C_noPreset;
}

XProjectContainer* XProjectContainer::XfindAbove(const XBaseObject& object)
{
    // The search starts at the parent, so a project is never its own result, and the nearest
    // project above wins.
    for (XBaseObject* up = object.parent; up != nullptr; up = up->parent)
        if (auto* project = dynamic_cast<XProjectContainer*>(up))
            return project;
    return nullptr;
}

void XProjectContainer::XregenerateMissingPresetEntry(
    const std::function<bool(XBaseObject& child, unsigned short presetID)>& definesPreset)
{
    // Calling an empty function object would throw, so it is turned away here together with a
    // missing list.
    if (presetList == nullptr || !definesPreset)
        return;
    for (unsigned short id = 0; id < XProjectPresetContainer::C_presetCount; ++id)
    {
        if (presetList->XgetProjectPreset(id) != nullptr)
            continue;
        // One child that defines the preset is enough, and the rest are not asked. IDs that no
        // child defines stay without an entry.
        for (XBaseObject* child : children)
            if (child != nullptr && definesPreset(*child, id))
            {
                // The ID counts from 0 and the name from 1, so ID 4 becomes Preset 5.
                presetList->XaddProjectPresetData(id, "Preset " + juce::String((int) id + 1), true);
                break;
            }
    }
}

void XProjectContainer::XaddPresetListener(XProjectPresetContainerListener* listener)
{
    presetList->XaddPresetListener(listener);
}

// ------------------------------------------------------------------------------- widget names

juce::String XProjectContainer::XgetProjectDeviceName(unsigned short deviceProjectID)
{
    // ID 0 means no device and gives an empty name without a lookup.
    return deviceProjectID == 0 ? juce::String() : XgetChildComponentName(deviceProjectID);
}

XProjectMember* XProjectContainer::xmemberWithID(unsigned short deviceID)
{
    // Null when no child has the ID or when that child is not a project member. Unlike
    // xrequestTarget, it does not ask whether the device takes requests.
    return dynamic_cast<XProjectMember*>(XgetChildComponent(deviceID));
}

juce::String XProjectContainer::XgetProjectDeviceModuleName(unsigned short deviceProjectID, unsigned short moduleID)
{
    auto* device = xmemberWithID(deviceProjectID);
    return device != nullptr ? device->XgetProjectModuleName(moduleID) : juce::String();
}

juce::String XProjectContainer::XgetProjectDeviceModuleParamName(unsigned short deviceProjectID,
                                                                 unsigned short moduleID, unsigned char paramID)
{
    auto* device = xmemberWithID(deviceProjectID);
    return device != nullptr ? device->XgetProjectModuleParamName(moduleID, paramID) : juce::String();
}

juce::String XProjectContainer::XgetDeviceDSPModuleName(unsigned short deviceProjectID, unsigned short moduleID)
{
    return XgetProjectDeviceModuleName(deviceProjectID, moduleID);
}

void XProjectContainer::XgetProjectDeviceModuleParamRange(unsigned short deviceProjectID, unsigned short moduleID,
                                                          unsigned char paramID, double& maximum, double& minimum,
                                                          int& rawMaximum, int& rawMinimum, juce::String& unit)
{
    // For an unknown device the five output values stay as the caller passed them, so the caller
    // has to give them sensible values beforehand.
    if (auto* device = xmemberWithID(deviceProjectID))
        device->XgetProjectModuleParamRange(moduleID, paramID, maximum, minimum, rawMaximum, rawMinimum, unit);
}
