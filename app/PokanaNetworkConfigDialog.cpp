#include "app/PokanaNetworkConfigDialog.h"
#include "app/PokanaTouchLook.h"
#include "app/XPokana.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "gui/dialog/XSaveFailedNotice.h"
#include "model/device/XKaltorControlDevice.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorDeviceProxyManager.h"

namespace
{
const juce::String C_designTag { "KALTOR_CONTROL_DEVICE" };

/** The document element's children named KALTOR_CONTROL_DEVICE (any case), in file order. */
juce::Array<juce::XmlElement*> designsOf(juce::XmlElement& document)
{
    juce::Array<juce::XmlElement*> designs;
    for (auto* child : document.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(C_designTag))
            designs.add(child);
    return designs;
}

/** The local copy read whole (one over the device-file limit is not read) by the one reader. */
std::unique_ptr<juce::XmlElement> parseCopy(const juce::File& copy, juce::Array<juce::XmlElement*>& designs)
{
    designs.clear();
    juce::MemoryBlock bytes;
    if (copy.getSize() > (juce::int64) XKaltorDeviceProxy::C_maxDeviceFileSize || !copy.loadFileAsData(bytes))
        return nullptr;
    return PokanaNetworkConfigScreen::XreadDesignFile(bytes.getData(), bytes.getSize(), copy.getFullPathName(), designs);
}
} // namespace

std::unique_ptr<juce::XmlElement> PokanaNetworkConfigScreen::XreadDesignFile(const void* data, size_t size,
                                                                            const juce::String& source,
                                                                            juce::Array<juce::XmlElement*>& designs)
{
    designs.clear();
    if (size > XKaltorDeviceProxy::C_maxDeviceFileSize)
        return nullptr;
    // A copy that does not parse counts as one without designs.
    auto document = XXMLUtility::XparseXML(data, size, source, nullptr, XKaltorDeviceProxy::C_maxDeviceFileSize);
    if (document != nullptr)
        designs = designsOf(*document);
    return document;
}

// ------------------------------------------------------------------------------ list screen
PokanaNetworkConfigScreen::PokanaNetworkConfigScreen()
{
    const std::pair<juce::TextButton*, int> buttons[] = { { &refreshButton, 824 }, { &okButton, 943 },
                                                          { &cancelButton, 80 } };
    for (auto& [button, entry] : buttons)
    {
        button->setButtonText(XLabelText::XgetText(entry));
        PokanaTouchLook::XapplyTouchLook(*button);
        button->addListener(this);
    }
    PokanaTouchLook::XapplyLabelLook(caption, PokanaTouchLook::small, PokanaTouchLook::C_green,
                                     juce::Justification::centred);
    caption.setText(XLabelText::XgetText(945), juce::dontSendNotification);
    PokanaTouchLook::XapplyLabelLook(status, PokanaTouchLook::small, PokanaTouchLook::C_green,
                                     juce::Justification::centred);
    status.setText(XLabelText::XgetText(1002), juce::dontSendNotification);
    PokanaTouchLook::XapplyListLook(designList);
    xcleanup();
    setSize(screenWidth, screenHeight);
}

PokanaNetworkConfigScreen::~PokanaNetworkConfigScreen()
{
    stopTimer();
}

void PokanaNetworkConfigScreen::xcleanup()
{
    removeAllChildren();
    for (juce::Component* c : { (juce::Component*) &refreshButton, (juce::Component*) &caption,
                                (juce::Component*) &designList, (juce::Component*) &okButton,
                                (juce::Component*) &cancelButton })
        addAndMakeVisible(c);
    localFiles.clear();
    deviceNames.clear();
    fetched.clear();
    designNames.clear();
    loadPasswords.clear();
}

juce::File PokanaNetworkConfigScreen::XlocalCopyOf(juce::uint64 deviceKey)
{
    return juce::File(XSystemSetting::C_Singleton.applicationFolder + "/" + juce::String(deviceKey) + "PokanaConfig.xml");
}

void PokanaNetworkConfigScreen::xfitToParent()
{
    if (auto* parent = getParentComponent())
        setSize(getWidth(), parent->getHeight());
    repaint();
}

void PokanaNetworkConfigScreen::XloadDialogData()
{
    stopTimer();
    xcleanup();
    // The proxies are held while they are asked and given their fetch, so that a removal on a
    // service thread meanwhile deletes none of them before its fetch is queued; the queued fetch
    // holds its proxy itself.
    auto* manager = XKaltorDeviceProxyManager::XgetInstance();
    const auto held = manager->XholdDeviceProxies(
        [](XBrivantaDeviceProxy* proxy) { return dynamic_cast<XKaltorDSPDeviceProxy*>(proxy) != nullptr; });
    designInstalled = false;
    int fetches = 0;
    for (auto* proxy : held)
    {
        auto* dsp = dynamic_cast<XKaltorDSPDeviceProxy*>(proxy);
        if (dsp->XisPanelConfigurationPresent())
        {
            const juce::File copy = XlocalCopyOf(dsp->XgetDeviceKey());
            if (copy.existsAsFile())
                copy.deleteFile();
            localFiles.add(copy.getFullPathName());
            deviceNames.add(dsp->XgetDeviceName());
            fetched.add(false);
            designNames.add(nullptr);
            loadPasswords.add(nullptr);
            dsp->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_PANEL_CONFIG, copy.getFullPathName());
            ++fetches;
        }
        proxy->XreleaseAfterCommand();
    }
    xfitToParent();
    ticks = 0;
    chosenDevice = -1;
    chosenDesign = -1;
    designList.clear(juce::dontSendNotification);
    if (fetches > 0)
    {
        addAndMakeVisible(status);
        startTimer(C_pollMilliseconds);
        searching = true;
    }
    else
    {
        removeChildComponent(&status);
        searching = false;
    }
    resized();
}

void PokanaNetworkConfigScreen::xreadCopy(int device)
{
    fetched.set(device, true);
    juce::Array<juce::XmlElement*> designs;
    const auto document = parseCopy(juce::File(localFiles[device]), designs);
    if (document != nullptr)
    {
        if (!designs.isEmpty())
        {
            auto names = std::make_unique<juce::StringArray>();
            auto passwords = std::make_unique<juce::StringArray>();
            for (auto* design : designs)
            {
                names->add(design->getStringAttribute("NAME"));
                passwords->add(design->getStringAttribute("LOAD_PASSWORD"));
            }
            designNames.set(device, names.release(), true);
            loadPasswords.set(device, passwords.release(), true);
        }
    }
    xfitToParent();
}

void PokanaNetworkConfigScreen::timerCallback()
{
    stopTimer();
    bool allArrived = true;
    for (int i = 0; i < localFiles.size(); ++i)
    {
        if (fetched[i])
            continue;
        if (!juce::File(localFiles[i]).existsAsFile())
            allArrived = false;
        else
            xreadCopy(i);
    }
    if (!allArrived && ticks <= C_lastTick)
    {
        startTimer(C_pollMilliseconds);
        ++ticks;
        return;
    }
    xbuildList();
}

void PokanaNetworkConfigScreen::xbuildList()
{
    designList.clear(juce::dontSendNotification);
    bool added = false;
    for (int i = 0; i < designNames.size(); ++i)
        if (auto* names = designNames[i])
            for (int j = 0; j < names->size(); ++j)
            {
                designList.addItem(deviceNames[i] + " - " + (*names)[j], 1000 * i + j + 1);
                added = true;
            }
    if (added)
        designList.setSelectedId(1, juce::dontSendNotification);
    removeChildComponent(&status);
    searching = false;
}

juce::XmlElement* PokanaNetworkConfigScreen::XfindChosenDesign(std::unique_ptr<juce::XmlElement>& document) const
{
    if (chosenDevice < 0 || chosenDesign < 0 || chosenDevice >= localFiles.size())
        return nullptr;
    const juce::File copy(localFiles[chosenDevice]);
    auto* names = designNames[chosenDevice];
    if (!copy.existsAsFile() || names == nullptr || chosenDesign >= names->size())
        return nullptr;
    juce::Array<juce::XmlElement*> designs;
    document = parseCopy(copy, designs);
    if (document == nullptr || chosenDesign >= designs.size())
        return nullptr;
    auto* design = designs[chosenDesign];
    return design->getStringAttribute("NAME") == (*names)[chosenDesign] ? design : nullptr;
}

void PokanaNetworkConfigScreen::buttonClicked(juce::Button* button)
{
    if (button == &refreshButton)
    {
        XloadDialogData();
    }
    else if (button == &okButton)
    {
        const int id = designList.getSelectedId();
        if (searching || id < 1)
            return;
        chosenDevice = (id - 1) / 1000;
        chosenDesign = (id - 1) % 1000;
        xreportAction(XSCREEN_ACTION_CHOICE);
    }
    else if (button == &cancelButton)
    {
        xreportAction(XSCREEN_ACTION_CANCEL);
    }
}

void PokanaNetworkConfigScreen::paint(juce::Graphics&)
{
}

void PokanaNetworkConfigScreen::resized()
{
    const int w = getWidth(), h = getHeight();
    screenWidth = w;
    screenHeight = h;
    int captionX = 0, captionW = 0, listTop = 0;
    if (w > h)
    {
        const int left = 13 * w / 20, right = 7 * w / 20;
        const int b = (int) (0.9 * right);
        const int x = (right - b) / 2 + left;
        const int y = (h - 185) / 2;
        refreshButton.setBounds(x, y, b, 55);
        okButton.setBounds(x, y + 65, b, 55);
        cancelButton.setBounds(x, y + 130, b, 55);
        captionW = (int) (0.9 * left);
        captionX = (left - captionW) / 2;
        listTop = y + 65;
        designList.setBounds(captionX, listTop, captionW, 40);
        caption.setBounds(captionX, listTop - 47, captionW, 25);
    }
    else
    {
        const int c = juce::jmin((int) (0.9 * w), 350);
        const int half = (int) (0.48 * c);
        const int x = (w - c) / 2;
        const int top = (int) (0.37 * h), buttons = (int) (0.63 * h);
        caption.setBounds(x, top, c, 25);
        listTop = top + 32;
        designList.setBounds(x, listTop, c, 40);
        refreshButton.setBounds(x, buttons, c, 55);
        okButton.setBounds(x, buttons + 65, half, 55);
        cancelButton.setBounds(x + c - half, buttons + 65, half, 55);
        captionX = x;
        captionW = c;
    }
    status.setBounds(captionX, listTop + 55, captionW, 25);
}

// ------------------------------------------------------------------------------ confirmation screen
PokanaNetworkConfigConfirmScreen::PokanaNetworkConfigConfirmScreen()
{
    PokanaTouchLook::XapplyLabelLook(warning, PokanaTouchLook::large, juce::Colours::white,
                                     juce::Justification::centred);
    warning.setText(XLiteral::XgetText(471), juce::dontSendNotification);
    PokanaTouchLook::XapplyLabelLook(question, PokanaTouchLook::large, PokanaTouchLook::C_green,
                                     juce::Justification::centred);
    question.setText(XLiteral::XgetText(472), juce::dontSendNotification);
    yesButton.setButtonText(XLabelText::XgetText(942));
    cancelButton.setButtonText(XLabelText::XgetText(944));
    for (auto* button : { &yesButton, &cancelButton })
    {
        PokanaTouchLook::XapplyTouchLook(*button);
        button->addListener(this);
    }
    for (juce::Component* c : { (juce::Component*) &warning, (juce::Component*) &question,
                                (juce::Component*) &yesButton, (juce::Component*) &cancelButton })
        addAndMakeVisible(c);
    setSize(screenWidth, screenHeight);
}

PokanaNetworkConfigConfirmScreen::~PokanaNetworkConfigConfirmScreen() = default;

void PokanaNetworkConfigConfirmScreen::paint(juce::Graphics& g)
{
    if (backgroundFill)
        g.fillAll(backgroundColour);
    if (!pictures[C_topImage].isValid())
        return;
    const int w = getWidth(), h = getHeight();
    const bool landscape = w > h;
    const int area = landscape ? 13 * w / 20 : w;
    const int lw = (int) ((landscape ? 0.26 : 0.234) * area);
    const int lh = lw * 123 / 527;
    g.drawImage(pictures[C_topImage],
                juce::Rectangle<float>((float) ((area - lw) / 2), (float) (int) ((landscape ? 0.15 : 0.11) * h), (float) lw,
                                       (float) lh));
}

void PokanaNetworkConfigConfirmScreen::resized()
{
    const int w = getWidth(), h = getHeight();
    screenWidth = w;
    screenHeight = h;
    if (w > h)
    {
        const int left = 13 * w / 20, right = 7 * w / 20;
        const int wide = (int) (0.9 * left);
        warning.setBounds((left - wide) / 2, (int) (0.4 * h), wide, 120);
        const int b = (int) (0.9 * right);
        const int x = (right - b) / 2 + left;
        const int y = (h - 200) / 2;
        question.setBounds(x + (int) (0.15 * b), y, (int) (0.7 * b), 100);
        yesButton.setBounds(x, y + 110, b, 40);
        cancelButton.setBounds(x, y + 160, b, 40);
    }
    else
    {
        const int c = juce::jmin((int) (0.9 * w), 350);
        const int half = (int) (0.48 * c);
        const int x = (w - c) / 2;
        const int top = (int) (0.4 * h), buttons = (int) (0.63 * h) + 50;
        warning.setBounds(x, top, c, 120);
        question.setBounds(x, top + 130, c, 50);
        yesButton.setBounds(x, buttons, half, 40);
        cancelButton.setBounds(x + c - half, buttons, half, 40);
    }
}

void PokanaNetworkConfigConfirmScreen::buttonClicked(juce::Button* button)
{
    if (button == &yesButton)
        xreportAction(XSCREEN_ACTION_APPLY);
    else if (button == &cancelButton)
        xreportAction(XSCREEN_ACTION_CANCEL);
}

// ------------------------------------------------------------------------------ dialog
PokanaNetworkConfigDialog* PokanaNetworkConfigDialog::C_Singleton = nullptr;
XScrollWindow* PokanaNetworkConfigDialog::C_networkConfigScroll = nullptr;
PokanaNetworkConfigScreen* PokanaNetworkConfigDialog::C_networkConfigScreen = nullptr;
PokanaNetworkConfigConfirmScreen* PokanaNetworkConfigDialog::C_confirmScreen = nullptr;
PokanaConfigConfirmScreen* PokanaNetworkConfigDialog::C_passwordScreen = nullptr;

PokanaNetworkConfigDialog* PokanaNetworkConfigDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new PokanaNetworkConfigDialog();
    return C_Singleton;
}

void PokanaNetworkConfigDialog::XdeleteInstance()
{
    delete C_Singleton;
    C_Singleton = nullptr;
}

PokanaNetworkConfigDialog::PokanaNetworkConfigDialog()
{
    C_networkConfigScreen = new PokanaNetworkConfigScreen();
    C_confirmScreen = new PokanaNetworkConfigConfirmScreen();
    C_passwordScreen = new PokanaConfigConfirmScreen();
    C_networkConfigScroll = new XScrollWindow();
    C_networkConfigScroll->setScrollBarsShown(true, false, false, false);
    C_networkConfigScroll->XsetScrollBarThickness(35);
    C_networkConfigScroll->setViewedComponent(C_networkConfigScreen, false);
    addAndMakeVisible(C_networkConfigScroll);
    addChildComponent(C_confirmScreen);
    addChildComponent(C_passwordScreen);
    C_networkConfigScreen->XaddScreenListener(this);
    C_confirmScreen->XaddScreenListener(this);
    C_passwordScreen->XaddScreenListener(this);
    setSize(480, 260);
}

PokanaNetworkConfigDialog::~PokanaNetworkConfigDialog()
{
    if (C_networkConfigScroll != nullptr)
        C_networkConfigScroll->setViewedComponent(nullptr, false);
    delete C_networkConfigScroll;
    delete C_networkConfigScreen;
    delete C_confirmScreen;
    delete C_passwordScreen;
    C_networkConfigScroll = nullptr;
    C_networkConfigScreen = nullptr;
    C_confirmScreen = nullptr;
    C_passwordScreen = nullptr;
}

void PokanaNetworkConfigDialog::xshow(juce::Component* shown)
{
    for (juce::Component* c : { (juce::Component*) C_networkConfigScroll, (juce::Component*) C_passwordScreen,
                                (juce::Component*) C_confirmScreen })
        c->setVisible(c == shown);
}

juce::XmlElement* PokanaNetworkConfigDialog::xacceptedDesign(std::unique_ptr<juce::XmlElement>& document,
                                                             const juce::String& entry) const
{
    auto* design = C_networkConfigScreen->XfindChosenDesign(document);
    if (design == nullptr)
        return nullptr;
    const auto loadPassword = design->getStringAttribute("LOAD_PASSWORD");
    return loadPassword.isEmpty() || loadPassword == entry ? design : nullptr;
}

void PokanaNetworkConfigDialog::XdialogScreenActionHandler(DormekDialogScreenAction action)
{
    auto& list = *C_networkConfigScreen;
    switch (action)
    {
        case XSCREEN_ACTION_CHOICE:
        {
            auto* passwords = list.loadPasswords[list.chosenDevice];
            acceptedEntry.clear();
            if (passwords != nullptr && (*passwords)[list.chosenDesign].isNotEmpty())
            {
                C_passwordScreen->XpresentMessage(XLabelText::XgetText(947));
                xshow(C_passwordScreen);
            }
            else
            {
                xshow(C_confirmScreen);
            }
            break;
        }
        case XSCREEN_ACTION_CONFIRM:
        {
            // The typed text leaves the editor with every answer; an accepted one is kept until
            // the confirmation is answered.
            const auto entry = C_passwordScreen->XgetEntry();
            C_passwordScreen->XclearEntry();
            std::unique_ptr<juce::XmlElement> document;
            if (xacceptedDesign(document, entry) != nullptr)
            {
                acceptedEntry = entry;
                xshow(C_confirmScreen);
            }
            else
            {
                C_passwordScreen->XpresentMessage(XLabelText::XgetText(948));
            }
            break;
        }
        case XSCREEN_ACTION_APPLY:
        {
            std::unique_ptr<juce::XmlElement> document;
            if (auto* design = xacceptedDesign(document, acceptedEntry))
            {
                const juce::File panelFile(XSystemSetting::C_Singleton.applicationFolder + "/" + XPokana::C_panelFileName);
                list.designInstalled = XinstallDesign(*design, panelFile);
                // The person who chose the design hears that it could not be saved.
                if (!list.designInstalled)
                    XSaveFailedNotice::XshowSaveFailed(panelFile);
            }
            acceptedEntry.clear();
            xshow(C_networkConfigScroll);
            XreportDialogResult(*this, 1);
            break;
        }
        case XSCREEN_ACTION_CANCEL:
            acceptedEntry.clear();
            C_passwordScreen->XclearEntry();
            xshow(C_networkConfigScroll);
            XreportDialogResult(*this, 0);
            break;
        default: break;
    }
}

bool PokanaNetworkConfigDialog::XinstallDesign(juce::XmlElement& design, const juce::File& panelFile)
{
    std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(701003, nullptr, nullptr));
    auto* model = dynamic_cast<XKaltorControlDevice*>(object.get());
    if (model == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlNetworkConfigScreen::XapplyPokanaConfig: No control device model");
        return false;
    }
    model->mapOnLoad = false;
    model->XloadXML(&design);
    return XXMLUtility::XsafeSave(panelFile, [model](juce::FileOutputStream* stream) {
        if (!XXMLUtility::XwriteXMLHeader(stream, DORMEK_XML_CONTROL_DEVICE))
        {
            XLogger::Xlog(XLOG_ERROR, "XControlNetworkConfigScreen::XapplyPokanaConfig: Error writing header");
            return false;
        }
        if (!model->XupdateXML(stream, true, false, false))
            return false;
        if (!XXMLUtility::XwriteXMLFooter(stream))
        {
            XLogger::Xlog(XLOG_ERROR, "XControlNetworkConfigScreen::XapplyPokanaConfig: Error writing footer");
            return false;
        }
        return true;
    }, true);
}

void PokanaNetworkConfigDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    C_networkConfigScroll->setBounds(0, 0, w, h);
    C_networkConfigScreen->setSize(w, h);
    C_confirmScreen->setBounds(0, 0, w, h < 385 ? 353 : h);
    C_passwordScreen->setBounds(0, 0, w, h);
}
