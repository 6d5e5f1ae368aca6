/*
 * Keeps the response-graph view in step with its model and draws it. Presence flags and band
 * counts are read first, the curves are then plotted into arrays with one entry per pixel column,
 * and paint builds its paths from those arrays. A width change in resized rebuilds the arrays for
 * the types present at that moment, so presence has to be read before it. Model changes arrive
 * through XcontrolGraphComponentValueChangedHandler, which replots, sums again and repaints. The
 * switches and selectors change the scale and visibility held here and pass them to the model
 * through xsendAttributes.
 */
#include "gui/control/XGUIControlGraphComponent.h"

#include <cmath>

#include "core/XLabelText.h"
#include "gui/control/XControlGraphThumb.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "model/component/XCompilableComponent.h"
#include "model/component/XDSPComponentEditingAttributes.h"

namespace
{
constexpr int C_labelMagnitude = 318;
constexpr int C_labelPhase = 319;
constexpr int C_labelMaxGain = 320;
constexpr int C_labelMinGain = 321;

/** The selector entry of a stored maximum: the first scale end at or above it. */
int xmaximumID(double m)
{
    // Zero and below give the last entry, 9, and each further 10 dB moves one entry up: 80 gives 9
    // - 8 = 1, and 35 gives 9 - ceil(3.5) = 5, the same entry as 40. A value above 80 would leave
    // the range 1 to 9, so it takes entry 4, as 50 does.
    if (m <= 0)
        return 9;
    if (m > 80)
        return 4;
    return 9 - (int) std::ceil(m / 10.0);
}

/** The selector entry of a stored minimum: the scale end at or above it, in steps of 10 dB. */
int xminimumID(double n)
{
    // Rounding down picks the higher scale end: -45 gives floor(4.5) = 4, the entry of -40. Above
    // -10 the formula would give 0 or less, which is no valid id, so entry 3 is used there.
    if (n <= -80)
        return 8;
    if (n > -10)
        return 3;
    return (int) std::floor(-n / 10.0);
}
} // namespace

XGUIControlGraphComponent::XGUIControlGraphComponent(XComponent* boundModel) : XGUIControlComponent(boundModel)
{
    maximumSelector.owner = this;
    minimumSelector.owner = this;
    if (auto* graph = XgetGraphModel())
        graph->XaddGraphListener(this);
    minimumWidth = 200;
    minimumHeight = 150;
}

// The destructor has to be defined where XControlGraphThumb is a complete type, because the header
// only declares it and deleting the handles needs its definition. Each handle leaves the child
// list before it is deleted.
XGUIControlGraphComponent::~XGUIControlGraphComponent()
{
    if (auto* graph = XgetGraphModel())
        graph->XremoveGraphListener(this);
    xfreeAllDataBuffer();
    for (auto& type : thumbs)
        for (auto& thumb : type)
            if (thumb != nullptr)
            {
                removeChildComponent(thumb.get());
                thumb.reset();
            }
    maximumSelector.removeListener(this);
    minimumSelector.removeListener(this);
    magnitudeSwitch.removeListener(this);
    phaseSwitch.removeListener(this);
}

XControlGraphComponent* XGUIControlGraphComponent::XgetGraphModel() const
{
    return dynamic_cast<XControlGraphComponent*>(model);
}

XControlGraphThumb* XGUIControlGraphComponent::XgetThumb(int type, int band) const
{
    if (type < 0 || type >= C_types || band < 0 || band >= C_maxBands)
        return nullptr;
    return thumbs[type][band].get();
}

// The zero plot width makes the next resized see a new width and build fresh arrays, unless the
// view is exactly as wide as the panel and has no plot at all.
void XGUIControlGraphComponent::XobjectInitialize()
{
    plotWidth = plotHeight = 0;
    maximumGain = 40.0;
    minimumGain = -40.0;
    showMagnitude = showPhase = true;
    std::fill(std::begin(typePresent), std::end(typePresent), false);
    std::fill(std::begin(arraysAllocated), std::end(arraysAllocated), false);
    xfreeAllDataBuffer();
    XGUIControlComponent::XobjectInitialize();
}

void XGUIControlGraphComponent::xfreeAllDataBuffer()
{
    for (int t = 0; t < C_types; ++t)
    {
        typeMagnitude[t].reset();
        typePhase[t].reset();
        arraysAllocated[t] = false;
    }
    finalMagnitude.reset();
    finalPhase.reset();
    frequencies.reset();
}

// Needs a positive plotWidth, which resized checks before the call. Types that are absent now keep
// null arrays; xplotIndividualGraph accepts null and xplotFinalGraph counts it as 0.
void XGUIControlGraphComponent::xallocateArrays()
{
    xfreeAllDataBuffer();
    const int w = plotWidth;
    const auto zeroed = [w] {
        std::unique_ptr<double[]> array(new double[(size_t) w]);
        std::fill(array.get(), array.get() + w, 0.0);
        return array;
    };
    for (int t = 0; t < C_types; ++t)
        if (typePresent[t])
        {
            typeMagnitude[t] = zeroed();
            typePhase[t] = zeroed();
            arraysAllocated[t] = true;
        }
    finalMagnitude = zeroed();
    finalPhase = zeroed();
    frequencies.reset(new double[(size_t) w]);
    for (int i = 0; i < w; ++i)
        frequencies[i] = xaxisFrequency(i, w);
}

void XGUIControlGraphComponent::xreadPresence(XControlGraphComponent& graph)
{
    for (int t = 0; t < C_types; ++t)
    {
        typePresent[t] = graph.graphIDs[t] != nullptr;
        bandCounts[t] = graph.bandCounts[t];
    }
}

void XGUIControlGraphComponent::xplotPresentTypes()
{
    for (int t = 0; t < C_types; ++t)
        if (typePresent[t])
            xplotIndividualGraph((DormekControlGraphType) t, bandCounts[t], typeMagnitude[t].get(), typePhase[t].get());
    // The sum reads the arrays of the single types, so it has to come after them.
    xplotFinalGraph();
}

void XGUIControlGraphComponent::XinstantiateGUIChildObject()
{
    XGUIControlComponent::XinstantiateGUIChildObject();

    maximumSelector.clear(juce::dontSendNotification);
    for (int k = 0; k < 9; ++k)
        maximumSelector.addItem(C_maxGainString[k], k + 1);
    // The asynchronous notice is delivered after the listener below has been added, so
    // comboBoxChanged runs once the message loop continues. It then replaces the stored gain with
    // the table value of the selected entry and sends the attributes to the model. The minimum
    // selector behaves the same way.
    maximumSelector.setSelectedId(xmaximumID(maximumGain), juce::sendNotificationAsync);
    maximumSelector.addListener(this);

    minimumSelector.clear(juce::dontSendNotification);
    for (int k = 0; k < 8; ++k)
        minimumSelector.addItem(C_minGainString[k], k + 1);
    minimumSelector.setSelectedId(xminimumID(minimumGain), juce::sendNotificationAsync);
    minimumSelector.addListener(this);

    magnitudeSwitch.setColour(juce::ToggleButton::textColourId, juce::Colours::pink);
    magnitudeSwitch.setButtonText(XLabelText::XgetText(C_labelMagnitude));
    // The switches only take over the current flags here; without a notice, setting them up sends
    // nothing to the model.
    magnitudeSwitch.setToggleState(showMagnitude, juce::dontSendNotification);
    magnitudeSwitch.addListener(this);
    phaseSwitch.setColour(juce::ToggleButton::textColourId, juce::Colours::yellow);
    phaseSwitch.setButtonText(XLabelText::XgetText(C_labelPhase));
    phaseSwitch.setToggleState(showPhase, juce::dontSendNotification);
    phaseSwitch.addListener(this);

    for (juce::Component* child : std::initializer_list<juce::Component*> { &magnitudeSwitch, &maximumSelector,
                                                                            &minimumSelector, &phaseSwitch })
        addAndMakeVisible(child);

    if (auto* graph = XgetGraphModel())
    {
        xreadPresence(*graph);
        xplotPresentTypes();
    }
}

void XGUIControlGraphComponent::XobtainDataFromModel()
{
    auto* graph = XgetGraphModel();
    if (graph != nullptr)
        xreadPresence(*graph);

    // The first row lists the types that make the magnitude curve visible by default, the second
    // those that do so for the phase. Types 5 and 6 are in both rows, so one of them alone shows
    // both curves.
    const bool anyOf[2][8] = { { typePresent[0], typePresent[1], typePresent[2], typePresent[5], typePresent[6],
                                 typePresent[7], typePresent[8], typePresent[9] },
                               { typePresent[3], typePresent[4], typePresent[5], typePresent[6] } };
    const bool defaultMagnitude = std::find(std::begin(anyOf[0]), std::end(anyOf[0]), true) != std::end(anyOf[0]);
    const bool defaultPhase = std::find(std::begin(anyOf[1]), std::end(anyOf[1]), true) != std::end(anyOf[1]);
    showMagnitude = defaultMagnitude;
    showPhase = defaultPhase;
    const auto* module = graph != nullptr ? graph->offlineModule : nullptr;
    const auto* attributes = module != nullptr ? dynamic_cast<const XDSPComponentEditingAttributes*>(module->editingAttributes.get())
                                               : nullptr;
    if (attributes != nullptr)
    {
        // The stored scale has to be in place before the curves are plotted below, because
        // xplotFinalGraph clips to it.
        maximumGain = attributes->graphMax;
        minimumGain = attributes->graphMin;
        // Only the two explicit values override the default found above; with anything else in the
        // attribute the default stands.
        if (attributes->showMagnitude == DORMEK_BOOLEAN_TRUE || attributes->showMagnitude == DORMEK_BOOLEAN_FALSE)
            showMagnitude = attributes->showMagnitude == DORMEK_BOOLEAN_TRUE;
        if (attributes->showPhase == DORMEK_BOOLEAN_TRUE || attributes->showPhase == DORMEK_BOOLEAN_FALSE)
            showPhase = attributes->showPhase == DORMEK_BOOLEAN_TRUE;
    }

    XGUIControlComponent::XobtainDataFromModel();

    if (graph != nullptr)
        xplotPresentTypes();
    xregenerateControlThumb(readOnly);
    xdrawControlThumb();
    repaint();
}

void XGUIControlGraphComponent::XcontrolGraphComponentValueChangedHandler(XBaseObject*, DormekControlGraphType type)
{
    auto* graph = XgetGraphModel();
    if (graph == nullptr)
        return;
    // A change of everything reads the band counts again before plotting, while a change of one
    // type is plotted with the count read last. The presence flags are not read again in either
    // case.
    if (type == DORMEK_GRAPH_ALL)
    {
        for (int t = 0; t < C_types; ++t)
            bandCounts[t] = graph->bandCounts[t];
        for (int t = 0; t < C_types; ++t)
            if (typePresent[t])
                xplotIndividualGraph((DormekControlGraphType) t, bandCounts[t], typeMagnitude[t].get(), typePhase[t].get());
    }
    else if ((int) type >= 0 && (int) type < C_types)
        xplotIndividualGraph(type, bandCounts[type], typeMagnitude[type].get(), typePhase[type].get());
    xplotFinalGraph();
    xdrawControlThumb();
    repaint();
}

void XGUIControlGraphComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    XGUIControlComponent::resized();
    // The curves hold one value per column, so only a new width calls for new arrays; a new height
    // just changes how paint scales them. At a width of 150 or less plotWidth is zero or negative
    // and the old arrays stay, but the plotting and drawing code stops at a width below 1 and does
    // not read them.
    if (w - C_panelWidth != plotWidth)
    {
        plotWidth = w - C_panelWidth;
        if (w > C_panelWidth)
        {
            xallocateArrays();
            xregenerateControlThumb(readOnly);
        }
    }
    plotHeight = h - C_bottomHeight;
    // The panel starts at the right end of the plot width: a view 600 wide has plotWidth 450, so
    // the controls reach from 520 to 590, inside the frame that paint draws from 515 to 595.
    const int x0 = plotWidth + 70;
    magnitudeSwitch.setBounds(x0, 30, 70, 20);
    maximumSelector.setBounds(x0, 70, 70, 20);
    minimumSelector.setBounds(x0, 110, 70, 20);
    phaseSwitch.setBounds(x0, 145, 70, 20);
    xdrawControlThumb();
    repaint();
}

void XGUIControlGraphComponent::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        xselectControlThumb(DORMEK_GRAPH_ALL, 0);
    if (e.mods.isCtrlDown() || e.mods.isCommandDown())
        XGUIControlComponent::mouseDown(e);
}

void XGUIControlGraphComponent::xsendAttributes()
{
    if (auto* graph = XgetGraphModel())
        graph->XsetGraphEditingAttributes(maximumGain, minimumGain, showMagnitude ? DORMEK_BOOLEAN_TRUE : DORMEK_BOOLEAN_FALSE,
                                          showPhase ? DORMEK_BOOLEAN_TRUE : DORMEK_BOOLEAN_FALSE);
}

void XGUIControlGraphComponent::buttonClicked(juce::Button* button)
{
    // JUCE has already flipped the toggle state when this is called, so the flag takes the new
    // state as it is.
    if (button == &magnitudeSwitch || button == &phaseSwitch)
    {
        (button == &magnitudeSwitch ? showMagnitude : showPhase) = button->getToggleState();
        xsendAttributes();
    }
    xdrawControlThumb();
    repaint();
}

void XGUIControlGraphComponent::comboBoxChanged(juce::ComboBox* box)
{
    // The id is 0 when nothing is selected. The range tests then leave the scale alone and keep
    // the table index id - 1 inside its table.
    const int id = box->getSelectedId();
    if (box == &maximumSelector && id >= 1 && id <= 9)
        maximumGain = C_maxGainValues[id - 1];
    else if (box == &minimumSelector && id >= 1 && id <= 8)
        minimumGain = C_minGainValues[id - 1];
    xdrawControlThumb();
    repaint();
    xsendAttributes();
}

// Each decade takes a third of the plot width: with plotWidth 450, 20 Hz lies at 30, 200 Hz at
// about 180 and 20 kHz at about 480. The frequency must be above 0 for the logarithm.
int XGUIControlGraphComponent::xfrequencyX(double frequency) const
{
    return (int) ((std::log10(frequency) - C_freqLowLog10) * plotWidth / C_freqRangeLog10 + C_plotLeft);
}

void XGUIControlGraphComponent::paint(juce::Graphics& g)
{
    baseColour = bodyColour;
    XGUIControlComponent::paint(g);
    const int w = plotWidth, h = plotHeight;

    g.setColour(juce::Colours::pink);
    g.drawRoundedRectangle((float) (w + 65), 25.0f, 80.0f, 110.0f, 5.0f, 1.0f);
    g.setColour(juce::Colours::yellow);
    g.drawRoundedRectangle((float) (w + 65), 140.0f, 80.0f, 30.0f, 5.0f, 1.0f);
    g.setColour(juce::Colours::lightgrey);
    g.drawText(XLabelText::XgetText(C_labelMaxGain), w + 70, 50, 70, 20, juce::Justification::centredLeft);
    g.drawText(XLabelText::XgetText(C_labelMinGain), w + 70, 90, 70, 20, juce::Justification::centredLeft);
    // Without a plot area the panel frames and labels are still drawn, but no axis or curve.
    if (w < 1)
    {
        xdrawControlThumb();
        return;
    }

    g.setColour(juce::Colours::white);
    g.drawRect(C_plotLeft, C_plotTop, w, h, 1);
    const double span = maximumGain - minimumGain;
    const juce::Font scaleFont(XLookAndFeel::C_fontSizeLarge);
    if (showMagnitude && span > 0)
    {
        g.setColour(juce::Colours::pink);
        g.setFont(scaleFont);
        // This is the distance in pixels of 10 dB, cut to a whole number: 300 pixels for 80 dB
        // give 37, so the ninth line lies at 296 and not quite at the bottom. If it is cut to 0,
        // the loop draws only the first line instead of stacking all of them on one spot.
        const int step = (int) (10.0 * h / span);
        for (int k = 0, v = (int) maximumGain; v >= minimumGain && (step > 0 || k == 0); ++k, v -= 10)
        {
            g.drawHorizontalLine(C_plotTop + k * step, (float) C_plotLeft, (float) (C_plotLeft + w));
            g.drawText(juce::String(v), 5, 10 + k * step, 23, 20, juce::Justification::centredRight);
        }
    }
    if (showPhase)
    {
        g.setColour(juce::Colours::yellow);
        g.setFont(scaleFont);
        // The scale starts with -180 at the top because xaddSections stores the negated phase
        // angle and larger stored values are drawn higher.
        static const char* const C_phaseTexts[5] = { "-180", "-90", "0", "90", "180" };
        const int q = h / 4;
        for (int k = 0; k < 5; ++k)
        {
            g.drawHorizontalLine(C_plotTop + k * q, (float) C_plotLeft, (float) (C_plotLeft + w));
            g.drawText(C_phaseTexts[k], w + 35, 10 + k * q, 30, 20, juce::Justification::centredLeft);
        }
    }
    // Counted from the top of the plot, so C_plotTop is added when drawing. With 300 pixels and a
    // scale of -40 to 20 it is 300 - 40 * 300 / 60 = 100. A span of 0 would divide by zero and
    // uses the middle instead.
    if (showMagnitude)
        zeroLine = span != 0 ? (int) (h - (0 - minimumGain) * h / span) : h / 2;
    else
        zeroLine = showPhase ? h - h / 2 : h / 2;

    g.setColour(juce::Colours::white);
    for (int d = 20; d <= 20000; d *= 10)
    {
        const int x = xfrequencyX(d);
        g.drawVerticalLine(x, (float) C_plotTop, (float) (h + C_plotTop));
        g.drawText(juce::String(d), x - 20, h + C_plotTop, 40, 20, juce::Justification::centred);
        // The thin lines lie at 1.5 to 5 times the decade in steps of a half: 30, 40 and so on up
        // to 100 Hz for the first one.
        if (d < 20000)
            for (int k = 1; k <= 8; ++k)
                g.drawVerticalLine(xfrequencyX(d * (1.0 + k / 2.0)), (float) C_plotTop, (float) (h + C_plotTop));
    }

    if (finalMagnitude != nullptr && showMagnitude && span != 0)
    {
        juce::Path path;
        // The path starts and ends on the zero line, so the fill covers the area between the curve
        // and 0 dB and not the area down to the frame.
        path.startNewSubPath((float) C_plotLeft, (float) (zeroLine + C_plotTop));
        for (int i = 0; i < w; ++i)
            path.lineTo((float) (i + C_plotLeft), (float) (h * (maximumGain - finalMagnitude[i]) / span + C_plotTop));
        path.lineTo((float) (w + C_plotLeft - 1), (float) (zeroLine + C_plotTop));
        path.closeSubPath();
        g.setColour(juce::Colours::pink.withAlpha((juce::uint8) 0x80));
        g.fillPath(path);
        g.setColour(juce::Colours::red);
        g.strokePath(path, juce::PathStrokeType(1.0f));
    }
    if (finalPhase != nullptr && showPhase)
    {
        juce::Path path;
        path.startNewSubPath((float) C_plotLeft, (float) (h / 2 + C_plotTop));
        // A stored phase of +C_phaseLimit is drawn at the top, 0 in the middle and -C_phaseLimit
        // at the bottom.
        for (int i = 0; i < w; ++i)
            path.lineTo((float) (i + C_plotLeft), (float) (h * (C_phaseLimit - finalPhase[i]) / C_phaseSpan + C_plotTop));
        path.lineTo((float) (w + C_plotLeft - 1), (float) (h / 2 + C_plotTop));
        path.closeSubPath();
        g.setColour(juce::Colours::yellow.withAlpha((juce::uint8) 0x80));
        g.fillPath(path);
        g.setColour(juce::Colours::white);
        g.strokePath(path, juce::PathStrokeType(1.0f));
    }
    xdrawControlThumb();
}
