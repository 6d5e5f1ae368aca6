/*
 * Keeps the input and output points of a device in step with the cards fitted to it: a master
 * card, a Dante card, a network logic card, a network control card and a row of numbered slots.
 * Card names, card objects and wanted point counts are the shared state; loading XML, property
 * edits and sampling rate changes alter these first and then call
 * XreConstructIOPointsFromDefinition. That rebuild walks the cards by point type, reuses old
 * points where it can and swaps in the new lists only when all cards succeeded. The post hooks run
 * after the rebuild, so they see the new points.
 */
#include "model/component/XCardConnectivityComponent.h"
#include <set>
#include <vector>
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XIO.h"
#include "model/component/XSystemIO.h"
#include "model/component/XMessageBox.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XSystemComponentDefinition.h"

// These tags are written into the element as they stand: the leading space parts each attribute
// from the one before. This one stops short of the equals sign because the slot number has to
// follow it, so slot 3 gives CARD_NAME_3, the name XloadXMLAttribute asks for. The other tags
// already open their quote.
const juce::String XCardConnectivityComponent::C_cardNameTag(" CARD_NAME_");
const juce::String XCardConnectivityComponent::C_danteOptionNameTag(" DANTE_OPTION_NAME=\"");
const juce::String XCardConnectivityComponent::C_danteNumPointsTag(" DANTE_NUM_PTS=\"");
const juce::String XCardConnectivityComponent::C_netLogicNumPointsTag(" NET_LOGIC_NUM_PTS=\"");
const juce::String XCardConnectivityComponent::C_netControlNumPointsTag(" NET_CONTROL_NUM_PTS=\"");

namespace
{
// Property rows of the card rows.
constexpr DormekPropertyID C_firstSlotRow = 114;
// A slot's row is C_firstSlotRow plus its index, so 114 is slot 0 and 137 is slot 23. The update
// code indexes cardNames and slotCards with the difference, so C_slotCount has to cover all 24
// rows of this range.
constexpr DormekPropertyID C_lastSlotRow = 137;
constexpr DormekPropertyID C_danteOptionRow = 162;
constexpr DormekPropertyID C_danteCountRow = 184;
constexpr DormekPropertyID C_networkLogicCountRow = 185;
constexpr DormekPropertyID C_networkControlCountRow = 186;

// Message-table entries of the warnings.
constexpr int C_inputLimitMessage = 192;
constexpr int C_outputLimitMessage = 193;
// The analog warnings are put together from three parts: this text or the output one, the limit
// itself, and the closing text of entry 414. The two point limit texts above end with the number
// instead.
constexpr int C_analogInputLimitMessage = 412;
constexpr int C_analogOutputLimitMessage = 413;
constexpr int C_analogLimitEndMessage = 414;

// Label keys of a card's points sit in dimension group 3 of its definition.
constexpr int C_cardDefinitionGroup = 3;
// Most points one side of a device builds: each point takes one 16-bit I/O buffer, and a file may
// carry any count.
constexpr int C_maxBuiltPointsPerSide = 65535;

/** One editable count of the master card: its row, card type position and behaviour. */
struct XMasterCountRow
{
    DormekPropertyID id;
    // Index into a card's inputPoints, outputPoints and inOutPoints arrays, also cast to
    // DormekIOCardAvailableType for the card's setters.
    int position;
    // Picks which of the three count arrays the row shows and which setter an edit goes to.
    int behavior;
};

// In the order the rows are offered; row 100 (USB in-out points) is accepted but not offered.
constexpr XMasterCountRow C_masterCountRows[] = {
    { 96, 6, DORMEK_IO_INPUT_OUTPUT }, { 97, 7, DORMEK_IO_INPUT_OUTPUT }, { 98, 8, DORMEK_IO_INPUT_OUTPUT },
    { 99, 9, DORMEK_IO_INPUT_OUTPUT }, { 101, 0, DORMEK_IO_INPUT },       { 103, 2, DORMEK_IO_INPUT },
    { 105, 4, DORMEK_IO_INPUT },       { 102, 0, DORMEK_IO_OUTPUT },      { 104, 2, DORMEK_IO_OUTPUT },
    { 106, 4, DORMEK_IO_OUTPUT },      { 107, 1, DORMEK_IO_INPUT },       { 108, 1, DORMEK_IO_OUTPUT },
    { 100, 11, DORMEK_IO_INPUT_OUTPUT },
};
// Loading stops after this many rows while updating searches the whole table, which is what keeps
// the last row accepted but hidden. A new row that should be offered goes before the last one, and
// this number grows with it.
constexpr int C_offeredMasterCountRows = 12;
// These two rows are offered only while masterCardHasDantePoints is set; both refer to card type
// position 1.
constexpr DormekPropertyID C_masterDanteInputRow = 107;
constexpr DormekPropertyID C_masterDanteOutputRow = 108;

bool xwriteText(juce::FileOutputStream* stream, const juce::String& text)
{
    // A null stream counts as a failed write, so a save without a stream ends with false. The
    // length is in UTF-8 bytes, not characters, and leaves out the terminating zero.
    return stream != nullptr && stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

const XIOBoardDefinition* xfindBoard(const juce::String& name)
{
    // Callers get the same null for an empty name, an unknown one and the name of a definition
    // that is not an I/O board, so one null check covers all three.
    if (name.isEmpty())
        return nullptr;
    return dynamic_cast<const XIOBoardDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition(name));
}

const XIOBoardDefinition* xfindBoard(DormekObjectID id)
{
    // Ids below 1 are turned away before the cast to unsigned, which would make a large positive
    // number out of a negative one.
    if (id < 1 || id == XBaseObject::C_noObjectID)
        return nullptr;
    return dynamic_cast<const XIOBoardDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) id));
}

/** A card's count of one type position and behaviour (0 for another behaviour). */
int xcardCount(const XDeviceIOCard& card, int position, int behavior)
{
    // The position comes from tables and casts, so it is checked before it indexes the card's
    // arrays; out of range reads as no points.
    if (position < 0 || position >= XDeviceIOCard::C_cardTypeCount)
        return 0;
    switch (behavior)
    {
        case DORMEK_IO_INPUT: return card.inputPoints[position];
        case DORMEK_IO_OUTPUT: return card.outputPoints[position];
        case DORMEK_IO_INPUT_OUTPUT: return card.inOutPoints[position];
        default: return 0;
    }
}

// Accepts a card that is null or has no definition, and answers C_noObjectID for both.
DormekObjectID xcardModuleID(const XDeviceIOCard* card)
{
    return card != nullptr && card->cardDefinition != nullptr ? card->cardDefinition->cardModuleID
                                                              : XBaseObject::C_noObjectID;
}
} // namespace

XCardConnectivityComponent::XCardConnectivityComponent() = default;

XCardConnectivityComponent::~XCardConnectivityComponent()
{
    // The cards were created with this component as an argument, so they are destroyed here, while
    // the component still exists in full, and not later by the member destructors. The master card
    // goes last.
    for (auto& card : slotCards)
        card.reset();
    networkControlCard.reset();
    networkLogicCard.reset();
    danteCard.reset();
    masterCard.reset();
}

// Null when the component has no definition or one of another kind; the callers test for it and
// treat such a device as having no configurable cards.
const XKaltorDeviceDefinition* XCardConnectivityComponent::xdeviceDefinition() const
{
    return dynamic_cast<const XKaltorDeviceDefinition*>(definition);
}

// The result indexes danteDefaultCard and is cast to a sampling rate for the option lists, so a
// rate outside 0 to C_rateCount - 1 becomes 0. A hook that answers -1, for example, selects the
// entry of rate 0.
int XCardConnectivityComponent::xrateIndex()
{
    const int rate = XgetComponentSamplingRate();
    return rate >= 0 && rate < XCardBasedDeviceDefinition::C_rateCount ? rate : 0;
}

// Makes the card object of a board and hands its ownership to the caller. The result is null for a
// null board and also when the object made is not a card, so a known board name does not guarantee
// a card.
std::unique_ptr<XDeviceIOCard> XCardConnectivityComponent::xcreateCard(const XIOBoardDefinition* board)
{
    if (board == nullptr)
        return nullptr;
    XBaseObject* made = XBaseObject::XcreateObject((DormekObjectID) board->definitionID, this, board);
    auto* card = dynamic_cast<XDeviceIOCard*>(made);
    // An object of another class would have no owner once the cast has failed, so it is deleted
    // here. If nothing was made, this deletes null, which does nothing.
    if (card == nullptr)
        delete made;
    return std::unique_ptr<XDeviceIOCard>(card);
}

// ---------------------------------------------------------------------------------- life cycle

void XCardConnectivityComponent::XobjectInitialize()
{
    // All card state is emptied before the definition is read. xreGenerateIOOptionCardObject
    // leaves existing cards alone, so a card left over from an earlier initialization would
    // otherwise stay in place under a new name.
    masterCard.reset();
    masterCardHasDantePoints = false;
    for (int s = 0; s < C_slotCount; ++s)
    {
        cardNames[s].clear();
        slotCards[s].reset();
    }
    danteCard.reset();
    danteOptionName.clear();
    dantePointCount = 0;
    networkLogicCard.reset();
    networkLogicCardType.clear();
    networkLogicPointCount = 0;
    networkControlCard.reset();
    networkControlCardType.clear();
    networkControlPointCount = 0;
    for (auto& type : pointCounts)
        for (auto& n : type)
            n = 0;
    danteMinPoints = danteMaxPoints = 0;
    networkLogicMinPoints = networkLogicMaxPoints = 0;
    networkControlMinPoints = networkControlMaxPoints = 0;
    XConnectivityComponent::XobjectInitialize();
    // Limits the component to the point elements of the device vocabulary.
    const XPointElementLists devicePoints = XComponentVocabulary::XgetPointElementLists(DORMEK_POINTS_DEVICE);
    XsetAllowedPointTags(devicePoints.inputs, devicePoints.outputs, devicePoints.inOuts, devicePoints.length);

    const auto* device = xdeviceDefinition();
    if (device == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCardConnectivityComponent::XobjectInitialize: Cannot obtain Device Definition for ID :"
                                      + juce::String(objectID));
        // With all names empty this creates no card and just leaves the point ranges at zero, so
        // the component ends up empty but consistent.
        xreGenerateIOOptionCardObject();
        return;
    }

    // An unknown master card is logged and leaves masterCard null. The rebuild treats a null card
    // as one without points, and the count rows are neither offered nor accepted.
    if (device->masterIOCard.isNotEmpty())
    {
        if (const auto* board = xfindBoard(device->masterIOCard))
            masterCard = xcreateCard(board);
        else
            XLogger::Xlog(XLOG_ERROR, "XCardConnectivityComponent::XobjectInitialize: Unknown master card definition :"
                                          + device->masterIOCard);
    }

    // Where the user can choose the Dante card, the name stays empty until a file or a property
    // edit sets it. Otherwise the definition prescribes one card for each sampling rate.
    danteOptionName = device->danteOptionAvailable ? juce::String() : device->danteDefaultCard[xrateIndex()];

    if (device->networkGPIOAvailable)
    {
        networkLogicCardType = device->networkLogicType;
        networkLogicCard = xcreateCard(xfindBoard(networkLogicCardType));
        networkControlCardType = device->networkVoltageType;
        networkControlCard = xcreateCard(xfindBoard(networkControlCardType));
    }

    // Both bounds are needed: ioCardMax comes from the definition, C_slotCount is the size of the
    // arrays. The name is stored before the board is looked up, so a slot with an unknown board
    // keeps its name but has no card.
    if (device->ioCardConfigurable)
        for (int s = 0; s < device->ioCardMax && s < C_slotCount; ++s)
        {
            const juce::String& name = device->fixedIOCard[s];
            if (name.isEmpty())
                continue;
            cardNames[s] = name;
            if (const auto* board = xfindBoard(name))
                slotCards[s] = xcreateCard(board);
            else
                XLogger::Xlog(XLOG_ERROR, "XCardConnectivityComponent::XobjectInitialize: Unknown IO card definition :"
                                              + name + " for IO Slot #:" + juce::String(s));
        }

    // Creates what is still missing, such as the prescribed Dante card; cards made above are
    // skipped. The points themselves are not built here but by the first
    // XreConstructIOPointsFromDefinition, which XloadXML calls.
    xreGenerateIOOptionCardObject();
}

void XCardConnectivityComponent::XobjectClone(XBaseObject* target, bool deep)
{
    auto* device = dynamic_cast<XCardConnectivityComponent*>(target);
    if (device == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCardConnectivityComponent::XobjectClone: Invalid object type!");
    }
    else
    {
        // Clones through a fresh card of the same object ID, into which the source copies itself
        // deeply, so the two devices never share a card. A null source returns without touching
        // the target, which is why the slot loop below resets empty slots itself.
        auto cloneCard = [](const std::unique_ptr<XDeviceIOCard>& from, std::unique_ptr<XDeviceIOCard>& to) {
            if (from == nullptr)
                return;
            to.reset(dynamic_cast<XDeviceIOCard*>(XBaseObject::XcreateObject(from->objectID, nullptr, nullptr)));
            if (to != nullptr)
                from->XobjectClone(to.get(), true);
        };
        device->masterCardHasDantePoints = masterCardHasDantePoints;
        cloneCard(masterCard, device->masterCard);
        cloneCard(danteCard, device->danteCard);
        cloneCard(networkLogicCard, device->networkLogicCard);
        cloneCard(networkControlCard, device->networkControlCard);
        device->danteOptionName = danteOptionName;
        device->dantePointCount = dantePointCount;
        device->networkLogicCardType = networkLogicCardType;
        device->networkLogicPointCount = networkLogicPointCount;
        device->networkControlCardType = networkControlCardType;
        device->networkControlPointCount = networkControlPointCount;
        for (int s = 0; s < C_slotCount; ++s)
        {
            device->cardNames[s] = cardNames[s];
            if (slotCards[s] != nullptr)
                cloneCard(slotCards[s], device->slotCards[s]);
            else
                device->slotCards[s].reset();
        }
        for (int t = 0; t < XComponentVocabulary::C_IOTypeCount; ++t)
            for (int b = 0; b < 3; ++b)
                device->pointCounts[t][b] = pointCounts[t][b];
        device->danteMinPoints = danteMinPoints;
        device->danteMaxPoints = danteMaxPoints;
        device->networkLogicMinPoints = networkLogicMinPoints;
        device->networkLogicMaxPoints = networkLogicMaxPoints;
        device->networkControlMinPoints = networkControlMinPoints;
        device->networkControlMaxPoints = networkControlMaxPoints;
    }
    // The base class copies its part last, and also runs when the target was of the wrong type and
    // none of the card state was copied.
    XConnectivityComponent::XobjectClone(target, deep);
}

// ---------------------------------------------------------------------------------- XML

bool XCardConnectivityComponent::XloadXML(juce::XmlElement* element)
{
    if (!XConnectivityComponent::XloadXML(element))
        return false;
    // A configurable master card carries its own counts in a child element. The first matching
    // child is used and later ones are ignored; a card that fails to load fails the whole device.
    if (masterCard != nullptr && masterCard->XisConfigurable() && element != nullptr)
        for (auto* child : element->getChildIterator())
            if (child->getTagName().equalsIgnoreCase(XDeviceIOCard::C_elementName))
            {
                if (!masterCard->XloadXML(child))
                    return false;
                break;
            }
    // Has to come last: the rebuild needs the cards, their counts and the master card's custom
    // counts all in place.
    XreConstructIOPointsFromDefinition();
    return true;
}

bool XCardConnectivityComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XConnectivityComponent::XloadXMLAttribute(element);
    // Card devices never compute channel offsets: XloadXML rebuilds the points itself.
    channelOffsetDone = true;
    if (element == nullptr)
        return true;

    if (const auto* device = xdeviceDefinition())
    {
        // All slots are read, not just the first ioCardMax. A missing attribute gives an empty
        // name, and for an empty name no card is created.
        if (device->ioCardConfigurable)
            for (int s = 0; s < C_slotCount; ++s)
                cardNames[s] = element->getStringAttribute("CARD_NAME_" + juce::String(s));
        // The name in the file counts only where the card can be chosen; otherwise the definition
        // decides, whatever the file says.
        if (device->danteOptionAvailable)
            danteOptionName = element->getStringAttribute("DANTE_OPTION_NAME");
        else
            danteOptionName = device->danteDefaultCard[xrateIndex()];
        if (device->networkGPIOAvailable)
        {
            networkLogicCardType = device->networkLogicType;
            networkControlCardType = device->networkVoltageType;
        }
    }

    // The cards must exist before the counts are read, since creating a card fills in the range
    // that the counts below fall back on.
    xreGenerateIOOptionCardObject();

    // The fallback stands in for a missing attribute only; a value that is present is taken as it
    // is and brought into the card's range later, by xclampOptionCount during the rebuild. As
    // saving leaves out counts of 0, a stored 0 also comes back as the fallback.
    auto readCount = [element](const char* name, juce::uint32 fallback) {
        return element->hasAttribute(name) ? XXMLUtility::XatoiText(element->getStringAttribute(name)) : (int) fallback;
    };
    // The fallbacks differ: Dante uses the upper end of its range, the two network cards the lower
    // end.
    dantePointCount = readCount("DANTE_NUM_PTS", danteMaxPoints);
    networkLogicPointCount = readCount("NET_LOGIC_NUM_PTS", networkLogicMinPoints);
    networkControlPointCount = readCount("NET_CONTROL_NUM_PTS", networkControlMinPoints);
    return true;
}

bool XCardConnectivityComponent::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    const bool written = XConnectivityComponent::XupdateXML(stream, first, second, third);
    if (!written)
        return false;
    // The same condition as in XloadXML, so the card element is written exactly where loading
    // looks for it. A fixed master card needs no element because its definition is named by the
    // device.
    if (masterCard != nullptr && masterCard->XisConfigurable())
        return masterCard->XupdateXML(stream, first, second, third);
    return true;
}

bool XCardConnectivityComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XConnectivityComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    if (const auto* device = xdeviceDefinition())
    {
        // Card names come from files and libraries: escaped like every free text.
        if (device->ioCardConfigurable)
            for (int s = 0; s < C_slotCount; ++s)
                if (cardNames[s].isNotEmpty()
                    && !xwriteText(stream, C_cardNameTag + juce::String(s) + C_equalQuote
                                               + XXMLUtility::XconvertTextForXML(cardNames[s]) + C_endQuote))
                    return false;
        // The Dante name is saved only when it can be chosen, matching the load, which ignores it
        // for a prescribed card.
        if (device->danteOptionAvailable && danteOptionName.isNotEmpty()
            && !xwriteText(stream, C_danteOptionNameTag + XXMLUtility::XconvertTextForXML(danteOptionName) + C_endQuote))
            return false;
    }
    // A count of 0 writes nothing and still counts as success; a count of 16 writes the tag, the
    // number and the closing quote. The calls below are joined with &&, so the first failed write
    // stops the rest.
    auto writeCount = [stream](const juce::String& tag, int count) {
        return count == 0 || xwriteText(stream, tag + juce::String(count) + C_endQuote);
    };
    return writeCount(C_danteNumPointsTag, dantePointCount) && writeCount(C_netLogicNumPointsTag, networkLogicPointCount)
           && writeCount(C_netControlNumPointsTag, networkControlPointCount);
}

// ---------------------------------------------------------------------------------- properties

bool XCardConnectivityComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    // Goes to XSizableComponent directly and not to XConnectivityComponent, unlike the other
    // overrides here, so rows added by the latter do not appear; the name row is added below
    // instead.
    XSizableComponent::XloadPropertyAttributes(list, first, second);
    // Editing needs both flags set and a component that is not locked by nonEditable.
    const bool readOnly = !(first && second) || nonEditable;
    list.XaddPropertyData(1, readOnly, name);
    if (masterCard != nullptr && masterCard->XisConfigurable())
        for (int r = 0; r < C_offeredMasterCountRows; ++r)
        {
            const auto& row = C_masterCountRows[r];
            if ((row.id == C_masterDanteInputRow || row.id == C_masterDanteOutputRow) && !masterCardHasDantePoints)
                continue;
            // The row's value is the count plus one, so 0 points is shown as value 1 and 32 points
            // as 33. XupdatePropertyAttributes takes the one off again; the two must change
            // together.
            list.XaddPropertyData(row.id, readOnly, xcardCount(*masterCard, row.position, row.behavior) + 1);
        }
    XloadIOCardConfigPropertyAttributes(list, first, second);
    return true;
}

// Called for a refused master count, with C_maxPointsPerSide as the number at the end of the text.
void XCardConnectivityComponent::xshowPointLimitWarning(bool outputs)
{
    XMessageBox::XshowWarningMessage(XLiteral::XgetText(outputs ? C_outputLimitMessage : C_inputLimitMessage)
                                     + juce::String(C_maxPointsPerSide));
}

bool XCardConnectivityComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // The base class is asked first; true means that it has handled the row and nothing here may
    // act on it again.
    if (XConnectivityComponent::XupdatePropertyAttributes(id, value))
        return true;

    for (const auto& row : C_masterCountRows)
    {
        if (row.id != id)
            continue;
        // Undoes the offset added when the row was loaded: value 33 asks for 32 points.
        const int count = (int) value - 1;
        const auto position = (DormekIOCardAvailableType) row.position;
        // This check also fails without a master card, so masterCard is not null wherever applied
        // is still true. Moving the setters ahead of it would lose that guarantee.
        bool applied = XvalidatePointSizeChangedForComponent(position, (DormekIOBehavior) row.behavior, count);
        if (applied)
        {
            if (row.behavior == DORMEK_IO_INPUT)
                applied = masterCard->XsetCustomInputPointsForType(position, count);
            else if (row.behavior == DORMEK_IO_OUTPUT)
                applied = masterCard->XsetCustomOutputPointsForType(position, count);
            else
                applied = masterCard->XsetCustomInputOutputPointsForType(position, count);
        }
        // Reached when the total is too high or the card itself refuses the count. In-out points
        // are counted as inputs, so they get the input warning.
        if (!applied)
        {
            xshowPointLimitWarning(row.behavior == DORMEK_IO_OUTPUT);
            return false;
        }
        // Needed after each accepted count: the setter changes the card's numbers, while the
        // device's point lists follow only through a rebuild.
        XreConstructIOPointsFromDefinition();
        XpropagateParentModifiedState(true);
        return true;
    }

    if (XupdateIOCardConfigPropertyAttributes(id, value))
    {
        XpropagateParentModifiedState(true);
        return true;
    }
    return false;
}

bool XCardConnectivityComponent::XloadIOCardConfigPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    const auto* device = xdeviceDefinition();
    if (device == nullptr)
        return true;
    const bool readOnly = !(first && second) || nonEditable;
    const auto rate = (DormekDSPSamplingRate) xrateIndex();

    if (device->ioCardConfigurable)
        for (int s = 0; s < device->ioCardMax && s < C_slotCount; ++s)
        {
            // The names, texts and item ids of the options run in parallel: the name's index finds
            // the text to show. A slot whose name is not among the options for this rate shows the
            // first option.
            const auto& options = device->XgetSlotCardOptions(s, rate);
            const int index = options.cardNames.indexOf(cardNames[s]);
            const juce::String shown = index >= 0 ? options.optionTexts[index] : options.optionTexts[0];
            list.XsetPropertyOptions(C_firstSlotRow + s, options.optionTexts, options.itemIDs);
            list.XaddPropertyData(C_firstSlotRow + s, readOnly, shown);
        }

    if (device->danteOptionAvailable)
    {
        const auto& options = device->XgetDanteCardOptions(rate);
        const int index = options.cardNames.indexOf(danteOptionName);
        list.XsetPropertyOptions(C_danteOptionRow, options.optionTexts, options.itemIDs);
        // An unknown Dante name shows an empty text, unlike a slot, which shows its first option.
        list.XaddPropertyData(C_danteOptionRow, readOnly, index >= 0 ? options.optionTexts[index] : juce::String());
    }

    // A count can be edited only if the card leaves a choice: when its minimum equals its maximum
    // the row is left out. The value here is the plain count, without the offset of one that the
    // master card rows use.
    auto addCountRow = [&list, readOnly](DormekPropertyID id, const XDeviceIOCard* card, int count) {
        if (card == nullptr || card->cardDefinition == nullptr
            || card->cardDefinition->numOfPoints == card->cardDefinition->minNumOfPoints)
            return;
        list.XsetPropertyOptions(id, card->cardDefinition->pointCountTexts, card->cardDefinition->pointCountChoices);
        list.XaddPropertyData(id, readOnly, count);
    };
    addCountRow(C_danteCountRow, danteCard.get(), dantePointCount);
    if (device->networkGPIOAvailable)
    {
        addCountRow(C_networkLogicCountRow, networkLogicCard.get(), networkLogicPointCount);
        addCountRow(C_networkControlCountRow, networkControlCard.get(), networkControlPointCount);
    }
    return true;
}

bool XCardConnectivityComponent::XupdateIOCardConfigPropertyAttributes(DormekPropertyID id, juce::var& value)
{
    const auto* device = xdeviceDefinition();
    const auto rate = (DormekDSPSamplingRate) xrateIndex();

    if (id >= C_firstSlotRow && id <= C_lastSlotRow)
    {
        if (device == nullptr)
            return false;
        // Row 114 gives slot 0 and row 137 gives slot 23.
        const int s = id - C_firstSlotRow;
        const auto& options = device->XgetSlotCardOptions(s, rate);
        // The row hands back the displayed text, which is matched against the same list that was
        // offered and then turned into a card name. A text that is no longer offered at the
        // current rate is refused without any change.
        const int index = options.optionTexts.indexOf(value.toString());
        if (index < 0 || index >= options.cardNames.size())
            return false;
        const juce::String& chosen = options.cardNames[index];
        DormekObjectID moduleID = C_noObjectID;
        int count = 0;
        const auto* board = xfindBoard(chosen);
        // An option without a board, such as one with an empty name, empties the slot. The change
        // is posted all the same, with C_noObjectID and a count of 0.
        if (board == nullptr)
        {
            cardNames[s].clear();
            slotCards[s].reset();
        }
        else
        {
            cardNames[s] = chosen;
            // Replacing the card destroys the old one, but the device's points are not deleted
            // with it here: the rebuild below decides which of them the new card can take over.
            slotCards[s] = xcreateCard(board);
            moduleID = board->cardModuleID;
            count = (int) board->numOfPoints;
        }
        XreConstructIOPointsFromDefinition();
        // The hook numbers slots from 1, so slot index 0 is posted as 1. The count is the board's
        // numOfPoints, not the number of points the rebuild made.
        xpostCardSlotChangedAction((unsigned int) s + 1, moduleID, count);
        XpropagateParentModifiedState(true);
        return true;
    }

    if (id == C_danteOptionRow)
    {
        if (device == nullptr)
            return false;
        const auto& options = device->XgetDanteCardOptions(rate);
        const int index = options.optionTexts.indexOf(value.toString());
        if (index < 0 || index >= options.cardNames.size())
            return false;
        danteOptionName = options.cardNames[index];
        const DormekObjectID moduleID = xinstallDanteCard(xfindBoard(danteOptionName));
        XreConstructIOPointsFromDefinition();
        // dantePointCount may differ from its value before the edit, since xinstallDanteCard and
        // the rebuild bring it into the new card's range; so it is read only now.
        xpostDanteCardSlotChangedAction(moduleID, dantePointCount);
        XpropagateParentModifiedState(true);
        return true;
    }

    // Shared by the three count rows; the member function passed in does the rebuild and the post.
    // An unchanged value returns false and skips both. The wanted count is stored unchecked
    // because the rebuild clamps it: with a card range of 8 to 64, asking for 200 ends as 64.
    auto setCount = [this, &value](int& count, void (XCardConnectivityComponent::*update)()) {
        const int wanted = (int) value;
        if (wanted == count)
            return false;
        count = wanted;
        (this->*update)();
        XpropagateParentModifiedState(true);
        return true;
    };
    if (id == C_danteCountRow)
        return setCount(dantePointCount, &XCardConnectivityComponent::xupdateDanteCardConfig);
    if (id == C_networkLogicCountRow)
        return setCount(networkLogicPointCount, &XCardConnectivityComponent::xupdateNetworkLogicConfig);
    if (id == C_networkControlCountRow)
        return setCount(networkControlPointCount, &XCardConnectivityComponent::xupdateNetworkControlConfig);
    return false;
}

// ---------------------------------------------------------------------------------- drawing

bool XCardConnectivityComponent::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                                    juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    // Goes straight to XNamedComponent, and its result is not used.
    XNamedComponent::XprintDXFAttribute(stream, origin, size, handle, colour);
    return true;
}

bool XCardConnectivityComponent::XprintDXF(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                           juce::Point<int>* size, unsigned int& handle)
{
    const bool printed = XConnectivityComponent::XprintDXF(stream, origin, size, handle);
    // The slot markers are an addition to the base drawing; without an origin or a slot card the
    // result of the base class stands as it is.
    if (!printed || origin == nullptr || !XhasOptionCardDefined())
        return printed;

    constexpr unsigned int C_markerColour = 0xFF6060FFu;
    constexpr unsigned int C_markerTextColour = 0x00FFFFFFu;
    const int half = width / 2;
    // Draws one marker for each run of neighbouring points with the same slot number. It relies on
    // the rebuild, which places a card's points of one type and behaviour next to each other; a
    // card with several point types can therefore get several markers.
    auto drawRuns = [&](const juce::Array<XIO*>& points, int boxX, int lineX, int lineLength) {
        int i = 0;
        while (i < points.size())
        {
            XIO* first = points[i];
            // Points of the master and option cards carry C_noSlot and get no marker.
            if (first == nullptr || first->ioSlotNumber == C_noSlot)
            {
                ++i;
                continue;
            }
            // k grows to the length of the run. A null entry or another slot number ends it.
            int k = 1;
            while (i + k < points.size() && points[i + k] != nullptr && points[i + k]->ioSlotNumber == first->ioSlotNumber)
                ++k;
            // The vertical axis of a drawing points upwards, so the offset and the pitch are
            // subtracted to move down to the run's first point.
            const int top = origin->y - y - C_dxfFirstPointOffset - C_dxfPointPitch * first->ioPointNum;
            // One unit less than the full height of the run keeps two neighbouring markers apart:
            // with a pitch of 12, three points would give 35 rather than 36.
            const int boxHeight = C_dxfPointPitch * k - 1;
            XDxfDocWriter::XwriteFillRectangle(stream, handle, { boxX, top }, 28, boxHeight, 0, C_markerColour);
            XDxfDocWriter::XwriteString(stream, handle, "S" + juce::String(first->ioSlotNumber), { boxX, top }, 28,
                                        boxHeight, 9.0f, DXF_ALIGN_MIDDLE_CENTRE, C_markerTextColour);
            XDxfDocWriter::XwriteLine(stream, handle, { lineX, top }, { lineX + lineLength, top }, C_markerColour);
            XDxfDocWriter::XwriteLine(stream, handle, { lineX, top - boxHeight }, { lineX + lineLength, top - boxHeight },
                                      C_markerColour);
            i += k;
        }
    };
    // The two boxes sit on either side of the centre line. For a width of 200, half is 100: the
    // input box runs from 71 to 99 and the output box from 101 to 129, with lines from 1 to 99 and
    // from 101 to 199.
    drawRuns(inputPoints, origin->x + x + half - 29, origin->x + x + 1, half - 2);
    drawRuns(outputPoints, origin->x + x + half + 1, origin->x + x + half + 1, half - 2);
    return printed;
}

// ---------------------------------------------------------------------------------- card operations

bool XCardConnectivityComponent::XhasOptionCardDefined() const
{
    // Looks at slot cards alone; a Dante or network card does not make this true, because their
    // points have no slot marker to draw.
    const auto* device = xdeviceDefinition();
    if (device == nullptr || !device->ioCardConfigurable)
        return false;
    for (const auto& card : slotCards)
        if (card != nullptr)
            return true;
    return false;
}

bool XCardConnectivityComponent::XvalidatePointSizeChangedForComponent(DormekIOCardAvailableType type,
                                                                      DormekIOBehavior behavior, int count) const
{
    // The rows that ask are the master card's: without one there is nothing to change.
    if (masterCard == nullptr || (int) type < 0 || (int) type >= XDeviceIOCard::C_cardTypeCount)
        return false;
    // The sums are 64-bit so that adding many int counts cannot overflow before the comparison.
    juce::int64 inputs = 0;
    juce::int64 outputs = 0;
    auto add = [&inputs, &outputs](const XDeviceIOCard* card) {
        if (card == nullptr)
            return;
        for (int i = 0; i < XDeviceIOCard::C_cardTypeCount; ++i)
        {
            // In-out points belong to the input side, as in xconstructCard, which puts them into
            // the input list.
            inputs += (juce::int64) card->inputPoints[i] + card->inOutPoints[i];
            outputs += card->outputPoints[i];
        }
    };
    add(masterCard.get());
    add(danteCard.get());
    add(networkLogicCard.get());
    add(networkControlCard.get());
    for (const auto& card : slotCards)
        add(card.get());

    // The totals already hold the master card's present count, so only the difference is added.
    // With 60 inputs in all, 8 of them of this type, a wish for 16 gives 60 + 16 - 8 = 68.
    if (behavior == DORMEK_IO_INPUT)
        inputs += (juce::int64) count - masterCard->inputPoints[type];
    else if (behavior == DORMEK_IO_INPUT_OUTPUT)
        inputs += (juce::int64) count - masterCard->inOutPoints[type];
    else if (behavior == DORMEK_IO_OUTPUT)
        outputs += (juce::int64) count - masterCard->outputPoints[type];
    // Both sides are compared, although one edit changes a single side: a device already over the
    // limit on its outputs also refuses a change of its inputs.
    return inputs <= C_maxPointsPerSide && outputs <= C_maxPointsPerSide;
}

bool XCardConnectivityComponent::XvalidateCardSlotChange(int slot, const juce::String& optionText, juce::String& message)
{
    const auto rate = (DormekDSPSamplingRate) xrateIndex();
    const auto* device = xdeviceDefinition();
    if (device == nullptr)
        return true;
    const auto& options = device->XgetSlotCardOptions(slot, rate);
    const int index = options.optionTexts.indexOf(optionText);
    // Unknown texts and options without a card add no points, so they pass. The message is written
    // only when the answer is false.
    if (index < 0 || index >= options.cardNames.size() || options.cardNames[index].isEmpty())
        return true;
    const auto* board = xfindBoard(options.cardNames[index]);
    if (board == nullptr)
        return true;

    // Weighs one direction, 0 for inputs and 1 for outputs. The new card does not exist yet, so
    // its points are counted from the board definition, while the fitted cards give their own
    // counts. A maximum of 0 means that the device sets no limit.
    auto check = [&](int maximum, int dimensionDirection, int position, int messageEntry) {
        const int added = board->XgetPointCount(
            XConnectivityObjectDefinition::XgetDimensionIndex(C_cardDefinitionGroup, DORMEK_IO_SYSTEM_AUDIO, dimensionDirection));
        if (maximum == 0 || added <= 0 || device->ioCardMax == 0)
            return true;
        juce::int64 sum = added;
        // The slot being changed is left out, since its present card would be replaced. With a
        // maximum of 32 and 24 points in the other slots, a card with 8 passes at exactly 32 and
        // one with 16 fails at 40.
        for (int j = 0; j < device->ioCardMax && j < C_slotCount; ++j)
            if (j != slot && slotCards[j] != nullptr)
                sum += dimensionDirection == 0 ? slotCards[j]->inputPoints[position] : slotCards[j]->outputPoints[position];
        if (sum <= maximum)
            return true;
        message = XLiteral::XgetText(messageEntry) + juce::String(maximum) + XLiteral::XgetText(C_analogLimitEndMessage);
        return false;
    };
    // Inputs are tested first and a failure ends the test, so the message names the input limit
    // when both are exceeded.
    return check(device->maxAnalogIn, 0, DORMEK_CARD_AUDIO, C_analogInputLimitMessage)
           && check(device->maxAnalogOut, 1, DORMEK_CARD_AUDIO, C_analogOutputLimitMessage);
}

bool XCardConnectivityComponent::XsetCustomMasterCardConfig(const int* inputs, const int* inOuts, const int* outputs)
{
    const auto* board = xfindBoard(XDeviceIOCard::C_customMasterCardID);
    if (board == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCardConnectivityComponent::XsetCustomMasterCardConfig: Cannot obtain custom master card definition");
        return false;
    }
    std::unique_ptr<XDeviceIOCard> custom = xcreateCard(board);
    // The new card goes in only once it holds the counts and the points rebuild from it; until
    // then the device keeps its previous card and points.
    if (custom == nullptr || !custom->XsetCustomCardConfig(inputs, inOuts, outputs))
    {
        XLogger::Xlog(XLOG_ERROR, "XCardConnectivityComponent::XsetCustomMasterCardConfig: Error re-constructing IO points");
        return false;
    }
    // The rebuild reads masterCard, so the new card must be in place before it runs. Swapping
    // keeps the previous card alive in custom: a failure swaps it back, and on success it is
    // destroyed when the function returns.
    std::swap(masterCard, custom);
    if (!XreConstructIOPointsFromDefinition())
    {
        std::swap(masterCard, custom);
        XLogger::Xlog(XLOG_ERROR, "XCardConnectivityComponent::XsetCustomMasterCardConfig: Error re-constructing IO points");
        return false;
    }
    return true;
}

void XCardConnectivityComponent::XupdateDanteSlotFromCardID(DormekObjectID cardID)
{
    if (xdeviceDefinition() == nullptr)
        return;
    // An id without an I/O board empties the Dante position: the name, the card and the count are
    // all cleared, and the change is posted with C_noObjectID.
    const auto* board = xfindBoard(cardID);
    danteOptionName = board != nullptr ? board->name : juce::String();
    const DormekObjectID moduleID = xinstallDanteCard(board);
    XreConstructIOPointsFromDefinition();
    xpostDanteCardSlotChangedAction(moduleID, dantePointCount);
}

DormekObjectID XCardConnectivityComponent::xinstallDanteCard(const XIOBoardDefinition* board)
{
    // Sets the card, its range and the count, but neither the name nor the points: callers set
    // danteOptionName themselves and must rebuild afterwards.
    danteCard = xcreateCard(board);
    // A card exists only if the board was not null, so the two lines below may read the board
    // whenever described is true.
    const bool described = danteCard != nullptr && danteCard->cardDefinition != nullptr;
    danteMinPoints = described ? board->minNumOfPoints : 0;
    danteMaxPoints = described ? board->numOfPoints : 0;
    if (board == nullptr)
    {
        dantePointCount = 0;
        return C_noObjectID;
    }
    // The comparison is unsigned, so a negative count counts as very large and ends at the
    // maximum. For a range of 8 to 64, 2 becomes 8, 100 becomes 64 and -1 becomes 64. If no card
    // could be made, the range is 0 to 0 and so is the count.
    if ((juce::uint32) dantePointCount < danteMinPoints)
        dantePointCount = (int) danteMinPoints;
    else if ((juce::uint32) dantePointCount > danteMaxPoints)
        dantePointCount = (int) danteMaxPoints;
    return board->cardModuleID;
}

void XCardConnectivityComponent::XremoveReplaceInvalidIOCardConfig(DormekDSPSamplingRate rate)
{
    if (const auto* device = xdeviceDefinition())
    {
        // The card must not be null. One without a definition is treated as supporting rate 0.
        auto supported = [](const XDeviceIOCard* card) {
            return card->cardDefinition != nullptr ? card->cardDefinition->supportRate : 0;
        };
        for (int s = 0; s < C_slotCount; ++s)
        {
            if (slotCards[s] == nullptr)
                continue;
            const int cardRate = supported(slotCards[s].get());
            // A card stays if it works at every rate or exactly at the new one.
            if (cardRate == XIOBoardDefinition::C_everySamplingRate || cardRate == (int) rate)
                continue;
            cardNames[s].clear();
            slotCards[s].reset();
            // The rebuild runs for each removed card, so that the hook that follows finds the
            // points of that slot already gone and those of later slots still there.
            XreConstructIOPointsFromDefinition();
            xpostCardSlotChangedAction((unsigned int) s + 1, C_noObjectID, 0);
        }

        if (danteCard != nullptr)
        {
            const int cardRate = supported(danteCard.get());
            if (cardRate != XIOBoardDefinition::C_everySamplingRate && cardRate != (int) rate)
            {
                const XIOBoardDefinition* replacement = nullptr;
                // A prescribed Dante card is exchanged for the one the definition names for the
                // new rate. A chosen one has no such substitute and is removed.
                if (!device->danteOptionAvailable)
                {
                    // The index comes from the rate passed in, not from xrateIndex(), which asks
                    // the component for its own rate and may give another answer.
                    const int index = (int) rate >= 0 && (int) rate < XCardBasedDeviceDefinition::C_rateCount ? (int) rate : 0;
                    replacement = xfindBoard(device->danteDefaultCard[index]);
                }
                if (replacement != nullptr)
                {
                    // Does the whole change, including the rebuild and the post, so nothing more
                    // is needed in this branch.
                    XupdateDanteSlotFromCardID((DormekObjectID) replacement->definitionID);
                }
                else
                {
                    danteOptionName.clear();
                    xinstallDanteCard(nullptr);
                    XreConstructIOPointsFromDefinition();
                    xpostDanteCardSlotChangedAction(C_noObjectID, 0);
                }
            }
        }
    }
    // Runs even when all cards could stay.
    XpropagateParentModifiedState(true);
}

void XCardConnectivityComponent::xreGenerateIOOptionCardObject()
{
    // Turns names into cards wherever a name is set and no card exists yet. It builds no points;
    // callers that change names rebuild separately.
    danteMinPoints = danteMaxPoints = 0;
    networkLogicMinPoints = networkLogicMaxPoints = 0;
    networkControlMinPoints = networkControlMaxPoints = 0;

    auto generate = [this](const juce::String& name, std::unique_ptr<XDeviceIOCard>& card, juce::uint32& minimum,
                           juce::uint32& maximum, const char* kind) {
        // An existing card is kept as it is, so a caller that wants another card under a new name
        // has to reset the old one first.
        if (name.isEmpty() || card != nullptr)
            return;
        const auto* board = xfindBoard(name);
        if (board == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, juce::String("XCardConnectivityComponent::xreGenerateIOOptionCardObject: Unknown ")
                                          + kind + " option card definition :" + name);
            return;
        }
        card = xcreateCard(board);
        if (card != nullptr && card->cardDefinition != nullptr)
        {
            minimum = card->cardDefinition->minNumOfPoints;
            maximum = card->cardDefinition->numOfPoints;
        }
    };
    generate(danteOptionName, danteCard, danteMinPoints, danteMaxPoints, "dante");
    generate(networkLogicCardType, networkLogicCard, networkLogicMinPoints, networkLogicMaxPoints, "network logic");
    generate(networkControlCardType, networkControlCard, networkControlMinPoints, networkControlMaxPoints,
             "network control");

    // Slot cards are completed by the same rule, but have no range to fill in because they build
    // all of their points. An unknown name is logged and does not stop the slots after it.
    for (int s = 0; s < C_slotCount; ++s)
    {
        if (cardNames[s].isEmpty() || slotCards[s] != nullptr)
            continue;
        if (const auto* board = xfindBoard(cardNames[s]))
            slotCards[s] = xcreateCard(board);
        else
            XLogger::Xlog(XLOG_ERROR, "XCardConnectivityComponent::xreGenerateIOOptionCardObject: Unknown IO card definition :"
                                          + cardNames[s] + " for IO Slot #:" + juce::String(s));
    }
}

void XCardConnectivityComponent::xupdateDanteCardConfig()
{
    // The rebuild comes first because it clamps dantePointCount: the hook then gets the count in
    // use and not the one typed in. The two network variants below depend on the same order.
    XreConstructIOPointsFromDefinition();
    if (danteCard != nullptr)
        xpostDanteCardSlotChangedAction(xcardModuleID(danteCard.get()), dantePointCount);
}

void XCardConnectivityComponent::xupdateNetworkLogicConfig()
{
    XreConstructIOPointsFromDefinition();
    if (networkLogicCard != nullptr)
        xpostNetworkLogicCardSlotChangedAction(xcardModuleID(networkLogicCard.get()), networkLogicPointCount);
}

void XCardConnectivityComponent::xupdateNetworkControlConfig()
{
    XreConstructIOPointsFromDefinition();
    if (networkControlCard != nullptr)
        xpostNetworkControlCardSlotChangedAction(xcardModuleID(networkControlCard.get()), networkControlPointCount);
}

// ---------------------------------------------------------------------------------- hooks

int XCardConnectivityComponent::XgetComponentSamplingRate() { return 0; }
// The hooks do nothing in this class. They are called after the rebuild with the card's module ID,
// or C_noObjectID when a card was removed, and its point count; this one also gets the slot
// number, counted from 1.
void XCardConnectivityComponent::xpostCardSlotChangedAction(unsigned int, DormekObjectID, int) {}
void XCardConnectivityComponent::xpostDanteCardSlotChangedAction(DormekObjectID, int) {}
void XCardConnectivityComponent::xpostNetworkLogicCardSlotChangedAction(DormekObjectID, int) {}
void XCardConnectivityComponent::xpostNetworkControlCardSlotChangedAction(DormekObjectID, int) {}

// ---------------------------------------------------------------------------------- points

bool XCardConnectivityComponent::xconstructCardPoints(XDeviceIOCard* card, unsigned int requested, int slot,
                                                      DormekIOCardAvailableType position, DormekIOType type,
                                                      DormekIOBehavior behavior, juce::Array<XIO*>& existing,
                                                      juce::Array<XIO*>& newList, int& cursor, int& count)
{
    // A missing card is a success without points, not an error.
    if (card == nullptr || (int) type < 0 || (int) type >= XComponentVocabulary::C_IOTypeCount)
        return true;
    const int available = juce::jmax(0, xcardCount(*card, (int) position, (int) behavior));
    // A request of 0 means all points of this type and behaviour. Any other request is a ceiling
    // applied to each combination separately: 16 on a card with 64 inputs and 64 outputs builds 16
    // of each, and 16 on a card with 4 builds 4.
    const juce::uint32 n = requested == 0 ? (juce::uint32) available : juce::jmin(requested, (juce::uint32) available);
    const int pointObjectID = XComponentVocabulary::C_IOTypeToObjectID[type];
    const int dimension = XConnectivityObjectDefinition::XgetDimensionIndex(C_cardDefinitionGroup, type, behavior);
    // Adds up over the cards, so the rebuild has to zero the type's counts before the first card.
    if (behavior >= 0 && behavior < 3)
        pointCounts[type][behavior] += (int) n;

    for (juce::uint32 i = 0; i < n && count < C_maxBuiltPointsPerSide; ++i)
    {
        juce::String label = card->cardDefinition != nullptr ? card->cardDefinition->XgetPointLabel(dimension, (int) i)
                                                             : juce::String();
        // Points without a label of their own get the type's name and their number on this card,
        // counted from 1.
        if (label.isEmpty())
            label = XComponentVocabulary::C_IOTypeName[type] + " " + juce::String(i + 1);

        // The cursor marks the next old point not yet taken over. If it has the wanted type and
        // behaviour it is reused, which keeps its links; if not, the cursor stays and the old
        // point waits for a later card or for removal.
        XIO* old = cursor < existing.size() ? existing[cursor] : nullptr;
        if (old != nullptr && old->objectID == pointObjectID && old->ioBehavior == behavior)
        {
            newList.set(count++, old);
            // Nulling the entry marks the point as taken, so the clean-up of the old lists cannot
            // delete a point that lives on in the new one.
            existing.set(cursor++, nullptr);
            old->ioBaseLabel = label;
            old->ioSlotNumber = slot;
            continue;
        }

        XBaseObject* made = XBaseObject::XcreateObject(pointObjectID, this, nullptr);
        auto* point = dynamic_cast<XIO*>(made);
        if (point == nullptr)
        {
            // An object that is not a point is dropped and leaves no gap, because count moves on
            // only when a point is stored.
            delete made;
            continue;
        }
        point->ioBehavior = behavior;
        point->ioBaseLabel = label;
        // A provisional index; xreOrderIOPointsIndex numbers all points again once the lists are
        // complete.
        point->XsetPointIndex(count);
        point->XupdateParentContainer(parentContainer);
        newList.set(count++, point);
        point->ioSlotNumber = slot;
    }
    return true;
}

void XCardConnectivityComponent::xclampOptionCount(const XDeviceIOCard* card, int& count)
{
    // The card must not be null. count refers to the component's own member, so the clamped number
    // is also the one shown and saved later. As in xinstallDanteCard, a negative count ends at the
    // maximum.
    if (card->cardDefinition == nullptr)
        count = 0;
    else if ((juce::uint32) count < card->cardDefinition->minNumOfPoints)
        count = (int) card->cardDefinition->minNumOfPoints;
    else if ((juce::uint32) count > card->cardDefinition->numOfPoints)
        count = (int) card->cardDefinition->numOfPoints;
}

bool XCardConnectivityComponent::xconstructCard(XDeviceIOCard* card, unsigned int requested, int slot, int position,
                                                juce::Array<XIO*>& oldInputs, juce::Array<XIO*>& oldOutputs,
                                                juce::Array<XIO*>& newInputs, juce::Array<XIO*>& newOutputs,
                                                int& inCursor, int& outCursor, int& inCount, int& outCount)
{
    const auto type = (DormekIOType) XComponentVocabulary::C_IOTypeMapping[position];
    const auto cardType = (DormekIOCardAvailableType) position;
    // In-out points follow the inputs in the same list and share their cursor and count. This
    // order must stay the same from one rebuild to the next: the old lists are walked in step with
    // it, and points met in another order would not be reused.
    return xconstructCardPoints(card, requested, slot, cardType, type, DORMEK_IO_INPUT, oldInputs, newInputs, inCursor, inCount)
           && xconstructCardPoints(card, requested, slot, cardType, type, DORMEK_IO_INPUT_OUTPUT, oldInputs, newInputs,
                                   inCursor, inCount)
           && xconstructCardPoints(card, requested, slot, cardType, type, DORMEK_IO_OUTPUT, oldOutputs, newOutputs,
                                   outCursor, outCount);
}

void XCardConnectivityComponent::xremoveExcessPointsForType(int& index, juce::Array<XIO*>& points, DormekIOType type,
                                                            juce::Array<XIO*>& removed)
{
    // Collects the old points of one type that no card took over. If 8 inputs of a type shrink to
    // 6, the cursor stands at 6; entries 6 and 7 are collected and the cursor ends at 8, where the
    // next type begins. Without this step, the cursor would stay on them and the following types
    // would find nothing to reuse.
    while (index >= 0 && index < points.size())
    {
        XIO* point = points[index];
        if (point == nullptr || point->ioPointType != type)
            return;
        // Only collected, not deleted: a later card may still fail, and the old points must then
        // survive.
        removed.add(point);
        points.set(index, nullptr);
        ++index;
    }
}

bool XCardConnectivityComponent::XreConstructIOPointsFromDefinition()
{
    // The rebuild works on copies of the point lists and changes nothing for good until every card
    // has built its points: a failed rebuild leaves the previous points, links and labels.
    juce::Array<XIO*> oldInputs(inputPoints);
    juce::Array<XIO*> oldOutputs(outputPoints);
    // What a reused point had before the rebuild; xconstructCardPoints overwrites both its label
    // and its slot.
    struct XSavedPoint
    {
        XIO* point;
        juce::String baseLabel;
        int slot;
    };
    std::vector<XSavedPoint> saved;
    for (auto* list : { &inputPoints, &outputPoints })
        for (XIO* point : *list)
            if (point != nullptr)
                saved.push_back({ point, point->ioBaseLabel, point->ioSlotNumber });
    int savedCounts[XComponentVocabulary::C_IOTypeCount][3];
    std::copy(&pointCounts[0][0], &pointCounts[0][0] + XComponentVocabulary::C_IOTypeCount * 3, &savedCounts[0][0]);

    juce::Array<XIO*> newInputs, newOutputs, removed;
    // The cursors walk the old lists, the counts measure the new ones; inputs and outputs have one
    // of each, shared by all cards.
    int inCursor = 0, outCursor = 0, inCount = 0, outCount = 0;
    juce::String failure;

    // The outer loop runs over types and the inner steps over cards, so each list is grouped by
    // card type position, and within it by master card, Dante, network logic, network control and
    // then the slots.
    for (int position = 0; position < XDeviceIOCard::C_cardTypeCount && failure.isEmpty(); ++position)
    {
        const auto type = (DormekIOType) XComponentVocabulary::C_IOTypeMapping[position];
        for (auto& n : pointCounts[type])
            n = 0;
        // Treats an absent card as built, so the steps below need no null checks of their own.
        auto build = [&](XDeviceIOCard* card, unsigned int requested, int slot) {
            return card == nullptr
                   || xconstructCard(card, requested, slot, position, oldInputs, oldOutputs, newInputs, newOutputs,
                                     inCursor, outCursor, inCount, outCount);
        };
        const char* prefix = "XCardConnectivityComponent::XreConstructIOPointsFromDefinition: ";
        if (!build(masterCard.get(), C_allPoints, C_noSlot))
        {
            failure = juce::String(prefix) + "Error constructing Master Card!";
            break;
        }
        // The option cards outside the slots build as many points as their counts say, each
        // count first brought into its card's range.
        const struct
        {
            XDeviceIOCard* card;
            // A reference, so that the clamping reaches the component's own count.
            int& count;
            const char* error;
        } options[] = {
            { danteCard.get(), dantePointCount, "Error constructing Dante option card:" },
            { networkLogicCard.get(), networkLogicPointCount, "Error constructing Network Logic option card:" },
            { networkControlCard.get(), networkControlPointCount, "Error constructing Network Control option card:" },
        };
        for (const auto& option : options)
        {
            // Repeated for each position, which changes nothing after the first time, since a
            // clamped count is already in range.
            if (option.card != nullptr)
                xclampOptionCount(option.card, option.count);
            if (!build(option.card, (unsigned int) option.count, C_noSlot))
            {
                failure = juce::String(prefix) + option.error;
                break;
            }
        }
        if (failure.isNotEmpty())
            break;
        for (int s = 0; s < C_slotCount; ++s)
            if (!build(slotCards[s].get(), C_allPoints, s + 1))
            {
                // The log counts slots from 0, whereas the points carry the slot number from 1.
                failure = juce::String(prefix) + "Error constructing IO Card #:" + juce::String(s);
                break;
            }
        if (failure.isNotEmpty())
            break;
        // Must wait until all cards have had their turn at this type, since a later card could
        // still reuse the points.
        xremoveExcessPointsForType(inCursor, oldInputs, type, removed);
        xremoveExcessPointsForType(outCursor, oldOutputs, type, removed);
    }

    if (failure.isNotEmpty())
    {
        XLogger::Xlog(XLOG_ERROR, failure);
        // The new lists mix reused and newly made points; this set tells them apart, so that only
        // the new ones are deleted. inputPoints and outputPoints were not touched and still hold
        // the previous points.
        std::set<XIO*> previous;
        for (const auto& entry : saved)
        {
            previous.insert(entry.point);
            entry.point->ioBaseLabel = entry.baseLabel;
            entry.point->ioSlotNumber = entry.slot;
        }
        for (auto* list : { &newInputs, &newOutputs })
            for (XIO* point : *list)
                if (point != nullptr && previous.count(point) == 0)
                    delete point; // made by this rebuild: no links yet
        std::copy(&savedCounts[0][0], &savedCounts[0][0] + XComponentVocabulary::C_IOTypeCount * 3, &pointCounts[0][0]);
        return false;
    }

    // Whatever is left in the old lists was neither reused nor collected with its type, for
    // instance points that did not match at the cursor, so it goes too.
    for (auto* list : { &oldInputs, &oldOutputs })
        for (XIO* point : *list)
            if (point != nullptr)
                removed.add(point);
    // The new lists take over before any old point is deleted, so the members hold no pointer to a
    // deleted point at any time.
    inputPoints = newInputs;
    outputPoints = newOutputs;
    numInputPoints = inCount;
    numOutputPoints = outCount;
    for (XIO* point : removed)
    {
        // The links are undone while the point still exists; deleting it first would leave its
        // partners connected to a freed object.
        point->XdisconnectComponent();
        delete point;
    }
    xreOrderIOPointsIndex();
    return true;
}

// Numbers each side afresh after a rebuild, because reused points still carry the indices of their
// former places.
void XCardConnectivityComponent::xreOrderIOPointsIndex()
{
    for (auto* list : { &inputPoints, &outputPoints })
    {
        int run = 0;
        int previousType = -1;
        int dante = 0;
        for (int i = 0; i < list->size(); ++i)
        {
            XIO* point = (*list)[i];
            if (point == nullptr)
                continue;
            point->XsetPointIndex(i);
            // Counts within a run of equal types and starts again at 0 when the type changes:
            // types A, A, B, B, B give 0, 1, 0, 1, 2.
            run = point->ioPointType == previousType ? run + 1 : 0;
            previousType = point->ioPointType;
            point->ioGroupIndex = run;
            point->ioPinIndex = run;
            // Network audio points are counted through the whole side, without a restart at a
            // change of type, and separately for inputs and outputs.
            if (auto* audio = dynamic_cast<XSystemNetworkAudioIO*>(point))
                audio->danteIndex = dante++;
        }
    }
}
