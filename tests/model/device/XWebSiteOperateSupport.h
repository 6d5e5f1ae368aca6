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
    "web_site_operate.py") in the engine, telling it where the node packages are. */
inline juce::StringArray browserCommand(const char* fixture, const char* engine)
{
    return { "env", "DZ_NODE_MODULES=" + nodeModules().getFullPathName(), XtestPythonInterpreter(),
             juce::File(DZ_TEST_FIXTURES).getChildFile("http").getChildFile(fixture).getFullPathName(), "--browser",
             engine };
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
    return webkit ? "webkit2gtk-driver and python3-selenium are needed (scripts/deps.sh installs them)"
                  : "chromium, chromium-driver and python3-selenium are needed (scripts/deps.sh installs them)";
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
    in folder); what the driver reports, checked for a step that did not happen and for the placement. */
inline juce::var operatePage(const char* engine, const juce::String& url, const juce::Array<juce::var>& steps,
                             const juce::File& folder)
{
    const juce::File stepFile = folder.getChildFile("steps.json");
    EXPECT_TRUE(stepFile.replaceWithText(juce::JSON::toString(juce::var(steps))));
    juce::StringArray command = browserCommand("web_site_operate.py", engine);
    command.addArray({ "--url", url, "--steps", stepFile.getFullPathName() });
    juce::String output;
    EXPECT_TRUE(XrunTestTool(command, folder, output, 240000)) << output;
    const juce::var seen = juce::JSON::parse(output);
    EXPECT_TRUE(seen.isObject()) << output;
    EXPECT_TRUE(seen["failed"].toString().isEmpty()) << seen["failed"].toString();
    EXPECT_EQ(seen["values"]["unknown"].size(), 0) << juce::JSON::toString(seen["values"]["unknown"]);
    EXPECT_EQ(seen["values"]["misplaced"].size(), 0) << juce::JSON::toString(seen["values"]["misplaced"]);
    return seen;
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
    - each field clicked or tapped, "8" put in without a key (a paste), then the key 3 and Enter:
      83 is sent;
    - "12,7" typed into each field: a decimal comma in a value without decimals, so nothing is sent.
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
        return steps;
    }

    /** What the visit showed, and what the device was asked to write for each control, in order
        (written; the changes of the device's own in the steps included, as the site makes them). */
    static void expect(const juce::var& seen, const std::function<std::vector<int>(int)>& written)
    {
        const auto value = [&](const juce::String& name) { return seen["values"][juce::Identifier(name)]; };
        // After the drags: the device's changes, and the value pasted and typed.
        const std::vector<int> fieldWrites { 17, 23, 83 };
        for (const auto& [control, part] : C_dials)
            EXPECT_EQ((int) value("pressed " + juce::String(control)), 40) << control;
        for (const auto& [control, vertical] : C_sliders)
        {
            const juce::String name = juce::String(control);
            EXPECT_EQ((int) value("pressed " + name), 40) << control;
            // The value moved by the pointer's travel along the track, a step either way.
            const double track = (double) value("track " + name);
            EXPECT_GE(track, 32.0) << control;
            const int moved = (int) std::lround(40 + C_travel * 100.0 / std::max(1.0, track));
            EXPECT_NEAR((int) value("dragged " + name), moved, 1) << control;
            // The drag's writes went up from 40 to there, none at the place pressed.
            std::vector<int> sent = written(control);
            ASSERT_GE(sent.size(), fieldWrites.size()) << control;
            sent.resize(sent.size() - fieldWrites.size());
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
            EXPECT_EQ(value("pasted " + name).toString(), "8") << control;
            EXPECT_EQ(value("after paste " + name).toString(), "83") << control;
            EXPECT_EQ(value("after comma " + name).toString(), "83") << control;
            // The only writes of the field are the device's changes and the value pasted and typed.
            std::vector<int> sent = written(control);
            if (std::find_if(C_sliders.begin(), C_sliders.end(), [&](const auto& s) { return s.first == control; })
                != C_sliders.end())
                sent.erase(sent.begin(), sent.end() - (std::ptrdiff_t) std::min(sent.size(), fieldWrites.size()));
            EXPECT_EQ(sent, fieldWrites) << control;
        }
        for (int control : C_meters)
            EXPECT_EQ(value("after leaving " + juce::String(control)).toString(), "23") << control;
    }
};

/** The page's picture (a PNG the driver took) against the engine's reference under the source
    root: the reference named, ending in "-Chromium.png", "-WebKit.png" or "-Firefox.png", each
    engine drawing text and curves its own way. */
inline void expectPicture(const char* engine, const juce::File& png, const juce::String& reference)
{
    const juce::Image picture = juce::ImageFileFormat::loadFrom(png);
    ASSERT_TRUE(picture.isValid()) << png.getFullPathName();
    juce::String difference;
    EXPECT_TRUE(XmatchesReferencePicture(picture, reference + "-" + engineName(engine) + ".png", 400, difference))
        << difference;
}
} // namespace web_test
