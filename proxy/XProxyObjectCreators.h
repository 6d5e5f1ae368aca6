#pragma once
// The classes of the proxy layer that the object factory creates from their object IDs: the
// device proxies (300000-300016) and the parameter value proxies (310001-310005). The application
// registers this table with the factory at start-up, before anything is created.

#include "object/XObjectIDTable.h"

class XProxyObjectCreators
{
public:
    XProxyObjectCreators() = delete;

    /** One creator per class, under the class name of its rows in the object-ID table. */
    static const XClassCreator C_creators[];
    static const int C_creatorCount;

    /** Registers C_creators with the factory. Any thread; registering again changes nothing. */
    static void Xregister();
};
