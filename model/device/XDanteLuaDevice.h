#pragma once
// The model of a device that a Lua device driver describes: a Dante device model whose audio and
// network audio point counts come from its definition, which records in the design the driver it
// was made with (maker, description, author, creation date and the driver's SIGN text), and which
// moves the generic controls of its pages along when it is moved to another driver. Message
// thread only.

#include "model/device/XDanteDevice.h"

class XDanteLuaDevice : public XDanteDevice
{
public:
    explicit XDanteLuaDevice(XPhysicalDevice* device);
    ~XDanteLuaDevice() override = default;

    /** The card-based attributes, then the five driver texts (missing: empty). True. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The card-based attributes, then the driver texts of the installed driver: maker, author,
        creation date and description when not empty, and from ID 4500000 the SIGN text. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** Moves the device to another definition ID: the points from the new definition, and the
        generic controls of its pages to that driver (kind 4). */
    void XreMapObjectID(DormekObjectID id) override;
    /** The definition's counts set on a configurable master card (a card refuses what would pass
        256 points per side, with its log line), then the points rebuilt. */
    bool XreConstructIOPointsFromDefinition() override;

    /** First definition ID whose driver's SIGN text is written. */
    static constexpr DormekObjectID C_firstSignedID = 4500000;

    juce::String luaManufacturer;
    juce::String luaDescription;
    juce::String luaAuthor;
    juce::String luaCreationDate;
    juce::String luaSign;

private:
    JUCE_DECLARE_NON_COPYABLE(XDanteLuaDevice)
};
