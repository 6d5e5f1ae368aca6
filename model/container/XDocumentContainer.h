#pragma once
// A drawing document (the design project, the DSP schematics, the controller design): an undoable
// container with the three texts of a title block (title, number, date), a sheet that grows and
// shrinks with its children (never below 700 x 700), and a DXF print of the sheet's frame and title
// block, which also shows the company, address and author of the design project holding it.
// Owned by its project or device; message thread only, no locks.

#include <juce_core/juce_core.h>
#include "model/container/XNamedContainer.h"

class XDocumentContainer : public XUndoableContainer
{
public:
    static const juce::String C_docTitleTag;  // " DOC_TITLE=\""
    static const juce::String C_docNumberTag; // " DOC_NUMBER=\""
    static const juce::String C_docDateTag;   // " DOC_DATE=\""
    /** Space kept right of and below the furthest child. */
    static constexpr int C_rightMargin = 300;
    static constexpr int C_bottomMargin = 200;
    /** Size of the title block in the sheet's bottom right corner. */
    static constexpr int C_blockWidth = 300;
    static constexpr int C_blockHeight = 200;

    XDocumentContainer() = default;
    ~XDocumentContainer() override = default;

    /** The undoable add, then the size fitted to the children (once for all the children of a
        load, when XloadContainerXML is done). */
    void XaddChild(XBaseObject* child) override;
    /** The undoable removal, then the size fitted to the children. */
    void XremoveChild(XBaseObject* child) override;
    using XBaseContainer::XremoveChild;
    /** Width and height 300 and 200 beyond the furthest sizable child, at least the minimum size. */
    void XresizeDocumentContainerBasedOnChild();
    /** The base load of the child elements; when it added children, the size is fitted to them
        once at its end instead of after each (a fit walks every child). */
    bool XloadContainerXML(juce::XmlElement* element) override;

    /** The named attributes, then DOC_TITLE, DOC_NUMBER and DOC_DATE. Always true for an element. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The named attributes, then each title block text that is not empty (escaped). */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** Only the title block rows (title, number, date), read-only unless both flags are set. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The named rows first; then a title block row replaces its text and marks the document
        modified. False for any other row. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** The sheet, then the children relative to its top edge when the document prints as a sheet. */
    bool XprintDXF(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                   unsigned int& handle) override;
    /** Frame and title block in black; moves origin up to the sheet's top edge. Always true. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;

    // ------------------------------------------------------------ title block texts of a project
    /** The company name, company address and author the title blocks of a project's documents
        show; empty for every other document. */
    virtual juce::String XgetTitleBlockCompanyName() const { return {}; }
    virtual juce::String XgetTitleBlockCompanyAddress() const { return {}; }
    virtual juce::String XgetTitleBlockAuthor() const { return {}; }

    juce::String documentTitle;
    juce::String documentNumber;
    juce::String documentDate;
    int minimumWidth = 700;
    int minimumHeight = 700;

private:
    /** The design project holding this document (itself included), or null. */
    XDocumentContainer* xfindProject();

    /** Set while XloadContainerXML adds children: their fit waits for its end. */
    bool fitAfterLoad = false;
    /** A child was added while the fit waited. */
    bool fitPending = false;

    JUCE_DECLARE_NON_COPYABLE(XDocumentContainer)
};
