#pragma once
// Definition records: the description of one kind of model object (its definition ID, name,
// categories and what the kind needs at run time), read once from a DEFINITION element of an
// embedded library document and read-only afterwards. A library owns its records; every other
// holder keeps a plain pointer. Loaded on the message thread, then read from any thread.

#include <juce_core/juce_core.h>

/** Root of every definition record: ID, name, description, hidden flag and categories. */
class XObjectDefinition
{
public:
    XObjectDefinition() = default;
    virtual ~XObjectDefinition() = default;

    /** Reads the root attributes of a DEFINITION element; returns the definition ID read, 0 when
        the element is rejected (null element, or a zero ID where zero IDs are not allowed). */
    virtual unsigned int XloadXML(juce::XmlElement* element);
    /** Writes ID, NAME, DESC, CAT1 and CAT2 as attribute text (no tag); false at the first
        refused write. */
    virtual bool XupdateXML(juce::FileOutputStream* stream);
    /** Copies ID, name, description, both flags and the categories into target (null ignored). */
    virtual void XcloneObject(XObjectDefinition* target);
    /** Gives a record made for a user's Lua driver its fixed categories. */
    virtual void XinitDefinitionForLuaDriver();
    /** Hook through which a Lua-driver record takes its edited state as saved; nothing here. */
    virtual void XupdateDefinitionForLuaDriverSave();

    /** Key of the record in a library's name map: the 64-bit hash of its name. */
    juce::int64 XgetNameKey() const { return XgenerateNameKey(name); }
    /** h = h * 101 + code point over the text, from 0, modulo 2^64. */
    static juce::int64 XgenerateNameKey(const juce::String& text) { return text.hashCode64(); }

    /** True when a definition's name can be used as one file name inside a folder: not empty,
        no path separator, no "..", not "." and no control characters. Callers that build a path
        from a name (such as a control-list file named after a definition) test it first. */
    static bool XisNameSafeForFileName(const juce::String& text);

    // Lenient attribute readers shared by all kinds: attribute names matched exactly, the first
    // attribute of a name counts, a missing attribute reads as the empty text.
    /** The attribute's text, empty when it is missing. */
    static juce::String XreadText(const juce::XmlElement& element, const juce::String& attribute);
    /** The attribute read by the rules of atoi (0 when missing or not a number). */
    static int XreadInteger(const juce::XmlElement& element, const juce::String& attribute);
    /** True only when the attribute's text is exactly "TRUE". */
    static bool XreadFlag(const juce::XmlElement& element, const juce::String& attribute);
    /** True when the element's tag equals tag, ignoring case. */
    static bool XhasTag(const juce::XmlElement& element, const char* tag);

    unsigned int definitionID = 0;
    juce::String name;
    juce::String description;
    /** Lets a zero or missing ID pass; set only by the parameter definitions. */
    bool zeroIDAllowed = false;
    bool hidden = false;
    juce::String category1;
    juce::String category2;

protected:
    /** Writes " name=\"value\"" as one write. */
    static bool xwriteAttribute(juce::FileOutputStream* stream, const char* attribute, const juce::String& value);

    JUCE_DECLARE_NON_COPYABLE(XObjectDefinition)
};

/** A record with maker data: manufacturer, OEM brand and region. */
class XManufacturerDefinition : public XObjectDefinition
{
public:
    unsigned int XloadXML(juce::XmlElement* element) override;
    /** The root's attributes, then MANUFACTURER, OEM and REGION. */
    bool XupdateXML(juce::FileOutputStream* stream) override;
    /** The root's copy, then the maker texts when target is a maker record. */
    void XcloneObject(XObjectDefinition* target) override;
    /** The root's version, and the manufacturer "User Defined". */
    void XinitDefinitionForLuaDriver() override;

    juce::String manufacturer;
    juce::String oem;
    juce::String region;
};

/** A record of a kind that object lists show and the user drags into a container. Writes,
    clones and initialises only its maker and root fields. */
class XDragableDefinition : public XManufacturerDefinition
{
public:
    unsigned int XloadXML(juce::XmlElement* element) override;

    juce::String image;
    juce::String dragCursor;
    /** A container accepts a dropped object only when it accepts this type. */
    juce::String dragType;
    int displayOrder = 0;
    /** The number of objects of this kind in one container is limited to totalLimit. */
    bool limited = false;
    int totalLimit = 0;
};
