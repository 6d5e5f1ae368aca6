#pragma once
// The declaration of one key or device attribute of a generic protocol or Lua driver: a number,
// an attribute type, a name shown when the user edits it and the default value in text form.
// Owned by the list of its protocol or driver definition; read afterwards without a lock.

#include <juce_core/juce_core.h>

class XGenericAttributeList;

class XGenericParameterIDDescription
{
public:
    XGenericParameterIDDescription();

    /** Reads ID (-1 when absent), PARAM_ID_D_TYPE (0), NAME and DEFAULT; returns the ID. */
    int XloadXML(juce::XmlElement* element);
    /** Writes one element with the given tag and all four attributes; false at the first failed
        write. */
    bool XupdateXML(juce::FileOutputStream* stream, juce::String& tag);

    /** Appends one attribute of this description's type holding its default to the list; types
        outside 1 to 13 add nothing. Returns whether an attribute was added. */
    bool xappendDefaultAttribute(XGenericAttributeList& list) const;

    /** The description's number; not the attribute's position. */
    int ID = -1;
    /** Attribute type (DormekGenericAttributeType). */
    int dataType = 0;
    juce::String name;
    /** The default value in text form. */
    juce::String defaultValue;

    static const juce::String C_keyParamTag;    // "KEY_PARAM_ID"
    static const juce::String C_deviceParamTag; // "DEVICE_PARAM_ID"
};
