/*
 * Checks how a module turns the group counts of its definition into input and output points, and
 * what becomes of those points and their links when the counts change or come from a file. The
 * tests build modules from the fixture definitions, place them on a test page where links are
 * needed, and compare labels, indexes, pointers and log messages. The order matters: a module gets
 * its group counts first, then builds its points, and only then can links be drawn between its
 * point indexes. For save and reload, the modules pass through real XML files, and links are
 * reconnected only once both ends stand on the new page.
 */
#include <gtest/gtest.h>
#include "model/component/XLink.h"
#include "model/component/XSystemIO.h"
#include "tests/model/component/XModuleCardTestSupport.h"
#include "tests/model/container/XContainerTestSupport.h"

namespace
{
/** A module of the system-diagram family: it accepts the system point elements when it loads. */
class XTestEquipment : public XModuleConnectivityComponent
{
public:
    void XobjectInitialize() override
    {
        // The tag lists decide which point elements a load accepts. Tests that read points back
        // from XML therefore use this class, while the plain component is enough where the element
        // holds only attributes.
        XModuleConnectivityComponent::XobjectInitialize();
        const XPointElementLists lists = XComponentVocabulary::XgetPointElementLists(DORMEK_POINTS_SYSTEM);
        XsetAllowedPointTags(lists.inputs, lists.outputs, lists.inOuts, lists.length);
    }
};

class XModuleConnectivityComponentTest : public XModuleCardFixture
{
protected:
    /** A channel mixer (or another fixture module) with its points built, placed on page. */
    XModuleConnectivityComponent* placeModule(XTestPage& page, DormekObjectID id, int inputGroups, unsigned short componentID)
    {
        // The fixture's make gives the module the default group counts of its definition. The
        // input count is replaced below, but the output count stays at its default, which is one
        // for the channel mixer.
        auto module = make<XTestEquipment>(id, &page);
        // This must come before the points are built, because the rebuild reads the count: two
        // groups on the channel mixer give Mute plus two inputs, so the valid input indexes are 0
        // to 2.
        module->numInGroup = inputGroups;
        module->componentID = componentID;
        EXPECT_TRUE(module->XreConstructIOPointsFromDefinition());
        module->XupdateParentContainer(&page);
        // The unique_ptr lets go here so that it does not delete a module the page still refers
        // to.
        XModuleConnectivityComponent* placed = module.release();
        page.XaddChild(placed);
        return placed;
    }

    /** A link drawn from output index of source to input index of destination. */
    static XLink* draw(XModuleConnectivityComponent& source, int output, XModuleConnectivityComponent& destination, int input)
    {
        // The link names both ends by component ID and point index, so modules on one page need
        // different IDs. The result is null when no XLink was made, which callers check before
        // going on. The source index is used directly on outputPoints and must exist.
        return dynamic_cast<XLink*>(source.outputPoints[output]->XcreateNewOutputLink(
            source.componentID, output, destination.componentID, input));
    }
};
} // namespace

TEST_F(XModuleConnectivityComponentTest, GroupRepetitionsNumberTheDefinitionLabelsAndOffsetsCountTheComponentGroup)
{
    struct Case
    {
        DormekObjectID id;
        int inputGroups;
        int outputGroups;
        juce::StringArray inputs;
        juce::StringArray outputs;
        int inputOffset;
        int outputOffset;
    };
    // Points outside the component group appear once and those inside it once per group. A single
    // group keeps the plain label, while several are numbered from 1, so "Ch. In" becomes "Ch. In
    // 1" and "Ch. In 2". The offset is the number of points ahead of the group: Mute stands first,
    // so the mixer's input offset is 1 even with zero groups. The splitter's base labels are
    // empty, which leaves only the blank and the number.
    const Case cases[] = {
        { C_channelMixerID, 1, 1, { "Mute", "Ch. In" }, { "Mix", "Out" }, 1, 1 },
        { C_channelMixerID, 2, 2, { "Mute", "Ch. In 1", "Ch. In 2" }, { "Mix", "Out 1", "Out 2" }, 1, 1 },
        { C_channelMixerID, 0, 1, { "Mute" }, { "Mix", "Out" }, 1, 1 },
        // No component group: offsets 0, still marked done.
        { C_splitterID, 2, 1, { " 1", " 2" }, { "", "" }, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.inputs.joinIntoString("|"));
        auto module = make<XModuleConnectivityComponent>(c.id);
        module->numInGroup = c.inputGroups;
        module->numOutGroup = c.outputGroups;
        ASSERT_TRUE(module->XreConstructIOPointsFromDefinition());
        EXPECT_EQ(labels(module->inputPoints), c.inputs);
        EXPECT_EQ(labels(module->outputPoints), c.outputs);
        EXPECT_EQ(module->numInputPoints, c.inputs.size());
        EXPECT_EQ(module->numOutputPoints, c.outputs.size());
        EXPECT_EQ(module->inputOffset, c.inputOffset);
        EXPECT_EQ(module->outputOffset, c.outputOffset);
        EXPECT_TRUE(module->channelOffsetDone);
        // The point number follows the position in the whole list, not the position inside a
        // group, so Mute is 0 and the first channel input is 1.
        for (int i = 0; i < module->inputPoints.size(); ++i)
            EXPECT_EQ(module->inputPoints[i]->ioPointNum, i);
    }

    // Network-audio points are numbered per list in list order.
    auto splitter = make<XModuleConnectivityComponent>(C_splitterID);
    ASSERT_TRUE(splitter->XreConstructIOPointsFromDefinition());
    // Inputs and outputs both start again at 0, so a danteIndex identifies a point only together
    // with its list.
    for (auto* list : { &splitter->inputPoints, &splitter->outputPoints })
        for (int i = 0; i < list->size(); ++i)
        {
            auto* audio = dynamic_cast<XSystemNetworkAudioIO*>((*list)[i]);
            ASSERT_NE(audio, nullptr);
            EXPECT_EQ(audio->danteIndex, i);
        }

    // The definition's first legal counts are the defaults; no definition builds nothing.
    auto fresh = make<XModuleConnectivityComponent>(C_splitterID);
    // Initialising a component sets its counts but builds no points; those appear only after
    // XreConstructIOPointsFromDefinition.
    EXPECT_EQ(fresh->numInGroup, 2);
    EXPECT_EQ(fresh->numOutGroup, 1);
    EXPECT_TRUE(fresh->inputPoints.isEmpty());
    // The fixture holds no definition under this ID, so the rebuild must report failure and log
    // it.
    auto unknown = make<XModuleConnectivityComponent>(76999);
    EXPECT_FALSE(unknown->XreConstructIOPointsFromDefinition());
    EXPECT_TRUE(folder.messages().contains(
        "XModuleConnectivityComponent::XreConstructIOPointsFromDefinition: no defintion found!"));
}

TEST_F(XModuleConnectivityComponentTest, RaisingTheInputGroupsKeepsTheLinksAcrossSaveAndReload)
{
    XTestPage page;
    XModuleConnectivityComponent* source = placeModule(page, C_channelMixerID, 2, 1);
    XModuleConnectivityComponent* mixer = placeModule(page, C_channelMixerID, 2, 2);
    // The source outputs are Mix at 0 and Out at 1. They go to "Ch. In 1" and "Ch. In 2", since
    // index 0 of the mixer inputs is Mute.
    ASSERT_NE(draw(*source, 0, *mixer, 1), nullptr);
    ASSERT_NE(draw(*source, 1, *mixer, 2), nullptr);
    mixer->inputPoints[2]->ioLabel = "Vocal";
    XIO* second = mixer->inputPoints[2];

    juce::var three(3);
    ASSERT_TRUE(mixer->XupdatePropertyAttributes(XModuleConnectivityComponent::C_inputGroupRow, three));
    EXPECT_EQ(labels(mixer->inputPoints), juce::StringArray({ "Mute", "Ch. In 1", "Ch. In 2", "Ch. In 3" }));
    // The same pointer shows that the existing point was kept and not replaced by an equal one.
    // Links and user labels hang on the point object, so a full rebuild would lose them.
    EXPECT_EQ(mixer->inputPoints[2], second);
    EXPECT_NE(mixer->inputPoints[1]->inputLink, nullptr);
    EXPECT_NE(mixer->inputPoints[2]->inputLink, nullptr);
    EXPECT_EQ(mixer->inputPoints[3]->inputLink, nullptr);
    EXPECT_TRUE(mixer->modified);

    // Save both modules to real files, read them back and let the links find their ends again.
    juce::String mixerText;
    // Both round trips use the same file name. That works because the source is already parsed
    // into memory when the mixer overwrites the file.
    auto sourceElement = roundTrip(*source);
    auto mixerElement = roundTrip(*mixer, &mixerText);
    ASSERT_NE(sourceElement, nullptr);
    ASSERT_NE(mixerElement, nullptr);
    EXPECT_TRUE(mixerText.contains(" NUM_IN=\"3\" NUM_OUT=\"1\""));

    XTestPage reloaded;
    auto loadedSource = make<XTestEquipment>(C_channelMixerID, &reloaded);
    auto loadedMixer = make<XTestEquipment>(C_channelMixerID, &reloaded);
    ASSERT_TRUE(loadedSource->XloadXML(sourceElement.get()));
    ASSERT_TRUE(loadedMixer->XloadXML(mixerElement.get()));
    EXPECT_EQ(loadedMixer->numInGroup, 3);
    auto* s = loadedSource.release();
    auto* m = loadedMixer.release();
    // Both modules have to be on the page before the links are reconnected, because a link finds
    // its other end through the container.
    s->XupdateParentContainer(&reloaded);
    m->XupdateParentContainer(&reloaded);
    reloaded.XaddChild(s);
    reloaded.XaddChild(m);
    // Only the source is asked to reconnect, yet the mixer inputs must end up linked too: the
    // output side restores a link for both ends.
    ASSERT_TRUE(s->XreConnectComponentLinks());
    ASSERT_EQ(m->numInputPoints, 4);
    ASSERT_NE(m->inputPoints[1]->inputLink, nullptr);
    ASSERT_NE(m->inputPoints[2]->inputLink, nullptr);
    EXPECT_EQ(m->inputPoints[3]->inputLink, nullptr);
    EXPECT_EQ(m->inputPoints[2]->ioLabel, "Vocal");
    // Both ends must hold the one link object, not two copies of it.
    EXPECT_EQ(m->inputPoints[2]->inputLink, s->outputPoints[1]->outputLinks[0]);
}

TEST_F(XModuleConnectivityComponentTest, LoweringTheInputGroupsRemovesTheTrimmedPointsLinksAtTheirSources)
{
    XTestPage page;
    XModuleConnectivityComponent* source = placeModule(page, C_channelMixerID, 1, 1);
    XModuleConnectivityComponent* mixer = placeModule(page, C_channelMixerID, 3, 2);
    ASSERT_NE(draw(*source, 0, *mixer, 1), nullptr); // Ch. In 1: stays
    ASSERT_NE(draw(*source, 1, *mixer, 3), nullptr); // Ch. In 3: trimmed
    ASSERT_EQ(source->outputPoints[1]->outputLinks.size(), 1);

    juce::var one(1);
    // Going from three groups to one leaves Mute and a single channel input, which also loses its
    // number. Inputs 2 and 3 disappear, and with input 3 the link from Out.
    ASSERT_TRUE(mixer->XupdatePropertyAttributes(XModuleConnectivityComponent::C_inputGroupRow, one));
    EXPECT_EQ(labels(mixer->inputPoints), juce::StringArray({ "Mute", "Ch. In" }));
    EXPECT_EQ(mixer->numInputPoints, 2);
    // The source must let go of the link as well, otherwise its output would still lead to a point
    // that no longer exists.
    EXPECT_TRUE(source->outputPoints[1]->outputLinks.isEmpty());
    EXPECT_FALSE(source->outputPoints[1]->hasLink);
    EXPECT_EQ(source->outputPoints[0]->outputLinks.size(), 1);
    EXPECT_NE(mixer->inputPoints[1]->inputLink, nullptr);
}

TEST_F(XModuleConnectivityComponentTest, LinksAttachOnlyToExistingPointsOfTheRightBehaviour)
{
    XTestPage page;
    XModuleConnectivityComponent* source = placeModule(page, C_channelMixerID, 1, 1);
    XModuleConnectivityComponent* mixer = placeModule(page, C_channelMixerID, 2, 2);
    auto* link = draw(*source, 0, *mixer, 1);
    ASSERT_NE(link, nullptr);
    struct Case
    {
        int index;
        bool inOut;
        const char* logged;
    };
    // The mixer has three inputs, so -1 and 3 lie just outside the valid range 0 to 2. Index 1
    // does exist but is a plain input, so it is refused as an in-out destination.
    const Case cases[] = {
        { -1, false, "XConnectivityComponent::XconnectInputPoint: Error conencting Input Point index:-1 Available Points:3" },
        { 3, false, "XConnectivityComponent::XconnectInputPoint: Error conencting Input Point index:3 Available Points:3" },
        { 1, true, "XConnectivityComponent::XconnectInOutDestPoint: Error conencting Output Point index:1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.logged);
        EXPECT_FALSE(c.inOut ? mixer->XconnectInOutDestPoint(c.index, link) : mixer->XconnectInputPoint(c.index, link));
        EXPECT_TRUE(folder.messages().contains(c.logged));
    }
    EXPECT_TRUE(mixer->XconnectInputPoint(1, link)); // the same link again: already held
}

TEST_F(XModuleConnectivityComponentTest, UserPointCountsAreWrittenAndReadOnlyForUserPointModules)
{
    struct Case
    {
        bool userPoints;
        const char* written;
        int readBack;
    };
    // The number in an attribute name is the point type used as index into the count array, and
    // types with a count of zero are left out.
    const Case cases[] = {
        { true, " NUM_IN=\"2\" NUM_OUT=\"1\" U_IN_1=\"8\" U_OUT_19=\"2\"", 8 },
        { false, " NUM_IN=\"2\" NUM_OUT=\"1\"", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.userPoints);
        auto module = make<XModuleConnectivityComponent>(C_splitterID);
        module->hasUserPoints = c.userPoints;
        module->numUserIn[DORMEK_IO_LOCAL_LOGIC] = 8;
        module->numUserOut[DORMEK_IO_CTL_BYTE_STREAM] = 2;
        module->numUserIn[DORMEK_IO_SYSTEM_AUDIO] = 5; // not a user type: never written
        juce::String text;
        auto element = roundTrip(*module, &text);
        ASSERT_NE(element, nullptr);
        // The closing bracket makes the match end the tag, so an extra attribute for the system
        // audio count would fail the test.
        EXPECT_TRUE(text.contains(juce::String(c.written) + ">")) << text;

        auto loaded = make<XModuleConnectivityComponent>(C_splitterID);
        loaded->hasUserPoints = c.userPoints;
        // The file of the second case has no such attribute. Adding it proves that the flag, and
        // not a missing attribute, keeps the count at 0.
        element->setAttribute("U_IN_1", "8");
        ASSERT_TRUE(loaded->XloadXMLAttribute(element.get()));
        EXPECT_EQ(loaded->numUserIn[DORMEK_IO_LOCAL_LOGIC], c.readBack);
        EXPECT_EQ(loaded->numInGroup, 2);
    }
}

TEST_F(XModuleConnectivityComponentTest, GroupCountsFromAFileAreHeldToTheLargestTheDefinitionOffers)
{
    // Without CH_OFFSET_DONE the load ends with a rebuild from the counts of the file; the mixer
    // offers one to three input groups.
    auto element = XparseElement("<COMPONENT DEF_ID=\"76001\" NUM_IN=\"100000\" NUM_OUT=\"-5\"/>");
    auto module = make<XModuleConnectivityComponent>(C_channelMixerID);
    ASSERT_TRUE(module->XloadXML(element.get()));
    // 100000 is cut to the three groups the definition offers, which also bounds how many points a
    // file can make the module build. The negative output count becomes 0, leaving only Mix, which
    // is outside the group.
    EXPECT_EQ(module->numInGroup, 3);
    EXPECT_EQ(module->numOutGroup, 0);
    EXPECT_EQ(module->numInputPoints, 1 + 3);
    EXPECT_EQ(module->inputPoints.getLast()->ioBaseLabel, "Ch. In 3");
    EXPECT_EQ(labels(module->outputPoints), juce::StringArray({ "Mix" }));
}
