/*
 * Builds the reference-counted payload that a drag description carries and reads it back at the
 * drop. Dragged objects go in through xadd, which notes whether each is a component; xliveObject
 * relies on that note to tell a deleted view from an object that never was one.
 */
#include "gui/toolkit/XDragAndDropData.h"
#include "object/XBaseObject.h"

XDragAndDropData::XDragAndDropData(XDragAndDropType dragKind, const juce::Array<XBaseObject*>& objects)
    : kind(dragKind)
{
    entries.reserve((size_t) objects.size());
    for (auto* object : objects)
        xadd(object);
}

XDragAndDropData::XDragAndDropData(XDragAndDropType dragKind, XBaseObject* object) : kind(dragKind)
{
    xadd(object);
}

XDragAndDropData::~XDragAndDropData() = default;

juce::var XDragAndDropData::XmakeDescription(XDragAndDropType dragKind, const juce::Array<XBaseObject*>& objects)
{
    return juce::var(new XDragAndDropData(dragKind, objects));
}

juce::var XDragAndDropData::XmakeItemDescription(XDragAndDropType dragKind, void* libraryItem)
{
    auto* payload = new XDragAndDropData(dragKind, juce::Array<XBaseObject*>());
    // The entry list stays empty, so XgetCount gives 0 and only XgetItem reaches the item.
    payload->item = libraryItem;
    return juce::var(payload);
}

XDragAndDropData* XDragAndDropData::XfromDescription(const juce::var& description, XDragAndDropType wanted)
{
    auto* payload = dynamic_cast<XDragAndDropData*>(description.getObject());
    if (payload == nullptr || payload->kind != wanted)
        return nullptr;
    return payload;
}

void XDragAndDropData::xadd(XBaseObject* object)
{
    Entry entry;
    entry.object = object;
    if (auto* component = dynamic_cast<juce::Component*>(object))
    {
        entry.view = component;
        entry.isView = true;
    }
    entries.push_back(entry);
}

XBaseObject* XDragAndDropData::xliveObject(int index) const
{
    const Entry& entry = entries[(size_t) index];
    // After the view's deletion entry.object still holds the old address, so this test must come
    // before it is handed out.
    if (entry.isView && entry.view == nullptr)
        return nullptr;
    return entry.object;
}
