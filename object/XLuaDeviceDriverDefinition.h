#pragma once
// The definition of one Lua device driver: a card-based device definition with driver metadata,
// the Lua source, four I/O counts and the device parameters a device of the driver needs; and the
// library of installed drivers. Every driver also exists as a driver file "Lua_<ID>.xml" in the
// driver cache folder; loading a definition reads that file's header for the cache status. A
// driver file is data here: nothing in this class runs its script. Message thread only, except
// XinitializeLuaDriverParameterIDData (any thread; it touches only the identity given).

#include <juce_core/juce_core.h>
#include "object/XCardBasedDeviceDefinition.h"
#include "ids/XGenericParameterIDDescription.h"
#include "object/XObjectDefinitionLibrary.h"
#include "object/XUniqueName.h"

class XDSPGenericParameterID;
class XDeviceGenericParameterID;

class XLuaDeviceDriverDefinition : public XCardBasedDeviceDefinition
{
public:
    /** A complete new driver (XinitDefinitionForLuaDriver). */
    XLuaDeviceDriverDefinition();
    ~XLuaDeviceDriverDefinition() override = default;

    /** The card-based load, the driver attributes, the DEVICE_PARAM_ID children and the cache
        status; the definition ID, 0 when the card-based load refused the element. */
    unsigned int XloadXML(juce::XmlElement* element) override;
    /** Writes the whole DEFINITION element; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream) override;
    /** The card-based copy; into another driver also the script, the custom flag and a deep copy
        of the device parameter list. */
    void XcloneObject(XObjectDefinition* target) override;
    /** Resets the record to a new driver: unused name and description, default script, version
        1.0.0, the user as author, dates of now, custom, no parameters. */
    void XinitDefinitionForLuaDriver() override;

    /** The application folder, "/", "LuaDriverCache", "/". */
    static juce::String XgetLuaDriverCachedDirectory();
    /** "Lua_" + id + ".xml". */
    static juce::String XgetLuaDriverCachedFileName(unsigned int id);
    static juce::String XgetLuaDriverCachedFileFullName(unsigned int id);

    /** Clears the key and appends one device attribute per device parameter, from its DEFAULT. */
    void XinitializeDeviceParameterIDData(XDeviceGenericParameterID* key);
    /** Clears the identity and gives it the single text key attribute "Default". */
    static void XinitializeLuaDriverParameterIDData(XDSPGenericParameterID* identity);

    juce::String signature;
    juce::String version;
    juce::String script;
    bool custom = false;
    juce::String downloadLocation;
    juce::String author;
    juce::String creationDate;
    juce::String modificationDate;
    /** The driver file of this ID exists and has XML_TYPE 15 (set by every load). */
    bool cacheInstalled = false;
    /** Cleared by every load; nothing sets it. */
    bool noticeFlag = false;
    /** Set while the driver is being downloaded and installed; cleared by every load (the
        download of drivers is not part of this build, so nothing sets it yet). */
    bool installing = false;
    /** Installed, and the file's XML_LUA_VERSION differs from the version. */
    bool cacheVersionDiffers = false;
    unsigned short numIn = 0;
    unsigned short numOut = 0;
    unsigned short numNetIn = 0;
    unsigned short numNetOut = 0;
    /** DEVICE_PARAM_ID: the parameters a device of this driver needs; owned. */
    juce::OwnedArray<XGenericParameterIDDescription> deviceParamList;

    /** Names and descriptions of every driver added to a library. */
    static XUniqueName C_nameChecker;
    static XUniqueName C_descriptionChecker;
    /** The Lua source of a new driver (data: XLuaDeviceDriverScriptData). */
    static const char* const C_defaultScript;
    static constexpr int C_driverXMLType = 15;

private:
    /** Reads the driver file's header for the three status flags. */
    void xreadCacheStatus();
};

class XLuaDeviceDriverDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    /** The base clean-up, then both registries emptied. */
    void XcleanupLibraries() override;
    /** The base add (which takes the record); NAME and DESC registered, also when refused. */
    bool xaddDefinition(XObjectDefinition* definition) override;
    /** NAME and DESC released, then the base remove. */
    void xremoveDefinition(XObjectDefinition* definition) override;
    /** A new driver loaded from the element and added; false (logged, deleted) when refused. */
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};
