#pragma once
// The classes of the device-model layer that the object factory creates from their object IDs:
// the Kaltor control device, the room-control device and the 3rd-party, Dante and generic device
// models, each built with the discovered device
// (XPhysicalDevice) that the factory's data argument carries, and the physical devices, each built
// with the device proxy it wraps. Registered at start-up.

#include "object/XObjectIDTable.h"

class XDeviceObjectCreators
{
public:
    XDeviceObjectCreators() = delete;

    static const XClassCreator C_creators[];
    static const int C_creatorCount;

    /** Registers C_creators with the factory. Any thread; registering again changes nothing. */
    static void Xregister();
};
