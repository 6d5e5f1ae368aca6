#pragma once
// The value data type of a parameter or control-logic block value (the VT attribute of the XML
// form); it selects how a value is turned into text and back.

enum DormekValueDataType : int
{
    X_VALUE_TYPE_INT = 0,
    X_VALUE_TYPE_BOOL = 1,
    X_VALUE_TYPE_DOUBLE = 2,
    X_VALUE_TYPE_STRING = 3,
    X_VALUE_TYPE_BINARY = 4
};
