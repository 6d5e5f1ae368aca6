// The control devices associated with a Kaltor DSP device: an ID list (saved as POKANA_ID, 65535 for
// the embedded control device) and the devices resolved from it, which the project rebuilds after a
// load or a copy and keeps clean when a control device leaves it.

#include "model/device/XKaltorDSPDevice.h"
#include "model/device/XKaltorControlDevice.h"

void XKaltorDSPDevice::XreGenerateAssociatedControlDeviceObject()
{
    auto* container = dynamic_cast<XBaseContainer*>(parent);
    if (container == nullptr)
        return;
    associatedControlDeviceList.clear();
    for (juce::uint16 id : associatedControlDeviceIDList)
    {
        if (id == C_embeddedControlDeviceID)
            associatedControlDeviceList.add(embeddedControlDevice.get());
        else
            associatedControlDeviceList.add(dynamic_cast<XBaseDevice*>(container->XgetChildComponent(id)));
    }
}

void XKaltorDSPDevice::XaddAssociatedControlDevice(XBaseDevice* device)
{
    auto* control = dynamic_cast<XKaltorControlDevice*>(device);
    if (control == nullptr)
        return;
    const juce::uint16 id = control->componentID;
    if (associatedControlDeviceList.contains(device) || associatedControlDeviceIDList.contains(id))
        return;
    associatedControlDeviceList.add(device);
    associatedControlDeviceIDList.add(id);
    sendChangeMessage();
    XpropagateParentModifiedState(true);
}

void XKaltorDSPDevice::XremoveAssoicatedControlDevice(XBaseDevice* device)
{
    auto* control = dynamic_cast<XKaltorControlDevice*>(device);
    if (control == nullptr || associatedControlDeviceList.isEmpty())
        return;
    const juce::uint16 id = control->componentID;
    if (!associatedControlDeviceList.contains(device) || !associatedControlDeviceIDList.contains(id))
        return;
    associatedControlDeviceList.removeFirstMatchingValue(device);
    associatedControlDeviceIDList.removeFirstMatchingValue(id);
    sendChangeMessage();
    XpropagateParentModifiedState(true);
}

void XKaltorDSPDevice::xaddDefaultControlDeviceToAssociateList()
{
    if (embeddedControlDevice != nullptr)
    {
        if (!associatedControlDeviceIDList.contains(C_embeddedControlDeviceID))
            associatedControlDeviceIDList.insert(0, C_embeddedControlDeviceID);
    }
    else
        associatedControlDeviceIDList.removeFirstMatchingValue(C_embeddedControlDeviceID);
}

void XKaltorDSPDevice::XprojectChildLeaving(XBaseObject* child)
{
    // Every list entry of the leaving device goes, also stale ones a later load left behind.
    auto* device = dynamic_cast<XBaseDevice*>(child);
    if (device == nullptr)
        return;
    XremoveAssoicatedControlDevice(device);
    for (int i = associatedControlDeviceList.size(); --i >= 0;)
        if (associatedControlDeviceList.getUnchecked(i) == device)
            associatedControlDeviceList.set(i, nullptr);
}
