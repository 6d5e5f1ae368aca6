#pragma once
// The compile and push of a Kaltor DSP device against a simulated processor: the device as the
// factory makes it (default schematic of the embedded library) inside a real project, bound to a
// Kaltor DSP physical device over a real Kaltor DSP proxy whose peer is the simulated processor on
// loopback (tests/support/XKaltorDSPDeviceModel.h). The four steps run in order as the design
// tool's download would run them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "core/XXMLUtility.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/proxy/XKaltorDSPTestSupport.h"
#include "tests/support/XProxyCommandWait.h"

namespace kaltor_design_test
{
/** What one XcompileDevice call gave back. */
struct Compiled
{
    bool result = false;
    bool proceed = false;
    juce::String deviceText;
    bool online = false;
    int modified = 0;
    juce::String message;
    int status = 0;
};

/** Permission bits of a file (0 when it does not exist). */
inline unsigned int xmode(const juce::File& file)
{
    struct stat info {};
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 ? (unsigned int) (info.st_mode & 0777) : 0u;
}

class KaltorDSPDesign : public KaltorDSPOnDevice
{
protected:
    static void SetUpTestSuite() { device_model_test::XloadEmbeddedLibrariesAfresh(); }
    static void TearDownTestSuite() { XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries(); }

    void SetUp() override
    {
        KaltorDSPOnDevice::SetUp();
        physical = std::make_unique<XKaltorDSPPhysicalDevice>(proxy.get());
        project = std::make_unique<XProjectContainer>();
        device = dynamic_cast<XKaltorDSPDevice*>(XBaseObject::XcreateObject(701008, project.get(), nullptr));
        ASSERT_NE(device, nullptr);
        project->XaddChild(device);
        ASSERT_NE(device->XcreateDefaultChild(), nullptr);
        device->name = "Hall DSP";
        device->mappedDeviceID = (juce::int64) dsp_test::C_deviceID;
        device->mappedPhysicalDevice = physical.get();
        groups.set(1, 12345);
        dsp_test::Design running(model, 0); // what the processor runs before any download
    }
    void TearDown() override
    {
        XwaitForProxyCommands(*proxy);
        project.reset();
        physical.reset();
        KaltorDSPOnDevice::TearDown();
    }

    /** XcompileDevice with the project group of the fixture; modified starts as given. */
    Compiled compile(int modifiedBefore = 0)
    {
        XDeviceIDMap deviceIDs;
        XGenericKeyMap keys;
        XDSPTypeMap types;
        Compiled c;
        c.modified = modifiedBefore;
        c.result = device->XcompileDevice(deviceIDs, groups, keys, types, c.proceed, c.deviceText, c.online,
                                          c.modified, c.message, c.status);
        return c;
    }

    /** The push queued and its download run to its end on the proxy thread. */
    bool pushAndWait(juce::Array<XPhysicalDevice*>& pushed, juce::String& message, bool first = true)
    {
        const bool queued = device->XpushProjectToPhysicalDevice(pushed, first, false, message);
        EXPECT_TRUE(XwaitForProxyCommands(*proxy));
        return queued;
    }

    /** The processor as the proxy reads it when it comes online: hashes of design, presets and
        touch-panel file; the rate it announces is that of the schematic unless given. */
    void readProcessor(int rate = -1)
    {
        ASSERT_TRUE(proxy->xcheckDSPDeviceOnlineAction(false, false, true));
        const int reported = rate >= 0 ? rate : device->XgetSchematicSamplingRate();
        proxy->XchangeDeviceID([reported](XDeviceID& id) {
            dynamic_cast<XKaltorDeviceID&>(id).samplingRate = reported;
            return true;
        });
        proxy->XsetProxyOnlineStatus(true);
    }

    XProjectPresetContainer& presets() { return *project->XgetPresetList(); }
    juce::File pokanaFile() const { return XKaltorDSPDevice::XgetPokanaConfigFile(physical.get()); }

    std::unique_ptr<XKaltorDSPPhysicalDevice> physical;
    std::unique_ptr<XProjectContainer> project;
    XKaltorDSPDevice* device = nullptr; ///< owned by the project
    XControlIDMap groups;
};
} // namespace kaltor_design_test
