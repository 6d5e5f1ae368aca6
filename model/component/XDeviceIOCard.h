#pragma once
// One I/O card of a card-based device: a reference to the card's definition and, for each of the
// twelve point types a card can carry, its numbers of input, in-out and output points. The device
// (XCardConnectivityComponent) owns its cards and builds its points from them; a custom card's
// counts are saved as the DEVICE_IO_CARD element. Message thread only.

#include <juce_core/juce_core.h>
#include "object/XBaseObject.h"

class XIOBoardDefinition;

/** The point types a card can carry, in the card's own order (XComponentVocabulary::C_IOTypeMapping
    maps each to its DormekIOType). */
enum DormekIOCardAvailableType : int
{
    DORMEK_CARD_AUDIO = 0,
    DORMEK_CARD_DANTE = 1,
    DORMEK_CARD_LOGIC = 2,
    DORMEK_CARD_NETWORK_LOGIC = 3,
    DORMEK_CARD_CONTROL = 4,
    DORMEK_CARD_NETWORK_CONTROL = 5,
    DORMEK_CARD_NETWORK = 6,
    DORMEK_CARD_RS232 = 7,
    DORMEK_CARD_RS485 = 8,
    DORMEK_CARD_POT = 9,
    DORMEK_CARD_DANTE_DETAIL = 10,
    DORMEK_CARD_USB = 11
};

class XDeviceIOCard : public XBaseObject
{
public:
    static constexpr int C_cardTypeCount = 12;
    /** Most points one card may carry per side (in-out points count as inputs). */
    static constexpr int C_maxPointsPerSide = 256;
    /** Object ID of the custom master card's definition. */
    static constexpr DormekObjectID C_customMasterCardID = 600000;

    static const juce::String C_elementName;   // "DEVICE_IO_CARD"
    static const juce::String C_typePrefix;    // "TYPE_"
    static const juce::String C_inSuffix;      // "_IN"
    static const juce::String C_outSuffix;     // "_OUT"
    static const juce::String C_inOutAffix;    // "_INOUT": before and after the number

    /** The factory's constructor: definition is the card's definition record (not owned, may be null). */
    explicit XDeviceIOCard(const XIOBoardDefinition* definition = nullptr);
    ~XDeviceIOCard() override = default;

    /** Counts from the definition (dimension group 3 of the record), totals from the counts. */
    void XobjectInitialize() override;
    /** The root's fields, then definition, totals and the 36 counts into a card target. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The same as XloadXMLAttribute. */
    bool XloadXML(juce::XmlElement* element) override;
    /** Reads the 36 counts (missing: 0) and recomputes the totals; DEF_ID is not read. Always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** Writes the whole element: newline, start tag with attributes, newline, end tag. */
    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;
    /** DEF_ID, then per type the counts above 0. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    /** Set one count of a configurable card; false with a log line for a fixed or definition-less
        card, or when the side's total would pass 256 (nothing changes then). */
    bool XsetCustomInputPointsForType(DormekIOCardAvailableType type, int count);
    bool XsetCustomInputOutputPointsForType(DormekIOCardAvailableType type, int count);
    bool XsetCustomOutputPointsForType(DormekIOCardAvailableType type, int count);
    /** Sets all 36 counts of a configurable card from three arrays of 12; false for a fixed or
        definition-less card. */
    bool XsetCustomCardConfig(const int* inputs, const int* inOuts, const int* outputs);

    /** True when the card has a definition that is not a fixed architecture. */
    bool XisConfigurable() const;
    /** Recomputes both totals from the counts. */
    void XupdateTotals();

    /** Not owned; lives in the definition library. */
    const XIOBoardDefinition* cardDefinition = nullptr;
    int inputTotal = 0;
    int outputTotal = 0;
    int inputPoints[C_cardTypeCount] = {};
    int inOutPoints[C_cardTypeCount] = {};
    int outputPoints[C_cardTypeCount] = {};

private:
    bool xsetCustomCount(int* counts, int& total, DormekIOCardAvailableType type, int count, const char* operation,
                         const char* exceedText);

    JUCE_DECLARE_NON_COPYABLE(XDeviceIOCard)
};
