#pragma once
// Property input boxes: the editor of one value of one property. A box wraps one or more toolkit
// components, knows the ID of the property it edits, shows the value its owner gives it (or the
// multiple-value marker "<-->" when the selected objects disagree) and reports a value the user
// commits to its listeners, the most recently added first. Boxes never touch a model. Owned by the
// property sheet or a setup screen; message thread only.
//
// This header holds the abstract box, its listener and the simple kinds (file selection, action
// list, action button, check box, percentage bar); combo boxes are in XBaseComboBox.h, text boxes
// in XBaseInputTextBox.h.

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** Receives the values that property input boxes report. Message thread. */
class XPropertyInputBoxListener
{
public:
    virtual ~XPropertyInputBoxListener() = default;
    /** A box reports a committed value of its property; value is the box's own, read or copy it. */
    virtual void XpropertyDataChangedHandler(int propertyID, juce::var& value) = 0;
};

class XPropertyInputBox
{
public:
    XPropertyInputBox() = default;
    virtual ~XPropertyInputBox() = default;

    /** Stores the flag and shows or hides the box's component. */
    virtual void XsetVisible(bool visible);
    /** Stores the bounds and applies them to the box's component (in its parent's coordinates). */
    virtual void XsetSizeAndPosition(int x, int y, int width, int height);
    /** Stores the size and re-applies the stored position with it. */
    virtual void XsetSize(int width, int height);
    /** Stores the position and re-applies the stored size at it. */
    virtual void XsetPosition(int x, int y);
    /** Enables or disables the box's input. */
    virtual void XsetEnable(bool enable) = 0;
    /** The component the owner adds to its own component. */
    virtual juce::Component* XgetPropertyUI() = 0;
    /** Puts the box into its multiple-value display. */
    virtual void XsetMultipleDataValue() = 0;
    /** Shows a value as the kind prescribes (after XsetEnable and the two flags); showing never
        reports. The kinds that are shown through their own operation leave it empty. */
    virtual void XshowValue(const juce::var& value) {}

    /** True when the shown value comes from several objects that disagree: "<-->" is shown. */
    bool XisMultipleState() const { return multiple && !sameValue; }

    /** Background of enabled and of disabled inputs. */
    static const juce::Colour C_enabledBackgroundColour;
    static const juce::Colour C_disabledBackgroundColour;
    /** The text shown for the values of several objects that disagree. */
    static const juce::String C_multipleValueText;

    /** The property this box edits; set by the owner, passed with every report. */
    int propertyID = -1;
    /** The shown value comes from several objects ... */
    bool multiple = false;
    /** ... which all have the same value. */
    bool sameValue = true;
    bool visible = false;
    int x = 0, y = 0, width = 0, height = 0;
    /** Who receives reports; add() ignores a listener already in the list. */
    juce::ListenerList<XPropertyInputBoxListener> listeners;

protected:
    /** In the multiple-value state: shows "<-->" (XsetMultipleDataValue) and answers true. */
    bool xshowMultipleIfDisagreeing()
    {
        if (!XisMultipleState())
            return false;
        XsetMultipleDataValue();
        return true;
    }
    /** Calls every listener, the most recently added first, with the property ID and value. */
    void xreport(juce::var& value);
    /** Applies the visible flag and the stored bounds to the box's component. */
    void xapplyVisible();
    virtual void xapplyBounds();

    JUCE_DECLARE_NON_COPYABLE(XPropertyInputBox)
};

/** A file path shown in a read-only field, a button that chooses an existing file and a button that
    clears the path; reports the path as a juce::String. */
class XFileSelectionBox : public XPropertyInputBox, public juce::Button::Listener
{
public:
    XFileSelectionBox();
    ~XFileSelectionBox() override;

    void XsetEnable(bool enable) override;
    juce::Component* XgetPropertyUI() override { return &container; }
    void XsetMultipleDataValue() override;
    void XshowValue(const juce::var& value) override;
    void buttonClicked(juce::Button* button) override;

    /** The chooser's pattern is always "*.png"; the extension is kept for the owner only. */
    juce::String extension;
    /** Off in tests: the toolkit's own chooser instead of the desktop's. */
    static bool C_useNativeChooser;

    const juce::String& XgetValue() const { return value; }
    juce::TextButton& XgetChooseButton() { return chooseButton; }
    juce::TextButton& XgetClearButton() { return clearButton; }

protected:
    void xapplyBounds() override;

private:
    /** Takes the chooser's result: a chosen existing file that differs from the value is reported. */
    void xchooserFinished(const juce::File& chosen);

    juce::Component container;
    juce::TextEditor pathField;
    juce::TextButton chooseButton;
    juce::TextButton clearButton;
    juce::String value;
    /** The chooser while it is open; its callback reaches this box only while the box lives. */
    std::unique_ptr<juce::FileChooser> chooser;
    std::shared_ptr<XFileSelectionBox*> self;
};

/** A list of up to 32 rows of an owner's array, each with a Delete button; reports the row index. */
class XBaseActionList : public XPropertyInputBox, public juce::Component, public juce::Button::Listener
{
public:
    XBaseActionList();
    ~XBaseActionList() override;

    void XsetEnable(bool enable) override;
    juce::Component* XgetPropertyUI() override { return this; }
    /** Forgets the items (the owner may then release its array). */
    void XsetMultipleDataValue() override;
    /** Shows the array inside the value (none when it holds no array). The list shares the array
        with the owner's value, so it stays valid however long the list shows it. */
    void XshowValue(const juce::var& value) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    static constexpr int C_maxRows = 32;
    /** With one item left, its Delete button is disabled. */
    bool keepOne = false;

    int XgetItemCount() const { return itemCount; }
    juce::TextButton& XgetButton(int row) { return buttons[row]; }

private:
    int xshownRows() const { return juce::jmin(itemCount, (int) C_maxRows); }
    void xcolourButtons(bool enable);

    juce::TextButton buttons[C_maxRows];
    /** The value whose array is shown (void when none); items points into it. */
    juce::var shownItems;
    const juce::Array<juce::var>* items = nullptr;
    int itemCount = 0;
};

/** One button; reports the button's value as a juce::String. */
class XBaseActionButton : public XPropertyInputBox, public juce::Button::Listener
{
public:
    XBaseActionButton();
    ~XBaseActionButton() override;

    void XsetEnable(bool enable) override;
    juce::Component* XgetPropertyUI() override { return &button; }
    void XsetMultipleDataValue() override;
    /** The button's value and caption become the text of the value. */
    void XshowValue(const juce::var& value) override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::TextButton button;
    juce::String value;
};

/** A toggle captioned "ON" or "OFF"; reports the new state as a bool. */
class XBooleanCheckBox : public XPropertyInputBox, public juce::Button::Listener
{
public:
    XBooleanCheckBox();
    ~XBooleanCheckBox() override;

    void XsetEnable(bool enable) override;
    juce::Component* XgetPropertyUI() override { return &toggle; }
    /** The caption becomes "<-->"; the state stays. */
    void XsetMultipleDataValue() override;
    void XshowValue(const juce::var& value) override;
    void buttonClicked(juce::Button* button) override;
    /** Takes the toggle's state: a change is captioned and reported. */
    virtual void xacceptInput(juce::ToggleButton* button);

    bool XgetState() const { return state; }

private:
    void xsetCaption(const juce::String& caption);

    juce::ToggleButton toggle;
    juce::String onText { "ON" }, offText { "OFF" };
    bool state = false;
};

/** A progress bar showing a percentage, coloured by two thresholds; reports nothing. */
class XBasePercentageBar : public XPropertyInputBox
{
public:
    XBasePercentageBar();
    ~XBasePercentageBar() override;

    void XsetEnable(bool enable) override;
    juce::Component* XgetPropertyUI() override { return bar.get(); }
    void XsetMultipleDataValue() override;
    /** Shows the number of the value as a percentage ("%4.2f" and "%"). */
    void XshowValue(const juce::var& value) override;

    double warningThreshold = 0.0;
    double alarmThreshold = 0.0;

    double XgetProgress() const { return progress; }
    const juce::String& XgetMessage() const { return message; }

    static const juce::Colour C_alarmColour, C_warningColour, C_normalColour;

private:
    double progress = 0.0;
    juce::String message;
    std::unique_ptr<juce::ProgressBar> bar;
};
