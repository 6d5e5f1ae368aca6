#pragma once
// The look of the touch-panel dialogs: 28-pixel text, dark green and black fills, rounded shapes
// with a bright green outline. Four objects (plain and three label sizes) are created by the
// settings start-up and owned by the settings; message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class PokanaLookAndFeel : public juce::LookAndFeel_V3
{
public:
    PokanaLookAndFeel();
    ~PokanaLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font&) override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool isMouseOverButton, bool isButtonDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool isMouseOverButton, bool isButtonDown) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool isMouseOverButton, bool isButtonDown) override;
    void fillTextEditorBackground(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    juce::Font getLabelFont(juce::Label&) override;

    const juce::String& XgetTypefaceName() const { return typefaceName; }
    /** Picks the first of the language's preferred names found among the installed names. */
    void XpickTypeface(const juce::StringArray& installedNames);

    static const juce::String C_preferredFonts[7][3];
    static constexpr float C_fontHeight = 28.0f;
    static constexpr float C_cornerSize = 10.0f;
    static constexpr float C_outlineThickness = 2.0f;
    static const juce::Colour C_outlineColour;         // 0xff38a401
    static const juce::Colour C_disabledOutlineColour; // 0xff303030, combo boxes
    static const juce::Colour C_onColour;              // 0xff1b4201
    static const juce::Colour C_offColour;             // black

protected:
    juce::Font xfont(float height) const;
    juce::String typefaceName;
};

class PokanaSmallLabelLookAndFeel : public PokanaLookAndFeel
{
public:
    juce::Font getLabelFont(juce::Label&) override { return xfont(20.0f); }
};

class PokanaMediumLabelLookAndFeel : public PokanaLookAndFeel
{
public:
    juce::Font getLabelFont(juce::Label&) override { return xfont(24.0f); }
};

class PokanaLargeLabelLookAndFeel : public PokanaLookAndFeel
{
public:
    juce::Font getLabelFont(juce::Label&) override { return xfont(28.0f); }
};
