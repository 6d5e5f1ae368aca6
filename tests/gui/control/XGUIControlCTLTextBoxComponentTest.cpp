// The control-logic value field: typed input checked and converted by value type (length limit,
// percentage cut to one decimal and range, hex pairs into bytes, IP form), each accepted value
// stored into the design's module once and each refusal shown as one warning; byte strings shown
// as hex or characters with the mode button; and typing into the field in a real window.
#include <gtest/gtest.h>

#include "gui/control/XGUIControlCTLTextBoxComponent.h"
#include "model/control/XControlTextBoxComponent.h"
#include "object/XParameterDefinition.h"
#include "tests/gui/control/XControlViewTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XTestWindow.h"

namespace
{
/** A field bound to one parameter of an offline design module that records its stores. */
struct FieldFixture
{
    // The box gets its settings, parameter and module before the view is built on it. In offline
    // mode accepted values end up in module.stores, where the tests read them.
    FieldFixture(int valueType, int hexConversion, int maxAscii = XControlCTLTextBoxComponent::C_noLimit)
    {
        control_view_test::initViewConstants();
        box.XobjectInitialize();
        box.textValueType = valueType;
        box.hexConversion = hexConversion;
        box.maxAscii = maxAscii;
        box.width = 200;
        box.height = 30;
        box.dataMode = DORMEK_DATA_OFFLINE;
        box.cachedParameterDefinition = &definition;
        control_test::bind(box, control_view_test::kaltorParameterOn(0x0001000000000D01LL, 3));
        box.offlineModule = &module;
        view = std::make_unique<XGUIControlCTLTextBoxComponent>(&box);
        view->XobjectInitialize();
        view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        view->XinstantiateGUIChildObject();
    }
    ~FieldFixture()
    {
        // The view works on a raw pointer to box, so it goes first. The box then lets go of the
        // module before the members themselves are destroyed.
        view.reset();
        box.offlineModule = nullptr;
    }
    /** The field's text changes as after an edit. */
    void type(const juce::String& text)
    {
        // A juce::Label ignores a text equal to its current one. Clearing it silently first makes
        // a repeated text count as a new edit, so the check that the same value is not stored
        // twice really reaches the view's handler.
        view->XgetLabel().setText({}, juce::dontSendNotification);
        // Synchronous, so the store or the warning has happened by the time this returns.
        view->XgetLabel().setText(text, juce::sendNotificationSync);
    }

    // Declared before box, which keeps pointers to definition and module, while view comes last
    // because it points to box. Keep this order, as members are destroyed from the bottom up.
    XParameterDefinition definition;
    control_test::MapModule module;
    XControlCTLTextBoxComponent box;
    std::unique_ptr<XGUIControlCTLTextBoxComponent> view;
};

juce::MemoryBlock bytesOf(std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    // Appends the first byte of each int in memory, which is its low byte on a little-endian
    // machine: 0x48 adds the single byte 48 hex.
    for (int v : values)
        block.append(&v, 1);
    return block;
}
} // namespace

TEST(XGUIControlCTLTextBoxComponent, TypedInputIsCheckedByValueTypeAndStoredOnce)
{
    // A non-empty warning marks a refused input, and stored is then not looked at. An empty one
    // means that the input must be accepted and stored.
    struct Case { int valueType; int hex; int maxAscii; juce::String typed; juce::var stored; juce::String warning; };
    // The length limit counts characters, not bytes: the five accented letters take ten bytes in
    // UTF-8 and still pass a limit of 5. An integer field takes the leading digits, so "42abc"
    // gives 42. A byte field reads hex pairs with hex 0 but plain characters with hex 2.
    const Case cases[] = {
        { 0, 0, 5, "abcde", "abcde", {} },
        { 0, 0, 5, "abcdef", {}, "Text cannot be longer than 5 Characters" },
        { 0, 0, 5, juce::String::fromUTF8("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9"), juce::String::fromUTF8("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9"), {} },
        { 0, 0, -1, "a much longer text", "a much longer text", {} },
        { 0, 1, -1, "48 69", "Hi", {} },
        { 1, 0, -1, "42abc", 42, {} },
        { 2, 0, -1, "2.5", 2.5, {} },
        { 3, 0, -1, "12.345", 12.3, {} },
        { 3, 0, -1, "100", 100.0, {} },
        { 3, 0, -1, "-0.1", {}, "Percentage value need to be within 0.0 and 100.0" },
        { 3, 0, -1, "100.1", {}, "Percentage value need to be within 0.0 and 100.0" },
        { 4, 0, -1, "48 65 6c 6c 6f", juce::var(bytesOf({ 0x48, 0x65, 0x6c, 0x6c, 0x6f })), {} },
        { 4, 2, 3, "Hey", juce::var(bytesOf({ 'H', 'e', 'y' })), {} },
        { 4, 2, 3, "Hello", {}, "Text cannot be longer than 3 Characters" },
        { 5, 0, -1, "192.168.1.20", "192.168.1.20", {} },
        { 5, 0, -1, "192.168.1", {}, "Invalid IP address." },
    };
    for (const Case& c : cases)
    {
        // Created anew for each case, so the box count starts at zero, and before the fixture, so
        // it outlives the view that raises the warnings.
        XRecordingMessageBoxPresenter boxes;
        FieldFixture f(c.valueType, c.hex, c.maxAscii);
        f.type(c.typed);
        const juce::String label = c.typed + " as " + juce::String(c.valueType);
        if (c.warning.isNotEmpty())
        {
            // Has to be an ASSERT, since the next line reads element 0.
            ASSERT_EQ(boxes.boxes.size(), 1u) << label;
            EXPECT_EQ(boxes.boxes[0].message, c.warning) << label;
            EXPECT_TRUE(f.module.stores.empty()) << label;
            continue;
        }
        EXPECT_TRUE(boxes.boxes.empty()) << label;
        ASSERT_EQ(f.module.stores.size(), 1u) << label;
        // Compares the type too: "100" in a percentage field must be stored as the double 100.0,
        // and neither an int nor a string would pass.
        EXPECT_TRUE(f.module.stores[0].second.equalsWithSameType(c.stored))
            << label << ": " << f.module.stores[0].second.toString();
        // The same value typed again sends nothing.
        f.type(c.typed);
        EXPECT_EQ(f.module.stores.size(), 1u) << label;
    }
}

TEST(XGUIControlCTLTextBoxComponent, ByteStringsShowAsHexOrCharactersAndTheButtonSwitchesOnlyWhenTheyCan)
{
    XRecordingMessageBoxPresenter boxes;
    {
        // HEX_CONV 2 starts in ASCII; a line feed has no character form: hex, and no way back.
        FieldFixture f(4, 2);
        EXPECT_FALSE(f.view->XisHexMode());
        // Changing the field alone tells the view nothing, so the handler is called by hand on the
        // next line.
        f.box.currentValue = juce::var(bytesOf({ 0x48, 0x65, 0x0A }));
        f.view->XcontrolComponentValueChangedHandler(&f.box);
        EXPECT_EQ(f.view->XgetLabel().getText(), "48 65 0a");
        EXPECT_TRUE(f.view->XisHexMode());
        EXPECT_EQ(f.view->XgetModeButton().getButtonText(), "Hex");
        // triggerClick only posts the click, so the message loop has to run before its effect can
        // be checked.
        f.view->XgetModeButton().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].message, "Hex data contains non ASCII data, cannot switch to ASCII display mode.");
        EXPECT_TRUE(f.view->XisHexMode());

        // Printable bytes switch to characters and back.
        f.box.currentValue = juce::var(bytesOf({ 'H', 'i' }));
        f.view->XcontrolComponentValueChangedHandler(&f.box);
        // The new value alone does not leave hex mode, although both bytes are printable. It takes
        // this click to show the characters.
        f.view->XgetModeButton().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_FALSE(f.view->XisHexMode());
        EXPECT_EQ(f.view->XgetLabel().getText(), "Hi");
        EXPECT_EQ(f.view->XgetModeButton().getButtonText(), "ASCII");
        EXPECT_TRUE(f.view->XgetModeButton().isVisible());
    }
    {
        // HEX_CONV 3: characters, other bytes as full stops, no button.
        FieldFixture f(4, 3);
        f.box.currentValue = juce::var(bytesOf({ 0x41, 0x80, 0x42 }));
        f.view->XobtainDataFromModel();
        // 0x41 is A and 0x42 is B; 0x80 lies outside ASCII and becomes the full stop.
        EXPECT_EQ(f.view->XgetLabel().getText(), "A.B");
        EXPECT_FALSE(f.view->XgetModeButton().isVisible());
    }
}

TEST(XGUIControlCTLTextBoxComponentWindowTest, TypedHexPairsBecomeBytes)
{
    DZ_RUN_AS_WINDOW_TEST();
    FieldFixture f(4, 1);
    ASSERT_TRUE(XshowTestWindow(*f.view, 300, 300));
    // The label's bounds are relative to the view, so the window's position is added to get the
    // screen point for the mouse.
    const auto centre = juce::Point<int>(300, 300) + f.view->XgetLabel().getBounds().getCentre();
    // The pointer gets 0.2 s to settle before a double click with button 1 opens the label's
    // editor.
    ASSERT_TRUE(Xxdotool({ "mousemove", juce::String(centre.x), juce::String(centre.y), "sleep", "0.2", "click", "--repeat",
                           "2", "1" }));
    // Keys sent before the editor is open would be lost, so typing waits for it.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return f.view->XgetLabel().isBeingEdited(); }));
    ASSERT_TRUE(Xxdotool({ "type", "--delay", "20", "48 65 6c 6c 6f" }));
    // Return ends the edit, and only then is the text checked and stored.
    ASSERT_TRUE(Xxdotool({ "key", "Return" }));
    // The keys come from another process and arrive through the message loop, so the store has to
    // be waited for. The ASSERT also guards the access to element 0 below.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !f.module.stores.empty(); }));
    EXPECT_TRUE(f.module.stores[0].second.equalsWithSameType(juce::var(bytesOf({ 0x48, 0x65, 0x6c, 0x6c, 0x6f }))));
    EXPECT_EQ(f.view->XgetLabel().getText(), "48 65 6c 6c 6f");
    f.view->removeFromDesktop();
}
