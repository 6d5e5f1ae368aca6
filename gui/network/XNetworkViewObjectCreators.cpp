/*
 * Binds class names, written as text, to the code that can build those classes, so that a view can
 * be made from a name found in data. One constant table holds the pairs, its length is worked out
 * from the table itself, and a single registration call passes both to XObjectIDTable. Nothing is
 * created here. A name can be looked up only after that call has run, so registration has to come
 * before the first view is requested.
 */
#include "gui/network/XNetworkViewObjectCreators.h"
#include "gui/network/XBrivantaDeviceGUIComponent.h"
#include "gui/network/XDVDanteDetailGUIComponent.h"
#include "gui/network/XDVDanteOverviewGUIComponent.h"
#include "gui/network/XGenericDeviceGUIComponent.h"
#include "gui/network/XKaltorDSPDeviceGUIComponent.h"
#include "gui/network/XKaltorControlDeviceGUIComponent.h"
#include "gui/network/XNVBrivantaDSPDeviceGUIComponent.h"
#include "gui/network/XNVDanteDeviceGUIComponent.h"
#include "gui/network/XNVKaltorControlDeviceGUIComponent.h"
#include "gui/network/XNVKaltorDSPDeviceGUIComponent.h"

// Each row pairs a string with the creator that XDataCreator supplies for the class of the same
// spelling, with XComponent as the second template argument. The string is the lookup key: if a
// class is renamed, the compiler catches the right-hand side but not the text, and IDs that still
// use the old text must keep matching it. A new tile class needs a row here and an include that
// declares it; XPlavoDeviceGUIComponent, for one, arrives through a header of another name.
const XClassCreator XNetworkViewObjectCreators::C_creators[] = {
    { "XDeviceGUIComponent", &XDataCreator<XDeviceGUIComponent, XComponent>::C_creator },
    { "X3rdPartyDeviceGUIComponent", &XDataCreator<X3rdPartyDeviceGUIComponent, XComponent>::C_creator },
    { "XIP232DeviceGUIComponent", &XDataCreator<XIP232DeviceGUIComponent, XComponent>::C_creator },
    { "XGenericDeviceGUIComponent", &XDataCreator<XGenericDeviceGUIComponent, XComponent>::C_creator },
    { "XKaltorControlDeviceGUIComponent", &XDataCreator<XKaltorControlDeviceGUIComponent, XComponent>::C_creator },
    { "XPlavoDeviceGUIComponent", &XDataCreator<XPlavoDeviceGUIComponent, XComponent>::C_creator },
    { "XBrivantaDeviceGUIComponent", &XDataCreator<XBrivantaDeviceGUIComponent, XComponent>::C_creator },
    { "XBrivantaDSPDeviceGUIComponent", &XDataCreator<XBrivantaDSPDeviceGUIComponent, XComponent>::C_creator },
    { "XBrivantaMiniDeviceGUIComponent", &XDataCreator<XBrivantaMiniDeviceGUIComponent, XComponent>::C_creator },
    { "XBrivantaDadazDeviceGUIComponent", &XDataCreator<XBrivantaDadazDeviceGUIComponent, XComponent>::C_creator },
    { "XBrivantaPCDeviceGUIComponent", &XDataCreator<XBrivantaPCDeviceGUIComponent, XComponent>::C_creator },
    { "XBrivantaSMDeviceGUIComponent", &XDataCreator<XBrivantaSMDeviceGUIComponent, XComponent>::C_creator },
    { "XKaltorDSPDeviceGUIComponent", &XDataCreator<XKaltorDSPDeviceGUIComponent, XComponent>::C_creator },
    { "XDalmiranteDSPDeviceGUIComponent", &XDataCreator<XDalmiranteDSPDeviceGUIComponent, XComponent>::C_creator },
    { "XDanteDeviceGUIComponent", &XDataCreator<XDanteDeviceGUIComponent, XComponent>::C_creator },
    { "XDVDanteOverviewGUIComponent", &XDataCreator<XDVDanteOverviewGUIComponent, XComponent>::C_creator },
    { "XDVDanteDetailGUIComponent", &XDataCreator<XDVDanteDetailGUIComponent, XComponent>::C_creator },
    { "XDVDanteHorTransmitterGUIComponent", &XDataCreator<XDVDanteHorTransmitterGUIComponent, XComponent>::C_creator },
    { "XDVDanteVerReceiverGUIComponent", &XDataCreator<XDVDanteVerReceiverGUIComponent, XComponent>::C_creator },
    { "XNVDeviceGUIComponent", &XDataCreator<XNVDeviceGUIComponent, XComponent>::C_creator },
    { "XNVBrivantaDeviceGUIComponent", &XDataCreator<XNVBrivantaDeviceGUIComponent, XComponent>::C_creator },
    { "XNVBrivantaDSPDeviceGUIComponent", &XDataCreator<XNVBrivantaDSPDeviceGUIComponent, XComponent>::C_creator },
    { "XNVBrivantaMiniDeviceGUIComponent", &XDataCreator<XNVBrivantaMiniDeviceGUIComponent, XComponent>::C_creator },
    { "XNVBrivantaDadazDeviceGUIComponent", &XDataCreator<XNVBrivantaDadazDeviceGUIComponent, XComponent>::C_creator },
    { "XNVBrivantaPCDeviceGUIComponent", &XDataCreator<XNVBrivantaPCDeviceGUIComponent, XComponent>::C_creator },
    { "XNVBrivantaSMDeviceGUIComponent", &XDataCreator<XNVBrivantaSMDeviceGUIComponent, XComponent>::C_creator },
    { "XNVDanteDeviceGUIComponent", &XDataCreator<XNVDanteDeviceGUIComponent, XComponent>::C_creator },
    { "XNVKaltorDSPDeviceGUIComponent", &XDataCreator<XNVKaltorDSPDeviceGUIComponent, XComponent>::C_creator },
    { "XNVKaltorControlDeviceGUIComponent", &XDataCreator<XNVKaltorControlDeviceGUIComponent, XComponent>::C_creator },
    { "XNVIP232DeviceGUIComponent", &XDataCreator<XNVIP232DeviceGUIComponent, XComponent>::C_creator },
    { "XNVPlavoDeviceGUIComponent", &XDataCreator<XNVPlavoDeviceGUIComponent, XComponent>::C_creator },
    { "XNVKaltorQVLIODeviceGUIComponent", &XDataCreator<XNVKaltorQVLIODeviceGUIComponent, XComponent>::C_creator },
    { "XNVDalmiranteDSPDeviceGUIComponent", &XDataCreator<XNVDalmiranteDSPDeviceGUIComponent, XComponent>::C_creator },
};

// The header declares the array without a size, so the count can be taken only here, after the
// definition has fixed it. Total bytes divided by the bytes of one row gives 33 for the present 33
// rows, and an added row is counted by itself.
const int XNetworkViewObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

// Keeps no flag of its own, so each call hands the whole table over again.
void XNetworkViewObjectCreators::Xregister()
{
    // The array decays to a pointer and loses its length in the call, hence the separate count.
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
