// The site-master proxy against a simulated device on loopback: the clock check when it comes
// online, and the configuration upload that sends only what differs, between a clear and a reload,
// from files confined to the application folder.
#include "tests/proxy/XBrivantaFamilyTestSupport.h"

#include "proxy/XBrivantaSMDeviceProxy.h"
#include "object/XKaltorDeviceDefinition.h"

using namespace brivanta_test;

namespace
{
// Runs uploads and online commands through one proxy per test and judges them by what the
// simulated device ends up holding, the commands it recorded, the captured log and the proxy's own
// flags. The device, the log and the application folder come from the base fixture; the proxy is
// built on top of them in SetUp. Commands run in synchronous mode, so a test can look at the
// device as soon as the call returns. The device's command list keeps growing through a test, so
// later checks start from a size noted beforehand.
class BrivantaSMProxyTest : public BrivantaFamilyTest
{
protected:
    // The base comes first because the proxy is built from the device record that the base fixture
    // hands out.
    void SetUp() override
    {
        BrivantaFamilyTest::SetUp();
        proxy = std::make_unique<XBrivantaSMDeviceProxy>(deviceRecord());
    }
    void TearDown() override
    {
        // The proxy goes before the base takes down what it was built on, the reverse of SetUp.
        proxy.reset();
        BrivantaFamilyTest::TearDown();
    }
    /** A file of the application folder with the bytes; its absolute path. */
    juce::String localFile(const juce::String& name, const Bytes& bytes)
    {
        const juce::File file = appFolder().getChildFile(name);
        // Names such as "web/index.html" need their subfolder made first, as replaceWithData does
        // not create it. Pass at least one byte: with none, JUCE deletes the file instead of
        // writing an empty one.
        file.getParentDirectory().createDirectory();
        file.replaceWithData(bytes.data(), bytes.size());
        return file.getFullPathName();
    }
    // The vars take counted references to both objects, so callers must hold them in a Ptr; a bare
    // new object would be freed along with its var. Null images are allowed.
    bool upload(XBrivantaWebFileListConfig* files, XBrivantaPanelImageConfig* images)
    {
        return proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_SITE_MASTER_DESIGN,
                                            juce::var(files), juce::var(images), "Site");
    }

    std::unique_ptr<XBrivantaSMDeviceProxy> proxy;
};
} // namespace

TEST_F(BrivantaSMProxyTest, ClockCheckedOnlineOnlyForModelsThatAskForIt)
{
    XKaltorDeviceDefinition definition;
    proxy->XsetDeviceDefinitionCache(&definition);
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
    // A definition whose checkClock was not touched draws no clock read, yet the device still
    // comes online.
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_READ_RTC), 0u);

    definition.checkClock = true;
    struct Case
    {
        int offset;
        bool outside, ahead;
    };
    // Bit 0x02 means outside the tolerance and 0x10 means ahead: 45 gives both, -45 gives 0x02
    // alone, 0 gives neither. The order matters: -45 after 45 shows that 0x10 is taken back, and
    // ending on 0 leaves both bits clear for the refused read below.
    for (const Case& c : { Case { 45, true, true }, Case { -45, true, false }, Case { 0, false, false } })
    {
        device.edit([&](SimulatedDevice::State& s) { s.clockOffsetSeconds = c.offset; });
        EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
        const auto flags = proxy->XgetLocalStatusFlags();
        EXPECT_EQ((flags & 0x02) != 0, c.outside) << c.offset;
        EXPECT_EQ((flags & 0x10) != 0, c.ahead) << c.offset;
    }
    // A clock that cannot be read leaves both flags as they were.
    device.edit([](SimulatedDevice::State& s) {
        s.clockOffsetSeconds = 45;
        s.refused.insert(BRIVANTA_CPU_CMD_READ_RTC);
    });
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    // The mask 0x12 is 0x02 and 0x10 together. An offset of 45 would have set both had the reading
    // come through, so zero shows they were left alone. The command itself still succeeds without
    // the clock.
    EXPECT_EQ(proxy->XgetLocalStatusFlags() & 0x12u, 0u);
    // The definition is a local that dies before TearDown destroys the proxy, so the pointer is
    // withdrawn here.
    proxy->XsetDeviceDefinitionCache(nullptr);
}

TEST_F(BrivantaSMProxyTest, UploadSendsWhatDiffersBetweenClearAndReload)
{
    const Bytes conf = randomBytes(5000, 1), index = randomBytes(100, 2);
    XBrivantaWebFileListConfig::Ptr files(new XBrivantaWebFileListConfig());
    files->XaddFileNameToList(localFile("project.conf", conf), "../conf/project.conf");
    files->XaddFileNameToList(localFile("web/index.html", index), "index.html");
    files->XaddFileNameToList(appFolder().getChildFile("missing.conf").getFullPathName(), "../conf/missing.conf");
    files->XaddResourceNameToList("Alert.png", "styles/Alert.png");
    files->XaddResourceNameToList("NoSuch.png", "styles/NoSuch.png");
    juce::MemoryBlock first("one", 3), third("three", 5), empty;
    XBrivantaPanelImageConfig::Ptr images(new XBrivantaPanelImageConfig());
    images->XsetNextImage(&first);
    // The empty image sits in the middle on purpose: it is not sent but keeps its number, so the
    // third image still arrives as PanelImage_3.
    images->XsetNextImage(&empty);
    images->XsetNextImage(&third);

    // The missing file and the unknown resource do not fail the upload; it succeeds without them.
    ASSERT_TRUE(upload(files.get(), images.get()));
    auto st = device.snapshot();
    EXPECT_EQ(st.files["../conf/project.conf"], conf);
    EXPECT_EQ(st.files["index.html"], index);
    EXPECT_EQ(st.files.count("../conf/missing.conf"), 0u);
    EXPECT_EQ(st.files["images/PanelImage_1"], Bytes({ 'o', 'n', 'e' }));
    EXPECT_EQ(st.files["images/PanelImage_3"], Bytes({ 't', 'h', 'r', 'e', 'e' }));
    EXPECT_EQ(st.files.count("images/PanelImage_2"), 0u);
    EXPECT_EQ(st.files.count("styles/NoSuch.png"), 0u);
    EXPECT_EQ(log.count("XBrivantaSMDeviceProxy::xloadDeviceSMConfig: resource not found:NoSuch.png"), 1);
    EXPECT_EQ(st.name, "Site");
    const auto commands = device.commands();
    EXPECT_EQ(commands.front(), (unsigned) BRIVANTA_CPU_CMD_SITE_MASTER_CONFIG_CLEAR);
    EXPECT_EQ(commands.back(), (unsigned) BRIVANTA_CPU_CMD_SITE_MASTER_CONFIG_RELOAD);
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
    EXPECT_FALSE(proxy->progressActive.load());
#if DZ_HAVE_RESOURCES
    // Total 8 (3 files, 2 resources, 3 images); the missing file and resource take no step: 6 of 8
    // leaves the progress shown at three quarters.
    EXPECT_EQ(st.files.count("styles/Alert.png"), 1u);
    // The empty image does take a step: 2 files, 1 resource and 3 images make 6, and 6 / 8 = 0.75.
    EXPECT_DOUBLE_EQ(proxy->XgetLocalProgressFraction(), 0.75);
#endif

    // The same configuration again: file information only, nothing loaded.
    const size_t before = commands.size();
    ASSERT_TRUE(upload(files.get(), images.get()));
    const auto again = device.commands();
    // The earlier size marks where the second upload's commands begin.
    std::vector<unsigned> added(again.begin() + (long) before, again.end());
    EXPECT_EQ(std::count(added.begin(), added.end(), (unsigned) BRIVANTA_CPU_CMD_FILE_LOAD_BEGIN), 0);
    EXPECT_EQ(added.front(), (unsigned) BRIVANTA_CPU_CMD_SITE_MASTER_CONFIG_CLEAR);
    // The name goes out again even though no file is loaded, just ahead of the reload.
    EXPECT_EQ(added[added.size() - 2], (unsigned) BRIVANTA_CPU_CMD_SET_DEVICE_NAME);
    EXPECT_EQ(added.back(), (unsigned) BRIVANTA_CPU_CMD_SITE_MASTER_CONFIG_RELOAD);
}

TEST_F(BrivantaSMProxyTest, LocalPathsStayInsideTheApplicationFolder)
{
    const juce::File outside = juce::File::createTempFile(".conf");
    outside.replaceWithText("secret");
    const juce::String inside = localFile("scheduler.conf", { 'o', 'k' });
    XBrivantaWebFileListConfig::Ptr files(new XBrivantaWebFileListConfig());
    files->XaddFileNameToList(outside.getFullPathName(), "../conf/a.conf");
    // This path begins with the application folder's own text, but the two ".." steps climb from
    // web to the folder's parent. Comparing the unresolved text alone would let it through.
    files->XaddFileNameToList(appFolder().getFullPathName() + "/web/../../" + outside.getFileName(), "../conf/b.conf");
    // A bare name is looked up in the application folder, so this entry and the next send the same
    // file to two targets.
    files->XaddFileNameToList("scheduler.conf", "../conf/c.conf");
    files->XaddFileNameToList(inside, "../conf/d.conf");
    // A design without pictures hands over no image set.
    ASSERT_TRUE(upload(files.get(), nullptr));
    auto st = device.snapshot();
    EXPECT_EQ(st.files.count("../conf/a.conf"), 0u);
    EXPECT_EQ(st.files.count("../conf/b.conf"), 0u);
    EXPECT_EQ(st.files["../conf/c.conf"], Bytes({ 'o', 'k' }));
    EXPECT_EQ(st.files["../conf/d.conf"], Bytes({ 'o', 'k' }));
    // One line each for the a.conf and b.conf entries; refusing them does not fail the upload.
    EXPECT_EQ(log.count("local file outside the application folder not sent"), 2);
    outside.deleteFile();

    // A failed clear: nothing else goes out, the flag is cleared.
    device.edit([](SimulatedDevice::State& s) { s.refused.insert(BRIVANTA_CPU_CMD_SITE_MASTER_CONFIG_CLEAR); });
    const size_t before = device.commands().size();
    XBrivantaPanelImageConfig::Ptr images(new XBrivantaPanelImageConfig());
    EXPECT_FALSE(upload(files.get(), images.get()));
    // The one added command is the refused clear itself.
    EXPECT_EQ(device.commands().size(), before + 1);
    EXPECT_FALSE(proxy->progressActive.load());
    EXPECT_EQ(log.count("XBrivantaService->XsendDeviceSiteManagerClearConfigRequest: Error sending Site Manager Config "
                        "clear command to device"),
              1);
    EXPECT_EQ(log.count("XBrivantaSMDeviceProxy::xloadDeviceSMConfig: error sending config clear command!"), 1);
}
