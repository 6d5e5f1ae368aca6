#include "tests/support/XTestFonts.h"

#include <juce_graphics/juce_graphics.h>
#include <cstdlib>

void XpinTestFonts()
{
    if (juce::File(C_testFontFolder).getChildFile(C_testFontFile).existsAsFile())
        setenv("JUCE_FONT_PATH", C_testFontFolder, 1);
    else
        unsetenv("JUCE_FONT_PATH");
}

juce::String XmissingTestFonts()
{
    const bool pinned = juce::SystemStats::getEnvironmentVariable("JUCE_FONT_PATH", {}) == C_testFontFolder;
    const juce::Typeface::Ptr plain = juce::Font::getDefaultTypefaceForFont(juce::Font(12.0f));
    const juce::String drawnIn = plain != nullptr ? plain->getName() : juce::String();
    if (pinned && drawnIn == C_testTypeface && juce::Font::findAllTypefaceNames().contains(C_testTypeface))
        return {};
    return juce::String("the reference pictures are drawn in ") + C_testTypeface + ", from " + C_testFontFolder
           + (pinned ? ", which the toolkit does not find there" : ", which is missing") + ": install "
           + C_testFontPackage + " (as root: DOZAD_DEPS_TESTS=1 bash scripts/deps.sh); the toolkit draws in "
           + (drawnIn.isEmpty() ? juce::String("no font") : drawnIn) + " instead";
}
