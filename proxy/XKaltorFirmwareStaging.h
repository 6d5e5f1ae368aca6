#pragma once
// The firmware steps the Kaltor DSP, QVL I/O and Bryna proxies share: the checks of a package
// before anything is staged, staging images as device files with their byte-for-byte read-back,
// the QVL-line network upgrade, and the USB recovery announcement. Static; each runs on the
// pooled proxy thread of the proxy's firmware command.

#include <vector>

#include <juce_core/juce_core.h>

class XDeviceID;
class XDormekFirmware;
class XKaltorDeviceProxy;

class XKaltorFirmwareStaging
{
public:
    /** One image to stage: the device path, its bytes, the log text of a differing byte. */
    struct XImage
    {
        juce::String path;
        const juce::MemoryBlock* bytes;
        juce::String mismatchText;
        juce::HeapBlock<unsigned char> readBack;
    };

    /** Uploads and reads back every image in order, then compares them in order; false after the
        log line (prefix + "error loading device firmware!" or the image's mismatch text with the
        position and both bytes). */
    static bool XstageAndCompare(XDeviceID* device, std::vector<XImage>& images, const juce::String& prefix);

    /** The integrity fields of a Kaltor package (the CPU image's CRC-32 and length, a plain zip's
        entry CRC-32s) and its boot ID against the device's; false after a log line with prefix. */
    static bool XcheckKaltorPackage(XDormekFirmware* firmware, unsigned short bootID, const juce::String& prefix);

    /** How a QVL-line unit takes a network upgrade. */
    struct XNetworkUpgrade
    {
        juce::String prefix;          ///< "XKaltorQVLIODeviceProxy::xloadDeviceFirmware: " or the Bryna's
        bool frontPanel = false;      ///< the unit has a front-panel image (QVL I/O)
        bool mainBoardWhenDiffers = false; ///< stage the main board whenever the versions differ (Bryna)
    };
    /** Stages the CPU image and, when needed, the main-board and front-panel images, reads them
        back and sends the run request (1, 2, 4 or 6). The package is a Kaltor package of type 4. */
    static bool XloadQVLNetworkFirmware(XKaltorDeviceProxy& proxy, XDormekFirmware* firmware, unsigned short bootID,
                                        const XNetworkUpgrade& how);

    /** The USB recovery of a QVL-line unit: a recovery image with a serial port, the proxy's
        loading flag taken (a second recovery is turned away before the image is touched), the boot
        ID written at 0x42000, then the record's upgrading flag and "j". bootID 0 takes 0x6117 plus
        the recovery type, which must be 10 to 13. */
    static bool XprepareUSBRecovery(XKaltorDeviceProxy& proxy, XDormekFirmware* firmware, const juce::String& prefix,
                                    unsigned short bootID);
};
