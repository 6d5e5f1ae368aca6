#pragma once
// The device proxy of a Kaltor-family device reached over a wide-area connection: a Kaltor device
// proxy in every respect (the wide-area handling lives there and in the record's WAN-based flag).
// Created by the Kaltor device-proxy manager through the object factory (300014).

#include "proxy/XKaltorDeviceProxy.h"

class XKaltorWanDeviceProxy : public XKaltorDeviceProxy
{
public:
    explicit XKaltorWanDeviceProxy(XDeviceID* id) : XKaltorDeviceProxy(id) {}
    ~XKaltorWanDeviceProxy() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE(XKaltorWanDeviceProxy)
};
