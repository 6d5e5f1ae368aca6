#pragma once
// The view of a label item: the item's text centred in its font size and text colour on its body
// colour, framed in the border colour when that one is not transparent. In edit mode a double
// click opens an editor over the label; the text committed there (Return or focus loss; Escape
// discards) becomes the item's label text through its property row. The label takes no mouse
// clicks itself, so clicks and double clicks reach the editing handle behind it. On the touch
// panel's pages the label lets touches through. Owned by its display; message thread only.

#include "gui/toolkit/XClickableLabel.h"
#include "gui/view/XGUIDrawingComponent.h"

class XGUIDrawingLabelComponent : public XGUIDrawingInactiveComponent, public juce::Label::Listener
{
public:
    explicit XGUIDrawingLabelComponent(XComponent* model);
    /** Deletes the label before the base goes. */
    ~XGUIDrawingLabelComponent() override;

    /** The framework's reading, then text, colours, font and centring of a label item, set
        without notification (a reading never comes back as an edit). */
    void XobtainDataFromModel() override;
    /** The body colour as fill, the framework's body, then the control-mode selection tint. */
    void paint(juce::Graphics& g) override;
    /** The handles, then the label over the whole view, or 2 pixels in when the border colour is
        not transparent, so the frame shows around it. */
    void resized() override;
    /** Opens the label's editor and brings the label to the front with the keyboard focus. */
    void xeditMouseDoubleClick(const juce::MouseEvent& e) override;

    /** A committed, changed text goes to a label item as its label text row. */
    void labelTextChanged(juce::Label* changed) override;
    /** The label goes back behind the editing handle. */
    void editorHidden(juce::Label* hidden, juce::TextEditor& editor) override;

    XClickableLabel* XgetLabel() const { return label.get(); }

private:
    std::unique_ptr<XClickableLabel> label;

    JUCE_DECLARE_NON_COPYABLE(XGUIDrawingLabelComponent)
};
