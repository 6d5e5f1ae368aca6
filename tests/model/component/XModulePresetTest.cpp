/*
 * Checks that a preset, a set of values stored under packed parameter keys, survives writing,
 * loading, copying, applying and cloning. The helpers build small presets from key lists, write
 * them to a real file and read keys back in sorted order. The cases separate the operations by
 * what happens to keys on one side only: copying makes the target's keys match the source,
 * applying changes only keys the target already has, and loading or cloning refuses a key that is
 * already held.
 */
#include <gtest/gtest.h>
#include "model/component/XModulePreset.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestXML.h"

namespace
{
juce::String xwrite(XModulePreset& preset, const juce::File& file)
{
    // A juce::FileOutputStream continues at the end of an existing file, so an older result would
    // stay in front of the new one.
    file.deleteFile();
    {
        // The inner scope closes the stream, which flushes it, before the file is read.
        juce::FileOutputStream stream(file);
        EXPECT_TRUE(preset.XupdateXML(&stream, true, false, false));
    }
    return file.loadFileAsString();
}

/** A preset holding the keys, each with the value key * 10. */
std::unique_ptr<XModulePreset> xpreset(std::initializer_list<int> keys, int scale = 10)
{
    auto preset = std::make_unique<XModulePreset>();
    preset->objectID = XModulePreset::C_presetObjectID;
    for (int key : keys)
    {
        // The scale lets two presets hold the same key with different values: key 2 is 20 at the
        // default scale and 200 at scale 100, so a test can tell whose value won.
        juce::var v(key * scale);
        preset->XsetValue(key, v);
    }
    return preset;
}

juce::var xvalueOf(XModulePreset& preset, unsigned int key)
{
    auto* value = preset.XfindValue(key);
    return value == nullptr ? juce::var() : value->XgetValue();
}

juce::Array<unsigned int> xsortedKeys(const XModulePreset& preset)
{
    // Sorting makes the comparisons independent of the order in which the preset hands out its
    // keys.
    auto keys = preset.XgetKeys();
    keys.sort();
    return keys;
}
} // namespace

TEST(XModulePreset, AnEmptyPresetIsWrittenExactlyAndAFullOneReadsBackFromAFile)
{
    XTestAppFolder app;
    auto empty = xpreset({});
    empty->presetID = 5;
    EXPECT_EQ(xwrite(*empty, app.file("preset.xml")), "\n<PRESET DEF_ID=\"230000\" ID=\"5\">\n</PRESET>");

    auto full = xpreset({});
    full->presetID = 1000;
    juce::var number(-80000), text("a<b"), flag(true);
    // The four numbers are module type, channel, aux and parameter, packed one byte each from the
    // top: 1, 0, 0, 5 becomes key 0x01000005. The three values cover an integer, a string that
    // needs escaping and a flag.
    full->XsetValue(1, 0, 0, 5, number);
    full->XsetValue(0, 0xFF, 2, 6, text);
    full->XsetValue(9, 1, 0, 7, flag);
    const juce::String written = xwrite(*full, app.file("preset.xml"));
    EXPECT_TRUE(written.startsWith("\n<PRESET DEF_ID=\"230000\" ID=\"1000\">")) << written;
    EXPECT_TRUE(written.contains("\n<DSP_V MT=\"1\" C=\"0\" A=\"0\" P=\"5\" V=\"-80000\"></DSP_V>")) << written;

    auto element = XtestParseXML(app.file("preset.xml"));
    ASSERT_NE(element, nullptr);
    XModulePreset back;
    ASSERT_TRUE(back.XloadXML(element.get()));
    EXPECT_EQ(back.presetID, 1000);
    EXPECT_EQ(xsortedKeys(back), xsortedKeys(*full));
    juce::var read;
    ASSERT_TRUE(back.XgetValue(0, 0xFF, 2, 6, read));
    EXPECT_EQ(read, text);
    ASSERT_TRUE(back.XgetValue(9, 1, 0, 7, read));
    EXPECT_EQ(read, flag);
    // A lookup that fails must leave the caller's variable alone, so 42 has to come back
    // unchanged.
    juce::var untouched(42);
    EXPECT_FALSE(back.XgetValue(9, 1, 0, 8, untouched));
    EXPECT_EQ(untouched, juce::var(42));
}

TEST(XModulePreset, LoadingKeepsTheFirstOfDuplicateKeysAndSkipsOtherChildren)
{
    XTestLogCapture log;
    struct XLoadCase
    {
        const char* element;
        unsigned short id;
        int values;
        juce::var valueOfKey5;
        int duplicateLogs;
    };
    // The log is shared by all rows, so duplicateLogs is a running total: the second row adds the
    // one message and the later rows still see 1. There the first value, 1, wins over 2. Element
    // names are case-sensitive, so dsp_v is skipped like OTHER. The ID is kept in 16 bits, which
    // turns 65537 into 1.
    const XLoadCase cases[] = {
        { "<PRESET/>", 0, 0, juce::var(), 0 },
        { "<PRESET ID=\"1000\"><DSP_V P=\"5\" V=\"1\"/><DSP_V P=\"5\" V=\"2\"/></PRESET>", 1000, 1, juce::var(1), 1 },
        { "<PRESET ID=\"7\"><dsp_v P=\"5\" V=\"3\"/><OTHER/><DSP_V P=\"6\"/></PRESET>", 7, 1, juce::var(), 1 },
        { "<PRESET ID=\"65537\"><DSP_V P=\"5\" VT=\"3\" V=\"x\"/></PRESET>", 1, 1, juce::var("x"), 1 },
    };
    for (const auto& c : cases)
    {
        auto element = XtestParseXML(juce::String(c.element));
        ASSERT_NE(element, nullptr);
        XModulePreset preset;
        ASSERT_TRUE(preset.XloadXML(element.get()));
        EXPECT_EQ(preset.presetID, c.id) << c.element;
        EXPECT_EQ(preset.XgetNumValues(), c.values) << c.element;
        EXPECT_EQ(xvalueOf(preset, 5), c.valueOfKey5) << c.element;
        EXPECT_EQ(log.count("XModulePreset::XaddValue: Error adding DSP value to preset"), c.duplicateLogs)
            << c.element;
    }
}

TEST(XModulePreset, CopyTakesTheSourceKeysAndApplyWritesOnlyKeysTheTargetHolds)
{
    XTestLogCapture log;
    auto source = xpreset({ 1, 2 });
    auto copied = xpreset({ 2, 3 }, 100);
    copied->presetID = 9;
    // This marks the value object of key 2, to show below that copying overwrites its value in
    // place.
    copied->XfindValue(2)->ownerName = "kept";
    // The target starts with keys 2 and 3. Key 1 is added, key 2 goes from 200 to 20 and key 3 is
    // removed, while the target's own preset ID stays.
    copied->XcopyPreset(source.get());
    EXPECT_EQ(xsortedKeys(*copied), juce::Array<unsigned int>({ 1u, 2u }));
    EXPECT_EQ(xvalueOf(*copied, 1), juce::var(10));
    EXPECT_EQ(xvalueOf(*copied, 2), juce::var(20));
    EXPECT_EQ(copied->XfindValue(2)->ownerName, "kept");
    EXPECT_EQ(copied->presetID, 9);

    auto applied = xpreset({ 2, 3 }, 100);
    // Key 2 takes the source's 20 and key 3 keeps 300. Key 1 is missing in the target, so it is
    // logged and not added.
    source->XapplyPreset(applied.get());
    EXPECT_EQ(xsortedKeys(*applied), juce::Array<unsigned int>({ 2u, 3u }));
    EXPECT_EQ(xvalueOf(*applied, 2), juce::var(20));
    EXPECT_EQ(xvalueOf(*applied, 3), juce::var(300));
    EXPECT_EQ(log.count("XModulePreset::XapplyPreset: Error applying preset value key:00000001"), 1);
    EXPECT_EQ(log.count("key:00000002"), 0);
}

TEST(XModulePreset, CloneCopiesIdAndValuesIntoAPresetOnly)
{
    XTestLogCapture log;
    auto source = xpreset({ 0x01000005, 0xFF0006 });
    source->presetID = 1000;
    XModulePreset target;
    source->XobjectClone(&target, false);
    EXPECT_EQ(target.presetID, 1000);
    EXPECT_EQ(xsortedKeys(target), xsortedKeys(*source));
    // Regenerating builds the key from the description's fields, so this proves that the fields
    // were copied and not just a cached key.
    EXPECT_EQ(target.XfindValue(0xFF0006)->XregenerateParamKey(), 0xFF0006u);
    // The clone must own separate value objects, or a change in one preset would show in the
    // other.
    EXPECT_NE(target.XfindValue(0xFF0006), source->XfindValue(0xFF0006));

    source->XobjectClone(&target, false); // every key is held now: both copies are dropped
    EXPECT_EQ(target.XgetNumValues(), 2);
    EXPECT_EQ(log.count("XModulePreset::XaddValue: Error adding DSP value to preset"), 2);

    // A plain base object cannot hold values, so the clone is refused with a log message.
    XBaseObject notAPreset;
    source->XobjectClone(&notAPreset, false);
    EXPECT_EQ(log.count("XModulePreset::XobjectClone: Invalid object type!"), 1);
}

TEST(XModulePreset, TheFactoryMakesPresetsAndTheCopyBufferIsOneObject)
{
    // The caller owns what the factory returns, hence the unique_ptr.
    std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(230000, nullptr, nullptr));
    auto* preset = dynamic_cast<XModulePreset*>(object.get());
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->presetID, 0);
    EXPECT_EQ(preset->objectID, 230000);

    auto& buffer = XModuleParamCopyBuffer::XgetGlobal();
    // Equal addresses show that each call returns the same object, so whatever one caller stores
    // there is what the next one finds.
    EXPECT_EQ(&buffer, &XModuleParamCopyBuffer::XgetGlobal());
    EXPECT_EQ(buffer.objectID, XBaseObject::C_noObjectID);
}
