#include "core/XXMLUtility.h"

#include "core/XFileWrite.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

#include <juce_cryptography/juce_cryptography.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <mutex>
#include <vector>
#include <limits>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

const juce::String XXMLUtility::C_sspace = " ";
const juce::String XXMLUtility::C_strue = "TRUE";
const juce::String XXMLUtility::C_sfalse = "FALSE";
const juce::String XXMLUtility::C_sequal = "=";
const juce::String XXMLUtility::C_snewline = "\n";
const juce::String XXMLUtility::C_squot = "\"";
const juce::String XXMLUtility::C_slt = "<";
const juce::String XXMLUtility::C_sgt = ">";
const juce::String XXMLUtility::C_scloselt = "</";
const juce::String XXMLUtility::C_quot = "\"";
const juce::String XXMLUtility::C_amp = "&";
const juce::String XXMLUtility::C_apos = "'";
const juce::String XXMLUtility::C_lt = "<";
const juce::String XXMLUtility::C_gt = ">";
const juce::String XXMLUtility::C_XMLquot = "&quot;";
const juce::String XXMLUtility::C_XMLamp = "&amp;";
const juce::String XXMLUtility::C_XMLapos = "&apos;";
const juce::String XXMLUtility::C_XMLlt = "&lt;";
const juce::String XXMLUtility::C_XMLgt = "&gt;";
const char* const XXMLUtility::C_consoleApp = "KaltorConsole";
const char* const XXMLUtility::C_brvConsoleApp = "BrvConsole";
const char* const XXMLUtility::C_appVersion = "4.11.1";

bool XXMLUtility::XappendText(juce::FileOutputStream* stream, juce::String text)
{
    if (stream == nullptr)
        return false;
    const char* utf8 = text.toRawUTF8();
    return stream->write(utf8, strlen(utf8));
}

bool XXMLUtility::XwriteXMLHeader(juce::FileOutputStream* stream, DormekXMLType type)
{
    const juce::String pieces[] = {
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n",
        "<DORMEK>\n",
        "  <DORMEK_HEADER",
        " XML_TYPE=\"" + juce::String((int) type) + "\"",
        " XML_CONSOLE_APP=\"" + juce::String(C_consoleApp) + "\"",
        " XML_APP_VERSION=\"" + juce::String(C_appVersion) + "\"",
        " XML_OEM_ID=\"" + juce::String((int) XOem::C_CurrentOEM) + "\"",
        "></DORMEK_HEADER>",
    };
    for (const auto& piece : pieces)
        if (!XappendText(stream, piece))
            return false;
    return true;
}

bool XXMLUtility::XwriteXMLFooter(juce::FileOutputStream* stream)
{
    return XappendText(stream, "</DORMEK>");
}

juce::String XXMLUtility::XconvertTextForXML(const juce::String& text)
{
    return text.replace(C_amp, C_XMLamp)
        .replace(C_quot, C_XMLquot)
        .replace(C_apos, C_XMLapos)
        .replace(C_lt, C_XMLlt)
        .replace(C_gt, C_XMLgt);
}

namespace
{
std::unique_ptr<juce::XmlElement> refuseDocument(const juce::String& operation, const juce::String& reason,
                                                 juce::String* error)
{
    if (error != nullptr)
        *error = reason;
    else
        XLogger::Xlog(XLOG_ERROR, "XXMLUtility::" + operation + ": " + reason);
    return nullptr;
}

// The bounds of the documents read (XXMLUtility::C_maxDocumentSize and its siblings).
constexpr size_t C_documentSize = 33554432;
constexpr size_t C_nodeCount = 2000000;
constexpr int C_elementDepth = 256;
constexpr int C_attributeCount = 1024;
constexpr int C_nameCount = 8192;
constexpr size_t C_attributePairs = 67108864;

/** The parser's memory. The parser takes its nodes in pages of one size and a copy of the
    document in one block; freed blocks are kept, up to C_keptBytes, for the next document instead
    of going back to the system and being faulted in afresh for each of the documents read one
    after the other (the definition libraries at start-up). Any thread; one lock. */
class XMLParserMemory
{
public:
    static void* allocate(size_t size)
    {
        {
            // The smallest kept block that holds the size without wasting more than it.
            const std::lock_guard<std::mutex> lock(keptLock());
            auto& blocks = keptBlocks();
            size_t best = blocks.size();
            for (size_t i = 0; i < blocks.size(); ++i)
                if (blocks[i]->capacity >= size && blocks[i]->capacity / 2 <= size
                    && (best == blocks.size() || blocks[i]->capacity < blocks[best]->capacity))
                    best = i;
            if (best < blocks.size())
            {
                Header* header = blocks[best];
                blocks[best] = blocks.back();
                blocks.pop_back();
                keptBytes() -= header->capacity;
                return header + 1;
            }
        }
        auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (header == nullptr)
            return nullptr;
        header->capacity = size;
        return header + 1;
    }

    static void deallocate(void* block)
    {
        if (block == nullptr)
            return;
        Header* header = static_cast<Header*>(block) - 1;
        {
            const std::lock_guard<std::mutex> lock(keptLock());
            if (header->capacity <= C_largestKeptBlock && keptBytes() + header->capacity <= C_keptBytes)
            {
                keptBlocks().push_back(header);
                keptBytes() += header->capacity;
                return;
            }
        }
        std::free(header);
    }

private:
    static constexpr size_t C_largestKeptBlock = 1 << 20;
    static constexpr size_t C_keptBytes = 4 << 20;

    struct alignas(std::max_align_t) Header
    {
        size_t capacity;
    };

    // Never destroyed: the parser may run while the program ends.
    static std::mutex& keptLock() { static auto* m = new std::mutex; return *m; }
    static std::vector<Header*>& keptBlocks() { static auto* v = new std::vector<Header*>; return *v; }
    static size_t& keptBytes() { static size_t bytes = 0; return bytes; }
};

/** Text of the parser's zero-terminated strings, through the one checked conversion. */
juce::String xtext(const char* text)
{
    return XUtility::XconvertBytesToString(text, std::strlen(text));
}

/** Builds the toolkit's element tree from a parsed document within the depth, attribute and
    name bounds. It walks the document without recursion and without a growing stack (the parser's
    sibling links and fixed arrays of one entry per level), and keeps its name table inline for the
    common document: reading allocates little besides the tree itself. */
class XMLTreeBuilder
{
public:
    /** The tree of the document element; null with the reason when a bound is passed. */
    std::unique_ptr<juce::XmlElement> build(const pugi::xml_node& documentElement, juce::String& reason)
    {
        const Name* rootName = xname(documentElement.name(), reason);
        if (rootName == nullptr)
            return nullptr;
        auto root = std::make_unique<juce::XmlElement>(rootName->identifier);
        if (!addAttributes(documentElement, *root, reason))
            return nullptr;

        // Level d (1 for the document element) holds the element whose children are being read.
        // Children are read from the last and each is put in front: the toolkit appends by walking
        // the whole list, which would make a long list of siblings quadratic.
        pugi::xml_node sources[C_levels];
        juce::XmlElement* targets[C_levels];
        juce::XmlElement* textsAfter[C_levels]; // a text element just put in front, per level
        int depth = 1;
        sources[1] = documentElement;
        targets[1] = root.get();
        textsAfter[1] = nullptr;
        pugi::xml_node child = documentElement.last_child();
        for (;;)
        {
            if (!child)
            {
                if (depth == 1)
                    break;
                child = sources[depth--].previous_sibling();
                continue;
            }
            const pugi::xml_node_type type = child.type();
            if (type == pugi::node_element)
            {
                if (depth >= C_elementDepth)
                {
                    reason = "elements nested deeper than " + juce::String(C_elementDepth) + " levels";
                    return nullptr;
                }
                const Name* name = xname(child.name(), reason);
                if (name == nullptr)
                    return nullptr;
                auto* element = new juce::XmlElement(name->identifier);
                targets[depth]->prependChildElement(element);
                textsAfter[depth] = nullptr;
                if (!addAttributes(child, *element, reason))
                    return nullptr;
                ++depth;
                sources[depth] = child;
                targets[depth] = element;
                textsAfter[depth] = nullptr;
                child = child.last_child();
                continue;
            }
            if (type == pugi::node_pcdata || type == pugi::node_cdata)
            {
                // Line ends as the toolkit's reader gives them; text parted only by a comment or a
                // processing instruction is one text element.
                const juce::String text = xtext(child.value()).replace("\r\n", "\n").replace("\r", "\n");
                if (textsAfter[depth] != nullptr)
                    textsAfter[depth]->setText(text + textsAfter[depth]->getText());
                else
                {
                    textsAfter[depth] = juce::XmlElement::createTextElement(text);
                    targets[depth]->prependChildElement(textsAfter[depth]);
                }
            }
            child = child.previous_sibling();
        }
        return root;
    }

private:
    static constexpr int C_levels = C_elementDepth + 1;

    /** A tag or attribute name, pooled once per document, and the element that last used it as
        an attribute name. */
    struct Name
    {
        juce::Identifier identifier;
        size_t element = 0;
    };

    struct Slot
    {
        const char* text = nullptr; // points into the parsed document; null: a free slot
        uint32_t length = 0;
        uint32_t hash = 0;
        Name name;
    };

    bool addAttributes(const pugi::xml_node& source, juce::XmlElement& target, juce::String& reason)
    {
        ++elementCount;
        int count = 0;
        for (pugi::xml_attribute attribute = source.first_attribute(); attribute; attribute = attribute.next_attribute())
        {
            if (++count > C_attributeCount)
            {
                reason = "more than " + juce::String(C_attributeCount) + " attributes on <"
                         + target.getTagName() + ">";
                return false;
            }
            // The toolkit's element compares each new attribute with all before it.
            pairs += (size_t) count - 1;
            if (pairs > C_attributePairs)
            {
                reason = "too many attributes: more than " + juce::String((juce::int64) C_attributePairs)
                         + " pairs within elements";
                return false;
            }
            Name* name = xname(attribute.name(), reason);
            if (name == nullptr)
                return false;
            if (name->element == elementCount)
                continue; // given twice: the first counts
            name->element = elementCount;
            target.setAttribute(name->identifier, xtext(attribute.value()));
        }
        return true;
    }

    /** The pooled name of a text of the document, from an open-addressing table (the names of a
        document are few and short). Null with the reason past C_nameCount names: each new
        one goes into the toolkit's global pool of names, whose every insertion moves the names
        after it. */
    Name* xname(const char* text, juce::String& reason)
    {
        uint32_t hash = 2166136261u; // FNV-1a, taken with the length
        size_t length = 0;
        for (; text[length] != 0; ++length)
            hash = (hash ^ (unsigned char) text[length]) * 16777619u;

        if ((slotCount + 1) * 2 > slotCapacity)
            xgrow();
        const size_t mask = slotCapacity - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask)
        {
            Slot& slot = slots[i];
            if (slot.text == nullptr)
            {
                if (slotCount >= (size_t) C_nameCount)
                {
                    reason = "more than " + juce::String(C_nameCount) + " different names";
                    return nullptr;
                }
                slot.text = text;
                slot.length = (uint32_t) length;
                slot.hash = hash;
                slot.name.identifier = juce::Identifier(XUtility::XconvertBytesToString(text, length));
                ++slotCount;
                return &slot.name;
            }
            if (slot.hash == hash && slot.length == length && std::memcmp(slot.text, text, length) == 0)
                return &slot.name;
        }
    }

    void xgrow()
    {
        std::vector<Slot> grown(slotCapacity * 2);
        const size_t mask = grown.size() - 1;
        for (size_t k = 0; k < slotCapacity; ++k)
            if (slots[k].text != nullptr)
            {
                size_t i = slots[k].hash & mask;
                while (grown[i].text != nullptr)
                    i = (i + 1) & mask;
                grown[i] = std::move(slots[k]);
            }
        heapSlots.swap(grown);
        slots = heapSlots.data();
        slotCapacity = heapSlots.size();
    }

    Slot inlineSlots[1024];
    std::vector<Slot> heapSlots; // once the names outgrow the inline table
    Slot* slots = inlineSlots;
    size_t slotCapacity = 1024;
    size_t slotCount = 0;
    size_t elementCount = 0;
    size_t pairs = 0;
};
} // namespace

const size_t XXMLUtility::C_maxDocumentSize = C_documentSize;
const size_t XXMLUtility::C_maxNodeCount = C_nodeCount;
const int XXMLUtility::C_maxElementDepth = C_elementDepth;
const int XXMLUtility::C_maxAttributeCount = C_attributeCount;
const int XXMLUtility::C_maxNameCount = C_nameCount;
const size_t XXMLUtility::C_maxAttributePairs = C_attributePairs;

std::unique_ptr<juce::XmlElement> XXMLUtility::XparseXML(const void* data, size_t size, const juce::String& source,
                                                         juce::String* error, size_t documentLimit)
{
    static const juce::String operation("XparseXML");
    static const bool memorySet = (pugi::set_memory_management_functions(XMLParserMemory::allocate,
                                                                         XMLParserMemory::deallocate),
                                   true);
    juce::ignoreUnused(memorySet);
    if (data == nullptr || size == 0)
        return refuseDocument(operation, "No document in " + source, error);
    if (size > documentLimit)
        return refuseDocument(operation, "Document " + source + " is larger than " + juce::String((juce::int64) documentLimit)
                                             + " bytes",
                              error);

    // Every element needs a "<" and every attribute an "=": counting them bounds the parser's
    // memory before it starts.
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t markup = 0;
    for (size_t i = 0; i < size; ++i)
        markup += (size_t) (bytes[i] == '<') + (size_t) (bytes[i] == '=');
    if (markup > C_maxNodeCount)
        return refuseDocument(operation, "Document " + source + " has more than " + juce::String((juce::int64) C_maxNodeCount)
                                             + " elements and attributes",
                              error);

    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(data, size, pugi::parse_cdata | pugi::parse_escapes, pugi::encoding_utf8);
    if (!result)
        return refuseDocument(operation, "Cannot parse " + source + ": " + juce::String(result.description())
                                             + " at byte " + juce::String((juce::int64) result.offset),
                              error);

    pugi::xml_node documentElement;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling())
    {
        if (node.type() != pugi::node_element)
            continue;
        if (documentElement)
            return refuseDocument(operation, "Cannot parse " + source + ": more than one document element", error);
        documentElement = node;
    }
    if (!documentElement)
        return refuseDocument(operation, "Cannot parse " + source + ": no document element", error);

    juce::String reason;
    std::unique_ptr<juce::XmlElement> root = XMLTreeBuilder().build(documentElement, reason);
    if (root == nullptr)
        return refuseDocument(operation, "Cannot parse " + source + ": " + reason, error);
    return root;
}

std::unique_ptr<juce::XmlElement> XXMLUtility::XparseXMLFile(const juce::File& file, juce::String* error,
                                                             size_t documentLimit)
{
    static const juce::String operation("XparseXMLFile");
    if (!file.existsAsFile())
        return refuseDocument(operation, "Cannot read " + file.getFullPathName(), error);
    if (file.getSize() > (juce::int64) documentLimit)
        return refuseDocument(operation, "Document " + file.getFullPathName() + " is larger than "
                                             + juce::String((juce::int64) documentLimit) + " bytes",
                              error);
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return refuseDocument(operation, "Cannot read " + file.getFullPathName(), error);
    return XparseXML(bytes.getData(), bytes.getSize(), file.getFullPathName(), error, documentLimit);
}

int XXMLUtility::XatoiText(const juce::String& text)
{
    return XUtility::XreadInt32(text);
}

int XXMLUtility::XretrieverDormekXMLType(juce::File& file, juce::String& consoleApp, juce::String& appVersion,
                                         DormekOemID& oemID)
{
    if (file.getFullPathName().isEmpty() || !file.exists() || file.isDirectory())
        return DORMEK_XML_INVALID;

    juce::String notADocument; // telling a file's type is no failure
    const std::unique_ptr<juce::XmlElement> root = XparseXMLFile(file, &notADocument);
    return xreadDormekXMLType(root.get(), consoleApp, appVersion, oemID);
}

int XXMLUtility::XretrieverDormekXMLType(const void* data, size_t size, juce::String& consoleApp,
                                         juce::String& appVersion, DormekOemID& oemID)
{
    juce::String notADocument;
    const std::unique_ptr<juce::XmlElement> root = XparseXML(data, size, "document header", &notADocument);
    return xreadDormekXMLType(root.get(), consoleApp, appVersion, oemID);
}

int XXMLUtility::XretrieverDormekXMLType(const juce::XmlElement* root, juce::String& consoleApp,
                                         juce::String& appVersion, DormekOemID& oemID)
{
    return xreadDormekXMLType(root, consoleApp, appVersion, oemID);
}

int XXMLUtility::xreadDormekXMLType(const juce::XmlElement* root, juce::String& consoleApp, juce::String& appVersion,
                                    DormekOemID& oemID)
{
    if (root == nullptr || !root->getTagName().equalsIgnoreCase("DORMEK"))
        return DORMEK_XML_INVALID;

    const juce::XmlElement* header = nullptr;
    for (auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase("DORMEK_HEADER"))
        {
            header = child;
            break;
        }
    if (header == nullptr)
        return DORMEK_XML_INVALID;

    int type = XatoiText(header->getStringAttribute("XML_TYPE"));
    consoleApp = header->getStringAttribute("XML_CONSOLE_APP");
    appVersion = header->getStringAttribute("XML_APP_VERSION");

    const juce::String oemName = header->getStringAttribute("XML_OEM");
    int oem = -1;
    if (oemName.isNotEmpty())
        for (int i = 0; i < XOem::C_oemCount; ++i)
            if (oemName == XOem::C_oemName[i])
            {
                oem = i;
                break;
            }
    if (oem < 0)
        oem = XatoiText(header->getStringAttribute("XML_OEM_ID"));
    oemID = oem;

    if (consoleApp.isNotEmpty() && consoleApp != C_brvConsoleApp && consoleApp != C_consoleApp)
        type = DORMEK_XML_OTHER_APPLICATION;
    return type;
}

namespace
{
/** How long a save waits for another save of the same file to end before it gives up. */
const double C_saveWaitMilliseconds = 60000.0;

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/** Takes the save lock of the open temporary file: an exclusive lock on the file itself, which
    every save of the target (threads of this process or another process) takes before it writes,
    renames or removes the temporary file. false when another save keeps it past the deadline. */
bool lockTemporary(int fd, double deadline)
{
    for (int pause = 1;; pause = std::min(pause * 2, 20))
    {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true; // a file system without locks: the save goes on unguarded, as it always could
        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return false;
        juce::Thread::sleep(pause);
    }
}

/** Whether a save still holds the lock of the file (its device and inode), as the system's lock
    table shows it. A file no lock covers was left by a save that ended before its move (or one
    that has made it and not yet locked it, which then finds its name gone and starts over). */
bool heldByASave(const struct stat& file)
{
    const int table = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (table < 0)
        return true; // no table to read: nothing tells it is free
    std::string text;
    char buffer[8192];
    ssize_t got = 0;
    while ((got = ::read(table, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            text.append(buffer, (size_t) got);
    ::close(table);
    if (got < 0)
        return true;
    juce::StringArray lines;
    lines.addLines(juce::String::fromUTF8(text.data(), (int) text.size()));
    const juce::String wanted = juce::String::formatted("%02x:%02x:", (unsigned int) major(file.st_dev),
                                                        (unsigned int) minor(file.st_dev))
                                + juce::String((juce::uint64) file.st_ino);
    for (const auto& line : lines)
    {
        juce::StringArray fields;
        fields.addTokens(line, " \t", "");
        fields.removeEmptyStrings();
        if (fields.contains(wanted, true))
            return true;
    }
    return false;
}

/** The temporary name of a save of the file name: "temp_" and the name, or, where that would be
    longer than the folder's file system takes, "temp_", the longest start of the name that fits
    (whole characters), "~" and 16 hex digits of the whole name's digest, so that every save of the
    file finds the same name and names of one start do not meet. */
std::string temporaryNameFor(int folderFd, const std::string& targetName)
{
    const std::string plain = std::string("temp_") + targetName;
    const long limit = ::fpathconf(folderFd, _PC_NAME_MAX);
    const size_t longest = limit > 0 ? (size_t) limit : 255;
    if (plain.size() <= longest)
        return plain;
    const std::string digest = juce::MD5(targetName.data(), targetName.size()).toHexString().substring(0, 16).toStdString();
    const size_t fixed = 5 + 1 + digest.size();
    size_t keep = longest > fixed ? std::min(targetName.size(), longest - fixed) : 0;
    while (keep > 0 && (((unsigned char) targetName[keep]) & 0xC0) == 0x80)
        --keep; // not inside a character
    return "temp_" + targetName.substr(0, keep) + "~" + digest;
}

/** Waits, until the deadline, for the save that moved the target's file in place to end: that save
    holds its file's lock until it has checked its move, so a save that comes next never replaces
    the file under that check (and the earlier save is never told false over a good save). A
    target this account cannot open is not waited for. */
void waitForSaveOfTarget(int folderFd, const std::string& targetName, double deadline)
{
    const int fd = ::openat(folderFd, targetName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        for (int pause = 1;; pause = std::min(pause * 2, 20))
        {
            if (::flock(fd, LOCK_SH | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)
                || juce::Time::getMillisecondCounterHiRes() >= deadline)
                break;
            juce::Thread::sleep(pause);
        }
    ::close(fd); // gives back the shared lock with it
}

/** The temporary file of one save, made by this save in the open folder, locked, and still the
    file of its name; -1 with the reason when none can be made. A temporary file found there is
    another save's: this one waits for its lock, and removes it only while holding that lock (then
    it was left by a save that ended before its move), so it is replaced and never appended to and
    never keeps wider permissions. One this account cannot open, and so cannot lock, is waited for
    and never removed. A name that is not a plain file (a folder, a link) is left alone and the
    save fails. */
int openTemporary(int folderFd, const std::string& name, mode_t mode, juce::String& why)
{
    const double deadline = juce::Time::getMillisecondCounterHiRes() + C_saveWaitMilliseconds;
    for (int pause = 1;; pause = std::min(pause * 2, 20))
    {
        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
        {
            why = "another save kept its temporary file for a minute";
            return -1;
        }
        bool created = true;
        int fd = ::openat(folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
        {
            created = false;
            fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT)
                continue; // moved away by the save that made it, a moment ago
            if (fd < 0 && errno == EACCES)
            {
                // Another account's save, whose lock this one cannot take: its file is its own
                // while that save holds its lock. One no save holds any more was left by a save
                // that was ended before its move: it is replaced where this account may remove it.
                struct stat left {};
                if (::fstatat(folderFd, name.c_str(), &left, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(left.st_mode)
                    && !heldByASave(left))
                {
                    struct stat again {};
                    if (::fstatat(folderFd, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(left, again)
                        && ::unlinkat(folderFd, name.c_str(), 0) != 0 && errno != ENOENT)
                    {
                        why = "its temporary file was left by another account's save and cannot be removed ("
                              + XFileWrite::XerrorText(errno) + ")";
                        return -1;
                    }
                    continue;
                }
                juce::Thread::sleep(pause);
                if (juce::Time::getMillisecondCounterHiRes() >= deadline)
                {
                    why = "its temporary file belongs to another account's save and stayed for a minute";
                    return -1;
                }
                continue;
            }
        }
        if (fd < 0)
        {
            why = "cannot make its temporary file (" + XFileWrite::XerrorText(errno) + ")";
            return -1;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode))
        {
            why = "something other than a file stands under its temporary name";
            ::close(fd);
            return -1;
        }
        if (!lockTemporary(fd, deadline))
        {
            why = "another save kept its temporary file for a minute";
            ::close(fd);
            return -1;
        }
        // The save that had this file before may have moved it over the target or removed it
        // while this one waited: then the name is another file's (or none), and this starts over.
        if (::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(held, named))
        {
            ::close(fd);
            continue;
        }
        if (created)
            return fd;
        ::unlinkat(folderFd, name.c_str(), 0); // left by a save that ended early; this one holds its lock
        ::close(fd);
    }
}

/** Gives the saved file the permissions of the file it replaces (never wider than owner-only for
    an owner-only save), and its owner and group where this process may set them. A group that
    cannot be given keeps no group permissions, so the file is never shown to a group the old one
    was not. */
bool takeModeOf(int fd, const struct stat& old, bool ownerOnly, juce::String& why)
{
    struct stat own {};
    if (::fstat(fd, &own) != 0)
    {
        why = "cannot read its temporary file's mode (" + XFileWrite::XerrorText(errno) + ")";
        return false;
    }
    mode_t mode = old.st_mode & 0777;
    if (ownerOnly)
        mode &= 0700;
    if (own.st_uid != old.st_uid || own.st_gid != old.st_gid)
    {
        const bool given = ::fchown(fd, old.st_uid, old.st_gid) == 0
                           || (own.st_gid != old.st_gid && ::fchown(fd, (uid_t) -1, old.st_gid) == 0);
        struct stat now {};
        if (!given && (::fstat(fd, &now) != 0 || now.st_gid != old.st_gid))
            mode &= ~(mode_t) 070;
    }
    if ((own.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0)
    {
        why = "cannot give the saved file its mode (" + XFileWrite::XerrorText(errno) + ")";
        return false;
    }
    return true;
}

/** What one save holds: the open folder and its temporary file (locked). However the save ends
    (a false, a failure of its own, an exception from its writer), the temporary file is removed
    while it still is this save's file under its name, then the lock and the folder are given back. */
struct SaveHandles
{
    int folderFd = -1;
    int fd = -1;
    std::string tempName;
    bool ownsName = false; // the temporary name is this save's file (not yet moved)

    ~SaveHandles()
    {
        if (fd >= 0 && ownsName)
        {
            struct stat held {};
            struct stat named {};
            if (::fstat(fd, &held) == 0 && ::fstatat(folderFd, tempName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
                && sameFile(held, named))
                ::unlinkat(folderFd, tempName.c_str(), 0);
        }
        if (fd >= 0)
            ::close(fd);
        if (folderFd >= 0)
            ::close(folderFd);
    }
};
} // namespace

/** The state of one open save: its handles, what it replaces and its stream. */
struct XSafeReplacement::XState
{
    juce::File target;
    std::string targetName;
    bool ownerOnly = false;
    SaveHandles save;
    std::unique_ptr<XDescriptorOutputStream> stream;
};

XSafeReplacement::XSafeReplacement(const juce::File& target, bool ownerOnly) : state(std::make_unique<XState>())
{
    state->target = target;
    state->ownerOnly = ownerOnly;
    state->targetName = target.getFileName().toStdString();
    if (state->targetName.empty())
    {
        XgiveUp("no file name");
        return;
    }
    const juce::File folder = target.getParentDirectory();
    XUtility::XcreateFolder(folder);
    // Every step below goes through the folder opened once, and the file through the one
    // descriptor made for it: a link or folder renamed in on the way changes nothing they reach.
    SaveHandles& save = state->save;
    save.folderFd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (save.folderFd < 0)
    {
        XgiveUp("cannot open its folder (" + XFileWrite::XerrorText(errno) + ")");
        return;
    }
    save.tempName = temporaryNameFor(save.folderFd, state->targetName);

    struct stat old {};
    const bool replacing = ::fstatat(save.folderFd, state->targetName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0
                           && S_ISREG(old.st_mode);
    // A file that replaces another is made owner-only and given the old one's mode once written.
    juce::String why;
    save.fd = openTemporary(save.folderFd, save.tempName, ownerOnly || replacing ? 0600 : 0644, why);
    if (save.fd < 0)
    {
        XgiveUp(why);
        return;
    }
    save.ownsName = true;
    // From here to the end this save alone may write, move or remove the temporary file; the lock
    // goes with the descriptor, closed last.
    state->stream = std::make_unique<XDescriptorOutputStream>(save.fd);
}

XSafeReplacement::~XSafeReplacement()
{
    xend(); // what it still buffers is dropped; its temporary file goes
}

bool XSafeReplacement::XisOpen() const
{
    return state->stream != nullptr;
}

juce::FileOutputStream* XSafeReplacement::Xstream()
{
    return state->stream.get();
}

bool XSafeReplacement::XgiveUp(const juce::String& why)
{
    XLogger::Xlog(XLOG_ERROR, "XXMLUtility::XsafeSave: " + state->target.getFullPathName() + " not saved: " + why);
    // The temporary file goes now (while it is still this save's), and the lock with it.
    xend();
    return false;
}

void XSafeReplacement::xend()
{
    state->stream.reset();
    SaveHandles ending;
    std::swap(ending.folderFd, state->save.folderFd);
    std::swap(ending.fd, state->save.fd);
    std::swap(ending.tempName, state->save.tempName);
    std::swap(ending.ownsName, state->save.ownsName);
}

bool XSafeReplacement::XgiveUpStopped()
{
    auto* stream = state->stream.get();
    return XgiveUp(stream != nullptr && stream->XhasFailed() ? stream->XgetFailure() : juce::String("its writer stopped"));
}

bool XSafeReplacement::XwriteOut()
{
    if (!XisOpen())
        return false;
    return state->stream->XfinishWrite() || XgiveUp(state->stream->XgetFailure());
}

bool XSafeReplacement::Xcommit()
{
    if (!XisOpen())
        return false;
    SaveHandles& save = state->save;
    XDescriptorOutputStream& stream = *state->stream;
    const std::string targetName = state->targetName;
    juce::String why;
    struct stat old {};
    if (::fstatat(save.folderFd, targetName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode)
        && !takeModeOf(save.fd, old, state->ownerOnly, why))
        return XgiveUp(why);
    // Synced to the disk with every count checked: the move below never puts in place a file cut
    // short or bytes still in memory.
    if (!stream.XfinishWrite())
        return XgiveUp(stream.XgetFailure());

    // The move is by name: the name must still be this save's file. An account that may write the
    // folder could put another file there; checked at once before the move, and after it.
    // A save that moved its own file in place a moment ago is still checking it: this one waits
    // for it first.
    waitForSaveOfTarget(save.folderFd, targetName, juce::Time::getMillisecondCounterHiRes() + C_saveWaitMilliseconds);
    struct stat held {};
    struct stat named {};
    if (::fstat(save.fd, &held) != 0 || ::fstatat(save.folderFd, save.tempName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || !sameFile(held, named))
    {
        save.ownsName = false;
        return XgiveUp("its temporary file was replaced by another file before the move");
    }
    // rename(2) replaces the target in one step: a reader (or a power loss) meets the old file or
    // the new one, never none.
    if (::renameat(save.folderFd, save.tempName.c_str(), save.folderFd, targetName.c_str()) != 0)
        return XgiveUp("cannot move its temporary file over it (" + XFileWrite::XerrorText(errno) + ")");
    save.ownsName = false;
    if (::fstatat(save.folderFd, targetName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(held, named))
        return XgiveUp("another file was moved in place of its temporary file");
    // The new file stands and is on the disk: a folder that cannot be synced is told in the log,
    // and the save is the one in effect (its caller must not take it for the old file).
    if (!XFileWrite::XsyncFolder(save.folderFd, why))
        XLogger::Xlog(XLOG_ERROR, "XXMLUtility::XsafeSave: " + state->target.getFullPathName()
                                      + " saved, but its folder was not synced: " + why);
    xend(); // closed: the lock goes with the descriptor
    return true;
}

bool XXMLUtility::XsafeSave(const juce::File& target, const std::function<bool(juce::FileOutputStream*)>& write,
                            bool ownerOnly)
{
    XSafeReplacement save(target, ownerOnly);
    if (!save.XisOpen())
        return false;
    if (!write(save.Xstream()))
        return save.XgiveUpStopped();
    return save.Xcommit();
}
