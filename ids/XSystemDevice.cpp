// The application's own identity as a network device and its file "SystemDevice.xml": the settings'
// operations on the identity they hold, kept with the identity records they read and write.
#include "core/XSystemSetting.h"
#include "ids/XDeviceID.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "BinaryData.h"

#include <cstring>
#include <mutex>

const char* const XSystemSetting::C_systemDeviceFileName = "SystemDevice.xml";

namespace
{
// Serialises saves of the identity: the message thread and the service threads share one
// temporary file.
std::mutex& systemDeviceSaveLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<juce::XmlElement> embeddedDefault()
{
    int size = 0;
    const char* data = BinaryData::getNamedResource("SystemDevice_xml", size);
    if (data == nullptr || size <= 0)
        return nullptr;
    return XXMLUtility::XparseXML(data, (size_t) size, "resource:SystemDevice_xml");
}

// Lets the identity read every DEVICE child of the document element, in order; the count read.
int readDeviceElements(juce::XmlElement& root, XDeviceID& identity)
{
    int count = 0;
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase("DEVICE"))
        {
            identity.XloadDeviceIDXML(child);
            ++count;
        }
    return count;
}

juce::String lastDefaultModelName(juce::XmlElement* root)
{
    juce::String model;
    if (root != nullptr)
        for (auto* child : root->getChildIterator())
            if (child->getTagName().equalsIgnoreCase("DEVICE"))
                model = child->getStringAttribute("MODEL_NAME");
    return model;
}

// Keeps an identity file that cannot be read beside the folder's files under a name of its own.
void setAsideUnreadable(const juce::File& file)
{
    const juce::File aside = file.getSiblingFile(file.getFileName() + ".unreadable").getNonexistentSibling();
    const bool moved = file.moveFileTo(aside);
    XLogger::Xlog(XLOG_ERROR, "XSystemSetting::XinitializeSystemDevice: " + file.getFileName()
                                  + (moved ? " could not be read and was kept aside; the default identity is used"
                                           : " could not be read; the default identity is used"));
}
} // namespace

bool XSystemSetting::XinitializeSystemDevice(XDeviceID* identity, const juce::String& macText,
                                             const juce::String& ipText, const juce::StringArray& ipAddresses, bool)
{
    auto& s = C_Singleton;
    s.systemDevice.reset(identity);
    s.networkInterfaces = ipAddresses;
    if (identity == nullptr)
        return true;

    const juce::File file(s.applicationFolder + "/" + C_systemDeviceFileName);
    auto defaults = embeddedDefault();
    bool fromFile = false;
    bool saved = true;
    if (file.existsAsFile())
    {
        auto root = XXMLUtility::XparseXMLFile(file);
        if (root != nullptr && readDeviceElements(*root, *identity) > 0)
            fromFile = true;
        else
            setAsideUnreadable(file); // never replaced by a blank identity
    }

    if (fromFile)
    {
        const juce::String model = lastDefaultModelName(defaults.get());
        if (model.isNotEmpty() && model != identity->modelName)
        {
            identity->modelName = model;
            saved = XsaveSystemDeviceXML();
        }
    }
    else if (defaults != nullptr)
    {
        readDeviceElements(*defaults, *identity);
    }

    unsigned char ip[4] = {};
    XUtility::XconvertStringToIPAddress(ipText, ip);
    identity->XsetDeviceIP(ip);
    if (macText.isNotEmpty())
    {
        unsigned char mac[6] = {};
        XUtility::XconvertStringToMacAddress(macText, mac);
        std::memcpy(identity->mac, mac, 6);
        identity->deviceID = XDeviceID::XdeviceIDFromMac(mac);
    }
    identity->version = s.softwareVersion;
    s.lastUsedIP = ipText;
    s.lastUsedMAC = macText;
    return XsaveSystemXML() && saved;
}

bool XSystemSetting::XsaveSystemDeviceXML()
{
    if (!C_classInitialized)
        XsingletonInitialization();
    std::lock_guard<std::mutex> guard(systemDeviceSaveLock());

    auto& s = C_Singleton;
    if (s.systemDevice == nullptr || s.applicationFolder.isEmpty())
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XSystemSetting::XsaveSystemDeviceXML: no identity or application folder for ")
                                      + C_systemDeviceFileName);
        return false;
    }
    // The record holds device passwords: only the owner may read the file.
    XDeviceID* identity = s.systemDevice.get();
    // Remote commands change the record on connection threads: it is written as one state.
    const juce::ScopedLock fields(s.systemDeviceLock);
    return XXMLUtility::XsafeSave(juce::File(s.applicationFolder + "/" + C_systemDeviceFileName),
                                  [identity](juce::FileOutputStream* stream) {
                                      return XXMLUtility::XwriteXMLHeader(stream, DORMEK_XML_SETTINGS)
                                             && XXMLUtility::XappendText(stream, "\n<DEVICE")
                                             && identity->XupdateDeviceIDXMLAttribute(stream)
                                             && XXMLUtility::XappendText(stream, ">")
                                             && XXMLUtility::XappendText(stream, "\n</DEVICE>\n")
                                             && XXMLUtility::XwriteXMLFooter(stream);
                                  },
                                  true);
}

bool XSystemSetting::XrenameSystemDevice(XDeviceID* identity, const juce::String& name)
{
    if (identity == nullptr)
        return XsaveSystemDeviceXML();
    // One rename at a time, so that a rename that must put the old name back never undoes a later one.
    static std::mutex renameLock;
    const std::lock_guard<std::mutex> renaming(renameLock);
    juce::String previous;
    {
        const juce::ScopedLock fields(C_Singleton.systemDeviceLock);
        previous = identity->name;
        identity->XsetDeviceName(name);
    }
    if (XsaveSystemDeviceXML())
        return true;
    // Not saved: the name on the disk stays the one in effect, so the network never hears a name
    // the next start would not have.
    const juce::ScopedLock fields(C_Singleton.systemDeviceLock);
    if (identity->name == name)
        identity->XsetDeviceName(previous);
    XLogger::Xlog(XLOG_ERROR, "XSystemSetting::XrenameSystemDevice: the name \"" + name
                                  + "\" could not be saved; the device keeps the name \"" + previous + "\"");
    return false;
}
