#pragma once
// Umbrella header of the object model's root: the root object with its factory and object-ID
// table, the name and ID allocators and the property rows.

#include "XBaseObject.h"
#include "XObjectIDTable.h"
#include "XPropertyDataList.h"
#include "XUniqueIOBufferID.h"
#include "XUniqueName.h"
