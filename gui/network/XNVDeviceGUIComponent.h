#pragma once
// The network-view tile of one device found on the network: picture, addresses, model, maker and
// firmware version, the ON/OFF badge, the status indicators that follow the device's status flag
// word, local status flag word and ready status, the Identify button of devices that can flash
// their front panel, and a pop-up whose base item removes an offline device from the designer.
// Made by the object factory on its physical device (the model for the tile's whole life), placed
// and sized by the view that owns it, which hears the tile's requests as its network-view
// listener. The base of every family tile. Message thread only: the physical device calls its
// status listeners from its action messages.

#include "gui/network/XNVDeviceGUIComponentListener.h"
#include "gui/view/XGUIConnectivityComponent.h"
#include "model/device/XPhysicalDeviceStatusListener.h"

class XPhysicalDevice;
class XDeviceProxy;
class XBrivantaPhysicalDevice;
class XBrivantaDeviceProxy;

/** A button of a network-view tile. The tile's indicators lie over its buttons but let the mouse
    through to them, so a press anywhere on a button is the button's; the pointer over an indicator
    still shows the indicator's tooltip, elsewhere the button's own. Message thread only. */
class XNVTileButton : public juce::TextButton
{
public:
    juce::String getTooltip() override;
};

class XNVDeviceGUIComponent : public XGUINamedComponent,
                              public XPhysicalDeviceStatusListener,
                              public juce::Button::Listener
{
public:
    /** The tile's indicators, in the order they are kept. */
    enum XIndicator
    {
        C_busyIcon = 0,
        C_muteIcon,
        C_clockOKIcon,
        C_clockErrorIcon,
        C_firmwareWarningIcon,
        C_upgradeFailedIcon,
        C_firmwareErrorIcon,
        C_ampFaultIcon,
        C_ampShutdownIcon,
        C_heatInfoIcon,
        C_heatWarningIcon,
        C_heatErrorIcon,
        C_readyStatusLabel,
        C_samplingRateErrorLabel,
        C_configLoadLabel,
        C_flashingOverlay,
        C_recoveryOverlay,
        C_progressBar,
        C_indicatorCount
    };

    /** Pop-up items of the base tile and of the family tiles' set-up. */
    static constexpr int C_setupItem = 3;
    static constexpr int C_removeItem = 15;

    /** Builds the view on the model; with a physical device joins its status listeners and loads
        the picture its model names (none when the resources do not hold it). */
    explicit XNVDeviceGUIComponent(XComponent* model);
    /** Leaves the device's status listeners. */
    ~XNVDeviceGUIComponent() override;

    /** The sizable initialisation; the tile takes neither position nor size from its model, and
        both last flag words get every bit set, so the first model read shows every indicator. */
    void XobjectInitialize() override;
    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    /** Both flag words (each when it differs from the last), the Identify button, the colours. */
    void XobtainDataFromModel() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    /** Item 3 (set-up of the family tiles), then the double click to the view listeners. */
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    /** The tooltip of the indicator under the pointer, else the tile's own. */
    juce::String getTooltip() override;

    void XdeviceOnlineStatusChangedHandler(XComponent* device, bool online) override;
    void XdeviceReadyStatusChangedHandler(XComponent* device, DormekDeviceReadyStatus status) override;
    void XdeviceStatusFlagChangedHandler(XComponent* device) override;
    void XdeviceLocalStatusFlagChangedHandler(XComponent* device) override;
    void XdeviceNetworkTestResultChangedHandler(XComponent* device) override;
    /** The Identify button asks the network-view listeners to identify the device. */
    void buttonClicked(juce::Button* button) override;

    /** Stores a changed status flag word and brings the indicators it drives up to date. */
    virtual void xupdateDeviceStatusFlag(unsigned int word);
    /** Stores a changed local status flag word: the progress bar and the configuration-load label. */
    virtual void xupdateDeviceLocalStatusFlag(unsigned int word);

    /** The owner's requests hear the tile through these (not owned; the owner removes itself
        before it goes). */
    void XaddNetworkViewListener(XNVDeviceGUIComponentListener* listener) { nvListeners.addIfNotAlreadyThere(listener); }
    void XremoveNetworkViewListener(XNVDeviceGUIComponentListener* listener) { nvListeners.removeAllInstancesOf(listener); }

    /** The indicator when it has been created, else null. */
    juce::Component* XgetIndicator(XIndicator which) const { return indicators[which].get(); }
    /** True while the indicator is one of the tile's visible children. */
    bool XisIndicatorShown(XIndicator which) const;
    /** The tooltip of the topmost shown indicator that has one at the point (in the tile's
        coordinates); empty when there is none. The indicators take no mouse themselves: the tile
        and its buttons answer their tooltips through this. */
    juce::String XgetIndicatorTooltipAt(juce::Point<int> point) const;
    juce::TextButton& XgetIdentifyButton() { return identifyButton; }
    unsigned int XgetLastStatusFlag() const { return lastStatusFlag; }
    unsigned int XgetLastLocalStatusFlag() const { return lastLocalStatusFlag; }

    /** Whether one of the computer's addresses lies in the subnet of the device's address and mask
        (for each byte, mask AND (address XOR device) is 0). Texts that are no address are skipped. */
    static bool XisInDeviceSubnet(const juce::StringArray& computerAddresses, const unsigned char* deviceAddress,
                                  const unsigned char* deviceMask);

    /** The tile colour (opaque 0x57578E). */
    juce::Colour tileColour;

protected:
    /** The model as a physical device, or null. */
    XPhysicalDevice* xphysicalDevice() const;
    /** Its proxy, or null. */
    XDeviceProxy* xproxy() const;
    /** The model as a device of the Brivanta and Kaltor families, or null. */
    XBrivantaPhysicalDevice* xbrivantaDevice() const;
    /** Its proxy when it is a family proxy, else null. */
    XBrivantaDeviceProxy* xfamilyProxy() const;
    /** The proxy's online flag; no proxy counts as offline. */
    bool xisOnline() const;
    /** Calls call on every network-view listener, last registered first; one removed meanwhile is
        skipped. */
    void xnotifyNetworkView(const std::function<void(XNVDeviceGUIComponentListener&)>& call);
    /** Adds the indicator as a visible child (or makes it visible again) or removes it. */
    void xshowIndicator(XIndicator which, bool show);
    /** The icon indicator, created on first need with the image (and the tooltip when given). */
    juce::ImageComponent& xicon(XIndicator which, const juce::Image& picture, const juce::String& tooltip = {});
    /** Shows or hides the Identify button (see the rule in the source). */
    void xupdateIdentifyButton();

    juce::Array<XNVDeviceGUIComponentListener*> nvListeners;
    unsigned int lastStatusFlag = 0xFFFFFFFFu;
    unsigned int lastLocalStatusFlag = 0xFFFFFFFFu;
    XNVTileButton identifyButton;
    juce::Image devicePicture;
    int devicePictureWidth = 0;
    int devicePictureHeight = 0;
    /** The value the progress bar shows, taken from the identity at each local status report. */
    double progressValue = 0.0;

private:
    juce::Label& xlabel(XIndicator which);
    juce::Label& xoverlay(XIndicator which, const juce::String& text);
    void xupdateProgress();

    std::unique_ptr<juce::Component> indicators[C_indicatorCount];

    JUCE_DECLARE_NON_COPYABLE(XNVDeviceGUIComponent)
};
