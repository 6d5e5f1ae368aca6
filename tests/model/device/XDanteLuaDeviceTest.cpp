// The Lua-driven Dante device model: the driver texts written from the installed driver (escaped,
// read back through the safe reader), points from the definition's counts with the card's limit,
// and the move to another driver that re-targets only the generic controls of its pages.
#include <gtest/gtest.h>

#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/control/XControlButtonComponent.h"
#include "model/control/XControlDialComponent.h"
#include "model/device/XDanteLuaDevice.h"
#include "tests/model/device/XNetworkDeviceTestSupport.h"

namespace
{
class DanteLuaDevice : public XNetworkDeviceFixture
{
};
} // namespace

TEST_F(DanteLuaDevice, DriverTextsAreWrittenFromTheInstalledDriverAndReadBack)
{
    struct Case
    {
        DormekObjectID id;
        // LUA_MANF, LUA_AUTHOR, LUA_CDATE, LUA_DESC, LUA_SIGN; null: not written.
        const char* texts[5];
    };
    const char* const names[5] = { "LUA_MANF", "LUA_AUTHOR", "LUA_CDATE", "LUA_DESC", "LUA_SIGN" };
    for (const Case& c : { Case { 4100000, { "Bolt & \"Sons\"", nullptr, "2026-01-02", "Amp <rack> driver", nullptr } },
                           Case { 4600000, { "Acme", "Ann", "2026-02-03", "Signed", "" } },
                           Case { 4100001, { nullptr, nullptr, nullptr, nullptr, nullptr } } })
    {
        SCOPED_TRACE(juce::String(c.id));
        auto model = make<XDanteLuaDevice>(c.id);
        // Texts read from an older project are not written back when no driver is installed.
        model->luaManufacturer = "Stale";
        model->luaAuthor = "Stale";
        juce::String text;
        auto element = saved(*model, "DANTE_DEVICE", &text);
        ASSERT_NE(element, nullptr) << text;
        for (int i = 0; i < 5; ++i)
        {
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(element->hasAttribute(names[i]), c.texts[i] != nullptr);
            if (c.texts[i] != nullptr)
            {
                EXPECT_EQ(element->getStringAttribute(names[i]), c.texts[i]);
            }
        }

        auto loaded = make<XDanteLuaDevice>(c.id);
        ASSERT_TRUE(loaded->XloadXML(element.get()));
        EXPECT_EQ(loaded->luaManufacturer, c.texts[0] != nullptr ? c.texts[0] : "");
        EXPECT_EQ(loaded->luaAuthor, c.texts[1] != nullptr ? c.texts[1] : "");
        EXPECT_EQ(loaded->luaDescription, c.texts[3] != nullptr ? c.texts[3] : "");
    }

    // The SIGN text of a downloaded driver is escaped like every other value.
    XDefinitionLibraryManager::XgetLuaDeviceDriverDefinition(4600000)->signature = "k=\"v\" & <w>";
    auto signedModel = make<XDanteLuaDevice>(4600000);
    juce::String text;
    auto element = saved(*signedModel, "DANTE_DEVICE", &text);
    ASSERT_NE(element, nullptr) << text;
    EXPECT_EQ(element->getStringAttribute("LUA_SIGN"), "k=\"v\" & <w>");
    auto loaded = make<XDanteLuaDevice>(4600000);
    ASSERT_TRUE(loaded->XloadXML(element.get()));
    EXPECT_EQ(loaded->luaSign, "k=\"v\" & <w>");
}

TEST_F(DanteLuaDevice, PointsComeFromTheDefinitionWithinTheCardsLimit)
{
    const juce::String inputLimit("XDeviceIOCard::XsetCustomInputPointsForType: Exceed max number of Input points");
    struct Case
    {
        DormekObjectID id;
        int audio[2], network[2];
        int limitLines;
    };
    // IO types: 4 audio, 2 network audio; counts of inputs and outputs.
    for (const Case c : { Case { 4100000, { 2, 3 }, { 4, 5 }, 0 }, Case { 4100001, { 0, 2 }, { 2, 2 }, 1 },
                          Case { 4100002, { 2, 2 }, { 0, 0 }, 0 } })
    {
        SCOPED_TRACE(juce::String(c.id));
        const int before = log.count(inputLimit);
        auto model = make<XDanteLuaDevice>(c.id);
        EXPECT_TRUE(model->XreConstructIOPointsFromDefinition());
        EXPECT_EQ(model->pointCounts[4][0], c.audio[0]);
        EXPECT_EQ(model->pointCounts[4][1], c.audio[1]);
        EXPECT_EQ(model->pointCounts[2][0], c.network[0]);
        EXPECT_EQ(model->pointCounts[2][1], c.network[1]);
        EXPECT_EQ(log.count(inputLimit) - before, c.limitLines);
    }
}

TEST_F(DanteLuaDevice, MovingToAnotherDriverRetargetsOnlyGenericControls)
{
    auto model = make<XDanteLuaDevice>(4100000);
    model->XreConstructIOPointsFromDefinition();
    auto* page = new XKaltorControlPanelContainer();
    page->objectID = XKaltorControlPanelContainer::C_objectID;
    page->parent = model.get();
    page->XobjectInitialize();
    model->XaddChild(page);

    auto* dial = new XControlDialComponent();
    dial->parent = page;
    dial->controlKind = DORMEK_CONTROL_GENERIC;
    auto* generic = new XDSPGenericParameterID();
    generic->protocol = 2000001;
    dial->parameterList.add(generic);
    auto* secondGeneric = new XDSPGenericParameterID();
    secondGeneric->protocol = 2000001;
    dial->parameterList.add(secondGeneric);
    page->XaddChild(dial);

    auto* button = new XControlButtonComponent();
    button->parent = page;
    button->controlKind = DORMEK_CONTROL_DSP;
    button->parameterList.add(new XDSPDormekParameterID());
    page->XaddChild(button);

    model->XreMapObjectID(4600000);
    EXPECT_EQ(model->objectID, 4600000);
    EXPECT_EQ(dial->controlKind, (int) DORMEK_CONTROL_LUA_DRIVER);
    EXPECT_EQ(generic->protocol, 4600000u);
    EXPECT_EQ(secondGeneric->protocol, 2000001u);
    EXPECT_EQ(button->controlKind, (int) DORMEK_CONTROL_DSP);
    // The points follow the new definition: one audio input and output, no network audio.
    EXPECT_EQ(model->pointCounts[4][0], 1);
    EXPECT_EQ(model->pointCounts[2][0], 0);
}
