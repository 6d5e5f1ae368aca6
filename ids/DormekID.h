#pragma once
// Umbrella header of the identities: device records of every family, generic parameter
// identities, generic protocol descriptions, firmware files, and the device images with their
// cache files.

#include "XDeviceID.h"
#include "XKaltorDeviceID.h"
#include "XBrivantaDeviceID.h"
#include "XDalmiranteDeviceID.h"
#include "XIP232DeviceID.h"
#include "XDormekFirmware.h"
#include "XKaltorFirmware.h"
#include "XKaltorRecoveryFirmware.h"
#include "XDeviceImageCache.h"
#include "XDSPDormekNetlist.h"
#include "XDSPDormekSchematic.h"
#include "XDSPDormekPreset.h"
#include "XDSPDormek3rdPartyControlConfig.h"
#include "XBrivantaPanelConfig.h"
#include "XDeviceGenericParameterID.h"
#include "XDSPGenericParameterID.h"
#include "XGenericProtocolDescription.h"
