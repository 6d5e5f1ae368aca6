// Background pictures named by a design: only regular files inside the application folder, never
// more than 2 MiB, and the stored base-64 form decoded only with a sane count.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/XPanelPictureFile.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
void xwriteBytes(const juce::File& file, size_t size)
{
    juce::MemoryBlock bytes(size, true);
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
}
} // namespace

TEST(PanelPictureFile, ReadsOnlyRegularFilesInsideTheFolderUpToTheLimit)
{
    XTestAppFolder app;
    juce::TemporaryFile outsideFile;
    const juce::File outside = outsideFile.getFile();
    xwriteBytes(outside, 10);
    xwriteBytes(app.file("full.png"), XPanelPictureFile::C_maxPictureSize);
    xwriteBytes(app.file("over.png"), XPanelPictureFile::C_maxPictureSize + 1);
    ASSERT_TRUE(app.file("pics").createDirectory());
    xwriteBytes(app.file("pics/small.png"), 5);
    ASSERT_EQ(::mkfifo(app.file("fifo.png").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ(::symlink(outside.getFullPathName().toRawUTF8(), app.file("out.png").getFullPathName().toRawUTF8()), 0);
    // A file beside the folder, reached with "..": named after the folder, so test runs side by
    // side never write or delete each other's file.
    const juce::String beside = app.get().getFileName() + "-beside";
    xwriteBytes(app.get().getParentDirectory().getChildFile(beside), 3);

    const juce::String notFound = "Image File Not Found:" + app.get().getFullPathName() + "/";
    struct Case { juce::String name; size_t size; juce::String error; };
    const Case cases[] = {
        { "full.png", XPanelPictureFile::C_maxPictureSize, {} },
        { "pics/small.png", 5, {} },
        { "over.png", 0, "Image File larger than 2M image size limit, size =2097153" },
        { "fifo.png", 0, notFound + "fifo.png" },
        { "out.png", 0, notFound + "out.png" },
        { "../" + beside, 0, notFound + "../" + beside },
        { outside.getFullPathName(), 0, notFound + outside.getFullPathName() },
        { "pics", 0, notFound + "pics" },
        { "missing.png", 0, notFound + "missing.png" },
        { "", 0, "No image name specified. Please retry." },
    };
    for (const Case& c : cases)
    {
        juce::MemoryBlock data("old", 3);
        juce::String error;
        const bool read = XPanelPictureFile::XreadPicture(app.get(), c.name, data, error);
        EXPECT_EQ(read, c.error.isEmpty()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(data.getSize(), read ? c.size : 3) << c.name;
    }
    app.get().getParentDirectory().getChildFile(beside).deleteFile();
}

TEST(PanelPictureFile, DecodesTheStoredFormOnlyWithASaneCount)
{
    const juce::MemoryBlock png("PNG", 3);
    EXPECT_EQ(png.toBase64Encoding(), "3.P4zQ");

    struct Case { const char* text; bool decoded; };
    const Case cases[] = {
        { "3.P4zQ", true },      { "P4zQ", false },          { "2097153.AAAA", false },
        { "99999999999.A", false }, { "-3.P4zQ", false },    { " 3.P4zQ", false },
        { ".P4zQ", false },      { "0.", true },             { "3.P4z", false },
        { "3.P4zQQ", false },    { "2097152.A", false },
    };
    for (const Case& c : cases)
    {
        juce::MemoryBlock data("old", 3);
        EXPECT_EQ(XPanelPictureFile::XdecodePictureText(c.text, data), c.decoded) << c.text;
        if (!c.decoded)
            EXPECT_EQ(data.toString(), "old") << c.text;
    }
    juce::MemoryBlock data;
    ASSERT_TRUE(XPanelPictureFile::XdecodePictureText("3.P4zQ", data));
    EXPECT_EQ(data.toString(), "PNG");
}
