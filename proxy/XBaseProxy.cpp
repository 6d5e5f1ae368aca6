/*
 * Takes numbered commands with up to ten arguments, runs each on the caller's thread or hands it
 * to a pooled processor, and decides when the proxy may be deleted. The XprocessRemoteCommand
 * overloads pack their arguments into an array and meet in xqueue. At once or later,
 * XperformRemoteCommandWithArguments turns the array back into a call of the virtual handler of
 * that arity, where the base versions only log. Holds are counted under commandHoldLock, and
 * whichever comes last, the final release or the request to delete, destroys the proxy.
 */
#include "proxy/XBaseProxy.h"
#include "core/XLogger.h"
#include "proxy/XProxyProcessorPool.h"

XBaseProxy::XBaseProxy()
{
    // Both fields are inherited, so they are assigned in the body; a member initialiser list can
    // name only the class's own members and direct bases.
    objectID = C_noObjectID;
    parent = nullptr;
}

XBaseProxy::~XBaseProxy()
{
    // A proxy is deleted only when no command holds it (XdeleteWhenIdle); anything else is a fault
    // of the owner.
    jassert(XgetPendingCommandCount() == 0);
}

void XBaseProxy::XobjectInitialize()
{
    XBaseObject::XobjectInitialize();
    // Stored directly and not through XsetProxyOnlineStatus, which is virtual: an override that
    // reacts to a change of status is not run by initialisation.
    proxyOnline = false;
}

void XBaseProxy::XobjectClone(XBaseObject*, bool)
{
    // The method returns nothing, so this log entry is the one sign a caller gets that the target
    // was left untouched.
    XLogger::Xlog(XLOG_ERROR, "XBaseProxy::XobjectClone: Does NOT support object clone for Proxy!");
}

bool XBaseProxy::XsetProxyOnlineStatus(bool online)
{
    // Swap and comparison are one atomic step. When two threads both set an offline proxy online,
    // just one of them gets true, so a reaction to the change runs once.
    return proxyOnline.exchange(online) != online;
}

// ------------------------------------------------------------------------------------------------ dispatch

bool XBaseProxy::xqueue(XProxyProcessingMode mode, XProxyCommandType command, const juce::var* arguments, int arity)
{
    // The place is drawn here, on the queuing thread, before the command reaches the pool: the
    // pool's threads start in any order, and only the queuing thread knows which of two pushes
    // came first.
    auto place = XdrawUnitPlace(command);
    // The place is a local of this call, so it outlives the handler: its turn is waited for first,
    // and it is destroyed only after the handler has returned its result.
    if (mode == PROXY_MODE_SYNCHRONOUS)
    {
        if (place != nullptr)
            place->XwaitForTurn();
        return XperformRemoteCommandWithArguments(command, arguments, arity);
    }
    // Any other number is refused before a processor is taken from the pool; the place drawn above
    // is destroyed on return.
    if (mode != PROXY_MODE_ASYNCHRONOUS)
    {
        XLogger::Xlog(XLOG_ERROR, "XBaseProxy->XprocessRemoteCommand: Invalid proxy command mode! command operation aborted!");
        return false;
    }

    auto* pool = XProxyProcessorPool::XgetInstance();
    XProxyProcessor* processor = pool != nullptr ? pool->XgetProcessor() : nullptr;
    // A missing pool and a pool that gives no processor end the same way: logged, false, and the
    // handler never runs.
    if (processor == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBaseProxy->XprocessRemoteCommand: Cannot create processor. command operation aborted!");
        return false;
    }
    // Everything the command needs is stored before XstartCommand, because the processor's thread
    // may read these fields as soon as it starts.
    processor->proxy = this;
    processor->command = command;
    // Copying a juce::var shares an object it refers to by reference count. The command therefore
    // sees later changes that the caller makes to such an object, while plain numbers and strings
    // are its own.
    for (int i = 0; i < arity; ++i)
        processor->arguments[i] = arguments[i];
    // Tells the processor how many slots count. Slots from arity upwards are not written here and
    // must not be read for this command.
    processor->arity = arity;
    processor->unitPlace = std::move(place);
    // A command no thread could take has given its place back: it is told failed.
    return processor->XstartCommand();
}

bool XBaseProxy::XperformRemoteCommandWithArguments(XProxyCommandType command, const juce::var* a, int arity)
{
    // The array must hold at least arity entries: arity 3 reads a[0] to a[2]. The calls are
    // virtual and made through this class, so a derived class's override of the matching arity is
    // the one that runs.
    switch (arity)
    {
        // The array is not touched here, which is why the overload without arguments may pass a
        // null pointer.
        case 0: return XperformRemoteCommand(command);
        case 1: return XperformRemoteCommand(command, a[0]);
        case 2: return XperformRemoteCommand(command, a[0], a[1]);
        case 3: return XperformRemoteCommand(command, a[0], a[1], a[2]);
        case 4: return XperformRemoteCommand(command, a[0], a[1], a[2], a[3]);
        case 5: return XperformRemoteCommand(command, a[0], a[1], a[2], a[3], a[4]);
        case 6: return XperformRemoteCommand(command, a[0], a[1], a[2], a[3], a[4], a[5]);
        case 7: return XperformRemoteCommand(command, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        case 8: return XperformRemoteCommand(command, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        case 9: return XperformRemoteCommand(command, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
        case 10: return XperformRemoteCommand(command, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
        // A negative arity or one above 10 reaches no handler and is not logged; the caller sees
        // only false.
        default: return false;
    }
}

std::unique_ptr<XDeviceUploadUnit::XPlace> XBaseProxy::XdrawUnitPlace(XProxyCommandType)
{
    // With null, xqueue waits for no turn and a queued command carries no place.
    return nullptr;
}

bool XBaseProxy::XprocessRemoteCommand(XProxyProcessingMode m, XProxyCommandType c)
{
    return xqueue(m, c, nullptr, 0);
}
bool XBaseProxy::XprocessRemoteCommand(XProxyProcessingMode m, XProxyCommandType c, const juce::var& a1)
{
    // This local array may die on return: by then xqueue has either finished the handler or copied
    // the elements into the processor. The same holds for the longer overloads below.
    const juce::var a[] = { a1 };
    return xqueue(m, c, a, 1);
}
bool XBaseProxy::XprocessRemoteCommand(XProxyProcessingMode m, XProxyCommandType c, const juce::var& a1,
                                       const juce::var& a2)
{
    const juce::var a[] = { a1, a2 };
    return xqueue(m, c, a, 2);
}
bool XBaseProxy::XprocessRemoteCommand(XProxyProcessingMode m, XProxyCommandType c, const juce::var& a1,
                                       const juce::var& a2, const juce::var& a3)
{
    const juce::var a[] = { a1, a2, a3 };
    return xqueue(m, c, a, 3);
}
bool XBaseProxy::XprocessRemoteCommand(XProxyProcessingMode m, XProxyCommandType c, const juce::var& a1,
                                       const juce::var& a2, const juce::var& a3, const juce::var& a4)
{
    // The number passed to xqueue must equal the length of the array, here 4; a larger one would
    // read past its end.
    const juce::var a[] = { a1, a2, a3, a4 };
    return xqueue(m, c, a, 4);
}
bool XBaseProxy::XprocessRemoteCommand(XProxyProcessingMode m, XProxyCommandType c, const juce::var& a1,
                                       const juce::var& a2, const juce::var& a3, const juce::var& a4,
                                       const juce::var& a5)
{
    const juce::var a[] = { a1, a2, a3, a4, a5 };
    return xqueue(m, c, a, 5);
}
bool XBaseProxy::XprocessRemoteCommand(XProxyProcessingMode m, XProxyCommandType c, const juce::var& a1,
                                       const juce::var& a2, const juce::var& a3, const juce::var& a4,
                                       const juce::var& a5, const juce::var& a6)
{
    const juce::var a[] = { a1, a2, a3, a4, a5, a6 };
    return xqueue(m, c, a, 6);
}
bool XBaseProxy::XprocessRemoteCommand(XProxyProcessingMode m, XProxyCommandType c, const juce::var& a1,
                                       const juce::var& a2, const juce::var& a3, const juce::var& a4,
                                       const juce::var& a5, const juce::var& a6, const juce::var& a7)
{
    const juce::var a[] = { a1, a2, a3, a4, a5, a6, a7 };
    return xqueue(m, c, a, 7);
}
bool XBaseProxy::XprocessRemoteCommand(XProxyProcessingMode m, XProxyCommandType c, const juce::var& a1,
                                       const juce::var& a2, const juce::var& a3, const juce::var& a4,
                                       const juce::var& a5, const juce::var& a6, const juce::var& a7,
                                       const juce::var& a8)
{
    const juce::var a[] = { a1, a2, a3, a4, a5, a6, a7, a8 };
    return xqueue(m, c, a, 8);
}
bool XBaseProxy::XprocessRemoteCommand(XProxyProcessingMode m, XProxyCommandType c, const juce::var& a1,
                                       const juce::var& a2, const juce::var& a3, const juce::var& a4,
                                       const juce::var& a5, const juce::var& a6, const juce::var& a7,
                                       const juce::var& a8, const juce::var& a9)
{
    const juce::var a[] = { a1, a2, a3, a4, a5, a6, a7, a8, a9 };
    return xqueue(m, c, a, 9);
}
bool XBaseProxy::XprocessRemoteCommand(XProxyProcessingMode m, XProxyCommandType c, const juce::var& a1,
                                       const juce::var& a2, const juce::var& a3, const juce::var& a4,
                                       const juce::var& a5, const juce::var& a6, const juce::var& a7,
                                       const juce::var& a8, const juce::var& a9, const juce::var& a10)
{
    // Ten is the limit all along the road: a longer command would need its own overload, handler
    // and case in XperformRemoteCommandWithArguments, and room in the processor's arguments.
    const juce::var a[] = { a1, a2, a3, a4, a5, a6, a7, a8, a9, a10 };
    return xqueue(m, c, a, 10);
}

// ------------------------------------------------------------------------------------------------ base handlers

bool XBaseProxy::xunknown(XProxyCommandType command, int arity)
{
    // The arity is logged with the number because handlers are chosen by both: a number handled
    // with two arguments is still unknown when it arrives with one.
    XLogger::Xlog(XLOG_ERROR, "XBaseProxy->XperformRemoteCommand: unknown command with " + juce::String(arity)
                                  + " argument :" + juce::String((int) command));
    return false;
}

// Reached when no derived class handles the number at this arity. A class that overrides one
// overload hides the others by name, so derived classes call these with the base class's name in
// front.
bool XBaseProxy::XperformRemoteCommand(XProxyCommandType c) { return xunknown(c, 0); }
bool XBaseProxy::XperformRemoteCommand(XProxyCommandType c, const juce::var&) { return xunknown(c, 1); }
bool XBaseProxy::XperformRemoteCommand(XProxyCommandType c, const juce::var&, const juce::var&)
{
    return xunknown(c, 2);
}
bool XBaseProxy::XperformRemoteCommand(XProxyCommandType c, const juce::var&, const juce::var&, const juce::var&)
{
    return xunknown(c, 3);
}
bool XBaseProxy::XperformRemoteCommand(XProxyCommandType c, const juce::var&, const juce::var&, const juce::var&,
                                       const juce::var&)
{
    return xunknown(c, 4);
}
bool XBaseProxy::XperformRemoteCommand(XProxyCommandType c, const juce::var&, const juce::var&, const juce::var&,
                                       const juce::var&, const juce::var&)
{
    return xunknown(c, 5);
}
bool XBaseProxy::XperformRemoteCommand(XProxyCommandType c, const juce::var&, const juce::var&, const juce::var&,
                                       const juce::var&, const juce::var&, const juce::var&)
{
    return xunknown(c, 6);
}
bool XBaseProxy::XperformRemoteCommand(XProxyCommandType c, const juce::var&, const juce::var&, const juce::var&,
                                       const juce::var&, const juce::var&, const juce::var&, const juce::var&)
{
    return xunknown(c, 7);
}
bool XBaseProxy::XperformRemoteCommand(XProxyCommandType c, const juce::var&, const juce::var&, const juce::var&,
                                       const juce::var&, const juce::var&, const juce::var&, const juce::var&,
                                       const juce::var&)
{
    return xunknown(c, 8);
}
bool XBaseProxy::XperformRemoteCommand(XProxyCommandType c, const juce::var&, const juce::var&, const juce::var&,
                                       const juce::var&, const juce::var&, const juce::var&, const juce::var&,
                                       const juce::var&, const juce::var&)
{
    return xunknown(c, 9);
}
bool XBaseProxy::XperformRemoteCommand(XProxyCommandType c, const juce::var&, const juce::var&, const juce::var&,
                                       const juce::var&, const juce::var&, const juce::var&, const juce::var&,
                                       const juce::var&, const juce::var&, const juce::var&)
{
    return xunknown(c, 10);
}

// ------------------------------------------------------------------------------------------------ holds

void XBaseProxy::XholdForCommand()
{
    // The lock makes this increment and the test in XdeleteWhenIdle exclude each other, so a hold
    // is either counted before the test or comes after it.
    std::lock_guard<std::mutex> guard(commandHoldLock);
    ++pendingCommands;
}

void XBaseProxy::XreleaseAfterCommand()
{
    bool deleteNow = false;
    {
        // The inner block ends the lock before the deletion below, since the mutex is a member and
        // must not be destroyed while locked.
        std::lock_guard<std::mutex> guard(commandHoldLock);
        // Counts down first, then tests. With two holds and deletion requested, the first release
        // leaves 1 and deletes nothing; the second leaves 0 and deletes. Without a request the
        // proxy stays alive at 0.
        deleteNow = --pendingCommands == 0 && deleteRequested;
    }
    if (deleteNow)
        delete this;
}

void XBaseProxy::XdeleteWhenIdle()
{
    // Runs while the object is still whole, so the derived class's override is called; from the
    // base destructor it would be the base version. The lock is not held here, so the override may
    // wait for threads that hold or release the proxy.
    xleaveBeforeDeletion();
    {
        std::lock_guard<std::mutex> guard(commandHoldLock);
        if (pendingCommands > 0)
        {
            // Set under the same lock as the test, so the last release cannot slip between them:
            // it has either already brought the count to 0, or it will find this flag.
            deleteRequested = true;
            return;
        }
    }
    // Reached only with no hold left and the lock released. Callers must not touch the proxy after
    // this method, whichever way it ended.
    delete this;
}

int XBaseProxy::XgetPendingCommandCount() const
{
    // The count is a snapshot and may be out of date once the lock is released.
    std::lock_guard<std::mutex> guard(commandHoldLock);
    return pendingCommands;
}
