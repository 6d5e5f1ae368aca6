#include "model/device/XKaltorControlDevice.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "model/container/XControlPanelFile.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/control/XBlankSeparatedList.h"
#include "model/object/XPropertyDataList.h"

#include <map>

const juce::String XKaltorControlDevice::C_deviceTag("KALTOR_CONTROL_DEVICE");
const juce::String XKaltorControlDevice::C_allowedXMLNode[1] = { "KALTOR_PANEL" };
const juce::String XKaltorControlDevice::C_passwordTag(" PASSWORD=\"");
const juce::String XKaltorControlDevice::C_loadPasswordTag(" LOAD_PASSWORD=\"");
const juce::String XKaltorControlDevice::C_accessPasswordTag(" ACCESS_PASSWORD=\"");
const juce::String XKaltorControlDevice::C_accessTimeoutTag(" ACCESS_TIMEOUT=\"");
const juce::String XKaltorControlDevice::C_displayScreenMenuTag(" SCREEN_MENU=\"");
const juce::String XKaltorControlDevice::C_installedDriversTag(" INSTALLED_DRIVERS=\"");
const juce::String XKaltorControlDevice::C_dspDevicesTag(" DSP_DEVICES=\"");
const juce::String XKaltorControlDevice::C_dspHashTag(" DSP_HASH_");
const juce::String XKaltorControlDevice::C_exportFileName("PanelDevice.xml");

XKaltorControlDevice::XKaltorControlDevice(XPhysicalDevice* device) : XKaltorBaseDevice(device)
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
}

void XKaltorControlDevice::XobjectInitialize()
{
    password.clear();
    loadPassword.clear();
    accessPassword.clear();
    accessTimeout = -1;
    displayScreenMenu = true;
    XKaltorBaseDevice::XobjectInitialize();
}

void XKaltorControlDevice::XobjectClone(XBaseObject* target, bool deep)
{
    XKaltorBaseDevice::XobjectClone(target, deep);
    if (dynamic_cast<XKaltorBaseDevice*>(target) == nullptr)
        return;
    auto* other = dynamic_cast<XKaltorControlDevice*>(target);
    if (other == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorControlDevice::XobjectClone: Invalid object type!");
        return;
    }
    other->password = password;
    other->loadPassword = loadPassword;
    other->displayScreenMenu = displayScreenMenu;
    other->accessPassword = accessPassword;
    other->accessTimeout = accessTimeout;
}

bool XKaltorControlDevice::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    return xwrite(stream, "\n<" + C_deviceTag) && XKaltorBaseDevice::XupdateXML(stream, first, second, third)
           && xwrite(stream, "\n</" + C_deviceTag + ">");
}

bool XKaltorControlDevice::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XKaltorBaseDevice::XupdateXMLAttribute(stream, second, third))
        return false;
    auto text = [stream](const juce::String& tag, const juce::String& value) {
        return value.isEmpty() || xwrite(stream, tag + XXMLUtility::XconvertTextForXML(value) + C_endQuote);
    };
    if (!text(C_passwordTag, password) || !text(C_loadPasswordTag, loadPassword)
        || !text(C_accessPasswordTag, accessPassword))
        return false;
    if (accessTimeout != -1 && !xwrite(stream, C_accessTimeoutTag + juce::String(accessTimeout) + C_endQuote))
        return false;
    if (displayScreenMenu && !xwrite(stream, C_displayScreenMenuTag + "TRUE" + C_endQuote))
        return false;
    if (!installedDrivers.isEmpty())
    {
        juce::StringArray ids;
        for (DormekObjectID id : installedDrivers)
            ids.add(juce::String((juce::uint32) id));
        if (!xwrite(stream, C_installedDriversTag + ids.joinIntoString(" ") + C_endQuote))
            return false;
    }
    if (!dspDevices.isEmpty())
    {
        juce::StringArray ids;
        for (juce::int64 id : dspDevices)
            ids.add(juce::String((juce::uint64) id));
        if (!xwrite(stream, C_dspDevicesTag + ids.joinIntoString(" ") + C_endQuote))
            return false;
    }
    // Hashes are escaped like every attribute text (a hash of hex digits is written unchanged).
    for (int i = 0; i < dspHashes.size(); ++i)
        if (!xwrite(stream, C_dspHashTag + juce::String(i) + C_equalQuote
                                + XXMLUtility::XconvertTextForXML(dspHashes[i]) + C_endQuote))
            return false;
    return true;
}

bool XKaltorControlDevice::XloadXMLAttribute(juce::XmlElement* element)
{
    XKaltorBaseDevice::XloadXMLAttribute(element);
    password = element->getStringAttribute("PASSWORD");
    loadPassword = element->getStringAttribute("LOAD_PASSWORD");
    accessPassword = element->getStringAttribute("ACCESS_PASSWORD");
    accessTimeout = element->hasAttribute("ACCESS_TIMEOUT")
                        ? XXMLUtility::XatoiText(element->getStringAttribute("ACCESS_TIMEOUT"))
                        : -1;
    displayScreenMenu = element->getStringAttribute("SCREEN_MENU") == "TRUE";

    installedDrivers.clearQuick();
    const juce::String drivers = element->getStringAttribute("INSTALLED_DRIVERS");
    if (drivers.isNotEmpty())
        for (const auto& token : XBlankSeparatedList::Xsplit(drivers))
            installedDrivers.add((DormekObjectID) XXMLUtility::XatoiText(token));

    dspDevices.clearQuick();
    dspHashes.clearQuick();
    const juce::String devices = element->getStringAttribute("DSP_DEVICES");
    if (devices.isNotEmpty())
    {
        const auto tokens = XBlankSeparatedList::Xsplit(devices);
        for (int i = 0; i < tokens.size(); ++i)
        {
            dspDevices.add(XUtility::XreadInt64(tokens[i]));
            dspHashes.add(element->getStringAttribute("DSP_HASH_" + juce::String(i)));
        }
    }
    return true;
}

bool XKaltorControlDevice::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XKaltorBaseDevice::XloadPropertyAttributes(list, first, second);
    const bool readOnly = !(first && second) || nonEditable;
    list.XaddPropertyData(69, readOnly, juce::var(password));
    list.XaddPropertyData(173, readOnly, juce::var(loadPassword));
    list.XaddPropertyData(174, readOnly, juce::var(accessPassword));
    list.XaddPropertyData(175, readOnly, juce::var(accessTimeout));
    list.XaddPropertyData(200, readOnly, juce::var(displayScreenMenu));
    return true;
}

bool XKaltorControlDevice::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XCardConnectivityComponent::XupdatePropertyAttributes(id, value))
        return true;
    switch (id)
    {
        case 69: password = value.toString(); break;
        case 173: loadPassword = value.toString(); break;
        case 174: accessPassword = value.toString(); break;
        case 175: accessTimeout = (int) value; break;
        case 200: displayScreenMenu = (bool) value; break;
        default: return false;
    }
    XpropagateParentModifiedState(true);
    return true;
}

XBaseObject* XKaltorControlDevice::xcreateKaltorPage()
{
    auto* page = new XKaltorControlPanelContainer();
    page->objectID = XKaltorControlPanelContainer::C_objectID;
    page->parent = this;
    page->XobjectInitialize();
    page->guiObjectID = C_noObjectID;
    page->XsetName(C_deviceDefaultScreenName);
    XaddChild(page);
    return page;
}

XBaseObject* XKaltorControlDevice::XcreateDefaultChild()
{
    return xcreateKaltorPage();
}

juce::Array<XKaltorControlPanelContainer*> XKaltorControlDevice::XgetPagesInDisplayOrder() const
{
    std::multimap<int, XKaltorControlPanelContainer*> byOrder;
    for (XBaseObject* child : children)
        if (auto* page = dynamic_cast<XKaltorControlPanelContainer*>(child))
            byOrder.emplace(page->displayOrder, page);
    juce::Array<XKaltorControlPanelContainer*> pages;
    int expected = 0;
    bool gapLogged = false;
    for (const auto& [order, page] : byOrder)
    {
        if (order > expected && !gapLogged)
        {
            XLogger::Xlog(XLOG_ERROR, "XKaltorControlDevice->XgetPagesInDisplayOrder: No page of display order "
                                          + juce::String(expected));
            gapLogged = true;
        }
        pages.add(page);
        expected = order + 1;
    }
    return pages;
}

bool XKaltorControlDevice::XloadKaltorControlDeviceXML(juce::File file)
{
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorControlDevice::XloadKaltorControlDeviceXML: Panel Device file does not exists!");
        return false;
    }
    juce::String error;
    const auto root = XXMLUtility::XparseXMLFile(file, &error, XControlPanelFile::C_maxDocumentSize);
    if (root == nullptr)
        return false;
    for (auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase(C_deviceTag))
            return XloadXML(child);
    return false;
}

bool XKaltorControlDevice::XexportUniversalControlDesign(juce::File file)
{
    // The pages go to a temporary file beside the target, readable by its owner alone, that
    // replaces the target only once everything was written.
    bool started = false;
    const char* failure = nullptr;
    const bool saved = XXMLUtility::XsafeSave(file, [this, &started, &failure](juce::FileOutputStream* stream) {
        started = true;
        if (!XXMLUtility::XwriteXMLHeader(stream, DORMEK_XML_CONTROL_DEVICE))
            failure = "XKaltorControlDevice::XexportUniversalControlDesign: Error writing header";
        else if (!XupdateContainerXML(stream, false, false, false))
            failure = "XKaltorControlDevice::XexportUniversalControlDesign: Error writing panel XML";
        else if (!XXMLUtility::XwriteXMLFooter(stream))
            failure = "XKaltorControlDevice::XexportUniversalControlDesign: Error writing footer";
        return failure == nullptr;
    }, true);
    if (saved)
        return true;
    if (!started)
        failure = "XKaltorControlDevice::XexportUniversalControlDesign: Error creating temp file";
    else if (failure == nullptr)
        failure = "XKaltorControlDevice::XexportUniversalControlDesign: Error copying temp file";
    XLogger::Xlog(XLOG_ERROR, failure);
    return false;
}
