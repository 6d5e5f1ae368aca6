#include "model/device/XKaltorDSPDevice.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XMessageBox.h"
#include "model/container/XCANControllerContainer.h"
#include "model/container/XControlPanelContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/device/XKaltorControlDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XPropertyDataList.h"

const juce::String XKaltorDSPDevice::C_deviceTag("KALTOR_DSP_DEVICE");
const juce::String XKaltorDSPDevice::C_webOptionTag(" WEB_OPTION=\"");
const juce::String XKaltorDSPDevice::C_scheduleOptionTag(" SCHEDULE_OPTION=\"");
const juce::String XKaltorDSPDevice::C_controllerOptionTag(" CONTROLLER_OPTION=\"");
const juce::String XKaltorDSPDevice::C_pokanaAssocTag(" POKANA_ID=\"");
const juce::String XKaltorDSPDevice::C_allowedXMLNode[1] = { "SCHEMATIC" };

XKaltorDSPDevice::XKaltorDSPDevice(XPhysicalDevice* device) : XKaltorBaseDevice(device)
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
}

XKaltorDSPDevice::~XKaltorDSPDevice()
{
    embeddedControlDevice.reset();
    canController.reset();
    thirdPartyNameChecker.XclearAllNames();
}

void XKaltorDSPDevice::XobjectInitialize()
{
    webOption = false;
    scheduleOption = false;
    controllerOption = false;
    newlyCreated = true;
    associatedControlDeviceIDList.clear();
    associatedControlDeviceList.clear();
    embeddedControlDevice.reset();
    canController.reset();
    XKaltorBaseDevice::XobjectInitialize();
    const auto* model = xdeviceDefinition();
    if (model != nullptr && model->can)
        canController = xmakeCANController();
}

std::unique_ptr<XCANControllerContainer> XKaltorDSPDevice::xmakeCANController()
{
    auto controller = std::make_unique<XCANControllerContainer>();
    controller->objectID = XCANControllerContainer::C_objectID;
    controller->parent = this;
    controller->XobjectInitialize();
    controller->guiObjectID = C_noObjectID;
    return controller;
}

XProjectContainer* XKaltorDSPDevice::xfindProject() const
{
    return XProjectContainer::XfindAbove(*this);
}

void XKaltorDSPDevice::xretargetEmbeddedPages()
{
    if (embeddedControlDevice == nullptr)
        return;
    for (XBaseObject* child : embeddedControlDevice->XgetChildren())
        if (auto* page = dynamic_cast<XControlPanelContainer*>(child))
            page->XupdateKaltorControlObjectTargetDeviceID(componentID, 0);
}

// ---------------------------------------------------------------------------------------- XML

bool XKaltorDSPDevice::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    if (!xwrite(stream, "\n<" + C_deviceTag) || !XKaltorBaseDevice::XupdateXML(stream, first, second, third))
        return false;
    if (embeddedControlDevice != nullptr && !embeddedControlDevice->XupdateXML(stream, first, second, third))
        return false;
    const auto* model = xdeviceDefinition();
    if (model != nullptr && model->can && canController != nullptr
        && !canController->XupdateXML(stream, first, second, third))
        return false;
    return xwrite(stream, "\n</" + C_deviceTag + ">");
}

bool XKaltorDSPDevice::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XKaltorBaseDevice::XupdateXMLAttribute(stream, second, third))
        return false;
    juce::StringArray ids;
    for (juce::uint16 id : associatedControlDeviceIDList)
        if (id != C_embeddedControlDeviceID)
            ids.add(juce::String((unsigned int) id));
    const juce::String on("TRUE");
    if (webOption && !xwrite(stream, C_webOptionTag + on + C_endQuote))
        return false;
    if (scheduleOption && !xwrite(stream, C_scheduleOptionTag + on + C_endQuote))
        return false;
    if (controllerOption && !xwrite(stream, C_controllerOptionTag + on + C_endQuote))
        return false;
    return ids.isEmpty() || xwrite(stream, C_pokanaAssocTag + ids.joinIntoString(" ") + C_endQuote);
}

bool XKaltorDSPDevice::XloadXMLAttribute(juce::XmlElement* element)
{
    XKaltorBaseDevice::XloadXMLAttribute(element);
    webOption = element->getStringAttribute("WEB_OPTION") == "TRUE";
    scheduleOption = element->getStringAttribute("SCHEDULE_OPTION") == "TRUE";
    controllerOption = element->getStringAttribute("CONTROLLER_OPTION") == "TRUE";
    associatedControlDeviceIDList.clear();
    juce::StringArray tokens;
    tokens.addTokens(element->getStringAttribute("POKANA_ID"), " \n\r\t", "");
    tokens.removeEmptyStrings();
    for (const auto& token : tokens)
        associatedControlDeviceIDList.add((juce::uint16) XXMLUtility::XatoiText(token));
    newlyCreated = false;
    return true;
}

bool XKaltorDSPDevice::XloadXML(juce::XmlElement* element)
{
    if (!XKaltorBaseDevice::XloadXML(element))
        return false;
    thirdPartyControlConfigCount = 0;
    Xcheck3rdPartyControlConfigCount(thirdPartyControlConfigCount);
    Xregenerate3rdPartyControlNameChecker();

    bool result = true;
    for (auto* child : element->getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase(XKaltorControlDevice::C_deviceTag))
            continue;
        if (embeddedControlDevice != nullptr)
            continue;
        // The file names the class through DEF_ID: only a Kaltor control device is taken.
        const auto id = (DormekObjectID) (child->hasAttribute("DEF_ID")
                                              ? XXMLUtility::XatoiText(child->getStringAttribute("DEF_ID"))
                                              : (int) C_noObjectID);
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(id, this, nullptr));
        auto* control = dynamic_cast<XKaltorControlDevice*>(made.get());
        if (control == nullptr)
        {
            if (made != nullptr)
                XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDevice::XloadXML: DEF_ID " + juce::String((juce::uint32) id)
                                              + " is not a control device");
            result = false;
            break;
        }
        made.release();
        embeddedControlDevice.reset(control);
        if (!control->XloadXML(child))
        {
            embeddedControlDevice.reset();
            result = false;
            break;
        }
        xretargetEmbeddedPages();
    }
    xaddDefaultControlDeviceToAssociateList();

    canController.reset();
    const auto* model = xdeviceDefinition();
    if (model != nullptr && model->can)
        for (auto* child : element->getChildIterator())
            if (child->getTagName().equalsIgnoreCase("CAN_CONTROLLER"))
            {
                canController = xmakeCANController();
                if (!canController->XloadXML(child))
                    result = false;
            }
    return result;
}

// ---------------------------------------------------------------------------------------- copies

void XKaltorDSPDevice::XobjectClone(XBaseObject* target, bool deep)
{
    XKaltorBaseDevice::XobjectClone(target, deep);
    if (dynamic_cast<XKaltorBaseDevice*>(target) == nullptr)
        return;
    auto* other = dynamic_cast<XKaltorDSPDevice*>(target);
    if (other == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDevice::XobjectClone: Invalid object type!");
        return;
    }
    other->webOption = webOption;
    other->scheduleOption = scheduleOption;
    other->controllerOption = controllerOption;
    other->embeddedControlDevice.reset();
    other->canController.reset();
    if (embeddedControlDevice != nullptr)
    {
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(embeddedControlDevice->objectID, other, nullptr));
        if (auto* copy = dynamic_cast<XKaltorControlDevice*>(made.get()))
        {
            made.release();
            embeddedControlDevice->XobjectClone(copy, true);
            other->embeddedControlDevice.reset(copy);
            other->xretargetEmbeddedPages();
        }
    }
    other->xaddDefaultControlDeviceToAssociateList();
    if (auto* project = xfindProject())
        for (XBaseObject* child : project->XgetChildren())
            if (auto* dsp = dynamic_cast<XKaltorDSPDevice*>(child))
                dsp->XreGenerateAssociatedControlDeviceObject();
    const auto* model = xdeviceDefinition();
    if (model != nullptr && model->can && canController != nullptr)
    {
        other->canController = other->xmakeCANController();
        canController->XobjectClone(other->canController.get(), true);
    }
}

void XKaltorDSPDevice::XcontainerClone(XBaseContainer* target)
{
    XKaltorBaseDevice::XcontainerClone(target);
    auto* other = dynamic_cast<XKaltorDSPDevice*>(target);
    if (other != nullptr && embeddedControlDevice != nullptr && other->embeddedControlDevice != nullptr)
        embeddedControlDevice->XcontainerClone(other->embeddedControlDevice.get());
}

// ---------------------------------------------------------------------------------------- rows

namespace
{
juce::String xmasterText(bool on)
{
    return XLabelText::XgetText(on ? XKaltorDSPDevice::C_enableAsMasterLabel : XKaltorDSPDevice::C_disableLabel);
}
} // namespace

bool XKaltorDSPDevice::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    const bool readOnly = !(first && second) || nonEditable;
    XKaltorBaseDevice::XloadPropertyAttributes(list, first, second);
    const auto* model = xdeviceDefinition();
    if (model != nullptr && model->scheduler)
        list.XaddPropertyData(C_schedulerRow, readOnly, juce::var(xmasterText(scheduleOption)));
    if (model != nullptr && model->controller)
        list.XaddPropertyData(C_controllerRow, readOnly, juce::var(xmasterText(controllerOption)));
    return true;
}

bool XKaltorDSPDevice::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XKaltorBaseDevice::XupdatePropertyAttributes(id, value))
        return true;
    if (id != C_schedulerRow && id != C_controllerRow)
        return false;
    const bool scheduler = id == C_schedulerRow;
    const bool state = value.toString() == XLabelText::XgetText(C_enableAsMasterLabel);
    if (state == (scheduler ? scheduleOption : controllerOption))
        return false;
    auto* project = xfindProject();
    if (project == nullptr)
        return false;
    if (state)
    {
        if (scheduler && project->XcheckSiteManagerDeviceExists())
        {
            XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_siteManagerMessage));
            return false;
        }
        const int option = scheduler ? C_schedulerOption : C_controllerOption;
        if (project->XcheckProjectOptionComponentExists(option)
            && !XMessageBox::XshowYesNoMessage(
                XLiteral::XgetText(scheduler ? C_switchSchedulerMessage : C_switchControllerMessage)))
            return false;
    }
    for (XBaseObject* child : project->XgetChildren())
        if (auto* dsp = dynamic_cast<XKaltorDSPDevice*>(child))
        {
            bool& other = scheduler ? dsp->scheduleOption : dsp->controllerOption;
            if (other)
            {
                other = false;
                dsp->XpropagateParentModifiedState(true);
            }
        }
    (scheduler ? scheduleOption : controllerOption) = state;
    XpropagateParentModifiedState(true);
    return true;
}

juce::String XKaltorDSPDevice::XgetDeviceVendor()
{
    const auto* model = xdeviceDefinition();
    return model != nullptr ? model->manufacturer : C_dormekVendorName;
}

bool XKaltorDSPDevice::XhasProjectOption(int option)
{
    return option == C_schedulerOption ? scheduleOption : option == C_controllerOption && controllerOption;
}

bool XKaltorDSPDevice::XoffersProjectOption(int option)
{
    const auto* model = xdeviceDefinition();
    return model != nullptr && (option == C_schedulerOption ? model->scheduler : option == C_controllerOption && model->controller);
}

void XKaltorDSPDevice::XsetProjectOption(int option, bool on)
{
    if (option == C_schedulerOption)
        scheduleOption = on;
    else if (option == C_controllerOption)
        controllerOption = on;
}

// ---------------------------------------------------------------------------------------- DXF

bool XKaltorDSPDevice::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                          juce::Point<int>* second, unsigned int& handle, unsigned int colour)
{
    XKaltorBaseDevice::XprintDXFAttribute(stream, origin, second, handle, colour);
    const auto* model = xdeviceDefinition();
    if (definition == nullptr || model == nullptr)
        return true;
    const int left = origin->x + x + (XSizableComponent::width - C_badgeWidth) / 2;
    const int lower = origin->y - (y + XSizableComponent::height);
    int top = lower + C_firstBadgeOffset;
    auto badge = [&](const juce::String& text) {
        const juce::Point<int> at(left, top);
        XDxfDocWriter::XwriteFillRectangle(stream, handle, at, C_badgeWidth, C_badgeHeight, 2, C_badgeFill);
        XDxfDocWriter::XwriteString(stream, handle, text, at, C_badgeWidth, C_badgeHeight, 5.0f,
                                    DXF_ALIGN_MIDDLE_CENTRE, C_badgeText);
        top = lower + C_secondBadgeOffset;
    };
    if (model->controller && controllerOption)
        badge("Project Controller");
    if (model->scheduler && scheduleOption)
        badge("Project Scheduler");
    return true;
}
