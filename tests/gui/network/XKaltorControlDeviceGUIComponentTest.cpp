// The Kaltor control and wall-controller cards in the project editor of the editor test host, with
// devices found on the network made by the real family device-proxy manager: the mapping menu over
// every model of the series, the association menu with the project's Kaltor DSP devices and how
// the two nest, mapping and association toggled by their items, an item whose DSP device has gone,
// the export offered to the super user only and written to the file a scripted chooser names; the
// logo made from image files (offsets, size and file-size limits, a file that is no picture), the
// embedded default logo, the logo saved and read back; and in the real window the mapping chosen
// through the nested menus with xdotool, the image file cleared in the property sheet, a JPEG
// chosen there becoming the logo and a GIF refused with a message, and the logo as the user sees it
// on a wide and a narrow card.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "BinaryData.h"
#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "gui/network/XKaltorControlDeviceGUIComponent.h"
#include "gui/property/XObjectPropertyDisplay.h"
#include "gui/toolkit/XPropertyInputBox.h"
#include "model/device/XPlavoDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "tests/gui/network/XDeviceCardTestSupport.h"
#include "tests/gui/network/XNVTileTestHost.h"
#include "tests/support/XShownFileBrowser.h"

namespace
{
const juce::String C_map = "Map Physical Device ...", C_physical = "Physical Devices ...",
                   C_associate = "Associate Pokana design with Kaltor DSP Devices ...";
const juce::StringArray C_editingItems { "41 Copy", "40 Delete", "-", "42 Move to Top", "43 Move to Back" };

class XKaltorControlDeviceGUIComponentTest : public XDeviceCardFixture
{
protected:
    void TearDown() override
    {
        XSystemSetting::C_Singleton.superUser = false;
        XDeviceCardFixture::TearDown();
    }

    /** The text of a network device's item. */
    static juce::String itemText(XPhysicalDevice* device, const juce::String& name, const juce::String& mac, bool off)
    {
        return name + " (" + device->proxy->XgetDeviceModelDescription() + ") <" + mac + ">" + (off ? " [OFF]" : "");
    }

    /** The property sheet beside the canvas in the shown window, loaded with the card once a click
        selected it; the file box of its logo row, or null. */
    XFileSelectionBox* showLogoRow(XPlavoDeviceGUIComponent& card, XObjectPropertyDisplay& sheet, juce::Viewport& scroll)
    {
        scroll.setViewedComponent(&sheet, false);
        sheet.viewWidth = 260;
        sheet.viewHeight = 600;
        host->XsetSideComponent(&scroll, 260);
        if (!host->XshowAt(20, 40) || !XclickAndWait(card, [&] { return editor->XgetComponentSelection().size() == 1; }))
            return nullptr;
        sheet.XloadSelection(editor->XgetComponentSelection(), editor->XgetLinkSelection(), editor->XgetPointSelection(),
                             editor, design, true, true);
        return sheet.XisRowShown(208) ? dynamic_cast<XFileSelectionBox*>(sheet.XgetWidget(208)) : nullptr;
    }

    static juce::StringArray with(juce::StringArray items, const juce::StringArray& more)
    {
        items.addArray(more);
        return items;
    }
};

/** Whether bit (row, column) of a logo bitmap is set. */
bool xbit(const juce::MemoryBlock& bitmap, int row, int column)
{
    return (static_cast<const unsigned char*>(bitmap.getData())[row * 14 + column / 8] & (0x80 >> (column % 8))) != 0;
}

/** A PNG of that size, all black, written to file. */
juce::File xwriteImage(const juce::File& file, int width, int height)
{
    juce::Image image(juce::Image::RGB, width, height, true);
    juce::PNGImageFormat png;
    file.deleteFile();
    juce::FileOutputStream out(file);
    png.writeImageToStream(image, out);
    return file;
}
} // namespace

TEST_F(XKaltorControlDeviceGUIComponentTest, TheMappingAndAssociationMenusAndWhatTheirItemsDo)
{
    // Devices of both series models (listed in the list's order, IDs counted across it) and one
    // of the physical model name, which a series list replaces.
    ASSERT_NE(addNetworkDevice(0x07000000C001, "TP-X", "Other", 0xC1, true), nullptr);
    auto* panelB = addNetworkDevice(0x07000000B001, "TP-B", "Panel B", 0xB1, true);
    auto* panelA = addNetworkDevice(0x07000000A001, "TP-A", "Panel A", 0xA1, false);
    ASSERT_NE(panelA, nullptr);
    ASSERT_NE(panelB, nullptr);
    auto* touch = placeDevice(C_touchID, 10, 10, 150, 100);
    auto* lonely = placeDevice(C_bothMappingsID, 200, 10, 150, 100);
    ASSERT_NE(openProject(), nullptr);
    auto* card = cardOf(touch);
    auto* lonelyCard = cardOf(lonely);
    ASSERT_NE(card, nullptr);

    const juce::String a = itemText(panelA, "Panel A", "00-1C-2B-00-00-A1", true);
    const juce::String b = itemText(panelB, "Panel B", "00-1C-2B-00-00-B1", false);
    EXPECT_EQ(XcardMenu(*card).joinIntoString("|"),
              with({ C_map + " >", C_map + " / 1000001 " + a, C_map + " / 1000002 " + b, "-" }, C_editingItems)
                  .joinIntoString("|"));
    EXPECT_EQ(XcardMenu(*lonelyCard),
              with({ C_map + " >", C_map + " / 1000 No Device Available. (off)", "-" }, C_editingItems));

    // An unticked device maps, a ticked one unmaps; the placeholder does nothing.
    card->XperformPopupAction(1000002);
    EXPECT_EQ(touch->mappedDeviceID, 0x07000000B001);
    EXPECT_TRUE(XcardMenu(*card).contains(C_map + " / 1000002 " + b + " (on)"));
    card->XperformPopupAction(1000002);
    EXPECT_EQ(touch->mappedDeviceID, 0);
    card->XperformPopupAction(1000);
    card->XperformPopupAction(1000003);
    EXPECT_EQ(touch->mappedDeviceID, 0);

    // With Kaltor DSP devices in the project the two menus nest; without devices found the
    // association menu stands alone.
    auto* dsp = placeDevice<XKaltorDSPDevice>(C_fourSlotID, 400, 10, 150, 100);
    ASSERT_NE(dsp, nullptr);
    ASSERT_NE(lonelyCard, nullptr);
    const juce::String dspItem = "2000001 " + dsp->name + " (TEST-DSP-4)";
    const juce::String nested = C_map + " / " + C_associate;
    EXPECT_EQ(XcardMenu(*card),
              with({ C_map + " >", C_map + " / " + C_physical + " >", C_map + " / " + C_physical + " / 1000001 " + a,
                     C_map + " / " + C_physical + " / 1000002 " + b, nested + " >", nested + " / " + dspItem, "-" },
                   C_editingItems));
    EXPECT_EQ(XcardMenu(*lonelyCard), with({ C_associate + " >", C_associate + " / " + dspItem, "-" }, C_editingItems));

    // An unticked association adds the design to the DSP device, a ticked one removes it.
    card->XperformPopupAction(2000001);
    EXPECT_TRUE(dsp->XgetAssociatedControlDeviceList().contains(touch));
    EXPECT_TRUE(XcardMenu(*card).contains(nested + " / " + dspItem + " (on)"));
    card->XperformPopupAction(2000001);
    EXPECT_FALSE(dsp->XgetAssociatedControlDeviceList().contains(touch));

    // A DSP device gone since the menu was built: its item does nothing.
    XcardMenu(*card);
    design->XremoveChild(dsp);
    design->XclearUndoBuffer(); // the delete entry that kept it goes, and the device with it
    card->XperformPopupAction(2000001);
    card->XperformPopupAction(2000002);
    EXPECT_EQ(XcardMenu(*card).size(), 4 + C_editingItems.size());
}

TEST_F(XKaltorControlDeviceGUIComponentTest, TheExportIsTheSuperUsersAndWritesTheChosenFile)
{
    auto* touch = placeDevice(C_controlIPID, 10, 10, 150, 100);
    ASSERT_NE(openProject(), nullptr);
    auto* card = cardOf(touch);
    ASSERT_NE(card, nullptr);
    const juce::String item = "61 Export Universal Control Panel";
    EXPECT_FALSE(XcardMenu(*card).contains(item));
    XSystemSetting::C_Singleton.superUser = true;
    EXPECT_EQ(XcardMenu(*card), with({ item, "-" }, C_editingItems));
    card->XsetGUIOperatingMode(XGUI_CONTROL_MODE, true);
    EXPECT_TRUE(XcardMenu(*card).isEmpty());
    card->XsetGUIOperatingMode(XGUI_EDIT_MODE, true);

    XTestAppFolder folder;
    const juce::File target = folder.file("exports/panel.xml");
    ASSERT_TRUE(target.getParentDirectory().createDirectory());
    {
        XScriptedChooser chooser(target);
        card->XperformPopupAction(61);
        EXPECT_EQ(chooser.calls, 1);
        EXPECT_EQ(chooser.patterns, "*.xml");
        EXPECT_EQ(chooser.title, XLiteral::XgetText(135));
        EXPECT_TRUE(chooser.mode == XFileChooser::XMode::XsaveFile);
    }
    EXPECT_TRUE(target.existsAsFile());
    EXPECT_EQ(XSystemSetting::C_Singleton.lastBrowsedFolder, target.getParentDirectory());
    EXPECT_EQ(presenter.shown.joinIntoString("|"), "Successfully saved device design to file");

    // A file that cannot be written is reported, and a cancelled choice does nothing.
    presenter.shown.clear();
    {
        const juce::File plain = folder.file("plain.txt");
        ASSERT_TRUE(plain.replaceWithText("a file, not a folder"));
        XScriptedChooser chooser(plain.getChildFile("panel.xml"));
        card->XperformPopupAction(61);
    }
    EXPECT_EQ(presenter.shown.joinIntoString("|"), "Error saving device design to file. Please retry.");
    presenter.shown.clear();
    {
        XScriptedChooser chooser;
        card->XperformPopupAction(61);
    }
    EXPECT_TRUE(presenter.shown.isEmpty());
}

TEST_F(XKaltorControlDeviceGUIComponentTest, AMappingChosenThroughTheNestedMenus)
{
    DZ_RUN_AS_WINDOW_TEST();
    auto* panel = addNetworkDevice(0x07000000B002, "TP-B", "Stage panel", 0xB2, true);
    ASSERT_NE(panel, nullptr);
    auto* touch = placeDevice(C_touchID, 40, 40, 170, 110);
    ASSERT_NE(addDevice(C_fourSlotID), nullptr);
    ASSERT_NE(openProject(), nullptr);
    ASSERT_TRUE(host->XshowAt(20, 40));
    ASSERT_TRUE(XchooseCardMenuPath(*cardOf(touch),
                                    { C_map, C_physical, itemText(panel, "Stage panel", "00-1C-2B-00-00-B2", false) }));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return touch->mappedDeviceID == 0x07000000B002; }));

    XTestAppFolder folder;
    auto saved = host->XsaveAndReadBack(folder.file("project.xml"));
    ASSERT_NE(saved, nullptr);
    auto* element = saved->getChildByAttribute("DEF_ID", juce::String(C_touchID));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getStringAttribute("MAPPED_DEVICE_ID").getLargeIntValue(), 0x07000000B002);
}

TEST_F(XKaltorControlDeviceGUIComponentTest, TheLogoComesFromAnImageFileOrTheEmbeddedDefault)
{
    auto* plavo = placeDevice<XPlavoDevice>(C_plavoID, 10, 10, 200, 180);
    auto* fresh = placeDevice<XPlavoDevice>(C_plavoID, 250, 10, 200, 180);
    ASSERT_NE(openProject(), nullptr);
    auto* card = cardOf<XPlavoDeviceGUIComponent>(plavo);
    ASSERT_NE(card, nullptr);

    XPropertyDataList rows;
    ASSERT_TRUE(card->XloadPropertyAttributes(rows, true, true));
    EXPECT_TRUE(rows.rows[208].present);
    EXPECT_FALSE(rows.rows[208].readOnly);
    EXPECT_EQ(rows.rows[208].value.toString(), "");

    XTestAppFolder folder;
    const juce::String image = xwriteImage(folder.file("logo.png"), 100, 80).getFullPathName();
    const juce::String wide = xwriteImage(folder.file("wide.png"), 113, 10).getFullPathName();
    const juce::String tall = xwriteImage(folder.file("tall.png"), 10, 113).getFullPathName();
    const juce::File big = folder.file("big.png");
    {
        juce::MemoryBlock bytes(3 * 1024 * 1024, true);
        ASSERT_TRUE(big.replaceWithData(bytes.getData(), bytes.getSize()));
    }
    const juce::File text = folder.file("notes.png");
    ASSERT_TRUE(text.replaceWithText("no picture"));
    auto edit = [&](XPlavoDeviceGUIComponent& on, const juce::String& name)
    {
        presenter.shown.clear();
        juce::var value(name);
        return on.XupdatePropertyAttributes(208, value);
    };

    // 100 x 80 black lands at offsets 6 and 16.
    plavo->modified = false;
    ASSERT_TRUE(edit(*card, image));
    EXPECT_EQ(plavo->logoName, image);
    ASSERT_EQ(plavo->logoData.getSize(), 1568u);
    EXPECT_TRUE(xbit(plavo->logoData, 16, 6));
    EXPECT_TRUE(xbit(plavo->logoData, 95, 105));
    EXPECT_FALSE(xbit(plavo->logoData, 15, 6));
    EXPECT_FALSE(xbit(plavo->logoData, 16, 5));
    EXPECT_FALSE(xbit(plavo->logoData, 96, 105));
    EXPECT_FALSE(xbit(plavo->logoData, 95, 106));
    EXPECT_TRUE(plavo->modified);
    const juce::MemoryBlock placed = plavo->logoData;

    // Refusals leave the model as it was, each with its warning.
    struct Refusal
    {
        juce::String name, message;
    };
    const Refusal refusals[] = {
        { wide, XLiteral::XgetText(476) + "112 X 112" },
        { tall, XLiteral::XgetText(476) + "112 X 112" },
        { big.getFullPathName(), XLiteral::XgetText(81) + "3145728" },
        { folder.file("missing.png").getFullPathName(), "Image File Not Found:" + folder.file("missing.png").getFullPathName() },
        { "relative.png", "Image File Not Found:relative.png" },
        { folder.file("").getFullPathName(), "Image File Not Found:" + folder.file("").getFullPathName() },
    };
    for (const auto& r : refusals)
    {
        EXPECT_FALSE(edit(*card, r.name)) << r.name;
        EXPECT_EQ(presenter.shown.joinIntoString("|"), r.message) << r.name;
        EXPECT_EQ(plavo->logoName, image);
        EXPECT_EQ(plavo->logoData, placed);
    }
    EXPECT_TRUE(XLiteral::XgetText(476).startsWith("Image larger than max allow size"));

    // A file that is no picture gives the blank logo.
    ASSERT_TRUE(edit(*card, text.getFullPathName()));
    ASSERT_EQ(plavo->logoData.getSize(), 1568u);
    EXPECT_EQ(plavo->logoData, juce::MemoryBlock(1568, true));

    // Emptying the name restores the embedded default; with no name yet it is refused.
    ASSERT_TRUE(edit(*card, ""));
    EXPECT_EQ(plavo->logoName, "defaultLogo.png");
    int size = 0;
    const char* resource = BinaryData::getNamedResource("PLAVO_INIT_LOGO_png", size);
    ASSERT_NE(resource, nullptr);
    juce::MemoryBlock expected;
    XUtility::XloadPNGImageDataToBitmap(resource, size, expected, 112, 112);
    EXPECT_EQ(plavo->logoData, expected);
    EXPECT_FALSE(edit(*cardOf<XPlavoDeviceGUIComponent>(fresh), ""));
    EXPECT_EQ(presenter.shown.joinIntoString("|"), "Image File Not Found:");

    // The logo is saved with the project and reads back as the same 1568 bytes.
    auto saved = host->XsaveAndReadBack(folder.file("project.xml"));
    ASSERT_NE(saved, nullptr);
    auto* element = saved->getChildByAttribute("DEF_ID", juce::String(C_plavoID));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getStringAttribute("LOGO"), "defaultLogo.png");
    juce::MemoryBlock readBack;
    ASSERT_TRUE(XPlavoDevice::XdecodeLogoData(element->getStringAttribute("LOGO_DATA"), readBack));
    EXPECT_EQ(readBack, expected);
}

TEST_F(XKaltorControlDeviceGUIComponentTest, TheWallControllerCardMapsOntoAWallControllerFound)
{
    models.add("PLAVO-W8", C_controlProxyID);
    auto* found = addNetworkDevice(0x07000000D001, "PLAVO-W8", "Lobby Wall", 0xD1, true);
    ASSERT_NE(addNetworkDevice(0x07000000A001, "TP-A", "Panel A", 0xA1, true), nullptr);
    ASSERT_NE(found, nullptr);
    auto* plavo = placeDevice<XPlavoDevice>(C_plavoID, 10, 10, 200, 180);
    ASSERT_NE(plavo, nullptr);
    ASSERT_NE(openProject(), nullptr);
    auto* card = cardOf<XPlavoDeviceGUIComponent>(plavo);
    ASSERT_NE(card, nullptr);
    // The shipped wall controller maps its control address only: no configuration mapping menu.
    EXPECT_EQ(XcardMenu(*card), C_editingItems);

    // With configuration mapping, the devices of its physical model only, and no association menu.
    auto* definition = dynamic_cast<XKaltorDeviceDefinition*>(plavo->definition);
    ASSERT_NE(definition, nullptr);
    const bool confMap = definition->confMap;
    definition->confMap = true;
    const juce::String item = "1000001 " + itemText(found, "Lobby Wall", "00-1C-2B-00-00-D1", false);
    EXPECT_EQ(XcardMenu(*card), with({ C_map + " >", C_map + " / " + item, "-" }, C_editingItems));
    card->XperformPopupAction(1000001);
    EXPECT_EQ(plavo->mappedDeviceID, 0x07000000D001);
    EXPECT_TRUE(XcardMenu(*card).contains(C_map + " / " + item + " (on)"));
    card->XperformPopupAction(1000002);
    card->XperformPopupAction(1000001);
    EXPECT_EQ(plavo->mappedDeviceID, 0);
    definition->confMap = confMap;
}

TEST_F(XKaltorControlDeviceGUIComponentTest, ALogoOfAnotherSizeIsDrawnAsNone)
{
    auto* plavo = placeDevice<XPlavoDevice>(C_plavoID, 10, 10, 200, 180);
    ASSERT_NE(openProject(), nullptr);
    auto* card = cardOf<XPlavoDeviceGUIComponent>(plavo);
    ASSERT_NE(card, nullptr);
    // A damaged design's 1,000 bytes, all set: nothing black inside the logo box, nothing read past.
    plavo->logoData.setSize(1000);
    plavo->logoData.fillWith(0xFF);
    juce::Image picture(juce::Image::ARGB, card->getWidth(), card->getHeight(), true);
    {
        juce::Graphics g(picture);
        card->paint(g);
    }
    for (int y = 20; y < 128; ++y)
        for (int x = 45; x < 155; ++x)
            ASSERT_NE(picture.getPixelAt(x, y).getARGB(), juce::Colours::black.getARGB()) << x << "," << y;
}

TEST_F(XKaltorControlDeviceGUIComponentTest, TheLogoAsTheUserSeesItOnAWideAndANarrowCard)
{
    DZ_RUN_AS_WINDOW_TEST();
    auto* wide = placeDevice<XPlavoDevice>(C_plavoID, 10, 10, 200, 180);
    auto* narrow = placeDevice<XPlavoDevice>(C_plavoID, 240, 10, 120, 180);
    ASSERT_NE(openProject(), nullptr);
    for (auto* device : { wide, narrow })
    {
        juce::var empty("");
        device->logoName = "old.png";
        ASSERT_TRUE(cardOf<XPlavoDeviceGUIComponent>(device)->XupdatePropertyAttributes(208, empty));
    }
    ASSERT_TRUE(host->XshowAt(20, 40));
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return screenPicture(*editor, { 0, 0, 380, 200 }); },
                                                  "tests/gui/network/XPlavoDeviceCardLogos.png", 300, message))
        << message;

    // The narrow card's logo starts at x 15 and is clipped at W - 15.
    auto* card = cardOf<XPlavoDeviceGUIComponent>(narrow);
    const auto picture = screenPicture(*card, card->getLocalBounds());
    ASSERT_TRUE(picture.isValid());
    int left = picture.getWidth(), right = -1;
    for (int y = 20; y < 128; ++y)
        for (int x = 3; x < picture.getWidth() - 3; ++x)
            if (picture.getPixelAt(x, y).getBrightness() < 0.2f)
            {
                left = juce::jmin(left, x);
                right = juce::jmax(right, x);
            }
    EXPECT_GE(left, 15);
    EXPECT_EQ(right, picture.getWidth() - 16);
}

TEST_F(XKaltorControlDeviceGUIComponentTest, ClearingTheImageFileInThePropertySheetRestoresTheDefaultLogo)
{
    DZ_RUN_AS_WINDOW_TEST();
    XTestAppFolder folder;
    const juce::String image = xwriteImage(folder.file("own.png"), 100, 80).getFullPathName();
    auto* plavo = placeDevice<XPlavoDevice>(C_plavoID, 10, 10, 200, 180);
    ASSERT_NE(openProject(), nullptr);
    auto* card = cardOf<XPlavoDeviceGUIComponent>(plavo);
    juce::var own(image);
    ASSERT_TRUE(card->XupdatePropertyAttributes(208, own));
    XObjectPropertyDisplay sheet;
    juce::Viewport scroll;
    auto* box = showLogoRow(*card, sheet, scroll);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->XgetValue(), image);
    // The sheet's clear button empties the name: the embedded default logo comes back.
    ASSERT_TRUE(XclickAndWait(box->XgetClearButton(), [&] { return plavo->logoName == "defaultLogo.png"; }));
    ASSERT_EQ(plavo->logoData.getSize(), 1568u);
    EXPECT_FALSE(xbit(plavo->logoData, 16, 6));
    EXPECT_TRUE(presenter.shown.isEmpty());
}

TEST_F(XKaltorControlDeviceGUIComponentTest, AJPEGChosenInThePropertySheetBecomesTheLogoAndAGIFIsRefused)
{
    DZ_RUN_AS_WINDOW_TEST();
    XTestAppFolder folder;
    // The user's pictures: a black JPEG of 100 x 80, and a GIF.
    const juce::File photo = folder.file("logo.jpg");
    {
        juce::Image black(juce::Image::RGB, 100, 80, true);
        juce::JPEGImageFormat jpeg;
        juce::FileOutputStream out(photo);
        ASSERT_TRUE(jpeg.writeImageToStream(black, out));
    }
    const juce::File gif = folder.file("logo.gif");
    const unsigned char gifBytes[] = { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                                       0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B };
    ASSERT_TRUE(gif.replaceWithData(gifBytes, sizeof(gifBytes)));

    auto* plavo = placeDevice<XPlavoDevice>(C_plavoID, 10, 10, 200, 180);
    ASSERT_NE(openProject(), nullptr);
    auto* card = cardOf<XPlavoDeviceGUIComponent>(plavo);
    ASSERT_NE(card, nullptr);
    XObjectPropertyDisplay sheet;
    juce::Viewport scroll;
    auto* box = showLogoRow(*card, sheet, scroll);
    ASSERT_NE(box, nullptr);

    // The chooser's name field takes the path; Return confirms it.
    const auto choose = [&](const juce::File& file) {
        if (!XclickAndWait(box->XgetChooseButton(), [] { return XshownFileBrowser() != nullptr; }))
            return false;
        for (auto* child : XshownFileBrowser()->getChildren())
            if (auto* name = dynamic_cast<juce::TextEditor*>(child))
                return XclickToFocus(*name, 5) && Xxdotool({ "type", "--delay", "20", "--", file.getFullPathName() })
                       && Xxdotool({ "key", "Return" }) && Xxdotool({ "key", "Return" })
                       && XwaitForWindowMessages([] { return XshownFileBrowser() == nullptr; });
        return false;
    };

    // The JPEG is read: 100 x 80 black lands at offsets 6 and 16, and the design has changed.
    design->modified = false;
    ASSERT_TRUE(choose(photo));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return plavo->logoName == photo.getFullPathName(); }))
        << presenter.shown.joinIntoString("|");
    ASSERT_EQ(plavo->logoData.getSize(), 1568u);
    EXPECT_TRUE(xbit(plavo->logoData, 16, 6));
    EXPECT_TRUE(xbit(plavo->logoData, 95, 105));
    EXPECT_FALSE(xbit(plavo->logoData, 15, 6));
    EXPECT_FALSE(xbit(plavo->logoData, 96, 106));
    EXPECT_TRUE(design->modified);
    EXPECT_TRUE(presenter.shown.isEmpty());

    // The GIF is refused with a message: the logo and the design stay as they were.
    const juce::MemoryBlock logo = plavo->logoData;
    design->modified = false;
    presenter.shown.clear();
    ASSERT_TRUE(choose(gif));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !presenter.shown.isEmpty(); }));
    EXPECT_EQ(presenter.shown[0], XPlavoDeviceGUIComponent::C_unsupportedFormatMessage + gif.getFullPathName());
    EXPECT_EQ(plavo->logoName, photo.getFullPathName());
    EXPECT_EQ(plavo->logoData, logo);
    EXPECT_FALSE(design->modified);
}
