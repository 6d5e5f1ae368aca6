#pragma once
// Shared by the tests that work a pushed web control site in a browser: the engines they run in
// (each test once per engine, named after it), one page opened and worked step by step
// (tests/fixtures/http/web_site_operate.py), the steps that check every object is known and placed
// as its record says, and the page's picture compared with the engine's reference.

#include <algorithm>
#include <cstdlib>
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
