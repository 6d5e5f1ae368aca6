// Data: the creators of the device-model layer's classes, named as the object-ID table's rows name them.

#include "model/device/XDeviceObjectCreators.h"
#include "model/device/XHallvikControlDevice.h"
#include "model/device/XDantePhysicalDevice.h"
#include "model/device/XPhysicalDevice.h"
#include "proxy/XDeviceProxy.h"

const XClassCreator XDeviceObjectCreators::C_creators[] = {
    { "XKaltorControlDevice", &XDataCreator<XKaltorControlDevice, XPhysicalDevice>::C_creator },
    { "XHallvikControlDevice", &XDataCreator<XHallvikControlDevice, XPhysicalDevice>::C_creator },
    { "XPhysicalDevice", &XDataCreator<XPhysicalDevice, XDeviceProxy>::C_creator },
    { "XDantePhysicalDevice", &XDataCreator<XDantePhysicalDevice, XDeviceProxy>::C_creator },
};

const int XDeviceObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XDeviceObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
