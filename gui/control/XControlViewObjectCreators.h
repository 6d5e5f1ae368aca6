#pragma once
// The widget view classes that the object factory creates from the view object IDs of their widget
// models; each is made from the model (its data argument). Registered with the other view classes
// (XViewObjectCreators::Xregister).

#include "object/XObjectIDTable.h"

class XControlViewObjectCreators
{
public:
    XControlViewObjectCreators() = delete;

    static const XClassCreator C_creators[];
    static const int C_creatorCount;

    static void Xregister();
};
