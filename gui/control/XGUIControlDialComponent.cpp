/*
 * Shows one integer parameter value in a choice of styles and turns mouse, typing and list input
 * back into raw values. XobtainDataFromModel copies style, texts, colours and range from the
 * model; a changed style or option list makes xregenerateControlThumb build new children, and
 * resized then gives them their geometry. paint turns the value into thumb positions and records
 * the drawn one in shownPosition, which the value-changed handler compares with the new one to
 * repaint as little as it can. User input ends in xsend, which hands the raw value to the model,
 * and thumb and label input then refresh the view at once. A style builds just the children it
 * needs, so pointers to the others stay null and code that walks them tests for that.
 */
#include "gui/control/XGUIControlDialComponent.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "gui/view/XGUIConstant.h"
#include "model/control/XControlDialComponent.h"

#include <cmath>

namespace
{
// A name that JUCE does not know yields the fallback, so a wrong colour name in the model still
// gives a drawable colour.
juce::Colour xnamedColour(const juce::String& name, juce::Colour fallback)
{
    return juce::Colours::findColourForName(name, fallback);
}

/** a * b / c in 64 bits, truncated toward zero; c must not be 0. */
int xscale(juce::int64 a, juce::int64 b, juce::int64 c)
{
    // Multiplying before dividing keeps the fraction: 75 * 80 / 100 gives 60, where 75 / 100 taken
    // first would give 0. The 64 bits hold the product of a full 32-bit range and a pixel count.
    return (int) (a * b / c);
}
} // namespace

XGUIControlDialComponent::XGUIControlDialComponent(XComponent* viewModel) : XGUIControlComponent(viewModel)
{
    baseMinimumWidth = minimumWidth = 40;
    baseMinimumHeight = minimumHeight = 30;
}

XGUIControlDialComponent::~XGUIControlDialComponent() = default;

// Null when the view was given another kind of model; callers test for it before they use the
// result.
XControlDialComponent* XGUIControlDialComponent::xdialModel() const
{
    return dynamic_cast<XControlDialComponent*>(model);
}

// The result depends on the current style: a kind that the style did not build gives null. Don't
// keep the pointer, as a rebuild deletes the thumbs.
XControlSliderThumb* XGUIControlDialComponent::XgetThumb(DormekThumbType kind) const
{
    for (auto* thumb : { mainThumb.get(), upArrow.get(), downArrow.get(), step1x.get(), step5x.get(), step10x.get(),
                         compactBar.get() })
        if (thumb != nullptr && thumb->XgetKind() == kind)
            return thumb;
    return nullptr;
}

// Takes 60 percent of the rail but keeps the space beside the thumb between 6 and 30 pixels. A
// view 60 wide has a rail of 54 and a thumb of 32, which leaves 22 and stands. At 100 the rail is
// 94 and the thumb would be 56, leaving 38, so it becomes 64; at 16 it would be 6 of 10, leaving
// 4, so it becomes 4.
int XGUIControlDialComponent::XverticalThumbWidth(int viewWidth)
{
    const int rail = viewWidth - 6;
    const int thumb = (int) (rail * 0.6);
    if (rail - thumb < 6)
        return viewWidth - 12;
    if (rail - thumb > 30)
        return viewWidth - 36;
    return thumb;
}

// ------------------------------------------------------------------------------------------------
// Values

int XGUIControlDialComponent::xcurrentValue() const
{
    auto* dial = xdialModel();
    return dial != nullptr ? dial->displayRawValue : 0;
}

// A model value outside the range would put a thumb off its rail, so drawing uses this one. The
// maximum is tested first because jlimit needs its lower limit not to exceed the upper; an
// inverted range gives the minimum.
int XGUIControlDialComponent::xclampedValue() const
{
    const int v = xcurrentValue();
    return maximum < minimum ? minimum : juce::jlimit(minimum, maximum, v);
}

// Share of the range below v, for example 0.25 for v = 0 in -10 to 30. The differences are taken
// in 64 bits, since a range from a large negative to a large positive number does not fit an int.
// The result is not limited to 0 to 1; that depends on v.
double XGUIControlDialComponent::xfraction(int v) const
{
    if (!xhasRange())
        return 0.0;
    return (double) ((juce::int64) v - minimum) / (double) ((juce::int64) maximum - minimum);
}

// The maximum is at the top, so the distance to the maximum is scaled. With a range of 0 to 100, a
// rail of 100 and a thumb of 20 the travel is 80, and v = 25 gives 75 * 80 / 100 + 3 = 63. The 3
// is the margin above the rail, which drags subtract again.
int XGUIControlDialComponent::xverticalThumbY(int v) const
{
    const int travel = railHeight - thumbHeight;
    if (!xhasRange())
        return travel + 3; // the fraction 0: the bottom end
    return xscale((juce::int64) maximum - v, travel, (juce::int64) maximum - minimum) + 3;
}

// The mirror case of xverticalThumbY, with the minimum at the left: range 0 to 100, rail 100,
// thumb 20 and v = 25 give 25 * 80 / 100 + 3 = 23.
int XGUIControlDialComponent::xhorizontalThumbX(int v) const
{
    if (!xhasRange())
        return 3;
    return xscale((juce::int64) v - minimum, railWidth - thumbWidth, (juce::int64) maximum - minimum) + 3;
}

// Pixel height of the empty part above the level. It serves to detect a change: paint stores it in
// shownPosition and the value-changed handler repaints only when it differs. The bar itself is
// drawn from the fraction. With a height of 50 and a fraction of 0.25 a compact bar gives 37, the
// text dial's bar 0.75 * 48 = 36.
int XGUIControlDialComponent::xbarPosition(int v, bool compact) const
{
    const float f = juce::jlimit(0.0f, 100.0f, (float) xfraction(v));
    return (int) ((1.0f - f) * (float) (compact ? thumbHeight : thumbHeight - 2));
}

void XGUIControlDialComponent::xsend(int raw)
{
    if (auto* dial = xdialModel())
        dial->XupdateNetworkDSPValue(raw);
}

// ------------------------------------------------------------------------------------------------
// Life cycle and model

void XGUIControlDialComponent::xdeleteChildren()
{
    // Also runs before the first build, so each pointer may be null. The listeners come off while
    // the label and the box still exist, and the children leave the view before their objects are
    // deleted below.
    if (valueLabel != nullptr)
    {
        valueLabel->removeListener(this);
        valueLabel->XremoveClickListener(this);
    }
    if (optionBox != nullptr)
        optionBox->removeListener(this);
    for (auto* child : { (juce::Component*) valueLabel.get(), (juce::Component*) mainThumb.get(),
                         (juce::Component*) optionBox.get(), (juce::Component*) upArrow.get(),
                         (juce::Component*) downArrow.get(), (juce::Component*) step1x.get(),
                         (juce::Component*) step5x.get(), (juce::Component*) step10x.get(),
                         (juce::Component*) compactBar.get() })
        if (child != nullptr)
            removeChildComponent(child);
    compactBar.reset();
    step10x.reset();
    step5x.reset();
    step1x.reset();
    downArrow.reset();
    upArrow.reset();
    optionBox.reset();
    mainThumb.reset();
    valueLabel.reset();
}

// Puts the cached model data back to its start values. With style at 0, the next
// XobtainDataFromModel sees a changed style for a model with another dialType and so rebuilds the
// children deleted here.
void XGUIControlDialComponent::XobjectInitialize()
{
    xdeleteChildren();
    style = 0;
    maxLabel.clear();
    minLabel.clear();
    optionLabel.clear();
    noTextInput = false;
    optionTexts.clear();
    knobColour = juce::Colours::darkgrey;
    railColour = juce::Colours::white;
    XGUIControlComponent::XobjectInitialize();
    shownPosition = C_noShownPosition;
    pressed = false;
    labelX = labelY = labelWidth = 0;
    railX = railY = railWidth = railHeight = 0;
    thumbX = thumbY = thumbWidth = thumbHeight = 0;
    dragStartX = dragStartY = 0;
    stepMultiplier = 1;
    if (auto* dial = xdialModel())
    {
        knobColour = xnamedColour(dial->knobColour, juce::Colours::darkgrey);
        railColour = xnamedColour(dial->railColour, juce::Colours::white);
    }
}

// The height is limited to 0.1 to 10000, so a model font size of 0 gives 0.1 instead of a font
// without height. Without a dial model the size is 15.
juce::Font XGUIControlDialComponent::xfont() const
{
    auto* dial = xdialModel();
    return juce::Font((float) juce::jlimit(0.1, 10000.0, dial != nullptr ? (double) dial->fontSize : 15.0));
}

void XGUIControlDialComponent::xsetLabelEditing()
{
    // Never on a single click; a double click edits unless typing is off or the view is read-only;
    // losing the focus keeps the typed text.
    if (valueLabel != nullptr)
        valueLabel->setEditable(false, !noTextInput && !readOnly, false);
}

void XGUIControlDialComponent::XobtainDataFromModel()
{
    auto* dial = xdialModel();
    // With no dial model there is no style to follow, so just the base data is read and no
    // children are built.
    if (dial == nullptr)
    {
        XGUIControlComponent::XobtainDataFromModel();
        return;
    }
    // Compared before the copy below overwrites the old style; this flag decides whether the
    // children are rebuilt.
    const bool styleChanged = style != dial->dialType;
    style = dial->dialType;
    if (maxLabel != dial->maxLabel)
        maxLabel = dial->maxLabel;
    if (minLabel != dial->minLabel)
        minLabel = dial->minLabel;
    bool rebuild = false;
    // The entries of the option box are written once, when it is built, so new names need a
    // rebuild. An empty label leaves no tokens, and the entries then get their texts from the
    // model.
    if (optionLabel != dial->optionLabel)
    {
        optionLabel = dial->optionLabel;
        optionTexts.clear();
        if (optionLabel.isNotEmpty())
            optionTexts.addTokens(optionLabel, XControlBaseComponent::C_optionStringTokens(),
                                  XControlBaseComponent::C_optionStringQuotes());
        rebuild = true;
    }
    if (noTextInput != dial->noTextInput)
    {
        noTextInput = dial->noTextInput;
        xsetLabelEditing();
    }
    // An option list follows a range and names that change with the module.
    if (style == C_optionBox
        && (dial->dynInputMax || dial->dynOutputMax || dial->dynFreqMax || dial->dynInputLabel || dial->dynOutputLabel))
        rebuild = true;
    knobColour = xnamedColour(dial->knobColour, juce::Colours::darkgrey);
    railColour = xnamedColour(dial->railColour, juce::Colours::white);

    // Must come before the rebuild below: the new children are made with the read-only state, and
    // the option box with the range and step that this call reads.
    XGUIControlComponent::XobtainDataFromModel();

    if (valueLabel != nullptr)
        valueLabel->setColour(juce::Label::textColourId, textColour);
    if (styleChanged || rebuild)
    {
        // The new children have no bounds yet, so resized has to follow at once. Without a rebuild
        // the existing label just takes the font, which may have changed.
        xregenerateControlThumb();
        resized();
    }
    else if (valueLabel != nullptr)
        valueLabel->setFont(xfont());
    // Texts or range may have changed while the number stayed the same. Clearing both marks makes
    // the next refresh write the label again and the next repaint start from an unknown position,
    // where an equal number would otherwise be skipped.
    shownPosition = C_noShownPosition;
    holdValue = C_noHoldValue;

    if (style == C_optionBox)
        xstyleOptionBox();
    // Relies on the three custom styles having consecutive numbers. A rebuild has already coloured
    // a new thumb; this serves a colour change without a rebuild.
    if ((style >= C_verticalCustomSlider && style <= C_customRoundDial) && mainThumb != nullptr)
    {
        mainThumb->knobColour = knobColour;
        mainThumb->railColour = railColour;
        mainThumb->repaint();
    }
    xsetReadOnlyOnThumbs();
    xsetLabelEditing();
    repaint();
}

void XGUIControlDialComponent::xstyleOptionBox()
{
    if (optionBox == nullptr)
        return;
    optionBox->setEnabled(!readOnly);
    // The stop cursor is a shared pointer that may be unset; a read-only box then gets the
    // pointing hand, though it stays disabled.
    if (readOnly && XGUIConstant::C_customStopCursorPtr != nullptr)
        optionBox->setMouseCursor(*XGUIConstant::C_customStopCursorPtr);
    else
        optionBox->setMouseCursor(juce::MouseCursor::PointingHandCursor);
    optionBox->setColour(juce::ComboBox::backgroundColourId, bodyColour);
    optionBox->setColour(juce::ComboBox::textColourId, textColour);
}

void XGUIControlDialComponent::xsetReadOnlyOnThumbs()
{
    for (auto* thumb : { mainThumb.get(), upArrow.get(), downArrow.get(), step1x.get(), step5x.get(), step10x.get(),
                         compactBar.get() })
        if (thumb != nullptr)
            thumb->XsetNonControllable(readOnly);
}

// ------------------------------------------------------------------------------------------------
// Children

void XGUIControlDialComponent::xmakeValueLabel()
{
    auto* dial = xdialModel();
    valueLabel = std::make_unique<XClickableLabel>();
    valueLabel->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    valueLabel->setColour(juce::Label::textColourId, textColour);
    valueLabel->setJustificationType(juce::Justification::centred);
    valueLabel->setFont(xfont());
    xsetLabelEditing();
    if (dial != nullptr)
        valueLabel->setText(dial->XgetDisplayString(), juce::dontSendNotification);
    // The listeners are added after the text is set, and the text is set without notification, so
    // building the label never looks like typed input and sends nothing.
    valueLabel->addListener(this);
    valueLabel->XaddClickListener(this);
    addAndMakeVisible(*valueLabel);
}

// Each item ID is the value's distance from the minimum plus 1, because JUCE uses ID 0 for no
// selection. With a range of -10 to 10 and a step of 5 the values -10, -5, 0, 5 and 10 get the IDs
// 1, 6, 11, 16 and 21. xselectOption and comboBoxChanged use the same rule, so change all three
// together.
void XGUIControlDialComponent::xmakeOptionBox()
{
    auto* dial = xdialModel();
    optionBox = std::make_unique<XControlComboBox>();
    optionBox->owner = this;
    if (dial != nullptr)
    {
        xstyleOptionBox();
        // The effective range of the base; a step of 0 or less gives one option.
        const juce::int64 span = (juce::int64) maximum - minimum;
        juce::int64 n = step > 0 ? span / step : 0;
        // A long range is cut to bound the time and size of the list. The notice comes first under
        // an ID of its own, which comboBoxChanged ignores; values past the cut are not listed.
        if (n > C_maxOptionSteps)
        {
            optionBox->addItem("Too many items", C_tooManyItemsID);
            n = C_maxOptionSteps;
        }
        // Includes n itself, so both ends are listed when the step divides the range. With 0 to 10
        // and a step of 4, n is 2 and the entries are 0, 4 and 8; 10 has none.
        for (juce::int64 i = 0; i <= n; ++i)
        {
            const juce::int64 v = minimum + i * juce::jmax(step, 0);
            juce::String text = i < optionTexts.size() ? optionTexts[(int) i]
                                                       : dial->XgetDSPDisplayStirngFromDisplayRawValue((int) v);
            // An entry needs a visible text, as JUCE does not accept an empty item, so a blank
            // name falls back to the number.
            if (text.isEmpty())
                text = juce::String(v);
            optionBox->addItem(text, (int) juce::jlimit<juce::int64>(1, INT32_MAX, i * juce::jmax(step, 0) + 1));
        }
        // Done before the listener is added below, so the initial choice is not sent to the model.
        xselectOption(dial->displayRawValue);
        xstyleOptionBox();
    }
    optionBox->addListener(this);
    addAndMakeVisible(*optionBox);
}

// Turns a value into its item ID: v = 0 with a minimum of -10 gives 11. A value between two steps,
// such as 3 with a minimum of 0 and a step of 5, gives an ID without an item, and the box then
// shows no choice. The change is made without notification, or a value from the model would be
// sent back to it.
void XGUIControlDialComponent::xselectOption(int v)
{
    if (optionBox == nullptr)
        return;
    const int id = (int) juce::jlimit<juce::int64>(INT32_MIN, INT32_MAX, (juce::int64) v - minimum + 1);
    if (optionBox->getSelectedId() != id)
        optionBox->setSelectedId(id, juce::dontSendNotification);
}

// Starts from nothing on each call, so no child of the former style survives. The new children
// have no layout; the caller has to run resized afterwards.
void XGUIControlDialComponent::xregenerateControlThumb()
{
    xdeleteChildren();
    auto* dial = xdialModel();
    if (dial != nullptr)
    {
        style = dial->dialType;
        auto makeThumb = [this](DormekThumbType kind) {
            return std::make_unique<XControlSliderThumb>(kind, this, readOnly);
        };
        switch (style)
        {
            case C_roundDial:
            case C_verticalSlider:
            case C_horizontalSlider:
            case C_verticalCustomSlider:
            case C_horizontalCustomSlider:
            case C_customRoundDial:
            {
                static const DormekThumbType kinds[] = { XTHUMB_ROUND_KNOB, XTHUMB_VERTICAL_SLIDER,
                                                         XTHUMB_HORIZONTAL_SLIDER };
                static const DormekThumbType customKinds[] = { XTHUMB_CUSTOM_VERTICAL_SLIDER,
                                                               XTHUMB_CUSTOM_HORIZONTAL_SLIDER,
                                                               XTHUMB_CUSTOM_ROUND_KNOB };
                // The index depends on the style numbers: the first three start at 1, the custom
                // ones at 9. Style 3 takes kinds[2], and style 10 takes customKinds[1], the
                // horizontal one. Renumbering or inserting a style breaks both tables.
                mainThumb = makeThumb(style <= C_horizontalSlider ? kinds[style - 1] : customKinds[style - 9]);
                mainThumb->knobColour = knobColour;
                mainThumb->railColour = railColour;
                xmakeValueLabel();
                addAndMakeVisible(*mainThumb); // above the label
                break;
            }
            case C_textDial:
                mainThumb = makeThumb(XTHUMB_LEVEL_BAR);
                xmakeValueLabel();
                addAndMakeVisible(*mainThumb);
                break;
            case C_upDownDial:
            case C_upDownScaleDial:
                upArrow = makeThumb(XTHUMB_UP_ARROW);
                downArrow = makeThumb(XTHUMB_DOWN_ARROW);
                if (style == C_upDownScaleDial)
                {
                    step1x = makeThumb(XTHUMB_STEP_1X);
                    step5x = makeThumb(XTHUMB_STEP_5X);
                    step10x = makeThumb(XTHUMB_STEP_10X);
                }
                xmakeValueLabel();
                for (auto* thumb : { upArrow.get(), downArrow.get(), step1x.get(), step5x.get(), step10x.get() })
                    if (thumb != nullptr)
                        addAndMakeVisible(*thumb);
                if (step1x != nullptr)
                {
                    step1x->selected = true;
                    step1x->repaint();
                }
                break;
            case C_optionBox: xmakeOptionBox(); break;
            case C_compactDial:
                compactBar = makeThumb(XTHUMB_COMPACT_BAR);
                xmakeValueLabel();
                addAndMakeVisible(*compactBar);
                break;
            default: break; // the radio button draws itself; other values show nothing
        }
    }
    // Comes last, and also without a dial model, so that the overlay and the handles end up in
    // front of the children just added.
    XGUIControlComponent::xregenerateControlThumb();
}

// ------------------------------------------------------------------------------------------------
// Layout and drawing

void XGUIControlDialComponent::xplace(XControlSliderThumb* thumb, int tx, int ty, int w, int h)
{
    // resized may run before the children are built, so a missing thumb is skipped.
    if (thumb == nullptr)
        return;
    thumb->XsetSize(w, h);
    thumb->XplaceAt(tx, ty);
}

// A view of 60 x 150 with a label height of 20 has a rail of 127; a vertical thumb becomes 32 wide
// and 22 high, at x = 14. The custom style would give 12, which the lower limit raises to 15. The
// position along the rail is provisional: paint moves the thumb to the place of the value.
void XGUIControlDialComponent::xlayoutSliders()
{
    const int W = width, H = height, L = labelHeight;
    const int r = H - L - 3, w = W - 6;
    const bool custom = style == C_verticalCustomSlider || style == C_horizontalCustomSlider;
    const double f = custom ? 0.4 : 0.7;
    if (style == C_verticalSlider || style == C_verticalCustomSlider)
    {
        thumbWidth = XverticalThumbWidth(W);
        thumbHeight = juce::jmax(15, (int) (thumbWidth * f));
        // On a rail too short for the thumb this leaves 2 pixels of travel, so that dragging can
        // still reach both ends. The width limit of the horizontal thumb does the same.
        if (thumbHeight > r)
            thumbHeight = r - 2;
        thumbX = (w - thumbWidth) / 2 + 3;
        thumbY = r - thumbHeight;
    }
    else
    {
        // A view of 150 x 60 with a label height of 20 gives a thumb 31 high and, from r = 37 and
        // the factor 0.7, 25 wide.
        thumbHeight = H - L - 9;
        thumbWidth = juce::jmax(15, (int) (r * f));
        if (thumbWidth > W - 6)
            thumbWidth = W - 8;
        thumbX = 3;
        thumbY = 6;
    }
    xplace(mainThumb.get(), thumbX, thumbY, thumbWidth, thumbHeight);
}

void XGUIControlDialComponent::resized()
{
    // The base call has to come first: it sets labelHeight from the font size again, undoing the
    // larger value that an earlier pass may have stored at the end of this method.
    XGUIControlComponent::resized();
    if (xdialModel() == nullptr || style < C_roundDial || style > C_customRoundDial)
        return;
    const int W = width, H = height;
    int L = labelHeight;
    int labelH = L;
    railX = 3;
    railY = 3;
    railWidth = W - 6;
    railHeight = H - L - 3;
    labelX = 0;
    labelY = H - L;
    labelWidth = W;
    switch (style)
    {
        case C_roundDial:
        case C_customRoundDial:
        {
            // The knob is square, so the shorter side decides: 80 x 100 with a label height of 20
            // gives min(74, 77) = 74.
            const int s = juce::jmin(W - 6, H - L - 3);
            thumbX = thumbY = 3;
            thumbWidth = thumbHeight = s;
            xplace(mainThumb.get(), 3, 3, s, s);
            break;
        }
        case C_verticalSlider:
        case C_verticalCustomSlider:
        case C_horizontalSlider:
        case C_horizontalCustomSlider: xlayoutSliders(); break;
        case C_textDial:
            // A bar of 10 pixels stands at the right edge and the label fills the rest. At a width
            // of 100 the label covers 3 to 87 and the bar 87 to 97.
            railX = W - 13;
            railWidth = 10;
            railHeight = H - 6;
            thumbX = W - 13;
            thumbY = 3;
            thumbWidth = 10;
            thumbHeight = H - 6;
            xplace(mainThumb.get(), thumbX, thumbY, thumbWidth, thumbHeight);
            labelX = 3;
            labelY = 3;
            labelWidth = W - 16;
            labelH = H - 6;
            break;
        case C_upDownDial:
        case C_upDownScaleDial:
        {
            // In the scale style the arrows take 70 percent of the height and the step buttons get
            // the row below. For 109 x 61, h is 38 and b is 20: the label runs from 23 to 86,
            // where the down arrow starts, and the lower row is 17 high.
            const int h = style == C_upDownDial ? H - 6 : (int) ((H - 6) * 0.7);
            const int b = (int) ((W - 6) * 0.2);
            railHeight = h;
            thumbX = thumbY = 3;
            thumbWidth = b;
            thumbHeight = h;
            xplace(upArrow.get(), 3, 3, b, h);
            xplace(downArrow.get(), W - 3 - b, 3, b, h);
            if (style == C_upDownScaleDial)
            {
                // Three equal columns; at a width of 109 each is 34 wide, starting at 3, 37 and
                // 71. The pixel lost in the division stays free at the right.
                const int e = (W - 6) / 3;
                xplace(step1x.get(), 3, h + 3, e, H - h - 6);
                xplace(step5x.get(), e + 3, h + 3, e, H - h - 6);
                xplace(step10x.get(), 2 * e + 3, h + 3, e, H - h - 6);
            }
            labelX = b + 3;
            labelY = 3;
            labelWidth = W - 6 - 2 * b;
            labelH = h;
            break;
        }
        case C_optionBox:
            railHeight = H - 6;
            if (optionBox != nullptr)
                optionBox->setBounds(3, 3, W - 6, H - 6);
            break;
        case C_compactDial:
            railHeight = H - 6;
            thumbX = thumbY = 3;
            thumbWidth = W - 6;
            thumbHeight = H - 6;
            xplace(compactBar.get(), 3, 3, W - 6, H - 6);
            labelX = labelY = 3;
            labelWidth = W - 6;
            labelH = H - 6;
            break;
        default: break;
    }
    // In these styles the label stands beside or over the controls and not in a line below them,
    // so its height is the area just computed. L was read before, so this pass is not affected.
    if (style == C_textDial || style == C_upDownDial || style == C_upDownScaleDial || style == C_compactDial)
        labelHeight = labelH;
    // In a very small view the computed width or height can be negative, hence the limits at 0.
    if (valueLabel != nullptr)
        valueLabel->setBounds(labelX, labelY, juce::jmax(0, labelWidth), juce::jmax(0, labelH));
}

void XGUIControlDialComponent::xrefreshValueLabel()
{
    auto* dial = xdialModel();
    if (valueLabel == nullptr || dial == nullptr)
        return;
    // Skips the text work when this number is already on the label. The second test keeps a model
    // value that happens to equal the marker from being taken for a drawn one.
    if (dial->displayValue == holdValue && holdValue != C_noHoldValue)
        return;
    holdValue = dial->displayValue;
    const int v = xcurrentValue();
    juce::String text;
    // The value is not clamped here, so one beyond an end also shows the text of that end. An
    // empty end text falls through to the formatted number.
    if (v >= maximum && maxLabel.isNotEmpty())
        text = maxLabel;
    else if (v <= minimum && minLabel.isNotEmpty())
        text = minLabel;
    else
        text = dial->XgetDisplayString();
    valueLabel->setText(text, juce::dontSendNotification);
}

void XGUIControlDialComponent::paint(juce::Graphics& g)
{
    const int W = width, H = height;
    juce::Rectangle<float> textArea(0.0f, 0.0f, (float) W, (float) H);
    // Leaves a pixel on each side so that the covers don't paint over the border. Transparent
    // black and transparent white both count as no border.
    if (style == C_radioButton && borderColour != juce::Colour(0x00000000) && borderColour != juce::Colour(0x00FFFFFF))
        textArea = { 1.0f, 1.0f, (float) (W - 2), (float) (H - 2) };
    baseColour = bodyColour;
    XGUIControlComponent::paint(g);
    auto* dial = xdialModel();
    if (dial == nullptr)
        return;
    const int v = xclampedValue();
    switch (style)
    {
        case C_roundDial:
        case C_customRoundDial:
            // The knob's position counts down from the maximum: 0 at the maximum and 1 at the
            // minimum. The bars further down take the plain fraction.
            if (mainThumb != nullptr)
                mainThumb->position = xhasRange() ? (float) (1.0 - xfraction(v)) : 1.0f;
            break;
        case C_verticalSlider:
        case C_verticalCustomSlider:
            // The line starts half a thumb below the top of the rail and is as long as the thumb's
            // travel, so the middle of the thumb runs from one end to the other. For a rail width
            // of 54 it lies at x = 28 and is 3 wide.
            g.setColour(railColour);
            g.fillRoundedRectangle((float) (railX + (railWidth - 3) / 2), (float) (railY + thumbHeight / 2), 3.0f,
                                   (float) (railHeight - thumbHeight), 2.0f);
            // Recorded for the value-changed handler, which measures its repaint area from here.
            // The thumb is moved only when it is not there already, so painting an unchanged value
            // asks for no further paint.
            thumbY = shownPosition = xverticalThumbY(v);
            if (mainThumb != nullptr && mainThumb->getPosition() != juce::Point<int>(thumbX, thumbY))
                mainThumb->XplaceAt(thumbX, thumbY);
            break;
        case C_horizontalSlider:
        case C_horizontalCustomSlider:
            g.setColour(railColour);
            g.fillRoundedRectangle((float) (railX + thumbWidth / 2), (float) (railY + (railHeight - 3) / 2),
                                   (float) (railWidth - thumbWidth), 3.0f, 2.0f);
            thumbX = shownPosition = xhorizontalThumbX(v);
            if (mainThumb != nullptr && mainThumb->getPosition() != juce::Point<int>(thumbX, thumbY))
                mainThumb->XplaceAt(thumbX, thumbY);
            break;
        case C_textDial:
        case C_compactDial:
        {
            auto* bar = style == C_textDial ? mainThumb.get() : compactBar.get();
            if (bar != nullptr)
            {
                // The clamped v keeps this in step with the handler, which compares against the
                // same calculation.
                shownPosition = xbarPosition(v, style == C_compactDial);
                bar->position = juce::jlimit(0.0f, 100.0f, (float) xfraction(v));
            }
            break;
        }
        case C_radioButton:
        {
            // The button has no separate look for on: the body shows bare when the value equals
            // the target and gets the off cover otherwise. The pressed cover goes on top of
            // either.
            if (v != dial->targetValue)
            {
                g.setColour(XGUIConstant::C_controlButtonOffCoverColour);
                g.fillRoundedRectangle(textArea, 5.0f);
            }
            if (pressed)
            {
                g.setColour(XGUIConstant::C_controlButtonPressedCoverColour);
                g.fillRoundedRectangle(textArea, 5.0f);
            }
            g.setColour(textColour);
            g.setFont(xfont());
            const juce::String text = dial->radioLabel.isNotEmpty()
                                          ? dial->radioLabel
                                          : dial->XgetDSPDisplayStringFromDSPValue(dial->targetValue);
            g.drawFittedText(text, textArea.toNearestInt(), juce::Justification::centred, 10);
            return;
        }
        case C_optionBox:
            if (optionBox != nullptr)
            {
                // A selection is set only when the value differs from the one shown, so a repaint
                // alone leaves the box as it is.
                if (shownPosition == C_noShownPosition || shownPosition != v)
                {
                    shownPosition = v;
                    xselectOption(v);
                }
                return;
            }
            break;
        default: break;
    }
    xrefreshValueLabel();
}

void XGUIControlDialComponent::xrepaintPart(juce::Rectangle<int> area)
{
    area = area.getIntersection(getLocalBounds());
    if (!area.isEmpty())
        repaint(area);
}

// Repaints the smallest area that shows the change; paint then moves the thumb. The argument is
// not used, so the input methods can call this directly to refresh the view.
void XGUIControlDialComponent::XcontrolComponentValueChangedHandler(XBaseObject*)
{
    if (xdialModel() == nullptr)
        return;
    const int v = xclampedValue();
    const juce::Rectangle<int> rail(railX, railY, railWidth, railHeight);
    switch (style)
    {
        case C_radioButton: repaint(); return;
        case C_optionBox:
            // The value on show is already selected, so nothing needs doing. No repaint follows a
            // new selection either, since the box redraws itself.
            if (shownPosition != C_noShownPosition && shownPosition == v)
                return;
            shownPosition = v;
            xselectOption(v);
            return;
        default: break;
    }
    // Comes before the position tests, because a small change can alter the number while the thumb
    // stays on the same pixel.
    xrefreshValueLabel();
    switch (style)
    {
        case C_roundDial:
        case C_customRoundDial: xrepaintPart(rail); break;
        case C_verticalSlider:
        case C_verticalCustomSlider:
        {
            // No thumb position has been painted since the last reset, so the old place is unknown
            // and the whole rail is repainted.
            if (shownPosition == C_noShownPosition)
            {
                xrepaintPart(rail);
                break;
            }
            // The strip covers the old and the new place of the thumb. With shownPosition 63, y =
            // 55 and a thumb height of 20 it starts at 55 and is 28 high, down to 83, the old
            // lower edge.
            const int y = xverticalThumbY(v);
            if (y != shownPosition)
                xrepaintPart({ thumbX, juce::jmin(y, shownPosition), thumbWidth,
                               thumbHeight + std::abs(y - shownPosition) });
            break;
        }
        case C_horizontalSlider:
        case C_horizontalCustomSlider:
        {
            if (shownPosition == C_noShownPosition)
            {
                xrepaintPart(rail);
                break;
            }
            const int newX = xhorizontalThumbX(v);
            if (newX != shownPosition)
                xrepaintPart({ juce::jmin(newX, shownPosition), thumbY,
                               thumbWidth + std::abs(newX - shownPosition), thumbHeight });
            break;
        }
        case C_textDial:
        case C_compactDial:
            if (xbarPosition(v, style == C_compactDial) != shownPosition)
                xrepaintPart(rail);
            break;
        default: break;
    }
}

// ------------------------------------------------------------------------------------------------
// Input

void XGUIControlDialComponent::XperformThumbAction(DormekThumbType kind, DormekThumbAction action, double dx,
                                                   double dy, int modifier)
{
    auto* dial = xdialModel();
    if (dial == nullptr)
        return;
    // Thumbs that don't belong to the dial, such as resize handles, have their press and drag
    // handled by the base view. Their release goes on to the switch below.
    if (kind < XTHUMB_VERTICAL_SLIDER || kind > XTHUMB_CUSTOM_ROUND_KNOB || kind == XTHUMB_POINTER)
    {
        if (action == XTHUMB_PRESS || action == XTHUMB_DRAG)
        {
            XGUIControlComponent::XperformThumbAction(kind, action, dx, dy, modifier);
            return;
        }
    }
    // Read from the model and not from the base's copy, which this name hides here. The range is
    // 64 bits wide so that the subtraction cannot overflow.
    const int value = dial->displayRawValue;
    const juce::int64 range = (juce::int64) maximum - minimum;
    switch (action)
    {
        case XTHUMB_PRESS:
            switch (kind)
            {
                case XTHUMB_VERTICAL_SLIDER:
                case XTHUMB_HORIZONTAL_SLIDER:
                case XTHUMB_CUSTOM_VERTICAL_SLIDER:
                case XTHUMB_CUSTOM_HORIZONTAL_SLIDER:
                    // Drags add dx and dy to this start and never move it, so each drag step is
                    // worked out afresh from the press and rounding errors don't add up.
                    dragStartX = thumbX;
                    dragStartY = thumbY;
                    break;
                case XTHUMB_ROUND_KNOB:
                case XTHUMB_CUSTOM_ROUND_KNOB:
                    // A knob has no place along a rail, so the drag gets a virtual one over the
                    // full rail height. With 0 to 100, a value of 25 and a rail of 100 it starts
                    // at 78; moving up 10 pixels gives p = 65 and the value 35.
                    dragStartY = range > 0 ? xscale((juce::int64) maximum - value, railHeight, range) + 3 : 3;
                    break;
                case XTHUMB_LEVEL_BAR:
                    // Counts from 0 without the margin of 3, and so the drag below does not
                    // subtract one for the bars.
                    dragStartY = range > 0 ? xscale(railHeight - 2, (juce::int64) maximum - value, range) : 0;
                    break;
                case XTHUMB_COMPACT_BAR:
                    dragStartX = range > 0 ? xscale((juce::int64) value - minimum, railWidth, range) : 0;
                    break;
                case XTHUMB_UP_ARROW:
                    // The step is computed in 64 bits and then limited: from 95 with step 2,
                    // multiplier 10 and a maximum of 100 the sum 115 becomes 100. The down arrow
                    // does the same towards the minimum.
                    xsend((int) juce::jmin<juce::int64>((juce::int64) value + (juce::int64) stepMultiplier * step,
                                                        maximum));
                    break;
                case XTHUMB_DOWN_ARROW:
                    xsend((int) juce::jmax<juce::int64>((juce::int64) value - (juce::int64) stepMultiplier * step,
                                                        minimum));
                    break;
                case XTHUMB_STEP_1X:
                case XTHUMB_STEP_5X:
                case XTHUMB_STEP_10X:
                    // Sends nothing; it only sets how many steps the next arrow press takes.
                    stepMultiplier = kind == XTHUMB_STEP_1X ? 1 : (kind == XTHUMB_STEP_5X ? 5 : 10);
                    xselectStepButton(kind);
                    break;
                default: break;
            }
            break;
        case XTHUMB_DRAG:
        {
            // p: the grip's offset along its travel T; the value is the fraction of the range it
            // covers. A travel of 0 or less, or a range of one value, gives the fraction 0.
            auto sendFraction = [&](double p, double T, bool fromTop) {
                if (T <= 0.0 || range <= 0)
                {
                    xsend(minimum);
                    return;
                }
                p = juce::jlimit(0.0, T, p);
                // Vertical travel is measured from the top, where the maximum lies, so the part
                // below the grip counts. With T = 80, p = 60 and a range of 0 to 100, 20 of 80 is
                // covered and 25 is sent, which xverticalThumbY places at 63 again.
                const double covered = fromTop ? T - p : p;
                // The share of the range is truncated on its own, then added to the minimum: on a
                // range below zero the sum would otherwise truncate toward zero, one step too high.
                xsend(minimum + (int) ((double) range * covered / T));
            };
            switch (kind)
            {
                case XTHUMB_VERTICAL_SLIDER:
                case XTHUMB_CUSTOM_VERTICAL_SLIDER:
                    sendFraction(dragStartY + dy - 3, railHeight - thumbHeight, true);
                    break;
                case XTHUMB_HORIZONTAL_SLIDER:
                case XTHUMB_CUSTOM_HORIZONTAL_SLIDER:
                    sendFraction(dragStartX + dx - 3, railWidth - thumbWidth, false);
                    break;
                case XTHUMB_ROUND_KNOB:
                case XTHUMB_CUSTOM_ROUND_KNOB: sendFraction(dragStartY + dy - 3, railHeight, true); break;
                case XTHUMB_LEVEL_BAR: sendFraction(dragStartY + dy, railHeight - 2, true); break;
                case XTHUMB_COMPACT_BAR: sendFraction(dragStartX + dx, railWidth, false); break;
                default: return; // arrows and step buttons: nothing, and no refresh
            }
            break;
        }
        case XTHUMB_RELEASE:
            // The values went out during the drag; the release only tells the view's listeners
            // that the gesture has ended.
            listeners.call([](XGUIComponentListener& l) { l.XguiComponentEndMoveResizeRequestHandler(); });
            break;
        default:
            XLogger::Xlog(XLOG_ERROR,
                          "XGUIControlDialComponent->XperformThumbAction : Invalid Thumb action:" + juce::String((int) action));
            break;
    }
    // Refreshes at once from the value the model now holds, which may differ from the one sent.
    // When nothing changed, the tests in the handler keep this cheap for most styles.
    XcontrolComponentValueChangedHandler(this);
}

void XGUIControlDialComponent::xselectStepButton(DormekThumbType kind)
{
    // Just the scale style has these buttons; without all three there is nothing to mark. Exactly
    // the button of the given kind ends up selected.
    if (step1x == nullptr || step5x == nullptr || step10x == nullptr)
        return;
    for (auto* thumb : { step1x.get(), step5x.get(), step10x.get() })
    {
        thumb->selected = thumb->XgetKind() == kind;
        thumb->repaint();
    }
}

void XGUIControlDialComponent::xcontrolMouseDown(const juce::MouseEvent&)
{
    if (readOnly)
        return;
    // Only the radio button draws this flag; its value is sent on release.
    pressed = true;
    repaint();
}

void XGUIControlDialComponent::xcontrolMouseUp(const juce::MouseEvent&)
{
    if (readOnly)
        return;
    pressed = false;
    auto* dial = xdialModel();
    // Sends the target even when it is already the value: the button selects and does not toggle.
    if (dial != nullptr && style == C_radioButton)
        xsend(dial->targetValue);
    repaint();
}

void XGUIControlDialComponent::XclickableLabelMouseDown(const juce::MouseEvent& e)
{
    // A press with Ctrl or Command is passed on as a press on the view's own handle; without them
    // the label keeps the click for itself, so a double click can start editing.
    if (!readOnly && (e.mods.isCtrlDown() || e.mods.isCommandDown()))
        XperformControlThumbAction(XCONTROL_THUMB_PRESS, e);
}

void XGUIControlDialComponent::XclickableLabelMouseUp(const juce::MouseEvent& e)
{
    if (!readOnly && (e.mods.isCtrlDown() || e.mods.isCommandDown()))
        XperformControlThumbAction(XCONTROL_THUMB_RELEASE, e);
}

void XGUIControlDialComponent::labelTextChanged(juce::Label* label)
{
    auto* dial = xdialModel();
    if (dial == nullptr || label == nullptr)
        return;
    const juce::String text = label->getText();
    if (!XUtility::XisDoubleNumberString(text))
    {
        // Text that is not a number is replaced by the model's value, and nothing is sent.
        label->setText(dial->XgetDisplayString(), juce::dontSendNotification);
        return;
    }
    // The unchecked conversion: the checked one keeps the present value for a number outside the
    // range, where a typed number is to be clamped to the nearer end.
    int n = dial->XconvertDisplayDoubleToDisplayRawValueWithoutMaxMinCheck(XUtility::XreadDouble(text));
    // With a range of 0 to 100 a typed number that converts to 150 becomes 100. The maximum is
    // applied last, so it wins if the range is inverted.
    n = juce::jmin(juce::jmax(n, minimum), maximum);
    if (n != dial->displayRawValue)
        xsend(n);
    // Runs even when nothing was sent: a number typed in another notation with the same value must
    // still be rewritten in the model's format.
    XcontrolComponentValueChangedHandler(this);
}

void XGUIControlDialComponent::editorShown(juce::Label*, juce::TextEditor& editor)
{
    // JUCE makes a new editor for each edit, so the font and colours have to be set each time it
    // opens.
    editor.setFont(xfont());
    editor.scrollEditorToPositionCaret(0, 0);
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::textColourId, textColour);
    editor.setColour(juce::TextEditor::highlightedTextColourId, textColour);
}

void XGUIControlDialComponent::editorHidden(juce::Label*, juce::TextEditor&)
{
    // JUCE calls this before labelTextChanged, so the refresh there finds no hold value and writes
    // the label even for an unchanged number.
    holdValue = C_noHoldValue; // the next refresh writes the formatted text
}

void XGUIControlDialComponent::comboBoxChanged(juce::ComboBox* box)
{
    if (xdialModel() == nullptr || box == nullptr)
        return;
    const int id = box->getSelectedId();
    if (id == C_tooManyItemsID)
        return;
    // Reverses the ID rule of xmakeOptionBox: ID 16 with a minimum of -10 gives 5. No selection,
    // ID 0, sends the minimum.
    xsend(id <= 0 ? minimum : (int) juce::jmin<juce::int64>((juce::int64) id + minimum - 1, maximum));
    repaint();
}

// ------------------------------------------------------------------------------------------------
// Property rows

bool XGUIControlDialComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    // The last argument must match the one in XupdatePropertyAttributes; otherwise the row could
    // be offered for a 3rd-party parameter without opening its dialog.
    return xloadDetailConfigRows(list, first, second, true);
}

bool XGUIControlDialComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    return xupdateDetailConfigRow(id, value, true);
}
