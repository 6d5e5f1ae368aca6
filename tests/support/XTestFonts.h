#pragma once
// The fonts every test program draws with, whatever else the machine holds: the reference pictures
// were drawn in them. The toolkit reads its fonts, once, from the folders JUCE_FONT_PATH names in
// place of the system's; the programs a test starts (the application, a window test's child)
// inherit the variable.

#include <juce_core/juce_core.h>

/** The folder whose fonts alone the tests see, the package that installs it, and the typeface that
    the toolkit's default sans-serif then is (no preferred font of a look and feel is among them). */
constexpr const char* C_testFontFolder = "/usr/share/fonts/truetype/dejavu";
constexpr const char* C_testFontPackage = "fonts-dejavu-core";
constexpr const char* C_testTypeface = "DejaVu Sans";
/** Names another folder in place of C_testFontFolder (for the test that shows what a run without
    the fonts says). */
constexpr const char* C_testFontFolderVariable = "DZ_TEST_FONT_FOLDER";

/** Makes the test fonts' folder the toolkit's only one, for this program and those it starts.
    Called before anything reads a font. */
void XpinTestFonts();

/** Empty while the toolkit draws its default text in C_testTypeface; otherwise what it found
    instead, naming the package to install. A picture compared without the fonts fails with it. */
juce::String XmissingTestFonts();
