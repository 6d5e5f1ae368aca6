#pragma once
// The device proxy of a Brivanta DSP processor: the local copies of what the device holds
// (netlist, schematic, presets, 3rd-party control configuration, each with its cache file), the
// online synchronisation that reads back what differs, the reading of all current values into the
// value proxies (full block or partial multi-reads), the periodic re-read on the network tick,
// preset recall and the design upload. Created by the Brivanta device-proxy manager; commands run
// on pooled "Proxy_Processor" threads, several at once for one proxy; the tick runs on the message
// thread and only queues command 15.

#include <atomic>
#include <functional>
#include <vector>

#include "proxy/XBrivantaDeviceProxy.h"
#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekPreset.h"
#include "ids/XDSPDormekSchematic.h"

class XDSPProxy;
class XDSPProxyManager;

class XBrivantaDSPDeviceProxy : public XBrivantaDeviceProxy
{
public:
    /** The images empty, no value proxies held, the sync phase drawn from DSP_PERIODIC_READ. */
    explicit XBrivantaDSPDeviceProxy(XDeviceID* id);
    /** Lets go of every held value proxy (cleanup asked for those nobody else holds) while their
        manager lives. */
    ~XBrivantaDSPDeviceProxy() override;

    using XBrivantaDeviceProxy::XperformRemoteCommand;
    /** 6 online, 7 offline, 8 netlist renewed, 15 read all values. */
    bool XperformRemoteCommand(XProxyCommandType command) override;
    /** 21 preset recall. */
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2) override;
    /** 13 and 14: design upload of what differs, and forced. */
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                               const juce::var& a3, const juce::var& a4, const juce::var& a5) override;

    /** The base tick, then the periodic read. Message thread. */
    void XtimerCallback() override;
    /** The base's, then the images prepared for the device and checked against their caches. */
    void XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition) override;

    /** Reads all current values into the value proxies; true at once when a read already runs. */
    bool XupdateAllDSPValueFromNetwork();
    /** The full online read; true at once when another online action runs. */
    bool xcheckDSPDeviceOnlineAction(bool forceRead, bool readValues, bool updateCache);
    /** The partial online read: the value read under the online-action flag. */
    bool xcheckDSPDeviceOnlineParticalReadAction();
    /** The design upload (commands 13 and 14). */
    bool xloadDeviceNetlistPresetSchematic(XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                           XDSPDormekSchematic* schematic, XDSPDormek3rdPartyControlConfig* config,
                                           const juce::String& deviceName, bool force);

    // ------------------------------------------------------------------ copies for screens and tests
    juce::String XgetNetlistHash() const;
    juce::String XgetSchematicHash() const;
    juce::String XgetPresetHash(unsigned short slot) const;
    bool XhasPreset(unsigned short slot) const;
    int XgetHeldValueProxyCount() const;
    /** Runs read on the netlist, preset and schematic images under the image lock (a command
        thread replacing an image waits meanwhile). */
    void XreadImages(const std::function<void(XDSPBrivantaNetlist&, XDSPBrivantaPreset&, XDSPDormekSchematic&)>& read);

    /** 0 full read, 1 partial read; set once at start-up from FULL_PARAM_READ (0 when on). */
    static int C_proxyBehaviour;
    /** Presets 0 to 69 of the device. */
    static constexpr unsigned short C_presetCount = 70;
    /** The current-value block: preset number 70, 20992 bytes, value i at 4608 + 4 i. */
    static constexpr unsigned short C_currentValuePreset = 70;
    static constexpr juce::uint32 C_valueBlockSize = 20992;
    static constexpr juce::uint32 C_valueOffset = 4608;
    static constexpr unsigned int C_maxValues = 4094;
    /** Parameters per partial-read message. */
    static constexpr int C_partialReadBatch = 70;
    /** The one reader of a current-value block (the full read's, the tests' and the fuzz
        entry's): the value of each parameter of the netlist, in its order, at C_valueOffset + 4 i
        (at most C_maxValues). False, with a log line and no values, for a netlist without cores or
        modules, a block whose first byte is not 0 (no current values), or one that ends before a
        parameter's value. */
    static bool XreadCurrentValueBlock(XDSPBrivantaNetlist& netlist, const unsigned char* block, size_t length,
                                       std::vector<std::pair<XDSPDormekParameterID, int>>& values);
    /** The size a device's netlist information carries after an upload. */
    static constexpr int C_netlistSize = 4096;
    /** The largest schematic a device may report: what 65535 segments of 512 bytes carry. */
    static constexpr juce::uint32 C_maxSchematicSize = 65535u * 512u;
    static constexpr int C_onlineTries = 3;
    static constexpr int C_onlineRetryPauseMilliseconds = 5000;

    /** Pause after each failed online try; tests shorten it. */
    std::atomic<int> onlineRetryPauseMilliseconds { C_onlineRetryPauseMilliseconds };
    /** Network ticks of the periodic synchronisation (negative: waiting to start). */
    std::atomic<int> syncPhase { 0 };

private:
    /** The online read; a busy flag gives true at once, or (waitWhenBusy, for verification) waits
        for the running action to end and then reads. */
    bool xonlineAction(bool forceRead, bool readValues, bool updateCache, bool waitWhenBusy);
    bool xreadAllValuesFull(XDeviceID* device);
    bool xreadAllValuesPartial(XDeviceID* device);
    /** Takes the values of a current-value block into the value proxies (full read). */
    bool xapplyDeviceCurrentValueToDSPProxy(const unsigned char* block, size_t length);
    /** One value: the proxy held (created and kept on first sight), updated, online, has-value. */
    void xapplyValue(long long deviceKey, XDSPDormekParameterID& parameter, int value);
    /** The upload's read-back and verification against the inputs; false after its log line. */
    bool xverifyUpload(bool designNeeded, XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                       XDSPDormekSchematic* schematic, XDSPDormek3rdPartyControlConfig* config, bool withConfig);
    /** Sleeps in short steps; false when the thread is asked to stop. */
    static bool xpause(int milliseconds);
    /** |first nextInt()| of a generator seeded with the time in milliseconds. */
    static juce::int64 xrandom();

    /** Guards heldValueProxies and heldManager (recursive). */
    juce::CriticalSection proxyListLock;
    /** Guards the four images. Never held during a transfer: reads go to local blocks first. */
    mutable juce::CriticalSection imageLock;
    XDSPBrivantaNetlist::Ptr netlistImage;
    XDSPDormekSchematic::Ptr schematicImage;
    XDSPDormek3rdPartyControlConfig::Ptr thirdPartyImage;
    XDSPBrivantaPreset::Ptr presetImage;
    /** Set while a value read runs (one atomic test-and-set). */
    std::atomic<bool> valueReadBusy { false };
    /** Value proxies on which this proxy holds one use; owned by the value-proxy manager. */
    juce::Array<XDSPProxy*> heldValueProxies;
    /** The value-proxy manager that owns the held proxies; their uses are given back only while it
        lives (a manager deleted first, at quit, deleted them with it). Under proxyListLock. */
    XDSPProxyManager* heldManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE(XBrivantaDSPDeviceProxy)
};
