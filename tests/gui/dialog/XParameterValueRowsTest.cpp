// The typed value rows of the parameter dialogs: what each type shows and stores from typed text,
// descriptions outside the type table, rows of another type than their attribute, and rebuilding
// the rows from a shorter list.
#include <gtest/gtest.h>
#include "gui/dialog/XParameterValueRows.h"
#include "ids/XDeviceGenericParameterID.h"
#include "ids/XGenericParameterIDDescription.h"

namespace
{
// Text goes into a row's editor, XstoreValue converts it into the attribute at the row's index,
// and XshowValues writes the stored attributes back into the editors. Comparing the editor after
// this round trip shows what was really stored. The rows are built from a list of descriptions
// whose type numbers choose the conversion and the type label, and the same list can be replaced
// later to rebuild them. This listener does nothing, as the tests call the rows directly.
struct XNoListener : juce::TextEditor::Listener
{
};

/** A screen with rows built from descriptions of the given types. */
struct XRowsOnScreen
{
    // Names count up from P0 in list order, so a label tells which description a row was built
    // from, even after a rebuild.
    explicit XRowsOnScreen(std::initializer_list<int> types)
    {
        int i = 0;
        for (int type : types)
        {
            auto* description = descriptions.add(new XGenericParameterIDDescription());
            description->dataType = type;
            description->name = "P" + juce::String(i++);
            list.add(description);
        }
        rows.XrebuildRows(&list);
    }
    juce::Component screen;
    XNoListener listener;
    // The screen and the listener are declared before the rows that refer to them, so they are
    // built first and destroyed last. The lambda supplies the editors.
    XParameterValueRows rows { screen, listener, [] { return std::make_unique<juce::TextEditor>(); }, 365 };
    juce::OwnedArray<XGenericParameterIDDescription> descriptions;
    // Holds plain pointers; the descriptions are owned by the array above.
    juce::Array<XGenericParameterIDDescription*> list;
};
} // namespace

TEST(XParameterValueRows, TypedTextIsStoredAtTheTypesWidthAndShownAsStored)
{
    struct Case
    {
        int type;
        const char* typed;
        const char* shown;
    };
    // Integers narrower than the typed number wrap: 300 - 256 is 44, 70000 - 65536 is 4464 and 200
    // - 256 is -56, while -1 becomes the largest unsigned value. A number below the 64-bit range
    // stops at its limit instead. Digits are read up to the first other character, and doubles
    // show six significant digits.
    const Case cases[] = {
        { 1, "1f 2 0x3A", "1f 02 3a" },
        { 1, "  \t\n", "aa" },           // a blank byte text stores nothing
        { 2, "300", "44" },              // truncated to 8 bits
        { 2, "-1", "255" },
        { 3, "70000", "4464" },
        { 4, "-1", "4294967295" },
        { 5, "-1", "18446744073709551615" },
        { 6, "200", "-56" },
        { 7, " +12x", "12" },
        { 8, "abc", "0" },
        { 9, "-9223372036854775809", "-9223372036854775808" },
        { 10, "3.14159265", "3.14159" },
        { 10, "1e7", "1e+07" },
        { 11, "2", "1" },
        { 11, "0", "0" },
        { 12, "Gain 3", "Gain 3" },
        { 13, "0.5", "0.5" },
        { 13, "1e300", "inf" },          // beyond the float range: infinity, not an undefined cast
    };
    for (const auto& c : cases)
    {
        XDeviceGenericParameterID key;
        // The argument's C++ type picks the overload and with it the attribute's type, so each
        // cast matters: a plain 7 would be stored as an int whatever the row's type. The starting
        // values let a text that stores nothing be recognised, as with the blank one that still
        // shows aa.
        switch (c.type)
        {
            case 1: { const unsigned char aa = 0xaa; key.XaddDeviceAttr(&aa, 1); break; }
            case 2: key.XaddDeviceAttr((unsigned char) 7); break;
            case 3: key.XaddDeviceAttr((unsigned short) 7); break;
            case 4: key.XaddDeviceAttr((unsigned int) 7); break;
            case 5: key.XaddDeviceAttr((unsigned long long) 7); break;
            case 6: key.XaddDeviceAttr((signed char) 7); break;
            case 7: key.XaddDeviceAttr((short) 7); break;
            case 8: key.XaddDeviceAttr((int) 7); break;
            case 9: key.XaddDeviceAttr((long long) 7); break;
            case 10: key.XaddDeviceAttr(7.0); break;
            case 11: key.XaddDeviceAttr(false); break;
            case 12: key.XaddDeviceAttr(juce::String("old")); break;
            case 13: key.XaddDeviceAttr(7.0f); break;
        }
        XRowsOnScreen on({ c.type });
        on.rows.XgetValueEditor(0).setText(c.typed, false);
        // The return value is true even for the blank binary text that leaves the attribute as it
        // was, so it does not tell whether the value changed.
        EXPECT_TRUE(on.rows.XstoreValue(on.rows.XgetValueEditor(0), key.deviceAttr));
        on.rows.XshowValues(key.deviceAttr);
        EXPECT_EQ(on.rows.XgetValueEditor(0).getText(), c.shown) << "type " << c.type << " typed " << c.typed;
        EXPECT_EQ(on.rows.XgetTypeLabel(0).getText(), XDeviceGenericParameterID::C_paramTypeName[c.type]);
    }
}

TEST(XParameterValueRows, BinaryRowsStoreEveryByteAndTheNewLength)
{
    XDeviceGenericParameterID key;
    const unsigned char old[] = { 9, 9, 9, 9, 9 };
    key.XaddDeviceAttr(old, 5);
    key.XaddDeviceAttr((unsigned char) 5); // the attribute after it keeps its value
    XRowsOnScreen on({ 1, 2 });
    // Bytes may be separated by spaces or tabs, may have a single digit and may carry 0x.
    on.rows.XgetValueEditor(0).setText("1f 2\t0x3A", false);
    on.rows.XstoreValue(on.rows.XgetValueEditor(0), key.deviceAttr);
    // The length must be right before three bytes are read from that position. It shrinks from 5
    // to 3, and the attribute behind it must still be found, which the second row checks.
    ASSERT_EQ(key.deviceAttr.lengthList[0], 3u);
    EXPECT_EQ(juce::MemoryBlock(key.deviceAttr.positionList[0], 3), juce::MemoryBlock("\x1f\x02\x3a", 3));
    on.rows.XshowValues(key.deviceAttr);
    EXPECT_EQ(on.rows.XgetValueEditor(0).getText(), "1f 02 3a");
    EXPECT_EQ(on.rows.XgetValueEditor(1).getText(), "5");
}

TEST(XParameterValueRows, TypesOutsideTheTableAndAttributesOfAnotherTypeStoreNothing)
{
    XDeviceGenericParameterID key;
    key.XaddDeviceAttr((unsigned char) 5);
    key.XaddDeviceAttr((int) 6);
    key.XaddDeviceAttr((int) 7);
    key.XaddDeviceAttr((int) 8);
    // Row 0 is unsigned 16 bit over an unsigned 8-bit attribute; rows 1 to 3 have types 0, 14 and
    // -1; row 4 has no attribute at all.
    XRowsOnScreen on({ 3, 0, 14, -1, 8 });
    for (int row = 0; row < 5; ++row)
    {
        on.rows.XgetValueEditor(row).setText("99", false);
        on.rows.XstoreValue(on.rows.XgetValueEditor(row), key.deviceAttr);
    }
    // Replaces the typed 99 with an empty text in each row that has no matching attribute.
    on.rows.XshowValues(key.deviceAttr);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(on.rows.XgetValueEditor(row).getText(), "") << row;
    // The rows show nothing here, so the attributes are read directly to see that none took the
    // 99.
    EXPECT_EQ(key.deviceAttr.XgetValueText(0), "5");
    EXPECT_EQ(key.deviceAttr.XgetValueText(1), "6");
    EXPECT_EQ(key.deviceAttr.XgetValueText(2), "7");
    EXPECT_EQ(key.deviceAttr.XgetValueText(3), "8");
    // Types 14 and -1 have no name in the type table, so the label stays empty, while the row
    // keeps its name.
    EXPECT_EQ(on.rows.XgetTypeLabel(2).getText(), "");
    EXPECT_EQ(on.rows.XgetTypeLabel(3).getText(), "");
    EXPECT_EQ(on.rows.XgetNameLabel(3).getText(), "P3 :");
}

TEST(XParameterValueRows, RebuildingKeepsTheFirstEditorsAndDeletesTheRest)
{
    XRowsOnScreen on({ 2, 3, 4, 5, 6 });
    // Each row adds three components: a name label, a type label and an editor.
    EXPECT_EQ(on.screen.getNumChildComponents(), 15);
    // A SafePointer turns null when its component is deleted, so deletion can be checked without
    // touching freed memory.
    juce::Component::SafePointer<juce::TextEditor> kept[3], gone[2];
    for (int i = 0; i < 3; ++i)
        kept[i] = &on.rows.XgetValueEditor(i);
    for (int i = 0; i < 2; ++i)
        gone[i] = &on.rows.XgetValueEditor(3 + i);

    // Starts at the third description, so the kept rows must take over P2 to P4 and types 4 to 6.
    juce::Array<XGenericParameterIDDescription*> three(on.list.getRawDataPointer() + 2, 3);
    on.rows.XrebuildRows(&three);
    ASSERT_EQ(on.rows.XgetRowCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        // The editors are the same objects as before; just their descriptions have changed.
        EXPECT_EQ(&on.rows.XgetValueEditor(i), kept[i].getComponent());
        EXPECT_EQ(on.rows.XgetNameLabel(i).getText(), "P" + juce::String(i + 2) + " :");
    }
    EXPECT_EQ(on.rows.XgetTypeLabel(0).getText(), "Unsigned 32 bit Integer");
    EXPECT_EQ(gone[0].getComponent(), nullptr);
    EXPECT_EQ(gone[1].getComponent(), nullptr);
    EXPECT_EQ(on.screen.getNumChildComponents(), 9);

    // A null list counts as an empty one and removes the kept rows too.
    on.rows.XrebuildRows(nullptr);
    EXPECT_EQ(on.rows.XgetRowCount(), 0);
    EXPECT_EQ(on.screen.getNumChildComponents(), 0);
    EXPECT_EQ(kept[0].getComponent(), nullptr);
}
