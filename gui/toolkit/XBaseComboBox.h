#pragma once
// Property combo boxes: pick one value from a list of options. Every list starts with the
// multiple-value item "<-->" (disabled, so the user cannot pick it); option i is the item after it,
// with its option value as item ID. A change of selection by the user becomes one report; the
// box's own selections report nothing. Message thread only; the combo box's change notifications
// arrive asynchronously after the selection changed.

#include "gui/toolkit/XPropertyInputBox.h"

class XBaseComboBox : public XPropertyInputBox, public juce::ComboBox::Listener
{
public:
    XBaseComboBox();
    ~XBaseComboBox() override;

    void XsetEnable(bool enable) override;
    juce::Component* XgetPropertyUI() override { return &combo; }
    /** Selects "<-->". */
    void XsetMultipleDataValue() override;
    void comboBoxChanged(juce::ComboBox* box) override;

    /** Sets the options: texts in list order and their item IDs. The same texts and values as held
        change nothing, not even the selection. An option without a value (or with 0, "<-->"'s ID,
        an ID used before, or an empty text) cannot be shown by the combo box and is left out of it
        with a log line; the others keep their own positions. */
    void XsetOptions(const juce::StringArray& texts, const juce::Array<int>& values);

    /** Item ID of "<-->". */
    static constexpr int C_multipleValueID = (int) 0x80000001u;

    int XgetSelectedIndex() const { return selectedIndex; }
    juce::ComboBox& XgetComboBox() { return combo; }

protected:
    /** Takes the user's selection (selectedIndex) and reports it when the kind says so. */
    virtual void xacceptInput(juce::ComboBox& box) = 0;
    /** The option shown at the selected item, or -1 for "<-->", no selection or no option. */
    int xselectedOption() const;
    /** The item index of an option, or 0 ("<-->") when it is not in the list. */
    int xitemOfOption(int option) const;
    /** Selects the item unless it is the selected one; the notification that follows is silent. */
    void xselectItem(int itemIndex);
    /** The text kinds' answer: reports the chosen option's text when it differs from current
        (case-sensitive) or the box shows several objects' values; current takes it first. */
    void xacceptOptionText(juce::String& current);
    /** Adds "<-->" and the options to the cleared combo box; with swatches when asked. */
    void xfillItems(bool withSwatches);

    juce::ComboBox combo;
    /** The item the box last selected or accepted; 0 is "<-->". */
    int selectedIndex = 0;
    juce::StringArray optionTexts;
    juce::Array<int> optionValues;
    /** The option of each item of the combo box (-1 for "<-->"). */
    juce::Array<int> itemOption;
};

/** True or false. */
class XBooleanComboBox : public XBaseComboBox
{
public:
    XBooleanComboBox();
    ~XBooleanComboBox() override;
    void XshowValue(const juce::var& value) override;

    static juce::StringArray C_booleanString;
    static juce::Array<int> C_booleanID;
    static bool C_initialized;

    bool currentValue = false;

protected:
    void xacceptInput(juce::ComboBox& box) override;
};

/** An integer option value. */
class XNumberComboBox : public XBaseComboBox
{
public:
    XNumberComboBox();
    ~XNumberComboBox() override;
    /** A value that no option has shows "<-->" (and any choice then reports). */
    void XshowValue(const juce::var& value) override;

    int currentValue = C_multipleValueID;

protected:
    void xacceptInput(juce::ComboBox& box) override;
};

/** An option text. */
class XStringComboBox : public XBaseComboBox
{
public:
    XStringComboBox();
    ~XStringComboBox() override;
    /** Shows a text value; a text that is not an option selects "<-->". */
    void XsetValue(juce::String& value);
    void XshowValue(const juce::var& value) override;

    juce::String currentValue;

protected:
    void xacceptInput(juce::ComboBox& box) override;
};

/** The swatch beside a colour option. */
class XColourThumb : public juce::DrawableRectangle
{
public:
    explicit XColourThumb(juce::Colour colour);
    ~XColourThumb() override;
};

/** A colour name, chosen from the 140 named colours, each with a swatch. */
class XColorComboBox : public XBaseComboBox
{
public:
    XColorComboBox();
    ~XColorComboBox() override;
    /** Selects the option with the name in any letter case; a name that no option has shows "<-->". */
    void XshowValue(const juce::var& value) override;

    static juce::StringArray C_colourString;
    static juce::Array<int> C_colourID;
    static bool C_initialized;

    juce::String currentValue;

protected:
    void xacceptInput(juce::ComboBox& box) override;
};
