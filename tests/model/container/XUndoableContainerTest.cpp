#include <gtest/gtest.h>
#include <vector>
#include "model/component/XComponentEditingAttributes.h"
#include "tests/model/container/XContainerTestSupport.h"

namespace
{
/** A page of named entries A, B, C, ... (display orders 0, 1, 2, ...) with an empty undo stack. */
struct XFilledPage
{
    explicit XFilledPage(const juce::StringArray& names)
    {
        for (const auto& name : names)
            page.XaddChild(XmakeEntry(page, name));
        page.XclearUndoBuffer();
    }

    XProjectScheduleComponent* entry(const juce::String& name)
    {
        for (auto* child : page.XgetChildren())
            if (auto* e = dynamic_cast<XProjectScheduleComponent*>(child); e != nullptr && e->name == name)
                return e;
        return nullptr;
    }

    /** name:order of every child, in list order. */
    juce::String orders()
    {
        juce::StringArray parts;
        for (auto* child : page.XgetChildren())
            parts.add(dynamic_cast<XNamedComponent*>(child)->name + ":" + juce::String(child->displayOrder));
        return parts.joinIntoString(" ");
    }

    /** The kinds of the stack's entries, oldest first (M marker, A add, C change, D delete). */
    juce::String stack()
    {
        juce::String kinds;
        for (auto* entry : page.XgetUndoStack())
            kinds << "?ACDM"[entry->action];
        return kinds;
    }

    XTestPage page;
};

/** Counts the destruction of the components it is attached to. */
class XDestructionCounter : public XComponentDestroyedListener
{
public:
    void XcomponentDestroyedHandler(XBaseObject*) override { ++count; }
    int count = 0;
};

/** An object of no kind the undo handles, counting its destruction. */
class XCountedAttributes : public XContainerEditingAttributes
{
public:
    explicit XCountedAttributes(int& counter) : destroyed(counter) {}
    ~XCountedAttributes() override { ++destroyed; }
    int& destroyed;
};
} // namespace

TEST(XUndoableContainer, UndoOfADeleteGivesTheChildBackOnTop)
{
    XFilledPage filled({ "A", "B", "C" });
    XBaseObject* b = filled.entry("B");
    filled.page.XremoveChild(b);
    EXPECT_EQ(filled.orders(), "A:0 C:1");
    EXPECT_EQ(filled.stack(), "MD");
    EXPECT_TRUE(b->deleted);

    filled.page.XperformUndoAction();
    EXPECT_EQ(filled.orders(), "A:0 C:1 B:2");
    EXPECT_EQ(filled.page.XgetChildComponent(2), b) << "B keeps its component ID";
    EXPECT_FALSE(b->deleted);
    EXPECT_EQ(filled.stack(), "M");
}

TEST(XUndoableContainer, AddsAreUndoneNewestFirstOneGroupEach)
{
    XTestPage page;
    for (auto* name : { "X", "Y", "Z" })
        page.XaddChild(XmakeEntry(page, name));
    EXPECT_EQ(XchildNames(page), juce::StringArray("X", "Y", "Z"));
    juce::StringArray expected("X", "Y", "Z");
    for (int i = 0; i < 3; ++i)
    {
        page.XperformUndoAction();
        expected.remove(expected.size() - 1);
        EXPECT_EQ(XchildNames(page), expected);
    }
    page.XperformUndoAction(); // an empty stack changes nothing
    EXPECT_TRUE(page.XgetChildren().isEmpty());
}

TEST(XUndoableContainer, ConsecutiveChangesOfOneComponentCollapseToTheFirstState)
{
    XFilledPage filled({ "A", "B" });
    auto* a = filled.entry("A");
    auto* b = filled.entry("B");
    a->presetID = 1;
    filled.page.XpushUndoBufferStart();
    filled.page.XpushUndoBufferStart(); // two starts leave one marker
    filled.page.XpushUndoBuffer(DORMEK_UNDO_MODIFY, a);
    a->presetID = 2;
    filled.page.XpushUndoBuffer(DORMEK_UNDO_MODIFY, a); // a repeat: dropped
    a->presetID = 3;
    filled.page.XpushUndoBuffer(DORMEK_UNDO_MODIFY, b); // another component: kept
    b->x = 500;
    EXPECT_EQ(filled.stack(), "MCC");

    filled.page.XperformUndoAction();
    EXPECT_EQ(a->presetID, 1);
    EXPECT_EQ(b->x, 0);
    EXPECT_EQ(filled.stack(), "M") << "the group's marker goes with the next undo";
}

TEST(XUndoableContainer, AHeldGroupIsUndoneAsOne)
{
    XFilledPage filled({ "A", "B", "C", "D" });
    filled.page.XpushUndoBufferStart();
    filled.page.groupHold = true;
    for (auto* name : { "A", "C", "D" })
        filled.page.XremoveChild(filled.entry(name));
    filled.page.groupHold = false;
    EXPECT_EQ(filled.stack(), "MDDD");
    EXPECT_EQ(filled.orders(), "B:0");

    // Each comes back with the order it had when it left (D 1, C 1, A 0); the renumbering ranks
    // equal orders by list position.
    filled.page.XperformUndoAction();
    EXPECT_EQ(filled.orders(), "B:0 D:2 C:3 A:1");
    EXPECT_EQ(filled.stack(), "M");
}

TEST(XUndoableContainer, ClearingEmptiesChildrenAndStack)
{
    XLoggingAppFolder folder;
    XFilledPage filled({ "A", "B", "C" });
    filled.page.XremoveChild(filled.entry("A"));
    filled.page.XpushUndoBufferStart();
    filled.page.XpushUndoBuffer(DORMEK_UNDO_MODIFY, filled.entry("B"));
    filled.page.XaddChild(XmakeEntry(filled.page, "D"));
    EXPECT_EQ(filled.stack(), "MDMCMA");

    filled.page.XclearContainer();
    EXPECT_TRUE(filled.page.XgetChildren().isEmpty());
    EXPECT_TRUE(filled.page.XgetUndoStack().empty());
    filled.page.XperformUndoAction();
    EXPECT_TRUE(filled.page.XgetChildren().isEmpty());
    EXPECT_TRUE(folder.logMessages().isEmpty());
}

TEST(XUndoableContainer, AForgottenObjectLeavesNoEntryAfterItsEntriesCameAndWent)
{
    // B's delete entry is undone (popped), recorded again, then forgotten: the stack must still
    // know that an entry names B. A second forget and a forget of an object never named change
    // nothing.
    XFilledPage filled({ "A", "B" });
    XBaseObject* b = filled.entry("B");
    filled.page.XremoveChild(b);
    filled.page.XperformUndoAction();
    EXPECT_EQ(filled.stack(), "M");
    filled.page.XremoveChild(b);
    filled.page.XpushUndoBufferStart();
    filled.page.XpushUndoBuffer(DORMEK_UNDO_MODIFY, filled.entry("A"));
    EXPECT_EQ(filled.stack(), "MDMC");
    filled.page.XforgetUndoObject(b);
    EXPECT_EQ(filled.stack(), "MMC");
    filled.page.XforgetUndoObject(b);
    filled.page.XforgetUndoObject(filled.entry("A")); // A itself is named by no entry: its snapshot is
    EXPECT_EQ(filled.stack(), "MMC");
    delete b; // no entry owns it any more
}

TEST(XUndoableContainer, ALoadRecordsNothingAndRemovesForGood)
{
    XFilledPage filled({ "A", "B" });
    filled.page.XaddChild(XmakeEntry(filled.page, "Added"));
    XDestructionCounter counter;
    auto* a = filled.entry("A");
    a->XaddDestroyedListener(&counter);
    filled.page.XsetUndoSuspended(true);
    filled.page.XremoveChild(a);
    filled.page.XremoveChild(filled.entry("Added")); // its add entry goes with it
    filled.page.XaddChild(XmakeEntry(filled.page, "C"));
    filled.page.XsetUndoSuspended(false);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(filled.stack(), "M");
    filled.page.XperformUndoAction();
    EXPECT_EQ(XchildNames(filled.page), juce::StringArray("B", "C"));
}

TEST(XUndoableContainer, AnEntryTheUndoCannotHandleIsDeleted)
{
    // A snapshot whose component has gone, and an owned object of a kind the undo does not handle:
    // each is logged and deleted, not left without an owner.
    {
        XLoggingAppFolder folder;
        XFilledPage filled({ "A", "B" });
        filled.page.XpushUndoBufferStart();
        filled.page.XpushUndoBuffer(DORMEK_UNDO_MODIFY, filled.entry("A"));
        auto* snapshot = dynamic_cast<XComponent*>(filled.page.XgetUndoStack().back()->object);
        ASSERT_NE(snapshot, nullptr);
        XDestructionCounter counter;
        snapshot->XaddDestroyedListener(&counter);
        filled.page.XsetUndoSuspended(true);
        filled.page.XremoveChild(filled.entry("A"));
        filled.page.XsetUndoSuspended(false);

        filled.page.XperformUndoAction();
        EXPECT_EQ(counter.count, 1);
        EXPECT_EQ(folder.logMessages(),
                  juce::StringArray("XUndoableContainer::XperformUndoAction: Cannot obtain object to undo. Object ID:1"));
    }
    {
        XLoggingAppFolder folder;
        XFilledPage filled({ "A" });
        int destroyed = 0;
        auto* odd = new XCountedAttributes(destroyed);
        odd->objectID = 231001;
        filled.page.XpushUndoBufferStart();
        filled.page.XpushUndoBuffer(DORMEK_UNDO_DELETE, odd);
        filled.page.XperformUndoAction();
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(folder.logMessages(),
                  juce::StringArray("XUndoableContainer::XperformUndoAction: Undo Pop operation. Unknown object type :231001"));
        EXPECT_EQ(filled.orders(), "A:0");
    }
}

TEST(XUndoableContainer, ModifyOfAnObjectOfOtherKindAfterAChangeIsRefused)
{
    XLoggingAppFolder folder;
    XFilledPage filled({ "A" });
    XContainerEditingAttributes attributes;
    attributes.objectID = 231001;
    filled.page.XpushUndoBufferStart();
    filled.page.XpushUndoBuffer(DORMEK_UNDO_MODIFY, filled.entry("A"));
    filled.page.XpushUndoBuffer(DORMEK_UNDO_MODIFY, &attributes);
    filled.page.XpushUndoBuffer((DormekUndoActionType) 9, filled.entry("A"));
    filled.page.XpushUndoBuffer(DORMEK_UNDO_ADD, nullptr);
    EXPECT_EQ(filled.stack(), "MC");
    EXPECT_EQ(folder.logMessages(),
              juce::StringArray("XUndoableContainer::XpushUndoBuffer: Unhandled object type! Abort push!",
                                "XUndoableContainer::XpushUndoBuffer: Invalid Type :9",
                                "XUndoableContainer::XpushUndoBuffer: Trying to push in empty object. Ignored!"));
}
