#pragma once
// The device proxy of a Kaltor DSP processor: a local copy of what the device runs (netlist,
// schematic, presets, 3rd-party control configuration, each with its cache file), brought into
// line with the device when it comes online and read again periodically, design uploads behind one
// gate shared by all Kaltor DSP proxies, firmware staging, and the numbered commands of the
// family. Created by the Kaltor device-proxy manager through the object factory (300007).
// Commands run on pooled "Proxy_Processor" threads (or the caller's, mode 1); the network tick
// calls XtimerCallback; heartbeats call XsetDeviceIDStatusFlag on the service threads.

#include <atomic>
#include <functional>

#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "net/XTurnSignal.h"
#include "proxy/XDSPDormekProxy.h"
#include "ids/XDSPDormekPreset.h"
#include "ids/XDSPDormekSchematic.h"
#include "proxy/XKaltorDeviceProxy.h"
#include "object/DormekDSPSamplingRate.h"

class XDSPParameterID;
class XDSPDormekParameterID;

class XKaltorDSPDeviceProxy : public XKaltorDeviceProxy
{
public:
    /** Takes ownership of the record; images empty, phase drawn (see XtimerCallback). */
    explicit XKaltorDSPDeviceProxy(XDeviceID* id);
    /** Gives back the uses of the value proxies it holds, then the bases. */
    ~XKaltorDSPDeviceProxy() override;

    using XBaseProxy::XperformRemoteCommand;
    /** 6 online, 7 offline, 15 read all values, 32 resource usage; others to the Kaltor proxy. */
    bool XperformRemoteCommand(XProxyCommandType command) override;
    /** 31 diagnostic report, 36 clear and set sampling rate, 37 project backup, 38 panel file.
        36 holds the device's unit until the device, which restarts into the rate, answers again
        (xawaitDeviceAnswerAfterRestart); false when it does not within the bound. */
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1) override;
    /** 21 recall a preset. */
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2) override;
    // Three to six arguments: the Kaltor proxy's forms (no command; false).
    /** 13 and 14: design upload (netlist, schematic, preset, 3rd-party objects, the touch-panel
        configuration, device name, backup request) as one unit of the device (XDeviceUploadUnit),
        through the upload gate. The fifth argument is the push's touch-panel file as bytes, or
        false for a design without one (true: one, with nothing to send). */
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                               const juce::var& a3, const juce::var& a4, const juce::var& a5, const juce::var& a6,
                               const juce::var& a7) override;

    /** The Kaltor form; then bit 0x20 falling hands the configuration check and a value read to a
        pooled worker (never on the heartbeat thread), bit 0x80 falling releases the connections. */
    bool XsetDeviceIDStatusFlag(unsigned int flags) override;
    /** Countdown and UDP-test supervision, then the periodic value synchronisation. Network tick. */
    void XtimerCallback() override;
    /** The Brivanta form, then local bit 0x20 from the definition's main-board version. */
    void XupdateDeviceFirmwareStatus() override;
    /** Stores the definition and loads the netlist, schematic and preset caches. */
    void XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition) override;
    /** Run "/Dev/ClearData"; data status 3 whatever the reply; presets emptied on "Ok". */
    bool xperformClearAllUserData() override;
    /** Stages the images of a Kaltor firmware package, reads each back, announces the upgrade. */
    bool xloadDeviceFirmware(XDormekFirmware* firmware) override;

    // ------------------------------------------------------------ synchronisation (command threads)
    /** Reads the values of the device's value proxies (block or per parameter by C_proxyBehaviour);
        true at once while another read of this device runs. */
    virtual bool XupdateAllDSPValueFromNetwork();
    /** Returns once no value read of this device holds the value lock: the lock is taken and
        given back at once, so that a value update from the device that waited here is applied
        after the read and is not overwritten by it. A read that holds the lock longer than
        C_updateWaitMilliseconds (one its device leaves unanswered) holds the update no longer,
        nor the updates after it. Kaltor service threads. */
    void XwaitForValueRead();
    static constexpr int C_updateWaitMilliseconds = 5000;
    /** The full online read: clock, configuration files, design and presets, then the values. */
    virtual bool xcheckDSPDeviceOnlineAction(bool force, bool readValues, bool updateCache);
    /** Sends a design (netlist, preset, schematic, 3rd-party images), verifies it, caches it. The
        touch-panel configuration is the push's own: its bytes as the push took them when it was
        queued (empty: nothing to send), or null for a design without one. */
    virtual bool xloadDeviceNetlistPresetSchematic(XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                                   XDSPDormekSchematic* schematic,
                                                   XDSPDormek3rdPartyControlConfig* config,
                                                   const juce::MemoryBlock* panelConfig,
                                                   const juce::String& deviceName, const juce::String& backupRequest,
                                                   bool force);
    /** The partial online read: the configuration-file check and the values. */
    bool xcheckDSPDeviceOnlineParticalReadAction();
    /** The touch-panel configuration file on the device; changed set when the record changed. */
    void xcheckDSPDeviceConfigFileStatus(bool& changed);
    /** Applies a current-value block of (control string, value) pairs to the value proxies; always
        true. The one reader of that block; never reads beyond length. */
    bool xapplyDeviceCurrentValueToDSPProxy(unsigned char* data, unsigned int length);

    // ------------------------------------------------------------ read access (tests, screens)
    XDSPKaltorNetlist& XgetNetlistImage() { return *netlistImage; }
    XDSPDormekSchematic& XgetSchematicImage() { return *schematicImage; }
    XDSPKaltorPreset& XgetPresetImage() { return *presetImage; }
    XDSPKaltor3rdPartyControlConfig& XgetThirdPartyImage() { return *thirdPartyImage; }
    /** Runs read on the schematic and preset images while no online action of the device runs
        (those replace the images; one that starts meanwhile finds the device busy, and an upload's
        verification waits). False, read not run, while an online action runs. */
    bool XreadImages(const std::function<void(XDSPDormekSchematic&, XDSPKaltorPreset&)>& read);
    int XgetSyncPhase() const { return syncPhase.load(); }
    void XsetSyncPhase(int phase) { syncPhase = phase; }
    bool XisPanelConfigurationPresent() const { return panelConfigurationPresent.load(); }
    /** Whether a project backup file and a diagnostic test report can be read from the device: the
        setup screen offers their downloads only while set. Cleared when the proxy is built. */
    std::atomic<bool> projectBackupAvailable { false };
    std::atomic<bool> diagnosticResultAvailable { false };
    int XgetProgressTotal() const;
    /** Value proxies this device proxy holds a use of. */
    int XgetHeldValueProxyCount() const;

    // ------------------------------------------------------------ statics
    /** 0 full online read and block value read, 1 partial read and per-parameter read; set at
        start-up from FULL_PARAM_READ (0 when set). */
    static std::atomic<int> C_proxyBehaviour;
    static const juce::String C_diagnosticFileName;    // "/root/report"
    static const juce::String C_projectBackupFileName; // "/root/data/ProjectFileBackup.xml"
    static const juce::String C_pokanaConfigFileName;  // "/root/data/PokanaConfig.xml"
    static const juce::Array<DormekDSPSamplingRate> C_emptySamplingRateList;
    /** Guards C_concurrentProcessing. */
    static juce::CriticalSection C_deviceLoadingLock;
    /** Design uploads running now, all Kaltor DSP proxies together. */
    static int C_concurrentProcessing;
    static constexpr int C_maxConcurrentUploads = 50;
    /** Bytes of the current-value block (0x100000). */
    static constexpr unsigned int C_valueBufferSize = 1048576;
    /** Largest schematic a device may report; a larger size is refused before any buffer. */
    static constexpr unsigned int C_maxSchematicSize = 64u * 1024u * 1024u;
    /** Most IDs of a project group list. */
    static constexpr int C_maxGroupIDs = 256;
    /** Local status bits of this class. */
    static constexpr juce::uint32 C_mainBoardOlderFlag = 0x20;
    static constexpr juce::uint32 C_uploadFailedFlag = 0x40;
    static constexpr juce::uint32 C_customDesignFlag = 0x80;
    /** Reported status bit of a device that wants no update connection made. */
    static constexpr juce::uint32 C_noUpdateConnectionFlag = 32;

    // ------------------------------------------------------------ pauses (tests shorten them)
    /** After each failed online try (3 tries). */
    int onlineRetryPauseMilliseconds = 5000;
    /** After each try for an upload slot. */
    int uploadSlotPauseMilliseconds = 20;
    /** Between clearing the user data and setting the sampling rate (command 36). */
    int samplingRatePauseMilliseconds = 3000;
    /** Between looks at another online action a verification waits for. */
    int onlineWaitPauseMilliseconds = 20;

protected:
    /** A copy of the record to talk to the device with; null when it is not a Kaltor record. */
    std::unique_ptr<XDeviceID> xdeviceAddress() const;
    /** Runs change on the held Kaltor record under the identity lock; false without one. */
    bool xchangeKaltorRecord(const std::function<bool(XKaltorDeviceID&)>& change);
    /** Sets or clears a local status bit when it differs; true when it changed. No action sent. */
    bool xsetLocalBit(juce::uint32 bit, bool set);
    /** Tests and sets the online-action flag under the send lock; false when one runs already. */
    bool xbeginOnlineAction();
    void xendOnlineAction();
    /** The online-action flag held for a scope: taken when no other online action of the device
        runs (XisHeld), given back at the scope's end. */
    class XOnlineActionScope
    {
    public:
        explicit XOnlineActionScope(XKaltorDSPDeviceProxy& owner) : proxy(owner), held(owner.xbeginOnlineAction()) {}
        ~XOnlineActionScope()
        {
            if (held)
                proxy.xendOnlineAction();
        }
        bool XisHeld() const { return held; }

    private:
        XKaltorDSPDeviceProxy& proxy;
        const bool held;
    };
    /** The device to send a design to: all four images given and a Kaltor record, else null after
        the log line prefix + "Null netlist, ..." or "Invalid Device ID object". */
    std::unique_ptr<XDeviceID> xuploadAddress(XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                              XDSPDormekSchematic* schematic, XDSPDormek3rdPartyControlConfig* config,
                                              const juce::String& prefix);
    /** The design read back with the online action (force, no values, no caches): when another
        online action of the device runs, waits for it to end and then reads. The read's result. */
    bool xverifyByReadBack(bool force);
    /** Reads the device's netlist of the reported size into the netlist image (the size checked
        against the image's buffer first); false when it cannot be read or taken. */
    bool xreadNetlistImage(XDeviceID* device, unsigned int reportedSize);

    /** What an upload compares with the device. */
    struct XUploadFigures
    {
        juce::String netlistHash, schematicHash;
        unsigned int netlistSize = 0, schematicSize = 0;
        bool sameNetlist = false; ///< the device runs this netlist
        bool sameDesign = false;  ///< and this schematic (size and hash)
    };
    /** The images' figures and, unless forced, the device's configuration info (the schematic
        image takes the device's project ID); false after the log line prefix + "error reading
        Netlist or Schematic info!". */
    bool xcompareWithDevice(XDeviceID* device, XDSPDormekNetlist* netlist, XDSPDormekSchematic* schematic, bool force,
                            const juce::String& prefix, XUploadFigures& figures);
    /** The 3rd-party table as it is sent: its buffer, or its two zero count bytes (into empty)
        when it has no entries. */
    static void xthirdPartyPayload(XDSPDormek3rdPartyControlConfig* config, unsigned char (&empty)[2],
                                   unsigned char*& data, unsigned int& length);
    /** Reads the table back into the proxy's image: the count read must equal the uploaded count
        and, when that is not 0, the two tables' hashes must be equal. */
    bool xverifyThirdParty(XDeviceID* device, XDSPDormek3rdPartyControlConfig* uploaded);
    /** Set on a thread whose online action passed xbeginOnlineAction; cleared by the verifier. */
    static thread_local bool C_onlineActionRanHere;
    /** The value-proxy identities of this device from the value-proxy manager (owned copies). */
    void xcollectValueParameters(juce::OwnedArray<XDSPParameterID>& parameters);
    /** Marks every value proxy of the device online or offline. */
    void xsetValueProxiesOnline(bool online);
    /** The block read of behaviour 0 (progress of one step unless a longer operation holds it). */
    bool xreadValueBlock(bool haveValueProxies);
    /** XupdateAllDSPValueFromNetwork's work: per C_proxyBehaviour; control-logic parameters read
        with their own "GetStr" when logicApart. */
    bool xreadAllValues(bool logicApart);
    /** One value read from the device: the value proxy of the identity (created, and a use held,
        when it is missing) takes it through the value-proxy manager. */
    void xapplyValue(XDSPDormekParameterID& identity, juce::String& value);
    /** The bit 0x20 reaction: close updates, configuration check, reopen, value read. */
    void xmainBoardReady();
    /** Reads the device's configuration info; false when unreadable or a size is -1. */
    static bool xreadConfigInfo(XDeviceID* address, juce::String& projectID, juce::String& netlistHash,
                                unsigned int& netlistSize, juce::String& schematicHash, unsigned int& schematicSize);
    /** The definition's boot ID, 0 without one. */
    unsigned short xdefinitionBootID() const;

    /** Set while XupdateAllDSPValueFromNetwork runs (tested and set in one step). */
    std::atomic<bool> pendingValueRead { false };
    /** Held for the whole of XupdateAllDSPValueFromNetwork (recursive, priority inheriting); its
        every release wakes the updates waiting for it (XwaitForValueRead). */
    XTurnLock valueLock;
    /** Counts the reads that took valueLock; the read an update gave up waiting for (its count),
        which later updates do not wait for (XwaitForValueRead). */
    std::atomic<int> valueReadsBegun { 0 }, readWaitedOut { -1 };
    /** The images, each held once by this proxy; command threads one at a time (the online-action
        flag keeps online reads apart, and the device's upload unit two uploads). */
    XDSPKaltorNetlist::Ptr netlistImage;
    XDSPDormekSchematic::Ptr schematicImage;
    juce::ReferenceCountedObjectPtr<XDSPKaltor3rdPartyControlConfig> thirdPartyImage;
    XDSPKaltorPreset::Ptr presetImage;
    /** Guards heldValueProxies. */
    mutable juce::CriticalSection heldProxyLock;
    /** Ticks of the periodic synchronisation (see XtimerCallback). */
    std::atomic<int> syncPhase { 0 };
    /** The device reported a non-empty touch-panel configuration file. */
    std::atomic<bool> panelConfigurationPresent { false };
    /** Value proxies created while applying values read from the device, one use held of each. */
    juce::Array<XDSPDormekProxy*> heldValueProxies;

private:
    /** The upload gate of commands 13 and 14; a failed upload leaves data status 2. */
    bool xuploadThroughGate(const juce::var* arguments, bool force);
    /** −(R mod period): the start phase of a device, R drawn from a time-seeded generator. */
    static int xdrawPhase(int period);
    bool xreadResourceUsage();
    /** Gives back one use of every held value proxy and empties the list. Under heldProxyLock. */
    void xreleaseHeldValueProxies();

    JUCE_DECLARE_NON_COPYABLE(XKaltorDSPDeviceProxy)
};
