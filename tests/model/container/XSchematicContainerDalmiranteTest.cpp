// The Dalmirante netlist generation through a whole compile into real images: the design path of
// the first audio-weaver module, the refusals of a wrong netlist and of a definition name that is
// no plain file name, each with its text.
#include <gtest/gtest.h>

#include "core/XSystemSetting.h"
#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekPreset.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBaseDevice.h"
#include "model/dsp/XAWDSPModuleComponent.h"
#include "tests/model/dsp/XDSPCompileTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** A Dalmirante schematic of unlinked modules compiled into fresh images. */
struct XDalmiranteFixture
{
    // The images get their headers here because a compile writes behind them. A test that brings
    // its own netlist has to initialize it in the same way.
    XDalmiranteFixture()
    {
        schematic.page.dspType = 2;
        schematic.page.numDSPCores = 1;
        netlist->XinitializeNetlistHeader(0x77, 1);
        preset->XinitializePresetHeader(0x77);
        thirdParty->XinitializeBuffer();
    }

    /** An audio-weaver module of a definition of that name. */
    XAWDSPModuleComponent* addAW(const juce::String& name)
    {
        // Each definition is allocated on its own, so its address stays the same when the vector
        // grows. The modules keep that address as a plain pointer.
        auto& definition = definitions.emplace_back(std::make_unique<XDSPModuleDefinition>());
        definition->name = name;
        auto* module = new XAWDSPModuleComponent();
        module->objectID = 1;
        module->parent = &schematic.page;
        module->XobjectInitialize();
        module->definition = definition.get();
        schematic.page.XaddChild(module);
        module->XupdateParentContainer(&schematic.page);
        return module;
    }

    // Takes the base type so that a netlist of another family can be passed in. The preset and the
    // third-party image stay those of the fixture.
    bool compile(XDSPDormekNetlist* image)
    {
        return schematic.page.XcompileSchematic(&device, image, preset.get(), thirdParty.get(), status, message);
    }
    bool compile() { return compile(netlist.get()); }

    // Read from the setting on each call, since the application folder is a value of the running
    // test and not a constant.
    juce::String store() const { return XSystemSetting::C_Singleton.applicationFolder + "/AWSchematicStore/"; }

    // The first member, so it is set up before the others are made and taken down after they are
    // gone.
    XTestAppFolder app;
    std::vector<std::unique_ptr<XDSPModuleDefinition>> definitions;
    XTestDSPDefinitions plainDefinitions;
    XTestDSPModulesOn<XDalmiranteSchematicContainer> schematic;
    XBaseDevice device { nullptr };
    XDSPDalmiranteNetlist::Ptr netlist { new XDSPDalmiranteNetlist() };
    XDSPDalmirantePreset::Ptr preset { new XDSPDalmirantePreset() };
    XDSPDormek3rdPartyControlConfig::Ptr thirdParty { new XDSPKaltor3rdPartyControlConfig() };
    DormekResultStatus status = 0;
    juce::String message;
};
} // namespace

// The two modules are not linked and so have the same hop. The order of adding then decides, and
// RoomA comes first in the sequence.
TEST(XSchematicContainerDalmirante, TheFirstAudioWeaverModuleOfTheSequenceNamesTheDesign)
{
    XDalmiranteFixture f;
    f.schematic.page.pureAW = true;
    f.addAW("RoomA");
    f.addAW("RoomB");
    ASSERT_TRUE(f.compile()) << f.message;
    EXPECT_EQ(f.netlist->awFilePath, f.store() + "RoomA.awb");
    EXPECT_EQ(f.status, 0);

    // None: an empty path, also where one was set before.
    XDalmiranteFixture g;
    // The compile has to overwrite the path even when there is no design, or the netlist would go
    // on naming the one from an earlier compile.
    g.netlist->awFilePath = "stale";
    g.schematic.add(g.plainDefinitions.plain, 0, 0);
    ASSERT_TRUE(g.compile()) << g.message;
    EXPECT_EQ(g.netlist->awFilePath, "");
}

// The definition name becomes part of a file path, so separators of either kind, "..", and an
// empty name are refused. A refused name leaves the netlist's path empty.
TEST(XSchematicContainerDalmirante, AWrongNetlistOrADesignNameOutsideTheStoreFailsWithAText)
{
    for (const char* name : { "../x", "a/b", "..", "", "c\\d" })
    {
        XDalmiranteFixture f;
        f.schematic.page.pureAW = true;
        f.addAW(name);
        // Made anew for each name, so the count of 1 below holds for a single compile.
        XTestLogCapture log;
        EXPECT_FALSE(f.compile()) << name;
        EXPECT_EQ(f.status, 2) << name;
        EXPECT_EQ(f.message, "Internal Error. Code=SCH0011\n") << name;
        EXPECT_EQ(f.netlist->awFilePath, "") << name;
        EXPECT_EQ(log.count("XDalmiranteSchematicContainer::xgenerateSchematicNetlist: Invalid audio-weaver design"), 1);
    }
    juce::String path = "kept";
    // A line break is refused as well, although it is no separator.
    EXPECT_FALSE(XDalmiranteSchematicContainer::XgetAWDesignPath("x\ny", path));
    // A dot within the name is allowed, and the extension is added behind it: Room.v2 becomes
    // Room.v2.awb, with nothing cut off at the first dot.
    EXPECT_TRUE(XDalmiranteSchematicContainer::XgetAWDesignPath("Room.v2", path));
    EXPECT_TRUE(path.endsWith("/AWSchematicStore/Room.v2.awb")) << path;

    XDalmiranteFixture f;
    f.addAW("RoomA");
    // The name RoomA is valid and the header is set up, so the class of the netlist is what the
    // compile refuses.
    XDSPKaltorNetlist::Ptr kaltor(new XDSPKaltorNetlist());
    kaltor->XinitializeNetlistHeader(0x77, 1);
    EXPECT_FALSE(f.compile(kaltor.get()));
    EXPECT_EQ(f.status, 2);
    EXPECT_EQ(f.message, "Internal Error. Code=SCH0010\n");
    // 24 is the position straight after the header, where the first module record would go.
    EXPECT_EQ(kaltor->XgetNetlistPos(0), 24); // nothing written
}
