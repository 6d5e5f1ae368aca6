#pragma once
// The Brivanta DSP tile, with its "Open Device Configuration" button (enabled only for a ready,
// compatible device the user is logged in to), mute and unmute, and the export of the design the
// device runs to a file; and the mini, touch, PC and site-master tiles, which are the Brivanta-family
// tile under their own class, so each kind of device has its tile. Message thread only.

#include "gui/network/XNVBrivantaDeviceGUIComponent.h"

class XNVBrivantaDSPDeviceGUIComponent : public XNVBrivantaDeviceGUIComponent
{
public:
    /** The family tile, then the configuration button, disabled until the device's state allows. */
    explicit XNVBrivantaDSPDeviceGUIComponent(XComponent* model);
    ~XNVBrivantaDSPDeviceGUIComponent() override;

    void XsetSelectState(bool selected) override;
    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    void resized() override;
    void XdeviceOnlineStatusChangedHandler(XComponent* device, bool online) override;
    void XdeviceReadyStatusChangedHandler(XComponent* device, DormekDeviceReadyStatus status) override;
    /** The configuration button asks the network-view listeners to open the device. */
    void buttonClicked(juce::Button* button) override;
    /** The family tooltip, then the configuration button by the first rule that holds. */
    void xupdateUIButtonState() override;

    juce::TextButton& XgetConfigurationButton() { return configurationButton; }

private:
    /** The chooser, then the device's design with current values and presets into the file. */
    void xexportDesign();

    XNVTileButton configurationButton;

    JUCE_DECLARE_NON_COPYABLE(XNVBrivantaDSPDeviceGUIComponent)
};

#define DZ_BRIVANTA_TILE(Class)                                                                  \
    class Class : public XNVBrivantaDeviceGUIComponent                                           \
    {                                                                                            \
    public:                                                                                      \
        explicit Class(XComponent* model) : XNVBrivantaDeviceGUIComponent(model) {}              \
        void paint(juce::Graphics& g) override { XNVBrivantaDeviceGUIComponent::paint(g); }      \
        void resized() override { XNVBrivantaDeviceGUIComponent::resized(); }                    \
    };

DZ_BRIVANTA_TILE(XNVBrivantaMiniDeviceGUIComponent)
DZ_BRIVANTA_TILE(XNVBrivantaDadazDeviceGUIComponent)
DZ_BRIVANTA_TILE(XNVBrivantaPCDeviceGUIComponent)
DZ_BRIVANTA_TILE(XNVBrivantaSMDeviceGUIComponent)
#undef DZ_BRIVANTA_TILE
