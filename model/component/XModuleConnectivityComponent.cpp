/*
 * Builds a component's input and output points from its object definition and keeps the counts
 * that steer the build. The counts come from initialisation, a clone, XML or a property row; the
 * rebuild fills both lists slot by slot, then trims what lies beyond the new ends and renumbers
 * the network audio points. A property edit rebuilds at once, while the loading, cloning and
 * initialising code here only sets counts. Two running slot numbers, one per list, are passed by
 * reference through the whole rebuild.
 */
#include "model/component/XModuleConnectivityComponent.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "model/component/XIO.h"
#include "model/component/XSystemIO.h"
#include "object/XConnectivityObjectDefinition.h"

// The tags carry the leading space and the opening quote of the written attribute, whereas
// XloadXMLAttribute reads by bare names such as NUM_IN; a tag and its name must be changed
// together or saved counts are no longer found.
const juce::String XModuleConnectivityComponent::C_numInGroupTag(" NUM_IN=\"");
const juce::String XModuleConnectivityComponent::C_numOutGroupTag(" NUM_OUT=\"");
const juce::String XModuleConnectivityComponent::C_numUserInTag(" U_IN_");
const juce::String XModuleConnectivityComponent::C_numUserOutTag(" U_OUT_");

namespace
{
// A rebuild repeats a group at most as often as a definition can offer (its group count slots),
// and builds at most 65535 points per list (each point takes a 16-bit I/O buffer): counts read
// from a file may be anything.
constexpr int C_maxGroupRepeats = XConnectivityObjectDefinition::C_groupSlotCount;
constexpr int C_maxPointsPerList = 65535;
/** User-defined points of one kind a module may have: the property sheet offers no more, and a
    block carries I/O buffer numbers for no more. */
constexpr int C_maxUserPoints = 64;

/** The largest group count a definition offers; 1 when it offers none (a count of 0 or 1 then
    means the same), the group slots when there is no definition. */
int xlargestGroupCount(const XConnectivityObjectDefinition* record, bool inputs)
{
    if (record == nullptr)
        return C_maxGroupRepeats;
    const auto& values = inputs ? record->inputCountValues : record->outputCountValues;
    int largest = 1;
    for (int value : values)
        largest = juce::jmax(largest, value);
    return juce::jmin(largest, C_maxGroupRepeats);
}
bool xwriteText(juce::FileOutputStream* stream, const juce::String& text)
{
    return stream != nullptr && stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** Gives the network-audio points of a list their Dante index in list order, up to count. */
void xnumberNetworkAudio(juce::Array<XIO*>& points, int count)
{
    // The index counts only network-audio points: with such points in slots 1 and 3 of four, slot
    // 1 gets 0 and slot 3 gets 1. Each call starts at 0 again, so inputs and outputs are numbered
    // apart.
    int dante = 0;
    for (int i = 0; i < count && i < points.size(); ++i)
    {
        XIO* point = points[i];
        if (point == nullptr)
            break;
        if (auto* audio = dynamic_cast<XSystemNetworkAudioIO*>(point))
            audio->danteIndex = dante++;
    }
}
} // namespace

const XConnectivityObjectDefinition* XModuleConnectivityComponent::xconnectivityDefinition() const
{
    return dynamic_cast<const XConnectivityObjectDefinition*>(definition);
}

void XModuleConnectivityComponent::XobjectInitialize()
{
    for (auto& n : numUserIn)
        n = 0;
    for (auto& n : numUserOut)
        n = 0;
    hasUserPoints = false;
    XConnectivityComponent::XobjectInitialize();

    numInGroup = 0;
    numOutGroup = 0;
    if (const auto* record = xconnectivityDefinition())
    {
        // The first offered count is the default, so an offer of 1, 2 and 4 starts at 1. An empty
        // offer gives 0, which makes the group produce no points.
        numInGroup = record->inputCountValues.isEmpty() ? 0 : record->inputCountValues.getFirst();
        numOutGroup = record->outputCountValues.isEmpty() ? 0 : record->outputCountValues.getFirst();
    }
}

void XModuleConnectivityComponent::XobjectClone(XBaseObject* target, bool deep)
{
    if (auto* module = dynamic_cast<XModuleConnectivityComponent*>(target))
    {
        module->numInGroup = numInGroup;
        module->numOutGroup = numOutGroup;
        if (hasUserPoints)
            for (int type : XComponentVocabulary::C_userPointTypes)
            {
                module->numUserIn[type] = numUserIn[type];
                module->numUserOut[type] = numUserOut[type];
            }
        module->hasUserPoints = hasUserPoints;
    }
    else
    {
        XLogger::Xlog(XLOG_ERROR, "XModuleConnectivityComponent::XobjectClone: Invalid object type!");
    }
    XConnectivityComponent::XobjectClone(target, deep);
}

bool XModuleConnectivityComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XConnectivityComponent::XloadXMLAttribute(element);
    if (element == nullptr)
        return true;
    // Counts from a file are held to what the definition offers before any point or current value
    // is made from them: each one multiplies the work of a rebuild.
    const auto* record = xconnectivityDefinition();
    auto readCount = [element](const juce::String& name, int largest) {
        // With 4 as the largest offer, a parsed 9 becomes 4 and a parsed -3 becomes 0.
        return juce::jlimit(0, largest, XXMLUtility::XatoiText(element->getStringAttribute(name)));
    };
    numInGroup = readCount("NUM_IN", xlargestGroupCount(record, true));
    numOutGroup = readCount("NUM_OUT", xlargestGroupCount(record, false));
    // hasUserPoints must already be set when the attributes are read, otherwise the user counts in
    // the element are ignored.
    if (hasUserPoints)
        for (int type : XComponentVocabulary::C_userPointTypes)
        {
            numUserIn[type] = readCount("U_IN_" + juce::String(type), C_maxUserPoints);
            numUserOut[type] = readCount("U_OUT_" + juce::String(type), C_maxUserPoints);
        }
    return true;
}

bool XModuleConnectivityComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XConnectivityComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    if (numInGroup != 0 && !xwriteText(stream, C_numInGroupTag + juce::String(numInGroup) + C_endQuote))
        return false;
    if (numOutGroup != 0 && !xwriteText(stream, C_numOutGroupTag + juce::String(numOutGroup) + C_endQuote))
        return false;
    if (hasUserPoints)
        for (int type : XComponentVocabulary::C_userPointTypes)
        {
            if (numUserIn[type] > 0
                && !xwriteText(stream, C_numUserInTag + juce::String(type) + C_equalQuote + juce::String(numUserIn[type])
                                           + C_endQuote))
                return false;
            if (numUserOut[type] > 0
                && !xwriteText(stream, C_numUserOutTag + juce::String(type) + C_equalQuote
                                           + juce::String(numUserOut[type]) + C_endQuote))
                return false;
        }
    return true;
}

bool XModuleConnectivityComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    // The call names XNamedComponent directly, so an override in XConnectivityComponent would be
    // passed over. Components with user-set points get no group rows.
    XNamedComponent::XloadPropertyAttributes(list, first, second);
    if (hasUserPoints)
        return true;
    const bool readOnly = !(first && second) || nonEditable;
    if (const auto* record = xconnectivityDefinition())
    {
        list.XsetPropertyOptions(C_inputGroupRow, record->inputCountTexts, record->inputCountValues);
        list.XsetPropertyOptions(C_outputGroupRow, record->outputCountTexts, record->outputCountValues);
    }
    list.XaddPropertyData(C_inputGroupRow, readOnly, numInGroup);
    list.XaddPropertyData(C_outputGroupRow, readOnly, numOutGroup);
    return true;
}

bool XModuleConnectivityComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XNamedComponent::XupdatePropertyAttributes(id, value))
        return true;
    if (id == C_inputGroupRow)
        numInGroup = (int) value;
    else if (id == C_outputGroupRow)
        numOutGroup = (int) value;
    else
        return false;
    XreConstructIOPointsFromDefinition();
    XpropagateParentModifiedState(true);
    return true;
}

void XModuleConnectivityComponent::xplacePoint(int type, int behavior, const juce::String& baseLabel, int group,
                                               int repetition, int& nextInput, int& nextOutput, int oldInputs,
                                               int oldOutputs)
{
    // Only pure outputs go to the output list; an in-out point takes an input slot.
    const bool output = behavior == DORMEK_IO_OUTPUT;
    juce::Array<XIO*>& points = output ? outputPoints : inputPoints;
    int& slot = output ? nextOutput : nextInput;
    const int oldCount = output ? oldOutputs : oldInputs;
    // A full list drops further points without a message, and its slot number stops at the limit.
    if (slot >= C_maxPointsPerList)
        return;

    if (slot < points.size())
    {
        if (XIO* existing = points[slot])
        {
            // A point is kept only when it lay within the old declared count and both type and
            // behaviour match; the slot position alone decides which old point is compared. If
            // slot 2 held an input and an in-out point is now wanted there, the old one is
            // disconnected, deleted and replaced.
            if (slot < oldCount && existing->ioPointType == type && existing->ioBehavior == behavior)
            {
                existing->ioBaseLabel = baseLabel;
                ++slot;
                return;
            }
            // Disconnecting comes before the delete, while the point still exists. The entry is
            // set to null so that the list does not hold a deleted pointer if creating the new
            // point fails.
            existing->XdisconnectComponent();
            delete existing;
            points.set(slot, nullptr);
        }
    }

    XBaseObject* made = XBaseObject::XcreateObject(XComponentVocabulary::C_IOTypeToObjectID[type], this, nullptr);
    auto* point = dynamic_cast<XIO*>(made);
    if (point == nullptr)
    {
        // No point class for the type: the entry stays empty and the next point takes the slot.
        delete made;
        return;
    }
    point->ioBehavior = (DormekIOBehavior) behavior;
    point->ioBaseLabel = baseLabel;
    point->XsetPointIndex(slot);
    point->ioGroupType = group;
    point->ioGroupIndex = repetition;
    point->XupdateParentContainer(parentContainer);
    // An emptied entry is filled again in place. Otherwise slot equals the list size, because
    // slots are filled in rising order without gaps, so the appended point lands at its own index.
    if (slot < points.size())
        points.set(slot, point);
    else
        points.add(point);
    ++slot;
}

void XModuleConnectivityComponent::xtrimPoints(juce::Array<XIO*>& points, int newEnd)
{
    // Everything beyond the new end goes, also entries beyond the old declared count.
    for (int i = points.size() - 1; i >= newEnd && i >= 0; --i)
    {
        if (XIO* point = points[i])
        {
            point->XdisconnectComponent();
            delete point;
        }
        // Going from the last entry down means a removal does not shift entries still to be
        // visited. Null entries are removed too.
        points.remove(i);
    }
}

bool XModuleConnectivityComponent::XreConstructIOPointsFromDefinition()
{
    const auto* record = xconnectivityDefinition();
    if (record == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XModuleConnectivityComponent::XreConstructIOPointsFromDefinition: no defintion found!");
        return false;
    }

    const int oldInputs = numInputPoints;
    const int oldOutputs = numOutputPoints;
    int nextInput = 0;
    int nextOutput = 0;

    if (!hasUserPoints)
    {
        for (int g = 0; g < XConnectivityObjectDefinition::C_groupCount; ++g)
        {
            // Group 1 repeats numInGroup times, group 2 numOutGroup times and every other group
            // once; a count of 0 leaves the group out. With one input in group 0, two in group 1
            // and none elsewhere, numInGroup 2 gives 1 + 2 * 2 = 5 inputs. Raising it to 3 gives
            // 7: slots 0 to 4 can be kept, and 5 and 6 are added.
            const int repeats = juce::jmin(C_maxGroupRepeats, g == 1 ? numInGroup : (g == 2 ? numOutGroup : 1));
            for (int r = 0; r < repeats && record->groupsUsed[g]; ++r)
                for (int t = 0; t < XConnectivityObjectDefinition::C_typeCount; ++t)
                {
                    if (!record->typesUsed[t])
                        continue;
                    // Inputs, then in-out points (both into the input list), then outputs.
                    static constexpr int C_directionOrder[3] = { 0, 2, 1 };
                    for (int d : C_directionOrder)
                    {
                        const int dimension = XConnectivityObjectDefinition::XgetDimensionIndex(g, t, d);
                        const int n = record->XgetPointCount(dimension);
                        for (int i = 0; i < n; ++i)
                        {
                            juce::String label = record->XgetPointLabel(dimension, i);
                            // A repeating group gets a number counted from 1 after its label, so
                            // In with two repetitions becomes In 1 and In 2; with a single one the
                            // label stays plain.
                            if (repeats != 1)
                                label += " " + juce::String(r + 1);
                            const int behavior = d == 0 ? DORMEK_IO_INPUT : (d == 1 ? DORMEK_IO_OUTPUT : DORMEK_IO_INPUT_OUTPUT);
                            xplacePoint(t, behavior, label, g, r, nextInput, nextOutput, oldInputs, oldOutputs);
                        }
                    }
                }
            if (g == 0)
            {
                // The offsets are taken after group 0 and before group 1, so they count the group
                // 0 points and give the index at which the later groups start in each list.
                inputOffset = nextInput;
                outputOffset = nextOutput;
                channelOffsetDone = true;
            }
        }
    }
    else
    {
        for (int type : XComponentVocabulary::C_userPointTypes)
        {
            // User points take nothing from the definition: the base label is empty, and group and
            // repetition are 0. Within each list the points follow the order of C_userPointTypes.
            for (int i = 0; i < juce::jmin(numUserIn[type], C_maxPointsPerList); ++i)
                xplacePoint(type, DORMEK_IO_INPUT, {}, 0, 0, nextInput, nextOutput, oldInputs, oldOutputs);
            for (int i = 0; i < juce::jmin(numUserOut[type], C_maxPointsPerList); ++i)
                xplacePoint(type, DORMEK_IO_OUTPUT, {}, 0, 0, nextInput, nextOutput, oldInputs, oldOutputs);
        }
    }

    xtrimPoints(inputPoints, nextInput);
    xtrimPoints(outputPoints, nextOutput);
    numInputPoints = nextInput;
    numOutputPoints = nextOutput;
    // Numbering runs over kept and new points alike, since a network point added in front moves
    // the index of those behind it.
    xnumberNetworkAudio(inputPoints, numInputPoints);
    xnumberNetworkAudio(outputPoints, numOutputPoints);
    return true;
}
