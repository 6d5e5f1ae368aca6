// The site-master device model as the factory makes it inside a project: its three documents, its
// element read back, a compile into a temporary application folder and a push through the real
// site-master proxy to a simulated site master on loopback, which must receive every listed file
// and embedded asset intact; the pushes that fail and what they say; the received site served by a
// loopback web server as received, opened and worked in Chromium and in WebKit; and the received
// server scripts run by php against a simulated DSP, asked over HTTP as a page asks them and worked
// from a page of every kind in each browser engine.
#include "tests/proxy/XBrivantaFamilyTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "core/XUtility.h"
#include "core/XWebText.h"
#include "core/XXMLUtility.h"
#include "model/component/XDrawingImageComponent.h"
#include "model/component/XNamedComponent.h"
#include "model/container/XControlPanelWebContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectScheduleContainer.h"
#include "model/container/XProjectThirdPartyControlContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XBrivantaSMDevice.h"
#include "proxy/XBrivantaPanelDeviceProxy.h"
#include "proxy/XBrivantaSMDeviceProxy.h"
#include "tests/model/container/XWebPageTestSupport.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/model/device/XPanelDeviceTestSupport.h"
#include "tests/model/device/XWebSiteOperateSupport.h"
#include "tests/support/XHTTPSTestPeer.h"
#include "tests/support/XOwnNetwork.h"
#include "tests/support/XPrivateMounts.h"
#include "tests/support/XProxyCommandWait.h"
#include "tests/support/XSiteScriptServer.h"
#include "tests/support/XTestPaths.h"
#include "tests/support/XTestTools.h"

#if DZ_HAVE_RESOURCES
#include "BinaryData.h"
#endif

using namespace brivanta_test;
using namespace panel_device_test;

namespace
{
const juce::String C_notMapped =
    "Device \"Site\" is NOT mapped to a physical device Yet. please map device to a physical device.\n";

/** The eleven files a site of the pages Main Hall and Lobby lists, by their paths on the device. */
const juce::StringArray C_siteFiles { "../conf/project.conf", "../conf/devices.conf", "../conf/webserver.conf",
                                      "../conf/translator.conf",
                                      "../conf/scheduler.conf", "index.html", "../conf/password.conf",
                                      "Main_Hall.html", "javascript/XObjectList_0.js", "Lobby.html",
                                      "javascript/XObjectList_1.js" };

class SiteMasterDevice : public BrivantaFamilyTest
{
protected:
    void SetUp() override
    {
        BrivantaFamilyTest::SetUp();
        ASSERT_TRUE(libraries.loaded);
        model = dynamic_cast<XBrivantaSMDevice*>(XBaseObject::XcreateObject(700164, &project, nullptr));
        ASSERT_NE(model, nullptr);
        model->XsetName("Site");
        project.XaddChild(model);
    }
    void TearDown() override
    {
        if (model != nullptr)
            model->mappedPhysicalDevice = nullptr;
        if (dspModel != nullptr)
            dspModel->mappedPhysicalDevice = nullptr;
        BrivantaFamilyTest::TearDown();
    }

    /** A DSP of the project, bound to the simulated device, which answers as the DSP too: the
        parameters of the pages are its own. */
    void addDSP()
    {
        XBaseObject* made = XBaseObject::XcreateObject(700001, &project, nullptr);
        dspModel = dynamic_cast<XBaseDevice*>(made);
        ASSERT_NE(dspModel, nullptr);
        dspModel->mappedDeviceID = (juce::int64) C_dspID;
        dspModel->mappedPhysicalDevice = &dspPhysical;
        project.XaddChild(made);
    }

    /** The model with its default documents, its pages Main Hall (a label and a picture) and Lobby. */
    void addSite()
    {
        ASSERT_NE(model->XcreateDefaultChild(), nullptr);
        auto* webServer = XBrivantaSMDevice::XfindWebServer(model->XgetChildren());
        auto* main = dynamic_cast<XControlPanelWebContainer*>(webServer->XgetChildren()[0]);
        main->XsetName("Main Hall");
        auto* label = XBaseObject::XcreateObject(web_test::C_label, main, nullptr);
        auto* picture = dynamic_cast<XDrawingImageComponent*>(XBaseObject::XcreateObject(web_test::C_image, main, nullptr));
        ASSERT_TRUE(label != nullptr && picture != nullptr);
        main->XaddChild(label);
        picture->imageData = juce::MemoryBlock("LOGO", 4);
        main->XaddChild(picture);
        auto lobby = web_test::readPanel(web_test::panelText("Lobby", web_test::component(web_test::C_rectangle, " COMP_ID=\"1\"")));
        ASSERT_NE(lobby, nullptr);
        lobby->parent = webServer->XgetContainerObject();
        webServer->XaddChild(lobby.release());
        auto* entry = dynamic_cast<XProjectScheduleComponent*>(
            XBaseObject::XcreateObject(114001, nullptr, nullptr));
        ASSERT_NE(entry, nullptr);
        entry->presetID = 2;
        XBrivantaSMDevice::XfindScheduler(model->XgetChildren())->XaddChild(entry);
    }
    void bind(XPhysicalDevice& device)
    {
        model->mappedDeviceID = (juce::int64) deviceKey();
        model->mappedPhysicalDevice = &device;
    }
    static device_model_test::XCompiledDevice compile(XBaseDevice& device)
    {
        return device_model_test::XcompileTestDevice(device);
    }
    bool push(juce::Array<XPhysicalDevice*>& pushed, juce::String& message)
    {
        return model->XpushProjectToPhysicalDevice(pushed, true, true, message);
    }
    /** The bytes of the local file. */
    static Bytes bytesOf(const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData(block);
        return xbytes(block.getData(), block.getSize());
    }

    /** The model with its default page (renamed Home Page) and two pages of controls bound to
        parameters of the DSP C_dspID: Controls (a slider of range -100 to 100 on parameter 2, a
        button on 3, a text box on 4, a read-only text box on 5) and Locked (password "s3cret",
        a text box on 6). */
    void addControlSite()
    {
        ASSERT_NE(model->XcreateDefaultChild(), nullptr);
        auto* webServer = XBrivantaSMDevice::XfindWebServer(model->XgetChildren());
        dynamic_cast<XControlPanelWebContainer*>(webServer->XgetChildren()[0])->XsetName("Home Page");
        auto bound = [](int definition, int id, int parameter, const juce::String& attributes) {
            return web_test::component(definition, " COMP_ID=\"" + juce::String(id) + "\"" + attributes,
                                       parameterElement(parameter));
        };
        const juce::String controls =
            bound(112000, 1, 2, " DIAL_TYPE=\"2\" MAX=\"100\" MIN=\"-100\" STEP=\"1\"")
            + bound(112005, 2, 3, " BUTTON_TYPE=\"4\" MAX=\"1\" MIN=\"0\"") + bound(116004, 3, 4, "")
            + bound(116004, 4, 5, " NON_CONTROLLABLE=\"TRUE\"");
        addWebPage("Controls", controls, "");
        addWebPage("Locked", bound(116004, 1, 6, ""), " PASSWORD=\"s3cret\"");
    }

    /** Pages after those of addControlSite: Blank (a password of three blanks, a text box on 9),
        Meters (a meter on 7, an LED on 8, a slider on 10, an LED marked non-controllable on 11, a
        graph on 12), and two pages whose files begin with a dot, ".." and "../x". */
    void addMorePages()
    {
        auto bound = [](int definition, int id, int parameter, const juce::String& attributes) {
            return web_test::component(definition, " COMP_ID=\"" + juce::String(id) + "\"" + attributes,
                                       parameterElement(parameter));
        };
        addWebPage("Blank", bound(116004, 1, 9, ""), " PASSWORD=\"   \"");
        addWebPage("Meters",
                bound(112003, 1, 7, " METER_TYPE=\"1\" MAX=\"100\" MIN=\"0\"")
                    + bound(112006, 2, 8, " THRESHOLD=\"50\" MAX=\"100\" MIN=\"0\"")
                    + bound(112000, 3, 10, " DIAL_TYPE=\"2\" MAX=\"100\" MIN=\"0\" STEP=\"1\"")
                    + bound(112006, 4, 11, " THRESHOLD=\"50\" MAX=\"100\" MIN=\"0\" NON_CONTROLLABLE=\"TRUE\"")
                    + bound(112010, 5, 12, " MAX=\"100\" MIN=\"0\""),
                "");
        addWebPage("..", "", "");
        addWebPage("../x", "", "");
    }

    /** A page of the site master's web server document: its name, its components and further
        attributes of its element. */
    void addWebPage(const juce::String& name, const juce::String& children, const juce::String& more)
    {
        auto* webServer = XBrivantaSMDevice::XfindWebServer(model->XgetChildren());
        auto page = web_test::readPanel(web_test::panelText(name, children, more));
        ASSERT_NE(page, nullptr) << name;
        page->parent = webServer->XgetContainerObject();
        webServer->XaddChild(page.release());
    }

    /** Whether the site's server scripts can be run and its pages worked in a browser here. */
    /** The web page of the site master's web server document named name. */
    XControlPanelWebContainer* page(const juce::String& name)
    {
        for (auto* child : XBrivantaSMDevice::XfindWebServer(model->XgetChildren())->XgetChildren())
            if (auto* panel = dynamic_cast<XControlPanelWebContainer*>(child); panel != nullptr && panel->name == name)
                return panel;
        return nullptr;
    }

    /** Compiles the site, pushes it through the proxy to the simulated site master and lays the
        files it received out as the site master holds them: the web root, its configuration one
        folder up. */
    void pushAndLayOut(XBrivantaSMPhysicalDevice& physical, XBrivantaSMDeviceProxy& proxy, const juce::File& root)
    {
        bind(physical);
        ASSERT_TRUE(compile(*model).result);
        juce::Array<XPhysicalDevice*> pushed;
        juce::String message;
        ASSERT_TRUE(push(pushed, message)) << message;
        ASSERT_TRUE(xwaitFor([&] { return proxy.XgetDeviceDataStatus() != 3; }));
        ASSERT_EQ(proxy.XgetDeviceDataStatus(), 1);
        for (const auto& [name, bytes] : device.snapshot().files)
        {
            const juce::File target = root.getChildFile(name);
            ASSERT_TRUE(target.getParentDirectory().createDirectory());
            ASSERT_TRUE(target.replaceWithData(bytes.data(), bytes.size()));
        }
    }

    /** The element that binds a control to parameter p of the DSP dsp. */
    static juce::String parameterElement(int p, juce::uint64 dsp = C_dspID)
    {
        return "<DSP_CONTROL DEVICE_PHYSICAL_ID=\"" + juce::String((juce::int64) dsp)
               + "\" MN=\"GAIN___0\" MID=\"7\" MT=\"3\" C=\"1\" A=\"2\" P=\"" + juce::String(p) + "\"/>";
    }

    /** The parameter key of parameter p of the DSP, as the pages and the scripts name it. */
    static juce::String key(int p) { return "0x02000000002A-3-7-1-2-" + juce::String(p); }

    /** A page script's write of raw to parameter p through the server scripts, as another visitor
        of the page makes it: with the page's session ("same-origin") or without any ("omit").
        It gives the answer's status. */
    static juce::String scriptWrite(int p, const juce::String& raw, const char* credentials = "same-origin")
    {
        return "fetch('cgi/XDSPWrite.php', {method: 'POST', credentials: '" + juce::String(credentials)
               + "', body: new URLSearchParams({page: String(G_pageIndex), key: '" + key(p) + "', value: '" + raw
               + "'})}).then(function (r) { return r.status; })";
    }

    /** The read record of parameter p, as the DSP keeps its value. */
    static Bytes record(int p) { return text("GAIN___0", 8) + Bytes { 3, 0, 7, 1, 2, (unsigned char) p }; }

    static constexpr juce::uint64 C_dspID = 0x02000000002Aull;
    static constexpr int C_pageLogoutButton = 112022;

    XEmbeddedLibraryScope libraries;
    XDeviceProxy dspProxy { deviceRecord() };
    XPhysicalDevice dspPhysical { &dspProxy };
    XProjectContainer project;
    XBrivantaSMDevice* model = nullptr;
    XBaseDevice* dspModel = nullptr;
};

/** The control site, with nine more locked pages Vault 1 to Vault 9 (pages 3 to 11), pushed to the
    simulated site master and served by php from what it received, for the tests of its login; its
    sessions, and the record of wrong passwords, in "sessions". */
class SiteMasterLogin : public SiteMasterDevice
{
protected:
    void SetUp() override
    {
        SiteMasterDevice::SetUp();
        if (XphpUnavailable().isNotEmpty())
            GTEST_SKIP() << XphpUnavailable();
        proxy = std::make_unique<XBrivantaSMDeviceProxy>(deviceRecord());
        idle = std::make_unique<XProxyCommandWait>(*proxy);
        physical = std::make_unique<XBrivantaSMPhysicalDevice>(proxy.get());
        addControlSite();
        for (int n = 1; n < C_lockedPages; ++n)
            addWebPage("Vault " + juce::String(n), "", " PASSWORD=\"" + password(n) + "\"");
        addDSP();
        pushAndLayOut(*physical, *proxy, root);
        ASSERT_TRUE(server.start(root, sessions));
    }
    void TearDown() override
    {
        // The test's thread leaves its own network before anything else goes.
        everyAddress.stop();
        ownNetwork.reset();
        // As in the other tests, the proxy goes before the simulated device and the model do.
        model->mappedPhysicalDevice = nullptr;
        physical.reset();
        idle.reset();
        proxy.reset();
        SiteMasterDevice::TearDown();
    }

    /** The login form's post of the password for the locked page n: Locked (0) or Vault n. */
    static std::vector<std::pair<juce::String, juce::String>> form(int n, const juce::String& password)
    {
        return { { "PAGE", n == 0 ? "Locked.html" : "Vault_" + juce::String(n) + ".html" }, { "PASSWORD", password } };
    }
    /** The password of the locked page n. */
    static juce::String password(int n) { return n == 0 ? "s3cret" : "v4ult" + juce::String(n); }
    /** A reply's status and the wait that its login form states ("401 Wait 1 s before the next password."). */
    static juce::String waitOf(const XHTTPReply& reply)
    {
        return juce::String(reply.status) + " "
               + reply.body.fromFirstOccurrenceOf("id=\"XLoginWait\">", false, false).upToFirstOccurrenceOf("<", false, false);
    }
    /** The file of the record of wrong passwords, the one the scripts keep beside the sessions (in
        folder, when they are kept there). */
    juce::File recordFile(const juce::File& folder = {}) const
    {
        const juce::File kept = folder == juce::File() ? sessions : folder;
        const auto records = kept.findChildFiles(juce::File::findFiles, false, "dzsite-logins-*");
        return records.size() == 1 ? records[0] : juce::File();
    }
    /** Enters a network of the test's own (gone with its routes when the test ends), in which every
        address of C_ownPrefix (a /48: many a /64) and of a translator's 64:ff9b::/96 is local to
        loopback, so that the test can send from any of them, and serves the site there on [::]
        (everyAddress), where IPv4 visitors come as ::ffff:127.x.y.z; false when the test cannot
        have a network of its own. */
    bool serveOnEveryAddress()
    {
        ownNetwork = std::make_unique<XOwnNetwork>();
        if (!ownNetwork->entered)
            return false;
        juce::String output;
        for (const juce::String prefix : { C_ownPrefix + "::/48", juce::String("64:ff9b::/96") })
            EXPECT_TRUE(XrunTestTool({ "ip", "-6", "route", "add", "local", prefix, "dev", "lo" }, appFolder(), output)) << output;
        EXPECT_TRUE(everyAddress.start(root, sessions, "::"));
        return true;
    }
    /** A visitor of everyAddress from the address. */
    XHTTPTestClient fromEvery(const juce::String& address) const { return XHTTPTestClient(everyAddress.port, address); }
    /** The visitor's cookie for the locked page n as it sends it ("DZKNOWN2=..."); empty without one. */
    static juce::String knownCookie(const XHTTPTestClient& visitor, int n)
    {
        const juce::String name = "DZKNOWN" + juce::String(n + 2) + "=";
        const juce::String value = visitor.cookie.fromFirstOccurrenceOf(name, false, false).upToFirstOccurrenceOf(";", false, false);
        return value.isEmpty() ? juce::String() : name + value;
    }
    /** Runs step(n) for n from 0 to count - 1 on four threads, as the server has four workers. */
    static void inParallel(int count, const std::function<void(int)>& step)
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int n = t; n < count; n += 4)
                    step(n);
            });
        for (auto& thread : threads)
            thread.join();
    }

    static constexpr int C_lockedPages = 10;
    /** The /48 of the test's own network whose addresses the test sends from (serveOnEveryAddress). */
    inline static const juce::String C_ownPrefix = "fd00:d0:2a";
    /** The login form's posts of a wrong and of the right password of the page Locked. */
    const std::vector<std::pair<juce::String, juce::String>> wrong = form(0, "guess"), right = form(0, password(0));
    const juce::String login = "/cgi/XLogin.php";
    const juce::File sessions = appFolder().getChildFile("sessions");
    const juce::File root = appFolder().getChildFile("device/www");
    std::unique_ptr<XBrivantaSMDeviceProxy> proxy;
    std::unique_ptr<XProxyCommandWait> idle;
    std::unique_ptr<XBrivantaSMPhysicalDevice> physical;
    XSiteScriptServer server;
    /** The network of the test's own and the server on [::] in it, of serveOnEveryAddress. */
    std::unique_ptr<XOwnNetwork> ownNetwork;
    XSiteScriptServer everyAddress;
};

/** The tests of fixture Base in a browser, each once per engine. */
template <class Base>
class InBrowser : public Base, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        if (const juce::String missing = web_test::engineUnavailable(this->GetParam(), this->appFolder()); missing.isNotEmpty())
            GTEST_SKIP() << missing;
    }
};

/** The site master's site in a browser. */
class SiteMasterBrowser : public InBrowser<SiteMasterDevice>
{
protected:

    /** The errors the browser reported but its failed loads, which the server's record shows as
        each engine does: the page's own failures. */
    static juce::StringArray failures(const juce::var& errors)
    {
        juce::StringArray failed;
        if (auto* list = errors.getArray())
            for (const auto& error : *list)
                if (!error.toString().contains("Failed to load resource"))
                    failed.add(error.toString());
        return failed;
    }

    /** The server scripts run in php's own server, which needs php-cli with php-xml. */
    static bool havePHP() { return XphpUnavailable().isEmpty(); }

    using Binding = std::function<std::pair<juce::String, juce::String>(int)>;
    using Change = std::function<juce::Array<juce::var>(int, int)>;

    /** A visit of an open page of the small controls, named name and drawn by page(binding), each
        control on a parameter of the DSP of its own holding 40 (its visitor holds no session, and
        so gets every value with every update), worked by the steps of stepsOf(change, png), where
        another visitor changes the DSP's values through the server scripts. The visit's result,
        checked for page errors. */
    juce::var visitSmallControls(const juce::String& name, const std::vector<web_test::FieldCases::Small>& controls,
                                 const std::function<juce::String(const Binding&)>& page,
                                 const std::function<juce::Array<juce::var>(const Change&, const juce::String&)>& stepsOf,
                                 const juce::File& png)
    {
        XBrivantaSMDeviceProxy proxy(deviceRecord());
        XProxyCommandWait idle(proxy);
        XBrivantaSMPhysicalDevice physical(&proxy);
        EXPECT_NE(model->XcreateDefaultChild(), nullptr);
        addWebPage(name, page([](int n) { return std::make_pair(juce::String(), parameterElement(n)); }), {});
        addDSP();
        const juce::File root = appFolder().getChildFile("device/www");
        pushAndLayOut(physical, proxy, root);
        device.edit([&](SimulatedDevice::State& s) {
            for (const auto& small : controls)
                s.values[record(small.control)] = 40;
        });
        XSiteScriptServer server;
        server.record = appFolder().getChildFile("answers.log");
        EXPECT_TRUE(server.start(root, appFolder().getChildFile("sessions")));
        const auto change = [&](int control, int raw) {
            return juce::Array<juce::var> { web_test::FieldCases::keep(scriptWrite(control, juce::String(raw), "omit"),
                                                                       "write " + juce::String(control)) };
        };
        juce::Array<juce::var> steps { web_test::FieldCases::wait(
            "XPage.ready && " + web_test::FieldCases::element(web_test::FieldCases::id(controls.back().control, "Value"))
            + ".value === '40'") };
        steps.addArray(stepsOf(change, png.getFullPathName()));
        const juce::var worked = web_test::operatePage(GetParam(),
            "http://127.0.0.1:" + juce::String(server.port) + "/" + name + ".html", steps, appFolder());
        EXPECT_TRUE(failures(worked["errors"]).isEmpty()) << failures(worked["errors"]).joinIntoString("\n");
        return worked;
    }
};

/** The login form in a browser. */
class SiteMasterLoginBrowser : public InBrowser<SiteMasterLogin>
{
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Browser, SiteMasterBrowser, testing::ValuesIn(web_test::C_engines), web_test::EngineName());
INSTANTIATE_TEST_SUITE_P(Browser, SiteMasterLoginBrowser, testing::ValuesIn(web_test::C_engines), web_test::EngineName());

TEST_F(SiteMasterDevice, FactoryMakesItWithItsThreeDocumentsInOrderAndReadsItsElementBack)
{
    for (const DormekObjectID id : { 700070, 700164 })
    {
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(id, nullptr, nullptr));
        auto* master = dynamic_cast<XBrivantaSMDevice*>(made.get());
        ASSERT_NE(master, nullptr) << id;
        EXPECT_EQ(master->guiObjectID, 400006);
        EXPECT_EQ(juce::StringArray(master->acceptedTags, master->acceptedTagCount).joinIntoString(","),
                  "WEB_SERVER,SCHEDULER,THIRD_PARTY_CONTROL");
        EXPECT_TRUE(master->webFileList == nullptr && master->panelImageConfig == nullptr);
    }
    const XBrivantaSMDevice constructed(nullptr);
    EXPECT_EQ(constructed.XSizableComponent::width, 250);
    EXPECT_EQ(constructed.XSizableComponent::height, 120);
    XBaseObject* first = model->XcreateDefaultChild();
    const auto& children = model->XgetChildren();
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(first, children[0]);
    auto* webServer = dynamic_cast<XProjectWebServerContainer*>(children[0]);
    ASSERT_NE(webServer, nullptr);
    EXPECT_EQ(webServer->XgetChildren().size(), 1);
    EXPECT_NE(dynamic_cast<XProjectThirdPartyControlContainer*>(children[1]), nullptr);
    EXPECT_NE(dynamic_cast<XProjectScheduleContainer*>(children[2]), nullptr);
    EXPECT_TRUE(dynamic_cast<XBaseContainer*>(children[1])->XgetChildren().isEmpty());
    // Editors: the web server's (one per page), then one each for the scheduler and the 3rd-party list.
    juce::Array<XBaseObject*> editors;
    DormekEditingPanelType panelType = 0;
    EXPECT_TRUE(model->XcreateObjectEditor(model, panelType, editors));
    EXPECT_EQ(panelType, 2);
    ASSERT_EQ(editors.size(), 3);
    EXPECT_EQ(editors[1]->objectID, XProjectScheduleContainer::C_editorObjectID);
    EXPECT_EQ(editors[2]->objectID, XProjectThirdPartyControlContainer::C_editorObjectID);
    for (auto* editor : editors)
        delete editor;
    EXPECT_EQ(model->XcreateObjectEditorForChild(model, children[0]), nullptr);
    DormekResultStatus status = 5;
    juce::String message;
    EXPECT_TRUE(model->XvalidateDeviceForSave(status, message));
    EXPECT_EQ(status, 0);

    // The element, written and read back by the safe reader into a new model: the same documents.
    const juce::File file = appFolder().getChildFile("site.xml");
    {
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(model->XupdateXML(&stream, true, false, false));
    }
    auto element = XXMLUtility::XparseXML(file.loadFileAsString().toRawUTF8(), file.getSize(), "site");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getTagName(), "BRIVANTA_SITE_MASTER_DEVICE");
    std::unique_ptr<XBaseObject> loaded(XBaseObject::XcreateObject(700070, nullptr, nullptr));
    auto* copy = dynamic_cast<XBrivantaSMDevice*>(loaded.get());
    ASSERT_TRUE(copy != nullptr && copy->XloadXML(element.get()));
    ASSERT_EQ(copy->XgetChildren().size(), 3);
    EXPECT_NE(XBrivantaSMDevice::XfindWebServer(copy->XgetChildren()), nullptr);
    EXPECT_NE(XBrivantaSMDevice::XfindScheduler(copy->XgetChildren()), nullptr);
    EXPECT_NE(XBrivantaSMDevice::XfindThirdPartyList(copy->XgetChildren()), nullptr);
}

TEST_F(SiteMasterDevice, CompiledSiteReachesTheSimulatedSiteMasterIntactWithItsFortyAssets)
{
    XBrivantaSMDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaSMPhysicalDevice physical(&proxy);
    addSite();
    bind(physical);
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;

    // Never compiled: nothing to send and nothing said.
    EXPECT_FALSE(push(pushed, message));
    EXPECT_EQ(message, "");
    EXPECT_TRUE(pushed.isEmpty());

    const auto compiled = compile(*model);
    ASSERT_TRUE(compiled.result) << compiled.detail;
    EXPECT_TRUE(compiled.proceed);
    EXPECT_EQ(compiled.modified, 0);
    ASSERT_TRUE(model->webFileList != nullptr && model->panelImageConfig != nullptr);
    EXPECT_EQ(model->webFileList->deviceID, deviceKey());
    // The picture of Main Hall, once.
    ASSERT_EQ(model->panelImageConfig->images.size(), 1);
    EXPECT_EQ(model->panelImageConfig->images[0]->toString(), "LOGO");

    ASSERT_TRUE(push(pushed, message)) << message;
    EXPECT_EQ(message, "");
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed[0], &physical);
    EXPECT_EQ(physical.readyStatus, 3);
    const XBrivantaWebFileListConfig& list = *model->webFileList;
    EXPECT_EQ(list.fileTargets, C_siteFiles);
    const juce::String app = appFolder().getFullPathName();
    EXPECT_EQ(list.fileNames[0], app + "/project.conf");
    EXPECT_EQ(list.fileNames[1], app + "/devices.conf");
    EXPECT_EQ(list.fileNames[6], app + "/web/password.conf");
    EXPECT_EQ(list.fileNames[8], app + "/web/javascript/XObjectList_0.js");
    juce::StringArray resources;
    for (const auto& name : XBrivantaSMDevice::C_styleFileList)
        resources.add("styles/" + name);
    for (const auto& name : XBrivantaSMDevice::C_javascriptFileList)
        resources.add("javascript/" + name);
    for (const auto& name : XBrivantaSMDevice::C_cgiFileList)
        resources.add("cgi/" + name);
    ASSERT_EQ(resources.size(), 42);
    EXPECT_TRUE(resources.contains("styles/XTextBox.css") && resources.contains("javascript/XTextBox.js"));
    EXPECT_EQ(list.resourceTargets, resources);
    EXPECT_EQ(list.resourceNames[0], "Dial10X.png");
    EXPECT_EQ(list.resourceNames[41], "XLogin.php");

    ASSERT_TRUE(xwaitFor([&] { return proxy.XgetDeviceDataStatus() != 3; }));
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1);
    const auto st = device.snapshot();
    EXPECT_EQ(st.name, "Site");
    for (int i = 0; i < list.fileNames.size(); ++i)
    {
        const juce::File local(list.fileNames[i]);
        ASSERT_TRUE(local.existsAsFile()) << list.fileNames[i];
        ASSERT_EQ(st.files.count(list.fileTargets[i].toStdString()), 1u) << list.fileTargets[i];
        EXPECT_EQ(st.files.at(list.fileTargets[i].toStdString()), bytesOf(local)) << list.fileTargets[i];
    }
    EXPECT_EQ(st.files.at("images/PanelImage_1"), Bytes({ 'L', 'O', 'G', 'O' }));
    // The password list stays its owner's alone, and nothing of it reaches the log.
    EXPECT_EQ(juce::File(list.fileNames[6]).getFileName(), "password.conf");
#if DZ_HAVE_RESOURCES
    const juce::File assets = juce::File(DZ_TEST_SOURCE_ROOT).getChildFile("resources/web");
    for (int i = 0; i < resources.size(); ++i)
    {
        ASSERT_EQ(st.files.count(resources[i].toStdString()), 1u) << resources[i];
        // A server script goes out as embedded, its shared code written into it.
        int size = 0;
        const char* embedded = BinaryData::getNamedResource(
            XUtility::XconvertFileNameToResourceName(list.resourceNames[i]).toRawUTF8(), size);
        const Bytes expected = list.resourceNames[i].endsWith(".php") && embedded != nullptr
                                   ? xbytes(embedded, (size_t) size)
                                   : bytesOf(assets.getChildFile(list.resourceNames[i]));
        EXPECT_EQ(st.files.at(resources[i].toStdString()), expected) << resources[i];
    }
    EXPECT_EQ(log.count("resource not found"), 0);
#endif
    EXPECT_EQ(log.count("password.conf"), 0);

    // The same compile pushed again: a list of its own, the eleven files once, the upload done again
    // (to a device that has dropped its copies, so that no hash of them is asked for).
    device.edit([](SimulatedDevice::State& s) { s.files.clear(); });
    const XBrivantaWebFileListConfig::Ptr first = model->webFileList;
    ASSERT_TRUE(push(pushed, message)) << message;
    EXPECT_NE(model->webFileList, first);
    EXPECT_EQ(model->webFileList->fileTargets, C_siteFiles);
    EXPECT_EQ(first->fileTargets, C_siteFiles);
    ASSERT_TRUE(xwaitFor([&] { return proxy.XgetDeviceDataStatus() != 3; }));
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1);
    EXPECT_EQ(device.snapshot().files.count("index.html"), 1u);
}

TEST_F(SiteMasterDevice, PushesThatCannotReachASiteMasterSayWhyOnce)
{
    addSite();
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    // Unbound.
    const auto unbound = compile(*model);
    EXPECT_TRUE(unbound.result);
    EXPECT_FALSE(unbound.proceed);
    EXPECT_EQ(unbound.status, 1);
    EXPECT_FALSE(push(pushed, message));
    EXPECT_EQ(message, C_notMapped);

    // Bound to a touch panel: left out of the compile, and the push says it is not mapped.
    {
        XBrivantaDadazDeviceProxy panelProxy(deviceRecord());
        XBrivantaDadazPhysicalDevice panel(&panelProxy);
        bind(panel);
        const auto other = compile(*model);
        EXPECT_TRUE(other.result);
        EXPECT_FALSE(other.proceed);
        EXPECT_EQ(other.status, 1);
        EXPECT_EQ(other.detail, "");
        EXPECT_EQ(model->webFileList, nullptr);
        message.clear();
        EXPECT_FALSE(push(pushed, message));
        EXPECT_EQ(message, C_notMapped);
        EXPECT_TRUE(pushed.isEmpty());
        model->mappedPhysicalDevice = nullptr;
    }

    // A site master without a proxy: it counts as reached, and the load cannot be handed over.
    XBrivantaSMPhysicalDevice bare(nullptr);
    bind(bare);
    ASSERT_TRUE(compile(*model).result);
    message.clear();
    EXPECT_FALSE(push(pushed, message));
    EXPECT_EQ(message, "Error Loading Panel Config to Device:Site\n");
    EXPECT_EQ(pushed.size(), 1);

    // Without its 3rd-party list: false with nothing said, proceed still true.
    model->XremoveChild(XBrivantaSMDevice::XfindThirdPartyList(model->XgetChildren()));
    const auto missing = compile(*model);
    EXPECT_FALSE(missing.result);
    EXPECT_TRUE(missing.proceed);
    EXPECT_EQ(missing.detail, "");
    model->mappedPhysicalDevice = nullptr;
}

TEST_F(SiteMasterDevice, APushThatCannotListABoundDSPNamesItAndIsNoSuccessYetTheSiteGoesOut)
{
    XBrivantaSMDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaSMPhysicalDevice physical(&proxy);
    model->XsetName("Lobby SM");
    addSite();
    // Bound DSPs of every case: not found yet, found without a proxy, found without an address,
    // found with an address text that is no IP address or is the null address, found with an
    // address; one that no page uses, not found; and a DSP bound to nothing, which the site has no
    // ID for.
    const auto found = [](const char* address) {
        auto* record = deviceRecord();
        record->ipText = address;
        return record;
    };
    XDeviceProxy unaddressedProxy(found("")), localProxy(found("localhost")), nullProxy(found("0.0.0.0"));
    XPhysicalDevice withoutProxy(nullptr), withoutAddress(&unaddressedProxy), atLocalhost(&localProxy),
        atNullAddress(&nullProxy);
    const juce::String notFound = "\" is not found on the network yet: the site is handed over for upload to \"Lobby SM\" without it; "
                                  "push again once the device is found.\n";
    const juce::String noAddress = "\" has no network address: the site is handed over for upload to \"Lobby SM\" without it; "
                                   "push again once the device has one.\n";
    struct DSP
    {
        const char* name;
        juce::uint64 id;
        XPhysicalDevice* device;
        bool onPage;
        juce::String line;   // the message line while it is left out; empty: none
        juce::String logged; // its entry in the log line while it is left out; empty: listed
    };
    const DSP dsps[] = {
        { "Stage DSP", 0x020000000031ull, nullptr, true, notFound, "\"Stage DSP\" (not found)" },
        { "Foyer DSP", 0x020000000032ull, &withoutProxy, true, noAddress, "\"Foyer DSP\" (no address)" },
        { "Bar DSP", 0x020000000033ull, &withoutAddress, true, noAddress, "\"Bar DSP\" (no address)" },
        { "Loft DSP", 0x020000000034ull, &atLocalhost, true, noAddress,
          "\"Loft DSP\" (address \"localhost\" is no IP address)" },
        { "Attic DSP", 0x020000000037ull, &atNullAddress, true, noAddress,
          "\"Attic DSP\" (address \"0.0.0.0\" is the null address)" },
        { "Hall DSP", 0x020000000035ull, &dspPhysical, true, "", "" },
        { "Spare DSP", 0x020000000036ull, nullptr, false, "", "\"Spare DSP\" (not found, on no page)" },
        { "Unbound DSP", 0, nullptr, false, "", "" },
    };
    juce::Array<XBaseDevice*> models;
    const juce::ScopeGuard unbind { [&] {
        for (auto* dsp : models)
            dsp->mappedPhysicalDevice = nullptr;
    } };
    // A page "Controls" reads and writes a parameter of each DSP a page uses, a text box each.
    juce::String boxes;
    int box = 0;
    for (const auto& d : dsps)
    {
        XBaseObject* made = XBaseObject::XcreateObject(700001, &project, nullptr);
        auto* dsp = dynamic_cast<XBaseDevice*>(made);
        auto* named = dynamic_cast<XNamedComponent*>(made);
        ASSERT_TRUE(dsp != nullptr && named != nullptr);
        named->XsetName(d.name);
        dsp->mappedDeviceID = (juce::int64) d.id;
        dsp->mappedPhysicalDevice = d.device;
        project.XaddChild(made);
        models.add(dsp);
        if (d.onPage)
        {
            ++box;
            boxes << web_test::component(116004, " COMP_ID=\"" + juce::String(box) + "\"", parameterElement(box, d.id));
        }
    }
    addWebPage("Controls", boxes, "");
    bind(physical);
    ASSERT_TRUE(compile(*model).result);

    const juce::String head = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DORMEK>\n";
    const auto listed = [&](juce::uint64 id) {
        return "    <DEVICE ID=\"0x" + XWebText::XdeviceIDText(id) + "\" IP=\"127.0.0.1\" PORT=\""
               + juce::String(device.peer.listener.port) + "\"></DEVICE>\n";
    };
    const auto sent = [&] {
        const Bytes bytes = device.snapshot().files.at("../conf/devices.conf");
        return juce::String::fromUTF8((const char*) bytes.data(), (int) bytes.size());
    };
    // The push's log lines on the address list, from their level on, one a line.
    const auto loggedLines = [&] {
        juce::StringArray matching;
        for (const auto& line : log.lines())
            if (line.contains("XpushProjectToPhysicalDevice: The device address list"))
                matching.add(line.fromFirstOccurrenceOf("*ERROR  * ", true, false));
        return matching.joinIntoString("\n");
    };
    const juce::String logStart =
        "*ERROR  * XBrivantaSMDevice::XpushProjectToPhysicalDevice: The device address list of \"Lobby SM\" leaves out DSP ";

    // The site goes out with the one address there is; the push names each DSP a page uses that
    // it could not list, says which case it is and where the site went, and is not a success.
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    EXPECT_FALSE(push(pushed, message));
    juce::String lines, entries, addresses;
    for (const auto& d : dsps)
    {
        if (d.line.isNotEmpty())
            lines << "Device \"" << d.name << d.line;
        if (d.logged.isNotEmpty())
            entries << (entries.isEmpty() ? "" : ", ") << d.logged;
        else if (d.id != 0)
            addresses << listed(d.id);
    }
    EXPECT_EQ(message, lines);
    EXPECT_EQ(loggedLines(), logStart + entries);
    EXPECT_EQ(pushed.size(), 1);
    ASSERT_TRUE(xwaitFor([&] { return proxy.XgetDeviceDataStatus() != 3; }));
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1);
    EXPECT_EQ(sent(), head + addresses + "</DORMEK>\n");

    // Once every DSP a page uses is found, the next push lists them and is a success: the DSP no
    // page uses, still not found, is named in the log alone.
    addresses.clear();
    for (int i = 0; i < (int) std::size(dsps); ++i)
        if (dsps[i].onPage)
        {
            models[i]->mappedPhysicalDevice = &dspPhysical;
            addresses << listed(dsps[i].id);
        }
    device.edit([](SimulatedDevice::State& s) { s.files.clear(); });
    message.clear();
    EXPECT_TRUE(push(pushed, message)) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(loggedLines(), logStart + entries + "\n" + logStart + "\"Spare DSP\" (not found, on no page)");
    ASSERT_TRUE(xwaitFor([&] { return proxy.XgetDeviceDataStatus() != 3; }));
    EXPECT_EQ(sent(), head + addresses + "</DORMEK>\n");
}

TEST_P(SiteMasterBrowser, ReceivedSiteShowsEveryKindAndSendsEachOperationAsItsRequest)
{
    juce::String output;
    XBrivantaSMDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaSMPhysicalDevice physical(&proxy);
    addSite();
    // A third page, named as a URL would read it, with every kind of object, each control on a
    // parameter of its own.
    auto room = web_test::readPanel(web_test::panelText(
        "Room #2?", web_test::everyKindComponents(
                        [](int n) {
                            return std::make_pair(juce::String(), "<DSP_CONTROL MOD_DEF_NAME=\"GAIN___0\" MOD_ID=\"7\" "
                                                                  "PARAM_ID=\"" + juce::String(n) + "\"/>");
                        },
                        "Main Hall")));
    ASSERT_NE(room, nullptr);
    auto* webServer = XBrivantaSMDevice::XfindWebServer(model->XgetChildren());
    room->parent = webServer->XgetContainerObject();
    webServer->XaddChild(room.release());

    // The web root as the device holds it; its configuration folder lies outside.
    const juce::File root = appFolder().getChildFile("device/www");
    pushAndLayOut(physical, proxy, root);
    EXPECT_FALSE(root.getChildFile("password.conf").exists());
    const juce::File state = appFolder().getChildFile("peer");
    ASSERT_TRUE(state.createDirectory());
    ASSERT_TRUE(XHTTPSTestPeer::makeCertificate(state, "site", "IP:127.0.0.1"));
    XHTTPSTestPeer peer;
    ASSERT_TRUE(peer.startScript(state, "site", "http/web_site_peer.py",
                                 { "--site", root.getFullPathName(), "--state", state.getFullPathName() }));
    juce::StringArray command = web_test::browserCommand("web_site_browser.py", GetParam());
    command.addArray({ "--base", peer.url("/"), "--button", "Main Hall", "--button", "Room #2?", "--page",
                       "Main_Hall.html", "--page", "Lobby.html" });
    ASSERT_TRUE(XrunTestTool(command, appFolder(), output, 240000))
        << output;
    const juce::var seen = juce::JSON::parse(output);
    ASSERT_TRUE(seen.isObject()) << output;
    EXPECT_EQ(seen["home"]["errors"].size(), 0) << juce::JSON::toString(seen["home"]);
    for (const char* page : { "Main_Hall.html", "Lobby.html" })
    {
        const juce::var loaded = seen["pages"][page];
        EXPECT_EQ(loaded["errors"].size(), 0) << page << ": " << juce::JSON::toString(loaded);
        EXPECT_GT(loaded["objects"].size(), 0) << page;
    }
    EXPECT_TRUE(seen["clicks"]["Main Hall"].toString().endsWith("/cgi/XLogin.php?PAGE=Main_Hall.html"));
    // The odd name reaches its page through the login script, which is given the page file.
    const juce::String roomClick = seen["clicks"]["Room #2?"].toString();
    ASSERT_TRUE(roomClick.contains("/cgi/XLogin.php?PAGE=")) << roomClick;
    const juce::String roomFile = juce::URL::removeEscapeChars(roomClick.fromFirstOccurrenceOf("PAGE=", false, false));
    EXPECT_EQ(roomFile, "Room_#2?.html");
    ASSERT_TRUE(root.getChildFile(roomFile).existsAsFile());

    // The page of every kind: drawn where the design put it, each operation sent as its write. It
    // is pictured and worked once its first read of the values has had its answer (this server
    // gives none: the page keeps its controls covered), so that no value can come in between.
    const juce::String shot = appFolder().getChildFile("room.png").getFullPathName();
    const juce::String firstRead = "XPage.ready && performance.getEntriesByType('resource')"
                                   ".some(function (e) { return e.name.indexOf('/cgi/XDSPReadPage.php') >= 0; })";
    juce::Array<juce::var> steps { juce::JSON::parse("{\"wait\": " + juce::JSON::toString(firstRead) + "}"),
                                   juce::JSON::parse(R"~({"eval": "XPage.objects.length", "as": "count"})~") };
    steps.addArray(web_test::placementSteps());
    for (const char* step : { R"~({"drag": "X_2_Thumb", "by": [0, -20]})~", R"~({"click": "X_16_Action"})~",
                              R"~({"click": "X_31_Action"})~", R"~({"type": "X_32_Value", "text": "12"})~",
                              R"~({"wait": "XPage.objects.every(function (o) { return !(o.pendingWrites > 0); })"})~" })
        steps.add(juce::JSON::parse(step));
    steps.insert(4, juce::JSON::parse("{\"screenshot\": " + juce::JSON::toString(shot) + "}"));
    const juce::var worked = web_test::operatePage(GetParam(), peer.url("/Room_%232%3F.html"), steps, appFolder());
    EXPECT_EQ(worked["errors"].size(), 0) << juce::JSON::toString(worked["errors"]);
    EXPECT_EQ((int) worked["values"]["count"], 42);
    web_test::expectPicture(GetParam(), juce::File(shot), "tests/model/device/XBrivantaSiteRoom");

    // Each write names the page and the control's own parameter (its number is the control's).
    juce::StringArray writes;
    for (auto& line : juce::StringArray::fromLines(state.getChildFile("requests.jsonl").loadFileAsString()))
        if (line.isNotEmpty() && juce::JSON::parse(line)["path"].toString() == "/cgi/XDSPWrite.php")
            writes.add(juce::JSON::parse(line)["body"].toString());
    for (int control : { 2, 16, 31, 32 })
    {
        bool found = false;
        for (const auto& body : writes)
            found = found || (body.startsWith("page=2&key=0x") && body.contains("-" + juce::String(control) + "&value="));
        EXPECT_TRUE(found) << control << ": " << writes.joinIntoString("\n");
    }
    // The preset button recalls by writing its preset number.
    EXPECT_TRUE(writes.joinIntoString("\n").contains("-31&value=3")) << writes.joinIntoString("\n");
}

TEST_F(SiteMasterDevice, ServerScriptsOfThePushedSiteReadAndWriteTheDSPForTheirPagesAlone)
{
    if (XphpUnavailable().isNotEmpty())
        GTEST_SKIP() << XphpUnavailable();
    XBrivantaSMDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaSMPhysicalDevice physical(&proxy);
    addControlSite();
    addDSP();
    const juce::File root = appFolder().getChildFile("device/www");
    pushAndLayOut(physical, proxy, root);

    // The push told the site master where the project's DSP is: where this computer reaches it.
    SimulatedDevice& dsp = device;
    EXPECT_EQ(root.getChildFile("../conf/devices.conf").loadFileAsString(),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DORMEK>\n    <DEVICE ID=\"0x02000000002A\" IP=\"127.0.0.1\" PORT=\""
                  + juce::String(device.peer.listener.port) + "\"></DEVICE>\n</DORMEK>\n");
    XSiteScriptServer server;
    ASSERT_TRUE(server.start(root, appFolder().getChildFile("sessions")));
    XHTTPTestClient browser(server.port);

    // A page without a password opens at once; the data of a page follow the page's records alone.
    const XHTTPReply opened = browser.get("/cgi/XLogin.php?PAGE=Controls.html");
    EXPECT_EQ(opened.status, 303) << opened.head << opened.body;
    EXPECT_EQ(opened.header("Location"), "../Controls.html");
    const XHTTPReply page = browser.get("/cgi/XDSPReadPage.php?page=1");
    ASSERT_EQ(page.status, 200) << page.body;
    for (int p : { 2, 3, 4, 5 })
        EXPECT_EQ((int) page.json()["values"][key(p).toRawUTF8()], SimulatedDevice::partialValue(record(p).data())) << p;
    EXPECT_FALSE(page.json()["values"].hasProperty(key(6).toRawUTF8()));

    // Writes: in range on a controllable record reach the DSP as single-parameter writes.
    for (const auto& [p, value] : { std::pair<int, int> { 2, -100 }, { 2, 55 }, { 3, 1 }, { 4, 123456 } })
    {
        const XHTTPReply written = browser.post("/cgi/XDSPWrite.php", 
            { { "page", "1" }, { "key", key(p) }, { "value", juce::String(value) } });
        EXPECT_EQ(written.status, 200) << p << ": " << written.body;
        EXPECT_EQ((int) written.json()["values"][key(p).toRawUTF8()], value) << written.body;
    }
    const auto writes = dsp.snapshot().writes;
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[1], std::make_pair(record(2), 55));
    EXPECT_EQ(writes[2], std::make_pair(record(3), 1));

    // Refused writes leave the DSP alone, each with its own status.
    struct Refused
    {
        int status;
        juce::String page, key, value;
    };
    const Refused refused[] = {
        { 422, "1", key(2), "101" },          // outside the slider's range
        { 403, "1", key(5), "1" },            // a read-only box
        { 403, "1", key(6), "1" },            // a parameter of another page
        { 403, "0", key(2), "1" },            // a page that does not carry it
        { 400, "1", key(2), "1.5" },          // not an integer
        { 400, "1", key(2), "2147483648" },   // beyond 32 bits
        { 400, "1", "0x02000000002A-3-7-1-2", "1" },
        { 400, "one", key(2), "1" },
        { 404, "9", key(2), "1" },
    };
    for (const auto& r : refused)
    {
        const XHTTPReply reply = browser.post("/cgi/XDSPWrite.php", 
            { { "page", r.page }, { "key", r.key }, { "value", r.value } });
        EXPECT_EQ(reply.status, r.status) << r.page << " " << r.key << " " << r.value << ": " << reply.body;
        EXPECT_TRUE(reply.json()["error"].toString().isNotEmpty()) << reply.body;
    }
    EXPECT_EQ(browser.get("/cgi/XDSPWrite.php?page=1&key=" + key(2) + "&value=1").status, 405);
    EXPECT_EQ(dsp.snapshot().writes.size(), 4u);

    // A page with a password: closed until the right password is given, a wrong one said so.
    EXPECT_EQ(browser.get("/cgi/XDSPReadPage.php?page=2").status, 401);
    const XHTTPReply form = browser.get("/cgi/XLogin.php?PAGE=Locked.html");
    EXPECT_EQ(form.status, 200);
    EXPECT_TRUE(form.body.contains("type=\"password\"")) << form.body;
    const XHTTPReply wrong = browser.post("/cgi/XLogin.php", { { "PAGE", "Locked.html" }, { "PASSWORD", "s3cre" } });
    EXPECT_EQ(wrong.status, 401);
    EXPECT_TRUE(wrong.body.contains("Wrong password")) << wrong.body;
    EXPECT_EQ(browser.post("/cgi/XDSPWrite.php", { { "page", "2" }, { "key", key(6) }, { "value", "1" } }).status, 401);
    // The wrong password's wait (a second) passes before the right one is taken.
    XHTTPReply right;
    EXPECT_TRUE(xwaitFor([&] {
        right = browser.post("/cgi/XLogin.php", { { "PAGE", "Locked.html" }, { "PASSWORD", "s3cret" } });
        return right.status != 429;
    }));
    EXPECT_EQ(right.status, 303) << right.body;
    EXPECT_EQ(right.header("Location"), "../Locked.html");
    EXPECT_EQ(browser.get("/cgi/XDSPReadPage.php?page=2").status, 200);
    XHTTPTestClient stranger(server.port);
    EXPECT_EQ(stranger.get("/cgi/XDSPReadPage.php?page=2").status, 401);

    // Updates: what changed since the last reply, a change made on the DSP included (the session
    // the login made remembers what each reply sent).
    const juce::String sequence = browser.get("/cgi/XDSPReadPage.php?page=1").json()["seq"].toString();
    for (const auto& [p, value] : { std::pair<int, int> { 2, 54 }, { 3, 0 }, { 4, 123455 } })
        EXPECT_EQ(browser.post("/cgi/XDSPWrite.php", { { "page", "1" }, { "key", key(p) }, { "value", juce::String(value) } })
                      .status, 200) << p;
    const XHTTPReply first = browser.get("/cgi/XDSPUpdate.php?page=1&since=" + sequence);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.json()["values"].getDynamicObject()->getProperties().size(), 3) << first.body;
    dsp.edit([](SimulatedDevice::State& s) { s.values[record(4)] = -7; });
    const XHTTPReply second = browser.get("/cgi/XDSPUpdate.php?page=1&since=" + first.json()["seq"].toString());
    ASSERT_EQ(second.status, 200) << second.body;
    EXPECT_EQ(juce::JSON::toString(second.json()["values"], true), "{\"" + key(4) + "\": -7}");
    const XHTTPReply read = browser.get("/cgi/XDSPRead.php?page=1&keys=" + key(4) + "," + key(2));
    EXPECT_EQ(juce::JSON::toString(read.json()["values"], true), "{\"" + key(4) + "\": -7, \"" + key(2) + "\": 54}");
    EXPECT_EQ(browser.get("/cgi/XDSPRead.php?page=1&keys=" + key(6)).status, 403);
    EXPECT_EQ(browser.get("/cgi/XDSPUpdate.php?page=1&since=x").status, 400);

    // Only page files of the site are ever named.
    for (const char* name : { "../conf/password.conf", "index.html", "..%2Fconf%2Fwebserver.conf", "Controls.htm", "" })
        EXPECT_EQ(stranger.get("/cgi/XLogin.php?PAGE=" + juce::String(name)).status, juce::String(name).isEmpty() ? 400 : 404) << name;

    // A DSP that does not answer: an error status within about a second, not a hang.
    dsp.setUnanswered([](const Request&) { return true; });
    const auto began = juce::Time::getMillisecondCounter();
    const XHTTPReply lost = browser.get("/cgi/XDSPReadPage.php?page=1");
    EXPECT_EQ(lost.status, 502) << lost.body;
    EXPECT_LT(juce::Time::getMillisecondCounter() - began, 5000u);
    EXPECT_EQ(browser.post("/cgi/XDSPWrite.php", { { "page", "1" }, { "key", key(2) }, { "value", "1" } }).status, 502);
    dsp.setUnanswered(nullptr);

    // A password list that is no longer well-formed (a password written with a bare "&") closes
    // every page rather than opening any.
    ASSERT_TRUE(root.getChildFile("../conf/password.conf")
                    .replaceWithText("<DORMEK>\n<PAGE>\n  <PAGE_NAME>Locked.html</PAGE_NAME>\n  <PASSWORD>a&b</PASSWORD>\n</PAGE>\n</DORMEK>"));
    EXPECT_EQ(stranger.get("/cgi/XLogin.php?PAGE=Controls.html").status, 500);
    EXPECT_EQ(browser.get("/cgi/XDSPReadPage.php?page=2").status, 500);
}

TEST_F(SiteMasterDevice, ServerScriptsRefuseWhatAnAttackerTriesAndLogoutEndsTheGrants)
{
    if (XphpUnavailable().isNotEmpty())
        GTEST_SKIP() << XphpUnavailable();
    XBrivantaSMDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaSMPhysicalDevice physical(&proxy);
    addControlSite();
    addMorePages();
    addDSP();
    const juce::File root = appFolder().getChildFile("device/www");
    // An earlier push in which the third page was an open page named Old: its file stays on the
    // site master, with the same object list.
    XControlPanelWebContainer* locked = page("Locked");
    ASSERT_NE(locked, nullptr);
    locked->XsetName("Old");
    locked->password = {};
    pushAndLayOut(physical, proxy, root);
    device.edit([](SimulatedDevice::State& s) { s.files.clear(); }); // no hashes asked for the second time
    locked->XsetName("Locked");
    locked->password = "s3cret";
    pushAndLayOut(physical, proxy, root);
    ASSERT_TRUE(root.getChildFile("Old.html").existsAsFile());
    const juce::File sessions = appFolder().getChildFile("sessions");
    XSiteScriptServer server;
    ASSERT_TRUE(server.start(root, sessions));
    const auto sessionFiles = [&] { return sessions.findChildFiles(juce::File::findFiles, false, "sess_*").size(); };
    const juce::String own = "http://127.0.0.1:" + juce::String(server.port);

    // Each request of a visitor without a session, and what it gets.
    struct Case
    {
        const char* what;
        juce::String path;
        std::vector<std::pair<juce::String, juce::String>> form; // posted when not empty
        juce::StringArray headers;
        int status;
    };
    const auto write = [](int page, int parameter, int value) {
        return std::vector<std::pair<juce::String, juce::String>> {
            { "page", juce::String(page) }, { "key", key(parameter) }, { "value", juce::String(value) } };
        };
    const Case cases[] = {
        { "the page file an earlier push left", "/cgi/XLogin.php?PAGE=Old.html", {}, {}, 404 },
        { "the data of the page whose object list it includes", "/cgi/XDSPReadPage.php?page=2", {}, {}, 401 },
        { "that page itself, which asks for its password", "/cgi/XLogin.php?PAGE=Locked.html", {}, {}, 200 },
        { "a page whose password is blanks", "/cgi/XLogin.php?PAGE=Blank.html", {}, {}, 200 },
        { "its data", "/cgi/XDSPReadPage.php?page=3", {}, {}, 401 },
        { "a page named \"..\"", "/cgi/XLogin.php?PAGE=...html", {}, {}, 303 },
        { "a page named \"../x\"", "/cgi/XLogin.php?PAGE=.._x.html", {}, {}, 303 },
        { "a write to a meter's parameter", "/cgi/XDSPWrite.php", write(4, 7, 1), {}, 403 },
        { "a write to an LED's parameter, typed into its box", "/cgi/XDSPWrite.php", write(4, 8, 1), {}, 200 },
        { "a write to the slider beside them", "/cgi/XDSPWrite.php", write(4, 10, 1), {}, 200 },
        { "a write to an LED marked non-controllable", "/cgi/XDSPWrite.php", write(4, 11, 1), {}, 403 },
        { "a write to a graph's parameter", "/cgi/XDSPWrite.php", write(4, 12, 1), {}, 403 },
        { "a read of it, a parameter of the page", "/cgi/XDSPRead.php?page=4&keys=" + key(12), {}, {}, 200 },
        { "a write posted by another site", "/cgi/XDSPWrite.php", write(1, 2, 3), { "Origin: http://evil.example" }, 403 },
        { "one that only its referrer names", "/cgi/XDSPWrite.php", write(1, 2, 3), { "Referer: http://evil.example/a.html" }, 403 },
        { "one from a page without an origin", "/cgi/XDSPWrite.php", write(1, 2, 3), { "Origin: null" }, 403 },
        { "one from another port of this host", "/cgi/XDSPWrite.php", write(1, 2, 3), { "Origin: http://127.0.0.1:1" }, 403 },
        { "a write from the site's own page", "/cgi/XDSPWrite.php", write(1, 2, 3), { "Origin: " + own, "Referer: http://evil.example/" }, 200 },
        { "a write whose referrer is the site's", "/cgi/XDSPWrite.php", write(1, 2, 4), { "Referer: " + own + "/Controls.html" }, 200 },
    };
    for (const auto& c : cases)
    {
        XHTTPTestClient stranger(server.port);
        stranger.extraHeaders = c.headers;
        const XHTTPReply reply = c.form.empty() ? stranger.get(c.path) : stranger.post(c.path, c.form);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.head << "\n" << reply.body;
    }
    std::map<int, std::vector<int32_t>> written;
    for (const auto& [r, value] : device.snapshot().writes)
        written[r[13]].push_back(value);
    EXPECT_EQ(written, (std::map<int, std::vector<int32_t>> { { 2, { 3, 4 } }, { 8, { 1 } }, { 10, { 1 } } }));

    // The form says that wrong passwords slow the pages down; each wrong one doubles the wait, which
    // holds for the sender's address, the right password included, with or without a cookie.
    XHTTPTestClient guesser(server.port);
    EXPECT_TRUE(guesser.get("/cgi/XLogin.php?PAGE=Locked.html").body.contains("After each wrong password from here the pages wait longer"));
    const std::vector<std::pair<juce::String, juce::String>> wrong { { "PAGE", "Locked.html" }, { "PASSWORD", "guess" } },
        right { { "PAGE", "Locked.html" }, { "PASSWORD", "s3cret" } };
    XHTTPReply reply = guesser.post("/cgi/XLogin.php", wrong);
    EXPECT_EQ(reply.status, 401);
    EXPECT_TRUE(reply.body.contains("Wait 1 s")) << reply.body;
    reply = guesser.post("/cgi/XLogin.php", wrong);
    EXPECT_EQ(reply.status, 429) << reply.body;
    EXPECT_EQ(XHTTPTestClient(server.port).post("/cgi/XLogin.php", right).status, 429);
    EXPECT_TRUE(xwaitFor([&] { return (reply = guesser.post("/cgi/XLogin.php", wrong)).status != 429; }));
    EXPECT_EQ(reply.status, 401);
    EXPECT_TRUE(reply.body.contains("Wait 2 s")) << reply.body;
    EXPECT_EQ(XHTTPTestClient(server.port).post("/cgi/XLogin.php", right).status, 429);

    // Not one of these requests left a session behind, nor does one with an ID the server never gave.
    XHTTPTestClient planted(server.port);
    planted.cookie = "DZSITE=0123456789abcdefghijklmnopqrstuv";
    EXPECT_EQ(planted.get("/cgi/XDSPReadPage.php?page=1").status, 200);
    EXPECT_EQ(planted.get("/cgi/XLogin.php?PAGE=Locked.html").status, 200);
    EXPECT_EQ(sessionFiles(), 0);

    // The right password from that address once its wait is over: one session, with the grant; the
    // logout ends it and goes home.
    XHTTPTestClient owner(server.port);
    EXPECT_TRUE(xwaitFor([&] { return (reply = owner.post("/cgi/XLogin.php", right)).status != 429; }));
    EXPECT_EQ(reply.status, 303) << reply.body;
    EXPECT_EQ(owner.get("/cgi/XDSPReadPage.php?page=2").status, 200);
    EXPECT_EQ(sessionFiles(), 1);
    const juce::String granted = owner.cookie;
    reply = owner.get("/cgi/XLogin.php?LOGOUT=1");
    EXPECT_EQ(reply.status, 303);
    EXPECT_EQ(reply.header("Location"), "../index.html");
    EXPECT_EQ(sessionFiles(), 0);
    EXPECT_EQ(owner.get("/cgi/XDSPReadPage.php?page=2").status, 401);
    owner.cookie = granted;
    EXPECT_EQ(owner.get("/cgi/XDSPReadPage.php?page=2").status, 401);

    // A device that does not answer: the reply says so, the server's log says where.
    device.setUnanswered([](const Request&) { return true; });
    for (const XHTTPReply& lost : { XHTTPTestClient(server.port).get("/cgi/XDSPReadPage.php?page=1"),
                                    XHTTPTestClient(server.port).post("/cgi/XDSPWrite.php", write(1, 2, 5)) })
    {
        EXPECT_EQ(lost.status, 502);
        EXPECT_EQ(lost.body, "{\"error\":\"device not reachable\"}");
    }
    device.setUnanswered(nullptr);

    // A password list that does not read as the compiler writes it closes every page.
    const char* const unreadable[] = {
        "<PAGE><PAGE_NAME>Locked.html</PAGE_NAME><PASSWORD></PASSWORD></PAGE>",
        "<PAGE><PAGE_NAME>Locked.html</PAGE_NAME></PAGE>",
        "<PAGE><PAGE_NAME>Locked.html</PAGE_NAME><PASSWORD><B/>s3cret</PASSWORD></PAGE>",
        "<PAGE><PAGE_NAME>Locked.html</PAGE_NAME><PASSWORD>s3<!-- -->cret</PASSWORD></PAGE>",
        "<PAGE><PAGE_NAME>Locked.html</PAGE_NAME><PASSWORD>a</PASSWORD><PASSWORD>b</PASSWORD></PAGE>",
    };
    for (const char* entries : unreadable)
    {
        ASSERT_TRUE(root.getChildFile("../conf/password.conf").replaceWithText(juce::String("<DORMEK>\n") + entries + "\n</DORMEK>"));
        EXPECT_EQ(XHTTPTestClient(server.port).get("/cgi/XLogin.php?PAGE=Controls.html").status, 500) << entries;
        EXPECT_EQ(XHTTPTestClient(server.port).get("/cgi/XDSPReadPage.php?page=2").status, 500) << entries;
    }
}

TEST_F(SiteMasterLogin, WrongPasswordsSlowTheirOwnSenderAloneAndNeverShutTheOwnerOut)
{
    const juce::String own = "http://127.0.0.1:" + juce::String(server.port);
    // Each sender is a loopback address of its own, as the scripts see the visitors of a LAN.
    const auto from = [&](const juce::String& address) { return XHTTPTestClient(server.port, address); };
    const auto opens = [&](XHTTPTestClient& visitor) {
        const XHTTPReply reply = visitor.post(login, right);
        return reply.status == 303 && visitor.get("/cgi/XDSPReadPage.php?page=2").status == 200;
    };

    // Posts from another site's page are refused, the right password's too, and counted for nobody:
    // the same address's next wrong password is its first.
    struct Foreign
    {
        const char* what;
        juce::StringArray headers;
        bool rightPassword;
    };
    const Foreign foreign[] = {
        { "the right password from another site", { "Origin: http://evil.example" }, true },
        { "a guess from another site", { "Origin: http://evil.example" }, false },
        { "one that only its referrer names", { "Referer: http://evil.example/guess.html" }, false },
        { "one from a page without an origin", { "Origin: null" }, false },
        { "one from another port of this host", { "Origin: http://127.0.0.1:1" }, false },
        { "one whose origin is foreign and referrer own", { "Origin: http://evil.example", "Referer: " + own + "/" }, false },
    };
    for (const auto& f : foreign)
    {
        XHTTPTestClient visitor = from("127.0.0.2");
        visitor.extraHeaders = f.headers;
        const XHTTPReply reply = visitor.post(login, f.rightPassword ? right : wrong);
        EXPECT_EQ(reply.status, 403) << f.what << ": " << reply.head << "\n" << reply.body;
        EXPECT_TRUE(visitor.cookie.isEmpty()) << f.what;
    }
    XHTTPTestClient guesser = from("127.0.0.2");
    guesser.extraHeaders = { "Origin: " + own };
    XHTTPReply reply = guesser.post(login, wrong);
    EXPECT_EQ(reply.status, 401) << reply.body;
    EXPECT_TRUE(reply.body.contains("Wait 1 s before the next password.")) << reply.body;

    // The guesser sends a wrong password whenever it may: its own guesses stay slow (each heard one
    // doubles its wait, and everything it sends meanwhile is refused unread, its right password
    // too, with or without its cookie), while the owner's right password, sent from another
    // address just after one of its guesses, opens the page at once.
    juce::StringArray heard;
    int refused = 0;
    XHTTPTestClient owner = from("127.0.0.3");
    EXPECT_TRUE(xwaitFor([&] {
        reply = guesser.post(login, wrong);
        if (reply.status == 429)
            return ++refused, false;
        heard.add(waitOf(reply));
        if (heard.size() == 1)
        {
            EXPECT_TRUE(opens(owner));
            EXPECT_EQ(from("127.0.0.2").post(login, right).status, 429);
            EXPECT_EQ(guesser.post(login, right).status, 429);
        }
        return heard.size() == 2;
    }));
    EXPECT_EQ(heard.joinIntoString("|"), "401 Wait 2 s before the next password.|401 Wait 4 s before the next password.");
    EXPECT_GT(refused, 0);

    // Many senders together: a sender's first wrong password brings it a second however many others
    // sent; once the site's budget of wrong passwords is spent, a second one brings the longest wait
    // at once (all but those a refill of the budget may take meanwhile, one each 15 s), and its right
    // password is refused unread. A sender without a wait of its own is still heard, and its right
    // password opens the page.
    const auto sender = [](int n) { return "127.0.1." + juce::String(n); };
    for (int n = 1; n <= 40; ++n)
    {
        reply = from(sender(n)).post(login, wrong);
        ASSERT_EQ(reply.status, 401) << n << ": " << reply.body;
        EXPECT_TRUE(reply.body.contains("Wait 1 s before the next password.")) << n << ": " << reply.body;
    }
    juce::String longest;
    for (int n = 1; n <= 40 && longest.isEmpty(); ++n)
    {
        ASSERT_TRUE(xwaitFor([&] { return (reply = from(sender(n)).post(login, wrong)).status != 429; })) << n;
        ASSERT_EQ(reply.status, 401) << n << ": " << reply.body;
        if (reply.body.contains("Wait 300 s before the next password."))
            longest = sender(n);
        else
            EXPECT_TRUE(reply.body.contains("Wait 2 s before the next password.")) << n << ": " << reply.body;
    }
    ASSERT_TRUE(longest.isNotEmpty());
    EXPECT_EQ(from(longest).post(login, right).status, 429);
    reply = from("127.0.2.1").post(login, wrong);
    EXPECT_EQ(reply.status, 401);
    EXPECT_TRUE(reply.body.contains("Wait 1 s before the next password.")) << reply.body;
    XHTTPTestClient latecomer = from("127.0.2.2");
    EXPECT_TRUE(opens(latecomer));
}

TEST_F(SiteMasterLogin, OneTypoWhileOthersGuessStillLetsItsSenderInAndThoseWhoGoOnGuessingWaitTheLongest)
{
    const auto from = [&](const juce::String& address) { return XHTTPTestClient(server.port, address); };
    const auto opens = [&](XHTTPTestClient& visitor) {
        return visitor.post(login, right).status == 303 && visitor.get("/cgi/XDSPReadPage.php?page=2").status == 200;
    };

    // 25 other addresses send a wrong password each, spending the site's budget of 20.
    XHTTPReply reply;
    for (int n = 1; n <= 25; ++n)
        ASSERT_EQ(from("127.0.3." + juce::String(n)).post(login, wrong).status, 401) << n;

    // A visitor mistypes once: a second's wait of its own, after which its right password opens
    // the page.
    XHTTPTestClient visitor = from("127.0.4.1");
    reply = visitor.post(login, wrong);
    ASSERT_EQ(reply.status, 401);
    EXPECT_TRUE(reply.body.contains("Wait 1 s before the next password.")) << reply.body;
    XHTTPReply opened;
    EXPECT_TRUE(xwaitFor([&] { return (opened = visitor.post(login, right)).status != 429; })) << opened.body;
    EXPECT_EQ(opened.status, 303) << opened.body;
    EXPECT_EQ(visitor.get("/cgi/XDSPReadPage.php?page=2").status, 200);

    // One of the 25 goes on guessing while the budget is spent: the longest wait, its right
    // password refused unread.
    XHTTPTestClient guesser = from("127.0.3.1");
    ASSERT_TRUE(xwaitFor([&] { return (reply = guesser.post(login, wrong)).status != 429; }));
    EXPECT_EQ(reply.status, 401);
    EXPECT_TRUE(reply.body.contains("Wait 300 s before the next password.")) << reply.body;
    EXPECT_EQ(guesser.post(login, right).status, 429);

    // The owner gets in while an address guesses without pause.
    std::atomic<bool> stop { false };
    std::atomic<int> guesses { 0 };
    std::thread guessing([&] {
        XHTTPTestClient other(server.port, "127.0.3.2");
        while (!stop.load())
        {
            other.post(login, wrong);
            ++guesses;
        }
    });
    EXPECT_TRUE(xwaitFor([&] { return guesses.load() > 0; }));
    XHTTPTestClient owner = from("127.0.5.1");
    EXPECT_TRUE(opens(owner));
    stop = true;
    guessing.join();
}

TEST_F(SiteMasterLogin, WrongPasswordsOfEverMoreSendersKeepTheirRecordBounded)
{
    const auto address = [](int n) { return "127.0." + juce::String(10 + n / 250) + "." + juce::String(1 + n % 250); };

    // A sender that goes on guessing once the site's budget is spent (its own first wrong password
    // and those of 19 others spend it) waits the longest.
    const juce::String guesser = "127.0.9.1";
    ASSERT_EQ(XHTTPTestClient(server.port, guesser).post(login, wrong).status, 401);
    for (int n = 0; n < 19; ++n)
        ASSERT_EQ(XHTTPTestClient(server.port, "127.0.8." + juce::String(1 + n)).post(login, wrong).status, 401) << n;
    XHTTPReply reply;
    ASSERT_TRUE(xwaitFor([&] { return (reply = XHTTPTestClient(server.port, guesser).post(login, wrong)).status != 429; }));
    ASSERT_TRUE(reply.body.contains("Wait 300 s")) << reply.body;

    // A wrong password from each of 1,100 senders, a second each: the server keeps the 1,000 that
    // sent theirs last (each by its address, with its one wrong password counted for Locked, page 2),
    // in a record of a bounded size; those quiet longest are forgotten, the guesser in its long wait
    // too.
    for (int n = 0; n < 1100; ++n)
    {
        reply = XHTTPTestClient(server.port, address(n)).post(login, wrong);
        ASSERT_EQ(reply.status, 401) << n;
        ASSERT_TRUE(reply.body.contains("Wait 1 s")) << n << ": " << reply.body;
    }
    ASSERT_TRUE(recordFile().existsAsFile());
    EXPECT_LT(recordFile().getSize(), 1000 * 120);
    const juce::var kept = juce::JSON::parse(recordFile());
    auto* senders = kept["senders"].getDynamicObject();
    ASSERT_NE(senders, nullptr);
    EXPECT_EQ(senders->getProperties().size(), 1000);
    int missing = 0;
    for (int n = 100; n < 1100; ++n)
        missing += (int) senders->getProperty(address(n))["pages"]["2"] == 1 ? 0 : 1;
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(XHTTPTestClient(server.port, "127.0.200.1").post(login, right).status, 303);
}

TEST_F(SiteMasterLogin, ASenderThatGoesOnGuessingBesideAThousandOthersInTheLongestWaitKeepsItsGrowingWait)
{
    const auto from = [&](const juce::String& address) { return XHTTPTestClient(server.port, address); };
    const juce::String longest = "401 Wait 300 s before the next password.";

    // The record filled with 1,000 other senders in the longest wait: a wrong password each spends
    // the site's budget, and a second one once the first one's wait is over brings the 300 s (those
    // that a refill of the budget let off with less send again once that wait is over).
    const auto other = [](int n) { return "127.1." + juce::String(n / 250) + "." + juce::String(1 + n % 250); };
    std::vector<int> waitingLess(1000);
    std::iota(waitingLess.begin(), waitingLess.end(), 0);
    XHTTPReply reply;
    for (int round = 0; round < 5 && !waitingLess.empty(); ++round)
    {
        std::vector<int> still;
        for (const int n : waitingLess)
        {
            ASSERT_TRUE(xwaitFor([&] { return (reply = from(other(n)).post(login, wrong)).status != 429; })) << n;
            ASSERT_EQ(reply.status, 401) << other(n) << ": " << reply.body;
            if (waitOf(reply) != longest)
                still.push_back(n);
        }
        waitingLess.swap(still);
    }
    ASSERT_TRUE(waitingLess.empty()) << waitingLess.size() << " senders wait less than the longest";

    // One more address sends wrong passwords without pause for 10 s: after its first, which costs it
    // a second, the next one heard (or the one after, should a refill of the budget come meanwhile)
    // brings the longest wait, and all else it sends is refused unread.
    XHTTPTestClient guesser = from("127.2.0.1");
    juce::StringArray heard;
    int refused = 0;
    for (const juce::uint32 end = juce::Time::getMillisecondCounter() + 10000; juce::Time::getMillisecondCounter() < end;)
        if ((reply = guesser.post(login, wrong)).status == 429)
            ++refused;
        else
            heard.add(waitOf(reply));
    ASSERT_FALSE(heard.isEmpty());
    EXPECT_LE(heard.size(), 3) << heard.size() << " heard, the last: " << heard[heard.size() - 1];
    EXPECT_EQ(heard[0], "401 Wait 1 s before the next password.");
    EXPECT_EQ(heard[heard.size() - 1], longest);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(guesser.post(login, right).status, 429);

    // Beside them all, one typo of the owner still costs it a second, after which its right password
    // opens the page.
    XHTTPTestClient owner = from("127.2.0.2");
    EXPECT_EQ(waitOf(owner.post(login, wrong)), "401 Wait 1 s before the next password.");
    EXPECT_TRUE(xwaitFor([&] { return (reply = owner.post(login, right)).status != 429; }));
    EXPECT_EQ(reply.status, 303) << reply.body;
    EXPECT_EQ(owner.get("/cgi/XDSPReadPage.php?page=2").status, 200);
}

TEST_F(SiteMasterLogin, WrongPasswordsForEveryPageMakeTheirAddressWaitAndARightOneTakesBackItselfAlone)
{
    // One address, each step once the wait before it is over or at once: its wrong passwords count
    // together whichever page they were for, and the right password of a page takes back itself
    // alone, for the wrong ones before it may have come from another who shares the address. So
    // one page's password buys no guesses at another, nor at its own page.
    struct Step
    {
        const char* what;
        int page;
        bool right, atOnce;
        const char* reply;
    };
    const Step steps[] = {
        { "a wrong password for Locked", 0, false, false, "401 Wait 1 s before the next password." },
        { "Vault 1's right password during that wait", 1, true, true, "429 " },
        { "a wrong password for Vault 1", 1, false, false, "401 Wait 2 s before the next password." },
        { "Locked's right password", 0, true, false, "303 " },
        { "a wrong password for Vault 1, both before still counted", 1, false, true, "401 Wait 4 s before the next password." },
        { "Vault 1's right password during that wait", 1, true, true, "429 " },
        { "Vault 1's right password", 1, true, false, "303 " },
        { "a wrong password for Vault 2, all three still counted", 2, false, true, "401 Wait 8 s before the next password." },
    };
    const juce::String address = "127.0.6.1";
    XHTTPTestClient visitor(server.port, address);
    for (const auto& step : steps)
    {
        // Asked without the session, which opens a granted page at once whatever the wait.
        if (!step.atOnce)
            ASSERT_TRUE(xwaitFor([&] {
                return XHTTPTestClient(server.port, address).get(login + "?PAGE=Locked.html").header("Retry-After").isEmpty();
            })) << step.what;
        const juce::String reply = waitOf(visitor.post(login, form(step.page, step.right ? password(step.page) : "guess")));
        EXPECT_TRUE(reply.startsWith(step.reply)) << step.what << ": " << reply;
    }
}

TEST_F(SiteMasterLogin, AHundredAndOneAddressesGuessingOnTenPagesInTurnAreHeardAboutTwiceEachAndTheOwnerGetsIn)
{
    // Ten rounds in which each of 101 addresses sends a wrong password for the next of the ten
    // locked pages: a first one costs its address a second, a second one heard once the site's
    // allowance is spent the longest wait, whichever pages they were for. So about two of each are
    // heard, besides the allowance and what refills it, not one for each page. After each round the
    // owner's right password opens that round's page at once.
    const auto guesser = [](int n) { return "127.0.6." + juce::String(1 + n); };
    int heard = 0;
    const double start = juce::Time::getMillisecondCounterHiRes();
    for (int round = 0; round < C_lockedPages; ++round)
    {
        for (int n = 0; n < 101; ++n)
        {
            const XHTTPReply reply = XHTTPTestClient(server.port, guesser(n)).post(login, form((n + round) % C_lockedPages, "guess"));
            ASSERT_TRUE(reply.status == 401 || reply.status == 429) << guesser(n) << ": " << reply.status;
            heard += reply.status == 401 ? 1 : 0;
        }
        EXPECT_EQ(XHTTPTestClient(server.port, "127.0.7.1").post(login, form(round, password(round))).status, 303) << round;
    }
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000;
    EXPECT_LE(heard, 2 * 101 + 20 + 1 + (int) (seconds / 15)) << heard << " of 1,010 heard in " << seconds << " s";

    // Beside them, a typo of the owner costs it a second, after which its password opens the page.
    XHTTPTestClient owner(server.port, "127.0.7.1");
    EXPECT_EQ(waitOf(owner.post(login, form(3, "guess"))), "401 Wait 1 s before the next password.");
    XHTTPReply reply;
    EXPECT_TRUE(xwaitFor([&] { return (reply = owner.post(login, form(3, password(3)))).status != 429; }));
    EXPECT_EQ(reply.status, 303) << reply.body;
}

TEST_F(SiteMasterLogin, OnAServerOfEveryAddressIPv4VisitorsWaitEachForItsOwnAndOneIPv6Slash64IsOneSender)
{
    if (!serveOnEveryAddress())
        GTEST_SKIP() << "needs network namespaces of its own";
    ASSERT_FALSE(HasFailure());
    const juce::String prefix = C_ownPrefix + ":64";

    // Two IPv4 visitors, as the server sees them and as a translator to IPv6 hands them on: the
    // one's wrong password makes it wait, for every page, however it comes; the other is heard.
    struct Visitors
    {
        juce::String waiting, sameAddress, other;
    };
    for (const Visitors& v : { Visitors { "127.0.0.2", "64:ff9b::127.0.0.2", "127.0.0.3" },
                               Visitors { "64:ff9b::127.0.1.2", "127.0.1.2", "64:ff9b::127.0.1.3" } })
    {
        EXPECT_EQ(waitOf(fromEvery(v.waiting).post(login, wrong)), "401 Wait 1 s before the next password.") << v.waiting;
        EXPECT_EQ(fromEvery(v.sameAddress).post(login, form(1, password(1))).status, 429) << v.sameAddress;
        EXPECT_EQ(fromEvery(v.other).post(login, right).status, 303) << v.other;
    }

    // 1,100 addresses of the /64 send a wrong password each, as fast as the server answers: one
    // sender, each of whose passwords heard doubles its wait, so that at most 1 + log2(1 + seconds)
    // are heard. An address of another /64 is heard beside it.
    int heard = 0;
    const double start = juce::Time::getMillisecondCounterHiRes();
    for (int n = 0; n < 1100; ++n)
    {
        const juce::String address = prefix + ":" + juce::String::toHexString(1 + n) + "::1";
        const XHTTPReply reply = fromEvery(address).post(login, wrong);
        ASSERT_TRUE(reply.status == 401 || reply.status == 429) << address << ": " << reply.status;
        heard += reply.status == 401 ? 1 : 0;
    }
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000;
    EXPECT_LE(heard, 1 + (int) std::log2(1 + seconds)) << heard << " of 1,100 heard in " << seconds << " s";
    EXPECT_EQ(fromEvery("::1").post(login, right).status, 303);

    // The record keeps the three senders whose wrong passwords still count, the IPv4 ones by their addresses.
    const juce::var kept = juce::JSON::parse(recordFile());
    auto* senders = kept["senders"].getDynamicObject();
    ASSERT_TRUE(senders != nullptr && senders->getProperties().size() == 3);
    juce::StringArray names;
    for (const auto& property : senders->getProperties())
        names.add(property.name.toString());
    names.sort(false);
    EXPECT_EQ(names.joinIntoString(" "), "127.0.0.2 127.0.1.2 " + prefix + "::/64");
}

TEST_F(SiteMasterLogin, AReturningOwnerGetsInEveryTimeBesideAGuesserOfItsAddressWhoseWaitsStillGrow)
{
    if (!serveOnEveryAddress())
        GTEST_SKIP() << "needs network namespaces of its own";
    ASSERT_FALSE(HasFailure());

    // A guesser sends a wrong password for its page whenever its wait is over. An owner of the same
    // address or /64 that opened its page before (while the address was quiet) sends the right
    // password twice after each of the guesser's heard ones, and gets in each time, also when
    // another browser there opened the owner's page too and then sent a wrong password there, so
    // that its count for the page stands: each browser counts on its own. An owner that comes for
    // the first time waits with the guesser, once. Either way the guesser's waits go on doubling:
    // what the owner's right passwords take back is the owner's own.
    struct Case
    {
        const char* what;
        juce::String guesser, owner;
        int guessedPage, ownPage;
        bool returning;
        /** The address of the other browser with a count for the owner's page; empty for none. */
        juce::String counted;
    };
    const Case cases[] = {
        { "a returning owner on the guesser's /64, at its page", C_ownPrefix + ":1::1", C_ownPrefix + ":1::2", 0, 0, true, "" },
        { "a returning owner on the guesser's /64, at another page", C_ownPrefix + ":2::1", C_ownPrefix + ":2:1::2", 1, 0, true, "" },
        { "a returning owner behind the guesser's IPv4 address, at another page", "127.0.0.5", "127.0.0.5", 1, 0, true, "" },
        { "an owner's first visit from the guesser's /64, at its page", C_ownPrefix + ":3::1", C_ownPrefix + ":3::2", 0, 0, false, "" },
        { "a returning owner behind the guesser's IPv4 address beside another browser's count, at its page", "127.0.0.6",
          "127.0.0.6", 1, 1, true, "127.0.0.6" },
        { "a returning owner on the guesser's /64 beside another browser's count, at another page", C_ownPrefix + ":4::1",
          C_ownPrefix + ":4::2", 0, 1, true, C_ownPrefix + ":4::3" },
    };
    for (const auto& c : cases)
    {
        XHTTPTestClient owner = fromEvery(c.owner), guesser = fromEvery(c.guesser);
        const auto ownPassword = form(c.ownPage, password(c.ownPage));
        if (c.returning)
            ASSERT_EQ(owner.post(login, ownPassword).status, 303) << c.what;
        if (c.counted.isNotEmpty())
        {
            XHTTPTestClient other = fromEvery(c.counted);
            ASSERT_EQ(other.post(login, ownPassword).status, 303) << c.what;
            ASSERT_EQ(waitOf(other.post(login, form(c.ownPage, "guess"))), "401 Wait 1 s before the next password.") << c.what;
        }
        juce::StringArray heard;
        int ownerIn = 0;
        EXPECT_TRUE(xwaitFor([&] {
            const XHTTPReply reply = guesser.post(login, form(c.guessedPage, "guess"));
            if (reply.status == 429)
                return false;
            heard.add(waitOf(reply));
            if (c.returning)
                for (int n = 0; n < 2; ++n)
                    ownerIn += owner.post(login, ownPassword).status == 303 ? 1 : 0;
            else if (heard.size() == 2)
            {
                XHTTPReply opened;
                EXPECT_TRUE(xwaitFor([&] { return (opened = owner.post(login, ownPassword)).status != 429; })) << c.what;
                EXPECT_EQ(opened.status, 303) << c.what;
            }
            return heard.size() == 3;
        })) << c.what;
        EXPECT_EQ(heard.joinIntoString("|"), "401 Wait 1 s before the next password.|401 Wait 2 s before the next password."
                                             "|401 Wait 4 s before the next password.") << c.what;
        EXPECT_EQ(ownerIn, c.returning ? 6 : 0) << c.what;
    }
}

TEST_F(SiteMasterLogin, ABrowsersCookieOfAPageGetsItsPasswordHeardThereAloneAndAnAlteredOneCountsAsNone)
{
    const auto from = [&](const juce::String& address) { return XHTTPTestClient(server.port, address); };
    const juce::String address = "127.0.9.1", longest = "401 Wait 300 s before the next password.";
    // The cookies of Locked (page 2) and of Vault 1 (page 3).
    const juce::String lockedCookie = "DZKNOWN2=", vaultCookie = "DZKNOWN3=";

    // The owner opens Locked while its address is quiet: a cookie for the page, which its logout
    // leaves.
    XHTTPTestClient owner = from(address);
    XHTTPReply reply = owner.post(login, right);
    ASSERT_EQ(reply.status, 303);
    const juce::String given = reply.head.fromFirstOccurrenceOf("Set-Cookie: " + lockedCookie, false, false).upToFirstOccurrenceOf("\r\n", false, false);
    for (const char* attribute : { "; HttpOnly", "; SameSite=Strict", "; Max-Age=" })
        EXPECT_TRUE(given.contains(attribute)) << attribute << " in " << given;
    ASSERT_EQ(owner.get(login + "?LOGOUT=1").status, 303);
    ASSERT_TRUE(owner.cookie.startsWith(lockedCookie) && !owner.cookie.contains(";")) << owner.cookie;
    const juce::String value = owner.cookie.fromFirstOccurrenceOf("=", false, false);

    // A guesser at the owner's address brings it the longest wait: other addresses spend the site's
    // budget of wrong passwords, and it sends its own until one brings the 300 s.
    for (int n = 1; n <= 20; ++n)
        ASSERT_EQ(from("127.0.8." + juce::String(n)).post(login, wrong).status, 401) << n;
    XHTTPTestClient guesser = from(address);
    ASSERT_TRUE(xwaitFor([&] { return waitOf(guesser.post(login, wrong)) == longest; }));
    const auto guesserEntry = [&] { return juce::JSON::toString(juce::JSON::parse(recordFile())["senders"][address.toRawUTF8()]); };
    const juce::String earned = guesserEntry();

    // Meanwhile the owner's right password with its cookie opens Locked every time; with that
    // cookie named for another page, or altered in any byte, it is heard at no page (the address
    // waits), and so is Vault 1's right password with the cookie for Locked.
    struct Sent
    {
        juce::String what, cookie;
        int page, status;
    };
    std::vector<Sent> sent { { "the cookie for Locked", lockedCookie + value, 0, 303 },
                             { "that cookie, at Vault 1", lockedCookie + value, 1, 429 },
                             { "that cookie named for Vault 1", vaultCookie + value, 1, 429 },
                             { "that cookie, its last byte gone", lockedCookie + value.dropLastCharacters(1), 0, 429 },
                             { "that cookie, a byte added", lockedCookie + value + "0", 0, 429 },
                             { "the cookie for Locked once more", lockedCookie + value, 0, 303 } };
    for (int i = 0; i < value.length(); ++i)
        sent.push_back({ "byte " + juce::String(i) + " altered", lockedCookie + value.replaceSection(i, 1, value[i] == '0' ? "1" : "0"), 0, 429 });
    for (const auto& s : sent)
    {
        XHTTPTestClient visitor = from(address);
        visitor.cookie = s.cookie;
        EXPECT_EQ(visitor.post(login, form(s.page, password(s.page))).status, s.status) << s.what;
    }

    // The guesser's count and wait are as it earned them. The login form asks the owner for its
    // password at once, and the guesser to wait.
    EXPECT_EQ(guesserEntry(), earned);
    EXPECT_EQ(owner.get(login + "?PAGE=Locked.html").header("Retry-After"), "");
    EXPECT_NE(guesser.get(login + "?PAGE=Locked.html").header("Retry-After"), "");

    // A typo of the owner costs the owner a second of its own, after which its password opens the page.
    EXPECT_EQ(waitOf(owner.post(login, wrong)), "401 Wait 1 s before the next password.");
    EXPECT_TRUE(xwaitFor([&] { return (reply = owner.post(login, right)).status != 429; }));
    EXPECT_EQ(reply.status, 303);
}

TEST_F(SiteMasterLogin, AThousandCookiesOfOneAddressPushOutNoCountAndItsGuessesAtAPageItDoesNotKnowStaySlow)
{
    const auto from = [&](const juce::String& address) { return XHTTPTestClient(server.port, address); };
    const juce::String address = "127.0.9.5", other = "127.0.9.6";
    // The seconds of a heard reply's wait; 0 for a reply not heard.
    const auto secondsOf = [&](const XHTTPReply& reply) {
        return reply.status == 401 ? waitOf(reply).fromFirstOccurrenceOf("Wait ", false, false).getIntValue() : 0;
    };

    // While the address is quiet an owner there opens Vault 2 (a cookie of its own for it), and the
    // guesser there opens Locked, whose password it knows.
    XHTTPTestClient owner = from(address), guesser = from(address);
    ASSERT_EQ(owner.post(login, form(2, password(2))).status, 303);
    ASSERT_EQ(guesser.post(login, right).status, 303);
    ASSERT_TRUE(knownCookie(guesser, 0).isNotEmpty()) << guesser.cookie;

    // The guesser's address, and another address beside it, guess at Vault 1: the one twice (1 s,
    // then 2 s), the other once.
    juce::Array<int> heard;
    XHTTPReply reply;
    EXPECT_TRUE(xwaitFor([&] {
        if ((reply = from(address).post(login, form(1, "guess"))).status != 429)
            heard.add(secondsOf(reply));
        return heard.size() == 2;
    }));
    ASSERT_EQ(heard, juce::Array<int>({ 1, 2 }));
    ASSERT_EQ(waitOf(from(other).post(login, form(1, "guess"))), "401 Wait 1 s before the next password.");
    const auto senderEntry = [&](const juce::String& sender) {
        return juce::JSON::toString(juce::JSON::parse(recordFile())["senders"][sender.toRawUTF8()]);
    };
    const juce::String addressEntry = senderEntry(address), otherEntry = senderEntry(other);

    // With Locked's right password the guesser gets a new cookie each time, 1,000 in all, and sends
    // a wrong password for Locked under each, twice, the second once the first one's wait is over.
    juce::StringArray cookies { knownCookie(guesser, 0) };
    while (cookies.size() < 1000)
    {
        ASSERT_EQ(guesser.post(login, right).status, 303) << cookies.size();
        cookies.add(knownCookie(guesser, 0));
    }
    cookies.removeDuplicates(false);
    ASSERT_EQ(cookies.size(), 1000);
    // Each cookie's wrong passwords count on a count of its own, heard each time its own wait is
    // over, which doubles: 1 s, then 2 s. Not one of them counts under the address: its count and
    // the other's are as they were, and none of the 2,000 took anything of what the senders share.
    for (int round = 1; round <= 2; ++round)
    {
        const juce::String expected = "401 Wait " + juce::String(round) + " s before the next password.";
        std::vector<juce::String> flood(1000);
        inParallel(1000, [&](int n) {
            XHTTPTestClient visitor = from(address);
            visitor.cookie = cookies[n];
            XHTTPReply sent;
            const auto heardNow = [&] { return (sent = visitor.post(login, wrong)).status != 429; };
            if (round == 1)
                heardNow();
            else
                xwaitFor(heardNow);
            flood[(size_t) n] = waitOf(sent);
        });
        for (size_t n = 0; n < flood.size(); ++n)
            ASSERT_EQ(flood[n], expected) << n;
    }
    EXPECT_EQ(senderEntry(address), addressEntry);
    EXPECT_EQ(senderEntry(other), otherEntry);

    // A cookie alone opens nothing: without the session a page of the cookie's asks for its password.
    XHTTPTestClient holder = from(address);
    holder.cookie = cookies[0];
    EXPECT_EQ(holder.get("/cgi/XDSPReadPage.php?page=2").status, 401);
    EXPECT_EQ(holder.get(login + "?PAGE=Locked.html").status, 200);

    // After it the address's passwords at Vault 1 for 3 s: its waits go on doubling from where its
    // guesses left them, each heard one bringing a longer wait still: no wait of its is ever cut.
    for (const juce::uint32 end = juce::Time::getMillisecondCounter() + 3000; juce::Time::getMillisecondCounter() < end;)
        if ((reply = from(address).post(login, form(1, "guess"))).status != 429)
            heard.addUsingDefaultSort(secondsOf(reply));
    EXPECT_GE(heard.size(), 3);
    for (int i = 1; i < heard.size(); ++i)
        EXPECT_GT(heard[i], heard[i - 1]) << "the waits heard: " << juce::JSON::toString(juce::var(juce::Array<juce::var>(heard.begin(), heard.size())));

    // The other address's next guess is its second, and brings 2 s, not the longest wait: the site's
    // allowance of wrong passwords is not spent. The owner gets into Vault 2 beside the guesser of
    // its address.
    EXPECT_EQ(owner.post(login, form(2, password(2))).status, 303);
    EXPECT_TRUE(xwaitFor([&] { return (reply = from(other).post(login, form(1, "guess"))).status != 429; }));
    EXPECT_EQ(waitOf(reply), "401 Wait 2 s before the next password.");
}

TEST_F(SiteMasterLogin, AFullRecordOfBrowsersMakesRoomForANewOneAndKeepsOthersCountsFromTheCookiesOfOneAddress)
{
    const auto from = [&](const juce::String& address) { return XHTTPTestClient(server.port, address); };
    const juce::String address = "127.0.9.7", flooder = "127.0.9.8";

    // An owner opens Vault 1 while its address is quiet; then 1,000 other addresses each open Locked
    // and send a wrong password under the cookie they got, four at a time: each a count of its own
    // and a second's wait, until the browsers' record is full.
    XHTTPTestClient owner = from(address);
    ASSERT_EQ(owner.post(login, form(1, password(1))).status, 303);
    const auto filler = [](int n) { return "127.3." + juce::String(n / 250) + "." + juce::String(1 + n % 250); };
    std::vector<juce::String> filled(1000);
    inParallel(1000, [&](int n) {
        XHTTPTestClient visitor = from(filler(n));
        filled[(size_t) n] = visitor.post(login, right).status == 303 ? waitOf(visitor.post(login, wrong)) : "not opened";
    });
    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ(filled[(size_t) n], "401 Wait 1 s before the next password.") << filler(n);

    // A guesser at the owner's address guesses at Vault 1 whenever its wait is over; after each of
    // its heard guesses the owner's right password opens Vault 1: its cookie, which has no count yet,
    // gets one in the full record in place of the count quiet longest.
    XHTTPTestClient guesser = from(address);
    juce::StringArray heard;
    int ownerIn = 0;
    EXPECT_TRUE(xwaitFor([&] {
        const XHTTPReply reply = guesser.post(login, form(1, "guess"));
        if (reply.status == 429)
            return false;
        heard.add(waitOf(reply));
        ownerIn += owner.post(login, form(1, password(1))).status == 303 ? 1 : 0;
        return heard.size() == 3;
    }));
    EXPECT_EQ(heard.joinIntoString("|"), "401 Wait 1 s before the next password.|401 Wait 2 s before the next password."
                                         "|401 Wait 4 s before the next password.");
    EXPECT_EQ(ownerIn, 3);

    // One more address opens Locked 100 times, a new cookie each time, and sends a wrong password
    // under each: every one is heard on a count of its own. In the full record they push out a few
    // of the others' counts, those quiet longest, and then their own: the fillers' counts stay.
    for (int n = 0; n < 100; ++n)
    {
        XHTTPTestClient opener = from(flooder);
        ASSERT_EQ(opener.post(login, right).status, 303) << n;
        XHTTPTestClient visitor = from(flooder);
        visitor.cookie = knownCookie(opener, 0);
        ASSERT_EQ(waitOf(visitor.post(login, wrong)), "401 Wait 1 s before the next password.") << n;
    }
    const juce::var kept = juce::JSON::parse(recordFile());
    auto* browsers = kept["browsers"].getDynamicObject();
    ASSERT_NE(browsers, nullptr);
    int fillers = 0, flooders = 0;
    for (const auto& browser : browsers->getProperties())
        (browser.value[3].toString().startsWith("127.3.") ? fillers : flooders) += 1;
    EXPECT_EQ(fillers + flooders, 1000);
    EXPECT_GE(fillers, 980);

    // None of the 2,100 wrong passwords under cookies took anything of what the senders share: the
    // guesser's count is its own three, and a new sender's second wrong password brings 2 s, not the
    // longest wait.
    EXPECT_EQ((int) kept["senders"][address.toRawUTF8()]["count"], 3);
    XHTTPTestClient latecomer = from("127.0.9.9");
    EXPECT_EQ(waitOf(latecomer.post(login, wrong)), "401 Wait 1 s before the next password.");
    XHTTPReply reply;
    EXPECT_TRUE(xwaitFor([&] { return (reply = latecomer.post(login, wrong)).status != 429; }));
    EXPECT_EQ(waitOf(reply), "401 Wait 2 s before the next password.");
}

TEST_F(SiteMasterLogin, ARecordThatAFullDiskKeepsFromBeingWrittenStaysWholeAndNoPasswordIsTakenMeanwhile)
{
    // The sessions and the record in a small file system in memory of the test's own, served by a
    // server of its own whose log is a file beside it.
    XSiteScriptServer small;
    XPrivateMounts mounts([&] { small.stop(); });
    if (!mounts.entered)
        GTEST_SKIP() << "no mounts of its own: " << mounts.why;
    const juce::File disk = appFolder().getChildFile("disk"), kept = disk.getChildFile("sessions");
    const juce::File filler = disk.getChildFile("filler"), log = appFolder().getChildFile("php.log");
    ASSERT_TRUE(disk.createDirectory());
    ASSERT_TRUE(mounts.memory(disk));
    small.log = log;
    ASSERT_TRUE(small.start(root, kept));
    const auto from = [&](const juce::String& address) { return XHTTPTestClient(small.port, address); };
    // The lines of the log that hold what.
    const auto logged = [&](const juce::String& what) {
        int lines = 0;
        for (const auto& line : juce::StringArray::fromLines(log.loadFileAsString()))
            lines += line.contains(what) ? 1 : 0;
        return lines;
    };
    const auto recordOf = [&] { return recordFile(kept); };

    // A guesser's wrong passwords, each once the wait before it is over: 1 s, 2 s, then 4 s.
    XHTTPTestClient guesser = from("127.0.0.2");
    juce::StringArray heard;
    EXPECT_TRUE(xwaitFor([&] {
        const XHTTPReply reply = guesser.post(login, wrong);
        if (reply.status != 429)
            heard.add(waitOf(reply));
        return heard.size() == 3;
    }));
    ASSERT_EQ(heard.joinIntoString("|"), "401 Wait 1 s before the next password.|401 Wait 2 s before the next password."
                                         "|401 Wait 4 s before the next password.");
    const juce::String before = recordOf().loadFileAsString();
    ASSERT_TRUE(before.contains("\"127.0.0.2\"")) << before;

    // A file fills the file system.
    const int handle = ::open(filler.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(handle, 0);
    std::vector<char> block(1 << 16, 'x');
    while (::write(handle, block.data(), block.size()) > 0)
    {
    }
    ::close(handle);

    // While nothing more fits, no password is taken: 50 new senders' wrong passwords, a right one,
    // and the guesser's once its wait is over are answered with a wait, unread. The record stays as
    // it was, and the log says once why.
    for (int n = 1; n <= 50; ++n)
        ASSERT_EQ(from("127.0.10." + juce::String(n)).post(login, wrong).status, 429) << n;
    EXPECT_EQ(from("127.0.11.1").post(login, right).status, 429);
    ASSERT_TRUE(xwaitFor([&] { return guesser.get(login + "?PAGE=Locked.html").header("Retry-After").isEmpty(); }));
    XHTTPReply reply = guesser.post(login, wrong);
    EXPECT_EQ(reply.status, 429);
    EXPECT_NE(reply.header("Retry-After"), "");
    EXPECT_TRUE(reply.body.contains(">Passwords cannot be checked now<")) << reply.body;
    EXPECT_EQ(recordOf().loadFileAsString(), before);
    EXPECT_EQ(logged("the record of wrong passwords cannot be written"), 1) << log.loadFileAsString();

    // With room again the guesser's next wrong password doubles its wait from where it was, the
    // log says once that the record is written again, and a new sender's right password opens the
    // page.
    ASSERT_TRUE(filler.deleteFile());
    EXPECT_EQ(waitOf(guesser.post(login, wrong)), "401 Wait 8 s before the next password.");
    EXPECT_EQ(logged("the record of wrong passwords is written again"), 1) << log.loadFileAsString();
    EXPECT_EQ(from("127.0.11.1").post(login, right).status, 303);

    // A record that something else cut is logged once, and its counts are lost: the login form
    // asks the guesser for a password at once, and takes it.
    const juce::String whole = recordOf().loadFileAsString();
    ASSERT_TRUE(recordOf().replaceWithText(whole.substring(0, whole.length() / 2)));
    EXPECT_EQ(guesser.get(login + "?PAGE=Locked.html").header("Retry-After"), "");
    EXPECT_EQ(waitOf(guesser.post(login, wrong)), "401 Wait 1 s before the next password.");
    EXPECT_EQ(logged("the record of wrong passwords in " + recordOf().getFullPathName() + " cannot be read"), 1)
        << log.loadFileAsString();
}

TEST_P(SiteMasterLoginBrowser, TheLoginFormSaysHowLongToWaitAndThatTheWaitIsOver)
{
    // Two wrong passwords from the browser's address, the second once the first one's wait is
    // over; then its wait passes too, so that the browser's wrong password brings a wait of 4 s.
    XHTTPTestClient earlier(server.port);
    ASSERT_EQ(earlier.post(login, wrong).status, 401);
    ASSERT_TRUE(xwaitFor([&] { return earlier.post(login, wrong).status == 401; }));
    ASSERT_TRUE(xwaitFor([&] { return earlier.get("/cgi/XLogin.php?PAGE=Locked.html").header("Retry-After").isEmpty(); }));

    const juce::String waitText = "(document.getElementById('XLoginWait') || {}).textContent || ''";
    juce::Array<juce::var> steps;
    for (const juce::String step : juce::StringArray {
           "{\"eval\": \"" + waitText + "\", \"as\": \"before\"}",
           R"~({"type": "XLoginPassword", "text": "wrong"})~", R"~({"wait": "document.getElementById('XLoginMessage')"})~",
           "{\"eval\": \"" + waitText + "\", \"as\": \"during\"}",
           R"~({"eval": "document.getElementById('XLoginSubmit').disabled", "as": "closed"})~",
           R"~({"wait": "!document.getElementById('XLoginSubmit').disabled"})~",
           "{\"eval\": \"" + waitText + "\", \"as\": \"after\"}",
           R"~({"eval": "document.getElementById('XLoginMessage').textContent", "as": "message"})~",
           R"~({"type": "XLoginPassword", "text": "s3cret"})~", R"~({"wait": "window.XPage && XPage.ready"})~" })
        steps.add(juce::JSON::parse(step));
    const juce::var worked = web_test::operatePage(GetParam(), 
        "http://127.0.0.1:" + juce::String(server.port) + "/cgi/XLogin.php?PAGE=Locked.html", steps, appFolder());
    const juce::var& seen = worked["values"];
    EXPECT_EQ(seen["before"].toString(), "The wait is over: enter the password.") << juce::JSON::toString(worked);
    // The seconds left, counted down from 4.
    const juce::String during = seen["during"].toString();
    EXPECT_TRUE(during.startsWith("Wait ") && during.endsWith(" s before the next password.")
                && during.fromFirstOccurrenceOf("Wait ", false, false).getIntValue() >= 1
                && during.fromFirstOccurrenceOf("Wait ", false, false).getIntValue() <= 4)
        << juce::JSON::toString(worked);
    EXPECT_TRUE((bool) seen["closed"]);
    EXPECT_EQ(seen["after"].toString(), "The wait is over: enter the password.") << juce::JSON::toString(worked);
    EXPECT_EQ(seen["message"].toString(), "Wrong password");
}

TEST_F(SiteMasterDevice, APageNameWithALineBreakIsRefusedAndAHomePageAtOddsWithItsObjectListsClosesEveryPage)
{
    if (XphpUnavailable().isNotEmpty())
        GTEST_SKIP() << XphpUnavailable();
    XBrivantaSMDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaSMPhysicalDevice physical(&proxy);
    // Lobby (open), Staff Only (a password), Public (open) and Vault (a password), each but the
    // first with a text box on a parameter of its own: 3, 4 and 5.
    ASSERT_NE(model->XcreateDefaultChild(), nullptr);
    auto* webServer = XBrivantaSMDevice::XfindWebServer(model->XgetChildren());
    dynamic_cast<XControlPanelWebContainer*>(webServer->XgetChildren()[0])->XsetName("Lobby");
    const auto box = [](int parameter) { return web_test::component(116004, " COMP_ID=\"1\"", parameterElement(parameter)); };
    addWebPage("Staff Only", box(3), " PASSWORD=\"s3cret\"");
    addWebPage("Public", box(4), "");
    addWebPage("Vault", box(5), " PASSWORD=\"v4ult\"");
    addDSP();

    // Named with a line break, the page is refused by its name and nothing of the site is written.
    XControlPanelWebContainer* staff = page("Staff Only");
    ASSERT_NE(staff, nullptr);
    staff->XsetName("Staff\nOnly");
    bind(physical);
    const auto refused = compile(*model);
    EXPECT_FALSE(refused.result);
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.detail.contains("\nThe name of the page \"Staff\\x0AOnly\" holds a control character")) << refused.detail;
    EXPECT_TRUE(XWebText::XwebFolder().findChildFiles(juce::File::findFilesAndDirectories, true).isEmpty());

    staff->XsetName("Staff Only");
    const juce::File root = appFolder().getChildFile("device/www");
    pushAndLayOut(physical, proxy, root);
    XSiteScriptServer server;
    ASSERT_TRUE(server.start(root, appFolder().getChildFile("sessions")));

    // The home page as pushed, then changed so that its buttons and the pages' object lists no longer
    // agree: the button of Staff Only cut by a line break in its label (as a site compiled before
    // page names were checked has it), left out, or Public and Vault swapped. Each closes every page.
    const juce::File home = root.getChildFile("index.html");
    const juce::String pushed = home.loadFileAsString();
    const auto row = [](const juce::String& label, const juce::String& file) {
        return "<div><input class=\"XPageButton\" type=\"button\" value=\"" + label
               + "\" onClick=\"window.location='cgi/XLogin.php?PAGE=" + file + "'\"></div>\n";
    };
    const juce::String staffRow = row("Staff Only", "Staff_Only.html"), publicRow = row("Public", "Public.html"),
                       vaultRow = row("Vault", "Vault.html");
    ASSERT_TRUE(pushed.contains(staffRow + publicRow + vaultRow)) << pushed;
    const std::pair<const char*, juce::String> homes[] = {
        { "a label cut by a line break", pushed.replace(staffRow, row("Staff\nOnly", "Staff_Only.html")) },
        { "a button left out", pushed.replace(staffRow, "") },
        { "two buttons swapped", pushed.replace(publicRow + vaultRow, vaultRow + publicRow) },
    };
    for (const auto& [what, text] : homes)
    {
        ASSERT_TRUE(home.replaceWithText(text, false, false, "\n"));
        for (const char* file : { "Lobby.html", "Staff_Only.html", "Public.html", "Vault.html" })
            EXPECT_EQ(XHTTPTestClient(server.port).get("/cgi/XLogin.php?PAGE=" + juce::String(file)).status, 404) << what << " " << file;
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(XHTTPTestClient(server.port).get("/cgi/XDSPReadPage.php?page=" + juce::String(p)).status, 404) << what << " " << p;
        for (int p = 3; p <= 5; ++p)
            EXPECT_EQ(XHTTPTestClient(server.port)
                          .post("/cgi/XDSPWrite.php", { { "page", juce::String(p - 2) }, { "key", key(p) }, { "value", "1" } })
                          .status,
                      404) << what << " " << p;
    }
    EXPECT_TRUE(device.snapshot().writes.empty());

    // The home page as pushed: each page opens as its own, its data behind its own password.
    ASSERT_TRUE(home.replaceWithText(pushed, false, false, "\n"));
    XHTTPTestClient stranger(server.port);
    const std::pair<juce::String, int> opened[] = {
        { "/cgi/XLogin.php?PAGE=Lobby.html", 303 },     { "/cgi/XLogin.php?PAGE=Staff_Only.html", 200 },
        { "/cgi/XLogin.php?PAGE=Public.html", 303 },    { "/cgi/XLogin.php?PAGE=Vault.html", 200 },
        { "/cgi/XDSPReadPage.php?page=1", 401 },        { "/cgi/XDSPReadPage.php?page=2", 200 },
        { "/cgi/XDSPReadPage.php?page=3", 401 },
    };
    for (const auto& [path, status] : opened)
        EXPECT_EQ(stranger.get(path).status, status) << path;
    EXPECT_EQ(stranger.post("/cgi/XDSPWrite.php", { { "page", "1" }, { "key", key(3) }, { "value", "1" } }).status, 401);
    EXPECT_EQ(stranger.post("/cgi/XDSPWrite.php", { { "page", "2" }, { "key", key(4) }, { "value", "1" } }).status, 200);
}

TEST_P(SiteMasterBrowser, EveryKindWorksTheSimulatedDSPFromABrowserThroughThePushedServerScripts)
{
    if (!havePHP())
        GTEST_SKIP() << XphpUnavailable();
    XBrivantaSMDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaSMPhysicalDevice physical(&proxy);
    // A page of every kind behind a password, each control on a parameter of the DSP of its own,
    // and a logout button.
    ASSERT_NE(model->XcreateDefaultChild(), nullptr);
    auto* webServer = XBrivantaSMDevice::XfindWebServer(model->XgetChildren());
    dynamic_cast<XControlPanelWebContainer*>(webServer->XgetChildren()[0])->XsetName("Home Page");
    auto room = web_test::readPanel(web_test::panelText(
        "Room", web_test::everyKindComponents([](int n) { return std::make_pair(juce::String(), parameterElement(n)); },
                                             "Home Page")
                    + web_test::component(C_pageLogoutButton, " COMP_ID=\"99\" DISPLAY_ORDER=\"98\" X=\"700\" Y=\"240\""
                                                              " WIDTH=\"80\" HEIGHT=\"36\" NAME=\"Log out\""),
        " PASSWORD=\"s3cret\""));
    ASSERT_NE(room, nullptr);
    room->parent = webServer->XgetContainerObject();
    webServer->XaddChild(room.release());
    addDSP();
    const juce::File root = appFolder().getChildFile("device/www");
    pushAndLayOut(physical, proxy, root);
    // The simulated device is the project's DSP as well; the site master reaches it by the
    // address list the push wrote.
    SimulatedDevice& dsp = device;
    // Controls 1 to 32 start within their range: buttons (13 to 25) off, the others at 40.
    dsp.edit([](SimulatedDevice::State& s) {
        for (int n = 1; n <= 32; ++n)
            s.values[record(n)] = n >= 13 && n <= 25 ? 0 : 40;
    });
    XSiteScriptServer server;
    server.record = appFolder().getChildFile("answers.log");
    ASSERT_TRUE(server.start(root, appFolder().getChildFile("sessions")));

    // Once the typed value has reached the DSP and the page has polled once more, the DSP itself
    // changes that parameter: the page must show it through its updates (a read of the whole page,
    // not the one-parameter read-back of a write).
    int pollsAfterTyping = 0;
    dsp.setBeforeAnswer([&](const Request& r) {
        const Bytes& f = r.frame;
        if (f.size() <= 20 || f[17] != 2 || ((f[19] << 8) | f[20]) < 2)
            return;
        dsp.edit([&](SimulatedDevice::State& s) {
            const bool typed = std::any_of(s.writes.begin(), s.writes.end(),
                                           [](const auto& w) { return w.first == record(32); });
            if (typed && ++pollsAfterTyping == 2)
                s.values[record(32)] = 77;
        });
    });
    const juce::String foreignWrite = scriptWrite(250, "1");
    juce::Array<juce::var> steps;
    for (const juce::String step :
         { R"~({"wait": "document.getElementById('XLoginPassword')"})~", R"~({"type": "XLoginPassword", "text": "wrong"})~",
           R"~({"wait": "document.getElementById('XLoginMessage')"})~",
           R"~({"eval": "document.getElementById('XLoginMessage').textContent", "as": "refused"})~",
           R"~({"wait": "!document.getElementById('XLoginSubmit').disabled"})~",
           R"~({"type": "XLoginPassword", "text": "s3cret"})~" })
        steps.add(juce::JSON::parse(step));
    // The controls worked show the DSP's values first: the slider's thumb stands at 40 when it is
    // dragged, as a visitor sees it.
    steps.add(web_test::valuesShownStep({ { "X_2", 40 }, { "X_16", 0 }, { "X_30", 40 }, { "X_32", 40 } }));
    for (const juce::String step :
         { R"~({"drag": "X_2_Thumb", "by": [0, -20]})~", R"~({"click": "X_16_Action"})~",
           R"~({"type": "X_32_Value", "text": "12"})~", R"~({"type": "X_30_Value", "text": "60"})~",
           R"~({"wait": "XPage.objects.every(function (o) { return !(o.pendingWrites > 0); })"})~",
           R"~({"wait": "document.getElementById('X_32_Value').value === '77'"})~" })
        steps.add(juce::JSON::parse(step));
    // The visitor types into the text box again; meanwhile another visitor of the page sets the
    // DSP's value to 33. The page learns of it, keeps what is being typed, and shows 33 once the
    // visitor leaves the field with Escape.
    const juce::String box = "XPage.objects.filter(function (o) { return o.objName === 'X_32'; })[0]";
    const juce::String otherWrite = scriptWrite(32, "33");
    for (const juce::String step :
         { juce::String(R"~({"type": "X_32_Value", "text": "5", "end": ""})~"),
           "{\"eval\": " + juce::JSON::toString(otherWrite) + ", \"as\": \"other\"}",
           "{\"wait\": " + juce::JSON::toString(box + ".value === 33") + "}",
           juce::String(R"~({"eval": "document.getElementById('X_32_Value').value", "as": "whileTyping"})~"),
           juce::String(R"~({"keys": "", "end": "ESCAPE"})~"),
           juce::String(R"~({"eval": "document.getElementById('X_32_Value').value", "as": "afterEscape"})~") })
        steps.add(juce::JSON::parse(step));
    auto* foreign = new juce::DynamicObject();
    foreign->setProperty("eval", foreignWrite);
    foreign->setProperty("as", "foreign");
    steps.add(juce::var(foreign));
    // The logout button ends the session's grants and goes home.
    for (const juce::String step :
         { R"~({"click": "X_99_Action"})~", R"~({"wait": "window.location.pathname.endsWith('/index.html')"})~",
           R"~({"eval": "fetch('cgi/XDSPReadPage.php?page=1', {credentials: 'same-origin'}).then(function (r) { return r.status; })", "as": "afterLogout"})~" })
        steps.add(juce::JSON::parse(step));
    const juce::var worked = web_test::operatePage(GetParam(), 
        "http://127.0.0.1:" + juce::String(server.port) + "/cgi/XLogin.php?PAGE=Room.html", steps, appFolder());
    dsp.setBeforeAnswer(nullptr);
    // The page's scripts failed nowhere, and the server refused only the wrong password, the
    // foreign write and the read after the logout (besides the browser's own look for a site icon,
    // which a site does not carry, and an update the logout overtook).
    EXPECT_TRUE(failures(worked["errors"]).isEmpty()) << failures(worked["errors"]).joinIntoString("\n");
    juce::StringArray refused;
    for (const auto& answer : server.answers())
        if (!answer.startsWith("2") && !answer.startsWith("3") && !answer.contains("/favicon.ico")
            && !answer.startsWith("401 GET /cgi/XDSPUpdate.php"))
            refused.add(answer.upToFirstOccurrenceOf("?", false, false));
    EXPECT_EQ(refused.joinIntoString(", "),
              "401 POST /cgi/XLogin.php, 403 POST /cgi/XDSPWrite.php, 401 GET /cgi/XDSPReadPage.php")
        << server.answers().joinIntoString("\n");
    EXPECT_EQ(worked["values"]["refused"].toString().trim(), "Wrong password") << juce::JSON::toString(worked);
    EXPECT_EQ((int) worked["values"]["foreign"], 403) << juce::JSON::toString(worked);
    EXPECT_EQ((int) worked["values"]["other"], 200) << juce::JSON::toString(worked);
    EXPECT_EQ(worked["values"]["whileTyping"].toString(), "5");
    EXPECT_EQ(worked["values"]["afterEscape"].toString(), "33");
    EXPECT_EQ((int) worked["values"]["afterLogout"], 401) << juce::JSON::toString(worked);

    // The drag, the click and the values typed into the text box and the LED's box reached the DSP
    // as writes of their own parameters.
    std::map<int, std::vector<int32_t>> written;
    for (const auto& [r, value] : dsp.snapshot().writes)
        written[r[13]].push_back(value);
    for (int control : { 2, 16, 30, 32 })
        EXPECT_FALSE(written[control].empty()) << control;
    for (int32_t v : written[2])
        EXPECT_TRUE(v >= 0 && v <= 100) << v;
    EXPECT_GT(written[2].empty() ? 0 : written[2].back(), 40);
    EXPECT_EQ(written[16], std::vector<int32_t> { 100 });
    EXPECT_EQ(written[32], (std::vector<int32_t> { 12, 33 }));
    EXPECT_EQ(written[30], std::vector<int32_t> { 60 });
    EXPECT_EQ(written.size(), 4u);
}

TEST_P(SiteMasterBrowser, AFieldFollowsTheDSPUntilItsTextIsChangedAndAThumbMovesOnlyByItsDrag)
{
    if (!havePHP())
        GTEST_SKIP() << XphpUnavailable();
    XBrivantaSMDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaSMPhysicalDevice physical(&proxy);
    // The page of every kind behind a password, each control on a parameter of the DSP of its own;
    // beside it a text box on each meter's parameter (through which another visitor moves the
    // meters), and a text box on a gain of the DSP in dB with three decimals.
    const juce::String gain = "<DSP_CONTROL DEVICE_PHYSICAL_ID=\"" + juce::String((juce::int64) C_dspID)
                              + "\" MN=\"GAINSAM0\" MID=\"8\" MT=\"3\" C=\"1\" A=\"2\" P=\"4\"/>";
    const Bytes gainRecord = text("GAINSAM0", 8) + Bytes { 3, 0, 8, 1, 2, 4 };
    juce::String more = web_test::component(116004, " COMP_ID=\"50\" DISPLAY_ORDER=\"50\" X=\"450\" Y=\"320\" WIDTH=\"120\""
                                                     " HEIGHT=\"26\" MIN=\"-100000\" MAX=\"12000\" STEP=\"100\"", gain);
    for (int meter = 26; meter <= 29; ++meter)
        more << web_test::component(116004, " COMP_ID=\"" + juce::String(meter + 25) + "\" DISPLAY_ORDER=\"" + juce::String(meter + 25)
                                                + "\" X=\"" + juce::String(10 + (meter - 26) * 100) + "\" Y=\"320\" WIDTH=\"90\""
                                                  " HEIGHT=\"26\" MIN=\"0\" MAX=\"100\" STEP=\"1\"",
                                    parameterElement(meter));
    ASSERT_NE(model->XcreateDefaultChild(), nullptr);
    dynamic_cast<XControlPanelWebContainer*>(XBrivantaSMDevice::XfindWebServer(model->XgetChildren())->XgetChildren()[0])
        ->XsetName("Home Page");
    addWebPage("Room",
               web_test::everyKindComponents([](int n) { return std::make_pair(juce::String(), parameterElement(n)); },
                                             "Home Page") + more,
               " PASSWORD=\"s3cret\"");
    addDSP();
    const juce::File root = appFolder().getChildFile("device/www");
    pushAndLayOut(physical, proxy, root);
    SimulatedDevice& dsp = device;
    dsp.edit([&](SimulatedDevice::State& s) {
        for (int n = 1; n <= 32; ++n)
            s.values[record(n)] = n >= 13 && n <= 25 ? 0 : 40;
        s.values[gainRecord] = -3000;
    });
    XSiteScriptServer server;
    server.record = appFolder().getChildFile("answers.log");
    ASSERT_TRUE(server.start(root, appFolder().getChildFile("sessions")));

    // The DSP's value changed by another visitor of the page, who writes it through the server
    // scripts.
    const auto change = [&](int control, int raw) {
        return juce::Array<juce::var> { web_test::FieldCases::keep(scriptWrite(control, juce::String(raw)),
                                                                   "write " + juce::String(control)) };
    };
    juce::Array<juce::var> steps;
    for (const juce::String step : { R"~({"wait": "document.getElementById('XLoginPassword')"})~",
                                     R"~({"type": "XLoginPassword", "text": "s3cret"})~" })
        steps.add(juce::JSON::parse(step));
    steps.addArray(web_test::FieldCases::steps(change));
    // A decimal comma where the value has decimals, the unit typed with it.
    for (const juce::String step : { R"~({"wait": "document.getElementById('X_50_Value').value === '-3.000 dB'"})~",
                                     R"~({"type": "X_50_Value", "text": "-4,5 dB"})~",
                                     R"~({"wait": "document.activeElement !== document.getElementById('X_50_Value')"})~" })
        steps.add(juce::JSON::parse(step));
    steps.add(web_test::FieldCases::settled());
    steps.add(web_test::FieldCases::keep("document.getElementById('X_50_Value').value", "decimal"));
    const juce::var worked = web_test::operatePage(GetParam(),
        "http://127.0.0.1:" + juce::String(server.port) + "/cgi/XLogin.php?PAGE=Room.html", steps, appFolder());
    EXPECT_TRUE(failures(worked["errors"]).isEmpty()) << failures(worked["errors"]).joinIntoString("\n");

    // What the DSP was asked to write for each control, the other visitor's writes among them.
    std::map<Bytes, std::vector<int>> written;
    for (const auto& [r, value] : dsp.snapshot().writes)
        written[r].push_back(value);
    web_test::FieldCases::expect(worked, [&](int control) { return written[record(control)]; });
    EXPECT_EQ(worked["values"]["decimal"].toString(), "-4.500 dB");
    EXPECT_EQ(written[gainRecord], std::vector<int> { -4500 });
}

TEST_P(SiteMasterBrowser, ASmallSlidersThumbNeverLiesUnderItsFieldAndMovesByItsDragAtEitherEnd)
{
    if (!havePHP())
        GTEST_SKIP() << XphpUnavailable();
    const juce::File shot = appFolder().getChildFile("small.png");
    const juce::var worked = visitSmallControls("Small", web_test::FieldCases::C_small, web_test::FieldCases::smallSliders,
                                                web_test::FieldCases::smallSteps, shot);
    web_test::FieldCases::expectSmall(GetParam(), worked, shot, "tests/model/device/XBrivantaSiteSmallSliders");
}

TEST_P(SiteMasterBrowser, ASmallDialsKnobLiesClearOfItsFieldAndButtonsAndATouchOnAKnobOrThumbTurnsOrMovesIt)
{
    if (!havePHP())
        GTEST_SKIP() << XphpUnavailable();
    const juce::File shot = appFolder().getChildFile("dials.png");
    const juce::var worked = visitSmallControls("Dials", web_test::FieldCases::C_smallDials, web_test::FieldCases::smallDials,
                                                web_test::FieldCases::dialSteps, shot);
    web_test::FieldCases::expectDials(GetParam(), worked, shot, "tests/model/device/XBrivantaSiteSmallDials");
}

TEST_P(SiteMasterBrowser, APageNamedBeyondASCIIShowsAsTypedAndAWriteTheDSPNeverTakesLeavesItsOwnValueShown)
{
    if (!havePHP())
        GTEST_SKIP() << XphpUnavailable();
    XBrivantaSMDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaSMPhysicalDevice physical(&proxy);
    // A page named beyond ASCII with a label and a button of that text, a slider on parameter 2 and
    // a text box on 3. Its password gives the visitor a session, so updates carry only what changed
    // at the DSP: a value shown again after a failed write is the page's own doing.
    const juce::String text = juce::CharPointer_UTF8("Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac \xe2\x9c\x93");
    ASSERT_NE(model->XcreateDefaultChild(), nullptr);
    addWebPage(text,
               web_test::component(web_test::C_label, " COMP_ID=\"1\" X=\"10\" Y=\"40\" WIDTH=\"300\" HEIGHT=\"30\" LABEL_TEXT=\""
                                                          + text + "\"")
                   + web_test::component(112005, " COMP_ID=\"2\" X=\"10\" Y=\"80\" WIDTH=\"200\" HEIGHT=\"30\" BUTTON_TYPE=\"1\""
                                                 " MIN=\"0\" MAX=\"1\" BUTTON_TEXT=\"" + text + "\"",
                                         parameterElement(4))
                   + web_test::component(112000, " COMP_ID=\"3\" X=\"320\" Y=\"40\" WIDTH=\"62\" HEIGHT=\"110\" DIAL_TYPE=\"2\""
                                                 " MIN=\"0\" MAX=\"100\" STEP=\"1\"",
                                         parameterElement(2))
                   + web_test::component(116004, " COMP_ID=\"4\" X=\"400\" Y=\"40\" WIDTH=\"90\" HEIGHT=\"26\" MIN=\"0\" MAX=\"100\"",
                                         parameterElement(3)),
               " PASSWORD=\"s3cret\"");
    addDSP();
    const juce::File root = appFolder().getChildFile("device/www");
    pushAndLayOut(physical, proxy, root);

    // Every listed file, the page's own under its name as typed, reached the site master as compiled.
    const juce::String file = XWebText::XpageFileName(text) + ".html";
    const XBrivantaWebFileListConfig& list = *model->webFileList;
    EXPECT_TRUE(list.fileTargets.contains(file)) << list.fileTargets.joinIntoString(" ");
    const auto received = device.snapshot().files;
    for (int i = 0; i < list.fileTargets.size(); ++i)
    {
        const auto at = received.find(list.fileTargets[i].toStdString());
        ASSERT_NE(at, received.end()) << list.fileTargets[i];
        EXPECT_EQ(at->second, bytesOf(juce::File(list.fileNames[i]))) << list.fileTargets[i];
    }

    // The DSP holds 40 and 25 and never takes a write: it answers none (the write script gives up
    // with 502) and keeps its values; it answers every read at once.
    SimulatedDevice& dsp = device;
    dsp.edit([](SimulatedDevice::State& s) {
        s.values[record(2)] = 40;
        s.values[record(3)] = 25;
    });
    dsp.setUnanswered([](const Request& r) { return r.frame.size() >= 38 && r.frame[17] == 0; });
    XSiteScriptServer server;
    server.record = appFolder().getChildFile("answers.log");
    ASSERT_TRUE(server.start(root, appFolder().getChildFile("sessions")));

    // The home page's button for the page, pressed; the password; the texts as shown; then a typed
    // and a dragged value that the DSP never takes.
    const auto step = [](const juce::String& verb, const juce::var& what, const juce::String& key = {},
                         const juce::var& more = {}) {
        auto* made = new juce::DynamicObject();
        made->setProperty(juce::Identifier(verb), what);
        if (key.isNotEmpty())
            made->setProperty(juce::Identifier(key), more);
        return juce::var(made);
    };
    const juce::String quoted = juce::JSON::toString(text);
    const juce::String valuesShown = "document.getElementById('X_4_Value').value === '25' && document.getElementById('X_3_Value').value === '40'";
    const juce::Array<juce::var> steps {
        step("eval", "Array.prototype.map.call(document.querySelectorAll('input.XPageButton'), function (b) { return b.value; })",
             "as", "home"),
        step("eval", "Array.prototype.some.call(document.querySelectorAll('input.XPageButton'), function (b) { "
                     "return b.value === " + quoted + " && !!(b.id = 'XTypedPageButton'); })",
             "as", "found"),
        step("click", "XTypedPageButton"),
        step("wait", "document.getElementById('XLoginPassword')"),
        step("type", "XLoginPassword", "text", "s3cret"),
        step("wait", "window.XPage && XPage.ready && " + valuesShown),
        step("eval", "document.title", "as", "title"),
        step("eval", "document.querySelector('.XPageHeader').textContent", "as", "header"),
        step("eval", "document.getElementById('X_1_Name').textContent", "as", "label"),
        step("eval", "document.getElementById('X_2_Name').textContent", "as", "button"),
        step("type", "X_4_Value", "text", "60"),
        step("drag", "X_3_Thumb", "by", juce::Array<juce::var> { 0, -30 }),
        step("wait", "XPage.objects.every(function (o) { return !(o.pendingWrites > 0); })"),
        step("wait", valuesShown),
    };
    const juce::var worked = web_test::operatePage(GetParam(), "http://127.0.0.1:" + juce::String(server.port) + "/index.html", steps,
                                                   appFolder());
    EXPECT_TRUE(worked["values"]["home"].getArray() != nullptr && worked["values"]["home"].getArray()->contains(text))
        << juce::JSON::toString(worked["values"]["home"]);
    EXPECT_TRUE((bool) worked["values"]["found"]);
    EXPECT_TRUE(worked["values"]["title"].toString().endsWith(" - " + text)) << worked["values"]["title"].toString();
    EXPECT_EQ(worked["values"]["header"].toString().trim(), "Page - " + text);
    EXPECT_EQ(worked["values"]["label"].toString(), text);
    EXPECT_EQ(worked["values"]["button"].toString(), text);
    // The page's scripts failed nowhere; the server failed only the writes the DSP never answered
    // (besides the browser's look for a site icon).
    EXPECT_TRUE(failures(worked["errors"]).isEmpty()) << failures(worked["errors"]).joinIntoString("\n");
    int failedWrites = 0;
    for (const auto& answer : server.answers())
    {
        if (answer.startsWith("2") || answer.startsWith("3") || answer.contains("/favicon.ico"))
            continue;
        EXPECT_EQ(answer, "502 POST /cgi/XDSPWrite.php");
        ++failedWrites;
    }
    EXPECT_GE(failedWrites, 2) << server.answers().joinIntoString("\n");
    dsp.setUnanswered(nullptr);
}

TEST_P(SiteMasterBrowser, AValuePutBackRightAfterThePagesOwnWriteIsShownThereAndTypingItsValueAgainSendsIt)
{
    if (!havePHP())
        GTEST_SKIP() << XphpUnavailable();
    XBrivantaSMDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaSMPhysicalDevice physical(&proxy);
    // The cases: who puts 40 back over the page's 60, and how long after the page's write (after
    // its answer reached the page, for another visitor; after the DSP took it, for the DSP).
    struct Case
    {
        bool byDSP;
        int after;
    };
    const std::vector<Case> cases { { false, 0 }, { true, 0 }, { false, 100 }, { true, 100 }, { false, 500 }, { true, 500 } };
    // A page behind a password, so that its visitor's session keeps what the page was told: a text
    // box for each case on a parameter of the DSP of its own (1 to 6), each holding 40.
    ASSERT_NE(model->XcreateDefaultChild(), nullptr);
    dynamic_cast<XControlPanelWebContainer*>(XBrivantaSMDevice::XfindWebServer(model->XgetChildren())->XgetChildren()[0])
        ->XsetName("Home Page");
    juce::String boxes;
    for (int n = 1; n <= (int) cases.size(); ++n)
        boxes << web_test::component(116004, " COMP_ID=\"" + juce::String(n) + "\" X=\"" + juce::String(10 + (n - 1) * 100)
                                                 + "\" Y=\"40\" WIDTH=\"90\" HEIGHT=\"26\" MIN=\"0\" MAX=\"100\" STEP=\"1\"",
                                     parameterElement(n));
    addWebPage("Desk", boxes, " PASSWORD=\"s3cret\"");
    addDSP();
    const juce::File root = appFolder().getChildFile("device/www");
    pushAndLayOut(physical, proxy, root);
    SimulatedDevice& dsp = device;
    dsp.edit([&](SimulatedDevice::State& s) {
        for (int n = 1; n <= (int) cases.size(); ++n)
            s.values[record(n)] = 40;
    });
    XSiteScriptServer server;
    server.record = appFolder().getChildFile("answers.log");
    ASSERT_TRUE(server.start(root, appFolder().getChildFile("sessions")));

    // The DSP's own put-backs (a preset recall), each once it took the page's 60, at its own pace.
    std::atomic<bool> over { false };
    std::thread recall([&] {
        for (int n = 1; n <= (int) cases.size(); ++n)
        {
            const Case c = cases[(size_t) n - 1];
            if (!c.byDSP)
                continue;
            bool took = false;
            while (!over && !took)
            {
                dsp.edit([&](SimulatedDevice::State& s) {
                    took = std::any_of(s.writes.begin(), s.writes.end(), [&](const auto& w) { return w.first == record(n); });
                    if (took && c.after == 0)
                        s.values[record(n)] = 40;
                });
                if (!took)
                    juce::Thread::sleep(2);
            }
            if (took && c.after > 0)
            {
                juce::Thread::sleep(c.after);
                dsp.edit([&](SimulatedDevice::State& s) { s.values[record(n)] = 40; });
            }
        }
    });

    juce::Array<juce::var> steps;
    for (const juce::String step : { R"~({"wait": "document.getElementById('XLoginPassword')"})~",
                                     R"~({"type": "XLoginPassword", "text": "s3cret"})~" })
        steps.add(juce::JSON::parse(step));
    steps.add(web_test::valuesShownStep({ { "X_1", 40 }, { "X_2", 40 }, { "X_3", 40 }, { "X_4", 40 }, { "X_5", 40 }, { "X_6", 40 } }));
    for (int n = 1; n <= (int) cases.size(); ++n)
    {
        const Case c = cases[(size_t) n - 1];
        const juce::String box = "X_" + juce::String(n), entry = web_test::FieldCases::entry(n);
        steps.add(web_test::FieldCases::step("{\"type\": \"" + box + "_Value\", \"text\": \"60\"}"));
        // Another visitor of the page writes 40 once the page's write is answered and the time is over.
        if (!c.byDSP)
            steps.add(web_test::FieldCases::keep("new Promise(function (done) { var look = function () {"
                                                 " if (" + entry + ".pendingWrites > 0) return setTimeout(look, 2);"
                                                 " setTimeout(function () { " + scriptWrite(n, "40") + ".then(done, done); }, "
                                                 + juce::String(c.after) + "); }; look(); })",
                                                 "put back " + juce::String(n)));
        // The page shows the 40 the DSP holds; the visitor types 60 again, and it goes.
        steps.add(web_test::FieldCases::wait(entry + ".value === 40 && document.getElementById('" + box + "_Value').value === '40'"));
        steps.add(web_test::FieldCases::step("{\"type\": \"" + box + "_Value\", \"text\": \"60\"}"));
        steps.add(web_test::FieldCases::settled());
        steps.add(web_test::FieldCases::keep("document.getElementById('" + box + "_Value').value", "again " + juce::String(n)));
    }
    const juce::var worked = web_test::operatePage(GetParam(),
        "http://127.0.0.1:" + juce::String(server.port) + "/cgi/XLogin.php?PAGE=Desk.html", steps, appFolder());
    over = true;
    recall.join();
    EXPECT_TRUE(failures(worked["errors"]).isEmpty()) << failures(worked["errors"]).joinIntoString("\n");

    std::map<int, std::vector<int>> written;
    for (const auto& [r, value] : dsp.snapshot().writes)
        written[r[13]].push_back(value);
    for (int n = 1; n <= (int) cases.size(); ++n)
    {
        const Case c = cases[(size_t) n - 1];
        const juce::String name = juce::String(c.byDSP ? "the DSP" : "a visitor") + " after " + juce::String(c.after) + " ms";
        const std::vector<int> wanted = c.byDSP ? std::vector<int> { 60, 60 } : std::vector<int> { 60, 40, 60 };
        EXPECT_EQ(written[n], wanted) << name;
        EXPECT_EQ(worked["values"][juce::Identifier("again " + juce::String(n))].toString(), "60") << name;
        if (!c.byDSP)
            EXPECT_EQ((int) worked["values"][juce::Identifier("put back " + juce::String(n))], 200) << name;
    }
}

TEST_P(SiteMasterBrowser, AValueTheDSPHoldsAtItsLimitIsShownOnceThePagesWriteIsAnsweredAndTheValueSentBeforeGoesAgain)
{
    if (!havePHP())
        GTEST_SKIP() << "php-cli is needed (scripts/deps.sh installs it)";
    XBrivantaSMDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaSMPhysicalDevice physical(&proxy);
    // Two up/down dials with their fields and a slider, on parameters 1 to 3, which the DSP holds
    // at 50 at most: the visitor types 80 into the first (at 40), presses Up on the second (at 50)
    // and drags the slider (at 50) past 50 in 20 moves.
    ASSERT_NE(model->XcreateDefaultChild(), nullptr);
    juce::String dials;
    for (int n = 1; n <= 3; ++n)
        dials << web_test::component(112000, " COMP_ID=\"" + juce::String(n) + "\" X=\"" + juce::String(10 + (n - 1) * 100)
                                                 + "\" Y=\"40\" " + (n < 3 ? "WIDTH=\"90\" HEIGHT=\"50\" DIAL_TYPE=\"5\""
                                                                          : "WIDTH=\"150\" HEIGHT=\"40\" DIAL_TYPE=\"3\"")
                                                 + " MIN=\"0\" MAX=\"100\" STEP=\"1\"",
                                     parameterElement(n));
    addWebPage("Limits", dials, {});
    addDSP();
    const juce::File root = appFolder().getChildFile("device/www");
    pushAndLayOut(physical, proxy, root);
    SimulatedDevice& dsp = device;
    dsp.edit([&](SimulatedDevice::State& s) {
        s.values[record(1)] = 40;
        s.values[record(2)] = 50;
        s.values[record(3)] = 50;
        for (int n = 1; n <= 3; ++n)
            s.limits[record(n)] = { 0, 50 };
    });
    XSiteScriptServer server;
    server.record = appFolder().getChildFile("answers.log");
    ASSERT_TRUE(server.start(root, appFolder().getChildFile("sessions")));

    juce::Array<juce::var> steps { web_test::valuesShownStep({ { "X_1", 40 }, { "X_2", 50 }, { "X_3", 50 } }) };
    for (int n = 1; n <= 3; ++n)
    {
        const juce::String name = juce::String(n), field = web_test::FieldCases::id(n, "Value");
        const juce::String entry = web_test::FieldCases::entry(n), element = web_test::FieldCases::element(field);
        if (n == 1)
            steps.add(web_test::FieldCases::step("{\"type\": \"" + field + "\", \"text\": \"80\"}"));
        else if (n == 2)
            steps.add(web_test::FieldCases::step("{\"click\": \"" + web_test::FieldCases::id(n, "Up") + "\"}"));
        else
        {
            // The values the slider shows under the finger: the finger's, never the DSP's 50 (which
            // it shows once released, maybe before the next step looks).
            steps.add(web_test::FieldCases::keep("(function () { var e = " + entry + ", show = e.show; e.testShown = [];"
                                                 " e.show = function (raw) { if (e.dragging) e.testShown.push(raw);"
                                                 " return show.apply(this, arguments); };"
                                                 " return true; })()",
                                                 "watched"));
            steps.add(web_test::FieldCases::step("{\"drag\": \"" + web_test::FieldCases::id(n, "Thumb")
                                                 + "\", \"by\": [60, 0], \"moves\": 20}"));
            steps.add(web_test::FieldCases::keep(entry + ".testShown.slice()", "under the finger"));
        }
        // The milliseconds until the page shows the DSP's 50, its write answered; -1 where it
        // does not within 8 s.
        steps.add(web_test::FieldCases::keep("new Promise(function (done) { var t0 = performance.now(); var look = function () {"
                                             " if (" + entry + ".pendingWrites === 0 && " + entry + ".value === 50 && " + element
                                             + ".value === '50') return done(Math.round(performance.now() - t0));"
                                               " if (performance.now() - t0 > 8000) return done(-1); setTimeout(look, 10); }; look(); })",
                                             "shown " + name));
        // Enter on the value shown sends nothing; the value sent before, typed again, goes.
        steps.add(web_test::FieldCases::step("{\"click\": \"" + field + "\"}"));
        steps.add(web_test::FieldCases::wait("document.activeElement === " + element));
        steps.add(web_test::FieldCases::step(R"~({"keys": "", "end": "ENTER"})~"));
        steps.add(web_test::FieldCases::wait("document.activeElement !== " + element));
        steps.add(web_test::FieldCases::settled());
        if (n == 3)
            continue;
        steps.add(web_test::FieldCases::step("{\"type\": \"" + field + "\", \"text\": \"" + (n == 1 ? "80" : "51") + "\"}"));
        steps.add(web_test::FieldCases::settled());
        steps.add(web_test::FieldCases::wait(entry + ".value === 50 && " + element + ".value === '50'"));
    }
    const juce::var worked = web_test::operatePage(GetParam(), "http://127.0.0.1:" + juce::String(server.port) + "/Limits.html",
                                                   steps, appFolder());
    EXPECT_TRUE(failures(worked["errors"]).isEmpty()) << failures(worked["errors"]).joinIntoString("\n");

    std::map<int, std::vector<int>> written;
    for (const auto& [r, value] : dsp.snapshot().writes)
        written[r[13]].push_back(value);
    EXPECT_EQ(written[1], (std::vector<int> { 80, 80 }));
    EXPECT_EQ(written[2], (std::vector<int> { 51, 51 }));
    EXPECT_FALSE(written[3].empty());
    for (const int value : written[3])
        EXPECT_GT(value, 50);
    const juce::var underFinger = worked["values"]["under the finger"];
    EXPECT_GE(underFinger.size(), 5) << juce::JSON::toString(underFinger);
    for (int i = 1; i < underFinger.size(); ++i)
        EXPECT_GE((int) underFinger[i], (int) underFinger[i - 1]) << juce::JSON::toString(underFinger);
    for (int n = 1; n <= 3; ++n)
    {
        const int ms = (int) worked["values"][juce::Identifier("shown " + juce::String(n))];
        EXPECT_GE(ms, 0) << n;
        EXPECT_LE(ms, 2000) << n;
    }
}
