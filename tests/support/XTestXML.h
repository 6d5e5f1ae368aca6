#pragma once
// Parses XML texts and files in the tests through the system's one reader, so that every test of
// a written document also reads it the way the system does.

#include <juce_core/juce_core.h>
#include "core/XXMLUtility.h"

/** The element tree of a text; null (with the reader's log line) when it is not a document. */
inline std::unique_ptr<juce::XmlElement> XtestParseXML(const juce::String& text)
{
    return XXMLUtility::XparseXML(text.toRawUTF8(), text.getNumBytesAsUTF8(), "test text");
}

/** The element tree of a file. */
inline std::unique_ptr<juce::XmlElement> XtestParseXML(const juce::File& file)
{
    return XXMLUtility::XparseXMLFile(file);
}
