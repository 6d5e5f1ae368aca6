// The requests by which the editing canvas asks its host to open and close child editors: models
// made by the object factory behind views, the canvas over a design project in the editor test
// host, each request recorded as a line.
#include "model/container/XCANControllerContainer.h"
#include "model/device/XDalmiranteDSPDevice.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "model/container/XSchematicContainer.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "tests/gui/view/XEditorCanvasTestSupport.h"

namespace
{
/** A view of a model made by the factory, with the model's child ID (7 unless given). */
struct XModelView
{
    explicit XModelView(DormekObjectID id, XBaseObject* parent = nullptr, unsigned short childID = 7)
        : model(dynamic_cast<XComponent*>(XBaseObject::XcreateObject(id, parent, nullptr)))
    {
        if (model == nullptr)
            return;
        model->componentID = childID;
        view = std::make_unique<XGUISizableComponent>(model.get());
        view->XobjectInitialize();
    }
    ~XModelView()
    {
        view.reset();
        model.reset();
    }
    std::unique_ptr<XComponent> model;
    std::unique_ptr<XGUISizableComponent> view;
};

using XBaseEditorChildRequestsTest = XEditorCanvasFixture;

TEST_F(XBaseEditorChildRequestsTest, ADoubleClickAsksForTheEditorOfWhatTheViewShows)
{
    struct Case
    {
        DormekObjectID model;
        const char* what;
        juce::String request;
    };
    const Case cases[] = {
        { 4096, "audio-weaver module", "open aw module 7" },
        { 1, "DSP module", "open module 7" },
        { 800000, "control-logic block", "open ctl module 7" },
        { 701002, "network-audio device", "open device 7" },
        { 701004, "generic device", "open device 7" },
        { 701003, "control device", "open container 7 type 0 flag 0 object 701003" },
        { 700852, "wall-panel I/O unit without a first system module", "" },
        { 65512, "I/O card without its system modules", "" },
        { 70000, "equipment block", "" },
    };
    for (const auto& c : cases)
    {
        XModelView shown(c.model);
        ASSERT_NE(shown.model, nullptr) << c.what;
        host->requests.clear();
        editor->XguiComponentDoubleClickRequestHandler(shown.view.get());
        EXPECT_EQ(host->requests.joinIntoString("|"), c.request) << c.what;
    }
    // A view without a model asks nothing.
    XGUISizableComponent empty(nullptr);
    host->requests.clear();
    editor->XguiComponentDoubleClickRequestHandler(&empty);
    EXPECT_TRUE(host->requests.isEmpty());
}

TEST_F(XBaseEditorChildRequestsTest, SpecialActionsOpenTheProjectsAndDevicesParts)
{
    // A block inside the project: the scheduler and the controller design under their fixed IDs.
    auto* inProject = viewOf(C_spare);
    struct Case
    {
        DormekGUIAction action;
        juce::String request;
    };
    const Case cases[] = {
        { XGUI_ACTION_OPEN_SCHEDULER, "open container 65535 type 0 flag 0 object 130017" },
        { XGUI_ACTION_OPEN_CONTROLLER_DESIGN, "open container 65534 type 0 flag 1 object 130022" },
        { XGUI_ACTION_OPEN_CONTROL_DEVICE, "" },
        { XGUI_ACTION_OPEN_CONTROL_DEVICE_UNDER_DSP, "" },
        { XGUI_ACTION_OPEN_CAN_CONTROLLER, "" },
    };
    for (const auto& c : cases)
    {
        host->requests.clear();
        editor->XguiComponentSpecialActionRequestHandler(inProject, c.action);
        EXPECT_EQ(host->requests.joinIntoString("|"), c.request) << (int) c.action;
    }

    // Outside a project the scheduler is not found.
    XModelView outside(70000);
    host->requests.clear();
    editor->XguiComponentSpecialActionRequestHandler(outside.view.get(), XGUI_ACTION_OPEN_SCHEDULER);
    EXPECT_TRUE(host->requests.isEmpty());

    // A control device: through its view nothing; as the object itself an open request of type 0;
    // under a DSP device, action 4 opens it as a part of that device.
    XModelView dsp(701008, nullptr, 9);
    XModelView control(701003, dsp.model.get(), 7);
    editor->XguiComponentSpecialActionRequestHandler(control.view.get(), XGUI_ACTION_OPEN_CONTROL_DEVICE);
    EXPECT_TRUE(host->requests.isEmpty());
    editor->XguiComponentSpecialActionRequestHandler(control.model.get(), XGUI_ACTION_OPEN_CONTROL_DEVICE);
    editor->XguiComponentSpecialActionRequestHandler(control.model.get(), XGUI_ACTION_OPEN_CONTROL_DEVICE_UNDER_DSP);
    EXPECT_EQ(host->requests.joinIntoString("|"),
              "open container 7 type 0 flag 0 object 701003|open container 9 type 1 flag 0 object 701003");

    // A DSP device with a CAN controller opens it as a part of the device.
    auto* device = dynamic_cast<XKaltorDSPDevice*>(dsp.model.get());
    ASSERT_NE(device, nullptr);
    if (device->canController == nullptr)
        device->canController.reset(
            dynamic_cast<XCANControllerContainer*>(XBaseObject::XcreateObject(130025, device, nullptr)));
    host->requests.clear();
    editor->XguiComponentSpecialActionRequestHandler(dsp.view.get(), XGUI_ACTION_OPEN_CAN_CONTROLLER);
    EXPECT_EQ(host->requests.joinIntoString("|"), "open container 9 type 1 flag 0 object 130025");
}

TEST_F(XBaseEditorChildRequestsTest, ADalmiranteDeviceOpensItsHardwareModuleAndItsWebPagesInAProject)
{
    // Without its definition in the fixture's libraries the model counts as a fixed architecture.
    XModelView shown(701500, dynamic_cast<XBaseObject*>(&project()), 7);
    auto* device = dynamic_cast<XDalmiranteDSPDevice*>(shown.model.get());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->XisDeviceFixedArchitecture());
    device->name = "Hall DSP";
    editor->XguiComponentDoubleClickRequestHandler(shown.view.get());
    EXPECT_TRUE(host->requests.isEmpty()) << "no schematic, no hardware module";

    auto* schematic = dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(130028, device, nullptr));
    ASSERT_NE(schematic, nullptr);
    schematic->hardwareModule = std::make_unique<XDSPCompilableComponent>();
    device->XaddChild(schematic);
    editor->XguiComponentDoubleClickRequestHandler(shown.view.get());
    EXPECT_EQ(host->requests.joinIntoString("|"), "open system module 7 of Hall DSP");

    // Action 0: its web server as a part of the device, inside a project only.
    host->requests.clear();
    editor->XguiComponentSpecialActionRequestHandler(shown.view.get(), XGUI_ACTION_OPEN_WEB_SERVER);
    EXPECT_TRUE(host->requests.isEmpty()) << "no web server yet";
    device->XaddChild(XBaseObject::XcreateObject(130029, device, nullptr));
    ASSERT_NE(device->XgetWebServerContainer(), nullptr);
    editor->XguiComponentSpecialActionRequestHandler(shown.view.get(), XGUI_ACTION_OPEN_WEB_SERVER);
    EXPECT_EQ(host->requests.joinIntoString("|"), "open container 7 type 1 flag 0 object 130029");

    XModelView outside(701500, nullptr, 8);
    auto* away = dynamic_cast<XDalmiranteDSPDevice*>(outside.model.get());
    ASSERT_NE(away, nullptr);
    away->XaddChild(XBaseObject::XcreateObject(130029, away, nullptr));
    XModelView kaltor(701008, dynamic_cast<XBaseObject*>(&project()), 9);
    host->requests.clear();
    editor->XguiComponentSpecialActionRequestHandler(outside.view.get(), XGUI_ACTION_OPEN_WEB_SERVER);
    editor->XguiComponentSpecialActionRequestHandler(kaltor.view.get(), XGUI_ACTION_OPEN_WEB_SERVER);
    EXPECT_TRUE(host->requests.isEmpty());
}

TEST_F(XBaseEditorChildRequestsTest, ClosingAndAskingGoByTheModelsKind)
{
    XModelView module(1), weaver(4096), dante(701002), control(701003), block(70000);
    host->childEditorOpen = true;
    struct Case
    {
        XModelView* shown;
        juce::String close;
        bool opened;
    };
    const Case cases[] = {
        { &module, "close module 7", true },
        { &weaver, "close module 7", true },
        { &dante, "close device 7", false },
        { &control, "close container 7 object 701003", false },
        { &block, "", false },
    };
    for (const auto& c : cases)
    {
        host->requests.clear();
        editor->XguiComponentDestroyChildEditorRequestHandler(c.shown->view.get());
        EXPECT_EQ(host->requests.joinIntoString("|"), c.close);
        bool opened = true;
        editor->XguiComponentCheckChildEditorOpenedHandler(c.shown->view.get(), opened);
        EXPECT_EQ(opened, c.opened) << c.close;
    }
}

/** A host that notes its name when asked for a module editor. */
struct XNamedHost : XEditorTestHost
{
    XNamedHost(const juce::String& hostName, juce::StringArray& heard) : name(hostName), order(heard) {}
    void XeditorOpenAWModuleEditorRequest(unsigned short, XAWDSPModuleComponent*) override { order.add(name); }
    juce::String name;
    juce::StringArray& order;
};

TEST(XBaseEditorListeners, TheHostRegisteredLastHearsFirst)
{
    juce::StringArray order;
    XNamedHost first("first", order), second("second", order);
    XBaseEditor editor(nullptr);
    editor.XaddEditorListener(&first);
    editor.XaddEditorListener(&second);
    editor.XaddEditorListener(&first); // once only
    XModelView weaver(4096);
    editor.XguiComponentDoubleClickRequestHandler(weaver.view.get());
    EXPECT_EQ(order.joinIntoString(" "), "second first");
    editor.XremoveEditorListener(&second);
    editor.XguiComponentDoubleClickRequestHandler(weaver.view.get());
    EXPECT_EQ(order.joinIntoString(" "), "second first first");
}
} // namespace
