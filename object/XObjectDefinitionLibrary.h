#pragma once
// Definition libraries: all records of one kind, owned and found by definition ID and by name,
// filled from the DEFINITION elements of a library document (an embedded resource or the user's
// generic-protocol file). Filled and emptied on the message thread; read without a lock by every
// thread once loading is over.

#include <juce_core/juce_core.h>
#include "object/XConnectivityObjectDefinition.h"

class XObjectDefinitionLibrary
{
public:
    /** Look-up of an embedded resource: its bytes (followed by a zero byte) and length, or null
        and 0. The application reads the resource set; tests may hand in fixture documents. */
    using ResourceReader = const char* (*)(const char* resourceName, int& size);

    XObjectDefinitionLibrary() = default;
    /** Deletes every record still held, and those in the removed list. */
    virtual ~XObjectDefinitionLibrary();

    /** Deletes every record of the library and empties it, so that it can be filled again. */
    virtual void XcleanupLibraries();
    /** Takes the record: the library owns every record handed to it from this call on.
        - Its ID is free: it enters the ID map and the result is true. When its name is free too
          it enters the name map; when the name is taken it is logged and the record is found by
          ID only (the name keeps finding the first record), owned and deleted at clean-up.
        - Its ID is taken: logged and refused (false). The refused record enters neither map and
          is deleted before this call returns, exactly once; neither the caller nor an overriding
          library may touch it afterwards (an override that needs its fields reads them before
          it calls this base version). A record the library already owns (held under that ID,
          or in the removed list) is not deleted.
        - Null: logged, false. */
    virtual bool xaddDefinition(XObjectDefinition* definition);
    /** Takes a record that the library holds out of both maps; it stays alive, owned by the
        library, in the removed list until the next clean-up. A record the library does not hold
        is logged and left alone. */
    virtual void xremoveDefinition(XObjectDefinition* definition);
    /** Turns one DEFINITION element into a record of the library's kind and adds it; false only
        when the element was rejected (the rejected record is deleted). */
    virtual bool xloadComponentDefinition(juce::XmlElement* element) = 0;

    /** Reads the embedded library document of that name into this library; false when it cannot
        be parsed or an element was rejected (records read before stay). */
    bool XloadLibraryXML(const char* resourceName, ResourceReader reader = XgetEmbeddedResource);
    /** Reads the user's "CustomGenericProtocolConf.xml" in "ConfigXML" of the application folder
        into the manager's generic-protocol library, or into target when one is given. True when
        the file is absent; false for another XML type, a parse error or a rejected element. */
    static bool XloadLibraryConfigFile(XObjectDefinitionLibrary* target = nullptr);
    /** The same, for callers that name the file: the name is not used; the file read is always
        C_configFileName in C_configFolderName. */
    static bool XloadLibraryConfigFile(const char* fileName);

    /** The record with that ID, null when absent. */
    XObjectDefinition* XgetDefinition(unsigned int id) const;
    /** The record whose name has the same 64-bit key (so the same name, with case), or null. */
    XObjectDefinition* XgetDefinition(const juce::String& name) const;
    /** IDs of every record held, in the map's order. */
    juce::Array<unsigned int> XgetDefinitionIDList() const;
    /** DESC texts of every record held, in the order of XgetDefinitionIDList. */
    juce::StringArray XgetDefinitionDescriptionList() const;

    /** The application's resource set (empty when the build carries no resources). */
    static const char* XgetEmbeddedResource(const char* resourceName, int& size);

    /** Reads the LIBRARY / DEFINITION elements of a parsed document into library: true when the
        root is not DORMEK (nothing read) or every element was read; false at the first refusal,
        and for a null library when the document holds any definition. */
    static bool XloadLibraryDocument(XObjectDefinitionLibrary* library, juce::XmlElement& root);
    /** Fetches and parses an embedded document and reads it into library (which may be null:
        see XloadLibraryDocument). The same as XloadLibraryXML on library. */
    static bool XloadLibraryResource(XObjectDefinitionLibrary* library, const char* resourceName,
                                     ResourceReader reader);

    static const char* const C_configFolderName;   // "ConfigXML"
    static const char* const C_configFileName;     // "CustomGenericProtocolConf.xml"

protected:
    /** Common element reader: load a new record, delete it and log the kind's rejection line
        when its XloadXML returns 0, else add it. */
    bool xloadDefinitionInto(XObjectDefinition* definition, juce::XmlElement* element, const char* libraryClass);

    juce::HashMap<unsigned int, XObjectDefinition*> idMap;
    juce::HashMap<juce::int64, XObjectDefinition*> nameMap;
    juce::Array<XObjectDefinition*> removedDefinitions;

    JUCE_DECLARE_NON_COPYABLE(XObjectDefinitionLibrary)
};

/** Library of the container and document kinds. */
class XContainerDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};
