/*
 * Chooses the typeface and text scale for the current language, supplies fonts for buttons, menus
 * and combo boxes, and paints tabs. The scale factor and the five sizes are static, so an index
 * set on one instance changes them for all users. The settings reach this code through two hooks:
 * one creates the look and feels, the other brings the design one in line with the stored font and
 * size, or stores the preferred choice when no font is set.
 */
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/toolkit/PokanaLookAndFeel.h"
#include "core/XSystemSetting.h"

// Rows are language indexes and columns are tried left to right. The same cell of
// C_preferredFontSize holds the matching size index: in row 0 with only Arial installed, column 1
// wins, giving index 2, factor 0.9 and a medium size of 10.8.
const juce::String XLookAndFeel::C_preferredFonts[7][3] = {
    { "Arial Unicode MS", "Arial", "Times New Roman" },
    { "Arial Unicode MS", "Hiraqino Sans GB", "Hannotate SC" },
    { "Arial Unicode MS", "Hiraqino Sans GB", "Hannotate SC" },
    { "Arial", "Courier New", "Times New Roman" },
    { "Arial", "Times New Roman", "Courier" },
    { "Arial", "Times New Roman", "Courier" },
    { "Arial", "Times New Roman", "Courier" },
};

const int XLookAndFeel::C_preferredFontSize[7][3] = {
    { 1, 2, 2 }, { 1, 2, 0 }, { 1, 2, 0 }, { 2, 2, 2 }, { 2, 2, 2 }, { 2, 2, 2 }, { 2, 2, 2 },
};

// These values hold until a size index is applied. XsetFontSizeIndex repeats the same base
// numbers, so change both together.
float XLookAndFeel::C_fontScaleFactor = 1.0f;
float XLookAndFeel::C_fontSizeTitle = 18.0f;
float XLookAndFeel::C_fontSizeLarge = 15.0f;
float XLookAndFeel::C_fontSizeMedium = 12.0f;
float XLookAndFeel::C_fontSizeSmall = 11.0f;
float XLookAndFeel::C_fontSizeTinny = 10.0f;

XLookAndFeel::XLookAndFeel()
    : installedTypefaceNames(juce::Font::findAllTypefaceNames())
{
    // Picking a font here also sets the shared scale, so constructing an instance already affects
    // the static sizes.
    XpickPerferredFonts();
}

XLookAndFeel::~XLookAndFeel() = default;

float XLookAndFeel::XscaleFactorForIndex(int index, float current)
{
    // The table is not sorted. C_preferredFontSize and the stored size indexes refer to entries by
    // position, so reordering it would change their meaning.
    static const float factors[] = { 1.3f, 1.0f, 0.9f, 0.8f, 1.2f, 1.1f };
    return (index >= 0 && index < 6) ? factors[index] : current;
}

void XLookAndFeel::XsetFontSizeIndex(int index)
{
    // An index outside 0 to 5 is still remembered here, while the factor stays as it was. The
    // sizes are computed from fixed bases, so repeated calls do not compound: index 3 gives a
    // title of 14.4 however often it is set.
    fontSizeIndex = index;
    C_fontScaleFactor = XscaleFactorForIndex(index, C_fontScaleFactor);
    C_fontSizeTitle = 18.0f * C_fontScaleFactor;
    C_fontSizeLarge = 15.0f * C_fontScaleFactor;
    C_fontSizeMedium = 12.0f * C_fontScaleFactor;
    C_fontSizeSmall = 11.0f * C_fontScaleFactor;
    C_fontSizeTinny = 10.0f * C_fontScaleFactor;
}

bool XLookAndFeel::XpickPerferredFonts()
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    // Used directly as a row of both tables, so it must lie in 0 to 6.
    const int language = XSystemSetting::XsafeLanguage();
    if (installedTypefaceNames.isEmpty())
        return false;
    for (int column = 0; column < 3; ++column)
    {
        const juce::String& name = C_preferredFonts[language][column];
        // The comparison is case-sensitive. If no column matches, typeface and scale keep their
        // present values.
        if (!installedTypefaceNames.contains(name, false))
            continue;
        typefaceName = name;
        XsetFontSizeIndex(C_preferredFontSize[language][column]);
        setDefaultSansSerifTypefaceName(typefaceName);
        return true;
    }
    return false;
}

bool XLookAndFeel::XsetDefaultFontTypeFaceName(const juce::String& name)
{
    if (!installedTypefaceNames.contains(name, false))
        return false;
    // Unlike XpickPerferredFonts, this leaves the size index alone, so the caller sets it
    // separately.
    typefaceName = name;
    setDefaultSansSerifTypefaceName(name);
    return true;
}

juce::Typeface::Ptr XLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    return juce::LookAndFeel::getTypefaceForFont(font);
}

juce::Font XLookAndFeel::xplainFont(float height) const
{
    // The name is JUCE's placeholder for the default sans-serif face, not a real typeface. It is
    // resolved when the font is used, which is how the name given to
    // setDefaultSansSerifTypefaceName takes effect.
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
}

juce::Font XLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // At factor 0.9 a button 20 high gives 18 and a font of 10.8; one 30 high gives 27 and 16.2,
    // cut to 15. The cap itself is not scaled.
    const int scaled = (int) ((float) buttonHeight * C_fontScaleFactor);
    return xplainFont(juce::jmin(15.0f, (float) scaled * 0.6f));
}

juce::Font XLookAndFeel::getPopupMenuFont()
{
    return xplainFont(17.0f * C_fontScaleFactor);
}

int XLookAndFeel::getMenuBarItemWidth(juce::MenuBarComponent& bar, int itemIndex, const juce::String& itemText)
{
    const juce::Font font = getMenuBarFont(bar, itemIndex, itemText);
    // One bar height is added as padding: text 10 wide in a bar 24 high needs 34 and is raised to
    // 40.
    return juce::jmax(40, font.getStringWidth(itemText) + bar.getHeight());
}

juce::Font XLookAndFeel::getMenuBarFont(juce::MenuBarComponent& bar, int, const juce::String&)
{
    return xplainFont((float) bar.getHeight() * 0.7f * C_fontScaleFactor);
}

juce::Font XLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    return xplainFont((float) box.getHeight() * 0.8f * C_fontScaleFactor);
}

namespace
{
// The look and feels the settings own: the design one, the touch-panel one and its three label sizes.
void makeSettingsLookAndFeels(XSystemSetting& s)
{
    s.designLookAndFeel = std::make_shared<XLookAndFeel>();
    s.dadazLookAndFeel = std::make_shared<PokanaLookAndFeel>();
    s.smallLabelLookAndFeel = std::make_shared<PokanaSmallLabelLookAndFeel>();
    s.mediumLabelLookAndFeel = std::make_shared<PokanaMediumLabelLookAndFeel>();
    s.largeLabelLookAndFeel = std::make_shared<PokanaLargeLabelLookAndFeel>();
}

// The current language's font choice applied to the design look and feel; an empty choice is
// filled from the preferred fonts.
void applyLanguageFont(XSystemSetting& s)
{
    auto* lookAndFeel = s.designLookAndFeel.get();
    if (lookAndFeel == nullptr)
        return;
    const int l = XSystemSetting::XsafeLanguage();

    if (s.selectedFont[l].isEmpty())
    {
        // A successful pick has already applied font and size, so they are only recorded. After a
        // failed one the stored choice stays empty and the next call tries again.
        if (lookAndFeel->XpickPerferredFonts())
        {
            s.selectedFont[l] = lookAndFeel->XgetTypefaceName();
            s.fontSize[l] = lookAndFeel->XgetFontSizeIndex();
        }
        return;
    }
    if (s.selectedFont[l] != lookAndFeel->XgetTypefaceName())
    {
        // A stored font that is not installed is replaced by a preferred one, if there is one.
        if (!lookAndFeel->XsetDefaultFontTypeFaceName(s.selectedFont[l]) && lookAndFeel->XpickPerferredFonts())
            s.selectedFont[l] = lookAndFeel->XgetTypefaceName();
    }
    // This must follow the font step, because a fallback pick sets its own size index; the stored
    // index wins here.
    if (s.fontSize[l] != lookAndFeel->XgetFontSizeIndex())
        lookAndFeel->XsetFontSizeIndex(s.fontSize[l]);
}
} // namespace

void XLookAndFeel::XregisterWithSettings()
{
    XSystemSetting::XLookAndFeelHooks hooks;
    hooks.make = &makeSettingsLookAndFeels;
    hooks.applyLanguageFont = &applyLanguageFont;
    XSystemSetting::XsetLookAndFeelHooks(hooks);
}

float XLookAndFeel::XtabTextSize(const juce::String& text, float length, float depth)
{
    const auto words = juce::StringArray::fromTokens(text.trim(), " ", "");
    // Text can wrap between words, so only the widest single word matters. Measuring uses the same
    // kind of font that drawTabButton draws with.
    const auto fits = [&](float size) {
        const juce::Font font(size);
        for (const auto& word : words)
            if (font.getStringWidthFloat(word) > length)
                return false;
        return true;
    };
    float size = depth * 0.5f;
    // The last step is clamped, so 10.3 goes to 10 and not 9.8 when the floor is 10. A start
    // already below the floor is returned as it is: depth 16 gives 8.
    while (size > C_fontSizeTinny && !fits(size))
        size = juce::jmax(C_fontSizeTinny, size - 0.5f);
    return size;
}

void XLookAndFeel::drawTabButton(juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const juce::Rectangle<int> activeArea(button.getActiveArea());
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const juce::Colour background(button.getTabBackgroundColour());
    if (button.getToggleState())
        g.setColour(background);
    else
    {
        // The gradient runs from the tab's outer edge, brighter, to the edge facing the content,
        // darker.
        juce::Point<int> from, to;
        switch (orientation)
        {
            case juce::TabbedButtonBar::TabsAtBottom: from = activeArea.getBottomLeft(); to = activeArea.getTopLeft(); break;
            case juce::TabbedButtonBar::TabsAtTop: from = activeArea.getTopLeft(); to = activeArea.getBottomLeft(); break;
            case juce::TabbedButtonBar::TabsAtRight: from = activeArea.getTopRight(); to = activeArea.getTopLeft(); break;
            case juce::TabbedButtonBar::TabsAtLeft: from = activeArea.getTopLeft(); to = activeArea.getTopRight(); break;
        }
        g.setGradientFill(juce::ColourGradient(background.brighter(0.2f), from.toFloat(), background.darker(0.1f),
                                               to.toFloat(), false));
    }
    g.fillRect(activeArea);

    g.setColour(button.findColour(juce::TabbedButtonBar::tabOutlineColourId));
    // The edge facing the content gets no line. Each strip is cut off the rectangle, so corners
    // are not painted twice, which would show with a translucent colour.
    juce::Rectangle<int> outline(activeArea);
    if (orientation != juce::TabbedButtonBar::TabsAtBottom)
        g.fillRect(outline.removeFromTop(1));
    if (orientation != juce::TabbedButtonBar::TabsAtTop)
        g.fillRect(outline.removeFromBottom(1));
    if (orientation != juce::TabbedButtonBar::TabsAtRight)
        g.fillRect(outline.removeFromLeft(1));
    if (orientation != juce::TabbedButtonBar::TabsAtLeft)
        g.fillRect(outline.removeFromRight(1));

    const float alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    juce::Colour colour(background.contrasting().withMultipliedAlpha(alpha));
    if (auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>())
    {
        const auto id = button.isFrontTab() ? juce::TabbedButtonBar::frontTextColourId
                                            : juce::TabbedButtonBar::tabTextColourId;
        // A colour set on the bar comes first, then one set on this look and feel. Either replaces
        // the contrasting colour together with its alpha, so hover and disabled dimming affect
        // only the fallback.
        if (bar->isColourSpecified(id))
            colour = bar->findColour(id);
        else if (isColourSpecified(id))
            colour = findColour(id);
    }

    const juce::Rectangle<float> area(button.getTextArea().toFloat());
    float length = area.getWidth(), depth = area.getHeight();
    // On a vertical bar the text runs along the tab's height, so it is laid out unrotated with the
    // sides swapped.
    if (button.getTabbedButtonBar().isVertical())
        std::swap(length, depth);
    const juce::String text = button.getButtonText().trim();
    juce::Font font(XtabTextSize(text, length, depth));
    font.setUnderline(button.hasKeyboardFocus(false));
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::centred);
    attributed.append(text, font, colour);
    juce::TextLayout layout;
    layout.createLayout(attributed, length);

    juce::AffineTransform t;
    switch (orientation)
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            // Rotation about the origin comes first, then the move. For a left tab's area at (0,
            // 100), 30 wide and 80 high, the text starts at y 180 and reads upwards to 100.
            t = t.rotated(juce::MathConstants<float>::pi * -0.5f).translated(area.getX(), area.getBottom());
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            t = t.rotated(juce::MathConstants<float>::pi * 0.5f).translated(area.getRight(), area.getY());
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom: t = t.translated(area.getX(), area.getY()); break;
    }
    // The transform stays on the graphics context, so anything drawn after this would be moved and
    // turned too.
    g.addTransform(t);
    layout.draw(g, juce::Rectangle<float>(length, depth));
}
