#pragma once
// The lookup tables of a generic protocol. A value table (VALUE_TABLE) says which raw device
// values exist, which UI value a control works with for each and what is displayed; a
// string-to-integer table (STRING_TO_INT_TABLE) pairs texts that appear in frames with integers.
// Owned by their protocol description and read afterwards, without a lock, by identities,
// controls, the generic service and its connection threads.

#include <juce_core/juce_core.h>
#include <array>
#include <map>

class XGenericValueTable
{
public:
    XGenericValueTable();
    ~XGenericValueTable();

    /** Fills a new table from its element (TABLE_ID, NUM_DECIMAL, ENTRY children). Entries that
        repeat a device value are logged and keep the first. */
    void XloadXML(const juce::XmlElement* element);
    /** Writes the VALUE_TABLE element; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream);

    // Look-ups by exact key; false means not found (the out value is then untouched, a text empty).
    bool XlookupRawToUI(int raw, int& ui) const;
    bool XlookupRawToText(int raw, juce::String& text) const;
    /** The text of the device value that the UI value maps to. */
    bool XlookupUIToText(int ui, juce::String& text) const;
    bool XlookupUIToRaw(int ui, int& raw) const;
    bool XlookupUIToNumber(int ui, double& number) const;
    /** The UI value of a displayed number: the scales 10^decimals down to 1 are tried in turn with
        the number times the scale cut toward zero; the first hit counts. */
    bool XlookupNumberToUI(double number, int& ui) const;

    /** TABLE_ID; -1 for a new table. */
    int tableID = -1;
    /** NUM_DECIMAL, at most 4. */
    int numDecimal = 0;
    /** Device value to UI value (the first entry of a device value counts). */
    std::map<int, int> rawToUI;
    /** Device value to display text. */
    std::map<int, juce::String> rawToText;
    /** UI value to device value (the first entry of a UI value counts). */
    std::map<int, int> uiToRaw;
    /** UI value to display number (the display text read as a number). */
    std::map<int, double> uiToNumber;
    /** Display number times 1, 10, 100, 1000 and 10000, cut toward zero, to UI value; filled up to
        the table's decimals. */
    std::array<std::map<int, int>, 5> numberToUI;

    static constexpr int C_maxDecimal = 4;
    static const juce::String C_tag; // "VALUE_TABLE"

    JUCE_DECLARE_NON_COPYABLE(XGenericValueTable)
};

class XGenericStringToValueTable
{
public:
    XGenericStringToValueTable();
    ~XGenericStringToValueTable();

    /** Fills a new table from its element; entries without text are skipped, entries whose text or
        integer is taken are logged and dropped. */
    void XloadXML(const juce::XmlElement* element);
    /** Writes the STRING_TO_INT_TABLE element; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream);

    /** The integer of a text (by the text's 32-bit hash); an empty text is not looked up. */
    bool XlookupTextToInt(const juce::String& text, int& value) const;
    /** The text of an integer. */
    bool XlookupIntToText(int value, juce::String& text) const;

    /** TABLE_ID; -1 for a new table. */
    int tableID = -1;
    /** 32-bit text hash (h = 31h + code point) to integer; texts with one hash count as one key. */
    std::map<int, int> textToInt;
    /** Integer to text. */
    std::map<int, juce::String> intToText;

    /** The empty text handed out for an integer that a table lacks. */
    static const juce::String C_emptyString;
    static const juce::String C_tag; // "STRING_TO_INT_TABLE"

    JUCE_DECLARE_NON_COPYABLE(XGenericStringToValueTable)
};
