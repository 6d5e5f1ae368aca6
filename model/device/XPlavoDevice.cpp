/*
 * Carries one wall controller model from XML through editing and compiling to the push. Loading
 * and property edits fill the codes, the logo and the driver list, and saving writes them back
 * under the same attribute names. XcompileDevice rebuilds installedDrivers from the page's
 * controls, and XpushProjectToPhysicalDevice sends that list as it stands, so a compile has to
 * come first for the drivers to match the current page. The panelConfig member is filled by a push
 * and released once the upload has been tried.
 */
#include "model/device/XPlavoDevice.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "model/component/XMessageBox.h"
#include "model/container/XPlavoPanelContainer.h"
#include "model/control/XControlBaseComponent.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "object/XPropertyDataList.h"
#include "proxy/XPanelDeviceProxy.h"


const juce::String XPlavoDevice::C_deviceTag("PLAVO_DEVICE");
const juce::String XPlavoDevice::C_allowedXMLNode[1] = { "PLAVO_PANEL" };
// Each attribute constant holds the leading space, the name and the opening quote, so a writer
// adds just the value and the closing quote. XloadXMLAttribute spells the bare names out again, so
// a renamed attribute has to change in both places or saved values are no longer found.
const juce::String XPlavoDevice::C_passwordTag(" PASSWORD=\"");
const juce::String XPlavoDevice::C_ctrlPasswordTag(" CTRL_PASSWORD=\"");
const juce::String XPlavoDevice::C_qvlLogoNameTag(" LOGO=\"");
const juce::String XPlavoDevice::C_qvlLogoDataTag(" LOGO_DATA=\"");
const juce::String XPlavoDevice::C_installedDriversTag(" INSTALLED_DRIVERS=\"");
const juce::String XPlavoDevice::C_deviceFileName("PlavoDevice.xml");

namespace
{
// The page test shared by compiling, protocol collection and the editors. A null child gives
// false, since dynamic_cast of a null pointer is null; XcreateObjectEditor relies on this for a
// device without children.
bool xisPlavoPage(XBaseObject* child)
{
    return dynamic_cast<XPlavoPanelContainer*>(child) != nullptr;
}
} // namespace

XPlavoDevice::XPlavoDevice(XPhysicalDevice* device) : XKaltorBaseDevice(device)
{
    acceptedTags = C_allowedXMLNode;
    // Has to equal the length of C_allowedXMLNode, because the pointer set above carries no size.
    acceptedTagCount = 1;
    XSizableComponent::width = C_defaultWidth;
    XSizableComponent::height = C_defaultHeight;
}

void XPlavoDevice::XobjectInitialize()
{
    password.clear();
    ctrlPassword.clear();
    logoName.clear();
    logoData.reset();
    XKaltorBaseDevice::XobjectInitialize();
    // Comes after the card-based initialisation, so this container size is the one that stands. It
    // is taller than the device's own default size: 800 against 300.
    XBaseContainer::XloadContainerSize(C_containerWidth, C_containerHeight);
}

void XPlavoDevice::XobjectClone(XBaseObject* target, bool deep)
{
    // The base part is copied first, so a target that is a card-based device of another kind still
    // goes through the card-based clone before the error is logged below.
    XKaltorBaseDevice::XobjectClone(target, deep);
    if (dynamic_cast<XKaltorBaseDevice*>(target) == nullptr)
        return; // logged by the card-based clone
    auto* other = dynamic_cast<XPlavoDevice*>(target);
    if (other == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XPlavoDevice::XobjectClone: Invalid object type!");
        return;
    }
    other->password = password;
    other->ctrlPassword = ctrlPassword;
    other->logoName = logoName;
    if (other != this)
        other->logoData = logoData;
}

bool XPlavoDevice::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    return XPanelDevicePush::XwriteElement(*this, C_deviceTag, stream, first, second, third);
}

bool XPlavoDevice::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XKaltorBaseDevice::XupdateXMLAttribute(stream, second, third))
        return false;
    if (!XPanelDevicePush::XwriteTextAttribute(stream, C_passwordTag, password)
        || !XPanelDevicePush::XwriteTextAttribute(stream, C_ctrlPasswordTag, ctrlPassword)
        || !XPanelDevicePush::XwriteTextAttribute(stream, C_qvlLogoNameTag, logoName))
        return false;
    // The encoded text consists of digits, letters, "." and "+", so it can stand between the
    // quotes without escaping. An empty bitmap writes no attribute at all.
    if (logoData.getSize() > 0 && !xwrite(stream, C_qvlLogoDataTag + logoData.toBase64Encoding() + C_endQuote))
        return false;
    return XPanelDevicePush::XwriteIDListAttribute(stream, C_installedDriversTag, installedDrivers);
}

bool XPlavoDevice::XdecodeLogoData(const juce::String& text, juce::MemoryBlock& bitmap)
{
    // The toolkit's decoder would allocate whatever size the text declares: the declared size and
    // the length of the encoded part are checked first.
    static const size_t encodedLength = juce::MemoryBlock((size_t) C_logoDataSize, true).toBase64Encoding().length();
    // The toolkit's decoder also skips characters outside its alphabet: those are refused here.
    static const juce::String alphabet(".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");
    // The encoded form is the byte count, a dot, then six bits per character. For 1568 bytes that
    // is "1568." plus 2091 characters (12544 bits / 6, rounded up), 2096 in all. The count is
    // compared as text, so "01568." is refused too.
    const int dot = text.indexOfChar('.');
    if (dot < 0 || text.substring(0, dot) != juce::String(C_logoDataSize) || (size_t) text.length() != encodedLength
        || !text.substring(dot + 1).containsOnly(alphabet))
        return false;
    // Decoding goes into a local block, so a failure here leaves the caller's bitmap untouched.
    juce::MemoryBlock decoded;
    if (!decoded.fromBase64Encoding(text) || decoded.getSize() != (size_t) C_logoDataSize)
        return false;
    bitmap = std::move(decoded);
    return true;
}

bool XPlavoDevice::XloadXMLAttribute(juce::XmlElement* element)
{
    XKaltorBaseDevice::XloadXMLAttribute(element);
    password = element->getStringAttribute("PASSWORD");
    ctrlPassword = element->getStringAttribute("CTRL_PASSWORD");
    logoName = element->getStringAttribute("LOGO");
    const juce::String logo = element->getStringAttribute("LOGO_DATA");
    if (logo.isNotEmpty() && !XdecodeLogoData(logo, logoData))
        XLogger::Xlog(XLOG_ERROR, "XPlavoDevice::XloadXMLAttribute: LOGO_DATA is not a bitmap of "
                                      + juce::String(C_logoDataSize) + " bytes; the logo is kept");
    // Replaces the whole list with the saved one, which then stands until the next successful
    // compile.
    installedDrivers = XPanelDevicePush::XreadIDList(element->getStringAttribute("INSTALLED_DRIVERS"));
    return true;
}

bool XPlavoDevice::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XKaltorBaseDevice::XloadPropertyAttributes(list, first, second);
    // The rows can be edited only when both flags are set and the device is not marked
    // nonEditable; first true with second false, for instance, gives read-only rows.
    const bool readOnly = !(first && second) || nonEditable;
    list.XaddPropertyData(69, readOnly, juce::var(password));
    list.XaddPropertyData(70, readOnly, juce::var(ctrlPassword));
    return true;
}

bool XPlavoDevice::XisValidCode(const juce::String& code)
{
    // The length test is needed beside containsOnly, which checks characters but not their number.
    // Codes stay text, so "0042" keeps its zeros while "42" is refused.
    return code.isEmpty() || (code.length() == 4 && code.containsOnly(XUtility::C_validSimplePasswordCharacter));
}

bool XPlavoDevice::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // The inherited properties get the first chance; an ID handled there never reaches the code
    // checks below.
    if (XCardConnectivityComponent::XupdatePropertyAttributes(id, value))
        return true;
    if (id != 69 && id != 70)
        return false;
    const juce::String code = value.toString();
    if (!XisValidCode(code))
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(424));
        return false;
    }
    (id == 69 ? password : ctrlPassword) = code;
    // Reached only after a code was stored, so a refused entry does not mark the project as
    // modified.
    XpropagateParentModifiedState(true);
    return true;
}

XBaseObject* XPlavoDevice::XcreateDefaultChild()
{
    XBaseObject* page = XPanelDevicePush::XcreateDefaultPageFromResource(*this, XPlavoPanelContainer::C_objectID,
                                                                         xdeviceDefinition());
    if (page == nullptr)
        XLogger::Xlog(XLOG_ERROR, "XPlavoDevice::XcreateDefaultChild: Error creating child Plavo panel");
    return page;
}

bool XPlavoDevice::XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& controlIDs, XGenericKeyMap& genericKeys,
                                  XDSPTypeMap& dspTypes, bool& proceed, juce::String& deviceText, bool& online,
                                  DormekDSPNetlistModifiedType& modified, juce::String& detail,
                                  DormekResultStatus& status)
{
    // An unbound device is not a compile error: the result is true, and proceed tells the caller
    // that there is nothing to go on with.
    if (mappedDeviceID == 0 || dynamic_cast<XPlavoPhysicalDevice*>(mappedPhysicalDevice) == nullptr)
    {
        proceed = false;
        status = 1;
        return true;
    }
    proceed = true;
    deviceText = XPanelDevicePush::XboundDeviceName(mappedPhysicalDevice);
    modified = 0;
    if (!XPanelDevicePush::XcompilePages(children, deviceIDs, controlIDs, genericKeys, dspTypes, status, detail,
                                         xisPlavoPage))
    {
        panelConfig = nullptr;
        // Leaves before the driver list is touched, so installedDrivers keeps its earlier content
        // after a failed compile.
        return false;
    }
    // Controls append their drivers independently, so one driver may appear several times; two
    // controls needing the same one leave a single entry in installedDrivers.
    juce::Array<DormekObjectID> drivers;
    XPanelDevicePush::XforEachWidget(children, xisPlavoPage,
                                     [&drivers](XControlBaseComponent& widget) { widget.XdetermineLuaDriverProtocol(drivers); });
    installedDrivers = XPanelDevicePush::XdistinctIDs(drivers);
    XPanelDevicePush::XmarkOnline(mappedPhysicalDevice, online);
    return true;
}

bool XPlavoDevice::XvalidateDeviceForSave(DormekResultStatus& status, juce::String&)
{
    status = 0;
    return true;
}

bool XPlavoDevice::XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool, bool second,
                                                juce::String& message)
{
    if (mappedDeviceID == 0 || mappedPhysicalDevice == nullptr)
    {
        panelConfig = nullptr;
        XPanelDevicePush::XappendNotMapped(message, name);
        return false;
    }
    // The device file holds the codes: written owner-only, removed on every path.
    if (!XPanelDevicePush::XbuildPanelConfig(*this, C_deviceFileName, "XPlavoDevice::XsavePlavoDeviceXML",
                                             DORMEK_XML_WALL_CONTROLLER, false, true, false, 70, panelConfig, message))
        return false;
    // Needs the config built above, and has to run before XgenerateHash so that the hash is taken
    // after the protocols were added.
    XPanelDevicePush::XaddGenericProtocols(*this, xisPlavoPage, *panelConfig);
    const juce::String driverList = XPanelDevicePush::XdriverListText(installedDrivers);

    bool pushed = false;
    XPhysicalDevice* device = mappedPhysicalDevice;
    if (dynamic_cast<XPlavoPhysicalDevice*>(device) == nullptr)
        XPanelDevicePush::XappendNotMapped(message, name);
    else
    {
        // The device joins the list before the upload is tried, so it is in there even when the
        // hand-over fails.
        devices.add(device);
        panelConfig->XgenerateHash();
        XBrivantaPanelConfig* config = panelConfig.get();
        auto* proxy = dynamic_cast<XPlavoDeviceProxy*>(device->proxy);
        // A missing proxy ends the test before the hand-over and is reported like a failed upload.
        // The juce::var made from the config holds a counted reference of its own, so clearing
        // panelConfig below gives up only this model's reference.
        pushed = proxy != nullptr && XPanelDevicePush::XhandOver(*device, *proxy, [&] {
                     return proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                                         juce::var(config), driverList, name);
                 });
        if (!pushed)
            XPanelDevicePush::XappendFailure(message, 67, name);
    }
    panelConfig = nullptr;
    if (!pushed)
        return false;
    // The base push runs only after a successful hand-over; its result is not passed on, and it
    // gets false in place of the first flag.
    XKaltorBaseDevice::XpushProjectToPhysicalDevice(devices, false, second, message);
    return true;
}

bool XPlavoDevice::XcreateObjectEditor(XBaseObject* owner, DormekEditingPanelType& panelType,
                                       juce::Array<XBaseObject*>& editors)
{
    panelType = 0;
    XBaseObject* page = children.isEmpty() ? nullptr : children.getFirst();
    if (!xisPlavoPage(page))
    {
        XLogger::Xlog(XLOG_ERROR, "XPlavoDevice::XcreateObjectEditor: Not able to obtain Plavo panel for device");
        return false;
    }
    // An editor that cannot be made leaves the list unchanged, yet the result is still true;
    // callers have to look at the list itself.
    if (XBaseObject* editor = XPanelDevicePush::XcreateEditor(C_pageEditorID, owner, page))
        editors.add(editor);
    return true;
}

XBaseObject* XPlavoDevice::XcreateObjectEditorForChild(XBaseObject* owner, XBaseObject* child)
{
    // The child has to be a direct child of this device as well as a page, so a page belonging to
    // another device gets no editor here.
    if (child != nullptr && children.contains(child) && xisPlavoPage(child))
        return XPanelDevicePush::XcreateEditor(C_pageEditorID, owner, child);
    XLogger::Xlog(XLOG_ERROR, "XPlavoDevice->XcreateObjectEditorForChild: Child not found!");
    return nullptr;
}
