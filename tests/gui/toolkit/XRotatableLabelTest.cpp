/*
 * Checks where a label's corners land in its parent for each rotation value, and which pixels a
 * label list leaves free. The lists are painted without a window into a cleared image, so an alpha
 * of 0 means nothing visible was painted there. Texts are checked by comparing two painted lists,
 * not by reading them back.
 */
#include <gtest/gtest.h>
#include "gui/toolkit/XRotatableLabel.h"

namespace
{
/** The list painted into a transparent image of its size. */
juce::Image XpaintList(XRotatableLabelList& list)
{
    juce::Image image(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    juce::Graphics g(image);
    list.paint(g);
    return image;
}

bool XallTransparent(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

// Walks a's size only, so both images must be equally large; the lists compared here are both 80
// by 40.
bool XsameImage(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}
} // namespace

TEST(XRotatableLabel, RotationsTurnTheLabelAboutItsOwnBounds)
{
    struct Case { int rotation; juce::Point<float> topLeft, bottomRight; };
    // Rotation 1 takes a label point (x, y) to (y, 100 - x) in the parent, so (100, 20) lands at
    // (20, 0). Rotation 3 takes it to (100 - y, x), which gives (80, 100).
    const Case cases[] = {
        { 0, { 0, 0 }, { 100, 20 } },   // upright
        { 1, { 0, 100 }, { 20, 0 } },    // against the clock
        { 2, { 100, 20 }, { 0, 0 } },    // half turn
        { 3, { 100, 0 }, { 80, 100 } },  // with the clock
        { 7, { 0, 0 }, { 100, 20 } },    // unknown: unchanged
    };
    for (const auto& c : cases)
    {
        juce::Component parent;
        XRotatableLabel label;
        label.rotation = c.rotation;
        parent.addAndMakeVisible(label);
        label.setBounds(0, 0, 100, 20);
        EXPECT_EQ(parent.getLocalPoint(&label, juce::Point<float>(0, 0)), c.topLeft) << c.rotation;
        EXPECT_EQ(parent.getLocalPoint(&label, juce::Point<float>(100, 20)), c.bottomRight) << c.rotation;
    }
}

TEST(XRotatableLabel, ListPaintsRowsOnlyWithRowsAndTextsAndFallsBackFromEmptyAlternatives)
{
    const juce::String rows[] = { "In 1", "In 2" };
    const juce::String alternatives[] = { "", "Mic" };
    const juce::String shown[] = { "In 1", "Mic" };
    XRotatableLabelList list(juce::Colour(0xff102030), juce::Colours::white);
    list.setSize(80, 40);
    list.rowHeight = 13;

    list.rowTexts = rows;
    EXPECT_TRUE(XallTransparent(XpaintList(list))) << "no rows";
    list.rowCount = 2;
    // rowCount stays at 2, so paint has to notice the null array before it reads a text.
    list.rowTexts = nullptr;
    EXPECT_TRUE(XallTransparent(XpaintList(list))) << "no row texts";

    list.rowTexts = rows;
    list.alternativeRowTexts = alternatives;
    const juce::Image painted = XpaintList(list);
    // Background in the rows, one pixel free at the left, the right and below each row.
    EXPECT_EQ(painted.getPixelAt(1, 0), juce::Colour(0xff102030));
    EXPECT_EQ(painted.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(painted.getPixelAt(79, 0).getAlpha(), 0);
    // With rowHeight 13 the first row fills y 0 to 11 and leaves 12 free; the second row ends
    // before 26, so 30 lies below both.
    EXPECT_EQ(painted.getPixelAt(40, 12).getAlpha(), 0);
    EXPECT_EQ(painted.getPixelAt(40, 30).getAlpha(), 0);

    // A list without alternatives, given the texts expected to show, must paint the same picture:
    // "" falls back to "In 1" and "Mic" replaces "In 2".
    XRotatableLabelList plain(juce::Colour(0xff102030), juce::Colours::white);
    plain.setSize(80, 40);
    plain.rowHeight = 13;
    plain.rowCount = 2;
    plain.rowTexts = shown;
    EXPECT_TRUE(XsameImage(painted, XpaintList(plain))) << "the empty alternative shows the row text";
}
