#pragma once
// Pages whose first content comes from an embedded XML document (the wall-controller page and the
// LED page of a room-control device): the document is parsed, and the first child of its root
// whose tag is the page's element name (in any letter case) fills the page. Message thread only.

#include <juce_core/juce_core.h>

class XControlPanelContainer;

class XPanelResourcePage
{
public:
    XPanelResourcePage() = delete;

    /** Loads page from the element named elementName among the root's children of the document in
        bytes (size bytes, trusted for nothing): the page's own load result, or false with a log
        line (beginning with logName) when the bytes are no document or hold no such element. The
        page is untouched on those failures. */
    static bool XloadPageFromDocument(XControlPanelContainer& page, const char* logName, const juce::String& elementName,
                                      const char* resourceName, const void* bytes, size_t size);
    /** The same for the embedded resource called resourceName (no resource: no document). */
    static bool XloadPageFromResource(XControlPanelContainer& page, const char* logName, const juce::String& elementName,
                                      const char* resourceName);
};
