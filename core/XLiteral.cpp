#include "core/XLiteral.h"

int XLiteral::C_CurrentLanguage = 0;
