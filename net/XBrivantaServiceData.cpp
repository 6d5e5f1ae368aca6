// Data: the Brivanta service's single instance and the names of the files that collect the bulk
// loads it receives as a device, one per load kind in kind order.
#include "net/XBrivantaService.h"

const juce::String XBrivantaService::C_receivingBulkLoadFileName[6] = {
    "TempNetlistReceiveBuffer", "TempSchematicReceiveBuffer", "TempDigitalUpgradeReceiveBuffer",
    "TempPresetReceiveBuffer",  "TempFileReceiveBuffer",      "TempPanelMiniReceiveBuffer",
};

XBrivantaService XBrivantaService::C_Singleton;
