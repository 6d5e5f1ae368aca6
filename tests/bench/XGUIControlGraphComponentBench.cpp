// The response-graph view's curves, each beside a plain baseline in the same run:
//   - a 31-band graphic EQ and a 1,024-tap FIR filter evaluated over a 600-point axis (the view's
//     curve computation and summation), against a plain loop over the same biquad and tap sums
//     (GraphCurves_PlainSumsBaseline);
//   - one drag report of a parametric band's handle (value sent to the widget model, that type's
//     curves and the final curves recomputed, handles placed) on a graph with 8 EQ bands and the
//     31-band graphic EQ, against the plain biquad sums of those 8 bands. At 25 reports a second
//     the CPU share of a drag is 25 times the time per report.
// Run: build/tests/dozad_bench --benchmark_filter=GraphCurves
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "gui/control/XControlGraphThumb.h"
#include "gui/control/XGUIControlGraphComponent.h"
#include "model/control/XControlGraphComponent.h"

namespace
{
constexpr int C_points = 600;
constexpr int C_firLengthIndex = 7; // 1023 taps, 1,024 coefficients from a block

/** A graph model with the graphic EQ (31 bands, alternating gains), 8 EQ bands and a FIR block. */
struct BenchGraph
{
    explicit BenchGraph(bool withFIR, bool withPEQ)
    {
        graph.XobjectInitialize();
        graph.onlineState = true;
        present(DORMEK_GRAPH_GEQ, 31);
        for (int b = 0; b < 31; ++b)
            graph.graphRoundedDisplayValues[7][0][b] = (b % 5) - 2.0;
        if (withPEQ)
        {
            present(DORMEK_GRAPH_PEQ, 8);
            for (int b = 0; b < 8; ++b)
            {
                graph.graphRoundedDisplayValues[0][0][b] = 3.0;
                graph.graphRoundedDisplayValues[0][1][b] = 50.0 * std::pow(2.0, b);
                graph.graphRoundedDisplayValues[0][2][b] = 1.0;
            }
        }
        if (withFIR)
        {
            present(DORMEK_GRAPH_FIR_COEFFICIENT, C_firLengthIndex);
            juce::MemoryBlock block;
            for (int k = 0; k < 1024; ++k)
            {
                const float v = 1.0f / (1.0f + (float) k);
                juce::uint32 bits;
                std::memcpy(&bits, &v, 4);
                const juce::uint32 be = juce::ByteOrder::swapIfLittleEndian(bits);
                block.append(&be, 4);
            }
            graph.graphBinaryValues[9][0] = block;
        }
        graph.width = C_points + XGUIControlGraphComponent::C_panelWidth;
        graph.height = 400 + XGUIControlGraphComponent::C_bottomHeight;
        view = std::make_unique<XGUIControlGraphComponent>(&graph);
        view->XobjectInitialize();
        view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        view->XinstantiateGUIChildObject();
    }
    ~BenchGraph() { view.reset(); }
    void present(int type, int bands)
    {
        auto* id = new XControlGraphID();
        id->graphType = (DormekControlGraphType) type;
        graph.graphIDs[type] = id;
        graph.bandCounts[type] = (unsigned char) bands;
    }
    XControlGraphComponent graph;
    std::unique_ptr<XGUIControlGraphComponent> view;
};

std::vector<double> axis()
{
    std::vector<double> f(C_points);
    for (int i = 0; i < C_points; ++i)
        f[(size_t) i] = XGUIControlGraphComponent::xaxisFrequency(i, C_points);
    return f;
}

/** Plain peaking sums: |H| and arg H of each section at each point, with std::complex. */
void plainBiquads(const std::vector<XGUIControlGraphComponent::Biquad>& sections, const std::vector<double>& f,
                  std::vector<double>& magnitude, std::vector<double>& phase)
{
    for (size_t i = 0; i < f.size(); ++i)
    {
        const std::complex<double> z = std::polar(1.0, 0.0001309 * f[i]);
        double m = 0, p = 0;
        for (const auto& s : sections)
        {
            const std::complex<double> h = (s.b0 * z * z + s.b1 * z + s.b2) / (z * z + s.a1 * z + s.a2);
            m += 20 * std::log10(std::abs(h));
            p += std::arg(h);
        }
        magnitude[i] = m;
        phase[i] = p;
    }
}

void GraphCurves_GEQAndFIRInTheView(benchmark::State& state)
{
    BenchGraph bench(true, false);
    auto& view = *bench.view;
    for (auto _ : state)
    {
        view.XcontrolGraphComponentValueChangedHandler(&bench.graph, DORMEK_GRAPH_ALL);
        benchmark::DoNotOptimize(view.XgetFinalMagnitude()[C_points / 2]);
    }
}
BENCHMARK(GraphCurves_GEQAndFIRInTheView)->Unit(benchmark::kMicrosecond);

void GraphCurves_PlainSumsBaseline(benchmark::State& state)
{
    const auto f = axis();
    std::vector<XGUIControlGraphComponent::Biquad> sections;
    for (int b = 0; b < 31; ++b)
        sections.push_back(XGUIControlGraphComponent::xpeakingSection(XControlGraphID::C_GEQFreqValue[b], (b % 5) - 2.0, 0.33));
    std::vector<float> taps(1024);
    for (int k = 0; k < 1024; ++k)
        taps[(size_t) k] = 1.0f / (1.0f + (float) k);
    std::vector<double> magnitude(C_points), phase(C_points), firMagnitude(C_points), firPhase(C_points);
    for (auto _ : state)
    {
        plainBiquads(sections, f, magnitude, phase);
        for (size_t i = 0; i < f.size(); ++i)
        {
            const double w = std::trunc(f[i]) * 2 * M_PI / 48000;
            double s = 0, c = 0;
            for (size_t k = 0; k < taps.size(); ++k)
            {
                s += taps[k] * std::sin((double) k * w);
                c += taps[k] * std::cos((double) k * w);
            }
            firMagnitude[i] = 10 * std::log10(s * s + c * c);
            firPhase[i] = std::atan2(-s, c);
        }
        benchmark::DoNotOptimize(firMagnitude[C_points / 2] + magnitude[C_points / 2]);
    }
}
BENCHMARK(GraphCurves_PlainSumsBaseline)->Unit(benchmark::kMicrosecond);

void GraphCurves_HandleDragReport(benchmark::State& state)
{
    BenchGraph bench(false, true);
    auto* thumb = bench.view->XgetThumb(DORMEK_GRAPH_PEQ, 3);
    bench.view->xselectControlThumb(DORMEK_GRAPH_PEQ, 3);
    bench.view->dragOriginX = thumb->centreX;
    bench.view->dragOriginY = thumb->centreY;
    int step = 0;
    for (auto _ : state)
    {
        ++step;
        thumb->XmouseFilterEventHandler(XMOUSE_EVENT_THUMB, (step % 40) - 20, (step % 30) - 15, 0, 0);
    }
}
BENCHMARK(GraphCurves_HandleDragReport)->Unit(benchmark::kMicrosecond);

void GraphCurves_HandleDragPlainBaseline(benchmark::State& state)
{
    const auto f = axis();
    std::vector<XGUIControlGraphComponent::Biquad> sections;
    for (int b = 0; b < 8; ++b)
        sections.push_back(XGUIControlGraphComponent::xpeakingSection(50.0 * std::pow(2.0, b), 3.0, 1.0));
    std::vector<double> magnitude(C_points), phase(C_points);
    for (auto _ : state)
    {
        plainBiquads(sections, f, magnitude, phase);
        benchmark::DoNotOptimize(magnitude[C_points / 2]);
    }
}
BENCHMARK(GraphCurves_HandleDragPlainBaseline)->Unit(benchmark::kMicrosecond);
} // namespace
