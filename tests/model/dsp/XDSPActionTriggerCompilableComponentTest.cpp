// The CPU module of a card-based schematic: its trigger settings kept as current values per
// channel, written to a real file and read back, and put back to "Disabled" and no preset by the
// trigger-action card for the triggers its points no longer cover.
#include <gtest/gtest.h>

#include "core/XXMLUtility.h"
#include "model/component/XModulePreset.h"
#include "model/dsp/XDSPActionTriggerCompilableComponent.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/model/dsp/XEmbeddedLibraryScope.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
using XTrigger = XDSPActionTriggerCompilableComponent;

std::unique_ptr<XTrigger> xcpu()
{
    std::unique_ptr<XTrigger> cpu(dynamic_cast<XTrigger*>(XBaseObject::XcreateObject(65517, nullptr, nullptr)));
    if (cpu != nullptr)
    {
        cpu->numInGroup = 16;
        cpu->XreConstructIOPointsFromDefinition();
    }
    return cpu;
}

/** Sets trigger channel to type and preset. */
void xsetTrigger(XTrigger& cpu, int channel, int type, int preset)
{
    juce::var typeValue(type), presetValue(preset);
    cpu.currentValueSet->XsetValue(XTrigger::C_triggerModType, (unsigned char) channel, 0, XTrigger::C_triggerTypeParameter,
                                   typeValue);
    cpu.currentValueSet->XsetValue(XTrigger::C_triggerModType, (unsigned char) channel, 0,
                                   XTrigger::C_presetNumberParameter, presetValue);
}

/** "type/preset" of trigger channel, "-" for a value the module does not hold. */
juce::String xtrigger(XTrigger& cpu, int channel)
{
    juce::var type, preset;
    const bool hasType = cpu.currentValueSet->XgetValue(7, (unsigned char) channel, 0, 7, type);
    const bool hasPreset = cpu.currentValueSet->XgetValue(7, (unsigned char) channel, 0, 8, preset);
    return (hasType ? juce::String((int) type) : "-") + "/" + (hasPreset ? juce::String((int) preset) : "-");
}
} // namespace

TEST(XDSPActionTriggerCompilableComponent, TriggerSettingsAreCurrentValuesPerChannelThatSurviveAFile)
{
    XEmbeddedLibraryScope libraries;
    ASSERT_TRUE(libraries.loaded);
    XTestAppFolder folder;
    auto cpu = xcpu();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(cpu->XgetDSPModuleDefinition()->name, "KLTCPU_0");
    EXPECT_EQ(cpu->numInputPoints, 16);
    xsetTrigger(*cpu, 3, XTrigger::C_presetTrigger, 5);
    EXPECT_EQ(xtrigger(*cpu, 3), "1/5");

    const juce::String written = XwriteToFile(*cpu, folder.file("cpu.xml"));
    auto element = XXMLUtility::XparseXMLFile(folder.file("cpu.xml"));
    ASSERT_NE(element, nullptr) << written;
    std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(65517, nullptr, nullptr));
    auto* again = dynamic_cast<XTrigger*>(made.get());
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->XloadXML(element.get())) << written;
    EXPECT_EQ(xtrigger(*again, 3), "1/5") << written;
}

TEST(XDSPActionTriggerCompilableComponent, TheTriggerCardPutsBackTheTriggersItsPointsNoLongerCover)
{
    XEmbeddedLibraryScope libraries;
    ASSERT_TRUE(libraries.loaded);
    struct Case
    {
        int from;       // points of the card while the triggers are set
        int to;         // points it is rebuilt with; 0: the card is taken out of the schematic
        int firstReset; // triggers from here to 63 are back to "Disabled" and no preset
    };
    const Case cases[] = { { 32, 16, 16 }, { 16, 8, 8 }, { 16, 64, 64 }, { 64, 48, 48 }, { 16, 0, 0 } };
    for (const Case& c : cases)
    {
        auto cpu = xcpu();
        std::unique_ptr<XDSPPhysicalIOCardComponent> card(
            dynamic_cast<XDSPPhysicalIOCardComponent*>(XBaseObject::XcreateObject(65520, nullptr, nullptr)));
        ASSERT_TRUE(cpu != nullptr && card != nullptr);
        card->XsetCardSlotNumber(32, (unsigned int) c.from);
        card->cpuModule = cpu.get();
        // A setting beyond the 64 triggers stays in the module, out of every reset.
        for (int channel : { 0, 3, 7, 8, 15, 16, 40, 63, 70 })
            xsetTrigger(*cpu, channel, 1, channel + 1);
        if (c.to == 0)
            card->XresetSystemModuleParameters();
        else
            card->XsetCardSlotNumber(32, (unsigned int) c.to);
        for (int channel : { 0, 3, 7, 8, 15, 16, 40, 63, 70 })
        {
            const bool reset = channel >= c.firstReset && channel < XTrigger::C_maxTriggers;
            EXPECT_EQ(xtrigger(*cpu, channel), reset ? "0/-1" : juce::String("1/") + juce::String(channel + 1))
                << c.from << " to " << c.to << " channel " << channel;
        }
    }
}
