// Data: the property catalogue of the property sheet, one row per property ID 0 to 212 and one
// row per group 0 to 42, transcribed as data. A compile-time check below keeps the IDs running 0
// to 212 without gaps and every kind within the 16 editor kinds.
//
// Columns: ID, title label entry, title suffix, group, editor kind, system-defined choices,
// editable for several objects, fixed option list, tooltip entry, tooltip suffix; the English
// title in the comment. The tooltips of rows 48 to 51, 63 and 64 pair each resource row with the
// text of its own kind (data memory B with the data memory text, program memory A with the
// program memory text); the later memory rows have none.
#include "gui/property/XObjectPropertyDisplay.h"

namespace
{
constexpr std::array<XPropertyCatalogueRow, XObjectPropertyDisplay::C_propertyCount> xcatalogue = { {
    {   0, 113, nullptr,  0,  2, 0, 1, XOPTIONS_NONE                       ,  43, nullptr }, // ID
    {   1, 114, nullptr,  0,  0, 0, 1, XOPTIONS_NONE                       ,  44, nullptr }, // Name
    {   2, 115, nullptr,  0,  0, 0, 1, XOPTIONS_NONE                       ,  45, nullptr }, // Type
    {   3, 116, nullptr,  2,  2, 0, 1, XOPTIONS_NONE                       ,  46, nullptr }, // X
    {   4, 117, nullptr,  2,  2, 0, 1, XOPTIONS_NONE                       ,  46, nullptr }, // Y
    {   5, 118, nullptr,  2,  2, 0, 1, XOPTIONS_NONE                       ,  47, nullptr }, // Width
    {   6, 119, nullptr,  2,  2, 0, 1, XOPTIONS_NONE                       ,  47, nullptr }, // Height
    {   7, 121, nullptr,  3,  4, 1, 1, XOPTIONS_NONE                       ,  48, nullptr }, // Object Color
    {   8, 395, nullptr,  3,  4, 1, 1, XOPTIONS_NONE                       ,  49, nullptr }, // Border Color
    {   9, 120, nullptr,  3,  4, 1, 1, XOPTIONS_NONE                       ,  50, nullptr }, // Text Color
    {  10, 122, nullptr,  4,  5, 0, 1, XOPTIONS_NONE                       ,  51, nullptr }, // # of Input
    {  11, 123, nullptr,  4,  5, 0, 1, XOPTIONS_NONE                       ,  52, nullptr }, // # of Output
    {  12, 124, nullptr,  5,  5, 0, 1, XOPTIONS_NONE                       ,  53, nullptr }, // # of Bands
    {  13, 131, nullptr, 29,  0, 0, 1, XOPTIONS_NONE                       ,  56, nullptr }, // Device Name
    {  14, 130, nullptr, 29,  0, 0, 1, XOPTIONS_NONE                       ,  57, nullptr }, // Module Name (ID)
    {  15, 129, nullptr, 29,  0, 0, 1, XOPTIONS_NONE                       ,  58, nullptr }, // Parameter (ID)
    {  16, 126, nullptr, 29,  2, 0, 1, XOPTIONS_NONE                       ,  59, nullptr }, // Module Type #
    {  17, 127, nullptr, 29,  2, 0, 1, XOPTIONS_NONE                       ,  60, nullptr }, // Channel ID
    {  18, 128, nullptr, 29,  2, 0, 1, XOPTIONS_NONE                       ,  61, nullptr }, // Aux ID
    {  19, 627, nullptr, 29, 13, 0, 0, XOPTIONS_NONE                       ,  62, nullptr }, // Control List
    {  20, 134, nullptr,  1,  0, 0, 1, XOPTIONS_NONE                       ,  63, nullptr }, // Manufacturer
    {  21, 135, nullptr, 30,  0, 0, 1, XOPTIONS_NONE                       ,  64, nullptr }, // Screen Name
    {  22, 136, nullptr,  3,  5, 1, 1, XOPTIONS_FONT_SIZE                  ,  65, nullptr }, // Font Size
    {  23, 138, nullptr, 19,  0, 0, 1, XOPTIONS_NONE                       ,  66, nullptr }, // UI Max Value
    {  24, 139, nullptr, 19,  0, 0, 1, XOPTIONS_NONE                       ,  67, nullptr }, // UI Min Value
    {  25, 140, nullptr, 19,  0, 0, 1, XOPTIONS_NONE                       ,  68, nullptr }, // UI Step Size
    {  26, 141, nullptr, 19,  0, 0, 1, XOPTIONS_NONE                       ,  69, nullptr }, // Control Action Value
    {  27, 141, nullptr, 19,  6, 0, 1, XOPTIONS_NONE                       ,  69, nullptr }, // Control Action Value
    {  28, 780, nullptr, 12,  6, 1, 1, XOPTIONS_MINI_BUTTON_ACTION         , 173, nullptr }, // Act as action button
    {  29, 142, nullptr, 15,  2, 0, 1, XOPTIONS_NONE                       ,  70, nullptr }, // LED Threshold
    {  30, 143, nullptr, 15,  4, 1, 1, XOPTIONS_NONE                       ,  71, nullptr }, // LED Color
    {  31, 144, nullptr, 31, 11, 1, 1, XOPTIONS_IMAGE_FILE_EXTENSION       ,  72, nullptr }, // Image File Name
    {  32, 145, nullptr, 18,  7, 0, 1, XOPTIONS_NONE                       ,  73, nullptr }, // Invert
    {  33, 146, nullptr, 13,  1, 0, 1, XOPTIONS_NONE                       ,  74, nullptr }, // Label Text
    {  34, 147, nullptr, 22,  0, 0, 1, XOPTIONS_NONE                       ,  75, nullptr }, // Cable ID
    {  35, 148, nullptr, 21,  0, 0, 1, XOPTIONS_NONE                       ,  76, nullptr }, // Source Label
    {  36, 149, nullptr, 21,  0, 0, 1, XOPTIONS_NONE                       ,  77, nullptr }, // Dest. Label
    {  37, 150, nullptr, 21,  0, 0, 1, XOPTIONS_NONE                       ,  78, nullptr }, // Propagate Label
    {  38, 151, nullptr, 22,  0, 0, 1, XOPTIONS_NONE                       ,  79, nullptr }, // Type
    {  39, 447, nullptr, 22,  0, 0, 1, XOPTIONS_NONE                       ,  80, nullptr }, // Length
    {  40, 559, nullptr, 22,  0, 0, 1, XOPTIONS_NONE                       ,  81, nullptr }, // Description
    {  41, 796, nullptr, 22,  4, 1, 1, XOPTIONS_NONE                       , 184, nullptr }, // Cable Color
    {  42, 152, nullptr,  1,  0, 0, 1, XOPTIONS_NONE                       ,  82, nullptr }, // Model/Part
    {  43, 200, nullptr, 23,  5, 0, 1, XOPTIONS_NONE                       ,  83, nullptr }, // Sampling Rate :
    {  44, 160, nullptr, 25, 14, 0, 1, XOPTIONS_NONE                       ,  84, "1."   }, // MIPs %
    {  45, 160, nullptr, 26, 14, 0, 1, XOPTIONS_NONE                       ,  84, "2."   }, // MIPs %
    {  46, 161, "A"    , 25, 14, 0, 1, XOPTIONS_NONE                       ,  85, "1."   }, // Data Mem A
    {  47, 161, "A"    , 26, 14, 0, 1, XOPTIONS_NONE                       ,  85, "2."   }, // Data Mem A
    {  48, 161, "B"    , 25, 14, 0, 1, XOPTIONS_NONE                       ,  85, "1."   }, // Data Mem B
    {  49, 161, "B"    , 26, 14, 0, 1, XOPTIONS_NONE                       ,  85, "2."   }, // Data Mem B
    {  50, 162, "A"    , 25, 14, 0, 1, XOPTIONS_NONE                       ,  86, "1."   }, // Program Mem A
    {  51, 162, "A"    , 26, 14, 0, 1, XOPTIONS_NONE                       ,  86, "2."   }, // Program Mem A
    {  52, 162, "B"    , 25, 14, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Program Mem B
    {  53, 162, "B"    , 26, 14, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Program Mem B
    {  54, 722, "A"    , 25, 14, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Instruction Mem A
    {  55, 722, "A"    , 26, 14, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Instruction Mem A
    {  56, 722, "B"    , 25, 14, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Instruction Mem B
    {  57, 722, "B"    , 26, 14, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Instruction Mem B
    {  58, 163, nullptr, 25, 14, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // External Mem 
    {  59, 163, nullptr, 26, 14, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // External Mem 
    {  60, 692, nullptr, 24,  2, 0, 1, XOPTIONS_NONE                       ,  92, nullptr }, // DSP Core
    {  61, 160, nullptr, 24, 14, 0, 1, XOPTIONS_NONE                       ,  88, nullptr }, // MIPs %
    {  62, 161, "A"    , 24, 14, 0, 1, XOPTIONS_NONE                       ,  89, nullptr }, // Data Mem A
    {  63, 161, "B"    , 24, 14, 0, 1, XOPTIONS_NONE                       ,  89, nullptr }, // Data Mem B
    {  64, 162, "A"    , 24, 14, 0, 1, XOPTIONS_NONE                       ,  90, nullptr }, // Program Mem A
    {  65, 162, "B"    , 24, 14, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Program Mem B
    {  66, 722, "A"    , 24, 14, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Instruction Mem A
    {  67, 722, "B"    , 24, 14, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Instruction Mem B
    {  68, 163, nullptr, 24, 14, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // External Mem 
    {  69, 829, nullptr, 28,  0, 0, 1, XOPTIONS_NONE                       , 191, nullptr }, // Panel Settings Password
    {  70, 164, nullptr, 28,  0, 0, 1, XOPTIONS_NONE                       ,  93, nullptr }, // Control Interface Password
    {  71, 208, nullptr, 32,  5, 1, 1, XOPTIONS_CONTROL_LINE_THICKNESS     ,  94, nullptr }, // Line Thickness
    {  72, 399, nullptr, 32,  7, 0, 1, XOPTIONS_NONE                       ,  95, nullptr }, // Fill Area
    {  73, 112, nullptr, 20,  0, 0, 1, XOPTIONS_NONE                       ,  96, nullptr }, // Label
    {  74, 150, nullptr, 20,  0, 0, 1, XOPTIONS_NONE                       ,  97, nullptr }, // Propagate Label
    {  75, 295, nullptr, 16,  5, 1, 1, XOPTIONS_METER_NUM_LED              ,  98, nullptr }, // # of LEDs
    {  76, 143, nullptr, 16,  4, 0, 1, XOPTIONS_NONE                       ,  99, nullptr }, // LED Color
    {  77, 762, nullptr, 16,  4, 0, 1, XOPTIONS_NONE                       , 100, nullptr }, // LED Color
    {  78, 296, nullptr, 14,  1, 0, 1, XOPTIONS_NONE                       , 101, nullptr }, // ON Label
    {  79, 297, nullptr, 14,  1, 0, 1, XOPTIONS_NONE                       , 102, nullptr }, // OFF Label
    {  80, 527, nullptr, 14, 11, 0, 1, XOPTIONS_NONE                       , 103, nullptr }, // On Image Name
    {  81, 528, nullptr, 14, 11, 0, 1, XOPTIONS_NONE                       , 104, nullptr }, // Off Image Name
    {  82, 758, nullptr, 14,  4, 0, 1, XOPTIONS_NONE                       , 105, nullptr }, // Off Color
    {  83, 529, nullptr, 30,  1, 0, 1, XOPTIONS_NONE                       , 106, nullptr }, // Button Label
    {  84, 530, nullptr, 30, 11, 0, 1, XOPTIONS_NONE                       , 107, nullptr }, // Button Image Name
    {  85, 531, nullptr, 12,  5, 1, 1, XOPTIONS_CONTROL_PAGE_BUTTON_TYPE   , 108, nullptr }, // Page Button Type
    {  86, 322, nullptr, 12,  5, 1, 1, XOPTIONS_CONTROL_DIAL_TYPE          , 109, nullptr }, // Dial Type
    {  87, 324, nullptr, 12,  5, 1, 1, XOPTIONS_CONTROL_METER_TYPE         , 110, nullptr }, // Meter Type
    {  88, 325, nullptr, 12,  5, 1, 1, XOPTIONS_CONTROL_BUTTON_TYPE        , 111, nullptr }, // Button Type
    {  89, 400, nullptr, 12,  5, 1, 1, XOPTIONS_CONTROL_LINE_TYPE          , 112, nullptr }, // Line Type
    {  90, 535, nullptr, 19,  0, 0, 1, XOPTIONS_NONE                       , 113, nullptr }, // Max Value Display
    {  91, 536, nullptr, 19,  0, 0, 1, XOPTIONS_NONE                       , 114, nullptr }, // Min Value Display
    {  92, 537, nullptr, 19,  0, 0, 1, XOPTIONS_NONE                       , 115, nullptr }, // Option Value Display
    {  93, 760, nullptr, 17,  4, 0, 1, XOPTIONS_NONE                       , 116, nullptr }, // Knob Color
    {  94, 761, nullptr, 17,  4, 0, 1, XOPTIONS_NONE                       , 117, nullptr }, // Rail Color
    {  95, 763, nullptr, 19,  8, 0, 1, XOPTIONS_NONE                       , 118, nullptr }, // Show Value Unit
    {  96, 333, nullptr,  7,  5, 1, 1, XOPTIONS_DEVICE_ETHERNET_IO         , 119, nullptr }, // Ethernet
    {  97, 334, nullptr,  7,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 120, nullptr }, // RS232
    {  98, 335, nullptr,  7,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 121, nullptr }, // RS485
    {  99, 336, nullptr,  7,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 122, nullptr }, // POT
    { 100, 984, nullptr,  7,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 227, nullptr }, // USB
    { 101, 330, nullptr,  8,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 123, nullptr }, // Audio
    { 102, 330, nullptr,  9,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 124, nullptr }, // Audio
    { 103, 331, nullptr,  8,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 125, nullptr }, // Logic
    { 104, 331, nullptr,  9,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 126, nullptr }, // Logic
    { 105, 332, nullptr,  8,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 127, nullptr }, // Control
    { 106, 332, nullptr,  9,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 128, nullptr }, // Control
    { 107, 327, nullptr,  8,  5, 1, 1, XOPTIONS_DEVICE128_IO               , 129, nullptr }, // Dante Audio
    { 108, 327, nullptr,  9,  5, 1, 1, XOPTIONS_DEVICE128_IO               , 130, nullptr }, // Dante Audio
    { 109, 339, nullptr,  8,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 131, nullptr }, // Network Logic
    { 110, 339, nullptr,  9,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 132, nullptr }, // Network Logic
    { 111, 340, nullptr,  8,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 133, nullptr }, // Network Control
    { 112, 340, nullptr,  9,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 134, nullptr }, // Network Control
    { 113, 693, nullptr, 38,  6, 0, 1, XOPTIONS_NONE                       , 135, nullptr }, // Power ON Preset
    { 114, 338, "1"    , 10,  6, 0, 1, XOPTIONS_NONE                       , 136, nullptr }, // Card Slot 1
    { 115, 338, "2"    , 10,  6, 0, 1, XOPTIONS_NONE                       , 136, nullptr }, // Card Slot 2
    { 116, 338, "3"    , 10,  6, 0, 1, XOPTIONS_NONE                       , 136, nullptr }, // Card Slot 3
    { 117, 338, "4"    , 10,  6, 0, 1, XOPTIONS_NONE                       , 136, nullptr }, // Card Slot 4
    { 118, 338, "5"    , 10,  6, 0, 1, XOPTIONS_NONE                       , 136, nullptr }, // Card Slot 5
    { 119, 338, "6"    , 10,  6, 0, 1, XOPTIONS_NONE                       , 136, nullptr }, // Card Slot 6
    { 120, 338, "7"    , 10,  6, 0, 1, XOPTIONS_NONE                       , 136, nullptr }, // Card Slot 7
    { 121, 338, "8"    , 10,  6, 0, 1, XOPTIONS_NONE                       , 136, nullptr }, // Card Slot 8
    { 122, 338, "9"    , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 9
    { 123, 338, "10"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 10
    { 124, 338, "11"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 11
    { 125, 338, "12"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 12
    { 126, 338, "13"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 13
    { 127, 338, "14"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 14
    { 128, 338, "15"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 15
    { 129, 338, "16"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 16
    { 130, 338, "17"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 17
    { 131, 338, "18"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 18
    { 132, 338, "19"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 19
    { 133, 338, "20"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 20
    { 134, 338, "21"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 21
    { 135, 338, "22"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 22
    { 136, 338, "23"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 23
    { 137, 338, "24"   , 10,  6, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Card Slot 24
    { 138, 559, nullptr, 33,  0, 0, 0, XOPTIONS_NONE                       , 137, nullptr }, // Description
    { 139, 429, nullptr, 33,  0, 0, 1, XOPTIONS_NONE                       , 138, nullptr }, // Device IP
    { 140, 430, nullptr, 33,  2, 0, 1, XOPTIONS_NONE                       , 139, nullptr }, // Port
    { 141, 431, nullptr, 33,  5, 1, 1, XOPTIONS_THIRD_PARTY_TRANSPORT      , 140, nullptr }, // Protocol
    { 142, 450, nullptr, 33,  8, 0, 1, XOPTIONS_NONE                       , 141, nullptr }, // Keep connected
    { 143, 646, nullptr, 33,  8, 0, 1, XOPTIONS_NONE                       , 142, nullptr }, // Periodic Read
    { 144, 472, nullptr, 19,  5, 1, 1, XOPTIONS_NUM_OF_DECIMAL             , 143, nullptr }, // Num of Decimal
    { 145, 473, nullptr, 19,  0, 0, 1, XOPTIONS_NONE                       , 144, nullptr }, // Display Unit
    { 146, 470, nullptr, 33, 12, 0, 0, XOPTIONS_NONE                       , 145, nullptr }, // Detail Config
    { 147, 539, nullptr, 34,  0, 0, 1, XOPTIONS_NONE                       , 146, nullptr }, // Home URL
    { 148, 540, nullptr, 34,  8, 0, 1, XOPTIONS_NONE                       , 147, nullptr }, // Show Menu Bar
    { 149, 542, nullptr, 34,  8, 0, 1, XOPTIONS_NONE                       , 148, nullptr }, // Back Button
    { 150, 543, nullptr, 34,  8, 0, 1, XOPTIONS_NONE                       , 149, nullptr }, // Forward Button
    { 151, 541, nullptr, 34,  8, 0, 1, XOPTIONS_NONE                       , 150, nullptr }, // Reload Button
    { 152, 561, nullptr, 28,  8, 0, 1, XOPTIONS_NONE                       , 151, nullptr }, // Auto Logout
    { 153, 562, nullptr, 28,  8, 0, 1, XOPTIONS_NONE                       , 152, nullptr }, // Timeout Logout
    { 154, 649, nullptr, 36,  4, 1, 1, XOPTIONS_NONE                       , 153, nullptr }, // BG Color
    { 155, 650, nullptr, 36, 11, 0, 1, XOPTIONS_NONE                       , 154, nullptr }, // BG Image
    { 156, 574, nullptr, 35,  0, 0, 0, XOPTIONS_NONE                       , 155, nullptr }, // Title
    { 157, 490, nullptr, 35,  0, 0, 0, XOPTIONS_NONE                       , 156, nullptr }, // Number
    { 158, 572, nullptr, 35,  0, 0, 0, XOPTIONS_NONE                       , 157, nullptr }, // Date
    { 159, 573, nullptr, 35, 12, 0, 0, XOPTIONS_NONE                       , 158, nullptr }, // Document Details
    { 160, 653, nullptr, 37,  2, 0, 1, XOPTIONS_NONE                       , 159, nullptr }, // Network Delay ms
    { 161, 655, nullptr, 41,  8, 0, 1, XOPTIONS_NONE                       , 160, nullptr }, // Non-Controllable
    { 162, 657, nullptr, 10,  6, 0, 1, XOPTIONS_NONE                       , 161, nullptr }, // Dante Option Card
    { 163, 559, nullptr, 29,  0, 0, 1, XOPTIONS_NONE                       , 162, nullptr }, // Description
    { 164, 658, nullptr, 17,  8, 0, 1, XOPTIONS_NONE                       , 163, nullptr }, // Disable Text Input
    { 165, 718, nullptr, 39,  6, 1, 0, XOPTIONS_MASTER_ENABLE              , 164, nullptr }, // Project Web Interface
    { 166, 719, nullptr, 39,  6, 1, 0, XOPTIONS_MASTER_ENABLE              , 165, nullptr }, // Project Scheduler
    { 167, 720, nullptr, 39,  6, 1, 0, XOPTIONS_MASTER_ENABLE              , 166, nullptr }, // Project Controller
    { 168, 756, nullptr,  6,  5, 0, 1, XOPTIONS_NONE                       , 167, nullptr }, // # Of Groups
    { 169, 835, nullptr, 19,  0, 0, 1, XOPTIONS_NONE                       , 189, nullptr }, // Remap to Max Value
    { 170, 836, nullptr, 19,  0, 0, 1, XOPTIONS_NONE                       , 189, nullptr }, // Remap to Min Value
    { 171, 472, nullptr, 19,  5, 1, 1, XOPTIONS_NUM_OF_DECIMAL             , 143, nullptr }, // Num of Decimal
    { 172, 473, nullptr, 19,  0, 0, 1, XOPTIONS_NONE                       , 144, nullptr }, // Display Unit
    { 173, 837, nullptr, 28,  0, 0, 1, XOPTIONS_NONE                       , 190, nullptr }, // Remote Loading Password
    { 174, 976, nullptr, 28,  0, 0, 1, XOPTIONS_NONE                       , 223, nullptr }, // Panel Master Password
    { 175, 977, nullptr, 28,  5, 1, 1, XOPTIONS_CONTROL_ACCESS_TIMEOUT     , 224, nullptr }, // Master Timeout
    { 176, 839, nullptr, 14,  2, 0, 1, XOPTIONS_NONE                       , 192, nullptr }, // Min. ON Hold Time (ms)
    { 177, 840, nullptr, 14,  2, 0, 1, XOPTIONS_NONE                       , 193, nullptr }, // ON/OFF Repeat Time (ms)
    { 178, 849, nullptr, 14,  5, 1, 1, XOPTIONS_WALL_CONTROL_TYPE          , 197, nullptr }, // Wall Control Type
    { 179, 988, nullptr, 14,  5, 1, 1, XOPTIONS_BRYNA_SLIDER_TIMEOUT       , 229, nullptr }, // Timeout
    { 180, 845, nullptr, 40,  5, 1, 1, XOPTIONS_FIR_NUM_OF_TAP             , 194, nullptr }, // Number Of Taps
    { 181, 846, nullptr, 40, 12, 0, 0, XOPTIONS_NONE                       , 195, nullptr }, // Load Coefficients
    { 182, 848, nullptr, 40,  2, 0, 0, XOPTIONS_NONE                       , 196, nullptr }, // # of Taps in coef. data
    { 183, 859, nullptr, 14,  8, 0, 1, XOPTIONS_NONE                       , 201, nullptr }, // Advance Mode Only
    { 184, 861, nullptr, 11,  5, 0, 1, XOPTIONS_NONE                       , 204, nullptr }, // Num Of Dante
    { 185, 862, nullptr, 11,  5, 0, 1, XOPTIONS_NONE                       , 204, nullptr }, // Num Of Network Logic
    { 186, 863, nullptr, 11,  5, 0, 1, XOPTIONS_NONE                       , 204, nullptr }, // Num Of Network Voltage
    { 187, 875, nullptr,  4,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 204, nullptr }, // # of Audio In
    { 188, 876, nullptr,  4,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 204, nullptr }, // # of Audio Out
    { 189, 877, nullptr,  4,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 204, nullptr }, // # of Logic In
    { 190, 878, nullptr,  4,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 204, nullptr }, // # of Logic Out
    { 191, 879, nullptr,  4,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 204, nullptr }, // # of Voltage In
    { 192, 880, nullptr,  4,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 204, nullptr }, // # of Voltage Out
    { 193, 877, nullptr,  4,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 204, nullptr }, // # of Logic In
    { 194, 878, nullptr,  4,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 204, nullptr }, // # of Logic Out
    { 195, 881, nullptr,  4,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 204, nullptr }, // # of Numeric In
    { 196, 882, nullptr,  4,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 204, nullptr }, // # of Numeric Out
    { 197, 883, nullptr,  4,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 204, nullptr }, // # of Binary In
    { 198, 884, nullptr,  4,  5, 1, 1, XOPTIONS_DEVICE64_IO                , 204, nullptr }, // # of Binary Out
    { 199, 886, nullptr, 21,  0, 0, 0, XOPTIONS_NONE                       , 208, nullptr }, // Wire Tag Label
    { 200, 889, nullptr, 28,  8, 0, 1, XOPTIONS_NONE                       , 209, nullptr }, // Show Launchpad
    { 201, 890, nullptr, 28,  8, 0, 1, XOPTIONS_NONE                       , 210, nullptr }, // Timeout Home
    { 202, 918, nullptr, 41,  0, 0, 0, XOPTIONS_NONE                       , 213, nullptr }, // Lua UI Object Name
    { 203, 919, nullptr, 41, 15, 0, 0, XOPTIONS_NONE                       , 214, nullptr }, // Available UI Names
    { 204, 953, nullptr, 19,  1, 0, 1, XOPTIONS_NONE                       ,  -1, nullptr }, // Override Button Label
    { 205, 959, nullptr, 13,  8, 0, 1, XOPTIONS_NONE                       , 222, nullptr }, // Use bitmap as label
    { 206, 112, nullptr, 13,  0, 0, 1, XOPTIONS_NONE                       ,  74, nullptr }, // Label
    { 207, 144, nullptr, 13, 11, 1, 1, XOPTIONS_NONE                       ,  72, nullptr }, // Image File Name
    { 208, 144, nullptr, 42, 11, 1, 1, XOPTIONS_NONE                       ,  72, nullptr }, // Image File Name
    { 209, 987, nullptr, 28,  2, 0, 1, XOPTIONS_NONE                       , 228, nullptr }, // Timeout Time(s)
    { 210, 989, nullptr, 27, 14, 0, 1, XOPTIONS_NONE                       , 230, nullptr }, // Phantom Power
    { 211, 615, nullptr, 40, 12, 0, 0, XOPTIONS_NONE                       , 195, nullptr }, // Modify Config
    { 212, 143, nullptr, 15,  6, 1, 0, XOPTIONS_CONTROL_PANEL_LED_COLOUR    ,  -1, nullptr }, // LED Color
} };

constexpr std::array<XPropertyGroupRow, XObjectPropertyDisplay::C_groupCount> xgroups = { {
    {  0,  90, nullptr         , nullptr }, // Component: 0 to 2
    {  1, 111, nullptr         , nullptr }, // Manufacturer: 20, 42
    {  2,  91, nullptr         , nullptr }, // Position: 3 to 6
    {  3,  92, nullptr         , nullptr }, // Appearance: 7 to 9, 22
    {  4,  93, nullptr         , nullptr }, // Input Output Modules: 10, 11, 187 to 198
    {  5,  94, nullptr         , nullptr }, // Frequency Bands: 12
    {  6, 755, nullptr         , nullptr }, // Room Combine Group: 168
    {  7, 326, nullptr         , nullptr }, // Device Connectivity: 96 to 100
    {  8, 328, nullptr         , nullptr }, // Input Connection: 101, 103, 105, 107, 109, 111
    {  9, 329, nullptr         , nullptr }, // Output Connection: 102, 104, 106, 108, 110, 112
    { 10, 337, nullptr         , nullptr }, // Device IO Card Configuration: 114 to 137, 162
    { 11, 860, nullptr         , nullptr }, // Network Based IO Configurable Size: 184 to 186
    { 12, 323, nullptr         , nullptr }, // Control Appearence / Functionality: 28, 85 to 89
    { 13, 112, nullptr         , nullptr }, // Label: 33, 205 to 207
    { 14, 294, nullptr         , nullptr }, // Control Button: 78 to 82, 176 to 179, 183
    { 15,  95, nullptr         , nullptr }, // LED Information: 29, 30, 212
    { 16, 293, nullptr         , nullptr }, // Control Meter: 75 to 77
    { 17, 759, nullptr         , nullptr }, // Control Dial: 93, 94, 164
    { 18,  96, nullptr         , nullptr }, // Display Indicator On/Off Status: 32
    { 19,  98, nullptr         , nullptr }, // Component Range: 23 to 27, 90 to 92, 95, 144, 145, 169 to 172, 204
    { 20, 292, nullptr         , nullptr }, // IO Point: 73, 74
    { 21,  99, nullptr         , nullptr }, // Link Information: 35 to 37, 199
    { 22, 100, nullptr         , nullptr }, // Cable Information: 34, 38 to 41
    { 23, 694, nullptr         , nullptr }, // DSP Options: 43
    { 24, 101, nullptr         , nullptr }, // Component Resource Usage: 60 to 68
    { 25, 102, " (1st Core)"   , nullptr }, // Resource Usage (1st Core): 44, 46, 48, 50, 52, 54, 56, 58
    { 26, 102, " (Last Core)"  , nullptr }, // Resource Usage (Last Core): 45, 47, 49, 51, 53, 55, 57, 59
    { 27, 990, nullptr         , nullptr }, // Device Resource Usage: 210
    { 28, 104, nullptr         , nullptr }, // Panel Password Information: 69, 70, 152, 153, 173 to 175, 200, 201, 209
    { 29, 106, nullptr         , nullptr }, // Control Parameters: 13 to 19, 163
    { 30, 109, nullptr         , nullptr }, // Control Button: 21, 83, 84
    { 31,  97, nullptr         , nullptr }, // Object Image: 31
    { 32, 207, nullptr         , nullptr }, // Drawing Elements: 71, 72
    { 33, 427, nullptr         , nullptr }, // 3rd Party Control Device Config: 138 to 143, 146
    { 34, 538, nullptr         , nullptr }, // Web Browser Component: 147 to 151
    { 35, 571, nullptr         , nullptr }, // Document Information: 156 to 159
    { 36, 648, nullptr         , nullptr }, // Panel Background: 154, 155
    { 37, -1, nullptr, "SuperUser" }, // 160
    { 38, 695, nullptr         , nullptr }, // Project Options : (Kaltor Devices Only!): 113
    { 39, 717, nullptr         , nullptr }, // Project System Component: 165 to 167
    { 40, 844, nullptr         , nullptr }, // FIR Filters: 180 to 182, 211
    { 41, 917, nullptr         , nullptr }, // Lua Driver: 161, 202, 203
    { 42, 961, nullptr         , nullptr }, // Start Up Image: 208
} };

/** Row i is property i, every group and kind is one the sheet has, and the groups are numbered 0
    to 42 in order. */
constexpr bool xcatalogueIsWhole()
{
    for (int i = 0; i < XObjectPropertyDisplay::C_propertyCount; ++i)
    {
        const auto& row = xcatalogue[(size_t) i];
        if (row.id != i || row.group < 0 || row.group >= XObjectPropertyDisplay::C_groupCount || row.kind < 0
            || row.kind >= XObjectPropertyDisplay::C_kindCount)
            return false;
    }
    for (int g = 0; g < XObjectPropertyDisplay::C_groupCount; ++g)
        if (xgroups[(size_t) g].group != g)
            return false;
    return true;
}
static_assert(xcatalogueIsWhole(), "the catalogue must hold property IDs 0 to 212 in order, with known groups and kinds");

/** How many property IDs each editor kind serves: never more than its pool of widgets. */
constexpr bool xpoolsSuffice()
{
    for (int kind = 0; kind < XObjectPropertyDisplay::C_kindCount; ++kind)
    {
        int used = 0;
        for (const auto& row : xcatalogue)
            used += row.kind == kind ? 1 : 0;
        if (used > XObjectPropertyDisplay::C_poolSize[kind])
            return false;
    }
    return true;
}
static_assert(xpoolsSuffice(), "every editor kind needs a widget for each of its property IDs");

template <typename T>
constexpr std::array<T, XObjectPropertyDisplay::C_propertyCount> xcolumn(T XPropertyCatalogueRow::*member)
{
    std::array<T, XObjectPropertyDisplay::C_propertyCount> column {};
    for (size_t i = 0; i < column.size(); ++i)
        column[i] = xcatalogue[i].*member;
    return column;
}
} // namespace

const std::array<XPropertyCatalogueRow, XObjectPropertyDisplay::C_propertyCount> XObjectPropertyDisplay::C_catalogue = xcatalogue;
const std::array<XPropertyGroupRow, XObjectPropertyDisplay::C_groupCount> XObjectPropertyDisplay::C_groups = xgroups;
const std::array<int, XObjectPropertyDisplay::C_propertyCount> XObjectPropertyDisplay::C_PropertyGroup =
    xcolumn(&XPropertyCatalogueRow::group);
const std::array<int, XObjectPropertyDisplay::C_propertyCount> XObjectPropertyDisplay::C_PropertyType =
    xcolumn(&XPropertyCatalogueRow::kind);
const std::array<unsigned char, XObjectPropertyDisplay::C_propertyCount> XObjectPropertyDisplay::C_SystemDefinedLimits =
    xcolumn(&XPropertyCatalogueRow::systemDefined);
const std::array<unsigned char, XObjectPropertyDisplay::C_propertyCount> XObjectPropertyDisplay::C_EnableMultipleEdit =
    xcolumn(&XPropertyCatalogueRow::multipleEdit);
