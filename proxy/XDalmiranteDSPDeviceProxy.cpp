#include "proxy/XDalmiranteDSPDeviceProxy.h"

#include <algorithm>

#include "BinaryData.h"
#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XDSPDormekParameterID.h"
#include "proxy/XDSPProxyManager.h"
#include "ids/XDalmiranteDeviceID.h"
#include "net/XDalmiranteMessage.h"
#include "net/XDalmiranteService.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

juce::CriticalSection XDalmiranteDSPDeviceProxy::C_deviceLoadingLock;
int XDalmiranteDSPDeviceProxy::C_concurrentProcessing = 0;
std::atomic<int> XDalmiranteDSPDeviceProxy::C_concurrentPollMilliseconds { 20 };
std::atomic<int> XDalmiranteDSPDeviceProxy::C_concurrentWaits { 0 };
std::atomic<int> XDalmiranteDSPDeviceProxy::C_onlineRetryPauseMilliseconds { 5000 };

namespace
{
void xlog(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}

// The length of a page file's text: its bytes up to the first zero byte.
size_t textLength(const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*>(bytes.getData());
    const auto* end = data + bytes.getSize();
    return (size_t) (std::find(data, end, '\0') - data);
}
} // namespace

XDalmiranteDSPDeviceProxy::XDalmiranteDSPDeviceProxy(XDeviceID* id) : XDalmiranteDeviceProxy(id) {}

XDalmiranteDSPDeviceProxy::~XDalmiranteDSPDeviceProxy()
{
    const juce::ScopedLock guard(valueProxyListLock);
    if (listedManager != nullptr && XDSPProxyManager::C_Singleton.load() == listedManager)
        for (auto* proxy : valueProxies)
            proxy->XdecreaseUseCount(); // at 0 the manager's next cleanup pass deletes it
    valueProxies.clear();
}

std::unique_ptr<XDeviceID> XDalmiranteDSPDeviceProxy::xcopyDalmiranteIdentity() const
{
    auto copy = XcopyDeviceID();
    return dynamic_cast<XDalmiranteDeviceID*>(copy.get()) != nullptr ? std::move(copy) : nullptr;
}

int XDalmiranteDSPDeviceProxy::XgetValueProxyCount()
{
    const juce::ScopedLock guard(valueProxyListLock);
    return valueProxies.size();
}

// ------------------------------------------------------------------------------------------------ commands

bool XDalmiranteDSPDeviceProxy::XperformRemoteCommand(XProxyCommandType command)
{
    if (command == PROXY_CMD_DEVICE_ONLINE)
        return xcheckDSPDeviceOnlineAction(false, false, false);
    if (command == PROXY_CMD_DEVICE_OFFLINE)
    {
        XDSPProxyManager::XgetInstance()->XupdateDSPProxyOnlineStatus((long long) XgetDeviceKey(), false);
        return true;
    }
    return XDalmiranteDeviceProxy::XperformRemoteCommand(command);
}

bool XDalmiranteDSPDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1,
                                                      const juce::var& a2)
{
    if (command != PROXY_CMD_RECALL_PRESET)
        return XDalmiranteDeviceProxy::XperformRemoteCommand(command, a1, a2);
    const auto identity = xcopyDalmiranteIdentity();
    int status = 0;
    return identity != nullptr && XDalmiranteService::XsendDevicePresetRecall(identity.get(), a2.toString(), status);
}

bool XDalmiranteDSPDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1,
                                                      const juce::var& a2, const juce::var& a3, const juce::var& a4,
                                                      const juce::var& a5, const juce::var& a6, const juce::var& a7,
                                                      const juce::var& a8, const juce::var& a9)
{
    if (command != PROXY_CMD_SEND_DESIGN && command != PROXY_CMD_SEND_DESIGN_FULL)
        return XDalmiranteDeviceProxy::XperformRemoteCommand(command, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    // The objects stay alive for the command: the arguments hold references to them.
    auto* netlist = dynamic_cast<XDSPDormekNetlist*>(a1.getObject());
    auto* schematic = dynamic_cast<XDSPDormekSchematic*>(a2.getObject());
    auto* preset = dynamic_cast<XDSPDormekPreset*>(a3.getObject());
    auto* thirdParty = dynamic_cast<XDSPDormek3rdPartyControlConfig*>(a4.getObject());
    auto* webFiles = dynamic_cast<XBrivantaWebFileListConfig*>(a5.getObject());
    auto* panelImages = dynamic_cast<XBrivantaPanelImageConfig*>(a6.getObject());
    if (netlist == nullptr || schematic == nullptr || preset == nullptr || thirdParty == nullptr
        || webFiles == nullptr || panelImages == nullptr)
        return false;
    // One unit of the device, taken before the upload guard (see XDeviceUploadUnit): another
    // design upload of it waits, so that its files are one design's and the push-failed flag
    // left is that of the upload run last.
    const XDeviceUploadUnit designing(XgetDeviceKey());
    XstartConcurrentProcessing();
    const bool loaded = xloadDeviceNetlistPresetSchematic(netlist, preset, schematic, thirdParty, webFiles,
                                                          panelImages, (bool) a7, a8.toString(), a9.toString(),
                                                          command == PROXY_CMD_SEND_DESIGN_FULL);
    XreleaseConcurrentProcessing();
    XupdateDeviceIDLocalStatusFlag(DORMEK_LOCAL_STATUS_PUSH_FAILED, !loaded);
    return loaded;
}

// ------------------------------------------------------------------------------------------------ status and definition

bool XDalmiranteDSPDeviceProxy::XsetDeviceIDStatusFlag(unsigned int flags)
{
    juce::uint32 previous = 0;
    const bool stored = XchangeDeviceID([&](XDeviceID& held) {
        if (dynamic_cast<XDalmiranteDeviceID*>(&held) == nullptr || held.statusFlags == flags)
            return false;
        previous = held.statusFlags;
        held.statusFlags = flags;
        return true;
    });
    if (!stored)
        return false;
    XsendAction(C_actionStatusFlags);
    const auto identity = XcopyDeviceID();
    if ((previous & 0x20u) != 0 && (flags & 0x20u) == 0)
    {
        // The device renewed its connections: ours are ended, the event stream is started again
        // and every value is read afresh.
        XDalmiranteService::XdisconnectRemoteDevice(identity.get());
        bool started = false;
        XDalmiranteService::C_Singleton.xcheckSSEClientConnection(identity->deviceID, identity->ipText, started);
        XupdateAllDSPValueFromNetwork();
    }
    if ((previous & 0x80u) != 0 && (flags & 0x80u) == 0)
        XDalmiranteService::XdisconnectRemoteDevice(identity.get());
    return true;
}

void XDalmiranteDSPDeviceProxy::XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition)
{
    XDalmiranteDeviceProxy::XsetDeviceDefinitionCache(definition);
    const auto identity = xcopyDalmiranteIdentity();
    if (identity == nullptr)
        return;
    const auto& record = static_cast<const XDalmiranteDeviceID&>(*identity);
    const auto key = record.deviceID;
    const int cores = definition != nullptr && definition->processorDefinition != nullptr
                          ? definition->processorDefinition->dspCores
                          : 1;
    // Logs and leaves the header as it was for 4 or more cores.
    netlistImage.XinitializeNetlistHeader(key, (unsigned int) juce::jmax(1, cores));
    const bool netlistLoaded = netlistImage.XloadFromCacheFile();
    // A cached image that does not match the device: the identity's hash is cleared, so that the
    // next design push sends the image again.
    auto clearHash = [&](const juce::String& image, juce::String XDalmiranteDeviceID::*hash) {
        xlog("XDalmiranteDSPDeviceProxy::XsetDeviceDefinitionCache: " + image
             + " local cache and hash mismatch. Device : " + record.name);
        xlog("XKaltorDSPDeviceProxy::XsetDeviceDefinitionCache: clearing device ID " + image + " hash value");
        XchangeDeviceID([hash](XDeviceID& held) {
            if (auto* dalmirante = dynamic_cast<XDalmiranteDeviceID*>(&held))
                (dalmirante->*hash) = {};
            return true;
        });
    };
    if (!netlistLoaded || netlistImage.XgenerateHash() != record.netlistHash)
        clearHash("netlist", &XDalmiranteDeviceID::netlistHash);
    schematicImage.XsetDeviceID(key, {}, XDSPDormekSchematic::C_defaultProjectPermID);
    const bool schematicLoaded = schematicImage.XloadFromCacheFile();
    if (!schematicLoaded || schematicImage.XgenerateHash() != record.schematicHash
        || (int) schematicImage.XgetBufferSize() != record.schematicSize)
        clearHash("schematic", &XDalmiranteDeviceID::schematicHash);
    presetImage.deviceID = key;
    if (!presetImage.XloadFromCacheFile())
        xlog("XDalmiranteDSPDeviceProxy::XsetDeviceDefinitionCache: Error loading preset local cache");
    for (unsigned int n = 0; n < presetImage.XgetNumOfPreset(); ++n)
        presetImage.XgenerateHash((unsigned short) n);
    thirdPartyImage.deviceID = key;
}

// ------------------------------------------------------------------------------------------------ current values

bool XDalmiranteDSPDeviceProxy::xreadAndApplyCurrentValues(const char* operation)
{
    const auto identity = xcopyDalmiranteIdentity();
    if (identity == nullptr)
    {
        xlog("XDalmiranteDSPDeviceProxy->" + juce::String(operation) + ": Invalid device ID");
        return false;
    }
    juce::String document;
    int status = 0;
    if (XDalmiranteService::XreadDeviceCurrentValue(identity.get(), document, status)
        && xapplyDeviceCurrentValueToDSPProxy(document))
        return true;
    xlog("XDalmiranteDSPDeviceProxy->" + juce::String(operation) + ": error reading current value from device.!");
    return false;
}

bool XDalmiranteDSPDeviceProxy::XupdateAllDSPValueFromNetwork()
{
    if (synchronising.exchange(true))
        return true; // a full read is running
    bool result;
    {
        const juce::ScopedLock guard(synchronisationLock);
        result = xreadAndApplyCurrentValues("XupdateAllDSPValueFromNetwork");
    }
    synchronising = false;
    return result;
}

bool XDalmiranteDSPDeviceProxy::xcheckDSPDeviceOnlineAction(bool, bool, bool)
{
    XDSPProxyManager::XgetInstance()->XupdateDSPProxyOnlineStatus((long long) XgetDeviceKey(), true);
    for (int attempt = 0; attempt < C_onlineReadTries; ++attempt)
    {
        if (xreadAndApplyCurrentValues("xcheckDSPDeviceOnlineAction"))
        {
            XsetDeviceDataStatus(1);
            return true;
        }
        juce::Thread::sleep(C_onlineRetryPauseMilliseconds.load());
    }
    xlog("XDalmiranteDSPDeviceProxy->XperformRemoteCommand: Online Full Read action failed after all retry.");
    return false;
}

void XDalmiranteDSPDeviceProxy::xlistValueProxy(XDSPProxy* proxy)
{
    const juce::ScopedLock guard(valueProxyListLock);
    auto* manager = XDSPProxyManager::C_Singleton.load();
    if (listedManager != manager)
    {
        // Proxies of a manager that was replaced went with it.
        valueProxies.clear();
        listedManager = manager;
    }
    if (valueProxies.contains(proxy))
        proxy->XdecreaseUseCount(); // listed already: one hold per entry
    else
        valueProxies.add(proxy);
}

bool XDalmiranteDSPDeviceProxy::xapplyDeviceCurrentValueToDSPProxy(const juce::String& text)
{
    const auto key = (long long) XgetDeviceKey();
    XDSPDalmiranteParameterID dalmirante;
    dalmirante.XsetDevicePhysicalID((unsigned long long) key);
    XDSPDormekParameterID dormek;
    dormek.dspType = DORMEK_DSP_TYPE_DALMIRANTE;
    dormek.XsetDevicePhysicalID((unsigned long long) key);
    dormek.XregenerateProxyKey();

    juce::var document;
    const auto parsed = XUtility::XparseJSON(XUtility::XunescapeString(text), document);
    if (parsed.failed())
    {
        xlog("XDalmiranteDSPDeviceProxy->xapplyDeviceCurrentValueToDSPProxy: invalid current value format: "
             + parsed.getErrorMessage());
        return false;
    }
    auto* top = document.getDynamicObject();
    if (top == nullptr)
        return true;
    auto* manager = XDSPProxyManager::XgetInstance();
    for (const auto& member : top->getProperties())
    {
        if (member.name.toString() != XDalmiranteMessage::C_currentValueCommand)
            continue;
        auto* values = member.value.getDynamicObject();
        if (values == nullptr)
            continue;
        for (const auto& entry : values->getProperties())
        {
            juce::String valueText = XDalmiranteService::XvalueText(entry.value);
            juce::String control = entry.name.toString();
            XDSPParameterID* id;
            if (control.startsWith(XDSPDalmiranteParameterID::C_controlPrefix))
            {
                if (!dalmirante.XdecodeParameterFromControlString(control))
                    continue;
                dalmirante.XregenerateProxyKey();
                id = &dalmirante;
            }
            else
            {
                if (!dormek.XdecodeParameterFromControlString(control))
                    continue;
                dormek.XregenerateProxyKey();
                id = &dormek;
            }
            if (!manager->XhasDSPProxy(key, id))
            {
                auto* proxy = manager->XholdDSPProxyObject(key, id);
                if (proxy == nullptr)
                    continue;
                xlistValueProxy(proxy);
            }
            manager->XupdateDSPProxyValueFromNetwork(id, valueText);
        }
    }
    return true;
}

// ------------------------------------------------------------------------------------------------ design upload

void XDalmiranteDSPDeviceProxy::XstartConcurrentProcessing()
{
    for (;;)
    {
        bool started = false;
        {
            const juce::ScopedLock guard(C_deviceLoadingLock);
            if (C_concurrentProcessing < C_maxConcurrentUploads)
            {
                ++C_concurrentProcessing;
                started = true;
            }
        }
        juce::Thread::sleep(C_concurrentPollMilliseconds.load());
        if (started)
            return;
        ++C_concurrentWaits;
    }
}

void XDalmiranteDSPDeviceProxy::XreleaseConcurrentProcessing()
{
    const juce::ScopedLock guard(C_deviceLoadingLock);
    if (C_concurrentProcessing > 0)
        --C_concurrentProcessing;
}

int XDalmiranteDSPDeviceProxy::XgetConcurrentProcessing()
{
    const juce::ScopedLock guard(C_deviceLoadingLock);
    return C_concurrentProcessing;
}

void XDalmiranteDSPDeviceProxy::xstep()
{
    XupdateDeviceIDLocalProgress(false, true, {}, 0.0);
}

bool XDalmiranteDSPDeviceProxy::xuploadFailed()
{
    xlog("XDalmiranteDSPDeviceProxy::xloadDeviceNetlistPresetSchematic: error loading files to device!");
    progressActive = false;
    return false;
}

bool XDalmiranteDSPDeviceProxy::xloadDeviceNetlistPresetSchematic(XDSPDormekNetlist*, XDSPDormekPreset*,
                                                                  XDSPDormekSchematic*, XDSPDormek3rdPartyControlConfig*,
                                                                  XBrivantaWebFileListConfig* webFiles,
                                                                  XBrivantaPanelImageConfig* panelImages, bool,
                                                                  const juce::String&, const juce::String&, bool)
{
    const auto identity = xcopyDalmiranteIdentity();
    if (identity == nullptr || webFiles == nullptr || panelImages == nullptr)
    {
        xlog("XDalmiranteDSPDeviceProxy->xloadDeviceNetlistPresetSchematic: Invalid device ID");
        return false;
    }
    XsetProgressTotal(webFiles->fileNames.size() + webFiles->resourceNames.size() + panelImages->images.size());
    progressActive = true;
    int status = 0;

    // Local web files: paths inside the application folder only; a file named elsewhere fails the
    // upload (a missing one is left out).
    for (int i = 0; i < webFiles->fileNames.size() && i < webFiles->fileTargets.size(); ++i)
    {
        const juce::String& name = webFiles->fileNames[i];
        if (name.isEmpty())
            continue;
        const juce::File file = XresolveLocalFile(name);
        if (file == juce::File())
        {
            xlog("XDalmiranteDSPDeviceProxy::xloadDeviceNetlistPresetSchematic: web file outside the application folder "
                 + name.quoted());
            progressActive = false;
            return false;
        }
        // A push's list carries the bytes it took when it was queued.
        juce::MemoryBlock bytes;
        if (webFiles->contentsTaken)
        {
            const auto* taken = i < webFiles->fileContents.size() ? webFiles->fileContents[i] : nullptr;
            if (taken == nullptr)
                continue;
            bytes = *taken;
        }
        else if (!file.existsAsFile() || !file.loadFileAsData(bytes))
            continue;
        juce::String devicePath = "/" + webFiles->fileTargets[i];
        // The file's bytes go as they are: the pages are UTF-8, and a text read from them byte by
        // byte would reach the processor encoded twice.
        if (!XDalmiranteService::XloadDeviceFile(identity.get(), devicePath, bytes.getData(), textLength(bytes), status))
            return xuploadFailed();
        xstep();
    }
    // Embedded web files.
    for (int i = 0; i < webFiles->resourceNames.size() && i < webFiles->resourceTargets.size(); ++i)
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource(
            XUtility::XconvertFileNameToResourceName(webFiles->resourceNames[i]).toRawUTF8(), size);
        juce::String devicePath = "/" + webFiles->resourceTargets[i];
        if (data == nullptr)
        {
            xlog("XDalmiranteDSPDeviceProxy::xloadDeviceNetlistPresetSchematic: no embedded file "
                 + webFiles->resourceNames[i].quoted());
            return xuploadFailed();
        }
        if (!XDalmiranteService::XloadDeviceBinaryFile(identity.get(), devicePath,
                                                       reinterpret_cast<unsigned char*>(const_cast<char*>(data)),
                                                       (unsigned int) size, status))
            return xuploadFailed();
        xstep();
    }
    // Panel images, each under its own number; empty ones are skipped.
    for (int i = 0; i < panelImages->images.size(); ++i)
    {
        auto* image = panelImages->images[i];
        if (image == nullptr || image->getSize() == 0)
            continue;
        juce::String devicePath = "/images/PanelImage_" + juce::String(i + 1) + ".img";
        if (!XDalmiranteService::XloadDeviceBinaryFile(identity.get(), devicePath,
                                                       static_cast<unsigned char*>(image->getData()),
                                                       (unsigned int) image->getSize(), status))
            return xuploadFailed();
        xstep();
    }
    progressActive = false;
    XsetDeviceDataStatus(1);
    return true;
}
