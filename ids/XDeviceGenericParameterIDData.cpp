// Data: the display texts of the generic attribute types, indexed by type number.

#include "ids/XDeviceGenericParameterID.h"

const juce::String XDeviceGenericParameterID::C_paramTypeName[14] = {
    "Unknown",
    "Binary Data (Hex)",
    "Unsigned 8 bit Integer",
    "Unsigend 16 bit Integer",
    "Unsigned 32 bit Integer",
    "Unsigned 64 bit Integer",
    "Signed 8 bit Integer",
    "Signed 16 bit Integer",
    "Signed 32 bit Integer",
    "Signed 64 bit Integer",
    "Double",
    "Boolean (0/1)",
    "String",
    "Float 32 bit",
};
