#pragma once
// Work on one device that spans several requests or files (a design upload, a firmware staging)
// as one unit: while a thread holds a device's unit, no other unit of that device runs, and the
// units of one device are granted in the order their places were drawn. A queued command draws
// its place on the thread that queues it (XBaseProxy::XprocessRemoteCommand), so that two designs
// pushed one after the other run in that order although the pool's threads start in any order.
// Other devices never wait. Held on pooled proxy threads (or a caller's thread in mode 1), never
// on the message thread; a thread that holds a device's unit may take it again. A command that
// restarts the device gives the unit back only once the device answers again (or its bound has
// passed), so that the work behind it finds the device there.

#include <atomic>
#include <cstdint>
#include <memory>

class XDeviceID;

class XDeviceUploadUnit
{
public:
    /** A place in the line of one device's units, drawn when the work is queued; owned by the
        command's record until the command has run. */
    class XPlace
    {
    public:
        /** Draws the next place of the device with this key. With a counter, the place counts in
            it from now until its turn has come or it leaves the line (a proxy counts the pushes
            of its own that wait). Any thread; does not wait. */
        explicit XPlace(uint64_t deviceKey, std::atomic<int>* waitingCount = nullptr);
        /** Gives the unit back when this place holds it, else leaves the line. */
        ~XPlace();

        /** Waits until every place drawn before this one has been given back, then holds the unit
            on the calling thread. A thread that holds the device's unit already holds it again at
            once (its own line place is not needed then). Once per place. */
        void XwaitForTurn();

        /** Other places of the device were in the line when this one was drawn: it will wait. */
        bool XhadOthersAhead() const { return othersAhead; }

        XPlace(const XPlace&) = delete;
        XPlace& operator=(const XPlace&) = delete;

    private:
        /** Leaves the waiting count, once. */
        void xstopWaiting();

        uint64_t key;
        uint64_t number;
        std::atomic<int>* waiting;
        bool othersAhead = false;
        /** Since XwaitForTurn: the unit held (alone, or again on its thread). */
        bool holding = false;
    };

    /** Holds the unit of the device with this key for the scope: at once when this thread holds
        it already, else after a new place has had its turn. */
    explicit XDeviceUploadUnit(uint64_t deviceKey);
    /** The unit of the record's device ID (0 without a record). */
    explicit XDeviceUploadUnit(const XDeviceID* device);
    ~XDeviceUploadUnit();

    XDeviceUploadUnit(const XDeviceUploadUnit&) = delete;
    XDeviceUploadUnit& operator=(const XDeviceUploadUnit&) = delete;

    /** The key a record's unit is kept by: its device ID, 0 without a record. */
    static uint64_t XkeyOf(const XDeviceID* device);
    /** Devices whose unit is held, or has places drawn, now. Any thread. */
    static int XdevicesInUse();
    /** Places drawn for the device and not yet given back (held ones included). Any thread. */
    static int XplacesOf(uint64_t deviceKey);

private:
    XPlace place;
};
