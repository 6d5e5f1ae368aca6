// The setup dialog of a device with a paired Dante module, opened and closed for 100 devices in
// turn (each binding makes the Dante model, rebuilds the eight tabs and activates General; Done
// deactivates it and deletes the model), side by side with a plain baseline in the same run: the
// same work without the dialog (the model made, the General screen activated and deactivated with
// the device, the model deleted). The devices are offline QVL units, each with its Dante module.
//   bash scripts/bench.sh --benchmark_filter=WithDante
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gui/dialog/XDeviceSetupGeneralScreen.h"
#include "gui/dialog/XDeviceWithDanteSetupDialog.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XDanteDeviceID.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "object/XBaseObject.h"
#include "proxy/XDanteDeviceProxy.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"

namespace
{
constexpr int C_devices = 100;

/** One QVL unit with its Dante module paired. */
struct XPairedUnit
{
    explicit XPairedUnit(int n)
    {
        auto* danteRecord = new XDanteDeviceID();
        danteRecord->name = "Unit-" + juce::String(n) + "-Dante";
        danteRecord->numberOfInterfaces = 2;
        danteRecord->numberOfInputs = 8;
        danteRecord->numberOfOutputs = 8;
        module = std::make_unique<XDanteDeviceProxy>(danteRecord);
        auto* record = new XKaltorDeviceID();
        record->name = "Unit " + juce::String(n);
        record->modelName = n % 2 == 0 ? "QVL-IO-USB" : "QVL-IO-BT";
        proxy = std::make_unique<XKaltorQVLIODeviceProxy>(record);
        device = std::make_unique<XKaltorQVLIOPhysicalDevice>(proxy.get());
        device->XobjectInitialize();
        device->XsetDanteAuxDeviceProxy(module.get());
    }
    ~XPairedUnit()
    {
        device.reset();
        proxy.reset();
        module.reset();
    }
    std::unique_ptr<XDanteDeviceProxy> module;
    std::unique_ptr<XKaltorQVLIODeviceProxy> proxy;
    std::unique_ptr<XKaltorQVLIOPhysicalDevice> device;
};

std::vector<std::unique_ptr<XPairedUnit>> xmakeUnits()
{
    XGUIConstant::XinitializeConstant();
    XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    std::vector<std::unique_ptr<XPairedUnit>> units;
    for (int n = 0; n < C_devices; ++n)
        units.push_back(std::make_unique<XPairedUnit>(n));
    return units;
}

void xcleanUp(std::vector<std::unique_ptr<XPairedUnit>>& units)
{
    units.clear();
    XPhysicalDeviceManager::XdeleteInstance();
    XProxyProcessorPool::XdeleteInstance();
}

void WithDanteDialog_OpenAndDone100(benchmark::State& state)
{
    auto units = xmakeUnits();
    auto* dialog = XDeviceWithDanteSetupDialog::XgetInstance();
    for (auto _ : state)
        for (auto& unit : units)
        {
            dialog->XsetupDevice(unit->device.get());
            dialog->buttonClicked(&dialog->doneButton);
        }
    if (dialog->XgetDanteModel() != nullptr || dialog->getNumTabs() != XDeviceWithDanteSetupDialog::C_tabCount)
        state.SkipWithError("the dialog did not open and close");
    XDeviceWithDanteSetupDialog::XdeleteInstance();
    xcleanUp(units);
    state.counters["devices"] = C_devices;
}

void WithDanteDialog_BaselineScreensBoundDirectly100(benchmark::State& state)
{
    auto units = xmakeUnits();
    XDeviceSetupGeneralScreen screen;
    screen.setSize(576, 10);
    for (auto _ : state)
        for (auto& unit : units)
        {
            std::unique_ptr<XBaseObject> model(XBaseObject::XcreateObject(702000, nullptr, unit->device.get()));
            screen.XactivateScreen(unit->device.get());
            screen.XdeActivateScreen();
            benchmark::DoNotOptimize(model.get());
        }
    xcleanUp(units);
    state.counters["devices"] = C_devices;
}
} // namespace

BENCHMARK(WithDanteDialog_BaselineScreensBoundDirectly100)->Unit(benchmark::kMillisecond);
BENCHMARK(WithDanteDialog_OpenAndDone100)->Unit(benchmark::kMillisecond);
