#pragma once
// Umbrella header of the Brivanta protocol: the frame, the CPU messages with their payload records
// and segmented transfers, and the DSP parameter messages.

#include "XBrivantaMessage.h"
#include "XBrivantaCPUCommand.h"
#include "XBrivantaCPUMessage.h"
#include "XBrivantaCPUDeviceInfoMessage.h"
#include "XBrivantaCPUDataLoadMessage.h"
#include "XBrivantaCPUPresetInfoMessage.h"
#include "XBrivantaDSPMessage.h"
