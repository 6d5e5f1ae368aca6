/*
 * Draws control-logic blocks, points and links, and turns menu choices and property edits on a
 * block into listener requests. The views read the model's class by dynamic_cast each time they
 * paint, so colour, title and parameter name follow the model without being stored. Block
 * subclasses let the base paint first and then draw over it. Points share one paint routine and
 * differ only in the shapes they pass, while typed links keep their look in the stroke, which
 * selection and loop display both overwrite.
 */
#include "gui/view/XGUICTLModuleComponent.h"
#include "core/XLabelText.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/ctl/XCTLIOModuleComponent.h"
#include "model/ctl/XCTLModuleComponent.h"

namespace
{
// Label-table entries.
constexpr int C_copyText = 87;
constexpr int C_deleteText = 89;
constexpr int C_logicTitle = 331;
constexpr int C_numericTitle = 133;
constexpr int C_binaryTitle = 137;

/** The bar that divides a feedback block. */
const juce::Colour C_feedbackBarColour(0xFF808080u);
/** The bound parameter's name on a bridge block. */
const juce::Colour C_parameterNameColour(0xFFD3D3D3u);
} // namespace

// ------------------------------------------------------------------------------------------------
// Blocks

XGUICTLModuleComponent::XGUICTLModuleComponent(XComponent* model) : XGUICTLModuleComponent(model, 100, 50) {}

XGUICTLModuleComponent::XGUICTLModuleComponent(XComponent* model, int minimumW, int minimumH)
    : XGUIModuleConnectivityComponent(model)
{
    xsetBlockLayout(minimumW, minimumH, 300, 400);
}

void XGUICTLModuleComponent::XobjectInitialize()
{
    XGUIModuleConnectivityComponent::XobjectInitialize();
    borderColour = juce::Colours::black;
    // A starting value only: paint picks the colour again from the model's class, so this one
    // lasts just for a view whose model is none of the known block classes.
    baseColour = XGUIConstant::C_ctlModuleDefaultBaseColour;
}

bool XGUICTLModuleComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // The model decides first; when it refuses the edit, no listener is asked anything.
    if (model == nullptr || !model->XupdatePropertyAttributes(id, value))
        return false;
    if (id != C_inputCountRow && id != C_outputCountRow && id != C_bandCountRow)
        return true;
    // The block's points changed: an open child editor of the block is opened again on the
    // changed block.
    bool anyOpen = false;
    xcallListenersChecked(
        [this, &anyOpen](XGUIComponentListener& l)
        {
            // A fresh flag for each listener, because a handler may leave it untouched when the
            // editor is not open. The results are joined with "or", so answers of true and then
            // false still give true.
            bool opened = false;
            l.XguiComponentCheckChildEditorOpenedHandler(this, opened);
            anyOpen = anyOpen || opened;
        });
    // Sent only after every listener has been asked, and to all of them, not just to the one that
    // reported an open editor.
    if (anyOpen)
        xcallListenersChecked([this](XGUIComponentListener& l) { l.XguiComponentDoubleClickRequestHandler(this); });
    return true;
}

bool XGUICTLModuleComponent::XpreparePopup(juce::PopupMenu* menu)
{
    // Without drag and drop the menu is left as it came, and the result is still true.
    if (menu == nullptr || !supportDragAndDrop)
        return true;
    menu->addSeparator();
    menu->addItem(C_menuCopy, XLabelText::XgetText(C_copyText), XallowCopy());
    menu->addItem(C_menuDelete, XLabelText::XgetText(C_deleteText), XallowDelete());
    return true;
}

void XGUICTLModuleComponent::XperformPopupAction(int itemID)
{
    // Neither request names this block, so a listener has to work out from its own state what to
    // delete or copy. Other item IDs go on to the base class.
    if (itemID == C_menuDelete)
        xcallListenersChecked([](XGUIComponentListener& l) { l.XguiComponentDeleteRequestHandler(); });
    else if (itemID == C_menuCopy)
        xcallListenersChecked([](XGUIComponentListener& l) { l.XguiComponentCopyRequestHandler(); });
    else
        XGUIModuleConnectivityComponent::XperformPopupAction(itemID);
}

void XGUICTLModuleComponent::xbodyColourFromModel()
{
    // The general block class is tested last, since a block derived from it would match it too and
    // never reach its own colour.
    if (dynamic_cast<XCTLIOModuleComponent*>(model) != nullptr)
        baseColour = XGUIConstant::C_controlAllowDropColour;
    else if (dynamic_cast<XCTLFeedbackModuleComponent*>(model) != nullptr)
        baseColour = XGUIConstant::C_ctlModuleInputOutputBaseColour;
    else if (dynamic_cast<XCTLModuleComponent*>(model) != nullptr)
        baseColour = XGUIConstant::C_ctlModuleDefaultBaseColour;
}

void XGUICTLModuleComponent::paint(juce::Graphics& g)
{
    // Has to come before the base paint, which draws the body; set afterwards, a changed colour
    // would show only at the next repaint.
    xbodyColourFromModel();
    XGUIModuleConnectivityComponent::paint(g);
}

XGUICTLIOModuleComponent::XGUICTLIOModuleComponent(XComponent* model) : XGUICTLModuleComponent(model, 120, 100) {}

juce::String XGUICTLIOModuleComponent::XgetKindTitle() const
{
    if (dynamic_cast<XCTLLogicIOModuleComponent*>(model) != nullptr)
        return XLabelText::XgetText(C_logicTitle);
    if (dynamic_cast<XCTLNumericIOModuleComponent*>(model) != nullptr)
        return XLabelText::XgetText(C_numericTitle);
    if (dynamic_cast<XCTLBinaryIOModuleComponent*>(model) != nullptr)
        return XLabelText::XgetText(C_binaryTitle);
    return {};
}

juce::String XGUICTLIOModuleComponent::XgetParameterName() const
{
    // A null model passes through the cast as null, so one test covers both a missing model and a
    // model of another class.
    auto* block = dynamic_cast<XCTLModuleComponent*>(model);
    return block != nullptr && block->boundParameter != nullptr ? block->boundParameter->paramDescName
                                                                : juce::String();
}

void XGUICTLIOModuleComponent::paint(juce::Graphics& g)
{
    XGUICTLModuleComponent::paint(g);
    const int W = getWidth(), H = getHeight();
    g.setColour(juce::Colours::white);
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.drawFittedText(XgetKindTitle(), 0, 20, W, 15, juce::Justification::centred, 1);
    g.setColour(C_parameterNameColour);
    g.setFont(XLookAndFeel::C_fontSizeMedium);
    // The name is centred in the area from 30 down to the bottom edge: in a block 100 high that is
    // 70 high, so its centre lies at 65, clear of the title, which ends at 35.
    g.drawFittedText(XgetParameterName(), 0, 30, W, H - 30, juce::Justification::centred, 3);
}

void XGUICTLFeedbackModuleComponent::paint(juce::Graphics& g)
{
    XGUICTLModuleComponent::paint(g);
    // Halved as a float, so an odd width keeps its true middle: 101 gives 50.5.
    const float middle = (float) getWidth() / 2.0f;
    g.setColour(C_feedbackBarColour);
    // Thickness 10 spreads evenly around the middle: a block 100 wide and 50 high gets a bar from
    // x 45 to 55 and from y 20 to 47.
    g.drawLine(middle, 20.0f, middle, (float) (getHeight() - 3), 10.0f);
}

// ------------------------------------------------------------------------------------------------
// Points

void XGUICTLIO::xpaintPoint(juce::Graphics& g, const juce::Path* input, const juce::Path* output,
                            const juce::Path* inOut)
{
    g.setColour(xstateColour(XGUIConstant::C_localIOConnectedColour, XGUIConstant::C_ctlIOColour));
    // The colour is set beforehand because the shape is filled with the current colour of the
    // graphics context; false means no shape was drawn, and the red rectangle takes its place.
    if (xfillShapeByBehaviour(g, input, output, inOut))
        return;
    g.setColour(juce::Colours::red);
    g.fillRect(0, 0, pointWidth, pointHeight);
}

void XGUICTLLogicIO::paint(juce::Graphics& g)
{
    // The order of the paths matters: input, output, then both ways. All three have the same type,
    // so a swap would compile and show the wrong shape.
    xpaintPoint(g, XGUIConstant::C_logicInputPath, XGUIConstant::C_logicOutputPath,
                XGUIConstant::C_logicInputOutputPath);
}

void XGUICTLNumericIO::paint(juce::Graphics& g)
{
    xpaintPoint(g, XGUIConstant::C_numericInputPath, XGUIConstant::C_numericOutputPath,
                XGUIConstant::C_numericInputOutputPath);
}

void XGUICTLByteStreamIO::paint(juce::Graphics& g)
{
    xpaintPoint(g, XGUIConstant::C_byteStreamInputPath, XGUIConstant::C_byteStreamOutputPath,
                XGUIConstant::C_byteStreamInputOutputPath);
}

// ------------------------------------------------------------------------------------------------
// Links

XGUICTLTypedLink::XGUICTLTypedLink(XComponent* model) : XGUICTLLink(model)
{
    // This colour lasts until the first selection change or loop display; from then on the
    // unselected link uses C_ctlLinkColour.
    setStrokeFill(juce::FillType(XGUIConstant::C_localLinkColour));
}

void XGUICTLTypedLink::xsetStroke(juce::Colour colour, float thickness)
{
    setStrokeFill(juce::FillType(colour));
    setStrokeThickness(thickness);
    repaint();
}

void XGUICTLTypedLink::XsetSelectState(bool selected)
{
    // A repeated call with the same state leaves the stroke alone, so a link shown red for a loop
    // stays red.
    if (selected == selectState)
        return;
    XGUICTLLink::XsetSelectState(selected);
    // Read after the base call, so the flag reflects the new selection. With selected true but
    // allCornersSelected false, the link is still drawn 1 thick in the link colour.
    xsetStroke(allCornersSelected ? XGUIConstant::C_highlightedLinkColour : XGUIConstant::C_ctlLinkColour,
               allCornersSelected ? 4.0f : 1.0f);
}

void XGUICTLTypedLink::XshowLinkLoop(bool highlight)
{
    // Touches the stroke only, not the selection state, so the next real selection change paints
    // over the red.
    xsetStroke(highlight ? juce::Colours::red : XGUIConstant::C_ctlLinkColour, highlight ? 4.0f : 1.0f);
}
