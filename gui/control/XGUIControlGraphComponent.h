#pragma once
// The view of a response-graph widget: on a logarithmic axis from 20 Hz to 20 kHz it draws the
// summed magnitude (dB) and phase of the EQ and filter modules the widget is bound to, with one
// draggable handle per band, and on the right the "Magnitude" and "Phase" switches and the dB scale
// selectors, whose settings go back to the widget model. The curves are computed here from the
// model's band values (biquad sections, crossover prototypes, FIR filters); all arrays belong to the
// view and are sized at layout, so an update allocates nothing. Owned by its display; message
// thread only (the FIR register is shared by all graph views and touched only there).

#include "gui/control/XGUIControlComponent.h"
#include "ids/XControlGraphID.h"
#include "model/control/XControlGraphComponent.h"

class XControlGraphThumb;

class XGUIControlGraphComponent : public XGUIControlComponent,
                                  public XControlGraphComponentListener,
                                  public juce::Button::Listener,
                                  public juce::ComboBox::Listener
{
public:
    static constexpr int C_types = XControlGraphID::C_graphTypeCount;
    static constexpr int C_maxBands = XControlGraphComponent::C_bands;
    /** Space around the plot area: left margin, top margin, right panel and bottom band. */
    static constexpr int C_plotLeft = 30;
    static constexpr int C_plotTop = 20;
    static constexpr int C_panelWidth = 150;
    static constexpr int C_bottomHeight = 50;
    /** The phase limit of the final curve and the span the phase scale draws. */
    static constexpr double C_phaseLimit = 3.1415998935699463;
    static constexpr double C_phaseSpan = 6.283199787139893;
    /** The lowest bandwidth in octaves (0.01 in single precision) and the highest. */
    static constexpr double C_minBandwidth = 0.009999999776482582;
    static constexpr double C_maxBandwidth = 4.0;
    static constexpr int C_firRegisterSize = 4102;
    static constexpr int C_firLimitCount = 83;

    /** One section H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2). */
    struct Biquad
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };

    // ------------------------------------------------------------------ data tables
    static const char* const C_maxGainString[9];
    static const int C_maxGainValues[9];
    static const char* const C_minGainString[8];
    static const int C_minGainValues[8];
    /** Low-pass prototypes by order 1 to 8: up to four groups p0, p1, p2, p3; and their gains. */
    static const double C_butCoefBiquad[8][16];
    static const double C_besCoefBiquad[8][16];
    static const double C_butCoefGain[8];
    static const double C_besCoefGain[8];
    static const double C_freqLowLog10;
    static const double C_freqRangeLog10;
    /** Lowest usable FIR corner in Hz, indexed by tap count div 50 - 1. */
    static const int C_nFIRFreqLimit[C_firLimitCount];
    /** Handle kind per graph type. */
    static const int C_graphThumbType[C_types];
    /** The coefficients of the FIR type being computed; shared by all graph views. */
    static float C_nFIRCoefReg[C_firRegisterSize];

    explicit XGUIControlGraphComponent(XComponent* model);
    ~XGUIControlGraphComponent() override;

    void XobjectInitialize() override;
    void XinstantiateGUIChildObject() override;
    void XobtainDataFromModel() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    /** A left press deselects every handle; Ctrl or Command presses go to the sizable view. */
    void mouseDown(const juce::MouseEvent& e) override;

    void XcontrolGraphComponentValueChangedHandler(XBaseObject* source, DormekControlGraphType type) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    /** Deletes every curve array. */
    void xfreeAllDataBuffer();
    /** Creates the handles of the present bands and removes the others; blocked: no input. */
    void xregenerateControlThumb(bool blocked);
    using XGUIControlComponent::xregenerateControlThumb;
    /** Places every handle at its band's frequency and gain. */
    void xdrawControlThumb();
    /** Makes the handle of the type and band the active one; type 10 deselects all. */
    void xselectControlThumb(DormekControlGraphType type, unsigned char band);
    /** The curves of one type into the arrays (either may be null). */
    void xplotIndividualGraph(DormekControlGraphType type, unsigned char bands, double* magnitude, double* phase);
    /** The drawn curves: the sum of the present types, clipped to the scale and to +-pi. */
    void xplotFinalGraph();

    // ------------------------------------------------------------------ the computation itself
    /** The frequency of point i of a w-point axis: 20 * 10^(i / (w div 3)). */
    static double xaxisFrequency(int i, int w);
    /** Peaking section at f Hz, gain g dB, bandwidth in octaves (already limited). */
    static Biquad xpeakingSection(double f, double gain, double bandwidth);
    /** Shelf sections (high when high is true). */
    static Biquad xshelfSection(bool high, double f, double gain, double bandwidth);
    /** First-order all-pass reaching -90 degrees at f. */
    static Biquad xfirstOrderAllPass(double f);
    /** Second-order all-pass at f with the bandwidth. */
    static Biquad xsecondOrderAllPass(double f, double bandwidth);
    /** The crossover sections (at most 4) into out; their count. filterType 1 Butterworth,
        2 Linkwitz-Riley, 3 or more Bessel; 0 or less none. */
    static int xcrossoverSections(bool highPass, double f, int slope, int filterType, Biquad* out);
    /** Adds the sections' magnitude (dB) and negated phase angle at thetaPerHz * f of each point. */
    static void xaddSections(const Biquad* sections, int count, double thetaPerHz, const double* frequencies,
                             int points, double* magnitude, double* phase);
    /** The designed FIR filter into the register; its tap count. lengthIndex is 1 to 10. */
    static int xdesignFIR(int lengthIndex, bool highPassOn, bool lowPassOn, double highCorner, double lowCorner);
    /** The coefficient block (32-bit big-endian floats) into the register; its tap count. */
    static int xloadFIR(int lengthIndex, const void* block, size_t size);
    /** Magnitude (dB) and phase of the first taps of the register at each point. */
    static void xevaluateFIR(int taps, const double* frequencies, int points, double* magnitude, double* phase);
    /** The corners a design actually uses (after the floors of its tap count). */
    static void xfirCorners(int lengthIndex, double highCorner, double lowCorner, double& usedHigh, double& usedLow);

    // ------------------------------------------------------------------ for the tests
    int XgetPlotWidth() const { return plotWidth; }
    int XgetPlotHeight() const { return plotHeight; }
    double XgetMaximumGain() const { return maximumGain; }
    double XgetMinimumGain() const { return minimumGain; }
    bool XshowsMagnitude() const { return showMagnitude; }
    bool XshowsPhase() const { return showPhase; }
    bool XisTypePresent(int type) const { return type >= 0 && type < C_types && typePresent[type]; }
    const double* XgetFinalMagnitude() const { return finalMagnitude.get(); }
    const double* XgetFinalPhase() const { return finalPhase.get(); }
    const double* XgetTypeMagnitude(int type) const { return typeMagnitude[type].get(); }
    int XgetZeroLine() const { return zeroLine; }
    juce::ComboBox& XgetMaximumSelector() { return maximumSelector; }
    juce::ComboBox& XgetMinimumSelector() { return minimumSelector; }
    juce::ToggleButton& XgetMagnitudeSwitch() { return magnitudeSwitch; }
    juce::ToggleButton& XgetPhaseSwitch() { return phaseSwitch; }
    XControlGraphThumb* XgetThumb(int type, int band) const;
    /** The graph model, or null. */
    XControlGraphComponent* XgetGraphModel() const;

    /** The drag origin: the centre of the handle being dragged (the handles set it). */
    double dragOriginX = 0, dragOriginY = 0;

private:
    friend class XControlGraphThumb;

    /** Presence flags and band counts from the model. */
    void xreadPresence(XControlGraphComponent& graph);
    void xplotPresentTypes();
    void xallocateArrays();
    /** x of a frequency on the axis: trunc((log10 F - log10 20) W / 3 + 30). */
    int xfrequencyX(double frequency) const;
    /** The normalised bandwidth (kinds 3, 5) or angle (kind 4) of the handle's band. */
    static double xsideValueOf(const XControlGraphComponent& graph, const XControlGraphThumb& thumb);
    /** The editing attributes to the model: 2 for a shown curve, 1 for a hidden one. */
    void xsendAttributes();

    int plotWidth = 0;
    int plotHeight = 0;
    double maximumGain = 40.0;
    double minimumGain = -40.0;
    int zeroLine = 0;
    bool showMagnitude = true;
    bool showPhase = true;
    bool typePresent[C_types] = {};
    bool arraysAllocated[C_types] = {};
    unsigned char bandCounts[C_types] = {};
    std::unique_ptr<double[]> typeMagnitude[C_types];
    std::unique_ptr<double[]> typePhase[C_types];
    std::unique_ptr<double[]> finalMagnitude;
    std::unique_ptr<double[]> finalPhase;
    /** The axis frequencies, computed with the arrays. */
    std::unique_ptr<double[]> frequencies;
    std::unique_ptr<XControlGraphThumb> thumbs[C_types][C_maxBands];

    XControlComboBox maximumSelector;
    XControlComboBox minimumSelector;
    juce::ToggleButton magnitudeSwitch;
    juce::ToggleButton phaseSwitch;

    JUCE_DECLARE_NON_COPYABLE(XGUIControlGraphComponent)
};
