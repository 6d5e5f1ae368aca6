#pragma once
// The ready-made control-panel pages of another maker's device: the panel file its definition
// names, looked up in the application folder's "ThirdPartyControlScreen" folder only, and the
// pages read from the elements of a panel file or of a Lua driver file into a device model.
// Message thread only.

#include <memory>
#include <juce_core/juce_core.h>

class XBaseContainer;
class XBaseObject;

class XDevicePanelFile
{
public:
    XDevicePanelFile() = delete;

    static const juce::String C_folderName; // "ThirdPartyControlScreen"
    static constexpr int C_panelFileXMLType = 4;

    /** The document of the panel file called name in the folder: a plain file name (no separator,
        no "..", not absolute) of a regular file whose real path stays inside the folder, at most
        the reader's document size, parsed by the safe reader and of XML type 4. Null for anything
        else, without a log line. */
    static std::unique_ptr<juce::XmlElement> XreadPanelFile(const juce::String& name);
    /** The one reader of a panel file's bytes: the document parsed by the safe reader when it is
        well-formed and of XML type 4; null otherwise, without a log line. */
    static std::unique_ptr<juce::XmlElement> XparsePanelDocument(const void* data, size_t size,
                                                                 const juce::String& source);

    /** For each child of parent whose tag is tag (compared without case), in document order: a
        new Kaltor control-panel page of device (owner its parent object) reads the element and
        joins the device. Returns the last page added; a page that does not read logs errorLine,
        is deleted, and ends the walk with null and failed set (pages added before stay). */
    static XBaseObject* XloadPages(XBaseContainer& device, XBaseObject* owner, const juce::XmlElement& parent,
                                   const juce::String& tag, const juce::String& errorLine, bool& failed);
};
