// The framework's standard start of the touch-panel application.
#include "KaltorControlApplication.h"

START_JUCE_APPLICATION(KaltorControlApplication)
