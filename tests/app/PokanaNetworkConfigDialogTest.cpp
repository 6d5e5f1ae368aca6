// The network configuration dialog against a simulated Kaltor DSP device on loopback (written from
// the wire format) that keeps a file of two panel designs, the second with a load password: the
// fetch through the real device-proxy manager and proxy thread, the list, the password screen, the
// confirmation and the installed panel file read back by the panel reader; Cancel writes nothing.
#include <gtest/gtest.h>

#include "app/PokanaNetworkConfigDialog.h"
#include "app/XPokana.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "ids/XKaltorDeviceID.h"
#include "model/container/XControlPanelFile.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/device/XKaltorControlDevice.h"
#include "net/XKaltorService.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorDeviceProxyManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/proxy/XDeviceProxyManagerTestSupport.h"
#include "tests/support/XKaltorDSPDeviceModel.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

#include <iostream>
#include <sys/stat.h>

namespace
{
// One key serves the announced record, the manager's calls and the name of the local copy, so that
// they all mean the same device.
constexpr long long C_deviceKey = 0x001A2B3C4D77LL;

/** A design as the control-device model writes it: one page named pageName. */
std::string designText(const juce::String& name, const juce::String& loadPassword, const juce::String& pageName,
                       const juce::File& scratch)
{
    std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(701003, nullptr, nullptr));
    auto* device = dynamic_cast<XKaltorControlDevice*>(object.get());
    // The cast checks that the id made a control device. An empty text returned here leaves the
    // design out of the file, and the test that counts two designs then fails.
    if (device == nullptr)
        return {};
    device->XsetName(name);
    device->loadPassword = loadPassword;
    if (auto* page = dynamic_cast<XKaltorControlPanelContainer*>(device->XcreateDefaultChild()))
        page->XsetName(pageName);
    // A juce::FileOutputStream writes on at the end of an existing file. The scratch file is used
    // for both designs, so without this the second text would begin with the first.
    scratch.deleteFile();
    {
        // The inner block closes the stream, and so flushes it, before the file is read back.
        juce::FileOutputStream stream(scratch);
        if (!device->XupdateXML(&stream, true, false, false))
            return {};
    }
    return scratch.loadFileAsString().toStdString();
}

// The fixture puts a two-design file into the simulated device, announces the device to the real
// proxy manager and lets the proxy find the file. A test then loads the list, which fetches the
// file from the device, and moves through the screens by calling their buttonClicked. The owner
// collects what the dialog reports as "dialogID,button".
class NetworkConfig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        models.add("TK-DSP", 300007);
        const auto scratch = folder.file("design.xml");
        const auto file = "<?xml version=\"1.0\"?>\n<DORMEK>" + designText("Lobby", "", "Lobby page", scratch)
                          + designText("Stage", "1234", "Stage page", scratch) + "</DORMEK>\n";
        {
            std::lock_guard<std::mutex> guard(device.lock);
            device.files[XKaltorDSPDeviceProxy::C_pokanaConfigFileName.toStdString()] = file;
        }
        // The service is shared by the whole process. Its port has to point to the simulated
        // device before the client starts, and TearDown sets it back to the standard one.
        service.deviceControlPort = device.device.port;
        service.XstartClient();
        XKaltorDeviceID record;
        record.deviceID = (uint64_t) C_deviceKey;
        record.modelName = "TK-DSP";
        record.name = "Hall DSP";
        record.ipText = "127.0.0.1";
        record.controlPort = (uint32_t) device.device.port;
        record.updatePort = (uint32_t) device.update.port;
        // Hands the record straight to the manager, as if the device had been found on the
        // network, so the test does not depend on discovery.
        manager->XDeviceInfoReceived((unsigned long long) C_deviceKey, &record, false, false);
        // The proxy learns that its device keeps a design file as it does when it comes online.
        auto* proxy = dynamic_cast<XKaltorDSPDeviceProxy*>(manager->XholdDeviceProxy(C_deviceKey));
        ASSERT_NE(proxy, nullptr);
        bool changed = false;
        proxy->xcheckDSPDeviceConfigFileStatus(changed);
        EXPECT_TRUE(proxy->XisPanelConfigurationPresent());
        // Pairs with XholdDeviceProxy above. Every hold in these tests is given back once the
        // command is done.
        proxy->XreleaseAfterCommand();

        dialog.setSize(800, 480);
        dialog.dialogID = 2;
        dialog.XaddDialogButtonListener(&owner);
    }
    void TearDown() override
    {
        if (HasFailure())
            for (auto& line : log.lines())
                std::cout << "log: " << line << std::endl;
        // Taken down from the user's side inwards: the listener and the dialog first, then the
        // proxy, the pool and the client, so that nothing is removed while a layer above still
        // uses it.
        dialog.XremoveDialogButtonListener(&owner);
        PokanaNetworkConfigDialog::XdeleteInstance();
        manager->xremoveDeviceProxy(C_deviceKey);
        XProxyProcessorPool::XdeleteInstance();
        service.XstopClient();
        service.deviceControlPort = XKaltorService::C_controlPort;
    }

    /** Loads and polls as the message loop would until the list is built. */
    bool loadAndWaitForList()
    {
        list.XloadDialogData();
        return XwaitFor([this] {
            // Delivers pending messages for 20 ms at each poll. The waiting time comes from here,
            // as XwaitFor does not sleep itself: 1000 polls make a limit of about 20 seconds.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
            return !list.XisSearching();
        });
    }
    static bool XwaitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < 1000; ++i)
            if (done())
                return true;
        return done();
    }

    struct Owner : XDialogButtonListener
    {
        void XdialogButtonPressedHandler(int id, int button) override
        {
            results.add(juce::String(id) + "," + juce::String(button));
        }
        juce::StringArray results;
    } owner;
    XTestAppFolder folder;
    XTestLogCapture log;
    proxy_test::TestModels models;
    XKaltorDSPDeviceModel device;
    XKaltorService& service = XKaltorService::C_Singleton;
    XKaltorDeviceProxyManager* manager = XKaltorDeviceProxyManager::XgetInstance();
    PokanaNetworkConfigDialog& dialog = *PokanaNetworkConfigDialog::XgetInstance();
    // The screens are reached through static pointers of the dialog class, so these references
    // have to stay below the dialog member, whose initialiser calls XgetInstance first.
    PokanaNetworkConfigScreen& list = *PokanaNetworkConfigDialog::C_networkConfigScreen;
    PokanaConfigConfirmScreen& password = *PokanaNetworkConfigDialog::C_passwordScreen;
    PokanaNetworkConfigConfirmScreen& confirm = *PokanaNetworkConfigDialog::C_confirmScreen;
    /** In the application folder in effect (the log capture's own). */
    juce::File panel = juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile(XPokana::C_panelFileName);
};
} // namespace

TEST_F(NetworkConfig, TheSecondDesignAsksItsPasswordAndIsInstalledAfterYes)
{
    ASSERT_TRUE(loadAndWaitForList());
    // Both designs of the one device are listed as device name and design name. The ids start at
    // 1, so the second design has index 1 and id 2, and the first is selected from the start.
    ASSERT_EQ(list.designList.getNumItems(), 2);
    EXPECT_EQ(list.designList.getItemText(0), "Hall DSP - Lobby");
    EXPECT_EQ(list.designList.getItemText(1), "Hall DSP - Stage");
    EXPECT_EQ(list.designList.getItemId(1), 2);
    EXPECT_EQ(list.designList.getSelectedId(), 1);
    EXPECT_EQ(list.status.getParentComponent(), nullptr) << "the status leaves with the search";
    EXPECT_TRUE(PokanaNetworkConfigScreen::XlocalCopyOf((juce::uint64) C_deviceKey).existsAsFile());

    list.designList.setSelectedId(2, juce::dontSendNotification);
    list.buttonClicked(&list.okButton);
    ASSERT_TRUE(password.isVisible());
    EXPECT_FALSE(PokanaNetworkConfigDialog::C_networkConfigScroll->isVisible());
    EXPECT_EQ(password.message.getText(), "Password required to apply panel design.");

    // The wrong entry begins with the right password, so a comparison of the first characters
    // alone would be caught. It is sent with Return and the right one with OK, which covers both
    // ways to answer.
    password.passwordEditor.setText("12345", false);
    password.textEditorReturnKeyPressed(password.passwordEditor);
    EXPECT_TRUE(password.isVisible());
    EXPECT_EQ(password.message.getText(), "Incorrect password");
    EXPECT_TRUE(password.passwordEditor.isEmpty());

    password.passwordEditor.setText("1234", false);
    password.buttonClicked(&password.okButton);
    EXPECT_TRUE(password.passwordEditor.isEmpty()) << "the typed text leaves the editor with the answer";
    ASSERT_TRUE(confirm.isVisible());
    EXPECT_FALSE(password.isVisible());

    confirm.buttonClicked(&confirm.yesButton);
    // 2 is the dialogID and 1 tells that a design was installed; Cancel in the next test gives 0.
    EXPECT_EQ(owner.results, juce::StringArray({ "2,1" }));
    EXPECT_TRUE(list.designInstalled);
    EXPECT_TRUE(PokanaNetworkConfigDialog::C_networkConfigScroll->isVisible());
    juce::OwnedArray<XKaltorControlPanelContainer> pages;
    juce::String error;
    ASSERT_TRUE(XControlPanelFile::XloadPanelPages(panel, pages, error)) << error;
    // The fetched file holds both designs, but the panel file must have the chosen one alone: one
    // page, and that from "Stage".
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0]->name, "Stage page");
    EXPECT_FALSE(panel.getSiblingFile("temp_" + panel.getFileName()).exists());
    struct stat info {};
    ASSERT_EQ(::stat(panel.getFullPathName().toRawUTF8(), &info), 0);
    // The octal mask 0077 keeps the permission bits of group and others. Mode 0600 gives 0, while
    // 0644 would leave 044 and fail.
    EXPECT_EQ(info.st_mode & 0077, 0u) << "the panel file keeps passwords: owner only";
    EXPECT_EQ(log.count("1234"), 0) << "no password is logged";
}

TEST_F(NetworkConfig, ADesignWithoutPasswordGoesStraightToTheConfirmationAndCancelWritesNothing)
{
    ASSERT_TRUE(loadAndWaitForList());
    // Nothing is selected by hand: OK takes the first design, "Lobby", which has no password, and
    // therefore skips the password screen.
    list.buttonClicked(&list.okButton);
    ASSERT_TRUE(confirm.isVisible());
    EXPECT_FALSE(password.isVisible());
    confirm.buttonClicked(&confirm.cancelButton);
    EXPECT_EQ(owner.results, juce::StringArray({ "2,0" }));
    EXPECT_FALSE(panel.exists());
    EXPECT_FALSE(list.designInstalled);
    EXPECT_TRUE(PokanaNetworkConfigDialog::C_networkConfigScroll->isVisible());
    EXPECT_FALSE(confirm.isVisible());
}

TEST_F(NetworkConfig, WithoutADesignFileTheListStaysEmptyAndOkDoesNothing)
{
    {
        // The block releases the lock before the proxy asks the device again, so that the device
        // is free to answer.
        std::lock_guard<std::mutex> guard(device.lock);
        device.files.clear();
    }
    auto* proxy = dynamic_cast<XKaltorDSPDeviceProxy*>(manager->XholdDeviceProxy(C_deviceKey));
    ASSERT_NE(proxy, nullptr);
    bool changed = false;
    // In SetUp the proxy learned that the device keeps a design file. The check has to be repeated
    // after the file is gone, or the proxy would still hold the old answer.
    proxy->xcheckDSPDeviceConfigFileStatus(changed);
    proxy->XreleaseAfterCommand();

    list.XloadDialogData();
    // No waiting here: with no design file to fetch, the search is already over when
    // XloadDialogData returns.
    EXPECT_FALSE(list.XisSearching());
    EXPECT_EQ(list.status.getParentComponent(), nullptr);
    EXPECT_EQ(list.designList.getNumItems(), 0);
    // With an empty list there is nothing to install, so OK neither opens the confirmation nor
    // reports to the owner, and the dialog stays open.
    list.buttonClicked(&list.okButton);
    EXPECT_TRUE(owner.results.isEmpty());
    EXPECT_FALSE(confirm.isVisible());
}
