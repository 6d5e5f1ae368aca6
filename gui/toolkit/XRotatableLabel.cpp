/*
 * Draws text unrotated in local coordinates and leaves the turning to a component transform, which
 * resized derives from the current size. A changed rotation therefore shows only after the next
 * resize. The list reuses the label's colours, justification and transform, but paints its rows
 * from string arrays it does not own.
 */
#include "gui/toolkit/XRotatableLabel.h"

XRotatableLabel::XRotatableLabel() = default;

XRotatableLabel::XRotatableLabel(juce::Colour background, juce::Colour textCol)
    : textColour(textCol), backgroundColour(background)
{
}

XRotatableLabel::~XRotatableLabel() = default;

juce::Justification XRotatableLabel::XgetJustification() const
{
    switch (justification)
    {
        case 0: return juce::Justification::horizontallyCentred;
        case 1: return juce::Justification::left;
        default: return juce::Justification::right;
    }
}

void XRotatableLabel::paint(juce::Graphics& g)
{
    g.setColour(backgroundColour);
    g.fillRect(g.getClipBounds());
    g.setFont(fontHeight);
    g.setColour(textColour);
    g.drawFittedText(text, 0, 0, getWidth(), getHeight(), XgetJustification(), 100);
}

void XRotatableLabel::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    switch (rotation)
    {
        // The new x is y and the new y is w - x: with w 100, the corner (0, 0) goes to (0, 100)
        // and (100, 0) goes to (0, 0), so the text reads upward.
        case 1: setTransform(juce::AffineTransform(0, 1, 0, -1, 0, w)); break;
        case 2: setTransform(juce::AffineTransform(-1, 0, w, 0, -1, h)); break;
        case 3: setTransform(juce::AffineTransform(0, -1, w, 1, 0, 0)); break;
        default: break;
    }
}

XRotatableLabelList::XRotatableLabelList(juce::Colour background, juce::Colour textCol)
    : XRotatableLabel(background, textCol)
{
}

XRotatableLabelList::~XRotatableLabelList() = default;

void XRotatableLabelList::paint(juce::Graphics& g)
{
    // Each array that is set must hold at least rowCount strings.
    if (rowTexts == nullptr || rowCount <= 0)
        return;
    g.setColour(backgroundColour);
    for (int i = 0; i < rowCount; ++i)
        g.fillRect(1, i * rowHeight, getWidth() - 2, rowHeight - 1);
    g.setFont((float) rowHeight);
    g.setColour(textColour);
    for (int i = 0; i < rowCount; ++i)
    {
        const bool alternative = alternativeRowTexts != nullptr && alternativeRowTexts[i].isNotEmpty();
        g.drawText(alternative ? alternativeRowTexts[i] : rowTexts[i], 5, i * rowHeight, getWidth() - 10, rowHeight,
                   XgetJustification(), true);
    }
}
