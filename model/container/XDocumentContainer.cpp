#include "model/container/XDocumentContainer.h"
#include "core/XLabelText.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XSizableComponent.h"
#include "object/XPropertyDataList.h"

#include <limits>

namespace
{
/** Property rows of the title block texts. */
constexpr DormekPropertyID C_titleRow = 156;
constexpr DormekPropertyID C_numberRow = 157;
constexpr DormekPropertyID C_dateRow = 158;
/** Rows of the named component that a document does not show (it shows its title block only). */
constexpr DormekPropertyID C_hiddenRows[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 22 };
/** Frame, block and texts are always drawn in opaque black. */
constexpr unsigned int C_black = 0xFF000000u;
} // namespace

const juce::String XDocumentContainer::C_docTitleTag(" DOC_TITLE=\"");
const juce::String XDocumentContainer::C_docNumberTag(" DOC_NUMBER=\"");
const juce::String XDocumentContainer::C_docDateTag(" DOC_DATE=\"");

void XDocumentContainer::XaddChild(XBaseObject* child)
{
    XUndoableContainer::XaddChild(child);
    if (fitAfterLoad)
        fitPending = true;
    else
        XresizeDocumentContainerBasedOnChild();
}

bool XDocumentContainer::XloadContainerXML(juce::XmlElement* element)
{
    // A load that starts inside another on the same document leaves the fit to the outer one.
    const bool outer = !fitAfterLoad;
    fitAfterLoad = true;
    const bool loaded = XUndoableContainer::XloadContainerXML(element);
    if (outer)
    {
        fitAfterLoad = false;
        if (fitPending)
        {
            fitPending = false;
            XresizeDocumentContainerBasedOnChild();
        }
    }
    return loaded;
}

void XDocumentContainer::XremoveChild(XBaseObject* child)
{
    XUndoableContainer::XremoveChild(child);
    XresizeDocumentContainerBasedOnChild();
}

void XDocumentContainer::XresizeDocumentContainerBasedOnChild()
{
    // Summed in 64 bits: a child may stand anywhere in the document's range.
    juce::int64 right = 0, bottom = 0;
    for (XBaseObject* child : children)
        if (auto* sizable = dynamic_cast<XSizableComponent*>(child))
        {
            right = juce::jmax(right, (juce::int64) sizable->x + sizable->width);
            bottom = juce::jmax(bottom, (juce::int64) sizable->y + sizable->height);
        }
    auto fitted = [](juce::int64 extent, int minimum) {
        return (int) juce::jlimit((juce::int64) minimum, (juce::int64) std::numeric_limits<int>::max(), extent);
    };
    XsetContainerSize(fitted(right + C_rightMargin, minimumWidth), fitted(bottom + C_bottomMargin, minimumHeight));
}

bool XDocumentContainer::XloadXMLAttribute(juce::XmlElement* element)
{
    if (element == nullptr)
        return false;
    XNamedComponent::XloadXMLAttribute(element);
    documentTitle = element->getStringAttribute("DOC_TITLE");
    documentNumber = element->getStringAttribute("DOC_NUMBER");
    documentDate = element->getStringAttribute("DOC_DATE");
    return true;
}

bool XDocumentContainer::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XNamedComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    const std::pair<const juce::String*, const juce::String*> texts[] = {
        { &C_docTitleTag, &documentTitle }, { &C_docNumberTag, &documentNumber }, { &C_docDateTag, &documentDate }
    };
    for (const auto& [tag, text] : texts)
        if (text->isNotEmpty() && !xwrite(stream, *tag + XXMLUtility::XconvertTextForXML(*text) + C_endQuote))
            return false;
    return true;
}

bool XDocumentContainer::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XNamedComponent::XloadPropertyAttributes(list, first, second);
    for (DormekPropertyID row : C_hiddenRows)
        list.XremovePropertyData(row);
    list.XaddPropertyData(C_titleRow, !second, juce::var(documentTitle));
    list.XaddPropertyData(C_numberRow, !second, juce::var(documentNumber));
    list.XaddPropertyData(C_dateRow, !second, juce::var(documentDate));
    return true;
}

bool XDocumentContainer::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XNamedComponent::XupdatePropertyAttributes(id, value))
        return true;
    juce::String* text = id == C_titleRow    ? &documentTitle
                         : id == C_numberRow ? &documentNumber
                         : id == C_dateRow   ? &documentDate
                                             : nullptr;
    if (text == nullptr)
        return false;
    *text = value.toString();
    XpropagateParentModifiedState(true);
    return true;
}

bool XDocumentContainer::XprintDXF(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                                   unsigned int& handle)
{
    if (!XprintDXFAttribute(stream, origin, size, handle, C_black))
        return false;
    if (dxfSheet)
        return XprintContainerDXF(stream, origin, size, handle);
    return true;
}

XDocumentContainer* XDocumentContainer::xfindProject()
{
    XBaseObject* current = XgetContainerObject();
    while (current != nullptr)
    {
        if (auto* document = dynamic_cast<XDocumentContainer*>(current))
            if (document->XisDesignProject())
                return document;
        auto* component = dynamic_cast<XComponent*>(current->parent);
        if (component == nullptr)
            return nullptr;
        current = component;
    }
    return nullptr;
}

bool XDocumentContainer::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                            juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    XNamedComponent::XprintDXFAttribute(stream, origin, size, handle, colour);
    if (stream == nullptr || origin == nullptr)
        return true;
    const int left = origin->x, base = origin->y;
    const int sheetWidth = XBaseContainer::width, sheetHeight = XBaseContainer::height;
    const int right = left + sheetWidth;
    origin->y = base + sheetHeight;

    XDxfDocWriter::XwriteRectangle(stream, handle, { left, base + sheetHeight }, sheetWidth, sheetHeight, 0, C_black);
    XDxfDocWriter::XwriteRectangle(stream, handle, { right - C_blockWidth, base + C_blockHeight }, C_blockWidth,
                                   C_blockHeight, 0, C_black);
    for (int k : { 80, 60, 40, 20 })
        XDxfDocWriter::XwriteLine(stream, handle, { right - C_blockWidth, base + k }, { right, base + k }, C_black);

    // Row labels: title, number, author, date.
    const std::pair<int, int> labels[] = { { 80, 396 }, { 60, 397 }, { 40, 401 }, { 20, 398 } };
    for (const auto& [rowY, entry] : labels)
        XDxfDocWriter::XwriteString(stream, handle, XLabelText::XgetText(entry), { right - 295, base + rowY }, 50, 20,
                                    7.0f, DXF_ALIGN_MIDDLE_LEFT, C_black);

    XDocumentContainer* project = xfindProject();
    if (project == nullptr)
        return true;
    const juce::String company = project->XgetTitleBlockCompanyName();
    XDxfDocWriter::XwriteString(stream, handle, company.isNotEmpty() ? company : project->name,
                                { right - 295, base + 200 }, 290, 30, 10.0f, DXF_ALIGN_MIDDLE_CENTRE, C_black);
    XDxfDocWriter::XwriteString(stream, handle, project->XgetTitleBlockCompanyAddress(), { right - 295, base + 170 },
                                290, 90, 8.0f, DXF_ALIGN_MIDDLE_CENTRE, C_black);
    const std::pair<int, juce::String> values[] = { { 80, documentTitle },
                                                    { 60, documentNumber },
                                                    { 40, project->XgetTitleBlockAuthor() },
                                                    { 20, documentDate } };
    for (const auto& [rowY, text] : values)
        XDxfDocWriter::XwriteString(stream, handle, text, { right - 240, base + rowY }, 235, 20, 8.0f,
                                    DXF_ALIGN_MIDDLE_LEFT, C_black);
    return true;
}
