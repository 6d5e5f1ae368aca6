// The schematic's physical IO: the counts handed to the IO modules of a fixed-IO processor, and the
// card blocks of a card-based processor, placed in two columns (inputs left, outputs right),
// numbered per kind and direction and labelled from the device's physical points.

#include "model/container/XSchematicContainer.h"

#include "core/XLogger.h"
#include "model/dsp/XDSPIOModuleComponent.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "object/XDSPModuleDefinition.h"

namespace
{
/** The lowest place taken in each column and the columns' outer X, gathered over the card blocks. */
struct XCardColumns
{
    // The flags separate an empty column from one whose values happen to be 0, so the first card
    // sets the column's values outright and no minimum or maximum is taken against the initial
    // zeros.
    bool inputSeen = false;
    bool outputSeen = false;
    int inputX = 0;
    int inputBottom = 0;
    int outputX = 0;
    int outputBottom = 0;

    void add(const XDSPPhysicalIOCardComponent& card)
    {
        // The declared height counts only when it exceeds the space the points need. With y 40,
        // height 100 and 8 points, the need is 10 * 8 + 50 = 130, so the bottom is 170 and not
        // 140.
        const int bottom = card.y + juce::jmax(card.height, 10 * card.pointsPerCard + 50);
        if (card.isInputCard)
        {
            // Inputs keep the smallest X and outputs the largest, so a new card lines up with the
            // card nearest the outer edge of its side.
            inputX = inputSeen ? juce::jmin(inputX, card.x) : card.x;
            inputBottom = inputSeen ? juce::jmax(inputBottom, bottom) : bottom;
            inputSeen = true;
        }
        else
        {
            outputX = outputSeen ? juce::jmax(outputX, card.x) : card.x;
            outputBottom = outputSeen ? juce::jmax(outputBottom, bottom) : bottom;
            outputSeen = true;
        }
    }

    // A new input card goes 10 below the lowest one: a bottom of 170 gives y 180. An empty column
    // starts at (10, 40).
    juce::Point<int> inputPlace() const { return inputSeen ? juce::Point<int>(inputX, inputBottom + 10) : juce::Point<int>(10, 40); }
    juce::Point<int> outputPlace(int containerWidth) const
    {
        // An empty output column is measured from the right edge, so a container 800 wide starts
        // it at x 650.
        return outputSeen ? juce::Point<int>(outputX, outputBottom + 10) : juce::Point<int>(containerWidth - 150, 40);
    }
};

// The card methods refuse to work unless this holds, while XsetIOModulePointLabel accepts type 0
// alone.
bool xisCardBased(int dspType)
{
    return dspType == 1 || dspType == 2;
}

// Cards in these slots take point labels by the caller's index as it stands, and clearing accepts
// these slots even where they lie above C_maxCardSlot.
bool xisNetworkSlot(unsigned int slot)
{
    return slot >= 31 && slot <= 34;
}

// A module without a definition answers false, the same as an output module. Callers that must not
// confuse the two test the definition first.
bool xisSource(XDSPModuleComponent& module)
{
    const auto* dsp = module.XgetDSPModuleDefinition();
    return dsp != nullptr && dsp->signalSource;
}
} // namespace

// The cards are given bare pointers taken from the container's own members, so this has to run
// again whenever one of those modules is replaced. xplaceCard sets the same three pointers on a
// new card.
void XSchematicContainer::xrefreshCardModuleReferences()
{
    for (XBaseObject* child : children)
        if (auto* card = dynamic_cast<XDSPPhysicalIOCardComponent*>(child))
        {
            card->hardwareModule = hardwareModule.get();
            card->systemModule = systemModule.get();
            card->cpuModule = cpuModule.get();
        }
}

void XSchematicContainer::XsetAvailablePhysicalIO(int ioType, int inputCount, int outputCount)
{
    // The type indexes both count arrays, so a value outside them is dropped before anything is
    // written.
    if (ioType < 0 || ioType >= C_ioTypeCount)
        return;
    // The counts are stored even when no child module matches the type at the moment.
    availablePhysicalInputs[ioType] = inputCount;
    availablePhysicalOutputs[ioType] = outputCount;
    for (XBaseObject* child : children)
    {
        auto* module = dynamic_cast<XDSPIOModuleComponent*>(child);
        if (module == nullptr || module->ioType != ioType || module->XgetDSPModuleDefinition() == nullptr)
            continue;
        // The directions cross over: a source module brings device inputs into the schematic, so
        // the input count becomes its number of output connections, and the other way round for an
        // output module.
        if (xisSource(*module))
            module->physicalOutputConnections = inputCount;
        else
            module->physicalInputConnections = outputCount;
        // Sent after the new count is in place, so that listeners read the current value.
        module->sendChangeMessage();
    }
}

// Labels one point of the first IO module that matches the type and direction. The index is used
// directly, without the per-card offset that card-based schematics need.
void XSchematicContainer::XsetIOModulePointLabel(int ioType, int behavior, int index, juce::String& label)
{
    if (dspType != 0)
    {
        XLogger::Xlog(XLOG_ERROR, "XSchematicContainer::XsetIOModulePointLabel: Invalid Schematic type");
        return;
    }
    if (behavior != DORMEK_IO_INPUT && behavior != DORMEK_IO_OUTPUT)
        return;
    for (XBaseObject* child : children)
    {
        auto* module = dynamic_cast<XDSPIOModuleComponent*>(child);
        // The last test drops modules of the wrong direction: a source is wanted exactly when the
        // behavior is input.
        if (module == nullptr || module->ioType != ioType || module->XgetDSPModuleDefinition() == nullptr
            || xisSource(*module) != (behavior == DORMEK_IO_INPUT))
            continue;
        // A physical input arrives on a source's output point, a physical output leaves through an
        // output module's input point.
        if (behavior == DORMEK_IO_INPUT)
            module->XsetOutputPointLabel(index, label);
        else
            module->XsetInputPointLabel(index, label);
        return;
    }
}

// Finds the card that holds a point numbered across all cards of one type and direction, then
// labels the point by its place within that card. The result depends on typeOrder, so
// xreOrderCardModulesInSchematic must have run since the last card change.
void XSchematicContainer::XsetPhysicalIOCardModulePointLabel(int ioType, int behavior, int index, juce::String& label)
{
    if (!xisCardBased(dspType))
    {
        XLogger::Xlog(XLOG_ERROR, "XSchematicContainer::XsetPhysicalIOCardModulePointLabel: Invalid Schematic type");
        return;
    }
    for (XBaseObject* child : children)
    {
        auto* card = dynamic_cast<XDSPPhysicalIOCardComponent*>(child);
        // Trigger cards are physical cards too and would pass the first cast, so they are excluded
        // by their own class.
        if (card == nullptr || dynamic_cast<XDSPTriggerActionIOCardComponent*>(card) != nullptr || card->cardIOType != ioType)
            continue;
        const bool source = xisSource(*card);
        if (xisNetworkSlot(card->slotNumber))
        {
            // A block of the other direction is passed over, not treated as the end of the search,
            // because the same slot can hold an input and an output half.
            if (behavior == DORMEK_IO_OUTPUT && !source)
                card->XsetInputPointLabel(index, label);
            else if (behavior == DORMEK_IO_INPUT && source)
                card->XsetOutputPointLabel(index, label);
            else
                continue;
            return;
        }
        // With 8 points per card, the card of typeOrder 2 covers indexes 16 to 23, so index 19
        // reaches its point 3.
        const int first = card->typeOrder * card->pointsPerCard;
        if ((int) source == behavior || index < first || index > first + card->pointsPerCard - 1)
            continue;
        if (behavior == DORMEK_IO_OUTPUT && !source)
            card->XsetInputPointLabel(index - first, label);
        else if (behavior == DORMEK_IO_INPUT && source)
            card->XsetOutputPointLabel(index - first, label);
        return;
    }
}

// Shared opening of both replace methods. True means the caller should go on and place the card;
// false means there is nothing left to do, either because the slot was to be emptied or because
// the schematic takes no cards.
bool XSchematicContainer::xbeginCardChange(DormekObjectID card, unsigned int slot, const char* operation)
{
    if (card == C_emptySlotCard)
    {
        // Renumbering is needed only when a block was really removed. The clear makes its own
        // check of the DSP type, so this branch can come before the one below.
        if (xclearCardModuleFromSchematic(slot))
            xreOrderCardModulesInSchematic();
        return false;
    }
    if (!xisCardBased(dspType))
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XSchematicContainer::") + operation + ": Not supported for NON Kaltor system. Abort!");
        return false;
    }
    return true;
}

// Puts a card into a slot in place of what was there. The new card takes over the position of an
// old block of the same direction, or else goes to the end of its column.
void XSchematicContainer::XreplaceCardModuleToSchematic(DormekObjectID card, unsigned int slot, unsigned int channels)
{
    if (!xbeginCardChange(card, slot, "XreplaceCardModuleToSchematic"))
        return;
    if (slot > C_maxCardSlot && slot != C_triggerSlot)
    {
        XLogger::Xlog(XLOG_ERROR, "XSchematicContainer::XreplaceCardModuleToSchematic: Slot number larger than system max slot "
                                      + juce::String(slot));
        return;
    }

    const bool input = XDSPPhysicalIOCardComponent::XisInputCardObjectID(card);
    XCardColumns columns;
    bool keepPlace = false;
    juce::Point<int> place;
    for (XBaseObject* child : children)
        if (auto* block = dynamic_cast<XDSPPhysicalIOCardComponent*>(child))
        {
            if (block->slotNumber == slot && block->isInputCard == input)
            {
                keepPlace = true;
                // The position is copied because the block itself is removed by the clear further
                // down.
                place = { block->x, block->y };
                break;
            }
            columns.add(*block);
        }
    // Clearing works by slot number, so it must run after the old position is read and before the
    // new card is added, or it would take the new card away as well.
    xclearCardModuleFromSchematic(slot);
    if (!keepPlace)
        place = input ? columns.inputPlace() : columns.outputPlace(XgetContainerWidth());

    xplaceCard(card, slot, channels, place);
    // The serial input card comes with its output half.
    if (card == 65507)
        xplaceCard(65506, slot, channels, columns.outputPlace(XgetContainerWidth()));
    // Runs last, since the numbers depend on the full set of cards now present.
    xreOrderCardModulesInSchematic();
}

void XSchematicContainer::XreplaceNetworkCardModuleToSchematic(DormekObjectID card, unsigned int slot, unsigned int channels)
{
    if (!xbeginCardChange(card, slot, "XreplaceNetworkCardModuleToSchematic"))
        return;
    if (slot != 31 && slot != 33 && slot != 34)
    {
        XLogger::Xlog(XLOG_ERROR, "XSchematicContainer::XreplaceNetworkCardModuleToSchematic: Invalid slot number for network IO slots"
                                      + juce::String(slot));
        return;
    }

    // Gathers the blocks of other slots only; those of the wanted slot are kept apart as its input
    // and output halves.
    XCardColumns columns;
    XDSPPhysicalIOCardComponent* inputBlock = nullptr;
    XDSPPhysicalIOCardComponent* outputBlock = nullptr;
    for (XBaseObject* child : children)
        if (auto* block = dynamic_cast<XDSPPhysicalIOCardComponent*>(child))
        {
            if (block->slotNumber == slot)
            {
                (block->isInputCard ? inputBlock : outputBlock) = block;
                // The search may stop early here, because an occupied slot places nothing and so
                // has no use for the columns.
                if (inputBlock != nullptr && outputBlock != nullptr)
                    break;
                continue;
            }
            columns.add(*block);
        }

    if (inputBlock != nullptr || outputBlock != nullptr)
    {
        // An occupied slot keeps its blocks: only their channel count follows.
        for (XDSPPhysicalIOCardComponent* block : { inputBlock, outputBlock })
            if (block != nullptr)
            {
                // Both counts are set before the points are rebuilt, and listeners are told once
                // the points are complete.
                block->pointsPerCard = (int) channels;
                block->numInGroup = (int) channels;
                block->XreConstructIOPointsFromDefinition();
                block->sendChangeMessage();
            }
    }
    else
    {
        const bool input = XDSPPhysicalIOCardComponent::XisInputCardObjectID(card);
        xplaceCard(card, slot, channels, input ? columns.inputPlace() : columns.outputPlace(XgetContainerWidth()));
        // Three card IDs bring a second block, whose ID is one lower and which goes into the
        // output column; 65509 brings 65508. Zero means the card stands alone.
        DormekObjectID companion = 0;
        switch (card)
        {
            case 65509: companion = 65508; break;
            case 65511: companion = 65510; break;
            case 65525: companion = 65524; break;
            default: break;
        }
        if (companion != 0)
            xplaceCard(companion, slot, channels, columns.outputPlace(XgetContainerWidth()));
    }
    xreOrderCardModulesInSchematic();
}

void XSchematicContainer::xplaceCard(DormekObjectID card, unsigned int slot, unsigned int channels, juce::Point<int> place)
{
    // The smart pointer holds the new object until its class is known, so an object that is not a
    // physical card is deleted on the early return.
    std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(card, XgetContainerObject(), nullptr));
    auto* block = dynamic_cast<XDSPPhysicalIOCardComponent*>(made.get());
    if (block == nullptr)
        return; // the factory logged the ID; the slot stays empty
    // From here the smart pointer no longer deletes the block, which is passed on through
    // XaddChild once its slot, position and module pointers are set.
    made.release();
    block->XsetCardSlotNumber(slot, channels);
    block->x = place.x;
    block->y = place.y;
    block->hardwareModule = hardwareModule.get();
    block->systemModule = systemModule.get();
    block->cpuModule = cpuModule.get();
    XaddChild(block);
}

bool XSchematicContainer::XclearAllCardModuleFromSchematic()
{
    for (unsigned int slot = 1; slot <= C_maxCardSlot; ++slot)
        xclearCardModuleFromSchematic(slot);
    for (unsigned int slot : { 31u, 33u, 34u })
        xclearCardModuleFromSchematic(slot);
    return xclearCardModuleFromSchematic(C_triggerSlot);
}

bool XSchematicContainer::xclearCardModuleFromSchematic(unsigned int slot)
{
    if (!xisCardBased(dspType))
    {
        XLogger::Xlog(XLOG_ERROR, "XSchematicContainer::xclearCardModuleFromSchematic: Not supported for NON Kaltor system. Abort!");
        return false;
    }
    if (slot > C_maxCardSlot && !xisNetworkSlot(slot))
    {
        XLogger::Xlog(XLOG_ERROR, "XSchematicContainer::xclearCardModuleFromSchematic: Slot number larger than system max slot "
                                      + juce::String(slot));
        return false;
    }
    // The blocks are collected first because XremoveChild changes the list of children, which must
    // not happen while that list is being walked.
    juce::Array<XDSPPhysicalIOCardComponent*> blocks;
    for (XBaseObject* child : children)
        if (auto* block = dynamic_cast<XDSPPhysicalIOCardComponent*>(child))
            if (block->slotNumber == slot)
                blocks.add(block);
    for (XDSPPhysicalIOCardComponent* block : blocks)
    {
        // The parameters are reset and the links undone while the block is still a child of the
        // schematic.
        block->XresetSystemModuleParameters();
        block->XdisconnectComponent();
        XremoveChild(block);
    }
    // True when at least one block was removed, which xbeginCardChange uses to decide on
    // renumbering.
    return !blocks.isEmpty();
}

void XSchematicContainer::xreOrderCardModulesInSchematic()
{
    if (!xisCardBased(dspType))
    {
        XLogger::Xlog(XLOG_ERROR, "XSchematicContainer::xreOrderCardModulesInSchematic: Invalid Schematic type");
        return;
    }
    // Each kind counts inputs and outputs apart. Audio inputs in slots 1 and 4 get 0 and 1, while
    // an audio output in slot 2 gets 0.
    int audio[2] = {}, logic[2] = {}, control[2] = {}; // [0] inputs, [1] outputs
    // The slots form the outer loop so that the numbers follow slot order, whatever order the
    // cards were added in.
    for (unsigned int slot = 1; slot <= C_maxCardSlot; ++slot)
        for (XBaseObject* child : children)
        {
            auto* block = dynamic_cast<XDSPPhysicalIOCardComponent*>(child);
            if (block == nullptr || block->slotNumber != slot)
                continue;
            const int direction = block->isInputCard ? 0 : 1;
            // The first matching class decides. A network card gets 0 without using up a number,
            // so it does not shift the cards after it.
            if (dynamic_cast<XDSPAudioPhysicalIOCardComponent*>(block) != nullptr)
                block->typeOrder = audio[direction]++;
            else if (dynamic_cast<XDSPNetworkPhysicalIOCardComponent*>(block) != nullptr)
                block->typeOrder = 0;
            else if (dynamic_cast<XDSPLogicPhysicalIOCardComponent*>(block) != nullptr)
                block->typeOrder = logic[direction]++;
            else if (dynamic_cast<XDSPControlPhysicalIOCardComponent*>(block) != nullptr)
                block->typeOrder = control[direction]++;
            else if (dynamic_cast<XDSPRelayPhysicalOutputCardComponent*>(block) != nullptr)
                block->typeOrder = logic[1]++; // relay outputs continue the logic outputs
        }
}
