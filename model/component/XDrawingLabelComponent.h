#pragma once
// A fixed text on a page or in a diagram: shown in the item's font size and text colour on its
// component colour, and drawn as a framed text box. An element without a text of its own takes the
// text of its NAME attribute. Owned by its container; message thread only.

#include "model/component/XDrawingComponent.h"

class XDrawingLabelComponent : public XDrawingComponent
{
public:
    static const juce::String C_labelTextTag;        // LABEL_TEXT
    static const juce::String C_dynamicLabelTextTag; // DYNAMIC_LABEL_TEXT
    /** Property row of the label text; in-place edits of the view come through it too. */
    static constexpr DormekPropertyID C_labelTextRow = 33;

    XDrawingLabelComponent() = default;
    ~XDrawingLabelComponent() override = default;

    /** The label text emptied (the dynamic text stays), then 60 x 20. */
    void XobjectInitialize() override;
    /** The item's script entry and HTML block on a web page. */
    bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script, XWebControlMap& controls,
                           int& pageIndex, int& counter) override;
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The expandable attributes, LABEL_TEXT and DYNAMIC_LABEL_TEXT; an empty text then takes NAME. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The expandable attributes, then each non-empty text, escaped. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** A filled box with rounded corners, its outline, and the text centred at half the font size. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;

    juce::String labelText;
    /** Read, written and copied with the label; nothing else uses it. */
    juce::String dynamicLabelText;

private:
    JUCE_DECLARE_NON_COPYABLE(XDrawingLabelComponent)
};
