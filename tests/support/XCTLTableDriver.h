#pragma once
// A small control-logic engine for the tests: it owns the value table with its valid and changed
// flags, initialises blocks, runs passes in the order of the run-time contract (feedback outputs
// first, then every due block in the order added, then the feedback blocks latch their inputs),
// collects the reports and supplies the clock of the timing blocks. The newest driver gives the
// clock; drivers end in the reverse order of their making.

#include <juce_core/juce_core.h>
#include <memory>
#include <vector>
#include "model/ctl/XCTLCompilableComponent.h"

class XCTLTableDriver
{
public:
    static constexpr int C_defaultSlots = 8192;

    explicit XCTLTableDriver(int slotCount = C_defaultSlots)
        : slots(slotCount), values((size_t) slotCount), pointers((size_t) slotCount), valid(new bool[(size_t) slotCount]()),
          changed(new bool[(size_t) slotCount]())
    {
        for (size_t i = 0; i < values.size(); ++i)
            pointers[i] = &values[i];
        previousClock = XCTLModuleComponent::C_clockSource.exchange(&XCTLTableDriver::xclock);
        previousCurrent = current;
        current = this;
    }

    ~XCTLTableDriver()
    {
        XCTLModuleComponent::C_clockSource = previousClock;
        current = previousCurrent;
    }

    /** Adds a block (not owned; it may end before the driver) and tells it the table size. */
    void add(XCTLModuleComponent& block)
    {
        block.XsetIOTableSize(slots);
        blocks.push_back(&block);
    }

    void initialise()
    {
        for (auto* block : blocks)
            block->XinitializeProcessControl();
    }

    /** Writes an input value for the next pass: valid and changed in that pass. */
    void set(int slot, const juce::var& value)
    {
        values[(size_t) slot] = value;
        valid[slot] = true;
        inputsOfNextPass.push_back(slot);
    }

    /** Writes a value that is valid but not changed in the next pass. */
    void hold(int slot, const juce::var& value)
    {
        values[(size_t) slot] = value;
        valid[slot] = true;
    }

    /** One pass at time now (milliseconds); the changed flags of the previous pass are cleared
        first. Returns the reports as "target=value". */
    juce::StringArray pass(juce::int64 atTime)
    {
        now = atTime;
        std::fill(changed.get(), changed.get() + slots, false);
        for (int slot : inputsOfNextPass)
            changed[slot] = true;
        inputsOfNextPass.clear();
        targets.clear();
        texts.clear();
        ran.clear();
        for (auto* block : blocks)
            if (dynamic_cast<XCTLFeedbackModuleComponent*>(block) != nullptr)
                block->XprocessControlModule(pointers.data(), valid.get(), changed.get(), 0, targets, texts);
        for (auto* block : blocks)
            if (dynamic_cast<XCTLFeedbackModuleComponent*>(block) == nullptr && block->XneedToProcessModule(changed.get()))
            {
                ran.push_back(block);
                block->XprocessControlModule(pointers.data(), valid.get(), changed.get(), 0, targets, texts);
            }
        for (auto* block : blocks)
            if (auto* feedback = dynamic_cast<XCTLFeedbackModuleComponent*>(block))
                feedback->XpostProcessControlModule(pointers.data(), valid.get(), changed.get(), 0, targets, texts);
        juce::StringArray reports;
        for (int i = 0; i < targets.size(); ++i)
            reports.add(*targets[i] + "=" + texts[i]);
        return reports;
    }

    const juce::var& value(int slot) const { return values[(size_t) slot]; }
    bool isValid(int slot) const { return valid[slot]; }
    bool isChanged(int slot) const { return changed[slot]; }

    /** The blocks that were due in the last pass. */
    std::vector<XCTLModuleComponent*> ran;

private:
    static juce::int64 xclock() { return current != nullptr ? current->now : 0; }

    static inline XCTLTableDriver* current = nullptr;
    const int slots;
    std::vector<juce::var> values;
    std::vector<juce::var*> pointers;
    std::unique_ptr<bool[]> valid, changed;
    std::vector<int> inputsOfNextPass;
    std::vector<XCTLModuleComponent*> blocks;
    juce::Array<juce::String*> targets;
    juce::StringArray texts;
    juce::int64 now = 0;
    XCTLModuleComponent::XClockSource previousClock = nullptr;
    XCTLTableDriver* previousCurrent = nullptr;
};
