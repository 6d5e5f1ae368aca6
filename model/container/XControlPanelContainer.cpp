/*
 * Keeps the lock settings, time-outs, background and selectable sizes of a control panel page and
 * moves them between memory, XML, property rows and copies. Loading and saving treat the
 * attributes first and the children second. An empty password switches off both logout flags on
 * load and on edit, and the writer and the property list follow the same rule. Changing the
 * picture name only marks the bytes as outdated; XloadBackgroundImageDataFromImageName must then
 * fetch them before XgenerateImageList will enter the background. The compile and device ID
 * methods walk the direct children and act on those of a fitting type.
 */
#include "model/container/XControlPanelContainer.h"

#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "ids/XBrivantaPanelConfig.h"
#include "core/XPanelPictureFile.h"
#include "model/component/XDrawingImageComponent.h"
#include "model/container/XLuaDriverContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "model/control/XControlBaseComponent.h"
#include "model/control/XControlButtonComponent.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XObjectDefinitionLibrary.h"

namespace
{
constexpr int C_notFoundMessage = 80;
constexpr int C_noNameMessage = 83;
constexpr int C_emptyImageMessage = 84;

/** "TRUE" only, with its letter case. */
bool xflag(const juce::XmlElement& element, const char* name)
{
    // A missing attribute reads as empty text and so counts as false, as does "true" in small
    // letters.
    return element.getStringAttribute(name) == "TRUE";
}

/** Whether name, as it stands, names a built-in picture. */
bool xisBuiltInPicture(const juce::String& name)
{
    int size = 0;
    // Only the null test counts here; the size is an output the call requires.
    return XObjectDefinitionLibrary::XgetEmbeddedResource(name.toRawUTF8(), size) != nullptr;
}

/** Gives one picture to the image list: it is renamed to its entry and becomes a system image. */
void xenterImage(XBrivantaPanelImageConfig& images, juce::MemoryBlock& data, juce::String& name, bool& system)
{
    // Name and flag are references into the page or its child, so building the image list changes
    // the model itself: the former picture name is lost here.
    name = images.XsetNextImage(&data);
    system = true;
}

/** A named picture whose bytes are missing: status 1 unless another status was set, and a line. */
void xreportEmptyImage(const juce::String& name, DormekResultStatus& status, juce::String& error)
{
    // The status keeps the first non-zero value while the text grows: two empty pictures leave
    // status 1 and two lines.
    if (status == 0)
        status = 1;
    error << XLiteral::XgetText(C_emptyImageMessage) << name << "\n";
}

/** A picture item or page button: its bytes are entered unless it names a picture it lacks; an
    item with neither name nor bytes enters an empty picture. */
void xenterItemImage(XBrivantaPanelImageConfig& images, juce::MemoryBlock& data, juce::String& name, bool& system,
                     DormekResultStatus& status, juce::String& error)
{
    // No name and no bytes enters an empty picture, a name with bytes enters those bytes, and a
    // name without bytes is reported.
    if (name.isEmpty() || data.getSize() > 0)
        xenterImage(images, data, name, system);
    else
        xreportEmptyImage(name, status, error);
}

/** A button picture: entered when it has bytes, reported when it is named without any. */
void xenterButtonImage(XBrivantaPanelImageConfig& images, juce::MemoryBlock& data, juce::String& name, bool& system,
                       DormekResultStatus& status, juce::String& error)
{
    // Unlike a picture item, a button side with neither name nor bytes is simply passed over,
    // because a button need not have a picture.
    if (data.getSize() > 0)
        xenterImage(images, data, name, system);
    else if (name.isNotEmpty())
        xreportEmptyImage(name, status, error);
}
} // namespace

const juce::String XControlPanelContainer::C_allowedXMLNode[1] = { "COMPONENT" };
// The three tables run in parallel: index 1 is "1000 x 750" here, 1000 in the widths and 750 in
// the heights. A new size needs an entry at the same index in each, and the count given to
// xsetPageSizes must follow.
const juce::String XControlPanelContainer::C_allowSizeNames[3] = { "800 x 600", "1000 x 750", "1200 x 900" };
const int XControlPanelContainer::C_allowWidthList[3] = { 800, 1000, 1200 };
const int XControlPanelContainer::C_allowHeightList[3] = { 600, 750, 900 };

// Each text begins with a blank and ends with the opening quote, so the writer can append it
// straight after the previous attribute and add value and closing quote. The names must match
// those read in XloadXMLAttribute.
const juce::String XControlPanelContainer::C_passwordTag(" PASSWORD=\"");
const juce::String XControlPanelContainer::C_autoLogoutTag(" AUTO_LOGOUT=\"");
const juce::String XControlPanelContainer::C_timeoutLogoutTag(" TIMEOUT_LOGOUT=\"");
const juce::String XControlPanelContainer::C_timeoutTimeTag(" TIMEOUT_TIME=\"");
const juce::String XControlPanelContainer::C_timeoutHomeTag(" TIMEOUT_HOME=\"");
const juce::String XControlPanelContainer::C_bgColorTag(" BG_COLOR=\"");
const juce::String XControlPanelContainer::C_imgNameTag(" BG_IMAGE=\"");
const juce::String XControlPanelContainer::C_imgDataTag(" BG_IMAGE_DATA=\"");
const juce::String XControlPanelContainer::C_imgLocationTag(" SYS=\"");

XControlPanelContainer::XControlPanelContainer()
{
    // Table and count belong together; a derived page that accepts other elements replaces both in
    // its own constructor, which runs after this one.
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
    treeKind = C_treeKind;
    xsetPageSizes(3, C_allowSizeNames, C_allowWidthList, C_allowHeightList); // 800 x 600 first
}

void XControlPanelContainer::XobjectInitialize()
{
    // The same colour is used by XloadXMLAttribute when BG_COLOR is missing, so a new page and one
    // loaded without a colour agree.
    backgroundColour = C_transparentBlackName;
    backgroundImageName.clear();
    imageLocation = true;
    imageReload = false;
    XNamedComponent::XobjectInitialize();
}

void XControlPanelContainer::XobjectClone(XBaseObject* target, bool deep)
{
    XNamedComponent::XobjectClone(target, deep);
    auto* page = dynamic_cast<XControlPanelContainer*>(target);
    // The base part has already been copied when the type is checked, so a target of another type
    // receives that part and a log line, but none of the page fields.
    if (page == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlPanelContainer::XobjectClone: Invalid object type!");
        return;
    }
    page->password = password;
    page->autoLogout = autoLogout;
    page->timeoutLogout = timeoutLogout;
    page->timeoutHome = timeoutHome;
    page->timeoutTime = timeoutTime;
    page->backgroundColour = backgroundColour;
    // Assigning a juce::MemoryBlock duplicates its bytes, so the two pages do not share a picture
    // buffer; a page cloned onto itself skips this.
    if (page != this)
        page->backgroundImageData = backgroundImageData;
    page->backgroundImageName = backgroundImageName;
    page->imageLocation = imageLocation;
    page->imageReload = imageReload;
}

bool XControlPanelContainer::XloadXML(juce::XmlElement* element)
{
    // The flag is up during both steps and comes down whether they succeed or not, which is why
    // the result is held in a local. Children are not loaded when the attributes fail.
    loading = true;
    const bool loaded = XloadXMLAttribute(element) && XloadContainerXML(element);
    loading = false;
    return loaded;
}

bool XControlPanelContainer::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XNamedComponent::XloadXMLAttribute(element))
        return false;
    password = element->getStringAttribute("PASSWORD");
    autoLogout = xflag(*element, "AUTO_LOGOUT");
    timeoutLogout = xflag(*element, "TIMEOUT_LOGOUT");
    timeoutHome = xflag(*element, "TIMEOUT_HOME");
    // The writer omits the default time, so a missing attribute has to give the default back here.
    timeoutTime = element->hasAttribute("TIMEOUT_TIME") ? XXMLUtility::XatoiText(element->getStringAttribute("TIMEOUT_TIME"))
                                                        : C_defaultTimeout;
    backgroundColour = element->getStringAttribute("BG_COLOR", C_transparentBlackName);
    backgroundImageName = element->getStringAttribute("BG_IMAGE");
    // A count that is no plain number within the picture limit leaves the data as it was.
    if (element->hasAttribute("BG_IMAGE_DATA"))
        XPanelPictureFile::XdecodePictureText(element->getStringAttribute("BG_IMAGE_DATA"), backgroundImageData);
    imageLocation = xflag(*element, "SYS");
    // Logging out has no meaning without a password, so AUTO_LOGOUT="TRUE" without PASSWORD loads
    // as false. The way home after a time-out needs no password and keeps its value.
    if (password.isEmpty())
    {
        autoLogout = false;
        timeoutLogout = false;
    }
    return true;
}

bool XControlPanelContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    // No element name is written here; kinds with an element of their own wrap this call through
    // xupdateElementXML.
    return XBaseObject::XupdateXML(stream, false, second, third)
           && XupdateContainerXML(stream, withContent, second, third);
}

bool XControlPanelContainer::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XNamedComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    // A skipped attribute reports success so that the chain below goes on, while a failed write
    // ends it. The value is built before the condition is tested, so it must be valid to compute
    // even when nothing is written.
    auto attribute = [stream](bool when, const juce::String& tag, const juce::String& value) {
        return !when || xwrite(stream, tag + value + C_endQuote);
    };
    // Both logout flags are written only with a password, matching the loader. A built-in picture
    // is saved by name alone, since its bytes can be fetched from the embedded resources again;
    // other pictures carry their bytes in JUCE's own Base64 form, which starts with the byte
    // count.
    const bool locked = password.isNotEmpty();
    // The colour is escaped too: a design may come from anywhere, and a plain name is unchanged.
    return attribute(locked, C_passwordTag, XXMLUtility::XconvertTextForXML(password))
           && attribute(locked && autoLogout, C_autoLogoutTag, "TRUE")
           && attribute(locked && timeoutLogout, C_timeoutLogoutTag, "TRUE")
           && attribute(timeoutHome, C_timeoutHomeTag, "TRUE")
           && attribute(timeoutTime != C_defaultTimeout, C_timeoutTimeTag, juce::String(timeoutTime))
           && attribute(backgroundColour.isNotEmpty(), C_bgColorTag, XXMLUtility::XconvertTextForXML(backgroundColour))
           && attribute(backgroundImageName.isNotEmpty(), C_imgNameTag,
                        XXMLUtility::XconvertTextForXML(backgroundImageName))
           && attribute(!xisBuiltInPicture(backgroundImageName) && backgroundImageData.getSize() > 0, C_imgDataTag,
                        backgroundImageData.toBase64Encoding())
           && attribute(imageLocation, C_imgLocationTag, "TRUE");
}

bool XControlPanelContainer::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    // Rows can be edited only when both arguments are true and the object is not marked
    // non-editable; first true with second false already gives read-only rows.
    const bool readOnly = !(first && second) || nonEditable;
    XNamedComponent::XloadPropertyAttributes(list, first, second);
    // These rows come from the base call, so they can be removed only after it.
    for (DormekPropertyID id : { 0, 1, 3, 4, 5, 6, 7, 8, 9, 22 })
        list.XremovePropertyData(id);
    list.XaddPropertyData(70, readOnly, juce::var(password));
    if (password.isNotEmpty())
    {
        list.XaddPropertyData(152, readOnly, juce::var(autoLogout));
        list.XaddPropertyData(153, readOnly, juce::var(timeoutLogout));
    }
    // Both time-outs share this one time. Without a password but with timeoutHome set, row 209
    // appears while 152 and 153 do not; with a password and neither time-out set, it is left out.
    if ((password.isNotEmpty() && timeoutLogout) || timeoutHome)
        list.XaddPropertyData(209, readOnly, juce::var(timeoutTime));
    list.XaddPropertyData(201, readOnly, juce::var(timeoutHome));
    return true;
}

bool XControlPanelContainer::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // An ID the base accepts ends here, so a case below for the same ID would never be reached.
    if (XNamedComponent::XupdatePropertyAttributes(id, value))
        return true;
    switch (id)
    {
        case 70:
            password = value.toString();
            // Clearing the password takes the logout flags with it, so that setting a new one
            // later does not bring old choices back.
            if (password.isEmpty())
            {
                autoLogout = false;
                timeoutLogout = false;
            }
            break;
        case 152: autoLogout = (bool) value; break;
        case 153: timeoutLogout = (bool) value; break;
        case 201: timeoutHome = (bool) value; break;
        case 209:
            timeoutTime = (int) value;
            // Zero, negative numbers and text that is no number, which juce::var converts to 0,
            // all give the default time.
            if (timeoutTime < 1)
                timeoutTime = C_defaultTimeout;
            break;
        // An unknown ID leaves before the modified mark, so the document does not count as changed
        // and a derived override can still try the row.
        default: return false;
    }
    XpropagateParentModifiedState(true);
    return true;
}

XBaseObject* XControlPanelContainer::xcreatePageView(DormekObjectID id, XBaseObject* parent)
{
    // The cast passes the XBaseObject part of the page, whose address can differ from this because
    // the class has several bases.
    XBaseObject* view = XBaseObject::XcreateObject(id, parent, static_cast<XBaseObject*>(this));
    if (view != nullptr)
        view->guiObjectID = C_noObjectID;
    return view;
}

bool XControlPanelContainer::XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                                                 juce::Array<XBaseObject*>& editors)
{
    kind = 0;
    // On failure the editors list stays as it was, although kind has already been set.
    XBaseObject* editor = xcreatePageView(C_editorObjectID, parent);
    if (editor == nullptr)
        return false;
    editors.add(editor);
    return true;
}

XBaseObject* XControlPanelContainer::XcreateObjectEditorForChild(XBaseObject* parent, XBaseObject* child)
{
    // The child is only checked for membership: the editor opened is that of the whole page, and
    // the child is not passed on to it.
    if (!children.contains(child))
    {
        XLogger::Xlog(XLOG_ERROR, "XControlPanelContainer->XcreateObjectEditorForChild: Child not found!");
        return nullptr;
    }
    return xcreatePageView(C_editorObjectID, parent);
}

XBaseObject* XControlPanelContainer::XcreateControlDisplay(XBaseObject* parent)
{
    return xcreatePageView(C_displayObjectID, parent);
}

bool XControlPanelContainer::XcompilePanel(juce::HashMap<short, juce::int64>& devices,
                                           juce::HashMap<short, juce::int64>& allDevices,
                                           juce::HashMap<short, XDeviceGenericParameterID*>& genericDevices,
                                           juce::HashMap<short, DormekDSPType>& dspTypes, DormekResultStatus&,
                                           juce::String&)
{
    // Only direct children that are control widgets take part. The result is true even when there
    // are none, and status and message stay untouched.
    for (XBaseObject* child : children)
        if (auto* widget = dynamic_cast<XControlBaseComponent*>(child))
            widget->XupdateDSPParameterPhysicalDeviceID(devices, allDevices, genericDevices, dspTypes);
    return true;
}

bool XControlPanelContainer::XloadBackgroundImageDataFromImageName(juce::String& error)
{
    if (backgroundImageName.isEmpty())
    {
        error = XLiteral::XgetText(C_noNameMessage);
        return false;
    }
    // A file in the application folder wins over the embedded picture of that name. The resource
    // lookup needs the file name converted to resource form first; when both fail, the not-found
    // text replaces whatever the file attempt left in error.
    if (!XloadBackgroundImageDataFromFile(backgroundImageName, error))
    {
        int size = 0;
        const char* bytes = XObjectDefinitionLibrary::XgetEmbeddedResource(
            XUtility::XconvertFileNameToResourceName(backgroundImageName).toRawUTF8(), size);
        if (bytes == nullptr)
        {
            error = XLiteral::XgetText(C_notFoundMessage) + XSystemSetting::C_Singleton.applicationFolder + "/"
                    + backgroundImageName;
            return false;
        }
        // The embedded bytes are copied, so the page owns its picture whichever source it came
        // from.
        backgroundImageData.replaceAll(bytes, (size_t) size);
    }
    // Cleared only once the bytes belong to the current name; after a failure a raised flag stays
    // up and keeps the old bytes out of the image list.
    imageReload = false;
    return true;
}

bool XControlPanelContainer::XloadBackgroundImageDataFromFile(const juce::String& name, juce::String& error)
{
    return XPanelPictureFile::XreadPicture(juce::File(XSystemSetting::C_Singleton.applicationFolder), name,
                                           backgroundImageData, error);
}

bool XControlPanelContainer::XisSupportKaltorControlElement(XBaseObject* owner)
{
    auto* component = dynamic_cast<XComponent*>(owner);
    auto* definition = component != nullptr ? component->definition : nullptr;
    // Once the definition is one of these two types, its flag is the final answer, even when
    // false. The owner's own type is asked only when there is no such definition, and a null owner
    // ends in false because each cast gives null.
    if (auto* brivanta = dynamic_cast<XBrivantaDeviceDefinition*>(definition))
        return brivanta->kaltorControl;
    if (auto* kaltor = dynamic_cast<XKaltorDeviceDefinition*>(definition))
        return kaltor->kaltorControl;
    return dynamic_cast<XLuaDriverContainer*>(owner) != nullptr
           || dynamic_cast<XProjectWebServerContainer*>(owner) != nullptr;
}

void XControlPanelContainer::XgenerateImageList(XBrivantaPanelImageConfig* images, DormekResultStatus& status,
                                                juce::String& error)
{
    if (images == nullptr)
        return;
    // Bytes awaiting a reload belong to the former name and are left out. Unlike a child's
    // picture, a background without bytes is skipped without a report.
    if (backgroundImageName.isNotEmpty() && backgroundImageData.getSize() > 0 && !imageReload)
        xenterImage(*images, backgroundImageData, backgroundImageName, imageLocation);

    // The order fixes which entry each picture gets: background first, then the children in list
    // order, and for a button the off picture before the on picture. A page with a background and
    // one two-picture button makes three entries.
    for (XBaseObject* child : children)
    {
        if (auto* picture = dynamic_cast<XDrawingImageComponent*>(child))
        {
            xenterItemImage(*images, picture->imageData, picture->imageName, picture->systemImage, status, error);
        }
        else if (auto* button = dynamic_cast<XControlButtonComponent*>(child))
        {
            xenterButtonImage(*images, button->offImageData, button->offImageName, button->offImageSystem, status,
                              error);
            xenterButtonImage(*images, button->onImageData, button->onImageName, button->onImageSystem, status, error);
        }
        else if (auto* pageButton = dynamic_cast<XDrawingPageButtonComponent*>(child))
        {
            xenterItemImage(*images, pageButton->imageData, pageButton->imageName, pageButton->systemImage, status,
                            error);
        }
    }
}

void XControlPanelContainer::XupdateKaltorControlObjectTargetDeviceID(unsigned short deviceProjectID,
                                                                      juce::int64 deviceID)
{
    for (XBaseObject* child : children)
    {
        auto* widget = dynamic_cast<XControlBaseComponent*>(child);
        // Controls of another kind keep their targets, and below, so do parameter IDs that are not
        // of the two listed DSP types.
        if (widget == nullptr || widget->controlKind != DORMEK_CONTROL_DSP)
            continue;
        for (XDSPParameterID* id : widget->parameterList)
        {
            auto* dormek = dynamic_cast<XDSPDormekParameterID*>(id);
            if (dormek == nullptr
                || (dormek->dspType != DORMEK_DSP_TYPE_KALTOR && dormek->dspType != DORMEK_DSP_TYPE_DALMIRANTE))
                continue;
            // Project ID and physical ID are set as a pair so that both name the same device. The
            // cast keeps the bit pattern: -1 becomes the largest 64-bit value.
            dormek->XsetDeviceProjectPermID(deviceProjectID);
            dormek->XsetDevicePhysicalID((unsigned long long) deviceID);
        }
    }
}

void XControlPanelContainer::XnotifyBackgroundChanged()
{
    // Listeners receive references to the page's own fields, so a change made by one is seen by
    // the next and stays in the page. The last registered is called first.
    xcallListeners(xnotificationListeners(), [this](XContainerListener* listener) {
        listener->XcontainerBackgroundChangedHandler(backgroundColour, backgroundImageName);
    });
}

void XControlPanelContainer::xaddBackgroundRows(XPropertyDataList& list, bool first, bool second)
{
    const bool readOnly = !(first && second) || nonEditable;
    list.XaddPropertyData(154, readOnly, juce::var(backgroundColour));
    list.XaddPropertyData(155, readOnly, juce::var(backgroundImageName));
}

bool XControlPanelContainer::xapplyBackgroundRow(DormekPropertyID id, const juce::var& value)
{
    if (id == 155)
    {
        backgroundImageName = value.toString();
        // The old bytes stay in place under the new name until they are reloaded. An empty name
        // has nothing to load, so the bytes are dropped instead and the flag stays down.
        imageReload = backgroundImageName.isNotEmpty();
        if (!imageReload)
            backgroundImageData.reset();
    }
    else if (id == 154)
    {
        backgroundColour = value.toString();
        // The default colour is kept as empty text, and listeners receive it in that form.
        if (backgroundColour == XUtility::C_defaultColourName)
            backgroundColour.clear();
    }
    else
    {
        return false;
    }
    // Listeners are told only after name, flag and bytes agree; an ID that is neither row has
    // already returned false without any notice.
    XnotifyBackgroundChanged();
    XpropagateParentModifiedState(true);
    return true;
}

bool XControlPanelContainer::xupdateElementXML(juce::FileOutputStream* stream, const juce::String& elementName,
                                               bool withContent, bool second, bool third)
{
    // The class name in front of XupdateXML is essential: a plain virtual call would reach the
    // override of the derived page, which calls this method, and the two would recurse without
    // end.
    return xwrite(stream, "\n<" + elementName) && XControlPanelContainer::XupdateXML(stream, withContent, second, third)
           && xwrite(stream, "\n</" + elementName + ">");
}

void XControlPanelContainer::xsetPageSizes(int count, const juce::String* names, const int* widths, const int* heights)
{
    // The tables are kept by address and not copied, so they must outlive the page, and they need
    // at least one entry because the first becomes the starting size. Width and height are set
    // directly, without the listener call of XsetContainerSize; for this class 800 by 600 replaces
    // the container's 3000 by 2000.
    pageSizeCount = count;
    pageSizeNames = names;
    pageSizeWidths = widths;
    pageSizeHeights = heights;
    pageSizeFlag = true;
    XBaseContainer::width = widths[0];
    XBaseContainer::height = heights[0];
}
