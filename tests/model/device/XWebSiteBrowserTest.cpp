// The generated web site in a real browser: both families' sites compiled into a temporary
// application folder beside the embedded style sheets, pictures and scripts the device receives
// with them, served as they are by a loopback device web server
// (tests/fixtures/http/web_site_peer.py) and visited in each browser engine
// (tests/fixtures/http/web_site_browser.py), which reports script errors, the objects the pages
// built, the texts they show and where their buttons lead.
#include <gtest/gtest.h>
#include <cstring>
#include <string>

#include "BinaryData.h"
#include "core/XUtility.h"
#include "core/XWebText.h"
#include "model/device/XBrivantaSMDevice.h"
#include "model/device/XDalmiranteDSPDevice.h"
#include "tests/model/container/XWebPageTestSupport.h"
#include "tests/model/device/XWebSiteOperateSupport.h"
#include "tests/support/XHTTPSTestPeer.h"
#include "tests/support/XTestFonts.h"
#include "tests/support/XTestTools.h"
#include "tests/support/XTestPaths.h"

using namespace web_test;

namespace
{
/** Label texts that must show as text and run nothing. */
const juce::String C_scriptLabel = "</script><script>window.pwned=1</script>";
const juce::String C_quoteLabel = "\"+(window.pwned=1)+\"\\";
/** A page name that would be markup in the page's title and header and in the home page. */
const juce::String C_markupPage = "Lobby <img src=x onerror=\"window.pwned=1\">";

class WebSiteBrowser : public WebFolderTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        WebFolderTest::SetUp();
        if (const juce::String missing = engineUnavailable(GetParam(), app()); missing.isNotEmpty())
            GTEST_SKIP() << missing;
        state = app().getChildFile("peer");
        ASSERT_TRUE(state.createDirectory());
        ASSERT_TRUE(XHTTPSTestPeer::makeCertificate(state, "site", "IP:127.0.0.1"));
        ASSERT_TRUE(peer.startScript(state, "site", "http/web_site_peer.py",
                                     { "--site", web().getFullPathName(), "--state", state.getFullPathName() }));

        main = readPanel(panelText(
            "Main Page",
            component(C_label, " COMP_ID=\"1\" DISPLAY_ORDER=\"0\" LABEL_TEXT=\"" + attribute(C_scriptLabel) + "\"")
                + component(C_label, " COMP_ID=\"2\" DISPLAY_ORDER=\"1\" LABEL_TEXT=\"" + attribute(C_quoteLabel) + "\"")
                + component(C_ellipse, " COMP_ID=\"3\" DISPLAY_ORDER=\"2\" X=\"20\" Y=\"50\" WIDTH=\"61\" HEIGHT=\"40\"")
                + component(C_pageButton, " COMP_ID=\"4\" DISPLAY_ORDER=\"3\" NAME=\"Next\" PAGE_NAME=\""
                                              + attribute(C_markupPage) + "\"")));
        markup = readPanel(panelText(attribute(C_markupPage), component(C_rectangle, " COMP_ID=\"9\"")));
        ASSERT_TRUE(main != nullptr && markup != nullptr);
    }

    static juce::String attribute(const juce::String& text)
    {
        return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
    }

    /** The embedded files a push sends with the site, where the device keeps them. */
    void installAssets(bool brivanta)
    {
        juce::StringArray assets;
        if (brivanta)
        {
            for (const auto& name : XBrivantaSMDevice::C_styleFileList)
                assets.add("styles/" + name);
            for (const auto& name : XBrivantaSMDevice::C_javascriptFileList)
                assets.add("javascript/" + name);
            for (const auto& name : XBrivantaSMDevice::C_cgiFileList)
                assets.add("cgi/" + name);
        }
        else
        {
            for (const char* name : XDalmiranteDSPDevice::C_styleFileList)
                assets.add(juce::String("styles/") + name);
            for (const char* name : XDalmiranteDSPDevice::C_javascriptFileList)
                assets.add(juce::String("javascript/") + name);
        }
        for (const auto& path : assets)
        {
            int size = 0;
            const char* data = BinaryData::getNamedResource(
                XUtility::XconvertFileNameToResourceName(path.fromLastOccurrenceOf("/", false, false)).toRawUTF8(), size);
            ASSERT_NE(data, nullptr) << path;
            const juce::File target = web().getChildFile(path);
            ASSERT_TRUE(target.getParentDirectory().createDirectory());
            ASSERT_TRUE(target.replaceWithData(data, (size_t) size));
        }
    }

    bool compile(bool brivanta)
    {
        installAssets(brivanta);
        XDeviceIDMap devices;
        XControlIDMap controlDevices;
        XGenericKeyMap generic;
        XDSPTypeMap types;
        DormekResultStatus status = 0;
        juce::String error;
        juce::Array<XBaseObject*> objects { main.get(), markup.get() };
        return brivanta ? XBrivantaSMDevice::XgenericCompileWebPanels(nullptr, devices, controlDevices, generic, types,
                                                                      objects, status, error)
                        : XDalmiranteDSPDevice::xCompileWebPanels(devices, controlDevices, generic, types, objects,
                                                                  status, error);
    }

    /** What the browser saw of the site's pages, pressing the home page's "Main Page" button. */
    juce::var browse(const juce::StringArray& pages = { "Main_Page.html" })
    {
        juce::String output;
        juce::StringArray command = browserCommand("web_site_browser.py", GetParam());
        command.addArray({ "--base", peer.url("/"), "--button", "Main Page" });
        for (const auto& page : pages)
            command.addArray({ "--page", page });
        const bool ran = XrunTestTool(command, app(), output, 240000);
        EXPECT_TRUE(ran) << output;
        return juce::JSON::parse(output);
    }

    /** The paths the stand-in was asked for. */
    juce::StringArray requests() const
    {
        juce::StringArray paths;
        for (auto& line : juce::StringArray::fromLines(state.getChildFile("requests.jsonl").loadFileAsString()))
            if (line.isNotEmpty())
                paths.add(juce::JSON::parse(line)["path"].toString());
        return paths;
    }

    /** The page's errors but the failed loads of a processor's value interface, which a server of
        the site's files alone does not have. */
    static juce::StringArray scriptErrors(const juce::var& page)
    {
        juce::StringArray errors;
        if (auto* list = page["errors"].getArray())
            for (const auto& error : *list)
                if (!error.toString().contains("/system/device.currentvalue") && !error.toString().contains("/sse "))
                    errors.add(error.toString());
        return errors;
    }

    /** The page loaded cleanly, its object list as the pages give it and its labels as text. */
    void expectMainPage(const juce::var& page)
    {
        EXPECT_TRUE(scriptErrors(page).isEmpty()) << scriptErrors(page).joinIntoString("\n");
        EXPECT_FALSE((bool) page["pwned"]);
        const juce::var objects = page["objects"];
        ASSERT_EQ(objects.size(), 4) << juce::JSON::toString(page);
        const char* types[] = { "Label", "Label", "Ellipse", "PageButton" };
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(objects[i]["objType"].toString(), types[i]);
            EXPECT_EQ(objects[i]["objName"].toString(), "X_" + juce::String(i + 1));
        }
        EXPECT_EQ(objects[0]["labelText"].toString(), C_scriptLabel);
        EXPECT_EQ(objects[1]["objLabel"].toString(), C_quoteLabel);
        EXPECT_EQ((int) objects[2]["y"], 80);
        EXPECT_EQ((int) objects[2]["halfWidth"], 30);
        EXPECT_EQ(objects[3]["page"].toString(), XWebText::XurlEncoded(XWebText::XpageFileName(C_markupPage) + ".html"));
        EXPECT_EQ(page["names"]["X_1_Name"].toString(), C_scriptLabel);
        EXPECT_EQ(page["names"]["X_2_Name"].toString(), C_quoteLabel);
    }

    juce::File state;
    XHTTPSTestPeer peer;
    std::unique_ptr<XControlPanelWebContainer> main, markup;
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Browser, WebSiteBrowser, testing::ValuesIn(C_engines), EngineName());

TEST_P(WebSiteBrowser, PagesLoadCleanlyShowDesignTextsAsTextAndButtonsLeadToTheirPages)
{
    ASSERT_TRUE(compile(true));
    const juce::var brivanta = browse({ "Main_Page.html", XWebText::XpageFileName(C_markupPage) + ".html" });
    ASSERT_TRUE(brivanta.isObject());
    EXPECT_EQ(brivanta["home"]["errors"].size(), 0) << juce::JSON::toString(brivanta["home"]);
    EXPECT_FALSE((bool) brivanta["home"]["pwned"]);
    EXPECT_EQ(brivanta["home"]["labels"][1].toString(), C_markupPage);
    expectMainPage(brivanta["pages"]["Main_Page.html"]);
    const juce::var other = brivanta["pages"][juce::Identifier(XWebText::XpageFileName(C_markupPage) + ".html")];
    EXPECT_EQ(other["errors"].size(), 0);
    EXPECT_FALSE((bool) other["pwned"]);
    EXPECT_EQ(other["header"].toString(), "\nPage - " + C_markupPage + "\n");
    EXPECT_EQ(other["title"].toString(), "ZMO Web Control - " + C_markupPage);
    EXPECT_EQ(other["objects"][0]["objType"].toString(), "Rectangle");
    // The Brivanta button goes through the login script, Home back to the home page.
    EXPECT_TRUE(brivanta["clicks"]["Main Page"].toString().endsWith("/cgi/XLogin.php?PAGE=Main_Page.html"));
    EXPECT_TRUE(requests().contains("/cgi/XLogin.php?PAGE=Main_Page.html"));
    EXPECT_TRUE(brivanta["clicks"]["Home"].toString().endsWith("/index.html"));

    ASSERT_TRUE(compile(false));
    const juce::var dalmirante = browse();
    ASSERT_TRUE(dalmirante.isObject());
    EXPECT_EQ(dalmirante["home"]["errors"].size(), 0);
    expectMainPage(dalmirante["pages"]["Main_Page.html"]);
    EXPECT_TRUE(dalmirante["clicks"]["Main Page"].toString().endsWith("/Main_Page.html"));
    EXPECT_TRUE(requests().contains("/javascript/XDalmiranteBaseCore.js"));
}

TEST_P(WebSiteBrowser, EveryControlKindLoadsAsItsEntryAndTakesNoInputWhereNonControllable)
{
    const juce::String dsp = "<DSP_CONTROL MOD_DEF_NAME=\"GAIN___0\" MOD_ID=\"7\" PARAM_ID=\"2\"/>";
    const juce::String preset = "<img src=x onerror=window.pwned=1>";
    auto controls = readPanel(panelText(
        "Controls",
        component(112000, " COMP_ID=\"1\" DISPLAY_ORDER=\"0\" DIAL_TYPE=\"2\" NON_CONTROLLABLE=\"TRUE\"", dsp)
            + component(112000, " COMP_ID=\"2\" DISPLAY_ORDER=\"1\" DIAL_TYPE=\"7\" LUA_DRIVER=\"TRUE\""
                                " OPTION_LABEL=\"Low &lt;/script&gt; High\" NON_CONTROLLABLE=\"TRUE\"")
            + component(112005, " COMP_ID=\"3\" DISPLAY_ORDER=\"2\" BUTTON_TYPE=\"4\" BUTTON_TEXT=\"Mute\"", dsp)
            + component(112003, " COMP_ID=\"4\" DISPLAY_ORDER=\"3\" METER_TYPE=\"1\"", dsp)
            + component(112006, " COMP_ID=\"5\" DISPLAY_ORDER=\"4\" THRESHOLD=\"-5\"", dsp)
            + component(112012, " COMP_ID=\"6\" DISPLAY_ORDER=\"5\" PRESET_ID=\"3\" PRESET_NAME=\"" + attribute(preset) + "\"", dsp)
            + component(116004, " COMP_ID=\"7\" DISPLAY_ORDER=\"6\"", dsp)));
    ASSERT_NE(controls, nullptr);
    juce::Array<XBaseObject*> objects { main.get(), controls.get() };
    XDeviceIDMap devices;
    XControlIDMap controlDevices;
    XGenericKeyMap generic;
    XDSPTypeMap types;
    DormekResultStatus status = 0;
    juce::String error;
    installAssets(false);
    ASSERT_TRUE(XDalmiranteDSPDevice::xCompileWebPanels(devices, controlDevices, generic, types, objects, status, error));

    const juce::var seen = browse({ "Controls.html" });
    ASSERT_TRUE(seen.isObject());
    const juce::var page = seen["pages"]["Controls.html"];
    EXPECT_TRUE(scriptErrors(page).isEmpty()) << scriptErrors(page).joinIntoString("\n");
    EXPECT_FALSE((bool) page["pwned"]);
    const juce::var items = page["objects"];
    ASSERT_EQ(items.size(), 7) << juce::JSON::toString(page);
    const char* kinds[] = { "VerticalSlider", "OptionDial", "ToggleButton", "VerticalMeter", "Led", "PresetButton", "TextBox" };
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(items[i]["objType"].toString(), kinds[i]) << i;
        EXPECT_EQ(items[i]["objName"].toString(), "X_" + juce::String(i + 1)) << i;
    }
    EXPECT_EQ((int) items[0]["numParam"], 1);
    EXPECT_TRUE((bool) items[0]["nonControl"]);
    ASSERT_EQ(items[1]["str"].size(), 3);
    EXPECT_EQ(items[1]["str"][1].toString(), "</script>");
    EXPECT_EQ(items[2]["objLabel"].toString(), "Mute");
    EXPECT_FALSE((bool) items[2]["reverse"]);
    EXPECT_EQ((int) items[4]["threshold"], -5);
    EXPECT_EQ((int) items[5]["presetID"], 3);
    EXPECT_EQ(page["names"]["X_6_Name"].toString(), preset);
    // The slider and the meter take no typed value; the option list no choice. The LED's box and
    // the text box do.
    EXPECT_TRUE(page["readonly"].getArray()->contains("X_1_Value"));
    EXPECT_TRUE(page["readonly"].getArray()->contains("X_4_Value"));
    EXPECT_FALSE(page["readonly"].getArray()->contains("X_5_Value"));
    EXPECT_FALSE(page["readonly"].getArray()->contains("X_7_Value"));
    EXPECT_TRUE(page["disabled"].getArray()->contains("X_2_Select"));
}

TEST_P(WebSiteBrowser, LogoutButtonsOfAProcessorSiteLeadHome)
{
    // The page's logout buttons (the page's and the panel's) name no page; the processor's
    // interface has no logoff, so both lead home.
    main = readPanel(panelText(
        "Main Page",
        component(112022, " COMP_ID=\"1\" DISPLAY_ORDER=\"0\" X=\"20\" Y=\"20\" WIDTH=\"90\" HEIGHT=\"36\" NAME=\"Out\"")
            + component(112023, " COMP_ID=\"2\" DISPLAY_ORDER=\"1\" X=\"140\" Y=\"20\" WIDTH=\"90\" HEIGHT=\"36\" NAME=\"Lock\"")));
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(compile(false));
    for (const juce::String id : { "X_1", "X_2" })
    {
        juce::Array<juce::var> steps;
        for (const juce::String step : { "{\"wait\": \"document.getElementById('" + id + "_Name').textContent !== ''\"}",
                                         "{\"click\": \"" + id + "_Action\"}",
                                         juce::String(R"~({"wait": "window.location.pathname.endsWith('/index.html')"})~") })
            steps.add(juce::JSON::parse(step));
        operatePage(GetParam(), peer.url("/Main_Page.html"), steps, app());
    }
    EXPECT_FALSE(requests().contains("/.html"));
}

TEST_P(WebSiteBrowser, AnErrorOfAPagesScriptIsReportedInEveryEngine)
{
    // The checks that a page ran without errors see those it has, as each engine's driver catches
    // them: an error the script leaves uncaught, and one it tells the console.
    ASSERT_TRUE(compile(false));
    juce::Array<juce::var> steps;
    for (const juce::String step :
         { R"~({"eval": "(setTimeout(function () { window.XTestThrown = true; throw new Error('thrown on the page'); }, 0), console.error('told on the page'), true)", "as": "scheduled"})~",
           R"~({"wait": "window.XTestThrown"})~" })
        steps.add(juce::JSON::parse(step));
    const juce::var seen = operatePage(GetParam(), peer.url("/Main_Page.html"), steps, app());
    const juce::String errors = juce::JSON::toString(seen["errors"]);
    EXPECT_TRUE(errors.contains("thrown on the page")) << errors;
    EXPECT_TRUE(errors.contains("told on the page")) << errors;
}

TEST_P(WebSiteBrowser, ItsControlsDrawInThePagesFontAndTheBrowsersSeeTheTestFontsAloneWhateverElseIsInstalled)
{
    // A font the browser's user installed and made the default of every family, as a desktop's
    // Noto or a font of the user's own: DejaVu Serif under another name, in the home of the browser
    // of the second visit. The page's controls take the page's family, not the browser's default,
    // and draw alike in both visits: the browsers are shown the test fonts alone.
    ASSERT_TRUE(compile(false));
    const juce::File home = app().getChildFile("home with a font");
    juce::MemoryBlock font;
    ASSERT_TRUE(juce::File(C_testFontFolder).getChildFile("DejaVuSerif.ttf").loadFileAsData(font));
    // Its names renamed in place (as single bytes and as UTF-16), each of the same length.
    const auto rename = [&font](const std::string& from, const std::string& to, bool wide) {
        std::string a, b;
        for (size_t i = 0; i < from.size(); ++i)
        {
            if (wide)
            {
                a += '\0';
                b += '\0';
            }
            a += from[i];
            b += to[i];
        }
        auto* data = static_cast<char*>(font.getData());
        int renamed = 0;
        for (size_t at = 0; at + a.size() <= font.getSize(); ++at)
            if (std::memcmp(data + at, a.data(), a.size()) == 0)
            {
                std::memcpy(data + at, b.data(), b.size());
                ++renamed;
            }
        return renamed;
    };
    ASSERT_GT(rename("DejaVu Serif", "Zomodo Serif", false) + rename("DejaVu Serif", "Zomodo Serif", true), 0);
    rename("DejaVuSerif", "ZomodoSerif", false);
    rename("DejaVuSerif", "ZomodoSerif", true);
    ASSERT_TRUE(home.getChildFile(".local/share/fonts/ZomodoSerif.ttf").getParentDirectory().createDirectory());
    ASSERT_TRUE(home.getChildFile(".local/share/fonts/ZomodoSerif.ttf").replaceWithData(font.getData(), font.getSize()));
    ASSERT_TRUE(home.getChildFile(".config/fontconfig").createDirectory());
    ASSERT_TRUE(home.getChildFile(".config/fontconfig/fonts.conf")
                    .replaceWithText("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                     "<fontconfig><match target=\"pattern\"><edit name=\"family\" mode=\"prepend\" "
                                     "binding=\"strong\"><string>Zomodo Serif</string></edit></match></fontconfig>\n"));
    const juce::StringArray ownFonts { "HOME=" + home.getFullPathName(),
                                       "XDG_CONFIG_HOME=" + home.getChildFile(".config").getFullPathName(),
                                       "XDG_DATA_HOME=" + home.getChildFile(".local/share").getFullPathName(),
                                       "XDG_CACHE_HOME=" + home.getChildFile(".cache").getFullPathName() };

    // Each control's family, the page's, and the width of the control's text in the font the engine
    // draws it in.
    const juce::String controls =
        "(function () { var measure = document.createElement('canvas').getContext('2d');"
        " return Array.prototype.map.call(document.querySelectorAll('input, button, select, textarea'), function (e) {"
        " var s = getComputedStyle(e); measure.font = s.fontStyle + ' ' + s.fontWeight + ' ' + s.fontSize + ' ' + s.fontFamily;"
        " return { what: e.className || e.id || e.tagName, family: s.fontFamily, page: getComputedStyle(document.body).fontFamily,"
        " width: measure.measureText(e.value || e.textContent || 'Home').width }; }); })()";
    for (const char* page : { "/index.html", "/Main_Page.html" })
    {
        SCOPED_TRACE(page);
        juce::Array<juce::var> steps { juce::JSON::parse(R"~({"wait": "document.readyState === 'complete'"})~"),
                                       juce::JSON::parse("{\"eval\": " + juce::JSON::toString(controls) + ", \"as\": \"controls\"}") };
        const juce::var plain = operatePage(GetParam(), peer.url(page), steps, app())["values"]["controls"];
        const juce::var owned = operatePage(GetParam(), peer.url(page), steps, app(), ownFonts)["values"]["controls"];
        ASSERT_GT(plain.size(), 0) << "the page has a button";
        ASSERT_EQ(plain.size(), owned.size());
        for (int i = 0; i < plain.size(); ++i)
        {
            SCOPED_TRACE(plain[i]["what"].toString());
            EXPECT_EQ(plain[i]["family"].toString(), plain[i]["page"].toString());
            EXPECT_TRUE(plain[i]["page"].toString().contains("DejaVu Sans")) << plain[i]["page"].toString();
            EXPECT_EQ((double) plain[i]["width"], (double) owned[i]["width"]) << "drawn in the user's font";
        }
    }
}
