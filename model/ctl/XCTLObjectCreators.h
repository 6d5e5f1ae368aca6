#pragma once
// The classes of the control-logic layer that the object factory creates from their object IDs: the
// blocks of the block library, each of its own class. The application registers this table with the factory at start-up, before anything is created.

#include "object/XObjectIDTable.h"

class XCTLObjectCreators
{
public:
    XCTLObjectCreators() = delete;

    /** One creator per class, under the class name of its rows in the object-ID table. */
    static const XClassCreator C_creators[];
    static const int C_creatorCount;

    /** Registers C_creators with the factory. Any thread; registering again changes nothing. */
    static void Xregister();
};
