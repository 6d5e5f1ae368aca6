/*
 * Steers the font lookup of the process to the test fonts through environment variables, and
 * explains in words when the toolkit does not draw in them. XmissingTestFonts checks the variable
 * that XpinTestFonts sets, so it has to be called after it.
 */
#include "tests/support/XTestFonts.h"
#include "tests/support/XTestPaths.h"

#include <juce_graphics/juce_graphics.h>
#include <cstdlib>

juce::File XtestFontConfiguration()
{
    return juce::File(DZ_TEST_FIXTURES).getChildFile("fonts/test-fonts.conf");
}

void XpinTestFonts()
{
    const juce::String configuration = XtestFontConfiguration().getFullPathName();
    if (juce::File(C_testFontFolder).getChildFile(C_testFontFile).existsAsFile())
    {
        setenv("JUCE_FONT_PATH", C_testFontFolder, 1);
        setenv("FONTCONFIG_FILE", configuration.toRawUTF8(), 1);
        return;
    }
    // An inherited font path is dropped too, or XmissingTestFonts would take the fonts for pinned.
    unsetenv("JUCE_FONT_PATH");
    // The tests' configuration would hide every font: the caller's stays.
    if (juce::SystemStats::getEnvironmentVariable("FONTCONFIG_FILE", {}) == configuration)
        unsetenv("FONTCONFIG_FILE");
}

juce::String XmissingTestFonts()
{
    const bool pinned = juce::SystemStats::getEnvironmentVariable("JUCE_FONT_PATH", {}) == C_testFontFolder;
    const juce::Typeface::Ptr plain = juce::Font::getDefaultTypefaceForFont(juce::Font(12.0f));
    const juce::String drawnIn = plain != nullptr ? plain->getName() : juce::String();
    // All three must hold: the same typeface found elsewhere, without the pinned folder, still
    // gives a message. An empty result means the test fonts are in use.
    if (pinned && drawnIn == C_testTypeface && juce::Font::findAllTypefaceNames().contains(C_testTypeface))
        return {};
    return juce::String("the reference pictures are drawn in ") + C_testTypeface + ", from " + C_testFontFolder
           + (pinned ? ", which the toolkit does not find there" : ", which is missing") + ": install "
           + C_testFontPackage + " (as root: DOZAD_DEPS_TESTS=1 bash scripts/deps.sh); the toolkit draws in "
           + (drawnIn.isEmpty() ? juce::String("no font") : drawnIn) + " instead";
}
