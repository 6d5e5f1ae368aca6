/*
 * Supplies the object factory with a table that pairs class names with creators for the DSP
 * layer's modules, cards and hardware points. Xregister hands the table and its entry count to
 * XObjectIDTable, so a class becomes creatable by adding a row here. Both constants are fixed
 * data, and the function keeps no state of its own.
 */
#include "model/dsp/XDSPObjectCreators.h"
#include "model/dsp/XAWDSPModuleComponent.h"
#include "model/dsp/XDSP3rdPartyControlList.h"
#include "model/dsp/XDSPActionTriggerCompilableComponent.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "model/dsp/XDSPFeedbackModuleComponent.h"
#include "model/dsp/XDSPIOModuleComponent.h"
#include "model/dsp/XDSPPhysicalIO.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"

// The string is the lookup key and the template argument picks the class that gets built, so the
// two must be changed together. A key has to match the class name in the object-ID table's rows
// exactly. XPlainCreator is instantiated for the named classes, which is why their headers are
// included above.
const XClassCreator XDSPObjectCreators::C_creators[] = {
    { "XDSPCompilableComponent", &XPlainCreator<XDSPCompilableComponent>::C_creator },
    { "XDSP3rdPartyControlList", &XPlainCreator<XDSP3rdPartyControlList>::C_creator },
    { "XDSPAudioIOModuleComponent", &XPlainCreator<XDSPAudioIOModuleComponent>::C_creator },
    { "XDSPNetworkIOModuleComponent", &XPlainCreator<XDSPNetworkIOModuleComponent>::C_creator },
    { "XDSPLogicIOModuleComponent", &XPlainCreator<XDSPLogicIOModuleComponent>::C_creator },
    { "XDSPControlIOModuleComponent", &XPlainCreator<XDSPControlIOModuleComponent>::C_creator },
    { "XDSPRelayPhysicalOutputCardComponent", &XPlainCreator<XDSPRelayPhysicalOutputCardComponent>::C_creator },
    { "XDSPSerialPhysicalIOCardComponent", &XPlainCreator<XDSPSerialPhysicalIOCardComponent>::C_creator },
    { "XDSPNetworkControlPhysicalIOCardComponent", &XPlainCreator<XDSPNetworkControlPhysicalIOCardComponent>::C_creator },
    { "XDSPNetworkLogicPhysicalIOCardComponent", &XPlainCreator<XDSPNetworkLogicPhysicalIOCardComponent>::C_creator },
    { "XDSPAudioPhysicalIOCardComponent", &XPlainCreator<XDSPAudioPhysicalIOCardComponent>::C_creator },
    { "XDSPTriggerActionIOCardComponent", &XPlainCreator<XDSPTriggerActionIOCardComponent>::C_creator },
    { "XDSPControlPhysicalIOCardComponent", &XPlainCreator<XDSPControlPhysicalIOCardComponent>::C_creator },
    { "XDSPLogicPhysicalIOCardComponent", &XPlainCreator<XDSPLogicPhysicalIOCardComponent>::C_creator },
    { "XDSPNetworkPhysicalIOCardComponent", &XPlainCreator<XDSPNetworkPhysicalIOCardComponent>::C_creator },
    { "XDSPActionTriggerCompilableComponent", &XPlainCreator<XDSPActionTriggerCompilableComponent>::C_creator },
    { "XDSPFeedbackModuleComponent", &XPlainCreator<XDSPFeedbackModuleComponent>::C_creator },
    { "XAWDSPModuleComponent", &XPlainCreator<XAWDSPModuleComponent>::C_creator },
    { "XDSPPhysicalAudioIO", &XPlainCreator<XDSPPhysicalAudioIO>::C_creator },
    { "XDSPPhysicalLogicIO", &XPlainCreator<XDSPPhysicalLogicIO>::C_creator },
    { "XDSPPhysicalControlIO", &XPlainCreator<XDSPPhysicalControlIO>::C_creator },
};

// The header declares the array without a size, so the count can be taken only here, where the
// initialiser completes the type. It follows the rows by itself: 21 rows give 21.
const int XDSPObjectCreators::C_creatorCount = (int) (sizeof(C_creators) / sizeof(C_creators[0]));

void XDSPObjectCreators::Xregister()
{
    XObjectIDTable::XregisterCreators(C_creators, C_creatorCount);
}
