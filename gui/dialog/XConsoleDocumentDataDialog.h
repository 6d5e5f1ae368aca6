#pragma once
// The document data dialog ("Project Information"): the title-block texts of a design project
// (company name and address, author, description, notes) and of one document (name, number, date)
// in two groups of a screen, each shown only when the caller passes that object. Ok stores the
// changed fields and marks what changed modified, then ends with 1; Cancel ends with 0 and stores
// nothing. One instance, which its callers build when C_Singleton is still null and keep there
// until the application quits. Opened by the document editor. Message thread only.

#include "gui/toolkit/XBaseDialog.h"
#include "gui/toolkit/XScrollWindow.h"
#include "gui/toolkit/XTextEditor.h"

class XDocumentContainer;
class XProjectContainer;

/** The screen of the dialog: the fields are the only working copy; Ok compares them with the
    objects' current values. */
class XConsoleDocumentDataScreen : public juce::Component
{
public:
    /** The eight fields in their order: five of the project, three of the document. */
    static constexpr int C_fieldCount = 8;
    static constexpr int C_projectFieldCount = 5;

    XConsoleDocumentDataScreen();
    ~XConsoleDocumentDataScreen() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Loads both groups (either object may be null: its group is hidden and its fields keep
        their text) and sets the screen's height from the groups shown. */
    void XloadScreen(XProjectContainer* project, XDocumentContainer* document);
    /** Writes every field that differs from its object's value back and marks the project (and
        then also the document) or the document modified when something changed. */
    void XacceptScreen();

    /** Not owned; null hides the group. */
    XProjectContainer* project = nullptr;
    XDocumentContainer* document = nullptr;
    int projectGroupTop = 10;
    int documentGroupTop = 295;

    juce::Label captions[C_fieldCount];
    XTextEditor fields[C_fieldCount];
};

class XConsoleDocumentDataDialog : public XBaseDialog, public juce::Component, public juce::Button::Listener
{
public:
    /** Ok and Cancel results. */
    static constexpr int C_okResult = 1;
    static constexpr int C_cancelResult = 0;

    /** Builds the dialog, its screen and scroll window; the caller keeps it in C_Singleton. */
    XConsoleDocumentDataDialog();
    /** Deletes the screen and scroll window and clears their pointers, and C_Singleton when it is
        this dialog. */
    ~XConsoleDocumentDataDialog() override;
    /** Destroys the instance (at the end of the run, before the look and feels). */
    static void XdeleteInstance();

    /** Loads the screen from the objects; either may be null. */
    void XsetupDialog(XProjectContainer* project, XDocumentContainer* document);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    /** Not owned. */
    XProjectContainer* project = nullptr;
    XDocumentContainer* document = nullptr;
    XOkCancelButtons buttons;

    static XConsoleDocumentDataDialog* C_Singleton;
    /** Owned by the dialog. */
    static XConsoleDocumentDataScreen* C_documentScreen;
    static XScrollWindow* C_documentScroll;

private:
    JUCE_DECLARE_NON_COPYABLE(XConsoleDocumentDataDialog)
};
