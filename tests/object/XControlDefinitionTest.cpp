/*
 * Loads the control, 3rd-party control, generic control and container documents from the embedded
 * resources and compares them with fixed expectations. The first test checks counts and ID ranges,
 * the second the fields of chosen rows, and the third how the manager picks between libraries
 * holding the same IDs. XDefinitionTestFolder gathers the logged messages, so an empty list shows
 * that loading raised no complaint. A change to the resource documents has to be matched in the
 * tables here.
 */
#include <gtest/gtest.h>
#include "object/XDefinitionLibraryManager.h"
#include "tests/object/XDefinitionTestSupport.h"

// The control, 3rd-party control, generic control and container libraries as carried in the
// resource set.

TEST(XControlDefinition, EmbeddedLibrariesHoldTheirKinds)
{
    // Created before any library loads, because the test ends by requiring that nothing was logged
    // on the way.
    XDefinitionTestFolder folder;
    struct Case
    {
        const char* resource;
        int count;
        unsigned int first;
        unsigned int last;
    };
    const Case cases[] = {
        { "DormekControlComponentConf_xml", 40, 112000, 120000 },
        { "Dormek3rdPartyControlComponentConf_xml", 4, 115000, 115003 },
        { "DormekGenericControlComponentConf_xml", 7, 116000, 116006 },
    };
    for (const auto& c : cases)
    {
        // A new library per document keeps the counts apart; a shared one would add the 4 and the
        // 7 to the 40.
        XControlDefinitionLibrary library;
        ASSERT_TRUE(library.XloadLibraryXML(c.resource)) << c.resource;
        auto ids = library.XgetDefinitionIDList();
        // Sorting makes the first and last entries the lowest and highest ID, whatever order the
        // library lists them in.
        ids.sort();
        EXPECT_EQ(ids.size(), c.count) << c.resource;
        EXPECT_EQ(ids.getFirst(), c.first) << c.resource;
        EXPECT_EQ(ids.getLast(), c.last) << c.resource;
        EXPECT_EQ(library.XgetDefinitionDescriptionList().size(), c.count);
    }
    XContainerDefinitionLibrary containers;
    ASSERT_TRUE(containers.XloadLibraryXML("DormekContainerConf_xml"));
    auto ids = containers.XgetDefinitionIDList();
    ids.sort();
    EXPECT_EQ(ids.size(), 45);
    EXPECT_EQ(ids.getFirst(), 78100u);
    EXPECT_EQ(ids.getLast(), 231002u);
    // These 31 consecutive IDs must all exist. The other 14 of the 45 lie outside this block, so
    // the range checked above has gaps.
    for (unsigned int id = 130000; id <= 130030; ++id)
        EXPECT_NE(containers.XgetDefinition(id), nullptr) << id;
    EXPECT_EQ(containers.XgetDefinition(130005u)->name, "DSP_SCHEMATIC");
    // The look-up returns a base pointer. The cast gives null for a missing name as well as for a
    // definition of another type, so one check covers both.
    EXPECT_NE(dynamic_cast<XContainerDefinition*>(containers.XgetDefinition("KALTOR_CONTROL_PANEL")), nullptr);

    EXPECT_TRUE(folder.messages().isEmpty()) << folder.messages().joinIntoString("\n");
}

TEST(XControlDefinition, EmbeddedRowsCarryTheirFields)
{
    XControlDefinitionLibrary widgets, generic;
    ASSERT_TRUE(widgets.XloadLibraryXML("DormekControlComponentConf_xml"));
    ASSERT_TRUE(generic.XloadLibraryXML("DormekGenericControlComponentConf_xml"));

    struct Case
    {
        XControlDefinitionLibrary* library;
        unsigned int id;
        const char* name;
        const char* desc;
        const char* cat1;
        int order;
        const char* dragType;
        bool kaltorOnly;
    };
    const Case cases[] = {
        { &widgets, 120000, "GENERIC_CONTROL", "Generic Control", "HIDDEN", 1000, "DormekControlTreeItem", false },
        { &widgets, 112010, "Graph", "Response Graph", "HIDDEN", 1011, "DormekControlPCTreeItem", true },
        { &widgets, 112015, "PresetUpdateButton", "Update Preset Button", "HIDDEN", 1016, "DormekNonDragTreeItem", false },
        { &widgets, 112104, "Ellispe", "Ellispe", "DRAWING_ELEMENTS", 1027, "DormekControlDadazTreeItem", true },
        { &widgets, 113006, "TOUCHLED", "Dozad LED Panel Control", "HIDDEN", 1035, "DormekControlMiniTreeItem", false },
        { &widgets, 114001, "SystemSchedule", "System Schedule", "HIDDEN", 1033, "DormekSystemScheduleItem", true },
        { &generic, 116006, "CTLTextEditor", "CTL TextEditor", "HIDDEN", 1046, "DormekControlDadazTreeItem", true },
    };
    for (const auto& c : cases)
    {
        // An unknown ID and a wrong type both end up as null, and the ASSERT stops the test before
        // the pointer is used.
        auto* definition = dynamic_cast<XControlDefinition*>(c.library->XgetDefinition(c.id));
        ASSERT_NE(definition, nullptr) << c.id;
        EXPECT_EQ(definition->name, c.name);
        EXPECT_EQ(definition->description, c.desc);
        EXPECT_EQ(definition->category1, c.cat1);
        EXPECT_EQ(definition->displayOrder, c.order);
        EXPECT_EQ(definition->dragType, c.dragType);
        EXPECT_EQ(definition->kaltorOnly, c.kaltorOnly) << c.id;
        EXPECT_TRUE(definition->image.isNotEmpty());
        EXPECT_TRUE(definition->dragCursor.isNotEmpty());
        EXPECT_FALSE(definition->hidden);
        EXPECT_EQ(definition->manufacturer, "");
        // Looking up by name must lead to the very same object as looking up by ID, hence the
        // pointer comparison.
        EXPECT_EQ(c.library->XgetDefinition(juce::String(c.name)), definition);
    }
    EXPECT_EQ(dynamic_cast<XControlDefinition*>(widgets.XgetDefinition(112000u))->controlTemplate, "ControlDialTemplate");
}

TEST(XControlDefinition, TheThreeControlLibrariesAreSeparate)
{
    XDefinitionTestFolder folder;
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    // The manager is a singleton shared with other tests, so it is emptied before use and again at
    // the end.
    manager.XcleanupAllLibraries();
    ASSERT_TRUE(manager.controlLibrary.XloadLibraryXML("DormekControlComponentConf_xml"));
    // Loading the same document into a second library is deliberate: ID 112000 now exists twice,
    // and only the pointer tells which library answered.
    ASSERT_TRUE(manager.genericControlLibrary.XloadLibraryXML("DormekControlComponentConf_xml"));
    EXPECT_EQ(manager.genericControlLibrary.XgetDefinitionIDList().size(), 40);
    EXPECT_EQ(manager.XgetDefinition(112000u), manager.controlLibrary.XgetDefinition(112000u))
        << "the first control library in the search order wins";
    EXPECT_TRUE(folder.messages().isEmpty()) << "the same IDs in two libraries are no duplicates";
    manager.XcleanupAllLibraries();
}
