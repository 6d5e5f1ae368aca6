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

bool XControlPanelFile::xloadPages(const juce::XmlElement* root, juce::OwnedArray<XKaltorControlPanelContainer>& pages,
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
    const juce::XmlElement* device = nullptr;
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
    for (auto* element : device->getChildWithTagNameIterator(C_pageTag))
    {
        auto* page = dynamic_cast<XKaltorControlPanelContainer*>(
            XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, nullptr, nullptr));
        if (page == nullptr)
        {
            error = "No page kind " + juce::String(XKaltorControlPanelContainer::C_objectID);
            return false;
        }
        pages.add(page);
        if (!page->XloadXML(element))
        {
            error = "Page " + juce::String(pages.size()) + " of the panel file cannot be read";
            return false;
        }
    }
    return true;
}
