#include "gui/control/XControlViewObjectCreators.h"
#include "gui/control/XGUIControlButtonComponent.h"
#include "gui/control/XGUIControlDialComponent.h"
#include "gui/control/XGUIControlLedComponent.h"
#include "gui/control/XGUIControlMeterComponent.h"
#include "gui/control/XGUIControlTextBoxComponent.h"

const XClassCreator XControlViewObjectCreators::C_creators[] = {
    { "XGUIControlMeterComponent", &XDataCreator<XGUIControlMeterComponent, XComponent>::C_creator },
    { "XGUIControlLedComponent", &XDataCreator<XGUIControlLedComponent, XComponent>::C_creator },
    { "XGUIControlDadazPanelLEDComponent", &XDataCreator<XGUIControlDadazPanelLEDComponent, XComponent>::C_creator },
    { "XGUIControlPresetButtonComponent", &XDataCreator<XGUIControlPresetButtonComponent, XComponent>::C_creator },
    { "XGUIControlPresetUpdateComponent", &XDataCreator<XGUIControlPresetUpdateComponent, XComponent>::C_creator },
    { "XGUIControlTextBoxComponent", &XDataCreator<XGUIControlTextBoxComponent, XComponent>::C_creator },
    { "XGUIControlDialComponent", &XDataCreator<XGUIControlDialComponent, XComponent>::C_creator },
    { "XGUIControlButtonComponent", &XDataCreator<XGUIControlButtonComponent, XComponent>::C_creator },
};

const int XControlViewObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XControlViewObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
