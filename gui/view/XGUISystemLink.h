#pragma once
// The view of a system-diagram cable in an editor: the link view drawn in the cable's own colour,
// orange and thick while selected as a whole, red and thick while marked as part of a loop, with a
// small yellow label of the cable's type and ID beside its start. The label is a child of the
// editor (not of the cable view) and exists only while there is a text to show. Made by the object
// factory with the source port view as parent, which owns it. Message thread only.

#include "gui/view/XGUILink.h"

class XGUISystemLink : public XGUILink
{
public:
    /** Label height, and the gap between the cable's start and its label. */
    static constexpr int C_labelHeight = 9;
    static constexpr int C_labelGap = 3;

    /** The plain system cable colour. */
    explicit XGUISystemLink(XComponent* model);
    /** Takes the label out of the editor. */
    ~XGUISystemLink() override;

    /** Reads the model, routes a new cable, draws the path and shows the label. */
    void XinstantiateGUIChildObject() override;
    /** Selected as a whole: orange, 4 thick; otherwise the cable's colour, 1 thick. */
    void XsetSelectState(bool selected) override;
    /** The link data, then the label text from type and ID and the colour from the colour name. */
    void XobtainDataFromModel() override;
    /** Red and 4 thick on a loop; the cable's colour and 1 thick otherwise. */
    void XshowLinkLoop(bool highlight) override;
    /** The path, then the label. */
    void XupdatePathPosition() override;

    /** Creates, updates, places or removes the label (only in an editor). */
    void xupdateCableLabel();
    /** Placed in the editor after its label: the label goes back above the cable. */
    void parentHierarchyChanged() override;

    juce::Colour XgetCurrentColour() const { return currentColour; }
    const juce::String& XgetLabelText() const { return labelText; }
    /** Null while no label is shown. */
    juce::Label* XgetCableLabel() const { return label.get(); }

protected:
    /** Used by the network cable for its own default colour. */
    XGUISystemLink(XComponent* model, juce::Colour defaultColour);

    void xsetStroke(juce::Colour colour, float thickness);

    juce::Colour currentColour;
    juce::Colour defaultColour;
    juce::String labelText;
    std::unique_ptr<juce::Label> label;
    /** An unknown colour name of this cable was reported once. */
    bool unknownColourReported = false;

private:
    JUCE_DECLARE_NON_COPYABLE(XGUISystemLink)
};

/** A network cable (network audio, logic, control): darker by default. */
class XGUISystemNetworkLink : public XGUISystemLink
{
public:
    explicit XGUISystemNetworkLink(XComponent* model);
};
