#include "gui/toolkit/XFileChooser.h"

#include "tests/support/XTestWindow.h"

#include <gtest/gtest.h>

// The presenter stands where the toolkit's chooser would, and gets everything the caller asked.
TEST(XFileChooser, APresenterAnswersInTheToolkitsPlaceAndAnEmptyOneStepsAside)
{
    struct Asked
    {
        XFileChooser::XMode mode;
        juce::String title, patterns;
        juce::File start;
    };
    std::vector<Asked> asked;
    const juce::File answer = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("chosen.xml");
    XFileChooser::XsetPresenter([&](XFileChooser::XMode mode, const juce::String& title, const juce::File& start,
                                    const juce::String& patterns, XFileChooser::XAnswer done) {
        asked.push_back({ mode, title, patterns, start });
        done(mode == XFileChooser::XMode::XsaveFile ? juce::File() : answer);
    });

    juce::File opened, saved = answer;
    XFileChooser::XchooseFile(XFileChooser::XMode::XopenFile, "Open", juce::File("/tmp"), "*.xml",
                              [&](const juce::File& f) { opened = f; });
    XFileChooser::XchooseFile(XFileChooser::XMode::XsaveFile, "Save", juce::File("/tmp"), "*.txt",
                              [&](const juce::File& f) { saved = f; });
    EXPECT_EQ(opened, answer);
    EXPECT_EQ(saved, juce::File()); // cancelled
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].title, "Open");
    EXPECT_EQ(asked[0].patterns, "*.xml");
    EXPECT_EQ(asked[1].mode, XFileChooser::XMode::XsaveFile);
    EXPECT_EQ(asked[1].start, juce::File("/tmp"));

    XFileChooser::XsetPresenter({});
    EXPECT_FALSE(XFileChooser::XisShowing());
}

// At shutdown a chooser still showing is closed while the toolkit is there, and its caller, which
// may be gone, is not called.
TEST(XFileChooser, AShowingChooserClosesAtShutdownWithoutAnsweringItsCaller)
{
    DZ_RUN_AS_WINDOW_TEST();
    const auto browserShowing = [] {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* window = juce::Desktop::getInstance().getComponent(i); window != nullptr && window->isShowing())
                if (dynamic_cast<juce::FileChooserDialogBox*>(window) != nullptr)
                    return true;
        return false;
    };
    XFileChooser::XsetPresenter({});
    bool answered = false;
    XFileChooser::XchooseFile(XFileChooser::XMode::XopenFile, "Open", juce::File("/tmp"), "*.xml",
                              [&](const juce::File&) { answered = true; });
    EXPECT_TRUE(XFileChooser::XisShowing());
    ASSERT_TRUE(XwaitForWindowMessages(browserShowing));

    XFileChooser::XdeleteInstance();
    EXPECT_FALSE(XFileChooser::XisShowing());
    EXPECT_TRUE(XwaitForWindowMessages([&] { return !browserShowing(); }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_FALSE(answered);
}
