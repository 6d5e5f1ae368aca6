// The control widgets' web forms: each kind read from its element onto a web panel, the page
// written through the page writer into a temporary application folder, its script entry and HTML
// block read back and compared with the rows the device's scripts read (tables of cases per type).
#include <gtest/gtest.h>

#include "tests/model/container/XWebPageTestSupport.h"
#include "model/device/XWebSiteCompiler.h"

using namespace web_test;

namespace
{
/** Definition IDs of the widget kinds. */
constexpr int C_dial = 112000, C_button = 112005, C_meter = 112003, C_led = 112006, C_preset = 112012,
              C_textBox = 116004;
// A child element that binds a widget to a parameter. The preset button cases pass it as content,
// because their page is refused without one.
const juce::String C_dspControl = "<DSP_CONTROL MOD_DEF_NAME=\"GAIN___0\" MOD_ID=\"7\" PARAM_ID=\"2\"/>";

/** What one widget wrote: its entry's head (up to the common members), the part after the common
    members, and its HTML block. */
struct Written
{
    juce::String head, tail, block;
    // Stays false, with the three texts empty, when the panel cannot be read, so a broken element
    // fails the comparisons instead of crashing the test.
    bool written = false;
};

class WebWidgetForms : public WebFolderTest
{
protected:
    /** The widget alone on a page (component ID 7 unless the attributes give one). */
    Written write(int definition, const juce::String& attributes, const juce::String& content = {})
    {
        Written w;
        // Adds the default ID only when the attributes hold no COMP_ID, so a case that picks its
        // own ID does not end up with the attribute twice.
        const juce::String id = attributes.contains("COMP_ID") ? juce::String() : juce::String(" COMP_ID=\"7\"");
        auto panel = readPanel(panelText("Widgets", component(definition, id + attributes, content)));
        if (panel == nullptr)
            return w;
        // Every write starts again at object index 0, which is why head() can always expect
        // G_objectList[0].
        int index = 0;
        w.written = panel->XgenerateContainerWebFiles(controls, index, 0);
        const juce::String entry = entries(0);
        // Cuts at the first "x:", where the common members begin. Members that a widget writes
        // before them, such as the option labels, therefore land in the head. The search is
        // case-sensitive, so the "X_" of the name does not end it.
        w.head = entry.upToFirstOccurrenceOf("x:", false, false);
        // The common record's last member names the precision.
        w.tail = entry.fromFirstOccurrenceOf(", precision:", false, false).trimCharactersAtStart("0123456789");
        // Strips the page's frame: everything up to the first bare "<div>" line and from the last
        // closing div before the body's end. A widget without an HTML block leaves an empty
        // string.
        w.block = read("Widgets.html").fromFirstOccurrenceOf("<div>\n", false, false)
                      .upToLastOccurrenceOf("</div>\n</body>\n", false, false);
        return w;
    }

    // Builds the opening of an entry as it stands when no extra members follow the name. An empty
    // kind is what an unknown type writes.
    static juce::String head(const juce::String& kind, const juce::String& id = "7")
    {
        return "G_objectList[0] =\n{\nobjType:\"" + kind + "\", objName:\"X_" + id + "\", \n";
    }

    /** Rows with "{id}" made the widget's name. */
    static juce::String rows(std::initializer_list<const char*> lines, const juce::String& id = "X_7")
    {
        juce::String text;
        for (const char* line : lines)
            text << juce::String(line).replace("{id}", id);
        return text;
    }

    /** The page sets the writes left in the map, deleted as the site compiler deletes them. */
    ~WebWidgetForms() override { XWebSiteCompiler::XcleanupControlMap(controls); }

    // Shared by all write() calls of one test, so it may hold sets from several pages until the
    // fixture is destroyed.
    XWebControlMap controls;
};

// The shared end of most blocks: the off mask, then the div that closes the widget's object. The
// preset button has no such mask and spells out its own closing div.
const char* const C_off = "   <div class=\"XControlOff\" id=\"{id}_Off\"></div>\n   </div>\n";
} // namespace

// Runs one dial per type and compares the kind, the members after the common ones and the HTML
// block, then checks two types that share a block and the upper end of the component IDs.
TEST_F(WebWidgetForms, DialTypesChooseKindBlockAndMembers)
{
    struct Case { int type; const char* kind; juce::String block; const char* attributes; const char* tail; };
    // Still holds "{id}", so it has to pass through rows() before it can be compared. It is a
    // juce::String while rows() takes raw pointers, hence the toRawUTF8() calls below.
    const juce::String dialValue = "   <div class=\"XDialValueHolder\" id=\"{id}_ValueHolder\">\n"
                                   "   <input class=\"XDialValue\" id=\"{id}_Value\" type=\"text\" ></div>\n";
    const Case cases[] = {
        { 0, "", {}, "", "\n};\n" },
        { 13, "", {}, "", "\n};\n" },
        { -1, "", {}, "", "\n};\n" },
        { 1, "Dial",
          rows({ "   <!-- Round Dial -->\n   <div class=\"XDialObject\" id=\"{id}_Obj\" >\n",
                 "   <div class=\"XDialRotateThumb\" id=\"{id}_RotateThumb\" ></div>\n",
                 "   <div class=\"XDialUp\" id=\"{id}_Up\" ></div>\n   <div class=\"XDialDown\" id=\"{id}_Down\" ></div>\n" })
              + rows({ dialValue.toRawUTF8(), C_off }),
          "", "\n};\n" },
        { 2, "VerticalSlider",
          rows({ "   <!-- Vertical Slider -->\n   <div class=\"XVerticalSliderObject\" id=\"{id}_Obj\" >\n",
                 "   <div class=\"XVerticalSliderSlit\" id=\"{id}_Slit\"></div>\n",
                 "   <div class=\"XVerticalSliderThumb\" id=\"{id}_Thumb\"></div>\n",
                 "   <div class=\"XVerticalSliderValueHolder\" id=\"{id}_ValueHolder\">\n",
                 "   <input class=\"XVerticalSliderValue\" id=\"{id}_Value\" type=\"text\" readonly></div>\n", C_off }),
          " NON_CONTROLLABLE=\"TRUE\"", "\n};\n" },
        { 6, "UpDownScaleDial",
          rows({ "   <!-- Up Down Scale Dial -->\n   <div class=\"XDialObject\" id=\"{id}_Obj\" >\n",
                 "   <div class=\"XDialUp\" id=\"{id}_Up\" ></div>\n   <div class=\"XDialDown\" id=\"{id}_Down\" ></div>\n",
                 "   <div class=\"XDial1X\" id=\"{id}_1X\" ></div>\n   <div class=\"XDial5X\" id=\"{id}_5X\" ></div>\n",
                 "   <div class=\"XDial10X\" id=\"{id}_10X\" ></div>\n" })
              + rows({ dialValue.toRawUTF8(), C_off }),
          "", "\n};\n" },
        { 10, "HorizontalSimpleSlider",
          rows({ "   <!-- Horizontal Simple Slider -->\n   <div class=\"XHorizontalSliderObject\" id=\"{id}_Obj\" >\n",
                 "   <div class=\"XHorizontalSliderSlit\" id=\"{id}_Slit\"></div>\n",
                 "   <div class=\"XHorizontalSimpleSliderThumb\" id=\"{id}_Thumb\"></div>\n",
                 "   <div class=\"XHorizontalSliderValueHolder\" id=\"{id}_ValueHolder\">\n",
                 "   <input class=\"XHorizontalSliderValue\" id=\"{id}_Value\" type=\"text\" ></div>\n", C_off }),
          "", ",\nobjKnobColor:\"\", objRailColor:\"\"\n};\n" },
        { 11, "SimpleDial",
          rows({ "   <!-- Simple Round Dial -->\n   <div class=\"XDialObject\" id=\"{id}_Obj\" >\n",
                 "   <div class=\"XDialSimpleRotateThumb\" id=\"{id}_RotateThumb\" >\n"
                 "        <div class=\"XDialSimpleRotateMark\" id=\"{id}_RotateMark\" ></div>\n</div>\n",
                 "   <div class=\"XDialUp\" id=\"{id}_Up\" ></div>\n   <div class=\"XDialDown\" id=\"{id}_Down\" ></div>\n" })
              + rows({ dialValue.toRawUTF8(), C_off }),
          " KNOB_COLOR=\"red\" RAIL_COLOR=\"a&quot;b\\\"", ",\nobjKnobColor:\"red\", objRailColor:\"a\\\"b\\\\\"\n};\n" },
        { 12, "OptionDial",
          rows({ "   <!-- Radio Button Dial TEMP use Option menu -->\n   <div class=\"XOptionObject\" id=\"{id}_Obj\" >\n",
                 "   <select class=\"XOptionSelect\" id=\"{id}_Select\" disabled></select>\n", C_off }),
          " LUA_DRIVER=\"TRUE\" OPTION_LABEL=\"Low High\" NON_CONTROLLABLE=\"TRUE\"", "\n};\n" },
    };
    for (const Case& c : cases)
    {
        const Written w = write(C_dial, " DIAL_TYPE=\"" + juce::String(c.type) + "\"" + c.attributes);
        // Holds for the unknown types too: an empty kind is not a failure to write.
        EXPECT_TRUE(w.written) << c.type;
        EXPECT_EQ(w.head, head(c.kind)) << c.type;
        EXPECT_EQ(w.tail, c.tail) << c.type;
        EXPECT_EQ(w.block, c.block) << c.type;
    }
    // The compact dial has the text dial's block, comment included.
    const Written compact = write(C_dial, " DIAL_TYPE=\"8\""), text = write(C_dial, " DIAL_TYPE=\"4\"");
    EXPECT_EQ(compact.head, head("CompactDial"));
    EXPECT_TRUE(compact.block.startsWith("   <!-- Text Dial -->\n   <div class=\"XDialObject\""));
    // Types 8 and 4 must give identical HTML, so the two differ by the kind in the script entry,
    // not by their markup.
    EXPECT_EQ(compact.block, text.block);
    // The largest component ID, unsigned.
    const Written last = write(C_dial, " COMP_ID=\"65535\" DIAL_TYPE=\"7\"");
    // 65535 must appear as it is, not as -1, both in the entry's name and in the element IDs of
    // the block.
    EXPECT_EQ(last.head, head("OptionDial", "65535"));
    EXPECT_TRUE(last.block.contains("id=\"X_65535_Obj\"")) << last.block;
}

// Reads the members a type 7 dial writes between its name and the common members, one label text
// per case.
TEST_F(WebWidgetForms, OptionLabelsOfALuaDriverOptionDial)
{
    struct Case { const char* label; const char* members; };
    // Only the exact lower-case word "dynamic" switches to dynamic options; "Dynamic" is an
    // ordinary label. Space, tab and newline each split on their own, without merging: two spaces
    // give an empty label in the middle, a trailing space gives one at the end, and a lone space
    // gives two. A comma does not split. Quotes and backslashes are escaped, and an empty text
    // writes no member at all.
    const Case cases[] = {
        { "dynamic", "dynamicOptions:true,\n" },
        { "Dynamic", "mapStr:true, str:[\"Dynamic\"],\n" },
        { "Low Mid High", "mapStr:true, str:[\"Low\", \"Mid\", \"High\"],\n" },
        { "Low  High", "mapStr:true, str:[\"Low\", \"\", \"High\"],\n" },
        { "Low High ", "mapStr:true, str:[\"Low\", \"High\", \"\"],\n" },
        { "Low&#9;Mid&#10;High", "mapStr:true, str:[\"Low\", \"Mid\", \"High\"],\n" },
        { " ", "mapStr:true, str:[\"\", \"\"],\n" },
        { "Low,High", "mapStr:true, str:[\"Low,High\"],\n" },
        { "a&quot;b c\\d", "mapStr:true, str:[\"a\\\"b\", \"c\\\\d\"],\n" },
        { "", "" },
    };
    for (const Case& c : cases)
    {
        const Written w = write(C_dial, juce::String(" DIAL_TYPE=\"7\" LUA_DRIVER=\"TRUE\" OPTION_LABEL=\"") + c.label + "\"");
        // The members follow the name line directly, so the expected head is simply the common
        // opening plus the case's text.
        EXPECT_EQ(w.head, head("OptionDial") + c.members) << c.label;
    }
    // Other control kinds write no option members.
    EXPECT_EQ(write(C_dial, " DIAL_TYPE=\"7\" GENERIC=\"TRUE\" OPTION_LABEL=\"Low High\"").head, head("OptionDial"));
}

// Gives every type the same full set of attributes, so whatever is missing from an entry was left
// out because of the type and not for want of a value.
TEST_F(WebWidgetForms, ButtonTypesChooseKindGroupAndPictures)
{
    struct Case { int type; const char* kind; const char* tail; const char* comment; };
    // Types 3, 6 and 11 share the kind ToggleRoundButton but not their members: the action group
    // writes actionValue, while the toggle and momentary groups write the on label, the off colour
    // and reverse. Image types put their pictures first, one for an action button and two for the
    // others. The newline in the button text becomes a space, and the quote in the second
    // picture's name is escaped.
    const Case cases[] = {
        { 0, "", "\n};\n", nullptr },
        { 14, "", "\n};\n", nullptr },
        { -1, "", "\n};\n", nullptr },
        { 1, "ActionButton", ",\nobjLabel:\"Off on\", actionValue:-3\n\n};\n", "Action" },
        { 2, "ToggleColorButton", ",\nobjLabel:\"Off on\", actionValue:-3\n\n};\n", "Action" },
        { 3, "ToggleRoundButton", ",\nobjLabel:\"Off on\", actionValue:-3\n\n};\n", "Action" },
        { 6, "ToggleRoundButton", ",\nobjLabel:\"Off on\", objOnLabel:\"On\", objOffColor:\"grey\", reverse:true\n\n};\n", "Toggle" },
        { 7, "ActionImageButton", ",\nimage:\"off.png\",\nobjLabel:\"Off on\", actionValue:-3\n\n};\n", "Action" },
        { 8, "ToggleImageButton",
          ",\nimage:\"off.png\", onImage:\"on\\\".png\",\nobjLabel:\"Off on\", objOnLabel:\"On\", objOffColor:\"grey\", reverse:true\n\n};\n",
          "Toggle" },
        { 11, "ToggleRoundButton", ",\nobjLabel:\"Off on\", objOnLabel:\"On\", objOffColor:\"grey\", reverse:true\n\n};\n", "Momentary" },
        { 12, "MomentaryImageButton",
          ",\nimage:\"off.png\", onImage:\"on\\\".png\",\nobjLabel:\"Off on\", objOnLabel:\"On\", objOffColor:\"grey\", reverse:true\n\n};\n",
          "Momentary" },
    };
    // The markup is the same for all known button types; only the comment line above it names the
    // group.
    const juce::String block = rows({ "   <div class=\"XButtonObject\" id=\"{id}_Obj\" >\n",
                                      "   <div class=\"XButtonOffMask\" id=\"{id}_OffMask\"></div>\n",
                                      "   <div class=\"XButtonName\" id=\"{id}_Name\"></div>\n",
                                      "   <div class=\"XButtonAction\" id=\"{id}_Action\"></div>\n", C_off });
    for (const Case& c : cases)
    {
        const Written w = write(C_button, " BUTTON_TYPE=\"" + juce::String(c.type)
                                              + "\" BUTTON_TEXT=\"Off&#10;on\" BUTTON_ON_TEXT=\"On\" VALUE=\"-3\""
                                                " BUTTON_IMG_NAME=\"off.png\" BUTTON_ON_IMG_NAME=\"on&quot;.png\""
                                                " BUTTON_OFF_COLOR=\"grey\" REVERSE=\"TRUE\"");
        EXPECT_EQ(w.head, head(c.kind)) << c.type;
        EXPECT_EQ(w.tail, c.tail) << c.type;
        // A null comment marks the types that have no group. They must write no HTML at all, not
        // even the comment line.
        EXPECT_EQ(w.block, c.comment == nullptr ? juce::String() : "   <!-- " + juce::String(c.comment) + " Button -->\n" + block)
            << c.type;
    }
}

// Checks the remaining kinds one by one, since they have few types and need no table.
TEST_F(WebWidgetForms, MetersLedsPresetButtonsAndTextBoxes)
{
    const juce::String vertical = rows({ "   <!-- Vertical Meter -->\n   <div class=\"XVerticalMeterObject\" id=\"{id}_Obj\" >\n",
                                         "   <div class=\"XVerticalMeterScale\" id=\"{id}_Scale\"></div>\n",
                                         "   <div class=\"XVerticalMeterMask\" id=\"{id}_Mask\"></div>\n",
                                         "   <div class=\"XVerticalMeterOffMask\" id=\"{id}_OffMask\"></div>\n",
                                         "   <div class=\"XVerticalMeterPeak\" id=\"{id}_Peak\"></div>\n",
                                         "   <div class=\"XVerticalMeterValueHolder\" id=\"{id}_ValueHolder\">\n",
                                         "   <input class=\"XVerticalMeterValue\" id=\"{id}_Value\" type=\"text\" readonly></div>\n",
                                         C_off });
    // The plain and the peak meter differ only in kind; their members and block have to match, so
    // both are compared with the same expected text.
    const Written plain = write(C_meter, " METER_TYPE=\"1\" LED_COLOR=\"lime\"");
    const Written peak = write(C_meter, " METER_TYPE=\"3\" LED_COLOR=\"lime\"");
    EXPECT_EQ(plain.head, head("VerticalMeter"));
    EXPECT_EQ(peak.head, head("VerticalPeakMeter"));
    EXPECT_EQ(plain.tail, ",\nobjLEDColor:\"lime\", objLEDOffColor:\"\"\n};\n");
    EXPECT_EQ(peak.tail, plain.tail);
    EXPECT_EQ(plain.block, vertical);
    EXPECT_EQ(peak.block, vertical);
    EXPECT_TRUE(write(C_meter, " METER_TYPE=\"4\"").block.startsWith("   <!-- Horizontal Meter -->\n"));
    // An unknown meter type loses its kind and block but still writes the two colour members,
    // empty here, whereas an unknown dial type ends its entry straight after the common members.
    const Written none = write(C_meter, " METER_TYPE=\"0\"");
    EXPECT_EQ(none.head, head(""));
    EXPECT_EQ(none.tail, ",\nobjLEDColor:\"\", objLEDOffColor:\"\"\n};\n");
    EXPECT_EQ(none.block, "");

    // Uses the largest ID and a negative threshold together: the ID must stay unsigned while -5
    // keeps its sign.
    const Written led = write(C_led, " COMP_ID=\"65535\" REVERSE=\"TRUE\" THRESHOLD=\"-5\" LED_COLOR=\"red\" NON_CONTROLLABLE=\"TRUE\"");
    EXPECT_EQ(led.head, head("Led", "65535"));
    EXPECT_EQ(led.tail, ",\nreverse:true, threshold:-5, ledColor:\"red\"\n\n};\n");
    // The ID is passed as the second argument because this block is not named by the default X_7.
    EXPECT_EQ(led.block, rows({ "   <!-- Led -->\n   <div class=\"XLedObject\" id=\"{id}_Obj\" >\n",
                                "   <div class=\"XLedOnMask\" id=\"{id}_OnMask\"></div>\n",
                                "   <div class=\"XLedOffMask\" id=\"{id}_OffMask\"></div>\n",
                                "   <div class=\"XLedValueHolder\" id=\"{id}_ValueHolder\">\n",
                                "   <input class=\"XLedValue\" id=\"{id}_Value\" type=\"text\" readonly></div>\n", C_off },
                              "X_65535"));
    // Without attributes the members are still written, with false, 0 and an empty colour.
    EXPECT_TRUE(write(C_led, "").tail.startsWith(",\nreverse:false, threshold:0, ledColor:\"\"\n"));

    // The text box adds no members, so its entry closes right after the precision. Its input can
    // be edited until NON_CONTROLLABLE makes it readonly.
    const Written box = write(C_textBox, "");
    EXPECT_EQ(box.head, head("TextBox"));
    EXPECT_EQ(box.tail, "\n};\n");
    EXPECT_EQ(box.block, rows({ "   <!-- Text Box -->\n   <div class=\"XTextBoxObject\" id=\"{id}_Obj\" >\n",
                                "   <div class=\"XTextBoxValueHolder\" id=\"{id}_ValueHolder\">\n",
                                "   <input class=\"XTextBoxValue\" id=\"{id}_Value\" type=\"text\" ></div>\n", C_off }));
    EXPECT_TRUE(write(C_textBox, " NON_CONTROLLABLE=\"TRUE\"").block.contains("type=\"text\" readonly></div>\n"));
}

// Writes a button with a device list, one with the flag but no devices, and last one without a
// parameter. The order matters, as the last step compares the files against what the earlier
// writes left behind.
TEST_F(WebWidgetForms, PresetButtonsListTheirDevicesAndNeedAParameter)
{
    // Device IDs come in as decimal numbers separated by spaces.
    const Written all = write(C_preset, " TO_ALL_DEVICES=\"TRUE\" ALL_DEVICE_ID=\"6699 1 81985529216486895\""
                                        " ALL_DSP_TYPE=\"1 1 1\" PRESET_NAME=\"&lt;img src=x&gt; &quot;A&quot;\"",
                              C_dspControl);
    EXPECT_TRUE(all.written);
    EXPECT_EQ(all.head, head("PresetButton"));
    // IDs are written in hex, padded to at least twelve digits: 6699 becomes 0x000000001A2B, while
    // the third needs fifteen digits and is not cut. In the name, "<" turns into \x3C so that no
    // tag can open inside the script, ">" stays, and quotes are escaped. With no PRESET_ID given,
    // the number is 1000.
    EXPECT_EQ(all.tail, ",\ntoAllDevice:true, deviceList:[0x000000001A2B, 0x000000000001, 0x123456789ABCDEF],\n"
                        "presetID:1000, presetNameString:\"\\x3Cimg src=x> \\\"A\\\"\"\n\n};\n");
    EXPECT_EQ(all.block, rows({ "   <!-- Preset Button -->\n   <div class=\"XPresetObject\" id=\"{id}_Obj\" >\n",
                                "   <div class=\"XPresetNumber\" id=\"{id}_Number\"></div>\n",
                                "   <div class=\"XPresetName\" id=\"{id}_Name\"></div>\n",
                                "   <div class=\"XPresetAction\" id=\"{id}_Action\"></div>\n   </div>\n" }));
    // The flag without devices writes no device list.
    EXPECT_EQ(write(C_preset, " TO_ALL_DEVICES=\"TRUE\" PRESET_ID=\"12\"", C_dspControl).tail,
              ",\npresetID:12, presetNameString:\"\"\n\n};\n");

    // Without a parameter the page is refused: the page written before and its script stay whole.
    const juce::String page = read("Widgets.html"), objects = read("javascript/XObjectList_0.js");
    // Guards the comparisons below, which would also pass if both files were empty before and
    // after.
    ASSERT_TRUE(page.isNotEmpty() && objects.isNotEmpty());
    // Leaves out the content argument, so the button has no parameter. Only the written flag of
    // this result is checked, because the files still belong to the previous page.
    const Written refused = write(C_preset, "");
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(read("Widgets.html"), page);
    EXPECT_EQ(read("javascript/XObjectList_0.js"), objects);
}
