#pragma once
// The sampling rate of a DSP schematic and of the I/O cards that work at it; its display names are
// XSystemSetting::C_samplingRateName.

enum DormekDSPSamplingRate : int
{
    DORMEK_SAMPLING_RATE_48K = 0,
    DORMEK_SAMPLING_RATE_96K = 1,
    DORMEK_SAMPLING_RATE_192K = 2
};
