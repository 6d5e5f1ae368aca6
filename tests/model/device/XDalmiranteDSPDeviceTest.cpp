// The Dalmirante DSP device as a design object: the web option of a new device, its two documents
// written into a project file and read back by the safe reader (and a plain schematic element left
// out), the default documents of each model and of edited definitions, copies, and preset
// activation that sends nothing without a processor.
#include "tests/model/device/XDeviceModelTestSupport.h"

#include "core/XXMLUtility.h"
#include "model/container/XControlPanelWebContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XDalmiranteDSPDevice.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

using device_model_test::EmbeddedLibraryTest;
using device_model_test::XmakeDeviceModel;

namespace
{
constexpr DormekObjectID C_dalmirante8 = 701500;
constexpr DormekObjectID C_dalmirante16 = 701501;
constexpr DormekObjectID C_kaltorDSP = 701008;

/** The definition of a Dalmirante model, edited for one test and put back afterwards. */
class EditedDefinition
{
public:
    explicit EditedDefinition(DormekObjectID id)
        : model(const_cast<XKaltorDeviceDefinition*>(dynamic_cast<const XKaltorDeviceDefinition*>(
              XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned) id)))),
          child(model->child), fixed(model->fixedArchitecture), option(model->danteOptionAvailable),
          cards { model->danteDefaultCard[0], model->danteDefaultCard[1], model->danteDefaultCard[2] },
          processor(model->processorDefinition), dspType(model->dspDeviceType)
    {
    }
    ~EditedDefinition()
    {
        model->child = child;
        model->fixedArchitecture = fixed;
        model->danteOptionAvailable = option;
        for (int i = 0; i < 3; ++i)
            model->danteDefaultCard[i] = cards[i];
        model->processorDefinition = processor;
        model->dspDeviceType = dspType;
    }
    XKaltorDeviceDefinition* operator->() { return model; }

private:
    XKaltorDeviceDefinition* model;
    juce::String child;
    bool fixed, option;
    juce::String cards[3];
    XDeviceProcessorDefinition* processor;
    int dspType;
};

class DalmiranteDSPDevice : public EmbeddedLibraryTest
{
protected:
    XTestAppFolder app;
    XTestLogCapture log;

    /** A project as the factory makes it, with a new device of each id given its default documents. */
    std::unique_ptr<XProjectContainer> projectWith(std::initializer_list<DormekObjectID> ids)
    {
        auto project = XmakeDeviceModel<XProjectContainer>(130001);
        for (DormekObjectID id : ids)
        {
            auto* device = dynamic_cast<XKaltorDSPDevice*>(XBaseObject::XcreateObject(id, project.get(), nullptr));
            EXPECT_NE(device, nullptr) << id;
            project->XaddChild(device);
            EXPECT_NE(device->XcreateDefaultChild(), nullptr) << id;
        }
        return project;
    }

    /** The project written into a real file and read back by the safe reader: its PROJECT element. */
    std::unique_ptr<juce::XmlElement> savedProject(XProjectContainer& project)
    {
        const juce::File file = app.file("project.xml");
        {
            juce::FileOutputStream stream(file);
            EXPECT_TRUE(XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_SCHEMATIC));
            EXPECT_TRUE(project.XupdateXML(&stream, true, false, false));
            EXPECT_TRUE(XXMLUtility::XwriteXMLFooter(&stream));
        }
        auto root = XXMLUtility::XparseXMLFile(file);
        if (root == nullptr || root->getChildByName("PROJECT") == nullptr)
            return nullptr;
        return std::make_unique<juce::XmlElement>(*root->getChildByName("PROJECT"));
    }

    /** The device elements of a saved project, by DEF_ID. */
    static juce::XmlElement* deviceElement(juce::XmlElement& project, DormekObjectID id)
    {
        for (auto* child : project.getChildWithTagNameIterator("KALTOR_DSP_DEVICE"))
            if (child->getIntAttribute("DEF_ID") == (int) id)
                return child;
        return nullptr;
    }
};

TEST_F(DalmiranteDSPDevice, ANewDeviceWritesTheWebOptionAndItsTwoDocumentsReadBack)
{
    auto project = projectWith({ C_dalmirante8, C_kaltorDSP });
    auto element = savedProject(*project);
    ASSERT_NE(element, nullptr);
    juce::XmlElement* dalmirante = deviceElement(*element, C_dalmirante8);
    juce::XmlElement* kaltor = deviceElement(*element, C_kaltorDSP);
    ASSERT_TRUE(dalmirante != nullptr && kaltor != nullptr);
    EXPECT_EQ(dalmirante->getStringAttribute("WEB_OPTION"), "TRUE");
    EXPECT_FALSE(kaltor->hasAttribute("WEB_OPTION"));
    ASSERT_NE(dalmirante->getChildByName("DALMIRANTE_SCHEMATIC"), nullptr);
    ASSERT_NE(dalmirante->getChildByName("DALMIRANTE_WEB_SERVER"), nullptr);

    auto back = XmakeDeviceModel<XProjectContainer>(130001);
    ASSERT_TRUE(back->XloadXML(element.get()));
    XDalmiranteDSPDevice* device = nullptr;
    for (XBaseObject* child : back->XgetChildren())
        if (auto* found = dynamic_cast<XDalmiranteDSPDevice*>(child))
            device = found;
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->webOption);
    ASSERT_EQ(device->XgetChildren().size(), 2);
    EXPECT_NE(dynamic_cast<XDalmiranteSchematicContainer*>(device->XgetChildren()[0]), nullptr);
    ASSERT_EQ(device->XgetWebServerContainer(), device->XgetChildren()[1]);
    EXPECT_EQ(device->XgetWebServerContainer()->XgetChildren().size(), 1);

    // The same element with the Kaltor device's plain schematic in place of its own: that
    // schematic is passed over, the web server still loads.
    juce::XmlElement plain(*dalmirante);
    plain.removeChildElement(plain.getChildByName("DALMIRANTE_SCHEMATIC"), true);
    plain.prependChildElement(new juce::XmlElement(*kaltor->getChildByName("SCHEMATIC")));
    auto reread = XmakeDeviceModel<XDalmiranteDSPDevice>(C_dalmirante8);
    ASSERT_TRUE(reread->XloadXML(&plain));
    ASSERT_EQ(reread->XgetChildren().size(), 1);
    EXPECT_NE(reread->XgetWebServerContainer(), nullptr);
    EXPECT_TRUE(reread->XgetSchematics().isEmpty());
    XDSPCompilableComponent *hardware = nullptr, *system = nullptr, *cpu = nullptr;
    reread->XgetSystemModules(hardware, system, cpu);
    EXPECT_TRUE(hardware == nullptr && system == nullptr && cpu == nullptr);
}

TEST_F(DalmiranteDSPDevice, BothModelsGetTheirAuthoredSchematicAndAWebServerWithOnePage)
{
    const struct
    {
        DormekObjectID id;
        int channels;
    } cases[] = { { C_dalmirante8, 8 }, { C_dalmirante16, 16 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        auto device = XmakeDeviceModel<XDalmiranteDSPDevice>(c.id);
        ASSERT_NE(device, nullptr);
        auto* schematic = dynamic_cast<XDalmiranteSchematicContainer*>(device->XcreateDefaultChild());
        ASSERT_NE(schematic, nullptr);
        ASSERT_EQ(device->XgetChildren().size(), 2);
        EXPECT_EQ(device->XgetChildren()[0], schematic);
        EXPECT_FALSE(schematic->pureAW);
        XDSPCompilableComponent *hardware = nullptr, *system = nullptr, *cpu = nullptr;
        device->XgetSystemModules(hardware, system, cpu);
        EXPECT_TRUE(hardware != nullptr && system != nullptr && cpu != nullptr);
        EXPECT_EQ(hardware, schematic->hardwareModule.get());
        auto* input = dynamic_cast<XConnectivityComponent*>(schematic->XgetChildComponent(4));
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->outputPoints.size(), c.channels);
        auto* server = device->XgetWebServerContainer();
        ASSERT_NE(server, nullptr);
        ASSERT_EQ(server->XgetChildren().size(), 1);
        EXPECT_NE(dynamic_cast<XControlPanelWebContainer*>(server->XgetChildren()[0]), nullptr);
    }
}

TEST_F(DalmiranteDSPDevice, TheDefaultNetworkCardFollowsTheDefinition)
{
    using device_model_test::FixtureDefinitions;
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    FixtureDefinitions<XIOBoardDefinition> boards(manager.ioBoardLibrary);
    for (unsigned int id : { 640901u, 640902u })
    {
        auto* card = boards.add(id);
        card->cardModuleID = 65525;
        card->minNumOfPoints = id == 640901u ? 4 : 8;
        card->numOfPoints = 16;
    }
    XDeviceProcessorDefinition processor; // offers only sampling-rate index 4
    processor.samplingRates = { (DormekDSPSamplingRate) 4 };

    const struct
    {
        bool fixed;
        int pointsBefore;
        int pointsAfter;
        bool placed;
    } cases[] = { { false, 0, 4, true }, { true, 40, 16, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fixed);
        EditedDefinition model(C_dalmirante8);
        model->danteOptionAvailable = false;
        model->danteDefaultCard[0] = "TEST-640901";
        model->danteDefaultCard[1] = "TEST-640902";
        model->fixedArchitecture = c.fixed;
        model->processorDefinition = &processor;
        model->dspDeviceType = 1; // a card-based schematic shows where the card would go
        auto device = XmakeDeviceModel<XDalmiranteDSPDevice>(C_dalmirante8);
        device->dantePointCount = c.pointsBefore;
        auto* schematic = dynamic_cast<XDalmiranteSchematicContainer*>(device->XcreateDefaultChild());
        ASSERT_NE(schematic, nullptr);
        EXPECT_EQ((int) schematic->samplingRate, 4);
        EXPECT_EQ(device->dantePointCount, c.pointsAfter);
        EXPECT_EQ(schematic->pureAW, c.fixed);
        bool placed = false;
        for (XBaseObject* child : schematic->XgetChildren())
            if (auto* block = dynamic_cast<XDSPPhysicalIOCardComponent*>(child))
                placed = placed || block->slotNumber == XKaltorDSPDevice::C_danteSlot;
        EXPECT_EQ(placed, c.placed);
        EXPECT_NE(device->XgetWebServerContainer(), nullptr);
    }

    EditedDefinition model(C_dalmirante8);
    model->child = juce::String();
    auto device = XmakeDeviceModel<XDalmiranteDSPDevice>(C_dalmirante8);
    EXPECT_EQ(device->XcreateDefaultChild(), nullptr);
    EXPECT_EQ(log.count("XDalmiranteDSPDevice::XcreateDefaultChild: Error creating child schematic"), 1);
    EXPECT_TRUE(device->XgetChildren().isEmpty());
}

TEST_F(DalmiranteDSPDevice, ACopyIntoAnotherKindIsLoggedAndTheSiteListsStayBehind)
{
    auto source = XmakeDeviceModel<XDalmiranteDSPDevice>(C_dalmirante8);
    source->controllerOption = true;
    source->compiledWebFileList = new XBrivantaWebFileListConfig();
    source->compiledPanelImages = new XBrivantaPanelImageConfig();

    auto kaltor = XmakeDeviceModel<XKaltorDSPDevice>(C_kaltorDSP);
    source->XobjectClone(kaltor.get(), true);
    EXPECT_EQ(log.count("XDalmiranteDSPDevice::XobjectClone: Invalid object type!"), 1);

    auto copy = XmakeDeviceModel<XDalmiranteDSPDevice>(C_dalmirante16);
    source->XobjectClone(copy.get(), true);
    EXPECT_EQ(log.count("XDalmiranteDSPDevice::XobjectClone: Invalid object type!"), 1);
    EXPECT_TRUE(copy->controllerOption);
    EXPECT_EQ(copy->compiledWebFileList, nullptr);
    EXPECT_EQ(copy->compiledPanelImages, nullptr);
}

TEST_F(DalmiranteDSPDevice, PresetActivationWithoutAProcessorSendsNothingAndOfflineChangesCurrentValuesOnly)
{
    auto device = XmakeDeviceModel<XDalmiranteDSPDevice>(C_dalmirante8);
    auto* schematic = dynamic_cast<XSchematicContainer*>(device->XcreateDefaultChild());
    ASSERT_NE(schematic, nullptr);
    EXPECT_TRUE(device->XactivateDevicePreset(true, 3, "Evening"));

    auto* input = dynamic_cast<XCompilableComponent*>(schematic->XgetChildComponent(4));
    ASSERT_TRUE(input != nullptr && input->currentValueSet != nullptr);
    juce::var value;
    ASSERT_TRUE(input->currentValueSet->XgetValue(0, 0, 0, 0, value));
    const juce::var stored = value;
    ASSERT_TRUE(device->XsetCurrentValueToPreset(3));
    juce::var changed((double) value + 6.0);
    ASSERT_TRUE(input->currentValueSet->XsetValue(0, 0, 0, 0, changed));

    EXPECT_TRUE(device->XactivateDevicePreset(false, 3, "Evening"));
    ASSERT_TRUE(input->currentValueSet->XgetValue(0, 0, 0, 0, value));
    EXPECT_EQ(value, stored);
    ASSERT_NE(input->presets[3], nullptr);
    ASSERT_TRUE(input->presets[3]->XgetValue(0, 0, 0, 0, value));
    EXPECT_EQ(value, stored);
}
} // namespace
