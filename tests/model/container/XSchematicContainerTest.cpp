// The DSP schematic: its figures as value lists in real files read back, the system-module groups,
// the ID look-up that falls back on the system modules, safe saving, removal with undo and while
// loading, and the preset operations across its modules.
#include <gtest/gtest.h>

#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "model/container/XSchematicContainer.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "object/XAWDSPModuleDefinition.h"
#include "object/XPropertyDataList.h"
#include "object/XUniqueName.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
// The factory hands back a base pointer, and the cast yields an empty result when the ID makes
// something that is not a schematic. The default ID gives the plain schematic, while 130028 gives
// the Dalmirante variant.
std::unique_ptr<XSchematicContainer> xmakeSchematic(DormekObjectID id = 130005)
{
    return std::unique_ptr<XSchematicContainer>(
        dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(id, nullptr, nullptr)));
}

/** The schematic element of a file with the four system modules (groups in the order given). */
juce::String xschematicText(const juce::String& attributes, const juce::String& groups)
{
    // The Mixer child has component ID 7, clear of the IDs 1 to 4 used by the system modules
    // below. The attributes are pasted in as raw XML, so a caller has to escape special characters
    // itself.
    return "<DORMEK><SCHEMATIC DEF_ID=\"130005\" " + attributes + ">"
           + "<COMPONENT DEF_ID=\"65\" COMP_ID=\"7\" NAME=\"Mixer\"/>" + groups + "</SCHEMATIC></DORMEK>";
}

// The groups are out of written order and in mixed case on purpose. Definition 65516 stands in
// both the CPU and the core-2 group, so only the element name can tell which slot a module belongs
// to.
const char* const C_kaltorGroups = "<hw_comp><COMPONENT DEF_ID=\"65519\" COMP_ID=\"2\" NAME=\"Analog\"/></hw_comp>"
                                   "<SYS_COMP><COMPONENT DEF_ID=\"65518\" COMP_ID=\"3\"/></SYS_COMP>"
                                   "<Cpu_Comp><COMPONENT DEF_ID=\"65516\" COMP_ID=\"1\" NAME=\"Cpu\"/></Cpu_Comp>"
                                   "<SYS_COMP_CORE2><COMPONENT DEF_ID=\"65516\" COMP_ID=\"4\"/></SYS_COMP_CORE2>";

// The parsed tree lives only for this call, so the schematic cannot rely on its elements
// afterwards. Text that does not parse counts as a failed load.
bool xload(XSchematicContainer& schematic, const juce::String& text)
{
    auto root = XparseForTest(text);
    return root != nullptr && schematic.XloadXML(root->getChildByName("SCHEMATIC"));
}

// Returns the first match in the whole text, which is the schematic's own attribute when it has
// one, since its start tag comes before its children.
juce::String xattribute(const juce::String& written, const juce::String& name)
{
    // The leading space keeps a name from matching the tail of a longer one.
    const int start = written.indexOf(" " + name + "=\"");
    // A missing attribute must differ from an empty one: with no cores MIPS is written as an empty
    // string, whereas an unset Phatom is not written at all.
    if (start < 0)
        return "<none>";
    // The 3 covers the space, the equals sign and the opening quote. For MIPS found at 0 the value
    // starts at 0 + 4 + 3 = 7.
    const int value = start + name.length() + 3;
    return written.substring(value, written.indexOf(value, "\""));
}

// The module is created against the schematic's container object and then handed over to it. The
// returned pointer is for looking only; the caller must not delete it.
XDSPCompilableComponent* xaddModule(XSchematicContainer& schematic)
{
    auto* module = dynamic_cast<XDSPCompilableComponent*>(XBaseObject::XcreateObject(65, schematic.XgetContainerObject(), nullptr));
    schematic.XaddChild(module);
    return module;
}
} // namespace

// The number of figures in a list is the core count capped at three: 0 cores give an empty list, 2
// give two figures and 5 give three.
TEST(XSchematicContainer, WritesOneFigurePerCoreUpToThreeAndTheCountsItHolds)
{
    XTestAppFolder folder;
    struct Case { unsigned int cores; double phantom; int audioBuffers; const char* mips; const char* memory7; const char* phatom; const char* audio; };
    // The audio buffer count is written in 16 bits, so 65537 comes out as 1 while 65535 is kept. A
    // phantom load of -1 means not set and leaves the attribute out; 0 is a real figure and is
    // written.
    const Case cases[] = {
        { 1, -1.0, 12, "36.6633", "0.637817", "<none>", "12" },
        { 2, 0.0, 65537, "36.6633 2.05714", "0.637817 0", "0", "1" },
        { 0, 12.5, 0, "", "", "12.5", "0" },
        { 5, -1.0, 65535, "36.6633 2.05714 0", "0.637817 0 0", "<none>", "65535" },
    };
    for (const Case& c : cases)
    {
        auto schematic = xmakeSchematic();
        ASSERT_NE(schematic, nullptr);
        schematic->numDSPCores = c.cores;
        // The inputs carry one digit more than the file keeps. Six significant digits turn
        // 36.66331 into 36.6633 and 2.057142 into 2.05714.
        schematic->mipsUse[0] = 36.66331;
        schematic->mipsUse[1] = 2.057142;
        // The first index is the core, the second the memory. Attribute names count from one, so
        // index 6 is written as Memory7.
        schematic->memoryUse[0][6] = 0.6378171;
        schematic->phantomLoad = c.phantom;
        schematic->audioIOBufferCount = c.audioBuffers;
        const juce::String written = XwriteToFile(*schematic, folder.file("s.xml"));
        EXPECT_EQ(xattribute(written, "MIPS"), c.mips) << c.cores;
        EXPECT_EQ(xattribute(written, "Memory7"), c.memory7) << c.cores;
        // A memory without any use still gets a 0 for each core, so the lists keep the same length
        // as MIPS.
        EXPECT_EQ(xattribute(written, "Memory1"), c.cores == 0 ? "" : c.cores == 1 ? "0" : c.cores == 2 ? "0 0" : "0 0 0");
        EXPECT_EQ(xattribute(written, "Phatom"), c.phatom) << c.cores;
        EXPECT_EQ(xattribute(written, "AUDIO_IO_BUFFER"), c.audio) << c.cores;
        EXPECT_EQ(xattribute(written, "MODEL"), "Generic");
        EXPECT_EQ(xattribute(written, "FILE_HASH"), XUtility::C_signatureEmptyHash);
        // The element brings its own newline in front and none behind, which fixes how it joins
        // the text around it.
        EXPECT_TRUE(written.startsWith("\n<SCHEMATIC DEF_ID=\"130005\"")) << written;
        EXPECT_TRUE(written.endsWith("\n</SCHEMATIC>")) << written;
    }
}

// Each figure starts at 9 so that a core the file does not mention can be told from one that was
// read as 0.
TEST(XSchematicContainer, ReadsValueListsTokenByTokenAndIgnoresWhatItDoesNotOwn)
{
    struct Case { const char* attributes; double mips[3]; double phantom; int audio; int logic; unsigned int cores; };
    // Tokens go to the cores by position. A fourth is dropped, a short list leaves the other cores
    // as they were, the empty token between two spaces reads as 0, and so does the text x. The
    // character references put a real tab and newline into the value, and both separate tokens.
    // Attribute names are matched by case, so mips changes nothing, and IO_BUFFER feeds neither
    // buffer count.
    const Case cases[] = {
        { "MIPS=\"1.5 2 3 4\"", { 1.5, 2, 3 }, -1.0, 0, 0, 1 },
        { "MIPS=\"7\"", { 7, 9, 9 }, -1.0, 0, 0, 1 },
        { "MIPS=\"1  3\" Phatom=\"0\"", { 1, 0, 3 }, 0.0, 0, 0, 1 },
        { "MIPS=\"1&#9;2e1&#10;x\" Phatom=\"-2.5e1\"", { 1, 20, 0 }, -25.0, 0, 0, 1 },
        { "IO_BUFFER=\"40\" NUM_DSP_CORE=\"2\"", { 9, 9, 9 }, -1.0, 0, 0, 2 },
        { "AUDIO_IO_BUFFER=\" 12x\" LOGIC_IO_BUFFER=\"-3\" MODEL=\"Other\" FILE_HASH=\"abc\"", { 9, 9, 9 }, -1.0, 12, -3, 1 },
        { "mips=\"5\" NUM_DSP_CORE=\"0\"", { 9, 9, 9 }, -1.0, 0, 0, 0 },
    };
    for (const Case& c : cases)
    {
        auto schematic = xmakeSchematic();
        for (double& figure : schematic->mipsUse)
            figure = 9;
        // Unlike the MIPS figures, the phantom load does not survive a load that lacks its
        // attribute: it goes from 50 back to -1.
        schematic->phantomLoad = 50;
        ASSERT_TRUE(xload(*schematic, xschematicText(c.attributes, ""))) << c.attributes;
        for (int core = 0; core < 3; ++core)
            EXPECT_EQ(schematic->mipsUse[core], c.mips[core]) << c.attributes << " core " << core;
        EXPECT_EQ(schematic->phantomLoad, c.phantom) << c.attributes;
        EXPECT_EQ(schematic->audioIOBufferCount, c.audio) << c.attributes;
        EXPECT_EQ(schematic->logicIOBufferCount, c.logic) << c.attributes;
        // Without NUM_DSP_CORE the count is 1, but an explicit 0 is kept as 0.
        EXPECT_EQ(schematic->numDSPCores, c.cores) << c.attributes;
    }
}

// IDs 1 to 4 are not among the children here, so these look-ups can only succeed through the
// fallback on the system modules.
TEST(XSchematicContainer, LoadsGroupsInAnyOrderAndCaseAndFallsBackOnSystemModulesByID)
{
    XTestAppFolder folder;
    auto schematic = xmakeSchematic();
    ASSERT_TRUE(xload(*schematic, xschematicText("DSP_TYPE=\"1\"", C_kaltorGroups)));
    ASSERT_NE(schematic->cpuModule, nullptr);
    ASSERT_NE(schematic->hardwareModule, nullptr);
    ASSERT_NE(schematic->systemModule, nullptr);
    ASSERT_NE(schematic->core2SystemModule, nullptr);
    EXPECT_EQ(schematic->XgetChildComponent(1), schematic->cpuModule.get());
    EXPECT_EQ(schematic->XgetChildComponent(2), schematic->hardwareModule.get());
    EXPECT_EQ(schematic->XgetChildComponent(3), schematic->systemModule.get());
    EXPECT_EQ(schematic->XgetChildComponent(4), schematic->core2SystemModule.get());
    EXPECT_EQ(schematic->XgetChildComponent(5), nullptr);
    EXPECT_EQ(schematic->XgetChildComponentName(1), "Cpu");
    EXPECT_EQ(schematic->XgetChildComponentName(7), "Mixer");
    // Loading records nothing, so a user cannot undo parts of a freshly opened file.
    EXPECT_TRUE(schematic->XgetUndoStack().empty());

    // Written groups come in the fixed order, each start tag on a new line; the file reads back
    // into a schematic that writes the same bytes.
    const juce::File first = folder.file("first.xml");
    ASSERT_TRUE(schematic->XsaveSchematicXML(first, true));
    const juce::String text = first.loadFileAsString();
    // The closing bracket in the search text keeps SYS_COMP from matching SYS_COMP_CORE2. The
    // chained comparison below also proves that each group was found, as a missing one would give
    // -1.
    const int cpu = text.indexOf("\n<CPU_COMP>\n<COMPONENT");
    const int hw = text.indexOf("\n<HW_COMP>\n<COMPONENT");
    const int sys = text.indexOf("\n<SYS_COMP>\n<COMPONENT");
    const int core2 = text.indexOf("\n<SYS_COMP_CORE2>\n<COMPONENT");
    EXPECT_TRUE(cpu > 0 && cpu < hw && hw < sys && sys < core2) << text;
    auto again = xmakeSchematic();
    ASSERT_TRUE(again->XloadSchematicXML(first));
    const juce::File second = folder.file("second.xml");
    ASSERT_TRUE(again->XsaveSchematicXML(second, true));
    // Comparing whole texts catches a value that is lost or reformatted on the way through load
    // and save.
    EXPECT_EQ(second.loadFileAsString(), text);

    // Without a core-2 module: no group written, ID 4 answers nothing; a child with ID 1 wins.
    auto brivanta = xmakeSchematic();
    // The child and the CPU module share ID 1 here. Children are searched first, so the child
    // answers and the CPU module can only be reached through its own member.
    ASSERT_TRUE(xload(*brivanta, "<DORMEK><SCHEMATIC><COMPONENT DEF_ID=\"65\" COMP_ID=\"1\"/>"
                                 "<CPU_COMP><COMPONENT DEF_ID=\"65529\" COMP_ID=\"1\"/></CPU_COMP></SCHEMATIC></DORMEK>"));
    EXPECT_EQ(brivanta->XgetChildComponent(4), nullptr);
    ASSERT_NE(brivanta->cpuModule, nullptr);
    EXPECT_NE(brivanta->XgetChildComponent(1), brivanta->cpuModule.get());
    EXPECT_EQ(brivanta->XgetChildComponent(1), brivanta->XgetChildren()[0]);
    EXPECT_FALSE(XwriteToFile(*brivanta, folder.file("b.xml")).contains("SYS_COMP_CORE2"));
}

TEST(XSchematicContainer, ASavedFileCarriesTheSignatureFillerAndAFailedSaveLeavesTheTarget)
{
    XTestAppFolder folder;
    XTestLogCapture log;
    auto schematic = xmakeSchematic();
    ASSERT_TRUE(xload(*schematic, xschematicText("", C_kaltorGroups)));
    const juce::File target = folder.file("export.xml");

    // Signed the way a design file is signed: the digest of the text with the filler in its place.
    ASSERT_TRUE(schematic->XsaveSchematicXML(target, true));
    // A successful save also clears the modified flag.
    EXPECT_FALSE(schematic->modified);
    const juce::String text = target.loadFileAsString();
    // The digest has to be taken while the filler is still in the file, because validation
    // compares against the text in that state.
    const juce::String digest = XUtility::XgenerateFileHashCode(target);
    const juce::File signedFile = folder.file("signed.xml");
    // The null line ending makes JUCE write the text unchanged. Converted line ends would alter
    // the bytes and the digest would no longer match.
    ASSERT_TRUE(signedFile.replaceWithText(text.replace(XUtility::C_signatureEmptyHash, digest), false, false, nullptr));
    EXPECT_TRUE(XUtility::XvalidateFileSignature(signedFile));

    // Saved through a temporary file of its own: a directory planted under the old fixed name in
    // the application folder is no obstacle; a target that cannot be replaced (a folder) stays.
    schematic->numDSPCores = 2;
    const juce::File applicationFolder(XSystemSetting::C_Singleton.applicationFolder);
    ASSERT_TRUE(applicationFolder.getChildFile(XSchematicContainer::C_tempFileName).createDirectory());
    EXPECT_TRUE(schematic->XsaveSchematicXML(target, true));
    EXPECT_NE(target.loadFileAsString(), text);
    const juce::File blocked = folder.file("blocked.xml");
    // Creating the file also creates its parent, so blocked.xml becomes a folder with something in
    // it, which a save cannot replace.
    ASSERT_TRUE(blocked.getChildFile("kept.txt").create());
    EXPECT_FALSE(schematic->XsaveSchematicXML(blocked, true));
    EXPECT_TRUE(blocked.isDirectory());
    EXPECT_EQ(log.count("XSchematicContainer::XsaveSchematicXML: Error copying temp file"), 1);
}

TEST(XSchematicContainer, RemovalIsUndoneWithTheSameModuleAndDeletesWhileLoading)
{
    auto schematic = xmakeSchematic();
    // The type is set before the module is added because adding passes it on to the module, as the
    // check on dspDeviceType shows.
    schematic->dspType = 1;
    XDSPCompilableComponent* module = xaddModule(*schematic);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->dspDeviceType, 1);
    // The schematic listens to its modules for resource changes. The registration must follow the
    // module out on removal and back in on undo.
    EXPECT_TRUE(module->resourceListeners.contains(schematic.get()));

    // Outside loading the removed module stays alive for the undo, so the same object returns and
    // the pointer held here remains valid.
    schematic->XremoveChild(module);
    EXPECT_FALSE(module->resourceListeners.contains(schematic.get()));
    EXPECT_TRUE(schematic->XgetChildren().isEmpty());
    schematic->XperformUndoAction();
    ASSERT_EQ(schematic->XgetChildren().size(), 1);
    EXPECT_EQ(schematic->XgetChildren()[0], module);
    EXPECT_TRUE(module->resourceListeners.contains(schematic.get()));

    // While loading the removal deletes the module at once (the sanitizer build sees any later use).
    schematic->loading = true;
    schematic->XremoveChild(module);
    schematic->loading = false;
    EXPECT_TRUE(schematic->XgetChildren().isEmpty());
    schematic->XperformUndoAction();
    EXPECT_TRUE(schematic->XgetChildren().isEmpty());
}

// Preset operations search in the opposite order to the ID look-up: there a child with the same ID
// wins, here the system module does.
TEST(XSchematicContainer, PresetOperationsVisitTheSystemModulesBeforeTheChildren)
{
    auto schematic = xmakeSchematic();
    ASSERT_TRUE(xload(*schematic, xschematicText("", C_kaltorGroups)));
    // A DSP module child that also carries ID 2 does not shadow the hardware module.
    auto* module = dynamic_cast<XDSPCompilableComponent*>(schematic->XgetChildren()[0]);
    ASSERT_NE(module, nullptr);
    // Now two modules answer to ID 2, so a value written to the child instead of the hardware
    // module would show in the checks below.
    module->componentID = 2;

    juce::var value(42);
    // The first two arguments are the preset and the component ID. The next four are the address
    // inside the preset, the same 1, 2, 3, 4 that XgetValue takes below.
    schematic->XsetDataValueToPreset(199, 2, 1, 2, 3, 4, value);
    ASSERT_NE(schematic->hardwareModule->presets[199], nullptr);
    EXPECT_EQ(module->presets[199], nullptr);
    juce::var read;
    EXPECT_TRUE(schematic->hardwareModule->presets[199]->XgetValue(1, 2, 3, 4, read));
    EXPECT_EQ((int) read, 42);
    juce::var replaced(7);
    // Writing to the same address again replaces the value; the preset now reads 7 instead of 42.
    schematic->XsetDataValueToPreset(199, 2, 1, 2, 3, 4, replaced);
    schematic->hardwareModule->presets[199]->XgetValue(1, 2, 3, 4, read);
    EXPECT_EQ((int) read, 7);

    // Preset 200 cannot be written through this call: the system module with ID 3 gets no extra
    // preset from it.
    schematic->XsetDataValueToPreset(200, 3, 1, 2, 3, 4, value);
    EXPECT_EQ(schematic->systemModule->extraPreset, nullptr);
    EXPECT_TRUE(schematic->XhasPresetDefined(199));
    EXPECT_FALSE(schematic->XhasPresetDefined(198));
    // Even after the hardware module has been asked directly for preset 200, the schematic does
    // not report it as defined.
    schematic->hardwareModule->xobtainPreset(200);
    EXPECT_FALSE(schematic->XhasPresetDefined(200));

    schematic->XremovePresetValues(199);
    EXPECT_FALSE(schematic->XhasPresetDefined(199));
    // Copying succeeds although this test never set a value in preset 3.
    EXPECT_TRUE(schematic->XcopyPresetValues(3, 4));

    // This order is not the order of the file: the CPU module comes after the other system modules
    // here but is written first. The children follow last.
    const auto order = schematic->XgetModulesInModuleOrder();
    ASSERT_EQ(order.size(), 5);
    EXPECT_EQ(order[0], schematic->hardwareModule.get());
    EXPECT_EQ(order[1], schematic->systemModule.get());
    EXPECT_EQ(order[2], schematic->core2SystemModule.get());
    EXPECT_EQ(order[3], schematic->cpuModule.get());
    EXPECT_EQ(order[4], module);
}

// The flag is compared by exact text, so lower-case true and an empty value both leave it off.
TEST(XSchematicContainer, TheDalmiranteVariantSetsPureAWOnlyForExactlyTRUE)
{
    XTestAppFolder folder;
    struct Case { const char* value; bool set; };
    for (const Case& c : { Case { "TRUE", true }, Case { "true", false }, Case { "", false } })
    {
        auto schematic = xmakeSchematic(130028);
        ASSERT_NE(schematic, nullptr);
        auto* dalmirante = dynamic_cast<XDalmiranteSchematicContainer*>(schematic.get());
        ASSERT_NE(dalmirante, nullptr);
        // The variant has an element name of its own and is loaded here straight from the root,
        // without the DORMEK wrapper.
        auto root = XparseForTest("<DALMIRANTE_SCHEMATIC PURE_AW=\"" + juce::String(c.value) + "\"/>");
        ASSERT_TRUE(schematic->XloadXML(root.get()));
        EXPECT_EQ(dalmirante->pureAW, c.set) << c.value;
        const juce::String written = XwriteToFile(*schematic, folder.file("d.xml"));
        EXPECT_TRUE(written.startsWith("\n<DALMIRANTE_SCHEMATIC ")) << written;
        // The attribute reads TRUE in the written file only when the flag is set, so the value
        // survives a round trip either way.
        EXPECT_EQ(written.contains(" PURE_AW=\"TRUE\""), c.set) << written;
    }
}

// Rows 44 and 58 show MIPS and memory of core zero, rows 45 and 59 those of the last core.
TEST(XSchematicContainer, RowsShowCoreZeroAndTheLastCoreAndTheSamplingRateChangesOnlyWhenNew)
{
    struct Case { unsigned int cores; bool core0; bool lastCore; double last; };
    // The last core is the core count capped at three, less one. With 5 cores that is index 2,
    // giving MIPS 3 and memory 7; with 2 cores it is index 1, giving MIPS 2 and memory 0. A single
    // core fills no last-core row, since it would repeat core zero.
    for (const Case& c : { Case { 0, false, false, 0 }, Case { 1, true, false, 0 }, Case { 2, true, true, 2 },
                           Case { 5, true, true, 3 } })
    {
        auto schematic = xmakeSchematic();
        schematic->numDSPCores = c.cores;
        schematic->mipsUse[0] = 1;
        schematic->mipsUse[1] = 2;
        schematic->mipsUse[2] = 3;
        schematic->memoryUse[2][6] = 7;
        XPropertyDataList rows;
        ASSERT_TRUE(schematic->XloadPropertyAttributes(rows, false, false));
        EXPECT_EQ(rows.rows[44].present, c.core0) << c.cores;
        EXPECT_EQ(rows.rows[58].present, c.core0) << c.cores;
        EXPECT_EQ(rows.rows[45].present, c.lastCore) << c.cores;
        if (c.lastCore)
        {
            EXPECT_EQ((double) rows.rows[45].value, c.last) << c.cores;
            EXPECT_EQ((double) rows.rows[59].value, c.cores == 5 ? 7.0 : 0.0) << c.cores;
        }
        EXPECT_FALSE(rows.rows[210].present);
        EXPECT_FALSE(rows.rows[43].present);
    }

    auto schematic = xmakeSchematic();
    // The allowed rates become the choices of row 43, where 1 stands for 48K and 2 for 96K.
    schematic->allowedSamplingRates.add(DORMEK_SAMPLING_RATE_48K, DORMEK_SAMPLING_RATE_96K);
    // Zero counts as a phantom load that is set, so row 210 is expected below.
    schematic->phantomLoad = 0;
    XPropertyDataList rows;
    schematic->XloadPropertyAttributes(rows, true, true);
    EXPECT_EQ((int) rows.rows[43].value, 1);
    EXPECT_EQ(rows.rows[43].optionValues, juce::Array<int>({ 1, 2 }));
    EXPECT_TRUE(rows.rows[210].present);
    // With the stale flag cleared and 99 as a marker, any recalculation shows at once. Setting the
    // rate already in use must return false and leave both untouched.
    schematic->resourceStale = false;
    schematic->mipsCapacity = 1000;
    schematic->mipsUse[0] = 99;
    juce::var same(1), faster(2);
    EXPECT_FALSE(schematic->XupdatePropertyAttributes(43, same));
    EXPECT_FALSE(schematic->resourceStale);
    EXPECT_EQ(schematic->mipsUse[0], 99);
    EXPECT_TRUE(schematic->XupdatePropertyAttributes(43, faster));
    EXPECT_EQ(schematic->samplingRate, DORMEK_SAMPLING_RATE_96K);
    // The report is computed again at once: no modules, the Brivanta reserve of 129 MIPS.
    EXPECT_FALSE(schematic->resourceStale);
    // The reserve is shown as a percentage of the capacity: 129 of 1000 MIPS is 12.9.
    EXPECT_DOUBLE_EQ(schematic->mipsUse[0], 12.9);
    EXPECT_TRUE(schematic->modified);
}

TEST(XSchematicContainer, AnOfflinePresetReachesOnlyTheModulesHoldingItAndTellsTheirListeners)
{
    // Records only the value updates. The other two callbacks must exist for the listener to be
    // created but have no part in this test.
    struct XHeard : XModuleComponentListener
    {
        void XcurrentValueUpdatedHandler(unsigned int key, bool all) override { calls.push_back({ (int) key, all }); }
        void XnumOfFrequencyBandUpdatedHandler(unsigned int) override {}
        void XmoduleResourceUpdateRequestHandler(XBaseObject*) override {}
        std::vector<std::pair<int, bool>> calls;
    };
    auto schematic = xmakeSchematic();
    XDSPCompilableComponent* holding = xaddModule(*schematic);
    XDSPCompilableComponent* other = xaddModule(*schematic);
    for (auto* module : { holding, other })
    {
        // Both modules start with a 0 at the same address, so the preset has a current value to
        // overwrite and the two can be compared fairly.
        module->currentValueSet = std::make_unique<XModulePreset>();
        juce::var zero(0);
        module->currentValueSet->XsetValue(0, 0, 0, 1, zero);
    }
    juce::var five(5);
    // Only the first module receives preset 7, because the call addresses a single component ID.
    schematic->XsetDataValueToPreset(7, holding->componentID, 0, 0, 0, 1, five);
    XHeard heardHolding, heardOther;
    // The listeners join after the preset is written, so the calls they collect come from applying
    // it.
    holding->XaddModuleListener(&heardHolding);
    other->XaddModuleListener(&heardOther);

    schematic->XapplyOfflinePreset(8); // no module holds it
    EXPECT_TRUE(heardHolding.calls.empty());
    schematic->XapplyOfflinePreset(7);
    juce::var value;
    EXPECT_TRUE(holding->currentValueSet->XgetValue(0, 0, 0, 1, value));
    EXPECT_EQ((int) value, 5);
    // A module reports the whole preset with one call, key 0 and the all flag, rather than one
    // call per value.
    EXPECT_EQ(heardHolding.calls, (std::vector<std::pair<int, bool>> { { 0, true } }));
    EXPECT_TRUE(heardOther.calls.empty());
    // The listeners are destroyed before the schematic at the end of the test, so they must be
    // taken off the modules first.
    holding->XremoveModuleListener(&heardHolding);
    other->XremoveModuleListener(&heardOther);
}

TEST(XSchematicContainer, ThirdPartyEntriesAreSetRemovedCountedAndWrittenWithTheirModule)
{
    XTestAppFolder folder;
    XUniqueName names;
    unsigned int count = 0;
    auto empty = xmakeSchematic();
    // Removing with component ID 0 succeeds even when there is nothing to remove, while an ID that
    // no module has is refused. Neither call changes the count, which still starts from 0 below.
    EXPECT_TRUE(empty->Xremove3rdPartyControlConfig(0x01FF0002, 0, names, count));
    EXPECT_FALSE(empty->Xremove3rdPartyControlConfig(0x01FF0002, 7, names, count));
    EXPECT_FALSE(empty->Xhas3rdPartyConfigDefined());

    auto schematic = xmakeSchematic();
    ASSERT_TRUE(xload(*schematic, xschematicText("", C_kaltorGroups)));
    juce::String gain("Lobby Gain"), mute("lobby gain"), other("Lobby Mute");
    EXPECT_TRUE(schematic->Xset3rdPartyControlConfig(0x01FF0002, 7, gain, names, count));
    EXPECT_FALSE(schematic->Xset3rdPartyControlConfig(0x01FF0003, 7, mute, names, count)); // name taken in any case
    EXPECT_TRUE(schematic->Xset3rdPartyControlConfig(0x01FF0003, 2, other, names, count));
    // No module has ID 9, and the name is already in use as well. The refusal leaves the count at
    // 2.
    EXPECT_FALSE(schematic->Xset3rdPartyControlConfig(0x01FF0003, 9, other, names, count));
    EXPECT_EQ(count, 2u);
    EXPECT_TRUE(schematic->Xhas3rdPartyConfigDefined());
    // Starting from 5 shows that the call adds to the total instead of replacing it: 5 + 2 = 7.
    unsigned int total = 5;
    schematic->Xcheck3rdPartyControlConfigCount(total);
    EXPECT_EQ(total, 7u);

    // The entry travels under its module's element and reads back with its name and key.
    const juce::String written = XwriteToFile(*schematic, folder.file("s.xml"));
    // The key is written in parts: 0x01FF0002 becomes MT 1, C 255, A 0 and P 2.
    EXPECT_TRUE(written.contains("\n<DSP_3RDPARTY_LIST DEF_ID=\"230003\" MAX_CONFIG=\"100\">\n<DSP_3RD_PARTY MT=\"1\" C=\"255\" A=\"0\" "
                                 "P=\"2\" N=\"Lobby Gain\"></DSP_3RD_PARTY>\n</DSP_3RDPARTY_LIST>\n</COMPONENT>"))
        << written;
    auto again = xmakeSchematic();
    // The written text has the schematic as its outermost element, so it needs a wrapper in which
    // xload can find it as a child.
    ASSERT_TRUE(xload(*again, "<DORMEK>" + written + "</DORMEK>"));
    XUniqueName rebuilt;
    again->Xregenerate3rdPartyControlNameChecker(rebuilt);
    EXPECT_TRUE(rebuilt.XisNameUsed("Lobby Gain"));
    EXPECT_TRUE(rebuilt.XisNameUsed("Lobby Mute"));

    // A copy of the schematic carries the entries of its children and of its system modules.
    auto copy = xmakeSchematic();
    schematic->XcontainerClone(copy.get());
    ASSERT_NE(copy->hardwareModule, nullptr);
    // The system modules must be copied as objects of their own; two schematics sharing one would
    // see each other's changes.
    EXPECT_NE(copy->hardwareModule.get(), schematic->hardwareModule.get());
    XUniqueName cloned;
    copy->Xregenerate3rdPartyControlNameChecker(cloned);
    EXPECT_TRUE(cloned.XisNameUsed("Lobby Gain"));
    EXPECT_TRUE(cloned.XisNameUsed("Lobby Mute"));

    // Component ID 0 removes the parameter from every module that holds it.
    EXPECT_TRUE(schematic->Xremove3rdPartyControlConfig(0x01FF0003, 0, names, count));
    EXPECT_FALSE(names.XisNameUsed("Lobby Mute"));
    EXPECT_EQ(count, 1u);
    // Key -1 matches no entry set here, yet the one left on module 7 goes: it stands for whatever
    // that module holds.
    EXPECT_TRUE(schematic->Xremove3rdPartyControlConfig(-1, 7, names, count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(schematic->Xhas3rdPartyConfigDefined());
}

TEST(XSchematicContainer, ResourcesAndBuffersWithoutASchematicAreRefusedWithTheirLine)
{
    XTestLogCapture log;
    struct Case
    {
        juce::String buffer; // "" stands for no data
        bool loaded;
        juce::String line;
    };
    // The second buffer is 8 + 10 = 18 characters long, which is the size its line reports. The
    // last case shows that the schematic element is found in lower case too.
    const Case cases[] = {
        { "", false, "XSchematicContainer->XloadContainerXMLFromDataBuffer: No data." },
        { "<DORMEK><SCHEMATIC", false,
          "XSchematicContainer->XloadContainerXMLFromDataBuffer: Cannot Parse XML from buffer. Buffer size:18 *** Error : " },
        { "<DORMEK><OTHER/><DORMEK><SCHEMATIC/></DORMEK></DORMEK>", false,
          "XSchematicContainer->XloadContainerXMLFromDataBuffer: Node NOT found:" }, // direct children only
        { "<DORMEK><schematic DEF_ID=\"130005\" DSP_TYPE=\"1\"/></DORMEK>", true, "" },
    };
    for (const Case& c : cases)
    {
        auto schematic = xmakeSchematic();
        // The log grows over all cases, so the number of lines before the call marks where the
        // lines of this case begin.
        const int before = log.lines().size();
        // The size leaves out the terminating zero, so the loader has to go by the length it is
        // given.
        juce::MemoryBlock bytes(c.buffer.toRawUTF8(), c.buffer.getNumBytesAsUTF8());
        EXPECT_EQ(schematic->XloadContainerXMLFromDataBuffer(c.buffer.isEmpty() ? nullptr : (unsigned char*) bytes.getData(),
                                                             (unsigned int) bytes.getSize()),
                  c.loaded)
            << c.buffer;
        EXPECT_EQ(schematic->dspType, c.loaded ? 1 : 0);
        const juce::StringArray lines = log.lines();
        if (c.line.isEmpty())
            EXPECT_EQ(lines.size(), before) << c.buffer;
        else
            EXPECT_TRUE(lines.size() > before && lines[before].contains(c.line)) << lines.joinIntoString("\n");
    }
    // A valid pointer with length 0 counts as no data, just like a null pointer. Together with the
    // first case that makes the two lines counted at the end.
    unsigned char byte = '<';
    auto schematic = xmakeSchematic();
    EXPECT_FALSE(schematic->XloadContainerXMLFromDataBuffer(&byte, 0));
    EXPECT_FALSE(schematic->XloadContainerXMLFromResource("NoSuchSchematic_xml"));
    EXPECT_EQ(log.count("XSchematicContainer->XloadContainerXMLFromResource: Cannot Parse XML from resource:NoSuchSchematic_xml *** Error : "), 1);
    // This resource exists and parses but holds no schematic, so the line differs from that of an
    // unknown resource.
    EXPECT_FALSE(schematic->XloadContainerXMLFromResource("DormekContainerConf_xml"));
    EXPECT_EQ(log.count("XSchematicContainer->XloadContainerXMLFromResource: Node NOT found:"), 1);
    EXPECT_EQ(log.count("XSchematicContainer->XloadContainerXMLFromDataBuffer: No data."), 2);
}

namespace
{
/** The Dalmirante schematic with its per-core limit hooks in reach. */
struct XPlacementSchematic : XDalmiranteSchematicContainer
{
    using XDalmiranteSchematicContainer::xcheckOverObjectPerCoreLimit;
    using XDalmiranteSchematicContainer::xinitialObjectPerCoreLimit;
};
} // namespace

// The limits map goes from object ID to how many more modules of that kind the current core can
// take.
TEST(XSchematicContainer, ALimitedModuleStartsANewCoreWhenItsLimitIsUsedUpAndTheModuleAfterAudioWeaverToo)
{
    XPlacementSchematic schematic;
    // The type picks the entry of perCoreLimit that applies. A definition with a figure for type 1
    // alone therefore has no limit here.
    schematic.dspType = 2;
    XDSPModuleDefinition limited, unlimited, noDalmiranteLimit;
    XAWDSPModuleDefinition weaver;
    limited.limited = true;
    limited.perCoreLimit[2] = 2;
    unlimited.perCoreLimit[2] = 2;
    noDalmiranteLimit.limited = true;
    noDalmiranteLimit.perCoreLimit[1] = 2;
    // The definitions are declared before the modules that point to them, so they outlive them.
    auto module = [](XObjectDefinition* definition, DormekObjectID id) {
        std::unique_ptr<XDSPCompilableComponent> made(
            dynamic_cast<XDSPCompilableComponent*>(XBaseObject::XcreateObject(65, nullptr, nullptr)));
        made->definition = definition;
        made->objectID = id;
        return made;
    };
    auto limitedModule = module(&limited, 501);
    auto unlimitedModule = module(&unlimited, 502);
    auto otherFamily = module(&noDalmiranteLimit, 503);
    auto bare = module(nullptr, 504);
    auto weaverModule = module(&weaver, 505);
    juce::HashMap<unsigned int, unsigned int> limits;
    // These three have 0 left, the same as the module that does start a new core. What spares them
    // is the missing flag, the missing figure for this type or the missing definition.
    limits.set(502, 0);
    limits.set(503, 0);
    limits.set(504, 0);

    // With the flag set, the rule about audio-weaver modules stays out of these cases.
    schematic.pureAW = true; // the schematic's own rule only
    struct Case
    {
        XDSPCompilableComponent* module;
        int left; // -1: no entry
        bool newCore;
    };
    // With 0 left the limited module needs a new core; with 1 left it still fits, and without an
    // entry nothing has been used up yet.
    const Case cases[] = {
        { limitedModule.get(), 0, true },     { limitedModule.get(), 1, false }, { limitedModule.get(), -1, false },
        { unlimitedModule.get(), 0, false },  { otherFamily.get(), 0, false },   { bare.get(), 0, false },
    };
    for (const Case& c : cases)
    {
        limits.remove(501);
        if (c.left >= 0)
            limits.set(501, (unsigned int) c.left);
        EXPECT_EQ(schematic.xcheckOverObjectPerCoreLimit(c.module, limits), c.newCore)
            << c.module->objectID << " " << c.left;
    }

    // Mixed designs: the module after an audio-weaver module starts a new core, once.
    schematic.pureAW = false;
    // Without an entry the limit cannot be the reason for a new core, so the results below come
    // from the audio-weaver rule alone.
    limits.remove(501);
    // The check remembers that it has just seen an audio-weaver module. The next call uses that up
    // and returns true, and the one after is false again.
    EXPECT_FALSE(schematic.xcheckOverObjectPerCoreLimit(weaverModule.get(), limits));
    EXPECT_TRUE(schematic.xcheckOverObjectPerCoreLimit(limitedModule.get(), limits));
    EXPECT_FALSE(schematic.xcheckOverObjectPerCoreLimit(limitedModule.get(), limits));
    EXPECT_FALSE(schematic.xcheckOverObjectPerCoreLimit(weaverModule.get(), limits));
    // The last call has set the memory again. Initialising must clear it, or the first module of
    // the next placement would start a core for no reason.
    schematic.xinitialObjectPerCoreLimit();
    EXPECT_FALSE(schematic.xcheckOverObjectPerCoreLimit(limitedModule.get(), limits));
}
