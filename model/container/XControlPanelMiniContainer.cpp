#include "model/container/XControlPanelMiniContainer.h"

#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPParameterID.h"
#include "model/container/XPanelResourcePage.h"
#include "model/control/XControlMiniControlComponent.h"
#include "object/XParameterDefinition.h"
#include "object/XPropertyDataList.h"

const juce::String XControlPanelMiniContainer::C_allowedXMLNode[1] = { "COMPONENT" };
const juce::String XControlPanelMiniContainer::C_elementName("MINI_PANEL");

namespace
{
constexpr int C_internalErrorMessage = 71;
constexpr unsigned int C_tableSize = XBrivantaMiniPanelConfig::C_dataAreaSize;
constexpr unsigned int C_recordSize = XBrivantaMiniPanelConfig::C_recordSize;
constexpr int C_moduleNameSize = 8;

void xputBigEndian(unsigned char* at, juce::uint64 value, int bytes)
{
    for (int index = bytes - 1; index >= 0; --index)
    {
        at[index] = (unsigned char) (value & 0xFF);
        value >>= 8;
    }
}

/** One record of a bound parameter; bytes 40 to 63 keep the table's 0xFF. */
void xwriteRecord(unsigned char* record, XControlMiniControlComponent& control, XDSPParameterID& id, juce::uint64 device)
{
    int maximum = control.maxValue;
    int minimum = control.minValue;
    int step = control.stepValue;
    if (const XParameterDefinition* definition = control.cachedParameterDefinition)
    {
        maximum = juce::jmin(maximum, definition->maximum);
        minimum = juce::jmax(minimum, definition->minimum);
        if (step == XControlBaseComponent::C_unsetStep || step < definition->step)
            step = definition->step;
    }
    xputBigEndian(record, device, 8);
    xputBigEndian(record + 8, id.XgetModulePermID(), 2);
    record[10] = id.XgetDSPModType();
    XUtility::XfillCharArrayWithString(reinterpret_cast<char*>(record + 11), C_moduleNameSize, id.XgetModuleDefinitionName());
    record[19] = id.XgetDSPChannelID();
    record[20] = id.XgetDSPAuxID();
    record[21] = id.XgetDSPParamID();
    xputBigEndian(record + 22, (juce::uint32) maximum, 4);
    xputBigEndian(record + 26, (juce::uint32) minimum, 4);
    xputBigEndian(record + 30, (juce::uint32) step, 4);
    xputBigEndian(record + 34, (juce::uint32) control.targetValue, 4);
    record[38] = control.controllerID;
    record[39] = control.reverse;
}
} // namespace

XControlPanelMiniContainer::XControlPanelMiniContainer()
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
}

bool XControlPanelMiniContainer::XloadContainerXMLFromResource(const char* name)
{
    return XPanelResourcePage::XloadPageFromResource(*this, "XControlPanelMiniContainer", C_elementName, name);
}

bool XControlPanelMiniContainer::XallowComponentPaste(unsigned int kindMask)
{
    return (kindMask & (1u << 5)) != 0;
}

bool XControlPanelMiniContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    return xupdateElementXML(stream, C_elementName, withContent, second, third);
}

bool XControlPanelMiniContainer::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XControlPanelContainer::XloadPropertyAttributes(list, first, second);
    list.XremovePropertyData(70);
    return true;
}

bool XControlPanelMiniContainer::XcompileMiniPanel(juce::HashMap<short, juce::int64>& devices,
                                                   juce::HashMap<short, juce::int64>& allDevices,
                                                   juce::HashMap<short, XDeviceGenericParameterID*>& genericDevices,
                                                   juce::HashMap<short, DormekDSPType>& dspTypes,
                                                   XBrivantaMiniPanelConfig* image, DormekResultStatus& status,
                                                   juce::String& message)
{
    if (image == nullptr)
    {
        status = C_internalErrorStatus;
        message << XLiteral::XgetText(C_internalErrorMessage) << "MINI0001\n";
        return false;
    }
    juce::Array<juce::int64> deviceList;
    for (juce::HashMap<short, juce::int64>::Iterator entry(allDevices); entry.next();)
        deviceList.addIfNotAlreadyThere(entry.getValue());

    image->writePosition = 0;
    image->dataSize = 0;
    std::fill(image->dataArea, image->dataArea + C_tableSize, (unsigned char) 0xFF);
    // Every write checks the position first: the table never grows past its 240 records.
    auto advance = [image] {
        image->writePosition += C_recordSize;
        image->dataSize += C_recordSize;
    };
    for (XBaseObject* child : XgetChildren())
    {
        auto* control = dynamic_cast<XControlMiniControlComponent*>(child);
        if (control == nullptr)
            continue;
        if (image->writePosition >= C_tableSize)
            break;
        control->XupdateDSPParameterPhysicalDeviceID(devices, allDevices, genericDevices, dspTypes);
        if (control->parameterList.isEmpty())
        {
            advance();
            continue;
        }
        // The device update has already replaced the list of a to-all-devices control whose first
        // identity is a Dormek identity by one copy per device (when there is a device): each copy
        // is written once, for its own device, and a device listed twice in the map only once.
        if (control->toAllDevices && !deviceList.isEmpty()
            && dynamic_cast<XDSPDormekParameterID*>(control->parameterList.getFirst()) != nullptr)
        {
            juce::Array<juce::uint64> written;
            for (XDSPParameterID* id : control->parameterList)
            {
                if (id == nullptr || written.contains(id->XgetDevicePhysicalID()))
                    continue;
                if (image->writePosition >= C_tableSize)
                    return true;
                written.add(id->XgetDevicePhysicalID());
                xwriteRecord(image->dataArea + image->writePosition, *control, *id, id->XgetDevicePhysicalID());
                advance();
            }
            continue;
        }
        const int repetitions = control->toAllDevices ? deviceList.size() : 1;
        for (int repetition = 0; repetition < repetitions; ++repetition)
            for (XDSPParameterID* id : control->parameterList)
            {
                if (id == nullptr)
                    continue;
                if (image->writePosition >= C_tableSize)
                    return true;
                const juce::uint64 device = control->toAllDevices ? (juce::uint64) deviceList[repetition]
                                                                  : id->XgetDevicePhysicalID();
                xwriteRecord(image->dataArea + image->writePosition, *control, *id, device);
                advance();
            }
    }
    return true;
}
