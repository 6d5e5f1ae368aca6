#pragma once
// Support of the design-file tests: a schematic file read back by a new schematic's own loader,
// and the slots of a schematic's card blocks.

#include <gtest/gtest.h>
#include <memory>
#include <set>

#include "model/container/XSchematicContainer.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"

namespace design_file_test
{
/** The schematic file read back by a new schematic (made by the factory) through its loader. */
inline std::unique_ptr<XSchematicContainer> XreadBack(const juce::File& file)
{
    std::unique_ptr<XSchematicContainer> schematic(
        dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(130005, nullptr, nullptr)));
    EXPECT_TRUE(schematic != nullptr && schematic->XloadSchematicXML(file));
    return schematic;
}

/** The slots of the schematic's card blocks, each once. */
inline std::set<unsigned int> XcardSlots(XSchematicContainer& schematic)
{
    std::set<unsigned int> slots;
    for (XBaseObject* child : schematic.XgetChildren())
        if (auto* block = dynamic_cast<XDSPPhysicalIOCardComponent*>(child))
            slots.insert(block->slotNumber);
    return slots;
}
} // namespace design_file_test
