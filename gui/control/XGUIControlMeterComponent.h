#pragma once
// The level meter of a control-panel page: a row or column of LED segments lit in proportion to the
// bound value, an optional red peak-hold segment kept for 2000 ms after the last new peak, and a
// text strip under the segments with the value or a fixed label at the ends of the range. Values
// arrive many times a second, so a value change repaints only the text strip (when the number
// changed) and the segments between the old and new lit counts, and painting draws only the
// segments the clip region touches. It takes no input. Owned by its display; message thread only.

#include "gui/control/XGUIControlComponent.h"

class XGUIControlMeterComponent : public XGUIControlComponent, private juce::Timer
{
public:
    /** How long a peak is held after the last new one. */
    static constexpr int C_peakHoldMs = 2000;

    explicit XGUIControlMeterComponent(XComponent* model);
    ~XGUIControlMeterComponent() override;

    void XobjectInitialize() override;
    /** Segment count, type, colours and labels from the model; a new layout when the count or the
        type changed; then everything is drawn again. */
    void XobtainDataFromModel() override;
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

protected:
    /** A meter only reads its 3rd-party parameter. */
    void xthirdPartyAccess(bool& readAllowed, bool& writeAllowed) const override
    {
        readAllowed = true;
        writeAllowed = false;
    }

public:

    void resized() override;
    void paint(juce::Graphics& g) override;
    /** Repaints the text strip when the number changed and the segments between the old and new
        lit counts; starts the peak hold on a new peak. Only while showing. */
    void XcontrolComponentValueChangedHandler(XBaseObject* widget) override;

    /** The segments lit for the model's value: N x (raw - min) / (max - min), within 0..N; 0 when
        the range is empty. */
    int XcomputeLitCount() const;
    int XgetSegmentCount() const { return segmentCount; }
    int XgetSegmentWidth() const { return segmentWidth; }
    int XgetSegmentHeight() const { return segmentHeight; }
    int XgetLitCount() const { return litCount; }
    int XgetPeak() const { return peak; }
    /** The rectangle of segment i (0 at the left or bottom). */
    juce::Rectangle<int> XgetSegmentBounds(int index) const;

private:
    void timerCallback() override;
    bool xisHorizontal() const { return meterType == 2 || meterType == 4; }
    bool xhasSegments() const { return meterType >= 1 && meterType <= 4; }
    /** The segment size along the meter. */
    int xsegmentSize() const { return xisHorizontal() ? segmentWidth : segmentHeight; }
    /** Repaints the rectangle limited to the view, unless it is empty. */
    void xrepaintWithin(juce::Rectangle<int> area);

    int requestedSegments = 0;
    int meterType = 0;
    juce::String maxLabel, minLabel;
    int litCount = -1;
    int peak = -1;
    /** When the peak held came (millisecond counter). */
    juce::uint32 peakSince = 0;
    int segmentWidth = 0, segmentHeight = 0;
    int areaWidth = 0, areaHeight = 0;
    int segmentCount = 0;
    juce::Colour onColour, offColour;

    JUCE_DECLARE_NON_COPYABLE(XGUIControlMeterComponent)
};
