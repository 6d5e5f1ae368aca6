#include "model/control/XControlObjectCreators.h"
#include "model/control/XControlButtonComponent.h"
#include "model/control/XControlCANControlComponent.h"
#include "model/control/XControlDadazPanelLEDComponent.h"
#include "model/control/XControlDialComponent.h"
#include "model/control/XControlGraphComponent.h"
#include "model/control/XControlLedComponent.h"
#include "model/control/XControlMeterComponent.h"
#include "model/control/XControlMiniControlComponent.h"
#include "model/control/XControlPlavoControlComponent.h"
#include "model/control/XControlPresetButtonComponent.h"
#include "model/control/XControlPresetUpdateComponent.h"
#include "model/control/XControlTextBoxComponent.h"

const XClassCreator XControlObjectCreators::C_creators[] = {
    { "XControlDialComponent", &XPlainCreator<XControlDialComponent>::C_creator },
    { "XControlButtonComponent", &XPlainCreator<XControlButtonComponent>::C_creator },
    { "XControlPresetUpdateComponent", &XPlainCreator<XControlPresetUpdateComponent>::C_creator },
    { "XControlMeterComponent", &XPlainCreator<XControlMeterComponent>::C_creator },
    { "XControlLedComponent", &XPlainCreator<XControlLedComponent>::C_creator },
    { "XControlPresetButtonComponent", &XPlainCreator<XControlPresetButtonComponent>::C_creator },
    { "XControlDadazPanelLEDComponent", &XPlainCreator<XControlDadazPanelLEDComponent>::C_creator },
    { "XControlGraphComponent", &XPlainCreator<XControlGraphComponent>::C_creator },
    { "XControlTextBoxComponent", &XPlainCreator<XControlTextBoxComponent>::C_creator },
    { "XControlCTLTextBoxComponent", &XPlainCreator<XControlCTLTextBoxComponent>::C_creator },
    { "XControlCTLTextEditorComponent", &XPlainCreator<XControlCTLTextEditorComponent>::C_creator },
    { "XControlPlavoControlComponent", &XPlainCreator<XControlPlavoControlComponent>::C_creator },
    { "XControlMiniButtonComponent", &XPlainCreator<XControlMiniButtonComponent>::C_creator },
    { "XControlMiniDialComponent", &XPlainCreator<XControlMiniDialComponent>::C_creator },
    { "XControlCANButtonComponent", &XPlainCreator<XControlCANButtonComponent>::C_creator },
    { "XControlCANDialComponent", &XPlainCreator<XControlCANDialComponent>::C_creator },
};

const int XControlObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XControlObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
