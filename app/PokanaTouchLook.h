#pragma once
// The touch look of the dialog screens: the look and feels the settings keep (plain touch look and
// the three label sizes) put on buttons, lists, editors and labels, and the screens' colours.
// Without the settings' look and feels a widget keeps its default look. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class PokanaTouchLook
{
public:
    PokanaTouchLook() = delete;

    enum XLabelSize
    {
        small,
        medium,
        large
    };

    /** The caption and notice green. */
    static const juce::Colour C_green; // 0xff5daf33

    /** The touch look and feel on a button, list or editor. */
    static void XapplyTouchLook(juce::Component& component);
    /** A label in one of the touch label sizes, with its text colour and justification; it takes
        no mouse clicks. */
    static void XapplyLabelLook(juce::Label& label, XLabelSize size, juce::Colour colour,
                                juce::Justification justification);
    /** A drop-down list in the touch look with centred text. */
    static void XapplyListLook(juce::ComboBox& list);
    /** An image button showing the embedded picture at the idle opacity (full by default), at the
        active one (0.8 by default) while the pointer is over it or it is pressed. */
    static void XsetImageButtonPicture(juce::ImageButton& button, const juce::String& resourceName,
                                       float idleOpacity = 1.0f, float activeOpacity = 0.8f);
};
