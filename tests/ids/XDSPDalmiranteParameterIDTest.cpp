/*
 * Checks how Dalmirante identities move between XML, description fields, control strings and hash
 * keys. A plain identity builds its control string from the module name, control name and offset,
 * and its keys are hashes of that text; decoding goes the other way and fills the fields. A local
 * identity keeps the text it was given and leaves the fields alone. Keys are cached and the string
 * is built while the proxy key is computed, so the order of the key calls matters.
 */
#include <gtest/gtest.h>
#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XDSPDormekParameterID.h"
#include "tests/ids/XParameterIDTestSupport.h"

namespace
{
// Gives the tests one known identity whose control string is /awdsp/Gain1/gain/2. Handle 255 and
// mask -1 are picked to show zero padding and a full 32-bit pattern once written in hexadecimal.
void xfillGain(XDSPDalmiranteParameterID& id)
{
    id.moduleDescription = { 0x1122334455667788ull, 2, 7, "AWGAIN" };
    id.awParamDescription.instance = 1;
    id.awParamDescription.moduleName = "Gain1";
    id.awParamDescription.controlName = "gain";
    id.awParamDescription.handle = 255;
    id.awParamDescription.mask = -1;
    id.awParamDescription.offset = 2;
}
} // namespace

TEST(XDSPDalmiranteParameterID, ElementWritesAttributesInOrderAndReadsBack)
{
    XTestAppFolder folder;
    XDSPDalmiranteParameterID id;
    xfillGain(id);
    auto write = [&](juce::FileOutputStream* s) { return id.XupdateDSPParamXML(s); };
    const juce::String text = XwriteToText(folder, write);
    // The device ID 0x1122334455667788 is written in decimal, whereas handle and mask take eight
    // hexadecimal digits with a prefix, so -1 becomes 0xffffffff.
    EXPECT_EQ(text, "\n<DALMIRANTE_CONTROL MN=\"AWGAIN\" MID=\"7\" DEVICE_PHYSICAL_ID=\"1234605616436508552\" "
                    "DEVICE_PERM_ID=\"2\" INST=\"1\" MOD=\"Gain1\" CTL_NAME=\"gain\" HANDLE=\"0x000000ff\" "
                    "MASK=\"0xffffffff\" OFFSET=\"2\">\n</DALMIRANTE_CONTROL>");

    auto element = XparseElement(text);
    ASSERT_NE(element, nullptr);
    XDSPDalmiranteParameterID back;
    EXPECT_TRUE(back.XloadDSPParamXML(element.get()));
    // The comparison works on the description fields, since the control string of the loaded
    // object has not been built yet.
    EXPECT_TRUE(back.XisTheSame(&id));
    EXPECT_EQ(back.awParamDescription.handle, 255);
    EXPECT_EQ(back.awParamDescription.mask, -1);
    EXPECT_TRUE(back.controlString.isEmpty()); // built by the next key computation

    // Names with XML characters are escaped and read back unchanged.
    id.awParamDescription.moduleName = "Mix \"A\" & <B>";
    id.awParamDescription.controlName = "it's";
    auto escaped = XparseElement(XwriteToText(folder, write));
    ASSERT_NE(escaped, nullptr);
    back.XloadDSPParamXML(escaped.get());
    EXPECT_EQ(back.awParamDescription.moduleName, "Mix \"A\" & <B>");
    EXPECT_EQ(back.awParamDescription.controlName, "it's");

    // Missing attributes read as 0 or empty; a handle without its prefix is read as hexadecimal.
    auto sparse = Xelement("<DALMIRANTE_CONTROL HANDLE=\"1f\"/>");
    XDSPDalmiranteParameterID other;
    // Filled beforehand so that the zeros and empty names below prove that missing attributes
    // overwrite old values.
    xfillGain(other);
    other.XloadDSPParamXML(sparse.get());
    EXPECT_EQ(other.awParamDescription.handle, 31);
    EXPECT_EQ(other.awParamDescription.mask, 0);
    EXPECT_EQ(other.awParamDescription.instance, 0);
    EXPECT_TRUE(other.awParamDescription.moduleName.isEmpty());
    EXPECT_EQ(other.XgetDevicePhysicalID(), 0u);

    // A file's handle or mask of more digits than a word holds keeps its last eight.
    auto wide = Xelement("<DALMIRANTE_CONTROL HANDLE=\"0x1234567890abcdef1\" MASK=\"fffffffff\"/>");
    other.XloadDSPParamXML(wide.get());
    // Of the 17 digits 1234567890abcdef1 the last eight are 0abcdef1. The nine f digits of the
    // mask shrink to ffffffff, which is -1.
    EXPECT_EQ((uint32_t) other.awParamDescription.handle, 0x0abcdef1u);
    EXPECT_EQ(other.awParamDescription.mask, -1);
}

TEST(XDSPDalmiranteParameterID, ControlStringAndKeys)
{
    XDSPDalmiranteParameterID id;
    // Computing the parameter key does not build the control string, and the hash of empty text is
    // 0.
    EXPECT_EQ(id.XgenerateParamKey(), 0); // the string is still empty
    xfillGain(id);
    // This call builds the control string as a side effect, and the parameter key two lines on
    // depends on it.
    EXPECT_EQ(id.XgenerateProxyKey(), XDSPParameterID::Xgenerate64BitTextHash("/awdsp/Gain1/gain/2"));
    EXPECT_EQ(id.controlString, "/awdsp/Gain1/gain/2");
    EXPECT_EQ(id.XgenerateParamKey(), XDSPParameterID::Xgenerate32BitTextHash("/awdsp/Gain1/gain/2"));

    // Generate keeps the key; regenerate follows the fields.
    id.awParamDescription.offset = 3;
    EXPECT_EQ(id.XgenerateProxyKey(), XDSPParameterID::Xgenerate64BitTextHash("/awdsp/Gain1/gain/2"));
    // Regenerating rebuilds the string from the fields first, which brings in offset 3.
    EXPECT_EQ(id.XregenerateProxyKey(), XDSPParameterID::Xgenerate64BitTextHash("/awdsp/Gain1/gain/3"));
}

namespace
{
// One control string with the outcome of decoding it; for a refused string the fields hold the
// seeds planted by the test.
struct DecodeCase
{
    const char* text;
    bool result;
    int instance;
    const char* moduleName;
    const char* controlName;
    int offset;
};

// A string without a control part leaves the name empty and the offset 0. The offset is kept in
// eight bits, so 300 becomes 300 - 256 = 44. Another prefix or a missing leading slash is refused,
// and the fields then keep 9 and "old".
const DecodeCase C_decodeCases[] = {
    { "/awdsp/Gain1/gain/2", true, 1, "Gain1", "gain", 2 },
    { "/awdsp/Gain1/gain", true, 1, "Gain1", "", 0 },
    { "/awdsp/M/c/300", true, 1, "M", "c", 44 },
    { "/DSP/PEQ____0/12/0/1/3/2", false, 9, "old", "old", 9 },
    { "awdsp/Gain1/gain/2", false, 9, "old", "old", 9 },
};
} // namespace

TEST(XDSPDalmiranteParameterID, DecodesControlStrings)
{
    for (const auto& c : C_decodeCases)
    {
        SCOPED_TRACE(c.text);
        XDSPDalmiranteParameterID id;
        id.awParamDescription.instance = 9;
        id.awParamDescription.moduleName = "old";
        id.awParamDescription.controlName = "old";
        id.awParamDescription.offset = 9;
        juce::String text(c.text);
        EXPECT_EQ(id.XdecodeParameterFromControlString(text), c.result);
        EXPECT_EQ(id.awParamDescription.instance, c.instance);
        EXPECT_EQ(id.awParamDescription.moduleName, c.moduleName);
        EXPECT_EQ(id.awParamDescription.controlName, c.controlName);
        EXPECT_EQ(id.awParamDescription.offset, c.offset);
        // Decoding fills the fields without storing the text, also when it succeeds.
        EXPECT_TRUE(id.controlString.isEmpty());
    }

    // Decoding and rebuilding give the same text back, and the device-side key matches.
    XDSPDalmiranteParameterID built;
    xfillGain(built);
    built.XupdateDalmiranteControlString();
    XDSPDalmiranteParameterID decoded;
    ASSERT_TRUE(decoded.XdecodeParameterFromControlString(built.controlString));
    // The decoded object has no module description, yet the keys agree, because the key depends on
    // the control string alone.
    EXPECT_EQ(decoded.XregenerateProxyKey(), built.XgenerateProxyKey());
    EXPECT_EQ(decoded.controlString, built.controlString);
}

TEST(XDSPDalmiranteParameterID, RequestTargetEncodesEachSegment)
{
    XDSPDalmiranteParameterID id;
    id.awParamDescription.moduleName = "Gain1";
    id.awParamDescription.controlName = "gain";
    id.awParamDescription.offset = 2;
    EXPECT_EQ(id.XgetRequestControlString(), "/awdsp/Gain1/gain/2");

    // Names that would add path segments, a query or a fragment stay inside their segment; the
    // key is still the hash of the raw text.
    id.awParamDescription.moduleName = "../../login?x=1";
    // Goes through fromUTF8 because a plain char literal is meant for ASCII text; the accented
    // letter is two bytes and is encoded as %C3%A9.
    id.awParamDescription.controlName = juce::String::fromUTF8("g a#\xc3\xa9");
    EXPECT_EQ(id.XgetRequestControlString(), "/awdsp/..%2F..%2Flogin%3Fx%3D1/g%20a%23%C3%A9/2");
    EXPECT_EQ(id.XregenerateProxyKey(),
              XDSPParameterID::Xgenerate64BitTextHash("/awdsp/../../login?x=1/" + id.awParamDescription.controlName + "/2"));

    id.awParamDescription.moduleName = "..";
    id.awParamDescription.controlName = "a.b";
    // Dots are encoded when they make up the whole segment, since a path resolver would treat it
    // as a step upwards. In a.b and in the longer name above they stay as they are.
    EXPECT_EQ(id.XgetRequestControlString(), "/awdsp/%2E%2E/a.b/2");

    // A local identity encodes the control string it was given, segment by segment.
    XDSPDalmiranteLocalParameterID local;
    juce::String given("/local/my value/..");
    local.XdecodeParameterFromControlString(given);
    EXPECT_EQ(local.XgetRequestControlString(), "/local/my%20value/%2E%2E");
}

TEST(XDSPDalmiranteParameterID, LocalIdentityKeepsItsGivenStringAndComparesByLocalFields)
{
    XDSPDalmiranteLocalParameterID local;
    xfillGain(local);
    juce::String given("/awdsp/Other/thing/5");
    // Accepting the text does not parse it, so a string without any prefix is accepted as well.
    EXPECT_TRUE(local.XdecodeParameterFromControlString(given));
    EXPECT_EQ(local.controlString, given);
    EXPECT_EQ(local.awParamDescription.moduleName, "Gain1"); // fields untouched
    // Regeneration hashes the stored text; rebuilding it from the fields would give
    // /awdsp/Gain1/gain/2.
    EXPECT_EQ(local.XregenerateProxyKey(), XDSPParameterID::Xgenerate64BitTextHash(given));
    juce::String prefixless("no prefix");
    EXPECT_TRUE(local.XdecodeParameterFromControlString(prefixless));

    local.aliasName = "alias";
    local.value = 5;
    local.maximum = 10;
    XDSPDalmiranteLocalParameterID copy;
    copy.XcopyFromIDObject(&local);
    EXPECT_EQ(copy.controlString, "no prefix");
    EXPECT_EQ(copy.aliasName, "alias");
    EXPECT_TRUE(copy.XisTheSame(&local));

    // Two local identities compare by their local fields only.
    copy.awParamDescription.moduleName = "changed";
    EXPECT_TRUE(copy.XisTheSame(&local));
    copy.value = 6;
    EXPECT_FALSE(copy.XisTheSame(&local));

    // Against a plain Dalmirante identity the Dalmirante fields count.
    XDSPDalmiranteParameterID plain;
    xfillGain(plain);
    // The control strings differ here, so the match rests on the fields set by xfillGain. The
    // check runs in both directions because the two classes must agree on the answer.
    EXPECT_TRUE(local.XisTheSame(&plain));
    EXPECT_TRUE(plain.XisTheSame(&local));
    plain.awParamDescription.offset = 3;
    EXPECT_FALSE(local.XisTheSame(&plain));
}

TEST(XDSPDalmiranteParameterID, LocalValueRanges)
{
    struct Case
    {
        int kind;
        juce::var value;
        bool accepted;
    };
    // Kind 0 takes a 32-bit integer from 0 to 10 with both ends included, and refuses a text, a
    // double or a 64-bit integer even when the number would fit. Kind 1 takes a bool, kind 2 a
    // text, and the unknown kind 3 refuses its value.
    const Case cases[] = {
        { 0, 0, true },          { 0, 10, true },        { 0, 11, false },          { 0, -1, false },
        { 0, "5", false },       { 0, 2.5, false },      { 0, (juce::int64) 5, false }, { 1, true, true },
        { 1, 1, false },         { 2, "text", true },    { 2, 3, false },           { 3, 0, false },
    };
    for (const auto& c : cases)
    {
        XDSPDalmiranteLocalParameterID local;
        local.valueKind = c.kind;
        local.minimum = 0;
        local.maximum = 10;
        juce::var v = c.value;
        EXPECT_EQ(local.XvalidateDataValueRange(v), c.accepted) << c.kind << " " << c.value.toString();
    }
    XDSPDalmiranteParameterID plain;
    juce::var anything("x");
    // The plain class has no value kind to check against and accepts the text.
    EXPECT_TRUE(plain.XvalidateDataValueRange(anything));
}
