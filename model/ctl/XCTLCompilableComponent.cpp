/*
 * Gives each pin of a control-logic block a number into one run-time table of values, carries
 * those numbers through copying and XML, and reads and writes the table by them. While a design is
 * numbered, fresh numbers come from a sequence that the blocks share, and the caller's
 * highest-number mark is raised to cover them. In a pass, a pin index leads to a buffer number and
 * then to a slot of the value, valid and changed arrays, where -1 means the pin takes no part.
 * Writing an output sets the changed flag that makes a reading block due. Settings arrive under
 * processLock and set updatePending, which makes the block due without a changed input.
 */
#include "model/ctl/XCTLCompilableComponent.h"
#include <algorithm>
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "object/XDSPModuleDefinition.h"
#include "object/XPropertyDataList.h"

// The dynamic ID tag already holds its equals sign and opening quote, while the two buffer tags
// stop before the pin index, so the writer adds the index, the equals sign and the quote itself.
const juce::String XCTLCompilableComponent::C_dynamicIDTag(" DYNAMIC_ID=\"");
const juce::String XCTLCompilableComponent::C_inBufferTag(" IN_BUF_");
const juce::String XCTLCompilableComponent::C_outBufferTag(" OUT_BUF_");

namespace
{
/** Raises the highest number handed out so far to buffer. */
unsigned short xraise(unsigned short& highest, unsigned short buffer)
{
    highest = std::max(highest, buffer);
    return buffer;
}
} // namespace

bool XCTLCompilableComponent::XisControlLogicPointType(int ioType)
{
    return ioType == DORMEK_IO_CTL_LOGIC || ioType == DORMEK_IO_CTL_NUMERIC || ioType == DORMEK_IO_CTL_BYTE_STREAM;
}

void XCTLCompilableComponent::XobjectInitialize()
{
    XCTLModuleComponent::XobjectInitialize();
    std::fill(std::begin(inputBuffers), std::end(inputBuffers), 0);
    std::fill(std::begin(outputBuffers), std::end(outputBuffers), 0);
    dynamicID = 0;
    // Stays null when the definition is of another type, and XisSource and XisOutput then answer
    // false.
    moduleDefinition = dynamic_cast<const XDSPModuleDefinition*>(definition);
}

void XCTLCompilableComponent::XobjectClone(XBaseObject* target, bool deep)
{
    // The base copy runs before the type check, so a target of the wrong type has already been
    // through it when the error is logged.
    XCTLModuleComponent::XobjectClone(target, deep);
    auto* block = dynamic_cast<XCTLCompilableComponent*>(target);
    if (block == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCTLCompilableComponent::XobjectClone: Invalid object type!");
        return;
    }
    // One length serves both sides: a block with 2 inputs and 5 outputs copies 5 numbers of each.
    // Entries of the target from that length on keep what they held.
    const int n = std::min(std::max(numInputPoints, numOutputPoints), C_maxBufferPins);
    std::copy(inputBuffers, inputBuffers + n, block->inputBuffers);
    std::copy(outputBuffers, outputBuffers + n, block->outputBuffers);
}

bool XCTLCompilableComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XCTLModuleComponent::XloadXMLAttribute(element);
    if (element == nullptr)
        return true;
    // The cast keeps the low 16 bits, so a stored 65537 would load as 1.
    dynamicID = (unsigned short) XXMLUtility::XatoiText(element->getStringAttribute("DYNAMIC_ID"));
    // At most 64 numbers per side are read, whatever the document holds.
    for (int i = 0; i < C_maxBufferPins; ++i)
    {
        inputBuffers[i] = XXMLUtility::XatoiText(element->getStringAttribute("IN_BUF_" + juce::String(i)));
        outputBuffers[i] = XXMLUtility::XatoiText(element->getStringAttribute("OUT_BUF_" + juce::String(i)));
    }
    return true;
}

bool XCTLCompilableComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    // The chain stops at the first write that fails, and the caller gets false with the attributes
    // before it already written.
    if (!XCTLModuleComponent::XupdateXMLAttribute(stream, second, third)
        || !xwrite(stream, C_dynamicIDTag + juce::String((unsigned int) dynamicID) + C_endQuote))
        return false;
    auto writeSide = [&](const juce::String& tag, const int* buffers, int count) {
        // Numbers of 0 are left out because loading reads an absent attribute as 0. Pins beyond
        // the present point count are left out too, even if their array entry still holds a
        // number.
        for (int i = 0; i < std::min(count, C_maxBufferPins); ++i)
            if (buffers[i] != 0 && !xwrite(stream, tag + juce::String(i) + "=\"" + juce::String(buffers[i]) + C_endQuote))
                return false;
        return true;
    };
    return writeSide(C_inBufferTag, inputBuffers, numInputPoints)
           && writeSide(C_outBufferTag, outputBuffers, numOutputPoints);
}

bool XCTLCompilableComponent::XisSource()
{
    return moduleDefinition != nullptr && moduleDefinition->signalSource;
}

bool XCTLCompilableComponent::XisOutput()
{
    return moduleDefinition != nullptr && moduleDefinition->signalOutput;
}

//==================================================================================================
// Buffer numbering

unsigned short XCTLCompilableComponent::XgetNextIOBuffer(int ioType, unsigned short&, unsigned short& highestLogic)
{
    // The sequence has to be set before numbering starts; without it, every request is logged and
    // answered with 0, the number that stands for no buffer.
    auto* sequence = C_logicIOBufferSequencePtr;
    if (!XisControlLogicPointType(ioType) || sequence == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XCTLCompilableComponent::XgetNextIOBuffer: Invalid point type!");
        return 0;
    }
    const unsigned short buffer = sequence->XgetNextIOBufferID();
    // Here the mark is assigned, not raised: it takes the sentinel whatever it held before, so the
    // caller can tell from either the result or the mark that no number was left.
    if (buffer == XUniqueLogicIOBufferID::C_noBufferID)
        return highestLogic = buffer;
    return xraise(highestLogic, buffer);
}

void XCTLCompilableComponent::XreleaseIOBuffer(int ioType, unsigned short)
{
    // Nothing goes back to the sequence; the type is checked just to log a wrong call.
    if (!XisControlLogicPointType(ioType))
        XLogger::Xlog(XLOG_ERROR, "XCTLCompilableComponent::XreleaseIOBuffer: Invalid point type!");
}

unsigned short XCTLCompilableComponent::xfixedIOBuffer(int ioType, unsigned short& highestLogic, bool input,
                                                       const char* refusal)
{
    auto* sequence = C_logicIOBufferSequencePtr;
    if (!XisControlLogicPointType(ioType) || sequence == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, refusal);
        return 0;
    }
    // The shared empty numbers raise the mark as well, so it also covers pins that have no link.
    return xraise(highestLogic, input ? sequence->emptyInputID : sequence->emptyOutputID);
}

unsigned short XCTLCompilableComponent::XgetEmptyInputIOBuffer(int ioType, unsigned short&,
                                                               unsigned short& highestLogic)
{
    return xfixedIOBuffer(ioType, highestLogic, true,
                          "XCTLCompilableComponent::XgetEmptyInputIOBuffer: Invalid point type!");
}

unsigned short XCTLCompilableComponent::XgetEmptyOutputIOBuffer(int ioType, unsigned short&,
                                                                unsigned short& highestLogic)
{
    return xfixedIOBuffer(ioType, highestLogic, false,
                          "XCTLCompilableComponent::XgetEmptyOutputIOBuffer: Invalid point type!");
}

//==================================================================================================
// Run time

int XCTLCompilableComponent::xinputSlot(int index) const
{
    // The index is tested before the array is read, so callers may pass any pin index. A pin
    // numbered 0, or numbered at or above ioTableSize, also gives -1.
    return index >= 0 && index < C_maxBufferPins ? xslot(inputBuffers[index]) : -1;
}

int XCTLCompilableComponent::xoutputSlot(int index) const
{
    return index >= 0 && index < C_maxBufferPins ? xslot(outputBuffers[index]) : -1;
}

bool XCTLCompilableComponent::xinputValid(int index, const bool* ioValid) const
{
    const int slot = xinputSlot(index);
    // The slot test must come first, since -1 would index in front of the flag array.
    return slot >= 0 && ioValid[slot];
}

bool XCTLCompilableComponent::xinputChanged(int index, const bool* ioChanged) const
{
    const int slot = xinputSlot(index);
    return slot >= 0 && ioChanged[slot];
}

void XCTLCompilableComponent::xwriteOutput(int index, const juce::var& value, juce::var** ioValues, bool* ioValid,
                                           bool* ioChanged) const
{
    // An output without a buffer is skipped silently, so a block can write all its outputs without
    // asking which are linked.
    const int slot = xoutputSlot(index);
    if (slot < 0)
        return;
    *ioValues[slot] = value;
    // The new value is not compared with the old one: writing an equal value still sets the
    // changed flag, and a block that reads this slot becomes due under the default rule.
    ioValid[slot] = true;
    ioChanged[slot] = true;
}

bool XCTLCompilableComponent::XneedToProcessModule(bool* ioChanged)
{
    // The flag is read but not cleared here, so asking twice gives the same answer.
    if (updatePending.load())
        return true;
    const int inputs = std::min(numInputPoints, C_maxBufferPins);
    // One changed input is enough. Unlinked inputs have no slot and count as unchanged, so a block
    // with no linked input becomes due through updatePending alone.
    for (int i = 0; i < inputs; ++i)
        if (xinputChanged(i, ioChanged))
            return true;
    return false;
}

//==================================================================================================
// User pin counts

void XCTLCompilableUserDefinedComponent::XobjectInitialize()
{
    XCTLCompilableComponent::XobjectInitialize();
    hasUserPoints = true;
}

int* XCTLCompilableUserDefinedComponent::xuserCountOfRow(DormekPropertyID id)
{
    static const int C_types[] = { DORMEK_IO_CTL_LOGIC, DORMEK_IO_CTL_NUMERIC, DORMEK_IO_CTL_BYTE_STREAM };
    // Rows run in pairs, input then output, through the types in table order. Row 196 gives 3: 3 /
    // 2 picks the numeric type and the odd remainder picks its output count. The count arrays are
    // indexed by the point type itself, not by its place in the table.
    const int row = (int) id - C_firstUserCountRow;
    if (row < 0 || row >= C_userCountRows)
        return nullptr;
    const int type = C_types[row / 2];
    return row % 2 == 0 ? &numUserIn[type] : &numUserOut[type];
}

bool XCTLCompilableUserDefinedComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    // The base lists no group-count rows for a component with user points.
    XCTLCompilableComponent::XloadPropertyAttributes(list, first, second);
    // The rows can be edited when both flags are set and the block is not marked nonEditable.
    const bool readOnly = !(first && second) || nonEditable;
    for (int row = 0; row < C_userCountRows; ++row)
    {
        const DormekPropertyID id = C_firstUserCountRow + row;
        // The pointer cannot be null here, as the loop stays within the six rows that
        // xuserCountOfRow knows. A count of 0 is shown as 1.
        list.XaddPropertyData(id, readOnly, *xuserCountOfRow(id) + 1);
    }
    return true;
}

bool XCTLCompilableUserDefinedComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    int* count = xuserCountOfRow(id);
    if (count == nullptr)
        return XCTLCompilableComponent::XupdatePropertyAttributes(id, value);
    // The row shows the count plus one: showing what it shows already changes nothing.
    if ((int) value == *count + 1)
        return false;
    *count = (int) value - 1;
    // The count is stored first because the points are rebuilt from it: entering 4 stores 3, and
    // then the pins are made anew. The modified state is passed on after that, and an entry equal
    // to the shown value returns before either step.
    XreConstructIOPointsFromDefinition();
    XpropagateParentModifiedState(true);
    return true;
}

void XCTLCompilableComponent::xseedStates(XCTLLogicStateList& list, unsigned char parameter)
{
    // The limit of 64 also keeps the channel within the unsigned char that the target takes.
    const int channels = std::min(numInputPoints, C_maxBufferPins);
    for (int i = 0; i < channels; ++i)
    {
        // Each turn adds one target and one state, so the two lists grow in step and a channel's
        // state sits at the same place as its target if both lists began equally long.
        xaddTarget(list.targets, C_stateModType, (unsigned char) i, parameter);
        list.states.add((bool) xcurrentValue(C_stateModType, (unsigned char) i, 0, parameter));
    }
}

void XCTLCompilableComponent::xtakeIntegerSetting(unsigned char channel, unsigned char parameter,
                                                  unsigned char wanted, int& setting, const juce::String& text,
                                                  const char* where)
{
    // The lock is taken before anything is tested, so the setting and the request for a pass
    // change together with respect to a pass that holds the same lock. The channel is checked only
    // once the parameter has matched, so other parameters never reach that check.
    const juce::ScopedLock hold(processLock);
    if (parameter != wanted || !xacceptChannel(channel, std::min(numInputPoints, C_maxBufferPins), true, where))
        return;
    setting = XXMLUtility::XatoiText(text);
    // Set even when the new integer equals the old one, so an accepted update always asks for a
    // pass.
    updatePending = true;
}
