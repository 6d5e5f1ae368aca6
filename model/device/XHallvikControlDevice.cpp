#include "model/device/XHallvikControlDevice.h"
#include "model/container/PokanaLEDPanelContainer.h"
#include "model/device/XPanelDevicePush.h"
#include "object/XKaltorDeviceDefinition.h"

#include <memory>

const juce::String XHallvikControlDevice::C_allowedXMLNode[2] = { "DADAZ_LED_PANEL", "KALTOR_PANEL" };
const juce::String XHallvikControlDevice::C_ledPageName("LED Panel Config");

XHallvikControlDevice::XHallvikControlDevice(XPhysicalDevice* device) : XKaltorControlDevice(device)
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 2;
}

XBaseObject* XHallvikControlDevice::XcreateDefaultChild()
{
    bool hasLedPage = false;
    for (XBaseObject* child : children)
        hasLedPage = hasLedPage || dynamic_cast<PokanaLEDPanelContainer*>(child) != nullptr;
    const auto* device = xdeviceDefinition();
    if (!hasLedPage && device != nullptr && device->child.isNotEmpty())
    {
        auto ledPage = std::make_unique<PokanaLEDPanelContainer>();
        ledPage->objectID = PokanaLEDPanelContainer::C_objectID;
        ledPage->parent = this;
        ledPage->XobjectInitialize();
        ledPage->guiObjectID = C_noObjectID;
        if (ledPage->XloadContainerXMLFromResource(device->child.toRawUTF8()))
        {
            ledPage->XsetName(C_ledPageName);
            XaddChild(ledPage.release());
        }
    }
    return xcreateKaltorPage();
}

bool XHallvikControlDevice::XcreateObjectEditor(XBaseObject* owner, DormekEditingPanelType& panelType,
                                               juce::Array<XBaseObject*>& editors)
{
    for (XBaseObject* child : children)
        if (dynamic_cast<PokanaLEDPanelContainer*>(child) != nullptr)
        {
            if (XBaseObject* editor = XPanelDevicePush::XcreateEditor(C_ledPageEditorID, owner, child))
                editors.add(editor);
            break;
        }
    XKaltorControlDevice::XcreateObjectEditor(owner, panelType, editors);
    panelType = 5;
    return true;
}
