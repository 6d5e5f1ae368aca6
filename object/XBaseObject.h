#pragma once
// The root of every model, view, editor, container, device and proxy object: its identity (object
// definition ID, parent, component ID, display order, view kind) and the virtual operations through
// which the rest of the system treats all objects alike, plus the single object factory.
// Objects are owned by their container, manager or display; they are used on the message thread,
// except that the factory also runs on the network-service threads (it keeps no state).

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include "object/XPropertyDataList.h"

/** An object definition ID: one integer space shared by the definition libraries, the DEF_ID
    attribute of saved objects, the GUI object IDs of model objects and the factory. */
using DormekObjectID = int;

struct XObjectIDEntry;

class XBaseObject
{
public:
    /** The shared "none" value of object definition IDs. */
    static constexpr DormekObjectID C_noObjectID = 9999999;

    static const juce::String C_space;       // " "
    static const juce::String C_equalQuote;  // =" (equals sign and double quote)
    static const juce::String C_endQuote;    // " (closes every attribute value)
    static const juce::String C_objectIDTag; // " DEF_ID=\""

    XBaseObject() = default;
    virtual ~XBaseObject() = default;

    /** Completes a new object after the factory has set its object ID and parent: display order -1,
        GUI object ID none, deleted flag clear. Derived versions do the same and add their own. */
    virtual void XobjectInitialize();
    /** Copies component ID, display order and GUI object ID into the target; object ID, parent and
        deleted flag of the target stay. The root ignores deep. */
    virtual void XobjectClone(XBaseObject* target, bool deep);
    /** Reads the object from its element through XloadXMLAttribute. */
    virtual bool XloadXML(juce::XmlElement* element);
    /** Reads the object's attributes; the root reads nothing (DEF_ID is read by the loading container). */
    virtual bool XloadXMLAttribute(juce::XmlElement* element);
    /** Writes the attributes of every level, then ">". The caller has written the newline, "<" and
        the element name and writes the children and end tag; false stops the writing. */
    virtual bool XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third);
    /** Writes the DEF_ID attribute; derived levels call this first and then add theirs. */
    virtual bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third);
    /** Adds the object's rows to the property sheet's list; the root adds row 0 (component ID). */
    virtual bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second);
    /** Applies one edited property value; true when the object took it. The root takes nothing. */
    virtual bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value);
    /** Prints the object into a DXF drawing through XprintDXFAttribute with colour 0xFF000000. */
    virtual bool XprintDXF(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* second,
                           unsigned int& handle);
    /** Writes the object's DXF entities; the root writes nothing. */
    virtual bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                    juce::Point<int>* second, unsigned int& handle, unsigned int colour);
    /** Gives the object another object definition ID. */
    virtual void XreMapObjectID(DormekObjectID id);

    /** The object factory: the object of the class that the object-ID table names for id, with its
        identity set, or null and one log line when the ID creates nothing. data is the constructor
        argument of the kinds that take one. The caller owns the result. */
    static XBaseObject* XcreateObject(DormekObjectID id, const XBaseObject* parent, const void* data);

    /** The factory's work once the table row of id is known: reject, or construct and complete the
        object (object ID, parent, XobjectInitialize, GUI object ID, container extras). */
    static XBaseObject* XcreateObjectFromEntry(const XObjectIDEntry& entry, DormekObjectID id,
                                               const XBaseObject* parent, const void* data);

    // ------------------------------------------------------------------------------- identity
    /** The object definition ID the object was made from (DEF_ID). */
    DormekObjectID objectID = C_noObjectID;
    /** The parent given to the factory; not owned, may be null. */
    XBaseObject* parent = nullptr;
    /** ID inside the container (COMP_ID of components); 0 until assigned. */
    unsigned short componentID = 0;
    /** Position among the siblings (DISPLAY_ORDER of components); -1 when not set. */
    int displayOrder = -1;
    /** Object definition ID of the view to create for this object; C_noObjectID for no view. */
    DormekObjectID guiObjectID = C_noObjectID;
    /** Set while the object is held only by an undoable container's undo buffer. */
    bool deleted = false;

private:
    JUCE_DECLARE_NON_COPYABLE(XBaseObject)
};
