// The panel file turned into running pages, and taken down again.
#include "app/XPokana.h"
#include "app/PokanaPasswordDialog.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "gui/control/XControlDisplay.h"
#include "gui/control/XGUIControlComponent.h"
#include "gui/view/XGUIDrawingComponent.h"
#include "gui/view/XGUIPicture.h"
#include "ids/XDSPGenericParameterID.h"
#include "lua/XLuaDeviceDriverManager.h"
#include "model/container/PokanaLEDPanelContainer.h"
#include "model/component/XNamedComponent.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/control/XControlDadazPanelLEDComponent.h"
#include "model/device/XHallvikControlDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XGenericProtocolDefinition.h"
#include "net/XGenericDSPService.h"
#include "proxy/XDSPProxy.h"
#include "proxy/XDSPProxyManager.h"

namespace
{
constexpr int C_invalidProjectLiteral = 2;
constexpr int C_loadErrorLiteral = 19;
constexpr int C_registrationErrorLiteral = 232;
constexpr DormekObjectID C_controlDeviceObjectID = 701046;
constexpr DormekObjectID C_pageDisplayObjectID = 215000;
// A device with this protocol number is passed over by xregisterAddressedDevices, so a widget
// without a definition counts neither as registered nor as failed.
constexpr unsigned int C_noDefinitionID = 9999999;

/** Per distinct device address, the first widget's protocol and device key. */
struct XAddressedDevices
{
    // The three arrays are filled in step: index i describes the same device in each. The keys are
    // borrowed from the widgets' parameter lists, so they must not be used after the pages are
    // gone.
    juce::StringArray addresses;
    juce::Array<unsigned int> protocols;
    juce::Array<XDSPGenericParameterID*> keys;
};

/** The devices that the widgets of one control kind address, in page order, then view order. */
XAddressedDevices xcollectAddressedDevices(const juce::OwnedArray<XControlDisplay>& displays, int kind)
{
    // The first widget at an address decides for it. With widgets addressing A with protocol 7, B
    // with 8 and A with 9, the result is A, B with protocols 7, 8; the 9 is dropped.
    XAddressedDevices found;
    for (auto* display : displays)
        for (XBaseObject* child : display->XgetChildren())
        {
            auto* view = dynamic_cast<XGUIControlComponent*>(child);
            XControlBaseComponent* widget = view != nullptr ? view->XgetControlModel() : nullptr;
            if (widget == nullptr || widget->controlKind != kind || widget->parameterList.isEmpty())
                continue;
            // Only a widget's first parameter is looked at. If it is of another type, the widget
            // is skipped, whatever its later parameters are.
            auto* parameter = dynamic_cast<XDSPGenericParameterID*>(widget->parameterList.getFirst());
            if (parameter == nullptr || found.addresses.contains(parameter->deviceIP))
                continue;
            found.addresses.add(parameter->deviceIP);
            found.protocols.add(parameter->protocol);
            found.keys.add(parameter);
        }
    return found;
}
} // namespace

// Returns false if the folder, the file or the device object is missing, or if the XML does not
// load. The old design is taken down before any of these checks, so a failed load leaves no pages
// instead of the previous ones.
bool XPokana::XloadControlPanelFromConfig()
{
    ++panelLoads;
    // A question about the old design (a password, the screen selection with its pictures) goes
    // with it.
    xdismissActiveDialog();
    if (controlDevice != nullptr)
    {
        // The displays were built on page containers taken from the device, so they go before it.
        // The LED cleanup touches the proxies but no LED component, which lets it run once the
        // device is gone.
        xdiscardPages();
        controlDevice.reset();
        XcleanupLEDProxyList();
    }
    xrestartGenericProtocolService();
    XLuaDeviceDriverManager::XgetInstance()->XclearAllLuaDeviceDriverProcessing();
    // The menu bar stays without pages on every early return below; it gets its page count only
    // when the design has pages.
    xsetMenuBarPages(0, false);

    const juce::String folder = XSystemSetting::C_Singleton.applicationFolder;
    if (folder.isEmpty())
        return false;
    juce::File file(folder + "/" + C_panelFileName);
    if (!file.existsAsFile())
        return false;

    controlDevice.reset(dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(C_controlDeviceObjectID, nullptr, nullptr)));
    if (controlDevice == nullptr)
        return false;
    controlDevice->mapOnLoad = false;

    juce::String consoleApp, appVersion;
    DormekOemID oem {};
    bool loaded = false;
    // A file of another type is never handed to the loader, and the user then gets two warnings:
    // the one for the wrong type here and the general load error below.
    if (XXMLUtility::XretrieverDormekXMLType(file, consoleApp, appVersion, oem) == DORMEK_XML_CONTROL_DEVICE)
        loaded = controlDevice->XloadKaltorControlDeviceXML(file);
    else
        xshowWarning(XLiteral::XgetText(C_invalidProjectLiteral));
    if (!loaded)
    {
        xshowWarning(XLiteral::XgetText(C_loadErrorLiteral));
        return false;
    }

    accessCountdown = controlDevice->accessTimeout;
    // The pictures of the pages are decoded within one budget per design.
    XGUIPicture::XstartDesign();
    for (auto* page : controlDevice->XgetPagesInDisplayOrder())
        xaddPageDisplay(page);
    // A design without pages still counts as loaded, but no protocols or drivers are registered
    // and no LED proxies are built for it.
    if (pageDisplays.isEmpty())
    {
        xsetMenuBarPages(0, false);
        return true;
    }

    juce::String messages;
    xregisterGenericProtocols(messages);
    juce::Array<unsigned int> installed;
    // Repeated driver IDs are reduced to one each. The reload has to come before
    // xregisterLuaDeviceDrivers, which looks its definitions up by ID.
    for (auto id : controlDevice->installedDrivers)
        installed.addIfNotAlreadyThere((unsigned int) id);
    juce::String report;
    XDefinitionLibraryManager::XreloadDeviceAndDriverFromLocallyInstalledList(installed, report);
    xregisterLuaDeviceDrivers(messages);
    xsetMenuBarPages(pageDisplays.size(), controlDevice->displayScreenMenu);

    // Finds the first page that is open without a login: with pages 0 and 1 locked and 2 unlocked,
    // first becomes 2. It stays -1 when all are locked, and both branches below must cope with
    // that.
    int first = -1;
    for (int i = 0; i < pageDisplays.size() && first < 0; ++i)
        if (xisPageUnlocked(i))
            first = i;
    currentPage = first;

    // Only widgets that are direct children of a page are refreshed here.
    for (auto* display : pageDisplays)
        if (auto* page = display->XgetModelContainer())
            for (XBaseObject* child : page->XgetChildren())
                if (auto* widget = dynamic_cast<XControlBaseComponent*>(child))
                    widget->XforceUpdateDisplayString();
    xbuildLEDProxyList();
    if (controlDevice->accessPassword.isEmpty())
    {
        if (first >= 0)
            XmenuPageChangeHandler(first);
        else
            xwaitForAnyPageLogin();
    }
    else
    {
        // A design with an access password always opens locked; no page is usable until it is given.
        panelAccessGranted = false;
        xaskForPanelAccess(first);
    }
    changeListenerCallback(nullptr);
    return true;
}

// Undoes what xaddPageDisplay set up. The page arrays are emptied together because one index
// stands for the same page in all of them.
void XPokana::xdiscardPages()
{
    for (auto* display : pageDisplays)
    {
        // Subscriptions, the listener and the parent link are undone while the display still
        // exists, since clearing the owning pageDisplays array below deletes it.
        display->XcheckControlDisplayKaltorSubscriptionState(false, false);
        display->XremovePageChangeListener(this);
        if (display->getParentComponent() == this)
            removeChildComponent(display);
        display->XclearAllComponents();
    }
    pageDisplays.clear();
    pageVisited.clear();
    pagePasswords.clear();
    pageLogins.clear();
    currentPage = -1;
}

void XPokana::xrestartGenericProtocolService()
{
    auto& generic = XGenericDSPService::C_Singleton;
    XGenericDSPService::XstopClient();
    generic.exitFlag = true;
    XGenericDSPService::XclearAllGenericProtocolProcessing();
    XDefinitionLibraryManager::C_Singleton.XreInitializeGenericProtocolDefinition();
    XDSPProxyManager::XgetInstance()->XreInitializeGenericProxies();
    // Without a network the service stays stopped with exitFlag raised, but the old design's
    // registrations are already cleared.
    if (!networkStarted)
        return;
    XGenericDSPService::XstartClient();
    // The flag is raised again while the processing is cleared a second time, and lowered only
    // just before the thread starts.
    generic.exitFlag = true;
    XGenericDSPService::XclearAllGenericProtocolProcessing();
    generic.exitFlag = false;
    generic.startThread();
}

void XPokana::xaddPageDisplay(XControlPanelContainer* page)
{
    auto* display = new XControlDisplay(page);
    display->objectID = C_pageDisplayObjectID;
    display->parent = nullptr;
    display->XobjectInitialize();
    display->guiObjectID = XBaseObject::C_noObjectID;
    display->XinstantiateContainerGUIComponent();
    display->XaddPageChangeListener(this);
    display->swipeMode = true;
    pageDisplays.add(display);
    // One entry goes into each page array per display, so the indexes keep matching; the login
    // starts out empty.
    pageVisited.add(false);
    pagePasswords.add(page->password);
    pageLogins.add({});
}

void XPokana::xregisterGenericProtocols(juce::String& messages)
{
    xregisterAddressedDevices(DORMEK_CONTROL_GENERIC, "XPokana::xregisterGenericProtocols: Error Registering Generic Protocl ID :",
                              messages, [](juce::String& address, unsigned int id, XDSPGenericParameterID* key, juce::String& text) {
                                  // An unknown ID, or a definition of another kind, counts as a
                                  // failure but adds nothing to the text, so only the log line
                                  // names it.
                                  auto* definition = dynamic_cast<XGenericProtocolDefinition*>(
                                      XDefinitionLibraryManager::C_Singleton.XgetDefinition(id));
                                  return definition != nullptr
                                         && XGenericDSPService::XregisterGenericProtocolProcessing(address, &definition->description, key, text);
                              });
}

void XPokana::xregisterLuaDeviceDrivers(juce::String& messages)
{
    xregisterAddressedDevices(DORMEK_CONTROL_LUA_DRIVER, "XPokana::xregisterLuaDeviceDrivers: Error Registering Lua Driver ID :",
                              messages, [](juce::String& address, unsigned int id, XDSPGenericParameterID* key, juce::String& text) {
                                  auto* definition = XDefinitionLibraryManager::XgetLuaDeviceDriverDefinition(id);
                                  return definition != nullptr
                                         && XLuaDeviceDriverManager::XgetInstance()->XregisterLuaDeviceDriverProcessing(address, definition, key, text);
                              });
}

void XPokana::xregisterAddressedDevices(int kind, const juce::String& failureLine, juce::String& messages,
                                        const XDeviceRegistration& registerDevice)
{
    // One failing device does not stop the rest: each failure is logged with its protocol number,
    // and a single warning follows at the end.
    const auto devices = xcollectAddressedDevices(pageDisplays, kind);
    bool success = true;
    for (int i = 0; i < devices.addresses.size(); ++i)
    {
        if (devices.addresses[i] == C_nullIPAddress || devices.protocols[i] == C_noDefinitionID)
            continue;
        // The callback takes the address by non-const reference, so it gets a copy and the
        // collected list stays as it is.
        juce::String address = devices.addresses[i];
        if (!registerDevice(address, devices.protocols[i], devices.keys[i], messages))
        {
            XLogger::Xlog(XLOG_ERROR, failureLine + juce::String(devices.protocols[i]));
            success = false;
        }
    }
    if (!success)
        xshowWarning(XLiteral::XgetText(C_registrationErrorLiteral) + "\n\n" + messages);
}

void XPokana::xbuildLEDProxyList()
{
    // Releasing the old list first keeps a rebuild from raising use counts that are never lowered
    // again.
    XcleanupLEDProxyList();
    if (dynamic_cast<XHallvikControlDevice*>(controlDevice.get()) != nullptr)
        for (XBaseObject* child : controlDevice->XgetChildren())
            if (auto* ledPage = dynamic_cast<PokanaLEDPanelContainer*>(child))
                for (XBaseObject* item : ledPage->XgetChildren())
                    if (auto* led = dynamic_cast<XControlDadazPanelLEDComponent*>(item))
                        ledComponents.add(led);
    auto* manager = XDSPProxyManager::XgetInstance();
    for (auto* led : ledComponents)
    {
        XDSPParameterID* parameter = led->parameterList.isEmpty() ? nullptr : led->parameterList.getFirst();
        // An LED without a usable key stays in ledComponents but gets no proxy. Of three LEDs
        // where the second has none, the third is at index 2 in ledComponents but at 1 in
        // ledProxies and ledColours, so only the last two lists may share an index.
        if (parameter == nullptr || parameter->XregenerateProxyKey() == 0)
            continue;
        if (auto* proxy = manager->XgetDSPProxyObject((long long) parameter->XgetDevicePhysicalID(), parameter))
        {
            proxy->addChangeListener(this);
            proxy->XincreaseUseCount();
            ledProxies.add(proxy);
            ledColours.add(led->ledColour);
        }
    }
}

void XPokana::XcleanupLEDProxyList()
{
    // Balances the use count raised for each entry in xbuildLEDProxyList. The lists are empty
    // afterwards, so a repeated call does nothing.
    for (auto* proxy : ledProxies)
    {
        proxy->removeChangeListener(this);
        proxy->XdecreaseUseCount();
    }
    ledComponents.clear();
    ledProxies.clear();
    ledColours.clear();
}
