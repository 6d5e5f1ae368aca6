/*
 * Loads audio module definitions from XML and, for super modules, their sub-modules and controls
 * from a JSON control list on disk. A super module runs the base load, then opens a file named
 * after itself, whose bytes are decoded, freed of one quoting layer and parsed. Sub-modules and
 * controls are each held twice: in an ordered array, from which the destructors delete, and in a
 * map by name hash. The module library keeps a class-ID map of pointers it does not own, so it
 * clears or corrects that map before the base drops the records.
 */
#include "object/XAWDSPModuleDefinition.h"
#include "object/XDefinitionLoading.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

namespace
{
// A member value as text: a JSON string unchanged, anything else in its JSON form.
juce::String xmemberText(const juce::var& object, const juce::String& key)
{
    const juce::var value = object.getProperty(juce::Identifier(key), juce::var());
    // The JSON writer would put quotes around a string, hence the separate path. A number 12 gives
    // the text 12; a missing member is a void value and gives the text null.
    if (value.isString())
        return value.toString();
    return juce::JSON::toString(value, true);
}

bool xhasMember(const juce::var& object, const juce::String& key)
{
    // Only a JSON object has members: a string, number or array gives false, so callers can pass
    // any array element. A member whose value is null still counts as present.
    if (auto* dynamicObject = object.getDynamicObject())
        return dynamicObject->hasProperty(juce::Identifier(key));
    return false;
}

// Every byte is one character (bytes 128 to 255 are U+0080 to U+00FF), up to the first zero byte.
juce::String xreadLatin1(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    juce::Array<juce::juce_wchar> characters;
    for (size_t i = 0; i < size && bytes[i] != 0; ++i)
        characters.add(static_cast<juce::juce_wchar>(bytes[i]));
    // The UTF-32 pointer finds the end of the text by a zero character, so the array needs one
    // even for empty input.
    characters.add(0);
    return juce::String(juce::CharPointer_UTF32(reinterpret_cast<const juce::CharPointer_UTF32::CharType*>(characters.getRawDataPointer())));
}

// A text enclosed in double quotes loses them, and every backslash-quote becomes a quote.
juce::String xunescape(juce::String text)
{
    // The length test leaves a lone quote alone, as it is both first and last character. With its
    // outer quotes, "[{\"a\":1}]" becomes [{"a":1}].
    if (text.length() >= 2 && text.startsWithChar('"') && text.endsWithChar('"'))
        text = text.substring(1, text.length() - 1);
    return text.replace("\\\"", "\"");
}
} // namespace

//==================================================================================================
unsigned int XAWDSPModuleDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int result = XDSPModuleDefinition::XloadXML(element);
    if (element == nullptr)
        return result;
    if (result != 0)
        classID = XDefinitionLoading::XreadHexSkippingOthers(element->getStringAttribute("CLASS_ID"));

    for (auto* child : element->getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase("AW_DSP_PARAMETER"))
            continue;
        auto* parameter = new XDSPParameterDefinition();
        const unsigned int id = parameter->XloadXML(child);
        if (auto* kept = xaddParameter(parameter, id, "XAWDSPModuleDefinition->XloadXML: Duplicate parameter ID :"))
        {
            const juce::int64 key = kept->name.hashCode64();
            // The first parameter of a name hash keeps the entry; a later one with the same name
            // but another ID is not found by name.
            if (!parametersByName.contains(key))
                parametersByName.set(key, kept);
        }
    }
    return result;
}

XParameterDefinition* XAWDSPModuleDefinition::XgetParameterDefinition(const juce::String& parameterName) const
{
    return parametersByName[parameterName.hashCode64()];
}

//==================================================================================================
XAWSubModuleDefinition::~XAWSubModuleDefinition()
{
    // Array and map hold the same pointers, so deleting through the array alone frees each control
    // once.
    for (auto* control : controlOrder)
        delete control;
    controlOrder.clear();
    controls.clear();
}

XAWSuperModuleDefinition::~XAWSuperModuleDefinition()
{
    for (auto* subModule : subModuleOrder)
        delete subModule;
    subModuleOrder.clear();
    subModules.clear();
}

unsigned int XAWSuperModuleDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int result = XDSPModuleDefinition::XloadXML(element);
    // A failed control list is only logged: the caller still gets the result of the base load, so
    // a super module can count as loaded without sub-modules.
    if (!XloadSuperModuleControlList())
        XLogger::Xlog(XLOG_ERROR, "XAWSuperModuleDefinition->XloadXML: Error loading super module control list.");
    return result;
}

bool XAWSuperModuleDefinition::XloadSuperModuleControlList()
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    const juce::String path = XSystemSetting::C_Singleton.applicationFolder + "/" + C_schematicBinaryDirectory + "/"
                              + name + ".controlList";

    // The name becomes a file name: a name that could leave the folder names no file.
    const bool usable = XObjectDefinition::XisNameSafeForFileName(name) && juce::File::isAbsolutePath(path);
    // juce::File expects an absolute path, so an unusable path never reaches it; the empty File
    // only stands in.
    const juce::File file = usable ? juce::File(path) : juce::File();
    if (!usable || !file.existsAsFile())
    {
        XLogger::Xlog(XLOG_ERROR, "XAWSuperModuleDefinition::XloadSuperModuleControlList: File Not Found : " + path);
        return false;
    }
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    return XloadSuperModuleControlList(data.getData(), data.getSize());
}

bool XAWSuperModuleDefinition::XloadSuperModuleControlList(const void* bytes, size_t size)
{
    juce::var parsed;
    const juce::Result parseResult = XUtility::XparseJSON(xunescape(xreadLatin1(bytes, size)), parsed);
    if (parseResult.failed())
    {
        XLogger::Xlog(XLOG_ERROR, "XAWSuperModuleDefinition::XloadSuperModuleControlList: Error loading in control list : "
                                      + parseResult.getErrorMessage());
        return false;
    }

    // Valid JSON that is no array, such as an object, counts as a list without sub-modules and not
    // as an error.
    const auto* elements = parsed.getArray();
    if (elements == nullptr)
        return true;

    for (const auto& element : *elements)
    {
        if (!xhasMember(element, C_modNameTag) || !xhasMember(element, C_classIDTag))
            continue;

        auto* subModule = new XAWSubModuleDefinition();
        subModule->name = xmemberText(element, XAWSubModuleDefinition::C_awSubModNameTag);
        subModule->classID = XDefinitionLoading::XreadHexSkippingOthers(xmemberText(element, XAWSubModuleDefinition::C_awSubModClassIDTag));
        if (xhasMember(element, XAWSubModuleDefinition::C_awSubModIDTag))
            subModule->id = XXMLUtility::XatoiText(xmemberText(element, XAWSubModuleDefinition::C_awSubModIDTag));

        const juce::int64 subKey = subModule->name.hashCode64();
        // The first sub-module of a name stays. A later one is dropped together with its controls,
        // since the loop moves on before reading them.
        if (subModules.contains(subKey))
        {
            XLogger::Xlog(XLOG_ERROR, "XAWSuperModuleDefinition::XaddSubModule: Duplicate sub module name : " + subModule->name);
            delete subModule;
            continue;
        }
        // The super module owns the sub-module from here, before its controls are read, so one
        // without a control list is kept too. Both containers must take it, as the destructor
        // deletes only through the array.
        subModules.set(subKey, subModule);
        subModuleOrder.add(subModule);

        if (!xhasMember(element, C_ctrlListTag))
            continue;
        // A control list that is not an array holds no controls.
        const auto* controlList = element.getProperty(juce::Identifier(C_ctrlListTag), juce::var()).getArray();
        if (controlList == nullptr)
            continue;

        for (const auto& controlElement : *controlList)
        {
            if (!xhasMember(controlElement, C_ctrlNameTag) || !xhasMember(controlElement, C_ctrlHandleTag)
                || !xhasMember(controlElement, C_ctrlMaskTag) || !xhasMember(controlElement, C_ctrlSizeTag))
                continue;

            auto* control = new XAWSubModuleParameterDefinition();
            control->name = xmemberText(controlElement, XAWSubModuleParameterDefinition::C_awSubModCtrlNameTag);
            control->handle = XDefinitionLoading::XreadHexSkippingOthers(
                xmemberText(controlElement, XAWSubModuleParameterDefinition::C_awSubModCtrlHandleTag));
            control->mask = XDefinitionLoading::XreadHexSkippingOthers(
                xmemberText(controlElement, XAWSubModuleParameterDefinition::C_awSubModCtrlMaskTag));
            // Only the low eight bits fit the field: a text of 104 reads as 0x104 and is kept as
            // 4.
            control->size = static_cast<unsigned char>(XDefinitionLoading::XreadHexSkippingOthers(
                xmemberText(controlElement, XAWSubModuleParameterDefinition::C_awSubModCtrlSizeTag)) & 0xFF);

            const juce::int64 controlKey = control->name.hashCode64();
            // Control names must be unique within one sub-module only, as each sub-module has its
            // own map.
            if (subModule->controls.contains(controlKey))
            {
                XLogger::Xlog(XLOG_ERROR, "XAWSubModuleDefinition::XaddControl: Duplicate control name : " + control->name);
                delete control;
                continue;
            }
            subModule->controls.set(controlKey, control);
            subModule->controlOrder.add(control);
        }
    }
    return true;
}

//==================================================================================================
XAWDSPDefinitionLibrary::~XAWDSPDefinitionLibrary()
{
    classIDMap.clear();
}

bool XAWDSPDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    auto* record = new XAWDSPModuleDefinition();
    if (record->XloadXML(element) == 0)
    {
        XLogger::Xlog(XLOG_ERROR, "XAWDSPDefinitionLibrary->xloadComponentDefinition: Invalid definition detected!! Skipping definition!");
        delete record;
        return false;
    }
    // Only a record that the library keeps enters the class-ID map; a refused record is gone.
    if (xaddDefinition(record))
        classIDMap.set(record->classID, record);
    // Also true when the library refused the record: false is left for a definition that could not
    // be read.
    return true;
}

void XAWDSPDefinitionLibrary::XcleanupLibraries()
{
    classIDMap.clear();
    XObjectDefinitionLibrary::XcleanupLibraries();
}

void XAWDSPDefinitionLibrary::xremoveDefinition(XObjectDefinition* definition)
{
    // Two records can share a class ID, and the map then holds the later one. If A and then B came
    // with 0x10, removing A leaves the entry on B, while removing B clears it and does not bring A
    // back.
    if (auto* module = dynamic_cast<XAWDSPModuleDefinition*>(definition))
        if (classIDMap[module->classID] == module)
            classIDMap.remove(module->classID);
    XObjectDefinitionLibrary::xremoveDefinition(definition);
}

XAWDSPModuleDefinition* XAWDSPDefinitionLibrary::XgetDefinitionByClassID(uint32_t id) const
{
    return classIDMap[id];
}

bool XAWSuperModuleDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    // No class-ID map is kept for super modules, so the new record and its element go straight to
    // the base helper.
    return xloadDefinitionInto(new XAWSuperModuleDefinition(), element, "XAWSuperModuleDefinitionLibrary");
}
