// What a compiled DSP module puts into the device images: its module record and parameter targets
// in the netlist, the values of one preset and its 3rd-party control records. Every write goes
// through the image's own bounded writers; a full image answers false.
#include "model/dsp/XDSPCompilableComponent.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPDormekPreset.h"
#include "model/component/XCompilableIO.h"
#include "model/component/XCompilableLink.h"
#include "model/dsp/XDSPPhysicalIO.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "object/XDSPModuleDefinition.h"
#include "object/XUniqueIOBufferID.h"

namespace
{
/** Point types a module record walks, in this order: local audio, local logic, local control. */
constexpr int C_recordPointTypes[] = { 0, 1, 6 };
// The top bit marks a word as logic or control: xpointWord and the buffer words of xpairingWord
// set it for point types 1 and 6, so logic buffer 5 goes out as 0x8005 and audio buffer 5 as
// 0x0005.
constexpr unsigned short C_logicFlag = 0x8000;
// Buffers 0 to 4095 are written as they are even with remap on; 4096 is the first one looked up in
// the maps.
constexpr unsigned short C_firstRemappedBuffer = 0x1000;

/** Calls write for every value of the parameter expansion, b = 0 to channels (the last pass is the
    module level), c = 0 to auxCount - 1, over the definition's parameters in order, with the channel
    byte of the parameter's duplicate policy; a missing parameter is logged with missingLine and
    skipped, as are those skip names. False as soon as write answers false. */
template <typename Skip, typename Write>
bool xforEachValue(const XDSPModuleDefinition& definition, int channels, int auxCount, const char* missingLine,
                   Skip skip, Write write)
{
    // The end is inclusive: with channels 2 and auxCount 3 the parameter list is walked 9 times, b
    // = 2 being the module-level pass. The nesting fixes the order in which write sees the values.
    // The type 0 preset writer is given a value without any key, so another order would put values
    // at other positions.
    for (int b = 0; b <= channels; ++b)
        for (int c = 0; c < auxCount; ++c)
            for (const signed char id : definition.parameterOrder)
            {
                // The cast also turns a parameter of another class into null, which is handled
                // like a missing one.
                auto* parameter = dynamic_cast<XDSPParameterDefinition*>(definition.XgetParameter(id));
                if (parameter == nullptr)
                {
                    // This runs inside both outer loops, so one missing ID is logged once per
                    // pass, 9 times in the example of 2 channels and 3 aux indices.
                    XLogger::Xlog(XLOG_ERROR, juce::String(missingLine) + juce::String((int) id));
                    continue;
                }
                unsigned char channel = 0;
                // The skip test gets the loop pass b, not the channel byte, because the byte is
                // known only after the policy has run. A policy that answers false means the
                // parameter has no value at this b and c.
                if (parameter->nonCurrentValue || skip(*parameter, b)
                    || !XParameterDefinition::XpolicyChannel(parameter->duplicatePolicy, b, c, channels, channel))
                    continue;
                // A refused write ends the whole walk, and what was written before it stays in the
                // image.
                if (!write(*parameter, channel, (unsigned char) c, (unsigned char) id))
                    return false;
            }
    // Missing parameters do not change the answer; they are only logged.
    return true;
}

// Packs the four bytes into the key that xparameterValue looks up: modType 1, channel 2, aux 3 and
// parameter 4 give 0x01020304.
unsigned int xkey(unsigned char modType, unsigned char channel, unsigned char aux, unsigned char paramID)
{
    return ((unsigned int) modType << 24) | ((unsigned int) channel << 16) | ((unsigned int) aux << 8) | paramID;
}

// Stores the number with its most significant byte first, whatever the byte order of the host:
// 1000 (0x3E8) becomes 00 00 03 E8. The caller provides four writable bytes.
void xput32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (unsigned char) (v >> (8 * (3 - i)));
}

/** The text's UTF-8 bytes in a field of size bytes, cut at a character boundary and zero-filled. */
void xfillField(unsigned char* field, int size, const juce::String& text)
{
    // The pointer refers to storage of the string itself, so it is valid only while text lives and
    // stays unchanged.
    const char* raw = text.toRawUTF8();
    const int length = (int) text.getNumBytesAsUTF8();
    // Example with a field of 33 bytes and a text of 32 ASCII characters and one two-byte
    // character: length is 34 and n starts at 33, raw[33] is a continuation byte, so n drops to 32
    // and the last character is left out whole.
    int n = juce::jmin(length, size);
    // A continuation byte (10xxxxxx) at the cut means the character before it does not fit whole.
    if (n < length)
        while (n > 0 && (((unsigned char) raw[n]) & 0xC0) == 0x80)
            --n;
    // Clearing the whole field first leaves zeros behind a shorter text, so no earlier bytes of
    // the record remain.
    std::memset(field, 0, (size_t) size);
    std::memcpy(field, raw, (size_t) n);
}

/** The card block a physical point is wired to through its first (or its input) link. */
XDSPPhysicalIOCardComponent* xcardOf(XLink* link, bool destination)
{
    // A null link fails this cast too, so callers may pass the result of getFirst() on an empty
    // link list.
    if (dynamic_cast<XCompilableLink*>(link) == nullptr)
        return nullptr;
    // A link that ends at some other component gives null, and xpairingWord then goes on to the
    // empty IDs.
    return dynamic_cast<XDSPPhysicalIOCardComponent*>(destination ? link->dstComponent : link->srcComponent);
}
} // namespace

//==================================================================================================
// Module record

unsigned short XDSPCompilableComponent::xpointWord(bool audio, unsigned short buffer, bool remap,
                                                   juce::HashMap<short, short>& audioMap,
                                                   juce::HashMap<short, short>& logicMap)
{
    // Both conditions are needed: without remap, or below 4096, the buffer keeps its number and
    // only gets its flag at the end.
    if (remap && buffer >= C_firstRemappedBuffer)
    {
        // Audio and logic are numbered apart, so the same buffer number can have an entry in each
        // map with different results.
        auto& map = audio ? audioMap : logicMap;
        // The maps have signed 16-bit keys; buffer 40000 becomes -25536, but each unsigned number
        // still has a key of its own.
        const auto key = (short) buffer;
        const unsigned short mapped = map.contains(key) ? (unsigned short) map[key] : 0;
        // The map holds the plain number and the flag is added here: logic buffer 4100 mapped to
        // 12 becomes 0x800C.
        return audio ? mapped : (unsigned short) (mapped | C_logicFlag);
    }
    return audio ? buffer : (unsigned short) (buffer | C_logicFlag);
}

// For DSP types 1 and 2 the word comes from the first source that applies: the network card
// number, the buffer of the wired card block, then the empty ID. For type 0 it is requested from
// the shared ID sequences, so the order of the calls decides which point gets which ID; writeSide
// calls this once per point.
bool XDSPCompilableComponent::xpairingWord(const XDSPModuleDefinition& definition, bool afterInput, int pointType,
                                           int index, int repetition, unsigned short& word)
{
    // Everything but type 0 is handled as logic below, including control points of type 6.
    const bool audio = pointType == 0;
    const int dspType = XgetDSPDeviceType();
    if (dspType == 1 || dspType == 2)
    {
        if (definition.ioCardNetworkIO)
        {
            // Numbered by the repetition of the group, not by the point: repetition 3 gives 67 for
            // audio and logic points and 323 for control points. The word is returned without
            // C_logicFlag.
            word = (unsigned short) ((pointType == 6 ? 320 : 64) + repetition);
            return true;
        }
        // The physical point on the other side of the module, when it is wired to a card block.
        auto& others = afterInput ? outputPoints : inputPoints;
        // The running point index of one side is used on the other side as well, so partner points
        // must stand at the same position in both lists. An index beyond the list, an unlinked
        // point or one of another class falls through to the empty IDs.
        if (auto* point = dynamic_cast<XDSPPhysicalIO*>(index < others.size() ? others[index] : nullptr);
            point != nullptr && point->hasLink)
        {
            // An output point can have several links, and only the first one decides the pairing;
            // an input point has a single link.
            XLink* link = afterInput ? point->outputLinks.getFirst() : point->inputLink;
            if (auto* card = xcardOf(link, afterInput); card != nullptr)
            {
                // The card is asked with its own point index: the input the link arrives at when
                // this module feeds the card, the output it leaves from when the card feeds this
                // module.
                const unsigned short buffer =
                    card->XgetIOBufferForPhysicalPoint(afterInput ? link->dstInIndex : link->srcOutIndex);
                // 65535 is the card's answer for a point without a buffer, so it must not be
                // written as a buffer number.
                if (buffer != 65535)
                {
                    word = audio ? buffer : (unsigned short) (buffer | C_logicFlag);
                    return true;
                }
            }
        }
        // Not wired to a usable card point: the word is the shared empty ID of the opposite
        // direction. Without a sequence object the number is 0, which for logic still gives
        // 0x8000.
        auto* audioIDs = C_audioIOBufferSequencePtr;
        auto* logicIDs = C_logicIOBufferSequencePtr;
        if (audio)
            word = audioIDs == nullptr ? 0 : (afterInput ? audioIDs->emptyOutputID : audioIDs->emptyInputID);
        else
            word = (unsigned short) ((logicIDs == nullptr ? 0 : (afterInput ? logicIDs->emptyOutputID
                                                                               : logicIDs->emptyInputID))
                                     | C_logicFlag);
        // Types 1 and 2 always yield a word, wired or not, so the number of words in the record
        // does not depend on the wiring.
        return true;
    }
    if (dspType == 0)
    {
        // Audio has separate sequences for network and analog modules, chosen by networkIO; logic
        // has one for each direction. The direction is that of the partner, so an input word is
        // followed by an output ID.
        auto* audioIDs = C_audioIOBufferSequencePtr;
        auto* logicIDs = C_logicIOBufferSequencePtr;
        if (audio)
        {
            if (audioIDs == nullptr)
                word = 0;
            else if (afterInput)
                word = definition.networkIO ? audioIDs->XgetNextNetworkOutputID() : audioIDs->XgetNextAnalogOutputID();
            else
                word = definition.networkIO ? audioIDs->XgetNextNetworkInputID() : audioIDs->XgetNextAnalogInputID();
        }
        else
        {
            const unsigned short next = logicIDs == nullptr ? 0
                                        : afterInput        ? logicIDs->XgetNextLogicOutputID()
                                                            : logicIDs->XgetNextLogicInputID();
            word = (unsigned short) (next | C_logicFlag);
        }
        return true;
    }
    // With any other DSP type the caller writes the point word alone, without a partner.
    XLogger::Xlog(XLOG_ERROR, "XDSPCompilableComponent::XwriteNetlistData: Invalid DSP device Type:" + juce::String(dspType));
    return false;
}

// The order of the writes is the format of the record: four header words, then group by group and
// repetition by repetition the input words followed by the output words, each side sorted by point
// type. A change of order here changes what every later word means.
unsigned short XDSPCompilableComponent::XwriteNetlistData(XDSPDormekNetlist* netlist, bool remap,
                                                          juce::HashMap<short, short>& audioMap,
                                                          juce::HashMap<short, short>& logicMap)
{
    if (netlist == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPCompilableComponent::XwriteNetlistData: null netlist parameter");
        return 0;
    }
    // All words of the record go to the array of this one core, so the returned position is
    // meaningful for that core only.
    const auto core = (unsigned int) coreNumber;
    const XDSPModuleDefinition* definition = XgetDSPModuleDefinition();
    if (definition == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPCompilableComponent::XwriteNetlistData: Cannot obtain Module Definition");
        // Nothing has been written yet, so the caller gets the unchanged position.
        return netlist->XgetNetlistPos(core);
    }
    const bool physical = definition->physicalIO;
    // A physical source has points on its output side only, but its pairing words add an input for
    // each of them. The header therefore takes the count from the other side: 0 inputs and 4
    // outputs are written as 4 and 4. A physical output module is the mirror case.
    const int inputs = physical && definition->signalSource ? numOutputPoints : numInputPoints;
    const int outputs = physical && definition->signalOutput ? numInputPoints : numOutputPoints;
    netlist->XwriteBinaryDataArray(core, (unsigned short) definition->definitionID);
    netlist->XwriteBinaryDataArray(core, (unsigned short) inputs);
    netlist->XwriteBinaryDataArray(core, (unsigned short) outputs);
    netlist->XwriteBinaryDataArray(core, (unsigned short) numFrequencyBands);

    // These two run on through all groups, repetitions and types and are never reset, so the point
    // lists must have been built in the same order as this walk.
    int inputIndex = 0, outputIndex = 0;
    // Writes the words of one side for one type; inputs carry their pairing word after, outputs before.
    auto writeSide = [&](bool input, int group, int type, int repetition) {
        const int direction = input ? DORMEK_IO_INPUT : DORMEK_IO_OUTPUT;
        // The definition gives the count for one repetition of the group; the loop over s
        // multiplies it.
        const int count = definition->XgetPointCount(XConnectivityObjectDefinition::XgetDimensionIndex(group, type, direction));
        auto& points = input ? inputPoints : outputPoints;
        int& index = input ? inputIndex : outputIndex;
        // Only group 1 of a physical module is paired; its other groups write plain point words.
        const bool pairing = physical && group == 1;
        for (int i = 0; i < count; ++i, ++index)
        {
            unsigned short pair = 0;
            // The pairing test comes first so that xpairingWord, which may request a new ID, is
            // not called for points that carry no partner.
            if (pairing && !input && xpairingWord(*definition, false, type, index, repetition, pair))
                netlist->XwriteBinaryDataArray(core, pair);
            // A missing point or one of another type writes no word of its own, but the index
            // still moves on, so the points after it are matched with their own positions.
            auto* point = dynamic_cast<XCompilableIO*>(index < points.size() ? points[index] : nullptr);
            if (point != nullptr && point->ioPointType == type)
                netlist->XwriteBinaryDataArray(core, xpointWord(type == 0, point->ioBuffer, remap, audioMap, logicMap));
            else
                XLogger::Xlog(XLOG_ERROR, juce::String("XDSPCompilableComponent::XwriteNetlistData: unmatch ")
                                              + (input ? "Input" : "Output") + " point type:" + juce::String(type));
            // On the input side the partner follows the point word, so a pair reads input then
            // output on both sides.
            if (pairing && input && xpairingWord(*definition, true, type, index, repetition, pair))
                netlist->XwriteBinaryDataArray(core, pair);
        }
    };
    for (int group = 0; group < XConnectivityObjectDefinition::C_groupCount; ++group)
    {
        if (!definition->groupsUsed[group])
            continue;
        // Group 1 repeats by numInGroup, group 2 by numOutGroup, the rest occur once. With one
        // audio input and one audio output in group 1 and numInGroup 3, the words run in 0, out 0,
        // in 1, out 1, in 2, out 2.
        const int repetitions = group == 1 ? numInGroup : group == 2 ? numOutGroup : 1;
        for (int s = 0; s < repetitions; ++s)
        {
            for (const int type : C_recordPointTypes)
                if (definition->typesUsed[type])
                    writeSide(true, group, type, s);
            for (const int type : C_recordPointTypes)
                if (definition->typesUsed[type])
                    writeSide(false, group, type, s);
        }
    }
    // Words are 2 bytes long, so a single zero word is enough: position 14 becomes 16, and 16
    // stays.
    if (netlist->XgetNetlistPos(core) % 4 != 0)
        netlist->XwriteBinaryDataArray(core, 0);
    return netlist->XgetNetlistPos(core);
}

//==================================================================================================
// Parameter targets

int XDSPCompilableComponent::xparameterChannels() const
{
    // On type 0 a connection count is used only when it is above 0 and differs from the number of
    // points, with the inputs asked first: 8 input points with 2 connections give 2 channels.
    // Otherwise numInGroup counts, and at least 1, so the walk has a channel pass besides the
    // module level.
    if (dspDeviceType == 0)
    {
        const int in = XgetPhysicalInputConnection(), out = XgetPhysicalOutputConnection();
        if (in != numInputPoints && in > 0)
            return in;
        if (out != numOutputPoints && out > 0)
            return out;
    }
    return juce::jmax(1, numInGroup);
}

juce::var XDSPCompilableComponent::xparameterValue(unsigned int key, const XParameterDefinition& parameter)
{
    juce::var value;
    // A key without a current value falls back to the default, so each parameter written to the
    // netlist has a value.
    if (!XgetCurrentValue(key, value))
        value = parameter.defaultValue;
    return value;
}

juce::String XDSPCompilableComponent::xgenerateAliasString(const juce::String& prefix, const juce::String& name,
                                                           unsigned char channel, unsigned char aux,
                                                           const XDSPModuleDefinition* module,
                                                           const XDSPParameterDefinition* parameter)
{
    // Channel and aux count from 0 in the code and from 1 in the text, and the prefix is joined
    // without a separator. Prefix P, name Gain, channel 0, aux 1, aux name Band and parameter
    // Level give PGain/Ch1/Band2/Level.
    juce::String alias = prefix + name + "/Ch" + juce::String((int) channel + 1);
    if (module != nullptr && module->usesAux)
        alias << "/" << module->auxName << juce::String((int) aux + 1);
    if (parameter != nullptr)
        alias << "/" << parameter->name;
    return alias;
}

// Checks the definition, walks the values with skip and write, then adds the module's IDs. The
// counters are references and go on from the module before. After a false answer the counters and
// the entries already written are not taken back.
bool XDSPCompilableComponent::XwriteNetlistParam(unsigned int& parameterCount, unsigned int& readBackCount,
                                                 XDSPDormekNetlist* netlist)
{
    const XDSPModuleDefinition* definition = XgetDSPModuleDefinition();
    if (definition == nullptr || netlist == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPCompilableComponent::XwriteNetlistParam: Cannot obtain Module Definition. "
                                  "Netlist build failed");
        return false;
    }
    const int dspType = XgetDSPDeviceType();
    const unsigned int parameterLimit = dspType == 0 ? C_brivantaParameterLimit : C_parameterLimit;
    const unsigned int readBackLimit = dspType == 0 ? C_brivantaReadBackLimit : C_readBackLimit;
    // A netlist of another class leaves its pointer null. The write step tests pointer and DSP
    // type together, so a netlist that does not fit the module ends in the logged failure and not
    // in a foreign format.
    auto* brivanta = dynamic_cast<XDSPBrivantaNetlist*>(netlist);
    auto* kaltor = dynamic_cast<XDSPKaltorNetlist*>(netlist);
    auto* dalmirante = dynamic_cast<XDSPDalmiranteNetlist*>(netlist);
    const int channels = xparameterChannels();
    // The output group count wins over the band count: numOutGroup 0 with 5 bands gives 5 aux
    // indices, and with neither there is still one pass.
    const int auxCount = numOutGroup > 0 ? numOutGroup : juce::jmax(1, numFrequencyBands);
    // The identity is filled once with what is the same for the whole module; the write step only
    // changes the fields that differ from value to value.
    XDSPDormekParameterID identity;
    identity.dspType = (DormekDSPType) dspType;
    identity.XsetModuleDefinitionName(definition->name);
    identity.XsetModulePermID(componentID);

    // Values on hardware channels the module does not have are left out.
    auto skip = [this](const XDSPParameterDefinition& parameter, int b) {
        // With micPreampChannels 4, a micPreamp parameter is written for b = 0 to 3 and a
        // usbControl parameter for b = 0 and 2 only. When a count is 0, the parameters that depend
        // on it are left out completely.
        return (parameter.micPreamp && b >= micPreampChannels) || (parameter.hardwareLogicOut && b >= hardwareLogicOutputs)
               || (parameter.usbControl && (b % 2 != 0 || b >= micPreampChannels));
    };
    auto write = [&](const XDSPParameterDefinition& definedParameter, unsigned char channel, unsigned char aux, unsigned char paramID) {
        const XDSPParameterDefinition* parameter = &definedParameter;
        // The key uses the channel byte from the duplicate policy, not the loop pass, so the value
        // looked up is the one the target addresses.
        const juce::var value = xparameterValue(xkey(parameter->modType, channel, aux, paramID), *parameter);
        if (parameterCount++ > parameterLimit)
            return false;
        if (dspType == 0 && brivanta != nullptr)
        {
            if (!brivanta->XwriteParameterEntry(componentID, parameter->modType, channel, aux, paramID, (int) value))
                return false;
        }
        else if ((dspType == 1 && kaltor != nullptr) || (dspType == 2 && dalmirante != nullptr))
        {
            // The setters must all run before XupdateDormekControlString, since controlString is
            // read right after it as the target of this value.
            identity.processType = (XKaltorProcessType) XdetermineKaltorProcessType(parameter->valueType);
            identity.XsetDSPModType(parameter->modType);
            identity.XsetDSPChannelID(channel);
            identity.XsetDSPAuxID(aux);
            identity.XsetDSPParamID(paramID);
            identity.controlStringStale = true; // the process type is not among the cached fields
            identity.XupdateDormekControlString();
            const juce::String text = parameter->XnetlistValueText(value);
            if (kaltor != nullptr)
            {
                if (!kaltor->XwriteParameterTarget(identity.controlString, text))
                    return false;
            }
            else
            {
                // The DSP address: dynamic ID, channel and aux above bit 37, the parameter at bit 29.
                const uint64_t address = ((((uint64_t) (dynamicID & 0x3FF) << 16 | (uint64_t) channel << 8) + aux) << 37)
                                         | ((uint64_t) paramID << 29);
                // The address has the parameter in bits 29 to 36, aux from 37, channel from 45 and
                // the dynamic ID from 53, cut to 10 bits. Dynamic ID 1, channel 2, aux 3 and
                // parameter 4 give 0x0020406080000000. The dynamic ID must therefore be assigned
                // before this call.
                dalmirante->XwriteParameterTarget(
                    identity.controlString,
                    xgenerateAliasString(XDSPDormekParameterID::C_dspStringStartTag, name, channel, aux, definition,
                                         parameter),
                    juce::String::formatted("0x%016llx", (unsigned long long) address), (unsigned int) coreNumber,
                    text, juce::String(parameter->minimum), juce::String(parameter->maximum));
            }
        }
        else
        {
            // Reached when the DSP type and the class of the netlist do not agree; the false
            // answer stops the walk at the first value.
            XLogger::Xlog(XLOG_ERROR, "XDSPCompilableComponent::XwriteNetlistParam: Cannot determine what "
                                      "netlist to write to");
            return false;
        }
        // Values of modType 1, 5 and 9 count against both limits, the others only against the
        // parameter limit. The test of the type comes first, so readBackCount is not raised for
        // the others.
        const unsigned char modType = parameter->modType;
        return !((modType == 1 || modType == 5 || modType == 9) && readBackCount++ > readBackLimit);
    };
    if (!xforEachValue(*definition, channels, auxCount,
                       "XDSPCompilableComponent::XwriteNetlistParam: Not able to locate parameter Definition for ID:", skip,
                       write))
        return false;

    const juce::String idsFailed = "XDSPCompilableComponent::XwriteNetlistParam: Cannot write module ID or name. "
                                   "Netlist build failed";
    // The IDs follow only after all values were accepted, and only when the netlist reports at
    // least one core.
    if (netlist->XgetNumOfCore() > 0 && !netlist->XwriteModuleIDs(componentID, dynamicID))
    {
        XLogger::Xlog(XLOG_ERROR, idsFailed);
        return false;
    }
    if (brivanta != nullptr && dspType == 0 && !brivanta->XwriteModuleName(definition->name))
    {
        XLogger::Xlog(XLOG_ERROR, idsFailed);
        return false;
    }
    return true;
}

//==================================================================================================
// Presets

bool XDSPCompilableComponent::XwritePresetData(unsigned short presetNumber, XDSPDormekPreset* image)
{
    const XDSPModuleDefinition* definition = XgetDSPModuleDefinition();
    if (definition == nullptr || image == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPCompilableComponent::XwritePresetData: Cannot obtain Module Definition. "
                                  "Preset build failed");
        return false;
    }
    // A number beyond the slots and an empty slot both give null, which is treated as a preset
    // that lacks every value. Past the lookup in the write step presetNumber is therefore a valid
    // slot number.
    XModulePreset* preset = presetNumber < C_numPresetSlots ? presets[presetNumber].get() : nullptr;
    const int dspType = XgetDSPDeviceType();
    // A DSP type outside 0 to 2 gets 0 channels, which leaves only the module-level pass, and that
    // pass writes nothing because all three image pointers below are null.
    const int channels = dspType == 0 ? xparameterChannels() : (dspType == 1 || dspType == 2) ? juce::jmax(1, numInGroup) : 0;
    const int auxCount = numOutGroup > 0 ? numOutGroup : juce::jmax(1, numFrequencyBands);
    // At most one of the three pointers is set, and only when DSP type and image class agree; the
    // write step chooses the format by them alone.
    auto* brivanta = dspType == 0 ? dynamic_cast<XDSPBrivantaPreset*>(image) : nullptr;
    auto* kaltor = dspType == 1 ? dynamic_cast<XDSPKaltorPreset*>(image) : nullptr;
    auto* dalmirante = dspType == 2 ? dynamic_cast<XDSPDalmirantePreset*>(image) : nullptr;

    // A noPreset parameter is left out altogether; unlike a value the preset lacks, it does not
    // even take a disabled position.
    auto skip = [](const XDSPParameterDefinition& parameter, int) { return parameter.noPreset; };
    auto write = [&](const XDSPParameterDefinition& parameter, unsigned char channel, unsigned char aux, unsigned char id) {
        juce::var value;
        // The type 0 image identifies a value by its position, so a lacking value must still use
        // one up or the later values would move forward. The other two forms name their target in
        // each entry and simply leave it out.
        if (preset == nullptr || !preset->XgetValue(parameter.modType, channel, aux, id, value))
            return brivanta == nullptr || brivanta->XwriteNextDisabledPresetValue(presetNumber);
        const int number = (int) value;
        if (brivanta != nullptr)
            return brivanta->XwriteNextPresetValue(presetNumber, number);
        if (kaltor == nullptr && dalmirante == nullptr)
            return true;
        const juce::String target = XDSPDormekParameterID::XgenerateProtocolTargetString(
            KALTOR_PROCESS_DSP, definition->name, componentID, parameter.modType, channel, aux, id);
        if (kaltor != nullptr)
            return kaltor->XwriteNextPresetValue(presetNumber, target, number);
        // Dalmirante: one-member objects on their own lines, six blanks in, joined by commas.
        juce::String& text = dalmirante->presetTexts[presetNumber];
        // The separator goes before each object except the first, so the text never ends in a
        // comma and can be continued by the next module writing to the same preset.
        if (text.isNotEmpty())
            text << ",\n";
        // The number is written as a quoted string, not as a JSON number: a value of 3 ends in "3"
        // with its quotes.
        text << "      {" << XUtility::XescapeJSONText(target).quoted() << ":\"" << juce::String(number) << "\"}";
        return true;
    };
    return xforEachValue(*definition, channels, auxCount,
                         "XDSPCompilableComponent::XwritePresetData: Not able to locate parameter Definition for ID:", skip,
                         write);
}

//==================================================================================================
// 3rd-party control records

bool XDSPCompilableComponent::Xwrite3rdPartyControlConfigData(XDSPDormek3rdPartyControlConfig* image)
{
    // Tested before the definition and the image, so a module without entries succeeds even when
    // either is missing.
    if (thirdPartyList == nullptr || thirdPartyList->entries.size() == 0)
        return true;
    const XDSPModuleDefinition* definition = XgetDSPModuleDefinition();
    if (definition == nullptr || image == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPCompilableComponent::Xwrite3rdPartyControlConfigData: Cannot obtain Module "
                                  "Definition. 3rd party control config build failed");
        return false;
    }
    // The class of the image decides the tail of each record from byte 48 on; the first 48 bytes
    // are the same for both.
    const bool kaltor = dynamic_cast<XDSPKaltor3rdPartyControlConfig*>(image) != nullptr;
    const bool brivanta = dynamic_cast<XDSPBrivanta3rdPartyControlConfig*>(image) != nullptr;
    for (const auto& slot : thirdPartyList->entries)
    {
        const XDSP3rdPartyConfigData* entry = slot.second.get();
        if (entry == nullptr)
            return false;
        const XDSPParameterDescription& key = entry->description;
        // Checked before a record is appended, so an entry that cannot be written does not leave
        // an unfilled record behind. Records of earlier entries remain.
        auto* parameter = dynamic_cast<XDSPParameterDefinition*>(definition->XgetParameter(key.paramID));
        if (parameter == nullptr || (!kaltor && !brivanta))
            return false;
        // The record is filled in place through this pointer; null means the table is full.
        unsigned char* record = image->XappendConfigRecord();
        if (record == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, juce::String(kaltor ? "XDSPKaltor3rdPartyControlConfig->XwriteKaltorNextConfigValue"
                                                           : "XDSPBrivanta3rdPartyControlConfig->XwriteBrivantaNextConfigValue")
                                          + ": reached max number of 3rd Party control config :"
                                          + juce::String(image->XgetMaxConfig()));
            return false;
        }
        xfillField(record, C_thirdPartyNameSize, entry->name);
        // Bit 0 is toggle, bit 1 increment, the type starts at bit 2, and 16 is added unless
        // modType is 1. Type 2 with increment, without toggle and with modType 3 gives 8 + 2 + 16
        // = 26.
        const int flags = ((parameter->thirdPartyType << 2) | (parameter->thirdPartyIncrement ? 2 : 0)
                           | (parameter->thirdPartyToggle ? 1 : 0))
                          + (parameter->modType != 1 ? 16 : 0);
        record[33] = (unsigned char) flags;
        record[34] = parameter->thirdPartyStringType;
        record[35] = (unsigned char) parameter->displayDecimals;
        // The scale is 10 to the power of precision: precision 3 gives 1000, and 0 gives 1.
        uint32_t scale = 1;
        for (int p = 0; p < parameter->precision && p < 10; ++p)
            scale *= 10;
        // The name takes bytes 0 to 32 and the three single bytes 33 to 35, so the 32-bit numbers
        // start at 36.
        xput32(record + 36, scale);
        xput32(record + 40, (uint32_t) parameter->minimum);
        xput32(record + 44, (uint32_t) parameter->maximum);
        if (brivanta)
        {
            // This form addresses the value by four numbers in bytes 48 to 63.
            xput32(record + 48, componentID);
            xput32(record + 52, key.channelID);
            xput32(record + 56, key.auxID);
            xput32(record + 60, key.paramID);
        }
        else
        {
            // This form addresses the value by its control string, and the process part of that
            // string depends on the value type: the plain form is for integer values only.
            const juce::String target = XDSPDormekParameterID::XgenerateProtocolTargetString(
                parameter->valueType != X_VALUE_TYPE_INT ? KALTOR_PROCESS_DSP_BINARY : KALTOR_PROCESS_DSP,
                definition->name, componentID, parameter->modType, key.channelID, key.auxID, key.paramID);
            xfillField(record + 48, C_thirdPartyControlSize, target);
        }
    }
    return true;
}
