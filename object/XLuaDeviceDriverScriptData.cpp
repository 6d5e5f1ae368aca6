// Data: the Lua source of a new driver, the starting point a user edits. 8 functions, each with
// its banner; every log line goes to the console function of the Lua runtime.

#include "object/XLuaDeviceDriverDefinition.h"

const char* const XLuaDeviceDriverDefinition::C_defaultScript = R"LUA(----------------------------------------------------------------------------------
-- LuaDriverInitialization
-- Called once when the driver starts for its device: keep the driver ID and the device IP,
-- read the device parameters and start the network servers and timers the driver needs.
----------------------------------------------------------------------------------
function LuaDriverInitialization(id, ip, deviceParamTable)
    G_driverID = id
    G_deviceIP = ip
    -- Device parameters are read from deviceParamTable by the parameter names defined in the driver,
    -- for example:
    -- local port = deviceParamTable["Port"]
    -- local password = deviceParamTable["Password"]
    XConsoleLog(G_driverID, "Starting Lua Script initialization for processor ID : " .. string.format('%d', id) .. " Device IP : " .. ip .. "\n")
    -- Start the network servers of the driver here.
    -- Start the timers of the driver here.
    return
end

----------------------------------------------------------------------------------
-- LuaTCPServerConnectionCreatedCallback
-- Called when a client connects to a TCP server started by this driver.
-- connectionId names the connection in later calls of this driver.
----------------------------------------------------------------------------------
function LuaTCPServerConnectionCreatedCallback(serverId, connectionId)
    G_connectionID = connectionId
    result = XConsoleLog(G_driverID, "In LuaTCPServerConnectionCreatedCallback" .. " server ID : " .. string.format('%d', serverId) .. " Connection ID : " .. string.format('%d', connectionId) .. "\n")
    return
end

----------------------------------------------------------------------------------
-- LuaTCPServerConnectionClosedCallback
-- Called when a connection to a TCP server of this driver closes.
-- A closed connection is only detected when the server has an idle time-out.
----------------------------------------------------------------------------------
function LuaTCPServerConnectionClosedCallback(serverId, connectionId)
    G_connectionID = 0
    result = XConsoleLog(G_driverID, "In LuaTCPServerConnectionClosedCallback" .. " server ID : " .. string.format('%d', serverId) .. " connection ID : " .. string.format('%d', connectionId) .. "\n")
    return
end

----------------------------------------------------------------------------------
-- LuaTCPServerMessageReceivedCallback
-- Called with the data a client sent to a TCP server of this driver.
-- Reply on the connection.
----------------------------------------------------------------------------------
function LuaTCPServerMessageReceivedCallback(serverId, connectionId, receivedData)
    result = XConsoleLog(G_driverID, "In LuaTCPServerMessageReceivedCallback" .. " server ID : " .. string.format('%d', serverId) .. " connection ID : " .. string.format('%d', connectionId) .. "\n")
    result = XConsoleLog(G_driverID, receivedData .. "\n")
    return
end

----------------------------------------------------------------------------------
-- LuaTCPClientMessageReceivedCallback
-- Called with the data a device sent on a TCP client connection of this driver.
----------------------------------------------------------------------------------
function LuaTCPClientMessageReceivedCallback(clientId, receivedData)
    result = XConsoleLog(G_driverID, "In LuaTCPClientMessageReceivedCallback" .. " client ID : " .. string.format('%d', clientId) .. "\n")
    result = XConsoleLog(G_driverID, receivedData .. "\n")
    return
end

----------------------------------------------------------------------------------
-- LuaUDPServerMessageReceivedCallback
-- Called with a datagram received by a UDP server of this driver.
-- receivedData holds the whole datagram.
----------------------------------------------------------------------------------
function LuaUDPServerMessageReceivedCallback(serverId, receivedData)
    result = XConsoleLog(G_driverID, "In LuaUDPServerMessageReceivedCallback" .. " server ID : " .. string.format('%d', serverId) .. "\n")
    result = XConsoleLog(G_driverID, receivedData .. "\n")
    return
end

----------------------------------------------------------------------------------
-- LuaUIUpdatedCallback
-- Called when a control of the panel bound to this driver changes its value.
----------------------------------------------------------------------------------
function LuaUIUpdatedCallback(objectName, strData)
    result = XConsoleLog(G_driverID, "In LuaUIUpdatedCallback" .. " processor ID : " .. string.format('%d', G_driverID) .. "\n")
    result = XConsoleLog(G_driverID, "In LuaUIUpdatedCallback" .. " ObjectName : " .. objectName .. "\n")
    result = XConsoleLog(G_driverID, "In LuaUIUpdatedCallback" .. " Data : " .. strData .. "\n")
    return
end

----------------------------------------------------------------------------------
-- LuaTimerCallback
-- Called each time a timer started by this driver expires.
-- Poll the device, send keep-alives.
----------------------------------------------------------------------------------
function LuaTimerCallback()
    result = XConsoleLog(G_driverID, "In LuaTimerCallback" .. "\n")
    return
end

)LUA";
