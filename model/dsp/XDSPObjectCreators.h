#pragma once
// The classes of the DSP module layer that the object factory creates from their object IDs: the
// compilable DSP modules, the IO modules, card blocks and their hardware points. The application
// registers this table with the factory at start-up, before anything is created.

#include "object/XObjectIDTable.h"

class XDSPObjectCreators
{
public:
    XDSPObjectCreators() = delete;

    /** One creator per class, under the class name of its rows in the object-ID table. */
    static const XClassCreator C_creators[];
    static const int C_creatorCount;

    /** Registers C_creators with the factory. Any thread; registering again changes nothing. */
    static void Xregister();
};
