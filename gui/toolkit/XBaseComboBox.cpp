/*
 * Keeps a drop-down in step with a property value and reports the user's choices. XshowValue turns
 * a value into an option and then an item, while comboBoxChanged takes the reverse path through
 * xacceptInput to xreport. Item 0 is the "<-->" entry, so itemOption maps item indexes to option
 * positions. Selections made by code are announced asynchronously, so selectedIndex is set
 * beforehand and lets comboBoxChanged tell them from user input.
 */
#include "gui/toolkit/XBaseComboBox.h"

#include "core/XLogger.h"
#include "core/XUtility.h"

// ---------------------------------------------------------------------------------------------- base

XBaseComboBox::XBaseComboBox()
{
    combo.addListener(this);
}

XBaseComboBox::~XBaseComboBox()
{
    combo.removeListener(this);
}

void XBaseComboBox::XsetEnable(bool enable)
{
    combo.setEnabled(enable);
    combo.setColour(juce::ComboBox::backgroundColourId, enable ? C_enabledBackgroundColour : C_disabledBackgroundColour);
}

void XBaseComboBox::XsetMultipleDataValue()
{
    selectedIndex = 0;
    combo.setSelectedItemIndex(0, juce::sendNotificationAsync);
}

void XBaseComboBox::XsetOptions(const juce::StringArray& texts, const juce::Array<int>& values)
{
    // Identical lists return early, which keeps the current selection and avoids a rebuild.
    if (texts == optionTexts && values == optionValues)
        return;

    combo.clear(juce::sendNotificationAsync);
    optionTexts = texts;
    optionValues = values;
    xfillItems(false);
    combo.setSelectedId(0, juce::sendNotificationAsync);
    // The box is now empty, and index 0 makes the next XshowValue select its item even if the
    // value equals currentValue.
    selectedIndex = 0;
}

// Appends to the box, which must be empty on entry, or item indexes and itemOption would drift
// apart. Texts A, B, C with values 5, 5, 7 list A and C, since B repeats a value, and itemOption
// becomes -1, 0, 2.
void XBaseComboBox::xfillItems(bool withSwatches)
{
    itemOption.clearQuick();
    combo.addItem(C_multipleValueText, C_multipleValueID);
    itemOption.add(-1);
    for (int i = 0; i < optionTexts.size(); ++i)
    {
        const int id = optionValues[i]; // 0 past the values given
        // JUCE reserves ID 0 for no selection, and a repeated ID would make a selection ambiguous,
        // so such options are logged and left out.
        if (id == 0 || id == C_multipleValueID || optionTexts[i].isEmpty() || optionValues.indexOf(id) < i)
        {
            XLogger::Xlog(XLOG_ERROR, "XBaseComboBox::XsetOptions: Option " + juce::String(i) + " \"" + optionTexts[i]
                                          + "\" with value " + juce::String(id) + " cannot be listed");
            continue;
        }
        if (withSwatches)
        {
            juce::PopupMenu::Item item(optionTexts[i]);
            item.itemID = id;
            // A text that is not a JUCE colour name gets a black swatch.
            item.setImage(std::make_unique<XColourThumb>(juce::Colours::findColourForName(optionTexts[i], juce::Colours::black)));
            combo.getRootMenu()->addItem(std::move(item));
        }
        else
            combo.addItem(optionTexts[i], id);
        itemOption.add(i);
    }
    // Disabling stops the user from picking "<-->", while code can still select it.
    combo.setItemEnabled(C_multipleValueID, false);
}

void XBaseComboBox::comboBoxChanged(juce::ComboBox* box)
{
    const int index = combo.getSelectedItemIndex();
    // "<-->" and an empty selection come only from the box itself; neither is an answer.
    if (index <= 0 || index == selectedIndex)
        return;
    selectedIndex = index;
    xacceptInput(*box);
}

// Returns the option's position in optionTexts, or -1 for an empty selection or "<-->".
int XBaseComboBox::xselectedOption() const
{
    const int index = combo.getSelectedItemIndex();
    if (index < 1 || index >= itemOption.size())
        return -1;
    const int option = itemOption[index];
    return option < optionTexts.size() ? option : -1;
}

// An unknown or unlisted option maps to item 0, so a value missing from the list shows as "<-->"
// if another item was selected before.
int XBaseComboBox::xitemOfOption(int option) const
{
    return option < 0 ? 0 : juce::jmax(0, itemOption.indexOf(option));
}

void XBaseComboBox::xselectItem(int itemIndex)
{
    if (itemIndex == selectedIndex)
        return;
    // Must precede the selection, or the later callback would take it for a user's choice and
    // report it.
    selectedIndex = itemIndex;
    combo.setSelectedItemIndex(itemIndex, juce::sendNotificationAsync);
}

// ------------------------------------------------------------------------------------------- boolean

juce::StringArray XBooleanComboBox::C_booleanString;
juce::Array<int> XBooleanComboBox::C_booleanID;
bool XBooleanComboBox::C_initialized = false;

XBooleanComboBox::XBooleanComboBox()
{
    if (!C_initialized)
    {
        C_booleanString = { "True", "False" };
        C_booleanID = { 1, 2 };
        C_initialized = true;
    }
    XsetOptions(C_booleanString, C_booleanID);
    currentValue = false;
    // Item 2 is "False", as "<-->" is item 0. Together with currentValue this makes a first
    // XshowValue(false) a no-op.
    selectedIndex = 2;
    combo.setSelectedItemIndex(2, juce::sendNotificationAsync);
}

XBooleanComboBox::~XBooleanComboBox() = default;

void XBooleanComboBox::XshowValue(const juce::var& value)
{
    if (xshowMultipleIfDisagreeing())
        return;
    const bool v = (bool) value;
    // Index 0 means no real value is on show, so even an unchanged value has to be selected again.
    if (v == currentValue && selectedIndex != 0)
        return;
    currentValue = v;
    xselectItem(v ? 1 : 2);
}

void XBooleanComboBox::xacceptInput(juce::ComboBox&)
{
    const int option = xselectedOption();
    if (option < 0 || optionTexts[option] == C_multipleValueText)
        return;
    const bool v = option == 0;
    // Picking the remembered value is still reported when XisMultipleState() holds, because
    // currentValue is then not what the box showed.
    if (v == currentValue && !XisMultipleState())
        return;
    currentValue = v;
    juce::var report(v);
    xreport(report);
}

// -------------------------------------------------------------------------------------------- number

XNumberComboBox::XNumberComboBox() = default;
XNumberComboBox::~XNumberComboBox() = default;

void XNumberComboBox::XshowValue(const juce::var& value)
{
    if (xshowMultipleIfDisagreeing())
        return;
    const int v = (int) value;
    if (v == currentValue && selectedIndex != 0)
        return;
    currentValue = v;
    xselectItem(xitemOfOption(optionValues.indexOf(v)));
}

void XNumberComboBox::xacceptInput(juce::ComboBox&)
{
    const int option = xselectedOption();
    if (option < 0)
        return;
    const int id = optionValues[option];
    if (id == C_multipleValueID || (id == currentValue && !XisMultipleState()))
        return;
    // Stored before the report, so an XshowValue call with the same value during it finds nothing
    // to change.
    currentValue = id;
    juce::var report(id);
    xreport(report);
}

// -------------------------------------------------------------------------------------------- string

XStringComboBox::XStringComboBox() = default;
XStringComboBox::~XStringComboBox() = default;

void XStringComboBox::XsetValue(juce::String& value)
{
    if (xshowMultipleIfDisagreeing())
        return;
    if (value == currentValue && selectedIndex != 0)
        return;
    currentValue = value;
    // The lookup is case-sensitive, unlike the colour box's.
    xselectItem(xitemOfOption(optionTexts.indexOf(value)));
}

void XStringComboBox::XshowValue(const juce::var& value)
{
    juce::String text = value.toString();
    XsetValue(text);
}

// Shared by the string and colour boxes, which pass their currentValue by reference so that it is
// updated before the report.
void XBaseComboBox::xacceptOptionText(juce::String& current)
{
    const int option = xselectedOption();
    if (option < 0)
        return;
    const juce::String& text = optionTexts[option];
    if (text == C_multipleValueText || (text == current && !XisMultipleState()))
        return;
    current = text;
    juce::var report(text);
    xreport(report);
}

void XStringComboBox::xacceptInput(juce::ComboBox&)
{
    xacceptOptionText(currentValue);
}

// -------------------------------------------------------------------------------------------- colour

XColourThumb::XColourThumb(juce::Colour colour)
{
    setRectangle(juce::Parallelogram<float>(juce::Rectangle<float>(0.0f, 0.0f, 350.0f, 150.0f)));
    // The swatch is opaque whatever alpha the colour carries.
    setFill(juce::FillType(colour.withAlpha(1.0f)));
    setStrokeThickness(0.0f);
}

XColourThumb::~XColourThumb() = default;

juce::StringArray XColorComboBox::C_colourString;
juce::Array<int> XColorComboBox::C_colourID;
bool XColorComboBox::C_initialized = false;

// Fills the lists directly because XsetOptions builds plain items without swatches. The name and
// ID arrays are loaded once and copied into each box, which starts with nothing selected.
XColorComboBox::XColorComboBox()
{
    if (!C_initialized)
    {
        for (int i = 0; i < XUtility::C_colourCount; ++i)
        {
            C_colourString.add(XUtility::C_colourNameString[i]);
            C_colourID.add(XUtility::C_colourID[i]);
        }
        C_initialized = true;
    }
    optionTexts = C_colourString;
    optionValues = C_colourID;
    xfillItems(true);
    combo.setSelectedId(0, juce::sendNotificationAsync);
    currentValue = {};
    selectedIndex = 0;
}

XColorComboBox::~XColorComboBox() = default;

void XColorComboBox::XshowValue(const juce::var& value)
{
    if (xshowMultipleIfDisagreeing())
        return;
    const juce::String text = value.toString();
    if (text == currentValue && selectedIndex != 0)
        return;
    currentValue = text;
    int option = -1;
    // Case is ignored here, so "RED" finds "Red". currentValue keeps the incoming spelling, while
    // a user's choice reports the list's spelling.
    for (int i = 0; i < optionTexts.size() && option < 0; ++i)
        if (optionTexts[i].equalsIgnoreCase(text))
            option = i;
    xselectItem(xitemOfOption(option));
}

void XColorComboBox::xacceptInput(juce::ComboBox&)
{
    xacceptOptionText(currentValue);
}
