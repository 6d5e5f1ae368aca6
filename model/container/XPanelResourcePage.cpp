/*
 * Parses an XML document held in memory and hands the matching child of its root to the page's own
 * loader. The resource variant only fetches the bytes and joins the same path, so a missing
 * resource ends in the same logged failure as an empty document.
 */
#include "model/container/XPanelResourcePage.h"

#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "model/container/XControlPanelContainer.h"
#include "object/XObjectDefinitionLibrary.h"

bool XPanelResourcePage::XloadPageFromDocument(XControlPanelContainer& page, const char* logName,
                                               const juce::String& elementName, const char* resourceName,
                                               const void* bytes, size_t size)
{
    const juce::String name(resourceName != nullptr ? resourceName : "");
    juce::String error;
    std::unique_ptr<juce::XmlElement> root;
    if (bytes != nullptr && size > 0)
        root = XXMLUtility::XparseXML(bytes, size, name, &error);
    else
        error = "no document";
    if (root == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(logName) + "->XloadContainerXMLFromResource: Cannot Parse XML from resource:"
                                      + name + " *** Error :" + error);
        return false;
    }
    // Only direct children of the root are looked at, and the first match decides: if it fails to
    // load, a later element of that name is not tried.
    for (auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase(elementName))
            return page.XloadXML(child);
    XLogger::Xlog(XLOG_ERROR, juce::String(logName) + "->XloadContainerXMLFromResource: Node NOT found:");
    return false;
}

bool XPanelResourcePage::XloadPageFromResource(XControlPanelContainer& page, const char* logName,
                                               const juce::String& elementName, const char* resourceName)
{
    int size = 0;
    const char* bytes = XObjectDefinitionLibrary::XgetEmbeddedResource(resourceName, size);
    // A size of zero or below is passed on as 0; cast directly, -1 would become a huge length.
    return XloadPageFromDocument(page, logName, elementName, resourceName, bytes, bytes != nullptr && size > 0 ? (size_t) size : 0);
}
