/*
 * Gives a card block its direction, slot numbering, fixed IO buffers, drawing box and reset
 * behaviour, with shared code steered by the XDSPCardKind row that the virtual xkind() returns.
 * XobjectInitialize derives direction and type name from the object ID. XsetCardSlotNumber or the
 * XML attributes then supply slot and channel count, from which channel offsets and buffer numbers
 * are computed on demand. Buffer numbers also need ioBufferBase, and resets need the module
 * pointers, which are set from outside. The leaf classes at the end choose which direction and
 * which system modules a reset touches.
 */
#include "model/dsp/XDSPPhysicalIOCardComponent.h"

#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XIO.h"
#include "object/XDSPModuleDefinition.h"

// These texts open the quoted value, and XupdateXMLAttribute closes it with C_endQuote. The names
// inside must stay equal to those XloadXMLAttribute asks for, or saved values are not found again.
const juce::String XDSPPhysicalIOCardComponent::C_slotNumberTag(" Slot=\"");
const juce::String XDSPPhysicalIOCardComponent::C_pointsPerCardTag(" PointsPerCard=\"");
const juce::String XDSPPhysicalIOCardComponent::C_typeOrderTag(" TypeOrder=\"");
const juce::String XDSPPhysicalIOCardComponent::C_nameOverrideTag(" NameOverride=\"");

bool XDSPPhysicalIOCardComponent::XisInputCardObjectID(DormekObjectID id)
{
    switch (id)
    {
        case 65507: case 65509: case 65511: case 65513: case 65515: case 65521: case 65523: case 65525: case 65527:
            return true;
        default:
            return false;
    }
}

void XDSPPhysicalIOCardComponent::XobjectInitialize()
{
    XDSPModuleComponent::XobjectInitialize();
    // The flag must be set before the type name is chosen. For a USB card, ID 65513 is listed as
    // input and gives "USB In", while 65512 gives "USB Out".
    isInputCard = XisInputCardObjectID(objectID);
    const XDSPCardKind& kind = xkind();
    cardTypeName = isInputCard ? kind.inputTypeName : kind.outputTypeName;
}

// The base part is copied before the target's type is checked, so a target of another class is
// logged but has already received the base fields. The module pointers are cleared because they
// belong to the source's schematic; until they are set again, resets on the clone do nothing.
void XDSPPhysicalIOCardComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XDSPModuleComponent::XobjectClone(target, deep);
    auto* card = dynamic_cast<XDSPPhysicalIOCardComponent*>(target);
    if (card == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPPhysicalIOCardComponent::XobjectClone: Invalid object type!");
        return;
    }
    card->cardIOType = cardIOType;
    card->slotNumber = slotNumber;
    card->ioBufferBase = ioBufferBase;
    card->typeOrder = typeOrder;
    card->pointsPerCard = pointsPerCard;
    card->cardTypeName = cardTypeName;
    card->nameOverride = nameOverride;
    card->isInputCard = isInputCard;
    card->hardwareModule = nullptr;
    card->systemModule = nullptr;
    card->cpuModule = nullptr;
}

bool XDSPPhysicalIOCardComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XDSPModuleComponent::XloadXMLAttribute(element);
    // A null element leaves the card's fields as they were and still counts as success.
    if (element == nullptr)
        return true;
    slotNumber = (unsigned int) XXMLUtility::XatoiText(element->getStringAttribute("Slot"));
    pointsPerCard = XXMLUtility::XatoiText(element->getStringAttribute("PointsPerCard"));
    typeOrder = XXMLUtility::XatoiText(element->getStringAttribute("TypeOrder"));
    nameOverride = element->getStringAttribute("NameOverride");
    return true;
}

bool XDSPPhysicalIOCardComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    // The && chain stops at the first failed write, so later attributes are then left out and the
    // caller gets false. The name override is free text and is therefore escaped; the numbers need
    // no escaping.
    return XDSPModuleComponent::XupdateXMLAttribute(stream, second, third)
           && xwrite(stream, C_slotNumberTag + juce::String(slotNumber) + C_endQuote)
           && xwrite(stream, C_pointsPerCardTag + juce::String((unsigned int) pointsPerCard) + C_endQuote)
           && xwrite(stream, C_nameOverrideTag + XXMLUtility::XconvertTextForXML(nameOverride) + C_endQuote)
           && xwrite(stream, C_typeOrderTag + juce::String((unsigned int) typeOrder) + C_endQuote);
}

bool XDSPPhysicalIOCardComponent::XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* point,
                                                                              XComponent* asking, juce::String& label,
                                                                              juce::String& message)
{
    return xcheckPhysicalPointLabel(cardIOType, false, propagate, point, asking, label, message);
}

bool XDSPPhysicalIOCardComponent::XtriggerConnectivityComponentPostLabelChangeProcessing(bool, XComponent* point,
                                                                                         XComponent* asking,
                                                                                         juce::String& label)
{
    // A negative position means the point is not one of the card's own, and nothing is forwarded.
    // Otherwise the global number is formed in 64 bits: type order 2 with 8 points per card and
    // position 3 gives 19.
    const int position = xfindOwnPoint(point);
    if (position >= 0)
        xforwardPhysicalPointLabel(*dynamic_cast<XIO*>(point), (juce::int64) typeOrder * pointsPerCard + position,
                                   cardIOType, asking, label);
    return true;
}

bool XDSPPhysicalIOCardComponent::XisSource()
{
    const auto* dsp = XgetDSPModuleDefinition();
    return dsp != nullptr && dsp->signalSource;
}

bool XDSPPhysicalIOCardComponent::XisOutput()
{
    const auto* dsp = XgetDSPModuleDefinition();
    return dsp != nullptr && dsp->signalOutput;
}

// Slot 0, the gap from 25 to 30 and numbers above 34 are rejected.
bool XDSPPhysicalIOCardComponent::XisValidSlot(unsigned int slot)
{
    return (slot >= 1 && slot <= C_lastCardSlot) || (slot >= C_firstInterfaceSlot && slot <= C_lastInterfaceSlot);
}

juce::int64 XDSPPhysicalIOCardComponent::xslotChannelOffset() const
{
    // Widening before the subtraction keeps slot 0 from wrapping round as an unsigned number. Slot
    // 3 with 8 points per card gives 16.
    return ((juce::int64) slotNumber - 1) * pointsPerCard;
}

// The channel offset need not match the buffer offset. A serial card in slot 3 starts at channel 2
// but at buffer offset 8, and a relay card takes the default branch here although its buffers
// advance by four per slot.
int XDSPPhysicalIOCardComponent::XgetModuleChannelOffset()
{
    switch (xkind().numbering)
    {
        case XDSPCardKind::C_serialSlot: return (int) ((juce::int64) slotNumber - 1);
        case XDSPCardKind::C_fromBase: return 0;
        default: return (int) xslotChannelOffset();
    }
}

unsigned short XDSPPhysicalIOCardComponent::XgetKindIOBufferBase() const
{
    return xkind().bufferBase;
}

juce::String XDSPPhysicalIOCardComponent::XgetDXFSlotLabel() const
{
    switch (slotNumber)
    {
        case 31: return "Dante";
        case 32: return "Action Trigger";
        case 33: return "Netowrk Logic";
        case 34: return "Netowrk Voltage";
        default: return "S" + juce::String(slotNumber);
    }
}

unsigned int XDSPPhysicalIOCardComponent::xdxfColour() const
{
    // The slot is tested before the kind, so slot 32 gets this colour whatever card stands in it.
    if (slotNumber == 32)
        return 0x00C0C0FFu;
    const XDSPCardKind& kind = xkind();
    return isInputCard ? kind.inputColour : kind.outputColour;
}

void XDSPPhysicalIOCardComponent::xprintDXFBox(juce::FileOutputStream* stream, juce::Point<int> anchor,
                                               unsigned int& handle)
{
    // The box is written before the label, and both writes share the caller's handle by reference.
    xprintDXFFilledBox(stream, anchor, handle, xdxfColour());
    // The label of a card that takes signals in stands clear of its input points on the left.
    const auto* dsp = XgetDSPModuleDefinition();
    // Without a definition the label stays at the anchor. The shift is truncated to whole units:
    // an anchor x of 100 becomes 122.
    const int left = dsp != nullptr && !dsp->signalSource ? (int) (anchor.x + 22.5) : anchor.x;
    XDxfDocWriter::XwriteString(stream, handle, XgetDXFSlotLabel(), juce::Point<int>(left, anchor.y - 15), width - 15,
                                height - 15, (float) (fontSize - 4), DXF_ALIGN_MIDDLE_CENTRE, 0x00FFFFFFu);
}

void XDSPPhysicalIOCardComponent::XsetCardSlotNumber(unsigned int slot, unsigned int channels)
{
    slotNumber = slot;
    // Rebuilding happens only when the count changes, so moving a card to another slot keeps its
    // points. numInGroup is set before the rebuild, which for trigger cards also uses it to reset
    // the triggers that fall away.
    if ((int) channels != pointsPerCard)
    {
        pointsPerCard = (int) channels;
        numInGroup = (int) channels;
        XreConstructIOPointsFromDefinition();
    }
    // A kind without a component name keeps its present name. An analog card in slot 3 becomes
    // "Analog Audio Card S3", while a serial card is plain "Serial" in whatever slot it stands.
    const XDSPCardKind& kind = xkind();
    if (kind.componentName != nullptr)
        XsetName(kind.slotInName ? kind.componentName + juce::String(slot) : juce::String(kind.componentName));
}

unsigned short XDSPPhysicalIOCardComponent::XgetIOBufferForPhysicalPoint(int index)
{
    const XDSPCardKind::Numbering numbering = xkind().numbering;
    if (numbering == XDSPCardKind::C_noNumbering)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPPhysicalIOCardComponent::XgetIOBufferForPhysicalPoint: Not handled by child.");
        return C_noIOBuffer;
    }
    // A card outside the device's slots has no buffers: a number taken from its slot would land on
    // the buffers of another card.
    if (!XisValidSlot(slotNumber))
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPPhysicalIOCardComponent::XgetIOBufferForPhysicalPoint: Invalid slot number "
                                      + juce::String(slotNumber));
        return C_noIOBuffer;
    }
    // The base comes from the ioBufferBase field, not from the kind's row, so it must be set
    // before this is called. With base 256, slot 3, 8 points per card and index 5, a control card
    // answers 256 + 16 + 5 = 277. Kinds numbered from the base keep offset 0, so their slot has no
    // influence.
    juce::int64 offset = 0;
    switch (numbering)
    {
        case XDSPCardKind::C_perCardSlot: offset = xslotChannelOffset(); break;
        case XDSPCardKind::C_fourPerSlot:
        case XDSPCardKind::C_serialSlot: offset = 4 * ((juce::int64) slotNumber - 1); break;
        default: break;
    }
    // The sum is taken modulo 65536.
    return (unsigned short) ((ioBufferBase + offset + index) & 0xFFFF);
}

// A missing module is skipped, and a count of zero or less runs no iteration. Starting at 250 with
// a count of 10 resets 250 to 255 and then 0 to 3.
void XDSPPhysicalIOCardComponent::xresetChannels(XCompilableComponent* module, juce::int64 first, int count)
{
    if (module == nullptr)
        return;
    // A channel goes to the module as a byte (modulo 256): beyond 256 channels in a row the same
    // ones come again.
    count = juce::jmin(count, 256);
    for (int n = 0; n < count; ++n)
        module->XresetNoPresetValueParamToModule((unsigned char) ((first + n) & 0xFF));
}

// ------------------------------------------------------------------------------------ leaves

void XDSPAudioPhysicalIOCardComponent::XobjectInitialize()
{
    // Clearing the lowest bit lets the input and output IDs of one card type share a case: 65526
    // and 65527 both give row 0.
    switch (objectID & ~1)
    {
        case 65526: kindRow = 0; break;
        case 65514: kindRow = 1; break;
        case 65512: kindRow = 2; break;
        default: kindRow = 3; break;
    }
    // The fallback row 3 is reported as analog. kindRow has to be settled before the base
    // initialisation below, which reads the type name through xkind().
    audioCardKind = kindRow == 3 ? 0 : kindRow;
    XDSPPhysicalIOCardComponent::XobjectInitialize();
}

void XDSPAudioPhysicalIOCardComponent::XresetSystemModuleParameters()
{
    if (!isInputCard || numInGroup <= 0)
        return;
    // An input card in slot 2 with 8 channels resets channels 8 to 15, going to both modules for
    // one channel before moving to the next.
    const juce::int64 first = xslotChannelOffset();
    for (int n = 0; n < juce::jmin(numInGroup, 256); ++n)
    {
        xresetChannels(hardwareModule, first + n, 1);
        xresetChannels(systemModule, first + n, 1);
    }
}

void XDSPLogicPhysicalIOCardComponent::XresetSystemModuleParameters()
{
    // An output card in slot 4 with 16 channels resets channels 48 to 63; input cards have nothing
    // to reset here.
    if (!isInputCard && numInGroup > 0)
        xresetChannels(hardwareModule, xslotChannelOffset(), numInGroup);
}

void XDSPTriggerActionIOCardComponent::XresetSystemModuleParameters()
{
    if (!isInputCard)
        xresetChannels(cpuModule, 0, C_triggerCount);
}

bool XDSPTriggerActionIOCardComponent::XreConstructIOPointsFromDefinition()
{
    if (!XDSPPhysicalIOCardComponent::XreConstructIOPointsFromDefinition())
        return false;
    // Runs only after a successful rebuild, so that numInGroup describes the new points. With 16
    // points left, triggers 16 to 63 are reset; with 64 there is nothing to do.
    if (!isInputCard && numInGroup >= 0 && numInGroup < C_triggerCount)
        xresetChannels(cpuModule, numInGroup, C_triggerCount - numInGroup);
    return true;
}
