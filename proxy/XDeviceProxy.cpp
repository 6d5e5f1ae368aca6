#include "proxy/XDeviceProxy.h"
#include "ids/XBrivantaDeviceID.h"
#include "ids/XDalmiranteDeviceID.h"
#include "ids/XDanteDeviceID.h"
#include "ids/XIP232DeviceID.h"
#include "ids/XKaltorDeviceID.h"
#include "core/XSystemSetting.h"
#include "net/XDeviceAbsenceWatch.h"
#include "proxy/XProxyProcessorPool.h"

const juce::String XDeviceProxy::C_defaultDeviceImageName { "device_default_png" };

XDeviceProxy::XDeviceProxy(XDeviceID* id)
    : identity(id != nullptr ? id : new XDeviceID())
{
}

XDeviceProxy::~XDeviceProxy()
{
    XNetworkTimerManager::XremoveFromExistingTick(this);
}

void XDeviceProxy::xleaveBeforeDeletion()
{
    XNetworkTimerManager::XremoveFromExistingTick(this);
}

void XDeviceProxy::XobjectInitialize()
{
    XBaseProxy::XobjectInitialize();
    offlineCountdown = -1;
    deviceDataStatus = 0;
}

// ------------------------------------------------------------------------------------------------ identity

std::unique_ptr<XDeviceID> XDeviceProxy::XcopyDeviceID() const
{
    const juce::ScopedLock sl(identityLock);
    std::unique_ptr<XDeviceID> copy;
    if (dynamic_cast<const XIP232DeviceID*>(identity.get()) != nullptr)
        copy = std::make_unique<XIP232DeviceID>();
    else if (dynamic_cast<const XBrivantaDeviceID*>(identity.get()) != nullptr)
        copy = std::make_unique<XBrivantaDeviceID>();
    else if (dynamic_cast<const XKaltorDeviceID*>(identity.get()) != nullptr)
        copy = std::make_unique<XKaltorDeviceID>();
    else if (dynamic_cast<const XDalmiranteDeviceID*>(identity.get()) != nullptr)
        copy = std::make_unique<XDalmiranteDeviceID>();
    else if (dynamic_cast<const XDanteDeviceID*>(identity.get()) != nullptr)
        copy = std::make_unique<XDanteDeviceID>();
    else
        copy = std::make_unique<XDeviceID>();
    copy->XcopyFromIDObject(identity.get(), false);
    copy->statusFlags = identity->statusFlags;
    copy->localStatusFlags = identity->localStatusFlags;
    copy->progressText = identity->progressText;
    copy->progressFraction = identity->progressFraction;
    return copy;
}

bool XDeviceProxy::XcheckAndUpdateDeviceID(XDeviceID* newID)
{
    if (newID == nullptr)
        return false;
    bool idChanged, nameChanged;
    {
        const juce::ScopedLock sl(identityLock);
        if (identity->XisTheSameID(newID))
            return false;
        idChanged = identity->deviceID != newID->deviceID;
        nameChanged = identity->name != newID->name;
        identity->XcopyFromIDObject(newID, true);
    }
    if (idChanged)
        XsendAction(C_actionIdentity);
    if (nameChanged)
        XsendAction(C_actionName);
    return true;
}

bool XDeviceProxy::XchangeDeviceID(const std::function<bool(XDeviceID&)>& change)
{
    const juce::ScopedLock sl(identityLock);
    return change(*identity);
}

std::unique_ptr<XDeviceUploadUnit::XPlace> XDeviceProxy::XdrawUnitPlace(XProxyCommandType command)
{
    switch (command)
    {
        case PROXY_CMD_SEND_DESIGN:
        case PROXY_CMD_SEND_DESIGN_FULL:
        case PROXY_CMD_UPLOAD_PANEL_CONFIG:
        case PROXY_CMD_UPLOAD_MINI_PANEL_CONFIG:
        case PROXY_CMD_UPLOAD_CONTROL_DESIGN:
        case PROXY_CMD_UPLOAD_SITE_MASTER_DESIGN:
        {
            // The push's design is not on the device until its turn has come and gone: when it
            // waits behind other work of the device, the data status says so from the moment the
            // place is drawn, and no other command's outcome says "ready" before its turn
            // (XsetDeviceDataStatus). One that runs at once leaves the status to its handler.
            const auto key = XgetDeviceKey();
            std::unique_ptr<XDeviceUploadUnit::XPlace> place;
            bool changed = false;
            {
                const std::lock_guard<std::mutex> guard(dataStatusLock);
                place = std::make_unique<XDeviceUploadUnit::XPlace>(key, &designsWaiting);
                if (place->XhadOthersAhead())
                    changed = deviceDataStatus.exchange(3) != 3;
            }
            if (changed)
                XsendAction(C_actionDataStatus);
            return place;
        }
        // Firmware, and the commands that clear or rename what a design upload writes: each runs
        // before or after an upload of the device, never inside it.
        case PROXY_CMD_LOAD_FIRMWARE:
        case PROXY_CMD_CLEAR_ALL_USER_DATA:
        case PROXY_CMD_SET_SAMPLING_RATE:
        case PROXY_CMD_SET_DEVICE_NAME:
            return std::make_unique<XDeviceUploadUnit::XPlace>(XgetDeviceKey());
        default:
            return nullptr;
    }
}

juce::String XDeviceProxy::XgetDeviceModelDescription()
{
    const juce::ScopedLock sl(identityLock);
    return identity->modelName;
}

XIPAddress XDeviceProxy::XtoIPAddress(const unsigned char* bytes)
{
    XIPAddress out;
    std::copy(bytes, bytes + 4, out.begin());
    return out;
}

XMacAddress XDeviceProxy::XtoMacAddress(const unsigned char* bytes)
{
    XMacAddress out;
    std::copy(bytes, bytes + 6, out.begin());
    return out;
}

XMacAddress XDeviceProxy::XgetDeviceMacAddress()
{
    const juce::ScopedLock sl(identityLock);
    return XtoMacAddress(identity->mac);
}

juce::String XDeviceProxy::XgetDeviceIPAddressString()
{
    const juce::ScopedLock sl(identityLock);
    return identity->ipText;
}

XIPAddress XDeviceProxy::XgetDeviceIPAddress()
{
    const juce::ScopedLock sl(identityLock);
    return XtoIPAddress(identity->ip);
}

XIPAddress XDeviceProxy::XgetDeviceSubnetMaskAddress()
{
    const juce::ScopedLock sl(identityLock);
    return XtoIPAddress(identity->subnetMask);
}

XIPAddress XDeviceProxy::XgetDeviceGatewayAddress()
{
    const juce::ScopedLock sl(identityLock);
    return XtoIPAddress(identity->gateway);
}

bool XDeviceProxy::XgetDeviceDHCPEnableFlag()
{
    const juce::ScopedLock sl(identityLock);
    return identity->dhcp != 0;
}

juce::String XDeviceProxy::XgetDeviceSerialNumber()
{
    const juce::ScopedLock sl(identityLock);
    if (auto* kaltor = dynamic_cast<XKaltorDeviceID*>(identity.get()))
        return kaltor->serialNumber;
    return {};
}

juce::String XDeviceProxy::XgetDeviceVersionString()
{
    const juce::ScopedLock sl(identityLock);
    return identity->XgetDeviceVersion();
}

int XDeviceProxy::XgetNumIOPoints(int, int)
{
    return 0;
}

juce::uint64 XDeviceProxy::XgetDeviceKey() const
{
    const juce::ScopedLock sl(identityLock);
    return identity->deviceID;
}

juce::String XDeviceProxy::XgetDeviceName() const
{
    const juce::ScopedLock sl(identityLock);
    return identity->name;
}

juce::uint32 XDeviceProxy::XgetLocalStatusFlags() const
{
    const juce::ScopedLock sl(identityLock);
    return identity->localStatusFlags;
}

juce::uint32 XDeviceProxy::XgetStatusFlags() const
{
    const juce::ScopedLock sl(identityLock);
    return identity->statusFlags;
}

juce::String XDeviceProxy::XgetLocalProgressText() const
{
    const juce::ScopedLock sl(identityLock);
    return identity->progressText;
}

double XDeviceProxy::XgetLocalProgressFraction() const
{
    const juce::ScopedLock sl(identityLock);
    return identity->progressFraction;
}

bool XDeviceProxy::XsetDeviceIDStatusFlag(unsigned int flags)
{
    {
        const juce::ScopedLock sl(identityLock);
        if (identity->statusFlags == flags)
            return false;
        identity->statusFlags = flags;
    }
    XsendAction(C_actionStatusFlags);
    return true;
}

bool XDeviceProxy::XsetDeviceDataStatus(int status)
{
    {
        const std::lock_guard<std::mutex> guard(dataStatusLock);
        // A push of this proxy waiting for its turn: its design is not there yet, whatever ran.
        if (status == 1 && designsWaiting.load() > 0)
            return false;
        if (deviceDataStatus.exchange(status) == status)
            return false;
    }
    XsendAction(C_actionDataStatus);
    return true;
}

// ------------------------------------------------------------------------------------------------ local files

juce::File XDeviceProxy::XresolveLocalFile(const juce::String& path)
{
    if (path.isEmpty())
        return {};
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    const juce::File folder(XSystemSetting::C_Singleton.applicationFolder);
    // No ".." anywhere: every component of the path must name a step down.
    juce::StringArray parts;
    parts.addTokens(path.replaceCharacter('\\', '/'), "/", "");
    if (parts.contains(".."))
        return {};
    // Only a path from the root is absolute; any other ("~" first too) is taken inside the folder.
    const juce::File file = path.startsWithChar('/') ? juce::File(path)
                                                     : juce::File(folder.getFullPathName() + "/" + path);
    if (!file.isAChildOf(folder))
        return {};
    return file;
}

// ------------------------------------------------------------------------------------------------ progress

void XDeviceProxy::XsetProgressTotal(int total)
{
    const juce::ScopedLock sl(identityLock);
    progressTotal = total;
    progressSteps = 0;
}

void XDeviceProxy::XupdateDeviceIDLocalProgress(bool, bool step, const juce::String& text, double fraction)
{
    {
        const juce::ScopedLock sl(identityLock);
        if (step)
        {
            if (progressTotal > 0)
                ++progressSteps;
            if (progressTotal > 0 && progressSteps < progressTotal)
            {
                identity->localStatusFlags |= DORMEK_LOCAL_STATUS_PROGRESS;
                identity->progressText = text;
                identity->progressFraction = (double) progressSteps / progressTotal;
            }
            else
            {
                identity->localStatusFlags &= ~(juce::uint32) DORMEK_LOCAL_STATUS_PROGRESS;
                identity->progressFraction = 0.0;
                identity->progressText = {};
            }
        }
        else
        {
            identity->localStatusFlags |= DORMEK_LOCAL_STATUS_PROGRESS;
            identity->progressText = text;
            identity->progressFraction = progressTotal > 0 ? (progressSteps + fraction) / progressTotal : fraction;
        }
    }
    XsendAction(C_actionLocalStatus);
}

void XDeviceProxy::XupdateDeviceIDLocalStatusFlag(DormekDeviceLocalStatusFlag flag, bool set)
{
    {
        const juce::ScopedLock sl(identityLock);
        if (set)
            identity->localStatusFlags |= (juce::uint32) flag;
        else
            identity->localStatusFlags &= ~(juce::uint32) flag;
    }
    XsendAction(C_actionLocalStatus);
}

// ------------------------------------------------------------------------------------------------ online state

int XDeviceProxy::xofflineTolerance()
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    return XSystemSetting::C_Singleton.offlineTolerance;
}

bool XDeviceProxy::xchangeOnlineFlag(bool online, int actionEntry)
{
    if (proxyOnline.exchange(online) == online)
        return false;
    XsendAction(actionEntry);
    return true;
}

void XDeviceProxy::xsetDeviceOnlineStatusWithCommands(bool online)
{
    xchangeOnlineStatus(online, true);
}

void XDeviceProxy::XsetDeviceOnlineStatus(bool online)
{
    xchangeOnlineStatus(online, false);
}

void XDeviceProxy::xchangeOnlineStatus(bool online, bool withCommand)
{
    // The pool is made before the lock: making it registers it with the tick, whose thread holds
    // the tick's lock when it takes onlineLock.
    if (withCommand)
        XProxyProcessorPool::XgetInstance();
    bool changed;
    {
        std::lock_guard<std::mutex> guard(onlineLock);
        changed = XsetProxyOnlineStatus(online);
        if (online)
            offlineCountdown = countdownBase.load() + xofflineTolerance();
        else if (changed)
            offlineCountdown = -1;
        // Queued in the same step as the change (queueing only hands the command to a pooled
        // worker): a transition on another thread cannot come between the two, so every change
        // of the flag has its command.
        if (changed && withCommand)
            XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, online ? PROXY_CMD_DEVICE_ONLINE : PROXY_CMD_DEVICE_OFFLINE);
    }
    if (changed)
    {
        xsyncTickRegistration();
        xtellAbsenceWatch(online);
    }
}

void XDeviceProxy::xtellAbsenceWatch(bool online)
{
    auto* watch = XDeviceAbsenceWatch::XgetInstance();
    if (watch == nullptr)
        return;
    const juce::String address = XgetDeviceIPAddressString();
    // Offline (heartbeats stopped): a port of it that is away is looked at seldom. Online again:
    // a sign of it, looked at at once.
    if (online)
        watch->XlookNow(address);
    else
        watch->XnoteOffline(address);
}

void XDeviceProxy::xsyncTickRegistration()
{
    auto* timer = XNetworkTimerManager::XgetInstance();
    for (;;)
    {
        const bool wanted = proxyOnline.load();
        if (wanted && timer != nullptr)
            timer->XaddTimerListener(this);
        else
            XNetworkTimerManager::XremoveFromExistingTick(this);
        if (proxyOnline.load() == wanted)
            return;
    }
}

void XDeviceProxy::XtimerCallback()
{
    int remembered;
    {
        std::lock_guard<std::mutex> guard(onlineLock);
        remembered = offlineCountdown--;
    }
    if (remembered <= 0)
        XsetDeviceOnlineStatus(false);
}
