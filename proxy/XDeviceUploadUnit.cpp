#include "proxy/XDeviceUploadUnit.h"

#include "ids/XDeviceID.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace
{
/** One device's line: the places drawn and not given back, in the order drawn. The first one is
    the place whose turn it is, and while holder is set it is the holder's. */
struct DeviceLine
{
    std::deque<uint64_t> places;
    uint64_t nextNumber = 0;
    std::thread::id holder;
    /** The holder's place, first in the line while held. */
    uint64_t heldNumber = 0;
    /** Holds of the holder's thread: its place, and each time it took the unit again. */
    int depth = 0;
};

/** Guards every line; never held while a unit's work runs. */
std::mutex& lineLock()
{
    static std::mutex lock;
    return lock;
}

/** Notified whenever a line's first place changes hands or a place leaves a line. */
std::condition_variable& turnChanged()
{
    static std::condition_variable changed;
    return changed;
}

/** The lines of the devices in use, by key; an entry stays where it is while others come and go. */
std::map<uint64_t, DeviceLine>& lines()
{
    static std::map<uint64_t, DeviceLine> devices;
    return devices;
}

/** Removes the place from its line; the line leaves the table once it is empty and unheld. */
void leaveLine(std::map<uint64_t, DeviceLine>::iterator found, uint64_t number)
{
    auto& places = found->second.places;
    places.erase(std::remove(places.begin(), places.end(), number), places.end());
    if (places.empty() && found->second.holder == std::thread::id())
        lines().erase(found);
}
} // namespace

XDeviceUploadUnit::XPlace::XPlace(uint64_t deviceKey, std::atomic<int>* waitingCount)
    : key(deviceKey), waiting(waitingCount)
{
    if (waiting != nullptr)
        ++*waiting;
    const std::lock_guard<std::mutex> guard(lineLock());
    auto& line = lines()[key];
    othersAhead = !line.places.empty() || line.holder != std::thread::id();
    number = line.nextNumber++;
    line.places.push_back(number);
}

void XDeviceUploadUnit::XPlace::xstopWaiting()
{
    if (waiting != nullptr)
        --*waiting;
    waiting = nullptr;
}

XDeviceUploadUnit::XPlace::~XPlace()
{
    xstopWaiting();
    {
        const std::lock_guard<std::mutex> guard(lineLock());
        const auto found = lines().find(key);
        if (found == lines().end())
            return;
        auto& line = found->second;
        if (!holding)
            leaveLine(found, number);
        else if (--line.depth == 0)
        {
            // The last hold of the thread: the unit goes to the next place (this one's, or the
            // holder's place when the holds ended out of order).
            line.holder = std::thread::id();
            leaveLine(found, line.heldNumber);
        }
        else
            return;
    }
    turnChanged().notify_all();
}

void XDeviceUploadUnit::XPlace::XwaitForTurn()
{
    const auto self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(lineLock());
    auto& line = lines()[key]; // present: this place is in it
    if (line.holder == self)
    {
        ++line.depth;
        holding = true;
        xstopWaiting();
        line.places.erase(std::remove(line.places.begin(), line.places.end(), number), line.places.end());
        return;
    }
    // Each holder's work ends by itself (every request it waits on is bounded by its own clock),
    // and the holder gives the unit back whether the work succeeded or failed.
    turnChanged().wait(guard, [&] {
        return line.holder == std::thread::id() && !line.places.empty() && line.places.front() == number;
    });
    line.holder = self;
    line.heldNumber = number;
    line.depth = 1;
    holding = true;
    xstopWaiting();
}

XDeviceUploadUnit::XDeviceUploadUnit(uint64_t deviceKey) : place(deviceKey)
{
    place.XwaitForTurn();
}

XDeviceUploadUnit::XDeviceUploadUnit(const XDeviceID* device) : XDeviceUploadUnit(XkeyOf(device))
{
}

XDeviceUploadUnit::~XDeviceUploadUnit() = default;

uint64_t XDeviceUploadUnit::XkeyOf(const XDeviceID* device)
{
    return device != nullptr ? device->deviceID : 0;
}

int XDeviceUploadUnit::XdevicesInUse()
{
    const std::lock_guard<std::mutex> guard(lineLock());
    return (int) lines().size();
}

int XDeviceUploadUnit::XplacesOf(uint64_t deviceKey)
{
    const std::lock_guard<std::mutex> guard(lineLock());
    const auto found = lines().find(deviceKey);
    return found != lines().end() ? (int) found->second.places.size() : 0;
}

