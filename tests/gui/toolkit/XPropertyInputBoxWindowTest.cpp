// Property input boxes in a real window, driven by xdotool as a user would: typing into a number
// box, picking colours from the pop-up list, choosing files in the toolkit's own file chooser,
// clicking the check box and a row's Delete button. All input of the run is in this one test.
#include <gtest/gtest.h>
#include "core/XSystemSetting.h"
#include "gui/toolkit/XBaseComboBox.h"
#include "gui/toolkit/XBaseInputTextBox.h"
#include "tests/gui/toolkit/XPropertyBoxTestSupport.h"
#include "tests/support/XTestWindow.h"
#include "tests/support/XShownFileBrowser.h"
#include "tests/support/XTestTools.h"

namespace
{
/** A sheet of boxes as the owner of property boxes holds them. */
struct XSheet : juce::Component
{
    XSheet()
    {
        setSize(440, 360);
        XPropertyInputBox* boxes[] = { &number, &colour, &file, &check, &actions };
        const juce::Rectangle<int> rows[] = { { 10, 10, 200, 24 }, { 10, 50, 200, 24 }, { 10, 90, 400, 36 },
                                              { 10, 140, 150, 24 }, { 10, 180, 300, 18 + 35 * 3 } };
        for (int i = 0; i < 5; ++i)
        {
            boxes[i]->propertyID = 100 + i;
            boxes[i]->listeners.add(&recorder);
            boxes[i]->XgetPropertyUI()->setVisible(true);
            addAndMakeVisible(boxes[i]->XgetPropertyUI());
            boxes[i]->XsetVisible(true);
            boxes[i]->XsetSizeAndPosition(rows[i].getX(), rows[i].getY(), rows[i].getWidth(), rows[i].getHeight());
            boxes[i]->XsetEnable(true);
        }
        elsewhere.setBounds(250, 10, 100, 24);
        addAndMakeVisible(elsewhere);
    }
    template <typename Box>
    void show(Box& box, const juce::var& value, bool severalDisagree = false)
    {
        box.multiple = severalDisagree;
        box.sameValue = !severalDisagree;
        box.XshowValue(value);
    }
    XInt32InputTextBox number;
    XColorComboBox colour;
    XFileSelectionBox file;
    XBooleanCheckBox check;
    XBaseActionList actions;
    juce::TextButton elsewhere { "elsewhere" };
    XReportRecorder recorder;
};

/** A bounded wait generous enough for a loaded machine (the suite runs many tests at once). */
bool Xwait(const std::function<bool()>& done)
{
    return XwaitForWindowMessages(done, 15000);
}

bool XclickOn(juce::Component& c)
{
    // The pointer arrives first and the click follows once the target has seen it (a widget the
    // sheet has just rebuilt, or one a closing pop-up still covers, does not take a click that
    // comes with the pointer's first move).
    XdrainMessages();
    return XclickWhenSeen(c);
}

bool Xtype(const juce::String& text)
{
    return Xxdotool({ "type", "--delay", "40", "--", text });
}

bool Xkey(const juce::String& key)
{
    return Xxdotool({ "key", key });
}


/** Types the path into the file name field of the open chooser and confirms it. */
bool XchooseInBrowser(juce::FileBrowserComponent& browser, const juce::File& file)
{
    for (auto* child : browser.getChildren())
        if (auto* name = dynamic_cast<juce::TextEditor*>(child))
            return XclickToFocus(*name, 5) && Xtype(file.getFullPathName()) && Xkey("Return") && Xkey("Return");
    return false;
}

/** True when this process runs on a virtual display of its own. */
bool XonOwnDisplay()
{
    return juce::SystemStats::getEnvironmentVariable("DZ_OWN_DISPLAY", {}) == "1";
}

/** Runs the current test again on a virtual display of its own: other tests of the suite start the
    application, whose window comes to the front of the shared display and takes clicks and keys. */
bool XrunOnOwnDisplay(juce::String& output)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const juce::String self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    const XVirtualDisplayCommand display;
    juce::StringArray command = display.start({ "-a", "-s", "-screen 0 1280x1024x24" });
    command.addArray({ "env", "DZ_OWN_DISPLAY=1", self,
                       "--gtest_filter=" + juce::String(info->test_suite_name()) + "." + info->name() });
    juce::ChildProcess run;
    if (!run.start(command))
        return false;
    output = run.readAllProcessOutput();
    return run.waitForProcessToFinish(1000) && run.getExitCode() == 0 && output.contains("[  PASSED  ] 1 test");
}

int XmodalCount()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}
} // namespace

TEST(XPropertyInputBoxWindowTest, BoxesAnswerRealKeysAndClicks)
{
    if (!XisWindowTestChild() && !XonOwnDisplay() && juce::File("/usr/bin/xvfb-run").existsAsFile())
    {
        juce::String output;
        EXPECT_TRUE(XrunOnOwnDisplay(output)) << output;
        return;
    }
    DZ_RUN_AS_WINDOW_TEST();
    XFileSelectionBox::C_useNativeChooser = false;
    XSheet sheet;
    auto& recorder = sheet.recorder;
    ASSERT_TRUE(XshowTestWindow(sheet, 60, 60));
    const auto reported = [&](const char* expected) {
        const bool arrived = Xwait([&] { return recorder.reports.size() > 0; });
        XdrainMessages();
        return arrived ? recorder.Xtake() : std::string("nothing reported, expected ") + expected;
    };

    // Number box: a click selects the whole text; letters are undone as typed; signs stay in front.
    auto& field = sheet.number.XgetField();
    sheet.show(sheet.number, 10);
    ASSERT_TRUE(XclickOn(sheet.elsewhere)); // the window gave its first field the focus
    ASSERT_TRUE(Xwait([&] { return sheet.elsewhere.hasKeyboardFocus(false); }));
    ASSERT_TRUE(XclickOn(field));
    ASSERT_TRUE(Xwait([&] { return field.getHighlightedRegion().getLength() == 2; }));
    ASSERT_TRUE(Xtype("12a") && Xkey("Return"));
    EXPECT_EQ(reported("100=i12"), "100=i12");
    EXPECT_EQ(field.getText(), "12");
    ASSERT_TRUE(Xkey("ctrl+a") && Xtype("-5") && Xkey("Return"));
    EXPECT_EQ(reported("100=i-5"), "100=i-5");

    // Escape after a commit returns to the committed value, and leaving the field keeps it.
    ASSERT_TRUE(Xtype("3") && Xkey("Escape"));
    ASSERT_TRUE(Xwait([&] { return field.getText() == "-5"; })) << field.getText();
    ASSERT_TRUE(XclickOn(sheet.elsewhere));
    ASSERT_TRUE(Xwait([&] { return !field.hasKeyboardFocus(false); }));
    XdrainMessages();
    EXPECT_EQ(recorder.Xtake(), "");

    // "<-->" then 7; a number past 32 bits loses its last digit.
    sheet.show(sheet.number, 0, true);
    ASSERT_TRUE(XclickOn(field));
    ASSERT_TRUE(Xwait([&] { return field.getHighlightedRegion().getLength() == 4; }));
    ASSERT_TRUE(Xtype("7") && Xkey("Return"));
    EXPECT_EQ(reported("100=i7"), "100=i7");
    sheet.show(sheet.number, 7);
    ASSERT_TRUE(Xkey("ctrl+a") && Xtype("9999999999") && Xkey("Return"));
    EXPECT_EQ(reported("100=i999999999"), "100=i999999999");

    // Colour: "red" shows "Red"; choosing it again reports nothing, the next one reports its name.
    sheet.show(sheet.colour, "red");
    XdrainMessages();
    EXPECT_EQ(sheet.colour.XgetComboBox().getText(), "Red");
    // The list closes by itself when the window loses the focus before the keys arrive (a busy
    // display): the pick is made again until the list took it.
    const auto pickColour = [&](const char* keys, const std::function<bool()>& taken) {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (!XgiveKeyboardTo(sheet) || !XclickOn(sheet.colour.XgetComboBox()) || !Xwait([] { return XmodalCount() > 0; }))
                continue;
            if (!Xxdotool(juce::StringArray::fromTokens(juce::String("key ") + keys, false)))
                return false;
            if (Xwait([] { return XmodalCount() == 0; }) && Xwait(taken))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(pickColour("Return", [&] { return sheet.colour.XgetComboBox().getText() == "Red"; }));
    EXPECT_EQ(recorder.Xtake(), "");
    ASSERT_TRUE(pickColour("Down Return", [&] { return !recorder.reports.isEmpty(); }));
    EXPECT_EQ(recorder.Xtake(), "101=sRosyBrown");

    // File box: the chosen file is reported; the next chooser opens in its folder, where choosing
    // the same file again reports nothing.
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("dz-property-box", "", false);
    ASSERT_TRUE(folder.createDirectory());
    const auto picture = folder.getChildFile("picture.png");
    ASSERT_TRUE(picture.replaceWithText("not really a picture"));
    for (const char* expected : { "first", "again" })
    {
        ASSERT_TRUE(XclickOn(sheet.file.XgetChooseButton())) << expected;
        ASSERT_TRUE(Xwait([] { return XshownFileBrowser() != nullptr; })) << expected;
        if (juce::String(expected) == "again")
            EXPECT_EQ(XshownFileBrowser()->getRoot(), folder);
        ASSERT_TRUE(XchooseInBrowser(*XshownFileBrowser(), picture)) << expected;
        ASSERT_TRUE(Xwait([] { return XshownFileBrowser() == nullptr; })) << expected;
        XdrainMessages();
        EXPECT_EQ(recorder.Xtake(), juce::String(expected) == "first" ? "102=s" + picture.getFullPathName().toStdString() : "")
            << expected;
    }
    EXPECT_EQ(XSystemSetting::C_Singleton.lastBrowsedFolder, folder);
    EXPECT_EQ(sheet.file.XgetValue(), picture.getFullPathName());

    // Check box and an action row.
    // A click that reached nothing (the chooser's window was still going) is made again once the
    // wait for its report is over.
    const auto clickUntilReported = [&](juce::Component& target, const char* expected) {
        XdrainMessages();
        return XclickAndWait(target, [&] { return recorder.reports.size() > 0; })
                   ? reported(expected)
                   : std::string("nothing reported, expected ") + expected;
    };
    EXPECT_EQ(clickUntilReported(*sheet.check.XgetPropertyUI(), "103=b1"), "103=b1");
    juce::Array<juce::var> items { "first", "second", "third" };
    sheet.show(sheet.actions, juce::var(items));
    XdrainMessages();
    EXPECT_EQ(clickUntilReported(sheet.actions.XgetButton(2), "104=i2"), "104=i2");
    folder.deleteRecursively();
    sheet.removeFromDesktop();
}
