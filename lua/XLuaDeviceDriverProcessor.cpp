#include "lua/XLuaDeviceDriverProcessor.h"

#include "core/XCallDeadline.h"
#include "ids/XDSPGenericParameterID.h"
#include "proxy/XDSPProxy.h"
#include "core/XLogger.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "lua/XLuaDeviceDriverManager.h"
#include "lua/XLuaDriverTexts.h"
#include "lua/XLuaScriptValues.h"
#include "net/XTCPControllerClient.h"
#include "net/XTCPServer.h"
#include "net/XUDPClient.h"
#include "net/XUDPServer.h"
#include "net/XURLClientConnection.h"
#include "net/XURLCurlClientConnection.h"
#include "core/XUtility.h"

#include <cstring>

using XLuaLock = juce::GenericScopedLock<XLuaScriptLock>;

XLuaDeviceDriverProcessor::XLuaDeviceDriverProcessor(const juce::String& address,
                                                     XDeviceGenericParameterID* values,
                                                     XLuaDeviceDriverDefinition* definition)
    : XNetworkThread("LuaDriverProcessor", "Lua driver"),
      ipAddress(address),
      ipNumber(XUtility::XconvertStringToIPAddress(address)),
      link(std::make_shared<XLuaDriverLink>())
{
    if (values != nullptr)
    {
        deviceParameters.XcopyFromDeviceIDObject(values);
        hasDeviceParameters = true;
    }
    if (definition != nullptr)
    {
        script = definition->script;
        definitionID = definition->definitionID;
        for (auto* parameter : definition->deviceParamList)
            parameterNames.add(parameter != nullptr ? parameter->name : juce::String());
    }
    limits.owner = this;
    limits.memoryLimit = (size_t) juce::jmax(1LL, XLuaDeviceDriverManager::C_memoryLimitBytes.load());
    limits.instructionLimit = XLuaDeviceDriverManager::C_entryInstructionLimit.load();
    limits.cpuLimitMilliseconds = XLuaDeviceDriverManager::C_entryCPUMilliseconds.load();
    limits.wallClockLimitMilliseconds = XLuaDeviceDriverManager::C_entryWallClockMilliseconds.load();
    lockWindow.XsetWindow(XLuaDeviceDriverManager::C_lockWindowMilliseconds.load());
    lockWindowAllowedMilliseconds = XLuaDeviceDriverManager::C_lockWindowAllowedMilliseconds.load();
    link->processor = this;
}

XLuaDeviceDriverProcessor::~XLuaDeviceDriverProcessor()
{
    XrequestDriverStop();
    {
        const XLuaLock lock(XLuaDeviceDriverManager::C_luaSingleThreadLock);
        link->processor = nullptr;
        xcleanupAllServersAndClients();
        if (state != nullptr)
        {
            // No script finaliser can exist (the sandbox refuses __gc): closing only frees.
            lua_close(state);
            state = nullptr;
        }
        const juce::ScopedLock proxyGuard(proxyListLock);
        for (auto* proxy : proxyList)
            proxy->XdecreaseUseCount(); // at 0 the value-proxy manager may discard it
        proxyList.clear();
    }
    stopTimer();
    // The manager deletes a driver only once its thread has ended.
    jassert(XhasEnded());
}

void XLuaDeviceDriverProcessor::XrequestDriverStop()
{
    stopFlag = true;
    link->stopping = true;
    timerInterval = 0;
    sleepWake.signal();
    XrequestStop();
}

void XLuaDeviceDriverProcessor::xrun()
{
    while (!threadShouldExit() && !stopFlag.load())
    {
        if (!xpause(50))
            break;
        xdeliverDeferredEvents();
    }
}

void XLuaDeviceDriverProcessor::xdeliverDeferredEvents()
{
    {
        const juce::ScopedLock guard(link->deferredLock);
        if (link->deferred.empty())
            return;
    }
    const auto& lock = XLuaDeviceDriverManager::C_luaSingleThreadLock;
    if (!lock.XenterWhile([this] { return !XisStopping() && !threadShouldExit(); }))
        return;
    const XLuaScriptLock::XExitOnLeave release(lock);
    std::vector<std::function<void(XLuaDeviceDriverProcessor&)>> events;
    {
        const juce::ScopedLock guard(link->deferredLock);
        events.swap(link->deferred);
    }
    for (auto& event : events)
        if (!XisStopping())
            event(*this);
}

// ------------------------------------------------------------------------------------------------ start-up

void XLuaDeviceDriverProcessor::XstartProcessor(int id)
{
    const auto& lock = XLuaDeviceDriverManager::C_luaSingleThreadLock;
    const int lockWait = XLuaDeviceDriverManager::C_startLockWaitMilliseconds.load();
    if (!lock.XenterWithin(lockWait))
    {
        // Another driver's script is stuck holding the lock: this one never starts, and nothing
        // of it (its console included) may be touched without the lock.
        processorID = id;
        failed = true;
        link->stopping = true;
        XLogger::Xlog(XLOG_ERROR, "XLuaDeviceDriverProcessor->XstartProcessor: the global Lua lock was not free within "
                                      + juce::String(lockWait)
                                      + " ms, driver not started (driver for " + ipAddress + ", processor ID "
                                      + juce::String(id) + ")");
        return;
    }
    const XLuaScriptLock::XExitOnLeave release(lock);
    processorID = id;
    consoleText.clear();
    XConsoleLog(XLuaDriverText::C_startBanner);
    XConsoleLog(juce::String(XLuaDriverText::C_processorID) + juce::String(id) + "\n");
    replyCallbackFlag = false;
    if (XisStopping())
        return;

    state = XLuaSandbox::XcreateState(limits);
    if (state == nullptr)
    {
        XConsoleLog(XLuaDriverText::C_stateError);
        limits.stop = XLuaStateLimits::C_tooMuchMemory;
        xcheckStopped();
        return;
    }
    lua_pushcfunction(state, [](lua_State* lua) -> int {
        for (const auto& function : XLuaDeviceDriverManager::C_scriptFunctions)
            lua_register(lua, function.name, function.function);
        return 0;
    });
    if (lua_pcall(state, 0, 0, 0) != LUA_OK)
    {
        lua_settop(state, 0);
        xcheckStopped();
        return;
    }

    // The script is text only: a binary chunk is refused as a load error.
    const char* source = script.toRawUTF8();
    if (luaL_loadbufferx(state, source, std::strlen(source), source, "t") != LUA_OK)
    {
        xreportStartError(XLuaDriverText::C_loadError);
        xcheckStopped();
        return;
    }
    int status = LUA_OK;
    {
        xbeginEntry();
        const XCallDeadline::XScope deadline(limits.entryDeadline);
        status = lua_pcall(state, 0, 0, 0);
        xendEntry();
    }
    if (status != LUA_OK)
    {
        xreportStartError(XLuaDriverText::C_chunkError);
        xcheckStopped();
        return;
    }
    xcheckStopped();
    if (state == nullptr)
        return;

    // The parameter table: one field per value, named after the definition's parameter of the
    // same index (empty name when there are fewer names); values by their type.
    std::vector<std::string> storage;
    std::vector<Field> fields;
    if (hasDeviceParameters)
    {
        const auto& attributes = deviceParameters.deviceAttr;
        storage.reserve((size_t) attributes.count * 2);
        for (int i = 0; i < attributes.count; ++i)
        {
            Field field;
            const juce::String name = i < parameterNames.size() ? parameterNames[i] : juce::String();
            storage.emplace_back(name.toStdString());
            field.name = storage.back().data();
            field.nameLength = storage.back().size();
            const unsigned int type = attributes.typeList[i];
            const unsigned char* position = attributes.positionList[i];
            const unsigned int length = attributes.lengthList[i];
            if (type == DORMEK_GENERIC_ATTR_BYTES)
                field.value = xbytes(position, length);
            else if (type == DORMEK_GENERIC_ATTR_STRING)
                field.value = xbytes(position, ::strnlen(reinterpret_cast<const char*>(position), length));
            else if (type == DORMEK_GENERIC_ATTR_BOOL)
                field.value = xboolean(length > 0 && position[0] != 0);
            else if (type >= DORMEK_GENERIC_ATTR_UINT8 && type <= DORMEK_GENERIC_ATTR_DOUBLE)
                field.value = xnumber(XUtility::XreadDouble(attributes.XgetValueText(i)));
            else if (type == DORMEK_GENERIC_ATTR_FLOAT)
                field.value = xnumber(XUtility::XreadDouble(attributes.XgetValueText(i)));
            else
                continue;
            fields.push_back(field);
        }
    }
    std::string address = ipAddress.toStdString();
    Argument table;
    table.type = Argument::C_table;
    const Argument arguments[] = { xnumber(processorID), xbytes(address.data(), address.size()), table };
    Entry entry;
    entry.function = "LuaDriverInitialization";
    entry.arguments = arguments;
    entry.count = 3;
    entry.fields = fields.data();
    entry.fieldCount = (int) fields.size();
    if (xcallScript(entry, XLuaDriverText::C_initialisationError, nullptr))
        consoleText += XLuaDriverText::C_initialisationComplete; // reaches the listeners with the next line
}

void XLuaDeviceDriverProcessor::xreportStartError(const char* message)
{
    juce::String text;
    // A stopped state's error is its stop, which xcheckStopped names.
    if (limits.stop == XLuaStateLimits::C_notStopped && XLuaScriptValues::XreadErrorText(state, text))
        XConsoleLog(juce::String(message) + text + "\n");
    else
        XConsoleLog(message);
    lua_settop(state, 0);
}

// ------------------------------------------------------------------------------------------------ entries

XLuaDeviceDriverProcessor::Argument XLuaDeviceDriverProcessor::xnumber(double value)
{
    Argument argument;
    argument.type = Argument::C_number;
    argument.number = value;
    return argument;
}

XLuaDeviceDriverProcessor::Argument XLuaDeviceDriverProcessor::xbytes(const void* data, size_t length)
{
    Argument argument;
    argument.type = Argument::C_bytes;
    argument.bytes = static_cast<const char*>(data);
    argument.length = length;
    return argument;
}

XLuaDeviceDriverProcessor::Argument XLuaDeviceDriverProcessor::xtext(const juce::String& text, std::string& storage)
{
    storage = text.toStdString();
    return xbytes(storage.data(), storage.size());
}

XLuaDeviceDriverProcessor::Argument XLuaDeviceDriverProcessor::xboolean(bool value)
{
    Argument argument;
    argument.type = Argument::C_boolean;
    argument.flag = value;
    return argument;
}

int XLuaDeviceDriverProcessor::xcallTrampoline(lua_State* lua)
{
    // Plain data only in this frame: a Lua error may leave it at any call below.
    const auto* entry = static_cast<const Entry*>(lua_touserdata(lua, 1));
    lua_settop(lua, 0);
    luaL_checkstack(lua, entry->count + 4, "arguments");
    lua_getglobal(lua, entry->function);
    for (int i = 0; i < entry->count; ++i)
    {
        const Argument& argument = entry->arguments[i];
        if (argument.type == Argument::C_number)
            lua_pushnumber(lua, (lua_Number) argument.number);
        else if (argument.type == Argument::C_boolean)
            lua_pushboolean(lua, argument.flag ? 1 : 0);
        else if (argument.type == Argument::C_bytes)
            lua_pushlstring(lua, argument.bytes != nullptr ? argument.bytes : "", argument.length);
        else
        {
            lua_createtable(lua, 0, entry->fieldCount);
            for (int f = 0; f < entry->fieldCount; ++f)
            {
                const Field& field = entry->fields[f];
                lua_pushlstring(lua, field.name, field.nameLength);
                const Argument& value = field.value;
                if (value.type == Argument::C_number)
                    lua_pushnumber(lua, (lua_Number) value.number);
                else if (value.type == Argument::C_boolean)
                    lua_pushboolean(lua, value.flag ? 1 : 0);
                else
                    lua_pushlstring(lua, value.bytes != nullptr ? value.bytes : "", value.length);
                lua_rawset(lua, -3);
            }
        }
    }
    lua_call(lua, entry->count, 0);
    return 0;
}

bool XLuaDeviceDriverProcessor::xcallScript(const Entry& entry, const char* errorPrefix, const char* unknownName)
{
    if (state == nullptr || XisStopping() || entryDepth > 0)
        return false;
    int status = LUA_OK;
    {
        xbeginEntry();
        const XCallDeadline::XScope deadline(limits.entryDeadline);
        lua_settop(state, 0);
        lua_pushcfunction(state, &XLuaDeviceDriverProcessor::xcallTrampoline);
        lua_pushlightuserdata(state, const_cast<Entry*>(&entry));
        status = lua_pcall(state, 1, 0, 0);
        xendEntry();
    }
    // A stopped state's error is its stop, which xcheckStopped names below.
    if (status != LUA_OK && limits.stop == XLuaStateLimits::C_notStopped)
    {
        juce::String text;
        const bool known = XLuaScriptValues::XreadErrorText(state, text);
        if (errorPrefix != nullptr)
            XConsoleLog(known ? juce::String(errorPrefix) + text + "\n" : juce::String(errorPrefix));
        else
            XConsoleLog(known ? text + "\n"
                              : juce::String(XLuaDriverText::C_unknownError) + (unknownName != nullptr ? unknownName : entry.function)
                                    + "\n");
    }
    lua_settop(state, 0);
    xcheckStopped();
    return status == LUA_OK;
}

void XLuaDeviceDriverProcessor::xcallback(const char* name, std::initializer_list<Argument> arguments,
                                          const char* unknownName)
{
    Entry entry;
    entry.function = name;
    entry.arguments = arguments.begin();
    entry.count = (int) arguments.size();
    xcallScript(entry, nullptr, unknownName);
}

void XLuaDeviceDriverProcessor::xbeginEntry()
{
    XLuaSandbox::XbeginEntry(limits);
    sleepRefusalWritten = false;
    ++entryDepth;
}

void XLuaDeviceDriverProcessor::xendEntry()
{
    --entryDepth;
    const long long held = lockWindow.XaddHold(limits.entryStart, std::chrono::steady_clock::now());
    if (held > lockWindowAllowedMilliseconds && limits.stop == XLuaStateLimits::C_notStopped)
        limits.stop = XLuaStateLimits::C_tooMuchLockTime;
}

void XLuaDeviceDriverProcessor::xcheckStopped()
{
    if (limits.stop == XLuaStateLimits::C_notStopped || failureReported)
        return;
    failureReported = true;
    failed = true;
    link->stopping = true;
    const juce::String reason = XLuaSandbox::XstopText(limits.stop);
    XConsoleLog(juce::String(XLuaDriverText::C_stoppedPrefix) + reason + "\n");
    XLogger::Xlog(XLOG_ERROR, "XLuaDeviceDriverProcessor->xcheckStopped: " + reason + " (driver for " + ipAddress
                                  + ", processor ID " + juce::String(processorID) + ")");
    timerInterval = 0;
    stopTimer();
    sleepWake.signal();
    xcleanupAllServersAndClients();
    if (state != nullptr && entryDepth == 0)
    {
        lua_close(state); // every instruction of a stopped state fails: finalisers end at once
        state = nullptr;
    }
}

// ------------------------------------------------------------------------------------------------ console

void XLuaDeviceDriverProcessor::XConsoleLog(juce::String text)
{
    consoleText += text;
    if (consoleText.length() > C_consoleLimit)
        consoleText = consoleText.substring(C_consoleCut);
    juce::String whole = consoleText;
    for (int i = listeners.size() - 1; i >= 0; --i)
        listeners.getUnchecked(i)->XLuaDeviceDriverConsoleLogUpdated(whole);
}

bool XLuaDeviceDriverProcessor::xgetStringFromStack(juce::String& text)
{
    if (state == nullptr || lua_gettop(state) == 0)
        return false;
    const bool isText = lua_type(state, -1) == LUA_TSTRING || lua_type(state, -1) == LUA_TNUMBER;
    if (isText)
        XLuaScriptValues::XreadText(state, -1, text, true);
    lua_pop(state, 1);
    return isText;
}

// ------------------------------------------------------------------------------------------------ events

void XLuaDeviceDriverProcessor::XtcpLuaConnectionCreatedHandler(int serverID, int connectionID, XTCPProcessor*, int)
{
    xcallback("LuaTCPServerConnectionCreatedCallback", { xnumber(serverID), xnumber(connectionID) });
}

void XLuaDeviceDriverProcessor::XtcpLuaConnectionRemovedHandler(int serverID, int connectionID, XTCPProcessor*, int)
{
    xcallback("LuaTCPServerConnectionClosedCallback", { xnumber(serverID), xnumber(connectionID) });
}

void XLuaDeviceDriverProcessor::XtcpLuaMessageHandler(int serverID, int connectionID, juce::MemoryBlock& data,
                                                      unsigned int length)
{
    xcallback("LuaTCPServerMessageReceivedCallback",
              { xnumber(serverID), xnumber(connectionID), xbytes(data.getData(), juce::jmin((size_t) length, data.getSize())) });
}

void XLuaDeviceDriverProcessor::XtcpLuaClientMessageHandler(int clientID, void* data, int length)
{
    xcallback("LuaTCPClientMessageReceivedCallback",
              { xnumber(clientID), xbytes(data, data != nullptr ? (size_t) juce::jmax(0, length) : 0) });
}

void XLuaDeviceDriverProcessor::XudpLuaMessageHandler(int serverID, juce::MemoryBlock& data, unsigned int length)
{
    xcallback("LuaUDPServerMessageReceivedCallback",
              { xnumber(serverID), xbytes(data.getData(), juce::jmin((size_t) length, data.getSize())) });
}

void XLuaDeviceDriverProcessor::XURLCompleted(int clientID, unsigned long long, juce::String, bool, int status,
                                              bool& jsonParsed, juce::String body)
{
    std::string bytes;
    replyCallbackFlag = true;
    xcallback("LuaURLReplyCallback", { xnumber(clientID), xtext(body, bytes), xnumber(status), xboolean(jsonParsed) });
    replyCallbackFlag = false;
}

void XLuaDeviceDriverProcessor::XHTTPAsyncMessageHandler(int clientID, unsigned long long, int code, juce::String text)
{
    std::string bytes;
    replyCallbackFlag = true;
    xcallback("LuaHTTPReplyCallback", { xnumber(clientID), xtext(text, bytes), xnumber(code) });
    replyCallbackFlag = false;
}

void XLuaDeviceDriverProcessor::XcallUIUpdatedCallback(const juce::String& key, const juce::String& value)
{
    std::string keyBytes, valueBytes;
    xcallback("LuaUIUpdatedCallback", { xtext(key, keyBytes), xtext(value, valueBytes) });
}

void XLuaDeviceDriverProcessor::timerCallback()
{
    const juce::GenericScopedTryLock<XLuaScriptLock> lock(XLuaDeviceDriverManager::C_luaSingleThreadLock);
    if (!lock.isLocked())
    {
        // Another script runs: try again shortly instead of holding up the message thread.
        if (timerInterval.load() > 0 && !XisStopping())
            startTimer(C_timerRetryMilliseconds);
        else
            stopTimer();
        return;
    }
    xcallback("LuaTimerCallback", {}, "LuaTimerHandler");
    const int interval = timerInterval.load();
    if (interval > 0 && !XisStopping())
        startTimer(interval);
    else
        stopTimer();
}

// ------------------------------------------------------------------------------------------------ caller

XLuaDeviceDriverProcessor* XLuaDeviceDriverProcessor::XfindCaller(lua_State* lua, int idIndex)
{
    auto* processor = static_cast<XLuaDeviceDriverProcessor*>(XLuaSandbox::XgetLimits(lua).owner);
    int id = 0;
    if (processor == nullptr || !XLuaScriptValues::XreadInteger(lua, idIndex, id) || id != processor->processorID
        || processor->XisStopping())
        return nullptr;
    return processor;
}
