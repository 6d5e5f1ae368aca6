/*
 * Draws the title block in the corner of a design document, opens the dialog that edits its data
 * and gives subclasses the steps of a drop. Painting reads the texts afresh from the project and
 * the document, so changed data needs no more than a repaint. The block's double-click and the
 * details row lead to the same dialog, whose result comes back through the listener callback. In a
 * drop, objects go from xcreateFromDefinition to xplaceOrDestroy, between xbeginDrop and xendDrop.
 */
#include "gui/editor/XDocumentEditor.h"
#include "core/XLabelText.h"
#include "gui/dialog/XConsoleDocumentDataDialog.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "model/container/XDocumentContainer.h"
#include "model/container/XNamedContainer.h"
#include "model/component/XSizableComponent.h"
#include "model/container/XProjectContainer.h"
#include "object/XObjectDefinition.h"
#include "object/XPropertyDataList.h"

namespace
{
/** Label entries of the block, the row and the dialog title. */
constexpr int C_projectInformationLabel = 105;
constexpr int C_titleLabel = 396;
constexpr int C_numberLabel = 397;
constexpr int C_dateLabel = 398;
constexpr int C_authorLabel = 401;
constexpr int C_documentDetailsLabel = 573;
} // namespace

XDocumentEditor::XDocumentEditor(XBaseContainer* document) : XBaseEditor(document) {}

// Null when the editor has no container or one of another kind, so callers must be ready for that.
XDocumentContainer* XDocumentEditor::xdocument() const
{
    return dynamic_cast<XDocumentContainer*>(modelContainer);
}

void XDocumentEditor::XguiComponentEndMoveResizeRequestHandler()
{
    XBaseEditor::XguiComponentEndMoveResizeRequestHandler();
    if (auto* document = xdocument())
        if (projectContainer != nullptr)
            document->XresizeDocumentContainerBasedOnChild();
}

// ------------------------------------------------------------------------------------------------
// Title block

void XDocumentEditor::paint(juce::Graphics& g)
{
    XBaseEditor::paint(g);
    if (documentFrame)
        xpaintTitleBlock(g);
}

void XDocumentEditor::xpaintTitleBlock(juce::Graphics& g)
{
    // With a page frame the block sits in the corner of the container's page, otherwise in the
    // corner of the editor itself. A 1000 x 800 page puts the block's top-left at (700, 600).
    const bool page = pageFrame && modelContainer != nullptr;
    const int w = page ? modelContainer->XgetContainerWidth() : getWidth();
    const int h = page ? modelContainer->XgetContainerHeight() : getHeight();
    const int left = w - C_blockWidth, top = h - C_blockHeight;

    g.setColour(juce::Colours::white);
    g.fillRect(left, top, C_blockWidth, C_blockHeight);
    g.setColour(juce::Colours::grey);
    g.fillRect(left, top, C_blockWidth, 15);
    g.drawRect(left, top, C_blockWidth, C_blockHeight, 5);
    for (int y : { h - 80, h - 60, h - 40, h - 20 })
        g.drawLine((float) left, (float) y, (float) w, (float) y, 2.0f);

    g.setFont(XLookAndFeel::C_fontSizeSmall);
    // Same order as the values in texts below, because row i of both loops belongs together;
    // author comes before date here, unlike in the constants.
    const int labels[] = { C_titleLabel, C_numberLabel, C_authorLabel, C_dateLabel };
    for (int i = 0; i < 4; ++i)
        g.drawText(XLabelText::XgetText(labels[i]), w - 295, h - 80 + 20 * i, 50, 15, juce::Justification::centredLeft,
                   true);

    auto* document = xdocument();
    // Without a document or project the frame and its captions stay and the values are left blank.
    if (document == nullptr || projectContainer == nullptr)
        return;
    g.setColour(juce::Colours::black);
    g.setFont(XLookAndFeel::C_fontSizeTitle);
    const juce::String company = projectContainer->companyName.isNotEmpty() ? projectContainer->companyName
                                                                            : projectContainer->name;
    g.drawText(company, w - 295, h - 180, 290, 25, juce::Justification::centred, true);
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    // The address box ends at h - 85, just above the first dividing line at h - 80; a taller one
    // would run into the title row.
    g.drawFittedText(projectContainer->companyAddress, w - 295, h - 150, 290, 65, juce::Justification::centred, 5);
    const juce::String texts[] = { document->documentTitle, document->documentNumber, projectContainer->author,
                                   document->documentDate };
    for (int i = 0; i < 4; ++i)
        g.drawText(texts[i], w - 240, h - 80 + 20 * i, 230, 15, juce::Justification::centredLeft, true);
}

void XDocumentEditor::mouseDoubleClick(const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    if (documentFrame && editingState && at.x > getWidth() - C_blockWidth && at.y > getHeight() - C_blockHeight)
        XopenDocumentDataDialog();
}

// ------------------------------------------------------------------------------------------------
// Document data

void XDocumentEditor::XopenDocumentDataDialog()
{
    // Created on first use and then kept in the static pointer, so it has to be set up again for
    // this editor at each opening.
    if (XConsoleDocumentDataDialog::C_Singleton == nullptr)
        XConsoleDocumentDataDialog::C_Singleton = new XConsoleDocumentDataDialog();
    auto* dialog = XConsoleDocumentDataDialog::C_Singleton;
    dialog->XsetupDialog(projectContainer, xdocument());
    XModalDialog::XaddDialogResultListener(this);
    XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(C_projectInformationLabel), false, false,
                                      C_documentDialogID);
}

void XDocumentEditor::XmodalDialogResultCallback(int dialogID, int)
{
    // Undoes the registration made when the dialog was opened, before the ID is looked at, so
    // another dialog's result ends it too.
    XModalDialog::C_callbackListener.remove(this);
    if (dialogID == C_documentDialogID)
        repaint();
}

bool XDocumentEditor::XloadPropertyAttributes(XPropertyDataList& list, bool editing, bool editable)
{
    if (auto* named = dynamic_cast<XNamedContainer*>(modelContainer))
        if (!static_cast<XNamedComponent*>(named)->XloadPropertyAttributes(list, editing, editable))
            return false;
    // Added only once a named container has accepted its own rows; a container that is not named
    // gets this row alone.
    list.XaddPropertyData(C_documentDetailsRow, false, XLabelText::XgetText(C_documentDetailsLabel));
    return true;
}

bool XDocumentEditor::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (auto* named = dynamic_cast<XNamedContainer*>(modelContainer))
        if (static_cast<XNamedComponent*>(named)->XupdatePropertyAttributes(id, value))
        {
            repaint();
            return true;
        }
    // Reached when no named container took the row. Opening the dialog changes nothing yet, so the
    // repaint waits for its result.
    if (id == C_documentDetailsRow)
        XopenDocumentDataDialog();
    return false;
}

// ------------------------------------------------------------------------------------------------
// Drops and placement of the document editors

void XDocumentEditor::xbeginDrop()
{
    xsetDisplaySelected();
    xdeSelectAll();
    // Stays on until xendDrop; without that call, views added later would be selected as well.
    autoSelectNewViews = true;
}

void XDocumentEditor::xendDrop()
{
    autoSelectNewViews = false;
    xupdatePropertyEditor(editingState);
    grabKeyboardFocus();
}

// Takes over the object: after false it has been deleted and must not be used again. A null object
// just gives false, since deleting null does nothing.
bool XDocumentEditor::xplaceOrDestroy(XBaseObject* object, juce::Point<int> at)
{
    auto* placeable = dynamic_cast<XSizableComponent*>(object);
    if (placeable == nullptr)
    {
        delete object;
        return false;
    }
    placeable->x = xsnap(at.x);
    placeable->y = xsnap(at.y);
    if (XdropOrPasteComponentToContainer(placeable))
        return true;
    delete object;
    return false;
}

void XDocumentEditor::xkeepOnPage(XSizableComponent& c) const
{
    if (modelContainer == nullptr)
        return;
    const int pageWidth = modelContainer->XgetContainerWidth(), pageHeight = modelContainer->XgetContainerHeight();
    bool moved = false;
    // On a page 1000 wide, a component at x = 950 with width 123 moves to 877. Snapping cuts
    // downwards, so on a grid of 10 it ends at 870 and does not slip back over the edge.
    if (c.x + c.width > pageWidth)
    {
        c.x = pageWidth - c.width;
        moved = true;
    }
    if (c.y + c.height > pageHeight)
    {
        c.y = pageHeight - c.height;
        moved = true;
    }
    if (moved)
    {
        c.x = xsnap(c.x);
        c.y = xsnap(c.y);
    }
}

// The definition's ID serves directly as the factory's object ID. The caller has to place or
// delete the result.
XBaseObject* XDocumentEditor::xcreateFromDefinition(const XObjectDefinition& definition) const
{
    return XBaseObject::XcreateObject((DormekObjectID) definition.definitionID,
                                      modelContainer != nullptr ? modelContainer->XgetContainerObject() : nullptr,
                                      nullptr);
}
