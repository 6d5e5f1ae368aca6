#pragma once
// Umbrella header of the core utilities: settings, log, XML envelope, branding, helpers and texts.

#include "core/XLogger.h"
#include "core/XOem.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XTooltips.h"
