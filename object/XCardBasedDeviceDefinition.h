#pragma once
// The common base of device kinds whose audio I/O comes from I/O cards: the master card, up to 24
// option-card slots (fixed or chosen per sampling rate), the Dante card, and the identity and control
// fields shared with the physical device. Base of the Kaltor device and the Lua device-driver
// definitions. Loaded on the message thread; read-only afterwards.

#include <juce_core/juce_core.h>
#include "object/XObjectDefinition.h"
#include "object/DormekDSPSamplingRate.h"

/** The choices of one card slot (or of the Dante card) at one sampling rate: three parallel lists. */
struct XCardOptionList
{
    juce::StringArray cardNames;   // the empty name stands for no card
    juce::StringArray optionTexts; // shown to the user
    juce::Array<int> itemIDs;      // values of the property-sheet choices

    void clear()
    {
        cardNames.clear();
        optionTexts.clear();
        itemIDs.clear();
    }
    void add(const juce::String& cardName, int itemID, const juce::String& optionText)
    {
        cardNames.add(cardName);
        itemIDs.add(itemID);
        optionTexts.add(optionText);
    }
    /** The card name of a chosen item ID; empty when no entry has it. */
    juce::String XgetCardName(int itemID) const
    {
        const int index = itemIDs.indexOf(itemID);
        return index < 0 ? juce::String() : cardNames[index];
    }
};

class XCardBasedDeviceDefinition : public XDragableDefinition
{
public:
    static constexpr int C_slotCount = 24;
    static constexpr int C_rateCount = 3;
    static constexpr int C_noProtocol = 9999999;

    XCardBasedDeviceDefinition() = default;
    ~XCardBasedDeviceDefinition() override = default;

    unsigned int XloadXML(juce::XmlElement* element) override;
    bool XupdateXML(juce::FileOutputStream* stream) override;
    void XcloneObject(XObjectDefinition* target) override;
    void XinitDefinitionForLuaDriver() override;
    void XupdateDefinitionForLuaDriverSave() override;

    /** The choices of slot s at rate r; an empty list for a slot or rate out of range. */
    const XCardOptionList& XgetSlotCardOptions(int slot, DormekDSPSamplingRate rate) const;
    /** The Dante card choices at rate r. */
    const XCardOptionList& XgetDanteCardOptions(DormekDSPSamplingRate rate) const;

    unsigned short bootID = 0;
    bool ioCardConfigurable = false;
    int ioCardMax = 0;
    juce::String masterIOCard;
    juce::String fixedIOCard[C_slotCount];
    juce::String slotType;
    juce::String slotTypeOf[C_slotCount];
    bool danteOptionAvailable = false;
    juce::String danteDefaultCard[C_rateCount];
    XCardOptionList slotCardOptions[C_slotCount][C_rateCount];
    bool ioCardHardcoded = false;
    juce::Array<int> ioCardHardcodeIDs;
    XCardOptionList danteCardOptions[C_rateCount];
    juce::String physicalModel;
    juce::String baseName;
    bool confMap = false;
    bool ctlMap = false;
    int ctlDriverType = 0;
    int ctlProtocolID = 0;
    bool dante = false;

private:
    JUCE_DECLARE_NON_COPYABLE(XCardBasedDeviceDefinition)
};
