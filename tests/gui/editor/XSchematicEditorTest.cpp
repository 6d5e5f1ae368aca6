// The DSP schematic editor over a schematic of a card-based Kaltor processor, made by the factory as
// the device makes it: the instance limits, co-existence and processor rules of module drops (a
// refused drop leaves no object behind, which LeakSanitizer checks), the fixed-architecture device's
// delete, the card questions of a sampling-rate change and the card-slot check; and in the editor
// test host's real window a module dragged from the library tree onto the grid.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "gui/editor/XSchematicEditor.h"
#include "gui/view/XGUILink.h"
#include "model/component/XIO.h"
#include "model/container/XSchematicContainer.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XDSPModuleDefinition.h"
#include "tests/gui/editor/XDesignEditorTestSupport.h"

namespace
{
/** Embedded delay modules the rules are tried on. */
constexpr DormekObjectID C_delayA = 1001, C_delayB = 1002, C_delayC = 1003, C_delayD = 1004, C_delayE = 1005;

/** The rule fields of a module definition, put back when the test ends. */
struct XRuleFieldsKept
{
    // Copies the rule fields up front because the tests write straight into the definition that
    // module() returns by reference. One keeper is needed for each definition a test changes,
    // declared before the first change, or the altered value would be what gets put back.
    explicit XRuleFieldsKept(XDSPModuleDefinition& kept)
        : definition(kept), limited(kept.limited), totalLimit(kept.totalLimit),
          exclusive(kept.exclusiveModuleIDs), supported(kept.supportedProcessors),
          excludedRates(kept.excludedSamplingRates)
    {
        // The per-core limits are a plain array, which the initialiser list cannot copy from
        // another array, so they are copied element by element here and again in the destructor.
        std::copy(std::begin(kept.perCoreLimit), std::end(kept.perCoreLimit), perCore);
    }
    ~XRuleFieldsKept()
    {
        definition.limited = limited;
        definition.totalLimit = totalLimit;
        definition.exclusiveModuleIDs = exclusive;
        definition.supportedProcessors = supported;
        definition.excludedSamplingRates = excludedRates;
        std::copy(std::begin(perCore), std::end(perCore), definition.perCoreLimit);
    }
    // Held by reference, so the definition must outlive this object; the destructor writes through
    // it.
    XDSPModuleDefinition& definition;
    bool limited;
    int totalLimit;
    juce::Array<int> exclusive;
    juce::String supported, excludedRates;
    int perCore[XDSPModuleDefinition::C_familyCount] {};
};

// Each test calls open() first, which fills device, schematic and editor; the other helpers rely
// on these. Refusals are read from two places: the children of the schematic, through count(), and
// the texts collected in presenter.shown, which grow over a test unless it clears them.
class XSchematicEditorTest : public XDesignEditorFixture
{
protected:
    /** A schematic of the device model (DSP type 1, cores) in the host, its editor made by the
        factory. */
    void open(DormekObjectID model, unsigned int cores = 4)
    {
        // Returns void because the ASSERT macros leave the function they stand in with a plain
        // return.
        device = addDevice(model);
        ASSERT_NE(device, nullptr);
        // The local pointer owns the new schematic until the host adopts it; the raw member stays
        // usable afterwards because the host then keeps the object alive.
        auto made = std::unique_ptr<XBaseObject>(XBaseObject::XcreateObject(130005, device, nullptr));
        schematic = dynamic_cast<XSchematicContainer*>(made.get());
        ASSERT_NE(schematic, nullptr);
        // Type, core count and sizes are set before the editor is opened, so the editor finds them
        // in place. The core count matters to the per-core instance limits.
        schematic->dspType = 1;
        schematic->numDSPCores = cores;
        schematic->minimumWidth = 800;
        schematic->minimumHeight = 600;
        schematic->XsetContainerSize(800, 600);
        ASSERT_TRUE(host->XadoptContainer(std::move(made)));
        // The host calls this lambda with the adopted container and takes ownership of the editor.
        // If the factory makes something that is not an XSchematicEditor, the outer cast gives
        // null and the assertion below stops.
        editor = dynamic_cast<XSchematicEditor*>(host->XopenEditor([](XBaseContainer& container) {
            return std::unique_ptr<XBaseEditor>(dynamic_cast<XBaseEditor*>(
                XBaseObject::XcreateObject(220001, nullptr, container.XgetContainerObject())));
        }));
        ASSERT_NE(editor, nullptr);
    }

    // The id must name a DSP module definition, since the result of the cast is dereferenced at
    // once.
    XDSPModuleDefinition& module(DormekObjectID id) { return *dynamic_cast<XDSPModuleDefinition*>(definition(id)); }

    // True does not mean that a module was placed: a drop refused by a design rule returns true as
    // well. Tests therefore check count() or the messages after it.
    bool drop(DormekObjectID id, int x = 100, int y = 100)
    {
        return dropItem(*editor, XDRAG_DSP_DEFINITION, definition(id), x, y);
    }

    // Counts only children that are DSP modules and carry this id, so other kinds of children do
    // not disturb the figure.
    int count(DormekObjectID id) const
    {
        int n = 0;
        for (auto* child : schematic->XgetChildren())
            n += dynamic_cast<XDSPModuleComponent*>(child) != nullptr && child->objectID == id ? 1 : 0;
        return n;
    }

    XKaltorDSPDevice* device = nullptr;
    XSchematicContainer* schematic = nullptr;
    XSchematicEditor* editor = nullptr;
};

TEST_F(XSchematicEditorTest, InstanceLimitsAndCoexistenceRefuseDropsAndLeaveNothingBehind)
{
    open(C_fourSlotID);
    ASSERT_EQ(editor->XgetProcessorName(), "KLT-SHARC-2");
    // D has no keeper because its own fields stay untouched; it is only named in C's list.
    XRuleFieldsKept a(module(C_delayA)), b(module(C_delayB)), c(module(C_delayC));

    // Total 2 and 1 per core on 4 cores: the limit is 2.
    module(C_delayA).limited = true;
    module(C_delayA).totalLimit = 2;
    // One per core would allow 4 modules on the 4 cores, so a limit of 2 shows that the smaller
    // total decides.
    module(C_delayA).perCoreLimit[1] = 1;
    // Total 0 and no per-core figure: the limit is 0.
    module(C_delayB).limited = true;
    // With limited set, a total of 0 means none at all, not "no limit".
    module(C_delayB).totalLimit = 0;
    module(C_delayB).perCoreLimit[1] = 0;
    // C lists D: C is refused next to D, D is taken next to C.
    module(C_delayC).exclusiveModuleIDs = { (int) C_delayD };

    // The drops at x 10 and 110 are taken and the one at 210 is refused, yet all three return
    // true.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(drop(C_delayA, 10 + 100 * i, 10));
    EXPECT_EQ(count(C_delayA), 2);
    ASSERT_TRUE(drop(C_delayB));
    EXPECT_EQ(count(C_delayB), 0);
    // The order matters: the first C finds no D and is taken, D does not list C and is taken, and
    // the second C now finds D and is refused.
    ASSERT_TRUE(drop(C_delayC, 10, 200));
    ASSERT_TRUE(drop(C_delayD, 110, 200));
    ASSERT_TRUE(drop(C_delayC, 210, 200));
    EXPECT_EQ(count(C_delayC), 1);
    EXPECT_EQ(count(C_delayD), 1);
    // Comparing the whole list also proves that the accepted drops showed nothing and that each
    // refused one showed exactly one message, in drop order.
    EXPECT_EQ(presenter.shown,
              juce::StringArray({ "DSP module type \"Delay 10ms\" has reached the maximum: 2 for this design.",
                                  "DSP module type \"Delay 50ms\" has reached the maximum: 0 for this design.",
                                  "DSP module type \"Delay 100ms\" cannot co-exists with module type \"Delay 500ms\" for this design." }));

    // A paste that is refused adds nothing either.
    XBaseEditor::XclearCopyBuffer();
    // A dropped module can remain selected, so the selection is emptied first to leave just the
    // two A modules in the copy.
    editor->XdeSelectEverything();
    for (auto* child : schematic->XgetChildren())
        if (child->objectID == C_delayA)
            editor->XguiComponentMultipleSelectRequestHandler(editor->XgetChildComponent(child->componentID));
    const int before = schematic->XgetChildren().size();
    // A already stands at its limit of 2, so pasting the two copies would make 4.
    editor->XcopySelectedDataModelComponents();
    editor->XpasteSelectedDataModelComponents();
    EXPECT_EQ(schematic->XgetChildren().size(), before);
    // The copy buffer is reached through the class, not through one editor, so its contents must
    // not be left for a later test.
    XBaseEditor::XclearCopyBuffer();
}

TEST_F(XSchematicEditorTest, AnUnsupportedModuleIsPlacedMarkedWithOneWarning)
{
    open(C_fourSlotID);
    XRuleFieldsKept e(module(C_delayE));
    // This text does not contain KLT-SHARC-2, and the excluded rate 0 is the current 48 kHz. Both
    // rules are broken, but only the processor warning is expected.
    module(C_delayE).supportedProcessors = "(OTHER-DSP)";
    module(C_delayE).excludedSamplingRates = "0";
    ASSERT_TRUE(drop(C_delayE, 57, 123));
    ASSERT_EQ(count(C_delayE), 1);
    auto* placed = dynamic_cast<XDSPModuleComponent*>(schematic->XgetChildren().getLast());
    EXPECT_FALSE(placed->isValid);
    // The drop point 57,123 goes down to the 10-pixel grid in both directions: 50,120.
    EXPECT_EQ(at(placed), "50,120");
    EXPECT_EQ(placed->name, "Delay 1s");
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0], "DSP module type \"Delay 1s\" is not supported by device model \"TEST-DSP-4\"\n\n"
                                  "Will still place the module in the design.\nBut may not be able to bring this design "
                                  "ONLINE for this device.");

    // Supported by the processor but not at the rate: the rate's warning.
    module(C_delayE).supportedProcessors = "(KLT-SHARC-2)";
    ASSERT_TRUE(drop(C_delayE, 300, 123));
    ASSERT_EQ(presenter.shown.size(), 2);
    EXPECT_TRUE(presenter.shown[1].startsWith("DSP module type \"Delay 1s\" is not supported for device sampling rate : 48KHz"));
    EXPECT_EQ(count(C_delayE), 2);
}

TEST_F(XSchematicEditorTest, AFixedArchitectureDeviceKeepsItsModulesButNotItsLinks)
{
    open(C_fixedID);
    ASSERT_EQ(editor->XgetDeviceModelName(), "TEST-DSP-FIXED");
    ASSERT_TRUE(drop(C_delayA));
    EXPECT_EQ(count(C_delayA), 0);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0],
              "This device is a fixed architecture device, you cannot add/delete modules into/from the design.");

    // Two linked modules placed by the device model itself.
    std::unique_ptr<XBaseObject> first(XBaseObject::XcreateObject(C_delayA, schematic, nullptr));
    std::unique_ptr<XBaseObject> second(XBaseObject::XcreateObject(C_delayA, schematic, nullptr));
    auto* source = dynamic_cast<XDSPModuleComponent*>(first.get());
    auto* destination = dynamic_cast<XDSPModuleComponent*>(second.get());
    ASSERT_TRUE(source != nullptr && destination != nullptr);
    // The input and output points must exist before the link is made, because it joins point 0 of
    // one module to point 0 of the other.
    source->XreConstructIOPointsFromDefinition();
    destination->XreConstructIOPointsFromDefinition();
    destination->x = 300;
    schematic->XaddChild(first.release());
    schematic->XaddChild(second.release());
    ASSERT_FALSE(source->outputPoints.isEmpty());
    ASSERT_FALSE(destination->inputPoints.isEmpty());
    auto* link = source->outputPoints[0]->XcreateNewOutputLink(source->componentID, 0, destination->componentID, 0);
    ASSERT_TRUE(destination->XconnectInputPoint(0, dynamic_cast<XComponent*>(link)));
    // The editor is opened anew so that it has views for the modules and the link added directly
    // to the model. The old editor pointer must not be used after this, hence the new lookup
    // below.
    host->XopenEditor([](XBaseContainer& container) {
        return std::unique_ptr<XBaseEditor>(
            dynamic_cast<XBaseEditor*>(XBaseObject::XcreateObject(220001, nullptr, container.XgetContainerObject())));
    });
    editor = dynamic_cast<XSchematicEditor*>(host->XgetEditor());
    ASSERT_NE(editor, nullptr);

    editor->XguiComponentMultipleSelectRequestHandler(editor->XgetChildComponent(source->componentID));
    editor->XguiComponentDeleteRequestHandler();
    // The delete is refused: both modules stay and the message count rises from 1 to 2.
    EXPECT_EQ(count(C_delayA), 2);
    EXPECT_EQ(presenter.shown.size(), 2);

    XGUILink* view = nullptr;
    // The cast result is assigned on every pass, so view ends as null when no child is a link.
    for (auto* child : editor->getChildren())
        if ((view = dynamic_cast<XGUILink*>(child)) != nullptr)
            break;
    ASSERT_NE(view, nullptr);
    // The module is still to be taken out of the selection, so that the next delete request
    // concerns the link alone.
    editor->XdeSelectEverything();
    editor->XguiLinkMultipleSelectRequestHandler(view);
    editor->XguiComponentDeleteRequestHandler();
    EXPECT_EQ(count(C_delayA), 2);
    // Still 2 messages: removing a link is allowed here and asks nothing.
    EXPECT_EQ(presenter.shown.size(), 2);
    EXPECT_TRUE(source->outputPoints[0]->outputLinks.isEmpty());
}

TEST_F(XSchematicEditorTest, RateChangesAskOnlyAboutCardsThatDoNotSuitTheNewRate)
{
    open(C_fourSlotID);
    // A card for every rate: no question, the rate is taken.
    juce::var analogIn("Analog In 8");
    ASSERT_TRUE(device->XupdatePropertyAttributes(114, analogIn));
    // The property takes the item number counted from 1, while samplingRate counts from 0: item 2
    // is stored as 1.
    juce::var to96(2);
    EXPECT_TRUE(editor->XupdatePropertyAttributes(43, to96));
    EXPECT_EQ((int) schematic->samplingRate, 1);
    EXPECT_TRUE(presenter.shown.isEmpty());

    // A 48 kHz card: the question lists it; the answer "Yes" removes it.
    juce::var to48(1);
    // Back to 48 kHz first, so that the 48 kHz card is fitted while it suits the rate.
    ASSERT_TRUE(editor->XupdatePropertyAttributes(43, to48));
    juce::var logic("Logic 4 (48k)");
    ASSERT_TRUE(device->XupdatePropertyAttributes(115, logic));
    // The property takes the displayed card name, but the device stores the card's own name.
    ASSERT_EQ(device->cardNames[1], "TEST_LOGIC_48K");
    EXPECT_TRUE(editor->XupdatePropertyAttributes(43, to96));
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0],
              "The following detected I/O card(s) are not supported by the new sample rate. If you proceed, reselect "
              "the card(s) with the updated appropriate sample rate.\n\n    Logic 4 (48k)\n\n\nDo you wish to proceed "
              "and remove the card(s)?");
    // Only the unsuitable card is removed; the card in the first slot suits every rate and stays.
    EXPECT_EQ(device->cardNames[1], "");
    EXPECT_EQ(device->cardNames[0], "TEST_ANALOG_IN_8");

    // DSP type 0 changes its rate without a card check.
    ASSERT_TRUE(device->XupdatePropertyAttributes(115, logic) || device->cardNames[1].isEmpty());
    schematic->dspType = 0;
    presenter.shown.clear();
    EXPECT_TRUE(editor->XupdatePropertyAttributes(43, to48));
    EXPECT_TRUE(editor->XupdatePropertyAttributes(43, to96));
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_EQ((int) schematic->samplingRate, 1);
}

TEST_F(XSchematicEditorTest, ACardSlotOverTheAnalogLimitIsRefused)
{
    open(C_fourSlotID);
    juce::var analogIn("Analog In 8");
    // Either a true result or the card's presence in the slot is accepted as success.
    EXPECT_TRUE(editor->XupdatePropertyAttributes(114, analogIn) || device->cardNames[0] == "TEST_ANALOG_IN_8");
    EXPECT_TRUE(editor->XupdatePropertyAttributes(115, analogIn) || device->cardNames[1] == "TEST_ANALOG_IN_8");
    // Two cards of 8 inputs already make 16; a third would make 24, so the slot stays empty.
    EXPECT_FALSE(editor->XupdatePropertyAttributes(116, analogIn));
    EXPECT_EQ(device->cardNames[2], "");
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0], "The number of analog input channels is limited to a maximum of 16.");
}

TEST_F(XSchematicEditorTest, AModuleDraggedFromTheTreeAsTheUserSeesIt)
{
    DZ_RUN_AS_WINDOW_TEST();
    open(C_fourSlotID);
    const int before = schematic->XgetChildren().size();
    ASSERT_TRUE(dragFromLibrary(*editor, "Delay 10ms", { 137, 94 },
                                [&] { return schematic->XgetChildren().size() == before + 1; }));
    // The drop point 137,94 lands on 130,90, so the grid rounds down rather than to the nearest
    // step, which would give 140 for x.
    EXPECT_EQ(at(schematic->XgetChildren().getLast()), "130,90");
    EXPECT_EQ(editor->XgetComponentSelection().size(), 1);
    EXPECT_TRUE(presenter.shown.isEmpty());

    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return screenPicture(*editor, { 0, 0, 400, 260 }); },
                                                  "tests/gui/editor/XSchematicEditorDroppedModule.png", 300, message))
        << message;

    EXPECT_EQ(savedChild(C_delayA), "130,90 Delay 10ms");
    host->removeFromDesktop();
}
} // namespace
