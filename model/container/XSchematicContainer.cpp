/*
 * Holds the modules of a schematic together with four group modules that it owns outside the child
 * list, and carries both through XML, copies and lookups. A load reads the attributes, then the
 * children, then the group elements, and ends by refreshing the card blocks' references to the
 * group modules. Adding or removing children and changing the sampling rate mark the resource
 * figures stale; writing attributes and listing properties refresh them first. File, resource and
 * buffer loads all end in XloadXML. The Dalmirante schematic adds one attribute and a limit check
 * that carries state from call to call.
 */
#include "model/container/XSchematicContainer.h"

#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "model/component/XCardConnectivityComponent.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "object/XAWDSPModuleDefinition.h"
#include "object/XPropertyDataList.h"
#include "object/XObjectDefinitionLibrary.h"

const juce::String XSchematicContainer::C_allowedXMLNode[1] = { "COMPONENT" };
// The written tags carry a leading space, the equals sign and the opening quote, while the loader
// asks for the bare attribute names. The two spellings are kept apart, so a change here needs the
// same change in XloadXMLAttribute.
const juce::String XSchematicContainer::C_schematicDSPTypeTag(" DSP_TYPE=\"");
const juce::String XSchematicContainer::C_schematicNumOfDSPCoreTag(" NUM_DSP_CORE=\"");
const juce::String XSchematicContainer::C_schematicSamplingRate(" SAMPLING_RATE=\"");
const juce::String XSchematicContainer::C_compileMIPSTag(" MIPS=\"");
// Entry k is the attribute Memory(k+1), the name the loader builds from the number.
const juce::String XSchematicContainer::C_compileMemoryTags[7] = {
    " Memory1=\"", " Memory2=\"", " Memory3=\"", " Memory4=\"", " Memory5=\"", " Memory6=\"", " Memory7=\"",
};
const juce::String XSchematicContainer::C_compileAudioIOBufferTag(" AUDIO_IO_BUFFER=\"");
const juce::String XSchematicContainer::C_compileLogicIOBufferTag(" LOGIC_IO_BUFFER=\"");
// The loader looks for exactly this spelling. Changed here alone, a saved value would read back as
// absent, that is as -1.
const juce::String XSchematicContainer::C_compilePhatomTag(" Phatom=\"");
// The position is the group number used throughout: xgroupModule and C_groupFailures follow the
// same order, so all three must change together.
const juce::String XSchematicContainer::C_groupNames[4] = { "CPU_COMP", "HW_COMP", "SYS_COMP", "SYS_COMP_CORE2" };
const juce::String XSchematicContainer::C_tempFileName("temp_Schematic.xml");

namespace
{
const char* const C_groupFailures[4] = {
    "XSchematicContainer::XloadXML: Error loading in cpu module.",
    "XSchematicContainer::XloadXML: Error loading in hardward module.",
    "XSchematicContainer::XloadXML: Error loading in system module.",
    "XSchematicContainer::XloadXML: Error loading in system module core2.",
};
} // namespace

XSchematicContainer::XSchematicContainer()
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
    treeKind = C_treeKind;
    autoGrow = true;
    dxfSheet = true;
}

XSchematicContainer::~XSchematicContainer()
{
    // The undo stack goes first, as every undoable container's does: a link deleted with its
    // module then finds no entry left to look for. Then the children, while the modules they may
    // point at still live; then the system modules in their fixed order.
    XclearUndoBuffer();
    xdeleteAllChildren();
    hardwareModule.reset();
    systemModule.reset();
    core2SystemModule.reset();
    cpuModule.reset();
}

// Returns the owning pointer itself, so callers can fill a slot as well as read it. Any number
// other than 0, 1 or 2 gives the core-2 slot.
std::unique_ptr<XCompilableComponent>& XSchematicContainer::xgroupModule(int group)
{
    switch (group)
    {
        case 0: return cpuModule;
        case 1: return hardwareModule;
        case 2: return systemModule;
        default: return core2SystemModule;
    }
}

// ------------------------------------------------------------------------------------ attributes

juce::String XSchematicContainer::xvalueList(const double* figures, int stride) const
{
    // The figures lie in one flat run: stride 1 steps from core to core, stride C_memoryKinds
    // steps through one memory kind of memoryUse. More cores than C_maxCores are cut off, and no
    // cores give an empty list.
    const int cores = (int) juce::jmin((unsigned int) C_maxCores, numDSPCores);
    juce::String list;
    for (int core = 0; core < cores; ++core)
    {
        if (core > 0)
            list << " ";
        list << XUtility::XformatGeneralDouble(figures[core * stride]);
    }
    return list;
}

// The inverse of xvalueList, with the same stride. Cores the text has no token for keep the
// figures they had, and tokens beyond C_maxCores are ignored.
void XSchematicContainer::xreadValueList(const juce::String& text, double* figures, int stride)
{
    // Each separator ends a token, so two in a row give an empty token, which reads as 0.
    int start = 0;
    int core = 0;
    // The index runs one past the last character so that the end of the text closes the final
    // token. For "12 7" the first token closes at i = 2 and the second at i = 4, filling cores 0
    // and 1.
    for (int i = 0; i <= text.length() && core < C_maxCores; ++i)
        if (i == text.length() || juce::String(" \n\r\t").containsChar(text[i]))
        {
            figures[core * stride] = XUtility::XreadDouble(text.substring(start, i));
            ++core;
            start = i + 1;
        }
}

bool XSchematicContainer::XloadXMLAttribute(juce::XmlElement* element)
{
    XDocumentContainer::XloadXMLAttribute(element);
    if (element == nullptr)
        return true;
    dspType = XXMLUtility::XatoiText(element->getStringAttribute("DSP_TYPE"));
    // A file without the attribute describes a single core. The resource lists below differ: when
    // one is missing, the present figures stay.
    numDSPCores = element->hasAttribute("NUM_DSP_CORE")
                      ? (unsigned int) XXMLUtility::XatoiText(element->getStringAttribute("NUM_DSP_CORE"))
                      : 1u;
    samplingRate = (DormekDSPSamplingRate) XXMLUtility::XatoiText(element->getStringAttribute("SAMPLING_RATE"));
    if (element->hasAttribute("MIPS"))
        xreadValueList(element->getStringAttribute("MIPS"), mipsUse, 1);
    for (int kind = 0; kind < C_memoryKinds; ++kind)
    {
        const juce::String name = "Memory" + juce::String(kind + 1);
        // Starting at the kind's entry for core 0 and stepping by C_memoryKinds reaches
        // memoryUse[core][kind] for each core in turn.
        if (element->hasAttribute(name))
            xreadValueList(element->getStringAttribute(name), &memoryUse[0][kind], C_memoryKinds);
    }
    // Older files carry one IO_BUFFER instead of the two counts; it is not read.
    audioIOBufferCount = XXMLUtility::XatoiText(element->getStringAttribute("AUDIO_IO_BUFFER"));
    logicIOBufferCount = XXMLUtility::XatoiText(element->getStringAttribute("LOGIC_IO_BUFFER"));
    // -1 marks the value as absent; the writer and the property rows both test for 0 or more
    // before they use it.
    phantomLoad = element->hasAttribute("Phatom") ? XUtility::XreadDouble(element->getStringAttribute("Phatom")) : -1.0;
    return true;
}

bool XSchematicContainer::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XDocumentContainer::XupdateXMLAttribute(stream, second, third))
        return false;
    // Must come before the text is built, since the lists and buffer counts below are taken
    // straight from the members this refreshes.
    xrefreshResourceFigures(false);

    juce::String text;
    text << C_schematicDSPTypeTag << dspType << C_endQuote;
    text << C_schematicNumOfDSPCoreTag << juce::String(numDSPCores) << C_endQuote;
    text << C_schematicSamplingRate << (int) samplingRate << C_endQuote;
    text << C_compileMIPSTag << xvalueList(mipsUse, 1) << C_endQuote;
    for (int kind = 0; kind < C_memoryKinds; ++kind)
        text << C_compileMemoryTags[kind] << xvalueList(&memoryUse[0][kind], C_memoryKinds) << C_endQuote;
    // Only the low 16 bits of a buffer count reach the file: 70000 would be written as 4464.
    text << C_compileAudioIOBufferTag << juce::String(audioIOBufferCount & 0xFFFF) << C_endQuote;
    text << C_compileLogicIOBufferTag << juce::String(logicIOBufferCount & 0xFFFF) << C_endQuote;
    // An absent value writes no attribute, so it loads as -1 again.
    if (phantomLoad >= 0.0)
        text << C_compilePhatomTag << XUtility::XformatGeneralDouble(phantomLoad) << C_endQuote;
    text << " MODEL=\"Generic" << C_endQuote;
    text << " " << XUtility::C_signatureHashName << "=\"" << XUtility::C_signatureEmptyHash << C_endQuote;
    return xwrite(stream, text);
}

// ------------------------------------------------------------------------------------ property rows

bool XSchematicContainer::XloadPropertyAttributes(XPropertyDataList& rows, bool first, bool second)
{
    XDocumentContainer::XloadPropertyAttributes(rows, first, second);
    xrefreshResourceFigures(false);
    // Rows can be edited only when both flags are set and the schematic itself is not marked
    // nonEditable.
    const bool readOnly = !(first && second) || nonEditable;
    if (numDSPCores != 0)
    {
        // Core 0 on the even rows; from two cores on, the last core (at most core 2) on the odd ones.
        const int last = (int) juce::jmin((unsigned int) C_maxCores, numDSPCores) - 1;
        for (int row = 0; row < (numDSPCores >= 2 ? 2 : 1); ++row)
        {
            const int core = row == 0 ? 0 : last;
            // Row IDs come in pairs: 44 and 45 for MIPS, then 46 + 2 * kind and the number after
            // it for memory. Kind 3 thus uses 52 for core 0 and 53 for the last core.
            rows.XaddPropertyData(44 + row, readOnly, juce::var(mipsUse[core]));
            for (int kind = 0; kind < C_memoryKinds; ++kind)
                rows.XaddPropertyData(46 + 2 * kind + row, readOnly, juce::var(memoryUse[core][kind]));
        }
    }
    if (phantomLoad >= 0.0)
        rows.XaddPropertyData(210, readOnly, juce::var(phantomLoad));
    if (!allowedSamplingRates.isEmpty())
    {
        juce::StringArray texts;
        juce::Array<int> values;
        for (DormekDSPSamplingRate rate : allowedSamplingRates)
        {
            // The range test guards the name table, which is read only for rates 0 to 2. Another
            // rate is still offered, with an empty text.
            texts.add(rate >= 0 && rate < 3 ? XSystemSetting::C_samplingRateName[rate] : juce::String());
            // Option values are the rate plus one, and XupdatePropertyAttributes takes the one off
            // again: rate 0 is shown as 1 and comes back as 0.
            values.add((int) rate + 1);
        }
        rows.XsetPropertyOptions(43, texts, values);
        rows.XaddPropertyData(43, readOnly, juce::var((int) samplingRate + 1));
    }
    // For these two types the parent device adds its I/O card rows to the same list. The update
    // method repeats the same condition, so the two must stay matched or a row shown here could
    // not be changed.
    if (dspType == 1 || dspType == 2)
        if (auto* device = dynamic_cast<XCardConnectivityComponent*>(parent))
            device->XloadIOCardConfigPropertyAttributes(rows, first, second);
    return true;
}

bool XSchematicContainer::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // The base gets first claim on an ID; only what it does not take is looked at here.
    if (XDocumentContainer::XupdatePropertyAttributes(id, value))
        return true;
    if (id == 43)
    {
        const auto rate = (DormekDSPSamplingRate) ((int) value - 1);
        // Choosing the current rate counts as no change, so nothing is recalculated and the parent
        // is not marked modified.
        if (rate == samplingRate)
            return false;
        samplingRate = rate;
        // The new rate and the stale mark are both in place before the recalculation is asked for,
        // and the modified state goes up last.
        resourceStale = true;
        xrefreshResourceFigures(true);
        XpropagateParentModifiedState(true);
        return true;
    }
    if (dspType == 1 || dspType == 2)
        if (auto* device = dynamic_cast<XCardConnectivityComponent*>(parent))
            if (device->XupdateIOCardConfigPropertyAttributes(id, value))
            {
                XpropagateParentModifiedState(true);
                return true;
            }
    return false;
}

// ------------------------------------------------------------------------------------ element

bool XSchematicContainer::XupdateXML(juce::FileOutputStream* stream, bool withValues, bool second, bool third)
{
    // The start tag is begun here with the current elementTag, so a derived schematic writes its
    // own element through this same code. The first step that fails ends the writing and the end
    // tag is left out.
    if (!xwrite(stream, "\n<" + elementTag) || !XBaseObject::XupdateXML(stream, false, second, third)
        || !XupdateContainerXML(stream, withValues, second, third))
        return false;
    // The group modules follow the ordinary children inside the same element, each wrapped in its
    // group name. An empty slot writes no wrapper at all.
    for (int group = 0; group < 4; ++group)
    {
        XCompilableComponent* module = xgroupModule(group).get();
        if (module == nullptr)
            continue;
        if (!xwrite(stream, "\n<" + C_groupNames[group] + ">") || !module->XupdateXML(stream, withValues, second, third)
            || !xwrite(stream, "\n</" + C_groupNames[group] + ">"))
            return false;
    }
    return xwrite(stream, "\n</" + elementTag + ">");
}

bool XSchematicContainer::XloadXML(juce::XmlElement* element)
{
    if (element == nullptr)
        return false;
    // The flag covers the attributes and the ordinary children only. It is cleared before the
    // result is looked at, so a failed load does not leave it set, and the group modules are read
    // with it off.
    loading = true;
    bool loaded = XloadXMLAttribute(element);
    if (loaded)
        loaded = XloadContainerXML(element);
    loading = false;
    if (!loaded)
        return false;

    for (auto* child : element->getChildIterator())
    {
        for (int group = 0; group < 4; ++group)
        {
            if (!child->getTagName().equalsIgnoreCase(C_groupNames[group]))
                continue;
            auto& module = xgroupModule(group);
            for (auto* part : child->getChildIterator())
            {
                if (!part->getTagName().equalsIgnoreCase("COMPONENT"))
                    continue;
                // The first COMPONENT of a group creates the module from its DEF_ID. When the slot
                // is filled already, by an earlier part or an earlier load, the part is read into
                // the existing module and its DEF_ID is not consulted.
                if (module == nullptr)
                {
                    const auto id = (DormekObjectID) XXMLUtility::XatoiText(part->getStringAttribute("DEF_ID", "9999999"));
                    std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(id, this, nullptr));
                    // Ownership moves to the slot only once the cast has succeeded. An object of
                    // another type is destroyed with made, the slot stays null and the test below
                    // ends the load.
                    if (auto* compilable = dynamic_cast<XCompilableComponent*>(made.get()))
                    {
                        made.release();
                        module.reset(compilable);
                    }
                }
                if (module == nullptr || !module->XloadXML(part))
                {
                    XLogger::Xlog(XLOG_ERROR, C_groupFailures[group]);
                    // What was read before the failure stays in place, so the card blocks are
                    // still pointed at the group modules that now exist.
                    xrefreshCardModuleReferences();
                    return false;
                }
            }
        }
    }
    // The card blocks learn the group modules once they are all read (one walk over the children).
    xrefreshCardModuleReferences();
    return true;
}

// ------------------------------------------------------------------------------------ files

bool XSchematicContainer::XsaveSchematicXML(juce::File target, bool withValues)
{
    // Written through the safe save: a temporary file of its own beside the target, moved over it
    // once complete, so no other save and no file planted under a fixed name can meet it.
    const char* failure = nullptr;
    // The callback notes which step failed and its result tells the safe save whether the content
    // is complete. The else chain stops at the first failure, so the message names that step.
    const bool saved = XXMLUtility::XsafeSave(target, [&](juce::FileOutputStream* stream) {
        if (!XXMLUtility::XwriteXMLHeader(stream, DORMEK_XML_SCHEMATIC))
            failure = "XSchematicContainer::XsaveSchematicXML: Error writing header";
        else if (!XupdateXML(stream, withValues, false, false))
            failure = "XSchematicContainer::XsaveSchematicXML: Error writing schematic XML";
        else if (!XXMLUtility::XwriteXMLFooter(stream))
            failure = "XSchematicContainer::XsaveSchematicXML: Error writing footer";
        return failure == nullptr;
    });
    if (!saved)
    {
        // No recorded failure means that the content was written and the safe save itself did not
        // succeed, hence the copying message.
        XLogger::Xlog(XLOG_ERROR, failure != nullptr ? failure : "XSchematicContainer::XsaveSchematicXML: Error copying temp file");
        return false;
    }
    // Reached only after a successful save, so a failed one leaves the modified marks standing.
    XpropagateChildModifiedState(false);
    return true;
}

bool XSchematicContainer::XloadSchematicXML(juce::File source)
{
    if (source.getFullPathName().isEmpty() || !source.existsAsFile())
    {
        XLogger::Xlog(XLOG_ERROR, "XSchematicContainer::XloadSchematicXML: Schematic file does not exists!");
        return false;
    }
    juce::String error;
    const auto root = XXMLUtility::XparseXMLFile(source, &error);
    // Only direct children of the root are searched, and the first match decides the result even
    // if its load fails. The name compared is elementTag, which for the Dalmirante schematic is
    // DALMIRANTE_SCHEMATIC.
    if (root != nullptr)
        for (auto* child : root->getChildIterator())
            if (child->getTagName().equalsIgnoreCase(elementTag))
                return XloadXML(child);
    XLogger::Xlog(XLOG_ERROR, "XSchematicContainer::XloadSchematicXML: Schematic Node not found, Invalid XML file!");
    return false;
}

// The shared end of the resource and buffer loads: parse, find the first direct child named
// elementTag, load it. The callers differ only in their source and in the two messages they pass.
bool XSchematicContainer::xloadFromDocument(const void* data, size_t size, const juce::String& source,
                                            const juce::String& parseFailure, const juce::String& notFound)
{
    juce::String error;
    const auto root = XXMLUtility::XparseXML(data, size, source, &error);
    if (root == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, parseFailure + " *** Error : " + error);
        return false;
    }
    for (auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase(elementTag))
            return XloadXML(child);
    XLogger::Xlog(XLOG_ERROR, notFound);
    return false;
}

bool XSchematicContainer::XloadContainerXMLFromResource(const char* name)
{
    const juce::String resource(name != nullptr ? name : "");
    int size = 0;
    const char* bytes = name != nullptr ? XObjectDefinitionLibrary::XgetEmbeddedResource(name, size) : nullptr;
    // A null name, a resource without bytes and a size of zero or less all go on with length 0, so
    // they share one path.
    return xloadFromDocument(bytes, bytes != nullptr && size > 0 ? (size_t) size : 0, resource,
                             "XSchematicContainer->XloadContainerXMLFromResource: Cannot Parse XML from resource:" + resource,
                             "XSchematicContainer->XloadContainerXMLFromResource: Node NOT found:");
}

bool XSchematicContainer::XloadContainerXMLFromDataBuffer(unsigned char* data, unsigned int size)
{
    if (data == nullptr || size == 0)
    {
        XLogger::Xlog(XLOG_ERROR, "XSchematicContainer->XloadContainerXMLFromDataBuffer: No data.");
        return false;
    }
    return xloadFromDocument(data, size, "schematic buffer",
                             "XSchematicContainer->XloadContainerXMLFromDataBuffer: Cannot Parse XML from buffer. Buffer size:"
                                 + juce::String(size),
                             "XSchematicContainer->XloadContainerXMLFromDataBuffer: Node NOT found:");
}

void XSchematicContainer::XcontainerClone(XBaseContainer* target)
{
    XDocumentContainer::XcontainerClone(target);
    auto* schematic = dynamic_cast<XSchematicContainer*>(target);
    // A target of another kind keeps what the base copied and gets no group modules.
    if (schematic == nullptr)
        return;
    schematic->dspType = dspType;
    // Hardware, system, core-2 system, CPU: the fixed order of the copies.
    for (int group : { 1, 2, 3, 0 })
    {
        XCompilableComponent* module = xgroupModule(group).get();
        if (module == nullptr)
            continue;
        // The copy is made by object ID with the target as parent and put into its slot before the
        // contents are cloned, so the target owns it from then on. A module already in that slot
        // is deleted; an empty slot here leaves the target's slot alone.
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(module->objectID, schematic, nullptr));
        if (auto* copy = dynamic_cast<XCompilableComponent*>(made.get()))
        {
            made.release();
            schematic->xgroupModule(group).reset(copy);
            module->XobjectClone(copy, true);
        }
    }
    // Waits until all slots are filled, so that the target's card blocks refer to its own group
    // modules.
    schematic->xrefreshCardModuleReferences();
}

// ------------------------------------------------------------------------------------ children

void XSchematicContainer::XaddChild(XBaseObject* child)
{
    auto* module = dynamic_cast<XDSPModuleComponent*>(child);
    // The device type is stamped before the base adds the module, so code run by the adding
    // already finds it.
    if (module != nullptr)
        module->dspDeviceType = dspType;
    XDocumentContainer::XaddChild(child);
    if (module != nullptr)
    {
        // Listening starts before the first resource calculation, which is done at once with the
        // schematic's capacities and sampling rate. Every listener added here is taken off in
        // XremoveChild.
        module->XaddResourceListener(this);
        XmoduleResourceUpdateRequestHandler(module);
    }
    resourceStale = true;
}

void XSchematicContainer::XremoveChild(XBaseObject* child)
{
    auto* module = dynamic_cast<XDSPModuleComponent*>(child);
    if (module != nullptr)
    {
        // Sent while the module is still alive and in the schematic, as the module itself raises
        // the request with its own componentID.
        module->XpropagateParentRemove3rdPartyControlConfigRequest(-1, 0, module->componentID);
        // Before the removal: while loading or undoing it deletes the module.
        module->XremoveResourceListener(this);
    }
    XDocumentContainer::XremoveChild(child);
    resourceStale = true;
}

XBaseObject* XSchematicContainer::XgetChildComponent(unsigned short id)
{
    // Ordinary children come first, so the four fixed IDs are reached only when no child answers
    // to the ID. An unfilled slot gives null.
    if (XBaseObject* child = XDocumentContainer::XgetChildComponent(id))
        return child;
    switch (id)
    {
        case C_cpuModuleID: return cpuModule.get();
        case C_hardwareModuleID: return hardwareModule.get();
        case C_systemModuleID: return systemModule.get();
        case C_core2SystemModuleID: return core2SystemModule.get();
        default: return nullptr;
    }
}

const juce::String& XSchematicContainer::XgetChildComponentName(unsigned short id)
{
    // The base's own lookup is asked on purpose: the overriding one would also find group modules,
    // which the base cannot name.
    if (XDocumentContainer::XgetChildComponent(id) != nullptr)
        return XDocumentContainer::XgetChildComponentName(id);
    // Only a group module can turn up here, as the ordinary children were dealt with above. The
    // reference returned is the module's own name and lasts no longer than the module.
    if (auto* module = dynamic_cast<XDSPCompilableComponent*>(XgetChildComponent(id)))
        return module->name;
    return XUtility::C_stringEmpty;
}

bool XSchematicContainer::XpropagateChildModifiedState(bool modified)
{
    XDocumentContainer::XpropagateChildModifiedState(modified);
    // The group modules are not in the child list, so the base call does not reach them.
    for (int group : { 1, 2, 3, 0 })
        if (XCompilableComponent* module = xgroupModule(group).get())
            module->XpropagateChildModifiedState(modified);
    return true;
}

bool XSchematicContainer::XallowComponentPaste(unsigned int kindMask)
{
    // Only bit 1 counts: masks 2, 3 and 6 allow the paste, while 0, 1 and 4 refuse it.
    return (kindMask & 2u) != 0;
}

bool XSchematicContainer::XcreateObjectEditor(XBaseObject* owner, DormekEditingPanelType& panelType,
                                              juce::Array<XBaseObject*>& editors)
{
    panelType = 0;
    XBaseObject* editor = XBaseObject::XcreateObject(C_editorObjectID, owner, this);
    if (editor == nullptr)
        return false;
    editor->guiObjectID = C_noObjectID;
    editors.add(editor);
    return true;
}

// The editor opened is that of the whole schematic; child is only checked for membership and not
// passed on. Group modules are not in children, so they are refused here.
XBaseObject* XSchematicContainer::XcreateObjectEditorForChild(XBaseObject* owner, XBaseObject* child)
{
    if (!children.contains(child))
    {
        XLogger::Xlog(XLOG_ERROR, "XSchematicContainer->XcreateObjectEditorForChild: Child not found!");
        return nullptr;
    }
    XBaseObject* editor = XBaseObject::XcreateObject(C_editorObjectID, owner, this);
    if (editor != nullptr)
        editor->guiObjectID = C_noObjectID;
    return editor;
}

void XSchematicContainer::XmoduleResourceUpdateRequestHandler(XBaseObject* module)
{
    // A module that cannot be compiled has no figures to calculate, yet the schematic is still
    // marked stale.
    if (auto* compilable = dynamic_cast<XDSPCompilableComponent*>(module))
        compilable->XcalculateModuleResource(mipsCapacity, memoryCapacity, samplingRate);
    resourceStale = true;
}

// ------------------------------------------------------------------------------------ compile hooks

void XSchematicContainer::xrefreshResourceFigures(bool recalculate)
{
    // The call needs somewhere to put its totals, which are dropped here; callers go on with the
    // figures held in the members.
    unsigned int totalMIPS = 0;
    unsigned int memoryTotals[C_memoryKinds] = {};
    xreGenerateSchematicResource(recalculate, audioIOBufferCount, logicIOBufferCount, totalMIPS, memoryTotals);
}

bool XSchematicContainer::xcheckOverObjectPerCoreLimit(XDSPCompilableComponent* module,
                                                       juce::HashMap<unsigned int, unsigned int>& limits)
{
    const XDSPModuleDefinition* definition = module != nullptr ? module->XgetDSPModuleDefinition() : nullptr;
    // Each of these cases means no limit applies. The range test on dspType has to stand before
    // the table access it guards.
    if (definition == nullptr || !definition->limited || dspType < 0 || dspType >= XDSPModuleDefinition::C_familyCount
        || definition->perCoreLimit[dspType] <= 0)
        return false;
    const auto id = (unsigned int) module->objectID;
    // limits holds what is left per object ID, and 0 means used up. The contains test is needed
    // because juce::HashMap returns a default value, here 0, for a missing key, which would pass
    // for a used-up limit.
    return limits.contains(id) && limits[id] == 0;
}

// ------------------------------------------------------------------------------------ Dalmirante

const juce::String XDalmiranteSchematicContainer::C_allowedXMLNode[1] = { "COMPONENT" };
const juce::String XDalmiranteSchematicContainer::C_purelyAWTag(" PURE_AW=\"");

XDalmiranteSchematicContainer::XDalmiranteSchematicContainer()
{
    // Assigned after the base constructor has run; writing and the search for the element to load
    // both use this name.
    elementTag = "DALMIRANTE_SCHEMATIC";
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
}

bool XDalmiranteSchematicContainer::XloadXMLAttribute(juce::XmlElement* element)
{
    XSchematicContainer::XloadXMLAttribute(element);
    // The comparison is exact, letter case included. A missing attribute or a null element gives
    // false.
    pureAW = element != nullptr && element->getStringAttribute("PURE_AW") == "TRUE";
    return true;
}

void XDalmiranteSchematicContainer::xinitialObjectPerCoreLimit()
{
    // Forgets an audio-weaver module noted earlier; otherwise the next check would report the
    // limit as exceeded whatever module it was given.
    perCoreLimitPlaced = false;
}

bool XDalmiranteSchematicContainer::xcheckOverObjectPerCoreLimit(XDSPCompilableComponent* module,
                                                                 juce::HashMap<unsigned int, unsigned int>& limits)
{
    if (pureAW)
        return XSchematicContainer::xcheckOverObjectPerCoreLimit(module, limits);
    // The call after an audio-weaver module was noted reports the limit as exceeded, whatever
    // module it is given, and clears the note. With three such modules checked in a row, the first
    // sets the note, the second returns true, and the third sets it again. The result therefore
    // depends on the order of the calls.
    if (perCoreLimitPlaced)
    {
        perCoreLimitPlaced = false;
        return true;
    }
    // An audio-weaver module is one made from an audio-weaver definition.
    if (module != nullptr && dynamic_cast<const XAWDSPModuleDefinition*>(module->XgetDSPModuleDefinition()) != nullptr)
        perCoreLimitPlaced = true;
    return XSchematicContainer::xcheckOverObjectPerCoreLimit(module, limits);
}

bool XDalmiranteSchematicContainer::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XSchematicContainer::XupdateXMLAttribute(stream, second, third))
        return false;
    // False writes nothing and still counts as success, since the loader takes a missing attribute
    // as false.
    return !pureAW || xwrite(stream, C_purelyAWTag + "TRUE" + C_endQuote);
}
