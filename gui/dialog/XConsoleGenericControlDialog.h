#pragma once
// The generic-protocol control dialog: binds one control widget to a parameter of a protocol of
// another maker's device described in XML: device address, protocol, the write, write-reply,
// read and read-reply messages, value range and decimals, and the typed values of the protocol's
// parameter keys, all edited on a working copy. Ok copies it into the caller's parameter, fills
// the widget's unset range from it and ends with 0; Cancel ends with 1 and changes nothing. One
// instance, built on first use; opened by the widget views' "Detail Config" row. Message thread
// only.

#include "gui/dialog/XParameterValueRows.h"
#include "gui/toolkit/XBaseDialog.h"
#include "gui/toolkit/XScrollWindow.h"
#include "ids/XDSPGenericParameterID.h"

class XControlBaseComponent;
class XGenericParameterIDDescription;

class XConsoleGenericControlScreen : public juce::Component,
                                     public juce::Button::Listener,
                                     public juce::TextEditor::Listener,
                                     public juce::ComboBox::Listener
{
public:
    static constexpr int C_groupTops[4] = { 10, 75, 165, 330 };
    /** Item IDs of "None" in the protocol list and in the message lists. */
    static constexpr int C_noProtocolItem = 1;
    static constexpr int C_noMessageItem = -1;

    XConsoleGenericControlScreen();
    ~XConsoleGenericControlScreen() override;

    /** Binds control and parameter and loads the working copy, the lists and the rows. */
    void XloadScreen(XControlBaseComponent* widget, XDSPGenericParameterID* parameter);

    /** Shows the working copy's address, range and key values. */
    void xreloadValueToScreen();
    /** Shows the working copy's decimals, protocol and messages in the lists. */
    void xreconstructComboBox();
    /** One row per parameter-key description of the chosen protocol. */
    void xreconstructParamKeyFields();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    /** Not owned. */
    XControlBaseComponent* control = nullptr;
    XDSPGenericParameterID* callerParameter = nullptr;
    XDSPGenericParameterID workingCopy;
    /** The chosen protocol's parameter-key descriptions (owned by its definition). */
    juce::Array<XGenericParameterIDDescription*> descriptions;

    juce::Label ipLabel, maxLabel, minLabel, decimalLabel, protocolLabel;
    juce::Label messageLabels[4];
    juce::TextEditor ipEditor, maxEditor, minEditor;
    juce::ComboBox decimalList, protocolList;
    /** Write, write reply, read, read reply. */
    juce::ComboBox messageLists[4];
    XParameterValueRows rows;

private:
    /** Commits one editor's text (Return and loss of focus). */
    void xcommit(juce::TextEditor& editor);
    /** The message lists of a protocol definition: its messages, "None" first when asked. */
    void xfillMessageLists(unsigned int protocolID, bool withNone);
    /** The four message lists with the one item given. */
    void xsingleItemMessageLists(int labelEntry);
    unsigned int* xmessageField(int index);
    /** Height 330 + 25 per row + 30. */
    void xfitHeight();

    bool warningShown = false;
};

class XConsoleGenericControlDialog : public XBaseDialog, public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int C_okResult = 0;
    static constexpr int C_cancelResult = 1;
    static constexpr int C_dialogID = 5;

    /** The instance, with its screen and scroll window, built on first use (845 x 610). */
    static XConsoleGenericControlDialog* XgetInstance();
    /** Destroys the instance (at the end of the run, before the look and feels). */
    static void XdeleteInstance();
    ~XConsoleGenericControlDialog() override;

    /** Binds the control and the parameter (not null) and loads the screen. */
    void XsetupDialog(XControlBaseComponent* control, XDSPGenericParameterID* parameter);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    XControlBaseComponent* control = nullptr;
    XDSPGenericParameterID* parameter = nullptr;
    XOkCancelButtons buttons;

    static XConsoleGenericControlDialog* C_Singleton;
    /** Owned by the dialog. */
    static XConsoleGenericControlScreen* C_genericScreen;
    static XScrollWindow* C_genericScroll;

private:
    XConsoleGenericControlDialog();

    JUCE_DECLARE_NON_COPYABLE(XConsoleGenericControlDialog)
};
