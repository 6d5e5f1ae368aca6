// The test programs draw in the reference pictures' fonts alone, whatever else the machine holds,
// and a picture taken without them fails naming the package that installs them, in place of a
// comparison that every text in other fonts would fail.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/toolkit/XLookAndFeel.h"
#include "tests/support/XTestFonts.h"
#include "tests/support/XTestTools.h"

TEST(XTestFonts, TheToolkitSeesTheTestFontsAloneWhateverElseIsInstalled)
{
    ASSERT_EQ(XmissingTestFonts(), "");
    const juce::StringArray seen = juce::Font::findAllTypefaceNames();
    for (const auto& name : seen)
        EXPECT_TRUE(name.startsWith("DejaVu")) << name;
    // The toolkit would take Liberation Sans before DejaVu Sans, and the look and feels' preferred
    // fonts before either: none of them is seen.
    for (const char* other : { "Liberation Sans", "Arial", "Avenir", "Times New Roman" })
        EXPECT_FALSE(seen.contains(other)) << other;
    XLookAndFeel look;
    EXPECT_EQ(look.XgetTypefaceName(), "");
}

TEST(XTestFonts, APictureTakenWithoutTheTestFontsFailsNamingTheirPackage)
{
    // A picture test of the program itself, run in a child whose fonts come from elsewhere: a
    // folder with no font, and the Liberation fonts' alone where they are installed.
    const juce::File empty = juce::File::createTempFile("dozad-no-fonts");
    ASSERT_TRUE(empty.createDirectory());
    struct Case
    {
        juce::String folder;
        juce::String found;
    };
    std::vector<Case> cases { { empty.getFullPathName(), "the fonts found there: none" } };
    const juce::File liberation("/usr/share/fonts/truetype/liberation");
    if (liberation.isDirectory())
        cases.push_back({ liberation.getFullPathName(), "Liberation Sans" });
    const juce::String self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.folder);
        juce::String output;
        EXPECT_FALSE(XrunTestTool({ "env", juce::String(C_testFontFolderVariable) + "=" + c.folder, self,
                                    "--gtest_filter=XGUIControlViewPictureTest.DialsAndButtonsDrawTheirStylesAndValues" },
                                  empty, output, 120000, true));
        EXPECT_TRUE(output.contains("[  FAILED  ] XGUIControlViewPictureTest.DialsAndButtons")) << output;
        EXPECT_TRUE(output.contains(juce::String("install ") + C_testFontPackage)) << output;
        EXPECT_TRUE(output.contains(c.found)) << output;
        EXPECT_FALSE(output.contains("pixels differ")) << output;
    }
    empty.deleteRecursively();
}
