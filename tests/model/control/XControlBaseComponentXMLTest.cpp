// The widget's COMPONENT element written to real files and read back through the system's XML
// reader: attribute order and write conditions, the device form, the to-all-devices lists, the
// parameter and graph children and the older forms.
#include <gtest/gtest.h>

#include "ids/XControlGraphID.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestXML.h"

using namespace control_test;

namespace
{
// The caller owns the result and must hand it to a list or a smart pointer. No device is set here.
XDSPDormekParameterID* xdormek(const char* module, int parameter)
{
    auto* id = new XDSPDormekParameterID();
    id->XsetModuleDefinitionName(juce::String(module));
    id->XsetModulePermID(7);
    id->XsetDSPParamID((unsigned char) parameter);
    return id;
}

// Fixture for round trips: written() gives the element text from a real file, and read() builds a
// new widget from such a text, so a test can compare both the fields and a second writing.
class WidgetXML : public ::testing::Test
{
protected:
    /** The element as the widget writes it to a real file. */
    juce::String written(XControlBaseComponent& widget, bool deviceForm = false)
    {
        const juce::File file = folder.file("widget.xml");
        // The same file name serves every call, and an output stream would append to what is
        // already there.
        file.deleteFile();
        bool result = false;
        {
            // The stream must be closed before the file is loaded, so the result is carried out of
            // this scope and checked afterwards.
            juce::FileOutputStream stream(file);
            result = widget.XupdateXML(&stream, false, deviceForm, false);
        }
        EXPECT_TRUE(result);
        return file.loadFileAsString();
    }

    /** A new widget read from the text through the system's reader; loaded tells the result. */
    std::unique_ptr<XControlBaseComponent> read(const juce::String& text, bool* loaded = nullptr)
    {
        auto element = XtestParseXML(text);
        EXPECT_NE(element, nullptr) << text;
        auto widget = makeWidget();
        // For a text that does not parse, loading is skipped and loaded becomes false. The caller
        // still gets a fresh widget instead of null, so its checks can go on.
        const bool result = element != nullptr && widget->XloadXML(element.get());
        if (loaded != nullptr)
            *loaded = result;
        return widget;
    }

    /** The text from the first attribute of name up to the end of the start tag. */
    static juce::String from(const juce::String& text, const char* name)
    {
        // The leading space and the equals sign keep MAX from matching inside D_MAX. The cut at
        // the first closing bracket relies on values without a raw one, and an absent attribute
        // gives an empty text.
        const juce::String start = text.fromFirstOccurrenceOf(juce::String(" ") + name + "=", true, false);
        return start.upToFirstOccurrenceOf(">", true, false);
    }

    XTestAppFolder folder;
};
} // namespace

TEST_F(WidgetXML, WorkedExampleWritesInTableOrderAndReadsBack)
{
    auto widget = makeWidget();
    widget->maxValue = 100;
    widget->showUnit = false;
    widget->description = "Main volume";
    // Added straight to the list, so the key set and the proxy list of this widget are not filled.
    // Loading fills both, as the checks on the widget read back show.
    widget->parameterList.add(xdormek("GAIN___0", 2));

    const juce::String design = written(*widget);
    EXPECT_TRUE(design.startsWith("\n<COMPONENT DEF_ID=\"112015\"")) << design;
    EXPECT_TRUE(design.endsWith("\n</COMPONENT>")) << design;
    // The slice runs to the end of the start tag, so it proves both the order and that nothing
    // else follows: the minimum, step and target still have their unset values and are left out.
    EXPECT_EQ(from(design, "SHOW_UNIT"), " SHOW_UNIT=\"FALSE\" MAX=\"100\" CTRL_DESC=\"Main volume\">");
    // Index 1 means that exactly one character stands between the start tag and the first child.
    EXPECT_EQ(design.fromFirstOccurrenceOf(">", false, false).upToFirstOccurrenceOf("\n</COMPONENT>", false, false)
                  .indexOf("<DSP_CONTROL"),
              1);

    // The device form adds the resolved range of the cached definition directly after CTRL_DESC.
    XParameterDefinition definition;
    // The limits differ on purpose: MAX keeps the widget's own 100 while D_MAX gives 80, so both
    // must stand side by side.
    setRange(definition, 0, 80, 1, 10, 1, "dB");
    widget->cachedParameterDefinition = &definition;
    EXPECT_EQ(from(written(*widget, true), "SHOW_UNIT"), " SHOW_UNIT=\"FALSE\" MAX=\"100\" CTRL_DESC=\"Main volume\""
                                                         " D_MAX=\"80\" D_MIN=\"0\" D_STEP=\"1\" UNIT=\"dB\" PRECISION=\"10\">");
    // Kind 2 never carries the device form.
    widget->controlKind = DORMEK_CONTROL_3RD_PARTY;
    EXPECT_FALSE(written(*widget, true).contains("D_MAX"));
    widget->cachedParameterDefinition = nullptr;

    bool loaded = false;
    // This text was written before the definition was cached, so it holds no device attributes.
    auto back = read(design, &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(back->controlKind, DORMEK_CONTROL_DSP);
    EXPECT_FALSE(back->showUnit);
    EXPECT_EQ(back->maxValue, 100);
    // An attribute missing from the text must leave the field at its unset value, or the second
    // writing below would gain attributes.
    EXPECT_EQ(back->minValue, XControlBaseComponent::C_unsetMin);
    EXPECT_EQ(back->stepValue, XControlBaseComponent::C_unsetStep);
    EXPECT_EQ(back->targetValue, XControlBaseComponent::C_unsetTarget);
    EXPECT_EQ(back->description, "Main volume");
    ASSERT_EQ(back->parameterList.size(), 1);
    EXPECT_EQ(back->parameterList[0]->XgetModuleDefinitionName(), "GAIN___0");
    EXPECT_EQ(back->parameterKeySet.size(), 1);
    EXPECT_EQ(back->proxyList.size(), 1);
    // Written again, the element is the same byte for byte.
    EXPECT_EQ(written(*back), design);
}

TEST_F(WidgetXML, MappedDeviceFormWritesValueTextsAndNeverLoopsOnABadStep)
{
    auto widget = makeWidget();
    XParameterDefinition definition;
    setRange(definition, 0, 3, 1, 1, 0);
    definition.mapString = true;
    // The last text holds the characters that must be escaped inside an attribute value.
    const char* texts[] = { "Off", "Low", "Mid", "A&<\"" };
    for (int v = 0; v < 4; ++v)
        definition.valueMap.set(v, new juce::String(texts[v]));
    widget->cachedParameterDefinition = &definition;

    // The value texts end the start tag, numbered 0 to 3 like the values they belong to.
    EXPECT_EQ(from(written(*widget, true), "MAP_STR"),
              " MAP_STR=\"TRUE\" STR_0=\"Off\" STR_1=\"Low\" STR_2=\"Mid\" STR_3=\"A&amp;&lt;&quot;\">");

    // The larger of the two steps counts, unless the widget's is unset, and it must be above 0 to
    // ever reach the maximum. So 0 with unset and -2 with -5 write no texts, while 0 with 2 steps
    // by 2 and does.
    struct Case { int definitionStep; int widgetStep; bool textsWritten; };
    const Case cases[] = { { 0, XControlBaseComponent::C_unsetStep, false }, { -2, -5, false }, { 0, 2, true } };
    for (const Case& c : cases)
    {
        // The widget points to this definition, so the change takes effect at the next writing
        // without setting the pointer again.
        definition.step = c.definitionStep;
        widget->stepValue = c.widgetStep;
        // A new capture in each round starts the count at zero, so a refused case must log exactly
        // one message of its own.
        XTestLogCapture log;
        const juce::String text = written(*widget, true);
        EXPECT_EQ(text.contains("STR_0"), c.textsWritten) << c.definitionStep << " " << c.widgetStep;
        EXPECT_EQ(log.count("Value texts not written"), c.textsWritten ? 0 : 1);
    }
    widget->cachedParameterDefinition = nullptr;
}

TEST_F(WidgetXML, KindFlagsAndDefaultsReadAsWritten)
{
    struct Case { const char* attributes; int kind; bool showUnit; };
    // Flags count in upper case only: a lower-case true leaves the kind at DSP, and a lower-case
    // false leaves the unit shown. When GENERIC and LUA_DRIVER are both set, GENERIC wins.
    const Case cases[] = {
        { "", DORMEK_CONTROL_DSP, true },
        { " THIRD_PARTY=\"true\" SHOW_UNIT=\"false\"", DORMEK_CONTROL_DSP, true },
        { " THIRD_PARTY=\"TRUE\"", DORMEK_CONTROL_3RD_PARTY, true },
        { " GENERIC=\"TRUE\" LUA_DRIVER=\"TRUE\" SHOW_UNIT=\"FALSE\"", DORMEK_CONTROL_GENERIC, false },
        { " LUA_DRIVER=\"TRUE\"", DORMEK_CONTROL_LUA_DRIVER, true },
        { " DALMIRANTE=\"TRUE\"", DORMEK_CONTROL_DALMIRANTE, true },
    };
    for (const Case& c : cases)
    {
        bool loaded = false;
        auto widget = read(juce::String("<COMPONENT DEF_ID=\"112015\"") + c.attributes + "/>", &loaded);
        EXPECT_TRUE(loaded) << c.attributes;
        EXPECT_EQ(widget->controlKind, c.kind) << c.attributes;
        EXPECT_EQ(widget->showUnit, c.showUnit) << c.attributes;
        EXPECT_TRUE(widget->parameterList.isEmpty());
    }

    // The unset values write nothing; one below the unset minimum is written.
    auto widget = makeWidget();
    for (const char* name : { " MAX=", " MIN=", " STEP=", " VALUE=", " NET_DELAY=" })
        EXPECT_FALSE(written(*widget).contains(name)) << name;
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest int cannot be
    // given as one literal.
    widget->minValue = -2147483647 - 1;
    // Zero is a real target and must be written, unlike the unset value.
    widget->targetValue = 0;
    widget->networkDelay = 40;
    widget->useAux = widget->alwaysOnline = widget->nonControllable = widget->onlineDisabled = true;
    widget->description = "say \"&<\"";
    const juce::String text = written(*widget);
    // STEP would stand between MIN and VALUE; it is unset and therefore absent.
    EXPECT_EQ(from(text, "MIN"), " MIN=\"-2147483648\" VALUE=\"0\" CTRL_DESC=\"say &quot;&amp;&lt;&quot;\""
                                 " NON_CONTROLLABLE=\"TRUE\" ONLINE_DISABLE=\"TRUE\" USE_AUX=\"TRUE\""
                                 " ALWAYS_ONLINE=\"TRUE\" NET_DELAY=\"40\">");
    auto back = read(text);
    EXPECT_EQ(back->minValue, -2147483647 - 1);
    EXPECT_EQ(back->description, "say \"&<\"");
    EXPECT_EQ(written(*back), text);
}

TEST_F(WidgetXML, DeviceListsArePairedEntryByEntry)
{
    struct Case { const char* attributes; std::vector<std::pair<juce::int64, int>> pairs; };
    // The shorter list sets the number of pairs, so 13 is dropped, and without TO_ALL_DEVICES both
    // lists are ignored. A double space makes an empty entry that reads as device 0 and keeps its
    // place, so 12 still pairs with 3. A number beyond 64 signed bits stops at the largest one,
    // and a type that is no number reads as 0.
    const Case cases[] = {
        { " TO_ALL_DEVICES=\"TRUE\" ALL_DEVICE_ID=\"11 12 13\" ALL_DSP_TYPE=\"1 2\"", { { 11, 1 }, { 12, 2 } } },
        { " ALL_DEVICE_ID=\"11 12\" ALL_DSP_TYPE=\"1 2\"", {} },
        { " TO_ALL_DEVICES=\"TRUE\" ALL_DEVICE_ID=\"11  12\" ALL_DSP_TYPE=\"1 2 3\"", { { 11, 1 }, { 0, 2 }, { 12, 3 } } },
        { " TO_ALL_DEVICES=\"TRUE\" ALL_DEVICE_ID=\"\" ALL_DSP_TYPE=\"\"", {} },
        { " TO_ALL_DEVICES=\"TRUE\" ALL_DEVICE_ID=\"18446744073709551615\" ALL_DSP_TYPE=\"x\"", { { INT64_MAX, 0 } } },
    };
    for (const Case& c : cases)
    {
        auto widget = read(juce::String("<COMPONENT DEF_ID=\"112015\"") + c.attributes + "/>");
        // Both lists must come out equally long, since the loop below takes a device and its type
        // by the same index.
        ASSERT_EQ(widget->allDeviceIDs.size(), (int) c.pairs.size()) << c.attributes;
        ASSERT_EQ(widget->allDSPTypes.size(), (int) c.pairs.size()) << c.attributes;
        for (int i = 0; i < (int) c.pairs.size(); ++i)
        {
            EXPECT_EQ(widget->allDeviceIDs[i], c.pairs[(size_t) i].first) << c.attributes;
            EXPECT_EQ(widget->allDSPTypes[i], c.pairs[(size_t) i].second) << c.attributes;
        }
    }
}

TEST_F(WidgetXML, ToAllDevicesWritesOneTemplateAndReloadsOneIdentityPerDevice)
{
    auto widget = makeWidget();
    widget->toAllDevices = true;
    widget->allDeviceIDs.addArray({ 0x101LL, 0x102LL, 0x103LL, 0x104LL });
    widget->allDSPTypes.addArray({ 1, 1, 1, 1 });
    // The smart pointer keeps the template, which serves as a pattern for the expansion and is
    // deleted at the end of the test.
    std::unique_ptr<XDSPDormekParameterID> templateID(xdormek("GAIN___0", 3));
    templateID->dspType = (DormekDSPType) 1;
    widget->xexpandToAllDeviceDSPParameterList(templateID.get());
    ASSERT_EQ(widget->parameterList.size(), 4);
    widget->allDSPTypes.add(2); // a surplus type is not written

    const juce::String text = written(*widget);
    // The device numbers are set in hex above but written in decimal: 0x101 is 257.
    EXPECT_EQ(from(text, "TO_ALL_DEVICES"),
              " TO_ALL_DEVICES=\"TRUE\" ALL_DEVICE_ID=\"257 258 259 260\" ALL_DSP_TYPE=\"1 1 1 1\">");
    // First and last position agree when there is a single child. They would also agree with none,
    // which the four identities after the reload rule out.
    EXPECT_EQ(text.indexOf("<DSP_CONTROL"), text.lastIndexOf("<DSP_CONTROL"));

    auto back = read(text);
    ASSERT_EQ(back->parameterList.size(), 4);
    // The one template is expanded again on loading, in the order of the device list: index 0 gets
    // 0x101 and index 3 gets 0x104.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((juce::int64) back->parameterList[i]->XgetDevicePhysicalID(), 0x101LL + i);
}

TEST_F(WidgetXML, ParameterChildrenBindGroupedByElementName)
{
    // The children stand in a different order from the one expected in the list, and two names are
    // in mixed case: they must be recognised all the same and sorted by kind as DSP, third party,
    // generic, Dalmirante.
    const juce::String text = "<COMPONENT DEF_ID=\"112015\" CTRL_DESC=\"Zone\">"
                              "<generic_control IP=\"10.0.0.9\"/>"
                              "<DSP_CONTROL MOD_DEF_NAME=\"GAIN___0\" MOD_ID=\"7\"/>"
                              "<Third_Party_Control IP=\"10.0.0.8\"/>"
                              "<DALMIRANTE_CONTROL/>"
                              "</COMPONENT>";
    bool loaded = false;
    auto widget = read(text, &loaded);
    EXPECT_TRUE(loaded);
    ASSERT_EQ(widget->parameterList.size(), 4);
    EXPECT_NE(dynamic_cast<XDSPDormekParameterID*>(widget->parameterList[0]), nullptr);
    EXPECT_NE(dynamic_cast<XDSP3rdPartyParameterID*>(widget->parameterList[1]), nullptr);
    auto* generic = dynamic_cast<XDSPGenericParameterID*>(widget->parameterList[2]);
    ASSERT_NE(generic, nullptr);
    // The description comes from the enclosing element; the child itself has none.
    EXPECT_EQ(generic->paramDescName, "Zone");
    EXPECT_NE(dynamic_cast<XDSPDalmiranteParameterID*>(widget->parameterList[3]), nullptr);

    // The definition cache comes from the first identity read, not the last.
    auto thirdParty = read("<COMPONENT DEF_ID=\"112015\" THIRD_PARTY=\"TRUE\">"
                           "<THIRD_PARTY_CONTROL IP=\"10.0.0.1\"/><THIRD_PARTY_CONTROL IP=\"10.0.0.2\"/></COMPONENT>");
    ASSERT_EQ(thirdParty->parameterList.size(), 2);
    // The pointers are compared, so the cache must refer to the very object in the list and not to
    // an equal one.
    EXPECT_EQ(thirdParty->cachedThirdPartyParameter, thirdParty->parameterList[0]);
}

TEST_F(WidgetXML, GraphIdentitiesKeepTheFirstOfEachType)
{
    XTestLogCapture log;
    bool loaded = false;
    auto widget = read("<COMPONENT DEF_ID=\"112015\">"
                       "<GRAPH_CONTROL GRAPH_TYPE=\"3\" GRAPH_MODULE_DEF_NAME=\"FIRST__0\"/>"
                       "<GRAPH_CONTROL GRAPH_TYPE=\"3\" GRAPH_MODULE_DEF_NAME=\"SECOND_0\"/>"
                       "</COMPONENT>",
                       &loaded);
    // A duplicate child is dropped with a log message, but the load as a whole still succeeds.
    EXPECT_TRUE(loaded);
    ASSERT_NE(widget->graphIDs[3], nullptr);
    EXPECT_EQ(widget->graphIDs[3]->moduleDefinitionName, "FIRST__0");
    EXPECT_EQ(log.count("Duplicate graph type definition ID:3"), 1);

    // The older loudspeaker form fills the slots 0, 5 and 6 from the element's own attributes;
    // loading it again onto the same widget fails.
    auto element = XtestParseXML(juce::String("<COMPONENT DEF_ID=\"112015\" GRAPH_TYPE=\"100\" "
                                              "MOD_DEF_NAME=\"SPEAKER0\" DEVICE_PERM_ID=\"9\"/>"));
    ASSERT_NE(element, nullptr);
    auto speaker = makeWidget();
    EXPECT_TRUE(speaker->XloadXML(element.get()));
    for (int slot : { 0, 5, 6 })
    {
        ASSERT_NE(speaker->graphIDs[slot], nullptr) << slot;
        // Each identity takes the number of its slot as its type; the 100 from the file is not
        // kept.
        EXPECT_EQ((int) speaker->graphIDs[slot]->graphType, slot);
        EXPECT_EQ(speaker->graphIDs[slot]->moduleDefinitionName, "SPEAKER0");
        EXPECT_EQ(speaker->graphIDs[slot]->modulePermID, 9);
    }
    // The three slots are already filled by the first load. Unlike a repeated child, this
    // duplicate makes the load fail.
    EXPECT_FALSE(speaker->XloadXML(element.get()));
    EXPECT_EQ(log.count("Error loading BrvConsole LoudSpeaker Graph ID: Duplicate ID"), 1);
    // Written, the graphs come back as three GRAPH_CONTROL children.
    auto back = read(written(*speaker));
    EXPECT_NE(back->graphIDs[0], nullptr);
    EXPECT_NE(back->graphIDs[5], nullptr);
    EXPECT_NE(back->graphIDs[6], nullptr);
}
