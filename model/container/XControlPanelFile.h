#pragma once
// The panel file that a touch panel runs ("ControlPanelConfig.xml" in the application folder, as
// uploaded by a design tool): a document of header type 3 whose first KALTOR_CONTROL_DEVICE child
// holds the pages. Read only through XloadPanelPages, over the file's bytes, with a document limit
// of its own (pictures stored in the pages make it larger than other documents). Any thread; no
// shared state; the pages belong to the caller.

#include <juce_core/juce_core.h>
#include "model/container/XKaltorControlPanelContainer.h"

class XControlPanelFile
{
public:
    XControlPanelFile() = delete;

    /** Largest panel file read: 128 MiB (a dozen full-size pictures in base-64 and the rest). */
    static constexpr size_t C_maxDocumentSize = 134217728;
    /** Most items one page of a panel file may hold (an item counted with the items inside it),
        and most the pages of one design may hold together: a page is built whole, with a view per
        item, on the message thread, and painting a page of more holds the panel for seconds. */
    static constexpr int C_maxItemsPerPage = 2000;
    static constexpr int C_maxItemsPerDesign = 20000;
    /** The control-device element that holds the pages. */
    static const juce::String C_deviceTag; // "KALTOR_CONTROL_DEVICE"
    static const juce::String C_pageTag;   // "KALTOR_PANEL"

    /** Reads the bytes of a panel file and appends one Kaltor page per KALTOR_PANEL child of its
        control device, in file order. False with the reason in error for a document that is too
        large or not well-formed, a header type other than 3, no control device, or a page that
        fails to load (the pages read before stay in pages). */
    static bool XloadPanelPages(const void* data, size_t size, juce::OwnedArray<XKaltorControlPanelContainer>& pages,
                                juce::String& error);
    /** The same for a file; one above the limit is refused before it is read. */
    static bool XloadPanelPages(const juce::File& file, juce::OwnedArray<XKaltorControlPanelContainer>& pages,
                                juce::String& error);

    /** Keeps the pages of a control-device element within the item bounds before it is loaded:
        the items of a page past C_maxItemsPerPage, and those past C_maxItemsPerDesign counted over
        the pages in file order, are taken out of the element, with one log line per page that
        loses items ("<operation>: ..." naming the page and the counts). Pages and the items
        before the bound stay. The number of items taken out. */
    static int XboundDesignItems(juce::XmlElement& device, const juce::String& operation);

private:
    static bool xloadPages(juce::XmlElement* root, juce::OwnedArray<XKaltorControlPanelContainer>& pages,
                           juce::String& error);
};
