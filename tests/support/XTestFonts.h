#pragma once
// The fonts every test program draws with, whatever else the machine holds: the reference pictures
// were drawn in them. The toolkit reads its fonts, once, from the folders JUCE_FONT_PATH names in
// place of the system's; the browsers and every other program that asks fontconfig read the
// configuration FONTCONFIG_FILE names, the tests' own, which keeps the fonts of that folder alone.
// The programs a test starts (the application, a window test's child, a browser) inherit both.

#include <juce_core/juce_core.h>

/** The folder whose fonts alone the tests see, the package that installs it, one of its files, and
    the typeface that the toolkit's default sans-serif then is (no preferred font of a look and feel
    is among them). */
constexpr const char* C_testFontFolder = "/usr/share/fonts/truetype/dejavu";
constexpr const char* C_testFontPackage = "fonts-dejavu-core";
constexpr const char* C_testFontFile = "DejaVuSans.ttf";
constexpr const char* C_testTypeface = "DejaVu Sans";

/** The fontconfig configuration that shows the test fonts' folder alone (under the fixtures). */
juce::File XtestFontConfiguration();

/** Makes the test fonts' folder the only one of the toolkit and of fontconfig, for this program
    and those it starts. Where the package is missing both keep the system's fonts, so that a test
    that only looks for some text still finds it. Called before anything reads a font. */
void XpinTestFonts();

/** Empty while the toolkit sees the test fonts alone and draws its default text in
    C_testTypeface; otherwise what it has instead, naming the package to install. A picture
    compared without the fonts fails with it. */
juce::String XmissingTestFonts();
