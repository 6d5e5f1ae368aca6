#pragma once
// The device proxy of a Dalmirante DSP processor. On coming online it marks the device's value
// proxies online and reads all current values of the device (three tries) into them; it reads them
// again when the device's status word shows its connections were renewed; it sends the web files
// and panel images of a design (commands 13 and 14) under a limit of 50 uploads at once in the
// whole application, recalls presets (command 21) and keeps local images of the device's netlist,
// schematic and presets from the cache files. Created by XDalmiranteDeviceProxyManager through the
// object factory (object ID 300016) and owned by it. Commands run on pooled workers; status words
// arrive on the event-stream thread, online changes on service threads and the network tick.

#include <atomic>

#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekPreset.h"
#include "ids/XDSPDormekSchematic.h"
#include "proxy/XDalmiranteDeviceProxy.h"

class XDSPProxy;
class XDSPProxyManager;
class XBrivantaWebFileListConfig;
class XBrivantaPanelImageConfig;

class XDalmiranteDSPDeviceProxy : public XDalmiranteDeviceProxy
{
public:
    /** Takes ownership of id; empty images, an empty value-proxy list, not synchronising. */
    explicit XDalmiranteDSPDeviceProxy(XDeviceID* id);
    /** Lets go of every listed value proxy (their use counts), then the images and the base. */
    ~XDalmiranteDSPDeviceProxy() override;

    using XDalmiranteDeviceProxy::XperformRemoteCommand;
    /** 6: online action (read of all values, three tries); 7: the device's value proxies offline. */
    bool XperformRemoteCommand(XProxyCommandType command) override;
    /** 21: preset recall by the second argument, the preset name. */
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2) override;
    /** 13 and 14: design upload (web files and panel images of the fifth and sixth arguments). */
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                               const juce::var& a3, const juce::var& a4, const juce::var& a5, const juce::var& a6,
                               const juce::var& a7, const juce::var& a8, const juce::var& a9) override;

    /** Stores the status word; "e" and true when it changed. Bit 5 (0x20) falling: the device's
        connections end, its event stream is started again and all values are read; bit 7 (0x80)
        falling: the connections end. */
    bool XsetDeviceIDStatusFlag(unsigned int flags) override;
    /** Stores the definition and loads the netlist, schematic and preset images from the cache
        files, clearing the identity's hashes that the images do not match. */
    void XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition) override;

    /** Reads the device's current-value document and applies it; at most one at a time (a second
        request during one returns true at once). */
    virtual bool XupdateAllDSPValueFromNetwork();
    /** Sends the web files and panel images of a design; the other images are not used by this
        family. A local web file named outside the application folder is refused and fails the
        upload; a missing one is left out. */
    virtual bool xloadDeviceNetlistPresetSchematic(XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                                                   XDSPDormekSchematic* schematic,
                                                   XDSPDormek3rdPartyControlConfig* thirdParty,
                                                   XBrivantaWebFileListConfig* webFiles,
                                                   XBrivantaPanelImageConfig* panelImages, bool flag,
                                                   const juce::String& text1, const juce::String& text2, bool full);

    /** Applies a current-value document (the one reader of it): each member of its
        "/system/device.currentvalue" object goes to the value proxy of its control string, which is
        created and listed (held once) when missing. false (logged) when the text is not JSON. */
    bool xapplyDeviceCurrentValueToDSPProxy(const juce::String& text);
    /** The online read with its tries; true when the values were read. */
    bool xcheckDSPDeviceOnlineAction(bool, bool, bool);

    /** The upload guard shared by all Dalmirante DSP proxies: start waits, polling, until fewer
        than C_maxConcurrentUploads run; release lets one go. */
    static void XstartConcurrentProcessing();
    static void XreleaseConcurrentProcessing();
    static int XgetConcurrentProcessing();

    /** Number of value proxies listed (held) by this device proxy. */
    int XgetValueProxyCount();
    bool XisSynchronising() const { return synchronising.load(); }

    const XDSPDalmiranteNetlist& XgetNetlistImage() const { return netlistImage; }
    const XDSPDormekSchematic& XgetSchematicImage() const { return schematicImage; }
    const XDSPDalmirantePreset& XgetPresetImage() const { return presetImage; }
    const XDSPKaltor3rdPartyControlConfig& XgetThirdPartyImage() const { return thirdPartyImage; }

    static constexpr int C_maxConcurrentUploads = 50;
    static constexpr int C_onlineReadTries = 3;
    /** Poll of a waiting upload start (ms); tests shorten it. */
    static std::atomic<int> C_concurrentPollMilliseconds;
    /** Polls that found the guard full, since program start. */
    static std::atomic<int> C_concurrentWaits;
    /** Pause after a failed online read (ms); tests shorten it. */
    static std::atomic<int> C_onlineRetryPauseMilliseconds;

private:
    /** One try of the online read: current values read and applied. */
    bool xreadAndApplyCurrentValues(const char* operation);
    /** A copy of the identity when it is a Dalmirante record; null otherwise. */
    std::unique_ptr<XDeviceID> xcopyDalmiranteIdentity() const;
    /** One upload step done: progress advanced. */
    void xstep();
    /** Ends an upload with the failure line. */
    bool xuploadFailed();
    /** Adds a value proxy held for the list unless it is there (then the hold is given back). */
    void xlistValueProxy(XDSPProxy* proxy);

    static juce::CriticalSection C_deviceLoadingLock;
    /** Uploads running; under C_deviceLoadingLock. */
    static int C_concurrentProcessing;

    /** Set while a full read runs (test-and-set). */
    std::atomic<bool> synchronising { false };
    /** Held while a full read reads and applies the values. */
    juce::CriticalSection synchronisationLock;
    XDSPDalmiranteNetlist netlistImage;
    XDSPDormekSchematic schematicImage;
    XDSPKaltor3rdPartyControlConfig thirdPartyImage;
    XDSPDalmirantePreset presetImage;
    /** Guards valueProxies. */
    juce::CriticalSection valueProxyListLock;
    /** Each entry holds one use count of its value proxy. */
    juce::Array<XDSPProxy*> valueProxies;
    /** The value-proxy manager that owns the listed proxies; they are let go only while it lives
        (a manager deleted first, at quit, deleted them with it). Under valueProxyListLock. */
    XDSPProxyManager* listedManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE(XDalmiranteDSPDeviceProxy)
};
