#include "model/device/XPanelDevicePush.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "ids/XBrivantaPanelConfig.h"
#include "model/container/XControlPanelContainer.h"
#include "model/control/XBlankSeparatedList.h"
#include "model/control/XControlBaseComponent.h"
#include "model/device/XPhysicalDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XGenericProtocolDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XDeviceProxy.h"

#include <cstring>

const juce::String XPanelDevicePush::C_genericProtocolFileName("ControlGenericProtocol.xml");

juce::File XPanelDevicePush::XapplicationFile(const juce::String& name)
{
    return juce::File(XSystemSetting::C_Singleton.applicationFolder + "/" + name);
}

juce::File XPanelDevicePush::XdeviceFile(juce::int64 mappedDeviceID, const juce::String& namePart)
{
    return XapplicationFile(juce::String(mappedDeviceID) + "temp_" + namePart);
}

void XPanelDevicePush::XtakeWebFileContents(XBrivantaWebFileListConfig& list, juce::int64 limit)
{
    list.fileContents.clear();
    for (const auto& name : list.fileNames)
    {
        const juce::File file = XDeviceProxy::XresolveLocalFile(name);
        auto bytes = std::make_unique<juce::MemoryBlock>();
        if (file == juce::File() || !file.existsAsFile() || file.getSize() > limit || !file.loadFileAsData(*bytes))
            bytes.reset();
        list.fileContents.add(bytes.release());
    }
    list.contentsTaken = true;
}

void XPanelDevicePush::XappendFailure(juce::String& message, int entry, const juce::String& deviceName)
{
    message << XLiteral::XgetText(entry) << deviceName << "\n";
}

void XPanelDevicePush::XappendNotMapped(juce::String& message, const juce::String& deviceName)
{
    message << XLiteral::XgetText(12) << deviceName << XLiteral::XgetText(15) << "\n";
}

bool XPanelDevicePush::XsaveDeviceFile(const juce::File& target, const char* logPrefix, DormekXMLType type,
                                       const std::function<bool(juce::FileOutputStream*)>& writeElement,
                                       const char* elementFailure)
{
    // The temporary file beside the target is created owner-only and replaces the target only once
    // everything was written; on failure neither remains.
    bool started = false;
    const char* failure = nullptr;
    const bool saved = XXMLUtility::XsafeSave(target, [&](juce::FileOutputStream* stream) {
        started = true;
        if (!XXMLUtility::XwriteXMLHeader(stream, type))
            failure = ": Error writing header";
        else if (!writeElement(stream))
            failure = elementFailure;
        else if (!XXMLUtility::XwriteXMLFooter(stream))
            failure = ": Error writing footer";
        return failure == nullptr;
    }, true);
    if (saved)
        return true;
    if (!started)
        failure = ": Error creating temp file";
    else if (failure == nullptr)
        failure = ": Error copying temp file";
    XLogger::Xlog(XLOG_ERROR, juce::String(logPrefix) + failure);
    return false;
}

bool XPanelDevicePush::XreadBackAndDelete(const juce::File& file, juce::MemoryBlock& bytes, juce::int64 limit)
{
    bool read = false;
    if (file.existsAsFile())
    {
        const juce::int64 size = file.getSize();
        if (size >= 0 && size <= limit)
        {
            juce::FileInputStream input(file);
            if (input.openedOk())
            {
                bytes.setSize((size_t) size, false);
                read = size == 0 || input.read(bytes.getData(), (int) size) == (int) size;
            }
        }
        else
            XLogger::Xlog(XLOG_ERROR, "XPanelDevicePush::XreadBackAndDelete: device file larger than "
                                          + juce::String(limit) + " bytes");
    }
    file.deleteFile();
    if (!read)
        bytes.reset();
    return read;
}

int XPanelDevicePush::XbuildDeviceBytes(const juce::File& deviceFile, const char* logPrefix, DormekXMLType type,
                                        const std::function<bool(juce::FileOutputStream*)>& writeElement,
                                        juce::MemoryBlock& bytes)
{
    if (!XsaveDeviceFile(deviceFile, logPrefix, type, writeElement))
    {
        deviceFile.deleteFile();
        return 1;
    }
    return XreadBackAndDelete(deviceFile, bytes) ? 0 : 2;
}

bool XPanelDevicePush::XwriteElement(XKaltorBaseDevice& model, const juce::String& tag, juce::FileOutputStream* stream,
                                     bool first, bool second, bool third)
{
    return XXMLUtility::XappendText(stream, "\n<" + tag) && model.XKaltorBaseDevice::XupdateXML(stream, first, second, third)
           && XXMLUtility::XappendText(stream, "\n</" + tag + ">");
}

bool XPanelDevicePush::XwriteTextAttribute(juce::FileOutputStream* stream, const juce::String& opener,
                                           const juce::String& value)
{
    return value.isEmpty()
           || XXMLUtility::XappendText(stream, opener + XXMLUtility::XconvertTextForXML(value) + XBaseObject::C_endQuote);
}

bool XPanelDevicePush::XwriteIDListAttribute(juce::FileOutputStream* stream, const juce::String& opener,
                                             const juce::Array<DormekObjectID>& ids)
{
    if (ids.isEmpty())
        return true;
    juce::StringArray texts;
    for (DormekObjectID id : ids)
        texts.add(juce::String((juce::uint32) id));
    return XXMLUtility::XappendText(stream, opener + texts.joinIntoString(" ") + XBaseObject::C_endQuote);
}

juce::Array<DormekObjectID> XPanelDevicePush::XreadIDList(const juce::String& value)
{
    juce::Array<DormekObjectID> ids;
    if (value.isNotEmpty())
        for (const auto& token : XBlankSeparatedList::Xsplit(value))
            ids.add((DormekObjectID) XXMLUtility::XatoiText(token));
    return ids;
}

bool XPanelDevicePush::XbuildPanelConfig(XKaltorBaseDevice& model, const juce::String& fileName, const char* logPrefix,
                                         DormekXMLType type, bool first, bool second, bool third, int saveFailureEntry,
                                         juce::ReferenceCountedObjectPtr<XBrivantaPanelConfig>& config,
                                         juce::String& message)
{
    config = new XBrivantaPanelConfig();
    config->deviceID = (uint64_t) model.mappedDeviceID;
    juce::MemoryBlock bytes;
    const int built = XbuildDeviceBytes(XdeviceFile(model.mappedDeviceID, fileName), logPrefix, type,
                                        [&](juce::FileOutputStream* stream) {
                                            return model.XupdateXML(stream, first, second, third);
                                        },
                                        bytes);
    if (built != 1)
        model.XpropagateChildModifiedState(false);
    if (built != 0)
    {
        config = nullptr;
        XappendFailure(message, built == 1 ? saveFailureEntry : 68, model.name);
        return false;
    }
    XsetPanelBytes(*config, bytes);
    return true;
}

void XPanelDevicePush::XsetPanelBytes(XBrivantaPanelConfig& config, const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() > 0)
        std::memcpy(config.XcreatePanelConfigBuffer((unsigned int) bytes.getSize()), bytes.getData(), bytes.getSize());
    config.XgenerateHash();
}

void XPanelDevicePush::XaddGenericProtocols(XKaltorBaseDevice& model, const std::function<bool(XBaseObject*)>& isPage,
                                            XBrivantaPanelConfig& config)
{
    juce::Array<DormekObjectID> protocols;
    XforEachWidget(model.XgetChildren(), isPage,
                   [&protocols](XControlBaseComponent& widget) { widget.XdetermineGenericProtocol(protocols); });
    XfillGenericProtocols(config, XdeviceFile(model.mappedDeviceID, C_genericProtocolFileName), protocols);
}

void XPanelDevicePush::XfillGenericProtocols(XBrivantaPanelConfig& config, const juce::File& file,
                                             const juce::Array<DormekObjectID>& protocols)
{
    config.XclearGenericProtocolBuffer();
    if (protocols.isEmpty())
        return;
    juce::MemoryBlock bytes;
    if (XbuildGenericProtocolLibrary(file, protocols, bytes) && bytes.getSize() > 0)
        std::memcpy(config.XcreatePanelGenericProtocolBuffer((unsigned int) bytes.getSize()), bytes.getData(),
                    bytes.getSize());
}

bool XPanelDevicePush::XbuildGenericProtocolLibrary(const juce::File& file, const juce::Array<DormekObjectID>& protocols,
                                                    juce::MemoryBlock& bytes, bool keepFile)
{
    bytes.reset();
    if (keepFile && file.isDirectory())
        return false;
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    const bool saved = XXMLUtility::XsafeSave(file, [&](juce::FileOutputStream* stream) {
        manager.XexportGenericProtocolXMLHeader(stream);
        for (DormekObjectID id : protocols)
            if (auto* definition = dynamic_cast<XGenericProtocolDefinition*>(manager.XgetDefinition((unsigned) id)))
                if (!definition->XupdateXML(stream))
                    XLogger::Xlog(XLOG_ERROR,
                                  "XGenericProtocolDefinitionLibrary::XexportGenericProtocolXML: Error writing protocol XML");
        manager.XexportGenericProtocolXMLFooter(stream);
        return true;
    }, true);
    if (keepFile)
    {
        const bool kept = saved && file.getSize() <= (juce::int64) XXMLUtility::C_maxDocumentSize
                          && file.loadFileAsData(bytes);
        if (!kept)
            bytes.reset();
        return kept;
    }
    const bool read = saved && XreadBackAndDelete(file, bytes);
    file.deleteFile();
    if (!read)
        bytes.reset();
    return read;
}

juce::Array<DormekObjectID> XPanelDevicePush::XdistinctIDs(const juce::Array<DormekObjectID>& ids)
{
    juce::Array<DormekObjectID> distinct;
    for (DormekObjectID id : ids)
        distinct.addIfNotAlreadyThere(id);
    return distinct;
}

juce::String XPanelDevicePush::XdriverListText(const juce::Array<DormekObjectID>& ids)
{
    juce::StringArray texts;
    for (DormekObjectID id : XdistinctIDs(ids))
        texts.add(juce::String((juce::uint32) id));
    return texts.joinIntoString(" ");
}

void XPanelDevicePush::XforEachWidget(const juce::Array<XBaseObject*>& children,
                                      const std::function<bool(XBaseObject*)>& isPage,
                                      const std::function<void(XControlBaseComponent&)>& visit)
{
    for (XBaseObject* child : children)
    {
        auto* page = dynamic_cast<XBaseContainer*>(child);
        if (page == nullptr || !isPage(child))
            continue;
        for (XBaseObject* item : page->XgetChildren())
            if (auto* widget = dynamic_cast<XControlBaseComponent*>(item))
                visit(*widget);
    }
}

bool XPanelDevicePush::XhandOver(XPhysicalDevice& device, XDeviceProxy& proxy, const std::function<bool()>& queue)
{
    const DormekDeviceReadyStatus deviceBefore = device.readyStatus;
    const int proxyBefore = proxy.XgetDeviceDataStatus();
    device.readyStatus = 3;
    proxy.XsetDeviceDataStatus(3); // the action message when it changed; the device then sees no change
    if (queue())
        return true;
    // Nothing was queued, so no worker can have reported an outcome in between.
    device.readyStatus = deviceBefore;
    proxy.XsetDeviceDataStatus(proxyBefore);
    return false;
}

juce::String XPanelDevicePush::XboundDeviceName(XPhysicalDevice* device)
{
    if (device == nullptr || device->proxy == nullptr)
        return {};
    const auto record = device->proxy->XcopyDeviceID();
    return record != nullptr ? record->name : juce::String();
}

void XPanelDevicePush::XmarkOnline(XPhysicalDevice* device, bool& online)
{
    if (device == nullptr)
        return;
    if (device->proxy != nullptr ? device->proxy->XisProxyOnline() : device->onlineStatus)
        online = true;
}

bool XPanelDevicePush::XcompilePages(const juce::Array<XBaseObject*>& children, XDeviceIDMap& deviceIDs,
                                     XControlIDMap& controlIDs, XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes,
                                     DormekResultStatus& status, juce::String& detail,
                                     const std::function<bool(XBaseObject*)>& isPage)
{
    for (XBaseObject* child : children)
        if (auto* page = dynamic_cast<XControlPanelContainer*>(child))
            if ((isPage == nullptr || isPage(child))
                && !page->XcompilePanel(deviceIDs, controlIDs, genericKeys, dspTypes, status, detail))
                return false;
    return true;
}

XBaseObject* XPanelDevicePush::XcreateDefaultPageFromResource(XKaltorBaseDevice& device, DormekObjectID pageID,
                                                              const XKaltorDeviceDefinition* definition)
{
    return XcreateDefaultPageFromResource(device, device, pageID, definition != nullptr ? definition->child : juce::String());
}

XBaseObject* XPanelDevicePush::XcreateDefaultPageFromResource(XBaseObject& owner, XBaseContainer& into,
                                                              DormekObjectID pageID, const juce::String& resource)
{
    XBaseObject* page = XBaseObject::XcreateObject(pageID, &owner, nullptr);
    auto* container = dynamic_cast<XBaseContainer*>(page);
    if (container == nullptr || resource.isEmpty() || !container->XloadContainerXMLFromResource(resource.toRawUTF8()))
    {
        delete page;
        return nullptr;
    }
    into.XaddChild(page);
    return page;
}

XBaseObject* XPanelDevicePush::XcreateEditor(DormekObjectID editorID, XBaseObject* owner, XBaseObject* document)
{
    XBaseObject* editor = XBaseObject::XcreateObject(editorID, owner, document);
    if (editor != nullptr)
        editor->guiObjectID = XBaseObject::C_noObjectID;
    return editor;
}

void XPanelDevicePush::XcreateEditorsByDisplayOrder(const juce::Array<XBaseObject*>& children, DormekObjectID editorID,
                                                    XBaseObject* owner,
                                                    const std::function<bool(XBaseObject*)>& isPage,
                                                    juce::Array<XBaseObject*>& editors)
{
    for (int order = 0;; ++order)
    {
        XBaseObject* page = nullptr;
        for (XBaseObject* child : children)
            if (child != nullptr && child->displayOrder == order)
                page = child;
        if (page == nullptr)
            return;
        if (isPage(page))
            if (XBaseObject* editor = XcreateEditor(editorID, owner, page))
                editors.add(editor);
    }
}
