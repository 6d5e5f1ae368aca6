// The module-based device model base and the card-based Brivanta base, with a fixture library of
// Brivanta definitions: capability and capacity answers, point counts from the definition or the
// bound device, the Dante step of a push whatever its flags, the binding attributes read back
// through the safe reader, the editors of the device's documents (stand-in editors registered
// under the editor classes' names) and the vendor.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/XXMLUtility.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/device/XBrivantaBaseDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XObjectIDTable.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/support/XTestLogCapture.h"

using namespace device_model_test;

namespace
{
// Builds the model directly instead of through the factory. The ID is set before initialisation
// because it selects the definition: the tests use 99200x for one they added and 9999999 for none.
// Without a device the model stays unbound.
std::unique_ptr<XBrivantaBaseDevice> xmodel(DormekObjectID id, XPhysicalDevice* device = nullptr)
{
    auto model = std::make_unique<XBrivantaBaseDevice>(device);
    model->objectID = id;
    model->XobjectInitialize();
    return model;
}

/** An editor as the factory makes it: it remembers the document it was made for. */
struct StandInEditor : XBaseObject
{
    // Keeps a plain pointer and does not own the document.
    explicit StandInEditor(XBaseObject* edited) : document(edited) {}
    XBaseObject* document;
};

const XClassCreator C_standInEditors[] = {
    { "XSchematicEditor", &XDataCreator<StandInEditor, XBaseObject>::C_creator },
    { "XControlPanelEditor", &XDataCreator<StandInEditor, XBaseObject>::C_creator },
    { "XMiniControlPanelEditor", &XDataCreator<StandInEditor, XBaseObject>::C_creator },
};

class ModuleDeviceModel : public ::testing::Test
{
protected:
    XTestLogCapture log;
    // Adds its definitions to the library of the shared singleton, which is where the models look
    // them up.
    FixtureDefinitions<XBrivantaDeviceDefinition> library { XDefinitionLibraryManager::C_Singleton.brivantaDeviceLibrary };
};
} // namespace

TEST_F(ModuleDeviceModel, CapabilitiesAndCapacitiesComeFromTheDefinitionWithImportAndExportSwapped)
{
    auto* definition = library.add(992001);
    // The definition's flags have the opposite sense of the model's questions: exportDesign
    // answers XisSupportImportDesign, and importDesign answers XisSupportExportDesign. Both
    // directions are checked, here and again with the values exchanged.
    definition->exportDesign = true;
    definition->importDesign = false;
    definition->confMap = true;
    definition->maxIO = 16;
    definition->maxNetworkIO = 64;
    definition->hwModuleID = 7;
    definition->maxCPUChannels = 32;
    definition->dspDeviceType = 3;
    definition->physicalModel = "BRV-16";
    auto model = xmodel(992001);
    EXPECT_TRUE(model->XisSupportImportDesign());
    EXPECT_FALSE(model->XisSupportExportDesign());
    EXPECT_TRUE(model->XisSupportConfigMapping());
    EXPECT_FALSE(model->XisSupportControlMapping());
    EXPECT_FALSE(model->XisDeviceFixedArchitecture());
    EXPECT_EQ(model->XgetDeviceMaxAudioIO(), 16);
    EXPECT_EQ(model->XgetDeviceMaxNetworkAudioIO(), 64);
    EXPECT_EQ(model->XgetDeviceHWModuleID(), 7);
    EXPECT_EQ(model->XgetDeviceMaxCPUChannel(), 32);
    EXPECT_EQ(model->XgetDSPDeviceType(), 3);
    EXPECT_EQ(model->XgetDeviceModel(), "TEST-992001");
    EXPECT_EQ(model->XgetDevicePhysicalModelName(), "BRV-16");

    // Changed after the model was initialised: the answers are read from the definition at each
    // call and not copied into the model.
    definition->exportDesign = false;
    definition->importDesign = true;
    EXPECT_FALSE(model->XisSupportImportDesign());
    EXPECT_TRUE(model->XisSupportExportDesign());

    // No definition exists for this ID: capabilities are refused, capacities are 0, and the
    // architecture counts as fixed.
    auto plain = xmodel(9999999);
    EXPECT_FALSE(plain->XisSupportImportDesign());
    EXPECT_TRUE(plain->XisDeviceFixedArchitecture());
    EXPECT_EQ(plain->XgetDeviceMaxAudioIO(), 0);
    EXPECT_EQ(plain->XgetDeviceVendor(), "Unknown");
}

TEST_F(ModuleDeviceModel, PointCountsComeFromTheDefinitionAndOtherPairsFromTheBoundDevice)
{
    auto* definition = library.add(992002);
    definition->numIn = 8;
    definition->numNetOut = 4;
    auto proxy = xdanteProxy(0x4A01, "Stage-Amp");
    RecordingDanteDevice bound(proxy.get());
    auto model = xmodel(992002, &bound);
    auto unbound = xmodel(992002);
    auto bare = xmodel(9999999, &bound);
    struct Case { XBrivantaBaseDevice* model; int type; int behaviour; int count; };
    // The definition goes first: type 4 with behaviour 0 gives its numIn of 8, although the bound
    // device would say 40. A pair the definition has no count for goes to the device, which gives
    // 42, or 0 when unbound. Without a definition the device answers directly.
    for (const Case c : { Case { model.get(), 4, 0, 8 }, Case { model.get(), 2, 1, 4 }, Case { model.get(), 4, 2, 42 },
                          Case { unbound.get(), 4, 2, 0 }, Case { unbound.get(), 4, 0, 8 },
                          Case { bare.get(), 4, 0, 40 } })
        EXPECT_EQ(c.model->XgetNumIOPoints(c.type, c.behaviour), c.count) << c.type << "," << c.behaviour;
}

TEST_F(ModuleDeviceModel, APushSendsTheDanteSettingsWhateverItsFlagsAndUnsubscribesTheFurtherChannels)
{
    auto proxy = xdanteProxy(0x4B01, "Stage-Amp", 6, 3);
    RecordingDanteDevice bound(proxy.get());
    auto model = xmodel(9999999, &bound);
    xaddNetworkAudioPoints(*model, 0, 2, { "Mic", "" });
    xaddNetworkAudioPoints(*model, 1, 2, { "", "Out" });
    juce::Array<XPhysicalDevice*> devices;
    juce::String message;
    // Runs the push with the two flags as true and false, then as false and true, and expects the
    // same calls both times.
    for (const bool second : { false, true })
    {
        bound.calls.clear();
        ASSERT_TRUE(model->XpushProjectToPhysicalDevice(devices, !second, second, message));
        // Points whose shown label is empty send no label or name.
        EXPECT_EQ(bound.calls.joinIntoString(","),
                  "label 1=Out,label 2=,name 0=Mic,clear 0,clear 1,clear 2,clear 3,clear 4,clear 5");
    }
    DormekResultStatus status = 0;
    bound.calls.clear();
    // Muting comes with the step before the push and unmuting with the step after it, so the two
    // must be called as a pair around it.
    ASSERT_TRUE(model->XpushProjectPreProcessing(status, message));
    ASSERT_TRUE(model->XpushProjectPostProcessing(status, message));
    EXPECT_EQ(bound.calls.joinIntoString(","), "mute 0,mute 1,unmute 0,unmute 1");
    model->XunMapPhysicalDevice();

    // Unbound, nothing is sent and the steps still succeed.
    bound.calls.clear();
    EXPECT_TRUE(model->XpushProjectToPhysicalDevice(devices, false, false, message));
    EXPECT_TRUE(bound.calls.isEmpty());
}

TEST_F(ModuleDeviceModel, BindingAttributesAreEscapedAndReadBackWithoutBinding)
{
    auto model = xmodel(9999999);
    // Written straight into the field, so no mapping takes place; the negative number shows that
    // the sign survives the file.
    model->mappedDeviceID = -12;
    // Written without escaping, the quote would end the attribute and ROGUE would be read back as
    // an attribute of its own.
    juce::String address("1.2.3.4\" ROGUE=\"1");
    model->XsetControlDeviceID(address);
    juce::File file = juce::File::createTempFile(".xml");
    {
        juce::FileOutputStream stream(file);
        // The model writes attributes only, so the test supplies the start and end of the element
        // around them. The inner scope closes the stream, which flushes it before the file is
        // parsed.
        ASSERT_TRUE(XXMLUtility::XappendText(&stream, "<DEVICE"));
        ASSERT_TRUE(model->XupdateXMLAttribute(&stream, false, false));
        ASSERT_TRUE(XXMLUtility::XappendText(&stream, "/>"));
    }
    auto element = XXMLUtility::XparseXMLFile(file);
    file.deleteFile();
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->hasAttribute("ROGUE"));
    auto loaded = xmodel(9999999);
    ASSERT_TRUE(loaded->XloadXMLAttribute(element.get()));
    EXPECT_EQ(loaded->mappedDeviceID, -12);
    EXPECT_EQ(loaded->controlDeviceText, address);
    // The address is no dotted number, so loading yields the bare mark while the text comes back
    // unchanged.
    EXPECT_EQ(loaded->controlDeviceID, 0x0F00000000000000ull);
    // Loading restores the ID alone; the device pointer stays null until something maps the model.
    EXPECT_EQ(loaded->mappedPhysicalDevice, nullptr);
}

TEST_F(ModuleDeviceModel, PageDocumentsGetOneEditorPerDisplayOrderUpToTheFirstGap)
{
    XObjectIDTable::XregisterCreators(C_standInEditors, 3);
    auto model = xmodel(9999999);
    XBaseObject listener;
    juce::Array<XBaseObject*> editors;
    DormekEditingPanelType panelType = -1;

    EXPECT_FALSE(model->XcreateObjectEditor(&listener, panelType, editors));
    // The panel type is written even on failure: -1 has become 0.
    EXPECT_EQ(panelType, 0);
    EXPECT_EQ(log.count("XBrivantaBaseDevice::XcreateObjectEditor: Not able to obtain child for device"), 1);

    // PC pages (their object ID names the kind) with display orders 0, 1 and 3.
    juce::Array<XBaseObject*> pages;
    for (const int order : { 0, 1, 3 })
    {
        auto* page = new XKaltorControlPanelContainer();
        page->objectID = 130003;
        page->parent = model.get();
        page->XobjectInitialize();
        model->XaddChild(page);
        // Set after XaddChild, so the order the test wants is the last one written.
        page->displayOrder = order;
        pages.add(page);
    }
    ASSERT_TRUE(model->XcreateObjectEditor(&listener, panelType, editors));
    EXPECT_EQ(panelType, 1);
    // Orders 0 and 1 get an editor and the search stops at the gap at 2, so the page with order 3
    // is left out. The loop below relies on this size.
    ASSERT_EQ(editors.size(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(editors[i]->objectID, XBrivantaBaseDevice::C_pcPageEditorID);
        EXPECT_EQ(editors[i]->parent, &listener);
        EXPECT_EQ(editors[i]->guiObjectID, XBaseObject::C_noObjectID);
        // The cast holds because the creators registered above make StandInEditor for each editor
        // name.
        EXPECT_EQ(static_cast<StandInEditor*>(editors[i])->document, pages[i]);
    }

    // Asked for directly, the page behind the gap does get its editor: the order counts only when
    // the editors of the whole device are made.
    std::unique_ptr<XBaseObject> single(model->XcreateObjectEditorForChild(&listener, pages[2]));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->objectID, XBrivantaBaseDevice::C_pcPageEditorID);
    EXPECT_EQ(model->XcreateObjectEditorForChild(&listener, &listener), nullptr);
    EXPECT_EQ(log.count("XBrivantaBaseDevice->XcreateObjectEditorForChild: Child not found!"), 1);
    // The array holds plain pointers, so the caller has to delete the editors.
    for (auto* editor : editors)
        delete editor;
}

TEST_F(ModuleDeviceModel, TheCardBasedBrivantaBaseAnswersItsDefinitionsMakerOrDormek)
{
    // The card-based class finds its definition in this other library, not in the one the fixture
    // fills.
    FixtureDefinitions<XKaltorDeviceDefinition> kaltor(XDefinitionLibraryManager::C_Singleton.kaltorDeviceLibrary);
    kaltor.add(992010, "Brivanta");
    XBrivantaDevice described(nullptr), plain(nullptr);
    described.objectID = 992010;
    described.XobjectInitialize();
    plain.objectID = 9999999;
    plain.XobjectInitialize();
    EXPECT_EQ(described.XgetDeviceVendor(), "Brivanta");
    // Without a definition this class falls back to a fixed maker's name, where the module-based
    // one answers Unknown.
    EXPECT_EQ(plain.XgetDeviceVendor(), "Dormek");
}
