// The compile and push of a Dalmirante DSP device against a simulated processor: the device as the
// factory makes it (authored default schematic and web server) inside a real project, bound to a
// Dalmirante DSP physical device over a real proxy whose peer is the HTTPS device of
// tests/fixtures/http/dalmirante_peer.py on loopback. Compile, then push, as the design tool's
// download runs them; what the processor received is read from the peer's log, and the pushed
// site is opened in Chromium and in WebKit.
#include "tests/model/device/XKaltorDSPDesignTestSupport.h"

#include <sys/stat.h>

#include "core/XWebText.h"
#include "gui/control/XGUIControlButtonComponent.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XDeviceImageCache.h"
#include "model/container/XControlPanelWebContainer.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "model/control/XControlButtonComponent.h"
#include "model/ctl/XCTLIOModuleComponent.h"
#include "model/device/XDalmiranteDSPDevice.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "net/XDalmiranteMessage.h"
#include "ids/XDSPGenericParameterID.h"
#include "object/XObjectDefinitionLibrary.h"
#include "proxy/XDalmiranteDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/model/device/XNetworkPortFeed.h"
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "tests/model/device/XWebSiteOperateSupport.h"
#include "tests/support/XDalmiranteDeviceTest.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestPaths.h"
#include "tests/support/XTestTools.h"

using kaltor_design_test::Compiled;
using kaltor_design_test::xmode;
using network_port_test::XNetworkPortFeed;
using network_port_test::xexpectedTable;

namespace
{
constexpr unsigned long long C_sourceID = 0x0000000000770011ULL;

juce::String xmd5(const void* data, size_t size)
{
    return XDeviceImageCache::XgenerateMD5Text(data, size);
}

/** Two read JSON values alike: members by name in order, arrays item by item, numbers by value. */
bool xsameJSON(const juce::var& a, const juce::var& b)
{
    if (a.isVoid() || b.isVoid())
        return a.isVoid() && b.isVoid();
    if (a.getDynamicObject() != nullptr || b.getDynamicObject() != nullptr)
    {
        if (a.getDynamicObject() == nullptr || b.getDynamicObject() == nullptr)
            return false;
        const auto& x = a.getDynamicObject()->getProperties();
        const auto& y = b.getDynamicObject()->getProperties();
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i)
            if (x.getName(i) != y.getName(i) || !xsameJSON(x.getValueAt(i), y.getValueAt(i)))
                return false;
        return true;
    }
    if (a.isArray() || b.isArray())
    {
        if (!a.isArray() || !b.isArray() || a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (!xsameJSON(a[i], b[i]))
                return false;
        return true;
    }
    if (a.isString() || b.isString())
        return a.isString() && b.isString() && a.toString() == b.toString();
    if (a.isBool() || b.isBool())
        return a.isBool() && b.isBool() && (bool) a == (bool) b;
    return (double) a == (double) b;
}

class DalmiranteDesign : public ::testing::Test, protected XDalmiranteTestDevice
{
protected:
    static void SetUpTestSuite() { device_model_test::XloadEmbeddedLibrariesAfresh(); }
    static void TearDownTestSuite() { XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries(); }

    void SetUp() override
    {
        XstartDevice();
        auto* id = new XDalmiranteDeviceID();
        id->XcopyFromIDObject(&device, false);
        id->name = "Hall";
        proxy.reset(dynamic_cast<XDalmiranteDSPDeviceProxy*>(XBaseObject::XcreateObject(300016, nullptr, id)));
        ASSERT_NE(proxy, nullptr);
        physical = std::make_unique<XDalmiranteDSPPhysicalDevice>(proxy.get());
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        ASSERT_NE(project, nullptr);
        dalmirante = dynamic_cast<XDalmiranteDSPDevice*>(XBaseObject::XcreateObject(701500, project.get(), nullptr));
        ASSERT_NE(dalmirante, nullptr);
        project->XaddChild(dalmirante);
        ASSERT_NE(dalmirante->XcreateDefaultChild(), nullptr);
        dalmirante->name = "Hall DSP";
        ASSERT_NE(page(0), nullptr);
        page(0)->name = "Main Hall";
        bind(physical.get());
        groups.set(1, 12345);
    }
    void TearDown() override
    {
        // The writes the panel's widgets queued reach the simulated processor while it still runs.
        XProxyProcessorPool::XdeleteInstance();
        if (proxy != nullptr)
            XwaitForProxyCommands(*proxy);
        project.reset();
        physical.reset();
        proxy.reset();
        XstopDevice();
    }

    void bind(XPhysicalDevice* to, juce::int64 id = -1)
    {
        dalmirante->mappedDeviceID = id >= 0 ? id : (juce::int64) device.deviceID;
        dalmirante->mappedPhysicalDevice = to;
    }
    XProjectWebServerContainer* server() { return dalmirante->XgetWebServerContainer(); }
    XControlPanelWebContainer* page(int n)
    {
        auto* web = server();
        return web != nullptr && n < web->XgetChildren().size()
                   ? dynamic_cast<XControlPanelWebContainer*>(web->XgetChildren()[n])
                   : nullptr;
    }

    Compiled compile(int modifiedBefore = 0, bool onlineBefore = false)
    {
        XDeviceIDMap deviceIDs;
        XGenericKeyMap keys;
        XDSPTypeMap types;
        Compiled c;
        c.modified = modifiedBefore;
        c.online = onlineBefore;
        DormekDSPNetlistModifiedType modified = (DormekDSPNetlistModifiedType) modifiedBefore;
        DormekResultStatus status = 0;
        c.result = dalmirante->XcompileDevice(deviceIDs, groups, keys, types, c.proceed, c.deviceText, c.online,
                                              modified, c.message, status);
        c.modified = (int) modified;
        c.status = (int) status;
        return c;
    }
    /** A compile that succeeds, its message shown when it does not. */
    ::testing::AssertionResult compileOK()
    {
        const Compiled c = compile();
        return c.result ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << c.message;
    }
    /** The push, and the upload it queued run to its end. */
    bool push(juce::Array<XPhysicalDevice*>& pushed, juce::String& message, bool first = true)
    {
        const bool queued = dalmirante->XpushProjectToPhysicalDevice(pushed, first, false, message);
        EXPECT_TRUE(XwaitForProxyCommands(*proxy));
        return queued;
    }
    /** The uploads the processor received, in order. */
    juce::Array<juce::var> uploads() const
    {
        juce::Array<juce::var> found;
        for (const auto& request : requests())
            if (request["path"].toString().startsWith("/files/"))
                found.add(request);
        return found;
    }
    static juce::StringArray pathsOf(const juce::Array<juce::var>& list)
    {
        juce::StringArray paths;
        for (const auto& entry : list)
            paths.add(entry["path"].toString());
        return paths;
    }
    /** The site frame every push lists: the home page, then the styles and scripts. */
    static juce::StringArray framePaths()
    {
        juce::StringArray paths { "/files/index.html" };
        for (const char* style : XDalmiranteDSPDevice::C_styleFileList)
            paths.add(juce::String("/files/styles/") + style);
        for (const char* script : XDalmiranteDSPDevice::C_javascriptFileList)
            paths.add(juce::String("/files/javascript/") + script);
        return paths;
    }

    /** A web page of the components, added to the device's web server. */
    XControlPanelWebContainer* addPage(const juce::String& name, const juce::String& components)
    {
        auto panel = web_test::readPanel(web_test::panelText(name, components));
        if (panel == nullptr)
            return nullptr;
        panel->parent = server()->XgetContainerObject();
        auto* added = panel.get();
        server()->XaddChild(panel.release());
        return added;
    }
    /** Compiles and pushes the design; the processor keeps what it receives and serves it. */
    ::testing::AssertionResult pushSite()
    {
        setReply("keep-uploads", "1");
        const Compiled c = compile();
        if (!c.result)
            return ::testing::AssertionFailure() << c.message;
        juce::Array<XPhysicalDevice*> pushed;
        juce::String message;
        if (!push(pushed, message))
            return ::testing::AssertionFailure() << message;
        return ::testing::AssertionSuccess();
    }
    /** The step that logs the visitor on with the panel's account. */
    static juce::var logonStep()
    {
        const juce::StringArray account = juce::StringArray::fromTokens(XSystemSetting::XgetDalmiranteLogonData(), "&=", "");
        EXPECT_EQ(account.size(), 4);
        return juce::JSON::parse("{\"logon\": [" + juce::JSON::toString(account[1]) + ", " + juce::JSON::toString(account[3])
                                 + "]}");
    }
    /** The values the processor was told to set, by control string, in order. */
    std::map<juce::String, juce::StringArray> writtenValues() const
    {
        std::map<juce::String, juce::StringArray> written;
        for (const auto& request : requests())
        {
            const juce::var body = request["path"].toString() == "/api" ? juce::JSON::parse(request["body"].toString())
                                                                        : juce::var();
            if (auto* resources = body["resource"].getArray())
                for (const auto& one : *resources)
                    if (auto* members = one.getDynamicObject())
                        for (const auto& member : members->getProperties())
                            written[member.name.toString()].add(member.value.toString());
        }
        return written;
    }
    /** The values the processor was told to set for the control string, in order, joined by blanks. */
    juce::String writtenTo(const juce::String& target) const
    {
        const auto written = writtenValues();
        const auto found = written.find(target);
        return found != written.end() ? found->second.joinIntoString(" ") : juce::String();
    }
    /** The element binding an object to the control string "/awdsp/{module}/{control}/0". */
    static juce::String controlOf(const juce::String& module, const juce::String& control)
    {
        return "<DALMIRANTE_CONTROL MOD=\"" + module + "\" CTL_NAME=\"" + control + "\" OFFSET=\"0\"/>";
    }
    /** A page's text box (X_1) and slider (X_2, which shows no value until it has one), range 0 to
        100, on the elements given. */
    static juce::String boxAndSlider(const juce::String& boxControl, const juce::String& sliderControl)
    {
        return web_test::component(116004, " COMP_ID=\"1\" X=\"10\" Y=\"40\" WIDTH=\"90\" HEIGHT=\"26\"" + juce::String(C_range),
                                   boxControl)
               + web_test::component(112000, " COMP_ID=\"2\" X=\"120\" Y=\"40\" WIDTH=\"62\" HEIGHT=\"110\" DIAL_TYPE=\"2\""
                                                 + juce::String(C_range),
                                     sliderControl);
    }
    static constexpr const char* C_range = " MIN=\"0\" MAX=\"100\" STEP=\"1\" DALMIRANTE=\"TRUE\"";
    /** A document or event text as the processor may send it: quoted, a JSON string of the text. */
    static juce::String quoted(const juce::String& text) { return juce::JSON::toString(juce::var(text)); }

    juce::File protocolFile() const
    {
        return XPanelDevicePush::XdeviceFile(dalmirante->mappedDeviceID, XPanelDevicePush::C_genericProtocolFileName);
    }

    XTestAppFolder app;
    std::unique_ptr<XDalmiranteDSPDeviceProxy> proxy;
    std::unique_ptr<XDalmiranteDSPPhysicalDevice> physical;
    std::unique_ptr<XProjectContainer> project;
    XDalmiranteDSPDevice* dalmirante = nullptr; ///< owned by the project
    XControlIDMap groups;
    std::unique_ptr<XNetworkPortFeed> feed; ///< outlives the device (released after TearDown)
};

/** The pushed site in a browser, each test once per engine. */
class DalmiranteSiteBrowser : public DalmiranteDesign, public testing::WithParamInterface<const char*>
{
protected:
    /** Why the engine does not run here, empty when it does. */
    juce::String unavailable() { return web_test::engineUnavailable(GetParam(), app.get()); }

    /** The processor's state files that name control strings, by file: the members (a quoted
        control string, a colon and its JSON value) of each; "currentvalue.txt" gets them as the
        values of its one member. */
    using TargetFiles = std::map<juce::String, juce::StringArray>;
    static void addMember(TargetFiles& files, const juce::String& file, const juce::String& target, const juce::String& value)
    {
        files[file].add(quoted(target) + ":" + value);
    }
    /** The files written, and the processor told to tell the page of the values set (echo-sets). */
    void setTargetFiles(const TargetFiles& files) const
    {
        for (const auto& [file, members] : files)
        {
            const juce::String object = "{" + members.joinIntoString(",") + "}";
            setReply(file, file == "currentvalue.txt" ? "{\"/system/device.currentvalue\":" + object + "}" : object);
        }
        setReply("echo-sets", "1");
    }

    using Binding = std::function<std::pair<juce::String, juce::String>(int)>;
    using Change = std::function<juce::Array<juce::var>(int, int)>;

    /** A visit of a page of the small controls, named name and drawn by page(binding), each
        control on a control string of its own; the processor holds 40 for each and tells the page
        of every value set, by whoever set it. Worked by the steps of stepsOf(change, png), where
        another operator sets the processor's values through its interface. The visit's result,
        checked for page errors. */
    juce::var visitSmallControls(const juce::String& name, const std::vector<web_test::FieldCases::Small>& controls,
                                 const std::function<juce::String(const Binding&)>& page,
                                 const std::function<juce::Array<juce::var>(const Change&, const juce::String&)>& stepsOf,
                                 const juce::File& png)
    {
        EXPECT_NE(addPage(name, page([](int n) {
                      return std::make_pair(juce::String(" DALMIRANTE=\"TRUE\""), controlOf("Ctl" + juce::String(n), "value"));
                  })),
                  nullptr);
        const auto target = [](int control) { return "/awdsp/Ctl" + juce::String(control) + "/value/0"; };
        juce::StringArray held;
        for (const auto& small : controls)
            held.add(quoted(target(small.control)) + ":40");
        setReply("currentvalue.txt", "{\"/system/device.currentvalue\":{" + held.joinIntoString(",") + "}}");
        setReply("echo-sets", "1");
        EXPECT_TRUE(pushSite());
        const auto change = [&](int control, int raw) {
            const juce::String set = "fetch('/api', {method: 'POST', credentials: 'same-origin', body: JSON.stringify("
                                     "{action: 'set', resource: [{'" + target(control) + "': " + juce::String(raw)
                                     + "}], by: 'another operator'})}).then(function (r) { return r.status; })";
            return juce::Array<juce::var> { web_test::FieldCases::keep(set, "set " + juce::String(control)) };
        };
        juce::Array<juce::var> steps { logonStep(), web_test::FieldCases::wait(
            "XPage.ready && " + web_test::FieldCases::element(web_test::FieldCases::id(controls.back().control, "Value"))
            + ".value === '40'") };
        steps.addArray(stepsOf(change, png.getFullPathName()));
        const juce::var seen = web_test::operatePage(GetParam(), peer.url("/" + name + ".html"), steps, app.get());
        for (const auto& error : *seen["errors"].getArray())
            EXPECT_TRUE(error.toString().contains("status of 401")) << error.toString();
        return seen;
    }
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Browser, DalmiranteSiteBrowser, testing::ValuesIn(web_test::C_engines), web_test::EngineName());

TEST_F(DalmiranteDesign, AnUnboundDeviceCompilesNothingAndABoundOneAlwaysReportsAChangedDesign)
{
    bind(physical.get(), 0);
    Compiled unbound = compile(1);
    EXPECT_TRUE(unbound.result);
    EXPECT_EQ(unbound.status, 1);
    EXPECT_FALSE(unbound.proceed);
    EXPECT_EQ(dalmirante->compiledNetlist, nullptr);
    EXPECT_EQ(dalmirante->compiledWebFileList, nullptr);
    EXPECT_EQ(dalmirante->compiledPanelImages, nullptr);

    bind(physical.get());
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        Compiled c = compile(1);
        ASSERT_TRUE(c.result) << c.message;
        EXPECT_TRUE(c.proceed);
        EXPECT_EQ(c.deviceText, "Hall");
        EXPECT_EQ(c.modified, 2) << "the same design counts as changed";
        EXPECT_FALSE(c.online) << "an offline processor leaves the flag as it was";
        auto* netlist = dynamic_cast<XDSPDalmiranteNetlist*>(dalmirante->compiledNetlist.get());
        ASSERT_NE(netlist, nullptr);
        EXPECT_TRUE(netlist->webEnabled);
        EXPECT_NE(dynamic_cast<XDSPDalmirantePreset*>(dalmirante->compiledPreset.get()), nullptr);
        EXPECT_NE(dalmirante->compiledSchematic, nullptr);
        EXPECT_NE(dalmirante->compiled3rdPartyControlConfig, nullptr);
        ASSERT_NE(dalmirante->compiledWebFileList, nullptr);
        EXPECT_TRUE(dalmirante->compiledWebFileList->fileNames.isEmpty());
        EXPECT_NE(dalmirante->compiledPanelImages, nullptr);
        EXPECT_TRUE(XWebText::XwebFolder().getChildFile("Main_Hall.html").existsAsFile());
    }
}

TEST_F(DalmiranteDesign, AnEmptyPresetNameClearsItsSlotAndAFailingSiteKeepsAllSixImages)
{
    auto& presets = *project->XgetPresetList();
    ASSERT_TRUE(presets.XaddProjectPresetData(0, "Morning", false));
    ASSERT_TRUE(presets.XaddProjectPresetData(1, "Evening", true));
    presets.XgetProjectPreset(1)->name = juce::String();
    ASSERT_TRUE(compileOK());
    EXPECT_TRUE(dalmirante->compiledPreset->XisPresetEnabled(0));
    EXPECT_EQ(dalmirante->compiledPreset->XgetPresetName(0), "Morning");
    EXPECT_FALSE(dalmirante->compiledPreset->XisPresetEnabled(1));

    page(0)->name = juce::String(); // a page the site compiler cannot name
    Compiled failed = compile();
    EXPECT_FALSE(failed.result);
    EXPECT_EQ(failed.status, 2);
    EXPECT_TRUE(dalmirante->compiledNetlist != nullptr && dalmirante->compiledPreset != nullptr
                && dalmirante->compiledSchematic != nullptr && dalmirante->compiled3rdPartyControlConfig != nullptr
                && dalmirante->compiledWebFileList != nullptr && dalmirante->compiledPanelImages != nullptr);
    page(0)->name = "Main Hall";
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    EXPECT_TRUE(push(pushed, message)) << message;
}

TEST_F(DalmiranteDesign, APageNamedWithAControlCharacterFailsTheCompileByItsNameAndWritesNoSite)
{
    for (const juce::juce_wchar c : { (juce::juce_wchar) '\n', (juce::juce_wchar) '\t', (juce::juce_wchar) 0x7F })
    {
        page(0)->name = "Main" + juce::String::charToString(c) + "Hall";
        ASSERT_TRUE(XWebText::XwebFolder().deleteRecursively());
        const Compiled refused = compile();
        EXPECT_FALSE(refused.result);
        EXPECT_EQ(refused.status, 2);
        const juce::String shown = "Main\\x" + juce::String::toHexString((int) c).paddedLeft('0', 2).toUpperCase() + "Hall";
        EXPECT_TRUE(refused.message.contains("\nThe name of the page \"" + shown + "\" holds a control character"))
            << refused.message;
        EXPECT_TRUE(XWebText::XwebFolder().findChildFiles(juce::File::findFilesAndDirectories, true).isEmpty()) << shown;
    }
    page(0)->name = "Main Hall";
    EXPECT_TRUE(compileOK());
}

TEST_F(DalmiranteDesign, APushUploadsTheSiteFramePagesAndScriptsInListOrder)
{
    auto* second = dynamic_cast<XControlPanelWebContainer*>(server()->XcreateDefaultChild());
    ASSERT_NE(second, nullptr);
    second->name = "Lobby/West";
    ASSERT_TRUE(compileOK());

    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    ASSERT_TRUE(dalmirante->XpushProjectToPhysicalDevice(pushed, true, false, message)) << message;
    EXPECT_EQ(physical->readyStatus, 3);
    ASSERT_TRUE(XwaitForProxyCommands(*proxy));
    EXPECT_EQ(pushed, juce::Array<XPhysicalDevice*>({ physical.get() }));
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);

    // The listed files first (home page, then each page with its script), then the resources.
    juce::StringArray expected = framePaths();
    int at = 1;
    for (const char* path : { "/files/Main_Hall.html", "/files/javascript/XObjectList_0.js", "/files/Lobby_West.html",
                              "/files/javascript/XObjectList_1.js" })
        expected.insert(at++, path);
    const auto sent = uploads();
    EXPECT_EQ(pathsOf(sent).joinIntoString(" "), expected.joinIntoString(" "));
    const juce::File web = XWebText::XwebFolder();
    for (const auto& entry : sent)
    {
        const juce::String path = entry["path"].toString().fromFirstOccurrenceOf("/files/", false, false);
        const juce::String name = path.fromLastOccurrenceOf("/", false, false);
        int size = 0;
        const char* embedded = XObjectDefinitionLibrary::XgetEmbeddedResource(
            XUtility::XconvertFileNameToResourceName(name).toRawUTF8(), size);
        if (path.startsWith("styles/") || (path.startsWith("javascript/") && !name.startsWith("XObjectList_")))
        {
            ASSERT_NE(embedded, nullptr) << name;
            EXPECT_EQ(entry["md5"].toString(), xmd5(embedded, (size_t) size)) << name;
            EXPECT_EQ(entry["contentType"].toString(), "application/octet-stream") << name;
        }
        else
        {
            juce::MemoryBlock local;
            ASSERT_TRUE(web.getChildFile(path).loadFileAsData(local)) << path;
            EXPECT_EQ(entry["md5"].toString(), xmd5(local.getData(), local.getSize())) << path;
            EXPECT_EQ(entry["contentType"].toString(), "text/plain") << path;
        }
    }

    // The four images went with the download; the site's lists stay for the next compile.
    EXPECT_EQ(dalmirante->compiledNetlist, nullptr);
    EXPECT_EQ(dalmirante->compiledPreset, nullptr);
    EXPECT_NE(dalmirante->compiledWebFileList, nullptr);
    EXPECT_NE(dalmirante->compiledPanelImages, nullptr);
    message.clear();
    EXPECT_FALSE(dalmirante->XpushProjectToPhysicalDevice(pushed, true, false, message));
    EXPECT_EQ(message, "Cannot obtain compiled data for Device:Hall DSP\n");
}

TEST_F(DalmiranteDesign, WithoutAWebServerTheSiteFrameIsStillListedAndSent)
{
    dalmirante->XremoveChild(server());
    ASSERT_EQ(server(), nullptr);
    ASSERT_TRUE(compileOK());
    EXPECT_TRUE(dalmirante->compiledWebFileList->fileNames.isEmpty());
    EXPECT_TRUE(dalmirante->compiledPanelImages->images.isEmpty());
    // A home page an earlier compile left in the web folder.
    ASSERT_TRUE(XWebText::XwebFolder().getChildFile("index.html").create());
    ASSERT_TRUE(XWebText::XwebFolder().getChildFile("index.html").replaceWithText("<html></html>"));

    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    ASSERT_TRUE(push(pushed, message)) << message;
    EXPECT_EQ(dalmirante->compiledWebFileList->fileNames.size(), 1);
    EXPECT_EQ(dalmirante->compiledWebFileList->resourceNames.size(), 37);
    EXPECT_EQ(pathsOf(uploads()), framePaths());
}

// The touch-panel configuration holds the associated panels' load passwords: a compile and push
// with a panel leave no file of it in the application folder, nor does a compile alone; the next
// compile and push go as before.
TEST_F(DalmiranteDesign, APushWithAnAssociatedPanelLeavesNoFileWithThePanelsPasswords)
{
    auto* panel = dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(701012, project.get(), nullptr));
    ASSERT_NE(panel, nullptr);
    project->XaddChild(panel);
    panel->loadPassword = "secret-4711";
    dalmirante->associatedControlDeviceList = { panel };
    auto holdingThePassword = [this] {
        juce::StringArray found;
        for (const auto& file : app.get().findChildFiles(juce::File::findFiles, true))
            if (file.getFileName().contains("PokanaConfig") || file.loadFileAsString().contains("secret-4711"))
                found.add(file.getFullPathName());
        return found;
    };
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "the first push" : "the next push");
        ASSERT_TRUE(compileOK());
        EXPECT_TRUE(holdingThePassword().isEmpty()) << holdingThePassword().joinIntoString(", ");
        juce::Array<XPhysicalDevice*> pushed;
        juce::String message;
        ASSERT_TRUE(push(pushed, message)) << message;
        EXPECT_FALSE(uploads().isEmpty());
        EXPECT_TRUE(holdingThePassword().isEmpty()) << holdingThePassword().joinIntoString(", ");
        EXPECT_EQ(dalmirante->compiledPanelConfig.getSize(), 0u);
    }
    dalmirante->associatedControlDeviceList.clear();
}

TEST_F(DalmiranteDesign, PortTablesTakeTheFirst64PointsAndTheControllerDesignAddsProtocolsAndDrivers)
{
    feed = std::make_unique<XNetworkPortFeed>(*dalmirante, C_sourceID);
    feed->feed(280003, 290003, 70);
    feed->feed(280007, 290007, 2);
    device_model_test::XTestGenericProtocols protocols { 2000001u };
    auto* controller = project->XgetControllerDesign();
    controller->installedDrivers = { 70000, 80000 };
    ASSERT_TRUE(protocolFile().replaceWithText("<old/>"));

    // The controller option off: the tables still filled, the old library removed, none written.
    dalmirante->controllerOption = false;
    ASSERT_TRUE(compileOK());
    auto netlist = dalmirante->compiledNetlist;
    auto& tables = dynamic_cast<XDSPDalmiranteNetlist&>(*netlist);
    std::memset(tables.networkLogicConfig, 0xAA, sizeof(tables.networkLogicConfig));
    std::memset(tables.networkVoltageConfig, 0xAA, sizeof(tables.networkVoltageConfig));
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    ASSERT_TRUE(push(pushed, message)) << message;
    const std::string logic = xexpectedTable(C_sourceID, 64), control = xexpectedTable(C_sourceID, 2);
    EXPECT_EQ(dsp_test::bytesOf(tables.networkLogicConfig, sizeof(tables.networkLogicConfig)), logic);
    EXPECT_EQ(dsp_test::bytesOf(tables.networkVoltageConfig, sizeof(tables.networkVoltageConfig)), control);
    EXPECT_FALSE(protocolFile().exists());
    EXPECT_EQ(tables.luaDriverList, "");
    EXPECT_EQ(tables.genericProtocolSize, 0u);

    // On: the drivers in full and the library, whose file stays (owner-only) until the next push.
    dalmirante->controllerOption = true;
    ASSERT_TRUE(compileOK());
    // A block of the controller design bound to a parameter of protocol 2000001, added after the
    // compile: the push alone asks the design for its protocols.
    auto* block = new XCTLNumericIOModuleComponent();
    auto parameter = std::make_unique<XDSPGenericParameterID>();
    parameter->protocol = 2000001u;
    block->boundParameter = std::move(parameter);
    controller->XaddChild(block);
    netlist = dalmirante->compiledNetlist;
    auto& blocks = dynamic_cast<XDSPDalmiranteNetlist&>(*netlist);
    ASSERT_TRUE(push(pushed, message)) << message;
    EXPECT_EQ(blocks.luaDriverList, "70000 80000");
    EXPECT_EQ(device_model_test::XlibraryProtocolNames(blocks.genericProtocolBuffer.get(), blocks.genericProtocolSize),
              juce::StringArray("TEST-2000001"));
    ASSERT_TRUE(protocolFile().existsAsFile());
    EXPECT_EQ(xmode(protocolFile()), 0600u);
    EXPECT_EQ(protocolFile().getSize(), (juce::int64) blocks.genericProtocolSize);

    // A folder of that name is left alone; the push goes on without the section.
    ASSERT_TRUE(protocolFile().deleteFile());
    ASSERT_TRUE(protocolFile().createDirectory());
    controller->XremoveChild(block);
    ASSERT_TRUE(compileOK());
    controller->XaddChild(block = new XCTLNumericIOModuleComponent());
    parameter = std::make_unique<XDSPGenericParameterID>();
    parameter->protocol = 2000001u;
    block->boundParameter = std::move(parameter);
    netlist = dalmirante->compiledNetlist;
    ASSERT_TRUE(push(pushed, message)) << message;
    EXPECT_TRUE(protocolFile().isDirectory());
    EXPECT_EQ(dynamic_cast<XDSPDalmiranteNetlist&>(*netlist).genericProtocolSize, 0u);
    EXPECT_EQ(dynamic_cast<XDSPDalmiranteNetlist&>(*netlist).luaDriverList, "70000 80000");
}

TEST_F(DalmiranteDesign, AnotherFamilyKeepsTheImagesAndARefusedDownloadReleasesThem)
{
    ASSERT_TRUE(compileOK());
    XKaltorDSPPhysicalDevice foreign(nullptr);
    bind(&foreign);
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    EXPECT_FALSE(dalmirante->XpushProjectToPhysicalDevice(pushed, true, false, message));
    EXPECT_EQ(message,
              "Device \"Hall DSP\" is NOT mapped to a physical device Yet. please map device to a physical device.\n");
    EXPECT_TRUE(pushed.isEmpty());
    EXPECT_NE(dalmirante->compiledNetlist, nullptr);

    // The same images go to the right processor without a new compile.
    bind(physical.get());
    message.clear();
    EXPECT_TRUE(push(pushed, message)) << message;
    EXPECT_EQ(uploads().size(), 37 + 3);

    // A processor without a proxy refuses the download: message 67, images released.
    ASSERT_TRUE(compileOK());
    XDalmiranteDSPPhysicalDevice refusing(nullptr);
    bind(&refusing);
    pushed.clear();
    message.clear();
    EXPECT_FALSE(dalmirante->XpushProjectToPhysicalDevice(pushed, false, false, message));
    EXPECT_EQ(message, "Error Loading Netlist to Device:Hall DSP\n");
    EXPECT_EQ(pushed, juce::Array<XPhysicalDevice*>({ &refusing }));
    EXPECT_EQ(dalmirante->compiledNetlist, nullptr);
    EXPECT_EQ(dalmirante->compiled3rdPartyControlConfig, nullptr);
    EXPECT_EQ(refusing.readyStatus, 0);
    bind(physical.get());
}

TEST_F(DalmiranteDesign, AnOnlinePresetRecallReachesTheProcessorWithItsName)
{
    EXPECT_TRUE(dalmirante->XactivateDevicePreset(true, 3, "Evening"));
    ASSERT_TRUE(XwaitForProxyCommands(*proxy));
    bool recalled = false;
    for (const auto& request : requests())
        recalled = recalled || (request["path"].toString() == "/api" && request["body"].toString().contains("Evening"));
    EXPECT_TRUE(recalled) << juce::JSON::toString(juce::var(requests()));
}

TEST_P(DalmiranteSiteBrowser, ThePushedSiteShowsEveryKindAndItsControlsReachTheProcessor)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    // A second page with every kind of object, each control on a control string of its own.
    ASSERT_NE(addPage("Controls", web_test::everyKindComponents(
                                      [](int n) {
                                          return std::make_pair(juce::String(" DALMIRANTE=\"TRUE\""),
                                                                "<DALMIRANTE_CONTROL MOD=\"Ctl" + juce::String(n)
                                                                    + "\" CTL_NAME=\"value\" OFFSET=\"0\"/>");
                                      },
                                      "Main Hall")),
              nullptr);
    // The processor's current-value document holds the values inside its one member.
    setReply("currentvalue.txt", "{\"/system/device.currentvalue\":"
                                 "{\"/awdsp/Ctl2/value/0\":40,\"/awdsp/Ctl17/value/0\":1,\"/awdsp/Ctl26/value/0\":10}}");
    // A change on the processor after the page has its values: the meter rises, the LED lights.
    writeEvents({ "event: sse-message\ndata: {\"/awdsp/Ctl26/value/0\":80,\"/awdsp/Ctl30/value/0\":70}\n\n" });
    ASSERT_TRUE(pushSite());
    ASSERT_TRUE(folder().getChildFile("received/Controls.html").existsAsFile());

    // The processor itself serves what it received; the visitor logs on with the panel's account.
    const juce::String shot = folder().getChildFile("controls.png").getFullPathName();
    juce::Array<juce::var> steps { logonStep(),
                                   juce::JSON::parse(R"~({"wait": "XPage.ready && document.getElementById('X_2_Value').value === '40'"})~") };
    steps.addArray(web_test::placementSteps());
    // The values the processor held and then changed: a toggle on, the meter up, the LED lit.
    for (const char* step : { R"~({"wait": "document.getElementById('X_17_Obj').classList.contains('XButtonOn')"})~",
                              R"~({"wait": "document.getElementById('X_26_Value').value === '80'"})~",
                              R"~({"wait": "document.getElementById('X_30_Obj').classList.contains('XLedLit')"})~" })
        steps.add(juce::JSON::parse(step));
    steps.add(juce::JSON::parse("{\"screenshot\": " + juce::JSON::toString(shot) + "}"));
    for (const char* step : { R"~({"drag": "X_2_Thumb", "by": [0, -20]})~", R"~({"click": "X_16_Action"})~",
                              R"~({"type": "X_32_Value", "text": "12"})~",
                              R"~({"wait": "document.getElementById('X_32_Value').value === '12'"})~" })
        steps.add(juce::JSON::parse(step));
    // A value typed into the field of every other kind that has one (the dials and sliders, the
    // LED), the field clicked or tapped in turn and typed as a visitor does: it replaces the value
    // shown.
    const std::vector<std::pair<int, int>> typed { { 1, 51 }, { 2, 52 }, { 3, 53 }, { 4, 54 }, { 5, 55 }, { 6, 56 },
                                                   { 8, 58 }, { 9, 59 }, { 10, 60 }, { 11, 61 }, { 30, 33 } };
    for (const auto& [control, value] : typed)
    {
        const juce::String field = "X_" + juce::String(control) + "_Value";
        steps.add(juce::JSON::parse("{\"" + juce::String(control % 2 == 0 ? "tap" : "type") + "\": \"" + field
                                    + "\", \"text\": \"" + juce::String(value) + "\"}"));
        steps.add(juce::JSON::parse("{\"wait\": \"document.getElementById('" + field + "').value === '" + juce::String(value)
                                    + "'\"}"));
    }
    steps.add(juce::JSON::parse(R"~({"wait": "XPage.objects.every(function (o) { return !(o.pendingWrites > 0); })"})~"));
    const juce::var seen = web_test::operatePage(GetParam(), peer.url("/Controls.html"), steps, app.get());
    // The only failed load is the first look at the values, which asks for the logon.
    for (const auto& error : *seen["errors"].getArray())
        EXPECT_TRUE(error.toString().contains("status of 401")) << error.toString();
    web_test::expectPicture(GetParam(), juce::File(shot), "tests/model/device/XDalmiranteSiteControls");

    // Each operation reached the processor as a write of its control string.
    juce::StringArray writes;
    for (const auto& request : requests())
        if (request["path"].toString() == "/api")
            writes.add(request["body"].toString());
    const auto wrote = [&](const juce::String& target) {
        for (const auto& body : writes)
            if (body.startsWith("{\n\"action\":\"set\",\n\"resource\":[{\"" + target + "\":") && body.endsWith("}]\n}"))
                return true;
        return false;
    };
    EXPECT_TRUE(wrote("/awdsp/Ctl2/value/0")) << writes.joinIntoString("\n");
    EXPECT_TRUE(wrote("/awdsp/Ctl16/value/0")) << writes.joinIntoString("\n");
    EXPECT_TRUE(writes.contains("{\n\"action\":\"set\",\n\"resource\":[{\"/awdsp/Ctl32/value/0\":12}]\n}"))
        << writes.joinIntoString("\n");
    for (const auto& [control, value] : typed)
        EXPECT_TRUE(writes.contains("{\n\"action\":\"set\",\n\"resource\":[{\"/awdsp/Ctl" + juce::String(control)
                                    + "/value/0\":" + juce::String(value) + "}]\n}"))
            << control << ": " << writes.joinIntoString("\n");
}

TEST_P(DalmiranteSiteBrowser, AValueFieldLeftWithoutEnterShowsTheProcessorsValueAndADragOverPartOfItsTextIsTypedOver)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    // The page of every kind; the processor holds 40 for each control with a value field that
    // takes a typed value (the dials and sliders, the LED, the text box).
    ASSERT_NE(addPage("Fields", web_test::everyKindComponents(
                                    [](int n) {
                                        return std::make_pair(juce::String(" DALMIRANTE=\"TRUE\""),
                                                              controlOf("Ctl" + juce::String(n), "value"));
                                    },
                                    "Main Hall")),
              nullptr);
    const std::vector<int> controls { 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 30, 32 };
    juce::StringArray held;
    for (int control : controls)
        held.add("\"/awdsp/Ctl" + juce::String(control) + "/value/0\":40");
    setReply("currentvalue.txt", "{\"/system/device.currentvalue\":{" + held.joinIntoString(",") + "}}");
    ASSERT_TRUE(pushSite());

    const auto field = [](int control) { return "X_" + juce::String(control) + "_Value"; };
    const auto element = [](const juce::String& id) { return "document.getElementById('" + id + "')"; };
    const auto json = [](const juce::String& text) { return juce::JSON::toString(juce::var(text)); };
    juce::Array<juce::var> steps { logonStep() };
    juce::StringArray allShown;
    for (int control : controls)
        allShown.add(element(field(control)) + ".value === '40'");
    steps.add(juce::JSON::parse("{\"wait\": " + json("XPage.ready && " + allShown.joinIntoString(" && ")) + "}"));
    const juce::String settled = "XPage.objects.every(function (o) { return !(o.pendingWrites > 0); })";
    const juce::String label = "X_33_Obj"; // the label: a place on the page that takes no focus

    // The ways a visitor leaves a field: Enter after typing over the part dragged over (the press
    // that focuses the field turns into the drag, slow or fast), a click into another field, a tap
    // elsewhere, and Escape. The others leave what was typed (77) unsent. Every other field is
    // tapped rather than clicked, and dragged over slowly rather than fast. What each field shows
    // after each way is kept under the way's name and the field's.
    struct Way
    {
        const char* name;
        std::function<juce::StringArray(int, int, bool)> steps; ///< (control, another control, every other)
    };
    const auto typing = [&](int control, bool tapped, const juce::String& end) {
        return "{\"" + juce::String(tapped ? "tap" : "type") + "\": \"" + field(control)
               + "\", \"text\": \"77\", \"end\": \"" + end + "\"}";
    };
    const auto left = [&](int control) {
        return "{\"wait\": " + json("document.activeElement !== " + element(field(control))) + "}";
    };
    const std::vector<Way> ways {
        { "drag", [&](int control, int, bool slow) {
             return juce::StringArray {
                 "{\"select\": \"" + field(control) + "\", \"chars\": [0, 1], \"slow\": " + (slow ? "true" : "false") + "}",
                 "{\"eval\": " + json("[" + element(field(control)) + ".selectionStart, " + element(field(control))
                                      + ".selectionEnd]")
                     + ", \"as\": \"selected " + field(control) + "\"}",
                 R"~({"keys": "7", "end": "ENTER"})~", left(control), "{\"wait\": " + json(settled) + "}" };
         } },
        { "another field", [&](int control, int other, bool tapped) {
             return juce::StringArray { typing(control, tapped, ""), "{\"click\": \"" + field(other) + "\"}",
                                        "{\"wait\": " + json("document.activeElement === " + element(field(other))) + "}" };
         } },
        { "tap elsewhere", [&](int control, int, bool tapped) {
             return juce::StringArray { typing(control, tapped, ""), "{\"tap\": \"" + label + "\"}", left(control) };
         } },
        { "escape", [&](int control, int, bool tapped) {
             return juce::StringArray { typing(control, tapped, "ESCAPE"), left(control) };
         } },
    };
    for (const auto& way : ways)
        for (size_t k = 0; k < controls.size(); ++k)
        {
            const int control = controls[k], other = controls[(k + 1) % controls.size()];
            for (const auto& step : way.steps(control, other, k % 2 == 0))
                steps.add(juce::JSON::parse(step));
            steps.add(juce::JSON::parse("{\"eval\": " + json(element(field(control)) + ".value") + ", \"as\": \""
                                        + juce::String(way.name) + " " + field(control) + "\"}"));
            // The field clicked into is left for the next one by a click on the label.
            if (juce::String(way.name) == "another field")
                for (const juce::String step : { "{\"click\": \"" + label + "\"}", left(other) })
                    steps.add(juce::JSON::parse(step));
        }
    const juce::var seen = web_test::operatePage(GetParam(), peer.url("/Fields.html"), steps, app.get());

    // The part dragged over was selected and typed over: the processor received 70 and nothing
    // else; every way of leaving shows what it holds.
    for (int control : controls)
    {
        const juce::String id = field(control);
        EXPECT_EQ(juce::JSON::toString(seen["values"][juce::Identifier("selected " + id)], true), "[0, 1]") << id;
        for (const auto& way : ways)
            EXPECT_EQ(seen["values"][juce::Identifier(juce::String(way.name) + " " + id)].toString(), "70")
                << way.name << ", " << id;
        EXPECT_EQ(writtenTo("/awdsp/Ctl" + juce::String(control) + "/value/0"), "70") << id;
    }
}

TEST_P(DalmiranteSiteBrowser, AFieldFollowsTheProcessorUntilItsTextIsChangedAndAThumbMovesOnlyByItsDrag)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    // The page of every kind; the processor holds 40 for every control with a value field, and
    // tells the page of every value set, by whoever set it.
    ASSERT_NE(addPage("Fields", web_test::everyKindComponents(
                                    [](int n) {
                                        return std::make_pair(juce::String(" DALMIRANTE=\"TRUE\""),
                                                              controlOf("Ctl" + juce::String(n), "value"));
                                    },
                                    "Main Hall")),
              nullptr);
    const auto target = [](int control) { return "/awdsp/Ctl" + juce::String(control) + "/value/0"; };
    juce::StringArray held;
    for (const int control : { 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 26, 27, 28, 29, 30, 32 })
        held.add(quoted(target(control)) + ":40");
    setReply("currentvalue.txt", "{\"/system/device.currentvalue\":{" + held.joinIntoString(",") + "}}");
    setReply("echo-sets", "1");
    ASSERT_TRUE(pushSite());

    // The processor's value changed by another operator, who sets it through its interface.
    const juce::String other = "another operator";
    const auto change = [&](int control, int raw) {
        const juce::String set = "fetch('/api', {method: 'POST', credentials: 'same-origin', body: JSON.stringify("
                                 "{action: 'set', resource: [{'" + target(control) + "': " + juce::String(raw)
                                 + "}], by: '" + other + "'})}).then(function (r) { return r.status; })";
        return juce::Array<juce::var> { web_test::FieldCases::keep(set, "set " + juce::String(control)) };
    };
    juce::Array<juce::var> steps { logonStep() };
    steps.addArray(web_test::FieldCases::steps(change));
    const juce::var seen = web_test::operatePage(GetParam(), peer.url("/Fields.html"), steps, app.get());
    for (const auto& error : *seen["errors"].getArray())
        EXPECT_TRUE(error.toString().contains("status of 401")) << error.toString();

    // What the processor was told to set for each control, the other operator's sets among them.
    std::map<juce::String, std::vector<int>> written;
    for (const auto& request : requests())
    {
        const juce::var body = request["path"].toString() == "/api" ? juce::JSON::parse(request["body"].toString()) : juce::var();
        if (auto* resources = body["resource"].getArray())
            for (const auto& one : *resources)
                if (auto* members = one.getDynamicObject())
                    for (const auto& member : members->getProperties())
                        written[member.name.toString()].push_back((int) member.value);
    }
    web_test::FieldCases::expect(seen, [&](int control) { return written[target(control)]; });
}

TEST_P(DalmiranteSiteBrowser, ASmallSlidersThumbNeverLiesUnderItsFieldAndMovesByItsDragAtEitherEnd)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    const juce::File shot = folder().getChildFile("small.png");
    const juce::var seen = visitSmallControls("Small", web_test::FieldCases::C_small, web_test::FieldCases::smallSliders,
                                              web_test::FieldCases::smallSteps, shot);
    web_test::FieldCases::expectSmall(GetParam(), seen, shot, "tests/model/device/XDalmiranteSiteSmallSliders");
}

TEST_P(DalmiranteSiteBrowser, ASmallDialsKnobLiesClearOfItsFieldAndButtonsAndATouchOnAKnobOrThumbTurnsOrMovesIt)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    const juce::File shot = folder().getChildFile("dials.png");
    const juce::var seen = visitSmallControls("Dials", web_test::FieldCases::C_smallDials, web_test::FieldCases::smallDials,
                                              web_test::FieldCases::dialSteps, shot);
    web_test::FieldCases::expectDials(GetParam(), seen, shot, "tests/model/device/XDalmiranteSiteSmallDials");
}

TEST_P(DalmiranteSiteBrowser, EveryButtonTypeSendsWhatThePanelsWidgetOfThatTypeSends)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    // One button of each type, range 0 to 10 and action value 7, each on a control string of its own.
    juce::String buttons;
    for (int type = 1; type <= 13; ++type)
        buttons << web_test::component(
            112005,
            " COMP_ID=\"" + juce::String(type) + "\" DISPLAY_ORDER=\"" + juce::String(type - 1) + "\" X=\""
                + juce::String(4 + (type - 1) * 60) + "\" Y=\"40\" WIDTH=\"56\" HEIGHT=\"36\" BUTTON_TYPE=\""
                + juce::String(type) + "\" BUTTON_TEXT=\"B" + juce::String(type)
                + "\" MIN=\"0\" MAX=\"10\" STEP=\"1\" VALUE=\"7\" DALMIRANTE=\"TRUE\"",
            "<DALMIRANTE_CONTROL MOD=\"Btn" + juce::String(type) + "\" CTL_NAME=\"value\" OFFSET=\"0\"/>");
    auto* page = addPage("Buttons", buttons);
    ASSERT_NE(page, nullptr);
    const auto target = [](int type) { return "/awdsp/Btn" + juce::String(type) + "/value/0"; };
    // What the processor holds, in its quoted form: the toggles on, the rest off; then an event,
    // quoted too, turns the custom toggle (10) off.
    std::map<int, int> holding;
    juce::StringArray members;
    for (int type = 1; type <= 13; ++type)
    {
        const bool toggle = type == 4 || type == 5 || type == 6 || type == 8 || type == 10;
        members.add(juce::JSON::toString(target(type)) + ":" + juce::String(toggle ? 10 : 0));
        holding[type] = type == 10 ? 0 : toggle ? 10 : 0;
    }
    setReply("currentvalue.txt", quoted("{\"/system/device.currentvalue\":{" + members.joinIntoString(",") + "}}"));
    writeEvents({ "event: sse-message\ndata: " + quoted("{\"" + target(10) + "\":0}") + "\n\n" });
    ASSERT_TRUE(pushSite());

    // The page: each button clicked once, after the processor's values and its event have shown.
    juce::Array<juce::var> steps { logonStep() };
    for (const char* step : { R"~({"wait": "XPage.ready && document.getElementById('X_4_Obj').classList.contains('XButtonOn')"})~",
                              R"~({"wait": "!document.getElementById('X_10_Obj').classList.contains('XButtonOn')"})~" })
        steps.add(juce::JSON::parse(step));
    for (int type = 1; type <= 13; ++type)
    {
        steps.add(juce::JSON::parse("{\"click\": \"X_" + juce::String(type) + "_Action\"}"));
        steps.add(juce::JSON::parse(R"~({"wait": "XPage.objects.every(function (o) { return !(o.pendingWrites > 0); })"})~"));
    }
    web_test::operatePage(GetParam(), peer.url("/Buttons.html"), steps, app.get());
    const auto web = writtenValues();

    // The panel's own widget of each button, pressed and released from the value the processor
    // holds: the values it hands on, in order (a momentary release waits for the hold time).
    XGUIConstant::XinitializeConstant();
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    for (auto* child : page->XgetChildren())
    {
        auto* model = dynamic_cast<XControlButtonComponent*>(child);
        ASSERT_NE(model, nullptr);
        const int type = model->buttonType;
        model->displayRawValue = holding[type];
        XGUIControlButtonComponent view(model);
        view.XobjectInitialize();
        view.XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        view.XinstantiateGUIChildObject();
        juce::StringArray sent;
        const auto watch = [&] {
            if (model->displayRawValue != (sent.isEmpty() ? holding[type] : sent[sent.size() - 1].getIntValue()))
                sent.add(juce::String(model->displayRawValue));
        };
        view.xcontrolMouseDown(XmakeMouseEvent(view, left));
        watch();
        view.xcontrolMouseUp(XmakeMouseEvent(view, left));
        watch();
        for (int i = 0; i < 200 && view.XisTimerRunning(); ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
            watch();
        }
        const auto found = web.find(target(type));
        const juce::StringArray fromPage = found != web.end() ? found->second : juce::StringArray();
        EXPECT_EQ(fromPage.joinIntoString(" "), sent.joinIntoString(" ")) << "button type " << type;
    }
    // The colour and round push buttons send their action value; the round momentary button
    // presses and lets go.
    for (int type : { 2, 3 })
        EXPECT_EQ(web.count(target(type)) ? web.at(target(type)).joinIntoString(" ") : juce::String(), "7") << type;
    EXPECT_EQ(web.count(target(11)) ? web.at(target(11)).joinIntoString(" ") : juce::String(), "10 0");
}

TEST_P(DalmiranteSiteBrowser, PageNamesAndTextsBeyondASCIIArriveAsCompiledAndShowAsTyped)
{
    const juce::String text = juce::CharPointer_UTF8("Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac \xe2\x9c\x93");
    ASSERT_NE(addPage(text, web_test::component(web_test::C_label, " COMP_ID=\"1\" X=\"10\" Y=\"40\" WIDTH=\"300\""
                                                                     " HEIGHT=\"30\" LABEL_TEXT=\"" + text + "\"")
                                + web_test::component(112005, " COMP_ID=\"2\" X=\"10\" Y=\"80\" WIDTH=\"200\" HEIGHT=\"30\""
                                                              " BUTTON_TYPE=\"1\" BUTTON_TEXT=\"" + text + "\"")),
              nullptr);
    ASSERT_TRUE(pushSite());

    // Every page file reached the processor byte for byte as compiled.
    const juce::String file = XWebText::XpageFileName(text) + ".html";
    const juce::File web = XWebText::XwebFolder();
    int pages = 0;
    for (const auto& upload : uploads())
    {
        const juce::String path = juce::URL::removeEscapeChars(upload["path"].toString().fromFirstOccurrenceOf("/files/", false, false));
        if (!web.getChildFile(path).existsAsFile() || path.startsWith("styles/")
            || (path.startsWith("javascript/") && !path.contains("XObjectList_")))
            continue;
        ++pages;
        juce::MemoryBlock compiled, received;
        ASSERT_TRUE(web.getChildFile(path).loadFileAsData(compiled)) << path;
        ASSERT_TRUE(folder().getChildFile("received").getChildFile(path).loadFileAsData(received)) << path;
        EXPECT_TRUE(received == compiled) << path;
        EXPECT_EQ(upload["md5"].toString(), xmd5(compiled.getData(), compiled.getSize())) << path;
    }
    EXPECT_EQ(pages, 5) << "the home page and two pages with their scripts";
    ASSERT_TRUE(folder().getChildFile("received").getChildFile(file).existsAsFile());

    // The processor serves them; the browser shows the name and texts as typed.
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    juce::String output;
    juce::StringArray command = web_test::browserCommand("web_site_browser.py", GetParam());
    command.addArray({ "--base", peer.url("/"), "--page", file });
    ASSERT_TRUE(XrunTestTool(command, app.get(), output, 240000))
        << output;
    const juce::var seen = juce::JSON::parse(output);
    ASSERT_TRUE(seen.isObject()) << output;
    EXPECT_TRUE(seen["home"]["labels"].getArray() != nullptr && seen["home"]["labels"].getArray()->contains(text))
        << juce::JSON::toString(seen["home"]);
    const juce::var shown = seen["pages"][juce::Identifier(file)];
    EXPECT_TRUE(shown["title"].toString().endsWith(" Web Control - " + text)) << shown["title"].toString();
    EXPECT_EQ(shown["header"].toString().trim(), "Page - " + text);
    EXPECT_EQ(shown["names"]["X_1_Name"].toString(), text);
    EXPECT_EQ(shown["names"]["X_2_Name"].toString(), text);
}

TEST_P(DalmiranteSiteBrowser, AWriteTheProcessorRefusesOrNeverAnswersLeavesItsOwnValueShown)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    // A text box whose writes the processor refuses, a slider whose writes it never answers (it
    // holds no value for it), and a text box it takes writes for.
    ASSERT_NE(addPage("Writes", boxAndSlider(controlOf("fail", "value"), controlOf("gone", "value"))
                                    + web_test::component(116004, " COMP_ID=\"3\" X=\"200\" Y=\"40\" WIDTH=\"90\" HEIGHT=\"26\""
                                                                      + juce::String(C_range),
                                                          controlOf("Level", "value"))),
              nullptr);
    setReply("currentvalue.txt",
             "{\"/system/device.currentvalue\":{\"/awdsp/fail/value/0\":25,\"/awdsp/Level/value/0\":5}}");
    ASSERT_TRUE(pushSite());

    const juce::String covered = "getComputedStyle(document.getElementById('X_2_Off')).display !== 'none'";
    juce::Array<juce::var> steps { logonStep() };
    for (const juce::String step : juce::StringArray {
             R"~({"wait": "XPage.ready && document.getElementById('X_1_Value').value === '25'"})~",
           R"~({"wait": "document.getElementById('X_3_Value').value === '5'"})~",
           "{\"eval\": \"" + covered + "\", \"as\": \"coveredBefore\"}",
           R"~({"type": "X_1_Value", "text": "60"})~", R"~({"type": "X_3_Value", "text": "12"})~",
           R"~({"drag": "X_2_Thumb", "by": [0, -30]})~",
           R"~({"wait": "XPage.objects.every(function (o) { return !(o.pendingWrites > 0); })"})~",
           // The refused value goes, the processor's own comes back; the slider nobody answered for
           // is covered again, without a value; the taken value stays.
           R"~({"wait": "document.getElementById('X_1_Value').value === '25'"})~",
           "{\"wait\": \"" + covered + " && document.getElementById('X_2_Value').value === ''\"}",
           R"~({"eval": "document.getElementById('X_3_Value').value", "as": "taken"})~" })
        steps.add(juce::JSON::parse(step));
    const juce::var seen = web_test::operatePage(GetParam(), peer.url("/Writes.html"), steps, app.get());
    EXPECT_TRUE((bool) seen["values"]["coveredBefore"]);
    EXPECT_EQ(seen["values"]["taken"].toString(), "12");
    // Each write was sent: what came back is the page's answer to its failure.
    EXPECT_EQ(writtenTo("/awdsp/fail/value/0"), "60");
    EXPECT_NE(writtenTo("/awdsp/gone/value/0"), "");
    EXPECT_EQ(writtenTo("/awdsp/Level/value/0"), "12");
}

TEST_P(DalmiranteSiteBrowser, AWriteTheProcessorTakesAndNeverAnswersFailsAtItsDeadlineAndTheNextValueIsSent)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    // A text box and a slider whose writes the processor takes and never answers; it holds 25 for
    // the box and no value for the slider.
    ASSERT_NE(addPage("Silent", boxAndSlider(controlOf("Box", "silent"), controlOf("Fader", "silent"))), nullptr);
    setReply("currentvalue.txt", "{\"/system/device.currentvalue\":{\"/awdsp/Box/silent/0\":25}}");
    ASSERT_TRUE(pushSite());

    const juce::String box = "XPage.objects.filter(function (o) { return o.objName === 'X_1'; })[0]";
    const juce::String covered = "getComputedStyle(document.getElementById('X_2_Off')).display !== 'none'";
    const juce::String settled = "XPage.objects.every(function (o) { return !(o.pendingWrites > 0); })";
    juce::Array<juce::var> steps { logonStep() };
    for (const juce::String step : juce::StringArray {
             R"~({"wait": "XPage.ready && document.getElementById('X_1_Value').value === '25'"})~",
             "{\"eval\": \"" + covered + "\", \"as\": \"coveredBefore\"}",
             // 60 goes unanswered; 70, typed meanwhile, waits for it.
             R"~({"type": "X_1_Value", "text": "60"})~",
             "{\"wait\": \"" + box + ".pendingWrites > 0\"}",
             R"~({"type": "X_1_Value", "text": "70"})~",
             "{\"eval\": \"" + box + ".waitingValue\", \"as\": \"queued\"}",
             R"~({"drag": "X_2_Thumb", "by": [0, -30]})~",
             // Each write fails at its deadline: 70 is sent after 60, and then the held value is
             // back; the slider, which held none, is covered again.
             "{\"wait\": \"" + settled + " && document.getElementById('X_1_Value').value === '25' && " + covered
                 + " && document.getElementById('X_2_Value').value === ''\"}",
             // The next value typed is sent, and fails in turn.
             R"~({"type": "X_1_Value", "text": "80"})~",
             "{\"eval\": \"" + box + ".pendingWrites\", \"as\": \"sending\"}",
             "{\"wait\": \"" + settled + " && document.getElementById('X_1_Value').value === '25'\"}" })
        steps.add(juce::JSON::parse(step));
    const juce::var seen = web_test::operatePage(GetParam(), peer.url("/Silent.html"), steps, app.get());
    EXPECT_TRUE((bool) seen["values"]["coveredBefore"]);
    EXPECT_EQ(seen["values"]["queued"].toString(), "70");
    EXPECT_EQ((int) seen["values"]["sending"], 1);
    EXPECT_EQ(writtenTo("/awdsp/Box/silent/0"), "60 70 80");
    EXPECT_NE(writtenTo("/awdsp/Fader/silent/0"), "");
}

TEST_P(DalmiranteSiteBrowser, QuotedDocumentsAndEventsShowAndApplyAsThePanelReadsThem)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    // Seven text boxes, A to G.
    juce::String boxes;
    for (int n = 1; n <= 7; ++n)
        boxes << web_test::component(116004,
                                     " COMP_ID=\"" + juce::String(n) + "\" X=\"" + juce::String(10 + (n - 1) * 100)
                                         + "\" Y=\"40\" WIDTH=\"90\" HEIGHT=\"26\"" + C_range,
                                     controlOf(juce::String::charToString((juce::juce_wchar) ('A' + n - 1)), "value"));
    ASSERT_NE(addPage("Quoted", boxes), nullptr);
    // The document, quoted, holds A to C: raw line breaks, quotes escaped and not, a value as text.
    setReply("currentvalue.txt", "\"{\"/system/device.currentvalue\":{\n\"/awdsp/A/value/0\":25,\r\n\\\"/awdsp/B/value/0\\\":40,"
                                 "\n\t\"/awdsp/C/value/0\":\"7\"\n}}\"");
    // Events, quoted the same way, set D to G: two in one piece, the last cut in two pieces.
    const juce::String opening = XDalmiranteMessage::C_sseReplyPrefix;
    writeEvents({ opening + "\"{\"/awdsp/D/value/0\":60,\n\"/awdsp/E/value/0\":70}\"\n\n",
                  opening + "\"{\n\\\"/awdsp/F/value/0\\\":9\n}\"\n\n" + opening + "\"{\"/awdsp/G/value/0\"",
                  ":\r\n44}\"\n\n" });
    ASSERT_TRUE(pushSite());

    // Texts the processor may send, each read by the panel and by the page.
    std::vector<juce::String> texts {
        R"~({"a":1})~", R"~("{"a":1}")~", "\"{\\\"a\\\":1,\n\\\"b\\\":[1,2,]}\"", "\"{\n\"a\":\"x\ty\",\r\n\"b\":true}\"",
        "", "\"", "\"\"", R"~(  {"a":'x'} what follows)~", R"~({"a":-1.5e3,"b":007,"c":1.,"d":12345678901234567890,"e":1E+2})~",
        R"~({"":1})~", R"~({"a":"x\u0000"})~", R"~({"a":"\u12"})~", "[1 2]", R"~({"a":- 1})~", R"~("{\n\"a\":1}")~",
        R"~({"a":1}")~", R"~("{"a":"say \"hi\""}")~", R"~({"a":"x\"y"})~", R"~({"a":1} -x)~", R"~({"a":2e})~",
        R"~({"a":"\u00e9\u0041\q","a":2,"b":[[],{}],"c":null,"d":false})~", R"~({'a':1})~", "\x0b{\"a\":1}\x0c",
        juce::String::fromUTF8("\xef\xbb\xbf{\"a\":1}"), juce::String::fromUTF8("\"{\"gr\xc3\xbc\xc3\x9f" "e\":\"\xe2\x9c\x93\"}\""),
        juce::String::repeatedString("[", 256) + juce::String::repeatedString("]", 256),
        juce::String::repeatedString("[", 257) + juce::String::repeatedString("]", 257),
        R"~({"a":1} ['[[[)~" + juce::String::repeatedString("[", 300), R"~({"a":1,})~", R"~({"a":1,,})~" };
    juce::Array<juce::var> list;
    for (const auto& text : texts)
        list.add(text);
    const juce::String readAll = "JSON.stringify(" + juce::JSON::toString(juce::var(list), true)
                                 + ".map(function (t) { var v = XPage.link.xread(t);"
                                   " return v === undefined ? { failed: true } : { value: JSON.stringify(v) }; }))";

    const juce::String shown = "['25', '40', '7', '60', '70', '9', '44'].every(function (v, i) {"
                               " return document.getElementById('X_' + (i + 1) + '_Value').value === v; })";
    juce::Array<juce::var> steps { logonStep() };
    steps.add(juce::JSON::parse("{\"wait\": " + juce::JSON::toString("XPage.ready && " + shown) + "}"));
    steps.add(juce::JSON::parse("{\"eval\": " + juce::JSON::toString(readAll) + ", \"as\": \"read\"}"));
    const juce::var seen = web_test::operatePage(GetParam(), peer.url("/Quoted.html"), steps, app.get());

    juce::var read;
    ASSERT_TRUE(XUtility::XparseJSON(seen["values"]["read"].toString(), read).wasOk()) << seen["values"]["read"].toString();
    ASSERT_EQ(read.size(), (int) texts.size());
    for (int i = 0; i < (int) texts.size(); ++i)
    {
        juce::var panel;
        const bool panelRead = XUtility::XparseJSON(XUtility::XunescapeString(texts[(size_t) i]), panel).wasOk();
        const bool pageRead = !(bool) read[i]["failed"];
        EXPECT_EQ(pageRead, panelRead) << texts[(size_t) i];
        // The page's value as JSON text: "null" for nothing read, else an object or an array.
        juce::var page;
        const juce::String pageText = read[i]["value"].toString();
        if (pageRead && panelRead)
            EXPECT_TRUE((pageText == "null" || XUtility::XparseJSON(pageText, page).wasOk()) && xsameJSON(page, panel))
                << texts[(size_t) i] << "\npage: " << pageText << "\npanel: " << juce::JSON::toString(panel, true);
    }
}

TEST_P(DalmiranteSiteBrowser, AnLEDBoxSendsATypedValueUnlessTheLEDIsMarkedNonControllable)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    // Two LEDs lit from 50: one whose value box takes a typed value, one marked non-controllable.
    const auto led = [](int id, const char* module, const char* more) {
        return web_test::component(112006, " COMP_ID=\"" + juce::String(id) + "\" X=\"" + juce::String(10 + (id - 1) * 100)
                                               + "\" Y=\"40\" WIDTH=\"60\" HEIGHT=\"60\" THRESHOLD=\"50\" MIN=\"0\""
                                                 " MAX=\"100\" STEP=\"1\" DALMIRANTE=\"TRUE\"" + more,
                                   "<DALMIRANTE_CONTROL MOD=\"" + juce::String(module) + "\" CTL_NAME=\"value\" OFFSET=\"0\"/>");
    };
    ASSERT_NE(addPage("Lights", led(1, "Open", "") + led(2, "Fixed", " NON_CONTROLLABLE=\"TRUE\"")), nullptr);
    setReply("currentvalue.txt",
             "{\"/system/device.currentvalue\":{\"/awdsp/Open/value/0\":20,\"/awdsp/Fixed/value/0\":30}}");
    ASSERT_TRUE(pushSite());

    const juce::String settled = R"~({"wait": "XPage.objects.every(function (o) { return !(o.pendingWrites > 0); })"})~";
    juce::Array<juce::var> steps { logonStep() };
    for (const juce::String step : juce::StringArray {
             R"~({"wait": "XPage.ready && document.getElementById('X_1_Value').value === '20' && document.getElementById('X_2_Value').value === '30'"})~",
             R"~({"eval": "[document.getElementById('X_1_Value').readOnly, document.getElementById('X_2_Value').readOnly]", "as": "readOnly"})~",
             R"~({"type": "X_1_Value", "text": "60"})~", settled,
             R"~({"wait": "document.getElementById('X_1_Obj').classList.contains('XLedLit')"})~",
             // A value put into the read-only box and Enter pressed on it all the same.
             R"~({"eval": "(function () { var f = document.getElementById('X_2_Value'); f.value = '70'; f.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true})); return true; })()", "as": "pressed"})~",
             settled })
        steps.add(juce::JSON::parse(step));
    const juce::var seen = web_test::operatePage(GetParam(), peer.url("/Lights.html"), steps, app.get());
    EXPECT_EQ(juce::JSON::toString(seen["values"]["readOnly"], true), "[false, true]");
    EXPECT_TRUE((bool) seen["values"]["pressed"]);
    const auto written = writtenValues();
    EXPECT_EQ(written.count("/awdsp/Open/value/0") ? written.at("/awdsp/Open/value/0").joinIntoString(" ") : juce::String(),
              "60");
    EXPECT_EQ(written.count("/awdsp/Fixed/value/0"), 0u);
}

TEST_P(DalmiranteSiteBrowser, APageBackFromALostStreamShowsWhatTheProcessorChangedMeanwhileAndSendsWhatWasTypedMeanwhile)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    // Two text boxes, Level and Trim; the processor holds 40 for each and tells the page of every
    // value set, by whoever set it.
    ASSERT_NE(addPage("Away", web_test::component(116004, " COMP_ID=\"1\" X=\"10\" Y=\"40\" WIDTH=\"90\" HEIGHT=\"26\""
                                                               + juce::String(C_range),
                                                  controlOf("Level", "value"))
                                  + web_test::component(116004, " COMP_ID=\"2\" X=\"120\" Y=\"40\" WIDTH=\"90\" HEIGHT=\"26\""
                                                                    + juce::String(C_range),
                                                        controlOf("Trim", "value"))),
              nullptr);
    setReply("currentvalue.txt", "{\"/system/device.currentvalue\":{\"/awdsp/Level/value/0\":40,\"/awdsp/Trim/value/0\":40}}");
    setReply("echo-sets", "1");
    ASSERT_TRUE(pushSite());

    const auto field = [](int control) { return "document.getElementById('X_" + juce::String(control) + "_Value')"; };
    const juce::String trim = "XPage.objects.filter(function (o) { return o.objName === 'X_2'; })[0]";
    // The visitor's connection goes away for 4 s; as it does, the processor itself changes Level
    // to 70 and Trim to 30. Once the page has lost its stream (and asks for it again, 2 s later),
    // the visitor types 55 into Trim: the network holds it until the connection is back.
    const juce::String cut = "{\"ms\": 4000, \"set\": {\"/awdsp/Level/value/0\": 70, \"/awdsp/Trim/value/0\": 30}}";
    juce::Array<juce::var> steps { logonStep() };
    steps.add(web_test::FieldCases::wait("XPage.ready && XPage.link.streams === 1 && " + field(1) + ".value === '40' && " + field(2)
                                         + ".value === '40'"));
    // Each value Trim shows from here on.
    steps.add(web_test::FieldCases::keep("(function () { var e = " + trim + ", show = e.show; XPage.trimShown = [];"
                                         " e.show = function (raw) { XPage.trimShown.push(raw); return show.apply(this, arguments); };"
                                         " return true; })()",
                                         "watched"));
    auto* write = new juce::DynamicObject();
    write->setProperty("write", folder().getChildFile("cut.json").getFullPathName());
    write->setProperty("text", cut);
    steps.add(juce::var(write));
    steps.add(web_test::FieldCases::wait("XPage.link.streams === 2"));
    steps.add(web_test::FieldCases::step(R"~({"type": "X_2_Value", "text": "55"})~"));
    // Back: the stream opened again, the page shows what the processor changed while it was away,
    // and the typed value has reached it.
    steps.add(web_test::FieldCases::wait(field(1) + ".value === '70'"));
    steps.add(web_test::FieldCases::settled());
    steps.add(web_test::FieldCases::keep(field(2) + ".value", "typed"));
    steps.add(web_test::FieldCases::keep("XPage.link.streams", "streams"));
    // The stream that came back tells the next change, made by another operator.
    steps.add(web_test::FieldCases::keep("fetch('/api', {method: 'POST', credentials: 'same-origin', body: JSON.stringify("
                                         "{action: 'set', resource: [{'/awdsp/Level/value/0': 20}], by: 'another operator'})})"
                                         ".then(function (r) { return r.status; })",
                                         "other"));
    steps.add(web_test::FieldCases::wait(field(1) + ".value === '20'"));
    steps.add(web_test::FieldCases::keep("XPage.trimShown", "trim shown"));
    const juce::var seen = web_test::operatePage(GetParam(), peer.url("/Away.html"), steps, app.get());
    for (const auto& error : *seen["errors"].getArray())
        EXPECT_TRUE(error.toString().contains("status of 401") || error.toString().contains("/sse")) << error.toString();

    EXPECT_EQ(seen["values"]["typed"].toString(), "55");
    EXPECT_EQ((int) seen["values"]["streams"], 2);
    EXPECT_EQ((int) seen["values"]["other"], 200);
    // Trim showed the typed value from the key on, never the processor's older ones.
    const juce::var shown = seen["values"]["trim shown"];
    EXPECT_GE(shown.size(), 1) << juce::JSON::toString(shown);
    for (int i = 0; i < shown.size(); ++i)
        EXPECT_EQ((int) shown[i], 55) << juce::JSON::toString(shown);
    EXPECT_EQ(writtenTo("/awdsp/Trim/value/0"), "55");
    EXPECT_EQ(writtenTo("/awdsp/Level/value/0"), "20");
}

TEST_P(DalmiranteSiteBrowser, AValueTheProcessorToldDuringThePagesOwnWriteIsShownOnceItIsAnsweredAndTheValueSentBeforeGoesAgain)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    // The cases, each an up/down dial with its field on a control of its own: another visitor
    // writes 20 50 ms after the page's 60; or the processor holds the control at 50 at most and
    // the visitor types 80 into the field, or presses Up where it holds 50. The processor takes
    // each set at once, tells the value it then holds on its stream, and answers the set
    // answerAfter ms later.
    struct Case
    {
        juce::String how;
        int answerAfter;
    };
    const std::vector<Case> cases { { "visitor", 100 }, { "visitor", 300 }, { "visitor", 1000 }, { "typed", 0 },
                                    { "typed", 100 },   { "up", 0 },        { "up", 100 } };
    juce::String dials;
    juce::StringArray held, limits, slow;
    for (int n = 1; n <= (int) cases.size(); ++n)
    {
        const Case& c = cases[(size_t) n - 1];
        dials << web_test::component(112000, " COMP_ID=\"" + juce::String(n) + "\" X=\"" + juce::String(10 + (n - 1) * 100)
                                                 + "\" Y=\"40\" WIDTH=\"90\" HEIGHT=\"50\" DIAL_TYPE=\"5\"" + juce::String(C_range),
                                     controlOf("Ctl" + juce::String(n), "value"));
        const juce::String target = quoted("/awdsp/Ctl" + juce::String(n) + "/value/0");
        held.add(target + (c.how == "up" ? ":50" : ":40"));
        if (c.how != "visitor")
            limits.add(target + ":[0,50]");
        slow.add(target + ":" + juce::String(c.answerAfter));
    }
    ASSERT_NE(addPage("Told", dials), nullptr);
    setReply("currentvalue.txt", "{\"/system/device.currentvalue\":{" + held.joinIntoString(",") + "}}");
    setReply("limits.json", "{" + limits.joinIntoString(",") + "}");
    setReply("answer-after.json", "{" + slow.joinIntoString(",") + "}");
    setReply("echo-sets", "1");
    ASSERT_TRUE(pushSite());

    juce::Array<juce::var> steps { logonStep() };
    steps.add(web_test::FieldCases::wait("XPage.ready && XPage.objects.every(function (o) { return o.value !== null; })"));
    for (int n = 1; n <= (int) cases.size(); ++n)
    {
        const Case& c = cases[(size_t) n - 1];
        const juce::String name = juce::String(n), field = web_test::FieldCases::id(n, "Value");
        const juce::String entry = web_test::FieldCases::entry(n), element = web_test::FieldCases::element(field);
        const int holds = c.how == "visitor" ? 20 : 50;
        // The milliseconds until the page shows what the processor holds, its write answered,
        // from the other visitor's write, made 50 ms after the page's own has begun (or from the
        // page's own, once the visitor's step is done); -1 where it does not within 8 s.
        const juce::String shown = "function () { var t0 = performance.now(); var look = function () {"
                                   " if (" + entry + ".pendingWrites === 0 && " + entry + ".value === " + juce::String(holds)
                                   + " && " + element + ".value === '" + juce::String(holds) + "')"
                                   " return XPage.testShown = Math.round(performance.now() - t0);"
                                   " if (performance.now() - t0 > 8000) return XPage.testShown = -1; setTimeout(look, 5); };"
                                   + (c.how == "visitor" ? " fetch('/api', {method: 'POST', credentials: 'same-origin', body:"
                                                           " JSON.stringify({action: 'set', resource: [{'/awdsp/Ctl" + name
                                                               + "/value/0': 20}], by: 'another visitor'})});"
                                                         : "")
                                   + " look(); }";
        if (c.how == "visitor")
        {
            steps.add(web_test::FieldCases::keep("(function () { XPage.testShown = undefined; var begun = function () {"
                                                 " if (!(" + entry + ".pendingWrites > 0)) return setTimeout(begun, 2);"
                                                 " setTimeout(" + shown + ", 50); }; begun(); return true; })()",
                                                 "watched " + name));
            steps.add(web_test::FieldCases::step("{\"type\": \"" + field + "\", \"text\": \"60\"}"));
        }
        else
        {
            if (c.how == "typed")
                steps.add(web_test::FieldCases::step("{\"type\": \"" + field + "\", \"text\": \"80\"}"));
            else
                steps.add(web_test::FieldCases::step("{\"click\": \"" + web_test::FieldCases::id(n, "Up") + "\"}"));
            steps.add(web_test::FieldCases::keep("(function () { XPage.testShown = undefined; (" + shown + ")(); return true; })()",
                                                 "watched " + name));
        }
        steps.add(web_test::FieldCases::wait("XPage.testShown !== undefined"));
        steps.add(web_test::FieldCases::keep("XPage.testShown", "shown " + name));
        // Enter on the value shown sends nothing: the processor holds it.
        steps.add(web_test::FieldCases::step("{\"click\": \"" + field + "\"}"));
        steps.add(web_test::FieldCases::wait("document.activeElement === " + element));
        steps.add(web_test::FieldCases::step(R"~({"keys": "", "end": "ENTER"})~"));
        steps.add(web_test::FieldCases::wait("document.activeElement !== " + element));
        steps.add(web_test::FieldCases::settled());
        // The value the page sent before, typed again, goes; the page shows what the processor
        // then holds.
        const juce::String before = c.how == "visitor" ? "60" : c.how == "typed" ? "80" : "51";
        steps.add(web_test::FieldCases::step("{\"type\": \"" + field + "\", \"text\": \"" + before + "\"}"));
        steps.add(web_test::FieldCases::settled());
        steps.add(web_test::FieldCases::wait(entry + ".value === " + (c.how == "visitor" ? before : "50") + " && " + element
                                             + ".value === '" + (c.how == "visitor" ? before : "50") + "'"));
        steps.add(web_test::FieldCases::keep(element + ".value", "again " + name));
    }
    const juce::var seen = web_test::operatePage(GetParam(), peer.url("/Told.html"), steps, app.get());
    for (const auto& error : *seen["errors"].getArray())
        EXPECT_TRUE(error.toString().contains("status of 401")) << error.toString();

    for (int n = 1; n <= (int) cases.size(); ++n)
    {
        const Case& c = cases[(size_t) n - 1];
        const juce::String what = c.how + ", answered after " + juce::String(c.answerAfter) + " ms";
        const int ms = (int) seen["values"][juce::Identifier("shown " + juce::String(n))];
        EXPECT_GE(ms, 0) << what;
        EXPECT_LE(ms, 2000) << what;
        EXPECT_EQ(seen["values"][juce::Identifier("again " + juce::String(n))].toString(), c.how == "visitor" ? "60" : "50") << what;
        EXPECT_EQ(writtenTo("/awdsp/Ctl" + juce::String(n) + "/value/0"),
                  c.how == "visitor" ? "60 20 60" : c.how == "typed" ? "80 80" : "51 51")
            << what;
    }
}

TEST_P(DalmiranteSiteBrowser, AWriteGivenUpAtItsDeadlineThatReachesTheProcessorLaterIsShownWhenItDoes)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    // A text box on Level; the processor holds 40 and tells the page of every value set.
    ASSERT_NE(addPage("Late", web_test::component(116004, " COMP_ID=\"1\" X=\"10\" Y=\"40\" WIDTH=\"90\" HEIGHT=\"26\""
                                                               + juce::String(C_range),
                                                  controlOf("Level", "value"))),
              nullptr);
    setReply("currentvalue.txt", "{\"/system/device.currentvalue\":{\"/awdsp/Level/value/0\":40}}");
    setReply("echo-sets", "1");
    ASSERT_TRUE(pushSite());

    const juce::String field = "document.getElementById('X_1_Value')", entry = web_test::FieldCases::entry(1);
    // The visitor's connection goes away for 9 s. Once the page has lost its stream (and asks for
    // it again), the visitor types 55: the network holds it past the page's 5 s deadline. When the
    // connection is back, the network carries the page's read first, the write 0.3 s later and the
    // stream's request 1 s later: the processor takes 55 with no stream open.
    const juce::String cut = R"~({"ms": 9000, "after": {"/api": 300, "/sse": 1000}})~";
    juce::Array<juce::var> steps { logonStep() };
    steps.add(web_test::FieldCases::wait("XPage.ready && XPage.link.streams === 1 && " + field + ".value === '40'"));
    auto* write = new juce::DynamicObject();
    write->setProperty("write", folder().getChildFile("cut.json").getFullPathName());
    write->setProperty("text", cut);
    steps.add(juce::var(write));
    steps.add(web_test::FieldCases::wait("XPage.link.streams === 2"));
    steps.add(web_test::FieldCases::step(R"~({"type": "X_1_Value", "text": "55"})~"));
    // Given up: the page shows the processor's 40 again; then the write reaches it, and the page
    // shows it.
    steps.add(web_test::FieldCases::wait(entry + ".pendingWrites === 0 && " + field + ".value === '40'"));
    steps.add(web_test::FieldCases::keep(entry + ".value", "given up"));
    steps.add(web_test::FieldCases::wait(entry + ".value === 55 && " + field + ".value === '55'"));
    // The step after: the next value typed goes and stays.
    steps.add(web_test::FieldCases::step(R"~({"type": "X_1_Value", "text": "65"})~"));
    steps.add(web_test::FieldCases::settled());
    steps.add(web_test::FieldCases::keep(field + ".value", "next"));
    const juce::var seen = web_test::operatePage(GetParam(), peer.url("/Late.html"), steps, app.get());
    for (const auto& error : *seen["errors"].getArray())
        EXPECT_TRUE(error.toString().contains("status of 401") || error.toString().contains("/sse")
                    || error.toString().contains("/api"))
            << error.toString();

    EXPECT_EQ((int) seen["values"]["given up"], 40);
    EXPECT_EQ(seen["values"]["next"].toString(), "65");
    EXPECT_EQ(writtenTo("/awdsp/Level/value/0"), "55 65");
}

TEST_P(DalmiranteSiteBrowser, AWriteTheProcessorKeepsAtItsBoundEndsOnTheBoundWhetherItTellsEverySetOrOnlyChanges)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    // Each case a control on a control string of its own that the processor holds at its bound,
    // worked from the bound itself: Up on an up/down dial at 50 of at most 50, a slider at 50
    // dragged past it, 80 typed into an up/down dial at 50, a toggle at 0 that it keeps off, an
    // option dial at 5 that it keeps at 5. The processor takes each set at once, answers it
    // answerAfter ms later and tells its watchers every value set, or only a change (then it
    // tells nothing of these).
    struct Kind
    {
        juce::String how, attributes, limits;
        int bound;
    };
    const std::vector<Kind> kinds { { "up", " WIDTH=\"90\" HEIGHT=\"50\" DIAL_TYPE=\"5\"", "[0,50]", 50 },
                                    { "drag", " WIDTH=\"150\" HEIGHT=\"40\" DIAL_TYPE=\"3\"", "[0,50]", 50 },
                                    { "typed", " WIDTH=\"90\" HEIGHT=\"50\" DIAL_TYPE=\"5\"", "[0,50]", 50 },
                                    { "toggle", " WIDTH=\"60\" HEIGHT=\"36\" BUTTON_TYPE=\"5\" BUTTON_TEXT=\"Mute\"", "[0,0]", 0 },
                                    { "option", " WIDTH=\"90\" HEIGHT=\"30\" DIAL_TYPE=\"7\"", "[5,5]", 5 } };
    struct Case
    {
        Kind kind;
        bool changesOnly;
        int answerAfter;
    };
    std::vector<Case> cases;
    for (const bool changesOnly : { false, true })
        for (const int answerAfter : { 0, 300 })
            for (const Kind& kind : kinds)
                cases.push_back({ kind, changesOnly, answerAfter });
    const auto target = [](int n) { return "/awdsp/Ctl" + juce::String(n) + "/value/0"; };
    juce::String controls;
    TargetFiles files;
    for (int n = 1; n <= (int) cases.size(); ++n)
    {
        const Case& c = cases[(size_t) n - 1];
        controls << web_test::component(c.kind.how == "toggle" ? 112005 : 112000,
                                        " COMP_ID=\"" + juce::String(n) + "\" X=\"" + juce::String(10 + (n - 1) % 5 * 160)
                                            + "\" Y=\"" + juce::String(40 + (n - 1) / 5 * 80) + "\"" + c.kind.attributes
                                            + juce::String(C_range),
                                        controlOf("Ctl" + juce::String(n), "value"));
        addMember(files, "currentvalue.txt", target(n), juce::String(c.kind.bound));
        addMember(files, "limits.json", target(n), c.kind.limits);
        addMember(files, "answer-after.json", target(n), juce::String(c.answerAfter));
        addMember(files, "told-changes.json", target(n), c.changesOnly ? "true" : "false");
    }
    ASSERT_NE(addPage("Bounds", controls), nullptr);
    setTargetFiles(files);
    ASSERT_TRUE(pushSite());

    juce::Array<juce::var> steps { logonStep() };
    steps.add(web_test::FieldCases::wait("XPage.ready && XPage.objects.every(function (o) { return o.value !== null; })"));
    for (int n = 1; n <= (int) cases.size(); ++n)
    {
        const Case& c = cases[(size_t) n - 1];
        const juce::String name = juce::String(n), bound = juce::String(c.kind.bound);
        const juce::String entry = web_test::FieldCases::entry(n), field = web_test::FieldCases::id(n, "Value");
        const juce::String element = web_test::FieldCases::element(field);
        const juce::String select = web_test::FieldCases::element(web_test::FieldCases::id(n, "Select"));
        const bool hasField = c.kind.how == "up" || c.kind.how == "drag" || c.kind.how == "typed";
        // What the visitor does: as a visitor would, but the option, chosen as its list hands it
        // on (an engine's own list of a select is out of the driver's reach).
        const auto act = [&] {
            if (c.kind.how == "up")
                steps.add(web_test::FieldCases::step("{\"click\": \"" + web_test::FieldCases::id(n, "Up") + "\"}"));
            else if (c.kind.how == "drag")
                steps.add(web_test::FieldCases::step("{\"drag\": \"" + web_test::FieldCases::id(n, "Thumb") + "\", \"by\": [60, 0]}"));
            else if (c.kind.how == "typed")
                steps.add(web_test::FieldCases::step("{\"type\": \"" + field + "\", \"text\": \"80\"}"));
            else if (c.kind.how == "toggle")
                steps.add(web_test::FieldCases::step("{\"click\": \"" + web_test::FieldCases::id(n, "Action") + "\"}"));
            else
                steps.add(web_test::FieldCases::keep("(function () { var s = " + select + "; s.value = '9';"
                                                     " s.dispatchEvent(new Event('change', { bubbles: true })); return s.value; })()",
                                                     "chosen " + name));
        };
        // The page shows the bound: the value and what the kind shows of it.
        const juce::String shows = entry + ".pendingWrites === 0 && " + entry + ".value === " + bound + " && "
                                   + (hasField                   ? element + ".value === '" + bound + "'"
                                      : c.kind.how == "toggle" ? "!" + web_test::FieldCases::element(web_test::FieldCases::id(n, "Obj"))
                                                                     + ".classList.contains('XButtonOn')"
                                                               : select + ".value === '" + bound + "'");
        act();
        // The milliseconds from the step's end until the page shows the bound; -1 where it does
        // not within 8 s.
        steps.add(web_test::FieldCases::keep("new Promise(function (done) { var t0 = performance.now(); var look = function () {"
                                             " if (" + shows + ") return done(Math.round(performance.now() - t0));"
                                             " if (performance.now() - t0 > 8000) return done(-1); setTimeout(look, 10); }; look(); })",
                                             "shown " + name));
        // The visitor's next step: Enter on the value shown sends nothing, as the processor holds
        // it; the toggle and the option tried again go, and end on the bound again.
        if (hasField)
        {
            steps.add(web_test::FieldCases::step("{\"click\": \"" + field + "\"}"));
            steps.add(web_test::FieldCases::wait("document.activeElement === " + element));
            steps.add(web_test::FieldCases::step(R"~({"keys": "", "end": "ENTER"})~"));
            steps.add(web_test::FieldCases::wait("document.activeElement !== " + element));
            steps.add(web_test::FieldCases::settled());
        }
        else
        {
            act();
            steps.add(web_test::FieldCases::settled());
            steps.add(web_test::FieldCases::wait(shows));
        }
        steps.add(web_test::FieldCases::keep(entry + ".value", "end " + name));
    }
    const juce::var seen = web_test::operatePage(GetParam(), peer.url("/Bounds.html"), steps, app.get());
    for (const auto& error : *seen["errors"].getArray())
        EXPECT_TRUE(error.toString().contains("status of 401")) << error.toString();

    // The reads of each control's own value.
    std::map<juce::String, int> reads;
    for (const auto& request : requests())
    {
        const juce::var body = request["path"].toString() == "/api" ? juce::JSON::parse(request["body"].toString()) : juce::var();
        if (body["action"].toString() == "get")
            for (const auto& one : *body["resource"].getArray())
                ++reads[one.toString()];
    }
    for (int n = 1; n <= (int) cases.size(); ++n)
    {
        const Case& c = cases[(size_t) n - 1];
        const juce::String what = c.kind.how + (c.changesOnly ? ", told only changes" : ", told every set") + ", answered after "
                                  + juce::String(c.answerAfter) + " ms";
        const int ms = (int) seen["values"][juce::Identifier("shown " + juce::String(n))];
        EXPECT_GE(ms, 0) << what;
        EXPECT_LE(ms, 2000 + c.answerAfter) << what;
        EXPECT_EQ((int) seen["values"][juce::Identifier("end " + juce::String(n))], c.kind.bound) << what;
        const juce::String written = writtenTo(target(n));
        if (c.kind.how == "drag")
        {
            const juce::StringArray values = juce::StringArray::fromTokens(written, " ", "");
            EXPECT_FALSE(values.isEmpty()) << what;
            for (const auto& value : values)
                EXPECT_GT(value.getIntValue(), 50) << what << ": " << written;
        }
        else
            EXPECT_EQ(written, c.kind.how == "up" ? "51" : c.kind.how == "typed" ? "80" : c.kind.how == "toggle" ? "100 100" : "9 9")
                << what;
        // Once a burst of writes at most, a drag held against the bound too.
        EXPECT_LE(reads[target(n)], c.kind.how == "toggle" || c.kind.how == "option" ? 2 : 1) << what;
    }
}

TEST_P(DalmiranteSiteBrowser, ADragAgainstAStreamRunningBehindTheAnswersNeverStepsBackAndEndsOnTheLastValueWritten)
{
    if (const juce::String missing = unavailable(); missing.isNotEmpty())
        GTEST_SKIP() << missing;
    // Each case a wide slider at 10 on a control string of its own, dragged in 20 moves; the
    // processor answers each set 50 ms late and tells it on its stream streamAfter ms after the
    // answer, every set or only changes.
    struct Case
    {
        bool changesOnly;
        int streamAfter;
    };
    const std::vector<Case> cases { { false, 200 }, { false, 500 }, { true, 200 }, { true, 500 } };
    const auto target = [](int n) { return "/awdsp/Ctl" + juce::String(n) + "/value/0"; };
    juce::String sliders;
    TargetFiles files;
    for (int n = 1; n <= (int) cases.size(); ++n)
    {
        const Case& c = cases[(size_t) n - 1];
        sliders << web_test::component(112000, " COMP_ID=\"" + juce::String(n) + "\" X=\"10\" Y=\"" + juce::String(40 + (n - 1) * 70)
                                                   + "\" WIDTH=\"400\" HEIGHT=\"40\" DIAL_TYPE=\"3\"" + juce::String(C_range),
                                       controlOf("Ctl" + juce::String(n), "value"));
        addMember(files, "currentvalue.txt", target(n), "10");
        addMember(files, "answer-after.json", target(n), "50");
        addMember(files, "stream-after.json", target(n), juce::String(c.streamAfter));
        addMember(files, "told-changes.json", target(n), c.changesOnly ? "true" : "false");
    }
    ASSERT_NE(addPage("Behind", sliders), nullptr);
    setTargetFiles(files);
    ASSERT_TRUE(pushSite());

    juce::Array<juce::var> steps { logonStep() };
    steps.add(web_test::FieldCases::wait("XPage.ready && XPage.objects.every(function (o) { return o.value === 10; })"));
    for (int n = 1; n <= (int) cases.size(); ++n)
    {
        const juce::String name = juce::String(n), entry = web_test::FieldCases::entry(n), field = web_test::FieldCases::id(n, "Value");
        const juce::String element = web_test::FieldCases::element(field);
        // Each value the slider shows from the press on.
        steps.add(web_test::FieldCases::keep("(function () { var e = " + entry + ", show = e.show; e.testShown = []; e.testAt = 0;"
                                             " e.show = function (raw) { e.testShown.push(raw); e.testAt = performance.now();"
                                             " return show.apply(this, arguments); }; return true; })()",
                                             "watched " + name));
        steps.add(web_test::FieldCases::step("{\"drag\": \"" + web_test::FieldCases::id(n, "Thumb")
                                             + "\", \"by\": [200, 0], \"moves\": 20}"));
        // Once its writes are answered and it has shown nothing new for 1.5 s (longer than the
        // stream runs behind): what it showed.
        steps.add(web_test::FieldCases::keep("new Promise(function (done) { var e = " + entry + ", t0 = performance.now();"
                                             " var look = function () { var now = performance.now();"
                                             " if (e.pendingWrites === 0 && now - Math.max(e.testAt, t0) > 1500 || now - t0 > 20000)"
                                             " return done(e.testShown); setTimeout(look, 20); }; look(); })",
                                             "shown " + name));
        steps.add(web_test::FieldCases::keep(entry + ".value", "end " + name));
        steps.add(web_test::FieldCases::keep(element + ".value", "field " + name));
        // The next step: Enter on the value shown sends nothing, as the processor holds it.
        steps.add(web_test::FieldCases::step("{\"click\": \"" + field + "\"}"));
        steps.add(web_test::FieldCases::wait("document.activeElement === " + element));
        steps.add(web_test::FieldCases::step(R"~({"keys": "", "end": "ENTER"})~"));
        steps.add(web_test::FieldCases::wait("document.activeElement !== " + element));
        steps.add(web_test::FieldCases::settled());
    }
    const juce::var seen = web_test::operatePage(GetParam(), peer.url("/Behind.html"), steps, app.get());
    for (const auto& error : *seen["errors"].getArray())
        EXPECT_TRUE(error.toString().contains("status of 401")) << error.toString();

    const juce::String reads = [&] {
        juce::StringArray found;
        for (const auto& request : requests())
            if (request["path"].toString() == "/api" && request["body"].toString().contains("\"action\":\"get\""))
                found.add(request["body"].toString());
        return found.joinIntoString("\n");
    }();
    for (int n = 1; n <= (int) cases.size(); ++n)
    {
        const Case& c = cases[(size_t) n - 1];
        const juce::String what = juce::String(c.changesOnly ? "told only changes" : "told every set") + ", "
                                  + juce::String(c.streamAfter) + " ms behind";
        const juce::var shown = seen["values"][juce::Identifier("shown " + juce::String(n))];
        ASSERT_TRUE(shown.isArray()) << what;
        EXPECT_GE(shown.size(), 5) << what << ": " << juce::JSON::toString(shown);
        for (int i = 1; i < shown.size(); ++i)
            EXPECT_GE((int) shown[i], (int) shown[i - 1]) << what << ": " << juce::JSON::toString(shown);
        const juce::StringArray written = juce::StringArray::fromTokens(writtenTo(target(n)), " ", "");
        ASSERT_FALSE(written.isEmpty()) << what;
        EXPECT_EQ(seen["values"][juce::Identifier("end " + juce::String(n))].toString(), written[written.size() - 1]) << what;
        EXPECT_EQ(seen["values"][juce::Identifier("field " + juce::String(n))].toString(), written[written.size() - 1]) << what;
        // Every value told back: nothing read.
        EXPECT_FALSE(reads.contains(target(n))) << what << ": " << reads;
    }
}
