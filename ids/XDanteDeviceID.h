#pragma once
// The record of one device on the Dante audio network, as far as its device proxy reads it: the
// numbers of receive channels (inputs), transmit channels (outputs) and network interfaces, and the
// set-up of its two interfaces; the first interface's MAC is the device's MAC. Nothing in this
// system discovers Dante devices, so whoever creates a record fills it. No lock of its own.

#include "ids/XDeviceID.h"

class XDanteDeviceID : public XDeviceID
{
public:
    XDanteDeviceID();
    ~XDanteDeviceID() override;

    bool XisTheSameID(const XDeviceID* other) const override;
    /** Copies the common fields and, from another Dante record, the channel counts and interfaces. */
    void XcopyFromIDObject(const XDeviceID* other, bool keepPresetHashes) override;

    static constexpr int C_interfaceCount = 2;

    int numberOfInputs = 0;
    int numberOfOutputs = 0;
    int numberOfInterfaces = 0;
    XDanteNetworkInterface dante[C_interfaceCount];
};
