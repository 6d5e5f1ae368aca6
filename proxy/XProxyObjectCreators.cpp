// Data: the creators of the proxy layer's classes, named as the object-ID table's rows name them.

#include "proxy/XProxyObjectCreators.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XBrivantaDeviceProxy.h"
#include "proxy/XBrivantaPanelDeviceProxy.h"
#include "proxy/XBrivantaSMDeviceProxy.h"
#include "proxy/XDSP3rdPartyProxy.h"
#include "proxy/XDSPDalmiranteProxy.h"
#include "proxy/XDSPDormekProxy.h"
#include "proxy/XDSPGenericProxy.h"
#include "proxy/XDalmiranteDSPDeviceProxy.h"
#include "proxy/XDanteDeviceProxy.h"
#include "proxy/XIP232DeviceProxy.h"
#include "proxy/XKaltorControlDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "proxy/XKaltorWanDeviceProxy.h"
#include "proxy/XPanelDeviceProxy.h"
#include "proxy/XQVLBrynaDeviceProxy.h"

const XClassCreator XProxyObjectCreators::C_creators[] = {
    // Device proxies, built on a copy of the device's identity record
    { "XDeviceProxy", &XDataCreator<XDeviceProxy, XDeviceID>::C_creator },
    { "XBrivantaDeviceProxy", &XDataCreator<XBrivantaDeviceProxy, XDeviceID>::C_creator },
    { "XBrivantaDSPDeviceProxy", &XDataCreator<XBrivantaDSPDeviceProxy, XDeviceID>::C_creator },
    { "XBrivantaMiniDeviceProxy", &XDataCreator<XBrivantaMiniDeviceProxy, XDeviceID>::C_creator },
    { "XBrivantaDadazDeviceProxy", &XDataCreator<XBrivantaDadazDeviceProxy, XDeviceID>::C_creator },
    { "XBrivantaPCDeviceProxy", &XDataCreator<XBrivantaPCDeviceProxy, XDeviceID>::C_creator },
    { "XDanteDeviceProxy", &XDataCreator<XDanteDeviceProxy, XDeviceID>::C_creator },
    { "XKaltorDSPDeviceProxy", &XDataCreator<XKaltorDSPDeviceProxy, XDeviceID>::C_creator },
    { "XBrivantaSMDeviceProxy", &XDataCreator<XBrivantaSMDeviceProxy, XDeviceID>::C_creator },
    { "XKaltorControlDeviceProxy", &XDataCreator<XKaltorControlDeviceProxy, XDeviceID>::C_creator },
    { "XIP232DeviceProxy", &XDataCreator<XIP232DeviceProxy, XDeviceID>::C_creator },
    { "XPokanaDeviceProxy", &XDataCreator<XPokanaDeviceProxy, XDeviceID>::C_creator },
    { "XPlavoDeviceProxy", &XDataCreator<XPlavoDeviceProxy, XDeviceID>::C_creator },
    { "XKaltorQVLIODeviceProxy", &XDataCreator<XKaltorQVLIODeviceProxy, XDeviceID>::C_creator },
    { "XKaltorWanDeviceProxy", &XDataCreator<XKaltorWanDeviceProxy, XDeviceID>::C_creator },
    { "XQVLBrynaDeviceProxy", &XDataCreator<XQVLBrynaDeviceProxy, XDeviceID>::C_creator },
    { "XDalmiranteDSPDeviceProxy", &XDataCreator<XDalmiranteDSPDeviceProxy, XDeviceID>::C_creator },

    // Parameter value proxies
    { "XDSPDormekProxy", &XPlainCreator<XDSPDormekProxy>::C_creator },
    { "XDSP3rdPartyProxy", &XPlainCreator<XDSP3rdPartyProxy>::C_creator },
    { "XDSPGenericProxy", &XPlainCreator<XDSPGenericProxy>::C_creator },
    { "XDSPDalmiranteProxy", &XPlainCreator<XDSPDalmiranteProxy>::C_creator },
    { "XDSPDalmiranteLocalProxy", &XPlainCreator<XDSPDalmiranteLocalProxy>::C_creator },
};

const int XProxyObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XProxyObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
