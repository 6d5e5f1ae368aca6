#pragma once
// Shared by the tests that work a pushed web control site in a browser: the engines they run in
// (each test once per engine, named after it), one page opened and worked step by step
// (tests/fixtures/http/web_site_operate.py), the steps that check every object is known and placed
// as its record says, the cases of the value fields and sliders of the page of every kind, and the
// page's picture compared with the engine's reference.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

#include "tests/model/container/XWebPageTestSupport.h"
#include "tests/support/XTestPaths.h"
#include "tests/support/XTestTools.h"
#include "tests/support/XTestWindow.h"

namespace web_test
{
/** The engines, as the drivers name them: headless Chromium, WebKitGTK (the engine of tablets) and
    headless Firefox (over WebDriver BiDi, tests/fixtures/http/web_site_firefox.py). */
inline const std::vector<const char*> C_engines { "chromium", "webkit", "firefox" };

/** The engine's name in test names and reference pictures. */
inline juce::String engineName(const char* engine)
{
    const juce::String name(engine);
    return name == "webkit" ? "WebKit" : name == "firefox" ? "Firefox" : "Chromium";
}

/** For INSTANTIATE_TEST_SUITE_P: each engine's tests named after it. */
struct EngineName
{
    std::string operator()(const testing::TestParamInfo<const char*>& info) const
    {
        return engineName(info.param).toStdString();
    }
};

/** The build folder's node packages (scripts/test.sh installs them there), where the Firefox driver
    finds puppeteer-core. */
inline juce::File nodeModules()
{
    return juce::File(DZ_TEST_BUILD).getChildFile("node_modules");
}

/** The start of the command that runs a browser fixture (tests/fixtures/http/, as
    "web_site_operate.py") in the engine, telling it where the node packages are, with the
    variables given besides (as "HOME=..."). */
inline juce::StringArray browserCommand(const char* fixture, const char* engine,
                                        const juce::StringArray& variables = {})
{
    juce::StringArray command { "env", "DZ_NODE_MODULES=" + nodeModules().getFullPathName() };
    command.addArray(variables);
    command.addArray({ XtestPythonInterpreter(),
                       juce::File(DZ_TEST_FIXTURES).getChildFile("http").getChildFile(fixture).getFullPathName(),
                       "--browser", engine });
    return command;
}

/** Why the browser tests do not run in the engine here, empty when they do: DZ_WEB_BROWSER names
    another engine, or a package they need is missing. */
inline juce::String engineUnavailable(const char* engine, const juce::File& folder)
{
    const juce::String chosen(std::getenv("DZ_WEB_BROWSER") != nullptr ? std::getenv("DZ_WEB_BROWSER") : "");
    if (chosen.isNotEmpty() && chosen != engine)
    {
        const bool known = std::any_of(C_engines.begin(), C_engines.end(), [&](const char* e) { return chosen == e; });
        return known ? "DZ_WEB_BROWSER=" + chosen + " runs the browser tests in that engine alone"
                     : "DZ_WEB_BROWSER=" + chosen + " names no engine (chromium, webkit or firefox)";
    }
    juce::String output;
    const juce::String name(engine);
    const bool selenium = XrunTestPython("import selenium", {}, folder, output);
    if (name == "firefox")
    {
        juce::StringArray lacking;
        if (!selenium)
            lacking.add("python3-selenium");
        if (!juce::File("/usr/bin/firefox-esr").existsAsFile())
            lacking.add("firefox-esr");
        if (!XrunTestTool({ "sh", "-c", "command -v node" }, folder, output))
            lacking.add("node");
        if (!nodeModules().getChildFile("puppeteer-core/package.json").existsAsFile())
            lacking.add("puppeteer-core in " + nodeModules().getFullPathName());
        if (lacking.isEmpty())
            return {};
        return lacking.joinIntoString(", ")
               + (lacking.size() > 1 ? " are needed (scripts/test.sh installs them)" : " is needed (scripts/test.sh installs it)");
    }
    const bool webkit = name == "webkit";
    const bool there = selenium
                       && (webkit ? juce::File("/usr/bin/WebKitWebDriver").existsAsFile()
                                  : juce::File("/usr/bin/chromium").existsAsFile()
                                        && juce::File("/usr/bin/chromedriver").existsAsFile());
    if (there)
        return {};
    return webkit ? "webkit2gtk-driver and python3-selenium are needed (scripts/test.sh installs them)"
                  : "chromium, chromium-driver and python3-selenium are needed (scripts/test.sh installs them)";
}

/** The steps that keep, as "unknown" and "misplaced", the objects of a kind no script draws and
    those not where and as large as their records say. */
inline juce::Array<juce::var> placementSteps()
{
    const juce::String unknown = "XPage.objects.filter(function (o) { return !XPage.kinds[o.objType]; })"
                                 ".map(function (o) { return o.objType; })";
    juce::Array<juce::var> steps;
    for (const auto& [script, name] : { std::make_pair(unknown, "unknown"),
                                        std::make_pair(juce::String(C_misplacedScript), "misplaced") })
    {
        auto* step = new juce::DynamicObject();
        step->setProperty("eval", script);
        step->setProperty("as", name);
        steps.add(juce::var(step));
    }
    return steps;
}

/** The step that waits until the page shows the device's values: each object named (its record's
    objName, as "X_2") holds the raw value the device gave it, its thumb, field or face drawn at it.
    A control acted on before that is one a visitor sees still without its value. */
inline juce::var valuesShownStep(std::initializer_list<std::pair<const char*, int>> values)
{
    juce::StringArray pairs;
    for (const auto& [name, raw] : values)
        pairs.add("['" + juce::String(name) + "', " + juce::String(raw) + "]");
    auto* step = new juce::DynamicObject();
    step->setProperty("wait", "window.XPage && XPage.ready && [" + pairs.joinIntoString(", ")
                                  + "].every(function (v) { return XPage.objects.some(function (o) {"
                                    " return o.objName === v[0] && o.value === v[1] && o.confirmed === v[1]; }); })");
    return juce::var(step);
}

/** Opens the page at url in the engine and works it by the steps (their file and the output kept
    in folder), the browser given the variables besides; what the driver reports, checked for a step
    that did not happen and for the placement. */
inline juce::var operatePage(const char* engine, const juce::String& url, const juce::Array<juce::var>& steps,
                             const juce::File& folder, const juce::StringArray& variables = {})
{
    const juce::File stepFile = folder.getChildFile("steps.json");
    EXPECT_TRUE(stepFile.replaceWithText(juce::JSON::toString(juce::var(steps))));
    juce::StringArray command = browserCommand("web_site_operate.py", engine, variables);
    command.addArray({ "--url", url, "--steps", stepFile.getFullPathName() });
    juce::String output;
    EXPECT_TRUE(XrunTestTool(command, folder, output, 540000)) << output;
    const juce::var seen = juce::JSON::parse(output);
    EXPECT_TRUE(seen.isObject()) << output;
    EXPECT_TRUE(seen["failed"].toString().isEmpty())
        << seen["failed"].toString() << "\nkept before: " << juce::JSON::toString(seen["values"], true);
    EXPECT_EQ(seen["values"]["unknown"].size(), 0) << juce::JSON::toString(seen["values"]["unknown"]);
    EXPECT_EQ(seen["values"]["misplaced"].size(), 0) << juce::JSON::toString(seen["values"]["misplaced"]);
    return seen;
}

/** The page's picture (a PNG the driver took), or the part of it within area, against the engine's
    reference under the source root: the reference named, ending in "-Chromium.png", "-WebKit.png"
    or "-Firefox.png", each engine drawing text and curves its own way. */
inline void expectPicture(const char* engine, const juce::File& png, const juce::String& reference,
                          juce::Rectangle<int> area = {})
{
    juce::Image picture = juce::ImageFileFormat::loadFrom(png);
    ASSERT_TRUE(picture.isValid()) << png.getFullPathName();
    if (!area.isEmpty())
        picture = picture.getClippedImage(area).createCopy();
    juce::String difference;
    EXPECT_TRUE(XmatchesReferencePicture(picture, reference + "-" + engineName(engine) + ".png", 400, difference))
        << difference;
}
/** The cases of the value fields and the sliders of the page of every kind (everyKindComponents),
    worked in one visit, each field and slider of every kind holding 40 at the start:
    - a press on each slider's thumb at its two ends and its centre, by the mouse and by a finger,
      and on each dial dragged to turn: nothing is sent;
    - a drag of each slider's thumb from a place off its centre, 10 pixels towards the top of the
      range: the value moves by that travel from 40, never to where the pointer was pressed;
    - each field clicked or tapped into and left so while the device changes its value to 17:
      it shows 17, and Enter sends nothing; clicked or tapped again while the device changes it to
      23, and left by a tap elsewhere: it shows 23; a meter's read-only number the same, following
      its meter while focused;
    - each slider's thumb and each dial held, by the mouse or by a finger in turn, while the
      device changes its value to C_heldAt, then moved by one move of C_heldTravel pixels towards
      the top of the range: the thumb follows the device, and the move counts from its value;
    - each field clicked or tapped, the key 1 typed after its text and deleted again, then the
      device changes its value to 61, then Enter: the field shows 61 and Enter sends nothing;
    - each field clicked or tapped, "8" put in without a key (a paste), then the key 3 and Enter:
      83 is sent;
    - "12,7" typed into each field: a decimal comma in a value without decimals, so nothing is sent;
    - Tab from the page's last field, then the text box typed into and left by a press on a thumb,
      then clicked again and Enter: it shows the device's value, and nothing is sent.
    On a page of their own, the small sliders (smallSliders, smallSteps, expectSmall) at 0, 100
    and 50: no thumb or track lies under its field, no field is cut by its slider, the track takes
    at least a third of the slider's length, and the thumb pressed at its centre and dragged
    C_travel pixels towards the middle of the range moves the value by the drag, its field left
    untouched.
    On another, the small dials and the sliders whose thumb at 0 stands next to their field
    (smallDials, dialSteps, expectDials): at 0, 50 and 100 neither field nor button lies over a
    dial's knob; a knob tapped at its centre by a finger keeps its value and its field is not
    focused; pressed at its centre and dragged C_travel pixels towards the middle of the range
    (at 0 and 100 by a finger, at 50 by the mouse) it turns by the drag; each slider at 0 the same
    by a finger; a text or compact dial dragged from its indicator, by the mouse and by a finger,
    turns as from its face; each knob, face and thumb dragged by a finger a short way (C_shortMoves
    moves of C_shortMove pixels) ends where the finger let go, with no click after it on a button
    or field beside it (no other control changed, no field focused), and a round dial's Up button
    tapped right after it steps once.
    The site gives the steps of its device changing a value (change), and what the device was
    asked to write for each control (written). */
struct FieldCases
{
    /** The controls with a value field that takes a typed value: the dials and sliders with one,
        the LED and the text box; the meters with their read-only number. */
    inline static const std::vector<int> C_fields { 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 30, 32 };
    inline static const std::vector<int> C_meters { 26, 27, 28, 29 };
    /** The sliders, vertical or not, and the dials turned by a drag with their part dragged. */
    inline static const std::vector<std::pair<int, bool>> C_sliders { { 2, true }, { 3, false }, { 9, true }, { 10, false } };
    inline static const std::vector<std::pair<int, const char*>> C_dials {
        { 1, "RotateThumb" }, { 4, "Thumb" }, { 8, "Thumb" }, { 11, "RotateThumb" }
    };
    /** The label: a place on the page that takes no focus. */
    static constexpr const char* C_elsewhere = "X_33_Obj";
    /** The pixels a thumb is dragged. */
    static constexpr int C_travel = 10;
    /** A finger's short drag: C_shortMoves moves of C_shortMove pixels each. */
    static constexpr int C_shortMoves = 3;
    static constexpr int C_shortMove = 5;
    /** The value the device changes a held control to, and the pixels the control is then moved. */
    static constexpr int C_heldAt = 20;
    static constexpr int C_heldTravel = 5;

    /** The small sliders: their component IDs, dial types and sizes, down to the least a design
        editor's drag gives a slider (40 x 30) and below it: 20 px along, and lower than its field. */
    struct Small
    {
        int control, type, width, height;
        bool vertical() const { return type == 2 || type == 9; }
        /** A dial turned by a drag on its knob or face, and the part turned. */
        bool dial() const { return type == 1 || type == 11 || type == 4 || type == 8; }
        const char* turned() const { return type == 1 || type == 11 ? "RotateThumb" : "Thumb"; }
        /** A dial stepped by its up and down buttons alone. */
        bool stepped() const { return type == 5 || type == 6; }
        /** A text or compact dial, its indicator along its face's foot. */
        bool faced() const { return type == 4 || type == 8; }
    };
    inline static const std::vector<Small> C_small {
        { 60, 3, 40, 30 },  { 61, 3, 62, 24 },  { 62, 3, 62, 30 },  { 63, 3, 62, 44 },  { 64, 3, 100, 30 },
        { 65, 3, 120, 30 }, { 66, 10, 40, 30 }, { 67, 10, 62, 30 }, { 68, 2, 40, 30 },  { 69, 2, 40, 50 },
        { 70, 2, 62, 60 },  { 71, 2, 62, 78 },  { 72, 9, 40, 50 },  { 73, 9, 62, 60 },  { 74, 3, 20, 30 },
        { 75, 3, 120, 16 }
    };
    /** The small round dials of both kinds, from the least size a design takes (10 x 10); the
        vertical simple sliders whose thumb at 0 stands next to the field below it (the least of
        them, and that of the page of every kind); the small text, compact and up/down dials. */
    inline static const std::vector<Small> C_smallDials {
        { 80, 1, 10, 10 },  { 81, 1, 20, 20 },   { 82, 1, 30, 30 },  { 83, 1, 40, 50 },  { 84, 1, 50, 60 },
        { 85, 1, 80, 80 },  { 86, 1, 100, 30 },  { 87, 11, 10, 10 }, { 88, 11, 20, 20 }, { 89, 11, 30, 30 },
        { 90, 11, 40, 50 }, { 91, 11, 50, 60 },  { 92, 11, 80, 80 }, { 93, 11, 100, 30 }, { 94, 9, 50, 80 },
        { 95, 9, 62, 78 },  { 96, 9, 62, 110 },  { 97, 4, 20, 20 },  { 98, 4, 62, 30 },  { 99, 8, 40, 40 },
        { 100, 5, 62, 30 }, { 101, 5, 40, 20 },  { 102, 6, 62, 40 }
    };
    /** The small round dials whose up and down buttons are shown beside or under their knob. */
    inline static const std::vector<int> C_buttonedDials { 82, 84, 85, 86, 89, 91, 92, 93 };
    /** A small control at x, y, range 0 to 100, bound through binding(id) as everyKindComponents
        binds its controls. */
    static juce::String smallControl(const Small& s, int x, int y,
                                     const std::function<std::pair<juce::String, juce::String>(int)>& binding)
    {
        const auto bound = binding(s.control);
        return component(112000, " COMP_ID=\"" + juce::String(s.control) + "\" DISPLAY_ORDER=\"" + juce::String(s.control)
                                     + "\" X=\"" + juce::String(x) + "\" Y=\"" + juce::String(y) + "\" WIDTH=\""
                                     + juce::String(s.width) + "\" HEIGHT=\"" + juce::String(s.height) + "\" DIAL_TYPE=\""
                                     + juce::String(s.type) + "\" MIN=\"0\" MAX=\"100\" STEP=\"1\"" + bound.first,
                         bound.second);
    }
    /** The small sliders, the vertical ones in a row on the left, the horizontal ones in two rows
        on the right. */
    static juce::String smallSliders(const std::function<std::pair<juce::String, juce::String>(int)>& binding)
    {
        juce::String text;
        int x[3] = { 10, 390, 390 };
        for (const Small& s : C_small)
        {
            const int row = s.vertical() ? 0 : x[1] + s.width > 790 ? 2 : 1;
            text << smallControl(s, x[row], row == 2 ? 60 : 10, binding);
            x[row] += s.width + 10;
        }
        return text;
    }
    /** The small dials, a row of each kind of round dial, and the sliders and the other dials in a
        row under them. */
    static juce::String smallDials(const std::function<std::pair<juce::String, juce::String>(int)>& binding)
    {
        juce::String text;
        int x[3] = { 10, 10, 10 };
        for (const Small& s : C_smallDials)
        {
            const int row = s.type == 1 ? 0 : s.type == 11 ? 1 : 2;
            text << smallControl(s, x[row], 40 + 100 * row, binding);
            x[row] += s.width + 10;
        }
        return text;
    }

    static juce::String id(int control, const char* part) { return "X_" + juce::String(control) + "_" + part; }
    static juce::String element(const juce::String& id) { return "document.getElementById('" + id + "')"; }
    static juce::String entry(int control)
    {
        return "XPage.objects.filter(function (o) { return o.objName === 'X_" + juce::String(control) + "'; })[0]";
    }
    static juce::var step(const juce::String& json)
    {
        const juce::var parsed = juce::JSON::parse(json);
        EXPECT_TRUE(parsed.isObject()) << json;
        return parsed;
    }
    static juce::var wait(const juce::String& script) { return step("{\"wait\": " + juce::JSON::toString(script) + "}"); }
    static juce::var keep(const juce::String& script, const juce::String& name)
    {
        return step("{\"eval\": " + juce::JSON::toString(script) + ", \"as\": " + juce::JSON::toString(name) + "}");
    }
    static juce::var settled() { return wait("XPage.objects.every(function (o) { return !(o.pendingWrites > 0); })"); }

    /** The steps, after the page shows the device's values (change(control, raw): the steps by
        which the device comes to hold raw for the control). */
    static juce::Array<juce::var> steps(const std::function<juce::Array<juce::var>(int, int)>& change)
    {
        juce::Array<juce::var> steps;
        juce::StringArray shown;
        for (int control : C_fields)
            shown.add(element(id(control, "Value")) + ".value === '40'");
        steps.add(wait("XPage.ready && " + shown.joinIntoString(" && ")));
        // Presses on the thumbs and the dials.
        for (const auto& [control, vertical] : C_sliders)
            for (const bool finger : { false, true })
                for (const double at : { 0.1, 0.5, 0.9 })
                    steps.add(step("{\"press\": \"" + id(control, "Thumb") + "\", \"at\": "
                                   + (vertical ? "[0.5, " + juce::String(at) + "]" : "[" + juce::String(at) + ", 0.5]")
                                   + ", \"finger\": " + (finger ? "true" : "false") + "}"));
        for (const auto& [control, part] : C_dials)
            for (const bool finger : { false, true })
                steps.add(step("{\"press\": \"" + id(control, part) + "\", \"at\": [0.3, 0.7], \"finger\": "
                               + (finger ? "true" : "false") + "}"));
        steps.add(settled());
        for (const auto& [control, vertical] : C_sliders)
            steps.add(keep(entry(control) + ".value", "pressed " + juce::String(control)));
        for (const auto& [control, part] : C_dials)
            steps.add(keep(entry(control) + ".value", "pressed " + juce::String(control)));
        // Drags of the thumbs from off their centres, by the mouse and by a finger in turn.
        for (const auto& [control, vertical] : C_sliders)
        {
            const juce::String from = vertical ? "[0.5, 0.8]" : "[0.2, 0.5]";
            const juce::String by = vertical ? "[0, -" + juce::String(C_travel) + "]" : "[" + juce::String(C_travel) + ", 0]";
            steps.add(step("{\"drag\": \"" + id(control, "Thumb") + "\", \"from\": " + from + ", \"by\": " + by
                           + ", \"finger\": " + (control > 5 ? "true" : "false") + "}"));
            steps.add(settled());
            steps.add(keep(entry(control) + ".value", "dragged " + juce::String(control)));
            steps.add(keep(element(id(control, "Slit")) + ".getBoundingClientRect()." + (vertical ? "height" : "width"),
                           "track " + juce::String(control)));
        }
        // Thumbs and dials held while the device changes their values, then moved once.
        const auto held = [&](int control, const char* part, bool vertical, bool dial) {
            const bool finger = control > 5;
            const juce::String by = dial || vertical ? "[0, -" + juce::String(dial ? 2 * C_heldTravel : C_heldTravel) + "]"
                                                     : "[" + juce::String(C_heldTravel) + ", 0]";
            const juce::String pointer = juce::String(", \"finger\": ") + (finger ? "true" : "false") + "}";
            const juce::String name = juce::String(control) + (finger ? " finger" : " mouse");
            steps.add(step("{\"hold\": \"" + id(control, part) + "\", \"at\": [0.5, 0.5]" + pointer));
            steps.addArray(change(control, C_heldAt));
            steps.add(wait(entry(control) + ".value === " + juce::String(C_heldAt)));
            steps.add(keep(element(id(control, "Value")) + ".value", "held at " + name));
            steps.add(step("{\"move\": " + by + pointer));
            steps.add(settled());
            steps.add(step("{\"release\": true" + pointer));
            steps.add(settled());
            steps.add(keep(entry(control) + ".value", "held " + name));
        };
        for (const auto& [control, vertical] : C_sliders)
            held(control, "Thumb", vertical, false);
        for (const auto& [control, part] : C_dials)
            held(control, part, false, true);
        // Fields only focused while the device changes their values; Enter; leaving.
        const auto focus = [&](int control, bool tapped) {
            const juce::String field = id(control, "Value");
            steps.add(step("{\"" + juce::String(tapped ? "tap" : "click") + "\": \"" + field + "\"}"));
            steps.add(wait("document.activeElement === " + element(field)));
        };
        const auto leave = [&](int control) {
            steps.add(step("{\"tap\": \"" + juce::String(C_elsewhere) + "\"}"));
            steps.add(wait("document.activeElement !== " + element(id(control, "Value"))));
        };
        std::vector<int> all = C_fields;
        all.insert(all.end(), C_meters.begin(), C_meters.end());
        for (size_t k = 0; k < all.size(); ++k)
        {
            const int control = all[k];
            const juce::String field = id(control, "Value"), name = juce::String(control);
            const bool meter = std::find(C_meters.begin(), C_meters.end(), control) != C_meters.end();
            focus(control, k % 2 == 1);
            steps.addArray(change(control, 17));
            steps.add(wait(element(field) + ".value === '17'"));
            steps.add(keep("[" + element(field) + ".selectionStart, " + element(field) + ".selectionEnd]", "selected " + name));
            if (!meter)
            {
                steps.add(step(R"~({"keys": "", "end": "ENTER"})~"));
                steps.add(wait("document.activeElement !== " + element(field)));
                steps.add(settled());
                steps.add(keep(element(field) + ".value", "after Enter " + name));
                focus(control, k % 2 == 0);
            }
            steps.addArray(change(control, 23));
            steps.add(wait(element(field) + ".value === '23'"));
            leave(control);
            steps.add(keep(element(field) + ".value", "after leaving " + name));
        }
        // A key typed and deleted again, a change from the device, Enter.
        for (size_t k = 0; k < C_fields.size(); ++k)
        {
            const int control = C_fields[k];
            const juce::String field = id(control, "Value"), name = juce::String(control);
            focus(control, k % 2 == 1);
            steps.add(step(R"~({"keys": "\ue0101\ue003"})~"));
            steps.add(keep(element(field) + ".value", "put back " + name));
            steps.addArray(change(control, 61));
            steps.add(wait(entry(control) + ".value === 61"));
            steps.add(keep(element(field) + ".value", "put back, then " + name));
            steps.add(step(R"~({"keys": "", "end": "ENTER"})~"));
            steps.add(wait("document.activeElement !== " + element(field)));
            steps.add(settled());
            steps.add(keep(element(field) + ".value", "put back, after Enter " + name));
        }
        // A paste without a key, and then a key; a decimal comma.
        for (size_t k = 0; k < C_fields.size(); ++k)
        {
            const juce::String field = id(C_fields[k], "Value"), name = juce::String(C_fields[k]);
            steps.add(step("{\"" + juce::String(k % 2 == 0 ? "type" : "tap") + "\": \"" + field + "\", \"text\": \"\", \"end\": \"\"}"));
            steps.add(step(R"~({"paste": "8"})~"));
            steps.add(keep(element(field) + ".value", "pasted " + name));
            steps.add(step(R"~({"keys": "3", "end": "ENTER"})~"));
            steps.add(wait("document.activeElement !== " + element(field)));
            steps.add(settled());
            steps.add(keep(element(field) + ".value", "after paste " + name));
            steps.add(step("{\"" + juce::String(k % 2 == 0 ? "tap" : "type") + "\": \"" + field + "\", \"text\": \"12,7\"}"));
            steps.add(wait("document.activeElement !== " + element(field)));
            steps.add(settled());
            steps.add(keep(element(field) + ".value", "after comma " + name));
        }
        // A field typed into where the window has no focus (Tab has left the page from its last
        // field: an engine may then move the focus without a blur), left by a press on a thumb;
        // clicked again and Enter.
        const juce::String box = id(32, "Value");
        steps.add(keep("(function () { var all = Array.prototype.filter.call(document.querySelectorAll("
                       "'input, select, button, textarea, a[href]'), function (e) {"
                       " return !e.disabled && e.getClientRects().length > 0; });"
                       " all[all.length - 1].focus({ preventScroll: true }); return all[all.length - 1].id; })()", "last field"));
        steps.add(step(R"~({"keys": "", "end": "TAB"})~"));
        steps.add(keep("window.scrollTo(0, 0)", "scrolled back"));
        focus(32, false);
        steps.add(step(R"~({"keys": "5"})~"));
        steps.add(step("{\"press\": \"" + id(C_sliders[0].first, "Thumb") + "\", \"at\": [0.5, 0.5]}"));
        steps.add(wait("document.activeElement !== " + element(box)));
        steps.add(keep(element(box) + ".value", "left without focus"));
        focus(32, false);
        steps.add(step(R"~({"keys": "", "end": "ENTER"})~"));
        steps.add(wait("document.activeElement !== " + element(box)));
        steps.add(settled());
        steps.add(keep(element(box) + ".value", "left without focus, after Enter"));
        return steps;
    }

    /** The steps of the small sliders, after the page shows them (change as for steps): each at
        both ends and the middle, its thumb dragged towards the middle; then each
        at the end of its range next to its field (a horizontal one at 100, a vertical one at 0),
        where they stand in the window kept ("small area"), and the page's picture taken into png.
        A value the device changes to is never the one it held before the page's last write (a
        site master's update may not tell a page of a value it told it before). */
    static juce::Array<juce::var> smallSteps(const std::function<juce::Array<juce::var>(int, int)>& change,
                                             const juce::String& png)
    {
        juce::Array<juce::var> steps;
        for (const Small& s : C_small)
            for (const int at : { 0, 100, 50 })
            {
                const juce::String name = juce::String(s.control) + " at " + juce::String(at);
                const int travel = at == 100 ? -C_travel : C_travel;
                steps.addArray(change(s.control, at));
                steps.add(wait(entry(s.control) + ".value === " + juce::String(at)));
                steps.add(keep(C_coveredScript + juce::String("('X_") + juce::String(s.control) + "')", "covered " + name));
                steps.add(step("{\"drag\": \"" + id(s.control, "Thumb") + "\", \"by\": "
                               + (s.vertical() ? "[0, " + juce::String(-travel) + "]" : "[" + juce::String(travel) + ", 0]")
                               + ", \"finger\": " + (s.control % 2 == 1 ? "true" : "false") + "}"));
                steps.add(settled());
                steps.add(keep(entry(s.control) + ".value", "dragged " + name));
                steps.add(keep("document.activeElement === " + element(id(s.control, "Value")), "focused " + name));
                steps.add(keep(element(id(s.control, "Slit")) + ".getBoundingClientRect()." + (s.vertical() ? "height" : "width"),
                               "track " + name));
            }
        for (const Small& s : C_small)
        {
            const int at = s.vertical() ? 0 : 100;
            steps.addArray(change(s.control, at));
            steps.add(wait(entry(s.control) + ".value === " + juce::String(at)));
        }
        steps.addArray(pictureSteps(C_small, png));
        return steps;
    }

    /** The steps that keep the area of the window the controls take ("small area") and take the
        page's picture into png. */
    static juce::Array<juce::var> pictureSteps(const std::vector<Small>& controls, const juce::String& png)
    {
        juce::StringArray names;
        for (const Small& s : controls)
            names.add("'X_" + juce::String(s.control) + "_Obj'");
        return { keep("(function () { var r = [" + names.joinIntoString(", ") + "].map(function (id) {"
                      " return document.getElementById(id).getBoundingClientRect(); });"
                      " var left = Math.min.apply(null, r.map(function (b) { return b.left; }));"
                      " var top = Math.min.apply(null, r.map(function (b) { return b.top; }));"
                      " return [left, top, Math.max.apply(null, r.map(function (b) { return b.right; })) - left,"
                      " Math.max.apply(null, r.map(function (b) { return b.bottom; })) - top]; })()",
                      "small area"),
                 step("{\"screenshot\": " + juce::JSON::toString(png) + "}") };
    }

    /** The steps of the small dials, after the page shows them (change as for steps): each dial
        turned by a drag at 0, 50 and 100, its knob or face tapped at its centre by a finger and
        then dragged from there towards the middle of the range, by a finger at either end and by
        the mouse in the middle; each slider at 0, its thumb tapped and dragged the same by a
        finger; each up/down dial at 50, its Up button tapped by a finger and its Down button
        pressed by the mouse; each text and compact dial at 50 and 30, dragged from its indicator by
        the mouse and by a finger; each dial and slider at 50, dragged a short way by a finger, and a
        round dial's Up button tapped after it. Then the dials at 25 and the sliders at 0, the area
        of the window they take kept ("small area"), and the page's picture taken into png. */
    static juce::Array<juce::var> dialSteps(const std::function<juce::Array<juce::var>(int, int)>& change,
                                            const juce::String& png)
    {
        juce::Array<juce::var> steps;
        for (const Small& s : C_smallDials)
        {
            if (!s.stepped())
                continue;
            const juce::String name = juce::String(s.control);
            steps.addArray(change(s.control, 50));
            steps.add(wait(entry(s.control) + ".value === 50"));
            steps.add(keep(C_partsCoveredScript + juce::String("('X_") + name + "')", "covered " + name));
            for (const auto& [button, finger] : { std::make_pair("Up", true), std::make_pair("Down", false) })
            {
                steps.add(step("{\"press\": \"" + id(s.control, button) + "\", \"at\": [0.5, 0.5], \"finger\": "
                               + (finger ? "true" : "false") + "}"));
                steps.add(settled());
                steps.add(keep(entry(s.control) + ".value", juce::String(button) + " " + name));
            }
        }
        for (const Small& s : C_smallDials)
            for (const int at : s.dial() ? std::vector<int> { 0, 50, 100 } : s.stepped() ? std::vector<int> {} : std::vector<int> { 0 })
            {
                const juce::String name = juce::String(s.control) + " at " + juce::String(at);
                const juce::String part = id(s.control, s.dial() ? s.turned() : "Thumb");
                steps.addArray(change(s.control, at));
                steps.add(wait(entry(s.control) + ".value === " + juce::String(at)));
                if (s.dial())
                    steps.add(keep(C_knobCoveredScript + juce::String("('X_") + juce::String(s.control) + "', '" + s.turned() + "')",
                                   "covered " + name));
                steps.add(step("{\"press\": \"" + part + "\", \"at\": [0.5, 0.5], \"finger\": true}"));
                steps.add(settled());
                steps.add(keep(entry(s.control) + ".value", "tapped " + name));
                steps.add(keep("document.activeElement === " + element(id(s.control, "Value")), "tap focused " + name));
                steps.add(step("{\"drag\": \"" + part + "\", \"by\": [0, " + juce::String(at == 100 ? C_travel : -C_travel)
                               + "], \"finger\": " + (at == 50 ? "false" : "true") + "}"));
                steps.add(settled());
                steps.add(keep(entry(s.control) + ".value", "dragged " + name));
                steps.add(keep("document.activeElement === " + element(id(s.control, "Value")), "focused " + name));
                if (!s.dial())
                    steps.add(keep(element(id(s.control, "Slit")) + ".getBoundingClientRect().height", "track " + name));
            }
        // A drag from the middle of a text or compact dial's indicator, by the mouse at 50 and by a
        // finger at 30.
        for (const Small& s : C_smallDials)
            for (const auto& [at, finger] : { std::make_pair(50, false), std::make_pair(30, true) })
            {
                if (!s.faced())
                    continue;
                steps.addArray(change(s.control, at));
                steps.add(wait(entry(s.control) + ".value === " + juce::String(at)));
                steps.add(step("{\"drag\": \"" + id(s.control, "Indicator") + "\", \"by\": [0, " + juce::String(-C_travel)
                               + "], \"finger\": " + (finger ? "true" : "false") + "}"));
                steps.add(settled());
                steps.add(keep(entry(s.control) + ".value", "indicator " + juce::String(s.control) + (finger ? " finger" : " mouse")));
            }
        // A finger's short drag of each knob and face from the middle of its range to the right
        // (up), towards the buttons or field beside it, and of each thumb down, towards its field;
        // the values of all the controls before it, where the finger was lifted (kept by the
        // page's first look at the lift) and after it; then a finger's tap on the Up button of a
        // round dial that shows one.
        const juce::String values = "JSON.stringify(XPage.objects.map(function (o) { return [o.objName, o.value]; }))";
        steps.add(keep("(function () { window.XliftedValues = null; document.addEventListener('pointerup', function () {"
                       " window.XliftedValues = " + values + "; }, true); return true; })()", "lifts kept"));
        for (const Small& s : C_smallDials)
        {
            if (s.stepped())
                continue;
            const juce::String name = juce::String(s.control), travel = juce::String(C_shortMoves * C_shortMove);
            steps.addArray(change(s.control, 50));
            steps.add(wait(entry(s.control) + ".value === 50"));
            steps.add(keep(values, "before short drag " + name));
            steps.add(step("{\"drag\": \"" + id(s.control, s.dial() ? s.turned() : "Thumb") + "\", \"by\": "
                           + (s.dial() ? "[" + travel + ", 0]" : "[0, " + travel + "]") + ", \"moves\": "
                           + juce::String(C_shortMoves) + ", \"finger\": true}"));
            steps.add(settled());
            steps.add(keep("window.XliftedValues", "lifted " + name));
            steps.add(keep(values, "after short drag " + name));
            steps.add(keep(entry(s.control) + ".value", "short drag " + name));
            steps.add(keep("!!(document.activeElement && document.activeElement.XvalueEntry)", "short drag focused " + name));
            if (!s.dial())
                steps.add(keep(element(id(s.control, "Slit")) + ".getBoundingClientRect().height", "short track " + name));
            if (std::find(C_buttonedDials.begin(), C_buttonedDials.end(), s.control) != C_buttonedDials.end())
            {
                steps.add(keep(element(id(s.control, "Up")) + ".getClientRects().length > 0", "Up shown " + name));
                steps.add(step("{\"press\": \"" + id(s.control, "Up") + "\", \"at\": [0.5, 0.5], \"finger\": true}"));
                steps.add(settled());
                steps.add(keep(entry(s.control) + ".value", "Up after drag " + name));
            }
        }
        for (const Small& s : C_smallDials)
        {
            const int at = s.dial() ? 25 : 0;
            steps.addArray(change(s.control, at));
            steps.add(wait(entry(s.control) + ".value === " + juce::String(at)));
        }
        steps.addArray(pictureSteps(C_smallDials, png));
        return steps;
    }

    /** A script function of a dial's name and its part turned: the parts (its field, its up and
        down buttons) that lie over its knob or face as the page shows them, and "out" where the
        knob reaches out of the dial. The knob is the box it is placed in, as it is drawn round
        whichever way it is turned. */
    static constexpr const char* C_knobCoveredScript =
        "(function (name, turned) { var e = function (part) { return document.getElementById(name + '_' + part); };"
        " var obj = e('Obj').getBoundingClientRect(), k = e(turned);"
        " var knob = { left: obj.left + k.offsetLeft, top: obj.top + k.offsetTop, right: obj.left + k.offsetLeft + k.offsetWidth,"
        " bottom: obj.top + k.offsetTop + k.offsetHeight };"
        " var over = ['ValueHolder', 'Up', 'Down'].filter(function (part) { var p = e(part);"
        " if (!p || !p.getClientRects().length) return false; var b = p.getBoundingClientRect();"
        " return b.width > 0 && b.height > 0 && b.left < knob.right && knob.left < b.right && b.top < knob.bottom"
        " && knob.top < b.bottom; });"
        " if (knob.left < obj.left - 0.5 || knob.top < obj.top - 0.5 || knob.right > obj.right + 0.5"
        " || knob.bottom > obj.bottom + 0.5) over.push('out');"
        " return over; })";

    /** A script function of an up/down dial's name: its parts shown (its field, its up and down
        buttons) that lie over one another ("Up over ValueHolder") or reach out of the dial
        ("Up out"), as the page shows them. */
    static constexpr const char* C_partsCoveredScript =
        "(function (name) { var obj = document.getElementById(name + '_Obj').getBoundingClientRect();"
        " var parts = ['ValueHolder', 'Up', 'Down'].map(function (part) { var e = document.getElementById(name + '_' + part);"
        " return { name: part, box: e && e.getClientRects().length ? e.getBoundingClientRect() : null }; })"
        ".filter(function (p) { return p.box !== null && p.box.width > 0 && p.box.height > 0; });"
        " var found = [];"
        " parts.forEach(function (p, i) { var b = p.box;"
        " if (b.left < obj.left - 0.5 || b.top < obj.top - 0.5 || b.right > obj.right + 0.5 || b.bottom > obj.bottom + 0.5)"
        " found.push(p.name + ' out');"
        " parts.slice(i + 1).forEach(function (q) { var c = q.box;"
        " if (b.left < c.right && c.left < b.right && b.top < c.bottom && c.top < b.bottom) found.push(p.name + ' over ' + q.name); }); });"
        " return found; })";

    /** A script function of an object's name: whether its thumb or slit lies under its value
        field as the page shows it, or its thumb or field reaches out of the object. */
    static constexpr const char* C_coveredScript =
        "(function (name) { var box = function (part) { var e = document.getElementById(name + '_' + part);"
        " return e && e.getClientRects().length ? e.getBoundingClientRect() : null; };"
        " var field = box('ValueHolder'), obj = box('Obj'), thumb = box('Thumb');"
        " var over = function (a, b) { return a !== null && b !== null && a.left < b.right && b.left < a.right"
        " && a.top < b.bottom && b.top < a.bottom; };"
        " var out = function (b) { return b !== null && (b.left < obj.left - 0.5 || b.top < obj.top - 0.5"
        " || b.right > obj.right + 0.5 || b.bottom > obj.bottom + 0.5); };"
        " return over(thumb, field) || over(box('Slit'), field) || out(thumb) || out(field); })";

    /** What the visit showed, and what the device was asked to write for each control, in order
        (written; the changes of the device's own in the steps included, as the site makes them). */
    static void expect(const juce::var& seen, const std::function<std::vector<int>(int)>& written)
    {
        const auto value = [&](const juce::String& name) { return seen["values"][juce::Identifier(name)]; };
        // After the drags and the holds: the device's changes, and the value pasted and typed.
        const std::vector<int> fieldWrites { 17, 23, 61, 83 };
        // The writes of a slider or dial before the fields' (the drag's and the holds'), checked
        // for the hold: the device's change to C_heldAt, then the move's writes up from it to the
        // value kept (moved, a step either way); what came before (the drag's writes, all above
        // 40) is returned.
        const auto expectHolds = [&](int control, double moved) -> std::vector<int> {
            std::vector<int> sent = written(control);
            EXPECT_GE(sent.size(), fieldWrites.size()) << control;
            const auto fields = sent.end() - (std::ptrdiff_t) std::min(sent.size(), fieldWrites.size());
            EXPECT_EQ(std::vector<int>(fields, sent.end()), fieldWrites) << control;
            sent.erase(fields, sent.end());
            const auto hold = std::find(sent.begin(), sent.end(), C_heldAt);
            const std::vector<int> move(hold == sent.end() ? hold : hold + 1, sent.end());
            sent.erase(hold, sent.end());
            const juce::String name = juce::String(control) + (control > 5 ? " finger" : " mouse");
            const int kept = (int) value("held " + name);
            EXPECT_EQ(value("held at " + name).toString(), juce::String(C_heldAt)) << name;
            EXPECT_NEAR(kept, C_heldAt + moved, 1.0) << name;
            EXPECT_FALSE(move.empty()) << name;
            for (size_t i = 0; i < move.size(); ++i)
                EXPECT_TRUE(move[i] > C_heldAt && move[i] <= kept && (i == 0 || move[i] > move[i - 1]))
                    << name << ": " << juce::String(move[i]);
            return sent;
        };
        for (const auto& [control, part] : C_dials)
        {
            EXPECT_EQ((int) value("pressed " + juce::String(control)), 40) << control;
            EXPECT_TRUE(expectHolds(control, 2 * C_heldTravel * 100.0 / 200).empty()) << control;
        }
        for (const auto& [control, vertical] : C_sliders)
        {
            const juce::String name = juce::String(control);
            EXPECT_EQ((int) value("pressed " + name), 40) << control;
            // The value moved by the pointer's travel along the track, a step either way.
            const double track = std::max(1.0, (double) value("track " + name));
            EXPECT_GE(track, 32.0) << control;
            const int moved = (int) std::lround(40 + C_travel * 100.0 / track);
            EXPECT_NEAR((int) value("dragged " + name), moved, 1) << control;
            // The drag's writes went up from 40 to there, none at the place pressed.
            const std::vector<int> sent = expectHolds(control, C_heldTravel * 100.0 / track);
            EXPECT_FALSE(sent.empty()) << control;
            for (size_t i = 0; i < sent.size(); ++i)
                EXPECT_TRUE(sent[i] > 40 && sent[i] <= moved + 1 && (i == 0 || sent[i] > sent[i - 1]))
                    << control << ": " << juce::String(sent[i]);
        }
        for (int control : C_fields)
        {
            const juce::String name = juce::String(control);
            EXPECT_EQ(juce::JSON::toString(value("selected " + name), true), "[0, 2]") << control;
            EXPECT_EQ(value("after Enter " + name).toString(), "17") << control;
            EXPECT_EQ(value("after leaving " + name).toString(), "23") << control;
            EXPECT_EQ(value("put back " + name).toString(), "23") << control;
            EXPECT_EQ(value("put back, then " + name).toString(), "61") << control;
            EXPECT_EQ(value("put back, after Enter " + name).toString(), "61") << control;
            EXPECT_EQ(value("pasted " + name).toString(), "8") << control;
            EXPECT_EQ(value("after paste " + name).toString(), "83") << control;
            EXPECT_EQ(value("after comma " + name).toString(), "83") << control;
            // The only writes of the field are the device's changes and the value pasted and typed
            // (those of the sliders and dials checked with their holds).
            const auto moves = [&](const auto& list) {
                return std::any_of(list.begin(), list.end(), [&](const auto& s) { return s.first == control; });
            };
            if (!moves(C_sliders) && !moves(C_dials))
                EXPECT_EQ(written(control), fieldWrites) << control;
        }
        for (int control : C_meters)
            EXPECT_EQ(value("after leaving " + juce::String(control)).toString(), "23") << control;
        EXPECT_EQ(value("left without focus").toString(), "83");
        EXPECT_EQ(value("left without focus, after Enter").toString(), "83");
    }

    /** What the visit of the small sliders showed: each thumb off its field, its track a third of
        its length at least, and moved by its drag at either end; the picture of them (png, as
        smallSteps took it) as the engine's reference. */
    static void expectSmall(const char* engine, const juce::var& seen, const juce::File& png, const juce::String& reference)
    {
        const auto value = [&](const juce::String& name) { return seen["values"][juce::Identifier(name)]; };
        for (const Small& s : C_small)
            for (const int at : { 0, 100, 50 })
            {
                const juce::String name = juce::String(s.control) + " at " + juce::String(at);
                const double track = std::max(1.0, (double) value("track " + name));
                const double moved = at + (at == 100 ? -C_travel : C_travel) * 100.0 / track;
                EXPECT_FALSE((bool) value("covered " + name)) << name;
                EXPECT_FALSE((bool) value("focused " + name)) << name;
                EXPECT_GE(track, (s.vertical() ? s.height : s.width) / 3.0) << name;
                EXPECT_NEAR((int) value("dragged " + name), std::clamp(moved, 0.0, 100.0), 1.0) << name;
            }
        expectArea(engine, seen, png, reference);
    }

    /** What the visit of the small dials showed: no field or button over a knob or face, nor over
        one another on an up/down dial, whose buttons each step the value once; a tap on a knob, face or thumb that changes nothing and focuses no field, and
        each knob or face turned and each thumb moved by its drag; the picture of them (png, as dialSteps took it) as the engine's
        reference. */
    static void expectDials(const char* engine, const juce::var& seen, const juce::File& png, const juce::String& reference)
    {
        const auto value = [&](const juce::String& name) { return seen["values"][juce::Identifier(name)]; };
        for (const Small& s : C_smallDials)
            if (s.stepped())
            {
                const juce::String name = juce::String(s.control);
                EXPECT_EQ(juce::JSON::toString(value("covered " + name)), "[]") << name;
                EXPECT_EQ((int) value("Up " + name), 51) << name;
                EXPECT_EQ((int) value("Down " + name), 50) << name;
            }
        for (const Small& s : C_smallDials)
            for (const int at : s.dial() ? std::vector<int> { 0, 50, 100 } : s.stepped() ? std::vector<int> {} : std::vector<int> { 0 })
            {
                const juce::String name = juce::String(s.control) + " at " + juce::String(at);
                // A dial turns 200 pixels across the whole range; a thumb moves along its track.
                const double perPixel = s.dial() ? 100.0 / 200 : 100.0 / std::max(1.0, (double) value("track " + name));
                if (s.dial())
                    EXPECT_EQ(juce::JSON::toString(value("covered " + name)), "[]") << name;
                EXPECT_EQ((int) value("tapped " + name), at) << name;
                EXPECT_FALSE((bool) value("tap focused " + name)) << name;
                EXPECT_NEAR((int) value("dragged " + name), std::clamp(at + (at == 100 ? -1 : 1) * C_travel * perPixel, 0.0, 100.0), 1.0)
                    << name;
                EXPECT_FALSE((bool) value("focused " + name)) << name;
            }
        // A drag from the indicator turns a text or compact dial as one from its face.
        for (const Small& s : C_smallDials)
            if (s.faced())
            {
                const juce::String name = juce::String(s.control);
                EXPECT_NEAR((int) value("indicator " + name + " mouse"), 50 + C_travel * 100.0 / 200, 1.0) << name;
                EXPECT_NEAR((int) value("indicator " + name + " finger"), 30 + C_travel * 100.0 / 200, 1.0) << name;
            }
        // A finger's short drag ends where the finger let go: no click after it steps the dial's
        // button or changes any other control, and no field takes the focus; a tap on the Up
        // button right after it steps once.
        for (const Small& s : C_smallDials)
        {
            if (s.stepped())
                continue;
            const juce::String name = juce::String(s.control);
            const double perPixel = s.dial() ? 100.0 / 200 : -100.0 / std::max(1.0, (double) value("short track " + name));
            const int dragged = (int) value("short drag " + name);
            EXPECT_NEAR(dragged, 50 + C_shortMoves * C_shortMove * perPixel, 1.0) << name;
            EXPECT_FALSE((bool) value("short drag focused " + name)) << name;
            EXPECT_EQ(value("after short drag " + name).toString(), value("lifted " + name).toString()) << name;
            // Before the drag, every other control held what it holds after it.
            const juce::var before = juce::JSON::parse(value("before short drag " + name).toString());
            const juce::var after = juce::JSON::parse(value("after short drag " + name).toString());
            ASSERT_EQ(before.size(), after.size()) << name;
            for (int i = 0; i < before.size(); ++i)
                if (before[i][0].toString() != "X_" + name)
                    EXPECT_EQ(juce::JSON::toString(after[i]), juce::JSON::toString(before[i])) << name;
            if (std::find(C_buttonedDials.begin(), C_buttonedDials.end(), s.control) != C_buttonedDials.end())
            {
                EXPECT_TRUE((bool) value("Up shown " + name)) << name;
                EXPECT_EQ((int) value("Up after drag " + name), dragged + 1) << name;
            }
        }
        expectArea(engine, seen, png, reference);
    }

    /** The picture (png) of the controls, where pictureSteps kept them, as the engine's reference. */
    static void expectArea(const char* engine, const juce::var& seen, const juce::File& png, const juce::String& reference)
    {
        const juce::var box = seen["values"]["small area"];
        ASSERT_EQ(box.size(), 4) << "the small controls' place was not kept";
        expectPicture(engine, png, reference,
                      juce::Rectangle<int>((int) box[0], (int) box[1], (int) box[2], (int) box[3]).expanded(4));
    }
};

} // namespace web_test
