// Data: the graph-type tables and the graphic-equalizer bands of XControlGraphID.

#include "ids/XControlGraphID.h"

const bool XControlGraphID::C_graphTypeValueParam[C_graphTypeCount][C_paramPositionCount] = {
    // gain   freq   band   slope  angle  bypass type   pos8   pos9   pos10  pos11  pos12
    { true,  true,  true,  false, false, true,  false, false, false, false, false, false }, // 0
    { true,  true,  true,  false, false, true,  false, false, false, false, false, false }, // 1
    { true,  true,  true,  false, false, true,  false, false, false, false, false, false }, // 2
    { false, true,  false, false, true,  true,  false, false, false, false, false, false }, // 3
    { false, true,  true,  false, false, true,  false, false, false, false, false, false }, // 4
    { false, true,  false, true,  false, true,  true,  false, false, false, false, false }, // 5
    { false, true,  false, true,  false, true,  true,  false, false, false, false, false }, // 6
    { true,  false, false, false, false, true,  false, false, false, false, false, false }, // 7
    { false, false, false, false, false, false, false, true,  true,  true,  true,  false }, // 8
    { false, false, false, false, false, false, false, false, false, false, false, true  }, // 9
};

const unsigned char XControlGraphID::C_minNumOfBand[C_graphTypeCount] = { 1, 1, 1, 1, 1, 1, 1, 10, 1, 1 };
const unsigned char XControlGraphID::C_maxNumOfBand[C_graphTypeCount] = { 8, 1, 1, 1, 1, 1, 1, 31, 10, 10 };

const double XControlGraphID::C_GEQFreqValue[C_GEQBandCount] = {
    20,   25,   31.5, 40,   50,   63,   80,   100,  125,   160,   200,   250,   315,   400,   500,  630,
    800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000,
};

const char* const XControlGraphID::C_GEQFreqString[C_GEQBandCount] = {
    "20",  "25",  "31.5", "40", "50", "63",   "80", "100", "125",   "160", "200",
    "250", "315", "400",  "500", "630", "800", "1K", "1.25K", "1.6K", "2K",  "2.5K",
    "3.15K", "4K", "5K",  "6.3K", "8K", "10K", "12.5K", "16K", "20K",
};
