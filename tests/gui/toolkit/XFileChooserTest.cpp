#include "gui/toolkit/XFileChooser.h"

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
