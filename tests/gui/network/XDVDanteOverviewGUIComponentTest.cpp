// The Dante overview tiles on an editing canvas of the editor test host: what a tile shows of an
// unbound device, one interface and two (compared with a picture: name bar, row labels, columns,
// speed, status line, dot, IO mark), the pop-up with its one item in every mode, and reordering by
// dragging one tile onto another with the pointer (orders 0 to n - 1 afterwards, gaps closed).
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "gui/dialog/XDanteDeviceSetupDialog.h"
#include "gui/network/XDVDanteOverviewGUIComponent.h"
#include "gui/view/XGUIConstant.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"
#include "tests/gui/network/XDanteViewTestSupport.h"

namespace
{
class XDVDanteOverviewGUIComponentTest : public XDanteViewFixture
{
protected:
    /** A connection-detail model shown as a tile at (x, y), w x 120. */
    XDanteConnectionDetailDevice* addTile(XPhysicalDevice* device, const juce::String& name, int x, int y, int w)
    {
        auto* model = addDetailModel(device, 0, 0, name);
        model->guiObjectID = 420000;
        model->XSizableComponent::x = x;
        model->XSizableComponent::y = y;
        model->XSizableComponent::width = w;
        model->XSizableComponent::height = 120;
        return model;
    }
    XBaseEditor* openOverview()
    {
        return openProjectWith([](XBaseContainer& container) { return std::make_unique<XBaseEditor>(&container); }, 900,
                               500);
    }
    XDVDanteOverviewGUIComponent* tileOf(const XBaseObject* model)
    {
        return dynamic_cast<XDVDanteOverviewGUIComponent*>(host->XgetEditor()->XgetChildComponent(model->componentID));
    }
    static juce::Colour pixel(const juce::Image& picture, int x, int y) { return picture.getPixelAt(x, y); }
};

bool xnear(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) < 24 && std::abs(a.getGreen() - b.getGreen()) < 24
           && std::abs(a.getBlue() - b.getBlue()) < 24;
}
} // namespace

TEST_F(XDVDanteOverviewGUIComponentTest, TilesShowTheirDevicesInterfacesAndClock)
{
    DZ_RUN_AS_WINDOW_TEST();
    auto* one = addDanteDevice({ 0x0C01, "Stage-One", 0, 0, 0xC1, true, 48000, 1 });
    auto* two = addDanteDevice({ 0x0C02, "Stage-Two", 0, 0, 0xC2, true, 48000, 2 });
    auto& oneProxy = *proxyOf(one);
    XDanteDeviceProxyTestAccess::setInterface(oneProxy, 0, true, 100);
    XDanteDeviceProxyTestAccess::setClock(oneProxy, 0, 2, "Listening");
    XDanteDeviceProxyTestAccess::setServo(oneProxy, 1, "Unlocked");
    auto& twoProxy = *proxyOf(two);
    XDanteDeviceProxyTestAccess::setInterface(twoProxy, 0, true, 1000);
    XDanteDeviceProxyTestAccess::setInterface(twoProxy, 1, false, 0);
    XDanteDeviceProxyTestAccess::setClock(twoProxy, 1, 6, "Slave");
    XDanteDeviceProxyTestAccess::setServo(twoProxy, 1, "Unlocked");
    auto* spare = addTile(nullptr, "Spare", 10, 10, 250);
    addTile(one, "Stage-One", 270, 10, 250);
    auto* dual = addTile(two, "Stage-Two", 530, 10, 300);
    ASSERT_NE(openOverview(), nullptr);
    ASSERT_TRUE(host->XshowAt(20, 40));
    juce::String message;
    juce::Image picture;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown(
        [&] { return picture = screenPicture(*host->XgetEditor(), { 0, 0, 840, 140 }); },
        "tests/gui/network/XDanteOverviewTiles.png", 300, message))
        << message;
    // The dot: yellow without a device, lime for SYNC on the secondary interface alone.
    EXPECT_TRUE(xnear(pixel(picture, 10 + 74, 10 + 102), juce::Colours::yellow));
    EXPECT_TRUE(xnear(pixel(picture, 530 + 74, 10 + 102), juce::Colours::lime));
    // The IO mark lies between x = 257 and 267: on the 300-wide tile only.
    EXPECT_TRUE(xnear(pixel(picture, 530 + 264, 10 + 50), juce::Colours::black));
    EXPECT_EQ(tileOf(spare)->getWidth(), 250);
    EXPECT_FALSE(xnear(pixel(picture, 10 + 264, 10 + 50), juce::Colours::black));
    juce::ignoreUnused(dual);

    // The one item, in control mode too; choosing it shows the set-up dialog on the tile's model.
    EXPECT_EQ(XcardMenu(*tileOf(spare)), juce::StringArray({ "30 Dante Device Setup" }));
    tileOf(spare)->XsetGUIOperatingMode(XGUI_CONTROL_MODE, true);
    EXPECT_EQ(XcardMenu(*tileOf(spare)), juce::StringArray({ "30 Dante Device Setup" }));
    const int listeners = spare->destroyedListeners.size();
    tileOf(spare)->XperformPopupAction(XDVDanteOverviewGUIComponent::C_menuDanteSetup);
    ASSERT_TRUE(XwaitForWindowMessages([] { return XDanteDeviceSetupDialog::C_Singleton != nullptr
                                                    && XDanteDeviceSetupDialog::C_Singleton->isShowing(); }));
    auto* dialog = XDanteDeviceSetupDialog::C_Singleton;
    EXPECT_EQ(dialog->XgetActiveModel(), spare);
    EXPECT_EQ(dialog->XgetOwnModel(), nullptr);
    auto* window = dialog->findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), "Dante Device Setup");
    EXPECT_GT(spare->destroyedListeners.size(), listeners);
    XcloseSetupDialog<XDanteDeviceSetupDialog>();
    EXPECT_EQ(spare->destroyedListeners.size(), listeners);
}

TEST_F(XDVDanteOverviewGUIComponentTest, TilesAreReorderedByDraggingOneOntoAnother)
{
    DZ_RUN_AS_WINDOW_TEST();
    juce::Array<XDanteConnectionDetailDevice*> models;
    for (auto [name, x, y] : { std::tuple<const char*, int, int>("A", 10, 10), { "B", 270, 10 }, { "C", 530, 10 },
                               { "D", 10, 200 } })
        models.add(addTile(nullptr, name, x, y, 250));
    // Orders with gaps, as a loaded document may hold them.
    const int orders[] = { 0, 2, 5, 7 };
    for (int i = 0; i < 4; ++i)
        models[i]->displayOrder = orders[i];
    ASSERT_NE(openOverview(), nullptr);
    ASSERT_TRUE(host->XshowAt(20, 40));
    auto* editor = host->XgetEditor();
    juce::Array<XDVDanteOverviewGUIComponent*> tiles;
    for (auto* model : models)
    {
        tiles.add(tileOf(model));
        ASSERT_NE(tiles.getLast(), nullptr);
    }
    const auto ordersNow = [&] {
        juce::String text;
        for (int i = 0; i < 4; ++i)
            text << models[i]->displayOrder << (tiles[i]->displayOrder == models[i]->displayOrder ? "" : "!") << " ";
        return text.trimEnd();
    };
    // The pointer drags a tile from its middle onto another tile's upper or lower half.
    const auto drag = [&](int from, int onto, int y) {
        return XdragOnScreen(*tiles[from], { 125, 60 }, tiles[from]->getLocalPoint(tiles[onto], juce::Point<int>(125, y)),
                             8);
    };

    // D onto the upper half of A: D comes first, the others follow in their order, gaps closed.
    ASSERT_TRUE(drag(3, 0, 20));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return ordersNow() == "1 2 3 0"; })) << ordersNow();
    EXPECT_EQ(editor->XgetHighestDisplayOrder(), 3);
    // A onto the lower half of C: A comes right after C.
    ASSERT_TRUE(drag(0, 2, 100));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return ordersNow() == "3 1 2 0"; })) << ordersNow();
    // A tile dropped onto itself changes nothing.
    ASSERT_TRUE(drag(1, 1, 20));
    XwaitForWindowMessages([&] { return !editor->isDragAndDropActive(); });
    EXPECT_EQ(ordersNow(), "3 1 2 0");
    for (auto* tile : tiles)
        EXPECT_FALSE(tile->XgetAboveIndicator() || tile->XgetBelowIndicator());
    // No tile moved.
    EXPECT_EQ(tiles[3]->getPosition(), juce::Point<int>(10, 200));
    EXPECT_EQ(tiles[0]->getPosition(), juce::Point<int>(10, 10));
}
