#pragma once
// Umbrella header of the core utilities: settings, log, XML envelope, branding, helpers and texts.

#include "XLogger.h"
#include "XOem.h"
#include "XSystemSetting.h"
#include "XUtility.h"
#include "XXMLUtility.h"
#include "XLabelText.h"
#include "XLiteral.h"
#include "XTooltips.h"
