#pragma once
// The project cards of the Kaltor family's panel-type device models. The control card maps the
// touch-panel design onto a matching device found on the network, associates it with the project's
// Kaltor DSP devices and exports it as a universal control panel file. The wall-controller card maps
// its model, adds the logo image to the property sheet, turns a chosen image file into the
// 112 x 112 one-bit logo bitmap the model keeps, and paints that bitmap. Both keep the card base's
// body, mapping lines and items, and put their own in front. Message thread only.

#include "gui/network/XDeviceGUIComponent.h"

class XKaltorControlDeviceGUIComponent : public XDeviceGUIComponent
{
public:
    /** Pop-up item of the universal control panel export. */
    static constexpr int C_menuExport = 61;
    static const juce::String C_exportText; // "Export Universal Control Panel"

    explicit XKaltorControlDeviceGUIComponent(XComponent* model) : XDeviceGUIComponent(model) {}
    ~XKaltorControlDeviceGUIComponent() override = default;

    /** The mapping and association menus, the export (super user only), then the base items. */
    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;

private:
    /** The association candidates from the model's project; whether there is any. */
    bool xcollectAssociationCandidates();
    /** Asks for the file and exports the design into it. */
    void xexportDesign();
};

class XPlavoDeviceGUIComponent : public XDeviceGUIComponent
{
public:
    /** The logo property, "Image File Name". */
    static constexpr DormekPropertyID C_logoProperty = 208;
    /** Side of the logo in pixels, and the largest image file read for it. */
    static constexpr int C_logoSide = 112;
    static constexpr juce::int64 C_maxLogoFileSize = 2097152;
    /** Name the embedded default logo is stored under. */
    static const juce::String C_defaultLogoName; // "defaultLogo.png"
    /** The start of the warning for a picture file of a format the card does not read. */
    static const juce::String C_unsupportedFormatMessage;

    explicit XPlavoDeviceGUIComponent(XComponent* model) : XDeviceGUIComponent(model) {}
    ~XPlavoDeviceGUIComponent() override = default;

    /** The model's rows, then the logo image name. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool editing, bool editable) override;
    /** The model's edits, then the logo image name: a new file becomes the bitmap; an empty name
        restores the embedded default logo. Errors are shown in a warning box, the model kept. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    /** The card, then the logo bitmap of the model (1568 bytes; any other size draws none). */
    void paint(juce::Graphics& g) override;

private:
    /** Reads the image file of that name into the bitmap; the error text, empty on success. */
    static juce::String xreadLogoFile(const juce::String& name, juce::MemoryBlock& bitmap);
};
