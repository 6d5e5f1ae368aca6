/*
 * Turns the model's value into a count of lit segments and limits repainting by comparing that
 * count with what was last painted. The model supplies the requested count and type, resized()
 * derives the real count and segment size from them, and both paint() and the change handler build
 * on that layout. paint() records the count it drew in litCount and the number in holdValue; the
 * handler compares new values with these two to choose what to invalidate. The peak is set in the
 * handler, drawn by paint() and dropped by the timer.
 */
#include "gui/control/XGUIControlMeterComponent.h"
#include "gui/view/XGUIConstant.h"
#include "model/control/XControlMeterComponent.h"

XGUIControlMeterComponent::XGUIControlMeterComponent(XComponent* boundModel) : XGUIControlComponent(boundModel)
{
    minimumWidth = 20;
    minimumHeight = 40;
}

XGUIControlMeterComponent::~XGUIControlMeterComponent()
{
    // Stopped before the members go away, since timerCallback reads them.
    stopTimer();
}

void XGUIControlMeterComponent::XobjectInitialize()
{
    meterType = 0;
    maxLabel.clear();
    minLabel.clear();
    XGUIControlComponent::XobjectInitialize();
    // -1 lies below any real count, so the next value change sees a difference and repaints the
    // segments.
    litCount = -1;
    peak = -1;
    onColour = XGUIConstant::C_componentMeterLedOnColour;
    offColour = XGUIConstant::C_componentMeterLedOffColour;
}

void XGUIControlMeterComponent::XobtainDataFromModel()
{
    bool layoutChanged = false;
    if (auto* meter = dynamic_cast<XControlMeterComponent*>(model))
    {
        // Worked out before the two fields are overwritten; afterwards the comparison would find
        // no difference.
        layoutChanged = requestedSegments != meter->ledCount || meterType != meter->meterType;
        requestedSegments = meter->ledCount;
        meterType = meter->meterType;
        onColour = juce::Colours::findColourForName(meter->ledColour, XGUIConstant::C_componentMeterLedOnColour);
        offColour = juce::Colours::findColourForName(meter->ledOffColour, XGUIConstant::C_componentMeterLedOffColour);
        if (maxLabel != meter->maxLabel)
            maxLabel = meter->maxLabel;
        if (minLabel != meter->minLabel)
            minLabel = meter->minLabel;
    }
    XGUIControlComponent::XobtainDataFromModel();
    // Called by hand because a new count or type leaves the bounds as they were, and the toolkit
    // calls resized() only when the size changes.
    if (layoutChanged)
        resized();
    litCount = -1;
    peak = -1;
    holdValue = C_noHoldValue;
    repaint();
}

bool XGUIControlMeterComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    return xloadDetailConfigRows(list, first, second, true);
}

bool XGUIControlMeterComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& newValue)
{
    return xupdateDetailConfigRow(id, newValue, true);
}

void XGUIControlMeterComponent::resized()
{
    XGUIControlComponent::resized();
    const int W = width, H = height, L = labelHeight;
    areaWidth = W - 10;
    areaHeight = H - L - 10;
    // Starts from the requested count each time, not from the last result, so a control that was
    // too small gets its full number back when it grows.
    segmentCount = requestedSegments > 0 ? requestedSegments : XControlMeterComponent::C_defaultLEDCount;
    if (!xhasSegments())
        return;
    const int n = segmentCount;
    if (xisHorizontal())
    {
        segmentHeight = areaHeight;
        // n segments have n - 1 gaps of 2 pixels between them: an area of 170 with 10 segments
        // gives (170 - 20 + 2) / 10 = 15, which takes up 168 pixels.
        segmentWidth = (areaWidth - 2 * n + 2) / n;
        // Below 2 pixels the count gives way instead: segments of 2 with gaps of 2 fill the area,
        // so an area of 50 holds 12 when the model asks for 30.
        if (segmentWidth <= 1)
        {
            segmentWidth = 2;
            segmentCount = areaWidth / 4;
        }
    }
    else
    {
        segmentWidth = areaWidth;
        segmentHeight = (areaHeight - 2 * n + 2) / n;
        if (segmentHeight <= 1)
        {
            segmentHeight = 2;
            segmentCount = areaHeight / 4;
        }
    }
}

juce::Rectangle<int> XGUIControlMeterComponent::XgetSegmentBounds(int i) const
{
    const int S = xsegmentSize();
    if (xisHorizontal())
        return { 5 + i * (S + 2), height - labelHeight - segmentHeight, segmentWidth, segmentHeight };
    // Counts upwards from the strip: with height 200, labelHeight 20 and segments of 15, segment 0
    // has its top at 160 and segment 1 at 143.
    return { 5, height - labelHeight - 5 - segmentHeight - i * (S + 2), segmentWidth, segmentHeight };
}

int XGUIControlMeterComponent::XcomputeLitCount() const
{
    auto* widget = XgetControlModel();
    if (widget == nullptr || maximum <= minimum)
        return 0;
    // 64-bit arithmetic keeps the product from overflowing. The division drops the remainder, so
    // the last segment lights only at the maximum: 20 segments over -100..0 give 5 at -75 and 19
    // at -1.
    const auto raw = (juce::int64) widget->displayRawValue;
    const auto lit = (juce::int64) segmentCount * (raw - minimum) / ((juce::int64) maximum - minimum);
    return (int) juce::jlimit<juce::int64>(0, segmentCount, lit < 1 ? 0 : lit);
}

void XGUIControlMeterComponent::paint(juce::Graphics& g)
{
    baseColour = bodyColour;
    XGUIControlComponent::paint(g);
    auto* widget = XgetControlModel();
    if (widget == nullptr)
        return;
    const auto clip = g.getClipBounds();
    const int W = width, H = height, L = labelHeight;
    const int lit = XcomputeLitCount();
    if (xhasSegments() && segmentCount > 0)
    {
        const int S = xsegmentSize();
        int from, to;
        if (xisHorizontal())
        {
            const int a = (clip.getX() - 5) / (S + 2);
            const int b = (clip.getRight() - 5) / (S + 2);
            from = a < 2 ? 0 : a - 1;
            to = juce::jmin(b, segmentCount);
        }
        else
        {
            // Segment numbers grow upwards while y grows downwards, so the top of the clip gives
            // the end of the loop and its bottom the start.
            const int e = H - clip.getY() - L - segmentHeight - 5;
            from = juce::jmax((e - clip.getHeight()) / (S + 2), 0);
            to = juce::jmin(e / (S + 2) + 1, segmentCount);
        }
        for (int i = from; i < to; ++i)
        {
            g.setColour(i < lit ? onColour : offColour);
            g.fillRect(XgetSegmentBounds(i));
        }
        litCount = lit;
        // The peak is a count, not an index: its segment is peak - 1, and a peak of 0 has none. It
        // is drawn last, over the ordinary segment.
        if ((meterType == 3 || meterType == 4) && peak > 0)
        {
            g.setColour(XGUIConstant::C_componentMeterLedPeakColour);
            g.fillRect(XgetSegmentBounds(peak - 1));
        }
    }

    const int raw = widget->displayRawValue;
    juce::String text;
    double number;
    if (raw > maximum)
    {
        text = widget->XgetDSPDisplayStirngFromDisplayRawValue(maximum);
        number = widget->XconvertDisplayRawValueToDisplayDouble(maximum);
    }
    else if (raw < minimum)
    {
        text = widget->XgetDSPDisplayStirngFromDisplayRawValue(minimum);
        number = widget->XconvertDisplayRawValueToDisplayDouble(minimum);
    }
    else
    {
        text = widget->XgetDisplayString();
        number = widget->displayValue;
    }
    const bool inStrip = clip.getX() < W && clip.getRight() > 0 && clip.getY() < H && clip.getBottom() > H - L;
    if (number != holdValue || inStrip)
    {
        holdValue = number;
        if (raw >= maximum && maxLabel.isNotEmpty())
            text = maxLabel;
        else if (raw <= minimum && minLabel.isNotEmpty())
            text = minLabel;
        g.setColour(textColour);
        g.setFont((float) juce::jmax(0.1, (double) widget->fontSize));
        g.drawText(text, 5, H - L - 1, W - 10, L, juce::Justification::centred, true);
    }
}

void XGUIControlMeterComponent::xrepaintWithin(juce::Rectangle<int> area)
{
    area = area.getIntersection(getLocalBounds());
    if (!area.isEmpty())
        repaint(area);
}

void XGUIControlMeterComponent::XcontrolComponentValueChangedHandler(XBaseObject*)
{
    auto* widget = XgetControlModel();
    if (widget == nullptr || !isShowing())
        return;
    const int lit = XcomputeLitCount();
    const int W = width, H = height, L = labelHeight;
    // Starting a timer that already runs restarts it, so a new peak gets the full hold time.
    if ((meterType == 3 || meterType == 4) && lit > litCount && lit > peak)
    {
        peak = lit;
        peakSince = juce::Time::getMillisecondCounter();
        startTimer(C_peakHoldMs);
    }
    if (holdValue == C_noHoldValue || holdValue != widget->displayValue)
    {
        const int top = juce::jmax(H - L - 1, 0);
        const juce::Rectangle<int> strip(5, top, juce::jmin(getWidth(), W - 5) - 5, juce::jmin(getHeight(), H - 1) - top);
        if (!strip.isEmpty())
            repaint(strip);
    }
    if (xhasSegments() && lit != litCount)
    {
        const int S = xsegmentSize();
        // Segments lo to hi - 1 change, and the rectangle takes in one more below them: going from
        // 3 lit to 5 covers indexes 2 to 4. With litCount at -1 it begins outside the view and
        // xrepaintWithin cuts it off.
        const int lo = juce::jmin(lit, litCount), hi = juce::jmax(lit, litCount);
        const int k = hi - lo + 1;
        if (xisHorizontal())
            xrepaintWithin({ 5 + (lo - 1) * (S + 2), H - segmentHeight - L, k * (S + 2), segmentHeight });
        else
            xrepaintWithin({ 5, (H - L - 3) - hi * (S + 2), segmentWidth, k * (S + 2) });
    }
}

void XGUIControlMeterComponent::timerCallback()
{
    // JUCE timers repeat until stopped, and this one is wanted once per start.
    stopTimer();
    if (peak < 0)
        return;
    // The toolkit's timer may come early (its count starts at its own thread's last look, not at
    // the start): the peak is held the whole time all the same.
    const auto held = (int) (juce::Time::getMillisecondCounter() - peakSince);
    // The unsigned subtraction stays right when the millisecond counter wraps. A peak held for
    // 1990 ms gets another 10.
    if (held < C_peakHoldMs)
    {
        startTimer(C_peakHoldMs - held);
        return;
    }
    const int S = xsegmentSize();
    const int H = height, L = labelHeight;
    if (meterType == 4)
        xrepaintWithin({ (peak - 1) * (S + 2) + 5, H - segmentHeight - L, S + 2, segmentHeight });
    else if (meterType == 3)
        xrepaintWithin({ 5, H - peak * (S + 2) - L - 5, segmentWidth, S + 2 });
    // Cleared after the rectangles above, which need its position; the painting they ask for comes
    // later and finds no peak.
    peak = -1;
}
