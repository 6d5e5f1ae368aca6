#include <gtest/gtest.h>
#include "object/XDefinitionLibraryManager.h"
#include "tests/object/XDefinitionTestSupport.h"

namespace
{
/** The ten embedded documents loaded into the manager as start-up loads them; emptied afterwards. */
class XEmbeddedLibrariesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.XcleanupAllLibraries();
        loaded = manager.XloadEmbeddedLibraries();
    }
    void TearDown() override { manager.XcleanupAllLibraries(); }

    template <class Kind>
    Kind* xget(unsigned int id) const
    {
        return dynamic_cast<Kind*>(manager.XgetDefinition(id));
    }

    // The number of elements of a tag in an embedded document, counted on its own parse.
    static int xcountElements(const char* resourceName, const juce::String& tag)
    {
        int size = 0;
        const char* data = XObjectDefinitionLibrary::XgetEmbeddedResource(resourceName, size);
        auto root = XXMLUtility::XparseXML(data, (size_t) juce::jmax(0, size), resourceName);
        if (root == nullptr)
            return -1;
        int count = 0;
        std::function<void(const juce::XmlElement&)> walk = [&](const juce::XmlElement& element) {
            for (auto* child : element.getChildIterator())
            {
                if (child->hasTagName(tag))
                    ++count;
                walk(*child);
            }
        };
        walk(*root);
        return count;
    }

    XDefinitionTestFolder folder;
    XDefinitionLibraryManager& manager = XDefinitionLibraryManager::C_Singleton;
    bool loaded = false;
};

int xparameterCount(const XObjectDefinitionLibrary& library)
{
    int count = 0;
    for (auto id : library.XgetDefinitionIDList())
        if (auto* module = dynamic_cast<XDSPModuleDefinition*>(library.XgetDefinition(id)))
            count += module->parameterOrder.size();
    return count;
}
} // namespace

TEST_F(XEmbeddedLibrariesTest, StartUpLoadsAllTenDocumentsWithTheirCountsAndNoLogLine)
{
    ASSERT_TRUE(loaded);
    EXPECT_EQ(folder.messages().joinIntoString("\n"), "");

    EXPECT_EQ(manager.deviceModelLibrary.XgetDefinitionIDList().size(), 98);
    EXPECT_EQ(manager.controlLibrary.XgetDefinitionIDList().size(), 40);
    EXPECT_EQ(manager.containerLibrary.XgetDefinitionIDList().size(), 45);
    EXPECT_EQ(manager.dspLibrary.XgetDefinitionIDList().size(), 161);
    EXPECT_EQ(manager.ctlLibrary.XgetDefinitionIDList().size(), 60);
    EXPECT_EQ(manager.systemComponentLibrary.XgetDefinitionIDList().size(), 72);
    EXPECT_EQ(manager.kaltorDeviceLibrary.XgetDefinitionIDList().size(), 40 + 246);
    EXPECT_EQ(manager.thirdPartyControlLibrary.XgetDefinitionIDList().size(), 4);
    EXPECT_EQ(manager.genericControlLibrary.XgetDefinitionIDList().size(), 7);
    EXPECT_EQ(manager.brivantaDeviceLibrary.XgetDefinitionIDList().size(), 0);
    EXPECT_EQ(manager.deviceProcessorLibrary.XgetDefinitionIDList().size(), 0);

    // Every parameter element became a parameter: no key was refused as a duplicate.
    EXPECT_EQ(xparameterCount(manager.ctlLibrary), 197);
    EXPECT_EQ(xparameterCount(manager.ctlLibrary), xcountElements("DormekCTLComponentConf_xml", "CTL_PARAMETER"));
    EXPECT_EQ(xparameterCount(manager.dspLibrary), xcountElements("DormekDSPComponentConf_xml", "DSP_PARAMETER"));
}

TEST_F(XEmbeddedLibrariesTest, DefinitionIDsStayInTheirDocumentsRanges)
{
    ASSERT_TRUE(loaded);
    struct Range { XObjectDefinitionLibrary* library; unsigned int low, high; };
    const Range ranges[] = {
        { &manager.deviceModelLibrary, 240000, 320011 }, { &manager.dspLibrary, 1, 66000 },
        { &manager.ctlLibrary, 800000, 850000 },         { &manager.systemComponentLibrary, 70000, 78000 },
    };
    for (const auto& range : ranges)
    {
        auto ids = range.library->XgetDefinitionIDList();
        ids.sort();
        EXPECT_EQ(ids.getFirst(), range.low);
        EXPECT_EQ(ids.getLast(), range.high);
    }
    auto devices = manager.kaltorDeviceLibrary.XgetDefinitionIDList();
    devices.sort();
    EXPECT_EQ(devices.getFirst(), 700800u);
    EXPECT_EQ(devices[39], 702104u);
    EXPECT_EQ(devices[40], 900001u);
    EXPECT_EQ(devices.getLast(), 1004400u);
}

TEST_F(XEmbeddedLibrariesTest, EveryDeviceKindBootIDResolvesToItsDeviceModel)
{
    ASSERT_TRUE(loaded);
    int linked = 0;
    for (auto id : manager.kaltorDeviceLibrary.XgetDefinitionIDList())
    {
        auto* device = xget<XKaltorDeviceDefinition>(id);
        ASSERT_NE(device, nullptr) << id;
        ASSERT_NE(device->bootID, 0) << id;
        ASSERT_NE(device->deviceModelDefinition, nullptr) << id;
        EXPECT_EQ(device->deviceModelDefinition->bootID, device->bootID) << id;
        EXPECT_EQ(manager.deviceModelLibrary.XgetDefinitionByBootID(device->bootID), device->deviceModelDefinition);
        ++linked;
    }
    EXPECT_EQ(linked, 286);

    // A 3rd-party Dante device names the generic Dante model, whose proxy is the Dante proxy.
    auto* dante = xget<XKaltorDeviceDefinition>(1004400);
    ASSERT_NE(dante, nullptr);
    EXPECT_EQ(dante->deviceModelDefinition->proxyID, 300006);
    EXPECT_EQ(dante->deviceModelDefinition->networkViewID, 400007);
}

TEST_F(XEmbeddedLibrariesTest, DeviceModelRowsCarryTheirProxyTileAndBoardCodes)
{
    ASSERT_TRUE(loaded);
    auto* pokana = xget<XDeviceModelDefinition>(243021);
    ASSERT_NE(pokana, nullptr);
    EXPECT_EQ(pokana->bootID, 0x3021);
    EXPECT_EQ(pokana->proxyID, 300011);
    EXPECT_EQ(pokana->networkViewID, 400005);
    EXPECT_TRUE(pokana->modelNames.contains("ZMO-DADAZ"));

    struct Expected { unsigned short boot; int proxy; };
    const Expected proxies[] = { { 0x5020, 300007 }, { 0x5021, 300007 }, { 0x3023, 300011 }, { 0x3022, 300012 },
                                 { 0x6024, 300012 }, { 0x5022, 300013 }, { 0x6121, 300013 }, { 0x7106, 300013 },
                                 { 0x6120, 300015 }, { 0x6125, 300016 }, { 0x4001, 300006 } };
    for (const auto& expected : proxies)
    {
        auto* model = manager.deviceModelLibrary.XgetDefinitionByBootID(expected.boot);
        ASSERT_NE(model, nullptr) << expected.boot;
        EXPECT_EQ(model->proxyID, expected.proxy) << expected.boot;
    }

    // Only the two Kaltor DSP families map board codes, to I/O-board kinds 600105 to 600143.
    for (auto id : manager.deviceModelLibrary.XgetDefinitionIDList())
    {
        auto* model = xget<XDeviceModelDefinition>(id);
        const bool hasTable = model->bootID == 0x5020 || model->bootID == 0x5021;
        for (int code = 0; code < XDeviceModelDefinition::C_ioBoardCodeCount; ++code)
        {
            const int board = model->XgetIOBoardDefinitionID(code);
            if (!hasTable)
                EXPECT_EQ(board, 0) << id;
            else if (board != 0)
                EXPECT_TRUE(board >= 600105 && board <= 600143) << board;
        }
    }
    EXPECT_EQ(manager.deviceModelLibrary.XgetDefinitionByBootID(0x5020)->XgetIOBoardDefinitionID(23), 0);
    EXPECT_EQ(manager.deviceModelLibrary.XgetDefinitionByBootID(0x5020)->XgetIOBoardDefinitionID(-1), 0);
}

TEST_F(XEmbeddedLibrariesTest, GraphicEqualizerRowReadsAsDescribed)
{
    ASSERT_TRUE(loaded);
    auto* geq = xget<XDSPModuleDefinition>(12);
    ASSERT_NE(geq, nullptr);
    EXPECT_EQ(geq->name, "GEQ____0");
    EXPECT_TRUE(geq->multiFrequency && geq->usesAux && geq->supportsExport);
    EXPECT_EQ(geq->auxName, "Band");
    EXPECT_EQ(geq->mipsBase[1], 0);
    EXPECT_EQ(geq->mipsFirstChannel[1], 666);
    EXPECT_EQ(geq->mipsAdditionalChannel[1], 666);
    EXPECT_EQ(geq->memoryBase[1][0], 4);
    EXPECT_EQ(geq->memoryFirstChannel[1][0], 20);
    EXPECT_EQ(geq->memoryAdditionalChannel[1][0], 20);
    for (int m = 1; m < 7; ++m)
        EXPECT_EQ(geq->memoryBase[1][m] + geq->memoryFirstChannel[1][m] + geq->memoryAdditionalChannel[1][m], 0);
    EXPECT_EQ(geq->frequencyOptions, juce::Array<int>({ 10, 15, 31 }));
    EXPECT_EQ(geq->frequencyOptionTexts, juce::StringArray({ "10", "15", "31" }));
    EXPECT_EQ(geq->parameterOrder, juce::Array<signed char>({ 0, 1, 61 }));

    auto* level = dynamic_cast<XDSPParameterDefinition*>(geq->XgetParameter(0));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->name, "EQ Level");
    EXPECT_EQ(level->minimum, -30000);
    EXPECT_EQ(level->maximum, 15000);
    EXPECT_EQ(level->step, 100);
    EXPECT_EQ(level->unit, "dB");
    EXPECT_EQ(level->precision, 3);
    EXPECT_EQ(level->duplicatePolicy, 3);
    EXPECT_EQ(level->miniControlType, 1);
    EXPECT_EQ(level->thirdPartyType, 3);
    EXPECT_TRUE(level->thirdPartyIncrement);
    EXPECT_EQ(level->displayFormat, "%.1f");
    EXPECT_EQ(level->XconvertRawValueToDisplayString(-3500), "-3.5");

    auto* bypass = dynamic_cast<XDSPParameterDefinition*>(geq->XgetParameter(1));
    EXPECT_EQ(bypass->miniControlType, 2);
    EXPECT_EQ(bypass->thirdPartyType, 1);
    EXPECT_TRUE(bypass->thirdPartyToggle);
    EXPECT_EQ(geq->XgetParameter(61)->duplicatePolicy, 1);
}

TEST_F(XEmbeddedLibrariesTest, ModuleRowsOfTheModuleDescriptionsRead)
{
    ASSERT_TRUE(loaded);
    // The action-trigger CPU component: four parameters of mod type 7 with their value texts.
    auto* cpu = xget<XDSPModuleDefinition>(65517);
    ASSERT_NE(cpu, nullptr);
    EXPECT_TRUE(cpu->hidden && cpu->limited && cpu->noPreset);
    EXPECT_EQ(cpu->totalLimit, 1);
    EXPECT_EQ(cpu->parameterOrder, juce::Array<signed char>({ 0, 6, 7, 8 }));
    EXPECT_EQ(cpu->XgetParameter(0)->XconvertRawValueToDisplayString(200), "None");
    EXPECT_EQ(cpu->XgetParameter(6)->optionTexts.size(), 201);
    EXPECT_EQ(cpu->XgetParameter(7)->optionTexts, juce::StringArray({ "Disabled", "Preset Trigger" }));
    auto* presetNumber = cpu->XgetParameter(8);
    EXPECT_EQ(presetNumber->minimum, -1);
    EXPECT_EQ(presetNumber->optionTexts.size(), 200);
    EXPECT_EQ(presetNumber->optionIDs.getFirst(), 1);
    EXPECT_EQ(presetNumber->XconvertRawValueToDisplayString(199), "Preset 200");
    EXPECT_TRUE(presetNumber->nonCurrentValue);
    EXPECT_EQ(presetNumber->modType, 7);

    // IO modules: gain, mute, polarity and a meter (5 on sources, 3 on outputs).
    EXPECT_EQ(xget<XDSPModuleDefinition>(116)->parameterOrder, juce::Array<signed char>({ 0, 1, 2, 5 }));
    EXPECT_EQ(xget<XDSPModuleDefinition>(117)->parameterOrder, juce::Array<signed char>({ 0, 1, 2, 3 }));
    EXPECT_TRUE(xget<XDSPModuleDefinition>(63)->networkIO);
    EXPECT_TRUE(xget<XDSPModuleDefinition>(64)->signalOutput);

    // The feedback module is both source and output, limited to one, offered for 1 to 16 channels.
    auto* feedback = xget<XDSPModuleDefinition>(64000);
    EXPECT_TRUE(feedback->signalSource && feedback->signalOutput && feedback->limited);
    EXPECT_EQ(feedback->inputCountValues.size(), 16);

    // The room combiner and the FIR filters take their figures from fixed tables.
    EXPECT_TRUE(xget<XDSPModuleDefinition>(125)->mipsHardcoded[1] && xget<XDSPModuleDefinition>(125)->memoryHardcoded[1]);
    EXPECT_TRUE(xget<XDSPModuleDefinition>(65)->mipsHardcoded[1] && xget<XDSPModuleDefinition>(66)->memoryHardcoded[2]);
    EXPECT_EQ(xget<XDSPModuleDefinition>(65)->frequencyOptions.size(), 12);

    // The hidden control-logic row gives four binary parameters of the Kaltor hardware component.
    auto* hardware = dynamic_cast<XDSPModuleDefinition*>(manager.ctlLibrary.XgetDefinition(850000));
    ASSERT_NE(hardware, nullptr);
    EXPECT_EQ(hardware->parameterOrder, juce::Array<signed char>({ 3, 4, 5, 6 }));
    for (auto id : hardware->parameterOrder)
    {
        auto* parameter = hardware->XgetParameter(id);
        EXPECT_NE(dynamic_cast<XCTLParameterDefinition*>(parameter), nullptr);
        EXPECT_EQ(parameter->valueType, X_VALUE_TYPE_BINARY);
        EXPECT_EQ(parameter->duplicatePolicy, 2);
        EXPECT_TRUE(parameter->noPreset);
        EXPECT_TRUE(parameter->defaultValue.isBinaryData());
    }
}

TEST_F(XEmbeddedLibrariesTest, ControlLogicRowsReadTheirPinsAndParameters)
{
    ASSERT_TRUE(loaded);
    auto* andBlock = dynamic_cast<XDSPModuleDefinition*>(manager.ctlLibrary.XgetDefinition("AND____C"));
    ASSERT_NE(andBlock, nullptr);
    EXPECT_EQ(andBlock->definitionID, 800100u);
    EXPECT_EQ(andBlock->category1, "CTL_LOGICS");
    EXPECT_EQ(andBlock->inputCountValues.size(), 63); // 2 to 64
    EXPECT_EQ(andBlock->XgetParameter(0)->duplicatePolicy, 2);
    EXPECT_EQ(andBlock->XgetParameter(1)->duplicatePolicy, 1);
    EXPECT_EQ(andBlock->XgetParameter(1)->modType, 9);

    auto* terminate = manager.ctlLibrary.XgetDefinition("BEXVAR_C");
    auto* terminateByte = dynamic_cast<XDSPModuleDefinition*>(terminate)->XgetParameter(4);
    EXPECT_EQ(terminateByte->optionTexts.size(), 256);
    EXPECT_EQ(terminateByte->XconvertRawValueToDisplayString(0x41), "0x41 (A)");
    EXPECT_EQ(terminateByte->XconvertRawValueToDisplayString(0x22), "0x22");
    EXPECT_EQ(terminateByte->XconvertRawValueToDisplayString(10), "0x0a (<LF>)");

    auto* lua = dynamic_cast<XDSPModuleDefinition*>(manager.ctlLibrary.XgetDefinition(800800));
    const juce::String script = lua->XgetParameter(0)->defaultValue.toString();
    EXPECT_EQ(script.length() - script.replace("\r\n", "").length(), 2 * 33);
    EXPECT_TRUE(script.contains("OutTable[\"3_Binary\"]"));

    auto* slider = dynamic_cast<XDSPModuleDefinition*>(manager.ctlLibrary.XgetDefinition(800701));
    EXPECT_EQ(slider->XgetParameter(4)->XconvertRawValueToDisplayString(505), "50.5");
}

TEST_F(XEmbeddedLibrariesTest, CardSlotsOfAKaltorProcessorWithoutBoardLibraryOfferOnlyNoCard)
{
    ASSERT_TRUE(loaded);
    auto* processor = xget<XKaltorDeviceDefinition>(701008);
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(processor->ioCardMax, 6);
    EXPECT_TRUE(processor->ioCardConfigurable && processor->danteOptionAvailable);
    EXPECT_EQ(processor->processorName, "KLT-SHARC-2");
    EXPECT_EQ(processor->processorDefinition, nullptr); // no processor library in this application
    EXPECT_TRUE(processor->XgetSamplingRates().isEmpty());
    for (int rate = 0; rate < 3; ++rate)
    {
        const auto& options = processor->XgetSlotCardOptions(0, (DormekDSPSamplingRate) rate);
        EXPECT_EQ(options.cardNames, juce::StringArray({ "" }));
        EXPECT_EQ(options.optionTexts, juce::StringArray({ "None" }));
        EXPECT_EQ(options.itemIDs, juce::Array<int>({ 1 }));
    }
}
