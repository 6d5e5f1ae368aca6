#pragma once
// Writing identities into real files and reading them back as parsed XML, and a file stream that
// fails after a given number of bytes.

#include <juce_core/juce_core.h>
#include <cstring>
#include <functional>
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestXML.h"

/** A file stream whose writes fail once the byte budget is spent; what fits is written. */
class XBudgetStream : public juce::FileOutputStream
{
public:
    XBudgetStream(const juce::File& file, size_t budgetBytes) : juce::FileOutputStream(file), budget(budgetBytes) {}

    bool write(const void* data, size_t numBytes) override
    {
        if (numBytes > budget)
            return false;
        budget -= numBytes;
        return juce::FileOutputStream::write(data, numBytes);
    }

private:
    size_t budget;
};

/** Runs a writer on a fresh file in the folder and returns what it wrote; ok gets its result. */
inline juce::String XwriteToText(const XTestAppFolder& folder, const std::function<bool(juce::FileOutputStream*)>& writer,
                                 bool* ok = nullptr, size_t budget = (size_t) -1)
{
    juce::File file = folder.file("element.xml");
    file.deleteFile();
    bool result;
    {
        XBudgetStream stream(file, budget);
        result = writer(&stream);
        stream.flush();
    }
    if (ok != nullptr)
        *ok = result;
    return file.loadFileAsString();
}

/** The parsed element of a written text. */
inline std::unique_ptr<juce::XmlElement> XparseElement(const juce::String& text)
{
    return XtestParseXML(text);
}

/** Attribute names of an element, in document order. */
inline juce::StringArray XattributeNames(const juce::XmlElement& element)
{
    juce::StringArray names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add(element.getAttributeName(i));
    return names;
}

/** An element parsed from its text, for feeding readers. */
inline std::unique_ptr<juce::XmlElement> Xelement(const char* text)
{
    return XXMLUtility::XparseXML(text, std::strlen(text), "test text");
}

/** Checks that a writer stops at its first failed write: with every smaller budget it fails and
    leaves a prefix of the full text. Returns the first budget that broke the rule, or -1. */
inline int XfirstBudgetThatDoesNotStop(const XTestAppFolder& folder,
                                       const std::function<bool(juce::FileOutputStream*)>& writer)
{
    const juce::String full = XwriteToText(folder, writer);
    const size_t size = (size_t) full.getNumBytesAsUTF8();
    for (size_t budget = 0; budget < size; ++budget)
    {
        bool ok = true;
        const juce::String part = XwriteToText(folder, writer, &ok, budget);
        if (ok || !full.startsWith(part) || (size_t) part.getNumBytesAsUTF8() > budget)
            return (int) budget;
    }
    return -1;
}
