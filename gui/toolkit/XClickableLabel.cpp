/*
 * Replaces the label's own mouse handling with calls to a list of listeners and adjusts the editor
 * that the base label builds. Both mouse loops walk the list backwards by index, so a listener may
 * remove itself or others while it is being told.
 */
#include "gui/toolkit/XClickableLabel.h"

XClickableLabel::XClickableLabel() : juce::Label(juce::String(), juce::String())
{
}

XClickableLabel::~XClickableLabel() = default;

void XClickableLabel::XaddClickListener(XClickableLabelListener* listener)
{
    if (listener != nullptr)
        clickListeners.addIfNotAlreadyThere(listener);
}

void XClickableLabel::XremoveClickListener(XClickableLabelListener* listener)
{
    clickListeners.removeAllInstancesOf(listener);
}

void XClickableLabel::mouseDown(const juce::MouseEvent& e)
{
    for (int i = clickListeners.size(); --i >= 0;)
    {
        clickListeners.getUnchecked(i)->XclickableLabelMouseDown(e);
        // Removals during the call can shrink the list: with i at 3 and one listener left, i
        // becomes 1 and the next pass reads index 0.
        i = juce::jmin(i, clickListeners.size());
    }
}

void XClickableLabel::mouseUp(const juce::MouseEvent& e)
{
    for (int i = clickListeners.size(); --i >= 0;)
    {
        clickListeners.getUnchecked(i)->XclickableLabelMouseUp(e);
        i = juce::jmin(i, clickListeners.size());
    }
}

juce::TextEditor* XClickableLabel::createEditorComponent()
{
    juce::TextEditor* editor = juce::Label::createEditorComponent();
    if (editor != nullptr && multiLineEditing)
    {
        editor->setMultiLine(true, true);
        editor->setReturnKeyStartsNewLine(true);
    }
    return editor;
}
