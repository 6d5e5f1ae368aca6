#pragma once
// The object factory's creators of the DSP schematic views (module, card and audio-weaver blocks,
// local and physical points, typed links), registered by the view layer at start-up.

#include "object/XObjectIDTable.h"

class XDSPViewObjectCreators
{
public:
    XDSPViewObjectCreators() = delete;
    static const XClassCreator C_creators[];
    static const int C_creatorCount;
    static void Xregister();
};
