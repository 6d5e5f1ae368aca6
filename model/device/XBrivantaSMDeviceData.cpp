// Data: the element and child tags of the site-master device model and the embedded assets of its
// web site (style sheets and images, scripts, server scripts), in upload order. The text box's
// style sheet and script are among them: every page of the site loads them.

#include "model/device/XBrivantaSMDevice.h"

const juce::String XBrivantaSMDevice::C_deviceTag("BRIVANTA_SITE_MASTER_DEVICE");

const juce::String XBrivantaSMDevice::C_allowedXMLNode[3] = { "WEB_SERVER", "SCHEDULER", "THIRD_PARTY_CONTROL" };

const juce::String XBrivantaSMDevice::C_styleFileList[25] = {
    "Dial10X.png",       "Dial1X.png",        "Dial5X.png",        "DialDown.png",      "DialUp.png",
    "HMeterMask.png",    "HorizontalThumb.png", "Image.png",       "RotateThumb.png",   "ToggleButtonOff.png",
    "ToggleButtonOn.png", "VerticalThumb.png", "VMeterMask.png",   "XButton.css",       "XHome.css",
    "XImage.css",        "XLabel.css",        "XMeter.css",        "XOption.css",       "XPresetButton.css",
    "XRectangle.css",    "XSlider.css",       "XTextDial.css",     "XTextBox.css",      "XLed.css",
};

const juce::String XBrivantaSMDevice::C_javascriptFileList[12] = {
    "XBaseCore.js", "XButton.js",    "XImage.js",  "XLabel.js",    "XMeter.js", "XOption.js",
    "XPresetButton.js", "XRectangle.js", "XSlider.js", "XTextDial.js", "XLed.js", "XTextBox.js",
};

const juce::String XBrivantaSMDevice::C_cgiFileList[5] = {
    "XDSPRead.php", "XDSPReadPage.php", "XDSPUpdate.php", "XDSPWrite.php", "XLogin.php",
};
