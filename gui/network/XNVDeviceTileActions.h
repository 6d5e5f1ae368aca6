#pragma once
// The steps that several network-view tiles share: the "Please Select" question, a file chosen in
// the last-used folder, a firmware upgrade with its result boxes, the export of a device design,
// and the rules of the "Open Device Configuration" buttons. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

#include "gui/toolkit/XFileChooser.h"
#include "ids/XDormekFirmware.h"
#include "ids/XKaltorFirmware.h"

class XBrivantaPhysicalDevice;
class XKaltorPhysicalDevice;
class XDeviceProxy;

/** The pop-up items of the family tiles, one number per action in every tile. */
enum XNVFamilyItem
{
    C_loginItem = 1,
    C_logoutItem = 2,
    C_firmwareItem = 4,
    C_ioCardAllItem = 5,
    C_ioCardSingleItem = 6,
    C_frontPanelBIOSItem = 7,
    C_muteItem = 8,
    C_unmuteItem = 9,
    C_flashItem = 10,
    C_stopFlashItem = 11,
    C_exportItem = 12,
    C_clearDataItem = 13,
    C_rebootItem = 14,
    C_usbRecoveryItem = 16,
    C_clockItem = 17,
    C_networkRecoveryItem = 18,
    C_resynchroniseItem = 21,
    C_reconnectItem = 22
};

class XNVDeviceTileActions
{
public:
    XNVDeviceTileActions() = delete;

    /** A question box titled "Please Select" with "Ok" and "Cancel"; true for "Ok". */
    static bool Xconfirm(const juce::String& message);

    /** The device's name in its proxy's record; empty without a proxy. */
    static juce::String XdeviceName(XDeviceProxy* proxy);
    /** Proxy command queued on a pooled thread (with the argument unless it is void); false
        without a proxy. */
    static bool Xqueue(XDeviceProxy* proxy, int command, const juce::var& argument = juce::var());
    /** Asks "Will mute device: NAME" (or unmute) and on "Ok" queues command 3. */
    static void XmuteAfterConfirmation(XDeviceProxy* proxy, bool mute);
    /** Asks before clearing all user data of the device (command 16) or rebooting it (command 0);
        true when the user confirmed. */
    static bool XconfirmClearData(XDeviceProxy* proxy);
    static bool XconfirmReboot(XDeviceProxy* proxy);
    /** Asks for the password in a masked box and logs in with it in capitals, as the protocol takes
        it; a refused password is reported. The typed text is not kept. */
    static void XloginWithPassword(XBrivantaPhysicalDevice& device);
    /** Asks, then logs in with an empty password, which forgets the one entered here. */
    static void XlogoutAfterConfirmation(XBrivantaPhysicalDevice& device);
    /** The firmware question, then the single option "Select from file system ..." handed to the
        option-selection dialog (not shown): true when the user went on. */
    static bool XconfirmFirmwareUpgrade();
    /** Hands the option list to the option-selection dialog without showing it. */
    static void XofferFirmwareVersions(const juce::StringArray& options);

    /** The items that lead a family pop-up: with a password "Login to Device" (1) and "Logout from
        Device" (2) as the log-in state allows, "Device Setup..." (3), and, when the definition has
        them, "Mute Device" (8) / "UnMute Device" (9) and "Flash Front Panel" (10) / "Stop Front
        Panel Flashing" (11) as the status word allows; each group ends with a separator. The
        family proxy and the definition may be null. */
    static void XaddLeadingFamilyItems(juce::PopupMenu& menu, XDeviceProxy* proxy);
    /** The items that close a family pop-up: for a wide-area device "Re-connect to Wan device"
        (22), enabled while offline, and with REMOTE_RST "Reboot Device" (14), enabled while online;
        each followed by a separator. */
    static void XaddClosingFamilyItems(juce::PopupMenu& menu, XDeviceProxy* proxy);

    /** Asks for a file in the settings' last-used folder; once one is chosen that file's folder
        becomes the last-used folder and, while the tile still exists, use gets the file. A
        cancelled choice ends quietly. */
    static void XchooseFile(XFileChooser::XMode mode, const juce::String& title, const juce::String& pattern,
                            juce::Component* tile, std::function<void(const juce::File&)> use);

    /** Hands an existing file (not a folder) to the device's upgrade; a refusal shows the device's
        error text in the warning box, a queued Android package the touch-panel instruction. A
        missing file or a folder ends quietly. */
    static void XupgradeFirmware(XBrivantaPhysicalDevice& device, DormekFirmwareType type,
                                 DormekKaltorFWUpgradeType upgrade, const juce::File& file);

    /** The network recovery of a Kaltor-family device: the warning question, then a "*.xfw" file
        handed to the device's recovery with the firmware type; its refusal shows in a warning box.
        A missing file or a folder ends quietly. getDevice gives the tile's device when the file
        comes (null: nothing). */
    static void XrecoverFromFile(juce::Component* tile, DormekFirmwareType type,
                                 std::function<XKaltorPhysicalDevice*()> getDevice);

    /** The design export: a save chooser for the pattern ("*.sxml" unless given), then save writes
        the file as chosen; the outcome is shown in an information or a warning box. */
    static void XexportDesign(juce::Component* tile, std::function<bool(const juce::File&)> save,
                              const juce::String& pattern = "*.sxml");

    /** The tooltip entry of a configuration button, first rule that holds: 0 offline (or no proxy),
        1 not ready; with familyRules also 2 firmware not supported (or no family proxy) and 3 not
        logged in; else 4, the only entry for which the button is enabled. */
    static int XconfigurationButtonEntry(XDeviceProxy* proxy, bool familyRules);
};
