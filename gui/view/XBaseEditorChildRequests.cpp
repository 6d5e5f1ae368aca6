// The editing canvas's requests to its host for the editors of child containers, devices and
// modules. The canvas opens nothing itself; every request goes to all hosts, last registered first.
#include "gui/view/XBaseEditor.h"
#include "model/container/XCANControllerContainer.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/container/XProjectScheduleContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "model/ctl/XCTLModuleComponent.h"
#include "model/device/XDalmiranteDSPDevice.h"
#include "model/device/XDanteDevice.h"
#include "model/device/XGenericDevice.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "model/dsp/XAWDSPModuleComponent.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "object/XObjectDefinition.h"

namespace
{
/** The model of a sizable view, or null. */
XComponent* xviewModel(XBaseObject* view)
{
    // A null view, or one that is not sizable, ends as null just like a view without a model, so
    // callers need only one null test.
    auto* sizable = dynamic_cast<XGUISizableComponent*>(view);
    return sizable != nullptr ? sizable->XgetModel() : nullptr;
}

/** The design project among the object and its ancestors, or null. */
XProjectContainer* xprojectOf(XBaseObject& object)
{
    // The object is tested itself first, so a project that is asked directly answers for itself
    // instead of for something above it.
    if (auto* project = dynamic_cast<XProjectContainer*>(&object))
        return project;
    return XProjectContainer::XfindAbove(object);
}

/** Devices whose editors the host opens as device editors. */
XBaseDevice* xdeviceEditorDevice(XComponent* model)
{
    // Null means "no device editor" and sends the caller on to its other cases. Opening and
    // closing both ask this function, so a device opened by a device editor request is closed by
    // the matching one. A further device kind added here changes both sides together.
    if (auto* dante = dynamic_cast<XDanteDevice*>(model))
        return dante;
    if (auto* generic = dynamic_cast<XGenericDevice*>(model))
        return generic;
    return nullptr;
}

/** Models whose child editor is a module editor: DSP modules (audio-weaver ones too) and
    control-logic blocks. */
bool xhasModuleEditor(XComponent* model)
{
    // The first test also covers audio-weaver modules, so they need no test of their own here,
    // unlike in the double click handler, where they have their own request.
    return dynamic_cast<XDSPModuleComponent*>(model) != nullptr || dynamic_cast<XCTLModuleComponent*>(model) != nullptr;
}
} // namespace

// Picks the editor by testing the model's type in a fixed order: containers with their device
// kinds first, then I/O cards, audio-weaver modules, other DSP modules and control-logic blocks.
// The first match decides and returns, so one double click sends at most one kind of request. A
// model that matches nothing is ignored.
void XBaseEditor::XguiComponentDoubleClickRequestHandler(XBaseObject* view)
{
    XComponent* model = xviewModel(view);
    if (model == nullptr)
        return;
    const unsigned short id = view->componentID;

    // The device tests sit inside this branch, so they see only models that are containers as
    // well. They must stay ahead of the general container request at its end, which would
    // otherwise take every device.
    if (auto* container = dynamic_cast<XBaseContainer*>(model))
    {
        if (auto* device = xdeviceEditorDevice(model))
        {
            xcallEditorListeners([id, device](XEditorListener& l) { l.XeditorOpenDeviceEditorRequest(id, device); });
            return;
        }
        if (auto* unit = dynamic_cast<XKaltorQVLIODevice*>(model))
        {
            // The unit is edited through the hardware module of its schematic.
            XDSPCompilableComponent *hardware = nullptr, *system = nullptr, *cpu = nullptr;
            unit->XgetSystemModules(hardware, system, cpu);
            // Without a hardware module the double click does nothing. It does not fall back to
            // the general container request below.
            if (hardware == nullptr)
                return;
            juce::String name = unit->name;
            // Captures by reference, here and in the similar calls below, rely on the hosts being
            // called before xcallEditorListeners returns. If the call were ever queued, name and
            // hardware would be gone by the time it ran.
            xcallEditorListeners([&](XEditorListener& l) {
                l.XeditorOpenSystemModuleEditorRequest(id, unit, name, hardware);
            });
            return;
        }
        auto* dalmirante = dynamic_cast<XDalmiranteDSPDevice*>(model);
        // A device without a fixed architecture fails this test and goes on to the container
        // request below, so it opens like an ordinary container.
        if (dalmirante != nullptr && dalmirante->XisDeviceFixedArchitecture())
        {
            // A fixed architecture is edited through its hardware module alone.
            XDSPCompilableComponent *hardware = nullptr, *system = nullptr, *cpu = nullptr;
            dalmirante->XgetSystemModules(hardware, system, cpu);
            if (hardware == nullptr)
                return;
            juce::String name = dalmirante->name;
            xcallEditorListeners([&](XEditorListener& l) {
                l.XeditorOpenSystemModuleEditorRequest(id, dalmirante, name, hardware);
            });
            return;
        }
        xcallEditorListeners([id, container](XEditorListener& l) {
            l.XeditorOpenContainerEditorRequest(id, XCONTAINER_DOCUMENT, container, 0);
        });
        return;
    }
    if (auto* card = dynamic_cast<XDSPPhysicalIOCardComponent*>(model))
    {
        // All three modules must be present, although the request carries only the CPU and system
        // modules. A card with one missing opens nothing.
        if (card->hardwareModule == nullptr || card->systemModule == nullptr || card->cpuModule == nullptr)
            return;
        juce::String name = card->definition != nullptr ? card->definition->name : juce::String();
        xcallEditorListeners([&](XEditorListener& l) {
            l.XeditorOpenIOCardEditorRequest(id, name, card, card->cpuModule, card->systemModule);
        });
        return;
    }
    // Must come before the XDSPModuleComponent test: an audio-weaver module passes that one too
    // and would be sent the plain module request.
    if (auto* weaver = dynamic_cast<XAWDSPModuleComponent*>(model))
    {
        xcallEditorListeners([id, weaver](XEditorListener& l) { l.XeditorOpenAWModuleEditorRequest(id, weaver); });
        return;
    }
    if (auto* module = dynamic_cast<XDSPModuleComponent*>(model))
    {
        xcallEditorListeners([id, module](XEditorListener& l) { l.XeditorOpenModuleEditorRequest(id, module); });
        return;
    }
    if (auto* block = dynamic_cast<XCTLModuleComponent*>(model))
        xcallEditorListeners([id, block](XEditorListener& l) { l.XeditorOpenCTLModuleEditorRequest(id, block); });
}

// Serves two kinds of argument. A view with a sizable model is handled in the switch, where each
// case returns. Anything else reaches the second half, which expects the control device itself
// rather than a view of it.
void XBaseEditor::XguiComponentSpecialActionRequestHandler(XBaseObject* object, DormekGUIAction action)
{
    auto* model = dynamic_cast<XSizableComponent*>(xviewModel(object));
    if (model != nullptr)
    {
        // May be null when no design project lies at or above the model. The web server, scheduler
        // and controller design cases then do nothing; the CAN controller case works without a
        // project.
        XProjectContainer* project = xprojectOf(*model);
        switch (action)
        {
            case XGUI_ACTION_OPEN_WEB_SERVER:
                if (auto* device = dynamic_cast<XDalmiranteDSPDevice*>(model); device != nullptr && project != nullptr)
                    if (XBaseContainer* server = device->XgetWebServerContainer())
                    {
                        // The request carries the ID of the device model that owns the web server,
                        // not the ID read from the view, as the double click does.
                        const unsigned short id = device->componentID;
                        xcallEditorListeners([id, server](XEditorListener& l) {
                            l.XeditorOpenContainerEditorRequest(id, XCONTAINER_DEVICE_PART, server, 0);
                        });
                    }
                return;
            case XGUI_ACTION_OPEN_SCHEDULER:
                if (project != nullptr && project->XgetScheduleList() != nullptr)
                {
                    XBaseContainer* schedules = project->XgetScheduleList();
                    xcallEditorListeners([schedules](XEditorListener& l) {
                        // The schedule list belongs to the project, so a fixed editor ID stands in
                        // place of a component's: whichever view asks, the hosts receive the same
                        // ID. The controller design below works the same way with its own fixed
                        // ID.
                        l.XeditorOpenContainerEditorRequest(XEditorListener::C_schedulerEditorID, XCONTAINER_DOCUMENT,
                                                            schedules, 0);
                    });
                }
                return;
            case XGUI_ACTION_OPEN_CONTROLLER_DESIGN:
                if (project != nullptr && project->XgetControllerDesign() != nullptr)
                {
                    XBaseContainer* design = project->XgetControllerDesign();
                    xcallEditorListeners([design](XEditorListener& l) {
                        l.XeditorOpenContainerEditorRequest(XEditorListener::C_controllerDesignEditorID,
                                                            XCONTAINER_DOCUMENT, design, 1);
                    });
                }
                return;
            case XGUI_ACTION_OPEN_CAN_CONTROLLER:
                if (auto* device = dynamic_cast<XKaltorDSPDevice*>(model))
                    if (XBaseContainer* can = device->canController.get())
                    {
                        const unsigned short id = device->componentID;
                        xcallEditorListeners([id, can](XEditorListener& l) {
                            l.XeditorOpenContainerEditorRequest(id, XCONTAINER_DEVICE_PART, can, 0);
                        });
                    }
                return;
            default: return; // 3 and 4 ask nothing of a view
        }
    }

    // The cast is on the object itself, not on a view's model.
    auto* control = dynamic_cast<XKaltorControlDevice*>(object);
    if (control == nullptr)
        return;
    if (action == XGUI_ACTION_OPEN_CONTROL_DEVICE_UNDER_DSP)
    {
        // Here the editor goes under the ID of the parent DSP device and counts as a part of it,
        // while the container passed is still the control device. A control device with any other
        // parent, or none, sends nothing.
        if (auto* dsp = dynamic_cast<XKaltorDSPDevice*>(control->parent))
        {
            const unsigned short id = dsp->componentID;
            xcallEditorListeners([id, control](XEditorListener& l) {
                l.XeditorOpenContainerEditorRequest(id, XCONTAINER_DEVICE_PART, control, 0);
            });
        }
    }
    else if (action == XGUI_ACTION_OPEN_CONTROL_DEVICE)
    {
        // Opened on its own, the control device uses its own ID and is a document instead of a
        // device part.
        const unsigned short id = control->componentID;
        xcallEditorListeners([id, control](XEditorListener& l) {
            l.XeditorOpenContainerEditorRequest(id, XCONTAINER_DOCUMENT, control, 0);
        });
    }
}

// Chooses the close request by the same type tests that opening uses, reduced to three outcomes:
// device editor, container editor or module editor. The hosts decide what the ID and pointer refer
// to; nothing is closed here.
void XBaseEditor::XguiComponentDestroyChildEditorRequestHandler(XBaseObject* view)
{
    XComponent* model = xviewModel(view);
    if (model == nullptr)
        return;
    if (auto* container = dynamic_cast<XBaseContainer*>(model))
    {
        const unsigned short id = view->componentID;
        if (auto* device = xdeviceEditorDevice(model))
            xcallEditorListeners([id, device](XEditorListener& l) { l.XeditorCloseDeviceEditorRequest(id, device); });
        else
            xcallEditorListeners([id, container](XEditorListener& l) { l.XeditorCloseContainerEditorRequest(id, container); });
        return;
    }
    if (xhasModuleEditor(model))
    {
        // Module editors are named by the model's ID here and in the opened check below, whereas
        // the container branch above passes the view's ID.
        const unsigned short id = model->componentID;
        xcallEditorListeners([id](XEditorListener& l) { l.XeditorCloseModuleEditorRequest(id); });
    }
}

void XBaseEditor::XguiComponentCheckChildEditorOpenedHandler(XBaseObject* view, bool& opened)
{
    // Cleared before the early return, so the caller gets a definite false for a null view, a view
    // without a model and a model without a module editor.
    opened = false;
    XComponent* model = xviewModel(view);
    if (model == nullptr || !xhasModuleEditor(model))
        return;
    const unsigned short id = model->componentID;
    // Each host receives the same variable and the last one called has the final word, so a host
    // that does not hold the editor should leave the value alone.
    xcallEditorListeners([id, &opened](XEditorListener& l) { l.XeditorCheckChildEditorOpenedRequest(id, opened); });
}
