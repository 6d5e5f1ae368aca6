/*
 * Ties a device model to the driver definition its objectID selects. Loading fills the five text
 * members from the design's element; saving refreshes four of them from the installed driver, when
 * one is found, before writing them. A re-map runs the base class first, which comes back into
 * XreConstructIOPointsFromDefinition for the point counts, and only then points the generic page
 * controls at the new ID.
 */
#include "model/device/XDanteLuaDevice.h"
#include "core/XXMLUtility.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/container/XControlPanelContainer.h"
#include "model/control/XControlBaseComponent.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XLuaDeviceDriverDefinition.h"

namespace
{
/** One driver text attribute: a blank, the name, an equals sign and the quoted text. */
juce::String xattribute(const char* name, const juce::String& text)
{
    // The text goes in as it stands, so the caller must escape it first: a raw quotation mark
    // would end the value early. The leading blank lets several results follow each other in one
    // tag.
    return " " + juce::String(name) + "=\"" + text + "\"";
}
} // namespace

XDanteLuaDevice::XDanteLuaDevice(XPhysicalDevice* device) : XDanteDevice(device) {}

bool XDanteLuaDevice::XloadXMLAttribute(juce::XmlElement* element)
{
    XKaltorBaseDevice::XloadXMLAttribute(element);
    if (element != nullptr)
    {
        luaManufacturer = element->getStringAttribute("LUA_MANF");
        luaDescription = element->getStringAttribute("LUA_DESC");
        luaAuthor = element->getStringAttribute("LUA_AUTHOR");
        luaCreationDate = element->getStringAttribute("LUA_CDATE");
        luaSign = element->getStringAttribute("LUA_SIGN");
    }
    return true;
}

bool XDanteLuaDevice::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XKaltorBaseDevice::XupdateXMLAttribute(stream, second, third))
        return false;
    // Outside the Lua driver range there is no driver to ask, and the base attributes alone count
    // as a complete save.
    if (objectID < C_firstLuaDriverID || objectID > C_lastLuaDriverID)
        return true;
    const auto* driver = XDefinitionLibraryManager::XgetLuaDeviceDriverDefinition((unsigned int) objectID);
    if (driver == nullptr)
        return true;
    luaManufacturer = driver->manufacturer;
    luaAuthor = driver->author;
    luaCreationDate = driver->creationDate;
    luaDescription = driver->description;
    const std::pair<const char*, const juce::String*> texts[] = {
        { "LUA_MANF", &luaManufacturer }, { "LUA_AUTHOR", &luaAuthor },
        { "LUA_CDATE", &luaCreationDate }, { "LUA_DESC", &luaDescription },
    };
    // An empty text is left out, which loses nothing: reading a missing attribute gives an empty
    // string again. The first failed write ends the save with false.
    for (const auto& [name, text] : texts)
        if (text->isNotEmpty() && !xwrite(stream, xattribute(name, XXMLUtility::XconvertTextForXML(*text))))
            return false;
    // The driver's SIGN text may come from a downloaded driver: escaped like every other value.
    return objectID < C_firstSignedID
           || xwrite(stream, xattribute("LUA_SIGN", XXMLUtility::XconvertTextForXML(driver->signature)));
}

void XDanteLuaDevice::XreMapObjectID(DormekObjectID id)
{
    // The connectivity re-map sets the ID and the definition and rebuilds the points (through
    // XreConstructIOPointsFromDefinition below).
    XDanteDevice::XreMapObjectID(id);
    for (XBaseObject* child : XgetChildren())
    {
        auto* page = dynamic_cast<XControlPanelContainer*>(child);
        if (page == nullptr)
            continue;
        for (XBaseObject* item : page->XgetChildren())
        {
            auto* widget = dynamic_cast<XControlBaseComponent*>(item);
            if (widget == nullptr || widget->parameterList.isEmpty())
                continue;
            // Only the first parameter decides. A control bound to anything else keeps its kind,
            // and controls nested deeper than directly on a page are not reached.
            if (auto* generic = dynamic_cast<XDSPGenericParameterID*>(widget->parameterList.getFirst()))
            {
                widget->controlKind = DORMEK_CONTROL_LUA_DRIVER;
                generic->protocol = id;
            }
        }
    }
}

bool XDanteLuaDevice::XreConstructIOPointsFromDefinition()
{
    const auto* device = xdeviceDefinition();
    // The counts have to be on the card before the base call below rebuilds the points. A card
    // that is not configurable keeps its own counts.
    if (device != nullptr && masterCard != nullptr && masterCard->XisConfigurable())
    {
        masterCard->XsetCustomInputPointsForType(DORMEK_CARD_AUDIO, device->numIn);
        masterCard->XsetCustomOutputPointsForType(DORMEK_CARD_AUDIO, device->numOut);
        masterCard->XsetCustomInputPointsForType(DORMEK_CARD_DANTE, device->numNetIn);
        masterCard->XsetCustomOutputPointsForType(DORMEK_CARD_DANTE, device->numNetOut);
    }
    return XCardConnectivityComponent::XreConstructIOPointsFromDefinition();
}
