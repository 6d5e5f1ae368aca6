#include <gtest/gtest.h>
#include "ids/XKaltorDeviceID.h"
#include "core/XOem.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestXML.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
// While a test watches, every permission change made through chmod on a temporary file of safe
// saving is recorded with the permissions the file had before it.
std::atomic<bool> C_watchTempPermissions { false };
std::mutex C_tempPermissionsLock;
std::vector<mode_t> C_tempPermissionsBeforeChange;
} // namespace

extern "C" int chmod(const char* path, mode_t mode)
{
    using Chmod = int (*)(const char*, mode_t);
    static const auto real = reinterpret_cast<Chmod>(dlsym(RTLD_NEXT, "chmod"));
    if (C_watchTempPermissions && path != nullptr && juce::File(path).getFileName().startsWith("temp_"))
    {
        struct stat info {};
        if (stat(path, &info) == 0)
        {
            std::lock_guard<std::mutex> guard(C_tempPermissionsLock);
            C_tempPermissionsBeforeChange.push_back(info.st_mode & 0777);
        }
    }
    return real(path, mode);
}

namespace
{
class XSystemDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XOem::C_CurrentOEM = XOem::C_buildOEM;
        XresetSettingsForTest();
        XSystemSetting::C_Singleton.applicationFolder = folder.get().getFullPathName();
    }

    static XKaltorDeviceID& identity()
    {
        return *dynamic_cast<XKaltorDeviceID*>(XSystemSetting::C_Singleton.systemDevice.get());
    }

    static void install(const juce::String& mac, const juce::String& ip)
    {
        XSystemSetting::XinitializeSystemDevice(new XKaltorDeviceID(), mac, ip, { ip });
    }

    void writeIdentityFile(const juce::String& deviceElements)
    {
        folder.file("SystemDevice.xml").replaceWithText("<DORMEK><DORMEK_HEADER XML_TYPE=\"4\"/>" + deviceElements
                                                        + "</DORMEK>");
    }

    static mode_t permissions(const juce::File& file)
    {
        struct stat info {};
        stat(file.getFullPathName().toRawUTF8(), &info);
        return info.st_mode & 0777;
    }

    XTestAppFolder folder;
};
} // namespace

TEST_F(XSystemDeviceTest, CleanAccountUsesTheEmbeddedDefaultAndTheMacForTheID)
{
    install("00:1c:42:aa:bb:cc", "198.51.100.2");
    auto& id = identity();
    EXPECT_EQ(id.name, "ZMO-DADAZ");
    EXPECT_EQ(id.modelName, "ZMO-DADAZ");
    EXPECT_EQ(id.ipText, "198.51.100.2");
    EXPECT_EQ(id.deviceID, 0x001C42AABBCCull);
    EXPECT_EQ(id.version, "4.11.1");
    EXPECT_EQ(id.dhcp, 0);
    EXPECT_EQ(XSystemSetting::C_Singleton.networkInterfaces, juce::StringArray("198.51.100.2"));
    EXPECT_FALSE(folder.file("SystemDevice.xml").exists());
    const auto settings = folder.read("Settings.xml");
    EXPECT_TRUE(settings.contains(" LAST_USED_IP=\"198.51.100.2\" LAST_USED_MAC=\"00:1c:42:aa:bb:cc\""));
}

TEST_F(XSystemDeviceTest, NoNetworkKeepsTheDefaultIDAndGivesZeroAddress)
{
    // Callers that pass the further flag get the same installation.
    XSystemSetting::XinitializeSystemDevice(new XKaltorDeviceID(), "", "", {}, true);
    EXPECT_EQ(identity().deviceID, 128u);
    EXPECT_EQ(identity().mac[5], 0x80);
    EXPECT_EQ(identity().ipText, "0.0.0.0");
}

TEST_F(XSystemDeviceTest, ExistingFileWinsAndItsLastDeviceElementCounts)
{
    writeIdentityFile("<device ID=\"5\" NAME=\"first\" MODEL_NAME=\"ZMO-DADAZ\"/>"
                      "<DEVICE ID=\"6\" NAME=\"Lobby\" MODEL_NAME=\"ZMO-DADAZ\" DHCP=\"1\"/>");
    const auto before = folder.read("SystemDevice.xml");
    install("", "198.51.100.2");
    EXPECT_EQ(identity().name, "Lobby");
    EXPECT_EQ(identity().deviceID, 6u);
    EXPECT_EQ(identity().dhcp, 1);
    EXPECT_EQ(folder.read("SystemDevice.xml"), before); // same model name: not rewritten
}

TEST_F(XSystemDeviceTest, ForeignModelNameIsReplacedAndTheFileRewritten)
{
    writeIdentityFile("<DEVICE ID=\"6\" NAME=\"Lobby\" MODEL_NAME=\"Other\" PASSWORD0=\"pw\"/>");
    install("", "");
    EXPECT_EQ(identity().modelName, "ZMO-DADAZ");
    const auto text = folder.read("SystemDevice.xml");
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DORMEK>\n  <DORMEK_HEADER XML_TYPE=\"4\""));
    EXPECT_TRUE(text.contains("</DORMEK_HEADER>\n<DEVICE ID=\"6\" NAME=\"Lobby\" MODEL_NAME=\"ZMO-DADAZ\" MAC="));
    EXPECT_TRUE(text.endsWith(">\n</DEVICE>\n</DORMEK>"));
    EXPECT_EQ(permissions(folder.file("SystemDevice.xml")), (mode_t) 0600);
}

TEST_F(XSystemDeviceTest, UnreadableFileIsKeptAsideAndTheDefaultUsed)
{
    XSystemSetting::C_Singleton.logToFile = true;
    folder.file("SystemDevice.xml").replaceWithText("<DORMEK><DEVICE ID=\"6\" NAME=\"Lo");
    install("", "");
    EXPECT_EQ(identity().name, "ZMO-DADAZ");
    EXPECT_EQ(identity().deviceID, 128u);
    EXPECT_FALSE(folder.file("SystemDevice.xml").exists());
    EXPECT_EQ(folder.read("SystemDevice.xml.unreadable"), "<DORMEK><DEVICE ID=\"6\" NAME=\"Lo");
    EXPECT_TRUE(folder.read("KaltorSystem.log").contains("XSystemSetting::XinitializeSystemDevice: SystemDevice.xml"));
}

TEST_F(XSystemDeviceTest, ConcurrentSavesAlwaysLeaveAWholeFileReadableByTheOwnerOnly)
{
    install("00:1c:42:aa:bb:cc", "198.51.100.2");
    identity().localPassword = "secret";
    std::vector<std::thread> savers;
    for (int t = 0; t < 4; ++t)
        savers.emplace_back([] {
            for (int i = 0; i < 25; ++i)
                XSystemSetting::XsaveSystemDeviceXML();
        });
    for (auto& s : savers)
        s.join();
    auto root = XtestParseXML(folder.file("SystemDevice.xml"));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->getChildByName("DEVICE"), nullptr);
    EXPECT_EQ(root->getChildByName("DEVICE")->getStringAttribute("LOCAL_PASS"), "secret");
    EXPECT_EQ(permissions(folder.file("SystemDevice.xml")), (mode_t) 0600);
    EXPECT_FALSE(folder.file("temp_SystemDevice.xml").exists());
}

TEST_F(XSystemDeviceTest, TemporaryFileOfTheIdentityIsTheOwnersAloneFromTheStart)
{
    install("00:1c:42:aa:bb:cc", "198.51.100.2");
    identity().localPassword = "secret";
    C_tempPermissionsBeforeChange.clear();
    C_watchTempPermissions = true;

    // The file as it is being written: owner-only already, and never made so afterwards.
    mode_t whileWriting = 0;
    const juce::File temp = folder.file("temp_SystemDevice.xml");
    ASSERT_TRUE(XXMLUtility::XsafeSave(folder.file("SystemDevice.xml"),
                                       [&](juce::FileOutputStream* stream) {
                                           whileWriting = permissions(temp);
                                           return XXMLUtility::XappendText(stream, "<DORMEK/>");
                                       },
                                       true));
    XSystemSetting::XsaveSystemDeviceXML();
    C_watchTempPermissions = false;

    EXPECT_EQ(whileWriting, (mode_t) 0600);
    EXPECT_TRUE(C_tempPermissionsBeforeChange.empty()) << "created wider, then narrowed";
    EXPECT_EQ(permissions(folder.file("SystemDevice.xml")), (mode_t) 0600);
    EXPECT_TRUE(folder.read("SystemDevice.xml").contains("LOCAL_PASS=\"secret\""));
}

TEST_F(XSystemDeviceTest, StaleTemporaryFileOrLinkDoesNotWidenTheSave)
{
    install("00:1c:42:aa:bb:cc", "198.51.100.2");
    const juce::File temp = folder.file("temp_SystemDevice.xml");

    // A stale temporary file left readable by everyone is replaced, not reused.
    temp.replaceWithText("stale");
    chmod(temp.getFullPathName().toRawUTF8(), 0644);
    XSystemSetting::XsaveSystemDeviceXML();
    EXPECT_EQ(permissions(folder.file("SystemDevice.xml")), (mode_t) 0600);
    EXPECT_FALSE(temp.exists());

    // A link planted under the temporary name is not followed: the save fails, nothing is
    // written through it, and the identity file stays as it was.
    const auto before = folder.read("SystemDevice.xml");
    const juce::File elsewhere = folder.file("elsewhere.txt");
    ASSERT_TRUE(elsewhere.createSymbolicLink(temp, false));
    identity().name = "Changed";
    EXPECT_FALSE(XSystemSetting::XsaveSystemDeviceXML());
    EXPECT_FALSE(elsewhere.exists());
    EXPECT_EQ(folder.read("SystemDevice.xml"), before);
}
