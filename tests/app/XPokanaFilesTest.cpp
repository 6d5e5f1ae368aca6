// File requests to the running panel over its control connection, written from the wire format.
#include "app/XUploadedFiles.h"
#include "tests/app/XPokanaTestSupport.h"
#include "tests/support/XPrivateMounts.h"
#include "tests/support/XTestTools.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace pokana_test;
using namespace kaltor_wire;

namespace
{
std::string chunkTarget(const std::string& path, unsigned start, unsigned end, unsigned total)
{
    return path + "[" + std::to_string(start) + " " + std::to_string(end) + " " + std::to_string(total) + "]";
}

std::string upload(const std::string& path, const std::string& bytes, unsigned start, unsigned end, unsigned total)
{
    return binaryFrame("UploadFile", chunkTarget(path, start, end, total), bytes.substr(start, end - start));
}

std::string download(const std::string& path, unsigned start, unsigned end, unsigned total)
{
    return binaryFrame("DownloadFile", chunkTarget(path, start, end, total), "");
}

std::string fileRequest(const std::string& word, const std::string& path) { return stringFrame(word, { { path, "" } }); }

/** The MD5 digest from the system's own tool. */
std::string md5Of(const juce::File& file)
{
    juce::ChildProcess tool;
    if (!tool.start(juce::StringArray { "md5sum", file.getFullPathName() }))
        return {};
    return tool.readAllProcessOutput().upToFirstOccurrenceOf(" ", false, false).toStdString();
}

/** The replies to frames sent on one connection in batches of a hundred, read in turn without
    running the message thread (the control connection answers on its own thread). */
std::vector<XReply> requestAll(XLoopbackPeer& peer, const std::vector<std::string>& frames)
{
    std::vector<XReply> replies;
    for (size_t first = 0; first < frames.size(); first += 100)
    {
        const size_t end = std::min(frames.size(), first + 100);
        std::string batch;
        for (size_t i = first; i < end; ++i)
            batch += frames[i];
        if (!peer.send(batch))
            return replies;
        for (size_t i = first; i < end; ++i)
            replies.push_back(readReply(readFrame(peer)));
    }
    return replies;
}

/** The bytes uploaded to the path in chunks of 1 MiB on one connection, the chunks sent in
    batches; whether every chunk was told Ok. */
bool uploadInChunks(XLoopbackPeer& peer, const std::string& path, const std::string& bytes)
{
    const unsigned mib = 1048576, total = (unsigned) bytes.size();
    std::vector<std::string> frames;
    for (unsigned start = 0; start < total; start += mib)
        frames.push_back(upload(path, bytes, start, std::min(total, start + mib), total));
    const auto replies = requestAll(peer, frames);
    return replies.size() == frames.size()
           && std::all_of(replies.begin(), replies.end(), [](const XReply& reply) { return reply.word == "Ok"; });
}

/** The file's bytes as they stand. */
std::string contentOf(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    return std::string(static_cast<const char*>(data.getData()), data.getSize());
}

/** The folders below the folder, by their path in it. */
juce::StringArray foldersIn(const juce::File& folder) { return XfoundIn(folder, { "-mindepth", "1", "-type", "d" }, "%P"); }

std::string patterned(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (char) ((i * 7919u + (i >> 11)) & 0xFF);
    return bytes;
}
} // namespace

TEST_F(XPokanaTest, AnUploadInThreeChunksArrivesWholeAndARepeatedChunkChangesNothing)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    const unsigned total = 2500000, mib = 1048576;
    const std::string bytes = patterned(total);
    const std::string path = "/./LuaDriverCache/driver.xml";

    EXPECT_EQ(request(peer, upload(path, bytes, 0, mib, total)).word, "Ok");
    EXPECT_EQ(request(peer, upload(path, bytes, mib, 2 * mib, total)).word, "Ok");
    EXPECT_TRUE(request(peer, upload(path, bytes, mib, 2 * mib, total)).isError(9));
    const juce::File target = appFolder().getChildFile("LuaDriverCache/driver.xml");
    EXPECT_FALSE(target.exists()) << "no partial file stands under the target's name";
    EXPECT_EQ(request(peer, upload(path, bytes, 2 * mib, total, total)).word, "Ok");

    // Chunks after the last one repeat (or skip): the whole file stays as it arrived.
    EXPECT_TRUE(request(peer, upload(path, bytes, 2 * mib, total, total)).isError(9));
    EXPECT_TRUE(request(peer, upload(path, bytes, mib, 2 * mib, total)).isError(9));
    ASSERT_EQ(target.getSize(), (juce::int64) total);
    const XReply info = request(peer, fileRequest("GetFileInfo", path));
    EXPECT_EQ(info.value("/CPU/File/Info/size"), "2500000");
    EXPECT_EQ(info.value("/CPU/File/Info/hash"), md5Of(target));
    struct stat status {};
    ASSERT_EQ(::stat(target.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, (mode_t) 0600);

    // A slice comes back under the resolved path.
    const auto slice = binaryOf(exchange(peer, download(path, mib - 5, mib + 5, total)));
    EXPECT_EQ(slice.first, target.getFullPathName().toStdString());
    EXPECT_EQ(slice.second, bytes.substr(mib - 5, 10));
}

TEST_F(XPokanaTest, DownloadWithAnotherTotalAndABrokenUploadChangeNothing)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    const juce::File design = appFolder().getChildFile(XPokana::C_panelFileName);
    ASSERT_TRUE(design.replaceWithText("the design before, thirty byte"));
    ASSERT_EQ(design.getSize(), 30);

    EXPECT_TRUE(request(peer, download("/./ControlPanelConfig.xml", 0, 10, 20)).isError(9));

    const std::string next = patterned(100);
    EXPECT_EQ(request(peer, upload("/./ControlPanelConfig.xml", next, 0, 50, 100)).word, "Ok");
    peer.close(); // the upload breaks off
    EXPECT_EQ(design.loadFileAsString(), "the design before, thirty byte");

    XLoopbackPeer again(controlPort);
    EXPECT_TRUE(request(again, upload("/./ControlPanelConfig.xml", next, 60, 100, 100)).isError(9));
    EXPECT_EQ(design.loadFileAsString(), "the design before, thirty byte");
}

// A deletion is done when nothing is left at the path, whether it took a file away or found none
// there; what is there but is no file stays, and is refused as before.
TEST_F(XPokanaTest, ADeletionOfWhatIsNotThereIsDoneAndWhatIsNoFileIsRefused)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    ASSERT_TRUE(appFolder().getChildFile("ConfigXML/CustomGenericProtocolConf.xml").create());
    ASSERT_TRUE(appFolder().getChildFile("Folder").createDirectory());
    ASSERT_TRUE(appFolder().getChildFile("plain").replaceWithText("a file"));
    const struct
    {
        const char* path;
        bool done;
    } cases[] = {
        { "/./ConfigXML/CustomGenericProtocolConf.xml", true }, // there: goes
        { "/./ConfigXML/CustomGenericProtocolConf.xml", true }, // gone already
        { "/./missing.xml", true },
        { "/./NoSuchFolder/CustomGenericProtocolConf.xml", true },
        { "/./plain/below", true }, // a file on the way: nothing can be below it
        { "/./Folder", false },
        { "/./", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const XReply reply = request(peer, fileRequest("DeleteFile", c.path));
        if (c.done)
            EXPECT_EQ(reply.word, "Ok");
        else
            EXPECT_TRUE(reply.isError(8));
    }
    EXPECT_FALSE(appFolder().getChildFile("ConfigXML/CustomGenericProtocolConf.xml").exists());
    EXPECT_TRUE(appFolder().getChildFile("Folder").isDirectory());
    EXPECT_EQ(appFolder().getChildFile("plain").loadFileAsString(), "a file");
    EXPECT_FALSE(appFolder().getChildFile("NoSuchFolder").exists());
}

TEST_F(XPokanaTest, AnUnfinishedUploadGoesWithItsConnectionAndUnfinishedUploadsKeepToTheirBudget)
{
    startPanel();
    const unsigned mib = 1048576, total = 3 * mib;
    const std::string bytes = patterned(total);
    const juce::File cache = appFolder().getChildFile("LuaDriverCache");
    const juce::File unfinished = appFolder().getChildFile(XPokana::C_unfinishedUploadsFolderName);
    auto first = std::make_unique<XLoopbackPeer>(controlPort);
    XLoopbackPeer second(controlPort);
    EXPECT_EQ(request(*first, upload("/./LuaDriverCache/a.lua", bytes, 0, mib, total)).word, "Ok");
    EXPECT_EQ(request(second, upload("/./LuaDriverCache/b.lua", bytes, 0, mib, total)).word, "Ok");
    ASSERT_EQ(XfilesIn(unfinished).size(), 2);
    EXPECT_TRUE(XfilesIn(cache).isEmpty()) << "nothing stands in the target's folder before the upload finishes";
    first->close(); // the first upload breaks off with its connection
    EXPECT_TRUE(XwaitUntil([&] { return XfilesIn(unfinished).size() == 1; }, 20000));
    // The other connection's upload goes on to its end.
    EXPECT_EQ(request(second, upload("/./LuaDriverCache/b.lua", bytes, mib, 2 * mib, total)).word, "Ok");
    EXPECT_EQ(request(second, upload("/./LuaDriverCache/b.lua", bytes, 2 * mib, total, total)).word, "Ok");
    EXPECT_EQ(cache.getChildFile("b.lua").getSize(), (juce::int64) total);

    // Unfinished uploads fill their budget of 64 MiB; the chunk beyond it is refused and written
    // nowhere, on any connection, until the connection that holds them ends.
    const std::string chunk = bytes.substr(0, mib);
    const auto chunkOf = [&](unsigned index) {
        return binaryFrame("UploadFile", chunkTarget("/./big.bin", index * mib, (index + 1) * mib, 100 * mib), chunk);
    };
    for (unsigned index = 0; index < 64; ++index)
        ASSERT_EQ(request(second, chunkOf(index)).word, "Ok") << index;
    EXPECT_TRUE(request(second, chunkOf(64)).isError(9));
    ASSERT_EQ(XfilesIn(unfinished).size(), 1);
    const juce::File big = unfinished.getChildFile(XfilesIn(unfinished)[0]);
    EXPECT_EQ(big.getSize(), (juce::int64) 64 * mib);
    XLoopbackPeer third(controlPort);
    EXPECT_TRUE(request(third, upload("/./c.lua", bytes, 0, mib, total)).isError(9));
    EXPECT_EQ(XfilesIn(unfinished).size(), 1);
    EXPECT_EQ(logCount("XPokana: Upload chunk refused: unfinished uploads would hold more than 67108864 bytes"), 2);
    second.close();
    EXPECT_TRUE(XwaitUntil([&] { return !big.exists(); }, 20000));
    EXPECT_EQ(request(third, upload("/./c.lua", bytes, 0, mib, total)).word, "Ok");
}

TEST_F(XPokanaTest, TwoConnectionsUploadingOneFileEachUploadTheirOwnAndTheLastFinishedStandsWhole)
{
    startPanel();
    constexpr unsigned chunk = 64 * 1024, chunks = 4, total = chunks * chunk;
    const std::string path = "/./same.bin";
    const juce::File target = appFolder().getChildFile("same.bin");
    const juce::File unfinished = appFolder().getChildFile(XPokana::C_unfinishedUploadsFolderName);
    std::string bytesOf[2] = { patterned(total), patterned(total + 1).substr(1) };
    ASSERT_NE(bytesOf[0].substr(0, chunk), bytesOf[1].substr(0, chunk));
    const auto chunkOf = [&](int sender, unsigned index) {
        return upload(path, bytesOf[sender], index * chunk, (index + 1) * chunk, total);
    };

    // The order of the two senders' chunks, one letter a chunk: each sender is told Ok at every
    // chunk, and the file is wholly the bytes of the one whose last chunk came last.
    for (const std::string order : { "ABABABAB", "BABABABA", "AABBBBAA", "AAAABBBB" })
    {
        SCOPED_TRACE(order);
        XLoopbackPeer peers[2] = { XLoopbackPeer(controlPort), XLoopbackPeer(controlPort) };
        unsigned next[2] = { 0, 0 };
        for (const char letter : order)
        {
            const int sender = letter - 'A';
            EXPECT_EQ(request(peers[sender], chunkOf(sender, next[sender]++)).word, "Ok");
        }
        const int last = order.back() - 'A';
        EXPECT_TRUE(contentOf(target) == bytesOf[last]);
        EXPECT_EQ(target.getSize(), (juce::int64) total);
        EXPECT_TRUE(XfilesIn(unfinished).isEmpty());
    }

    // A chunk of a connection that began no upload of the target is refused and changes nothing,
    // whatever another connection has under way.
    XLoopbackPeer first(controlPort), other(controlPort);
    ASSERT_EQ(request(first, chunkOf(0, 0)).word, "Ok");
    EXPECT_TRUE(request(other, chunkOf(1, 1)).isError(9));
    EXPECT_EQ(request(first, chunkOf(0, 1)).word, "Ok");
    first.close();
    EXPECT_TRUE(XwaitUntil([&] { return XfilesIn(unfinished).isEmpty(); }, 20000));
    EXPECT_TRUE(contentOf(target) == bytesOf[1]) << "the last whole upload stands";

    // Two senders at once, round after round: whoever finishes last, the file is one sender's
    // bytes, never a mixture.
    XLoopbackPeer senders[2] = { XLoopbackPeer(controlPort), XLoopbackPeer(controlPort) };
    for (int round = 0; round < 20; ++round)
    {
        std::atomic<int> told { 0 };
        std::vector<std::thread> threads;
        for (int sender = 0; sender < 2; ++sender)
            threads.emplace_back([&, sender] {
                for (unsigned index = 0; index < chunks; ++index)
                    if (senders[sender].send(chunkOf(sender, index)) && readReply(readFrame(senders[sender])).word == "Ok")
                        ++told;
            });
        for (auto& thread : threads)
            thread.join();
        ASSERT_EQ(told.load(), 2 * (int) chunks) << round;
        const std::string now = contentOf(target);
        ASSERT_TRUE(now == bytesOf[0] || now == bytesOf[1]) << "round " << round << ": a file of both senders' bytes";
    }
}

TEST_F(XPokanaTest, FinishedUploadsKeepToTheFoldersBudgetAndAReplacedFileFreesItsSize)
{
    startPanel();
    const unsigned mib = 1048576, half = mib / 2;
    // What the folder holds counts: a file that takes no disk (sparse) leaves 1.5 MiB of the
    // budget, less the few bytes of the panel's own files.
    const juce::File filler = appFolder().getChildFile("filler.bin");
    ASSERT_TRUE(filler.create());
    ASSERT_EQ(::truncate(filler.getFullPathName().toRawUTF8(), (off_t) (XPokana::C_uploadedFilesBudget - 3 * half)), 0);
    const std::string bytes = patterned(mib);
    const juce::String refusal = "XPokana: Upload refused: the application folder's files would hold more than "
                                 + juce::String(XPokana::C_uploadedFilesBudget) + " bytes";
    XLoopbackPeer peer(controlPort), other(controlPort);

    EXPECT_EQ(request(peer, upload("/./a.bin", bytes, 0, mib, mib)).word, "Ok");
    // Refused at its first chunk, by the size it announces; nothing is written.
    const juce::File unfinished = appFolder().getChildFile(XPokana::C_unfinishedUploadsFolderName);
    EXPECT_TRUE(request(peer, upload("/./b.bin", bytes, 0, half, mib)).isError(9));
    EXPECT_TRUE(XfilesIn(unfinished).isEmpty());
    EXPECT_FALSE(appFolder().getChildFile("b.bin").exists());
    // A file replaced gives its room back: the same size again fits.
    EXPECT_EQ(request(peer, upload("/./a.bin", bytes, 0, mib, mib)).word, "Ok");
    EXPECT_EQ(request(peer, fileRequest("DeleteFile", "/./a.bin")).word, "Ok");

    // Two uploads that each fit alone: the one that finishes second finds no room left.
    EXPECT_EQ(request(peer, upload("/./c.bin", bytes, 0, half, mib)).word, "Ok");
    EXPECT_EQ(request(other, upload("/./d.bin", bytes, 0, half, mib)).word, "Ok");
    EXPECT_EQ(request(peer, upload("/./c.bin", bytes, half, mib, mib)).word, "Ok");
    EXPECT_TRUE(request(other, upload("/./d.bin", bytes, half, mib, mib)).isError(9));
    EXPECT_TRUE(XfilesIn(unfinished).isEmpty());
    EXPECT_FALSE(appFolder().getChildFile("d.bin").exists());
    EXPECT_EQ(appFolder().getChildFile("c.bin").getSize(), (juce::int64) mib);
    EXPECT_EQ(logCount(refusal), 2);

    // Deleting what the folder held makes room.
    EXPECT_EQ(request(peer, fileRequest("DeleteFile", "/./filler.bin")).word, "Ok");
    EXPECT_EQ(request(other, upload("/./d.bin", bytes, 0, mib, mib)).word, "Ok");
}

TEST_F(XPokanaTest, DeletingWhatAnUnfinishedUploadLeftFreesNoRoomBeforeOrAfterARestart)
{
    startPanel();
    const unsigned mib = 1048576;
    const juce::int64 budget = XPokana::C_uploadedFilesBudget;
    ASSERT_TRUE(XsparseFile(appFolder().getChildFile("filler.bin"), budget - 8 * mib));
    logLines(); // the log stands, and is no upload's
    const juce::StringArray before = XfilesIn(appFolder());
    const std::string chunk = patterned(mib);
    const auto leftByUploads = [&] {
        juce::StringArray left;
        for (const auto& name : XfilesIn(appFolder()))
            if (!before.contains(name) && !name.startsWith("f"))
                left.add(name);
        return left;
    };
    const auto uploadGone = [&] {
        for (const auto& name : XfilesIn(appFolder()))
            if (name.contains("big.bin") || name.startsWith(XPokana::C_unfinishedUploadsFolderName))
                return false;
        return true;
    };
    int next = 0;
    const auto attack = [&] {
        XLoopbackPeer peer(controlPort);
        // Begin an upload, then delete whatever it left in the folder; again and again.
        for (int cycle = 0; cycle < 16; ++cycle)
        {
            ASSERT_EQ(request(peer, binaryFrame("UploadFile", chunkTarget("/./big.bin", 0, mib, mib + 1), chunk)).word, "Ok");
            const juce::StringArray left = leftByUploads();
            ASSERT_FALSE(left.isEmpty());
            for (const auto& name : left)
                request(peer, fileRequest("DeleteFile", "/./" + name.toStdString()));
        }
        // Then whole files until one is refused.
        for (int taken = 0; taken < 40; ++taken, ++next)
            if (request(peer, upload("/./f" + std::to_string(next) + ".bin", chunk, 0, mib, mib)).word != "Ok")
                return;
        ADD_FAILURE() << "no upload was refused";
    };

    attack();
    EXPECT_TRUE(XwaitUntil(uploadGone, 20000)) << "the connection's upload goes with it";
    EXPECT_LE(XheldOnDisk(appFolder()), budget);
    EXPECT_GE(next, 6) << "the room there was is taken";
    {
        // Two whole files deleted make room, for the next run.
        XLoopbackPeer peer(controlPort);
        for (const std::string path : { "/./f0.bin", "/./f1.bin" })
            EXPECT_EQ(request(peer, fileRequest("DeleteFile", path)).word, "Ok");
    }
    restartPanel();
    attack();
    EXPECT_TRUE(XwaitUntil(uploadGone, 20000));
    EXPECT_LE(XheldOnDisk(appFolder()), budget);
}

TEST_F(XPokanaTest, FoldersAndSmallFilesCountWhatTheyTakeOnDiskBeforeAndAfterARestart)
{
    startPanel();
    const juce::int64 budget = XPokana::C_uploadedFilesBudget;
    ASSERT_TRUE(XsparseFile(appFolder().getChildFile("filler.bin"), budget - 4 * 1048576));
    std::string deep;
    for (int level = 1; level < XPokana::C_deepestUpload; ++level)
        deep += "/a";
    int next = 0, taken = 0;
    const auto attack = [&] {
        XLoopbackPeer peer(controlPort);
        // One-byte files at the end of as many new folders as a path may pass, until one is refused.
        for (int tries = 0; tries < 200; ++tries, ++next)
        {
            const XReply reply = request(peer, upload("/./d" + std::to_string(next) + deep + "/x.bin", "x", 0, 1, 1));
            if (reply.word != "Ok")
            {
                EXPECT_TRUE(reply.isError(9));
                return;
            }
            ++taken;
        }
        ADD_FAILURE() << "no upload was refused";
    };
    attack();
    EXPECT_GE(taken, 1);
    EXPECT_LE(XheldOnDisk(appFolder()), budget);

    restartPanel();
    attack();
    // What the panel writes itself, its log of the restart among it, counts for no upload.
    const juce::int64 logged = (appFolder().getChildFile(XLogger::C_logFileName).getSize() + 4095) / 4096 * 4096;
    EXPECT_LE(XheldOnDisk(appFolder()) - logged, budget);
}

TEST_F(XPokanaTest, DeletingEveryUploadedFileGivesTheFoldersRoomBackBeforeAndAfterARestart)
{
    startPanel();
    const unsigned mib = 1048576;
    // What the folder held before leaves 70 MiB of the budget.
    ASSERT_TRUE(XsparseFile(appFolder().getChildFile("filler.bin"), XPokana::C_uploadedFilesBudget - 70 * mib));
    logLines(); // the log stands, and is no upload's
    const juce::int64 heldBefore = XheldOnDisk(appFolder());
    const juce::StringArray foldersBefore = foldersIn(appFolder());
    const std::string design = patterned(64 * mib);
    int next = 0;

    // One file of 60 MiB, then one-byte files at the end of 16, 5 and 1 new folders, until the
    // budget refuses one; the files that went up, by their paths.
    const auto fill = [&] {
        XLoopbackPeer peer(controlPort);
        std::vector<std::string> uploaded;
        EXPECT_TRUE(uploadInChunks(peer, "/./bulk.bin", design.substr(0, 60 * mib)));
        uploaded.push_back("/./bulk.bin");
        bool refused = false;
        for (int batch = 0; batch < 40 && !refused; ++batch)
        {
            std::vector<std::string> paths, frames;
            for (int i = 0; i < 100; ++i, ++next)
            {
                const int depths[] = { XPokana::C_deepestUpload, 5, 1 };
                std::string path = "/./d" + std::to_string(next);
                for (int level = 1; level < depths[next % 3]; ++level)
                    path += "/a";
                paths.push_back(path + "/x.bin");
                frames.push_back(upload(paths.back(), "x", 0, 1, 1));
            }
            const auto replies = requestAll(peer, frames);
            for (size_t i = 0; i < replies.size(); ++i)
            {
                if (replies[i].word == "Ok")
                    uploaded.push_back(paths[i]);
                else
                {
                    refused = true;
                    EXPECT_TRUE(replies[i].isError(9)) << paths[i];
                }
            }
            if (replies.size() != frames.size())
                break;
        }
        EXPECT_TRUE(refused) << "no upload was refused";
        return uploaded;
    };
    const auto deleteEach = [&](const std::vector<std::string>& paths) {
        XLoopbackPeer peer(controlPort);
        std::vector<std::string> frames;
        for (const auto& path : paths)
            frames.push_back(fileRequest("DeleteFile", path));
        for (const auto& reply : requestAll(peer, frames))
            EXPECT_EQ(reply.word, "Ok");
    };
    const auto designGoesUp = [&] {
        XLoopbackPeer peer(controlPort);
        return uploadInChunks(peer, "/./design.bin", design)
               && appFolder().getChildFile("design.bin").getSize() == (juce::int64) design.size();
    };
    const auto roomCameBack = [&] {
        juce::StringArray left;
        for (const auto& folder : foldersIn(appFolder()))
            if (!foldersBefore.contains(folder) && folder != XPokana::C_unfinishedUploadsFolderName)
                left.add(folder);
        EXPECT_TRUE(left.isEmpty()) << left.joinIntoString(" ");
        EXPECT_LE(XheldOnDisk(appFolder()), heldBefore + 2 * mib);
    };

    std::vector<std::string> uploaded = fill();
    ASSERT_GE(uploaded.size(), 100u);
    EXPECT_FALSE(designGoesUp()) << "the folders took the room";
    deleteEach(uploaded);
    roomCameBack();
    EXPECT_TRUE(designGoesUp());

    // Filled again, the panel restarted; then every file deleted.
    deleteEach({ "/./design.bin" });
    uploaded = fill();
    ASSERT_GE(uploaded.size(), 100u);
    restartPanel();
    EXPECT_FALSE(designGoesUp()) << "the count after the restart finds the folders";
    deleteEach(uploaded);
    roomCameBack();
    EXPECT_TRUE(designGoesUp());
    deleteEach({ "/./design.bin" });
    restartPanel();
    roomCameBack();
    EXPECT_TRUE(designGoesUp());
}

TEST_F(XPokanaTest, APathWithANameTheFileSystemCannotHoldIsRefusedAtItsFirstChunkAndMakesNoFolder)
{
    startPanel();
    const unsigned mib = 1048576;
    // What the folder held before leaves 68 MiB of the budget: a 64 MiB design fits only as long
    // as the refused uploads take nothing.
    ASSERT_TRUE(XsparseFile(appFolder().getChildFile("filler.bin"), XPokana::C_uploadedFilesBudget - 68 * mib));
    const auto newFolders = [&, before = foldersIn(appFolder())] {
        juce::StringArray made;
        for (const auto& folder : foldersIn(appFolder()))
            if (!before.contains(folder) && folder != XPokana::C_unfinishedUploadsFolderName)
                made.add(folder);
        return made;
    };
    const std::string design = patterned(64 * mib);
    const auto designGoesUp = [&] {
        XLoopbackPeer peer(controlPort);
        return uploadInChunks(peer, "/./design.bin", design)
               && appFolder().getChildFile("design.bin").getSize() == (juce::int64) design.size()
               && request(peer, fileRequest("DeleteFile", "/./design.bin")).word == "Ok";
    };

    // A name of 256 bytes, or of 128 two-byte letters, at every place of paths through 1 to 16
    // folders: among the folders, first or last, or as the file's own name.
    std::string letters;
    for (int i = 0; i < 128; ++i)
        letters += "\xC3\xA9";
    const std::string tooLong[] = { std::string(256, 'n'), letters };
    const auto refuseAll = [&](int first) {
        XLoopbackPeer peer(controlPort);
        std::vector<std::string> frames;
        for (int i = first; i < first + 600; ++i)
        {
            const int folders = 1 + i % XPokana::C_deepestUpload;
            std::vector<std::string> names { "t" + std::to_string(i) };
            names.resize((size_t) folders, "a");
            names.push_back("x.bin");
            names[(size_t) ((i / 2) % (folders + 1))] = tooLong[i % 2];
            std::string path = "/.";
            for (const auto& name : names)
                path += "/" + name;
            frames.push_back(upload(path, "data", 0, 4, 4));
        }
        const auto replies = requestAll(peer, frames);
        ASSERT_EQ(replies.size(), frames.size());
        for (size_t i = 0; i < replies.size(); ++i)
            EXPECT_TRUE(replies[i].isError(8)) << i;
        EXPECT_TRUE(newFolders().isEmpty()) << newFolders().joinIntoString(" ");
        EXPECT_TRUE(XfilesIn(appFolder().getChildFile(XPokana::C_unfinishedUploadsFolderName)).isEmpty());
    };

    refuseAll(0);
    EXPECT_GE(logCount("XPokana: Upload refused: its path holds a name of 256 bytes, more than the 255 the file system takes"), 1);
    EXPECT_TRUE(designGoesUp());
    restartPanel();
    refuseAll(600);
    EXPECT_TRUE(designGoesUp());
}

TEST_F(XPokanaTest, AStartLeavesEveryFolderItFindsAndAnUploadMakesNoFolderOnAnotherFileSystem)
{
    XPrivateMounts mounts([this] { endPanelAndLog(); });
    if (!mounts.entered)
        GTEST_SKIP() << "no mounts of its own: " << mounts.why;
    startPanel();
    // Empty folders of a person's own, of the panel's folders, empty or holding empty folders, and
    // of two other file systems mounted inside the folder: a folder bound there and one in memory.
    const juce::File app = appFolder(), source = app.getSiblingFile("bound-source");
    const juce::StringArray folders { "mine/a/b/c", "mine/d", "AWSchematicStore", "LuaDriverCache/sub/deeper",
                                      "web/images", "ConfigXML", "DSPDesignTemplate/x", "bound/m1/m2", "bound/m3",
                                      "memory/n1/n2", "memory/n3" };
    for (const char* path : { "m1/m2", "m3" })
        ASSERT_TRUE(source.getChildFile(path).createDirectory());
    for (const char* point : { "bound", "memory" })
        ASSERT_TRUE(app.getChildFile(point).createDirectory());
    ASSERT_TRUE(mounts.bind(source, app.getChildFile("bound")));
    ASSERT_TRUE(mounts.memory(app.getChildFile("memory")));
    for (const auto& path : folders)
        ASSERT_TRUE(app.getChildFile(path).createDirectory()) << path;

    restartPanel();
    for (const auto& path : folders)
        EXPECT_TRUE(app.getChildFile(path).isDirectory()) << path;

    // An upload into new folders of either file system is refused and makes none there; one into
    // new folders of the application folder's own arrives whole.
    XLoopbackPeer peer(controlPort);
    for (const std::string path : { "/./bound/q/r/x.bin", "/./memory/q/x.bin" })
        EXPECT_TRUE(request(peer, upload(path, "data", 0, 4, 4)).isError(9)) << path;
    for (const char* path : { "bound/q", "memory/q" })
        EXPECT_FALSE(app.getChildFile(path).exists()) << path;
    EXPECT_FALSE(source.getChildFile("q").exists());
    ASSERT_EQ(request(peer, upload("/./mine/new/tree/x.bin", "data", 0, 4, 4)).word, "Ok");
    EXPECT_EQ(app.getChildFile("mine/new/tree/x.bin").loadFileAsString(), "data");
    EXPECT_TRUE(XfoundIn(app.getChildFile(XPokana::C_unfinishedUploadsFolderName), { "-mindepth", "1" }, "%P").isEmpty());
}

TEST_F(XPokanaTest, ALaterChunkRefusedForATargetTurnedFolderOrLeadingOutGivesItsRoomBackAtOnce)
{
    startPanel();
    const unsigned mib = 1048576;
    const std::string chunk = patterned(mib);
    const juce::File app = appFolder(), unfinished = app.getChildFile(XPokana::C_unfinishedUploadsFolderName);
    const juce::File outside = app.getSiblingFile("outside");
    ASSERT_TRUE(outside.createDirectory());

    // One connection begins 60 uploads of 2 MiB, each holding 1 MiB of the unfinished uploads'
    // budget; then each target becomes a folder, or the folder on its way a link out of the folder.
    XLoopbackPeer first(controlPort);
    std::vector<std::string> begun, second;
    for (unsigned i = 0; i < 60; ++i)
    {
        const std::string path = "/./t" + std::to_string(i) + "/x.bin";
        begun.push_back(binaryFrame("UploadFile", chunkTarget(path, 0, mib, 2 * mib), chunk));
        second.push_back(binaryFrame("UploadFile", chunkTarget(path, mib, 2 * mib, 2 * mib), chunk));
    }
    for (const auto& reply : requestAll(first, begun))
        ASSERT_EQ(reply.word, "Ok");
    for (unsigned i = 0; i < 60; ++i)
    {
        const juce::File folder = app.getChildFile("t" + juce::String(i));
        if (i % 2 == 0)
            ASSERT_TRUE(folder.getChildFile("x.bin").createDirectory());
        else
            ASSERT_EQ(::symlink(outside.getFullPathName().toRawUTF8(), folder.getFullPathName().toRawUTF8()), 0);
    }
    const auto refusals = requestAll(first, second);
    ASSERT_EQ(refusals.size(), second.size());
    for (size_t i = 0; i < refusals.size(); ++i)
        EXPECT_TRUE(refusals[i].isError(8)) << i;

    // While that connection stays, nothing of its uploads is left, and another fills the whole budget.
    EXPECT_TRUE(XfilesIn(unfinished).isEmpty()) << XfilesIn(unfinished).size();
    XLoopbackPeer other(controlPort);
    std::vector<std::string> frames;
    for (unsigned index = 0; index < 64; ++index)
        frames.push_back(binaryFrame("UploadFile", chunkTarget("/./big.bin", index * mib, (index + 1) * mib, 100 * mib), chunk));
    for (const auto& reply : requestAll(other, frames))
        EXPECT_EQ(reply.word, "Ok");
    EXPECT_TRUE(XfilesIn(outside).isEmpty());
}

TEST_F(XPokanaTest, FirstChunksSentAtOnceKeepTheUnfinishedUploadsWithinTheirBudgetAndRefusalsGiveTheirRoomBack)
{
    startPanel();
    const unsigned mib = 1048576;
    const std::string chunk = patterned(mib);
    const juce::File unfinished = appFolder().getChildFile(XPokana::C_unfinishedUploadsFolderName);
    for (const bool oneTarget : { true, false })
    {
        SCOPED_TRACE(oneTarget ? "one target" : "a target each");
        constexpr int senders = 250;
        std::vector<std::unique_ptr<XLoopbackPeer>> peers;
        for (int i = 0; i < senders; ++i)
        {
            peers.push_back(std::make_unique<XLoopbackPeer>(controlPort));
            ASSERT_TRUE(peers.back()->connected) << i;
        }
        // Every sender's first chunk goes out at one moment, from threads of their own; as 250
        // connections write 250 MiB at once, each waits long for its turn.
        std::atomic<bool> go { false };
        std::atomic<int> told { 0 }, refused { 0 };
        std::vector<std::thread> threads;
        for (int i = 0; i < senders; ++i)
            threads.emplace_back([&, i] {
                const std::string path = oneTarget ? "/./same.bin" : "/./f" + std::to_string(i) + ".bin";
                const std::string frame = binaryFrame("UploadFile", chunkTarget(path, 0, mib, 2 * mib), chunk);
                while (!go)
                    std::this_thread::yield();
                if (!peers[(size_t) i]->send(frame, 120000))
                    return;
                const XReply reply = readReply(readFrame(*peers[(size_t) i], 120000));
                if (reply.word == "Ok")
                    ++told;
                else if (reply.isError(9))
                    ++refused;
            });
        go = true;
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(told + refused, senders);
        EXPECT_LE(told.load(), 64);
        // What the unfinished uploads hold, besides their folder's own block.
        EXPECT_LE(XheldOnDisk(unfinished), XPokana::C_unfinishedUploadBudget + 4096);
        peers.clear();
        EXPECT_TRUE(XwaitUntil([&] { return XfilesIn(unfinished).isEmpty(); }, 20000));
    }

    // First chunks that the folder's budget refuses give back the room they took: the same
    // connection then fills the unfinished uploads' whole budget.
    XLoopbackPeer peer(controlPort);
    std::vector<std::string> frames;
    for (int i = 0; i < 80; ++i)
        frames.push_back(binaryFrame("UploadFile", chunkTarget("/./huge" + std::to_string(i) + ".bin", 0, mib, 300 * mib), chunk));
    for (const auto& reply : requestAll(peer, frames))
        EXPECT_TRUE(reply.isError(9));
    frames.clear();
    for (unsigned index = 0; index < 64; ++index)
        frames.push_back(binaryFrame("UploadFile", chunkTarget("/./big.bin", index * mib, (index + 1) * mib, 100 * mib), chunk));
    for (const auto& reply : requestAll(peer, frames))
        EXPECT_EQ(reply.word, "Ok");
    ASSERT_EQ(XfilesIn(unfinished).size(), 1);
    EXPECT_EQ(unfinished.getChildFile(XfilesIn(unfinished)[0]).getSize(), XPokana::C_unfinishedUploadBudget);
}

TEST_F(XPokanaTest, AFolderGoesWithTheLastFileDeletedFromItAndOnlyAFinishedUploadMakesOne)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    const auto exists = [&](const char* path) { return appFolder().getChildFile(path).exists(); };
    for (const std::string path : { "/./keep/a.bin", "/./keep/b.bin", "/./LuaDriverCache/sub/d.lua",
                                    "/./ConfigXML/CustomGenericProtocolConf.xml", "/./p/q/r.bin" })
        ASSERT_EQ(request(peer, upload(path, "data", 0, 4, 4)).word, "Ok") << path;
    for (const std::string path : { "/./keep/a.bin", "/./LuaDriverCache/sub/d.lua",
                                    "/./ConfigXML/CustomGenericProtocolConf.xml", "/./p/q/r.bin" })
        EXPECT_EQ(request(peer, fileRequest("DeleteFile", path)).word, "Ok") << path;
    EXPECT_TRUE(exists("keep/b.bin")) << "a folder that still holds a file stays";
    EXPECT_FALSE(exists("LuaDriverCache/sub"));
    EXPECT_FALSE(exists("p")) << "emptied parents go too";
    EXPECT_TRUE(exists("LuaDriverCache")) << "the panel's own folders stay, empty or not";
    EXPECT_TRUE(exists("ConfigXML"));

    // An upload that breaks off with its connection, or that a restart sweeps away, leaves no folder.
    XLoopbackPeer leaving(controlPort);
    ASSERT_EQ(request(leaving, upload("/./n1/n2/x.bin", "12345678", 0, 4, 8)).word, "Ok");
    EXPECT_FALSE(exists("n1"));
    leaving.close();
    const juce::File unfinished = appFolder().getChildFile(XPokana::C_unfinishedUploadsFolderName);
    EXPECT_TRUE(XwaitUntil([&] { return XfilesIn(unfinished).isEmpty(); }, 20000));
    EXPECT_FALSE(exists("n1"));
    ASSERT_EQ(request(peer, upload("/./n3/n4/x.bin", "12345678", 0, 4, 8)).word, "Ok");
    // And what a power cut left among the unfinished uploads goes at the start.
    ASSERT_TRUE(unfinished.getChildFile("cut").replaceWithText("half"));
    restartPanel();
    EXPECT_FALSE(exists("n3"));
    EXPECT_FALSE(unfinished.getChildFile("cut").exists());
    EXPECT_EQ(logCount("XPokana: Removed 1 unfinished uploads of a closed connection"), 2);
    EXPECT_EQ(logCount("XPokana::XremoveUnfinishedUploads: Removed 1 unfinished uploads"), 1);

    // Paths deeper than the bound are refused at their first chunk, with a line that says why,
    // and make nothing.
    XLoopbackPeer again(controlPort);
    for (const int folders : { XPokana::C_deepestUpload + 1, 50, 500 })
    {
        std::string path = "/./deep" + std::to_string(folders);
        for (int level = 1; level < folders; ++level)
            path += "/a";
        EXPECT_TRUE(request(again, upload(path + "/x.bin", "data", 0, 4, 4)).isError(8)) << folders;
        EXPECT_FALSE(appFolder().getChildFile("deep" + std::to_string(folders)).exists());
        EXPECT_EQ(logCount("XPokana: Upload refused: its path goes through " + juce::String(folders) + " folders, more than "
                           + juce::String(XPokana::C_deepestUpload)), 1);
    }
}

TEST_F(XPokanaTest, AFolderNamedLikeOneOfThePanelsInAnotherCaseGoesWithItsLastFileAndThePanelsStay)
{
    startPanel();
    const juce::File app = appFolder();
    // On a folder that tells case, every other spelling of a panel folder's name is a folder of
    // its own, beside the panel's.
    juce::StringArray spellings;
    for (const juce::String& own : XUploadedFiles::XpanelFolderNames())
    {
        if (own == XPokana::C_unfinishedUploadsFolderName)
            continue; // no request reaches it in any spelling
        ASSERT_TRUE(app.getChildFile(own).createDirectory()) << own;
        const juce::String first = own.substring(0, 1);
        const juce::String otherFirst = first == first.toUpperCase() ? first.toLowerCase() : first.toUpperCase();
        for (const juce::String& spelling : { own.toUpperCase(), own.toLowerCase(), otherFirst + own.substring(1) })
            if (spelling != own)
                spellings.addIfNotAlreadyThere(spelling);
    }
    const auto newFolders = [&, before = foldersIn(app)] {
        juce::StringArray made;
        for (const auto& folder : foldersIn(app))
            if (!before.contains(folder) && folder != XPokana::C_unfinishedUploadsFolderName)
                made.add(folder);
        return made;
    };
    const auto uploadAndDelete = [&](const std::vector<std::string>& paths) {
        XLoopbackPeer peer(controlPort);
        std::vector<std::string> frames;
        for (const auto& path : paths)
        {
            frames.push_back(upload(path, "x", 0, 1, 1));
            frames.push_back(fileRequest("DeleteFile", path));
        }
        const auto replies = requestAll(peer, frames);
        ASSERT_EQ(replies.size(), frames.size());
        for (size_t i = 0; i < replies.size(); ++i)
            EXPECT_EQ(replies[i].word, "Ok") << paths[i / 2];
    };

    std::vector<std::string> paths;
    for (const auto& spelling : spellings)
        for (const char* below : { "/x.bin", "/x/y/x.bin" })
            paths.push_back("/./" + spelling.toStdString() + below);
    uploadAndDelete(paths);
    EXPECT_TRUE(newFolders().isEmpty()) << newFolders().joinIntoString(" ");
    for (const juce::String& own : XUploadedFiles::XpanelFolderNames())
        EXPECT_TRUE(app.getChildFile(own).isDirectory()) << own;

    // Two thousand pairs under as many spellings of one name leave nothing, before and after a
    // restart.
    const std::string name = XSystemSetting::C_designTemplateFolderName;
    const std::string bytes = patterned(20000);
    for (int round = 0; round < 2; ++round)
    {
        paths.clear();
        for (int pair = 1; pair <= 2000; ++pair)
        {
            std::string spelling = name;
            for (size_t letter = 0; letter < spelling.size(); ++letter)
                if ((pair & (1 << letter)) != 0)
                    spelling[letter] = (char) (std::isupper((unsigned char) spelling[letter]) ? std::tolower((unsigned char) spelling[letter])
                                                                                               : std::toupper((unsigned char) spelling[letter]));
            paths.push_back("/./" + spelling + "/x.bin");
        }
        uploadAndDelete(paths);
        EXPECT_TRUE(newFolders().isEmpty()) << newFolders().size() << " left, among them " << newFolders()[0];
        XLoopbackPeer peer(controlPort);
        EXPECT_EQ(request(peer, upload("/./design" + std::to_string(round) + ".bin", bytes, 0, 20000, 20000)).word, "Ok");
        peer.close();
        restartPanel();
    }
}

TEST_F(XPokanaTest, APathToTheLongestLengthThroughSixteenNewFoldersArrivesWholeOrIsRefusedAtItsFirstChunk)
{
    startPanel();
    const std::string root = XApplicationPaths::Xcanonical(appFolder().getFullPathName().toStdString());
    ASSERT_FALSE(root.empty());
    const unsigned chunk = 1000, total = 4 * chunk;
    const std::string bytes = patterned(total);
    XLoopbackPeer peer(controlPort);
    for (const size_t length : { 4037, 4066, 4094, 4095, 4096 })
    {
        SCOPED_TRACE(length);
        // Sixteen new folders and the file, each name after a "/", filling the resolved path to
        // length bytes; the first names the row.
        const size_t names = (size_t) XPokana::C_deepestUpload + 1;
        size_t left = length - root.size() - names;
        std::string relative;
        for (size_t i = 0; i < names; ++i)
        {
            const size_t size = left / (names - i);
            left -= size;
            std::string name = i == 0 ? std::to_string(length) : std::string();
            name.resize(size, (char) ('a' + i));
            relative += (i == 0 ? "" : "/") + name;
        }
        ASSERT_EQ(root.size() + 1 + relative.size(), length);
        const std::string path = "/./" + relative;
        const juce::File top = appFolder().getChildFile(juce::String(relative).upToFirstOccurrenceOf("/", false, false));
        if (length >= PATH_MAX)
        {
            EXPECT_TRUE(request(peer, upload(path, bytes, 0, chunk, total)).isError(8));
            EXPECT_FALSE(top.exists());
            continue;
        }
        for (unsigned start = 0; start < total; start += chunk)
            EXPECT_EQ(request(peer, upload(path, bytes, start, start + chunk, total)).word, "Ok") << start;
        EXPECT_TRUE(contentOf(juce::File(juce::String(root + "/" + relative))) == bytes) << "the file is whole";
    }
    EXPECT_TRUE(XfoundIn(appFolder().getChildFile(XPokana::C_unfinishedUploadsFolderName), { "-mindepth", "1" }, "%P").isEmpty());
}

TEST_F(XPokanaTest, AFolderNamedOnlyOfDotsIsNeitherMadeNorMissedByTheCount)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    for (const std::string path : { "/./.../a.bin", "/./x/..../a.bin", "/./.../" })
    {
        SCOPED_TRACE(path);
        EXPECT_TRUE(request(peer, upload(path, "data", 0, 4, 4)).isError(8));
    }
    EXPECT_FALSE(appFolder().getChildFile("...").exists());
    EXPECT_FALSE(appFolder().getChildFile("x").exists());

    // Such a folder left by an earlier run, holding nearly the whole budget: after a restart the
    // count finds it.
    const juce::int64 budget = XPokana::C_uploadedFilesBudget;
    ASSERT_TRUE(XsparseFile(appFolder().getChildFile(".../..../fill.bin"), budget - 512 * 1024));
    restartPanel();
    XLoopbackPeer again(controlPort);
    const std::string mib = patterned(1048576);
    EXPECT_TRUE(request(again, upload("/./a.bin", mib, 0, 1048576, 1048576)).isError(9));
    EXPECT_FALSE(appFolder().getChildFile("a.bin").exists());
    EXPECT_LE(XheldOnDisk(appFolder()), budget);
}

TEST_F(XPokanaTest, AFolderTheCountCannotEnterIsNamedInTheLog)
{
    startPanel();
    // Folders nested past the longest path the system opens, as a tool on the panel might leave
    // them: made one inside the other by handle.
    const std::string name(200, 'n');
    int folder = ::open(appFolder().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    for (int level = 0; level < 25 && folder >= 0; ++level)
    {
        ASSERT_EQ(::mkdirat(folder, name.c_str(), 0700), 0);
        const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(folder);
        folder = inner;
    }
    ASSERT_GE(folder, 0);
    ::close(folder);

    XLoopbackPeer peer(controlPort);
    EXPECT_EQ(request(peer, upload("/./a.bin", "data", 0, 4, 4)).word, "Ok");
    EXPECT_EQ(logCount("XPokana: Cannot count what the folder holds: " + appFolder().getFullPathName() + "/" + name), 1);
    // The toolkit's removal of the test's home cannot reach so deep: the system's own tool can.
    juce::ChildProcess remover;
    ASSERT_TRUE(remover.start(juce::StringArray { "rm", "-rf", appFolder().getChildFile(name).getFullPathName() }));
    remover.waitForProcessToFinish(60000);
    EXPECT_FALSE(appFolder().getChildFile(name).exists());
}

TEST_F(XPokanaTest, AFinishedFileNamedLikeAnUnfinishedUploadIsKept)
{
    startPanel();
    const std::string whole = "a finished file whose name begins like an upload's";
    const std::string paths[] = { "/./temp_report.txt", "/./LuaDriverCache/temp_d.lua" };
    {
        XLoopbackPeer tool(controlPort);
        for (const auto& path : paths)
            ASSERT_EQ(request(tool, upload(path, whole, 0, (unsigned) whole.size(), (unsigned) whole.size())).word, "Ok");
    }
    // Uploads of the names without the prefix begin, and break off with their connection.
    const std::string partial = "partial!";
    XLoopbackPeer other(controlPort);
    for (const std::string path : { "/./report.txt", "/./LuaDriverCache/d.lua" })
        ASSERT_EQ(request(other, upload(path, partial + partial, 0, 8, 16)).word, "Ok");
    other.close();
    const auto partialGone = [&] {
        for (const auto& name : XfilesIn(appFolder()))
            if (appFolder().getChildFile(name).loadFileAsString() == juce::String(partial))
                return false;
        return true;
    };
    EXPECT_TRUE(XwaitUntil(partialGone, 20000));
    const auto kept = [&] {
        for (const auto& path : paths)
            EXPECT_EQ(appFolder().getChildFile(path.substr(3)).loadFileAsString().toStdString(), whole) << path;
    };
    kept();
    restartPanel();
    kept();
    XLoopbackPeer tool(controlPort);
    EXPECT_EQ(binaryOf(exchange(tool, download(paths[0], 0, (unsigned) whole.size(), (unsigned) whole.size()))).second, whole);
}

TEST_F(XPokanaTest, ABrowsersRequestWithAFrameAsItsBodyIsClosedUnread)
{
    startPanel();
    // What a web page's cross-origin fetch sends to the control port, an upload frame as its body.
    const std::string frame = upload("/./planted.lua", "print(1)", 0, 8, 8);
    const std::string head = "POST /x HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(controlPort)
                             + "\r\nOrigin: http://example.test\r\nContent-Type: text/plain;charset=UTF-8\r\n"
                               "Content-Length: " + std::to_string(frame.size()) + "\r\n\r\n";
    XLoopbackPeer browser(controlPort);
    browser.send(head + frame);
    EXPECT_TRUE(pumpUntil([&] { return browser.waitForClose(10); }, 10000));
    EXPECT_FALSE(appFolder().getChildFile("planted.lua").exists());
    EXPECT_EQ(logCount("does not start with a frame. Closing connection on port " + juce::String(controlPort)), 1);

    // A design tool's connection goes on as before.
    XLoopbackPeer tool(controlPort);
    EXPECT_EQ(request(tool, frame).word, "Ok");
    EXPECT_TRUE(appFolder().getChildFile("planted.lua").existsAsFile());
}

TEST_F(XPokanaTest, PathsOutsideTheApplicationFolderAreRefusedAndLeftAlone)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    // Something outside that each request would read, replace or delete if it got there.
    const juce::File outside = home->getChildFile("outside");
    ASSERT_TRUE(outside.createDirectory());
    const juce::File probe = outside.getChildFile("probe");
    ASSERT_TRUE(probe.replaceWithText("keep"));
    ASSERT_EQ(::symlink(outside.getFullPathName().toRawUTF8(),
                        appFolder().getChildFile("link").getFullPathName().toRawUTF8()), 0);
    std::string climb = "/./";
    for (int i = 0; i < 16; ++i)
        climb += "../";

    const std::string paths[] = {
        probe.getFullPathName().toStdString(), // a full host path
        "/etc/passwd",
        "/./../outside/probe",
        climb + outside.getFullPathName().substring(1).toStdString() + "/probe",
        "/./link/probe", // a link in the folder that leads out
        "/./a\\..\\b",
        std::string("/./probe\x01"),
    };
    for (const auto& path : paths)
    {
        SCOPED_TRACE(path);
        EXPECT_TRUE(request(peer, fileRequest("GetFileInfo", path)).isError(8));
        EXPECT_TRUE(request(peer, download(path, 0, 4, 4)).isError(9));
        EXPECT_TRUE(request(peer, upload(path, "gone", 0, 4, 4)).isError(8));
        EXPECT_TRUE(request(peer, fileRequest("DeleteFile", path)).isError(8));
    }
    EXPECT_EQ(probe.loadFileAsString(), "keep");
    EXPECT_EQ(outside.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    EXPECT_FALSE(home->getChildFile(".config/temp_probe").exists());
    EXPECT_FALSE(juce::File("/etc/temp_passwd").exists());
}

TEST_F(XPokanaTest, ThePanelsOwnSettingsAndIdentityAreNeitherReadNorReplacedNorDeleted)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    const XOwnFiles own = ownFiles();
    const juce::File &settings = own.settings, &identity = own.identity;
    const juce::String &settingsBefore = own.settingsText, &identityBefore = own.identityText;
    ASSERT_TRUE(settingsBefore.isNotEmpty() && identityBefore.isNotEmpty());
    // Other names of the same files: a link and a hard link in the folder (as a tool on the panel
    // might leave them).
    ASSERT_EQ(::symlink("Settings.xml", appFolder().getChildFile("settings-link").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(::link(identity.getFullPathName().toRawUTF8(),
                     appFolder().getChildFile("identity-copy").getFullPathName().toRawUTF8()), 0);

    const std::string paths[] = {
        "/./Settings.xml",  "/./SystemDevice.xml",  "/././Settings.xml",     "/.//SystemDevice.xml",
        "/./settings-link",      "/./identity-copy",
        "/./temp_Settings.xml", "/./ConfigXML/./../Settings.xml",
        // The uploads under way are the panel's too, the folder that holds them and all in it.
        "/./UnfinishedUploads", "/./UnfinishedUploads/x",
    };
    const std::string replacement(40, 'x');
    for (const auto& path : paths)
    {
        SCOPED_TRACE(path);
        EXPECT_TRUE(request(peer, fileRequest("GetFileInfo", path)).isError(8));
        const int refusal = path.find("..") == std::string::npos ? 8 : 9; // ".." names nothing at all
        EXPECT_TRUE(request(peer, download(path, 0, 4, (unsigned) settings.getSize())).isError(refusal));
        EXPECT_TRUE(request(peer, upload(path, replacement, 0, 40, 40)).isError(8));
        EXPECT_TRUE(request(peer, upload(path, replacement, 0, 20, 40)).isError(8));
        EXPECT_TRUE(request(peer, fileRequest("DeleteFile", path)).isError(8));
    }
    EXPECT_EQ(settings.loadFileAsString(), settingsBefore);
    EXPECT_EQ(identity.loadFileAsString(), identityBefore);
    EXPECT_GE(logCount("XPokana: File request for the panel's own file refused: "
                       + appFolder().getChildFile("Settings.xml").getFullPathName()), 1);
    EXPECT_FALSE(appFolder().getChildFile("temp_Settings.xml").exists());
    EXPECT_FALSE(appFolder().getChildFile("temp_SystemDevice.xml").exists());

    // The folder tells case: other spellings of the panel's names are files and folders like any
    // other, and the panel's own stay as they are.
    for (const std::string path : { "/./SETTINGS.XML", "/./systemdevice.xml", "/./Temp_Settings.xml",
                                    "/./unfinisheduploads/x", "/./UNFINISHEDUPLOADS" })
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(request(peer, upload(path, replacement, 0, 40, 40)).word, "Ok");
        EXPECT_EQ(request(peer, fileRequest("GetFileInfo", path)).value("/CPU/File/Info/size"), "40");
        EXPECT_EQ(request(peer, fileRequest("DeleteFile", path)).word, "Ok");
        EXPECT_FALSE(appFolder().getChildFile(path.substr(3)).exists());
    }
    EXPECT_EQ(settings.loadFileAsString(), settingsBefore);
    EXPECT_EQ(identity.loadFileAsString(), identityBefore);
    EXPECT_FALSE(appFolder().getChildFile("unfinisheduploads").exists());

    // A panel design and a driver still go through, on the same connection.
    EXPECT_EQ(request(peer, upload("/./ControlPanelConfig.xml", replacement, 0, 40, 40)).word, "Ok");
    EXPECT_EQ(request(peer, upload("/./LuaDriverCache/d.lua", replacement, 0, 40, 40)).word, "Ok");
    EXPECT_EQ(binaryOf(exchange(peer, download("/./ControlPanelConfig.xml", 0, 40, 40))).second, replacement);
}

TEST_F(XPokanaTest, AFifoIsNoFileAndNeverHoldsTheConnection)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    const juce::File fifo = appFolder().getChildFile("ControlPanelConfig.xml");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // No writer ever opens the FIFO: a read of it would wait for one for ever.
    EXPECT_TRUE(request(peer, download("/./ControlPanelConfig.xml", 0, 4, 4)).isError(9));
    EXPECT_TRUE(request(peer, fileRequest("GetFileInfo", "/./ControlPanelConfig.xml")).isError(8));
    EXPECT_TRUE(request(peer, fileRequest("DeleteFile", "/./ControlPanelConfig.xml")).isError(8));
    struct stat status {};
    ASSERT_EQ(::lstat(fifo.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(XPokanaTest, TwentyThousandRefusedUploadsLeaveTheLogWithinItsBoundAndFoldIntoCounts)
{
    startPanel();
    XLoopbackPeer peer(controlPort);
    // Unfinished uploads fill their budget: the first chunk of every upload after it is refused,
    // and each refusal names its target, here a path of nearly 4 KB.
    const unsigned mib = 1048576;
    const std::string chunk = patterned(mib);
    for (unsigned index = 0; index < 64; ++index)
        ASSERT_EQ(request(peer, binaryFrame("UploadFile", chunkTarget("/./big.bin", index * mib, (index + 1) * mib, 100 * mib),
                                            chunk)).word, "Ok") << index;
    std::string folders = "/./";
    for (int i = 0; i < 15; ++i)
        folders += std::string(250, (char) ('a' + i)) + "/";
    constexpr int refusals = 20000, batch = 100;
    for (int first = 0; first < refusals; first += batch)
    {
        std::string frames;
        for (int i = first; i < first + batch; ++i)
            frames += upload(folders + std::to_string(i) + ".bin", "x", 0, 1, 1);
        ASSERT_TRUE(peer.send(frames));
        for (int i = first; i < first + batch; ++i)
            ASSERT_TRUE(readReply(readFrame(peer)).isError(9)) << i;
    }

    XLogWriter::XflushLog();
    const juce::File log = appFolder().getChildFile(XLogger::C_logFileName);
    const juce::File old(XLogWriter::XoldFileOf(log.getFullPathName()));
    EXPECT_LE(log.getSize(), XLogWriter::C_maxFileBytes);
    EXPECT_LE(old.getSize(), XLogWriter::C_maxFileBytes);
    // The flood is counted rather than written line by line.
    const juce::String kind = "XPokana: Upload chunk refused";
    int countLines = 0;
    for (const auto& file : { old, log })
    {
        juce::StringArray lines;
        lines.addLines(file.loadFileAsString());
        for (const auto& line : lines)
        {
            countLines += line.contains("* " + kind + " (") && line.endsWith(" more lines of this kind)") ? 1 : 0;
        }
    }
    EXPECT_GE(countLines, 1);
}

TEST(XPokanaFileTarget, OnlyPathsInsideTheFolderResolve)
{
    const juce::File folder = juce::File::createTempFile("dozad-target");
    ASSERT_TRUE(folder.getChildFile("sub").createDirectory());
    const std::string root = folder.getFullPathName().toStdString();
    const struct
    {
        std::string path;
        std::string expected; // empty: refused
    } cases[] = {
        { "/./ControlPanelConfig.xml", root + "/ControlPanelConfig.xml" },
        { "/./sub/new/file.lua", root + "/sub/new/file.lua" },
        { "/./", root },
        { "/./sub/./x", root + "/sub/x" },
        { "/./sub/../x", "" },
        { "/./...", "" }, // no other name made only of dots either
        { "/./sub/..../x", "" },
        { "/./.../", "" },
        { "/./a..b/.x./...y", root + "/a..b/.x./...y" },
        { "ControlPanelConfig.xml", "" },
        { "/tmp/x", "" },
        { std::string("/./a\0b", 6), "" },
        { "/./a\rb", "" },
        { "/./a\\b", "" },
        { "/./\xC3", "" }, // not UTF-8
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        juce::File resolved;
        const bool ok = XPokana::XresolveFileTarget(reinterpret_cast<const unsigned char*>(c.path.data()),
                                                    (unsigned int) c.path.size(), folder, resolved);
        EXPECT_EQ(ok, !c.expected.empty());
        if (ok)
            EXPECT_EQ(resolved.getFullPathName().toStdString(), c.expected);
    }
    folder.deleteRecursively();
}
