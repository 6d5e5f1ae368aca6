#pragma once
// Umbrella header of the object model's root: the root object with its factory and object-ID
// table, the name and ID allocators and the property rows.

#include "object/XBaseObject.h"
#include "object/XObjectIDTable.h"
#include "object/XPropertyDataList.h"
#include "object/XUniqueIOBufferID.h"
#include "object/XUniqueName.h"
