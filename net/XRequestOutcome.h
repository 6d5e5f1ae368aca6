#pragma once
// What became of the last request a thread made to a device, for callers that must tell a device
// that could not be reached (the request was not written, the connection broke, no reply came in
// time) from one that answered with a refusal: a value proxy keeps the first kind of write owed
// and sends it again once the device can be reached, and lets the second go. A read given up for
// a write of its control is neither. A request some of whose bytes went before it failed (part
// of it, or all of it with no reply) may have been taken by the device: a write that must not
// be applied twice (a generic or raw string, a command) is then not sent again. One flag of
// each per thread: the caller clears them, the service and its pool set them.

class XRequestOutcome
{
public:
    /** Before a request: nothing unreached yet. */
    static void XbeginRequest()
    {
        unreached() = false;
        cutForWrite() = false;
        mayHaveReached() = false;
    }
    /** The service: the device was not reached. */
    static void XmarkUnreached() { unreached() = true; }
    /** After a failed request: true when the device was not reached, false when it refused. */
    static bool XwasUnreached() { return unreached(); }

    /** The pool: bytes of the failed request went on a connection (part of it, or the whole of it
        without its reply coming): the device may have taken it. */
    static void XmarkMayHaveReached() { mayHaveReached() = true; }
    static bool XmayHaveReached() { return mayHaveReached(); }

    /** The pool: the read was given up for a write of its own control, before the device
        answered it. No failure of the device's: the write's answer tells what the device holds,
        and the caller asks again only when that write does not go or is refused. */
    static void XmarkCutForWrite() { cutForWrite() = true; }
    static void XclearCutForWrite() { cutForWrite() = false; }
    static bool XwasCutForWrite() { return cutForWrite(); }

private:
    static bool& unreached()
    {
        thread_local bool flag = false;
        return flag;
    }
    static bool& cutForWrite()
    {
        thread_local bool flag = false;
        return flag;
    }
    static bool& mayHaveReached()
    {
        thread_local bool flag = false;
        return flag;
    }
};
