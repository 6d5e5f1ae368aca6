#include "model/component/XComponentObjectCreators.h"
#include "model/component/XComponentEditingAttributes.h"

const XClassCreator XComponentObjectCreators::C_creators[] = {
    { "XComponentEditingAttributes", &XPlainCreator<XComponentEditingAttributes>::C_creator },
    { "XContainerEditingAttributes", &XPlainCreator<XContainerEditingAttributes>::C_creator },
};

const int XComponentObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XComponentObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
