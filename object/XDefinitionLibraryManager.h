#pragma once
// The definition-library manager: one library per definition kind, the ten embedded library
// documents in their loading order, and the look-ups of a definition by ID or by name across the
// libraries. One static instance, C_Singleton, built during static initialisation and destroyed
// at exit. Loaded on the message thread before the network services start; read without a lock
// from every thread afterwards (only the generic-protocol library is refilled, on a panel reload).
//
// Libraries of kinds that are not part of this build yet have no member: their places in the
// search orders, the kind map and the document list hold null, which the look-ups skip and which
// makes the loading step of their document fail.

#include <array>
#include <vector>
#include "object/XAWDSPModuleDefinition.h"
#include "object/XControlDefinition.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XDSPModuleDefinition.h"
#include "object/XGenericProtocolDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "object/XIODefinition.h"
#include "object/XSystemComponentDefinition.h"

/** Library kinds selectable by number (XgetDefinitionIDList). */
enum DormekDefintionLibraryType
{
    DORMEK_LIBRARY_CONTROL = 5,
    DORMEK_LIBRARY_CONTAINER = 6,
    DORMEK_LIBRARY_EDITOR = 7,
    DORMEK_LIBRARY_MINI_PANEL = 8,
    DORMEK_LIBRARY_DSP = 9,
    DORMEK_LIBRARY_CTL = 10,
    DORMEK_LIBRARY_SYSTEM_COMPONENT = 11,
    DORMEK_LIBRARY_BRIVANTA_DEVICE = 12,
    DORMEK_LIBRARY_KALTOR_DEVICE = 13,
    DORMEK_LIBRARY_THIRD_PARTY_CONTROL = 14,
    DORMEK_LIBRARY_GENERIC_CONTROL = 15,
    DORMEK_LIBRARY_GENERIC_PROTOCOL = 16
};

class XDefinitionLibraryManager
{
public:
    /** One embedded library document and the library it fills. */
    struct XLibraryDocument
    {
        const char* resourceName;
        XObjectDefinitionLibrary* library; // null while the kind has no library in this build
    };

    static constexpr int C_documentCount = 10;
    static constexpr int C_searchedLibraryCount = 19;

    XDefinitionLibraryManager();
    ~XDefinitionLibraryManager() = default;

    /** The record with that ID from the first library of the ID search order that holds it;
        null when none does (nothing logged). */
    XObjectDefinition* XgetDefinition(unsigned int id) const;
    /** The record with that name (exactly, with case) from the first library of the name search
        order that holds it; null when none does. */
    XObjectDefinition* XgetDefinition(const juce::String& name) const;
    /** IDs of the library that the kind selects, empty for any other kind. */
    juce::Array<unsigned int> XgetDefinitionIDList(int kind) const;

    /** The ten embedded documents in their loading order with the library each fills. */
    std::vector<XLibraryDocument> XgetLibraryDocumentList();
    /** Loads the ten embedded documents in order, each only after the previous one succeeded;
        false at the first failure (later documents are not read). */
    bool XloadEmbeddedLibraries(XObjectDefinitionLibrary::ResourceReader reader
                                = XObjectDefinitionLibrary::XgetEmbeddedResource);
    /** Loads documents in list order and stops at the first that fails. */
    static bool XloadLibraryDocuments(const std::vector<XLibraryDocument>& documents,
                                      XObjectDefinitionLibrary::ResourceReader reader);
    /** Empties every library (the main component's clean-up). */
    void XcleanupAllLibraries();

    /** Writes the common header (type 4) and the LIBRARY start tag of the generic-protocol export
        file; a failure is logged. The stream stays with the caller. */
    void XexportGenericProtocolXMLHeader(juce::FileOutputStream* stream);
    /** Writes the LIBRARY end tag and the common footer; a failure is logged. The stream stays
        with the caller. */
    void XexportGenericProtocolXMLFooter(juce::FileOutputStream* stream);
    /** In panel mode: empties the generic-protocol library and reads the user file again. */
    void XreInitializeGenericProtocolDefinition();

    /** The driver with that ID in the Lua device-driver library; null when absent or not a driver
        definition (nothing logged). */
    static XLuaDeviceDriverDefinition* XgetLuaDeviceDriverDefinition(unsigned int id);
    /** The first driver name, starting from base, that no driver in a library uses. */
    static juce::String XgenerateLuaDriverName(const juce::String& base);
    /** The same for a driver description. */
    static juce::String XgenerateLuaDriverDescription(const juce::String& base);
    /** Installs each listed driver (0 skipped) from its driver file in the driver cache into the
        Lua device-driver library and, when that succeeded, the Kaltor device library; a listed
        definition already present is reloaded in place. One line per failed driver is appended
        to report. The files are only read as XML: no script runs. */
    static void XreloadDeviceAndDriverFromLocallyInstalledList(juce::Array<unsigned int>& installedList,
                                                               juce::String& report);

    /** The library the user's generic-protocol file fills; null while that kind is not built. */
    XObjectDefinitionLibrary* XgetGenericProtocolLibrary() const { return genericProtocolLibraryPtr; }

    static XDefinitionLibraryManager C_Singleton;
    static const juce::Array<unsigned int> C_emptyIntArray;
    /** The embedded documents in loading order. */
    static const char* const C_libraryDocumentName[C_documentCount];

    // Members in declaration order; the places of the kinds not built here are marked.
    int panelMode = 0;
    XIODefinitionLibrary ioLibrary;
    XLinkDefinitionLibrary linkLibrary;
    XDeviceModelDefinitionLibrary deviceModelLibrary;
    XDeviceProcessorDefinitionLibrary deviceProcessorLibrary;
    XIOBoardDefinitionLibrary ioBoardLibrary;
    XControlDefinitionLibrary controlLibrary;
    XContainerDefinitionLibrary containerLibrary;
    XEditorDefinitionLibrary editorLibrary;
    XMiniPanelDefinitionLibrary miniPanelLibrary;
    XAWDSPDefinitionLibrary awDSPLibrary;
    XAWSuperModuleDefinitionLibrary awSuperModuleLibrary;
    XDSPDefinitionLibrary dspLibrary;
    XCTLDefinitionLibrary ctlLibrary;
    XSystemComponentDefinitionLibrary systemComponentLibrary;
    XBrivantaDeviceDefinitionLibrary brivantaDeviceLibrary;
    XKaltorDeviceDefinitionLibrary kaltorDeviceLibrary;
    XControlDefinitionLibrary thirdPartyControlLibrary;
    XControlDefinitionLibrary genericControlLibrary;
    XGenericProtocolDefinitionLibrary genericProtocolLibrary;
    XLuaDeviceDriverDefinitionLibrary luaDeviceDriverLibrary;

private:
    XObjectDefinitionLibrary* xlibraryOfKind(int kind) const;

    std::vector<XObjectDefinitionLibrary*> allLibraries;
    std::array<XObjectDefinitionLibrary*, C_searchedLibraryCount> idSearchOrder {};
    std::array<XObjectDefinitionLibrary*, C_searchedLibraryCount> nameSearchOrder {};
    std::array<XObjectDefinitionLibrary*, C_documentCount> documentLibrary {};
    /** Library by DormekDefintionLibraryType value; null for the values that select none. */
    std::array<XObjectDefinitionLibrary*, DORMEK_LIBRARY_GENERIC_PROTOCOL + 1> kindLibrary {};
    XObjectDefinitionLibrary* genericProtocolLibraryPtr = nullptr;

    JUCE_DECLARE_NON_COPYABLE(XDefinitionLibraryManager)
};
