/*
 * Checks the library that holds definition records by ID and by name: who deletes a record and
 * when, which record wins when two clash, and how XML documents and the user's config file fill
 * it. The ownership tests use records that count their deletions in a static counter, so they
 * reset it first and compare it again after the library is gone. Removed records move to a second
 * list and live there until XcleanupLibraries or destruction. The log is part of the expected
 * result, so many tests compare its lines in order.
 */
#include <gtest/gtest.h>
#include "object/XControlDefinition.h"
#include "tests/object/XDefinitionTestSupport.h"

namespace
{
/** A library whose element reader builds plain root records. */
class XPlainLibrary : public XObjectDefinitionLibrary
{
public:
    // The new record is handed over as a raw pointer, so the helper takes charge of it from here.
    // The text given last is the prefix of the line logged when an element is rejected.
    bool xloadComponentDefinition(juce::XmlElement* element) override
    {
        return xloadDefinitionInto(new XObjectDefinition(), element, "XPlainLibrary");
    }
};

// The start of two log lines; the tests append the ID or the name in question. They are compared
// exactly, so a change to the logged wording has to be made here too.
const char* const C_duplicateID = "XObjectDefinitionLibrary::xaddDefinition: try to add in duplicate definition id=";
const char* const C_duplicateName = "XObjectDefinitionLibrary::xaddDefinition: try to add in duplicate definition name=";
} // namespace

TEST(XObjectDefinitionLibrary, DuplicateIDIsRefusedAndDeletedDuplicateNameIsFoundByIDOnly)
{
    XDefinitionTestFolder folder;
    // The counter is static and keeps its value between tests, so each ownership test sets it to 0
    // first.
    XCountedDefinition::C_deleted = 0;
    {
        XPlainLibrary library;
        auto* first = new XCountedDefinition(10, "Speaker");
        EXPECT_TRUE(library.xaddDefinition(first));
        // The library takes ownership even when it refuses: the caller must not use or delete this
        // record after the call.
        EXPECT_FALSE(library.xaddDefinition(new XCountedDefinition(10, "OtherName")));
        EXPECT_EQ(XCountedDefinition::C_deleted, 1) << "a record refused for its ID is deleted at once";
        auto* sameName = new XCountedDefinition(11, "Speaker");
        EXPECT_TRUE(library.xaddDefinition(sameName)) << "a record whose name is taken is kept";
        EXPECT_EQ(XCountedDefinition::C_deleted, 1);
        auto* otherCase = new XCountedDefinition(12, "speaker");
        EXPECT_TRUE(library.xaddDefinition(otherCase)) << "names that differ in case are different names";
        EXPECT_FALSE(library.xaddDefinition(nullptr));
        // The ID clashes with the record itself, which is logged like any other duplicate.
        // Deleting it here would leave the library with a dangling pointer.
        EXPECT_FALSE(library.xaddDefinition(first)) << "the same record again";
        EXPECT_EQ(XCountedDefinition::C_deleted, 1) << "a record the library holds is not deleted for it";

        EXPECT_EQ(library.XgetDefinition(10u), first);
        EXPECT_EQ(library.XgetDefinition(11u), sameName);
        EXPECT_EQ(library.XgetDefinition("Speaker"), first) << "the name finds the record that took it first";
        EXPECT_EQ(library.XgetDefinition("OtherName"), nullptr);
        EXPECT_EQ(library.XgetDefinition("speaker"), otherCase);
        // Three records are held, with IDs 10, 11 and 12. Record 11 counts although its name leads
        // to record 10.
        EXPECT_EQ(library.XgetDefinitionIDList().size(), 3);

        // Removing the record found by ID only leaves the name with its first owner.
        library.xremoveDefinition(sameName);
        EXPECT_EQ(library.XgetDefinition(11u), nullptr);
        EXPECT_EQ(library.XgetDefinition("Speaker"), first);
        EXPECT_EQ(sameName->name, "Speaker") << "alive in the removed list";

        library.XcleanupLibraries();
        // One deletion came from the refused record; the other three are the two records still
        // held and sameName in the removed list.
        EXPECT_EQ(XCountedDefinition::C_deleted, 4);
        library.XcleanupLibraries();
        EXPECT_EQ(XCountedDefinition::C_deleted, 4) << "a second clean-up deletes nothing";
        EXPECT_TRUE(library.XgetDefinitionIDList().isEmpty());
    }
    EXPECT_EQ(XCountedDefinition::C_deleted, 4);
    juce::StringArray expected;
    expected.add(C_duplicateID + juce::String("10"));
    expected.add(C_duplicateName + juce::String("Speaker"));
    expected.add("XObjectDefinitionLibrary::xaddDefinition: Null definition to add, skipping");
    expected.add(C_duplicateID + juce::String("10"));
    // Compares the whole log, so an additional line from any other step would fail here as well.
    EXPECT_EQ(folder.messages(), expected);
}

TEST(XObjectDefinitionLibrary, RecordAddedAgainAfterRemovalIsDeletedOnce)
{
    XDefinitionTestFolder folder;
    XCountedDefinition::C_deleted = 0;
    {
        XPlainLibrary library;
        auto* record = new XCountedDefinition(20, "Twenty");
        ASSERT_TRUE(library.xaddDefinition(record));
        library.xremoveDefinition(record);
        // Adding must take the record off the removed list, otherwise it would be owned twice and
        // deleted twice.
        EXPECT_TRUE(library.xaddDefinition(record)) << "back from the removed list";
        EXPECT_EQ(library.XgetDefinition("Twenty"), record);

        // Removed again, its ID taken by another record: refused, but the removed list owns it.
        library.xremoveDefinition(record);
        // Takes ID 20 so that adding the old record is refused. A refused record is normally
        // deleted at once, but this one still belongs to the removed list and must stay alive
        // until the library is destroyed.
        ASSERT_TRUE(library.xaddDefinition(new XCountedDefinition(20, "Other")));
        EXPECT_FALSE(library.xaddDefinition(record));
        EXPECT_EQ(XCountedDefinition::C_deleted, 0);
        EXPECT_EQ(record->name, "Twenty");
    }
    // One deletion for the record in the removed list and one for the record that took its ID.
    EXPECT_EQ(XCountedDefinition::C_deleted, 2) << "each record exactly once";
}

TEST(XObjectDefinitionLibrary, RemovedRecordStaysValidUntilCleanUpAndIsDeletedOnce)
{
    XDefinitionTestFolder folder;
    XCountedDefinition::C_deleted = 0;
    {
        XPlainLibrary library;
        auto* kept = new XCountedDefinition(1, "Kept");
        auto* removed = new XCountedDefinition(2, "Removed");
        library.xaddDefinition(kept);
        library.xaddDefinition(removed);

        library.xremoveDefinition(removed);
        EXPECT_EQ(library.XgetDefinition(2u), nullptr);
        EXPECT_EQ(library.XgetDefinition("Removed"), nullptr);
        EXPECT_EQ(removed->name, "Removed") << "still alive";
        EXPECT_EQ(XCountedDefinition::C_deleted, 0);

        // A record the library does not hold must not take another record's entries.
        XCountedDefinition stranger(1, "Kept");
        // stranger has the same ID and name as kept but is another object on the stack. Removal
        // has to compare the pointer and not the keys, or kept would lose its entries and the
        // library would later delete a stack object.
        library.xremoveDefinition(&stranger);
        // Already removed, so it counts as not held. It must not enter the removed list a second
        // time, where it would be deleted twice.
        library.xremoveDefinition(removed);
        library.xremoveDefinition(nullptr);
        EXPECT_EQ(library.XgetDefinition(1u), kept);
        EXPECT_EQ(library.XgetDefinition("Kept"), kept);

        library.XcleanupLibraries();
        EXPECT_EQ(XCountedDefinition::C_deleted, 2);
        EXPECT_TRUE(library.xaddDefinition(new XCountedDefinition(2, "Removed"))) << "refillable after clean-up";
    }
    // Two records were deleted by XcleanupLibraries. At the end of the block stranger is destroyed
    // first, then the library with the record added last, which makes 4.
    EXPECT_EQ(XCountedDefinition::C_deleted, 4) << "stranger and the record held at destruction";
    EXPECT_EQ(folder.messages(),
              juce::StringArray({ "XObjectDefinitionLibrary::xremoveDefinition: Definition not held by the library, skipping",
                                  "XObjectDefinitionLibrary::xremoveDefinition: Definition not held by the library, skipping",
                                  "XObjectDefinitionLibrary::xremoveDefinition: Null definition to remove, skipping" }));
}

TEST(XObjectDefinitionLibrary, IDAndDescriptionListsComeOutInTheSameOrder)
{
    XPlainLibrary library;
    for (unsigned int id = 1; id <= 40; ++id)
    {
        auto* definition = new XObjectDefinition();
        // The description repeats the ID, for example 2 gives 15838 and "D15838". The final loop
        // can then match the two lists entry by entry without assuming in which order the library
        // returns them.
        definition->definitionID = id * 7919;
        definition->name = "N" + juce::String(id);
        definition->description = "D" + juce::String(id * 7919);
        library.xaddDefinition(definition);
    }
    const auto ids = library.XgetDefinitionIDList();
    const auto texts = library.XgetDefinitionDescriptionList();
    // Fatal checks, because the loop below indexes both lists.
    ASSERT_EQ(ids.size(), 40);
    ASSERT_EQ(texts.size(), 40);
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(texts[i], "D" + juce::String(ids[i]));
}

// ------------------------------------------------------------------------------------------------
// Library documents

TEST(XObjectDefinitionLibrary, DocumentReadingFollowsTagsAndStopsAtTheFirstRejectedElement)
{
    // Must exist before the first load, since the messages compared at the end come from all the
    // libraries in this test together.
    XDefinitionTestFolder folder;
    // Maps resource names to fixture files. Only loads that pass XFixtureResources::Xread see
    // these names; a load without a reader looks in the program's own resources.
    XFixtureResources::Xserve({ { "Lower_xml", "lower_case_tags.xml" },
                                { "Settings_xml", "settings_root.xml" },
                                { "Third_xml", "third_without_id.xml" },
                                { "NotXml_xml", "not_xml.xml" },
                                { "Duplicates_xml", "duplicates.xml" } });

    XPlainLibrary lower;
    EXPECT_TRUE(lower.XloadLibraryXML("Lower_xml", XFixtureResources::Xread));
    EXPECT_NE(lower.XgetDefinition(700001u), nullptr);
    EXPECT_NE(lower.XgetDefinition(700003u), nullptr);
    EXPECT_EQ(lower.XgetDefinition(700002u), nullptr) << "a DEFINITION directly under the root is ignored";
    EXPECT_EQ(lower.XgetDefinition(700009u), nullptr) << "other children of a LIBRARY are ignored";

    XPlainLibrary settings;
    // A document without any definitions is a success with an empty library, not an error.
    EXPECT_TRUE(settings.XloadLibraryXML("Settings_xml", XFixtureResources::Xread));
    EXPECT_TRUE(settings.XgetDefinitionIDList().isEmpty());

    XPlainLibrary third;
    // The result is false, but the two records read before the rejected element stay: a failed
    // load is not rolled back.
    EXPECT_FALSE(third.XloadLibraryXML("Third_xml", XFixtureResources::Xread));
    EXPECT_NE(third.XgetDefinition(600001u), nullptr);
    EXPECT_NE(third.XgetDefinition(600002u), nullptr);
    EXPECT_EQ(third.XgetDefinition(600004u), nullptr) << "nothing after the rejected element is read";
    EXPECT_EQ(third.XgetDefinitionIDList().size(), 2);

    XPlainLibrary duplicates;
    EXPECT_TRUE(duplicates.XloadLibraryXML("Duplicates_xml", XFixtureResources::Xread)) << "duplicates do not stop the load";
    // Four definitions are seen and three are kept: the one with the repeated ID is dropped, and
    // the one with the repeated name is held by its ID only.
    EXPECT_EQ(duplicates.XgetDefinitionIDList().size(), 3);
    EXPECT_EQ(duplicates.XgetDefinition(500001u)->description, "First kind");
    ASSERT_NE(duplicates.XgetDefinition(500003u), nullptr) << "a taken name keeps the record by ID";
    EXPECT_EQ(duplicates.XgetDefinition(500003u)->description, "Duplicate name");
    EXPECT_EQ(duplicates.XgetDefinition("FirstKind")->definitionID, 500001u);
    EXPECT_EQ(duplicates.XgetDefinition("SameID"), nullptr);
    // Names are matched with their case, so "firstkind" is a record of its own beside "FirstKind".
    EXPECT_EQ(duplicates.XgetDefinition("firstkind")->definitionID, 500004u);

    XPlainLibrary broken;
    EXPECT_FALSE(broken.XloadLibraryXML("NotXml_xml", XFixtureResources::Xread));
    EXPECT_FALSE(broken.XloadLibraryXML("Missing_xml", XFixtureResources::Xread));
    EXPECT_FALSE(broken.XloadLibraryXML("NotAResource_xml")) << "the resource set does not hold it";

    const auto messages = folder.messages();
    // The first two loads log nothing. The rejected element gives two lines, the duplicates two
    // and the unreadable resources three. The check is fatal because the entries are indexed
    // below.
    ASSERT_EQ(messages.size(), 7);
    EXPECT_EQ(messages[0], "XObjectDeifnition->XloadXML: Cannot find definition ID. Definition Skipped!");
    EXPECT_EQ(messages[1], "XPlainLibrary->xloadComponentDefinition: Invalid definition detected!! Skipping definition!");
    EXPECT_EQ(messages[2], C_duplicateID + juce::String("500001"));
    EXPECT_EQ(messages[3], C_duplicateName + juce::String("FirstKind"));
    // Only the beginning is compared, as the parser's own error text follows.
    EXPECT_TRUE(messages[4].startsWith("XObjectDeifnitionLibrary->XloadLibraryXML: Cannot Parse XML from resource:NotXml_xml *** Error : "))
        << messages[4];
    EXPECT_TRUE(messages[5].startsWith("XObjectDeifnitionLibrary->XloadLibraryXML: Cannot Parse XML from resource:Missing_xml *** Error : "))
        << messages[5];
    EXPECT_TRUE(messages[6].startsWith("XObjectDeifnitionLibrary->XloadLibraryXML: Cannot Parse XML from resource:NotAResource_xml"));
}

TEST(XObjectDefinitionLibrary, UserConfigFileLoadsWhenPresentWithTypeFour)
{
    XDefinitionTestFolder folder;
    const juce::File config = folder.file("ConfigXML").getChildFile("CustomGenericProtocolConf.xml");
    XControlDefinitionLibrary target;

    // The file is optional, so its absence counts as success. A false result therefore always
    // means that a file was there and was refused.
    EXPECT_TRUE(XObjectDefinitionLibrary::XloadLibraryConfigFile(&target)) << "no ConfigXML folder";
    config.createDirectory();
    EXPECT_TRUE(XObjectDefinitionLibrary::XloadLibraryConfigFile(&target)) << "a folder in the file's place";
    // Removes the folder that stands in the file's place but leaves its parent, so that a real
    // file can be created under the same path.
    config.deleteRecursively();

    config.create();
    config.replaceWithText("<?xml version=\"1.0\"?>\n<DORMEK><DORMEK_HEADER XML_TYPE=\"3\" XML_CONSOLE_APP=\"KaltorConsole\"/>"
                           "<LIBRARY><DEFINITION ID=\"2000001\" NAME=\"P\"/></LIBRARY></DORMEK>");
    // The header is checked before any definition is taken: the element in this file is complete,
    // yet the target stays empty.
    EXPECT_FALSE(XObjectDefinitionLibrary::XloadLibraryConfigFile(&target)) << "header of type 3";
    EXPECT_TRUE(target.XgetDefinitionIDList().isEmpty());

    config.replaceWithText("<?xml version=\"1.0\"?>\n<DORMEK><DORMEK_HEADER XML_TYPE=\"4\" XML_CONSOLE_APP=\"KaltorConsole\"/>"
                           "<LIBRARY><DEFINITION ID=\"2000001\" NAME=\"P1\"/><DEFINITION ID=\"2000002\" NAME=\"P2\"/></LIBRARY>"
                           "</DORMEK>");
    EXPECT_TRUE(XObjectDefinitionLibrary::XloadLibraryConfigFile(&target));
    EXPECT_EQ(target.XgetDefinitionIDList().size(), 2);
    EXPECT_EQ(target.XgetDefinition("P2")->definitionID, 2000002u);

    // The refusal for the wrong type leaves no log line either, so a caller learns of it only from
    // the return value.
    EXPECT_TRUE(folder.messages().isEmpty()) << folder.messages().joinIntoString("\n");
}

TEST(XObjectDefinitionLibrary, UserConfigFileNamedByTheCallerIsTheSameFile)
{
    // Callers that pass the file name read the one user file all the same.
    XDefinitionTestFolder folder;
    const juce::File config = folder.file("ConfigXML").getChildFile("CustomGenericProtocolConf.xml");
    EXPECT_TRUE(XObjectDefinitionLibrary::XloadLibraryConfigFile(XObjectDefinitionLibrary::C_configFileName));
    // A missing file also gives true, so this result alone cannot show which file was looked for.
    // The refusal of the type 3 file below does: "Other.xml" does not exist, and still the call
    // returns false.
    EXPECT_TRUE(XObjectDefinitionLibrary::XloadLibraryConfigFile("Other.xml")) << "the name is not used";
    // Also creates the missing ConfigXML folder, which replaceWithText would not do.
    config.create();
    config.replaceWithText("<?xml version=\"1.0\"?>\n<DORMEK><DORMEK_HEADER XML_TYPE=\"3\"/></DORMEK>");
    EXPECT_FALSE(XObjectDefinitionLibrary::XloadLibraryConfigFile("Other.xml")) << "header of type 3";
    EXPECT_FALSE(XObjectDefinitionLibrary::XloadLibraryConfigFile(XObjectDefinitionLibrary::C_configFileName));
}
