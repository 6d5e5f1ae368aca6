/*
 * Ties class names to the creators that build their objects, so that the object factory can make a
 * component without its callers knowing the class. The table is plain constant data; its one path
 * into the program is Xregister, which passes the table and its row count to XObjectIDTable. From
 * there an object ID leads to a class name, and the class name to a creator in this table.
 * Registration therefore has to come before the first creation, and a class added to the table
 * needs its header included here, because its creator is a template over the class.
 */
#include "model/component/XComponentObjectCreators.h"
#include "model/component/XCompilableIO.h"
#include "model/component/XCompilableLink.h"
#include "model/component/XComponentEditingAttributes.h"
#include "model/component/XDSPComponentEditingAttributes.h"
#include "model/component/XDeviceIOCard.h"
#include "model/component/XDrawingImageComponent.h"
#include "model/component/XDrawingLabelComponent.h"
#include "model/component/XDrawingWebBrowserComponent.h"
#include "model/component/XCompilablePointKinds.h"
#include "model/component/XModulePreset.h"
#include "model/component/XSystemComponent.h"
#include "model/component/XSystemIO.h"
#include "model/component/XSystemLink.h"
#include "object/XSystemComponentDefinition.h"

// The text of a row must match the class name in the object-ID table; the compiler does not check
// it, so renaming a class means changing its template argument and its text together. A class that
// adds nothing to its base, such as XContainerEditingAttributes, still has a row so that its own
// name finds a creator. XDeviceIOCard is the one row using XDataCreator, which also names the
// definition type, XIOBoardDefinition. Point and link classes come in pairs, as XSystemPotIO with
// XSystemPotLink, so a new signal type normally needs both rows.
const XClassCreator XComponentObjectCreators::C_creators[] = {
    { "XComponentEditingAttributes", &XPlainCreator<XComponentEditingAttributes>::C_creator },
    { "XContainerEditingAttributes", &XPlainCreator<XContainerEditingAttributes>::C_creator },
    { "XDSPComponentEditingAttributes", &XPlainCreator<XDSPComponentEditingAttributes>::C_creator },
    { "XIO", &XPlainCreator<XIO>::C_creator },
    { "XLink", &XPlainCreator<XLink>::C_creator },
    { "XCompilableIO", &XPlainCreator<XCompilableIO>::C_creator },
    { "XCompilableLink", &XPlainCreator<XCompilableLink>::C_creator },
    { "XModulePreset", &XPlainCreator<XModulePreset>::C_creator },
    { "XDrawingEllipseComponent", &XPlainCreator<XDrawingEllipseComponent>::C_creator },
    { "XDrawingRectangleComponent", &XPlainCreator<XDrawingRectangleComponent>::C_creator },
    { "XDrawingLineComponent", &XPlainCreator<XDrawingLineComponent>::C_creator },
    { "XDrawingLabelComponent", &XPlainCreator<XDrawingLabelComponent>::C_creator },
    { "XDrawingImageComponent", &XPlainCreator<XDrawingImageComponent>::C_creator },
    { "XDrawingPageButtonComponent", &XPlainCreator<XDrawingPageButtonComponent>::C_creator },
    { "XDrawingPageLogoutButtonComponent", &XPlainCreator<XDrawingPageLogoutButtonComponent>::C_creator },
    { "XDrawingPanelLogoutButtonComponent", &XPlainCreator<XDrawingPanelLogoutButtonComponent>::C_creator },
    { "XDrawingWebBrowserComponent", &XPlainCreator<XDrawingWebBrowserComponent>::C_creator },
    { "XSystemComponent", &XPlainCreator<XSystemComponent>::C_creator },
    { "XSystemIO", &XPlainCreator<XSystemIO>::C_creator },
    { "XSystemLink", &XPlainCreator<XSystemLink>::C_creator },
    { "XSystemNetworkAudioIO", &XPlainCreator<XSystemNetworkAudioIO>::C_creator },
    { "XSystemNetworkLogicIO", &XPlainCreator<XSystemNetworkLogicIO>::C_creator },
    { "XSystemAudioIO", &XPlainCreator<XSystemAudioIO>::C_creator },
    { "XSystemLogicIO", &XPlainCreator<XSystemLogicIO>::C_creator },
    { "XSystemNetworkControlIO", &XPlainCreator<XSystemNetworkControlIO>::C_creator },
    { "XSystemControlIO", &XPlainCreator<XSystemControlIO>::C_creator },
    { "XSystemEthernetIO", &XPlainCreator<XSystemEthernetIO>::C_creator },
    { "XSystemRS232IO", &XPlainCreator<XSystemRS232IO>::C_creator },
    { "XSystemRS485IO", &XPlainCreator<XSystemRS485IO>::C_creator },
    { "XSystemPotIO", &XPlainCreator<XSystemPotIO>::C_creator },
    { "XSystemDanteConnectionDetailIO", &XPlainCreator<XSystemDanteConnectionDetailIO>::C_creator },
    { "XSystemUSBIO", &XPlainCreator<XSystemUSBIO>::C_creator },
    { "XSystemNetworkAudioLink", &XPlainCreator<XSystemNetworkAudioLink>::C_creator },
    { "XSystemNetworkLogicLink", &XPlainCreator<XSystemNetworkLogicLink>::C_creator },
    { "XSystemAudioLink", &XPlainCreator<XSystemAudioLink>::C_creator },
    { "XSystemLogicLink", &XPlainCreator<XSystemLogicLink>::C_creator },
    { "XSystemNetworkControlLink", &XPlainCreator<XSystemNetworkControlLink>::C_creator },
    { "XSystemControlLink", &XPlainCreator<XSystemControlLink>::C_creator },
    { "XSystemEthernetLink", &XPlainCreator<XSystemEthernetLink>::C_creator },
    { "XSystemRS232Link", &XPlainCreator<XSystemRS232Link>::C_creator },
    { "XSystemRS485Link", &XPlainCreator<XSystemRS485Link>::C_creator },
    { "XSystemPotLink", &XPlainCreator<XSystemPotLink>::C_creator },
    { "XSystemDanteConnectionDetailLink", &XPlainCreator<XSystemDanteConnectionDetailLink>::C_creator },
    { "XSystemUSBLink", &XPlainCreator<XSystemUSBLink>::C_creator },
    { "XDeviceIOCard", &XDataCreator<XDeviceIOCard, const XIOBoardDefinition>::C_creator },
    { "XLocalAudioIO", &XPlainCreator<XLocalAudioIO>::C_creator },
    { "XLocalLogicIO", &XPlainCreator<XLocalLogicIO>::C_creator },
    { "XLocalControlIO", &XPlainCreator<XLocalControlIO>::C_creator },
    { "XCtlLogicIO", &XPlainCreator<XCtlLogicIO>::C_creator },
    { "XCtlNumericIO", &XPlainCreator<XCtlNumericIO>::C_creator },
    { "XCtlByteStreamIO", &XPlainCreator<XCtlByteStreamIO>::C_creator },
    { "XLocalAudioLink", &XPlainCreator<XLocalAudioLink>::C_creator },
    { "XLocalLogicLink", &XPlainCreator<XLocalLogicLink>::C_creator },
    { "XLocalControlLink", &XPlainCreator<XLocalControlLink>::C_creator },
    { "XCtlLogicLink", &XPlainCreator<XCtlLogicLink>::C_creator },
    { "XCtlNumericLink", &XPlainCreator<XCtlNumericLink>::C_creator },
    { "XCtlByteStreamLink", &XPlainCreator<XCtlByteStreamLink>::C_creator },
};

// Total size divided by row size: the 57 rows above give 57, and an added row is counted without
// an edit here. This must stay below the table in the same source file, since the header declares
// the array without a length and sizeof cannot be applied to it there.
const int XComponentObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XComponentObjectCreators::Xregister()
{
    // The array decays to a pointer and loses its length, which is why the count goes with it. The
    // table has static storage, so the pointer does not depend on this call's lifetime.
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
