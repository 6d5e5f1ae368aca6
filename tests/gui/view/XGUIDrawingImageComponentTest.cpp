// The picture views: where a picture item's picture comes from (its file inside the application
// folder, an embedded resource by its converted name, the blank picture for names outside the
// folder and for pictures beyond the size limit), the size pictures are decoded at and the budget
// of decoded pixels they share, and page buttons pressed in a real window under
// the virtual display through xdotool.
#include <gtest/gtest.h>
#include "tests/gui/view/XGUIDrawingTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestPictures.h"
#include "tests/support/XTestWindow.h"
#include "gui/view/XGUIDrawingImageComponent.h"
#include "gui/view/XGUIPicture.h"
#include "gui/view/XGUIDrawingWebBrowserComponent.h"
#include "gui/view/XSelectableDisplay.h"
#include "model/container/XNamedContainer.h"
#include "model/component/XDrawingImageComponent.h"
#include "object/XObjectDefinitionLibrary.h"

#include <vector>

namespace
{
/** A w x h picture in the format, left half red and right half blue. */
juce::MemoryBlock xredBluePicture(juce::ImageFileFormat&& format, int w = 40, int h = 20)
{
    juce::Image picture(juce::Image::RGB, w, h, true);
    {
        juce::Graphics g(picture);
        g.fillAll(juce::Colours::red);
        g.setColour(juce::Colours::blue);
        g.fillRect(w / 2, 0, w - w / 2, h);
    }
    juce::MemoryOutputStream out;
    EXPECT_TRUE(format.writeImageToStream(picture, out));
    return out.getMemoryBlock();
}

/** The JPEG with its frame header claiming 8192 x 8192 pixels (64 Mi), cut after the scan header. */
juce::MemoryBlock xoversizedJPEG()
{
    juce::JPEGImageFormat jpeg;
    juce::MemoryBlock data = xredBluePicture(std::move(jpeg));
    for (size_t i = 2; i + 9 < data.getSize(); ++i)
        if ((juce::uint8) data[i] == 0xFF && (juce::uint8) data[i + 1] == 0xC0)
        {
            data[i + 5] = (char) 0x20, data[i + 6] = 0, data[i + 7] = (char) 0x20, data[i + 8] = 0;
            break;
        }
    for (size_t i = 2; i + 3 < data.getSize(); ++i)
        if ((juce::uint8) data[i] == 0xFF && (juce::uint8) data[i + 1] == 0xDA)
        {
            data.setSize(i + 2 + (((juce::uint8) data[i + 2] << 8) | (juce::uint8) data[i + 3]));
            break;
        }
    return data;
}

bool xnear(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen())
               + std::abs(a.getBlue() - b.getBlue()) < 40;
}

/** Serves the embedded resources, and one more picture as "my_logo_png"; records the names asked. */
juce::MemoryBlock C_logo;
juce::StringArray C_askedResources;
const char* xtestResources(const char* name, int& size)
{
    C_askedResources.add(name);
    if (juce::String(name) == "my_logo_png")
    {
        size = (int) C_logo.getSize();
        return static_cast<const char*>(C_logo.getData());
    }
    return XObjectDefinitionLibrary::XgetEmbeddedResource(name, size);
}

/** The picture views see the application folder as root/app/pictures, so that "../../x" and an
    absolute path name real pictures outside it. */
class XGUIDrawingImageComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log file stays in the capture's folder, which is the root.
        root = juce::File(XSystemSetting::C_Singleton.applicationFolder);
        XLogger::Xlog(XLOG_ERROR, "picture test starts");
        folder = root.getChildFile("app/pictures");
        ASSERT_TRUE(folder.createDirectory());
        XSystemSetting::C_Singleton.applicationFolder = folder.getFullPathName();
        juce::PNGImageFormat png;
        outside = xredBluePicture(std::move(png));
        ASSERT_TRUE(root.getChildFile("etc").createDirectory());
        ASSERT_TRUE(root.getChildFile("etc/hostname").replaceWithData(outside.getData(), outside.getSize()));
        C_logo = outside;
        C_askedResources.clear();
        XGUIPicture::C_resourceReader = xtestResources;
    }
    void TearDown() override { XGUIPicture::C_resourceReader = XObjectDefinitionLibrary::XgetEmbeddedResource; }

    XTestLogCapture log;
    juce::File root, folder;
    juce::MemoryBlock outside;
};
} // namespace

TEST_F(XGUIDrawingImageComponentTest, PictureComesFromTheFolderOrAResourceElseTheBlankPicture)
{
    juce::JPEGImageFormat jpeg;
    const juce::MemoryBlock photo = xredBluePicture(std::move(jpeg));
    ASSERT_TRUE(folder.getChildFile("photo.jpg").replaceWithData(photo.getData(), photo.getSize()));
    const juce::MemoryBlock huge = xoversizedJPEG();
    ASSERT_TRUE(folder.getChildFile("huge.jpg").replaceWithData(huge.getData(), huge.getSize()));
    const juce::Image blank = XGUIPicture::XdecodeResource("BlankImage_png");
    ASSERT_EQ(blank.getWidth(), 400);

    struct Case
    {
        const char* name;
        bool shown;                     // the red and blue picture, else the blank one
        const juce::MemoryBlock* bytes; // what the item keeps afterwards (null: nothing)
        bool changed;                   // the changed flag afterwards: set while nothing was found
    };
    const juce::String absolute = root.getChildFile("etc/hostname").getFullPathName();
    const Case cases[] = {
        { "photo.jpg", true, &photo, false },           // a JPEG file in the folder
        { "my-logo.png", true, &outside, false },       // no such file: the resource my_logo_png
        { "huge.jpg", false, &huge, false },            // header beyond 32 Mi pixels: refused undecoded
        { "../../etc/hostname", false, nullptr, true }, // a real picture outside the folder: not read
        { "/etc/hostname", false, nullptr, true },
        { "missing.png", false, nullptr, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto item = XmakeDrawingItem<XDrawingImageComponent>(0, 0, 40, 20);
        item->imageName = c.name;
        item->imageChanged = true;
        auto view = XmakeDrawingView<XGUIDrawingImageComponent>(item.get(), XGUI_CONTROL_MODE, false);
        if (c.shown)
        {
            EXPECT_TRUE(xnear(XpaintedPixel(*view, 5, 10), juce::Colours::red)) << XpaintedPixel(*view, 5, 10).toString();
            EXPECT_TRUE(xnear(XpaintedPixel(*view, 35, 10), juce::Colours::blue));
        }
        else
            EXPECT_EQ(view->XgetPicture(), blank);
        EXPECT_EQ(item->imageChanged, c.changed);
        if (c.bytes != nullptr)
            EXPECT_EQ(item->imageData, *c.bytes);
        else
            EXPECT_TRUE(item->imageData.isEmpty());
    }
    EXPECT_TRUE(C_askedResources.contains("my_logo_png"));
    EXPECT_GE(log.count("JPEG image of 8192 x 8192 pixels is larger than"), 1);
    EXPECT_EQ(log.count("Damaged JPEG"), 0);

    // The same name given as an absolute path to the same outside picture is refused as well.
    auto item = XmakeDrawingItem<XDrawingImageComponent>(0, 0, 40, 20);
    item->imageName = absolute;
    item->imageChanged = true;
    auto view = XmakeDrawingView<XGUIDrawingImageComponent>(item.get(), XGUI_CONTROL_MODE, false);
    EXPECT_EQ(view->XgetPicture(), blank);
    EXPECT_TRUE(item->imageData.isEmpty());
}

TEST_F(XGUIDrawingImageComponentTest, PictureButtonWithItsBytesNeverReadsTheFile)
{
    // The file says red and blue; the bytes the item carries are a 2 x 2 PNG. A clear changed flag
    // means the bytes are shown as they are.
    ASSERT_TRUE(folder.getChildFile("button.png").replaceWithData(outside.getData(), outside.getSize()));
    juce::PNGImageFormat png;
    const juce::MemoryBlock small = xredBluePicture(std::move(png), 2, 2);
    auto item = XmakeDrawingItem<XDrawingPageButtonComponent>(0, 0, 40, 20);
    item->buttonType = XDrawingPageButtonComponent::C_imageButton;
    item->imageName = "button.png";
    item->imageData = small;
    auto view = XmakeDrawingView<XGUIDrawingPageButtonComponent>(item.get(), XGUI_CONTROL_MODE, false);
    EXPECT_EQ(view->XgetPicture().getWidth(), 2);
    EXPECT_EQ(item->imageData, small);

    // A new name asks for the file again.
    item->imageChanged = true;
    view->XobtainDataFromModel();
    EXPECT_EQ(view->XgetPicture().getWidth(), 40);
    EXPECT_EQ(item->imageData, outside);
}

namespace
{
struct XPageRequests : XGUIDrawingPageButtonListener
{
    void XpageButtonPressedHandler(const juce::String& page) override { log.add("page " + page); }
    void XpageLogoutPressedHandler() override { log.add("page logout"); }
    void XpanelLogoutPressedHandler() override { log.add("panel logout"); }
    juce::StringArray log;
};
} // namespace

TEST(XGUIDrawingPageButtonWindowTest, ReleaseAnywhereAfterAPressAsksTheModelsOwnRequest)
{
    DZ_RUN_AS_WINDOW_TEST();
    XTestAppFolder app;
    XGUIConstant::XinitializeConstant();

    auto pageItem = XmakeDrawingItem<XDrawingPageButtonComponent>(10, 10, 80, 40);
    pageItem->pageName = "Second";
    auto panelItem = XmakeDrawingItem<XDrawingPanelLogoutButtonComponent>(110, 10, 80, 40);
    auto pageLogoutItem = XmakeDrawingItem<XDrawingPageLogoutButtonComponent>(210, 10, 80, 40);
    auto panelItem2 = XmakeDrawingItem<XDrawingPanelLogoutButtonComponent>(310, 10, 80, 40);
    // Page button; a page-logout view with a panel-logout model; the two logouts on their own models.
    auto page = XmakeDrawingView<XGUIDrawingPageButtonComponent>(pageItem.get(), XGUI_CONTROL_MODE, false);
    auto mismatched = XmakeDrawingView<XGUIDrawingPageLogoutButtonComponent>(panelItem.get(), XGUI_CONTROL_MODE, false);
    auto pageLogout = XmakeDrawingView<XGUIDrawingPageLogoutButtonComponent>(pageLogoutItem.get(), XGUI_CONTROL_MODE, false);
    auto panelLogout = XmakeDrawingView<XGUIDrawingPanelLogoutButtonComponent>(panelItem2.get(), XGUI_CONTROL_MODE, false);

    XPageRequests requests;
    juce::Component window;
    window.setSize(400, 120);
    for (XGUIDrawingPageButtonComponent* view :
         { page.get(), (XGUIDrawingPageButtonComponent*) mismatched.get(), (XGUIDrawingPageButtonComponent*) pageLogout.get(),
           (XGUIDrawingPageButtonComponent*) panelLogout.get() })
    {
        window.addAndMakeVisible(view);
        view->XaddPageButtonListener(&requests);
        view->XaddPageButtonListener(&requests); // once only
    }
    const juce::Point<int> origin(870, 760);
    ASSERT_TRUE(XshowTestWindow(window, origin.x, origin.y));

    // Press on the page button, drag off it, release over empty window space.
    const auto at = [&](int x, int y) { return juce::StringArray { juce::String(origin.x + x), juce::String(origin.y + y) }; };
    juce::StringArray words { "mousemove" };
    words.addArray(at(50, 30));
    words.addArray({ "mousedown", "1", "mousemove" });
    words.addArray(at(70, 60));
    words.add("mousemove");
    words.addArray(at(60, 100));
    ASSERT_TRUE(Xxdotool(words));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return page->XisPressed(); }, 10000));
    EXPECT_TRUE(requests.log.isEmpty());
    // The pink cover over the black text button while pressed, gone after the release.
    const auto edge = [&] { return page->createComponentSnapshot(page->getLocalBounds()).getPixelAt(6, 20); };
    EXPECT_GT(edge().getRed(), edge().getGreen() + 15) << edge().toString();
    ASSERT_TRUE(Xxdotool({ "mouseup", "1" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !requests.log.isEmpty(); }, 10000));
    EXPECT_FALSE(page->XisPressed());
    EXPECT_LT(edge().getRed(), 20) << edge().toString();

    for (int x : { 150, 250, 350 })
    {
        juce::StringArray click { "mousemove" };
        click.addArray(at(x, 30));
        click.addArray({ "click", "1" });
        ASSERT_TRUE(Xxdotool(click));
    }
    ASSERT_TRUE(XwaitForWindowMessages([&] { return requests.log.size() >= 3; }, 10000));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_EQ(requests.log, juce::StringArray({ "page Second", "page logout", "panel logout" }));
    EXPECT_FALSE(mismatched->XisPressed());
    window.removeFromDesktop();
}

TEST(XGUIDrawingPictureViewsTest, DisplayMakesThePictureButtonAndBrowserViewsOfItsItems)
{
    XTestAppFolder app;
    XUndoableContainer page;
    int order = 0;
    for (DormekObjectID id : { 112101, 112016, 112022, 112023, 112105 })
    {
        auto* item = dynamic_cast<XDrawingComponent*>(XBaseObject::XcreateObject(id, nullptr, nullptr));
        ASSERT_NE(item, nullptr) << id;
        item->componentID = (unsigned short) (20 + order);
        item->displayOrder = order++;
        page.XaddChild(item);
    }
    XSelectableDisplay display(&page);
    display.XinstantiateContainerGUIComponent();

    const auto& views = display.XgetChildren();
    ASSERT_EQ(views.size(), 5);
    EXPECT_NE(dynamic_cast<XGUIDrawingImageComponent*>(views[0]), nullptr);
    EXPECT_EQ(typeid(*views[1]), typeid(XGUIDrawingPageButtonComponent));
    EXPECT_NE(dynamic_cast<XGUIDrawingPageLogoutButtonComponent*>(views[2]), nullptr);
    EXPECT_NE(dynamic_cast<XGUIDrawingPanelLogoutButtonComponent*>(views[3]), nullptr);
    EXPECT_NE(dynamic_cast<XGUIDrawingWebBrowserComponent*>(views[4]), nullptr);

    // In control mode the picture takes the pointer, except on a display in touch mode, where
    // touches go through it to what lies under it; the page button takes them there too.
    display.XsetGUIContainerMode(XGUI_CONTROL_MODE);
    auto* picture = dynamic_cast<juce::Component*>(views[0]);
    auto* button = dynamic_cast<juce::Component*>(views[1]);
    for (bool touch : { false, true })
    {
        display.swipeMode = touch;
        EXPECT_EQ(picture->hitTest(5, 5), !touch) << touch;
        EXPECT_TRUE(button->hitTest(5, 5)) << touch;
    }
}

TEST(XGUIDrawingPictureViewsTest, TextButtonShowsItsTextElseItsPageName)
{
    XTestAppFolder app;
    // Pixels in the text colour (red on a black button) tell whether a text is drawn.
    const auto redPixels = [](const juce::String& text, const juce::String& page, int type) {
        auto item = XmakeDrawingItem<XDrawingPageButtonComponent>(0, 0, 80, 40);
        item->componentColour = "black";
        item->textColour = "red";
        item->buttonText = text;
        item->pageName = page;
        item->buttonType = type;
        auto view = XmakeDrawingView<XGUIDrawingPageButtonComponent>(item.get(), XGUI_CONTROL_MODE, false);
        juce::Image picture(juce::Image::ARGB, 80, 40, true);
        {
            juce::Graphics g(picture);
            view->paintEntireComponent(g, true);
        }
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x)
                n += picture.getPixelAt(x, y).getRed() > 128 && picture.getPixelAt(x, y).getGreen() < 64 ? 1 : 0;
        return n;
    };
    const int named = redPixels("Go", "", XDrawingPageButtonComponent::C_textButton);
    EXPECT_GT(named, 0);
    EXPECT_EQ(redPixels("", "Go", XDrawingPageButtonComponent::C_textButton), named);
    EXPECT_EQ(redPixels("", "", XDrawingPageButtonComponent::C_textButton), 0);
    EXPECT_EQ(redPixels("Go", "", XDrawingPageButtonComponent::C_imageButton), 0);
}

namespace
{
/** A w x h picture in the format, all of one colour. */
juce::MemoryBlock xplainPicture(juce::ImageFileFormat&& format, int w, int h, juce::Colour colour)
{
    juce::Image picture(juce::Image::RGB, w, h, false);
    picture.clear(picture.getBounds(), colour);
    juce::MemoryOutputStream out;
    EXPECT_TRUE(format.writeImageToStream(picture, out));
    return out.getMemoryBlock();
}
} // namespace

TEST(XGUIDrawingPictureViewsTest, ALargeJPEGIsChargedFromItsHeaderAndDecodedByTheWorker)
{
    XTestAppFolder app;
    XTestLogCapture log;
    // 8192 x 4096 pixels in far fewer bytes than the inline bound of JPEG bytes.
    const juce::MemoryBlock photo = XprogressiveJPEG(8192, 4096, juce::Colours::orange);
    ASSERT_LT(photo.getSize(), XGUIPicture::C_inlineJPEGBytes);
    XGUIPicture::XstartDesign();
    juce::Component requester;
    juce::Image now, delivered;
    const auto deliver = [&](const juce::Image& made) { delivered = made; };

    // Shown at 1000 x 500, the decoder's 1/8 scale makes 1024 x 512 of it: that is charged as the
    // request is made, and the worker decodes it.
    EXPECT_EQ(XGUIPicture::XrequestData(photo, 1000, 500, requester, 0, deliver, now), XGUIPicture::XRequest::pending);
    EXPECT_FALSE(now.isValid());
    EXPECT_EQ(XGUIPicture::XgetDesignDecodedPixels(), 1024 * 512);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return delivered.isValid(); }, 120000));
    EXPECT_EQ(delivered.getBounds(), juce::Rectangle<int>(1000, 500));
    EXPECT_TRUE(xnear(delivered.getPixelAt(500, 250), juce::Colours::orange));
    EXPECT_EQ(XGUIPicture::XgetDesignDecodedPixels(), 1024 * 512); // charged once

    // With the budget spent by pictures charged from their PNG headers (which do not decode), the
    // photo shown larger is refused by its header: at once, and nothing goes to the worker.
    const juce::int64 rest = XGUIPicture::C_designDecodeBudget - XGUIPicture::XgetDesignDecodedPixels();
    juce::MemoryBlock header = xplainPicture(juce::PNGImageFormat(), 1, 1, juce::Colours::black);
    header.setSize(33);
    const juce::uint32 height = (juce::uint32) (rest / 4 / 8192); // within the decoders' pixel limit
    ASSERT_EQ(rest, 4 * 8192 * (juce::int64) height);
    const juce::uint8 size[8] = { 0, 0, 0x20, 0, (juce::uint8) (height >> 24), (juce::uint8) (height >> 16),
                                  (juce::uint8) (height >> 8), (juce::uint8) height };
    header.copyFrom(size, 16, 8);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(XGUIPicture::XdecodeData(header.getData(), header.getSize(), 0, 0).isValid());
    ASSERT_EQ(XGUIPicture::XgetDesignDecodedPixels(), XGUIPicture::C_designDecodeBudget);
    delivered = {};
    EXPECT_EQ(XGUIPicture::XrequestData(photo, 2000, 1000, requester, 0, deliver, now), XGUIPicture::XRequest::ready);
    EXPECT_FALSE(now.isValid());
    EXPECT_EQ(XGUIPicture::XgetPendingDecodes(), 0);
    EXPECT_EQ(log.count("a picture of 2097152 pixels is refused"), 1); // 2048 x 1024, the 2/8 scale
    XGUIPicture::XforgetRequest(requester, 0);
    XGUIPicture::XstartDesign(); // the budget whole again for the tests after this one
}

TEST(XGUIDrawingPictureViewsTest, ThePictureWorkersThreadsShowInTheSystemUnderTheirOwnName)
{
    XTestAppFolder app;
    XGUIPicture::XstopWorker(); // its threads start with the next decode
    XGUIPicture::XstartDesign();
    juce::Component requester;
    juce::Image now, delivered;
    ASSERT_EQ(XGUIPicture::XrequestData(XprogressiveJPEG(8192, 4096, juce::Colours::orange), 1000, 500, requester, 0,
                                        [&](const juce::Image& made) { delivered = made; }, now),
              XGUIPicture::XRequest::pending);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return delivered.isValid(); }, 120000));

    // Both threads, the one that decoded and the one that did not, as ps and gdb show them.
    const auto named = [](const juce::String& name) {
        int count = 0;
        for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
            count += task.getChildFile("comm").loadFileAsString().trimEnd() == name ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(XwaitForWindowMessages([&] { return named("Picture decode") == 2; }, 20000))
        << named("Picture decode") << " threads named so";
    EXPECT_EQ(named("Pool"), 0);
    XGUIPicture::XforgetRequest(requester, 0);
    XGUIPicture::XstopWorker();
}

TEST(XGUIDrawingPictureViewsTest, PicturesAreDecodedNoLargerThanTheirLargestItemShowsThem)
{
    XTestAppFolder app;
    juce::JPEGImageFormat jpeg;
    juce::PNGImageFormat png;
    const juce::MemoryBlock pictures[] = { xplainPicture(std::move(jpeg), 1600, 800, juce::Colours::red),
                                           xplainPicture(std::move(png), 1600, 800, juce::Colours::blue) };
    for (const auto& bytes : pictures)
    {
        auto small = XmakeDrawingItem<XDrawingImageComponent>(0, 0, 100, 50);
        auto large = XmakeDrawingItem<XDrawingImageComponent>(0, 0, 300, 120);
        small->imageData = bytes;
        large->imageData = bytes;
        auto smallView = XmakeDrawingView<XGUIDrawingImageComponent>(small.get(), XGUI_CONTROL_MODE, false);
        EXPECT_EQ(smallView->XgetPicture().getBounds(), juce::Rectangle<int>(100, 50));
        EXPECT_EQ(XGUIPicture::XgetHeldPixels(), 100 * 50);
        // A second item showing the same picture larger has it made again for its size, which the
        // smaller item then shares.
        auto largeView = XmakeDrawingView<XGUIDrawingImageComponent>(large.get(), XGUI_CONTROL_MODE, false);
        EXPECT_EQ(largeView->XgetPicture().getBounds(), juce::Rectangle<int>(300, 120));
        smallView->XobtainDataFromModel();
        EXPECT_EQ(smallView->XgetPicture(), largeView->XgetPicture());
        EXPECT_EQ(XGUIPicture::XgetHeldPixels(), 300 * 120);
    }
    // A PNG far larger than any screen is refused before it is decoded.
    const juce::MemoryBlock wide = xplainPicture(juce::PNGImageFormat(), XGUIPicture::C_maxPNGSide + 1, 2,
                                                 juce::Colours::green);
    EXPECT_FALSE(XGUIPicture::XdecodeData(wide.getData(), wide.getSize(), 100, 2).isValid());
}

TEST(XGUIDrawingPictureViewsTest, ADesignsPicturesPastThePixelBudgetAreShownAsMissingWithOneLogLine)
{
    XTestAppFolder app;
    XTestLogCapture log;
    const juce::Image blank = XGUIPicture::XdecodeResource(XGUIPicture::C_blankPicture);
    XUndoableContainer page;
    constexpr int C_pictures = 6, C_width = 8192, C_height = 4096;
    for (int i = 0; i < C_pictures; ++i)
    {
        auto* item = dynamic_cast<XDrawingImageComponent*>(XBaseObject::XcreateObject(112101, nullptr, nullptr));
        ASSERT_NE(item, nullptr);
        item->componentID = (unsigned short) (20 + i);
        item->displayOrder = i;
        item->width = C_width;
        item->height = C_height;
        item->imageData =
            xplainPicture(juce::PNGImageFormat(), C_width, C_height, juce::Colour((juce::uint32) (0xFF102030 + i)));
        page.XaddChild(item);
    }
    XSelectableDisplay display(&page);
    display.XinstantiateContainerGUIComponent();
    ASSERT_EQ(display.XgetChildren().size(), C_pictures);
    // Pictures this large come from the picture worker.
    const auto deadline = juce::Time::getMillisecondCounter() + 120000;
    while (XGUIPicture::XgetPendingDecodes() > 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    ASSERT_EQ(XGUIPicture::XgetPendingDecodes(), 0);

    // What the store holds stays within the budget, and every picture past it is the blank one.
    EXPECT_LE(XGUIPicture::XgetHeldPixels(), XGUIPicture::C_pixelBudget);
    const int fitting = (int) (XGUIPicture::C_pixelBudget / ((juce::int64) C_width * C_height));
    int missing = 0;
    for (auto* view : display.XgetChildren())
    {
        auto* picture = dynamic_cast<XGUIDrawingImageComponent*>(view);
        ASSERT_NE(picture, nullptr);
        if (picture->XgetPicture() == blank)
            ++missing;
        else
            EXPECT_EQ(picture->XgetPicture().getBounds(), juce::Rectangle<int>(C_width, C_height));
    }
    EXPECT_EQ(missing, C_pictures - fitting);
    // Reading the model again neither decodes nor logs a refused picture again.
    for (auto* view : display.XgetChildren())
        dynamic_cast<XGUIDrawingImageComponent*>(view)->XobtainDataFromModel();
    EXPECT_EQ(log.count("XGUIPicture::XdecodeData: Picture of 8192 x 4096 pixels refused"), C_pictures - fitting);
}

TEST(XGUIDrawingPictureViewsTest, APictureRequestedAfterTheWorkerStoppedIsDecodedByANewWorker)
{
    juce::Component requester;
    // Large enough for the worker; a picture of another colour each time, so the store serves none.
    const auto decodeOnWorker = [&](juce::Colour colour) {
        const juce::MemoryBlock bytes = xplainPicture(juce::PNGImageFormat(), 2048, 2048, colour);
        juce::Image now, delivered;
        const auto request = XGUIPicture::XrequestData(bytes, 2048, 2048, requester, 0,
                                                       [&](const juce::Image& made) { delivered = made; }, now);
        EXPECT_EQ(request, XGUIPicture::XRequest::pending);
        return XwaitForWindowMessages([&] { return delivered.isValid(); }, 120000)
               && delivered.getPixelAt(10, 10) == colour;
    };
    EXPECT_TRUE(decodeOnWorker(juce::Colours::red));
    // As the application ends: the worker and its threads go.
    XGUIPicture::XstopWorker();
    EXPECT_TRUE(decodeOnWorker(juce::Colours::blue));
    XGUIPicture::XforgetRequest(requester, 0);
}

TEST(XGUIDrawingPictureViewsTest, TheWorkerLeavesThePicturesOfViewsThatAreGoneUndecoded)
{
    XTestAppFolder app;
    XGUIPicture::XstartDesign();
    // Large progressive JPEGs for the worker, each with a comment of its own (the store serves none
    // for another); the views that asked for them go before the worker is through them.
    constexpr int C_pictures = 16;
    const juce::MemoryBlock photo = XprogressiveJPEG(8192, 4096, juce::Colours::teal);
    int made = 0;
    const auto askAndGo = [&] {
        std::vector<std::unique_ptr<juce::Component>> views;
        for (int i = 0; i < C_pictures; ++i)
        {
            views.push_back(std::make_unique<juce::Component>());
            juce::Image now;
            ASSERT_EQ(XGUIPicture::XrequestData(XwithJPEGComment(photo, juce::String(++made)), 1000, 500, *views.back(), 0,
                                                [](const juce::Image&) { ADD_FAILURE() << "a view that is gone"; }, now),
                      XGUIPicture::XRequest::pending);
        }
        EXPECT_EQ(XGUIPicture::XgetPendingDecodes(), C_pictures);
    };
    // Each of the worker's two threads may begin two more decodes before it learns of the views
    // gone: the one it is taking up, and the next once that one ends.
    constexpr int C_begunMeanwhile = 4;

    // Gone with nothing after them: once the worker hands back its next picture, the rest are
    // dropped.
    askAndGo();
    int started = XGUIPicture::XgetWorkerDecodesStarted();
    ASSERT_TRUE(XwaitForWindowMessages([] { return XGUIPicture::XgetPendingDecodes() == 0; }, 120000));
    EXPECT_LE(XGUIPicture::XgetWorkerDecodesStarted() - started, C_begunMeanwhile);

    // Replaced by a new design: the worker goes on to the new design's picture.
    askAndGo();
    started = XGUIPicture::XgetWorkerDecodesStarted();
    XGUIPicture::XstartDesign();
    juce::Component view;
    juce::Image now, delivered;
    ASSERT_EQ(XGUIPicture::XrequestData(XprogressiveJPEG(8192, 4096, juce::Colours::orange), 1000, 500, view, 0,
                                        [&](const juce::Image& picture) { delivered = picture; }, now),
              XGUIPicture::XRequest::pending);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return delivered.isValid(); }, 120000));
    EXPECT_TRUE(xnear(delivered.getPixelAt(500, 250), juce::Colours::orange));
    EXPECT_LE(XGUIPicture::XgetWorkerDecodesStarted() - started, C_begunMeanwhile + 1);
    EXPECT_EQ(XGUIPicture::XgetPendingDecodes(), 0);
    XGUIPicture::XforgetRequest(view, 0);
    XGUIPicture::XstartDesign();
}
