#include <gtest/gtest.h>
#include <memory>
#include "object/DormekBaseObject.h"
#include "tests/object/XModelTestSupport.h"

namespace
{
const juce::String C_unknownLine("XBaseObject->XcreateObject: Unknown object ID ");
const juce::String C_notYetLine("XBaseObject->XcreateObject: Not Yet Implemented object ID ");
const juce::String C_processorLine("XBaseObject->XcreateObject: Should not instantiate DSP Processor Object object ID ");

// A container as the container classes will be: it takes the factory's extras and owns them.
// Its initialisation records what the factory had set before and picks a view of its own.
class XTestContainer : public XBaseObject
{
public:
    XTestContainer() { names.reset(new XUniqueName()); names->XaddName("Made by the constructor"); }

    void XobjectInitialize() override
    {
        XBaseObject::XobjectInitialize();
        idSeenByInitialize = objectID;
        parentSeenByInitialize = parent;
        guiObjectID = 501301;
    }

    void XsetUniqueNameRegistry(XUniqueName* registry) { names.reset(registry); }
    void XsetUnique32BitIDAllocator(XUnique32BitID* allocator) { ids.reset(allocator); }

    DormekObjectID idSeenByInitialize = 0;
    XBaseObject* parentSeenByInitialize = nullptr;
    std::unique_ptr<XUniqueName> names;
    std::unique_ptr<XUnique32BitID> ids;
};

// A view built on the object it shows, passed as the factory's data.
class XTestView : public XBaseObject
{
public:
    explicit XTestView(XTestContainer* shown) : model(shown) {}
    XTestContainer* model;
};

// A class that takes no container extras.
class XTestLeaf : public XBaseObject
{
};

// The test's own layer: its classes' creators under the names its rows give them.
const XClassCreator C_testCreators[] = {
    { "XTestContainer", &XPlainCreator<XTestContainer>::C_creator },
    { "XTestView", &XDataCreator<XTestView, XTestContainer>::C_creator },
    { "XTestLeaf", &XPlainCreator<XTestLeaf>::C_creator },
};

class XObjectFactory : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { XObjectIDTable::XregisterCreators(C_testCreators, 3); }
};
} // namespace

TEST_F(XObjectFactory, CompletesTheObjectInOrderAndGivesTheRowsExtras)
{
    const XObjectIDEntry both { "130001", DORMEK_ROW_CLASS, "XTestContainer", XObjectIDTable::C_none,
                                DORMEK_EXTRA_UNIQUE_NAMES | DORMEK_EXTRA_32BIT_IDS };
    XBaseObject parent;
    std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObjectFromEntry(both, 130001, &parent, nullptr));
    auto* container = dynamic_cast<XTestContainer*>(object.get());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->objectID, 130001);
    EXPECT_EQ(container->parent, &parent);
    EXPECT_EQ(container->idSeenByInitialize, 130001);
    EXPECT_EQ(container->parentSeenByInitialize, &parent);
    EXPECT_EQ(container->displayOrder, -1);
    // The row's GUI object ID wins over the one XobjectInitialize set.
    EXPECT_EQ(container->guiObjectID, XBaseObject::C_noObjectID);
    // A fresh registry replaced the one the container had; a fresh allocator starts at 1.
    ASSERT_NE(container->names, nullptr);
    EXPECT_FALSE(container->names->XisNameUsed("Made by the constructor"));
    ASSERT_NE(container->ids, nullptr);
    EXPECT_EQ(container->ids->XnextID(container), 1u);

    const XObjectIDEntry namesOnly { "78102", DORMEK_ROW_CLASS, "XTestContainer", 501000, DORMEK_EXTRA_UNIQUE_NAMES };
    std::unique_ptr<XBaseObject> second(XBaseObject::XcreateObjectFromEntry(namesOnly, 78102, nullptr, nullptr));
    auto* schedule = dynamic_cast<XTestContainer*>(second.get());
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(schedule->parent, nullptr);
    EXPECT_EQ(schedule->guiObjectID, 501000);
    EXPECT_FALSE(schedule->names->XisNameUsed("Made by the constructor"));
    EXPECT_EQ(schedule->ids, nullptr);

    const XObjectIDEntry neither { "130003", DORMEK_ROW_CLASS, "XTestContainer", XObjectIDTable::C_none, DORMEK_EXTRA_NONE };
    std::unique_ptr<XBaseObject> third(XBaseObject::XcreateObjectFromEntry(neither, 130003, nullptr, nullptr));
    auto* page = dynamic_cast<XTestContainer*>(third.get());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->names->XisNameUsed("Made by the constructor"));
    EXPECT_EQ(page->ids, nullptr);

    // A class that is no container ignores the extras its row asks for.
    const XObjectIDEntry leafRow { "1", DORMEK_ROW_CLASS, "XTestLeaf", 500000,
                                   DORMEK_EXTRA_UNIQUE_NAMES };
    std::unique_ptr<XBaseObject> leaf(XBaseObject::XcreateObjectFromEntry(leafRow, 2, nullptr, nullptr));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->objectID, 2);
    EXPECT_EQ(leaf->guiObjectID, 500000);
}

TEST_F(XObjectFactory, PassesItsDataToTheKindsThatTakeIt)
{
    XTestContainer shown;
    const XObjectIDEntry viewRow { "501301", DORMEK_ROW_CLASS, "XTestView", XObjectIDTable::C_none,
                                   DORMEK_EXTRA_NONE };
    std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObjectFromEntry(viewRow, 501301, &shown, &shown));
    auto* view = dynamic_cast<XTestView*>(object.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model, &shown);
    EXPECT_EQ(view->parent, &shown);
}

TEST_F(XObjectFactory, RefusesEveryIdItCannotCreateWithOneLogLine)
{
    XLoggingAppFolder folder;
    struct Case
    {
        DormekObjectID id;
        const juce::String& line;
    };
    const Case cases[] = {
        // IDs that no row holds
        { -1, C_unknownLine }, { 4095, C_unknownLine }, { 8193, C_unknownLine }, { 2058, C_unknownLine },
        { 2066, C_unknownLine }, { 949999, C_unknownLine }, { 610020, C_unknownLine }, { 800308, C_unknownLine },
        { 800310, C_unknownLine }, { 800500, C_unknownLine }, { 6000000, C_unknownLine },
        { XBaseObject::C_noObjectID, C_unknownLine }, { 240041, C_unknownLine }, { 700040, C_unknownLine },
        // rows refused as not implemented
        { 0, C_notYetLine }, { 120000, C_notYetLine }, { 130002, C_notYetLine }, { 220016, C_notYetLine },
        { 230002, C_notYetLine }, { 240000, C_notYetLine }, { 245010, C_notYetLine }, { 310000, C_notYetLine },
        { 2000000, C_notYetLine }, { 3999999, C_notYetLine },
        // DSP processor objects
        { 610000, C_processorLine }, { 610019, C_processorLine },
    };

    juce::StringArray expected;
    for (const auto& c : cases)
    {
        EXPECT_EQ(XBaseObject::XcreateObject(c.id, nullptr, nullptr), nullptr) << c.id;
        expected.add(c.line + juce::String(c.id));
    }
    EXPECT_EQ(folder.logMessages(), expected);
}
