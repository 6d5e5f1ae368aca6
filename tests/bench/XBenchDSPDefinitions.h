#pragma once
// Library definitions of three DSP module kinds (an FIR filter, a room combiner and an equaliser of
// the library's linear resource rule) for benchmarks that build schematics of them. Installed once
// into the process's definition library, so a benchmark finds the same modules whichever ran
// before it.

#include <juce_core/juce_core.h>

#include "object/XDSPModuleDefinition.h"
#include "object/XDefinitionLibraryManager.h"

constexpr DormekObjectID C_benchFIRModuleID = 65;
constexpr DormekObjectID C_benchRoomCombinerModuleID = 125;
constexpr DormekObjectID C_benchEqualiserModuleID = 30;

inline void XinstallBenchDSPDefinitions()
{
    static const char* const definitions[] = {
        "<DEFINITION ID=\"65\" NAME=\"FIR____0\" IS_MULTI_FREQUENCY=\"TRUE\"><DSP_KALTOR_MIPS CH_ONLY=\"TRUE\""
        " MIPS_HARDCODE=\"TRUE\" DM_HARDCODE=\"TRUE\" MEM_BASE=\"0 8 0 0 0 0 2\"/><DSP_FREQUENCY FRQ_10=\"TRUE\"/></DEFINITION>",
        "<DEFINITION ID=\"125\" NAME=\"ROOM_C_0\" IS_MULTI_FREQUENCY=\"TRUE\"><DSP_KALTOR_MIPS CH_ONLY=\"TRUE\""
        " MIPS_HARDCODE=\"TRUE\" DM_HARDCODE=\"TRUE\"/><DSP_FREQUENCY FRQ_4=\"TRUE\"/></DEFINITION>",
        "<DEFINITION ID=\"30\" NAME=\"EQ_____0\" IS_MULTI_FREQUENCY=\"TRUE\"><DSP_KALTOR_MIPS MIPS_BASE=\"100\""
        " MIPS_1_CH=\"40\" MIPS_ADD_CH=\"10\" MEM_BASE=\"147 1 0 0 0 0 3\" MEM_1_CH=\"0 0 0 0 0 0 2\""
        " MEM_ADD_CH=\"0 2 0 0 0 0 1\"/><DSP_FREQUENCY FRQ_2=\"TRUE\"/></DEFINITION>",
    };
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    if (manager.XgetDefinition(C_benchFIRModuleID) != nullptr)
        return;
    for (const char* text : definitions)
        if (auto element = juce::parseXML(text))
            manager.dspLibrary.xloadComponentDefinition(element.get());
}
