/*
 * Checks that a protocol description survives being read from XML and written back, and that the
 * run-time data built from it has the right bytes and links. Most tests parse a literal or the
 * fixture with xload, inspect the lists and maps, then compare the written text with an exact
 * string, so attribute order, line breaks and left-out attributes are part of the contract.
 * Message and table links are raw pointers to objects held by the protocol's maps, so tests
 * compare addresses and keep the protocol alive while they use them. Later groups drive parameter
 * defaults, fields, proxies and outgoing entries on their own. The last test repeats the number
 * conversions under a locale with a decimal comma.
 */
#include <gtest/gtest.h>
#include "ids/XDSPGenericParameterID.h"
#include "ids/XGenericProtocolDescription.h"
#include "tests/ids/XGenericTestSupport.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestPaths.h"
#include <cstring>
#include <limits>
#include <sstream>

namespace
{
/** The protocol as its definition writes it: "<DEFINITION", the description, the end tag. */
juce::String xsave(const XTestAppFolder& folder, XGenericProtocolDescription& protocol, bool* ok = nullptr)
{
    // The description itself writes its attributes, the bracket that closes the start tag, and its
    // children. The prefix therefore has to stay without a bracket or a trailing space, or the
    // exact comparisons fail.
    return "<DEFINITION"
           + XwriteToText(folder, [&](juce::FileOutputStream* s) { return protocol.XupdateXML(s); }, ok)
           + "\n</DEFINITION>";
}

// A parse failure is recorded with the offending text but does not leave the helper, because a
// fatal ASSERT cannot be used in a function that returns a value. The parsed element is destroyed
// on return, so the tests also depend on the protocol keeping no pointer into it.
std::unique_ptr<XGenericProtocolDescription> xload(const juce::String& text)
{
    auto element = XparseGeneric(text);
    EXPECT_NE(element, nullptr) << text;
    auto protocol = std::make_unique<XGenericProtocolDescription>();
    protocol->XloadXML(element.get());
    return protocol;
}

juce::String xfixture()
{
    // The text from xsave ends right after the end tag, so a final newline in the file has to be
    // trimmed before the two can be equal.
    return juce::File(DZ_TEST_FIXTURES).getChildFile("generic/protocol.xml").loadFileAsString().trimEnd();
}

// Returns a pointer the map still owns, or null for an unknown ID. It uses find because operator[]
// would insert an empty entry and change the map sizes that tests check.
XGenericMessageDescription* xmessage(XGenericProtocolDescription& protocol, int id)
{
    const auto found = protocol.messageMap.find(id);
    return found != protocol.messageMap.end() ? found->second.get() : nullptr;
}

std::vector<int> xblock(const juce::MemoryBlock& block)
{
    // Bytes become ints so that expected values can be written as plain lists of numbers or
    // characters.
    return XbyteList(block.getData(), block.getSize());
}
} // namespace

//==================================================================================================
// Whole protocol

TEST(XGenericProtocolDescription, FixtureRoundTripsByteForByte)
{
    XTestAppFolder folder;
    const juce::String fixture = xfixture();
    // JUCE returns an empty string for a file it cannot read, so a missing fixture stops here
    // instead of showing up as a confusing parse failure.
    ASSERT_TRUE(fixture.startsWith("<DEFINITION"));
    auto first = xload(fixture);
    bool ok = false;
    const juce::String saved = xsave(folder, *first, &ok);
    EXPECT_TRUE(ok);
    // The first comparison ties the writer to the file on disk. The second load and save then
    // shows that the written text carries everything the reader needs.
    EXPECT_EQ(saved, fixture);
    auto second = xload(saved);
    EXPECT_EQ(xsave(folder, *second), saved);

    // What the fixture holds, as the run-time users see it.
    auto& p = *second;
    EXPECT_EQ(p.remotePort, 5000);
    EXPECT_TRUE(p.tcpKeep);
    EXPECT_TRUE(p.varnSpecialHandle);
    EXPECT_EQ(xblock(p.startBytes), (std::vector<int> { 0x02 }));
    EXPECT_EQ(xblock(p.stopBytes), (std::vector<int> { 0x0D, 0x0A }));
    ASSERT_EQ(p.processMessageList.size(), 2);
    // The ID list has been resolved to message pointers by the time loading ends.
    EXPECT_EQ(p.processMessageList[0], xmessage(p, 2));
    ASSERT_EQ(p.tcpStartMessageList.size(), 2);
    EXPECT_EQ(p.tcpStartMessageList[0]->message, xmessage(p, 1));
    EXPECT_EQ(p.tcpStartMessageList[0]->sendGap, 50);
    // An outgoing entry whose message is not in the protocol stays in its list with a null
    // message, so code that walks the list has to check for null.
    EXPECT_EQ(p.tcpStartMessageList[1]->message, nullptr);
    EXPECT_EQ(p.tcpPeriodicMessageList[0]->message, xmessage(p, 4));
    EXPECT_EQ(p.keyParamList[1]->name, "Name & \"label\"");
    auto* reply = xmessage(p, 2);
    ASSERT_NE(reply, nullptr);
    // The field holds the table's address, not a copy, so it is valid only while the protocol's
    // stringTableMap keeps that table.
    EXPECT_EQ(reply->fieldList[2]->stringTable, p.stringTableMap.at(2).get());
    EXPECT_EQ(reply->fieldList[2]->termByte, 0x0D);
    EXPECT_FALSE(reply->fieldList[2]->fixedWidth);
    auto* proxy = reply->processingProxyList[0];
    EXPECT_EQ(proxy->ID, 4);
    EXPECT_EQ(proxy->keyFields, juce::Array<int>({ 1, -1 }));
    EXPECT_EQ(proxy->valueBitMask, 0x0F);
    // The text has five characters but six bytes, since the second character takes two bytes in
    // UTF-8. Hardcoded text is held as UTF-8 bytes.
    EXPECT_EQ(xblock(proxy->valueList[0]), xblock(juce::MemoryBlock("B\xc3\xbchne", 6)));
    auto* set = xmessage(p, 3);
    ASSERT_EQ(set->proxyFieldList.size(), 1);
    // The proxy list refers to the same field object that fieldList holds; it is a second view and
    // not a separate field.
    EXPECT_EQ(set->proxyFieldList[0], set->fieldList[2]);
    // The largest unsigned 64-bit value would not survive a conversion through a signed 64-bit
    // integer. memcpy reads the bytes without assuming that the block is aligned for a uint64_t.
    uint64_t big = 0;
    std::memcpy(&big, set->fieldList[5]->definedValue.getData(), 8);
    EXPECT_EQ(big, 18446744073709551615ULL);
    EXPECT_EQ(xmessage(p, 4)->fieldList[0]->ID, 255);
}

TEST(XGenericProtocolDescription, ChildrenInAnyOrderAndCaseReadTheSame)
{
    XTestAppFolder folder;
    // Message 3 comes before the string table it refers to, tag names are in mixed case, the ID
    // list is separated by a space, a tab and a line break, and the start messages are spread over
    // two elements.
    auto messy = xload("<DEFINITION REMOTE_PORT=\"7\" TRANSPORT=\"0\" FRAME_TYPE=\"4\" PROCESS_MESSAGE_ID_LIST=\" 3\t3\r\n9 \">"
                       "<msg ID=\"3\" NAME=\"m\" IN_OUT=\"1\"><field ID=\"0\" FIELD_D_TYPE=\"30\" STRING_LOOKUP_TABLE=\"9\"/></msg>"
                       "<MSG ID=\"7\" NAME=\"n\"/>"
                       "<string_to_int_table TABLE_ID=\"9\"><ENTRY DSP_STR=\"x\" DSP_INT=\"1\"/></string_to_int_table>"
                       "<Tcp_Start_Message><MSG MESSAGE_ID=\"7\"/><OUT_MESSAGE MESSAGE_ID=\"99\"/></Tcp_Start_Message>"
                       "<TCP_START_MESSAGE><OUT_MESSAGE MESSAGE_ID=\"3\"/></TCP_START_MESSAGE>"
                       "<key_param_id ID=\"0\" PARAM_ID_D_TYPE=\"4\"/></DEFINITION>");
    // The list names 3 twice and then 9. The repeated ID is kept, so message 3 appears twice,
    // while 9 belongs to a table and to no message and is dropped.
    ASSERT_EQ(messy->processMessageList.size(), 2);
    EXPECT_EQ(messy->processMessageList[0], xmessage(*messy, 3));
    EXPECT_EQ(messy->processMessageList[1], xmessage(*messy, 3));
    // Table 9 stands after the message in the text, so the link cannot be made from just the
    // elements that come before the field.
    EXPECT_EQ(xmessage(*messy, 3)->fieldList[0]->stringTable, messy->stringTableMap.at(9).get());
    // Both start elements add to one list: 7 and 99 from the first, then 3 from the second. A MSG
    // child counts as an entry just like OUT_MESSAGE, and the unknown ID 99 keeps its place with a
    // null message, unlike an unknown ID in the process list.
    ASSERT_EQ(messy->tcpStartMessageList.size(), 3);
    EXPECT_EQ(messy->tcpStartMessageList[0]->message, xmessage(*messy, 7));
    EXPECT_EQ(messy->tcpStartMessageList[1]->message, nullptr);
    EXPECT_EQ(messy->tcpStartMessageList[1]->messageID, 99);
    EXPECT_EQ(messy->tcpStartMessageList[2]->message, xmessage(*messy, 3));
    EXPECT_EQ(messy->keyParamList.size(), 1);

    // Saved once, the text is a fixed point of loading and saving.
    const juce::String saved = xsave(folder, *messy);
    // The first save has already put tags and order into the standard form, so it is the saved
    // text, not the input, that must repeat. The temporary protocol lives until the end of the
    // whole expression, which keeps the reference passed to xsave valid.
    EXPECT_EQ(xsave(folder, *xload(saved)), saved);
}

TEST(XGenericProtocolDescription, EmptyElementAndNewDescriptionDiffer)
{
    // These values come from the constructor and apply to a description that has never been
    // loaded.
    XGenericProtocolDescription fresh;
    EXPECT_TRUE(fresh.tcpKeep);
    EXPECT_EQ(fresh.frameType, 4);
    EXPECT_EQ(fresh.lengthStart, -1);

    // Loading overwrites the constructor's values even when an attribute is absent: the keep flag
    // goes from true to false, the frame type from 4 to 0 and lengthStart from -1 to 0. Code that
    // wants the constructor's values must not load an empty element to get them.
    auto empty = xload("<DEFINITION/>");
    EXPECT_EQ(empty->transport, DORMEK_CONTROL_TRANSPORT_TCP);
    EXPECT_EQ(empty->remotePort, 0);
    EXPECT_EQ(empty->localUDPPort, 0);
    EXPECT_EQ(empty->udpServerPort, 0);
    EXPECT_FALSE(empty->tcpKeep);
    EXPECT_FALSE(empty->needUDPServer);
    EXPECT_EQ(empty->frameType, 0);
    EXPECT_TRUE(empty->startBytes.isEmpty());
    EXPECT_TRUE(empty->stopBytes.isEmpty());
    EXPECT_FALSE(empty->varnSpecialHandle);
    EXPECT_EQ(empty->lengthStart, 0);
    EXPECT_TRUE(empty->messageMap.empty());
    EXPECT_TRUE(empty->keyParamList.isEmpty());

    // Flags are compared with the exact text TRUE, so the lower-case form reads as false.
    auto lower = xload("<DEFINITION TCP_KEEP=\"true\" FIXED_LENGTH=\"8\" LENGTH_SIZE=\"2\" LENGTH_START=\"3\"/>");
    EXPECT_FALSE(lower->tcpKeep);
    EXPECT_EQ(lower->fixedLength, 8);
    EXPECT_EQ(lower->lengthSize, 2);
    EXPECT_EQ(lower->lengthStart, 3);
    XTestAppFolder folder;
    // The three length values are read into memory, but with the frame type absent, and so 0, none
    // of them is written. The one word searched for occurs in all three attribute names.
    EXPECT_FALSE(xsave(folder, *lower).contains("LENGTH"));
}

TEST(XGenericProtocolDescription, StartAndStopBytes)
{
    // Tokens are split at single spaces and read as hexadecimal. A token that is no number gives
    // 0, and so does the empty token between two spaces, so "0d  0a" becomes three bytes. The
    // length limit counts characters of text, not resulting bytes: the last two rows both name ten
    // bytes, and one extra leading zero makes the second too long.
    const struct
    {
        const char* start;
        std::vector<int> bytes;
    } cases[] = { { "02", { 0x02 } },       { "0d 0a", { 0x0D, 0x0A } }, { "0x0d", { 0x0D } },
                  { "zz 01", { 0, 1 } },    { "0d  0a", { 0x0D, 0, 0x0A } }, { "", {} },
                  { "001 02 03 04 05 06 07 08 09 0a", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } }, // 30 bytes of text
                  { "0001 02 03 04 05 06 07 08 09 0a", {} } }; // 31 bytes: not read
    for (auto& c : cases)
    {
        auto p = xload(juce::String("<DEFINITION FRAME_TYPE=\"1\" START_BYTES=\"") + c.start + "\"><MSG ID=\"1\"/></DEFINITION>");
        EXPECT_EQ(xblock(p->startBytes), c.bytes) << c.start;
        // The message child shows that loading carries on after unreadable or overlong start text.
        // Only the bytes are affected, in contrast to a value above FF.
        EXPECT_EQ(p->messageMap.size(), 1u) << c.start;
    }
}

TEST(XGenericProtocolDescription, AByteAboveFFEndsTheReading)
{
    // The second start token, 1ff, is 511 and does not fit in a byte. What the reader takes before
    // the start bytes keeps its value, and what it takes afterwards is not read, so this test also
    // fixes the reading order: ports, transport, server flag and frame type first, then start
    // bytes, stop bytes, lengths and children.
    auto p = xload("<DEFINITION REMOTE_PORT=\"9\" TRANSPORT=\"1\" NEED_UDP_SERVER=\"TRUE\" FRAME_TYPE=\"1\""
                   " START_BYTES=\"02 1ff\" STOP_BYTES=\"0a\" FIXED_LENGTH=\"8\" PROCESS_MESSAGE_ID_LIST=\"1\">"
                   "<KEY_PARAM_ID ID=\"0\" PARAM_ID_D_TYPE=\"2\"/><VALUE_TABLE TABLE_ID=\"1\"/><MSG ID=\"1\"/>"
                   "<TCP_START_MESSAGE><OUT_MESSAGE MESSAGE_ID=\"1\"/></TCP_START_MESSAGE></DEFINITION>");
    EXPECT_EQ(p->remotePort, 9);
    EXPECT_EQ(p->transport, DORMEK_CONTROL_TRANSPORT_UDP);
    EXPECT_TRUE(p->needUDPServer);
    EXPECT_EQ(p->frameType, 1);
    // The valid 02 in front of the bad token is not kept either, so a partly read start sequence
    // never remains.
    EXPECT_TRUE(p->startBytes.isEmpty());
    EXPECT_TRUE(p->stopBytes.isEmpty());
    EXPECT_EQ(p->fixedLength, 0);
    EXPECT_TRUE(p->keyParamList.isEmpty());
    EXPECT_TRUE(p->valueTableMap.empty());
    EXPECT_TRUE(p->messageMap.empty());
    EXPECT_TRUE(p->processMessageList.isEmpty());
    EXPECT_TRUE(p->tcpStartMessageList.isEmpty());

    // Here the start bytes were complete before the stop value 100, which is 256, ended the
    // reading. They stay, and the children are still skipped.
    auto stop = xload("<DEFINITION START_BYTES=\"02\" STOP_BYTES=\"100\"><MSG ID=\"1\"/></DEFINITION>");
    EXPECT_EQ(xblock(stop->startBytes), (std::vector<int> { 2 }));
    EXPECT_TRUE(stop->messageMap.empty());
}

TEST(XGenericProtocolDescription, DuplicateTablesAndMessagesAreRefusedWithTheirLogLines)
{
    // The capture has to exist before the load, because the lines are logged while the elements
    // are being read.
    XTestLogCapture log;
    auto p = xload("<DEFINITION>"
                   "<VALUE_TABLE TABLE_ID=\"5\"><ENTRY DSP=\"1\" UI=\"1\" DS=\"first\"/></VALUE_TABLE>"
                   "<VALUE_TABLE TABLE_ID=\"5\"><ENTRY DSP=\"1\" UI=\"1\" DS=\"second\"/></VALUE_TABLE>"
                   "<VALUE_TABLE/>"
                   "<STRING_TO_INT_TABLE TABLE_ID=\"2\"/><STRING_TO_INT_TABLE TABLE_ID=\"2\"/>"
                   "<STRING_TO_INT_TABLE TABLE_ID=\"-4\"/>"
                   "<MSG ID=\"6\" NAME=\"kept\"/><MSG ID=\"6\" NAME=\"second\"/><MSG NAME=\"no id\"/><MSG ID=\"-2\"/>"
                   "</DEFINITION>");
    const juce::StringArray lines = log.lines();
    // Only the end of a line is compared, so text that the logger puts in front of the message
    // does not matter.
    auto has = [&](const juce::String& text)
    {
        for (auto& line : lines)
            if (line.endsWith(text))
                return true;
        return false;
    };
    EXPECT_TRUE(has("XGenericProtocolDescription->XloadXML: Duplicate value lookup table ID :5"));
    // A value table without TABLE_ID reads as -1. Negative table IDs are refused with the same
    // wording as real duplicates, even when no table with that ID exists.
    EXPECT_TRUE(has("XGenericProtocolDescription->XloadXML: Duplicate value lookup table ID :-1"));
    EXPECT_TRUE(has("XGenericProtocolDescription->XloadXML: Duplicate string lookup table ID :2"));
    EXPECT_TRUE(has("XGenericProtocolDescription->XloadXML: Duplicate string lookup table ID :-4"));
    EXPECT_TRUE(has("XGenericProtocolDescription->XloadXML: Duplicate message ID :6"));
    // A message without an ID reads as 0, which is refused as well, as is the negative ID.
    EXPECT_TRUE(has("XGenericProtocolDescription->XloadXML: Duplicate message ID :0"));
    EXPECT_TRUE(has("XGenericProtocolDescription->XloadXML: Duplicate message ID :-2"));
    // Seven refused elements give seven lines: two value tables, two string tables and three
    // messages. A further line for an accepted element would make this count fail.
    EXPECT_EQ(log.count("XGenericProtocolDescription->XloadXML"), 7);
    juce::String text;
    // The element met first wins, and a later one with the same ID neither replaces it nor adds
    // entries to it.
    EXPECT_TRUE(p->valueTableMap.at(5)->XlookupRawToText(1, text));
    EXPECT_EQ(text, "first");
    EXPECT_EQ(p->stringTableMap.size(), 1u);
    EXPECT_EQ(xmessage(*p, 6)->name, "kept");
    EXPECT_EQ(p->messageMap.size(), 1u);
}

TEST(XGenericProtocolDescription, WritingFollowsTransportAndFrameType)
{
    XTestAppFolder folder;
    // The keep flag and a start byte are set on purpose although this combination does not write
    // them: the flag is left out for UDP, and frame type 2 writes the stop bytes without the start
    // bytes. The UDP ports and the server flag appear because of the transport.
    XGenericProtocolDescription udp;
    udp.transport = DORMEK_CONTROL_TRANSPORT_UDP;
    udp.remotePort = 1;
    udp.localUDPPort = 2;
    udp.udpServerPort = 3;
    udp.needUDPServer = true;
    udp.tcpKeep = true;
    udp.frameType = 2;
    const unsigned char stop[] = { 0x0D, 0x0A };
    udp.stopBytes.append(stop, 2);
    udp.startBytes.append(stop, 1);
    EXPECT_EQ(xsave(folder, udp), "<DEFINITION REMOTE_PORT=\"1\" TRANSPORT=\"1\" LOCAL_UDP_PORT=\"2\" UDP_SERVER_PORT=\"3\""
                                  " NEED_UDP_SERVER=\"TRUE\" FRAME_TYPE=\"2\" STOP_BYTES=\"0d 0a\">\n</DEFINITION>");

    // The opposite case: with the transport left at its TCP default, the local UDP port is not
    // written, and frame type 4 leaves out the start bytes.
    XGenericProtocolDescription tcp;
    tcp.localUDPPort = 2;
    tcp.tcpKeep = false;
    tcp.startBytes.append(stop, 2);
    auto* in = new XGenericMessageDescription();
    in->ID = 8;
    in->inOut = 1;
    // The map takes ownership here. The raw pointer stays usable for the later change of inOut
    // because tcp outlives it.
    tcp.messageMap.emplace(8, std::unique_ptr<XGenericMessageDescription>(in));
    auto* out = new XGenericMessageDescription();
    out->ID = 3;
    tcp.messageMap.emplace(3, std::unique_ptr<XGenericMessageDescription>(out));
    tcp.processMessageList.add(out); // the written list comes from IN_OUT, not from this list
    // Message 8 was inserted before message 3, yet 3 is written first, because the map is walked
    // in order of rising ID.
    EXPECT_EQ(xsave(folder, tcp), "<DEFINITION REMOTE_PORT=\"0\" TRANSPORT=\"0\" FRAME_TYPE=\"4\" PROCESS_MESSAGE_ID_LIST=\"8\">"
                                  "\n<MSG ID=\"3\" NAME=\"\" DESC=\"\" IN_OUT=\"0\">\n</MSG>"
                                  "\n<MSG ID=\"8\" NAME=\"\" DESC=\"\" IN_OUT=\"1\">\n</MSG>\n</DEFINITION>");
    // With no message left whose IN_OUT is 1, the ID list is left out altogether and not written
    // as an empty attribute.
    in->inOut = 2;
    EXPECT_FALSE(xsave(folder, tcp).contains("PROCESS_MESSAGE_ID_LIST"));
}

TEST(XGenericProtocolDescription, WriterStopsAtItsFirstFailedWrite)
{
    XTestAppFolder folder;
    // The text brings together start messages, key and device parameters, both kinds of table, a
    // proxy field with its entry and a processing proxy, so that failures can be placed inside
    // many nested writers. A new kind of child needs adding here to be covered.
    auto p = xload("<DEFINITION REMOTE_PORT=\"1\" FRAME_TYPE=\"1\" START_BYTES=\"02\" STOP_BYTES=\"03\">"
                   "<TCP_START_MESSAGE><OUT_MESSAGE MESSAGE_ID=\"1\"/></TCP_START_MESSAGE>"
                   "<KEY_PARAM_ID ID=\"0\" PARAM_ID_D_TYPE=\"2\"/><DEVICE_PARAM_ID ID=\"0\" PARAM_ID_D_TYPE=\"2\"/>"
                   "<VALUE_TABLE TABLE_ID=\"1\"><ENTRY DSP=\"1\" UI=\"1\"/></VALUE_TABLE>"
                   "<STRING_TO_INT_TABLE TABLE_ID=\"1\"><ENTRY DSP_STR=\"a\" DSP_INT=\"1\"/></STRING_TO_INT_TABLE>"
                   "<MSG ID=\"1\" IN_OUT=\"1\"><FIELD IS_PROXY=\"TRUE\" FIELD_D_TYPE=\"10\"><FIELD_PROXY>"
                   "<HARDCODE_PARAM_ID PARAM_KEY_NUM=\"0\" FIELD_D_TYPE=\"0\" HARDCODED_VALUE=\"01\"/></FIELD_PROXY></FIELD>"
                   "<PROCESS_PROXY><HARDCODE_PARAM_ID PARAM_KEY_NUM=\"0\" FIELD_D_TYPE=\"0\" HARDCODED_VALUE=\"01\"/>"
                   "</PROCESS_PROXY></MSG></DEFINITION>");
    // If loading had stopped early there would be few writes left to fail, and the check below
    // would prove little.
    ASSERT_EQ(p->messageMap.size(), 1u);
    // The writer is passed as a callable, so the helper can run it against streams of its own. The
    // result -1 is the pass value.
    EXPECT_EQ(XfirstBudgetThatDoesNotStop(folder, [&](juce::FileOutputStream* s) { return p->XupdateXML(s); }), -1);
}

TEST(XGenericProtocolDescription, CleanupEmptiesListsAndKeepsSettings)
{
    // The process and outgoing lists point at messages held by messageMap, so they have to be
    // emptied together with it or they would be left with dangling pointers. Ports and frame bytes
    // are not touched by the cleanup.
    auto p = xload(xfixture());
    p->xcleanup();
    EXPECT_TRUE(p->messageMap.empty());
    EXPECT_TRUE(p->valueTableMap.empty());
    EXPECT_TRUE(p->stringTableMap.empty());
    EXPECT_TRUE(p->processMessageList.isEmpty());
    EXPECT_TRUE(p->tcpStartMessageList.isEmpty());
    EXPECT_TRUE(p->tcpPeriodicMessageList.isEmpty());
    EXPECT_TRUE(p->keyParamList.isEmpty());
    EXPECT_TRUE(p->deviceParamList.isEmpty());
    EXPECT_EQ(p->remotePort, 5000);
    EXPECT_EQ(p->startBytes.getSize(), 1u);
}

//==================================================================================================
// Parameter-ID descriptions and the identities they fill

TEST(XGenericProtocolDescription, ParameterIDDescriptionsAreReadAndWrittenWhole)
{
    XTestAppFolder folder;
    // The first key has no ID and is dropped, so the second becomes index 0. Its missing type
    // reads as 0.
    auto p = xload("<DEFINITION><KEY_PARAM_ID PARAM_ID_D_TYPE=\"2\" NAME=\"no id\"/>"
                   "<KEY_PARAM_ID ID=\"3\" NAME=\"A &amp; B\"/><DEVICE_PARAM_ID ID=\"0\" PARAM_ID_D_TYPE=\"12\" DEFAULT=\"x\"/>"
                   "</DEFINITION>");
    ASSERT_EQ(p->keyParamList.size(), 1);
    EXPECT_EQ(p->keyParamList[0]->ID, 3);
    EXPECT_EQ(p->keyParamList[0]->dataType, 0);
    // The description does not know its element name, so the caller passes it. Missing attributes
    // are written out too: the absent type as 0 and the absent default as an empty string.
    juce::String tag("KEY_PARAM_ID");
    EXPECT_EQ(XwriteToText(folder, [&](juce::FileOutputStream* s) { return p->keyParamList[0]->XupdateXML(s, tag); }),
              "\n<KEY_PARAM_ID ID=\"3\" PARAM_ID_D_TYPE=\"0\" NAME=\"A &amp; B\" DEFAULT=\"\"></KEY_PARAM_ID>");
    EXPECT_EQ(p->deviceParamList.size(), 1);
}

TEST(XGenericProtocolDescription, DefaultsBecomeTypedAttributes)
{
    // Integers are cut to the width of their type: 300 minus 256 leaves 44, and 70000 is 0x11170,
    // whose low two bytes are 70 and 11. The value below the 64-bit minimum stays at that minimum
    // instead of wrapping. Parsing skips leading blanks and stops at the first character that is
    // no digit. Type 1 keeps the low byte of 1ff, where start bytes would end the reading. For
    // type 11 just the text 1 gives one; TRUE does not.
    const struct
    {
        int type;
        const char* text;
        unsigned int attrType;
        std::vector<int> bytes;
    } cases[] = {
        { 1, "0d 0a", 1, { 0x0D, 0x0A } },
        { 1, "", 1, { 0 } },
        { 1, "1ff", 1, { 0xFF } },
        { 1, " \t ", 1, { 0 } }, // no token: one zero byte, as an empty default
        { 2, "300", 2, { 44 } },
        { 3, "70000", 3, { 0x70, 0x11 } },
        { 4, "-1", 4, { 0xFF, 0xFF, 0xFF, 0xFF } },
        { 5, "18446744073709551615", 5, { 255, 255, 255, 255, 255, 255, 255, 255 } },
        { 6, "-2", 6, { 0xFE } },
        { 7, "-2", 7, { 0xFE, 0xFF } },
        { 8, "  42xyz", 8, { 42, 0, 0, 0 } },
        { 9, "-9223372036854775809", 9, { 0, 0, 0, 0, 0, 0, 0, 0x80 } },
        { 11, "1", 11, { 1 } },
        { 11, "2", 11, { 0 } },
        { 11, "TRUE", 11, { 0 } },
        { 11, "", 11, { 0 } },
        { 12, "abc", 12, { 'a', 'b', 'c' } },
    };
    for (auto& c : cases)
    {
        XGenericParameterIDDescription d;
        d.dataType = c.type;
        d.defaultValue = c.text;
        // A new list for each case keeps the appended attribute at index 0.
        XGenericAttributeList list;
        EXPECT_TRUE(d.xappendDefaultAttribute(list));
        ASSERT_EQ(list.count, 1);
        EXPECT_EQ(list.typeList[0], c.attrType);
        EXPECT_EQ(XbyteList(list.positionList[0], list.lengthList[0]), c.bytes) << c.type << " " << c.text;
        // Slots are padded to a multiple of four bytes while the length keeps the real size, so
        // the three bytes of "abc" have length 3 in a larger slot. Code that walks the list must
        // not take one for the other.
        EXPECT_EQ(list.slotSizeList[0] % 4, 0u);
    }

    // Type 13 is stored as a four-byte float, so the result must equal 0.1f exactly; the first
    // four bytes of a double would give another number.
    XGenericParameterIDDescription floating;
    floating.dataType = 13;
    floating.defaultValue = "0.1";
    XGenericAttributeList list;
    floating.xappendDefaultAttribute(list);
    float value = 0;
    std::memcpy(&value, list.positionList[0], 4);
    EXPECT_EQ(value, 0.1f);
    // Types without a default attribute return false and leave the list as it was, which the
    // unchanged count of 1 confirms.
    floating.dataType = 0;
    EXPECT_FALSE(floating.xappendDefaultAttribute(list));
    floating.dataType = 14;
    EXPECT_FALSE(floating.xappendDefaultAttribute(list));
    EXPECT_EQ(list.count, 1);
}

TEST(XGenericProtocolDescription, IdentitiesGetTheDeclaredKeyAndDeviceAttributes)
{
    // Key 1 has type 0 and yields no attribute, so key 2 lands at index 1. An attribute's index is
    // therefore not the declared key ID once such a key comes before it.
    auto p = xload("<DEFINITION><KEY_PARAM_ID ID=\"0\" PARAM_ID_D_TYPE=\"4\" DEFAULT=\"7\"/>"
                   "<KEY_PARAM_ID ID=\"1\" PARAM_ID_D_TYPE=\"0\"/><KEY_PARAM_ID ID=\"2\" PARAM_ID_D_TYPE=\"8\" DEFAULT=\"-3\"/>"
                   "<DEVICE_PARAM_ID ID=\"0\" PARAM_ID_D_TYPE=\"12\" DEFAULT=\"pw\"/></DEFINITION>");
    XDSPGenericParameterID id;
    // The identity starts with attributes that must be gone afterwards: initializing replaces both
    // lists and does not append to them.
    id.XaddKeyAttr(juce::String("stale"));
    id.XaddDeviceAttr(1.0);
    p->XinitializeParameterIDData(&id);
    ASSERT_EQ(id.keyAttr.count, 2);
    EXPECT_EQ(id.keyAttr.typeList[0], 4u);
    EXPECT_EQ(id.keyAttr.XgetValueText(0), "7");
    EXPECT_EQ(id.keyAttr.typeList[1], 8u);
    EXPECT_EQ(id.keyAttr.XgetValueText(1), "-3");
    ASSERT_EQ(id.deviceAttr.count, 1);
    EXPECT_EQ(id.deviceAttr.XgetValueText(0), "pw");

    XDeviceGenericParameterID key;
    p->XinitializeDeviceParameterIDData(&key);
    EXPECT_EQ(key.deviceAttr.count, 1);
    // Both calls must accept a null identity and simply return.
    p->XinitializeParameterIDData(nullptr);
    p->XinitializeDeviceParameterIDData(nullptr);

    // The identity filled above is used again, so the count of 0 shows that a protocol without
    // keys also clears the old ones.
    auto none = xload("<DEFINITION><DEVICE_PARAM_ID ID=\"0\" PARAM_ID_D_TYPE=\"2\" DEFAULT=\"5\"/></DEFINITION>");
    none->XinitializeParameterIDData(&id);
    EXPECT_EQ(id.keyAttr.count, 0);
    EXPECT_EQ(id.deviceAttr.XgetValueText(0), "5");
}

//==================================================================================================
// Messages and fields

TEST(XGenericProtocolDescription, FieldAttributesReadAndWriteByTheirRules)
{
    XTestAppFolder folder;
    // The ID and PARAM_NUM are cut to one byte, so -1 becomes 255 and 300 becomes 44. PARAM_NUM is
    // written only together with IS_KEY, which needs the exact text TRUE, and the CS attributes
    // appear with type 100 but not with type 16. A terminator is written for type 30 without a
    // positive width, as 00 if none was given; it is dropped for type 10 and for type 35 with
    // width 4. A given width is written even when it is 0 or negative. Type 1000 is the type of a
    // field that names none, and it drops DEFINED_V.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        { "<FIELD/>", "\n<FIELD ID=\"0\" FIELD_D_TYPE=\"1000\"></FIELD>" },
        { "<FIELD ID=\"-1\" WIDTH=\"0\" FIELD_D_TYPE=\"10\"/>", "\n<FIELD ID=\"255\" WIDTH=\"0\" FIELD_D_TYPE=\"10\"></FIELD>" },
        { "<FIELD FIELD_D_TYPE=\"30\" TERM_BYTE=\"0x0D\" READ_TERM=\"TRUE\"/>",
          "\n<FIELD ID=\"0\" READ_TERM=\"TRUE\" TERM_BYTE=\"0d\" FIELD_D_TYPE=\"30\"></FIELD>" },
        { "<FIELD FIELD_D_TYPE=\"35\" WIDTH=\"4\" TERM_BYTE=\"0d\" WRITE_TERM=\"TRUE\"/>",
          "\n<FIELD ID=\"0\" WIDTH=\"4\" FIELD_D_TYPE=\"35\"></FIELD>" },
        { "<FIELD FIELD_D_TYPE=\"10\" TERM_BYTE=\"0d\"/>", "\n<FIELD ID=\"0\" FIELD_D_TYPE=\"10\"></FIELD>" },
        { "<FIELD PARAM_NUM=\"2\" IS_VALUE=\"TRUE\" FIELD_D_TYPE=\"16\"/>",
          "\n<FIELD ID=\"0\" IS_VALUE=\"TRUE\" FIELD_D_TYPE=\"16\"></FIELD>" },
        { "<FIELD IS_KEY=\"true\" PARAM_NUM=\"2\" FIELD_D_TYPE=\"16\" CS_TYPE=\"2\"/>",
          "\n<FIELD ID=\"0\" FIELD_D_TYPE=\"16\"></FIELD>" },
        { "<FIELD IS_KEY=\"TRUE\" PARAM_NUM=\"300\" FIELD_D_TYPE=\"100\" CS_TYPE=\"2\" CS_REQ=\"TRUE\" WIDTH=\"2\"/>",
          "\n<FIELD ID=\"0\" IS_KEY=\"TRUE\" PARAM_NUM=\"44\" WIDTH=\"2\" FIELD_D_TYPE=\"100\" CS_REQ=\"TRUE\" CS_TYPE=\"2\"></FIELD>" },
        { "<FIELD FIELD_D_TYPE=\"1000\" DEFINED_V=\"5\"/>", "\n<FIELD ID=\"0\" FIELD_D_TYPE=\"1000\"></FIELD>" },
        { "<FIELD FIELD_D_TYPE=\"30\" WIDTH=\"-5\" STR_FORMAT=\"&lt;%d&gt;\" VALUE_NUM_DEC=\"-1\" STRING_LOOKUP_TABLE=\"0\"/>",
          "\n<FIELD ID=\"0\" WIDTH=\"-5\" TERM_BYTE=\"00\" STR_FORMAT=\"&lt;%d&gt;\" FIELD_D_TYPE=\"30\" VALUE_NUM_DEC=\"-1\""
          " STRING_LOOKUP_TABLE=\"0\"></FIELD>" },
    };
    for (auto& c : cases)
    {
        auto element = XparseGeneric(c.in);
        XGenericMessageDescription message;
        // The message owns the field it creates, so the message must be declared first and outlive
        // the pointer.
        auto* field = message.xcreateField();
        field->XloadXML(*element);
        EXPECT_EQ(XwriteToText(folder, [&](juce::FileOutputStream* s) { return field->XupdateXML(s); }), c.out) << c.in;
    }
}

TEST(XGenericProtocolDescription, DefinedValuesFromText)
{
    // The type sets both the parser and the size: one byte for 10 and 33, two for 11, four for 16
    // and 35, eight for 13 and 17. Values wrap to that size, so 257 becomes 1, and 258, which is
    // 0x0102, is stored as 2, 1. The boolean words of types 20 to 22 become four-byte integers.
    // Types 100 and 1000 take no defined value.
    const struct
    {
        int type;
        const char* text;
        std::vector<int> bytes; // machine order on a little-endian machine
    } cases[] = {
        { 0, "01 0a ff", { 1, 10, 255 } },
        { 0, "", {} },
        { 10, "257", { 1 } },
        { 33, "26", { 26 } },
        { 11, "258", { 2, 1 } },
        { 16, "-2", { 0xFE, 0xFF, 0xFF, 0xFF } },
        { 35, "7", { 7, 0, 0, 0 } },
        { 13, "18446744073709551615", { 255, 255, 255, 255, 255, 255, 255, 255 } },
        { 17, "-1", { 255, 255, 255, 255, 255, 255, 255, 255 } },
        { 20, "True", { 1, 0, 0, 0 } },
        { 21, "no", { 0, 0, 0, 0 } },
        { 22, "on", { 1, 0, 0, 0 } },
        { 31, "abc", { 'a', 'b', 'c' } },
        { 100, "5", {} },
        { 1000, "5", {} },
    };
    for (auto& c : cases)
    {
        XGenericFieldDescription field;
        // The type has to be set before XsetupDataValue, since the call chooses the conversion by
        // it.
        field.dataType = c.type;
        juce::String text(c.text);
        field.XsetupDataValue(text);
        EXPECT_EQ(xblock(field.definedValue), c.bytes) << c.type << " " << c.text;
        // The flag and the kept text follow the bytes: when a conversion yields none, the flag is
        // false and definedV is empty, even if text was given.
        EXPECT_EQ(field.hasDefinedValue, !c.bytes.empty());
        EXPECT_EQ(field.definedV, c.bytes.empty() ? juce::String() : text);
    }
    // -125 has an exact binary form, so the comparison needs no tolerance.
    XGenericFieldDescription real;
    real.dataType = 18;
    juce::String text("-12.5e1");
    real.XsetupDataValue(text);
    double d = 0;
    std::memcpy(&d, real.definedValue.getData(), 8);
    EXPECT_EQ(d, -125.0);
}

TEST(XGenericProtocolDescription, DefinedValuesBeyondTheRangeOfDoubleReadAsInfinityOrZero)
{
    // Exponents that overflowed the toolkit's integer while it read them.
    auto protocol = xload(R"(<DEFINITION FRAME_TYPE="2" STOP_BYTES="0d" PROCESS_MESSAGE_ID_LIST="1">)"
                          R"(<MSG ID="1" NAME="R" IN_OUT="1">)"
                          R"(<FIELD ID="0" WIDTH="-1" FIELD_D_TYPE="34" DEFINED_V="1e9999999999"></FIELD>)"
                          R"(<FIELD ID="1" WIDTH="8" FIELD_D_TYPE="18" DEFINED_V="-1e2147483648"></FIELD>)"
                          R"(<FIELD ID="2" WIDTH="4" FIELD_D_TYPE="19" DEFINED_V="1e-2147483649"></FIELD>)"
                          R"(</MSG></DEFINITION>)");
    auto* message = xmessage(*protocol, 1);
    ASSERT_NE(message, nullptr);
    ASSERT_EQ(message->fieldList.size(), 3);
    double text = 0, real = 0;
    // The start value of -1 makes sure that the 0 expected below really comes from the stored
    // bytes. The sizes are asserted before copying because memcpy would otherwise read past a
    // short block.
    float single = -1;
    ASSERT_EQ(message->fieldList[0]->definedValue.getSize(), 8u);
    std::memcpy(&text, message->fieldList[0]->definedValue.getData(), 8);
    ASSERT_EQ(message->fieldList[1]->definedValue.getSize(), 8u);
    std::memcpy(&real, message->fieldList[1]->definedValue.getData(), 8);
    ASSERT_EQ(message->fieldList[2]->definedValue.getSize(), 4u);
    std::memcpy(&single, message->fieldList[2]->definedValue.getData(), 4);
    EXPECT_EQ(text, std::numeric_limits<double>::infinity());
    EXPECT_EQ(real, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(single, 0.0f);
}

TEST(XGenericProtocolDescription, ProxyFieldsAndHardcodedEntries)
{
    XTestAppFolder folder;
    // The first field offers six entries and three are kept: text without a width, a negative key
    // number and an empty value are dropped. Its second FIELD_PROXY is ignored. The other two
    // fields cover a proxy element on a field that is not a proxy, and a proxy field that has no
    // such element.
    auto element = XparseGeneric(
        "<MSG ID=\"1\"><FIELD IS_PROXY=\"TRUE\" FIELD_D_TYPE=\"11\"><FIELD_PROXY>"
        "<HARDCODE_PARAM_ID PARAM_KEY_NUM=\"0\" FIELD_D_TYPE=\"0\" HARDCODED_VALUE=\"01 02\" VALUE_WIDTH=\"7\"/>"
        "<HARDCODE_PARAM_ID PARAM_KEY_NUM=\"1\" FIELD_D_TYPE=\"30\" HARDCODED_VALUE=\"abcdef\" VALUE_WIDTH=\"3\"/>"
        "<HARDCODE_PARAM_ID PARAM_KEY_NUM=\"2\" FIELD_D_TYPE=\"32\" HARDCODED_VALUE=\"xy\" VALUE_WIDTH=\"10\"/>"
        "<HARDCODE_PARAM_ID PARAM_KEY_NUM=\"3\" FIELD_D_TYPE=\"30\" HARDCODED_VALUE=\"no width\"/>"
        "<HARDCODE_PARAM_ID PARAM_KEY_NUM=\"-1\" FIELD_D_TYPE=\"0\" HARDCODED_VALUE=\"01\"/>"
        "<HARDCODE_PARAM_ID PARAM_KEY_NUM=\"4\" FIELD_D_TYPE=\"0\" HARDCODED_VALUE=\"\"/>"
        "</FIELD_PROXY><FIELD_PROXY><HARDCODE_PARAM_ID PARAM_KEY_NUM=\"9\" HARDCODED_VALUE=\"09\"/></FIELD_PROXY></FIELD>"
        "<FIELD FIELD_D_TYPE=\"10\"><FIELD_PROXY><HARDCODE_PARAM_ID PARAM_KEY_NUM=\"0\" HARDCODED_VALUE=\"01\"/></FIELD_PROXY></FIELD>"
        "<FIELD IS_PROXY=\"TRUE\" FIELD_D_TYPE=\"10\"/></MSG>");
    XGenericMessageDescription message;
    message.XloadXML(*element);
    ASSERT_EQ(message.fieldList.size(), 3);
    auto* proxy = message.fieldList[0]->proxyFieldDescription.get();
    ASSERT_NE(proxy, nullptr);
    ASSERT_EQ(proxy->XgetNumEntries(), 3);
    EXPECT_EQ(xblock(proxy->valueList[0]), (std::vector<int> { 1, 2 }));
    // For type 0 the width is the number of bytes read, so the 7 in the text is ignored. For text
    // types it cuts the value, as "abcdef" with 3 becomes "abc".
    EXPECT_EQ(proxy->widthList[0], 2);
    EXPECT_EQ(xblock(proxy->valueList[1]), (std::vector<int> { 'a', 'b', 'c' }));
    EXPECT_EQ(proxy->widthList[2], 2); // never more than the text
    EXPECT_EQ(message.fieldList[1]->proxyFieldDescription, nullptr);
    // This field has no description but is still listed in proxyFieldList, so users of that list
    // must check the pointer before following it.
    EXPECT_EQ(message.fieldList[2]->proxyFieldDescription, nullptr);
    ASSERT_EQ(message.proxyFieldList.size(), 2);
    EXPECT_EQ(message.proxyFieldList[0], message.fieldList[0]);
    EXPECT_EQ(message.proxyFieldList[1], message.fieldList[2]);

    // What is written is the stored form, with cut text and corrected widths, so loading and
    // saving it again changes nothing more.
    EXPECT_EQ(XwriteToText(folder, [&](juce::FileOutputStream* s) { return message.fieldList[0]->XupdateXML(s); }),
              "\n<FIELD ID=\"0\" IS_PROXY=\"TRUE\" FIELD_D_TYPE=\"11\">\n<FIELD_PROXY>"
              "\n<HARDCODE_PARAM_ID PARAM_KEY_NUM=\"0\" FIELD_D_TYPE=\"0\" HARDCODED_VALUE=\"01 02\" VALUE_WIDTH=\"2\"></HARDCODE_PARAM_ID>"
              "\n<HARDCODE_PARAM_ID PARAM_KEY_NUM=\"1\" FIELD_D_TYPE=\"30\" HARDCODED_VALUE=\"abc\" VALUE_WIDTH=\"3\"></HARDCODE_PARAM_ID>"
              "\n<HARDCODE_PARAM_ID PARAM_KEY_NUM=\"2\" FIELD_D_TYPE=\"32\" HARDCODED_VALUE=\"xy\" VALUE_WIDTH=\"2\"></HARDCODE_PARAM_ID>"
              "\n</FIELD_PROXY></FIELD>");
}

TEST(XGenericProtocolDescription, MessageElementWritesItsAttributesAndChildrenInOrder)
{
    XTestAppFolder folder;
    auto element = XparseGeneric("<MSG ID=\"5\" NAME=\"a&lt;b\" DESC=\"&quot;d&quot;\" IN_OUT=\"1\">"
                                 "<FIELD FIELD_D_TYPE=\"10\"/><PROCESS_PROXY VALUE_FIELD=\"0\"/></MSG>");
    XGenericMessageDescription message;
    message.XloadXML(*element);
    // The element names no lookup table, and -1 marks that.
    EXPECT_EQ(message.lookupTable, -1);
    // Fields are written before processing proxies. The proxy's ID of 1 is not in the input; it
    // follows from the one field in front of it.
    EXPECT_EQ(XwriteToText(folder, [&](juce::FileOutputStream* s) { return message.XupdateXML(s); }),
              "\n<MSG ID=\"5\" NAME=\"a&lt;b\" DESC=\"&quot;d&quot;\" IN_OUT=\"1\">"
              "\n<FIELD ID=\"0\" FIELD_D_TYPE=\"10\"></FIELD>"
              "\n<PROCESS_PROXY ID=\"1\" KEY_FIELDS=\"\" VALUE_FIELD=\"0\"></PROCESS_PROXY>\n</MSG>");
    // Cleanup removes the children but keeps the message's own attributes, the same split as in
    // the protocol's cleanup.
    message.xcleanup();
    EXPECT_TRUE(message.fieldList.isEmpty());
    EXPECT_TRUE(message.processingProxyList.isEmpty());
    EXPECT_EQ(message.name, "a<b");
}

TEST(XGenericProtocolDescription, NewFieldAndProcessingProxyStartValues)
{
    XGenericMessageDescription message;
    auto* field = message.xcreateField();
    EXPECT_TRUE(field->fixedWidth);
    EXPECT_EQ(field->width, 1);
    EXPECT_EQ(field->paramNum, -1);
    EXPECT_EQ(field->dataType, 1000);
    EXPECT_EQ(field->stringLookupTable, -1);
    EXPECT_FALSE(field->hasDefinedValue);
    // A newly created proxy has valueField 0, whereas one loaded from an element without
    // VALUE_FIELD gets -1.
    auto* proxy = message.xcreateProcessingProxy();
    EXPECT_EQ(proxy->valueField, 0);
    EXPECT_FALSE(proxy->createProxyIfNeeded);
    EXPECT_EQ(message.fieldList.size(), 1);
    EXPECT_EQ(message.processingProxyList.size(), 1);
}

//==================================================================================================
// Processing proxies and outgoing messages

TEST(XGenericProtocolDescription, ProcessingProxiesTakeTheirPositionAsID)
{
    XTestAppFolder folder;
    auto element = XparseGeneric(
        "<MSG ID=\"1\"><FIELD/><FIELD/>"
        "<PROCESS_PROXY ID=\"77\" KEY_FIELDS=\"1 -1\t3\" VALUE_FIELD=\"2\" VALUE_BIT_MASK=\"0x0f\" VALUE_BIT_SHIFT=\"260\""
        " CREATE_PROXY_IF_NEEDED=\"TRUE\">"
        "<HARDCODE_PARAM_ID PARAM_KEY_NUM=\"1\" FIELD_D_TYPE=\"30\" HARDCODED_VALUE=\"ab\" VALUE_WIDTH=\"1\"/>"
        "<HARDCODE_PARAM_ID PARAM_KEY_NUM=\"2\" FIELD_D_TYPE=\"0\" HARDCODED_VALUE=\"0a 0b\"/></PROCESS_PROXY>"
        "<PROCESS_PROXY CREATE_PROXY_IF_NEEDED=\"true\"/></MSG>");
    XGenericMessageDescription message;
    message.XloadXML(*element);
    ASSERT_EQ(message.processingProxyList.size(), 2);
    auto* first = message.processingProxyList[0];
    // Proxies are numbered on from the fields: with two fields the first proxy gets 2 and the next
    // 3, and the 77 in the text is ignored.
    EXPECT_EQ(first->ID, 2);
    // The list accepts a tab as well as a space between numbers, and -1 is kept as an entry.
    EXPECT_EQ(first->keyFields, juce::Array<int>({ 1, -1, 3 }));
    EXPECT_EQ(first->valueBitMask, 0x0F);
    // 260 is 8 times 32 plus 4, so a shift of 4 is kept, and 4 is also what gets written back.
    EXPECT_EQ(first->valueBitShift, 4);
    EXPECT_TRUE(first->createProxyIfNeeded);
    EXPECT_EQ(xblock(first->valueList[0]), (std::vector<int> { 'a', 'b' })); // VALUE_WIDTH is not used here
    EXPECT_EQ(xblock(first->valueList[1]), (std::vector<int> { 0x0A, 0x0B }));
    auto* second = message.processingProxyList[1];
    EXPECT_EQ(second->ID, 3);
    EXPECT_EQ(second->valueField, -1);
    EXPECT_FALSE(second->createProxyIfNeeded);

    // Widths are written from the bytes held, so the first entry comes out with 2 although its
    // element said 1.
    EXPECT_EQ(XwriteToText(folder, [&](juce::FileOutputStream* s) { return first->XupdateXML(s); }),
              "\n<PROCESS_PROXY ID=\"2\" KEY_FIELDS=\"1 -1 3\" VALUE_FIELD=\"2\" VALUE_BIT_MASK=\"0x0f\""
              " VALUE_BIT_SHIFT=\"4\" CREATE_PROXY_IF_NEEDED=\"TRUE\">"
              "\n<HARDCODE_PARAM_ID PARAM_KEY_NUM=\"1\" FIELD_D_TYPE=\"30\" HARDCODED_VALUE=\"ab\" VALUE_WIDTH=\"2\"></HARDCODE_PARAM_ID>"
              "\n<HARDCODE_PARAM_ID PARAM_KEY_NUM=\"2\" FIELD_D_TYPE=\"0\" HARDCODED_VALUE=\"0a 0b\" VALUE_WIDTH=\"2\"></HARDCODE_PARAM_ID>"
              "\n</PROCESS_PROXY>");
    // Without a mask, a shift or the create flag those attributes are left out, while the key list
    // is written even when empty.
    EXPECT_EQ(XwriteToText(folder, [&](juce::FileOutputStream* s) { return second->XupdateXML(s); }),
              "\n<PROCESS_PROXY ID=\"3\" KEY_FIELDS=\"\" VALUE_FIELD=\"-1\"></PROCESS_PROXY>");
}

TEST(XGenericProtocolDescription, ValueBitShiftsAreReadModuloThirtyTwo)
{
    struct XCase
    {
        const char* text;
        int shift;
    };
    // The result always lies between 0 and 31, which matters because C++ leaves a shift of a
    // 32-bit value by 32 or more undefined. A negative input wraps too: -1 becomes 31 and does not
    // stay negative.
    const XCase cases[] = { { "31", 31 }, { "32", 0 }, { "40", 8 }, { "260", 4 }, { "-1", 31 } };
    for (const auto& c : cases)
    {
        auto element = XparseGeneric(juce::String("<PROCESS_PROXY VALUE_BIT_MASK=\"0xff\" VALUE_BIT_SHIFT=\"") + c.text
                                     + "\"/>");
        XGenericProxyParamDescription proxy;
        proxy.XloadXML(*element, 0);
        EXPECT_EQ(proxy.valueBitShift, c.shift) << c.text;
    }
}

TEST(XGenericProtocolDescription, OutgoingEntriesWriteOnlyWhatIsSet)
{
    XTestAppFolder folder;
    XGenericOutgoingMessageDescription entry;
    EXPECT_EQ(XwriteToText(folder, [&](juce::FileOutputStream* s) { return entry.XupdateXML(s); }),
              "\n<OUT_MESSAGE></OUT_MESSAGE>");
    // -1 stands for not set in these members, and 0 is a real value, so the gap of 0 is written.
    // The order of the attributes is the writer's own and not the order of assignment.
    entry.messageID = 2;
    entry.periodicTime = 300;
    entry.startOffset = 1000;
    entry.sendGap = 0;
    EXPECT_EQ(XwriteToText(folder, [&](juce::FileOutputStream* s) { return entry.XupdateXML(s); }),
              "\n<OUT_MESSAGE MESSAGE_ID=\"2\" PERIODIC_TIME=\"300\" MSG_SEND_GAP=\"0\" MSG_START_OFFSET=\"1000\"></OUT_MESSAGE>");

    // An entry without attributes still takes a place in the list, and its four numbers read as
    // -1, the same as in a new entry.
    auto p = xload("<DEFINITION><MSG ID=\"2\"/><UDP_PERIODIC_MESSAGE><OUT_MESSAGE/></UDP_PERIODIC_MESSAGE></DEFINITION>");
    ASSERT_EQ(p->udpPeriodicMessageList.size(), 1);
    auto* read = p->udpPeriodicMessageList[0];
    EXPECT_EQ(read->messageID, -1);
    EXPECT_EQ(read->periodicTime, -1);
    EXPECT_EQ(read->startOffset, -1);
    EXPECT_EQ(read->sendGap, -1);
    const juce::String saved = xsave(folder, *p);
    EXPECT_TRUE(saved.contains("\n<UDP_PERIODIC_MESSAGE>\n<OUT_MESSAGE></OUT_MESSAGE>\n</UDP_PERIODIC_MESSAGE>"));
    // An empty list writes no element at all, not even an empty one.
    EXPECT_FALSE(saved.contains("TCP_PERIODIC_MESSAGE"));
    EXPECT_FALSE(saved.contains("TCP_START_MESSAGE"));
}

//==================================================================================================
// Locale

TEST(XGenericProtocolDescription, NumbersDoNotDependOnTheLocale)
{
    XTestAppFolder folder;
    const juce::String fixture = xfixture();
    // Gathers every result that passes through number formatting or parsing, so that the same
    // steps can run once before and once after the locale changes.
    auto build = [&](juce::String& protocolText, juce::String& idText, juce::String& shown, int& raw, double& defined,
                     float& keyDefault)
    {
        auto p = xload(fixture);
        protocolText = xsave(folder, *p);
        XDSPGenericParameterID id;
        id.XaddDeviceAttr(0.1);
        id.XaddDeviceAttr(1234567.0f);
        id.keyAttr.XaddAttr(-2.5e-7);
        id.dspDecimal = 2;
        shown = id.XconvertUIRawToUIString(-1234);
        idText = XwriteToText(folder, [&](juce::FileOutputStream* s) { return id.XupdateDSPParamXML(s); });
        auto back = XparseGeneric(idText);
        XDSPGenericParameterID readBack;
        readBack.XloadDSPParamXML(back.get());
        // The identity is read back and written a second time, and that text is added to the
        // first. A reader that stopped at the decimal point would thus change idText even if the
        // writer were right.
        idText += XwriteToText(folder, [&](juce::FileOutputStream* s) { return readBack.XupdateDSPParamXML(s); });
        // The table is set after the shown value and the texts were taken, so it affects only the
        // conversion of 0.5. The protocol was declared before the identity and outlives it, which
        // keeps the table pointer valid.
        id.XsetValueTable(p->valueTableMap.at(1).get());
        raw = id.XconvertUIDoubleToUIRaw(0.5);
        XGenericFieldDescription field;
        field.dataType = 18;
        juce::String text("12.5");
        field.XsetupDataValue(text);
        std::memcpy(&defined, field.definedValue.getData(), 8);
        XGenericParameterIDDescription d;
        d.dataType = 13;
        d.defaultValue = "0.25";
        XGenericAttributeList list;
        d.xappendDefaultAttribute(list);
        std::memcpy(&keyDefault, list.positionList[0], 4);
    };

    juce::String protocolC, idC, shownC;
    int rawC = 0;
    double definedC = 0;
    float keyC = 0;
    build(protocolC, idC, shownC, rawC, definedC, keyC);
    // The first run is checked against literals, since two equally wrong runs would still agree
    // with each other. With two decimals, raw -1234 is shown as -12.34, and 1234567 is written
    // with six significant digits.
    EXPECT_EQ(shownC, "-12.34");
    EXPECT_TRUE(idC.contains("V=\"0.1\""));
    EXPECT_TRUE(idC.contains("V=\"1.23457e+06\""));
    EXPECT_TRUE(idC.contains("V=\"-2.5e-07\""));
    EXPECT_EQ(rawC, 5);
    EXPECT_EQ(definedC, 12.5);
    EXPECT_EQ(keyC, 0.25f);

    // This has to come after the first run, because the locale applies from here to the end of the
    // test.
    XCommaDecimalLocale comma;
    {
        // Without this check the test would pass for no reason on a machine where the locale did
        // not take effect.
        std::ostringstream stream;
        stream << 1.5;
        ASSERT_EQ(stream.str(), "1,5"); // the locale is in force for C++ streams
    }
    // A system may have no such locale installed for the C library. The test then goes on with C++
    // streams alone and says so in its output.
    if (comma.coversCLibrary())
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%g", 1.5);
        ASSERT_STREQ(text, "1,5"); // and for the C library
    }
    else
        std::cout << "[ NOTE     ] no comma locale for the C library; C++ streams only\n";

    juce::String protocolL, idL, shownL;
    int rawL = 0;
    double definedL = 0;
    float keyL = 0;
    // The same steps under the comma locale must give identical text and bit-equal numbers, so the
    // comparisons use no tolerance.
    build(protocolL, idL, shownL, rawL, definedL, keyL);
    EXPECT_EQ(protocolL, protocolC);
    EXPECT_EQ(idL, idC);
    EXPECT_EQ(shownL, shownC);
    EXPECT_EQ(rawL, rawC);
    EXPECT_EQ(definedL, definedC);
    EXPECT_EQ(keyL, keyC);
}
