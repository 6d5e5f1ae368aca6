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

private:
    static bool xloadPages(const juce::XmlElement* root, juce::OwnedArray<XKaltorControlPanelContainer>& pages,
                           juce::String& error);
};
