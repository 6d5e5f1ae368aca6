// The wall-controller item view: labels rendered into the controller's 128 x 24 bitmap (length
// limits), image files converted into it centred, with a bitmap worked out here pixel by pixel,
// too large pictures refused with the size message (by their header), damaged ones and files that
// are no picture with the not-found message, and the preset drop that makes an action
// item; the mini and CAN panel views beside it: their fill before and after a preset drop, and which
// dragged controls they take.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <vector>

#include "gui/control/XGUIControlDialComponent.h"
#include "gui/control/XGUIControlMiniControlComponent.h"
#include "gui/control/XGUIControlPlavoComponent.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/control/XControlCANControlComponent.h"
#include "model/control/XControlDialComponent.h"
#include "model/control/XControlMiniControlComponent.h"
#include "object/XParameterDefinition.h"
#include "model/control/XControlPlavoControlComponent.h"
#include "tests/gui/control/XControlViewTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"

namespace
{
// An item in label-image mode with its view built and initialised. The view is given the item's
// address, so item must stay declared before view: members are destroyed in reverse order and the
// view has to go first.
struct ItemFixture
{
    ItemFixture()
    {
        control_view_test::initViewConstants();
        item.XobjectInitialize();
        item.width = 200;
        item.height = 60;
        item.labelImage = true;
        view = std::make_unique<XGUIControlPlavoComponent>(&item);
        view->XobjectInitialize();
        view->XinstantiateGUIChildObject();
    }
    XControlPlavoControlComponent item;
    std::unique_ptr<XGUIControlPlavoComponent> view;
};

/** A PNG of the size whose pixel (x, y) is just dark (largest component 0x70) when (x + y) % 3 is
    0 and just light (0x90) otherwise. */
juce::File writePattern(const juce::File& file, int w, int h)
{
    // The components of both colours add up to the same sum, 0x70 + 0x10 + 0x10 = 0x90, so a
    // conversion by average brightness could not tell them apart. Only the largest component, 0x70
    // against 0x90, separates dark from light.
    juce::Image image(juce::Image::ARGB, w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt(x, y, (x + y) % 3 == 0 ? juce::Colour(0xFF701010) : juce::Colour(0xFF900000));
    // A juce::FileOutputStream on an existing file writes after its present content. Callers reuse
    // one path for several sizes, so without the delete the earlier picture would stay in front
    // and be read again.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}

/** The picture's bitmap: a pattern of w x h placed at (x0, y0) of 128 x 24, 16 bytes a row, the
    leftmost pixel in the top bit. */
juce::MemoryBlock expectedBitmap(int w, int h, int x0, int y0)
{
    // 128 x 24 pixels at one bit each are 384 bytes, all zero at the start, so the margin around
    // the picture stays clear.
    juce::MemoryBlock bitmap(384, true);
    auto* bytes = static_cast<unsigned char*>(bitmap.getData());
    // For a pattern at (14, 2), pixel (0, 0) goes to byte 2 * 16 + 14 / 8 = 33 and bit 0x80 >> 6 =
    // 0x02. The sum (x + y) uses the picture's own coordinates, so the pattern moves with the
    // picture.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y) % 3 == 0)
                bytes[(y + y0) * 16 + (x + x0) / 8] |= (unsigned char) (0x80 >> ((x + x0) % 8));
    return bitmap;
}

/** A grey PNG of side x side pixels, all black, written with zlib: a few hundred kilobytes that
    would take a gigabyte decoded whole. */
juce::MemoryBlock hugePNG(int side)
{
    juce::MemoryOutputStream png;
    // Writes one PNG chunk: length, kind, data, checksum. The length counts the data alone, while
    // the CRC covers kind and data, which is why those two are joined in body first.
    const auto chunk = [&png](const char* kind, const void* data, size_t size) {
        juce::MemoryOutputStream body;
        body.write(kind, 4);
        body.write(data, size);
        png.writeIntBigEndian((int) size);
        png.write(body.getData(), body.getDataSize());
        png.writeIntBigEndian((int) crc32(0, static_cast<const Bytef*>(body.getData()), (uInt) body.getDataSize()));
    };
    png.write("\x89PNG\r\n\x1a\n", 8);
    // Width and height as four bytes each, highest first (12000 is 00 00 2E E0), then 8 bits per
    // sample, colour type 0 for grey, and zeros for the standard compression, the standard
    // filtering and no interlacing.
    const unsigned char header[13] = { (unsigned char) (side >> 24), (unsigned char) (side >> 16),
                                        (unsigned char) (side >> 8),  (unsigned char) side,
                                        (unsigned char) (side >> 24), (unsigned char) (side >> 16),
                                        (unsigned char) (side >> 8),  (unsigned char) side,
                                        8, 0, 0, 0, 0 };
    chunk("IHDR", header, sizeof(header));
    // The zeroed struct makes zlib use its default memory functions; deflateInit reads those
    // fields.
    z_stream z {};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    // Each PNG row starts with a filter byte, hence side + 1; 0 there means unfiltered and 0 in
    // the pixels is black. The one row is fed in side times, so the picture never exists whole in
    // memory.
    std::vector<unsigned char> row((size_t) side + 1, 0), out(1 << 16);
    juce::MemoryOutputStream compressed;
    for (int y = 0; y < side; ++y)
    {
        // deflate moves next_in and counts avail_in down as it reads, so both are set again for
        // every row.
        z.next_in = row.data();
        z.avail_in = (uInt) row.size();
        // A completely filled output buffer means that zlib may hold more, so the call is repeated
        // until some room is left over. The last row passes Z_FINISH, which also writes out
        // everything still buffered and the end of the stream.
        do
        {
            z.next_out = out.data();
            z.avail_out = (uInt) out.size();
            deflate(&z, y + 1 == side ? Z_FINISH : Z_NO_FLUSH);
            compressed.write(out.data(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IDAT", compressed.getData(), compressed.getDataSize());
    chunk("IEND", "", 0);
    return png.getMemoryBlock();
}

/** The largest this process has been resident, in kilobytes. */
long peakResidentKB()
{
    // Linux gives ru_maxrss in kilobytes. It is a high-water mark that does not fall when memory
    // is freed, so the difference of two readings shows how far the peak has risen between them.
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

TEST(XGUIControlPlavoComponent, LabelsBecomeBitmapsWithinTheDisplayLimit)
{
    // Records the message boxes, so that their texts can be compared and their number counted.
    XRecordingMessageBoxPresenter boxes;
    ItemFixture f;
    juce::var ten("ABCDEFGHIJ"), eleven("ABCDEFGHIJK"), empty("");
    EXPECT_TRUE(f.view->XupdatePropertyAttributes(XGUIControlPlavoComponent::C_bitmapTextRow, ten));
    EXPECT_EQ(f.item.label, "ABCDEFGHIJ");
    // One bit for each of the 128 x 24 pixels makes 384 bytes.
    ASSERT_EQ(f.item.imageData.getSize(), 384u);
    EXPECT_NE(f.item.imageData, juce::MemoryBlock(384, true)); // something was drawn
    // Ten characters are the limit and were accepted above, so eleven is the first length refused.
    // Each refusal shows one box, and the label accepted earlier must survive both.
    EXPECT_FALSE(f.view->XupdatePropertyAttributes(XGUIControlPlavoComponent::C_bitmapTextRow, eleven));
    EXPECT_FALSE(f.view->XupdatePropertyAttributes(XGUIControlPlavoComponent::C_bitmapTextRow, empty));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].message, "Number of characters in control object label is over display limit of : 10");
    EXPECT_EQ(boxes.boxes[1].message, "Control object label cannot be empty.");
    EXPECT_EQ(f.item.label, "ABCDEFGHIJ");
}

TEST(XGUIControlPlavoComponent, ImageFilesAreCentredIntoTheBitmapAndOversizedOnesRefused)
{
    XRecordingMessageBoxPresenter boxes;
    ItemFixture f;
    juce::TemporaryFile png(".png");
    struct Case { int w; int h; int x0; int y0; };
    // Centring halves the space left over and rounds down: 100 x 20 leaves 28 and 4, so it starts
    // at (14, 2); 1 x 1 leaves 127 and 23, so it starts at (63, 11). 128 x 24 fills the bitmap
    // exactly and is the largest size allowed.
    for (const Case& c : { Case { 100, 20, 14, 2 }, Case { 128, 24, 0, 0 }, Case { 1, 1, 63, 11 } })
    {
        // The path is the same in every round while the content changes, so the view has to read
        // the file again even when the name it gets is the one it already has.
        juce::var name(writePattern(png.getFile(), c.w, c.h).getFullPathName());
        ASSERT_TRUE(f.view->XupdatePropertyAttributes(XGUIControlPlavoComponent::C_imageFileRow, name)) << c.w;
        EXPECT_EQ(f.item.imageData, expectedBitmap(c.w, c.h, c.x0, c.y0)) << c.w << " x " << c.h;
        EXPECT_EQ(f.item.imageName, name.toString());
    }
    // This is the bitmap of the last accepted picture, 1 x 1. The refusals that follow must leave
    // it untouched.
    const juce::MemoryBlock kept = f.item.imageData;
    // Each size is one pixel too large in one direction only, so width and height are tested
    // separately.
    for (auto size : { std::pair<int, int> { 129, 24 }, std::pair<int, int> { 128, 25 } })
    {
        juce::var name(writePattern(png.getFile(), size.first, size.second).getFullPathName());
        EXPECT_FALSE(f.view->XupdatePropertyAttributes(XGUIControlPlavoComponent::C_imageFileRow, name));
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes.back().message, "Image larger than max allow size : 128 X 24");
    }
    // The relative name is refused as well, although only the missing absolute path has its
    // message compared.
    juce::var missing("/no/such/label.png"), relative("label.png");
    EXPECT_FALSE(f.view->XupdatePropertyAttributes(XGUIControlPlavoComponent::C_imageFileRow, missing));
    EXPECT_EQ(boxes.boxes.back().message, "Image File Not Found:/no/such/label.png");
    EXPECT_FALSE(f.view->XupdatePropertyAttributes(XGUIControlPlavoComponent::C_imageFileRow, relative));
    EXPECT_EQ(f.item.imageData, kept);

    // An empty name frees the bitmap.
    juce::var none("");
    EXPECT_TRUE(f.view->XupdatePropertyAttributes(XGUIControlPlavoComponent::C_imageFileRow, none));
    EXPECT_TRUE(f.item.imageData.isEmpty());
    EXPECT_TRUE(f.item.imageName.isEmpty());
}

TEST(XGUIControlPlavoComponent, PictureFilesThatDoNotDecodeOrFitAreRefusedWithoutDecodingThem)
{
    XRecordingMessageBoxPresenter boxes;
    ItemFixture f;
    // The temporary name becomes a folder, so that each picture can have a file name and extension
    // of its own.
    juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory());
    const auto write = [&](const char* name, const juce::MemoryBlock& bytes) {
        const juce::File file = folder.getFile().getChildFile(name);
        EXPECT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        return file.getFullPathName();
    };
    // A JPEG (the readers of outside pictures take either format) of 100 x 20 black pixels.
    juce::Image black(juce::Image::RGB, 100, 20, false);
    // The image was created without clearing, so its pixels are undefined until they are filled
    // here.
    black.clear(black.getBounds(), juce::Colours::black);
    juce::MemoryOutputStream jpeg;
    ASSERT_TRUE(juce::JPEGImageFormat().writeImageToStream(black, jpeg));
    juce::var photo(write("black.jpg", jpeg.getMemoryBlock()));
    ASSERT_TRUE(f.view->XupdatePropertyAttributes(XGUIControlPlavoComponent::C_imageFileRow, photo));
    // Counts the set bits over all bytes. Dark pixels are ones and the margin is zeros, so an
    // entirely black picture must give 100 * 20 = 2000.
    int dark = 0;
    for (size_t i = 0; i < f.item.imageData.getSize(); ++i)
        for (int bit = 0; bit < 8; ++bit)
            dark += (f.item.imageData[i] >> bit) & 1;
    EXPECT_EQ(dark, 100 * 20);
    const juce::MemoryBlock kept = f.item.imageData;

    // The first 102 bytes of the JPEG begin like a picture but break off long before its end. The
    // text is 17 characters without its terminator, under a .png name that does not match the
    // content.
    juce::MemoryBlock cut(jpeg.getData(), 102), text("no picture at all", 17);
    // Read before the cases are set up, so the memory taken to build the huge PNG counts against
    // the limit too. That stays small because the picture is compressed row by row.
    const long before = peakResidentKB();
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* message; // followed by the path when it ends in ':'
    } cases[] = {
        { "cut.jpg", cut, "Image File Not Found:" },
        { "text.png", text, "Image File Not Found:" },
        { "huge.png", hugePNG(12000), "Image larger than max allow size : 128 X 24" },
    };
    for (const auto& c : cases)
    {
        juce::var name(write(c.name, c.bytes));
        EXPECT_FALSE(f.view->XupdatePropertyAttributes(XGUIControlPlavoComponent::C_imageFileRow, name)) << c.name;
        ASSERT_FALSE(boxes.boxes.empty());
        const juce::String message(c.message);
        EXPECT_EQ(boxes.boxes.back().message, message.endsWithChar(':') ? message + name.toString() : message)
            << c.name;
        // A refused file must leave both the bitmap and the name of the accepted JPEG in place.
        EXPECT_EQ(f.item.imageData, kept) << c.name;
        EXPECT_EQ(f.item.imageName, photo.toString()) << c.name;
        // Emptied after each case, so that the check for a box in the next round cannot be met by
        // an old one.
        boxes.boxes.clear();
    }
    // The 12000 x 12000 picture was refused by its header: far less than its gigabyte was taken.
    EXPECT_LT(peakResidentKB() - before, 256L * 1024);
}

TEST(XGUIControlPlavoComponent, APresetDropMakesAnEmptyItemAnActionAndClearingNamesItAgain)
{
    ItemFixture f;
    XProjectPreset preset;
    preset.presetID = 12;
    // The drop is reference counted and held by Ptr, while the preset is a local that outlives it.
    XDragAndDropData::Ptr drop(new XDragAndDropData(XDRAG_PRESET, &preset));
    EXPECT_TRUE(f.view->xcheckDropOkay(drop.get()));
    EXPECT_TRUE(f.view->xperformDrop(drop.get()));
    EXPECT_EQ(f.item.actionType, XControlPlavoControlComponent::C_actionKey);
    EXPECT_EQ(f.item.targetValue, 12);
    EXPECT_TRUE(f.item.toAllDevices);
    // The drop leaves one parameter in the list, and that is what makes the same drop refused from
    // here on.
    ASSERT_EQ(f.item.parameterList.size(), 1);
    EXPECT_FALSE(f.view->xcheckDropOkay(drop.get())); // it has a parameter now
    EXPECT_FALSE(f.view->xperformDrop(drop.get()));

    // Controller IDs count from 0 and labels from 1, so ID 0 gives "Item 1" once the item is
    // cleared.
    f.item.controllerID = 0;
    f.view->XperformPopupAction(XGUIControlComponent::C_itemClearControl);
    EXPECT_TRUE(f.item.parameterList.isEmpty());
    EXPECT_EQ(f.item.label, "Item 1");
    EXPECT_EQ(f.item.actionType, XControlPlavoControlComponent::C_actionNone);
    EXPECT_EQ(f.item.targetValue, -1);
}

TEST(XGUIControlMiniButtonComponent, APresetDropTurnsThePinkButtonGreenWithAPresetRecall)
{
    control_view_test::initViewConstants();
    XControlMiniButtonComponent button;
    button.XobjectInitialize();
    button.miniLabel = "Scene";
    button.width = 80;
    button.height = 80;
    XGUIControlMiniButtonComponent view(&button);
    view.XobjectInitialize();
    view.XinstantiateGUIChildObject();
    // The size is set directly to match the 80 x 80 images that fillAt paints into.
    view.setSize(80, 80);

    // The fill over what the base draws, read at a corner away from the label.
    const auto fillAt = [&view](juce::Colour fill) {
        juce::Image base(juce::Image::ARGB, 80, 80, true), drawn(juce::Image::ARGB, 80, 80, true);
        {
            juce::Graphics g(base);
            // The qualified call skips the view's own paint and runs the base version alone.
            view.XGUIControlComponent::paint(g);
        }
        {
            juce::Graphics g(drawn);
            view.paint(g);
        }
        const juce::Colour expected = base.getPixelAt(3, 3).overlaidWith(fill);
        const juce::Colour got = drawn.getPixelAt(3, 3);
        return std::abs(expected.getRed() - got.getRed()) <= 2 && std::abs(expected.getGreen() - got.getGreen()) <= 2
               && std::abs(expected.getBlue() - got.getBlue()) <= 2;
    };
    EXPECT_TRUE(fillAt(juce::Colour(0x4CFFC0CB)));

    XProjectPreset preset;
    preset.presetID = 7;
    XDragAndDropData::Ptr drop(new XDragAndDropData(XDRAG_PRESET, &preset));
    ASSERT_TRUE(view.xcheckDropOkay(drop.get()));
    ASSERT_TRUE(view.xperformDrop(drop.get()));
    EXPECT_TRUE(fillAt(juce::Colour(0x80008000)));
    ASSERT_EQ(button.parameterList.size(), 1);
    // A preset recall is stored as an ordinary parameter ID that has the preset ID, 7, as its
    // module type. The button's targetValue holds the same number.
    auto* recall = dynamic_cast<XDSPDormekParameterID*>(button.parameterList.getFirst());
    ASSERT_NE(recall, nullptr);
    EXPECT_EQ(recall->XgetModuleDefinitionName(), "CPU____0");
    EXPECT_EQ(recall->XgetDSPModType(), 7);
    EXPECT_EQ(recall->XgetDSPParamID(), 0);
    EXPECT_EQ(button.targetValue, 7);
    EXPECT_TRUE(button.toAllDevices);
    EXPECT_TRUE(button.actAsAction);
    EXPECT_FALSE(view.xcheckDropOkay(drop.get()));

    // "Clear Control" takes the parameter away again, and is offered only outside control mode.
    juce::PopupMenu menu;
    view.XsetGUIOperatingMode(XGUI_EDIT_MODE, true);
    view.XpreparePopup(&menu);
    EXPECT_TRUE(control_view_test::itemIDs(menu).contains(XGUIControlComponent::C_itemClearControl));
    view.XperformPopupAction(XGUIControlComponent::C_itemClearControl);
    EXPECT_TRUE(button.parameterList.isEmpty());
    juce::PopupMenu controlMenu;
    // A fresh menu is used for control mode, since the first one still contains the items added in
    // edit mode.
    view.XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
    view.XpreparePopup(&controlMenu);
    EXPECT_FALSE(control_view_test::itemIDs(controlMenu).contains(XGUIControlComponent::C_itemClearControl));
}

TEST(XGUIControlMiniButtonComponent, APresetDraggedOntoItsEditHandleBindsIt)
{
    control_view_test::initViewConstants();
    XControlMiniButtonComponent button;
    button.XobjectInitialize();
    XGUIControlMiniButtonComponent view(&button);
    view.XobjectInitialize();
    view.XinstantiateGUIChildObject();
    // The handle is fetched after the child objects have been created.
    auto* handle = view.XgetEditHandle();
    ASSERT_NE(handle, nullptr);

    XProjectPreset preset;
    preset.presetID = 4;
    // Builds what JUCE passes to a drop target, a description without a source component, so the
    // drop runs through the handle's own JUCE callbacks and not through the view's xperformDrop
    // directly.
    const juce::DragAndDropTarget::SourceDetails details(
        XDragAndDropData::XmakeDescription(XDRAG_PRESET, juce::Array<XBaseObject*>({ &preset })), nullptr, {});
    // The highlight is expected straight after this query, with no separate enter call;
    // itemDropped has to switch it off again.
    EXPECT_TRUE(handle->isInterestedInDragSource(details));
    EXPECT_TRUE(handle->XgetDropHighlight());
    handle->itemDropped(details);
    ASSERT_EQ(button.parameterList.size(), 1);
    EXPECT_EQ(button.targetValue, 4);
    EXPECT_FALSE(handle->XgetDropHighlight());
    // Bound now, it takes no second preset.
    EXPECT_FALSE(handle->isInterestedInDragSource(details));
}

TEST(XGUIControlMiniButtonComponent, DroppedControlsMustSuitThePhysicalControlAndShareOneParameterKind)
{
    // Dragged dials on Brivanta (DSP type 0) or Kaltor (1) parameters whose definitions name a
    // mini-control type: 1 dial, 2 button, 3 both.
    control_view_test::initViewConstants();
    // The dial is given the address of the definition and the view that of the dial. The members
    // are declared in that order, so each is destroyed before what it points to.
    struct Dragged
    {
        Dragged(int miniType, DormekDSPType dspType, int paramID)
        {
            definition.miniControlType = miniType;
            dial.XobjectInitialize();
            dial.cachedParameterDefinition = &definition;
            control_test::bind(dial, control_view_test::kaltorParameterOn(0x0001000000000D01LL, paramID, 0, dspType));
            view = std::make_unique<XGUIControlDialComponent>(&dial);
        }
        XDSPParameterDefinition definition;
        XControlDialComponent dial;
        std::unique_ptr<XGUIControlDialComponent> view;
    };
    // The objects differ from "both" in one respect each: dialOnly in the mini-control type,
    // kaltor in the DSP type, otherKind in the parameter ID (9 against 2). A refusal can therefore
    // be put down to that one difference.
    Dragged dialOnly(1, DORMEK_DSP_TYPE_BRIVANTA, 2), both(3, DORMEK_DSP_TYPE_BRIVANTA, 2), kaltor(3, DORMEK_DSP_TYPE_KALTOR, 2),
        otherKind(3, DORMEK_DSP_TYPE_BRIVANTA, 9);
    XControlMiniButtonComponent buttonModel;
    XControlMiniDialComponent dialModel;
    XControlCANButtonComponent canModel;
    buttonModel.XobjectInitialize();
    dialModel.XobjectInitialize();
    canModel.XobjectInitialize();
    XGUIControlMiniButtonComponent button(&buttonModel);
    XGUIControlMiniDialComponent dial(&dialModel);
    XGUIControlCANButtonComponent can(&canModel);

    struct Case { XGUIControlComponent* target; std::vector<Dragged*> dragged; bool accepted; };
    // An empty drag is accepted by the button. The CAN button refuses the very dial that the mini
    // button and the mini dial take. "both" and "otherKind" each name type 3, so that pair is
    // refused for mixing parameter IDs 2 and 9.
    const Case cases[] = {
        { &dial, { &dialOnly }, true },   { &button, { &dialOnly }, false }, { &button, { &both }, true },
        { &dial, { &both }, true },       { &button, {}, true },             { &button, { &kaltor }, false },
        { &can, { &both }, false },       { &button, { &both, &otherKind }, false }, // two parameter kinds at once
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        juce::Array<XBaseObject*> objects;
        for (auto* d : cases[i].dragged)
            objects.add(d->view.get());
        // Only the check is called, never the drop itself, so the targets stay unbound. A
        // performed drop would bind its target and spoil the later cases on it.
        XDragAndDropData::Ptr drop(new XDragAndDropData(XDRAG_COMPONENTS, objects));
        EXPECT_EQ(cases[i].target->xcheckDropOkay(drop.get()), cases[i].accepted) << i;
    }
}
