// The site master's Brivanta frame module (resources/web/lib/XBrivantaFrame.php), run by php on the
// frames the panel's own message classes build and read: its requests must be those frames byte
// for byte, and its readers must accept and refuse exactly what the panel's readers do.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "ids/XDSPDormekParameterID.h"
#include "net/XBrivantaDSPMessage.h"
#include "tests/net/XBrivantaTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestPaths.h"
#include "tests/support/XTestTools.h"

using namespace brivanta_test;

namespace
{
struct Parameter
{
    std::string name;
    unsigned char type;
    unsigned short permID;
    unsigned char channel, aux, id;
};

std::string hexOf(const Bytes& bytes)
{
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes)
        out += { digits[b >> 4], digits[b & 15] };
    return out;
}

Bytes bytesOfHex(const juce::String& text)
{
    juce::MemoryBlock block;
    block.loadFromHexString(text);
    return Bytes((const unsigned char*) block.getData(), (const unsigned char*) block.getData() + block.getSize());
}

juce::var parameterVar(const Parameter& p)
{
    auto* o = new juce::DynamicObject();
    o->setProperty("name", juce::String(p.name));
    o->setProperty("mt", (int) p.type);
    o->setProperty("mod", (int) p.permID);
    o->setProperty("ch", (int) p.channel);
    o->setProperty("aux", (int) p.aux);
    o->setProperty("param", (int) p.id);
    return juce::var(o);
}

XDSPDormekParameterID identity(const Parameter& p)
{
    XDSPDormekParameterID id;
    id.XsetModuleDefinitionName(p.name);
    id.XsetDSPModType(p.type);
    id.XsetModulePermID(p.permID);
    id.XsetDSPChannelID(p.channel);
    id.XsetDSPAuxID(p.aux);
    id.XsetDSPParamID(p.id);
    return id;
}

/** A case for the harness: its operation and fields. */
juce::var makeCase(const char* op, std::initializer_list<std::pair<const char*, juce::var>> fields)
{
    auto* o = new juce::DynamicObject();
    o->setProperty("op", op);
    for (const auto& [name, value] : fields)
        o->setProperty(name, value);
    return juce::var(o);
}

juce::var readCase(const char* op, const Bytes& frame)
{
    return makeCase(op, { { "hex", juce::String(hexOf(frame)) } });
}

class BrivantaFrameScript : public ::testing::Test
{
protected:
    /** Runs the module on the cases; one answer per case, in order. */
    std::vector<juce::var> run(const std::vector<juce::var>& cases)
    {
        const juce::File input = folder.get().getChildFile("cases.jsonl");
        juce::String lines;
        for (const auto& c : cases)
            lines << juce::JSON::toString(c, true) << "\n";
        EXPECT_TRUE(input.replaceWithText(lines));
        const juce::File harness =
            juce::File(DZ_TEST_SOURCE_ROOT).getChildFile("tests/resources/web/XBrivantaFrameHarness.php");
        juce::String output;
        EXPECT_TRUE(XrunTestTool({ "php", harness.getFullPathName(), input.getFullPathName() }, folder.get(), output))
            << output;
        std::vector<juce::var> answers;
        for (const auto& line : juce::StringArray::fromLines(output.trim()))
            answers.push_back(juce::JSON::parse(line));
        EXPECT_EQ(answers.size(), cases.size()) << output;
        answers.resize(cases.size());
        return answers;
    }

    void SetUp() override
    {
        if (XphpUnavailable().isNotEmpty())
            GTEST_SKIP() << XphpUnavailable();
    }

    XTestAppFolder folder;
};

/** The panel's write request of the parameter and value, addressed from the own MAC to the device. */
Bytes panelWrite(const Parameter& p, int value)
{
    XDSPDormekParameterID id = identity(p);
    XBrivantaDSPWriteMessage write;
    write.XinitializeMessage(nullptr, nullptr, 0);
    auto* payload = write.XgetPayload<XBrivantaDSPWritePayload>();
    payload->XloadDSPParameter(&id);
    XBrivantaMessage::XwriteUInt32(payload->value, (juce::uint32) value);
    complete(write);
    return frameOf(write);
}

/** The panel's multi-read of the parameters (at most 70). */
Bytes panelMultiRead(const std::vector<Parameter>& list)
{
    XBrivantaDSPMultiReadMessage request;
    request.XinitializeMessage(nullptr, nullptr, 0);
    for (size_t k = 0; k < list.size(); ++k)
    {
        XDSPDormekParameterID id = identity(list[k]);
        request.XloadDSPParameter((unsigned short) k, &id);
    }
    XBrivantaMessage::XwriteUInt16(request.XgetPayload<XBrivantaDSPMultiReadPayload>()->count,
                                   (unsigned short) list.size());
    complete(request);
    return frameOf(request);
}

/** A device's answer to a multi-read: the records with values -1000 * k. */
Bytes deviceAnswer(const std::vector<Parameter>& list)
{
    Bytes payload = be16((unsigned) list.size());
    for (size_t k = 0; k < list.size(); ++k)
        payload = payload + text(list[k].name.substr(0, 8), 8) + Bytes { list[k].type } + be16(list[k].permID)
                  + Bytes { list[k].channel, list[k].aux, list[k].id } + be32((uint32_t) (-1000 * (int) k));
    return encodeFrame(header(C_deviceMac, C_ownMac, 2), payload);
}

std::vector<Parameter> gains(int n)
{
    std::vector<Parameter> list;
    for (int i = 0; i < n; ++i)
        list.push_back({ "GAIN" + std::to_string(i % 10), 2, (unsigned short) (100 + i), (unsigned char) i, 1, 3 });
    return list;
}

/** Whether the panel's reader takes the frame as a device's answer to a multi-read. */
bool panelAccepts(Bytes frame, unsigned short& count)
{
    XBrivantaDSPMultiWriteMessage reply;
    count = 0;
    if (!reply.XreadFrame(frame.data(), (unsigned int) frame.size()))
        return false;
    count = reply.XreadRecordCount();
    return true;
}
} // namespace

TEST_F(BrivantaFrameScript, RequestsAreTheFramesThePanelSends)
{
    const std::vector<std::pair<Parameter, int>> writes {
        { { "EQ1", 5, 0x1234, 2, 0, 7 }, -1 },            // the worked example
        { { "PARAMEQ12", 1, 3, 0, 0, 1 }, 1000 },         // a name cut to eight bytes
        { { "VOL", 9, 0x7FFF, 255, 255, 255 }, INT_MIN }, // every field at its top
        { { "", 0, 0, 0, 0, 0 }, INT_MAX },
    };
    const std::vector<std::vector<Parameter>> reads { gains(1), gains(70), { { "EQ1", 5, 0x1234, 2, 0, 7 } } };

    std::vector<juce::var> cases;
    const juce::String own(hexOf(C_ownMac)), device(hexOf(C_deviceMac));
    for (const auto& [p, value] : writes)
        cases.push_back(makeCase("write", { { "source", own }, { "destination", device }, { "parameter", parameterVar(p) },
                                            { "value", value } }));
    for (const auto& list : reads)
    {
        juce::Array<juce::var> parameters;
        for (const auto& p : list)
            parameters.add(parameterVar(p));
        cases.push_back(makeCase("multiRead", { { "source", own }, { "device", "0x02000000002A" },
                                                { "parameters", parameters } }));
    }
    // Nothing to read, and one more than a frame holds: no frame.
    juce::Array<juce::var> none, tooMany;
    for (const auto& p : gains(71))
        tooMany.add(parameterVar(p));
    cases.push_back(makeCase("multiRead", { { "parameters", none } }));
    cases.push_back(makeCase("multiRead", { { "parameters", tooMany } }));

    const auto answers = run(cases);
    size_t k = 0;
    for (const auto& [p, value] : writes)
        EXPECT_EQ(answers[k++]["hex"].toString().toStdString(), hexOf(panelWrite(p, value))) << p.name;
    EXPECT_EQ(hexOf(panelWrite(writes[0].first, -1)),
              hexOf(encodeFrame(header(C_ownMac, C_deviceMac, 0), hex("45 51 31 00 00 00 00 00 05 92 34 02 00 07 FF FF FF FF"))));
    for (const auto& list : reads)
    {
        const juce::String got = answers[k++]["hex"].toString();
        EXPECT_EQ(got.toStdString(), hexOf(panelMultiRead(list))) << list.size();
        if (list.size() == 70)
            EXPECT_EQ(bytesOfHex(got).size(), 1002u) << "L = 1000";
    }
    EXPECT_TRUE(answers[k++]["hex"].isVoid());
    EXPECT_TRUE(answers[k++]["hex"].isVoid());
}

TEST_F(BrivantaFrameScript, AnswersAreReadAndRefusedAsThePanelReadsThem)
{
    const auto list = gains(70);
    const Bytes full = deviceAnswer(list);
    auto withChecksum = [](Bytes f) {
        const size_t last = ((size_t) f[1] << 8) | f[2];
        unsigned sum = 0;
        for (size_t i = 1; i <= last && i < f.size(); ++i)
            if (i != 3)
                sum += f[i];
        f[3] = (unsigned char) sum;
        return f;
    };
    auto changed = [&](size_t offset, unsigned char value, bool fixChecksum) {
        Bytes f = full;
        f[offset] = value;
        return fixChecksum ? withChecksum(f) : f;
    };

    struct Broken
    {
        const char* what;
        Bytes frame;
    };
    const std::vector<Broken> broken {
        { "shorter than a header", Bytes(full.begin(), full.begin() + 19) },
        { "cut before its end", Bytes(full.begin(), full.end() - 1) },
        { "start byte", changed(0, 0x03, false) },
        { "end byte", changed(full.size() - 1, 0x06, false) },
        { "checksum", changed(3, (unsigned char) (full[3] + 1), false) },
        { "a value byte without its checksum", changed(40, (unsigned char) (full[40] ^ 1), false) },
        { "length beyond the bytes", withChecksum(changed(2, (unsigned char) (full[2] + 1), false)) },
        { "extended mark", withChecksum([&] { Bytes f = full; f[1] = f[2] = 0xFF; return f; }()) },
        { "count of 71", changed(20, 71, true) },
        { "count beyond its records", encodeFrame(header(C_deviceMac, C_ownMac, 2), be16(2) + Bytes(18, 0)) },
        { "payload type 0", changed(17, 0, true) },
        { "no count", encodeFrame(header(C_deviceMac, C_ownMac, 2), Bytes { 0 }) },
    };
    std::vector<juce::var> cases { readCase("readMulti", full) };
    for (const auto& b : broken)
        cases.push_back(readCase("readMulti", b.frame));
    // A busy device's answer passes the frame checks but is no answer.
    cases.push_back(readCase("readMulti", changed(18, 20, true)));
    // Single parameters: the acknowledgement of a write, and the answer to a read.
    cases.push_back(readCase("readSingle", encodeFrame(header(C_deviceMac, C_ownMac, 0), {})));
    cases.push_back(readCase("readSingle", encodeFrame(header(C_deviceMac, C_ownMac, 0),
                                                       hex("56 4F 4C 00 00 00 00 00 09 00 42 01 00 02") + be32(12345))));
    cases.push_back(readCase("readSingle", full)); // a multi-parameter answer is none to a single request

    // Random damage, the checksum mended half the time: the module refuses what the panel refuses.
    std::mt19937 random(132);
    std::vector<Bytes> damaged;
    for (int i = 0; i < 120; ++i)
    {
        Bytes f = full;
        if (i % 6 == 5)
            f.resize(random() % full.size());
        else
            f[random() % 24] = (unsigned char) random();
        damaged.push_back(i % 2 == 0 ? withChecksum(f) : f);
        cases.push_back(readCase("readMulti", damaged.back()));
    }

    const auto answers = run(cases);
    size_t k = 0;
    const juce::var records = answers[k++]["records"];
    ASSERT_EQ(records.size(), 70) << juce::JSON::toString(answers[0]);
    for (int i = 0; i < 70; ++i)
    {
        EXPECT_EQ(records[i]["name"].toString(), juce::String(list[(size_t) i].name));
        EXPECT_EQ((int) records[i]["mod"], list[(size_t) i].permID);
        EXPECT_EQ((int) records[i]["ch"], list[(size_t) i].channel);
        EXPECT_EQ((int) records[i]["value"], -1000 * i);
    }
    for (const auto& b : broken)
    {
        unsigned short count = 0;
        EXPECT_FALSE(panelAccepts(b.frame, count) && count > 0) << b.what;
        EXPECT_TRUE(answers[k]["error"].toString().isNotEmpty()) << b.what << ": " << juce::JSON::toString(answers[k]);
        ++k;
    }
    EXPECT_EQ(answers[k++]["error"].toString(), "result code 20");
    EXPECT_TRUE(answers[k].hasProperty("record") && answers[k]["record"].isVoid()) << juce::JSON::toString(answers[k]);
    ++k;
    EXPECT_EQ((int) answers[k]["record"]["value"], 12345);
    EXPECT_EQ((int) answers[k]["record"]["mod"], 0x42);
    ++k;
    EXPECT_TRUE(answers[k++]["error"].toString().isNotEmpty());
    for (const auto& f : damaged)
    {
        unsigned short count = 0;
        const bool panel = panelAccepts(f, count) && f.size() > 18 && f[18] == 0;
        const juce::var& answer = answers[k++];
        EXPECT_EQ(answer.hasProperty("records"), panel) << hexOf(Bytes(f.begin(), f.begin() + std::min<size_t>(f.size(), 24)));
        if (panel && answer.hasProperty("records"))
            EXPECT_EQ(answer["records"].size(), (int) count);
    }
}
