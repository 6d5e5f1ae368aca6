// Buttons: older files (NAME, DEF_NAME), the picture bytes in the stored base-64 form (resource
// pictures by name only, malformed or oversized texts refused), the hold time, the type change in
// the property sheet, and every button kind on a real page read back byte for byte.
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "core/XPanelPictureFile.h"
#include "model/control/XControlButtonComponent.h"
#include "object/XPropertyDataList.h"
#include "tests/model/control/XControlPageTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestXML.h"

using namespace control_test;

namespace
{
// The creators are registered before each creation, because the factory is asked for the object by
// its number right after. The result is null when the object made is not a button.
std::unique_ptr<XControlButtonComponent> makeButton(int objectID = 112017)
{
    XControlObjectCreators::Xregister();
    return std::unique_ptr<XControlButtonComponent>(
        dynamic_cast<XControlButtonComponent*>(XBaseObject::XcreateObject(objectID, nullptr, nullptr)));
}

// The same size and seed give the same bytes again, so a test can rebuild the expected picture
// later instead of keeping a copy. Zero bytes can occur too.
juce::MemoryBlock randomBytes(size_t size, int seed)
{
    juce::Random random(seed);
    juce::MemoryBlock block(size);
    for (size_t i = 0; i < size; ++i)
        block[i] = (char) random.nextInt(256);
    return block;
}

// Fixture whose helpers go one way each: attributes() writes a button and returns its part of the
// start tag, while read() makes a new button from such a text.
class Button : public ::testing::Test
{
protected:
    /** The button's own attributes as written to a real file (from BUTTON_ on). */
    juce::String attributes(XControlButtonComponent& button, bool third = false)
    {
        return writtenAttributes(button, folder.file("button.xml"), third, " BUTTON_");
    }

    static std::unique_ptr<XControlButtonComponent> read(const juce::String& attributesText)
    {
        auto button = readAttributes<XControlButtonComponent>(112017, attributesText);
        EXPECT_NE(button, nullptr);
        return button;
    }

    XTestAppFolder folder;
    // Property rows are collected here by index. They stay until XclearAll, so a test that loads
    // twice must clear in between.
    XPropertyDataList list;
};
} // namespace

TEST_F(Button, OlderFilesReadAsTheDesignMeantThem)
{
    // NAME fills both texts, but not when BUTTON_ON_TEXT is present: then the off text stays
    // empty. DEF_NAME sets the type by exact spelling, so ToggleColorButton gives 5 and
    // ToggleColourButton leaves 0. An explicit BUTTON_TYPE of 4 beats the name.
    struct Case
    {
        const char* attributes;
        int type;
        bool forceSend;
        const char* offText;
        const char* onText;
    } cases[] = {
        { " NAME=\"Mute\"", 0, true, "Mute", "Mute" }, // a new button force-sends already
        { " BUTTON_ON_TEXT=\"On\" NAME=\"Mute\"", 0, true, "", "On" },
        { " DEF_NAME=\"ActionColourButton\"", 2, true, "", "" },
        { " DEF_NAME=\"ToggleColorButton\"", 5, true, "", "" },
        { " DEF_NAME=\"ToggleColourButton\"", 0, true, "", "" },
        { " BUTTON_TYPE=\"4\" DEF_NAME=\"ActionButton\"", 4, true, "", "" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        auto button = read(c.attributes);
        EXPECT_EQ(button->buttonType, c.type);
        EXPECT_EQ(button->forceSend, c.forceSend);
        EXPECT_EQ(button->offText, c.offText);
        EXPECT_EQ(button->onText, c.onText);
    }
    // A toggle that never force-sent gets it from the push name.
    auto button = makeButton();
    // Cleared by hand, since a new button starts with it set and the effect of the name would not
    // show.
    button->forceSend = false;
    auto element = XtestParseXML("<COMPONENT DEF_NAME=\"ActionRoundButton\"/>");
    button->XloadXMLAttribute(element.get());
    EXPECT_EQ(button->buttonType, 3);
    EXPECT_TRUE(button->forceSend);
}

TEST_F(Button, PicturesTravelAsCheckedBase64UnlessTheyAreEmbedded)
{
    auto button = makeButton();
    button->buttonType = 7;
    button->offImageName = "pic.png";
    button->offImageData.append("AB", 2);
    // The 2 before the dot is the number of bytes. Their 16 bits need three characters of six bits
    // each.
    EXPECT_EQ(attributes(*button),
              " BUTTON_IMG_NAME=\"pic.png\" BUTTON_IMG_DATA=\"2.AID\" IMG_SYS=\"TRUE\" BUTTON_TYPE=\"7\"");

    // An embedded resource travels by its name alone.
    ASSERT_GT(BinaryData::namedResourceListSize, 0);
    // The two bytes are still in the button; the changed name alone keeps them out of the file.
    button->offImageName = BinaryData::namedResourceList[0];
    EXPECT_FALSE(attributes(*button).contains("BUTTON_IMG_DATA"));

    // A random 100 kB picture comes back whole; texts that are not the checked form change nothing.
    const juce::MemoryBlock big = randomBytes(100000, 7);
    const juce::String text = big.toBase64Encoding();
    // Each refused text breaks one condition: it is empty, has no count, has a count that does not
    // fit its characters (3 bytes would need four), has a count one above the size limit, or has a
    // negative count.
    struct Case
    {
        juce::String data;
        bool taken;
    } cases[] = {
        { text, true },
        { "", false },
        { "AID", false },
        { "3.AID", false },                                 // count and characters disagree
        { juce::String(XPanelPictureFile::C_maxPictureSize + 1) + ".", false },
        { "-2.AID", false },
    };
    for (auto& c : cases)
    {
        // The first text has well over 100000 characters, so a failure message shows just its
        // start.
        SCOPED_TRACE(c.data.substring(0, 20));
        auto element = XtestParseXML("<COMPONENT BUTTON_TYPE=\"8\" BUTTON_ON_IMG_DATA=\"" + c.data + "\"/>");
        ASSERT_NE(element, nullptr);
        auto loaded = makeButton();
        // The old content makes a refusal visible: a picture that was cleared or half read would
        // no longer equal these four bytes.
        loaded->onImageData.append("kept", 4);
        // A bad picture text does not fail the load of the button.
        EXPECT_TRUE(loaded->XloadXMLAttribute(element.get()));
        EXPECT_EQ(loaded->onImageData, c.taken ? big : juce::MemoryBlock("kept", 4));
    }
}

TEST_F(Button, HoldTimeAndTypeChangesInThePropertySheet)
{
    auto button = read(" BUTTON_TYPE=\"11\" BUTTON_MIN_HOLD_TIME=\"30\"");
    // Loading takes 30 as it stands, although the property sheet raises anything this low to 50
    // below.
    EXPECT_EQ(button->minHoldTime, 30);
    EXPECT_FALSE(attributes(*button).contains("BUTTON_MIN_HOLD_TIME"));
    button->XloadPropertyAttributes(list, true, true);
    EXPECT_EQ(list.rows[176].value, juce::var(30));
    juce::var hold(20);
    EXPECT_TRUE(button->XupdatePropertyAttributes(176, hold));
    // An edit to 20 is raised to 50 and reported as a change. Entering 50 afterwards changes
    // nothing and returns false.
    EXPECT_EQ(button->minHoldTime, 50);
    EXPECT_FALSE(button->XupdatePropertyAttributes(176, hold = 50));

    XParameterDefinition definition;
    setRange(definition, -10, 10, 1, 0, 0);
    auto toggle = makeButton(112005);
    toggle->buttonType = 4;
    toggle->forceSend = false;
    toggle->cachedParameterDefinition = &definition;
    // The button's own range is narrower than the definition's -10 to 10, so the test can tell
    // which minimum the type change uses.
    toggle->minValue = -3;
    toggle->maxValue = 8;
    juce::var push(1), back(4);
    EXPECT_TRUE(toggle->XupdatePropertyAttributes(88, push));
    // The target is the button's own minimum of -3, although that minimum is unset afterwards. It
    // must therefore be read before the limits are reset; after the reset, -3 would be lost.
    EXPECT_EQ(toggle->targetValue, -3);
    EXPECT_TRUE(toggle->forceSend);
    EXPECT_EQ(toggle->maxValue, XControlBaseComponent::C_unsetMax);
    EXPECT_EQ(toggle->minValue, XControlBaseComponent::C_unsetMin);
    EXPECT_EQ(toggle->stepValue, XControlBaseComponent::C_unsetStep);
    EXPECT_FALSE(toggle->XupdatePropertyAttributes(88, push));
    EXPECT_TRUE(toggle->XupdatePropertyAttributes(88, back));
    // Going back to type 4 undoes the push behaviour: the target becomes -1 and force-send is
    // switched off.
    EXPECT_EQ(toggle->targetValue, -1);
    EXPECT_FALSE(toggle->forceSend);

    // Which rows a type shows.
    list.XclearAll();
    toggle->XloadPropertyAttributes(list, true, true);
    EXPECT_TRUE(list.rows[78].present && list.rows[79].present && !list.rows[26].present && !list.rows[27].present);
    EXPECT_FALSE(list.rows[7].present);
    juce::var image(12);
    toggle->XupdatePropertyAttributes(88, image);
    // Without clearing, rows left from type 4 would still count as present for type 12.
    list.XclearAll();
    toggle->XloadPropertyAttributes(list, true, true);
    EXPECT_TRUE(list.rows[80].present && list.rows[81].present && list.rows[176].present && list.rows[7].present);
}

TEST_F(Button, DeviceDesignsNameTheButtonByItsOnTextAndEscapeEveryText)
{
    auto button = makeButton();
    button->buttonType = 5;
    button->offText = "Off";
    button->onText = "On \"A\"";
    button->consoleTypeName = "Toggle\"<x>";
    // The third argument asks for the device design; the plain design checked below carries no
    // such name.
    const juce::String written = attributes(*button, true);
    EXPECT_TRUE(written.contains(" NAME=\"On &quot;A&quot;\"")) << written;
    EXPECT_TRUE(written.contains(" DEF_NAME=\"Toggle&quot;&lt;x&gt;\"")) << written;
    EXPECT_FALSE(attributes(*button).contains("NAME=\"On"));
    // The escaped name reads back as stored.
    auto again = read(written);
    EXPECT_EQ(again->consoleTypeName, "Toggle\"<x>");
}

TEST_F(Button, EveryButtonKindComesBackFromARealPageByteForByte)
{
    std::vector<XBaseObject*> buttons;
    // Types run 1, 3, 5 and so on up to 13 over the seven object numbers, so 112019 gets type 7
    // and becomes the child at index 3.
    int type = 1;
    for (int id : { 112005, 112017, 112018, 112019, 112020, 115000, 116000 })
    {
        auto button = makeButton(id);
        button->buttonType = type;
        type += 2;
        button->offText = "Off & <out>";
        button->onText = "On";
        button->offImageName = "off.png";
        button->onImageName = "on.png";
        button->offImageData = randomBytes(300, id);
        button->onImageData = randomBytes(200, id + 1);
        button->reverse = id == 112018;
        button->repeatTime = 250;
        if (id == 116000)
            button->XcreateInitialGenericControlParameter();
        // The smart pointer gives the button up here; the bare pointers go on to the page helper.
        buttons.push_back(button.release());
    }
    const PageRoundTrip trip = roundTripOnPage(buttons, folder.file("page.xml"));
    // Two empty texts would also be equal, so the comparison below means nothing without this
    // check.
    ASSERT_TRUE(trip.written.isNotEmpty());
    ASSERT_EQ(trip.page->XgetChildren().size(), 7);
    EXPECT_EQ(trip.rewritten, trip.written);
    auto* image = dynamic_cast<XControlButtonComponent*>(trip.page->XgetChildren()[3]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->buttonType, 7);
    // Equal texts alone would not show a picture lost before the first writing, so the bytes are
    // rebuilt from the seed, which is the object number, and compared.
    EXPECT_EQ(image->offImageData, randomBytes(300, 112019));
    EXPECT_EQ(image->onImageData.getSize(), 0u); // type 7 has no on picture
}
