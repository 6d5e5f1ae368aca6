#include "core/XLabelText.h"

int XLabelText::C_CurrentLanguage = 0;
