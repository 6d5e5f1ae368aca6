#pragma once
// A label whose presses and releases go only to its click listeners, so a single click never opens
// its editor (a double click still does where the owner enabled editing on double click); its
// editor can take several lines. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

/** Told of presses and releases on a clickable label, on the message thread. */
class XClickableLabelListener
{
public:
    virtual ~XClickableLabelListener() = default;
    virtual void XclickableLabelMouseUp(const juce::MouseEvent& e) = 0;
    virtual void XclickableLabelMouseDown(const juce::MouseEvent& e) {}
};

class XClickableLabel : public juce::Label
{
public:
    /** A label with an empty name and text. */
    XClickableLabel();
    ~XClickableLabel() override;

    /** Appends the listener (not owned) unless it is there already; null is ignored. */
    void XaddClickListener(XClickableLabelListener* listener);
    /** Takes the listener out of the list if it is there. */
    void XremoveClickListener(XClickableLabelListener* listener);
    int XgetClickListenerCount() const { return clickListeners.size(); }

    /** Tells the listeners, last added first; the label itself does not see the press. */
    void mouseDown(const juce::MouseEvent& e) override;
    /** Tells the listeners, last added first. */
    void mouseUp(const juce::MouseEvent& e) override;

    /** Whether the editor takes several lines (word wrap, Return starts a new line); false after
        construction. */
    bool multiLineEditing = false;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    juce::Array<XClickableLabelListener*> clickListeners; // not owned

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XClickableLabel)
};
