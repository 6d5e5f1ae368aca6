// The one reader of outside XML documents: hostile and malformed inputs are refused with one log
// line or read safely, the bounds hold, and well-formed documents read as an independent parser
// (Python's) reads them.
#include <gtest/gtest.h>
#include "object/XDefinitionLibraryManager.h"
#include "object/XObjectDefinitionLibrary.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

#include <algorithm>
#include <string>

namespace
{
// Feeds byte strings and files to the XML reader and checks three outcomes: refusal with one log
// line, refusal with an error text instead of a line, and a tree with the expected content. The
// refusal tests read a log capture whose count grows over the whole test, so the order of the
// calls matters there. For the embedded documents, each tree is flattened into an outline and
// compared byte for byte with the outline a Python script makes of the same bytes. The two outline
// writers therefore have to change together.
std::unique_ptr<juce::XmlElement> xparse(const std::string& bytes, juce::String* error = nullptr)
{
    // The length goes along with the pointer, so a NUL inside the bytes does not shorten the
    // input.
    return XXMLUtility::XparseXML(bytes.data(), bytes.size(), "test document", error);
}

/** The elements of a tree, one line each: depth, tag and attributes in order (text elements are
    left out), with backslash, line ends, tabs and "|" escaped. */
void xoutline(const juce::XmlElement& element, int depth, std::string& out)
{
    // Escaping keeps one element on one line and one attribute in one field: a value holding a
    // line end or "|" would otherwise look like a further element or attribute. Going byte by byte
    // is enough, because no byte of a multi-byte UTF-8 character equals one of these ASCII
    // characters.
    auto escape = [&out](const juce::String& text) {
        for (const char* p = text.toRawUTF8(); *p != 0; ++p)
            switch (*p)
            {
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '|': out += "\\|"; break;
                default: out += *p;
            }
    };
    out += std::to_string(depth) + "|";
    escape(element.getTagName());
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        out += "|";
        escape(element.getAttributeName(i));
        out += "=";
        escape(element.getAttributeValue(i));
    }
    out += "\n";
    // Text is left out because ElementTree, on the Python side, keeps it as a property of an
    // element and does not yield it among the children.
    for (auto* child : element.getChildIterator())
        if (!child->isTextElement())
            xoutline(*child, depth + 1, out);
}

// Writes the same format as xoutline: the root at depth 1, the same escapes, a line end after the
// last line. All paths go into one outline, in the order of the arguments. The raw string literal
// hands the backslashes to Python undoubled.
const char* const C_pythonOutline = R"PY(
import sys, xml.etree.ElementTree as ET
def esc(s):
    return s.replace('\\', '\\\\').replace('\n', '\\n').replace('\r', '\\r').replace('\t', '\\t').replace('|', '\\|')
out = []
def walk(e, d):
    out.append('|'.join([str(d), esc(e.tag)] + [esc(k) + '=' + esc(v) for k, v in e.attrib.items()]))
    for c in e:
        walk(c, d + 1)
for path in sys.argv[1:]:
    walk(ET.parse(path).getroot(), 1)
sys.stdout.write('\n'.join(out) + '\n')
)PY";

std::string xrepeat(const std::string& piece, size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// For example, depth 2 gives "<e><e></e></e>".
std::string xnested(int depth)
{
    return xrepeat("<e>", (size_t) depth) + xrepeat("</e>", (size_t) depth);
}
} // namespace

//==================================================================================================
// Refused documents

TEST(XXMLUtilityReader, MalformedAndHostileDocumentsAreRefusedWithOneLogLine)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason; // part of the log line
    };
    std::string attributes = "<a";
    // The "<=" makes one attribute more than the limit: n0 to n1024, 1025 in all. The names differ
    // because a repeated attribute is dropped, not refused.
    for (int i = 0; i <= XXMLUtility::C_maxAttributeCount; ++i)
        attributes += " n" + std::to_string(i) + "=\"\"";
    attributes += "/>";

    std::string names = "<a>";
    // One attribute on each <b> keeps every element far below the attribute limit. The 8192 names
    // n0 to n8191 together with the tags a and b make 8194 different names.
    for (int i = 0; i < XXMLUtility::C_maxNameCount; ++i)
        names += "<b n" + std::to_string(i) + "=\"\"/>";
    names += "</a>";
    // 130 elements of 1024 attributes: 130 x 1024 x 1023 / 2 pairs.
    std::string full = "<c";
    // Exactly the number of attributes one element may have, so no single element is the reason
    // for the refusal.
    for (int i = 0; i < XXMLUtility::C_maxAttributeCount; ++i)
        full += " n" + std::to_string(i) + "=\"\"";
    // One element gives 523776 pairs, so 128 elements stay below the bound with 67043328 and the
    // 129th passes it with 67567104. The elements share their names, and 130 x 1025 elements and
    // attributes stay below 2000000, so neither of those bounds is met first.
    const std::string crowded = "<a>" + xrepeat(full + "/>", 130) + "</a>";

    // The inputs are built from the reader's constants but the reasons spell the limits out, so a
    // changed constant needs its text changed here too. The UTF-16 row gives its length of 10
    // because a plain literal would end at its first NUL. The flood row has 2000001 elements in
    // about 8 MB, below the size limit, so the count is what refuses it.
    const Case cases[] = {
        { "invalid byte after an open tag", std::string("<a>\xFF", 4), "Start-end tags mismatch" },
        { "open character reference at the end", "<O>&#x", "Start-end tags mismatch" },
        { "unclosed start tag", "<a", "Error parsing start element tag" },
        { "mismatched end tag", "<a></b>", "Start-end tags mismatch" },
        { "unquoted attribute", "<a b=c/>", "Error parsing element attribute" },
        { "unterminated comment", "<a><!-- x</a>", "Error parsing comment" },
        { "unterminated CDATA", "<a><![CDATA[x</a>", "Error parsing CDATA section" },
        { "tag starting with a digit", "<1a/>", "Could not determine tag type" },
        { "no element at all", "<?xml version=\"1.0\"?>", "No document element found" },
        { "blanks only", "   \n", "No document element found" },
        { "two document elements", "<a/><b/>", "more than one document element" },
        { "UTF-16 text", std::string("\xFF\xFE<\0a\0/\0>\0", 10), "Could not determine tag type" },
        { "elements nested one level too deep", xnested(XXMLUtility::C_maxElementDepth + 1), "nested deeper than 256" },
        { "deeply nested elements", xnested(100000), "nested deeper than 256" },
        { "one attribute too many", attributes, "more than 1024 attributes on <a>" },
        { "one name too many", names, "more than 8192 different names" },
        { "many elements with many attributes", crowded, "too many attributes: more than 67108864 pairs" },
        { "flood of empty elements", "<a>" + xrepeat("<b/>", XXMLUtility::C_maxNodeCount) + "</a>",
          "more than 2000000 elements and attributes" },
    };

    XTestLogCapture log;
    int lines = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xparse(c.bytes), nullptr);
        // The capture is not emptied between cases, so the expected count rises by one each time.
        // The next check takes the newest line by the same number, which holds only while nothing
        // else is logged during the test.
        EXPECT_EQ(log.count("XXMLUtility::XparseXML: "), ++lines);
        EXPECT_TRUE(log.lines()[lines - 1].contains(c.reason)) << log.lines()[lines - 1];

        // With an error text the caller writes the line itself.
        juce::String error;
        EXPECT_EQ(xparse(c.bytes, &error), nullptr);
        EXPECT_TRUE(error.contains(c.reason)) << error;
        // The count must stand still here; a line written in spite of the error text would also
        // shift every later case.
        EXPECT_EQ(log.count("XXMLUtility::XparseXML: "), lines);
    }
}

TEST(XXMLUtilityReader, SizeIsCheckedBeforeTheBytesAreRead)
{
    XTestLogCapture log;
    // A null pointer with a length, then a valid pointer without one: both count as no document.
    EXPECT_EQ(XXMLUtility::XparseXML(nullptr, 10, "null"), nullptr);
    EXPECT_EQ(XXMLUtility::XparseXML("<a/>", 0, "empty"), nullptr);
    EXPECT_EQ(log.count("XXMLUtility::XparseXML: No document in "), 2);

    // The blanks alone fill the limit and the tags add 7 bytes, so the document is 33554439 bytes
    // long.
    std::string large = "<a>" + std::string(XXMLUtility::C_maxDocumentSize, ' ') + "</a>";
    EXPECT_EQ(xparse(large), nullptr);
    EXPECT_EQ(log.count("is larger than 33554432 bytes"), 1);

    // A file is refused from its length, before it is loaded.
    XTestAppFolder folder;
    const juce::File file = folder.file("large.xml");
    ASSERT_TRUE(file.replaceWithData(large.data(), large.size()));
    juce::String error;
    EXPECT_EQ(XXMLUtility::XparseXMLFile(file, &error), nullptr);
    EXPECT_TRUE(error.contains("is larger than 33554432 bytes")) << error;
    EXPECT_EQ(XXMLUtility::XparseXMLFile(folder.file("missing.xml"), &error), nullptr);
    // The error text still holds the message of the large file, so this passes only if the reader
    // replaces the text and does not append to it.
    EXPECT_TRUE(error.startsWith("Cannot read ")) << error;
}

//==================================================================================================
// Documents read safely

TEST(XXMLUtilityReader, HostileButWellFormedDocumentsReadSafely)
{
    XTestLogCapture log;

    // A processing instruction inside text: the toolkit's parser looped for ever on it.
    auto pi = xparse("<a><?x?>b</a>");
    ASSERT_NE(pi, nullptr);
    // The instruction leaves no child of its own; the text after it is the only one.
    ASSERT_EQ(pi->getNumChildElements(), 1);
    EXPECT_TRUE(pi->getChildElement(0)->isTextElement());
    EXPECT_EQ(pi->getAllSubText(), "b");

    // Bytes that are not UTF-8 become U+FFFD, in text, attribute values and names.
    auto bad = xparse(std::string("<a b\xC3=\"x\xFFy\xE2\x82\">\xC3</a>"));
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->getAttributeName(0), juce::String(juce::CharPointer_UTF8("b\xef\xbf\xbd")));
    // The cut sequence E2 82 becomes one replacement character, not one for each byte.
    EXPECT_EQ(bad->getAttributeValue(0), juce::String(juce::CharPointer_UTF8("x\xef\xbf\xbdy\xef\xbf\xbd")));
    EXPECT_EQ(bad->getAllSubText(), juce::String(juce::CharPointer_UTF8("\xef\xbf\xbd")));

    // Character references to surrogates or beyond U+10FFFF become U+FFFD; &#0; ends the value.
    auto references = xparse("<a b=\"&#xD800;|&#x110000;|&#x41;&#0;z\"/>");
    ASSERT_NE(references, nullptr);
    // The number of replacement characters follows the bytes UTF-8 coding would take: three for
    // D800, four for 110000. The "z" after &#0; is gone.
    EXPECT_EQ(references->getStringAttribute("b"),
              juce::String(juce::CharPointer_UTF8("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd|\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd|A")));

    // Entities of a DTD are never expanded, neither internal ones (a "billion laughs") nor files.
    auto laughs = xparse("<!DOCTYPE a [<!ENTITY l0 \"ha\"><!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">"
                         "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\"><!ENTITY f SYSTEM \"file:///etc/passwd\">]>"
                         "<a v=\"&l2;\">&l2;&f;</a>");
    ASSERT_NE(laughs, nullptr);
    // Expanded, l2 would be 8 x 8 = 64 times "ha"; the reference stays as its own four characters
    // instead, in the attribute and in the text alike.
    EXPECT_EQ(laughs->getStringAttribute("v"), "&l2;");
    EXPECT_EQ(laughs->getAllSubText(), "&l2;&f;");

    // The deepest nesting allowed reads.
    auto deep = xparse(xnested(XXMLUtility::C_maxElementDepth));
    ASSERT_NE(deep, nullptr);
    // Counting starts at 1 for the root, and each step down adds one, so 256 levels take 255
    // steps.
    int depth = 1;
    for (const juce::XmlElement* e = deep.get(); e->getFirstChildElement() != nullptr; e = e->getFirstChildElement())
        ++depth;
    EXPECT_EQ(depth, XXMLUtility::C_maxElementDepth);

    // Many siblings read in order (linear work: each is put in front, from the last).
    auto wide = xparse("<a>" + xrepeat("<b/>", 200000) + "<c/></a>");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->getNumChildElements(), 200001);
    EXPECT_EQ(wide->getChildElement(200000)->getTagName(), "c");

    // Documents that are read log nothing, even when bytes in them were replaced.
    EXPECT_EQ(log.count("XXMLUtility"), 0);
}

TEST(XXMLUtilityReader, ReadsDocumentsAsTheToolkitReaderGaveThem)
{
    // Byte-order mark, declaration, comments, entities, an attribute given twice (the first
    // counts), line ends kept in attribute values, text around a comment as one text element,
    // blank text left out, CDATA as text.
    const std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<!-- header -->\n"
                             "<ROOT A=\"1\" B=\"&lt;&amp;&gt;&quot;&apos;\" A=\"2\" C='x\r\ny\tz'>\n"
                             "  <ITEM ID=\"7\"/>\n  before<!-- c -->after\r\n  <EMPTY></EMPTY><![CDATA[<raw>]]>\n</ROOT>";
    auto root = xparse(text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "ROOT");
    // Four attributes are written, but the second A does not count.
    ASSERT_EQ(root->getNumAttributes(), 3);
    EXPECT_EQ(root->getStringAttribute("A"), "1");
    EXPECT_EQ(root->getStringAttribute("B"), "<&>\"'");
    // A parser that follows the XML standard turns these line ends and tabs into spaces, so an
    // embedded document with such a value would differ from Python's outline.
    EXPECT_EQ(root->getStringAttribute("C"), "x\r\ny\tz");
    ASSERT_EQ(root->getNumChildElements(), 4);
    EXPECT_EQ(root->getChildElement(0)->getTagName(), "ITEM");
    EXPECT_EQ(root->getChildElement(0)->getIntAttribute("ID"), 7);
    EXPECT_TRUE(root->getChildElement(1)->isTextElement());
    // In text, unlike in attribute values, CR LF becomes a single LF.
    EXPECT_EQ(root->getChildElement(1)->getText(), "\n  beforeafter\n  ");
    EXPECT_EQ(root->getChildElement(2)->getTagName(), "EMPTY");
    // The markup inside CDATA makes no element, and the line end after the section is not joined
    // to its text.
    EXPECT_EQ(root->getChildElement(3)->getText(), "<raw>");
}

TEST(XXMLUtilityReader, EmbeddedDocumentsReadAsPythonReadsThem)
{
    XTestAppFolder folder;
    juce::StringArray names;
    for (const char* name : XDefinitionLibraryManager::C_libraryDocumentName)
        names.add(name);
    names.add("SystemDevice_xml");

    juce::StringArray arguments;
    std::string outlines;
    for (const auto& name : names)
    {
        int size = 0;
        const char* data = XObjectDefinitionLibrary::XgetEmbeddedResource(name.toRawUTF8(), size);
        ASSERT_NE(data, nullptr) << name;
        auto root = XXMLUtility::XparseXML(data, (size_t) size, name);
        ASSERT_NE(root, nullptr) << name;
        // Outlines and file arguments grow in the same order, which is what lets the two joined
        // outlines line up.
        xoutline(*root, 1, outlines);

        const juce::File file = folder.file(name + ".xml");
        // Python gets the very bytes that were parsed above, not a tree written out again.
        ASSERT_TRUE(file.replaceWithData(data, (size_t) size));
        arguments.add(file.getFullPathName());
    }
    juce::String expected;
    // Skipping comes after the loop, so each embedded document has had to parse even where Python
    // cannot run.
    if (!XrunTestPython(C_pythonOutline, arguments, folder.get(), expected))
        GTEST_SKIP() << "python3 is not available";
    const std::string python = expected.toStdString();
    // With both ends given, the search stops at the shorter outline. If one is the start of the
    // other, the position equals its length, and substr then gives an empty string.
    const size_t first = std::mismatch(outlines.begin(), outlines.end(), python.begin(), python.end()).first - outlines.begin();
    EXPECT_TRUE(outlines == python) << "first difference at byte " << first << ": ours \""
                                    << outlines.substr(first, 80) << "\", Python's \"" << python.substr(first, 80) << "\"";
}

TEST(XXMLUtilityReader, SettingsFileThatHungTheStartUpIsRefusedOrRead)
{
    // Settings.xml holding the input that made the toolkit's parser loop: start-up goes on.
    XTestAppFolder folder;
    XTestLogCapture log;
    const juce::File settings = folder.file("Settings.xml");
    for (const std::string bytes : { std::string("<a><?x?>b</a>"), std::string("<a>\xFF", 4), std::string("<O>&#x") })
    {
        ASSERT_TRUE(settings.replaceWithData(bytes.data(), bytes.size()));
        juce::String consoleApp, version;
        DormekOemID oem = 0;
        juce::File file = settings;
        // The first input is well formed, yet its type is invalid as well: being readable does not
        // make it a known document.
        EXPECT_EQ(XXMLUtility::XretrieverDormekXMLType(file, consoleApp, version, oem), DORMEK_XML_INVALID);
        auto root = XXMLUtility::XparseXMLFile(settings);
        if (root != nullptr)
            EXPECT_EQ(root->getTagName(), "a");
    }
    // Two of the three inputs are refused, and each goes through both calls above; together they
    // may write only one such line for each refused input.
    EXPECT_EQ(log.count("XXMLUtility::XparseXML: Cannot parse "), 2);
}
