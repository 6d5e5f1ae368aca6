#pragma once
// The shared numbering of proxy commands and the two ways of running one. Data: one number means
// one operation in every proxy class that handles it, each with a fixed count of arguments.

/** How XBaseProxy::XprocessRemoteCommand runs a command. Any other value is refused. */
enum XProxyProcessingMode
{
    PROXY_MODE_ASYNCHRONOUS = 0, ///< on a pooled "Proxy_Processor" thread; the caller does not wait
    PROXY_MODE_SYNCHRONOUS = 1   ///< at once on the caller's thread; the handler's result is returned
};

/** The command numbers (arity in brackets). */
enum XProxyCommandType
{
    PROXY_CMD_REMOTE_RESET = 0,             // (0)
    PROXY_CMD_SET_DEVICE_NAME = 1,          // (1) name
    PROXY_CMD_FLASH_FRONT_PANEL = 2,        // (1) on
    PROXY_CMD_MUTE_DEVICE = 3,              // (1) on
    PROXY_CMD_SET_DEVICE_PASSWORD = 4,      // (1) password
    PROXY_CMD_SET_ETHERNET = 5,             // (1) network configuration object
    PROXY_CMD_DEVICE_ONLINE = 6,            // (0) online action; (1) data status in step
    PROXY_CMD_DEVICE_OFFLINE = 7,           // (0)
    PROXY_CMD_NETLIST_RENEWED = 8,          // (0)
    PROXY_CMD_TCP_TEST = 9,                 // (0)
    PROXY_CMD_UDP_TEST = 10,                // (0)
    PROXY_CMD_UDP_TEST_ON_INTERFACE = 11,   // (1) interface address text
    PROXY_CMD_END_UDP_TEST = 12,            // (0)
    PROXY_CMD_SEND_DESIGN = 13,             // (5, 7, 9)
    PROXY_CMD_SEND_DESIGN_FULL = 14,        // (5, 7, 9)
    PROXY_CMD_READ_ALL_VALUES = 15,         // (0)
    PROXY_CMD_CLEAR_ALL_USER_DATA = 16,     // (0)
    PROXY_CMD_UPLOAD_PANEL_CONFIG = 17,     // (3)
    PROXY_CMD_UPLOAD_MINI_PANEL_CONFIG = 18, // (4)
    PROXY_CMD_UPLOAD_CONTROL_DESIGN = 19,   // (2 or 3)
    PROXY_CMD_UPLOAD_SITE_MASTER_DESIGN = 20, // (3)
    PROXY_CMD_RECALL_PRESET = 21,           // (2) preset number, preset name
    PROXY_CMD_SEND_IP232_CONFIG = 22,       // (1) IP-to-serial identity object
    PROXY_CMD_LOAD_FIRMWARE = 23,           // (1) firmware object
    PROXY_CMD_LOAD_USB_FIRMWARE = 24,       // (1) firmware object
    PROXY_CMD_SYNC_CLOCK = 25,              // (0)
    PROXY_CMD_SET_DNS = 26,                 // (1) 32-bit address
    PROXY_CMD_SET_TIME_ZONE = 27,           // (2) NTP flag, zone name
    PROXY_CMD_ACCEPTED_WITHOUT_EFFECT = 30, // (2)
    PROXY_CMD_READ_DIAGNOSTIC_REPORT = 31,  // (1) local path
    PROXY_CMD_READ_RESOURCE_USAGE = 32,     // (0)
    PROXY_CMD_SET_SAMPLING_RATE = 36,       // (1)
    PROXY_CMD_READ_PROJECT_BACKUP = 37,     // (1) local path
    PROXY_CMD_READ_PANEL_CONFIG = 38,       // (1) local path
    PROXY_CMD_QUERY_WAN_DEVICE_INFO = 39,   // (0)
    PROXY_CMD_READ_CLOCK = 40,              // (0)
    PROXY_CMD_READ_BLUETOOTH_INFO = 41,     // (0)
    PROXY_CMD_READ_USB_INFO = 42,           // (0)
    PROXY_CMD_READ_RUNTIME_LOG = 43,        // (1) local path
    PROXY_CMD_READ_AMPLIFIER_INFO = 44,     // (0)
    PROXY_CMD_READ_DIAGNOSTIC_ARCHIVE = 45, // (1) local path
    PROXY_CMD_MAIN_BOARD_READY = 46,        // (0) Kaltor DSP: status bit 0x20 fell, read configuration and values
    PROXY_CMD_VALUE_WRITE = 100,            // (0) value proxies only, never through XprocessRemoteCommand
    PROXY_CMD_VALUE_READ = 101,             // (0) value proxies only, never through XprocessRemoteCommand
    PROXY_CMD_VALUE_LOOK = 102,             // (0) value proxies only: a look at a device whose reads wait
    PROXY_CMD_VALUE_CHECK = 103             // (0) value proxies only: a read of what the device holds after a write
};
