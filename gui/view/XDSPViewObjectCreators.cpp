/*
 * Binds the class names of the DSP views to their creators and hands the whole table to
 * XObjectIDTable. No view is made here; Xregister only passes on the table and its length, so it
 * has to run before a view is requested by one of these names.
 */
#include "gui/view/XDSPViewObjectCreators.h"
#include "gui/view/XGUIAWDSPModuleComponent.h"
#include "gui/view/XGUIDSPIO.h"
#include "gui/view/XGUIDSPModuleComponent.h"
#include "gui/view/XGUIDSPPhysicalIOCardComponent.h"

// The compiler does not compare a name with the template argument beside it, so the two must be
// kept equal by hand when a class is added or renamed.
const XClassCreator XDSPViewObjectCreators::C_creators[] = {
    { "XGUIDSPModuleComponent", &XDataCreator<XGUIDSPModuleComponent, XComponent>::C_creator },
    { "XGUIDSPIOModuleComponent", &XDataCreator<XGUIDSPIOModuleComponent, XComponent>::C_creator },
    { "XGUIDSPPhysicalIOCardComponent", &XDataCreator<XGUIDSPPhysicalIOCardComponent, XComponent>::C_creator },
    { "XGUIDSPFeedbackModuleComponent", &XDataCreator<XGUIDSPFeedbackModuleComponent, XComponent>::C_creator },
    { "XGUIAWDSPModuleComponent", &XDataCreator<XGUIAWDSPModuleComponent, XComponent>::C_creator },
    { "XGUIDSPIO", &XDataCreator<XGUIDSPIO, XComponent>::C_creator },
    { "XGUIDSPLocalAudioIO", &XDataCreator<XGUIDSPLocalAudioIO, XComponent>::C_creator },
    { "XGUIDSPLocalLogicIO", &XDataCreator<XGUIDSPLocalLogicIO, XComponent>::C_creator },
    { "XGUIDSPLocalControlIO", &XDataCreator<XGUIDSPLocalControlIO, XComponent>::C_creator },
    { "XGUIDSPPhysicalAudioIO", &XDataCreator<XGUIDSPPhysicalAudioIO, XComponent>::C_creator },
    { "XGUIDSPPhysicalLogicIO", &XDataCreator<XGUIDSPPhysicalLogicIO, XComponent>::C_creator },
    { "XGUIDSPPhysicalControlIO", &XDataCreator<XGUIDSPPhysicalControlIO, XComponent>::C_creator },
    { "XGUIDSPLink", &XDataCreator<XGUIDSPLink, XComponent>::C_creator },
    { "XGUIDSPLocalAudioLink", &XDataCreator<XGUIDSPLocalAudioLink, XComponent>::C_creator },
    { "XGUIDSPLocalLogicLink", &XDataCreator<XGUIDSPLocalLogicLink, XComponent>::C_creator },
    { "XGUIDSPLocalControlLink", &XDataCreator<XGUIDSPLocalControlLink, XComponent>::C_creator },
};

// Derived from the array, so a new row is counted without further edits; the 16 rows above give
// 16. The sizeof needs the full definition, as the header leaves the array's size open.
const int XDSPViewObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XDSPViewObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
