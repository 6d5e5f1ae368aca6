#include "model/component/XComponent.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "model/component/XComponentContainer.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XObjectDefinition.h"

const juce::String XComponent::C_blackColourName("black");
const juce::String XComponent::C_whiteColourName("white");
const juce::String XComponent::C_darkGreyColourName("darkslategrey");
const juce::String XComponent::C_limeColourName("lime");
const juce::String XComponent::C_transparentBlackName("transparentBlack");
const juce::String XComponent::C_transparentWhiteName("transparentWhite");
const juce::String XComponent::C_transparentName("transparent");

const juce::String XComponent::C_componentIDTag(" COMP_ID=\"");
const juce::String XComponent::C_displayOrderTag(" DISPLAY_ORDER=\"");
const juce::String XComponent::C_nonEditTag(" NON_EDITABLE=\"");
const juce::String XComponent::C_overrideModelTag(" O_MODEL=\"");
const juce::String XComponent::C_overrideManufacturerTag(" O_MANUFACTURER=\"");

namespace
{
XObjectDefinition* xdefinitionOf(DormekObjectID id)
{
    return id < 0 ? nullptr : XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) id);
}
} // namespace

juce::Colour XComponent::XresolveColourName(const juce::String& name, juce::Colour fallback)
{
    if (name.isEmpty() || name.equalsIgnoreCase(C_transparentBlackName) || name.equalsIgnoreCase(C_transparentWhiteName)
        || name.equalsIgnoreCase(C_transparentName))
        return juce::Colours::transparentBlack;
    return juce::Colours::findColourForName(name, fallback);
}

XComponent::XComponent() = default;

XComponent::~XComponent()
{
    // Last first. Each listener leaves the list before its call, so one that takes itself or
    // others out during the call neither shifts the walk nor is told twice.
    while (! destroyedListeners.isEmpty())
    {
        if (auto* listener = destroyedListeners.removeAndReturn(destroyedListeners.size() - 1))
            listener->XcomponentDestroyedHandler(this);
    }
}

// ------------------------------------------------------------------------------ root operations

void XComponent::XobjectInitialize()
{
    definition = xdefinitionOf(objectID);
    parentContainer = XgetContainerComponent();
    nonEditable = false;
    modified = false;
    overrideModel = {};
    overrideManufacturer = {};
    XBaseObject::XobjectInitialize();
}

void XComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XBaseObject::XobjectClone(target, deep);
    auto* component = dynamic_cast<XComponent*>(target);
    if (component == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XComponent::XobjectClone: Invalid object type!");
        return;
    }
    component->definition = definition;
    component->nonEditable = nonEditable;
    component->overrideModel = overrideModel;
    component->overrideManufacturer = overrideManufacturer;
}

bool XComponent::XloadXML(juce::XmlElement* element)
{
    return XloadXMLAttribute(element);
}

bool XComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    if (element == nullptr)
        return false;
    componentID = (unsigned short) XXMLUtility::XatoiText(element->getStringAttribute("COMP_ID"));
    displayOrder = element->hasAttribute("DISPLAY_ORDER")
                       ? XXMLUtility::XatoiText(element->getStringAttribute("DISPLAY_ORDER"))
                       : -1;
    nonEditable = element->getStringAttribute("NON_EDITABLE") == "TRUE";
    overrideModel = element->getStringAttribute("O_MODEL");
    overrideManufacturer = element->getStringAttribute("O_MANUFACTURER");
    return true;
}

bool XComponent::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    return XBaseObject::XupdateXML(stream, false, second, third);
}

bool XComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XBaseObject::XupdateXMLAttribute(stream, second, third))
        return false;
    if (componentID != 0 && !xwrite(stream, C_componentIDTag + juce::String((unsigned int) componentID) + C_endQuote))
        return false;
    if (displayOrder >= 0 && !xwrite(stream, C_displayOrderTag + juce::String(displayOrder) + C_endQuote))
        return false;
    if (nonEditable && !xwrite(stream, C_nonEditTag + "TRUE" + C_endQuote))
        return false;
    if (overrideModel.isNotEmpty()
        && !xwrite(stream, C_overrideModelTag + XXMLUtility::XconvertTextForXML(overrideModel) + C_endQuote))
        return false;
    if (overrideManufacturer.isNotEmpty()
        && !xwrite(stream,
                   C_overrideManufacturerTag + XXMLUtility::XconvertTextForXML(overrideManufacturer) + C_endQuote))
        return false;
    return true;
}

bool XComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    list.XaddPropertyData(0, true, juce::var((int) componentID));
    list.XaddPropertyData(2, true, juce::var(definition != nullptr ? definition->description : juce::String("Unknown")));
    return true;
}

bool XComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    juce::String* field = id == 20 ? &overrideManufacturer : id == 42 ? &overrideModel : nullptr;
    if (field == nullptr)
        return false;
    const juce::String text = value.toString();
    if (text == *field)
        return false;
    *field = text;
    XpropagateParentModifiedState(true);
    return true;
}

void XComponent::XreMapObjectID(DormekObjectID id)
{
    XBaseObject::XreMapObjectID(id);
    definition = xdefinitionOf(id);
}

// ------------------------------------------------------------------------- component operations

void XComponent::XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list,
                              bool advanceNumber, int& rowNumber, int& rowCount)
{
    if (row == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XComponent::XfillBOMList: null bomData");
        added = false;
        return;
    }
    if (advanceNumber)
        ++rowNumber;
    else
        ++rowCount;
    row->rowNumber = rowNumber;
    row->rowCount = rowCount;
    if (addRow)
    {
        added = true;
        list.add(row);
    }
}

bool XComponent::XallowDelete()
{
    return true;
}

bool XComponent::XallowCopy()
{
    return true;
}

void XComponent::XpropagateParentModifiedState(bool newState)
{
    const bool changed = modified != newState;
    if (changed)
        modified = newState;
    if (newState)
        sendChangeMessage();
    if (changed)
        if (auto* above = xparentComponent())
            above->XpropagateParentModifiedState(newState);
}

bool XComponent::XpropagateChildModifiedState(bool newState)
{
    const bool changed = modified != newState;
    if (changed)
        modified = newState;
    if (newState)
        sendChangeMessage();
    return changed;
}

bool XComponent::XpropagateParentCheck3rdPartyControlConfigNameRequest(unsigned short deviceProjectID,
                                                                        juce::String& name)
{
    auto* above = xparentComponent();
    return above != nullptr && above->XpropagateParentCheck3rdPartyControlConfigNameRequest(deviceProjectID, name);
}

bool XComponent::XpropagateParentCheck3rdPartyControlConfigCountRequest(unsigned short deviceProjectID)
{
    auto* above = xparentComponent();
    return above != nullptr && above->XpropagateParentCheck3rdPartyControlConfigCountRequest(deviceProjectID);
}

bool XComponent::XpropagateParentSet3rdPartyControlConfigRequest(int index, unsigned short deviceProjectID,
                                                                 unsigned short configID, juce::String& name)
{
    auto* above = xparentComponent();
    return above != nullptr
           && above->XpropagateParentSet3rdPartyControlConfigRequest(index, deviceProjectID, configID, name);
}

bool XComponent::XpropagateParentRemove3rdPartyControlConfigRequest(int index, unsigned short deviceProjectID,
                                                                    unsigned short configID)
{
    auto* above = xparentComponent();
    return above != nullptr && above->XpropagateParentRemove3rdPartyControlConfigRequest(index, deviceProjectID, configID);
}

bool XComponent::XpropagateParentCheckConfigIPUsedRequest(juce::String& address, juce::String& user)
{
    auto* above = xparentComponent();
    return above != nullptr && above->XpropagateParentCheckConfigIPUsedRequest(address, user);
}

void XComponent::XtriggerSizableComponentDataModelUpdatedCallback()
{
    if (auto* above = xparentComponent())
        above->XtriggerSizableComponentDataModelUpdatedCallback();
}

bool XComponent::XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* fromPoint,
                                                             XComponent* originPoint, juce::String& name,
                                                             juce::String& result)
{
    auto* above = xparentComponent();
    return above != nullptr
           && above->XtriggerConnectivityComponentCheckLabelName(propagate, fromPoint, originPoint, name, result);
}

bool XComponent::XtriggerConnectivityComponentLabelChange(bool propagate, XComponent* fromPoint,
                                                          XComponent* originPoint, bool flag, juce::String& name)
{
    auto* above = xparentComponent();
    return above != nullptr
           && above->XtriggerConnectivityComponentLabelChange(propagate, fromPoint, originPoint, flag, name);
}

bool XComponent::XtriggerConnectivityComponentPostLabelChangeProcessing(bool propagate, XComponent* fromPoint,
                                                                       XComponent* originPoint, juce::String& name)
{
    auto* above = xparentComponent();
    return above == nullptr
           || above->XtriggerConnectivityComponentPostLabelChangeProcessing(propagate, fromPoint, originPoint, name);
}

XComponent* XComponent::XgetContainerComponent()
{
    return nullptr;
}

unsigned short XComponent::XgetAssociatedDeviceProjectID()
{
    return parentContainer != nullptr ? parentContainer->XgetAssociatedDeviceProjectID() : (unsigned short) 0;
}

void XComponent::XdisconnectComponent()
{
}

void XComponent::XupdateParentContainer(XComponent* container)
{
    parentContainer = container;
}

void XComponent::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    modified = true;
    sendChangeMessage();
}

void XComponent::actionListenerCallback(const juce::String& message)
{
    XLogger::Xlog(XLOG_ERROR, "XComponent::actionListenerCallback: Unhandled Action:" + message);
}

// ------------------------------------------------------------------------------------- services

XComponent* XComponent::XgetContainerProject()
{
    auto isProject = [](XBaseObject* object) {
        auto* side = dynamic_cast<XComponentContainer*>(object);
        return side != nullptr && side->XisDesignProject();
    };
    XComponent* current = this;
    if (isProject(current))
        return current;
    for (;;)
    {
        XBaseObject* above = current->parent;
        if (above == nullptr)
            return nullptr;
        auto* component = dynamic_cast<XComponent*>(above);
        if (component == nullptr)
            return nullptr;
        if (isProject(component))
            return component;
        current = component;
    }
}

void XComponent::XaddDestroyedListener(XComponentDestroyedListener* listener)
{
    if (listener != nullptr)
        destroyedListeners.addIfNotAlreadyThere(listener);
}

void XComponent::XremoveDestroyedListener(XComponentDestroyedListener* listener)
{
    destroyedListeners.removeAllInstancesOf(listener);
}

XComponent* XComponent::xparentComponent() const
{
    return dynamic_cast<XComponent*>(parent);
}

bool XComponent::xwrite(juce::FileOutputStream* stream, const juce::String& text)
{
    return stream != nullptr && stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}
