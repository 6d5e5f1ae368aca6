#pragma once
// The payload of every drag: what kind of thing is dragged and the objects dragged, carried inside
// the drag description (a juce::var holding this reference-counted object). The payload holds its
// own copy of the dragged objects, taken when the drag starts; views among them are watched, so a
// view deleted during the drag makes the payload refuse to hand its objects out. Drop targets take
// the payload through XfromDescription with the kind they accept and the objects through
// XgetObjects, which casts each one with a checked cast. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

class XBaseObject;

/** The kind of a drag's payload. */
enum XDragAndDropType
{
    XDRAG_NOTHING = 0,            // a disabled library leaf: accepted by no drop target
    XDRAG_DEVICE_DEFINITION = 1,  // a device model from the object library
    XDRAG_SYSTEM_DEFINITION = 2,  // a system component from the object library
    XDRAG_DSP_DEFINITION = 4,     // a DSP module from the object library
    XDRAG_CTL_DEFINITION = 5,     // a control-logic block from the object library
    XDRAG_CONTROL_DEFINITION = 6, // a control widget from the object library
    XDRAG_COMPONENTS = 7,         // the placed views being dragged
    XDRAG_POINTS = 8,             // the point views being dragged
    XDRAG_DANTE_DEVICE = 9,       // a device of the Dante overview
    XDRAG_BRANCH_ONLY = 10,       // the only kind a branch item accepts; no drag source makes it
    XDRAG_THIRD_PARTY_CONTROL_DEFINITION = 11, // a 3rd-party control widget from the object library
    XDRAG_GENERIC_CONTROL_DEFINITION = 13,     // a Lua-driver control widget from the object library
    XDRAG_PRESET = 14,            // a preset of the object library
    XDRAG_AW_SUPER_MODULE_DEFINITION = 15,     // an audio-weaver super module from the object library
};

class XDragAndDropData : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDragAndDropData>;

    /** A payload of the kind carrying a copy of the objects, in their order; null entries are kept
        and make XgetObjects refuse. */
    XDragAndDropData(XDragAndDropType kind, const juce::Array<XBaseObject*>& objects);
    /** A payload carrying one object (which may be null for kinds that carry nothing). */
    XDragAndDropData(XDragAndDropType kind, XBaseObject* object);
    ~XDragAndDropData() override;

    /** The drag description that carries the payload. */
    static juce::var XmakeDescription(XDragAndDropType kind, const juce::Array<XBaseObject*>& objects);

    /** The payload of a drag description when it holds one of the given kind; null for a
        description without an object, holding another class, or of another kind. */
    /** The drag description of a library item that is not a placed object (a definition, a
        preset): the item is carried untyped and unwatched (not owned; the library keeps it for the
        whole run). */
    static juce::var XmakeItemDescription(XDragAndDropType kind, void* item);
    /** The library item carried, or null. */
    void* XgetItem() const { return item; }

    static XDragAndDropData* XfromDescription(const juce::var& description, XDragAndDropType kind);

    XDragAndDropType XgetKind() const { return kind; }
    int XgetCount() const { return (int) entries.size(); }

    /** The carried objects as T, in order. False, and out left empty, when any of them is null,
        is a view that has been deleted since the drag began, or is not a T. */
    template <class T>
    bool XgetObjects(juce::Array<T*>& out) const
    {
        out.clearQuick();
        juce::Array<T*> cast;
        for (int i = 0; i < (int) entries.size(); ++i)
        {
            XBaseObject* object = xliveObject(i);
            T* typed = object != nullptr ? dynamic_cast<T*>(object) : nullptr;
            if (typed == nullptr)
                return false;
            cast.add(typed);
        }
        out.swapWith(cast);
        return true;
    }

private:
    struct Entry
    {
        XBaseObject* object = nullptr;
        /** Set when the object is a view: cleared by JUCE when the view is deleted. */
        juce::Component::SafePointer<juce::Component> view;
        bool isView = false;
    };

    /** The object of entry i, or null when it is null or a deleted view. */
    XBaseObject* xliveObject(int index) const;
    void xadd(XBaseObject* object);

    const XDragAndDropType kind;
    std::vector<Entry> entries;
    void* item = nullptr; // not owned

    JUCE_DECLARE_NON_COPYABLE(XDragAndDropData)
};
