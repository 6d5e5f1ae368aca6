#include "XLabelText.h"

int XLabelText::C_CurrentLanguage = 0;
