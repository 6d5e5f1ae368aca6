// The widget's common record on a web page and its entries in the web server's configuration:
// widgets fresh from the object factory with real identities and definitions, the record written
// into a real file and read back, and the web control map across pages.
#include <gtest/gtest.h>

#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "tests/model/container/XWebPageTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"

using namespace control_test;

namespace
{
// Fixture in which the two helpers work as a pair over one shared map: record() enters the
// widget's parameters in controls under a page index, and configuration() turns those entries into
// text and takes them out again. A test that wants entries must therefore call record() first.
class WebControlRecord : public web_test::WebFolderTest
{
protected:
    // The map holds bare pointers, so page sets that no configuration() call has consumed would
    // leak without this.
    ~WebControlRecord() override { cleanup(); }

    /** The record of the widget as page index writes it, read back from a real file. */
    juce::String record(XControlBaseComponent& widget, int pageIndex = 0)
    {
        const juce::File file = app().getChildFile("record.js");
        // A juce::FileOutputStream opens an existing file at its end, so a second record in the
        // same test would otherwise be appended to the first.
        file.deleteFile();
        int counter = 0;
        {
            // The inner scope closes both streams, so the text is on disk before it is loaded
            // below. The script stream is the one read back.
            juce::FileOutputStream html(app().getChildFile("record.html")), script(file);
            // A marker is returned instead of an empty text, because the cut below also gives an
            // empty text when its search line is missing.
            if (!widget.XgenerateWebFiles(&html, &script, controls, pageIndex, counter))
                return "(refused)";
        }
        EXPECT_EQ(counter, 0);
        // Drops everything up to and including the text colour line, so the tests compare just the
        // part that follows it.
        return file.loadFileAsString().fromFirstOccurrenceOf("textColor:\"white\",\n", false, false);
    }

    /** The widget's configuration entries, read back from a real file. */
    juce::String configuration(XControlBaseComponent& widget)
    {
        const juce::File file = app().getChildFile("web.conf");
        file.deleteFile();
        {
            juce::FileOutputStream stream(file);
            // Success is expected even when the widget has no entry left to write; the result is
            // then an empty file.
            EXPECT_TRUE(widget.XgenerateWebConfigFiles(&stream, controls));
        }
        return file.loadFileAsString();
    }

    /** The page sets left in the map, deleted as the site compiler deletes them. */
    void cleanup()
    {
        for (XWebControlMap::Iterator entry(controls); entry.next();)
            delete entry.getValue();
        // Emptied after the loop, so that no deleted pointer stays behind in the map.
        controls.clear();
    }

    // Name, type, channel and aux are fixed, so two identities differ just by device, module and
    // parameter. The casts limit module to 0..65535 and parameter to 0..255.
    static std::unique_ptr<XDSPDormekParameterID> dormek(juce::uint64 device, int module, int parameter)
    {
        auto id = std::make_unique<XDSPDormekParameterID>();
        id->XsetDevicePhysicalID(device);
        id->XsetModuleDefinitionName(juce::String("GAIN___0"));
        id->XsetDSPModType(3);
        id->XsetModulePermID((unsigned short) module);
        id->XsetDSPChannelID(1);
        id->XsetDSPAuxID(2);
        id->XsetDSPParamID((unsigned char) parameter);
        return id;
    }

    /** A DSP definition of 0 to 2 with value texts for 0 and 1 only, unit dB and one decimal. */
    void valueTexts(XDSPParameterDefinition& definition)
    {
        // The value 2 gets no text on purpose: the record must then show the number itself, which
        // comes out as 0.2.
        setRange(definition, 0, 2, 1, 1, 1, "dB");
        definition.mapString = true;
        definition.valueMap.set(0, new juce::String("Off"));
        definition.valueMap.set(1, new juce::String("On \"A\""));
    }

    // One map for all widgets of a test, as for one site. The key comes from XwebControlKey, and
    // the value is the set of page indexes that carry the parameter.
    XWebControlMap controls;
};

// The end of a record without a cached definition: the widget's untouched limits appear as plain
// numbers. The minimum is -2147483647, one above the lowest int.
const juce::String C_noDefinitionEnd = "nonControl:false,\n"
                                       "uimax:2147483647, uimin:-2147483647, uistep:2147483647, unit:\"\", "
                                       "showunit:true, precision:0";
} // namespace

TEST_F(WebControlRecord, ADormekParameterWritesItsModuleAddressRangeAndValueTexts)
{
    auto widget = makeWidget();
    ASSERT_NE(widget, nullptr);
    bind(*widget, dormek(0x1A2B, 7, 4));
    XDSPParameterDefinition definition;
    valueTexts(definition);
    widget->cachedParameterDefinition = &definition;
    // The device is padded to twelve hex digits. Stepping from 0 to 2 by 1 gives three texts: two
    // from the map with their quotes escaped, then the number for 2. Page 2 shows up later in the
    // configuration, not in this record.
    EXPECT_EQ(record(*widget, 2), "numParam:1,\ndevice:[0x000000001A2B],\ndalmiranteControl:false,\n"
                                  "modName:[\"GAIN___0\"],\nmodType:[3],\nmodNum:[7],\nchannel:[1],\naux:[2],\nparam:[4],\n"
                                  "max:2, min:0, step:1,\nmapStr:true, str:[\"Off\", \"On \\\"A\\\"\", \"0.2\"],\n"
                                  "nonControl:false,\nuimax:2, uimin:0, uistep:1, unit:\"dB\", showunit:true, precision:1");
    ASSERT_EQ(controls.size(), 1);
    EXPECT_EQ(configuration(*widget), "<DSP DEV=\"0x000000001A2B\" NAME=\"GAIN___0\" MT=\"3\" MOD=\"7\" CH=\"1\" AUX=\"2\""
                                      " PARAM=\"4\" PAGE=\"2\" ></DSP>\n");
    // Writing the entry also removed it from the map.
    EXPECT_EQ(controls.size(), 0);

    // A definition of another kind gives the display line only; without value texts no row 7.
    XCTLParameterDefinition logic;
    // The definition's step of 5 beats the widget's 2 set below, and the unit text stays in the
    // record even when showUnit is off.
    setRange(logic, -5, 5, 5, 0, 0, "s");
    widget->cachedParameterDefinition = &logic;
    widget->nonControllable = true;
    widget->showUnit = false;
    widget->stepValue = 2;
    EXPECT_TRUE(record(*widget).endsWith("param:[4],\nnonControl:true,\n"
                                         "uimax:5, uimin:-5, uistep:5, unit:\"s\", showunit:false, precision:0"));
    definition.mapString = false;
    // Dynamic names alone do not bring the text row back while mapString is off: nonControl
    // follows the range line directly.
    widget->hasDynName = true;
    widget->cachedParameterDefinition = &definition;
    EXPECT_TRUE(record(*widget).contains("max:2, min:0, step:1,\nnonControl:true,\n"));
}

TEST_F(WebControlRecord, AWidgetWithoutParametersWritesItsOwnRangeAndEntersNothing)
{
    auto widget = makeWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(record(*widget), "numParam:0,\n" + C_noDefinitionEnd);
    EXPECT_EQ(controls.size(), 0);
    EXPECT_EQ(configuration(*widget), "");

    // Refused by the sizable part: nothing written, nothing entered.
    bind(*widget, dormek(1, 1, 1));
    // The widget now has a parameter that could be entered, so the empty map afterwards shows that
    // the refusal comes before any entry is made.
    widget->definition = nullptr;
    EXPECT_EQ(record(*widget), "(refused)");
    EXPECT_EQ(controls.size(), 0);
}

TEST_F(WebControlRecord, ProtocolTargetsOfDalmiranteAndLuaDriverWidgets)
{
    auto dalmirante = makeWidget();
    ASSERT_NE(dalmirante, nullptr);
    dalmirante->controlKind = DORMEK_CONTROL_DALMIRANTE;
    // The null in the middle stands for a plain module identity, placed between two that have a
    // protocol target.
    for (const char* target : std::initializer_list<const char*> { "/awdsp/Gain_1/gain/0", nullptr, "/awdsp/Mute_2/mute/1" })
    {
        if (target == nullptr)
        {
            bind(*dalmirante, dormek(9, 1, 1));
            continue;
        }
        auto id = std::make_unique<XDSPDalmiranteParameterID>();
        juce::String text(target);
        id->XdecodeParameterFromControlString(text);
        // Fifteen hex digits, to show that twelve is a minimum width and not a limit: this value
        // is written whole, while 9 is padded.
        id->XsetDevicePhysicalID(0xABCDEF123456789ull);
        id->XupdateDalmiranteControlString();
        bind(*dalmirante, std::move(id));
    }
    const juce::String written = record(*dalmirante);
    // Three devices but two targets: the module identity adds no target, so the two arrays do not
    // match index by index here.
    EXPECT_TRUE(written.startsWith("numParam:3,\ndevice:[0xABCDEF123456789, 0x000000000009, 0xABCDEF123456789],\n"
                                   "dalmiranteControl:true,\n"
                                   "protocolTarget:[\"/awdsp/Gain_1/gain/0\", \"/awdsp/Mute_2/mute/1\"],\n"
                                   "nonControl:false,\n"))
        << written;

    // A Lua driver's targets are the key texts; one without a text key repeats the one before.
    auto lua = makeWidget();
    ASSERT_NE(lua, nullptr);
    lua->controlKind = DORMEK_CONTROL_LUA_DRIVER;
    auto keyed = std::make_unique<XDSPGenericParameterID>();
    keyed->XaddKeyAttr("zone \"1\".volume");
    bind(*lua, std::move(keyed));
    bind(*lua, std::make_unique<XDSPGenericParameterID>());
    EXPECT_TRUE(record(*lua).contains("dalmiranteControl:true,\n"
                                      "protocolTarget:[\"zone \\\"1\\\".volume\", \"zone \\\"1\\\".volume\"],\n"));
    // The same identity on a generic widget is written by its module address.
    lua->controlKind = DORMEK_CONTROL_GENERIC;
    // The parameters were not bound again, so the widget's kind, not the class of the identity,
    // chooses the form.
    EXPECT_TRUE(record(*lua).contains("dalmiranteControl:false,\nmodName:["));
}

TEST_F(WebControlRecord, ValueTextsFollowTheDynamicNamesAndTheStepTheLargerOne)
{
    auto widget = makeWidget();
    ASSERT_NE(widget, nullptr);
    bind(*widget, dormek(1, 1, 1));
    XDSPParameterDefinition definition;
    setRange(definition, 0, 10, 5, 0, 0);
    definition.mapString = true;
    widget->cachedParameterDefinition = &definition;
    widget->hasDynName = true;
    for (int i = 0; i <= 256; ++i)
        widget->dynDisplayNames.add("n" + juce::String(i));
    // The widget's own range of 2 to 5 holds four values, so four names are written. They are
    // taken from the start of the list, n0 to n3, not from index 2, and the rest of the 257 names
    // is left out.
    widget->minValue = 2;
    widget->maxValue = 5;
    EXPECT_TRUE(record(*widget).contains("mapStr:true, str:[\"n0\", \"n1\", \"n2\", \"n3\"],\n"));

    struct Step { int control; int shown; };
    // The definition's step is 5. A widget step of 10 wins and one of 2 loses, but 2147483647 does
    // not count as a larger step, so 5 is shown.
    for (const Step s : { Step { 2147483647, 5 }, Step { 10, 10 }, Step { 2, 5 } })
    {
        widget->stepValue = s.control;
        EXPECT_TRUE(record(*widget).contains(", uistep:" + juce::String(s.shown) + ", ")) << s.control;
    }
}

TEST_F(WebControlRecord, OneEntryPerParameterListsEveryPageThatCarriesIt)
{
    auto first = makeWidget(), second = makeWidget(), twice = makeWidget();
    ASSERT_TRUE(first != nullptr && second != nullptr && twice != nullptr);
    bind(*first, dormek(5, 7, 4));
    bind(*second, dormek(5, 7, 4));
    bind(*twice, dormek(5, 7, 4));
    bind(*twice, dormek(5, 7, 4));
    bind(*twice, dormek(5, 8, 1));
    // The returned texts are not needed; the calls are made to fill the map.
    record(*first, 0);
    record(*second, 3);
    record(*twice, 3);
    const int key = XControlBaseComponent::XwebControlKey(*first->parameterList[0]);
    ASSERT_TRUE(controls.contains(key));
    // Page 3 was entered by two widgets, and twice by one of them, yet it counts once beside page
    // 0.
    EXPECT_EQ(controls[key]->size(), 2);

    EXPECT_EQ(configuration(*first), "<DSP DEV=\"0x000000000005\" NAME=\"GAIN___0\" MT=\"3\" MOD=\"7\" CH=\"1\" AUX=\"2\""
                                     " PARAM=\"4\" PAGE=\"0, 3\" ></DSP>\n");
    // The first widget has already written and removed the shared entry, so the second finds
    // nothing under the same key.
    EXPECT_EQ(configuration(*second), "");
    // Bound twice: both in the record, one entry; its second parameter has one of its own.
    EXPECT_TRUE(record(*twice, 3).contains("modNum:[7, 7, 8],\n"));
    const juce::String entries = configuration(*twice);
    EXPECT_EQ(entries, "<DSP DEV=\"0x000000000005\" NAME=\"GAIN___0\" MT=\"3\" MOD=\"7\" CH=\"1\" AUX=\"2\""
                       " PARAM=\"4\" PAGE=\"3\" ></DSP>\n"
                       "<DSP DEV=\"0x000000000005\" NAME=\"GAIN___0\" MT=\"3\" MOD=\"8\" CH=\"1\" AUX=\"2\""
                       " PARAM=\"1\" PAGE=\"3\" ></DSP>\n");
    EXPECT_EQ(controls.size(), 0);
}
