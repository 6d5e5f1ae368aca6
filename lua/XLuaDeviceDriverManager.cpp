#include "lua/XLuaDeviceDriverManager.h"

#include "proxy/XDSPGenericProxy.h"
#include "net/XHTTPTransfer.h"
#include "core/XListenerCalls.h"
#include "core/XLogger.h"
#include "lua/XLuaDeviceDriverProcessor.h"
#include "core/XUtility.h"

namespace
{
// An instrumented build (the thread or address sanitizer) runs the program several times slower,
// its network peers and TLS included: the runtime's time budgets grow with it, so that a script
// that keeps within them in a release build is not stopped there.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define XLUA_BUILD_THREAD_SANITIZER 1
#endif
#if __has_feature(address_sanitizer)
#define XLUA_BUILD_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(XLUA_BUILD_THREAD_SANITIZER)
constexpr int C_instrumentedSlowdown = 10;
#elif defined(__SANITIZE_ADDRESS__) || defined(XLUA_BUILD_ADDRESS_SANITIZER)
constexpr int C_instrumentedSlowdown = 3;
#else
constexpr int C_instrumentedSlowdown = 1;
#endif
} // namespace

XLuaDeviceDriverManager* XLuaDeviceDriverManager::C_Singleton = nullptr;
XLuaScriptLock XLuaDeviceDriverManager::C_luaSingleThreadLock;
std::atomic<long long> XLuaDeviceDriverManager::C_entryInstructionLimit { 200000000LL };
std::atomic<int> XLuaDeviceDriverManager::C_entryCPUMilliseconds { 2000 };
std::atomic<long long> XLuaDeviceDriverManager::C_memoryLimitBytes { 64LL * 1024 * 1024 };
std::atomic<int> XLuaDeviceDriverManager::C_entryWallClockMilliseconds { 2000 * C_instrumentedSlowdown };
std::atomic<int> XLuaDeviceDriverManager::C_lockWindowMilliseconds { 10000 * C_instrumentedSlowdown };
std::atomic<int> XLuaDeviceDriverManager::C_lockWindowAllowedMilliseconds { 5000 * C_instrumentedSlowdown };
std::atomic<int> XLuaDeviceDriverManager::C_clearLockWaitMilliseconds { 10000 };
std::atomic<int> XLuaDeviceDriverManager::C_startLockWaitMilliseconds { 10000 };
std::atomic<int> XLuaDeviceDriverManager::C_httpConnectMilliseconds { XHTTPTransfer::C_connectTimeOutMilliseconds };
std::atomic<int> XLuaDeviceDriverManager::C_httpTransferMilliseconds { XHTTPTransfer::C_transferTimeOutMilliseconds };

namespace
{
juce::CriticalSection& xsingletonLock()
{
    static juce::CriticalSection lock;
    return lock;
}
} // namespace

XLuaDeviceDriverManager* XLuaDeviceDriverManager::XgetInstance()
{
    const juce::ScopedLock guard(xsingletonLock());
    if (C_Singleton == nullptr)
    {
        C_Singleton = new XLuaDeviceDriverManager();
        XDSPGenericProxy::XsetLuaDeviceDriverWriter(C_Singleton);
    }
    return C_Singleton;
}

void XLuaDeviceDriverManager::XdeleteInstance()
{
    XLuaDeviceDriverManager* manager = nullptr;
    {
        const juce::ScopedLock guard(xsingletonLock());
        manager = C_Singleton;
    }
    if (manager == nullptr)
        return;
    manager->XclearAllLuaDeviceDriverProcessing();
    size_t stuck = 0;
    {
        const juce::ScopedLock guard(manager->managerLock);
        stuck = manager->abandoned.size();
    }
    if (stuck != 0)
    {
        XLogger::Xlog(XLOG_ERROR, "XLuaDeviceDriverManager::XdeleteInstance: drivers still running, manager left to the exit : "
                                      + juce::String((int) stuck));
        return;
    }
    {
        const juce::ScopedLock guard(xsingletonLock());
        C_Singleton = nullptr;
        if (XDSPGenericProxy::XgetLuaDeviceDriverWriter() == manager)
            XDSPGenericProxy::XsetLuaDeviceDriverWriter(nullptr);
    }
    delete manager;
}

XLuaDeviceDriverManager::~XLuaDeviceDriverManager()
{
    XclearAllLuaDeviceDriverProcessing();
    // What is still running at exit is left to the exit, never deleted under its thread.
    for (auto& processor : abandoned)
    {
        XLogger::Xlog(XLOG_ERROR, "XLuaDeviceDriverManager::~XLuaDeviceDriverManager: driver still running at exit, left undeleted : "
                                      + processor->ipAddress);
        processor.release();
    }
}

bool XLuaDeviceDriverManager::XregisterLuaDeviceDriverProcessing(juce::String& ipAddress,
                                                                 XLuaDeviceDriverDefinition* definition,
                                                                 XDeviceGenericParameterID* deviceParameters,
                                                                 juce::String& errorText)
{
    const juce::ScopedLock guard(managerLock);
    unsigned char bytes[4] = {};
    const bool parsed = XUtility::XconvertStringToIPAddress(ipAddress, bytes);
    const uint32_t address = XUtility::XconvertStringToIPAddress(ipAddress);
    if (!parsed || address == 0 || ipMap.count(address) != 0)
    {
        errorText = "Device Driver already registered for IP address : " + ipAddress;
        return false;
    }
    auto processor = std::make_unique<XLuaDeviceDriverProcessor>(ipAddress, deviceParameters, definition);
    processor->listeners.add(this);
    XLuaDeviceDriverProcessor* raw = processor.get();
    const int id = (int) processorIDs.XnextID(raw);
    ipMap[address] = std::move(processor);
    idMap[id] = raw;
    // Below the message thread: the driver's own thread only idles.
    raw->startThread(juce::Thread::Priority::low);
    raw->XstartProcessor(id);
    return true;
}

void XLuaDeviceDriverManager::XclearAllLuaDeviceDriverProcessing()
{
    const juce::ScopedLock guard(managerLock);
    // Everything stops first, so that a sleeping or waiting script lets go of the global lock.
    for (auto& entry : ipMap)
        entry.second->XrequestDriverStop();
    const int lockWait = C_clearLockWaitMilliseconds.load();
    if (C_luaSingleThreadLock.XenterWithin(lockWait))
    {
        for (auto& entry : ipMap)
        {
            processorIDs.XreleaseID((unsigned int) entry.second->processorID);
            if (!entry.second->XstopThread(C_threadStopMilliseconds))
            {
                // Deleted by a later clearing once its thread has ended, never while it runs.
                XLogger::Xlog(XLOG_ERROR, "XLuaDeviceDriverManager::XclearAllLuaDeviceDriverProcessing: driver thread still running, deleted once it has ended : "
                                              + entry.second->ipAddress);
                abandoned.push_back(std::move(entry.second));
                continue;
            }
            entry.second->listeners.removeAllInstancesOf(this);
            entry.second.reset(); // closes the state under the global lock, held here
        }
        xdeleteAbandoned();
        C_luaSingleThreadLock.exit();
    }
    else
    {
        // A script is stuck inside a library call and holds the global lock: its driver cannot be
        // deleted now. Every driver stays stopped and leaves the maps; a later clearing deletes it.
        // Their listener arrays stay as they are: the stuck script may still read them.
        XLogger::Xlog(XLOG_ERROR, "XLuaDeviceDriverManager::XclearAllLuaDeviceDriverProcessing: the global Lua lock was "
                                  "not free within " + juce::String(lockWait)
                                      + " ms, drivers left stopped and deleted by a later clearing : "
                                      + juce::String((int) ipMap.size()));
        for (auto& entry : ipMap)
        {
            processorIDs.XreleaseID((unsigned int) entry.second->processorID);
            abandoned.push_back(std::move(entry.second));
        }
    }
    ipMap.clear();
    idMap.clear();
}

void XLuaDeviceDriverManager::xdeleteAbandoned()
{
    for (auto it = abandoned.begin(); it != abandoned.end();)
    {
        if ((*it)->XhasEnded())
            it = abandoned.erase(it); // closes the state under the global lock, held here
        else
            ++it;
    }
}

void XLuaDeviceDriverManager::XaddListener(XLuaDeviceDriverListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    listeners.addIfNotAlreadyThere(listener);
}

bool XLuaDeviceDriverManager::XhasListener(XLuaDeviceDriverListener* listener) const
{
    const juce::ScopedLock guard(listenerLock);
    return listeners.contains(listener);
}

void XLuaDeviceDriverManager::XremoveListener(XLuaDeviceDriverListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    listeners.removeAllInstancesOf(listener);
}

int XLuaDeviceDriverManager::XgetNumberOfDrivers()
{
    const juce::ScopedLock guard(managerLock);
    return (int) ipMap.size();
}

int XLuaDeviceDriverManager::XgetProcessorID(uint32_t ipAddress)
{
    const juce::ScopedLock guard(managerLock);
    const auto found = ipMap.find(ipAddress);
    return found != ipMap.end() ? found->second->processorID : 0;
}

bool XLuaDeviceDriverManager::XcallLuaUIUpdatedCallback(juce::uint32 ipAddress, const juce::String& key,
                                                        const juce::String& value)
{
    std::shared_ptr<XLuaDriverLink> link;
    {
        const juce::ScopedLock guard(managerLock);
        const auto found = ipMap.find(ipAddress);
        if (found == ipMap.end())
            return false;
        link = found->second->XgetLink();
    }
    // The manager lock is released before the global lock is taken. The driver may go meanwhile:
    // its link is then empty and nothing is called.
    XLuaDriverEventRelay relay(link);
    relay.XdeliverToDriver([&](XLuaDeviceDriverProcessor& driver) { driver.XcallUIUpdatedCallback(key, value); });
    return true;
}

// ------------------------------------------------------------------------------------------------ forwarding

void XLuaDeviceDriverManager::XLuaDeviceDriverDataUpdated(XDSPGenericParameterID* identity, juce::var& value,
                                                          bool create, XDSPProxy*& proxy)
{
    XcallListenersLastFirst(listenerLock, listeners, [&](XLuaDeviceDriverListener& listener) {
        listener.XLuaDeviceDriverDataUpdated(identity, value, create, proxy);
    });
}

void XLuaDeviceDriverManager::XLuaDeviceDriverDataGetState(XDSPGenericParameterID* identity, juce::var& value)
{
    XcallListenersLastFirst(listenerLock, listeners,
                     [&](XLuaDeviceDriverListener& listener) { listener.XLuaDeviceDriverDataGetState(identity, value); });
}

void XLuaDeviceDriverManager::XLuaDeviceDriverConsoleLogUpdated(juce::String& consoleText)
{
    XcallListenersLastFirst(listenerLock, listeners,
                     [&](XLuaDeviceDriverListener& listener) { listener.XLuaDeviceDriverConsoleLogUpdated(consoleText); });
}
