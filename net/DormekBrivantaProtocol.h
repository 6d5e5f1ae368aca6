#pragma once
// Umbrella header of the Brivanta protocol: the frame, the CPU messages with their payload records
// and segmented transfers, and the DSP parameter messages.

#include "net/XBrivantaMessage.h"
#include "net/XBrivantaCPUCommand.h"
#include "net/XBrivantaCPUMessage.h"
#include "net/XBrivantaCPUDeviceInfoMessage.h"
#include "net/XBrivantaCPUDataLoadMessage.h"
#include "net/XBrivantaCPUPresetInfoMessage.h"
#include "net/XBrivantaDSPMessage.h"
