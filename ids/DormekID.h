#pragma once
// Umbrella header of the identities: device records of every family, generic parameter
// identities and generic protocol descriptions.

#include "XDeviceID.h"
#include "XKaltorDeviceID.h"
#include "XBrivantaDeviceID.h"
#include "XDalmiranteDeviceID.h"
#include "XIP232DeviceID.h"
#include "XDeviceGenericParameterID.h"
#include "XDSPGenericParameterID.h"
#include "XGenericProtocolDescription.h"
