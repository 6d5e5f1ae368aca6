#pragma once
// The texts and files of a device's web control site: design texts made safe for the place they
// are written into (an HTML block, a quoted script string), page file names made from page names,
// and the replaced files the site is written into. Static only; safe to call from any thread.

#include <juce_core/juce_core.h>
#include <memory>

class XSafeReplacement;

class XWebText
{
public:
    XWebText() = delete;

    /** Write buffer of every file of a web site. */
    static constexpr size_t C_streamBufferSize = 32768;

    /** The text as the inside of a quoted script string (double or single quotes): backslash,
        double and single quote with a backslash before them, "<" as "\x3C" (so that no closing
        script tag can form), line feed and carriage return as "\n" and "\r", U+2028 and U+2029 as
        "\u2028" and "\u2029". Every other character stands as it is, so a plain text is unchanged. */
    static juce::String XescapeScriptText(const juce::String& text);
    /** The text for an HTML block or attribute: "&", "<", ">", double and single quote as
        character references; every other character stands as it is. */
    static juce::String XescapeHTMLText(const juce::String& text);
    /** The name of a page's file, without ".html": the page name with every blank, "/" and "\"
        made "_", so that the file always stays in the site's folder. */
    static juce::String XpageFileName(const juce::String& pageName);
    /** The text as a URL path segment or query value: every byte of its UTF-8 form but the
        letters, digits and "-", ".", "_", "~" as "%XX" (upper-case hexadecimal). */
    static juce::String XurlEncoded(const juce::String& text);
    /** The file of that name in the folder. The name is only ever a name: one beginning with "~"
        is not read as a home folder. */
    static juce::File XfileInFolder(const juce::File& folder, const juce::String& name);

    /** Begins the file's replacement: a safe save held open (XSafeReplacement), whose stream the
        site is written into, beside the old file, which stays whole until the caller's Xcommit
        puts the new one in place (it then keeps the old file's mode; owner-only when ownerOnly is
        set, as a new file from the start). A link at the path is replaced, its target untouched.
        Null (logged by the save, or a folder at the path left alone) when it cannot begin; the
        caller logs its own line. */
    static std::unique_ptr<XSafeReplacement> XopenReplacedFile(const juce::File& file, bool ownerOnly = false);
    /** One write of the text's UTF-8 bytes; a null stream writes nothing. The result is not
        looked at by the site's writers. */
    static void Xwrite(juce::OutputStream* stream, const juce::String& text);
    /** The brand the pages name: the build's ("ZMO") once the application has chosen its brand,
        the maker's own before. */
    static juce::String XbrandName();
    /** The application's name as the settings hold it, for the messages of a site without pages. */
    static juce::String XapplicationName();
    /** The web folder (C_webFolderName) of the application folder. */
    static juce::File XwebFolder();
    static const char* const C_webFolderName; // "web"

    /** A 64-bit device ID as the site writes it: at least 12 upper-case hexadecimal digits. */
    static juce::String XdeviceIDText(juce::uint64 id);
};
