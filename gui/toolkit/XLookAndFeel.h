#pragma once
// The application's default look and feel (design screens, editors, pages, dialogs): JUCE's V3
// look with the typeface of the current language and font sizes scaled by the language's size
// choice. Made by the settings start-up (XregisterWithSettings) and owned by the settings; message
// thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class XLookAndFeel : public juce::LookAndFeel_V3
{
public:
    XLookAndFeel();
    ~XLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font&) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    int getMenuBarItemWidth(juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    juce::Font getMenuBarFont(juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    /** The V3 tab, its text in half the tab's depth unless a word of it would not fit the tab's
        width: then in the largest size at which every word fits (down to C_fontSizeTinny), so that
        the toolkit never cuts a word of a tab's label. */
    void drawTabButton(juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;
    /** The size in which a tab's text is drawn in a text area length wide and depth deep. */
    static float XtabTextSize(const juce::String& text, float length, float depth);

    /** Chooses the first installed preferred font of the current language and its size index. */
    bool XpickPerferredFonts();
    /** Makes an installed typeface the default sans-serif one; false when it is not installed. */
    bool XsetDefaultFontTypeFaceName(const juce::String& name);
    /** Applies a font-size index: the scale factor (indexes 0 to 5) and the five shared sizes. */
    void XsetFontSizeIndex(int index);

    const juce::String& XgetTypefaceName() const { return typefaceName; }
    int XgetFontSizeIndex() const { return fontSizeIndex; }
    /** Replaces the list of installed typefaces (tests stand in their own font sets). */
    void XsetInstalledTypefaceNames(const juce::StringArray& names) { installedTypefaceNames = names; }

    static const juce::String C_preferredFonts[7][3];
    static const int C_preferredFontSize[7][3];
    static float C_fontScaleFactor;
    static float C_fontSizeTitle;
    static float C_fontSizeLarge;
    static float C_fontSizeMedium;
    static float C_fontSizeSmall;
    static float C_fontSizeTinny;

    /** Hands the settings what they need of the look-and-feel classes: at start-up they then make
        this one, the touch-panel one and its three label sizes, and apply the current language's
        font to this one. Message thread, before the settings' start-up. */
    static void XregisterWithSettings();

    /** The scale factor of a size index, or the given factor for an index outside 0 to 5. */
    static float XscaleFactorForIndex(int index, float current);

private:
    juce::Font xplainFont(float height) const;

    juce::StringArray installedTypefaceNames;
    juce::String typefaceName;
    int fontSizeIndex = 1;
};
