// The Dalmirante DSP device proxy against a real HTTPS device on loopback (the Dalmirante peer of
// the service tests): the online read, the status word that renews the connections, the design
// upload of web files and panel images (also of several devices at once), the preset recall with a
// name that would break a hand-built body, and the definition images from the cache files.
#include <gtest/gtest.h>

#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekPreset.h"
#include "ids/XDSPDormekSchematic.h"
#include "proxy/XDalmiranteDSPDeviceProxy.h"
#include "object/XKaltorDeviceDefinition.h"
#include "ids/XDeviceImageCache.h"
#include "object/XDeviceModelDefinition.h"
#include "core/XUtility.h"
#include "tests/proxy/XProxyTestSupport.h"
#include "tests/support/XDalmiranteDeviceTest.h"

using namespace proxy_test;

namespace
{
/** The design objects of an upload, held as the physical device hands them over. */
struct Design
{
    // The counted pointers keep the design objects alive for as long as the Design exists, so with
    // an asynchronous upload the Design must outlast the pending command.
    XDSPDalmiranteNetlist::Ptr netlist = new XDSPDalmiranteNetlist();
    XDSPDormekSchematic::Ptr schematic = new XDSPDormekSchematic();
    XDSPDalmirantePreset::Ptr preset = new XDSPDalmirantePreset();
    XDSPDormek3rdPartyControlConfig::Ptr thirdParty = new XDSPKaltor3rdPartyControlConfig();
    XBrivantaWebFileListConfig::Ptr webFiles = new XBrivantaWebFileListConfig();
    XBrivantaPanelImageConfig::Ptr images = new XBrivantaPanelImageConfig();
    // getNumBytesAsUTF8 leaves out the terminating zero, so the block holds just the bytes of the
    // text. md5() below counts the same way, which is why its result can be compared with the hash
    // of the uploaded image.
    void addImage(const juce::String& content)
    {
        const juce::MemoryBlock block(content.toRawUTF8(), content.getNumBytesAsUTF8());
        images->XsetNextImage(&block);
    }
    // The command takes its nine arguments by position: netlist, schematic, preset, third-party
    // table, web files, images, then a flag and two strings, which stay false and empty here. In
    // synchronous mode the result tells how the upload went; in asynchronous mode the upload may
    // still be running when this returns, so a caller has to wait for the pending count to reach
    // 0.
    bool send(XBaseProxy& proxy, XProxyProcessingMode mode = PROXY_MODE_SYNCHRONOUS)
    {
        return proxy.XprocessRemoteCommand(mode, PROXY_CMD_SEND_DESIGN, juce::var(netlist.get()),
                                           juce::var(schematic.get()), juce::var(preset.get()),
                                           juce::var(thirdParty.get()), juce::var(webFiles.get()),
                                           juce::var(images.get()), false, juce::String(), juce::String());
    }
};

// The hash expected for an upload whose content is exactly this text, without a terminating zero.
juce::String md5(const juce::String& text)
{
    return XDeviceImageCache::XgenerateMD5Text(text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

// Runs each test with the proxy's two static wait times cut to 1 ms. They are shared by all
// proxies of the process, so the old values are kept here and put back at the end of each test.
class XDalmiranteDSPDeviceProxyTest : public XDalmiranteDeviceTest
{
protected:
    void SetUp() override
    {
        XDalmiranteDeviceTest::SetUp();
        // exchange sets the short pause and returns the old one in a single step. Without the
        // short pause, the test whose three online tries all fail would sit through the full
        // pauses.
        previousPause = XDalmiranteDSPDeviceProxy::C_onlineRetryPauseMilliseconds.exchange(1);
        previousPoll = XDalmiranteDSPDeviceProxy::C_concurrentPollMilliseconds.exchange(1);
    }
    void TearDown() override
    {
        XDalmiranteDSPDeviceProxy::C_onlineRetryPauseMilliseconds = previousPause;
        XDalmiranteDSPDeviceProxy::C_concurrentPollMilliseconds = previousPoll;
        XDalmiranteDeviceTest::TearDown();
    }

    /** A DSP proxy of the test device (another key when given), as the factory makes it. */
    std::unique_ptr<XDalmiranteDSPDeviceProxy> makeProxy(unsigned long long key = 0)
    {
        // The ID starts as a copy of the test device's, so it carries what is needed to reach the
        // peer. The key and the name are set after the copy, which would otherwise overwrite them.
        auto* id = new XDalmiranteDeviceID();
        id->XcopyFromIDObject(&device, false);
        // Key 0 stands for "keep the test device's own key", so 0 itself cannot be asked for.
        if (key != 0)
            id->deviceID = key;
        // The log lines expected by the definition test end in this name, so changing it here
        // breaks those counts.
        id->name = "Hall";
        auto* object = XBaseObject::XcreateObject(300016, nullptr, id);
        // The cast gives null when the factory makes an object of another type; the first test
        // asserts on that before using the proxy.
        return std::unique_ptr<XDalmiranteDSPDeviceProxy>(dynamic_cast<XDalmiranteDSPDeviceProxy*>(object));
    }

    // Matches by the start of the path and keeps the order of requests(), so "/files" also finds
    // the images under "/files/images/", and tests may rely on the index of an entry.
    juce::Array<juce::var> requestsTo(const juce::String& pathStart) const
    {
        juce::Array<juce::var> found;
        for (const auto& request : requests())
            if (request["path"].toString().startsWith(pathStart))
                found.add(request);
        return found;
    }

    int previousPause = 0, previousPoll = 0;
};

// The request and log counts run on through the whole test, so each expected number includes the
// steps before it.
TEST_F(XDalmiranteDSPDeviceProxyTest, TheOnlineReadSetsTheDataStatusAndAMissingDeviceGetsThreeTries)
{
    auto proxy = makeProxy();
    ASSERT_NE(proxy, nullptr);
    ActionRecorder actions;
    proxy->addActionListener(&actions);
    setReply("currentvalue.txt", "{\"/system/device.currentvalue\":{}}");
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
    // Waits for the action message rather than looking at once, since a JUCE action broadcaster
    // delivers its messages later, on the message thread.
    EXPECT_EQ(actions.waitForCount(1), juce::StringArray({ "b" }));
    EXPECT_EQ(countRequests("GET", "/system/device.currentvalue"), 1);

    // A reply that is not JSON fails each try.
    setReply("currentvalue.txt", "not json");
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    // One good read before plus three failed tries: 1 + 3 = 4. Each try logs both the bad format
    // and the failed read, while the message about all retries comes once, at the end.
    EXPECT_EQ(countRequests("GET", "/system/device.currentvalue"), 4);
    EXPECT_EQ(log.count("XDalmiranteDSPDeviceProxy->xapplyDeviceCurrentValueToDSPProxy: invalid current value format: "), 3);
    EXPECT_EQ(log.count("XDalmiranteDSPDeviceProxy->xcheckDSPDeviceOnlineAction: error reading current value from device.!"), 3);
    EXPECT_EQ(log.count("XDalmiranteDSPDeviceProxy->XperformRemoteCommand: Online Full Read action failed after all retry."), 1);

    // A full read that fails clears its flag: the next one reads again.
    EXPECT_FALSE(proxy->XupdateAllDSPValueFromNetwork());
    EXPECT_FALSE(proxy->XisSynchronising());
    EXPECT_EQ(log.count("XDalmiranteDSPDeviceProxy->XupdateAllDSPValueFromNetwork: error reading current value from device.!"), 1);
    setReply("currentvalue.txt", "{\"/system/device.currentvalue\":{}}");
    EXPECT_TRUE(proxy->XupdateAllDSPValueFromNetwork());
    // 4 so far, plus one failed and one good full read, makes 6: called directly, the full read
    // makes a single request and does not retry.
    EXPECT_EQ(countRequests("GET", "/system/device.currentvalue"), 6);
    // The recorder is declared after the proxy and so is destroyed before it; it has to be taken
    // off the listener list first.
    proxy->removeActionListener(&actions);
}

// 0xA0 is bits 7 and 5. The test raises both, lets both fall, and then raises bit 5 alone, to show
// that the renewal hangs on a falling bit and not on any change of the word.
TEST_F(XDalmiranteDSPDeviceProxyTest, StatusFlagsFallingFromA0EndTheConnectionsReopenTheStreamAndReadAllValues)
{
    auto proxy = makeProxy();
    setReply("currentvalue.txt", "{\"/system/device.currentvalue\":{}}");
    EXPECT_TRUE(proxy->XsetDeviceIDStatusFlag(0xA0));
    EXPECT_EQ(requests().size(), 0); // bits rising: nothing to renew
    EXPECT_TRUE(proxy->XsetDeviceIDStatusFlag(0x00));
    EXPECT_EQ(proxy->XgetStatusFlags(), 0u);
    // The event stream is opened apart from the call that changed the flags, so its request is
    // waited for.
    EXPECT_TRUE(XwaitUntil([&] { return countRequests("GET", "/sse") == 1; }, 30000));
    EXPECT_EQ(countRequests("GET", "/system/device.currentvalue"), 1);
    EXPECT_FALSE(proxy->XisSynchronising());
    // Bit 7 ended the request connection after the read: the next request logs on afresh.
    const int logons = countRequests("POST", "/auth");
    EXPECT_TRUE(proxy->XupdateAllDSPValueFromNetwork());
    EXPECT_EQ(countRequests("POST", "/auth"), logons + 1);

    // A new value returns true and the same value again returns false. Neither reads from the
    // device: the count stays at 2, one read from the falling bits and one from the explicit call
    // above.
    EXPECT_TRUE(proxy->XsetDeviceIDStatusFlag(0x20));
    EXPECT_FALSE(proxy->XsetDeviceIDStatusFlag(0x20));
    EXPECT_EQ(countRequests("GET", "/system/device.currentvalue"), 2);
}

TEST_F(XDalmiranteDSPDeviceProxyTest, ADesignSendsExistingWebFilesAndNumberedPanelImagesOnly)
{
    auto proxy = makeProxy();
    const juce::File web = folder().getChildFile("web");
    ASSERT_TRUE(XUtility::XcreateFolder(web.getFullPathName()));
    // Bytes after a zero byte are not part of the text; those before it go as they are, whatever
    // they encode (here a byte that is no UTF-8).
    juce::MemoryBlock page;
    // The lengths are given by hand because the data holds a zero byte, at which a C string would
    // end. The file has 11 + 5 = 16 bytes, of which the first 11 are expected at the device.
    page.append("<p>caf\xe9</p>", 11);
    page.append("\0tail", 5);
    ASSERT_TRUE(web.getChildFile("index.html").replaceWithData(page.getData(), page.getSize()));
    Design design;
    design.webFiles->XaddFileNameToList("web/index.html", "index.html");
    // This file is never created. It still counts towards the progress total, but it is skipped
    // without failing the upload.
    design.webFiles->XaddFileNameToList("web/missing.html", "missing.html");
    design.addImage("first image");
    // The empty entry keeps its place in the numbering: the image after it goes out as
    // PanelImage_3, not as PanelImage_2.
    design.images->images.add(nullptr);
    design.addImage("third image");

    ActionRecorder actions;
    proxy->addActionListener(&actions);
    // The synchronous mode matters here, as the requests are looked at straight after the call.
    EXPECT_TRUE(design.send(*proxy));
    const auto files = requestsTo("/files");
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0]["path"].toString(), "/files/index.html");
    EXPECT_EQ(files[0]["contentType"].toString(), "text/plain");
    EXPECT_EQ(files[0]["md5"].toString(), XDeviceImageCache::XgenerateMD5Text(page.getData(), 11));
    EXPECT_EQ((int) files[0]["bytes"], 11);
    EXPECT_EQ(files[1]["path"].toString(), "/files/images/PanelImage_1.img");
    EXPECT_EQ(files[1]["md5"].toString(), md5("first image"));
    EXPECT_EQ(files[2]["path"].toString(), "/files/images/PanelImage_3.img");
    EXPECT_EQ(files[2]["md5"].toString(), md5("third image"));

    // Five counted, three sent: the progress stays shown at 3/5, the transfer is over.
    EXPECT_FALSE(proxy->progressActive.load());
    EXPECT_DOUBLE_EQ(proxy->XgetLocalProgressFraction(), 3.0 / 5.0);
    EXPECT_EQ(proxy->XgetLocalStatusFlags() & DORMEK_LOCAL_STATUS_PUSH_FAILED, 0u);
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
    // The count of running uploads is shared by all proxies, so an upload that did not give its
    // place back would show here.
    EXPECT_EQ(XDalmiranteDSPDeviceProxy::XgetConcurrentProcessing(), 0);

    // A device that is gone: the first file fails, the failure is kept in the local flags.
    peer.stop();
    EXPECT_FALSE(design.send(*proxy));
    EXPECT_NE(proxy->XgetLocalStatusFlags() & DORMEK_LOCAL_STATUS_PUSH_FAILED, 0u);
    EXPECT_EQ(log.count("XDalmiranteDSPDeviceProxy::xloadDeviceNetlistPresetSchematic: error loading files to device!"), 1);
    EXPECT_FALSE(proxy->progressActive.load());
    proxy->removeActionListener(&actions);

    // Arguments of the wrong kind end the command before the guard.
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SEND_DESIGN, 1, 2, 3, 4, 5, 6, 7, 8, 9));
}

TEST_F(XDalmiranteDSPDeviceProxyTest, AWebFileIsSentFromInsideTheApplicationFolderOnlyAndARefusedOneFailsTheUpload)
{
    auto proxy = makeProxy();
    const juce::File web = folder().getChildFile("web");
    ASSERT_TRUE(XUtility::XcreateFolder(web.getFullPathName()));
    ASSERT_TRUE(web.getChildFile("page.html").replaceWithText("inside"));
    // A file beside the application folder whose path starts with the folder's: it exists, so only
    // the check keeps it back.
    const juce::File outside = folder().getSiblingFile(folder().getFileName() + "-outside.html");
    ASSERT_TRUE(outside.replaceWithText("outside"));
    // The file lies beside the fixture's folder, not in it, and a failed ASSERT leaves the test at
    // once; a destructor deletes the file on every way out.
    struct RemoveAtEnd
    {
        ~RemoveAtEnd() { file.deleteFile(); }
        juce::File file;
    } removeOutside { outside };

    struct Case
    {
        juce::String path;
        bool sent;
    };
    // The paths come absolute and relative to the application folder. In the last two, the first
    // ".." leads from web to the application folder and the second to its parent, where the
    // outside file lies, although the text of the path begins inside.
    const Case cases[] = {
        { web.getChildFile("page.html").getFullPathName(), true },
        { "web/page.html", true },
        { outside.getFullPathName(), false },
        { "web/../../" + outside.getFileName(), false },
        { web.getFullPathName() + "/../../" + outside.getFileName(), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // All cases share one peer and one log, so each is judged by what it adds to the counts.
        const int sentBefore = requestsTo("/files").size();
        const int refusedBefore = log.count("web file outside the application folder");
        Design design;
        design.webFiles->XaddFileNameToList(c.path, "page.html");
        EXPECT_EQ(design.send(*proxy), c.sent);
        const auto files = requestsTo("/files");
        ASSERT_EQ(files.size(), sentBefore + (c.sent ? 1 : 0));
        if (c.sent)
            EXPECT_EQ(files.getLast()["md5"].toString(), md5("inside"));
        EXPECT_EQ(log.count("web file outside the application folder"), refusedBefore + (c.sent ? 0 : 1));
        // The cases that are sent come first, so the flag is clear until the first refusal. A sent
        // case added after a refused one would also demand that a good upload clears the flag.
        EXPECT_EQ((proxy->XgetLocalStatusFlags() & DORMEK_LOCAL_STATUS_PUSH_FAILED) != 0, !c.sent);
        EXPECT_FALSE(proxy->progressActive.load());
    }
}

TEST_F(XDalmiranteDSPDeviceProxyTest, UploadsOfSeveralDevicesRunAtOnce)
{
    const int devices = 4;
    std::vector<std::unique_ptr<XDalmiranteDSPDeviceProxy>> proxies;
    std::vector<std::unique_ptr<Design>> designs;
    for (int i = 0; i < devices; ++i)
    {
        // The keys run from the device's own plus 1 to plus 4, so the proxies count as four
        // devices although one peer answers them all.
        proxies.push_back(makeProxy(device.deviceID + 1 + (unsigned long long) i));
        designs.push_back(std::make_unique<Design>());
        designs.back()->addImage("image of device " + juce::String(i));
        designs.back()->addImage("second image of device " + juce::String(i));
    }
    for (int i = 0; i < devices; ++i)
        ASSERT_TRUE(designs[(size_t) i]->send(*proxies[(size_t) i], PROXY_MODE_ASYNCHRONOUS));
    // A true result from the asynchronous send does not mean the upload is done; the requests and
    // flags may be checked only once no command is pending.
    for (auto& proxy : proxies)
        EXPECT_TRUE(waitFor([&] { return proxy->XgetPendingCommandCount() == 0; }, 60000));
    EXPECT_EQ(requestsTo("/files/images/").size(), devices * 2);
    for (auto& proxy : proxies)
    {
        EXPECT_EQ(proxy->XgetLocalStatusFlags() & DORMEK_LOCAL_STATUS_PUSH_FAILED, 0u);
        EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
        // Each proxy used a key of its own, so each connection is ended through a copy of that
        // proxy's ID, held until the call returns.
        auto copy = proxy->XcopyDeviceID();
        XDalmiranteService::XdisconnectRemoteDevice(copy.get());
    }
    EXPECT_EQ(XDalmiranteDSPDeviceProxy::XgetConcurrentProcessing(), 0);
}

TEST_F(XDalmiranteDSPDeviceProxyTest, APresetNameIsSentAsOneJSONStringWhateverItHolds)
{
    auto proxy = makeProxy();
    // Put into the body unescaped, the first quote of this name would end the string early and the
    // rest would be read as JSON structure, with a second "action" in it.
    const juce::String name = "Hall \"A\"],\"action\":\"set";
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_RECALL_PRESET, 3, name));
    const auto api = requestsTo("/api");
    ASSERT_EQ(api.size(), 1);
    const juce::String body = api[0]["body"].toString();
    EXPECT_TRUE(body.startsWith("{\n\"action\":\"command\",\n\"resource\":["));
    EXPECT_TRUE(body.endsWith("]\n}"));
    // The raw text shows only the layout of the body. Parsing it shows that the quotes were
    // escaped: one argument comes back, equal to the name.
    const auto parsed = juce::JSON::parse(body);
    EXPECT_EQ(parsed["action"].toString(), "command");
    ASSERT_TRUE(parsed["arguments"].isArray());
    EXPECT_EQ(parsed["arguments"].size(), 1);
    EXPECT_EQ(parsed["arguments"][0].toString(), name);

    // This ID gets a key but no address, so no connection can be made for it and the recall fails
    // before a request is sent.
    auto* unknownAddress = new XDalmiranteDeviceID();
    unknownAddress->deviceID = device.deviceID + 100;
    auto other = std::make_unique<XDalmiranteDSPDeviceProxy>(unknownAddress);
    EXPECT_FALSE(other->XperformRemoteCommand(PROXY_CMD_RECALL_PRESET, 1, "Any"));
    EXPECT_EQ(log.count("XDalmiranteService::XsendDevicePresetRecall: Error getting connection client."), 1);
}

TEST_F(XDalmiranteDSPDeviceProxyTest, TheDefinitionLoadsTheCachedImagesAndClearsHashesTheyDoNotMatch)
{
    auto proxy = makeProxy();
    // The hashes are planted in the ID the proxy holds, before the definition is set, because
    // setting it is what compares them with the cached images.
    proxy->XchangeDeviceID([](XDeviceID& held) {
        auto& record = static_cast<XDalmiranteDeviceID&>(held);
        record.netlistHash = "0123";
        record.schematicHash = "4567";
        return true;
    });
    XKaltorDeviceDefinition definition;
    XDeviceProcessorDefinition processor;
    // Four cores is more than the netlist header accepts, which gives the one log line about the
    // number of cores; the images are still set up afterwards, as the checks below show.
    processor.dspCores = 4;
    definition.processorDefinition = &processor;
    proxy->XsetDeviceDefinitionCache(&definition);
    EXPECT_EQ(proxy->XgetDeviceDefinitionCache(), &definition);
    EXPECT_EQ(log.count("XDSPDalmiranteNetlist::XinitializeNetlistHeader: exceed max number of core"), 1);
    EXPECT_EQ(log.count("XDalmiranteDSPDeviceProxy::XsetDeviceDefinitionCache: netlist local cache and hash mismatch. Device : Hall"), 1);
    EXPECT_EQ(log.count("XDalmiranteDSPDeviceProxy::XsetDeviceDefinitionCache: schematic local cache and hash mismatch. Device : Hall"), 1);
    EXPECT_EQ(log.count("XDalmiranteDSPDeviceProxy::XsetDeviceDefinitionCache: Error loading preset local cache"), 1);
    // The ID is copied only now, since a copy taken before the definition was set would still hold
    // the planted hashes.
    const auto id = proxy->XcopyDeviceID();
    const auto& record = static_cast<const XDalmiranteDeviceID&>(*id);
    EXPECT_EQ(record.netlistHash, "");
    EXPECT_EQ(record.schematicHash, "");
    EXPECT_EQ(proxy->XgetSchematicImage().XgetDeviceID(), device.deviceID);
    EXPECT_EQ(proxy->XgetSchematicImage().XgetProjectPermID(), 1000);
    EXPECT_EQ(proxy->XgetThirdPartyImage().deviceID, device.deviceID);
    EXPECT_EQ(proxy->XgetPresetImage().deviceID, device.deviceID);
    // The 3rd-party table of a new proxy: count word 0, the rest 0xFF.
    auto& table = const_cast<XDSPKaltor3rdPartyControlConfig&>(proxy->XgetThirdPartyImage());
    EXPECT_EQ(table.XgetBufferLength(), 131072u);
    EXPECT_EQ(table.XgetNumOfConfig(), 0);
    // Index 2 lies just past the count word, so it is the first byte of the 0xFF fill.
    EXPECT_EQ(table.XgetBuffer()[2], 0xFF);
}
