#pragma once
// The classes of the component layer that the object factory creates from their object IDs: the
// editing attributes of modules (231000) and container pages (231001), module presets (230000),
// the plain and compilable points and links (80000-80003, 90000-90003), the ports and cables of the system diagram, and the I/O cards of
// card-based devices (600000-600042, 600100-600143, 601000-601105). The application
// registers this table with the factory at start-up, before anything is created.

#include "object/XObjectIDTable.h"

class XComponentObjectCreators
{
public:
    XComponentObjectCreators() = delete;

    /** One creator per class, under the class name of its rows in the object-ID table. */
    static const XClassCreator C_creators[];
    static const int C_creatorCount;

    /** Registers C_creators with the factory. Any thread; registering again changes nothing. */
    static void Xregister();
};
