/*
 * Gives the object root its default behaviour and builds objects from their definition IDs. The
 * root's load and edit operations do almost nothing and leave the work to derived classes, while
 * saving writes the attributes through a virtual call and then closes the start tag. The factory
 * finds the table row of an ID and the creator registered for the row's class, constructs the
 * object and sets its identity in a fixed order. An ID that cannot be built gives a log line and
 * null.
 */
#include "object/XBaseObject.h"
#include "core/XLogger.h"
#include "object/XObjectIDTable.h"
#include "object/XUniqueName.h"

const juce::String XBaseObject::C_space(" ");
const juce::String XBaseObject::C_equalQuote("=\"");
const juce::String XBaseObject::C_endQuote("\"");
// Built from the constants above: statics of one source file are initialized in the order of their
// definitions, so this one must stay below them.
const juce::String XBaseObject::C_objectIDTag(C_space + "DEF_ID" + C_equalQuote);

void XBaseObject::XobjectInitialize()
{
    displayOrder = -1;
    guiObjectID = C_noObjectID;
    deleted = false;
}

void XBaseObject::XobjectClone(XBaseObject* target, bool deep)
{
    if (target == nullptr)
        return;
    target->componentID = componentID;
    target->displayOrder = displayOrder;
    target->guiObjectID = guiObjectID;
}

bool XBaseObject::XloadXML(juce::XmlElement* element)
{
    return XloadXMLAttribute(element);
}

bool XBaseObject::XloadXMLAttribute(juce::XmlElement* element)
{
    return true;
}

bool XBaseObject::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    if (!XupdateXMLAttribute(stream, second, third))
        return false;
    return stream->write(">", 1);
}

bool XBaseObject::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    // The leading space parts the attribute from what was written before it: object ID 42 gives
    // DEF_ID="42" after a space. The length passed on is in bytes, not characters.
    const juce::String text = C_objectIDTag + juce::String(objectID) + C_endQuote;
    return stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool XBaseObject::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    list.XaddPropertyData(0, true, juce::var((int) componentID));
    return true;
}

bool XBaseObject::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    return false;
}

bool XBaseObject::XprintDXF(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* second,
                            unsigned int& handle)
{
    return XprintDXFAttribute(stream, origin, second, handle, 0xFF000000u);
}

bool XBaseObject::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                     juce::Point<int>* second, unsigned int& handle, unsigned int colour)
{
    return true;
}

void XBaseObject::XreMapObjectID(DormekObjectID id)
{
    // Only the ID changes: the object's class and its guiObjectID stay as they are.
    objectID = id;
}

// ------------------------------------------------------------------------------------ factory

XBaseObject* XBaseObject::XcreateObject(DormekObjectID id, const XBaseObject* parent, const void* data)
{
    // The bands that the factory decides by range (audio-weaver modules 4096-8192, Dante devices
    // 950000-1999999, the reserved 2000000-3999999 and Dante Lua devices 4000000-5999999) are rows
    // of the table like every other ID.
    const XObjectIDEntry* entry = XObjectIDTable::XfindEntry(id);
    if (entry == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBaseObject->XcreateObject: Unknown object ID " + juce::String(id));
        return nullptr;
    }
    return XcreateObjectFromEntry(*entry, id, parent, data);
}

XBaseObject* XBaseObject::XcreateObjectFromEntry(const XObjectIDEntry& entry, DormekObjectID id,
                                                 const XBaseObject* parent, const void* data)
{
    if (entry.kind == DORMEK_ROW_DSP_PROCESSOR)
    {
        XLogger::Xlog(XLOG_ERROR, "XBaseObject->XcreateObject: Should not instantiate DSP Processor Object object ID "
                                      + juce::String(id));
        return nullptr;
    }
    // A row whose class has no registered creator (not built yet, or of a layer not registered)
    // is refused like one that is not implemented.
    const XObjectCreator* creator =
        entry.kind == DORMEK_ROW_CLASS ? XObjectIDTable::XfindCreator(entry.className) : nullptr;
    if (creator == nullptr || creator->construct == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBaseObject->XcreateObject: Not Yet Implemented object ID " + juce::String(id));
        return nullptr;
    }

    XBaseObject* object = creator->construct(data);
    // XobjectInitialize is virtual and derived versions may read the object ID and parent, so both
    // are set before it. It also resets guiObjectID to none, so the table's value has to follow
    // it.
    object->objectID = id;
    object->parent = const_cast<XBaseObject*>(parent);
    object->XobjectInitialize();
    object->guiObjectID = entry.guiObjectID;

    // Extras are made only when the creator has a hook to take them. A row with just
    // DORMEK_EXTRA_UNIQUE_NAMES passes a new name allocator and null for the IDs, so the hook must
    // accept null for either.
    if (creator->takeContainerExtras != nullptr && entry.containerExtras != DORMEK_EXTRA_NONE)
    {
        XUniqueName* names = (entry.containerExtras & DORMEK_EXTRA_UNIQUE_NAMES) != 0 ? new XUniqueName() : nullptr;
        XUnique32BitID* ids = (entry.containerExtras & DORMEK_EXTRA_32BIT_IDS) != 0 ? new XUnique32BitID() : nullptr;
        creator->takeContainerExtras(object, names, ids);
    }
    return object;
}
