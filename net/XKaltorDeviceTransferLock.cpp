#include "net/XKaltorDeviceTransferLock.h"

#include "net/XKaltorServiceSegments.h"

#include <map>
#include <mutex>

namespace
{
/** One device's lock and the threads that hold it or wait for it. */
struct DeviceEntry
{
    std::recursive_mutex transfer;
    /** Threads holding or waiting for transfer (tableLock). */
    int users = 0;
};

/** Guards the table and the users of its entries; never held while a transfer lock is waited for. */
std::mutex& tableLock()
{
    static std::mutex lock;
    return lock;
}

/** The devices in use, by key; a map, so an entry stays where it is while others come and go. */
std::map<uint64_t, DeviceEntry>& table()
{
    static std::map<uint64_t, DeviceEntry> devices;
    return devices;
}
} // namespace

XKaltorDeviceTransferLock::XKaltorDeviceTransferLock(uint64_t deviceKey) : key(deviceKey)
{
    DeviceEntry* entry = nullptr;
    {
        const std::lock_guard<std::mutex> guard(tableLock());
        entry = &table()[key];
        ++entry->users;
    }
    // The entry stays while it has users, so it is waited for without the table's lock.
    entry->transfer.lock();
}

XKaltorDeviceTransferLock::XKaltorDeviceTransferLock(XDeviceID* device) : XKaltorDeviceTransferLock(XkaltorDeviceKey(device))
{
}

XKaltorDeviceTransferLock::~XKaltorDeviceTransferLock()
{
    const std::lock_guard<std::mutex> guard(tableLock());
    const auto found = table().find(key);
    found->second.transfer.unlock();
    if (--found->second.users == 0)
        table().erase(found);
}

int XKaltorDeviceTransferLock::XdevicesInUse()
{
    const std::lock_guard<std::mutex> guard(tableLock());
    return (int) table().size();
}

int XKaltorDeviceTransferLock::XusersOf(uint64_t deviceKey)
{
    const std::lock_guard<std::mutex> guard(tableLock());
    const auto found = table().find(deviceKey);
    return found != table().end() ? found->second.users : 0;
}
