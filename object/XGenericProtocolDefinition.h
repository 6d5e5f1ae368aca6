#pragma once
// The definition record of one generic protocol: a maker-level definition that carries the
// protocol's description under a definition ID (2000000 up to, not including, 4000000) and NAME,
// and the library of them, filled only from the user's generic-protocol file and refilled on every
// panel reload. Built and written on the message thread; the generic service and proxies read a
// definition's description while the library holds it (the library is refilled only after
// generic-protocol processing stopped). Pointers into a description die with the refill: holders
// keep the protocol's ID and fetch again.

#include <juce_core/juce_core.h>
#include "ids/XGenericProtocolDescription.h"
#include "object/XObjectDefinitionLibrary.h"
#include "object/XUniqueName.h"

class XGenericProtocolDefinition : public XManufacturerDefinition
{
public:
    XGenericProtocolDefinition() = default;
    ~XGenericProtocolDefinition() override = default;

    /** The maker-level attributes, CUSTOM and the protocol; the definition ID, 0 when refused. */
    unsigned int XloadXML(juce::XmlElement* element) override;
    /** Writes the whole DEFINITION element; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream) override;
    /** The maker-level copy; into another protocol definition also CUSTOM and a deep copy of the
        description that shares nothing with this one. */
    void XcloneObject(XObjectDefinition* target) override;

    /** The value table of a parameter's messages, tried in the order write, read, write reply,
        read reply (0: none); null when none of them names a table the protocol has. */
    XGenericValueTable* XgetLookupTable(unsigned int writeMessageID, unsigned int writeReplyID,
                                        unsigned int readMessageID, unsigned int readReplyID);
    /** The protocol's message IDs and their DESC texts, in message-ID order (lists emptied first). */
    void XgetMessageDescriptionList(juce::Array<int>& messageIDs, juce::StringArray& descriptions);

    /** The protocol; owned, lives as long as the definition. */
    XGenericProtocolDescription description;
    /** A protocol that a user defined (CUSTOM "TRUE"). */
    bool custom = false;

    static constexpr unsigned int C_firstID = 2000000;
    static constexpr unsigned int C_endID = 4000000;
    /** Whether a protocol ID lies in the generic-protocol range. */
    static bool XisGenericProtocolID(unsigned int id) { return id >= C_firstID && id < C_endID; }
};

class XGenericProtocolDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    /** Lets generic parameter identities find value tables here again after a refill. */
    XGenericProtocolDefinitionLibrary();
    /** The base clean-up, then the name registry emptied. */
    void XcleanupLibraries() override;
    /** The base add (which takes the record), and its NAME registered, also when refused. */
    bool xaddDefinition(XObjectDefinition* definition) override;
    /** The NAME released, then the base remove. */
    void xremoveDefinition(XObjectDefinition* definition) override;
    /** A new protocol definition loaded from the element and added; false (logged, deleted) when
        its load refuses the element. */
    bool xloadComponentDefinition(juce::XmlElement* element) override;

    /** Writes the export file with the listed protocols of the manager's generic-protocol library
        (absent IDs skipped) between the export header and footer. The stream stays the caller's. */
    static void XexportGenericProtocolXML(juce::FileOutputStream* stream, const juce::Array<unsigned int>& protocolIDs);

    /** The NAME of every definition added, without regard to case. */
    XUniqueName protocolNames;
};
