#include "gui/dialog/XConsoleDocumentDataDialog.h"
#include "core/XLabelText.h"
#include "gui/dialog/XConsoleDialogFrame.h"
#include "gui/view/XGUIConstant.h"
#include "model/container/XProjectContainer.h"

namespace
{
/** The caption entries of the eight fields and which of them hold several lines. */
constexpr int C_captionEntry[XConsoleDocumentDataScreen::C_fieldCount] = { 403, 404, 401, 405, 406, 407, 408, 409 };
constexpr bool C_multiLine[XConsoleDocumentDataScreen::C_fieldCount] = { false, true, false, false, true,
                                                                          false, false, false };
/** Row offsets from the group top and heights of the eight rows. */
constexpr int C_rowOffset[XConsoleDocumentDataScreen::C_fieldCount] = { 20, 45, 120, 145, 170, 20, 45, 70 };
constexpr int C_rowHeight[XConsoleDocumentDataScreen::C_fieldCount] = { 20, 70, 20, 20, 100, 20, 20, 20 };

/** The object text each field edits. */
juce::String* xfieldValue(int field, XProjectContainer* project, XDocumentContainer* document)
{
    if (field < XConsoleDocumentDataScreen::C_projectFieldCount)
    {
        if (project == nullptr)
            return nullptr;
        juce::String* values[] = { &project->companyName, &project->companyAddress, &project->author,
                                   &project->description, &project->note };
        return values[field];
    }
    if (document == nullptr)
        return nullptr;
    juce::String* values[] = { &document->documentTitle, &document->documentNumber, &document->documentDate };
    return values[field - XConsoleDocumentDataScreen::C_projectFieldCount];
}
} // namespace

// ------------------------------------------------------------------------------------- screen

XConsoleDocumentDataScreen::XConsoleDocumentDataScreen()
{
    for (int i = 0; i < C_fieldCount; ++i)
    {
        XConsoleDialogFrame::XstyleCaption(captions[i], XLabelText::XgetText(C_captionEntry[i]));
        XConsoleDialogFrame::XstyleField(fields[i]);
        if (C_multiLine[i])
        {
            fields[i].setMultiLine(true, true);
            fields[i].setReturnKeyStartsNewLine(true);
        }
        addAndMakeVisible(captions[i]);
        addAndMakeVisible(fields[i]);
    }
    setSize(500, 400);
}

XConsoleDocumentDataScreen::~XConsoleDocumentDataScreen() = default;

void XConsoleDocumentDataScreen::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    if (project != nullptr)
        XConsoleDialogFrame::XpaintGroup(g, getWidth(), projectGroupTop, 275, XLabelText::XgetText(410));
    if (document != nullptr)
        XConsoleDialogFrame::XpaintGroup(g, getWidth(), documentGroupTop, 105, XLabelText::XgetText(394));
}

void XConsoleDocumentDataScreen::resized()
{
    const int w = getWidth();
    for (int i = 0; i < C_fieldCount; ++i)
    {
        const int y = (i < C_projectFieldCount ? projectGroupTop : documentGroupTop) + C_rowOffset[i];
        captions[i].setBounds(70, y, 120, C_rowHeight[i]);
        fields[i].setBounds(195, y, w - 265, C_rowHeight[i]);
    }
}

void XConsoleDocumentDataScreen::XloadScreen(XProjectContainer* newProject, XDocumentContainer* newDocument)
{
    project = newProject;
    document = newDocument;
    int next = 10;
    if (project != nullptr)
    {
        projectGroupTop = 10;
        next = 295;
    }
    if (document != nullptr)
    {
        documentGroupTop = next;
        next += 115;
    }
    else
        next -= 10;
    for (int i = 0; i < C_fieldCount; ++i)
    {
        juce::String* value = xfieldValue(i, project, document);
        captions[i].setVisible(value != nullptr);
        fields[i].setVisible(value != nullptr);
        if (value != nullptr)
            fields[i].setText(*value, true);
    }
    setSize(getWidth(), next);
    resized();
    repaint();
}

void XConsoleDocumentDataScreen::XacceptScreen()
{
    bool projectChanged = false, documentChanged = false;
    for (int i = 0; i < C_fieldCount; ++i)
        if (juce::String* value = xfieldValue(i, project, document); value != nullptr && fields[i].getText() != *value)
        {
            *value = fields[i].getText();
            (i < C_projectFieldCount ? projectChanged : documentChanged) = true;
        }
    if (projectChanged)
        project->XpropagateParentModifiedState(true);
    if (document != nullptr && (documentChanged || projectChanged))
        document->XpropagateParentModifiedState(true);
}

// ------------------------------------------------------------------------------------- dialog

XConsoleDocumentDataDialog* XConsoleDocumentDataDialog::C_Singleton = nullptr;
XConsoleDocumentDataScreen* XConsoleDocumentDataDialog::C_documentScreen = nullptr;
XScrollWindow* XConsoleDocumentDataDialog::C_documentScroll = nullptr;

XConsoleDocumentDataDialog::XConsoleDocumentDataDialog()
{
    C_documentScreen = new XConsoleDocumentDataScreen();
    C_documentScroll = new XScrollWindow();
    C_documentScroll->setViewedComponent(C_documentScreen, false);
    addAndMakeVisible(C_documentScroll);
    buttons.XaddTo(*this, this);
    setBounds(0, 0, 630, 490);
}

XConsoleDocumentDataDialog::~XConsoleDocumentDataDialog()
{
    if (C_documentScroll != nullptr)
        C_documentScroll->setViewedComponent(nullptr, false);
    delete C_documentScreen;
    delete C_documentScroll;
    C_documentScreen = nullptr;
    C_documentScroll = nullptr;
    if (C_Singleton == this)
        C_Singleton = nullptr;
}

void XConsoleDocumentDataDialog::XdeleteInstance()
{
    delete C_Singleton;
}

void XConsoleDocumentDataDialog::XsetupDialog(XProjectContainer* newProject, XDocumentContainer* newDocument)
{
    project = newProject;
    document = newDocument;
    C_documentScreen->XloadScreen(newProject, newDocument);
}

void XConsoleDocumentDataDialog::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
}

void XConsoleDocumentDataDialog::resized()
{
    XConsoleDialogFrame::XlayoutScreenDialog(getWidth(), getHeight(), *C_documentScroll, *C_documentScreen, 480,
                                             buttons.okButton, buttons.cancelButton);
}

void XConsoleDocumentDataDialog::buttonClicked(juce::Button* button)
{
    if (button == &buttons.okButton)
    {
        C_documentScreen->XacceptScreen();
        XreportDialogResult(*this, C_okResult);
    }
    else if (button == &buttons.cancelButton)
        XreportDialogResult(*this, C_cancelResult);
}
