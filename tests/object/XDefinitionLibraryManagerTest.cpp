/*
 * Tests the manager that owns the definition libraries: the order in which it loads their
 * documents, where it stops on a failure, how it searches by ID and name, and the frame it writes
 * around exported protocols. The manager is a singleton, so the fixture empties its libraries and
 * resets panelMode around each test. Loading tests replace the embedded resources with
 * XFixtureResources, which maps document names to fixture files and records the names asked for.
 * Look-up tests skip loading and put definitions straight into the libraries through xadd.
 */
#include <gtest/gtest.h>
#include "object/XDefinitionLibraryManager.h"
#include "tests/object/XDefinitionTestSupport.h"

namespace
{
/** The manager's libraries empty before and after each test. */
class XDefinitionLibraryManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.XcleanupAllLibraries();
        manager.panelMode = 0;
    }
    void TearDown() override
    {
        manager.XcleanupAllLibraries();
        manager.panelMode = 0;
    }

    // Creates a definition and hands the raw pointer to the library; nothing here deletes it. The
    // pointer is returned so that a test can check which library's object a look-up found.
    static XObjectDefinition* xadd(XObjectDefinitionLibrary& library, unsigned int id, const juce::String& name)
    {
        auto* definition = new XObjectDefinition();
        definition->definitionID = id;
        definition->name = name;
        // An ASSERT cannot be used here, because it needs a function returning void. A refused
        // definition is therefore reported while the test carries on.
        EXPECT_TRUE(library.xaddDefinition(definition));
        return definition;
    }

    // As a member, the folder exists before SetUp runs and outlives TearDown, so messages from
    // both clean-ups fall within its lifetime.
    XDefinitionTestFolder folder;
    XDefinitionLibraryManager& manager = XDefinitionLibraryManager::C_Singleton;
};

// The expected loading order. Positions matter to the tests below: the container document is
// third, the system component document sixth and the 3rd-party control document ninth.
const char* const C_documentOrder[] = {
    "DormekDeviceModelComponentConf_xml",     "DormekControlComponentConf_xml",
    "DormekContainerConf_xml",                "DormekDSPComponentConf_xml",
    "DormekCTLComponentConf_xml",             "DormekSystemComponentConf_xml",
    "DormekKaltorDeviceComponentConf_xml",    "Dormek3rdPartyDeviceConf_xml",
    "Dormek3rdPartyControlComponentConf_xml", "DormekGenericControlComponentConf_xml",
};
} // namespace

TEST_F(XDefinitionLibraryManagerTest, DocumentListNamesTheTenDocumentsInLoadingOrder)
{
    const auto documents = manager.XgetLibraryDocumentList();
    // The size must be right before the loop, which uses the same index for C_documentOrder and
    // its ten entries.
    ASSERT_EQ(documents.size(), 10u);
    for (size_t i = 0; i < documents.size(); ++i)
        EXPECT_STREQ(documents[i].resourceName, C_documentOrder[i]);
    // Checks the pairing of document and library at chosen positions; a swapped pair would load
    // definitions into the wrong library without changing the order of names.
    EXPECT_EQ(documents[1].library, &manager.controlLibrary);
    EXPECT_EQ(documents[2].library, &manager.containerLibrary);
    EXPECT_EQ(documents[5].library, &manager.systemComponentLibrary);
    EXPECT_EQ(documents[8].library, &manager.thirdPartyControlLibrary);
    EXPECT_EQ(documents[9].library, &manager.genericControlLibrary);
}

TEST_F(XDefinitionLibraryManagerTest, EmbeddedLoadingAsksForEveryDocumentInOrderWhileEachSucceeds)
{
    std::map<std::string, std::string> files;
    // All documents are served as empty libraries first, so the two definitions found later can
    // only come from the control document.
    for (auto* name : C_documentOrder)
        files[name] = "empty_library.xml";
    files["DormekControlComponentConf_xml"] = "two_definitions.xml";
    XFixtureResources::Xserve(files);

    EXPECT_TRUE(manager.XloadEmbeddedLibraries(XFixtureResources::Xread));
    // Comparing the whole list proves the order, and also that no document was skipped or asked
    // for twice.
    EXPECT_EQ(XFixtureResources::C_asked, std::vector<std::string>(std::begin(C_documentOrder), std::end(C_documentOrder)));
    EXPECT_EQ(manager.controlLibrary.XgetDefinitionIDList().size(), 2);
    EXPECT_NE(manager.XgetDefinition(500002u), nullptr);
}

TEST_F(XDefinitionLibraryManagerTest, EmbeddedLoadingStopsAtTheFirstFailingDocument)
{
    struct Case
    {
        const char* failingDocument;
        const char* fixture; // null: the document does not exist
        size_t documentsAsked;
    };
    // The last number is the position of the failing document, since that one is still asked for:
    // the container document is third, so 3 names are recorded. The fixtures cover a record
    // without an ID, a document that does not exist and content that is not XML.
    const Case cases[] = {
        { "DormekContainerConf_xml", "third_without_id.xml", 3 },
        { "DormekDeviceModelComponentConf_xml", nullptr, 1 },
        { "DormekSystemComponentConf_xml", "not_xml.xml", 6 },
    };
    for (const auto& c : cases)
    {
        // The cases share the singleton, so what the previous case loaded has to go first.
        manager.XcleanupAllLibraries();
        std::map<std::string, std::string> files;
        for (auto* name : C_documentOrder)
            files[name] = "empty_library.xml";
        files["DormekControlComponentConf_xml"] = "two_definitions.xml";
        // This document comes after all the failing ones. Its two definitions would show up in
        // thirdPartyControlLibrary if loading carried on past the failure.
        files["Dormek3rdPartyControlComponentConf_xml"] = "two_definitions.xml";
        // The name is removed first and put back only if there is a fixture, so a null fixture
        // leaves the document unserved.
        files.erase(c.failingDocument);
        if (c.fixture != nullptr)
            files[c.failingDocument] = c.fixture;
        XFixtureResources::Xserve(files);

        EXPECT_FALSE(manager.XloadEmbeddedLibraries(XFixtureResources::Xread)) << c.failingDocument;
        // An ASSERT, because back() below needs a list that is not empty.
        ASSERT_EQ(XFixtureResources::C_asked.size(), c.documentsAsked) << c.failingDocument;
        EXPECT_EQ(XFixtureResources::C_asked.back(), c.failingDocument);
        EXPECT_TRUE(manager.thirdPartyControlLibrary.XgetDefinitionIDList().isEmpty())
            << "no later document is read after " << c.failingDocument;
    }
    // The container document's first two records stay loaded.
    manager.XcleanupAllLibraries();
    // Three documents are enough, as loading ends with the third.
    XFixtureResources::Xserve({ { C_documentOrder[0], "empty_library.xml" },
                                { C_documentOrder[1], "empty_library.xml" },
                                { C_documentOrder[2], "third_without_id.xml" } });
    EXPECT_FALSE(manager.XloadEmbeddedLibraries(XFixtureResources::Xread));
    // A false result does not undo what was loaded: the two records read before the bad one
    // remain, and the caller has to clean up if it wants an empty library.
    EXPECT_EQ(manager.containerLibrary.XgetDefinitionIDList().size(), 2);

    const auto messages = folder.messages();
    EXPECT_TRUE(messages.contains(
        "XContainerDefinitionLibrary->xloadComponentDefinition: Invalid definition detected!! Skipping definition!"));
    // The lines are joined so that part of one can be matched. StringArray::contains compares
    // whole strings, and this message goes on with the error text after "*** Error : ".
    EXPECT_TRUE(messages.joinIntoString("\n").contains(
        "XObjectDeifnitionLibrary->XloadLibraryXML: Cannot Parse XML from resource:DormekDeviceModelComponentConf_xml *** Error : "));
}

TEST_F(XDefinitionLibraryManagerTest, LookUpsFollowTheSearchOrdersAndSkipNothingElse)
{
    // ID 300 sits in three libraries and 301 in two, so each result shows which library is
    // searched first. 302 and 303 exist once and must still be reached.
    auto* inControl = xadd(manager.controlLibrary, 300, "SharedName");
    xadd(manager.containerLibrary, 300, "ContainerOnly");
    xadd(manager.thirdPartyControlLibrary, 300, "SharedName");
    auto* inSystem = xadd(manager.systemComponentLibrary, 301, "SYSTEM_SPEAKER");
    xadd(manager.ioBoardLibrary, 301, "Card");
    auto* inMiniPanel = xadd(manager.miniPanelLibrary, 302, "Panel");
    auto* inIOBoard = xadd(manager.ioBoardLibrary, 303, "Card8");

    EXPECT_EQ(manager.XgetDefinition(300u), inControl) << "control before 3rd-party control and container";
    EXPECT_EQ(manager.XgetDefinition("SharedName"), inControl);
    EXPECT_EQ(manager.XgetDefinition(301u), inSystem) << "system components before I/O boards";
    EXPECT_EQ(manager.XgetDefinition(302u), inMiniPanel);
    EXPECT_EQ(manager.XgetDefinition(303u), inIOBoard);
    EXPECT_EQ(manager.XgetDefinition("Card8"), inIOBoard);
    // By ID, 300 leads to the control library, yet the name still finds the container's
    // definition: the name search goes on through the libraries until a name matches.
    EXPECT_EQ(manager.XgetDefinition("ContainerOnly")->definitionID, 300u);
    EXPECT_EQ(manager.XgetDefinition("system_speaker"), nullptr) << "names are matched with case";
    EXPECT_EQ(manager.XgetDefinition(999u), nullptr);
    EXPECT_EQ(manager.XgetDefinition(juce::String()), nullptr);
    EXPECT_TRUE(folder.messages().isEmpty()) << "a failed look-up logs nothing";
}

TEST_F(XDefinitionLibraryManagerTest, IDListsByLibraryKind)
{
    // Each library gets a single definition with its own ID, so the returned list identifies the
    // library behind a kind.
    xadd(manager.controlLibrary, 112000, "Dial");
    xadd(manager.containerLibrary, 130001, "PROJECT");
    xadd(manager.editorLibrary, 220000, "Editor");
    xadd(manager.miniPanelLibrary, 210000, "Mini");
    xadd(manager.systemComponentLibrary, 70000, "Speaker");
    xadd(manager.thirdPartyControlLibrary, 115000, "3rdPartyButton");
    xadd(manager.genericControlLibrary, 116000, "GenericPartyButton");
    // Its ID equals the number of a kind on purpose or not, but the two are unrelated: kind 5
    // returns the control library's 112000, and this 5 appears in none of the lists.
    xadd(manager.ioLibrary, 5, "IO");

    struct Case
    {
        int kind;
        std::vector<unsigned int> ids;
    };
    // Kinds 0, 4, 17 and -1 give an empty list, not an error.
    const Case cases[] = {
        { 5, { 112000 } },  { 6, { 130001 } }, { 7, { 220000 } }, { 8, { 210000 } },
        { 11, { 70000 } },  { 14, { 115000 } }, { 15, { 116000 } }, { 0, {} },
        { 4, {} },          { 17, {} },          { -1, {} },
    };
    for (const auto& c : cases)
    {
        const auto ids = manager.XgetDefinitionIDList(c.kind);
        EXPECT_EQ(std::vector<unsigned int>(ids.begin(), ids.end()), c.ids) << "kind " << c.kind;
    }
}

TEST_F(XDefinitionLibraryManagerTest, GenericProtocolExportFrameAndRefill)
{
    const juce::File file = folder.file("export.xml");
    {
        juce::FileOutputStream stream(file);
        // The header opens the root and LIBRARY elements and the footer closes them, so
        // definitions have to be appended between the two calls for the file to parse.
        manager.XexportGenericProtocolXMLHeader(&stream);
        XXMLUtility::XappendText(&stream, "\n<DEFINITION ID=\"2000001\" NAME=\"P\"/>");
        manager.XexportGenericProtocolXMLFooter(&stream);
    }
    auto root = XtestParseXML(file);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "DORMEK");
    EXPECT_EQ(root->getChildByName("DORMEK_HEADER")->getStringAttribute("XML_TYPE"), "4");
    ASSERT_NE(root->getChildByName("LIBRARY"), nullptr);
    EXPECT_EQ(root->getChildByName("LIBRARY")->getChildByName("DEFINITION")->getStringAttribute("ID"), "2000001");
    // The line breaks around the tags are checked on the raw text, since the parsed tree says
    // nothing about them.
    EXPECT_TRUE(file.loadFileAsString().contains("\n<LIBRARY>\n"));
    EXPECT_TRUE(file.loadFileAsString().contains("\n</LIBRARY>\n"));

    // A stream that cannot write: a folder in place of the file.
    const juce::File blocked = folder.file("blocked");
    blocked.createDirectory();
    {
        // A directory cannot be opened for writing, so both calls fail. The evidence is the log
        // lines compared at the end.
        juce::FileOutputStream stream(blocked);
        manager.XexportGenericProtocolXMLHeader(&stream);
        manager.XexportGenericProtocolXMLFooter(&stream);
    }
    manager.XreInitializeGenericProtocolDefinition(); // console mode

    // The whole list is compared, so the successful export above must have logged nothing, and
    // each failing call adds one line in the order of the calls.
    EXPECT_EQ(folder.messages(),
              juce::StringArray({ "XGenericProtocolDefinitionLibrary::XexportGenericProtocolXMLHeader: Error writing header",
                                  "XGenericProtocolDefinitionLibrary::XexportGenericProtocolXMLFooter: Error writing end tag",
                                  "XDefinitionLibraryManager::XreInitializeGenericProtocolDefinition: Generic protocol cannot "
                                  "be re-initialize in console mode" }));
}
