// Data: the creators of the container layer's classes, named as the object-ID table's rows name them.

#include "model/container/XContainerObjectCreators.h"
#include "model/container/PokanaLEDPanelContainer.h"
#include "model/container/XCANControllerContainer.h"
#include "model/container/XControlPanelCANContainer.h"
#include "model/container/XControlPanelDadazContainer.h"
#include "model/container/XControlPanelLuaContainer.h"
#include "model/container/XControlPanelMiniContainer.h"
#include "model/container/XControlPanelPCContainer.h"
#include "model/container/XControlPanelWebContainer.h"
#include "model/container/XExpandableControlPanelContainer.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/container/XLuaDriverContainer.h"
#include "model/container/XPlavoPanelContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XProjectScheduleContainer.h"
#include "model/container/XProjectThirdPartyControlContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "model/container/XSchematicContainer.h"

// Each row pairs a class name, as text, with the address of the creator made from the template for
// that same class, so text and template argument must be changed together: the compiler cannot
// notice a text that names another class. The template needs the full class, so a new row also
// needs its header included above. Some headers serve two rows, as with XProjectPresetContainer
// and XProjectPreset. Building the table creates no container.
const XClassCreator XContainerObjectCreators::C_creators[] = {
    { "XControlSchematicContainer", &XPlainCreator<XControlSchematicContainer>::C_creator },
    { "XProjectContainer", &XPlainCreator<XProjectContainer>::C_creator },
    { "XProjectPresetContainer", &XPlainCreator<XProjectPresetContainer>::C_creator },
    { "XProjectPreset", &XPlainCreator<XProjectPreset>::C_creator },
    { "XProjectScheduleContainer", &XPlainCreator<XProjectScheduleContainer>::C_creator },
    { "XProjectScheduleComponent", &XPlainCreator<XProjectScheduleComponent>::C_creator },
    { "XProjectThirdPartyControlContainer", &XPlainCreator<XProjectThirdPartyControlContainer>::C_creator },
    { "XProjectThirdPartyControlComponent", &XPlainCreator<XProjectThirdPartyControlComponent>::C_creator },
    { "XSchematicContainer", &XPlainCreator<XSchematicContainer>::C_creator },
    { "XDalmiranteSchematicContainer", &XPlainCreator<XDalmiranteSchematicContainer>::C_creator },
    { "XKaltorControlPanelContainer", &XPlainCreator<XKaltorControlPanelContainer>::C_creator },
    { "XPlavoPanelContainer", &XPlainCreator<XPlavoPanelContainer>::C_creator },
    { "PokanaLEDPanelContainer", &XPlainCreator<PokanaLEDPanelContainer>::C_creator },
    { "XControlPanelMiniContainer", &XPlainCreator<XControlPanelMiniContainer>::C_creator },
    { "XControlPanelCANContainer", &XPlainCreator<XControlPanelCANContainer>::C_creator },
    { "XControlPanelPCContainer", &XPlainCreator<XControlPanelPCContainer>::C_creator },
    { "XControlPanelDadazContainer", &XPlainCreator<XControlPanelDadazContainer>::C_creator },
    { "XControlPanelWebContainer", &XPlainCreator<XControlPanelWebContainer>::C_creator },
    { "XControlPanelLuaContainer", &XPlainCreator<XControlPanelLuaContainer>::C_creator },
    { "XExpandableControlPanelContainer", &XPlainCreator<XExpandableControlPanelContainer>::C_creator },
    { "XProjectWebServerContainer", &XPlainCreator<XProjectWebServerContainer>::C_creator },
    { "XDalmiranteWebServerContainer", &XPlainCreator<XDalmiranteWebServerContainer>::C_creator },
    { "XCANControllerContainer", &XPlainCreator<XCANControllerContainer>::C_creator },
    { "XLuaDriverContainer", &XPlainCreator<XLuaDriverContainer>::C_creator },
};

// The header declares the array without a bound, so its size is known only here, after the
// initialiser. Dividing the whole size by that of one row follows the table by itself: the 24 rows
// above give 24, and one more row gives 25. The value is a compile-time constant, ready before any
// start-up code runs.
const int XContainerObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

// Registration is an explicit call and not the side effect of a static object, so it does not
// depend on the order in which source files initialise their statics. The caller must make it
// before the first object of these classes is requested.
void XContainerObjectCreators::Xregister()
{
    // The table is passed by address together with its row count; it has static storage, so the
    // address holds for the whole run.
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
