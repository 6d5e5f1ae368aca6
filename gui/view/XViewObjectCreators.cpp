#include "gui/view/XViewObjectCreators.h"
#include "gui/view/XGUIDrawingLabelComponent.h"
#include "gui/view/XGUIDrawingShapeComponent.h"

const XClassCreator XViewObjectCreators::C_creators[] = {
    { "XGUIDrawingLabelComponent", &XDataCreator<XGUIDrawingLabelComponent, XComponent>::C_creator },
    { "XGUIDrawingRectangleComponent", &XDataCreator<XGUIDrawingRectangleComponent, XComponent>::C_creator },
    { "XGUIDrawingLineComponent", &XDataCreator<XGUIDrawingLineComponent, XComponent>::C_creator },
    { "XGUIDrawingEllipseComponent", &XDataCreator<XGUIDrawingEllipseComponent, XComponent>::C_creator },
};

const int XViewObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XViewObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
