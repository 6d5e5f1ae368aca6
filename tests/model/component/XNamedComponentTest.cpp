/*
 * Puts XNamedComponent through renames, property edits, an XML round trip, web script output and a
 * bill-of-materials row. The flag given to the test container decides whether it keeps a registry
 * of names. That registry and a component's name field are separate state, so the tests that need
 * both in step fill both by hand. Refusals are checked by three traces: the return value, the name
 * left in place, and the captured log text or message box.
 */
#include <gtest/gtest.h>
#include "model/component/XNamedComponent.h"
#include "object/XObjectDefinition.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/object/XModelTestSupport.h"

TEST(XNamedComponent, RenamesFollowTheContainersRegistry)
{
    XTestComponentContainer container(true);
    auto* gain = container.add(XmakeTestComponent<XNamedComponent>());
    gain->name = "gain";
    // Assigning the field does not tell the registry. Without this entry the later rename to
    // "Level" would be refused, because the old name could not be released.
    container.names->XaddName("gain");
    auto* other = container.add(XmakeTestComponent<XNamedComponent>());
    other->name = "Mute";
    container.names->XaddName("Mute");

    // The rows run in order on one child, and each starts from the name the row before it left.
    // Moving or removing the "Level" row would turn the last row into a repeat of the first.
    const std::tuple<const char*, bool, const char*> cases[] = {
        { "gain", true, "gain" },  // the current name: nothing to do
        { "Gain", false, "gain" }, // letter case alone: the old name is still entered
        { "MUTE", false, "gain" }, // used by another child
        { "Level", true, "Level" },
        { "gain", true, "gain" },  // the old name was released
    };
    for (const auto& [newName, accepted, stored] : cases)
    {
        EXPECT_EQ(gain->XreplaceName(newName), accepted) << newName;
        EXPECT_EQ(gain->name, stored) << newName;
    }
    EXPECT_FALSE(container.names->XisNameUsed("Level"));
    // Shows two things at once: the last rename entered "gain" again, and the lookup ignores
    // letter case.
    EXPECT_TRUE(container.names->XisNameUsed("GAIN"));
}

TEST(XNamedComponent, ARenameRefusedForAMissingOldNameTakesTheNewNameOutAgain)
{
    XLoggingAppFolder app;
    XTestComponentContainer container(true);
    auto* child = container.add(XmakeTestComponent<XNamedComponent>());
    child->XsetName("Unregistered"); // set directly: the registry does not know it

    EXPECT_FALSE(child->XreplaceName("Fresh"));
    EXPECT_EQ(child->name, "Unregistered");
    // The refusal must leave the registry as it was, or "Fresh" would stay blocked although no
    // component bears it.
    EXPECT_FALSE(container.names->XisNameUsed("Fresh"));
    EXPECT_TRUE(app.logMessages().contains("XNamedComponent::XreplaceName: Cannot release name :Unregistered in container"));
}

TEST(XNamedComponent, RenamesOutsideARegistry)
{
    XLoggingAppFolder app;
    XTestComponentContainer open(false);
    auto* a = open.add(XmakeTestComponent<XNamedComponent>());
    auto* b = open.add(XmakeTestComponent<XNamedComponent>());
    b->name = "Taken";
    // Two children now share one name, which is accepted only because this container keeps no
    // registry.
    EXPECT_TRUE(a->XreplaceName("Taken")); // no registry: no check

    auto alone = XmakeTestComponent<XNamedComponent>();
    EXPECT_FALSE(alone->XreplaceName("Other"));
    // The helper hands out components called "Name", and a rename without a container fails before
    // it touches that.
    EXPECT_EQ(alone->name, "Name");
    EXPECT_TRUE(app.logMessages().contains("XNamedComponent::XreplaceName: Error container is null"));
}

TEST(XNamedComponent, NameRowWarnsOfEmptyAndUsedNames)
{
    XTestComponentContainer container(true);
    auto* child = container.add(XmakeTestComponent<XNamedComponent>());
    auto* other = container.add(XmakeTestComponent<XNamedComponent>());
    other->name = "Used";
    container.names->XaddName("Used");
    XRecordingMessageBoxPresenter boxes;

    const std::tuple<const char*, bool, const char*> cases[] = {
        { "Name", false, nullptr }, // the current name: no box
        { "", false, "Component name cannot be empty. Please Retry." },
        { "used", false, "Name already used. Please select a different name." },
        { "Fresh", true, nullptr },
    };
    for (const auto& [text, accepted, message] : cases)
    {
        boxes.boxes.clear();
        // All rows share one child, so the flag is cleared first; otherwise the modified check
        // could see the mark of an earlier edit.
        child->XpropagateChildModifiedState(false);
        juce::var value(text);
        EXPECT_EQ(child->XupdatePropertyAttributes(1, value), accepted) << text;
        EXPECT_EQ(child->modified, accepted) << text;
        // A null message stands for no box, which covers two different results: an accepted edit,
        // and the unchanged name, which is refused silently.
        if (message == nullptr)
        {
            EXPECT_TRUE(boxes.boxes.empty()) << text;
            continue;
        }
        ASSERT_EQ(boxes.boxes.size(), 1u) << text;
        EXPECT_EQ(boxes.boxes[0].icon, XMessageBoxContent::C_warningIcon);
        EXPECT_EQ(boxes.boxes[0].title, "Warning Detected.");
        EXPECT_EQ(boxes.boxes[0].message, message);
        EXPECT_EQ(boxes.boxes[0].firstButton, "Ok");
        EXPECT_EQ(boxes.boxes[0].secondButton, "Cancel");
    }
    EXPECT_EQ(child->name, "Fresh");
}

TEST(XNamedComponent, NameIsEscapedInTheFileAndPlainInTheWebScript)
{
    XTestAppFolder app;
    auto component = XmakeTestComponent<XNamedComponent>();
    component->XsetName("A&B <\"1\">\nsecond");
    const juce::String text = XwriteTestElement(*component, app.file("named.xml"), "N");
    // The line feed goes into the attribute as it is, and the comparison after loading shows that
    // it survives this reader.
    EXPECT_TRUE(text.endsWith(" NAME=\"A&amp;B &lt;&quot;1&quot;&gt;\nsecond\"></N>")) << text;
    auto element = XtestParseXML(app.file("named.xml"));
    ASSERT_NE(element, nullptr);
    XNamedComponent loaded;
    ASSERT_TRUE(loaded.XloadXML(element.get()));
    EXPECT_EQ(loaded.name, component->name);

    XObjectDefinition definition;
    component->definition = &definition;
    juce::HashMap<int, juce::HashMap<int, int>*> parameters;
    int first = 0, second = 0;
    {
        // Both streams close at the end of this block, which flushes them before the script is
        // read back.
        juce::FileOutputStream html(app.file("p.html")), script(app.file("p.js"));
        EXPECT_TRUE(component->XgenerateWebFiles(&html, &script, parameters, first, second));
    }
    // Line feed made a blank, then escaped as script string content.
    EXPECT_TRUE(app.read("p.js").endsWith("objLabel:\"A&B \\x3C\\\"1\\\"> second\",\n")) << app.read("p.js");

    // An empty name leaves the attribute out. The load that follows reuses an object that still
    // holds the earlier name, so it also shows that a missing NAME clears the field and does not
    // keep the old text.
    component->name = {};
    EXPECT_FALSE(XwriteTestElement(*component, app.file("empty.xml"), "N").contains("NAME"));
    auto noName = XtestParseXML(juce::String("<N/>"));
    ASSERT_TRUE(loaded.XloadXML(noName.get()));
    EXPECT_EQ(loaded.name, "");
}

TEST(XNamedComponent, BillOfMaterialsRowsReferToTheName)
{
    XLoggingAppFolder app;
    auto component = XmakeTestComponent<XNamedComponent>();
    XBOMData row;
    juce::Array<XBOMData*> list;
    bool added = true;
    int number = 4, count = 0;
    component->XfillBOMList(nullptr, true, added, list, true, number, count);
    EXPECT_TRUE(added); // left as it was, unlike the base
    component->XfillBOMList(&row, true, added, list, true, number, count);
    // The row holds a pointer to the component's own field, not a copy, so the component has to
    // outlive the row.
    EXPECT_EQ(row.name, &component->name);
    // The counter carries the last number used: 4 goes in and this row becomes 5. The null call
    // before it used up no number.
    EXPECT_EQ(row.rowNumber, 5);
    EXPECT_EQ(list.size(), 1);
    EXPECT_TRUE(app.logMessages().contains("XNamedComponent::XfillBOMList: null bomData"));
}
