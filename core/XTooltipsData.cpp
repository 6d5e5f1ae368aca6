// Data: the tooltip texts, seven per entry (English, Simplified Chinese, Traditional Chinese,
// German, Italian, French, Spanish). Transcribed once by a script; edit as data.
// An empty slot is an untranslated text: readers show the English text instead.
#include "core/XTooltips.h"

namespace
{
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
}

const juce::String XTooltips::C_Tooltips[C_tooltipCount] = {
    // 0
    juce::String ("Device not Online."),
    utf8 ("设备不在线."),
    utf8 ("設備不在線."),
    utf8 ("Gerät nicht Online."),
    {},
    juce::String ("Appareil pas Online."),
    utf8 ("¡Dispositivo no OnLine."),
    // 1
    juce::String ("Device not Ready."),
    utf8 ("设备未准备."),
    utf8 ("設備未準備."),
    juce::String ("noch kein Projekt hochgeladen."),
    {},
    utf8 ("Aucun Projet chargé ."),
    utf8 ("¡Dispositivo no Preparado."),
    // 2
    juce::String ("Does not support this firmware version."),
    utf8 ("不支持此固件版本."),
    utf8 ("不支持此固件版本."),
    utf8 ("Diese Firmware wird nicht unterstützt."),
    {},
    juce::String ("Non compatible avec cette version de firmware ."),
    utf8 ("¡No se soporta esta versión de firmware."),
    // 3
    juce::String ("Device not login."),
    {}, {}, {}, {}, {}, {},
    // 4
    juce::String ("Open device to control the DSP modules"),
    {}, {}, {}, {}, {}, {},
    // 5
    juce::String ("Create a new project file based on the selected devices in this Network View. Click to select one device, Ctrl+Click to select multiple devices. The hardware card configuration will automatically populate to the new project file."),
    {}, {}, {}, {}, {}, {},
    // 6
    juce::String ("Removes currently offline devices from the Network View."),
    {}, {}, {}, {}, {}, {},
    // 7
    juce::String ("Enter component name to search for related components."),
    {}, {}, {}, {}, {}, {},
    // 8
    juce::String ("Finished search and go back to normal component selection list."),
    {}, {}, {}, {}, {}, {},
    // 9
    juce::String ("Drag and drop component into design area to add component"),
    {}, {}, {}, {}, {}, {},
    // 10
    juce::String ("Drag and drop screen names to re-order screens."),
    {}, {}, {}, {}, {}, {},
    // 11
    juce::String ("Load the project design to all physical devices and switch to online device control mode."),
    {}, {}, {}, {}, {}, {},
    // 12
    juce::String ("Finished online control mode and switch back to offline design mode."),
    {}, {}, {}, {}, {}, {},
    // 13
    juce::String ("No preset defined for this project."),
    {}, {}, {}, {}, {}, {},
    // 14
    juce::String ("Drag and drop preset to control device or control elements"),
    {}, {}, {}, {}, {}, {},
    // 15
    juce::String ("Sort component list by equipment manufacturer"),
    {}, {}, {}, {}, {}, {},
    // 16
    juce::String ("Sort component list by equipment function type"),
    {}, {}, {}, {}, {}, {},
    // 17
    juce::String ("Save Project"),
    {}, {}, {}, {}, {}, {},
    // 18
    juce::String ("Mute All Devices in project"),
    {}, {}, {}, {}, {}, {},
    // 19
    juce::String ("Unmute All Devices in project"),
    {}, {}, {}, {}, {}, {},
    // 20
    juce::String ("Close Project"),
    {}, {}, {}, {}, {}, {},
    // 21
    juce::String ("Arrange opened windows in Tile mode\n(Available only when opened windows is less than or equal to 4)"),
    {}, {}, {}, {}, {}, {},
    // 22
    juce::String ("Resume opened windows from Tile mode back to normal mode"),
    {}, {}, {}, {}, {}, {},
    // 23
    juce::String ("Refresh Network View"),
    {}, {}, {}, {}, {}, {},
    // 24
    juce::String ("Detected outdated firmware version, may still be compatible with the software, recommend to upgrade device firmware.\n"),
    {}, {}, {}, {}, {}, {},
    // 25
    juce::String ("Detected firmware version is NOT compatible with the software, please upgrade device firmware.\n"),
    {}, {}, {}, {}, {}, {},
    // 26
    juce::String ("Device is Locked, please login to device before you can access it."),
    {}, {}, {}, {}, {}, {},
    // 27
    juce::String ("Device busy"),
    {}, {}, {}, {}, {}, {},
    // 28
    juce::String ("Device audio muted"),
    {}, {}, {}, {}, {}, {},
    // 29
    juce::String ("Device overheat"),
    {}, {}, {}, {}, {}, {},
    // 30
    juce::String ("Clock ok"),
    {}, {}, {}, {}, {}, {},
    // 31
    juce::String ("Clock not synchronized"),
    {}, {}, {}, {}, {}, {},
    // 32
    juce::String ("Successfully login to device already"),
    {}, {}, {}, {}, {}, {},
    // 33
    juce::String ("Drag and drop preset to scheduler editor"),
    {}, {}, {}, {}, {}, {},
    // 34
    juce::String ("Edit Project Web Interface Configuration"),
    utf8 ("编辑项目Web界面配置"),
    utf8 ("編輯項目Web界面配置"),
    juce::String ("Web Interface Konfiguration editieren"),
    {},
    {},
    {},
    // 35
    juce::String ("Edit Project Scheduler Configuration"),
    {}, {}, {}, {}, {}, {},
    // 36
    juce::String ("Edit Project Universal Controller Configuration"),
    {}, {}, {}, {}, {}, {},
    // 37
    juce::String ("Close Window"),
    {}, {}, {}, {}, {}, {},
    // 38
    juce::String ("Maximize Window"),
    utf8 ("最大化窗口"),
    {},
    juce::String ("Fenster maximieren"),
    {},
    {},
    {},
    // 39
    juce::String ("Resume Window"),
    {}, {}, {}, {}, {}, {},
    // 40
    juce::String ("Minimize Window"),
    {}, {}, {}, {}, {}, {},
    // 41
    juce::String ("Device Resource Monitor"),
    {}, {}, {}, {}, {}, {},
    // 42
    juce::String ("Synchronizes computer clock to all devices that support real time clocking."),
    {}, {}, {}, {}, {}, {},
    // 43
    juce::String ("Object internal unique ID to identify the object within its parent."),
    {}, {}, {}, {}, {}, {},
    // 44
    juce::String ("Object name which will be used to identify the object."),
    {}, {}, {}, {}, {}, {},
    // 45
    juce::String ("Object data type which indicate the capability and functions for the object."),
    {}, {}, {}, {}, {}, {},
    // 46
    juce::String ("Object position within its parent container."),
    {}, {}, {}, {}, {}, {},
    // 47
    juce::String ("Object size."),
    {}, {}, {}, {}, {}, {},
    // 48
    juce::String ("Object main color. For DSP module, this is the top banner color of the module."),
    {}, {}, {}, {}, {}, {},
    // 49
    juce::String ("Object border color."),
    {}, {}, {}, {}, {}, {},
    // 50
    juce::String ("Object text color."),
    {}, {}, {}, {}, {}, {},
    // 51
    juce::String ("Number of input channels (or number of channels) for the object."),
    {}, {}, {}, {}, {}, {},
    // 52
    juce::String ("Number of output channels for the object."),
    {}, {}, {}, {}, {}, {},
    // 53
    juce::String ("Number of frequency bands for the object."),
    {}, {}, {}, {}, {}, {},
    // 54
    juce::String ("Only display the essential basic properties of the selected object(s)."),
    {}, {}, {}, {}, {}, {},
    // 55
    juce::String ("Also display the advance properties of selected object(s). These advance properties can provide additional information for the object(s)."),
    {}, {}, {}, {}, {}, {},
    // 56
    juce::String ("Device that this control object is controlling."),
    {}, {}, {}, {}, {}, {},
    // 57
    juce::String ("Module within the device that this control object is controlling."),
    {}, {}, {}, {}, {}, {},
    // 58
    juce::String ("Module parameter that this control object is controlling."),
    {}, {}, {}, {}, {}, {},
    // 59
    juce::String ("Module Type ID that this control parameter belongs to (internal value)."),
    {}, {}, {}, {}, {}, {},
    // 60
    juce::String ("Channel # that this control object is controlling."),
    {}, {}, {}, {}, {}, {},
    // 61
    juce::String ("Frequency band # or output channel # that this control object is controlling."),
    {}, {}, {}, {}, {}, {},
    // 62
    juce::String ("List of all module parameters that this control object will be controlling. To add in more parameters, just drag module parameters with same type on top of the existing control object."),
    {}, {}, {}, {}, {}, {},
    // 63
    juce::String ("Manufacturer of this equipment. For some equipment this field is editable but for some fixed equipment this is a read-only property."),
    {}, {}, {}, {}, {}, {},
    // 64
    juce::String ("Name of the control page that this page button will switch to."),
    {}, {}, {}, {}, {}, {},
    // 65
    juce::String ("Font size for the text on the object."),
    {}, {}, {}, {}, {}, {},
    // 66
    juce::String ("Maximum value that this control object can be reach. This value can be smaller than or equal to the parameter allowed maximum."),
    {}, {}, {}, {}, {}, {},
    // 67
    juce::String ("Minimum value that this control object can be reach. This value can be larger than or equal to the parameter allowed minimum."),
    {}, {}, {}, {}, {}, {},
    // 68
    juce::String ("Step size that this control object can move by a single increment/decrement."),
    {}, {}, {}, {}, {}, {},
    // 69
    juce::String ("For action button, the target parameter value that this control object will set to the parameter when button is pressed."),
    {}, {}, {}, {}, {}, {},
    // 70
    juce::String ("Threshold value for the LED object. When value is above or equal to this threshold, LED will be ON."),
    {}, {}, {}, {}, {}, {},
    // 71
    juce::String ("Color of LED when it is ON."),
    {}, {}, {}, {}, {}, {},
    // 72
    juce::String ("Image file in O/S that contains the image (PNG format)."),
    {}, {}, {}, {}, {}, {},
    // 73
    juce::String ("Reverse the display indicator state for ON/OFF state."),
    {}, {}, {}, {}, {}, {},
    // 74
    juce::String ("Label Text to be displayed. You can enter multiline of text by hitting enter. When finish just tab on other parameters to accept the input."),
    {}, {}, {}, {}, {}, {},
    // 75
    juce::String ("A user defined ID to identify the cable. It can be any ASCII text. This is for the project design documentaiton purpose. This ID will be displayed in the Bill Of Material list."),
    {}, {}, {}, {}, {}, {},
    // 76
    juce::String ("Signal label on the source side of the link."),
    {}, {}, {}, {}, {}, {},
    // 77
    juce::String ("Signal label on the destination side of the link"),
    {}, {}, {}, {}, {}, {},
    // 78
    juce::String ("Label the signal on destination side and also follow the signal path and propergate the same label to all following I/O pins."),
    {}, {}, {}, {}, {}, {},
    // 79
    juce::String ("A user defined type for the cable. It can be any ASCII text. This is for the project design documentaiton purpose. This ID will be displayed in the Bill Of Material list."),
    {}, {}, {}, {}, {}, {},
    // 80
    juce::String ("Indicate the length of the cable. It can be any ASCII text. This is for the project design documentaiton purpose. This ID will be displayed in the Bill Of Material list."),
    {}, {}, {}, {}, {}, {},
    // 81
    juce::String ("A user defined description for the cable. It can be any ASCII text. This is for the project design documentaiton purpose. This ID will be displayed in the Bill Of Material list."),
    {}, {}, {}, {}, {}, {},
    // 82
    juce::String ("Device model of this equipment. For some equipment this field is editable but for some fixed equipment this is a read-only property."),
    {}, {}, {}, {}, {}, {},
    // 83
    juce::String ("Sampling rate for the audio signal."),
    {}, {}, {}, {}, {}, {},
    // 84
    juce::String ("DSP processing resource usage (MIPS) in core "),
    {}, {}, {}, {}, {}, {},
    // 85
    juce::String ("Data memory resource usage in core "),
    {}, {}, {}, {}, {}, {},
    // 86
    juce::String ("Program memory resource usage in core "),
    {}, {}, {}, {}, {}, {},
    // 87
    juce::String ("External memory resource usage in core "),
    {}, {}, {}, {}, {}, {},
    // 88
    juce::String ("DSP processing resource usage (MIPS) for the module."),
    {}, {}, {}, {}, {}, {},
    // 89
    juce::String ("Data memory resource usage for the module."),
    {}, {}, {}, {}, {}, {},
    // 90
    juce::String ("Program memory resource usage for the module."),
    {}, {}, {}, {}, {}, {},
    // 91
    juce::String ("External memory resource usage for the module."),
    {}, {}, {}, {}, {}, {},
    // 92
    juce::String ("Indicate which CPU core this module will be allocated to run on."),
    {}, {}, {}, {}, {}, {},
    // 93
    juce::String ("You can setup a password for this control interface. User need to enter the password before entering this control interface."),
    {}, {}, {}, {}, {}, {},
    // 94
    juce::String ("Thickness of the line or the boundary of a rectangle or the boundary of a ellipse."),
    {}, {}, {}, {}, {}, {},
    // 95
    juce::String ("Whether to fill the object background with object color."),
    {}, {}, {}, {}, {}, {},
    // 96
    juce::String ("Label this I/O pin."),
    {}, {}, {}, {}, {}, {},
    // 97
    juce::String ("Label this I/O pin and also propergate this label following the signal path on the signal output direction."),
    {}, {}, {}, {}, {}, {},
    // 98
    juce::String ("The meter LED resolution (total number of LEDs availalbe for the full range)."),
    {}, {}, {}, {}, {}, {},
    // 99
    juce::String ("The meter LED color when it is in ON state."),
    {}, {}, {}, {}, {}, {},
    // 100
    juce::String ("The meter LED color when it is in OFF state."),
    {}, {}, {}, {}, {}, {},
    // 101
    juce::String ("Label text to be displayed on the button when it is in ON state."),
    {}, {}, {}, {}, {}, {},
    // 102
    juce::String ("Label text to be displayed on the button when it is in OFF state."),
    {}, {}, {}, {}, {}, {},
    // 103
    juce::String ("Image to be displayed on the button when it is in ON state."),
    {}, {}, {}, {}, {}, {},
    // 104
    juce::String ("Image to be displayed on the button when it is in OFF state."),
    {}, {}, {}, {}, {}, {},
    // 105
    juce::String ("The color of the button, when it is in OFF state. For the ON state the color is defined in the Object color."),
    {}, {}, {}, {}, {}, {},
    // 106
    juce::String ("Label to be displayed on this page button."),
    {}, {}, {}, {}, {}, {},
    // 107
    juce::String ("Image to be displayed on this page button."),
    {}, {}, {}, {}, {}, {},
    // 108
    juce::String ("Page button type for different look and feel."),
    {}, {}, {}, {}, {}, {},
    // 109
    juce::String ("Control dial type for different look & feel and functionalities."),
    {}, {}, {}, {}, {}, {},
    // 110
    juce::String ("Meter type for different look & feel and functionalities."),
    {}, {}, {}, {}, {}, {},
    // 111
    juce::String ("Button type for different look & feel and functionalities."),
    {}, {}, {}, {}, {}, {},
    // 112
    juce::String ("Line type for different look & feel."),
    {}, {}, {}, {}, {}, {},
    // 113
    juce::String ("Label to be displayed when control value is at the maximum value. This field is optional, if not specified, the actual value will be displayed."),
    {}, {}, {}, {}, {}, {},
    // 114
    juce::String ("Label to be displayed when control value is at the minimum value. This field is optional, if not specified, the actual value will be displayed."),
    {}, {}, {}, {}, {}, {},
    // 115
    juce::String ("For dial control object, you can specify a list of spece separated string value list to be displayed as option values to enhance the UI look & feel."),
    {}, {}, {}, {}, {}, {},
    // 116
    juce::String ("For custom dial control object, you can specify the color of the knob."),
    {}, {}, {}, {}, {}, {},
    // 117
    juce::String ("For custom dial control object, you can specify the color of the rail associated with the knob."),
    {}, {}, {}, {}, {}, {},
    // 118
    juce::String ("Whether to display the unit associated with the parameter value."),
    {}, {}, {}, {}, {}, {},
    // 119
    juce::String ("Number of ethernet port that this object has."),
    {}, {}, {}, {}, {}, {},
    // 120
    juce::String ("Number of RS232 port that this object has."),
    {}, {}, {}, {}, {}, {},
    // 121
    juce::String ("Number of RS485 port that this object has."),
    {}, {}, {}, {}, {}, {},
    // 122
    juce::String ("Number of POT port that this object has."),
    {}, {}, {}, {}, {}, {},
    // 123
    juce::String ("Analog, USB, AES/EBU input."),
    {}, {}, {}, {}, {}, {},
    // 124
    juce::String ("Analog, USB, AES/EBU output."),
    {}, {}, {}, {}, {}, {},
    // 125
    juce::String ("Logic input."),
    {}, {}, {}, {}, {}, {},
    // 126
    juce::String ("Logic output."),
    {}, {}, {}, {}, {}, {},
    // 127
    juce::String ("Control Input."),
    {}, {}, {}, {}, {}, {},
    // 128
    juce::String ("Control Output."),
    {}, {}, {}, {}, {}, {},
    // 129
    juce::String ("Dante audio input."),
    {}, {}, {}, {}, {}, {},
    // 130
    juce::String ("Dante audio output."),
    {}, {}, {}, {}, {}, {},
    // 131
    juce::String ("Network logic input."),
    {}, {}, {}, {}, {}, {},
    // 132
    juce::String ("Network logic output."),
    {}, {}, {}, {}, {}, {},
    // 133
    juce::String ("Network control input."),
    {}, {}, {}, {}, {}, {},
    // 134
    juce::String ("Network control output."),
    {}, {}, {}, {}, {}, {},
    // 135
    juce::String ("Preset that will be applied when the DSP device is powered ON. This only apply to devices that support power on preset functionality. (Kaltor series DSP device supports this feature.)"),
    {}, {}, {}, {}, {}, {},
    // 136
    juce::String ("Configurable device IO card slot."),
    {}, {}, {}, {}, {}, {},
    // 137
    juce::String ("Description for the 3rd party control object. This can be use to indicate what this control object is controlling."),
    {}, {}, {}, {}, {}, {},
    // 138
    juce::String ("IP address for the device that this 3rd party control object is associated with."),
    {}, {}, {}, {}, {}, {},
    // 139
    juce::String ("TCP/UDP port number for the device that this 3rd party control object is associated with."),
    {}, {}, {}, {}, {}, {},
    // 140
    juce::String ("Indicate whether this control object is connecting the 3rd party device using TCP or UDP protocol."),
    {}, {}, {}, {}, {}, {},
    // 141
    juce::String ("Indicate whether we will keep the TCP connection after a control command is being send using TCP to the target device. Keeping TCP connection will be more efficient if the target device supports it. (As keeping TCP connection will not require to setup TCP connection every time control is made.)"),
    {}, {}, {}, {}, {}, {},
    // 142
    juce::String ("Indicate whether this control object support status read back from target device."),
    {}, {}, {}, {}, {}, {},
    // 143
    juce::String ("Indicate the number of decimal place that the UI will be displaying the control value."),
    {}, {}, {}, {}, {}, {},
    // 144
    juce::String ("Indicate whether to display the parameter unit in the control object user interface."),
    {}, {}, {}, {}, {}, {},
    // 145
    juce::String ("Bring up the setup detail dialog for 3rd party control object."),
    {}, {}, {}, {}, {}, {},
    // 146
    juce::String ("Web home URL for the embedded web brower object. This URL will be displayed when object is created or when the home button is being pressed."),
    {}, {}, {}, {}, {}, {},
    // 147
    juce::String ("Indicate whether the embedded web browser object will display the bottom menu bar."),
    {}, {}, {}, {}, {}, {},
    // 148
    juce::String ("Indicate whether the embedded web browser object will display a BACK button to return to previous web page."),
    {}, {}, {}, {}, {}, {},
    // 149
    juce::String ("Indicate whether the embedded web browser object will display a FORWARD button to go to a forward web page."),
    {}, {}, {}, {}, {}, {},
    // 150
    juce::String ("Indicate whether the embedded web browser object will display a RELOAD button to reload the current web page."),
    {}, {}, {}, {}, {}, {},
    // 151
    juce::String ("When enabled for a password protected page, the page will logout when switching to a different page."),
    {}, {}, {}, {}, {}, {},
    // 152
    juce::String ("When enabled for a password protected page, the page will auto logout after the specified time period. "),
    {}, {}, {}, {}, {}, {},
    // 153
    juce::String ("Control panel background color."),
    {}, {}, {}, {}, {}, {},
    // 154
    juce::String ("Control panel background image. This image will be auto resize to the size of the panel (without keeping the aspect ratio)."),
    {}, {}, {}, {}, {}, {},
    // 155
    juce::String ("Name of this document. This is for documentation purpose and will be displayed in the design export files."),
    {}, {}, {}, {}, {}, {},
    // 156
    juce::String ("A user defined document number (in ASCII text). This is for documentation purpose and will be displayed in the design export files."),
    {}, {}, {}, {}, {}, {},
    // 157
    juce::String ("This is for documentation purpose and will be displayed in the design export files."),
    {}, {}, {}, {}, {}, {},
    // 158
    juce::String ("This button will bring up the detail document information dialog."),
    {}, {}, {}, {}, {}, {},
    // 159
    juce::String ("This value override the default minimum delay between consecutive control actions for the same object. This value is used to slow down control action to target 3rd party device."),
    {}, {}, {}, {}, {}, {},
    // 160
    juce::String ("Indicate the control object is read-only. Cannot perform control action to target parameter."),
    {}, {}, {}, {}, {}, {},
    // 161
    juce::String ("Device option card slot for Dante interface."),
    {}, {}, {}, {}, {}, {},
    // 162
    juce::String ("User defined description to describe the action of the control object."),
    {}, {}, {}, {}, {}, {},
    // 163
    juce::String ("Indicate do not allow this control object to accept direct number input to control the target. (Normal object can support direct number input by double click on the control object value)"),
    {}, {}, {}, {}, {}, {},
    // 164
    juce::String ("Whether to enable the web interface for this device as the project master web interface. Once enabled the project web interface will be loaded to this device and it will take over this function for the project."),
    {}, {}, {}, {}, {}, {},
    // 165
    juce::String ("Whether to enable the project scheduler for this device as the project master scheduler. Once enabled the project scheduler configuration will be loaded to this deivce and it will take over this function for the project."),
    {}, {}, {}, {}, {}, {},
    // 166
    juce::String ("Whether to enable the project controller functionality for this device as the project master controller. Once enabled the project controller configuration will be loaded to this deivce and it will take over this function for the project."),
    {}, {}, {}, {}, {}, {},
    // 167
    juce::String ("Number of room groups for the room combiner DSP module"),
    {}, {}, {}, {}, {}, {},
    // 168
    juce::String ("Network View provides a graphical representation of devices currently or previously discovered on your network. Manage hardware attributes such as IP settings, firmware, device security, sample rate, etc."),
    {}, {}, {}, {}, {}, {},
    // 169
    juce::String ("Dante View provides a natively integrated Dante dashboard similar to Audinate's Dante Controller. Many functions found in Dante Controller can be accessed directly within Dormek Designer."),
    {}, {}, {}, {}, {}, {},
    // 170
    juce::String ("Project view provides both ONLINE device control as well as OFFLINE project design functionality to build up a multi-device project"),
    {}, {}, {}, {}, {}, {},
    // 171
    juce::String ("This panel is a context sensitive panel that will list all available objects that are available for your use. You can drag and drop items from this panel into the editing area."),
    {}, {}, {}, {}, {}, {},
    // 172
    juce::String ("Each object has various properties associated with it. This panel will provide editing functionality for these properties for the currently selected object. If there are more than 1 object being selected, it will display the property of both objects together. If the property is the same for all objects, its value will be displayed. Otherwise a <--> text will be displayed to indicated that the values are different. You can change the value in the property editor to modify the object (or modify the same value of all selected objects)."),
    {}, {}, {}, {}, {}, {},
    // 173
    juce::String ("Treat this button as an action button. When pressed, it will send out a specific target control value. Otherwise, it will be treated as an toggle button which send '0' or '1' to the target."),
    {}, {}, {}, {}, {}, {},
    // 174
    juce::String ("Detected TCP Connection error. Not able to obtain information from device. Device is NOT ready for control operation from Roruviru Zudavezu. You can use the 'Re-synchronize device data' option in the popup menu to try resolve it. If problem presists you may need to fix up your network setting."),
    {}, {}, {}, {}, {}, {},
    // 175
    juce::String ("Device does not have configuration data loaded in yet. Not ready for control operation. You can load in a design to the device to start the operation."),
    {}, {}, {}, {}, {}, {},
    // 176
    juce::String ("Detected TCP Connection error. Detected device network address is different from console network address (They belong to different subnets). This could be a potential problem. Please fix the device IP address."),
    {}, {}, {}, {}, {}, {},
    // 177
    juce::String ("This device does not support network setup from Roruviru Zudavezu. Please set the network config from the device end."),
    {}, {}, {}, {}, {}, {},
    // 178
    juce::String ("Download the latest execution of Diagnostic test report from device."),
    {}, {}, {}, {}, {}, {},
    // 179
    juce::String ("This action trigger module configure what action need to be taken when certain logic input channel of this module is ON. You can connect up this module input pin to the Logic Output Module output channel. Double click on this module to configure the action.\n\nNote: that each channel can only be connected to one and only one other channel"),
    {}, {}, {}, {}, {}, {},
    // 180
    juce::String ("This module represent the physical audio I/O card. You can connect the audio channel to Audio Input module or Audio Output module.\n\nNote: that each channel can only be connected to one and only one other channel."),
    {}, {}, {}, {}, {}, {},
    // 181
    juce::String ("This module represent the physical Dante network audio I/O card. You can connect the audio channel to Audio Input module or Audio Output module.\n\nNote: that each channel can only be connected to one and only one other channel."),
    {}, {}, {}, {}, {}, {},
    // 182
    juce::String ("This module represent the physical logic I/O card. You can connect the logic channel to Logic Input module or Logic Output module.\n\nNote: that each channel can only be connected to one and only one other channel."),
    {}, {}, {}, {}, {}, {},
    // 183
    juce::String ("This module represent the physical control input card. You can connect the control channel to Control Input module.\n\nNote: that each channel can only be connected to one and only one other channel."),
    {}, {}, {}, {}, {}, {},
    // 184
    juce::String ("To make the design document more readable, user can pick different color for each cable."),
    {}, {}, {}, {}, {}, {},
    // 185
    juce::String ("Detected the device sampling rate is different from Dante system sampling rate. This could be caused by Dante card replacement or incorrectly changing Dante sampling rate. To fix the issue, you can go to Dante configuration setup to change back the Dante sampling rate to match with the device."),
    {}, {}, {}, {}, {}, {},
    // 186
    juce::String ("Download the project backup file that is associated with the currently running DSP design."),
    {}, {}, {}, {}, {}, {},
    // 187
    juce::String ("Control target string used by 3rd party controller to control Kaltor DSP parameter"),
    {}, {}, {}, {}, {}, {},
    // 188
    juce::String ("Precision of the data value passed to/from 3rd party controller."),
    {}, {}, {}, {}, {}, {},
    // 189
    juce::String ("Remap controller UI object 0%-100% range to a different display value range"),
    {}, {}, {}, {}, {}, {},
    // 190
    juce::String ("The password required to remotely load an Pokana panel associated with a DSP."),
    {}, {}, {}, {}, {}, {},
    // 191
    juce::String ("The password required to enter panel settings on the device including network settings and remote loading."),
    {}, {}, {}, {}, {}, {},
    // 192
    juce::String ("If user press and release this button faster than this minimum hold time (default 50ms), the button will hold it ON state for at least this minimum period. This hold time cannot be less than 50ms."),
    {}, {}, {}, {}, {}, {},
    // 193
    juce::String ("If user hold on to this button longer than this repeat time, it will change the button state to OFF and then re-activate the ON state to repeat the action. If this value is set to 0, the button will remain on until user release the button without button repeat. For the OFF state it will hold the same time as set in the Min ON Hold Time."),
    {}, {}, {}, {}, {}, {},
    // 194
    juce::String ("Maximum number of Taps for the FIR filters"),
    {}, {}, {}, {}, {}, {},
    // 195
    juce::String ("Load in the coefficient that is within the max number of taps defined."),
    {}, {}, {}, {}, {}, {},
    // 196
    juce::String ("Number of coefficient taps in the custom FIR coefficient data."),
    {}, {}, {}, {}, {}, {},
    // 197
    juce::String ("Change the type of control action."),
    {}, {}, {}, {}, {}, {},
    // 198
    juce::String ("Download all design templates that has not been downloaded yet from Web site"),
    {}, {}, {}, {}, {}, {},
    // 199
    juce::String ("Select DSP design template to use."),
    {}, {}, {}, {}, {}, {},
    // 200
    juce::String ("Design not loaded yet. Click Update All Design Template to download template from Web site."),
    {}, {}, {}, {}, {}, {},
    // 201
    juce::String ("Enable this item in Advance Operating Mode only. You can change the QVL-Control between normal and advance mode in the device setting menu."),
    {}, {}, {}, {}, {}, {},
    // 202
    juce::String ("This module represent the physical network logic I/O card. You can connect the logic channel to Logic Input module or Logic Output module.\n\nNote: that each channel can only be connected to one and only one other channel."),
    {}, {}, {}, {}, {}, {},
    // 203
    juce::String ("This module represent the physical network voltage I/O card. You can connect the voltage channel to Voltage Input module or Voltage Output module.\n\nNote: that each channel can only be connected to one and only one other channel."),
    {}, {}, {}, {}, {}, {},
    // 204
    juce::String ("Set the number of IO points to use within the maximum IO capability "),
    {}, {}, {}, {}, {}, {},
    // 205
    juce::String ("Clear all previously cached design template files so that user can reload the design template from web site."),
    {}, {}, {}, {}, {}, {},
    // 206
    juce::String ("Edit Associated CAN Bus Controller Configuration"),
    {}, {}, {}, {}, {}, {},
    // 207
    juce::String ("During Online mode, submit button will be used to send code changes to device. Under editing mode, this button will be disabled and changes will be saved automatically."),
    {}, {}, {}, {}, {}, {},
    // 208
    juce::String ("The tag name for the wire. This need to be unique for each outgoing signal point"),
    {}, {}, {}, {}, {}, {},
    // 209
    juce::String ("When checked, the Panel Settings toolbar will display the page launchpad menu option."),
    {}, {}, {}, {}, {}, {},
    // 210
    juce::String ("When enabled, the panel will return to the panel's first page after the specified time period."),
    {}, {}, {}, {}, {}, {},
    // 211
    juce::String ("Lua Device Driver not installed yet. Cannot add device to design. Double click on this item to download and install the driver."),
    {}, {}, {}, {}, {}, {},
    // 212
    juce::String ("Lua Device Driver is being installed, please wait..."),
    {}, {}, {}, {}, {}, {},
    // 213
    juce::String ("UI object name that can be accessed in Lua Script"),
    {}, {}, {}, {}, {}, {},
    // 214
    juce::String ("List of all defined UI object names in the Lua Driver Interfaces"),
    {}, {}, {}, {}, {}, {},
    // 215
    juce::String ("Finished driver testing mode and switch back to offline design mode."),
    {}, {}, {}, {}, {}, {},
    // 216
    juce::String ("Start the driver testing mode to verify and debug the Lua Device Driver."),
    {}, {}, {}, {}, {}, {},
    // 217
    juce::String ("Last Firmware Upgrade to the device was not successful. Recommand to re-do the firmware upgrade procedue to the device."),
    {}, {}, {}, {}, {}, {},
    // 218
    juce::String ("Search for device that is located at a different LAN segment."),
    {}, {}, {}, {}, {}, {},
    // 219
    juce::String ("Loading configuration to device. Please wait..."),
    {}, {}, {}, {}, {}, {},
    // 220
    juce::String ("Config loading error. Please retry loading to config to device."),
    {}, {}, {}, {}, {}, {},
    // 221
    juce::String ("To identify a device, the front panel of the device will start flashing and it will stop front panel flashing of all other devices in the network."),
    {}, {}, {}, {}, {}, {},
    // 222
    juce::String ("Use bitmap image as label for the item."),
    {}, {}, {}, {}, {}, {},
    // 223
    juce::String ("The master password required to access an Pokana panel. This is in addition to any individual page passwords."),
    {}, {}, {}, {}, {}, {},
    // 224
    juce::String ("The timeout period for the master password. "),
    {}, {}, {}, {}, {}, {},
    // 225
    juce::String ("Detected that the device setting is different from this version of software, click to reload the latest setting to device."),
    {}, {}, {}, {}, {}, {},
    // 226
    juce::String ("Download the device log file."),
    {}, {}, {}, {}, {}, {},
    // 227
    juce::String ("Number of USB port that this object has."),
    {}, {}, {}, {}, {}, {},
    // 228
    juce::String ("Timeout value in second to automatically logout a protected page."),
    {}, {}, {}, {}, {}, {},
    // 229
    juce::String ("Slider control timeout before returning to control menu. Disabling requires user to manually press back button to return to menu."),
    {}, {}, {}, {}, {}, {},
    // 230
    juce::String ("Estimated Phantom Power usage assuming maximum of 10mA per powered microphone."),
    {}, {}, {}, {}, {}, {},
    // 231
    juce::String ("Attention: Elevated temperature detected and low speed fan activated.\n"),
    {}, {}, {}, {}, {}, {},
    // 232
    juce::String ("Warning: Device temperature is approaching critical level, and high speed fan has been activated. Please ensure proper ventilation and cooling to prevent overheating and potential damage.\n"),
    {}, {}, {}, {}, {}, {},
    // 233
    juce::String ("Urgent: Device temperature has reached critical level. Immediate action is required to prevent hardware damage. Please turn off device and allow it to cool down completely before additional use.\n"),
    {}, {}, {}, {}, {}, {},
    // 234
    juce::String ("Request diagnostic and log files from device."),
    {}, {}, {}, {}, {}, {},
    // 235
    juce::String ("Requesting log files from device."),
    {}, {}, {}, {}, {}, {},
    // 236
    juce::String ("Log files are available to download"),
    {}, {}, {}, {}, {}, {},
};

const juce::String XTooltips::d_TooltipsUnknownMessage ("*** Unknown Message ***");
