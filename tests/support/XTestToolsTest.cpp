// The tests pass wherever the caller's temporary folder is and whatever its search path: the cases
// that meet each run in a child of this program given that folder or that path, as a user's
// machine gives them.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include "tests/support/XOwnNetwork.h"
#include "tests/support/XPortBlackHole.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestTools.h"

#include <sys/stat.h>

namespace
{
/** Runs the tests of this program that the filter names in a child given the variables besides;
    its status and what it printed. */
int runSelf(const juce::StringArray& variables, const juce::String& filter, const juce::File& folder,
            juce::String& output)
{
    juce::StringArray command { "env" };
    command.addArray(variables);
    command.addArray({ juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName(),
                       "--gtest_filter=" + filter });
    int status = -1;
    output = XrunTestToolBytes(command, folder, status, 280000, true).toString();
    return status;
}
} // namespace

// A temporary folder whose path holds a space, which xvfb-run would hand its display server in
// pieces (no client could open a window test's display), and one private to its user, as a log-in
// makes one for each user, which the other account that a test acts as cannot enter. The window
// tests among them (DZ_RUN_AS_WINDOW_TEST) make this one a window test for the test command, which
// runs a failed one again alone.
TEST(XTestTools, TheTestsThatMeetTheTemporaryFolderPassWhereverItIs)
{
    const juce::String tests = "XGUIControlViewPictureTest.DialsAndButtonsDrawTheirStylesAndValues:"
                               "XPropertyInputBoxWindowTest.BoxesAnswerRealKeysAndClicks:"
                               "ProxyProcessorPoolDeathTest.ACommandWhoseThreadCannotStartIsToldFailedAndGivesItsPlaceBack:"
                               "XXMLUtilitySafeSave.AnotherAccountsTemporaryFileThatNoSaveHoldsIsReplacedWhenItCanBe";
    const struct
    {
        const char* what;
        const char* name;
        mode_t mode;
    } rows[] = { { "a path that holds a space", "my temporary files", 01777 },
                 { "a folder private to its user", "private", 0700 } };
    XTestAppFolder folder(XtemporaryFolderOfEveryAccount());
    ASSERT_EQ(::chmod(folder.get().getFullPathName().toRawUTF8(), 0755), 0);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const juce::File temporary = folder.file(row.name);
        ASSERT_TRUE(temporary.createDirectory());
        ASSERT_EQ(::chmod(temporary.getFullPathName().toRawUTF8(), row.mode), 0);
        juce::String output;
        EXPECT_EQ(runSelf({ "TMPDIR=" + temporary.getFullPathName() }, tests, folder.get(), output), 0) << output;
        EXPECT_TRUE(output.contains("[==========] 4 tests")) << output;
        EXPECT_FALSE(output.contains("[  FAILED  ]")) << output;
    }
}

// Debian gives a user who is not root a search path without /usr/sbin and /sbin, where nft is: the
// tests of a device that loses its power find it all the same, and run.
TEST(XTestTools, ThePowerLossTestsFindTheSystemsToolsWhateverTheCallersSearchPath)
{
    {
        XOwnNetwork network;
        if (!network.entered)
            GTEST_SKIP() << network.why;
        if (const juce::String noCut = XPortBlackHole::XwhyNoneCanBeCut(); noCut.isNotEmpty())
            GTEST_SKIP() << noCut;
    }
    EXPECT_EQ(XsystemTool("no-such-tool-of-dozad"), "");
    XTestAppFolder folder;
    juce::String output;
    const juce::String userPath = "PATH=/usr/local/bin:/usr/bin:/bin:/usr/games";
    EXPECT_EQ(runSelf({ userPath }, "XDeviceSilence.ADeviceThatLosesPowerWhileItsWindowIsShutIsKnownAwayWithinSixSeconds",
                      folder.get(), output),
              0)
        << output;
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output;
    EXPECT_FALSE(output.contains("[  SKIPPED ]")) << output;
}
