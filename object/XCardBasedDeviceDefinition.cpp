/*
 * Builds, for a device whose audio comes from I/O cards, the list of cards a user may choose in
 * each slot at each sampling rate, and keeps the device's identity and control fields beside them.
 * XloadXML does the work once: it looks up card names in the definition library, filters them by
 * rate and stores ready lists, which the two getters then hand out by reference. The I/O-board
 * definitions must therefore be in the library before a device is loaded, or their cards drop out
 * of the choices. XupdateXML writes back only the identity and control fields, while XcloneObject
 * copies the built lists too.
 */
#include "object/XCardBasedDeviceDefinition.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XDefinitionLoading.h"
#include "object/XSystemComponentDefinition.h"
#include "core/XXMLUtility.h"

namespace
{
const juce::String C_true("TRUE");
const juce::String C_noneText("None");
// The getters return references, so an out-of-range request needs a list that outlives the call.
const XCardOptionList C_emptyOptions;

int xreadInt(const juce::XmlElement* element, const juce::String& name)
{
    return XXMLUtility::XatoiText(element->getStringAttribute(name));
}

juce::StringArray xtokens(const juce::XmlElement* element, const juce::String& name)
{
    return XDefinitionLoading::XsplitTokens(element->getStringAttribute(name), true);
}

// The I/O-board definition a card name stands for, or null.
const XIOBoardDefinition* xfindCard(const juce::String& cardName)
{
    if (cardName.isEmpty())
        return nullptr;
    // The cast also yields null when the name belongs to a definition that is not an I/O board.
    return dynamic_cast<const XIOBoardDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition(cardName));
}

// A supportRate of 4 passes at every rate; any other value must equal the rate index, so a card
// with 1 passes only at index 1. Null gives false, which lets callers use the card's description
// once this returned true.
bool xworksAtRate(const XIOBoardDefinition* card, int rate)
{
    return card != nullptr && (card->supportRate == 4 || card->supportRate == rate);
}
} // namespace

unsigned int XCardBasedDeviceDefinition::XloadXML(juce::XmlElement* element)
{
    // A result of 0 ends the load before any field of this class is changed.
    const unsigned int result = XDragableDefinition::XloadXML(element);
    if (result == 0)
        return 0;

    ioCardConfigurable = element->getStringAttribute("IOCARD_CONFIGURABLE") == C_true;
    ioCardMax = xreadInt(element, "IOCARD_MAX");
    masterIOCard = element->getStringAttribute("MASTER_IO_CARD");
    slotType = element->getStringAttribute("SLOT_TYPE");

    for (int s = 0; s < C_slotCount; ++s)
    {
        // The lists are emptied first because add only appends; a second load would otherwise
        // double the entries.
        for (int r = 0; r < C_rateCount; ++r)
            slotCardOptions[s][r].clear();

        fixedIOCard[s] = element->getStringAttribute("IOCARD_" + juce::String(s));
        for (int r = 0; r < C_rateCount; ++r)
        {
            auto& options = slotCardOptions[s][r];
            // A fixed card leaves one choice, with item ID 1, at all three rates and without a
            // rate check. If the name can't be resolved, the entry keeps the name but shows
            // "None". The slot's own SLOT_TYPE attribute is not read in this case.
            if (fixedIOCard[s].isNotEmpty())
            {
                const auto* card = xfindCard(fixedIOCard[s]);
                options.add(fixedIOCard[s], 1, card != nullptr ? card->description : C_noneText);
                continue;
            }

            // The no-card entry takes item ID 1, so the cards below start at 2.
            options.add(juce::String(), 1, C_noneText);
            slotTypeOf[s] = element->getStringAttribute("SLOT_TYPE_" + juce::String(s));
            // Cards allowed for all slots come first, then those of this slot alone. The order
            // matters because item IDs are derived from the position in this joined list; a card
            // named in both parts appears twice, under two IDs.
            juce::StringArray tokens = XDefinitionLoading::XsplitTokens(slotType, true);
            tokens.addArray(XDefinitionLoading::XsplitTokens(slotTypeOf[s], true));
            for (int j = 0; j < tokens.size(); ++j)
            {
                const auto* card = xfindCard(tokens[j]);
                // The ID comes from the token's position, not from the length of the list, so a
                // card has the same ID at every rate. With tokens A, B, C and B unusable at rate
                // 0, that rate gets IDs 1, 2 and 4. Choices must be looked up by ID, as
                // XgetCardName does, and not by index.
                if (xworksAtRate(card, r))
                    options.add(tokens[j], j + 2, card->description);
            }
        }
    }

    // Only the low 16 bits are kept: 0x14001 becomes 0x4001.
    bootID = static_cast<unsigned short>(XDefinitionLoading::XreadHexSkippingOthers(element->getStringAttribute("BOOT_ID")) & 0xFFFF);
    physicalModel = element->getStringAttribute("PHYSICAL_MODEL");
    baseName = element->getStringAttribute("BASE_NAME");
    confMap = element->getStringAttribute("CONF_MAP") == C_true;
    ctlMap = element->getStringAttribute("CTL_MAP") == C_true;
    ctlDriverType = element->hasAttribute("CTL_DRIVER_TYPE") ? xreadInt(element, "CTL_DRIVER_TYPE") : 0;
    // A missing attribute gives C_noProtocol and not 0, so it can be told from a protocol ID of 0.
    ctlProtocolID = element->hasAttribute("CTL_PCOL") ? xreadInt(element, "CTL_PCOL") : C_noProtocol;
    danteOptionAvailable = element->getStringAttribute("DANTE_OPTION_AVAILABLE") == C_true;

    const juce::StringArray defaults = xtokens(element, "DANTE_DEFAULT_TYPE");
    for (int r = 0; r < C_rateCount; ++r)
    {
        danteDefaultCard[r] = juce::String();
        for (const auto& token : defaults)
        {
            // The first listed card that works at the rate wins; if none does, the default stays
            // empty.
            if (token.isNotEmpty() && xworksAtRate(xfindCard(token), r))
            {
                danteDefaultCard[r] = token;
                break;
            }
        }
    }

    // Clearing happens outside the option test below, so a device without the Dante option has
    // empty lists, without even a "None" entry.
    for (auto& options : danteCardOptions)
        options.clear();
    dante = element->getStringAttribute("DANTE") == C_true;

    if (danteOptionAvailable)
    {
        const juce::StringArray danteTokens = xtokens(element, "DANTE_TYPE");
        for (int r = 0; r < C_rateCount; ++r)
        {
            // Item IDs follow the same scheme as in the slots: 1 for no card, then token position
            // plus 2, with gaps for cards that don't fit the rate.
            danteCardOptions[r].add(juce::String(), 1, C_noneText);
            for (int j = 0; j < danteTokens.size(); ++j)
            {
                const auto* card = xfindCard(danteTokens[j]);
                if (xworksAtRate(card, r))
                    danteCardOptions[r].add(danteTokens[j], j + 2, card->description);
            }
        }
    }

    ioCardHardcodeIDs.clear();
    const juce::String hardcode = element->getStringAttribute("IOCARD_HARDCODE");
    // The flag depends on the attribute text, not on how many IDs are parsed from it.
    ioCardHardcoded = hardcode.isNotEmpty();
    for (const auto& token : XDefinitionLoading::XsplitTokens(hardcode, true))
        ioCardHardcodeIDs.add(XXMLUtility::XatoiText(token));
    return result;
}

// Stops at the first failed write and returns false, so the stream may then hold part of the
// attributes. Slot cards, Dante card choices and hardcoded IDs are not written here.
bool XCardBasedDeviceDefinition::XupdateXML(juce::FileOutputStream* stream)
{
    if (!XManufacturerDefinition::XupdateXML(stream))
        return false;
    if (masterIOCard.isNotEmpty() && !xwriteAttribute(stream, "MASTER_IO_CARD", XXMLUtility::XconvertTextForXML(masterIOCard)))
        return false;
    if (!xwriteAttribute(stream, "BOOT_ID", juce::String::formatted("0x%04x", static_cast<unsigned int>(bootID))))
        return false;
    if (physicalModel.isNotEmpty() && !xwriteAttribute(stream, "PHYSICAL_MODEL", XXMLUtility::XconvertTextForXML(physicalModel)))
        return false;
    if (baseName.isNotEmpty() && !xwriteAttribute(stream, "BASE_NAME", XXMLUtility::XconvertTextForXML(baseName)))
        return false;
    // Flags are written only when true; on loading, a missing attribute compares unequal to "TRUE"
    // and so reads as false.
    if (confMap && !xwriteAttribute(stream, "CONF_MAP", C_true))
        return false;
    if (ctlMap && !xwriteAttribute(stream, "CTL_MAP", C_true))
        return false;
    if (!xwriteAttribute(stream, "CTL_DRIVER_TYPE", juce::String(ctlDriverType)))
        return false;
    if (!xwriteAttribute(stream, "CTL_PCOL", juce::String(ctlProtocolID)))
        return false;
    if (dante && !xwriteAttribute(stream, "DANTE", C_true))
        return false;
    return true;
}

void XCardBasedDeviceDefinition::XcloneObject(XObjectDefinition* target)
{
    XManufacturerDefinition::XcloneObject(target);
    auto* other = dynamic_cast<XCardBasedDeviceDefinition*>(target);
    // The base part has already been copied at this point; a target of another kind gets only
    // that.
    if (other == nullptr || other == this)
        return;

    other->bootID = bootID;
    other->ioCardConfigurable = ioCardConfigurable;
    other->ioCardMax = ioCardMax;
    other->masterIOCard = masterIOCard;
    other->slotType = slotType;
    for (int s = 0; s < C_slotCount; ++s)
    {
        other->fixedIOCard[s] = fixedIOCard[s];
        other->slotTypeOf[s] = slotTypeOf[s];
        // The finished lists are copied, so the clone needs no library lookup of its own.
        for (int r = 0; r < C_rateCount; ++r)
            other->slotCardOptions[s][r] = slotCardOptions[s][r];
    }
    other->danteOptionAvailable = danteOptionAvailable;
    for (int r = 0; r < C_rateCount; ++r)
    {
        other->danteDefaultCard[r] = danteDefaultCard[r];
        other->danteCardOptions[r] = danteCardOptions[r];
    }
    other->ioCardHardcoded = ioCardHardcoded;
    other->ioCardHardcodeIDs = ioCardHardcodeIDs;
    other->physicalModel = physicalModel;
    other->baseName = baseName;
    other->confMap = confMap;
    other->ctlMap = ctlMap;
    other->ctlDriverType = ctlDriverType;
    other->ctlProtocolID = ctlProtocolID;
    other->dante = dante;
}

void XCardBasedDeviceDefinition::XinitDefinitionForLuaDriver()
{
    XManufacturerDefinition::XinitDefinitionForLuaDriver();
    bootID = 0x4001;
    confMap = false;
    ctlMap = true;
    ctlDriverType = 1;
    // Takes the ID as it stands after the base initialisation; a later change of definitionID is
    // not followed.
    ctlProtocolID = static_cast<int>(definitionID);
    masterIOCard = "CARD_CUSTOM_MASTER";
}

void XCardBasedDeviceDefinition::XupdateDefinitionForLuaDriverSave()
{
    // Must run before XupdateXML, which writes CONF_MAP from this flag.
    confMap = dante;
}

// The reference points into this definition, so it must not be kept beyond the definition's
// lifetime, and a reload changes what it shows.
const XCardOptionList& XCardBasedDeviceDefinition::XgetSlotCardOptions(int slot, DormekDSPSamplingRate rate) const
{
    if (slot < 0 || slot >= C_slotCount || rate < 0 || rate >= C_rateCount)
        return C_emptyOptions;
    return slotCardOptions[slot][rate];
}

const XCardOptionList& XCardBasedDeviceDefinition::XgetDanteCardOptions(DormekDSPSamplingRate rate) const
{
    if (rate < 0 || rate >= C_rateCount)
        return C_emptyOptions;
    return danteCardOptions[rate];
}
