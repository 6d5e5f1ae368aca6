// The layering check (scripts/check_layers.py) run on small trees of its own: what it refuses, with
// the file, the include and the rule, and how it rewrites includes that do not name their folder.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include "tests/support/XTestPaths.h"

namespace
{
const char* const C_layers = "# layers, lowest first\n"
                             "dz_add_layer(low FOLDERS low)\n"
                             "dz_add_layer(mid FOLDERS mid LINKS low)\n"
                             "dz_add_layer(side\n  FOLDERS side LINKS low)\n"
                             "dz_add_layer(top FOLDERS top LINKS mid side)\n";

class LayersCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree = juce::File::createTempFile("dozad-layers");
        ASSERT_TRUE(tree.createDirectory());
        // Four layers: mid and side both stand on low, top on both; side comes after mid but does
        // not link it.
        write("CMakeLists.txt", C_layers);
        write("low/Low.h", "#pragma once\n");
        write("low/Low.cpp", "#include \"low/Low.h\"\n#include <vector>\n#include \"BinaryData.h\"\n");
        write("mid/Mid.h", "#pragma once\n#include \"low/Low.h\"\n");
        write("side/Side.h", "#pragma once\n#include \"low/Low.h\"\n");
        write("top/Top.cpp", "#include \"mid/Mid.h\"\n#include \"side/Side.h\"\n#include \"low/Low.h\"\n");
        write("tests/top/TopTest.cpp", "#include \"top/Top.h\"\n#include \"side/Side.h\"\n");
        write("top/Top.h", "#pragma once\n");
    }
    void TearDown() override { tree.deleteRecursively(); }

    void write(const juce::String& path, const juce::String& text)
    {
        const juce::File file = tree.getChildFile(path);
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithText(text, false, false, "\n"));
    }

    /** Runs the check on the tree; its exit status, its output in out. */
    int check(bool fix = false)
    {
        juce::StringArray command { "python3", juce::String(DZ_TEST_SOURCE_ROOT) + "/scripts/check_layers.py",
                                    "--root", tree.getFullPathName() };
        if (fix)
            command.add("--fix-includes");
        juce::ChildProcess process;
        if (!process.start(command))
            return -1;
        out = process.readAllProcessOutput();
        if (!process.waitForProcessToFinish(60000))
            return -1;
        return (int) process.getExitCode();
    }

    juce::File tree;
    juce::String out;
};
} // namespace

TEST_F(LayersCheckTest, RefusesUpwardIncludesLayersNotLinkedAndIncludesWithoutTheirFolder)
{
    ASSERT_EQ(check(), 0) << out;
    EXPECT_TRUE(out.contains("every include follows them")) << out;

    write("low/Planted.cpp", "#include \"low/Low.h\"\n\n#include \"top/Top.h\"\n");
    write("side/Side.cpp", "#include \"side/Side.h\"\n#include \"mid/Mid.h\"\n");
    write("mid/Mid.cpp", "#include \"Mid.h\"\n");
    write("stray/Stray.cpp", "\n");
    EXPECT_EQ(check(), 1) << out;
    const char* expected[] = {
        "low/Planted.cpp:3: #include \"top/Top.h\": layer low includes top, a layer above it",
        "side/Side.cpp:2: #include \"mid/Mid.h\": layer side includes mid, which its library does not link",
        "mid/Mid.cpp:1: #include \"Mid.h\" does not name its folder: write \"mid/Mid.h\"",
        "stray/Stray.cpp: lies in no layer's folder",
        "layers: 4 break(s) of the layers",
    };
    juce::StringArray lines;
    lines.addLines(out.trim());
    for (const char* line : expected)
        EXPECT_TRUE(lines.contains(line)) << line << "\n--- printed:\n" << out;
    EXPECT_EQ(lines.size(), 5) << out;
}

TEST_F(LayersCheckTest, RefusesALibraryThatLinksALayerAboveItAndRewritesIncludesToTheirFolder)
{
    write("CMakeLists.txt", "dz_add_layer(low FOLDERS low LINKS top)\ndz_add_layer(mid FOLDERS mid LINKS low)\n"
                            "dz_add_layer(side FOLDERS side LINKS low)\ndz_add_layer(top FOLDERS top LINKS mid side)\n");
    EXPECT_EQ(check(), 1) << out;
    EXPECT_TRUE(out.contains("CMakeLists.txt: library low links top, which is no layer below it")) << out;

    write("CMakeLists.txt", C_layers);
    write("mid/Mid.cpp", "#include \"Mid.h\" // the header\n#include \"../low/Low.h\"\n#include <Mid.h>\n");
    write("tests/top/TopTest.cpp", "#include \"top/Top.h\"\n#include \"TopSupport.h\"\n");
    write("tests/top/TopSupport.h", "#pragma once\n");
    EXPECT_EQ(check(true), 0) << out;
    EXPECT_EQ(tree.getChildFile("mid/Mid.cpp").loadFileAsString(),
              "#include \"mid/Mid.h\" // the header\n#include \"low/Low.h\"\n#include <Mid.h>\n");
    EXPECT_EQ(tree.getChildFile("tests/top/TopTest.cpp").loadFileAsString(),
              "#include \"top/Top.h\"\n#include \"tests/top/TopSupport.h\"\n");
    EXPECT_EQ(check(), 0) << out;
}
