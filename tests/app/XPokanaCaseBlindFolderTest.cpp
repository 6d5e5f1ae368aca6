// File requests to the running panel whose application folder ignores case (an exFAT image through
// FUSE): no spelling of the unfinished uploads' folder reaches an upload under way, any spelling of
// a panel folder is that folder, which no deletion takes away, and any spelling of the panel's
// settings and identity is those files, which no request reads, replaces or deletes.
#include "core/XWebText.h"
#include "tests/app/XPokanaTestSupport.h"
#include "tests/support/XCaseBlindFolder.h"
#include "tests/support/XTestTools.h"

#include <sys/mount.h>
#include <sys/stat.h>

using namespace pokana_test;
using namespace kaltor_wire;

namespace
{
std::string chunkTarget(const std::string& path, unsigned start, unsigned end, unsigned total)
{
    return path + "[" + std::to_string(start) + " " + std::to_string(end) + " " + std::to_string(total) + "]";
}

/** The file's bytes as they stand. */
std::string contentOf(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    return std::string(static_cast<const char*>(data.getData()), data.getSize());
}

/** The reply to one frame, read without running the message thread (the control connection
    answers on its own thread, and a reply of data is read at once, not a byte a pass). */
XReply ask(XLoopbackPeer& peer, const std::string& frame)
{
    return peer.send(frame) ? readReply(readFrame(peer)) : XReply {};
}

/** size bytes that differ from those of every other seed. */
std::string bytesOf(char seed, size_t size)
{
    std::string bytes(size, seed);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (char) (seed + i * 31u);
    return bytes;
}
} // namespace

/** The panel started anew on an application folder that ignores case: an exFAT image mounted over
    it in a mount namespace of the test thread's own. The panel, its services and the log's writer
    end inside: the writer holds its file in the image open. */
class XPokanaCaseBlindTest : public XPokanaTest
{
protected:
    void SetUp() override
    {
        XPokanaTest::SetUp();
        const juce::String missing = XCaseBlindFolder::XmissingPart();
        if (missing.isNotEmpty())
            GTEST_SKIP() << missing;
        caseBlind = std::make_unique<XCaseBlindFolder>(appFolder(), [this] {
            panel.reset();
            KaltorControlApplication::XdeleteSingletons();
            XLogWriter::XshutdownLog();
        });
        ASSERT_TRUE(caseBlind->mounted) << caseBlind->failure;
        ASSERT_NO_FATAL_FAILURE(restartPanel());
    }
    void TearDown() override
    {
        caseBlind.reset();
        XPokanaTest::TearDown();
    }

    std::unique_ptr<XCaseBlindFolder> caseBlind;
};

TEST_F(XPokanaCaseBlindTest, NoSpellingOfTheUnfinishedUploadsReachesAnUploadUnderWay)
{
    const juce::File unfinished = appFolder().getChildFile(XPokana::C_unfinishedUploadsFolderName);
    const juce::String otherSpelling = juce::String(XPokana::C_unfinishedUploadsFolderName).toLowerCase();
    ASSERT_FALSE(unfinished.exists()) << "the start removes the unfinished uploads";

    constexpr unsigned half = 1000, total = 2 * half;
    XLoopbackPeer victim(controlPort), peer(controlPort);
    // What the peer tries on a path: to read it, delete it and put a whole file of its own there
    // (of the size of an unfinished upload's first chunk, so that the upload's next chunk would
    // follow it).
    const std::string planted = bytesOf('P', half);
    const struct
    {
        const char* kind;
        std::function<std::string(const std::string&)> frame;
    } requests[] = {
        { "GetFileInfo", [](const std::string& path) { return stringFrame("GetFileInfo", { { path, "" } }); } },
        { "DownloadFile",
          [](const std::string& path) { return binaryFrame("DownloadFile", chunkTarget(path, 0, half, half), ""); } },
        { "DeleteFile", [](const std::string& path) { return stringFrame("DeleteFile", { { path, "" } }); } },
        { "UploadFile",
          [&](const std::string& path) { return binaryFrame("UploadFile", chunkTarget(path, 0, half, half), planted); } },
    };
    const auto tryEvery = [&](const std::vector<std::string>& paths) {
        for (const auto& path : paths)
            for (const auto& kind : requests)
            {
                const XReply reply = ask(peer, kind.frame(path));
                EXPECT_TRUE(reply.isError(XPokana::C_fileMissing))
                    << kind.kind << " " << path << ": " << reply.word << " " << reply.value("/Int/Error");
            }
    };

    // Before any upload the folder is not there: a peer's upload under another spelling would
    // make it, and put its file among the unfinished uploads.
    tryEvery({ "/./unfinisheduploads/x", "/./UNFINISHEDUPLOADS/a/b", "/./unfinishedUploads" });
    EXPECT_TRUE(XfoundIn(appFolder(), { "-iname", "unfinisheduploads", "-type", "f" }, "%P").isEmpty());
    EXPECT_TRUE(XfoundIn(unfinished, { "-mindepth", "1" }, "%P").isEmpty());

    const char* const targets[] = { "/./ControlPanelConfig.xml", "/./LuaDriverCache/driver.lua", "/./a/b/c.bin" };
    char seed = 'a';
    for (const std::string target : targets)
    {
        SCOPED_TRACE(target);
        const std::string bytes = bytesOf(seed++, total);
        const juce::StringArray before = XfilesIn(unfinished);
        ASSERT_EQ(ask(victim, binaryFrame("UploadFile", chunkTarget(target, 0, half, total), bytes.substr(0, half))).word, "Ok");
        // The connection's thread wrote into the image: it sees the mount.
        juce::StringArray begun = XfilesIn(unfinished);
        for (const auto& earlier : before)
            begun.removeString(earlier);
        ASSERT_EQ(begun.size(), 1) << begun.joinIntoString(", ");
        const juce::File upload = unfinished.getChildFile(begun[0]);
        struct stat status {};
        ASSERT_EQ(::stat(upload.getFullPathName().toRawUTF8(), &status), 0);
        ASSERT_EQ(status.st_dev, caseBlind->device);
        ASSERT_TRUE(appFolder().getChildFile(otherSpelling).getChildFile(begun[0]).existsAsFile())
            << "the folder ignores case";

        // And a name of the folder that no spelling shows, known by its device and inode alone: the
        // folder mounted once more elsewhere in the application folder.
        const juce::File alias = appFolder().getChildFile("alias");
        ASSERT_TRUE(alias.createDirectory());
        ASSERT_EQ(::mount(unfinished.getFullPathName().toRawUTF8(), alias.getFullPathName().toRawUTF8(), nullptr,
                          MS_BIND, nullptr), 0);
        const std::string name = begun[0].toStdString(), upper = begun[0].toUpperCase().toStdString();
        tryEvery({
            "/./unfinisheduploads/" + name,
            "/./UNFINISHEDUPLOADS/" + name,
            "/./unfinishedUploads/" + name,
            "/./uNfInIsHeDuPlOaDs/./" + name,
            "/./UnfinishedUploads/" + upper,
            "/./UnfinishedUploads/" + name,
            "/./unfinisheduploads",
            "/./UNFINISHEDUPLOADS/",
            "/./alias/" + name,
            "/./alias",
        });
        EXPECT_EQ(::umount2(alias.getFullPathName().toRawUTF8(), 0), 0);
        EXPECT_TRUE(contentOf(upload) == bytes.substr(0, half)) << "the unfinished upload holds the victim's bytes alone";

        EXPECT_EQ(ask(victim, binaryFrame("UploadFile", chunkTarget(target, half, total, total), bytes.substr(half))).word, "Ok");
        EXPECT_TRUE(contentOf(appFolder().getChildFile(juce::String(target).substring(3))) == bytes)
            << "the finished file is the victim's bytes exactly";
    }
    EXPECT_TRUE(XfilesIn(unfinished).isEmpty()) << XfilesIn(unfinished).joinIntoString(", ");
}

TEST_F(XPokanaCaseBlindTest, AnotherSpellingOfAPanelFolderIsThatFolderAndStays)
{
    const juce::File web = appFolder().getChildFile(XWebText::C_webFolderName);
    ASSERT_TRUE(web.createDirectory());

    // The file goes into the panel's web folder under another spelling; its deletion takes the
    // folder made for it and leaves the panel's.
    XLoopbackPeer peer(controlPort);
    ASSERT_EQ(ask(peer, binaryFrame("UploadFile", chunkTarget("/./WEB/x/f.bin", 0, 4, 4), "data")).word, "Ok");
    EXPECT_TRUE(web.getChildFile("x/f.bin").existsAsFile());
    EXPECT_EQ(ask(peer, stringFrame("DeleteFile", { { "/./WEB/x/f.bin", "" } })).word, "Ok");
    // Read from the folders' lists: the kernel may still hold what a name showed before, under
    // one spelling, when the file system changed it under another.
    EXPECT_TRUE(XfoundIn(web, { "-mindepth", "1" }, "%P").isEmpty()) << XfoundIn(web, { "-mindepth", "1" }, "%P").joinIntoString(" ");
    EXPECT_EQ(XfoundIn(appFolder(), { "-maxdepth", "1", "-iname", "web" }, "%P").joinIntoString(" "), XWebText::C_webFolderName);
}

TEST_F(XPokanaCaseBlindTest, AnotherSpellingOfThePanelsOwnFilesIsThoseFiles)
{
    const XOwnFiles own = ownFiles();
    const juce::File &settings = own.settings, &identity = own.identity;
    const juce::String &settingsBefore = own.settingsText, &identityBefore = own.identityText;
    ASSERT_TRUE(settingsBefore.isNotEmpty() && identityBefore.isNotEmpty());

    XLoopbackPeer peer(controlPort);
    const std::string replacement(40, 'x');
    for (const std::string path : { "/./SETTINGS.XML", "/./settings.xml", "/./systemDevice.XML", "/./TEMP_settings.xml" })
    {
        SCOPED_TRACE(path);
        EXPECT_TRUE(ask(peer, binaryFrame("UploadFile", chunkTarget(path, 0, 40, 40), replacement)).isError(8));
        EXPECT_TRUE(ask(peer, stringFrame("GetFileInfo", { { path, "" } })).isError(8));
        EXPECT_TRUE(ask(peer, stringFrame("DeleteFile", { { path, "" } })).isError(8));
    }
    EXPECT_EQ(settings.loadFileAsString(), settingsBefore);
    EXPECT_EQ(identity.loadFileAsString(), identityBefore);
    EXPECT_TRUE(XfoundIn(appFolder(), { "-maxdepth", "1", "-iname", "temp_settings.xml" }, "%P").isEmpty());
}
