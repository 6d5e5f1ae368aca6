#include "model/device/XKaltorBaseDevice.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "ids/XDeviceID.h"
#include "model/device/XDeviceModelShared.h"
#include "model/device/XPhysicalDevice.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XPropertyDataList.h"
#include "object/XSystemComponentDefinition.h"
#include "proxy/XDeviceProxy.h"

const juce::StringArray XKaltorBaseDevice::C_emptyStringArray;

XKaltorBaseDevice::XKaltorBaseDevice(XPhysicalDevice* device) : XBaseDevice(device) {}

XKaltorBaseDevice::~XKaltorBaseDevice()
{
    xdeleteAllChildren();
}

// ------------------------------------------------------------------------------ component side

void XKaltorBaseDevice::XobjectInitialize()
{
    mapOnLoad = true;
    XCardConnectivityComponent::XobjectInitialize();
    optionFlags |= 1u;
}

void XKaltorBaseDevice::XobjectClone(XBaseObject* target, bool deep)
{
    XCardConnectivityComponent::XobjectClone(target, deep);
    if (dynamic_cast<XKaltorBaseDevice*>(target) == nullptr)
        XLogger::Xlog(XLOG_ERROR, "XKaltorBaseDevice::XobjectClone: Invalid object type!");
}

bool XKaltorBaseDevice::XloadXML(juce::XmlElement* element)
{
    const bool loaded = XCardConnectivityComponent::XloadXML(element);
    if (loaded && mapOnLoad && mappedDeviceID > 0)
        XmapPhysicalDevice(mappedDeviceID);
    return loaded;
}

bool XKaltorBaseDevice::XloadXMLAttribute(juce::XmlElement* element)
{
    XCardConnectivityComponent::XloadXMLAttribute(element);
    if (element != nullptr)
        xloadBindingAttributes(*element);
    return true;
}

bool XKaltorBaseDevice::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    return XCardConnectivityComponent::XupdateXMLAttribute(stream, second, third) && xwriteBindingAttributes(stream);
}

bool XKaltorBaseDevice::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XCardConnectivityComponent::XloadPropertyAttributes(list, first, second);
    const auto* device = xdeviceDefinition();
    XDeviceModelShared::XaddMakerRows(list, device != nullptr ? &device->manufacturer : nullptr,
                                     device != nullptr ? &device->description : nullptr, overrideManufacturer,
                                     overrideModel);
    return true;
}

bool XKaltorBaseDevice::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                           juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    XCardConnectivityComponent::XprintDXFAttribute(stream, origin, size, handle, colour);
    XDeviceModelShared::XwritePicture(stream, handle, *origin, *this, XgetDeviceImageName());
    if (!XisSupportConfigMapping())
        return true;
    juce::String line("Mac : Not Mapped");
    unsigned int lineColour = 0xB85252;
    if (mappedDeviceID != 0 && mappedPhysicalDevice != nullptr)
    {
        line = "Mac : ";
        lineColour = 0x5A5A5A;
        if (mappedPhysicalDevice->proxy != nullptr)
        {
            const XIPAddress ip = mappedPhysicalDevice->proxy->XgetDeviceIPAddress();
            line << (int) ip[0] << "." << (int) ip[1] << "." << (int) ip[2] << "." << (int) ip[3];
        }
    }
    XDxfDocWriter::XwriteString(stream, handle, line, juce::Point<int>(x + origin->x + 3, origin->y - (y + XSizableComponent::height) + 12),
                                XSizableComponent::width - 6, 10, 5.0f, DXF_ALIGN_MIDDLE_CENTRE, lineColour);
    return true;
}

namespace
{
/** The name a slot's card shows in the bill of materials: the card definition's description, empty
    for an empty slot or a card without definition. */
juce::String xcardName(const XDeviceIOCard* card)
{
    return card != nullptr && card->cardDefinition != nullptr ? card->cardDefinition->description : juce::String();
}
} // namespace

void XKaltorBaseDevice::XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list,
                                     bool advanceNumber, int& rowNumber, int& rowCount)
{
    if (row == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorBaseDevice::XfillBOMList: null bomData");
        return;
    }
    const auto* device = xdeviceDefinition();
    XDeviceModelShared::XsetBOMMaker(*row, device != nullptr ? &device->manufacturer : nullptr,
                                     device != nullptr ? &device->description : nullptr, overrideManufacturer,
                                     overrideModel);
    XCardConnectivityComponent::XfillBOMList(row, addRow, added, list, advanceNumber, rowNumber, rowCount);
    if (device == nullptr || !device->ioCardConfigurable)
        return;

    juce::StringArray names;
    juce::Array<int> counts;
    for (int slot = 0; slot < device->ioCardMax && slot < C_slotCount; ++slot)
    {
        const juce::String name = xcardName(slotCards[slot].get());
        if (name.isEmpty())
            continue;
        const int index = names.indexOf(name);
        if (index < 0)
        {
            names.add(name);
            counts.add(1);
        }
        else
            counts.set(index, counts[index] + 1);
    }
    juce::StringArray items;
    for (int i = 0; i < names.size(); ++i)
        items.add(juce::String(counts[i]) + " x (" + names[i] + ")");
    juce::String options = items.joinIntoString(", ");
    if (device->danteOptionAvailable)
        options << (options.isNotEmpty() ? ", " : "") << "1 x (" << xcardName(danteCard.get()) << ")";
    row->optionText << options;
}

bool XKaltorBaseDevice::XpropagateChildModifiedState(bool modified)
{
    bool changed = XCardConnectivityComponent::XpropagateChildModifiedState(modified);
    for (XBaseObject* child : XgetChildren())
        if (auto* component = dynamic_cast<XComponent*>(child))
            changed = component->XpropagateChildModifiedState(modified) || changed;
    return changed;
}

bool XKaltorBaseDevice::XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* fromPoint,
                                                                    XComponent* originPoint, juce::String& name,
                                                                    juce::String& result)
{
    bool handled = false;
    if (!XDeviceModelShared::XcheckOutputLabel(*this, fromPoint, name, result, handled))
        return false;
    return XCardConnectivityComponent::XtriggerConnectivityComponentCheckLabelName(propagate, fromPoint, originPoint,
                                                                                  name, result);
}

juce::String XKaltorBaseDevice::XgetBoundDanteDeviceName() const
{
    return XhasBoundDanteDevice() ? mappedPhysicalDevice->XgetDanteDeviceName() : juce::String();
}

// ------------------------------------------------------------------------------ device side

juce::String XKaltorBaseDevice::XgetDeviceModel()
{
    const auto* device = xdeviceDefinition();
    return device != nullptr ? device->name : XBaseDevice::XgetDeviceModel();
}

juce::String XKaltorBaseDevice::XgetDevicePhysicalModelName()
{
    const auto* device = xdeviceDefinition();
    return device != nullptr ? device->physicalModel : juce::String();
}

juce::String XKaltorBaseDevice::XgetDevicePhysicalProcessorName()
{
    const auto* device = xdeviceDefinition();
    return device != nullptr ? device->processorName : juce::String();
}

bool XKaltorBaseDevice::XisDeviceFixedArchitecture()
{
    const auto* device = xdeviceDefinition();
    return device == nullptr || device->fixedArchitecture;
}

bool XKaltorBaseDevice::XisDeviceFixedModules()
{
    const auto* device = xdeviceDefinition();
    return device != nullptr && device->fixedModules;
}

bool XKaltorBaseDevice::XcheckConfigIPUsed(juce::String& address, juce::String& message)
{
    return XDeviceModelShared::XcheckConfigIPUsed(controlDeviceText, name, address, message);
}

int XKaltorBaseDevice::XgetNetworkViewGUIObjectID()
{
    const auto* device = xdeviceDefinition();
    return device != nullptr && device->deviceModelDefinition != nullptr ? device->deviceModelDefinition->networkViewID
                                                                         : C_defaultNetworkViewObjectID;
}

void XKaltorBaseDevice::xmarkDesignModified()
{
    XpropagateParentModifiedState(true);
}

bool XKaltorBaseDevice::XisSupportImportDesign()
{
    const auto* device = xdeviceDefinition();
    return device != nullptr && device->exportDesign;
}

bool XKaltorBaseDevice::XisSupportExportDesign()
{
    const auto* device = xdeviceDefinition();
    return device != nullptr && device->importDesign;
}

bool XKaltorBaseDevice::XisSupportConfigMapping()
{
    const auto* device = xdeviceDefinition();
    return device != nullptr && (device->confMap || (device->danteOptionAvailable && danteCard != nullptr));
}

bool XKaltorBaseDevice::XisSupportControlMapping()
{
    const auto* device = xdeviceDefinition();
    return device != nullptr && device->ctlMap;
}

juce::String XKaltorBaseDevice::XgetDeviceImageName()
{
    if (mappedPhysicalDevice != nullptr)
        return mappedPhysicalDevice->XgetDeviceImageName();
    const auto* device = xdeviceDefinition();
    return device != nullptr && device->image.isNotEmpty() ? device->image : C_deviceDefaultImageName;
}

void XKaltorBaseDevice::XupdateDanteIONamesFromPhysicalDevice(int& receiveCount, int& transmitCount)
{
    if (XhasBoundDanteDevice())
        XDeviceModelShared::XupdateNamesFromDevice(*mappedPhysicalDevice, *this, receiveCount, transmitCount);
}

int XKaltorBaseDevice::XgetDSPDeviceType()
{
    const auto* device = xdeviceDefinition();
    return device != nullptr ? device->dspDeviceType : 0;
}

int XKaltorBaseDevice::XgetNumIOPoints(int type, int behaviour)
{
    if (type < 0 || type >= XComponentVocabulary::C_IOTypeCount || behaviour < 0 || behaviour > 2)
        return 0;
    return pointCounts[type][behaviour];
}

#define DZ_PROCESSOR_GETTER(NAME, FIELD)                                                                             \
    juce::uint16 XKaltorBaseDevice::NAME()                                                                           \
    {                                                                                                                \
        const auto* device = xdeviceDefinition();                                                                    \
        return device != nullptr && device->processorDefinition != nullptr ? device->processorDefinition->FIELD : 0; \
    }
DZ_PROCESSOR_GETTER(XgetDeviceMaxAudioIO, maxAudioIO)
DZ_PROCESSOR_GETTER(XgetDeviceMaxNetworkAudioIO, maxNetworkIO)
DZ_PROCESSOR_GETTER(XgetDeviceMaxLogicIO, maxLogicIO)
DZ_PROCESSOR_GETTER(XgetDeviceMaxControlIO, maxControlIO)
DZ_PROCESSOR_GETTER(XgetDeviceMaxTriggerIO, maxTriggerIO)
DZ_PROCESSOR_GETTER(XgetDeviceMaxReservedIO, maxReservedIO)
DZ_PROCESSOR_GETTER(XgetDeviceHWModuleID, hwModuleID)
DZ_PROCESSOR_GETTER(XgetDeviceCPUModuleID, cpuModuleID)
DZ_PROCESSOR_GETTER(XgetDeviceSysModuleID, sysModuleID)
#undef DZ_PROCESSOR_GETTER

#define DZ_DEVICE_GETTER(NAME, FIELD)                      \
    juce::uint16 XKaltorBaseDevice::NAME()                 \
    {                                                      \
        const auto* device = xdeviceDefinition();          \
        return device != nullptr ? device->FIELD : 0;      \
    }
DZ_DEVICE_GETTER(XgetDeviceMaxHWChannel, maxHWChannels)
DZ_DEVICE_GETTER(XgetDeviceMaxCPUChannel, maxCPUChannels)
DZ_DEVICE_GETTER(XgetDeviceMaxSysChannel, maxSysChannels)
#undef DZ_DEVICE_GETTER

bool XKaltorBaseDevice::XcompileDevice(XDeviceIDMap&, XControlIDMap&, XGenericKeyMap&, XDSPTypeMap&, bool& proceed,
                                       juce::String& deviceText, bool& online, DormekDSPNetlistModifiedType& modified,
                                       juce::String&, DormekResultStatus& status)
{
    const bool bound = mappedDeviceID != 0 && mappedPhysicalDevice != nullptr;
    if (XisSupportConfigMapping() && !bound)
    {
        proceed = false;
        status = 1;
        return true;
    }
    if (XisSupportControlMapping() && controlDeviceID == 0)
    {
        proceed = false;
        modified = 3;
        status = 1;
        return true;
    }
    proceed = true;
    if (bound)
    {
        modified = 0;
        XDeviceProxy* proxy = mappedPhysicalDevice->proxy;
        online = proxy != nullptr ? proxy->XisProxyOnline() : mappedPhysicalDevice->onlineStatus;
        deviceText = juce::String();
        if (proxy != nullptr)
            if (const auto record = proxy->XcopyDeviceID())
                deviceText = record->name;
    }
    else if (controlDeviceID != 0)
    {
        modified = 3;
        online = false;
        deviceText = controlDeviceText;
    }
    return true;
}

bool XKaltorBaseDevice::XpushProjectPreProcessing(DormekResultStatus&, juce::String&)
{
    if (XhasBoundDanteDevice())
        XDeviceModelShared::XmuteTransmitChannels(*mappedPhysicalDevice, *this, true);
    return true;
}

bool XKaltorBaseDevice::XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>&, bool, bool second, juce::String&)
{
    if (!second && XhasBoundDanteDevice())
        XDeviceModelShared::XpushDanteSettings(*mappedPhysicalDevice, *this, false);
    return true;
}

bool XKaltorBaseDevice::XpushProjectPostProcessing(DormekResultStatus&, juce::String&)
{
    if (XhasBoundDanteDevice())
        XDeviceModelShared::XmuteTransmitChannels(*mappedPhysicalDevice, *this, false);
    return true;
}
