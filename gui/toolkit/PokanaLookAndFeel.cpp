/*
 * Draws buttons, toggles, text editors, menus and combo boxes with the rounded outline, and
 * supplies their fonts in a typeface picked for the current language. The constructor fills the
 * colour table, makes sure the settings are initialised, then has XpickTypeface store a name. The
 * font getters build each font from that name through xfont when asked, so a later pick affects
 * fonts requested after it. Some drawing takes its colours from the table, the rest from the C_
 * constants.
 */
#include "gui/toolkit/PokanaLookAndFeel.h"
#include "core/XSystemSetting.h"

// One row per language index, names in order of preference. XpickTypeface indexes the rows without
// a check, so XsafeLanguage has to return 0 to 6. The strings are built during static
// initialisation, so an object of this class must be created after that.
const juce::String PokanaLookAndFeel::C_preferredFonts[7][3] = {
    { "Avenir", "Arial Unicode MS", "Arial" },
    { "Arial Unicode MS", "Hiraqino Sans GB", "Hannotate SC" },
    { "Arial Unicode MS", "Hiraqino Sans GB", "Hannotate SC" },
    { "Arial", "Courier New", "Times New Roman" },
    { "Arial", "Times New Roman", "Courier" },
    { "Arial", "Times New Roman", "Courier" },
    { "Arial", "Times New Roman", "Courier" },
};

// The drawing methods use these constants directly, so calling setColour on a component changes
// neither the outlines nor the toggle fills.
const juce::Colour PokanaLookAndFeel::C_outlineColour(0xff38a401);
const juce::Colour PokanaLookAndFeel::C_disabledOutlineColour(0xff303030);
const juce::Colour PokanaLookAndFeel::C_onColour(0xff1b4201);
const juce::Colour PokanaLookAndFeel::C_offColour(0xff000000);

PokanaLookAndFeel::PokanaLookAndFeel()
{
    const juce::Colour black(0xff000000), white(0xffffffff), green(0xff019b08), dark(0xff1b4201);
    setColour(juce::ComboBox::backgroundColourId, black);
    setColour(juce::ComboBox::outlineColourId, black);
    setColour(juce::ComboBox::focusedOutlineColourId, black);
    setColour(juce::ComboBox::arrowColourId, green);
    setColour(juce::ComboBox::textColourId, white);
    setColour(juce::PopupMenu::backgroundColourId, dark);
    setColour(juce::PopupMenu::textColourId, white);
    setColour(juce::TextButton::buttonColourId, dark);
    setColour(juce::TextButton::textColourOnId, white);
    setColour(juce::TextButton::textColourOffId, white);
    setColour(juce::TextEditor::backgroundColourId, black);
    setColour(juce::TextEditor::outlineColourId, black);
    setColour(juce::TextEditor::focusedOutlineColourId, black);
    setColour(juce::TextEditor::highlightColourId, white);
    setColour(juce::TextEditor::highlightedTextColourId, green);
    setColour(juce::TextEditor::textColourId, white);
    setColour(juce::CaretComponent::caretColourId, white);
    setColour(juce::ToggleButton::tickColourId, white);
    setColour(juce::ToggleButton::textColourId, white);
    setColour(juce::Slider::thumbColourId, green);
    setColour(juce::Slider::trackColourId, dark);
    setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xff38a401));

    // XpickTypeface reads the language from the settings, so they have to be initialised before it
    // runs.
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    XpickTypeface(juce::Font::findAllTypefaceNames());
}

PokanaLookAndFeel::~PokanaLookAndFeel() = default;

// The row's order decides, not the order of the installed names: in row 0, with Avenir absent and
// both Arial and Arial Unicode MS installed, Arial Unicode MS wins. Names are compared with case.
// An empty list or no match leaves the earlier name and default in place.
void PokanaLookAndFeel::XpickTypeface(const juce::StringArray& installedNames)
{
    if (installedNames.isEmpty())
        return;
    const int language = XSystemSetting::XsafeLanguage();
    for (const auto& name : C_preferredFonts[language])
        if (installedNames.contains(name, false))
        {
            typefaceName = name;
            // JUCE substitutes this name when a font asks for the default sans-serif typeface,
            // which covers text whose font does not come from xfont.
            setDefaultSansSerifTypefaceName(name);
            return;
        }
}

juce::Font PokanaLookAndFeel::xfont(float height) const
{
    return juce::Font(typefaceName, height, juce::Font::plain);
}

juce::Typeface::Ptr PokanaLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    return juce::LookAndFeel::getTypefaceForFont(font);
}

// Hover and press are ignored, so a held button looks the same. The fill comes first because the
// stroke is centred on the bounds and its inner half would otherwise be painted over.
void PokanaLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& backgroundColour, bool, bool)
{
    const auto bounds = button.getLocalBounds().toFloat();
    g.setColour(backgroundColour);
    g.fillRoundedRectangle(bounds, C_cornerSize);
    g.setColour(C_outlineColour);
    g.drawRoundedRectangle(bounds, C_cornerSize, C_outlineThickness);
}

juce::Font PokanaLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    return xfont(C_fontHeight);
}

// The fill alone shows the on or off state, as no tick is drawn. The text is white or dark grey by
// enablement, whatever the button's own text colour is.
void PokanaLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto bounds = button.getLocalBounds().toFloat();
    g.setColour(button.getToggleState() ? C_onColour : C_offColour);
    g.fillRoundedRectangle(bounds, C_cornerSize);
    g.setColour(C_outlineColour);
    g.drawRoundedRectangle(bounds, C_cornerSize, C_outlineThickness);
    g.setColour(button.isEnabled() ? juce::Colours::white : juce::Colours::darkgrey);
    g.setFont(g.getCurrentFont().withHeight(C_fontHeight));
    g.drawText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

// Left empty so that a caller asking for a tick box gets no mark.
void PokanaLookAndFeel::drawTickBox(juce::Graphics&, juce::Component&, float, float, float, float, bool, bool, bool,
                                    bool)
{
}

void PokanaLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour(editor.findColour(juce::TextEditor::backgroundColourId));
    g.fillRect(0, 0, width, height);
}

// A disabled editor gets no outline at all, unlike a combo box, which changes to the grey one.
void PokanaLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (!editor.isEnabled())
        return;
    g.setColour(C_outlineColour);
    g.drawRoundedRectangle(0.0f, 0.0f, (float) width, (float) height, C_cornerSize, C_outlineThickness);
}

void PokanaLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                          bool isActive, bool isHighlighted, bool, bool hasSubMenu,
                                          const juce::String& text, const juce::String& shortcutKeyText,
                                          const juce::Drawable* icon, const juce::Colour* textColour)
{
    // False replaces the ticked flag, so the current choice carries no tick mark in the menu.
    juce::LookAndFeel_V2::drawPopupMenuItem(g, area, isSeparator, isActive, isHighlighted, false, hasSubMenu, text,
                                            shortcutKeyText, icon, textColour);
}

juce::Font PokanaLookAndFeel::getPopupMenuFont()
{
    return xfont(C_fontHeight);
}

void PokanaLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                     int buttonW, int buttonH, juce::ComboBox& box)
{
    // The base draws the background and arrow, so it has to run before the outline, which would
    // otherwise be covered.
    juce::LookAndFeel_V3::drawComboBox(g, width, height, false, buttonX, buttonY, buttonW, buttonH, box);
    g.setColour(box.isEnabled() ? C_outlineColour : C_disabledOutlineColour);
    g.drawRoundedRectangle(0.0f, 0.0f, (float) width, (float) height, C_cornerSize, C_outlineThickness);
}

juce::Font PokanaLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return xfont(C_fontHeight);
}

// Insets the text by the box height on both sides, which keeps it clear of the arrow and centred:
// a 200 by 40 box gives a label at x 40, 120 wide.
void PokanaLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    const int w = box.getWidth(), h = box.getHeight();
    label.setBounds(h, 0, w - 2 * h, h);
}

juce::Font PokanaLookAndFeel::getLabelFont(juce::Label&)
{
    return xfont(C_fontHeight);
}
