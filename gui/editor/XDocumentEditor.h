#pragma once
// The base of the editors of page-like design documents (the project, a device's DSP schematic, the
// control-logic schematic): the editing canvas with a title block in the page's bottom-right
// corner showing the project's company, address and author and the document's name, number and
// date; row 159 and a double-click on the block open the document-data dialog; the page grows after
// a move or resize of its content. Only subclasses are made; owned by the host; message thread only.

#include "gui/toolkit/XModalDialog.h"
#include "gui/view/XBaseEditor.h"

class XDocumentContainer;
class XObjectDefinition;
class XSizableComponent;

class XDocumentEditor : public XBaseEditor, public XModalDialogResultListener
{
public:
    /** Size of the title block. */
    static constexpr int C_blockWidth = 300;
    static constexpr int C_blockHeight = 200;
    /** The property row and the dialog ID of the document data. */
    static constexpr DormekPropertyID C_documentDetailsRow = 159;
    static constexpr int C_documentDialogID = 1;

    ~XDocumentEditor() override = default;

    /** The inherited move end, then the page grown to its content (a document inside a project). */
    void XguiComponentEndMoveResizeRequestHandler() override;
    /** The display, then the title block. */
    void paint(juce::Graphics& g) override;
    /** A named container's rows (false when it refuses), then row 159 "Document Details". */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool editing, bool editable) override;
    /** A named container's own row repaints and answers true; row 159 opens the dialog and answers
        false; anything else false. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** Leaves the dialog-result listeners; repaints on the document dialog's result. */
    void XmodalDialogResultCallback(int dialogID, int result) override;
    /** Opens the dialog on a double-click in the editor's bottom-right 300 x 200 while editing. */
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    /** Opens the document-data dialog for the project and the document (either may be missing). */
    void XopenDocumentDataDialog();
    bool XhasDocumentFrame() const { return documentFrame; }

protected:
    /** The canvas over the document; subclasses turn the title block on. */
    explicit XDocumentEditor(XBaseContainer* document);

    /** The title block is drawn and can be double-clicked. */
    bool documentFrame = false;

    // The drop and placement steps the project, schematic and control-logic editors share.
    /** Selected display, selection cleared, new views selected: the start of a drop. */
    void xbeginDrop();
    /** Auto-select off, property sheet refreshed, keyboard focus taken: the end of a drop. */
    void xendDrop();
    /** A new object at the drop point (each coordinate truncated toward zero to the grid), handed
        to XdropOrPasteComponentToContainer; destroyed when that refuses it or it is no sizable
        component. True when placed. */
    bool xplaceOrDestroy(XBaseObject* object, juce::Point<int> at);
    /** The placement's page rule: a component sticking out right or below ends at the page edge,
        and then both coordinates are truncated toward zero to the grid; one that fits stays. */
    void xkeepOnPage(XSizableComponent& component) const;
    /** The object of the definition made by the factory under the edited container; null when the
        factory makes none. */
    XBaseObject* xcreateFromDefinition(const XObjectDefinition& definition) const;
    /** Truncated toward zero to a multiple of the grid. */
    static int xsnap(int v) { return v / C_grid * C_grid; }

private:
    void xpaintTitleBlock(juce::Graphics& g);
    XDocumentContainer* xdocument() const;

    JUCE_DECLARE_NON_COPYABLE(XDocumentEditor)
};
