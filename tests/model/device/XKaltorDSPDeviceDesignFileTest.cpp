// A Kaltor DSP device's design file: written into real files, read back by the schematic loader
// and imported into other devices of a fixture model whose cards and network boards are in the
// libraries; failed imports leave the device as it was, a failed export leaves the old file.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sys/stat.h>

#include "core/XLiteral.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XSystemComponentDefinition.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/model/device/XDesignFileTestSupport.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/support/XReadOnlyFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using design_file_test::XcardSlots;
using design_file_test::XreadBack;
using device_model_test::FixtureDefinitions;

// The embedded libraries have no definition under this ID, so a device made with it has just the
// model properties that SetUp and the single tests give it.
constexpr DormekObjectID C_model = 701027;

// The fixture registers two boards and one device model in the shared libraries and hands out
// devices built on them. A test that needs a different model changes the fields of model first and
// calls xdevice afterwards, since the default schematic is built from the model as it stands at
// that moment.
class KaltorDSPDesignFile : public device_model_test::EmbeddedLibraryTest
{
protected:
    void SetUp() override
    {
        EmbeddedLibraryTest::SetUp();
        // A fixture board is found by the name "TEST-" plus its ID, so this is the card that
        // "TEST-640901" in a device's cardNames refers to.
        auto* slotCard = boards.add(640901);
        slotCard->cardModuleID = 65527;
        slotCard->minNumOfPoints = 1;
        slotCard->numOfPoints = 4;
        // This one board serves as the Dante card and as both network boards. It takes 2 to 16
        // points, so the counts 4, 6 and 8 used in the tests are within its range.
        auto* networkCard = boards.add(640900);
        networkCard->cardModuleID = 65525;
        networkCard->minNumOfPoints = 2;
        networkCard->numOfPoints = 16;
        model = models.add(C_model);
        model->child = "KaltorDSP24_Schematic_xml";
        // An exported design carries this value as DSP_TYPE="1". The refusal test relies on it: a
        // file saying 0 belongs to another family for this model.
        model->dspDeviceType = 1;
        model->presetTrigger = true;
        model->danteOptionAvailable = true;
        model->networkGPIOAvailable = true;
        model->networkLogicType = "TEST-640900";
        model->networkVoltageType = "TEST-640900";
    }

    // Returns a device that already has its default schematic. The checks are EXPECT because
    // gtest's ASSERT macros return without a value, which does not compile in a function that
    // returns one. After a failed creation the caller gets null.
    std::unique_ptr<XKaltorDSPDevice> xdevice(XBaseObject* parent = nullptr)
    {
        auto device = device_model_test::XmakeDeviceModel<XKaltorDSPDevice>(C_model, parent);
        EXPECT_NE(device, nullptr);
        if (device != nullptr)
            EXPECT_NE(device->XcreateDefaultChild(), nullptr);
        return device;
    }

    // The path is the same for each call within a test, so one device can read what another wrote,
    // and a second export replaces the first.
    juce::File design() const { return dir.getChildFile("design.xml"); }

    // Has to stay above boards and models: members are initialised in the order of their
    // declaration, and both of those take their library from this reference.
    XDefinitionLibraryManager& manager = XDefinitionLibraryManager::C_Singleton;
    FixtureDefinitions<XIOBoardDefinition> boards { manager.ioBoardLibrary };
    FixtureDefinitions<XKaltorDeviceDefinition> models { manager.kaltorDeviceLibrary };
    XKaltorDeviceDefinition* model = nullptr;
};
} // namespace

TEST_F(KaltorDSPDesignFile, CardModulesStayInTheExportOnlyWithAFixedCardListAndTheImportPutsTheDeviceCardsBack)
{
    // The six cards of the resource, the trigger module and both network boards.
    const std::set<unsigned int> authored { 1, 2, 3, 4, 5, 6, 32, 33, 34 };
    // The turn with false has to stay last. Both turns write the same design.xml, and the import
    // further down needs the version without cards.
    for (bool fixed : { true, false })
    {
        model->ioCardHardcoded = fixed;
        auto device = xdevice();
        ASSERT_EQ(XcardSlots(*device->XgetFirstSchematic()), authored);
        juce::File file = design();
        ASSERT_TRUE(device->XexportSchematic(file)) << fixed;
        EXPECT_EQ(XcardSlots(*XreadBack(file)), fixed ? authored : std::set<unsigned int>()) << fixed;
        EXPECT_EQ(XcardSlots(*device->XgetFirstSchematic()), authored) << "the device keeps its cards";
        // The export writes to "temp_" plus the target's name in the same folder; after a success
        // that file must be gone.
        EXPECT_FALSE(dir.getChildFile("temp_design.xml").exists());
    }

    // The card-less design imported into a device with cards in slots 1 and 5, a Dante card and
    // both network boards: the schematic gets exactly the device's cards and the trigger module.
    model->ioCardHardcoded = false;
    auto target = xdevice();
    // cardNames counts from 0 and the slots from 1, so indices 0 and 4 are slots 1 and 5. Emptying
    // the other names keeps slots 2, 3, 4 and 6 out of the expected set.
    for (int slot = 0; slot < XCardConnectivityComponent::C_slotCount; ++slot)
        target->cardNames[slot] = slot == 0 || slot == 4 ? "TEST-640901" : "";
    target->danteOptionName = "TEST-640900";
    target->dantePointCount = 8;
    target->networkLogicPointCount = 4;
    target->networkControlPointCount = 6;
    juce::File file = design();
    // A marker value: if a successful import wrote to the message, even an empty text, the check
    // below would notice it.
    juce::String message = "untouched";
    ASSERT_TRUE(target->XimportSchematic(file, message));
    EXPECT_EQ(message, "untouched");
    // The import replaces the schematic the device had; a second child here would mean that the
    // new one was added beside the old.
    ASSERT_EQ(target->XgetChildren().size(), 1);
    EXPECT_EQ(XcardSlots(*target->XgetFirstSchematic()), std::set<unsigned int>({ 1, 5, 31, 32, 33, 34 }));
    EXPECT_EQ(target->XgetFirstSchematic()->dspType, 1);
}

TEST_F(KaltorDSPDesignFile, ImportTakesTheEmbeddedControlDeviceOrGoesOnWithoutOne)
{
    auto source = xdevice();
    source->embeddedControlDevice = device_model_test::XmakeDeviceModel<XKaltorControlDevice>(701012, source.get());
    ASSERT_NE(source->embeddedControlDevice, nullptr);
    source->embeddedControlDevice->XcreateDefaultChild();
    // A recognisable value that has to travel through the file, and the reason why the file's
    // access rights are checked below.
    source->embeddedControlDevice->password = "7391";
    juce::File withPanel = dir.getChildFile("with.xml");
    ASSERT_TRUE(source->XexportSchematic(withPanel));
    // Owner-only: the panel's code is in the file.
    struct stat status {};
    ASSERT_EQ(::stat(withPanel.getFullPathName().toRawUTF8(), &status), 0);
    // The octal mask 077 covers the group and other bits. A mode of 0600 gives 0, while 0644 would
    // give 044 and fail.
    EXPECT_EQ(status.st_mode & 077, 0u) << "no group or other access";

    auto target = xdevice();
    juce::String message;
    ASSERT_TRUE(target->XimportSchematic(withPanel, message));
    ASSERT_NE(target->embeddedControlDevice, nullptr);
    EXPECT_EQ(target->embeddedControlDevice->password, "7391");
    EXPECT_EQ(target->embeddedControlDevice->XgetChildren().size(), 1);
    EXPECT_TRUE(target->XgetAssociatedControlDeviceIDList().contains(XKaltorDSPDevice::C_embeddedControlDeviceID));

    // A design without a control device: the schematic comes in, the embedded device goes.
    auto bare = xdevice();
    juce::File withoutPanel = dir.getChildFile("without.xml");
    ASSERT_TRUE(bare->XexportSchematic(withoutPanel));
    // The same target is used again because it now has an embedded device to lose. With a fresh
    // one the null check would hold even if the import did nothing about it.
    ASSERT_TRUE(target->XimportSchematic(withoutPanel, message));
    EXPECT_EQ(target->embeddedControlDevice, nullptr);
    EXPECT_FALSE(target->XgetAssociatedControlDeviceIDList().contains(XKaltorDSPDevice::C_embeddedControlDeviceID));
}

TEST_F(KaltorDSPDesignFile, ADesignOfAnotherRateTakesTheDeviceRate)
{
    auto source = xdevice();
    // Changed on the source's schematic after it was built. The target keeps rate index 0, so the
    // file and the importing device disagree.
    source->XgetFirstSchematic()->samplingRate = (DormekDSPSamplingRate) 1;
    juce::File file = design();
    ASSERT_TRUE(source->XexportSchematic(file));
    EXPECT_EQ((int) XreadBack(file)->samplingRate, 1) << "the file tells the rate it was made for";

    // Has to exist before the import, which raises its warning box while it runs.
    XRecordingMessageBoxPresenter boxes;
    auto target = xdevice();
    ASSERT_EQ(target->XgetComponentSamplingRate(), 0);
    juce::String message;
    ASSERT_TRUE(target->XimportSchematic(file, message));
    EXPECT_EQ(target->XgetComponentSamplingRate(), 0);
    EXPECT_EQ(target->XgetFirstSchematic()->samplingRate, (DormekDSPSamplingRate) 0);
    // The fixture model names no processor: its modules are reported in one warning box, answered,
    // and the import goes on.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, XMessageBoxContent::C_warningIcon);
    EXPECT_TRUE(boxes.boxes[0].message.contains("is not supported by device model")) << boxes.boxes[0].message;
}

TEST_F(KaltorDSPDesignFile, RefusedImportsLeaveTheDeviceAsItWas)
{
    auto source = xdevice();
    juce::File good = design();
    ASSERT_TRUE(source->XexportSchematic(good));
    const juce::String text = good.loadFileAsString();
    // Guards the last case below: if the attribute were written differently, replace would change
    // nothing and the case would import a good design.
    ASSERT_TRUE(text.contains("DSP_TYPE=\"1\""));
    struct Case
    {
        const char* name;
        juce::String content; // empty: no file at all
        int message;
    };
    // A file that is absent, has no design in it or stops halfway gives text 260. A well-formed
    // design for another processor family gets its own text, 261.
    const Case cases[] = {
        { "missing file", {}, 260 },
        { "not a design", "<DORMEK><OTHER/></DORMEK>", 260 },
        { "truncated", text.substring(0, text.length() / 2), 260 },
        { "another processor family", text.replace("DSP_TYPE=\"1\"", "DSP_TYPE=\"0\""), 261 },
    };
    auto target = xdevice();
    target->embeddedControlDevice = device_model_test::XmakeDeviceModel<XKaltorControlDevice>(701012, target.get());
    // The addresses are taken once, before the first case, and compared after each one. A refused
    // import that swapped in an equal copy would therefore fail too.
    auto* schematic = target->XgetFirstSchematic();
    auto* control = target->embeddedControlDevice.get();
    for (const auto& c : cases)
    {
        juce::File file = dir.getChildFile("case.xml");
        // Removes what the previous case wrote, so empty content means a missing file wherever
        // that case stands in the table.
        file.deleteFile();
        if (c.content.isNotEmpty())
            ASSERT_TRUE(file.replaceWithText(c.content));
        juce::String message;
        EXPECT_FALSE(target->XimportSchematic(file, message)) << c.name;
        EXPECT_EQ(message, XLiteral::XgetText(c.message)) << c.name;
        ASSERT_EQ(target->XgetChildren().size(), 1) << c.name;
        EXPECT_EQ(target->XgetFirstSchematic(), schematic) << c.name;
        EXPECT_EQ(target->embeddedControlDevice.get(), control) << c.name;
    }

    // A device without a Kaltor model cannot take a design at all.
    XKaltorDSPDevice bare(nullptr);
    juce::String message;
    // The file is the good one exported above, so the refusal comes from the device and not from
    // the design.
    EXPECT_FALSE(bare.XimportSchematic(good, message));
    EXPECT_EQ(message, XLiteral::XgetText(140));
    EXPECT_TRUE(bare.XgetChildren().isEmpty());
}

TEST_F(KaltorDSPDesignFile, ImportInsideAProjectAddsTheMissingPresetEntries)
{
    auto source = xdevice();
    juce::var value(12);
    // Preset numbers count from 0 here while the names count from 1: preset 4 becomes the project
    // entry "Preset 5".
    source->XgetFirstSchematic()->XsetDataValueToPreset(4, XSchematicContainer::C_systemModuleID, 1, 2, 3, 4, value);
    ASSERT_TRUE(source->XhasPresetDefined(4));
    juce::File file = design();
    ASSERT_TRUE(source->XexportSchematic(file));

    XProjectContainer project;
    project.XobjectInitialize();
    auto* target = xdevice(&project).release();
    project.XaddChild(target);
    auto* presets = project.XgetPresetList();
    ASSERT_NE(presets, nullptr);
    // The entry must be absent beforehand, or finding it after the import would prove nothing.
    ASSERT_EQ(presets->XgetProjectPreset(4), nullptr);
    juce::String message;
    ASSERT_TRUE(target->XimportSchematic(file, message));
    ASSERT_NE(presets->XgetProjectPreset(4), nullptr);
    EXPECT_EQ(presets->XgetProjectPreset(4)->name, "Preset 5");
    // Preset 3 is not used by the design, so the import must not fill the gap below preset 4.
    EXPECT_EQ(presets->XgetProjectPreset(3), nullptr);
}

TEST_F(KaltorDSPDesignFile, FailedExportsLeaveTheOldTargetWholeAndNoTemporaryFile)
{
    juce::File target = design();
    ASSERT_TRUE(target.replaceWithText("old design"));

    XKaltorDSPDevice empty(nullptr);
    EXPECT_FALSE(empty.XexportSchematic(target)) << "no schematic";

    auto device = xdevice();
    // Created after the first failed export, so the count of 1 below belongs to the export into
    // the read-only folder.
    XTestLogCapture log;
    {
        // The folder refuses new files while this object lives, so creating the temporary file
        // fails before the target is touched. The block ends before the checks so that the folder
        // is writable again.
        XReadOnlyFolder readOnly(dir);
        EXPECT_FALSE(device->XexportSchematic(target));
    }
    EXPECT_EQ(target.loadFileAsString(), "old design");
    EXPECT_FALSE(dir.getChildFile("temp_design.xml").exists());
    EXPECT_EQ(log.count("XKaltorDSPDevice::XexportSchematic: Error creating temp file"), 1);
}

TEST_F(KaltorDSPDesignFile, DanteModuleComesFromTheDevicesOptionOrTheModelsDefaultBoardForItsRate)
{
    juce::File file = design();
    ASSERT_TRUE(xdevice()->XexportSchematic(file));
    struct Case
    {
        const char* name;
        bool optionAvailable;
        const char* optionName;
        const char* defaultBoard; // for rate index 0
        bool fixedArchitecture;
        bool danteModule;
    };
    // With the option available the device's own card name decides, and an empty name means no
    // module even if the model has a default board. Without the option the device's name is
    // ignored and the model's board for the rate is used. A fixed architecture rules out the
    // module in spite of a valid name.
    const Case cases[] = {
        { "the device's option card", true, "TEST-640900", "", false, true },
        { "no option card chosen", true, "", "TEST-640900", false, false },
        { "the model's default board", false, "TEST-640900", "TEST-640900", false, true },
        { "no default board for the rate", false, "TEST-640900", "", false, false },
        { "fixed architecture", true, "TEST-640900", "", true, false },
    };
    for (const auto& c : cases)
    {
        // The model is changed before the device is made, since the default schematic already
        // depends on it. The device's option name follows afterwards, so in the first row the
        // module has to come from the import.
        model->danteOptionAvailable = c.optionAvailable;
        model->danteDefaultCard[0] = c.defaultBoard;
        model->fixedArchitecture = c.fixedArchitecture;
        auto target = xdevice();
        target->danteOptionName = c.optionName;
        target->dantePointCount = 8;
        juce::String message;
        ASSERT_TRUE(target->XimportSchematic(file, message)) << c.name;
        EXPECT_EQ(XcardSlots(*target->XgetFirstSchematic()).count(XKaltorDSPDevice::C_danteSlot), c.danteModule ? 1u : 0u)
            << c.name;
    }
}
