#include "gui/view/XViewObjectCreators.h"
#include "gui/control/XControlViewObjectCreators.h"
#include "gui/editor/XEditorObjectCreators.h"
#include "gui/view/XDSPViewObjectCreators.h"
#include "gui/network/XNetworkViewObjectCreators.h"
#include "gui/view/XGUICTLModuleComponent.h"
#include "gui/view/XGUIDrawingImageComponent.h"
#include "gui/view/XGUIDrawingLabelComponent.h"
#include "gui/view/XGUIDrawingShapeComponent.h"
#include "gui/view/XGUIDrawingWebBrowserComponent.h"
#include "gui/view/XGUIIO.h"
#include "gui/view/XGUILink.h"
#include "gui/view/XGUISystemComponent.h"
#include "gui/view/XGUISystemDanteConnectionDetailIO.h"
#include "gui/view/XGUISystemLink.h"

const XClassCreator XViewObjectCreators::C_creators[] = {
    { "XGUIDrawingLabelComponent", &XDataCreator<XGUIDrawingLabelComponent, XComponent>::C_creator },
    { "XGUIDrawingRectangleComponent", &XDataCreator<XGUIDrawingRectangleComponent, XComponent>::C_creator },
    { "XGUIDrawingLineComponent", &XDataCreator<XGUIDrawingLineComponent, XComponent>::C_creator },
    { "XGUIDrawingEllipseComponent", &XDataCreator<XGUIDrawingEllipseComponent, XComponent>::C_creator },
    { "XGUIDrawingImageComponent", &XDataCreator<XGUIDrawingImageComponent, XComponent>::C_creator },
    { "XGUIDrawingPageButtonComponent", &XDataCreator<XGUIDrawingPageButtonComponent, XComponent>::C_creator },
    { "XGUIDrawingPageLogoutButtonComponent", &XDataCreator<XGUIDrawingPageLogoutButtonComponent, XComponent>::C_creator },
    { "XGUIDrawingPanelLogoutButtonComponent",
      &XDataCreator<XGUIDrawingPanelLogoutButtonComponent, XComponent>::C_creator },
    { "XGUIDrawingWebBrowserComponent", &XDataCreator<XGUIDrawingWebBrowserComponent, XComponent>::C_creator },
    { "XGUIIO", &XDataCreator<XGUIIO, XComponent>::C_creator },
    { "XGUILink", &XDataCreator<XGUILink, XComponent>::C_creator },
    { "XGUISystemComponent", &XDataCreator<XGUISystemComponent, XComponent>::C_creator },
    { "XGUISystemIO", &XDataCreator<XGUISystemIO, XComponent>::C_creator },
    { "XGUISystemAudioIO", &XDataCreator<XGUISystemAudioIO, XComponent>::C_creator },
    { "XGUISystemLogicIO", &XDataCreator<XGUISystemLogicIO, XComponent>::C_creator },
    { "XGUISystemControlIO", &XDataCreator<XGUISystemControlIO, XComponent>::C_creator },
    { "XGUISystemNetworkAudioIO", &XDataCreator<XGUISystemNetworkAudioIO, XComponent>::C_creator },
    { "XGUISystemNetworkLogicIO", &XDataCreator<XGUISystemNetworkLogicIO, XComponent>::C_creator },
    { "XGUISystemNetworkControlIO", &XDataCreator<XGUISystemNetworkControlIO, XComponent>::C_creator },
    { "XGUISystemRS232IO", &XDataCreator<XGUISystemRS232IO, XComponent>::C_creator },
    { "XGUISystemRS485IO", &XDataCreator<XGUISystemRS485IO, XComponent>::C_creator },
    { "XGUISystemPotIO", &XDataCreator<XGUISystemPotIO, XComponent>::C_creator },
    { "XGUISystemEthernetIO", &XDataCreator<XGUISystemEthernetIO, XComponent>::C_creator },
    { "XGUISystemDanteConnectionDetailIO", &XDataCreator<XGUISystemDanteConnectionDetailIO, XComponent>::C_creator },
    { "XGUISystemDanteConnectionDetailLink", &XDataCreator<XGUISystemDanteConnectionDetailLink, XComponent>::C_creator },
    { "XGUISystemUSBIO", &XDataCreator<XGUISystemUSBIO, XComponent>::C_creator },
    { "XGUISystemLink", &XDataCreator<XGUISystemLink, XComponent>::C_creator },
    { "XGUISystemNetworkLink", &XDataCreator<XGUISystemNetworkLink, XComponent>::C_creator },
    { "XGUICTLModuleComponent", &XDataCreator<XGUICTLModuleComponent, XComponent>::C_creator },
    { "XGUICTLIOModuleComponent", &XDataCreator<XGUICTLIOModuleComponent, XComponent>::C_creator },
    { "XGUICTLFeedbackModuleComponent", &XDataCreator<XGUICTLFeedbackModuleComponent, XComponent>::C_creator },
    { "XGUICTLIO", &XDataCreator<XGUICTLIO, XComponent>::C_creator },
    { "XGUICTLLogicIO", &XDataCreator<XGUICTLLogicIO, XComponent>::C_creator },
    { "XGUICTLNumericIO", &XDataCreator<XGUICTLNumericIO, XComponent>::C_creator },
    { "XGUICTLByteStreamIO", &XDataCreator<XGUICTLByteStreamIO, XComponent>::C_creator },
    { "XGUICTLLink", &XDataCreator<XGUICTLLink, XComponent>::C_creator },
    { "XGUICTLLogicLink", &XDataCreator<XGUICTLLogicLink, XComponent>::C_creator },
    { "XGUICTLNumericLink", &XDataCreator<XGUICTLNumericLink, XComponent>::C_creator },
    { "XGUICTLByteStreamLink", &XDataCreator<XGUICTLByteStreamLink, XComponent>::C_creator },
};

const int XViewObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XViewObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
    XControlViewObjectCreators::Xregister();
    XDSPViewObjectCreators::Xregister();
    XNetworkViewObjectCreators::Xregister();
    XEditorObjectCreators::Xregister();
}
