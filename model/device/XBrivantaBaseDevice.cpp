#include "model/device/XBrivantaBaseDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "core/XLogger.h"
#include "ids/XDeviceID.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/device/XDeviceModelShared.h"
#include "model/device/XPhysicalDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XObjectIDTable.h"
#include "object/XPropertyDataList.h"
#include "object/XSystemComponentDefinition.h"

namespace
{
/** The kinds of document a device holds, as the object-ID table names the classes of their object
    IDs (several page kinds have no class of their own yet; their IDs still tell them apart). */
enum class XDocumentKind
{
    other,
    schematic,
    miniPanel,
    pcPage,
    touchPage,
    kaltorPage,
    webPage
};

XDocumentKind xkindOf(const XBaseObject* child)
{
    if (child == nullptr)
        return XDocumentKind::other;
    const XObjectIDEntry* entry = XObjectIDTable::XfindEntry(child->objectID);
    const juce::String name = entry != nullptr && entry->className != nullptr ? entry->className : "";
    if (name == "XSchematicContainer")
        return XDocumentKind::schematic;
    if (name == "XControlPanelMiniContainer")
        return XDocumentKind::miniPanel;
    if (name == "XControlPanelPCContainer")
        return XDocumentKind::pcPage;
    if (name == "XControlPanelDadazContainer")
        return XDocumentKind::touchPage;
    if (name == "XControlPanelWebContainer")
        return XDocumentKind::webPage;
    if (name == "XKaltorControlPanelContainer" || dynamic_cast<const XKaltorControlPanelContainer*>(child) != nullptr)
        return XDocumentKind::kaltorPage;
    return XDocumentKind::other;
}
} // namespace

XBrivantaBaseDevice::XBrivantaBaseDevice(XPhysicalDevice* device) : XBaseDevice(device) {}

XBrivantaBaseDevice::~XBrivantaBaseDevice()
{
    xdeleteAllChildren();
}

const XBrivantaDeviceDefinition* XBrivantaBaseDevice::xbrivantaDefinition() const
{
    return dynamic_cast<const XBrivantaDeviceDefinition*>(definition);
}

// ------------------------------------------------------------------------------ component side

void XBrivantaBaseDevice::XobjectInitialize()
{
    XModuleConnectivityComponent::XobjectInitialize();
    const XPointElementLists devicePoints = XComponentVocabulary::XgetPointElementLists(DORMEK_POINTS_DEVICE);
    XsetAllowedPointTags(devicePoints.inputs, devicePoints.outputs, devicePoints.inOuts, devicePoints.length);
    optionFlags |= 1u;
}

void XBrivantaBaseDevice::XobjectClone(XBaseObject* target, bool deep)
{
    XModuleConnectivityComponent::XobjectClone(target, deep);
    if (dynamic_cast<XBrivantaBaseDevice*>(target) == nullptr)
        XLogger::Xlog(XLOG_ERROR, "XBrivantaBaseDevice::XobjectClone: Invalid object type!");
}

bool XBrivantaBaseDevice::XloadXMLAttribute(juce::XmlElement* element)
{
    XModuleConnectivityComponent::XloadXMLAttribute(element);
    if (element != nullptr)
        xloadBindingAttributes(*element);
    return true;
}

bool XBrivantaBaseDevice::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    return XModuleConnectivityComponent::XupdateXMLAttribute(stream, second, third) && xwriteBindingAttributes(stream);
}

bool XBrivantaBaseDevice::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XModuleConnectivityComponent::XloadPropertyAttributes(list, first, second);
    const auto* device = xbrivantaDefinition();
    XDeviceModelShared::XaddMakerRows(list, device != nullptr ? &device->manufacturer : nullptr,
                                     device != nullptr ? &device->description : nullptr, overrideManufacturer,
                                     overrideModel);
    return true;
}

bool XBrivantaBaseDevice::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                             juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    XModuleConnectivityComponent::XprintDXFAttribute(stream, origin, size, handle, colour);
    XDeviceModelShared::XwritePicture(stream, handle, *origin, *this, XgetDeviceImageName());
    return true;
}

void XBrivantaBaseDevice::XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list,
                                       bool advanceNumber, int& rowNumber, int& rowCount)
{
    if (row == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaBaseDevice::XfillBOMList: null bomData");
        return;
    }
    const auto* device = xbrivantaDefinition();
    XDeviceModelShared::XsetBOMMaker(*row, device != nullptr ? &device->manufacturer : nullptr,
                                     device != nullptr ? &device->description : nullptr, overrideManufacturer,
                                     overrideModel);
    XModuleConnectivityComponent::XfillBOMList(row, addRow, added, list, advanceNumber, rowNumber, rowCount);
}

bool XBrivantaBaseDevice::XpropagateChildModifiedState(bool modified)
{
    XModuleConnectivityComponent::XpropagateChildModifiedState(modified);
    for (XBaseObject* child : XgetChildren())
        if (auto* component = dynamic_cast<XComponent*>(child))
            component->XpropagateChildModifiedState(modified);
    return true;
}

bool XBrivantaBaseDevice::XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* fromPoint,
                                                                      XComponent* originPoint, juce::String& name,
                                                                      juce::String& result)
{
    bool handled = false;
    if (!XDeviceModelShared::XcheckOutputLabel(*this, fromPoint, name, result, handled))
        return false;
    return XModuleConnectivityComponent::XtriggerConnectivityComponentCheckLabelName(propagate, fromPoint,
                                                                                    originPoint, name, result);
}

juce::String XBrivantaBaseDevice::XgetBoundDanteDeviceName() const
{
    return XhasBoundDanteDevice() ? mappedPhysicalDevice->XgetDanteDeviceName() : juce::String();
}

// ------------------------------------------------------------------------------ documents

XBaseObject* XBrivantaBaseDevice::xcreateEditor(DormekObjectID editorID, XBaseObject* listener, XBaseObject* document)
{
    return XPanelDevicePush::XcreateEditor(editorID, listener, document);
}

bool XBrivantaBaseDevice::XcreateObjectEditor(XBaseObject* listener, DormekEditingPanelType& panelType,
                                              juce::Array<XBaseObject*>& editors)
{
    panelType = 0;
    const juce::Array<XBaseObject*>& documents = XgetChildren();
    const XDocumentKind kind = xkindOf(documents.isEmpty() ? nullptr : documents.getFirst());
    auto addEditor = [&](DormekObjectID id, XBaseObject* document) {
        if (XBaseObject* editor = xcreateEditor(id, listener, document))
            editors.add(editor);
    };
    switch (kind)
    {
        case XDocumentKind::schematic:
            addEditor(C_schematicEditorID, documents.getFirst());
            return true;
        case XDocumentKind::miniPanel:
            addEditor(C_miniPanelEditorID, documents.getFirst());
            return true;
        case XDocumentKind::pcPage:
        case XDocumentKind::touchPage:
        case XDocumentKind::kaltorPage:
        {
            panelType = 1;
            const DormekObjectID editorID = kind == XDocumentKind::pcPage ? C_pcPageEditorID : C_touchPageEditorID;
            XPanelDevicePush::XcreateEditorsByDisplayOrder(documents, editorID, listener,
                                                            [kind](XBaseObject* page) { return xkindOf(page) == kind; },
                                                            editors);
            return true;
        }
        case XDocumentKind::webPage:
        case XDocumentKind::other:
        default:
            XLogger::Xlog(XLOG_ERROR, "XBrivantaBaseDevice::XcreateObjectEditor: Not able to obtain child for device");
            return false;
    }
}

XBaseObject* XBrivantaBaseDevice::XcreateObjectEditorForChild(XBaseObject* listener, XBaseObject* child)
{
    if (child == nullptr || !XgetChildren().contains(child))
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaBaseDevice->XcreateObjectEditorForChild: Child not found!");
        return nullptr;
    }
    switch (xkindOf(child))
    {
        case XDocumentKind::schematic: return xcreateEditor(C_schematicEditorID, listener, child);
        case XDocumentKind::miniPanel: return xcreateEditor(C_miniPanelEditorID, listener, child);
        case XDocumentKind::pcPage: return xcreateEditor(C_pcPageEditorID, listener, child);
        case XDocumentKind::touchPage:
        case XDocumentKind::kaltorPage: return xcreateEditor(C_touchPageEditorID, listener, child);
        case XDocumentKind::webPage: return xcreateEditor(C_webPageEditorID, listener, child);
        case XDocumentKind::other:
        default:
            XLogger::Xlog(XLOG_ERROR,
                          "XBrivantaBaseDevice::XcreateObjectEditorForChild: Not able to obtain child for device");
            return nullptr;
    }
}

// ------------------------------------------------------------------------------ device side

int XBrivantaBaseDevice::XgetDSPDeviceType()
{
    const auto* device = xbrivantaDefinition();
    return device != nullptr ? device->dspDeviceType : 0;
}

bool XBrivantaBaseDevice::XcheckConfigIPUsed(juce::String& address, juce::String& message)
{
    return XDeviceModelShared::XcheckConfigIPUsed(controlDeviceText, name, address, message);
}

#define DZ_DEFINITION_GETTER(TYPE, NAME, FIELD, FALLBACK)                 \
    TYPE XBrivantaBaseDevice::NAME()                                      \
    {                                                                     \
        const auto* device = xbrivantaDefinition();                       \
        return device != nullptr ? (TYPE) device->FIELD : FALLBACK;       \
    }
DZ_DEFINITION_GETTER(bool, XisSupportImportDesign, exportDesign, false)
DZ_DEFINITION_GETTER(bool, XisSupportExportDesign, importDesign, false)
DZ_DEFINITION_GETTER(bool, XisSupportConfigMapping, confMap, false)
DZ_DEFINITION_GETTER(bool, XisSupportControlMapping, ctlMap, false)
DZ_DEFINITION_GETTER(bool, XisDeviceFixedArchitecture, fixedArchitecture, true)
DZ_DEFINITION_GETTER(juce::String, XgetDevicePhysicalModelName, physicalModel, juce::String())
DZ_DEFINITION_GETTER(juce::String, XgetDevicePhysicalProcessorName, processorName, juce::String())
DZ_DEFINITION_GETTER(juce::uint16, XgetDeviceMaxAudioIO, maxIO, 0)
DZ_DEFINITION_GETTER(juce::uint16, XgetDeviceMaxNetworkAudioIO, maxNetworkIO, 0)
DZ_DEFINITION_GETTER(juce::uint16, XgetDeviceMaxLogicIO, maxLogicIO, 0)
DZ_DEFINITION_GETTER(juce::uint16, XgetDeviceMaxReservedIO, maxReservedIO, 0)
DZ_DEFINITION_GETTER(juce::uint16, XgetDeviceMaxHWChannel, maxHWChannels, 0)
DZ_DEFINITION_GETTER(juce::uint16, XgetDeviceHWModuleID, hwModuleID, 0)
DZ_DEFINITION_GETTER(juce::uint16, XgetDeviceMaxCPUChannel, maxCPUChannels, 0)
DZ_DEFINITION_GETTER(juce::uint16, XgetDeviceCPUModuleID, cpuModuleID, 0)
DZ_DEFINITION_GETTER(juce::uint16, XgetDeviceMaxSysChannel, maxSysChannels, 0)
DZ_DEFINITION_GETTER(juce::uint16, XgetDeviceSysModuleID, sysModuleID, 0)
#undef DZ_DEFINITION_GETTER

juce::String XBrivantaBaseDevice::XgetDeviceModel()
{
    const auto* device = xbrivantaDefinition();
    return device != nullptr ? device->name : XBaseDevice::XgetDeviceModel();
}

void XBrivantaBaseDevice::xmarkDesignModified()
{
    XpropagateParentModifiedState(true);
}

void XBrivantaBaseDevice::XupdateDanteIONamesFromPhysicalDevice(int& receiveCount, int& transmitCount)
{
    if (XhasBoundDanteDevice())
        XDeviceModelShared::XupdateNamesFromDevice(*mappedPhysicalDevice, *this, receiveCount, transmitCount);
}

bool XBrivantaBaseDevice::XpushProjectPreProcessing(DormekResultStatus&, juce::String&)
{
    if (XhasBoundDanteDevice())
        XDeviceModelShared::XmuteTransmitChannels(*mappedPhysicalDevice, *this, true);
    return true;
}

bool XBrivantaBaseDevice::XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>&, bool, bool, juce::String&)
{
    if (XhasBoundDanteDevice())
        XDeviceModelShared::XpushDanteSettings(*mappedPhysicalDevice, *this, true);
    return true;
}

bool XBrivantaBaseDevice::XpushProjectPostProcessing(DormekResultStatus&, juce::String&)
{
    if (XhasBoundDanteDevice())
        XDeviceModelShared::XmuteTransmitChannels(*mappedPhysicalDevice, *this, false);
    return true;
}

int XBrivantaBaseDevice::XgetNumIOPoints(int type, int behaviour)
{
    if (const auto* device = xbrivantaDefinition())
    {
        if (type == 4 && behaviour == 0) return device->numIn;
        if (type == 4 && behaviour == 1) return device->numOut;
        if (type == 2 && behaviour == 0) return device->numNetIn;
        if (type == 2 && behaviour == 1) return device->numNetOut;
        if (type == 5 && behaviour == 0) return device->numLogicIn;
        if (type == 5 && behaviour == 1) return device->numLogicOut;
    }
    return XBaseDevice::XgetNumIOPoints(type, behaviour);
}

// ------------------------------------------------------------------------------ XBrivantaDevice

juce::String XBrivantaDevice::XgetDeviceVendor()
{
    const auto* device = xdeviceDefinition();
    return device != nullptr ? device->manufacturer : C_dormekVendorName;
}
