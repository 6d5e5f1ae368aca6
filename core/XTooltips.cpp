#include "core/XTooltips.h"

int XTooltips::C_CurrentLanguage = 0;
