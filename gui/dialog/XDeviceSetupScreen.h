#pragma once
// The base of every screen of the device setup dialogs: a component that shows one device found on
// the network while its tab is current, and hears of every change of that device's status while it
// is bound to it. Built and owned by the dialog that hosts it; message thread only (the device's
// change broadcasts and status notifications arrive there), so nothing is locked.

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/device/XPhysicalDeviceStatusListener.h"

class XPhysicalDevice;
class XBrivantaDeviceProxy;

class XDeviceSetupScreen : public XPhysicalDeviceStatusListener,
                           public juce::Component,
                           public juce::ChangeListener,
                           public juce::Button::Listener
{
public:
    XDeviceSetupScreen() = default;
    /** Leaves the bound device as XdeActivateScreen does. */
    ~XDeviceSetupScreen() override;

    // Status notifications: these repaint the whole screen, whichever device sends them.
    void XdeviceOnlineStatusChangedHandler(XComponent*, bool) override;
    void XdeviceStatusFlagChangedHandler(XComponent*) override;
    void XdeviceLocalStatusFlagChangedHandler(XComponent*) override;
    void XdeviceNetworkTestResultChangedHandler(XComponent*) override;
    /** The bound device goes: the screen unbinds itself (through the virtual XdeActivateScreen). */
    void XdeviceDestroyedHandler(XComponent* component) override;

    /** Binds the screen to device, leaving a device bound before; twice with the same device
        behaves as once. */
    virtual void XactivateScreen(XPhysicalDevice* device);
    /** Unbinds the screen; nothing when no device is bound. */
    virtual void XdeActivateScreen();

    void changeListenerCallback(juce::ChangeBroadcaster*) override {}
    void buttonClicked(juce::Button*) override {}

    XPhysicalDevice* XgetBoundDevice() const { return boundDevice; }

    // ------------------------------------------------------------ helpers of the derived screens
    /** The device's proxy's online flag, or the device's own copy without a proxy. */
    static bool XisDeviceOnline(XPhysicalDevice* device);
    /** The device's proxy when it is a family proxy, else null. */
    static XBrivantaDeviceProxy* XbrivantaProxyOf(XPhysicalDevice* device);
    /** Enables or disables a text editor with the field colour to match. */
    static void XsetFieldEnabled(juce::TextEditor& editor, bool enabled);
    /** A question under the title "Please Select" with the buttons "Ok" and "Cancel", through the
        message-box presenter; true for "Ok". */
    static bool XaskOkCancel(const juce::String& message);
    /** Whether the user may change the device: its proxy is a family proxy whose password check
        passes (no password, or the one logged in with). */
    static bool XisLoggedIn(XPhysicalDevice* device);
    /** A switch's text: prefix followed by "Enabled" or "Disabled". */
    static juce::String XswitchText(const juce::String& prefix, bool on);
    /** The name rule of the QVL units' Bluetooth and USB names: 0 when name passes, else the
        message entry that refuses it (490 empty; 491 over C_nameMaxCharacters characters, counted
        as code points). */
    static int XcheckUnitName(const juce::String& name);
    /** The warning box of a refused entry (title "Warning Detected.", "Ok" and "Cancel"); does not
        wait, and its answer is not used. */
    static void XshowEntryWarning(const juce::String& message);

    static constexpr int C_nameMaxCharacters = 32;

protected:
    /** The device the screen shows; null when unbound. Not owned: the device tells the screen
        before it goes (XdeviceDestroyedHandler). */
    XPhysicalDevice* boundDevice = nullptr;

private:
    void xleaveBoundDevice();

    JUCE_DECLARE_NON_COPYABLE(XDeviceSetupScreen)
};
