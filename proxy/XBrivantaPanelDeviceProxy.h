#pragma once
// The device proxies of the Brivanta panels: the mini panel (a control table and a schematic copy,
// sent only when they differ from what the device reports, read back and cached), the PC panel and
// the touch panel (a panel file and its images, always sent). None holds parameter values. Created
// by the Brivanta device-proxy manager; commands run on pooled proxy threads.

#include "proxy/XBrivantaDeviceProxy.h"
#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDSPDormekSchematic.h"

/** What one panel-design upload calls itself in its log lines and which file it sends. */
struct XPanelUploadTexts
{
    const char* className;   ///< opens every line ("XBrivantaPCDeviceProxy")
    const char* deviceFile;  ///< the panel file's name on the device ("PCPanel.xml")
    const char* cacheFailure; ///< the whole line of a failed cache write
};

/** Shared by the panel proxies: command 6 marks the device in step (data status 1), command 7
    does nothing; both true. false when the command is neither. */
bool XperformPanelOnlineCommand(XDeviceProxy& proxy, XProxyCommandType command, bool& result);

/** The upload of the PC, touch and Kaltor control panels: the configuration as the named file, its
    cache file, the images as "PanelImage_<i + 1>", the device name and a reset by TCP; data status
    1 on success, 2 on any failure. A null image set (the Kaltor control device) sends no images and
    starts no progress. Command thread. */
bool XloadBrivantaPanelDesign(XBrivantaDeviceProxy& proxy, const XPanelUploadTexts& texts, XBrivantaPanelConfig* panel,
                              XBrivantaPanelImageConfig* images, const juce::String& deviceName);

class XBrivantaMiniDeviceProxy : public XBrivantaDeviceProxy
{
public:
    /** Loads the mini-panel table from its cache file and checks it against the record's hash. */
    explicit XBrivantaMiniDeviceProxy(XDeviceID* id);
    ~XBrivantaMiniDeviceProxy() override;

    using XBrivantaDeviceProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType command) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                               const juce::var& a3, const juce::var& a4) override;

    /** Reads the table and the schematic back from the device into the proxy's images. A read-back
        that finds an online action running waits for its end, then reads. The flags have no effect. */
    bool xcheckMiniDeviceOnlineAction(bool, bool);
    /** Command 18: sends table and schematic when they differ (or force), verifies and caches them. */
    bool xloadDeviceMiniPanelConfig(XBrivantaMiniPanelConfig* config, XDSPDormekSchematic* schematic,
                                    const juce::String& deviceName, bool force);

    /** Copies of the images, for the screens and tests. */
    juce::String XgetMiniPanelHash() const;
    unsigned int XgetMiniPanelSize() const;
    juce::String XgetSchematicHash() const;

    /** The largest schematic a device may report: what 65535 segments of 512 bytes carry. */
    static constexpr juce::uint32 C_maxSchematicSize = 65535u * 512u;

private:
    /** Guards the two images against the getters; never held during a transfer. */
    mutable juce::CriticalSection imageLock;
    XBrivantaMiniPanelConfig::Ptr miniPanel;
    XDSPDormekSchematic::Ptr schematic;

    JUCE_DECLARE_NON_COPYABLE(XBrivantaMiniDeviceProxy)
};

/** The PC and touch panels: a panel file and its images, always sent (command 17); they differ
    only in the file's name and the class that opens their log lines. */
class XBrivantaPanelFileDeviceProxy : public XBrivantaDeviceProxy
{
public:
    using XBrivantaDeviceProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType command) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                               const juce::var& a3) override;

protected:
    /** texts: a static table of the derived class (outlives the proxy). */
    XBrivantaPanelFileDeviceProxy(XDeviceID* id, const XPanelUploadTexts& texts)
        : XBrivantaDeviceProxy(id), uploadTexts(texts)
    {
    }

private:
    const XPanelUploadTexts& uploadTexts;

    JUCE_DECLARE_NON_COPYABLE(XBrivantaPanelFileDeviceProxy)
};

class XBrivantaPCDeviceProxy : public XBrivantaPanelFileDeviceProxy
{
public:
    explicit XBrivantaPCDeviceProxy(XDeviceID* id) : XBrivantaPanelFileDeviceProxy(id, C_uploadTexts) {}
    /** "PCPanel.xml". */
    static const XPanelUploadTexts C_uploadTexts;
};

class XBrivantaDadazDeviceProxy : public XBrivantaPanelFileDeviceProxy
{
public:
    explicit XBrivantaDadazDeviceProxy(XDeviceID* id) : XBrivantaPanelFileDeviceProxy(id, C_uploadTexts) {}
    /** "DadazPanel.xml". */
    static const XPanelUploadTexts C_uploadTexts;
};
