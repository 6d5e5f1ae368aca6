#include "object/XLuaDeviceDriverDefinition.h"
#include <ctime>
#include "ids/XDSPGenericParameterID.h"
#include "object/XDefinitionLibraryManager.h"
#include "ids/XDeviceGenericParameterID.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"

XUniqueName XLuaDeviceDriverDefinition::C_nameChecker;
XUniqueName XLuaDeviceDriverDefinition::C_descriptionChecker;

namespace
{
unsigned short xreadCount(const juce::XmlElement& element, const char* attribute)
{
    return (unsigned short) XObjectDefinition::XreadInteger(element, attribute);
}
} // namespace

XLuaDeviceDriverDefinition::XLuaDeviceDriverDefinition()
{
    XinitDefinitionForLuaDriver();
}

void XLuaDeviceDriverDefinition::XinitDefinitionForLuaDriver()
{
    XCardBasedDeviceDefinition::XinitDefinitionForLuaDriver();
    name = XDefinitionLibraryManager::XgenerateLuaDriverName("NewDriver");
    description = XDefinitionLibraryManager::XgenerateLuaDriverDescription("Custom Lua Driver");
    script = C_defaultScript;
    version = "1.0.0";
    author = juce::SystemStats::getFullUserName();
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    creationDate = juce::String::formatted("%4d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                                           local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    modificationDate = creationDate;
    custom = true;
    deviceParamList.clear();
}

// ------------------------------------------------------------------------------------------------
// Cache names

juce::String XLuaDeviceDriverDefinition::XgetLuaDriverCachedDirectory()
{
    return XSystemSetting::C_Singleton.applicationFolder + "/" + XSystemSetting::C_luaDriverCacheFolderName + "/";
}

juce::String XLuaDeviceDriverDefinition::XgetLuaDriverCachedFileName(unsigned int id)
{
    return "Lua_" + juce::String(id) + ".xml";
}

juce::String XLuaDeviceDriverDefinition::XgetLuaDriverCachedFileFullName(unsigned int id)
{
    return XgetLuaDriverCachedDirectory() + XgetLuaDriverCachedFileName(id);
}

// ------------------------------------------------------------------------------------------------
// XML

unsigned int XLuaDeviceDriverDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int id = XCardBasedDeviceDefinition::XloadXML(element);
    if (id == 0)
        return 0;
    signature = XreadText(*element, "SIGN");
    version = XreadText(*element, "VERSION");
    script = XreadText(*element, "LUA_SCRIPT");
    author = XreadText(*element, "AUTHOR");
    creationDate = XreadText(*element, "C_DATE");
    modificationDate = XreadText(*element, "M_DATE");
    custom = XreadFlag(*element, "CUSTOM");
    const juce::String location = XreadText(*element, "DL_URL");
    if (location.isNotEmpty())
        downloadLocation = location;
    numIn = xreadCount(*element, "NUM_IN");
    numOut = xreadCount(*element, "NUM_OUT");
    numNetIn = xreadCount(*element, "NUM_NET_IN");
    numNetOut = xreadCount(*element, "NUM_NET_OUT");

    deviceParamList.clear();
    for (auto* child : element->getChildIterator())
        if (XhasTag(*child, "DEVICE_PARAM_ID"))
        {
            auto parameter = std::make_unique<XGenericParameterIDDescription>();
            if (parameter->XloadXML(child) >= 0)
                deviceParamList.add(parameter.release());
        }
    xreadCacheStatus();
    return id;
}

void XLuaDeviceDriverDefinition::xreadCacheStatus()
{
    cacheInstalled = false;
    noticeFlag = false;
    installing = false;
    cacheVersionDiffers = false;
    const juce::File file(XgetLuaDriverCachedFileFullName(definitionID));
    if (!file.existsAsFile())
        return;
    std::unique_ptr<juce::XmlElement> root(XXMLUtility::XparseXMLFile(file));
    if (root == nullptr || !XhasTag(*root, "DORMEK"))
        return;
    for (auto* child : root->getChildIterator())
        if (XhasTag(*child, "DORMEK_HEADER"))
        {
            cacheInstalled = XreadInteger(*child, "XML_TYPE") == C_driverXMLType;
            cacheVersionDiffers = cacheInstalled && XreadText(*child, "XML_LUA_VERSION") != version;
            return;
        }
}

bool XLuaDeviceDriverDefinition::XupdateXML(juce::FileOutputStream* stream)
{
    using X = XXMLUtility;
    if (!X::XappendText(stream, "\n<DEFINITION") || !XCardBasedDeviceDefinition::XupdateXML(stream))
        return false;
    // The signature is opaque text; it is escaped like every other attribute, so that a quote or
    // "<" in it cannot end the attribute or the element (it reads back unchanged).
    if (!xwriteAttribute(stream, "SIGN", X::XconvertTextForXML(signature)))
        return false;
    const std::pair<const char*, unsigned short> counts[] = {
        { "NUM_IN", numIn }, { "NUM_OUT", numOut }, { "NUM_NET_IN", numNetIn }, { "NUM_NET_OUT", numNetOut }
    };
    for (const auto& [attribute, count] : counts)
        if (count != 0 && !xwriteAttribute(stream, attribute, juce::String((unsigned int) count)))
            return false;
    const std::pair<const char*, const juce::String*> texts[] = {
        { "VERSION", &version }, { "AUTHOR", &author }, { "C_DATE", &creationDate }, { "M_DATE", &modificationDate }
    };
    for (const auto& [attribute, text] : texts)
        if (text->isNotEmpty() && !xwriteAttribute(stream, attribute, X::XconvertTextForXML(*text)))
            return false;
    if (custom && !xwriteAttribute(stream, "CUSTOM", "TRUE"))
        return false;
    if (script.isNotEmpty() && !X::XappendText(stream, " \nLUA_SCRIPT=\"" + X::XconvertTextForXML(script) + "\""))
        return false;
    if (!X::XappendText(stream, "\n>"))
        return false;
    juce::String tag("DEVICE_PARAM_ID");
    for (auto* parameter : deviceParamList)
        if (!parameter->XupdateXML(stream, tag))
            return false;
    return X::XappendText(stream, "\n</DEFINITION>");
}

void XLuaDeviceDriverDefinition::XcloneObject(XObjectDefinition* target)
{
    XCardBasedDeviceDefinition::XcloneObject(target);
    auto* driver = dynamic_cast<XLuaDeviceDriverDefinition*>(target);
    if (driver == nullptr || driver == this)
        return;
    driver->script = script;
    driver->custom = custom;
    driver->deviceParamList.clear();
    for (auto* parameter : deviceParamList)
    {
        auto* copy = driver->deviceParamList.add(new XGenericParameterIDDescription());
        copy->ID = parameter->ID;
        copy->dataType = parameter->dataType;
        copy->name = parameter->name;
        copy->defaultValue = parameter->defaultValue;
    }
}

// ------------------------------------------------------------------------------------------------
// Parameter identities

void XLuaDeviceDriverDefinition::XinitializeDeviceParameterIDData(XDeviceGenericParameterID* key)
{
    if (key == nullptr)
        return;
    key->XclearData();
    for (auto* parameter : deviceParamList)
    {
        if (parameter->dataType != DORMEK_GENERIC_ATTR_BYTES)
        {
            parameter->xappendDefaultAttribute(key->deviceAttr);
            continue;
        }
        // A driver's byte string: one byte per piece between single separators, so that two
        // separators in a row give a zero byte; an empty text is the single byte 0.
        juce::MemoryBlock bytes;
        unsigned int piece = 0;
        auto flush = [&] {
            const auto b = (unsigned char) piece;
            bytes.append(&b, 1);
            piece = 0;
        };
        for (auto p = parameter->defaultValue.getCharPointer(); !p.isEmpty(); ++p)
        {
            const juce::juce_wchar c = *p;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                flush();
            else if (const int digit = juce::CharacterFunctions::getHexDigitValue(c); digit >= 0)
                piece = (piece << 4) | (unsigned int) digit;
        }
        flush();
        key->XaddDeviceAttr(static_cast<const unsigned char*>(bytes.getData()), (unsigned int) bytes.getSize());
    }
}

void XLuaDeviceDriverDefinition::XinitializeLuaDriverParameterIDData(XDSPGenericParameterID* identity)
{
    if (identity == nullptr)
        return;
    identity->XclearData();
    identity->XaddKeyAttr(juce::String("Default"));
}

// ------------------------------------------------------------------------------------------------
// Library

void XLuaDeviceDriverDefinitionLibrary::XcleanupLibraries()
{
    XObjectDefinitionLibrary::XcleanupLibraries();
    XLuaDeviceDriverDefinition::C_nameChecker.XclearAllNames();
    XLuaDeviceDriverDefinition::C_descriptionChecker.XclearAllNames();
}

bool XLuaDeviceDriverDefinitionLibrary::xaddDefinition(XObjectDefinition* definition)
{
    // The base add takes the record (a refused one is deleted there): the texts are read first.
    const bool present = definition != nullptr;
    const juce::String name = present ? definition->name : juce::String();
    const juce::String description = present ? definition->description : juce::String();
    const bool added = XObjectDefinitionLibrary::xaddDefinition(definition);
    if (present)
    {
        XLuaDeviceDriverDefinition::C_nameChecker.XaddName(name);
        XLuaDeviceDriverDefinition::C_descriptionChecker.XaddName(description);
    }
    return added;
}

void XLuaDeviceDriverDefinitionLibrary::xremoveDefinition(XObjectDefinition* definition)
{
    if (definition != nullptr && XgetDefinition(definition->definitionID) == definition)
    {
        XLuaDeviceDriverDefinition::C_nameChecker.XreleaseName(definition->name);
        XLuaDeviceDriverDefinition::C_descriptionChecker.XreleaseName(definition->description);
    }
    XObjectDefinitionLibrary::xremoveDefinition(definition);
}

bool XLuaDeviceDriverDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    return xloadDefinitionInto(new XLuaDeviceDriverDefinition(), element, "XLuaDeviceDriverDefinitionLibrary");
}
