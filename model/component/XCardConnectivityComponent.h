#pragma once
// A device placed in a design whose connection points come from I/O cards: the master card of the
// device, up to 24 option-card slots, and the Dante, network-logic and network-control option
// cards. The points are rebuilt from the cards after every card or count change, keeping the
// points (and so their links) that still fit in order. Owns its cards and points; device models
// derive from it and override its hooks. Message thread only; no locks.

#include <memory>
#include "model/component/XConnectivityComponent.h"
#include "model/component/XDeviceIOCard.h"
#include "object/DormekDSPSamplingRate.h"

class XIOBoardDefinition;
class XKaltorDeviceDefinition;

class XCardConnectivityComponent : public XConnectivityComponent
{
public:
    static constexpr int C_slotCount = 24;
    /** Slot number of points of the master card and of the three option cards outside the slots. */
    static constexpr int C_noSlot = -1;
    /** Requested count that takes every point a card has. */
    static constexpr unsigned int C_allPoints = 0xFFFFFFFFu;
    /** Most points per side the master-card count rows accept. */
    static constexpr int C_maxPointsPerSide = XDeviceIOCard::C_maxPointsPerSide;

    // Attribute texts: a blank, the attribute name, an equals sign and a double quote (the slot
    // names add the slot number before the equals sign).
    static const juce::String C_cardNameTag;         // " CARD_NAME_"
    static const juce::String C_danteOptionNameTag;  // DANTE_OPTION_NAME
    static const juce::String C_danteNumPointsTag;   // DANTE_NUM_PTS
    static const juce::String C_netLogicNumPointsTag;   // NET_LOGIC_NUM_PTS
    static const juce::String C_netControlNumPointsTag; // NET_CONTROL_NUM_PTS

    XCardConnectivityComponent();
    /** Deletes the slot cards, the option cards and the master card, then the points. */
    ~XCardConnectivityComponent() override;

    /** Cards from the device definition (master, default slot cards, option cards); no points. */
    void XobjectInitialize() override;
    /** Cards, names and counts, then the connectivity copy (which rebuilds the target's points). */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** Connectivity load, the master card's DEVICE_IO_CARD child (custom cards only), rebuild. */
    bool XloadXML(juce::XmlElement* element) override;
    /** Connectivity attributes, card names, option cards, option-card counts. Always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** Connectivity write, then the master card's element (custom cards only). */
    bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third) override;
    /** Connectivity attributes, the slot card names and the Dante card name (escaped for XML),
        the option-card counts when not 0. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** Sizable rows, name, the master card's count rows (custom cards), the card rows. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Name, master card counts (validated, refused with a warning box), card rows. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** The connectivity drawing, then a marker "S" and the slot number beside each run of points
        of one option slot. */
    bool XprintDXF(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                   unsigned int& handle) override;
    /** The named component's box; always true. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;

    /** Rebuilds both point lists from the cards, taking over the existing points in order. When a
        card's points cannot be built, the component keeps its previous points unchanged and the
        result is false. */
    bool XreConstructIOPointsFromDefinition() override;

    // ------------------------------------------------------------------ hooks of device models
    /** The device's sampling rate; 0 here. */
    virtual int XgetComponentSamplingRate();
    /** After a slot card changed and the points were rebuilt: slot 1 to 24, card module ID, count. */
    virtual void xpostCardSlotChangedAction(unsigned int slot, DormekObjectID cardModuleID, int count);
    virtual void xpostDanteCardSlotChangedAction(DormekObjectID cardModuleID, int count);
    virtual void xpostNetworkLogicCardSlotChangedAction(DormekObjectID cardModuleID, int count);
    virtual void xpostNetworkControlCardSlotChangedAction(DormekObjectID cardModuleID, int count);
    /** Builds, or takes over from existing at cursor, one card's points of one type and behaviour
        into newList; false stops the rebuild (only overrides fail). existing is a working copy:
        a taken-over point's entry there is cleared. */
    virtual bool xconstructCardPoints(XDeviceIOCard* card, unsigned int requested, int slot,
                                      DormekIOCardAvailableType position, DormekIOType type,
                                      DormekIOBehavior behavior, juce::Array<XIO*>& existing,
                                      juce::Array<XIO*>& newList, int& cursor, int& count);

    // ------------------------------------------------------------------ card operations
    /** True when the definition has configurable slots and at least one slot holds a card. */
    bool XhasOptionCardDefined() const;
    /** True when setting the master card's count of that type and behaviour keeps the device
        within 256 inputs and 256 outputs; false without a master card. */
    bool XvalidatePointSizeChangedForComponent(DormekIOCardAvailableType type, DormekIOBehavior behavior,
                                               int count) const;
    /** True when the card chosen by its display text keeps the device within its analog maxima;
        otherwise false with the text to show in message. */
    bool XvalidateCardSlotChange(int slot, const juce::String& optionText, juce::String& message);
    /** Replaces the master card by a custom card (definition 600000) with these counts and
        rebuilds the points. The new card is put in place only when it accepted the counts and
        the points were rebuilt; otherwise the previous card and points stay and the result is
        false. */
    bool XsetCustomMasterCardConfig(const int* inputs, const int* inOuts, const int* outputs);
    /** Sets or clears the Dante card from a card definition ID, rebuilds, calls the Dante hook. */
    void XupdateDanteSlotFromCardID(DormekObjectID cardID);
    /** Removes slot cards and replaces or removes the Dante card that do not work at the rate. */
    void XremoveReplaceInvalidIOCardConfig(DormekDSPSamplingRate rate);
    /** The slot, Dante option and option-card count rows. */
    bool XloadIOCardConfigPropertyAttributes(XPropertyDataList& list, bool first, bool second);
    /** Applies one slot, Dante option or option-card count row; true when something changed. */
    bool XupdateIOCardConfigPropertyAttributes(DormekPropertyID id, juce::var& value);

    // ------------------------------------------------------------------ fields
    bool masterCardHasDantePoints = false;
    int dantePointCount = 0;
    int networkLogicPointCount = 0;
    int networkControlPointCount = 0;
    std::unique_ptr<XDeviceIOCard> masterCard;
    juce::String danteOptionName;
    std::unique_ptr<XDeviceIOCard> danteCard;
    juce::String networkLogicCardType;
    std::unique_ptr<XDeviceIOCard> networkLogicCard;
    juce::String networkControlCardType;
    std::unique_ptr<XDeviceIOCard> networkControlCard;
    juce::String cardNames[C_slotCount];
    std::unique_ptr<XDeviceIOCard> slotCards[C_slotCount];
    /** Points per I/O type and behaviour over all cards (after the last rebuild). */
    int pointCounts[XComponentVocabulary::C_IOTypeCount][3] = {};
    juce::uint32 danteMinPoints = 0;
    juce::uint32 danteMaxPoints = 0;
    juce::uint32 networkLogicMinPoints = 0;
    juce::uint32 networkLogicMaxPoints = 0;
    juce::uint32 networkControlMinPoints = 0;
    juce::uint32 networkControlMaxPoints = 0;

protected:
    /** The device definition when it is a Kaltor device definition, else null. */
    const XKaltorDeviceDefinition* xdeviceDefinition() const;
    /** Creates the option-card objects and slot cards that have a name but no object yet. */
    void xreGenerateIOOptionCardObject();
    void xupdateDanteCardConfig();
    void xupdateNetworkLogicConfig();
    void xupdateNetworkControlConfig();
    /** Takes the run of points of that type at index out of the working array into removed (they
        are disconnected and deleted once the rebuild is committed), advancing index past them. */
    static void xremoveExcessPointsForType(int& index, juce::Array<XIO*>& points, DormekIOType type,
                                           juce::Array<XIO*>& removed);
    /** Point indices, run indices within same-type runs and Dante indices, per side. */
    void xreOrderIOPointsIndex();

private:
    /** The sampling-rate index used to pick definition lists: the rate when below 3, else 0. */
    int xrateIndex();
    /** A new card for a board definition, made by the object factory; null when it makes none. */
    std::unique_ptr<XDeviceIOCard> xcreateCard(const XIOBoardDefinition* board);
    /** Builds one card's points of all three behaviours; false when the hook failed. */
    bool xconstructCard(XDeviceIOCard* card, unsigned int requested, int slot, int position,
                        juce::Array<XIO*>& oldInputs, juce::Array<XIO*>& oldOutputs,
                        juce::Array<XIO*>& newInputs, juce::Array<XIO*>& newOutputs, int& inCursor,
                        int& outCursor, int& inCount, int& outCount);
    /** Makes the Dante card for board (none for null), takes its point range and brings the Dante
        count into it (0 without a card); the card's module ID, or 9999999 without a card. */
    DormekObjectID xinstallDanteCard(const XIOBoardDefinition* board);
    /** Keeps an option card's count within its definition's range (0 without a definition). */
    static void xclampOptionCount(const XDeviceIOCard* card, int& count);
    /** Warning box of a refused master-card count: message 192 (inputs) or 193 (outputs) and "256". */
    static void xshowPointLimitWarning(bool outputs);

    JUCE_DECLARE_NON_COPYABLE(XCardConnectivityComponent)
};
