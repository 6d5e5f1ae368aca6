#include <gtest/gtest.h>
#include "ids/XDSPGenericParameterID.h"
#include "object/XDefinitionLibraryManager.h"
#include "ids/XGenericMessage.h"
#include "object/XGenericProtocolDefinition.h"
#include "tests/ids/XGenericTestSupport.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestPaths.h"

namespace
{
/** The protocol fixture as a DEFINITION element with the given ID and name. */
std::unique_ptr<juce::XmlElement> xprotocolElement(unsigned int id, const juce::String& name,
                                                   const juce::String& custom = {})
{
    auto element = XparseGeneric(juce::File(DZ_TEST_FIXTURES).getChildFile("generic/protocol.xml").loadFileAsString());
    EXPECT_NE(element, nullptr);
    element->setAttribute("ID", (int) id);
    element->setAttribute("NAME", name);
    element->setAttribute("DESC", name + " & <desc>");
    element->setAttribute("MANUFACTURER", "Maker \"M\"");
    if (custom.isNotEmpty())
        element->setAttribute("CUSTOM", custom);
    return element;
}

/** The manager's generic-protocol library emptied before and after each test. */
struct XGenericProtocolLibraryFixture : ::testing::Test
{
    XGenericProtocolDefinitionLibrary& library = XDefinitionLibraryManager::C_Singleton.genericProtocolLibrary;
    void SetUp() override { library.XcleanupLibraries(); }
    void TearDown() override { library.XcleanupLibraries(); }
};
} // namespace

TEST(XGenericProtocolDefinition, CustomFlagIsExactAndWrittenAfterTheMakerAttributes)
{
    XTestAppFolder folder;
    XGenericProtocolDefinition lower;
    ASSERT_EQ(lower.XloadXML(xprotocolElement(2000001, "P", "true").get()), 2000001u);
    EXPECT_FALSE(lower.custom);
    const juce::String lowerText = XwriteToText(folder, [&](juce::FileOutputStream* s) { return lower.XupdateXML(s); });
    EXPECT_FALSE(lowerText.contains("CUSTOM"));

    XGenericProtocolDefinition upper;
    upper.XloadXML(xprotocolElement(2000002, "Q", "TRUE").get());
    EXPECT_TRUE(upper.custom);
    const juce::String text = XwriteToText(folder, [&](juce::FileOutputStream* s) { return upper.XupdateXML(s); });
    EXPECT_TRUE(text.startsWith("\n<DEFINITION ID=\"2000002\""));
    EXPECT_TRUE(text.contains("REGION=\"\" CUSTOM=\"TRUE\" ")) << text;
    EXPECT_TRUE(text.endsWith("\n</DEFINITION>"));
    EXPECT_LT(text.indexOf("CUSTOM"), text.indexOf("REMOTE_PORT"));
}

TEST(XGenericProtocolDefinition, LookupTableOrderAndMessageList)
{
    XGenericProtocolDefinition protocol;
    protocol.XloadXML(xprotocolElement(2000001, "P").get());
    // Message 1 has no table, message 2 names table 1, message 3 none.
    EXPECT_EQ(protocol.XgetLookupTable(1, 0, 2, 0), protocol.description.valueTableMap[1].get());
    EXPECT_EQ(protocol.XgetLookupTable(1, 2, 3, 0), protocol.description.valueTableMap[1].get());
    EXPECT_EQ(protocol.XgetLookupTable(0, 0, 0, 0), nullptr);
    EXPECT_EQ(protocol.XgetLookupTable(1, 3, 4, 99), nullptr);

    juce::Array<int> ids { 77 };
    juce::StringArray texts { "old", "older" };
    protocol.XgetMessageDescriptionList(ids, texts);
    EXPECT_EQ(ids, (juce::Array<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(texts, (juce::StringArray { "log on", "level reply", "", "keep alive" }));
}

TEST(XGenericProtocolDefinition, CloneSharesNothingWithItsSource)
{
    XGenericProtocolDefinition source;
    source.XloadXML(xprotocolElement(2000001, "P", "TRUE").get());
    XGenericProtocolDefinition clone;
    source.XcloneObject(&clone);
    auto& from = source.description;
    auto& to = clone.description;

    EXPECT_TRUE(clone.custom);
    EXPECT_EQ(clone.name, "P");
    EXPECT_TRUE(to.varnSpecialHandle);
    ASSERT_EQ(to.valueTableMap.size(), 1u);
    EXPECT_EQ(to.valueTableMap[1]->rawToText, from.valueTableMap[1]->rawToText);
    EXPECT_NE(to.valueTableMap[1].get(), from.valueTableMap[1].get());
    ASSERT_EQ(to.tcpPeriodicMessageList.size(), 1);
    EXPECT_EQ(to.tcpPeriodicMessageList[0]->message, to.messageMap[4].get());
    EXPECT_EQ(to.tcpStartMessageList[0]->message, to.messageMap[1].get());
    ASSERT_EQ(to.processMessageList.size(), 2);
    EXPECT_EQ(to.processMessageList[0], to.messageMap[2].get());
    EXPECT_EQ(to.messageMap[2]->fieldList[2]->stringTable, to.stringTableMap[2].get());
    EXPECT_EQ(to.messageMap[3]->proxyFieldList.size(), 1);
    EXPECT_EQ(to.messageMap[2]->processingProxyList[0]->valueBitMask, 0x0f);

    // The copy builds the same frames as its source.
    for (int id : { 1, 3 })
    {
        XDSPGenericParameterID identity;
        from.XinitializeParameterIDData(&identity);
        XGenericMessage a(from.messageMap[id].get()), b(to.messageMap[id].get());
        int s1 = 5, s2 = 5;
        a.XloadMessageParamID(&identity, nullptr, 123, 4000, s1);
        b.XloadMessageParamID(&identity, nullptr, 123, 4000, s2);
        unsigned int la = 0, lb = 0;
        const auto* fa = a.XgenerateMessageBuffer(la);
        const auto* fb = b.XgenerateMessageBuffer(lb);
        ASSERT_NE(fa, nullptr);
        ASSERT_NE(fb, nullptr);
        EXPECT_EQ(XbyteList(fa, la), XbyteList(fb, lb)) << id;
    }

    to.valueTableMap[1]->rawToText[0] = "changed";
    to.messageMap[1]->desc = "changed";
    EXPECT_EQ(from.valueTableMap[1]->rawToText[0], "Off");
    EXPECT_EQ(from.messageMap[1]->desc, "log on");

    // Into another kind only the maker-level fields are copied.
    XManufacturerDefinition other;
    source.XcloneObject(&other);
    EXPECT_EQ(other.manufacturer, "Maker \"M\"");
}

TEST_F(XGenericProtocolLibraryFixture, NamesAreRegisteredAlsoForRefusedRecords)
{
    XTestLogCapture log;
    ASSERT_TRUE(library.xloadComponentDefinition(xprotocolElement(2000001, "Alpha").get()));
    EXPECT_TRUE(library.protocolNames.XisNameUsed("ALPHA"));
    // Same ID, new name: refused by the base add, its name registered all the same.
    library.xloadComponentDefinition(xprotocolElement(2000001, "Beta").get());
    EXPECT_TRUE(library.protocolNames.XisNameUsed("Beta"));
    EXPECT_EQ(library.XgetDefinition(2000001u)->name, "Alpha");
    EXPECT_EQ(log.count("try to add in duplicate definition id=2000001"), 1);

    library.xremoveDefinition(library.XgetDefinition(2000001u));
    EXPECT_FALSE(library.protocolNames.XisNameUsed("Alpha"));

    auto bad = xprotocolElement(0, "Zero");
    EXPECT_FALSE(library.xloadComponentDefinition(bad.get()));
    EXPECT_EQ(log.count("XGenericProtocolDefinitionLibrary->xloadComponentDefinition: Invalid definition detected!! "
                        "Skipping definition!"),
              1);
    library.XcleanupLibraries();
    EXPECT_FALSE(library.protocolNames.XisNameUsed("Beta"));
}

TEST_F(XGenericProtocolLibraryFixture, ExportReloadsWithTheSameIDsAndTexts)
{
    XTestAppFolder folder;
    ASSERT_TRUE(library.xloadComponentDefinition(xprotocolElement(2000001, "Alpha & <one>", "TRUE").get()));
    ASSERT_TRUE(library.xloadComponentDefinition(xprotocolElement(3999999, "Beta \"two\"").get()));

    const juce::File file = folder.get().getChildFile("ConfigXML").getChildFile("CustomGenericProtocolConf.xml");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    {
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(stream.openedOk());
        XGenericProtocolDefinitionLibrary::XexportGenericProtocolXML(&stream, { 3999999u, 2500000u, 2000001u });
    }
    const juce::String text = file.loadFileAsString();
    int definitions = 0;
    for (int at = text.indexOf("<DEFINITION "); at >= 0; at = text.indexOf(at + 1, "<DEFINITION "))
        ++definitions;
    EXPECT_EQ(definitions, 2); // the absent 2500000 is skipped
    EXPECT_TRUE(text.startsWith("<?xml"));
    EXPECT_TRUE(text.contains("\n<LIBRARY>\n"));
    EXPECT_LT(text.indexOf("ID=\"3999999\""), text.indexOf("ID=\"2000001\""));

    XGenericProtocolDefinitionLibrary reloaded;
    ASSERT_TRUE(XObjectDefinitionLibrary::XloadLibraryConfigFile(&reloaded));
    EXPECT_EQ(reloaded.XgetDefinitionIDList().size(), 2);
    for (unsigned int id : { 2000001u, 3999999u })
    {
        auto* before = dynamic_cast<XGenericProtocolDefinition*>(library.XgetDefinition(id));
        auto* after = dynamic_cast<XGenericProtocolDefinition*>(reloaded.XgetDefinition(id));
        ASSERT_NE(after, nullptr) << id;
        EXPECT_EQ(after->name, before->name);
        // DESC is the root record's text; the protocol member of the same name hides it here.
        EXPECT_EQ(static_cast<XObjectDefinition*>(after)->description,
                  static_cast<XObjectDefinition*>(before)->description);
        EXPECT_EQ(after->manufacturer, before->manufacturer);
        EXPECT_EQ(after->custom, before->custom);
        juce::Array<int> ids1, ids2;
        juce::StringArray d1, d2;
        before->XgetMessageDescriptionList(ids1, d1);
        after->XgetMessageDescriptionList(ids2, d2);
        EXPECT_EQ(ids1, ids2);
        EXPECT_EQ(d1, d2);
    }

    // Refilling the manager's library from the exported file gives the same protocols again.
    XDefinitionLibraryManager::C_Singleton.panelMode = 1;
    XDefinitionLibraryManager::C_Singleton.XreInitializeGenericProtocolDefinition();
    XDefinitionLibraryManager::C_Singleton.panelMode = 0;
    EXPECT_NE(XDefinitionLibraryManager::C_Singleton.XgetDefinition(3999999u), nullptr);
    EXPECT_EQ(XDefinitionLibraryManager::C_Singleton.XgetDefinitionIDList(DORMEK_LIBRARY_GENERIC_PROTOCOL).size(), 2);
}

TEST_F(XGenericProtocolLibraryFixture, IdentitiesFetchTheirValueTableAgainAfterARefill)
{
    ASSERT_TRUE(library.xloadComponentDefinition(xprotocolElement(2000001, "Alpha").get()));
    XDSPGenericParameterID identity;
    identity.protocol = 2000001;
    identity.writeMsgID = 2;
    auto* first = dynamic_cast<XGenericProtocolDefinition*>(library.XgetDefinition(2000001u));
    identity.XsetValueTable(first->XgetLookupTable(2, 0, 0, 0));
    EXPECT_EQ(identity.XconvertDSPRawToUIString(10, 0, 1), "0.5");

    // The reload empties the library (the old table is freed) and fills it again.
    library.XcleanupLibraries();
    EXPECT_EQ(identity.XgetValueTable(), nullptr);
    auto element = xprotocolElement(2000001, "Alpha");
    element->getChildByName("VALUE_TABLE")->getChildElement(1)->setAttribute("DS", "half");
    ASSERT_TRUE(library.xloadComponentDefinition(element.get()));
    EXPECT_EQ(identity.XconvertDSPRawToUIString(10, 0, 1), "half");
    auto* second = dynamic_cast<XGenericProtocolDefinition*>(library.XgetDefinition(2000001u));
    EXPECT_EQ(identity.XgetValueTable(), second->description.valueTableMap[1].get());
}
