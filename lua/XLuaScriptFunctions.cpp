// The 31 functions offered to Lua driver scripts. Each checks its arguments first, then finds its
// driver from the calling state (the first argument must be that driver's own processor ID), and
// hands the work to the driver; a failed check or a foreign ID gives the failure result without a
// console line. They run inside a script call, on its thread, with the global Lua lock held.
#include "lua/XLuaDeviceDriverManager.h"

#include "lua/XLuaDeviceDriverProcessor.h"
#include "lua/XLuaScriptValues.h"
#include "core/XUtility.h"

namespace
{
using Values = XLuaScriptValues;
using Processor = XLuaDeviceDriverProcessor;

// ------------------------------------------------------------------------------------------------ TCP

void xtcpServerSetup(lua_State* lua, XLuaResults& results)
{
    results.XaddNumber(0);
    int port = 0, idle = 0;
    if (!Values::XreadInteger(lua, 2, port) || !Values::XreadInteger(lua, 3, idle))
        return;
    if (auto* processor = Processor::XfindCaller(lua))
    {
        results.Xclear();
        results.XaddNumber(processor->XTCPServerSetup(port, idle));
    }
}

/** A result as the script gets it: a boolean, or a number (an ID) as a float. */
void xaddResult(XLuaResults& results, bool value)
{
    results.XaddBoolean(value);
}

void xaddResult(XLuaResults& results, int value)
{
    results.XaddNumber(value);
}

/** The functions of (processor ID, one number) with a boolean (failure false) or a number
    (failure 0) result. */
template <typename Result, Result (Processor::*operation)(int)>
void xresultOfNumber(lua_State* lua, XLuaResults& results)
{
    xaddResult(results, Result {});
    int number = 0;
    if (!Values::XreadInteger(lua, 2, number))
        return;
    if (auto* processor = Processor::XfindCaller(lua))
    {
        results.Xclear();
        xaddResult(results, (processor->*operation)(number));
    }
}

void xtcpServerReplyMessage(lua_State* lua, XLuaResults& results)
{
    results.XaddBoolean(false);
    int serverID = 0, connectionID = 0;
    juce::MemoryBlock data;
    if (!Values::XreadInteger(lua, 2, serverID) || !Values::XreadInteger(lua, 3, connectionID)
        || !Values::XreadBytes(lua, 4, data))
        return;
    if (auto* processor = Processor::XfindCaller(lua))
    {
        results.Xclear();
        results.XaddBoolean(processor->XTCPServerReplyMessage(serverID, connectionID, data.getData(), (unsigned int) data.getSize()));
    }
}

void xtcpClientSetup(lua_State* lua, XLuaResults& results)
{
    results.XaddNumber(0);
    juce::String address;
    int port = 0, idle = 0;
    if (!Values::XreadText(lua, 2, address, false) || !Values::XreadInteger(lua, 3, port))
        return;
    if (!Values::XreadInteger(lua, 4, idle))
        idle = 0; // a time-out that is not a number counts as 0
    if (auto* processor = Processor::XfindCaller(lua))
    {
        results.Xclear();
        results.XaddNumber(processor->XTCPClientSetup(address, port, idle));
    }
}

void xtcpClientSendMessage(lua_State* lua, XLuaResults& results)
{
    results.XaddBoolean(false);
    int clientID = 0;
    juce::MemoryBlock data;
    if (!Values::XreadInteger(lua, 2, clientID) || !Values::XreadBytes(lua, 3, data))
        return;
    if (auto* processor = Processor::XfindCaller(lua))
    {
        results.Xclear();
        results.XaddBoolean(processor->XTCPClientSendMessage(clientID, data.getData(), (unsigned int) data.getSize()));
    }
}

// ------------------------------------------------------------------------------------------------ UDP

void xudpServerSendMessage(lua_State* lua, XLuaResults& results)
{
    results.XaddBoolean(false);
    int serverID = 0, port = 0;
    juce::String address;
    juce::MemoryBlock data;
    if (!Values::XreadInteger(lua, 2, serverID) || !Values::XreadText(lua, 3, address, false)
        || !Values::XreadInteger(lua, 4, port) || !Values::XreadBytes(lua, 5, data))
        return;
    if (auto* processor = Processor::XfindCaller(lua))
    {
        results.Xclear();
        results.XaddBoolean(processor->XUDPServerSendMessage(serverID, address, port, data.getData(), (int) data.getSize()));
    }
}

void xudpClientSendMessage(lua_State* lua, XLuaResults& results)
{
    results.XaddBoolean(false);
    int remotePort = 0, localPort = 0;
    juce::String address;
    juce::MemoryBlock data;
    if (!Values::XreadText(lua, 2, address, false) || !Values::XreadInteger(lua, 3, remotePort)
        || !Values::XreadInteger(lua, 4, localPort) || !Values::XreadBytes(lua, 5, data))
        return;
    if (auto* processor = Processor::XfindCaller(lua))
    {
        results.Xclear();
        results.XaddBoolean(processor->XUDPClientSendMessage(address, remotePort, localPort, data.getData(), (int) data.getSize()));
    }
}

// ------------------------------------------------------------------------------------------------ URL

/** The functions of (processor ID) alone with a boolean result (failure false). */
template <bool (Processor::*operation)()>
void xbooleanOfNothing(lua_State* lua, XLuaResults& results)
{
    results.XaddBoolean(false);
    if (auto* processor = Processor::XfindCaller(lua))
    {
        results.Xclear();
        results.XaddBoolean((processor->*operation)());
    }
}

/** The functions of (processor ID) that set a client up. */
template <int (Processor::*operation)()>
void xclientSetup(lua_State* lua, XLuaResults& results)
{
    results.XaddNumber(0);
    if (auto* processor = Processor::XfindCaller(lua))
    {
        results.Xclear();
        results.XaddNumber((processor->*operation)());
    }
}

/** The arguments of a URL request: client ID, URL and, unless a GET, method, header text, body. */
struct URLRequest
{
    int clientID = 0;
    juce::String url, method, headers, body;
};

bool xreadURLRequest(lua_State* lua, bool isGet, URLRequest& request)
{
    if (!Values::XreadInteger(lua, 2, request.clientID) || !Values::XreadText(lua, 3, request.url, true))
        return false;
    return isGet
           || (Values::XreadText(lua, 4, request.method, true) && Values::XreadText(lua, 5, request.headers, true)
               && Values::XreadText(lua, 6, request.body, true));
}

/** A blocking URL request: GET (URL only) or with method, header text and body. */
template <bool isGet>
void xurlSendRequest(lua_State* lua, XLuaResults& results)
{
    results.XaddBytes("", 0);
    results.XaddNumber(200);
    results.XaddBoolean(false);
    URLRequest request;
    if (!xreadURLRequest(lua, isGet, request))
        return;
    auto* processor = Processor::XfindCaller(lua);
    if (processor == nullptr)
        return;
    int status = 0;
    bool jsonParsed = false;
    const juce::String reply = processor->XURLSendRequest(request.clientID, request.url, isGet, request.method, request.headers,
                                                          request.body, status, jsonParsed,
                                                          isGet ? "XURLSendGetRequest" : "XURLSendRequest");
    results.Xclear();
    results.XaddText(reply);
    results.XaddNumber(status);
    results.XaddBoolean(jsonParsed);
}

template <bool isGet>
void xurlSendBackgroundRequest(lua_State* lua, XLuaResults& results)
{
    results.XaddBoolean(false);
    URLRequest request;
    if (!xreadURLRequest(lua, isGet, request))
        return;
    if (auto* processor = Processor::XfindCaller(lua))
    {
        results.Xclear();
        results.XaddBoolean(processor->XURLSendBackgroundRequest(
            request.clientID, request.url, isGet, request.method, request.headers, request.body,
            isGet ? "XURLSendBackgroundGetRequest" : "XURLSendBackgroundRequest"));
    }
}

enum JsonKind
{
    C_jsonString,
    C_jsonInteger,
    C_jsonDouble
};

/** found and value of the first element of the array under the key of the JSON object. */
template <JsonKind kind>
void xurlJsonGet(lua_State* lua, XLuaResults& results)
{
    results.XaddBoolean(false);
    int clientID = 0;
    juce::String key;
    if (!Values::XreadInteger(lua, 2, clientID) || !Values::XreadText(lua, 3, key, true))
        return;
    auto* processor = Processor::XfindCaller(lua);
    if (processor == nullptr)
        return;
    const char* operation = kind == C_jsonString ? "XURLJsonGetString"
                                                 : kind == C_jsonInteger ? "XURLJsonGetInteger" : "XURLJsonGetDouble";
    const juce::GenericScopedLock<XLuaScriptLock> lock(XLuaDeviceDriverManager::C_luaSingleThreadLock);
    juce::var json;
    const bool known = processor->XgetURLJson(clientID, json, operation);
    const juce::var first = known ? Processor::XfirstURLJsonEntry(json, key) : juce::var();
    results.Xclear();
    const bool found = kind == C_jsonString ? first.isString() : kind == C_jsonInteger ? first.isInt() : first.isDouble();
    results.XaddBoolean(found);
    if (kind == C_jsonString)
        results.XaddText(found ? first.toString() : juce::String());
    else
        results.XaddNumber(found ? (double) first : 0.0);
}

// ------------------------------------------------------------------------------------------------ HTTP

void xhttpSetPassword(lua_State* lua, XLuaResults& results)
{
    results.XaddBoolean(false);
    int clientID = 0;
    juce::String credentials;
    if (!Values::XreadInteger(lua, 2, clientID) || !Values::XreadText(lua, 3, credentials, true))
        return;
    if (auto* processor = Processor::XfindCaller(lua))
    {
        results.Xclear();
        results.XaddBoolean(processor->XHTTPSetPassword(clientID, credentials));
    }
}

void xhttpSendRequest(lua_State* lua, XLuaResults& results)
{
    results.XaddBytes("", 0);
    results.XaddNumber(400);
    int clientID = 0;
    juce::String url, method, header;
    juce::MemoryBlock body;
    if (!Values::XreadInteger(lua, 2, clientID) || !Values::XreadText(lua, 3, url, true)
        || !Values::XreadText(lua, 4, method, true) || !Values::XreadText(lua, 5, header, true)
        || !Values::XreadBytes(lua, 6, body))
        return;
    results.Xclear();
    results.XaddBytes("", 0);
    results.XaddNumber(200);
    auto* processor = Processor::XfindCaller(lua);
    if (processor == nullptr)
        return;
    int status = 400;
    const juce::MemoryBlock reply = processor->XHTTPSendRequest(clientID, url, method, header, body, status);
    results.Xclear();
    results.XaddBytes(reply.getData(), reply.getSize());
    results.XaddNumber(status);
}

void xhttpSendBackgroundRequest(lua_State* lua, XLuaResults& results)
{
    results.XaddBoolean(false);
    int clientID = 0;
    juce::String url, method, header;
    juce::MemoryBlock body;
    if (!Values::XreadInteger(lua, 2, clientID) || !Values::XreadText(lua, 3, url, true)
        || !Values::XreadText(lua, 4, method, true) || !Values::XreadText(lua, 5, header, true)
        || !Values::XreadBytes(lua, 6, body))
        return;
    if (auto* processor = Processor::XfindCaller(lua))
    {
        results.Xclear();
        results.XaddBoolean(processor->XHTTPSendAsyncRequest(
            clientID, url, method, header, XUtility::XconvertBytesToString(body.getData(), body.getSize())));
    }
}

// ------------------------------------------------------------------------------------------------ UI, timer, console

void xuiUpdateRequest(lua_State* lua, XLuaResults& results)
{
    results.XaddBoolean(false);
    juce::String key, value;
    if (!Values::XreadText(lua, 2, key, true))
        return;
    if (!Values::XreadText(lua, 3, value, true))
        value.clear(); // a value that is neither string nor number is the empty text
    if (auto* processor = Processor::XfindCaller(lua))
    {
        processor->XUIUpdateRequest(key, value);
        results.Xclear();
        results.XaddBoolean(true);
    }
}

void xuiGetStatus(lua_State* lua, XLuaResults& results)
{
    results.XaddBytes("", 0);
    juce::String key;
    if (!Values::XreadText(lua, 2, key, true))
        return;
    if (auto* processor = Processor::XfindCaller(lua))
    {
        results.Xclear();
        results.XaddText(processor->XUIGetStatus(key));
    }
}

void xconsoleLog(lua_State* lua, XLuaResults& results)
{
    results.XaddBoolean(false);
    juce::String text;
    if (!Values::XreadText(lua, 2, text, true))
        return;
    if (auto* processor = Processor::XfindCaller(lua))
    {
        processor->XConsoleLog(text);
        results.Xclear();
        results.XaddBoolean(true);
    }
}
} // namespace

int XLuaDeviceDriverManager::XTCPServerSetup(lua_State* lua) { return Values::Xrun(lua, &xtcpServerSetup); }
int XLuaDeviceDriverManager::XTCPServerClose(lua_State* lua) { return Values::Xrun(lua, &xresultOfNumber<bool, &Processor::XTCPServerClose>); }
int XLuaDeviceDriverManager::XTCPServerReplyMessage(lua_State* lua) { return Values::Xrun(lua, &xtcpServerReplyMessage); }
int XLuaDeviceDriverManager::XTCPClientSetup(lua_State* lua) { return Values::Xrun(lua, &xtcpClientSetup); }
int XLuaDeviceDriverManager::XTCPClientClose(lua_State* lua) { return Values::Xrun(lua, &xresultOfNumber<bool, &Processor::XTCPClientClose>); }
int XLuaDeviceDriverManager::XTCPClientIsConnected(lua_State* lua) { return Values::Xrun(lua, &xresultOfNumber<bool, &Processor::XTCPClientIsConnected>); }
int XLuaDeviceDriverManager::XTCPClientSendMessage(lua_State* lua) { return Values::Xrun(lua, &xtcpClientSendMessage); }
int XLuaDeviceDriverManager::XUDPServerSetup(lua_State* lua) { return Values::Xrun(lua, &xresultOfNumber<int, &Processor::XUDPServerSetup>); }
int XLuaDeviceDriverManager::XUDPServerClose(lua_State* lua) { return Values::Xrun(lua, &xresultOfNumber<bool, &Processor::XUDPServerClose>); }
int XLuaDeviceDriverManager::XUDPServerSendMessage(lua_State* lua) { return Values::Xrun(lua, &xudpServerSendMessage); }
int XLuaDeviceDriverManager::XUDPClientSendMessage(lua_State* lua) { return Values::Xrun(lua, &xudpClientSendMessage); }
int XLuaDeviceDriverManager::XURLClientSetup(lua_State* lua) { return Values::Xrun(lua, &xclientSetup<&Processor::XURLClientSetup>); }
int XLuaDeviceDriverManager::XURLClientClose(lua_State* lua) { return Values::Xrun(lua, &xresultOfNumber<bool, &Processor::XURLClientClose>); }
int XLuaDeviceDriverManager::XURLSendGetRequest(lua_State* lua) { return Values::Xrun(lua, &xurlSendRequest<true>); }
int XLuaDeviceDriverManager::XURLSendBackgroundGetRequest(lua_State* lua) { return Values::Xrun(lua, &xurlSendBackgroundRequest<true>); }
int XLuaDeviceDriverManager::XURLSendRequest(lua_State* lua) { return Values::Xrun(lua, &xurlSendRequest<false>); }
int XLuaDeviceDriverManager::XURLSendBackgroundRequest(lua_State* lua) { return Values::Xrun(lua, &xurlSendBackgroundRequest<false>); }
int XLuaDeviceDriverManager::XURLJsonGetString(lua_State* lua) { return Values::Xrun(lua, &xurlJsonGet<C_jsonString>); }
int XLuaDeviceDriverManager::XURLJsonGetInteger(lua_State* lua) { return Values::Xrun(lua, &xurlJsonGet<C_jsonInteger>); }
int XLuaDeviceDriverManager::XURLJsonGetDouble(lua_State* lua) { return Values::Xrun(lua, &xurlJsonGet<C_jsonDouble>); }
int XLuaDeviceDriverManager::XHTTPClientSetup(lua_State* lua) { return Values::Xrun(lua, &xclientSetup<&Processor::XHTTPClientSetup>); }
int XLuaDeviceDriverManager::XHTTPClientClose(lua_State* lua) { return Values::Xrun(lua, &xresultOfNumber<bool, &Processor::XHTTPClientClose>); }
int XLuaDeviceDriverManager::XHTTPSetPassword(lua_State* lua) { return Values::Xrun(lua, &xhttpSetPassword); }
int XLuaDeviceDriverManager::XHTTPSendRequest(lua_State* lua) { return Values::Xrun(lua, &xhttpSendRequest); }
int XLuaDeviceDriverManager::XHTTPSendBackgroundRequest(lua_State* lua) { return Values::Xrun(lua, &xhttpSendBackgroundRequest); }
int XLuaDeviceDriverManager::XUIUpdateRequest(lua_State* lua) { return Values::Xrun(lua, &xuiUpdateRequest); }
int XLuaDeviceDriverManager::XUIGetStatus(lua_State* lua) { return Values::Xrun(lua, &xuiGetStatus); }
int XLuaDeviceDriverManager::XStartTimer(lua_State* lua) { return Values::Xrun(lua, &xresultOfNumber<bool, &Processor::XStartTimer>); }
int XLuaDeviceDriverManager::XStopTimer(lua_State* lua) { return Values::Xrun(lua, &xbooleanOfNothing<&Processor::XStopTimer>); }
int XLuaDeviceDriverManager::XSleep(lua_State* lua) { return Values::Xrun(lua, &xresultOfNumber<bool, &Processor::XSleep>); }
int XLuaDeviceDriverManager::XConsoleLog(lua_State* lua) { return Values::Xrun(lua, &xconsoleLog); }

const XLuaDeviceDriverManager::ScriptFunction XLuaDeviceDriverManager::C_scriptFunctions[31] = {
    { "XTCPServerSetup", &XLuaDeviceDriverManager::XTCPServerSetup },
    { "XTCPServerClose", &XLuaDeviceDriverManager::XTCPServerClose },
    { "XTCPServerReplyMessage", &XLuaDeviceDriverManager::XTCPServerReplyMessage },
    { "XTCPClientSetup", &XLuaDeviceDriverManager::XTCPClientSetup },
    { "XTCPClientClose", &XLuaDeviceDriverManager::XTCPClientClose },
    { "XTCPClientIsConnected", &XLuaDeviceDriverManager::XTCPClientIsConnected },
    { "XTCPClientSendMessage", &XLuaDeviceDriverManager::XTCPClientSendMessage },
    { "XUDPServerSetup", &XLuaDeviceDriverManager::XUDPServerSetup },
    { "XUDPServerClose", &XLuaDeviceDriverManager::XUDPServerClose },
    { "XUDPServerSendMessage", &XLuaDeviceDriverManager::XUDPServerSendMessage },
    { "XUDPClientSendMessage", &XLuaDeviceDriverManager::XUDPClientSendMessage },
    { "XURLClientSetup", &XLuaDeviceDriverManager::XURLClientSetup },
    { "XURLClientClose", &XLuaDeviceDriverManager::XURLClientClose },
    { "XURLSendGetRequest", &XLuaDeviceDriverManager::XURLSendGetRequest },
    { "XURLSendBackgroundGetRequest", &XLuaDeviceDriverManager::XURLSendBackgroundGetRequest },
    { "XURLSendRequest", &XLuaDeviceDriverManager::XURLSendRequest },
    { "XURLSendBackgroundRequest", &XLuaDeviceDriverManager::XURLSendBackgroundRequest },
    { "XURLJsonGetString", &XLuaDeviceDriverManager::XURLJsonGetString },
    { "XURLJsonGetInteger", &XLuaDeviceDriverManager::XURLJsonGetInteger },
    { "XURLJsonGetDouble", &XLuaDeviceDriverManager::XURLJsonGetDouble },
    { "XHTTPClientSetup", &XLuaDeviceDriverManager::XHTTPClientSetup },
    { "XHTTPClientClose", &XLuaDeviceDriverManager::XHTTPClientClose },
    { "XHTTPSetPassword", &XLuaDeviceDriverManager::XHTTPSetPassword },
    { "XHTTPSendRequest", &XLuaDeviceDriverManager::XHTTPSendRequest },
    { "XHTTPSendBackgroundRequest", &XLuaDeviceDriverManager::XHTTPSendBackgroundRequest },
    { "XUIUpdateRequest", &XLuaDeviceDriverManager::XUIUpdateRequest },
    { "XUIGetStatus", &XLuaDeviceDriverManager::XUIGetStatus },
    { "XStartTimer", &XLuaDeviceDriverManager::XStartTimer },
    { "XStopTimer", &XLuaDeviceDriverManager::XStopTimer },
    { "XSleep", &XLuaDeviceDriverManager::XSleep },
    { "XConsoleLog", &XLuaDeviceDriverManager::XConsoleLog },
};
