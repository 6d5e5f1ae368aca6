#pragma once
// What became of the last request a thread made to a device, for callers that must tell a device
// that could not be reached (the request was not written, the connection broke, no reply came in
// time) from one that answered with a refusal: a value proxy keeps the first kind of write owed
// and sends it again once the device can be reached, and lets the second go. One flag per thread:
// the caller clears it, the service sets it where the device was not reached.

class XRequestOutcome
{
public:
    /** Before a request: nothing unreached yet. */
    static void XbeginRequest() { unreached() = false; }
    /** The service: the device was not reached. */
    static void XmarkUnreached() { unreached() = true; }
    /** After a failed request: true when the device was not reached, false when it refused. */
    static bool XwasUnreached() { return unreached(); }

private:
    static bool& unreached()
    {
        thread_local bool flag = false;
        return flag;
    }
};
