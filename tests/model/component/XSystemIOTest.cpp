#include <gtest/gtest.h>
#include "tests/model/component/XConnectivityTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
template <class T>
std::unique_ptr<T> xmake(DormekObjectID id, XBaseObject* parent = nullptr)
{
    return std::unique_ptr<T>(dynamic_cast<T*>(XBaseObject::XcreateObject(id, parent, nullptr)));
}
} // namespace

TEST(XSystemIO, TheFactoryMakesEachPortWithItsTypeElementAndCable)
{
    struct Case
    {
        DormekObjectID port;
        int type;
        const char* output;
        int cable;
        const char* cableElement;
    };
    const Case cases[] = {
        { 280002, 2, "NA_OUT", 290002, "NA_LNK" },     { 280003, 3, "NL_OUT", 290003, "NL_LNK" },
        { 280004, 4, "SA_OUT", 290004, "SA_LNK" },     { 280005, 5, "SL_OUT", 290005, "SL_LNK" },
        { 280007, 7, "NC_OUT", 290007, "NC_LNK" },     { 280008, 8, "SC_OUT", 290008, "SC_LNK" },
        { 280009, 9, "SE_OUT", 290009, "SE_LNK" },     { 280010, 10, "S232_OUT", 290010, "S232_LNK" },
        { 280011, 11, "S485_OUT", 290011, "S485_LNK" }, { 280012, 12, "SPOT_OUT", 290012, "SPOT_LNK" },
        { 280013, 13, "DD_OUT", 290013, "DD_LNK" },    { 280020, 20, "SUSB_OUT", 290017, "SUSB_LNK" },
    };
    XTestAppFolder app;
    for (const auto& c : cases)
    {
        auto port = xmake<XSystemTypedIO>(c.port);
        ASSERT_NE(port, nullptr) << c.port;
        EXPECT_EQ(port->ioPointType, c.type);
        EXPECT_EQ(port->XgetLinkObjectID(), c.cable);
        port->ioBehavior = DORMEK_IO_OUTPUT;
        EXPECT_EQ(port->XgetElementName(), c.output);
        auto cable = xmake<XSystemTypedLink>(c.cable, port.get());
        ASSERT_NE(cable, nullptr) << c.cable;
        EXPECT_TRUE(XwriteTestObject(*cable, app.file("c.xml")).startsWith("\n<" + juce::String(c.cableElement) + " "));
    }
    auto generic = xmake<XSystemIO>(80002);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->XgetLinkObjectID(), 90002);
    EXPECT_NE(xmake<XSystemLink>(90002), nullptr);
    EXPECT_NE(xmake<XIO>(80000), nullptr);
    EXPECT_NE(xmake<XLink>(90000), nullptr);
}

TEST(XSystemIO, AnOutputPortReadsBackItsOwnCablesOnly)
{
    struct Case
    {
        const char* element;
        int cables;
        bool loaded;
    };
    const Case cases[] = {
        { "<SA_OUT IO=\"1\"><SA_LNK DEF_ID=\"290004\" DSTIDX=\"1\"/><SA_LNK DEF_ID=\"290004\" DSTIDX=\"2\"/></SA_OUT>", 2, true },
        { "<SA_OUT IO=\"1\"><sa_lnk DEF_ID=\"290004\"/><SL_LNK DEF_ID=\"290005\"/></SA_OUT>", 1, true },
        { "<SA_OUT IO=\"1\"><SA_LNK/><SA_LNK DEF_ID=\"9999999\"/></SA_OUT>", 0, true },
        { "<SA_IN><SA_LNK DEF_ID=\"290004\"/></SA_IN>", 0, true },
        { "<SA_INOUT IO=\"2\"><SA_LNK DEF_ID=\"290004\"/></SA_INOUT>", 1, true },
        { "<SA_OUT IO=\"1\"><SA_LNK DEF_ID=\"1\"/></SA_OUT>", 0, false },
    };
    for (const auto& c : cases)
    {
        auto port = xmake<XSystemTypedIO>(280004);
        auto element = XtestParseXML(juce::String(c.element));
        EXPECT_EQ(port->XloadXML(element.get()), c.loaded) << c.element;
        EXPECT_EQ(port->outputLinks.size() + port->inOutSourceLinks.size(), c.cables) << c.element;
    }

    // Written back in the same order, the end tag straight after the last cable.
    XTestAppFolder app;
    auto port = xmake<XSystemTypedIO>(280004);
    port->XloadXML(XtestParseXML(juce::String(cases[0].element)).get());
    EXPECT_EQ(XwriteTestObject(*port, app.file("p.xml")),
              "\n<SA_OUT DEF_ID=\"280004\" PT=\"4\" IO=\"1\">\n<SA_LNK DEF_ID=\"290004\" DSTIDX=\"1\">\n</SA_LNK>"
              "\n<SA_LNK DEF_ID=\"290004\" DSTIDX=\"2\">\n</SA_LNK></SA_OUT>");
}

TEST(XSystemIO, NetworkAudioPortsKeepTheirIndexAndEndOnANewLine)
{
    XTestAppFolder app;
    auto port = xmake<XSystemNetworkAudioIO>(280002);
    EXPECT_EQ(XwriteTestObject(*port, app.file("p.xml")), "\n<NA_IN DEF_ID=\"280002\" PT=\"2\">\n</NA_IN>");
    port->danteIndex = 5;
    const juce::String written = XwriteTestObject(*port, app.file("p.xml"));
    EXPECT_EQ(written, "\n<NA_IN DEF_ID=\"280002\" PT=\"2\" DANTE_IDX=\"5\">\n</NA_IN>");
    auto back = xmake<XSystemNetworkAudioIO>(280002);
    ASSERT_TRUE(back->XloadXML(XtestParseXML(written).get()));
    EXPECT_EQ(back->danteIndex, 5);

    XTestLogCapture log;
    auto detail = xmake<XSystemDanteConnectionDetailIO>(280013);
    EXPECT_TRUE(detail->nonEditable);
    EXPECT_EQ(detail->pendingLink, -1);
    auto target = xmake<XSystemDanteConnectionDetailIO>(280013);
    detail->ioLabel = "x";
    detail->XobjectClone(target.get(), true);
    EXPECT_TRUE(target->ioLabel.isEmpty());
    EXPECT_EQ(log.count("XSystemDanteConnectionDetailIO::XobjectClone: Does NOT support object clone"), 1);
}

TEST(XSystemLink, CableTextsAreWrittenEscapedOnlyWhenSetAndReadBackByCase)
{
    XTestAppFolder app;
    auto cable = xmake<XSystemLink>(290004);
    const juce::String empty = XwriteTestObject(*cable, app.file("c.xml"));
    EXPECT_EQ(empty, "\n<SA_LNK DEF_ID=\"290004\">\n</SA_LNK>");

    cable->cableID = "C-1";
    cable->cableType = "XLR <3>";
    cable->cableLength = "5 m";
    cable->cableDescription = "\"stage\" & 'desk'";
    cable->cableColour = "red";
    const juce::String written = XwriteTestObject(*cable, app.file("c.xml"));
    EXPECT_EQ(written, "\n<SA_LNK DEF_ID=\"290004\" CABLE=\"C-1\" CABLE_TYPE=\"XLR &lt;3&gt;\" CABLE_LENGTH=\"5 m\""
                       " CABLE_DESC=\"&quot;stage&quot; &amp; &apos;desk&apos;\" CABLE_COLOR=\"red\">\n</SA_LNK>");
    auto back = xmake<XSystemLink>(290009);
    ASSERT_TRUE(back->XloadXML(XtestParseXML(written).get()));
    EXPECT_EQ(back->cableDescription, cable->cableDescription);
    EXPECT_EQ(back->cableType, cable->cableType);

    auto lower = xmake<XSystemLink>(290004);
    lower->XloadXML(XtestParseXML(juce::String("<SA_LNK cable=\"x\"/>")).get());
    EXPECT_TRUE(lower->cableID.isEmpty());

    // Clone into a cable of another kind copies the texts.
    auto other = xmake<XSystemLink>(290009);
    cable->XobjectClone(other.get(), false);
    EXPECT_EQ(other->cableLength, "5 m");
}

TEST(XSystemLink, ColourEditsAndTheDrawnLabel)
{
    struct Case
    {
        const char* colour;
        const char* stored;
        unsigned int line;
    };
    const Case cases[] = {
        { "DEFAULT", "", 0xFF2020A0u },
        { "TransparentBlack", "", 0xFF2020A0u },
        { "default", "default", 0x00000000u },
        { "red", "red", 0xFFFF0000u },
    };
    for (const auto& c : cases)
    {
        auto cable = xmake<XSystemLink>(290004);
        juce::var value(c.colour);
        EXPECT_TRUE(cable->XupdatePropertyAttributes(41, value));
        EXPECT_EQ(cable->cableColour, juce::String(c.stored));
        EXPECT_EQ(cable->XgetDXFLineColour(), c.line) << c.colour;
    }

    struct Label
    {
        const char* type;
        const char* id;
        const char* label;
    };
    const Label labels[] = { { "", "", "" }, { "XLR", "", "XLR" }, { "", "7", "ID:7" }, { "Cat5", "12", "Cat5 ID:12" } };
    for (const auto& l : labels)
    {
        auto cable = xmake<XSystemLink>(290004);
        cable->cableType = l.type;
        cable->cableID = l.id;
        EXPECT_EQ(cable->XgetDXFLabel(), juce::String(l.label));
    }
}
