/*
 * Keeps a DSP module's band count, valid flag and 3rd-party control list through initialising,
 * cloning, saving and loading, and handles property edits, buffer requests and pastes. The band
 * count is set through XsetNumFrequencyBands, which keeps auxCount equal to it. An edited count
 * goes through XupdatePropertyAttributes, which rebuilds the current values, asks the resource
 * listeners for new figures and then marks the parent modified. The 3rd-party list is made when
 * first needed and owned by its module, while the name register and the running entry total are
 * passed in by the caller. Buffer numbers come from static allocators that must be set before a
 * draw.
 */
#include "model/dsp/XDSPModuleComponent.h"

#include <limits>
#include <memory>
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "model/component/XIO.h"
#include "object/XUniqueName.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/component/XDSPComponentEditingAttributes.h"
#include "object/XDSPModuleDefinition.h"
#include "object/XPropertyDataList.h"
#include "core/XLabelText.h"

// XupdateXMLAttribute appends the value and C_endQuote to these texts. The names inside them must
// match the ones XloadXMLAttribute asks for, or a saved module loses the value on loading.
const juce::String XDSPModuleComponent::C_numFrequencyTag(" NUM_FRQ=\"");
const juce::String XDSPModuleComponent::C_invalidModuleTag(" INVALID=\"");
// Choice 8 is entry 7 and gives 2047 taps; choices 10, 11 and 12 all give 4095.
const int XDSPModuleComponent::C_firTapTable[C_firTapChoices]
    = { 127, 255, 383, 511, 639, 767, 1023, 2047, 3071, 4095, 4095, 4095 };

//==================================================================================================
// Object operations

void XDSPModuleComponent::XobjectInitialize()
{
    // The module's own state is cleared before the base runs, so an object initialised again
    // carries over no bands or 3rd-party entries.
    isValid = true;
    numFrequencyBands = 0;
    thirdPartyList.reset();
    XCompilableComponent::XobjectInitialize();
    XsetAllowedPointTags(XComponentVocabulary::C_DSPAllowedInputIO, XComponentVocabulary::C_DSPAllowedOutputIO,
                         XComponentVocabulary::C_DSPAllowedInputOutputIO, XComponentVocabulary::C_DSPPointListLength);
    // Set after the base initialisation, so 2 is the value that stays whatever that call does to
    // the flags.
    optionFlags = 2;
    auto* dsp = XgetDSPModuleDefinition();
    // Without a multi-frequency definition, or with an empty option list, the count stays at the 0
    // set above.
    if (dsp != nullptr && dsp->multiFrequency && !dsp->frequencyOptions.isEmpty())
        XsetNumFrequencyBands(dsp->frequencyOptions.getFirst());
}

void XDSPModuleComponent::XobjectClone(XBaseObject* target, bool deep)
{
    // The base part is copied before the type is checked, so a target of another type has already
    // received it when the error is logged.
    XCompilableComponent::XobjectClone(target, deep);
    auto* module = dynamic_cast<XDSPModuleComponent*>(target);
    if (module == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPModuleComponent::XobjectClone: Invalid object type!");
        return;
    }
    module->isValid = isValid;
    // Going through the setter gives the copy a matching auxCount as well.
    module->XsetNumFrequencyBands(numFrequencyBands);
    // Dropped even when the source has no list, so the target keeps no entries of its own from
    // before.
    module->thirdPartyList.reset();
    if (thirdPartyList != nullptr)
    {
        // The list is made for the copy, so its parent is the copy and not the source; only then
        // are the contents cloned into it.
        module->thirdPartyList = xmakeThirdPartyList(*module);
        thirdPartyList->XobjectClone(module->thirdPartyList.get(), deep);
    }
}

std::unique_ptr<XDSP3rdPartyControlList> XDSPModuleComponent::xmakeThirdPartyList(XDSPModuleComponent& owner)
{
    auto list = std::make_unique<XDSP3rdPartyControlList>();
    list->objectID = XDSP3rdPartyControlList::C_objectID;
    // The parent is a plain back pointer. It stays valid because the list is held by the owner's
    // thirdPartyList and goes with it.
    list->parent = &owner;
    list->XobjectInitialize();
    // The limit is set after XobjectInitialize so that initialising cannot replace it.
    list->maxEntries = owner.XgetDSPDeviceType() == 0 ? 100 : 1000;
    return list;
}

bool XDSPModuleComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XCompilableComponent::XloadXMLAttribute(element);
    if (element != nullptr)
    {
        // NUM_FRQ="8" makes both the band count and the aux count 8. A null element leaves the
        // count and the valid flag as they were.
        XsetNumFrequencyBands(XXMLUtility::XatoiText(element->getStringAttribute("NUM_FRQ")));
        isValid = element->getStringAttribute("INVALID") != "TRUE";
    }
    return true;
}

bool XDSPModuleComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    // The chain stops at the first failed write, so true means that every attribute due was
    // written.
    return XCompilableComponent::XupdateXMLAttribute(stream, second, third)
           && xwrite(stream, C_numFrequencyTag + juce::String(numFrequencyBands) + C_endQuote)
           && (isValid || xwrite(stream, C_invalidModuleTag + "TRUE" + C_endQuote));
}

bool XDSPModuleComponent::XloadXML(juce::XmlElement* element)
{
    if (!XCompilableComponent::XloadXML(element))
        return false;
    for (auto* child : element->getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase("DSP_3RDPARTY_LIST"))
            continue;
        // Only the first list counts; any further one is ignored.
        thirdPartyList = xmakeThirdPartyList(*this);
        // The first matching child ends the search, whether it loads or fails.
        if (thirdPartyList->XloadXML(child))
            return true;
        XLogger::Xlog(XLOG_ERROR, "XDSPModuleComponent->XloadXML: Error loading 3rd Party Config data!");
        // A partly read list is not kept: after a failure the module has no list at all.
        thirdPartyList.reset();
        return false;
    }
    // Having no list element is not an error, and a list the module already holds is then left in
    // place.
    return true;
}

bool XDSPModuleComponent::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    // The start tag is left open here because the attributes follow it. The 3rd-party list has to
    // be written before the end tag to become a child that XloadXML can find.
    return xwrite(stream, "\n<COMPONENT") && XCompilableComponent::XupdateXML(stream, withContent, second, third)
           && (thirdPartyList == nullptr || thirdPartyList->XupdateXML(stream, withContent, second, third))
           && xwrite(stream, "\n</COMPONENT>");
}

bool XDSPModuleComponent::Xset3rdPartyConfig(int key, juce::String& name, XUniqueName& names, unsigned int& count)
{
    if (thirdPartyList == nullptr)
    {
        // The new list stays, empty, even if the name is refused below.
        thirdPartyList = xmakeThirdPartyList(*this);
    }
    auto found = thirdPartyList->entries.find(key);
    if (found == thirdPartyList->entries.end())
    {
        // Both tests come before any change, so a refusal leaves the names, the count and the
        // entries untouched. The limit is compared with the caller's count, not with the size of
        // this list.
        if (names.XisNameUsed(name) || (int) count >= thirdPartyList->maxEntries)
            return false;
        auto entry = std::make_unique<XDSP3rdPartyConfigData>();
        // The key packs four bytes, highest first: 0x01020304 gives modType 1, channelID 2, auxID
        // 3 and paramID 4. Each cast to unsigned char drops the bits above its byte.
        entry->description.modType = (unsigned char) ((unsigned int) key >> 24);
        entry->description.channelID = (unsigned char) (key >> 16);
        entry->description.auxID = (unsigned char) (key >> 8);
        entry->description.paramID = (unsigned char) key;
        entry->name = name;
        // Registering the name, counting and storing belong together; Xremove3rdPartyConfig undoes
        // all three.
        names.XaddName(name);
        ++count;
        thirdPartyList->entries[key] = std::move(entry);
    }
    else if (found->second->name != name)
    {
        // The new name is tested while the old one is still registered, so a refused rename leaves
        // the entry and its name as they were. A rename does not change count.
        if (names.XisNameUsed(name))
            return false;
        names.XreleaseName(found->second->name);
        names.XaddName(name);
        found->second->name = name;
    }
    // Also reached when the entry already has this name, so the parent is marked modified then
    // too.
    XpropagateParentModifiedState(true);
    return true;
}

bool XDSPModuleComponent::Xremove3rdPartyConfig(int key, XUniqueName& names, unsigned int& count)
{
    if (thirdPartyList == nullptr)
        return false;
    auto& entries = thirdPartyList->entries;
    // The value -1 is reserved for the whole list; as a packed key it would be 255 in all four
    // bytes. Clearing a list that is already empty still answers true and marks the parent
    // modified.
    if (key == -1)
    {
        for (auto& entry : entries)
        {
            names.XreleaseName(entry.second->name);
            // The count is unsigned, so taking one from 0 would wrap to a huge number.
            if (count > 0)
                --count;
        }
        entries.clear();
    }
    else
    {
        auto found = entries.find(key);
        if (found == entries.end())
            return false;
        // The name is released before the erase, because erasing destroys the entry that holds it.
        names.XreleaseName(found->second->name);
        if (count > 0)
            --count;
        entries.erase(found);
    }
    XpropagateParentModifiedState(true);
    return true;
}

void XDSPModuleComponent::XfillModule3rdPartyControlConfigList(juce::Array<XDSP3rdPartyConfigData*>& rows,
                                                               int& rowCounter, unsigned short deviceComponentID,
                                                               const juce::String& deviceName)
{
    if (thirdPartyList == nullptr)
        return;
    for (auto& entry : thirdPartyList->entries)
    {
        XDSP3rdPartyConfigData* row = entry.second.get();
        // Numbers follow the order of the entries, not the sorted place in rows. The counter
        // carries on from the caller: if it comes in as 5, the first entry here gets 6.
        row->rowNumber = ++rowCounter;
        // Names and definition data are taken once; a row already filled only gets a new number.
        if (!row->filled)
            xfill3rdPartyRow(*row, deviceComponentID, deviceName);
        // After every row equal to it.
        int low = 0;
        // This halving search needs rows to be sorted by the same comparator already. With rows
        // ranking 10, 20, 20, 30 and a new 20, the middle 2 is equal and moves low to 3, the
        // middle 3 is greater and moves high to 3, so the row goes in at 3, behind its equals.
        int high = rows.size();
        while (low < high)
        {
            const int middle = (low + high) / 2;
            if (XDSP3rdPartyConfigComparator::compareElements(row, rows.getUnchecked(middle)) < 0)
                high = middle;
            else
                low = middle + 1;
        }
        // Only the pointer is stored. Removing the entry from the module's list leaves rows with a
        // dangling pointer, so the table must be emptied or rebuilt first.
        rows.insert(low, row);
    }
}

void XDSPModuleComponent::xfill3rdPartyRow(XDSP3rdPartyConfigData& row, unsigned short deviceComponentID,
                                           const juce::String& deviceName)
{
    // Marked before the lookups, so a row whose parameter has no definition keeps the device and
    // module data below and is not looked up again.
    row.filled = true;
    row.deviceName = deviceName;
    row.deviceComponentID = deviceComponentID;
    row.moduleName = name;
    row.moduleComponentID = componentID;
    row.channel = row.description.channelID;
    row.readBack = row.description.modType == 1;
    const XDSPModuleDefinition* dsp = XgetDSPModuleDefinition();
    if (dsp == nullptr)
        return;
    // An unknown parameter ID and a definition of another kind both end as null here, and the
    // parameter fields then keep their earlier values.
    auto* parameter = dynamic_cast<XDSPParameterDefinition*>(dsp->XgetParameter(row.description.paramID));
    if (parameter == nullptr)
        return;
    // The value -1 tells the table that the module has no aux index, as 0 could be a real one.
    row.aux = dsp->usesAux ? (int) row.description.auxID : -1;
    row.parameterName = parameter->name;
    row.thirdPartyType = parameter->thirdPartyType;
    // The parameter itself turns its limits into display text; the raw limits are kept beside the
    // texts for calculation.
    row.maximumText = parameter->XconvertRawValueToDisplayString(parameter->maximum);
    row.minimumText = parameter->XconvertRawValueToDisplayString(parameter->minimum);
    row.rawMaximum = parameter->maximum;
    row.rawMinimum = parameter->minimum;
    row.toggle = parameter->thirdPartyToggle;
    row.increment = parameter->thirdPartyIncrement;
}

bool XDSPModuleComponent::xsetPointLabel(juce::Array<XIO*>& points, int count, int index, juce::String& label)
{
    // The count and the array size are tested separately, since the array may be shorter than the
    // count or hold empty slots.
    if (index < 0 || index >= count || index >= points.size() || points[index] == nullptr)
        return false;
    // Trimming serves only the test: a label with visible characters is stored with its outer
    // blanks.
    points[index]->ioLabel = label.trim().isEmpty() ? juce::String() : label;
    return true;
}

void XDSPModuleComponent::XsetInputPointLabel(int index, juce::String& label)
{
    // A refused index sends no message; an accepted label sends one even if it equals the old
    // label.
    if (xsetPointLabel(inputPoints, numInputPoints, index, label))
        sendChangeMessage();
}

void XDSPModuleComponent::XsetOutputPointLabel(int index, juce::String& label)
{
    if (xsetPointLabel(outputPoints, numOutputPoints, index, label))
        sendChangeMessage();
}

bool XDSPModuleComponent::xcheckPhysicalPointLabel(int ioType, bool localAudioOnly, bool propagate, XComponent* point,
                                                   XComponent* asking, juce::String& label, juce::String& message)
{
    auto* io = dynamic_cast<XIO*>(point);
    if (io != nullptr && ioType == 2 && io->ioBehavior == DORMEK_IO_INPUT)
    {
        if (label.isEmpty())
        {
            message = XLiteral::XgetText(C_emptyNetworkLabelMessage);
            return false;
        }
        for (int i = 0; i < numInputPoints && i < inputPoints.size(); ++i)
        {
            XIO* other = inputPoints[i];
            // The point itself is skipped, so giving it the label it already has is no duplicate.
            if (other == nullptr || other == io || (localAudioOnly && other->ioPointType != 0))
                continue;
            // The comparison is exact, so "Mic" and "MIC" count as different labels here.
            if (other->XgetDisplayLabel() == label)
            {
                message = XLiteral::XgetText(C_duplicateNetworkLabelMessage) + label;
                return false;
            }
        }
    }
    // A network label that passes the tests above still has to pass this check.
    return XCompilableComponent::XtriggerConnectivityComponentCheckLabelName(propagate, asking, point, label, message);
}

int XDSPModuleComponent::xfindOwnPoint(XComponent* point) const
{
    auto* io = dynamic_cast<XIO*>(point);
    if (io == nullptr || (io->ioBehavior != DORMEK_IO_INPUT && io->ioBehavior != DORMEK_IO_OUTPUT))
        return -1;
    const bool input = io->ioBehavior == DORMEK_IO_INPUT;
    const juce::Array<XIO*>& points = input ? inputPoints : outputPoints;
    const int count = input ? numInputPoints : numOutputPoints;
    // The position counts only points of the same signal type. With inputs of types 0, 1 and 0,
    // the third input is at position 1. Empty slots are not counted.
    int position = 0;
    for (int i = 0; i < count && i < points.size(); ++i)
    {
        XIO* candidate = points[i];
        if (candidate == nullptr || candidate->ioPointType != io->ioPointType)
            continue;
        if (candidate == io)
            return position;
        ++position;
    }
    // Points are matched by address, so an equal looking point of another module, or a copy, ends
    // here.
    return -1;
}

void XDSPModuleComponent::xforwardPhysicalPointLabel(XIO& point, juce::int64 index, int ioType, XComponent* asking,
                                                     juce::String& label)
{
    auto* container = xparentComponent();
    if (container == nullptr)
        return;
    // Tested before the cast to int below, which would turn 4294967296 into 0 and name the wrong
    // point.
    if (index < 0 || index > std::numeric_limits<int>::max())
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPModuleComponent::xforwardPhysicalPointLabel: Invalid point number " + juce::String(index));
        return;
    }
    XIO copy;
    // The clone comes before the assignments below, which would otherwise be overwritten. The copy
    // lives on the stack, so its address is valid only during the call to the container.
    point.XobjectClone(&copy, false);
    copy.ioBehavior = point.ioBehavior == DORMEK_IO_INPUT ? DORMEK_IO_OUTPUT : DORMEK_IO_INPUT;
    copy.ioPointType = ioType;
    copy.ioPointNum = (int) index;
    container->XtriggerConnectivityComponentLabelChange(false, &copy, asking, true, label);
}

void XDSPModuleComponent::XsetNumFrequencyBands(int bands)
{
    // Writing this field directly would leave auxCount behind, and XapplyParamCopyBuffer compares
    // auxCount to decide whether a paste fits.
    numFrequencyBands = bands;
    auxCount = bands;
}

//==================================================================================================
// Property rows

namespace
{
/** Calls tell on every listener, the last added first; a listener that leaves during its call
    (shortening the array) disturbs nothing. */
template <class Tell>
void xtellBackwards(juce::Array<XModuleComponentListener*>& listeners, Tell tell)
{
    for (int index = listeners.size(); --index >= 0;)
    {
        // The index is cut back to the current end before each call. With five listeners, if the
        // one at 4 removes three, the next index 3 becomes 1 and the two left are still told. An
        // emptied array gives -1 and ends the loop.
        index = juce::jmin(index, listeners.size() - 1);
        if (index < 0)
            break;
        if (auto* listener = listeners.getUnchecked(index))
            tell(*listener);
    }
}
} // namespace

bool XDSPModuleComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XModuleConnectivityComponent::XloadPropertyAttributes(list, first, second);
    // Editing needs both flags set and a module that is not marked nonEditable.
    const bool readOnly = !(first && second) || nonEditable;
    const auto* dsp = XgetDSPModuleDefinition();
    // A definition ID of 0 is treated like no definition: the base rows stand alone and the call
    // still succeeds.
    if (dsp == nullptr || dsp->definitionID == 0)
        return true;
    const int id = (int) dsp->definitionID;
    if (!dsp->multiFrequency)
    {
        if (id == C_echoCancellerDefinitionID)
            list.XaddPropertyData(C_modifyConfigRow, readOnly, XLabelText::XgetText(XLABEL_615_MODIFY_CONFIG));
        return true;
    }
    if (id == C_firDefinitionID || id == C_customFIRDefinitionID)
    {
        // The row holds the choice number, not the taps: 8 stands for the 2047 taps in
        // C_firTapTable.
        list.XaddPropertyData(C_tapChoiceRow, readOnly, numFrequencyBands);
        if (id == C_customFIRDefinitionID)
        {
            list.XaddPropertyData(C_loadCoefficientsRow, readOnly,
                                  XLabelText::XgetText(XLABEL_846_LOAD_COEFFICIENTS));
            // Read-only in every case, because the figure is worked out from the stored
            // coefficient data.
            list.XaddPropertyData(C_coefficientCountRow, true, XgetNumCoefficients());
        }
        return true;
    }
    const DormekPropertyID row = id == C_roomCombinerDefinitionID ? C_roomCountRow : C_bandCountRow;
    list.XsetPropertyOptions(row, dsp->frequencyOptionTexts, dsp->frequencyOptions);
    list.XaddPropertyData(row, readOnly, numFrequencyBands);
    return true;
}

int XDSPModuleComponent::XgetNumCoefficients() const
{
    if (currentValueSet == nullptr)
        return 0;
    const XModuleValue* coefficients = currentValueSet->XfindValue(C_coefficientKey);
    if (coefficients == nullptr)
        return 0;
    // A value that is not binary gives a null block and so counts as 0. A block of 508 bytes gives
    // 127 coefficients; a remainder below four bytes is dropped.
    if (const juce::MemoryBlock* block = coefficients->value.getBinaryData())
        return (int) (block->getSize() / 4);
    return 0;
}

bool XDSPModuleComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // The name rows, then the group counts (which rebuild the points).
    if (XModuleConnectivityComponent::XupdatePropertyAttributes(id, value))
        return true;
    switch (id)
    {
        case C_bandCountRow:
        case C_roomCountRow:
        case C_tapChoiceRow:
            // The count is set first, so that the value rebuild and the listeners told after it
            // see the new one.
            XsetNumFrequencyBands((int) value);
            xreGenerateCurrentValueList(false, false, 0);
            XnotifyResourceUpdateRequest();
            // Only a tap choice is also announced to the module listeners; the other two rows end
            // with the resource request.
            if (id == C_tapChoiceRow)
                xtellBackwards(moduleListeners, [this](XModuleComponentListener& listener)
                               { listener.XnumOfFrequencyBandUpdatedHandler((unsigned int) numFrequencyBands); });
            XpropagateParentModifiedState(true);
            return true;
        default:
            return false;
    }
}

//==================================================================================================
// Resource listeners

void XDSPModuleComponent::XaddResourceListener(XModuleComponentListener* listener)
{
    // The pointer is not owned, so a listener must be removed before it is destroyed.
    if (listener != nullptr)
        resourceListeners.addIfNotAlreadyThere(listener);
}

void XDSPModuleComponent::XremoveResourceListener(XModuleComponentListener* listener)
{
    // This may be called from inside a notification, as xtellBackwards copes with a shrinking
    // array.
    resourceListeners.removeAllInstancesOf(listener);
}

void XDSPModuleComponent::XnotifyResourceUpdateRequest()
{
    xtellBackwards(resourceListeners,
                   [this](XModuleComponentListener& listener) { listener.XmoduleResourceUpdateRequestHandler(this); });
}

//==================================================================================================
// Module kind

const juce::String& XDSPModuleComponent::XgetModuleDefinitionName()
{
    // The answer refers to the definition's own string, so it must not be kept longer than the
    // definition.
    if (auto* dsp = XgetDSPModuleDefinition())
        return dsp->name;
    return XCompilableComponent::XgetModuleDefinitionName();
}

namespace
{
/** Draws on the allocator of the point type's kind in the compile in progress: audio for type 0,
    logic for types 1 and 6. draw(allocator, counter) gets the allocator and the counter of its
    kind. Any other type is logged and answers 0; no compile in progress is logged and answers
    0xFFFF (no buffer). */
template <class Draw>
unsigned short xdrawBuffer(int ioType, const char* operation, unsigned short& highestAudioBuffer,
                           unsigned short& highestLogicBuffer, Draw draw)
{
    const juce::String prefix = juce::String("XDSPModuleComponent::") + operation;
    const bool audio = ioType == DORMEK_IO_LOCAL_AUDIO;
    if (!audio && ioType != DORMEK_IO_LOCAL_LOGIC && ioType != DORMEK_IO_LOCAL_CONTROL)
    {
        XLogger::Xlog(XLOG_ERROR, prefix + ": Invalid point type!");
        return 0;
    }
    // The allocators exist only while a compile runs.
    if (audio ? XCompilableComponent::C_audioIOBufferSequencePtr == nullptr
              : XCompilableComponent::C_logicIOBufferSequencePtr == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, prefix + ": No IO buffer allocator!");
        return XUniqueAudioIOBufferID::C_noBufferID;
    }
    // Allocator and counter are chosen as a pair, so an audio number cannot raise the logic
    // counter. The callers pass generic lambdas, which lets the two allocators be of different
    // types.
    return audio ? draw(*XCompilableComponent::C_audioIOBufferSequencePtr, highestAudioBuffer)
                 : draw(*XCompilableComponent::C_logicIOBufferSequencePtr, highestLogicBuffer);
}

/** Raises the counter to number and answers number. */
unsigned short xraise(unsigned short& counter, unsigned short number)
{
    // The counter is a high-water mark: at 7, a number 3 is answered as 3 and leaves the counter
    // at 7.
    counter = juce::jmax(counter, number);
    return number;
}
} // namespace

unsigned short XDSPModuleComponent::XgetNextIOBuffer(int ioType, unsigned short& highestAudioBuffer,
                                                     unsigned short& highestLogicBuffer)
{
    return xdrawBuffer(ioType, "XgetNextIOBuffer", highestAudioBuffer, highestLogicBuffer,
                       [](auto& allocator, unsigned short& counter) {
                           return xraise(counter, allocator.XgetNextIOBufferID());
                       });
}

void XDSPModuleComponent::XreleaseIOBuffer(int ioType, unsigned short buffer)
{
    // Releasing lowers no high-water mark, so these counters exist only to satisfy xdrawBuffer.
    unsigned short unusedAudio = 0, unusedLogic = 0;
    xdrawBuffer(ioType, "XreleaseIOBuffer", unusedAudio, unusedLogic, [buffer](auto& allocator, unsigned short&) {
        allocator.XreleaseIOBufferID(buffer);
        return buffer;
    });
}

unsigned short XDSPModuleComponent::XgetEmptyInputIOBuffer(int ioType, unsigned short& highestAudioBuffer,
                                                           unsigned short& highestLogicBuffer)
{
    return xdrawBuffer(ioType, "XgetEmptyInputIOBuffer", highestAudioBuffer, highestLogicBuffer,
                       [](auto& allocator, unsigned short& counter) {
                           // The ID is only read from the allocator; no number is taken from its
                           // free ones, but the counter still has to cover it.
                           return xraise(counter, allocator.emptyInputID);
                       });
}

unsigned short XDSPModuleComponent::XgetEmptyOutputIOBuffer(int ioType, unsigned short& highestAudioBuffer,
                                                            unsigned short& highestLogicBuffer)
{
    return xdrawBuffer(ioType, "XgetEmptyOutputIOBuffer", highestAudioBuffer, highestLogicBuffer,
                       [](auto& allocator, unsigned short& counter) {
                           // As with the empty input, the number is read and not taken.
                           return xraise(counter, allocator.emptyOutputID);
                       });
}

int XDSPModuleComponent::XdetermineKaltorProcessType(DormekValueDataType valueDataType)
{
    return valueDataType == X_VALUE_TYPE_BINARY ? KALTOR_PROCESS_DSP_BINARY : KALTOR_PROCESS_DSP;
}

XComponentEditingAttributes* XDSPModuleComponent::XcreateEditingAttributes()
{
    if (editingAttributes == nullptr)
    {
        // The factory's object is held here until its type is known. One of the wrong type is
        // destroyed, the answer is null and the next call tries again.
        std::unique_ptr<XBaseObject> made(
            XBaseObject::XcreateObject(XDSPComponentEditingAttributes::C_objectID, this, nullptr));
        if (auto* attributes = dynamic_cast<XComponentEditingAttributes*>(made.get()))
        {
            // Ownership leaves made before editingAttributes takes it, otherwise both would delete
            // the same object.
            made.release();
            editingAttributes.reset(attributes);
        }
    }
    return editingAttributes.get();
}

//==================================================================================================
// Paste

bool XDSPModuleComponent::XapplyParamCopyBuffer()
{
    auto* dsp = XgetDSPModuleDefinition();
    auto& buffer = XModuleParamCopyBuffer::XgetGlobal();
    // Every test comes before the first change. The group and aux counts must match because the
    // same definition can be placed in different sizes.
    if (dsp == nullptr || buffer.definitionName != dsp->name || buffer.numInGroup != numInGroup
        || buffer.numOutGroup != numOutGroup || buffer.auxCount != auxCount)
        return false;
    // Without a current value set nothing is copied, yet the listeners are told and the answer is
    // still true.
    if (currentValueSet != nullptr)
        buffer.XapplyPreset(currentValueSet.get());
    XnotifyCurrentValueUpdated(0, true);
    if (auto* owner = dynamic_cast<XComponent*>(parent))
        owner->XpropagateParentModifiedState(true);
    return true;
}

void XDSPModuleComponent::xprintDXFBox(juce::FileOutputStream* stream, juce::Point<int> anchor, unsigned int& handle)
{
    // Only the colour depends on the module; the position and the running handle go straight
    // through.
    xprintDXFFilledBox(stream, anchor, handle, isValid ? C_dxfModuleColour : C_dxfInvalidModuleColour);
}
