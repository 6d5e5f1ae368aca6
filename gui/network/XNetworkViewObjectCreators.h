#pragma once
// The network-view tile classes that the object factory creates from the view object IDs their
// physical devices name, and the project's device cards, from the view object IDs their device
// models name; each is made on its model (its data argument). Registered with
// the other view classes (XViewObjectCreators::Xregister).

#include "object/XObjectIDTable.h"

class XNetworkViewObjectCreators
{
public:
    XNetworkViewObjectCreators() = delete;

    static const XClassCreator C_creators[];
    static const int C_creatorCount;

    static void Xregister();
};
