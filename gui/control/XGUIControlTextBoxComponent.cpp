#include "gui/control/XGUIControlTextBoxComponent.h"
#include "model/control/XControlTextBoxComponent.h"

XGUIControlTextBoxComponent::XGUIControlTextBoxComponent(XComponent* boundModel) : XGUIControlComponent(boundModel)
{
    minimumWidth = 40;
    minimumHeight = 20;
}

XGUIControlTextBoxComponent::~XGUIControlTextBoxComponent()
{
    label.removeListener(this);
    label.XremoveClickListener(this);
}

float XGUIControlTextBoxComponent::xfontHeight() const
{
    auto* widget = XgetControlModel();
    return widget != nullptr && widget->fontSize > 0 ? (float) widget->fontSize : 0.1f;
}

void XGUIControlTextBoxComponent::xprepareLabel()
{
    label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour(juce::Label::textColourId, textColour);
    label.setJustificationType(juce::Justification::centred);
    label.setEditable(false, !readOnly, false);
}

void XGUIControlTextBoxComponent::XinstantiateGUIChildObject()
{
    xprepareLabel();
    label.addListener(this);
    label.XaddClickListener(this);
    label.setVisible(true);
    if (label.getParentComponent() != this)
        addAndMakeVisible(label);
    XGUIControlComponent::XinstantiateGUIChildObject();
    xregenerateControlThumb();
}

void XGUIControlTextBoxComponent::XobtainDataFromModel()
{
    XGUIControlComponent::XobtainDataFromModel();
    auto* box = dynamic_cast<XControlTextBoxComponent*>(model);
    if (box == nullptr)
        return;
    xprepareLabel();
    label.setFont(juce::Font(xfontHeight()));
    label.setText(box->currentValue.toString(), juce::dontSendNotification);
    repaint();
}

bool XGUIControlTextBoxComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    return xloadDetailConfigRows(list, first, second, false);
}

bool XGUIControlTextBoxComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& newValue)
{
    return xupdateDetailConfigRow(id, newValue, false);
}

void XGUIControlTextBoxComponent::paint(juce::Graphics& g)
{
    baseColour = bodyColour;
    XGUIControlComponent::paint(g);
}

void XGUIControlTextBoxComponent::resized()
{
    XGUIControlComponent::resized();
    label.setBounds(0, 0, getWidth(), getHeight());
}

void XGUIControlTextBoxComponent::XcontrolComponentValueChangedHandler(XBaseObject*)
{
    if (auto* widget = XgetControlModel())
        label.setText(widget->currentValue.toString(), juce::dontSendNotification);
}

void XGUIControlTextBoxComponent::XclickableLabelMouseDown(const juce::MouseEvent& e)
{
    if (!readOnly && (e.mods.isCtrlDown() || e.mods.isCommandDown()))
        XperformControlThumbAction(XCONTROL_THUMB_PRESS, e.getEventRelativeTo(this));
}

void XGUIControlTextBoxComponent::XclickableLabelMouseUp(const juce::MouseEvent& e)
{
    if (!readOnly && (e.mods.isCtrlDown() || e.mods.isCommandDown()))
        XperformControlThumbAction(XCONTROL_THUMB_RELEASE, e.getEventRelativeTo(this));
}

void XGUIControlTextBoxComponent::labelTextChanged(juce::Label* changed)
{
    auto* widget = XgetControlModel();
    if (widget == nullptr || changed != &label)
        return;
    juce::String text = label.getText();
    widget->XupdateNetworkDSPValue(text);
    XcontrolComponentValueChangedHandler(widget);
}

void XGUIControlTextBoxComponent::editorShown(juce::Label*, juce::TextEditor& editor)
{
    editor.setFont(juce::Font(xfontHeight()));
    editor.scrollEditorToPositionCaret(0, 0);
    editor.moveCaretToEnd();
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::textColourId, textColour);
    editor.setColour(juce::TextEditor::highlightColourId, textColour);
}

void XGUIControlTextBoxComponent::editorHidden(juce::Label*, juce::TextEditor&) {}
