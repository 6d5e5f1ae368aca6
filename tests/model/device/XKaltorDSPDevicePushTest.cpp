// The push of a compiled Kaltor DSP device: the network port tables from its input points, the
// generic protocols and Lua drivers of the controller design, the download queued on the real proxy
// and carried out against the simulated processor, the touch-panel configuration file and the
// failures that keep the device in the pushed list.
#include "tests/model/device/XKaltorDSPDesignTestSupport.h"
#include "tests/model/device/XNetworkPortFeed.h"

#include "model/component/XIO.h"
#include "model/component/XLink.h"
#include "model/component/XSystemIO.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/ctl/XCTLIOModuleComponent.h"
#include "object/XGenericProtocolDefinition.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/device/XPanelDevicePush.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "ids/XBrivantaDeviceID.h"

#include <condition_variable>
#include <mutex>

using kaltor_design_test::KaltorDSPDesign;
using network_port_test::XNetworkPortFeed;
using network_port_test::xexpectedTable;

namespace
{
// The feeder takes this as the ID of the sending device, and the expected tables are built from
// the same value.
constexpr unsigned long long C_sourceID = 0x0000000000770011ULL;

// Adds two helpers to the compiled design of the base fixture: one gives the device network input
// points, the other lists temporary files that a compile or push forgot to remove.
class KaltorDSPPush : public KaltorDSPDesign
{
protected:
    /** count input points of that kind on the device, fed from the source device model. */
    void feedInputs(DormekObjectID portID, DormekObjectID cableID, int count)
    {
        // Made on first use, so tests without network inputs have no feeder. Later calls go to the
        // same object, which lets one test feed several kinds of points.
        if (feeder == nullptr)
            feeder = std::make_unique<XNetworkPortFeed>(*device, C_sourceID);
        feeder->feed(portID, cableID, count);
    }

    /** Files the compile and push left in the application folder. */
    juce::StringArray temporaryFiles()
    {
        juce::StringArray names;
        // The pattern matches "temp_" anywhere in a name, and the false keeps the search out of
        // subfolders.
        for (const auto& file : juce::File(XSystemSetting::C_Singleton.applicationFolder)
                                    .findChildFiles(juce::File::findFiles, false, "*temp_*"))
            names.add(file.getFileName());
        return names;
    }

    std::unique_ptr<XNetworkPortFeed> feeder;
};
} // namespace

TEST_F(KaltorDSPPush, PortTablesTakeTheFirst64PointsOfEachKindWithTheControllerOptionOff)
{
    // The tables are compared with what the feeder supplied, so pins the device already had would
    // shift the expected entries.
    for (XIO* point : device->inputPoints)
        ASSERT_EQ(dynamic_cast<XSystemNetworkPinIO*>(point), nullptr) << "the fixture's device has no network pins";
    // Six more than a table holds: of the 70 points the first 64 must be written and the rest
    // dropped. The other kind gets 2 points, which leaves most of its table unused.
    feedInputs(280003, 290003, 70);
    feedInputs(280007, 290007, 2);
    device->controllerOption = false;
    // A driver is installed although the controller option is off. The empty driver list at the
    // end shows that the option decides, not the installed drivers.
    project->XgetControllerDesign()->installedDrivers = { 12 };
    // A protocol file left by an earlier push. With the option off this push has to delete it.
    const juce::File oldProtocols = XPanelDevicePush::XdeviceFile(device->mappedDeviceID,
                                                                  XPanelDevicePush::C_genericProtocolFileName);
    ASSERT_TRUE(oldProtocols.replaceWithText("<old/>"));

    ASSERT_TRUE(compile(0).result);
    // This copy keeps the netlist within reach: the push sets the device's own member to null, and
    // the tables are read after that.
    auto netlist = device->compiledNetlist;
    auto& tables = dynamic_cast<XDSPKaltorNetlist&>(*netlist);
    // Fills both tables with a pattern first. Entries the push did not write would still read
    // 0xAA, so the comparison also covers the unused part behind the 2 points of the second table.
    std::memset(tables.networkLogicConfig, 0xAA, sizeof(tables.networkLogicConfig));
    std::memset(tables.networkVoltageConfig, 0xAA, sizeof(tables.networkVoltageConfig));

    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    ASSERT_TRUE(pushAndWait(pushed, message)) << message;
    EXPECT_EQ(pushed, juce::Array<XPhysicalDevice*>({ physical.get() }));
    const std::string logic = xexpectedTable(C_sourceID, 64), control = xexpectedTable(C_sourceID, 2);
    EXPECT_EQ(dsp_test::bytesOf(tables.networkLogicConfig, sizeof(tables.networkLogicConfig)), logic);
    EXPECT_EQ(dsp_test::bytesOf(tables.networkVoltageConfig, sizeof(tables.networkVoltageConfig)), control);
    EXPECT_FALSE(oldProtocols.exists());
    EXPECT_EQ(tables.luaDriverList, "");
    EXPECT_EQ(device->compiledNetlist, nullptr);
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().joinIntoString(", ");
}

TEST_F(KaltorDSPPush, TheControllerDesignAddsItsDriversAndNoProtocolSection)
{
    device->controllerOption = true;
    struct Case
    {
        juce::Array<unsigned int> installed;
        const char* list;
    };
    // The list keeps the order of first use, drops repeats and separates the numbers with a space,
    // so 12, 345, 12 becomes "12 345". No drivers give an empty text.
    const Case cases[] = { { { 12, 345, 12 }, "12 345" }, { { 7 }, "7" }, { {}, "" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.list);
        project->XgetControllerDesign()->installedDrivers = c.installed;
        ASSERT_TRUE(compile(0).result);
        auto netlist = device->compiledNetlist;
        auto& blocks = dynamic_cast<XDSPKaltorNetlist&>(*netlist);
        EXPECT_TRUE(blocks.controllerEnabled);
        // Puts a 5-byte protocol section into the netlist beforehand. The design uses no
        // protocols, so the push has to bring the size back to 0 and not merely leave the section
        // alone.
        std::memset(blocks.XcreateGenericProtocolBuffer(5), 1, 5);
        juce::Array<XPhysicalDevice*> pushed;
        juce::String message;
        ASSERT_TRUE(pushAndWait(pushed, message)) << message;
        EXPECT_EQ(blocks.luaDriverList, c.list);
        EXPECT_EQ(blocks.genericProtocolSize, 0u);
        EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().joinIntoString(", ");
    }
}

TEST_F(KaltorDSPPush, TheTouchPanelFileIsUploadedAndThenRemoved)
{
    auto* panel = dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(701012, project.get(), nullptr));
    ASSERT_NE(panel, nullptr);
    project->XaddChild(panel);
    // Set by hand, so the compile finds the panel without the project's associations being
    // rebuilt.
    device->associatedControlDeviceList = { panel };
    ASSERT_TRUE(compile(0).result);
    // The compile leaves no file with the panels' codes: the push carries the bytes it read back.
    EXPECT_FALSE(pokanaFile().exists());
    // Copied before the push, so that the upload is compared with what the compile produced
    // whatever the push does with the device's block.
    const juce::MemoryBlock written = device->compiledPanelConfig;
    // Two empty blocks would compare equal below, so the file must have content.
    ASSERT_GT(written.getSize(), 0u);

    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    ASSERT_TRUE(device->XpushProjectToPhysicalDevice(pushed, true, false, message)) << message;
    // Read between queueing and waiting. Status 3 belongs to the queued download; the proxy's data
    // status is 1 once the commands are through.
    EXPECT_EQ(physical->readyStatus, 3);
    ASSERT_TRUE(XwaitForProxyCommands(*proxy));
    {
        // The simulated processor answers while the test runs, so its file table is read under its
        // lock.
        std::lock_guard<std::mutex> guard(model.lock);
        EXPECT_EQ(model.files["/root/data/PokanaConfig.xml"], dsp_test::bytesOf(written));
    }
    EXPECT_FALSE(pokanaFile().exists());
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
    // The list holds plain pointers, so it is emptied before the fixture is taken down.
    device->associatedControlDeviceList.clear();
}

// Two pushes of the processor with different touch-panel files, the second queued right behind the
// first and while the first upload reads its design back, three rounds each: every upload sends the
// file of its own push, the one pushed last stands, both are told done, and while the second waits
// for its turn the processor is not shown as ready.
TEST_F(KaltorDSPPush, APushWaitingForTheOneBeforeItSendsItsOwnTouchPanelFile)
{
    // The names differ so that the two configuration files differ. With equal files an upload that
    // sent the wrong one would go unnoticed, which is why the test asserts the difference in each
    // round.
    XKaltorControlDevice* panels[2] = {};
    const char* names[2] = { "Lobby", "Foyer" };
    for (int i = 0; i < 2; ++i)
    {
        panels[i] = dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(701012, project.get(), nullptr));
        ASSERT_NE(panels[i], nullptr);
        panels[i]->name = names[i];
        project->XaddChild(panels[i]);
    }
    const std::string panelPath = "/root/data/PokanaConfig.xml";

    // What the processor holds when each upload names the device (after its touch-panel step), and
    // the data status each upload finds when it starts.
    std::mutex lock;
    // Signals both ways: the callback reports that the first upload is in its read-back, and the
    // test thread reports that the second push is queued. The vectors and flags below are guarded
    // by the same mutex.
    std::condition_variable changed;
    std::vector<std::string> filesAtName;
    std::vector<int> statusAtStart;
    // armed makes the callback hold back one answer per round. inReadBack is set by the callback
    // and awaited by the test, secondQueued the other way round.
    bool armed = false, inReadBack = false, secondQueued = false;
    {
        std::lock_guard<std::mutex> guard(model.lock);
        // The callback locks model.lock itself, so it has to be called without that lock held;
        // std::mutex cannot be locked twice by one thread.
        model.beforeAnswer = [&](const std::string& frame) {
            if (frame.find("SetStr /Dev/Name") != std::string::npos)
            {
                // The file is copied under model.lock, and that lock is released before the test's
                // own is taken. The checks at the end of a round hold the test's lock while taking
                // model.lock, so nesting them the other way here could deadlock.
                std::string held;
                {
                    std::lock_guard<std::mutex> guard(model.lock);
                    held = model.files[panelPath];
                }
                std::lock_guard<std::mutex> guard(lock);
                filesAtName.push_back(held);
            }
            // This frame marks the start of an upload, the moment at which the processor must not
            // yet be shown as ready.
            if (frame.find("Run /Dev/NetlistInit") != std::string::npos)
            {
                std::lock_guard<std::mutex> guard(lock);
                statusAtStart.push_back(proxy->XgetDeviceDataStatus());
            }
            if (frame.find("Download /Dev/Netlist") != std::string::npos)
            {
                // The first upload reads back: its answer waits until the second push is queued.
                std::unique_lock<std::mutex> guard(lock);
                if (!armed)
                    return;
                // Cleared before the wait, so the second upload's read-back in the same round
                // passes without stopping.
                armed = false;
                inReadBack = true;
                changed.notify_all();
                // Waiting releases the mutex, which the test thread needs in order to set
                // secondQueued. The limit of 30 seconds lets a broken run end in failed checks and
                // not in a hang.
                changed.wait_for(guard, std::chrono::seconds(30), [&] { return secondQueued; });
            }
        };
    }

    // Rounds 0 to 2 queue the pushes back to back, rounds 3 to 5 queue the second one during the
    // first read-back.
    for (int round = 0; round < 6; ++round)
    {
        const bool duringReadBack = round >= 3;
        SCOPED_TRACE(std::string(duringReadBack ? "queued during the read-back" : "queued back to back") + ", round "
                     + std::to_string(round));
        {
            // The previous round waited for its commands to finish, so no earlier upload can add
            // to the vectors after they are cleared.
            std::lock_guard<std::mutex> guard(lock);
            filesAtName.clear();
            statusAtStart.clear();
            armed = duringReadBack;
            inReadBack = secondQueued = false;
        }
        std::string written[2];
        bool queued[2] = { false, false };
        juce::Array<XPhysicalDevice*> pushed;
        juce::String message;
        for (int i = 0; i < 2; ++i)
        {
            // The order alternates: round 0 pushes panel 0 and then 1, round 1 pushes panel 1 and
            // then 0. Each panel thus gets to be the one that must stand at the end.
            device->associatedControlDeviceList = { panels[(round + i) % 2] };
            ASSERT_TRUE(compile(0).result);
            EXPECT_FALSE(pokanaFile().exists());
            // Kept per push, because the next compile puts the other panel's bytes into the same
            // member of the device.
            written[i] = dsp_test::bytesOf(device->compiledPanelConfig);
            if (i == 1 && duringReadBack)
            {
                // Holds the second push until the first upload has reached its read-back;
                // otherwise the round would test the back-to-back case again.
                std::unique_lock<std::mutex> guard(lock);
                ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(30), [&] { return inReadBack; }));
            }
            // The result is stored and checked after the loop. An assertion here would leave the
            // test before secondQueued is set, with the callback still waiting for it.
            queued[i] = device->XpushProjectToPhysicalDevice(pushed, true, false, message);
            if (i == 1)
            {
                std::lock_guard<std::mutex> guard(lock);
                secondQueued = true;
                changed.notify_all();
            }
        }
        ASSERT_NE(written[0], written[1]) << "the two pushes' panel files do not differ";
        EXPECT_TRUE(queued[0] && queued[1]) << message;
        // The wait gets the number of frames the simulated processor has received, a figure that
        // grows as long as the uploads are moving.
        ASSERT_TRUE(XwaitForProxyCommandsWhileTheyMove(*proxy, [this] { return model.frames().size(); }));

        std::lock_guard<std::mutex> guard(lock);
        // Fatal, because the lines below index both entries.
        ASSERT_EQ(filesAtName.size(), 2u) << "not two uploads";
        EXPECT_TRUE(filesAtName[0] == written[0]) << "the first upload sent another push's panel file";
        EXPECT_TRUE(filesAtName[1] == written[1]) << "the second upload did not send its own panel file";
        {
            std::lock_guard<std::mutex> held(model.lock);
            EXPECT_TRUE(model.files[panelPath] == written[1]) << "the processor holds another push's panel file";
        }
        // One entry per upload. A 1 in either place would mean that the processor looked finished
        // while an upload was only beginning.
        EXPECT_EQ(statusAtStart, std::vector<int>({ 3, 3 })) << "shown ready while a push waited for its turn";
        EXPECT_EQ(log.count("xloadDeviceNetlistPresetSchematic"), 0) << log.lines().joinIntoString("\n");
        EXPECT_EQ(proxy->XgetLocalStatusFlags() & XKaltorDSPDeviceProxy::C_uploadFailedFlag, 0u);
        EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
        EXPECT_FALSE(pokanaFile().exists());
        EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().joinIntoString(", ");
    }
    {
        std::lock_guard<std::mutex> guard(model.lock);
        // The callback refers to local variables of this test and must be gone before they are.
        model.beforeAnswer = nullptr;
    }
    device->associatedControlDeviceList.clear();
}

TEST_F(KaltorDSPPush, FailuresReleaseTheImagesAndTheTouchPanelFile)
{
    auto* panel = dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(701012, project.get(), nullptr));
    ASSERT_NE(panel, nullptr);
    project->XaddChild(panel);
    device->associatedControlDeviceList = { panel };
    // The record has the same device ID as the mapped processor, so the proxy's type is what makes
    // this device the wrong one.
    auto* foreignRecord = new XBrivantaDeviceID();
    foreignRecord->deviceID = dsp_test::C_deviceID;
    XBrivantaDSPDeviceProxy foreignProxy(foreignRecord);
    XKaltorDSPPhysicalDevice foreign(&foreignProxy);

    struct Case
    {
        const char* what;
        juce::int64 id;
        XPhysicalDevice* bound;
        const char* message;
        bool listed;
    };
    // In the first row the device is mapped and enters the pushed list, and the push then fails on
    // the proxy. In the second the mapping is missing, so it is refused before it is listed.
    const Case cases[] = {
        { "no Kaltor DSP proxy", (juce::int64) dsp_test::C_deviceID, &foreign,
          "Error Loading Netlist to Device:Hall DSP\n", true },
        { "mapped ID 0", 0, physical.get(),
          "Device \"Hall DSP\" is NOT mapped to a physical device Yet. please map device to a physical device.\n", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The previous row left a bad mapping behind. The good one is restored for the compile and
        // spoiled again afterwards, so that the push is what fails, with images and panel bytes
        // present to be released.
        device->mappedDeviceID = (juce::int64) dsp_test::C_deviceID;
        device->mappedPhysicalDevice = physical.get();
        ASSERT_TRUE(compile(0).result);
        // Without panel bytes at this point the check for size 0 after the failure would say
        // nothing.
        ASSERT_GT(device->compiledPanelConfig.getSize(), 0u);
        device->mappedDeviceID = c.id;
        device->mappedPhysicalDevice = c.bound;
        juce::Array<XPhysicalDevice*> pushed;
        juce::String message;
        EXPECT_FALSE(device->XpushProjectToPhysicalDevice(pushed, false, false, message));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(pushed.contains(c.bound), c.listed);
        EXPECT_EQ(device->compiledNetlist, nullptr);
        EXPECT_EQ(device->compiledPreset, nullptr);
        EXPECT_FALSE(pokanaFile().exists());
        EXPECT_EQ(device->compiledPanelConfig.getSize(), 0u);
        EXPECT_EQ(c.bound->readyStatus, 0);
    }
    // foreign is a local object, so the device must not keep pointing at it when the test ends.
    device->mappedPhysicalDevice = physical.get();
    device->associatedControlDeviceList.clear();
}

TEST_F(KaltorDSPPush, TheNetlistCarriesTheLibraryOfTheProtocolsTheControllerDesignUses)
{
    device_model_test::XTestGenericProtocols protocols { 2000001u, 2000002u };
    ASSERT_EQ(protocols.size(), 2u);

    device->controllerOption = true;
    // The compile comes before the blocks are added, so the protocol library has to be gathered
    // from the design at push time.
    ASSERT_TRUE(compile(0).result);
    // IO blocks bound to generic parameters of protocols 2000002, 2000001, 2000002 and 2000003 (no
    // such definition), and one bound to a parameter of the processor itself.
    auto* design = project->XgetControllerDesign();
    // The result follows first use: 2000002, then 2000001. The repeated 2000002 adds nothing,
    // 2000003 is left out for want of a definition, and 0 stands for the block bound to the
    // processor's own parameter.
    for (unsigned int protocol : { 2000002u, 2000001u, 2000002u, 2000003u, 0u })
    {
        auto* block = new XCTLNumericIOModuleComponent();
        if (protocol != 0)
        {
            auto parameter = std::make_unique<XDSPGenericParameterID>();
            parameter->protocol = protocol;
            block->boundParameter = std::move(parameter);
        }
        else
            block->boundParameter = std::make_unique<XDSPDormekParameterID>();
        design->XaddChild(block);
    }
    auto netlist = device->compiledNetlist;
    juce::Array<XPhysicalDevice*> pushed;
    juce::String message;
    ASSERT_TRUE(pushAndWait(pushed, message)) << message;
    auto& blocks = dynamic_cast<XDSPKaltorNetlist&>(*netlist);
    // Reads the names back out of the bytes that would be sent, using the recorded size, so a
    // wrong size shows up as well.
    EXPECT_EQ(device_model_test::XlibraryProtocolNames(blocks.genericProtocolBuffer.get(), blocks.genericProtocolSize),
              juce::StringArray("TEST-2000002", "TEST-2000001"));
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().joinIntoString(", ");
}
