#pragma once
// Umbrella header of the object model's root: the root object with its factory and object-ID
// table, the name and ID allocators and the property rows.

#include "model/object/XBaseObject.h"
#include "model/object/XObjectIDTable.h"
#include "model/object/XPropertyDataList.h"
#include "model/object/XUniqueIOBufferID.h"
#include "model/object/XUniqueName.h"
