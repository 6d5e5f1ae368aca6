#pragma once
// The view of a dial-and-slider widget: round and custom dials, vertical and horizontal sliders,
// the text dial with its level bar, up/down dials with and without step buttons, the compact dial,
// the option box and the radio button, chosen by the model's dial type. In control mode drags of
// its grips, arrow and step presses, option picks, text typed into its value label and radio
// presses become display raw values from minimum to maximum that go to the model's
// XupdateNetworkDSPValue; values that come back through the model move the grip and rewrite the
// label, repainting only what changed. A range of one value, or a step of 0 or less, gives the
// fraction 0 and a single option, never a division by zero. Created by the object factory, owned
// by its display; message thread only.

#include "gui/control/XControlSliderThumb.h"
#include "gui/control/XGUIControlComponent.h"
#include "gui/toolkit/XClickableLabel.h"

class XControlDialComponent;

class XGUIControlDialComponent : public XGUIControlComponent,
                                 public juce::Label::Listener,
                                 public juce::ComboBox::Listener,
                                 public XClickableLabelListener
{
public:
    /** Dial types (DIAL_TYPE). */
    enum DormekDialStyle
    {
        C_roundDial = 1,
        C_verticalSlider = 2,
        C_horizontalSlider = 3,
        C_textDial = 4,
        C_upDownDial = 5,
        C_upDownScaleDial = 6,
        C_optionBox = 7,
        C_compactDial = 8,
        C_verticalCustomSlider = 9,
        C_horizontalCustomSlider = 10,
        C_customRoundDial = 11,
        C_radioButton = 12,
    };
    /** The first option of a list longer than C_maxOptionSteps steps. */
    static constexpr int C_tooManyItemsID = -99999999;
    static constexpr int C_maxOptionSteps = 500;
    /** Shown position meaning "nothing drawn yet". */
    static constexpr int C_noShownPosition = 2147483647;

    /** No children, no texts; minimum size 40 x 30. */
    explicit XGUIControlDialComponent(XComponent* model);
    ~XGUIControlDialComponent() override;

    /** Deletes the children, resets every field, the base's initialisation, then the colours. */
    void XobjectInitialize() override;
    /** The model's rows, then the detail-configuration row (146). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** Reports of the grips: presses, drags and releases become values. */
    void XperformThumbAction(DormekThumbType kind, DormekThumbAction action, double dx, double dy,
                             int modifier) override;
    /** Style, labels, option texts and colours from the model; rebuilds the children when the style
        or the option list changed; the next paint places the grip and rewrites the label. */
    void XobtainDataFromModel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** The radio button's press and release. */
    void xcontrolMouseDown(const juce::MouseEvent& e) override;
    void xcontrolMouseUp(const juce::MouseEvent& e) override;

    /** Rewrites the label and repaints only the part that moves. */
    void XcontrolComponentValueChangedHandler(XBaseObject* widget) override;
    /** Rebuilds the children of the style, then brings the handles to the front. */
    void xregenerateControlThumb() override;

    void XclickableLabelMouseUp(const juce::MouseEvent& e) override;
    void XclickableLabelMouseDown(const juce::MouseEvent& e) override;
    /** A typed decimal number is converted, clamped and sent; other text restores the label. */
    void labelTextChanged(juce::Label* label) override;
    void editorShown(juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden(juce::Label* label, juce::TextEditor& editor) override;
    /** A picked option is sent; the "Too many items" entry is not. */
    void comboBoxChanged(juce::ComboBox* box) override;

    int XgetStyle() const { return style; }
    int XgetShownPosition() const { return shownPosition; }
    int XgetStepMultiplier() const { return stepMultiplier; }
    const juce::StringArray& XgetOptionTexts() const { return optionTexts; }
    juce::Rectangle<int> XgetRail() const { return { railX, railY, railWidth, railHeight }; }
    juce::Rectangle<int> XgetThumbArea() const { return { thumbX, thumbY, thumbWidth, thumbHeight }; }
    XClickableLabel* XgetValueLabel() const { return valueLabel.get(); }
    XControlSliderThumb* XgetMainThumb() const { return mainThumb.get(); }
    XControlComboBox* XgetOptionBox() const { return optionBox.get(); }
    /** The thumb of a kind: main thumb, arrows, step buttons or compact bar; null when absent. */
    XControlSliderThumb* XgetThumb(DormekThumbType kind) const;

    /** The vertical slider's thumb width in a view W wide: 60 % of the rail, kept 6 to 30 pixels
        narrower than it (so 18 gives 6, 50 gives 26 and 106 gives 70). */
    static int XverticalThumbWidth(int viewWidth);

private:
    XControlDialComponent* xdialModel() const;
    /** The model's current display raw value (unclamped) and clamped to minimum..maximum. */
    int xcurrentValue() const;
    int xclampedValue() const;
    /** (v - minimum) / (maximum - minimum); 0 when the range holds one value or is reversed. */
    double xfraction(int v) const;
    bool xhasRange() const { return maximum > minimum; }
    /** The slider's thumb offset along its rail for the value (3 at the top or left end). */
    int xverticalThumbY(int v) const;
    int xhorizontalThumbX(int v) const;
    /** The level bar's (or compact bar's) position in pixels. */
    int xbarPosition(int v, bool compact) const;
    /** Sends a display raw value to the model. */
    void xsend(int raw);
    void xdeleteChildren();
    void xmakeValueLabel();
    void xmakeOptionBox();
    void xsetLabelEditing();
    juce::Font xfont() const;
    /** Writes the label when the display value changed (or the hold value is empty). */
    void xrefreshValueLabel();
    /** Selects the option of v without notification. */
    void xselectOption(int v);
    void xrepaintPart(juce::Rectangle<int> area);
    void xlayoutSliders();
    void xplace(XControlSliderThumb* thumb, int x, int y, int w, int h);
    void xsetReadOnlyOnThumbs();
    void xstyleOptionBox();
    /** Step buttons: the pressed one shown chosen, the others not. */
    void xselectStepButton(DormekThumbType kind);

    int style = 0;
    bool pressed = false;
    juce::String maxLabel;
    juce::String minLabel;
    juce::String optionLabel;
    bool noTextInput = false;
    int stepMultiplier = 1;
    juce::StringArray optionTexts;
    int shownPosition = C_noShownPosition;
    int labelX = 0, labelY = 0, labelWidth = 0;
    int railX = 0, railY = 0, railWidth = 0, railHeight = 0;
    int thumbX = 0, thumbY = 0, thumbWidth = 0, thumbHeight = 0;
    int dragStartX = 0, dragStartY = 0;
    juce::Colour knobColour = juce::Colours::darkgrey;
    juce::Colour railColour = juce::Colours::white;
    std::unique_ptr<XClickableLabel> valueLabel;
    std::unique_ptr<XControlSliderThumb> mainThumb;
    std::unique_ptr<XControlComboBox> optionBox;
    std::unique_ptr<XControlSliderThumb> upArrow;
    std::unique_ptr<XControlSliderThumb> downArrow;
    std::unique_ptr<XControlSliderThumb> step1x;
    std::unique_ptr<XControlSliderThumb> step5x;
    std::unique_ptr<XControlSliderThumb> step10x;
    std::unique_ptr<XControlSliderThumb> compactBar;

    JUCE_DECLARE_NON_COPYABLE(XGUIControlDialComponent)
};
