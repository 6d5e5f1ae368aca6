#pragma once
// The three value kinds of the control logic as the per-channel blocks (feedback and store) handle
// them: how a table slot is read, when a new value counts as different, its report text, its
// table value, and how a current value and a value text from the network are read. Also the
// per-channel "remembered logic state with its control string" list that the logic blocks share.

#include <juce_core/juce_core.h>
#include <cmath>
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

/** Logic values: booleans, "1" and "0". */
struct XCTLLogicKind
{
    using Value = bool;
    static bool XreadSlot(const juce::var& slot, Value& out)
    {
        out = (bool) slot;
        return true;
    }
    static bool Xdiffers(Value a, Value b) { return a != b; }
    static juce::String Xtext(Value v) { return v ? XUtility::C_string1 : XUtility::C_string0; }
    static juce::var Xvar(Value v) { return juce::var(v); }
    /** A remembered input seeded from a current value. */
    static Value XfromCurrent(const juce::var& v) { return (bool) v; }
    /** A parameter seeded from a current value: true exactly when it reads as the integer 1. */
    static Value XfromCurrentSetting(const juce::var& v) { return (int) v == 1; }
    static Value XfromText(const juce::String& text) { return XXMLUtility::XatoiText(text) == 1; }
};

/** Numeric values: doubles; a not-a-number on either side always counts as different. */
struct XCTLNumericKind
{
    using Value = double;
    static bool XreadSlot(const juce::var& slot, Value& out)
    {
        out = (double) slot;
        return true;
    }
    static bool Xdiffers(Value a, Value b) { return std::isnan(a) || std::isnan(b) || a != b; }
    static juce::String Xtext(Value v) { return XUtility::XconvertVarDataValueToString(juce::var(v), X_VALUE_TYPE_DOUBLE); }
    static juce::var Xvar(Value v) { return juce::var(v); }
    static Value XfromCurrent(const juce::var& v) { return (double) v; }
    static Value XfromCurrentSetting(const juce::var& v) { return (double) v; }
    static Value XfromText(const juce::String& text)
    {
        juce::var value;
        XUtility::XconvertStringToVarDataValue(value, X_VALUE_TYPE_DOUBLE, text);
        return (double) value;
    }
};

/** Byte streams: a slot that holds no binary value is not read. */
struct XCTLBytesKind
{
    using Value = juce::MemoryBlock;
    static bool XreadSlot(const juce::var& slot, Value& out)
    {
        const juce::MemoryBlock* block = slot.getBinaryData();
        if (block == nullptr)
            return false;
        out = *block;
        return true;
    }
    static bool Xdiffers(const Value& a, const Value& b) { return a != b; }
    static juce::String Xtext(const Value& v)
    {
        return XUtility::XconvertVarDataValueToString(juce::var(v), X_VALUE_TYPE_BINARY);
    }
    static juce::var Xvar(const Value& v) { return juce::var(v); }
    static Value XfromCurrent(const juce::var& v)
    {
        const juce::MemoryBlock* block = v.getBinaryData();
        return block != nullptr ? *block : juce::MemoryBlock();
    }
    static Value XfromCurrentSetting(const juce::var& v) { return XfromCurrent(v); }
    static Value XfromText(const juce::String& text)
    {
        juce::MemoryBlock block;
        block.loadFromHexString(text);
        return block;
    }
};

/** Per channel: the control string of a logic parameter and the state last reported under it. */
struct XCTLLogicStateList
{
    juce::OwnedArray<juce::String> targets;
    juce::Array<bool> states;

    void Xclear()
    {
        targets.clear();
        states.clear();
    }
    /** Remembers state for channel i and reports it when it differs from the remembered one;
        true when it differed. */
    bool Xnote(int i, bool state, juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues)
    {
        if (states[i] == state)
            return false;
        states.set(i, state);
        reportTargets.add(targets[i]);
        reportValues.add(XCTLLogicKind::Xtext(state));
        return true;
    }
    /** Reports the remembered state of channel i. */
    void Xreport(int i, juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) const
    {
        reportTargets.add(targets[i]);
        reportValues.add(XCTLLogicKind::Xtext(states[i]));
    }
};
