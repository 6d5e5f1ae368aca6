#pragma once
// The option-selection dialog: a title, a drop-down list of options, "Ok" and "Cancel". One
// instance, built on first use and kept for the run; the owner fills it with XsetOptionList, shows
// it (in a modal dialog window or as a child) and reads the selected index after the result.
// Message thread only.

#include "gui/toolkit/XBaseDialog.h"

class XAsyncUserSelectionDialog : public XBaseDialog, public juce::Component, public juce::Button::Listener
{
public:
    static XAsyncUserSelectionDialog* XgetInstance();
    /** Destroys the instance (at the end of the run). */
    static void XdeleteInstance();

    /** Sets the title; the list gets one item per non-empty option, item ID = the option's position
        in the array + 1; the first item is preselected (announced asynchronously) and the selected
        index becomes 0, or −1 when the array is empty. The third argument is not used. */
    void XsetOptionList(const juce::String& title, const juce::StringArray& options, int unused);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    /** After "Ok": the position of the chosen item among the items shown (−1 when none); −1 after
        "Cancel". */
    int selectedIndex = -1;

    juce::Label titleLabel;
    juce::ComboBox optionList;
    XOkCancelButtons buttons;
    int dialogWidth = 400;
    int dialogHeight = 200;
    int rowHeight = 25;
    int titleFontSize = 0;

private:
    XAsyncUserSelectionDialog();
    static std::unique_ptr<XAsyncUserSelectionDialog> C_Singleton;
    friend std::default_delete<XAsyncUserSelectionDialog>;
};
