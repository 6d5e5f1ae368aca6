#pragma once
// The DSP and panel cards of the project editor: the project card fixture with the models of
// network/dsp_cards.xml, and Kaltor DSP processors "found on the network" as the registry takes
// them up from their real family proxies: a record with the cards the device reports in its slots
// and Dante slot, the model definition the proxy keeps, and (for a design read) the schematic and
// preset images the proxy fills from the device.

#include "gui/dialog/XDeviceCardConfigWarningDialog.h"
#include "gui/dialog/XConsoleNewPresetDialog.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPDormekPreset.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XDSPBaseDevice.h"
#include "object/XObjectDefinitionLibrary.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "tests/gui/network/XDeviceCardTestSupport.h"

/** Device models of network/dsp_cards.xml. */
constexpr DormekObjectID C_kaltorTwoSlotID = 701041, C_kaltorType0ID = 701042, C_kaltorFixedID = 701043,
                         C_kaltorBareID = 701044, C_miniID = 700110, C_pcID = 700100, C_dadazID = 700104,
                         C_siteMasterID = 700070;
/** Option cards: analog in 8, its second version (affiliated with it), logic, Dante 48k. */
constexpr int C_analogCard = 600102, C_analogV2Card = 600110, C_logicCard = 600104, C_danteCard = 600105;

class XDSPCardFixture : public XDeviceCardFixture
{
protected:
    static void SetUpTestSuite()
    {
        XDeviceCardFixture::SetUpTestSuite();
        ASSERT_EQ(XloadFixtureLibraries(juce::File(DZ_TEST_FIXTURES).getChildFile("network/dsp_cards.xml")), "");
    }

    void TearDown() override
    {
        XDeviceCardFixture::TearDown();
        XDeviceCardConfigWarningDialog::XdeleteInstance();
        XConsoleNewPresetDialog::XdeleteInstance();
    }

    /** A Kaltor DSP processor of that model on the network (MAC 00-1C-2B-00-00-<last>) whose proxy
        keeps definition (may be null) and whose record reports cards[j] in slot j + 1 and dante in
        the Dante slot; its registry device. */
    XPhysicalDevice* addKaltorDSP(long long key, const juce::String& model, const juce::String& name, unsigned char last,
                                  bool online, XKaltorDeviceDefinition* definition,
                                  const juce::Array<int>& cards = {}, int dante = 0)
    {
        auto* record = new XKaltorDeviceID();
        record->deviceID = (uint64_t) key;
        record->modelName = model;
        record->name = name;
        const unsigned char mac[6] = { 0x00, 0x1C, 0x2B, 0x00, 0x00, last };
        std::copy(mac, mac + 6, record->mac);
        for (int j = 0; j < cards.size() && j + 1 < XKaltorDeviceID::C_slotCount; ++j)
            record->cardIDs[j + 1] = cards[j];
        record->cardIDs[0] = dante;
        auto& proxy = *proxies.emplace_back(std::make_unique<XKaltorDSPDeviceProxy>(record));
        proxy.XsetDeviceDefinitionCache(definition);
        registry()->XproxyAddedHandler(&proxy);
        proxy.XsetProxyOnlineStatus(online);
        return registry()->XgetDevice(key);
    }

    /** The definition of a Kaltor device model in the libraries. */
    static XKaltorDeviceDefinition* kaltorDefinition(DormekObjectID id)
    {
        return dynamic_cast<XKaltorDeviceDefinition*>(definition(id));
    }

    /** Fills the proxy's images as the device sends them: the authored 24-slot schematic and preset
        slot 3 ("Evening") with a value of the system module. */
    static void holdDesign(XPhysicalDevice& device)
    {
        auto* proxy = dynamic_cast<XKaltorDSPDeviceProxy*>(device.proxy);
        ASSERT_NE(proxy, nullptr);
        int size = 0;
        const char* bytes = XObjectDefinitionLibrary::XgetEmbeddedResource("KaltorDSP24_Schematic_xml", size);
        ASSERT_NE(bytes, nullptr);
        ASSERT_TRUE(proxy->XgetSchematicImage().XloadFromMemoryBuffer(bytes, (size_t) size));
        auto& presets = proxy->XgetPresetImage();
        presets.XinitializePresetHeader((juce::uint64) device.proxy->XgetDeviceKey());
        ASSERT_TRUE(presets.XenablePreset(3, "Evening", false));
        const auto target = XDSPDormekParameterID::XgenerateProtocolTargetString(
            KALTOR_PROCESS_DSP, "SYS", XSchematicContainer::C_systemModuleID, 1, 2, 3, 4);
        ASSERT_TRUE(presets.XwriteNextPresetValue(3, target, -17));
    }

    /** The device's running design (holdDesign) imported into the model, as the model's own
        operations do it; whether it went in. */
    static bool importRunningDesign(XDSPBaseDevice& model, XPhysicalDevice& device)
    {
        auto* kaltor = dynamic_cast<XKaltorDSPPhysicalDevice*>(&device);
        juce::File file = juce::File::createTempFile(".sxml");
        juce::String message;
        const bool done = kaltor != nullptr && kaltor->XexportDeviceSchamaticAndPresetToFile(file)
                          && model.XimportSchematic(file, message);
        file.deleteFile();
        return done;
    }

    /** Puts the card of that option text in slot (0-based) of a card-based model. */
    static bool putCard(XCardConnectivityComponent& device, int slot, const juce::String& text)
    {
        juce::var choice(text);
        return device.XupdatePropertyAttributes((DormekPropertyID) (114 + slot), choice);
    }

    /** Ends the modal dialog with the result, as its buttons do, and lets the result arrive. */
    static void closeDialog(int result)
    {
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(result);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    }

    /** Kept until the registry has let go of their devices (the base's tear-down). */
    std::vector<std::unique_ptr<XKaltorDSPDeviceProxy>> proxies;
};
