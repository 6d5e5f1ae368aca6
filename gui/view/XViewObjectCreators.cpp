#include "gui/view/XViewObjectCreators.h"
#include "gui/control/XControlViewObjectCreators.h"
#include "gui/view/XGUIDrawingImageComponent.h"
#include "gui/view/XGUIDrawingLabelComponent.h"
#include "gui/view/XGUIDrawingShapeComponent.h"
#include "gui/view/XGUIDrawingWebBrowserComponent.h"
#include "gui/view/XGUIIO.h"
#include "gui/view/XGUILink.h"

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
};

const int XViewObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XViewObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
    XControlViewObjectCreators::Xregister();
}
