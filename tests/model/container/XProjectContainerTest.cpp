// The design project: its element as written into a real file and read back, which of several
// preset lists, schedule lists and legacy entries a load keeps, the power-on preset row, and the
// preset buttons on its pages following its preset list, and the device names it gives its widgets.
#include <gtest/gtest.h>
#include <vector>

#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/control/XControlPresetButtonComponent.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XPropertyDataList.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/model/control/XWidgetPageTestSupport.h"
#include "tests/support/XTestDxf.h"
#include "tests/support/XTestTools.h"

namespace
{
std::unique_ptr<XProjectContainer> xmakeProject()
{
    return std::unique_ptr<XProjectContainer>(
        dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
}

std::unique_ptr<XProjectContainer> xreadProject(const juce::String& text)
{
    auto project = xmakeProject();
    auto parsed = XparseForTest(text);
    EXPECT_TRUE(project != nullptr && parsed != nullptr && project->XloadXML(parsed.get())) << text;
    return project;
}
} // namespace

TEST(XProjectContainer, ANewProjectWritesOnlyItsTypeThenItsThreeParts)
{
    XTestAppFolder folder;
    auto project = xmakeProject();
    ASSERT_NE(project, nullptr);
    EXPECT_NE(project->XgetUniqueNameRegistry(), nullptr);
    EXPECT_NE(project->XgetUnique32BitIDAllocator(), nullptr);
    EXPECT_TRUE(project->dxfSheet);
    const juce::String written = XwriteToFile(*project, folder.file("project.xml"));
    const int open = written.indexOf(">");
    EXPECT_TRUE(written.substring(0, open).endsWith(" PROJECT_TYPE=\"0\"")) << written;
    for (const char* other : { "COMPANY_NAME", "PROJECT_ID", "AUTHOR", "DESC", "NOTE", "KEY", "POWERON_PRESET", "DOC_" })
        EXPECT_FALSE(written.substring(0, open).contains(other)) << other;
    const juce::String parts = written.substring(open + 1);
    EXPECT_TRUE(parts.startsWith("\n<PROJECT_PRESET_LIST ")) << parts;
    EXPECT_TRUE(parts.contains("\n</PROJECT_PRESET_LIST>\n<SCHEDULER ")) << parts;
    EXPECT_TRUE(parts.contains("\n</SCHEDULER>\n<CTL_SCHEMATIC ")) << parts;
    EXPECT_TRUE(parts.endsWith("\n</CTL_SCHEMATIC>\n</PROJECT>")) << parts;

    auto back = xreadProject(written);
    EXPECT_EQ(back->powerOnPreset, 1000);
    EXPECT_EQ(XwriteToFile(*back, folder.file("again.xml")), written);
}

TEST(XProjectContainer, AttributesReadBackAsWrittenAndTheKeyIsKeptByteForByte)
{
    XTestAppFolder folder;
    const juce::String key = "k&<\"\xc3\xa9\" \t=";
    auto project = xmakeProject();
    project->key = juce::String::fromUTF8(key.toRawUTF8());
    project->companyName = "A & B";
    project->projectType = 1;
    project->powerOnPreset = 12;
    const juce::String written = XwriteToFile(*project, folder.file("p.xml"));
    auto back = xreadProject(written);
    EXPECT_EQ(back->key, project->key);
    EXPECT_EQ(back->companyName, "A & B");
    EXPECT_EQ(back->projectType, 1);
    EXPECT_EQ(back->powerOnPreset, 12);
    EXPECT_EQ(XwriteToFile(*back, folder.file("again.xml")), written);

    struct Case { const char* attribute; int powerOn; };
    for (const Case& c : { Case { "POWERON_PRESET=\"70000\"", 4464 }, Case { "", 1000 }, Case { "POWERON_PRESET=\"x\"", 0 } })
        EXPECT_EQ(xreadProject(juce::String("<PROJECT ") + c.attribute + "/>")->powerOnPreset, c.powerOn) << c.attribute;
}

TEST(XProjectContainer, LoadsTheFirstPresetListLegacyEntriesOnlyWithoutOneAndTheLastSchedules)
{
    const juce::String list1 = "<PROJECT_PRESET_LIST><PROJECT_PRESET DEF_ID=\"78101\" ID=\"0\" NAME=\"One\"/></PROJECT_PRESET_LIST>";
    const juce::String list2 = "<project_preset_list><PROJECT_PRESET DEF_ID=\"78101\" ID=\"1\" NAME=\"Two\"/></project_preset_list>";
    const juce::String legacy = "<PROJECT_PRESET ID=\"5\" NAME=\"Old\" NOMUTE=\"TRUE\"/>";
    const juce::String schedules1 = "<SCHEDULER><SCHEDULE_OBJECT DEF_ID=\"78103\" NAME=\"s1\" PRESET_ID=\"0\"/></SCHEDULER>";
    const juce::String schedules2 = "<SCHEDULER><SCHEDULE_OBJECT DEF_ID=\"78103\" NAME=\"s2\" PRESET_ID=\"0\"/></SCHEDULER>";
    struct Case { juce::String children; const char* presets; const char* schedules; };
    const Case cases[] = {
        { list1 + list2, "One", "" },
        { legacy + legacy.replace("5", "6").replace("Old", "Older"), "Old,Older", "" },
        { legacy + list2, "Two", "" },
        { schedules1 + schedules2, "", "s2" },
    };
    for (const Case& c : cases)
    {
        auto project = xreadProject("<PROJECT>" + c.children + "</PROJECT>");
        juce::StringArray presets;
        for (auto* child : project->XgetPresetList()->XgetChildren())
            presets.add(dynamic_cast<XProjectPreset*>(child)->name);
        EXPECT_EQ(presets.joinIntoString(","), juce::String(c.presets)) << c.children;
        EXPECT_EQ(XchildNames(*project->XgetScheduleList()).joinIntoString(","), juce::String(c.schedules)) << c.children;
        EXPECT_FALSE(project->modified);
    }
}

TEST(XProjectContainer, ThePowerOnPresetRowOffersThePresetNamesForTypeOneOnly)
{
    auto project = xmakeProject();
    ASSERT_TRUE(project->XgetPresetList()->XaddProjectPresetData(3, "Evening", true));
    XPropertyDataList none;
    project->XloadPropertyAttributes(none, true, true);
    EXPECT_FALSE(none.rows[113].present);

    project->projectType = 1;
    XPropertyDataList rows;
    project->XloadPropertyAttributes(rows, true, true);
    ASSERT_TRUE(rows.rows[113].present);
    EXPECT_EQ(rows.rows[113].value.toString(), "Last Power Off Value");

    struct Case { const char* chosen; int powerOn; bool changed; };
    const Case cases[] = {
        { "Evening", 3, true }, { "Evening", 3, false }, { "Last Power Off Value", 1000, true }, { "Nothing", 1000, false },
    };
    for (const Case& c : cases)
    {
        project->modified = false;
        juce::var value(c.chosen);
        EXPECT_EQ(project->XupdatePropertyAttributes(113, value), c.changed) << c.chosen;
        EXPECT_EQ(project->powerOnPreset, c.powerOn) << c.chosen;
        EXPECT_EQ(project->modified, c.changed) << c.chosen;
    }
}

TEST(XProjectContainer, APresetButtonInTheProjectFollowsItsPresetListUntilItIsDeleted)
{
    auto project = xmakeProject();
    XControlObjectCreators::Xregister();
    // A button whose parent chain reaches the project registers itself when initialised.
    auto* button = dynamic_cast<XControlPresetButtonComponent*>(
        XBaseObject::XcreateObject(112012, project->XgetControllerDesign()->XgetContainerObject(), nullptr));
    ASSERT_NE(button, nullptr);
    button->presetID = 4;
    ASSERT_TRUE(project->XgetPresetList()->XaddProjectPresetData(4, "Night", true));
    EXPECT_EQ(button->presetName, "Night");
    delete button;
    EXPECT_TRUE(project->XgetPresetList()->XaddProjectPresetData(5, "Day", true));
    EXPECT_EQ(project->XgetPresetList()->XgetPresetListenerCount(), 1) << "only the project listens";

    project->powerOnPreset = 9; // a preset the list lacks falls back to none on the next add
    EXPECT_TRUE(project->XgetPresetList()->XaddProjectPresetData(6, "Dusk", true));
    EXPECT_EQ(project->powerOnPreset, 1000);
}

TEST(XProjectContainer, PrintsItsSheetWithATitleBlockThatAnIndependentReaderFinds)
{
    XTestAppFolder app;
    juce::String output;
    if (!XrunTestPython("import ezdxf", {}, app.get(), output))
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/deps.sh installs it)";

    auto project = xmakeProject();
    project->name = "Site"; // shown when the company name is empty
    project->author = "Ann";
    project->documentTitle = "Hall";
    XDxfDocWriter::XbeginDrawing();
    const juce::File file = app.file("entities.dxf");
    unsigned int handle = 1;
    juce::Point<int> origin(0, 0), size(3000, 2000);
    {
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(project->XprintDXF(&stream, &origin, &size, handle));
    }
    EXPECT_EQ(origin.y, 2000) << "the caller's point moves to the sheet's top edge";
    app.file("drawing.dxf").replaceWithText(XwrapTestDrawing(file.loadFileAsString(), XDxfDocWriter::XgetImageList()));
    ASSERT_TRUE(XrunTestPython(C_dxfReader, { "drawing.dxf" }, app.get(), output)) << output;
    const juce::var found = juce::JSON::parse(output);
    ASSERT_TRUE(found.isArray()) << output;

    juce::StringArray types, texts;
    for (int i = 0; i < found.size(); ++i)
    {
        types.add(found[i]["type"].toString());
        if (types[i] == "MTEXT")
            texts.add(found[i]["text"].toString());
    }
    EXPECT_EQ(types.joinIntoString(" ").upToFirstOccurrenceOf(" MTEXT", false, false),
              "LWPOLYLINE LWPOLYLINE LINE LINE LINE LINE") << output;
    auto bbox = [&](int i) { return juce::JSON::toString(found[i]["outline"][0]["bbox"], true); };
    EXPECT_EQ(bbox(0), "[0, 0, 3000, 2000]");
    EXPECT_EQ(bbox(1), "[2700, 0, 3000, 200]");
    EXPECT_EQ(juce::JSON::toString(found[2]["start"], true) + juce::JSON::toString(found[2]["end"], true), "[2700, 80][3000, 80]");
    EXPECT_EQ(texts.joinIntoString("|"), "Title :|Number :|Author :|Date :|Site||Hall||Ann|") << output;
}

TEST(XProjectContainer, EveryPartOfTheProjectFindsItAndRequestsForDevicesEndThere)
{
    auto project = xmakeProject();
    XControlObjectCreators::Xregister();
    ASSERT_TRUE(project->XgetPresetList()->XaddProjectPresetData(1, "Morning", true));
    auto* schedule = XmakeEntry(*project->XgetScheduleList(), "Daily");
    project->XgetScheduleList()->XaddChild(schedule);
    XBaseObject* design = project->XgetControllerDesign()->XgetContainerObject();
    std::unique_ptr<XBaseObject> widget(XBaseObject::XcreateObject(112015, design, nullptr));
    XDocumentContainer sheet; // a document that is not a project
    std::unique_ptr<XBaseObject> stray(XBaseObject::XcreateObject(112015, &sheet, nullptr));
    XBaseObject plain;
    std::unique_ptr<XBaseObject> orphan(XBaseObject::XcreateObject(112015, &plain, nullptr));

    const std::pair<XBaseObject*, XComponent*> cases[] = {
        { project.get(), project.get() },
        { project->XgetPresetList(), project.get() },
        { project->XgetPresetList()->XgetProjectPreset(1), project.get() },
        { project->XgetScheduleList(), project.get() },
        { schedule, project.get() },
        { design, project.get() },
        { widget.get(), project.get() },
        { stray.get(), nullptr },
        { orphan.get(), nullptr },
    };
    for (const auto& [object, expected] : cases)
    {
        auto* component = dynamic_cast<XComponent*>(object);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->XgetContainerProject(), expected) << object->objectID;
        EXPECT_EQ(dynamic_cast<XProjectContainer*>(component->XgetContainerProject()),
                  expected == nullptr ? nullptr : project.get());
    }

    // The project holds no device model that could answer a device's configuration requests.
    auto* control = dynamic_cast<XComponent*>(widget.get());
    juce::String name = "Gain", address = "10.0.0.2", user = "admin";
    EXPECT_FALSE(control->XpropagateParentCheck3rdPartyControlConfigNameRequest(3, name));
    EXPECT_FALSE(control->XpropagateParentCheck3rdPartyControlConfigCountRequest(3));
    EXPECT_FALSE(control->XpropagateParentSet3rdPartyControlConfigRequest(1, 3, 4, name));
    EXPECT_FALSE(control->XpropagateParentRemove3rdPartyControlConfigRequest(1, 3, 4));
    EXPECT_FALSE(control->XpropagateParentCheckConfigIPUsedRequest(address, user));
}

TEST(XProjectContainer, PresetButtonsLoadedWithTheProjectFollowItsPresetListAndReplacedOnesAreDropped)
{
    XControlObjectCreators::Xregister();
    const juce::String design = "<CTL_SCHEMATIC><COMPONENT DEF_ID=\"112012\" PRESET_ID=\"3\" PRESET_NAME=\"Old\"/>"
                                "</CTL_SCHEMATIC>";
    // The second controller design replaces the first: the first one's button is deleted while
    // loading and must leave the preset list then.
    auto project = xreadProject("<PROJECT><PROJECT_PRESET_LIST><PROJECT_PRESET DEF_ID=\"78101\" ID=\"3\" NAME=\"Night\"/>"
                                "</PROJECT_PRESET_LIST>"
                                + design + design.replace("Old", "Kept") + "</PROJECT>");
    ASSERT_EQ(project->XgetControllerDesign()->XgetChildren().size(), 1);
    auto* button = dynamic_cast<XControlPresetButtonComponent*>(project->XgetControllerDesign()->XgetChildren()[0]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->presetName, "Kept") << "the name read stays until the list changes";
    button->XobjectInitialize(); // a second initialisation registers nothing more
    button->presetID = 3;
    EXPECT_EQ(project->XgetPresetList()->XgetPresetListenerCount(), 2) << "the project and the kept button";
    ASSERT_TRUE(project->XgetPresetList()->XaddProjectPresetData(4, "Day", true));
    EXPECT_EQ(button->presetName, "Night");
}

TEST(XProjectContainer, NamesItsDevicesForTheWidgetsInItAndAnUnsetDeviceReadsUnknown)
{
    auto project = xmakeProject();
    auto* amp = XmakeEntry(*project, "Amp"); // a named child stands for a device model
    ASSERT_NE(amp, nullptr);
    project->XaddChild(amp);
    const unsigned short ampID = amp->componentID;
    ASSERT_NE(ampID, 0);
    for (const auto& [device, name] : std::vector<std::pair<int, juce::String>> {
             { 0, "" }, { ampID, "Amp" }, { ampID + 1, "" } })
    {
        EXPECT_EQ(project->XgetProjectDeviceName((unsigned short) device), name) << device;
        EXPECT_EQ(project->XgetProjectDeviceModuleName((unsigned short) device, 1), "") << device;
        EXPECT_EQ(project->XgetProjectDeviceModuleParamName((unsigned short) device, 1, 6), "") << device;
        EXPECT_EQ(project->XgetDeviceDSPModuleName((unsigned short) device, 1), "") << device;
    }

    XControlObjectCreators::Xregister();
    auto widget = std::unique_ptr<XControlBaseComponent>(
        dynamic_cast<XControlBaseComponent*>(XBaseObject::XcreateObject(112015, project.get(), nullptr)));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->XgetFirstControlParamDescriptionName(), "Unknown") << "nothing bound";

    widget->XcreateInitialGenericControlParameter();
    auto* generic = widget->cachedGenericParameter;
    generic->paramDescName = "Gain";
    EXPECT_EQ(widget->XgetFirstControlParamDescriptionName(), "Unknown\nGain") << "device 0";
    generic->XsetDeviceProjectPermID(ampID);
    EXPECT_EQ(widget->XgetFirstControlParamDescriptionName(), "Amp\nGain");
    widget->controlKind = DORMEK_CONTROL_LUA_DRIVER;
    EXPECT_EQ(widget->XgetFirstControlParamDescriptionName(), "Amp\nGain");

    // A DSP parameter names device, module, channel and aux from 1, and parameter.
    widget->XclearAllDSPControlParameters();
    widget->controlKind = DORMEK_CONTROL_DSP;
    auto* dsp = new XDSPDormekParameterID();
    dsp->XsetDeviceProjectPermID(ampID);
    dsp->XsetDSPAuxID(2);
    ASSERT_TRUE(widget->XaddDSPParameter(dsp));
    EXPECT_EQ(widget->XgetFirstControlParamDescriptionName(), "Amp\n\nCh: 1 Aux: 3 - ");

    // The design project above the widget's offline module.
    XDSPModuleComponent module;
    module.XobjectInitialize();
    module.parent = project.get();
    widget->dataMode = DORMEK_DATA_OFFLINE;
    widget->xattachOfflineDSPModule(&module);
    EXPECT_EQ(widget->XgetDSPComponentProjectObject(), project.get());

    // Outside a project only a 3rd-party parameter describes itself.
    widget.reset();
    auto loose = std::unique_ptr<XControlBaseComponent>(
        dynamic_cast<XControlBaseComponent*>(XBaseObject::XcreateObject(112015, nullptr, nullptr)));
    loose->XcreateInitialGenericControlParameter();
    loose->cachedGenericParameter->paramDescName = "Gain";
    EXPECT_EQ(loose->XgetFirstControlParamDescriptionName(), "Unknown");
    loose->XclearAllDSPControlParameters();
    loose->controlKind = DORMEK_CONTROL_3RD_PARTY;
    auto* thirdParty = new XDSP3rdPartyParameterID();
    thirdParty->paramDescName = "Fader";
    loose->parameterList.add(thirdParty);
    EXPECT_EQ(loose->XgetFirstControlParamDescriptionName(), "Fader");
}

TEST(XProjectContainer, MissingPresetEntriesAreAddedForWhatADeviceDefinesAndTheListLacks)
{
    auto project = xmakeProject();
    auto* first = XmakeEntry(*project, "First");
    auto* second = XmakeEntry(*project, "Second");
    project->XaddChild(first);
    project->XaddChild(second);
    ASSERT_TRUE(project->XgetPresetList()->XaddProjectPresetData(4, "Kept", false));
    // The first device defines preset 0, the second 4 and 199; each ID is asked until one answers.
    std::vector<std::pair<juce::String, int>> asked;
    project->XregenerateMissingPresetEntry([&](XBaseObject& child, unsigned short id) {
        const juce::String name = dynamic_cast<XNamedComponent&>(child).name;
        asked.emplace_back(name, (int) id);
        return (name == "First" && id == 0) || (name == "Second" && (id == 4 || id == 199));
    });
    auto* list = project->XgetPresetList();
    ASSERT_NE(list->XgetProjectPreset(0), nullptr);
    EXPECT_EQ(list->XgetProjectPreset(0)->name, "Preset 1");
    EXPECT_TRUE(list->XgetProjectPreset(0)->noMute);
    EXPECT_EQ(list->XgetProjectPreset(4)->name, "Kept");
    EXPECT_FALSE(list->XgetProjectPreset(4)->noMute);
    ASSERT_NE(list->XgetProjectPreset(199), nullptr);
    EXPECT_EQ(list->XgetProjectPreset(199)->name, "Preset 200");
    EXPECT_EQ(list->XgetChildren().size(), 3);
    // ID 0: the first answered; ID 4: in the list, nobody asked; every other ID: both asked.
    EXPECT_EQ(asked.size(), (size_t) (1 + 2 * 198));
    EXPECT_EQ(asked.front(), std::make_pair(juce::String("First"), 0));
}
