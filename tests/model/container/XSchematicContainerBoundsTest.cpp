// Schematics whose counts and geometry would make the loader work for hours or overflow: the
// inputs kept in the schematic reader's fuzz corpus, loaded with the embedded definitions.
#include <gtest/gtest.h>

#include "model/component/XCompilableComponent.h"
#include "model/container/XSchematicContainer.h"
#include "tests/model/dsp/XEmbeddedLibraryScope.h"
#include "tests/support/XTestPaths.h"

namespace
{
/** The schematic read from a kept fuzz input; null when it did not load. */
std::unique_ptr<XSchematicContainer> xloadKeptSchematic(const char* name)
{
    juce::MemoryBlock bytes;
    if (!juce::File(DZ_TEST_SOURCE_ROOT).getChildFile("tests/fuzz/corpus/xml_dsp_schematic").getChildFile(name).loadFileAsData(bytes))
        return nullptr;
    std::unique_ptr<XSchematicContainer> schematic(
        dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(130005, nullptr, nullptr)));
    if (schematic == nullptr
        || !schematic->XloadContainerXMLFromDataBuffer(static_cast<unsigned char*>(bytes.getData()), (unsigned int) bytes.getSize()))
        return nullptr;
    return schematic;
}

XCompilableComponent* xmodule(XSchematicContainer& schematic, int index)
{
    return index < schematic.XgetChildren().size() ? dynamic_cast<XCompilableComponent*>(schematic.XgetChildren()[index])
                                                   : nullptr;
}
} // namespace

TEST(XSchematicContainerBounds, GroupCountsFromAFileAreHeldToTheDefinitionsLargest)
{
    XEmbeddedLibraryScope libraries;
    ASSERT_TRUE(libraries.loaded);
    auto schematic = xloadKeptSchematic("huge_group_count");
    ASSERT_NE(schematic, nullptr);
    auto* mixer = xmodule(*schematic, 0);
    ASSERT_NE(mixer, nullptr);
    // The mixer offers 1 to 64 input groups and no output group choice.
    EXPECT_EQ(mixer->numInGroup, 64);
    EXPECT_EQ(mixer->numOutGroup, 1);
    EXPECT_EQ(mixer->numInputPoints, 64);
    ASSERT_NE(mixer->currentValueSet, nullptr);
    EXPECT_LT(mixer->currentValueSet->XgetNumValues(), 100000);
}

TEST(XSchematicContainerBounds, GeometryFromAFileStaysInTheDocumentsRangeAndItsSumsDoNotOverflow)
{
    XEmbeddedLibraryScope libraries;
    ASSERT_TRUE(libraries.loaded);
    auto schematic = xloadKeptSchematic("far_position");
    ASSERT_NE(schematic, nullptr);
    constexpr int range = XSizableComponent::C_documentRange;
    const struct
    {
        int x, y, width, height;
    } expected[] = { { range, range, range, range }, { -range, -range, 0, 10 } };
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        auto* module = xmodule(*schematic, i);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->x, expected[i].x);
        EXPECT_EQ(module->y, expected[i].y);
        EXPECT_EQ(module->width, expected[i].width);
        EXPECT_EQ(module->height, expected[i].height);
    }
    // The document reaches past its farthest child by its margins.
    EXPECT_EQ(schematic->XgetContainerWidth(), 2 * range + XDocumentContainer::C_rightMargin);
    EXPECT_EQ(schematic->XgetContainerHeight(), 2 * range + XDocumentContainer::C_bottomMargin);
}
