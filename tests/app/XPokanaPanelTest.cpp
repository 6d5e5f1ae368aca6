// The panel file of the application folder turned into pages by the running main component: page
// order across a gap, LED pages, files that do not load, the first page shown, reloads.
#include "tests/app/XPokanaPanelTestSupport.h"

#include "app/PokanaPasswordDialog.h"
#include "core/XLiteral.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XGUIDrawingImageComponent.h"
#include "gui/view/XGUIPicture.h"
#include "tests/support/XTestPictures.h"

namespace pokana_test
{
namespace
{
/** The PNG with a text chunk of its own put before its end chunk: other bytes, the same pixels. */
juce::MemoryBlock xwithTextChunk(const juce::MemoryBlock& png, const juce::String& text)
{
    juce::MemoryBlock chunk;
    chunk.append("tEXt", 4);
    chunk.append("Comment", 8); // keyword and its zero
    chunk.append(text.toRawUTF8(), text.getNumBytesAsUTF8());
    juce::uint32 crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < chunk.getSize(); ++i)
    {
        crc ^= (juce::uint8) chunk[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    const auto bigEndian = [](juce::uint32 v) {
        const char bytes[4] = { (char) (v >> 24), (char) (v >> 16), (char) (v >> 8), (char) v };
        return juce::MemoryBlock(bytes, 4);
    };
    juce::MemoryBlock made(png.getData(), png.getSize() - 12);
    made.append(bigEndian((juce::uint32) chunk.getSize() - 4).getData(), 4);
    made.append(chunk.getData(), chunk.getSize());
    made.append(bigEndian(crc).getData(), 4);
    made.append(static_cast<const char*>(png.getData()) + png.getSize() - 12, 12);
    return made;
}

/** A page of count picture items, each naming a file of the folder ("<stem><index><extension>")
    that holds the bytes made for its index. */
XPageWanted xpageOfPictureFiles(const juce::String& pageName, const juce::File& folder, const juce::String& stem,
                                const juce::String& extension, int count,
                                const std::function<juce::MemoryBlock(int)>& bytesOf)
{
    XPageWanted page { 0, pageName };
    for (int i = 0; i < count; ++i)
    {
        const juce::String name = stem + juce::String(i) + extension;
        const juce::MemoryBlock bytes = bytesOf(i);
        EXPECT_TRUE(folder.getChildFile(name).replaceWithData(bytes.getData(), bytes.getSize()));
        page.pictures.push_back(name);
    }
    return page;
}
} // namespace

TEST_F(XPokanaPanelTest, PagesFollowTheirOrderAcrossAGapAndTheFirstOpenPageIsShown)
{
    struct Case
    {
        const char* what;
        std::vector<XPageWanted> design;
        const char* pages;
        const char* shown;
        int gapLines;
        int leds; // -1: the room-control model's own LED page stays (the design has none)
    };
    const Case cases[] = {
        { "gap at 2", { { 3, "D" }, { 0, "A" }, { 1, "B" } }, "A,B,D", "A", 1, -1 },
        { "LED page first", { { 0, "Leds", {}, true }, { 2, "C" }, { 1, "B" } }, "B,C", "B", 0, 1 },
        { "first page locked", { { 0, "A", "secret" }, { 1, "B" } }, "A,B", "B", 0, -1 },
        { "every page locked", { { 0, "A", "secret" } }, "A", "<none>", 0, -1 },
    };
    startPanel();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        writePanel(c.design);
        const int gapBefore = logCount("No page of display order");
        ASSERT_TRUE(panel->XloadControlPanelFromConfig());
        EXPECT_EQ(pageNames().joinIntoString(","), c.pages);
        EXPECT_EQ(shownPage(), c.shown);
        EXPECT_EQ(logCount("No page of display order") - gapBefore, c.gapLines);
        if (c.leds >= 0)
            EXPECT_EQ(panel->ledComponents.size(), c.leds);
        EXPECT_TRUE(panel->ledProxies.isEmpty()); // no LED is bound
        EXPECT_EQ(panel->pageLogins.size(), panel->pageDisplays.size());
        EXPECT_EQ(panel->pageVisited.size(), panel->pageDisplays.size());
        // Only the shown page is on the component.
        int onPanel = 0;
        for (auto* display : panel->pageDisplays)
            onPanel += display->getParentComponent() == panel.get() ? 1 : 0;
        EXPECT_EQ(onPanel, panel->currentPage >= 0 ? 1 : 0);
    }
}

TEST_F(XPokanaPanelTest, StartUpGivesTheViewsTheirSharedColoursBeforeAnyPageIsDrawn)
{
    // Before start-up every shared colour is transparent: an offline widget would not be washed.
    XGUIConstant::XreleaseConstant();
    XGUIConstant::C_controlOffLineColour = juce::Colour();
    startPanel();
    EXPECT_EQ(XGUIConstant::C_controlOffLineColour, juce::Colour(0xb2ffffffu));
}

TEST_F(XPokanaPanelTest, EveryPageIsScaledToThePanelKeepingItsProportions)
{
    XPageWanted sized { 0, "A" }, unsized { 1, "Z" };
    unsized.pageWidth = unsized.pageHeight = 0;
    startPanel();
    writePanel({ sized, unsized });
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    ASSERT_EQ(panel->pageDisplays.size(), 2);
    struct Case
    {
        int panelW, panelH, page;
        float scale;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        { 800, 480, 0, 1.0f, { 0, 0, 800, 480 } },
        { 1600, 600, 0, 1.25f, { 0, 0, 1280, 480 } }, // fills the height
        { 400, 480, 0, 0.5f, { 0, 0, 800, 960 } },    // fills the width
        { 1600, 600, 1, 1.0f, { 0, 0, 1600, 600 } },  // a page without a size is not scaled
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.panelW) + " x " + juce::String(c.panelH) + ", page " + juce::String(c.page));
        panel->setSize(c.panelW, c.panelH);
        auto* display = panel->pageDisplays[c.page];
        EXPECT_EQ(display->getTransform(), juce::AffineTransform::scale(c.scale));
        EXPECT_EQ(display->getBounds(), c.bounds);
    }
    // The shown page keeps its fit when it is shown again.
    panel->setSize(1600, 600);
    panel->xchangePage(1);
    panel->xchangePage(0);
    EXPECT_EQ(shownPage(), "A");
    EXPECT_EQ(panel->pageDisplays[0]->getBounds(), juce::Rectangle<int>(0, 0, 1280, 480));
}

TEST_F(XPokanaPanelTest, AFileThatDoesNotLoadLeavesNoPagesAndTellsWhy)
{
    startPanel();
    writePanel({ { 0, "A" } });
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    ASSERT_EQ(panel->pageDisplays.size(), 1);

    // Another header type: the invalid-project alert, then the load error.
    panel->shownWarnings.clear();
    writePanel({ { 0, "A" } }, DORMEK_XML_SCHEMATIC);
    EXPECT_FALSE(panel->XloadControlPanelFromConfig());
    EXPECT_EQ(panel->shownWarnings, juce::StringArray(XLiteral::XgetText(2), XLiteral::XgetText(19)));
    EXPECT_TRUE(panel->pageDisplays.isEmpty());
    EXPECT_EQ(panel->currentPage, -1);

    // No file: the old design is gone, nothing is said.
    writePanel({ { 0, "A" } });
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    panel->shownWarnings.clear();
    appFolder().getChildFile(XPokana::C_panelFileName).deleteFile();
    EXPECT_FALSE(panel->XloadControlPanelFromConfig());
    EXPECT_TRUE(panel->pageDisplays.isEmpty());
    EXPECT_EQ(panel->controlDevice, nullptr);
    EXPECT_TRUE(panel->shownWarnings.isEmpty());
}

TEST_F(XPokanaPanelTest, EachAddressOfTheGenericWidgetsIsRegisteredOnceByItsFirstWidget)
{
    // No protocol of these IDs is defined: each registration tried is one log line naming the ID.
    struct Case
    {
        const char* what;
        std::vector<XPageWanted> design;
        std::vector<unsigned int> triedProtocols;
    };
    const Case cases[] = {
        { "one address, two protocols on two pages",
          { { 0, "A", {}, false, { { "10.0.0.5", 4711 } } }, { 1, "B", {}, false, { { "10.0.0.5", 4712 } } } },
          { 4711 } },
        { "two addresses", { { 0, "A", {}, false, { { "10.0.0.5", 4711 }, { "10.0.0.6", 4712 } } } }, { 4711, 4712 } },
        { "unbound address and no protocol",
          { { 0, "A", {}, false, { { "0.0.0.0", 4711 }, { "10.0.0.7", XBaseObject::C_noObjectID } } } },
          {} },
    };
    startPanel();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        writePanel(c.design);
        const juce::String line = "Error Registering Generic Protocl ID :";
        const int logBefore = logLines().size();
        panel->shownWarnings.clear();
        ASSERT_TRUE(panel->XloadControlPanelFromConfig());
        juce::StringArray tried;
        const auto lines = logLines();
        for (int i = logBefore; i < lines.size(); ++i)
            if (lines[i].contains(line))
                tried.add(lines[i].fromFirstOccurrenceOf(line, false, false).trim());
        juce::StringArray expected;
        for (auto protocol : c.triedProtocols)
            expected.add(juce::String(protocol));
        EXPECT_EQ(tried, expected);
        if (c.triedProtocols.empty())
            EXPECT_TRUE(panel->shownWarnings.isEmpty());
        else
        {
            ASSERT_EQ(panel->shownWarnings.size(), 1);
            EXPECT_TRUE(panel->shownWarnings[0].startsWith(XLiteral::XgetText(232) + "\n\n"));
        }
    }
}

TEST_F(XPokanaPanelTest, TheAccessPasswordCoversThePanelUntilItIsGivenAndCancelLeavesItLocked)
{
    startPanel();
    writePanel({ { 0, "A" }, { 1, "B" } }, DORMEK_XML_CONTROL_DEVICE, "1234");
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    auto* dialog = PokanaPasswordDialog::XgetInstance();
    const auto pagesOnPanel = [this] {
        int n = 0;
        for (auto* display : panel->pageDisplays)
            n += display->getParentComponent() == panel.get() ? 1 : 0;
        return n;
    };
    ASSERT_EQ(dialog->getParentComponent(), panel.get());
    EXPECT_EQ(dialog->getBounds(), panel->getLocalBounds());
    EXPECT_EQ(dialog->dialogID, 8);
    EXPECT_EQ(pagesOnPanel(), 0);

    // Cancel: still locked, no page usable; a page request asks again.
    dialog->XdialogScreenActionHandler(XSCREEN_ACTION_CANCEL);
    EXPECT_EQ(dialog->getParentComponent(), nullptr);
    EXPECT_EQ(pagesOnPanel(), 0);
    EXPECT_FALSE(panel->panelAccessGranted);
    panel->XpageChangeRequestHandler("B");
    EXPECT_EQ(dialog->getParentComponent(), panel.get());
    EXPECT_EQ(pagesOnPanel(), 0);

    // A wrong text asks again with literal 488; the entry is emptied after each answer.
    PokanaPasswordDialog::C_passwordScreen->passwordEditor.setText("123");
    dialog->XdialogScreenActionHandler(XSCREEN_ACTION_CONFIRM);
    EXPECT_EQ(dialog->getParentComponent(), panel.get());
    EXPECT_EQ(pagesOnPanel(), 0);
    EXPECT_TRUE(PokanaPasswordDialog::C_passwordScreen->XgetEntry().isEmpty());
    EXPECT_EQ(PokanaPasswordDialog::C_passwordScreen->message.getText(), XLiteral::XgetText(488));

    // The right one shows the requested page.
    PokanaPasswordDialog::C_passwordScreen->passwordEditor.setText("1234");
    dialog->XdialogScreenActionHandler(XSCREEN_ACTION_CONFIRM);
    EXPECT_TRUE(panel->panelAccessGranted);
    EXPECT_EQ(dialog->getParentComponent(), nullptr);
    EXPECT_EQ(shownPage(), "B");
    EXPECT_EQ(logCount("1234"), 0);

    // A reload to a design without one takes a pending question away.
    writePanel({ { 0, "A" } }, DORMEK_XML_CONTROL_DEVICE, "1234");
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    ASSERT_EQ(dialog->getParentComponent(), panel.get());
    writePanel({ { 0, "A" } });
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    EXPECT_EQ(dialog->getParentComponent(), nullptr);
    EXPECT_EQ(shownPage(), "A");
}

TEST_F(XPokanaPanelTest, AnUploadedDesignIsShownByTheMainLoopAndAReloadReplacesIt)
{
    writePanel({ { 0, "Home" }, { 1, "Second" } });
    startPanel();
    EXPECT_EQ(shownPage(), "Home");
    EXPECT_TRUE(panel->pageDisplays[0]->XisSubscribed());
    EXPECT_FALSE(panel->pageDisplays[1]->XisSubscribed());

    writePanel({ { 0, "Other" } });
    panel->XstartMainLoop(XPokana::C_stateReload, 0);
    ASSERT_TRUE(pumpUntil([this] { return pageNames().joinIntoString(",") == "Other"; }));
    ASSERT_TRUE(pumpUntil([this] { return panel->XgetNextTimerState() == XPokana::C_statePeriodic; }));
    EXPECT_EQ(shownPage(), "Other");
}
} // namespace pokana_test

namespace pokana_test
{
TEST_F(XPokanaPanelTest, LargePicturesAreDecodedOffTheMessageThreadWithinTheDesignsBudgetAndThePageShows)
{
    // Six PNGs of 8192 x 4096 (one picture, each with a text of its own) on one page, shown at
    // 200 x 100: the design's budget decodes four.
    constexpr int C_width = 8192, C_height = 4096, C_pictures = 6;
    const int decodable = (int) (XGUIPicture::C_designDecodeBudget / ((juce::int64) C_width * C_height));
    ASSERT_LT(decodable, C_pictures);
    juce::MemoryBlock png;
    {
        juce::Image plain(juce::Image::RGB, C_width, C_height, false);
        plain.clear(plain.getBounds(), juce::Colour(0xFF2040C0));
        juce::MemoryOutputStream out;
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(plain, out));
        png = out.getMemoryBlock();
    }
    startPanel();
    writePanel({ xpageOfPictureFiles("Pictures", appFolder(), "large", ".png", C_pictures,
                                     [&](int i) { return xwithTextChunk(png, juce::String(i)); }) });

    // The load returns with the large pictures still being decoded, and a message posted then is
    // answered while they are.
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    EXPECT_EQ(XGUIPicture::XgetPendingDecodes(), decodable);
    int pendingWhenAnswered = -1;
    juce::MessageManager::callAsync([&] { pendingWhenAnswered = XGUIPicture::XgetPendingDecodes(); });
    ASSERT_TRUE(pumpUntil([&] { return pendingWhenAnswered >= 0; }));
    EXPECT_GT(pendingWhenAnswered, 0);
    ASSERT_TRUE(pumpUntil([] { return XGUIPicture::XgetPendingDecodes() == 0; }, 120000));

    // The page shows the pictures within the budget at the size shown, the rest as missing.
    ASSERT_EQ(shownPage(), "Pictures");
    const juce::Image blank = XGUIPicture::XdecodeResource(XGUIPicture::C_blankPicture);
    int shown = 0, missing = 0;
    for (auto* view : panel->pageDisplays[0]->XgetChildren())
        if (auto* picture = dynamic_cast<XGUIDrawingImageComponent*>(view))
        {
            if (picture->XgetPicture() == blank)
                ++missing;
            else if (picture->XgetPicture().getBounds() == juce::Rectangle<int>(200, 100))
            {
                ++shown;
                EXPECT_EQ(picture->XgetPicture().getPixelAt(100, 50).getARGB(), 0xFF2040C0u);
            }
        }
    EXPECT_EQ(shown, decodable);
    EXPECT_EQ(missing, C_pictures - decodable);
    EXPECT_EQ(XGUIPicture::XgetDesignDecodedPixels(), (juce::int64) decodable * C_width * C_height);
    EXPECT_EQ(logCount("XGUIPicture::XdecodeData: The design's pictures have decoded"), 1);
}

TEST_F(XPokanaPanelTest, AReplacedDesignsPicturesAreLeftUndecodedAndTheNextDesignsPictureIsDecoded)
{
    // 24 large progressive JPEGs (one picture, each with a comment of its own), all for the picture
    // worker, then a design of one picture of another colour.
    constexpr int C_pictures = 24;
    startPanel();
    const juce::MemoryBlock photo = XprogressiveJPEG(8192, 4096, juce::Colour(0xFF2040C0));
    writePanel({ xpageOfPictureFiles("Photos", appFolder(), "photo", ".jpg", C_pictures,
                                     [&](int i) { return XwithJPEGComment(photo, juce::String(i)); }) });
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    ASSERT_EQ(XGUIPicture::XgetPendingDecodes(), C_pictures);

    const juce::Colour next(0xFFE08020);
    writePanel({ xpageOfPictureFiles("Next", appFolder(), "next", ".jpg", 1,
                                     [&](int) { return XprogressiveJPEG(8192, 4096, next); }) });
    const int started = XGUIPicture::XgetWorkerDecodesStarted();
    ASSERT_TRUE(panel->XloadControlPanelFromConfig());
    ASSERT_TRUE(pumpUntil([] { return XGUIPicture::XgetPendingDecodes() == 0; }, 120000));
    // Beside the new picture, each of the worker's two threads may have begun two of the old
    // design's while the reload took the old pages down: the one under way and the next.
    EXPECT_LE(XGUIPicture::XgetWorkerDecodesStarted() - started, 1 + 4);
    ASSERT_EQ(shownPage(), "Next");
    int shown = 0;
    for (auto* view : panel->pageDisplays[0]->XgetChildren())
        if (auto* picture = dynamic_cast<XGUIDrawingImageComponent*>(view))
        {
            ASSERT_EQ(picture->XgetPicture().getBounds(), juce::Rectangle<int>(200, 100));
            const juce::Colour pixel = picture->XgetPicture().getPixelAt(100, 50);
            EXPECT_LE(std::abs(pixel.getRed() - next.getRed()) + std::abs(pixel.getGreen() - next.getGreen())
                          + std::abs(pixel.getBlue() - next.getBlue()), 12);
            ++shown;
        }
    EXPECT_EQ(shown, 1);
}
} // namespace pokana_test
