// The site-master device model as the factory makes it inside a project: its three documents, its
// element read back, a compile into a temporary application folder and a push through the real
// site-master proxy to a simulated site master on loopback, which must receive every listed file
// and embedded asset intact; the pushes that fail and what they say; the received site served by a
// loopback web server as received, opened and worked in headless Chromium; and the received server
// scripts run by php against a simulated DSP, asked over HTTP as a page asks them and worked from
// a page of every kind in headless Chromium.
#include "tests/proxy/XBrivantaFamilyTestSupport.h"

#include <algorithm>
#include <memory>

#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "model/component/XDrawingImageComponent.h"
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

/** The ten files a site of the pages Main Hall and Lobby lists, by their paths on the device. */
const juce::StringArray C_siteFiles { "../conf/project.conf", "../conf/webserver.conf", "../conf/translator.conf",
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
        BrivantaFamilyTest::TearDown();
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
        auto addPage = [&](const juce::String& name, const juce::String& children, const juce::String& more) {
            auto page = web_test::readPanel(web_test::panelText(name, children, more));
            ASSERT_NE(page, nullptr) << name;
            page->parent = webServer->XgetContainerObject();
            webServer->XaddChild(page.release());
        };
        addPage("Controls", controls, "");
        addPage("Locked", bound(116004, 1, 6, ""), " PASSWORD=\"s3cret\"");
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

    /** The element that binds a control to parameter p of the DSP C_dspID. */
    static juce::String parameterElement(int p)
    {
        return "<DSP_CONTROL DEVICE_PHYSICAL_ID=\"" + juce::String((juce::int64) C_dspID)
               + "\" MN=\"GAIN___0\" MID=\"7\" MT=\"3\" C=\"1\" A=\"2\" P=\"" + juce::String(p) + "\"/>";
    }

    /** The parameter key of parameter p of the DSP, as the pages and the scripts name it. */
    static juce::String key(int p) { return "0x02000000002A-3-7-1-2-" + juce::String(p); }

    /** The read record of parameter p, as the DSP keeps its value. */
    static Bytes record(int p) { return text("GAIN___0", 8) + Bytes { 3, 0, 7, 1, 2, (unsigned char) p }; }

    static constexpr juce::uint64 C_dspID = 0x02000000002Aull;

    XEmbeddedLibraryScope libraries;
    XProjectContainer project;
    XBrivantaSMDevice* model = nullptr;
};
} // namespace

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
    EXPECT_EQ(list.fileNames[5], app + "/web/password.conf");
    EXPECT_EQ(list.fileNames[7], app + "/web/javascript/XObjectList_0.js");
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
    EXPECT_EQ(juce::File(list.fileNames[5]).getFileName(), "password.conf");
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

    // The same compile pushed again: a list of its own, the ten files once, the upload done again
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

TEST_F(SiteMasterDevice, ReceivedSiteShowsEveryKindAndSendsEachOperationAsItsRequest)
{
    juce::String output;
    if (!XrunTestPython("import selenium", {}, appFolder(), output) || !juce::File("/usr/bin/chromium").existsAsFile()
        || !juce::File("/usr/bin/chromedriver").existsAsFile())
        GTEST_SKIP() << "chromium, chromium-driver and python3-selenium are needed (scripts/deps.sh installs them)";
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
    const juce::File driver = juce::File(DZ_TEST_FIXTURES).getChildFile("http/web_site_browser.py");
    ASSERT_TRUE(XrunTestTool({ XtestPythonInterpreter(), driver.getFullPathName(), "--base", peer.url("/"), "--button",
                               "Main Hall", "--button", "Room #2?", "--page", "Main_Hall.html", "--page", "Lobby.html" },
                             appFolder(), output, 240000))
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

    // The page of every kind: drawn where the design put it, each operation sent as its write.
    const juce::String shot = appFolder().getChildFile("room.png").getFullPathName();
    juce::Array<juce::var> steps { juce::JSON::parse(R"~({"wait": "XPage.ready"})~"),
                                   juce::JSON::parse(R"~({"eval": "XPage.objects.length", "as": "count"})~") };
    steps.addArray(web_test::placementSteps());
    for (const char* step : { R"~({"drag": "X_2_Thumb", "by": [0, -20]})~", R"~({"click": "X_16_Action"})~",
                              R"~({"click": "X_31_Action"})~", R"~({"type": "X_32_Value", "text": "12"})~",
                              R"~({"wait": "XPage.objects.every(function (o) { return !(o.pendingWrites > 0); })"})~" })
        steps.add(juce::JSON::parse(step));
    steps.insert(4, juce::JSON::parse("{\"screenshot\": " + juce::JSON::toString(shot) + "}"));
    const juce::var worked = web_test::operatePage(peer.url("/Room_%232%3F.html"), steps, appFolder());
    EXPECT_EQ(worked["errors"].size(), 0) << juce::JSON::toString(worked["errors"]);
    EXPECT_EQ((int) worked["values"]["count"], 42);
    web_test::expectPicture(juce::File(shot), "tests/model/device/XBrivantaSiteRoom.png");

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
    if (!juce::File("/usr/bin/php").existsAsFile())
        GTEST_SKIP() << "php-cli is needed (scripts/deps.sh installs it)";
    XBrivantaSMDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaSMPhysicalDevice physical(&proxy);
    addControlSite();
    const juce::File root = appFolder().getChildFile("device/www");
    pushAndLayOut(physical, proxy, root);

    // The site master's own list of where its DSPs are.
    SimulatedDevice dsp;
    DevicePeer silent([](const Request&, int) { return Bytes(); });
    auto addresses = [&](int port) {
        ASSERT_TRUE(root.getChildFile("../conf/devices.conf")
                        .replaceWithText("<DORMEK>\n  <DEVICE ID=\"0x02000000002A\" IP=\"127.0.0.1\" PORT=\""
                                         + juce::String(port) + "\"/>\n</DORMEK>\n"));
    };
    addresses(dsp.peer.listener.port);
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
    const juce::String sequence = page.json()["seq"].toString();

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

    // Updates: what changed since the last reply, a change made on the DSP included.
    const XHTTPReply first = browser.get("/cgi/XDSPUpdate.php?page=1&since=" + sequence);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.json()["values"].getDynamicObject()->getProperties().size(), 3) << first.body;
    dsp.edit([](SimulatedDevice::State& s) { s.values[record(4)] = -7; });
    const XHTTPReply second = browser.get("/cgi/XDSPUpdate.php?page=1&since=" + first.json()["seq"].toString());
    ASSERT_EQ(second.status, 200) << second.body;
    EXPECT_EQ(juce::JSON::toString(second.json()["values"], true), "{\"" + key(4) + "\": -7}");
    const XHTTPReply read = browser.get("/cgi/XDSPRead.php?page=1&keys=" + key(4) + "," + key(2));
    EXPECT_EQ(juce::JSON::toString(read.json()["values"], true), "{\"" + key(4) + "\": -7, \"" + key(2) + "\": 55}");
    EXPECT_EQ(browser.get("/cgi/XDSPRead.php?page=1&keys=" + key(6)).status, 403);
    EXPECT_EQ(browser.get("/cgi/XDSPUpdate.php?page=1&since=x").status, 400);

    // A page with a password: closed until the right password is given, a wrong one said so.
    EXPECT_EQ(browser.get("/cgi/XDSPReadPage.php?page=2").status, 401);
    const XHTTPReply form = browser.get("/cgi/XLogin.php?PAGE=Locked.html");
    EXPECT_EQ(form.status, 200);
    EXPECT_TRUE(form.body.contains("type=\"password\"")) << form.body;
    const XHTTPReply wrong = browser.post("/cgi/XLogin.php", { { "PAGE", "Locked.html" }, { "PASSWORD", "s3cre" } });
    EXPECT_EQ(wrong.status, 401);
    EXPECT_TRUE(wrong.body.contains("Wrong password")) << wrong.body;
    EXPECT_EQ(browser.post("/cgi/XDSPWrite.php", { { "page", "2" }, { "key", key(6) }, { "value", "1" } }).status, 401);
    const XHTTPReply right = browser.post("/cgi/XLogin.php", { { "PAGE", "Locked.html" }, { "PASSWORD", "s3cret" } });
    EXPECT_EQ(right.status, 303) << right.body;
    EXPECT_EQ(right.header("Location"), "../Locked.html");
    EXPECT_EQ(browser.get("/cgi/XDSPReadPage.php?page=2").status, 200);
    XHTTPTestClient stranger(server.port);
    EXPECT_EQ(stranger.get("/cgi/XDSPReadPage.php?page=2").status, 401);

    // Only page files of the site are ever named.
    for (const char* name : { "../conf/password.conf", "index.html", "..%2Fconf%2Fwebserver.conf", "Controls.htm", "" })
        EXPECT_EQ(stranger.get("/cgi/XLogin.php?PAGE=" + juce::String(name)).status, juce::String(name).isEmpty() ? 400 : 404) << name;

    // A DSP that does not answer: an error status within about a second, not a hang.
    addresses(silent.listener.port);
    const auto began = juce::Time::getMillisecondCounter();
    const XHTTPReply lost = browser.get("/cgi/XDSPReadPage.php?page=1");
    EXPECT_EQ(lost.status, 502) << lost.body;
    EXPECT_LT(juce::Time::getMillisecondCounter() - began, 5000u);
    EXPECT_EQ(browser.post("/cgi/XDSPWrite.php", { { "page", "1" }, { "key", key(2) }, { "value", "1" } }).status, 502);

    // A password list that is no longer well-formed (a password written with a bare "&") closes
    // every page rather than opening any.
    ASSERT_TRUE(root.getChildFile("../conf/password.conf")
                    .replaceWithText("<DORMEK>\n<PAGE>\n  <PAGE_NAME>Locked.html</PAGE_NAME>\n  <PASSWORD>a&b</PASSWORD>\n</PAGE>\n</DORMEK>"));
    EXPECT_EQ(stranger.get("/cgi/XLogin.php?PAGE=Controls.html").status, 500);
    EXPECT_EQ(browser.get("/cgi/XDSPReadPage.php?page=2").status, 500);
}

TEST_F(SiteMasterDevice, EveryKindWorksTheSimulatedDSPFromABrowserThroughThePushedServerScripts)
{
    juce::String output;
    if (!juce::File("/usr/bin/php").existsAsFile() || !XrunTestPython("import selenium", {}, appFolder(), output)
        || !juce::File("/usr/bin/chromium").existsAsFile() || !juce::File("/usr/bin/chromedriver").existsAsFile())
        GTEST_SKIP() << "php-cli, chromium, chromium-driver and python3-selenium are needed (scripts/deps.sh installs them)";
    XBrivantaSMDeviceProxy proxy(deviceRecord());
    XProxyCommandWait idle(proxy);
    XBrivantaSMPhysicalDevice physical(&proxy);
    // A page of every kind behind a password, each control on a parameter of the DSP of its own.
    ASSERT_NE(model->XcreateDefaultChild(), nullptr);
    auto* webServer = XBrivantaSMDevice::XfindWebServer(model->XgetChildren());
    dynamic_cast<XControlPanelWebContainer*>(webServer->XgetChildren()[0])->XsetName("Home Page");
    auto room = web_test::readPanel(web_test::panelText(
        "Room", web_test::everyKindComponents([](int n) { return std::make_pair(juce::String(), parameterElement(n)); },
                                             "Home Page"),
        " PASSWORD=\"s3cret\""));
    ASSERT_NE(room, nullptr);
    room->parent = webServer->XgetContainerObject();
    webServer->XaddChild(room.release());
    const juce::File root = appFolder().getChildFile("device/www");
    pushAndLayOut(physical, proxy, root);
    SimulatedDevice dsp;
    ASSERT_TRUE(root.getChildFile("../conf/devices.conf")
                    .replaceWithText("<DORMEK>\n  <DEVICE ID=\"0x02000000002A\" IP=\"127.0.0.1\" PORT=\""
                                     + juce::String(dsp.peer.listener.port) + "\"/>\n</DORMEK>\n"));
    // Controls 1 to 32 start within their range: buttons (13 to 25) off, the others at 40.
    dsp.edit([](SimulatedDevice::State& s) {
        for (int n = 1; n <= 32; ++n)
            s.values[record(n)] = n >= 13 && n <= 25 ? 0 : 40;
    });
    XSiteScriptServer server;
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
    const juce::String foreignWrite =
        "fetch('cgi/XDSPWrite.php', {method: 'POST', credentials: 'same-origin', body: new URLSearchParams("
        "{page: String(G_pageIndex), key: '" + key(250) + "', value: '1'})}).then(function (r) { return r.status; })";
    juce::Array<juce::var> steps;
    for (const juce::String step :
         { R"~({"wait": "document.getElementById('XLoginPassword')"})~", R"~({"type": "XLoginPassword", "text": "wrong"})~",
           R"~({"wait": "document.getElementById('XLoginMessage')"})~",
           R"~({"eval": "document.getElementById('XLoginMessage').textContent", "as": "refused"})~",
           R"~({"type": "XLoginPassword", "text": "s3cret"})~", R"~({"wait": "window.XPage && XPage.ready"})~",
           R"~({"drag": "X_2_Thumb", "by": [0, -20]})~", R"~({"click": "X_16_Action"})~",
           R"~({"type": "X_32_Value", "text": "12"})~",
           R"~({"wait": "XPage.objects.every(function (o) { return !(o.pendingWrites > 0); })"})~",
           R"~({"wait": "document.getElementById('X_32_Value').value === '77'"})~" })
        steps.add(juce::JSON::parse(step));
    auto* foreign = new juce::DynamicObject();
    foreign->setProperty("eval", foreignWrite);
    foreign->setProperty("as", "foreign");
    steps.add(juce::var(foreign));
    const juce::var worked = web_test::operatePage(
        "http://127.0.0.1:" + juce::String(server.port) + "/cgi/XLogin.php?PAGE=Room.html", steps, appFolder());
    dsp.setBeforeAnswer(nullptr);
    // The only failed loads are the wrong password's answer and the foreign write (and the
    // browser's own look for a site icon, which a site does not carry).
    juce::StringArray failedLoads;
    for (const auto& error : worked["errors"].isArray() ? *worked["errors"].getArray() : juce::Array<juce::var>())
    {
        const juce::String text = error.toString();
        if (text.contains("/favicon.ico "))
            continue;
        EXPECT_TRUE((text.contains("XLogin.php") && text.contains("status of 401"))
                    || (text.contains("XDSPWrite.php") && text.contains("status of 403")))
            << text;
        failedLoads.add(text.fromFirstOccurrenceOf("status of ", false, false).substring(0, 3));
    }
    failedLoads.sort(false);
    EXPECT_EQ(failedLoads.joinIntoString(","), "401,403") << juce::JSON::toString(worked["errors"]);
    EXPECT_EQ(worked["values"]["refused"].toString().trim(), "Wrong password") << juce::JSON::toString(worked);
    EXPECT_EQ((int) worked["values"]["foreign"], 403) << juce::JSON::toString(worked);

    // The drag, the click and the typed value reached the DSP as writes of their own parameters.
    std::map<int, std::vector<int32_t>> written;
    for (const auto& [r, value] : dsp.snapshot().writes)
        written[r[13]].push_back(value);
    for (int control : { 2, 16, 32 })
        EXPECT_FALSE(written[control].empty()) << control;
    for (int32_t v : written[2])
        EXPECT_TRUE(v >= 0 && v <= 100) << v;
    EXPECT_GT(written[2].empty() ? 0 : written[2].back(), 40);
    EXPECT_EQ(written[16], std::vector<int32_t> { 100 });
    EXPECT_EQ(written[32], std::vector<int32_t> { 12 });
    EXPECT_EQ(written.size(), 3u);
}
