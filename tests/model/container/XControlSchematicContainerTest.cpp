// The controller design: its two attributes written into a real file and read back, the installed
// driver list as read from the text and as collected, and what it answers for its components.
#include <gtest/gtest.h>

#include "model/container/XControlSchematicContainer.h"
#include "model/ctl/XCTLModuleComponent.h"
#include "tests/model/container/XContainerTestSupport.h"

namespace
{
std::unique_ptr<XControlSchematicContainer> xmakeDesign()
{
    return std::unique_ptr<XControlSchematicContainer>(
        dynamic_cast<XControlSchematicContainer*>(XBaseObject::XcreateObject(130022, nullptr, nullptr)));
}

std::vector<unsigned int> xvalues(const juce::Array<unsigned int>& list)
{
    return std::vector<unsigned int>(list.begin(), list.end());
}
} // namespace

TEST(XControlSchematicContainer, ReadsTheDriverTextPieceByPieceAndWritesItBackWithBlanks)
{
    XTestAppFolder folder;
    struct Case { const char* attributes; std::vector<unsigned int> drivers; int maxIO; const char* written; };
    const Case cases[] = {
        { "", {}, 0, " MAX_IO_BUF=\"0\">" },
        { "INSTALLED_DRIVERS=\"12 7\"", { 12, 7 }, 0, " MAX_IO_BUF=\"0\" INSTALLED_DRIVERS=\"12 7\">" },
        { "INSTALLED_DRIVERS=\"5&#9;9&#10;5\"", { 5, 9, 5 }, 0, " INSTALLED_DRIVERS=\"5 9 5\">" },
        { "INSTALLED_DRIVERS=\"5  9\"", { 5, 0, 9 }, 0, " INSTALLED_DRIVERS=\"5 0 9\">" },
        { "INSTALLED_DRIVERS=\"abc\"", { 0 }, 0, " INSTALLED_DRIVERS=\"0\">" },
        { "MAX_IO_BUF=\"-3\"", {}, -3, " MAX_IO_BUF=\"-3\">" },
    };
    for (const Case& c : cases)
    {
        auto design = xmakeDesign();
        ASSERT_NE(design, nullptr);
        design->installedDrivers.add(99); // reading empties what was there
        auto parsed = XparseForTest(juce::String("<CTL_SCHEMATIC ") + c.attributes + "/>");
        ASSERT_TRUE(parsed != nullptr && design->XloadXML(parsed.get())) << c.attributes;
        EXPECT_EQ(xvalues(design->installedDrivers), c.drivers) << c.attributes;
        EXPECT_EQ(design->maxIOBuffer, c.maxIO) << c.attributes;
        const juce::String written = XwriteToFile(*design, folder.file("design.xml"));
        EXPECT_TRUE(written.startsWith("\n<CTL_SCHEMATIC DEF_ID=\"130022\"")) << written;
        EXPECT_TRUE(written.contains(c.written)) << written;
        EXPECT_EQ(written.contains("INSTALLED_DRIVERS"), !c.drivers.empty()) << written;
    }
}

TEST(XControlSchematicContainer, CollectsEachDriverOnceAndAnswersForItsComponents)
{
    auto design = xmakeDesign();
    design->installedDrivers.addArray(juce::Array<unsigned int> { 5u, 9u, 5u });
    juce::Array<unsigned int> collected;
    design->XgetListOfLocallyInstalledLuaDriverID(collected);
    EXPECT_EQ(xvalues(collected), (std::vector<unsigned int> { 5, 9 }));
    collected = { 9u };
    design->XgetListOfLocallyInstalledLuaDriverID(collected);
    EXPECT_EQ(xvalues(collected), (std::vector<unsigned int> { 9, 5 }));

    EXPECT_TRUE(design->XallowComponentPaste(256));
    EXPECT_FALSE(design->XallowComponentPaste(2));
    EXPECT_EQ(design->XgetAssociatedDeviceProjectID(), 0xFFFE);
    EXPECT_EQ(design->treeKind, 3);
    EXPECT_TRUE(design->autoGrow);
    EXPECT_FALSE(design->dxfSheet);
}

TEST(XControlSchematicContainer, ABlockAddedToTheDesignRunsOnAKaltorDevice)
{
    auto design = xmakeDesign();
    auto* block = dynamic_cast<XCTLModuleComponent*>(XBaseObject::XcreateObject(800100, design.get(), nullptr));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->dspDeviceType, 0);
    design->XaddChild(block);
    EXPECT_EQ(block->dspDeviceType, 1);
}
