/*
 * Ties the class names of widget views to templated creators, so a view can be made at run time
 * from its name by code that does not know its type. The table is filled from the classes in the
 * included headers, its length is worked out from the array itself, and Xregister hands both to
 * the object ID table. A view class without a row here is not made known by this registration.
 */
#include "gui/control/XControlViewObjectCreators.h"
#include "gui/control/XGUIControlButtonComponent.h"
#include "gui/control/XGUIControlCTLTextBoxComponent.h"
#include "gui/control/XGUIControlCTLTextEditorComponent.h"
#include "gui/control/XGUIControlDialComponent.h"
#include "gui/control/XGUIControlGraphComponent.h"
#include "gui/control/XGUIControlLedComponent.h"
#include "gui/control/XGUIControlMeterComponent.h"
#include "gui/control/XGUIControlMiniControlComponent.h"
#include "gui/control/XGUIControlPlavoComponent.h"
#include "gui/control/XGUIControlTextBoxComponent.h"

// A row gives the class name as text and again as the template argument. The compiler does not
// compare the two, so a renamed class needs both changed.
const XClassCreator XControlViewObjectCreators::C_creators[] = {
    { "XGUIControlMeterComponent", &XDataCreator<XGUIControlMeterComponent, XComponent>::C_creator },
    { "XGUIControlLedComponent", &XDataCreator<XGUIControlLedComponent, XComponent>::C_creator },
    { "XGUIControlDadazPanelLEDComponent", &XDataCreator<XGUIControlDadazPanelLEDComponent, XComponent>::C_creator },
    { "XGUIControlPresetButtonComponent", &XDataCreator<XGUIControlPresetButtonComponent, XComponent>::C_creator },
    { "XGUIControlPresetUpdateComponent", &XDataCreator<XGUIControlPresetUpdateComponent, XComponent>::C_creator },
    { "XGUIControlTextBoxComponent", &XDataCreator<XGUIControlTextBoxComponent, XComponent>::C_creator },
    { "XGUIControlDialComponent", &XDataCreator<XGUIControlDialComponent, XComponent>::C_creator },
    { "XGUIControlButtonComponent", &XDataCreator<XGUIControlButtonComponent, XComponent>::C_creator },
    { "XGUIControlCTLTextBoxComponent", &XDataCreator<XGUIControlCTLTextBoxComponent, XComponent>::C_creator },
    { "XGUIControlCTLTextEditorComponent", &XDataCreator<XGUIControlCTLTextEditorComponent, XComponent>::C_creator },
    { "XGUIControlMiniButtonComponent", &XDataCreator<XGUIControlMiniButtonComponent, XComponent>::C_creator },
    { "XGUIControlMiniDialComponent", &XDataCreator<XGUIControlMiniDialComponent, XComponent>::C_creator },
    { "XGUIControlCANButtonComponent", &XDataCreator<XGUIControlCANButtonComponent, XComponent>::C_creator },
    { "XGUIControlCANDialComponent", &XDataCreator<XGUIControlCANDialComponent, XComponent>::C_creator },
    { "XGUIControlPlavoComponent", &XDataCreator<XGUIControlPlavoComponent, XComponent>::C_creator },
    { "XGUIControlGraphComponent", &XDataCreator<XGUIControlGraphComponent, XComponent>::C_creator },
};

// Worked out from the array's size, so a new row needs no second edit. It stands after the table
// because the header declares the array without a bound, and sizeof needs the complete array.
const int XControlViewObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XControlViewObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
