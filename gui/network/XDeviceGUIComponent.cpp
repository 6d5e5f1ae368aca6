/*
 * Draws the card of a device model with its mapping state at the bottom, and supplies the mapping
 * and association helpers for cards built on it. The space for the state lines is worked out again
 * whenever the model is read, before the base card does its own part. Mapping items are numbered
 * by their position in a candidate list, which the action handler reads back, so the list must
 * stay unchanged between the two. Association candidates are watched for destruction, and two
 * parallel arrays keep their entries at matching positions.
 */
#include "gui/network/XDeviceGUIComponent.h"
#include "core/XLabelText.h"
#include "core/XUtility.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XGUIPicture.h"
#include "model/device/XBaseDevice.h"
#include "model/device/XKaltorBaseDevice.h"
#include "model/device/XPhysicalDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XDeviceProxy.h"

namespace
{
constexpr int C_noDeviceText = 255;
const juce::String C_macPrefix = "Mac : ", C_controlIPPrefix = "Control IP : ";
const juce::String C_notMapped = "Not Mapped", C_notDefined = "Not Defined";

/** The item text of a network device: name (model) <MAC>, and " [OFF]" while offline. */
juce::String xmappingItemText(const XPhysicalDevice& device)
{
    XDeviceProxy* proxy = device.proxy;
    // Without a proxy the name, model and address are all empty and the item reads " () <>",
    // followed by [OFF] if the device's own flag says so.
    juce::String text = proxy != nullptr ? proxy->XgetDeviceName() : juce::String();
    text << " (" << (proxy != nullptr ? proxy->XgetDeviceModelDescription() : juce::String()) << ") <";
    if (proxy != nullptr)
        text << XUtility::XconvertMacAddressToString(proxy->XgetDeviceMacAddress().data());
    text << ">";
    // The proxy's answer takes precedence; the device's stored flag counts only when there is no
    // proxy.
    const bool online = proxy != nullptr ? proxy->XisProxyOnline() : device.onlineStatus;
    if (!online)
        text << " [OFF]";
    return text;
}
} // namespace

XDeviceGUIComponent::XDeviceGUIComponent(XComponent* m) : XGUICardConnectivityComponent(m)
{
    baseMinimumWidth = minimumWidth = 100;
    baseMinimumHeight = minimumHeight = 70;
    maximumWidth = 300;
    maximumHeight = 800;
}

XDeviceGUIComponent::~XDeviceGUIComponent()
{
    // The card leaves the destroyed listeners of the remaining candidates, which would otherwise
    // go on to notify a deleted card.
    xclearAssociationCandidates();
    mappingCandidates.clear();
    cardMatchFlags.clear();
    importCandidates.clear();
}

XBaseDevice* XDeviceGUIComponent::XgetDevice() const
{
    // Gives null for a missing model as well as for one that is not a device, so callers need only
    // one test.
    return dynamic_cast<XBaseDevice*>(model);
}

void XDeviceGUIComponent::xupdateMappingStrip()
{
    auto* device = XgetDevice();
    if (device == nullptr)
        return;
    // Extra room is needed only when two lines are drawn: with both mappings supported the strip
    // is one line step, with one or none it is 0.
    mappingStrip = device->XisSupportConfigMapping() && device->XisSupportControlMapping() ? C_mappingLineStep : 0;
    // Computed from the button area each time rather than added to the old value, so repeated
    // calls do not make the card grow.
    extraHeight = buttonAreaHeight + mappingStrip;
}

void XDeviceGUIComponent::XobjectInitialize()
{
    // Comes before the base initialisation so that extraHeight is already up to date when that
    // runs.
    xupdateMappingStrip();
    XGUICardConnectivityComponent::XobjectInitialize();
    if (auto* device = XgetDevice())
    {
        // A name the embedded resources do not hold leaves the picture as it was.
        const juce::Image picture = XGUIPicture::XdecodeResource(device->XgetDeviceImageName());
        if (picture.isValid())
        {
            image = picture;
            imageWidth = picture.getWidth();
            imageHeight = picture.getHeight();
        }
    }
    // Set after the base initialisation, so these colours replace any it has chosen.
    borderColour = juce::Colours::black;
    baseColour = XGUIConstant::C_deviceDefaultBaseColour;
}

void XDeviceGUIComponent::XobtainDataFromModel()
{
    xupdateMappingStrip();
    XGUICardConnectivityComponent::XobtainDataFromModel();
}

void XDeviceGUIComponent::paint(juce::Graphics& g)
{
    auto* device = XgetDevice();
    // While the card is being moved, the mapping lines and the unmapped tint are left out.
    if (moving || device == nullptr)
    {
        XGUICardConnectivityComponent::paint(g);
        return;
    }
    const bool configMapping = device->XisSupportConfigMapping();
    const bool controlMapping = device->XisSupportControlMapping();
    const bool controlDefined = device->controlDeviceText.isNotEmpty();
    // An ID alone is not enough: a model that remembers a device without a physical device
    // attached is shown as not mapped.
    const bool mapped = device->mappedDeviceID != 0 && device->mappedPhysicalDevice != nullptr;

    // The base card paints with baseColour, so the translucent tint (0x99 is 153 of 255, or 60
    // percent) is lent to it for this one call. Without the restore below, the tint would remain
    // after the device is mapped.
    const juce::Colour saved = baseColour;
    if (configMapping && !mapped)
        baseColour = XGUIConstant::C_deviceMappableBaseColour.withAlpha((juce::uint8) 0x99);
    XGUICardConnectivityComponent::paint(g);
    baseColour = saved;

    g.setFont(XLookAndFeel::C_fontSizeSmall);
    const int W = getWidth(), H = getHeight();
    int lineY = H - 15;
    // Lines are stacked upwards from the bottom edge, since each call moves lineY, captured by
    // reference. At height 100 the first line covers 85 to 100 and the next starts one line step
    // higher.
    auto drawLine = [&](const juce::String& text, bool ok)
    {
        g.setColour(ok ? juce::Colours::grey : juce::Colours::brown);
        g.drawText(text, 0, lineY, W, 15, juce::Justification::centred, true);
        lineY -= C_mappingLineStep;
    };
    if (configMapping)
    {
        juce::String mac;
        if (mapped && device->mappedPhysicalDevice->proxy != nullptr)
            mac = XUtility::XconvertMacAddressToString(device->mappedPhysicalDevice->proxy->XgetDeviceMacAddress().data());
        drawLine(C_macPrefix + (mapped ? mac : C_notMapped), mapped);
    }
    // Drawn second, so it sits above the MAC line, or takes the bottom row when the model has no
    // configuration mapping.
    if (controlMapping)
        drawLine(C_controlIPPrefix + (controlDefined ? device->controlDeviceText : C_notDefined), controlDefined);
}

bool XDeviceGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    // Editing items need a menu, a mode other than control mode and drag-and-drop support; the
    // result is true in any case.
    if (menu != nullptr && operatingMode != XGUI_CONTROL_MODE && supportDragAndDrop)
        xaddEditingItems(*menu);
    return true;
}

void XDeviceGUIComponent::XperformPopupAction(int itemID)
{
    // Editing actions get the first chance, and the base card sees only the IDs they do not claim.
    if (!xperformEditingAction(itemID))
        XGUICardConnectivityComponent::XperformPopupAction(itemID);
}

// ------------------------------------------------------------------------------------------------
// Candidates of the family cards

bool XDeviceGUIComponent::xaddMappingItems(juce::PopupMenu& menu)
{
    mappingCandidates.clear();
    mappingCandidates.minimiseStorageOverheads();
    cardMatchFlags.clear();
    cardMatchFlags.minimiseStorageOverheads();
    auto* device = XgetDevice();
    if (device == nullptr)
        return false;

    juce::StringArray models;
    if (auto* kaltor = dynamic_cast<XKaltorBaseDevice*>(device))
        if (auto* definition = dynamic_cast<XKaltorDeviceDefinition*>(kaltor->definition))
            models = definition->seriesModels;
    // A device without a series list is matched by its own physical model name alone.
    if (models.isEmpty())
        models.add(device->XgetDevicePhysicalModelName());

    auto* manager = XPhysicalDeviceManager::XgetInstance();
    bool found = false;
    for (const auto& name : models)
    {
        // The lookup adds to the shared list, so growth is what shows a match: 2 entries before
        // and 5 after means this name found three. A later name without matches does not reset the
        // flag.
        const int before = mappingCandidates.size();
        manager->XgetDeviceListForModel(name, mappingCandidates);
        found = found || mappingCandidates.size() > before;
    }
    if (!found)
    {
        menu.addItem(C_menuNoDevice, XLabelText::XgetText(C_noDeviceText), false);
        return false;
    }
    for (int i = 0; i < mappingCandidates.size(); ++i)
    {
        const juce::int64 key = mappingCandidates.getUnchecked(i);
        // Looked up under the registry's lock; devices go only on the message thread, this one.
        auto* network = manager->XgetDevice(key);
        if (network == nullptr)
            continue; // gone in between: no item, the others keep their IDs
        menu.addItem(C_menuFirstMappingCandidate + i, xmappingItemText(*network), true, key == device->mappedDeviceID);
    }
    return true;
}

bool XDeviceGUIComponent::xperformMappingAction(int id)
{
    // False tells the caller that the ID belongs to someone else; from here on the ID counts as
    // handled, even if nothing is done.
    if (id != C_menuNoDevice && id < C_menuFirstMappingCandidate)
        return false;
    const int i = id - C_menuFirstMappingCandidate;
    auto* device = XgetDevice();
    // The placeholder, a missing device and an index outside the list are all consumed without
    // effect.
    if (id == C_menuNoDevice || device == nullptr || !juce::isPositiveAndBelow(i, mappingCandidates.size()))
        return true;
    const juce::int64 key = mappingCandidates.getUnchecked(i);
    // Picking the device already mapped unmaps it; picking another maps the model to that one.
    if (key == device->mappedDeviceID)
        device->XunMapPhysicalDevice();
    else
        device->XmapPhysicalDevice(key);
    repaint();
    return true;
}

void XDeviceGUIComponent::xclearAssociationCandidates()
{
    // Entries of destroyed candidates are null, so the cast fails for them and only living
    // components are asked to drop the listener.
    for (int j = 0; j < associationCandidates.size(); ++j)
        if (auto* component = dynamic_cast<XComponent*>(associationCandidates.getUnchecked(j)))
            component->XremoveDestroyedListener(this);
    associationCandidates.clear();
    associationCandidates.minimiseStorageOverheads();
    associationObjects.clear();
}

void XDeviceGUIComponent::xaddAssociationCandidate(XBaseDevice* device)
{
    auto* component = dynamic_cast<XComponent*>(device);
    // A device that is not a component enters neither array, which keeps their positions paired.
    if (component == nullptr)
        return;
    component->XaddDestroyedListener(this);
    associationCandidates.add(device);
    // The base-object pointer is stored as well, so that the destroyed handler can find its entry
    // by address, without casting an object that is going away.
    associationObjects.add(static_cast<XBaseObject*>(component));
}

void XDeviceGUIComponent::XcomponentDestroyedHandler(XBaseObject* destroyed)
{
    const int j = associationObjects.indexOf(destroyed);
    if (j >= 0)
    {
        // The entry is set to null instead of removed so that later ones keep their positions: if
        // the second of three goes, the third is still at index 2.
        associationCandidates.set(j, nullptr);
        associationObjects.set(j, nullptr);
        return;
    }
    // Objects that are not candidates are left to the base card.
    XGUICardConnectivityComponent::XcomponentDestroyedHandler(destroyed);
}
