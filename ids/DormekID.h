#pragma once
// Umbrella header of the identities: device records of every family.

#include "XDeviceID.h"
#include "XKaltorDeviceID.h"
#include "XBrivantaDeviceID.h"
#include "XDalmiranteDeviceID.h"
#include "XIP232DeviceID.h"
