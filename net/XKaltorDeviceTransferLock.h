#pragma once
// Keeps the file transfers of one Kaltor device apart from each other. The device keeps one
// unfinished upload per control connection and path, and every caller of one device shares that
// connection request by request, so two chunked transfers of one path running at once would mix
// their chunks into one file. Each chunked upload and download holds its device's lock from its
// first chunk to its last, and a panel design upload holds it over all its steps (files, local
// cache, name and run), so that two designs sent to one device go one after the other.
// Held on the calling thread (pooled proxy threads), never on the message thread; a thread that
// holds a device's lock may take it again.

#include <cstdint>

class XDeviceID;

class XKaltorDeviceTransferLock
{
public:
    /** Waits until no other thread holds the lock of the device with this key, then holds it. */
    explicit XKaltorDeviceTransferLock(uint64_t deviceKey);
    /** The lock of a Kaltor device record's key; a record of another kind (or none) takes the
        lock of key 0. */
    explicit XKaltorDeviceTransferLock(XDeviceID* device);
    /** Gives the lock back; a device whose lock nobody holds or waits for leaves the table. */
    ~XKaltorDeviceTransferLock();

    XKaltorDeviceTransferLock(const XKaltorDeviceTransferLock&) = delete;
    XKaltorDeviceTransferLock& operator=(const XKaltorDeviceTransferLock&) = delete;

    /** Devices whose lock is held or waited for now. Any thread. */
    static int XdevicesInUse();
    /** Threads that hold or wait for the lock of the device with this key now. Any thread. */
    static int XusersOf(uint64_t deviceKey);

private:
    /** The key of the device whose lock this holds. */
    uint64_t key;
};
