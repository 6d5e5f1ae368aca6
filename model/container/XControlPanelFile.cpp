/*
 * Turns a panel document into loaded pages. Both XloadPanelPages overloads parse under the same
 * size limit and hand the root to xloadPages, which checks the header type, picks the control
 * device, has XboundDesignItems trim its element tree and then builds pages from what is left. A
 * failure in either step comes back as false and is logged by the overload. No state is kept
 * between calls.
 */
#include "model/container/XControlPanelFile.h"

#include "core/XLogger.h"
#include "core/XXMLUtility.h"

const juce::String XControlPanelFile::C_deviceTag("KALTOR_CONTROL_DEVICE");
const juce::String XControlPanelFile::C_pageTag("KALTOR_PANEL");

bool XControlPanelFile::XloadPanelPages(const void* data, size_t size,
                                        juce::OwnedArray<XKaltorControlPanelContainer>& pages, juce::String& error)
{
    const auto root = XXMLUtility::XparseXML(data, size, "panel file", &error, C_maxDocumentSize);
    if (root != nullptr && xloadPages(root.get(), pages, error))
        return true;
    XLogger::Xlog(XLOG_ERROR, "XControlPanelFile::XloadPanelPages: " + error);
    return false;
}

bool XControlPanelFile::XloadPanelPages(const juce::File& file, juce::OwnedArray<XKaltorControlPanelContainer>& pages,
                                        juce::String& error)
{
    const auto root = XXMLUtility::XparseXMLFile(file, &error, C_maxDocumentSize);
    if (root != nullptr && xloadPages(root.get(), pages, error))
        return true;
    XLogger::Xlog(XLOG_ERROR, "XControlPanelFile::XloadPanelPages: " + error);
    return false;
}

namespace
{
/** Whether the element is an item: it names an object (DEF_ID) and is not the editing attributes
    of its container. */
bool xisItem(const juce::XmlElement& element)
{
    return element.hasAttribute("DEF_ID") && !element.getTagName().equalsIgnoreCase("EDIT_ATTR");
}

/** An item with the items inside it. */
int xitemWeight(const juce::XmlElement& element)
{
    int weight = xisItem(element) ? 1 : 0;
    // The recursion also passes through elements that are not items. An item with two items inside
    // weighs 3, which is what its removal takes out.
    for (auto* child : element.getChildIterator())
        weight += xitemWeight(*child);
    return weight;
}
} // namespace

int XControlPanelFile::XboundDesignItems(juce::XmlElement& device, const juce::String& operation)
{
    // designItems runs on across the pages, while pageItems and removed start again for each page.
    int designItems = 0, removedTotal = 0, pageNumber = 0;
    for (auto* page : device.getChildIterator())
    {
        if (!xisItem(*page))
            continue;
        ++pageNumber;
        int pageItems = 0, removed = 0;
        juce::Array<juce::XmlElement*> outside;
        for (auto* item : page->getChildIterator())
        {
            if (!xisItem(*item))
                continue;
            const int weight = xitemWeight(*item);
            // An item stays or goes whole, and one that does not fit does not end the count: with
            // 1990 kept on a page, an item of weight 15 goes, yet a following one of weight 10
            // stays and makes 2000.
            if (pageItems + weight <= C_maxItemsPerPage && designItems + weight <= C_maxItemsPerDesign)
            {
                pageItems += weight;
                designItems += weight;
            }
            else
            {
                outside.add(item);
                removed += weight;
            }
        }
        if (outside.isEmpty())
            continue;
        // Removal waits until the loop over the children has ended, because deleting the element
        // an iterator stands on would break its walk.
        for (auto* item : outside)
            page->removeChildElement(item, true);
        removedTotal += removed;
        // Kept and removed weights add up to what the page held at first. With 1000 kept and 500
        // removed, 1500 is within the page bound, so the message names the design bound; from 2001
        // up it names the page bound.
        const bool pageFull = pageItems + removed > C_maxItemsPerPage;
        XLogger::Xlog(XLOG_ERROR, operation + ": Page " + juce::String(pageNumber) + " \""
                                      + page->getStringAttribute("NAME") + "\" holds "
                                      + juce::String(pageItems + removed) + " items: " + juce::String(removed)
                                      + " left out, past the bound of "
                                      + (pageFull ? juce::String(C_maxItemsPerPage) + " items per page"
                                                  : juce::String(C_maxItemsPerDesign) + " items per design"));
    }
    return removedTotal;
}

bool XControlPanelFile::xloadPages(juce::XmlElement* root, juce::OwnedArray<XKaltorControlPanelContainer>& pages,
                                   juce::String& error)
{
    juce::String consoleApp, appVersion;
    DormekOemID oem = 0;
    const int type = XXMLUtility::XretrieverDormekXMLType(root, consoleApp, appVersion, oem);
    if (type != DORMEK_XML_CONTROL_DEVICE)
    {
        error = "Panel file of type " + juce::String(type);
        return false;
    }
    juce::XmlElement* device = nullptr;
    for (auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase(C_deviceTag))
        {
            device = child;
            break;
        }
    if (device == nullptr)
    {
        error = "Panel file without " + C_deviceTag;
        return false;
    }
    // Trimming has to come before the loop below, since each page is built from whatever its
    // element still holds.
    XboundDesignItems(*device, "XControlPanelFile::XloadPanelPages");
    for (auto* element : device->getChildWithTagNameIterator(C_pageTag))
    {
        auto* page = dynamic_cast<XKaltorControlPanelContainer*>(
            XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, nullptr, nullptr));
        if (page == nullptr)
        {
            error = "No page kind " + juce::String(XKaltorControlPanelContainer::C_objectID);
            return false;
        }
        // The array owns the page before it loads, so a page that fails is not leaked: it stays as
        // the last entry, and the size in the message counts it.
        pages.add(page);
        if (!page->XloadXML(element))
        {
            error = "Page " + juce::String(pages.size()) + " of the panel file cannot be read";
            return false;
        }
    }
    return true;
}
