#include <gtest/gtest.h>
#include <vector>
#include "export/XDxfDocWriter.h"
#include "model/component/XComponentEditingAttributes.h"
#include "model/component/XDrawingComponent.h"
#include "model/component/XDrawingImageComponent.h"
#include "model/component/XSystemComponent.h"
#include "model/container/XBaseContainer.h"
#include "tests/model/container/XContainerTestSupport.h"

namespace
{
/** Records the calls it gets; may unregister itself (or another listener) while it is called. */
class XRecordingListener : public XContainerListener
{
public:
    XRecordingListener(XBaseContainer& c, juce::StringArray& log, const juce::String& n)
        : container(c), calls(log), name(n)
    {
    }

    void XchildAddedHandler(XBaseObject*) override
    {
        calls.add(name + " added");
        if (leaveOnAdd)
            container.XremoveContainerListener(this);
        if (removeOnAdd != nullptr)
            container.XremoveContainerListener(removeOnAdd);
    }
    void XchildRemovedHandler(XBaseObject*) override { calls.add(name + " removed"); }
    void XcontainerSizeChangedHandler(int w, int h) override { calls.add(name + " size " + juce::String(w) + "x" + juce::String(h)); }
    void XcontainerBackgroundChangedHandler(juce::String&, juce::String&) override {}
    void XcontainerUndoOperationStart() override { calls.add(name + " undo start"); }
    void XcontainerUndoOperationEnd() override { calls.add(name + " undo end"); }

    XBaseContainer& container;
    juce::StringArray& calls;
    juce::String name;
    bool leaveOnAdd = false;
    XContainerListener* removeOnAdd = nullptr;
};

/** A name as the DXF writer writes a text: every character as \U+ and four hex digits. */
juce::String xdxfText(const juce::String& name)
{
    juce::String text("\n");
    for (auto p = name.getCharPointer(); !p.isEmpty();)
        text << "\\U+" << juce::String::toHexString((int) p.getAndAdvance()).toUpperCase().paddedLeft('0', 4);
    return text;
}

juce::String xentries(int count, const juce::String& extra = {})
{
    juce::String text;
    for (int i = 0; i < count; ++i)
        text << "<SCHEDULE_OBJECT DEF_ID=\"78103\" NAME=\"E" << i << "\"/>";
    return text + extra;
}
} // namespace

TEST(XBaseContainer, HandsOutReleasedIDsFirstAndCountsOnFromTheHighest)
{
    XLoggingAppFolder folder;
    auto list = XmakeScheduleList();
    ASSERT_NE(list, nullptr);
    for (auto* name : { "A", "B", "C" })
        list->XaddChild(XmakeEntry(*list, name));
    EXPECT_EQ(XchildIDs(*list), (std::vector<int> { 1, 2, 3 }));

    list->XremoveChild((unsigned short) 2);
    list->XaddChild(XmakeEntry(*list, "D"));
    list->XaddChild(XmakeEntry(*list, "E"));
    EXPECT_EQ(XchildIDs(*list), (std::vector<int> { 1, 3, 2, 4 }));

    // An ID brought by the child is kept and raises the count: the next new child gets 8.
    auto fresh = XmakeScheduleList();
    auto* brought = XmakeEntry(*fresh, "Seven");
    brought->componentID = 7;
    fresh->XaddChild(brought);
    fresh->XaddChild(XmakeEntry(*fresh, "Next"));
    EXPECT_EQ(XchildIDs(*fresh), (std::vector<int> { 7, 8 }));
    EXPECT_EQ(fresh->XgetChildComponent(8), fresh->XgetChildren()[1]);
    EXPECT_TRUE(folder.logMessages().isEmpty());
}

TEST(XBaseContainer, ADuplicateIDFromAFileIsNeverHandedToANewChild)
{
    // Two entries of a file share COMP_ID 5. Whichever of them is removed, the ID stays with the
    // other one: a new child gets 6 and the look-up of 5 finds the survivor.
    for (const int removed : { 1, 0 })
    {
        XLoggingAppFolder folder;
        auto list = XmakeScheduleList();
        auto element = XparseForTest("<SCHEDULER><SCHEDULE_OBJECT DEF_ID=\"78103\" COMP_ID=\"5\" NAME=\"First\"/>"
                                     "<SCHEDULE_OBJECT DEF_ID=\"78103\" COMP_ID=\"5\" NAME=\"Second\"/></SCHEDULER>");
        ASSERT_TRUE(list->XloadContainerXML(element.get()));
        EXPECT_EQ(folder.logMessages(),
                  juce::StringArray("XBaseContainer::XaddChild: duplicate child compID. Cannot add to ID list :5",
                                    "XBaseContainer::XaddChild: duplicate child compID :5"));
        XBaseObject* survivor = list->XgetChildren()[1 - removed];
        list->XremoveChild(list->XgetChildren()[removed]);
        list->XaddChild(XmakeEntry(*list, "New"));
        EXPECT_EQ(XchildIDs(*list), (std::vector<int> { 5, 6 })) << "removed child " << removed;
        EXPECT_EQ(list->XgetChildComponent(5), survivor) << "removed child " << removed;
        EXPECT_EQ(list->XgetIDRegistry().XgetHolder(5), survivor) << "removed child " << removed;
    }
}

TEST(XBaseContainer, RemovalRenumbersDisplayOrdersKeepingTheirRelativeOrder)
{
    struct Case
    {
        std::vector<int> brought; // display orders the children come with (-1: placed on top)
        int removedIndex;
        std::vector<int> after;
    };
    const Case cases[] = {
        { { -1, -1, -1, -1, -1 }, 2, { 0, 1, 2, 3 } },
        { { 9, 0, 4, -1 }, 1, { 1, 0, 2 } },       // 9, 4 and the top (10) keep their ranks
        { { 3, 3, 0, 7 }, 3, { 1, 2, 0 } },        // equal orders: the earlier in the list first
        { { 2, 5000000, 1 }, 2, { 0, 1 } },        // far apart orders
    };
    for (const auto& c : cases)
    {
        auto list = XmakeScheduleList();
        for (size_t i = 0; i < c.brought.size(); ++i)
        {
            auto* entry = XmakeEntry(*list, "E" + juce::String((int) i));
            entry->displayOrder = c.brought[i];
            list->XaddChild(entry);
        }
        list->XremoveChild(list->XgetChildren()[c.removedIndex]);
        EXPECT_EQ(XchildOrders(*list), c.after);
        EXPECT_EQ(list->XgetHighestDisplayOrder(), (int) c.after.size() - 1);
    }
}

TEST(XBaseContainer, EqualNamesAreRenamedOnlyWhereARegistryIsKept)
{
    XLoggingAppFolder folder;
    auto list = XmakeScheduleList();
    for (auto* name : { "Morning", "morning", "MORNING", "Evening" })
        list->XaddChild(XmakeEntry(*list, name));
    EXPECT_EQ(XchildNames(*list), juce::StringArray("Morning", "morning-1", "MORNING-2", "Evening"));

    // A removed child's name is free again.
    list->XremoveChild(list->XgetChildren()[0]);
    list->XaddChild(XmakeEntry(*list, "MORNING"));
    EXPECT_EQ(XchildNames(*list).joinIntoString(","), "morning-1,MORNING-2,Evening,MORNING");

    XTestPage page; // no registry: equal names stay
    for (auto* name : { "Morning", "morning" })
        page.XaddChild(XmakeEntry(page, name));
    EXPECT_EQ(XchildNames(page), juce::StringArray("Morning", "morning"));
    EXPECT_TRUE(folder.logMessages().isEmpty());
}

TEST(XBaseContainer, LoadTakesExactTagsAndReadsEditingAttributesInAnyCase)
{
    XLoggingAppFolder folder;
    XTestPage page;
    auto element = XparseForTest("<TEST_PAGE>"
                                 "<COMPONENT DEF_ID=\"78103\" NAME=\"Taken\"/>"
                                 "<component DEF_ID=\"78103\" NAME=\"Other case\"/>"
                                 "<COMPONENT NAME=\"No DEF_ID\"/>"
                                 "<COMPONENT DEF_ID=\"9999999\" NAME=\"None\"/>"
                                 "<COMPONENT DEF_ID=\" 78103xyz\" NAME=\"Read as atoi\"/>"
                                 "<edit_attr X=\"40\" SCALE=\"0.5\"/>"
                                 "</TEST_PAGE>");
    ASSERT_TRUE(page.XloadXML(element.get()));
    EXPECT_EQ(XchildNames(page), juce::StringArray("Taken", "Read as atoi"));
    ASSERT_NE(page.XgetEditingAttributes(), nullptr);
    EXPECT_EQ(page.XgetEditingAttributes()->editorX, 40);
    EXPECT_EQ(page.XgetEditingAttributes()->editorScale, 0.5);
    EXPECT_TRUE(page.XgetUndoStack().empty()) << "a load records nothing";
    EXPECT_TRUE(folder.logMessages().isEmpty());
}

TEST(XBaseContainer, DanteItemsAreRequestedUnderTheirOwnIDs)
{
    // The Dante I/O names turn 70015 and 70016 into the equipment boxes 70019 and 70020; any other
    // name keeps the definition ID, whose picture and ellipse items are built.
    struct Case
    {
        const char* defID;
        const char* defName;
        int requested;
        bool (*isBuiltItem)(XBaseObject*);
    };
    const auto picture = [](XBaseObject* o) { return dynamic_cast<XDrawingImageComponent*>(o) != nullptr; };
    const auto ellipse = [](XBaseObject* o) { return dynamic_cast<XDrawingEllipseComponent*>(o) != nullptr; };
    const auto box = [](XBaseObject* o) { return dynamic_cast<XSystemComponent*>(o) != nullptr; };
    const Case cases[] = {
        { "70015", "SYSTEM_DANTE_IO_RECEIVER", 70020, box },
        { "70016", "SYSTEM_DANTE_IO_TRANSMITTER", 70019, box },
        { "70015", "SYSTEM_DANTE_IO_TRANSMITTER", 70019, box },
        { "70015", "OTHER", 70015, picture },
        { "70017", "SYSTEM_DANTE_IO_RECEIVER", 70017, ellipse },
    };
    for (const auto& c : cases)
    {
        XLoggingAppFolder folder;
        XTestPage page;
        auto element = XparseForTest(juce::String("<TEST_PAGE><COMPONENT DEF_ID=\"") + c.defID + "\" DEF_NAME=\""
                                     + c.defName + "\"/></TEST_PAGE>");
        EXPECT_TRUE(page.XloadContainerXML(element.get())) << c.defID << " " << c.defName;
        ASSERT_EQ(page.XgetChildren().size(), 1) << c.defID << " " << c.defName;
        EXPECT_TRUE(c.isBuiltItem(page.XgetChildren()[0])) << c.defID << " " << c.defName;
        EXPECT_EQ(page.XgetChildren()[0]->objectID, c.requested) << c.defID << " " << c.defName;
    }
}

TEST(XBaseContainer, ALoadFailingAtTheThirdChildKeepsTheFirstTwo)
{
    XLoggingAppFolder folder;
    auto list = XmakeScheduleList();
    auto element = XparseForTest("<SCHEDULER>" + xentries(2) + "<SCHEDULE_OBJECT DEF_ID=\"120000\"/>" + xentries(1)
                                 + "</SCHEDULER>");
    EXPECT_FALSE(list->XloadContainerXML(element.get()));
    EXPECT_EQ(XchildNames(*list), juce::StringArray("E0", "E1"));
}

TEST(XBaseContainer, DeepCopyKeepsIDsOrdersAndEveryField)
{
    XLoggingAppFolder folder;
    auto list = XmakeScheduleList();
    auto element = XparseForTest("<SCHEDULER CONTAINER_WIDTH=\"1200\">"
                                 "<SCHEDULE_OBJECT DEF_ID=\"78103\" COMP_ID=\"9\" DISPLAY_ORDER=\"2\" NAME=\"Late\" "
                                 "PRESET_ID=\"4\" DATETIME=\"1700000000000\" END_DATE=\"1700086400000\" TYPE=\"1\"/>"
                                 "<SCHEDULE_OBJECT DEF_ID=\"78103\" COMP_ID=\"3\" DISPLAY_ORDER=\"0\" NAME=\"Early\"/>"
                                 "</SCHEDULER>");
    ASSERT_TRUE(list->XloadXML(element.get()));
    list->XsetContainerSize(1200, 700);

    auto copy = XmakeScheduleList();
    list->XcontainerClone(copy.get());
    EXPECT_EQ(XchildIDs(*copy), (std::vector<int> { 9, 3 }));
    EXPECT_EQ(XchildOrders(*copy), (std::vector<int> { 2, 0 }));
    EXPECT_EQ(copy->XgetContainerWidth(), 1200);
    EXPECT_EQ(copy->XgetContainerHeight(), 700);
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(copy->XgetChildren()[i], list->XgetChildren()[i]);
    EXPECT_EQ(copy->XgetChildren()[0]->parent, copy->XgetContainerObject());

    // The copy saves the same children as the original.
    const juce::String original = XwriteToFile(*list, folder.file("original.xml"));
    const juce::String copied = XwriteToFile(*copy, folder.file("copy.xml"));
    ASSERT_TRUE(original.isNotEmpty());
    EXPECT_EQ(copied.fromFirstOccurrenceOf("<SCHEDULE_OBJECT", true, false),
              original.fromFirstOccurrenceOf("<SCHEDULE_OBJECT", true, false));
    EXPECT_TRUE(folder.logMessages().isEmpty());
}

TEST(XBaseContainer, ListenersLeavingDuringACallMissNoOneAndHearNothingTwice)
{
    struct Case
    {
        int leaver;   // index of the listener that unregisters itself on add (-1: none)
        int remover;  // index of the listener that unregisters another (-1: none)
        int removed;
        const char* calls;
    };
    // Listeners are called last first: C, B, A.
    const Case cases[] = {
        { 1, -1, -1, "C added,B added,A added" },
        { 2, -1, -1, "C added,B added,A added" },
        { 0, -1, -1, "C added,B added,A added" },
        { -1, 2, 0, "C added,B added" },  // A left before its turn
        { -1, 0, 2, "C added,B added,A added" },
    };
    for (const auto& c : cases)
    {
        XTestPage page;
        juce::StringArray calls;
        XRecordingListener a(page, calls, "A"), b(page, calls, "B"), cc(page, calls, "C");
        XRecordingListener* listeners[] = { &a, &b, &cc };
        for (auto* l : listeners)
        {
            page.XaddContainerListener(l);
            page.XaddContainerListener(l); // once only
        }
        if (c.leaver >= 0)
            listeners[c.leaver]->leaveOnAdd = true;
        if (c.remover >= 0)
            listeners[c.remover]->removeOnAdd = listeners[c.removed];
        page.XaddChild(XmakeEntry(page, "X"));
        EXPECT_EQ(calls.joinIntoString(","), c.calls) << c.leaver << " " << c.remover;
    }
}

TEST(XBaseContainer, SizeChangeAndClearingTellTheListeners)
{
    XTestPage page;
    juce::StringArray calls;
    XRecordingListener listener(page, calls, "L");
    page.XaddContainerListener(&listener);
    page.XsetContainerSize(3000, 2000);
    page.XsetContainerSize(800, 480);
    for (int i = 0; i < 5; ++i)
        page.XaddChild(XmakeEntry(page, "E" + juce::String(i)));
    calls.clear();
    page.XclearContainer();
    EXPECT_EQ(calls.joinIntoString(","), "L removed,L removed,L removed,L removed,L removed");
    EXPECT_TRUE(page.XgetChildren().isEmpty());
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(page.XgetChildComponent((unsigned short) id), nullptr);
    page.XremoveContainerListener(&listener);
}

TEST(XBaseContainer, DXFPrintsEveryChildInDisplayOrderAndLogsAGapOnce)
{
    XLoggingAppFolder folder;
    auto list = XmakeScheduleList();
    auto element = XparseForTest("<SCHEDULER>"
                                 "<SCHEDULE_OBJECT DEF_ID=\"78103\" DISPLAY_ORDER=\"5\" NAME=\"Fourth\"/>"
                                 "<SCHEDULE_OBJECT DEF_ID=\"78103\" DISPLAY_ORDER=\"3\" NAME=\"Third\"/>"
                                 "<SCHEDULE_OBJECT DEF_ID=\"78103\" DISPLAY_ORDER=\"0\" NAME=\"First\"/>"
                                 "<SCHEDULE_OBJECT DEF_ID=\"78103\" DISPLAY_ORDER=\"1\" NAME=\"Second\"/>"
                                 "</SCHEDULER>");
    ASSERT_TRUE(list->XloadContainerXML(element.get()));
    const juce::File file = folder.file("drawing.dxf");
    {
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(stream.openedOk());
        XDxfDocWriter::XbeginDrawing();
        juce::Point<int> origin(100, 900), size;
        unsigned int handle = 0x100;
        EXPECT_TRUE(list->XprintContainerDXF(&stream, &origin, &size, handle));
    }
    const juce::String drawing = file.loadFileAsString();
    std::vector<int> positions;
    for (auto* name : { "First", "Second", "Third", "Fourth" })
        positions.push_back(drawing.indexOf(xdxfText(name)));
    for (size_t i = 0; i < positions.size(); ++i)
    {
        EXPECT_GE(positions[i], 0) << i;
        if (i > 0)
            EXPECT_GT(positions[i], positions[i - 1]) << i;
    }
    EXPECT_EQ(folder.logMessages(),
              juce::StringArray("XBaseContainer::XprintContainerDXF: Missing display order 2, printing the children "
                                "above it in their order"));
}
