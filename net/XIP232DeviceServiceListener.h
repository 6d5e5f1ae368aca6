#pragma once
// What the VO232 service tells about IP-to-serial gateways that answered its discovery.
// Called on the processor threads of the service's reply server.

class XIP232DeviceID;

class XIP232DeviceServiceListener
{
public:
    virtual ~XIP232DeviceServiceListener() = default;

    /** A gateway answered; the record is valid only during the call; the flag is always true. */
    virtual void XDeviceInfoReceived(unsigned long long deviceID, XIP232DeviceID* record, bool flag) = 0;
};
