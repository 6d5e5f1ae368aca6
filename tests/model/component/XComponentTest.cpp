/*
 * Exercises XComponent alone, without a container: its attributes in XML, the modified flag,
 * property rows, destroyed listeners, cloning, requests to parents and colour names. Objects
 * mostly come from XmakeTestComponent, which sets the object ID and initialises them; where a test
 * needs a hierarchy it sets the parent pointer by hand. The listener tests end a scope to destroy
 * the component and then read what the recorders counted, so the recorders are declared outside
 * that scope.
 */
#include <gtest/gtest.h>
#include "model/component/XComponent.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/object/XModelTestSupport.h"

namespace
{
// One element and the field values expected after its attributes are loaded; an attribute missing
// from the element is expected at its default, for example -1 for displayOrder.
struct XLoadCase
{
    const char* element;
    unsigned short componentID;
    int displayOrder;
    bool nonEditable;
    const char* model;
};
} // namespace

TEST(XComponent, BareComponentWritesOnlyItsDefinitionID)
{
    XTestAppFolder app;
    auto component = XmakeTestComponent<XComponent>(78103);
    EXPECT_EQ(XwriteTestElement(*component, app.file("bare.xml"), "COMP"), "<COMP DEF_ID=\"78103\"></COMP>");
}

TEST(XComponent, AttributesWrittenToAFileReadBackEqual)
{
    XTestAppFolder app;
    auto component = XmakeTestComponent<XComponent>(78103);
    component->componentID = 65535;
    // Zero is a real order and is written. The unset value is -1, which is why the bare component
    // above writes no DISPLAY_ORDER.
    component->displayOrder = 0;
    component->nonEditable = true;
    component->overrideModel = "A&B <\"x\">";
    component->overrideManufacturer = "Maker";
    const juce::String text = XwriteTestElement(*component, app.file("full.xml"), "COMP");
    EXPECT_EQ(text, "<COMP DEF_ID=\"78103\" COMP_ID=\"65535\" DISPLAY_ORDER=\"0\" NON_EDITABLE=\"TRUE\""
                    " O_MODEL=\"A&amp;B &lt;&quot;x&quot;&gt;\" O_MANUFACTURER=\"Maker\"></COMP>");

    auto element = XtestParseXML(app.file("full.xml"));
    ASSERT_NE(element, nullptr);
    XComponent loaded;
    ASSERT_TRUE(loaded.XloadXML(element.get()));
    EXPECT_EQ(loaded.componentID, 65535);
    EXPECT_EQ(loaded.displayOrder, 0);
    EXPECT_TRUE(loaded.nonEditable);
    EXPECT_EQ(loaded.overrideModel, component->overrideModel);
    EXPECT_EQ(loaded.overrideManufacturer, "Maker");
    // The test never gives loaded an object ID, so a DEF_ID of 9999999 in its text is swapped for
    // the saved one; everything else has to match character for character.
    EXPECT_EQ(XwriteTestElement(loaded, app.file("again.xml"), "COMP").replace("DEF_ID=\"9999999\"", "DEF_ID=\"78103\""),
              text);
}

TEST(XComponent, AttributesLoadAsTheReaderTakesThem)
{
    // 70000 - 65536 = 4464, and -1 wraps to 65535 in the unsigned 16-bit ID, while displayOrder is
    // an int and keeps -5. Numbers are read from their leading digits, after spaces: "12abc" gives
    // 12 and " 7x" gives 7.
    const XLoadCase cases[] = {
        { "<C COMP_ID=\"70000\"/>", 4464, -1, false, "" },              // only the low 16 bits remain
        { "<C COMP_ID=\"12abc\" DISPLAY_ORDER=\" 7x\"/>", 12, 7, false, "" },
        { "<C NON_EDITABLE=\"true\"/>", 0, -1, false, "" },            // only "TRUE" sets the flag
        { "<C NON_EDITABLE=\"TRUE\" O_MODEL=\"M&amp;1\"/>", 0, -1, true, "M&1" },
        { "<C COMP_ID=\"-1\" DISPLAY_ORDER=\"-5\"/>", 65535, -5, false, "" },
    };
    for (const auto& c : cases)
    {
        auto element = XtestParseXML(juce::String(c.element));
        ASSERT_NE(element, nullptr) << c.element;
        XComponent component;
        // Starts as true so that the cases expecting false prove that the load clears the flag,
        // both when the attribute is missing and when it holds another text.
        component.nonEditable = true;
        EXPECT_TRUE(component.XloadXMLAttribute(element.get()));
        EXPECT_EQ(component.componentID, c.componentID) << c.element;
        EXPECT_EQ(component.displayOrder, c.displayOrder) << c.element;
        EXPECT_EQ(component.nonEditable, c.nonEditable) << c.element;
        EXPECT_EQ(component.overrideModel, c.model) << c.element;
    }
}

TEST(XComponent, ModifiedFlagClimbsOnlyWhenItChanges)
{
    auto top = XmakeTestComponent<XComponent>();
    auto child = XmakeTestComponent<XComponent>();
    child->parent = top.get();

    child->XpropagateParentModifiedState(true);
    EXPECT_TRUE(child->modified);
    EXPECT_TRUE(top->modified);

    // Already modified: the climb stops at the child.
    top->XpropagateChildModifiedState(false);
    // The top was cleared by hand while the child stayed modified, so a climb that went on past
    // the child would show up as a flag set again at the top.
    child->XpropagateParentModifiedState(true);
    EXPECT_FALSE(top->modified);

    // The result tells whether the flag changed: true on the first clearing, false when it is
    // already clear.
    EXPECT_TRUE(child->XpropagateChildModifiedState(false));
    EXPECT_FALSE(child->XpropagateChildModifiedState(false));
    EXPECT_EQ(child->XgetAssociatedDeviceProjectID(), 0);
}

TEST(XComponent, OverrideRowsChangeOnlyOnADifferentText)
{
    auto component = XmakeTestComponent<XComponent>();
    juce::var model("Model A");
    EXPECT_TRUE(component->XupdatePropertyAttributes(42, model));
    EXPECT_TRUE(component->modified);
    // Cleared so that the next update, with the same text, can be seen to leave the flag alone.
    component->XpropagateChildModifiedState(false);

    EXPECT_FALSE(component->XupdatePropertyAttributes(42, model));
    EXPECT_FALSE(component->modified);
    // The comparison respects letter case, so "model a" counts as a change from "Model A".
    juce::var lower("model a");
    EXPECT_TRUE(component->XupdatePropertyAttributes(42, lower));
    juce::var maker("Maker");
    EXPECT_TRUE(component->XupdatePropertyAttributes(20, maker));
    EXPECT_FALSE(component->XupdatePropertyAttributes(21, maker));
    EXPECT_EQ(component->overrideModel, "model a");
    EXPECT_EQ(component->overrideManufacturer, "Maker");

    XPropertyDataList rows;
    component->XloadPropertyAttributes(rows, true, true);
    EXPECT_TRUE(rows.rows[0].present && rows.rows[0].readOnly);
    EXPECT_TRUE(rows.rows[2].readOnly);
    EXPECT_EQ(rows.rows[2].value.toString(), "Unknown");
}

namespace
{
/** Counts its calls; may take itself or another listener out during the call. */
struct XDestroyedRecorder : XComponentDestroyedListener
{
    // The cast gives an XComponent only while that part of the object still exists, so the
    // removals rely on listeners being told no later than XComponent's own destructor. They change
    // the listener list while it is being walked.
    void XcomponentDestroyedHandler(XBaseObject* destroyed) override
    {
        ++calls;
        // Copied during the call because the component is gone by the time the test looks.
        seenID = destroyed->componentID;
        if (auto* component = dynamic_cast<XComponent*>(destroyed))
        {
            if (removeSelf)
                component->XremoveDestroyedListener(this);
            if (removeOther != nullptr)
                component->XremoveDestroyedListener(removeOther);
        }
    }

    int calls = 0;
    // Component IDs are unsigned, so -1 can only mean that no call came.
    int seenID = -1;
    bool removeSelf = false;
    XComponentDestroyedListener* removeOther = nullptr;
};
} // namespace

TEST(XComponent, DestroyedListenersAreToldOnceEvenWhenTheyLeaveDuringTheCall)
{
    XDestroyedRecorder first, leaving, last, removedByLast;
    leaving.removeSelf = true;
    last.removeSelf = true;
    last.removeOther = &removedByLast;
    {
        auto component = XmakeTestComponent<XComponent>();
        component->componentID = 9;
        component->XaddDestroyedListener(&first);
        component->XaddDestroyedListener(&removedByLast);
        component->XaddDestroyedListener(&leaving);
        component->XaddDestroyedListener(&leaving); // held once
        component->XaddDestroyedListener(&last);
        // Five additions leave four entries, because adding a listener that is already held does
        // nothing.
        ASSERT_EQ(component->destroyedListeners.size(), 4);
    }
    // The list is first, removedByLast, leaving, last, and it is walked from the end. The call to
    // last takes out itself and removedByLast, leaving two entries; then leaving is told and
    // removes itself, and finally first is told.
    EXPECT_EQ(last.calls, 1);
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(removedByLast.calls, 0); // taken out before its turn came
    EXPECT_EQ(first.seenID, 9);
}

TEST(XComponent, DestroyedListenerThatRemovesAnEarlierOneStaysToldOnce)
{
    XDestroyedRecorder first, removed, current;
    current.removeOther = &removed; // stays in the list itself
    {
        auto component = XmakeTestComponent<XComponent>();
        component->XaddDestroyedListener(&first);
        component->XaddDestroyedListener(&removed);
        component->XaddDestroyedListener(&current);
    }
    // With current at index 2, removing the entry at index 1 moves current down to index 1. A walk
    // that simply counted down would find it there and tell it a second time.
    EXPECT_EQ(current.calls, 1);
    EXPECT_EQ(removed.calls, 0);
    EXPECT_EQ(first.calls, 1);
}

TEST(XComponent, ActionsAndCloneOntoAnotherKindAreLogged)
{
    XLoggingAppFolder app;
    auto component = XmakeTestComponent<XComponent>();
    component->overrideModel = "M";
    component->componentID = 4;
    component->actionListenerCallback("Go");
    // A plain base object can take the base fields, so componentID still arrives as 4, but it has
    // no override texts to fill, and that mismatch is what gets logged.
    XBaseObject plain;
    component->XobjectClone(&plain, false);
    EXPECT_EQ(plain.componentID, 4);
    XComponent copy;
    component->XobjectClone(&copy, false);
    EXPECT_EQ(copy.overrideModel, "M");
    EXPECT_TRUE(app.logMessages().contains("XComponent::actionListenerCallback: Unhandled Action:Go"));
    EXPECT_TRUE(app.logMessages().contains("XComponent::XobjectClone: Invalid object type!"));
}

TEST(XComponent, RequestsClimbToTheParentComponent)
{
    auto top = XmakeTestComponent<XComponent>();
    auto child = XmakeTestComponent<XComponent>();
    juce::String name, result;
    // With no parent to ask, the label check answers false and the processing after a label change
    // answers true.
    EXPECT_FALSE(child->XtriggerConnectivityComponentCheckLabelName(true, nullptr, nullptr, name, result));
    EXPECT_TRUE(child->XtriggerConnectivityComponentPostLabelChangeProcessing(true, nullptr, nullptr, name));
    child->parent = top.get();
    // The request now passes to top, which has no parent itself, so it ends with the same default
    // answer.
    EXPECT_TRUE(child->XtriggerConnectivityComponentPostLabelChangeProcessing(true, nullptr, nullptr, name));
    EXPECT_FALSE(child->XpropagateParentCheck3rdPartyControlConfigCountRequest(3));
    EXPECT_EQ(child->XgetContainerProject(), nullptr);
}

TEST(XComponent, ColourNamesResolveForViews)
{
    // Differs from each colour expected for a known name, so getting it back proves that the name
    // was not found.
    const juce::Colour fallback(0xFF123456);
    // Known names match in any letter case. An empty name and the transparent names give
    // transparentBlack, even TRANSPARENTWHITE, whose JUCE namesake has white colour channels.
    const std::pair<const char*, juce::Colour> cases[] = {
        { "", juce::Colours::transparentBlack },
        { "TRANSPARENTWHITE", juce::Colours::transparentBlack },
        { "transparent", juce::Colours::transparentBlack },
        { "DarkSlateGrey", juce::Colours::darkslategrey },
        { "black", juce::Colours::black },
        { "nosuchcolour", fallback },
    };
    for (const auto& [name, colour] : cases)
        EXPECT_EQ(XComponent::XresolveColourName(name, fallback), colour) << name;
}
