/*
 * Turns panel documents into control-panel pages of a device. XreadPanelFile fetches the bytes of
 * a named file and hands them to XparsePanelDocument, which accepts only documents of the panel
 * type; XloadPages then walks the elements and gives each finished page to the device.
 */
#include "model/device/XDevicePanelFile.h"
#include "core/XLogger.h"
#include "core/XPanelPictureFile.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "model/container/XKaltorControlPanelContainer.h"

const juce::String XDevicePanelFile::C_folderName("ThirdPartyControlScreen");

std::unique_ptr<juce::XmlElement> XDevicePanelFile::XreadPanelFile(const juce::String& name)
{
    // A definition may come from the user's library: its file name never leads out of the folder.
    if (name.isEmpty() || name == "." || name == ".." || name.containsAnyOf("/\\") || name.containsChar('\0'))
        return nullptr;
    const juce::File folder = juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile(C_folderName);
    juce::MemoryBlock bytes;
    juce::int64 size = 0;
    if (XPanelPictureFile::XreadFolderFile(folder, name, XXMLUtility::C_maxDocumentSize, bytes, size)
        != XPanelPictureFile::XFolderFileResult::C_read)
        return nullptr;
    return XparsePanelDocument(bytes.getData(), bytes.getSize(), name);
}

std::unique_ptr<juce::XmlElement> XDevicePanelFile::XparsePanelDocument(const void* data, size_t size,
                                                                        const juce::String& source)
{
    juce::String error;
    auto root = XXMLUtility::XparseXML(data, size, source, &error);
    juce::String consoleApp, appVersion;
    DormekOemID oem {};
    // The null test comes first, as the type lookup needs a parsed root. The application, version
    // and OEM values are filled in by that lookup and not used further.
    if (root == nullptr || XXMLUtility::XretrieverDormekXMLType(root.get(), consoleApp, appVersion, oem) != C_panelFileXMLType)
        return nullptr;
    return root;
}

XBaseObject* XDevicePanelFile::XloadPages(XBaseContainer& device, XBaseObject* owner, const juce::XmlElement& parent,
                                          const juce::String& tag, const juce::String& errorLine, bool& failed)
{
    failed = false;
    XBaseObject* last = nullptr;
    for (auto* element : parent.getChildIterator())
    {
        if (!element->getTagName().equalsIgnoreCase(tag))
            continue;
        auto page = std::make_unique<XKaltorControlPanelContainer>();
        page->objectID = XKaltorControlPanelContainer::C_objectID;
        page->parent = owner;
        page->XobjectInitialize();
        // Set after XobjectInitialize, so that the page starts its read without a GUI object ID
        // whatever the initialisation left there.
        page->guiObjectID = XBaseObject::C_noObjectID;
        if (!page->XloadXML(element))
        {
            XLogger::Xlog(XLOG_ERROR, errorLine);
            failed = true;
            return nullptr;
        }
        // Until here the unique_ptr deletes the page on an early return; release hands it over to
        // the device. A null result with failed false means that no element had the tag.
        last = page.release();
        device.XaddChild(last);
    }
    return last;
}
