#pragma once
// Labels drawn turned by quarter turns: one text (XRotatableLabel) or a column of row texts
// (XRotatableLabelList), as the device-channel views and the editors show them. Owners set the
// members directly. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class XRotatableLabel : public juce::Component
{
public:
    /** Black text on white. */
    XRotatableLabel();
    /** The same with the colours given (background first). */
    XRotatableLabel(juce::Colour backgroundColour, juce::Colour textColour);
    ~XRotatableLabel() override;

    /** Fills the clip area with the background and draws the text fitted into the label. */
    void paint(juce::Graphics& g) override;
    /** Turns the label by its rotation (1 a quarter turn against the clock, 2 a half turn, 3 a
        quarter turn with the clock) about its own bounds; 0 and other values leave the transform. */
    void resized() override;

    /** The justification the member stands for: 0 centred, 1 left, others right. */
    juce::Justification XgetJustification() const;

    int rotation = 0;
    int justification = 0;
    juce::Colour textColour { 0xff000000 };
    juce::Colour backgroundColour { 0xffffffff };
    /** Height of one row of a list, in pixels. */
    int rowHeight = 20;
    juce::String text;
    float fontHeight = 20.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XRotatableLabel)
};

class XRotatableLabelList : public XRotatableLabel
{
public:
    /** A list with no rows in the colours given (background first). */
    XRotatableLabelList(juce::Colour backgroundColour, juce::Colour textColour);
    ~XRotatableLabelList() override;

    /** Each row on its background (one pixel free at the left, the right and below), its text at
        the row height, with an ellipsis when too long: the alternative text when there is one,
        else the row text. Nothing at all without rows. */
    void paint(juce::Graphics& g) override;

    int rowCount = 0;
    /** The row texts and their alternatives (not owned; they must outlive the list; null when
        none). */
    const juce::String* rowTexts = nullptr;
    const juce::String* alternativeRowTexts = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XRotatableLabelList)
};
