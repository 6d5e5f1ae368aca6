#include <gtest/gtest.h>
#include "core/XXMLUtility.h"
#include "tests/support/XTestAppFolder.h"

TEST(XXMLUtility, EscapesTheFiveCharactersAmpersandFirst)
{
    EXPECT_EQ(XXMLUtility::XconvertTextForXML("a&b\"c'd<e>f"), "a&amp;b&quot;c&apos;d&lt;e&gt;f");
    EXPECT_EQ(XXMLUtility::XconvertTextForXML("&amp;"), "&amp;amp;");
}

namespace
{
struct HeaderCase
{
    const char* name;
    const char* content; // null: no file; "<dir>": a folder
    int type;
    const char* consoleApp;
    int oem;
};

const HeaderCase C_headerCases[] = {
    { "own header", "<?xml version=\"1.0\"?><DORMEK><DORMEK_HEADER XML_TYPE=\"4\" XML_CONSOLE_APP=\"KaltorConsole\" "
                    "XML_APP_VERSION=\"4.11.1\" XML_OEM_ID=\"9\"/></DORMEK>", 4, "KaltorConsole", 9 },
    { "lower-case tags", "<dormek><dormek_header XML_TYPE=\"3\"/></dormek>", 3, "", 0 },
    { "lower-case type attribute", "<DORMEK><DORMEK_HEADER xml_type=\"3\"/></DORMEK>", 0, "", 0 },
    { "BrvConsole keeps the type", "<DORMEK><DORMEK_HEADER XML_TYPE=\"6\" XML_CONSOLE_APP=\"BrvConsole\"/></DORMEK>", 6,
      "BrvConsole", 0 },
    { "console name in lower case", "<DORMEK><DORMEK_HEADER XML_TYPE=\"4\" XML_CONSOLE_APP=\"kaltorconsole\"/></DORMEK>",
      99, "kaltorconsole", 0 },
    { "other application", "<DORMEK><DORMEK_HEADER XML_TYPE=\"15\" XML_CONSOLE_APP=\"Other\"/></DORMEK>", 99, "Other",
      0 },
    { "empty console name", "<DORMEK><DORMEK_HEADER XML_TYPE=\"12\" XML_CONSOLE_APP=\"\"/></DORMEK>", 12, "", 0 },
    { "brand name wins over number", "<DORMEK><DORMEK_HEADER XML_TYPE=\"1\" XML_OEM=\"Tovira\" XML_OEM_ID=\"3\"/></DORMEK>",
      1, "", 8 },
    { "unknown brand name falls back", "<DORMEK><DORMEK_HEADER XML_TYPE=\"1\" XML_OEM=\"zmo\" XML_OEM_ID=\"3\"/></DORMEK>",
      1, "", 3 },
    { "blank brand name is brand 11", "<DORMEK><DORMEK_HEADER XML_TYPE=\"1\" XML_OEM=\" \"/></DORMEK>", 1, "", 11 },
    { "type with junk", "<DORMEK><DORMEK_HEADER XML_TYPE=\" 13abc\"/></DORMEK>", 13, "", 0 },
    { "foreign root", "<OTHER><DORMEK_HEADER XML_TYPE=\"4\"/></OTHER>", 0, "unchanged", -5 },
    { "no header", "<DORMEK><SYSTEM_SETTINGS/></DORMEK>", 0, "unchanged", -5 },
    { "not XML", "this is not xml", 0, "unchanged", -5 },
    { "empty file", "", 0, "unchanged", -5 },
    { "missing file", nullptr, 0, "unchanged", -5 },
    { "folder", "<dir>", 0, "unchanged", -5 },
};
} // namespace

TEST(XXMLUtility, HeaderReaderTellsEveryKindOfFile)
{
    XTestAppFolder folder;
    for (const auto& c : C_headerCases)
    {
        juce::File file = folder.file("header.xml");
        file.deleteRecursively();
        if (c.content != nullptr && juce::String(c.content) == "<dir>")
            file.createDirectory();
        else if (c.content != nullptr)
            file.replaceWithText(c.content);

        juce::String consoleApp = "unchanged", version;
        DormekOemID oem = -5;
        EXPECT_EQ(XXMLUtility::XretrieverDormekXMLType(file, consoleApp, version, oem), c.type) << c.name;
        EXPECT_EQ(consoleApp, c.consoleApp) << c.name;
        EXPECT_EQ(oem, c.oem) << c.name;
    }
}

TEST(XXMLUtility, WrittenHeaderReadsBackAndAFailedWriteStops)
{
    XTestAppFolder folder;
    XOem::C_CurrentOEM = XOem::C_buildOEM;
    juce::File file = folder.file("doc.xml");
    {
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_SETTINGS));
        ASSERT_TRUE(XXMLUtility::XwriteXMLFooter(&stream));
    }
    EXPECT_EQ(file.loadFileAsString(),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DORMEK>\n  <DORMEK_HEADER XML_TYPE=\"4\" "
              "XML_CONSOLE_APP=\"KaltorConsole\" XML_APP_VERSION=\"4.11.1\" XML_OEM_ID=\"9\"></DORMEK_HEADER></DORMEK>");
    juce::String consoleApp, version;
    DormekOemID oem = 0;
    EXPECT_EQ(XXMLUtility::XretrieverDormekXMLType(file, consoleApp, version, oem), 4);
    EXPECT_EQ(version, "4.11.1");
    EXPECT_EQ(oem, 9);

    // A stream whose device is full fails at the first write that reaches it.
    juce::FileOutputStream full(juce::File("/dev/full"), 0);
    if (full.openedOk())
        EXPECT_FALSE(XXMLUtility::XwriteXMLHeader(&full, DORMEK_XML_SETTINGS));
}
