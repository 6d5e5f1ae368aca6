/*
 * Checks how a third-party control identity is loaded from XML, written back, turned into command
 * bytes and hashed into keys. Raw strings pass through the start, checksum and end settings into
 * byte buffers, and the keys are computed from those buffers and the address. Assigning a field
 * directly bypasses this path, so such a test needs a setter, a conversion or a regeneration
 * before bytes and keys follow. Generated keys are cached, which is why several tests change a
 * field first and then check whether the old or the new key comes back.
 */
#include <gtest/gtest.h>
#include "ids/XDSP3rdPartyParameterID.h"
#include "core/XUtility.h"
#include "tests/ids/XParameterIDTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
// Takes ints so that hexadecimal, decimal and character values can share one brace list. Narrowing
// happens here, one byte per entry, so 'G' becomes 0x47; an empty list gives an empty block.
juce::MemoryBlock xbytes(std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (int v : values)
    {
        const auto b = (unsigned char) v;
        block.append(&b, 1);
    }
    return block;
}
} // namespace

TEST(XDSP3rdPartyParameterID, NewIdentityAndFileDefaultsDiffer)
{
    // The constructor and the loader disagree on purpose-built defaults: a new object writes and
    // keeps its TCP connection, while a missing WRITE_ENABLE or TCP_KEEP reads as off. A missing
    // VALUE_FORMAT likewise reads as the decimal string format and not as NONE. Both sets are
    // pinned because a change to one alters new objects and a change to the other alters how files
    // read.
    XDSP3rdPartyParameterID fresh;
    EXPECT_EQ(fresh.valueFormat, DORMEK_3RD_VALUE_NONE);
    EXPECT_TRUE(fresh.keepTCPConnection);
    EXPECT_TRUE(fresh.writeEnable);
    EXPECT_FALSE(fresh.readEnable);
    EXPECT_EQ(fresh.dspMax, 1);
    EXPECT_EQ(fresh.checkSumStart, -1);

    auto element = Xelement("<THIRD_PARTY_CONTROL IP=\"10.0.0.5\" PORT=\"23\"/>");
    XDSP3rdPartyParameterID loaded;
    EXPECT_TRUE(loaded.XloadDSPParamXML(element.get()));
    EXPECT_EQ(loaded.valueFormat, DORMEK_3RD_VALUE_STRING_DECIMAL);
    EXPECT_FALSE(loaded.keepTCPConnection);
    EXPECT_FALSE(loaded.writeEnable);
    EXPECT_TRUE(loaded.periodicRead);
    EXPECT_EQ(loaded.port, 23u);
    // Still -1 after a load: the key is left to be computed when it is asked for.
    EXPECT_EQ(loaded.proxyKey, -1);
}

// The settings are picked so that the conditional attributes appear too: a checksum type, reading
// enabled, periodic reading off, and custom start and end bytes. With one of these at its file
// default the name list would be shorter.
TEST(XDSP3rdPartyParameterID, ElementWritesEveryAttributeInOrderAndReadsBack)
{
    XTestAppFolder folder;
    XDSP3rdPartyParameterID id;
    id.deviceIP = "192.168.1.20";
    id.port = 5000;
    id.transport = 1;
    id.periodicRead = false;
    id.checkSumType = DORMEK_3RD_CHECKSUM_INCLUDE_START;
    id.checkSumStart = 4;
    id.checkSumLength = 2;
    id.readEnable = true;
    id.stringFormat = 1;
    id.valueFormat = DORMEK_3RD_VALUE_INT16;
    id.dspMax = 100;
    id.dspMin = -100;
    id.dspDecimal = 2;
    id.displayUnit = "dB <peak>";
    id.startType = DORMEK_3RD_START_CUSTOM;
    id.customStartByte = 0x02;
    id.endType = DORMEK_3RD_END_CUSTOM;
    id.customEndByte = 0xFE;
    id.writeRawString = "10 20 00 00";
    id.writeValueStart = 2;
    id.writeValueLength = 2;
    id.readRawString = "11 00 00 00";
    id.readResultRawString = "11 22 00 00 00";
    id.readResultValueStart = 3;
    id.readResultValueLength = 2;
    id.paramDescName = "level";

    const juce::String text = XwriteToText(folder, [&](auto* s) { return id.XupdateDSPParamXML(s); });
    auto element = XparseElement(text);
    ASSERT_NE(element, nullptr);
    // Comparing the joined names fixes their order as well as their presence.
    EXPECT_EQ(XattributeNames(*element).joinIntoString(","),
              "IP,PORT,TRANSPORT,TCP_KEEP,PERIODIC_READ,CHECK_SUM,CHECK_SUM_START,CHECK_SUM_LENGTH,WRITE_ENABLE,"
              "READ_ENABLE,STRING_FORMAT,VALUE_FORMAT,DSP_MAX,DSP_MIN,DSP_DECIMAL,DSP_UNIT,START_TYPE,START_RAW,"
              "END_TYPE,END_RAW,WRITE_RAW,WRITE_VALUE_START,WRITE_VALUE_LENGTH,READ_RAW,READ_RESULT_RAW,"
              "READ_RESULT_VALUE_START,READ_RESULT_VALUE_LENGTH,DESC_NAME");
    EXPECT_TRUE(text.contains(" TCP_KEEP=\"TRUE\" PERIODIC_READ=\"FALSE\" CHECK_SUM=\"1\""));
    // Custom bytes are stored in decimal, 0x02 as 2 and 0xFE as 254, while the angle brackets of
    // the unit are escaped.
    EXPECT_TRUE(text.contains(" DSP_UNIT=\"dB &lt;peak&gt;\" START_TYPE=\"1\" START_RAW=\"2\" END_TYPE=\"4\" END_RAW=\"254\""));

    XDSP3rdPartyParameterID back;
    EXPECT_TRUE(back.XloadDSPParamXML(element.get()));
    EXPECT_EQ(back.displayUnit, "dB <peak>");
    EXPECT_EQ(back.customEndByte, 0xFE);
    // Loading also copies the custom bytes into the start and end byte in effect, each with a
    // length of 1; the frames below carry them.
    EXPECT_EQ(back.endByte, 0xFE);
    EXPECT_EQ(back.endLength, 1);
    EXPECT_EQ(back.startByte, 0x02);
    EXPECT_EQ(back.startLength, 1);
    EXPECT_EQ(back.readResultValueLength, 2);
    // The loader rebuilt the frames: start byte, payload with its checksum, custom end byte.
    EXPECT_EQ(back.writeBytes, xbytes({ 0x02, 0x10, 0x20, 0x32, 0x00, 0xFE }));
    // The checksum includes the start byte: the write frame has 0x02 + 0x10 + 0x20 = 0x32 and this
    // one 0x02 + 0x11 + 0x00 = 0x13. It sits at position 4 of the frame, counting the start byte
    // as 1.
    EXPECT_EQ(back.readBytes, xbytes({ 0x02, 0x11, 0x00, 0x13, 0x00, 0xFE }));
    EXPECT_EQ(back.readResultBytes, xbytes({ 0x02, 0x11, 0x22, 0x35, 0x00, 0x00, 0xFE }));
    // Same settings, same keys.
    id.xconvertStringToBinary(id.readRawString, id.readBytes, id.readTokens, false);
    // The fields of id were assigned directly, so its read string had to be converted first. With
    // an empty read buffer its key would cover other bytes than the key of the loaded copy.
    EXPECT_EQ(back.XgenerateProxyKey(), id.XgenerateProxyKey());
    EXPECT_TRUE(back.XisTheSame(&id));
}

TEST(XDSP3rdPartyParameterID, ConditionalAttributesLeaveFieldsAsTheyWere)
{
    XTestAppFolder folder;
    XDSP3rdPartyParameterID id;
    id.writeEnable = false;
    id.keepTCPConnection = false;
    id.writeRawString = "hidden";
    id.writeValueStart = 3;
    id.checkSumStart = 5;
    const juce::String text = XwriteToText(folder, [&](auto* s) { return id.XupdateDSPParamXML(s); });
    // Attributes whose value equals what the loader assumes for a missing one are left out, here
    // TCP_KEEP off, WRITE_ENABLE off and PERIODIC_READ on. VALUE_FORMAT 0 has to be written,
    // because its absence would read back as the decimal string format. The write string and the
    // checksum position are dropped along with the switch that governs them.
    EXPECT_EQ(text, "\n<THIRD_PARTY_CONTROL IP=\"\" PORT=\"0\" TRANSPORT=\"0\" STRING_FORMAT=\"0\" VALUE_FORMAT=\"0\">"
                    "\n</THIRD_PARTY_CONTROL>");

    // CHECK_SUM 0 keeps checksum start and length; write disabled keeps the write fields.
    auto element = Xelement("<THIRD_PARTY_CONTROL CHECK_SUM=\"0\" CHECK_SUM_START=\"9\" WRITE_RAW=\"new\" "
                            "WRITE_VALUE_START=\"8\" START_RAW=\"7\" END_TYPE=\"4\"/>");
    XDSP3rdPartyParameterID target;
    target.checkSumStart = 2;
    target.checkSumLength = 3;
    target.writeRawString = "old";
    target.writeValueStart = 4;
    target.customStartByte = 1;
    target.customEndByte = 9;
    // WRITE_ENABLE is absent and so reads as off, which is why WRITE_RAW and WRITE_VALUE_START in
    // the element have no effect.
    target.XloadDSPParamXML(element.get());
    EXPECT_EQ(target.checkSumStart, 2);
    EXPECT_EQ(target.checkSumLength, 3);
    EXPECT_EQ(target.writeRawString, "old");
    EXPECT_EQ(target.writeValueStart, 4);
    EXPECT_EQ(target.customStartByte, 1); // START_TYPE is not 1
    EXPECT_EQ(target.customEndByte, 0);   // END_TYPE 4 without END_RAW

    // A checksum type without its positions reads them as -1.
    auto withSum = Xelement("<THIRD_PARTY_CONTROL CHECK_SUM=\"2\" WRITE_ENABLE=\"TRUE\"/>");
    // The same target is loaded again, so the 2, 3, "old" and 4 that survived the first load show
    // that missing attributes now overwrite them.
    target.XloadDSPParamXML(withSum.get());
    EXPECT_EQ(target.checkSumStart, -1);
    EXPECT_EQ(target.checkSumLength, -1);
    EXPECT_TRUE(target.writeRawString.isEmpty());
    EXPECT_EQ(target.writeValueStart, -1);
}

TEST(XDSP3rdPartyParameterID, RawStringsAddressAndUnitSurviveXMLCharacters)
{
    XTestAppFolder folder;
    XDSP3rdPartyParameterID id;
    id.readEnable = true;
    // Without escaping, the quote would end the IP value and EVIL would parse as an attribute of
    // its own.
    id.deviceIP = "10.0.0.1\" EVIL=\"1";
    id.displayUnit = "'&'";
    id.writeRawString = "SET <\"a\" & 'b'>";
    id.readRawString = "GET >";
    // Text that already looks like an entity must come back as the same five characters, so its
    // ampersand needs escaping as well.
    id.readResultRawString = "&amp;";
    auto element = XparseElement(XwriteToText(folder, [&](auto* s) { return id.XupdateDSPParamXML(s); }));
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->hasAttribute("EVIL"));
    XDSP3rdPartyParameterID back;
    back.XloadDSPParamXML(element.get());
    EXPECT_EQ(back.deviceIP, id.deviceIP);
    EXPECT_EQ(back.displayUnit, id.displayUnit);
    EXPECT_EQ(back.writeRawString, id.writeRawString);
    EXPECT_EQ(back.readRawString, id.readRawString);
    EXPECT_EQ(back.readResultRawString, id.readResultRawString);
}

TEST(XDSP3rdPartyParameterID, LoaderLogsAFailedRegeneration)
{
    XTestAppFolder folder;
    // The flag lives in a process-wide singleton. It is cleared again right after the load so that
    // later tests do not write to a log file.
    XSystemSetting::C_Singleton.logToFile = true;
    // STRING_FORMAT 1 reads hexadecimal bytes, and 100 does not fit in one, so the write string
    // fails. READ_RAW 01 would convert, which makes the untouched read buffer proof that the work
    // stopped before it.
    auto element = Xelement("<THIRD_PARTY_CONTROL STRING_FORMAT=\"1\" WRITE_ENABLE=\"TRUE\" WRITE_RAW=\"100\" "
                            "READ_ENABLE=\"TRUE\" READ_RAW=\"01\"/>");
    XDSP3rdPartyParameterID id;
    id.readBytes = xbytes({ 0x55 });
    id.XloadDSPParamXML(element.get());
    XSystemSetting::C_Singleton.logToFile = false;
    EXPECT_TRUE(folder.read("KaltorSystem.log")
                    .contains("XDSP3rdPartyParameterID::XloadDSPParamXMLAttribute: Error re-generating data buffer"));
    // The failing write string stops the regeneration: the read bytes keep their old content.
    EXPECT_EQ(id.readBytes, xbytes({ 0x55 }));
}

TEST(XDSP3rdPartyParameterID, EnumerationsOutOfRangeReadAsTheirDefaultWithALogLine)
{
    struct Case
    {
        const char* attributes;
        Dormek3rdPartyCheckSumType checkSum;
        Dormek3rdPartyValueFormat valueFormat;
        Dormek3rdPartyStringStart start;
        Dormek3rdPartyStringEnd end;
        int logLines;
    };
    // The first row holds the highest accepted numbers, 3, 5, 1 and 4, and the second row goes one
    // beyond each. 4294967297 is 2^32 + 1 and would become the valid checksum type 1 if it were
    // cut to 32 bits before the range check. The empty row separates missing from invalid: a
    // missing VALUE_FORMAT gives the decimal string format without a log line, an invalid one
    // gives NONE with a line.
    const Case cases[] = {
        { "CHECK_SUM=\"3\" VALUE_FORMAT=\"5\" START_TYPE=\"1\" END_TYPE=\"4\"", DORMEK_3RD_CHECKSUM_VARN_DUSK,
          DORMEK_3RD_VALUE_VARN_DUSK, DORMEK_3RD_START_CUSTOM, DORMEK_3RD_END_CUSTOM, 0 },
        { "CHECK_SUM=\"4\" VALUE_FORMAT=\"6\" START_TYPE=\"2\" END_TYPE=\"5\"", DORMEK_3RD_CHECKSUM_NONE,
          DORMEK_3RD_VALUE_NONE, DORMEK_3RD_START_NONE, DORMEK_3RD_END_NONE, 4 },
        { "CHECK_SUM=\"-1\" VALUE_FORMAT=\"-7\" START_TYPE=\"-1\" END_TYPE=\"-2147483648\"", DORMEK_3RD_CHECKSUM_NONE,
          DORMEK_3RD_VALUE_NONE, DORMEK_3RD_START_NONE, DORMEK_3RD_END_NONE, 4 },
        { "CHECK_SUM=\"4294967297\" VALUE_FORMAT=\"99999999999\"", DORMEK_3RD_CHECKSUM_NONE, DORMEK_3RD_VALUE_NONE,
          DORMEK_3RD_START_NONE, DORMEK_3RD_END_NONE, 2 },
        { "", DORMEK_3RD_CHECKSUM_NONE, DORMEK_3RD_VALUE_STRING_DECIMAL, DORMEK_3RD_START_NONE, DORMEK_3RD_END_NONE, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // Created inside the loop so that the counts start from zero for each row.
        XTestLogCapture log;
        auto element = Xelement((juce::String("<THIRD_PARTY_CONTROL ") + c.attributes + "/>").toRawUTF8());
        ASSERT_NE(element, nullptr);
        XDSP3rdPartyParameterID id;
        id.XloadDSPParamXML(element.get());
        EXPECT_EQ(id.checkSumType, c.checkSum);
        EXPECT_EQ(id.valueFormat, c.valueFormat);
        EXPECT_EQ(id.startType, c.start);
        EXPECT_EQ(id.endType, c.end);
        EXPECT_EQ(log.count("XDSP3rdPartyParameterID::XloadDSPParamXMLAttribute: "), c.logLines);
        // Both counts must match, so the loader may log nothing but range messages here.
        EXPECT_EQ(log.count(" out of range, "), c.logLines);
    }
}

TEST(XDSP3rdPartyParameterID, DeviceIDAndKeys)
{
    XDSP3rdPartyParameterID id;
    id.deviceIP = "192.168.1.20";
    id.port = 5000;
    juce::String read("GET");
    // Set before the read string, because the setter below builds the bytes with the end type in
    // force at that moment; the carriage return arrives as 0x0D.
    id.endType = DORMEK_3RD_END_CR;
    bool changed = false;
    id.XsetReadRawString(read, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(id.readBytes, xbytes({ 'G', 'E', 'T', 0x0D }));
    // From the top: 0xC0 is 192, 0xFF stands in place of the second octet, 0x01 and 0x14 are 1 and
    // 20, and the low half holds port 5000 as 0x1388.
    EXPECT_EQ(id.XgetDevicePhysicalID(), 0xC0FF011400001388ull);
    // Expected values: MD5 of the bytes as lower-case hex, folded by 101 (64-bit) or 31 (32-bit),
    // computed with Python's hashlib. The proxy key covers the read bytes and the four octets.
    EXPECT_EQ(id.XgenerateProxyKey(), 6810058470295612992LL);
    EXPECT_EQ(id.XgenerateParamKey(), -1516911841);

    // A device whose address differs only in the second octet shares the device ID (its layout is
    // kept) but never the proxy key, so the two never share a value proxy.
    XDSP3rdPartyParameterID neighbour;
    neighbour.XcopyFromIDObject(&id);
    neighbour.deviceIP = "192.169.1.20";
    // The copy brought the cached key of the original along, so the new address counts only after
    // a regeneration.
    EXPECT_EQ(neighbour.XregenerateProxyKey(), -7797736938538419582LL);
    EXPECT_EQ(neighbour.XgetDevicePhysicalID(), id.XgetDevicePhysicalID());
    EXPECT_FALSE(neighbour.XisTheSame(&id));
    // The parameter key leaves the address out, so the same command on two devices shares it.
    EXPECT_EQ(neighbour.XgenerateParamKey(), id.XgenerateParamKey());

    // Without read bytes the write bytes identify the parameter; an invalid address counts as 0.
    XDSP3rdPartyParameterID writer;
    writer.deviceIP = "not an address";
    writer.port = 5000;
    writer.writeBytes = xbytes({ 1, 2, 3 });
    // The three write bytes are followed by four zero octets for the address that could not be
    // parsed.
    juce::MemoryBlock expected = xbytes({ 1, 2, 3, 0, 0, 0, 0 });
    EXPECT_EQ(writer.XgenerateProxyKey(), XUtility::Xgenerate64BitHashForMemoryBlock(expected));
    EXPECT_EQ(writer.XgetDevicePhysicalID(), 0x00FF000000001388ull);
    EXPECT_EQ(writer.XgenerateParamKey(), -1070354251); // hash of no bytes

    // Cached keys stay until regenerated.
    writer.writeBytes = xbytes({ 9 });
    EXPECT_EQ(writer.XgenerateProxyKey(), XUtility::Xgenerate64BitHashForMemoryBlock(expected));
}

TEST(XDSP3rdPartyParameterID, IdentitiesAreComparedByGeneratedKeys)
{
    XDSP3rdPartyParameterID a, b;
    a.deviceIP = b.deviceIP = "10.0.0.1";
    a.readBytes = xbytes({ 1 });
    b.readBytes = xbytes({ 2 });
    // Never generated: the keys are computed first, so different commands are not the same.
    EXPECT_FALSE(a.XisTheSame(&b));
    EXPECT_TRUE(a.XisTheSameDevice(&b));
    b.readBytes = xbytes({ 1 });
    // Stores a key in b while a still has none, so a cached key is compared with one computed on
    // the spot.
    b.XregenerateProxyKey();
    EXPECT_TRUE(a.XisTheSame(&b));

    XDSP3rdPartyParameterID c, d;
    EXPECT_TRUE(c.XisTheSame(&d)); // empty commands on the same (missing) address
    d.deviceIP = "10.0.0.2";
    EXPECT_FALSE(c.XisTheSameDevice(&d));
}

TEST(XDSP3rdPartyParameterID, ComparingWritesToNeitherIdentity)
{
    // The identity compared with may be the copy a value proxy reads on its own thread: a
    // comparison leaves both sides exactly as they were, computed keys or not.
    XDSP3rdPartyParameterID a, b;
    a.deviceIP = b.deviceIP = "10.0.0.1";
    a.port = b.port = 23;
    a.readBytes = b.readBytes = xbytes({ 1, 2 });
    EXPECT_TRUE(a.XisTheSame(&b));
    EXPECT_TRUE(b.XisTheSame(&a));
    for (auto* id : { &a, &b })
    {
        // -1 marks a proxy key that was never generated, and 0 does the same for the device ID.
        EXPECT_EQ(id->proxyKey, -1);
        EXPECT_EQ(id->devicePhysicalID, 0u);
    }

    // A computed key is used as it stands: once the command changes, only regeneration tells.
    const juce::int64 key = b.XregenerateProxyKey();
    const uint64_t deviceID = b.devicePhysicalID;
    b.readBytes = xbytes({ 9 });
    // The stored key of b still describes the bytes 1, 2, so the identities match although b now
    // holds 9.
    EXPECT_TRUE(a.XisTheSame(&b));
    b.XregenerateProxyKey();
    EXPECT_FALSE(a.XisTheSame(&b));
    EXPECT_NE(b.proxyKey, key);
    EXPECT_EQ(b.devicePhysicalID, deviceID);
    EXPECT_EQ(a.proxyKey, -1);
    EXPECT_EQ(a.devicePhysicalID, 0u);
}

TEST(XDSP3rdPartyParameterID, SettersReportChangesAndRegenerate)
{
    XDSP3rdPartyParameterID id;
    id.writeRawString = "AB?";
    bool changed = true;

    id.checkSumLength = 4;
    id.XsetCheckSumType(DORMEK_3RD_CHECKSUM_VARN_DUSK, changed);
    EXPECT_TRUE(changed);
    // This checksum type takes a single byte, so the length of 4 is forced down to 1.
    EXPECT_EQ(id.checkSumLength, 1);
    // 65 + 66 = 131, 131 mod 96 = 35, and 35 + 32 = 67, which is 'C' and takes the place of the
    // question mark.
    EXPECT_EQ(id.writeBytes, xbytes({ 'A', 'B', 'C' })); // (65 + 66) mod 96 + 32

    XDSP3rdPartyParameterID other;
    other.checkSumLength = 2;
    other.XsetCheckSumType(DORMEK_3RD_CHECKSUM_INCLUDE_START, changed);
    // The other types keep a valid length such as 2 and raise an unset -1 to 1.
    EXPECT_EQ(other.checkSumLength, 2);
    other.checkSumLength = -1;
    other.XsetCheckSumType(DORMEK_3RD_CHECKSUM_EXCLUDE_START, changed);
    EXPECT_EQ(other.checkSumLength, 1);

    // The same value again: no change and no regeneration.
    id.writeRawString = "XYZ";
    id.XsetCheckSumType(DORMEK_3RD_CHECKSUM_VARN_DUSK, changed);
    // The flag was still true from the call before, so the setter has to write false itself. The
    // bytes below still spell ABC although the string is now XYZ, which shows that nothing was
    // rebuilt.
    EXPECT_FALSE(changed);
    EXPECT_EQ(id.writeBytes, xbytes({ 'A', 'B', 'C' }));
    id.XsetEndByteType(DORMEK_3RD_END_NONE, changed);
    EXPECT_FALSE(changed);

    id.XsetEndBytesCustom(0x7E, changed);
    EXPECT_TRUE(changed);
    // The custom byte was stored while the end type was NONE; choosing CUSTOM puts it into the
    // frame.
    id.XsetEndByteType(DORMEK_3RD_END_CUSTOM, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(id.endByte, 0x7E);
    EXPECT_EQ(id.writeBytes.getSize(), 4u); // X Y checksum 7E
    id.XsetStartBytesCustom(0x01, changed);
    id.XsetStartByteType(DORMEK_3RD_START_CUSTOM, changed);
    EXPECT_EQ(id.writeBytes[0], 0x01);

    juce::String unit("dB");
    id.XsetDisplayUnit(unit, changed);
    EXPECT_TRUE(changed);
    id.XsetDisplayUnit(unit, changed);
    EXPECT_FALSE(changed);

    // The read string recomputes both keys even when it did not change.
    juce::String read("R");
    id.XsetReadRawString(read, changed);
    const juce::int64 key = id.proxyKey;
    // 5 and 6 are planted so that a recomputation is visible even though the setter reports no
    // change.
    id.proxyKey = 5;
    id.paramKey = 6;
    id.XsetReadRawString(read, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(id.proxyKey, key);
    EXPECT_NE(id.paramKey, 6);
}

TEST(XDSP3rdPartyParameterID, ReplyPatternThatNoLongerHoldsTheValueResetsItsPosition)
{
    XDSP3rdPartyParameterID id;
    id.readResultValueStart = 3;
    id.readResultValueLength = 3;
    bool changed = false;
    juce::String five("ABCDE");
    // Positions count from 1, so a value at 3 with length 3 ends at 5 and just fits five
    // characters. With four it would end past the pattern, and start and length are both reset to
    // -1.
    id.XsetReadResultRawString(five, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(id.readResultValueStart, 3);
    juce::String four("ABCD");
    id.XsetReadResultRawString(four, changed);
    EXPECT_EQ(id.readResultValueStart, -1);
    EXPECT_EQ(id.readResultValueLength, -1);
}

TEST(XDSP3rdPartyParameterID, CopyTakesEverythingButTokensAndTestFields)
{
    XDSP3rdPartyParameterID source;
    source.deviceIP = "10.1.2.3";
    source.port = 80;
    source.dspDecimal = 2;
    source.readBytes = xbytes({ 1, 2 });
    source.readTokens.add("01");
    source.connectionTestResult = 2;
    source.testReplyBytes = xbytes({ 7 });
    // Keys are generated before the copy so that the comparison below covers computed values and
    // not two unset ones.
    source.XgenerateProxyKey();
    source.XgenerateParamKey();

    XDSP3rdPartyParameterID copy;
    copy.XcopyFromIDObject(&source);
    EXPECT_EQ(copy.deviceIP, "10.1.2.3");
    EXPECT_EQ(copy.dspDecimal, 2);
    EXPECT_EQ(copy.readBytes, source.readBytes);
    EXPECT_EQ(copy.proxyKey, source.proxyKey);
    EXPECT_EQ(copy.paramKey, source.paramKey);
    EXPECT_EQ(copy.XgetDevicePhysicalID(), source.XgetDevicePhysicalID());
    EXPECT_TRUE(copy.readTokens.isEmpty());
    EXPECT_EQ(copy.connectionTestResult, 0);
    EXPECT_EQ(copy.testReplyBytes.getSize(), 0u);

    // Copying an object onto itself must leave its buffers filled.
    copy.XcopyFromIDObject(&copy);
    EXPECT_EQ(copy.readBytes, source.readBytes);
    juce::var anything("x");
    // This class sets no limits on a value, so even text passes.
    EXPECT_TRUE(copy.XvalidateDataValueRange(anything));
}
