#pragma once
// The network-view tile of a Brivanta-family device, and the base of the Kaltor-family tiles: the
// pop-up of device actions (log in and out, device set-up, mute, front-panel flashing, clearing
// user data, clock synchronisation, firmware upgrade and recovery, re-synchronisation, wide-area
// reconnection, reboot) as the device-model definition allows them, the firmware upgrade through a
// file chooser, the lock mark and the firmware-update cover, the clock and firmware icons of the
// local status flags, and the log-in tooltip. Device actions are queued as proxy commands on pooled
// threads; the tile never waits for them. Message thread only.

#include "gui/network/XNVDeviceGUIComponent.h"
#include "gui/network/XNVDeviceTileActions.h"
#include "gui/toolkit/XModalDialog.h"

class XBrivantaPhysicalDevice;
class XBrivantaDeviceProxy;
class XKaltorDeviceDefinition;

class XNVBrivantaDeviceGUIComponent : public XNVDeviceGUIComponent, public XModalDialogResultListener
{
public:
    /** The dialog ID of the firmware-version choice. */
    static constexpr int C_firmwareDialogID = 3;

    explicit XNVBrivantaDeviceGUIComponent(XComponent* model);
    ~XNVBrivantaDeviceGUIComponent() override;

    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    /** The firmware-upgrading flag from the proxy, the base tile's read, then the tooltip. */
    void XobtainDataFromModel() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    /** The base tile's handling, then the clock and firmware icons of the stored word. */
    void xupdateDeviceLocalStatusFlag(unsigned int word) override;

    /** Dialog 3 with a result other than 1 (cancelled) goes on with the firmware file. */
    void XmodalDialogResultCallback(int dialogID, int result) override;
    /** The tile's tooltip: whether the user is logged in to a password-protected device. */
    virtual void xupdateUIButtonState();

    bool XisFirmwareUpgrading() const { return firmwareUpgrading; }

protected:
    /** The definition of the device's model, or null. */
    XKaltorDeviceDefinition* xdefinition() const;
    /** The device name in the proxy's record, empty without a proxy. */
    juce::String xdeviceName() const;
    /** Proxy command number queued on a pooled thread (argument when not void); false without a
        proxy. */
    bool xqueueCommand(int command, const juce::var& argument = juce::var());

    /** Asks "Will mute device: ..." (or unmute) and on "Ok" queues command 3 with mute; nothing
        without a proxy. */
    void xmuteAfterConfirmation(bool mute);
    /** Opens the set-up dialog that suits the device: Dante, device with Dante, forced Dante or the
        plain device set-up. */
    void xopenSetupDialog();
    /** Asks for the password, logs in with it upper-cased, forgets it. */
    void xlogin();
    void xlogout();
    /** The file chooser, then the physical device's upgrade with upgrade type 1. */
    void xchooseFirmwareFile();

    bool firmwareUpgrading = false;

private:
    JUCE_DECLARE_NON_COPYABLE(XNVBrivantaDeviceGUIComponent)
};
