#pragma once
// Data: the console texts of the Lua driver runtime, as the drivers' users read them. A trailing
// "\n" is part of the text; texts followed by an ID, port or address end in ": " or " : ".

struct XLuaDriverText
{
    // Start-up and callbacks.
    static constexpr const char* C_startBanner = "-------------------- Start of Lua Driver ---------------------\n";
    static constexpr const char* C_processorID = " Lua Processor ID : ";
    static constexpr const char* C_loadError = "*** Error *** error detected trying to load Lua Script\n";
    static constexpr const char* C_chunkError = "*** Error *** error detected when trying initialization script by pcall\n";
    static constexpr const char* C_initialisationError = "*** Error *** error detected when trying to call LuaDriverInitialization\n";
    static constexpr const char* C_initialisationComplete = "------ Lua Driver Initialization Complete Successfully -------\n";
    static constexpr const char* C_unknownError = "Unknown Error when trying to call ";
    static constexpr const char* C_stateError = "*** Error *** Lua state could not be created\n";
    static constexpr const char* C_stoppedPrefix = "*** Error *** ";

    // Sleep.
    static constexpr const char* C_sleepOnMessageThread = "*** Warning *** XSleep cannot wait on the message thread (start-up and timer). Ignored!";

    // Caps of one driver; the operation goes before the text, the cap after it.
    static constexpr const char* C_serverCap = ": Error the driver has reached its limit of servers : ";
    static constexpr const char* C_clientCap = ": Error the driver has reached its limit of clients : ";
    static constexpr const char* C_socketCap = ": Error the driver has reached its limit of sockets : ";
    static constexpr const char* C_queuedRequestCap = ": Error the driver has reached its limit of queued requests : ";

    // Timer.
    static constexpr const char* C_negativeInterval = "*** Warning *** XStartTimer called with negative interval. Ignored!";
    static constexpr const char* C_shortIntervalStart = "*** Warning *** XStartTimer inteval cannot be smaller than min interval : ";
    static constexpr const char* C_shortIntervalEnd = ". Timer ignored!";

    // TCP.
    static constexpr const char* C_tcpServerSetupPort = "XTCPServerSetup: Error setup TCP server at Port : ";
    static constexpr const char* C_tcpServerCreate = "XTCPServerSetup: Error creating TCP Server Port : ";
    static constexpr const char* C_tcpServerCloseMissing = "XTCPServerClose: Error cannot find server ID : ";
    static constexpr const char* C_tcpServerCloseNull = "XTCPServerClose: Error detected null server object for server ID : ";
    static constexpr const char* C_tcpReplyMissing = "XTCPServerReplyMessage: Error cannot find server ID : ";
    static constexpr const char* C_tcpReplyNull = "XTCPServerReplyMessage: Error detected null server object for server ID : ";
    static constexpr const char* C_tcpClientInvalid = "XTCPClientSetup: Invalid TCP IP and Port : ";
    static constexpr const char* C_tcpClientCloseMissing = "XTCPClientClose: Error cannot find client ID : ";
    static constexpr const char* C_tcpClientCloseNull = "XTCPClientClose: Error detected null client object for client ID : ";
    static constexpr const char* C_tcpConnectedMissing = "XTCPClientIsConnected: Error cannot find client ID : ";
    static constexpr const char* C_tcpConnectedNull = "XTCPClientIsConnected: Error detected null client object for client ID : ";
    static constexpr const char* C_tcpSendMissing = "XTCPClientSendMessage: Error cannot find client ID : ";
    static constexpr const char* C_tcpSendNull = "XTCPClientSendMessage: Error detected null client object for client ID : ";

    // UDP.
    static constexpr const char* C_udpServerPort = "XUDPServerSetup: Invalid UDP Server Port : ";
    static constexpr const char* C_udpServerCreate = "XUDPServerSetup: Error creating UDP Server Port : ";
    static constexpr const char* C_udpCloseMissing = "XUDPServerClose: Error cannot find server ID : ";
    static constexpr const char* C_udpCloseNull = "XUDPServerClose: Error detected null server object for server ID : ";
    static constexpr const char* C_udpSendMissing = "XUDPServerSendMessage: Error cannot find server ID : ";
    static constexpr const char* C_udpSendNull = "XUDPServerSendMessage: Error detected null server object for server ID : ";
    static constexpr const char* C_udpServerSendFailed = "XUDPServerSendMessage: Error sending UDP message to remote ";
    static constexpr const char* C_udpClientSendFailed = "XUDPClientSendMessage: Error sending UDP message to remote ";
    static constexpr const char* C_udpClientLocalPort = "XUDPClientSendMessage: Invalid local port : ";

    // URL client; the operation name goes between the prefix and the text.
    static constexpr const char* C_urlCloseMissing = "XURLClientClose: Error cannot find client ID : ";
    static constexpr const char* C_urlCloseNull = "XURLClientClose: Error detected null URL client object for client ID : ";
    static constexpr const char* C_processorPrefix = "XLuaDeviceDriverProcessor::";
    static constexpr const char* C_cannotFindClient = ": Error cannot find client ID : ";
    static constexpr const char* C_nullURLClient = ": Error detected null URL client object for client ID : ";

    // HTTP client.
    static constexpr const char* C_httpCloseMissing = "XHTTLClientClose: Error cannot find client ID : ";
    static constexpr const char* C_httpCloseNull = "XHTTLClientClose: Error detected null URL client object for client ID : ";
    static constexpr const char* C_httpPasswordNull = "XLuaDeviceDriverProcessor::XHTTPClientSetPassword: Error detected null URL client object for client ID : ";
    static constexpr const char* C_httpSendMissing = "XLuaDeviceDriverProcessor::XHTTPSendRequest: Error cannot find client ID : ";
    static constexpr const char* C_httpSendNull = "XLuaDeviceDriverProcessor::XHTTPSendRequest: Error detected null URL client object for client ID : ";
    static constexpr const char* C_httpAsyncNull = "XLuaDeviceDriverProcessor::XHTTPSendAsyncRequest: Error detected null URL client object for client ID : ";

    // Ports the application listens on itself, which a driver's server or client may not take.
    static constexpr const char* C_reservedPort = " (port used by the panel)";
};
