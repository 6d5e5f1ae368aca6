// Installing the Lua drivers a panel design names from their driver files in the driver cache,
// and the manager's look-ups of Lua driver definitions. Message thread only.

#include "object/XDefinitionLibraryManager.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"

XLuaDeviceDriverDefinition* XDefinitionLibraryManager::XgetLuaDeviceDriverDefinition(unsigned int id)
{
    return dynamic_cast<XLuaDeviceDriverDefinition*>(C_Singleton.luaDeviceDriverLibrary.XgetDefinition(id));
}

namespace
{
/** The first text, starting from base, that the registry does not hold. */
juce::String xunusedText(const XUniqueName& registry, const juce::String& base)
{
    juce::String text = base;
    for (int guard = 0; registry.XisNameUsed(text) && guard < 100000; ++guard)
        text = registry.XgenerateName(text);
    return text;
}
} // namespace

juce::String XDefinitionLibraryManager::XgenerateLuaDriverName(const juce::String& base)
{
    return xunusedText(XLuaDeviceDriverDefinition::C_nameChecker, base);
}

juce::String XDefinitionLibraryManager::XgenerateLuaDriverDescription(const juce::String& base)
{
    return xunusedText(XLuaDeviceDriverDefinition::C_descriptionChecker, base);
}

namespace
{
/** The log texts of one pass (driver or device). */
struct XPassTexts
{
    const char* notFound;
    const char* badType;
    const char* cannotParse;
    const char* noID;
};

const XPassTexts C_driverPass {
    "XLuaDeviceDriverDefinitionLibrary->XinstallLuaDriverXML: Driver file not found. Skipping config file : ",
    "XLuaDeviceDriverDefinitionLibrary->XinstallLuaDriverXML: invalid XML Type detected in file:",
    "XLuaDeviceDriverDefinitionLibrary->XinstallLuaDriverXML: Cannot Parse XML from file:",
    "XLuaDeviceDriverDefinitionLibrary->XinstallLuaDriverXML: Cannot obtain proper protocol ID for file : ",
};
const XPassTexts C_devicePass {
    "XKaltorDeviceDefinitionLibrary->XreInstallLuaDriverDeviceXML: Driver file not found. Skipping config file : ",
    "XKaltorDeviceDefinitionLibrary->XinstallLuaDriverDeviceXML: invalid XML Type detected in file:",
    "XKaltorDeviceDefinitionLibrary->XreInstallLuaDriverDeviceXML: Cannot Parse XML from file:",
    "XKaltorDeviceDefinitionLibrary->XreInstallLuaDriverDeviceXML: Cannot obtain proper protocol ID for file : ",
};

/** One pass of a driver file into a library: every DEFINITION inside DRIVER_DEF inside LIBRARY,
    reloaded in place when the library holds its ID, else loaded as new. stopAtMissingID ends the
    pass at a DEFINITION without ID (the device pass); otherwise the pass goes on. */
bool xinstallPass(XObjectDefinitionLibrary& library, const juce::File& file, const XPassTexts& texts,
                  bool stopAtMissingID)
{
    const juce::String fileName = file.getFileName();
    if (!file.existsAsFile())
    {
        XLogger::Xlog(XLOG_ERROR, texts.notFound + fileName);
        return false;
    }
    juce::File headerFile(file);
    juce::String consoleApp, appVersion;
    DormekOemID oem = 0;
    if (XXMLUtility::XretrieverDormekXMLType(headerFile, consoleApp, appVersion, oem)
        != XLuaDeviceDriverDefinition::C_driverXMLType)
    {
        XLogger::Xlog(XLOG_ERROR, texts.badType + fileName);
        return false;
    }
    juce::String error;
    std::unique_ptr<juce::XmlElement> root(XXMLUtility::XparseXMLFile(file, &error));
    if (root == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, texts.cannotParse + fileName + " *** Error : " + error);
        return false;
    }
    if (!XObjectDefinition::XhasTag(*root, "DORMEK"))
        return true;

    bool success = true;
    for (auto* libraryElement : root->getChildIterator())
    {
        if (!XObjectDefinition::XhasTag(*libraryElement, "LIBRARY"))
            continue;
        for (auto* driverElement : libraryElement->getChildIterator())
        {
            if (!XObjectDefinition::XhasTag(*driverElement, "DRIVER_DEF"))
                continue;
            for (auto* definitionElement : driverElement->getChildIterator())
            {
                if (!XObjectDefinition::XhasTag(*definitionElement, "DEFINITION"))
                    continue;
                const auto id = (unsigned int) XObjectDefinition::XreadInteger(*definitionElement, "ID");
                if (id == 0)
                {
                    XLogger::Xlog(XLOG_ERROR, texts.noID + fileName);
                    if (stopAtMissingID)
                        return false;
                    success = false;
                    continue;
                }
                if (auto* held = library.XgetDefinition(id))
                {
                    if (held->XloadXML(definitionElement) == 0)
                        success = false;
                }
                else if (!library.xloadComponentDefinition(definitionElement))
                    success = false;
            }
        }
    }
    return success;
}
} // namespace

void XDefinitionLibraryManager::XreloadDeviceAndDriverFromLocallyInstalledList(juce::Array<unsigned int>& installedList,
                                                                               juce::String& report)
{
    for (const unsigned int id : installedList)
    {
        const juce::String fullName = XLuaDeviceDriverDefinition::XgetLuaDriverCachedFileFullName(id);
        if (id == 0)
            continue;
        const juce::File file(fullName);
        bool ok = xinstallPass(C_Singleton.luaDeviceDriverLibrary, file, C_driverPass, false);
        if (ok)
            ok = xinstallPass(C_Singleton.kaltorDeviceLibrary, file, C_devicePass, true);
        if (!ok)
            report << "Lua Driver ID : " << juce::String(id) << " Error loading in driver definition cache file : "
                   << fullName << "\n";
    }
}
