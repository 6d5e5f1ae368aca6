#pragma once
// Umbrella header of the identities: device records of every family, generic parameter
// identities, generic protocol descriptions, firmware files, and the device images with their
// cache files.

#include "ids/XDeviceID.h"
#include "ids/XKaltorDeviceID.h"
#include "ids/XBrivantaDeviceID.h"
#include "ids/XDalmiranteDeviceID.h"
#include "ids/XIP232DeviceID.h"
#include "ids/XDormekFirmware.h"
#include "ids/XKaltorFirmware.h"
#include "ids/XKaltorRecoveryFirmware.h"
#include "ids/XDeviceImageCache.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekSchematic.h"
#include "ids/XDSPDormekPreset.h"
#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDeviceGenericParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "ids/XGenericProtocolDescription.h"
