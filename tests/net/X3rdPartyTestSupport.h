#pragma once
// A 3rd-party parameter of the tests: written as "VOL:nnn" and read with "VOL?", whose reply is
// "VOL:nnn", each ending in CR, on a device at 127.0.0.1.

#include <gtest/gtest.h>

#include "ids/XDSP3rdPartyParameterID.h"

inline void X3rdPartyVolumeParameter(XDSP3rdPartyParameterID& id, int port, int transport)
{
    id.deviceIP = "127.0.0.1";
    id.port = (unsigned int) port;
    id.transport = transport;
    id.valueFormat = DORMEK_3RD_VALUE_STRING_DECIMAL;
    id.writeRawString = "VOL:000";
    id.writeValueStart = 5;
    id.writeValueLength = 3;
    id.readRawString = "VOL?";
    id.readResultRawString = "VOL:vvv";
    id.readResultValueStart = 5;
    id.readResultValueLength = 3;
    bool changed = false;
    id.XsetEndByteType(DORMEK_3RD_END_CR, changed); // converts the three strings with the framing
    ASSERT_TRUE(changed);
}
