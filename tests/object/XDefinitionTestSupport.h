#pragma once
// Shared by the definition tests: a temporary application folder with logging on and the log's
// messages, parsed elements, a definition record that counts its deletions, and a resource reader
// that serves fixture documents under chosen resource names and records what was asked for.

#include <map>
#include <string>
#include <vector>
#include <juce_core/juce_core.h>
#include "object/XDefinitionLibraryManager.h"
#include "object/XObjectDefinition.h"
#include "core/XXMLUtility.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestXML.h"
#include "tests/support/XTestPaths.h"

/** An application folder whose log is written, with the messages of its lines. */
class XDefinitionTestFolder : public XTestAppFolder
{
public:
    XDefinitionTestFolder()
    {
        XSystemSetting::C_Singleton.logToFile = true;
    }
    ~XDefinitionTestFolder() { XSystemSetting::C_Singleton.logToFile = false; }

    /** The messages of the log, without time stamp and level. */
    juce::StringArray messages() const
    {
        juce::StringArray lines;
        lines.addLines(read("KaltorSystem.log"));
        lines.removeEmptyStrings();
        juce::StringArray result;
        for (auto& line : lines)
            result.add(line.fromFirstOccurrenceOf("* ", false, false)); // "time *ERROR  * message"
        return result;
    }
};

inline std::unique_ptr<juce::XmlElement> XparseElement(const juce::String& text)
{
    return XtestParseXML(text);
}

/** A root record that counts how many of its kind were deleted. */
struct XCountedDefinition : public XObjectDefinition
{
    XCountedDefinition(unsigned int id, const juce::String& text)
    {
        definitionID = id;
        name = text;
    }
    ~XCountedDefinition() override { ++C_deleted; }
    static inline int C_deleted = 0;
};

/** Serves fixture files of tests/fixtures/definitions under resource names. */
struct XFixtureResources
{
    static inline std::map<std::string, std::string> C_files;     // resource name -> fixture file
    static inline std::map<std::string, juce::MemoryBlock> C_data; // loaded bytes, zero-terminated
    static inline std::vector<std::string> C_asked;

    static void Xserve(const std::map<std::string, std::string>& files)
    {
        C_files = files;
        C_data.clear();
        C_asked.clear();
    }

    static const char* Xread(const char* name, int& size)
    {
        size = 0;
        if (name == nullptr)
            return nullptr;
        C_asked.push_back(name);
        auto file = C_files.find(name);
        if (file == C_files.end())
            return nullptr;
        auto& block = C_data[name];
        if (block.isEmpty())
        {
            juce::File(juce::String(DZ_TEST_FIXTURES) + "/definitions/" + file->second).loadFileAsData(block);
            block.append("", 1);
        }
        size = (int) block.getSize() - 1;
        return static_cast<const char*>(block.getData());
    }
};

/** Loads a fixture document of definitions into the manager: each LIBRARY child names by its KIND
    the library its DEFINITION children go into (IO_BOARD, KALTOR_DEVICE, BRIVANTA_DEVICE,
    LUA_DRIVER, GENERIC_PROTOCOL, DSP, CTL, CONTROL, THIRD_PARTY_CONTROL, GENERIC_CONTROL, else
    the system components). The name of the first definition
    refused, empty when all loaded (or "<unreadable>" for a document that does not parse). */
inline juce::String XloadFixtureLibraries(const juce::File& file)
{
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    auto root = XXMLUtility::XparseXMLFile(file);
    if (root == nullptr)
        return "<unreadable>";
    for (auto* library : root->getChildWithTagNameIterator("LIBRARY"))
    {
        const juce::String kind = library->getStringAttribute("KIND");
        XObjectDefinitionLibrary* target = kind == "IO_BOARD"          ? (XObjectDefinitionLibrary*) &manager.ioBoardLibrary
                                           : kind == "KALTOR_DEVICE"    ? (XObjectDefinitionLibrary*) &manager.kaltorDeviceLibrary
                                           : kind == "LUA_DRIVER"       ? (XObjectDefinitionLibrary*) &manager.luaDeviceDriverLibrary
                                           : kind == "GENERIC_PROTOCOL" ? (XObjectDefinitionLibrary*) &manager.genericProtocolLibrary
                                           : kind == "BRIVANTA_DEVICE"  ? (XObjectDefinitionLibrary*) &manager.brivantaDeviceLibrary
                                           : kind == "DSP"              ? (XObjectDefinitionLibrary*) &manager.dspLibrary
                                           : kind == "CTL"              ? (XObjectDefinitionLibrary*) &manager.ctlLibrary
                                           : kind == "CONTROL"          ? (XObjectDefinitionLibrary*) &manager.controlLibrary
                                           : kind == "THIRD_PARTY_CONTROL" ? (XObjectDefinitionLibrary*) &manager.thirdPartyControlLibrary
                                           : kind == "GENERIC_CONTROL"  ? (XObjectDefinitionLibrary*) &manager.genericControlLibrary
                                                                        : (XObjectDefinitionLibrary*) &manager.systemComponentLibrary;
        for (auto* definition : library->getChildWithTagNameIterator("DEFINITION"))
            if (!target->xloadComponentDefinition(definition))
                return definition->getStringAttribute("NAME", "<unnamed>");
    }
    return {};
}
