#include <gtest/gtest.h>
#include "gui/toolkit/XDragAndDropData.h"
#include "object/XBaseObject.h"

#include <memory>

namespace
{
struct XTestView : XBaseObject, juce::Component
{
};
struct XOtherView : XBaseObject, juce::Component
{
};
struct XNotAPayload : juce::ReferenceCountedObject
{
};
} // namespace

TEST(XDragAndDropDataTest, TargetsTakeOnlyTheirKindAndClassAndOnlyLiveViews)
{
    XTestView first, second;
    XOtherView other;
    const juce::Array<XBaseObject*> views { &first, &second };
    const juce::var description = XDragAndDropData::XmakeDescription(XDRAG_COMPONENTS, views);

    // The payload holds its own copy: the caller's array may change after the drag began.
    juce::Array<XBaseObject*> dragging = views;
    const juce::var copied = XDragAndDropData::XmakeDescription(XDRAG_COMPONENTS, dragging);
    dragging.clear();

    juce::Array<XTestView*> taken;
    auto* payload = XDragAndDropData::XfromDescription(copied, XDRAG_COMPONENTS);
    ASSERT_NE(payload, nullptr);
    ASSERT_TRUE(payload->XgetObjects(taken));
    EXPECT_EQ(taken, (juce::Array<XTestView*> { &first, &second }));

    struct Case { const char* what; juce::var description; XDragAndDropType wanted; };
    const Case refused[] = {
        { "kind 0 from a disabled leaf", XDragAndDropData::XmakeDescription(XDRAG_NOTHING, views), XDRAG_COMPONENTS },
        { "points offered to a component target", XDragAndDropData::XmakeDescription(XDRAG_POINTS, views),
          XDRAG_COMPONENTS },
        { "a description without an object", juce::var("7"), XDRAG_COMPONENTS },
        { "an object of another class", juce::var(new XNotAPayload()), XDRAG_COMPONENTS },
    };
    for (const auto& c : refused)
        EXPECT_EQ(XDragAndDropData::XfromDescription(c.description, c.wanted), nullptr) << c.what;

    // Right kind, but a carried object of another class, a null one, or a view deleted since the
    // drag began: the objects are refused as a whole.
    auto doomed = std::make_unique<XTestView>();
    const juce::var mixed = XDragAndDropData::XmakeDescription(XDRAG_COMPONENTS, { &first, &other });
    const juce::var withNull = XDragAndDropData::XmakeDescription(XDRAG_COMPONENTS, { &first, nullptr });
    const juce::var withDeleted = XDragAndDropData::XmakeDescription(XDRAG_COMPONENTS, { &first, doomed.get() });
    doomed.reset();
    for (const auto* d : { &mixed, &withNull, &withDeleted })
    {
        auto* p = XDragAndDropData::XfromDescription(*d, XDRAG_COMPONENTS);
        ASSERT_NE(p, nullptr);
        taken.add(&first);
        EXPECT_FALSE(p->XgetObjects(taken));
        EXPECT_TRUE(taken.isEmpty());
    }
    juce::Array<XBaseObject*> asBase;
    EXPECT_TRUE(XDragAndDropData::XfromDescription(mixed, XDRAG_COMPONENTS)->XgetObjects(asBase));
    EXPECT_EQ(asBase.size(), 2);
    EXPECT_NE(XDragAndDropData::XfromDescription(description, XDRAG_COMPONENTS), nullptr);
}
