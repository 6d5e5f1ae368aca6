#include "ids/XDalmiranteDeviceID.h"
#include "core/XXMLUtility.h"

XDalmiranteDeviceID::XDalmiranteDeviceID() = default;
XDalmiranteDeviceID::~XDalmiranteDeviceID() = default;

bool XDalmiranteDeviceID::XloadDeviceIDXMLAttribute(juce::XmlElement* element)
{
    if (!XDeviceID::XloadDeviceIDXMLAttribute(element))
        return false;
    netlistSize = (int32_t) xreadInteger(element, "NETLIST_SIZE");
    netlistHash = element->getStringAttribute("NETLIST_HASH");
    schematicSize = (int32_t) xreadInteger(element, "SCHEMATIC_SIZE");
    schematicHash = element->getStringAttribute("SCHEMATIC_HASH");
    presetsSize = (int32_t) xreadInteger(element, "PRESETS_SIZE");
    presetsHash = element->getStringAttribute("PRESETS_HASH");
    xreadDanteAttributes(element, dante[0], 1, true);
    xreadDanteAttributes(element, dante[1], 2, true);
    return true;
}

bool XDalmiranteDeviceID::XupdateDeviceIDXML(juce::FileOutputStream* stream)
{
    return xupdateElement(stream, "DEVICE_DALMIRANTE");
}

bool XDalmiranteDeviceID::XupdateDeviceIDXMLAttribute(juce::FileOutputStream* stream)
{
    if (!XDeviceID::XupdateDeviceIDXMLAttribute(stream))
        return false;
    auto text = [](const juce::String& value) { return XXMLUtility::XconvertTextForXML(value); };
    return xappendDanteAttributes(stream, dante[0], 1, true) && xappendDanteAttributes(stream, dante[1], 2, true)
           && xappendAttribute(stream, "NETLIST_SIZE", juce::String(netlistSize))
           && xappendAttribute(stream, "NETLIST_HASH", text(netlistHash))
           && xappendAttribute(stream, "SCHEMATIC_SIZE", juce::String(schematicSize))
           && xappendAttribute(stream, "SCHEMATIC_HASH", text(schematicHash))
           && xappendAttribute(stream, "PRESETS_SIZE", juce::String(presetsSize))
           && xappendAttribute(stream, "PRESETS_HASH", text(presetsHash));
}

bool XDalmiranteDeviceID::XisTheSameID(const XDeviceID* other) const
{
    const auto* d = dynamic_cast<const XDalmiranteDeviceID*>(other);
    return d != nullptr && XDeviceID::XisTheSameID(other) && dante[0].XisSame(d->dante[0], true)
           && dante[1].XisSame(d->dante[1], true);
}

void XDalmiranteDeviceID::XcopyFromIDObject(const XDeviceID* other, bool identityOnly)
{
    if (other == nullptr)
        return;
    XDeviceID::XcopyFromIDObject(other, identityOnly);
    const auto* d = dynamic_cast<const XDalmiranteDeviceID*>(other);
    if (d == nullptr || d == this)
        return;
    dante[0] = d->dante[0];
    dante[1] = d->dante[1];
    if (!identityOnly)
    {
        netlistSize = d->netlistSize;
        netlistHash = d->netlistHash;
        schematicSize = d->schematicSize;
        schematicHash = d->schematicHash;
        presetsSize = d->presetsSize;
        presetsHash = d->presetsHash;
    }
}
