#pragma once
// The record of one device on the Dante audio network: its maker, product, versions, sampling and
// encoding, clocking capability, the numbers of receive channels (inputs), transmit channels
// (outputs) and network interfaces, and the set-up of its two interfaces; the first interface's
// MAC is the device's MAC. Nothing in this system discovers Dante devices, so whoever creates a
// record fills it. No lock of its own.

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

    /** The device's own description as its Dante module reports it. */
    juce::String vendor;
    juce::String productType;
    juce::String productVersion;
    juce::String softwareVersion;
    juce::String firmwareVersion;
    juce::uint64 samplingRate = 0;
    juce::uint64 encoding = 0;
    juce::Array<juce::uint64> availableSamplingRates;
    juce::Array<juce::uint64> availableEncodings;
    juce::uint32 capability = 0;
    bool preferredMaster = false;
    /** Eight letters of the maker's name packed into one number (0: unknown maker). */
    juce::uint64 manufacturerIdentifier = 0;
    /** The DNS server address of each interface. */
    unsigned char dns[C_interfaceCount][4] = {};

    int numberOfInputs = 0;
    int numberOfOutputs = 0;
    int numberOfInterfaces = 0;
    XDanteNetworkInterface dante[C_interfaceCount];
};
