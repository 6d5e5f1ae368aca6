#pragma once
// The common envelope of every XML file the system writes (prologue, DORMEK root, DORMEK_HEADER),
// attribute-text escaping, and the header reader that tells a file's type. Stateless; runs on the
// caller's thread.

#include <juce_core/juce_core.h>
#include "core/XOem.h"

#include <functional>
#include <memory>

/** Value of the XML_TYPE attribute of the common header. */
enum DormekXMLType
{
    DORMEK_XML_INVALID = 0,
    DORMEK_XML_SCHEMATIC = 1,
    DORMEK_XML_CONTROL_DEVICE = 3,
    DORMEK_XML_SETTINGS = 4,
    DORMEK_XML_MINI_PANEL = 6,
    DORMEK_XML_CURRENT_VALUE = 12,
    DORMEK_XML_WALL_CONTROLLER = 13,
    DORMEK_XML_FOREIGN_DEFINITION = 15,
    DORMEK_XML_OTHER_APPLICATION = 99
};

/** One safe save held open, for a writer that writes between other work rather than in one call:
    XsafeSave's rules, step for step. Made, it holds the locked temporary file beside the target
    (XisOpen false, logged, when it cannot be made); Xstream is its writer's stream; Xcommit puts
    the whole file in place (false, logged, when it cannot, the target left as it was). Ended
    without a commit (a false, an exception), its temporary file goes and the target stays as it
    was; nothing is logged then: the caller tells why. One thread at a time. */
class XSafeReplacement
{
public:
    explicit XSafeReplacement(const juce::File& target, bool ownerOnly = false);
    ~XSafeReplacement();
    XSafeReplacement(const XSafeReplacement&) = delete;
    XSafeReplacement& operator=(const XSafeReplacement&) = delete;

    bool XisOpen() const;
    /** The stream over the temporary file; null when it is not open. */
    juce::FileOutputStream* Xstream();
    /** Writes out what the stream holds and syncs it: true when every byte taken is on the disk
        (false, logged and ended, when not), so that a caller with several files can find a full
        disk before it puts any of them in place. */
    bool XwriteOut();
    /** Gives the file the old one's mode, syncs it and moves it over the target; true once it stands. */
    bool Xcommit();
    /** Ends the save with the reason logged, the target left as it was; false. */
    bool XgiveUp(const juce::String& why);
    /** The same, with the stream's failure or "its writer stopped" as the reason. */
    bool XgiveUpStopped();

private:
    void xend();
    struct XState;
    std::unique_ptr<XState> state;
};

class XXMLUtility
{
public:
    XXMLUtility() = delete;

    /** Writes the prologue, <DORMEK> and the DORMEK_HEADER element; false at the first failed write. */
    static bool XwriteXMLHeader(juce::FileOutputStream* stream, DormekXMLType type);
    /** Writes "</DORMEK>". */
    static bool XwriteXMLFooter(juce::FileOutputStream* stream);
    /** Writes the UTF-8 bytes of the text, unchanged. */
    static bool XappendText(juce::FileOutputStream* stream, juce::String text);
    /** The text escaped for an attribute value (& first, then " ' < >). */
    static juce::String XconvertTextForXML(const juce::String& text);
    /** Reads a file's header: its XML_TYPE, 0 for anything that is not a document of the format,
        99 for a document of another application. Fills the out-parameters when a header is found. */
    static int XretrieverDormekXMLType(juce::File& file, juce::String& consoleApp, juce::String& appVersion,
                                       DormekOemID& oemID);
    /** The same over the bytes of a document (the reader the file's header goes through). */
    static int XretrieverDormekXMLType(const void* data, size_t size, juce::String& consoleApp,
                                       juce::String& appVersion, DormekOemID& oemID);
    /** The same over a document already parsed (null: 0). */
    static int XretrieverDormekXMLType(const juce::XmlElement* root, juce::String& consoleApp,
                                       juce::String& appVersion, DormekOemID& oemID);

    /** Safe saving: writes "temp_" plus the target's name beside it, syncs it to the disk and
        renames it over the target in one step, so that a reader, a crash or a power loss meets the
        old file or the new one, never none and never a mix. The writer is handed a stream over the
        one descriptor the save created and locked (nothing is opened again by name); every count
        is checked, so a write cut short (a full disk, a file-size limit) fails the save, even when
        the writer did not look. Saves of one file (from any thread or process) take turns: each
        holds a lock on its temporary file from creating it to its move, and waits at most a minute
        for the save before it. A temporary file left by a save that ended early is replaced, never
        appended to, and removed only by a save that holds its lock. The saved file keeps the
        permissions of the file it replaces (and its owner and group where the process may set
        them); ownerOnly makes it readable and writable by its owner alone (a new file from the
        start, a replaced one never wider). However the save ends (false, a failure, an exception
        from the writer), its own temporary file is removed, the target stays as it was and the
        lock is given back; a failure logs one line naming the file and why. A folder or a link
        under the temporary name is left alone and the save fails. A temporary file of another
        account that no save holds any more is removed where this account may. A name too long to
        take "temp_" before it gets a shorter temporary name of its own. true once the new file
        stands, synced (a folder that cannot be synced after the move is logged: the new file is
        the one in effect). */
    static bool XsafeSave(const juce::File& target, const std::function<bool(juce::FileOutputStream*)>& write,
                          bool ownerOnly = false);

    /** The one reader of XML documents from outside (files, uploads, network data, embedded
        resources): the bytes of a document, read as UTF-8, to its element tree. The parser is made
        for untrusted input and its work is bounded: a document of more than C_maxDocumentSize
        bytes, C_maxNodeCount elements and attributes, C_maxElementDepth nested elements,
        C_maxAttributeCount attributes on one element, C_maxAttributePairs or C_maxNameCount
        different names is refused. Entities are the five predefined
        ones and character references; a DTD is skipped, never expanded. Text that is not
        well-formed UTF-8 is repaired by XUtility::XconvertBytesToString. Of an attribute given twice
        the first counts. Non-blank text becomes text elements, as the toolkit's own reader makes
        them. Null when the bytes are not one well-formed document: the reason goes to error when
        the caller gives one (the caller then writes its own log line), else into a log line
        naming the source. A caller that reads one known large document may give a larger
        documentLimit in place of C_maxDocumentSize; every other bound stays. */
    static std::unique_ptr<juce::XmlElement> XparseXML(const void* data, size_t size, const juce::String& source,
                                                       juce::String* error = nullptr,
                                                       size_t documentLimit = C_maxDocumentSize);
    /** Reads a whole file and parses it through XparseXML, with the same failure rules; a file
        above the document limit is refused before it is read. */
    static std::unique_ptr<juce::XmlElement> XparseXMLFile(const juce::File& file, juce::String* error = nullptr,
                                                           size_t documentLimit = C_maxDocumentSize);

    /** Integer by the rules of atoi: leading blanks, one sign, the leading digits; else 0. */
    static int XatoiText(const juce::String& text);

    /** Bounds of the documents XparseXML reads. */
    static const size_t C_maxDocumentSize;  // 33554432 bytes
    static const size_t C_maxNodeCount;     // 2000000 elements and attributes
    static const int C_maxElementDepth;     // 256 levels, the document element being level 1
    static const int C_maxAttributeCount;   // 1024 attributes on one element
    static const int C_maxNameCount;        // 8192 different tag and attribute names
    /** 67108864: the sum over all elements of n(n - 1)/2 for n attributes, the comparisons the
        toolkit's element makes while it takes them (a legal document makes less than a million). */
    static const size_t C_maxAttributePairs;

    static const juce::String C_sspace, C_strue, C_sfalse, C_sequal, C_snewline, C_squot, C_slt, C_sgt,
        C_scloselt;
    static const juce::String C_quot, C_amp, C_apos, C_lt, C_gt;
    static const juce::String C_XMLquot, C_XMLamp, C_XMLapos, C_XMLlt, C_XMLgt;
    static const char* const C_consoleApp;    // "KaltorConsole"
    static const char* const C_brvConsoleApp; // "BrvConsole"
    static const char* const C_appVersion;    // "4.11.1"

private:
    /** The header walk of a parsed document (null: not a document). */
    static int xreadDormekXMLType(const juce::XmlElement* root, juce::String& consoleApp, juce::String& appVersion,
                                  DormekOemID& oemID);
};
