// Benchmark entry point: every layer is registered, as in the application, before the benchmarks run.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "app/KaltorControlApplication.h"
#include "gui/editor/XSidePanel.h"
#include "net/XNetworkTimerManager.h"
#include "tests/support/XWindowManagerAtoms.h"

namespace
{
/** The benchmarks that put a window up run on a virtual display without a window manager: the
    atoms the toolkit expects are made on a connection of our own, before the toolkit opens its
    display, and the connection stays open (and the atoms alive) until the program ends. Nothing
    happens without a display. */
void xmakeWindowManagerAtoms()
{
    auto* x11 = juce::X11Symbols::getInstance();
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty() || !x11->loadAllSymbols())
        return;
    ::Display* display = x11->xOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    for (const char* atom : C_windowManagerAtoms)
        x11->xInternAtom(display, atom, False);
    x11->xSync(display, False);
}
} // namespace

int main(int argc, char** argv)
{
    xmakeWindowManagerAtoms();
    // One toolkit for the whole run: the benchmarks' own initialisers only count it up and down,
    // so the display connection is not closed and opened again between them (the toolkit keeps
    // its cursors across that, and freeing one on the next connection is an X error that ends the
    // program).
    juce::ScopedJuceInitialiser_GUI toolkit;
    KaltorControlApplication::XregisterLayers();
    // No message loop runs here, so the network tick could never fire: it is marked as shut down
    // before anything starts it, and no watchdog waits for ticks that cannot come. Benchmarks
    // call the ticks they need themselves.
    {
        const juce::ScopedLock sl(XNetworkTimerManager::C_createLock);
        XNetworkTimerManager::C_timerExited = true;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The side panels the editors made go before the toolkit does.
    XdeleteSidePanels();
    return 0;
}
