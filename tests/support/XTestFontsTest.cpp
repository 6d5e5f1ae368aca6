// The test programs draw in the reference pictures' fonts alone, whatever else the machine holds,
// and a picture taken without them fails naming the package that installs them, in place of a
// comparison that every text in other fonts would fail.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/toolkit/XLookAndFeel.h"
#include "tests/support/XTestFonts.h"
#include "tests/support/XTestTools.h"

#include <unistd.h>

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
    // The package missing: its folder hidden behind an empty one in a mount namespace of a child's
    // own, where a picture test of this program runs.
    const juce::File empty = juce::File::createTempFile("dozad-no-fonts");
    ASSERT_TRUE(empty.createDirectory());
    const juce::String self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    juce::StringArray command { "unshare", "--mount", "--propagation", "private" };
    if (::getuid() != 0)
        command.insert(1, "-r");
    command.addArray({ "sh", "-c", "mount --bind \"$1\" \"$2\" || exit 97; shift 2; exec \"$@\"", "sh",
                       empty.getFullPathName(), C_testFontFolder, self,
                       "--gtest_filter=XGUIControlViewPictureTest.DialsAndButtonsDrawTheirStylesAndValues" });
    int status = -1;
    const juce::String output = XrunTestToolBytes(command, empty, status, 120000, true).toString();
    empty.deleteRecursively();
    if (!output.contains("[==========]"))
        GTEST_SKIP() << "no mount namespace of a child's own here (status " << status << "): " << output;
    EXPECT_NE(status, 0) << output;
    EXPECT_TRUE(output.contains("[  FAILED  ] XGUIControlViewPictureTest.DialsAndButtons")) << output;
    EXPECT_TRUE(output.contains(juce::String("which is missing: install ") + C_testFontPackage)) << output;
    EXPECT_FALSE(output.contains("pixels differ")) << output;
}
