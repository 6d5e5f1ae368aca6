#include "model/control/XControlObjectCreators.h"
#include "model/control/XControlButtonComponent.h"
#include "model/control/XControlDialComponent.h"
#include "model/control/XControlPresetUpdateComponent.h"

const XClassCreator XControlObjectCreators::C_creators[] = {
    { "XControlDialComponent", &XPlainCreator<XControlDialComponent>::C_creator },
    { "XControlButtonComponent", &XPlainCreator<XControlButtonComponent>::C_creator },
    { "XControlPresetUpdateComponent", &XPlainCreator<XControlPresetUpdateComponent>::C_creator },
};

const int XControlObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XControlObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
