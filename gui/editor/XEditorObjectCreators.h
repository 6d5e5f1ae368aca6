#pragma once
// The editor classes that the object factory creates from the editor object IDs the page and device
// models ask for; each is made over the document handed as the factory's data argument (an
// XBaseObject that is a container; anything else gives an inert editor). The application registers
// this table with the factory at start-up, with the view classes.

#include "object/XObjectIDTable.h"

class XEditorObjectCreators
{
public:
    XEditorObjectCreators() = delete;

    /** One creator per editor class, under the class name of its row in the object-ID table. */
    static const XClassCreator C_creators[];
    static const int C_creatorCount;

    /** Registers C_creators with the factory. */
    static void Xregister();
};
