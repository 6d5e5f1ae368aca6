/*
 * Lays a juce label over the view and ties its text to the model in both directions: a reading
 * sets text and style silently, and a committed edit goes back through labelTextChanged to the
 * item's property row. Editing starts with a double click on the view, which raises the label, and
 * ends in editorHidden, which lowers it again.
 */
#include "gui/view/XGUIDrawingLabelComponent.h"
#include "model/component/XDrawingLabelComponent.h"

XGUIDrawingLabelComponent::XGUIDrawingLabelComponent(XComponent* boundModel)
    : XGUIDrawingInactiveComponent(boundModel), label(std::make_unique<XClickableLabel>())
{
    label->setText({}, juce::dontSendNotification);
    label->setInterceptsMouseClicks(false, false);
    // Set once here, while readings change only the normal colours, so text is typed in black on
    // white whatever the item's colours are.
    label->setColour(juce::Label::backgroundWhenEditingColourId, juce::Colour(0xffffffffu));
    label->setColour(juce::Label::textWhenEditingColourId, juce::Colour(0xff000000u));
    label->addListener(this);
    addAndMakeVisible(label.get());
}

XGUIDrawingLabelComponent::~XGUIDrawingLabelComponent()
{
    label->removeListener(this);
    label.reset();
}

void XGUIDrawingLabelComponent::XobtainDataFromModel()
{
    XGUIDrawingInactiveComponent::XobtainDataFromModel();
    auto* item = dynamic_cast<XDrawingLabelComponent*>(model);
    if (item == nullptr)
        return;
    label->setText(item->labelText, juce::dontSendNotification);
    label->setColour(juce::Label::backgroundColourId, bodyColour);
    label->setColour(juce::Label::textColourId, textColour);
    // The font keeps its height between 0.1 and 10000.
    label->setFont(juce::Font((float) item->fontSize, juce::Font::plain));
    label->setJustificationType(juce::Justification::centred);
}

void XGUIDrawingLabelComponent::paint(juce::Graphics& g)
{
    baseColour = bodyColour;
    XGUIDrawingInactiveComponent::paint(g);
}

void XGUIDrawingLabelComponent::resized()
{
    XGUIDrawingInactiveComponent::resized();
    const auto border = borderColour.getARGB();
    // Transparent black and transparent white both count as no border. With another colour a 100 x
    // 30 view gives the label 96 x 26 pixels at (2, 2).
    if (border == 0x00000000u || border == 0x00ffffffu)
        label->setBounds(0, 0, getWidth(), getHeight());
    else
        label->setBounds(2, 2, getWidth() - 4, getHeight() - 4);
}

void XGUIDrawingLabelComponent::xeditMouseDoubleClick(const juce::MouseEvent&)
{
    label->showEditor();
    label->toFront(true);
}

void XGUIDrawingLabelComponent::labelTextChanged(juce::Label* changed)
{
    auto* item = dynamic_cast<XDrawingLabelComponent*>(model);
    if (changed == nullptr || item == nullptr)
        return;
    juce::var text(changed->getText());
    item->XupdatePropertyAttributes(XDrawingLabelComponent::C_labelTextRow, text);
}

void XGUIDrawingLabelComponent::editorHidden(juce::Label*, juce::TextEditor&)
{
    // Done here and not in labelTextChanged, because an edit that is discarded or changes nothing
    // hides the editor without reporting a new text.
    label->toBack();
}
