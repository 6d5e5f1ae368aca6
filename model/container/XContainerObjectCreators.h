#pragma once
// The classes of the container layer that the object factory creates from their object IDs: the
// schedule list (78102, 130017), its entries (78103, 114001) and the Kaltor control-panel page
// (130020). The application registers this table with the factory at start-up, before anything is
// created.

#include "object/XObjectIDTable.h"

class XContainerObjectCreators
{
public:
    XContainerObjectCreators() = delete;

    /** One creator per class, under the class name of its rows in the object-ID table. */
    static const XClassCreator C_creators[];
    static const int C_creatorCount;

    /** Registers C_creators with the factory. Any thread; registering again changes nothing. */
    static void Xregister();
};
