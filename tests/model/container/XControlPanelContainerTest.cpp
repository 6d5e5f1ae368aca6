// Control-panel pages written to real files and read back through the system's XML reader: the page
// attributes with their order and write conditions, the pictures (stored, loaded by name inside the
// application folder, entered into an image list with the pictures of items and buttons), the
// property rows, the owners that allow Kaltor controls, the copy and the re-targeting of the
// widgets' parameters.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/XUtility.h"
#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/component/XComponentObjectCreators.h"
#include "model/component/XDrawingImageComponent.h"
#include "model/container/XContainerObjectCreators.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/control/XControlButtonComponent.h"
#include "core/XPanelPictureFile.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** A real 3 x 2 PNG picture. */
juce::MemoryBlock xpngPicture()
{
    // The image starts out cleared and gets one red pixel, so a test can decode the bytes later
    // and tell from that pixel that the picture itself survived, not just its size.
    juce::Image image(juce::Image::RGB, 3, 2, true);
    image.setPixelAt(1, 1, juce::Colours::red);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

// gtest builds a new fixture object for each test, so the folder member is made anew each time.
// Registration runs in SetUp because makePage relies on the factory knowing the page's object ID.
class ControlPanelPage : public ::testing::Test
{
protected:
    void SetUp() override { XContainerObjectCreators::Xregister(); }

    static std::unique_ptr<XKaltorControlPanelContainer> makePage()
    {
        return std::unique_ptr<XKaltorControlPanelContainer>(dynamic_cast<XKaltorControlPanelContainer*>(
            XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, nullptr, nullptr)));
    }

    /** The page element as written to a real file. */
    juce::String written(XBaseObject& page) { return XwriteToFile(page, folder.file("page.xml")); }

    /** A new page read from text through the system's reader. */
    std::unique_ptr<XKaltorControlPanelContainer> read(const juce::String& text)
    {
        auto element = XparseForTest(text);
        auto page = makePage();
        // A gtest ASSERT cannot be used in a function that returns a value, so a failed read is
        // recorded here and the page is returned all the same. The && keeps a null element from
        // being dereferenced.
        EXPECT_TRUE(element != nullptr && page->XloadXML(element.get())) << text;
        return page;
    }

    /** The attributes after NAME, up to the end of the start tag. */
    static juce::String pageAttributes(const juce::String& text)
    {
        // The page must be named "Page", otherwise the search finds nothing and the result is
        // empty. The cut is at the first ">", so an expected attribute value must not hold a raw
        // one.
        return text.fromFirstOccurrenceOf("NAME=\"Page\"", false, false).upToFirstOccurrenceOf(">", false, false);
    }

    XTestAppFolder folder;
};
} // namespace

// Two pages are written and joined into one document, which is parsed, loaded into new pages and
// written again. The second text must equal the first in full, so a change in attribute order,
// escaping, picture data or the child widget shows up.
TEST_F(ControlPanelPage, TwoLockedPagesWithAPictureComeBackByteForByte)
{
    // The capture starts before a password is set, so the last check of the test covers both the
    // writing and the reading.
    XTestLogCapture log;
    XControlObjectCreators::Xregister();
    const juce::MemoryBlock png = xpngPicture();
    juce::String document = "<PAGES>";
    for (int i = 0; i < 2; ++i)
    {
        auto page = makePage();
        page->XsetName("Page");
        // The & and < force escaping in the attribute, and the index at the end makes the two
        // passwords differ, so pages that were swapped or shared state would be noticed.
        page->password = "s3cr&t<" + juce::String(i);
        page->autoLogout = true;
        page->timeoutHome = true;
        page->timeoutTime = 30;
        page->backgroundImageName = "back.png";
        page->backgroundImageData = png;
        auto widget = control_test::makeWidget();
        page->XaddChild(widget.release());
        const juce::String text = written(*page);
        // The expected text holds the password of page 0, so just that page is compared here.
        // TIMEOUT_LOGOUT is missing from it because the flag was left false; the second page is
        // covered by the comparison of the whole document.
        if (i == 0)
            EXPECT_EQ(pageAttributes(text),
                      " PASSWORD=\"s3cr&amp;t&lt;0\" AUTO_LOGOUT=\"TRUE\" TIMEOUT_HOME=\"TRUE\" TIMEOUT_TIME=\"30\""
                      " BG_COLOR=\"transparentBlack\" BG_IMAGE=\"back.png\" BG_IMAGE_DATA=\""
                          + png.toBase64Encoding() + "\" SYS=\"TRUE\"");
        document += text;
    }
    document += "\n</PAGES>";

    auto root = XparseForTest(document);
    ASSERT_NE(root, nullptr);
    juce::String again = "<PAGES>";
    int pages = 0;
    for (auto* element : root->getChildWithTagNameIterator("KALTOR_PANEL"))
    {
        auto page = makePage();
        ASSERT_TRUE(page->XloadXML(element));
        // The running count doubles as the index that was put into the password, which ties each
        // element to the page it was written from.
        EXPECT_EQ(page->password, "s3cr&t<" + juce::String(pages));
        EXPECT_TRUE(page->autoLogout && page->timeoutHome && !page->timeoutLogout);
        EXPECT_EQ(page->timeoutTime, 30);
        EXPECT_EQ(page->backgroundImageData, png);
        EXPECT_EQ(page->XgetChildren().size(), 1);
        // Loading brings in a child widget, yet it must not leave a step the user could undo.
        EXPECT_TRUE(page->XgetUndoStack().empty());
        juce::Image picture;
        EXPECT_EQ(XUtility::XdecodePNGImage(page->backgroundImageData.getData(), page->backgroundImageData.getSize(),
                                            100, 100, picture),
                  DORMEK_IMAGE_DECODED);
        // This is the red pixel set by xpngPicture, so the stored bytes still decode to the same
        // picture after Base64 and XML.
        EXPECT_EQ(picture.getPixelAt(1, 1).getRed(), 255);
        again += written(*page);
        ++pages;
    }
    EXPECT_EQ(pages, 2);
    // The closing tag is added in the same form as above, newline included, since the comparison
    // is byte for byte.
    EXPECT_EQ(again + "\n</PAGES>", document);
    EXPECT_EQ(log.count("s3cr"), 0);
}

TEST_F(ControlPanelPage, AttributesReadAsWrittenAndMissingOnesAsANewPage)
{
    struct Case
    {
        const char* attributes;
        const char* writtenBack; // the page attributes as written again
        bool autoLogout, timeoutLogout, timeoutHome;
        int timeoutTime;
        const char* colour;
    };
    // Each row is read into a page, compared field by field and then written again. In the third
    // row "-7s" reads as -7, so the sign counts and the trailing letter is dropped, and the quote
    // and < in the colour are escaped again. An empty colour is kept as empty and its attribute is
    // left out.
    const Case cases[] = {
        // flags without a password are dropped; a missing time-out reads as 120
        { " AUTO_LOGOUT=\"TRUE\" TIMEOUT_LOGOUT=\"TRUE\"", " BG_COLOR=\"transparentBlack\"", false, false, false, 120,
          "transparentBlack" },
        // only "TRUE" is true; a time-out without digits reads as 0 and is written as 0
        { " PASSWORD=\"p\" AUTO_LOGOUT=\"true\" TIMEOUT_HOME=\"True\" TIMEOUT_TIME=\"x5\" BG_COLOR=\"\"",
          " PASSWORD=\"p\" TIMEOUT_TIME=\"0\"", false, false, false, 0, "" },
        { " PASSWORD=\"p\" TIMEOUT_LOGOUT=\"TRUE\" TIMEOUT_TIME=\"-7s\" BG_COLOR=\"a&quot;&lt;b\"",
          " PASSWORD=\"p\" TIMEOUT_LOGOUT=\"TRUE\" TIMEOUT_TIME=\"-7\" BG_COLOR=\"a&quot;&lt;b\"", false, true, false,
          -7, "a\"<b" },
        // a name of a built-in picture keeps no data; the same picture as a file name does
        { " BG_IMAGE=\"BlankImage_png\" BG_IMAGE_DATA=\"3.P4zQ\" SYS=\"TRUE\"",
          " BG_COLOR=\"transparentBlack\" BG_IMAGE=\"BlankImage_png\" SYS=\"TRUE\"", false, false, false, 120,
          "transparentBlack" },
        { " BG_IMAGE=\"BlankImage.png\" BG_IMAGE_DATA=\"3.P4zQ\"",
          " BG_COLOR=\"transparentBlack\" BG_IMAGE=\"BlankImage.png\" BG_IMAGE_DATA=\"3.P4zQ\"", false, false, false,
          120, "transparentBlack" },
        // data without a name; a broken count leaves no data
        { " BG_IMAGE_DATA=\"3.P4zQ\"", " BG_COLOR=\"transparentBlack\" BG_IMAGE_DATA=\"3.P4zQ\"", false, false,
          false, 120, "transparentBlack" },
        { " BG_IMAGE_DATA=\"9999999.P4zQ\"", " BG_COLOR=\"transparentBlack\"", false, false, false, 120,
          "transparentBlack" },
    };
    for (const Case& c : cases)
    {
        auto page = read(juce::String("<KALTOR_PANEL DEF_ID=\"130020\" NAME=\"Page\"") + c.attributes + "/>");
        EXPECT_EQ(page->autoLogout, c.autoLogout) << c.attributes;
        EXPECT_EQ(page->timeoutLogout, c.timeoutLogout) << c.attributes;
        EXPECT_EQ(page->timeoutHome, c.timeoutHome) << c.attributes;
        EXPECT_EQ(page->timeoutTime, c.timeoutTime) << c.attributes;
        EXPECT_EQ(page->backgroundColour, juce::String(c.colour)) << c.attributes;
        EXPECT_EQ(pageAttributes(written(*page)), juce::String(c.writtenBack)) << c.attributes;
    }
}

TEST_F(ControlPanelPage, PicturesLoadByNameOnlyFromTheApplicationFolder)
{
    const juce::MemoryBlock png = xpngPicture();
    ASSERT_TRUE(folder.file("back.png").replaceWithData(png.getData(), png.getSize()));
    // The block is exactly at the limit and is written before one more byte is appended, so
    // full.png and over.png differ by a single byte on either side of the boundary. Both hold
    // zeros and no PNG, and full.png still has to load: loading by name does not depend on the
    // content being a picture.
    juce::MemoryBlock full(XPanelPictureFile::C_maxPictureSize, true);
    ASSERT_TRUE(folder.file("full.png").replaceWithData(full.getData(), full.getSize()));
    full.append("x", 1);
    ASSERT_TRUE(folder.file("over.png").replaceWithData(full.getData(), full.getSize()));
    // Opening a FIFO for reading blocks while nobody writes to it, so a loader that simply opened
    // this name would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(folder.file("fifo.png").getFullPathName().toRawUTF8(), 0600), 0);
    juce::TemporaryFile outside;
    ASSERT_TRUE(outside.getFile().replaceWithData(png.getData(), png.getSize()));
    // The link lies inside the application folder but its target does not, so a check of the name
    // alone would let it through.
    ASSERT_EQ(::symlink(outside.getFile().getFullPathName().toRawUTF8(),
                        folder.file("out.png").getFullPathName().toRawUTF8()),
              0);
    // The working directory is no place a name is looked up in.
    const juce::File workingDirectory = juce::File::getCurrentWorkingDirectory();
    // here.png is put into the working directory, a subfolder of the application folder. The plain
    // name "here.png" could therefore be found just by a lookup relative to the working directory,
    // which must not happen.
    ASSERT_TRUE(folder.file("cwd").createDirectory());
    ASSERT_TRUE(folder.file("cwd").setAsCurrentWorkingDirectory());
    ASSERT_TRUE(folder.file("cwd/here.png").replaceWithData(png.getData(), png.getSize()));

    // The message joins the folder, a slash and the name as it was given, even when that name is
    // itself an absolute path.
    const juce::String notFound = "Image File Not Found:" + folder.get().getFullPathName() + "/";
    struct Case { juce::String name; size_t size; juce::String error; };
    // An empty error means the load must succeed. A size of 3 in the failing rows is the length of
    // "old", the data that has to stay in place. A size of 0 marks the built-in picture, whose
    // length is not fixed here and is checked just to be more than 3.
    const Case cases[] = {
        { "back.png", png.getSize(), {} },
        { "full.png", XPanelPictureFile::C_maxPictureSize, {} },
        { "BlankImage.png", 0, {} }, // a built-in picture
        { "over.png", 3, notFound + "over.png" },
        { "fifo.png", 3, notFound + "fifo.png" },
        { "out.png", 3, notFound + "out.png" },
        { "../x", 3, notFound + "../x" },
        { outside.getFile().getFullPathName(), 3, notFound + outside.getFile().getFullPathName() },
        { "here.png", 3, notFound + "here.png" },
        { "", 3, "No image name specified. Please retry." },
    };
    for (const Case& c : cases)
    {
        auto page = makePage();
        page->backgroundImageName = c.name;
        page->backgroundImageData = juce::MemoryBlock("old", 3);
        // The flag starts as true so that both outcomes can be seen: a successful load clears it,
        // a failed one leaves it set.
        page->imageReload = true;
        juce::String error;
        const bool loaded = page->XloadBackgroundImageDataFromImageName(error);
        EXPECT_EQ(loaded, c.error.isEmpty()) << c.name;
        EXPECT_EQ(page->imageReload, !loaded) << c.name;
        if (loaded)
            EXPECT_TRUE(c.size == 0 ? page->backgroundImageData.getSize() > 3
                                    : page->backgroundImageData.getSize() == c.size)
                << c.name;
        else
            EXPECT_EQ(page->backgroundImageData.getSize(), c.size) << c.name;
        if (!loaded)
            EXPECT_EQ(error, c.error) << c.name;
    }
    // The working directory belongs to the whole process, so it is put back for the code and tests
    // that run after this.
    workingDirectory.setAsCurrentWorkingDirectory();

    // Loading from a file keeps its own messages: the size of a picture over the limit.
    auto page = makePage();
    juce::String error;
    EXPECT_FALSE(page->XloadBackgroundImageDataFromFile("over.png", error));
    // The limit is 2 x 1024 x 1024 = 2097152 bytes, and over.png has one byte more.
    EXPECT_EQ(error, "Image File larger than 2M image size limit, size =2097153");
}

TEST_F(ControlPanelPage, PropertyRowsFollowThePasswordAndTheTimeOut)
{
    struct Case { const char* password; bool timeoutLogout, timeoutHome; std::vector<int> rows; };
    // Rows 152 and 153 appear with a password. Row 209 appears for the home time-out alone, but
    // for the logout time-out just when there is a password too: the first case has that flag
    // without a password and gets no row 209, the third has both and gets it.
    const Case cases[] = {
        { "", true, false, { 2, 70, 154, 155, 201 } },
        { "p", false, false, { 2, 70, 152, 153, 154, 155, 201 } },
        { "p", true, false, { 2, 70, 152, 153, 154, 155, 201, 209 } },
        { "", false, true, { 2, 70, 154, 155, 201, 209 } },
    };
    for (const Case& c : cases)
    {
        auto page = makePage();
        page->password = c.password;
        page->timeoutLogout = c.timeoutLogout;
        page->timeoutHome = c.timeoutHome;
        XPropertyDataList list;
        ASSERT_TRUE(page->XloadPropertyAttributes(list, true, true));
        std::vector<int> rows;
        for (auto& row : list.rows)
            if (row.present)
            {
                rows.push_back(row.propertyID);
                // Row 2 is the one row that must be read-only; the other rows present must be
                // editable.
                EXPECT_EQ(row.readOnly, row.propertyID == 2) << row.propertyID;
            }
        EXPECT_EQ(rows, c.rows) << c.password << c.timeoutLogout << c.timeoutHome;
    }

    auto page = makePage();
    page->password = "p";
    page->autoLogout = page->timeoutLogout = true;
    struct Edit { int row; juce::var value; bool handled; };
    // The edits run in this order on one page, so their effects add up. Entering 0 in row 209 must
    // leave the time-out at 120, and once the password is emptied through row 70 both logout flags
    // must be off. Row 12 is not one of the page's rows and must be refused.
    const Edit edits[] = { { 209, 0, true }, { 201, true, true }, { 70, "", true }, { 12, 1, false } };
    for (const Edit& e : edits)
    {
        juce::var value = e.value;
        // Cleared before each edit, so the flag shows whether this edit, and not an earlier one,
        // marked the page as modified.
        page->modified = false;
        EXPECT_EQ(page->XupdatePropertyAttributes(e.row, value), e.handled) << e.row;
        EXPECT_EQ(page->modified, e.handled) << e.row;
    }
    EXPECT_EQ(page->timeoutTime, 120);
    EXPECT_TRUE(page->timeoutHome);
    EXPECT_FALSE(page->autoLogout || page->timeoutLogout);
}

TEST_F(ControlPanelPage, ACopyAndTheImageListKeepTheirOwnPictureBytes)
{
    auto page = makePage();
    page->password = "p";
    page->timeoutLogout = true;
    page->timeoutTime = 9;
    page->backgroundColour = "red";
    page->backgroundImageName = "back.png";
    page->backgroundImageData = juce::MemoryBlock("PNG", 3);
    page->imageLocation = false;
    auto copy = makePage();
    // The clone is taken while imageReload is still untouched on the page, so the later change of
    // that flag does not reach the copy.
    page->XobjectClone(copy.get(), true);
    EXPECT_EQ(written(*copy), written(*page));

    XBrivantaPanelImageConfig images;
    DormekResultStatus status = 0;
    juce::String error;
    page->imageReload = true; // a picture that is to be reloaded is not entered
    page->XgenerateImageList(&images, status, error);
    EXPECT_EQ(images.images.size(), 0);
    page->imageReload = false;
    page->XgenerateImageList(&images, status, error);
    // The page is destroyed before the list is looked at, so the entry must hold its own bytes and
    // not point into the page.
    page.reset();
    ASSERT_EQ(images.images.size(), 1);
    EXPECT_EQ(images.images[0]->toString(), "PNG");
    EXPECT_EQ(status, 0);

    copy->XgenerateImageList(&images, status, error);
    // The number in the new name follows the list and not the page: the first page's picture is
    // entry 1, so the copy's becomes entry 2. Entering it also turns imageLocation from false to
    // true.
    EXPECT_EQ(copy->backgroundImageName, "PanelImage_2.img");
    EXPECT_TRUE(copy->imageLocation);
}

TEST_F(ControlPanelPage, ATouchPageEntersItsItemAndButtonPicturesAndReportsANamedOneWithoutBytes)
{
    XComponentObjectCreators::Xregister();
    XControlObjectCreators::Xregister();
    std::unique_ptr<XControlPanelContainer> page(
        dynamic_cast<XControlPanelContainer*>(XBaseObject::XcreateObject(130003, nullptr, nullptr)));
    ASSERT_NE(page, nullptr);
    // The child is created with the page as its owner object and then added as well. The returned
    // pointer is used to set pictures on the child while the page holds it.
    const auto add = [&](DormekObjectID id) {
        XBaseObject* child = XBaseObject::XcreateObject(id, page.get(), nullptr);
        page->XaddChild(child);
        return child;
    };
    auto* picture = dynamic_cast<XDrawingImageComponent*>(add(70015));
    auto* button = dynamic_cast<XControlButtonComponent*>(add(112005));
    auto* pageButton = dynamic_cast<XDrawingPageButtonComponent*>(add(112016));
    ASSERT_TRUE(picture != nullptr && button != nullptr && pageButton != nullptr);
    picture->imageName = "logo.png";
    picture->imageData = juce::MemoryBlock("LOGO", 4);
    picture->systemImage = false;
    button->offImageName = "off.png";
    button->offImageData = juce::MemoryBlock("OFF", 3);
    button->onImageName = "on.png"; // named, but its bytes were never read
    // This picture has bytes but no name, the reverse of the button's on picture. It must still be
    // entered and is given a name by the list.
    pageButton->imageData = juce::MemoryBlock("NEXT", 4);

    XBrivantaPanelImageConfig images;
    DormekResultStatus status = 0;
    // The text already present must survive, since the report is appended to it and does not
    // replace it.
    juce::String error("earlier\n");
    page->XgenerateImageList(&images, status, error);
    // Four pictures were set up and three have bytes. They are entered in the order in which the
    // children were added, and each one entered takes the name PanelImage_ with its position
    // counted from 1, while on.png keeps its name.
    ASSERT_EQ(images.images.size(), 3);
    EXPECT_EQ(images.images[0]->toString(), "LOGO");
    EXPECT_EQ(images.images[1]->toString(), "OFF");
    EXPECT_EQ(images.images[2]->toString(), "NEXT");
    EXPECT_EQ(picture->imageName, "PanelImage_1.img");
    EXPECT_TRUE(picture->systemImage);
    EXPECT_EQ(button->offImageName, "PanelImage_2.img");
    EXPECT_EQ(pageButton->imageName, "PanelImage_3.img");
    EXPECT_EQ(button->onImageName, "on.png");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(error, "earlier\nEmpty Image detected. Image name:on.png\n");

    // A status set earlier stays as it was.
    status = 4;
    // on.png still has no bytes, so this run meets the empty picture again with a status other
    // than 0.
    page->XgenerateImageList(&images, status, error);
    EXPECT_EQ(status, 4);
}

TEST_F(ControlPanelPage, KaltorControlsAreAllowedOnLuaDriverAndWebServerPagesOnly)
{
    // The owners are made by the factory from their object IDs, so the check works on real
    // objects. 130003 is the ID of the touch page used in the test above, and a null owner must be
    // answered with false.
    const std::pair<DormekObjectID, bool> owners[] = { { 130026, true }, { 130014, true }, { 130003, false } };
    for (const auto& [id, allowed] : owners)
    {
        std::unique_ptr<XBaseObject> owner(XBaseObject::XcreateObject(id, nullptr, nullptr));
        ASSERT_NE(owner, nullptr) << id;
        EXPECT_EQ(XControlPanelContainer::XisSupportKaltorControlElement(owner.get()), allowed) << id;
    }
    EXPECT_FALSE(XControlPanelContainer::XisSupportKaltorControlElement(nullptr));
}

TEST_F(ControlPanelPage, RetargetingMovesOnlyKaltorAndDalmiranteParametersOfDSPWidgets)
{
    XControlObjectCreators::Xregister();
    auto page = makePage();
    // Builds a widget of the given control kind with one parameter per DSP type, each starting on
    // device 5, and returns a plain pointer to it after the page has taken it over.
    auto addWidget = [&](int kind, std::initializer_list<int> dspTypes) {
        auto widget = control_test::makeWidget();
        widget->controlKind = kind;
        for (int type : dspTypes)
        {
            auto id = std::make_unique<XDSPDormekParameterID>();
            id->dspType = (DormekDSPType) type;
            id->XsetDevicePhysicalID(5);
            control_test::bind(*widget, std::move(id));
        }
        // A DSP widget also gets a generic parameter at the end, of another class than the ones
        // before it, so the re-targeting has to cope with a mixed list. The loop below checks the
        // first four entries.
        if (kind == DORMEK_CONTROL_DSP)
            control_test::bind(*widget, std::make_unique<XDSPGenericParameterID>());
        // The pointer is taken before release(), which leaves the unique_ptr empty.
        auto* raw = widget.get();
        page->XaddChild(widget.release());
        return raw;
    };
    auto* dsp = addWidget(DORMEK_CONTROL_DSP, { 0, 1, 2, 3 });
    auto* dalmirante = addWidget(DORMEK_CONTROL_DALMIRANTE, { 1 });
    page->XupdateKaltorControlObjectTargetDeviceID(17, 0x0001000000000C01LL);

    // The index equals the DSP type given above: types 1 and 2 move to the new device, types 0 and
    // 3 stay on device 5.
    const unsigned long long expected[] = { 5, 0x0001000000000C01ULL, 0x0001000000000C01ULL, 5 };
    for (int i = 0; i < 4; ++i)
    {
        // A cast to a reference throws when the type does not fit, so a wrong parameter class ends
        // the test here instead of giving a null pointer.
        auto& id = dynamic_cast<XDSPDormekParameterID&>(*dsp->parameterList[i]);
        EXPECT_EQ(id.XgetDevicePhysicalID(), expected[i]) << i;
        // The project ID must change together with the physical ID: it is 17 for the moved
        // parameters and something else for those left on device 5.
        EXPECT_EQ(id.XgetDeviceProjectPermID() == 17, expected[i] != 5) << i;
    }
    // This parameter has type 1, which was moved on the DSP widget, so it is the control kind that
    // keeps it on device 5.
    EXPECT_EQ(dalmirante->parameterList[0]->XgetDevicePhysicalID(), 5u);
}

TEST_F(ControlPanelPage, AnEditorForAChildIsAskedOnlyForItsOwnChildren)
{
    XTestLogCapture log;
    auto page = makePage();
    auto other = makePage();
    auto stranger = control_test::makeWidget();
    // The widget was never added to a page, so the page must return null and log the failure once.
    EXPECT_EQ(page->XcreateObjectEditorForChild(nullptr, stranger.get()), nullptr);
    EXPECT_EQ(log.count("XControlPanelContainer->XcreateObjectEditorForChild: Child not found!"), 1);
    EXPECT_EQ(page->XcreateObjectEditorForChild(nullptr, other.get()), nullptr);
    // The count runs over the whole capture, so 2 means one message from each of the two calls.
    EXPECT_EQ(log.count("Child not found!"), 2);
}
