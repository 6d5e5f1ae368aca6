#include "model/dsp/XDSPObjectCreators.h"
#include "model/dsp/XDSPCompilableComponent.h"

const XClassCreator XDSPObjectCreators::C_creators[] = {
    { "XDSPCompilableComponent", &XPlainCreator<XDSPCompilableComponent>::C_creator },
};

const int XDSPObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XDSPObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
