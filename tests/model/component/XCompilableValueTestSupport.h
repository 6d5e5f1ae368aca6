#pragma once
// Shared by the compilable-module tests: the current value under a key, expected to be there.

#include <gtest/gtest.h>
#include "model/component/XCompilableComponent.h"

inline juce::var XcurrentValueOf(XCompilableComponent& module, unsigned int key)
{
    juce::var value;
    EXPECT_TRUE(module.XgetCurrentValue(key, value)) << key;
    return value;
}
