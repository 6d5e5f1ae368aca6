#pragma once
// The record of one device of the Dalmirante family: the common identity, its two Dante interfaces
// and the sizes and hashes of the netlist, schematic and presets images it holds.

#include "ids/XDeviceID.h"

class XDalmiranteDeviceID : public XDeviceID
{
public:
    XDalmiranteDeviceID();
    ~XDalmiranteDeviceID() override;

    bool XloadDeviceIDXMLAttribute(juce::XmlElement* element) override;
    bool XupdateDeviceIDXML(juce::FileOutputStream* stream) override;
    bool XupdateDeviceIDXMLAttribute(juce::FileOutputStream* stream) override;
    bool XisTheSameID(const XDeviceID* other) const override;
    void XcopyFromIDObject(const XDeviceID* other, bool identityOnly) override;

    int32_t netlistSize = 0;
    juce::String netlistHash;
    int32_t schematicSize = 0;
    juce::String schematicHash;
    int32_t presetsSize = 0;
    juce::String presetsHash;
    XDanteNetworkInterface dante[2];
};
