#pragma once
// The live counterpart of one device on the network: its identity record, the online flag with
// the offline countdown run by the 1000 ms network tick, the device data status, transfer progress
// and the send lock of the family proxies. Created by the device-proxy managers, which own it and
// feed it every heartbeat (service threads); the tick runs on the message thread; getters run on
// any thread and hand out copies taken under the identity lock.

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "proxy/XBaseProxy.h"
#include "ids/XDeviceID.h"
#include "net/XNetworkTimerManager.h"

using XMacAddress = std::array<unsigned char, 6>;
using XIPAddress = std::array<unsigned char, 4>;

class XDeviceProxy : public XBaseProxy, public XNetworkTimerListener
{
public:
    /** Takes ownership of id (never null). Not on the tick yet. */
    explicit XDeviceProxy(XDeviceID* id);
    /** Leaves the tick, then deletes the identity. */
    ~XDeviceProxy() override;

    /** The base's initialisation, then countdown -1 and data status 0. */
    void XobjectInitialize() override;

    /** Takes over a newer identity record; true when the held one changed ("a" when the device ID
        changed, "d" when the name did). Service threads. */
    virtual bool XcheckAndUpdateDeviceID(XDeviceID* newID);
    virtual juce::String XgetDeviceModelDescription();
    virtual bool XisWanBasedDevice() { return false; }
    virtual XMacAddress XgetDeviceMacAddress();
    virtual juce::String XgetDeviceIPAddressString();
    virtual XIPAddress XgetDeviceIPAddress();
    virtual XIPAddress XgetDeviceSubnetMaskAddress();
    virtual XIPAddress XgetDeviceGatewayAddress();
    virtual bool XgetDeviceDHCPEnableFlag();
    virtual DormekObjectID XgetNetworkViewGUIObjectID() { return C_genericNetworkViewID; }
    virtual juce::String XgetDeviceImageName() { return C_defaultDeviceImageName; }
    /** The serial number of a Kaltor identity, empty for any other. */
    virtual juce::String XgetDeviceSerialNumber();
    virtual juce::String XgetDeviceVersionString();
    virtual juce::String XgetDeviceFullVersionString() { return XgetDeviceVersionString(); }
    virtual int XgetNumIOPoints(int type, int behaviour);
    /** true for each heartbeat (service threads), false from the tick: registers with or leaves
        the tick, re-arms the countdown to base + OFFLINE_TORANCE. */
    virtual void XsetDeviceOnlineStatus(bool online);
    virtual void XsetDeviceAsWanBased(bool) {}
    /** Stores the device's status flags; "e" and true when they changed. */
    virtual bool XsetDeviceIDStatusFlag(unsigned int flags);
    /** A place in the device's line for the commands that send a design or load firmware
        (13, 14, 17 to 20, 23) and those that clear or rename what an upload writes (1, 16, 36),
        so that those of one device run one at a time, in the order queued, whichever proxy of it
        queued them; null for every other command. A design's place drawn behind other work of the
        device sets the data status to 3. */
    std::unique_ptr<XDeviceUploadUnit::XPlace> XdrawUnitPlace(XProxyCommandType command) override;
    /** The offline countdown. Message thread, under the timer's lock. */
    void XtimerCallback() override;

    /** Progress of a transfer the device reports; "f". */
    void XupdateDeviceIDLocalProgress(bool start, bool step, const juce::String& text, double fraction);
    /** Sets or clears one local status flag; always "f". */
    void XupdateDeviceIDLocalStatusFlag(DormekDeviceLocalStatusFlag flag, bool set);

    /** Runs change on the held identity under the identity lock; its result. Keep it short. */
    bool XchangeDeviceID(const std::function<bool(XDeviceID&)>& change);
    /** A copy of the held identity (of the same family class). */
    std::unique_ptr<XDeviceID> XcopyDeviceID() const;
    juce::uint64 XgetDeviceKey() const;
    juce::String XgetDeviceName() const;
    juce::uint32 XgetLocalStatusFlags() const;
    juce::uint32 XgetStatusFlags() const;
    juce::String XgetLocalProgressText() const;
    double XgetLocalProgressFraction() const;

    /** Starts counting a transfer of total steps (family proxies). */
    void XsetProgressTotal(int total);
    int XgetOfflineCountdown() const { return offlineCountdown.load(); }
    int XgetDeviceDataStatus() const { return deviceDataStatus.load(); }
    /** Sets the data status; "b" and true when it changed. Status 1 is not taken while a design
        push queued here waits for its turn (the status stays as the push left it). */
    bool XsetDeviceDataStatus(int status);

    /** Sends one entry of the action table. */
    void XsendAction(int entry) { sendActionMessage(C_actionText[entry]); }

    /** The local file of a web-file list entry sent to a device: a path inside the application
        folder (a relative one is taken from there); an empty, outside or ".." path gives no file. */
    static juce::File XresolveLocalFile(const juce::String& path);

    /** Four address bytes, and six MAC bytes, as held in a record. */
    static XIPAddress XtoIPAddress(const unsigned char* bytes);
    static XMacAddress XtoMacAddress(const unsigned char* bytes);

    static const juce::String C_defaultDeviceImageName; // "device_default_png"
    static constexpr DormekObjectID C_genericNetworkViewID = 410000;

    /** Action table entries the device proxies send. */
    enum ActionEntry
    {
        C_actionIdentity = 0,
        C_actionDataStatus = 1,
        C_actionOnline = 2,
        C_actionName = 3,
        C_actionStatusFlags = 4,
        C_actionLocalStatus = 5,
        C_actionTCPTest = 6,
        C_actionUDPTest = 7,
        C_actionDesign = 8,
        C_actionFirmware = 9,
        C_actionDetails = 10,
        C_actionClock = 14
    };

    /** Added to OFFLINE_TORANCE on every re-arm: 0 here, 10 for IP-to-serial devices. */
    std::atomic<int> countdownBase { 0 };
    /** The send lock: family proxies hold it while they talk to the device. Never taken by the
        getters, which use identityLock, so a long exchange does not stall the user interface. */
    juce::CriticalSection deviceProxyLock;
    /** Set for the duration of a family's online action (under deviceProxyLock). */
    bool onlineActionBusy = false;
    std::atomic<bool> progressActive { false };

protected:
    /** Off the network tick, whose thread would otherwise call the proxy while it is destroyed. */
    void xleaveBeforeDeletion() override;
    /** Guards the identity and the progress counts; held only for short copies and stores. */
    mutable juce::CriticalSection identityLock;
    /** Owned; never null. Read and written only under identityLock. */
    std::unique_ptr<XDeviceID> identity;
    std::atomic<int> offlineCountdown { -1 };
    std::atomic<int> deviceDataStatus { 0 };
    /** Orders a design place's draw with the data status it sets, against a status 1 set by a
        command that ends meanwhile. Held for a store, never while sending. */
    std::mutex dataStatusLock;
    /** Design pushes queued here whose turn has not come (their places count themselves). */
    std::atomic<int> designsWaiting { 0 };
    int progressTotal = 0;
    int progressSteps = 0;

    /** The tick registration follows the online flag: repeated until the flag is what was done,
        so that two transitions on two threads cannot leave an online proxy off the tick. Never
        called under onlineLock (the tick calls in under the timer's lock). */
    void xsyncTickRegistration();
    /** Stores the online flag; when it changed sends the action entry and returns true. */
    bool xchangeOnlineFlag(bool online, int actionEntry);
    /** XsetDeviceOnlineStatus, and the family's online (6) or offline (7) command queued on a
        pooled worker when the flag changed, in the same step under onlineLock. */
    void xsetDeviceOnlineStatusWithCommands(bool online);

private:
    static int xofflineTolerance();
    /** The flag, the countdown and, with withCommand, the command of a change, under onlineLock;
        then the tick registration and the absence watch told of the change. */
    void xchangeOnlineStatus(bool online, bool withCommand);
    /** Tells the absence watch that the device went offline (its away ports are looked at seldom)
        or came online (looked at at once). Never under onlineLock. */
    void xtellAbsenceWatch(bool online);

    /** Serialises online transitions with their commands, re-arms and the tick's decrement. */
    std::mutex onlineLock;

    JUCE_DECLARE_NON_COPYABLE(XDeviceProxy)
};
