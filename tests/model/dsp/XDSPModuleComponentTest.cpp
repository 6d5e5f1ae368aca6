#include <gtest/gtest.h>
#include "model/component/XDSPComponentEditingAttributes.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "model/dsp/XDSPIOModuleComponent.h"
#include "object/XPropertyDataList.h"
#include "object/XDSPModuleDefinition.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XUniqueIOBufferID.h"
#include "tests/model/component/XCompilableTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestXML.h"

namespace
{
/** A DSP module of the definition, initialised as the factory would. */
std::unique_ptr<XDSPModuleComponent> xmodule(XDSPModuleDefinition* dsp)
{
    auto module = std::make_unique<XDSPModuleComponent>();
    module->XobjectInitialize();
    module->definition = dsp; // initialisation looks the definition up by object ID
    return module;
}

/** Installs the two allocators as those of a compile in progress while it lives. */
struct XCompileAllocators
{
    XCompileAllocators(XUniqueAudioIOBufferID& audio, XUniqueLogicIOBufferID& logic)
    {
        XCompilableComponent::C_audioIOBufferSequencePtr = &audio;
        XCompilableComponent::C_logicIOBufferSequencePtr = &logic;
    }
    ~XCompileAllocators()
    {
        XCompilableComponent::C_audioIOBufferSequencePtr = nullptr;
        XCompilableComponent::C_logicIOBufferSequencePtr = nullptr;
    }
};

struct XHeard : XModuleComponentListener
{
    void XcurrentValueUpdatedHandler(unsigned int key, bool all) override { calls.add({ (int) key, all }); }
    void XnumOfFrequencyBandUpdatedHandler(unsigned int) override {}
    void XmoduleResourceUpdateRequestHandler(XBaseObject*) override {}
    juce::Array<std::pair<int, bool>> calls;
};
} // namespace

TEST(XDSPModuleComponent, BuffersAreNumberedPerKindAndReused)
{
    XTestLogCapture log;
    XUniqueKaltorAudioIOBufferID audio; // empty input 4096, empty output 4097, fresh from 4098
    XUniqueKaltorLogicIOBufferID logic;
    audio.XgetNextIOBufferID();
    audio.XgetNextIOBufferID(); // 4098 and 4099 in use
    XCompileAllocators installed(audio, logic);
    auto module = xmodule(nullptr);

    enum XOp
    {
        XNext,
        XRelease,
        XEmptyIn,
        XEmptyOut
    };
    struct XStep
    {
        XOp op;
        int type;
        unsigned short number; // what the step answers, or the number released
        unsigned short highestAudio, highestLogic;
    };
    const XStep steps[] = {
        { XNext, 0, 4100, 4100, 0 },
        { XRelease, 0, 4098, 4100, 0 },
        { XNext, 0, 4098, 4100, 0 },     // the lowest free number; the counter stays
        { XNext, 6, 4098, 4100, 4098 },  // control draws on the logic allocator and counter
        { XNext, 1, 4099, 4100, 4099 },
        { XRelease, 6, 4098, 4100, 4099 },
        { XNext, 1, 4098, 4100, 4099 },
        { XNext, 2, 0, 4100, 4099 },     // network audio: refused
        { XEmptyIn, 0, 4096, 4100, 4099 },
        { XEmptyOut, 6, 4097, 4100, 4099 },
        { XEmptyIn, 2, 0, 4100, 4099 },
    };
    unsigned short highestAudio = 0, highestLogic = 0;
    for (const auto& s : steps)
    {
        unsigned short answer = s.number;
        if (s.op == XNext)
            answer = module->XgetNextIOBuffer(s.type, highestAudio, highestLogic);
        else if (s.op == XRelease)
            module->XreleaseIOBuffer(s.type, s.number);
        else if (s.op == XEmptyIn)
            answer = module->XgetEmptyInputIOBuffer(s.type, highestAudio, highestLogic);
        else
            answer = module->XgetEmptyOutputIOBuffer(s.type, highestAudio, highestLogic);
        EXPECT_EQ(answer, s.number) << s.op << " type " << s.type;
        EXPECT_EQ(highestAudio, s.highestAudio) << s.op << " type " << s.type;
        EXPECT_EQ(highestLogic, s.highestLogic) << s.op << " type " << s.type;
    }
    EXPECT_EQ(log.count("XDSPModuleComponent::XgetNextIOBuffer: Invalid point type!"), 1);
    EXPECT_EQ(log.count("XDSPModuleComponent::XgetEmptyInputIOBuffer: Invalid point type!"), 1);
}

TEST(XDSPModuleComponent, AnExhaustedAllocatorAnswersNoBufferAndSetsTheCounter)
{
    XTestLogCapture log;
    XUniqueBrivantaAudioIOBufferID audio(0, 0, 65521); // one general number left: 65523
    XUniqueKaltorLogicIOBufferID logic;
    auto module = xmodule(nullptr);
    unsigned short highestAudio = 0, highestLogic = 0;
    {
        XCompileAllocators installed(audio, logic);
        EXPECT_EQ(module->XgetNextIOBuffer(0, highestAudio, highestLogic), 65523);
        EXPECT_EQ(module->XgetNextIOBuffer(0, highestAudio, highestLogic), 0xFFFF);
    }
    EXPECT_EQ(highestAudio, 0xFFFF);
    EXPECT_EQ(log.count("XUniqueAudioIOBufferID::XgetNextIOBufferID: Object ID exceed maximum count"), 1);

    // Outside a compile there is no allocator to draw on.
    highestAudio = 0;
    EXPECT_EQ(module->XgetNextIOBuffer(0, highestAudio, highestLogic), 0xFFFF);
    EXPECT_EQ(highestAudio, 0);
    EXPECT_EQ(log.count("XDSPModuleComponent::XgetNextIOBuffer: No IO buffer allocator!"), 1);
}

TEST(XDSPModuleComponent, BandCountAndValidFlagRoundTripThroughAFile)
{
    XTestAppFolder app;
    struct XCase
    {
        const char* attributes;
        int bands;
        bool valid;
        const char* written;
    };
    const XCase cases[] = {
        { "NUM_FRQ=\"3\" INVALID=\"true\"", 3, true, " DSP_TYPE=\"0\" NUM_FRQ=\"3\"" },
        { "DSP_TYPE=\"1\" INVALID=\"TRUE\"", 0, false, " DSP_TYPE=\"1\" NUM_FRQ=\"0\" INVALID=\"TRUE\"" },
        { "NUM_FRQ=\"-2\"", -2, true, " DSP_TYPE=\"0\" NUM_FRQ=\"-2\"" },
    };
    for (const auto& c : cases)
    {
        auto element = XtestParseXML(juce::String("<COMPONENT ") + c.attributes + "/>");
        ASSERT_NE(element, nullptr);
        auto module = xmodule(nullptr);
        EXPECT_TRUE(module->XloadXMLAttribute(element.get()));
        EXPECT_EQ(module->numFrequencyBands, c.bands) << c.attributes;
        EXPECT_EQ(module->auxCount, c.bands) << c.attributes;
        EXPECT_EQ(module->isValid, c.valid) << c.attributes;

        const juce::File file = app.file("module.xml");
        file.deleteFile();
        {
            juce::FileOutputStream stream(file);
            ASSERT_TRUE(module->XupdateXMLAttribute(&stream, false, false));
        }
        const juce::String text = file.loadFileAsString();
        EXPECT_TRUE(text.endsWith(c.written)) << text;

        auto again = xmodule(nullptr);
        again->XloadXMLAttribute(XtestParseXML("<COMPONENT" + text + "/>").get());
        EXPECT_EQ(again->auxCount, c.bands);
        EXPECT_EQ(again->isValid, c.valid);
    }
}

TEST(XDSPModuleComponent, WritesOneWholeComponentElementThatReadsBackWithItsValues)
{
    XTestAppFolder app;
    for (bool withContent : { false, true })
    {
        auto module = xmodule(nullptr);
        module->XsetNumFrequencyBands(2);
        xgiveCurrentValues(*module, { 5 });
        const juce::File file = app.file("module.xml");
        file.deleteFile();
        {
            juce::FileOutputStream stream(file);
            ASSERT_TRUE(module->XupdateXML(&stream, withContent, false, false));
        }
        const juce::String text = file.loadFileAsString();
        EXPECT_TRUE(text.startsWith("\n<COMPONENT ")) << text;
        EXPECT_TRUE(text.endsWith("\n</COMPONENT>")) << text;
        auto element = XtestParseXML(text);
        ASSERT_NE(element, nullptr) << text;
        auto again = xmodule(nullptr);
        ASSERT_TRUE(again->XloadXML(element.get()));
        EXPECT_EQ(again->numFrequencyBands, 2);
        EXPECT_EQ(again->currentValueSet != nullptr, withContent) << text;
    }
}

TEST(XDSPModuleComponent, TheFactoryMakesCompilableModulesWithTheFirstAllowedBandCount)
{
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    manager.XcleanupAllLibraries();
    auto definition = XtestParseXML(juce::String("<DEFINITION ID=\"65\" NAME=\"FIR____0\" IS_MULTI_FREQUENCY=\"TRUE\" "
                                                 "IS_SIGNAL_OUTPUT=\"TRUE\"><DSP_FREQUENCY FRQ_4=\"TRUE\" FRQ_8=\"TRUE\"/>"
                                                 "</DEFINITION>"));
    ASSERT_TRUE(manager.dspLibrary.xloadComponentDefinition(definition.get()));

    std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(65, nullptr, nullptr));
    auto* module = dynamic_cast<XDSPCompilableComponent*>(made.get());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->numFrequencyBands, 4);
    EXPECT_EQ(module->auxCount, 4);
    EXPECT_EQ(module->XgetModuleDefinitionName(), "FIR____0");
    EXPECT_TRUE(module->XisOutput());
    EXPECT_FALSE(module->XisSource());
    EXPECT_EQ(module->allowedInputTags, XComponentVocabulary::C_DSPAllowedInputIO);

    struct XTypeCase
    {
        DormekValueDataType type;
        int processType;
    };
    for (const auto& c : { XTypeCase { X_VALUE_TYPE_INT, 0 }, XTypeCase { X_VALUE_TYPE_STRING, 0 },
                           XTypeCase { X_VALUE_TYPE_BINARY, 2 } })
        EXPECT_EQ(module->XdetermineKaltorProcessType(c.type), c.processType) << c.type;

    // The editor's attributes are made on first use and kept.
    auto* attributes = dynamic_cast<XDSPComponentEditingAttributes*>(module->XcreateEditingAttributes());
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->parent, module);
    EXPECT_EQ(attributes->graphMax, 40.0);
    EXPECT_EQ(module->XcreateEditingAttributes(), attributes);
    made.reset();

    // A multi-frequency definition that allows no band count leaves the count at 0.
    auto bare = XtestParseXML(juce::String("<DEFINITION ID=\"30\" NAME=\"EQ_____0\" IS_MULTI_FREQUENCY=\"TRUE\"/>"));
    ASSERT_TRUE(manager.dspLibrary.xloadComponentDefinition(bare.get()));
    made.reset(XBaseObject::XcreateObject(30, nullptr, nullptr));
    module = dynamic_cast<XDSPCompilableComponent*>(made.get());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->numFrequencyBands, 0);
    made.reset();
    manager.XcleanupAllLibraries();
}

TEST(XDSPModuleComponent, TheCopyBufferCarriesTheShapeAndPastesOnlyOntoTheSameShape)
{
    XDSPModuleDefinition eq, other;
    eq.name = "EQ";
    other.name = "EQ2";
    auto source = xmodule(&eq);
    source->numInGroup = 4;
    source->numOutGroup = 2;
    xgiveCurrentValues(*source, { 1, 2 });
    ASSERT_TRUE(source->XsetCurrentValueToParamCopyBuffer());
    auto& buffer = XModuleParamCopyBuffer::XgetGlobal();
    EXPECT_EQ(buffer.definitionName, "EQ");
    EXPECT_EQ(buffer.numInGroup, 4);
    EXPECT_EQ(buffer.numOutGroup, 2);
    EXPECT_EQ(buffer.auxCount, 0);
    EXPECT_EQ(buffer.XgetNumValues(), 2);

    struct XPasteCase
    {
        XDSPModuleDefinition* dsp;
        int inGroups, outGroups, aux;
        bool pasted;
    };
    const XPasteCase cases[] = {
        { &eq, 4, 2, 0, true },  { &eq, 8, 2, 0, false },  { &eq, 4, 1, 0, false },
        { &eq, 4, 2, 3, false }, { &other, 4, 2, 0, false }, { nullptr, 4, 2, 0, false },
    };
    for (const auto& c : cases)
    {
        auto target = xmodule(c.dsp);
        target->numInGroup = c.inGroups;
        target->numOutGroup = c.outGroups;
        target->XsetNumFrequencyBands(c.aux);
        xgiveCurrentValues(*target, { 2, 3 });
        target->currentValueSet->XfindValue(2)->value = 99;
        XHeard heard;
        target->XaddModuleListener(&heard);
        EXPECT_EQ(target->XapplyParamCopyBuffer(), c.pasted) << c.inGroups << c.outGroups << c.aux;
        EXPECT_EQ(target->currentValueSet->XfindValue(2)->value, juce::var(c.pasted ? 20 : 99));
        EXPECT_EQ(target->currentValueSet->XgetNumValues(), 2);
        EXPECT_EQ(heard.calls.size(), c.pasted ? 1 : 0);
        if (c.pasted)
            EXPECT_EQ(heard.calls[0], std::make_pair(0, true));
    }
}

namespace
{
struct XResourceHeard : XModuleComponentListener
{
    void XcurrentValueUpdatedHandler(unsigned int, bool) override {}
    void XnumOfFrequencyBandUpdatedHandler(unsigned int bands) override { bandCounts.add((int) bands); }
    void XmoduleResourceUpdateRequestHandler(XBaseObject* module) override { asked.add(module); }
    juce::Array<int> bandCounts;
    juce::Array<XBaseObject*> asked;
};

std::unique_ptr<XDSPModuleDefinition> xloadedDefinition(const juce::String& text)
{
    auto definition = std::make_unique<XDSPModuleDefinition>();
    definition->XloadXML(XtestParseXML(text).get());
    return definition;
}
} // namespace

TEST(XDSPModuleComponent, BandRowsFollowTheDefinitionAndBandEditsAskForNewFigures)
{
    struct XRowCase
    {
        const char* definition;
        juce::Array<int> rows; // of 12, 168, 180, 181, 182, 211
        DormekPropertyID optionRow;
    };
    const XRowCase cases[] = {
        { "<DEFINITION ID=\"125\" IS_MULTI_FREQUENCY=\"TRUE\"><DSP_FREQUENCY FRQ_2=\"TRUE\" FRQ_4=\"TRUE\"/></DEFINITION>",
          { 168 }, 168 },
        { "<DEFINITION ID=\"65\" IS_MULTI_FREQUENCY=\"TRUE\"><DSP_FREQUENCY FRQ_2=\"TRUE\" FRQ_4=\"TRUE\"/></DEFINITION>",
          { 180 }, 0 },
        { "<DEFINITION ID=\"66\" IS_MULTI_FREQUENCY=\"TRUE\"/>", { 180, 181, 182 }, 0 },
        { "<DEFINITION ID=\"30\" IS_MULTI_FREQUENCY=\"TRUE\"><DSP_FREQUENCY FRQ_2=\"TRUE\" FRQ_4=\"TRUE\"/></DEFINITION>",
          { 12 }, 12 },
        { "<DEFINITION ID=\"151\"/>", { 211 }, 0 },
        { "<DEFINITION ID=\"125\"/>", {}, 0 },
        { "<DEFINITION ID=\"0\" IS_MULTI_FREQUENCY=\"TRUE\"/>", {}, 0 },
    };
    for (const auto& c : cases)
    {
        auto dsp = xloadedDefinition(c.definition);
        auto module = xmodule(dsp.get());
        module->XsetNumFrequencyBands(4);
        module->currentValueSet = std::make_unique<XModulePreset>();
        juce::var coefficients(juce::MemoryBlock(4096));
        module->currentValueSet->XsetValue((int) XDSPModuleComponent::C_coefficientKey, coefficients);
        XPropertyDataList rows;
        EXPECT_TRUE(module->XloadPropertyAttributes(rows, true, true));
        juce::Array<int> present;
        for (int row : { 12, 168, 180, 181, 182, 211 })
            if (rows.rows[row].present)
                present.add(row);
        EXPECT_EQ(present, c.rows) << c.definition;
        if (c.optionRow != 0)
        {
            EXPECT_EQ(rows.rows[c.optionRow].optionValues, juce::Array<int>({ 2, 4 }));
            EXPECT_EQ(rows.rows[c.optionRow].optionTexts, juce::StringArray("2", "4"));
        }
        for (int row : c.rows)
            if (row != 181 && row != 211)
                EXPECT_EQ((int) rows.rows[row].value, row == 182 ? 1024 : 4) << c.definition;
        EXPECT_EQ(rows.rows[182].readOnly, rows.rows[182].present) << c.definition; // always read-only
        EXPECT_FALSE(rows.rows[180].readOnly);
        if (rows.rows[181].present)
            EXPECT_EQ(rows.rows[181].value.toString(), "Load Coefficients");
        if (rows.rows[211].present)
            EXPECT_EQ(rows.rows[211].value.toString(), "Modify Config");
    }

    auto fir = xloadedDefinition("<DEFINITION ID=\"65\" IS_MULTI_FREQUENCY=\"TRUE\"/>");
    auto module = xmodule(fir.get());
    XResourceHeard first, last;
    module->XaddResourceListener(&first);
    module->XaddResourceListener(&last);
    module->XaddModuleListener(&last);
    struct XEditCase
    {
        DormekPropertyID row;
        int value;
        bool taken;
        int asked; // resource requests per listener
        juce::Array<int> bandCounts;
    };
    const XEditCase edits[] = { { 180, 12, true, 1, { 12 } }, { 12, 3, true, 1, {} }, { 168, 5, true, 1, {} },
                                { 99, 7, false, 0, {} } };
    for (const auto& e : edits)
    {
        first.asked.clear();
        last.bandCounts.clear();
        juce::var value(e.value);
        EXPECT_EQ(module->XupdatePropertyAttributes(e.row, value), e.taken) << e.row;
        EXPECT_EQ(first.asked.size(), e.asked) << e.row;
        EXPECT_EQ(last.bandCounts, e.bandCounts) << e.row;
        if (e.taken)
        {
            EXPECT_EQ(module->numFrequencyBands, e.value);
            EXPECT_EQ(module->auxCount, e.value);
            EXPECT_EQ(first.asked[0], module.get());
        }
    }
    module->XremoveResourceListener(&first);
    EXPECT_EQ(module->resourceListeners, juce::Array<XModuleComponentListener*>({ &last }));
}

TEST(XDSPModuleComponent, OnlyTheFirstThirdPartyListLoadsAndPlainModulesHaveNoPhysicalPoints)
{
    auto module = xmodule(nullptr);
    auto element = XtestParseXML(juce::String(
        "<COMPONENT DSP_TYPE=\"1\"><dsp_3rdparty_list><DSP_3RD_PARTY MT=\"1\" C=\"2\" A=\"0\" P=\"3\" N=\"First\"/>"
        "</dsp_3rdparty_list><DSP_3RDPARTY_LIST><DSP_3RD_PARTY MT=\"4\" C=\"0\" A=\"0\" P=\"1\" N=\"Second\"/>"
        "<DSP_3RD_PARTY MT=\"4\" C=\"0\" A=\"0\" P=\"2\" N=\"Third\"/></DSP_3RDPARTY_LIST></COMPONENT>"));
    ASSERT_TRUE(module->XloadXML(element.get()));
    ASSERT_EQ(module->XgetNum3rdPartyConfig(), 1);
    EXPECT_EQ(module->thirdPartyList->entries.begin()->second->name, "First");
    EXPECT_EQ(module->thirdPartyList->parent, module.get());

    XDSPModuleComponent* asBase = module.get();
    EXPECT_EQ(asBase->XgetPhysicalInputConnection(), -1);
    EXPECT_EQ(asBase->XgetPhysicalOutputConnection(), -1);
    EXPECT_EQ(asBase->XgetModuleChannelOffset(), 0);
    EXPECT_EQ(asBase->optionFlags, 2u);
    XDSPAudioIOModuleComponent io;
    io.XobjectInitialize();
    io.physicalInputConnections = 6;
    asBase = &io;
    EXPECT_EQ(asBase->XgetPhysicalInputConnection(), 6);
    EXPECT_EQ(asBase->XgetPhysicalOutputConnection(), 0);
}
