/*
 * Keeps a container's modified state in step with its parent and children, and records child edits
 * so that they can be undone. Adding, removing or modifying a child pushes an entry onto one
 * stack, with marker entries separating the groups. XperformUndoAction takes entries off down to
 * the next marker, sorts them into components and links, and replays them while the performing
 * flag stops the replay from being recorded. A map counts how many entries name each object; it
 * has to change together with the stack, so entries go on and off through xpushEntry, xpopEntry
 * and xeraseEntriesNaming.
 */
#include "model/container/XNamedContainer.h"
#include "core/XLogger.h"
#include "model/component/XConnectivityComponent.h"
#include "model/component/XLink.h"
#include "model/component/XSizableComponent.h"

#include <algorithm>
#include <vector>

// ------------------------------------------------------------------------------------ XNamedContainer

XNamedContainer::~XNamedContainer()
{
    // Base classes are destroyed after this body, the named-component side before the container
    // side. Left to the container's own destructor, the children would go when that side no longer
    // exists.
    xdeleteAllChildren();
}

void XNamedContainer::XaddChild(XBaseObject* child)
{
    XBaseContainer::XaddChild(child);
    // Comes after the base add, so whoever reacts to the modified state already finds the child in
    // the list.
    XpropagateParentModifiedState(true);
}

void XNamedContainer::XremoveChild(XBaseObject* child)
{
    XBaseContainer::XremoveChild(child);
    XpropagateParentModifiedState(true);
}

// Setting the state sends a change message; clearing it, as after a load, is silent here. Children
// that are not components are skipped.
bool XNamedContainer::XpropagateChildModifiedState(bool isModified)
{
    modified = isModified;
    if (isModified)
        sendChangeMessage();
    for (XBaseObject* child : children)
        if (auto* component = dynamic_cast<XComponent*>(child))
            component->XpropagateChildModifiedState(isModified);
    return true;
}

void XNamedContainer::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // Only this container's own flag is set; neither the parent nor the children are told from
    // here.
    modified = true;
    sendChangeMessage();
}

// ------------------------------------------------------------------------------------ XUndoableContainer

XUndoableContainer::~XUndoableContainer()
{
    // Must run before the base destructor deletes the live children. The stack holds raw pointers,
    // so removed children and snapshots that only an entry owns would otherwise leak.
    XclearUndoBuffer();
}

// The child is inserted first, then a marker and an add entry are pushed. While groupHold is set
// no new marker appears, so three adds in a row fall into the group opened before the hold, and
// one undo takes all three out again.
void XUndoableContainer::XaddChild(XBaseObject* child)
{
    XNamedContainer::XaddChild(child);
    XpushUndoBufferStart();
    if (!loading && !performing)
        XpushUndoBuffer(DORMEK_UNDO_ADD, child);
}

void XUndoableContainer::XremoveChild(XBaseObject* child)
{
    // The flag has to be set before the base removal, because it is what keeps the child alive for
    // the delete entry pushed below.
    if (child != nullptr && !loading && !performing)
        child->deleted = true;
    // A child removed for good while loading must not stay named by an add entry that a later
    // undo would act on.
    if (child != nullptr && loading && !performing)
        xeraseEntriesNaming(child, [](const XUndoEntry& entry) { return entry.action == DORMEK_UNDO_ADD; });
    XNamedContainer::XremoveChild(child);
    XpushUndoBufferStart();
    // While loading or undoing the child may be gone by now. The push returns on those flags
    // before it looks at the pointer, and that order of checks has to stay.
    XpushUndoBuffer(DORMEK_UNDO_DELETE, child);
}

void XUndoableContainer::XclearContainer()
{
    XBaseContainer::XclearContainer();
    XclearUndoBuffer();
}

void XUndoableContainer::XpushUndoBufferStart()
{
    if (loading || performing || groupHold)
        return;
    // A marker on top already opens an empty group, so a second call in a row adds nothing.
    if (!undoStack.empty() && undoStack.back() != nullptr && undoStack.back()->action == DORMEK_UNDO_GROUP_START)
        return;
    xpushEntry(new XUndoEntry { DORMEK_UNDO_GROUP_START, nullptr, false });
}

// Each action has its moment: an add or delete records the object itself, while a modify must be
// pushed before the object changes, since the state copied here is the one an undo brings back. A
// null object is logged and ignored.
void XUndoableContainer::XpushUndoBuffer(DormekUndoActionType action, XBaseObject* object)
{
    if (loading || performing)
        return;
    if (object == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::XpushUndoBuffer: Trying to push in empty object. Ignored!");
        return;
    }
    switch (action)
    {
        case DORMEK_UNDO_ADD:
            // Not owned: the child still belongs to the container, and dropping this entry must
            // not delete it.
            xpushEntry(new XUndoEntry { DORMEK_UNDO_ADD, object, false });
            return;
        case DORMEK_UNDO_DELETE:
            // From here the entry is the owner of the removed child, until an undo gives it back
            // or the entry is dropped.
            object->deleted = true;
            xpushEntry(new XUndoEntry { DORMEK_UNDO_DELETE, object, true });
            return;
        case DORMEK_UNDO_MODIFY:
        {
            // Of several changes of one object in a row only the state before the first is kept.
            const XUndoEntry* newest = undoStack.empty() ? nullptr : undoStack.back();
            // Only the newest entry is compared, so a marker or another object's entry in between
            // starts a new snapshot. Five pushes in a row for component 12 keep one snapshot, the
            // state before the first change.
            if (newest != nullptr && newest->action == DORMEK_UNDO_MODIFY && newest->object != nullptr)
            {
                if (auto* link = dynamic_cast<XLink*>(object))
                {
                    // A link is the same link when its four end values are.
                    auto* earlier = dynamic_cast<XLink*>(newest->object);
                    if (earlier != nullptr && earlier->srcCompID == link->srcCompID
                        && earlier->srcOutIndex == link->srcOutIndex && earlier->dstCompID == link->dstCompID
                        && earlier->dstInIndex == link->dstInIndex)
                        return;
                }
                else if (dynamic_cast<XSizableComponent*>(object) == nullptr)
                {
                    XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::XpushUndoBuffer: Unhandled object type! Abort push!");
                    return;
                }
                else if (newest->object->componentID == object->componentID)
                    return;
            }
            // The snapshot is a separate object of the same kind that is never put into the
            // children. The entry names the snapshot and not the live object, which an undo finds
            // again by component ID, or by its end values for a link.
            XBaseObject* snapshot = XBaseObject::XcreateObject(object->objectID, object->parent, nullptr);
            if (snapshot == nullptr)
            {
                XLogger::Xlog(XLOG_ERROR,
                              "XUndoableContainer::XpushUndoBuffer: Error creating a copy of the object! Abort push!");
                return;
            }
            object->XobjectClone(snapshot, false);
            snapshot->deleted = true;
            xpushEntry(new XUndoEntry { DORMEK_UNDO_MODIFY, snapshot, true });
            return;
        }
        // A group marker also ends here: markers are pushed by XpushUndoBufferStart alone.
        default:
            XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::XpushUndoBuffer: Invalid Type :" + juce::String((int) action));
            return;
    }
}

// To be called before the object is deleted. An entry left behind would hold a dangling pointer
// that a later undo writes through.
void XUndoableContainer::XforgetUndoObject(XBaseObject* object)
{
    if (object == nullptr)
        return;
    xeraseEntriesNaming(object, [](const XUndoEntry&) { return true; });
}

void XUndoableContainer::xpushEntry(XUndoEntry* entry)
{
    undoStack.push_back(entry);
    // Markers have no object and are not counted.
    if (entry->object != nullptr)
        ++entriesNaming[entry->object];
}

// The stack must not be empty. The object is used only as a map key and never read, so an entry
// whose object is already deleted can still be taken off.
XUndoEntry* XUndoableContainer::xpopEntry()
{
    XUndoEntry* newest = undoStack.back();
    undoStack.pop_back();
    if (newest != nullptr && newest->object != nullptr)
    {
        const auto counted = entriesNaming.find(newest->object);
        // The key goes with the last entry, so a missing key means that no entry names the object.
        if (counted != entriesNaming.end() && --counted->second <= 0)
            entriesNaming.erase(counted);
    }
    return newest;
}

template <class Matches>
void XUndoableContainer::xeraseEntriesNaming(const XBaseObject* object, Matches matches)
{
    const auto counted = entriesNaming.find(object);
    // The quick way out for an object that was never recorded, without walking the stack.
    if (counted == entriesNaming.end())
        return;
    int left = counted->second;
    // The predicate runs exactly once per entry, so it may delete the entry it rejects. The count
    // is captured by reference because the algorithm may copy the predicate. With two entries
    // naming the object and one matching, left goes from 2 to 1 and the key stays.
    undoStack.erase(std::remove_if(undoStack.begin(), undoStack.end(),
                                   [object, &matches, &left](XUndoEntry* entry) {
                                       const bool names = entry != nullptr && entry->object == object && matches(*entry);
                                       if (names)
                                       {
                                           --left;
                                           delete entry;
                                       }
                                       return names;
                                   }),
                    undoStack.end());
    if (left <= 0)
        entriesNaming.erase(counted);
    else
        counted->second = left;
}

// An undo stops at its group's marker and leaves it on the stack, so the next undo has to clear it
// first. With marker, add A, marker, add B, the first undo takes B and stops at the second marker;
// the second undo drops that marker here and then takes A.
void XUndoableContainer::xpopUndoStart()
{
    while (!undoStack.empty())
    {
        XUndoEntry* newest = undoStack.back();
        if (newest == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::xpopUndoStart: Null undo entry detected");
            xpopEntry();
            return;
        }
        if (newest->action != DORMEK_UNDO_GROUP_START)
            return;
        xpopEntry();
        delete newest;
    }
}

// The pointer is cleared after the delete, so a second call on the same entry does nothing.
void XUndoableContainer::xdeleteOwnedObject(XUndoEntry* entry)
{
    if (entry->owned && entry->object != nullptr)
    {
        delete entry->object;
        entry->object = nullptr;
    }
}

void XUndoableContainer::XperformUndoAction()
{
    // Set before anything is replayed: the XaddChild and XremoveChild calls below would otherwise
    // push new entries onto the stack being undone.
    performing = true;
    xcallListeners(xnotificationListeners(), [](XContainerListener* l) { l->XcontainerUndoOperationStart(); });
    xpopUndoStart();

    // The group, newest first. An object the undo cannot handle is deleted when its entry owns
    // it (an object that an add entry names still belongs to the container).
    std::vector<XUndoEntry> components;
    // Links are kept apart because they can only be handled once the components at their ends are
    // back.
    std::vector<XUndoEntry> links;
    while (!undoStack.empty())
    {
        XUndoEntry* newest = undoStack.back();
        if (newest == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::XpopUndoBuffer: Null undo entry detected");
            xpopEntry();
            break;
        }
        if (newest->action == DORMEK_UNDO_GROUP_START)
            break;
        xpopEntry();
        // The entry is copied because the heap entry is freed at once; the copy in one of the two
        // vectors carries the object and its ownership from here on.
        XUndoEntry entry = *newest;
        delete newest;
        if (entry.object == nullptr)
            continue;
        // The object counts as live again. For an add entry this also lets the removal at the end
        // really free the child.
        entry.object->deleted = false;
        if (dynamic_cast<XSizableComponent*>(entry.object) != nullptr)
            components.push_back(entry);
        else if (dynamic_cast<XLink*>(entry.object) != nullptr)
            links.push_back(entry);
        else
        {
            XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::XperformUndoAction: Undo Pop operation. Unknown object type :"
                                          + juce::String(entry.object->objectID));
            xdeleteOwnedObject(&entry);
        }
    }

    // Newest first matters when one group both modified and deleted a component: the delete entry
    // puts it back, and only then can the modify entry find it by its ID.
    for (XUndoEntry& entry : components)
    {
        switch (entry.action)
        {
            // Left for the last pass, since links may still be attached to this component.
            case DORMEK_UNDO_ADD:
                break;
            case DORMEK_UNDO_DELETE:
                // Ownership returns to the container, so the entry's object must not be deleted
                // here.
                XaddChild(entry.object);
                break;
            case DORMEK_UNDO_MODIFY:
            {
                XBaseObject* live = XgetChildComponent(entry.object->componentID);
                if (auto* sizable = dynamic_cast<XSizableComponent*>(live))
                {
                    // The old state is copied into the live object instead of replacing it, so
                    // pointers that others hold to it stay valid.
                    entry.object->XobjectClone(sizable, false);
                    sizable->sendChangeMessage();
                }
                else
                    XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::XperformUndoAction: Cannot obtain object to undo. Object ID:"
                                                  + juce::String(entry.object->componentID));
                // The snapshot is the entry's own copy, done with either way.
                xdeleteOwnedObject(&entry);
                break;
            }
            default:
                XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::XperformUndoAction: Invalid Action:" + juce::String((int) entry.action));
                break;
        }
    }

    // Deleted components are back: their links can be connected again. Added links go before the
    // components they joined are removed.
    for (XUndoEntry& entry : links)
        xundoLink(entry);

    // The performing flag is still set, so the removal neither records the child nor marks it to
    // be kept.
    for (XUndoEntry& entry : components)
        if (entry.action == DORMEK_UNDO_ADD)
            XremoveChild(entry.object);

    // Listeners hear of the end while performing is still set, so an edit they make in the
    // callback is not recorded.
    xcallListeners(xnotificationListeners(), [](XContainerListener* l) { l->XcontainerUndoOperationEnd(); });
    performing = false;
    // Runs last, when the set of children is final.
    xrenumberDisplayOrders();
}

void XUndoableContainer::XclearUndoBuffer()
{
    XdropUndoEntriesAbove(0);
}

bool XUndoableContainer::XdropLoneGroupMarker()
{
    // False for an empty stack, for two or more entries and for a single real entry.
    if (undoStack.size() != 1 || undoStack.front() == nullptr || undoStack.front()->action != DORMEK_UNDO_GROUP_START)
        return false;
    XdropUndoEntriesAbove(0);
    return true;
}

// Meant for a depth noted before an edit: with 4 entries noted and a marker and a modify pushed
// since, a call with 4 removes those two. A depth at or above the current size removes nothing.
void XUndoableContainer::XdropUndoEntriesAbove(size_t depth)
{
    while (undoStack.size() > depth)
    {
        XUndoEntry* newest = xpopEntry();
        if (newest == nullptr)
            continue;
        // Only an owned object is looked at: the object of an add entry may be gone already (the
        // child of an older add entry is the object of a newer delete entry, deleted just before).
        xdeleteOwnedObject(newest);
        delete newest;
    }
}

// The caller has sorted the entries by type, so the static cast holds. The source point is looked
// up anew from the link, and its behavior decides which of its lists the link belongs to.
void XUndoableContainer::xundoLink(XUndoEntry& entry)
{
    auto* link = static_cast<XLink*>(entry.object);
    XIO* source = link->XreObtainSourceIOObject();
    // The value -1 stands for no source point and matches neither output kind.
    const int behavior = source != nullptr ? source->ioBehavior : -1;
    switch (entry.action)
    {
        // The entry has already left the stack, so a link that its source does not take back has
        // no owner and must be deleted here.
        case DORMEK_UNDO_DELETE:
        {
            if (source == nullptr)
            {
                XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::XperformUndoAction: Error add link object. Abort undo");
                xdropLink(link);
                return;
            }
            if (behavior == DORMEK_IO_INPUT_OUTPUT)
            {
                if (!source->XreConnectRemovedInputAndOutputLink(link))
                    xdropLink(link);
            }
            else if (behavior == DORMEK_IO_OUTPUT)
            {
                if (!source->XreConnectRemovedOutputLink(link))
                    xdropLink(link);
            }
            else
            {
                XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::XperformUndoAction: Error add link object. Inavlid IO type. Abort undo");
                xdropLink(link);
            }
            return;
        }
        // The live link is changed in place. The snapshot is deleted at the end whether or not the
        // restore went through.
        case DORMEK_UNDO_MODIFY:
        {
            if (source == nullptr)
                XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::XperformUndoAction: Error modify link object. Abort undo");
            else if (behavior != DORMEK_IO_OUTPUT && behavior != DORMEK_IO_INPUT_OUTPUT)
                XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::XperformUndoAction: Error modify link object. Inavlid IO type. Abort undo");
            else
                xrestoreLink(*link, behavior == DORMEK_IO_INPUT_OUTPUT);
            delete link; // the entry's own snapshot
            return;
        }
        // The source is told while the link still exists, because it gets the pointer. The link is
        // deleted only after that.
        case DORMEK_UNDO_ADD:
        {
            if (source == nullptr)
            {
                XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::XperformUndoAction: Error delete link object. Abort undo");
                link->XdisconnectComponent();
                xdropLink(link);
                return;
            }
            // A wrong point kind is logged but does not stop the removal: the link is still
            // disconnected and deleted, only the source's notice is left out.
            if (behavior != DORMEK_IO_OUTPUT && behavior != DORMEK_IO_INPUT_OUTPUT)
                XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::XperformUndoAction: Error deleting link object. Inavlid IO type. Abort undo");
            link->XdisconnectComponent();
            if (behavior == DORMEK_IO_INPUT_OUTPUT)
                source->XnotifyInputAndOutputLinkDeleted(link);
            else if (behavior == DORMEK_IO_OUTPUT)
                source->XnotifyOutputLinkDeleted(link);
            source->XpropagateParentModifiedState(true);
            xdropLink(link);
            return;
        }
        default:
            XLogger::Xlog(XLOG_ERROR, "XUndoableContainer::XperformUndoAction: Invalid Action:" + juce::String((int) entry.action));
            return;
    }
}

void XUndoableContainer::xdropLink(XLink* link)
{
    // The same link can be named further down, for example added in one group and deleted in a
    // later one. When the later delete cannot be undone, the older add entry has to go before the
    // link does.
    XforgetUndoObject(link);
    delete link;
}

// Finds the live link by its four end values: the component by source ID, the point by source
// index, then the link by destination ID and index. Nothing changes when no link matches.
void XUndoableContainer::xrestoreLink(XLink& snapshot, bool inOut)
{
    for (XBaseObject* child : children)
    {
        auto* component = dynamic_cast<XConnectivityComponent*>(child);
        if (component == nullptr || component->componentID != snapshot.srcCompID)
            continue;
        // An in-out point is kept among the input points, so for it the source index counts inputs
        // instead of outputs.
        const int count = inOut ? component->numInputPoints : component->numOutputPoints;
        XIO* point = inOut ? component->XgetInputPoint(snapshot.srcOutIndex) : component->XgetOutputPoint(snapshot.srcOutIndex);
        if (snapshot.srcOutIndex >= count || point == nullptr
            || point->ioBehavior != (inOut ? DORMEK_IO_INPUT_OUTPUT : DORMEK_IO_OUTPUT))
            continue;
        for (XLink* live : inOut ? point->inOutSourceLinks : point->outputLinks)
            if (live != nullptr && live->dstCompID == snapshot.dstCompID && live->dstInIndex == snapshot.dstInIndex)
            {
                snapshot.XobjectClone(live, false);
                // Sent after the copy, so listeners see the restored values.
                live->sendChangeMessage();
                return;
            }
    }
}
