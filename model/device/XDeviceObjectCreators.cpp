// Data: the creators of the device-model layer's classes, named as the object-ID table's rows name them.

#include "model/device/XDeviceObjectCreators.h"
#include "model/device/X3rdPartyDevice.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XDanteLuaDevice.h"
#include "model/device/XGenericDevice.h"
#include "model/device/XHallvikControlDevice.h"
#include "model/device/XBrivantaDSPDevice.h"
#include "model/device/XBrivantaPanelDevices.h"
#include "model/device/XBrivantaSMDevice.h"
#include "model/device/XBrvConsoleDevice.h"
#include "model/device/XDalmiranteDSPDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XDantePhysicalDevice.h"
#include "model/device/XPhysicalDevice.h"
#include "model/device/XPlavoDevice.h"
#include "proxy/XDeviceProxy.h"

// Each row pairs a class name with the creator that builds it. The second template argument is the
// type of the object handed to the constructor: the first eighteen rows are device models built on
// an XPhysicalDevice, and the sixteen from XPhysicalDevice onwards wrap an XDeviceProxy. A new row
// must name the type its class's constructor takes, as XDanteLuaDevice does with XPhysicalDevice
// and XDantePhysicalDevice with XDeviceProxy. The compiler does not compare the quoted name with
// the class beside it, so renaming a class means changing both by hand.
const XClassCreator XDeviceObjectCreators::C_creators[] = {
    { "XKaltorControlDevice", &XDataCreator<XKaltorControlDevice, XPhysicalDevice>::C_creator },
    { "XHallvikControlDevice", &XDataCreator<XHallvikControlDevice, XPhysicalDevice>::C_creator },
    { "XKaltorDSPDevice", &XDataCreator<XKaltorDSPDevice, XPhysicalDevice>::C_creator },
    { "XKaltorQVLIODevice", &XDataCreator<XKaltorQVLIODevice, XPhysicalDevice>::C_creator },
    { "XDalmiranteDSPDevice", &XDataCreator<XDalmiranteDSPDevice, XPhysicalDevice>::C_creator },
    { "XBrivantaDSPDevice", &XDataCreator<XBrivantaDSPDevice, XPhysicalDevice>::C_creator },
    { "X3rdPartyDevice", &XDataCreator<X3rdPartyDevice, XPhysicalDevice>::C_creator },
    { "XDanteDevice", &XDataCreator<XDanteDevice, XPhysicalDevice>::C_creator },
    { "XDanteConnectionDetailDevice", &XDataCreator<XDanteConnectionDetailDevice, XPhysicalDevice>::C_creator },
    { "XDanteLuaDevice", &XDataCreator<XDanteLuaDevice, XPhysicalDevice>::C_creator },
    { "XGenericDevice", &XDataCreator<XGenericDevice, XPhysicalDevice>::C_creator },
    { "XBrivantaDadazDevice", &XDataCreator<XBrivantaDadazDevice, XPhysicalDevice>::C_creator },
    { "XBrivantaMiniDevice", &XDataCreator<XBrivantaMiniDevice, XPhysicalDevice>::C_creator },
    { "XBrivantaPCDevice", &XDataCreator<XBrivantaPCDevice, XPhysicalDevice>::C_creator },
    { "XBrivantaSMDevice", &XDataCreator<XBrivantaSMDevice, XPhysicalDevice>::C_creator },
    { "XBrvConsoleDevice", &XDataCreator<XBrvConsoleDevice, XPhysicalDevice>::C_creator },
    { "XPlavoDevice", &XDataCreator<XPlavoDevice, XPhysicalDevice>::C_creator },
    { "XQVLBrynaDevice", &XDataCreator<XQVLBrynaDevice, XPhysicalDevice>::C_creator },
    { "XPhysicalDevice", &XDataCreator<XPhysicalDevice, XDeviceProxy>::C_creator },
    { "XDantePhysicalDevice", &XDataCreator<XDantePhysicalDevice, XDeviceProxy>::C_creator },
    { "XBrivantaPhysicalDevice", &XDataCreator<XBrivantaPhysicalDevice, XDeviceProxy>::C_creator },
    { "XBrivantaDSPPhysicalDevice", &XDataCreator<XBrivantaDSPPhysicalDevice, XDeviceProxy>::C_creator },
    { "XBrivantaMiniPhysicalDevice", &XDataCreator<XBrivantaMiniPhysicalDevice, XDeviceProxy>::C_creator },
    { "XBrivantaDadazPhysicalDevice", &XDataCreator<XBrivantaDadazPhysicalDevice, XDeviceProxy>::C_creator },
    { "XBrivantaPCPhysicalDevice", &XDataCreator<XBrivantaPCPhysicalDevice, XDeviceProxy>::C_creator },
    { "XBrivantaSMPhysicalDevice", &XDataCreator<XBrivantaSMPhysicalDevice, XDeviceProxy>::C_creator },
    { "XKaltorDSPPhysicalDevice", &XDataCreator<XKaltorDSPPhysicalDevice, XDeviceProxy>::C_creator },
    { "XKaltorControlPhysicalDevice", &XDataCreator<XKaltorControlPhysicalDevice, XDeviceProxy>::C_creator },
    { "XIP232PhysicalDevice", &XDataCreator<XIP232PhysicalDevice, XDeviceProxy>::C_creator },
    { "XPokanaPhysicalDevice", &XDataCreator<XPokanaPhysicalDevice, XDeviceProxy>::C_creator },
    { "XPlavoPhysicalDevice", &XDataCreator<XPlavoPhysicalDevice, XDeviceProxy>::C_creator },
    { "XKaltorQVLIOPhysicalDevice", &XDataCreator<XKaltorQVLIOPhysicalDevice, XDeviceProxy>::C_creator },
    { "XQVLBrynaPhysicalDevice", &XDataCreator<XQVLBrynaPhysicalDevice, XDeviceProxy>::C_creator },
    { "XDalmiranteDSPPhysicalDevice", &XDataCreator<XDalmiranteDSPPhysicalDevice, XDeviceProxy>::C_creator },
};

// The count has to be worked out here, after the array: the header declares C_creators without a
// size, so sizeof on it does not compile in other files. It follows the rows by itself, and the
// present table gives 34. The cast is there because sizeof yields an unsigned size_t.
const int XDeviceObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

// Has to run before the factory is asked for one of these classes, since this call is what hands
// it their creators.
void XDeviceObjectCreators::Xregister()
{
    // An array passed this way arrives as a bare pointer without its length, so the count goes
    // with it. The two must stay a pair: a larger count would read past the last row.
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
