#pragma once
// The device proxy of a QVL wall-panel I/O unit (and the Morva amplifier and the other models of
// its model table): a Kaltor DSP device proxy with a fixed default design taken from embedded
// resources, which it loads into a unit that comes online without one; uploads send the netlist
// and the 3rd-party table only; the online action also reads the unit's Bluetooth, USB or amplifier
// state; its own network upgrade and USB recovery. Created by the Kaltor device-proxy manager
// through the object factory (300013). Commands run on pooled proxy threads.

#include <functional>
#include <map>

#include "proxy/XKaltorDSPDeviceProxy.h"
#include "net/XKaltorSystemTargetID.h"

class XKaltorQVLIODeviceProxy : public XKaltorDSPDeviceProxy
{
public:
    explicit XKaltorQVLIODeviceProxy(XDeviceID* id);
    ~XKaltorQVLIODeviceProxy() override;

    using XBaseProxy::XperformRemoteCommand;
    /** 41 Bluetooth, 42 USB, 44 amplifier state; others to the Kaltor DSP proxy. */
    bool XperformRemoteCommand(XProxyCommandType command) override;

    /** The Kaltor DSP binding, then the model's default design and feature flags. */
    void XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition) override;
    /** The online action: configuration, feature state, netlist, default design, values. */
    bool xcheckDSPDeviceOnlineAction(bool force, bool readValues, bool updateCache) override;
    /** Sends netlist and 3rd-party table (the schematic's hash and size only), verifies, caches. */
    bool xloadDeviceNetlistPresetSchematic(XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                           XDSPDormekSchematic* schematic, XDSPDormek3rdPartyControlConfig* config,
                                           const juce::MemoryBlock* panelConfig, const juce::String& deviceName,
                                           const juce::String& backupRequest, bool force) override;
    /** Block or per-parameter read; control-logic parameters are not read apart. */
    bool XupdateAllDSPValueFromNetwork() override;
    /** CPU, main-board and front-panel images staged and read back; run request 1, 2, 4 or 6. */
    bool xloadDeviceFirmware(XDormekFirmware* firmware) override;
    /** Recovery types 10 to 13: the boot ID 0x6117 + type written into the image, "j" announced. */
    bool xloadDeviceUSBFirmware(XDormekFirmware* firmware) override;

    /** The feature state of the unit into its record; "e". One numeric and one text exchange. */
    bool xreadDeviceBluetoothInfo();
    bool xreadDeviceUSBInfo();
    bool xreadDeviceAmpInfo();
    /** Loads the default netlist into the unit (its schematic's hash and size only) and runs it. */
    bool xreloadDefaultNetlistSchematic();

    // ------------------------------------------------------------ read access (tests, screens)
    bool XhasBluetooth() const { return bluetoothFeature.load(); }
    bool XhasUSB() const { return usbFeature.load(); }
    bool XhasAmplifier() const { return amplifierFeature.load(); }
    bool XhasDefaultDesign() const { return defaultDesign.load(); }
    juce::String XgetDefaultNetlistHash() const { return defaultNetlistHash; }
    juce::String XgetDefaultSchematicHash() const { return defaultSchematicHash; }
    unsigned int XgetDefaultNetlistSize() const { return defaultNetlistSize; }
    unsigned int XgetDefaultSchematicSize() const { return defaultSchematicSize; }

    /** One row of the model table. */
    struct XModelRow
    {
        const char* modelName;
        const char* netlistResource;   ///< empty: none
        const char* schematicResource; ///< empty: none
        int feature;                   ///< C_featureNone, C_featureUSB, C_featureBluetooth, C_featureAmplifier
        bool defaultDesign;
    };
    enum Feature
    {
        C_featureNone = 0,
        C_featureUSB = 1,
        C_featureBluetooth = 2,
        C_featureAmplifier = 3
    };
    /** Data: the model table (first matching row counts). */
    static const XModelRow C_modelTable[];
    static const int C_modelTableSize;
    /** The look-up of embedded default-design resources (name, size out) → bytes or null; the
        application's embedded resources. Tests put their own look-up here before they bind. */
    static std::function<const char*(const char*, int&)> C_resourceLookup;

    /** One key of a feature read: its target, and whether its value is text (GetStr) or a number
        (Get). */
    struct XFeatureKey
    {
        DormekSystemTargetID target;
        bool text;
    };
    /** Data: the keys of the three feature reads, numeric keys first, each in request order. */
    static const XFeatureKey C_bluetoothKeys[];
    static const int C_bluetoothKeyCount;
    static const XFeatureKey C_usbKeys[];
    static const int C_usbKeyCount;
    static const XFeatureKey C_amplifierKeys[];
    static const int C_amplifierKeyCount;

    /** Reads one reply of a feature read (text: the GetStr reply, else the Get reply) into values:
        the value text of every key of that kind the reply carries. Never reads past length; a
        reply that does not parse adds nothing. The one reader of those replies: the feature reads,
        the tests and fuzz targets call it. */
    static void XreadFeatureReply(unsigned char* reply, unsigned int length, bool text, const XFeatureKey* keys,
                                  int count, std::map<int, juce::String>& values);

private:
    /** The two exchanges of one feature read: the value text of every key the replies carried
        (segments without data are left out). False, nothing read, after the service's log line. */
    bool xreadFeature(const char* operation, const XFeatureKey* keys, int count,
                      std::map<int, juce::String>& values);

    /** The model's default images and their figures, set by XsetDeviceDefinitionCache (the
        manager's thread) and read by command threads afterwards. */
    XDSPKaltorNetlist::Ptr defaultNetlist;
    XDSPDormekSchematic::Ptr defaultSchematic;
    juce::String defaultNetlistHash;
    juce::String defaultSchematicHash;
    unsigned int defaultNetlistSize = 0;
    unsigned int defaultSchematicSize = 0;
    std::atomic<bool> bluetoothFeature { false };
    std::atomic<bool> usbFeature { false };
    std::atomic<bool> amplifierFeature { false };
    std::atomic<bool> defaultDesign { true };

    JUCE_DECLARE_NON_COPYABLE(XKaltorQVLIODeviceProxy)
};
