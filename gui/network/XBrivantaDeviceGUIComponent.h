#pragma once
// The project cards of the card-based DSP and panel device models: the device card with a pop-up
// that works on the device's DSP design (copy values to a project preset, create a preset, remove
// the device from the current preset, clear its 3rd-party control configuration, import the design
// from a file or from a device found on the network, export it to a file) and on its binding to a
// device of its model found on the network, with the card mismatch warning when that device's
// option cards do not fit the design. The five subclasses are the same card under the class names
// the object factory makes for each model kind. Message thread only.

#include "gui/network/XDeviceGUIComponent.h"
#include "gui/toolkit/XModalDialog.h"

class XPhysicalDevice;

class XBrivantaDeviceGUIComponent : public XDeviceGUIComponent, public XModalDialogResultListener
{
public:
    // Pop-up items of the card.
    static constexpr int C_menuRemoveFromPreset = 50;
    static constexpr int C_menuRemove3rdParty = 51;
    static constexpr int C_menuImportFile = 53;
    static constexpr int C_menuImportDevice = 54;
    static constexpr int C_menuExportFile = 55;
    /** Item of preset slot i is this + i (slots 0 to 199). */
    static constexpr int C_menuFirstPreset = 200;
    static constexpr int C_menuLastPreset = 399;
    static constexpr int C_menuNewPreset = 401;

    // Dialogs the card shows; the result of 1 and 2 comes back to it.
    static constexpr int C_newPresetDialogID = 1;
    static constexpr int C_deviceSelectionDialogID = 2;
    static constexpr int C_cardWarningDialogID = 0;

    /** Preset slots offered for a DSP device type other than 0, and for type 0. */
    static constexpr int C_presetRange = 200;
    static constexpr int C_presetRangeType0 = 70;
    /** The card test compares at most this many slots, as many as a device record holds. */
    static constexpr int C_maxComparedSlots = 24;
    /** A card ID that stands for no card. */
    static constexpr int C_noCardID = 9999999;
    /** The option of a device that the network no longer has, in the device selection. */
    static const juce::String C_unknownDeviceText; // "Unknown device."

    explicit XBrivantaDeviceGUIComponent(XComponent* model) : XDeviceGUIComponent(model) {}
    /** Leaves the dialog result listeners (the base does), so a dialog still open when the card
        goes delivers its result to no one. */
    ~XBrivantaDeviceGUIComponent() override;

    /** The design and mapping items (not in control mode), then the card base's items; true. */
    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    /** The new-preset dialog (1) and the device selection (2); the card leaves the listeners first. */
    void XmodalDialogResultCallback(int dialogID, int result) override;

    /** The design's option cards as the card test compares them: the definition IDs of the cards in
        the first slots (0 for an empty slot) and of the Dante card. */
    struct XDesignCards
    {
        juce::Array<int> slots;
        int dante = 0;
    };
    /** The cards of a card-based model whose definition has option-card slots (at most 24); no
        slots otherwise. */
    static XDesignCards XcollectDesignCards(XBaseDevice& model);
    /** Whether a network device's option cards fit the design: true unless it is a Kaltor device
        whose proxy's definition has option-card slots and one of its cards (slot or Dante) is
        neither absent, the design's, unknown as an I/O card nor affiliated with the design's card. */
    static bool XcardsMatch(XPhysicalDevice& device, const XDesignCards& design);
    /** Whether physical card ID p fits design card ID d by the rule of one slot. */
    static bool XcardFits(int physical, int design);

protected:
    /** The highest preset slot offered, by the model's DSP device type. */
    int xpresetRange() const;
    /** The copy-to-preset, remove-from-preset, 3rd-party and import and export items. */
    void xaddDesignItems(juce::PopupMenu& menu);
    /** The "Map Physical Device ..." sub-menu over the devices of the physical model name. */
    void xaddDeviceMappingItems(juce::PopupMenu& menu);
    /** Maps, unmaps and warns for item 1000001 + i. */
    void xperformDeviceMapping(int index);

private:
    void xshowNewPresetDialog();
    void xshowDeviceSelection();
    void ximportFromFile();
    void xexportToFile();
    /** Reads the design of the chosen network device into a private temporary file and imports it. */
    void ximportFromDevice(int index);

    JUCE_DECLARE_NON_COPYABLE(XBrivantaDeviceGUIComponent)
};

/** The card of a Brivanta DSP processor: a red dot in a white ring in the top-left corner while the
    card's 3rd-party control highlight is on in editing mode. */
class XBrivantaDSPDeviceGUIComponent : public XBrivantaDeviceGUIComponent
{
public:
    explicit XBrivantaDSPDeviceGUIComponent(XComponent* model) : XBrivantaDeviceGUIComponent(model) {}
    void paint(juce::Graphics& g) override;
};

/** The card of a mini panel. */
class XBrivantaMiniDeviceGUIComponent : public XBrivantaDeviceGUIComponent
{
public:
    explicit XBrivantaMiniDeviceGUIComponent(XComponent* model) : XBrivantaDeviceGUIComponent(model) {}
};

/** The card of a touch panel. */
class XBrivantaDadazDeviceGUIComponent : public XBrivantaDeviceGUIComponent
{
public:
    explicit XBrivantaDadazDeviceGUIComponent(XComponent* model) : XBrivantaDeviceGUIComponent(model) {}
};

/** The card of a PC panel: the family card's pop-up as it stands. */
class XBrivantaPCDeviceGUIComponent : public XBrivantaDeviceGUIComponent
{
public:
    explicit XBrivantaPCDeviceGUIComponent(XComponent* model) : XBrivantaDeviceGUIComponent(model) {}
    bool XpreparePopup(juce::PopupMenu* menu) override { return XBrivantaDeviceGUIComponent::XpreparePopup(menu); }
    void XperformPopupAction(int itemID) override { XBrivantaDeviceGUIComponent::XperformPopupAction(itemID); }
};

/** The card of a site master. */
class XBrivantaSMDeviceGUIComponent : public XBrivantaDeviceGUIComponent
{
public:
    explicit XBrivantaSMDeviceGUIComponent(XComponent* model) : XBrivantaDeviceGUIComponent(model) {}
};
