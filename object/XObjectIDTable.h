#pragma once
// The object-ID table that the factory consults: for every object ID that the system knows, the
// class to construct, the GUI object ID of the new object and the extras a new container gets, or
// the reason why the ID is refused. The rows are constant data (XObjectIDTableData.cpp); the
// look-up index is built once on first use and only read afterwards, from any thread.
//
// The rows name their class; they do not know it. Each layer above the object model keeps one
// table of the creators of its own classes and registers it here (XregisterCreators) before
// anything is created: the application registers every layer at start-up, tests the layers they
// link. A row whose class has no registered creator (a class not built yet, or of a layer not
// registered) is refused like a not-yet-implemented ID. A layer's table names the class as its
// rows do:
//     { "XProjectContainer", &XPlainCreator<XProjectContainer>::C_creator },
//     { "XBrivantaDadazDevice", &XDataCreator<XBrivantaDadazDevice, XPhysicalDevice>::C_creator },
// A class that offers XsetUniqueNameRegistry and XsetUnique32BitIDAllocator receives the extras
// its row asks for; other classes receive none.

#include <juce_core/juce_core.h>
#include <type_traits>
#include "object/XBaseObject.h"

class XUniqueName;
class XUnique32BitID;

/** What a row of the table does with its IDs. */
enum DormekObjectIDRowKind
{
    DORMEK_ROW_CLASS = 0,              // construct the row's class (when its creator is set)
    DORMEK_ROW_NOT_YET_IMPLEMENTED = 1, // refused with the not-yet-implemented line
    DORMEK_ROW_DSP_PROCESSOR = 2       // refused with the DSP-processor line
};

/** The extra objects that the factory gives a new container (bits of a row's extras column). */
enum DormekContainerExtras
{
    DORMEK_EXTRA_NONE = 0,
    DORMEK_EXTRA_UNIQUE_NAMES = 1, // a new empty XUniqueName registry
    DORMEK_EXTRA_32BIT_IDS = 2     // a new empty XUnique32BitID allocator
};

/** Function that hands a new container its extras. */
using XContainerExtrasTaker = void (*)(XBaseObject* object, XUniqueName* names, XUnique32BitID* ids);

/** How the factory builds the objects of one class. */
struct XObjectCreator
{
    /** Constructs the object; data is the constructor argument of the kinds that take one. */
    XBaseObject* (*construct)(const void* data);
    /** Hands a new container its extras (either may be null) and takes ownership of them; null for
        classes that take none. */
    XContainerExtrasTaker takeContainerExtras;
};

/** Whether T takes container extras: it offers XsetUniqueNameRegistry(XUniqueName*) and
    XsetUnique32BitIDAllocator(XUnique32BitID*), each taking ownership and deleting what it held. */
template <class T, class = void>
struct XTakesContainerExtras : std::false_type
{
};

template <class T>
struct XTakesContainerExtras<
    T, std::void_t<decltype(std::declval<T&>().XsetUniqueNameRegistry(static_cast<XUniqueName*>(nullptr))),
                   decltype(std::declval<T&>().XsetUnique32BitIDAllocator(static_cast<XUnique32BitID*>(nullptr)))>>
    : std::true_type
{
};

/** Shared part of the creators: the hand-over of container extras for class T (none when T does
    not take them). */
template <class T, bool = XTakesContainerExtras<T>::value>
struct XContainerExtrasOf
{
    static constexpr XContainerExtrasTaker C_take = nullptr;
};

template <class T>
struct XContainerExtrasOf<T, true>
{
    static void xtake(XBaseObject* object, XUniqueName* names, XUnique32BitID* ids)
    {
        T* container = dynamic_cast<T*>(object);
        if (names != nullptr)
            container->XsetUniqueNameRegistry(names);
        if (ids != nullptr)
            container->XsetUnique32BitIDAllocator(ids);
    }

    static constexpr XContainerExtrasTaker C_take = &xtake;
};

/** Creator of a class built with its default constructor (data ignored). */
template <class T>
struct XPlainCreator
{
    static XBaseObject* xconstruct(const void*) { return new T(); }
    static constexpr XObjectCreator C_creator = { &xconstruct, XContainerExtrasOf<T>::C_take };
};

/** Creator of a class built from the factory's data argument as an A*. */
template <class T, class A>
struct XDataCreator
{
    static XBaseObject* xconstruct(const void* data) { return new T(static_cast<A*>(const_cast<void*>(data))); }
    static constexpr XObjectCreator C_creator = { &xconstruct, XContainerExtrasOf<T>::C_take };
};

/** The creator of one class under the name the table's rows give the class: one row of a layer's
    table of creators. */
struct XClassCreator
{
    const char* className;
    const XObjectCreator* creator;
};

/** One row of the table. */
struct XObjectIDEntry
{
    /** The row's IDs: single IDs and inclusive ranges, "1-2, 5-36, 39". */
    const char* ids;
    DormekObjectIDRowKind kind;
    /** Name of the row's class, under which its layer registers the creator; null for refused rows. */
    const char* className;
    /** GUI object ID given to the new object (C_none: no view). */
    DormekObjectID guiObjectID;
    /** Bits of DormekContainerExtras. */
    int containerExtras;
};

/** One inclusive range of IDs. */
struct XObjectIDRange
{
    DormekObjectID first;
    DormekObjectID last;
};

class XObjectIDTable
{
public:
    XObjectIDTable() = delete;

    static constexpr DormekObjectID C_none = XBaseObject::C_noObjectID;

    /** The rows, in the order of the ID bands. */
    static const XObjectIDEntry C_entries[];
    static const int C_entryCount;

    /** The row that holds id, or null when no row does. */
    static const XObjectIDEntry* XfindEntry(DormekObjectID id);

    /** Adds a layer's table of creators: from then on every row that names one of its classes
        creates that class. A class registered again keeps the newer creator. Any thread; the
        application registers every layer at start-up, before anything is created. */
    static void XregisterCreators(const XClassCreator* creators, int count);
    /** The creator registered under a class name; null when none is (or the name is null). Any
        thread. */
    static const XObjectCreator* XfindCreator(const char* className);

    /** Reads an IDs column ("1-2, 5-36, 39") into ranges; false for a malformed text. */
    static bool XparseIDRanges(const char* ids, juce::Array<XObjectIDRange>& ranges);
};
