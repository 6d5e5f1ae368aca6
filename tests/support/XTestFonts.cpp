#include "tests/support/XTestFonts.h"

#include <juce_graphics/juce_graphics.h>
#include <cstdlib>

void XpinTestFonts()
{
    const char* folder = std::getenv(C_testFontFolderVariable);
    setenv("JUCE_FONT_PATH", folder != nullptr && *folder != '\0' ? folder : C_testFontFolder, 1);
}

juce::String XmissingTestFonts()
{
    const juce::StringArray seen = juce::Font::findAllTypefaceNames();
    const juce::Typeface::Ptr plain = juce::Font::getDefaultTypefaceForFont(juce::Font(12.0f));
    if (seen.contains(C_testTypeface) && plain != nullptr && plain->getName() == C_testTypeface)
        return {};
    const juce::String folder = juce::SystemStats::getEnvironmentVariable("JUCE_FONT_PATH", C_testFontFolder);
    return juce::String("the reference pictures are drawn in ") + C_testTypeface + " (package " + C_testFontPackage
           + "), which the toolkit does not find in " + folder + ", the tests' only font folder: install "
           + C_testFontPackage + " (as root: DOZAD_DEPS_TESTS=1 bash scripts/deps.sh); the fonts found there: "
           + (seen.isEmpty() ? juce::String("none") : seen.joinIntoString(", "));
}
