#pragma once
// The container that is also a named, placeable object (the lists of a project and the web-server,
// Lua-driver and controller projects), carrying the modified state of a document up to its parent
// and down to its children; and the undoable container, which records every add, delete and
// modification of a child on a grouped undo stack that one call reverts group by group.
// Owned by the parent document or device; message thread only, no locks.

#include <juce_core/juce_core.h>
#include <deque>
#include <unordered_map>
#include "model/component/XNamedComponent.h"
#include "model/container/XBaseContainer.h"

class XLink;

class XNamedContainer : public XBaseContainer, public XNamedComponent
{
public:
    XNamedContainer() = default;
    /** Deletes the children while the object side is still whole. */
    ~XNamedContainer() override;

    /** The base add, then the container (and its parents) become modified. */
    void XaddChild(XBaseObject* child) override;
    /** The base removal, then the container (and its parents) become modified. */
    void XremoveChild(XBaseObject* child) override;
    using XBaseContainer::XremoveChild;

    /** Sets the modified flag (a set flag also sends a change) and passes it to every component
        child. Always true. */
    bool XpropagateChildModifiedState(bool modified) override;
    /** A change the container listens to marks it modified and makes it send a change. */
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XNamedContainer)
};


/** One entry of the undo stack: the added child, the snapshot of a modified object, the deleted
    child itself, or (object null) the marker that starts a group. */
struct XUndoEntry
{
    DormekUndoActionType action = DORMEK_UNDO_GROUP_START;
    XBaseObject* object = nullptr;
    /** The entry owns its object (modify and delete entries); its keep-on-removal flag is set. */
    bool owned = false;
};

class XUndoableContainer : public XNamedContainer
{
public:
    XUndoableContainer() = default;
    /** Clears the stack (deleting what it owns), then the children. */
    ~XUndoableContainer() override;

    /** Adds the child and, unless loading or undoing, records it in a group of its own. */
    void XaddChild(XBaseObject* child) override;
    /** Removes the child and, unless loading or undoing, keeps it alive in a delete entry. */
    void XremoveChild(XBaseObject* child) override;
    using XBaseContainer::XremoveChild;
    /** Removes every child, then empties the stack: every removed child ends deleted. */
    void XclearContainer() override;

    /** Opens a group: pushes a marker unless loading, undoing or holding a group, or the newest
        entry is already one. */
    void XpushUndoBufferStart() override;
    /** Records one entry (add, modify before the change, delete). */
    void XpushUndoBuffer(DormekUndoActionType action, XBaseObject* object) override;
    /** Drops the entries naming object (which its owner deletes next); the object is not deleted. */
    void XforgetUndoObject(XBaseObject* object) override;
    /** Reverts the most recent group. */
    void XperformUndoAction();
    /** Deletes every entry and the objects the entries own. */
    void XclearUndoBuffer();
    /** When the stack holds nothing but one group marker, removes and frees it; true then. */
    bool XdropLoneGroupMarker();
    /** Removes the newest entries until depth remain, deleting what they own (an edit that was
        refused takes back what was recorded for it). */
    void XdropUndoEntriesAbove(size_t depth);

    /** Loading suspends recording (the component loader sets it around reading the element). */
    void XsetUndoSuspended(bool suspended) override { loading = suspended; }

    const std::deque<XUndoEntry*>& XgetUndoStack() const { return undoStack; }

    /** Set by an editor around an operation on several objects: one group for all of them. */
    bool groupHold = false;
    /** Set while the container is loaded: nothing is recorded, removed children are deleted. */
    bool loading = false;
    /** Set while an undo runs. */
    bool performing = false;

private:
    /** Drops the markers on top of the stack. */
    void xpopUndoStart();
    /** Reverts one link entry of a group: a deleted link is given back to its source point, a
        modified one restored, an added one disconnected and deleted. */
    void xundoLink(XUndoEntry& entry);
    /** Deletes a link the undo is done with, after dropping the older entries that name it. */
    void xdropLink(XLink* link);
    /** Copies a link snapshot into the live link with its ends. */
    void xrestoreLink(XLink& snapshot, bool inOut);
    /** Deletes an entry's object when the entry owns it. */
    static void xdeleteOwnedObject(XUndoEntry* entry);
    /** Puts an entry on top of the stack and counts its object. */
    void xpushEntry(XUndoEntry* entry);
    /** Takes the newest entry off the stack (the caller deletes it). */
    XUndoEntry* xpopEntry();
    /** Removes and deletes the entries that match, counting their objects out; an object no entry
        names is not looked for at all. */
    template <class Matches>
    void xeraseEntriesNaming(const XBaseObject* object, Matches matches);

    std::deque<XUndoEntry*> undoStack;
    /** How many entries of the stack name each object: a link or child deleted by its owner is
        looked for on the stack only when an entry names it, so that deleting many objects does
        not walk the stack once per object. */
    std::unordered_map<const XBaseObject*, int> entriesNaming;

    JUCE_DECLARE_NON_COPYABLE(XUndoableContainer)
};
