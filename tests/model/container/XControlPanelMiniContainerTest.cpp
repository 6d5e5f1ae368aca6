// The mini page of a wall panel: its element, rows and paste rule, and the compile of its mini
// controls into the panel's control table, checked byte for byte (and its hash against md5sum).
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/component/XComponentObjectCreators.h"
#include "model/container/XControlPanelMiniContainer.h"
#include "model/control/XControlDialComponent.h"
#include "model/control/XControlMiniControlComponent.h"
#include "object/XObjectDefinitionLibrary.h"
#include "object/XParameterDefinition.h"
#include "object/XPropertyDataList.h"
#include "tests/model/control/XWidgetPageTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

namespace
{
// Builds mini pages through the object factory, puts buttons with hand-made parameter identities
// on them and compiles them into a table of 64-byte records that the tests read back by offset.
// Compile runs the page's compile in its constructor and keeps the maps, table, status and
// message, so a test fills the page first, constructs a Compile and then looks at its fields.
// Further tests cover the page's XML and rows, the answer when no table is given, and the embedded
// layouts.
std::unique_ptr<XControlPanelMiniContainer> makeMiniPage()
{
    XContainerObjectCreators::Xregister();
    return std::unique_ptr<XControlPanelMiniContainer>(dynamic_cast<XControlPanelMiniContainer*>(
        XBaseObject::XcreateObject(XControlPanelMiniContainer::C_objectID, nullptr, nullptr)));
}

// Apart from project, parameter and module name the values are fixed and differ from each other,
// so a swapped field shows up in the byte comparison. The caller receives a raw pointer and hands
// it to a control's parameterList.
XDSPDormekParameterID* dormek(unsigned short project, unsigned char param, const char* module = "GAIN")
{
    auto* id = new XDSPDormekParameterID();
    id->XsetDeviceProjectPermID(project);
    id->XsetModulePermID(0x0102);
    id->XsetDSPModType(3);
    id->XsetModuleDefinitionName(module);
    id->XsetDSPChannelID(4);
    id->XsetDSPAuxID(5);
    id->XsetDSPParamID(param);
    return id;
}

/** A compile with the device map {1 -> 5} and the given all-devices map. */
struct Compile
{
    // The members declared further down are already initialised when this body runs, so the maps
    // and the table exist before the call. Project 1, used by every dormek() identity here, maps
    // to device 5, the number expected in the first eight bytes of a record.
    explicit Compile(XControlPanelMiniContainer& page, std::initializer_list<std::pair<short, juce::int64>> all = {})
    {
        devices.set(1, 5);
        for (auto& entry : all)
            allDevices.set(entry.first, entry.second);
        result = page.XcompileMiniPanel(devices, allDevices, generic, types, image.get(), status, message);
    }
    // No bounds check: the area holds 15360 / 64 = 240 records, so valid indexes are 0 to 239.
    const unsigned char* record(int index) const { return image->dataArea + index * 64; }
    // Four-byte fields are signed and must pass through a 32-bit type to keep their sign: FF FF FF
    // FD gathers to 4294967293 and comes back as -3. Eight-byte device numbers are returned as
    // gathered.
    static juce::int64 bigEndian(const unsigned char* at, int bytes)
    {
        juce::uint64 value = 0;
        for (int index = 0; index < bytes; ++index)
            value = (value << 8) | at[index];
        return bytes == 4 ? (juce::int64) (juce::int32) (juce::uint32) value : (juce::int64) value;
    }

    juce::HashMap<short, juce::int64> devices, allDevices;
    juce::HashMap<short, XDeviceGenericParameterID*> generic;
    juce::HashMap<short, DormekDSPType> types;
    XBrivantaMiniPanelConfig::Ptr image { new XBrivantaMiniPanelConfig() };
    DormekResultStatus status = 0;
    juce::String message;
    bool result = false;
};

// release() gives the button up to the page, so the returned pointer is for setting fields and is
// good only while the page lives.
XControlMiniButtonComponent* addButton(XControlPanelMiniContainer& page)
{
    auto button = widget_test::make<XControlMiniButtonComponent>(113000);
    auto* raw = button.release();
    page.XaddChild(raw);
    return raw;
}
} // namespace

TEST(MiniPage, WritesItsElementWithoutPasswordRowAndPastesBitFive)
{
    XTestAppFolder folder;
    auto page = makeMiniPage();
    ASSERT_NE(page, nullptr);
    auto parsed = XparseForTest("<MINI_PANEL NAME=\"Wall\" PASSWORD=\"12\"/>");
    ASSERT_TRUE(parsed != nullptr && page->XloadXML(parsed.get()));
    XPropertyDataList list;
    EXPECT_TRUE(page->XloadPropertyAttributes(list, true, true));
    EXPECT_FALSE(list.rows[70].present);
    const juce::String written = XwriteToFile(*page, folder.file("page.xml"));
    EXPECT_TRUE(written.startsWith("\n<MINI_PANEL DEF_ID=\"130008\"")) << written;
    EXPECT_TRUE(written.endsWith(">\n</MINI_PANEL>")) << written;
    // Bit five is the value 32: 48 (32 + 16) is accepted because other bits may be set beside it,
    // while 0xFFFFFFDF has every bit except that one and is refused.
    for (unsigned int mask : { 0u, 16u, 32u, 48u, 0xFFFFFFDFu })
        EXPECT_EQ(page->XallowComponentPaste(mask), (mask & 32u) != 0) << mask;

    XTestLogCapture log;
    EXPECT_FALSE(page->XloadContainerXMLFromResource("no_such_layout_xml"));
    EXPECT_EQ(log.count("XControlPanelMiniContainer->XloadContainerXMLFromResource: Cannot Parse XML from resource:no_such_layout_xml"), 1);
}

TEST(MiniPage, CompileWritesOneRecordPerBoundParameterAndFillsTheRestWithFF)
{
    XTestAppFolder folder;
    auto page = makeMiniPage();
    auto* button = addButton(*page);
    // Ten letters against a field of eight: the record keeps "ABCDEFGH". The three-letter name
    // below covers the other side, where zeros fill the field.
    button->parameterList.add(dormek(1, 9, "ABCDEFGHIJ"));
    button->parameterList.add(dormek(1, 10, "EQ3"));
    button->controllerID = 6;
    button->reverse = 1;
    button->targetValue = -3;
    // Not a mini control: no record.
    page->XaddChild(widget_test::make<XControlDialComponent>(112000).release());

    Compile compile(*page);
    ASSERT_TRUE(compile.result);
    // Two parameters on one button give 2 * 64 = 128 bytes; the dial adds nothing.
    EXPECT_EQ(compile.image->dataSize, 128u);
    EXPECT_EQ(compile.image->writePosition, 128u);
    // In order: device 5 in eight bytes, module 0x0102 in two, module type, eight letters of the
    // name, channel, aux and parameter, 22 bytes in all.
    const unsigned char first[] = { 0, 0, 0, 0, 0, 0, 0, 5, 0x01, 0x02, 3, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 4, 5, 9 };
    EXPECT_EQ(std::memcmp(compile.record(0), first, sizeof(first)), 0);
    const unsigned char name[] = { 'E', 'Q', '3', 0, 0, 0, 0, 0 };
    EXPECT_EQ(std::memcmp(compile.record(1) + 11, name, 8), 0);
    EXPECT_EQ(compile.record(1)[21], 10);
    // Bytes 34 to 37 hold the button's target value, followed by one byte each for its controller
    // number and its reverse setting; the record's last 24 bytes stay 0xFF.
    EXPECT_EQ(Compile::bigEndian(compile.record(0) + 34, 4), -3);
    EXPECT_EQ(compile.record(0)[38], 6);
    EXPECT_EQ(compile.record(0)[39], 1);
    for (int index = 40; index < 64; ++index)
        ASSERT_EQ(compile.record(0)[index], 0xFF) << index;
    for (unsigned int index = 128; index < 15360; ++index)
        ASSERT_EQ(compile.image->dataArea[index], 0xFF) << index;

    // The hash covers the data rounded up to the next kilobyte, as md5sum sees those bytes.
    const juce::File table = folder.file("table.bin");
    ASSERT_TRUE(table.replaceWithData(compile.image->dataArea, compile.image->XgetRoundedSize()));
    EXPECT_EQ(compile.image->XgetRoundedSize(), 1024u);
    juce::String digest;
    ASSERT_TRUE(XrunTestTool({ "md5sum", table.getFullPathName() }, folder.get(), digest));
    // md5sum prints the digest, a blank and the file name, so the text is cut at the first blank;
    // both sides are lowered because the case of the hex digits does not matter.
    EXPECT_EQ(digest.upToFirstOccurrenceOf(" ", false, false).toLowerCase(),
              compile.image->XgenerateHash().toLowerCase());
}

TEST(MiniPage, CompileRangesUnboundControlsAllDevicesAndAFullTable)
{
    // Declared before the page so that it is destroyed after it: the button below keeps a plain
    // pointer to this local object.
    XParameterDefinition definition;
    definition.maximum = 100;
    definition.minimum = -100;
    definition.step = 2;
    auto page = makeMiniPage();
    auto* ranged = addButton(*page);
    ranged->parameterList.add(dormek(1, 1));
    ranged->cachedParameterDefinition = &definition;
    // The control's own limits count only inside the definition's range: 50 is below 100 and is
    // kept, -200 is below -100 and becomes -100. The step of 2 comes from the definition.
    ranged->maxValue = 50;
    ranged->minValue = -200;
    addButton(*page); // unbound: one record of 0xFF
    auto* everywhere = addButton(*page);
    everywhere->toAllDevices = true;
    everywhere->controlKind = DORMEK_CONTROL_GENERIC;
    everywhere->parameterList.add(new XDSPGenericParameterID());
    everywhere->parameterList.add(nullptr); // empty entries are skipped
    everywhere->parameterList.add(new XDSPGenericParameterID());

    // Keys 3 and 5 both name device 30, so four entries stand for three devices.
    Compile compile(*page, { { 3, 30 }, { 4, 40 }, { 5, 30 }, { 6, 60 } });
    ASSERT_TRUE(compile.result);
    EXPECT_EQ(Compile::bigEndian(compile.record(0) + 22, 4), 50);
    EXPECT_EQ(Compile::bigEndian(compile.record(0) + 26, 4), -100);
    EXPECT_EQ(Compile::bigEndian(compile.record(0) + 30, 4), 2);
    for (int index = 0; index < 64; ++index)
        ASSERT_EQ(compile.record(1)[index], 0xFF) << index;
    // Three distinct devices, two parameters each, device after device.
    EXPECT_EQ(compile.image->dataSize, 64u * (2 + 6));
    std::vector<juce::int64> seen;
    for (int index = 2; index < 8; ++index)
        seen.push_back(Compile::bigEndian(compile.record(index), 8));
    // The hash map's order is not fixed by the test, so the expected order is read from the same
    // map, with repeated devices dropped.
    juce::Array<juce::int64> order;
    for (juce::HashMap<short, juce::int64>::Iterator entry(compile.allDevices); entry.next();)
        order.addIfNotAlreadyThere(entry.getValue());
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(seen, std::vector<juce::int64>({ order[0], order[0], order[1], order[1], order[2], order[2] }));

    Compile none(*page);
    EXPECT_EQ(none.image->dataSize, 64u * 2); // no device: the all-devices control writes nothing

    auto full = makeMiniPage();
    auto* many = addButton(*full);
    // 300 parameters exceed the 240 records. The compile still returns true and stops at the
    // table's end, leaving no record for parameters 240 onwards or for the second button. The cast
    // wraps from 256 on, well after the last record checked, 239.
    for (int index = 0; index < 300; ++index)
        many->parameterList.add(dormek(1, (unsigned char) index));
    addButton(*full);
    Compile table(*full);
    EXPECT_TRUE(table.result);
    EXPECT_EQ(table.image->dataSize, 15360u);
    EXPECT_EQ(table.image->writePosition, 15360u);
    EXPECT_EQ(table.record(239)[21], 239);
}

TEST(MiniPage, CompileWritesAnExpandedAllDevicesListOncePerDevice)
{
    // A to-all-devices control bound to a Dormek identity is expanded by the device update into
    // one copy per device: the compile writes those copies once, not once more per device, and a
    // second compile of the expanded list gives the same table.
    auto page = makeMiniPage();
    auto* everywhere = addButton(*page);
    everywhere->toAllDevices = true;
    everywhere->parameterList.add(dormek(1, 7));
    // Both passes use the same page, so the second one starts from whatever list the first left on
    // the button.
    for (int pass = 0; pass < 2; ++pass)
    {
        Compile compile(*page, { { 3, 30 }, { 4, 40 }, { 5, 30 }, { 6, 60 } });
        ASSERT_TRUE(compile.result);
        juce::Array<juce::int64> order;
        for (juce::HashMap<short, juce::int64>::Iterator entry(compile.allDevices); entry.next();)
            order.addIfNotAlreadyThere(entry.getValue());
        // One parameter on the three distinct devices 30, 40 and 60 gives 192 bytes; a list
        // expanded again on the second pass would give more.
        ASSERT_EQ(compile.image->dataSize, 64u * 3) << pass;
        for (int index = 0; index < 3; ++index)
        {
            EXPECT_EQ(Compile::bigEndian(compile.record(index), 8), order[index]) << pass;
            EXPECT_EQ(compile.record(index)[21], 7) << pass;
        }
        for (unsigned int index = 192; index < 15360; ++index)
            ASSERT_EQ(compile.image->dataArea[index], 0xFF) << index;
    }
    Compile none(*page);
    EXPECT_EQ(none.image->dataSize, 0u); // no device: nothing, even from an earlier expansion
}

TEST(MiniPage, CompileWithoutATableReportsAnInternalError)
{
    auto page = makeMiniPage();
    juce::HashMap<short, juce::int64> devices, allDevices;
    juce::HashMap<short, XDeviceGenericParameterID*> generic;
    juce::HashMap<short, DormekDSPType> types;
    DormekResultStatus status = 0;
    // Text already in the message shows that the error is appended to it, not written over it.
    juce::String message("before\n");
    EXPECT_FALSE(page->XcompileMiniPanel(devices, allDevices, generic, types, nullptr, status, message));
    EXPECT_EQ(status, 2);
    EXPECT_EQ(message, "before\nInternal Error. Code=MINI0001\n");
}

TEST(MiniPage, EveryEmbeddedLayoutLoadsItsPictureAndNumberedControls)
{
    // makeMiniPage registers the container creators only, while a layout also creates the
    // components placed on the page.
    XComponentObjectCreators::Xregister();
    struct Layout { const char* resource; int buttons; int dials; };
    const Layout layouts[] = {
        { "MiniPanelK1W_xml", 0, 1 },   { "MiniPanelK1B_xml", 0, 1 },   { "MiniPanelK4W_xml", 0, 4 },
        { "MiniPanelK4B_xml", 0, 4 },   { "MiniPanelB4W_xml", 4, 0 },   { "MiniPanelB4B_xml", 4, 0 },
        { "MiniPanelB4K1W_xml", 4, 1 }, { "MiniPanelB4K1B_xml", 4, 1 }, { "MiniPanelB4K1S_xml", 4, 1 },
        { "MiniPanelB4K1C_xml", 4, 1 }, { "MiniPanelB8W_xml", 8, 0 },   { "MiniPanelB8B_xml", 8, 0 },
    };
    for (const Layout& layout : layouts)
    {
        auto page = makeMiniPage();
        ASSERT_TRUE(page->XloadContainerXMLFromResource(layout.resource)) << layout.resource;
        EXPECT_EQ(page->XgetContainerWidth(), 400);
        EXPECT_EQ(page->XgetContainerHeight(), 400);
        const auto& children = page->XgetChildren();
        // The extra child is the picture, which comes first: "MiniPanelB4K1W_xml" has 1 + 4 + 1 =
        // 6 children.
        ASSERT_EQ(children.size(), 1 + layout.buttons + layout.dials) << layout.resource;
        EXPECT_EQ(dynamic_cast<XControlBaseComponent*>(children[0]), nullptr);
        EXPECT_EQ((int) children[0]->objectID, 112101);
        int pictureSize = 0;
        // The picture is stored under the layout's name with another ending: "MiniPanelK1W_xml"
        // goes with "MiniPanelK1W_png".
        const juce::String picture = juce::String(layout.resource).replace("_xml", "_png");
        EXPECT_NE(XObjectDefinitionLibrary::XgetEmbeddedResource(picture.toRawUTF8(), pictureSize), nullptr) << picture;
        int buttons = 0;
        // Starts behind the picture, so controller numbers run from 0 in child order: 0 to 4 for
        // four buttons and a dial.
        for (int index = 1; index < children.size(); ++index)
        {
            auto* control = dynamic_cast<XControlMiniControlComponent*>(children[index]);
            ASSERT_NE(control, nullptr) << layout.resource << " " << index;
            EXPECT_EQ((int) control->controllerID, index - 1) << layout.resource;
            EXPECT_TRUE(control->parameterList.isEmpty()) << layout.resource;
            buttons += dynamic_cast<XControlMiniButtonComponent*>(control) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(buttons, layout.buttons) << layout.resource;
        // Unbound controls compile to one record of 0xFF each.
        Compile compile(*page);
        // The size is what proves the number of records, since an unbound record looks the same as
        // the unused rest of the table. The picture adds none: eight buttons give 512 bytes.
        EXPECT_EQ(compile.image->dataSize, 64u * (unsigned int) (layout.buttons + layout.dials));
        for (unsigned int index = 0; index < 15360; ++index)
            ASSERT_EQ(compile.image->dataArea[index], 0xFF) << layout.resource;
    }
}
