// The preset list of a project: adding presets and telling the listeners, the names it shows, the
// entries that stay without a table entry, and the list taken through a real file and read back.
#include <gtest/gtest.h>

#include "model/container/XProjectPresetContainer.h"
#include "model/control/XControlPresetButtonComponent.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/model/control/XWidgetPageTestSupport.h"

namespace
{
constexpr DormekObjectID C_presetListID = 78100;

std::unique_ptr<XProjectPresetContainer> xmakePresetList()
{
    return std::unique_ptr<XProjectPresetContainer>(
        dynamic_cast<XProjectPresetContainer*>(XBaseObject::XcreateObject(C_presetListID, nullptr, nullptr)));
}

/** Records the order in which listeners are told, by name; may drop itself when told. */
struct RecordingListener : XProjectPresetContainerListener
{
    RecordingListener(juce::StringArray& log, juce::String name) : calls(log), id(std::move(name)) {}
    void XpresetModified(XBaseObject* source) override
    {
        calls.add(id);
        if (dropFrom != nullptr && dynamic_cast<XProjectPresetContainer*>(source) == dropFrom)
            dropFrom->XremovePresetListener(this);
    }
    juce::StringArray& calls;
    juce::String id;
    XProjectPresetContainer* dropFrom = nullptr;
};

juce::String xoptions(const XProjectPresetContainer& list)
{
    juce::StringArray texts;
    for (int i = 0; i < list.optionNames.size(); ++i)
        texts.add(list.optionNames[i] + "=" + juce::String(list.optionValues[i]));
    return texts.joinIntoString(",");
}
} // namespace

TEST(XProjectPresetContainer, AddingAPresetListsItAndTellsEachListenerOnceLastFirst)
{
    XLoggingAppFolder folder;
    auto list = xmakePresetList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(xoptions(*list), "Last Power Off Value=201");
    EXPECT_EQ(list->XgetPresetNameEntry(0), nullptr);

    juce::StringArray calls;
    RecordingListener first(calls, "first"), second(calls, "second"), third(calls, "third");
    second.dropFrom = list.get(); // leaves during its call: the walk goes on with the first
    for (auto* listener : { &first, &second, &third, &first })
        list->XaddPresetListener(listener);
    list->modified = false;

    ASSERT_TRUE(list->XaddProjectPresetData(0, "Intro", true));
    EXPECT_EQ(calls.joinIntoString(","), "third,second,first");
    EXPECT_EQ(xoptions(*list), "Last Power Off Value=201,Intro=1");
    ASSERT_NE(list->XgetPresetNameEntry(0), nullptr);
    EXPECT_EQ(*list->XgetPresetNameEntry(0), "Intro");
    EXPECT_TRUE(list->modified);
    auto* preset = list->XgetProjectPreset(0);
    ASSERT_NE(preset, nullptr);
    EXPECT_TRUE(preset->noMute);
    EXPECT_EQ(preset->objectID, 78101);
    preset->name = "Renamed"; // the table follows the live name
    EXPECT_EQ(*list->XgetPresetNameEntry(0), "Renamed");
    EXPECT_TRUE(folder.logMessages().isEmpty());
}

TEST(XProjectPresetContainer, RefusesInvalidAndDuplicatePresets)
{
    struct Case { int id; const char* name; bool added; const char* message; };
    const Case cases[] = {
        { 199, "Last", true, nullptr },
        { 200, "Over", false, "XProjectPresetContainer::XaddProjectPresetData: Invalid preset ID:200" },
        { 7, "", false, "XProjectPresetContainer::XaddProjectPresetData: Preset name cannot be empty string." },
        { 0, "Other", false, "XProjectPresetContainer::XaddProjectPresetData: Duplicate ID or name" },
        { 8, "Intro", false, "XProjectPresetContainer::XaddProjectPresetData: Duplicate ID or name" },
        { 9, "intro", true, nullptr },
    };
    for (const Case& c : cases)
    {
        XLoggingAppFolder folder;
        auto list = xmakePresetList();
        ASSERT_TRUE(list->XaddProjectPresetData(0, "Intro", true));
        EXPECT_EQ(list->XaddProjectPresetData((unsigned short) c.id, c.name, false), c.added) << c.id << c.name;
        EXPECT_EQ(list->XgetChildren().size(), c.added ? 2 : 1) << c.id << c.name;
        const juce::StringArray log = folder.logMessages();
        EXPECT_EQ(log.joinIntoString("|"), c.message == nullptr ? juce::String() : juce::String(c.message));
    }
}

TEST(XProjectPresetContainer, NamesNoPresetAndMissingPresets)
{
    XLoggingAppFolder folder;
    auto list = xmakePresetList();
    ASSERT_TRUE(list->XaddProjectPresetData(3, "Three", true));
    EXPECT_EQ(list->XgetPresetName(1000), "Last Power Off Value");
    EXPECT_EQ(list->XgetPresetName(200), "Last Power Off Value");
    EXPECT_EQ(list->XgetPresetName(3), "Three");
    EXPECT_TRUE(folder.logMessages().isEmpty());
    EXPECT_EQ(list->XgetPresetName(5), "Invalid Preset");
    EXPECT_EQ(folder.logMessages().joinIntoString("|"), "XProjectPresetContainer::XgetPresetName: Cannot locate preset:5");
    EXPECT_TRUE(list->XallowComponentPaste(1u << 2));
    EXPECT_FALSE(list->XallowComponentPaste(~(1u << 2)));
}

TEST(XProjectPresetContainer, ReadsBackByteForByteAndKeepsInvalidEntriesWithoutATableEntry)
{
    XLoggingAppFolder folder;
    auto list = xmakePresetList();
    ASSERT_TRUE(list->XaddProjectPresetData(3, "A&B", false));
    const juce::String written = XwriteToFile(*list, folder.file("presets.xml"));
    EXPECT_TRUE(written.startsWith("\n<PROJECT_PRESET_LIST DEF_ID=\"78100\"")) << written;
    EXPECT_TRUE(written.contains(" LAST_ONLINE=\"1000\" LAST_OFFLINE=\"1000\">")) << written;
    EXPECT_TRUE(written.contains(" ID=\"3\" NAME=\"A&amp;B\" NOMUTE=\"FALSE\">")) << written;

    auto back = xmakePresetList();
    auto parsed = XparseForTest(written);
    ASSERT_TRUE(parsed != nullptr && back->XloadXML(parsed.get()));
    EXPECT_EQ(back->lastOnline, 1000);
    EXPECT_EQ(back->XgetPresetName(3), "A&B");
    EXPECT_EQ(XwriteToFile(*back, folder.file("again.xml")), written);

    // Missing attributes: both last presets read 200, an entry without ID reads 200 and stays.
    auto bare = xmakePresetList();
    parsed = XparseForTest("<PROJECT_PRESET_LIST><PROJECT_PRESET DEF_ID=\"78101\" NAME=\"x\"/></PROJECT_PRESET_LIST>");
    ASSERT_TRUE(parsed != nullptr && bare->XloadXML(parsed.get()));
    EXPECT_EQ(bare->lastOnline, 200);
    EXPECT_EQ(bare->lastOffline, 200);
    ASSERT_EQ(bare->XgetChildren().size(), 1);
    auto* entry = dynamic_cast<XProjectPreset*>(bare->XgetChildren()[0]);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->presetID, 200);
    EXPECT_FALSE(entry->noMute);
    EXPECT_EQ(entry->name, "x");
    EXPECT_EQ(xoptions(*bare), "Last Power Off Value=201,x=201");
    EXPECT_FALSE(XwriteToFile(*bare, folder.file("bare.xml")).contains(" ID=\""));
    EXPECT_TRUE(folder.logMessages().contains("XProjectPresetContainer::XaddChild: Invalid preset ID or name"));

    entry->presetID = 250;
    bare->XremoveChild(entry);
    EXPECT_EQ(bare->XgetChildren().size(), 1);
    EXPECT_TRUE(folder.logMessages().contains("XProjectPresetContainer::XremoveChild: Invalid preset ID"));
}

TEST(XProjectPresetContainer, DropsAButtonThatIsDestroyedAndForgetsButtonsWhenItGoes)
{
    auto list = xmakePresetList();
    auto button = widget_test::make<XControlPresetButtonComponent>(112012);
    ASSERT_NE(button, nullptr);
    list->XaddPresetListener(button.get());
    ASSERT_TRUE(list->XaddProjectPresetData(0, "Intro", true));
    button->presetID = 0;
    ASSERT_TRUE(list->XaddProjectPresetData(1, "Verse", true));
    EXPECT_EQ(button->presetName, "Intro");

    button.reset();
    EXPECT_EQ(list->XgetPresetListenerCount(), 0);
    EXPECT_TRUE(list->XaddProjectPresetData(2, "Chorus", true)); // no call to the freed button

    // The list going first: the button destroyed afterwards must not tell the freed list.
    auto later = widget_test::make<XControlPresetButtonComponent>(112012);
    list->XaddPresetListener(later.get());
    list.reset();
    later.reset();
}
