#pragma once
// The view classes that the object factory creates from the view object IDs of their models; each
// is made from the model (its data argument). The application registers this table with the
// factory at start-up, before any display makes its views.

#include "object/XObjectIDTable.h"

class XViewObjectCreators
{
public:
    XViewObjectCreators() = delete;

    /** One creator per view class, under the class name of its row in the object-ID table. */
    static const XClassCreator C_creators[];
    static const int C_creatorCount;

    /** Registers C_creators with the factory (again after a test put its own class in a place). */
    static void Xregister();
};
